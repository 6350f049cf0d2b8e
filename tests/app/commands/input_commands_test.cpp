// The input commands driven from a script, on a real window with SDL events pushed into its queue.
#include <SDL.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/input/InputController.h"
#include "simscript/skBoundsException.h"
#include "support/virtual_joysticks.h"
#include "tests/engine/script/script_fixture.h"
#include "tests/platform/input/test_window.h"

namespace {

// One row per action command: the script command, the binding slot it should read, and the key the
// default bindings are expected to put in that slot. Several rows share a default key (R, RETURN,
// ESCAPE and the arrows), so pressing one key can make more than one command true.
struct ActionKeyCase {
    const char* command;
    KeyBinding slot;
    SDL_Scancode defaultKey;
};

// Ids follow the names and not the slots: "MStraightKeyDown" tests slot 3, "MLeftKeyDown" slot 1.
const ActionKeyCase kActionKeys[] = {
    {"FireKeyDown", KeyBinding::Fire, SDL_SCANCODE_SPACE},
    {"MStraightKeyDown", KeyBinding::MoveStraight, SDL_SCANCODE_W},
    {"MBackKeyDown", KeyBinding::MoveBack, SDL_SCANCODE_S},
    {"MLeftKeyDown", KeyBinding::StrafeLeft, SDL_SCANCODE_A},
    {"MRightKeyDown", KeyBinding::StrafeRight, SDL_SCANCODE_D},
    {"TurnRightKeyDown", KeyBinding::TurnRight, SDL_SCANCODE_RIGHT},
    {"TurnLeftKeyDown", KeyBinding::TurnLeft, SDL_SCANCODE_LEFT},
    {"SWeaponKeyDown", KeyBinding::SwitchWeapon, SDL_SCANCODE_1},
    {"ZoomInKeyDown", KeyBinding::ZoomIn, SDL_SCANCODE_Z},
    {"ZoomOutKeyDown", KeyBinding::ZoomOut, SDL_SCANCODE_X},
    {"LookUpKeyDown", KeyBinding::LookUp, SDL_SCANCODE_UP},
    {"LookDownKeyDown", KeyBinding::LookDown, SDL_SCANCODE_DOWN},
    {"MENUKeyDown", KeyBinding::Menu, SDL_SCANCODE_ESCAPE},
    {"STARTKeyDown", KeyBinding::Start, SDL_SCANCODE_RETURN},
    {"ArrowLeftKeyDown", KeyBinding::ArrowLeft, SDL_SCANCODE_LEFT},
    {"ArrowRightKeyDown", KeyBinding::ArrowRight, SDL_SCANCODE_RIGHT},
    {"ArrowUpKeyDown", KeyBinding::ArrowUp, SDL_SCANCODE_UP},
    {"ArrowDownKeyDown", KeyBinding::ArrowDown, SDL_SCANCODE_DOWN},
    {"PeekLeftKeyDown", KeyBinding::PeekLeft, SDL_SCANCODE_R},
    {"PeekRightKeyDown", KeyBinding::PeekRight, SDL_SCANCODE_E},
    {"JUMPKeyDown", KeyBinding::Jump, SDL_SCANCODE_R},
    {"CROUCHKeyDown", KeyBinding::Crouch, SDL_SCANCODE_T},
    {"ACTIONKeyDown", KeyBinding::Action, SDL_SCANCODE_RETURN},
    {"ESCAPEKeyDown", KeyBinding::Escape, SDL_SCANCODE_ESCAPE},
};

// A script whose method "Do<command>" calls the input command, passing on its argument where the
// command takes one; "DoIsKeyDownNone" calls "IsKeyDown" without one.
std::string InputScript() {
    // The script is one object, "test", with one method per command, named "Do" plus the command.
    // For "GetDIKey" the loop writes `DoGetDIKey [() { return GetDIKey(); }]`, which lets the
    // fixture reach every command through a single call path.
    std::string text = "test {\n";
    for (const char* command :
         {"GetMouseData", "FillDIKeyBuffer", "GetControlOptions", "GetDIKey", "KeyIsDown",
          "GetJoyStickData", "GetJoyButton", "WhichMouseButton"})
        text += std::string("Do") + command + " [() { return " + command + "(); }]\n";
    // These three commands take an index, so their wrappers pass the script argument i through
    // unchanged.
    for (const char* command : {"IsKeyDown", "CheckDIKey", "IsJButtonDown"})
        text += std::string("Do") + command + " [(i) { return " + command + "(i); }]\n";
    for (const ActionKeyCase& key : kActionKeys)
        text += std::string("Do") + key.command + " [() { return " + key.command + "(); }]\n";
    text += "DoIsKeyDownNone [() { return IsKeyDown(); }]\n";
    return text + "}";
}

// The script fixture's engine and script files, inside a test that also owns a window.
struct ScriptHost : ScriptTest {
    using ScriptTest::Call;
    using ScriptTest::engine;
    using ScriptTest::Load;
    // An empty TestBody lets the fixture be built as a plain member that holds the engine and
    // script helpers; it never runs as a test of its own.
    void TestBody() override {}
};

class InputCommands : public input_test::InputWindowTest {
protected:
    // The order matters: the base sets up the window first, and the controller is handed to the
    // engine before Init is asserted. If the assertion fails, the engine still owns the controller
    // and deletes it. The script is loaded last, once the controller is in place.
    void SetUp() override {
        InputWindowTest::SetUp();
        host.engine.screenWidth = 640;
        host.engine.screenHeight = 480;
        controller = new InputController();
        host.engine.inputController = controller;  // the engine deletes it
        ASSERT_TRUE(controller->Init(window, nullptr));
        controller->SetDefaultBindings();  // whatever lies beside the test program
        script = host.Load(InputScript());
    }

