/*
 * Checks a skip list through its public calls: ordering, lookup, removal and the behaviour of
 * iterators while the list changes under them. The plain lists store bare pointers, so the tests
 * keep the ints in a deque, array or vector that lasts as long as an entry may be read. A new
 * iterator stands on the first entry and pins its node, which is why a removed node can still be
 * read through it. Later tests seed the random levels to check the list's shape, compare it with a
 * std::set, and cover lists of counted, named handles.
 */
#include "core/XiSkipList.h"

#include "core/XiHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The stored entry comes first and the search key second. The result is -1, 0 or 1; for 3 against
// 5 it is 0 - 1 = -1. Comparing instead of subtracting avoids overflow on distant values.
int32_t CompareInts(const void* entry, const void* key) {
  const int left = *static_cast<const int*>(entry);
  const int right = *static_cast<const int*>(key);
  return (left > right) - (left < right);
}

int Value(const void* entry) {
  return *static_cast<const int*>(entry);
}

// A list of ints whose entries live in the fixture.
class XiSkipListTest : public ::testing::Test {
protected:
  // A deque keeps its elements in place when it grows at the end, so pointers already in the list
  // stay good; a growing vector would move them. Declared before the list, it is also destroyed
  // after it.
  std::deque<int> storage;
  XiSkipList list;

  int* Entry(int value) { return &storage.emplace_back(value); }
  bool Insert(int value) { return list.Insert(Entry(value), &CompareInts); }
  // A failed ASSERT_TRUE returns only from this helper, so the calling test carries on. The macro
  // also requires the helper to return void.
  void InsertAll(std::initializer_list<int> values) {
    for (int value : values)
      ASSERT_TRUE(Insert(value));
  }
  // The key is the address of the parameter, used only for comparing. What comes back is the
  // stored pointer, or null when no entry matches.
  void* Remove(int value) { return list.Remove(&value, &CompareInts); }

  std::vector<int> Forward() {
    std::vector<int> values;
    XiSkipListIter iter(list);
    for (bool more = iter.First(); more; more = iter.Next())
      values.push_back(Value(iter.Current()));
    return values;
  }
  std::vector<int> Backward() {
    std::vector<int> values;
    XiSkipListIter iter(list);
    for (bool more = iter.Last(); more; more = iter.Previous())
      values.push_back(Value(iter.Current()));
    return values;
  }
};

