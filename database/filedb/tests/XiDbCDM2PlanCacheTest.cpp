// The searches a file database keeps for ranges opened again: a count over
// an equality prefix and a range of (K, Name) opened twice searches once and
// counts what a scan of the items counts, at the range's edges and among
// equal names; a change of the table's records searches again, and a kept
// search serves any group over the table without holding one. A count of
// the same shape with other constants counts its own records through the
// kept search where its constants compare with each other as the kept ones
// do, and searches anew where they do not (an empty range), or where the
// records or the store's definitions changed.
#include "database/filedb/XiDbCDM2QueryBuilder.h"
#include "database/filedb/XiDbCDM2TableRange.h"
#include "database/pipes/tests/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace xidbcdm2plancachetest {

namespace {

using pipetest::Item;

//! K == k && Name >= from && Name < to.
struct PrefixRange {
  int32_t k;
  const char* from;
  const char* to;
};

class CDM2PlanCacheTest : public pipetest::PipeFixture {
protected:
  CDM2PlanCacheTest() {
    items = {{1, 2, "b"}, {2, 2, "b"}, {3, 2, "c"}, {4, 2, "c"}, {5, 2, "c"}, {6, 2, "d"},
             {7, 2, "a"}, {8, 3, "b"}, {9, 3, "c"}, {10, std::nullopt, "c"}, {11, 2, "d"}};
    EXPECT_TRUE(Insert(*left, items));
    query = XiDbRowGroup(new XiDbRowGroupImp(*left));
  }

  XiExpr Column(int32_t column) { return query->GetMainRow()->GetColumn(column).MakeVariableExpression(); }

  XiExpr Condition(const PrefixRange& range) {
    const XiExpr name = Column(2);
    return Column(1)
        .MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(range.k)))
        .MakeAnd(name.MakeGreaterOrEqual(XiExpr::MakeLiteral(XiValue::InitFromText(range.from))))
        .MakeAnd(name.MakeLess(XiExpr::MakeLiteral(XiValue::InitFromText(range.to))));
  }

  //! The range's count, and the searches its open ran.
  int32_t Count(const PrefixRange& range, int64_t& searches) {
    const int64_t before = XiDbCDM2QueryBuilder::SearchCount();
    XiDbRangeArgumentsImp arguments(Condition(range), query);
    const XiDbRange opened = left->MakeRange(arguments);
    searches = XiDbCDM2QueryBuilder::SearchCount() - before;
    return opened ? opened->Count(false) : -1;
  }

  //! The items the condition holds for, counted one by one.
  int32_t Scanned(const PrefixRange& range) const {
    return static_cast<int32_t>(std::count_if(items.begin(), items.end(), [&range](const Item& item) {
      return item.k && *item.k == range.k && std::string(item.name) >= range.from &&
             std::string(item.name) < range.to;
    }));
  }

  bool Delete(int32_t id, int32_t k, const char* name) {
    XiDbRow row = dbtest::Row(*left, {dbtest::Long(id), dbtest::Long(k), dbtest::Text(name)});
    if (!database->BeginTransaction(false) || !left->DeleteRow(*row, XiHandleBase()))
      return false;
    std::erase_if(items, [id](const Item& item) { return item.id == id; });
    return database->CommitTransaction(true);
  }

  std::vector<Item> items;
  XiDbRowGroup query;
};

//! Edges that fall on a run of equal names, between runs, on an empty range and past the names.
const PrefixRange kRanges[] = {{2, "b", "d"}, {2, "b", "c"}, {2, "c", "d"}, {2, "c", "c"},
                               {2, "a", "e"}, {3, "b", "c"}, {2, "d", "z"}, {4, "a", "z"}};

TEST_F(CDM2PlanCacheTest, ReopenedCountSearchesOnceAndCountsWhatAScanCounts) {
  for (const PrefixRange& range : kRanges) {
    SCOPED_TRACE(std::to_string(range.k) + " " + range.from + " " + range.to);
    int64_t searches = 0;
    EXPECT_EQ(Count(range, searches), Scanned(range));
    // The empty range {2, "c", "c"} is the one whose names compare otherwise: it alone searches.
    EXPECT_EQ(searches, &range == kRanges || std::string(range.from) == range.to ? 1 : 0);
    EXPECT_EQ(Count(range, searches), Scanned(range));
    EXPECT_EQ(searches, 0);
  }
  // Every range of the table was kept beside the others: the first is still counted right.
  int64_t searches = 0;
  EXPECT_EQ(Count(kRanges[0], searches), Scanned(kRanges[0]));
}

