// A list's configuration written as a node tree and read back: the sort
// order, the fixed columns and what a configuration from elsewhere may hold.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrListConfigTest {

using listtest::Rows;

constexpr char kList[] = "Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.City ) }";

XiResNodeWriter NewTree() { return XiResNodeWriter(XiResBaseProperty(new XiResCompositePropertyImp())); }

void Short(XiResNodeWriter& tree, int32_t id, int16_t number) {
  (void)tree.Begin(id, XiResKind::Short);
  (void)tree.AddValue(XiValue::InitFromShort(number));
}

//! A sort column entry of a configuration.
void SortColumn(XiResNodeWriter& tree, int16_t row, int16_t column, bool descending) {
  (void)tree.Begin(XiBrListImp::kConfigSortColumnId, XiResKind::Composite);
  Short(tree, XiBrListImp::kConfigRowIndexId, row);
  Short(tree, XiBrListImp::kConfigColumnIndexId, column);
  (void)tree.Begin(XiBrListImp::kConfigDescendingId, XiResKind::Bool);
  (void)tree.AddValue(XiValue::InitFromBool(descending ? 1 : 0));
  (void)tree.End(XiBrListImp::kConfigSortColumnId);
}

class XiBrListConfigTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    Insert(1, "Bob", "Zug");
    Insert(2, "Ann", "Bern");
    Insert(3, "Cy", "Thun");
  }
  //! Reads the tree's configuration element into the list; the messages reported go to reported_.
  void Read(const XiResNodeWriter& tree, bool applySortOrder) {
    const XiError sink(new XiErrorImp());
    const XiResource reader(new XiResourceImp(tree.GetRoot(), sink));
    ASSERT_TRUE(reader->Next());
    List().ReadConfig(*reader, XiBrListImp::ConfigOptions{applySortOrder});
    reported_ = sink->HasError() ? std::to_string(sink->GetCode()) + " " + sink->GetMessage().GetText() : "";
  }

  std::string reported_;
};

TEST_F(XiBrListConfigTest, TheSortOrderAndFixedColumnsComeBackAsWritten) {
  Open(kList);
  List().SortByColumn(List().ColumnDefinitionAt(1), true); // City, descending
  List().SetFixedColumns(1);
  const Rows byCityDown{"Bob|Zug", "Cy|Thun", "Ann|Bern"};
  ASSERT_EQ(Shown(), byCityDown);
  XiResNodeWriter written = NewTree();
  List().WriteConfig(written);
  List().SortByColumn(List().ColumnDefinitionAt(0), false);
  List().SetFixedColumns(0);
  const Rows byName{"Ann|Bern", "Bob|Zug", "Cy|Thun"};
  ASSERT_EQ(Shown(), byName);
  Read(written, false); // not asked to sort: the order stays
  EXPECT_EQ(Shown(), byName);
  EXPECT_EQ(List().GetFixedColumns(), 1);
  Read(written, true);
  EXPECT_EQ(reported_, "");
  EXPECT_EQ(Shown(), byCityDown);
  const XiDbSortOrder order = List().GetView()->GetSortOrderRef();
  ASSERT_GE(order->ColumnCount(), 1);
  EXPECT_EQ(order->ColumnAt(0)->GetPosition()->GetColumnIndex(), 2); // City, then the key that makes it unique
  EXPECT_TRUE(order->ColumnAt(0)->IsDescending());
}

TEST_F(XiBrListConfigTest, ASortColumnBeyondTheRowsColumnsIsDroppedAndStrayElementsReported) {
  Open(kList);
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(XiBrListImp::kConfigId, XiResKind::Composite);
  (void)tree.Begin(XiBrListImp::kConfigSortOrderId, XiResKind::Composite);
  SortColumn(tree, 0, 99, false); // no such column
  SortColumn(tree, 5, 0, false);  // no such access row
  SortColumn(tree, 0, 2, false);  // City
  (void)tree.End(XiBrListImp::kConfigSortOrderId);
  Short(tree, 3999, 1); // no property of a configuration
  (void)tree.End(XiBrListImp::kConfigId);
  Read(tree, true);
  const XiDbSortOrder order = List().GetView()->GetSortOrderRef();
  ASSERT_GE(order->ColumnCount(), 1);
  EXPECT_EQ(order->ColumnAt(0)->GetPosition()->GetColumnIndex(), 2);
  EXPECT_FALSE(order->ColumnAt(0)->IsDescending());
  EXPECT_EQ(Shown(), (Rows{"Ann|Bern", "Cy|Thun", "Bob|Zug"}));
  EXPECT_EQ(reported_.substr(0, 3), "101") << reported_;
}

TEST_F(XiBrListConfigTest, AListWithoutAViewWritesItsIdAndFixedColumns) {
  Open("Column { Value( 1 ) }");
  XiResNodeWriter written = NewTree();
  List().WriteConfig(written);
  const XiError sink(new XiErrorImp());
  const XiResource reader(new XiResourceImp(written.GetRoot(), sink));
  std::string ids;
  ASSERT_TRUE(reader->Next());
  EXPECT_EQ(reader->GetPropertyId(), XiBrListImp::kConfigId);
  while (reader->Next())
    ids += std::to_string(reader->GetPropertyId()) + " ";
  EXPECT_EQ(ids, "1050 1611 ");
}

} // namespace XiBrListConfigTest
