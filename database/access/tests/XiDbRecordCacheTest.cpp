/*
 * Exercises an ordered cache of row groups, first with small hand-picked key sets and last against
 * a std::set that serves as a model. The fixture builds groups over fake tables with the columns
 * Id and Name, sorts the cache by Id and adds entries under one of three kinds. Contents walks a
 * cache with First and Next and renders it as text, so one string comparison checks order and kind
 * together. That walk moves the cursor, so a test that looks at the cursor does so before calling
 * it or places the cursor again afterwards.
 */
#include "database/access/XiDbRecordCache.h"

#include "database/access/tests/DbAccessSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace xidbrecordcachetest {

namespace {

using namespace dbtest;

//! A table whose engine orders texts without case.
class CaselessTable : public FakeTable {
  XI_CHAINED_IDENTITY(CaselessTable, FakeTable)
public:
  using FakeTable::FakeTable;
  // A cache sorted by Name over this table takes "abc" and "ABC" for the same entry and refuses
  // the second.
  bool IsCaseSensitive() const override { return false; }
};

XI_DEFINE_IDENTITY(CaselessTable)

constexpr int32_t S = XiDbRecordCache::kSettled;
// In the expected strings S prints as 1, A as 2 and R as 3. A result of 0 is no kind at all: it
// means that no entry was reached.
constexpr int32_t A = XiDbRecordCache::kPendingAdded;
constexpr int32_t R = XiDbRecordCache::kPendingRemoved;

class XiDbRecordCacheTest : public ::testing::Test {
protected:
  XiDbRecordCacheTest() {
    // Both handles are cast to the common base because a braced list in a range loop needs a
    // single element type.
    for (XiDbTableImp* table : {static_cast<XiDbTableImp*>(keys.Get()), static_cast<XiDbTableImp*>(caseless.Get())}) {
      EXPECT_TRUE(table->AddField(Field("Id"), true));
      EXPECT_TRUE(table->AddField(Field("Name", XiTypeCode::VarString), true));
    }
    // Set before the first Add, so each entry is placed by this order from the start.
    cache.SetSortOrder(Order(0, false));
  }

  static XiDbSortOrder Order(int32_t column, bool descending) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, column, descending)));
    return order;
  }
  //! A group over the table with the id (nullptr: null) and the name.
  XiDbRowGroup Key(const char* id, const char* name = "x", XiDbTableImp* table = nullptr) {
    XiDbRowGroup group(new XiDbRowGroupImp(table ? *table : *keys));
    SetLong(*group->GetMainRow(), 0, id);
    SetText(*group->GetMainRow(), 1, name);
    return group;
  }
  // The temporary string lives until the whole return expression is done, so the pointer is valid
  // while the other overload runs.
  XiDbRowGroup Key(int32_t id) { return Key(std::to_string(id).c_str()); }
  // Tells a null group ("none") from a group whose id is null ("null"); the second is what a
  // target cleared by Find shows.
  static std::string IdOf(const XiDbRowGroup& group) {
    if (!group)
      return "none";
    const XiValue value = group->GetMainRow()->ColumnAt(0)->GetValue();
    return value->IsNull() ? "null" : value->ToString().GetText();
  }
  //! Every entry as "id:kind", in order.
  std::string Contents(XiDbRecordCache& target) {
    std::string text;
    XiDbRowGroup out;
    // Starts again from First, so it works even when the cursor rests on no entry.
    for (int32_t kind = target.First(out); kind != 0; kind = target.Next(out))
      text += (text.empty() ? "" : " ") + IdOf(out) + ":" + std::to_string(kind);
    return text;
  }

  MessageTexts texts;
  // Members are destroyed in reverse order, so the groups held by out and cache go before these
  // table handles.
  XiHandle<FakeTable> keys{new FakeTable("Keys", nullptr)};
  XiHandle<CaselessTable> caseless{new CaselessTable("Caseless", nullptr)};
  // The first argument is the cache's own case flag; the second puts nulls first whatever the sort
  // direction.
  XiDbRecordCache cache{true, false};
  XiDbRowGroup out;
};

