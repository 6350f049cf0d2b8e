/*
 * Keeps one global pointer to the most recently built context for World() and gives bounds-checked
 * access to its level textures.
 */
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
    // Clears the pointer only if no newer context has taken it over.
    if (registered == this) registered = nullptr;
}

const Texture::Textures* WorldContext::LevelTextures(int index) const {
    // A null array or an index outside 0 to textureCount - 1 yields null, which both getters pass
    // on.
    if (!textures || index < 0 || index >= textureCount) return nullptr;
    return textures[index].textures;
}

gfx::Texture* WorldContext::GetLevelTexture(int index) const {
    const Texture::Textures* entry = LevelTextures(index);
    return entry ? entry->texture : nullptr;
}

gfx::Texture* WorldContext::GetLevelBumpTexture(int index) const {
    const Texture::Textures* entry = LevelTextures(index);
    return entry ? entry->bumpTexture : nullptr;
}