TEST_F(XiSkipListTest, WalksInOrderBothWays) {
  InsertAll({5, 1, 3});
  EXPECT_EQ(Forward(), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(Backward(), (std::vector<int>{5, 3, 1}));
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(XiSkipListTest, RefusesADuplicate) {
  InsertAll({5, 1, 3});
  // Equal in value to the stored 3 but at another address, so comparing pointers tells the two
  // apart.
  int* again = Entry(3);
  EXPECT_FALSE(list.Insert(again, &CompareInts));
  EXPECT_EQ(list.Count(), 3);
  int key = 3;
  EXPECT_NE(list.Find(&key, &CompareInts), again);
}

TEST_F(XiSkipListTest, FindsAndRemovesByKey) {
  InsertAll({5, 1, 3});
  int key = 3;
  void* three = list.Find(&key, &CompareInts);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(Value(three), 3);
  EXPECT_EQ(Remove(3), three);
  EXPECT_EQ(list.Find(&key, &CompareInts), nullptr);
  EXPECT_EQ(Remove(3), nullptr);
  EXPECT_EQ(Remove(4), nullptr);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(Backward(), (std::vector<int>{5, 1}));
}

// The mode is a plain int so that a value such as 7 can be tried too. An empty expected means that
// no node is found.
struct ModeCase {
  int key;
  int mode;
  std::optional<int> expected;
};

TEST_F(XiSkipListTest, FindNodeModes) {
  InsertAll({1, 3, 5});
  // Key 3 shows the modes best: 0 finds 3 itself, 1 the entry below (1), 2 at or below (3), 3 the
  // entry above (5), 4 at or above (3). Mode 7 finds nothing although 3 is present.
  const ModeCase cases[] = {
      {4, 0, {}}, {4, 1, 3}, {4, 2, 3}, {4, 3, 5}, {4, 4, 5},
      {3, 0, 3},  {3, 1, 1}, {3, 2, 3}, {3, 3, 5}, {3, 4, 3},
      {0, 0, {}}, {0, 1, {}}, {0, 2, {}}, {0, 3, 1}, {0, 4, 1},
      {6, 1, 5},  {6, 2, 5}, {6, 3, {}}, {6, 4, {}}, {5, 3, {}},
      {1, 1, {}}, {1, 2, 1}, {3, 7, {}},
  };
  for (const ModeCase& test : cases) {
    XiSkipNode* node = list.FindNode(&test.key, &CompareInts, static_cast<XiSkipSeek>(test.mode));
    const std::optional<int> found = node ? std::optional<int>(Value(node->entry)) : std::nullopt;
    EXPECT_EQ(found, test.expected) << "key " << test.key << " mode " << test.mode;
  }
}

TEST_F(XiSkipListTest, SeekStandsOnTheSelectedNode) {
  InsertAll({1, 3, 5});
  XiSkipListIter iter(list);
  int key = 4;
  ASSERT_TRUE(iter.Seek(&key, &CompareInts, XiSkipSeek::kAtOrAbove));
  EXPECT_EQ(Value(iter.Current()), 5);
  EXPECT_TRUE(iter.Previous());
  EXPECT_EQ(Value(iter.Current()), 3);
  // The key 4 is absent, and a failed seek does not leave the iterator on 3, where it stood: it
  // now stands nowhere.
  EXPECT_FALSE(iter.Seek(&key, &CompareInts, XiSkipSeek::kExact));
  EXPECT_EQ(iter.Current(), nullptr);
}

TEST_F(XiSkipListTest, EmptyListIteratorStandsNowhere) {
  XiSkipListIter iter(list);
  EXPECT_FALSE(iter.IsValid());
  EXPECT_EQ(iter.Current(), nullptr);
  EXPECT_FALSE(iter.First());
  EXPECT_FALSE(iter.Last());
  EXPECT_FALSE(iter.Next());
  EXPECT_FALSE(iter.Previous());
  EXPECT_EQ(iter.RemoveCurrent(&CompareInts), nullptr);
}

// The two directions differ once the iterator has run off the end. Next keeps returning false,
// while Previous starts again from the last entry, here 4, then 2, then nowhere.
TEST_F(XiSkipListTest, PreviousFromNowhereGoesToTheLast) {
  InsertAll({2, 4});
  XiSkipListIter iter(list);
  EXPECT_TRUE(iter.Next());
  EXPECT_FALSE(iter.Next());
  EXPECT_FALSE(iter.Next());
  ASSERT_TRUE(iter.Previous());
  EXPECT_EQ(Value(iter.Current()), 4);
  EXPECT_TRUE(iter.Previous());
  EXPECT_FALSE(iter.Previous());
  EXPECT_FALSE(iter.IsValid());
}

TEST_F(XiSkipListTest, AnIteratorKeepsItsRemovedNodeUntilItMoves) {
  InsertAll({1, 3, 5});
  XiSkipListIter iter(list);
  ASSERT_TRUE(iter.Next());
  int* three = static_cast<int*>(iter.Current());
  EXPECT_EQ(Remove(3), three);
  EXPECT_FALSE(iter.IsValid());
  EXPECT_EQ(iter.Current(), three);
  // The removed node no longer leads anywhere, so the step fails instead of reaching 5.
  EXPECT_FALSE(iter.Next());
  EXPECT_FALSE(iter.IsValid());
  EXPECT_EQ(Forward(), (std::vector<int>{1, 5}));
}

TEST_F(XiSkipListTest, ARemovedNodeIsFreedWithItsLastIterator) {
  InsertAll({1, 3, 5});
  auto first = std::make_unique<XiSkipListIter>(list);
  ASSERT_TRUE(first->Next());
  // The copy needs a pin of its own: when the first iterator goes, the removed node must survive
  // for the reads below.
  XiSkipListIter copy(*first);
  Remove(3);
  first.reset();
  EXPECT_FALSE(copy.IsValid());
  EXPECT_EQ(Value(copy.Current()), 3);
  EXPECT_FALSE(copy.Previous());
  EXPECT_EQ(Backward(), (std::vector<int>{5, 1}));
}

TEST_F(XiSkipListTest, AssigningAnIteratorRepinsNodes) {
  InsertAll({1, 3, 5});
  XiSkipListIter onThree(list);
  ASSERT_TRUE(onThree.Next());
  XiSkipListIter onOne(list);
  Remove(1);
  onOne = onThree;  // frees the removed node 1, pins 3 twice
  Remove(3);
  // Both iterators stand on the removed node 3, so assigning one to itself must leave its pins
  // balanced.
  const XiSkipListIter& same = onThree;
  onThree = same;
  EXPECT_FALSE(onThree.IsValid());
  EXPECT_FALSE(onOne.IsValid());
  EXPECT_TRUE(onOne.First());
  EXPECT_EQ(Value(onOne.Current()), 5);
}

TEST_F(XiSkipListTest, RemoveCurrentStepsOnFirst) {
  InsertAll({1, 3, 5});
  XiSkipListIter iter(list);
  ASSERT_TRUE(iter.Next());
  void* removed = iter.RemoveCurrent(&CompareInts);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(Value(removed), 3);
  EXPECT_TRUE(iter.IsValid());
  EXPECT_EQ(Value(iter.Current()), 5);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 5}));
}

