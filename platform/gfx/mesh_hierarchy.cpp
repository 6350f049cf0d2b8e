// Frame hierarchies: loading through the caller's allocator, finding and destroying frames.
#include "platform/gfx/mesh_hierarchy.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gfx/hierarchy_life.h"
#include "platform/gfx/mesh_layout.h"
#include "platform/gfx/xfile_hierarchy.h"

namespace gfx {
namespace {

struct Watched {
    std::mutex mutex;
    std::unordered_map<const Frame*, std::shared_ptr<HierarchyLife>> roots;
};

Watched& WatchedRoots() {
    static Watched watched;
    return watched;
}

}  // namespace

std::shared_ptr<const HierarchyLife> WatchHierarchy(const Frame* root) {
    Watched& w = WatchedRoots();
    const std::lock_guard<std::mutex> lock(w.mutex);
    std::shared_ptr<HierarchyLife>& life = w.roots[root];
    if (life) life->alive = false;  // a hierarchy that lived here was freed without FrameDestroy
    life = std::make_shared<HierarchyLife>();
    return life;
}

void EndHierarchy(const Frame* root) {
    Watched& w = WatchedRoots();
    const std::lock_guard<std::mutex> lock(w.mutex);
    const auto it = w.roots.find(root);
    if (it == w.roots.end()) return;
    it->second->alive = false;
    w.roots.erase(it);
}

Frame* FrameFind(const Frame* frameRoot, const char* name) {
    if (!name) return nullptr;
    std::vector<const Frame*> pending;
    if (frameRoot) pending.push_back(frameRoot);
    while (!pending.empty()) {
        const Frame* frame = pending.back();
        pending.pop_back();
        if (frame->Name && std::strcmp(frame->Name, name) == 0) return const_cast<Frame*>(frame);
        if (frame->pFrameFirstChild) pending.push_back(frame->pFrameFirstChild);
        if (frame->pFrameSibling) pending.push_back(frame->pFrameSibling);
    }
    return nullptr;
}

HRESULT FrameDestroy(Frame* frameRoot, AllocateHierarchy* alloc) {
    if (!frameRoot || !alloc) return D3DERR_INVALIDCALL;
    EndHierarchy(frameRoot);
    HRESULT result = D3D_OK;
    std::vector<Frame*> pending{frameRoot};
    while (!pending.empty()) {
        Frame* frame = pending.back();
        pending.pop_back();
        if (frame->pFrameFirstChild) pending.push_back(frame->pFrameFirstChild);
        if (frame->pFrameSibling) pending.push_back(frame->pFrameSibling);
        for (MeshContainer* c = frame->pMeshContainer; c;) {
            MeshContainer* next = c->pNextMeshContainer;
            const HRESULT hr = alloc->DestroyMeshContainer(c);
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
            c = next;
        }
        const HRESULT hr = alloc->DestroyFrame(frame);
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
}

HRESULT LoadMeshHierarchyFromX(const char* filename, DWORD meshOptions, Device* device, AllocateHierarchy* alloc,
                               void* userDataLoader, Frame** frameHierarchy, AnimationController** animController) {
    if (!filename || !device || !alloc || userDataLoader || !frameHierarchy) return D3DERR_INVALIDCALL;
    *frameHierarchy = nullptr;
    if (animController) *animController = nullptr;
    XFile file;
    std::string error;
    if (!LoadXFile(filename, file, error)) {
        std::fprintf(stderr, "LoadMeshHierarchyFromX: %s: %s\n", filename, error.c_str());
        return E_FAIL;
    }
    const MeshContainerMaker makeContainer = [&](const XMesh& x, MeshContainer** container) -> HRESULT {
        *container = nullptr;
        meshgeo::Geometry g;
        std::vector<XMaterial> materials;
        std::vector<uint32_t> positionOf;
        if (!meshgeo::FromXMesh(x, g, materials, positionOf, error)) return D3D_OK;  // no triangles
        VertexElement declaration[MAX_FVF_DECL_SIZE];
        DeclaratorFromFVF(FvfOf(g.layout), declaration);
        Mesh* mesh = nullptr;
        DataBuffer* materialBuffer = nullptr;
        HRESULT hr = Mesh::Create(device, meshOptions, declaration, g, &mesh);
        if (SUCCEEDED(hr)) hr = CreateMaterialBuffer(materials, &materialBuffer);
        if (SUCCEEDED(hr)) {
            const std::vector<uint32_t> adjacency = meshgeo::Adjacency(g, 0.0f);
            SkinInfo* skin = SkinFromXMesh(x, std::move(positionOf));
            const MeshData data{D3DXMESHTYPE_MESH, mesh};
            hr = alloc->CreateMeshContainer(x.name.empty() ? nullptr : x.name.c_str(), &data,
                                            static_cast<const ExtendedMaterial*>(materialBuffer->GetBufferPointer()),
                                            nullptr, static_cast<DWORD>(materials.size()), adjacency.data(), skin,
                                            container);
            SafeRelease(skin);
        }
        SafeRelease(materialBuffer);
        SafeRelease(mesh);
        return hr;
    };
    return HierarchyFromXFile(file, alloc, makeContainer, frameHierarchy, animController);
}

}  // namespace gfx
