#include "world/animation/AnimationTracks.h"

AnimationTracks::~AnimationTracks() { gfx::SafeRelease(controller); }

// A negative index becomes a huge unsigned one, which the controller refuses like any past its count.
void AnimationTracks::SetTrackState(int track, float weight, float speed, bool enable) {
    if (controller) {
        const UINT index = static_cast<UINT>(track);
        controller->SetTrackSpeed(index, speed);
        controller->SetTrackWeight(index, weight);
        controller->SetTrackEnable(index, enable ? TRUE : FALSE);
    }
    currentTrack = track;
}

void AnimationTracks::DisableTrack(int track) {
    if (controller) controller->SetTrackEnable(static_cast<UINT>(track), FALSE);
}

void AnimationTracks::DisableAllTracks() {
    if (!controller) return;
    for (UINT track = 0; track < controller->GetMaxNumTracks(); ++track) controller->SetTrackEnable(track, FALSE);
}
