// The control base over the real interface layer: definitions edited before
// creation, XI objects after it, ids handed out and checked, the tab order
// linked, visibility, the child iterator, and events forwarded to the owner.
#include "framework/control/XiControl.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiControlIter.h"
#include "framework/control/XiEventRecords.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiObject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

//! Records the events that its owned controls forward.
class RecordingOwnerImp : public XiTestButtonImp {
public:
  RecordingOwnerImp() : XiTestButtonImp(900) {}
  // Answers false because the base answers true when a control has no owner; a false that comes
  // back from an owned control therefore came from here.
  bool OnFocusLeave(XiFocusLeaveEvent& event) override {
    leftControl = event.control.Get();
    return false;
  }
  bool OnFocusEnter(const XiControl& control) override {
    enteredControl = control.Get();
    return false;
  }
  // Raw pointers that keep nothing alive; the test only compares them with controls that it still
  // holds itself.
  XiControlImp* leftControl = nullptr;
  XiControlImp* enteredControl = nullptr;
};

class XiControlTest : public ::testing::Test {
protected:
  // Builds the window without creating it and keeps the interface in itf_, so that a test can add
  // children to the definition before it calls Create. Tests that need no window skip this call
  // and leave window_ and itf_ empty.
  XiHandle<XiTestWindowImp> MakeWindow() {
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100));
    return XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
  }
  // Looks for the code anywhere in the host's list of raised codes, whatever else was raised. The
  // list is reached through a static call and only grows during a test, so a test that must tell a
  // new report from an older one clears it first.
  bool Raised(int32_t code) const {
    const auto& raised = XiFrameworkTestHost::Raised();
    return std::find(raised.begin(), raised.end(), code) != raised.end();
  }
  void TearDown() override {
    // Covers a test that made no window, one whose Create failed, and one that already closed its
    // window.
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    // Pumps after the close, while the host, the interface and the window handle still exist, so
    // that what the close queued still finds them.
    XiFrameworkTestHost::Pump();
  }

  // Declared first so that it is built before the interface and the window and destroyed after
  // them.
  XiFrameworkTestHost host_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
};

TEST_F(XiControlTest, IdsOfZeroOrBelowGetTheNextFreeIdAndPositiveIdsStay) {
  window_ = MakeWindow();
  const XiControl zero(new XiTestButtonImp(0)), negative(new XiTestButtonImp(-4)), fixed(new XiTestButtonImp(5));
  itf_->AddChild(zero);
  itf_->AddChild(fixed);
  // The children go in as 0, 5, -4. The ids come out as 1, 5, 2: the fixed 5 does not push the
  // next free id past itself, so the last child gets 2 and not 6.
  itf_->AddChild(negative);
  ASSERT_TRUE(window_->Create());
  EXPECT_EQ(fixed->GetId(), 5);
  EXPECT_EQ(zero->GetId(), 1);
  EXPECT_EQ(negative->GetId(), 2);
  EXPECT_TRUE(zero->IsCreated());
  EXPECT_EQ(itf_->FindControl(5).Get(), fixed.Get());
  EXPECT_EQ(zero->GetInterface().Get(), itf_.Get());
  EXPECT_EQ(zero->GetParent().Get(), itf_.Get());
  // The interface is the root of the control tree, so it has no parent although its children name
  // it as theirs.
  EXPECT_FALSE(itf_->GetParent());
}

TEST_F(XiControlTest, ADuplicatePositiveIdIsReportedAndCreationFails) {
  window_ = MakeWindow();
  itf_->AddChild(XiControl(new XiTestButtonImp(8)));
  itf_->AddChild(XiControl(new XiTestButtonImp(8)));
  // AddChild took both controls with id 8 without complaint; the clash shows up only when the
  // window is created.
  EXPECT_FALSE(window_->Create());
  EXPECT_EQ(itf_->duplicates, std::vector<int32_t>{8});
  EXPECT_TRUE(Raised(18117));
  EXPECT_FALSE(itf_->IsCreated());
  EXPECT_NE(itf_->GetDefinition(), nullptr) << "the definition is kept";
}

