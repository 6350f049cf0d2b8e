// Drawing the weapon in hand: in front of the camera through the weapon effect, or into the shadow
// map; the scope material shows what the owner copied into the scope target.
#include "engine/render/Effect.h"
#include "engine/render/EffectInputs.h"
#include "gameplay/weapons/WeaponsManager.h"

namespace {

constexpr unsigned kScopeSize = 128;

}  // namespace

bool WeaponsManager::CreateScopeTarget() {
    // A second call replaces and destroys any earlier target.
    scopeTarget = std::make_unique<RenderTarget>();
    return scopeTarget->Create(kScopeSize, kScopeSize, gfx::D3DFMT_A8R8G8B8, 1);
}

void WeaponsManager::SetEffect(Effect* weaponEffect) {
    effect = weaponEffect;
    // Handles are cleared first, so a null effect, or one without an underlying D3DX effect,
    // leaves them all null.
    handles = {};
    gfx::Effect* fx = effect ? effect->GetEffect() : nullptr;
    if (!fx) return;
    // A name the effect lacks gives a null handle; worldView and projection are set below only
    // when they are found.
    auto find = [fx](const char* name) { return fx->GetParameterByName(nullptr, name); };
    handles = {find("matWorldViewProj"), find("Tex0"),    find("Tex1"),        find("projTexture"),
               find("depthTexture"),     find("vecEye"),  find("matWorld"),    find("sunDir"),
               find("lightPos"),         find("texAdjMat"), find("Exposure"),  find("scope"),
               find("worldViewMatrix"),  find("projMatrix")};
}

gfx::Matrix WeaponsManager::ViewSpaceMatrix(const Weapon& weapon) const {
    gfx::Matrix offset, matrix;
    gfx::MatrixTranslation(&offset, currentOffset.x, currentOffset.y, currentOffset.z);
    gfx::MatrixMultiply(&matrix, &weapon.rotation, &weapon.scale);
    return *gfx::MatrixMultiply(&matrix, &matrix, &offset);
}

void WeaponsManager::Render(const View& camera, const EffectInputs& scene, float flicker) {
    gfx::Effect* fx = effect ? effect->GetEffect() : nullptr;
    if (weapons.empty() || !fx) return;
    const Weapon& weapon = weapons[static_cast<size_t>(currentWeapon)];
    if (!weapon.model || !weapon.model->mesh) return;

    // In view space already: the view and its inverse cancel.
    gfx::Matrix transform = ViewSpaceMatrix(weapon);
    gfx::MatrixMultiply(&transform, &transform, &camera.projection);

    gfx::Matrix playerAt, textureAdjust;
    gfx::MatrixTranslation(&playerAt, scene.playerPosition.x, scene.playerPosition.y, scene.playerPosition.z);
    // The projected-texture matrix starts at the player's position, not the weapon's: translation
    // x light view x camera projection x the scene's texture adjust.
    gfx::MatrixMultiply(&textureAdjust, &playerAt, &scene.lightView);
    gfx::MatrixMultiply(&textureAdjust, &textureAdjust, &camera.projection);
    gfx::MatrixMultiply(&textureAdjust, &textureAdjust, &scene.textureAdjust);

    const gfx::Vector4 eye(camera.lookAxis.x, camera.lookAxis.y, camera.lookAxis.z, 1.0f);
    const gfx::Vector3 flash = GetFlashPosition();
    gfx::Vector4 light(0.0f, 0.0f, 0.0f, 0.0f);
    // The flash outranks the flashlight. Both light from the flash position, with the flicker or
    // the flashlight radius in w; with neither, the position and w are all 0.
    if (flashOn) light = gfx::Vector4(flash.x, flash.y, flash.z, flicker);
    else if (scene.flashlightOn) light = gfx::Vector4(flash.x, flash.y, flash.z, scene.flashlightRadius);
    const gfx::Vector4 sun(scene.sun[0], scene.sun[1], scene.sun[2], scene.sun[3]);

    fx->SetTechnique(effect->GetTechnique());
    UINT passes = 0;
    // Begin reports the pass count, and each pass draws all subsets.
    fx->Begin(&passes, 0);
    fx->SetVector(handles.eye, &eye);
    fx->SetMatrix(handles.world, &camera.view);
    if (handles.worldView) fx->SetMatrix(handles.worldView, &camera.view);
    if (handles.projection) fx->SetMatrix(handles.projection, &camera.projection);
    fx->SetMatrix(handles.worldViewProj, &transform);
    fx->SetMatrix(handles.textureAdjust, &textureAdjust);
    fx->SetFloat(handles.exposure, scene.exposure);
    fx->SetTexture(handles.normalMap, weapon.model->normalMap);
    // The depth texture is bound only for depth shadows without toon depth; otherwise the effect
    // keeps the texture it last held.
    if (scene.depthShadow && !scene.toonDepth) fx->SetTexture(handles.depthTexture, scene.depthTexture);
    if (scene.projectedShadow) fx->SetTexture(handles.projectedTexture, scene.projectedTexture);
    fx->SetVector(handles.light, &light);
    fx->SetVector(handles.sun, &sun);
    for (UINT pass = 0; pass < passes; ++pass) {
        fx->Pass(pass);
        DrawSubsets(weapon, true);
    }
    fx->End();
}

void WeaponsManager::RenderShadow(const gfx::Matrix& inverseView, Effect& shadowMap) {
    if (weapons.empty()) return;
    const Weapon& weapon = weapons[static_cast<size_t>(currentWeapon)];
    if (!weapon.model || !weapon.model->mesh) return;
    gfx::Matrix world = ViewSpaceMatrix(weapon);
    // The view-space matrix times the inverse view gives the weapon's world matrix for the shadow
    // pass.
    gfx::MatrixMultiply(&world, &world, &inverseView);
    shadowMap.SetShadowMatrices(world, nullptr, 0);
    DrawSubsets(weapon, false);
}

// Every material but the scope's shows the weapon's texture, whatever material came before it.
void WeaponsManager::DrawSubsets(const Weapon& weapon, bool colourPass) {
    // The shadow pass gets no effect here, so it only draws each subset.
    gfx::Effect* fx = colourPass && effect ? effect->GetEffect() : nullptr;
    for (DWORD m = 0; m < weapon.model->materialCount; ++m) {
        if (fx) {
            const bool scope = static_cast<int>(m) == weapon.model->scopeMaterial;
            gfx::BaseTexture* lens = scopeTarget ? scopeTarget->GetTexture() : nullptr;
            // The scope subset shows the scope target, or no texture before CreateScopeTarget has
            // run.
            fx->SetTexture(handles.texture, scope ? lens : weapon.model->texture);
            // Flags the scope subset to the shader.
            fx->SetBool(handles.scope, scope);
        }
        weapon.model->mesh->DrawSubset(m);
    }
}
