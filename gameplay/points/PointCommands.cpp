// A level without points answers every index as the point -1: position (0, 0, 0), links -1, busy
// true, yaw -1. An index outside the loaded points answers the same (PointManager).
#include "gameplay/points/PointCommands.h"

#include <limits>

#include "gameplay/GameContext.h"
#include "gameplay/pawns/CommandPawn.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "gameplay/points/PointManager.h"

namespace {

const PointManager* Points() { return Game().GetPoints(); }
bool IsPoint(int point) { return Points() && Points()->IsPoint(point); }
gfx::Vector3 PointPosition(int point) { return Points() ? Points()->GetPosition(point) : gfx::Vector3(0.0f, 0.0f, 0.0f); }
int NextPoint(int point) { return Points() ? Points()->GetNext(point) : -1; }
int PrevPoint(int point) { return Points() ? Points()->GetPrev(point) : -1; }

float SquaredDistance(const gfx::Vector3& a, const gfx::Vector3& b) {
    const gfx::Vector3 d = a - b;
    return gfx::Vec3LengthSq(&d);
}

// An axis outside 0 to 2 stores nothing.
void PointPos(ScriptCommandCall& call) {
    const int point = call.Int(0), axis = call.Int(1);
    if (!IsPoint(point)) {
        call.result = -1;
        return;
    }
    const gfx::Vector3 at = PointPosition(point);
    if (axis == 0) call.result = at.x;
    if (axis == 1) call.result = at.y;
    if (axis == 2) call.result = at.z;
}

void GetPrevPoint(ScriptCommandCall& call) { call.result = PrevPoint(call.Int(0)); }
void GetNextPoint(ScriptCommandCall& call) { call.result = NextPoint(call.Int(0)); }

void IsPointBusy(ScriptCommandCall& call) {
    const int point = call.Int(0);
    call.result = Points() ? Points()->IsBusy(point) : true;
}

void GetPointYaw(ScriptCommandCall& call) {
    const int point = call.Int(0);
    call.result = Points() ? Points()->GetYaw(point) : -1.0f;
}

void GetPointDist(ScriptCommandCall& call) {
    const int point = call.Int(0);
    const Pawn* pawn = CommandPawn(call);
    call.result = pawn ? SquaredDistance(pawn->GetPosition(), PointPosition(point)) : 0.0f;
}

// The nearest to the player of the point and its two neighbours; on a tie the previous point wins
// over the next, and the next over the point itself. A missing neighbour never wins.
void FindBestPoint(ScriptCommandCall& call) {
    const int point = call.Int(0);
    const Player* player = Game().GetPlayer();
    if (!IsPoint(point) || !player) {
        call.result = -1;
        return;
    }
    constexpr float kMissing = std::numeric_limits<float>::infinity();
    const gfx::Vector3 from = player->GetPosition();
    const int next = NextPoint(point), prev = PrevPoint(point);
    const float dCur = SquaredDistance(from, PointPosition(point));
    const float dNext = next != -1 ? SquaredDistance(from, PointPosition(next)) : kMissing;
    const float dPrev = prev != -1 ? SquaredDistance(from, PointPosition(prev)) : kMissing;
    int best = point;
    if (next != -1 && dNext <= dCur && dNext <= dPrev) best = next;
    if (prev != -1 && dPrev <= dCur && dPrev <= dNext) best = prev;
    call.result = best;
}

// The script that calls it runs the order of the pawn's current point from its next run. Without
// a point, or at a point with no order name, its order stays.
void PointOrder(ScriptCommandCall& call) {
    const Pawn* pawn = CommandPawn(call);
    const int point = pawn && pawn->GetAI() ? pawn->GetAI()->currentPoint : -1;
    if (!IsPoint(point) || !Points()->HasOrder(point)) return;
    const char* order = Points()->GetOrder(point);
    if (order && order[0] != '\0') call.script.SetOrder(order);
}

constexpr ScriptCommand kRows[] = {
    {cmdPointPos, PointPos},
    {cmdGetPrevPoint, GetPrevPoint},
    {cmdIsPointBusy, IsPointBusy},
    {cmdGetPointYaw, GetPointYaw},
    {cmdPointOrder, PointOrder},
    {cmdGetNextPoint, GetNextPoint},
    {cmdFindBestPoint, FindBestPoint},
    {cmdGetPointDist, GetPointDist},
};

}  // namespace

ScriptCommandTable PointCommands() { return kRows; }
