// platform/audio: sound effects on OpenAL Soft. Front header: everything the module offers.
//
// A Loader reads WAV files into Segments; a Performance owns the output device, and plays
// Segments on AudioPaths. Every play of a Segment is an instance of its own, so one Segment can
// sound several times at once. Everything here runs on the calling (main) thread; OpenAL mixes
// on its own thread.
//
// With no audio device the performance mixes into a silent output paced in real time, so sounds
// still load, play, loop and finish exactly as they would on a sound card.
//
// Segments and AudioPaths are reference counted (AddRef/Release; created with one reference);
// the Loader and the Performance are plain objects owned by their creator.
#pragma once

#include "platform/os/types.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/wave.h"

namespace audio {

using MUSIC_TIME = LONG;
using REFERENCE_TIME = int64_t;

// ---- constants ---------------------------------------------------------------------------------
// Audio path types.
constexpr DWORD DMUS_APATH_SHARED_STEREOPLUSREVERB = 1;
constexpr DWORD DMUS_APATH_DYNAMIC_3D = 6;
constexpr DWORD DMUS_APATH_DYNAMIC_MONO = 7;
constexpr DWORD DMUS_APATH_DYNAMIC_STEREO = 8;

// InitAudio features: accepted and ignored (the mixer has everything).
constexpr DWORD DMUS_AUDIOF_ALL = 0x3F;

// PlaySegmentEx flags. A play without DMUS_SEGF_SECONDARY is a primary segment, which ends the
// primary segment already playing.
constexpr DWORD DMUS_SEGF_SECONDARY = 0x80;
constexpr DWORD DMUS_SEGF_DEFAULT = 0x4000;

// Segment repeats.
constexpr DWORD DMUS_SEG_REPEAT_INFINITE = 0xFFFFFFFF;
constexpr DWORD kMaxFiniteRepeats = 1023;  // finite repeat counts are queued up front

// Volumes in hundredths of a decibel.
constexpr LONG kVolumeSilent = -9600;
constexpr LONG kVolumeFull = 0;

// Class and interface identifiers. Only these objects exist here, so they are plain tags.
enum class GUID { DirectMusicAllTypes, DirectMusicSegment, IDirectMusicSegment8 };
constexpr GUID GUID_DirectMusicAllTypes = GUID::DirectMusicAllTypes;
constexpr GUID CLSID_DirectMusicSegment = GUID::DirectMusicSegment;
constexpr GUID IID_IDirectMusicSegment8 = GUID::IDirectMusicSegment8;

class Performance;
class OutputDevice;
class StreamVoice;
class SegmentState;  // never created: segment-state arguments must be null

// ---- Segment -----------------------------------------------------------------------------------
// The samples of one WAV file. Download copies them into a performance's output; only then can
// the performance play the segment.
class Segment {
public:
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    ULONG AddRef();
    ULONG Release();  // the last release unloads the segment from its performance

    HRESULT Download(Performance* performance);  // E_FAIL when the output refuses the samples
    HRESULT Unload(Performance* performance);    // stops its instances first; S_FALSE if not loaded
    // Plays after the first: 0 plays once, DMUS_SEG_REPEAT_INFINITE loops until stopped, and
    // 1..kMaxFiniteRepeats repeat that often (E_INVALIDARG above). Applies to later plays.
    HRESULT SetRepeats(DWORD repeats);
    HRESULT GetRepeats(DWORD* repeats) const;

    const Wave& GetWave() const { return wave_; }

private:
    friend class Loader;
    friend class Performance;
    explicit Segment(Wave wave);
    ~Segment();

