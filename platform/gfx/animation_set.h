// Keyed animation sets: per animation (named after the frame it moves) scale, rotation and
// translation keys in ticks, sampled by linear interpolation (spherical, along the shorter arc, for
// rotations). A set holds no reference to any frame, so it can be shared by controllers and
// outlive the model it came from (reference-counted).
//
// - Positions are in seconds; the period is the latest key time / ticks per second. LOOP wraps the
//   position into the period, ONCE clamps it, PINGPONG runs it back and forth. A set whose keys all
//   share one time (period 0) holds that pose.
// - Before the first key an animation holds its first key, after the last its last one. An
//   animation without keys of a kind gives scale 1, no rotation, no translation for that kind.
// - Keys may be given in any order; keys whose time is not finite are dropped.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/math.h"
#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

enum PlaybackType : DWORD {
    D3DXPLAY_LOOP = 0,
    D3DXPLAY_ONCE = 1,
    D3DXPLAY_PINGPONG = 2,
};

struct KeyVector3 {
    float Time;  // ticks
    Vector3 Value;
};

struct KeyQuaternion {
    float Time;  // ticks
    Quaternion Value;
};

class AnimationSet : public Unknown {
public:
    const char* GetName() const { return name_.c_str(); }
    double GetPeriod() const;
    // The position inside the period that a track position (seconds) plays.
    double GetPeriodicPosition(double position) const;
    UINT GetNumAnimations() const { return static_cast<UINT>(animations_.size()); }
    HRESULT GetAnimationNameByIndex(UINT index, const char** name) const;
    HRESULT GetAnimationIndexByName(const char* name, UINT* index) const;
    // The pose of one animation at a periodic position (seconds).
    HRESULT GetSRT(double periodicPosition, UINT animation, Vector3* scale, Quaternion* rotation,
                   Vector3* translation) const;

    double GetSourceTicksPerSecond() const { return ticksPerSecond_; }
    PlaybackType GetPlaybackType() const { return playback_; }
    UINT GetNumScaleKeys(UINT animation) const;
    UINT GetNumRotationKeys(UINT animation) const;
    UINT GetNumTranslationKeys(UINT animation) const;
    // Adds one animation (up to the number the set was made for); its index goes to animationIndex
    // when that is not null. Rotation keys are normalised (a zero one becomes no rotation).
    HRESULT RegisterAnimationSRTKeys(const char* name, UINT numScaleKeys, UINT numRotationKeys,
                                     UINT numTranslationKeys, const KeyVector3* scaleKeys,
                                     const KeyQuaternion* rotationKeys, const KeyVector3* translationKeys,
                                     DWORD* animationIndex);

    // For the controller: the pose at a time in ticks, without checks.
    void Sample(UINT animation, double ticks, Vector3& scale, Quaternion& rotation, Vector3& translation) const;

private:
    friend HRESULT CreateKeyframedAnimationSet(const char*, double, PlaybackType, UINT, UINT, const void*,
                                               AnimationSet**);
    AnimationSet() = default;
    struct Animation {
        std::string name;
        std::vector<KeyVector3> scale;
        std::vector<KeyQuaternion> rotation;
        std::vector<KeyVector3> translation;
    };
    std::string name_;
    double ticksPerSecond_ = 0;
    PlaybackType playback_ = D3DXPLAY_LOOP;
    UINT capacity_ = 0;
    float lastTime_ = 0;  // the latest key time of any animation
    std::vector<Animation> animations_;
};

// A set for numAnimations animations at ticksPerSecond (positive and finite). Callback keys are
// not supported: numCallbackKeys must be 0 and callbackKeys null.
HRESULT CreateKeyframedAnimationSet(const char* name, double ticksPerSecond, PlaybackType playback,
                                    UINT numAnimations, UINT numCallbackKeys, const void* callbackKeys,
                                    AnimationSet** animationSet);

}  // namespace gfx
