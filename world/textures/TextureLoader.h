// Where a world component's textures go: the level's texture array, which the owner keeps. A
// component that names textures (a model's materials, a terrain's layers) is handed one and never
// reaches for the owner.
#pragma once

class Texture;
namespace gfx {
class Texture;
}

class TextureLoader {
public:
    virtual ~TextureLoader() = default;

    // The index of the texture file textures/ + name in the level's array, loaded once per level;
    // -1 (logged with the name unless the array is full) when it cannot be loaded.
    virtual int LoadTexture(const char* name) = 0;
    // The loaded entry at an index; null for -1 or an index that holds no loaded texture.
    virtual Texture* GetTextureEntry(int index) = 0;
};

// The image of the loaded entry at index; null for -1 or an index that holds no loaded texture.
gfx::Texture* LoadedImage(TextureLoader& textures, int index);
