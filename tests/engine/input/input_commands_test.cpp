// The input commands called as a script calls them, on a real window with SDL events pushed into
// its queue: each reads its arguments as the script gives them and asks the input controller,
// whose own answers input_controller_test.cpp checks. So each command is compared with the
// controller's answer to the same question, in a state where every question has its own answer.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputController.h"
#include "simscript/skBoundsException.h"
#include "support/virtual_joysticks.h"
#include "tests/engine/script/script_fixture.h"
#include "tests/platform/input/test_window.h"

namespace {

// The script fixture's engine and script files, inside a test that also owns a window.
struct ScriptHost : ScriptTest {
    using ScriptTest::Call;
    using ScriptTest::engine;
    using ScriptTest::Load;
    void TestBody() override {}
};

class InputCommands : public input_test::InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        host.engine.screenWidth = 640;
        host.engine.screenHeight = 480;
        controller = new InputController();
        host.engine.inputController = controller;  // the engine deletes it
        ASSERT_TRUE(controller->Init(window, nullptr));
        controller->SetDefaultBindings();  // whatever lies beside the test program
        script = host.Load("test { }");
    }
    void TearDown() override {
        joysticks.DetachAll();
        InputWindowTest::TearDown();
    }

    skValue Do(const char* command, std::initializer_list<skValue> arguments = {}) {
        return host.Call(script, command, Arguments(arguments));
    }

    ScriptHost host;
    InputController* controller = nullptr;
    ScriptObject* script = nullptr;
    VirtualJoysticks joysticks;
};

