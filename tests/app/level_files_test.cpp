// The level file, terrain list and pawn list read into records, without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/LevelFiles.h"
#include "engine/core/FaultCount.h"
#include "engine/core/Services.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace {

// Converts a DataName through data(), so a refused name, which the readers leave empty, compares
// equal to "".
std::string Text(const DataName& name) { return name.data(); }

class LevelFilesTest : public ::testing::Test {
protected:
    // The tests read refusals back from the error log, so it is opened before any reader runs.
    void SetUp() override { services.OpenLogs(); }
    // Next(true) is called once to start the walk, and each Next(false) that returns true adds
    // Current(), so lines come back in the order they were logged.
    std::vector<std::string> Logged() {
        std::vector<std::string> lines;
        Log* log = services.GetErrorLog();
        log->Next(true);
        while (log->Next(false)) lines.emplace_back(log->Current());
        return lines;
    }
    // A failed read is reported as a nonfatal failure, and the sections filled so far are still
    // returned.
    std::vector<LevelSection> Level(const std::string& text) {
        std::vector<LevelSection> sections;
        EXPECT_TRUE(ReadLevelFile(folder.Write("level.txt", text).c_str(), "level.txt", sections));
        return sections;
    }

    // The readers are given no services, yet their refusals appear in services.GetErrorLog(),
    // which is what Logged reads.
    EngineServices services;
    TempFolder folder;
};

TEST_F(LevelFilesTest, EverySectionReadsItsValuesInFileOrder) {
    // Text before the first keyword ("A level.") and after a section's last value ("stray words")
    // makes no section.
    const auto sections = Level(
        "A level. SKYBOX# up.bmp dn.bmp lf.bmp rt.bmp ft.bmp bk.bmp\n"
        "FOG# 10 400 0.5 0.6 0.7\n"
        "SUN# sun 0 0 30 200 40 1\n"
        "WORLD# w.txt TERRAIN# t.txt TRIGGER# tr.txt PAWNS# p.txt POINTS# pt.txt FOLIAGE# f.txt PHYSICS# ph.txt\n"
        "PLAYER# 1 2 3 90 8 2.5 9 0.4\n"
        "WATER# water.x water.bmp caustic.bmp 4 splash drip\n"
        "GRAVITY# 0 -9.8 0 stray words\n");
    // One section for each of the SKYBOX, FOG, SUN, PLAYER, WATER and GRAVITY lines, plus seven
    // from the WORLD line, makes thirteen.
    ASSERT_EQ(sections.size(), 13u);
    const LevelKeyword order[] = {LevelKeyword::SkyBox, LevelKeyword::Fog, LevelKeyword::Sun, LevelKeyword::World,
                                  LevelKeyword::Terrain, LevelKeyword::Trigger, LevelKeyword::Pawns,
                                  LevelKeyword::Points, LevelKeyword::Foliage, LevelKeyword::Physics,
                                  LevelKeyword::Player, LevelKeyword::Water, LevelKeyword::Gravity};
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(sections[i].keyword, order[i]) << i;
    EXPECT_EQ(Text(sections[0].names[0]), "up.bmp");
    EXPECT_EQ(Text(sections[0].names[5]), "bk.bmp");
    EXPECT_EQ(sections[1].numbers[1], 400.0f);
    EXPECT_EQ(sections[1].numbers[4], 0.7f);
    // Exactly three tokens are skipped.
    EXPECT_EQ(sections[2].numbers[0], 30.0f);
    // SUN# drops "sun 0 0" and keeps four numbers, so 30 is numbers[0] and the last value, 1, is
    // numbers[3].
    EXPECT_EQ(sections[2].numbers[3], 1.0f);
    EXPECT_EQ(Text(sections[9].names[0]), "ph.txt");
    // PLAYER# keeps eight numbers; 90 is the fourth and 0.4 the eighth.
    EXPECT_EQ(sections[10].numbers[3], 90.0f);
    EXPECT_EQ(sections[10].numbers[7], 0.4f);
    // Names and numbers are indexed apart: water.x, water.bmp and caustic.bmp are names 0 to 2, 4
    // is numbers[0], and splash and drip go on as names 3 and 4.
    EXPECT_EQ(Text(sections[11].names[2]), "caustic.bmp");
    EXPECT_EQ(sections[11].numbers[0], 4.0f);
    EXPECT_EQ(Text(sections[11].names[3]), "splash");
    EXPECT_EQ(Text(sections[11].names[4]), "drip");
    EXPECT_EQ(sections[12].numbers[1], -9.8f);
    EXPECT_EQ(std::string(FoundLine(LevelKeyword::Water)), "Found Water Data");
    // FoundLine has a message for some keywords only; for Player it returns nullptr.
    EXPECT_EQ(FoundLine(LevelKeyword::Player), nullptr);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(LevelFilesTest, RefusedNamesAndNumbersAreLoggedAndLeftEmpty) {
    const std::string longName(32, 'n');
    // A refused value does not drop its section, which is why all six sections come back.
    const auto sections = Level("WORLD# " + longName + " TERRAIN# ../t.txt POINTS# /etc/passwd PAWNS# sub\\p.txt\n"
                                "WATER# w.x w.bmp c.bmp nan ../splash drip FOG# 1 inf 0 0 0\n");
    ASSERT_EQ(sections.size(), 6u);
    // The 32-character name, the path climbing out with ../ and the absolute path are all refused
    // and read as empty names.
    EXPECT_EQ(Text(sections[0].names[0]), "");
    EXPECT_EQ(Text(sections[1].names[0]), "");
    EXPECT_EQ(Text(sections[2].names[0]), "");
    EXPECT_EQ(Text(sections[3].names[0]), "sub\\p.txt");  // a folder inside data/
    // A refused number, here nan, is stored as 0.
    EXPECT_EQ(sections[4].numbers[0], 0.0f);
    EXPECT_EQ(Text(sections[4].names[3]), "../splash");  // a name-table key, not a file
    EXPECT_EQ(sections[5].numbers[1], 0.0f);
    // Every refusal writes two lines, the message and then the refused text, in the order the
    // values appear in the file.
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Data Name Refused:", longName, "Data Name Refused:", "../t.txt",
                                                  "Data Name Refused:", "/etc/passwd", "Data Number Refused:", "nan",
                                                  "Data Number Refused:", "inf"}));
}

