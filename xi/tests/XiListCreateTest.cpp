// Making a list and its columns: the first visible column of the definition,
// the bars beside a list that grows by a column or is resized, the ids and
// places the definition leaves open, and fetching an object's cells anew.
#include "xi/XiList.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiCoords.h"
#include "xi/XiDefs.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/tests/XiTestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace xilistcreatetest {

namespace {

constexpr int32_t kListCid = 30, kFirstColumnCid = 31;

void ListCreateHandler(XI_OBJ* itf, XI_EVENT* event) {
  XiTestHost::Handler(itf, event);
  XiTestHost::AnswerRecords(event, 20);
}

//! The gap the list manager leaves between two columns.
int32_t Spacing() {
  // Twice preference 15 plus one pixel: a preference of 3 would give a gap of 7.
  return 2 * int32_t(xi_get_pref(15)) + 1;
}

//! What a list of the tests is made from.
struct ListShape {
  int16_t width = 0;                 //!< fixed pixel width; 0 as wide as its columns
  int16_t fixed = 0;                 //!< fixed columns
  std::vector<int16_t> columns;      //!< pixel widths, in creation order
  std::function<void(XI_LIST_DEF*)> adjust; //!< changes the list definition further (null: none)
};

// Tests make their own list with MakeList because the shape differs from one to the next. TearDown
// runs even after a failed ASSERT, so the interface is closed in that case too.
class XiListCreateTest : public ::testing::Test {
protected:
  // Preferences outlive a test: the cell request cases set preference 29 and leave it so.
  // Restoring the defaults here keeps one test from changing the next.
  void SetUp() override { xi_pref_defaults_restore(); }
  void TearDown() override { XiTestHost::Close(itf_); }

  //! An interface with list 30 at pixels (10, 10), 150 pixels high, with columns 31 onwards.
  XI_OBJ* MakeList(const ListShape& shape) {
    static const XinRect kWindow{20, 20, 420, 620};
    XI_OBJ_DEF* def = xi_create_itf_def(100, ListCreateHandler, &kWindow, "Lists", 0);
    auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
    itf->type_set = 1;
    itf->border_type = 3;
    XI_OBJ_DEF* list = xi_add_list_def(def, kListCid, 0, 0, 0, XI_ATR_VISIBLE | XI_ATR_ENABLED, 0, 0, 0, 0, 0,
                                       kListCid);
    auto* data = static_cast<XI_LIST_DEF*>(list->v);
    data->pixel_v = 10;
    data->pixel_h = 10;
    data->pixel_height = 150;
    data->pixel_width = shape.width;
    data->list_option_4 = shape.fixed;
    // The callback runs after the shape's own values are stored, so it can override them, and
    // before the columns are added.
    if (shape.adjust)
      shape.adjust(data);
    // Column 0 gets cid 31 and sort number 10, column 1 gets cid 32 and 20, so the sort order is
    // the order of the widths given.
    for (size_t i = 0; i < shape.columns.size(); ++i)
      AddColumnDef(list, kFirstColumnCid + int32_t(i), int32_t(i + 1) * 10, shape.columns[i]);
    itf_ = XiTestHost::CreateFrom(def);
    // Null tells the test that creation failed; callers assert on it before they use the list.
    return itf_ ? xi_get_obj(itf_, kListCid) : nullptr;
  }

  static XI_OBJ_DEF* AddColumnDef(XI_OBJ_DEF* list, int32_t cid, int32_t sort_number, int16_t pixels) {
    XI_OBJ_DEF* column =
        xi_add_column_def(list, cid, XI_ATR_VISIBLE | XI_ATR_ENABLED, sort_number, 0, 10, "Heading");
    // The pixel width takes the place of the 10 passed above: a column added with 30 pixels is
    // later found 30 wide.
    static_cast<XI_COLUMN_DEF*>(column->v)->pixel_width = pixels;
    return column;
  }

