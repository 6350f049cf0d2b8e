// The points file and its list in data/ of the test program's folder, read with a flat ground
// or none.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FaultCount.h"
#include "engine/core/Services.h"
#include "gameplay/points/PointManager.h"
#include "world/terrain/GroundHeight.h"

namespace {

// The ground height x + 2z differs from any y in the files, so a test can tell a ground-placed y
// from the file's own value.
class SlopedGround : public GroundHeight {
public:
    float FirstTerrainHeight(float x, float z) override { return x + 2.0f * z; }
};

// Each test gets a folder under data/ beside the executable, named by the process id so that
// concurrent runs cannot share files; TearDown removes it with everything in it.
class PointManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.LogMedia = false;
        services.OpenLogs();
        folder = "points_test_" + std::to_string(::getpid());
        std::filesystem::create_directories(std::filesystem::path(services.GetExePath()) / "data" / folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(std::filesystem::path(services.GetExePath()) / "data" / folder);
    }

    // Writes data/<folder>/name and gives the name to load it by.
    std::string Write(const std::string& name, const std::string& text) {
        // Binary mode writes the text byte for byte; the returned name is relative to data/, which
        // is the form Load takes.
        std::ofstream(std::filesystem::path(services.GetExePath()) / "data" / folder / name, std::ios::binary) << text;
        return folder + "/" + name;
    }
    // Collects every line of the error log and then clears it, so each call returns only what was
    // logged since the previous call; tests call it once before loading to drop earlier lines.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        Log* log = services.GetErrorLog();
        for (log->Next(true); log->Next(false);) lines.emplace_back(log->Current());
        log->Clear();
        return lines;
    }

    EngineServices services;
    SlopedGround ground;
    std::string folder;
};

// The header's three numbers are an offset added to each position after it is scaled by the world
// scale of 32: x = 2 * 32 + 100 = 164 and z = 3 * 32 + 50 = 146, while y comes from the ground,
// 164 + 2 * 146 = 456.
TEST_F(PointManagerTest, RecordsArePlacedByTheWorldScaleAndStandOnTheGround) {
    PointManager points(false, 32);
    // The word "junk" before the second POINT# is skipped, so that record still loads.
    ASSERT_TRUE(points.Load(Write("p.txt", "100 0 50\nPOINT# 2 999 3 90 1 -1 NULL\n"
                                           "junk POINT# 0 1 0 -45.5 -1 0 Patrol\n").c_str(),
                            &ground));
    ASSERT_EQ(points.GetCount(), 2);
    const gfx::Vector3 first = points.GetPosition(0);
    EXPECT_EQ(first.x, 164.0f);
    EXPECT_EQ(first.z, 146.0f);
    EXPECT_EQ(first.y, 164.0f + 2.0f * 146.0f);  // the ground's height there, not the file's 999
    EXPECT_EQ(points.GetYaw(0), 90.0f);
    EXPECT_EQ(points.GetNext(0), 1);
    EXPECT_EQ(points.GetPrev(0), -1);
    // An order written as NULL counts as no order, even though GetOrder still returns the text
    // NULL.
    EXPECT_FALSE(points.HasOrder(0));
    EXPECT_STREQ(points.GetOrder(0), "NULL");
    EXPECT_TRUE(points.HasOrder(1));
    EXPECT_STREQ(points.GetOrder(1), "Patrol");
    EXPECT_EQ(points.GetYaw(1), -45.5f);
    for (int i : {0, 1}) EXPECT_FALSE(points.IsBusy(i));

    // Without a terrain the file's y is placed like x and z.
    ASSERT_TRUE(points.Load(Write("p.txt", "100 4 50\nPOINT# 2 3 3 90 -1 -1 NULL\n").c_str(), nullptr));
    // Without a ground, y is scaled and offset like x and z: 3 * 32 + 4 = 100.
    EXPECT_EQ(points.GetPosition(0).y, 3.0f * 32.0f + 4.0f);
}

