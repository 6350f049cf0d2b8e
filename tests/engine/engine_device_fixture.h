// An engine with a real graphics device on a hidden window, its effect array, shadow and glow
// targets and overlay made as start-up makes them, for the effect and render-target tests.
// The shaders/ folder beside the test program is the demo's content/shaders.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/Effect.h"
#include "engine/Engine.h"
#include "engine/GraphicsDevice.h"
#include "engine/OverlayManager.h"
#include "engine/RenderTarget.h"

// Each test gets its own window, device and engine. SetUp creates the device before any effect or
// target because those are made on it. It calls GetPrimarySurfaces last, after everything it
// records is in place.
class EngineDeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    // Every message goes to default handling. Nothing in the fixture shows the window.
    static LRESULT WindowProc(os::HWND window, UINT message, WPARAM w, LPARAM l) {
        return os::DefWindowProc(window, message, w, l);
    }

    void SetUp() override {
        os::WNDCLASSEX windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = "EngineTestClass";
        // RegisterClassEx returns 0 on failure, and a fatal failure in SetUp keeps the test body
        // from running.
        ASSERT_NE(os::RegisterClassEx(&windowClass), 0);
        window = os::CreateWindowEx(0, "EngineTestClass", "", os::WS_OVERLAPPEDWINDOW, 0, 0, kWidth,
                                    kHeight, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        engine = new Engine();
        // Defaults come first, so the screen size set below overrides them. maxEffects and the
        // target formats are read only after this call.
        engine->SetDefaults();
        engine->LogMedia = false;
        engine->screenWidth = kWidth;
        engine->screenHeight = kHeight;
        // The device is a process-wide instance, so TearDown must release it before the next test
        // creates it again.
        ASSERT_TRUE(GraphicsDevice::Instance()->Create(window, false));
        device = GraphicsDevice::Instance()->GetDevice();
        engine->effects = new Effect[static_cast<size_t>(engine->maxEffects)];
        // An ASSERT inside a lambda returns only from the lambda. A failed target creation marks
        // the test failed, but SetUp carries on.
        auto target = [](RenderTarget*& made, unsigned size, int format, unsigned levels) {
            made = new RenderTarget();
            ASSERT_TRUE(made->Create(size, size, static_cast<gfx::Format>(format), levels));
        };
        target(engine->glowTargetOne, 32, engine->glowTargetFormat, 0);
        target(engine->glowTargetTwo, 32, engine->glowTargetFormat, 0);
        target(engine->glowTargetThree, 32, engine->glowTargetFormat, 0);
        target(engine->shadowTargetOne, 16, engine->shadowTargetFormat, 1);
        // The second shadow target takes projectTargetFormat, not shadowTargetFormat.
        target(engine->shadowTargetTwo, 16, engine->projectTargetFormat, 1);
        // Matches the 32-texel size given to the three glow targets above.
        engine->glowTargetSize = 32;
        engine->overlayManager = new OverlayManager();
        // Called here so the primary surfaces are taken before any test calls Fill, which ends
        // with RestorePrimarySurfaces.
        ASSERT_TRUE(engine->GetPrimarySurfaces());
    }

    void TearDown() override {
        delete engine;  // its shutdown steps delete the effects, targets and overlay
        // The engine goes first while the device still exists. The window follows the device, and
        // the class is unregistered last so the next SetUp can register the same name.
        GraphicsDevice::Instance()->Release();
        os::DestroyWindow(window);
        os::UnregisterClass("EngineTestClass", nullptr);
    }

    // The texels of the back buffer, 0xAARRGGBB, top row first.
    std::vector<uint32_t> ReadBackBuffer() {
        gfx::Surface* target = nullptr;
        device->GetRenderTarget(0, &target);
        gfx::Surface* copy = nullptr;
        // The render target cannot be locked for reading directly, so its contents are copied into
        // a system-memory surface of the same size in A8R8G8B8 and locked there.
        device->CreateOffscreenPlainSurface(kWidth, kHeight, gfx::D3DFMT_A8R8G8B8,
                                            gfx::D3DPOOL_SYSTEMMEM, &copy, nullptr);
        device->GetRenderTargetData(target, copy);
        gfx::LockedRect locked{};
        copy->LockRect(&locked, nullptr, gfx::D3DLOCK_READONLY);
        std::vector<uint32_t> texels;
        // Pitch is the byte length of a row and may exceed kWidth * 4 (256 here). Rows are
        // therefore stepped by Pitch and columns by 4 bytes.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                texels.push_back(*reinterpret_cast<const uint32_t*>(
                    static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch + x * 4));
        copy->UnlockRect();
        copy->Release();
        // GetRenderTarget added a reference to the surface, which this drops.
        target->Release();
        return texels;
    }

    // Fills a render target's texture with one colour.
    void Fill(RenderTarget* target, gfx::D3DCOLOR colour) {
        // Begin makes the target the one Clear writes to. Restoring the primary surfaces
        // afterwards lets later drawing and ReadBackBuffer reach the back buffer again.
        target->Begin();
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, colour, 1.0f, 0);
        engine->RestorePrimarySurfaces();
    }

    os::HWND window = nullptr;
    Engine* engine = nullptr;
    // Borrowed from GraphicsDevice, which owns it; valid only between SetUp and TearDown.
    gfx::Device* device = nullptr;
};