TEST_F(XiDbRecordCacheTest, AnEmptyCacheFindsNothingAndClearsTheTarget) {
  EXPECT_EQ(cache.First(out), 0);
  EXPECT_EQ(cache.Last(out), 0);
  EXPECT_EQ(cache.Next(out), 0);
  EXPECT_EQ(cache.Previous(out), 0);
  EXPECT_EQ(cache.GetCurrent(out), 0);
  EXPECT_EQ(cache.GoToIndex(0, out), 0);
  EXPECT_EQ(cache.GoToIndex(-1, out), 0);
  EXPECT_EQ(cache.CurrentIndex(), -1);
  // Filled beforehand, so that the nulls seen below prove that Find overwrote the target instead
  // of leaving it alone.
  const XiDbRowGroup target = Key("4", "full");
  EXPECT_EQ(cache.Find(Key(4), target), 0);
  EXPECT_EQ(Describe(*target->GetMainRow()), "null/null");
}

TEST_F(XiDbRecordCacheTest, EntriesKeepTheirOrderAndAreReachedByIndex) {
  for (int32_t id : {5, 1, 3})
    EXPECT_TRUE(cache.Add(Key(id), S));
  EXPECT_EQ(Contents(cache), "1:1 3:1 5:1");
  EXPECT_EQ(cache.Last(out), S);
  EXPECT_EQ(IdOf(out), "5");
  EXPECT_EQ(cache.CurrentIndex(), 2);
  EXPECT_EQ(cache.Previous(out), S);
  EXPECT_EQ(IdOf(out), "3");
  EXPECT_EQ(cache.CurrentIndex(), 1);
  EXPECT_EQ(cache.GoToIndex(2, out), S);
  EXPECT_EQ(IdOf(out), "5");
  EXPECT_EQ(cache.GoToIndex(3, out), 0);
  // An index below zero lands on the first entry if there is one, while an index past the end
  // finds nothing.
  EXPECT_EQ(cache.GoToIndex(-4, out), S);
  EXPECT_EQ(IdOf(out), "1");
  // Running off the front reports 0 but leaves the cursor on the first entry, unlike a removal,
  // after which the index is -1.
  EXPECT_EQ(cache.Previous(out), 0);
  EXPECT_EQ(cache.CurrentIndex(), 0);
}

TEST_F(XiDbRecordCacheTest, RemovingTheCurrentEntryLeavesTheCursorOnNoEntry) {
  EXPECT_FALSE(cache.RemoveCurrent()); // a new cache rests before its first entry
  for (int32_t id : {1, 3, 5})
    ASSERT_TRUE(cache.Add(Key(id), S));
  ASSERT_TRUE(cache.Add(Key(7), A));
  ASSERT_EQ(cache.GoToIndex(1, out), S);
  // Takes out 3, the entry at index 1. The cursor does not slide to 5 or back to 1: both steps
  // return 0 until First, Last, GoToIndex or Find places it again, so a loop that removes entries
  // has to reposition itself.
  EXPECT_TRUE(cache.RemoveCurrent());
  EXPECT_EQ(cache.GetCurrent(out), 0);
  EXPECT_EQ(cache.Next(out), 0);
  EXPECT_EQ(cache.Previous(out), 0);
  EXPECT_EQ(cache.CurrentIndex(), -1);
  EXPECT_FALSE(cache.RemoveCurrent());
  EXPECT_EQ(cache.SettledCount(), 2);
  EXPECT_EQ(Contents(cache), "1:1 5:1 7:2");
  ASSERT_EQ(cache.Last(out), A);
  EXPECT_TRUE(cache.RemoveCurrent()); // a pending entry lowers the pending count
  EXPECT_EQ(cache.PendingCount(), 0);
  EXPECT_EQ(Contents(cache), "1:1 5:1");
  EXPECT_EQ(cache.Last(out), S);
  EXPECT_EQ(cache.CurrentIndex(), 1);
}

TEST_F(XiDbRecordCacheTest, ASettledDuplicateIsRefusedAndChangesNothing) {
  ASSERT_TRUE(cache.Add(Key(1), S));
  EXPECT_FALSE(cache.Add(Key(1), A));
  EXPECT_FALSE(cache.Add(Key(1), S));
  EXPECT_EQ(Contents(cache), "1:1");
  EXPECT_EQ(cache.SettledCount(), 1);
  EXPECT_EQ(cache.PendingCount(), 0);
}

