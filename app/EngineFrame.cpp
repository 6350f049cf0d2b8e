// One frame of the main loop: the clock, then by engine mode the menu (mode 0) or the game update,
// the shadow maps and the drawing (mode 1); at its end the objects of a level replaced during the
// frame are freed.
#include "app/Engine.h"
#include "engine/input/InputController.h"
#include "engine/menu/MenuManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/OverlayManager.h"
#include "engine/render/RenderTarget.h"
#include "gameplay/player/Player.h"

namespace {

GraphicsDevice* const graphics = GraphicsDevice::Instance();

}  // namespace

// The game update in its order. Every step reads the engine's members afresh: a script of an
// earlier step may have replaced the level, which is then live for the rest of the frame.
const Engine::GameStep Engine::kGameSteps[] = {
    /*  1 */ {&Engine::UpdateTriggers},
    /*  2 */ {&Engine::GameScriptStep},
    /*  3 */ {&Engine::CollectCollisionCandidates},
    /*  4 */ {&Engine::UpdatePlayer},
    /*  5 */ {&Engine::UpdatePawns},
    /*  6 */ {&Engine::UpdateWeaponsAndProjectiles},
    /*  7 */ {&Engine::UpdateParticles},
    /*  8 */ {&Engine::UpdatePhysics},
    /*  9 */ {&Engine::RunMenuScript},
    /* 10 */ {&Engine::UpdateCamera},
    {&Engine::PlaceMuzzle},
    /* 11 */ {&Engine::UpdateVisibilityStep},
};

void Engine::RunFrame(DWORD now) {
    clock.Tick(now);
    if (quit) os::PostQuitMessage(0);
    if (inputController) {
        inputController->BeginFrame();
        // The game turns by the mouse's motion with the pointer held in the window; the menu lets
        // it go, so that its cursor follows the pointer.
        inputController->HoldMouse(engineMode == 1);
    }
    switch (engineMode) {
    case 0:
        RunMenuScript();
        // A frame whose menu starts the game has neither placed the camera nor found what it sees:
        // it shows the menu as it was, and the scene comes with the first game frame.
        FinishFrame(false);
        break;
    case 1:
        UpdateGame();
        PreRender();
        // Every frame of the game shows the scene, the one whose script goes back to the menu too:
        // it still placed the camera and found what it sees, so it shows the game as it left it,
        // with the game's text, and the menu comes with the next frame.
        FinishFrame(true);
        break;
    default:
        break;
    }
    FreeRetired();
}

void Engine::UpdateGame() {
    for (const GameStep& step : kGameSteps) (this->*step.run)();
}

// A level without a player (no PLAYER#, a failed level, a game started before any level) runs
// without the player's steps and leaves the camera where it is.
void Engine::UpdatePlayer() {
    if (!player) {
        if (!noPlayerLogged) LogError("No Player In Level.");
        noPlayerLogged = true;
        return;
    }
    player->Update(static_cast<float>(clock.averageTick), *this, collisionManager);
    player->FillEffectInputs(effectInputs);
}

void Engine::RunMenuScript() {
    if (menuManager) menuManager->RunMenuScript();
}

void Engine::UpdateCamera() {
    if (!camera || !player) return;
    CameraSubject subject;
    player->FillCameraSubject(subject);
    camera->Update(cameraMode, subject, clock.averageTick);
    player->TakeCameraFlags(subject);
}

// The frustum of the camera as it now stands, and what it shows.
void Engine::UpdateVisibilityStep() {
    if (!camera) return;
    BuildFrustumPlanes(camera->viewProjection);
    UpdateVisibility();
}

// The shadow maps from the sun's offset above the player: the depth pass into shadow target one,
// the projected pass into shadow target two. Without a player there is no light to place.
void Engine::PreRender() {
    if (!(depthShadow || projectedShadow) || !player) return;
    const gfx::Vector3 at = player->GetPosition();
    const gfx::Vector3 eye = at + gfx::Vector3(sun[0], sun[1], sun[2]);
    const gfx::Vector3 up(0.0f, 1.0f, 0.0f);
    gfx::MatrixLookAtLH(&lightView, &eye, &at, &up);
    Effect* shadowMap = GetEffect(shadowMapEffect);
    gfx::Effect* effect = shadowMap ? shadowMap->GetEffect() : nullptr;
    if (!effect) return;

    renderMode = true;
    effect->SetTechnique(shadowMap->GetTechnique());
    effect->Begin(nullptr, 0);

    gfx::Device* device = graphics->GetDevice();
    const DWORD clearAll = gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER | gfx::D3DCLEAR_STENCIL;
    struct ShadowPass {
        bool on;
        RenderTarget* target;
        gfx::D3DCOLOR clear;
    };
    const ShadowPass passes[] = {
        {depthShadow, shadowTargetOne, 0x00000000},
        {projectedShadow, shadowTargetTwo, 0xFFFFFFFF},
    };
    for (int pass = 0; pass < 2; ++pass) {
        if (!passes[pass].on || !passes[pass].target) continue;
        shadowPass = pass;
        UpdateEffectInputs();
        const bool passBegun = SUCCEEDED(effect->Pass(static_cast<UINT>(pass)));
        passes[pass].target->Begin();
        if (device) device->Clear(0, nullptr, clearAll, passes[pass].clear, 1.0f, 0);
        if (!passBegun) {
            // Without the pass the casters would go through whatever program the device holds and
            // leave shapes in the target that the receivers take for shadows: the target stays clear.
            if (!shadowPassMissingLogged[pass]) LogError("Shadow Map Effect Has No Pass:", pass == 0 ? "0" : "1");
            shadowPassMissingLogged[pass] = true;
            continue;
        }
        if (foliageLoaded && !Indoors) RenderForests();
        if (worldShadows) RenderWorldObjects();
        RenderPawnOcclusion();
        if (physicsManager) physicsManager->Render(0, frustum, *this, *this);
        if (pass == 0 && toonDepth) RenderWeapon();
    }
    effect->End();
    RestorePrimarySurfaces();
    renderMode = false;
}

void Engine::FinishFrame(bool withScene) {
    UpdateEffectInputs();
    graphics->Clear();
    graphics->BeginScene();
    if (withScene) {
        RenderScene();
        if (useGlow && overlayManager) overlayManager->Render(true);
        if (toonDepth && overlayManager) overlayManager->Render(true);
    }
    // One "DrawOverlay" shows its image for one frame.
    if (overlayFlag) {
        if (overlayManager) overlayManager->Render(false);
        overlayFlag = false;
    }
    if (menuManager) menuManager->Render();
    FlushTextQueue();
    graphics->EndScene();
    graphics->Present();
}
