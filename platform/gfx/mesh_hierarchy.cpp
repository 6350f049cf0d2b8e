// Frame hierarchies: finding and destroying frames, and the lives of loaded hierarchies.
#include "platform/gfx/mesh_hierarchy.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gfx/hierarchy_life.h"

namespace gfx {
namespace {

// Maps a root frame's address to the life record handed to watchers; the mutex guards the map and
// the alive flags changed through it.
struct Watched {
    std::mutex mutex;
    std::unordered_map<const Frame*, std::shared_ptr<HierarchyLife>> roots;
};

// A function-local static, created on first use.
Watched& WatchedRoots() {
    static Watched watched;
    return watched;
}

}  // namespace

// Registers a root and returns a new record. If the address is already in the map, its old record
// is first marked dead, because a different hierarchy now holds that address.
std::shared_ptr<const HierarchyLife> WatchHierarchy(const Frame* root) {
    Watched& w = WatchedRoots();
    const std::lock_guard<std::mutex> lock(w.mutex);
    std::shared_ptr<HierarchyLife>& life = w.roots[root];
    if (life) life->alive = false;  // a hierarchy that lived here was freed without FrameDestroy
    life = std::make_shared<HierarchyLife>();
    return life;
}

// Marks the root's record dead and removes it; a root not in the map is ignored.
void EndHierarchy(const Frame* root) {
    Watched& w = WatchedRoots();
    const std::lock_guard<std::mutex> lock(w.mutex);
    const auto it = w.roots.find(root);
    if (it == w.roots.end()) return;
    it->second->alive = false;
    w.roots.erase(it);
}

// An explicit stack keeps long sibling chains from deepening recursion. The sibling is pushed
// after the child, so it is popped and searched first, giving the frame, sibling, then child
// order.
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
    // Ends the watch before anything is freed, so controllers stop writing into these frames.
    EndHierarchy(frameRoot);
    HRESULT result = D3D_OK;
    std::vector<Frame*> pending{frameRoot};
    while (!pending.empty()) {
        Frame* frame = pending.back();
        pending.pop_back();
        // The links are read before DestroyFrame, so the freed frame is never touched again.
        if (frame->pFrameFirstChild) pending.push_back(frame->pFrameFirstChild);
        if (frame->pFrameSibling) pending.push_back(frame->pFrameSibling);
        for (MeshContainer* c = frame->pMeshContainer; c;) {
            MeshContainer* next = c->pNextMeshContainer;
            const HRESULT hr = alloc->DestroyMeshContainer(c);
            // The first failure is kept as the result, but destruction carries on through the
            // rest.
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
            c = next;
        }
        const HRESULT hr = alloc->DestroyFrame(frame);
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
}

}  // namespace gfx