    // Maps a command name onto its wrapper, so Do("GetDIKey") calls the script method
    // "DoGetDIKey".
    skValue Do(const std::string& command, std::initializer_list<skValue> arguments = {}) {
        return host.Call(script, ("Do" + command).c_str(), Arguments(arguments));
    }
    bool Down(const std::string& command) { return Do(command).asBool(); }

    // Presses or releases a key, then reads the keyboard as a script does.
    void Key(SDL_Scancode scancode, bool down) {
        // Pushing the event is not enough for the table commands (CheckDIKey and the action keys):
        // they only see the state taken by the last FillDIKeyBuffer or GetDIKey read.
        PushKey(scancode, down);
        Do("FillDIKeyBuffer");
    }

    ScriptHost host;
    InputController* controller = nullptr;
    ScriptObject* script = nullptr;
};

// CheckDIKey and the action keys answer from the last keyboard read, not from the live queue. 118
// is the index this test expects space to fill.
TEST_F(InputCommands, KeysByTableIndexSeeTheLastRead) {
    Key(SDL_SCANCODE_SPACE, true);
    EXPECT_TRUE(Do("CheckDIKey", {118}).asBool());
    EXPECT_FALSE(Do("CheckDIKey", {10}).asBool());
    EXPECT_TRUE(Do("CheckDIKey", {118.9f}).asBool()) << "a float index is truncated";
    PushKey(SDL_SCANCODE_SPACE, false);
    EXPECT_TRUE(Do("CheckDIKey", {118}).asBool()) << "released after the read: still down";
    EXPECT_TRUE(Down("FireKeyDown"));

    // With no key down, GetDIKey answers -1. Its read also takes in the release pushed before it,
    // so index 118 turns false on the next line.
    EXPECT_EQ(Do("GetDIKey").asInt(), -1);  // reads the keyboard
    EXPECT_FALSE(Do("CheckDIKey", {118}).asBool());
    PushKey(SDL_SCANCODE_SPACE, true);
    EXPECT_EQ(Do("GetDIKey").asInt(), 118);
    EXPECT_TRUE(Down("FireKeyDown")) << "GetDIKey's read serves the action keys";
}

// Rebinding to U (index 124 here) gets round the shared default keys. With only this slot on U,
// exactly the one command whose slot matches must answer true.
TEST_F(InputCommands, EachActionKeyTestsItsBindingSlot) {
    for (const ActionKeyCase& key : kActionKeys) {
        SCOPED_TRACE(key.command);
        Key(key.defaultKey, true);
        EXPECT_TRUE(Down(key.command));
        Key(key.defaultKey, false);
        EXPECT_FALSE(Down(key.command));

        // Bound alone to U: the command follows its own slot and no other command sees U.
        controller->SetBinding(key.slot, 124);
        Key(SDL_SCANCODE_U, true);
        for (const ActionKeyCase& other : kActionKeys)
            EXPECT_EQ(Down(other.command), other.slot == key.slot) << other.command;
        Key(SDL_SCANCODE_U, false);
        // Restoring the defaults after each row is needed. Without it, slots from earlier rows
        // would stay bound to U and more than one command would answer true on the next row.
        controller->SetDefaultBindings();
    }
}

// Four keys are held down and index 143 reads true, so every false answer below comes from the
// index itself, not from an empty table.
TEST_F(InputCommands, IndicesOutsideTheTablesAnswerNotPressed) {
    for (SDL_Scancode key : {SDL_SCANCODE_0, SDL_SCANCODE_Z, SDL_SCANCODE_SPACE, SDL_SCANCODE_KP_PERIOD})
        Key(key, true);
    ASSERT_TRUE(Do("CheckDIKey", {143}).asBool());
    for (int index : {-1, 144, 255, 256, 1000, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(Do("CheckDIKey", {index}).asBool());
        EXPECT_FALSE(Do("IsJButtonDown", {index}).asBool());
        // An out-of-range binding must make FireKeyDown answer false rather than read outside the
        // table.
        controller->SetBinding(KeyBinding::Fire, index);  // as a keyboard.ini might bind it
        EXPECT_FALSE(Down("FireKeyDown"));
    }
    EXPECT_FALSE(Do("IsJButtonDown", {32}).asBool());
    for (int index : {-1, 83, 91, 93, 99, 100, INT_MAX, INT_MIN})
        EXPECT_FALSE(Do("IsKeyDown", {index}).asBool()) << index;
    EXPECT_TRUE(Do("IsKeyDown", {92}).asBool()) << "the second number-pad decimal slot";
}

// KeyIsDown and IsKeyDown poll the queue themselves, with no FillDIKeyBuffer. They use their own
// numbering: space is 46 here, against 118 for CheckDIKey.
TEST_F(InputCommands, PolledKeys) {
    EXPECT_EQ(Do("KeyIsDown").asInt(), -1);
    PushKey(SDL_SCANCODE_SPACE, true);
    EXPECT_EQ(Do("KeyIsDown").asInt(), 46);
    EXPECT_TRUE(Do("IsKeyDown", {46}).asBool());
    PushKey(SDL_SCANCODE_SPACE, false);
    EXPECT_FALSE(Do("IsKeyDown", {46}).asBool());

    // Pressed and released between two queries: seen by the first only.
    PushKey(SDL_SCANCODE_KP_PERIOD, true);
    PushKey(SDL_SCANCODE_KP_PERIOD, false);
    EXPECT_TRUE(Do("IsKeyDown", {82}).asBool());
    EXPECT_FALSE(Do("IsKeyDown", {82}).asBool());
    EXPECT_EQ(Do("KeyIsDown").asInt(), -1);

    // "IsKeyDown" stores false before it reads its missing argument.
    skValue result("unset");
    // The test calls the object's IsKeyDown directly through callMethod, so that result can still
    // be checked after the throw.
    skCallContext context(&host.engine.interpreter);
    EXPECT_THROW(script->callMethod("IsKeyDown", {}, result, context), skBoundsException);
    EXPECT_EQ(result.type(), skValue::T_Bool);
    EXPECT_FALSE(result.asBool());
    // Through the script wrapper, the same exception passes out of the script method to the
    // caller.
    EXPECT_THROW(Do("IsKeyDownNone"), skBoundsException);
}

// WhichMouseButton reports the state of the last GetMouseData: 1 for right, 0 for left, -1 for
// none. GetMouseX and GetMouseY give that read's motion, 5 and -3.
TEST_F(InputCommands, MouseButtonsAfterGetMouseData) {
    PushButton(SDL_BUTTON_RIGHT, true);
    EXPECT_EQ(Do("WhichMouseButton").asInt(), -1) << "no read yet";
    Do("GetMouseData");
    EXPECT_EQ(Do("WhichMouseButton").asInt(), 1);
    PushMotion(5, -3);
    PushWheel(1);
    Do("GetMouseData");
    EXPECT_EQ(controller->GetMouseX(), 5);
    EXPECT_EQ(controller->GetMouseY(), -3);
    PushButton(SDL_BUTTON_RIGHT, false);
    PushButton(SDL_BUTTON_LEFT, true);
    Do("GetMouseData");
    EXPECT_EQ(Do("WhichMouseButton").asInt(), 0);
    PushButton(SDL_BUTTON_LEFT, false);
    Do("GetMouseData");
    EXPECT_EQ(Do("WhichMouseButton").asInt(), -1);
}

// TearDown detaches the virtual joysticks before the base teardown, so no attached device carries
// over into the next test.
class InputCommandsJoystick : public InputCommands {
protected:
    void TearDown() override {
        joysticks.DetachAll();
        InputCommands::TearDown();
    }
    SDL_Joystick* Attach() { return joysticks.Attach(); }
    VirtualJoysticks joysticks;
};

// With no joystick, GetControlOptions answers 2. With one attached it answers 3 (see the next
// test), and with no controller at all it answers -1.
TEST_F(InputCommandsJoystick, WithoutAControllerKeyboardAndMouseOnly) {
    EXPECT_FALSE(controller->InitJoystick());
    EXPECT_EQ(Do("GetControlOptions").asInt(), 2);
    const skValue read = Do("GetJoyStickData");
    EXPECT_EQ(read.type(), skValue::T_Bool);
    EXPECT_FALSE(read.asBool());
    EXPECT_EQ(Do("GetJoyButton").asInt(), -1);
    EXPECT_FALSE(Do("IsJButtonDown", {0}).asBool());
}

// Virtual button changes only reach GetJoyButton and IsJButtonDown after a GetJoyStickData read.
// After 31 is pressed and 7 released, the next read reports 31.
TEST_F(InputCommandsJoystick, ButtonsOfTheLastRead) {
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(controller->InitJoystick());
    EXPECT_EQ(Do("GetControlOptions").asInt(), 3);
    SDL_JoystickSetVirtualButton(stick, 7, SDL_PRESSED);
    EXPECT_EQ(Do("GetJoyButton").asInt(), -1) << "no read yet";
    EXPECT_TRUE(Do("GetJoyStickData").asBool());
    EXPECT_EQ(Do("GetJoyButton").asInt(), 7);
    EXPECT_TRUE(Do("IsJButtonDown", {7}).asBool());
    EXPECT_FALSE(Do("IsJButtonDown", {6}).asBool());
    SDL_JoystickSetVirtualButton(stick, 31, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick, 7, SDL_RELEASED);
    EXPECT_TRUE(Do("GetJoyStickData").asBool());
    EXPECT_EQ(Do("GetJoyButton").asInt(), 31);
}

// Without an input controller every command answers as if nothing were attached or down.
class InputCommandsWithoutController : public ScriptTest {};

// The read commands run first so that every later query runs after them without a controller.
// GetControlOptions answers -1 here, like the other queries.
TEST_F(InputCommandsWithoutController, AnswerNothingDown) {
    ScriptObject* script = Load(InputScript());
    for (const char* command : {"GetMouseData", "FillDIKeyBuffer"}) Call(script, (std::string("Do") + command).c_str());
    for (const char* command : {"GetControlOptions", "GetDIKey", "KeyIsDown", "GetJoyButton", "WhichMouseButton"})
        EXPECT_EQ(Call(script, (std::string("Do") + command).c_str()).asInt(), -1) << command;
    for (const char* command : {"IsKeyDown", "CheckDIKey", "IsJButtonDown"})
        EXPECT_FALSE(Call(script, (std::string("Do") + command).c_str(), Arguments({0})).asBool()) << command;
    EXPECT_FALSE(Call(script, "DoGetJoyStickData").asBool());
    for (const ActionKeyCase& key : kActionKeys)
        EXPECT_FALSE(Call(script, (std::string("Do") + key.command).c_str()).asBool()) << key.command;
}

}  // namespace
