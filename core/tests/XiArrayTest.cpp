/*
 * Checks how arrays of handles, raw pointers and strings grow, shift, release, search and resize,
 * and how iterators walk them while elements are removed. Most tests watch two things: the address
 * of slot 0, which changes when a new block replaces the old one, and the reference count, which
 * shows how many slots still hold an object. The fixture's own handles hold one reference each, so
 * an element stored in n slots counts n + 1. Slots past the count but inside the block are read
 * too, to show that nothing stale stays there.
 */
#include "core/XiArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A counted object with a name that records its destruction.
class NamedThing : public XiImp {
  XI_ROOT_IDENTITY(NamedThing)

public:
  // The counter may be null; otherwise it must outlive the object, because the destructor writes
  // through it.
  explicit NamedThing(const char* name, int* destroyed = nullptr) : name_(name), destroyed_(destroyed) {}
  ~NamedThing() override {
    if (destroyed_)
      ++*destroyed_;
  }
  XiString GetName() const { return name_; }

private:
  XiString name_;
  int* destroyed_;
};

XI_DEFINE_IDENTITY(NamedThing)

using NamedThingHandle = XiHandle<NamedThing>;
using ThingArray = XiTypedArray<NamedThingHandle>;

// Copies the texts in slot order, so a test can compare contents and order at once. Each slot
// below the count must hold a set handle, since it is dereferenced without a check.
std::vector<std::string> Names(const ThingArray& array) {
  std::vector<std::string> names;
  for (int32_t index = 0; index < array.Count(); ++index)
    names.emplace_back((*array.SlotAt(index))->GetName().GetText());
  return names;
}

class XiTypedArrayTest : public ::testing::Test {
protected:
  // Each of these handles keeps one reference, so a count of 1 means that the array has let go of
  // the object.
  NamedThingHandle a{new NamedThing("a")};
  NamedThingHandle b{new NamedThing("b")};
  NamedThingHandle c{new NamedThing("c")};
  // The growth step is 10, and the tests on full blocks depend on that number.
  ThingArray array{10};

  void FillAbc() {
    array.Append(a);
    array.Append(b);
    array.Append(c);
  }
};

TEST_F(XiTypedArrayTest, GrowsByOneStepExactlyWhenFull) {
  // Holds the address of slot 0 after each insertion; a change between neighbours marks a new
  // block. With step 10 the blocks have 10, 20, 30 and 40 slots.
  std::vector<const NamedThingHandle*> firstSlot;
  for (int32_t i = 0; i < 31; ++i) {
    array.Append(a);
    firstSlot.push_back(array.SlotAt(0));
  }
  // A new block comes with the 1st, 11th, 21st and 31st insertion only.
  for (int32_t i = 1; i < 31; ++i)
    EXPECT_EQ(firstSlot[i] != firstSlot[i - 1], i % 10 == 0) << "insertion " << i + 1;
  // The block of 40 slots: slots past the count exist and hold empty handles.
  for (int32_t index = 31; index < 40; ++index)
    EXPECT_TRUE(array.SlotAt(index)->IsNullHandle());
  // 31 slots plus the fixture's handle: the three moves to a larger block neither lost nor added a
  // reference.
  EXPECT_EQ(a->ReferenceCount(), 32);
}

TEST_F(XiTypedArrayTest, OutOfRangeInsertionIndexAppends) {
  FillAbc();
  NamedThingHandle d(new NamedThing("d"));
  NamedThingHandle e(new NamedThing("e"));
  NamedThingHandle f(new NamedThing("f"));
  // Index 99 and index -5 both append, giving a b c d e. Only index 1 lies inside the array and
  // shifts: a f b c d e.
  array.InsertAt(d, 99);
  array.InsertAt(e, -5);
  array.InsertAt(f, 1);
  EXPECT_EQ(Names(array), (std::vector<std::string>{"a", "f", "b", "c", "d", "e"}));
}

