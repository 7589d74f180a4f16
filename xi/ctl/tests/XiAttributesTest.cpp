/*
 * Builds one small interface per test and checks what changing an object's attribute word, colour,
 * bitmap, icon or access character does to the object, the focus, the native window and the
 * tooltip. The fixture builds a definition, turns it into live objects and installs an error
 * handler, so a refused call shows up as a code in a shared list. Tests change an object through
 * its setter, then read the object's data or the host's state. Where a native window or a repaint
 * is involved, the event queue is pumped before the result is read.
 */
#include "xi/ctl/XiAttributes.h"

#include "host/native/XinApp.h"
#include "host/native/XinNativeWindows.h"
#include "host/services/XinToolTips.h"
#include "xi/XiBitmap.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiServices.h"
#include "xi/ctl/XiFocus.h"
#include "xi/ctl/XiSetters.h"
#include "xi/tests/XiTestHost.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Codes in the order they were raised; comparing the whole list also proves that nothing else was
// reported.
std::vector<int32_t> g_raised;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  return 0;
}

constexpr int32_t kOk = 1, kNative = 2, kForm = 20, kName = 21, kCity = 22, kText = 30, kBox = 40, kRadios = 50;

//! Buttons (one native), a form of two fields, a static text, a rectangle and a container.
class XiAttributesTest : public ::testing::Test {
protected:
  // Native buttons are switched off by preference, so just the button with draw mode 2 gets a
  // native window. The tab order runs OK, Name, City, Native and back to OK, and the focus tests
  // depend on it.
  void SetUp() override {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    g_raised.clear();
    XinErrorHandlerSet(Record);
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Attributes", 0);
    XinRect rect{8, 8, 32, 88};
    xi_add_button_def(def, kOk, &rect, XI_ATR_FOCUSABLE, "OK", kName);
    rect = XinRect{8, 96, 32, 176};
    XI_OBJ_DEF* native = xi_add_button_def(def, kNative, &rect, XI_ATR_FOCUSABLE, "Native", kOk);
    static_cast<XI_BUTTON_DEF*>(native->v)->draw_mode = 2;
    XI_OBJ_DEF* form = xi_add_form_def(def, kForm, kNative);
    xi_add_field_def(form, kName, 16, 1, 20, XI_ATR_FOCUSABLE, kCity, 20, 0, 0, 0, 0, 0);
    xi_add_field_def(form, kCity, 18, 1, 20, XI_ATR_FOCUSABLE, kNative, 20, 0, 0, 0, 0, 0);
    rect = XinRect{40, 8, 56, 100};
    xi_add_text_def(def, kText, &rect, XI_ATR_FOCUSABLE, "Text");
    rect = XinRect{60, 8, 80, 100};
    xi_add_rect_def(def, kBox, &rect, XI_ATR_VISIBLE, 0, 0x00FF00);
    rect = XinRect{100, 8, 140, 100};
    XI_OBJ_DEF* container = xi_add_container_def(def, kRadios, &rect, 0, kOk, 0);
    xi_add_button_def(container, kRadios + 1, nullptr, XI_ATR_FOCUSABLE, "A", kOk);
    itf_ = XiTestHost::CreateFrom(def);
    ASSERT_NE(itf_, nullptr);
  }
  void TearDown() override { XiTestHost::Close(itf_); }
  XI_OBJ* Obj(int32_t cid) { return xi_get_obj(itf_, cid); }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
};

// The word is replaced, not merged: enabled without visible means hidden. City comes next in the
// tab order but belongs to the same form, so the focus is expected to pass over it to the native
// button.
TEST_F(XiAttributesTest, HidingTheFocusFieldMovesTheFocusOutOfItsForm) {
  ASSERT_TRUE(xi_focus_set(Obj(kName), 0));
  xi_set_attrib(Obj(kName), XI_ATR_ENABLED);
  EXPECT_EQ(xi_get_attrib(Obj(kName)), XI_ATR_ENABLED);
  EXPECT_EQ(xi_get_focus(itf_), Obj(kNative));
}

