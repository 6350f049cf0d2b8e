#include "engine/script/ScriptObject.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Services.h"
#include "platform/os/os.h"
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
    : ScriptObject(path, skCallContext(&Services()->interpreter)) {}

ScriptObject::ScriptObject(const char* path, skCallContext&& context)
    : skScriptFileObject(path, context) {}

ScriptObject::~ScriptObject() {
    if (Services()) Unregister();
}

void ScriptObject::Unregister() {
    if (!active) return;
    active = false;
    // Another object may have been registered under the same name since.
    skValue global;
    if (name[0] && Services()->interpreter.findGlobal(name, global) && global.obj() == this)
        Services()->interpreter.removeGlobal(name);
}

bool ScriptObject::SetOrder(const char* newOrder) {
    return CopyText(order, sizeof order, newOrder);
}

bool ScriptObject::SetName(const char* newName) {
    return CopyText(name, sizeof name, newName);
}

float ScriptObject::TakeTimeElapsed() {
    const float elapsed = timeElapsed;
    timeElapsed = 0.0f;
    return elapsed;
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
    const float tick = static_cast<float>(Services()->clock.realTick);
    Timer += tick;
    timeElapsed += tick;
    skCallContext context(&Services()->interpreter);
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
        Services()->LogError("Low Level Script Error - Order:", name);
        Services()->LogError(order);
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
    Services()->LogError(kind, order);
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
            Services()->LogError(buffer);
        }
        line += length + (end ? 1 : 0);
    }
}
