/*
 * Creates native buttons, documents and popups, feeds them Qt input or direct calls on their core,
 * and checks which native events come out. The fixture makes one document per test, and child
 * controls take it as parent. Control events are therefore looked up under the document, while the
 * plain mouse events of a button are looked up under the button. Windows share one event log, so a
 * test clears it after its preparations and filters it by window before it asserts. Closing is
 * partly posted, and those tests deliver the posted events before they look at the result.
 */
#include "host/frame/XinHostWindows.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinApp.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrivateEvent.h"
#include "host/tests/XinTestHost.h"

#include <QTest>

#include <array>

#include <gtest/gtest.h>

namespace {

class XinHostWindowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&document_, &def));
  }
  // Makes a child control of the document and returns it with the log already cleared, so what a
  // test finds afterwards comes from its own input and not from the creation. It uses EXPECT
  // because gtest's ASSERT macros need a function that returns void.
  XinWindow* Button(int32_t kind, int32_t id) {
    XinRect rect{10, 10, 34, 110};
    XinWindowDef def = XinTestHost::Definition(0, 0, &rect);
    def.kind = kind;
    def.id = id;
    def.parent = document_;
    XinWindow* button = nullptr;
    EXPECT_TRUE(XinWindowCreate(&button, &def));
    XinRecorded().clear();
    return button;
  }
  // Copies the control events out of the log. They are sought under the document because a native
  // button reports to its parent. The result stays valid when the log is cleared later.
  std::vector<XinEvent> ControlEvents() {
    std::vector<XinEvent> events;
    for (const XinEvent& event : XinRecordedOf(document_))
      if (event.type == XinEventControl)
        events.push_back(event);
    return events;
  }

  // Declared first, so it is built before the other members and destroyed after them; SetUp can
  // then already create windows.
  XinTestHost host_;
  // The order is top, left, bottom, right: 200 pixels high and 300 wide. Swapping the pairs would
  // change the mouse points that lie inside.
  XinRect rect_{10, 10, 210, 310};
  XinWindow* document_ = nullptr;
};

// Typing 1 on an unchecked box is reported to the document as a control event that names the box
// by id, kind and window.
TEST_F(XinHostWindowsTest, TypingOneOnAnUncheckedCheckBoxIsAControlEvent) {
  XinWindow* box = Button(XinDefCheckBox, 21);
  QTest::keyClick(box->host, Qt::Key_1);
  const std::vector<XinEvent> events = ControlEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].control.id, 21);
  EXPECT_EQ(events[0].control.control_kind, XinDefCheckBox);
  EXPECT_EQ(events[0].control.control_window, box);
  // The cast makes the comparison independent of sign: a 16-bit field holding -1 becomes 0xFFFF,
  // where an uncast -1 would be compared as an int with 65535 and differ.
  EXPECT_EQ(uint16_t(events[0].control.position), 0xFFFF);
}

// Counterpart of the test above: the box is already checked, so the 1 has nothing to change and
// reaches the document as a plain character. The log was last cleared in Button(), so the empty
// list also shows that setChecked() itself reports nothing.
TEST_F(XinHostWindowsTest, TypingOneOnACheckedCheckBoxGoesToTheParent) {
  XinWindow* box = Button(XinDefCheckBox, 22);
  static_cast<QCheckBox*>(box->host.data())->setChecked(true);
  QTest::keyClick(box->host, Qt::Key_1);
  EXPECT_TRUE(ControlEvents().empty());
  bool character = false;
  for (const XinEvent& event : XinRecordedOf(document_))
    character = character || (event.type == XinEventChar && event.key.key == '1');
  EXPECT_TRUE(character);
}

