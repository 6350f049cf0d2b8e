#include "world/WorldContext.h"

#include "world/textures/Texture.h"

namespace {

WorldContext* registered = nullptr;

}  // namespace

WorldContext* World() {
    return registered;
}

WorldContext::WorldContext() {
    registered = this;
}

WorldContext::~WorldContext() {
    if (registered == this) registered = nullptr;
}

gfx::Texture* WorldContext::GetLevelTexture(int index) const {
    if (!textures || index < 0 || index >= textureCount) return nullptr;
    const Texture& entry = textures[index];
    return entry.textures ? entry.textures->texture : nullptr;
}
