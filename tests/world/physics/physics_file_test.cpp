// The physics file's records, and the records the simulation could not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/FaultCount.h"
#include "support/log_lines.h"
#include "tests/world/physics/physics_fixture.h"
#include "world/physics/PhysicsFile.h"

namespace {

using PhysicsFileTest = PhysicsFixture;

// Records are found by their tags even after a stray word, and objects and boxes go into separate
// lists in file order, whichever tag comes first.
TEST_F(PhysicsFileTest, ReadsObjectsAndBoxesInAnyOrder) {
    // The file opens with a word that is no tag and its last record has no closing newline, yet
    // all three records are read.
    const std::string path = WriteFile("data", "records.osk",
                                       "junk BODY# 0 -1 0 10 2 12\nOBJECT# crate.x 2.5 1 2 3 90 spark thud\n"
                                       "BODY# 5 5 5 1 1 1");
    PhysicsFileRecords records;
    ASSERT_TRUE(ReadPhysicsFile(path.c_str(), "records.osk", records));
    ASSERT_EQ(records.objects.size(), 1u);
    ASSERT_EQ(records.boxes.size(), 2u);
    const PhysicsObjectRecord& crate = records.objects[0];
    EXPECT_STREQ(crate.model, "crate.x");
    EXPECT_FLOAT_EQ(crate.mass, 2.5f);
    EXPECT_EQ(crate.position, gfx::Vector3(1, 2, 3));
    // The file gives yaw in degrees and the record holds radians, so 90 becomes pi/2, about
    // 1.5707964.
    EXPECT_FLOAT_EQ(crate.yaw, 1.5707964f);
    EXPECT_STREQ(crate.hitParticle, "spark");
    EXPECT_STREQ(crate.hitSound, "thud");
    // Box 0 is the first BODY# record, read as position 0,-1,0 and sizes 10,2,12.
    EXPECT_EQ(records.boxes[0].position, gfx::Vector3(0, -1, 0));
    EXPECT_EQ(records.boxes[0].size, gfx::Vector3(10, 2, 12));
    // A path that cannot be opened makes the read return false.
    EXPECT_FALSE(ReadPhysicsFile((path + ".absent").c_str(), "records.osk", records));
}

// Each case is a file of one record; the read still returns true, so a bad record shows only in
// the lists and the log.
TEST_F(PhysicsFileTest, RecordsTheSimulationCannotTakeAreMendedOrSkippedAndLogged) {
    const struct {
        const char* text;
        size_t objects, boxes;
        const char* logged;
    } cases[] = {
        {"OBJECT# a.x 1e39 0 0 0 0 NULL NULL", 0, 0, "Physical Object Not Finite, Skipped:"},
        {"OBJECT# a.x 1 0 -1e39 0 0 NULL NULL", 0, 0, "Physical Object Not Finite, Skipped:"},
        {"BODY# 0 0 0 1 1e39 1", 0, 0, "Physics Box Not Finite, Skipped:"},
        {"OBJECT# a.x 0 0 0 0 0 NULL NULL", 1, 0, "Physical Object Without Mass Is Fixed:"},
        {"OBJECT# a.x -3 0 0 0 0 NULL NULL", 1, 0, "Physical Object Without Mass Is Fixed:"},
        {"BODY# 0 0 0 0 -2 0.01", 0, 1, "Physics Box Size Raised:"},
    };
    // LogLines empties the error log, so each case sees only the messages its own record caused.
    for (const auto& c : cases) {
        PhysicsFileRecords records;
        ASSERT_TRUE(ReadPhysicsFile(WriteFile("data", "case.osk", c.text).c_str(), "case.osk", records));
        EXPECT_EQ(records.objects.size(), c.objects) << c.text;
        EXPECT_EQ(records.boxes.size(), c.boxes) << c.text;
        const std::vector<std::string> log = LogLines();
        // Only the case's heading has to be among the lines; other lines, such as the record's
        // name, may follow it.
        EXPECT_NE(std::find(log.begin(), log.end(), c.logged), log.end()) << c.text;
        // The only box kept, with sides 0, -2 and 0.01, ends with every side at
        // kMinPhysicsBoxSide, so zero, negative and small sides are all raised to the one minimum.
        for (const PhysicsBoxRecord& box : records.boxes)
            EXPECT_EQ(box.size, gfx::Vector3(kMinPhysicsBoxSide, kMinPhysicsBoxSide, kMinPhysicsBoxSide));
    }

}

// Faulty records name the first few of each kind and then cost one message per kind with the
// count, so a file of them cannot fill the error log; a few are logged as before.
TEST_F(PhysicsFileTest, EachKindOfFaultNamesItsFirstRecordsThenLogsItsCountOnce) {
    const struct {
        const char* record;
        const char* message;
        const char* name;
        const char* countMessage;
    } kinds[] = {
        {"OBJECT# a.x nan 0 0 0 0 NULL NULL", "Physical Object Not Finite, Skipped:", "a.x",
         "Physical Objects Not Finite, Skipped:"},
        {"OBJECT# a.x 0 0 0 0 0 NULL NULL", "Physical Object Without Mass Is Fixed:", "a.x",
         "Physical Objects Without Mass Fixed:"},
        {"BODY# 0 0 nan 1 1 1", "Physics Box Not Finite, Skipped:", "BODY#", "Physics Boxes Not Finite, Skipped:"},
        {"BODY# 0 0 0 1 0 1", "Physics Box Size Raised:", "BODY#", "Physics Box Sizes Raised:"},
    };
    for (const auto& kind : kinds) {
        // kNamedFaults copies give the expected lines when every record can be named; 900 copies
        // give the expected lines once the count message is needed, and CountedFaultLines builds
        // both from the count.
        for (const int count : {kNamedFaults, 900}) {
            std::string text;
            for (int i = 0; i < count; ++i) text += std::string(kind.record) + "\n";
            PhysicsFileRecords records;
            ASSERT_TRUE(ReadPhysicsFile(WriteFile("data", "faults.osk", text).c_str(), "faults.osk", records));
            EXPECT_EQ(LogLines(), CountedFaultLines(kind.message, kind.name, kind.countMessage, "faults.osk", count))
                << kind.record << " x" << count;
        }
    }
}

// Records past a limit cost one message per file and limit, however many there are, with the
// count; not-finite records among them are not checked one by one either.
TEST_F(PhysicsFileTest, RecordsPastTheLimitsAreLeftOutWithOneMessageEach) {
    std::string many;
    // With the nan object after them, 1501 objects lie past kMaxPhysicalObjects, the number the
    // log must give.
    for (int i = 0; i < kMaxPhysicalObjects + 1500; ++i) many += "OBJECT# a.x 1 0 0 0 0 NULL NULL\n";
    many += "OBJECT# a.x nan 0 0 0 0 NULL NULL\n";
    // Two boxes lie past kMaxPhysicsBoxes, so the box count logged is 2.
    for (int i = 0; i < kMaxPhysicsBoxes + 2; ++i) many += "BODY# 0 0 0 1 1 1\n";
    PhysicsFileRecords records;
    ASSERT_TRUE(ReadPhysicsFile(WriteFile("data", "many.osk", many).c_str(), "many.osk", records));
    EXPECT_EQ(records.objects.size(), size_t{kMaxPhysicalObjects});
    EXPECT_EQ(records.boxes.size(), size_t{kMaxPhysicsBoxes});
    // The whole log is these six lines, a heading, the file name and a count for each limit, so
    // the nan object past the limit gets no not-finite message.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Physical Objects Past 1000 Left Out:", "many.osk", "1501",
                                                    "Physics Boxes Past 999 Left Out:", "many.osk", "2"}));
}

}  // namespace
