// The engine variables that scripts read and write as fields of their own script object. They
// are compared before the file's own fields, so a script cannot hide them.
#include "engine/script/ScriptObject.h"

#include "engine/core/Services.h"
#include "engine/input/InputController.h"

bool ScriptObject::getField(const skString& field, const skString& attribute, skValue& value) {
    if (field == "Timer") {
        value = Timer;
        return true;
    }
    // The cursor position that the last "GetMouseData" read, in window pixels.
    if ((field == "MouseX" || field == "MouseY") && Services()->inputController) {
        const InputController& input = *Services()->inputController;
        value = field == "MouseX" ? input.GetCursorX() : input.GetCursorY();
        return true;
    }
    if (field == "timeElapsed") {
        value = timeElapsed;
        timeElapsed = 0.0f;
        return true;
    }
    return skScriptFileObject::getField(field, attribute, value);
}

bool ScriptObject::setField(const skString& field, const skString& attribute, const skValue& value) {
    if (field == "Remove") {
        remove = value.asBool();
        return true;
    }
    if (field == "ResetTimer") {
        Timer = 0.0f;
        return true;
    }
    return skScriptFileObject::setField(field, attribute, value);
}
