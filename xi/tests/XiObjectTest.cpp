/*
 * Exercises the life of interface objects: building them from definitions, lookup, deletion,
 * focus, groups, layout, tooltips and the default button mark. Tests fill a shared definition,
 * call Build once and then work on the resulting object tree. Errors raised on the way pass
 * through Record into one global list, which SetUp empties before each test. A second fixture
 * builds on the first with a fixed set of buttons and counts paint events, which have to be
 * forgotten before the step under test.
 */
#include "xi/XiObject.h"

#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinWindowRecord.h"
#include "host/native/XinNativeWindows.h"
#include "host/services/XinToolTips.h"
#include "xi/XiCoords.h"
#include "xi/XiInterface.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiServices.h"
#include "xi/XiText.h"
#include "xi/XiTree.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"
#include "xi/tests/XiTestHost.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace xiobjecttest {

namespace {

// Codes in the order they were raised. Tests compare the whole list, so an unexpected extra error
// fails them as well as a missing one.
std::vector<int32_t> g_raised;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  return 0;
}

//! An interface definition to fill, made into objects on a started host.
class XiObjectTest : public ::testing::Test {
protected:
  // The list is emptied and the handler installed before the definition is created, so errors
  // raised while a test fills or builds the definition are recorded too. Native buttons are off
  // here; a test that counts button widgets has to turn them on before Build.
  void SetUp() override {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    g_raised.clear();
    XinErrorHandlerSet(Record);
    static const XinRect kRect{20, 20, 320, 420};
    def_ = xi_create_itf_def(100, XiTestHost::Handler, &kRect, "Objects", 0);
  }
  void TearDown() override {
    if (def_)
      xi_def_free(def_);
    XiTestHost::Close(itf_);
  }
  XI_OBJ* Build() { return itf_ = XiTestHost::CreateFrom(def_); }
  // The order is top, left, bottom, right, so Rect(8, 8, 40, 80) is 32 high and 72 wide.
  XinRect Rect(int32_t top, int32_t left, int32_t bottom, int32_t right) { return XinRect{top, left, bottom, right}; }

  XiTestHost host_;
  XI_OBJ_DEF* def_ = nullptr;
  XI_OBJ* itf_ = nullptr;
};

TEST_F(XiObjectTest, CellAndRowDefinitionsAreNoObjects) {
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  for (int32_t type : {int32_t(XIT_CELL), int32_t(XIT_ROW), int32_t(14)}) {
    g_raised.clear();
    // Made without a parent, so it does not belong to def_ and the loop has to free it itself.
    XI_OBJ_DEF* def = xi_add_rect_def(nullptr, 5, nullptr, 0, 0, 0);
    def->type = type;
    EXPECT_EQ(xi_create(itf, def), nullptr) << type;
    EXPECT_EQ(g_raised, std::vector<int32_t>{20016}) << type;
    // The type goes back to the one the definition was created with, so that freeing it matches
    // its contents.
    def->type = XIT_RECT;
    xi_def_free(def);
  }
  // A refused definition must not leave a half-made child in the interface.
  EXPECT_EQ(itf->nbr_children, 0);
}

TEST_F(XiObjectTest, ChildrenUnderAChildlessTypeAreReportedAfterTheObjectIsBuilt) {
  XinRect rect = Rect(8, 8, 40, 80);
  XI_OBJ_DEF* box = xi_add_rect_def(def_, 5, &rect, XI_ATR_VISIBLE, 0, 0);
  XI_OBJ_DEF* text = xi_add_text_def(nullptr, 6, &rect, 0, "inner"); // made apart, then hung under the box
  // The child list is filled by hand, with ten slots of which child_count declares only the first
  // as used.
  box->children = static_cast<XI_OBJ_DEF**>(XiTreeAlloc(10 * sizeof(XI_OBJ_DEF*), box));
  box->children[0] = text;
  box->child_count = 1;
  // The text was made without a parent, and TearDown frees only def_, so its memory has to be
  // moved under the box.
  XiTreeReparent(text, box);
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  EXPECT_NE(xi_get_obj(itf, 5), nullptr);
  // Object 5 exists in spite of the error: the misplaced child is reported once and does not stop
  // the build.
  EXPECT_EQ(g_raised, std::vector<int32_t>{20050});
}

