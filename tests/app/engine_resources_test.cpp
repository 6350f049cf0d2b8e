// The engine's texture and model loaders on the real device, and its random ranges.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/HashManager.h"
#include "tests/world/device_fixture.h"
#include "world/models/Model.h"
#include "world/textures/Texture.h"

namespace {

// Each test gets the device and its logs, then a hash manager and arrays of three textures and two
// models, both set before CreateLevelManagers. The full-array test below shows these sizes take
// effect: three textures load and the fourth does not.
class EngineResourcesTest : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        engine->OpenLogs();
        engine->hashManager = new HashManager();
        engine->maxTextures = 3;
        engine->maxModels = 2;
        engine->CreateLevelManagers();
    }
    // Test files sit in a folder named by unique under textures or models, and names are given
    // relative to that folder, so Name("crate.bmp") is unique + "/crate.bmp".
    std::string Name(const std::string& file) const { return unique + "/" + file; }
    // Gathers every line of the error log in order, so a test can compare the whole log at once.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        Log* log = engine->GetErrorLog();
        log->Next(true);
        while (log->Next(false)) lines.emplace_back(log->Current());
        return lines;
    }
    // A one-triangle model whose material names the texture.
    void WriteModel(const std::string& file, const std::string& texture) {
        // Writes a text .x file holding one triangle and one material whose TextureFilename is the
        // given name, so loading the model also loads that texture.
        WriteFile("models", file, "xof 0303txt 0032\nMesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n 1; 3;0,1,2;;\n"
                                  " MeshTextureCoords { 3; 0;0;, 0;1;, 1;0;; }\n"
                                  " MeshMaterialList { 1; 1; 0;;\n  Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;;"
                                  " TextureFilename { \"" + texture + "\"; } }\n }\n}\n");
    }
};

// The third load returns 0 even though crate.bmp was deleted, so a name already loaded is found by
// its name and the file is not read again. After DeleteLevel the indices start again at 0, and
// crate.bmp, now missing, fails.
TEST_F(EngineResourcesTest, SameTextureNameTwiceLoadsOnceUntilTheNextLevel) {
    WriteBmp("textures", "crate.bmp", 8, 8);
    WriteBmp("textures", "rock.bmp", 8, 8);
    EXPECT_EQ(engine->LoadTexture(Name("crate.bmp").c_str()), 0);
    EXPECT_EQ(engine->LoadTexture(Name("rock.bmp").c_str()), 1);
    std::filesystem::remove(program / "textures" / unique / "crate.bmp");
    EXPECT_EQ(engine->LoadTexture(Name("crate.bmp").c_str()), 0);  // not read again
    EXPECT_EQ(engine->textureCount, 2);
    EXPECT_NE(engine->textures[0].textures->bumpTexture, nullptr);

    engine->DeleteLevel();
    EXPECT_EQ(engine->textures, nullptr);
    engine->CreateLevelManagers();
    EXPECT_EQ(engine->LoadTexture(Name("rock.bmp").c_str()), 0);
    EXPECT_EQ(engine->LoadTexture(Name("crate.bmp").c_str()), -1);  // gone since the first level
}

// A failed load writes a heading and then the name. The name is not registered, so once the file
// exists the same name loads into slot 0.
TEST_F(EngineResourcesTest, MissingTextureIsLoggedWithItsNameAndTriedAgain) {
    const std::string name = Name("late.bmp");
    EXPECT_EQ(engine->LoadTexture(name.c_str()), -1);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Could Not Load Texture:", name}));
    EXPECT_EQ(engine->textureCount, 0);
    EXPECT_EQ(engine->hashManager->GetTextureIndex(name.c_str()), -1);

    WriteBmp("textures", "late.bmp", 4, 4);
    EXPECT_EQ(engine->LoadTexture(name.c_str()), 0);
    EXPECT_EQ(engine->hashManager->GetTextureIndex(name.c_str()), 0);
}

// Only inside.bmp loads. Names that climb out with "..", whichever slash they use, an absolute
// path, a 400-character name and an empty name all fail, and each logs two lines.
TEST_F(EngineResourcesTest, TextureNamesStayInsideTheTexturesFolder) {
    WriteBmp("textures", "inside.bmp", 4, 4);
    WriteBmp("models", "outside.bmp", 4, 4);
    // Backslashes separate folders, as in content made on Windows.
    EXPECT_EQ(engine->LoadTexture((unique + "\\inside.bmp").c_str()), 0);

    const std::string tooLong = unique + "/" + std::string(400, 'a') + ".bmp";
    for (const std::string& name : {"../models/" + Name("outside.bmp"), "..\\models\\" + unique + "\\outside.bmp",
                                    (program / "models" / unique / "outside.bmp").string(), tooLong,
                                    std::string()}) {
        engine->GetErrorLog()->Clear();
        EXPECT_EQ(engine->LoadTexture(name.c_str()), -1) << name;
        const std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), 2u) << name;
        EXPECT_EQ(lines[0], "Could Not Load Texture:");
    }
    EXPECT_EQ(engine->textureCount, 1);
    EXPECT_EQ(engine->LoadTexture(nullptr), -1);
}

