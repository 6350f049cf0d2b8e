/*
 * Lists the script command ids in groups, where each group has one handler or none, and builds a
 * handler table indexed by command id. GetCommandGroups gives the groups out exactly as they are
 * listed below. GetCommandHandlers builds its table once, on its first call, by walking every
 * group. It copies the group's handler into the slot of each id that group lists. An id that
 * appears in no group, or only in a group whose handler is null, keeps a null slot.
 */
#include "app/commands/CommandGroups.h"

#include <array>

#include "gameplay/player/PlayerCommands.h"

namespace {

// Pawn movement and facing.
constexpr ScriptCommandId kPawnMovementCommands[] = {
    cmdTurn, cmdSetRotation, cmdMove, cmdTurnToPlayer, cmdTurnToPoint, cmdSetPosition, cmdStrafe,
    cmdCPMove, cmdPawnToPoint, cmdAppearAtPoint, cmdBoneYawToPlayer, cmdSetVelocity, cmdTurnDegrees,
    cmdActivatePawn, cmdGetOrientToPos, cmdTurnToPos, cmdPlayerFacePos, cmdPawnRefX, cmdPawnRefY,
    cmdPawnRefZ, cmdDeactivate, cmdGetSquaredDist, cmdCollidedPawn, cmdPositionPawn,
    cmdSetPawnRotation, cmdGetPawnRefYaw, cmdPositionPawnRef, cmdSetPawnRotationRef, cmdFlyMove,
    cmdPositionToPlayer, cmdMatchWeapon,
};

// Points, AI, collision and trace.
constexpr ScriptCommandId kPointCommands[] = {
    cmdPointPos, cmdGetPrevPoint, cmdCreateAI, cmdPlayerRange, cmdIsPointBusy, cmdTraceToActor,
    cmdAlertAllAI, cmdGetPointYaw, cmdCheckCollision, cmdPointOrder, cmdPlayerHeard,
    cmdAlertedByPawn, cmdPushObjects, cmdHitTree, cmdWorldCollide, cmdAddExplosion, cmdGetNextPoint,
    cmdFindBestPoint, cmdGetPointDist,
};

// Player, camera and weapons.
constexpr ScriptCommandId kPlayerCommands[] = {
    cmdCamToPos, cmdCameraMove, cmdCameraStrafe, cmdCamLookAtPlayer, cmdPlayerWalk, cmdPlayerStrafe,
    cmdPlayerMouseView, cmdPawnFireBullet, cmdFireBullet, cmdZoomScopeIn, cmdZoomScopeOut,
    cmdSwitchWeapon, cmdFireAtPlayer, cmdLeftJoyStickMove, cmdRightJoyStickView,
    cmdRightJoyStickMove, cmdLeftJoyStickView, cmdSetPlayerRotation, cmdFlashLight, cmdRotateWeapon,
    cmdOffsetWeapon, cmdSetPlayerPosition, cmdSetView, cmdPawnFirePlayer, cmdTurnOnFlashLight,
    cmdFlashLightRadius,
};

// Input.
constexpr ScriptCommandId kInputCommands[] = {
    cmdGetMouseData, cmdIsKeyDown, cmdFillDIKeyBuffer, cmdCheckDIKey, cmdGetControlOptions,
    cmdGetDIKey, cmdKeyIsDown, cmdFireKeyDown, cmdMStraightKeyDown, cmdMBackKeyDown,
    cmdMLeftKeyDown, cmdMRightKeyDown, cmdTurnRightKeyDown, cmdTurnLeftKeyDown, cmdSWeaponKeyDown,
    cmdZoomInKeyDown, cmdZoomOutKeyDown, cmdLookUpKeyDown, cmdLookDownKeyDown, cmdMENUKeyDown,
    cmdSTARTKeyDown, cmdArrowLeftKeyDown, cmdArrowRightKeyDown, cmdArrowUpKeyDown,
    cmdArrowDownKeyDown, cmdPeekLeftKeyDown, cmdPeekRightKeyDown, cmdJUMPKeyDown, cmdCROUCHKeyDown,
    cmdACTIONKeyDown, cmdESCAPEKeyDown, cmdGetJoyStickData, cmdGetJoyButton, cmdIsJButtonDown,
    cmdWhichMouseButton,
};

// Sound, soundtrack and video.
constexpr ScriptCommandId kSoundCommands[] = {
    cmdPlaySound, cmdPlaySoundNum, cmdSoundPlaying, cmdNumSoundPlaying, cmdSetTrack, cmdPlayTrack,
    cmdPlay3DSound, cmdLoopSound, cmdSetVolume, cmdStopSound, cmdStopSoundNum, cmdGetSoundNum,
    cmdGetVolume, cmdPlayVideoTrack, cmdStopTrack, cmdUpdateVideo, cmdDrawVideoImage, cmdStopVideo,
    cmdFreeVideo, cmdIsVideoAtEnd,
};

// Animation, bones and particles.
constexpr ScriptCommandId kAnimationCommands[] = {
    cmdGetBonePos, cmdPlayAnimation, cmdBlendAnimation, cmdBoneToPos, cmdParticleEffect,
    cmdBoneParticle, cmdPositionParticle, cmdDisableAllTracks, cmdPosParticleBone,
    cmdAddParticleBone, cmdPlayerParticle, cmdGetBoneDist, cmdPitchBlend, cmdPosParticleBoneNum,
};

// Render states, text, images and menu.
constexpr ScriptCommandId kRenderCommands[] = {
    cmdAddFont, cmdDrawText, cmdSetRenderState, cmdSetSamplerState, cmdSetTStageState, cmdSetTexure,
    cmdSetTStageValue, cmdSetRStateValue, cmdSetAmbientLight, cmdDrawImage, cmdAddImage,
    cmdShowMouse, cmdDrawOverlay, cmdSetMouseImage, cmdAddRndButton, cmdAddSqrButton, cmdGetButton,
    cmdDrawScopeImage, cmdRemoveImage, cmdSetExposure,
};

// Orders, levels, files, terrain and engine control.
constexpr ScriptCommandId kOrderCommands[] = {
    cmdNewOrder, cmdLoadWorldFile, cmdNewWorld, cmdTripTrigger, cmdShutDown, cmdStartGame,
    cmdRenderLODTex, cmdTerrainHeight, cmdSaveBumpMap, cmdRenderTopView, cmdReadFromFile,
    cmdTerrainSize, cmdFileWrite, cmdWaterHeight,
};

// The order of the groups matters if an id is ever listed twice: the later group's handler
// overwrites the earlier one in the table. A group with a null handler still writes its null into
// the slots of its ids. For example, every movement, point and animation id gets a null handler.
const CommandGroup kCommandGroups[] = {
    {nullptr, kPawnMovementCommands},
    {nullptr, kPointCommands},
    {RunPlayerCommand, kPlayerCommands},
    {RunInputCommand, kInputCommands},
    {RunSoundCommand, kSoundCommands},
    {nullptr, kAnimationCommands},
    {RunRenderCommand, kRenderCommands},
    {RunOrderCommand, kOrderCommands},
};

}  // namespace

// The span points at the static array, so it stays valid for the whole program.
std::span<const CommandGroup> GetCommandGroups() {
    return kCommandGroups;
}

// A caller's span refers to the function-local static array. That array lives to the end of the
// program, so the span stays valid after the call returns.
std::span<const CommandGroupHandler> GetCommandHandlers() {
    // The lambda runs once, on the first call, and every later call returns the same table. The
    // language makes that first initialisation run only once even when threads race on it.
    static const auto handlers = [] {
        // There are kScriptCommandCount + 1 slots so that ids 0 to kScriptCommandCount can all be
        // used as indexes. Every listed id must stay within that range, because the index is not
        // checked. Value-initialised slots start out null.
        std::array<CommandGroupHandler, kScriptCommandCount + 1> byId{};
        // Each id takes its own group's handler, which may be null.
        for (const CommandGroup& group : kCommandGroups)
            for (ScriptCommandId id : group.commands) byId[id] = group.run;
        return byId;
    }();
    return handlers;
}