TEST_F(XiObjectTest, DeletingAContainerDeletesItsButtonsWithTheirWindows) {
  // Overrides the value from SetUp and has to come before Build, because the test counts real
  // QPushButton widgets.
  xi_set_pref(XI_PREF_NATIVE_BUTTONS, 1);
  XinRect area = Rect(8, 8, 80, 200);
  XI_OBJ_DEF* container = xi_add_container_def(def_, 10, &area, 0, 10, 0);
  for (int32_t cid = 11; cid <= 13; ++cid) {
    // The buttons stack in steps of 24: cid 11 spans 8 to 24, cid 12 spans 32 to 48 and cid 13
    // spans 56 to 72, all inside the container's 8 to 80.
    XinRect rect = Rect(8 + (cid - 11) * 24, 8, 24 + (cid - 11) * 24, 80);
    xi_add_button_def(container, cid, &rect, XI_ATR_VISIBLE | XI_ATR_ENABLED, "B", cid);
  }
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  QWidget* host = XinWindowHostGet(xi_get_window(itf), nullptr);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->findChildren<QPushButton*>().size(), 3);
  XI_OBJ* made = xi_get_obj(itf, 10);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->nbr_children, 3);
  EXPECT_EQ(xi_delete(made), 1);
  // Lets the event loop finish any widget removal that was queued before the widgets are counted
  // again.
  XiTestHost::Pump();
  EXPECT_EQ(host->findChildren<QPushButton*>().size(), 0);
  EXPECT_EQ(xi_get_obj(itf, 11), nullptr);
  EXPECT_EQ(itf->nbr_children, 0);
}

TEST_F(XiObjectTest, AContainerHoldsButtonsOfOneKindOnly) {
  XinRect area = Rect(8, 8, 80, 200);
  XI_OBJ_DEF* container = xi_add_container_def(def_, 10, &area, 0, 10, 0);
  XI_OBJ_DEF* check = xi_add_button_def(container, 11, nullptr, XI_ATR_VISIBLE, "a", 11);
  // Only button 11 is changed to kind 1; button 12 keeps the kind it was created with, which makes
  // the two differ. The mismatch raises one error, yet the interface is still built.
  static_cast<XI_BUTTON_DEF*>(check->v)->button_type = 1;
  xi_add_button_def(container, 12, nullptr, XI_ATR_VISIBLE, "b", 12);
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  EXPECT_EQ(g_raised, std::vector<int32_t>{20013});
}

TEST_F(XiObjectTest, DeletingTheFocusObjectLeavesTheInterfaceFocused) {
  XI_OBJ_DEF* form = xi_add_form_def(def_, 2, 2);
  xi_add_field_def(form, 3, 8, 8, 80, XI_ATR_FOCUSABLE, 3, 20, 0, 0, 0, 0, 0);
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  XI_OBJ* field = xi_get_obj(itf, 3);
  ASSERT_NE(field, nullptr);
  // Both pointers are set directly to the field, so the delete has two references to clean up.
  // Focus falls back to the interface itself and prev_focus becomes null; otherwise either would
  // point at a deleted object.
  xi_itf_data(itf)->focus = field;
  xi_itf_data(itf)->prev_focus = field;
  EXPECT_EQ(xi_delete(field), 1);
  EXPECT_EQ(xi_get_focus(itf), itf);
  EXPECT_EQ(xi_itf_data(itf)->prev_focus, nullptr);
  EXPECT_EQ(xi_get_obj(itf, 2)->nbr_children, 0);
}

