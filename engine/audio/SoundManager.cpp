/*
 * Keeps a table of sound segments, sized once from the services' maxSounds. It plays them through
 * one shared output path or, for positional sounds, a new 3D path made for each call. LoadSound
 * fills the slot at count without advancing it, and SoundAt answers only indices below count, so a
 * sound can be played only once count has moved past it. Each play first reapplies the services'
 * volume, which SoundBaseVolume maps from 0–1 onto the path's attenuation. Plays refused for want
 * of a voice are counted: the first is logged at once, and the total is logged on destruction.
 */
#include "engine/audio/SoundManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Services.h"
#include "simscript/skNumber.h"

namespace {

constexpr DWORD kPerformanceChannels = 64;

LONG LimitVolume(double volume) {
    return std::clamp(static_cast<LONG>(skFloatToInt(volume)), audio::kVolumeSilent,
                      audio::kVolumeFull);
}

}  // namespace

// In double precision, so that the default 0.85 gives -1439.
LONG SoundBaseVolume(float volume) {
    // A volume of 1.0 gives 0 and 0.0 gives −9600 before clamping. 0.85f lies slightly above 0.85,
    // so 9600 × v is about 8160.0002 and the value about −1439.9998 before conversion. In float
    // the same product rounds to exactly 8160.
    return LimitVolume(-(9600.0 - 9600.0 * static_cast<double>(volume)));
}

bool SoundPositionalVolume(LONG base, const gfx::Vector3& listener, float listenerRange,
                           const gfx::Vector3& soundPosition, float soundRange, LONG* volume) {
    const gfx::Vector3 offset = soundPosition - listener;
    const float squaredDistance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
    const float range = listenerRange + soundRange;
    // With ranges 60 and 40 the reach is 100, so a sound at distance 101 returns false and is not
    // played.
    if (!(range * range >= squaredDistance)) return false;  // NaN is not heard either
    // Within sqrt(range) the formula only grows past full volume; skipping it there also keeps a
    // sound at the listener's position from dividing by zero.
    if (squaredDistance <= range) {
        *volume = audio::kVolumeFull;
        return true;
    }
    // The volume works out to base × (1 − range / d²). With base −1439, range 100 and d = 50, the
    // attenuation is −57.56 and the volume −1381.44, so across most of the range a sound plays
    // near the base level.
    const float attenuation = static_cast<float>(base) * range / squaredDistance;
    *volume = LimitVolume(static_cast<float>(base) - attenuation);
    return true;
}

SoundManager::SoundManager() {
    capacity = std::max(Services()->maxSounds, 0);
    sounds.assign(static_cast<size_t>(capacity), nullptr);
    fileNames.resize(static_cast<size_t>(capacity));
    // If the output or its default path cannot be had, defaultPath stays null and ApplyVolume does
    // nothing.
    if (FAILED(performance.InitAudio(nullptr, nullptr, nullptr,
                                     audio::DMUS_APATH_SHARED_STEREOPLUSREVERB,
                                     kPerformanceChannels, audio::DMUS_AUDIOF_ALL, nullptr)) ||
        FAILED(performance.GetDefaultAudioPath(&defaultPath))) {
        defaultPath = nullptr;
        Services()->LogError("No Sound Output: Sounds Are Silent.");
    } else if (performance.HasSilentOutput()) {
        Services()->LogError("No Sound Device Found: Sounds Play Silently.");
    }
    ApplyVolume();
}

SoundManager::~SoundManager() {
    if (droppedPlays > 0) LogEngineError("Sounds Dropped, No Free Voice:", std::to_string(droppedPlays).c_str());
    // Playing segments are stopped before they are unloaded and released. The performance is
    // closed only after its path has been released.
    StopAll();
    UnloadAll();
    loader.ClearCache(audio::GUID_DirectMusicAllTypes);
    if (defaultPath) defaultPath->Release();
    defaultPath = nullptr;
    performance.CloseDown();
}

