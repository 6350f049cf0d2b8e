/*
 * Loads an X mesh with its materials and optimizes it. It then gives the mesh collision triangles,
 * from a .col file or else from the mesh's own faces, computes its bounds, adds tangents, and
 * resolves each material's texture, lightmap and emissive colour. Load finishes by trying to
 * replace the mesh with a progressive mesh; when that works only progressiveMesh remains, and
 * DrawFullSubset draws it at its full vertex count. ReleaseAll frees every owned resource and runs
 * before each load, on failures after the mesh load, and at destruction.
 */
#include "world/models/Model.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/FaultCount.h"
#include "engine/core/Services.h"
#include "engine/render/GraphicsDevice.h"
#include "platform/os/files.h"
#include "world/models/CollisionFile.h"
#include "world/models/MeshBounds.h"
#include "world/models/TangentMesh.h"
#include "world/textures/TextureLoader.h"

namespace {

// A texture name from a model file is used only when it stays inside textures/ and fits a path.
bool IsUsableTextureName(const char* name) {
    return name && std::strlen(name) < static_cast<size_t>(kPathSize) && os::IsSafeRelativeName(name);
}

}  // namespace

Model::Model() = default;

Model::~Model() {
    ReleaseAll();
}

void Model::ReleaseAll() {
    delete[] textureIndices;
    delete[] lightmapIndices;
    // The pointers are nulled so that a later ReleaseAll or AssignTextures deletes nothing twice.
    textureIndices = lightmapIndices = nullptr;
    emissiveColours.clear();
    collisionModel.reset();
    gfx::SafeRelease(mesh);
    gfx::SafeRelease(materials);
    gfx::SafeRelease(progressiveMesh);
    hasProgressiveMesh = false;
}

bool Model::Load(const char* path, TextureLoader& textures) {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!path || !device) return false;
    // Earlier contents are dropped before loading, even if this load then fails.
    ReleaseAll();
    if (FAILED(gfx::LoadMeshFromX(path, gfx::D3DXMESH_MANAGED, device, nullptr, &materials, nullptr, &materialCount,
                                  &mesh)))
        return false;

    // The adjacency holds three entries per face.
    std::vector<DWORD> adjacency(size_t{mesh->GetNumFaces()} * 3);
    // The steps run in order and stop at the first failure. Collision is built from the mesh's
    // triangles only when the .col file cannot be used, and bounds come from the optimized
    // vertices.
    if (FAILED(mesh->GenerateAdjacency(0.0f, adjacency.data())) ||
        FAILED(mesh->OptimizeInplace(
            gfx::D3DXMESHOPT_COMPACT | gfx::D3DXMESHOPT_ATTRSORT | gfx::D3DXMESHOPT_VERTEXCACHE, adjacency.data(),
            nullptr, nullptr, nullptr)) ||
        (!LoadCollisionFile(path) && !BuildCollisionFromMesh()) || !ComputeBounds()) {
        ReleaseAll();
        return false;
    }
    // Tangents are optional: a failure is only logged, and the model still loads.
    if (!AddTangents() && Services()) Services()->LogError("Could Not Bump Map :", path);

    // materials is still held at this point and is released only after the textures are assigned.
    AssignTextures(static_cast<const gfx::ExtendedMaterial*>(materials->GetBufferPointer()), materialCount, textures,
                   path);

    // Adjacency is generated again for the mesh as it stands after AddTangents.
    adjacency.assign(size_t{mesh->GetNumFaces()} * 3, 0);
    mesh->GenerateAdjacency(0.0f, adjacency.data());
    // The minimum of one face lets the progressive mesh shrink to a single face; DrawFullSubset
    // restores its full vertex count before each draw.
    if (SUCCEEDED(gfx::GeneratePMesh(mesh, adjacency.data(), nullptr, nullptr, 1, gfx::D3DXMESHSIMP_FACE,
                                     &progressiveMesh))) {
        // After this, mesh or progressiveMesh is set, but not both.
        gfx::SafeRelease(mesh);
        hasProgressiveMesh = true;
    } else {
        gfx::SafeRelease(progressiveMesh);
        hasProgressiveMesh = false;
    }
    gfx::SafeRelease(materials);
    return true;
}