TEST_F(XiObjectTest, AGroupListsOnlyTheMembersThatStillExist) {
  XinRect rect = Rect(8, 8, 24, 80);
  xi_add_rect_def(def_, 5, &rect, XI_ATR_VISIBLE, 0, 0);
  xi_add_rect_def(def_, 6, &rect, XI_ATR_VISIBLE, 0, 0);
  // Cid 77 names no object, and 6 stands before 5 although it is created after it. The result is
  // therefore two entries in the order of this list, not in the order of creation.
  const int32_t members[] = {6, 5, 77};
  xi_add_group_def(def_, 9, 3, members);
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  XI_OBJ* group = xi_get_obj(itf, 9);
  int32_t count = 0;
  XI_OBJ** found = xi_children_get(group, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(found[0]->cid, 6);
  EXPECT_EQ(found[1]->cid, 5);
  xi_delete(xi_get_obj(itf, 6));
  // Asked for again after the delete, since the earlier result still describes the group with
  // object 6 in it.
  found = xi_children_get(group, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(found[0]->cid, 5);
  // Object 6 is deleted by now, so adding its cid yields no entry. Object 5 is already a member
  // and is added a second time, so the count of 2 is object 5 listed twice: duplicates are not
  // filtered out.
  xi_add_group_member(group, 6);
  xi_add_group_member(group, 5);
  xi_children_get(group, &count);
  EXPECT_EQ(count, 2);
}

TEST_F(XiObjectTest, LookupFindsMembersWhereTheyHangAndCanBeStrictAboutGroups) {
  XinRect rect = Rect(8, 8, 24, 80);
  const int32_t members[] = {5};
  // The group names cid 5 before that object is defined. Membership does not move the object: its
  // parent stays the interface.
  xi_add_group_def(def_, 9, 1, members);
  xi_add_rect_def(def_, 5, &rect, XI_ATR_VISIBLE, 0, 0);
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  XI_OBJ* member = xi_get_obj(itf, 5);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->parent, itf);
  EXPECT_EQ(xi_get_obj(itf, 4242), nullptr);
  EXPECT_TRUE(g_raised.empty());
  // The same failed lookup returns null either way; the preference only decides whether it also
  // raises an error.
  xi_set_pref(XI_PREF_STRICT_CID, 1);
  EXPECT_EQ(xi_get_obj(itf, 4242), nullptr);
  EXPECT_EQ(g_raised, std::vector<int32_t>{30207});
}

TEST_F(XiObjectTest, AFormEnclosesItsFieldsAndAMoveWithoutRedrawOnlyMoves) {
  XI_OBJ_DEF* form = xi_add_form_def(def_, 2, 2);
  xi_add_field_def(form, 3, 8, 8, 40, XI_ATR_FOCUSABLE, 3, 20, 0, 0, 0, 0, 0);
  xi_add_field_def(form, 4, 160, 200, 40, XI_ATR_FOCUSABLE, 4, 20, 0, 0, 0, 0, 0);
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  XinRect first{}, second{}, all{};
  xi_get_rect(xi_get_obj(itf, 3), &first);
  xi_get_rect(xi_get_obj(itf, 4), &second);
  xi_get_rect(xi_get_obj(itf, 2), &all);
  // The form's rectangle is the union of its fields: top and left come from field 3, bottom and
  // right from field 4.
  EXPECT_EQ(all.top, first.top);
  EXPECT_EQ(all.left, first.left);
  EXPECT_EQ(all.bottom, second.bottom);
  EXPECT_EQ(all.right, second.right);
  const XinRect moved{1, 2, 30, 40};
  xi_set_rect(xi_get_obj(itf, 3), &moved, 0);
  xi_get_rect(xi_get_obj(itf, 3), &first);
  EXPECT_EQ(first.left, 2);
  EXPECT_EQ(first.bottom, 30);
  // A form cannot be given a rectangle like a field can. The list holds this one error only, which
  // also shows that moving field 3 above raised nothing.
  xi_set_rect(xi_get_obj(itf, 2), &moved, 0);
  EXPECT_EQ(g_raised, std::vector<int32_t>{20032});
}

TEST_F(XiObjectTest, TheCidCounterWrapsOnceWithMinusOne) {
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  EXPECT_EQ(xi_dynamic_cid_get(itf), 0x10002);
  EXPECT_EQ(xi_dynamic_cid_get(itf), 0x10003);
  // Puts the counter straight at its wrap point instead of drawing ids up to it. The next call
  // gives -1 once, and the one after starts again at 0x10002, the first id handed out above.
  xi_itf_data(itf)->next_cid = int32_t(0xEFFFFF01u);
  EXPECT_EQ(xi_dynamic_cid_get(itf), -1);
  EXPECT_EQ(xi_dynamic_cid_get(itf), 0x10002);
}

TEST_F(XiObjectTest, ColumnsTakeTheirPlaceBySortNumber) {
  XI_OBJ_DEF* list = xi_add_list_def(def_, 30, 8, 8, 80, XI_ATR_VISIBLE, 0, 0, 0, 0, 0, 30);
  // The columns are added with sort numbers 20, 10 and 30, so cids 31, 32 and 33 end up in the
  // order 32, 31, 33.
  xi_add_column_def(list, 31, XI_ATR_VISIBLE, 20, 5, 10, "b");
  xi_add_column_def(list, 32, XI_ATR_VISIBLE, 10, 5, 10, "a");
  xi_add_column_def(list, 33, XI_ATR_VISIBLE, 30, 5, 10, "c");
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  XI_OBJ* made = xi_get_obj(itf, 30);
  ASSERT_EQ(made->nbr_children, 3);
  EXPECT_EQ(made->children[0]->cid, 32);
  EXPECT_EQ(made->children[1]->cid, 31);
  EXPECT_EQ(made->children[2]->cid, 33);
  EXPECT_EQ(xi_child_index(made->children[2]), 2);
  // The scroll bar's id 6030 leads back to the list with cid 30.
  EXPECT_EQ(xi_list_by_hscroll_cid(itf, 6030), made);
  EXPECT_TRUE(xi_is_descendant(itf, made->children[1]));
  EXPECT_TRUE(xi_obj_in_live_itf(made->children[1], itf));
}

TEST_F(XiObjectTest, AListsHorizontalScrollBarShowsOnlyWhileItsColumnsDoNotFit) {
  XI_OBJ_DEF* list = xi_add_list_def(def_, 30, 8, 8, 80, XI_ATR_VISIBLE, 0, 0, 0, 0, 0, 30);
  // The pixel widths are set directly so the sums are exact: 60 + 60 = 120 fits in 200, while 60 +
  // 180 = 240 does not, even before column spacing is added.
  static_cast<XI_LIST_DEF*>(list->v)->pixel_width = 200;
  XI_OBJ_DEF* column = xi_add_column_def(list, 31, XI_ATR_VISIBLE, 0, 5, 10, "a");
  static_cast<XI_COLUMN_DEF*>(column->v)->pixel_width = 60;
  column = xi_add_column_def(list, 32, XI_ATR_VISIBLE, 0, 5, 10, "b");
  static_cast<XI_COLUMN_DEF*>(column->v)->pixel_width = 60;
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  XI_OBJ* made = xi_get_obj(itf, 30);
  XinWindow* bar = made->v.list->hscroll;
  ASSERT_TRUE(bar && bar->host);
  // isHidden reports the bar's own state, whereas isVisible would also depend on whether its
  // parents are shown.
  EXPECT_TRUE(bar->host->isHidden()) << "two columns of 60 fit in 200 pixels";
  LM_RECORD* lm = made->v.list->lm;
  lm_set_column_width(lm, 1, 180);
  EXPECT_FALSE(bar->host->isHidden()) << "the wider column does not fit";
  // Starting at -1 makes the checks fail if the call leaves the values unwritten.
  int32_t minimum = -1, maximum = -1;
  XinScrollBarRangeGet(bar, 0, &minimum, &maximum);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 60 + 180 + 2 * lm_column_spacing()) << "the range is the scrolling columns' width";
  lm_set_column_width(lm, 1, 60);
  EXPECT_TRUE(bar->host->isHidden());
}

