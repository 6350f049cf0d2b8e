// Texture units of the device's OpenGL context.
#pragma once

namespace gfx {

// Samplers 0 to kSamplerCount - 1 are the units of the same numbers.
constexpr unsigned kSamplerCount = 16;
// Resources bind here to create and upload textures, so the units the draws use stay as they are.
constexpr unsigned kWorkUnit = 31;

}  // namespace gfx
