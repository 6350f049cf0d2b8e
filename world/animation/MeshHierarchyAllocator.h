// Makes and frees the frames and mesh containers of an animated model's hierarchy for the graphics
// layer's loader. A container's materials name their textures in the level's texture array; a
// skinned mesh becomes an indexed, blended mesh drawn by bone combination (palettes of up to 64
// bones), a rigid one gets tangents for bump mapping. Nameless frames and meshes are numbered
// "unknown_frame_%d" and "unknown_mesh_%d" by two counters of the process that are never reset.
// Made on the stack by each load and by the model's teardown.
#pragma once

#include "platform/gfx/mesh_hierarchy.h"

class TextureLoader;
struct MeshContainer;

constexpr DWORD kMaxPaletteBones = 64;

class MeshHierarchyAllocator : public gfx::AllocateHierarchy {
public:
    // file: the model file a load reads, named by the count of its refused texture names.
    explicit MeshHierarchyAllocator(TextureLoader& textures, const char* file = "") : textures(textures), file(file) {}

    HRESULT CreateFrame(const char* name, gfx::Frame** newFrame) override;
    HRESULT CreateMeshContainer(const char* name, const gfx::MeshData* meshData, const gfx::ExtendedMaterial* materials,
                                const gfx::EffectInstance* effectInstances, DWORD numMaterials, const DWORD* adjacency,
                                gfx::SkinInfo* skinInfo, gfx::MeshContainer** newMeshContainer) override;
    HRESULT DestroyFrame(gfx::Frame* frameToFree) override;
    HRESULT DestroyMeshContainer(gfx::MeshContainer* meshContainerToFree) override;

    // Converts the loader's mesh with the container's skin; a failure is logged ("Could Not
    // Convert to Indexed Mesh") and leaves the loader's mesh, unconverted, as the container's.
    bool GenerateSkinnedMesh(MeshContainer* container);
    // Replaces the container's mesh by its copy with normals and tangents; false leaves it.
    bool GenerateBumpMesh(MeshContainer* container);

private:
    TextureLoader& textures;
    const char* file;
};