TEST_F(XiObjectTest, ATooltipFollowsItsTextOnAVisibleObjectOnly) {
  XinRect rect = Rect(8, 8, 40, 80);
  xi_add_rect_def(def_, 5, &rect, XI_ATR_VISIBLE, 0, 0);
  // Covers the same rectangle as object 5 but lacks the visible attribute, so both objects are
  // probed at the same point.
  xi_add_rect_def(def_, 6, &rect, 0, 0, 0);
  XI_OBJ* itf = Build();
  ASSERT_NE(itf, nullptr);
  XinWindow* window = xi_get_window(itf);
  XI_OBJ* shown = xi_get_obj(itf, 5);
  XinRect at{};
  xi_get_rect(shown, &at);
  xi_set_tooltip(shown, "first");
  EXPECT_STREQ(XinWindowTooltipAt(window, at.top + 1, at.left + 1), "first");
  xi_set_tooltip(shown, "second");
  EXPECT_STREQ(XinWindowTooltipAt(window, at.top + 1, at.left + 1), "second");
  // Null removes the tooltip, and the window then reports an empty string. This also clears the
  // point for the last check, where any text found could only come from object 6.
  xi_set_tooltip(shown, nullptr);
  EXPECT_STREQ(XinWindowTooltipAt(window, at.top + 1, at.left + 1), "");
  XI_OBJ* hidden = xi_get_obj(itf, 6);
  xi_set_tooltip(hidden, "stored");
  // The text is kept on the invisible object even though the window does not show it.
  EXPECT_STREQ(hidden->tooltip, "stored");
  EXPECT_STREQ(XinWindowTooltipAt(window, at.top + 1, at.left + 1), "");
}

