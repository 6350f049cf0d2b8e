// Commands that draw: fonts and queued text, menu images and buttons, the scope and overlay
// images, the mouse cursor, the effects' exposure, and device states set by name.
#include <bit>
#include <cstring>

#include "app/Engine.h"
#include "app/commands/CommandGroups.h"
#include "engine/core/HashManager.h"
#include "engine/menu/MenuManager.h"
#include "engine/render/GraphicsDevice.h"
#include "world/textures/Texture.h"

namespace {

// The face name is cut to 63 characters plus the terminator.
constexpr size_t kFaceNameSize = 64;

// Can be null when no graphics device exists. Every caller below checks for null before using it.
gfx::Device* Device() {
    return GraphicsDevice::Instance()->GetDevice();
}

// A text argument cut to the buffer instead of refused: texts and face names only show.
void CutText(const ScriptCommandCall& call, unsigned index, char* buffer, size_t size) {
    // The caller must give a size of at least 1.
    const skString text = call.arguments[index].asString();
    // With a size of 64, a 100-character text copies 63 bytes and puts the terminator at offset
    // 63. A 10-character text copies all 10.
    const size_t length = text.length() < size ? text.length() : size - 1;
    std::memcpy(buffer, text.c_str(), length);
    buffer[length] = '\0';
}

void AddFont(ScriptCommandCall& call) {
    // All six arguments are read in this order before the font is made.
    const int height = call.Int(0);
    const int width = call.Int(1);
    const int weight = call.Int(2);
    const int mipLevels = call.Int(3);
    const bool italic = call.Bool(4);
    char face[kFaceNameSize];
    CutText(call, 5, face, sizeof face);
    const int font = g_engine->AddFont(height, width, weight, mipLevels, italic, face);
    // A failed font is logged, and -1 is still stored as the result.
    if (font == -1) g_engine->LogError("Could Not Add Font.");
    call.result = font;
}

void DrawText(ScriptCommandCall& call) {
    const int font = call.Int(0);
    // Returns with nothing queued for a font index below 0 or at or past the engine's font count.
    // In that case the result is left untouched.
    if (font < 0 || font >= g_engine->GetFontCount()) return;
    char text[kDrawTextSize];
    CutText(call, 1, text, sizeof text);
    const int x = call.Int(2), y = call.Int(3);
    // The colour components reach the queue exactly as the script gave them, with no clamping.
    const int red = call.Int(4), green = call.Int(5), blue = call.Int(6), alpha = call.Int(7);
    g_engine->QueueText(font, text, x, y, red, green, blue, alpha);
}

// The number of a state or value name in its own group, 0 when it is unknown, of another group
// or too long to be a name.
int StateIndex(const ScriptCommandCall& call, unsigned index, RenderStateGroup group) {
    const skString name = call.arguments[index].asString();
    // A name as long as kStateNameSize or longer gives 0, and so does a missing hash manager.
    if (name.length() >= kStateNameSize || !g_engine->hashManager) return 0;
    return g_engine->hashManager->GetRenderStateIndex(name.c_str(), group);
}

bool ValidStage(int stage) {
    // Stages run from 0 up to gfx::kTextureStageCount, excluding that last value.
    return stage >= 0 && stage < static_cast<int>(gfx::kTextureStageCount);
}

bool ValidSampler(int sampler) {
    // Samplers 0 to 15 are accepted.
    return sampler >= 0 && sampler < 16;
}

// The state commands store false, then true when the device takes the state.
void SetRenderState(ScriptCommandCall& call, bool floatValue) {
    const int state = StateIndex(call, 0, RenderStateGroup::RenderState);
    // The float form reads its value as a number, while the named form looks its value up by name.
    const float number = floatValue ? call.Float(1) : 0.0f;
    const int value = floatValue ? 0 : StateIndex(call, 1, RenderStateGroup::StateValue);
    call.result = false;
    gfx::Device* device = Device();
    // Index 0 means an unknown name, so an unknown state refuses the call. In the named form an
    // unknown value refuses it too. A missing device also refuses the call, and each refusal
    // leaves the result false.
    if (state == 0 || (!floatValue && value == 0) || !device) return;
    // The float's bits are passed unchanged as the DWORD, so 1.0f is sent as 0x3F800000 and not as
    // 1.
    const DWORD data = floatValue ? std::bit_cast<DWORD>(number)
                                  : g_engine->GetRenderStateValue(RenderStateGroup::StateValue, value);
    // The state's group index is turned into the device's own state number. The result is true
    // only when the device returns D3D_OK.
    call.result = device->SetRenderState(g_engine->GetRenderStateValue(RenderStateGroup::RenderState, state), data) ==
                  gfx::D3D_OK;
}

void SetTextureStageState(ScriptCommandCall& call, bool floatValue) {
    const int stage = call.Int(0);
    const int state = StateIndex(call, 1, RenderStateGroup::TextureStageState);
    const float number = floatValue ? call.Float(2) : 0.0f;
    const int value = floatValue ? 0 : StateIndex(call, 2, RenderStateGroup::StateValue);
    call.result = false;
    gfx::Device* device = Device();
    // The same checks as for render states apply, plus a stage that must be in range.
    if (state == 0 || (!floatValue && value == 0) || !ValidStage(stage) || !device) return;
    // The float form sends the bits of the float, as SetRenderState does.
    const DWORD data = floatValue ? std::bit_cast<DWORD>(number)
                                  : g_engine->GetRenderStateValue(RenderStateGroup::StateValue, value);
    call.result = device->SetTextureStageState(
                      static_cast<DWORD>(stage),
                      g_engine->GetRenderStateValue(RenderStateGroup::TextureStageState, state), data) == gfx::D3D_OK;
}

void SetSamplerState(ScriptCommandCall& call) {
    const int sampler = call.Int(0);
    const int state = StateIndex(call, 1, RenderStateGroup::SamplerState);
    const int value = StateIndex(call, 2, RenderStateGroup::StateValue);
    call.result = false;
    gfx::Device* device = Device();
    // The sampler form has no float version, so an unknown value name always refuses the call.
    if (state == 0 || value == 0 || !ValidSampler(sampler) || !device) return;
    // Both the sampler state and its value are turned into device numbers before the call.
    call.result = device->SetSamplerState(static_cast<DWORD>(sampler),
                                          g_engine->GetRenderStateValue(RenderStateGroup::SamplerState, state),
                                          g_engine->GetRenderStateValue(RenderStateGroup::StateValue, value)) ==
                  gfx::D3D_OK;
}

// The image of the level's texture at index, null for an index outside the loaded textures.
gfx::Texture* LevelTexture(int index) {
    // Checks that the table exists and that the index lies from 0 up to textureCount.
    if (!g_engine->textures || index < 0 || index >= g_engine->textureCount) return nullptr;
    const Texture& entry = g_engine->textures[index];
    // A texture entry without its image gives null as well.
    return entry.textures ? entry.textures->texture : nullptr;
}

void SetTexure(ScriptCommandCall& call) {
    const int stage = call.Int(0);
    char name[kTextArgumentSize];
    int texture = -1;
    // The index stays -1 when the name does not fit or there is no hash manager.
    if (call.Text(1, name, sizeof name) && g_engine->hashManager) texture = g_engine->hashManager->GetTextureIndex(name);
    // A texture is bound only for a known texture index and a valid stage. The device and the
    // image must also both exist.
    if (texture != -1 && ValidStage(stage)) {
        gfx::Device* device = Device();
        gfx::Texture* image = LevelTexture(texture);
        if (device && image) device->SetTexture(static_cast<DWORD>(stage), image);
    }
    // The looked-up index is stored even when nothing was bound, for example for a stage out of
    // range.
    call.result = texture;
}

void SetAmbientLight(ScriptCommandCall& call) {
    const int red = call.Int(0), green = call.Int(1), blue = call.Int(2);
    // Each component keeps only its low 8 bits, and alpha is always 0xFF. For example, red 255,
    // green 128 and blue 0 give 0xFFFF8000, while a red of 300 becomes 300 & 0xFF = 44.
    const DWORD colour = 0xFF000000u | static_cast<DWORD>(red & 0xFF) << 16 | static_cast<DWORD>(green & 0xFF) << 8 |
                         static_cast<DWORD>(blue & 0xFF);
    if (gfx::Device* device = Device()) device->SetRenderState(gfx::D3DRS_AMBIENT, colour);
}

void ShowMouse(ScriptCommandCall& call) {
    const bool show = call.Bool(0);
    // Without a device the call does nothing.
    if (gfx::Device* device = Device()) device->ShowCursor(show ? TRUE : FALSE);
}

void SetMouseImage(ScriptCommandCall& call) {
    const float hotX = call.Float(0), hotY = call.Float(1);
    const int texture = call.Int(2);
    gfx::Device* device = Device();
    if (!device) return;
    gfx::Surface* surface = nullptr;
    // A texture of -1 passes a null surface to the device.
    if (texture != -1) {
        gfx::Texture* image = LevelTexture(texture);
        if (!image) return;  // no such texture: the cursor stays as it is
        // GetSurfaceLevel adds a COM reference to the surface, and the release below undoes it.
        image->GetSurfaceLevel(0, &surface);
    }
    // Hot spots are truncated toward zero; a negative one is refused by the device as too large.
    device->SetCursorProperties(static_cast<UINT>(static_cast<int>(hotX)), static_cast<UINT>(static_cast<int>(hotY)),
                                surface);
    // Releases the surface taken from level 0, or does nothing when the surface is null.
    gfx::SafeRelease(surface);
}

void DrawImage(ScriptCommandCall& call) {
    const int image = call.Int(0);
    // Height is read before width, and both go to the menu manager in that order.
    const int height = call.Int(1), width = call.Int(2);
    const int x = call.Int(3), y = call.Int(4);
    const float rotation = call.Float(5), depth = call.Float(6);
    const bool blend = call.Bool(7);
    // Without a menu manager, nothing is drawn.
    if (MenuManager* menu = g_engine->menuManager) menu->DrawImage(image, rotation, height, width, x, y, depth, blend);
}

void DrawScopeImage(ScriptCommandCall& call) {
    const int height = call.Int(0), width = call.Int(1);
    const int x = call.Int(2), y = call.Int(3);
    const float rotation = call.Float(4), depth = call.Float(5);
    const bool blend = call.Bool(6);
    // Takes no image index and passes rotation first, then the sizes and the position.
    if (MenuManager* menu = g_engine->menuManager) menu->DrawScopeImage(rotation, height, width, x, y, depth, blend);
}

void AddImage(ScriptCommandCall& call) {
    char name[kTextArgumentSize];
    int image = -1;
    // The result is -1 when the name does not fit or there is no menu manager. Otherwise it is
    // whatever AddImage returns.
    if (call.Text(0, name, sizeof name) && g_engine->menuManager) image = g_engine->menuManager->AddImage(name);
    call.result = image;
}

// Shown by the next frame only; an index that is not a loaded menu image is refused.
void DrawOverlay(ScriptCommandCall& call) {
    const int image = call.Int(0);
    if (image == -1 || !g_engine->menuManager || !g_engine->menuManager->GetImage(image)) return;
    g_engine->overlayImage = image;
    // The image index and the flag are set together. A refused index leaves both as they were.
    g_engine->overlayFlag = true;
}

void RemoveImage(ScriptCommandCall& call) {
    const int image = call.Int(0);
    // An index of -1 is ignored.
    if (image != -1 && g_engine->menuManager) g_engine->menuManager->RemoveImage(image);
}

void AddRndButton(ScriptCommandCall& call) {
    const int x = call.Int(0), y = call.Int(1), radius = call.Int(2), group = call.Int(3);
    // The result is -1 without a menu manager. Otherwise it is the manager's answer.
    call.result = g_engine->menuManager ? g_engine->menuManager->AddRndButton(x, y, radius, group) : -1;
}

void AddSqrButton(ScriptCommandCall& call) {
    const int x = call.Int(0), y = call.Int(1), width = call.Int(2), height = call.Int(3), group = call.Int(4);
    call.result = g_engine->menuManager ? g_engine->menuManager->AddSqrButton(x, y, width, height, group) : -1;
}

void GetButton(ScriptCommandCall& call) {
    const int x = call.Int(0), y = call.Int(1), group = call.Int(2);
    // The result is -1 without a menu manager, as for the button adders.
    call.result = g_engine->menuManager ? g_engine->menuManager->GetButton(x, y, group) : -1;
}

}  // namespace

