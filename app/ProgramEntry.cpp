/*
 * Sorts the script command ids into groups, each with one handler or none, and turns those groups
 * into one handler table indexed by command id. GetCommandGroups hands out the groups as they are
 * listed. GetCommandHandlers walks them once, on its first call, and returns the table. An id that
 * is in no group, or only in a group whose handler is null, gets a null entry, so nothing handles
 * it.
 */
#include "app/ProgramEntry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Engine.h"

namespace {

struct Resolution {
    int width;
    int height;
};
// Indexed by the command-line digit minus one, so "F1" or "W1" gives 1440 x 900 and "W4" gives 640
// x 480. The questions below offer the sizes in the same order.
constexpr Resolution kResolutions[] = {{1440, 900}, {1024, 768}, {800, 600}, {640, 480}};

os::HWND applicationWindow = nullptr;
// Passed as the window's title when the window is created.
const char windowTitle[] = "";

}  // namespace

// The command-line word is compared with the whole line. "F2" gives full screen at 1024 x 768, but
// "F2 " or "f2" matches no word and falls through to the questions.
DisplayMode ChooseDisplayMode(const char* commandLine, AskFunction ask) {
    // A null command line is treated as an empty one, so it falls through to the questions instead
    // of reaching strcmp.
    const char* line = commandLine ? commandLine : "";
    for (int i = 0; i < 4; ++i) {
        const char full[] = {'F', static_cast<char>('1' + i), '\0'};
        const char window[] = {'W', static_cast<char>('1' + i), '\0'};
        if (std::strcmp(line, full) == 0) return {true, kResolutions[i].width, kResolutions[i].height};
        if (std::strcmp(line, window) == 0) return {false, kResolutions[i].width, kResolutions[i].height};
    }

    // A width of 0 means no size has been picked yet. It stays 0 until one of the questions below
    // picks a size.
    DisplayMode mode{false, 0, 0};
    mode.fullScreen = ask(nullptr, "Full Screen Mode?", "Window Mode", os::MB_YESNO) == os::IDYES;
    auto choose = [&mode](int index) {
        mode.width = kResolutions[index].width;
        mode.height = kResolutions[index].height;
    };
    // A Yes here sets a width, so none of the later questions is asked.
    if (ask(nullptr, "1440 x 900 Wide Screen", "Resolution", os::MB_YESNO) == os::IDYES) choose(0);
    if (mode.width == 0 && ask(nullptr, "1024 x 768?", "Resolution", os::MB_YESNO) == os::IDYES) choose(1);
    if (mode.width == 0) {
        // Any answer other than No picks 800 x 600. Only an explicit No falls through to the
        // notice and 640 x 480.
        if (ask(nullptr, "800 x 600?", "Resolution", os::MB_YESNO) != os::IDNO) {
            choose(2);
        } else {
            ask(nullptr, "Running in 640 x 480", "Resolution", os::MB_OK);
            choose(3);
        }
    }
    return mode;
}

bool InitWindow(os::HINSTANCE instance, const DisplayMode& mode) {
    os::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = os::CS_CLASSDC;
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = instance;
    // The system-colour brush follows the Win32 rule of colour index plus one.
    windowClass.hbrBackground = reinterpret_cast<void*>(static_cast<intptr_t>(os::COLOR_WINDOW + 1));
    windowClass.lpszClassName = kWindowClassName;
    os::RegisterClassEx(&windowClass);

    // The windowed style is an overlapped window, so its width and height include the frame and
    // title bar. The client area is therefore smaller than the chosen resolution.
    const DWORD style = mode.fullScreen ? (os::WS_POPUP | os::WS_VISIBLE | 8) : os::WS_OVERLAPPEDWINDOW;
    applicationWindow = os::CreateWindowEx(0, kWindowClassName, windowTitle, style, os::CW_USEDEFAULT,
                                           os::CW_USEDEFAULT, mode.width, mode.height, nullptr,
                                           nullptr, instance, nullptr);
    // Without a window, the caller stops before any engine is made.
    if (!applicationWindow) return false;
    os::ShowWindow(applicationWindow, os::SW_SHOW);
    os::UpdateWindow(applicationWindow);
    return true;
}

// Only WM_DESTROY is handled here. It posts a quit message with code 0, and every other message
// goes to the default procedure.
LRESULT WndProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == os::WM_DESTROY) {
        os::PostQuitMessage(0);
        return 0;
    }
    return os::DefWindowProc(window, message, wParam, lParam);
}

int WinMain(os::HINSTANCE instance, os::HINSTANCE, char* commandLine, int) {
    // COM is set up first, before any message box or window is made.
    os::CoInitializeEx(nullptr, os::COINIT_MULTITHREADED);
    const DisplayMode mode = ChooseDisplayMode(commandLine, os::MessageBox);
    if (!InitWindow(instance, mode)) {
        std::fputs("ostrel: the window could not be created\n", stderr);
        return EXIT_FAILURE;
    }

    new Engine();
    const int status = g_engine->Run(applicationWindow, instance, mode.width, mode.height, mode.fullScreen);
    // The engine is deleted through g_engine, and only when g_engine is still non-null. The
    // pointer is then cleared.
    if (g_engine) {
        delete g_engine;
        g_engine = nullptr;
    }
    // The window class is unregistered only after the engine has been deleted.
    os::UnregisterClass(kWindowClassName, instance);
    // A log that could not be written turns any run status into EXIT_FAILURE.
    return LogFileFailed() ? EXIT_FAILURE : status;
}