// The list switch is on, and the list file "7" is the whole 1 x 1 list for the single point.
TEST_F(PointManagerTest, IndicesThatAreNoPointAnswerAsMinusOne) {
    PointManager points(true, 1);
    Write("q.txt.lst", "7");
    ASSERT_TRUE(points.Load(Write("q.txt", "0 0 0 POINT# 5 0 5 1 -1 -1 Go").c_str(), nullptr));
    EXPECT_EQ(points.GetListEntry(0, 0), 7);
    // Every index other than 0 is checked, including negative ones and one far past the count.
    for (int index : {-1, 1, 2, -2, 1 << 30}) {
        EXPECT_EQ(points.GetPosition(index), gfx::Vector3(0, 0, 0)) << index;
        EXPECT_EQ(points.GetNext(index), -1);
        EXPECT_EQ(points.GetPrev(index), -1);
        EXPECT_TRUE(points.IsBusy(index));
        EXPECT_TRUE(points.HasOrder(index));
        EXPECT_EQ(points.GetYaw(index), -1.0f);
        // An index that is not a point gives an empty string rather than a null pointer, so
        // callers can print it without checking.
        ASSERT_NE(points.GetOrder(index), nullptr);
        EXPECT_STREQ(points.GetOrder(index), "");
        EXPECT_EQ(points.GetListEntry(index, 0), -1);
        EXPECT_EQ(points.GetListEntry(0, index), -1);
    }
    // A manager that has never loaded a file answers like any missing index.
    PointManager empty(false, 1);
    EXPECT_EQ(empty.GetNext(0), -1);  // before any file
}

// A bad link, an overlong order name, non-numeric words and a short record each leave the record
// loaded; only the faulty field is replaced.
TEST_F(PointManagerTest, FaultyRecordsLoadSafely) {
    PointManager points(false, 1);
    LogLines();
    const std::string longName(40, 'o');
    ASSERT_TRUE(points.Load(Write("bad.txt", "0 0 0\n"
                                             "POINT# 0 0 0 0 7 -5 " + longName + "\n"
                                             "POINT# x y z yaw 0 0 Fine\n"
                                             "POINT# 1 2\n").c_str(),
                            nullptr));
    // The count is 3 while the highest link named in the file is 7, so 7 and -5 both name no point
    // and are cut to -1, which logs two link messages.
    ASSERT_EQ(points.GetCount(), 3);
    EXPECT_EQ(points.GetNext(0), -1);  // 7: no such point
    EXPECT_EQ(points.GetPrev(0), -1);  // -5
    EXPECT_FALSE(points.HasOrder(0));  // refused: longer than 31 characters
    EXPECT_EQ(points.GetPosition(1), gfx::Vector3(0, 0, 0));  // words read as 0
    EXPECT_STREQ(points.GetOrder(1), "Fine");
    EXPECT_EQ(points.GetPosition(2), gfx::Vector3(1, 2, 0));  // cut short: z reads as 0
    EXPECT_FALSE(points.HasOrder(2));
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Point Order Name Refused:"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Point Link Out Of Range:")), 2);

    // A file without any POINT# still loads, with no points; a missing file fails and also drops
    // the points loaded before it; a name leading out of data/ with .. is refused.
    EXPECT_TRUE(points.Load(Write("none.txt", "0 0 0 no points here").c_str(), nullptr));
    EXPECT_EQ(points.GetCount(), 0);
    EXPECT_FALSE(points.Load((folder + "/missing.txt").c_str(), nullptr));
    EXPECT_EQ(points.GetCount(), 0);  // the previous points are gone
    EXPECT_FALSE(points.Load("../escape.txt", nullptr));
}

// The list holds count x count integers read row by row, so with three points entry (1, 2) is the
// sixth integer, index 1 * 3 + 2 = 5.
TEST_F(PointManagerTest, TheListIsCountByCountAndMustBeWhole) {
    const std::string three = "0 0 0 POINT# 0 0 0 0 1 2 NULL POINT# 1 0 0 0 2 0 NULL POINT# 2 0 0 0 0 1 NULL";
    const struct {
        const char* what;
        const char* list;  // null: no list file
        bool loads;
        int entry12;
    } cases[] = {
        {"nine integers", "0 1 2\n3 4 5\n6 7 8\n", true, 5},
        {"no list file", nullptr, false, -1},
        {"eight integers", "0 1 2 3 4 5 6 7", false, -1},
        {"words read as 0", "0 1 2 3 4 x 6 7 8", true, 0},
    };
    for (const auto& c : cases) {
        const std::string name = Write("three.txt", three);
        // The list left by the previous case is removed first, so that "no list file" really has
        // none.
        std::filesystem::remove(std::filesystem::path(services.GetExePath()) / "data" / folder / "three.txt.lst");
        if (c.list) Write("three.txt.lst", c.list);
        PointManager points(true, 1);
        EXPECT_EQ(points.Load(name.c_str(), nullptr), c.loads) << c.what;
        // A failed list load still leaves the three points usable; only their list answers -1.
        EXPECT_EQ(points.GetCount(), 3) << c.what;  // the points stay usable
        EXPECT_EQ(points.GetListEntry(1, 2), c.entry12) << c.what;
    }
    // With the list switch off, a complete list file is ignored.
    PointManager off(false, 1);
    Write("three.txt.lst", "0 1 2 3 4 5 6 7 8");
    ASSERT_TRUE(off.Load((folder + "/three.txt").c_str(), nullptr));
    EXPECT_EQ(off.GetListEntry(1, 2), -1);  // the switch is off
}

