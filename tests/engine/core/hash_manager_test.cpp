/*
 * Checks HashTable's hash, bucket sizing, insertion and clearing, then the HashManager name
 * tables. Command ids are compared against a fact table and the command header. Texture, model,
 * sound and particle indices are checked, along with render-state names and the values Engine
 * builds from them. The fact tables are tab-separated files whose first line is a heading. The
 * RenderStates fixture points an Engine at the fixture's tables, loads the render states, and then
 * builds the value arrays, in that order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/core/HashManager.h"
#include "engine/core/HashTable.h"
#include "engine/core/ScriptCommandNames.h"

namespace {

// The six tables are process-wide; the manager empties them when it goes.
class NameTables : public ::testing::Test {
protected:
    HashManager tables;
};

TEST(HashTableHash, SignedBytesWrapAroundAndRemainder) {
    struct Case {
        std::string key;
        int64_t h;  // h = c + 4h over the signed bytes, worked out by hand
    };
    const Case cases[] = {
        {"", 0},
        {"A", 65},
        {"AB", 66 + 4 * 65},
        {"ABC", 67 + 4 * (66 + 4 * 65)},
        {"\xff", -1},                       // bytes above 127 count as negative
        {"a\x80", -128 + 4 * 97},
        {std::string(16, '\0') + "A", 65},  // earlier bytes shift out of 32 bits
    };
    for (const Case& c : cases) {
        // Hash takes the absolute value and then the remainder: "AB" gives 66 + 4 * 65 = 326, and
        // "\xff" gives -1, so 1.
        const int64_t expected = (c.h < 0 ? -c.h : c.h) % 10009;
        EXPECT_EQ(HashTable::Hash(c.key, 10009), expected) << c.key;
    }
    // 40 bytes wrap many times: no signed overflow (the sanitizer build checks) and in range.
    const int h = HashTable::Hash(std::string(40, 'z'), 10009);
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 10009);
}

// "vacIHxDUKiJjWjLp" hashes to exactly -2^31, whose absolute value does not exist.
const char* const kMinimumHashKey = "vacIHxDUKiJjWjLp";

TEST(HashTableHash, KeyHashingToMinimumIsNegativeAndRefused) {
    // Under truncating division, -2147483648 % 10009 is -2653. That negative value makes Insert
    // refuse the key, so nothing is stored or listed.
    EXPECT_EQ(HashTable::Hash(kMinimumHashKey, 10009), static_cast<int>(-(int64_t{1} << 31) % 10009));
    HashTable table(10009, HashTable::Hash);
    int value = 5;
    EXPECT_FALSE(table.Insert(kMinimumHashKey, &value));
    EXPECT_EQ(table.Find(kMinimumHashKey), nullptr);
    EXPECT_TRUE(table.GetKeys().empty());
}

TEST(HashTableTest, BucketCountIsTheFirstPrimeNotBelowTheHint) {
    // The sizes come from a fixed ladder rather than the next prime: 1010 jumps to 5009, 10010
    // goes to 20011, and any hint above 500009 stays at 500009.
    const std::pair<int, int> cases[] = {{0, 1009},      {1009, 1009},     {1010, 5009},
                                         {10009, 10009}, {10010, 20011},   {500009, 500009},
                                         {600000, 500009}};
    for (const auto& [hint, buckets] : cases)
        EXPECT_EQ(HashTable(hint, HashTable::Hash).GetBucketCount(), buckets) << hint;
}

TEST(HashTableTest, InsertFindAndClear) {
    HashTable table(10009, HashTable::Hash);
    // The values kept in the table are heap-allocated because the table deletes them. The refused
    // inserts, a duplicate key and the empty key, get a stack int. Keys are case-sensitive.
    EXPECT_TRUE(table.Insert("stone", new int(1)));
    EXPECT_TRUE(table.Insert("Stone", new int(2)));
    int duplicate = 3;
    EXPECT_FALSE(table.Insert("stone", &duplicate));
    EXPECT_FALSE(table.Insert("", &duplicate));
    ASSERT_NE(table.Find("stone"), nullptr);
    EXPECT_EQ(*table.Find("stone"), 1);
    EXPECT_EQ(*table.Find("Stone"), 2);
    EXPECT_EQ(table.Find("stones"), nullptr);
    EXPECT_EQ(table.GetKeys().size(), 2u);

    // Two keys in one bucket: the first clears the bucket, the second finds it empty.
    HashTable single(1, [](std::string_view, int) { return 0; });
    EXPECT_TRUE(single.Insert("a", new int(1)));
    EXPECT_TRUE(single.Insert("b", new int(2)));
    single.Clear(true);
    EXPECT_EQ(single.Find("a"), nullptr);
    EXPECT_TRUE(single.GetKeys().empty());
    // The destructor deletes what "table" still holds.
}

TEST_F(NameTables, CommandIds) {
    ASSERT_TRUE(tables.LoadScriptCommands());
    // Lookups need the exact spelling and case: SetTexure is stored and SetTexture is not, and
    // MENUKeyDown matches while MenuKeyDown does not. Unknown, empty and null names give 0.
    EXPECT_EQ(tables.GetCommandId("NewOrder"), 1);
    EXPECT_EQ(tables.GetCommandId("GetPointDist"), 179);
    EXPECT_EQ(tables.GetCommandId("ShutDown"), 24);
    EXPECT_EQ(tables.GetCommandId("SetTexure"), 43);
    EXPECT_EQ(tables.GetCommandId("SetTexture"), 0);
    EXPECT_EQ(tables.GetCommandId("newOrder"), 0);
    EXPECT_EQ(tables.GetCommandId("MENUKeyDown"), 94);
    EXPECT_EQ(tables.GetCommandId("MenuKeyDown"), 0);
    EXPECT_EQ(tables.GetCommandId(""), 0);
    EXPECT_EQ(tables.GetCommandId(nullptr), 0);
}

// The fact table's rows: id, then name.
std::vector<std::pair<int, std::string>> ReadCommandTable() {
    std::vector<std::pair<int, std::string>> rows;
    // Each row is an id, a tab, and the rest of the line as the command name.
    std::ifstream in(OSTREL_COMMAND_NAMES_TSV);
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        rows.emplace_back(std::stoi(line.substr(0, tab)), line.substr(tab + 1));
    }
    return rows;
}

TEST_F(NameTables, CommandNamesAndIdsFollowTheFactTable) {
    const auto rows = ReadCommandTable();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kScriptCommandCount));
    ASSERT_TRUE(tables.LoadScriptCommands());
    // For each row, three sources must agree: its position gives the id, kScriptCommandNames holds
    // the same name at that position, and the loaded tables map the name back to the id.
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& [id, name] = rows[i];
        EXPECT_EQ(id, static_cast<int>(i) + 1) << "the table is in id order";
        EXPECT_EQ(kScriptCommandNames[i], name) << id;
        EXPECT_EQ(tables.GetCommandId(name.c_str()), id) << name;
    }
    // The ids the handlers are written with: "cmd<name> = <id>," in the header, one per command.
    std::ifstream header(OSTREL_COMMAND_NAMES_HEADER);
    ASSERT_TRUE(header) << OSTREL_COMMAND_NAMES_HEADER;
    std::map<std::string, int> enumerated;
    for (std::string line; std::getline(header, line);) {
        std::istringstream words(line);
        std::string name, equals, id;
        // Only lines whose first three words are cmd<name>, = and a number count. stoi stops at
        // the trailing comma, and the size check catches any mismatch in the count.
        if (words >> name >> equals >> id && name.starts_with("cmd") && equals == "=")
            enumerated[name.substr(3)] = std::stoi(id);
    }
    EXPECT_EQ(enumerated.size(), rows.size());
    for (const auto& [id, name] : rows) EXPECT_EQ(enumerated[name], id) << name;
}

TEST_F(NameTables, FirstRegistrationWinsAndRefusedDuplicatesDoNotLeak) {
    // A second registration of a name is refused and the first index stays. Empty and null names
    // are ignored.
    tables.AddTextureName("rock.bmp", 3);
    tables.AddTextureName("rock.bmp", 7);  // the sanitizer build reports a leaked number
    tables.AddTextureName("", 1);
    tables.AddTextureName(nullptr, 1);
    EXPECT_EQ(tables.GetTextureIndex("rock.bmp"), 3);
    EXPECT_EQ(tables.GetTextureIndex("ROCK.bmp"), -1);
    EXPECT_EQ(tables.GetTextureIndex(""), -1);
    tables.AddRenderStateName(kMinimumHashKey, 1);  // refused: its number must not leak either
    EXPECT_EQ(tables.GetRenderStateIndex(kMinimumHashKey), 0);
}

TEST_F(NameTables, UnknownNamesAndClearingTheLevelTables) {
    tables.AddTextureName("grass.bmp", 0);
    tables.AddModelName("tree.x", 2);
    tables.AddSoundName("shot", 4);
    tables.AddParticleName("smoke", 1);
    // grass sits beside grass.bmp to show there is no partial match. Unknown names give -1 in
    // every table except render states, which give 0.
    for (const char* unknown : {"nothing", "grass"}) {
        EXPECT_EQ(tables.GetTextureIndex(unknown), -1);
        EXPECT_EQ(tables.GetModelIndex(unknown), -1);
        EXPECT_EQ(tables.GetSoundIndex(unknown), -1);
        EXPECT_EQ(tables.GetParticleIndex(unknown), -1);
        EXPECT_EQ(tables.GetRenderStateIndex(unknown), 0);
    }
    EXPECT_EQ(tables.GetTextureIndex("grass.bmp"), 0);
    EXPECT_EQ(tables.GetModelIndex("tree.x"), 2);

    // Clearing the level tables drops textures and models but keeps sounds and particles.
    tables.ClearLevelTables();
    EXPECT_EQ(tables.GetTextureIndex("grass.bmp"), -1);
    EXPECT_EQ(tables.GetModelIndex("tree.x"), -1);
    EXPECT_EQ(tables.GetSoundIndex("shot"), 4);
    EXPECT_EQ(tables.GetParticleIndex("smoke"), 1);
    tables.AddTextureName("grass.bmp", 5);  // a new level numbers its textures afresh
    EXPECT_EQ(tables.GetTextureIndex("grass.bmp"), 5);
}

struct StateRow {
    RenderStateGroup group;
    int index;
    std::string name;
    DWORD value;
};

std::vector<StateRow> ReadStateTable() {
    // at throws on any other group text, so an unexpected row fails the test.
    const std::map<std::string, RenderStateGroup> groups = {
        {"render state", RenderStateGroup::RenderState},
        {"state value", RenderStateGroup::StateValue},
        {"texture stage state", RenderStateGroup::TextureStageState},
        {"sampler state", RenderStateGroup::SamplerState},
    };
    std::vector<StateRow> rows;
    std::ifstream in(OSTREL_STATE_VALUES_TSV);
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string group, index, name, value;
        std::getline(fields, group, '\t');
        std::getline(fields, index, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, value, '\t');
        rows.push_back({groups.at(group), std::stoi(index), name,
                        static_cast<DWORD>(std::stoul(value))});
    }
    return rows;
}

class RenderStates : public NameTables {
protected:
    void SetUp() override {
        // The tables are loaded and the engine points at them before BuildRenderStateValues runs.
        // TearDown clears the pointer so the engine keeps none to tables it does not own.
        engine.hashManager = &tables;
        ASSERT_TRUE(tables.LoadRenderStates());
        engine.BuildRenderStateValues();
    }
    void TearDown() override { engine.hashManager = nullptr; }
    Engine engine;
};

TEST_F(RenderStates, EveryNameHasItsIndexAndValue) {
    const std::vector<StateRow> rows = ReadStateTable();
    // Each of the 264 names must resolve both with and without its group, and must read its value
    // back from the built arrays.
    ASSERT_EQ(rows.size(), 264u);
    for (const StateRow& row : rows) {
        EXPECT_EQ(tables.GetRenderStateIndex(row.name.c_str()), row.index) << row.name;
        EXPECT_EQ(tables.GetRenderStateIndex(row.name.c_str(), row.group), row.index) << row.name;
        EXPECT_EQ(engine.GetRenderStateValue(row.group, row.index), row.value) << row.name;
    }
}

TEST_F(RenderStates, ValuesCheckedByHand) {
    const StateRow cases[] = {
        {RenderStateGroup::RenderState, 1, "D3DRS_ZENABLE", 7},
        {RenderStateGroup::RenderState, 103, "D3DRS_BLENDOPALPHA", 209},
        {RenderStateGroup::RenderState, 104, "D3DRS_FORCE_DWORD", 0x7FFFFFFF},
        {RenderStateGroup::StateValue, 55, "D3DVBF_TWEENING", 255},
        {RenderStateGroup::StateValue, 73, "TRUE", 1},
        {RenderStateGroup::StateValue, 74, "FALSE", 0},
        {RenderStateGroup::StateValue, 111, "D3DTSS_TCI_CAMERASPACENORMAL", 0x10000},
        {RenderStateGroup::StateValue, 128, "D3DTEXF_FORCE_DWORD", 0x7FFFFFFF},
        {RenderStateGroup::TextureStageState, 18, "D3DTSS_CONSTANT", 32},
        {RenderStateGroup::SamplerState, 13, "D3DSAMP_DMAPOFFSET", 13},
    };
    for (const StateRow& c : cases) {
        const int index = tables.GetRenderStateIndex(c.name.c_str(), c.group);
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(engine.GetRenderStateValue(c.group, index), c.value) << c.name;
    }
}

TEST_F(RenderStates, OutsideIndicesAndOtherGroupsReadZero) {
    // Entry 0 and the entries past the last name are zero; beyond the array, or without it, 0.
    using G = RenderStateGroup;
    const std::pair<RenderStateGroup, int> zeros[] = {
        {G::RenderState, 0},         {G::RenderState, 105},  {G::RenderState, 109},
        {G::RenderState, 110},       {G::RenderState, 124},  {G::StateValue, 129},
        {G::StateValue, 130},        {G::StateValue, -1},    {G::TextureStageState, 20},
        {G::SamplerState, 14},       {G::SamplerState, 15},
    };
    for (const auto& [group, index] : zeros)
        EXPECT_EQ(engine.GetRenderStateValue(group, index), 0u) << index;

    // "D3DTEXF_LINEAR" is state value 124, past the render-state array: refused, not read there.
    EXPECT_EQ(tables.GetRenderStateIndex("D3DTEXF_LINEAR"), 124);
    EXPECT_EQ(tables.GetRenderStateIndex("D3DTEXF_LINEAR", RenderStateGroup::RenderState), 0);
    EXPECT_EQ(tables.GetRenderStateIndex("D3DTSS_COLOROP", RenderStateGroup::RenderState), 0);
    EXPECT_EQ(tables.GetRenderStateIndex("d3drs_zenable", RenderStateGroup::RenderState), 0);

    // Building again keeps the arrays; deleting them leaves reads at 0.
    DWORD* const before = engine.stateValues;
    engine.BuildRenderStateValues();
    EXPECT_EQ(engine.stateValues, before);
    Engine bare;
    EXPECT_EQ(bare.GetRenderStateValue(RenderStateGroup::StateValue, 73), 0u);
}

}  // namespace