TEST_F(XiControlTest, DefinitionsTakePropertiesBeforeCreationAndObjectsAfter) {
  window_ = MakeWindow();
  const XiControl button(new XiTestButtonImp(3, "Before"));
  itf_->AddChild(button);
  EXPECT_EQ(XiString("Before"), button->GetText());
  button->SetText(XiString("Defined"));
  button->SetAttribute(XI_ATR_ENABLED, false);
  EXPECT_FALSE(button->IsEnabled());
  // Enabled is switched back on before creation, so the check after Create sees the last value the
  // definition held.
  button->SetAttribute(XI_ATR_ENABLED, true);
  button->SetToolTip(XiString("Tip"));
  button->SetHelpKey(XiString("Key"));
  EXPECT_EQ(button->GetInterface().Get(), itf_.Get());
  ASSERT_TRUE(window_->Create());
  EXPECT_EQ(XiString("Defined"), button->GetText());
  EXPECT_EQ(XiString("Tip"), button->GetToolTip());
  EXPECT_EQ(XiString("Key"), button->GetHelpKey());
  EXPECT_TRUE(button->IsEnabled());
  button->SetText(XiString("Created"));
  EXPECT_EQ(XiString("Created"), button->GetText());
  button->SetEnabled(false);
  // Read straight from the XI object and not through IsEnabled, to show that the change reached
  // the interface layer.
  EXPECT_EQ(xi_obj_attrib(button->GetXiObject()) & XI_ATR_ENABLED, 0);
  button->SetDefTop(4);
  EXPECT_TRUE(Raised(18107)) << "definition coordinates cannot change once created";
}

TEST_F(XiControlTest, TypesWithoutAPropertyReportTheMisuse) {
  const XiControl selfDrawn(new XiTestNativeImp(1));
  selfDrawn->SetText(XiString("no text"));
  EXPECT_TRUE(Raised(18105));
  EXPECT_EQ(XiString(""), selfDrawn->GetText());
  EXPECT_TRUE(Raised(18102));
  // Without this, the codes raised so far would stay in the list, and the later check that it is
  // empty would fail.
  XiFrameworkTestHost::Raised().clear();
  selfDrawn->SetColor(7, XiColor(0x112233u));
  EXPECT_TRUE(Raised(18114)) << "a self-drawn control has no colours";
  XiFrameworkTestHost::Raised().clear();
  const XiControl button(new XiTestButtonImp(2));
  button->SetColor(5, XiColor(0x112233u));
  EXPECT_TRUE(XiFrameworkTestHost::Raised().empty()) << "an index the type does not take changes nothing silently";
  button->SetColor(1, XiColor(0x445566u));
  // Index 1 is the back colour of a button and lands in its definition. The cast of v holds only
  // because this definition is a button's; another control type keeps another record there.
  EXPECT_EQ(static_cast<XI_BUTTON_DEF*>(button->GetDefinition()->v)->back_color, 0x445566);
}

TEST_F(XiControlTest, ADefinedControlOutsideAnInterfaceHasNoInterfaceAndRemovingARootDoesNothing) {
  const XiControl root(new XiTestButtonImp(1));
  EXPECT_FALSE(root->GetInterface());
  // The control was never added to anything, so there is no parent to take it out of, and its
  // definition stays.
  root->Remove();
  EXPECT_NE(root->GetDefinition(), nullptr);
  // ChildCount is 0 here, so this asks for the index one past the end; the answer is an empty
  // handle.
  EXPECT_FALSE(root->GetChild(root->ChildCount()));
}

TEST_F(XiControlTest, RemovingADefinedChildTakesItOutOfItsParent) {
  window_ = MakeWindow();
  const XiControl first(new XiTestButtonImp(1)), second(new XiTestButtonImp(2));
  itf_->AddChild(first);
  itf_->AddChild(second);
  ASSERT_EQ(itf_->ChildCount(), 2);
  first->Remove();
  EXPECT_EQ(itf_->ChildCount(), 1);
  // The second control moves from index 1 to index 0, so an index taken before a removal may name
  // another child afterwards.
  EXPECT_EQ(itf_->GetChild(0).Get(), second.Get());
  EXPECT_FALSE(first->GetParent());
}