// OK holds the focus from creation. Its tab target is a field inside a form, and the expected
// holder is the interface object itself, not that field.
TEST_F(XiAttributesTest, HidingTheOnlyWayOutGivesTheFocusToTheInterface) {
  ASSERT_EQ(xi_get_focus(itf_), Obj(kOk));
  xi_set_attrib(Obj(kOk), XI_ATR_ENABLED);
  EXPECT_EQ(xi_get_focus(itf_), itf_);
}

TEST_F(XiAttributesTest, AContainerAnswersButRefusesAWord) {
  EXPECT_EQ(xi_get_attrib(Obj(kRadios)), XI_ATR_FOCUSABLE);
  EXPECT_EQ(xi_get_attrib(Obj(kForm)), XI_ATR_FOCUSABLE);
  // The container reports 20027, while the form below takes the call silently and still answers
  // its old word.
  xi_set_attrib(Obj(kRadios), 0);
  EXPECT_EQ(g_raised, std::vector<int32_t>{20027});
  g_raised.clear();
  xi_set_attrib(Obj(kForm), 0); // accepted; the form keeps its word
  EXPECT_TRUE(g_raised.empty());
  EXPECT_EQ(xi_get_attrib(Obj(kForm)), XI_ATR_FOCUSABLE);
}

TEST_F(XiAttributesTest, ANativeButtonsWindowFollowsTheEnabledAndVisibleBits) {
  XinWindow* window = Obj(kNative)->v.btn->native;
  ASSERT_NE(window, nullptr);
  QWidget* button = XinWindowHostGet(window, nullptr);
  ASSERT_NE(button, nullptr);
  // Visible without enabled greys the window; enabled without visible, further down, hides it. The
  // pump lets the native side catch up before the widget is asked.
  xi_set_attrib(Obj(kNative), XI_ATR_VISIBLE);
  XiTestHost::Pump();
  EXPECT_FALSE(button->isEnabled());
  xi_set_attrib(Obj(kNative), XI_ATR_ENABLED);
  XiTestHost::Pump();
  EXPECT_TRUE(button->isHidden());
}

TEST_F(XiAttributesTest, HidingAButtonRemovesItsTooltipAndShowingItAddsItBack) {
  xi_set_tooltip(Obj(kOk), "Confirm");
  XinWindow* window = xi_get_window(itf_);
  XinRect rect{};
  xi_get_rect(Obj(kOk), &rect);
  // The middle of the button's actual rectangle, so the probe stays inside it whatever units the
  // definition used.
  const int32_t v = (rect.top + rect.bottom) / 2, h = (rect.left + rect.right) / 2;
  ASSERT_STREQ(XinWindowTooltipAt(window, v, h), "Confirm");
  xi_set_attrib(Obj(kOk), XI_ATR_ENABLED);
  EXPECT_STREQ(XinWindowTooltipAt(window, v, h), "");
  // No second xi_set_tooltip is needed: the text outlives the hiding and comes back with the
  // visible bit.
  xi_set_attrib(Obj(kOk), XI_ATR_FOCUSABLE);
  EXPECT_STREQ(XinWindowTooltipAt(window, v, h), "Confirm");
}

TEST_F(XiAttributesTest, TheInterfaceAnswersEnabledAndVisibleAndATextStoresItsWord) {
  EXPECT_EQ(xi_get_attrib(itf_), XI_ATR_FOCUSABLE);
  xi_set_attrib(Obj(kText), XI_ATR_VISIBLE);
  EXPECT_EQ(xi_get_attrib(Obj(kText)), XI_ATR_VISIBLE);
}

// For a rectangle, part 1 is the back colour, 2 the light, 3 the shadow and 12 the fore colour; a
// button and the interface also use 1 for the back colour.
TEST_F(XiAttributesTest, ColoursChangeOnlyTheirPart) {
  xi_set_color(Obj(kBox), 1, 0x0000FF);
  EXPECT_EQ(Obj(kBox)->v.rect->back_color, 0x0000FF);
  xi_set_color(Obj(kBox), 2, 0x111111);
  xi_set_color(Obj(kBox), 3, 0x222222);
  xi_set_color(Obj(kBox), 12, 0x333333);
  EXPECT_EQ(Obj(kBox)->v.rect->light_color, 0x111111);
  EXPECT_EQ(Obj(kBox)->v.rect->shadow_color, 0x222222);
  EXPECT_EQ(Obj(kBox)->v.rect->fore_color, 0x333333);
  xi_set_color(Obj(kBox), 7, 0x444444); // unknown part: ignored
  xi_set_color(Obj(kOk), 1, 0x555555);
  EXPECT_EQ(Obj(kOk)->v.btn->back_color, 0x555555);
  xi_set_color(itf_, 1, 0x666666);
  EXPECT_EQ(xi_itf_data(itf_)->back_color, 0x666666);
}