TEST_F(XiSkipListTest, RemoveCurrentOnARemovedNodeRemovesNothing) {
  InsertAll({1, 3, 5});
  XiSkipListIter iter(list);
  ASSERT_TRUE(iter.Next());
  Remove(3);
  // The new 3 has a node of its own. Removing by key alone would take it out, though the iterator
  // stands on the old node.
  ASSERT_TRUE(Insert(3));
  EXPECT_EQ(iter.RemoveCurrent(&CompareInts), nullptr);
  EXPECT_EQ(Forward(), (std::vector<int>{1, 3, 5}));
}

TEST_F(XiSkipListTest, RemovingEveryEntryThroughTheIterator) {
  for (int value = 0; value < 100; ++value)
    ASSERT_TRUE(Insert(value));
  XiSkipListIter iter(list);
  int expected = 0;
  // Each removal steps on to the next entry, so the loop needs no Next and ends when the last
  // removal leaves the iterator nowhere.
  while (iter.IsValid())
    EXPECT_EQ(Value(iter.RemoveCurrent(&CompareInts)), expected++);
  EXPECT_EQ(expected, 100);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Level(), 0);
  EXPECT_FALSE(iter.First());
}

TEST_F(XiSkipListTest, ClearLeavesPinnedNodesWithoutNeighbours) {
  InsertAll({1, 3, 5});
  XiSkipListIter iter(list);
  ASSERT_TRUE(iter.Next());
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Level(), 0);
  EXPECT_FALSE(iter.IsValid());
  // The pinned node was cut from its neighbours by Clear, so Next finds nothing to follow. The
  // iterator still belongs to the list and can find the 7 added below.
  EXPECT_FALSE(iter.Next());
  InsertAll({7});
  ASSERT_TRUE(iter.Last());
  EXPECT_EQ(Value(iter.Current()), 7);
  EXPECT_EQ(Forward(), (std::vector<int>{7}));
}

TEST_F(XiSkipListTest, AnIteratorMayOutliveItsList) {
  auto local = std::make_unique<XiSkipList>();
  int values[] = {1, 2};
  for (int& value : values)
    ASSERT_TRUE(local->Insert(&value, &CompareInts));
  XiSkipListIter iter(*local);
  // The iterator's destructor runs after the list is gone, so releasing its pinned node must not
  // need the list.
  local.reset();
  EXPECT_FALSE(iter.IsValid());
}