//! Two buttons in the interface, a third in a container, a text and a list.
class XiDefaultButtonTest : public XiObjectTest {
protected:
  // Button 1 starts with the default mark. Button 4 sits one level deeper, in the container, so
  // moving the mark to it tests clearing across levels; text 5 and list 6 serve as objects that
  // cannot take it.
  XI_OBJ* BuildButtons() {
    XinRect rect = Rect(8, 8, 24, 80);
    XI_OBJ_DEF* first = xi_add_button_def(def_, 1, &rect, XI_ATR_VISIBLE, "one", 1);
    static_cast<XI_BUTTON_DEF*>(first->v)->is_default = 1;
    xi_add_button_def(def_, 2, &rect, XI_ATR_VISIBLE, "two", 2);
    XinRect area = Rect(40, 8, 80, 200);
    XI_OBJ_DEF* container = xi_add_container_def(def_, 3, &area, 0, 3, 0);
    xi_add_button_def(container, 4, &rect, XI_ATR_VISIBLE, "four", 4);
    xi_add_text_def(def_, 5, &rect, XI_ATR_VISIBLE, "text");
    XI_OBJ_DEF* list = xi_add_list_def(def_, 6, 100, 8, 40, XI_ATR_VISIBLE, 0, 0, 0, 0, 0, 6);
    xi_add_column_def(list, 7, XI_ATR_VISIBLE, 0, 4, 4, "c");
    return Build();
  }
  // Reads the flag of the live object, not of its definition. The cid has to belong to an existing
  // button.
  int16_t Mark(int32_t cid) { return xi_get_obj(itf_, cid)->v.btn->is_default; }
  //! Paints the window whole and forgets the events so far.
  void PaintAndForget() {
    // repaint draws at once and the pump delivers what is still queued. Only then is the record
    // emptied, so paints left over from building are not counted against the step under test.
    XinWindowHostGet(xi_get_window(itf_), nullptr)->repaint();
    XiTestHost::Pump();
    XiTestHost::Recorded().clear();
  }
  // Counts the update events since the record was last emptied. The count is cumulative, so a
  // second call in a test includes what the first one saw.
  static int32_t Paints() {
    int32_t count = 0;
    for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
      count += recorded.event.type == XIE_XIN_EVENT && recorded.event.native.type == XinEventUpdate ? 1 : 0;
    return count;
  }
};