  //! Adds a column to a made list, from a column definition of a scratch list.
  XI_OBJ* AddColumn(XI_OBJ* list, int32_t cid, int16_t pixels, int16_t position = 0) {
    static const XinRect kScratch{0, 0, 100, 100};
    // This interface is never created. It exists to give the column definition a list definition
    // to hang from.
    XI_OBJ_DEF* scratch = xi_create_itf_def(900, ListCreateHandler, &kScratch, "Scratch", 0);
    XI_OBJ_DEF* holder = xi_add_list_def(scratch, 901, 0, 0, 0, 0, 0, 0, 0, 0, 0, 901);
    // Sort number 1000 lies above the 10, 20 and so on that MakeList hands out.
    XI_OBJ_DEF* column = AddColumnDef(holder, cid, 1000, pixels);
    static_cast<XI_COLUMN_DEF*>(column->v)->position = position;
    XI_OBJ* made = xi_create(list, column);
    // xi_create reads the column definition, which belongs to the scratch tree, so the tree may be
    // freed only after that call.
    xi_def_free(scratch);
    XiTestHost::Pump();
    return made;
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
};

TEST_F(XiListCreateTest, TheVerticalBarMovesBesideAColumnAddedLater) {
  // Width 0 makes the list as wide as its columns, so a new column must push out its right edge
  // and the bar with it.
  XI_OBJ* list = MakeList({0, 0, {60, 50}, [](XI_LIST_DEF* def) { def->vertical_scroll_bar = 1; }});
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->v.list->vscroll, nullptr);
  const LM_RECORD* lm = list->v.list->lm;
  const int32_t before = lm->right;
  ASSERT_NE(AddColumn(list, 40, 70), nullptr);
  // The list grows by the column's 70 pixels and one more gap. If it had not grown, the check of
  // the bar below would prove nothing.
  ASSERT_EQ(lm->right, before + 70 + Spacing());
  XinRect bar{};
  ASSERT_TRUE(XinWindowOuterRectGet(list->v.list->vscroll, &bar));
  // The members are top, left, bottom, right. The bar starts preference 16 pixels past the list's
  // last pixel column, right - 1; the right side is left 0 because it is not compared.
  XinRect expected{lm->top + 2, lm->right - 1 + int32_t(xi_get_pref(16)), lm->bottom - 1, 0};
  xi_itf_to_window_rect(xi_get_window(list), &expected);
  EXPECT_EQ(bar.left, expected.left) << "the bar stays where the list ended before the column came";
}

TEST_F(XiListCreateTest, TheBarsFollowTheScrollWidthOfAResizedList) {
  // With a fixed width of 200 the list has a horizontal bar although columns of 60 and 50 would
  // fit.
  XI_OBJ* list = MakeList({200, 0, {60, 50}, [](XI_LIST_DEF* def) { def->vertical_scroll_bar = 1; }});
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->v.list->vscroll, nullptr);
  ASSERT_NE(list->v.list->hscroll, nullptr);
  const LM_RECORD* lm = list->v.list->lm;
  const XinRect wider{lm->top, lm->left, lm->bottom, lm->left + 300};
  xi_set_rect(list, &wider, 0);
  // The scroll width is the outer width less 4, so 300 pixels leave 296.
  ASSERT_EQ(lm->pixel_width, 300 - 4);
  XinRect vertical{}, horizontal{};
  xi_list_vscroll_rect(list, &vertical);
  xi_list_hscroll_rect(list, &horizontal);
  // left + 296 + 3 is left + 299, the last pixel column of the 300 wide list; preference 16 is
  // added to that, as for a list as wide as its columns.
  EXPECT_EQ(vertical.left, lm->left + 296 + 3 + int32_t(xi_get_pref(16)));
  EXPECT_EQ(horizontal.right, lm->left + 4 + 296);
  XinRect bar{};
  // The computed rectangles can be right while the native window stays behind, so the window's own
  // place is checked as well.
  ASSERT_TRUE(XinWindowOuterRectGet(list->v.list->vscroll, &bar));
  XinRect expected = vertical;
  xi_itf_to_window_rect(xi_get_window(list), &expected);
  EXPECT_EQ(bar.left, expected.left) << "the vertical bar moves with the list's right edge";
}

