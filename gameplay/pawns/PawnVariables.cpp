// Without a current pawn every read answers its neutral value (0, false, -1 for indices, "") and
// every write is dropped; without a player the facing reads turn nothing and give 0.
#include "gameplay/pawns/PawnVariables.h"

#include "engine/core/Services.h"
#include "engine/script/ScriptObject.h"
#include "gameplay/GameContext.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/pawns/PawnFacing.h"
#include "gameplay/player/Player.h"
#include "gameplay/points/PointManager.h"

namespace {

// Every variable goes through this, and the pawn index is whatever the services hold as current.
// So the same name reads a different pawn as the engine switches between them, and no services
// gives null.
Pawn* CurrentPawn() { return Services() ? Game().GetPawn(Services()->GetCurrentPawn()) : nullptr; }

// AI variables need both a pawn and its AI; a pawn without one reads neutral values and ignores AI
// writes.
PawnAI* CurrentAI() {
    Pawn* pawn = CurrentPawn();
    return pawn ? pawn->GetAI() : nullptr;
}

// ---- the last hit: reading clears it ----------------------------------------------------------

bool ReadHit(ScriptObject&, skValue& value) {
    Pawn* pawn = CurrentPawn();
    // The value is taken before the flag is cleared, so the first read after a hit gives true and
    // any later read gives false until the next hit.
    value = pawn && pawn->lastHit.hit;
    if (pawn) pawn->lastHit.hit = false;
    return true;
}

bool ReadLastHitProjectile(ScriptObject&, skValue& value) {
    Pawn* pawn = CurrentPawn();
    value = pawn ? pawn->lastHit.projectileType : -1;
    // The same one-shot rule applies: after one read the projectile type is -1 until another hit
    // sets it.
    if (pawn) pawn->lastHit.projectileType = -1;
    return true;
}

bool ReadLastHitBone(ScriptObject&, skValue& value) {
    Pawn* pawn = CurrentPawn();
    value = pawn ? pawn->lastHit.bone : -1;
    // Clearing the bone also stops BoneParticle, which returns at once on bone -1, so reading
    // lastHitBone first leaves that command nothing to start.
    if (pawn) pawn->lastHit.bone = -1;
    return true;
}

// ---- flags and state --------------------------------------------------------------------------

bool ReadCollide(ScriptObject&, skValue& value) {
    const Pawn* pawn = CurrentPawn();
    value = pawn && pawn->collide;
    return true;
}

bool ReadAIState(ScriptObject&, skValue& value) {
    const PawnAI* ai = CurrentAI();
    value = ai ? ai->state : 0;
    return true;
}

bool ReadAlert(ScriptObject&, skValue& value) {
    const PawnAI* ai = CurrentAI();
    value = ai && ai->alert;
    return true;
}

bool ReadPlayerVisible(ScriptObject&, skValue& value) {
    const PawnAI* ai = CurrentAI();
    value = ai && ai->playerSeen ? 1 : 0;
    return true;
}

bool ReadPawnVisible(ScriptObject&, skValue& value) {
    const Pawn* pawn = CurrentPawn();
    value = pawn && pawn->seenByPlayer ? 1 : 0;
    return true;
}

bool ReadPawnRef(ScriptObject&, skValue& value) {
    // The index is given only when it names an existing pawn, so a stale current index reads -1
    // rather than itself.
    value = CurrentPawn() ? Services()->GetCurrentPawn() : -1;
    return true;
}

bool ReadPawnName(ScriptObject&, skValue& value) {
    const Pawn* pawn = CurrentPawn();
    const ScriptObject* script = pawn ? pawn->GetScript() : nullptr;
    // A pawn without a script and no pawn at all both read the empty string.
    value = skString(script ? script->GetName() : "");
    return true;
}

gfx::Vector3 PawnPosition() {
    const Pawn* pawn = CurrentPawn();
    // Without a pawn, pawnX, pawnY and pawnZ all read 0, which cannot be told apart from a pawn at
    // the origin.
    return pawn ? pawn->GetPosition() : gfx::Vector3(0.0f, 0.0f, 0.0f);
}

bool ReadPawnX(ScriptObject&, skValue& value) {
    value = PawnPosition().x;
    return true;
}

bool ReadPawnY(ScriptObject&, skValue& value) {
    value = PawnPosition().y;
    return true;
}

bool ReadPawnZ(ScriptObject&, skValue& value) {
    value = PawnPosition().z;
    return true;
}

bool ReadPawnYaw(ScriptObject&, skValue& value) {
    const Pawn* pawn = CurrentPawn();
    value = pawn ? pawn->GetRotation().y : 0.0f;
    return true;
}

// ---- points -----------------------------------------------------------------------------------

int CurrentPoint() {
    const PawnAI* ai = CurrentAI();
    // Without AI this gives -1, which nextPoint and prevPoint pass to the point manager unchanged.
    return ai ? ai->currentPoint : -1;
}

const PointManager* Points() { return Game().GetPoints(); }

bool ReadCurrentPoint(ScriptObject&, skValue& value) {
    value = CurrentPoint();
    return true;
}

bool ReadClosestPoint(ScriptObject&, skValue& value) {
    const PawnAI* ai = CurrentAI();
    value = ai ? ai->closestPoint : -1;
    return true;
}

bool ReadNextPoint(ScriptObject&, skValue& value) {
    value = Points() ? Points()->GetNext(CurrentPoint()) : -1;
    return true;
}

bool ReadPrevPoint(ScriptObject&, skValue& value) {
    value = Points() ? Points()->GetPrev(CurrentPoint()) : -1;
    return true;
}

// Faces the pawn towards a point next to its current one: no such point leaves the value.
bool FacePoint(skValue& value, bool next) {
    Pawn* pawn = CurrentPawn();
    const PointManager* points = Points();
    // A missing pawn or point manager also leaves the value unset while still reporting success.
    if (!pawn || !points) return true;
    const int point = next ? points->GetNext(CurrentPoint()) : points->GetPrev(CurrentPoint());
    if (point == -1) return true;
    // The value is the distance from the pawn to the point. For example, a point 3 along x and 4
    // along z gives 5, and the yaw becomes atan2(3, 4) minus the pawn's offset.
    value = FaceAlong(*pawn, points->GetPosition(point) - pawn->GetPosition(), pawn->faceYawOffset);
    return true;
}

bool ReadFaceNextPoint(ScriptObject&, skValue& value) { return FacePoint(value, true); }
bool ReadFacePrevPoint(ScriptObject&, skValue& value) { return FacePoint(value, false); }

// ---- the player ---------------------------------------------------------------------------------

bool ReadYawToPlayer(ScriptObject&, skValue& value) {
    const Pawn* pawn = CurrentPawn();
    const Player* player = Game().GetPlayer();
    // Setting 0 first means every early return, and a player standing on the pawn, reads 0.
    value = 0;
    if (!pawn || !player) return true;
    const gfx::Vector3 d = player->GetPosition() - pawn->GetPosition();
    // No offset is applied and the pawn is not turned: a player straight along +x gives atan2(x,
    // 0) = pi/2.
    if (gfx::Vec3Length(&d) > 0.0f) value = YawOf(d);
    return true;
}

bool ReadFacePlayer(ScriptObject&, skValue& value) {
    Pawn* pawn = CurrentPawn();
    const Player* player = Game().GetPlayer();
    // Reading facePlayer turns the pawn towards the player with its faceYawOffset and gives the
    // distance between them, or 0 when either is missing.
    value = pawn && player ? FaceAlong(*pawn, player->GetPosition() - pawn->GetPosition(), pawn->faceYawOffset) : 0.0f;
    return true;
}

// ---- writes -----------------------------------------------------------------------------------

void WriteVisible(ScriptObject&, const skValue& value) {
    // The writes convert with asBool or asInt and do nothing without a pawn or AI.
    if (Pawn* pawn = CurrentPawn()) pawn->visible = value.asBool();
}

void WriteFlying(ScriptObject&, const skValue& value) {
    if (Pawn* pawn = CurrentPawn()) pawn->flying = value.asBool();
}

void WriteCollide(ScriptObject&, const skValue& value) {
    if (Pawn* pawn = CurrentPawn()) pawn->collide = value.asBool();
}

void WriteHitEffect(ScriptObject&, const skValue& value) {
    if (Pawn* pawn = CurrentPawn()) pawn->hitEffect = value.asInt();
}

void WriteNewPoint(ScriptObject&, const skValue& value) {
    // This replaces the point that nextPoint, prevPoint and the face reads work from.
    if (PawnAI* ai = CurrentAI()) ai->currentPoint = value.asInt();
}

void WriteAIState(ScriptObject&, const skValue& value) {
    if (PawnAI* ai = CurrentAI()) ai->state = value.asInt();
}

void WriteAlert(ScriptObject&, const skValue& value) {
    // Alert goes through SetAlert, not a plain field store as setAIState does.
    if (PawnAI* ai = CurrentAI()) ai->SetAlert(value.asBool());
}

// Each name is either read-only or write-only, with a null reader or writer marking the missing
// side, so Collide is read and setCollide written under separate names.
constexpr ScriptVariable kRows[] = {
    {"Hit", ReadHit, nullptr},
    {"lastHitProj", ReadLastHitProjectile, nullptr},
    {"lastHitBone", ReadLastHitBone, nullptr},
    {"Collide", ReadCollide, nullptr},
    {"AIState", ReadAIState, nullptr},
    {"Alert", ReadAlert, nullptr},
    {"currentPoint", ReadCurrentPoint, nullptr},
    {"prevPoint", ReadPrevPoint, nullptr},
    {"faceNextPoint", ReadFaceNextPoint, nullptr},
    {"facePrevPoint", ReadFacePrevPoint, nullptr},
    {"closestPoint", ReadClosestPoint, nullptr},
    {"nextPoint", ReadNextPoint, nullptr},
    {"yawToPlayer", ReadYawToPlayer, nullptr},
    {"facePlayer", ReadFacePlayer, nullptr},
    {"playerVisible", ReadPlayerVisible, nullptr},
    {"pawnVisible", ReadPawnVisible, nullptr},
    {"pawnRef", ReadPawnRef, nullptr},
    {"pawnName", ReadPawnName, nullptr},
    {"pawnX", ReadPawnX, nullptr},
    {"pawnY", ReadPawnY, nullptr},
    {"pawnZ", ReadPawnZ, nullptr},
    {"pawnYaw", ReadPawnYaw, nullptr},
    {"Visible", nullptr, WriteVisible},
    {"Flying", nullptr, WriteFlying},
    {"newPoint", nullptr, WriteNewPoint},
    {"setAIState", nullptr, WriteAIState},
    {"setCollide", nullptr, WriteCollide},
    {"setAlert", nullptr, WriteAlert},
    {"hitEffect", nullptr, WriteHitEffect},
};

}  // namespace

ScriptVariableTable PawnVariables() { return kRows; }
