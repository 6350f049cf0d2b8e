// Devices made, acquired, read and destroyed on the main thread while other threads queue events.
// SDL runs the event watches on the thread that queues the event, so a device must be safe to
// destroy while a watch runs elsewhere, and what the watch takes must reach the reads soundly
// (run it under ThreadSanitizer too).
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/platform/input/test_window.h"
#include "tests/support/virtual_joysticks.h"

namespace input_test {
namespace {

// Keys, buttons, motion, wheel, controller buttons and the window's focus going and coming, as
// fast as the thread can queue them.
void QueueEvents(Uint32 windowId, SDL_JoystickID controller, const std::atomic<bool>& stop) {
    for (unsigned step = 0; !stop.load(std::memory_order_relaxed); ++step) {
        const bool down = step % 2 == 0;
        SDL_Event event{};
        switch (step / 2 % 6) {
        case 0:
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = windowId;
            event.key.keysym.scancode = SDL_SCANCODE_SPACE;
            break;
        case 1:
            event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = windowId;
            event.button.button = SDL_BUTTON_LEFT;
            break;
        case 2:
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = windowId;
            event.motion.xrel = 1;
            break;
        case 3:
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = windowId;
            event.wheel.y = 1;
            break;
        case 4:
            event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
            event.jbutton.which = controller;
            event.jbutton.button = 2;
            break;
        default:
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = windowId;
            event.window.event = down ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        }
        SDL_PushEvent(&event);
    }
}

using ThreadsTest = InputWindowTest;

TEST_F(ThreadsTest, DevicesComeAndGoWhileOtherThreadsQueueEvents) {
    constexpr int kRounds = 1500;
    constexpr int kQueueingThreads = 3;
    VirtualJoysticks joysticks;
    joysticks.Attach();
    const auto controllers = EnumerateControllers();
    ASSERT_EQ(controllers.size(), 1u);
    const auto controllerId = static_cast<SDL_JoystickID>(controllers[0].guidInstance.Data1);

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kQueueingThreads; ++i)
        threads.emplace_back(QueueEvents, WindowId(), controllerId, std::cref(stop));

    const struct {
        const input::GUID* guid;
        const input::DIDATAFORMAT* format;
        DWORD level;
        DWORD size;
    } kinds[] = {
        {&input::GUID_SysKeyboard, &input::c_dfDIKeyboard, kForeground, 256},
        {&input::GUID_SysMouse, &input::c_dfDIMouse, input::DISCL_EXCLUSIVE | input::DISCL_FOREGROUND,
         sizeof(input::DIMOUSESTATE)},
        {&controllers[0].guidInstance, &input::c_dfDIJoystick, 0, sizeof(input::DIJOYSTATE)},
    };
    BYTE state[256];
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<input::DirectInputDevice>> devices;
        for (const auto& kind : kinds) {
            std::unique_ptr<input::DirectInputDevice> device;
            ASSERT_EQ(directInput->CreateDevice(*kind.guid, &device), input::DI_OK);
            ASSERT_EQ(device->SetDataFormat(kind.format), input::DI_OK);
            if (kind.level) {
                ASSERT_EQ(device->SetCooperativeLevel(window, kind.level), input::DI_OK);
            }
            // Refused while the focus is away, which the other threads keep changing.
            device->Acquire();
            devices.push_back(std::move(device));
        }
        for (int read = 0; read < 3; ++read) {
            NextFrame();
            for (size_t i = 0; i < devices.size(); ++i) {
                devices[i]->Poll();
                devices[i]->GetDeviceState(kinds[i].size, state);
            }
            input::GetAsyncKeyState(input::VK_SPACE);
            input::GetAsyncKeyState(input::VK_LBUTTON);
        }
        // Destroyed while acquired, in one order and then the other.
        if (round % 2) std::reverse(devices.begin(), devices.end());
        devices.clear();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    stop = true;
    for (std::thread& thread : threads) thread.join();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // And the devices read as before once the other threads are done.
    PushFocus(true);
    auto keyboard = OpenDevice(input::GUID_SysKeyboard, input::c_dfDIKeyboard, kForeground);
    ASSERT_TRUE(keyboard);
    PushKey(SDL_SCANCODE_W, true);
    NextFrame();
    std::array<BYTE, 256> keys{};
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys.data()), input::DI_OK);
    EXPECT_EQ(keys[input::DIK_W], 0x80);
    EXPECT_EQ(keys[input::DIK_SPACE], 0);
    PushKey(SDL_SCANCODE_SPACE, false);  // the other threads may have left it down
}

}  // namespace
}  // namespace input_test
