/*
 * Types keys and clicks into a real host window and checks where the focus goes, which events the
 * application sees, in what order and with what reason, and which button is pressed. The fixture
 * builds one closed chain of buttons, radio buttons and fields; a test bends it by changing
 * attributes or tab links on the live objects. Key empties the recorded events before it types, so
 * ObjectEvents, Reasons and Pressed speak of the last key alone. Scripts in the host refuse
 * events, ask for further moves or delete objects in the middle of a move, to show that the focus
 * still ends in a defined place.
 */
#include "xi/ctl/XiDispatch.h"
#include "xi/ctl/XiFocus.h"

#include "host/native/XinApp.h"
#include "host/native/XinFocus.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiText.h"
#include "xi/ctl/XiButton.h"
#include "xi/ctl/XiSetters.h"
#include "xi/tests/XiTestHost.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace xinavigationtest {

namespace {

std::vector<int32_t> g_raised;
// Collects the error codes and answers 0. SetUp empties the list before installing it, so a test
// sees its own errors.
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  return 0;
}

// Cids of the test interface. Tab order: OK -> Cancel -> radio container -> its radio buttons in
// turn -> Name -> City -> OK.
constexpr int32_t kOk = 1, kCancel = 2, kRadios = 10, kRadio1 = 11, kRadio2 = 12, kRadio3 = 13, kForm = 20,
                  kName = 21, kCity = 22, kLabel = 30;

//! An interface with a default and a cancel button, a radio container and a form of two fields,
//! all drawn by the layer; keys and clicks arrive through the host window as typed.
class XiNavigationTest : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    // Buttons are drawn by the layer and not by native widgets, so clicks and keys can all be sent
    // to the one input widget.
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    g_raised.clear();
    XinErrorHandlerSet(Record);
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Navigation", 0);
    XinRect ok{8, 8, 32, 88};
    XI_OBJ_DEF* button = xi_add_button_def(def, kOk, &ok, XI_ATR_FOCUSABLE, "OK", kCancel);
    static_cast<XI_BUTTON_DEF*>(button->v)->default_button = 1;
    XinRect cancel{8, 96, 32, 176};
    button = xi_add_button_def(def, kCancel, &cancel, XI_ATR_FOCUSABLE, "Cancel", kRadios);
    auto* cancel_def = static_cast<XI_BUTTON_DEF*>(button->v);
    cancel_def->cancel_button = 1;
    // An upper-case letter; the test with Alt types it without Shift to show that case does not
    // matter.
    cancel_def->mnemonic = 'C';
    XinRect area{40, 8, 120, 160};
    // The container's first tab stop is kRadio1; a link to the container's cid ends up there.
    XI_OBJ_DEF* container = xi_add_container_def(def, kRadios, &area, 1, kRadio1, 0);
    for (int32_t cid = kRadio1; cid <= kRadio3; ++cid) {
      // The buttons are linked 11 to 12 to 13, and the last one leads out of the container to
      // kName. They get no rectangle of their own; a test that needs one reads it from the object.
      XI_OBJ_DEF* radio = xi_add_button_def(container, cid, nullptr, XI_ATR_FOCUSABLE, "Radio",
                                            cid == kRadio3 ? kName : cid + 1);
      static_cast<XI_BUTTON_DEF*>(radio->v)->button_type = 2;
    }
    XI_OBJ_DEF* form = xi_add_form_def(def, kForm, kOk);
    xi_add_field_def(form, kName, 16, 1, 20, XI_ATR_FOCUSABLE, kCity, 20, 0, 0, 0, 0, 0);
    xi_add_field_def(form, kCity, 28, 1, 20, XI_ATR_FOCUSABLE, kOk, 20, 0, 0, 0, 0, 0);
    XinRect label{250, 8, 270, 100};
    XI_OBJ_DEF* text = xi_add_text_def(def, kLabel, nullptr, XI_ATR_ENABLED | XI_ATR_VISIBLE, "Cancel label");
    static_cast<XI_TEXT_DEF*>(text->v)->pixel_rect = label;
    // Both definitions belong to the same tree and must still exist here; CreateFrom takes the
    // tree on the next line.
    cancel_def->label_def = text; // the button, created first, hands its object to the text
    itf_ = XiTestHost::CreateFrom(def);
    ASSERT_NE(itf_, nullptr);
    input_ = XinInputWidget(xi_get_window(itf_));
    ASSERT_NE(input_, nullptr);
    // Keys reach the layer through the focused widget of the active window, so both calls and the
    // pump come before the first key.
    input_->activateWindow();
    input_->setFocus();
    XiTestHost::Pump();
  }
  void TearDown() override { XiTestHost::Close(itf_); }

  XI_OBJ* Obj(int32_t cid) { return xi_get_obj(itf_, cid); }
  //! Moves the focus and lets the repaint it asks for happen, as between two typed keys.
  bool Focus(XI_OBJ* object) {
    const bool moved = xi_focus_set(object, 0) != 0;
    XiTestHost::Pump();
    return moved;
  }
  // -1 stands for no focus object, which matches no cid of this interface.
  int32_t FocusCid() { return xi_get_focus(itf_) ? xi_get_focus(itf_)->cid : -1; }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Emptied before the key and not after it, so the events stay readable until the next one.
    XiTestHost::Recorded().clear();
    QTest::keyClick(input_, key, modifiers);
    XiTestHost::Pump();
  }
  //! The object events (not the native ones) since the last key, with their object's cid.
  static std::vector<std::pair<int32_t, int32_t>> ObjectEvents() {
    std::vector<std::pair<int32_t, int32_t>> events;
    for (const XiRecordedEvent& recorded : XiTestHost::Recorded()) {
      const XI_EVENT& event = recorded.event;
      // These types are left out so that the expected lists hold just the focus, form, field and
      // button events.
      if (event.type == XIE_XIN_EVENT || event.type == XIE_XIN_POST_EVENT || event.type == XIE_UPDATE ||
          event.type == XIE_COMMAND)
        continue;
      // An event without an object, such as XIE_FOCUS_DONE, is given cid 0. The object is looked
      // at after the event is over, so do not call this when a script has deleted one of the
      // objects.
      events.emplace_back(event.type, event.object.obj ? event.object.obj->cid : 0);
    }
    return events;
  }
  static std::vector<int32_t> Reasons(int32_t type) {
    std::vector<int32_t> reasons;
    for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
      if (recorded.event.type == type)
        reasons.push_back(recorded.event.object.reason);
    return reasons;
  }
  // Gives the cid of the first button press recorded, or 0 for none; no button here has cid 0.
  static int32_t Pressed() {
    for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
      if (recorded.event.type == XIE_BUTTON)
        return recorded.event.object.obj->cid;
    return 0;
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
  QWidget* input_ = nullptr;
};

