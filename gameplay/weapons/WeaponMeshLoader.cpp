/*
 * Builds a weapon model on the graphics device from an X file. The mesh is loaded managed,
 * optimised for the vertex cache and replaced by the tangent mesh. The first material's texture is
 * loaded with a normal map computed from its alpha, and the scope material is found. The texture
 * names point into the material buffer the load returns, so they are read before that buffer is
 * released at the end. Each failed step logs and ends the load, and the model is then released, so
 * a caller never keeps half of one.
 */
#include "gameplay/weapons/WeaponMeshLoader.h"

#include <cstring>
#include <vector>

#include "engine/core/Services.h"
#include "engine/render/GraphicsDevice.h"
#include "platform/gfx/d3dx.h"
#include "platform/gfx/normal_map.h"
#include "world/models/TangentMesh.h"

namespace {

// Returns false so a step can end as return Fail(...) or as ok || Fail(...); nothing is logged
// without services.
bool Fail(const char* message, const char* name = nullptr) {
    if (Services()) {
        if (name) Services()->LogError(message, name);
        else Services()->LogError(message);
    }
    return false;
}

bool Optimize(gfx::Mesh* mesh) {
    // Three adjacency entries per face, counted in size_t: 500 faces need 1500.
    std::vector<DWORD> adjacency(size_t{mesh->GetNumFaces()} * 3);
    // The optimisation runs only when the adjacency was built; epsilon 0 treats only exactly equal
    // vertices as shared.
    return SUCCEEDED(mesh->GenerateAdjacency(0.0f, adjacency.data())) &&
           SUCCEEDED(mesh->OptimizeInplace(gfx::D3DXMESHOPT_VERTEXCACHE | gfx::D3DXMESHOPT_COMPACT, adjacency.data(),
                                           nullptr, nullptr, nullptr));
}

// The colour texture and its normal map, computed from the texture's alpha.
bool LoadTextures(gfx::Device* device, const char* name, WeaponModel& model) {
    if (!IsContentName(name)) return Fail("Could Not Load Weapons Texture.", name);
    const char* path = Services()->ContentPath(folder::kTextures, name);
    if (!path || FAILED(gfx::CreateTextureFromFile(device, path, &model.texture)))
        return Fail("Could Not Load Weapons Texture.", name);
    gfx::SurfaceDesc description{};
    model.texture->GetLevelDesc(0, &description);
    // The normal map matches the colour texture's width, height and level count.
    if (FAILED(gfx::CreateTexture(device, description.Width, description.Height, model.texture->GetLevelCount(), 0,
                                  gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, &model.normalMap)))
        return Fail("Could Not Create Surface.");
    if (FAILED(gfx::ComputeNormalMap(model.normalMap, model.texture, nullptr, 0, gfx::D3DX_CHANNEL_ALPHA, 1.0f)))
        return Fail("Could Create Bump Map.");
    return true;
}

}  // namespace

// Null entries, which are materials without a texture, are passed over.
int FindScopeMaterial(const char* const* textureNames, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (textureNames[i] && std::strcmp(textureNames[i], "SCOPE.bmp") == 0) return static_cast<int>(i);
    return -1;
}

bool WeaponMeshLoader::Load(const char* file, WeaponModel& model) {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    const char* path = Services() ? Services()->ContentPath(folder::kModels, file) : nullptr;
    if (!device || !path) return Fail("Could Not Load Weapon Model:", file);
    model.Release();
    gfx::DataBuffer* materials = nullptr;
    if (FAILED(gfx::LoadMeshFromX(path, gfx::D3DXMESH_MANAGED, device, nullptr, &materials, nullptr,
                                  &model.materialCount, &model.mesh)))
        return Fail("Could Not Load Weapon Model:", file);
    const auto* list = static_cast<const gfx::ExtendedMaterial*>(materials->GetBufferPointer());
    std::vector<const char*> names(model.materialCount);
    for (DWORD i = 0; i < model.materialCount; ++i) names[i] = list[i].pTextureFilename;
    bool loaded = Optimize(model.mesh) || Fail("Could Not Optimize Mesh.");
    // Without materials or a first texture, the model keeps null textures and still loads.
    if (loaded && model.materialCount > 0 && names[0]) loaded = LoadTextures(device, names[0], model);
    if (loaded) {
        model.scopeMaterial = FindScopeMaterial(names.data(), names.size());
        if (model.HasScope()) Services()->ContentPath(folder::kTextures, names[static_cast<size_t>(model.scopeMaterial)]);
        loaded = ReplaceWithTangentMesh(model.mesh) || Fail("Could Not Create Weapons Bump Mesh.");
    }
    materials->Release();
    if (!loaded) model.Release();
    return loaded;
}
