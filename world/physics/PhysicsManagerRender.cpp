// Drawing the physical objects: into the shadow maps with the shadow-map effect (pass 0), in the
// scene with the object-mapping effect (pass 1), within the effect pass the caller has begun.
#include "engine/render/Effect.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderResources.h"
#include "world/WorldContext.h"
#include "world/models/Model.h"
#include "world/models/ModelLoader.h"
#include "world/physics/PhysicsManager.h"

void PhysicsManager::Render(int pass, const Frustum& frustum, RenderResources& resources,
                            const WorldContext& level) {
    Effect* effect = resources.GetEffect(pass == 0 ? resources.shadowMapEffect : resources.objectMappingEffect);
    if (!effect) return;
    const bool bumpMapped = effect->GetBumpMapHandle() != nullptr;
    int boundTexture = -1;  // materials in a row that share a texture bind it once
    for (const PhysicalObject& object : objects) {
        Model* model = models.GetModelEntry(object.model);
        if (!model) continue;
        if (pass == 0) {
            effect->SetShadowMatrices(object.world, nullptr, 0);
        } else {
            const BoundingVolume& box = object.volume;
            if (!frustum.BoxInFrustum(box.worldMin.x, box.worldMin.y, box.worldMin.z, box.worldMax.x, box.worldMax.y,
                                      box.worldMax.z))
                continue;
            effect->SetObjectMatrices(object.world);
        }
        for (DWORD j = 0; j < model->materialCount; ++j) {
            const int texture = model->textureIndices ? model->textureIndices[j] : -1;
            if (pass >= 1 && texture != boundTexture) {
                boundTexture = texture;
                gfx::Texture* colour = level.GetLevelTexture(texture);
                effect->SetColorMap(colour);
                if (model->hasLightmap && model->lightmapIndices)
                    effect->SetStyleMap(level.GetLevelTexture(model->lightmapIndices[j]));
                if (bumpMapped) effect->SetColorAndBumpMaps(colour, level.GetLevelBumpTexture(texture));
            }
            if (pass >= 1) effect->SetEmissive(model->GetEmissive(j));
            model->DrawFullSubset(j);
        }
    }
}
