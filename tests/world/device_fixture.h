// An engine with a window and the real graphics device, and folders of its own under the program's
// (the test executable's) textures/ and models/ folders, removed with the fixture.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "support/graphics_window.h"

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = new Engine();
        engine->screenWidth = 64;
        engine->screenHeight = 48;
        display.emplace("DeviceFixtureClass", 64, 48);
        ASSERT_TRUE(display->Ok());
        unique = "world_test_" + std::to_string(::getpid());
        program = engine->GetExePath();
        std::filesystem::create_directories(program / "textures" / unique);
        std::filesystem::create_directories(program / "models" / unique);
    }
    void TearDown() override {
        delete engine;  // releases the level's textures and models while the device lives
        display.reset();
        std::filesystem::remove_all(program / "textures" / unique);
        std::filesystem::remove_all(program / "models" / unique);
    }

    // Writes a 24-bit BMP of a grey ramp into folder/unique/file; returns its full path.
    std::string WriteBmp(const std::string& folder, const std::string& file, int width, int height) {
        const uint32_t rowSize = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
        const uint32_t pixelSize = rowSize * static_cast<uint32_t>(height);
        std::vector<uint8_t> bytes(54 + pixelSize, 0);
        auto put32 = [&bytes](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
        };
        bytes[0] = 'B';
        bytes[1] = 'M';
        put32(2, 54 + pixelSize);
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(width));
        put32(22, static_cast<uint32_t>(height));
        bytes[26] = 1;
        bytes[28] = 24;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) bytes[54 + size_t(y) * rowSize + size_t(x) * 3 + size_t(c)] = uint8_t(x * 4);
        return WriteFile(folder, file, std::string(bytes.begin(), bytes.end()));
    }
    std::string WriteFile(const std::string& folder, const std::string& file, const std::string& contents) {
        const std::filesystem::path path = program / folder / unique / file;
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    Engine* engine = nullptr;
    std::optional<GraphicsWindow> display;
    std::filesystem::path program;
    std::string unique;
};
