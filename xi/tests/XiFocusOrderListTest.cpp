// The focus targets a list stands for: a column searched for the first focus target gives a cell
// of row 0, and a cell whose row a handler of the leaving events lets go gives the focus to the
// interface instead of to whatever row now holds its index; a move into or out of a list that is
// refused on the way, by key, click or call, leaves the list told of the focus where it stands.
#include "xi/ctl/XiFocus.h"

#include "host/native/XinFocus.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiDefs.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiAttributes.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/tests/XiTestHost.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <utility>
#include <vector>

namespace xifocusorderlisttest {

namespace {

constexpr int32_t kOrderButton = 1, kOrderList = 30, kOrderFirstColumn = 40, kOrderGroup = 60,
                  kOrderRecords = 20;
constexpr int32_t kOrderTakes = XI_ATR_FOCUSABLE, kOrderRefuses = XI_ATR_FOCUSABLE | XI_ATR_NO_FOCUS;

//! Records 1 to 20 for the list's requests.
void OrderListHandler(XI_OBJ* itf, XI_EVENT* event) {
  XiTestHost::Handler(itf, event);
  XiTestHost::AnswerRecords(event, kOrderRecords);
}

//! A button whose tab link leads into a list whose columns' attributes are the test's.
class XiFocusOrderListTest : public ::testing::Test {
protected:
  //! With a group, the group holds the column of index group_column.
  void Build(const std::vector<int32_t>& column_attribs, int32_t group_column = -1) {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, OrderListHandler, &kWindow, "Focus order", 0);
    XinRect rect{8, 8, 32, 88};
    xi_add_button_def(def, kOrderButton, &rect, XI_ATR_FOCUSABLE, "OK", kOrderList);
    XI_OBJ_DEF* list = xi_add_list_def(def, kOrderList, 48, 16, 120, XI_ATR_FOCUSABLE, 0, 0, 0, 0, 0, kOrderButton);
    for (size_t i = 0; i < column_attribs.size(); ++i)
      (void)xi_add_column_def(list, kOrderFirstColumn + int32_t(i), column_attribs[i], int32_t(i + 1) * 10, 8, 12,
                              "Column");
    if (group_column >= 0) {
      const int32_t members[] = {kOrderFirstColumn + group_column};
      (void)xi_add_group_def(def, kOrderGroup, 1, members);
    }
    itf_ = XiTestHost::CreateFrom(def);
    ASSERT_NE(itf_, nullptr);
    list_ = xi_get_obj(itf_, kOrderList);
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override { XiTestHost::Close(itf_); }
  XI_OBJ* Cell(int32_t row, int32_t column) { return XiTestHost::Cell(list_, row, column); }
  //! The focus is on the list's cell.
  void ExpectFocusOn(int32_t row, int32_t column) {
    XI_OBJ* focus = xi_get_focus(itf_);
    ASSERT_EQ(focus->type, XIT_CELL);
    EXPECT_EQ(focus->v.cell.row, row);
    EXPECT_EQ(focus->v.cell.column, column);
  }
  //! The list manager's focus cell is the cell.
  void ExpectListManagerFocusOn(int32_t row, int32_t column) {
    int32_t lm_row = -1, lm_column = -1;
    int16_t not_shown = 0;
    ASSERT_TRUE(lm_focus_cell_get(Lm(), &lm_row, &lm_column, &not_shown));
    EXPECT_EQ(lm_row, row);
    EXPECT_EQ(lm_column, column);
  }
  LM_RECORD* Lm() { return list_->v.list->lm; }
  QWidget* Input() { return XinInputWidget(xi_get_window(itf_)); }
  //! Paints what is owed first: the list drops up and down keys while a repaint is pending.
  void Key(Qt::Key key) {
    XinWindowHostGet(xi_get_window(itf_), nullptr)->repaint();
    QTest::keyClick(Input(), key);
    XiTestHost::Pump();
  }
  //! A click into the middle of a cell.
  void Click(int32_t row, int32_t column) {
    XinRect rect{};
    ASSERT_NE(lm_get_cell_rect(&rect, Lm(), row, column, 1, 1), nullptr);
    QTest::mouseClick(Input(), Qt::LeftButton, {}, QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    XiTestHost::Pump();
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
  XI_OBJ* list_ = nullptr;
};

struct ColumnSearchCase {
  std::vector<int32_t> columns;
  int32_t list_attrib;
  int32_t expected_column; //!< -1: no target
};

TEST_F(XiFocusOrderListTest, TheFirstFocusTargetOfAListIsACellOfRowZeroInItsFirstColumnThatTakesTheFocus) {
  const ColumnSearchCase cases[] = {
      {{kOrderRefuses, kOrderTakes, kOrderTakes}, XI_ATR_FOCUSABLE, 1},
      {{kOrderTakes, kOrderTakes}, XI_ATR_FOCUSABLE, 0},
      {{XI_ATR_ENABLED, kOrderTakes}, XI_ATR_FOCUSABLE, 1}, // a column that is not visible is passed over
      {{kOrderRefuses, kOrderRefuses}, XI_ATR_FOCUSABLE, -1},
      {{kOrderTakes}, XI_ATR_ENABLED, -1}, // a hidden list stands for no cell
  };
  for (const ColumnSearchCase& c : cases) {
    Build(c.columns);
    xi_set_attrib(list_, c.list_attrib);
    XI_OBJ* found = xi_obj_search(list_, XI_SEARCH_FIRST_TARGET, 0);
    if (c.expected_column < 0) {
      EXPECT_EQ(found, nullptr) << c.columns.size();
    } else {
      ASSERT_NE(found, nullptr) << c.columns.size();
      EXPECT_EQ(found->type, XIT_CELL);
      EXPECT_EQ(found->parent, list_);
      EXPECT_EQ(found->v.cell.row, 0);
      EXPECT_EQ(found->v.cell.column, c.expected_column);
    }
    TearDown();
    itf_ = nullptr;
  }
}

TEST_F(XiFocusOrderListTest, ACellWhoseRowIsLetGoWhileTheOldFocusIsLeftGivesTheFocusToTheInterface) {
  Build({kOrderTakes, kOrderTakes});
  ASSERT_TRUE(xi_focus_set(Cell(1, 1), 0));
  ASSERT_EQ(lm_get_rec(Lm(), 3), 4);
  // Showing record 15 first refills the list: the asked-for record 4 is no longer held, and its
  // index stands on another record.
  XiTestHost::Script() = [this](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_OFF_CELL)
      (void)xi_scroll_rec(list_, 15, 0, 0);
  };
  EXPECT_TRUE(xi_focus_set(Cell(3, 1), 0));
  XiTestHost::Script() = nullptr;
  ASSERT_EQ(lm_get_row_index(Lm(), 4), -1);
  EXPECT_EQ(xi_get_focus(itf_), itf_);
}

//! The group events of the last move, in order.
std::vector<int32_t> OrderGroupEvents() {
  std::vector<int32_t> types;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    if (recorded.event.type == XIE_OFF_GROUP || recorded.event.type == XIE_ON_GROUP)
      types.push_back(recorded.event.type);
  return types;
}

struct GroupMoveCase {
  int32_t row, column;          //!< the cell the focus moves to from row 1 of column 1
  std::vector<int32_t> events;  //!< the group events on the way
};

TEST_F(XiFocusOrderListTest, AGroupOfAColumnIsLeftAndEnteredWhenTheFocusChangesRowInThatColumn) {
  const GroupMoveCase cases[] = {
      {3, 1, {XIE_OFF_GROUP, XIE_ON_GROUP}}, // another row of the group's column
      {1, 0, {XIE_OFF_GROUP}},               // out of the group's column
  };
  for (const GroupMoveCase& c : cases) {
    Build({kOrderTakes, kOrderTakes}, 1);
    ASSERT_TRUE(xi_focus_set(Cell(1, 1), 0));
    XiTestHost::Recorded().clear();
    ASSERT_TRUE(xi_focus_set(Cell(c.row, c.column), 0));
    EXPECT_EQ(OrderGroupEvents(), c.events) << c.row << "," << c.column;
    TearDown();
    itf_ = nullptr;
  }
}

//! A row event as a handler sees it: its type and row.
struct OrderRowEvent {
  int32_t type, row;
  bool operator==(const OrderRowEvent&) const = default;
};

// A group of the new row's column that refuses to be entered keeps the focus, and the current row,
// where they were: the list is told the focus left the new row and that the old one is current again.
TEST_F(XiFocusOrderListTest, AGroupThatRefusesEntryAfterTheRowWasEnteredLeavesTheFocusAndTheRowWhereTheyWere) {
  Build({kOrderTakes, kOrderTakes}, 1);
  ASSERT_TRUE(xi_focus_set(Cell(1, 1), 0));
  std::vector<OrderRowEvent> rows;
  XiTestHost::Script() = [&rows](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_ON_ROW || event->type == XIE_OFF_ROW)
      rows.push_back({event->type, event->object.obj->v.row.row});
    if (event->type == XIE_ON_GROUP)
      event->refused = 1;
  };
  EXPECT_FALSE(xi_focus_set(Cell(3, 1), 0));
  XiTestHost::Script() = nullptr;
  const std::vector<OrderRowEvent> expected{
      {XIE_OFF_ROW, 1}, {XIE_ON_ROW, 3}, {XIE_OFF_ROW, 3}, {XIE_ON_ROW, 1}};
  EXPECT_EQ(rows, expected);
  ExpectFocusOn(1, 1);
}

//! A focus event as a handler sees it: a cell by its row and column, a row by its row, any other
//! object by its cid.
struct OrderFocusEvent {
  int32_t type, first, second = -1;
  bool operator==(const OrderFocusEvent&) const = default;
};

void PrintTo(const OrderFocusEvent& event, std::ostream* out) {
  *out << "{" << event.type << ", " << event.first << ", " << event.second << "}";
}

OrderFocusEvent OrderCell(int32_t type, int32_t row, int32_t column) { return {type, row, column}; }
OrderFocusEvent OrderRow(int32_t type, int32_t row) { return {type, row}; }
OrderFocusEvent OrderObject(int32_t type, int32_t cid) { return {type, cid}; }

//! Records the focus events of the cells, rows, columns, lists and groups, and refuses the first
//! event of the type given.
void RecordFocusEvents(std::vector<OrderFocusEvent>* events, int32_t refused) {
  XiTestHost::Script() = [events, refused](XI_OBJ*, XI_EVENT* event) {
    const XI_OBJ* object = event->object.obj;
    const int32_t type = event->type;
    if (type == XIE_OFF_CELL || type == XIE_ON_CELL)
      events->push_back(OrderCell(type, object->v.cell.row, object->v.cell.column));
    else if (type == XIE_OFF_ROW || type == XIE_ON_ROW)
      events->push_back(OrderRow(type, object->v.row.row));
    else if ((type >= XIE_OFF_COLUMN && type <= XIE_ON_LIST) || type == XIE_OFF_GROUP || type == XIE_ON_GROUP)
      events->push_back(OrderObject(type, object->cid));
    else
      return;
    if (type == refused && std::count_if(events->begin(), events->end(),
                                         [type](const OrderFocusEvent& seen) { return seen.type == type; }) == 1)
      event->refused = 1;
  };
}

// A row that refuses to be entered keeps the focus in the old cell, and the list is told that the
// old row, which it was told the focus had left, holds it again, and so does the old cell.
TEST_F(XiFocusOrderListTest, ARowThatRefusesEntryGivesTheListBackTheOldRowAndCell) {
  Build({kOrderTakes, kOrderTakes});
  ASSERT_TRUE(xi_focus_set(Cell(1, 1), 0));
  std::vector<OrderFocusEvent> events;
  RecordFocusEvents(&events, XIE_ON_ROW);
  Key(Qt::Key_Down);
  XiTestHost::Script() = nullptr;
  const std::vector<OrderFocusEvent> expected{
      OrderCell(XIE_OFF_CELL, 1, 1), OrderRow(XIE_OFF_ROW, 1), OrderRow(XIE_ON_ROW, 2),
      OrderRow(XIE_ON_ROW, 1),       OrderCell(XIE_ON_CELL, 1, 1)};
  EXPECT_EQ(events, expected);
  ExpectFocusOn(1, 1);
  ExpectListManagerFocusOn(1, 1);
}

struct EnterFromOutsideCase {
  int32_t refused;                      //!< the entering event refused
  int32_t group_column;                 //!< the column a group holds, or -1
  std::vector<OrderFocusEvent> events;  //!< the events of the list on the way, undoing included
};

// A list entered by Tab from the button, whose row, group, column or cell then refuses the move,
// is told that the focus left what it had entered, in the reverse order; the focus stays on the
// button.
TEST_F(XiFocusOrderListTest, AListEnteredFromOutsideByARefusedMoveIsLeftAgain) {
  const int32_t column = kOrderFirstColumn;
  const EnterFromOutsideCase cases[] = {
      {XIE_ON_LIST, -1, {OrderObject(XIE_ON_LIST, kOrderList)}},
      {XIE_ON_ROW, -1, {OrderObject(XIE_ON_LIST, kOrderList), OrderRow(XIE_ON_ROW, 0),
                        OrderObject(XIE_OFF_LIST, kOrderList)}},
      {XIE_ON_COLUMN, -1, {OrderObject(XIE_ON_LIST, kOrderList), OrderRow(XIE_ON_ROW, 0),
                           OrderObject(XIE_ON_COLUMN, column), OrderRow(XIE_OFF_ROW, 0),
                           OrderObject(XIE_OFF_LIST, kOrderList)}},
      {XIE_ON_CELL, 0, {OrderObject(XIE_ON_LIST, kOrderList), OrderRow(XIE_ON_ROW, 0),
                        OrderObject(XIE_ON_GROUP, kOrderGroup), OrderObject(XIE_ON_COLUMN, column),
                        OrderCell(XIE_ON_CELL, 0, 0), OrderObject(XIE_OFF_COLUMN, column),
                        OrderObject(XIE_OFF_GROUP, kOrderGroup), OrderRow(XIE_OFF_ROW, 0),
                        OrderObject(XIE_OFF_LIST, kOrderList)}},
  };
  for (const EnterFromOutsideCase& c : cases) {
    Build({kOrderTakes, kOrderTakes}, c.group_column);
    XI_OBJ* button = xi_get_obj(itf_, kOrderButton);
    ASSERT_TRUE(xi_focus_set(button, 0));
    std::vector<OrderFocusEvent> events;
    RecordFocusEvents(&events, c.refused);
    Key(Qt::Key_Tab);
    XiTestHost::Script() = nullptr;
    EXPECT_EQ(events, c.events) << c.refused;
    EXPECT_EQ(xi_get_focus(itf_), button) << c.refused;
    TearDown();
    itf_ = nullptr;
  }
}

// A click onto a cell of another row in the second column, whose column refuses to be entered: the
// list leaves the new row, and the old row, column and cell are entered again; the focus and the
// list manager's focus cell stay in the old cell, and the list's current cell, as after every focus
// move a list asks for, stands on the focus cell's row in the clicked column.
TEST_F(XiFocusOrderListTest, AClickOntoACellOfTheSecondColumnThatItsColumnRefusesKeepsTheFocusInTheOldCell) {
  Build({kOrderTakes, kOrderTakes});
  ASSERT_TRUE(xi_focus_set(Cell(1, 0), 0));
  std::vector<OrderFocusEvent> events;
  RecordFocusEvents(&events, XIE_ON_COLUMN);
  Click(3, 1);
  XiTestHost::Script() = nullptr;
  const int32_t first = kOrderFirstColumn, second = kOrderFirstColumn + 1;
  const std::vector<OrderFocusEvent> expected{
      OrderCell(XIE_OFF_CELL, 1, 0),      OrderObject(XIE_OFF_COLUMN, first), OrderRow(XIE_OFF_ROW, 1),
      OrderRow(XIE_ON_ROW, 3),            OrderObject(XIE_ON_COLUMN, second), OrderRow(XIE_OFF_ROW, 3),
      OrderRow(XIE_ON_ROW, 1),            OrderObject(XIE_ON_COLUMN, first),  OrderCell(XIE_ON_CELL, 1, 0)};
  EXPECT_EQ(events, expected);
  ExpectFocusOn(1, 0);
  ExpectListManagerFocusOn(1, 0);
  const XI_LIST_DATA* data = list_->v.list;
  EXPECT_EQ(data->cell_ring[data->current_cell].v.cell.row, 1);
  EXPECT_EQ(data->cell_ring[data->current_cell].v.cell.column, 1);
}

// A list that refuses to let the focus go to the button keeps it in its cell: the row,
// column and cell it was told the focus had left are entered again.
TEST_F(XiFocusOrderListTest, AListThatRefusesToBeLeftForTheButtonEntersItsRowColumnAndCellAgain) {
  Build({kOrderTakes, kOrderTakes});
  ASSERT_TRUE(xi_focus_set(Cell(1, 0), 0));
  std::vector<OrderFocusEvent> events;
  RecordFocusEvents(&events, XIE_OFF_LIST);
  EXPECT_FALSE(xi_focus_set(xi_get_obj(itf_, kOrderButton), 0));
  XiTestHost::Script() = nullptr;
  const int32_t first = kOrderFirstColumn;
  const std::vector<OrderFocusEvent> expected{
      OrderCell(XIE_OFF_CELL, 1, 0), OrderObject(XIE_OFF_COLUMN, first), OrderRow(XIE_OFF_ROW, 1),
      OrderObject(XIE_OFF_LIST, kOrderList), OrderRow(XIE_ON_ROW, 1), OrderObject(XIE_ON_COLUMN, first),
      OrderCell(XIE_ON_CELL, 1, 0)};
  EXPECT_EQ(events, expected);
  ExpectFocusOn(1, 0);
}

struct SentOutCase {
  int32_t handling;                     //!< the leaving event whose handler sends the move out
  bool to_button;                       //!< Enter navigation to the button, else the wanted row let go
  Qt::Key key;                          //!< Qt::Key_unknown: a click onto row 2 of column 1
  std::vector<OrderFocusEvent> events;  //!< the events of the move
};

// A move from row 1 of column 0 to row 2 (or, by Tab, to column 1) that a handler of the leaving
// events sends out of the list ends on the interface, when the handler scrolls the wanted record
// out of the held rows, or on the button, when it switches Enter navigation on with the button as
// its first object: the list is told that the focus left everything it had entered, the column,
// the row and the list that the move asked for would have kept included.
TEST_F(XiFocusOrderListTest, AMoveSentOutOfTheListByAHandlerOfItsLeavingEventsLeavesTheListWhole) {
  const int32_t first = kOrderFirstColumn;
  // The leaving events when the move asked for changes the column (Tab, a click onto column 1) and
  // when it keeps it (Down): all that the list entered, in either order.
  const std::vector<OrderFocusEvent> column_changes{
      OrderCell(XIE_OFF_CELL, 1, 0), OrderObject(XIE_OFF_COLUMN, first), OrderObject(XIE_OFF_GROUP, kOrderGroup),
      OrderRow(XIE_OFF_ROW, 1), OrderObject(XIE_OFF_LIST, kOrderList)};
  const std::vector<OrderFocusEvent> column_kept{
      OrderCell(XIE_OFF_CELL, 1, 0), OrderObject(XIE_OFF_GROUP, kOrderGroup), OrderRow(XIE_OFF_ROW, 1),
      OrderObject(XIE_OFF_COLUMN, first), OrderObject(XIE_OFF_LIST, kOrderList)};
  const SentOutCase cases[] = {
      {XIE_OFF_ROW, false, Qt::Key_Down, column_kept},
      {XIE_OFF_CELL, false, Qt::Key_Down, column_kept},
      {XIE_OFF_ROW, false, Qt::Key_unknown, column_changes},
      {XIE_OFF_ROW, true, Qt::Key_Down, column_kept},
      {XIE_OFF_CELL, true, Qt::Key_Tab, column_changes},
  };
  for (const SentOutCase& c : cases) {
    Build({kOrderTakes, kOrderTakes}, 0);
    std::vector<OrderFocusEvent> events;
    RecordFocusEvents(&events, -1);
    ASSERT_TRUE(xi_focus_set(Cell(1, 0), 0));
    const size_t entered = events.size();
    auto record = XiTestHost::Script();
    XiTestHost::Script() = [this, record, &c](XI_OBJ* itf, XI_EVENT* event) {
      record(itf, event);
      if (event->type != c.handling)
        return;
      if (c.to_button)
        (void)xi_enter_nav_set(itf, kOrderButton, kOrderButton + 1, kOrderList);
      else
        (void)xi_scroll_rec(list_, 15, 0, 0);
    };
    if (c.key == Qt::Key_unknown)
      Click(2, 1);
    else
      Key(c.key);
    XiTestHost::Script() = nullptr;
    XI_OBJ* expected = c.to_button ? xi_get_obj(itf_, kOrderButton) : itf_;
    EXPECT_EQ(xi_get_focus(itf_), expected) << c.handling << c.to_button << c.key;
    EXPECT_EQ(std::vector<OrderFocusEvent>(events.begin() + std::ptrdiff_t(entered), events.end()), c.events)
        << c.handling << c.to_button << c.key;
    // Every entry since the interface held the focus is balanced by a leave.
    for (const auto& [on, off] : {std::pair{XIE_ON_LIST, XIE_OFF_LIST}, std::pair{XIE_ON_ROW, XIE_OFF_ROW},
                                  std::pair{XIE_ON_COLUMN, XIE_OFF_COLUMN}, std::pair{XIE_ON_GROUP, XIE_OFF_GROUP},
                                  std::pair{XIE_ON_CELL, XIE_OFF_CELL}}) {
      auto count = [&events](int32_t type) {
        return std::count_if(events.begin(), events.end(), [type](const OrderFocusEvent& e) { return e.type == type; });
      };
      EXPECT_EQ(count(on), count(off)) << on << " " << c.handling << c.to_button << c.key;
    }
    TearDown();
    itf_ = nullptr;
  }
}

TEST_F(XiFocusOrderListTest, AButtonDisabledWhileTheOldFocusIsLeftIsNotFocusedUnlessTheMoveMayAdjust) {
  Build({kOrderTakes, kOrderTakes});
  XI_OBJ* button = xi_get_obj(itf_, kOrderButton);
  for (const int16_t adjust : {int16_t(0), int16_t(1)}) {
    xi_set_attrib(button, XI_ATR_FOCUSABLE);
    ASSERT_TRUE(xi_focus_set(Cell(1, 1), 0));
    XiTestHost::Script() = [button](XI_OBJ*, XI_EVENT* event) {
      if (event->type == XIE_OFF_CELL)
        xi_set_attrib(button, XI_ATR_VISIBLE);
    };
    const int16_t moved = xi_focus_move(button, 1, adjust, 0, 0);
    XiTestHost::Script() = nullptr;
    XI_OBJ* focus = xi_get_focus(itf_);
    if (adjust) {
      // The button's tab link leads on into the list, which stands for a cell of it.
      EXPECT_TRUE(moved);
      EXPECT_EQ(focus->type, XIT_CELL);
    } else {
      EXPECT_FALSE(moved);
      ASSERT_EQ(focus->type, XIT_CELL);
      EXPECT_EQ(focus->v.cell.row, 1);
    }
    EXPECT_NE(focus, button) << adjust;
  }
}

// The same move with adjust, whose next object in tab order leads back into the list it left: the
// list, the row, the group of the column, the column and the cell told they were left for the
// button are told they hold the focus again, so each is entered once more than it is left.
TEST_F(XiFocusOrderListTest, AMoveSentBackIntoTheListItLeftEntersAgainWhatTheListWasToldItLeft) {
  Build({kOrderTakes, kOrderTakes}, 1);
  XI_OBJ* button = xi_get_obj(itf_, kOrderButton);
  std::vector<OrderFocusEvent> events;
  RecordFocusEvents(&events, -1);
  ASSERT_TRUE(xi_focus_set(Cell(1, 1), 0));
  auto record = XiTestHost::Script();
  XiTestHost::Script() = [record, button](XI_OBJ* itf, XI_EVENT* event) {
    record(itf, event);
    if (event->type == XIE_OFF_CELL)
      xi_set_attrib(button, XI_ATR_VISIBLE);
  };
  EXPECT_TRUE(xi_focus_move(button, 1, 1, 0, 0));
  XiTestHost::Script() = nullptr;
  ExpectFocusOn(1, 1);
  for (const auto& [on, off] : {std::pair{XIE_ON_LIST, XIE_OFF_LIST}, std::pair{XIE_ON_ROW, XIE_OFF_ROW},
                                std::pair{XIE_ON_COLUMN, XIE_OFF_COLUMN}, std::pair{XIE_ON_GROUP, XIE_OFF_GROUP},
                                std::pair{XIE_ON_CELL, XIE_OFF_CELL}}) {
    auto count = [&events](int32_t type) {
      return std::count_if(events.begin(), events.end(), [type](const OrderFocusEvent& e) { return e.type == type; });
    };
    EXPECT_EQ(count(on), count(off) + 1) << on;
  }
}

} // namespace

} // namespace xifocusorderlisttest