// A right press on the button is recorded under the document, with the point moved from the
// button's coordinates to the parent's. The button lies at left 10, top 10, so its point (5, 6)
// becomes h = 10 + 5 = 15 and v = 10 + 6 = 16.
TEST_F(XinHostWindowsTest, RightClickOnAButtonIsAParentMouseDownAtTheParentPoint) {
  XinWindow* button = Button(XinDefPushButton, 23);
  QTest::mousePress(button->host, Qt::RightButton, {}, QPoint(5, 6));
  std::vector<XinEvent> downs;
  for (const XinEvent& event : XinRecordedOf(document_))
    if (event.type == XinEventMouseDown)
      downs.push_back(event);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].mouse.button, 1);
  EXPECT_EQ(downs[0].mouse.h, 15);
  EXPECT_EQ(downs[0].mouse.v, 16);
}

//! The mouse events a window's core delivered, as (type, button, h, v).
std::vector<std::array<int32_t, 4>> MouseEventsOf(XinWindow* window) {
  std::vector<std::array<int32_t, 4>> mice;
  for (const XinEvent& event : XinRecordedOf(window))
    if (event.type == XinEventMouseDown || event.type == XinEventMouseUp || event.type == XinEventMouseMove ||
        event.type == XinEventMouseDouble)
      mice.push_back({event.type, event.mouse.button, event.mouse.h, event.mouse.v});
  return mice;
}

// Unlike the right button, left presses, moves and releases are found under the button itself and
// stay in its own coordinates. The press must come first and the release last with exact points.
// The move is merely searched for between them, so additional moves do not fail the test. Button()
// clears the log in each round, which keeps the three kinds apart.
TEST_F(XinHostWindowsTest, LeftButtonAndMovesOnNativeButtonsReachTheirCore) {
  for (const int32_t kind : {XinDefPushButton, XinDefRadioButton, XinDefCheckBox}) {
    SCOPED_TRACE(kind);
    XinWindow* button = Button(kind, 30 + kind);
    QTest::mousePress(button->host, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseMove(button->host, QPoint(7, 8));
    QTest::mouseRelease(button->host, Qt::LeftButton, {}, QPoint(7, 8));
    const std::vector<std::array<int32_t, 4>> mice = MouseEventsOf(button);
    ASSERT_FALSE(mice.empty());
    EXPECT_EQ(mice.front(), (std::array<int32_t, 4>{XinEventMouseDown, 0, 5, 6}));
    EXPECT_EQ(mice.back(), (std::array<int32_t, 4>{XinEventMouseUp, 0, 7, 8}));
    bool moved = false;
    for (const auto& mouse : mice)
      moved = moved || (mouse[0] == XinEventMouseMove && mouse[2] == 7 && mouse[3] == 8);
    EXPECT_TRUE(moved);
  }
}

// A press and release inside the button together give one control event, not one for each half of
// the click.
TEST_F(XinHostWindowsTest, PushButtonClickIsAControlEvent) {
  XinWindow* button = Button(XinDefPushButton, 24);
  QTest::mouseClick(button->host, Qt::LeftButton, {}, QPoint(5, 5));
  const std::vector<XinEvent> events = ControlEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].control.id, 24);
  EXPECT_EQ(events[0].control.control_kind, XinDefPushButton);
}

TEST_F(XinHostWindowsTest, AppDrawnPushButtonAsksTheApplicationToDraw) {
  XinRect rect{10, 10, 34, 110};
  // Starts from 6 where Button() passes 0, which is why that helper is not used here.
  XinWindowDef def = XinTestHost::Definition(6, 0, &rect);
  def.kind = XinDefPushButton;
  def.id = 25;
  def.parent = document_;
  XinWindow* button = nullptr;
  ASSERT_TRUE(XinWindowCreate(&button, &def));
  XinRecorded().clear();
  // repaint() paints during the call instead of posting an update, so the draw event is in the log
  // as soon as it returns.
  button->host->repaint();
  bool drawn = false;
  for (const XinEvent& event : XinRecordedOf(document_))
    drawn = drawn || (event.type == XinEventButtonDraw && event.button_draw.id == 25);
  EXPECT_TRUE(drawn);
}

