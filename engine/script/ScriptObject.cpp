#include "engine/script/ScriptObject.h"

#include <cstring>
#include <memory>
#include <vector>

#include "app/Engine.h"
#include "simscript/skParseException.h"
#include "simscript/skRuntimeException.h"

namespace {

std::vector<std::unique_ptr<ScriptObject>> retired;

bool CopyText(char* buffer, size_t size, const char* text) {
    if (!text || std::strlen(text) >= size) return false;
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return true;
}

}  // namespace

ScriptObject::ScriptObject(const char* path)
    : ScriptObject(path, skCallContext(&g_engine->interpreter)) {}

ScriptObject::ScriptObject(const char* path, skCallContext&& context)
    : skScriptFileObject(path, context) {}

ScriptObject::~ScriptObject() {
    if (g_engine) Unregister();
}

void ScriptObject::Unregister() {
    if (!active) return;
    active = false;
    // Another object may have been registered under the same name since.
    skValue global;
    if (name[0] && g_engine->interpreter.findGlobal(name, global) && global.obj() == this)
        g_engine->interpreter.removeGlobal(name);
}

bool ScriptObject::SetOrder(const char* newOrder) {
    return CopyText(order, sizeof order, newOrder);
}

bool ScriptObject::SetName(const char* newName) {
    return CopyText(name, sizeof name, newName);
}

void ScriptObject::RunOrder() {
    char method[kOrderSize];
    std::memcpy(method, order, sizeof method);  // a "NewOrder" while it runs changes order
    Run(method);
}

void ScriptObject::RunMethod(const char* method) {
    Run(method);
}

void ScriptObject::Run(const char* method) {
    const float tick = static_cast<float>(g_engine->clock.realTick);
    Timer += tick;
    timeElapsed += tick;
    skCallContext context(&g_engine->interpreter);
    skArgumentList arguments;
    skValue result;
    try {
        callMethod(method, arguments, result, context);
    } catch (const skRuntimeException& error) {
        LogScriptError("Runtime Error - Order:", method, error.toString());
        os::PostQuitMessage(0);
    } catch (const skParseException& error) {
        LogScriptError("Parse Error - Order:", method, error.toString());
        os::PostQuitMessage(0);
    } catch (...) {
        g_engine->LogError("Low Level Script Error - Order:", name);
        g_engine->LogError(order);
        os::PostQuitMessage(0);
    }
}

void ScriptObject::Retire(ScriptObject* script) {
    if (!script) return;
    script->Unregister();
    retired.emplace_back(script);
}

void ScriptObject::FreeRetired() {
    std::erase_if(retired, [](const std::unique_ptr<ScriptObject>& script) {
        return !script->IsRunning();
    });
}

void LogScriptError(const char* kind, const char* order, const skString& text) {
    g_engine->LogError(kind, order);
    // A parse error holds one line per compile error; each line is cut to the log's line size.
    const char* line = text.c_str();
    while (*line) {
        const char* end = std::strchr(line, '\n');
        const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        if (length > 0) {
            char buffer[kLineSize];
            const size_t kept = length < sizeof buffer ? length : sizeof buffer - 1;
            std::memcpy(buffer, line, kept);
            buffer[kept] = '\0';
            g_engine->LogError(buffer);
        }
        line += length + (end ? 1 : 0);
    }
}
