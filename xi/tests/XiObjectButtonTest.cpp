/*
 * Checks when a button object gets a native window and what that window takes over from the
 * button's definition. Each test fills the shared interface definition through Button, alters
 * fields of the returned button definition, then calls Build to turn the whole definition into
 * objects. Changes therefore belong before Build. The results are read back through Btn and the
 * native window it holds.
 */
#include "xi/XiObject.h"

#include "host/native/XinNativeWindows.h"
#include "host/services/XinToolTips.h"
#include "xi/XiDefs.h"
#include "xi/XiInterface.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiButton.h"
#include "xi/tests/XiTestHost.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace xiobjectbuttontest {

namespace {

//! An interface definition to fill with buttons, made into objects on a started host, with native
//! buttons on (the default).
class XiObjectButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 1);
    static const XinRect kWindow{20, 20, 320, 420};
    def_ = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Buttons", 0);
  }
  // The definition is still owned here after Build, so it is freed separately from the interface.
  // When Build was not reached, Close receives null.
  void TearDown() override {
    if (def_)
      xi_def_free(def_);
    XiTestHost::Close(itf_);
  }
  // Returns a pointer into the definition held by def_, so the caller can set further fields
  // before Build. The rectangle is passed as null at first and written straight to pixel_rect.
  XI_BUTTON_DEF* Button(int32_t cid, XinRect rect, int32_t kind) {
    XI_OBJ_DEF* def = xi_add_button_def(def_, cid, nullptr, XI_ATR_VISIBLE | XI_ATR_ENABLED, "Button", cid + 1);
    auto* button = static_cast<XI_BUTTON_DEF*>(def->v);
    button->pixel_rect = rect;
    button->button_type = kind;
    return button;
  }
  XI_OBJ* Build() { return itf_ = XiTestHost::CreateFrom(def_); }
  XI_BTN_DATA* Btn(int32_t cid) { return xi_get_obj(itf_, cid)->v.btn; }
  //! The checked state the native button shows.
  static bool NativeChecked(XinWindow* native) {
    // A missing widget or one that is no button also gives false, so true proves both that the
    // button exists and that it is checked.
    auto* button = qobject_cast<QAbstractButton*>(XinWindowHostGet(native, nullptr));
    return button && button->isChecked();
  }

  XiTestHost host_;
  XI_OBJ_DEF* def_ = nullptr;
  XI_OBJ* itf_ = nullptr;
};

TEST_F(XiObjectButtonTest, PushButtonLooksOfCheckAndRadioKindsAreNeverNativeWindows) {
  Button(1, XinRect{8, 8, 32, 88}, 4);
  Button(2, XinRect{40, 8, 64, 88}, 5)->draw_mode = 2;
  // The control case: under the same preference kind 0 gets a window, so the nulls above come from
  // the kinds 4 and 5.
  Button(3, XinRect{72, 8, 96, 88}, 0);
  ASSERT_NE(Build(), nullptr);
  EXPECT_EQ(Btn(1)->native, nullptr);
  EXPECT_EQ(Btn(2)->native, nullptr);
  EXPECT_NE(Btn(3)->native, nullptr) << "a push button follows the preference";
}

TEST_F(XiObjectButtonTest, ANativeButtonShowsTheCheckedStateOfItsDefinition) {
  Button(1, XinRect{8, 8, 32, 88}, 1)->checked = 1;
  Button(2, XinRect{40, 8, 64, 88}, 1);
  Button(3, XinRect{72, 8, 96, 88}, 2)->checked = 1;
  ASSERT_NE(Build(), nullptr);
  ASSERT_NE(Btn(1)->native, nullptr);
  EXPECT_TRUE(NativeChecked(Btn(1)->native));
  EXPECT_FALSE(NativeChecked(Btn(2)->native));
  ASSERT_NE(Btn(3)->native, nullptr);
  EXPECT_TRUE(NativeChecked(Btn(3)->native));
}

TEST_F(XiObjectButtonTest, ANativeButtonTakesTheTooltipTextOfItsDefinition) {
  XI_BUTTON_DEF* button = Button(1, XinRect{8, 8, 32, 88}, 0);
  button->tooltip_text = xi_tree_strdup("Saves the record", def_);
  ASSERT_NE(Build(), nullptr);
  XinWindow* native = Btn(1)->native;
  ASSERT_NE(native, nullptr);
  // The point is relative to the button's own window: 4, 4 lies inside its 24 by 80 area, though
  // the button starts at 8, 8 in the interface.
  EXPECT_STREQ(XinWindowTooltipAt(native, 4, 4), "Saves the record");
}

TEST_F(XiObjectButtonTest, AButtonKeepsItsTooltipTextAfterItsDefinitionIsFreed) {
  XI_BUTTON_DEF* button = Button(1, XinRect{8, 8, 32, 88}, 0);
  button->tooltip_text = xi_tree_strdup("Saves the record", def_);
  ASSERT_NE(Build(), nullptr);
  // The definition rebuilt from the button carries the text, and a button made from it shows it.
  XI_OBJ_DEF* rebuilt = xi_def_from_object(xi_get_obj(itf_, 1));
  ASSERT_NE(rebuilt, nullptr);
  const char* kept = static_cast<XI_BUTTON_DEF*>(rebuilt->v)->tooltip_text;
  EXPECT_STREQ(kept ? kept : "", "Saves the record");
  // Button 1 still exists in the interface, so the copy needs a cid of its own.
  rebuilt->cid = 3;
  XI_OBJ* copy = xi_create(itf_, rebuilt);
  // Freed before the tooltip is read, so the text shown cannot depend on the definition's memory.
  xi_def_free(rebuilt);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->v.btn->native, nullptr);
  EXPECT_STREQ(XinWindowTooltipAt(copy->v.btn->native, 4, 4), "Saves the record");
}

} // namespace

} // namespace xiobjectbuttontest
