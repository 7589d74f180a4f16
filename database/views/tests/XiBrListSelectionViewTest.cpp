// The view over a list's selection: walks of the list view that yield only the
// rows the selection table holds, in both directions; the count; the requests
// that change nothing; the clone and the name with its suffix.
#include "database/views/XiBrListSelectionView.h"

#include "database/views/tests/DbViewSupport.h"

#include <gtest/gtest.h>

namespace XiBrListSelectionViewTest {

namespace {

using namespace dbviewtest;

//! The selection table: keyed like the list view's table, counting its records.
class SelectionTable : public CountingTable {
public:
  using CountingTable::CountingTable;
  int32_t GetRecordCount() override { return static_cast<int32_t>(records.size()); }
};

class ListSelectionViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (int32_t id = 1; id <= 6; ++id)
      items->Put({id, id * 10});
    list->SetName("Items");
  }
  XiDbView Selection() { return XiDbView(new XiBrListSelectionViewImp(list, XiDbTable(picked.Get()), "Picked")); }
  //! The ids the walk yields, forwards or backwards.
  std::vector<int32_t> Walk(XiDbViewImp& view, bool forward) {
    std::vector<int32_t> ids;
    XiDbRowGroup group(new XiDbRowGroupImp(*items));
    for (bool found = forward ? view.First(group) : view.Last(group); found;
         found = forward ? view.Next(group, group) : view.Previous(group, group))
      ids.push_back(group->GetMainRow()->ColumnAt(0)->GetValue().AsLong());
    return ids;
  }

  XiHandle<CountingTable> items{new CountingTable("Items", {"Id", "Qty"})};
  XiHandle<SelectionTable> picked{new SelectionTable("Items", {"Id", "Qty"})};
  XiDbView list{new XiDbViewImp(*items)};
};

TEST_F(ListSelectionViewTest, AWalkYieldsTheSelectedRowsInTheListViewsOrder) {
  picked->Put({2, 0});
  picked->Put({5, 0});
  picked->Put({6, 0});
  const XiDbView selection = Selection();
  EXPECT_EQ(Walk(*selection, true), (std::vector<int32_t>{2, 5, 6}));
  EXPECT_EQ(Walk(*selection, false), (std::vector<int32_t>{6, 5, 2}));
  EXPECT_EQ(selection->GetRowCount(), 3);
  EXPECT_EQ(selection->GetName().GetText(), std::string("ItemsPicked"));
}

TEST_F(ListSelectionViewTest, ItRegistersNoClientWithTheTables) {
  const int32_t clients = items->GetClientCount();
  const XiDbView selection = Selection();
  selection->RegisterClient();
  EXPECT_FALSE(selection->IsClientRegistered());
  EXPECT_FALSE(selection->GetClient());
  EXPECT_EQ(items->GetClientCount(), clients) << "the list view's client is the only one";
  picked->Put({3, 0});
  EXPECT_EQ(Walk(*selection, true), (std::vector<int32_t>{3}));
}

TEST_F(ListSelectionViewTest, TheRowsAreTheSelectionsOwnUnderTheSuffixedNames) {
  const XiDbRowGroup listRows = list->GetRowGroup();
  ASSERT_TRUE(listRows);
  ASSERT_TRUE(listRows->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp(XiString("Extra"), picked.Get())), XiError()));
  const XiDbView selection(new XiBrListSelectionViewImp(list, XiDbTable(picked.Get()), "Sel"));
  const XiDbRowGroup rows = selection->GetRowGroup();
  ASSERT_TRUE(rows);
  EXPECT_NE(rows.Get(), listRows.Get()) << "a walk of the selection leaves the list's rows";
  ASSERT_EQ(rows->AccessRowCount(), 2);
  for (int32_t index = 0; index < rows->AccessRowCount(); ++index) {
    const std::string listName = listRows->AccessRowAt(index)->GetName().GetText();
    const std::string name = listName + "Sel";
    EXPECT_EQ(rows->AccessRowAt(index)->GetName().GetText(), name);
    EXPECT_TRUE(rows->GetContext().FindVariable(XiString(name.c_str()))) << name;
    EXPECT_FALSE(rows->GetContext().FindVariable(XiString(listName.c_str()))) << listName;
    EXPECT_TRUE(listRows->GetContext().FindVariable(XiString(listName.c_str()))) << "the list's rows keep theirs";
  }
}

TEST_F(ListSelectionViewTest, WithNothingSelectedTheWalkEndsAtOnce) {
  const XiDbView selection = Selection();
  EXPECT_TRUE(Walk(*selection, true).empty());
  EXPECT_EQ(selection->GetRowCount(), 0);
}

TEST_F(ListSelectionViewTest, RecordsTheListViewNoLongerShowsAreCountedButNotYielded) {
  picked->Put({3, 0});
  picked->Put({99, 0}); // no longer in the list's view
  const XiDbView selection = Selection();
  EXPECT_EQ(selection->GetRowCount(), 2);
  EXPECT_EQ(Walk(*selection, true), (std::vector<int32_t>{3}));
}

TEST_F(ListSelectionViewTest, SortingIndexesAndLocatingChangeNothing) {
  picked->Put({1, 0});
  picked->Put({4, 0});
  const XiDbView selection = Selection();
  const XiDbSortOrder descending(new XiDbSortOrderImp());
  descending->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, true)));
  selection->SetSortOrder(descending);
  EXPECT_EQ(Walk(*selection, true), (std::vector<int32_t>{1, 4}));
  XiDbRowGroup group(new XiDbRowGroupImp(*items));
  EXPECT_FALSE(selection->GoToIndex(0, group));
  EXPECT_EQ(selection->GetRowIndex(group), -1);
  XiDbRowGroup key(new XiDbRowGroupImp(*items));
  key->GetMainRow()->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(4));
  EXPECT_FALSE(selection->FindRecord(key, group));
  EXPECT_TRUE(selection->GoToRecord(key, group)) << "a selected record is reached";
  key->GetMainRow()->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(2));
  EXPECT_FALSE(selection->GoToRecord(key, group)) << "one that is not selected is not";
}

TEST_F(ListSelectionViewTest, ACloneHasTheSameNameAndWalk) {
  picked->Put({6, 0});
  const XiDbView clone = Selection()->Clone(XiString("Other"), XiString("Suffix"));
  ASSERT_TRUE(clone && clone->IsKindOf(XiBrListSelectionViewImp::StaticClassId()));
  EXPECT_EQ(clone->GetName().GetText(), std::string("ItemsPicked"));
  EXPECT_EQ(Walk(*clone, true), (std::vector<int32_t>{6}));
}

} // namespace

} // namespace XiBrListSelectionViewTest