using Events = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(XiNavigationTest, TheInitialFocusIsTheFirstFocusTarget) {
  EXPECT_EQ(FocusCid(), kOk);
}

TEST_F(XiNavigationTest, TabAndBackTabFollowTheChainOfTabCids) {
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCid(), kCancel);
  Key(Qt::Key_Tab);
  // Cancel's tab link names the container, yet the focus lands on its first radio button.
  EXPECT_EQ(FocusCid(), kRadio1);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusCid(), kCancel);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusCid(), kOk);
}

TEST_F(XiNavigationTest, TabLeavesARadioContainerAndTheDownArrowWalksThroughIt) {
  ASSERT_TRUE(Focus(Obj(kRadio1)));
  Key(Qt::Key_Down);
  EXPECT_EQ(FocusCid(), kRadio2);
  // Tab goes from the second radio button to the field and leaves the third one out, although the
  // links would lead there next.
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCid(), kName);
  // Backwards, a radio button stands for its container's first button.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusCid(), kRadio1);
}

TEST_F(XiNavigationTest, EnteringAndLeavingFieldsSendsFormAndFieldEventsInOrder) {
  ASSERT_TRUE(Focus(Obj(kRadio3)));
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCid(), kName);
  // The form is told before its field. XIE_FOCUS_DONE closes every move.
  EXPECT_EQ(ObjectEvents(), (Events{{XIE_ON_FORM, kForm}, {XIE_ON_FIELD, kName}, {XIE_FOCUS_DONE, 0}}));
  // Reason 1 is the one a move by Tab carries.
  EXPECT_EQ(Reasons(XIE_ON_FIELD), std::vector<int32_t>{1});
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCid(), kCity);
  // Both fields belong to the same form, so the form hears nothing of this step.
  EXPECT_EQ(ObjectEvents(), (Events{{XIE_OFF_FIELD, kName}, {XIE_ON_FIELD, kCity}, {XIE_FOCUS_DONE, 0}}));
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCid(), kOk);
  // Leaving runs the other way round: the field first, then its form.
  EXPECT_EQ(ObjectEvents(), (Events{{XIE_OFF_FIELD, kCity}, {XIE_OFF_FORM, kForm}, {XIE_FOCUS_DONE, 0}}));
}

