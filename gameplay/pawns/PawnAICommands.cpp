#include "gameplay/pawns/PawnAICommands.h"

#include "gameplay/GameContext.h"
#include "gameplay/pawns/CommandPawn.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "world/models/SphereTests.h"

namespace {

const PawnAI* CommandAI(const ScriptCommandCall& call) {
    const Pawn* pawn = CommandPawn(call);
    return pawn ? pawn->GetAI() : nullptr;
}

// Stores true when the player was within range at the AI's last update; otherwise nothing.
void PlayerRange(ScriptCommandCall& call) {
    const float range = call.Float(0);
    const PawnAI* ai = CommandAI(call);
    if (ai && range * range > ai->playerDistance) call.result = true;
}

void PlayerHeard(ScriptCommandCall& call) {
    const PawnAI* ai = CommandAI(call);
    call.result = ai && ai->heard;
}

void AlertedByPawn(ScriptCommandCall& call) {
    const PawnAI* ai = CommandAI(call);
    call.result = ai && ai->alertedByPawn;
}

void AlertAllAI(ScriptCommandCall&) {
    for (int i = 0; i < Game().GetPawnCount(); ++i) {
        Pawn* pawn = Game().GetPawn(i);
        PawnAI* ai = pawn ? pawn->GetAI() : nullptr;
        if (!ai || !pawn->aiOn) continue;
        ai->alertedByPawn = true;
        ai->SetAlert(true);
    }
}

// The script name of the last collidable pawn whose sphere reaches within range of the player,
// range being the largest of x, y and z when it is the only largest, else 0; "NULL" for none.
// The arguments give no direction: the pawn may stand anywhere around the player.
void TraceToActor(ScriptCommandCall& call) {
    const float x = call.Float(0), y = call.Float(1), z = call.Float(2);
    call.result = "NULL";
    const Player* player = Game().GetPlayer();
    if (!player) return;
    float range = 0.0f;
    if (x > y && x > z) range = x;
    if (y > x && y > z) range = y;
    if (z > x && z > y) range = z;
    const gfx::Vector3 origin = player->GetPosition();
    for (int i = 0; i < Game().GetPawnCount(); ++i) {
        const Pawn* pawn = Game().GetPawn(i);
        if (!pawn || !pawn->collide) continue;
        if (!SpheresTouch(origin, range, pawn->bounds.worldCentre, pawn->bounds.radius)) continue;
        const ScriptObject* script = pawn->GetScript();
        call.result = script ? script->GetName() : "";
    }
}

void CheckCollision(ScriptCommandCall& call) { call.result = true; }

constexpr ScriptCommand kRows[] = {
    {cmdPlayerRange, PlayerRange},
    {cmdTraceToActor, TraceToActor},
    {cmdAlertAllAI, AlertAllAI},
    {cmdCheckCollision, CheckCollision},
    {cmdPlayerHeard, PlayerHeard},
    {cmdAlertedByPawn, AlertedByPawn},
};

}  // namespace

ScriptCommandTable PawnAICommands() { return kRows; }
