// The Direct3D object: the one adapter (the OpenGL implementation behind the SDL window), its
// capabilities and formats, and device creation.
#pragma once

#include "platform/gfx/types.h"
#include "platform/gfx/unknown.h"

namespace gfx {

class Device;

class Direct3D : public Unknown {
public:
    UINT GetAdapterCount() { return 1; }
    HRESULT GetAdapterDisplayMode(UINT adapter, DisplayMode* mode);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, Caps* caps);
    // D3D_OK when a resource of the type and usage can have checkFormat on this adapter format;
    // D3DERR_NOTAVAILABLE otherwise.
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, gfx::Format adapterFormat,
                              DWORD usage, D3DRESOURCETYPE resourceType, gfx::Format checkFormat);
    // D3D_OK when the depth format can serve a colour target of renderTargetFormat.
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, gfx::Format adapterFormat,
                                   gfx::Format renderTargetFormat, gfx::Format depthFormat);
    // Makes the OpenGL context on the window (the focus window, or the parameters' device window
    // when that is set) with an off-screen back buffer of the parameters' size. The parameters'
    // zero back-buffer size and unknown format are filled in as the device chose them.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, os::HWND focusWindow,
                         DWORD behaviourFlags, PresentParameters* parameters, Device** device);

private:
    friend Direct3D* Direct3DCreate9(UINT sdkVersion);
    Direct3D() = default;
};

// The Direct3D object; null when there is no video system to draw with.
Direct3D* Direct3DCreate9(UINT sdkVersion);

}  // namespace gfx
