// Keyed animation sets: keys, periods and sampling.
#include "platform/gfx/animation_set.h"

#include <algorithm>
#include <cmath>

namespace gfx {
namespace {

// Only keys with a finite time are kept. stable_sort keeps keys that share a time in their given
// order, so with times 0, 5, 5, 10 SampleKeys mixes from the second key at 5 onward.
template <typename Key>
std::vector<Key> SortedKeys(const Key* keys, UINT count) {
    std::vector<Key> sorted;
    sorted.reserve(count);
    for (UINT i = 0; i < count; ++i)
        if (std::isfinite(keys[i].Time)) sorted.push_back(keys[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
    return sorted;
}

// The keys' value at a time: held before the first and after the last key, mixed between two.
template <typename Key, typename Value, typename Mix>
Value SampleKeys(const std::vector<Key>& keys, double ticks, const Value& none, Mix mix) {
    if (keys.empty()) return none;
    // The negated comparisons also send a NaN time to the first key.
    if (!(ticks > keys.front().Time)) return keys.front().Value;
    if (!(ticks < keys.back().Time)) return keys.back().Value;
    // Here front.Time < ticks < back.Time, so the first key later than ticks is neither the first
    // nor past the end. That makes a and b valid and b.Time > a.Time. For example, keys at 0 and
    // 10 with ticks 2.5 give a mix factor of 0.25.
    const auto after = std::upper_bound(keys.begin(), keys.end(), ticks,
                                        [](double t, const Key& k) { return t < k.Time; });
    const Key& a = *(after - 1);
    const Key& b = *after;
    return mix(a.Value, b.Value, static_cast<float>((ticks - a.Time) / (double{b.Time} - a.Time)));
}

}  // namespace

HRESULT CreateKeyframedAnimationSet(const char* name, double ticksPerSecond, PlaybackType playback,
                                    UINT numAnimations, UINT numCallbackKeys, const void* callbackKeys,
                                    AnimationSet** animationSet) {
    // The output is cleared before any check, so a failed call never leaves a stale pointer
    // behind.
    if (!animationSet) return D3DERR_INVALIDCALL;
    *animationSet = nullptr;
    // The negated test also rejects a NaN rate. Since the enum is an unsigned DWORD, one
    // comparison rejects every unknown playback value.
    if (!name || !(ticksPerSecond > 0.0) || !std::isfinite(ticksPerSecond) || playback > D3DXPLAY_PINGPONG ||
        numCallbackKeys != 0 || callbackKeys)
        return D3DERR_INVALIDCALL;
    auto* set = new AnimationSet();
    set->name_ = name;
    set->ticksPerSecond_ = ticksPerSecond;
    set->playback_ = playback;
    // Caps how many animations RegisterAnimationSRTKeys will accept.
    set->capacity_ = numAnimations;
    *animationSet = set;
    return D3D_OK;
}

// The period is in seconds: a last key at 4800 ticks at 4800 ticks per second gives 1.0.
double AnimationSet::GetPeriod() const { return std::max(0.0, lastTime_ / ticksPerSecond_); }

double AnimationSet::GetPeriodicPosition(double position) const {
    const double period = GetPeriod();
    // A zero period or a non-finite position both play position 0.
    if (!(period > 0.0) || !std::isfinite(position)) return 0.0;
    switch (playback_) {
    case D3DXPLAY_ONCE: return std::clamp(position, 0.0, period);
    case D3DXPLAY_PINGPONG: {
        // fmod keeps the sign of position, so negatives are shifted up. With period 2, position 3
        // gives 4 - 3 = 1, and position -1 gives 3 and then 1.
        double p = std::fmod(position, 2.0 * period);
        if (p < 0.0) p += 2.0 * period;
        return p > period ? 2.0 * period - p : p;
    }
    default: {
        double p = std::fmod(position, period);
        if (p < 0.0) p += period;
        // Adding the period to a tiny negative remainder can round to exactly the period, which
        // this maps to 0. Position 2.5 with period 2 gives 0.5.
        return p < period ? p : 0.0;
    }
    }
}

HRESULT AnimationSet::GetAnimationNameByIndex(UINT index, const char** name) const {
    if (!name || index >= animations_.size()) return D3DERR_INVALIDCALL;
    *name = animations_[index].name.c_str();
    return D3D_OK;
}

HRESULT AnimationSet::GetAnimationIndexByName(const char* name, UINT* index) const {
    if (!name || !index) return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < animations_.size(); ++i)
        if (animations_[i].name == name) {
            *index = i;
            return D3D_OK;
        }
    return D3DERR_NOTFOUND;
}

HRESULT AnimationSet::GetSRT(double periodicPosition, UINT animation, Vector3* scale, Quaternion* rotation,
                             Vector3* translation) const {
    // The position is turned from seconds into ticks before sampling.
    if (animation >= animations_.size() || !scale || !rotation || !translation) return D3DERR_INVALIDCALL;
    Sample(animation, periodicPosition * ticksPerSecond_, *scale, *rotation, *translation);
    return D3D_OK;
}

UINT AnimationSet::GetNumScaleKeys(UINT animation) const {
    return animation < animations_.size() ? static_cast<UINT>(animations_[animation].scale.size()) : 0;
}

UINT AnimationSet::GetNumRotationKeys(UINT animation) const {
    return animation < animations_.size() ? static_cast<UINT>(animations_[animation].rotation.size()) : 0;
}

UINT AnimationSet::GetNumTranslationKeys(UINT animation) const {
    return animation < animations_.size() ? static_cast<UINT>(animations_[animation].translation.size()) : 0;
}

HRESULT AnimationSet::RegisterAnimationSRTKeys(const char* name, UINT numScaleKeys, UINT numRotationKeys,
                                               UINT numTranslationKeys, const KeyVector3* scaleKeys,
                                               const KeyQuaternion* rotationKeys, const KeyVector3* translationKeys,
                                               DWORD* animationIndex) {
    if (!name || animations_.size() >= capacity_ || (numScaleKeys && !scaleKeys) ||
        (numRotationKeys && !rotationKeys) || (numTranslationKeys && !translationKeys))
        return D3DERR_INVALIDCALL;
    UINT existing = 0;
    // Names must be unique within a set, so GetAnimationIndexByName's linear search finds at most
    // one match.
    if (GetAnimationIndexByName(name, &existing) == D3D_OK) return D3DERR_INVALIDCALL;
    Animation a;
    a.name = name;
    a.scale = SortedKeys(scaleKeys, numScaleKeys);
    a.rotation = SortedKeys(rotationKeys, numRotationKeys);
    a.translation = SortedKeys(translationKeys, numTranslationKeys);
    // Any key that still equals zero after normalising becomes the identity.
    for (KeyQuaternion& k : a.rotation) {
        QuaternionNormalize(&k.Value, &k.Value);
        if (k.Value == Quaternion(0, 0, 0, 0)) QuaternionIdentity(&k.Value);
    }
    // The keys are sorted, so each kind's last key holds its latest time.
    for (const auto* keys : {&a.scale, &a.translation})
        if (!keys->empty()) lastTime_ = std::max(lastTime_, keys->back().Time);
    if (!a.rotation.empty()) lastTime_ = std::max(lastTime_, a.rotation.back().Time);
    // The new animation's index is the size before the push.
    if (animationIndex) *animationIndex = static_cast<DWORD>(animations_.size());
    animations_.push_back(std::move(a));
    return D3D_OK;
}

void AnimationSet::Sample(UINT animation, double ticks, Vector3& scale, Quaternion& rotation,
                          Vector3& translation) const {
    const Animation& a = animations_[animation];
    auto lerp = [](const Vector3& from, const Vector3& to, float t) { return from + (to - from) * t; };
    auto slerp = [](const Quaternion& from, const Quaternion& to, float t) {
        Quaternion q;
        return *QuaternionSlerp(&q, &from, &to, t);
    };
    // A kind with no keys yields the neutral value given here.
    scale = SampleKeys(a.scale, ticks, Vector3(1, 1, 1), lerp);
    rotation = SampleKeys(a.rotation, ticks, Quaternion(0, 0, 0, 1), slerp);
    translation = SampleKeys(a.translation, ticks, Vector3(0, 0, 0), lerp);
}

}  // namespace gfx
