/*
 * Starts every matrix as identity; every other member keeps its default.
 */
#include "engine/render/EffectInputs.h"

EffectInputs::EffectInputs() {
    gfx::MatrixIdentity(&view);
    gfx::MatrixIdentity(&projection);
    gfx::MatrixIdentity(&lightView);
    gfx::MatrixIdentity(&textureAdjust);
}