// The settled 10 marks how far fetching has come, and 5 and 6 sort before it. The removal of 5
// finds nothing to remove and stores no marker; the addition of 6 is stored as settled at once.
// Add returns true for both, so true does not mean that an entry was stored.
TEST_F(XiDbRecordCacheTest, PendingEntriesInsideTheFetchedPartSettleOrVanishAtOnce) {
  ASSERT_TRUE(cache.Add(Key(10), S));
  EXPECT_TRUE(cache.Add(Key(5), R));
  EXPECT_TRUE(cache.Add(Key(6), A));
  EXPECT_EQ(Contents(cache), "6:1 10:1");
  EXPECT_EQ(cache.SettledCount(), 2);
  EXPECT_EQ(cache.PendingCount(), 0);
}

TEST_F(XiDbRecordCacheTest, AnAdditionReplacesARemovalMarkerBeyondTheFetchedPart) {
  ASSERT_TRUE(cache.Add(Key(1), S));
  // 7 sorts after the last settled entry, so the removal is kept as a marker. Repeating it
  // succeeds without a second marker, and the later addition turns that one entry from kind 3 into
  // kind 2.
  EXPECT_TRUE(cache.Add(Key(7), R));
  EXPECT_TRUE(cache.Add(Key(7), R));
  EXPECT_EQ(Contents(cache), "1:1 7:3");
  EXPECT_TRUE(cache.Add(Key(7), A));
  EXPECT_EQ(Contents(cache), "1:1 7:2");
  EXPECT_EQ(cache.PendingCount(), 1);
}

TEST_F(XiDbRecordCacheTest, AFetchedRecordEqualToAMarkerDropsBothAndSettlesWhatWentBefore) {
  ASSERT_TRUE(cache.Add(Key(1), S));
  for (const auto& [id, kind] : std::vector<std::pair<int32_t, int32_t>>{{3, A}, {4, R}, {5, A}, {6, R}, {9, A}})
    ASSERT_TRUE(cache.Add(Key(id), kind));
  // The fetched 6 meets the marker for 6 and neither is kept. Fetching has now passed 3, 4 and 5,
  // so the additions 3 and 5 settle and the marker 4 goes, while 9 lies beyond and stays pending:
  // three settled entries and one pending.
  EXPECT_TRUE(cache.Add(Key(6), S));
  EXPECT_EQ(Contents(cache), "1:1 3:1 5:1 9:2");
  EXPECT_EQ(cache.SettledCount(), 3);
  EXPECT_EQ(cache.PendingCount(), 1);
}

TEST_F(XiDbRecordCacheTest, SettlingTheTailLeavesOnlySettledEntries) {
  ASSERT_TRUE(cache.Add(Key(1), S));
  ASSERT_TRUE(cache.Add(Key(2), R));
  ASSERT_TRUE(cache.Add(Key(3), A));
  ASSERT_TRUE(cache.Add(Key(4), R));
  // Treats the whole pending part as passed: the addition 3 settles and the markers 2 and 4 are
  // dropped.
  cache.SettleTail();
  EXPECT_EQ(Contents(cache), "1:1 3:1");
  EXPECT_EQ(cache.PendingCount(), 0);
}

TEST_F(XiDbRecordCacheTest, AMissLeavesTheCursorInTheGapBeforeTheNextEntry) {
  for (int32_t id : {2, 4, 6})
    ASSERT_TRUE(cache.Add(Key(id), S));
  const XiDbRowGroup target = Key(0);
  // 5 falls between 4 and 6. The result is 0, yet the target receives 6, the next entry in order,
  // so a caller must test the result before taking the target for a match.
  EXPECT_EQ(cache.Find(Key(5), target), 0);
  EXPECT_EQ(IdOf(target), "6");
  EXPECT_EQ(cache.CurrentIndex(), -1);
  EXPECT_EQ(cache.Next(out), 0);
  EXPECT_EQ(cache.Previous(out), S);
  EXPECT_EQ(IdOf(out), "4");
  // The second step back gives 4 once more, not 2, so code that walks back from a miss must allow
  // for the repeat.
  EXPECT_EQ(cache.Previous(out), S);
  EXPECT_EQ(IdOf(out), "4");
  // Nothing sorts after 9, so the target is set to nulls. A null key, tried next, acts as if it
  // sorted before everything and yields the first entry.
  EXPECT_EQ(cache.Find(Key(9), target), 0);
  EXPECT_EQ(IdOf(target), "null");
  EXPECT_EQ(cache.Find(XiDbRowGroup(), target), 0);
  EXPECT_EQ(IdOf(target), "2");
  EXPECT_EQ(cache.Find(Key(4), target), S);
  EXPECT_EQ(cache.CurrentIndex(), 1);
}