    Wave wave_;
    ULONG references_ = 1;
    DWORD repeats_ = 0;
    Performance* performance_ = nullptr;  // where it is downloaded
    unsigned int buffer_ = 0;             // the OpenAL buffer holding the downloaded samples
};

// ---- Loader ------------------------------------------------------------------------------------
// Reads segments from WAV files and caches them by path: loading a path again gives the cached
// segment (one more reference) until ReleaseObjectByUnknown or ClearCache forgets it.
class Loader {
public:
    Loader() = default;
    ~Loader();  // releases the cache
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // classId CLSID_DirectMusicSegment with interfaceId IID_IDirectMusicSegment8; the path may use
    // '\' and differ in case from the file (os::OpenFile). E_FAIL for a file that cannot be read
    // or is not a supported WAV file (wave.h); *object is then null.
    HRESULT LoadObjectFromFile(GUID classId, GUID interfaceId, const char* filePath,
                               Segment** object);
    // Why the last LoadObjectFromFile failed to read its file.
    const std::string& GetLastLoadError() const { return lastLoadError_; }
    HRESULT ReleaseObjectByUnknown(Segment* object);  // S_FALSE when it is not cached
    HRESULT ClearCache(GUID classId);                 // GUID_DirectMusicAllTypes or the segment class

private:
    std::vector<std::pair<std::string, Segment*>> cache_;
    std::string lastLoadError_;
};

// ---- AudioPath ---------------------------------------------------------------------------------
// Where segments play: a volume applied to every instance on the path, and for 3D paths a
// position. Changes reach instances already playing.
class AudioPath {
public:
    AudioPath(const AudioPath&) = delete;
    AudioPath& operator=(const AudioPath&) = delete;

    ULONG AddRef();
    ULONG Release();

    // volume in hundredths of a decibel, kVolumeSilent..kVolumeFull (E_INVALIDARG outside); the
    // gain is 10^(volume / 2000). duration (a fade time) is not supported: the level is set at once.
    HRESULT SetVolume(LONG volume, DWORD duration);
    HRESULT Activate(BOOL activate);  // an inactive path is silent, its instances too
    // DMUS_APATH_DYNAMIC_3D paths only (E_FAIL otherwise): the position of the sound relative to
    // the listener, left-handed (x right, y up, z ahead). Mono segments are heard from there;
    // stereo segments are not placed.
    HRESULT SetPosition(float x, float y, float z);

    DWORD GetType() const { return type_; }
    LONG GetVolume() const { return volume_; }

private:
    friend class Performance;
    AudioPath(Performance* performance, DWORD type, bool active);
    ~AudioPath() = default;

    Performance* performance_;  // null once the performance closed down
    DWORD type_;
    bool active_;
    ULONG references_ = 1;
    LONG volume_ = kVolumeFull;
    float position_[3] = {0.0f, 0.0f, 0.0f};
};

// ---- Performance -------------------------------------------------------------------------------
class Performance {
public:
    Performance();
    ~Performance();  // CloseDown
    Performance(const Performance&) = delete;
    Performance& operator=(const Performance&) = delete;

    // Opens the output: the default audio device, or a silent real-time output when there is none.
    // directMusic, directSound and audioParams must be null (there are no such objects here);
    // window and the channel count are not needed. defaultPathType 0 gives no default path.
    HRESULT InitAudio(void** directMusic, void** directSound, void* window, DWORD defaultPathType,
                      DWORD performanceChannelCount, DWORD flags, void* audioParams);
    // Stops everything, unloads every segment, detaches the paths and closes the output.
    HRESULT CloseDown();

    HRESULT GetDefaultAudioPath(AudioPath** audioPath);  // one more reference for the caller
    HRESULT CreateStandardAudioPath(DWORD type, DWORD performanceChannelCount, BOOL activate,
                                    AudioPath** audioPath);

    // Starts a new instance of a downloaded segment now, on audioPath (the default path when
    // null). segmentName, transition, segmentState and from must be null; startTime must be 0.
    // E_OUTOFMEMORY when VoiceLimit instances already sound: the play is dropped, and what plays
    // goes on (stream voices included).
    HRESULT PlaySegmentEx(Segment* source, const char* segmentName, void* transition, DWORD flags,
                          REFERENCE_TIME startTime, SegmentState** segmentState, void* from,
                          AudioPath* audioPath);
    // Stops every instance of segment now, or every instance of everything when segment is null.
    // segmentState must be null and time 0.
    HRESULT Stop(Segment* segment, SegmentState* segmentState, MUSIC_TIME time, DWORD flags);
    // S_OK while any instance of segment sounds, S_FALSE when none does.
    HRESULT IsPlaying(Segment* segment, SegmentState* segmentState);

