/*
 * Creates a level texture from a file through the graphics device and derives a normal map from
 * its alpha channel, keeping both pointers in a record allocated per entry. Load calls
 * CreateBumpMap and ignores its result, so a loaded entry may have no normal map. Release drops
 * both textures; the destructor deletes only the record.
 */
#include "world/textures/Texture.h"

#include "engine/render/GraphicsDevice.h"
#include "world/textures/TextureLoader.h"

namespace {

constexpr float kBumpAmplitude = 5.0f;

}  // namespace

Texture::Texture() : textures(new Textures{nullptr, nullptr}) {}

Texture::~Texture() {
    delete textures;
}

bool Texture::Load(std::string path) {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    if (!device) return false;
    if (FAILED(gfx::CreateTextureFromFile(device, path.c_str(), &textures->texture))) {
        // A failed create leaves the image null, so LoadedImage returns null for this entry.
        textures->texture = nullptr;
        return false;
    }
    CreateBumpMap();
    return true;
}

bool Texture::CreateBumpMap() {
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    gfx::Texture* source = textures->texture;
    if (!device || !source) return false;
    gfx::SurfaceDesc desc{};
    if (FAILED(source->GetLevelDesc(0, &desc))) return false;
    // Any previous normal map is released first, so calling again rebuilds it rather than keeping
    // two.
    gfx::SafeRelease(textures->bumpTexture);
    if (FAILED(gfx::CreateTexture(device, desc.Width, desc.Height, source->GetLevelCount(), 0, gfx::D3DFMT_A8R8G8B8,
                                  gfx::D3DPOOL_MANAGED, &textures->bumpTexture))) {
        textures->bumpTexture = nullptr;
        return false;
    }
    return SUCCEEDED(gfx::ComputeNormalMap(textures->bumpTexture, source, nullptr, 0, gfx::D3DX_CHANNEL_ALPHA,
                                           kBumpAmplitude));
}

void Texture::Release() {
    gfx::SafeRelease(textures->bumpTexture);
    gfx::SafeRelease(textures->texture);
}

gfx::Texture* LoadedImage(TextureLoader& textures, int index) {
    Texture* entry = textures.GetTextureEntry(index);
    return entry && entry->textures ? entry->textures->texture : nullptr;
}
