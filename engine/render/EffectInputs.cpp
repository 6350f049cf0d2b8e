#include "engine/render/EffectInputs.h"

EffectInputs::EffectInputs() {
    gfx::MatrixIdentity(&view);
    gfx::MatrixIdentity(&projection);
}
