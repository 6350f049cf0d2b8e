/*
 * Turns script calls into render work. Each row of the command table pairs a command id with a
 * handler that reads its arguments from the ScriptCommandCall, checks them, and then either calls
 * the shared RenderResources or sets state on the device. State commands turn names into an index
 * within a group through the hash manager, then into the device value through
 * Services()->GetRenderStateValue. ShowMouse, SetAmbientLight, SetExposure and DrawText do not
 * write call.result.
 */
#include "engine/render/RenderCommands.h"

#include <bit>
#include <cstring>

#include "engine/core/HashManager.h"
#include "engine/core/Services.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderResources.h"

namespace {

constexpr size_t kFaceNameSize = 64;

gfx::Device* Device() {
    return GraphicsDevice::Instance()->GetDevice();
}

RenderResources& Render() {
    return *Services()->renderResources;
}

// A text argument cut to the buffer instead of refused: texts and face names only show.
void CutText(const ScriptCommandCall& call, unsigned index, char* buffer, size_t size) {
    const skString text = call.String(index);
    // With size 64, a 70-character text copies 63 characters and ends at buffer[63]; a
    // 10-character text copies all 10.
    const size_t length = text.length() < size ? text.length() : size - 1;
    std::memcpy(buffer, text.c_str(), length);
    buffer[length] = '\0';
}

void AddFont(ScriptCommandCall& call) {
    const int height = call.Int(0);
    const int width = call.Int(1);
    const int weight = call.Int(2);
    const int mipLevels = call.Int(3);
    const bool italic = call.Bool(4);
    char face[kFaceNameSize];
    CutText(call, 5, face, sizeof face);
    const int font = Render().AddFont(height, width, weight, mipLevels, italic, face);
    // The -1 is still returned to the script after the error is logged.
    if (font == -1) Services()->LogError("Could Not Add Font.");
    call.result = font;
}

// Tests the font before it reads the other arguments.
void DrawText(ScriptCommandCall& call) {
    const int font = call.Int(0);
    // An invalid font returns before any text is copied, leaving call.result unchanged.
    if (font < 0 || font >= Render().GetFontCount()) return;
    char text[kDrawTextSize];
    CutText(call, 1, text, sizeof text);
    const int x = call.Int(2), y = call.Int(3);
    const int red = call.Int(4), green = call.Int(5), blue = call.Int(6), alpha = call.Int(7);
    Render().QueueText(font, text, x, y, red, green, blue, alpha);
}

// The number of a state or value name in its own group, 0 when it is unknown, of another group
// or too long to be a name.
int StateIndex(const ScriptCommandCall& call, unsigned index, RenderStateGroup group) {
    const skString name = call.String(index);
    const HashManager* names = Services()->hashManager;
    // A null hash manager also gives 0, which every caller treats as a refusal.
    if (name.length() >= kStateNameSize || !names) return 0;
    return names->GetRenderStateIndex(name.c_str(), group);
}

DWORD StateValue(RenderStateGroup group, int index) {
    return Services()->GetRenderStateValue(group, index);
}

bool ValidStage(int stage) {
    return stage >= 0 && stage < static_cast<int>(gfx::kTextureStageCount);
}

bool ValidSampler(int sampler) {
    // Sixteen sampler slots, numbered 0 to 15.
    return sampler >= 0 && sampler < 16;
}

// The state commands store false, then true when the device takes the state.
void SetRenderState(ScriptCommandCall& call, bool floatValue) {
    const int state = StateIndex(call, 0, RenderStateGroup::RenderState);
    // The float variant reads argument 1 as a number; the other looks it up as a named value,
    // where 0 means unknown.
    const float number = floatValue ? call.Float(1) : 0.0f;
    const int value = floatValue ? 0 : StateIndex(call, 1, RenderStateGroup::StateValue);
    call.result = false;
    gfx::Device* device = Device();
    if (state == 0 || (!floatValue && value == 0) || !device) return;
    // std::bit_cast passes the float's bits through unchanged inside the DWORD that the device
    // call takes.
    const DWORD data = floatValue ? std::bit_cast<DWORD>(number) : StateValue(RenderStateGroup::StateValue, value);
    call.result = device->SetRenderState(StateValue(RenderStateGroup::RenderState, state), data) == gfx::D3D_OK;
}

void SetTextureStageState(ScriptCommandCall& call, bool floatValue) {
    const int stage = call.Int(0);
    const int state = StateIndex(call, 1, RenderStateGroup::TextureStageState);
    const float number = floatValue ? call.Float(2) : 0.0f;
    const int value = floatValue ? 0 : StateIndex(call, 2, RenderStateGroup::StateValue);
    call.result = false;
    gfx::Device* device = Device();
    // The stage must lie below gfx::kTextureStageCount, or nothing is set.
    if (state == 0 || (!floatValue && value == 0) || !ValidStage(stage) || !device) return;
    const DWORD data = floatValue ? std::bit_cast<DWORD>(number) : StateValue(RenderStateGroup::StateValue, value);
    call.result = device->SetTextureStageState(static_cast<DWORD>(stage),
                                               StateValue(RenderStateGroup::TextureStageState, state),
                                               data) == gfx::D3D_OK;
}

void SetSamplerState(ScriptCommandCall& call) {
    const int sampler = call.Int(0);
    const int state = StateIndex(call, 1, RenderStateGroup::SamplerState);
    const int value = StateIndex(call, 2, RenderStateGroup::StateValue);
    call.result = false;
    gfx::Device* device = Device();
    // Sampler values are always looked up by name; there is no float form.
    if (state == 0 || value == 0 || !ValidSampler(sampler) || !device) return;
    call.result = device->SetSamplerState(static_cast<DWORD>(sampler), StateValue(RenderStateGroup::SamplerState, state),
                                          StateValue(RenderStateGroup::StateValue, value)) == gfx::D3D_OK;
}

void SetAmbientLight(ScriptCommandCall& call) {
    const int red = call.Int(0), green = call.Int(1), blue = call.Int(2);
    // Each channel keeps its low 8 bits and alpha is 255: (255, 128, 0) gives 0xFFFF8000, and a
    // red of 300 keeps 44.
    const DWORD colour = 0xFF000000u | static_cast<DWORD>(red & 0xFF) << 16 | static_cast<DWORD>(green & 0xFF) << 8 |
                         static_cast<DWORD>(blue & 0xFF);
    if (gfx::Device* device = Device()) device->SetRenderState(gfx::D3DRS_AMBIENT, colour);
}

void ShowMouse(ScriptCommandCall& call) {
    const bool show = call.Bool(0);
    if (gfx::Device* device = Device()) device->ShowCursor(show ? TRUE : FALSE);
}

void SetExposure(ScriptCommandCall& call) {
    // There is no range check; the value is stored for the scene inputs to take.
    Render().exposure = call.Float(0);
}

// The Set*Value rows route through a lambda to the float form of the same handler.
constexpr ScriptCommand kRows[] = {
    {cmdAddFont, AddFont},
    {cmdDrawText, DrawText},
    {cmdSetRenderState, [](ScriptCommandCall& call) { SetRenderState(call, false); }},
    {cmdSetRStateValue, [](ScriptCommandCall& call) { SetRenderState(call, true); }},
    {cmdSetTStageState, [](ScriptCommandCall& call) { SetTextureStageState(call, false); }},
    {cmdSetTStageValue, [](ScriptCommandCall& call) { SetTextureStageState(call, true); }},
    {cmdSetSamplerState, SetSamplerState},
    {cmdSetAmbientLight, SetAmbientLight},
    {cmdShowMouse, ShowMouse},
    {cmdSetExposure, SetExposure},
};

}  // namespace

// Returns the table of ten rows built above.
ScriptCommandTable RenderCommands() {
    return kRows;
}
