// The animation controller: outputs, sets, tracks and their blend.
#include "platform/gfx/animation_controller.h"

#include <cmath>

#include "platform/gfx/hierarchy_life.h"

namespace gfx {
namespace {

// Upper bound for maxNumTracks, since tracks_ is sized to it at creation.
constexpr UINT kMostTracks = 65536;
// Weights summing to less than this (in size) leave their output alone: dividing by them would
// blow the pose up.
constexpr float kZeroWeight = 1e-5f;

// Logarithm of a unit quaternion with w >= 0: the axis times the half angle.
Vector3 Log(const Quaternion& q) {
    // For a unit quaternion the vector part has length sin(half angle).
    const Vector3 axis(q.x, q.y, q.z);
    const float sine = Vec3Length(&axis);
    // Near the identity the angle equals its sine, so the vector part is returned unchanged.
    if (sine < 1e-7f) return axis;
    // atan2 gives the half angle; a turn of 90 degrees about z, (0, 0, 0.707, 0.707), gives the z
    // axis times pi/4.
    return axis * (std::atan2(sine, q.w) / sine);
}

// A track value from a caller: a missing track or a value that is not finite changes nothing.
template <typename Value>
HRESULT SetFinite(Value* field, Value value) {
    if (!field || !std::isfinite(value)) return D3DERR_INVALIDCALL;
    *field = value;
    return D3D_OK;
}

// Inverse of Log: a vector of length theta becomes axis * sin(theta) with w = cos(theta); near
// zero it takes sin as theta and cos as 1.
Quaternion Exp(const Vector3& v) {
    const float angle = Vec3Length(&v);
    if (angle < 1e-7f) return Quaternion(v.x, v.y, v.z, 1.0f);
    const Vector3 axis = v * (std::sin(angle) / angle);
    return Quaternion(axis.x, axis.y, axis.z, std::cos(angle));
}

}  // namespace

HRESULT CreateAnimationController(UINT maxNumAnimationOutputs, UINT maxNumAnimationSets, UINT maxNumTracks,
                                  UINT maxNumEvents, AnimationController** controller) {
    if (!controller) return D3DERR_INVALIDCALL;
    *controller = nullptr;
    // Only tracks are allocated up front; the other limits are stored and checked as items are
    // added.
    if (maxNumTracks == 0 || maxNumTracks > kMostTracks) return D3DERR_INVALIDCALL;
    auto* c = new AnimationController();
    c->maxOutputs_ = maxNumAnimationOutputs;
    c->maxSets_ = maxNumAnimationSets;
    c->maxEvents_ = maxNumEvents;
    c->tracks_.resize(maxNumTracks);
    *controller = c;
    return D3D_OK;
}

AnimationController::~AnimationController() {
    // Tracks and the registered list hold separate references, and each is released here.
    for (Track& t : tracks_) SafeRelease(t.set);
    for (Registered& r : sets_) r.set->Release();
}

HRESULT AnimationController::AddOutput(Output output) {
    // Names must be unique, because animations are matched to outputs by name.
    if (output.name.empty() || outputs_.size() >= maxOutputs_ || outputByName_.count(output.name))
        return D3DERR_INVALIDCALL;
    outputByName_.emplace(output.name, static_cast<int>(outputs_.size()));
    outputs_.push_back(std::move(output));
    // Rebinding every registered set lets animations already present find the new output.
    for (Registered& r : sets_) Bind(r);
    return D3D_OK;
}

HRESULT AnimationController::RegisterAnimationOutput(const char* name, Matrix* matrix, Vector3* scale,
                                                     Quaternion* rotation, Vector3* translation) {
    if (!name) return D3DERR_INVALIDCALL;
    // Any of the pointers may be null; Write skips null targets.
    return AddOutput(Output{name, matrix, scale, rotation, translation, nullptr});
}

HRESULT AnimationController::RegisterFrameOutput(const char* name, Matrix* matrix,
                                                 std::shared_ptr<const HierarchyLife> life) {
    if (!name || !matrix) return D3DERR_INVALIDCALL;
    // A frame output writes only its matrix and carries the hierarchy's life, so AdvanceTime stops
    // writing once the hierarchy is no longer alive.
    return AddOutput(Output{name, matrix, nullptr, nullptr, nullptr, std::move(life)});
}

// outputOf maps each animation index of the set to an output index, or to -1 when no output has
// that name.
void AnimationController::Bind(Registered& registered) const {
    const UINT count = registered.set->GetNumAnimations();
    registered.outputOf.assign(count, -1);
    for (UINT a = 0; a < count; ++a) {
        const char* name = nullptr;
        registered.set->GetAnimationNameByIndex(a, &name);
        const auto it = outputByName_.find(name);
        if (it != outputByName_.end()) registered.outputOf[a] = it->second;
    }
}

AnimationController::Registered* AnimationController::Find(const AnimationSet* set) {
    for (Registered& r : sets_)
        if (r.set == set) return &r;
    return nullptr;
}

HRESULT AnimationController::RegisterAnimationSet(AnimationSet* set) {
    // A set can be registered once, and the controller keeps its own reference to it.
    if (!set || sets_.size() >= maxSets_ || Find(set)) return D3DERR_INVALIDCALL;
    set->AddRef();
    sets_.push_back(Registered{set, {}});
    Bind(sets_.back());
    return D3D_OK;
}

HRESULT AnimationController::UnregisterAnimationSet(AnimationSet* set) {
    Registered* r = Find(set);
    if (!r) return D3DERR_INVALIDCALL;
    // Tracks playing the set drop it first, so no track is left pointing at an unregistered set.
    for (Track& t : tracks_)
        if (t.set == set) SafeRelease(t.set);
    // r points into sets_, so its distance from the start gives the element to erase; r is not
    // used after this.
    sets_.erase(sets_.begin() + (r - sets_.data()));
    set->Release();
    return D3D_OK;
}

HRESULT AnimationController::GetAnimationSet(UINT index, AnimationSet** set) {
    if (!set || index >= sets_.size()) return D3DERR_INVALIDCALL;
    *set = sets_[index].set;
    (*set)->AddRef();
    return D3D_OK;
}

HRESULT AnimationController::GetAnimationSetByName(const char* name, AnimationSet** set) {
    if (!name || !set) return D3DERR_INVALIDCALL;
    for (Registered& r : sets_)
        if (std::string_view(r.set->GetName()) == name) {
            *set = r.set;
            r.set->AddRef();
            return D3D_OK;
        }
    *set = nullptr;
    return D3DERR_NOTFOUND;
}

HRESULT AnimationController::ResetTime() {
    // Resets only the global time; track positions keep their values.
    time_ = 0.0;
    return D3D_OK;
}

HRESULT AnimationController::SetTrackAnimationSet(UINT track, AnimationSet* set) {
    Track* t = TrackAt(track);
    // A track may play only a registered set, or null to clear it.
    if (!t || (set && !Find(set))) return D3DERR_INVALIDCALL;
    // The AddRef comes before the release, so setting the same set again does not destroy it.
    if (set) set->AddRef();
    SafeRelease(t->set);
    t->set = set;
    return D3D_OK;
}

HRESULT AnimationController::GetTrackAnimationSet(UINT track, AnimationSet** set) {
    Track* t = TrackAt(track);
    if (!t || !set) return D3DERR_INVALIDCALL;
    *set = t->set;
    if (*set) (*set)->AddRef();
    return D3D_OK;
}

HRESULT AnimationController::SetTrackSpeed(UINT track, float speed) {
    Track* t = TrackAt(track);
    // An out-of-range track passes null, which SetFinite turns into D3DERR_INVALIDCALL.
    return SetFinite(t ? &t->speed : nullptr, speed);
}

HRESULT AnimationController::SetTrackWeight(UINT track, float weight) {
    Track* t = TrackAt(track);
    return SetFinite(t ? &t->weight : nullptr, weight);
}

HRESULT AnimationController::SetTrackPosition(UINT track, double position) {
    Track* t = TrackAt(track);
    return SetFinite(t ? &t->position : nullptr, position);
}

HRESULT AnimationController::SetTrackEnable(UINT track, BOOL enable) {
    Track* t = TrackAt(track);
    if (!t) return D3DERR_INVALIDCALL;
    t->enable = enable != FALSE;
    return D3D_OK;
}

HRESULT AnimationController::SetTrackDesc(UINT track, const TrackDesc* desc) {
    Track* t = TrackAt(track);
    // Every value is checked before any is written, so a bad desc leaves the track unchanged.
    if (!t || !desc || !std::isfinite(desc->Weight) || !std::isfinite(desc->Speed) ||
        !std::isfinite(desc->Position))
        return D3DERR_INVALIDCALL;
    t->weight = desc->Weight;
    t->speed = desc->Speed;
    t->position = desc->Position;
    t->enable = desc->Enable != FALSE;
    return D3D_OK;
}

HRESULT AnimationController::GetTrackDesc(UINT track, TrackDesc* desc) const {
    if (track >= tracks_.size() || !desc) return D3DERR_INVALIDCALL;
    const Track& t = tracks_[track];
    *desc = TrackDesc{t.weight, t.speed, t.position, t.enable ? TRUE : FALSE};
    return D3D_OK;
}

HRESULT AnimationController::CloneAnimationController(UINT maxNumAnimationOutputs, UINT maxNumAnimationSets,
                                                      UINT maxNumTracks, UINT maxNumEvents,
                                                      AnimationController** clone) {
    if (!clone) return D3DERR_INVALIDCALL;
    *clone = nullptr;
    // The clone must have room for every current output and set.
    if (outputs_.size() > maxNumAnimationOutputs || sets_.size() > maxNumAnimationSets) return D3DERR_INVALIDCALL;
    AnimationController* c = nullptr;
    const HRESULT hr = CreateAnimationController(maxNumAnimationOutputs, maxNumAnimationSets, maxNumTracks,
                                                 maxNumEvents, &c);
    if (FAILED(hr)) return hr;
    // Outputs are copied with their pointers, so both controllers write to the same targets.
    c->outputs_ = outputs_;
    c->outputByName_ = outputByName_;
    c->sets_ = sets_;
    for (Registered& r : c->sets_) r.set->AddRef();
    // Tracks beyond the smaller of the two counts keep their defaults, and each copied track set
    // gains a reference.
    for (size_t i = 0; i < c->tracks_.size() && i < tracks_.size(); ++i) {
        c->tracks_[i] = tracks_[i];
        if (c->tracks_[i].set) c->tracks_[i].set->AddRef();
    }
    c->time_ = time_;
    *clone = c;
    return D3D_OK;
}

HRESULT AnimationController::AdvanceTime(double timeDelta, void* callbackHandler) {
    // A call with a callback handler is refused, so no events are ever delivered.
    if (!std::isfinite(timeDelta) || callbackHandler) return D3DERR_INVALIDCALL;
    time_ += timeDelta;
    // Each enabled track advances at its own speed: a delta of 0.5 at speed 2 moves its position
    // by 1.
    for (Track& t : tracks_)
        if (t.enable) t.position += timeDelta * t.speed;

    // One fresh accumulator per output on every call.
    blend_.assign(outputs_.size(), Blend{});
    for (const Track& t : tracks_) {
        if (!t.enable || !t.set) continue;
        Registered* r = Find(t.set);
        if (!r) continue;
        if (r->outputOf.size() != t.set->GetNumAnimations()) Bind(*r);  // animations added since
        // The set maps the track position into its period, and the result is scaled by ticks per
        // second to give the sample time.
        const double ticks = t.set->GetPeriodicPosition(t.position) * t.set->GetSourceTicksPerSecond();
        for (UINT a = 0; a < r->outputOf.size(); ++a) {
            if (r->outputOf[a] < 0) continue;
            Vector3 scale, translation;
            Quaternion rotation;
            t.set->Sample(a, ticks, scale, rotation, translation);
            Blend& b = blend_[static_cast<size_t>(r->outputOf[a])];
            // The first rotation becomes the reference. Later ones add the weighted logarithm of
            // their turn from it, and the first track counts through its weight alone, since its
            // own turn is zero.
            if (b.count++ == 0) {
                b.reference = rotation;
            } else {
                Quaternion turn, inverse;
                QuaternionMultiply(&turn, QuaternionConjugate(&inverse, &b.reference), &rotation);
                // q and -q are the same rotation; keeping w >= 0 picks the shorter turn and meets
                // Log's precondition.
                if (turn.w < 0.0f) turn = -turn;
                b.turn += Log(turn) * t.weight;
            }
            // Scale and translation are plain weighted sums, which Write divides by the total
            // weight.
            b.weight += t.weight;
            b.scale += scale * t.weight;
            b.translation += translation * t.weight;
        }
    }
    for (size_t o = 0; o < outputs_.size(); ++o) {
        const Blend& b = blend_[o];
        // An output with no contribution or a near-zero total weight keeps its previous values,
        // and so does a frame output whose hierarchy is no longer alive.
        if (b.count > 0 && std::fabs(b.weight) >= kZeroWeight && (!outputs_[o].life || outputs_[o].life->alive))
            Write(outputs_[o], b);
    }
    return D3D_OK;
}

void AnimationController::Write(Output& output, const Blend& b) const {
    // Weights 1 and 3 with translations 0 and 4 sum to 12, and 12 * 1/4 gives 3.
    const float share = 1.0f / b.weight;
    const Vector3 scale = b.scale * share, translation = b.translation * share;
    // The reference times the exp of the mean turn; with a single track the turn is zero and the
    // reference comes back unchanged.
    const Quaternion rotation = b.reference * Exp(b.turn * share);
    if (output.scale) *output.scale = scale;
    if (output.rotation) *output.rotation = rotation;
    if (output.translation) *output.translation = translation;
    if (!output.matrix) return;
    Matrix& m = *output.matrix;
    MatrixRotationQuaternion(&m, &rotation);
    // Each of the first three rows is scaled by its own axis, which applies scale before rotation
    // for row vectors; the translation then fills the fourth row.
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] *= scale.x;
        m.m[1][c] *= scale.y;
        m.m[2][c] *= scale.z;
    }
    m._41 = translation.x;
    m._42 = translation.y;
    m._43 = translation.z;
}

}  // namespace gfx
