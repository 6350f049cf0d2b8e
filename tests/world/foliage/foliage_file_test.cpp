// The foliage file read as the level reads it: counted, then handed record by record to a sink,
// ending at the first record that is refused or cut short.
#include <string>
#include <vector>

#include "engine/core/FaultCount.h"
#include "engine/core/KeywordReader.h"
#include "support/log_lines.h"
#include "tests/world/foliage/foliage_fixture.h"
#include "world/foliage/FoliageFile.h"

namespace {

// Keeps every record it is handed; refuses the patch whose blade count is refuseBlades.
class RecordingSink : public FoliageSink {
public:
    bool AddForest(const ForestRecord& record) override {
        forests.push_back(record);
        order += 'F';
        return true;
    }
    bool AddGrassPatch(const GrassPatchRecord& record) override {
        patches.push_back(record);
        order += 'P';
        return record.blades != refuseBlades;
    }
    void AddFloorGrassPatch(const FloorGrassRecord& record) override {
        floors.push_back(record);
        order += 'L';
    }
    std::vector<ForestRecord> forests;
    std::vector<GrassPatchRecord> patches;
    std::vector<FloorGrassRecord> floors;
    std::string order;
    int refuseBlades = -12345;
};

class FoliageFileTest : public FoliageFixture {
protected:
    bool Read(const std::string& text, RecordingSink& sink, FoliageCounts* counts = nullptr) {
        const std::string path = WriteFile("data", "foliage.txt", text);
        KeywordReader reader;
        EXPECT_TRUE(reader.Open(path.c_str()));
        const FoliageCounts counted = CountFoliageRecords(reader);
        if (counts) *counts = counted;
        return ReadFoliageRecords(reader, "foliage.txt", sink);
    }
};

TEST_F(FoliageFileTest, RecordsInFileOrderAfterTheirCount) {
    RecordingSink sink;
    FoliageCounts counts;
    ASSERT_TRUE(Read("junk FOREST# TRUE leafHit chop 250 tree.x far.x 2 1.5 2 3 -4\n"
                     "PATCH# grass.bmp 12 200 30 40 stray\n"
                     "FLOOR# floor.bmp 400 -5 6\n"
                     "FOREST# FALSE NULL NULL 100 a.x b.x 0\n",
                     sink, &counts));
    EXPECT_EQ(counts.forests, 2);
    EXPECT_EQ(counts.grassPatches, 1);
    EXPECT_EQ(counts.floorGrassPatches, 1);
    EXPECT_EQ(sink.order, "FPLF");
    const ForestRecord& forest = sink.forests[0];
    EXPECT_TRUE(forest.collide);
    EXPECT_STREQ(forest.hitParticle.data(), "leafHit");
    EXPECT_STREQ(forest.hitSound.data(), "chop");
    EXPECT_EQ(forest.distance, 250.0f);
    EXPECT_STREQ(forest.nearModel.data(), "tree.x");
    EXPECT_STREQ(forest.farModel.data(), "far.x");
    ASSERT_EQ(forest.positions.size(), 2u);
    EXPECT_EQ(forest.positions[0], gfx::Vector2(1.5f, 2));
    EXPECT_EQ(forest.positions[1], gfx::Vector2(3, -4));
    EXPECT_FALSE(sink.forests[1].collide);
    EXPECT_TRUE(sink.forests[1].positions.empty());
    const GrassPatchRecord& patch = sink.patches[0];
    EXPECT_STREQ(patch.texture.data(), "grass.bmp");
    EXPECT_EQ(patch.radius, 12);
    EXPECT_EQ(patch.blades, 200);
    EXPECT_EQ(patch.x, 30);
    EXPECT_EQ(patch.z, 40);
    const FloorGrassRecord& floor = sink.floors[0];
    EXPECT_STREQ(floor.texture.data(), "floor.bmp");
    EXPECT_EQ(floor.distance, 400);
    EXPECT_EQ(floor.x, -5);
    EXPECT_EQ(floor.z, 6);
}

// A record that cannot be read ends the file with false and the records before it stand; each is
// logged.
TEST_F(FoliageFileTest, ABrokenRecordEndsTheFile) {
    struct Case {
        const char* text;
        const char* order;
        const char* logged;
    };
    const Case cases[] = {
        {"PATCH# g.bmp 1 2 3 4 FOREST# TRUE a b 10 n.x f.x -1 FLOOR# g.bmp 1 2 3", "P", "Foliage Tree Count Refused:"},
        {"FOREST# TRUE a b 10 n.x f.x 2000000000 1 2 3 4", "", "Foliage Record Cut Short:"},
        {"FLOOR# g.bmp 1 2 3 PATCH# g.bmp 1 2 3", "L", "Foliage Record Cut Short:"},
        {"FOREST# TRUE a b nan n.x f.x 1 1 1", "", "Data Number Refused:"},
        {"FOREST# TRUE a b 10 n.x f.x 1 1 inf PATCH# g.bmp 1 2 3 4", "", "Data Number Refused:"},
    };
    for (const Case& c : cases) {
        LogLines();
        RecordingSink sink;
        EXPECT_FALSE(Read(c.text, sink)) << c.text;
        EXPECT_EQ(sink.order, c.order) << c.text;
        const std::vector<std::string> lines = LogLines();
        ASSERT_FALSE(lines.empty()) << c.text;
        EXPECT_EQ(lines.front().rfind(c.logged, 0), 0u) << lines.front();
    }
}

// A refused record ends the file too; a name too long for its buffer reads as empty, so its load
// fails as a missing file does.
TEST_F(FoliageFileTest, ARefusedRecordEndsTheFileAndLongNamesReadEmpty) {
    RecordingSink sink;
    sink.refuseBlades = 7;
    EXPECT_FALSE(Read("PATCH# " + std::string(40, 'g') + " 1 7 0 0 PATCH# g.bmp 1 1 0 0", sink));
    ASSERT_EQ(sink.patches.size(), 1u);
    EXPECT_STREQ(sink.patches[0].texture.data(), "");
}

// Names refused in any record of a file are named for the first few and then cost one message
// with the count of all, so a file of them cannot fill the error log.
TEST_F(FoliageFileTest, RefusedNamesAreNamedForTheFirstFewThenCountedOnce) {
    const std::string longName(40, 'n');
    const std::string records[] = {
        "FOREST# TRUE " + longName + " NULL 10 n.x f.x 0",
        "PATCH# " + longName + " 1 1 0 0",
        "FLOOR# " + longName + " 1 0 0",
    };
    for (const std::string& record : records) {
        for (const int count : {kNamedFaults, 20000}) {
            std::string text;
            for (int i = 0; i < count; ++i) text += record + "\n";
            LogLines();
            RecordingSink sink;
            EXPECT_TRUE(Read(text, sink)) << record;
            EXPECT_EQ(sink.order.size(), size_t(count)) << record;
            EXPECT_EQ(LogLines(),
                      CountedFaultLines("Data Name Refused:", longName, "Data Names Refused:", "foliage.txt", count))
                << record << " x" << count;
        }
    }
}

}  // namespace