void Model::AssignTextures(const gfx::ExtendedMaterial* list, DWORD count, TextureLoader& textures,
                           const char* file) {
    delete[] textureIndices;
    delete[] lightmapIndices;
    materialCount = count;
    // Both arrays hold one entry per material, and -1 means no texture or no lightmap.
    textureIndices = new int[materialCount];
    lightmapIndices = new int[materialCount];
    emissiveColours.assign(materialCount, gfx::ColorValue{});
    FaultCount refused;  // a file can name any number of them
    for (DWORD i = 0; i < materialCount; ++i) {
        textureIndices[i] = -1;
        lightmapIndices[i] = -1;
        emissiveColours[i] = list[i].MatD3D.Emissive;
        const char* name = list[i].pTextureFilename;
        if (!name) continue;
        if (!IsUsableTextureName(name)) {
            if (refused.Add()) LogEngineError("Could Not Load Texture:", name);
            continue;
        }
        textureIndices[i] = textures.LoadTexture(name);
        // The match is exact and case-sensitive, and the last matching material wins.
        if (std::strcmp(name, "VIDEO.bmp") == 0) videoMaterial = static_cast<int>(i);
        // For example, bark.bmp tries bark_lightmap.bmp, and any material that finds a lightmap
        // sets hasLightmap.
        lightmapIndices[i] = FindLightmap(name, textures);
        if (lightmapIndices[i] != -1) hasLightmap = true;
    }
    refused.Log("Could Not Load Textures:", file);
}

gfx::ColorValue Model::GetEmissive(DWORD material) const {
    // A material outside the stored range gives a zero-initialised colour.
    return material < emissiveColours.size() ? emissiveColours[material] : gfx::ColorValue{};
}

bool Model::LoadCollisionFile(const char* path) {
    char collisionPath[kPathSize];
    // For example, models/tree.x becomes models/tree.col; a path that does not fit kPathSize falls
    // back to the mesh's faces.
    if (!CollisionFilePath(path, collisionPath, sizeof collisionPath)) return false;
    FILE* file = os::OpenFile(collisionPath, "rt");
    if (!file) return false;
    // Success only needs the file to open and the model to exist; a file with no triangles still
    // counts.
    collisionModel = collision::newCollisionModel3D(false);
    if (!collisionModel) {
        std::fclose(file);
        return false;
    }
    ReadCollisionTriangles(file, *collisionModel);
    collisionModel->finalize();
    std::fclose(file);
    return true;
}

bool Model::BuildCollisionFromMesh() {
    void* vertices = nullptr;
    void* indices = nullptr;
    if (FAILED(mesh->LockVertexBuffer(gfx::D3DLOCK_READONLY, &vertices))) return false;
    if (FAILED(mesh->LockIndexBuffer(gfx::D3DLOCK_READONLY, &indices))) {
        mesh->UnlockVertexBuffer();
        return false;
    }
    collisionModel = collision::newCollisionModel3D(false);
    if (collisionModel) {
        const DWORD stride = mesh->GetNumBytesPerVertex();
        // 32-bit meshes store their indices as uint32_t and all others as uint16_t.
        const bool wide = mesh->GetOptions() & gfx::D3DXMESH_32BIT;
        const auto* bytes = static_cast<const BYTE*>(vertices);
        for (DWORD t = 0; t < mesh->GetNumFaces(); ++t) {
            float p[9];
            for (int k = 0; k < 3; ++k) {
                const DWORD index = wide ? static_cast<const uint32_t*>(indices)[t * 3 + k]
                                         : static_cast<const uint16_t*>(indices)[t * 3 + k];
                // Only the first 12 bytes of each vertex, its x, y, z position, are copied; memcpy
                // reads them from the byte buffer without assuming float alignment.
                std::memcpy(p + k * 3, bytes + size_t{index} * stride, 12);
            }
            collisionModel->addTriangle(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
        }
    }
    // Both locks are released in reverse order, on the success path and on a failed allocation
    // alike.
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    if (!collisionModel) return false;
    collisionModel->finalize();
    return true;
}

bool Model::ComputeBounds() {
    if (!ComputeMeshBounds(mesh, &bounds)) return false;
    // largestExtent is the largest absolute box coordinate; for example, min (-3, 0, -1) and max
    // (2, 5, 1) give 5.
    const float extents[6] = {bounds.localMin.x, bounds.localMin.y, bounds.localMin.z,
                              bounds.localMax.x, bounds.localMax.y, bounds.localMax.z};
    bounds.largestExtent = 0.0f;
    for (float e : extents) bounds.largestExtent = std::fmax(bounds.largestExtent, std::fabs(e));
    return true;
}

bool Model::AddTangents() {
    return ReplaceWithTangentMesh(mesh);
}

int Model::FindLightmap(const char* name, TextureLoader& textures) {
    const char* dot = std::strrchr(name, '.');
    // A name without a dot uses the whole name as the stem.
    const size_t stem = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    static constexpr char kSuffix[] = "_lightmap.bmp";
    if (stem + sizeof kSuffix > static_cast<size_t>(kPathSize)) return -1;  // would not fit 259 characters
    std::string lightmap(name, stem);
    lightmap += kSuffix;
    return textures.LoadTexture(lightmap.c_str());
}

void Model::DrawFullSubset(DWORD subset) {
    if (progressiveMesh) {
        // The full vertex count is set before every draw, so the progressive mesh is always drawn
        // at full detail.
        progressiveMesh->SetNumVertices(progressiveMesh->GetMaxVertices());
        progressiveMesh->DrawSubset(subset);
    } else if (mesh) {
        mesh->DrawSubset(subset);
    }
}
