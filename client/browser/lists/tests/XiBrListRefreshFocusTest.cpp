// A refill of a list that has the focus keeps its place by its current
// record rather than by the record shown first: when that record went, the
// list starts again at the top; without the focus, the record shown first
// keeps the place.
#include "client/browser/lists/tests/ListTestSupport.h"

#include "xi/lm/LmFocus.h"

#include <algorithm>
#include <cstdio>

namespace XiBrListRefreshFocusTest {

namespace {

constexpr const char* kColumns = "Table( Shop.Customers ) Column { Value( Customers.Name ) } "
                                 "Column { Value( Customers.City ) }";

class ListRefreshFocusTest : public listtest::ListTest {
protected:
  //! Customers Name01 .. NameNN, ids 1 up, more than the list shows.
  void Fill(int32_t count) {
    for (int32_t id = 1; id <= count; ++id) {
      char name[16];
      std::snprintf(name, sizeof name, "Name%02d", id);
      Insert(id, name, "Town");
    }
  }
  //! A position of the list's view whose main row holds the id.
  XiDbRowGroup Key(int32_t id) const {
    const XiDbRowGroup group(new XiDbRowGroupImp(*List().GetRowGroup()));
    (void)group->GetMainRow()->FindColumn(XiString("Id"))->GetValue()->AssignFrom(*XiValue::InitFromLong(id));
    return group;
  }
  //! The loaded row that shows the name; -1 when none.
  int32_t RowOf(const std::string& name) const {
    for (int32_t row = 0; row < lm_get_nbr_rows(Lm()); ++row) {
      const XiBrListRow* record = List().RecordAtRow(row);
      const XiDbColumn column = record && record->position ? record->position->GetMainRow()->FindColumn(XiString("Name"))
                                                           : XiDbColumn();
      if (column && name == column->GetValue().AsString().GetText())
        return row;
    }
    return -1;
  }
  //! The first row the list shows, its cells joined by "|".
  std::string FirstShown() const {
    const listtest::Rows rows = Shown();
    return rows.empty() ? "<none>" : rows.front();
  }
  bool Shows(const std::string& row) const {
    const listtest::Rows shown = Shown();
    return std::find(shown.begin(), shown.end(), row) != shown.end();
  }
  //! The list's focus cell as "row text/column"; "<none>" when the interface's focus is elsewhere.
  std::string FocusCell() const {
    int32_t row = 0, column = 0;
    int16_t outside = 0;
    if (!List().HasFocusInList() || !lm_focus_cell_get(Lm(), &row, &column, &outside))
      return "<none>";
    char text[256];
    return std::string(lm_get_text(Lm(), text, sizeof text, row, 0, 0)) + "/" + std::to_string(column);
  }
  //! The list is moved to the record of the id and the focus put into the column's cell of its row; the
  //! first row shown then.
  std::string FocusOn(int32_t id, int32_t column) {
    char name[16];
    std::snprintf(name, sizeof name, "Name%02d", id);
    EXPECT_TRUE(List().GoToRecord(Key(id)));
    const int32_t row = RowOf(name);
    EXPECT_GE(row, 0);
    EXPECT_TRUE(List().FocusCell(row, column));
    EXPECT_EQ(FocusCell(), std::string(name) + "/" + std::to_string(column));
    EXPECT_EQ(CurrentName(), name);
    return FirstShown();
  }
  //! The view leaves the record of the id out: the view is read again and the list refills.
  void LeaveOut(int32_t id) {
    // The filter reads the view's own row (the window's name of the list's record is its current row).
    const XiDbColumn key = List().GetView()->GetRowGroup()->GetMainRow()->GetColumn(0);
    List().SetFilter(key.MakeVariableExpression().MakeNotEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(id))));
    browsertest::Pump();
  }
};

TEST_F(ListRefreshFocusTest, AFocusedListWhoseCurrentRecordWentStartsAgainAtTheTop) {
  Fill(40);
  Open(kColumns);
  ASSERT_NE(FocusOn(20, 1), "Name01|Town");
  LeaveOut(20);
  EXPECT_EQ(FirstShown(), "Name01|Town") << "the place of the focused record is gone";
  EXPECT_EQ(CurrentName(), "Name01") << "the first row stands for the record gone, without FirstRowCurrent too";
}

TEST_F(ListRefreshFocusTest, WithoutTheFocusTheRecordShownFirstKeepsThePlace) {
  Fill(40);
  Open(kColumns, "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) }");
  ASSERT_NE(FocusOn(20, 1), "Name01|Town");
  ASSERT_TRUE(window_->GetInterface()->FindControl(30)->SetFocus(0));
  ASSERT_FALSE(List().HasFocusInList());
  ASSERT_EQ(CurrentName(), "Name20");
  LeaveOut(20);
  EXPECT_NE(FirstShown(), "Name01|Town") << "the list stays where it was";
}

TEST_F(ListRefreshFocusTest, AFocusedListThatKeepsItsCurrentRecordKeepsItsPlaceAndTheFocusCell) {
  Fill(40);
  Open(kColumns);
  ASSERT_NE(FocusOn(20, 1), "Name01|Town");
  LeaveOut(21);
  EXPECT_NE(FirstShown(), "Name01|Town") << "the list stays where it was";
  EXPECT_EQ(CurrentName(), "Name20");
  EXPECT_EQ(FocusCell(), "Name20/1");
}

TEST_F(ListRefreshFocusTest, AFocusedCurrentRecordOnTheFirstRowComesBackIntoViewAfterScrolling) {
  Fill(40);
  Open(kColumns);
  ASSERT_TRUE(List().FocusCell(0, 0));
  ASSERT_EQ(FocusCell(), "Name01/0");
  (void)xi_scroll(List().GetXiObject(), 5); // five rows down by the scroll bar: the focus stays
  ASSERT_FALSE(Shows("Name01|Town"));
  LeaveOut(30);
  EXPECT_TRUE(Shows("Name01|Town")) << "the current record shows again";
  EXPECT_EQ(CurrentName(), "Name01");
}

} // namespace

} // namespace XiBrListRefreshFocusTest
