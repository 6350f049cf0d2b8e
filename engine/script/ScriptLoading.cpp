/*
 * LoadScriptObject builds the file's path under the scripts folder and makes the object with the
 * given maker or the default one. It catches the script language's exceptions and logs them. It
 * then requires the file to have opened and the order and name to fit. Any failure deletes the
 * object, logs the name, and returns null.
 */
#include "engine/script/ScriptLoading.h"

#include <cstring>

#include "engine/core/Services.h"
#include "engine/script/ScriptObject.h"
#include "platform/os/files.h"
#include "simscript/skBoundsException.h"
#include "simscript/skException.h"

namespace {

ScriptObject* MakeScriptObject(const char* path) { return new ScriptObject(path); }

}  // namespace

ScriptObject* LoadScriptObject(const char* file, const char* name, const char* order, ScriptMaker make) {
    EngineServices* services = Services();
    if (!services) return nullptr;
    ScriptObject* script = nullptr;
    // The file name is checked for length and for staying inside the scripts folder before any
    // path is built; a refused name skips making the object.
    const bool usable = file && std::strlen(file) < kPathSize && os::IsSafeRelativeName(file);
    if (const char* path = usable ? services->ContentPath(folder::kScripts, file) : nullptr) {
        try {
            script = (make ? make : MakeScriptObject)(path);
        } catch (const skException& error) {
            LogScriptError("Runtime Error - Order:", order ? order : "", error.toString());
        } catch (const skBoundsException& error) {
            LogScriptError("Runtime Error - Order:", order ? order : "", error.toString());
        } catch (...) {
        }
    }
    // Deleting null does nothing, so this one branch covers both an object that was never made and
    // one that is unusable.
    if (!script || !script->fileOpened() || !script->SetOrder(order) || !script->SetName(name)) {
        delete script;
        services->LogError("Could Not Load Script:", name ? name : "");
        return nullptr;
    }
    return script;
}