TEST_F(XiControlTest, ATabOrderNamingTheInterfaceIsReportedAndDerivedFromTheSiblings) {
  window_ = MakeWindow();
  const XiControl first(new XiTestButtonImp(11)), second(new XiTestButtonImp(12));
  itf_->AddChild(first);
  itf_->AddChild(second);
  // 100 is the id of the interface itself and 77 belongs to no control. Neither can be a tab stop,
  // so creation raises a code for each and links the siblings in their order instead: 11 to 12,
  // and 12 back to 11.
  first->SetTabNext(100);
  second->SetTabNext(77);
  ASSERT_TRUE(window_->Create());
  EXPECT_TRUE(Raised(18119));
  EXPECT_TRUE(Raised(18118));
  EXPECT_EQ(first->GetTabNext(), 12);
  EXPECT_EQ(second->GetTabNext(), 11) << "the walk wraps around to the first stop";
}

TEST_F(XiControlTest, HiddenByItselfStaysHiddenWhenItsParentShowsAgain) {
  const XiControl button(new XiTestButtonImp(1));
  // Two states decide visibility: what the control was told itself and whether its parent shows.
  // The visible attribute needs both, while IsShown follows the control's own state. Here the
  // parent hides first, then the control, then the parent shows again; the attribute returns only
  // once SetShown(true) restores the control's own state too.
  button->SetParentShown(false);
  EXPECT_FALSE(button->HasAttribute(XI_ATR_VISIBLE));
  button->SetShown(false);
  EXPECT_FALSE(button->IsShown());
  button->SetParentShown(true);
  EXPECT_FALSE(button->HasAttribute(XI_ATR_VISIBLE));
  button->SetShown(true);
  EXPECT_TRUE(button->HasAttribute(XI_ATR_VISIBLE));
  EXPECT_TRUE(button->IsShown());
}

TEST_F(XiControlTest, AnIteratorOverNoChildren) {
  const XiControl button(new XiTestButtonImp(1));
  // With no children there is no current one, so moving and deleting answer false and leave the
  // iterator invalid.
  XiControlIterImp children(button);
  EXPECT_FALSE(children.First());
  EXPECT_FALSE(children.IsValid());
  EXPECT_FALSE(children.Previous());
  EXPECT_FALSE(children.DeleteCurrent());
}

TEST_F(XiControlTest, AnIteratorKeepsItsSnapshotAndDeletesThroughItsParent) {
  window_ = MakeWindow();
  for (int32_t id = 1; id <= 3; ++id)
    itf_->AddChild(XiControl(new XiTestButtonImp(id)));
  // Walks ids 1, 2, 3: First stands on 1 and Next on 2. Deleting 2 also removes it from the
  // interface and leaves the iterator on 3, the last, so Next fails while Previous can still step
  // back to 1.
  XiControlIterImp children{XiControl(itf_.Get())};
  ASSERT_TRUE(children.First());
  ASSERT_TRUE(children.Next());
  EXPECT_EQ(children.Current()->GetId(), 2);
  EXPECT_TRUE(children.DeleteCurrent());
  EXPECT_EQ(children.Current()->GetId(), 3) << "the next child moves up";
  EXPECT_EQ(itf_->ChildCount(), 2);
  EXPECT_FALSE(children.Next());
  EXPECT_TRUE(children.Previous());
}

TEST_F(XiControlTest, UnhandledEventsTravelToTheOwner) {
  const XiHandle<RecordingOwnerImp> owner(new RecordingOwnerImp());
  const XiControl cell(new XiTestButtonImp(1));
  // The owner is a separate link from the parent: neither control is a child of the other, and
  // events still travel along it.
  cell->SetOwner(XiControl(owner.Get()));
  const XiControl other(new XiTestButtonImp(2));
  XiFocusLeaveEvent leave{other, nullptr};
  EXPECT_FALSE(cell->OnFocusLeave(leave));
  EXPECT_EQ(owner->leftControl, other.Get()) << "the leave record travels unchanged";
  EXPECT_FALSE(cell->OnFocusEnter(other));
  EXPECT_EQ(owner->enteredControl, cell.Get()) << "the enter notice names the forwarding control";
  // The recording owner does not override OnButton, so the press shows in the counter it inherits
  // from the test button.
  cell->OnButton(cell);
  EXPECT_EQ(owner->buttons, 1);
}

TEST_F(XiControlTest, APercentRequestWithoutOwnerAnswersHalfWay) {
  const XiControl list(new XiTestButtonImp(1));
  XiPercentRequest request;
  // Starts from a value other than the expected one, so that 50 can only have been written by the
  // call.
  request.percent = 7;
  list->OnListPercent(list, request);
  EXPECT_EQ(request.percent, 50);
}

