#include "platform/input/input_internal.h"

namespace input {

DirectInputDevice::DirectInputDevice(const DIDATAFORMAT& standardFormat)
    : standardFormat_(standardFormat) {
    // Our own reference to the event loop keeps the watch alive while the device lives.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_AddEventWatch(&DirectInputDevice::WatchEvents, this);
}

DirectInputDevice::~DirectInputDevice() {
    SDL_DelEventWatch(&DirectInputDevice::WatchEvents, this);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

HRESULT DirectInputDevice::SetDataFormat(const DIDATAFORMAT* format) {
    if (acquired_) return DIERR_ACQUIRED;
    if (format != &standardFormat_) return DIERR_INVALIDPARAM;
    format_ = format;
    return DI_OK;
}

HRESULT DirectInputDevice::SetCooperativeLevel(os::HWND window, DWORD flags) {
    if (acquired_) return DIERR_ACQUIRED;
    const bool exclusive = flags & DISCL_EXCLUSIVE;
    const bool foreground = flags & DISCL_FOREGROUND;
    if (exclusive == static_cast<bool>(flags & DISCL_NONEXCLUSIVE)) return DIERR_INVALIDPARAM;
    if (foreground == static_cast<bool>(flags & DISCL_BACKGROUND)) return DIERR_INVALIDPARAM;
    SDL_Window* sdl = os::GetSdlWindow(window);
    if (foreground && !sdl) return DIERR_INVALIDPARAM;

    cooperativeLevel_ = flags;
    windowId_ = sdl ? SDL_GetWindowID(sdl) : 0;
    // A window that nothing has reported focus for yet (a new window before the window system
    // answers, or a display without focus at all) counts as being in front.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    focused_ = !sdl || focus == sdl || focus == nullptr;
    return DI_OK;
}

HRESULT DirectInputDevice::Acquire() {
    if (!format_) return DIERR_INVALIDPARAM;
    if (acquired_) return DI_NOEFFECT;
    if ((cooperativeLevel_ & DISCL_FOREGROUND) && !focused_) return DIERR_OTHERAPPHASPRIO;
    if (const HRESULT connected = Connect(); FAILED(connected)) return connected;
    acquired_ = true;
    lost_ = false;
    StartState();
    return DI_OK;
}

HRESULT DirectInputDevice::Unacquire() {
    if (!acquired_) return DI_NOEFFECT;
    acquired_ = false;
    lost_ = false;
    ClearState();
    return DI_OK;
}

HRESULT DirectInputDevice::Poll() {
    if (!acquired_) return lost_ ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
    return Update();
}

HRESULT DirectInputDevice::GetDeviceState(DWORD size, void* data) {
    if (!data || !format_ || size != format_->dwDataSize) return DIERR_INVALIDPARAM;
    if (!acquired_) {
        if (!lost_) return DIERR_NOTACQUIRED;
        lost_ = false;
        return DIERR_INPUTLOST;
    }
    ReadState(data);
    return DI_OK;
}

void DirectInputDevice::Lose() {
    if (!acquired_) return;
    acquired_ = false;
    lost_ = true;
    ClearState();
}

int DirectInputDevice::WatchEvents(void* userdata, SDL_Event* event) {
    auto* device = static_cast<DirectInputDevice*>(userdata);
    if (event->type == SDL_WINDOWEVENT && device->windowId_ != 0 &&
        event->window.windowID == device->windowId_) {
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            device->focused_ = true;
        } else if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            device->focused_ = false;
            if (device->cooperativeLevel_ & DISCL_FOREGROUND) device->Lose();
        }
    }
    if (device->acquired_) device->OnEvent(*event);
    return 0;
}

}  // namespace input