TEST_F(XiListCreateTest, AnInsideBarStartsWhereTheFrameStripBesideTheHeadingsEnds) {
  XI_OBJ* list = MakeList({0, 0, {60, 50}, [](XI_LIST_DEF* def) {
                             def->vertical_scroll_bar = 1;
                             def->vscroll_inside = 1;
                           }});
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->v.list->vscroll, nullptr);
  const LM_RECORD* lm = list->v.list->lm;
  XinRect rect{};
  xi_list_vscroll_rect(list, &rect);
  // The strip's bottom and the bar's top are both heading_bottom - 1, so the two meet without a
  // gap or overlap, and they share their left and right sides.
  const XinRect& strip = list->v.list->vscroll_frame;
  EXPECT_EQ(strip.top, lm->top + 1);
  EXPECT_EQ(strip.bottom, lm->heading_bottom - 1);
  EXPECT_EQ(strip.left, rect.left);
  EXPECT_EQ(strip.right, rect.right);
  EXPECT_EQ(rect.top, lm->heading_bottom - 1);
  EXPECT_EQ(rect.bottom, lm->bottom - 1);
  XinRect bar{};
  ASSERT_TRUE(XinWindowOuterRectGet(list->v.list->vscroll, &bar));
  // A height is the same in interface and window coordinates, so no translation is needed here.
  EXPECT_EQ(bar.bottom - bar.top, rect.bottom - rect.top) << "the native bar is as high as its rectangle";
  ASSERT_NE(AddColumn(list, 40, 70), nullptr);
  // Both sides are read after the column was added, so the strip must have been placed anew from
  // the wider list's right edge.
  EXPECT_EQ(list->v.list->vscroll_frame.left, lm->right - 1 + int32_t(xi_get_pref(16)))
      << "the strip moves with the bar beside the wider list";
}

// The definition's first visible column is shown first once the list is made; 0 leaves the
// first scrolling column there.
struct FirstVisibleCase {
  const char* name;
  int32_t first_visible;
  int32_t expected;
};

// GoogleTest finds this overload by the type's namespace and prints the case name in failure
// messages instead of the raw bytes.
void PrintTo(const FirstVisibleCase& c, std::ostream* out) {
  *out << c.name;
}

// Deriving from the fixture as well as the parameter interface gives the cases both MakeList and
// GetParam.
class XiListFirstVisibleCases : public XiListCreateTest, public ::testing::WithParamInterface<FirstVisibleCase> {};

TEST_P(XiListFirstVisibleCases, TheDefinitionsFirstVisibleColumnIsShownFirst) {
  const int32_t first = GetParam().first_visible;
  // Column 0 is fixed, and the five scrolling columns of 60 do not fit in 120 pixels, so another
  // first column is possible. Indexes count from 0: a value of 0 leaves column 1 first, while 3
  // brings column 3 there.
  XI_OBJ* list =
      MakeList({120, 1, {40, 60, 60, 60, 60, 60}, [first](XI_LIST_DEF* def) { def->list_value_1 = first; }});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->v.list->lm->first_visible_column, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Columns, XiListFirstVisibleCases,
                         ::testing::Values(FirstVisibleCase{"None", 0, 1}, FirstVisibleCase{"TheFixedCount", 1, 1},
                                           FirstVisibleCase{"TheThird", 3, 3}),
                         [](const ::testing::TestParamInfo<FirstVisibleCase>& info) {
                           // The returned name becomes the last part of the test's name, so names
                           // must be unique and made of letters and digits.
                           return std::string(info.param.name);
                         });

// With 0 given, list 30 names its bar 30 + 6000 = 6030; a given id such as 77 is kept.
struct HscrollCidCase {
  const char* name;
  int32_t given;
  int32_t expected;
};

void PrintTo(const HscrollCidCase& c, std::ostream* out) {
  *out << c.name;
}

class XiListHscrollCidCases : public XiListCreateTest, public ::testing::WithParamInterface<HscrollCidCase> {};