TEST_F(XiNavigationTest, ARefusedLeavingEventKeepsTheFocus) {
  ASSERT_TRUE(Focus(Obj(kName)));
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_OFF_FIELD)
      event->refused = 1;
  };
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCid(), kName);
  // The refusal stops the move after its first event, but XIE_FOCUS_DONE is still sent.
  EXPECT_EQ(ObjectEvents(), (Events{{XIE_OFF_FIELD, kName}, {XIE_FOCUS_DONE, 0}}));
  // The queue has to be idle again after a refused move, or later moves would wait behind it.
  EXPECT_EQ(xi_itf_data(itf_)->focus_queue_idle, 1);
}

TEST_F(XiNavigationTest, AMoveAskedForDuringAFocusEventRunsAfterTheMove) {
  XiTestHost::Script() = [this](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_ON_FIELD && event->object.obj->cid == kName) {
      // The target kCancel is a button, so the queued move sends no further XIE_ON_FIELD and the
      // script does not run in a circle.
      EXPECT_EQ(xi_focus_set(Obj(kCancel), 7), 1); // queued: answered at once
    }
  };
  ASSERT_TRUE(Focus(Obj(kName)));
  EXPECT_EQ(FocusCid(), kCancel);
}

TEST_F(XiNavigationTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  ASSERT_TRUE(Focus(Obj(kName)));
  Key(Qt::Key_Return);
  EXPECT_EQ(Pressed(), kOk);
  // Pressing the default button from a field leaves the focus in the field.
  EXPECT_EQ(FocusCid(), kName);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Pressed(), kCancel);
}

TEST_F(XiNavigationTest, EscapeDoesNotPressAHiddenCancelButton) {
  // Enabled without the visible bit means hidden; the button still exists and is still marked as
  // the cancel button.
  Obj(kCancel)->v.btn->attrib = XI_ATR_ENABLED;
  Key(Qt::Key_Escape);
  EXPECT_EQ(Pressed(), 0);
}

TEST_F(XiNavigationTest, EnterOnAFocusedButtonPressesThatButton) {
  ASSERT_TRUE(Focus(Obj(kCancel)));
  Key(Qt::Key_Return);
  // OK is the default button, but a focused button takes precedence over it.
  EXPECT_EQ(Pressed(), kCancel);
}

TEST_F(XiNavigationTest, WithEnterAsTabEnterMovesOnceLikeTabWithReason4) {
  xi_itf_data(itf_)->enter_as_tab = 1;
  ASSERT_TRUE(Focus(Obj(kName)));
  Key(Qt::Key_Return);
  // Had Enter been handled twice, as a key and as a character, the focus would have gone on from
  // City to OK.
  EXPECT_EQ(FocusCid(), kCity);
  // Reason 4 sets a move by Enter apart from one by Tab, which has reason 1.
  EXPECT_EQ(Reasons(XIE_ON_FIELD), std::vector<int32_t>{4});
  EXPECT_EQ(Pressed(), 0);
}

TEST_F(XiNavigationTest, AltWithTheAccessCharacterPressesTheButtonWithoutRegardToCase) {
  Key(Qt::Key_C, Qt::AltModifier);
  EXPECT_EQ(Pressed(), kCancel);
}

TEST_F(XiNavigationTest, AClickOnAStaticTextThatLabelsAButtonPressesItAndFocusesIt) {
  XiTestHost::Recorded().clear();
  // The point is 50 across and 260 down, within the label, which reaches from 8 to 100 across and
  // from 250 to 270 down.
  QTest::mouseClick(input_, Qt::LeftButton, Qt::NoModifier, QPoint(50, 260));
  XiTestHost::Pump();
  EXPECT_EQ(Pressed(), kCancel);
  EXPECT_EQ(FocusCid(), kCancel);
}

