/*
 * Called back by the graphics layer's hierarchy loader, which asks it for each frame and mesh
 * container and later hands them back to be freed. Each frame keeps its own copy of its name,
 * which its Name field points into. Containers also keep the face adjacency, a material holder,
 * and either a converted skinned mesh or a tangent mesh. While a container is built it holds the
 * loader's mesh twice, once as its mesh and once as loaderMesh, and it drops the second reference
 * before returning.
 */
#include "world/animation/MeshHierarchyAllocator.h"

#include <algorithm>
#include <string>
#include <new>

#include "engine/core/Services.h"
#include "world/animation/MeshFrame.h"
#include "world/models/TangentMesh.h"

namespace {

int unnamedFrames = 0;
int unnamedMeshes = 0;

std::string NameOrNumbered(const char* name, const char* prefix, int& counter) {
    // The counter advances only for a nameless input, so the first nameless frame is
    // "unknown_frame_0" and the next is "unknown_frame_1".
    return name ? std::string(name) : prefix + std::to_string(counter++);
}

void LogError(const char* message, const char* name = nullptr) {
    if (!Services()) return;
    if (name) Services()->LogError(message, name);
    else Services()->LogError(message);
}

// Slots of a D3DCOLOR input reach the effects normalised; they decode them back to 0..255.
bool RetypeBlendIndices(gfx::Mesh* mesh) {
    gfx::VertexElement declaration[gfx::MAX_FVF_DECL_SIZE];
    if (FAILED(mesh->GetDeclaration(declaration))) return false;
    // The declaration ends at the element whose Stream is 0xFF, and only blend indices of usage
    // index 0 are retyped.
    for (gfx::VertexElement* e = declaration; e->Stream != 0xFF; ++e)
        if (e->Usage == gfx::D3DDECLUSAGE_BLENDINDICES && e->UsageIndex == 0) e->Type = gfx::D3DDECLTYPE_D3DCOLOR;
    return SUCCEEDED(mesh->UpdateSemantics(declaration));
}

}  // namespace

HRESULT MeshHierarchyAllocator::CreateFrame(const char* name, gfx::Frame** newFrame) {
    auto* frame = new (std::nothrow) MeshFrame{};
    if (!frame) return E_OUTOFMEMORY;
    frame->name = NameOrNumbered(name, "unknown_frame_", unnamedFrames);
    // Name points into the std::string's buffer, so the string must stay unchanged while the frame
    // lives.
    frame->Name = frame->name.data();
    *newFrame = frame;
    return gfx::D3D_OK;
}

HRESULT MeshHierarchyAllocator::CreateMeshContainer(const char* name, const gfx::MeshData* meshData,
                                                    const gfx::ExtendedMaterial* materials,
                                                    const gfx::EffectInstance*, DWORD numMaterials,
                                                    const DWORD*, gfx::SkinInfo* skinInfo,
                                                    gfx::MeshContainer** newMeshContainer) {
    // Without a mesh in the data nothing is allocated and the loader gets E_FAIL.
    if (!meshData || !meshData->pMesh) return E_FAIL;
    auto* container = new (std::nothrow) MeshContainer{};
    if (!container) return E_OUTOFMEMORY;
    container->name = NameOrNumbered(name, "unknown_mesh_", unnamedMeshes);
    container->Name = container->name.data();

    container->materialHolder = std::make_unique<Model>();
    container->materialHolder->AssignTextures(materials, numMaterials, textures, file);
    container->NumMaterials = numMaterials;

    gfx::Mesh* mesh = meshData->pMesh;
    // Two references are taken, one for MeshData.pMesh and one for loaderMesh; the second is
    // released at the end of this call.
    mesh->AddRef();
    mesh->AddRef();
    container->MeshData.Type = gfx::D3DXMESHTYPE_MESH;
    container->MeshData.pMesh = mesh;
    container->loaderMesh = mesh;
    container->adjacency.assign(size_t{mesh->GetNumFaces()} * 3, 0);
    // With epsilon 0, faces count as adjacent only when their shared edge positions match exactly;
    // the skin conversion reads this adjacency.
    mesh->GenerateAdjacency(0.0f, container->adjacency.data());

    if (!skinInfo) {
        if (!GenerateBumpMesh(container)) LogError("Failed To Generate Bump Mesh .", container->Name);
    } else {
        skinInfo->AddRef();
        container->pSkinInfo = skinInfo;
        // The skinned path drops the reference held as MeshData.pMesh, because the conversion
        // reads loaderMesh and puts its own mesh there.
        gfx::SafeRelease(container->MeshData.pMesh);
        GenerateSkinnedMesh(container);
    }

    *newMeshContainer = container;
    gfx::SafeRelease(container->loaderMesh);
    return gfx::D3D_OK;
}

bool MeshHierarchyAllocator::GenerateSkinnedMesh(MeshContainer* container) {
    // A skin of 100 bones gives a palette of 64; one of 20 bones gives 20.
    container->paletteSize = std::min(kMaxPaletteBones, container->pSkinInfo->GetNumBones());
    gfx::Mesh* converted = nullptr;
    const bool done =
        SUCCEEDED(container->pSkinInfo->ConvertToIndexedBlendedMesh(
            container->loaderMesh, 0, container->paletteSize, container->adjacency.data(), nullptr, nullptr, nullptr,
            &container->maxInfluences, &container->comboCount, &container->comboTable, &converted)) &&
        RetypeBlendIndices(converted);
    if (done) {
        container->MeshData.pMesh = converted;
        return true;
    }
    LogError("Could Not Convert to Indexed Mesh");
    gfx::SafeRelease(converted);
    gfx::SafeRelease(container->comboTable);
    container->comboCount = 0;
    container->MeshData.pMesh = container->loaderMesh;
    // The loader's mesh becomes the container's mesh again, so it takes back the reference that
    // MeshData.pMesh dropped before the conversion.
    container->loaderMesh->AddRef();
    return true;
}

bool MeshHierarchyAllocator::GenerateBumpMesh(MeshContainer* container) {
    return ReplaceWithTangentMesh(container->MeshData.pMesh);
}

HRESULT MeshHierarchyAllocator::DestroyFrame(gfx::Frame* frameToFree) {
    // The cast holds only for frames this allocator made.
    delete static_cast<MeshFrame*>(frameToFree);
    return gfx::D3D_OK;
}

HRESULT MeshHierarchyAllocator::DestroyMeshContainer(gfx::MeshContainer* meshContainerToFree) {
    auto* container = static_cast<MeshContainer*>(meshContainerToFree);
    gfx::SafeRelease(container->MeshData.pMesh);
    gfx::SafeRelease(container->loaderMesh);
    gfx::SafeRelease(container->comboTable);
    gfx::SafeRelease(container->pSkinInfo);
    delete container;
    return gfx::D3D_OK;
}