TEST_P(XiListHscrollCidCases, TheHorizontalBarTakesItsIdOrTheListsPlus6000) {
  const int32_t given = GetParam().given;
  // A width of 40 is less than either column, so the list needs a horizontal bar.
  XI_OBJ* list = MakeList({40, 0, {60, 90}, [given](XI_LIST_DEF* def) { def->hscroll_cid = given; }});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->v.list->hscroll_cid, GetParam().expected);
  EXPECT_NE(list->v.list->hscroll, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ids, XiListHscrollCidCases,
                         ::testing::Values(HscrollCidCase{"NoneGiven", 0, kListCid + 6000},
                                           HscrollCidCase{"Given", 77, 77}),
                         [](const ::testing::TestParamInfo<HscrollCidCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(XiListCreateTest, AColumnPlacedPastTheLastIsAppended) {
  XI_OBJ* list = MakeList({0, 0, {60, 50}, {}});
  ASSERT_NE(list, nullptr);
  // Position 9 lies beyond the two columns present, so the new one must land at index 2 instead of
  // leaving a hole or being refused.
  XI_OBJ* column = AddColumn(list, 40, 30, 9);
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(list->nbr_children, 3);
  // The object's children and the list manager's columns are separate arrays that must keep the
  // same order, hence a check of index 2 in both.
  EXPECT_EQ(list->children[2], column);
  EXPECT_EQ(list->v.list->lm->columns[2]->width, 30);
}

// Asking for an object's cells fetches anew what it covers: one cell, the cells of a row, of a
// column over the held rows, or of every shown row; a cell outside the held rows asks nothing.
enum class RequestedPart { Cell, CellOutside, Row, Column, List };

struct CellRequestCase {
  const char* name;
  RequestedPart part;
};

void PrintTo(const CellRequestCase& c, std::ostream* out) {
  *out << c.name;
}

class XiListCellRequestCases : public XiListCreateTest, public ::testing::WithParamInterface<CellRequestCase> {};

TEST_P(XiListCellRequestCases, AnObjectsCellsAreFetchedAnew) {
  xi_set_pref(29, 0); // cells are asked for at once, not when next drawn
  XI_OBJ* list = MakeList({0, 0, {60, 50}, {}});
  ASSERT_NE(list, nullptr);
  xi_list_scroll_to_start(list);
  LM_RECORD* lm = list->v.list->lm;
  ASSERT_GE(lm->recwin->first, 0);
  const int32_t shown = lm->recwin->last - lm->recwin->first + 1;
  // The cases ask about row index 1, so at least two rows must be shown.
  ASSERT_GT(shown, 1);
  // Row objects are not kept by the interface; the caller fills one in, naming its interface and
  // parent list so that the call can find the rows.
  XI_OBJ row{};
  row.type = XIT_ROW;
  row.itf = itf_;
  row.parent = list;
  row.cid = list->cid;
  row.v.row = XI_ROW_PART{1, 0};
  // The cell record comes from the list's own ring with its type and parent already set, so only
  // the cell part is filled in below.
  XI_OBJ* cell = xi_list_cell_next(list->v.list);
  XI_OBJ* object = list;
  int32_t expected = 0;
  switch (GetParam().part) {
  case RequestedPart::Cell:
    cell->v.cell = XI_CELL_PART{1, 1, 0};
    object = cell;
    expected = 1;
    break;
  case RequestedPart::CellOutside:
    // The row and column are those of the Cell case; just the third value differs, and with it at
    // 1 nothing may be fetched.
    cell->v.cell = XI_CELL_PART{1, 1, 1};
    object = cell;
    expected = 0;
    break;
  case RequestedPart::Row:
    object = &row;
    // One row across the two columns makes two requests.
    expected = 2;
    break;
  case RequestedPart::Column:
    object = xi_get_obj(itf_, kFirstColumnCid + 1);
    // A column covers the held rows, which is why this counts the rows and does not use the number
    // shown.
    expected = lm->rows->Count();
    break;
  case RequestedPart::List:
    // Two columns for each shown row: 5 shown rows would give 10 requests.
    expected = 2 * shown;
    break;
  }
  // Creating and scrolling the list has asked for cells already, so the record is emptied right
  // before the call under test.
  XiTestHost::Recorded().clear();
  xi_cell_request(object);
  int32_t requests = 0;
  for (const XiRecordedEvent& seen : XiTestHost::Recorded()) {
    if (seen.event.type != XIE_CELL_REQUEST)
      continue;
    ++requests;
    // A row or column index is checked only where the requested part fixes it; the whole list
    // covers several of both.
    if (GetParam().part == RequestedPart::Cell || GetParam().part == RequestedPart::Row) {
      EXPECT_EQ(seen.event.object.list.row, 1);
    }
    if (GetParam().part == RequestedPart::Cell || GetParam().part == RequestedPart::Column) {
      EXPECT_EQ(seen.event.object.list.column, 1);
    }
  }
  EXPECT_EQ(requests, expected);
}

INSTANTIATE_TEST_SUITE_P(Parts, XiListCellRequestCases,
                         ::testing::Values(CellRequestCase{"ACell", RequestedPart::Cell},
                                           CellRequestCase{"ACellOutsideTheRows", RequestedPart::CellOutside},
                                           CellRequestCase{"ARow", RequestedPart::Row},
                                           CellRequestCase{"AColumn", RequestedPart::Column},
                                           CellRequestCase{"TheList", RequestedPart::List}),
                         [](const ::testing::TestParamInfo<CellRequestCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace

} // namespace xilistcreatetest
