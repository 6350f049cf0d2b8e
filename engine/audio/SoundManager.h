// Sound effects: WAV files from "sounds/" played by index in load order, plain, looping or placed
// around the listener, at the engine's master volume.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/gfx/math.h"

// Attenuation in hundredths of a decibel for the master volume (0..1): -(9600 - 9600 x volume),
// truncated toward zero and limited to -9600..0.
LONG SoundBaseVolume(float volume);

// Whether a sound at soundPosition with soundRange is heard by a listener with listenerRange:
// the two spheres touch when (listenerRange + soundRange)^2 is at least the squared distance.
// When heard, *volume is base - base x r / d2 (r the sum of the ranges, d2 the squared distance),
// truncated toward zero and limited to -9600..0: full volume within sqrt(r) of the listener,
// including at the listener's own position.
bool SoundPositionalVolume(LONG base, const gfx::Vector3& listener, float listenerRange,
                           const gfx::Vector3& soundPosition, float soundRange, LONG* volume);

class SoundManager {
public:
    // Opens the sound output and a table of the configured MAXSOUNDS entries. Without any sound
    // output the manager still works and stays silent: sounds load, plays do nothing.
    SoundManager();
    virtual ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Loads "sounds/" + fileName (".wav" included) into the next index; false when the table is
    // full or the file cannot be read or played. The caller counts a success (CountLoadedSound).
    bool LoadSound(const char* fileName);
    // Why the last LoadSound failed.
    const std::string& GetLoadError() const { return loadError; }

    // Indices outside the loaded sounds do nothing (IsPlaying: false). A play that finds every
    // voice of the output in use is dropped: the first of the run is logged with the sound's name,
    // and the destructor logs how many were dropped in all. The soundtrack's voice is never one
    // of them.
    void PlaySound(int index);
    void LoopSound(int index);  // repeats without end; later plain plays of it repeat too
    // Plays index when the listener can hear it there (SoundPositionalVolume), each play on an
    // audio path of its own.
    void Play3DSound(const gfx::Vector3& listener, int index, float listenerRange,
                     float soundRange, float x, float y, float z);
    void StopSound(int index);  // every playing instance of it
    bool IsPlaying(int index);

    void ApplyVolume();  // the default path follows the engine's volume setting
    void UnloadAll();
    void StopAll();

    int GetSoundCount() const { return count; }
    int GetCapacity() const { return capacity; }  // MAXSOUNDS#
    bool IsFull() const { return count >= capacity; }
    void CountLoadedSound() { ++count; }
    bool HasOutput() const { return defaultPath != nullptr; }
    // The output the sounds play on, for the soundtrack; its own checks refuse a silent one.
    audio::Performance* GetPerformance() { return &performance; }

private:
    audio::Segment* SoundAt(int index) const;
    void Play(int index, audio::AudioPath* path);
    void ReleaseSound(audio::Segment*& segment);

    std::vector<audio::Segment*> sounds;
    std::vector<std::string> fileNames;  // of the sounds, for the log
    long long droppedPlays = 0;
    audio::AudioPath* defaultPath = nullptr;
    int capacity = 0;
    int count = 0;
    audio::Loader loader;
    audio::Performance performance;
    std::string loadError;
};
