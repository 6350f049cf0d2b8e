/*
 * Joins the component command tables into one array indexed by command id, keeps it in a
 * file-level copy, and routes a script object's method calls through it. A method name becomes an
 * id through the hash manager. A name that is no command goes to the script base object, and a
 * command with a handler gets a ScriptCommandCall and runs. Reading past the argument list turns
 * its bounds exception into MissingScriptArgument. Until SetScriptCommandHandlers is called, every
 * entry is null, so each command call returns false.
 */
#include "engine/script/ScriptCommands.h"

#include <cstring>

#include "engine/core/HashManager.h"
#include "engine/core/Services.h"
#include "engine/script/ScriptObject.h"

namespace {

// Value-initialised, so every handler is null until SetScriptCommandHandlers copies a joined array
// in.
ScriptCommandHandlers handlers{};

}  // namespace

// Rows are taken in table order, and the first valid row for an id wins. Example: a second row
// with id 5 is reported as "command id 5 (name) has two rows" and dropped. A row with a null
// handler is reported and leaves its id free for a later row.
ScriptCommandHandlers JoinScriptCommands(std::span<const ScriptCommandTable> tables,
                                         std::vector<std::string>* faults) {
    ScriptCommandHandlers joined{};
    for (const ScriptCommandTable& table : tables) {
        for (const ScriptCommand& row : table) {
            const int id = row.id;
            std::string fault;
            if (id < 1 || id > kScriptCommandCount)
                fault = "command id " + std::to_string(id) + " lies outside 1.." + std::to_string(kScriptCommandCount);
            else if (joined[static_cast<size_t>(id)])
                fault = "command id " + std::to_string(id) + " (" + kScriptCommandNames[id - 1] + ") has two rows";
            else if (!row.run)
                fault = "command id " + std::to_string(id) + " (" + kScriptCommandNames[id - 1] + ") has no handler";
            if (fault.empty()) joined[static_cast<size_t>(id)] = row.run;
            else if (faults) faults->push_back(fault);
        }
    }
    return joined;
}

void SetScriptCommandHandlers(const ScriptCommandHandlers& joined) {
    handlers = joined;
}

// A name of 32 or more characters, or a missing services or hash manager, gives 0, so the call
// falls through to the base object.
int GetScriptCommandId(const skString& method) {
    const EngineServices* services = Services();
    if (method.length() >= kCommandNameSize || !services || !services->hashManager) return 0;
    return services->hashManager->GetCommandId(method.c_str());
}

std::string MissingScriptArgument::Reason() const {
    return std::string(kScriptCommandNames[command - 1]) + ": argument " + std::to_string(index) +
           " (counted from 0) is missing";
}

// An index past the end surfaces as the list's bounds exception; it is rethrown with the command
// id and index so Run can log a readable reason.
const skValue& ScriptCommandCall::Argument(unsigned index) const {
    try {
        return arguments[index];
    } catch (const skBoundsException& error) {
        throw MissingScriptArgument(error, id, index);
    }
}

bool ScriptCommandCall::Text(unsigned index, char* buffer, size_t size) const {
    const skString text = String(index);
    // The text needs its length plus one byte for the null. With a size of 32, 31 characters fit
    // and 32 are refused.
    if (text.length() >= size) {
        Services()->LogError("Script Text Too Long For Command:", kScriptCommandNames[id - 1]);
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.length() + 1);
    return true;
}

bool ScriptObject::callMethod(const skString& method, const skArgumentList& arguments,
                              skValue& result, skCallContext& context) {
    // The count stays raised for the whole call, and Leave's destructor lowers it on every return
    // and on exceptions. FreeRetired relies on this count to keep an object alive while one of its
    // calls is still on the stack.
    ++running;
    struct Leave {
        int& count;
        ~Leave() { --count; }
    } leave{running};

    const int id = GetScriptCommandId(method);
    if (id == 0) return skScriptFileObject::callMethod(method, arguments, result, context);
    // An id above the table's range is treated as unhandled rather than read past the array.
    const ScriptCommandHandler run = id <= kScriptCommandCount ? handlers[static_cast<size_t>(id)] : nullptr;
    // False here makes Run log "Script Order Not Found" once for this method name.
    if (!run) return false;
    ScriptCommandCall call{static_cast<ScriptCommandId>(id), *this, arguments, result,
                           Services()->GetCurrentPawn()};
    run(call);
    return true;
}