TEST_F(XiNavigationTest, SpacePressesTheFocusedButton) {
  Key(Qt::Key_Space);
  EXPECT_EQ(Pressed(), kOk);
}

TEST_F(XiNavigationTest, AClickOnASelfDrawnButtonPressesItOnlyWhenReleasedInside) {
  XiTestHost::Recorded().clear();
  // 40 across and 20 down lies in OK, which covers 8 to 88 across and 8 to 32 down.
  QTest::mouseClick(input_, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
  XiTestHost::Pump();
  EXPECT_EQ(Pressed(), kOk);
  XiTestHost::Recorded().clear();
  // The press is on Cancel, 96 to 176 across; the release far outside must count as no press at
  // all.
  QTest::mousePress(input_, Qt::LeftButton, Qt::NoModifier, QPoint(120, 20));
  QTest::mouseMove(input_, QPoint(300, 250));
  QTest::mouseRelease(input_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
  XiTestHost::Pump();
  EXPECT_EQ(Pressed(), 0);
  // The button must also come up again, or it would be left drawn as pressed.
  EXPECT_EQ(Obj(kCancel)->v.btn->down, 0);
}

TEST_F(XiNavigationTest, TheObjectUnderAPointIsTheDeepestVisibleOne) {
  // XinPoint has the vertical position first, so {20, 40} is the same spot as QPoint(40, 20) in
  // the click test.
  EXPECT_EQ(xi_obj_at_point(itf_, XinPoint{20, 40}), Obj(kOk));
  const XinRect radio = Obj(kRadio2)->v.btn->rect;
  // The container covers this point too, and the radio button inside it must win.
  EXPECT_EQ(xi_obj_at_point(itf_, XinPoint{(radio.top + radio.bottom) / 2, radio.left + 2}), Obj(kRadio2));
  // The window is 300 high and 400 wide, so this point is inside it but on no object.
  EXPECT_EQ(xi_obj_at_point(itf_, XinPoint{290, 390}), nullptr);
}

TEST_F(XiNavigationTest, KeysCarryTheirModifiersInTheHighBits) {
  XinEvent event{};
  event.type = XinEventChar;
  event.key.key = 'a';
  event.key.shift = 1;
  event.key.alt = 1;
  // The two modifiers add 0x10000000 and 0x40000000 above the character, so 'a', 0x61, gives
  // 0x50000061.
  EXPECT_EQ(xi_key_with_modifiers(&event), 'a' + 0x10000000 + 0x40000000);
}

TEST_F(XiNavigationTest, SearchModesAndAnUnknownModeIsFatal) {
  EXPECT_EQ(xi_obj_search(itf_, XI_SEARCH_FIRST_FIELD, 0), Obj(kName));
  // Searches backwards along the chain: the object whose tab link is kCity is kName.
  EXPECT_EQ(xi_obj_search(itf_, XI_SEARCH_TAB_CID, kCity), Obj(kName));
  // 7 is no known mode; the search raises error 20002 and, as the handler lets it go on, answers
  // null.
  EXPECT_EQ(xi_obj_search(itf_, 7, 0), nullptr);
  EXPECT_EQ(g_raised, std::vector<int32_t>{20002});
}

TEST_F(XiNavigationTest, AChainThatNeverReturnsEndsAtTheStart) {
  Obj(kCity)->v.field->tab_cid = kName; // Name -> City -> Name: OK is never reached
  // Without the visible bit Name cannot take the focus, so from City the walk passes Name and
  // comes back to City, its own start.
  Obj(kName)->v.field->attrib = XI_ATR_ENABLED;
  EXPECT_EQ(xi_tab_next(Obj(kCity), XI_TAB_NEXT, 9), Obj(kCity));
}

TEST_F(XiNavigationTest, EnterNavigationNeedsAFocusableFirstObject) {
  // No object has cid 999, so nothing is set up and the answer is 0.
  EXPECT_EQ(xi_enter_nav_set(itf_, 999, 1000, kOk), 0);
  EXPECT_EQ(xi_enter_nav_set(itf_, kName, kCity, kOk), 1);
  EXPECT_EQ(xi_itf_data(itf_)->enter_nav_on, 1);
}

TEST_F(XiNavigationTest, TypingAMinusAndEnterInAnUnchangedFieldMovesToTheNavigationTarget) {
  ASSERT_TRUE(Focus(Obj(kName)));
  ASSERT_EQ(xi_enter_nav_set(itf_, kName, kCity, kCancel), 1);
  // Mark 1 is the state the minus key is expected to find; typing it raises the mark to 2, and
  // Enter then goes to the target.
  Obj(kName)->mark = 1;
  Key(Qt::Key_Minus);
  EXPECT_EQ(Obj(kName)->mark, 2);
  Key(Qt::Key_Return);
  EXPECT_EQ(FocusCid(), kCancel);
  // Reason 12 tells this move from Enter used as Tab. The navigation is used up by it:
  // enter_nav_on falls to 0 and enter_nav_used becomes 1.
  EXPECT_EQ(Reasons(XIE_OFF_FIELD), std::vector<int32_t>{12});
  EXPECT_EQ(xi_itf_data(itf_)->enter_nav_on, 0);
  EXPECT_EQ(xi_itf_data(itf_)->enter_nav_used, 1);
}

} // namespace

namespace {

TEST_F(XiNavigationTest, TheFrameworkNamesReachTheSameCalls) {
  EXPECT_EQ(xi_set_focus(Obj(kCancel)), 1);
  EXPECT_EQ(FocusCid(), kCancel);
  // Asked between two moves, so no change of focus is under way.
  EXPECT_EQ(xi_focus_changing(itf_), 0);
  xi_set_checked(Obj(kRadio2), 1);
  EXPECT_EQ(xi_get_checked(Obj(kRadio2)), 1);
  EXPECT_EQ(xi_set_focus_quiet(Obj(kName)), 1);
  EXPECT_EQ(FocusCid(), kName);
  EXPECT_EQ(xi_check_focus(itf_), 1);
}

} // namespace

namespace {

//! The character events the interface saw, as their 8-bit codes.
std::vector<int32_t> TypedKeys() {
  std::vector<int32_t> keys;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    if (recorded.event.type == XIE_XIN_EVENT && recorded.event.native.type == XinEventChar)
      keys.push_back(uint16_t(recorded.event.native.key.key));
  return keys;
}

TEST_F(XiNavigationTest, TypedUnicodeArrivesAsWindows1252Characters) {
  ASSERT_TRUE(Focus(Obj(kName)));
  XiTestHost::Recorded().clear();
  // Typed as a keyboard layout gives them: the text of each key press.
  for (const auto& [key, text] : {std::pair{Qt::Key_Eacute, u"\u00E9"}, std::pair{Qt::Key_unknown, u"\u20AC"},
                                  std::pair{Qt::Key_A, u"a"}}) {
    // Sends the text along with the key code. For the second entry the code is Key_unknown, so the
    // character can come from the text alone.
    QTest::sendKeyEvent(QTest::Press, input_, key, QString::fromUtf16(text), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, input_, key, QString::fromUtf16(text), Qt::NoModifier);
  }
  XiTestHost::Pump();
  // U+00E9 has the same code in Windows-1252, 0xE9, whereas the euro sign U+20AC becomes 0x80.
  EXPECT_EQ(TypedKeys(), (std::vector<int32_t>{0xE9, 0x80, 'a'}));
}

TEST_F(XiNavigationTest, ControlWithALetterArrivesAsItsControlCharacter) {
  ASSERT_TRUE(Focus(Obj(kName)));
  Key(Qt::Key_B, Qt::ControlModifier);
  // B is the second letter, so Control with it gives character 2.
  EXPECT_EQ(TypedKeys(), std::vector<int32_t>{2});
  EXPECT_EQ(FocusCid(), kName);
}

} // namespace

namespace {

TEST_F(XiNavigationTest, TextTypedIntoAFieldStaysThereWhenTabMovesOn) {
  ASSERT_TRUE(Focus(Obj(kName)));
  QTest::keyClicks(input_, "hi");
  XiTestHost::Pump();
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCid(), kCity);
  // Read after the focus has left, so the text must have been kept in the field and not just in
  // the editor.
  EXPECT_STREQ(xi_get_text(Obj(kName), nullptr, 0), "hi");
  QTest::keyClicks(input_, "yo");
  XiTestHost::Pump();
  EXPECT_STREQ(xi_get_text(Obj(kCity), nullptr, 0), "yo");
}

TEST_F(XiNavigationTest, AClickInAFieldMovesTheFocusThereWithItsEvents) {
  XinRect rect{};
  xi_get_rect(Obj(kCity), &rect);
  XiTestHost::Recorded().clear();
  QTest::mouseClick(input_, Qt::LeftButton, Qt::NoModifier, QPoint(rect.left + 4, (rect.top + rect.bottom) / 2));
  XiTestHost::Pump();
  EXPECT_EQ(FocusCid(), kCity);
  // Reason 3 is the one a move by mouse click carries.
  EXPECT_EQ(Reasons(XIE_ON_FIELD), std::vector<int32_t>{3});
}

} // namespace

