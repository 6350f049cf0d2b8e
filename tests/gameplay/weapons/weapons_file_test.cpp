/*
 * Checks that ReadWeaponsFile turns a keyword file of BEGIN# ... END# blocks into a vector of
 * Weapon values. Each MODEL# is passed to a ModelRecorder, which records the file names asked for,
 * so the tests can see which models were loaded and how often. The fixture's Engine holds a
 * HashManager that knows one particle name, "muzzle", and its logs are opened before any read.
 * Read writes the text into a temp folder, opens a KeywordReader on it and parses it; each read
 * refills the same weapons vector. The tests cover field values, defaults, models shared between
 * weapons, the weapon limit, the cap on repeated fault messages, and the exact log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/core/FaultCount.h"
#include "engine/core/HashManager.h"
#include "engine/core/KeywordReader.h"
#include "gameplay/weapons/WeaponsFile.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"
#include "gameplay/shot_recorder.h"

namespace {

class WeaponsFileTest : public ::testing::Test {
protected:
    WeaponsFileTest() {
        // Only "muzzle" is registered, so any other MUZZLEFLASH# name leaves muzzleFlash empty, as
        // weapons[1] of the demo file and the "unknown" case show.
        engine.hashManager = new HashManager();
        engine.hashManager->AddParticleName("muzzle", 1);
        engine.OpenLogs();
    }
    bool Read(const std::string& text) {
        KeywordReader reader;
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions returning void, and this one returns bool.
        EXPECT_TRUE(reader.Open(folder.Write("weapons.osk", text).c_str()));
        return ReadWeaponsFile(reader, "weapons.osk", engine.hashManager, models, weapons);
    }
    std::vector<std::string> Log() { return TakeLogLines(engine.GetErrorLog()); }

    TempFolder folder;
    Engine engine;
    ModelRecorder models;
    std::vector<Weapon> weapons;
};

void ExpectVector(const gfx::Vector3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(WeaponsFileTest, DemoFileGivesBothWeaponsEveryValue) {
    KeywordReader reader;
    // This reads the shipped data weapons.osk, whose two weapons name rifle.x and then launcher.x.
    ASSERT_TRUE(reader.Open(engine.ProgramPath(folder::kData, "weapons.osk")));
    ASSERT_TRUE(ReadWeaponsFile(reader, "weapons.osk", engine.hashManager, models, weapons));
    ASSERT_EQ(weapons.size(), 2u);
    EXPECT_EQ(models.files, (std::vector<std::string>{"rifle.x", "launcher.x"}));
    const Weapon& rifle = weapons[0];
    EXPECT_NE(rifle.model, nullptr);
    EXPECT_STREQ(rifle.muzzleFlash, "muzzle");
    EXPECT_FLOAT_EQ(rifle.scale._11, 0.5f);
    EXPECT_FLOAT_EQ(rifle.scale._33, 0.5f);
    ExpectVector(rifle.offset, 1.5f, -2.0f, 3.0f);
    ExpectVector(rifle.flashOffset, 0.0f, 0.0f, 6.0f);
    ExpectVector(rifle.recoilVector, 0.0f, 0.0f, -4.0f);
    ExpectVector(rifle.switchVector, 0.0f, -10.0f, 0.0f);
    EXPECT_FLOAT_EQ(rifle.fireRate, 0.15f);
    EXPECT_FLOAT_EQ(rifle.flashTime, 0.05f);
    // flashParticle starts at -1 after reading; it only changes when a shot spawns the flash, as
    // the manager tests show.
    EXPECT_EQ(rifle.flashParticle, -1);
    EXPECT_STREQ(weapons[1].muzzleFlash, "") << "puff is not in this test's particle names";
    EXPECT_FLOAT_EQ(weapons[1].fireRate, 1.2f);
    EXPECT_TRUE(Log().empty());
}

TEST_F(WeaponsFileTest, RotationIsYawPitchRoll) {
    // 1.5707964 is pi/2 as a float, given as yaw with zero pitch and roll, so the result must
    // match a yaw-only rotation.
    ASSERT_TRUE(Read("BEGIN# MODEL# a.x ROTATION# 1.5707964 0 0 END#"));
    gfx::Matrix expected;
    gfx::MatrixRotationYawPitchRoll(&expected, 1.5707964f, 0.0f, 0.0f);
    // All sixteen elements are compared through a pointer starting at _11, which relies on the
    // matrix storing them contiguously.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((&weapons[0].rotation._11)[i], (&expected._11)[i]);
}

TEST_F(WeaponsFileTest, WithoutBeginNothingLoads) {
    // Without a BEGIN# the read fails, and no model file is even asked for.
    EXPECT_FALSE(Read("MODEL# a.x SCALE# 2 END#"));
    EXPECT_TRUE(weapons.empty());
    EXPECT_TRUE(models.files.empty());
}

TEST_F(WeaponsFileTest, KeywordsAfterTheLastWeaponAreIgnoredAndLoggedOnce) {
    // The second END# has no open weapon, yet it is not the keyword reported: the log names
    // OFFSET#. Nothing after the first END# is applied, so b.x is never requested and fireRate
    // keeps 0.
    ASSERT_TRUE(Read("BEGIN# MODEL# a.x OFFSET# 1 2 3 END# END# OFFSET# 7 8 9 MODEL# b.x FIRERATE# 4"));
    ASSERT_EQ(weapons.size(), 1u);
    ExpectVector(weapons[0].offset, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(weapons[0].fireRate, 0.0f);
    EXPECT_EQ(models.files, std::vector<std::string>{"a.x"});
    EXPECT_EQ(Log(), (std::vector<std::string>{"Weapons File: Keywords After The Last Weapon Ignored:", "OFFSET#"}));
}

TEST_F(WeaponsFileTest, WeaponWithoutModelKeepsTheDefaultsAndIsLogged) {
    // The weapon without a model is kept at index 0 with its defaults, and only its index is
    // logged. The next weapon still loads a.x normally.
    ASSERT_TRUE(Read("BEGIN# FIRERATE# 0.5 END# BEGIN# MODEL# a.x END#"));
    const Weapon& bare = weapons[0];
    EXPECT_EQ(bare.model, nullptr);
    EXPECT_TRUE(gfx::MatrixIsIdentity(&bare.scale));
    EXPECT_TRUE(gfx::MatrixIsIdentity(&bare.rotation));
    ExpectVector(bare.offset, 0.0f, 0.0f, 0.0f);
    // The default zoom of 64 is also the maximum, and 8 is the minimum that ZoomScopeIn stops at
    // in the manager tests.
    EXPECT_EQ(bare.zoom, 64);
    EXPECT_EQ(bare.maximumZoom, 64);
    EXPECT_EQ(bare.minimumZoom, 8);
    EXPECT_EQ(bare.flashParticle, -1);
    EXPECT_NE(weapons[1].model, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Weapon Without MODEL#:", "0"}));
}

// Each fault a file can repeat is named for its first few and then costs one message with the
// count of all, so a file of them cannot fill the error log.
TEST_F(WeaponsFileTest, EachRepeatedFaultNamesItsFirstThenLogsItsCountOnce) {
    // When ownWeapon is set, each repeat is a complete weapon block with no model, and the logged
    // name is that weapon's index (0, 1, ...). Otherwise the repeats sit inside one weapon that
    // has a.x.
    const struct {
        std::string repeated;  // inside one weapon, or a weapon of its own
        bool ownWeapon;
        const char* message;
        const char* name;  // null: the weapon's index
        const char* countMessage;
    } kinds[] = {
        {"SCALE# nan", false, "Number Not Finite Ignored:", "SCALE#", "Numbers Not Finite Ignored:"},
        {"MUZZLEFLASH# " + std::string(40, 'n'), false, "Name Too Long Ignored:", "MUZZLEFLASH#",
         "Names Too Long Ignored:"},
        {"BEGIN# FIRERATE# 1 END#", true, "Weapon Without MODEL#:", nullptr, "Weapons Without MODEL#:"},
    };
    for (const auto& kind : kinds) {
        // At exactly kNamedFaults repeats no count line appears. At 200 the first kNamedFaults are
        // named, followed by one line with the file name and the total, for example "Numbers Not
        // Finite Ignored:", "weapons.osk", "200".
        for (const int count : {kNamedFaults, 200}) {
            std::string text = kind.ownWeapon ? "" : "BEGIN# MODEL# a.x ";
            for (int i = 0; i < count; ++i) text += kind.repeated + "\n";
            ASSERT_TRUE(Read(text + (kind.ownWeapon ? "" : "END#"))) << kind.repeated;
            std::vector<std::string> expected;
            for (int i = 0; i < kNamedFaults; ++i)
                expected.insert(expected.end(), {kind.message, kind.name ? kind.name : std::to_string(i)});
            if (count > kNamedFaults)
                expected.insert(expected.end(), {kind.countMessage, "weapons.osk", std::to_string(count)});
            EXPECT_EQ(Log(), expected) << kind.repeated << " x" << count;
        }
    }
}

TEST_F(WeaponsFileTest, SecondModelReplacesTheFirst) {
    // Both files are requested in order, and the weapon keeps the model of the later MODEL#.
    ASSERT_TRUE(Read("BEGIN# MODEL# a.x MODEL# b.x END#"));
    EXPECT_EQ(models.files, (std::vector<std::string>{"a.x", "b.x"}));
    EXPECT_EQ(weapons[0].model->materialCount, 2u);
}

// A model file named by several weapons is loaded once and shared; a file of thousands of weapons
// keeps the first kMaxWeapons and logs the rest once, loading nothing for them.
TEST_F(WeaponsFileTest, WeaponsShareTheirModelFileAndPastTheLimitAreLeftOut) {
    // a.x is named twice but requested once, and weapons 0 and 2 hold the same model pointer.
    ASSERT_TRUE(Read("BEGIN# MODEL# a.x END# BEGIN# MODEL# b.x END# BEGIN# MODEL# a.x END#"));
    EXPECT_EQ(models.files, (std::vector<std::string>{"a.x", "b.x"}));
    EXPECT_EQ(weapons[0].model, weapons[2].model);
    EXPECT_NE(weapons[0].model, weapons[1].model);

    models.files.clear();
    std::string many;
    // The text has 3000 weapons plus a c.x weapon, 3001 in all. With a limit of 256, 3001 - 256 =
    // 2745 are left out with a single message, and c.x is never requested.
    for (int i = 0; i < 3000; ++i) many += "BEGIN# MODEL# a.x FIRERATE# 0.5 END#\n";
    ASSERT_TRUE(Read(many + "BEGIN# MODEL# c.x END# OFFSET# 1 2 3"));
    // The three weapons of the first read are gone, so each read replaces the vector's contents
    // rather than adding to them.
    ASSERT_EQ(weapons.size(), size_t{kMaxWeapons});
    EXPECT_EQ(models.files, std::vector<std::string>{"a.x"});
    EXPECT_EQ(weapons.back().model, weapons.front().model);
    EXPECT_FLOAT_EQ(weapons.back().fireRate, 0.5f);
    // The trailing OFFSET# is still reported as a keyword after the last weapon, even though the
    // weapons before it were dropped for the limit.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Weapons Past 256 Left Out:", "weapons.osk", "2745",
                                               "Weapons File: Keywords After The Last Weapon Ignored:", "OFFSET#"}));
}

TEST_F(WeaponsFileTest, FailedModelEndsTheLoadAndKeepsTheWeaponsRead) {
    // The recorder fails bad.x. Reading stops there and returns false, so c.x is never requested,
    // while the weapons read so far keep their values.
    EXPECT_FALSE(Read("BEGIN# MODEL# a.x FIRERATE# 2 END# BEGIN# MODEL# bad.x END# BEGIN# MODEL# c.x END#"));
    ASSERT_EQ(weapons.size(), 3u);
    EXPECT_NE(weapons[0].model, nullptr);
    EXPECT_FLOAT_EQ(weapons[0].fireRate, 2.0f);
    EXPECT_EQ(weapons[1].model, nullptr);
    EXPECT_EQ(models.files, (std::vector<std::string>{"a.x", "bad.x"}));
}

TEST_F(WeaponsFileTest, BadValuesLeaveTheFieldAndAreLogged) {
    const std::string longName(40, 'n');
    const std::string longFile(300, 'f');
    // Each bad value is skipped and logged under its keyword, and the field keeps its default.
    // 1e999 overflows to infinity, so it is caught as not finite. An unknown MUZZLEFLASH# name is
    // not an error: nothing is logged, and the name stays empty.
    struct Case {
        std::string text;
        std::vector<std::string> log;
    } cases[] = {
        {"FIRERATE# nan", {"Number Not Finite Ignored:", "FIRERATE#"}},
        {"FIRERATE# 1e999", {"Number Not Finite Ignored:", "FIRERATE#"}},
        {"OFFSET# 1 inf 2", {"Number Not Finite Ignored:", "OFFSET#"}},
        {"SCALE# -nan", {"Number Not Finite Ignored:", "SCALE#"}},
        {"MUZZLEFLASH# " + longName, {"Name Too Long Ignored:", "MUZZLEFLASH#"}},
        {"MUZZLEFLASH# unknown", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read("BEGIN# MODEL# a.x " + c.text + " END#")) << c.text;
        const Weapon& weapon = weapons[0];
        EXPECT_FLOAT_EQ(weapon.fireRate, 0.0f) << c.text;
        ExpectVector(weapon.offset, 0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(gfx::MatrixIsIdentity(&weapon.scale)) << c.text;
        EXPECT_STREQ(weapon.muzzleFlash, "") << c.text;
        EXPECT_EQ(Log(), c.log) << c.text;
    }
    // A 300-character model file name fails the load, and the log names the keyword MODEL# rather
    // than the file.
    EXPECT_FALSE(Read("BEGIN# MODEL# " + longFile + " END#"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"Could Not Load Weapon Model:", "MODEL#"}));
}

}  // namespace