// A link names a loaded point (0 to count - 1) or none (-1): the count itself is one past the last
// point, logged and cut like any other link to no point.
TEST_F(PointManagerTest, ALinkEqualToThePointCountIsCut) {
    // With three points, link 2 is kept, link 3 equals the count and is cut to -1, and -1 is
    // already none; each case uses the same value for next and prev.
    const struct {
        int link;
        int loaded;
    } cases[] = {{2, 2}, {3, -1}, {-1, -1}};
    for (const auto& c : cases) {
        const std::string link = std::to_string(c.link);
        PointManager points(false, 1);
        LogLines();
        ASSERT_TRUE(points.Load(Write("links.txt", "0 0 0 POINT# 0 0 0 0 " + link + " " + link +
                                                       " NULL POINT# 1 0 0 0 -1 -1 NULL POINT# 2 0 0 0 -1 -1 NULL")
                                    .c_str(),
                                nullptr));
        EXPECT_EQ(points.GetNext(0), c.loaded) << c.link;
        EXPECT_EQ(points.GetPrev(0), c.loaded) << c.link;
        const std::vector<std::string> lines = LogLines();
        const auto logged = std::count(lines.begin(), lines.end(), std::string("Point Link Out Of Range:"));
        // A cut link logs once for next and once for prev; a kept link logs nothing.
        EXPECT_EQ(logged, c.link == c.loaded ? 0 : 2) << c.link;
    }
}

// Faulty records name the first few of each kind and then cost one message with the count of
// all, so a file of them cannot fill the error log; a few are all named, as before.
TEST_F(PointManagerTest, EachKindOfFaultNamesItsFirstRecordsThenLogsItsCountOnce) {
    // The link record holds two bad links, 2000000000 and -5, so each point costs two faults; the
    // long order name costs one.
    const struct {
        std::string point;
        int faultsPerPoint;
        const char* message;
        const char* countMessage;
    } kinds[] = {
        {"POINT# 0 0 0 0 2000000000 -5 NULL", 2, "Point Link Out Of Range:", "Point Links Out Of Range:"},
        {"POINT# 0 0 0 0 -1 -1 " + std::string(40, 'o'), 1, "Point Order Name Refused:", "Point Order Names Refused:"},
    };
    for (const auto& kind : kinds) {
        // One record stays within kNamedFaults; 20000 records exceed it, giving 40000 link faults
        // or 20000 name faults.
        for (const int count : {1, 20000}) {
            std::string text = "0 0 0\n";
            for (int i = 0; i < count; ++i) text += kind.point + "\n";
            PointManager points(false, 1);
            LogLines();
            const std::string file = Write("faults.txt", text);
            ASSERT_TRUE(points.Load(file.c_str(), nullptr));
            EXPECT_EQ(points.GetCount(), count);
            const std::vector<std::string> lines = LogLines();
            const int faults = count * kind.faultsPerPoint;
            // Each named fault takes two log lines, the message and one line after it, as the size
            // checks below show.
            const int named = std::min(faults, kNamedFaults);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(kind.message)), named) << kind.point;
            if (faults <= kNamedFaults) {
                EXPECT_EQ(lines.size(), size_t(2 * named)) << kind.point;
                continue;
            }
            // Past the limit the log ends with three lines: the plural message, the file name and
            // the total fault count.
            ASSERT_EQ(lines.size(), size_t(2 * named + 3)) << kind.point;
            EXPECT_EQ(lines[lines.size() - 3], kind.countMessage);
            EXPECT_EQ(lines[lines.size() - 2], file);
            EXPECT_EQ(lines.back(), std::to_string(faults));
        }
    }
}

// A list whose count x count entries cannot be in its file is refused before anything is made.
TEST_F(PointManagerTest, AHugeListIsRefusedByItsFileSize) {
    // 5000 points need 5000 x 5000 = 25000000 list entries, far more than a nine-integer file can
    // hold, so the list is refused while the points stay loaded.
    std::string many = "0 0 0\n";
    for (int i = 0; i < 5000; ++i) many += "POINT# 0 0 0 0 -1 -1 NULL\n";
    const std::string name = Write("many.txt", many);
    Write("many.txt.lst", "1 2 3 4 5 6 7 8 9");
    PointManager points(true, 1);
    LogLines();
    EXPECT_FALSE(points.Load(name.c_str(), nullptr));
    EXPECT_EQ(points.GetCount(), 5000);
    EXPECT_EQ(points.GetListEntry(0, 0), -1);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Point List Does Not Fit Its File:");
}

}  // namespace