TEST(XiSkipListLevelTest, NoNodeGetsMoreLinksThanTheMaximumLevel) {
  XiSkipList::SeedRandom(1);
  // With a fair coin about 131072 / 2^15 = 4 nodes would reach level 15 or higher, enough to press
  // against the limit. The vector has its full size from the start, so the stored addresses never
  // move.
  std::vector<int> values(1 << 17);
  XiSkipList wide;
  XiSkipList narrow(3);
  for (size_t index = 0; index < values.size(); ++index) {
    values[index] = static_cast<int>(index);
    ASSERT_TRUE(wide.Insert(&values[index], &CompareInts));
    if (index < 1000) {
      ASSERT_TRUE(narrow.Insert(&values[index], &CompareInts));
    }
  }
  EXPECT_LE(wide.Level(), 15);
  EXPECT_GE(wide.Level(), 12);
  // Levels count from zero, so a maximum of 3 gives a top level of 2. A maximum of 0 is raised to
  // 1.
  EXPECT_EQ(narrow.Level(), 2);
  EXPECT_EQ(XiSkipList(0).MaxLevel(), 1);
}

// Counts the comparisons of a search, to see the list's shape through them.
int comparisons = 0;
int32_t CountingCompare(const void* entry, const void* key) {
  ++comparisons;
  return CompareInts(entry, key);
}

// Seeding comes before the first insert, because node heights are drawn while the list is built.
// The comparison count of each lookup then serves as a fingerprint of the shape.
std::vector<int> ComparisonsPerFind(uint32_t seed, const std::vector<int>& values) {
  XiSkipList::SeedRandom(seed);
  XiSkipList list;
  for (const int& value : values)
    (void)list.Insert(const_cast<int*>(&value), &CompareInts);
  std::vector<int> counts;
  for (const int& value : values) {
    comparisons = 0;
    (void)list.Find(&value, &CountingCompare);
    counts.push_back(comparisons);
  }
  return counts;
}

TEST(XiSkipListLevelTest, SameSeedGivesTheSameShape) {
  std::vector<int> values(2000);
  // 7919 and 2000 share no factor, so the products hit each value from 0 to 1999 once, in
  // scattered order: 0, 1919, 1838 and so on. No insert is refused as a duplicate.
  for (size_t index = 0; index < values.size(); ++index)
    values[index] = static_cast<int>((index * 7919) % values.size());
  EXPECT_EQ(ComparisonsPerFind(42, values), ComparisonsPerFind(42, values));
  EXPECT_NE(ComparisonsPerFind(42, values), ComparisonsPerFind(43, values));
}

TEST(XiSkipListLevelTest, SearchesTakeLogarithmicComparisons) {
  // For 2^16 entries the expected cost is about 2 * 16 = 32 comparisons, against 32768 for a
  // chain, so the limit of 48 leaves room for chance.
  std::vector<int> values(1 << 16);
  for (size_t index = 0; index < values.size(); ++index)
    values[index] = static_cast<int>(index);
  const std::vector<int> counts = ComparisonsPerFind(5, values);
  double total = 0;
  for (int count : counts)
    total += count;
  // About 2 log2 n for a fair coin; a list that degraded to a chain takes n / 2.
  EXPECT_LT(total / static_cast<double>(counts.size()), 48.0);
}

TEST(XiSkipListModelTest, AgreesWithAnOrderedSetUnderRandomChanges) {
  XiSkipList::SeedRandom(9);
  std::mt19937 random(9);
  std::vector<int> values(500);
  for (size_t index = 0; index < values.size(); ++index)
    values[index] = static_cast<int>(index);
  XiSkipList list;
  std::set<int> model;
  // 20000 steps over 500 values touch each about 40 times, so refused duplicates and removals of
  // absent values occur as well as successful changes. The set must agree on the outcome at each
  // step.
  for (int step = 0; step < 20000; ++step) {
    int& value = values[random() % values.size()];
    if (random() % 2) {
      EXPECT_EQ(list.Insert(&value, &CompareInts), model.insert(value).second);
    } else {
      void* removed = list.Remove(&value, &CompareInts);
      EXPECT_EQ(removed != nullptr, model.erase(value) == 1);
    }
  }
  ASSERT_EQ(list.Count(), static_cast<int32_t>(model.size()));
  std::vector<int> forward;
  XiSkipListIter iter(list);
  for (bool more = iter.First(); more; more = iter.Next())
    forward.push_back(Value(iter.Current()));
  EXPECT_EQ(forward, std::vector<int>(model.begin(), model.end()));
  std::vector<int> backward;
  for (bool more = iter.Last(); more; more = iter.Previous())
    backward.push_back(Value(iter.Current()));
  EXPECT_EQ(backward, std::vector<int>(model.rbegin(), model.rend()));
}

