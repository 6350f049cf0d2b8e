/*
 * Plays each segment instance on its own OpenAL source, kept in voices_ together with a reference
 * to its segment and its path. Finished sources are reaped lazily, in PlaySegmentEx and IsPlaying,
 * by checking for AL_STOPPED. Every entry point first selects the output's context, because
 * OpenAL's current context is process-wide. CloseDown frees the segment buffers and detaches the
 * paths, but the segments and paths themselves stay with whoever still holds them.
 */
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/audio/output_device.h"

namespace audio {

// One play of a segment: an OpenAL source holding a reference to its segment and its path.
struct Performance::Voice {
    ALuint source = 0;
    Segment* segment = nullptr;
    AudioPath* path = nullptr;
    // Set for plays without DMUS_SEGF_SECONDARY; the next primary play stops this voice.
    bool primary = false;
};

namespace {

ALenum FormatOf(const Wave& wave) {
    // Any bit depth other than 8 is handed to OpenAL as 16-bit.
    if (wave.channels == 1) return wave.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return wave.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

bool IsKnownPathType(DWORD type) {
    return type == DMUS_APATH_SHARED_STEREOPLUSREVERB || type == DMUS_APATH_DYNAMIC_3D ||
           type == DMUS_APATH_DYNAMIC_MONO || type == DMUS_APATH_DYNAMIC_STEREO;
}

}  // namespace

Performance::Performance() = default;

Performance::~Performance() { CloseDown(); }

bool Performance::HasSilentOutput() const { return output_ && output_->IsSilent(); }

HRESULT Performance::InitAudio(void** directMusic, void** directSound, void* /*window*/,
                               DWORD defaultPathType, DWORD /*performanceChannelCount*/,
                               DWORD /*flags*/, void* audioParams) {
    if (directMusic || directSound || audioParams) return E_INVALIDARG;
    if (defaultPathType != 0 && !IsKnownPathType(defaultPathType)) return E_INVALIDARG;
    // A second InitAudio on an open output fails instead of reopening it.
    if (output_) return E_FAIL;
    output_ = OutputDevice::Open();
    if (!output_) return E_FAIL;
    const size_t sources = output_->SourceCount();
    // For example, 256 sources leave 252 segment voices, while 4 or fewer leave 0, so every
    // segment play then returns E_OUTOFMEMORY.
    voiceLimit_ = sources > kStreamVoiceReserve ? sources - kStreamVoiceReserve : 0;
    if (defaultPathType != 0) {
        // This is the performance's own reference to the default path, which CloseDown releases.
        defaultPath_ = new AudioPath(this, defaultPathType, true);
        paths_.push_back(defaultPath_);
    }
    return S_OK;
}

HRESULT Performance::CloseDown() {
    if (!output_) return S_FALSE;
    output_->MakeCurrent();
    StopVoices(nullptr);
    for (Segment* segment : downloaded_) {
        // Buffers are deleted only after StopVoices has deleted every source that used them.
        alDeleteBuffers(1, &segment->buffer_);
        segment->buffer_ = 0;
        segment->performance_ = nullptr;
    }
    downloaded_.clear();
    if (defaultPath_) {
        defaultPath_->Release();
        defaultPath_ = nullptr;
    }
    // Paths still held elsewhere stay alive, but every later change on them returns E_FAIL.
    for (AudioPath* path : paths_) path->performance_ = nullptr;
    paths_.clear();
    output_.reset();
    voiceLimit_ = 0;
    return S_OK;
}

HRESULT Performance::GetDefaultAudioPath(AudioPath** audioPath) {
    if (!audioPath) return E_INVALIDARG;
    *audioPath = defaultPath_;
    if (!defaultPath_) return E_FAIL;
    defaultPath_->AddRef();
    return S_OK;
}

HRESULT Performance::CreateStandardAudioPath(DWORD type, DWORD /*performanceChannelCount*/,
                                             BOOL activate, AudioPath** audioPath) {
    if (!audioPath) return E_INVALIDARG;
    *audioPath = nullptr;
    if (!IsKnownPathType(type)) return E_INVALIDARG;
    if (!output_) return E_FAIL;
    *audioPath = new AudioPath(this, type, activate != FALSE);
    paths_.push_back(*audioPath);
    return S_OK;
}

HRESULT Performance::PlaySegmentEx(Segment* source, const char* segmentName, void* transition,
                                   DWORD flags, REFERENCE_TIME startTime,
                                   SegmentState** segmentState, void* from, AudioPath* audioPath) {
    if (!source || segmentName || transition || segmentState || from || startTime != 0)
        return E_INVALIDARG;
    // The segment must be downloaded to this performance, not to another one.
    if (!output_ || source->performance_ != this) return E_FAIL;
    AudioPath* path = audioPath ? audioPath : defaultPath_;
    if (!path || path->performance_ != this) return E_FAIL;

    output_->MakeCurrent();
    // Frees the slots of finished instances before the limit check below.
    ReapFinishedVoices();
    const bool primary = (flags & DMUS_SEGF_SECONDARY) == 0;
    if (primary) {
        // Stopped primaries then report AL_STOPPED, so the second reap removes them and frees
        // their slots before the limit check.
        for (Voice& voice : voices_)
            if (voice.primary) alSourceStop(voice.source);
        ReapFinishedVoices();
    }
    if (voices_.size() >= voiceLimit_) return E_OUTOFMEMORY;

    // Clears any pending error, so the checks below see only the errors of this play.
    alGetError();
    Voice voice;
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) return E_OUTOFMEMORY;
    voice.segment = source;
    voice.path = path;
    voice.primary = primary;
    source->AddRef();
    path->AddRef();

