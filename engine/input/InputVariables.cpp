#include "engine/input/InputVariables.h"

#include "engine/core/Services.h"
#include "engine/input/InputController.h"

namespace {

// The cursor position that the last "GetMouseData" read, in window pixels. Without an input
// controller the script file's own field answers.
bool ReadMouseX(ScriptObject&, skValue& value) {
    const InputController* input = Services()->inputController;
    if (input) value = input->GetCursorX();
    return input != nullptr;
}

bool ReadMouseY(ScriptObject&, skValue& value) {
    const InputController* input = Services()->inputController;
    if (input) value = input->GetCursorY();
    return input != nullptr;
}

constexpr ScriptVariable kRows[] = {
    {"MouseX", ReadMouseX, nullptr},
    {"MouseY", ReadMouseY, nullptr},
};

}  // namespace

ScriptVariableTable InputVariables() {
    return kRows;
}