bool SoundManager::LoadSound(const char* fileName) {
    // This test is count >= capacity, so a table of capacity 0 refuses every sound.
    if (count > capacity - 1) {
        loadError = "the sound table is full (MAXSOUNDS#)";
        return false;
    }
    const char* path = Services()->ContentPath(folder::kSounds, fileName);
    if (!path) {
        loadError = "not a file name inside the program folder";
        return false;
    }
    audio::Segment* segment = nullptr;
    if (FAILED(loader.LoadObjectFromFile(audio::CLSID_DirectMusicSegment,
                                         audio::IID_IDirectMusicSegment8, path, &segment))) {
        loadError = loader.GetLastLoadError();
        return false;
    }
    // Without an output the sound keeps its index and plays as silence.
    if (HasOutput() && FAILED(segment->Download(&performance))) {
        loader.ReleaseObjectByUnknown(segment);
        segment->Release();
        loadError = "the output cannot take the sound";
        return false;
    }
    // A sound loaded but never counted is replaced, not leaked.
    audio::Segment*& slot = sounds[static_cast<size_t>(count)];
    if (slot) ReleaseSound(slot);
    slot = segment;
    fileNames[static_cast<size_t>(count)] = fileName;
    return true;
}

audio::Segment* SoundManager::SoundAt(int index) const {
    if (index < 0 || index >= count) return nullptr;
    return sounds[static_cast<size_t>(index)];
}

// Other failures (no output, a path without one) stay silent as they were; only a want of voices
// is the game's to hear about.
void SoundManager::Play(int index, audio::AudioPath* path) {
    const HRESULT result = performance.PlaySegmentEx(SoundAt(index), nullptr, nullptr,
                                                     audio::DMUS_SEGF_SECONDARY | audio::DMUS_SEGF_DEFAULT,
                                                     0, nullptr, nullptr, path);
    // Only E_OUTOFMEMORY counts as dropped. droppedPlays++ == 0 holds just for the first drop, so
    // a single log line names a file and the destructor reports the total.
    if (result != E_OUTOFMEMORY) return;
    if (droppedPlays++ == 0)
        LogEngineError("No Free Sound Voice, Sound Dropped:", fileNames[static_cast<size_t>(index)].c_str());
}

void SoundManager::PlaySound(int index) {
    if (!SoundAt(index)) return;
    // Reapplying the volume on each play means a volume change reaches the default path at the
    // next play.
    ApplyVolume();
    Play(index, defaultPath);
}

void SoundManager::LoopSound(int index) {
    audio::Segment* segment = SoundAt(index);
    if (!segment) return;
    ApplyVolume();
    segment->SetRepeats(audio::DMUS_SEG_REPEAT_INFINITE);
    Play(index, defaultPath);
}

void SoundManager::Play3DSound(const gfx::Vector3& listener, int index, float listenerRange,
                               float soundRange, float x, float y, float z) {
    if (!SoundAt(index)) return;
    LONG volume = 0;
    if (!SoundPositionalVolume(SoundBaseVolume(Services()->volume), listener, listenerRange,
                               gfx::Vector3(x, y, z), soundRange, &volume))
        return;
    audio::AudioPath* path = nullptr;
    // Each positional play gets its own path carrying its own volume, and that path is released
    // here right after the play call.
    if (FAILED(performance.CreateStandardAudioPath(audio::DMUS_APATH_DYNAMIC_3D,
                                                   kPerformanceChannels, TRUE, &path)))
        return;  // no output: nothing to hear
    path->SetVolume(volume, 0);
    Play(index, path);
    path->Release();
}

void SoundManager::StopSound(int index) {
    if (audio::Segment* segment = SoundAt(index)) performance.Stop(segment, nullptr, 0, 0);
}

bool SoundManager::IsPlaying(int index) {
    audio::Segment* segment = SoundAt(index);
    // Only S_OK counts as playing; any other result, including other success codes, answers false.
    return segment && performance.IsPlaying(segment, nullptr) == S_OK;
}

void SoundManager::ApplyVolume() {
    if (defaultPath) defaultPath->SetVolume(SoundBaseVolume(Services()->volume), 0);
}

void SoundManager::ReleaseSound(audio::Segment*& segment) {
    loader.ReleaseObjectByUnknown(segment);
    segment->Unload(&performance);
    segment->Release();
    segment = nullptr;
}

void SoundManager::UnloadAll() {
    for (audio::Segment*& segment : sounds)
        if (segment) ReleaseSound(segment);
    // With count at 0, SoundAt answers null for every index; the table keeps its size.
    count = 0;
}

void SoundManager::StopAll() { performance.Stop(nullptr, nullptr, 0, 0); }
