// The searches a file database keeps for ranges opened again: a count over
// an equality prefix and a range of (K, Name) opened twice searches once and
// counts what a scan of the items counts, at the range's edges and among
// equal names; a change of the table's records searches again, and a kept
// search serves any group over the table without holding one. A count of
// the same shape with other constants counts its own records through the
// kept search where its constants compare with each other as the kept ones
// do, and searches anew where they do not (an empty range), or where the
// records or the store's definitions changed. Aggregate queries are kept
// too: one opened again, with the same or other constants and over another
// group, searches once and gives the groups a fresh search gives; other
// groups or aggregates, or a change of the records or the definitions,
// search again. A grouping over a join (which may move below it) kept
// serves other bounds on the parent with the groups a fresh search gives.
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/filedb/XiDbCDM2QueryBuilder.h"
#include "database/filedb/XiDbCDM2TableRange.h"
#include "database/pipes/tests/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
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

//! L grouped on a column (-1: no grouping) where K == k, with aggregates of L.Id (COUNT takes none).
struct AggregateQuery {
  int32_t k;
  int32_t group;
  std::vector<int32_t> kinds;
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

  //! The groups of the aggregate query, every result column joined by '|', and the searches its open ran.
  //! A fresh open traces its search, so it searches whatever is kept.
  std::vector<std::string> Groups(const AggregateQuery& aggregate, int64_t& searches, bool fresh = false) {
    return Groups(Column(1).MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(aggregate.k))), aggregate, searches,
                  fresh);
  }
  //! The same under another condition (the query's k unread).
  std::vector<std::string> Groups(const XiExpr& condition, const AggregateQuery& aggregate, int64_t& searches,
                                  bool fresh) {
    XiDbRangeArgumentsImp arguments(condition, query);
    XiDbSortOrder order(new XiDbSortOrderImp());
    if (aggregate.group >= 0)
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, aggregate.group, false)));
    XiDbAggregateList list(new XiDbAggregateListImp());
    for (const int32_t kind : aggregate.kinds) {
      const XiExpr argument = kind == XiDbAggregateImp::kCount ? XiExpr() : Column(0);
      list->Add(XiDbAggregate(new XiDbAggregateImp(XiString().Format("A%d", kind), kind, argument, argument, false)));
    }
    arguments.SetGrouping(order, list);
    const int64_t before = XiDbCDM2QueryBuilder::SearchCount();
    database->SetDebugging(fresh);
    XiDbRange opened;
    {
      opttest::TraceLines trace;
      opened = left->MakeRange(arguments);
    }
    database->SetDebugging(false);
    searches = XiDbCDM2QueryBuilder::SearchCount() - before;
    std::vector<std::string> rows;
    if (!opened || !opened->GetResultRow())
      return rows;
    XiDbRowImp& result = *opened->GetResultRow();
    for (bool found = opened->First(result); found; found = opened->Next(result)) {
      std::string row;
      for (int32_t column = 0; column < result.GetColumnCount(); ++column)
        row += (column ? "|" : "") + filedbtest::NumberText(result, column);
      rows.push_back(row);
    }
    return rows;
  }

  //! The groups of the query counted one by one: COUNT, SUM, MIN and MAX of the ids, by name or of all.
  std::vector<std::string> Summed(const AggregateQuery& aggregate) const {
    std::map<std::string, std::vector<int32_t>> groups;
    for (const Item& item : items) {
      if (item.k && *item.k == aggregate.k)
        groups[aggregate.group < 0 ? std::string() : std::string(item.name)].push_back(item.id);
    }
    std::vector<std::string> rows;
    for (const auto& [name, ids] : groups) {
      std::string row = aggregate.group < 0 ? std::string() : name;
      for (const int32_t kind : aggregate.kinds) {
        const int64_t value = kind == XiDbAggregateImp::kCount   ? static_cast<int64_t>(ids.size())
                              : kind == XiDbAggregateImp::kSum     ? std::accumulate(ids.begin(), ids.end(), int64_t(0))
                              : kind == XiDbAggregateImp::kMinimum ? *std::min_element(ids.begin(), ids.end())
                                                                   : *std::max_element(ids.begin(), ids.end());
        row += (row.empty() && aggregate.group < 0 ? "" : "|") + std::to_string(value);
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::vector<Item> items;
  XiDbRowGroup query;
};

constexpr int32_t kCount = XiDbAggregateImp::kCount;
constexpr int32_t kSum = XiDbAggregateImp::kSum;
constexpr int32_t kMin = XiDbAggregateImp::kMinimum;
constexpr int32_t kMax = XiDbAggregateImp::kMaximum;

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

//! A GROUP BY of the names and an aggregate of all the records, each opened
//! first with K == 2, then again with K == 2, 3 and 4 (no record).
const AggregateQuery kAggregateShapes[] = {{2, 2, {kCount, kSum}}, {2, -1, {kCount, kSum, kMin, kMax}}};
const int32_t kAggregateKeys[] = {2, 3, 4};

TEST_F(CDM2PlanCacheTest, ReopenedAggregateSearchesOnceAndGivesTheGroupsOfAFreshSearch) {
  for (const AggregateQuery& shape : kAggregateShapes) {
    SCOPED_TRACE(shape.group);
    int64_t searches = 0;
    EXPECT_EQ(Groups(shape, searches), Summed(shape));
    EXPECT_EQ(searches, 1);
    for (const int32_t k : kAggregateKeys) {
      SCOPED_TRACE(k);
      AggregateQuery query = shape;
      query.k = k;
      const std::vector<std::string> kept = Groups(query, searches);
      EXPECT_EQ(searches, 0);
      EXPECT_EQ(kept, Groups(query, searches, true));
      EXPECT_EQ(searches, 1);
      if (k != 4) {
        EXPECT_EQ(kept, Summed(query));
      }
    }
  }
  // The grouped query was kept beside the other: it still serves.
  int64_t searches = 0;
  EXPECT_EQ(Groups(kAggregateShapes[0], searches), Summed(kAggregateShapes[0]));
  EXPECT_EQ(searches, 0);
}

TEST_F(CDM2PlanCacheTest, AGroupedQueryWhoseConditionHasNoItemsGroupsTheRecordsItKeeps) {
  // Mended: such a query was refused and gave no group. K written with a
  // unary plus, which no item expresses, keeps the records of K == 2; each
  // open searches anew.
  for (const AggregateQuery& shape : kAggregateShapes) {
    SCOPED_TRACE(shape.group);
    const XiExpr condition = XiExprFactory::MakeUnary(XiExprOperator::Plus, Column(1))
                                 .MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(shape.k)));
    int64_t searches = 0;
    for (int32_t open = 0; open < 2; ++open) {
      EXPECT_EQ(Groups(condition, shape, searches, false), Summed(shape));
      EXPECT_EQ(searches, 1);
    }
  }
}

