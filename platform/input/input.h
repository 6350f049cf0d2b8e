// platform/input: keyboard, mouse and game controllers read as immediate state, on SDL2, in the
// shape of DirectInput 8; and the asynchronous key state by virtual-key code. Front header:
// everything the module offers.
//
// Events reach the devices through an SDL event watch, so they count from the moment SDL queues
// them (window-system events while the queue is pumped, or SDL_PushEvent), whoever polls the queue
// and on whichever thread they are queued; a device takes them in on the thread that calls it.
//
// Keys and buttons are read by input frame: every read between two BeginFrame calls (a device's
// GetDeviceState, GetAsyncKeyState) gives the keys and buttons held when the frame began and those
// pressed in the frame before it, however short the press. A press counts in that one frame only:
// one that no read took then is gone, and reading it does not spend it. Mouse movement and
// controller axes are not presses: they read as the device's own rule says.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/input/dik_codes.h"
#include "platform/os/os.h"
#include "platform/os/types.h"

union SDL_Event;

namespace input {

class EventInbox;

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// ---- results ----------------------------------------------------------------------------------
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;  // already acquired; polling a device that needs none
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);  // not in front
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = static_cast<HRESULT>(0x80070481u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209u);

// ---- cooperative levels -----------------------------------------------------------------------
// Exactly one of EXCLUSIVE / NONEXCLUSIVE and one of FOREGROUND / BACKGROUND. A foreground device
// can be acquired only while its window has the input focus and is lost when the focus goes.
// An exclusive mouse holds the pointer while acquired: hidden, kept in the window, its movement
// read as relative motion that no screen edge stops (where the video driver offers no relative
// mode, it reads as a shared mouse does). Other exclusive devices behave as non-exclusive.
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;
constexpr DWORD DISCL_NOWINKEY = 0x10;

// ---- devices and enumeration ------------------------------------------------------------------
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
    friend bool operator==(const GUID&, const GUID&) = default;
};
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;  // the only class EnumDevices lists
constexpr DWORD DIEDFL_ALLDEVICES = 0x0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x1;  // SDL lists attached devices only: same result
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

struct DIDEVICEINSTANCE {
    DWORD dwSize;
    GUID guidInstance;  // pass to CreateDevice
    GUID guidProduct;   // SDL's joystick GUID
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
};
using LPDIENUMDEVICESCALLBACK = BOOL (*)(const DIDEVICEINSTANCE* instance, void* ref);

// ---- data formats and states ------------------------------------------------------------------
// Only the three standard formats exist; a device takes the one of its kind.
struct DIDATAFORMAT {
    DWORD dwDataSize;  // bytes GetDeviceState fills
};
extern const DIDATAFORMAT c_dfDIKeyboard;  // 256 bytes indexed by DIK_ code, 0x80 = down
extern const DIDATAFORMAT c_dfDIMouse;     // DIMOUSESTATE
extern const DIDATAFORMAT c_dfDIJoystick;  // DIJOYSTATE

// Movement since the previous read; wheel in steps of 120 per notch, positive away from the user.
// Buttons: 0 left, 1 right, 2 middle, 3 first extra button; 0x80 = down.
struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
};
static_assert(sizeof(DIMOUSESTATE) == 16);

// Axes on 0..65535 with the centre at 32768 (an axis the controller lacks reads as the centre);
// point-of-view hats in hundredths of a degree clockwise from up, 0xFFFFFFFF when centred or
// absent; buttons 0x80 = down.
struct DIJOYSTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80);

// One keyboard, mouse or game controller, called from one thread (its events may be queued on
// any). Immediate state only (no buffered data).
class DirectInputDevice {
public:
    virtual ~DirectInputDevice();
    DirectInputDevice(const DirectInputDevice&) = delete;
    DirectInputDevice& operator=(const DirectInputDevice&) = delete;

