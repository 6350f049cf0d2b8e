/*
 * Turns a pawn's yaw from a difference vector d. YawOf gives the heading of d. TurnTowards steps
 * the yaw by a rate-scaled amount towards that heading plus pi. FaceAlong sets the yaw at once,
 * and the variables use it to face points and the player.
 */
#include "gameplay/pawns/PawnFacing.h"

#include <cmath>

#include "gameplay/actor/Actor.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

}  // namespace

float YawOf(const gfx::Vector3& d) { return std::atan2(d.x, d.z); }

bool TurnTowards(Actor& pawn, const gfx::Vector3& d, float rate, float realTick, float* step) {
    if (!(gfx::Vec3Length(&d) > 0.0f)) return false;
    const float target = YawOf(d) + kPi;
    float diff = pawn.GetRotation().y - target;
    bool flip = false;
    if (diff < 0.0f) {
        diff = -diff;
        flip = true;
    }
    diff = std::fmod(diff, kTwoPi);
    if (!(diff > 0.0f)) return false;
    // Past pi, the other way round is shorter: a difference of 1.5 pi becomes 0.5 pi, turned the
    // opposite way.
    if (diff > kPi) {
        diff = kTwoPi - diff;
        flip = !flip;
    }
    float turn = -rate * realTick;
    if (turn > diff) turn = diff;
    if (turn > 0.0f && !flip) turn = 0.0f;
    pawn.AddRotation(0.0f, flip ? turn : -turn, 0.0f);
    *step = turn;
    return true;
}

float FaceAlong(Actor& pawn, const gfx::Vector3& d, float yawOffset) {
    const float length = gfx::Vec3Length(&d);
    if (length > 0.0f) pawn.SetRotation(0.0f, YawOf(d) - yawOffset, 0.0f);
    return length;
}