    // A voice for sound decoded while it plays, on this performance's output (E_FAIL without one).
    // The output's last kStreamVoiceReserve sources are kept for them: however many segment
    // instances sound, a soundtrack and the next one being opened still get theirs.
    HRESULT CreateStreamVoice(std::unique_ptr<StreamVoice>* voice);
    static constexpr size_t kStreamVoiceReserve = 4;
    // Segment instances that may sound at once: the output's sources less the stream reserve
    // (0 before InitAudio).
    size_t VoiceLimit() const { return voiceLimit_; }

    bool HasSilentOutput() const;  // true when no audio device could be opened

private:
    friend class Segment;
    friend class AudioPath;
    struct Voice;

    HRESULT DownloadSegment(Segment* segment);
    HRESULT UnloadSegment(Segment* segment);
    void ApplyPath(const AudioPath* path);
    void StopVoices(const Segment* segment);  // every segment when null
    void ReapFinishedVoices();
    void RemoveVoices(const std::function<bool(const Voice&)>& remove);
    void DeleteVoice(Voice& voice);

    std::shared_ptr<OutputDevice> output_;
    AudioPath* defaultPath_ = nullptr;
    std::vector<AudioPath*> paths_;        // every path created here, not owned
    std::vector<Segment*> downloaded_;     // every segment downloaded here, not owned
    std::vector<Voice> voices_;            // instances playing or not yet reaped
    size_t voiceLimit_ = 0;
};

// ---- StreamVoice -------------------------------------------------------------------------------
// A source fed block by block, for sound decoded while it plays (a soundtrack): blocks of 16-bit
// interleaved samples are queued as they come, and the buffers the source has played are taken
// back for later blocks. Independent of the performance's paths and voices; it keeps the output
// open until it is destroyed, even past the performance's CloseDown.
// Not thread-safe: its owner serialises the calls. A thread other than the main one calls
// UseOnThisThread first, so that its calls never switch the process-wide current context.
class StreamVoice {
public:
    static constexpr UINT kBuffers = 4;

    ~StreamVoice();  // stops the source and frees it and its buffers
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;

    bool UseOnThisThread();          // OpenAL's thread-local context; false when it has none
    static void LeaveThisThread();   // before the thread ends

    // Takes back the buffers the source has played; returns how many buffers are free to Queue.
    UINT Reclaim();
    // Appends frames (1 or 2 channels, 1..384000 per second; every block of a voice alike) to the
    // queue. E_FAIL when no buffer is free, E_INVALIDARG for an empty block or another format.
    HRESULT Queue(const int16_t* samples, UINT frames, WORD channels, DWORD sampleRate);
    HRESULT Play();   // plays the queue: resumes after Pause, restarts after running dry
    HRESULT Pause();  // keeps the queue and the place in it
    HRESULT Stop();   // drops the queue; the played count starts again from 0
    HRESULT SetVolume(LONG volume);  // kVolumeSilent..kVolumeFull, as AudioPath::SetVolume
    uint64_t PlayedFrames();           // frames heard since the voice was made or last stopped
    UINT FramesToNextBuffer();         // frames until the oldest queued buffer is heard; 0: none
    UINT QueuedBuffers() const { return kBuffers - static_cast<UINT>(free_.size()); }
    bool IsSounding();               // playing, neither paused nor run dry

private:
    friend class Performance;
    StreamVoice(std::shared_ptr<OutputDevice> output, unsigned int source,
                const unsigned int (&buffers)[kBuffers]);
    UINT OffsetInQueue();

    std::shared_ptr<OutputDevice> output_;
    unsigned int source_;
    unsigned int buffers_[kBuffers];
    std::vector<unsigned int> free_;      // buffers not in the queue
    std::vector<UINT> queuedFrames_;      // frames of each queued buffer, oldest first
    uint64_t played_ = 0;                   // frames of the buffers taken back since the last Stop
    WORD channels_ = 0;                   // format of the queued blocks; 0 before the first
    DWORD sampleRate_ = 0;
};

// Gain factor of a volume in hundredths of a decibel: 10^(volume / 2000).
float VolumeToGain(LONG volume);

}  // namespace audio