// With the three slots from SetUp taken, the fourth texture returns -1 and, unlike a missing file,
// adds nothing to the log.
TEST_F(EngineResourcesTest, FullTextureArrayFailsSilently) {
    for (const char* file : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}) WriteBmp("textures", file, 4, 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine->LoadTexture(Name(std::string(1, char('a' + i)) + ".bmp").c_str()), i);
    EXPECT_EQ(engine->LoadTexture(Name("d.bmp").c_str()), -1);
    EXPECT_TRUE(LogLines().empty());
}

// The texture is registered under the exact name written in the model, backslash included. Loading
// the same model a second time returns its index and adds no model.
TEST_F(EngineResourcesTest, ModelLoadRegistersTheModelAndItsTexture) {
    WriteBmp("textures", "crate.bmp", 8, 8);
    WriteModel("crate.x", unique + "\\crate.bmp");
    const std::string name = Name("crate.x");
    ASSERT_EQ(engine->LoadModel(name.c_str()), 0);
    EXPECT_EQ(engine->hashManager->GetModelIndex(name.c_str()), 0);
    EXPECT_EQ(engine->modelCount, 1);
    ASSERT_EQ(engine->models[0].materialCount, 1u);
    EXPECT_EQ(engine->models[0].textureIndices[0], 0);
    EXPECT_EQ(engine->hashManager->GetTextureIndex((unique + "\\crate.bmp").c_str()), 0);
    EXPECT_EQ(engine->LoadModel(name.c_str()), 0);
    EXPECT_EQ(engine->modelCount, 1);
    // The texture's lightmap was looked for and is missing: that is logged, nothing else.
    for (const std::string& line : LogLines()) EXPECT_EQ(line.find("Model"), std::string::npos) << line;
}

// A missing file, a mesh declaring an impossible vertex count and a path leaving the models folder
// each log the heading and the name, and none of them is registered.
TEST_F(EngineResourcesTest, MissingModelIsLoggedWithItsName) {
    WriteFile("models", "broken.x", "xof 0303txt 0032\nMesh { 99999999; }\n");
    for (const std::string& name : {Name("missing.x"), Name("broken.x"), std::string("../../etc/passwd")}) {
        engine->GetErrorLog()->Clear();
        EXPECT_EQ(engine->LoadModel(name.c_str()), -1) << name;
        EXPECT_EQ(LogLines(), (std::vector<std::string>{"Could Not Load Model:", name}));
        EXPECT_EQ(engine->hashManager->GetModelIndex(name.c_str()), -1);
    }
    EXPECT_EQ(engine->modelCount, 0);
}

// When max is not above min, RandomRange returns min and consumes no value from rand. After
// reseeding with 7, the next rand must still give the first value of that seed.
TEST(RandomRangeTest, EmptyOrReversedRangeGivesMinWithoutDrawing) {
    Engine engine;
    for (const auto& [min, max] : std::vector<std::pair<float, float>>{{5, 5}, {5, 2}, {-1, -3}}) {
        std::srand(7);
        const int next = std::rand();
        std::srand(7);
        EXPECT_EQ(engine.RandomRange(min, max), min);
        EXPECT_EQ(std::rand(), next);
    }
}

TEST(RandomRangeTest, ValuesStayInsideTheRange) {
    Engine engine;
    std::srand(1);
    for (int i = 0; i < 2000; ++i) {
        const float value = engine.RandomRange(-2.0f, 6.0f);
        EXPECT_GE(value, -2.0f);
        // 8 * 0.9999 gives a top of about 5.9992, so every value stays below 6, with 1e-5 of float
        // tolerance.
        EXPECT_LE(value, -2.0f + 8.0f * 0.9999f + 1e-5f);
    }
    // The vector is drawn one component at a time: x lies in [1, 2), y has min equal to max and
    // gives 10, and z's reversed range gives its min of 100.
    gfx::Vector3 out{};
    const gfx::Vector3 min{1, 10, 100};
    const gfx::Vector3 max{2, 10, 50};
    engine.RandomVector(&out, &min, &max);
    EXPECT_GE(out.x, 1.0f);
    EXPECT_LT(out.x, 2.0f);
    EXPECT_EQ(out.y, 10.0f);
    EXPECT_EQ(out.z, 100.0f);
}

}  // namespace