// The count goes 1 on creation, 2 with the rectangle, 3 with the button, and back to 2 once the
// rectangle is given null. A static text holds no bitmap and raises 20088. The final destroy gives
// up the caller's use and leaves the button's.
TEST_F(XiAttributesTest, SetBitmapTakesItsOwnUseAndTheCallerKeepsHis) {
  XI_BITMAP* bitmap = xi_bitmap_create(nullptr, nullptr, 0, 0);
  ASSERT_NE(bitmap, nullptr);
  xi_set_bitmap(Obj(kBox), bitmap);
  EXPECT_EQ(bitmap->ref_count, 2);
  xi_set_bitmap(Obj(kOk), bitmap);
  EXPECT_EQ(bitmap->ref_count, 3);
  xi_set_bitmap(Obj(kBox), nullptr);
  EXPECT_EQ(bitmap->ref_count, 2);
  xi_set_bitmap(Obj(kText), bitmap);
  EXPECT_EQ(g_raised, std::vector<int32_t>{20088});
  xi_bitmap_destroy(bitmap);
}

TEST_F(XiAttributesTest, MnemonicsAndIconsByType) {
  // Character 0 is stored as no access character, yet the instance number is still written.
  xi_set_mnemonic(Obj(kOk), 0, 2);
  EXPECT_EQ(Obj(kOk)->v.btn->mnemonic, 0);
  EXPECT_EQ(Obj(kOk)->v.btn->mnemonic_instance, 2);
  xi_set_mnemonic(Obj(kText), 'T', 1);
  EXPECT_EQ(Obj(kText)->v.text->mnemonic, 'T');
  xi_set_mnemonic(Obj(kName), 'N', 3);
  EXPECT_EQ(Obj(kName)->v.field->mnemonic, 'N');
  xi_set_mnemonic(Obj(kBox), 'B', 0);
  // The single code comes from the rectangle, so the button, text and field before it were
  // accepted without a report.
  EXPECT_EQ(g_raised, std::vector<int32_t>{20090});
  xi_set_icon(Obj(kOk), 7, 8);
  EXPECT_EQ(Obj(kOk)->v.btn->icon_rid, 7);
  EXPECT_EQ(Obj(kOk)->v.btn->down_icon_rid, 8);
}

TEST_F(XiAttributesTest, ButtonsAndFieldsTakeText) {
  EXPECT_EQ(xi_takes_text(Obj(kOk)), 1);
  EXPECT_EQ(xi_takes_text(Obj(kName)), 1);
  EXPECT_EQ(xi_takes_text(Obj(kText)), 0);
  EXPECT_EQ(xi_takes_text(nullptr), 0);
}

} // namespace

namespace {

TEST_F(XiAttributesTest, SettingTheSameColourTwiceRepaintsOnlyOnce) {
  auto paints = [] {
    int32_t count = 0;
    // Native events arrive wrapped in an interface event, so both the outer and the inner type
    // have to match for a paint to count.
    for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
      count += recorded.event.type == XIE_XIN_EVENT && recorded.event.native.type == XinEventUpdate ? 1 : 0;
    return count;
  };
  // Uses up the repaint still pending from creation; otherwise it would be counted with the one
  // the colour change causes.
  XinWindowHostGet(xi_get_window(itf_), nullptr)->repaint();
  XiTestHost::Pump();
  XiTestHost::Recorded().clear();
  xi_set_color(Obj(kBox), 1, 0x0000FF);
  XiTestHost::Pump();
  EXPECT_EQ(paints(), 1);
  XiTestHost::Recorded().clear();
  // The colour is already stored, so no area may be marked for repainting.
  xi_set_color(Obj(kBox), 1, 0x0000FF);
  XiTestHost::Pump();
  EXPECT_EQ(paints(), 0);
}

} // namespace
