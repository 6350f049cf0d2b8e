/*
 * Collects each component's script command tables and script variable tables into two arrays and
 * hands each out as a span. Each array is a function-local static, so it is built once, on the
 * first call of its function, by calling every listed table function in the order written. Later
 * calls return a view of the same storage. Adding a component's table means adding one entry to
 * the matching list below.
 */
#include "app/commands/ScriptTables.h"

#include "app/commands/ContentRenderCommands.h"
#include "app/commands/EngineCommands.h"
#include "app/commands/EngineVariables.h"
#include "engine/audio/SoundCommands.h"
#include "engine/input/InputCommands.h"
#include "engine/input/InputVariables.h"
#include "engine/menu/MenuCommands.h"
#include "engine/menu/VideoCommands.h"
#include "engine/render/RenderCommands.h"
#include "engine/script/OrderCommands.h"
#include "engine/script/ScriptObjectVariables.h"
#include "gameplay/pawns/PawnAICommands.h"
#include "gameplay/pawns/PawnCollisionCommands.h"
#include "gameplay/pawns/PawnCommands.h"
#include "gameplay/pawns/PawnParticleCommands.h"
#include "gameplay/pawns/PawnSoundCommands.h"
#include "gameplay/pawns/PawnVariables.h"
#include "gameplay/player/PlayerCommands.h"
#include "gameplay/player/PlayerVariables.h"
#include "gameplay/points/PointCommands.h"
#include "gameplay/projectiles/ProjectileCommands.h"
#include "gameplay/weapons/WeaponCommands.h"
#include "world/terrain/TerrainCommands.h"
#include "gameplay/weapons/WeaponVariables.h"
#include "world/particles/ParticleCommands.h"
#include "world/physics/PhysicsCommands.h"
#include "world/textures/TextureCommands.h"
#include "world/water/WaterCommands.h"

// There are 22 command tables, in the listed order; the span views static storage, so it stays
// valid after the call returns.
std::span<const ScriptCommandTable> ScriptCommandTables() {
    static const ScriptCommandTable tables[] = {
        OrderCommands(),
        InputCommands(),
        SoundCommands(),
        RenderCommands(),
        MenuCommands(),
        VideoCommands(),
        TextureCommands(),
        TerrainCommands(),
        WaterCommands(),
        ParticleCommands(),
        PhysicsCommands(),
        PlayerCommands(),
        PawnCommands(),
        PawnAICommands(),
        PawnCollisionCommands(),
        PointCommands(),
        PawnParticleCommands(),
        PawnSoundCommands(),
        WeaponCommands(),
        ProjectileCommands(),
        EngineCommands(),
        ContentRenderCommands(),
    };
    return tables;
}

// There are 6 variable tables, built on first call like the command tables, and the returned span
// points at the same array every time.
std::span<const ScriptVariableTable> ScriptVariableTables() {
    static const ScriptVariableTable tables[] = {
        ScriptObjectVariables(),
        InputVariables(),
        PlayerVariables(),
        PawnVariables(),
        WeaponVariables(),
        EngineVariables(),
    };
    return tables;
}