TEST_F(LevelFilesTest, SectionCutShortByTheEndOfTheFile) {
    // The file ends after three of PLAYER#'s numbers; the section is still kept and its unread
    // numbers stay 0.
    const auto sections = Level("PLAYER# 1 2 3\n");
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].numbers[2], 3.0f);
    EXPECT_EQ(sections[0].numbers[4], 0.0f);
}

TEST_F(LevelFilesTest, MissingFilesCannotBeRead) {
    std::vector<LevelSection> sections;
    TerrainList terrains;
    PawnList pawns;
    const std::string missing = (folder.path / "missing.txt").string();
    EXPECT_FALSE(ReadLevelFile(missing.c_str(), "missing.txt", sections));
    EXPECT_FALSE(ReadLevelFile(folder.path.string().c_str(), "folder", sections));  // a folder
    EXPECT_FALSE(ReadTerrainList(missing.c_str(), "missing.txt", 4, terrains));
    EXPECT_FALSE(ReadPawnList(missing.c_str(), "missing.txt", pawns));
    // A null path also just returns false.
    EXPECT_FALSE(ReadLevelFile(nullptr, "", sections));
}

TEST_F(LevelFilesTest, TerrainListRecordsUpToTheLimitAndEnd) {
    // SPACING# and SCALE# may follow a record on the same line; END# stops reading, so the fourth
    // TERRAIN# never becomes a record.
    const std::string path = folder.Write("terrain.txt",
                                          "TERRAIN# h1.bmp d1 a1 b1 c1 dust thud SPACING# 16.5 SCALE# 2\n"
                                          "TERRAIN# h2.bmp d2 a2 b2 c2 dust thud\n"
                                          "TERRAIN# h3.bmp d3 a3 b3 c3 dust thud END# TERRAIN# h4 d a b c p s\n");
    TerrainList list;
    // The limit of 2 keeps only the first two of the three records before END#.
    ASSERT_TRUE(ReadTerrainList(path.c_str(), "terrain.txt", 2, list));
    EXPECT_EQ(list.spacing, 16.5f);
    EXPECT_EQ(list.scale, 2.0f);
    ASSERT_EQ(list.terrains.size(), 2u);
    EXPECT_EQ(Text(list.terrains[1].heightMap), "h2.bmp");
    // heightMap is the first name after TERRAIN#, layerD the second, layerC the fifth and hitSound
    // the seventh.
    EXPECT_EQ(Text(list.terrains[1].layerD), "d2");
    EXPECT_EQ(Text(list.terrains[1].layerC), "c2");
    EXPECT_EQ(Text(list.terrains[1].hitSound), "thud");
    ASSERT_TRUE(ReadTerrainList(path.c_str(), "terrain.txt", 10, list));
    // The same list now holds 3 records, not 2 plus 3, so a read replaces what the list held.
    EXPECT_EQ(list.terrains.size(), 3u);  // none after END#
}