namespace {

TEST_F(XiNavigationTest, TheTextBeamShowsOnlyOverAField) {
  ASSERT_TRUE(Focus(Obj(kName)));
  XinRect rect{};
  xi_get_rect(Obj(kCity), &rect);
  XinEvent move{};
  move.type = XinEventMouseMove;
  move.mouse.v = (rect.top + rect.bottom) / 2;
  move.mouse.h = rect.left + 4;
  // The pointer is over City while Name has the focus, so the answer depends on the object under
  // the pointer.
  EXPECT_EQ(xi_dispatch(itf_, &move, true), 1);
  move.mouse.v = 280;
  move.mouse.h = 380;
  EXPECT_EQ(xi_dispatch(itf_, &move, true), 0); // the focused field does not answer for the rest of the window
}

} // namespace

namespace {

TEST_F(XiNavigationTest, AltWithARadioButtonsAccessCharacterFocusesThenPressesIt) {
  xi_set_mnemonic(Obj(kRadio2), 'r', 0);
  Key(Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(FocusCid(), kRadio2);
  EXPECT_EQ(Pressed(), kRadio2);
  // One single move with reason 9 is finished; the press that follows it does not start another.
  EXPECT_EQ(Reasons(XIE_FOCUS_DONE), std::vector<int32_t>{9});
}

TEST_F(XiNavigationTest, AltWithAFieldsAccessCharacterMovesTheFocusThere) {
  xi_set_mnemonic(Obj(kCity), 'Y', 0);
  Key(Qt::Key_Y, Qt::AltModifier);
  EXPECT_EQ(FocusCid(), kCity);
  EXPECT_EQ(Reasons(XIE_ON_FIELD), std::vector<int32_t>{9});
  // For a field the access character moves the focus and presses nothing.
  EXPECT_EQ(Pressed(), 0);
}

} // namespace

namespace {

TEST_F(XiNavigationTest, ASelfDrawnAreaInTheChainTakesAndGivesUpTheFocusWithItsEvents) {
  constexpr int32_t kArea = 40;
  XinRect rect{200, 8, 240, 100};
  XI_OBJ_DEF* def = xi_add_self_drawn_def(nullptr, kArea, &rect, XI_ATR_FOCUSABLE);
  static_cast<XI_SELF_DRAWN_DEF*>(def->v)->tab_cid = kCancel;
  ASSERT_NE(xi_create(itf_, def), nullptr);
  // xi_create leaves the definition to its caller, unlike CreateFrom, so it is freed here and in
  // the group tests.
  xi_def_free(def);
  // Puts the area between OK and Cancel by changing the link of the live button; the area's own
  // link already leads to Cancel.
  Obj(kOk)->v.btn->tab_cid = kArea;
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCid(), kArea);
  EXPECT_EQ(ObjectEvents(), (Events{{XIE_ON_SELF_DRAWN, kArea}, {XIE_FOCUS_DONE, 0}}));
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusCid(), kCancel);
  EXPECT_EQ(ObjectEvents(), (Events{{XIE_OFF_SELF_DRAWN, kArea}, {XIE_FOCUS_DONE, 0}}));
  // Going backwards finds the area through its tab link to Cancel.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusCid(), kArea);
}

