// The list's refill from its view: the selection table loses the records a
// new filter took out of the view, and the selected count follows; a refill
// shows the wait cursor.
#include "client/browser/lists/tests/ListTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrListRowsTest {

namespace {

using listtest::Rows;

constexpr char kColumn[] = " Column { Value( Customers.Name ) }";

//! Five customers, 1 Ada to 5 Emmy, and the variable Count (LongInt).
class ListRefillTest : public listtest::ListTest {
protected:
  void OpenList(const std::string& options) {
    const char* names[] = {"Ada", "Blaise", "Carl", "Dora", "Emmy"};
    for (int32_t id = 1; id <= 5; ++id)
      Insert(id, names[id - 1], "Town");
    AddVariable("Count", XiValue::InitFromLong(0));
    Open("Table( Shop.Customers ) " + options + kColumn);
    ASSERT_EQ(Reported(), "");
  }
  //! The view keeps the customers whose Id is above the limit; only the refill that follows reads it again.
  void FilterAbove(int32_t limit) {
    const XiDbView view = List().GetView();
    const XiDbColumn id = view->GetRowGroup()->GetMainRow()->GetColumn(0);
    view->GetFilterRef() = id.MakeVariableExpression().MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(limit)));
    view->Refresh();
  }
  void Select(int32_t row) {
    XiDbRowGroup position;
    ASSERT_TRUE(List().PositionAt(row, position));
    ASSERT_TRUE(List().SelectRecord(position, true));
  }
  std::string Count() const {
    const XiResVariable count = application_->GetContext()->FindVariable("Count");
    return count ? FormatValueForDisplay(count->GetValue()).GetText() : "<none>";
  }
};

TEST_F(ListRefillTest, TheSelectionLosesTheRecordsTheViewNoLongerHolds) {
  OpenList("SelectionInTable( True ) SelectedCount( Count )");
  Select(1); // Blaise
  Select(3); // Dora
  ASSERT_EQ(listtest::Records(List().GetSelectionTable()), (Rows{"2/Blaise/Town", "4/Dora/Town"}));
  ASSERT_EQ(Count(), "2");
  FilterAbove(2);
  List().Refresh();
  EXPECT_EQ(Shown(), (Rows{"Carl", "Dora", "Emmy"}));
  EXPECT_EQ(listtest::Records(List().GetSelectionTable()), (Rows{"4/Dora/Town"}));
  EXPECT_EQ(Count(), "1");
}

TEST_F(ListRefillTest, ARefillShowsTheWaitCursorAlsoWithoutAView) {
  Open("Column { Value( 1 ) }"); // no table: the list reads no rows
  host_->WaitCursorOff();
  List().Refresh();
  EXPECT_TRUE(host_->IsWaitCursorShown());
}

} // namespace

} // namespace XiBrListRowsTest
