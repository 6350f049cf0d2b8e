/*
 * Senses the player for one pawn each update and keeps the flags and distances that the script
 * commands read. Update first records the squared distance and the nearest of three route points,
 * then tests sight, hearing and the alert radius in that order, stopping at the first sense that
 * fires. Configure, run by "CreateAI", sets the radii and the current point and clears the state;
 * the flags it sets persist between updates until a sense or a script changes them.
 */
#include "gameplay/pawns/PawnAI.h"

#include "gameplay/actor/Actor.h"
#include "gameplay/points/PointManager.h"
#include "world/models/SphereTests.h"

namespace {

// Stands for a missing next or previous point (-1), so it loses every comparison to a real point.
constexpr float kNoPointDistance = 1.0e9f;

float SquaredDistance(const gfx::Vector3& a, const gfx::Vector3& b) {
    const gfx::Vector3 d = a - b;
    return gfx::Vec3LengthSq(&d);
}

}  // namespace

PawnAI::~PawnAI() {
    state = 0;
    alert = alertedByPawn = heard = playerSeen = onScreen = false;
    currentPoint = nextPoint = closestPoint = -1;
}

// playerSeen, onScreen, closestPoint and lastKnownPlayerPosition keep their old values.
bool PawnAI::Configure(float alert, int point, int, float sight, float hearing, int pawn, float far, float near,
                       float field) {
    alertRadius = alert;
    currentPoint = point;
    sightRadius = sight;
    hearingRadius = hearing;
    pawnIndex = pawn;
    viewFar = far;
    viewNear = near;
    viewField = field;
    state = 0;
    this->alert = false;
    alertedByPawn = false;
    heard = false;
    return true;
}

void PawnAI::Update(const Actor& pawn, bool seenByPlayer, const Actor* player, const PointManager* points) {
    // Recorded even when there is no player.
    onScreen = seenByPlayer;
    if (!player) return;
    const gfx::Vector3 playerPosition = player->GetPosition();
    const float playerRadius = player->bounds.radius;
    const gfx::Vector3 pawnPosition = pawn.GetPosition();
    // Squared, so "PlayerRange" compares it against range times range.
    playerDistance = SquaredDistance(playerPosition, pawnPosition);
    FindClosestPoint(playerPosition, points);

    // The sight sphere is centred sightRadius ahead along the pawn's local z, so it reaches from
    // the pawn to twice that far; with a radius of 10 the centre is 10 ahead and the sphere
    // reaches 20.
    const gfx::Vector3 ahead(0.0f, 0.0f, sightRadius);
    gfx::Vector3 sightCentre;
    gfx::Vec3TransformCoord(&sightCentre, &ahead, &pawn.GetWorldMatrix());
    // When the player is seen the method returns here, so heard keeps its value from the last
    // update.
    if (SpheresTouch(playerPosition, playerRadius, sightCentre, sightRadius)) {
        playerSeen = true;
        lastKnownPlayerPosition = playerPosition;
        alert = true;
        return;
    }
    playerSeen = false;
    if (SpheresTouch(playerPosition, playerRadius, pawnPosition, hearingRadius)) {
        lastKnownPlayerPosition = playerPosition;
        heard = true;
        alert = true;
        return;
    }
    heard = false;
    // Only sets alert; playerSeen and heard were already cleared above.
    if (SpheresTouch(playerPosition, playerRadius, pawnPosition, alertRadius)) {
        lastKnownPlayerPosition = playerPosition;
        alert = true;
    }
}

// Ties go to the previous point, then the next: each later test overrides an earlier one. A
// current point that is no loaded point counts as none.
void PawnAI::FindClosestPoint(const gfx::Vector3& player, const PointManager* points) {
    if (!points || !points->IsPoint(currentPoint)) {
        closestPoint = -1;
        return;
    }
    const int current = currentPoint;
    const int next = points->GetNext(current);
    const int previous = points->GetPrev(current);
    auto distance = [&](int point) {
        return point == -1 ? kNoPointDistance : SquaredDistance(player, points->GetPosition(point));
    };
    const float dc = distance(current), dn = distance(next), dp = distance(previous);
    // Ties resolve in favour of the later test: dc 4, dn 4, dp 9 gives next, and all three equal
    // gives previous.
    if (dc <= dn && dc <= dp) closestPoint = current;
    if (dn <= dc && dn <= dp) closestPoint = next;
    if (dp <= dc && dp <= dn) closestPoint = previous;
}
