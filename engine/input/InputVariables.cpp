/*
 * Links named script variables to the input controller through a static table of rows, each with a
 * reader, a writer, or both slots filled as the name needs. A reader fills the value and returns
 * whether it answered, so a false return, here only when no controller exists, leaves the script
 * file's own field in charge. A writer hands the value to the controller and does nothing without
 * one. Rows with no writer are read-only and rows with no reader are write-only. Every access
 * looks the controller up through Services() again rather than keeping it.
 */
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

// The vertical counterpart of ReadMouseX: it gives the cursor stored by the last ReadMouse, not
// where the pointer is now.
bool ReadMouseY(ScriptObject&, skValue& value) {
    const InputController* input = Services()->inputController;
    if (input) value = input->GetCursorY();
    return input != nullptr;
}

// The stored method comes from the first value of "keyboard.ini", or from a "controlChoice" write
// since then.
bool ReadControlMethod(ScriptObject&, skValue& value) {
    const InputController* input = Services()->inputController;
    if (input) value = input->GetControlMethod();
    return input != nullptr;
}

// Reading it writes "keyboard.ini" and gives whether that worked.
bool ReadSaveKeyData(ScriptObject&, skValue& value) {
    // It returns true even without a controller, so the script then gets false rather than its own
    // field.
    InputController* input = Services()->inputController;
    value = input && input->SaveBindings();
    return true;
}

// The float is stored as given; GetSensitivity later turns it into an integer through
// skFloatToInt.
void WriteMouseSensitivity(ScriptObject&, const skValue& value) {
    if (InputController* input = Services()->inputController) input->SetMouseSensitivity(value.asFloat());
}

// This writes the same value that "controlMethod" reads and that SaveBindingsFile puts first in
// the file.
void WriteControlChoice(ScriptObject&, const skValue& value) {
    if (InputController* input = Services()->inputController) input->SetControlMethod(value.asInt());
}

// A key-table index, stored unchecked: the key tests answer "not pressed" outside the table.
template <KeyBinding slot>
void WriteBinding(ScriptObject&, const skValue& value) {
    // The template argument fixes the slot at compile time, so each binding row gets its own
    // writer.
    if (InputController* input = Services()->inputController) input->SetBinding(slot, value.asInt());
}

// Row order here need not follow the KeyBinding order, since each binding writer names its own
// slot.
constexpr ScriptVariable kRows[] = {
    {"MouseX", ReadMouseX, nullptr},
    {"MouseY", ReadMouseY, nullptr},
    {"controlMethod", ReadControlMethod, nullptr},
    {"SaveKeyData", ReadSaveKeyData, nullptr},
    {"setMouseSens", nullptr, WriteMouseSensitivity},
    {"controlChoice", nullptr, WriteControlChoice},
    {"FireKey", nullptr, WriteBinding<KeyBinding::Fire>},
    {"MoveStraightKey", nullptr, WriteBinding<KeyBinding::MoveStraight>},
    {"MoveBackKey", nullptr, WriteBinding<KeyBinding::MoveBack>},
    {"StrafeLeftKey", nullptr, WriteBinding<KeyBinding::StrafeLeft>},
    {"StrafeRightKey", nullptr, WriteBinding<KeyBinding::StrafeRight>},
    {"TurnRightKey", nullptr, WriteBinding<KeyBinding::TurnRight>},
    {"TurnLeftKey", nullptr, WriteBinding<KeyBinding::TurnLeft>},
    {"SwitchWeaponKey", nullptr, WriteBinding<KeyBinding::SwitchWeapon>},
    {"ZoomInKey", nullptr, WriteBinding<KeyBinding::ZoomIn>},
    {"ZoomOutKey", nullptr, WriteBinding<KeyBinding::ZoomOut>},
    {"LookUpKey", nullptr, WriteBinding<KeyBinding::LookUp>},
    {"LookDownKey", nullptr, WriteBinding<KeyBinding::LookDown>},
    {"MenuKey", nullptr, WriteBinding<KeyBinding::Menu>},
    {"StartKey", nullptr, WriteBinding<KeyBinding::Start>},
    {"ArrowLeftKey", nullptr, WriteBinding<KeyBinding::ArrowLeft>},
    {"ArrowRightKey", nullptr, WriteBinding<KeyBinding::ArrowRight>},
    {"ArrowUpKey", nullptr, WriteBinding<KeyBinding::ArrowUp>},
    {"ArrowDownKey", nullptr, WriteBinding<KeyBinding::ArrowDown>},
    {"PeekLeftKey", nullptr, WriteBinding<KeyBinding::PeekLeft>},
    {"PeekRightKey", nullptr, WriteBinding<KeyBinding::PeekRight>},
    {"JumpKey", nullptr, WriteBinding<KeyBinding::Jump>},
    {"CrouchKey", nullptr, WriteBinding<KeyBinding::Crouch>},
    {"ActionKey", nullptr, WriteBinding<KeyBinding::Action>},
    {"EscapeKey", nullptr, WriteBinding<KeyBinding::Escape>},
};

}  // namespace

ScriptVariableTable InputVariables() {
    return kRows;
}