TEST_F(CDM2PlanCacheTest, AKeptAggregateSumsTheColumnsOfAnotherGroupAndHoldsNone) {
  const AggregateQuery grouped{2, 2, {kSum, kCount, kMax}};
  int64_t searches = 0;
  ASSERT_EQ(Groups(grouped, searches), Summed(grouped));
  ASSERT_EQ(searches, 1);
  // The kept search's aggregates read the first group's columns: another group's records are summed from its own.
  query = XiDbRowGroup(new XiDbRowGroupImp(*left));
  EXPECT_EQ(Groups({3, 2, {kSum, kCount, kMax}}, searches), Summed({3, 2, {kSum, kCount, kMax}}));
  EXPECT_EQ(searches, 0);
  EXPECT_EQ(query->ReferenceCount(), 1);
}

TEST_F(CDM2PlanCacheTest, OtherGroupsOrAggregatesSearchAgain) {
  int64_t searches = 0;
  ASSERT_EQ(Groups({2, 2, {kCount, kSum}}, searches), Summed({2, 2, {kCount, kSum}}));
  const AggregateQuery others[] = {{2, 1, {kCount, kSum}}, {2, 2, {kCount, kMax}}, {2, 2, {kSum, kCount}},
                                   {2, 2, {kCount}}, {2, -1, {kCount, kSum}}};
  for (const AggregateQuery& other : others) {
    SCOPED_TRACE(other.group);
    const std::vector<std::string> first = Groups(other, searches);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(first, Groups(other, searches, true));
  }
}

