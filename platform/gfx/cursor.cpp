// The hardware cursor: an SDL colour cursor made from a surface's texels.
#include <SDL2/SDL.h>

#include "platform/gfx/context.h"
#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

namespace gfx {

// Frees the cursor only while SDL's video subsystem is initialised; once video has been shut down
// the cursor is left alone.
void Device::CursorDeleter::operator()(void* cursor) const {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

HRESULT Device::SetCursorProperties(UINT hotSpotX, UINT hotSpotY, Surface* image) {
    // Accepts only a non-null A8R8G8B8 image of at most 256 texels per side with the hot spot
    // inside it; a 32 x 32 image allows hot spots 0..31 on each axis.
    if (!image || image->Info().format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
    const UINT width = image->Width(), height = image->Height();
    if (width > 256 || height > 256 || hotSpotX >= width || hotSpotY >= height)
        return D3DERR_INVALIDCALL;
    LockedRect locked{};
    // The lock is read-only, and it is released on every path after it succeeds.
    if (FAILED(image->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return D3DERR_INVALIDCALL;
    // Little-endian 0xAARRGGBB words are SDL's ARGB8888.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
        locked.pBits, static_cast<int>(width), static_cast<int>(height), 32, locked.Pitch,
        SDL_PIXELFORMAT_ARGB8888);
    // The SDL surface only wraps the locked texels, so it is freed and the lock released straight
    // after the cursor is made, whether that worked or not.
    SDL_Cursor* cursor = pixels ? SDL_CreateColorCursor(pixels, static_cast<int>(hotSpotX),
                                                        static_cast<int>(hotSpotY))
                                : nullptr;
    if (pixels) SDL_FreeSurface(pixels);
    image->UnlockRect();
    if (!cursor) return D3DERR_NOTAVAILABLE;
    // The new cursor is made current before the reset, so the cursor being freed is no longer
    // SDL's current one.
    SDL_SetCursor(cursor);
    cursor_.reset(cursor);  // frees the previous image
    return D3D_OK;
}

void Device::SetCursorPosition(int x, int y, DWORD /*flags*/) {
    // Does nothing when the context has no window; the flags are ignored.
    if (SDL_Window* window = context_->Window()) SDL_WarpMouseInWindow(window, x, y);
}

BOOL Device::ShowCursor(BOOL show) {
    // The state is queried before it is changed so that the return value reports the earlier
    // visibility.
    const int before = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    return before == SDL_ENABLE ? TRUE : FALSE;
}

}  // namespace gfx
