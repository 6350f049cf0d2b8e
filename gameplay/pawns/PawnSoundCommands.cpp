// "Play3DSound" reads its arguments first. With no player nobody listens, and with no pawn at the
// current index the sound has no place: either way nothing plays. Called from the game script, the
// current pawn is the last one the frame updated.
#include "gameplay/pawns/PawnSoundCommands.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/Services.h"
#include "gameplay/GameContext.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "simscript/skNumber.h"

namespace {

// Heard within the player's hearing distance plus the radius, louder the nearer the pawn.
void Play3DSound(ScriptCommandCall& call) {
    const int index = call.Int(0);
    const int radius = skFloatToInt(call.Float(1));
    SoundManager* sounds = Services()->soundManager;
    const Player* player = Game().GetPlayer();
    const Pawn* pawn = Game().GetPawn(call.currentPawn);
    if (!sounds || !player || !pawn) return;
    const gfx::Vector3 at = pawn->GetPosition();
    sounds->Play3DSound(player->GetPosition(), index, player->GetHearing(), static_cast<float>(radius), at.x, at.y,
                        at.z);
}

constexpr ScriptCommand kRows[] = {
    {cmdPlay3DSound, Play3DSound},
};

}  // namespace

ScriptCommandTable PawnSoundCommands() { return kRows; }
