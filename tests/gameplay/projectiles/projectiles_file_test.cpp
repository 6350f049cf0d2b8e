/*
 * Tests ReadProjectilesFile, which parses BEGIN#/END# keyword records into Projectile types. Each
 * test writes keyword text to a temporary file, or opens the demo data file, and parses it into
 * the fixture's vector. It then checks field values and the error log. The fixture registers
 * particle and sound names with fixed indices, so effect and sound keywords resolve to known
 * numbers. It opens the logs before any read, so Log() can collect the messages a read produces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/core/FaultCount.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "gameplay/projectiles/ProjectilesFile.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace {

class ProjectilesFileTest : public ::testing::Test {
protected:
    ProjectilesFileTest() {
        // The demo file's effects and sound must resolve to these indices. The first test expects
        // trail 0, hitsparks 1, explosion 2 and impact sound 2.
        engine.hashManager = new HashManager();
        engine.hashManager->AddParticleName("trail", 0);
        engine.hashManager->AddParticleName("hitsparks", 1);
        engine.hashManager->AddParticleName("explosion", 2);
        engine.hashManager->AddSoundName("impact", 2);
        // Without this the error log is not open, and Log() would have no messages to check.
        engine.OpenLogs();
    }
    // Each call rewrites the same projectiles.osk in the temporary folder. A failed Open is only
    // reported as a test failure; the parse still runs, and the parser's own result is returned.
    bool Read(const std::string& text) {
        KeywordReader reader;
        EXPECT_TRUE(reader.Open(folder.Write("projectiles.osk", text).c_str()));
        return ReadProjectilesFile(reader, "projectiles.osk", engine.hashManager, types);
    }
    // The tests call this once after each read and expect to see only that read's lines, as the
    // loop in NumbersThatAreNotFiniteAreRefused relies on.
    std::vector<std::string> Log() { return TakeLogLines(engine.GetErrorLog()); }

    TempFolder folder;
    Engine engine;
    std::vector<Projectile> types;
};

// Reads the data file shipped beside the program rather than a written one. The bullet and the
// shell must come back in file order with the resolved effect indices, and parsing must log
// nothing.
TEST_F(ProjectilesFileTest, DemoFileGivesTheBulletAndTheShell) {
    KeywordReader reader;
    ASSERT_TRUE(reader.Open(engine.ProgramPath(folder::kData, "projectiles.osk")));
    ASSERT_TRUE(ReadProjectilesFile(reader, "projectiles.osk", engine.hashManager, types));
    ASSERT_EQ(types.size(), 2u);
    const Projectile& bullet = types[0];
    EXPECT_TRUE(bullet.visible);
    EXPECT_FLOAT_EQ(bullet.speed, 400.0f);
    EXPECT_FLOAT_EQ(bullet.size, 0.5f);
    EXPECT_EQ(bullet.trailEffect, 0);
    EXPECT_EQ(bullet.hitEffect, 1);
    EXPECT_EQ(bullet.hitSound, 2);
    EXPECT_FLOAT_EQ(bullet.range, 500.0f);
    EXPECT_FLOAT_EQ(bullet.mass, 0.1f);
    EXPECT_FLOAT_EQ(bullet.noiseRadius, 100.0f);
    EXPECT_FALSE(bullet.explodes);
    EXPECT_FLOAT_EQ(bullet.material.Emissive.g, 0.9f);
    EXPECT_FLOAT_EQ(bullet.material.Ambient.r, 1.0f);
    EXPECT_FLOAT_EQ(bullet.material.Power, 1.0f);
    const Projectile& shell = types[1];
    EXPECT_TRUE(shell.explodes);
    EXPECT_FLOAT_EQ(shell.explosionFirst, 500.0f);
    EXPECT_FLOAT_EQ(shell.explosionSecond, 40.0f);
    EXPECT_EQ(shell.hitEffect, 2);
    EXPECT_TRUE(Log().empty());
}

// Unrecognised values fall back to defaults: "yes" is not TRUE, so visible stays false. "nothing"
// resolves to no effect and no sound (-1). The size default is 2, not 0.
TEST_F(ProjectilesFileTest, BeginGivesTheDefaults) {
    ASSERT_TRUE(Read("BEGIN# VISIBLE# yes PROJEFFECT# nothing HITSOUND# nothing END#"));
    const Projectile& type = types[0];
    EXPECT_FALSE(type.visible) << "only TRUE is true";
    EXPECT_FLOAT_EQ(type.size, 2.0f);
    EXPECT_EQ(type.trailEffect, -1);
    EXPECT_EQ(type.hitEffect, -1);
    EXPECT_EQ(type.hitSound, -1);
    EXPECT_FALSE(type.explodes);
    EXPECT_FALSE(type.active);
}

// Text without a BEGIN#, and an empty file, both make the reader return false, and neither adds a
// type.
TEST_F(ProjectilesFileTest, WithoutBeginNothingLoads) {
    EXPECT_FALSE(Read("SPEED# 3 END#"));
    EXPECT_FALSE(Read(""));
    EXPECT_TRUE(types.empty());
}

TEST_F(ProjectilesFileTest, KeywordsAfterTheLastTypeAreIgnoredAndLoggedOnce) {
    // Trace: the first record gives speed 3. The extra END# puts "SPEED# 9 SIZE# 4" outside any
    // record, and only its first keyword is named in the log. The later BEGIN# still adds a second
    // type, but its RANGE# 2 is not applied, so range stays 0.
    ASSERT_TRUE(Read("BEGIN# SPEED# 3 END# END# SPEED# 9 SIZE# 4 BEGIN# RANGE# 2 END#"));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_FLOAT_EQ(types[0].speed, 3.0f);
    EXPECT_FLOAT_EQ(types[1].range, 0.0f) << "the second BEGIN# came after two END#s";
    EXPECT_EQ(Log(), (std::vector<std::string>{"Projectiles File: Keywords After The Last Projectile Ignored:",
                                               "SPEED#"}));
}

// Covers NaN, both infinities, and literals too large for a float (1e999, 1e39). In each case the
// bad value is dropped, every field keeps its default, and the log holds the message followed by
// the keyword.
TEST_F(ProjectilesFileTest, NumbersThatAreNotFiniteAreRefused) {
    const std::string cases[] = {"SPEED# nan", "RANGE# inf", "SIZE# 1e999", "COLOR# 1 nan 1 1", "EXPLODE# 1 -inf",
                                 "MASS# -nan", "NOISERADIUS# 1e39"};
    for (const std::string& text : cases) {
        ASSERT_TRUE(Read("BEGIN# " + text + " END#")) << text;
        const Projectile& type = types[0];
        EXPECT_FLOAT_EQ(type.speed, 0.0f) << text;
        EXPECT_FLOAT_EQ(type.range, 0.0f) << text;
        EXPECT_FLOAT_EQ(type.size, 2.0f) << text;
        EXPECT_FLOAT_EQ(type.mass, 0.0f) << text;
        EXPECT_FLOAT_EQ(type.noiseRadius, 0.0f) << text;
        EXPECT_FLOAT_EQ(type.material.Diffuse.g, 0.0f) << text;
        EXPECT_FLOAT_EQ(type.explosionSecond, 0.0f) << text;
        const std::vector<std::string> log = Log();
        ASSERT_EQ(log.size(), 2u) << text;
        EXPECT_EQ(log[0], "Number Not Finite Ignored:");
        // The logged keyword is the case text up to its first space, so "COLOR# 1 nan 1 1" expects
        // "COLOR#".
        EXPECT_EQ(log[1], text.substr(0, text.find(' ')));
    }
}

// Past the first few, numbers that are not finite cost one message with the count of all.
TEST_F(ProjectilesFileTest, NumbersNotFiniteAreNamedForTheFirstFewThenCountedOnce) {
    // Runs once with exactly kNamedFaults bad speeds and once with far more. The second record's
    // NaN range adds one more fault, so the expected total is count + 1 across both records.
    for (const int count : {kNamedFaults, 2000}) {
        std::string text = "BEGIN# ";
        for (int i = 0; i < count; ++i) text += "SPEED# inf\n";
        ASSERT_TRUE(Read(text + "END# BEGIN# RANGE# nan END#"));
        // The RANGE# of the second record comes after the five named.
        EXPECT_EQ(Log(), CountedFaultLines("Number Not Finite Ignored:", "SPEED#", "Numbers Not Finite Ignored:",
                                           "projectiles.osk", count + 1))
            << count;
    }
}

}  // namespace