// Returns false for any id outside the render group.
bool RunRenderCommand(ScriptCommandCall& call) {
    switch (call.id) {
    case cmdAddFont: AddFont(call); return true;
    case cmdDrawText: DrawText(call); return true;
    case cmdSetRenderState: SetRenderState(call, false); return true;
    case cmdSetSamplerState: SetSamplerState(call); return true;
    case cmdSetTStageState: SetTextureStageState(call, false); return true;
    case cmdSetTexure: SetTexure(call); return true;
    // The two Value commands share the named-state functions with the float form switched on.
    case cmdSetTStageValue: SetTextureStageState(call, true); return true;
    case cmdSetRStateValue: SetRenderState(call, true); return true;
    case cmdSetAmbientLight: SetAmbientLight(call); return true;
    case cmdDrawImage: DrawImage(call); return true;
    case cmdAddImage: AddImage(call); return true;
    case cmdShowMouse: ShowMouse(call); return true;
    case cmdDrawOverlay: DrawOverlay(call); return true;
    case cmdSetMouseImage: SetMouseImage(call); return true;
    case cmdAddRndButton: AddRndButton(call); return true;
    case cmdAddSqrButton: AddSqrButton(call); return true;
    case cmdGetButton: GetButton(call); return true;
    case cmdDrawScopeImage: DrawScopeImage(call); return true;
    case cmdRemoveImage: RemoveImage(call); return true;
    // The exposure is stored as given, with no range check here.
    case cmdSetExposure: g_engine->exposure = call.Float(0); return true;
    default: return false;
    }
}
