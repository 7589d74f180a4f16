// The rows of a created list through the list manager: scrolling, resorting,
// the type-ahead text and flag, the marked record, the mouse gesture, the
// focus row among two lists, and columns added or moved once created.
#include "framework/lists/XiList.h"
#include "framework/lists/tests/XiListTestSupport.h"

#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/lm/LmKeys.h"
#include "xi/lm/LmMouse.h"
#include "xi/lm/LmRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace XiListRowsTest {

// Checks a records list inside a created window by calling the list and comparing its answers with
// the list manager's own record, which Lm() reaches through the list's object. The fixture's
// CreateWithRows creates the window first, inserts the records next and clears the warning codes
// last, so a test that ends by expecting no codes judges just its own calls. Settings that belong
// to the definition, and a second list from AddOtherList, have to be in place before that
// creation. Raised() looks a code up among those the test host collected.
bool Raised(int32_t code) {
  const auto& raised = XiFrameworkTestHost::Raised();
  return std::find(raised.begin(), raised.end(), code) != raised.end();
}

//! A records list in marked-record mode, with its own column.
class MarkingListImp : public listtest::RecordsListImp {
public:
  MarkingListImp() {
    SetMarkedRecordMode(true);
    SetPixelHeight(200);
  }
};

//! Orders the records by their numbers (the list manager asks the window).
class OrderingWindowImp : public XiTestWindowImp {
public:
  using XiTestWindowImp::XiTestWindowImp;
  // The answer is 0 when the second record is smaller, 1 when it is larger and 2 when both are
  // equal: first 500 with second 600 gives 1. Inserting and resorting rows depend on this order.
  void OnRowFree(const XiControl&, XiRowFreeEvent& event) override {
    event.answer = event.second < event.first ? 0 : event.second > event.first ? 1 : 2;
  }
};

class XiListRowsFixture : public listtest::ListWindowTest<MarkingListImp, OrderingWindowImp> {
protected:
  // Follows the list's object without a null check, so it may be called only after the window was
  // created successfully.
  LM_RECORD* Lm() const { return list_->GetXiObject()->v.list->lm; }
  //! Creates the window with the records inserted; false when creation failed.
  //! A second records list with one column on the interface, before creation.
  XiHandle<listtest::RecordsListImp> AddOtherList(int32_t id) {
    const XiHandle<listtest::RecordsListImp> other(new listtest::RecordsListImp());
    other->SetId(id);
    // The column takes the id after the list's, so callers must leave two ids free: a list 60 gets
    // a column 61.
    other->AddChild(XiControl(new XiColumnImp(id + 1, 10, 11, "Other")));
    itf_->AddChild(XiControl(other.Get()));
    return other;
  }
  // Stops at the first record whose insertion answers a negative number. An empty list of records
  // still creates the window and leaves the list without rows.
  bool CreateWithRows(std::initializer_list<int32_t> records) {
    if (!window_->Create())
      return false;
    for (const int32_t record : records)
      if (list_->InsertRow(record, 0) < 0)
        return false;
    XiFrameworkTestHost::Raised().clear();
    return true;
  }
};

TEST_F(XiListRowsFixture, FlagsMarksAndGesturesBeforeCreationWarnOrDoNothing) {
  list_->SetTypeAheadFlag();
  list_->SetMarkedRecord(500);
  list_->ResetMouseTrap();
  list_->Scroll(1);
  EXPECT_EQ(list_->SearchText("abc"), 0);
  EXPECT_EQ(list_->ResortRow(0), 0);
  EXPECT_EQ(list_->GetFirstVisibleRow(), 0);
  EXPECT_EQ(list_->GetLastVisibleColumn(), 0);
  for (const int32_t code : {18242, 18198, 18248, 18197, 18175, 18173})
    EXPECT_TRUE(Raised(code)) << code;
  // Eight calls were made and two of them are silent, which leaves one code for each of the other
  // six.
  EXPECT_EQ(XiFrameworkTestHost::Raised().size(), 6u) << "the mark and the gesture reset warn of nothing";
}