TEST_F(LevelFilesTest, TerrainListWithoutAUsableSpacingFails) {
    // The cases are no spacing, 0, a negative value, nan, and a spacing that only follows END#;
    // none of them gives a usable spacing.
    for (const char* spacing : {"", "SPACING# 0", "SPACING# -4", "SPACING# nan", "END# SPACING# 8"}) {
        services.GetErrorLog()->Clear();
        const std::string path = folder.Write("terrain.txt", std::string(spacing) + " SCALE# 1 TERRAIN# h d a b c p s");
        TerrainList list;
        EXPECT_FALSE(ReadTerrainList(path.c_str(), "terrain.txt", 4, list)) << spacing;
        const auto lines = Logged();
        // nan also logs a refused number first, so only the last two lines are checked: the
        // failure message and then the file name.
        ASSERT_GE(lines.size(), 2u) << spacing;
        EXPECT_EQ(lines[lines.size() - 2], "Terrain Spacing Not Above 0:");
        EXPECT_EQ(lines.back(), "terrain.txt");
    }
}

TEST_F(LevelFilesTest, PawnListRecordsWithTheirAnimations) {
    // The first line holds the list's origin, three numbers before any record.
    const std::string path = folder.Write("pawns.txt",
                                          "100 0 100\n"
                                          "ANIM# 1 stray.x\n"
                                          "PAWN# guard.x guard.s GUARD1 PATROL 2 0 -1 90 ANIM# 2 walk.x run.x\n"
                                          "PAWN# dog.x dog.s DOG SIT 1 1 1 0 NULL#\n"
                                          "PAWN# cat.x cat.s CAT SIT 1 1 1 0 PAWN# next.x n.s NEXT O 0 0 0 0\n"
                                          "PAWN# bird.x bird.s BIRD FLY 0 0 0 0 ANIM# 99 fly.x\n");
    PawnList list;
    // The stray ANIM# before any PAWN# is logged and skipped, and the read still succeeds.
    ASSERT_TRUE(ReadPawnList(path.c_str(), "pawns.txt", list));
    EXPECT_EQ(list.origin[0], 100.0f);
    EXPECT_EQ(list.origin[2], 100.0f);
    // A record right behind another without NULL# or ANIM# is the next record.
    ASSERT_EQ(list.pawns.size(), 5u);
    EXPECT_EQ(Text(list.pawns[0].name), "GUARD1");
    EXPECT_EQ(Text(list.pawns[0].order), "PATROL");
    // After the name and order come four numbers; z is the third, -1, and yaw the fourth, 90.
    EXPECT_EQ(list.pawns[0].z, -1.0f);
    EXPECT_EQ(list.pawns[0].yaw, 90.0f);
    ASSERT_EQ(list.pawns[0].animations.size(), 2u);
    EXPECT_EQ(Text(list.pawns[0].animations[1]), "run.x");
    EXPECT_TRUE(list.pawns[1].animations.empty());
    EXPECT_EQ(Text(list.pawns[3].name), "NEXT");
    // BIRD is the fifth record: guard, dog, cat, then NEXT, read from the rest of cat's line.
    EXPECT_EQ(Text(list.pawns[4].name), "BIRD");
    EXPECT_EQ(list.pawns[4].animations.size(), 1u);  // the count is bounded by the file
    const auto lines = Logged();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ANIM# without PAWN#"), lines.end());
}

// A record cut short is its own kind of fault, named with its pawn (or its keyword before the name
// is read): "Pawn List Entry Skipped:" is the stray ANIM#'s, whose count says "Entries Skipped".
TEST_F(LevelFilesTest, PawnListRecordCutShortIsLeftOut) {
    const struct {
        const char* tail;
        const char* named;
    } cases[] = {{"PAWN# a.x", "PAWN#"}, {"PAWN# a.x a.s A", "A"}, {"PAWN# a.x a.s A O 1 2 3", "A"}};
    for (const auto& c : cases) {
        const std::string path =
            folder.Write("cut.txt", std::string("0 0 0 PAWN# w.x w.s W O 0 0 0 0 NULL# ") + c.tail);
        services.GetErrorLog()->Clear();
        PawnList list;
        ASSERT_TRUE(ReadPawnList(path.c_str(), "pawns.txt", list));
        ASSERT_EQ(list.pawns.size(), 1u) << c.tail;
        EXPECT_EQ(Text(list.pawns[0].name), "W");
        // The cut record costs exactly two log lines and nothing else.
        EXPECT_EQ(Logged(), (std::vector<std::string>{"Pawn List Entry Cut Short:", c.named})) << c.tail;
    }
}

