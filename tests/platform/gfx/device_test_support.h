// A hidden window with a device on it, and read-back of the render target, for the device tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/os/os.h"

namespace gfxtest {

// Back-buffer and window size in pixels; Texel defaults its row width to kWidth, so a surface of
// another width needs its own width passed in.
constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;

// Every message goes to the default handler; the window is created without WS_VISIBLE and only
// serves as the device's target.
inline LRESULT TestWindowProc(os::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return os::DefWindowProc(window, message, wParam, lParam);
}

// A windowed 64x48 A8R8G8B8 back buffer with a D24S8 depth-stencil; ReadSurface reads 4 bytes per
// texel, which matches this format.
inline gfx::PresentParameters EngineParameters(os::HWND window) {
    gfx::PresentParameters p{};
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    p.Flags = gfx::D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    p.PresentationInterval = gfx::D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

class DeviceTest : public ::testing::Test {
public:
    // The class must be registered before CreateWindowEx names it, and the window must exist
    // before CreateDevice. A fatal ASSERT stops SetUp early and leaves the later members at
    // nullptr.
    void SetUp() override {
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.lpszClassName = "GfxTestClass";
        ASSERT_NE(os::RegisterClassEx(&windowClass), 0);
        window = os::CreateWindowEx(0, "GfxTestClass", "", os::WS_OVERLAPPEDWINDOW, 0, 0,
                                    static_cast<int>(kWidth), static_cast<int>(kHeight), nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        direct3d = gfx::Direct3DCreate9(gfx::D3D_SDK_VERSION);
        ASSERT_NE(direct3d, nullptr);
        gfx::PresentParameters parameters = EngineParameters(window);
        ASSERT_EQ(direct3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window,
                                         gfx::D3DCREATE_MULTITHREADED |
                                             gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                         &parameters, &device),
                  gfx::D3D_OK);
    }

    // The device goes before the Direct3D object that created it.
    void TearDown() override {
        gfx::SafeRelease(device);
        gfx::SafeRelease(direct3d);
        os::UnregisterClass("GfxTestClass", nullptr);
    }

    // The texels of the current render target, 0xAARRGGBB, top row first.
    std::vector<uint32_t> ReadTarget() {
        gfx::Surface* target = nullptr;
        // GetRenderTarget hands back a counted reference, so ReadSurface is asked to release it.
        EXPECT_EQ(device->GetRenderTarget(0, &target), gfx::D3D_OK);
        return ReadSurface(target, true);
    }

    // GetRenderTargetData copies the target into a same-sized, same-format system-memory surface,
    // which is then locked read-only. Rows start Pitch bytes apart, and Pitch can exceed Width*4.
    // For example, texel (2,1) sits at byte Pitch+8. Pass release as true only when the caller
    // owns a reference to target.
    std::vector<uint32_t> ReadSurface(gfx::Surface* target, bool release) {
        std::vector<uint32_t> texels;
        gfx::SurfaceDesc desc{};
        target->GetDesc(&desc);
        gfx::Surface* copy = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                      gfx::D3DPOOL_SYSTEMMEM, &copy, nullptr),
                  gfx::D3D_OK);
        EXPECT_EQ(device->GetRenderTargetData(target, copy), gfx::D3D_OK);
        gfx::LockedRect locked{};
        EXPECT_EQ(copy->LockRect(&locked, nullptr, gfx::D3DLOCK_READONLY), gfx::D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                texels.push_back(*reinterpret_cast<const uint32_t*>(
                    static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * 4));
        copy->UnlockRect();
        copy->Release();
        if (release) target->Release();
        return texels;
    }

    // Row-major index into ReadSurface's output; for example, (10,20) at width 64 is element
    // 20*64+10 = 1290.
    uint32_t Texel(const std::vector<uint32_t>& texels, UINT x, UINT y, UINT width = kWidth) {
        return texels[y * width + x];
    }

    // Filled in by SetUp.
    os::HWND window = nullptr;
    gfx::Direct3D* direct3d = nullptr;
    gfx::Device* device = nullptr;
};

}  // namespace gfxtest
