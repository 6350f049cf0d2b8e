#include "engine/script/ScriptCommands.h"

#include <cstring>

#include "engine/core/HashManager.h"
#include "engine/core/Services.h"
#include "engine/script/ScriptObject.h"

namespace {

std::span<const CommandGroupHandler> handlers;

}  // namespace

void SetScriptCommandHandlers(std::span<const CommandGroupHandler> handlersById) {
    handlers = handlersById;
}

int GetScriptCommandId(const skString& method) {
    const EngineServices* services = Services();
    if (method.length() >= kCommandNameSize || !services || !services->hashManager) return 0;
    return services->hashManager->GetCommandId(method.c_str());
}

bool ScriptCommandCall::Text(unsigned index, char* buffer, size_t size) const {
    const skString text = arguments[index].asString();
    if (text.length() >= size) {
        Services()->LogError("Script Text Too Long For Command:", kScriptCommandNames[id - 1]);
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.length() + 1);
    return true;
}

bool ScriptObject::callMethod(const skString& method, const skArgumentList& arguments,
                              skValue& result, skCallContext& context) {
    ++running;
    struct Leave {
        int& count;
        ~Leave() { --count; }
    } leave{running};

    const int id = GetScriptCommandId(method);
    if (id == 0) return skScriptFileObject::callMethod(method, arguments, result, context);
    ScriptCommandCall call{static_cast<ScriptCommandId>(id), *this, arguments, result,
                           Services()->GetCurrentPawn()};
    const auto index = static_cast<size_t>(id);
    const CommandGroupHandler run = index < handlers.size() ? handlers[index] : nullptr;
    return run && run(call);
}