TEST_F(XiTypedArrayTest, InsertingBeforeTheFirstElementOfAFullBlock) {
  for (int32_t i = 0; i < 10; ++i)
    array.Append(b);
  // The block is full, so this insertion has to grow and shift all ten elements. The next one uses
  // index 11, equal to the count, which is a plain append.
  array.InsertAt(a, 0);
  array.InsertAt(c, 11);
  ASSERT_EQ(array.Count(), 12);
  EXPECT_EQ((*array.SlotAt(0))->GetName().GetText(), std::string("a"));
  EXPECT_EQ((*array.SlotAt(11))->GetName().GetText(), std::string("c"));
  // Ten slots and the fixture's handle: shifting moved the references without duplicating them.
  EXPECT_EQ(b->ReferenceCount(), 11);
}

TEST_F(XiTypedArrayTest, RemovingTheFirstReleasesItAndEmptiesTheOldLastSlot) {
  FillAbc();
  array.RemoveAt(0);
  EXPECT_EQ(Names(array), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(a->ReferenceCount(), 1);
  // The fixture and slot 1. A stale copy left in slot 2 after the shift would make this 3 and keep
  // the object alive too long.
  EXPECT_EQ(c->ReferenceCount(), 2);
  EXPECT_TRUE(array.SlotAt(2)->IsNullHandle());
}

TEST_F(XiTypedArrayTest, AnArrayEmptiedByRemovalsKeepsItsBlock) {
  FillAbc();
  // Taken while elements exist. Equality after the refill shows that reaching a count of zero did
  // not give the block up.
  const NamedThingHandle* block = array.SlotAt(0);
  for (int32_t i = 0; i < 3; ++i)
    array.RemoveAt(0);
  array.Append(b);
  EXPECT_EQ(array.SlotAt(0), block);
  EXPECT_EQ(array.Count(), 1);
}

TEST_F(XiTypedArrayTest, RemoveAllAndDestructorReleaseEveryElement) {
  int destroyed = 0;
  {
    ThingArray local(10);
    for (const char* name : {"x", "y", "z"})
      local.Append(NamedThingHandle(new NamedThing(name, &destroyed)));
    local.RemoveAll();
    EXPECT_EQ(local.Count(), 0);
    EXPECT_EQ(destroyed, 3);
    local.Append(NamedThingHandle(new NamedThing("w", &destroyed)));
  }
  // Three from RemoveAll and the fourth, "w", from the destructor at the end of the scope.
  EXPECT_EQ(destroyed, 4);
}

TEST_F(XiTypedArrayTest, AppendingAnElementOfTheSameArrayWhileItGrows) {
  for (int32_t i = 0; i < 10; ++i)
    array.Append(i == 0 ? a : b);
  // The argument refers to a slot of the block that this very call has to replace, as all ten
  // slots are taken. Append must secure the element before the old block goes, or it would read a
  // dead handle.
  array.Append(*array.SlotAt(0));
  ASSERT_EQ(array.Count(), 11);
  EXPECT_TRUE(array.SlotAt(10)->Equals(a));
  // The fixture, slot 0 and slot 10.
  EXPECT_EQ(a->ReferenceCount(), 3);
}

// An element whose destructor looks at the array it was removed from.
class Watcher : public XiImp {
  XI_ROOT_IDENTITY(Watcher)

public:
  // Keeps references only, so the array and the vector must both outlive the object.
  Watcher(const XiArray& array, std::vector<int32_t>& seen) : array_(array), seen_(seen) {}
  ~Watcher() override {
    int32_t filled = 0;
    for (int32_t index = 0; index < array_.Count(); ++index)
      filled += array_.SlotAt(index)->IsSet() ? 1 : 0;
    // Records the count if each slot below it is set. A gap is recorded as -1, which tells a
    // half-finished removal from a finished one.
    seen_.push_back(array_.Count() == filled ? array_.Count() : -1);
  }

private:
  const XiArray& array_;
  std::vector<int32_t>& seen_;
};

XI_DEFINE_IDENTITY(Watcher)

TEST(XiArrayTest, ReleasesRemovedElementsOnlyOnceTheArrayIsConsistent) {
  // Declared before the array, so it still exists if watchers are destroyed along with the array.
  std::vector<int32_t> seen;
  XiArray array(10);
  for (int32_t i = 0; i < 4; ++i)
    array.Append(XiHandleBase(new Watcher(array, seen)));
  array.RemoveAt(1);
  array.RemoveAll();
  // RemoveAt(1) takes the count from 4 to 3 and closes the gap before the release, hence 3.
  // RemoveAll sets the count to 0 before it releases the first of the remaining three, hence three
  // zeros.
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 0, 0, 0}));
}