TEST_F(InputCommands, EachQueryGivesTheControllersAnswerToItsArguments) {
    // Space held (key table 118, poll table 46), the right mouse button and controller button 7.
    SDL_Joystick* stick = joysticks.Attach();
    ASSERT_TRUE(controller->InitJoystick());
    SDL_JoystickSetVirtualButton(stick, 7, SDL_PRESSED);
    PushKey(SDL_SCANCODE_SPACE, true);
    PushButton(SDL_BUTTON_RIGHT, true);
    ASSERT_TRUE(controller->ReadJoystick());  // the button's event reaches the controller
    controller->BeginFrame();
    controller->ReadKeyboard();
    controller->ReadMouse();
    ASSERT_TRUE(controller->ReadJoystick());

    const struct {
        const char* command;
        std::vector<skValue> arguments;
        std::function<skValue(InputController&)> answer;
    } cases[] = {
        {"CheckDIKey", {118.9f}, [](InputController& c) { return skValue(c.IsKeyPressed(118)); }},
        {"CheckDIKey", {10}, [](InputController& c) { return skValue(c.IsKeyPressed(10)); }},
        {"IsKeyDown", {"46"}, [](InputController& c) { return skValue(c.IsKeyDown(46)); }},
        {"IsKeyDown", {47}, [](InputController& c) { return skValue(c.IsKeyDown(47)); }},
        {"KeyIsDown", {}, [](InputController& c) { return skValue(c.GetAsyncKey()); }},
        {"GetDIKey", {}, [](InputController& c) { return skValue(c.GetPressedKey()); }},
        {"GetControlOptions", {}, [](InputController& c) { return skValue(c.GetControlOptions()); }},
        {"WhichMouseButton", {}, [](InputController& c) { return skValue(c.GetMouseButton()); }},
        {"GetJoyStickData", {}, [](InputController& c) { return skValue(c.ReadJoystick()); }},
        {"GetJoyButton", {}, [](InputController& c) { return skValue(c.GetJoyButton()); }},
        {"IsJButtonDown", {7.5f}, [](InputController& c) { return skValue(c.IsJoyButtonDown(7)); }},
        {"IsJButtonDown", {6}, [](InputController& c) { return skValue(c.IsJoyButtonDown(6)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        skArgumentList arguments;
        for (const skValue& argument : c.arguments) arguments.append(argument);
        const skValue result = host.Call(script, c.command, arguments);
        const skValue answer = c.answer(*controller);
        EXPECT_EQ(result.type(), answer.type());
        EXPECT_EQ(result.asString(), answer.asString());
    }
    // The state gives each question its own answer, so a command asking another question fails.
    EXPECT_EQ(Do("GetDIKey").asInt(), 118);
    EXPECT_EQ(Do("KeyIsDown").asInt(), 46);
    EXPECT_EQ(Do("GetControlOptions").asInt(), 3);
    EXPECT_EQ(Do("WhichMouseButton").asInt(), 1);
    EXPECT_EQ(Do("GetJoyButton").asInt(), 7);
}

TEST_F(InputCommands, ReadCommandsReadTheirDevice) {
    PushKey(SDL_SCANCODE_SPACE, true);
    controller->BeginFrame();
    EXPECT_EQ(Do("FillDIKeyBuffer").asString(), "unset");
    EXPECT_TRUE(controller->IsKeyPressed(118));
    PushMotion(5, -3);
    EXPECT_EQ(Do("GetMouseData").asString(), "unset");
    EXPECT_EQ(controller->GetMouseX(), 5);
    EXPECT_EQ(controller->GetMouseY(), -3);
}

// Ids follow the names and not the slots: "MStraightKeyDown" tests slot 3, "MLeftKeyDown" slot 1.
TEST_F(InputCommands, EachActionKeyTestsItsBindingSlot) {
    const struct {
        const char* command;
        KeyBinding slot;
    } keys[] = {
        {"FireKeyDown", KeyBinding::Fire},
        {"MStraightKeyDown", KeyBinding::MoveStraight},
        {"MBackKeyDown", KeyBinding::MoveBack},
        {"MLeftKeyDown", KeyBinding::StrafeLeft},
        {"MRightKeyDown", KeyBinding::StrafeRight},
        {"TurnRightKeyDown", KeyBinding::TurnRight},
        {"TurnLeftKeyDown", KeyBinding::TurnLeft},
        {"SWeaponKeyDown", KeyBinding::SwitchWeapon},
        {"ZoomInKeyDown", KeyBinding::ZoomIn},
        {"ZoomOutKeyDown", KeyBinding::ZoomOut},
        {"LookUpKeyDown", KeyBinding::LookUp},
        {"LookDownKeyDown", KeyBinding::LookDown},
        {"MENUKeyDown", KeyBinding::Menu},
        {"STARTKeyDown", KeyBinding::Start},
        {"ArrowLeftKeyDown", KeyBinding::ArrowLeft},
        {"ArrowRightKeyDown", KeyBinding::ArrowRight},
        {"ArrowUpKeyDown", KeyBinding::ArrowUp},
        {"ArrowDownKeyDown", KeyBinding::ArrowDown},
        {"PeekLeftKeyDown", KeyBinding::PeekLeft},
        {"PeekRightKeyDown", KeyBinding::PeekRight},
        {"JUMPKeyDown", KeyBinding::Jump},
        {"CROUCHKeyDown", KeyBinding::Crouch},
        {"ACTIONKeyDown", KeyBinding::Action},
        {"ESCAPEKeyDown", KeyBinding::Escape},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.command);
        // Bound alone to U: the command follows its own slot and no other command sees U.
        controller->SetBinding(key.slot, 124);
        PushKey(SDL_SCANCODE_U, true);
        controller->BeginFrame();
        Do("FillDIKeyBuffer");
        for (const auto& other : keys) {
            const skValue down = Do(other.command);
            EXPECT_EQ(down.type(), skValue::T_Bool);
            EXPECT_EQ(down.asBool(), other.slot == key.slot) << other.command;
        }
        PushKey(SDL_SCANCODE_U, false);
        controller->SetDefaultBindings();
    }
}

// A tap shorter than a frame, on each device: every read of the frame after it agrees whether it
// came, whichever read comes first and however often it reads, in the frame where the engine takes
// or shares the mouse and in the one where the window gets the focus back too; the frame after that
// sees none.
TEST_F(InputCommands, EveryReadOfAFrameAgreesAboutItsTapsAndNoLaterFrameSeesThem) {
    SDL_Joystick* stick = joysticks.Attach();
    ASSERT_TRUE(controller->InitJoystick());
    ASSERT_TRUE(controller->ReadJoystick());  // acquired before the tap, as a game's first read does
    struct Read {
        const char* command;
        std::vector<skValue> arguments;
        const char* down;  // the answer while the key or button reads as down; null for a command
        const char* up;    // that answers nothing, which only reads
    };
    enum Device { kKeyboard = 1, kMouse = 2, kController = 4 };
    const struct {
        Device device;
        const char* name;
        std::function<void(bool down)> press;
        std::vector<Read> reads;
    } devices[] = {
        {kKeyboard, "keyboard (Space)",
         [this](bool down) { PushKey(SDL_SCANCODE_SPACE, down); },
         {{"FillDIKeyBuffer", {}, nullptr, nullptr},
          {"FireKeyDown", {}, "true", "false"},
          {"GetDIKey", {}, "118", "-1"},
          {"FireKeyDown", {}, "true", "false"},
          {"CheckDIKey", {118}, "true", "false"},
          {"KeyIsDown", {}, "46", "-1"},
          {"IsKeyDown", {46}, "true", "false"},
          {"KeyIsDown", {}, "46", "-1"},
          {"IsKeyDown", {46}, "true", "false"}}},
        {kMouse, "mouse (left button)",
         [this](bool down) { PushButton(SDL_BUTTON_LEFT, down); },
         {{"GetMouseData", {}, nullptr, nullptr},
          {"WhichMouseButton", {}, "0", "-1"},
          {"IsKeyDown", {72}, "true", "false"},
          {"KeyIsDown", {}, "72", "-1"},
          {"GetMouseData", {}, nullptr, nullptr},
          {"WhichMouseButton", {}, "0", "-1"}}},
        {kController, "controller (button 3)",
         [this, stick](bool down) {
             SDL_JoystickSetVirtualButton(stick, 3, down ? SDL_PRESSED : SDL_RELEASED);
             controller->ReadJoystick();  // as the event pump, it brings SDL the change
         },
         {{"GetJoyStickData", {}, "true", "true"},
          {"GetJoyButton", {}, "3", "-1"},
          {"IsJButtonDown", {3}, "true", "false"},
          {"GetJoyStickData", {}, "true", "true"},
          {"GetJoyButton", {}, "3", "-1"}}},
    };
    // Which devices the frame sees the press on, after what led to it: a press that a device
    // could not see is forgotten by the polled keys too.
    const struct {
        const char* what;
        std::function<void(const std::function<void(bool)>& press, const std::function<void()>& read)> lead;
        int seenBy;
    } frames[] = {
        {"a tap in the frame before",
         [this](const auto& press, const auto&) {
             press(true);
             press(false);
             controller->BeginFrame();
         },
         kKeyboard | kMouse | kController},
        {"a tap, then the frame where the game takes the mouse",
         [this](const auto& press, const auto&) {
             press(true);
             press(false);
             controller->BeginFrame();
             controller->HoldMouse(true);
         },
         kKeyboard | kController},
        {"a tap, then the frame where the menu shares the mouse again",
         [this](const auto& press, const auto&) {
             press(true);
             press(false);
             controller->BeginFrame();
             controller->HoldMouse(false);
         },
         kKeyboard | kController},
        {"a tap while another window has the focus, which then comes back",
         [this](const auto& press, const auto&) {
             PushFocus(false);
             press(true);
             press(false);
             PushFocus(true);
             controller->BeginFrame();
         },
         kController},
        {"held and read as the focus goes, released while it is away, and the focus back",
         [this](const auto& press, const auto& read) {
             press(true);
             controller->BeginFrame();
             read();
             PushFocus(false);
             press(false);
             PushFocus(true);
             controller->BeginFrame();
         },
         0},
    };
    for (const auto& device : devices) {
        const auto readAll = [&](const std::string& situation, bool down) {
            for (int pass = 0; pass < 2; ++pass) {
                for (const Read& read : device.reads) {
                    skArgumentList arguments;
                    for (const skValue& argument : read.arguments) arguments.append(argument);
                    const skValue result = host.Call(script, read.command, arguments);
                    const char* expected = down ? read.down : read.up;
                    if (!expected) continue;
                    EXPECT_EQ(std::string(result.asString().c_str()), expected)
                        << device.name << ", " << situation << ": " << read.command << ", pass " << pass;
                }
            }
        };
        for (const auto& frame : frames) {
            frame.lead(device.press, [&] { readAll(std::string(frame.what) + ", while held", true); });
            readAll(frame.what, (frame.seenBy & device.device) != 0);
            controller->BeginFrame();
            readAll(std::string(frame.what) + ", a frame later", false);
        }
    }
}

// Space and the left button held and read, then the focus goes. In every frame while another window
// has it, every read finds nothing down, before the frame reads the devices and after, whether they
// were released there or are still held (the window without the focus hears no release).
TEST_F(InputCommands, WhileTheFocusIsAwayNothingReadsAsDown) {
    for (const bool releasedAway : {true, false}) {
        SCOPED_TRACE(releasedAway ? "released while away" : "still held while away");
        PushKey(SDL_SCANCODE_SPACE, true);
        PushButton(SDL_BUTTON_LEFT, true);
        PushMotion(5, 0);
        controller->BeginFrame();
        Do("FillDIKeyBuffer");
        Do("GetMouseData");
        ASSERT_TRUE(Do("FireKeyDown").asBool());
        ASSERT_EQ(Do("KeyIsDown").asInt(), 46);
        ASSERT_EQ(Do("WhichMouseButton").asInt(), 0);
        ASSERT_EQ(controller->GetMouseX(), 5);

        PushFocus(false);
        if (releasedAway) {
            PushKey(SDL_SCANCODE_SPACE, false);
            PushButton(SDL_BUTTON_LEFT, false);
        }
        for (int frame = 0; frame < 3; ++frame) {
            controller->BeginFrame();
            for (const char* when : {"before the frame's reads", "after them"}) {
                const std::string where = std::string(when) + ", frame " + std::to_string(frame);
                EXPECT_FALSE(Do("FireKeyDown").asBool()) << where;
                EXPECT_FALSE(Do("CheckDIKey", {118}).asBool()) << where;
                EXPECT_FALSE(Do("IsKeyDown", {46}).asBool()) << where;
                EXPECT_FALSE(Do("IsKeyDown", {72}).asBool()) << where;
                EXPECT_EQ(Do("KeyIsDown").asInt(), -1) << where;
                EXPECT_EQ(Do("WhichMouseButton").asInt(), -1) << where;
                EXPECT_EQ(controller->GetMouseX(), 0) << where;
                EXPECT_EQ(Do("GetDIKey").asInt(), -1) << where;
                Do("FillDIKeyBuffer");
                Do("GetMouseData");
            }
        }
        PushKey(SDL_SCANCODE_SPACE, false);
        PushButton(SDL_BUTTON_LEFT, false);
        PushFocus(true);
        controller->BeginFrame();
    }
}

TEST_F(InputCommands, MissingArgumentsRaiseTheBoundsException) {
    for (const char* command : {"CheckDIKey", "IsJButtonDown"}) EXPECT_THROW(Do(command), skBoundsException) << command;
    // "IsKeyDown" stores false before it reads its argument.
    skValue result("unset");
    skCallContext context(&host.engine.interpreter);
    EXPECT_THROW(script->callMethod("IsKeyDown", {}, result, context), skBoundsException);
    EXPECT_EQ(result.type(), skValue::T_Bool);
    EXPECT_FALSE(result.asBool());
}

// Without an input controller every command answers as if nothing were attached or down.
class InputCommandsWithoutController : public ScriptTest {};

TEST_F(InputCommandsWithoutController, AnswerNothingDown) {
    ScriptObject* script = Load("test { }");
    for (const char* command : {"GetMouseData", "FillDIKeyBuffer"}) EXPECT_EQ(Call(script, command).asString(), "unset");
    for (const char* command : {"GetControlOptions", "GetDIKey", "KeyIsDown", "GetJoyButton", "WhichMouseButton"})
        EXPECT_EQ(Call(script, command).asInt(), -1) << command;
    for (const char* command : {"IsKeyDown", "CheckDIKey", "IsJButtonDown"})
        EXPECT_FALSE(Call(script, command, Arguments({0})).asBool()) << command;
    for (const char* command : {"GetJoyStickData", "FireKeyDown", "MStraightKeyDown", "ESCAPEKeyDown", "JUMPKeyDown"}) {
        const skValue down = Call(script, command);
        EXPECT_EQ(down.type(), skValue::T_Bool) << command;
        EXPECT_FALSE(down.asBool()) << command;
    }
}

}  // namespace
