/*
 * Runs ReadConfiguration on a real Engine: each test writes a keyword file into a temporary
 * folder, reads it, and checks which settings changed and what the error log holds. SetDefaults
 * must run before each Read, because every check compares against the values it sets. Only the
 * tests that read the log back call OpenLogs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/core/Configuration.h"
#include "engine/core/KeywordReader.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace {

// An engine with its defaults and logs, outside Run (the logs are written nowhere).
class ConfigurationTest : public ::testing::Test {
protected:
    // Writes the text as configure.osk and reads it under that same name, so the file name in
    // logged lines is the one the counting test expects. A failed open records the failure and
    // returns from this helper only.
    void Read(const std::string& text) {
        KeywordReader reader;
        ASSERT_TRUE(reader.Open(folder.Write("configure.osk", text).c_str()));
        ReadConfiguration(engine, reader, "configure.osk");
    }
    // Walks the error log with Next(true) and then Next(false) and clears it afterwards, so each
    // call returns only what was logged since the previous call.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        Log* log = engine.GetErrorLog();
        for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
        log->Clear();
        return lines;
    }

    TempFolder folder;
    Engine engine;
};

TEST_F(ConfigurationTest, DefaultsAreTheDocumentedOnes) {
    engine.SetDefaults();
    EXPECT_EQ(engine.maxSounds, 50);
    EXPECT_EQ(engine.worldScale, 32);
    EXPECT_EQ(engine.maxPawns, 100);
    EXPECT_TRUE(engine.worldShadows);
    EXPECT_FALSE(engine.toonDepth);
    EXPECT_EQ(engine.maxTerrains, 2);
    EXPECT_EQ(engine.maxEffects, 20);
    EXPECT_EQ(engine.maxFonts, 10);
    EXPECT_EQ(engine.maxTextures, 500);
    EXPECT_EQ(engine.maxModels, 200);
    EXPECT_EQ(engine.maxSegments, 500);
    EXPECT_TRUE(engine.useGlow);
    EXPECT_FALSE(engine.depthShadow);
    EXPECT_TRUE(engine.projectedShadow);
    EXPECT_FLOAT_EQ(engine.farPlane, 564.0f);
    EXPECT_FLOAT_EQ(engine.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(engine.fieldOfView, 1.0f);
    EXPECT_FLOAT_EQ(engine.volume, 0.85f);
    EXPECT_EQ(engine.glowTargetFormat, 21);
    EXPECT_EQ(engine.glowTargetSize, 256);
    EXPECT_EQ(engine.shadowTargetFormat, 41);
    EXPECT_EQ(engine.shadowTargetSize, 64);
    EXPECT_EQ(engine.projectTargetFormat, 41);
    EXPECT_EQ(engine.projectTargetSize, 1024);
    EXPECT_FALSE(engine.pointList);
    EXPECT_STREQ(engine.menuFile, "menu.s");
    EXPECT_STREQ(engine.gameFile, "gamescript.s");
    EXPECT_STREQ(engine.weaponsFile, "weapons.osk");
    EXPECT_STREQ(engine.soundsFile, "sounds.osk");
    EXPECT_STREQ(engine.particleFile, "particle.osk");
    EXPECT_STREQ(engine.projectileFile, "projectiles.osk");
}

// Only the exact word TRUE switches a setting on: false, 0 and the mixed-case True all leave
// useGlow off. Any other word turns off a switch whose default is on, as WORLDSHADOWS# no shows.
TEST_F(ConfigurationTest, SwitchesAreOnOnlyForTrue) {
    for (const char* word : {"FALSE", "false", "0", "True"}) {
        engine.SetDefaults();
        Read(std::string("USEGLOW# ") + word);
        EXPECT_FALSE(engine.useGlow) << word;
    }
    engine.SetDefaults();
    Read("DEPTHSHADOW# TRUE TOONDEPTH# TRUE WORLDSHADOWS# no");
    EXPECT_TRUE(engine.depthShadow);
    EXPECT_TRUE(engine.toonDepth);
    EXPECT_FALSE(engine.worldShadows);
}

// A later FALSE for the same key does not clear POINTLIST once it has been set.
TEST_F(ConfigurationTest, PointListIsNeverSwitchedBackOff) {
    engine.SetDefaults();
    Read("POINTLIST# TRUE POINTLIST# FALSE");
    EXPECT_TRUE(engine.pointList);
}

TEST_F(ConfigurationTest, ValuesKeysAndStrayWords) {
    engine.SetDefaults();
    // Words before the first key are skipped. WORLDSCALE takes 12.9 as 12, FARNEARFOV reads far,
    // near and field of view in that order, and BULLETS fills projectileFile.
    Read("stray words here WORLDSCALE# 12.9 FARNEARFOV# 1000 1 0.8 MAXFONTS# 3 MAXFONTS# 4 "
         "VOLUME# 0.5 GLOWTARGET# 1 128 SHADOWTARGET# 0 32 PROJECTTARGET# 7 512 "
         "MENU# mymenu.s BULLETS# shots.osk");
    EXPECT_EQ(engine.worldScale, 12);
    EXPECT_FLOAT_EQ(engine.farPlane, 1000.0f);
    EXPECT_FLOAT_EQ(engine.nearPlane, 1.0f);
    EXPECT_FLOAT_EQ(engine.fieldOfView, 0.8f);
    EXPECT_EQ(engine.maxFonts, 4);  // the last one wins
    EXPECT_FLOAT_EQ(engine.volume, 0.5f);
    // Target keys take a format code and then a size. Code 1 gives 111 and code 0 gives 21, while
    // the unknown code 7 still lets the size 512 through.
    EXPECT_EQ(engine.glowTargetFormat, 111);
    EXPECT_EQ(engine.glowTargetSize, 128);
    EXPECT_EQ(engine.shadowTargetFormat, 21);
    EXPECT_EQ(engine.shadowTargetSize, 32);
    EXPECT_EQ(engine.projectTargetFormat, 41);  // unknown code: the format stays
    EXPECT_EQ(engine.projectTargetSize, 512);
    EXPECT_STREQ(engine.menuFile, "mymenu.s");
    EXPECT_STREQ(engine.projectileFile, "shots.osk");
    EXPECT_EQ(engine.maxSounds, 50);  // untouched keys keep their defaults
}

TEST_F(ConfigurationTest, ValuesOutOfRangeKeepTheDefault) {
    // Each case points at the one Engine field it checks, so a single loop covers every setting.
    // The cases are zero, negative, too large, non-numeric, a zero size and an oversized size.
    struct Case {
        const char* text;
        int Engine::*field;
        int expected;
    };
    const Case cases[] = {
        {"MAXSOUNDS# 0", &Engine::maxSounds, 50},
        {"MAXPAWNS# -5", &Engine::maxPawns, 100},
        {"MAXTEXTURES# 2000000000", &Engine::maxTextures, 500},
        {"MAXMODELS# lots", &Engine::maxModels, 200},
        {"GLOWTARGET# 0 0", &Engine::glowTargetSize, 256},
        {"PROJECTTARGET# 2 100000", &Engine::projectTargetSize, 1024},
        {"WORLDSCALE# -1", &Engine::worldScale, 32},
    };
    for (const Case& c : cases) {
        engine.SetDefaults();
        Read(c.text);
        EXPECT_EQ(engine.*c.field, c.expected) << c.text;
    }
}

TEST_F(ConfigurationTest, IgnoredValuesLogTheirKeyword) {
    engine.OpenLogs();
    for (const char* text : {"SHADOWTARGET# 1 -5", "MAXSOUNDS# 0", "FARNEARFOV# 10 20 1",
                             "WORLDSCALE# -1 MAXFONTS# 3"}) {
        engine.SetDefaults();
        Read(text);
        // The expected key is the text up to its first space, because only the first keyword is
        // refused. In the last case MAXFONTS# 3 is valid and adds no line.
        const std::string key = std::string(text).substr(0, std::string(text).find(' '));
        EXPECT_EQ(LogLines(), (std::vector<std::string>{"Ignored Configuration Value:", key})) << text;
    }
}

// Past the first few, ignored values cost one message with the count of all, so a file of them
// cannot fill the error log.
TEST_F(ConfigurationTest, IgnoredValuesAreNamedForTheFirstFewThenCountedOnce) {
    engine.OpenLogs();
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "MAXSOUNDS# 0\n";
    // The valid line after 3000 refused ones must still take effect. The expected log is built
    // from the per-value heading and key, the summary heading, the file name and the total.
    Read(text + "MAXSOUNDS# 7\n");
    EXPECT_EQ(engine.maxSounds, 7);
    EXPECT_EQ(LogLines(), CountedFaultLines("Ignored Configuration Value:", "MAXSOUNDS#",
                                            "Ignored Configuration Values:", "configure.osk", 3000));
}

// A name that could lead out of its folder, or a volume that is not a finite number from 0 to 1,
// is refused and logged, and the setting keeps its value.
TEST_F(ConfigurationTest, UnsafeNamesAndImpossibleVolumesAreIgnored) {
    engine.OpenLogs();
    // 1e39 is past the largest float. Every setting is checked after each case, so a refused value
    // cannot land in another field.
    const char* const texts[] = {"VOLUME# nan",         "VOLUME# -4",        "VOLUME# 1e39",
                                 "VOLUME# inf",         "VOLUME# 1.01",      "MENU# ../menu.s",
                                 "GAME# /tmp/game.s",   "SOUNDS# a\\..\\..\\s.osk", "WEAPONS# ..",
                                 "PARTICLE# C:\\p.osk"};
    for (const char* text : texts) {
        engine.SetDefaults();
        Read(text);
        const std::string key = std::string(text).substr(0, std::string(text).find(' '));
        EXPECT_EQ(LogLines(), (std::vector<std::string>{"Ignored Configuration Value:", key})) << text;
        EXPECT_FLOAT_EQ(engine.volume, 0.85f) << text;
        EXPECT_STREQ(engine.menuFile, "menu.s") << text;
        EXPECT_STREQ(engine.gameFile, "gamescript.s") << text;
        EXPECT_STREQ(engine.soundsFile, "sounds.osk") << text;
        EXPECT_STREQ(engine.weaponsFile, "weapons.osk") << text;
        EXPECT_STREQ(engine.particleFile, "particle.osk") << text;
    }
    // A volume of exactly 0 and a backslash subfolder without a parent step are accepted silently.
    engine.SetDefaults();
    Read("VOLUME# 0 MENU# menus\\main.s");
    EXPECT_EQ(engine.volume, 0.0f);
    EXPECT_STREQ(engine.menuFile, "menus\\main.s");
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ConfigurationTest, ImpossibleCameraPlanesKeepTheDefaults) {
    // Far equal to near, near past far, near zero or negative, and a zero or NaN field of view all
    // leave the three values as they were.
    for (const char* text : {"FARNEARFOV# 10 10 1", "FARNEARFOV# 10 20 1", "FARNEARFOV# 100 0 1",
                             "FARNEARFOV# 100 -1 1", "FARNEARFOV# 100 1 0", "FARNEARFOV# 100 1 nan"}) {
        engine.SetDefaults();
        Read(text);
        EXPECT_FLOAT_EQ(engine.farPlane, 564.0f) << text;
        EXPECT_FLOAT_EQ(engine.nearPlane, 0.1f) << text;
        EXPECT_FLOAT_EQ(engine.fieldOfView, 1.0f) << text;
    }
}

TEST_F(ConfigurationTest, KeyAtTheEndWithoutValueChangesNothing) {
    // A key with no value, or with fewer values than it takes, changes nothing.
    for (const char* text : {"USEGLOW#", "MAXFONTS#", "MENU#", "FARNEARFOV# 100 1", "GLOWTARGET# 1"}) {
        engine.SetDefaults();
        Read(text);
        EXPECT_TRUE(engine.useGlow) << text;
        EXPECT_EQ(engine.maxFonts, 10) << text;
        EXPECT_STREQ(engine.menuFile, "menu.s") << text;
        EXPECT_FLOAT_EQ(engine.farPlane, 564.0f) << text;
        EXPECT_EQ(engine.glowTargetSize, 256) << text;
    }
}

TEST_F(ConfigurationTest, OverlongFileNamesAreRefused) {
    engine.SetDefaults();
    // A 32-character name is refused and a 31-character one is stored whole, so 31 is the longest
    // accepted.
    Read("GAME# " + std::string(32, 'g') + " SOUNDS# " + std::string(31, 's'));
    EXPECT_STREQ(engine.gameFile, "gamescript.s");
    EXPECT_EQ(std::string(engine.soundsFile), std::string(31, 's'));
}

}  // namespace
