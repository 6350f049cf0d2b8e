/*
 * One process-wide context, empty until SetGameContext copies the owner's over it.
 */
#include "gameplay/GameContext.h"

namespace {

GameContext context;

}  // namespace

GameContext& Game() {
    return context;
}

void SetGameContext(const GameContext& value) {
    context = value;
}
