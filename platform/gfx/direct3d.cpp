/*
 * Answers the adapter queries for a single adapter, index 0 with the HAL device type, and creates
 * devices on an SDL window. The capabilities are a fixed table and the display mode is SDL's
 * desktop mode. Format checks look each format up in the format table and judge it by its depth,
 * render-target and block-size flags. CreateDevice hands the window and parameters to Device::Init
 * and then copies back the parameters the device settled on.
 */
#include "platform/gfx/direct3d.h"

#include <SDL2/SDL.h>

#include "platform/gfx/device.h"
#include "platform/gfx/formats.h"

namespace gfx {

namespace {

// What the device offers; the texture size limits are narrowed to the context's own when a device
// is created.
Caps DeviceCaps() {
    Caps caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.MaxTextureWidth = 8192;
    caps.MaxTextureHeight = 8192;
    caps.MaxVolumeExtent = 2048;
    caps.MaxAnisotropy = 16;
    caps.MaxTextureBlendStages = 2;
    caps.MaxSimultaneousTextures = 8;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 0;
    caps.MaxVertexBlendMatrices = 0;
    caps.MaxPointSize = 64.0f;
    caps.MaxPrimitiveCount = 0xFFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 16;
    caps.MaxStreamStride = 255;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    // One colour target, which is why SetRenderTarget accepts index 0 only.
    caps.NumSimultaneousRTs = 1;
    return caps;
}

// The adapter formats that both format checks accept.
bool DisplayFormat(gfx::Format format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5;
}

}  // namespace

// The SDK version is ignored, and SDL's video subsystem must already be initialised or the result
// is null.
Direct3D* Direct3DCreate9(UINT /*sdkVersion*/) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    return new Direct3D;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, DisplayMode* mode) {
    if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
    SDL_DisplayMode desktop{};
    // Display 0's desktop mode. The format is always reported as X8R8G8B8 whatever SDL's pixel
    // format is, and SDL gives a refresh rate of 0 when it does not know it.
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return D3DERR_NOTAVAILABLE;
    mode->Width = static_cast<UINT>(desktop.w);
    mode->Height = static_cast<UINT>(desktop.h);
    mode->RefreshRate = static_cast<UINT>(desktop.refresh_rate);
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, Caps* caps) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
    *caps = DeviceCaps();
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, gfx::Format adapterFormat,
                                    DWORD usage, D3DRESOURCETYPE resourceType,
                                    gfx::Format checkFormat) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!DisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    const FormatInfo* info = FindFormat(checkFormat);
    if (!info) return D3DERR_NOTAVAILABLE;
    // A depth usage needs a depth format on a surface or 2D texture resource; any other usage bits
    // set alongside it are not looked at on this path.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        if (!info->depth) return D3DERR_NOTAVAILABLE;
        return (resourceType == D3DRTYPE_SURFACE || resourceType == D3DRTYPE_TEXTURE)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }
    // From here on a depth format fails for every usage, e.g. a depth format asked with usage 0
    // for a texture gives D3DERR_NOTAVAILABLE.
    if (info->depth) return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_RENDERTARGET) &&
        (!info->renderTarget || resourceType == D3DRTYPE_VOLUMETEXTURE))
        return D3DERR_NOTAVAILABLE;
    // A format with a non-zero bytesPerBlock cannot be a volume texture, whatever the usage.
    if (info->bytesPerBlock && resourceType == D3DRTYPE_VOLUMETEXTURE) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type,
                                         gfx::Format adapterFormat,
                                         gfx::Format renderTargetFormat,
                                         gfx::Format depthFormat) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    const FormatInfo* target = FindFormat(renderTargetFormat);
    const FormatInfo* depth = FindFormat(depthFormat);
    // Each format is checked only for its own kind, so any render-target format matches any depth
    // format on an accepted adapter format.
    if (!DisplayFormat(adapterFormat) || !target || !target->renderTarget || !depth ||
        !depth->depth)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, os::HWND focusWindow,
                               DWORD /*behaviourFlags*/, PresentParameters* parameters,
                               Device** device) {
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !parameters || !device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // The parameters' device window wins over the focus window; behaviourFlags play no part.
    os::HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
    if (!window) return D3DERR_INVALIDCALL;
    auto* created = new Device;
    const HRESULT hr = created->Init(this, window, *parameters);
    // On failure the half-made device is released and the output stays null.
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *parameters = created->parameters_;
    *device = created;
    return D3D_OK;
}

}  // namespace gfx
