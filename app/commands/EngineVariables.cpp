/*
 * Maps script variable names to getters and setters that read or write the running engine through
 * g_engine at the moment of each access. Each row has either a reader or a writer. A variable with
 * no writer can only be read, and a variable with no reader can only be written. Every reader
 * reports success, and the shader version readers give an empty text when no graphics device
 * exists.
 */
#include "app/commands/EngineVariables.h"

#include "app/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "platform/gfx/d3dx.h"

namespace {

bool ReadLevelLoaded(ScriptObject&, skValue& value) {
    // The current flag is read at each access, so a level loaded or dropped since the last read is
    // seen at once.
    value = g_engine->levelLoaded;
    return true;
}

// 0.0 to 0.9999 in steps of 0.0001.
bool ReadRandom(ScriptObject&, skValue& value) {
    value = g_engine->RandomRange(0.0f, 1.0f);
    return true;
}

bool ReadAverageTick(ScriptObject&, skValue& value) {
    // The clock's tick values are converted to float, the number type the scripts get.
    value = static_cast<float>(g_engine->clock.averageTick);
    return true;
}

bool ReadRealTick(ScriptObject&, skValue& value) {
    value = static_cast<float>(g_engine->clock.realTick);
    return true;
}

bool ReadScreenHeight(ScriptObject&, skValue& value) {
    // The sizes are those the engine holds now, not fixed at start-up.
    value = g_engine->screenHeight;
    return true;
}

bool ReadScreenWidth(ScriptObject&, skValue& value) {
    value = g_engine->screenWidth;
    return true;
}

// Without a device the profiles are empty texts.
bool ReadShaderVersion(skValue& value, const char* (*profile)(gfx::Device*)) {
    // Asks for the device at each read, so a device made after start-up is seen.
    gfx::Device* device = GraphicsDevice::Instance()->GetDevice();
    // The profile function is called only when a device exists. A null text from it becomes "" as
    // well.
    const char* text = device ? profile(device) : nullptr;
    value = skString(text ? text : "");
    return true;
}

bool ReadVShaderVersion(ScriptObject&, skValue& value) {
    return ReadShaderVersion(value, gfx::GetVertexShaderProfile);
}

bool ReadPShaderVersion(ScriptObject&, skValue& value) {
    return ReadShaderVersion(value, gfx::GetPixelShaderProfile);
}

bool ReadEngineMode(ScriptObject&, skValue& value) {
    value = g_engine->engineMode;
    return true;
}

void WriteIndoors(ScriptObject&, const skValue& value) {
    // Any value is reduced to true or false with asBool.
    g_engine->Indoors = value.asBool();
}

void WriteRenderWeapon(ScriptObject&, const skValue& value) {
    g_engine->renderWeapon = value.asBool();
}

// Any value, 'gotoMenu = 0;' too, returns to the menu.
void WriteGotoMenu(ScriptObject&, const skValue&) {
    g_engine->engineMode = 0;
}

void WriteLogMedia(ScriptObject&, const skValue& value) {
    g_engine->LogMedia = value.asBool();
}

// Each name is matched as written: a script reads "Random" and writes "Indoors". An access by a
// name missing here, or in the direction a row leaves null, has no function in this table to call.
constexpr ScriptVariable kRows[] = {
    {"levelLoaded", ReadLevelLoaded, nullptr},
    {"Random", ReadRandom, nullptr},
    {"averageTick", ReadAverageTick, nullptr},
    {"realTick", ReadRealTick, nullptr},
    {"screenHeight", ReadScreenHeight, nullptr},
    {"screenWidth", ReadScreenWidth, nullptr},
    {"VShaderVersion", ReadVShaderVersion, nullptr},
    {"PShaderVersion", ReadPShaderVersion, nullptr},
    {"engineMode", ReadEngineMode, nullptr},
    {"Indoors", nullptr, WriteIndoors},
    {"renderWeapon", nullptr, WriteRenderWeapon},
    {"gotoMenu", nullptr, WriteGotoMenu},
    {"LogMedia", nullptr, WriteLogMedia},
};

}  // namespace

ScriptVariableTable EngineVariables() {
    return kRows;
}
