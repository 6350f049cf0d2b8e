// Commands that read the keyboard, mouse and game controller and test keys, bound actions and
// buttons. Each is one call of the input controller, which answers "not pressed" for a key,
// binding or button number outside its tables.
#include "app/Engine.h"
#include "app/commands/CommandGroups.h"
#include "engine/input/InputController.h"

namespace {

// The action keys: the command ids follow the names, not the binding slots.
struct ActionKey {
    // Compared against the id of the current call.
    ScriptCommandId id;
    // A pointer to a const InputController member. It is called on the controller only when one
    // exists.
    bool (InputController::*isDown)() const;
};

// 24 rows, searched in order with the first match used. Each id must appear only once, or the
// later rows for that id are never reached.
constexpr ActionKey kActionKeys[] = {
    {cmdFireKeyDown, &InputController::IsFireKeyDown},
    {cmdMStraightKeyDown, &InputController::IsMoveStraightKeyDown},
    {cmdMBackKeyDown, &InputController::IsMoveBackKeyDown},
    {cmdMLeftKeyDown, &InputController::IsStrafeLeftKeyDown},
    {cmdMRightKeyDown, &InputController::IsStrafeRightKeyDown},
    {cmdTurnRightKeyDown, &InputController::IsTurnRightKeyDown},
    {cmdTurnLeftKeyDown, &InputController::IsTurnLeftKeyDown},
    {cmdSWeaponKeyDown, &InputController::IsSwitchWeaponKeyDown},
    {cmdZoomInKeyDown, &InputController::IsZoomInKeyDown},
    {cmdZoomOutKeyDown, &InputController::IsZoomOutKeyDown},
    {cmdLookUpKeyDown, &InputController::IsLookUpKeyDown},
    {cmdLookDownKeyDown, &InputController::IsLookDownKeyDown},
    {cmdMENUKeyDown, &InputController::IsMenuKeyDown},
    {cmdSTARTKeyDown, &InputController::IsStartKeyDown},
    {cmdArrowLeftKeyDown, &InputController::IsArrowLeftKeyDown},
    {cmdArrowRightKeyDown, &InputController::IsArrowRightKeyDown},
    {cmdArrowUpKeyDown, &InputController::IsArrowUpKeyDown},
    {cmdArrowDownKeyDown, &InputController::IsArrowDownKeyDown},
    {cmdPeekLeftKeyDown, &InputController::IsPeekLeftKeyDown},
    {cmdPeekRightKeyDown, &InputController::IsPeekRightKeyDown},
    {cmdJUMPKeyDown, &InputController::IsJumpKeyDown},
    {cmdCROUCHKeyDown, &InputController::IsCrouchKeyDown},
    {cmdACTIONKeyDown, &InputController::IsActionKeyDown},
    {cmdESCAPEKeyDown, &InputController::IsEscapeKeyDown},
};

// Returns false for an id that is not an action key, so the caller can pass on the command as
// unhandled. For an action key the result is always set, either true or false.
bool RunActionKey(ScriptCommandCall& call, const InputController* input) {
    for (const ActionKey& key : kActionKeys) {
        if (key.id != call.id) continue;
        // The result starts as false, so a missing controller or a key that is up both give false.
        call.result = false;
        // The member pointer is applied to the controller, so the test calls whichever
        // Is...KeyDown method the row names.
        if (input && (input->*key.isDown)()) call.result = true;
        return true;
    }
    return false;
}

}  // namespace

// Without an input controller (its start-up step failed) nothing is down and nothing is read.
bool RunInputCommand(ScriptCommandCall& call) {
    // Fetched once per call, so every case sees the same controller.
    InputController* input = g_engine->inputController;
    switch (call.id) {
    case cmdGetMouseData:
        // Only reads the mouse into the controller and leaves the command's result unset.
        if (input) input->ReadMouse();
        return true;
    case cmdIsKeyDown: {
        call.result = false;
        // The key index is read from the arguments even when there is no controller.
        const int index = call.Int(0);
        if (input && input->IsKeyDown(index)) call.result = true;
        return true;
    }
    case cmdFillDIKeyBuffer:
        // Only reads the keyboard into the controller and leaves the command's result unset.
        if (input) input->ReadKeyboard();
        return true;
    case cmdCheckDIKey: {
        const int index = call.Int(0);
        // The controller is asked only when it exists, so the result is false without one.
        call.result = input && input->IsKeyPressed(index);
        return true;
    }
    case cmdGetControlOptions:
        // Queries that return a number give -1 without a controller. Queries that test a key or
        // button give false instead.
        call.result = input ? input->GetControlOptions() : -1;
        return true;
    case cmdGetDIKey:
        call.result = input ? input->GetPressedKey() : -1;
        return true;
    case cmdKeyIsDown:
        call.result = input ? input->GetAsyncKey() : -1;
        return true;
    case cmdGetJoyStickData:
        call.result = false;
        // The result is true only when a controller exists and the joystick read succeeds.
        if (input && input->ReadJoystick()) call.result = true;
        return true;
    case cmdGetJoyButton:
        call.result = input ? input->GetJoyButton() : -1;
        return true;
    case cmdIsJButtonDown: {
        // The button number is read from the arguments even when there is no controller.
        const int button = call.Int(0);
        call.result = input && input->IsJoyButtonDown(button);
        return true;
    }
    case cmdWhichMouseButton:
        call.result = input ? input->GetMouseButton() : -1;
        return true;
    default:
        // Ids outside the cases above go to the action-key table. Any id that is not there either
        // returns false.
        return RunActionKey(call, input);
    }
}