    HRESULT SetDataFormat(const DIDATAFORMAT* format);  // the device's standard format only
    // Without a call the device is non-exclusive and background. Foreground needs a window.
    HRESULT SetCooperativeLevel(os::HWND window, DWORD flags);
    HRESULT Acquire();    // DI_NOEFFECT when acquired already, DIERR_OTHERAPPHASPRIO when not in front
    HRESULT Unacquire();  // DI_NOEFFECT when not acquired
    HRESULT Poll();       // game controllers: reads the hardware; others: DI_NOEFFECT
    // size must equal the format's size. When the device was lost (focus gone, controller
    // unplugged) the first call answers DIERR_INPUTLOST, later ones DIERR_NOTACQUIRED.
    HRESULT GetDeviceState(DWORD size, void* data);

protected:
    // `uses` picks the events OnEvent takes; it runs on whichever thread queues an event.
    DirectInputDevice(const DIDATAFORMAT& standardFormat, bool (*uses)(const SDL_Event& event));
    void Lose();  // unacquires; the next GetDeviceState answers DIERR_INPUTLOST
    bool Exclusive() const { return (cooperativeLevel_ & DISCL_EXCLUSIVE) != 0; }

private:
    virtual HRESULT Connect() { return DI_OK; }  // before acquiring; fails for an unplugged device
    virtual void StartState() = 0;                 // on acquiring: take the device's current state
    virtual void ClearState() = 0;                 // on losing or releasing it
    virtual HRESULT Update() { return DI_NOEFFECT; }  // Poll while acquired
    virtual void ReadState(void* data) = 0;
    // Events that came while acquired, in order, on the calling thread; frame: the input frame
    // each came in.
    virtual void OnEvent(const SDL_Event& event, uint64_t frame) = 0;

    void TakeEvents();  // first thing in every public call

    const DIDATAFORMAT& standardFormat_;
    const DIDATAFORMAT* format_ = nullptr;
    DWORD cooperativeLevel_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    bool focused_ = true;
    bool acquired_ = false;
    bool lost_ = false;
    // The only part that other threads reach (through SDL's event watch).
    std::unique_ptr<EventInbox> inbox_;
};

// The DirectInput object: makes devices and lists game controllers.
class DirectInput {
public:
    ~DirectInput();
    DirectInput(const DirectInput&) = delete;
    DirectInput& operator=(const DirectInput&) = delete;

    // GUID_SysKeyboard, GUID_SysMouse or a guidInstance from EnumDevices.
    HRESULT CreateDevice(const GUID& guid, std::unique_ptr<DirectInputDevice>* device);
    // Calls back once per attached game controller, in SDL's order, until DIENUM_STOP.
    HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACK callback, void* ref, DWORD flags);

private:
    DirectInput() = default;
    friend HRESULT DirectInputCreate(os::HINSTANCE, DWORD, std::unique_ptr<DirectInput>*);
};

// Starts SDL's joystick and event subsystems (kept until the object and its devices are gone).
// version must be DIRECTINPUT_VERSION.
HRESULT DirectInputCreate(os::HINSTANCE instance, DWORD version,
                          std::unique_ptr<DirectInput>* directInput);

// Begins the next input frame: what came since the last call is what the reads see until the next.
void BeginFrame();

// ---- asynchronous key state -------------------------------------------------------------------
// By input frame: bit 0x8000, the key was down when the frame began; bit 0x0001, it was pressed in
// the frame before (queries do not clear it). Keys and mouse buttons are followed while a
// DirectInput object exists; codes outside 0..255 answer 0.
int16_t GetAsyncKeyState(int vKey);

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '0'). Keys are
// taken by position on a US keyboard.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;    // either shift key
constexpr int VK_CONTROL = 0x11;  // either control key
constexpr int VK_MENU = 0x12;     // either alt key
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_SLEEP = 0x5F;
constexpr int VK_NUMPAD0 = 0x60;  // to VK_NUMPAD9 = 0x69
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;  // to VK_F24 = 0x87
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_VOLUME_MUTE = 0xAD;
constexpr int VK_VOLUME_DOWN = 0xAE;
constexpr int VK_VOLUME_UP = 0xAF;
constexpr int VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr int VK_MEDIA_PREV_TRACK = 0xB1;
constexpr int VK_MEDIA_STOP = 0xB2;
constexpr int VK_MEDIA_PLAY_PAUSE = 0xB3;
constexpr int VK_OEM_1 = 0xBA;       // ;
constexpr int VK_OEM_PLUS = 0xBB;    // =
constexpr int VK_OEM_COMMA = 0xBC;   // ,
constexpr int VK_OEM_MINUS = 0xBD;   // -
constexpr int VK_OEM_PERIOD = 0xBE;  // .
constexpr int VK_OEM_2 = 0xBF;       // /
constexpr int VK_OEM_3 = 0xC0;       // `
constexpr int VK_OEM_4 = 0xDB;       // [
constexpr int VK_OEM_5 = 0xDC;       // backslash
constexpr int VK_OEM_6 = 0xDD;       // ]
constexpr int VK_OEM_7 = 0xDE;       // '
constexpr int VK_OEM_102 = 0xE2;     // the extra key beside the left shift

}  // namespace input
