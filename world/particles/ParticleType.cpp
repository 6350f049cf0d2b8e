/*
 * Builds the blank particle definition: every field zero, every texture slot -1.
 */
#include "world/particles/ParticleType.h"

#include <algorithm>
#include <iterator>

ParticleType EmptyParticleType() {
    ParticleType type{};
    std::fill(std::begin(type.textures), std::end(type.textures), -1);
    return type;
}