TEST_F(XiDbRecordCacheTest, ChangesLeaveTheCursorOnItsEntry) {
  for (int32_t id : {2, 4, 6})
    ASSERT_TRUE(cache.Add(Key(id), S));
  ASSERT_EQ(cache.GoToIndex(1, out), S);
  // 1 goes in ahead of the current entry, so 4 stays current while its index moves from 1 to 2.
  ASSERT_TRUE(cache.Add(Key(1), S));
  EXPECT_EQ(cache.GetCurrent(out), S);
  EXPECT_EQ(IdOf(out), "4");
  EXPECT_EQ(cache.CurrentIndex(), 2);
  EXPECT_TRUE(cache.RemoveCurrent());
  EXPECT_EQ(cache.GetCurrent(out), 0);
  EXPECT_EQ(cache.Next(out), 0);
  EXPECT_EQ(cache.Previous(out), 0);
  EXPECT_FALSE(cache.RemoveCurrent());
  EXPECT_EQ(Contents(cache), "1:1 2:1 6:1");
  cache.Clear();
  EXPECT_EQ(cache.First(out), 0);
  EXPECT_TRUE(cache.Add(Key(3), S));
  EXPECT_EQ(Contents(cache), "3:1");
}

struct NullCase {
  const char* name;
  bool nullsFirst;
  bool descending;
  const char* expected;
};

// With the flag set null leads in both directions. Without it null counts as the lowest value, so
// it leads ascending and comes last descending, as in "2:1 1:1 null:1".
const NullCase kNullCases[] = {
    {"FirstAscending", true, false, "null:1 1:1 2:1"},
    {"FirstDescending", true, true, "null:1 2:1 1:1"},
    {"LowestAscending", false, false, "null:1 1:1 2:1"},
    {"LowestDescending", false, true, "2:1 1:1 null:1"},
};

class XiDbRecordCacheNullTest : public XiDbRecordCacheTest, public ::testing::WithParamInterface<NullCase> {};