TEST_F(XiDefaultButtonTest, SettingTheMarkMovesItFromAnyButtonOfTheInterface) {
  ASSERT_NE(BuildButtons(), nullptr);
  EXPECT_EQ(Mark(1), 1);
  EXPECT_EQ(xi_set_default_button(xi_get_obj(itf_, 4), 1), 1);
  EXPECT_EQ(Mark(1), 0);
  EXPECT_EQ(Mark(4), 1);
  // Setting the mark on its present holder succeeds and leaves it in place; the clearing step must
  // not take it away.
  EXPECT_EQ(xi_set_default_button(xi_get_obj(itf_, 4), 1), 1);
  EXPECT_EQ(Mark(4), 1);
}

TEST_F(XiDefaultButtonTest, MarkingTheButtonThatHasTheMarkRepaintsNothing) {
  xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
  ASSERT_NE(BuildButtons(), nullptr);
  PaintAndForget();
  EXPECT_EQ(xi_set_default_button(xi_get_obj(itf_, 1), 1), 1);
  XiTestHost::Pump();
  EXPECT_EQ(Paints(), 0);
  EXPECT_EQ(xi_set_default_button(xi_get_obj(itf_, 2), 1), 1);
  XiTestHost::Pump();
  // Two buttons change, 1 losing the mark and 2 gaining it, yet only one update event arrives
  // after the pump.
  EXPECT_EQ(Paints(), 1);
}

TEST_F(XiDefaultButtonTest, ACaptionSetToTheTextItHasRepaintsNothing) {
  xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
  ASSERT_NE(BuildButtons(), nullptr);
  PaintAndForget();
  xi_set_text(xi_get_obj(itf_, 2), "two");
  XiTestHost::Pump();
  EXPECT_EQ(Paints(), 0);
  // The comparison with the present caption is case sensitive: "Two" differs from "two" and so
  // repaints.
  xi_set_text(xi_get_obj(itf_, 2), "Two");
  XiTestHost::Pump();
  EXPECT_EQ(Paints(), 1);
  EXPECT_STREQ(xi_get_text(xi_get_obj(itf_, 2), nullptr, 0), "Two");
}

TEST_F(XiDefaultButtonTest, OnlyButtonsTakeTheMarkAndAListStopsTheClearingWalk) {
  ASSERT_NE(BuildButtons(), nullptr);
  // The refusal leaves button 1 marked, so an unsuitable object must be rejected before any mark
  // is cleared.
  EXPECT_EQ(xi_set_default_button(xi_get_obj(itf_, 5), 1), 0);
  EXPECT_EQ(Mark(1), 1);
  EXPECT_EQ(xi_set_default_button(xi_get_obj(itf_, 6), 0), 0);
  EXPECT_EQ(Mark(1), 1);
  EXPECT_EQ(xi_set_default_button(nullptr, 0), 0);
  // Passing the interface with 0 is the way to leave no default button at all: it returns 1 and
  // clears the mark from button 1, while null and the list return 0.
  EXPECT_EQ(xi_set_default_button(itf_, 0), 1);
  EXPECT_EQ(Mark(1), 0);
}

} // namespace

}  // namespace xiobjecttest
