// platform/os: the window, message queue, message boxes, clock, cursor, program path and COM
// initialisation of the engine, on SDL2. Front header: everything the module offers.
#pragma once

#include <csignal>
#include <string>

#include "platform/os/types.h"

struct SDL_Window;

namespace os {

struct Window;            // one application window (an SDL window made for OpenGL)
using HWND = Window*;
using HINSTANCE = void*;  // the program has one instance; kept for the entry's signature

// ---- messages --------------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// ---- window class and window ----------------------------------------------------------------
constexpr UINT CS_CLASSDC = 0x0040;
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
constexpr int SW_SHOW = 5;
constexpr int COLOR_WINDOW = 5;

struct WNDCLASSEX {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    void* hIcon;
    void* hCursor;
    void* hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
    void* hIconSm;
};

ATOM RegisterClassEx(const WNDCLASSEX* windowClass);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
// A WS_POPUP window is full screen at the desktop's size; any other style gives a decorated,
// resizable window whose drawable area is width x height.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                    int y, int width, int height, HWND parent, void* menu, HINSTANCE instance,
                    void* param);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
BOOL DestroyWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
const char* GetClassName(HWND window);  // the class the window was created with
SDL_Window* GetSdlWindow(HWND window);  // for the graphics and input layers
BOOL GetClientRect(HWND window, RECT* rect);

// ---- message queue --------------------------------------------------------------------------
// One message per call, as the engine's loop expects: messages posted by the program first, then
// window-system events, then WM_QUIT once PostQuitMessage was called and nothing else is pending.
// A window close, SIGINT, SIGTERM and SIGHUP arrive as WM_CLOSE, which DefWindowProc turns into
// DestroyWindow and so WM_DESTROY.
BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// From the start of the program, SIGINT, SIGTERM and SIGHUP (the program's terminal closed) arrive
// as WM_CLOSE (or WM_QUIT when there is no window) instead of ending the process, so the engine
// still shuts down and writes its logs. When the message loop has not taken the signal after a
// second, ScriptInterruptRequests grows by one for the script interpreter to stop the scripts that
// run then, and again each second while the loop has not taken it. A second signal, or a program
// that has not reached its message loop ten seconds after the first, calls the forced-exit
// handler (on a thread of its own) and ends by the signal. Signals that come within
// kSignalsTogetherMilliseconds of the first are that one request, not a second, and a SIGHUP is
// never a second: a closed terminal may send two, hundreds of milliseconds apart. A signal the
// program was started with ignored (nohup does so with SIGHUP) stays ignored. SIGPIPE is ignored:
// a write to an output that has gone fails instead of ending the program.
void CatchTerminationSignals();
// `timeout` and a kill of a process group or by a service manager send SIGTERM to the program and
// then to its group: two kill() calls, microseconds apart, tens of milliseconds when the sender is
// preempted on a loaded machine. A person pressing Ctrl+C twice takes 150 ms at the quickest, and
// usually several times that.
constexpr int kSignalsTogetherMilliseconds = 100;
// A frame takes far less; a script that runs this long after the signal does not return.
constexpr int kScriptInterruptSeconds = 1;
bool QuitRequestedBySignal();                          // a termination signal has come
// The count of requests to stop running scripts; it only grows.
const volatile std::sig_atomic_t* ScriptInterruptRequests();
// It should save what must not be lost and return soon; it may run while the main thread is busy.
// The reason is a line for the error log.
void SetForcedExitHandler(void (*handler)(const char* reason));
// From this call on, exit() before ShutdownDone (a library's: the display's, when its connection
// breaks) calls the forced-exit handler and ends the process with status 1, without the libraries'
// own teardown, which fails with their devices still open. After ShutdownDone exit() runs as usual.
void CatchExitBeforeShutdown();
void ShutdownDone();

// ---- message boxes --------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_YESNO = 0x0004;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// Returns 0 (as a failed box does) when no box can be shown, e.g. without a display.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// ---- clock, cursor, keys ----------------------------------------------------------------------
DWORD timeGetTime();
BOOL GetCursorPos(POINT* point);               // screen coordinates
BOOL ScreenToClient(HWND window, POINT* point);
int ShowCursor(BOOL show);                      // returns the display counter, as Windows does

// ---- program ----------------------------------------------------------------------------------
// Full path of the running executable (readlink of /proc/self/exe), cut to size - 1 characters;
// returns the length written, 0 on failure.
DWORD GetModuleFileName(HINSTANCE module, char* buffer, DWORD size);
// The folder of the running executable with a trailing '/'; empty when it cannot be read.
std::string GetProgramFolder();
// Whether the file at path (found as OpenFile finds it, links followed) is the running executable.
bool IsProgramFile(const char* path);

constexpr DWORD COINIT_MULTITHREADED = 0x0;
HRESULT CoInitializeEx(void* reserved, DWORD flags);  // no COM here: always S_OK
void CoUninitialize();

}  // namespace os
