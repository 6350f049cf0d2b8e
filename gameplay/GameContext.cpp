#include "gameplay/GameContext.h"

#include "gameplay/pawns/Pawn.h"

namespace {

GameContext context;

}  // namespace

GameContext& Game() {
    return context;
}

void SetGameContext(const GameContext& value) {
    context = value;
}

Pawn* GameContext::GetPawn(int index) const {
    return index >= 0 && index < GetPawnCount() ? &(*pawns)[index] : nullptr;
}