//! Constants whose names compare as those of {2, "b", "d"} do (from before to), then ones that do not.
const PrefixRange kSameShape[] = {{3, "b", "c"}, {2, "c", "d"}, {2, "a", "e"}, {4, "a", "z"}, {2, "d", "z"}, {2, "b", "d"}};
const PrefixRange kOtherShape[] = {{2, "c", "c"}, {2, "d", "b"}};

TEST_F(CDM2PlanCacheTest, NewConstantsOfTheShapeCountTheirOwnRecordsThroughTheKeptSearch) {
  int64_t searches = 0;
  ASSERT_EQ(Count({2, "b", "d"}, searches), 5);
  ASSERT_EQ(searches, 1);
  for (const PrefixRange& range : kSameShape) {
    SCOPED_TRACE(std::to_string(range.k) + " " + range.from + " " + range.to);
    EXPECT_EQ(Count(range, searches), Scanned(range));
    EXPECT_EQ(searches, 0);
  }
  for (const PrefixRange& range : kOtherShape) {
    SCOPED_TRACE(std::to_string(range.k) + " " + range.from + " " + range.to);
    EXPECT_EQ(Count(range, searches), 0);
    EXPECT_EQ(searches, 1);
  }
}

TEST_F(CDM2PlanCacheTest, NewConstantsSearchAgainAfterTheRecordsOrTheDefinitionsChange) {
  int64_t searches = 0;
  ASSERT_EQ(Count({2, "b", "d"}, searches), 5);
  const std::vector<Item> added = {{12, 3, "b"}, {13, 3, "bb"}};
  ASSERT_TRUE(Insert(*left, added));
  items.insert(items.end(), added.begin(), added.end());
  EXPECT_EQ(Count({3, "b", "c"}, searches), 3);
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(Count({3, "a", "c"}, searches), 3);
  EXPECT_EQ(searches, 0);
  // A table made in the open database changes the store's definitions, the indexes among them.
  XiHandle<XiDbCDM2TableImp> made(new XiDbCDM2TableImp("Made", database.Get()));
  ASSERT_TRUE(made->AddField(dbtest::TypedField({"Id", XiTypeCode::LongInt}), true));
  ASSERT_TRUE(made->AddKey(dbtest::PrimaryKey(*made, {"Id"})));
  ASSERT_TRUE(made->CreateStorage());
  EXPECT_EQ(Count({2, "c", "e"}, searches), Scanned({2, "c", "e"}));
  EXPECT_EQ(searches, 1);
}

TEST_F(CDM2PlanCacheTest, ChangedRecordsSearchAgainAndCountTheChange) {
  const PrefixRange range{2, "b", "d"};
  int64_t searches = 0;
  ASSERT_EQ(Count(range, searches), 5);
  ASSERT_EQ(Count(range, searches), 5);
  ASSERT_EQ(searches, 0);
  const std::vector<Item> added = {{12, 2, "c"}, {13, 2, "b"}, {14, 2, "d"}};
  ASSERT_TRUE(Insert(*left, added));
  items.insert(items.end(), added.begin(), added.end());
  EXPECT_EQ(Count(range, searches), 7);
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(Count(range, searches), 7);
  EXPECT_EQ(searches, 0);
  ASSERT_TRUE(Delete(1, 2, "b"));
  ASSERT_TRUE(Delete(5, 2, "c"));
  EXPECT_EQ(Count(range, searches), 5);
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(Count(range, searches), Scanned(range));
  EXPECT_EQ(searches, 0);
}

TEST_F(CDM2PlanCacheTest, AnotherGroupOverTheTableCountsThroughTheKeptSearchWhichHoldsNoGroup) {
  const PrefixRange range{2, "b", "d"};
  int64_t searches = 0;
  ASSERT_EQ(Count(range, searches), 5);
  ASSERT_EQ(searches, 1);
  EXPECT_EQ(query->ReferenceCount(), 1);
  query = XiDbRowGroup(new XiDbRowGroupImp(*left));
  EXPECT_EQ(Count(range, searches), 5);
  EXPECT_EQ(searches, 0);
  EXPECT_EQ(query->ReferenceCount(), 1);
}

} // namespace

} // namespace xidbcdm2plancachetest
