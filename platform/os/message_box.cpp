/*
 * Shows a Windows-style message box through SDL. MB_YESNO gives Yes and No buttons and any other
 * type gives one OK button; the result is IDYES, IDNO or IDOK, or 0 when video cannot start or SDL
 * cannot show the box.
 */
#include <SDL.h>

#include "platform/os/window_internal.h"

namespace os {

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    if (!StartVideo()) return 0;
    static const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    static const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };
    // Only the low four bits, the button set, are read; any other bits of type change nothing.
    const bool askYesNo = (type & 0xF) == MB_YESNO;
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    // With an owner the box is shown for its SDL window; without one it stands alone.
    box.window = owner ? owner->sdl : nullptr;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = askYesNo ? 2 : 1;
    box.buttons = askYesNo ? yesNo : ok;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return 0;
    // Closing the box without a button answers as Escape does.
    if (pressed < 0) pressed = askYesNo ? IDNO : IDOK;
    return pressed;
}

}  // namespace os