TEST_F(XiTypedArrayTest, FindsByNameIgnoringCase) {
  // An empty handle at index 0 makes the search step over an element without an object, and moves
  // "b" to index 2.
  array.Append(NamedThingHandle());
  FillAbc();
  EXPECT_EQ(array.FindIndex(XiString("B"), &ThingArray::CompareName), 2);
  EXPECT_TRUE(array.FindIf(XiString("C"), &ThingArray::CompareName)->Equals(c));
  EXPECT_EQ(array.FindIndex(XiString("q"), &ThingArray::CompareName), -1);
}

TEST_F(XiTypedArrayTest, FindIfWithoutMatchGivesTheSharedEmptyHandle) {
  FillAbc();
  const NamedThingHandle* slot = array.FindIf(XiString("none"), &ThingArray::CompareName);
  EXPECT_TRUE(slot->IsNullHandle());
  // A failed search still gives a pointer that can be dereferenced. Callers test the handle, not
  // the pointer.
  EXPECT_EQ(slot, &ThingArray::EmptyHandle());
}

TEST(XiArrayTest, GrowthStepBelowOneIsOne) {
  // A step of 0 would never make room; raised to 1, the array grows with each append.
  XiPtrArray array(0);
  EXPECT_EQ(array.GrowthStep(), 1);
  int values[3] = {};
  for (int& value : values)
    array.Append(&value);
  EXPECT_EQ(array.Count(), 3);
  EXPECT_EQ(array.ValueAt(2), &values[2]);
}

TEST(XiPtrArrayTest, RemoveAtReturnsTheValueAndFindGivesValueOrNull) {
  int values[3] = {10, 20, 30};
  XiTypedPtrArray<int> array(10);
  for (int& value : values)
    array.Append(&value);
  // Gives 0 for a match, as a comparison does. For key 25 the differences are -15, -5 and 5, so
  // nothing is found.
  auto byValue = [](int* element, int key) { return *element - key; };
  EXPECT_EQ(array.Find(20, byValue), &values[1]);
  EXPECT_EQ(array.Find(25, byValue), nullptr);
  EXPECT_EQ(array.RemoveAt(0), &values[0]);
  EXPECT_EQ(array.Count(), 2);
  EXPECT_EQ(array.ValueAt(0), &values[1]);
}

TEST(XiPtrArrayTest, FindByNameIgnoresCaseAndSkipsNull) {
  NamedThing first("Alpha");
  NamedThing second("beta");
  XiTypedPtrArray<NamedThing> array(10);
  // The null element comes first, so both searches that succeed have to pass it.
  array.Append(nullptr);
  array.Append(&first);
  array.Append(&second);
  EXPECT_EQ(array.FindByName(XiString("BETA")), &second);
  EXPECT_EQ(array.FindByName(XiString("alpha")), &first);
  EXPECT_EQ(array.FindByName(XiString("gamma")), nullptr);
}

// One SetCapacity call with its setup and outcome: append elements, take removed of them off the
// end, then ask for capacity. Neither elements nor an applied capacity may exceed 64, the size of
// the value table in the test.
struct CapacityCase {
  const char* name;
  int32_t step;
  int32_t elements;
  int32_t removed;
  int32_t capacity;
  bool applied;
  // Whether slot 0 is expected to move; not looked at when nothing was appended.
  bool newBlock;
};

class XiPtrArrayCapacityTest : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(XiPtrArrayCapacityTest, SetCapacity) {
  const CapacityCase& test = GetParam();
  XiPtrArray array(test.step);
  int values[64] = {};
  for (int32_t i = 0; i < test.elements; ++i)
    array.Append(&values[i]);
  for (int32_t i = 0; i < test.removed; ++i)
    (void)array.RemoveAt(array.Count() - 1);
  const int32_t count = array.Count();
  // Slot 0 is asked for only if something was appended, since before that there may be no block.
  void* const* block = count > 0 || test.elements > 0 ? array.SlotAt(0) : nullptr;

