/*
 * Exercises calls made on a list that already exists, and one on a form. The list tests call
 * Build() from the shared fixture, setting list_def_ beforehand where the definition must differ.
 * They then act through the xi_ calls or a native mouse event and read the result from the list
 * manager's record or from a bar's window rectangle. Error codes are gathered in a shared vector
 * by a handler that the test installs and takes away again.
 */
#include "xi/XiListCalls.h"

#include "host/native/XinGeometry.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiList.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmEvent.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"
#include "xi/te/TxtRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace xilistcallstest {

namespace {

std::vector<int32_t> g_raised;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  return 0;
}

class XiListCallsTest : public lmtest::ListFixture {
protected:
  //! A row object of the list for the held row.
  XI_OBJ RowObject(int16_t row) {
    XI_OBJ object{};
    object.type = XIT_ROW;
    object.itf = itf_;
    object.parent = List();
    object.v.row.row = row;
    return object;
  }
  //! A native mouse event straight to the list manager, at a row's first cell.
  void Mouse(int32_t type, int32_t row) {
    LM_RECORD* lm = Lm();
    const XiIntRowImp* held = lm->rows->RowAt(row);
    XinEvent native{};
    native.type = type;
    // Row tops count from the top of the rows area, so that offset is added before taking the
    // middle of the row's height.
    native.mouse.v = lm->rows_area_top + held->top + held->height / 2;
    native.mouse.h = lm->left + lm->columns[0]->x + int32_t(xi_get_pref(15)) + 6;
    (void)lm_event(lm->itf_obj, lm, &native);
  }
  XinRect BarRect(XinWindow* bar) {
    XinRect rect{};
    EXPECT_TRUE(XinWindowOuterRectGet(bar, &rect));
    return rect;
  }
};

TEST_F(XiListCallsTest, ARepositionedRowMovesToWhereItsRecordSorts) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_EQ(lm_get_rec(lm, 1), 2);
  // Record 2 now sorts after record 4.
  lmtest::Source::Get().extra = [](XI_EVENT* event) {
    // The type is tested first, so the compare data is read only for a compare event; comparisons
    // that seek another record keep their normal answer.
    if (event->type != 35 || event->object.list.callback->v.compare.sought_record != 2)
      return;
    LmCompareData& compare = event->object.list.callback->v.compare;
    // Answer 1 places record 2 after the held record and 0 before it: held 3 and 4 give 1, held 5
    // gives 0.
    compare.answer = compare.held_record <= 4 ? 1 : 0;
  };
  XI_OBJ row = RowObject(1);
  xi_reposition_row(&row);
  // The hook lives in the object Source::Get() returns, not in this test, so it is taken out once
  // the call is done.
  lmtest::Source::Get().extra = nullptr;
  // Records 1, 2, 3, 4, 5 have become 1, 3, 4, 2, 5, so indexes 1 to 3 hold 3, 4 and 2.
  EXPECT_EQ(lm_get_rec(lm, 1), 3);
  EXPECT_EQ(lm_get_rec(lm, 2), 4);
  EXPECT_EQ(lm_get_rec(lm, 3), 2);
}

TEST_F(XiListCallsTest, RepositioningTakesARowAndNothingElse) {
  Build();
  XinErrorHandlerSet(Record);
  g_raised.clear();
  xi_reposition_row(List());
  XinErrorHandlerSet(nullptr);
  EXPECT_EQ(g_raised, std::vector<int32_t>{20025});
  EXPECT_EQ(lm_get_rec(Lm(), 1), 2);
}

