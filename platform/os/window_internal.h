// State shared by the window and message-queue files of platform/os.
#pragma once

#include <string>

#include "platform/os/os.h"

namespace os {

struct Window {
    SDL_Window* sdl = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    bool destroyed = false;
};

// The window that window-system events are addressed to (the last one created and not destroyed).
Window* MainWindow();
// Starts SDL's video and event subsystems once; false when there is no display to use.
bool StartVideo();
// True once for each termination signal that the message loop has not yet taken.
bool TakeTerminationRequest();

}  // namespace os