  EXPECT_EQ(array.SetCapacity(test.capacity), test.applied);
  // An accepted capacity also becomes the growth step; a refused one changes neither.
  EXPECT_EQ(array.GrowthStep(), test.applied ? test.capacity : test.step);
  ASSERT_EQ(array.Count(), count);
  if (test.elements > 0) {
    EXPECT_EQ(array.SlotAt(0) != block, test.newBlock);
  }
  for (int32_t i = 0; i < count; ++i)
    EXPECT_EQ(array.ValueAt(i), &values[i]);

  // The block holds the new capacity: filling it up to there keeps it.
  if (test.applied && test.capacity > count) {
    // Read again because SetCapacity may have replaced the block.
    void* const* sized = array.SlotAt(0);
    while (array.Count() < test.capacity)
      array.Append(&values[array.Count()]);
    EXPECT_EQ(array.SlotAt(0), sized);
  }
}

// A capacity is refused below the growth step (8 with step 10) and below the count (8 with 12
// elements). With 15 elements in a block of 20, asking for 15 is accepted but leaves the block in
// place.
const CapacityCase kXiPtrArrayCapacityCases[] = {
    CapacityCase{"EmptyNoBlock", 10, 0, 0, 16, true, false},
    CapacityCase{"EmptiedByRemovals", 10, 3, 3, 16, true, true},
    CapacityCase{"LargerThanCount", 10, 5, 0, 32, true, true},
    CapacityCase{"EqualToCountKeepsBlock", 10, 15, 0, 15, true, false},
    CapacityCase{"BelowStepRefused", 10, 3, 0, 8, false, false},
    CapacityCase{"BelowCountRefused", 4, 12, 0, 8, false, false}};

