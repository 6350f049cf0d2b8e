/*
 * Wraps one Direct3D 9 style device for the whole process. Create makes the Direct3D object and a
 * HAL device sized from the engine settings. The per-frame calls forward to the device and do
 * nothing before Create succeeds or after Release. Caps are read once in Create, and Release
 * reuses them to know how many texture stages to unbind. Light 0 holds a default directional light
 * that the camera can move.
 */
#include "engine/render/GraphicsDevice.h"

#include "engine/core/Services.h"
#include "engine/render/Camera.h"

// A function-local static, made on the first call and the same object for every caller after that.
GraphicsDevice* GraphicsDevice::Instance() {
    static GraphicsDevice instance;
    return &instance;
}

gfx::Caps* GraphicsDevice::GetCaps(gfx::Caps* out) {
    // Without a Direct3D object, out comes back untouched, so a zeroed out stays zeroed.
    if (direct3D) direct3D->GetDeviceCaps(0, gfx::D3DDEVTYPE_HAL, out);
    return out;
}

bool GraphicsDevice::Create(os::HWND window, bool fullScreen) {
    direct3D = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
    if (!direct3D) return false;
    GetCaps(&caps);

    // The device is always multithreaded; it gets hardware vertex processing only when the caps
    // report hardware transform and lighting, and software vertex processing otherwise.
    DWORD behaviour = gfx::D3DCREATE_MULTITHREADED;
    behaviour |= (caps.DevCaps & gfx::D3DDEVCAPS_HWTRANSFORMANDLIGHT)
                     ? gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING
                     : gfx::D3DCREATE_SOFTWARE_VERTEXPROCESSING;

    gfx::PresentParameters parameters{};
    parameters.BackBufferWidth = static_cast<UINT>(Services()->screenWidth);
    parameters.BackBufferHeight = static_cast<UINT>(Services()->screenHeight);
    parameters.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = gfx::D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    // Windowed is the inverse of fullScreen: Create(window, true) gives Windowed FALSE.
    parameters.Windowed = fullScreen ? FALSE : TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    parameters.Flags = gfx::D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.PresentationInterval = gfx::D3DPRESENT_INTERVAL_IMMEDIATE;

    if (FAILED(direct3D->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window, behaviour, &parameters, &device))) {
        device = nullptr;
        direct3D->Release();
        direct3D = nullptr;
        return false;
    }
    // The device keeps the object alive; the pointer stays usable for format checks.
    direct3D->Release();
    return true;
}

void GraphicsDevice::Release() {
    if (!device) return;
    // Every texture stage is unbound before eviction; caps reporting 0 stages still unbind stage
    // 0.
    const DWORD stages = caps.MaxSimultaneousTextures > 0 ? caps.MaxSimultaneousTextures : 1;
    for (DWORD stage = 0; stage < stages; ++stage) device->SetTexture(stage, nullptr);
    device->EvictManagedResources();
    device->Release();
    device = nullptr;
    direct3D = nullptr;
}

void GraphicsDevice::Clear() {
    // kClearFlags[6] clears target, depth and stencil together, to opaque black, depth 1 and
    // stencil 0.
    if (device) device->Clear(0, nullptr, kClearFlags[6], 0xFF000000, 1.0f, 0);
}

void GraphicsDevice::BeginScene() {
    if (device) device->BeginScene();
}

void GraphicsDevice::EndScene() {
    if (device) device->EndScene();
}

void GraphicsDevice::Present() {
    if (device) device->Present(nullptr, nullptr, nullptr, nullptr);
}

bool GraphicsDevice::CheckDepthFormat(gfx::Format depthFormat, gfx::Format adapterFormat,
                                      gfx::Format renderTargetFormat) {
    if (!direct3D || !device) return false;
    // The format must first work as a depth-stencil surface on the adapter format and then match
    // the render target format; either failure gives false.
    if (FAILED(direct3D->CheckDeviceFormat(0, gfx::D3DDEVTYPE_HAL, adapterFormat,
                                           gfx::D3DUSAGE_DEPTHSTENCIL, gfx::D3DRTYPE_SURFACE,
                                           depthFormat)))
        return false;
    return SUCCEEDED(direct3D->CheckDepthStencilMatch(0, gfx::D3DDEVTYPE_HAL, adapterFormat,
                                                      renderTargetFormat, depthFormat));
}

bool GraphicsDevice::ClearWithFlags(int index, gfx::D3DCOLOR colour, float depth, DWORD stencil) {
    // Index picks a row of kClearFlags, so 5 clears target and depth; indices outside 0 to 6 clear
    // nothing, and the result is true in every case.
    if (device && index >= 0 && index < 7) device->Clear(0, nullptr, kClearFlags[index], colour, depth, stencil);
    return true;
}

HRESULT GraphicsDevice::SetDefaultLight() {
    if (!device) return E_FAIL;
    // Resetting to zero first leaves every field not set below at zero.
    defaultLight = gfx::Light{};
    defaultLight.Type = gfx::D3DLIGHT_DIRECTIONAL;
    defaultLight.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    defaultLight.Specular = {1.0f, 1.0f, 1.0f, 0.0f};
    defaultLight.Ambient = {0.05f, 0.05f, 0.05f, 0.0f};
    defaultLight.Position = {0.0f, 0.0f, 0.0f};
    defaultLight.Direction = {-0.5f, -1.0f, 1.0f};
    defaultLight.Range = 1000.0f;
    defaultLight.Falloff = 0.5f;
    defaultLight.Theta = 0.5f;
    defaultLight.Phi = 1.0f;
    device->SetLight(0, &defaultLight);
    return device->LightEnable(0, TRUE);
}

HRESULT GraphicsDevice::SetLightPositionFromCamera(const Camera* camera) {
    if (!device || !camera) return E_FAIL;
    const gfx::Vector3& eye = camera->GetEye();
    // An eye at (2, 3, 4) gives the position (-2, 3, -4).
    defaultLight.Position = {-eye.x, eye.y, -eye.z};
    return device->SetLight(0, &defaultLight);
}
