// An engine with the real graphics device on a hidden window, and read-back of its back buffer.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/Engine.h"
#include "support/graphics_window.h"

// Gives each test an engine set to 160 by 120 with the real device on a hidden window of that
// size. SetUp stops the test when no window or device could be made.
class EngineDisplayTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        engine.SetDefaults();
        engine.screenWidth = kWidth;
        engine.screenHeight = kHeight;
        display.emplace("EngineDisplayTest", kWidth, kHeight);
        ASSERT_TRUE(display->Ok());
    }

    // The device and window go here, before the engine member is destroyed.
    void TearDown() override { display.reset(); }

    gfx::Device* Device() const { return graphics->GetDevice(); }
    std::vector<uint32_t> ReadBackBuffer() const { return display->ReadRenderTarget(); }

    // Picks one byte from a 0xAARRGGBB texel; for example, shift 16 gives red.
    static int Channel(uint32_t texel, int shift) { return static_cast<int>((texel >> shift) & 0xFF); }

    Engine engine;
    GraphicsDevice* graphics = GraphicsDevice::Instance();
    std::optional<GraphicsWindow> display;
};
