// Foliage on the real device: an engine's level arrays load textures and box models written into
// the fixture's folders, the grass, floor-grass and tree effects come from shaders/, and the ground
// is a made-up one whose heights the tests know.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "engine/render/Effect.h"
#include "engine/render/Frustum.h"
#include "support/log_lines.h"
#include "tests/world/device_fixture.h"
#include "tests/world/physics/box_model.h"
#include "world/foliage/FoliageLevel.h"

// Terrain t stands at height 100 x t + x / 8 + z / 4 (a slope the tests can tell apart).
class SlopedGround : public FoliageGround {
public:
    int GetLoadedTerrainCount() const override { return terrainCount; }
    float GetTerrainHeight(int terrain, float x, float z) override {
        if (terrain < 0 || terrain >= terrainCount) return 0.0f;
        return Height(terrain, x, z);
    }
    float GetTerrainSpacing() const override { return spacing; }
    static float Height(int terrain, float x, float z) { return 100.0f * static_cast<float>(terrain) + x / 8 + z / 4; }

    int terrainCount = 1;
    float spacing = 1.0f;
};

class FoliageFixture : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        engine->SetDefaults();
        engine->OpenLogs();
        engine->hashManager = new HashManager();
        ASSERT_TRUE(engine->CreateLevelManagers());
        ASSERT_TRUE(engine->CreateEffectArray());
        engine->grassEffect = LoadEffect("grassEffect.fx", &Effect::BindGrassHandles);
        engine->floorGrassEffect = LoadEffect("floorGrassEffect.fx", &Effect::BindGrassHandles);
        engine->treeEffect = LoadEffect("treeEffect.fx", &Effect::BindTreeHandles);
        engine->shadowMapEffect = LoadEffect("shadowmap.fx", &Effect::BindShadowHandles);
        // Fog far beyond the tests' views and the default exposure, so whatever is drawn shows.
        EffectInputs& in = engine->effectInputs;
        in.fogStart = 4000.0f;
        in.fogEnd = 5000.0f;
        in.exposure = 3.0f;
        std::filesystem::create_directories(program / "data" / unique);
        WriteBmp("textures", "grass.bmp", 8, 8);
        WriteFile("models", "tree.x", BoxModel(10.0f));  // 20 x 20 x 20 about the tree's place
        WriteFile("models", "far.x", QuadModel());
    }

    void TearDown() override {
        std::filesystem::remove_all(program / "data" / unique);
        DeviceFixture::TearDown();
    }

    int LoadEffect(const char* name, void (Effect::*bind)()) {
        const int index = engine->LoadEffect(name);
        if (Effect* effect = engine->GetEffect(index)) (effect->*bind)();
        return index;
    }
    std::string Name(const std::string& file) const { return unique + "/" + file; }

    // One quad facing -z: a far model of 2 triangles against the near box's 12.
    static std::string QuadModel() {
        return "xof 0303txt 0032\nMesh {\n 4; -5;0;0;, -5;10;0;, 5;10;0;, 5;0;0;;\n 1; 4;0,1,2,3;;\n}\n";
    }

    // The camera at eye looking at target; the frustum of that view.
    Frustum Look(const gfx::Vector3& eye, const gfx::Vector3& target) {
        const gfx::Vector3 up(0, 1, 0);
        gfx::MatrixLookAtLH(&engine->effectInputs.view, &eye, &target, &up);
        gfx::MatrixPerspectiveFovLH(&engine->effectInputs.projection, 1.0f, 64.0f / 48.0f, 1.0f, 5000.0f);
        gfx::Matrix viewProjection;
        gfx::MatrixMultiply(&viewProjection, &engine->effectInputs.view, &engine->effectInputs.projection);
        Frustum frustum;
        frustum.Build(viewProjection);
        return frustum;
    }

    // The draws and primitives that draw() makes within one scene.
    template <typename Draw>
    gfx::Device::DrawCounts Count(Draw draw) {
        gfx::Device* device = display->Device();
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->ResetDrawCounts();
        draw();
        const gfx::Device::DrawCounts counts = device->GetDrawCounts();
        device->EndScene();
        return counts;
    }

    // The error log, emptied.
    std::vector<std::string> LogLines() { return TakeLogLines(engine->GetErrorLog()); }

    SlopedGround ground;
};
