/*
 * Wraps the pawn's controller so that each track call first checks the index against the
 * controller's track count. It owns that controller and releases it on destruction.
 */
#include "world/animation/AnimationTracks.h"

AnimationTracks::~AnimationTracks() { gfx::SafeRelease(controller); }

bool AnimationTracks::HasTrack(int track) const {
    return controller && track >= 0 && static_cast<UINT>(track) < controller->GetMaxNumTracks();
}

void AnimationTracks::SetTrackState(int track, float weight, float speed, bool enable) {
    if (!HasTrack(track)) return;
    const UINT index = static_cast<UINT>(track);
    controller->SetTrackSpeed(index, speed);
    controller->SetTrackWeight(index, weight);
    controller->SetTrackEnable(index, enable ? TRUE : FALSE);
    currentTrack = track;
}

void AnimationTracks::DisableTrack(int track) {
    if (HasTrack(track)) controller->SetTrackEnable(static_cast<UINT>(track), FALSE);
}

void AnimationTracks::DisableAllTracks() {
    if (!controller) return;
    // The track count is read again on each pass, and every track, enabled or not, is turned off.
    for (UINT track = 0; track < controller->GetMaxNumTracks(); ++track) controller->SetTrackEnable(track, FALSE);
}
