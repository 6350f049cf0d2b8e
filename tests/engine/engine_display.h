// An engine with the real graphics device on a hidden window, and read-back of its back buffer.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GraphicsDevice.h"
#include "platform/os/os.h"

// A fixture whose engine is a plain member with default settings and a 160 by 120 screen size. The
// screen size is set before the device is created on a window of that size.
class EngineDisplayTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        engine.SetDefaults();
        engine.screenWidth = kWidth;
        engine.screenHeight = kHeight;
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // A lambda without captures converts to a plain function pointer, so it can serve as the
        // window procedure.
        windowClass.lpfnWndProc = [](os::HWND w, UINT m, WPARAM wp, LPARAM lp) { return os::DefWindowProc(w, m, wp, lp); };
        windowClass.lpszClassName = "EngineDisplayTest";
        ASSERT_NE(os::RegisterClassEx(&windowClass), 0);
        window = os::CreateWindowEx(0, "EngineDisplayTest", "", os::WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight,
                                    nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // The device is created on the window made just above, so the window must exist first.
        ASSERT_TRUE(graphics->Create(window, false));
    }

    void TearDown() override {
        // The device is the shared instance, so it is released here before the next test's SetUp
        // creates it again.
        graphics->Release();
        os::UnregisterClass("EngineDisplayTest", nullptr);
    }

    // Asks graphics on each call, so it returns the device created in SetUp.
    gfx::Device* Device() const { return graphics->GetDevice(); }

    // The back buffer's texels, 0xAARRGGBB, top row first.
    std::vector<uint32_t> ReadBackBuffer() {
        std::vector<uint32_t> texels;
        gfx::Surface* target = nullptr;
        Device()->GetRenderTarget(0, &target);
        gfx::Surface* copy = nullptr;
        // The render target is copied into a system-memory surface of the same size, where it can
        // be locked for reading.
        Device()->CreateOffscreenPlainSurface(kWidth, kHeight, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_SYSTEMMEM, &copy,
                                              nullptr);
        Device()->GetRenderTargetData(target, copy);
        gfx::LockedRect locked{};
        copy->LockRect(&locked, nullptr, gfx::D3DLOCK_READONLY);
        // Rows are stepped by Pitch, the row length in bytes, which may exceed kWidth * 4 (640
        // here). Columns are stepped by 4 bytes.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                texels.push_back(*reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                     y * locked.Pitch + x * 4));
        copy->UnlockRect();
        copy->Release();
        target->Release();
        return texels;
    }

    // The shift picks the channel: 24 alpha, 16 red, 8 green, 0 blue. For example,
    // Channel(0xFF804020, 16) gives 0x80, which is 128.
    static int Channel(uint32_t texel, int shift) { return static_cast<int>((texel >> shift) & 0xFF); }

    Engine engine;
    // The process-wide instance, taken when the fixture is built and shared with every other user
    // of GraphicsDevice.
    GraphicsDevice* graphics = GraphicsDevice::Instance();
    os::HWND window = nullptr;
};