TEST_F(XinHostWindowsTest, ButtonColoursComeFromTheDefinition) {
  XinRect rect{10, 10, 34, 110};
  XinWindowDef def = XinTestHost::Definition(0, 0, &rect);
  def.kind = XinDefPushButton;
  def.parent = document_;
  // Colours are given with red in the highest byte: 0xFF0000 must arrive as QColor(0xFF, 0, 0),
  // and 0x00FF00 as pure green.
  def.text_color = 0xFF0000;
  def.back_color = 0x00FF00;
  XinWindow* button = nullptr;
  ASSERT_TRUE(XinWindowCreate(&button, &def));
  EXPECT_EQ(button->host->palette().color(QPalette::ButtonText), QColor(0xFF, 0, 0));
  EXPECT_EQ(button->host->palette().color(QPalette::Button), QColor(0, 0xFF, 0));
  // Zero stands for no colour given: the second button is made from the same definition and must
  // not be flagged as having a background of its own.
  def.back_color = 0;
  def.text_color = 0;
  XinWindow* plain = nullptr;
  ASSERT_TRUE(XinWindowCreate(&plain, &def));
  EXPECT_FALSE(static_cast<CXinPushButton*>(plain->host.data())->has_back_color);
}

TEST_F(XinHostWindowsTest, ButtonFontIsTheDefinitionsAndOutlivesItsRecord) {
  XinRect rect{10, 10, 34, 110};
  XinWindowDef def = XinTestHost::Definition(0, 0, &rect);
  def.kind = XinDefCheckBox;
  def.parent = document_;
  def.title = "Bold";
  XinWindow* plain = nullptr;
  ASSERT_TRUE(XinWindowCreate(&plain, &def));
  XinFont* font = XinFontCreate();
  XinFontSizeSet(font, 20);
  XinFontBoldSet(font, 1);
  XinFontItalicSet(font, 1);
  // Copied while the record still exists, since XinFontDestroy() runs before the comparisons. The
  // button must have its own copy by then as well.
  const QFont wanted = font->qt;
  def.font = font;
  XinWindow* button = nullptr;
  ASSERT_TRUE(XinWindowCreate(&button, &def));
  XinFontDestroy(font);
  EXPECT_EQ(button->host->font(), wanted);
  EXPECT_TRUE(button->host->font().bold());
  EXPECT_TRUE(button->host->font().italic());
  // The font is held in two places, the widget and the drawing context of the button, and both
  // must carry it.
  EXPECT_EQ(static_cast<CXinCheckBox*>(button->host.data())->DC().Font(), wanted);
  EXPECT_NE(plain->host->font(), wanted);
  // The larger bold text needs more room than the default font's.
  EXPECT_GT(button->host->sizeHint().height(), plain->host->sizeHint().height());
}

// The return value tells the cases apart: 0 while the window is busy with an event, 1 once the
// close event has been delivered.
TEST_F(XinHostWindowsTest, CloseWhileAnEventRunsIsNotDelivered) {
  document_->busy = 1;
  EXPECT_EQ(document_->core->OnClose(), 0);
  document_->busy = 0;
  XinRecorded().clear();
  EXPECT_EQ(document_->core->OnClose(), 1);
  ASSERT_EQ(XinRecordedOf(document_).size(), 1u);
  EXPECT_EQ(XinRecordedOf(document_)[0].type, XinEventClose);
}

TEST_F(XinHostWindowsTest, LogOffQueryGoesOnOnlyWhenTheWindowAllowsTheQuit) {
  XinRecorded().clear();
  EXPECT_EQ(document_->core->OnQueryEndSession(), 0);
  // The replacement handler has to call the recorder itself, otherwise nothing more would be
  // logged for this window. It allows the quit when asked, which turns the answer from 0 to 1 and
  // adds a second query event with ask 0 after the one with ask 1.
  document_->event_function = [](XinWindow* window, XinEvent* event) {
    XinRecordEvent(window, event);
    if (event->type == XinEventQuery && event->query.ask)
      XinAppQuitAllow();
  };
  XinRecorded().clear();
  EXPECT_EQ(document_->core->OnQueryEndSession(), 1);
  const std::vector<XinEvent> events = XinRecordedOf(document_);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].query.ask, 1);
  EXPECT_EQ(events[1].query.ask, 0);
  EXPECT_EQ(XinHost().main_frame->quit_query_pending, 0);
}

