// Frame hierarchies from X files: frames (name, local matrix, mesh containers, sibling, first
// child) and mesh containers made by the caller's allocator, and the animation controller of the
// file's animation sets bound to the frames by name.
//
// - Frames and containers keep the file's order. Meshes outside any frame come first, each in a
//   nameless frame of its own; the file's top-level frames follow as siblings of the first.
//   A frame's meshes form its container chain. Meshes stay in their frame's space.
// - Names: a nameless frame or mesh is created with a null name (the allocator names it).
// - Meshes: position, then normal and texture coordinates when the mesh has them, polygons as
//   triangle fans, vertices split where normals differ (as LoadMeshFromX); one material per
//   material of the mesh (a grey one when it has none); adjacency three per face. A mesh with skin
//   weights gets skin information for those vertices. Meshes without triangles are left out.
// - Controller: only when the file has animation sets (else null). Every named frame's local
//   matrix is an output (the first frame of a name, in FrameFind's order); set i is registered in
//   file order and plays on track i (weight 1, speed 1, enabled); there are at least two tracks.
//   Ticks per second come from AnimTicksPerSecond (absent or 0: 4800). Matrix keys are split into
//   scale, rotation and translation keys; a kind of key an animation lacks comes from its frame's
//   local matrix in the file. Rotation keys are w, x, y, z. Sets loop.
// - Walks over sibling chains are loops, so wide hierarchies (thousands of siblings) are safe.
#pragma once

#include "platform/gfx/animation_controller.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/skin_info.h"

namespace gfx {

struct MeshContainer;

struct Frame {
    char* Name;
    Matrix TransformationMatrix;
    MeshContainer* pMeshContainer;
    Frame* pFrameSibling;
    Frame* pFrameFirstChild;
};

enum MeshDataType : DWORD {
    D3DXMESHTYPE_MESH = 1,
    D3DXMESHTYPE_PMESH = 2,
    D3DXMESHTYPE_PATCHMESH = 3,
};

// The loader hands out plain meshes only.
struct MeshData {
    MeshDataType Type;
    Mesh* pMesh;
};

// Effect defaults stored in X files are not read: containers get none.
struct EffectInstance;

struct MeshContainer {
    char* Name;
    gfx::MeshData MeshData;
    ExtendedMaterial* pMaterials;
    EffectInstance* pEffects;
    DWORD NumMaterials;
    DWORD* pAdjacency;
    SkinInfo* pSkinInfo;
    MeshContainer* pNextMeshContainer;
};

// Made by the caller: creates and frees frames and containers. The loader fills a new frame's
// matrix and links (and a new container's next link) itself; a container keeps what it needs of
// the mesh, materials, adjacency and skin (taking references), as the loader releases its own after
// the call. A failed call ends the load, and what was built is destroyed.
class AllocateHierarchy {
public:
    virtual ~AllocateHierarchy() = default;
    virtual HRESULT CreateFrame(const char* name, Frame** newFrame) = 0;
    virtual HRESULT CreateMeshContainer(const char* name, const MeshData* meshData, const ExtendedMaterial* materials,
                                        const EffectInstance* effectInstances, DWORD numMaterials,
                                        const DWORD* adjacency, SkinInfo* skinInfo,
                                        MeshContainer** newMeshContainer) = 0;
    virtual HRESULT DestroyFrame(Frame* frameToFree) = 0;
    virtual HRESULT DestroyMeshContainer(MeshContainer* meshContainerToFree) = 0;
};

// Loads the hierarchy (meshes with meshOptions on device) and, when the file has animation sets,
// its controller. User data is not read: userDataLoader must be null. A file with neither frames,
// meshes nor animation sets fails; a file of animation sets alone gives a null root.
HRESULT LoadMeshHierarchyFromX(const char* filename, DWORD meshOptions, Device* device, AllocateHierarchy* alloc,
                               void* userDataLoader, Frame** frameHierarchy, AnimationController** animController);

// Destroys the frame, its siblings and everything below them through alloc (containers first).
// Controllers bound to a hierarchy stop writing into it when its root is destroyed.
HRESULT FrameDestroy(Frame* frameRoot, AllocateHierarchy* alloc);

// The first frame of the name, searching from a frame: the frame itself, then the search from its
// sibling, then the search from its first child. Null for a null name or when none matches.
Frame* FrameFind(const Frame* frameRoot, const char* name);

}  // namespace gfx
