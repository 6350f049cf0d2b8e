#include "engine/EffectInputs.h"

EffectInputs::EffectInputs() {
    gfx::MatrixIdentity(&view);
    gfx::MatrixIdentity(&projection);
}
