// The animation controller: animation outputs (matrices, usually frames' local matrices, bound to
// animations by name), registered animation sets (references held), and tracks that play a set
// each with a weight, a speed, a position and an enable flag.
//
// AdvanceTime moves the global time and the position of every enabled track by the elapsed time x
// its speed, then writes each output that an enabled track's set animates: the tracks' scales and
// translations weighted and divided by the sum of their weights, and their rotations blended the
// same way along the sphere (with two tracks, exactly the slerp at the second track's share).
// Weights need not sum to 1 and may be negative (which extrapolates); an output whose weights sum
// to about 0 is left as it is. Outputs no enabled track animates are left as they are. Disabled
// tracks keep their position.
//
// Track and set indices past the controller's, non-finite values and sets not registered here are
// invalid calls (D3DERR_INVALIDCALL) that change nothing. Outputs bound to a hierarchy by
// LoadMeshHierarchyFromX are written only while that hierarchy exists: after FrameDestroy the
// controller and its clones no longer touch its frames.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/animation_set.h"
#include "platform/gfx/math.h"
#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

struct HierarchyLife;

struct TrackDesc {
    float Weight;
    float Speed;
    double Position;  // seconds
    BOOL Enable;
};

class AnimationController : public Unknown {
public:
    UINT GetMaxNumAnimationOutputs() const { return maxOutputs_; }
    UINT GetMaxNumAnimationSets() const { return maxSets_; }
    UINT GetMaxNumTracks() const { return static_cast<UINT>(tracks_.size()); }
    // Events (key-track changes) are not built; the number is kept as it was given.
    UINT GetMaxNumEvents() const { return maxEvents_; }

    // Binds a name to what the animations of that name write: a whole matrix, or its scale,
    // rotation and translation apart (any of them null). A name already bound is refused.
    HRESULT RegisterAnimationOutput(const char* name, Matrix* matrix, Vector3* scale, Quaternion* rotation,
                                    Vector3* translation);
    HRESULT RegisterAnimationSet(AnimationSet* set);
    // Also takes the set off the tracks that play it.
    HRESULT UnregisterAnimationSet(AnimationSet* set);
    UINT GetNumAnimationSets() const { return static_cast<UINT>(sets_.size()); }
    // With a reference added.
    HRESULT GetAnimationSet(UINT index, AnimationSet** set);
    HRESULT GetAnimationSetByName(const char* name, AnimationSet** set);

    // Callback keys are not supported: callbackHandler must be null.
    HRESULT AdvanceTime(double timeDelta, void* callbackHandler);
    // The global time goes back to 0; track positions stay.
    HRESULT ResetTime();
    double GetTime() const { return time_; }

    // A registered set, or null to clear the track.
    HRESULT SetTrackAnimationSet(UINT track, AnimationSet* set);
    HRESULT GetTrackAnimationSet(UINT track, AnimationSet** set);
    HRESULT SetTrackSpeed(UINT track, float speed);
    HRESULT SetTrackWeight(UINT track, float weight);
    HRESULT SetTrackPosition(UINT track, double position);
    HRESULT SetTrackEnable(UINT track, BOOL enable);
    HRESULT SetTrackDesc(UINT track, const TrackDesc* desc);
    HRESULT GetTrackDesc(UINT track, TrackDesc* desc) const;

    // A controller with other limits and the same outputs, sets (shared), tracks and time. The
    // limits must hold what is registered; tracks past the new number are dropped.
    HRESULT CloneAnimationController(UINT maxNumAnimationOutputs, UINT maxNumAnimationSets, UINT maxNumTracks,
                                     UINT maxNumEvents, AnimationController** clone);

    // For the hierarchy loader: a frame's matrix, written only while life says the frame exists.
    HRESULT RegisterFrameOutput(const char* name, Matrix* matrix, std::shared_ptr<const HierarchyLife> life);

private:
    friend HRESULT CreateAnimationController(UINT, UINT, UINT, UINT, AnimationController**);
    AnimationController() = default;
    ~AnimationController() override;

    struct Output {
        std::string name;
        Matrix* matrix;
        Vector3* scale;
        Quaternion* rotation;
        Vector3* translation;
        std::shared_ptr<const HierarchyLife> life;  // null: the caller keeps the output alive
    };
    struct Registered {
        AnimationSet* set;
        std::vector<int> outputOf;  // per animation of the set: its output, -1 for none
    };
    struct Track {
        AnimationSet* set = nullptr;
        float weight = 1.0f;
        float speed = 1.0f;
        double position = 0.0;
        bool enable = false;
    };
    // One output's sums over the tracks of one AdvanceTime.
    struct Blend {
        int count = 0;
        float weight = 0.0f;
        Vector3 scale{0, 0, 0};
        Vector3 translation{0, 0, 0};
        Quaternion reference{0, 0, 0, 1};  // the first track's rotation
        Vector3 turn{0, 0, 0};             // weighted logarithms of the turns from it
    };

    HRESULT AddOutput(Output output);
    Registered* Find(const AnimationSet* set);
    void Bind(Registered& registered) const;
    Track* TrackAt(UINT track) { return track < tracks_.size() ? &tracks_[track] : nullptr; }
    void Write(Output& output, const Blend& blend) const;

    UINT maxOutputs_ = 0;
    UINT maxSets_ = 0;
    UINT maxEvents_ = 0;
    std::vector<Output> outputs_;
    std::unordered_map<std::string, int> outputByName_;
    std::vector<Registered> sets_;
    std::vector<Track> tracks_;
    double time_ = 0.0;
    std::vector<Blend> blend_;  // kept between calls to save the allocation
};

// Limits: outputs and sets that may be registered, tracks (1 to 65536), events (kept only).
HRESULT CreateAnimationController(UINT maxNumAnimationOutputs, UINT maxNumAnimationSets, UINT maxNumTracks,
                                  UINT maxNumEvents, AnimationController** controller);

}  // namespace gfx