TEST_F(XiListCallsTest, AnEndedRowDragSelectsNoFurtherRows) {
  Build();
  LM_RECORD* lm = Lm();
  lm->columns[0]->attrib |= 0x4000;
  lm->row_select_mode = 1;
  Mouse(XinEventMouseDown, 1);
  // The drag checks below mean nothing unless the press itself selected row 1, so the test stops
  // here otherwise.
  ASSERT_NE(lm->rows->RowAt(1)->attrib & 0x1000, 0);
  // The button is still down at this point: the move to row 3 arrives with no release in between.
  xi_end_row_drag(List());
  Mouse(XinEventMouseMove, 3);
  EXPECT_EQ(lm->rows->RowAt(3)->attrib & 0x1000, 0) << "the row passed after the end is not selected";
  EXPECT_NE(lm->rows->RowAt(1)->attrib & 0x1000, 0) << "the row selected by the press stays so";
  Mouse(XinEventMouseUp, 3);
  EXPECT_EQ(lm->rows->RowAt(3)->attrib & 0x1000, 0);
}

TEST_F(XiListCallsTest, AWiderColumnMovesTheVerticalBarOfAListAsWideAsItsColumns) {
  list_def_ = [](XI_OBJ_DEF* list) { static_cast<XI_LIST_DEF*>(list->v)->vertical_scroll_bar = 1; };
  Build();
  XinWindow* bar = List()->v.list->vscroll;
  ASSERT_NE(bar, nullptr);
  const XinRect before = BarRect(bar);
  LM_RECORD* lm = Lm();
  xi_column_set_pixel_width(xi_get_obj(itf_, lmtest::kFirstColumn), lm->columns[0]->width + 20);
  const XinRect after = BarRect(bar);
  EXPECT_EQ(after.left, before.left + 20);
  EXPECT_EQ(after.right, before.right + 20);
}

TEST_F(XiListCallsTest, AWiderFixedColumnMovesTheHorizontalBar) {
  list_def_ = [](XI_OBJ_DEF* list) { static_cast<XI_LIST_DEF*>(list->v)->pixel_width = 120; };
  Build();
  // The fixed column is set after the list is built, so the bar must follow a change to a living
  // list.
  xi_set_fixed_columns(List(), 1);
  XinWindow* bar = List()->v.list->hscroll;
  ASSERT_NE(bar, nullptr);
  LM_RECORD* lm = Lm();
  xi_column_set_pixel_width(xi_get_obj(itf_, lmtest::kFirstColumn), lm->columns[0]->width + 20);
  // The bar starts at the right edge of the last fixed column.
  XinRect expected{0, lm->left + lm->columns[0]->x + lm->columns[0]->width, 0, 0};
  // The bar's rectangle is in window coordinates, so the expected edge is translated too. Only
  // left is compared; the other sides may stay rough.
  xi_itf_to_window_rect(xi_get_window(List()), &expected);
  EXPECT_EQ(BarRect(bar).left, expected.left);
}

TEST_F(XiListCallsTest, AFormsBufferSizeReachesTheEditorOfEachField) {
  static const XinRect kWindow{20, 20, 320, 420};
  XI_OBJ_DEF* def = xi_create_itf_def(100, lmtest::Source::Handler, &kWindow, "Fields", 0);
  XI_OBJ_DEF* form = xi_add_form_def(def, 2, 0);
  xi_add_field_def(form, 3, 1, 1, 20, XI_ATR_VISIBLE | XI_ATR_ENABLED, 4, 30, 0, 0, 0, 0, 0);
  xi_add_field_def(form, 4, 3, 1, 20, XI_ATR_VISIBLE | XI_ATR_ENABLED, 3, 30, 0, 0, 0, 0, 0);
  itf_ = XiTestHost::CreateFrom(def);
  ASSERT_NE(itf_, nullptr);
  // The size is set on form 2, not on fields 3 and 4, and must reach both the editor and the text
  // engine under it.
  xi_set_buf_size(xi_get_obj(itf_, 2), 5);
  for (int32_t cid : {3, 4}) {
    auto* editor = static_cast<XI_FIELD_EDITOR*>(xi_get_obj(itf_, cid)->v.field->editor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->buffer_size, 5) << cid;
    ASSERT_NE(editor->engine, nullptr);
    EXPECT_EQ(editor->engine->buffer_size, 5) << cid;
  }
}

} // namespace

} // namespace xilistcallstest
