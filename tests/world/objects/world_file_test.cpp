// The world file's tokens, with no device: a full object, the leniency of atoi and atof, and the
// faults that end a read (negative or oversized counts, an early end, long tokens, numbers that are
// not finite).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "world/objects/WorldFile.h"

namespace {

// The whole file as the reader hands it over.
struct WorldFileRecords : WorldFileSink {
    std::string texture;
    std::vector<WorldGroupRecord> groups;
    // Returning true lets the read go on to the groups; the Refusing sink further down shows that
    // returning false stops it there.
    bool WorldTexture(const char* name) override {
        texture = name;
        return true;
    }
    // Groups arrive one call each in file order, so index 0 is the first group written in the
    // text.
    void Group(const WorldGroupRecord& group) override { groups.push_back(group); }
};

// The sink is reset before every read, so a test that reuses one record sees only the latest file.
// For example, groups.size() is 0 after "sky.bmp 0" even though the read before it gave 2.
bool ParseWorldFile(std::string_view text, WorldFileRecords* file, std::string* error) {
    *file = WorldFileRecords();
    return ReadWorldFile(text, *file, error);
}

// The fifteen tokens, in the order the checks below read them: model, yaw, x, y ("S" puts it on
// the ground), z, box collision, hit particle, hit sound, far distance and detail, middle distance
// and detail, near distance and detail, render. Middle detail 1.5 and near detail -3 test the
// clamp.
constexpr const char* kObject = "crate.x 90 1.5 S -2 TRUE spark thud 900 0.25 400 1.5 150 -3 TRUE";

TEST(WorldFile, ObjectsReadTheirFifteenTokens) {
    // Blank lines, a tab and a carriage return all separate tokens. The second group's count of 2
    // takes both the rock and the tree objects.
    const std::string text = "ground.bmp 2\n1 100 5 -200\n" + std::string(kObject) +
                             "\n\n2\t0 0 0\rrock.x 0 1 2 3 true NULL NULL 1 2 3 4 5 6 True\n"
                             "tree.x 7 abc 1e2 x FALSE a b 0 0 0 0 0 0 TRUE";
    WorldFileRecords file;
    std::string error;
    ASSERT_TRUE(ParseWorldFile(text, &file, &error)) << error;
    EXPECT_EQ(file.texture, "ground.bmp");
    ASSERT_EQ(file.groups.size(), 2u);
    const WorldGroupRecord& first = file.groups[0];
    EXPECT_EQ(first.x, 100.0f);
    EXPECT_EQ(first.y, 5.0f);
    EXPECT_EQ(first.z, -200.0f);
    ASSERT_EQ(first.objects.size(), 1u);
    const WorldObjectRecord& crate = first.objects[0];
    EXPECT_STREQ(crate.model, "crate.x");
    EXPECT_EQ(crate.yaw, 90.0f);
    EXPECT_EQ(crate.x, 1.5f);
    EXPECT_TRUE(crate.onGround);
    EXPECT_EQ(crate.z, -2.0f);
    EXPECT_TRUE(crate.boxCollision);
    EXPECT_STREQ(crate.hitParticle, "spark");
    EXPECT_STREQ(crate.hitSound, "thud");
    EXPECT_EQ(crate.farDistance, 900.0f);
    EXPECT_EQ(crate.farDetail, 0.25f);
    EXPECT_EQ(crate.middleDistance, 400.0f);
    EXPECT_EQ(crate.middleDetail, 1.0f) << "details clamp to 0..1";
    EXPECT_EQ(crate.nearDistance, 150.0f);
    EXPECT_EQ(crate.nearDetail, 0.0f);
    EXPECT_TRUE(crate.render);

    const WorldObjectRecord& rock = file.groups[1].objects[0];
    EXPECT_FALSE(rock.onGround);
    EXPECT_EQ(rock.y, 2.0f);
    // Flags match case-sensitively: only the exact token TRUE sets them, so "true" and "True" both
    // read as false.
    EXPECT_FALSE(rock.boxCollision) << "\"true\" is not \"TRUE\"";
    EXPECT_FALSE(rock.render);
    const WorldObjectRecord& tree = file.groups[1].objects[1];
    // "abc" and "x" read as 0 and "1e2" as 100, because atof takes whatever leading number it
    // finds.
    EXPECT_EQ(tree.x, 0.0f) << "read as atof reads it";
    EXPECT_EQ(tree.y, 100.0f);
    EXPECT_EQ(tree.z, 0.0f);

    ASSERT_TRUE(ParseWorldFile("sky.bmp 0", &file, &error)) << error;
    EXPECT_TRUE(file.groups.empty());
    // "1x" counts one group because atoi stops at the x; that group then has 0 objects at 1, 2, 3.
    ASSERT_TRUE(ParseWorldFile("sky.bmp 1x 0 1 2 3", &file, &error)) << "a count read as atoi reads it";
    EXPECT_EQ(file.groups.size(), 1u);
}

TEST(WorldFile, FaultsEndTheReadAndSayWhere) {
    const std::string longName(32, 'm');
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Each reason is a fragment the error must contain. In "fewer groups than counted" the missing
    // second group is called "group 1", and "object cut short" ends right after the far detail.
    // 1e39 overflows a float, so it falls under the finiteness check.
    const Case cases[] = {
        {"empty file", "", "the world texture"},
        {"negative group count", "t.bmp -1", "the group count"},
        {"group count beyond an int", "t.bmp 99999999999", "the group count"},
        {"negative object count", "t.bmp 1 -5 0 0 0", "the object count"},
        {"fewer groups than counted", "t.bmp 2 0 0 0 0", "group 1"},
        {"object cut short", "t.bmp 1 1 0 0 0 crate.x 0 0 0 0 TRUE a b 1 1", "the middle distance"},
        {"model name of 32 characters", "t.bmp 1 1 0 0 0 " + longName + " 0 0 0 0 TRUE a b 1 1 1 1 1 1 TRUE",
         "longer than 31"},
        {"texture name of 32 characters", longName + " 0", "longer than 31"},
        {"NaN yaw", "t.bmp 1 1 0 0 0 crate.x nan 0 0 0 TRUE a b 1 1 1 1 1 1 TRUE", "not a finite number"},
        {"infinite group x", "t.bmp 1 1 inf 0 0", "not a finite number"},
        {"distance beyond a float", "t.bmp 1 1 0 0 0 crate.x 0 0 0 0 TRUE a b 1e39 1 1 1 1 1 TRUE",
         "not a finite number"},
    };
    for (const Case& c : cases) {
        // The case name is attached to any failure inside this iteration.
        SCOPED_TRACE(c.name);
        WorldFileRecords file;
        std::string error;
        EXPECT_FALSE(ParseWorldFile(c.text, &file, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A sink that refuses the world texture stops the read before the groups, with no fault.
TEST(WorldFile, ASinkRefusingTheTextureStopsTheRead) {
    // Counting Group calls shows that nothing is delivered after the texture is refused.
    struct Refusing : WorldFileSink {
        int groups = 0;
        bool WorldTexture(const char*) override { return false; }
        void Group(const WorldGroupRecord&) override { ++groups; }
    } sink;
    // The error starts non-empty to show that the reader empties it even when a sink refuses.
    std::string error = "left over";
    EXPECT_FALSE(ReadWorldFile("t.bmp 1 0 0 0 0", sink, &error));
    // A refusal is a false result with an empty error, unlike the faults above, which each name a
    // reason.
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(sink.groups, 0);
}

}  // namespace