TEST_F(XiListRowsFixture, TheMarkedRecordReachesTheListManagerOnlyInMarkedRecordMode) {
  ASSERT_TRUE(CreateWithRows({500, 600}));
  ASSERT_EQ(Lm()->drop_targets, 1) << "the definition's marked-record mode reaches the list manager";
  list_->SetMarkedRecord(600);
  EXPECT_EQ(Lm()->drop_row, 600);
  list_->SetMarkedRecord(0);
  EXPECT_EQ(Lm()->drop_row, 0);
  EXPECT_TRUE(XiFrameworkTestHost::Raised().empty());
}

TEST_F(XiListRowsFixture, WithoutMarkedRecordModeNoRowIsMarked) {
  // This list is a plain records list and not a MarkingListImp, so nothing turned its
  // marked-record mode on.
  const XiHandle<listtest::RecordsListImp> plain = AddOtherList(60);
  ASSERT_TRUE(window_->Create());
  ASSERT_GE(plain->InsertRow(500, 0), 0);
  plain->SetMarkedRecord(500);
  EXPECT_EQ(plain->GetXiObject()->v.list->lm->drop_row, 0);
}

TEST_F(XiListRowsFixture, TheTypeAheadTextKeepsNinetyNineCharactersAndTheFlagReachesTheListManager) {
  ASSERT_TRUE(CreateWithRows({500}));
  (void)list_->SearchText(std::string(150, 'a').c_str());
  EXPECT_EQ(std::strlen(lm_search_text(Lm())), 99u);
  // Searching by text alone must leave the flag at 0, otherwise the check after SetTypeAheadFlag
  // would prove nothing.
  EXPECT_EQ(Lm()->search_first, 0);
  list_->SetTypeAheadFlag();
  EXPECT_EQ(Lm()->search_first, 1);
  EXPECT_TRUE(XiFrameworkTestHost::Raised().empty());
}

TEST_F(XiListRowsFixture, ResettingTheMouseTrapEndsTheGestureUnderWay) {
  ASSERT_TRUE(CreateWithRows({}));
  // The gesture is written straight into the tracking state, so no mouse events are needed; the
  // assertion below confirms that the list manager takes it for a gesture under way.
  Lm()->track.column_move = 1; // a heading being dragged
  Lm()->track.deferred_click = 1;
  ASSERT_TRUE(lm_mouse_tracking(Lm()));
  list_->ResetMouseTrap();
  EXPECT_FALSE(lm_mouse_tracking(Lm()));
  EXPECT_EQ(Lm()->track.deferred_click, 0);
}

TEST_F(XiListRowsFixture, RowsScrollResortAndShowInTheVisibleRange) {
  ASSERT_TRUE(CreateWithRows({500}));
  const int32_t rows = list_->GetRowCount();
  ASSERT_EQ(rows, 1);
  const int32_t first = list_->GetFirstVisibleRow(), last = list_->GetLastVisibleRow();
  EXPECT_GE(first, 0);
  EXPECT_GE(last, first);
  // With one row the three limits leave a single possibility: first and last are both 0.
  EXPECT_LT(last, rows);
  const int32_t resorted = list_->ResortRow(0);
  EXPECT_GE(resorted, 0);
  EXPECT_LT(resorted, rows);
  // Row 4 does not exist and the answer is 0, the same as for a row that sorts to the front, so
  // the answer alone does not tell a caller that the row was missing.
  EXPECT_EQ(list_->ResortRow(rows + 3), 0) << "no such row";
  list_->Scroll(1003);
  list_->UpdateScrollBar();
  const int32_t request[4] = {0, 500, 0, 0};
  EXPECT_GE(list_->ScrollToRecord(request), 0);
  EXPECT_GE(list_->GetLastVisibleColumn(), list_->GetFirstVisibleColumn());
  EXPECT_TRUE(XiFrameworkTestHost::Raised().empty());
}

