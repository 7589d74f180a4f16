// A view over a table of the file database whose query runs again (after an
// insert, a delete or a changed condition): a walk that fetches its records
// lazily, First and then Next, or Last and then Previous, delivers every
// record without the row count asked first, and a walk in progress when the
// query runs again goes on over the new result.
#include "database/views/XiDbView.h"

#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/optimizer/tests/DbOptTestSupport.h"
#include "script/XiResExprParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace xidbviewreruntest {

namespace {

using namespace filedbtest;

enum class Change { Insert, Delete, Condition };

struct RerunCase {
  const char* name;
  Change change;
  bool sorted;  //!< ordered by K descending, else in the order the range delivers
  bool indexed; //!< an index on K, which the condition on K can use
};

//! Id/K of the table's records; K >= 2 holds for all but Id 2 and 5.
struct Item {
  int32_t id;
  int32_t k;
};
constexpr Item kItems[] = {{1, 4}, {2, 1}, {3, 3}, {4, 2}, {5, 0}, {6, 5}};

class XiDbViewRerunTest : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp>,
                          public ::testing::WithParamInterface<RerunCase> {
protected:
  void SetUp() override {
    XiResExprParserImp::InstallAsNameResolver();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Shop", context.Get()));
    database->SetVersion("1");
    table = MakeTable<XiDbCDM2TableImp>(*database, "T",
                                        {{"Id", XiTypeCode::LongInt}, {"K", XiTypeCode::LongInt}});
    if (GetParam().indexed)
      opttest::AddIndex(*table, "ByK", {"K"});
    ASSERT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    ASSERT_TRUE(database->BeginTransaction(false));
    for (const Item& item : kItems)
      ASSERT_TRUE(table->InsertRow(*Row(*table, {Long(item.id), Long(item.k)}), false));
    ASSERT_TRUE(database->CommitTransaction(true));

    view = XiDbView(new XiDbViewImp(*table));
    ASSERT_TRUE(view->Bind(XiResVariableContext(new XiResVariableContextImp())));
    if (GetParam().sorted) {
      XiDbSortOrder order(new XiDbSortOrderImp());
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
      view->SetSortOrder(order);
    }
    SetLeastK(2);
  }
  void TearDown() override {
    view.Clear();
    if (database && database->IsOpen()) {
      EXPECT_TRUE(database->Close(true));
    }
    SetNameResolverMaker(nullptr);
  }

  //! The view's filter: K >= least.
  void SetLeastK(int32_t least) {
    const XiExpr k = view->GetRowGroup()->GetMainRow()->GetColumn(1).MakeVariableExpression();
    view->SetFilter(k.MakeGreaterOrEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(least))));
  }

  //! Applies the case's change, then the query runs again.
  void ApplyChange() {
    switch (GetParam().change) {
    case Change::Insert:
      ASSERT_TRUE(database->BeginTransaction(false));
      ASSERT_TRUE(table->InsertRow(*Row(*table, {Long(7), Long(6)}), false));
      ASSERT_TRUE(database->CommitTransaction(true));
      view->Refresh();
      return;
    case Change::Delete: {
      ASSERT_TRUE(database->BeginTransaction(false));
      const XiDbRow key = Row(*table, {Long(3), Long(0)});
      const XiDbRow old = XiDbRowImp::MakeForTable(*table);
      ASSERT_TRUE(table->ReadByKey(*table->IndexAt(0), *key, *old, false));
      ASSERT_TRUE(table->DeleteRow(*old, XiHandleBase())) << dbtest::ErrorLine(database->GetErrorRef());
      ASSERT_TRUE(database->CommitTransaction(true));
      view->Refresh();
      return;
    }
    case Change::Condition: SetLeastK(1); return;
    }
  }

  //! The ids the view should deliver after the change, in its order.
  std::vector<std::string> Expected(bool changed) const {
    std::vector<Item> items(std::begin(kItems), std::end(kItems));
    int32_t least = 2;
    if (changed && GetParam().change == Change::Insert)
      items.push_back({7, 6});
    if (changed && GetParam().change == Change::Delete)
      items.erase(std::find_if(items.begin(), items.end(), [](const Item& item) { return item.id == 3; }));
    if (changed && GetParam().change == Change::Condition)
      least = 1;
    if (GetParam().sorted)
      std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.k > b.k; });
    std::vector<std::string> ids;
    for (const Item& item : items) {
      if (item.k >= least)
        ids.push_back(std::to_string(item.id));
    }
    return Comparable(ids);
  }
  //! The ids as compared: in the view's order when it has one, else in id order
  //! (an unsorted view delivers the order of the index its range walks).
  std::vector<std::string> Comparable(std::vector<std::string> ids) const {
    if (!GetParam().sorted)
      std::sort(ids.begin(), ids.end());
    return ids;
  }

  //! The ids of a walk that reads every record into one group, as lists and graphs do, in
  //! the order the view delivers them.
  std::vector<std::string> Delivered() {
    std::vector<std::string> ids;
    XiDbRowGroup record;
    for (bool found = view->First(record); found; found = view->Next(record, record))
      ids.push_back(At(*record->GetMainRow(), 0));
    return ids;
  }
  std::vector<std::string> WalkForward() { return Comparable(Delivered()); }
  //! The same from the last record backwards, given back in the view's order.
  std::vector<std::string> WalkBackward() {
    std::vector<std::string> ids;
    XiDbRowGroup record;
    for (bool found = view->Last(record); found; found = view->Previous(record, record))
      ids.insert(ids.begin(), At(*record->GetMainRow(), 0));
    return Comparable(ids);
  }

  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> table;
  XiDbView view;
};

