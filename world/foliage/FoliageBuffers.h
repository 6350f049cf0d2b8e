// The shared quad and grid buffers of the grass managers: made write-only in the default pool and
// filled once.
#pragma once

#include <cstdint>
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