TEST_F(XiListRowsFixture, TheFocusRowIsThatOfACellOfThisListOnly) {
  const XiHandle<listtest::RecordsListImp> other = AddOtherList(50);
  ASSERT_TRUE(CreateWithRows({500}));
  XI_ITF_DATA* data = xi_itf_data(itf_->GetXiObject());
  ASSERT_NE(data, nullptr);
  // The focus is pointed at a local record below, so the old pointer is kept and put back at the
  // end; otherwise the interface would hold a dangling pointer after the test.
  XI_OBJ* const before = data->focus;
  XI_OBJ cell{};
  cell.type = XIT_CELL;
  cell.itf = itf_->GetXiObject();
  cell.parent = other->GetXiObject();
  cell.v.cell.row = 0;
  data->focus = &cell;
  EXPECT_EQ(list_->GetFocusRow(), -1) << "the focus cell belongs to another list";
  EXPECT_EQ(other->GetFocusRow(), 0);
  cell.parent = list_->GetXiObject();
  cell.v.cell.row = 2;
  EXPECT_EQ(list_->GetFocusRow(), 2);
  // The row number is still 2 here, so this flag alone turns the answer into -1.
  cell.v.cell.row_outside = 1;
  EXPECT_EQ(list_->GetFocusRow(), -1) << "the focus cell's row is not shown";
  data->focus = before;
}

TEST_F(XiListRowsFixture, AColumnAddedOnceCreatedIsCreatedAndAMovedOneChangesPlace) {
  ASSERT_TRUE(CreateWithRows({}));
  const XiHandle<XiColumnImp> third(new XiColumnImp(33, 10, 11, "Third"));
  list_->AddChild(XiControl(third.Get()));
  EXPECT_TRUE(third->IsCreated());
  ASSERT_EQ(list_->ChildCount(), 3);
  EXPECT_EQ(Lm()->nbr_columns, 3);
  // Read before the move, because the column found at index 0 changes with it.
  const int32_t id = Lm()->columns[0]->cid;
  third->SetPosition(0, false);
  EXPECT_EQ(Lm()->columns[0]->cid, 33) << "the created column moved to the front";
  EXPECT_EQ(Lm()->columns[1]->cid, id);
  EXPECT_EQ(third->GetPosition(), 0);
}

TEST_F(XiListRowsFixture, ACreatedColumnAnswersItsOption1657FromTheListManager) {
  first_->SetOption1657(true);
  ASSERT_TRUE(CreateWithRows({}));
  EXPECT_TRUE(first_->GetOption1657());
  EXPECT_FALSE(second_->GetOption1657());
  first_->SetOption1657(false);
  EXPECT_TRUE(Raised(18208));
  EXPECT_TRUE(first_->GetOption1657()) << "the refused setter changed nothing";
}

TEST_F(XiListRowsFixture, ACreatedListKeepsItsHeightsAndTakesItsColumnsMinimumHeight) {
  ASSERT_TRUE(CreateWithRows({}));
  listtest::FixedMeasure measure;
  list_->SetMeasure(&measure);
  list_->SetInBox(true);
  // An arbitrary height that no calculation would give, so finding it again shows that CalcSize
  // left it alone.
  list_->preferredHeight = 123;
  list_->maxHeight = 0;
  list_->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(list_->preferredHeight, 123);
  EXPECT_EQ(list_->minHeight, std::max(first_->minHeight, second_->minHeight)) << "no border once created";
  EXPECT_GT(list_->minHeight, 0);
  EXPECT_EQ(list_->GetOverhead(), 18) << "the created list's vertical bar";
  // The measure is a local object while the list lives on in the fixture, so the list has to let
  // go of it before the test returns.
  list_->SetMeasure(nullptr);
}

} // namespace XiListRowsTest
