/*
 * Tests for two list containers: skPointerList, an array of untyped pointers whose deleting calls
 * go through a virtual deleteItem hook, and skValueList, which holds elements by value. Each test
 * builds a small list, drives it through appends, inserts, removals, growth, copies and iteration,
 * and then checks entry counts, capacities and element order. A recording subclass and an
 * instance-counting type make deletions visible. The last test checks that each out-of-range call
 * raises skBoundsException and leaves both lists as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "simscript/skPointerList.h"
#include "simscript/skString.h"
#include "simscript/skValueList.h"

namespace {

// Records which items it deletes, in order.
class RecordingList : public skPointerList {
public:
  // Values of the ints pointed to, in the order deleteItem received them, so a test can tell which
  // calls reached the hook.
  std::vector<int> deleted;

protected:
  // Records the item instead of freeing it, because the tests pass pointers to stack ints; every
  // item must therefore point at an int.
  void deleteItem(void* item) override { deleted.push_back(*static_cast<int*>(item)); }
};

struct Counted {
  // Count of live Counted objects, kept by the constructor and destructor; a count of 0 after the
  // scope shows every item was destroyed.
  static int live;
  Counted() { live++; }
  virtual ~Counted() { live--; }
};
int Counted::live = 0;

} // namespace

TEST(skPointerList, GrowsByDoubling)
{
  RecordingList list;
  int items[5] = {0, 1, 2, 3, 4};
  // Capacity starts at 1 and doubles only when full: the fourth append still fits in 4, and the
  // fifth grows it to 8.
  const unsigned expected[] = {1, 2, 4, 4, 8};
  for (int i = 0; i < 5; i++) {
    list.append(&items[i]);
    EXPECT_EQ(list.capacity(), expected[i]);
  }
  EXPECT_EQ(list.entries(), 5u);
}

TEST(skPointerList, InsertsPrependsAndRemoves)
{
  RecordingList list;
  int a = 1, b = 2, c = 3, d = 4, outsider = 9;
  list.append(&b);
  list.prepend(&a);
  list.insert(&d, 2); // at the count: appends
  list.insert(&c, 2);
  ASSERT_EQ(list.entries(), 4u);
  for (unsigned i = 0; i < 4; i++)
    EXPECT_EQ(*static_cast<int*>(list[i]), static_cast<int>(i) + 1);
  EXPECT_EQ(list.index(&c), 2);
  EXPECT_FALSE(list.contains(&outsider));
  // remove of an absent pointer changes nothing.
  list.remove(&outsider);
  EXPECT_EQ(list.entries(), 4u);
  list.remove(&b);
  EXPECT_EQ(list.entries(), 3u);
  EXPECT_EQ(list[1], &c);
  // remove only unlinks an item and never calls deleteItem; deleteElt of a pointer that is not in
  // the list deletes nothing either.
  EXPECT_TRUE(list.deleted.empty());
  list.deleteElt(static_cast<void*>(&outsider));
  EXPECT_TRUE(list.deleted.empty());
  list.deleteElt(static_cast<void*>(&c));
  // The unsigned argument selects deleting by index, while the void* cast above selects deleting
  // by pointer; c goes first, then a at index 0, giving 3 then 1.
  list.deleteElt(0u);
  EXPECT_EQ(list.deleted, (std::vector<int>{3, 1}));
  EXPECT_EQ(list.entries(), 1u);
  list.clear();
  EXPECT_EQ(list.entries(), 0u);
  // clear drops the entries but keeps the storage.
  EXPECT_EQ(list.capacity(), 4u);
}

TEST(skPointerList, ClearAndDestroyDeletesEachOnceInOrder)
{
  RecordingList list;
  int items[3] = {7, 8, 9};
  for (int& item : items)
    list.append(&item);
  list.clearAndDestroy();
  EXPECT_EQ(list.deleted, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(list.entries(), 0u);
  // Three appends grow the capacity 1, 2, 4, and clearAndDestroy keeps that capacity.
  EXPECT_EQ(list.capacity(), 4u);
}

TEST(skPointerList, OwningListDeletesItsItems)
{
  {
    skOwningList<Counted> list;
    list.append(new Counted);
    list.append(new Counted);
    Counted* third = new Counted;
    list.append(third);
    // On an owning list deleteElt destroys the item, so live falls from 3 to 2.
    list.deleteElt(static_cast<void*>(third));
    EXPECT_EQ(Counted::live, 2);
    // growTo sets the capacity to exactly the requested size and keeps the entries.
    list.growTo(10);
    EXPECT_EQ(list.capacity(), 10u);
    EXPECT_EQ(list.entries(), 2u);
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(skPointerList, Iterates)
{
  RecordingList list;
  int a = 1, b = 2;
  list.append(&a);
  list.append(&b);
  skTypedPointerListIterator<int> it(list);
  EXPECT_EQ(it.next(), &a);
  EXPECT_EQ(it.next(), &b);
  // next gives null once past the end; reset starts again from the first item.
  EXPECT_EQ(it.next(), nullptr);
  it.reset();
  EXPECT_EQ(it.next(), &a);
}

TEST(skValueList, GrowsCopiesAndAssigns)
{
  skValueList<int> list;
  const unsigned expected[] = {1, 2, 4, 4};
  for (int i = 0; i < 4; i++) {
    list.append(i);
    EXPECT_EQ(list.capacity(), expected[i]);
  }
  const skValueList<int> copy(list);
  // A copy takes the source's capacity, not just its entry count.
  EXPECT_EQ(copy.capacity(), 4u);
  EXPECT_EQ(copy.entries(), 4u);
  list.deleteElt(3);
  skValueList<int> assigned;
  assigned.append(99);
  assigned = list;
  EXPECT_EQ(assigned.capacity(), 3u); // an exact fit
  EXPECT_EQ(assigned.entries(), 3u);
  EXPECT_EQ(assigned[2], 2);
  const auto& alias = assigned;
  assigned = alias;  // self-assignment
  EXPECT_EQ(assigned.entries(), 3u);
}

TEST(skValueList, EmptyCopiesAcceptAppends)
{
  skValueList<skString> empty;
  skValueList<skString> copy(empty);
  copy.append("a");
  skValueList<skString> assigned;
  assigned = empty;
  assigned.append("b");
  skValueList<skString> emptied;
  emptied.append("x");
  emptied.deleteElt(0);
  skValueList<skString> copyOfEmptied(emptied); // capacity 1, no elements
  copyOfEmptied.append("c");
  copyOfEmptied.append("d");
  EXPECT_STREQ(copy[0].c_str(), "a");
  EXPECT_STREQ(assigned[0].c_str(), "b");
  EXPECT_STREQ(copyOfEmptied[1].c_str(), "d");
}

TEST(skValueList, AddsItsOwnElementsWhileGrowing)
{
  skValueList<skString> list;
  list.append("first");
  for (int i = 0; i < 6; i++)
    list.append(list[0]); // the array moves while the element is read
  // prepend and insert are also given references into the list itself; the insert makes a ninth
  // entry, which forces the array past its capacity of 8 while list[3] is being read.
  list.prepend(list[list.entries() - 1]);
  list.insert(list[3], 2);
  ASSERT_EQ(list.entries(), 9u);
  for (unsigned i = 0; i < list.entries(); i++)
    EXPECT_STREQ(list[i].c_str(), "first");
}

TEST(skValueList, FindsAndRemovesByEquality)
{
  skValueList<skString> list;
  for (const char* s : {"a", "b", "c", "b"})
    list.append(s);
  // index gives the first match, 1 and not 3; remove likewise deletes only the first match, so the
  // later "b" ends at index 2.
  EXPECT_EQ(list.index("b"), 1);
  EXPECT_TRUE(list.contains("c"));
  EXPECT_FALSE(list.contains("z"));
  list.remove("b");
  list.remove("z");
  ASSERT_EQ(list.entries(), 3u);
  EXPECT_STREQ(list[1].c_str(), "c");
  EXPECT_STREQ(list[2].c_str(), "b");
  list.growTo(10);
  EXPECT_EQ(list.capacity(), 10u);
  EXPECT_STREQ(list[2].c_str(), "b");
  list.clearAll();
  EXPECT_EQ(list.entries(), 0u);
  // clearAll frees the storage, so the capacity drops to 0.
  EXPECT_EQ(list.capacity(), 0u);
}

TEST(skBoundsException, TheSixMessages)
{
  RecordingList pointers;
  int item = 0;
  pointers.append(&item);
  skValueList<int> values;
  values.append(1);
  const skValueList<int>& constValues = values;

  struct Case {
    std::function<void()> action;
    const char* message;
    const char* file;
    int line;
  };
  // Each case makes one out-of-range call on a one-entry list; inserting at 2 is past the count of
  // 1, whereas inserting at the count appends. toString joins the file, a colon, the line and then
  // the message with no separator.
  const Case cases[] = {
      {[&] { pointers.insert(&item, 2); }, "Invalid index to insert", "skPointerList.cpp", 52},
      {[&] { (void)pointers[1]; }, "Invalid index in []", "skPointerList.cpp", 44},
      {[&] { pointers.deleteElt(1u); }, "Invalid index to deleteElt", "skPointerList.cpp", 115},
      {[&] { values.insert(5, 2); }, "Invalid index to Insert", "skValueList.h", 252},
      {[&] { (void)values[1]; }, "Invalid index to []", "skValueList.h", 311},
      {[&] { (void)constValues[7]; }, "Invalid index to []", "skValueList.h", 311},
      {[&] { values.deleteElt(1); }, "Invalid index to DeleteElt", "skValueList.h", 235},
  };
  for (const Case& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const skBoundsException& e) {
      EXPECT_STREQ(e.message().c_str(), c.message);
      EXPECT_STREQ(e.file(), c.file);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(std::string(e.toString().c_str()),
                std::string(c.file) + ":" + std::to_string(c.line) + c.message);
    }
    EXPECT_EQ(pointers.entries(), 1u); // unchanged by the failed call
    EXPECT_EQ(values.entries(), 1u);
  }
}