TEST_F(XiNavigationTest, GroupsHearOfTheFocusEnteringAndLeavingTheirMembers) {
  constexpr int32_t kGroup = 50;
  const int32_t members[] = {kName, kCity};
  XI_OBJ_DEF* def = xi_add_group_def(nullptr, kGroup, 2, members);
  ASSERT_NE(xi_create(itf_, def), nullptr);
  xi_def_free(def);
  ASSERT_TRUE(Focus(Obj(kRadio3)));
  Key(Qt::Key_Tab);
  // The group stands between the form and the field: the form is told first, the field last.
  EXPECT_EQ(ObjectEvents(),
            (Events{{XIE_ON_FORM, kForm}, {XIE_ON_GROUP, kGroup}, {XIE_ON_FIELD, kName}, {XIE_FOCUS_DONE, 0}}));
  Key(Qt::Key_Tab); // within the group: no group events
  EXPECT_EQ(ObjectEvents(), (Events{{XIE_OFF_FIELD, kName}, {XIE_ON_FIELD, kCity}, {XIE_FOCUS_DONE, 0}}));
  Key(Qt::Key_Tab);
  EXPECT_EQ(ObjectEvents(), (Events{{XIE_OFF_FIELD, kCity}, {XIE_OFF_GROUP, kGroup}, {XIE_OFF_FORM, kForm},
                                    {XIE_FOCUS_DONE, 0}}));
}

