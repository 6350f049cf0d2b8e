/*
 * Maps DirectInput's entry points onto SDL's joystick subsystem. DirectInputCreate checks the
 * version, starts that subsystem and the asynchronous key watch, and returns the object whose
 * destructor gives the subsystem reference back. CreateDevice picks the keyboard, the mouse or a
 * controller by GUID. A controller's GUID is built from SDL's instance id and a fixed tag, so
 * EnumDevices hands out GUIDs that CreateDevice later turns back into a device index by searching
 * the attached controllers.
 */
#include <cstdio>
#include <cstring>

#include "platform/input/input_internal.h"

namespace input {

const GUID GUID_SysKeyboard{0, 0, 0, {'k', 'e', 'y', 'b', 'o', 'a', 'r', 'd'}};
const GUID GUID_SysMouse{0, 0, 0, {'m', 'o', 'u', 's', 'e', 0, 0, 0}};
static_assert(sizeof(GUID) == 16);

namespace {

// A game controller's guidInstance carries SDL's instance id, which stays the same for as long as
// the controller is plugged in.
constexpr BYTE kJoystickTag[8] = {'j', 'o', 'y', 's', 't', 'i', 'c', 'k'};

// Data1 holds the id and Data2 and Data3 stay 0, which IsJoystickGuid checks along with the tag;
// for example, id 3 gives Data1 = 3.
GUID JoystickGuid(SDL_JoystickID id) {
    GUID guid{static_cast<DWORD>(id), 0, 0, {}};
    std::memcpy(guid.Data4, kJoystickTag, sizeof kJoystickTag);
    return guid;
}

bool IsJoystickGuid(const GUID& guid) {
    return guid.Data2 == 0 && guid.Data3 == 0 &&
           std::memcmp(guid.Data4, kJoystickTag, sizeof kJoystickTag) == 0;
}

// Rebuilds each attached controller's GUID and compares whole GUIDs, so a GUID of a controller
// since unplugged matches nothing and gives -1.
int DeviceIndexOf(const GUID& guid) {
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (JoystickGuid(SDL_JoystickGetDeviceInstanceID(index)) == guid) return index;
    return -1;
}

HRESULT OpenJoystick(const GUID& guid, std::unique_ptr<DirectInputDevice>* device) {
    // Each open takes its own subsystem reference; the failure path below gives it back so the
    // count stays balanced.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return DIERR_NOTINITIALIZED;
    const int index = DeviceIndexOf(guid);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return DIERR_DEVICENOTREG;
    }
    *device = std::make_unique<JoystickDevice>(joystick);
    return DI_OK;
}

}  // namespace

HRESULT DirectInputCreate(os::HINSTANCE, DWORD version, std::unique_ptr<DirectInput>* directInput) {
    if (!directInput) return DIERR_INVALIDPARAM;
    // Cleared first, so every failure below leaves the caller holding no object.
    directInput->reset();
    if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
    // A controller is read whether or not the window is in front, as without a cooperative level.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Set after the hint so the hint is in place when the subsystem starts; this reference is the
    // one the destructor returns.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return DIERR_NOTINITIALIZED;
    WatchAsyncKeys();
    directInput->reset(new DirectInput());
    return DI_OK;
}

DirectInput::~DirectInput() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

HRESULT DirectInput::CreateDevice(const GUID& guid, std::unique_ptr<DirectInputDevice>* device) {
    if (!device) return DIERR_INVALIDPARAM;
    device->reset();
    if (guid == GUID_SysKeyboard) {
        *device = std::make_unique<KeyboardDevice>();
        return DI_OK;
    }
    if (guid == GUID_SysMouse) {
        *device = std::make_unique<MouseDevice>();
        return DI_OK;
    }
    if (IsJoystickGuid(guid)) return OpenJoystick(guid, device);
    return DIERR_DEVICENOTREG;
}

HRESULT DirectInput::EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACK callback, void* ref,
                                 DWORD) {
    // Any class but game controllers is refused rather than listed as empty.
    if (!callback || devType != DI8DEVCLASS_GAMECTRL) return DIERR_INVALIDPARAM;
    SDL_JoystickUpdate();  // notices controllers plugged in since the last look
    // The count is asked again each time: the callback may open or remove devices.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        // A negative id means the index no longer names a device, such as one the callback removed
        // after the count was taken.
        if (id < 0) continue;
        DIDEVICEINSTANCE instance{};
        instance.dwSize = sizeof instance;
        instance.guidInstance = JoystickGuid(id);
        const SDL_JoystickGUID product = SDL_JoystickGetDeviceGUID(index);
        static_assert(sizeof product.data == sizeof instance.guidProduct);
        std::memcpy(&instance.guidProduct, product.data, sizeof product.data);
        const char* name = SDL_JoystickNameForIndex(index);
        // snprintf cuts a long name to fit the buffer and ends it with a null; a missing name
        // becomes empty.
        std::snprintf(instance.tszInstanceName, sizeof instance.tszInstanceName, "%s", name ? name : "");
        std::snprintf(instance.tszProductName, sizeof instance.tszProductName, "%s", name ? name : "");
        if (callback(&instance, ref) == DIENUM_STOP) break;
    }
    return DI_OK;
}

}  // namespace input
