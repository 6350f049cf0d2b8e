// Whether the frames of a loaded hierarchy still exist, so that controllers bound to them stop
// writing once they are destroyed. Internal to platform/gfx.
#pragma once

#include <atomic>
#include <memory>

namespace gfx {

struct Frame;

struct HierarchyLife {
    std::atomic<bool> alive{true};
};

// LoadMeshHierarchyFromX watches the root it hands out; FrameDestroy of that root ends its life.
std::shared_ptr<const HierarchyLife> WatchHierarchy(const Frame* root);
void EndHierarchy(const Frame* root);

}  // namespace gfx
