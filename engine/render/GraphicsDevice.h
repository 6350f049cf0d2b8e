// The process-wide owner of the graphics device: creates it for the engine's window, wraps the
// per-frame calls and releases it after the main loop.
#pragma once

#include "platform/gfx/gfx.h"

class Camera;

class GraphicsDevice {
public:
    static GraphicsDevice* Instance();
    virtual ~GraphicsDevice() = default;

    gfx::Device* GetDevice() const { return device; }
    bool Create(os::HWND window, bool fullScreen);
    gfx::Caps* GetCaps(gfx::Caps* out);
    void Release();

    void Clear();
    void BeginScene();
    void EndScene();
    void Present();

    bool CheckDepthFormat(gfx::Format depthFormat, gfx::Format adapterFormat,
                          gfx::Format renderTargetFormat);
    bool ClearWithFlags(int index, gfx::D3DCOLOR colour, float depth, DWORD stencil);
    HRESULT SetDefaultLight();
    // The default light at the camera's eye field with x and z negated, set again as light 0;
    // E_FAIL without a camera.
    HRESULT SetLightPositionFromCamera(const Camera* camera);

private:
    GraphicsDevice() = default;

    gfx::Caps caps{};
    gfx::Light defaultLight{};
    gfx::Direct3D* direct3D = nullptr;
    gfx::Device* device = nullptr;
    static constexpr DWORD kClearFlags[7] = {
        gfx::D3DCLEAR_TARGET,
        gfx::D3DCLEAR_STENCIL,
        gfx::D3DCLEAR_ZBUFFER,
        gfx::D3DCLEAR_ZBUFFER | gfx::D3DCLEAR_STENCIL,
        gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_STENCIL,
        gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER,
        gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER | gfx::D3DCLEAR_STENCIL,
    };
};
