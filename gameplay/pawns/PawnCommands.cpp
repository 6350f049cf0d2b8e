// Each command reads its arguments first, so a missing one is the script's error whatever the
// level. Without a current pawn (or with a "PawnRef" index that names none) a command then writes
// nothing and a query answers its neutral value; without a player the facing commands do nothing.
#include "gameplay/pawns/PawnCommands.h"

#include <cmath>

#include "engine/core/Services.h"
#include "engine/render/Camera.h"
#include "gameplay/GameContext.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/pawns/PawnFacing.h"
#include "gameplay/player/Player.h"
#include "gameplay/points/PointManager.h"
#include "world/models/SphereTests.h"

namespace {

// Degrees times this factor gives radians, so 90 becomes about 1.5708.
constexpr float kDegreesToRadians = 0.01745329238474369f;

// Moves and turns made by commands scale with the averaged tick; TurnTowards gets the real tick.
float AverageTick() { return static_cast<float>(Services()->clock.averageTick); }
float RealTick() { return static_cast<float>(Services()->clock.realTick); }

// Unlike CommandPawn, a missing pawn is not logged here.
Pawn* CurrentPawn(const ScriptCommandCall& call) { return Game().GetPawn(call.currentPawn); }

gfx::Vector3 PointPosition(int point) {
    const PointManager* points = Game().GetPoints();
    // The origin when the level has no point manager.
    return points ? points->GetPosition(point) : gfx::Vector3(0.0f, 0.0f, 0.0f);
}

float SquaredDistance(const gfx::Vector3& a, const gfx::Vector3& b) {
    const gfx::Vector3 d = a - b;
    return gfx::Vec3LengthSq(&d);
}

// ---- movement ----------------------------------------------------------------------------------

void Turn(ScriptCommandCall& call) {
    const float rate = call.Float(0);
    // rate is radians per second of yaw; a rate of 2 and a tick of 0.02 turn by 0.04.
    if (Pawn* pawn = CurrentPawn(call)) pawn->AddRotation(0.0f, rate * AverageTick(), 0.0f);
}

void TurnDegrees(ScriptCommandCall& call) {
    const float rate = call.Float(0);
    // A rate of 90 degrees a second and a tick of 0.02 turn 1.8 degrees, about 0.0314 radians.
    if (Pawn* pawn = CurrentPawn(call)) pawn->AddRotation(0.0f, rate * kDegreesToRadians * AverageTick(), 0.0f);
}

// Registered as "SetRotation" and takes degrees, while "SetPawnRotation" below takes radians.
void SetRotationDegrees(ScriptCommandCall& call) {
    const float pitch = call.Float(0), yaw = call.Float(1), roll = call.Float(2);
    if (Pawn* pawn = CurrentPawn(call))
        pawn->SetRotation(pitch * kDegreesToRadians, yaw * kDegreesToRadians, roll * kDegreesToRadians);
}

void SetPawnRotation(ScriptCommandCall& call) {
    const float pitch = call.Float(0), yaw = call.Float(1), roll = call.Float(2);
    if (Pawn* pawn = CurrentPawn(call)) pawn->SetRotation(pitch, yaw, roll);
}

void Move(ScriptCommandCall& call) {
    const float speed = call.Float(0);
    // Replaces the velocity rather than adding to it; the facing vector is the one from the last
    // actor update, so a pitched pawn also moves in y.
    if (Pawn* pawn = CurrentPawn(call)) pawn->SetVelocityVector(pawn->GetForward() * speed);
}

void Strafe(ScriptCommandCall& call) {
    const float speed = call.Float(0);
    if (Pawn* pawn = CurrentPawn(call)) pawn->SetVelocityVector(pawn->GetRight() * speed);
}

// "SetVelocity" and "FlyMove".
void SetVelocity(ScriptCommandCall& call) {
    const float x = call.Float(0), y = call.Float(1), z = call.Float(2);
    if (Pawn* pawn = CurrentPawn(call)) pawn->SetVelocity(x, y, z);
}

// "SetPosition" and "PositionPawn".
void SetPosition(ScriptCommandCall& call) {
    const float x = call.Float(0), y = call.Float(1), z = call.Float(2);
    if (Pawn* pawn = CurrentPawn(call)) pawn->SetPosition(x, y, z);
}

void PawnToPoint(ScriptCommandCall& call) {
    const int point = call.Int(0);
    const float speed = call.Float(1);
    Pawn* pawn = CurrentPawn(call);
    const PointManager* points = Game().GetPoints();
    if (!pawn || !points || !points->IsPoint(point)) {
        call.result = 0;
        return;
    }
    const gfx::Vector3 d = points->GetPosition(point) - pawn->GetPosition();
    const float length = gfx::Vec3Length(&d);
    // Pawn at (0, 0, 0), point (3, 0, 4), speed 2: length 5, velocity (1.2, 0, 1.6), result 5. At
    // length 0 the velocity is left as it was.
    if (length > 0.0f) pawn->SetVelocityVector(d / length * speed);
    call.result = length;
}

void AppearAtPoint(ScriptCommandCall& call) {
    const int point = call.Int(0);
    // The point is not checked, unlike in PawnToPoint.
    if (Pawn* pawn = CurrentPawn(call)) pawn->SetPositionVector(PointPosition(point));
}

void ActivatePawn(ScriptCommandCall& call) {
    if (Pawn* pawn = CurrentPawn(call)) pawn->active = true;
}

void Deactivate(ScriptCommandCall& call) {
    if (Pawn* pawn = CurrentPawn(call)) pawn->active = false;
}

// ---- facing ------------------------------------------------------------------------------------

void Turned(ScriptCommandCall& call, Pawn& pawn, const gfx::Vector3& d, float rate) {
    float step = 0.0f;
    // The result is written only when TurnTowards returns true; otherwise it keeps whatever it
    // held.
    if (TurnTowards(pawn, d, rate, RealTick(), &step)) call.result = step;
}

void TurnToPlayer(ScriptCommandCall& call) {
    const float rate = call.Float(0);
    Pawn* pawn = CurrentPawn(call);
    const Player* player = Game().GetPlayer();
    if (pawn && player) Turned(call, *pawn, player->GetPosition() - pawn->GetPosition(), rate);
}

void TurnToPoint(ScriptCommandCall& call) {
    const float rate = call.Float(0);
    const int point = call.Int(1);
    if (Pawn* pawn = CurrentPawn(call)) Turned(call, *pawn, pawn->GetPosition() - PointPosition(point), rate);
}

void TurnToPos(ScriptCommandCall& call) {
    const float rate = call.Float(0);
    const gfx::Vector3 target(call.Float(1), call.Float(2), call.Float(3));
    if (Pawn* pawn = CurrentPawn(call)) Turned(call, *pawn, pawn->GetPosition() - target, rate);
}

void BoneYawToPlayer(ScriptCommandCall& call) {
    char unused[kTextArgumentSize];
    // The text argument is read only so that it is consumed.
    call.Text(0, unused, sizeof unused);
    call.result = 0;
    Pawn* pawn = CurrentPawn(call);
    const Player* player = Game().GetPlayer();
    if (!pawn || !player) return;
    const gfx::Vector3 d = player->GetPosition() - pawn->GetPosition();
    // A yaw relative to the pawn's own yaw, not wrapped: a direction yaw of 1.0 with a pawn yaw of
    // 0.4 gives 0.6; 0 when the two positions coincide.
    if (gfx::Vec3Length(&d) > 0.0f) call.result = YawOf(d) - pawn->GetRotation().y;
}

void GetOrientToPos(ScriptCommandCall& call) {
    const gfx::Vector3 from(call.Float(0), call.Float(1), call.Float(2));
    call.result = 0;
    const Player* player = Game().GetPlayer();
    if (!player) return;
    const gfx::Vector3 d = player->GetPosition() - from;
    // The absolute yaw from the given point toward the player; 0 without a player or at the
    // player's position.
    if (gfx::Vec3Length(&d) > 0.0f) call.result = YawOf(d);
}

void GetSquaredDist(ScriptCommandCall& call) {
    const Pawn* pawn = CurrentPawn(call);
    const Player* player = Game().GetPlayer();
    // 0 without a pawn or a player, the same value as a player standing on the pawn.
    call.result = pawn && player ? SquaredDistance(player->GetPosition(), pawn->GetPosition()) : 0.0f;
}

void CollidedPawn(ScriptCommandCall& call) {
    call.result = -1;
    const Pawn* pawn = CurrentPawn(call);
    if (!pawn) return;
    const gfx::Vector3 at = pawn->GetPosition();
    const gfx::Vector3* touching = nullptr;
    gfx::Vector3 other;
    // Of all the touching pawns, the last in index order wins; the result is the yaw toward it,
    // not its index.
    for (int i = 0; i < Game().GetPawnCount(); ++i) {
        const Pawn* candidate = Game().GetPawn(i);
        if (i == call.currentPawn || !candidate) continue;
        if (SpheresTouch(at, pawn->bounds.radius, candidate->GetPosition(), candidate->bounds.radius)) {
            other = candidate->GetPosition();
            touching = &other;
        }
    }
    // -1 when none touches, and it stays -1 if the touching pawn stands exactly on this one.
    if (!touching) return;
    const gfx::Vector3 d = *touching - at;
    if (gfx::Vec3Length(&d) > 0.0f) call.result = YawOf(d);
}

// A point in the player's frame: where "PositionToPlayer" and "MatchWeapon" put the pawn.
bool PlayerFramePoint(const ScriptCommandCall& call, gfx::Vector3* out) {
    const gfx::Vector3 offset(call.Float(0), call.Float(1), call.Float(2));
    const Player* player = Game().GetPlayer();
    if (!player) return false;
    // Transformed by the player's world matrix from its last update, so the offset (0, 0, 2) is a
    // point 2 units ahead of the player.
    gfx::Vec3TransformCoord(out, &offset, &player->GetWorldMatrix());
    return true;
}

void PositionToPlayer(ScriptCommandCall& call) {
    gfx::Vector3 at;
    if (!PlayerFramePoint(call, &at)) return;
    if (Pawn* pawn = CurrentPawn(call)) {
        pawn->SetPositionVector(at);
        // Takes the player's full rotation, pitch and roll included.
        pawn->SetRotationVector(Game().GetPlayer()->GetRotation());
    }
}

void MatchWeapon(ScriptCommandCall& call) {
    gfx::Vector3 at;
    if (!PlayerFramePoint(call, &at)) return;
    if (Pawn* pawn = CurrentPawn(call)) {
        const Camera* camera = Game().GetCamera();
        pawn->SetPositionVector(at);
        // Pitch from the camera (0 without one), yaw from the player, roll always 0.
        pawn->SetRotation(camera ? camera->GetPitch() : 0.0f, Game().GetPlayer()->GetRotation().y, 0.0f);
    }
}

// ---- pawns by index ----------------------------------------------------------------------------

void PawnRefCoordinate(ScriptCommandCall& call, int axis) {
    // Takes a pawn index argument instead of the current pawn; an index that names no pawn reads
    // as the origin.
    const Pawn* pawn = Game().GetPawn(call.Int(0));
    const gfx::Vector3 at = pawn ? pawn->GetPosition() : gfx::Vector3(0.0f, 0.0f, 0.0f);
    call.result = axis == 0 ? at.x : axis == 1 ? at.y : at.z;
}

void PawnRefX(ScriptCommandCall& call) { PawnRefCoordinate(call, 0); }
void PawnRefY(ScriptCommandCall& call) { PawnRefCoordinate(call, 1); }
void PawnRefZ(ScriptCommandCall& call) { PawnRefCoordinate(call, 2); }

void GetPawnRefYaw(ScriptCommandCall& call) {
    const Pawn* pawn = Game().GetPawn(call.Int(0));
    call.result = pawn ? pawn->GetRotation().y : 0.0f;
}

void PositionPawnRef(ScriptCommandCall& call) {
    const int index = call.Int(0);
    const float x = call.Float(1), y = call.Float(2), z = call.Float(3);
    if (Pawn* pawn = Game().GetPawn(index)) pawn->SetPosition(x, y, z);
}

void SetPawnRotationRef(ScriptCommandCall& call) {
    const int index = call.Int(0);
    const float pitch = call.Float(1), yaw = call.Float(2), roll = call.Float(3);
    if (Pawn* pawn = Game().GetPawn(index)) pawn->SetRotation(pitch, yaw, roll);
}

// Bound to "CPMove" and "PlayerFacePos", whose arguments are never read.
void DoNothing(ScriptCommandCall&) {}

// ---- AI ------------------------------------------------------------------------------------------

void CreateAI(ScriptCommandCall& call) {
    const float alertRadius = call.Float(0);
    const int point = call.Int(1);
    const float sight = call.Float(2), hearing = call.Float(3);
    Pawn* pawn = CurrentPawn(call);
    // Needs the AI that LoadModel created; a pawn whose load failed has none.
    if (!pawn || !pawn->GetAI()) return;
    // The view values are fixed here, and the AI's pawn index becomes the current pawn's index.
    pawn->GetAI()->Configure(alertRadius, point, 0, sight, hearing, call.currentPawn, 512.0f, 0.1f, 1.0f);
    // Without this, Pawn::Update never runs the AI.
    pawn->aiOn = true;
}

// ---- animation and frames ------------------------------------------------------------------------

void PlayAnimation(ScriptCommandCall& call) {
    const int track = call.Int(0);
    const float speed = call.Float(1), weight = call.Float(2);
    const bool enable = call.Bool(3);
    Pawn* pawn = CurrentPawn(call);
    AnimationTracks* tracks = pawn ? pawn->GetTracks() : nullptr;
    // The current track is disabled only after the requested track is known to exist.
    if (!tracks || !tracks->HasTrack(track)) return;
    tracks->DisableTrack(tracks->GetCurrentTrack());
    tracks->SetTrackState(track, weight, speed, enable);
}

void BlendAnimation(ScriptCommandCall& call) {
    const int first = call.Int(0), second = call.Int(1);
    const float speed = call.Float(2), blend = call.Float(3);
    Pawn* pawn = CurrentPawn(call);
    if (AnimationTracks* tracks = pawn ? pawn->GetTracks() : nullptr) {
        // The two weights always sum to 1: a blend of 0.25 gives 0.75 to the first track and 0.25
        // to the second.
        tracks->SetTrackState(first, 1.0f - blend, speed, true);
        tracks->SetTrackState(second, blend, speed, true);
    }
}

void PitchBlend(ScriptCommandCall& call) {
    const int first = call.Int(0), second = call.Int(1);
    const float speed = call.Float(2);
    const Camera* camera = Game().GetCamera();
    // The camera pitch is used directly as a weight: a pitch of 0.3 gives 0.3 to the first track
    // and 0.7 to the second; without a camera the second gets 1.
    const float pitch = camera ? camera->GetPitch() : 0.0f;
    Pawn* pawn = CurrentPawn(call);
    if (AnimationTracks* tracks = pawn ? pawn->GetTracks() : nullptr) {
        tracks->SetTrackState(first, pitch, speed, true);
        tracks->SetTrackState(second, 1.0f - pitch, speed, true);
    }
}

void DisableAllTracks(ScriptCommandCall& call) {
    Pawn* pawn = CurrentPawn(call);
    if (AnimationTracks* tracks = pawn ? pawn->GetTracks() : nullptr) tracks->DisableAllTracks();
}

void GetBonePos(ScriptCommandCall& call) {
    char frame[kTextArgumentSize];
    const bool named = call.Text(0, frame, sizeof frame);
    const int axis = call.Int(1);
    // The axis is checked before anything else, and an axis outside 0 to 2 leaves the result
    // untouched.
    if (axis < 0 || axis > 2) return;
    const Pawn* pawn = CurrentPawn(call);
    // Reads as the origin when the name could not be read or there is no pawn or model.
    const gfx::Vector3 at = pawn && pawn->GetModel() && named ? pawn->GetModel()->GetFramePosition(frame)
                                                              : gfx::Vector3(0.0f, 0.0f, 0.0f);
    call.result = axis == 0 ? at.x : axis == 1 ? at.y : at.z;
}

void BoneToPos(ScriptCommandCall& call) {
    char frame[kTextArgumentSize];
    const bool named = call.Text(0, frame, sizeof frame);
    const float yaw = call.Float(1), pitch = call.Float(2), roll = call.Float(3);
    Pawn* pawn = CurrentPawn(call);
    if (!named || !pawn || !pawn->GetModel()) return;
    gfx::Matrix turn;
    // The argument order yaw, pitch, roll matches this call, so the script's first value turns
    // about y.
    gfx::MatrixRotationYawPitchRoll(&turn, yaw, pitch, roll);
    pawn->GetModel()->SetFrameMatrix(turn, frame);
}

void GetBoneDist(ScriptCommandCall& call) {
    char frame[kTextArgumentSize];
    const bool named = call.Text(0, frame, sizeof frame);
    const Pawn* pawn = CurrentPawn(call);
    const Player* player = Game().GetPlayer();
    // Squared distance from the player to the named frame, or 0 when any part is missing.
    call.result = named && pawn && pawn->GetModel() && player
                      ? SquaredDistance(player->GetPosition(), pawn->GetModel()->GetFramePosition(frame))
                      : 0.0f;
}

// Some handlers serve two ids: SetPosition for "SetPosition" and "PositionPawn", SetVelocity for
// "SetVelocity" and "FlyMove".
constexpr ScriptCommand kRows[] = {
    {cmdCreateAI, CreateAI},
    {cmdGetBonePos, GetBonePos},
    {cmdTurn, Turn},
    {cmdSetRotation, SetRotationDegrees},
    {cmdMove, Move},
    {cmdPlayAnimation, PlayAnimation},
    {cmdBlendAnimation, BlendAnimation},
    {cmdBoneToPos, BoneToPos},
    {cmdTurnToPlayer, TurnToPlayer},
    {cmdTurnToPoint, TurnToPoint},
    {cmdSetPosition, SetPosition},
    {cmdStrafe, Strafe},
    {cmdCPMove, DoNothing},
    {cmdPawnToPoint, PawnToPoint},
    {cmdAppearAtPoint, AppearAtPoint},
    {cmdBoneYawToPlayer, BoneYawToPlayer},
    {cmdSetVelocity, SetVelocity},
    {cmdTurnDegrees, TurnDegrees},
    {cmdActivatePawn, ActivatePawn},
    {cmdGetOrientToPos, GetOrientToPos},
    {cmdTurnToPos, TurnToPos},
    {cmdDisableAllTracks, DisableAllTracks},
    {cmdPlayerFacePos, DoNothing},
    {cmdPawnRefX, PawnRefX},
    {cmdPawnRefY, PawnRefY},
    {cmdPawnRefZ, PawnRefZ},
    {cmdDeactivate, Deactivate},
    {cmdGetSquaredDist, GetSquaredDist},
    {cmdCollidedPawn, CollidedPawn},
    {cmdPositionPawn, SetPosition},
    {cmdSetPawnRotation, SetPawnRotation},
    {cmdGetPawnRefYaw, GetPawnRefYaw},
    {cmdPositionPawnRef, PositionPawnRef},
    {cmdSetPawnRotationRef, SetPawnRotationRef},
    {cmdFlyMove, SetVelocity},
    {cmdGetBoneDist, GetBoneDist},
    {cmdPositionToPlayer, PositionToPlayer},
    {cmdPitchBlend, PitchBlend},
    {cmdMatchWeapon, MatchWeapon},
};

}  // namespace

// The table binds each command id to the handler that runs it.
ScriptCommandTable PawnCommands() { return kRows; }
