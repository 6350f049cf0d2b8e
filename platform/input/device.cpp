#include "platform/input/event_inbox.h"
#include "platform/input/input_internal.h"

namespace input {

DirectInputDevice::DirectInputDevice(const DIDATAFORMAT& standardFormat,
                                     bool (*uses)(const SDL_Event& event))
    : standardFormat_(standardFormat), inbox_(std::make_unique<EventInbox>(uses)) {}

// The inbox ends the watch as it goes; the watch never reaches past the inbox, so the parts of
// the device already gone by then are out of its reach.
DirectInputDevice::~DirectInputDevice() = default;

HRESULT DirectInputDevice::SetDataFormat(const DIDATAFORMAT* format) {
    TakeEvents();
    if (acquired_) return DIERR_ACQUIRED;
    if (format != &standardFormat_) return DIERR_INVALIDPARAM;
    format_ = format;
    return DI_OK;
}

HRESULT DirectInputDevice::SetCooperativeLevel(os::HWND window, DWORD flags) {
    TakeEvents();
    if (acquired_) return DIERR_ACQUIRED;
    const bool exclusive = flags & DISCL_EXCLUSIVE;
    const bool foreground = flags & DISCL_FOREGROUND;
    if (exclusive == static_cast<bool>(flags & DISCL_NONEXCLUSIVE)) return DIERR_INVALIDPARAM;
    if (foreground == static_cast<bool>(flags & DISCL_BACKGROUND)) return DIERR_INVALIDPARAM;
    SDL_Window* sdl = os::GetSdlWindow(window);
    if (foreground && !sdl) return DIERR_INVALIDPARAM;

    cooperativeLevel_ = flags;
    // A window that nothing has reported focus for yet (a new window before the window system
    // answers, or a display without focus at all) counts as being in front.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    focused_ = !sdl || focus == sdl || focus == nullptr;
    inbox_->Follow(sdl ? SDL_GetWindowID(sdl) : 0, foreground, focused_);
    return DI_OK;
}

HRESULT DirectInputDevice::Acquire() {
    TakeEvents();
    if (!format_) return DIERR_INVALIDPARAM;
    if (acquired_) return DI_NOEFFECT;
    if ((cooperativeLevel_ & DISCL_FOREGROUND) && !focused_) return DIERR_OTHERAPPHASPRIO;
    if (const HRESULT connected = Connect(); FAILED(connected)) return connected;
    acquired_ = true;
    lost_ = false;
    // Before the state is taken, so that nothing queued meanwhile falls between the two.
    inbox_->Open();
    StartState();
    return DI_OK;
}

HRESULT DirectInputDevice::Unacquire() {
    TakeEvents();
    if (!acquired_) return DI_NOEFFECT;
    acquired_ = false;
    lost_ = false;
    inbox_->Close();
    ClearState();
    return DI_OK;
}

HRESULT DirectInputDevice::Poll() {
    TakeEvents();
    if (!acquired_) return lost_ ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
    return Update();
}

HRESULT DirectInputDevice::GetDeviceState(DWORD size, void* data) {
    TakeEvents();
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
    inbox_->Close();
    ClearState();
}

void DirectInputDevice::TakeEvents() {
    for (const EventInbox::Entry& entry : inbox_->Take(&focused_)) {
        if (entry.losesDevice) Lose();
        else if (acquired_) OnEvent(entry.event, entry.frame);
    }
}

}  // namespace input
