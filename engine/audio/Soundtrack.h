// The soundtrack: one music file from "stream/", streamed on the sound effects' output. A track
// plays once per Play; Play after Stop resumes, after the end starts again. Its volume is the
// master volume when it was loaded: a later "SetVolume" does not reach it.
#pragma once

#include <memory>
#include <string>

namespace audio {
class Performance;
}
namespace media {
class Track;
}

class Soundtrack {
public:
    // Tracks go to the performance's output; without one (null) every load fails.
    explicit Soundtrack(audio::Performance* performance);
    ~Soundtrack();
    Soundtrack(const Soundtrack&) = delete;
    Soundtrack& operator=(const Soundtrack&) = delete;

    // Opens "stream/" + name (media-logged), stopped at its start. It replaces the current track
    // only when it opens; otherwise "Failed To Load Soundtrack:", the path (the name when it
    // could leave the folder) and the reason are logged and the current track stays.
    bool Load(const char* name);
    void Play();
    void Stop();

    bool HasTrack() const { return track != nullptr; }
    bool IsPlaying() const;
    bool IsEnded() const;

private:
    // Logs, once, why the last run of the track ended early.
    void ReportProblem();

    audio::Performance* performance;
    std::unique_ptr<media::Track> track;
    std::string trackName;
};
