// Each command is one call of the input controller, which answers "not pressed" for a key, binding
// or button number outside its tables. Without an input controller (its start-up step failed)
// nothing is down and nothing is read.
#include "engine/input/InputCommands.h"

#include "engine/core/Services.h"
#include "engine/input/InputController.h"

namespace {

// Reads the owner's controller at every call, so commands see it as soon as start-up sets it.
// Services() must already be registered.
InputController* Input() {
    return Services()->inputController;
}

void GetMouseData(ScriptCommandCall&) {
    if (InputController* input = Input()) input->ReadMouse();
}

// Stores false before it reads its argument.
void IsKeyDown(ScriptCommandCall& call) {
    call.result = false;
    const int index = call.Int(0);
    if (Input() && Input()->IsKeyDown(index)) call.result = true;
}

void FillDIKeyBuffer(ScriptCommandCall&) {
    if (InputController* input = Input()) input->ReadKeyboard();
}

void CheckDIKey(ScriptCommandCall& call) {
    // The argument is read before the controller is checked, as in IsJButtonDown. Without a
    // controller the answer is false.
    const int index = call.Int(0);
    call.result = Input() && Input()->IsKeyPressed(index);
}

void GetControlOptions(ScriptCommandCall& call) {
    // -1 stands for no controller, here and in GetDIKey, KeyIsDown, GetJoyButton and
    // WhichMouseButton. With a controller, its value is passed on unchanged.
    call.result = Input() ? Input()->GetControlOptions() : -1;
}

void GetDIKey(ScriptCommandCall& call) {
    call.result = Input() ? Input()->GetPressedKey() : -1;
}

void KeyIsDown(ScriptCommandCall& call) {
    // The result is GetAsyncKey's value itself, or -1, unlike the true or false of IsKeyDown.
    call.result = Input() ? Input()->GetAsyncKey() : -1;
}

void GetJoyStickData(ScriptCommandCall& call) {
    // True only when ReadJoystick reports a successful read. The result is false both without a
    // controller and on a failed read.
    call.result = false;
    if (Input() && Input()->ReadJoystick()) call.result = true;
}

void GetJoyButton(ScriptCommandCall& call) {
    call.result = Input() ? Input()->GetJoyButton() : -1;
}

void IsJButtonDown(ScriptCommandCall& call) {
    const int button = call.Int(0);
    call.result = Input() && Input()->IsJoyButtonDown(button);
}

void WhichMouseButton(ScriptCommandCall& call) {
    call.result = Input() ? Input()->GetMouseButton() : -1;
}

// The action keys: the command ids follow the names, not the binding slots.
template <bool (InputController::*isDown)() const>
void ActionKey(ScriptCommandCall& call) {
    // Each instantiation calls one const member of the controller through the pointer-to-member
    // isDown. The result is false when there is no controller or that key is up.
    call.result = false;
    if (Input() && (Input()->*isDown)()) call.result = true;
}

// Maps each script command id to its handler. The first eleven rows call the controller's readers
// and queries, and the rest are one ActionKey each for a bound action.
constexpr ScriptCommand kRows[] = {
    {cmdGetMouseData, GetMouseData},
    {cmdIsKeyDown, IsKeyDown},
    {cmdFillDIKeyBuffer, FillDIKeyBuffer},
    {cmdCheckDIKey, CheckDIKey},
    {cmdGetControlOptions, GetControlOptions},
    {cmdGetDIKey, GetDIKey},
    {cmdKeyIsDown, KeyIsDown},
    {cmdGetJoyStickData, GetJoyStickData},
    {cmdGetJoyButton, GetJoyButton},
    {cmdIsJButtonDown, IsJButtonDown},
    {cmdWhichMouseButton, WhichMouseButton},
    {cmdFireKeyDown, ActionKey<&InputController::IsFireKeyDown>},
    {cmdMStraightKeyDown, ActionKey<&InputController::IsMoveStraightKeyDown>},
    {cmdMBackKeyDown, ActionKey<&InputController::IsMoveBackKeyDown>},
    {cmdMLeftKeyDown, ActionKey<&InputController::IsStrafeLeftKeyDown>},
    {cmdMRightKeyDown, ActionKey<&InputController::IsStrafeRightKeyDown>},
    {cmdTurnRightKeyDown, ActionKey<&InputController::IsTurnRightKeyDown>},
    {cmdTurnLeftKeyDown, ActionKey<&InputController::IsTurnLeftKeyDown>},
    {cmdSWeaponKeyDown, ActionKey<&InputController::IsSwitchWeaponKeyDown>},
    {cmdZoomInKeyDown, ActionKey<&InputController::IsZoomInKeyDown>},
    {cmdZoomOutKeyDown, ActionKey<&InputController::IsZoomOutKeyDown>},
    {cmdLookUpKeyDown, ActionKey<&InputController::IsLookUpKeyDown>},
    {cmdLookDownKeyDown, ActionKey<&InputController::IsLookDownKeyDown>},
    {cmdMENUKeyDown, ActionKey<&InputController::IsMenuKeyDown>},
    {cmdSTARTKeyDown, ActionKey<&InputController::IsStartKeyDown>},
    {cmdArrowLeftKeyDown, ActionKey<&InputController::IsArrowLeftKeyDown>},
    {cmdArrowRightKeyDown, ActionKey<&InputController::IsArrowRightKeyDown>},
    {cmdArrowUpKeyDown, ActionKey<&InputController::IsArrowUpKeyDown>},
    {cmdArrowDownKeyDown, ActionKey<&InputController::IsArrowDownKeyDown>},
    {cmdPeekLeftKeyDown, ActionKey<&InputController::IsPeekLeftKeyDown>},
    {cmdPeekRightKeyDown, ActionKey<&InputController::IsPeekRightKeyDown>},
    {cmdJUMPKeyDown, ActionKey<&InputController::IsJumpKeyDown>},
    {cmdCROUCHKeyDown, ActionKey<&InputController::IsCrouchKeyDown>},
    {cmdACTIONKeyDown, ActionKey<&InputController::IsActionKeyDown>},
    {cmdESCAPEKeyDown, ActionKey<&InputController::IsEscapeKeyDown>},
};

}  // namespace

ScriptCommandTable InputCommands() {
    // kRows has static storage, so the table returned from it stays valid after the call.
    return kRows;
}
