// The window's first focus into a list that opened on its preselected record:
// the focus goes to that record's row, which stays current, rather than to the
// first row shown; without preselection the first row takes the focus.
#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrListOpenFocusTest {

namespace {

class ListOpenFocusTest : public listtest::ListTest {
protected:
  void Fill() {
    for (int32_t id = 1; id <= 60; ++id)
      Insert(id, ("C" + std::to_string(100 + id)).c_str(), "Town");
  }
  //! The row of the interface's focus cell in the list; -1 when the focus is not a cell of the list.
  int32_t FocusRow() const {
    const XiControl focus = window_->GetInterface()->GetFocusControl();
    if (!focus || !focus->IsKindOf(XiCellImp::StaticClassId()))
      return -1;
    auto& cell = static_cast<XiCellImp&>(*focus);
    return cell.GetListHandle().Get() == &List() ? cell.GetRowNumber() : -1;
  }
  int32_t RowOf(int32_t id, const char* name) const {
    const XiDbRowGroup position(new XiDbRowGroupImp(*List().GetView()->GetRowGroup()));
    position->SetMainRowValues(*dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(name), dbtest::Text("Town")}));
    int32_t row = -1;
    return List().FindVisibleRecord(position, row) ? row : -1;
  }
};

TEST_F(ListOpenFocusTest, TheFirstFocusGoesToThePreselectedRowWhichStaysCurrent) {
  Fill();
  AddVariable("Wanted", XiValue::InitFromLong(55));
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) } Preselection { Key( Wanted ) }");
  browsertest::Pump();
  ASSERT_TRUE(List().IsPositionedByPreselection());
  EXPECT_EQ(CurrentName(), "C155");
  const int32_t row = RowOf(55, "C155");
  ASSERT_GE(row, 0);
  EXPECT_EQ(FocusRow(), row);
}

TEST_F(ListOpenFocusTest, WithoutPreselectionTheFirstRowTakesTheFocus) {
  Fill();
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) }");
  browsertest::Pump();
  EXPECT_EQ(CurrentName(), "C101");
  EXPECT_EQ(FocusRow(), RowOf(1, "C101"));
}

} // namespace

} // namespace XiBrListOpenFocusTest
