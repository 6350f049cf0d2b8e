// A hidden window of its own with the engine's graphics device on it, and the read-back of what
// was drawn, for the tests that draw through the engine. The engine (g_engine) must exist first:
// the device takes its screen size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "platform/os/os.h"

class GraphicsWindow {
public:
    GraphicsWindow(const char* className, int width, int height) : className(className) {
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = [](os::HWND w, UINT m, WPARAM wp, LPARAM lp) {
            return os::DefWindowProc(w, m, wp, lp);
        };
        windowClass.lpszClassName = className;
        if (os::RegisterClassEx(&windowClass) == 0) return;
        window = os::CreateWindowEx(0, className, "", os::WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                                    nullptr, nullptr, nullptr, nullptr);
        created = window && GraphicsDevice::Instance()->Create(window, false);
    }
    // The device goes before the window it was made on.
    ~GraphicsWindow() {
        GraphicsDevice::Instance()->Release();
        if (window) os::DestroyWindow(window);
        os::UnregisterClass(className.c_str(), nullptr);
    }
    GraphicsWindow(const GraphicsWindow&) = delete;
    GraphicsWindow& operator=(const GraphicsWindow&) = delete;

    bool Ok() const { return created; }
    gfx::Device* Device() const { return GraphicsDevice::Instance()->GetDevice(); }

    // The texels of the device's render target, 0xAARRGGBB, top row first.
    std::vector<uint32_t> ReadRenderTarget() const {
        std::vector<uint32_t> texels;
        gfx::Surface* target = nullptr;
        if (!Device() || FAILED(Device()->GetRenderTarget(0, &target))) return texels;
        gfx::SurfaceDesc desc{};
        target->GetDesc(&desc);
        gfx::Surface* copy = nullptr;
        gfx::LockedRect locked{};
        if (SUCCEEDED(Device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, gfx::D3DFMT_A8R8G8B8,
                                                            gfx::D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
            SUCCEEDED(Device()->GetRenderTargetData(target, copy)) &&
            SUCCEEDED(copy->LockRect(&locked, nullptr, gfx::D3DLOCK_READONLY))) {
            for (UINT y = 0; y < desc.Height; ++y)
                for (UINT x = 0; x < desc.Width; ++x)
                    texels.push_back(*reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                         y * locked.Pitch + x * 4));
            copy->UnlockRect();
        }
        gfx::SafeRelease(copy);
        target->Release();
        return texels;
    }

    os::HWND window = nullptr;

private:
    std::string className;
    bool created = false;
};
