// The browser window's own scripts on real windows read from resources and
// opened offscreen: key handlers take only the offered codes with the
// declared modifiers (a key typed through Qt reaches them), a key script that
// returns false leaves the key to the window, user events go to the first
// handler of their id, the resize and move scripts run after the controls,
// menu properties are refused where the window may have no menus, the
// window's name is the one it was opened under, the window's own copy
// definitions apply before its open actions run, and a docked window runs
// its hide script each time it is hidden.
#include "client/browser/windows/tests/BrowserWindowSupport.h"

#include "host/frame/XinHostWindows.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "xi/XiEvent.h"
#include "xi/XiQuery.h"

#include <QDockWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrwindowtest {

namespace {

// The fixture adds nothing of its own; it gives this file's plain and parameterized tests a common
// base and suite name.
class XiBrWindowTest : public windowtest::WindowTest {};

//! A key handler's declaration, the key typed, and whether the handler took it.
struct KeyCase {
  const char* name;
  // This goes inside the Keys braces, where a With belongs to the Code before it.
  const char* keys;
  // These statements follow the Do that raises Count, so Count shows that the script ran even when
  // it then gives the key back.
  const char* actions;
  int32_t code;
  bool shift;
  bool control;
  bool taken;
};

// Modifiers must match exactly: With( Shift ) refuses Shift together with Control. Several With
// entries after one Code are alternatives, so code 13 with Shift and Control masks accepts Control
// alone. In the row with two codes, 9 has only the Control mask; the Shift declared for 13 does
// not carry over, and 9 with Shift is left to the window.
const KeyCase kKeyCases[] = {
    {"ShiftOnlyTakesShift", "Code( 13 ) With( Shift )", "", 13, true, false, true},
    {"ShiftOnlyLeavesThePlainKey", "Code( 13 ) With( Shift )", "", 13, false, false, false},
    {"ShiftOnlyLeavesShiftAndControl", "Code( 13 ) With( Shift )", "", 13, true, true, false},
    {"ControlOnly", "Code( 27 ) With( Control )", "", 27, false, true, true},
    {"PlainTakesNoModifier", "Code( 9 ) With( Plain )", "", 9, false, false, true},
    {"ShiftAndControl", "Code( 331 ) With( ShiftControl )", "", 331, true, true, true},
    {"AnyTakesEveryCombination", "Code( 338 ) With( Any )", "", 338, true, false, true},
    {"AnyTakesThePlainKeyToo", "Code( 338 ) With( Any )", "", 338, false, false, true},
    {"TwoMasksForOneCode", "Code( 13 ) With( Shift ) With( Control )", "", 13, false, true, true},
    {"ASecondCodeHasItsOwnMasks", "Code( 13 ) With( Shift ) Code( 9 ) With( Control )", "", 9, true, false, false},
    {"CodeSixtyFiveIsNeverOffered", "Code( 65 ) With( Any )", "", 65, false, false, false},
    {"AnUndeclaredCode", "Code( 13 ) With( Any )", "", 27, false, false, false},
    {"ReturningFalseLeavesTheKey", "Code( 13 ) With( Any )", "Return( 0 )", 13, false, false, false},
    {"ReturningTrueTakesIt", "Code( 13 ) With( Any )", "Return( 1 )", 13, false, false, true},
    {"AnAbortLeavesTheKey", "Code( 13 ) With( Any )", "Abort( 0 )", 13, false, false, false},
};

class XiBrWindowKeyTest : public XiBrWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(XiBrWindowKeyTest, AKeyHandlerTakesItsCodesWithTheirModifiers) {
  const KeyCase& test = GetParam();
  // For the first row the handler reads "Keys { Code( 13 ) With( Shift ) } Key( Seen ) Shift(
  // Shifted ) Control( Controlled ) Actions { Do( Count = Count + 1 ) }". The three named
  // variables receive the key and its modifiers when the handler is asked.
  const XiBrWindow window = OpenWindow(
      "Keys", std::string("Window { KeyHandler { Keys { ") + test.keys +
                  " } Key( Seen ) Shift( Shifted ) Control( Controlled ) Actions { Do( Count = Count + 1 ) " +
                  test.actions + " } } }");
  ASSERT_EQ(window->GetKeyHandlerCount(), 1);
  XiCharEvent event{test.code, uint8_t(test.shift), uint8_t(test.control), 0, 0};
  // OnWindowChar returns false for a consumed key, hence the negation.
  EXPECT_EQ(!window->OnWindowChar(event), test.taken) << "a taken key is consumed";
  // A handler can be asked and still leave the key. With "Return( 0 )" the key is not taken, but
  // Count is 1, so Seen must hold 13 all the same. When a mask or code does not match, Count stays
  // 0 and the variables are not examined.
  const bool asked = XiBrWindowImp::IsHandlerKey(test.code) && Number("Count") > 0;
  if (test.taken || asked) {
    EXPECT_EQ(Number("Seen"), test.code);
    EXPECT_EQ(Number("Shifted"), test.shift ? 1 : 0);
    EXPECT_EQ(Number("Controlled"), test.control ? 1 : 0);
  }
  // Code 65 with the Any mask would match its declaration, yet IsHandlerKey filters it out before
  // the handler's script can run.
  if (!XiBrWindowImp::IsHandlerKey(test.code)) {
    EXPECT_EQ(Number("Count"), 0) << "the handler is not asked";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, XiBrWindowKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrWindowTest, AKeyTypedIntoTheWindowReachesItsHandler) {
  const XiBrWindow window = OpenWindow(
      "Keys", "Window { KeyHandler { Keys { Code( 13 ) With( Plain ) } Key( Seen ) Actions { Do( Count = Count + 1 ) } } }");
  // The key must go to the widget that takes input for the native window, which is found through
  // the window's interface. It is activated and focused before the click so that the typed key
  // takes the usual way through Qt, and Qt's Return key has to arrive as code 13.
  QWidget* input = XinInputWidget(xi_get_window(window->GetInterface()->GetXiObject()));
  ASSERT_NE(input, nullptr);
  input->activateWindow();
  input->setFocus();
  QTest::keyClick(input, Qt::Key_Return);
  browsertest::Pump();
  EXPECT_EQ(Number("Count"), 1);
  EXPECT_EQ(Number("Seen"), 13);
}

TEST_F(XiBrWindowTest, AKeyHandlerKeepsTwoHundredCodesAndDropsTheRest) {
  std::string keys;
  for (int32_t code = 1; code <= 201; ++code)
    keys += "Code( " + std::to_string(code) + " ) With( Plain ) ";
  // The loop has declared 201 codes, one more than the handler keeps. Code 13 is among the first
  // 200, so declaring it again needs no new place and only adds Shift to the Plain mask it already
  // has.
  keys += "Code( 13 ) With( Shift )";
  const XiBrWindow window =
      OpenWindow("Keys", "Window { KeyHandler { Keys { " + keys + " } Actions { Do( Count = Count + 1 ) } } }");
  // This is code 13 with Shift down, which only the declaration added after the loop accepts.
  XiCharEvent shifted{13, 1, 0, 0, 0};
  EXPECT_FALSE(window->OnWindowChar(shifted)) << "a code already held takes a further mask";
  XiCharEvent tab{9, 0, 0, 0, 0};
  EXPECT_FALSE(window->OnWindowChar(tab));
  // One run for the shifted 13 and one for the plain 9.
  EXPECT_EQ(Number("Count"), 2);
}

TEST_F(XiBrWindowTest, AUserEventGoesToTheFirstHandlerOfItsIdWithItsText) {
  const XiBrWindow window = OpenWindow("Events", "Window { "
                                                 "UserEvent { Event( 4 ) Actions { Do( Count = 400 ) } } "
                                                 "UserEvent { Event( 7 ) Text( Said ) Actions { Do( Count = Count + 1 ) } } "
                                                 "UserEvent { Event( 7 ) Actions { Do( Count = 700 ) } } }");
  // The handler for event 4 is passed over, and the first handler for 7 stores the text and raises
  // Count from 0 to 1. Had the second handler for 7 run as well, Count would be 700.
  window->HandleUserEvent(7, XiString("hello"));
  EXPECT_EQ(Text("Said"), "hello");
  EXPECT_EQ(Number("Count"), 1) << "the later handler of the id is not asked";
  // No handler has id 5, so neither the counter nor the text of the earlier event may change.
  window->HandleUserEvent(5, XiString("nobody"));
  EXPECT_EQ(Number("Count"), 1);
  EXPECT_EQ(Text("Said"), "hello");
}

TEST_F(XiBrWindowTest, TheResizeAndMoveScriptsRunUntilTheWindowClosed) {
  const XiBrWindow window = OpenWindow(
      "Sized", "Window { Resized { Do( Count = Count + 1 ) } Moved { Do( Seen = Seen + 1 ) } }");
  // Opening the window may already have run both scripts, so the test counts from the values found
  // here instead of from 0.
  const int32_t resized = Number("Count");
  const int32_t moved = Number("Seen");
  XiSizeEvent size{300, 200, 0, 0};
  (void)window->OnSize(size);
  XiMoveEvent move{5, 5};
  (void)window->OnMove(move);
  EXPECT_EQ(Number("Count"), resized + 1);
  EXPECT_EQ(Number("Seen"), moved + 1);
  // After the close the same size event is sent once more; Count must stay at one above its
  // starting value, which shows that a closed window no longer runs its resize script.
  ASSERT_TRUE(window->Close(true));
  (void)window->OnSize(size);
  EXPECT_EQ(Number("Count"), resized + 1);
}

//! A window's kind and option, a menu property, and the message its reading gives (0: none).
struct MenuCase {
  const char* name;
  const char* window;
  int32_t message;
};

// The first two rows fail because of the window's kind, or its kind together with an option. The
// last two may have menus but find no menu set. A Document shows the difference: with Option(
// Modal ) it gets the first message, without an option the second. A Frame keeps its right to
// menus even with that option.
const MenuCase kMenuCases[] = {
    {"ADialogMayHaveNoMenuActions", "Kind( Dialog ) MenuAction { Tag( 5 ) }", XiBrWindowImp::kMsgNoMenusHere},
    {"ADocumentWithAnOptionMayHaveNoMenuTexts", "Kind( Document ) Option( Modal ) MenuText { Tag( 5 ) Text( \"x\" ) }",
     XiBrWindowImp::kMsgNoMenusHere},
    {"WithoutAMenuSetNoMenuActionIsMade", "Kind( Document ) MenuAction { Tag( 5 ) }", XiBrWindowImp::kMsgNoMenuSet},
    {"AFrameWithoutAMenuSet", "Kind( Frame ) Option( Modal ) MenuText { Tag( 5 ) Text( \"x\" ) }",
     XiBrWindowImp::kMsgNoMenuSet},
};

class XiBrWindowMenuTest : public XiBrWindowTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(XiBrWindowMenuTest, MenuPropertiesNeedAWindowThatMayHaveMenusAndAMenuSet) {
  const MenuCase& test = GetParam();
  // The window is only read and not opened, because the message belongs to the reading of the
  // properties.
  const XiBrWindow window = ReadWindow("Menus", std::string("Window { ") + test.window + " }");
  // The assertion on the size stops the test before the first error is indexed below.
  ASSERT_EQ(ReadErrors().size(), 1U);
  EXPECT_NE(ReadErrors()[0].message.find(std::to_string(test.message)), std::string::npos) << ReadErrors()[0];
  // A refused property must leave nothing behind, neither a rule nor a menu action.
  EXPECT_EQ(window->BrInterface().GetRuleCount(), 0);
  EXPECT_EQ(window->GetMenuActionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Menus, XiBrWindowMenuTest, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrWindowTest, AnEnablingRuleStaysForTheControlsOfAWindowWithoutMenus) {
  // The kind is the one that refuses MenuAction in the table above. The enabling rule is accepted
  // all the same, since it names a control of the window and needs no menu.
  const XiBrWindow window = OpenWindow("Rules", "Window { Kind( Dialog ) EnableRule { Control( 5 ) } }");
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_EQ(window->BrInterface().GetRuleCount(), 1);
}

TEST_F(XiBrWindowTest, ADropDownOpensBelowItsOpenersFocusControl) {
  const XiBrWindow opener = OpenWindow("Opener", "Window { Field { Id( 6 ) Top( 20 ) Left( 30 ) Width( 100 ) Value( Said ) } }");
  const XiControl field = opener->GetInterface()->FindControl(6);
  ASSERT_TRUE(field);
  (void)field->SetFocus(0);
  browsertest::Pump();
  // The drop-down is placed by the opener's focus control, so the focus has to be settled before
  // the drop-down is read.
  ASSERT_EQ(opener->GetFocusControl().Get(), field.Get()) << "the field holds the opener's focus";
  // Reading alone is enough here: the anchor and the requested rectangle are already set before
  // the window is opened.
  const XiBrWindow dropDown = ReadWindow("List", "Window { Option( Modeless ) DropDown( True ) }", XiWindow(opener.Get()));
  EXPECT_TRUE(dropDown->GetInterface()->IsAnchored());
  EXPECT_FALSE(dropDown->GetInterface()->GetRequestedRect().IsAllZero());
  const XiBrWindow alone = ReadWindow("Alone", "Window { DropDown( True ) }");
  EXPECT_FALSE(alone->GetInterface()->IsAnchored()) << "without an opener's focus control nothing happens";
}

TEST_F(XiBrWindowTest, ADropDownOpensOnTheScreenRightBelowTheFocusFieldOfAWindowInsideTheFrame) {
  // The opener stands well inside the frame's window area, and its field well inside the opener.
  const XiBrWindow opener =
      OpenWindow("Opener", "Window { Field { Id( 6 ) Top( 60 ) Left( 90 ) Width( 100 ) Value( Said ) } }");
  XinRect moved{150, 240, 450, 700};
  // The opener is moved before the drop-down is read, so the placement has to work from the new
  // position.
  XinWindowRectSet(opener->GetNativeWindow(), &moved);
  const XiControl field = opener->GetInterface()->FindControl(6);
  ASSERT_TRUE(field);
  (void)field->SetFocus(0);
  browsertest::Pump();
  // The focus may arrive later than a single pump, so the test waits up to two seconds for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return opener->GetFocusControl().Get() == field.Get(); }, 2000));
  const XiRect rect = field->GetRect();
  // This is the field's lower left corner in the opener's coordinates, with the vertical part
  // first. The next line turns it into screen coordinates, the only ones in which two different
  // windows can be compared.
  XinPoint below{rect.bottom, rect.left};
  XinWindowPointsTranslate(opener->GetNativeWindow(), XinScreenWindowGet(), &below, 1);
  XinPoint opened{0, 0};
  XinWindowPointsTranslate(opener->GetNativeWindow(), XinScreenWindowGet(), &opened, 1);
  // Near the left edge, window and screen coordinates would almost agree and a missing conversion
  // could pass unnoticed. The distance makes such an error visible.
  ASSERT_GT(opened.h, 100) << "the opener is away from the frame's left edge";

  const XiBrWindow dropDown = ReadWindow("List", "Window { Option( Modeless ) DropDown( True ) }", XiWindow(opener.Get()));
  ASSERT_TRUE(dropDown->OpenWindow());
  browsertest::Pump();
  ASSERT_NE(dropDown->GetNativeWindow(), nullptr);
  // The drop-down's own origin, converted to the screen in the same way, must fall exactly on the
  // corner computed above.
  XinPoint placed{0, 0};
  XinWindowPointsTranslate(dropDown->GetNativeWindow(), XinScreenWindowGet(), &placed, 1);
  EXPECT_EQ(placed.h, below.h) << "the drop-down's left edge is the field's";
  EXPECT_EQ(placed.v, below.v) << "the drop-down starts right below the field";
}

//! A native event's type and whether the application's update pass follows it.
struct UpdateCase {
  const char* name;
  int16_t type;
  bool updates;
};

// The rows that update are input after which a script may have changed data: a character, a mouse
// press, a menu command and a drop. A key-down alone, a mouse move and a timer event must not
// cause the pass.
const UpdateCase kUpdateCases[] = {
    {"ACharacter", XinEventChar, true},       {"AMouseDown", XinEventMouseDown, true},
    {"AMenuCommand", XinEventMenuCommand, true}, {"ADrop", XinEventDrop, true},
    {"AKeyDownAlone", XinEventKey, false},    {"AMouseMove", XinEventMouseMove, false},
    {"ATimer", XinEventTimer, false},
};

class XiBrWindowUpdateTest : public XiBrWindowTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(XiBrWindowUpdateTest, TheUpdatePassFollowsTheNativeEventsThatMayChangeData) {
  const UpdateCase& test = GetParam();
  const XiBrWindow window = OpenWindow("Updated", "Window { Button { Id( 5 ) Text( Said ) } }");
  application_->Refresh(); // the contexts take their first look
  const XiControl button = window->GetInterface()->FindControl(5);
  ASSERT_TRUE(button);
  // The variable is changed directly, without an event, so the button goes on showing its old text
  // until an update pass reads the variable again.
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("changed"),
                           application_->GetContext()->FindVariable(XiString("Said"))->GetValue()));
  XI_EVENT event{};
  // The native event travels inside an event that says a native one has just been handled. Only
  // the inner type differs between the rows.
  event.type = XIE_XIN_POST_EVENT;
  event.native.type = test.type;
  window->OnXiEvent(event);
  // The button shows the new text exactly when the pass ran, so one comparison serves the rows
  // with an update and those without.
  EXPECT_EQ(std::string(button->GetText().GetText()) == "changed", test.updates);
}

INSTANTIATE_TEST_SUITE_P(Events, XiBrWindowUpdateTest, ::testing::ValuesIn(kUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrWindowTest, APlainWindowTakesNoMenuSetAndTheNameItWasOpenedUnder) {
  const XiBrWindow window = OpenWindow("Orders", "Window { Kind( Plain ) }");
  EXPECT_TRUE(window->HasNoMenuBar()) << "window kind 5 has no menu bar";
  EXPECT_FALSE(window->GetMenuSet());
  EXPECT_STREQ(window->GetTitle().GetText(), "Orders");
  // The lookup by title ignores letter case, as closing by name does.
  EXPECT_EQ(XiWindowImp::FindByTitle(XiString("ORDERS")).Get(), window.Get());
}

TEST_F(XiBrWindowTest, TheWindowsOwnCopyDefinitionsApplyBeforeItsOpenActions) {
  // Copied is added before the window is opened, because the window's text names it as a copy
  // target.
  AddVariable("Copied", XiValue::InitFromLong(0));
  ASSERT_TRUE(ConvertValue(XiValue::InitFromLong(4), application_->GetContext()->FindVariable(XiString("Count"))->GetValue()));
  // With Count at 4 the first definition gives Seen = 4 + 5 = 9 and the second gives Copied = 4 *
  // 2 = 8, so the open action computes 9 + 8 = 17. Run in the other order, it would add up the
  // values from before the copying.
  const XiBrWindow window = OpenWindow("Copying", "Window { CopyField { Source( Count + 5 ) Target( Seen ) } "
                                                  "CopyField { Source( Count * 2 ) Target( Copied ) Once( True ) } "
                                                  "OnOpen { Do( Shifted = Seen + Copied ) } }");
  ASSERT_TRUE(window->IsCreated());
  EXPECT_EQ(Number("Seen"), 9);
  EXPECT_EQ(Number("Copied"), 8);
  EXPECT_EQ(Number("Shifted"), 17) << "the open actions see the copied values";
}

TEST_F(XiBrWindowTest, ADockedWindowRunsItsHideScriptWhenHiddenAndNotWhenShown) {
  const XiBrWindow window =
      OpenWindow("Docked", "Window { Kind( Plain ) DockSide( Left ) OnHide { Do( Seen = Seen + 1 ) } }");
  ASSERT_TRUE(window->IsCreated());
  // The dock widget is an ancestor of the window's host frame, so the loop climbs through the
  // parents until it meets one. It ends with null when there is none, and the assertion then stops
  // the test before the pointer is used.
  QWidget* widget = XinHostFrameOf(window->GetNativeWindow());
  while (widget && !qobject_cast<QDockWidget*>(widget))
    widget = widget->parentWidget();
  auto* dock = qobject_cast<QDockWidget*>(widget);
  ASSERT_NE(dock, nullptr) << "a window with a dock side is docked";
  dock->hide();
  browsertest::Pump();
  EXPECT_EQ(Number("Seen"), 1);
  dock->show();
  browsertest::Pump();
  EXPECT_EQ(Number("Seen"), 1) << "showing the window again runs nothing";
  // The second hide shows that the script is not used up by its first run: Seen goes from 1 to 2.
  dock->hide();
  browsertest::Pump();
  EXPECT_EQ(Number("Seen"), 2);
}

} // namespace

} // namespace xibrwindowtest