TEST_F(XiControlTest, EventsWithoutOwnerGetTheBaseAnswers) {
  const XiControl control(new XiTestButtonImp(1));
  XiFocusLeaveEvent leave{control, nullptr};
  XiCharEvent character{};
  XiRowSelectEvent select;
  XiColumnEvent column{};
  XiListEvent notice{};
  XiControlEvent native;
  XiFortyFiveEvent search;
  XiDragEvent drag;
  XiShortcutEvent shortcut{};
  XiMouseEvent mouse;
  XiTimerEvent timer{};
  XinEvent event{};
  // Pairs an answer with the name of its operation, so that a failure in the loop below says which
  // event it was.
  struct Answer {
    const char* operation;
    bool answer;
    bool expected;
  };
  // The calls run while this table is built, in the order written; the loop afterwards only
  // compares, so one wrong answer does not hide the others. Focus, character, row, column and list
  // events answer true without an owner, while mouse, drag, shortcut, help and timer events answer
  // false. A change to a base answer has to be made here too.
  const Answer answers[] = {
      {"OnFocusLeave", control->OnFocusLeave(leave), true},
      {"OnFocusEnter", control->OnFocusEnter(control), true},
      {"OnChar", control->OnChar(control, character), true},
      {"OnRowSelect", control->OnRowSelect(control, select), true},
      {"OnColumnEvent", control->OnColumnEvent(control, column), true},
      {"OnListEvent39", control->OnListEvent39(control, notice), true},
      {"OnColumnDelete", control->OnColumnDelete(control, notice), true},
      {"OnNativeControl", control->OnNativeControl(native), true},
      {"OnXi45", control->OnXi45(search), true},
      {"OnDragOver", control->OnDragOver(drag), false},
      {"OnDrop", control->OnDrop(drag), false},
      {"OnNotify", control->OnNotify(7), false},
      {"OnShortcut", control->OnShortcut(shortcut), false},
      {"OnMouseUp", control->OnMouseUp(mouse), false},
      {"OnMouseDown", control->OnMouseDown(mouse), false},
      {"OnMouseDouble", control->OnMouseDouble(mouse), false},
      {"OnMouseMove", control->OnMouseMove(mouse), false},
      {"OnMouseWheel", control->OnMouseWheel(mouse), false},
      {"OnNativeWindowEvent", control->OnNativeWindowEvent(event), false},
      {"OnHelp", control->OnHelp(), false},
      {"OnTimer", control->OnTimer(timer), false},
  };
  for (const Answer& answer : answers)
    EXPECT_EQ(answer.answer, answer.expected) << answer.operation;
  EXPECT_FALSE(control->MakeHook(XiControlImp::StaticClassId())) << "the base makes no hook";
}

TEST_F(XiControlTest, AChildAddedToACreatedParentIsCreatedAtOnce) {
  window_ = MakeWindow();
  ASSERT_TRUE(window_->Create());
  // Id 0 asks for a free id. The window already exists, so there is no later Create to hand one
  // out, and AddChild has to do it together with creating the control.
  const XiControl late(new XiTestButtonImp(0));
  itf_->AddChild(late);
  EXPECT_TRUE(late->IsCreated());
  EXPECT_GT(late->GetId(), 0);
  EXPECT_EQ(late->GetIndexInParent(), 0);
  const XiRect rect = late->GetRect();
  // XinPoint holds the vertical part first, so this moves the control 2 down and 3 to the right.
  late->SetRect(rect.Offsetted(XiPoint(XinPoint{2, 3})), true);
  EXPECT_TRUE(late->GetRect().Equals(rect.Offsetted(XiPoint(XinPoint{2, 3}))));
  // Unlike the removal of a defined child, this one also has a created XI object behind it; the
  // parent's count must still drop to 0.
  late->Remove();
  EXPECT_EQ(itf_->ChildCount(), 0);
}

TEST_F(XiControlTest, TheFontComesFromTheFirstControlUpThatHasOne) {
  window_ = MakeWindow();
  XiFont font;
  XiFont::Get(&font, 2, 14, 1, 0, 0);
  itf_->SetFont(font);
  const XiControl button(new XiTestButtonImp(1));
  itf_->AddChild(button);
  // The button was given no font, so the search goes up to the interface. Comparing the Imp
  // pointers shows that it is the very same font object and not an equal one.
  EXPECT_EQ(button->GetFont().GetImp(), font.GetImp());
}

} // namespace