    // Listener-relative, so AL_POSITION is the path's position exactly as ApplyPath sets it.
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Infinite repeats use OpenAL looping on the one buffer. A finite count queues the same buffer
    // repeats_ + 1 times: for example, repeats 2 queues 3 entries, and the source stops after the
    // third.
    if (source->repeats_ == DMUS_SEG_REPEAT_INFINITE) {
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(source->buffer_));
        alSourcei(voice.source, AL_LOOPING, AL_TRUE);
    } else {
        for (DWORD play = 0; play <= source->repeats_; ++play)
            alSourceQueueBuffers(voice.source, 1, &source->buffer_);
    }
    // Pushed before ApplyPath, which reaches only voices already in voices_, so the new source
    // gets its path's gain and position.
    voices_.push_back(voice);
    ApplyPath(path);
    alSourcePlay(voice.source);
    // Any error since the reset above, whether from setup or from play, removes the voice, which
    // deletes the source and drops both references taken above.
    if (alGetError() != AL_NO_ERROR) {
        const ALuint failed = voice.source;
        RemoveVoices([failed](const Voice& candidate) { return candidate.source == failed; });
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Performance::Stop(Segment* segment, SegmentState* segmentState, MUSIC_TIME time,
                          DWORD /*flags*/) {
    if (segmentState || time != 0) return E_INVALIDARG;
    if (!output_) return E_FAIL;
    output_->MakeCurrent();
    StopVoices(segment);
    return S_OK;
}

HRESULT Performance::IsPlaying(Segment* segment, SegmentState* segmentState) {
    if (!segment || segmentState) return E_INVALIDARG;
    if (!output_) return E_FAIL;
    output_->MakeCurrent();
    // Reaps first, so a finished instance no longer counts as playing.
    ReapFinishedVoices();
    const bool playing = std::any_of(voices_.begin(), voices_.end(),
                                     [segment](const Voice& voice) { return voice.segment == segment; });
    return playing ? S_OK : S_FALSE;
}

HRESULT Performance::DownloadSegment(Segment* segment) {
    if (!output_) return E_FAIL;
    output_->MakeCurrent();
    const Wave& wave = segment->wave_;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return E_OUTOFMEMORY;
    // The size is the byte count of the sample data, and OpenAL copies the samples into the
    // buffer.
    alBufferData(buffer, FormatOf(wave), wave.samples.data(),
                 static_cast<ALsizei>(wave.samples.size()), wave.sampleRate);
    // If OpenAL rejects the format or rate, the buffer is freed and the segment stays
    // undownloaded.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return E_FAIL;
    }
    segment->buffer_ = buffer;
    segment->performance_ = this;
    downloaded_.push_back(segment);
    return S_OK;
}

HRESULT Performance::UnloadSegment(Segment* segment) {
    // Precondition: output_ is open; it is dereferenced without a check.
    output_->MakeCurrent();
    StopVoices(segment);
    alDeleteBuffers(1, &segment->buffer_);
    segment->buffer_ = 0;
    segment->performance_ = nullptr;
    std::erase(downloaded_, segment);
    return S_OK;
}

void Performance::ApplyPath(const AudioPath* path) {
    output_->MakeCurrent();
    // An inactive path gets gain 0 but keeps volume_, so reactivating it restores the level.
    const float gain = path->active_ ? VolumeToGain(path->volume_) : 0.0f;
    // OpenAL looks down -z; the engine's space looks down +z.
    const float x = path->position_[0], y = path->position_[1], z = -path->position_[2];
    for (const Voice& voice : voices_) {
        if (voice.path != path) continue;
        alSourcef(voice.source, AL_GAIN, gain);
        alSource3f(voice.source, AL_POSITION, x, y, z);
    }
}

void Performance::StopVoices(const Segment* segment) {
    RemoveVoices([segment](const Voice& voice) { return !segment || voice.segment == segment; });
}

void Performance::ReapFinishedVoices() {
    RemoveVoices([](const Voice& voice) {
        // AL_STOPPED is also the starting value, so a source whose state cannot be read counts as
        // finished.
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        return state == AL_STOPPED;
    });
}

// The voices leave the list before they are deleted: deleting one may release the last
// reference to a segment, whose unloading comes back here.
void Performance::RemoveVoices(const std::function<bool(const Voice&)>& remove) {
    std::vector<Voice> removed;
    std::erase_if(voices_, [&](const Voice& voice) {
        if (!remove(voice)) return false;
        removed.push_back(voice);
        return true;
    });
    // Deletion runs only after erase_if has finished, so re-entry into voices_ never meets a
    // half-erased list.
    for (Voice& voice : removed) DeleteVoice(voice);
}

// Releases the voice's references last: they may be the ones keeping its segment and path alive.
void Performance::DeleteVoice(Voice& voice) {
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
    voice.source = 0;
    Segment* segment = std::exchange(voice.segment, nullptr);
    AudioPath* path = std::exchange(voice.path, nullptr);
    path->Release();
    segment->Release();
}

}  // namespace audio
