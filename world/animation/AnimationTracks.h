// One pawn's own animation controller (a clone of its model's) and the track operations the
// script commands play, stop and blend animations with. A track index outside the controller's
// tracks changes nothing, not even which track is current.
#pragma once

#include "platform/gfx/animation_controller.h"

class AnimationTracks {
public:
    AnimationTracks() = default;
    virtual ~AnimationTracks();
    AnimationTracks(const AnimationTracks&) = delete;
    AnimationTracks& operator=(const AnimationTracks&) = delete;

    // Speed, weight, then enable on the track; it becomes the current track.
    void SetTrackState(int track, float weight, float speed, bool enable);
    bool HasTrack(int track) const;
    void DisableTrack(int track);
    void DisableAllTracks();
    int GetCurrentTrack() const { return currentTrack; }

    gfx::AnimationController* controller = nullptr;  // owned; null until the pawn stores its clone

private:
    int currentTrack = 0;
};