// One Tab from start, with the first event of type refused turned down, and the full order of
// events it must cause.
struct RefusedEntryCase {
  int32_t start, refused;
  Events events;
};

// A Tab whose entering events are refused keeps the focus where it was, and the groups and form the
// move told it had left (or entered) are told the opposite in the reverse order; the field left is
// not entered again, as after a refused leaving event of its own.
TEST_F(XiNavigationTest, ARefusedEntryTellsTheGroupsAndFormOfBothSidesWhereTheFocusStays) {
  constexpr int32_t kFields = 50, kOkGroup = 51, kCancelGroup = 52;
  const int32_t fields[] = {kName, kCity}, ok[] = {kOk}, cancel[] = {kCancel};
  for (auto [cid, count, members] : {std::tuple{kFields, 2, fields}, std::tuple{kOkGroup, 1, ok},
                                     std::tuple{kCancelGroup, 1, cancel}}) {
    XI_OBJ_DEF* def = xi_add_group_def(nullptr, cid, count, members);
    ASSERT_NE(xi_create(itf_, def), nullptr);
    xi_def_free(def);
  }
  // In the first case City, its group and its form are left, then OK's group refuses. That group
  // is not told of a leaving, since it was not entered; form and fields' group are entered again.
  // In the third the field refuses, so the group and form just entered are left in reverse.
  const RefusedEntryCase cases[] = {
      {kCity, XIE_ON_GROUP, {{XIE_OFF_FIELD, kCity}, {XIE_OFF_GROUP, kFields}, {XIE_OFF_FORM, kForm},
                             {XIE_ON_GROUP, kOkGroup}, {XIE_ON_FORM, kForm}, {XIE_ON_GROUP, kFields},
                             {XIE_FOCUS_DONE, 0}}},
      {kOk, XIE_ON_GROUP, {{XIE_OFF_GROUP, kOkGroup}, {XIE_ON_GROUP, kCancelGroup}, {XIE_ON_GROUP, kOkGroup},
                           {XIE_FOCUS_DONE, 0}}},
      {kRadio3, XIE_ON_FIELD, {{XIE_ON_FORM, kForm}, {XIE_ON_GROUP, kFields}, {XIE_ON_FIELD, kName},
                               {XIE_OFF_GROUP, kFields}, {XIE_OFF_FORM, kForm}, {XIE_FOCUS_DONE, 0}}},
  };
  for (const RefusedEntryCase& c : cases) {
    ASSERT_TRUE(Focus(Obj(c.start)));
    bool refused = false;
    XiTestHost::Script() = [&refused, type = c.refused](XI_OBJ*, XI_EVENT* event) {
      // Refuses the first such event alone. The events that take the move back can be of the same
      // type and have to go through.
      if (event->type == type && !refused)
        event->refused = refused = true;
    };
    Key(Qt::Key_Tab);
    // The script holds a reference to the local refused, so it must be gone before this round
    // ends.
    XiTestHost::Script() = nullptr;
    EXPECT_EQ(FocusCid(), c.start);
    EXPECT_EQ(ObjectEvents(), c.events) << c.start;
  }
}

} // namespace

