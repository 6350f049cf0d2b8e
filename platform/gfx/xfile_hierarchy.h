// A frame hierarchy and its animation controller built from a read X file, with the meshes left
// to the caller (LoadMeshHierarchyFromX makes them on the device; the fuzzer goes without one).
// Internal to platform/gfx; mesh_hierarchy.h is the interface.
#pragma once

#include <functional>
#include <vector>

#include "platform/gfx/mesh_hierarchy.h"
#include "platform/gfx/xfile.h"

namespace gfx {

// Makes the container of one mesh through the allocator; a null container with success leaves the
// mesh out.
using MeshContainerMaker = std::function<HRESULT(const XMesh& mesh, MeshContainer** container)>;

// Frames and containers through alloc, then (when controller is not null and the file has
// animation sets) the controller bound to the frames. On failure nothing is left built.
HRESULT HierarchyFromXFile(const XFile& file, AllocateHierarchy* alloc, const MeshContainerMaker& makeContainer,
                           Frame** root, AnimationController** controller);

// The skin of a mesh's weights over the vertices that FromXMesh made of it (positionOf: each
// vertex's position); null when the mesh has no skin weights.
SkinInfo* SkinFromXMesh(const XMesh& mesh, std::vector<uint32_t> positionOf);

}  // namespace gfx