TEST_P(XiDbRecordCacheNullTest, NullsSortByTheFlagAndTheDirection) {
  // The fixture's cache cannot serve here, since the null flag is fixed at construction.
  XiDbRecordCache ordered(true, GetParam().nullsFirst);
  ordered.SetSortOrder(Order(0, GetParam().descending));
  // The cast lets the list deduce const char* for all three elements; a bare nullptr has a type of
  // its own.
  for (const char* id : {"2", static_cast<const char*>(nullptr), "1"})
    ASSERT_TRUE(ordered.Add(Key(id), S));
  EXPECT_EQ(Contents(ordered), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiDbRecordCacheNullTest, ::testing::ValuesIn(kNullCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiDbRecordCacheTest, TextsCompareAsTheTablesEngineOrdersThem) {
  // The cache's own flag says no case; the table's engine says case: both stay.
  XiDbRecordCache sensitive(false, false);
  sensitive.SetSortOrder(Order(1, false));
  EXPECT_TRUE(sensitive.Add(Key("1", "abc"), S));
  EXPECT_TRUE(sensitive.Add(Key("2", "ABC"), S));
  EXPECT_EQ(sensitive.Count(), 2);
  // A null target is accepted when only the kind or the new cursor position is wanted.
  EXPECT_EQ(sensitive.Find(Key("0", "ABC"), XiDbRowGroup()), S);

  XiDbRecordCache caselessCache(true, false);
  caselessCache.SetSortOrder(Order(1, false));
  EXPECT_TRUE(caselessCache.Add(Key("1", "abc", caseless.Get()), S));
  // The ids differ, but only Name is in the sort order, so equal names alone make this a
  // duplicate.
  EXPECT_FALSE(caselessCache.Add(Key("2", "ABC", caseless.Get()), S));
  EXPECT_TRUE(caselessCache.Add(Key("3", "abd", caseless.Get()), S));
  EXPECT_EQ(caselessCache.Count(), 2);
}

TEST_F(XiDbRecordCacheTest, IndexesStayExactThroughRandomAddsAndRemovals) {
  // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
  std::mt19937 random(7);
  std::set<int32_t> present;
  for (int32_t round = 0; round < 1500; ++round) {
    const int32_t id = static_cast<int32_t>(random() % 3000);
    // Both arguments change state, and the macro evaluates each once. Add must answer false
    // exactly when the model already holds the id.
    EXPECT_EQ(cache.Add(Key(id), S), present.insert(id).second);
  }
  for (int32_t round = 0; round < 500; ++round) {
    const int32_t id = static_cast<int32_t>(random() % 3000);
    // A hit leaves the cursor on the entry found, which is the one RemoveCurrent then takes out.
    if (cache.Find(Key(id), XiDbRowGroup()) == S) {
      ASSERT_TRUE(cache.RemoveCurrent());
      present.erase(id);
    }
  }
  const std::vector<int32_t> sorted(present.begin(), present.end());
  ASSERT_EQ(cache.Count(), static_cast<int32_t>(sorted.size()));
  for (int32_t index = 0; index < cache.Count(); index += 7) {
    ASSERT_EQ(cache.GoToIndex(index, out), S);
    ASSERT_EQ(IdOf(out), std::to_string(sorted[static_cast<size_t>(index)]));
    ASSERT_EQ(cache.CurrentIndex(), index);
    ASSERT_EQ(cache.Find(Key(sorted[static_cast<size_t>(index)]), XiDbRowGroup()), S);
    ASSERT_EQ(cache.CurrentIndex(), index);
  }
  ASSERT_EQ(cache.Last(out), S);
  EXPECT_EQ(cache.CurrentIndex(), cache.Count() - 1);
  ASSERT_EQ(cache.Previous(out), S);
  EXPECT_EQ(cache.CurrentIndex(), cache.Count() - 2);

  // Jumps forward and back, mixed with steps and searches, land on the entry of the index.
  for (int32_t round = 0; round < 600; ++round) {
    const int32_t count = cache.Count();
    // Without a current entry the index is -1, which would spoil the sum below.
    const int32_t from = std::max(cache.CurrentIndex(), 0);
    // Each third round jumps anywhere; the others go 0 to 39 entries ahead, capped at the last.
    // The count is not zero, since Last found an entry above.
    const int32_t index = round % 3 == 0 ? static_cast<int32_t>(random() % static_cast<uint32_t>(count))
                                         : std::min(count - 1, from + static_cast<int32_t>(random() % 40));
    ASSERT_EQ(cache.GoToIndex(index, out), S);
    ASSERT_EQ(IdOf(out), std::to_string(sorted[static_cast<size_t>(index)])) << "round " << round;
    ASSERT_EQ(cache.CurrentIndex(), index);
    if (round % 5 == 1 && cache.Next(out) == S) {
      ASSERT_EQ(IdOf(out), std::to_string(sorted[static_cast<size_t>(index + 1)]));
    }
    // Compared with the cursor's own index because Next may have run in the same round, as in
    // round 16, where both steps apply.
    if (round % 7 == 2 && cache.Previous(out) == S) {
      ASSERT_EQ(IdOf(out), std::to_string(sorted[static_cast<size_t>(cache.CurrentIndex())]));
    }
    if (round % 11 == 3) {
      // Searches back to half the index, so that the next forward jump starts from a position set
      // by Find.
      ASSERT_EQ(cache.Find(Key(sorted[static_cast<size_t>(index / 2)]), XiDbRowGroup()), S);
    }
  }
}

} // namespace

}  // namespace xidbrecordcachetest