TEST_F(XinHostWindowsTest, SystemCloseIsSuppressedWithoutACloseBoxAndContextHelpStartsHelpMode) {
  document_->close_box = 0;
  // 0xF063 differs from the 0xF060 used below in its low four bits alone and still counts as the
  // system close.
  EXPECT_EQ(document_->core->OnSysCommand(0xF063), 0);
  document_->close_box = 1;
  EXPECT_EQ(document_->core->OnSysCommand(0xF060), 1);
  EXPECT_EQ(document_->core->OnSysCommand(0xF180), 1);
  EXPECT_EQ(document_->core->help_mode, 1);
}

// The log is cleared after the press, so the first event in it must be the release that the focus
// loss brings about. It carries the point of the press, (30, 40), and the focus event with active
// 0 comes last.
TEST_F(XinHostWindowsTest, LosingTheFocusWhileAButtonIsHeldGivesTheButtonUpFirst) {
  document_->host->setFocus();
  QTest::mousePress(document_->host, Qt::LeftButton, {}, QPoint(30, 40));
  XinRecorded().clear();
  document_->core->OnKillFocus(XinHost().main_frame);
  const std::vector<XinEvent> events = XinRecordedOf(document_);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].type, XinEventMouseUp);
  EXPECT_EQ(events[0].mouse.h, 30);
  EXPECT_EQ(events[0].mouse.v, 40);
  EXPECT_EQ(events.back().type, XinEventFocus);
  EXPECT_EQ(events.back().focus.active, 0);
}

// Losing the focus has two outcomes that depend on busy. While an event runs, the popup is told by
// an event and stays; otherwise it is closed.
TEST_F(XinHostWindowsTest, TransientPopupThatLosesTheFocusDuringItsEventGetsEvent40) {
  XinRect rect{100, 100, 200, 300};
  XinWindowDef def = XinTestHost::Definition(3, 3, &rect);
  XinWindow* popup = nullptr;
  ASSERT_TRUE(XinWindowCreate(&popup, &def));
  XinRecorded().clear();
  popup->busy = 1;
  popup->core->OnKillFocus(document_->host);
  popup->busy = 0;
  const std::vector<XinEvent> events = XinRecordedOf(popup);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, XinEventFocusLost);
  EXPECT_EQ(XinHost().focus_just_lost, 1);
  // Outside its events the popup is closed instead.
  QPointer<QWidget> host = popup->host.data();
  popup->core->OnKillFocus(document_->host);
  // The close leaves its teardown posted. The QPointer follows the widget independently of the
  // popup's record and reads null once the teardown has run.
  QCoreApplication::sendPostedEvents(host);
  EXPECT_TRUE(host.isNull());
}

// The document's core keeps a pointer to the popup's host as its transient child. Escape leads to
// a close event once the posted events are delivered.
TEST_F(XinHostWindowsTest, EscapeClosesAModeFourPopup) {
  XinRect rect{100, 100, 200, 300};
  XinWindowDef def = XinTestHost::Definition(3, 4, &rect);
  def.parent = document_;
  XinWindow* popup = nullptr;
  ASSERT_TRUE(XinWindowCreate(&popup, &def));
  EXPECT_EQ(document_->core->transient_child.data(), popup->host.data());
  XinRecorded().clear();
  QTest::keyClick(popup->host, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(popup->host);
  bool closing = false;
  for (const XinEvent& event : XinRecordedOf(popup))
    closing = closing || event.type == XinEventClose;
  EXPECT_TRUE(closing);
}

// Uses the same definition as the test above, except that the main window is the parent; that
// difference alone makes the creation fail.
TEST_F(XinHostWindowsTest, ModeFourPopupNeedsADocumentChildOrPopupParent) {
  XinRect rect{100, 100, 200, 300};
  XinWindowDef def = XinTestHost::Definition(3, 4, &rect);
  def.parent = XinMainWindowGet();
  XinWindow* popup = nullptr;
  EXPECT_FALSE(XinWindowCreate(&popup, &def));
}

} // namespace
