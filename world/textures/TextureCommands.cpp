#include "world/textures/TextureCommands.h"

#include "engine/core/HashManager.h"
#include "engine/core/Services.h"
#include "engine/render/GraphicsDevice.h"
#include "platform/gfx/d3dx.h"
#include "platform/os/os.h"
#include "simscript/skNumber.h"
#include "world/WorldContext.h"

namespace {

gfx::Device* Device() {
    return GraphicsDevice::Instance()->GetDevice();
}

gfx::Texture* LevelTexture(int index) {
    const WorldContext* world = World();
    return world ? world->GetLevelTexture(index) : nullptr;
}

// Gives the texture's index in the level, -1 for a name the level has not loaded. Any stage the
// device has takes it (the device refuses one it has not).
void SetTexure(ScriptCommandCall& call) {
    const int stage = call.Int(0);
    char name[kTextArgumentSize];
    int texture = -1;
    const HashManager* names = Services()->hashManager;
    if (call.Text(1, name, sizeof name) && names) texture = names->GetTextureIndex(name);
    if (texture != -1 && stage >= 0) {
        gfx::Device* device = Device();
        gfx::Texture* image = LevelTexture(texture);
        if (device && image) device->SetTexture(static_cast<DWORD>(stage), image);
    }
    call.result = texture;
}

void SetMouseImage(ScriptCommandCall& call) {
    const float hotX = call.Float(0), hotY = call.Float(1);
    const int texture = call.Int(2);
    gfx::Device* device = Device();
    if (!device) return;
    gfx::Surface* surface = nullptr;
    if (texture != -1) {
        gfx::Texture* image = LevelTexture(texture);
        if (!image) return;  // no such texture: the cursor stays as it is
        image->GetSurfaceLevel(0, &surface);
    }
    // Hot spots are truncated toward zero; a negative one is refused by the device as too large.
    device->SetCursorProperties(static_cast<UINT>(skFloatToInt(hotX)), static_cast<UINT>(skFloatToInt(hotY)), surface);
    gfx::SafeRelease(surface);
}

// The normal map of a level texture as a BMP file in the program folder (named as "FileWrite" names
// its file: inside the folder, never the program or its logs), then the program ends. A texture
// the level has not loaded does nothing and the program goes on; a normal map missing, a name
// refused or a file not saved is logged.
void SaveBumpMap(ScriptCommandCall& call) {
    char textureName[kTextArgumentSize];
    char fileName[kTextArgumentSize];
    const bool textureFits = call.Text(0, textureName, sizeof textureName);
    const bool fileFits = call.Text(1, fileName, sizeof fileName);
    EngineServices& services = *Services();
    const HashManager* names = services.hashManager;
    const int texture = textureFits && names ? names->GetTextureIndex(textureName) : -1;
    if (texture == -1) return;
    const WorldContext* world = World();
    gfx::Texture* bumpMap = world ? world->GetLevelBumpTexture(texture) : nullptr;
    const char* path = nullptr;
    if (!bumpMap) services.LogError("Texture Has No Bump Map:", textureName);
    else if (fileFits) path = services.ScriptFilePath(fileName, EngineServices::ScriptFileUse::Write);
    if (path && FAILED(gfx::SaveTextureToFile(path, gfx::D3DXIFF_BMP, bumpMap, nullptr)))
        services.LogError("Could Not Save Bump Map:", path);
    os::PostQuitMessage(0);
}

constexpr ScriptCommand kRows[] = {
    {cmdSaveBumpMap, SaveBumpMap},
    {cmdSetTexure, SetTexure},
    {cmdSetMouseImage, SetMouseImage},
};

}  // namespace

ScriptCommandTable TextureCommands() {
    return kRows;
}
