// Each command reads its three arguments first; without a current pawn with a model, or without
// projectiles, it then fires nothing. The firing pawn owns its shot, so it never hits itself.
#include "gameplay/projectiles/ProjectileCommands.h"

#include "gameplay/GameContext.h"
#include "gameplay/pawns/Pawn.h"
#include "gameplay/player/Player.h"
#include "gameplay/projectiles/ProjectileManager.h"
#include "world/animation/AnimatedMesh.h"

namespace {

// Gathers a command's arguments and the objects it needs, so all three arguments are read before
// anything decides whether to fire.
struct PawnShot {
    char frame[kTextArgumentSize] = {};
    char effect[kTextArgumentSize] = {};
    int type = -1;
    bool named = false;
    const AnimatedMesh* model = nullptr;
    ProjectileManager* projectiles = nullptr;
};

PawnShot ReadShot(const ScriptCommandCall& call) {
    PawnShot shot;
    // Both text arguments are copied into fixed buffers; named is true only when both the frame
    // and the effect were read.
    const bool frameNamed = call.Text(0, shot.frame, sizeof shot.frame);
    shot.type = call.Int(1);
    shot.named = call.Text(2, shot.effect, sizeof shot.effect) && frameNamed;
    const Pawn* pawn = Game().GetPawn(call.currentPawn);
    // A pawn without a model gives null, which blocks the shot.
    shot.model = pawn ? pawn->GetModel() : nullptr;
    shot.projectiles = Game().GetProjectiles();
    return shot;
}

// Firing also needs the game's shot effects, which are passed on to the manager.
bool CanFire(const PawnShot& shot) { return shot.named && shot.model && shot.projectiles && Game().shotEffects; }

void FireAlongFrame(ScriptCommandCall& call, ShotKind kind) {
    const PawnShot shot = ReadShot(call);
    if (!CanFire(shot)) return;
    // The shot follows the matrix of the named model frame.
    shot.projectiles->FireAlongFrame(shot.model->GetFrameMatrix(shot.frame), kind, call.currentPawn, shot.type,
                                     shot.effect, *Game().shotEffects);
}

// PawnFireBullet makes a shot that hits the player; PawnFirePlayer makes one that hits pawns.
void PawnFireBullet(ScriptCommandCall& call) { FireAlongFrame(call, ShotKind::HitsPlayer); }
void PawnFirePlayer(ScriptCommandCall& call) { FireAlongFrame(call, ShotKind::HitsPawns); }

void FireAtPlayer(ScriptCommandCall& call) {
    const PawnShot shot = ReadShot(call);
    const Player* player = Game().GetPlayer();
    if (!CanFire(shot) || !player) return;
    // The shot is aimed from the frame's position at where the player is at this call.
    shot.projectiles->FireAt(shot.model->GetFramePosition(shot.frame), player->GetPosition(), call.currentPawn,
                             shot.type, shot.effect, *Game().shotEffects);
}

constexpr ScriptCommand kRows[] = {
    {cmdPawnFireBullet, PawnFireBullet},
    {cmdFireAtPlayer, FireAtPlayer},
    {cmdPawnFirePlayer, PawnFirePlayer},
};

}  // namespace

// Returns the static table, which lives for the whole run.
ScriptCommandTable ProjectileCommands() { return kRows; }
