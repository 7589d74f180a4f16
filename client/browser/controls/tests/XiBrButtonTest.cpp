// The run-time push button in a window: a constant text shown from creation
// and written with the state, a text that follows its variable, the actions
// of a press with the button as the interface's event control, the press
// passed on (with and without actions), actions that take the button out of
// its window, context menus by key and mouse, drag and drop outside the
// button, unknown properties and a text whose bind fails.
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/controls/tests/RunTimeControlsSupport.h"

#include <gtest/gtest.h>

namespace {

using runtimetest::RunTimeControlsTest;
using Log = std::vector<std::string>;

//! The owner a button passes its press to: it records the press.
class PressOwner : public XiButtonContainerImp {
public:
  PressOwner() : XiButtonContainerImp(0, XiRect(), 0) {}
  // Does not call the base method, so the press ends here. The plain pointers are for comparing
  // identity and keep no control alive.
  void OnButton(const XiControl& control) override { pressedBy.push_back(control.Get()); }
  std::vector<const XiControlImp*> pressedBy;
};

//! Actions that take their control out of the window, noting the interface's event control.
class RemovingGroupImp : public XiResActionGroupImp {
public:
  // Keeps a reference, so the interface has to outlive the group.
  explicit RemovingGroupImp(XiBrInterfaceImp& itf) : itf(itf) {}
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override {
    // The handle is taken before the removal, so the control stays alive while Remove runs and the
    // test can still compare it afterwards.
    seen = itf.GetEventControl();
    seen->Remove();
    return XiResActionStatus::Normal;
  }
  XiBrInterfaceImp& itf;
  XiControl seen;
};

class XiBrButtonTest : public RunTimeControlsTest {};

TEST_F(XiBrButtonTest, AConstantTextIsShownFromCreationAndWrittenWithTheState) {
  // Read stops before the window is opened, so the text must already have been computed when the
  // button was made. OpenWindow below then reads a second window from the same text.
  Read("Window { Button { Id( 5 ) Text( \"Sa\" + \"ve\" ) } }");
  EXPECT_STREQ(ControlOf<XiBrButtonImp>(5).GetText().GetText(), "Save");
  OpenWindow("Window { Button { Id( 5 ) Text( \"Sa\" + \"ve\" ) } }");
  EXPECT_EQ(State(), (Log{"begin 3115", "begin 1050", "value 5", "begin 1065", "value Save", "end 3115"}));
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrButtonTest, ATextFollowsItsVariableOnlyForANoticeAboutIt) {
  OpenWindow("Window { Button { Id( 5 ) Text( Caption ) ToolTip( Caption + \"!\" ) } }");
  XiBrButtonImp& button = ControlOf<XiBrButtonImp>(5);
  EXPECT_STREQ(button.GetText().GetText(), "One");
  EXPECT_STREQ(button.GetToolTip().GetText(), "One!");
  SetVariable("Caption", "Two");
  // Caption already holds "Two" here, but the notice names Choice, so both texts stay as they
  // were: a refresh goes by the change list and does not compare values.
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_STREQ(button.GetText().GetText(), "One");
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_STREQ(button.GetText().GetText(), "Two");
  EXPECT_STREQ(button.GetToolTip().GetText(), "Two!");
  // The state holds the text argument's value.
  EXPECT_EQ(State(), (Log{"begin 3115", "begin 1050", "value 5", "begin 1065", "value Two", "end 3115"}));
}

TEST_F(XiBrButtonTest, APressRunsTheActionsThenPassesThePressOn) {
  OpenWindow("Window { Button { Id( 5 ) Actions { Do( Choice = Choice + 7 ) } } }");
  XiBrButtonImp& button = ControlOf<XiBrButtonImp>(5);
  const XiHandle<PressOwner> owner(new PressOwner());
  button.SetOwner(XiControl(owner.Get()));
  // The press is delivered directly, without mouse events. Choice goes from 0 to 7, and the owner
  // sees exactly one press, from the button itself.
  button.OnButton(XiControl(&button));
  EXPECT_EQ(Variable("Choice").AsLong(), 7);
  EXPECT_EQ(owner->pressedBy, (std::vector<const XiControlImp*>{&button}));
  EXPECT_FALSE(itf_->GetEventControl()); // cleared once the actions ended
}

TEST_F(XiBrButtonTest, APressWithoutActionsStillPassesThePressOn) {
  OpenWindow("Window { Button { Id( 5 ) } }");
  XiBrButtonImp& button = ControlOf<XiBrButtonImp>(5);
  const XiHandle<PressOwner> owner(new PressOwner());
  button.SetOwner(XiControl(owner.Get()));
  button.OnButton(XiControl(&button));
  EXPECT_EQ(owner->pressedBy.size(), 1U);
}

TEST_F(XiBrButtonTest, APressTakesTheFocusOnlyForAShownButtonThatTakesInput) {
  OpenWindow("Window { Button { Id( 5 ) } Button { Id( 6 ) } Button { Id( 7 ) } Button { Id( 8 ) } }");
  // A function rather than a stored value, because the focus is asked for again after each press.
  const auto focus = [&] { return window->GetInterface()->GetFocusControl().Get(); };
  XiBrButtonImp& other = ControlOf<XiBrButtonImp>(5);
  // Another button gets the focus first, so a refused focus change shows as button 5 still holding
  // it rather than as no focus at all.
  ASSERT_TRUE(other.SetFocus(0));
  ASSERT_EQ(focus(), &other);
  XiBrButtonImp& disabled = ControlOf<XiBrButtonImp>(7);
  disabled.SetEnabled(false);
  disabled.OnButton(XiControl(&disabled));
  EXPECT_EQ(focus(), &other);
  XiBrButtonImp& hidden = ControlOf<XiBrButtonImp>(8);
  hidden.SetShown(false);
  hidden.OnButton(XiControl(&hidden));
  EXPECT_EQ(focus(), &other);
  XiBrButtonImp& button = ControlOf<XiBrButtonImp>(6);
  // The same call as for the disabled and the hidden button, now on one that is shown and enabled,
  // so the focus moves from 5 to 6.
  button.OnButton(XiControl(&button));
  EXPECT_EQ(focus(), &button);
}

TEST_F(XiBrButtonTest, ActionsThatRemoveTheButtonEndThePress) {
  OpenWindow("Window { Button { Id( 5 ) } }");
  XiBrButtonImp& button = ControlOf<XiBrButtonImp>(5);
  auto* actions = new RemovingGroupImp(*itf_);
  // The group owns the actions; the plain pointer stays usable for the check of seen as long as
  // the group lives.
  const XiResActionGroup group(actions);
  // Without this handle the removal could destroy the button while the call and the checks below
  // still use the reference.
  const XiControl held(&button);
  // False tells the caller that the button left its window during the actions, so the press must
  // go no further. The event control is cleared all the same.
  EXPECT_FALSE(XiBrRunEventActions(button, group, true));
  EXPECT_EQ(actions->seen.Get(), &button); // the event control while the actions ran
  EXPECT_FALSE(itf_->GetEventControl());
  EXPECT_FALSE(window->GetInterface()->FindControl(5));
}

TEST_F(XiBrButtonTest, TheKeyboardMenuOpensFivePixelsInsideTheCorner) {
  OpenWindow("Window { Button { Id( 5 ) Top( 20 ) Left( 10 ) Bottom( 40 ) Right( 90 ) PopupMenu( Context ) }"
             " Button { Id( 6 ) Top( 50 ) Left( 10 ) Bottom( 70 ) Right( 90 ) } }");
  XiBrButtonImp& named = ControlOf<XiBrButtonImp>(5);
  // The expected point is built from the control's actual rectangle, not from the numbers in the
  // text. A corner at left 10 and top 20 would give "Context 15,25 5", the last number being the
  // button's id.
  const XiRect rect = named.GetRect();
  EXPECT_TRUE(named.ShowPopupMenu());
  EXPECT_TRUE(ControlOf<XiBrButtonImp>(6).ShowPopupMenu()); // the interface decides
  EXPECT_EQ(itf_->menus, (Log{"Context " + std::to_string(rect.left + 5) + "," + std::to_string(rect.top + 5) + " 5",
                              "own key menu"}));
}

TEST_F(XiBrButtonTest, TheMouseMenuOpensAtThePoint) {
  OpenWindow("Window { Button { Id( 5 ) PopupMenu( Context ) } Button { Id( 6 ) } }");
  XiPointEvent event{XiPoint()};
  event.point.h = 33;
  event.point.v = 44;
  // The button with a PopupMenu asks for that menu by name with its own id, while the one without
  // hands the event on to the interface. Both keep the point of the click.
  ControlOf<XiBrButtonImp>(5).OnContextClick(event);
  ControlOf<XiBrButtonImp>(6).OnContextClick(event);
  EXPECT_EQ(itf_->menus, (Log{"Context 33,44 5", "own menu 33,44"}));
}

TEST_F(XiBrButtonTest, DragsOutsideTheButtonOrWithoutADefinitionAreRefused) {
  OpenWindow("Window { Button { Id( 5 ) Top( 20 ) Left( 10 ) Bottom( 40 ) Right( 90 ) DragDrop { } }"
             " Button { Id( 6 ) Top( 50 ) Left( 10 ) Bottom( 70 ) Right( 90 ) } }");
  XiBrButtonImp& withDefinition = ControlOf<XiBrButtonImp>(5);
  XiBrButtonImp& without = ControlOf<XiBrButtonImp>(6);
  XiDragEvent outside;
  // Only the horizontal position is outside; the vertical one lies on the top edge, which counts
  // as inside.
  outside.point.h = withDefinition.GetRect().right + 50;
  outside.point.v = withDefinition.GetRect().top;
  EXPECT_FALSE(withDefinition.OnDragOver(outside));
  EXPECT_FALSE(withDefinition.OnDrop(outside));
  XiDragEvent inside;
  // This point is inside button 6, so the refusal comes from the absent DragDrop definition and
  // not from the position.
  inside.point.h = without.GetRect().left + 1;
  inside.point.v = without.GetRect().top + 1;
  EXPECT_FALSE(without.OnDragOver(inside));
  EXPECT_FALSE(without.OnDrop(inside));
  inside.point.h = withDefinition.GetRect().left;
  inside.point.v = withDefinition.GetRect().top; // edges count as inside
  // Starts at 1 so that the 0 below proves OnDragOver wrote the answer. The drag is handled, hence
  // true, even though nothing is accepted.
  inside.answer = 1;
  EXPECT_TRUE(withDefinition.OnDragOver(inside));
  EXPECT_EQ(inside.answer, 0); // a definition without drop targets accepts nothing
}

TEST_F(XiBrButtonTest, AnUnknownPropertyIsReportedAndSkipped) {
  OpenWindow("Window { Button { Id( 5 ) Bogus( 1 ) Text( \"Go\" ) } }");
  // The definition knows Bogus, so the one report comes from the control. Reading then goes on,
  // and the Text after it is still applied.
  ASSERT_EQ(ReadErrors().size(), 1U);
  EXPECT_NE(ReadErrors()[0].message.find("Bogus"), std::string::npos) << ReadErrors()[0];
  EXPECT_STREQ(ControlOf<XiBrButtonImp>(5).GetText().GetText(), "Go");
}

TEST_F(XiBrButtonTest, AnElementThatIsNoCompositeMakesAButtonWithNothingToRun) {
  const XiResource reader = ParseText(runtimetest::WindowDefinition(), "Window { Button { Id( 5 ) } }");
  // Walks down by hand: onto Window, into it and onto Button, then into that and onto its first
  // child. Each step depends on the one before, and the chain stops at the first failure.
  ASSERT_TRUE(reader->Next() && reader->ExpectComposite() && reader->Next());
  ASSERT_TRUE(reader->ExpectComposite() && reader->Next()); // now on Id( 5 ), a simple element
  XiControl made;
  // Make is called directly, without a window or interface. It reports the wrong element once but
  // still yields a button, with id 0 because Id( 5 ) was not read as its property, and a press on
  // it still reaches the owner.
  XiBrButtonImp::Make(made, *reader, XiHandle<XiImp>(), XiHandle<XiImp>());
  ASSERT_TRUE(made);
  EXPECT_EQ(ReadErrors().size(), 1U);
  EXPECT_EQ(made->GetId(), 0);
  const XiHandle<PressOwner> owner(new PressOwner());
  made->SetOwner(XiControl(owner.Get()));
  made->OnButton(made);
  EXPECT_EQ(owner->pressedBy.size(), 1U);
}

TEST_F(XiBrButtonTest, ATextWhoseBindFailsIsNeverShown) {
  // No application variable has this name, so the expression cannot be bound. The button itself is
  // still made, with an empty text that a later refresh leaves empty.
  OpenWindow("Window { Button { Id( 5 ) Text( NoSuchName ) } }");
  XiBrButtonImp& button = ControlOf<XiBrButtonImp>(5);
  EXPECT_STREQ(button.GetText().GetText(), "");
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_STREQ(button.GetText().GetText(), "");
}

} // namespace
