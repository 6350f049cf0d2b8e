/*
 * Tests ReadTriggerFile on text made of a header and then trigger records. The header gives a
 * placement (three offset numbers or ZEROSCALE), a script name (or NULL) and a record count. Each
 * record has a type keyword, a position and a radius, and SCRIPT records add a method name.
 * ScriptNames stands in for opening the trigger script. The tests check placement, counts that
 * disagree with the records, and how bad records are kept, logged and capped. They also check that
 * Trigger::Contains counts the surface as outside.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/core/FaultCount.h"
#include "engine/core/KeywordReader.h"
#include "gameplay/triggers/TriggerFile.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace {

// The trigger script without an interpreter: remembers the names; "bad.s" cannot be made.
struct ScriptNames : TriggerScriptOpener {
    // Every name asked for is recorded, including refused ones, so tests can tell whether the
    // reader reached the opener. Only the exact name "bad.s" is refused.
    bool Open(const char* name) override {
        names.emplace_back(name);
        return names.back() != "bad.s";
    }
    std::vector<std::string> names;
};

class TriggerFileTest : public ::testing::Test {
protected:
    TriggerFileTest() { engine.OpenLogs(); }
    // worldScale only matters when the header gives offsets; ZEROSCALE leaves positions as
    // written.
    bool Read(const std::string& text, int worldScale = 32) {
        KeywordReader reader;
        EXPECT_TRUE(reader.Open(folder.Write("triggers.osk", text).c_str()));
        return ReadTriggerFile(reader, "triggers.osk", worldScale, scripts, triggers);
    }
    std::vector<std::string> Log() { return TakeLogLines(engine.GetErrorLog()); }

    TempFolder folder;
    Engine engine;
    ScriptNames scripts;
    std::vector<Trigger> triggers;
};

TEST_F(TriggerFileTest, PlacementScalesPositionsButNotRadii) {
    // ZEROSCALE keeps 10 0 10 unscaled. With NULL as the script name, the opener is never called.
    ASSERT_TRUE(Read("ZEROSCALE NULL 1 INDOOR 10 0 10 5"));
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_FLOAT_EQ(triggers[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(triggers[0].position.z, 10.0f);
    EXPECT_FLOAT_EQ(triggers[0].radius, 5.0f);
    EXPECT_TRUE(scripts.names.empty());

    // Positions are multiplied by worldScale and then offset by the header: x = 10*32 + 100 = 420,
    // y = 0*32 + 0 = 0, z = 10*32 + 0 = 320. The radius stays 5, unscaled.
    ASSERT_TRUE(Read("100 0 0 NULL 1 OUTDOOR 10 0 10 5"));
    EXPECT_FLOAT_EQ(triggers[0].position.x, 420.0f);
    EXPECT_FLOAT_EQ(triggers[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(triggers[0].position.z, 320.0f);
    EXPECT_FLOAT_EQ(triggers[0].radius, 5.0f);
    EXPECT_EQ(triggers[0].type, TriggerType::Outdoor);
}

// The text holds only two records, so the count read from the header is effectively capped at the
// records present. Counts of -1 and 0 read none, and 3, INT_MAX and a value beyond int range all
// stop at 2. None of these logs anything.
TEST_F(TriggerFileTest, CountsOutsideTheRecordsReadWhatIsThere) {
    const std::string records = " INDOOR 1 2 3 4 SCRIPT 5 6 7 8 Enter";
    const struct {
        const char* count;
        size_t triggers;
    } cases[] = {{"-1", 0}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 2}, {"2147483647", 2}, {"99999999999", 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Read(std::string("ZEROSCALE NULL ") + c.count + records)) << c.count;
        EXPECT_EQ(triggers.size(), c.triggers) << c.count;
    }
    // Checks the triggers left by the last case, whose second record is the SCRIPT one.
    EXPECT_STREQ(triggers[1].method, "Enter");
    EXPECT_EQ(triggers[1].type, TriggerType::Script);
    EXPECT_TRUE(Log().empty());
}

// A bad record still takes its slot as an Inert trigger. That keeps the header count lined up, so
// the INDOOR record after it is read correctly. An Inert trigger does not contain even its own
// position. Each kind of bad record logs its own message followed by the record's keyword.
TEST_F(TriggerFileTest, BadRecordsStayInertAndAreLogged) {
    const std::string longMethod(32, 'm');
    const struct {
        std::string record;
        std::vector<std::string> log;
    } cases[] = {
        {"DOOR", {"Unknown Trigger Ignored:", "DOOR"}},
        {"SCRIPT 1 2 3 4 " + longMethod, {"Trigger Method Name Too Long Ignored:", "SCRIPT"}},
        {"INDOOR 1 nan 3 4", {"Number Not Finite Ignored:", "INDOOR"}},
        {"OUTDOOR 1 2 3 inf", {"Number Not Finite Ignored:", "OUTDOOR"}},
    };
    for (const auto& c : cases) {
        // The header count is 2: the bad record plus the good INDOOR record that must still load
        // after it.
        ASSERT_TRUE(Read("ZEROSCALE NULL 2 " + c.record + " INDOOR 0 0 0 1")) << c.record;
        ASSERT_EQ(triggers.size(), 2u) << c.record;
        EXPECT_EQ(triggers[0].type, TriggerType::Inert) << c.record;
        EXPECT_FALSE(triggers[0].Contains(triggers[0].position)) << c.record;
        EXPECT_EQ(triggers[1].type, TriggerType::Indoor) << c.record;
        EXPECT_EQ(Log(), c.log) << c.record;
    }
    ASSERT_TRUE(Read("ZEROSCALE NULL 2 SCRIPT 1 2 3 4 " + std::string(31, 'm') + " INDOOR 0 0 0 1"));
    EXPECT_EQ(triggers[0].type, TriggerType::Script) << "31 characters fit";
}

// Bad records name the first few of each kind and then cost one message with the count of all,
// so a file of them cannot fill the error log.
TEST_F(TriggerFileTest, EachKindOfBadRecordNamesItsFirstThenLogsItsCountOnce) {
    const struct {
        std::string record;
        const char* message;
        const char* name;
        const char* countMessage;
    } kinds[] = {
        {"DOOR", "Unknown Trigger Ignored:", "DOOR", "Unknown Triggers Ignored:"},
        {"SCRIPT 1 2 3 4 " + std::string(32, 'm'), "Trigger Method Name Too Long Ignored:", "SCRIPT",
         "Trigger Method Names Too Long Ignored:"},
        {"INDOOR 1 nan 3 4", "Number Not Finite Ignored:", "INDOOR", "Numbers Not Finite Ignored:"},
    };
    for (const auto& kind : kinds) {
        // For each kind, one run uses exactly kNamedFaults bad records and one uses 30000. Each
        // run appends a good INDOOR record and sets the header count to count + 1. Every bad
        // record must still take a slot, and the expected log counts only the bad ones.
        for (const int count : {kNamedFaults, 30000}) {
            std::string text = "ZEROSCALE NULL " + std::to_string(count + 1) + "\n";
            for (int i = 0; i < count; ++i) text += kind.record + "\n";
            ASSERT_TRUE(Read(text + "INDOOR 0 0 0 1")) << kind.record;
            ASSERT_EQ(triggers.size(), size_t(count + 1)) << kind.record;
            EXPECT_EQ(triggers.back().type, TriggerType::Indoor) << kind.record;
            EXPECT_EQ(Log(), CountedFaultLines(kind.message, kind.name, kind.countMessage, "triggers.osk", count))
                << kind.record << " x" << count;
        }
    }
}

// A script name of 32 characters is rejected by the reader itself, while "bad.s" is refused by the
// fake opener. Either way Read returns false, leaves no triggers and logs one line. The opener
// sees "triggers.s" and "bad.s", which makes two names.
TEST_F(TriggerFileTest, ScriptsThatCannotBeMadeFailTheFile) {
    ASSERT_TRUE(Read("ZEROSCALE triggers.s 1 INDOOR 0 0 0 1"));
    EXPECT_EQ(scripts.names, std::vector<std::string>{"triggers.s"});
    const std::string cases[] = {"bad.s", std::string(32, 's')};
    for (const std::string& name : cases) {
        EXPECT_FALSE(Read("ZEROSCALE " + name + " 1 INDOOR 0 0 0 1")) << name;
        EXPECT_TRUE(triggers.empty());
        EXPECT_EQ(Log(), std::vector<std::string>{"Failed To Load Trigger Script."});
    }
    EXPECT_EQ(scripts.names.size(), 2u) << "the long name never reaches the opener";
}

// Contains needs a distance strictly less than the radius. At x = 15 the point is exactly 5 from
// the centre, which counts as outside.
TEST(TriggerSphere, SurfaceIsOutside) {
    Trigger trigger;
    trigger.position = {10.0f, 0.0f, 10.0f};
    trigger.radius = 5.0f;
    EXPECT_TRUE(trigger.Contains({10.0f, 0.0f, 10.0f}));
    EXPECT_TRUE(trigger.Contains({14.9f, 0.0f, 10.0f}));
    EXPECT_FALSE(trigger.Contains({15.0f, 0.0f, 10.0f}));
    EXPECT_FALSE(trigger.Contains({13.0f, 0.0f, 14.0f}));  // 3-4-5: on the surface
}

}  // namespace
