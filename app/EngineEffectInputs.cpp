// The scene inputs of a frame: what the effects read from the camera, the level, the settings, the
// render targets and the light volume, and the game's rule for what the muzzle flash lights.
#include <algorithm>

#include "app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LightManager.h"
#include "engine/render/RenderTarget.h"

namespace {

gfx::BaseTexture* TargetTexture(const RenderTarget* target) {
    return target ? target->GetTexture() : nullptr;
}

}  // namespace

void Engine::UpdateEffectInputs() {
    EffectInputs& in = effectInputs;
    if (camera) {
        in.view = camera->view;
        in.projection = camera->projection;
        in.eye = camera->GetEye();
    }
    std::copy(std::begin(sun), std::end(sun), in.sun);
    in.fogStart = fogStart;
    in.fogEnd = fogEnd;
    std::copy(std::begin(fogColour), std::end(fogColour), in.fogColour);
    in.lightView = lightView;
    in.textureAdjust = textureAdjustTwo;  // the projected-shadow target's, which the effects sample
    in.shadowPass = shadowPass;
    in.depthShadow = depthShadow;
    in.projectedShadow = projectedShadow;
    in.toonDepth = toonDepth;
    in.depthTexture = TargetTexture(shadowTargetOne);
    in.projectedTexture = TargetTexture(shadowTargetTwo);
    in.exposure = exposure;
    in.volumeTexture = lightManager ? lightManager->GetVolumeTexture() : nullptr;
    UpdateFlashLights();
}

// The muzzle flash flickers on the lit objects and on each pawn whose doubled sphere touches the
// player's; without it the flashlight lights the objects, and the pawns only while the flash is on.
void Engine::UpdateFlashLights() {
    EffectInputs& in = effectInputs;
    const gfx::Vector3& flash = in.flashPosition;
    const gfx::Vector4 flashlight(flash.x, flash.y, flash.z, in.flashlightRadius);
    const gfx::Vector4 none(0.0f, 0.0f, 0.0f, 0.0f);

    if (in.flashOn)
        in.objectLight = gfx::Vector4(flash.x, flash.y, flash.z, in.flashlightRadius + RandomRange(0.0f, 16.0f));
    else
        in.objectLight = in.flashlightOn ? flashlight : none;

    pawnLights.assign(in.pawns ? static_cast<size_t>(std::max(in.pawnCount, 0)) : 0, none);
    for (size_t i = 0; i < pawnLights.size(); ++i) {
        const EffectPawnInput& pawn = in.pawns[i];
        const bool near = SpheresTouch(in.playerPosition.x, in.playerPosition.y, in.playerPosition.z,
                                       in.playerRadius, pawn.position.x, pawn.position.y,
                                       pawn.position.z, 2.0f * pawn.boundingRadius);
        if (in.flashOn && near)
            pawnLights[i] = gfx::Vector4(flash.x, flash.y, flash.z,
                                         in.flashlightRadius + RandomRange(0.2f, 16.0f));
        else if (in.flashOn && in.flashlightOn)
            pawnLights[i] = flashlight;
    }
    in.pawnLights = pawnLights.empty() ? nullptr : pawnLights.data();
}