INSTANTIATE_TEST_SUITE_P(
    Cases, XiPtrArrayCapacityTest,
    ::testing::ValuesIn(kXiPtrArrayCapacityCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XiPtrArrayCapacityTest, GrowsByTheNewStepAfterwards) {
  XiPtrArray array(2);
  int values[8] = {};
  array.Append(&values[0]);
  // The block now has 3 slots and the step is 3. The fourth append makes it 6, so slots 4 and 5
  // exist and must be null.
  ASSERT_TRUE(array.SetCapacity(3));
  array.Append(&values[1]);
  array.Append(&values[2]);
  void* const* block = array.SlotAt(0);
  array.Append(&values[3]);
  EXPECT_NE(array.SlotAt(0), block);
  for (int32_t index = 4; index < 6; ++index)
    EXPECT_EQ(*array.SlotAt(index), nullptr);
}

TEST(XiStringArrayTest, FindIsCaseSensitiveAndLookupCopies) {
  XiStringArray array(10);
  for (const char* text : {"one", "Two", "three", "Two"})
    array.Append(XiString(text));
  // "Two" is stored at 1 and 3; the first one wins.
  EXPECT_EQ(array.Find(XiString("Two")), 1);
  EXPECT_EQ(array.Find(XiString("two")), -1);
  const XiString found = array.Lookup(XiString("three"));
  EXPECT_STREQ(found.GetText(), "three");
  // The slot and the returned string share one text, hence 2.
  EXPECT_EQ(found.GetReferenceCount(), 2);
  EXPECT_TRUE(array.Lookup(XiString("four")).IsEmpty());
}

TEST(XiStringArrayTest, FindSortedSearchesASortedArrayWithoutRegardToCase) {
  XiStringArray array(10);
  // Already in order when case is ignored, which FindSorted needs. By character code "Delta" would
  // come before "beta".
  for (const char* text : {"Alpha", "beta", "Delta", "gamma", "Omega"})
    array.Append(XiString(text));
  EXPECT_EQ(array.FindSorted(XiString("alpha")), 0);
  EXPECT_EQ(array.FindSorted(XiString("BETA")), 1);
  EXPECT_EQ(array.FindSorted(XiString("omega")), 4);
  EXPECT_EQ(array.FindSorted(XiString("epsilon")), -1);
  EXPECT_EQ(XiStringArray(10).FindSorted(XiString("any")), -1);
}

TEST(XiStringArrayTest, RemovalReleasesTheStringAndEmptiesTheSlot) {
  XiStringArray array(10);
  const XiString kept("kept");
  array.Append(kept);
  array.Append(XiString("last"));
  EXPECT_EQ(kept.GetReferenceCount(), 2);
  array.RemoveAt(0);
  EXPECT_EQ(kept.GetReferenceCount(), 1);
  EXPECT_STREQ(array.SlotAt(0)->GetText(), "last");
  // "last" moved to slot 0, and its old slot must not keep a second reference.
  EXPECT_TRUE(array.SlotAt(1)->IsEmpty());
}

TEST_F(XiTypedArrayTest, IteratorRemovingEveryElementVisitsEachOnce) {
  FillAbc();
  std::vector<std::string> visited;
  XiArrayIter iter(array);
  while (iter.IsValid()) {
    visited.emplace_back((*iter.CurrentSlot())->GetName().GetText());
    // Removal pulls the next element under the unchanged index, so the loop has no Next; calling
    // it would skip every other element.
    iter.RemoveCurrent();
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(a->ReferenceCount(), 1);
}

TEST_F(XiTypedArrayTest, IteratorStopsAtTheCountAndAtMinusOne) {
  FillAbc();
  XiTypedArrayIter<NamedThingHandle> iter(array);
  EXPECT_TRUE(iter.IsValid());
  EXPECT_TRUE(iter.Next());
  EXPECT_TRUE(iter.Next());
  EXPECT_FALSE(iter.Next());
  // The index runs from -1 to the count. Both ends are resting places: further steps fail and do
  // not move it, and one step back inwards is valid again.
  EXPECT_EQ(iter.Index(), 3);
  EXPECT_FALSE(iter.Next());
  EXPECT_EQ(iter.Index(), 3);
  EXPECT_FALSE(iter.IsValid());

  ASSERT_TRUE(iter.ToLast());
  EXPECT_EQ(iter.Index(), 2);
  EXPECT_TRUE(iter.Previous());
  EXPECT_TRUE(iter.Previous());
  EXPECT_FALSE(iter.Previous());
  EXPECT_EQ(iter.Index(), -1);
  EXPECT_FALSE(iter.Previous());
  EXPECT_EQ(iter.Index(), -1);
  EXPECT_FALSE(iter.IsValid());
  EXPECT_TRUE(iter.Next());
  EXPECT_EQ(iter.Index(), 0);
}

TEST(XiArrayIterTest, EmptyArrayHasNoFirstOrLast) {
  XiStringArray array(10);
  XiArrayIter iter(array);
  EXPECT_FALSE(iter.IsValid());
  EXPECT_FALSE(iter.First());
  EXPECT_FALSE(iter.ToLast());
  // The last index is the count minus one, so a failed ToLast on an empty array rests at -1.
  EXPECT_EQ(iter.Index(), -1);
}

TEST(XiArrayIterTest, PointerIteratorGivesAndRemovesValues) {
  int values[3] = {1, 2, 3};
  XiTypedPtrArray<int> array(10);
  for (int& value : values)
    array.Append(&value);
  XiTypedPtrArrayIter<int> iter(array);
  ASSERT_TRUE(iter.Next());
  EXPECT_EQ(iter.CurrentValue(), &values[1]);
  EXPECT_EQ(iter.RemoveCurrent(), &values[1]);
  // The index stays 1, where the third value has moved.
  EXPECT_EQ(iter.CurrentValue(), &values[2]);
  EXPECT_EQ(array.Count(), 2);
}

TEST(XiArrayIterTest, CopiesAreIndependent) {
  XiStringArray array(10);
  array.Append(XiString("x"));
  array.Append(XiString("y"));
  XiArrayIter first(array);
  ASSERT_TRUE(first.Next());
  XiArrayIter second = first;
  // The copy starts at index 1 and runs off the end; the original stays there.
  EXPECT_FALSE(second.Next());
  EXPECT_EQ(first.Index(), 1);
  EXPECT_STREQ(first.CurrentSlot()->GetText(), "y");
}

} // namespace
