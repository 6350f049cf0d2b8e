// The game frame's scene, in drawing order, and the world objects it draws.
#include "app/Engine.h"
#include "engine/menu/MenuManager.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTarget.h"
#include "simscript/skNumber.h"
#include "world/models/Model.h"
#include "world/particles/ParticleSystemManager.h"
#include "world/objects/WorldManager.h"
#include "world/sky/SkyBoxManager.h"
#include "world/terrain/Terrain.h"
#include "world/textures/Texture.h"
#include "world/water/WaterManager.h"

namespace {

constexpr float kShadowDetail = 0.75f;

gfx::BaseTexture* ColourOf(Texture* entry) { return entry ? entry->textures->texture : nullptr; }
gfx::BaseTexture* BumpOf(Texture* entry) { return entry ? entry->textures->bumpTexture : nullptr; }

// The object an entry names, or null when the entry is not of this world.
const WorldObject* ObjectOf(const WorldManager* world, const VisibleObject& entry) {
    if (!world || entry.group < 0 || entry.group >= world->GetGroupCount()) return nullptr;
    const WorldGroup& group = world->groups[static_cast<size_t>(entry.group)];
    if (entry.object < 0 || entry.object >= static_cast<int>(group.objects.size())) return nullptr;
    return &group.objects[static_cast<size_t>(entry.object)];
}

}  // namespace

// The whole screen, scaled to the glow target's size, into that target.
void Engine::CopyScreenToGlowTarget(RenderTarget* target) {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!useGlow || !target || !target->GetSurface() || !device || !primaryColourSurface) return;
    device->StretchRect(primaryColourSurface, nullptr, target->GetSurface(), nullptr, gfx::D3DTEXF_LINEAR);
}

// The sky first, then the water, which writes depth so the ground beneath it stays hidden, then
// the first terrain's culled nodes, the world objects, the physical objects, the pawns, the shots
// and the weapon; the foliage and the particles, which blend over everything, come after them; the
// scope's copy of the screen centre last. With glow on, glow target one takes the screen before the
// foliage and the particles and glow target two the whole scene: where the two agree nothing was
// drawn over a glowing surface.
void Engine::RenderScene() {
    if (skyBoxManager) skyBoxManager->Render(cameraMode);
    if (waterManager && !Indoors) waterManager->Render();
    if (terrainCount > 0 && !terrains.empty()) {
        // Only the first terrain is culled, so only its nodes are drawn.
        Terrain& first = *terrains[0];
        first.BeginRender(frustum);
        for (const int t : visibleTerrains) {
            if (t < 0) break;
            if (t < static_cast<int>(terrains.size())) terrains[static_cast<size_t>(t)]->RenderPatches();
        }
        first.EndRender();
    }
    RenderWorldObjects();
    RenderPhysicsObjects(true);
    RenderPawnOcclusion();
    RenderProjectiles();
    RenderWeapon();
    CopyScreenToGlowTarget(glowTargetOne);
    RenderFoliage();
    if (particleSystemManager) particleSystemManager->Render(frustum);
    CopyScopeView();
    CopyScreenToGlowTarget(glowTargetTwo);
}

void Engine::RenderWorldObjects() {
    const bool shadowPass = renderMode;
    const VisibleObjectList& list = shadowPass ? nearObjects : visibleObjects;
    Effect* objects = GetEffect(bumpMappingEffect);
    Effect* shadows = GetEffect(shadowMapEffect);
    if (list.Count() == 0 || (!shadowPass && !objects)) return;

    UINT passes = 1;
    if (!shadowPass) {
        // The level's fog, sun, sky and world texture as this frame holds them.
        objects->SetWorldConstants();
        passes = objects->BeginLitObjectPass();
    }
    const gfx::Vector3& player = effectInputs.playerPosition;
    int lastTexture = -1;
    for (UINT pass = 0; pass < passes; ++pass) {
        if (!shadowPass) objects->GetEffect()->Pass(pass);
        for (int i = 0; i < list.Count(); ++i) {
            const VisibleObject& entry = list[i];
            Model* model = GetModelEntry(entry.model);
            const WorldObject* object = ObjectOf(worldManager, entry);
            if (!model || !object) continue;
            float detail = kShadowDetail;
            if (shadowPass) {
                if (shadows) shadows->SetShadowMatrices(entry.world, nullptr, 0);
            } else {
                objects->SetObjectMatrices(entry.world);
                const gfx::Vector3 offset(entry.world._41 - player.x, entry.world._42 - player.y,
                                          entry.world._43 - player.z);
                detail = WorldObjectDetail(*object, gfx::Vec3LengthSq(&offset));
            }
            for (DWORD s = 0; s < model->materialCount; ++s) {
                // The lightmap goes with a change of colour texture, never on its own. A material
                // without a texture (-1) draws with the colour map set before it.
                const int texture = model->textureIndices[s];
                if (!shadowPass && texture != lastTexture) {
                    Texture* entryTexture = GetTextureEntry(texture);
                    if (static_cast<int>(s) == model->videoMaterial)
                        objects->SetColorMap(menuManager ? menuManager->videoTexture.GetTexture() : nullptr);
                    else if (texture != -1 && objects->GetBumpMapHandle())
                        objects->SetColorAndBumpMaps(ColourOf(entryTexture), BumpOf(entryTexture));
                    else if (texture != -1)
                        objects->SetColorMap(ColourOf(entryTexture));
                    if (model->hasLightmap && model->lightmapIndices[s] != -1)
                        objects->SetStyleMap(ColourOf(GetTextureEntry(model->lightmapIndices[s])));
                    lastTexture = texture;
                }
                if (!shadowPass) objects->SetEmissive(model->GetEmissive(s));
                if (model->progressiveMesh) {
                    model->progressiveMesh->SetNumFaces(static_cast<DWORD>(
                        skFloatToInt(static_cast<double>(model->progressiveMesh->GetMaxFaces()) * detail)));
                    model->progressiveMesh->DrawSubset(s);
                } else if (model->mesh) {
                    model->mesh->DrawSubset(s);
                }
            }
        }
    }
    if (!shadowPass) objects->GetEffect()->End();
}
