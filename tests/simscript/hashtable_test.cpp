/*
 * Tests the string-keyed hash tables: an owning table that deletes the values it holds, and
 * skValueTable, whose values may reach back into it while being destroyed. Tracked appends its id
 * to a shared log when destroyed. Each test can therefore tell which values the table deleted, and
 * in what order where that is fixed. Cases cover lookup, replacement, deletion, clearing with and
 * without deleting, colliding hashes, destruction and growth to 20000 entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "simscript/skExecutable.h"
#include "simscript/skStringHashTable.h"
#include "simscript/skValueTable.h"

namespace {

struct Tracked {
  // Tracked keeps a reference to the log, so the log must outlive every Tracked.
  explicit Tracked(std::vector<int>& log, int id) : log(log), id(id) {}
  ~Tracked() { log.push_back(id); }
  std::vector<int>& log;
  int id;
};

using TrackedTable = skOwningStringHashTable<Tracked>;

} // namespace

TEST(skStringHashTable, InsertLookupAndReplace)
{
  std::vector<int> deleted;
  TrackedTable table(3);
  EXPECT_EQ(table.value("a"), nullptr); // no buckets yet
  table.insertEntry("a", new Tracked(deleted, 1));
  table.insertEntry("b", new Tracked(deleted, 2));
  EXPECT_EQ(table.entries(), 2u);
  EXPECT_EQ(table.value("a")->id, 1);
  // Replacing the value under "a" deletes the old one (id 1) at once, and the entry count stays 2.
  table.insertEntry("a", new Tracked(deleted, 3));
  EXPECT_EQ(table.entries(), 2u);
  EXPECT_EQ(deleted, std::vector<int>{1});
  EXPECT_EQ(table.value("a")->id, 3);
  // The same object again under its key stays alive.
  table.insertEntry("a", table.value("a"));
  EXPECT_EQ(deleted, std::vector<int>{1});
  EXPECT_EQ(table.value("a")->id, 3);
  EXPECT_EQ(table.value("c"), nullptr);
  EXPECT_EQ(table.value(""), nullptr);
}

TEST(skStringHashTable, DeleteAndClear)
{
  std::vector<int> deleted;
  TrackedTable table(3);
  // Deleting an absent key is a no-op, both on an empty table and on a filled one.
  table.del("missing");
  for (int i = 0; i < 5; i++)
    table.insertEntry(skString::fromInt(i), new Tracked(deleted, i));
  table.del("missing");
  EXPECT_EQ(table.entries(), 5u);
  table.del("2");
  EXPECT_EQ(deleted, std::vector<int>{2});
  EXPECT_EQ(table.entries(), 4u);
  EXPECT_EQ(table.value("2"), nullptr);
  std::vector<Tracked*> kept;
  for (const char* key : {"0", "1", "3", "4"})
    kept.push_back(table.value(key));
  table.clear(); // entries only
  EXPECT_EQ(table.entries(), 0u);
  EXPECT_EQ(table.value("4"), nullptr);
  EXPECT_EQ(deleted.size(), 1u);
  // After clear the four values still live and belong to the test. The test deletes three itself,
  // logging 0, 1 and 3. The fourth goes back in so that clearDeletingValues deletes it last,
  // logging 4.
  for (int i = 0; i < 3; i++)
    delete kept[i];
  table.insertEntry("4", kept[3]);
  table.clearDeletingValues();
  EXPECT_EQ(deleted, (std::vector<int>{2, 0, 1, 3, 4}));
}

TEST(skStringHashTable, KeysSharingAHashAreBothFound)
{
  std::vector<int> deleted;
  TrackedTable table(3);
  // Guards the test's premise: if these keys stopped colliding, the test would stop rather than
  // pass without testing a collision.
  ASSERT_EQ(skString("ab").hashValue(), skString("ba").hashValue());
  table.insertEntry("ab", new Tracked(deleted, 1));
  table.insertEntry("ba", new Tracked(deleted, 2));
  EXPECT_EQ(table.entries(), 2u);
  EXPECT_EQ(table.value("ab")->id, 1);
  EXPECT_EQ(table.value("ba")->id, 2);
  // Removing one colliding key must leave the other in its bucket.
  table.del("ab");
  EXPECT_EQ(table.value("ba")->id, 2);
}

TEST(skStringHashTable, DestructionDeletesEachValueOnce)
{
  std::vector<int> deleted;
  {
    TrackedTable table(3);
    for (int i = 0; i < 7; i++)
      table.insertEntry(skString::fromInt(i), new Tracked(deleted, i));
  }
  // Sorted because only which ids were deleted is checked, not the order destruction visits them.
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

namespace {

// An object whose destruction removes another entry from the table it sits in, as a script object
// unregistering a global does.
class Unregistering : public skExecutable {
public:
  Unregistering(skValueTable& table, skString other) : table(table), other(other) {}
  // Deleting this object deletes another key from the same table, so destroying a table value
  // reenters the table.
  ~Unregistering() override { table.del(other); }
  skValueTable& table;
  skString other;
};

} // namespace

TEST(skValueTable, ValueDestructorsMayUseTheTable)
{
  auto table = std::make_unique<skValueTable>();
  table->insertEntry("plain", new skValue(5));
  table->insertEntry("self", new skValue(new Unregistering(*table, "self"), true));
  table->insertEntry("other", new skValue(new Unregistering(*table, "plain"), true));
  // Removing "self" runs a destructor that deletes "self" again in the middle of the removal. The
  // entry must still end up gone.
  table->del("self");
  EXPECT_EQ(table->value("self"), nullptr);
  table->insertEntry("other", new skValue(1)); // replaces and deletes the object, which removes "plain"
  EXPECT_EQ(table->value("plain"), nullptr);
  EXPECT_EQ(table->entries(), 1u);
  table->insertEntry("again", new skValue(new Unregistering(*table, "other"), true));
  // Destroying the table runs "again"'s destructor, which deletes "other" from the very table
  // being destroyed.
  table.reset();
}

// A table of 3 buckets grows as it fills; keys that the 16-bit string hash puts in one bucket
// ("ab" and "ba" hash alike) are found, replaced and deleted as before after every growth.
TEST(skStringHashTable, GrowsAndKeepsEveryEntry)
{
  std::vector<int> deleted;
  TrackedTable table(3);
  constexpr int count = 20000;
  // 20000 keys named "k0" to "k19999" force many growths from the initial three buckets.
  for (int i = 0; i < count; i++)
    table.insertEntry(skString::concat("k", skString::fromInt(i)), new Tracked(deleted, i));
  EXPECT_EQ(table.entries(), static_cast<unsigned>(count));
  for (int i = 0; i < count; i += 7)
    ASSERT_EQ(table.value(skString::concat("k", skString::fromInt(i)))->id, i);
  // Deleting every even key removes and destroys 10000 values. Odd keys such as "k11" must
  // survive.
  for (int i = 0; i < count; i += 2)
    table.del(skString::concat("k", skString::fromInt(i)));
  EXPECT_EQ(table.entries(), static_cast<unsigned>(count / 2));
  EXPECT_EQ(deleted.size(), static_cast<size_t>(count / 2));
  EXPECT_EQ(table.value("k10"), nullptr);
  EXPECT_EQ(table.value("k11")->id, 11);
  // The colliding pair is inserted after the growth and must still be told apart.
  table.insertEntry("ab", new Tracked(deleted, -1));
  table.insertEntry("ba", new Tracked(deleted, -2));
  EXPECT_EQ(table.value("ab")->id, -1);
  EXPECT_EQ(table.value("ba")->id, -2);
}
