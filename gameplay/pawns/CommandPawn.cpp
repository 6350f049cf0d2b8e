/*
 * Looks up the call's current pawn and logs, once per command id for the whole run, when a pawn
 * command finds none.
 */
#include "gameplay/pawns/CommandPawn.h"

#include <bitset>

#include "engine/core/Services.h"
#include "gameplay/GameContext.h"

Pawn* CommandPawn(const ScriptCommandCall& call) {
    Pawn* pawn = Game().GetPawn(call.currentPawn);
    static std::bitset<kScriptCommandCount + 1> logged;
    const int id = static_cast<int>(call.id);
    // Ids outside 1 to kScriptCommandCount are never logged, and names are indexed from id 1, so
    // id 1 logs kScriptCommandNames[0].
    if (!pawn && id >= 1 && id <= kScriptCommandCount && !logged[static_cast<size_t>(id)]) {
        logged[static_cast<size_t>(id)] = true;
        if (Services()) Services()->LogError("No Current Pawn For Command:", kScriptCommandNames[id - 1]);
    }
    return pawn;
}
