/*
 * ScriptObject reads its own script file and hands the parsed tree to the script base object. It
 * keeps its name and order in fixed buffers. It runs methods through the interpreter, logs any
 * errors, and posts quit for fatal ones. Unregister removes its global at most once, whether
 * called from Retire or from the destructor. Retire moves an object into a file-level list, and
 * FreeRetired deletes only those with no call running, so an object retired from within its own
 * method lives until that call has returned.
 */
#include "engine/script/ScriptObject.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Services.h"
#include "engine/script/ScriptCommands.h"
#include "platform/os/files.h"
#include "platform/os/os.h"
#include "simscript/skTextSource.h"
#include "simscript/skTreeNodeReader.h"
#include "simscript/skParseException.h"
#include "simscript/skRuntimeException.h"

namespace {

std::vector<std::unique_ptr<ScriptObject>> retired;

// Larger script files are taken for a mistake rather than read into memory.
constexpr long kMaxScriptFileSize = 64L << 20;

// Success means no error text was set, so the caller's error string must start empty. Example: a
// 100-byte file resizes the text to 100 and must read all 100 bytes.
bool ReadScriptFile(const char* path, std::string* text, std::string* error) {
    FILE* file = path ? os::OpenFile(path, "rb") : nullptr;
    if (!file) {
        *error = path ? os::GetLastFileError() : "no path";
        return false;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // The limit is 64 << 20 = 67108864 bytes, checked before any memory is taken.
    if (size > kMaxScriptFileSize) *error = "larger than 64 MiB";
    else if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) *error = std::strerror(errno);
    else {
        text->resize(static_cast<size_t>(size));
        if (std::fread(text->data(), 1, text->size(), file) != text->size()) *error = "cannot be read whole";
    }
    std::fclose(file);
    return error->empty();
}

bool CopyText(char* buffer, size_t size, const char* text) {
    // Null and any text whose length reaches the buffer size are refused, and the buffer is left
    // unchanged.
    if (!text || std::strlen(text) >= size) return false;
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return true;
}

}  // namespace

// The base is given no file name, so it reads nothing: the file is read here, through the
// program's own opener, and its tree handed to the base.
ScriptObject::ScriptObject(const char* path)
    : ScriptObject(path, skCallContext(&Services()->interpreter)) {}

ScriptObject::ScriptObject(const char* path, skCallContext&& context) : skScriptFileObject("", context) {
    std::string text;
    // On a read failure the base gets no tree, and readError keeps the reason.
    if (!ReadScriptFile(path, &text, &readError)) return;
    skStringTextSource source(skString(text.c_str(), static_cast<unsigned>(text.size())));
    skTreeNodeReader reader(source, path);
    setNode(path, reader.read(), true);
}

ScriptObject::~ScriptObject() {
    // The Services check covers destruction after the services are gone, when there is no
    // interpreter to unregister from.
    if (Services()) Unregister();
}

void ScriptObject::Unregister() {
    if (!active) return;
    active = false;
    // Another object may have been registered under the same name since.
    skValue global;
    // The global is removed only if it still points at this object, and an empty name is never
    // looked up.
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
    // The whole buffer is copied, so the method name stays fixed even if the order changes during
    // the call.
    std::memcpy(method, order, sizeof method);  // a "NewOrder" while it runs changes order
    Run(method);
}

void ScriptObject::RunMethod(const char* method) {
    Run(method);
}

void ScriptObject::Run(const char* method) {
    // Both counters grow by the same tick before the call; TakeTimeElapsed clears only
    // timeElapsed, so Timer keeps growing.
    const float tick = static_cast<float>(Services()->clock.realTick);
    Timer += tick;
    timeElapsed += tick;
    skCallContext context(&Services()->interpreter);
    skArgumentList arguments;
    skValue result;
    try {
        // The set logs each missing method name only once per object.
        if (!callMethod(method, arguments, result, context) && missingOrders.insert(method).second)
            Services()->LogError("Script Order Not Found:", method);
    } catch (const skRuntimeException& error) {
        LogScriptError("Runtime Error - Order:", method, error.toString());
        // Runtime and parse errors end the program through the quit message, and so do all other
        // errors through LogLowLevelError.
        os::PostQuitMessage(0);
    } catch (const skParseException& error) {
        LogScriptError("Parse Error - Order:", method, error.toString());
        os::PostQuitMessage(0);
    } catch (const MissingScriptArgument& error) {
        LogLowLevelError(error.Reason().c_str());
    } catch (...) {
        LogLowLevelError(nullptr);
    }
}

// The three lines of an error other than the script language's own, and its reason when known.
void ScriptObject::LogLowLevelError(const char* reason) const {
    Services()->LogError("Low Level Script Error - Order:", name);
    Services()->LogError(order);
    if (reason) Services()->LogError(reason);
    os::PostQuitMessage(0);
}

void ScriptObject::Retire(ScriptObject* script) {
    if (!script) return;
    script->Unregister();
    // The list now owns the object; it is deleted only by FreeRetired.
    retired.emplace_back(script);
}

void ScriptObject::FreeRetired() {
    // Erasing an entry destroys its unique_ptr, which deletes the object; its destructor's
    // Unregister then does nothing, since Retire already cleared active.
    std::erase_if(retired, [](const std::unique_ptr<ScriptObject>& script) {
        return !script->IsRunning();
    });
}

// Logs the kind with the order on one line, then the text, which LogErrorLines splits into one log
// line per line of text.
void LogScriptError(const char* kind, const char* order, const skString& text) {
    Services()->LogError(kind, order);
    // A parse error holds one line per compile error.
    Services()->LogErrorLines(text.c_str());
}
