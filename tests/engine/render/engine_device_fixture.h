// An engine with a real graphics device on a hidden window, its effect array, shadow and glow
// targets and overlay made as start-up makes them, for the effect and render-target tests.
// The shaders/ folder beside the test program is the demo's content/shaders.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/Engine.h"
#include "engine/render/Effect.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/OverlayManager.h"
#include "engine/render/RenderTarget.h"
#include "support/graphics_window.h"

class EngineDeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        engine = new Engine();
        engine->SetDefaults();
        engine->LogMedia = false;
        engine->screenWidth = kWidth;
        engine->screenHeight = kHeight;
        display.emplace("EngineTestClass", kWidth, kHeight);
        ASSERT_TRUE(display->Ok());
        device = GraphicsDevice::Instance()->GetDevice();
        engine->effects = new Effect[static_cast<size_t>(engine->maxEffects)];
        auto target = [](RenderTarget*& made, unsigned size, int format, unsigned levels) {
            made = new RenderTarget();
            ASSERT_TRUE(made->Create(size, size, static_cast<gfx::Format>(format), levels));
        };
        target(engine->glowTargetOne, 32, engine->glowTargetFormat, 0);
        target(engine->glowTargetTwo, 32, engine->glowTargetFormat, 0);
        target(engine->glowTargetThree, 32, engine->glowTargetFormat, 0);
        target(engine->shadowTargetOne, 16, engine->shadowTargetFormat, 1);
        target(engine->shadowTargetTwo, 16, engine->projectTargetFormat, 1);
        engine->glowTargetSize = 32;
        engine->overlayManager = new OverlayManager(*engine);
        ASSERT_TRUE(engine->GetPrimarySurfaces());
    }

    void TearDown() override {
        delete engine;  // its shutdown steps delete the effects, targets and overlay
        display.reset();
    }

    std::vector<uint32_t> ReadBackBuffer() const { return display->ReadRenderTarget(); }

    // Fills a render target's texture with one colour.
    void Fill(RenderTarget* target, gfx::D3DCOLOR colour) {
        target->Begin();
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, colour, 1.0f, 0);
        engine->RestorePrimarySurfaces();
    }

    std::optional<GraphicsWindow> display;
    Engine* engine = nullptr;
    gfx::Device* device = nullptr;
};
