// A list whose selection has a name publishes it as a view of the window's
// context (the list view's name followed by the selection's): scripts and
// reports walk the selected rows through it, in the list's order.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "database/views/XiBrListSelectionView.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrListSelectionNameTest {

using listtest::Rows;

class XiBrListSelectionNameTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Insert(3, "Carl", "Brunswick");
  }
  //! The names the view yields, walked from its first row.
  static Rows Names(const XiDbView& view) {
    Rows names;
    XiDbRowGroup position(new XiDbRowGroupImp(*view->GetRowGroup()));
    for (bool found = view->First(position); found; found = view->Next(position, position))
      names.push_back(position->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText());
    return names;
  }
};

TEST_F(XiBrListSelectionNameTest, TheNamedSelectionIsAViewOfTheSelectedRows) {
  Open("SelectionInTable( True ) SelectionName( Picked ) Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  const std::string name = std::string(List().GetView()->GetName().GetText()) + "Picked";
  const XiDbView view = Context().FindRowByName(XiString(name.c_str()));
  ASSERT_TRUE(view) << name;
  EXPECT_TRUE(view->IsKindOf(XiBrListSelectionViewImp::StaticClassId()));
  EXPECT_EQ(Names(view), Rows{}) << "nothing selected yet";
  for (const int32_t row : {0, 2}) {
    XiDbRow record;
    ASSERT_TRUE(List().GetRowByIndex(row, record));
    ASSERT_TRUE(List().SetRecordSelected(*record, true));
  }
  EXPECT_EQ(Names(view), (Rows{"Ada", "Carl"}));
}

TEST_F(XiBrListSelectionNameTest, WithoutANameOrASelectionTableNoViewIsAdded) {
  const int32_t before = application_->GetContext()->GetViewEntryCount();
  Open("SelectionName( Picked ) Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  EXPECT_EQ(Context().GetViewEntryCount(), 0);
  EXPECT_EQ(application_->GetContext()->GetViewEntryCount(), before);
}

} // namespace XiBrListSelectionNameTest