// Each kind of refused value names its first few and then costs one message with the count of
// all, per file, so a file of them cannot fill the error log.
TEST_F(LevelFilesTest, EachKindOfRefusalNamesItsFirstThenLogsItsCountOnce) {
    using Reader = std::function<bool(const std::string& path)>;
    const Reader level = [](const std::string& path) {
        std::vector<LevelSection> sections;
        return ReadLevelFile(path.c_str(), "level.txt", sections);
    };
    const Reader terrains = [](const std::string& path) {
        TerrainList list;
        // The limit of 1 << 20 is far above 20000, so only the refusals, and never the record
        // limit, shape the log.
        return ReadTerrainList(path.c_str(), "terrain.txt", 1 << 20, list);
    };
    const Reader pawns = [](const std::string& path) {
        PawnList list;
        return ReadPawnList(path.c_str(), "pawns.txt", list);
    };
    const struct {
        const char* file;  // as the reader is told it
        Reader read;
        // The head is written once before the records: a spacing so that the terrain list can
        // succeed, or the pawn list's three origin numbers.
        const char* head;
        const char* record;
        const char* message;
        const char* name;
        const char* countMessage;
    } kinds[] = {
        {"level.txt", level, "", "WORLD# ../w.txt", "Data Name Refused:", "../w.txt", "Data Names Refused:"},
        {"level.txt", level, "", "FOG# 1 nan 0 0 0", "Data Number Refused:", "nan", "Data Numbers Refused:"},
        {"terrain.txt", terrains, "SPACING# 16", "TERRAIN# ../h.bmp d a b c p s", "Data Name Refused:", "../h.bmp",
         "Data Names Refused:"},
        {"terrain.txt", terrains, "SPACING# 16", "SCALE# inf", "Data Number Refused:", "inf",
         "Data Numbers Refused:"},
        {"pawns.txt", pawns, "0 0 0", "PAWN# ../m.x s.s N O 0 0 0 0 NULL#", "Data Name Refused:", "../m.x",
         "Data Names Refused:"},
        {"pawns.txt", pawns, "0 0 0", "PAWN# m.x s.s N O 0 nan 0 0 NULL#", "Data Number Refused:", "nan",
         "Data Numbers Refused:"},
        {"pawns.txt", pawns, "0 0 0", "ANIM# 0", "Pawn List Entry Skipped:", "ANIM# without PAWN#",
         "Pawn List Entries Skipped:"},
    };
    for (const auto& kind : kinds) {
        // Each kind runs once at exactly kNamedFaults records and once at 20000, well past that
        // count, to cover both sides of the naming limit.
        for (const int count : {kNamedFaults, 20000}) {
            std::string text = std::string(kind.head) + "\n";
            for (int i = 0; i < count; ++i) text += std::string(kind.record) + "\n";
            services.GetErrorLog()->Clear();
            // Each of these files still reads successfully despite its refusals.
            EXPECT_TRUE(kind.read(folder.Write("faults.txt", text))) << kind.record;
            EXPECT_EQ(Logged(), CountedFaultLines(kind.message, kind.name, kind.countMessage, kind.file, count))
                << kind.file << ": " << kind.record << " x" << count;
        }
    }
}

// Refusals before a spacing that is not above 0 are counted as well, before the list fails.
TEST_F(LevelFilesTest, ATerrainListThatFailsStillCountsItsRefusals) {
    std::string text;
    // With no SPACING# at all the list must fail, and each line adds one refused number.
    for (int i = 0; i < 100; ++i) text += "SCALE# nan\n";
    TerrainList list;
    EXPECT_FALSE(ReadTerrainList(folder.Write("terrain.txt", text).c_str(), "terrain.txt", 4, list));
    const auto lines = Logged();
    // Each named refusal takes two lines, the count takes three (message, file, 100), and the
    // spacing failure takes two, so the total is 2 * kNamedFaults + 5.
    ASSERT_EQ(lines.size(), size_t(2 * kNamedFaults + 5));
    EXPECT_EQ(lines[2 * kNamedFaults], "Data Numbers Refused:");
    EXPECT_EQ(lines[2 * kNamedFaults + 1], "terrain.txt");
    EXPECT_EQ(lines[2 * kNamedFaults + 2], "100");
    // The count lines come before the spacing failure, so the refusals are tallied even when the
    // list is rejected.
    EXPECT_EQ(lines[2 * kNamedFaults + 3], "Terrain Spacing Not Above 0:");
}

}  // namespace
