// The vertex of the grass and floor-grass buffers: position, normal (always up), one texture
// coordinate set.
#pragma once

#include "platform/gfx/gfx.h"

struct FoliageVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(FoliageVertex) == 32, "the foliage buffers' vertex layout");

constexpr DWORD kFoliageFvf = gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL | gfx::D3DFVF_TEX1;