// A counted object with a name, for the named-object lists.
class Named : public XiImp {
  XI_ROOT_IDENTITY(Named)

public:
  explicit Named(const char* name, int* destroyed = nullptr) : name_(name), destroyed_(destroyed) {}
  ~Named() override {
    if (destroyed_)
      ++*destroyed_;
  }
  XiString GetName() const { return name_; }

private:
  XiString name_;
  // May be null. Otherwise the counter must outlive the object, since the destructor writes to it.
  int* destroyed_;
};

XI_DEFINE_IDENTITY(Named)

using NamedHandle = XiHandle<Named>;
using NamedList = XiNamedSkipList<NamedHandle>;
using NamedIter = XiNamedSkipListIter<NamedHandle>;

std::vector<std::string> Names(NamedList& list) {
  std::vector<std::string> names;
  NamedIter iter(list);
  for (bool more = iter.First(); more; more = iter.Next())
    names.emplace_back(iter.CurrentHandle()->GetName().GetText());
  return names;
}

TEST(XiNamedSkipListTest, OrdersAndFindsNamesIgnoringCase) {
  NamedList list;
  for (const char* name : {"beta", "Alpha", "gamma"})
    EXPECT_TRUE(list.InsertHandle(NamedHandle(new Named(name))));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  NamedHandle found = list.FindByName(XiString("ALPHA"));
  ASSERT_TRUE(found.IsSet());
  EXPECT_STREQ(found->GetName().GetText(), "Alpha");
  EXPECT_TRUE(list.FindByName(XiString("delta")).IsNullHandle());
}

TEST(XiNamedSkipListTest, RefusesASecondObjectOfTheSameName) {
  NamedList list;
  int destroyed = 0;
  NamedHandle first(new Named("Report", &destroyed));
  NamedHandle second(new Named("REPORT", &destroyed));
  EXPECT_TRUE(list.InsertHandle(first));
  EXPECT_FALSE(list.InsertHandle(second));
  EXPECT_FALSE(list.InsertHandle(NamedHandle()));
  EXPECT_EQ(list.Count(), 1);
  // One reference is the local handle and one is the list's. The refused object stays at 1, so a
  // failed insert keeps no reference.
  EXPECT_EQ(first->ReferenceCount(), 2);
  EXPECT_EQ(second->ReferenceCount(), 1);
  EXPECT_TRUE(list.FindByName(XiString("report")).Equals(first));
}

TEST(XiNamedSkipListTest, RemoveCurrentHandleReleasesTheCell) {
  NamedList list;
  NamedHandle b(new Named("b"));
  EXPECT_TRUE(list.InsertHandle(NamedHandle(new Named("a"))));
  EXPECT_TRUE(list.InsertHandle(b));
  EXPECT_TRUE(list.InsertHandle(NamedHandle(new Named("c"))));
  NamedIter iter(list);
  ASSERT_TRUE(iter.Next());
  // Drops the list's reference to "b", leaving only the local handle, and moves the iterator on to
  // "c".
  iter.RemoveCurrentHandle();
  EXPECT_EQ(b->ReferenceCount(), 1);
  EXPECT_STREQ(iter.CurrentHandle()->GetName().GetText(), "c");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
}

TEST(XiNamedSkipListTest, DestructorReleasesEveryObject) {
  // Declared outside the block so that it is still there when the list's destructor releases the
  // objects. The inserted handles are temporaries, which leaves the list as sole owner.
  int destroyed = 0;
  {
    NamedList list;
    for (const char* name : {"x", "y", "z"})
      EXPECT_TRUE(list.InsertHandle(NamedHandle(new Named(name, &destroyed))));
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 3);
}

} // namespace
