/*
 * Holds at most one opened music track and passes Play and Stop on to it. Load keeps a new track
 * only when it opens, with the volume SoundBaseVolume gives for the master volume at that moment.
 * Each call that can move the track, and the destructor, first drains the track's pending problem
 * through ReportProblem, so an early end is logged at the next such call.
 */
#include "engine/audio/Soundtrack.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/Services.h"
#include "platform/media/media.h"

Soundtrack::Soundtrack(audio::Performance* performance) : performance(performance) {}

Soundtrack::~Soundtrack() {
    ReportProblem();
}

bool Soundtrack::Load(const char* name) {
    // Drained before trackName changes, so the old track's problem is logged under its own name.
    ReportProblem();
    EngineServices& services = *Services();
    const char* path = services.ContentPath(folder::kStream, name);
    // When ContentPath refuses the name, no open is tried and this reason is logged with the bare
    // name.
    std::string reason = "not a file name inside the program folder";
    std::unique_ptr<media::Track> opened;
    if (path) opened = media::Track::Open(performance, path, &reason);
    if (!opened) {
        services.LogError("Failed To Load Soundtrack:", path ? path : name);
        services.LogErrorLines(reason.c_str());
        return false;
    }
    // With volume 0.85 the track gets -(9600 - 8160) = -1440.
    opened->SetVolume(SoundBaseVolume(services.volume));
    track = std::move(opened);
    trackName = name;
    return true;
}

void Soundtrack::Play() {
    ReportProblem();
    if (track) track->Play();
}

void Soundtrack::Stop() {
    ReportProblem();
    if (track) track->Stop();
}

bool Soundtrack::IsPlaying() const {
    return track && track->IsPlaying();
}

bool Soundtrack::IsEnded() const {
    return track && track->IsEnded();
}

void Soundtrack::ReportProblem() {
    if (!track) return;
    const std::string problem = track->TakeProblem();
    if (problem.empty()) return;
    const std::string line = "Soundtrack " + trackName + " Ended Early: " + problem;
    if (EngineServices* services = Services()) services->LogError(line.c_str());
}
