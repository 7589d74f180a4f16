// The interface event handler: XI events and the native events wrapped in
// them become one window operation each, and the answers flow back through
// the event record; a pending window is completed by the first event that
// is not a focus change.
#include "framework/app/XiInterface.h"

#include "framework/app/XiFrameworkState.h"
#include "framework/app/XiWindow.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinGeometry.h"
#include "xi/XiEvent.h"
#include "xi/XiQuery.h"
#include "xi/lm/LmCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

//! Counts its completions; only the first, during the real creation, binds the tree.
class CountingInterfaceImp : public XiTestInterfaceImp {
public:
  CountingInterfaceImp() : XiTestInterfaceImp(100) {}
  void OnXiInterfaceCreated(XI_OBJ* itf) override {
    // The old value is compared, so the call that raises the count from 0 to 1 is passed on to the
    // base and later ones are only counted.
    if (completions++ == 0)
      XiTestInterfaceImp::OnXiInterfaceCreated(itf);
  }
  int32_t completions = 0;
};

class XiInterfaceEventsTest : public ::testing::Test {
protected:
  // The children are added before Create so that they come into being with the interface. Their
  // numbers, 20 and 21, are what native control events use to address them. A failed ASSERT here
  // keeps the test body from running.
  void SetUp() override {
    itf_ = XiHandle<CountingInterfaceImp>(new CountingInterfaceImp());
    native_ = XiHandle<XiTestNativeImp>(new XiTestNativeImp(20));
    button_ = XiControl(new XiTestButtonImp(21));
    itf_->AddChild(XiControl(native_.Get()));
    itf_->AddChild(button_);
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
  }
  // A test may end with the control still refusing, or with the window already closed, so the
  // refusal is lifted and the state checked before closing.
  void TearDown() override {
    native_->allowClose = true;
    if (!window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }
  // Wraps a native event the way the XI layer delivers it, with no XI object. The caller fills in
  // the part of the native record that belongs to the type.
  XI_EVENT Native(int32_t type) {
    XI_EVENT event = xi_event_make(XIE_XIN_EVENT, nullptr);
    event.native.type = type;
    return event;
  }
  // Calls the handler directly, without the event queue, so the answers can be read from the same
  // record as soon as this returns.
  void Send(XI_EVENT& event) { InterfaceEventHandler(itf_->GetXiObject(), &event); }
  // Searches all calls recorded since the window was made, those of SetUp included, so a false
  // answer means the operation has not run at any time so far.
  bool Called(const char* name) const {
    return std::find(window_->calls.begin(), window_->calls.end(), name) != window_->calls.end();
  }

  // Members are destroyed in reverse order, so the host, declared first, outlives the handles to
  // the window, the interface and the controls.
  XiFrameworkTestHost host_;
  XiHandle<CountingInterfaceImp> itf_;
  XiHandle<XiTestNativeImp> native_;
  XiControl button_;
  XiHandle<XiTestWindowImp> window_;
};

TEST_F(XiInterfaceEventsTest, ARefusedCloseRequestLeavesTheWindowOpenWithoutOnClose) {
  native_->allowClose = false;
  XI_EVENT close = xi_event_make(XIE_CLOSE, itf_->GetXiObject());
  Send(close);
  EXPECT_EQ(close.refused, 1);
  EXPECT_FALSE(Called("OnClose"));
  native_->allowClose = true;
  // A fresh record is used so that the 1 left in the first one cannot be taken for the second
  // answer.
  XI_EVENT again = xi_event_make(XIE_CLOSE, itf_->GetXiObject());
  Send(again);
  EXPECT_EQ(again.refused, 0);
  EXPECT_TRUE(Called("OnClose"));
}

TEST_F(XiInterfaceEventsTest, AWheelTurnReachesTheWindowInItsClientCoordinatesAsButtonTwo) {
  XI_EVENT wheel = Native(XinEventMouseWheel);
  wheel.native.wheel.x = 300;
  wheel.native.wheel.y = 200;
  wheel.native.wheel.delta = -120;
  wheel.native.wheel.shift = 1;
  native_->handleMouse = true;
  Send(wheel);
  ASSERT_EQ(native_->mice.size(), 1u);
  // XinPoint holds v before h, so x 300 and y 200 become {200, 300}. The wheel reports screen
  // coordinates, and the expected point is translated to the window in the same way.
  XinPoint expected{200, 300};
  XinWindowPointsTranslate(XinScreenWindowGet(), window_->GetNativeWindow(), &expected, 1);
  const XiMouseEvent& seen = native_->mice[0];
  EXPECT_EQ(seen.point.v, expected.v);
  EXPECT_EQ(seen.point.h, expected.h);
  EXPECT_EQ(seen.button, 2);
  EXPECT_EQ(seen.extra, -120);
  EXPECT_EQ(seen.shift, 1);
  // For mouse events refused works as a handled mark: 1 when a control took the event, 0 when none
  // did, as the mouse-down test shows.
  EXPECT_EQ(wheel.refused, 1) << "a control handled it";
}

TEST_F(XiInterfaceEventsTest, AMouseDownThatNoControlHandlesIsAccepted) {
  XI_EVENT down = Native(XinEventMouseDown);
  down.native.mouse.v = 5;
  down.native.mouse.h = 6;
  Send(down);
  // The control was offered the event and declined it, so the 0 below is not the result of the
  // event being lost on its way.
  ASSERT_EQ(native_->mice.size(), 1u);
  EXPECT_EQ(native_->mice[0].point.v, 5);
  EXPECT_EQ(down.refused, 0);
}

TEST_F(XiInterfaceEventsTest, AReplacedCharacterGoesBackEvenWhenRefused) {
  XI_EVENT character = xi_event_make(XIE_CHAR_FIELD, button_->GetXiObject());
  character.object.chr.key = 'a';
  Send(character);
  EXPECT_TRUE(Called("OnChar"));
  EXPECT_EQ(character.refused, 1);
  // The event went out with 'a' and the 'x' was put in while OnChar ran, so the handler must copy
  // the code back whatever the answer is.
  EXPECT_EQ(character.object.chr.key, 'x');
}

TEST_F(XiInterfaceEventsTest, ADragWithNeitherDataNorTextIsNotAccepted) {
  XI_EVENT over = Native(XinEventDragOver);
  // The answer starts at 1 so that the handler has to clear it; a record left untouched would fail
  // the check.
  over.native.drag.answer = 1;
  Send(over);
  EXPECT_EQ(over.native.drag.answer, 0);
  EXPECT_FALSE(Called("OnDragOver"));
  XI_EVENT text = Native(XinEventDragOver);
  text.native.drag.text = "dragged";
  Send(text);
  EXPECT_TRUE(Called("OnDragOver"));
  EXPECT_EQ(text.native.drag.answer, 1);
  EXPECT_EQ(text.refused, 0);
}

TEST_F(XiInterfaceEventsTest, AFocusEventDoesNotCompleteAPendingWindowButTheNextEventDoes) {
  ASSERT_EQ(itf_->completions, 1);
  // SetUp's real creation accounts for the first completion. Making the window pending again by
  // hand brings the handler back to the state it meets during creation.
  XiFramework().pendingWindow = XiWindow(window_.Get());
  XI_EVENT focus = Native(XinEventFocus);
  focus.native.focus.active = 1;
  Send(focus);
  EXPECT_EQ(itf_->completions, 1);
  EXPECT_EQ(XiFramework().pendingWindow.Get(), window_.Get());
  XI_EVENT post = xi_event_make(XIE_XIN_POST_EVENT, nullptr);
  Send(post);
  EXPECT_EQ(itf_->completions, 1) << "nor does an event after the layer's own handling";
  XI_EVENT move = Native(XinEventMouseMove);
  Send(move);
  EXPECT_EQ(itf_->completions, 2);
  // Completion empties the pending handle, which is why the second mouse move finds nothing left
  // to complete.
  EXPECT_FALSE(XiFramework().pendingWindow);
  Send(move);
  EXPECT_EQ(itf_->completions, 2) << "a window is completed once";
}

TEST_F(XiInterfaceEventsTest, TheStatusTextOfAMouseMoveGoesBackToTheNativeLayer) {
  XI_EVENT move = Native(XinEventMouseMove);
  XiStatusText() = XiString("left over");
  Send(move);
  EXPECT_EQ(move.native.mouse.status_text, nullptr) << "each mouse record empties the status text";
  struct Setter : XiTestNativeImp {
    Setter() : XiTestNativeImp(0) {}
    bool OnMouseMove(XiMouseEvent&) override {
      XiStatusText() = XiString("over the control");
      return true;
    }
  };
  // A child added after the window was created receives events as well. Its text is set while the
  // event is handled, so it must be picked up after the controls have run.
  itf_->AddChild(XiControl(new Setter()));
  XI_EVENT again = Native(XinEventMouseMove);
  Send(again);
  ASSERT_NE(again.native.mouse.status_text, nullptr);
  EXPECT_STREQ(again.native.mouse.status_text, "over the control");
}

TEST_F(XiInterfaceEventsTest, AnInterfaceGivenUpBeforeItsWindowExistedIsNeitherOpenedNorDestroyed) {
  XiFramework().pendingWindow = XiWindow(window_.Get());
  XI_EVENT cleanup = xi_event_make(XIE_CLEANUP, itf_->GetXiObject());
  Send(cleanup);
  EXPECT_EQ(itf_->completions, 1) << "the give-up does not complete the window";
  EXPECT_FALSE(window_->IsClosed()) << "nor destroy it";
  EXPECT_EQ(native_->destroyed, 0);
  // Emptied by hand so that no later event, such as those of the close in TearDown, meets a window
  // that is still pending.
  XiFramework().pendingWindow = XiWindow();
}

TEST_F(XiInterfaceEventsTest, TheApplicationSeesEveryEventFirst) {
  // The events of SetUp may already have been counted, so the test compares with a starting value
  // instead of a fixed total.
  const int32_t before = host_.Application().interfaceEvents;
  XI_EVENT move = Native(XinEventMouseMove);
  Send(move);
  XI_EVENT unknown = xi_event_make(44 + 5, nullptr);
  Send(unknown);
  EXPECT_EQ(host_.Application().interfaceEvents, before + 2);
}

TEST_F(XiInterfaceEventsTest, ANativeControlEventForNoControlReachesTheWindowWithAnEmptyTarget) {
  XI_EVENT control = Native(XinEventControl);
  // Neither child has this number, so the lookup finds no control and the window is called with an
  // empty one.
  control.native.control.id = 31000;
  control.native.control.control_kind = 13;
  // Set to 1 beforehand so that the 0 read back must have been written by the handler. It is a
  // separate answer from the refused field of the event around it.
  control.native.control.refuse = 1;
  Send(control);
  EXPECT_EQ(control.refused, 0) << "the base window accepts an empty target";
  EXPECT_EQ(control.native.control.refuse, 0) << "a tab control's refuse flag is the record's";
}

// The kind, position and action are sent; the remaining fields are what the window must see.
struct ControlCase {
  int32_t kind;
  int16_t position;
  int32_t action;
  int16_t scrollPosition;
  int32_t scrollAction;
  int32_t tabIndex;
  uint8_t tabChanging;
};

// Every row sends a position and an action, even where the kind has no use for them: the button's
// -1 and 3 must not show up anywhere. The tab row's 1 and 2 arrive as tab index 2 and changing
// flag 1, with the scroll fields left at 0.
const ControlCase kControls[] = {
    {5, -1, 3, 0, 0, 0, 0},  // a button carries only its id, kind and window
    {7, 40, 5, 40, 5, 0, 0}, // scroll bars carry the position and the action
    {8, 12, 1, 12, 1, 0, 0},
    {13, 1, 2, 0, 0, 2, 1},  // a tab control carries the tab and the changing flag
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class XiControlEventTest : public XiInterfaceEventsTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(XiControlEventTest, ANativeControlEventCarriesTheFieldsOfItsKind) {
  const ControlCase& c = GetParam();
  XI_EVENT control = Native(XinEventControl);
  // This is the button's number in every case, so the kind in the record, not the class of the
  // addressed control, decides which fields are carried.
  control.native.control.id = 21;
  control.native.control.control_kind = c.kind;
  control.native.control.position = c.position;
  control.native.control.action = c.action;
  Send(control);
  const XiControlEvent& seen = window_->lastControlEvent;
  EXPECT_EQ(seen.id, 21);
  EXPECT_EQ(seen.kind, c.kind);
  EXPECT_EQ(seen.scrollPosition, c.scrollPosition);
  EXPECT_EQ(seen.scrollAction, c.scrollAction);
  EXPECT_EQ(seen.tabIndex, c.tabIndex);
  EXPECT_EQ(seen.tabChanging, c.tabChanging);
  EXPECT_EQ(seen.refuse, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, XiControlEventTest, ::testing::ValuesIn(kControls));

TEST_F(XiInterfaceEventsTest, AButtonEventReachesTheButton) {
  XI_EVENT pressed = xi_event_make(XIE_BUTTON, button_->GetXiObject());
  Send(pressed);
  EXPECT_EQ(static_cast<XiTestButtonImp*>(button_.Get())->buttons, 1);
}

TEST_F(XiInterfaceEventsTest, EventsOfUnknownTypesChangeNothing) {
  XI_EVENT odd = xi_event_make(60, nullptr);
  // The handler's own answers in these tests are 0 and 1, so a surviving 3 shows that it wrote
  // nothing.
  odd.refused = 3;
  Send(odd);
  EXPECT_EQ(odd.refused, 3);
}

TEST_F(XiInterfaceEventsTest, AMenuCommandOfTheInterfaceRunsItsUndo) {
  XI_EVENT command = xi_event_make(XIE_COMMAND, nullptr);
  command.command.tag = XiInterfaceImp::kUndo;
  Send(command);
  EXPECT_EQ(command.refused, 0);
  // No change was made in this test, so the undo has nothing to step back over and the position
  // stands at -1.
  EXPECT_EQ(itf_->GetCurrentChange(), -1);
}

} // namespace

namespace {

//! Answers every cell request with a text, a size, an alignment and a tooltip of its own.
class CellAnsweringImp : public XiTestNativeImp {
public:
  CellAnsweringImp() : XiTestNativeImp(30) {}
  void OnCellRequest(const XiControl&, XiCellRequest& request) override {
    // Taken before the request is changed, so it is the length the handler offered and not the
    // answer given below.
    offered = request.maximumLength;
    request.text = XiString(text);
    if (newLength >= 0)
      request.maximumLength = newLength;
    request.alignment = alignment;
    request.toolTip = XiString(toolTip);
  }
  const char* text = "abcdefgh";
  int16_t newLength = -1;
  int32_t alignment = 0;
  const char* toolTip = "";
  int16_t offered = 0;
};

struct CellCase {
  int16_t newLength;          // -1 keeps the offered size
  int32_t alignment;
  const char* toolTip;
  const char* delivered;      // the text the list manager reads
  int32_t size;               // the buffer size it reads back
  // Alignment 1 sets the button flag alone, 2 adds the side flag and 3 adds the full flag instead.
  int16_t button, side, full; // the alignment flags
};

const CellCase kCells[] = {
    {-1, 0, "", "abcd", 5, 0, 0, 0},       // the offered 5 bytes hold 4 characters and the zero
    {20, 1, "tip", "abcdefgh", 9, 1, 0, 0}, // a changed size: a block of exactly length + 1
    {-1, 2, "", "abcd", 5, 1, 1, 0},
    {-1, 3, "", "abcd", 5, 1, 0, 1},
    {-1, 4, "", "abcd", 5, 0, 0, 0},       // other alignments set nothing
};

class XiCellAnswerTest : public XiInterfaceEventsTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(XiCellAnswerTest, TheAnswerOfACellRequestGoesBackIntoTheListsRecord) {
  const CellCase& c = GetParam();
  // The raw pointer stays valid after AddChild because the interface holds the control; it is
  // needed later to read what was offered.
  auto* cell = new CellAnsweringImp();
  cell->newLength = c.newLength;
  cell->alignment = c.alignment;
  cell->toolTip = c.toolTip;
  itf_->AddChild(XiControl(cell));
  ASSERT_NE(cell->GetXiObject(), nullptr);
  // Filled without a terminating zero, so the string comparison below succeeds only if the handler
  // writes one itself.
  char buffer[5] = {'z', 'z', 'z', 'z', 'z'};
  LM_CALLBACK_RECORD callback{};
  callback.v.cell.text = buffer;
  callback.v.cell.buffer_size = 5;
  XI_EVENT event = xi_event_make(XIE_CELL_REQUEST, cell->GetXiObject());
  // The record and the buffer are locals that the event merely points to; they must live until the
  // answers have been read.
  event.object.list.callback = &callback;
  Send(event);
  EXPECT_EQ(cell->offered, 4) << "the maximum length is the buffer's size less one";
  // The text is read through the record and not from the local buffer, because a changed length
  // makes the handler put another block there: 8 characters and the zero need 9 bytes, and the
  // buffer has 5.
  ASSERT_NE(callback.v.cell.text, nullptr);
  EXPECT_STREQ(callback.v.cell.text, c.delivered);
  EXPECT_EQ(callback.v.cell.buffer_size, c.size);
  EXPECT_EQ(callback.v.cell.button, c.button);
  EXPECT_EQ(callback.v.cell.button_side, c.side);
  EXPECT_EQ(callback.v.cell.full_button, c.full);
  // An empty tooltip must come back as a null pointer, not as an empty string, so the two cases
  // need different checks.
  if (c.toolTip[0])
    EXPECT_STREQ(callback.v.cell.tooltip, c.toolTip);
  else
    EXPECT_EQ(callback.v.cell.tooltip, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, XiCellAnswerTest, ::testing::ValuesIn(kCells));

} // namespace