TEST_P(XiDbViewRerunTest, AForwardWalkAfterTheQueryRanAgainDeliversEveryRecord) {
  EXPECT_EQ(WalkForward(), Expected(false));
  ApplyChange();
  EXPECT_EQ(WalkForward(), Expected(true));
  EXPECT_EQ(WalkForward(), Expected(true));
  EXPECT_EQ(view->GetRowCount(), static_cast<int32_t>(Expected(true).size()));
}

TEST_P(XiDbViewRerunTest, ABackwardWalkAfterTheQueryRanAgainDeliversEveryRecord) {
  EXPECT_EQ(WalkForward(), Expected(false));
  ApplyChange();
  EXPECT_EQ(WalkBackward(), Expected(true));
  EXPECT_EQ(WalkForward(), Expected(true));
}

TEST_P(XiDbViewRerunTest, AWalkInProgressWhenTheQueryRunsAgainGoesOnOverTheNewResult) {
  XiDbRowGroup record;
  ASSERT_TRUE(view->First(record));
  const std::string first = At(*record->GetMainRow(), 0);
  ApplyChange();
  // The walk goes on from the record it stands on, when the new result still holds it.
  std::vector<std::string> ids{first};
  for (bool found = view->Next(record, record); found; found = view->Next(record, record))
    ids.push_back(At(*record->GetMainRow(), 0));
  const std::vector<std::string> delivered = Delivered();
  const auto at = std::find(delivered.begin(), delivered.end(), first);
  ASSERT_NE(at, delivered.end());
  EXPECT_EQ(ids, std::vector<std::string>(at, delivered.end()));
  EXPECT_EQ(Comparable(delivered), Expected(true));
}

TEST_P(XiDbViewRerunTest, AFirstRecordReadAloneThenAWalkDeliversEveryRecord) {
  XiDbRowGroup record;
  ASSERT_TRUE(view->First(record));
  ApplyChange();
  ASSERT_TRUE(view->First(record));
  EXPECT_EQ(WalkForward(), Expected(true));
}

constexpr RerunCase kRerunCases[] = {
    {"InsertInKeyOrder", Change::Insert, false, false},
    {"InsertInKeyOrderIndexed", Change::Insert, false, true},
    {"InsertSorted", Change::Insert, true, false},
    {"InsertSortedIndexed", Change::Insert, true, true},
    {"DeleteInKeyOrder", Change::Delete, false, false},
    {"DeleteInKeyOrderIndexed", Change::Delete, false, true},
    {"DeleteSorted", Change::Delete, true, false},
    {"DeleteSortedIndexed", Change::Delete, true, true},
    {"ConditionInKeyOrder", Change::Condition, false, false},
    {"ConditionInKeyOrderIndexed", Change::Condition, false, true},
    {"ConditionSorted", Change::Condition, true, false},
    {"ConditionSortedIndexed", Change::Condition, true, true},
};

INSTANTIATE_TEST_SUITE_P(Changes, XiDbViewRerunTest, ::testing::ValuesIn(kRerunCases),
                         [](const ::testing::TestParamInfo<RerunCase>& info) { return info.param.name; });

} // namespace

} // namespace xidbviewreruntest
