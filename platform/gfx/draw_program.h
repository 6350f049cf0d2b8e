// A program that runs the draws in place of the built-in fixed-function program while it is set
// on the device: an effect's pass. The device binds targets, states, textures and vertex inputs as
// for any draw, then calls Apply, which makes the program current and sends what changed.
#pragma once

#include "platform/gfx/types.h"
#include "platform/gfx/vertex_declaration.h"

namespace gfx {

class DrawProgram {
public:
    virtual ~DrawProgram() = default;
    // Called at each draw on the main thread with the device's context current.
    virtual void Apply(const VertexLayout& layout, const Viewport& viewport) = 0;
};

}  // namespace gfx