namespace {

TEST_F(XiNavigationTest, AFieldDeletedByTheHandlerOfItsLeavingEventIsNeverReadAgain) {
  ASSERT_TRUE(Focus(Obj(kName)));
  XiTestHost::Script() = [](XI_OBJ* itf, XI_EVENT* event) {
    if (event->type == XIE_OFF_FIELD && event->object.obj->cid == kName)
      xi_delete(event->object.obj);
  };
  Key(Qt::Key_Tab);
  XiTestHost::Script() = nullptr;
  EXPECT_EQ(Obj(kName), nullptr);
  // The move goes on to the next field although the object it started from no longer exists.
  EXPECT_EQ(FocusCid(), kCity);
}

TEST_F(XiNavigationTest, ATargetDeletedByItsOwnEnteringEventLeavesTheFocusOnTheInterface) {
  ASSERT_TRUE(Focus(Obj(kName)));
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_ON_FIELD && event->object.obj->cid == kCity)
      xi_delete(event->object.obj);
  };
  Key(Qt::Key_Tab);
  XiTestHost::Script() = nullptr;
  EXPECT_EQ(Obj(kCity), nullptr);
  // The move had already left Name and its target is gone, so the interface itself holds the
  // focus.
  EXPECT_EQ(xi_get_focus(itf_), itf_);
}

TEST_F(XiNavigationTest, AButtonDeletedWhileItIsPressedEndsThePressQuietly) {
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_BUTTON)
      xi_delete(event->object.obj);
  };
  QTest::mouseClick(input_, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
  XiTestHost::Pump();
  // The deleted button had the focus as well, so this key also shows that no stale focus object is
  // used.
  Key(Qt::Key_Space); // the focus button goes the same way by key
  XiTestHost::Script() = nullptr;
  EXPECT_EQ(Obj(kOk), nullptr);
}

} // namespace

namespace {

TEST_F(XiNavigationTest, AChainThatLoopsPastItsFirstObjectEndsAtTheStart) {
  // OK -> Cancel (hidden) -> Name -> City -> Name ...: neither the start nor the first object comes
  // round again, and no object of the loop takes the focus.
  Obj(kCancel)->v.btn->attrib = XI_ATR_ENABLED;
  // The loop does not contain OK or Cancel, so waiting for either to come round would not end the
  // walk.
  Obj(kCancel)->v.btn->tab_cid = kName;
  Obj(kCity)->v.field->tab_cid = kName;
  // Visible without the enabled bit: neither field can take the focus.
  Obj(kName)->v.field->attrib = XI_ATR_VISIBLE;
  Obj(kCity)->v.field->attrib = XI_ATR_VISIBLE;
  EXPECT_EQ(xi_tab_next(Obj(kOk), XI_TAB_NEXT, 9), Obj(kOk));
}

} // namespace

namespace {

TEST_F(XiNavigationTest, WithEnterAsTabTheEnterCharacterNeverReachesTheNextField) {
  xi_itf_data(itf_)->enter_as_tab = 1;
  ASSERT_TRUE(Focus(Obj(kName)));
  XiTestHost::Recorded().clear();
  // Both the key and its character are pumped through after the focus has moved to City, so a
  // character let through would show up there.
  QTest::keyClick(input_, Qt::Key_Return);
  XiTestHost::Pump();
  EXPECT_EQ(FocusCid(), kCity);
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    EXPECT_NE(recorded.event.type, XIE_CHAR_FIELD); // neither field was offered the Enter
  EXPECT_STREQ(xi_get_text(Obj(kCity), nullptr, 0), "");
}

} // namespace

namespace {

TEST_F(XiNavigationTest, WithEnterAsTabAndNoNextObjectEnterPressesTheDefaultButton) {
  xi_itf_data(itf_)->enter_as_tab = 1;
  // The tab link leads nowhere, so Enter cannot act as Tab and falls back to the default button
  // while the focus stays.
  Obj(kCity)->v.field->tab_cid = 999; // names no object
  ASSERT_TRUE(Focus(Obj(kCity)));
  Key(Qt::Key_Return);
  EXPECT_EQ(FocusCid(), kCity);
  EXPECT_EQ(Pressed(), kOk);
}

} // namespace

}  // namespace xinavigationtest