TEST_F(CDM2PlanCacheTest, AKeptGroupingOverAJoinGivesTheGroupsOfAFreshSearch) {
  ASSERT_TRUE(Insert(*right, {{2, 4, "x"}, {3, 8, "y"}}));
  const XiDbForeignKey key = dbtest::Link(*left, {"K"}, *right, "Buyer");
  ASSERT_TRUE(query->AddAccessRow(
      XiDbAccessRow(new XiDbForeignKeyAccessRowImp("Buyer", query->AccessRowAt(0), key)), XiError()));
  const auto parentAtLeast = [this](int32_t bound) {
    return query->AccessRowAt(1)->GetRow()->GetColumn(1).MakeVariableExpression().MakeGreaterOrEqual(
        XiExpr::MakeLiteral(XiValue::InitFromLong(bound)));
  };
  // Grouped on the join column L.K (the grouping may move below the join) and on L.Name.
  for (const AggregateQuery& grouped : {AggregateQuery{0, 1, {kCount, kSum}}, AggregateQuery{0, 2, {kCount, kMax}}}) {
    SCOPED_TRACE(grouped.group);
    int64_t searches = 0;
    const std::vector<std::string> first = Groups(parentAtLeast(5), grouped, searches, false);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(first, Groups(parentAtLeast(5), grouped, searches, true));
    EXPECT_FALSE(first.empty());
    for (const int32_t bound : {3, 9, 1, 5}) {
      SCOPED_TRACE(bound);
      const std::vector<std::string> kept = Groups(parentAtLeast(bound), grouped, searches, false);
      EXPECT_EQ(searches, 0);
      EXPECT_EQ(kept, Groups(parentAtLeast(bound), grouped, searches, true));
    }
  }
}

TEST_F(CDM2PlanCacheTest, AKeptAggregateSearchesAgainAfterTheRecordsOrTheDefinitionsChange) {
  const AggregateQuery grouped{2, 2, {kCount, kSum, kMin}};
  int64_t searches = 0;
  ASSERT_EQ(Groups(grouped, searches), Summed(grouped));
  const std::vector<Item> added = {{12, 2, "a"}, {13, 2, "e"}};
  ASSERT_TRUE(Insert(*left, added));
  items.insert(items.end(), added.begin(), added.end());
  EXPECT_EQ(Groups(grouped, searches), Summed(grouped));
  EXPECT_EQ(searches, 1);
  ASSERT_TRUE(Delete(7, 2, "a"));
  EXPECT_EQ(Groups({3, 2, {kCount, kSum, kMin}}, searches), Summed({3, 2, {kCount, kSum, kMin}}));
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(Groups(grouped, searches), Summed(grouped));
  EXPECT_EQ(searches, 0);
  XiHandle<XiDbCDM2TableImp> made(new XiDbCDM2TableImp("Made", database.Get()));
  ASSERT_TRUE(made->AddField(dbtest::TypedField({"Id", XiTypeCode::LongInt}), true));
  ASSERT_TRUE(made->AddKey(dbtest::PrimaryKey(*made, {"Id"})));
  ASSERT_TRUE(made->CreateStorage());
  EXPECT_EQ(Groups(grouped, searches), Summed(grouped));
  EXPECT_EQ(searches, 1);
}

} // namespace

} // namespace xidbcdm2plancachetest
