// What the grass managers share: their quad and grid buffers, made write-only in the default pool
// and filled once, and their patch arrays, sized once per level.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "platform/gfx/gfx.h"
#include "world/foliage/FoliageVertex.h"

// A buffer of bytes bytes (at least the vertices') with the vertices at its start; null when the
// buffer cannot be made or locked.
gfx::VertexBuffer* CreateFoliageVertexBuffer(gfx::Device* device, UINT bytes,
                                             const std::vector<FoliageVertex>& vertices);
// The same for 16-bit indices.
gfx::IndexBuffer* CreateFoliageIndexBuffer(gfx::Device* device, UINT bytes,
                                           const std::vector<uint16_t>& indices);

// count patches and as many scene inputs, all empty; false (both emptied) for a negative count or
// one that cannot be allocated.
template <typename Patch, typename Input>
bool SizePatchArrays(int count, std::vector<Patch>& patches, std::vector<Input>& inputs) {
    if (count < 0) return false;
    try {
        patches.assign(static_cast<size_t>(count), Patch{});
        inputs.assign(static_cast<size_t>(count), Input{});
    } catch (const std::bad_alloc&) {
        patches.clear();
        inputs.clear();
        return false;
    }
    return true;
}
