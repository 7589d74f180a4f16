// The close protocol of the browser window and the three closing actions, on
// real windows read from resources and opened offscreen: CloseWindow asks and
// may be refused by the window's close scripts (the script goes on either
// way), CancelWindow closes without asking and ends the whole script, the
// close script of the opening runs in the opener's context unless the close
// was forced, and CloseWindowByName closes by name without regard to case,
// every window of the name or only the first.
#include "client/browser/windows/tests/BrowserWindowSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrwindowclosetest {

namespace {

//! An action that notes the contexts it runs in.
class NotingActionImp : public XiResActionImp {
public:
  // The action keeps only a pointer to the caller's vector and does not own it, so the vector must
  // live as long as this action or a clone of it can still run.
  explicit NotingActionImp(std::vector<XiExprContextImp*>* runs) : runs_(runs) {}
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue&) override {
    runs_->push_back(&context);
    return XiResActionStatus::Normal;
  }
  // The clone writes to the same vector as its source, so a test sees the run in its own list
  // whichever of the two was executed.
  XiResAction Clone() const override { return XiResAction(new NotingActionImp(runs_)); }

private:
  std::vector<XiExprContextImp*>* runs_;
};

class XiBrWindowCloseTest : public windowtest::WindowTest {
protected:
  //! Runs the action in the window's context with a Boolean result value; the status.
  static XiResActionStatus RunIn(const XiBrWindow& window, const XiResAction& action, const XiValue& result) {
    // Binding comes first, so the action belongs to the window's context by the time it executes
    // there. The result parameter is const, yet the action can still answer through it: the veto
    // test reads its own variable after this call.
    action->Bind(window->GetContext());
    return action->Execute(window->GetContext(), result);
  }
};

TEST_F(XiBrWindowCloseTest, CloseWindowClosesTheRunningWindowAndTheScriptGoesOn) {
  // CloseWindow stands before Do on purpose: Count can reach 1 only if the script survives the
  // close of the window it runs in.
  const XiBrWindow window = OpenWindow("Orders", "Window { Button { Id( 5 ) Actions { CloseWindow() Do( Count = Count + 1 ) } } }");
  ASSERT_TRUE(window->IsCreated());
  // Finding the window by its title here gives the last check its meaning, since the same lookup
  // must come back empty once the window is closed.
  EXPECT_EQ(XiWindowImp::FindByTitle(XiString("Orders")).Get(), window.Get());
  Press(window, 5);
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(Number("Count"), 1) << "the actions after CloseWindow still run";
  EXPECT_FALSE(XiWindowImp::FindByTitle(XiString("Orders"))) << "a closed window leaves the chain";
}

//! A close script of the window and whether it lets the window close.
struct VetoCase {
  const char* name;
  // The text is pasted between the braces of CloseActions, so it has to be one or more complete
  // statements.
  const char* closeActions;
  bool closes;
};

// A refusal can come from a false return value, an abort or status 3. The last row has no Return
// at all: a script that merely runs to its end counts as agreement, whatever it changed on the
// way.
const VetoCase kVetoCases[] = {
    {"ReturningFalseRefuses", "Return( 0 )", false},
    {"ReturningTrueAgrees", "Return( 1 )", true},
    {"AbortRefuses", "Abort( 0 )", false},
    {"StatusThreeRefuses", "Status( 3 )", false},
    {"StatusOneAgrees", "Status( 1 )", true},
    {"RunningToTheEndAgrees", "Do( Seen = Seen + 1 )", true},
};

class XiBrWindowVetoTest : public XiBrWindowCloseTest, public ::testing::WithParamInterface<VetoCase> {};

TEST_P(XiBrWindowVetoTest, TheCloseScriptsOfTheWindowDecideANormalClose) {
  const VetoCase& test = GetParam();
  // For the first row the text becomes "Window { CloseActions { Return( 0 ) } Field { ... } }".
  // Field 6 is there so that the refused case has a control to look for afterwards.
  const XiBrWindow window = OpenWindow(
      "Orders", std::string("Window { CloseActions { ") + test.closeActions + " } Field { Id( 6 ) Value( Said ) } }");
  // The value starts as false, so in the agreeing rows the true checked below must have been
  // written by the action.
  const XiValue result = XiValue::InitFromBool(0);
  // The status is Normal for a refused close as well; the refusal shows in the result value and
  // not in the status, which is why a script can go on after it.
  EXPECT_EQ(RunIn(window, XiResAction(new XiBrActionCloseWindowImp()), result), XiResActionStatus::Normal);
  browsertest::Pump();
  EXPECT_EQ(result.AsBool(), test.closes);
  EXPECT_EQ(window->IsClosed(), test.closes);
  if (!test.closes) {
    EXPECT_TRUE(window->GetInterface()->FindControl(6)) << "a refused close keeps the window and its controls";
    // The script that has just refused still belongs to the window, so a true result here shows
    // that the forced path passes it by.
    EXPECT_TRUE(window->Close(true)) << "a forced close asks no close script";
  }
}

INSTANTIATE_TEST_SUITE_P(CloseScripts, XiBrWindowVetoTest, ::testing::ValuesIn(kVetoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrWindowCloseTest, CloseWindowOutsideAnyWindowGivesFalse) {
  // Starting from true makes the false below the action's own answer. The application's context is
  // used because it belongs to no window that could be closed.
  const XiValue result = XiValue::InitFromBool(1);
  const XiResAction action(new XiBrActionCloseWindowImp());
  EXPECT_EQ(action->Execute(*application_->GetContext(), result), XiResActionStatus::Normal);
  EXPECT_FALSE(result.AsBool());
  EXPECT_EQ(action->GetResultTypeCode(), static_cast<int32_t>(XiTypeCode::Boolean));
}

TEST_F(XiBrWindowCloseTest, CancelWindowClosesWithoutTheCloseScriptsAndEndsTheWholeScript) {
  // The close script would both raise Seen and refuse, so a closed window with Seen at 0 shows
  // that it was not consulted. In the button's script Count goes from 0 to 1, then CancelWindow
  // aborts: 100 would mean that the loop body went on, 200 that only the loop had ended.
  const XiBrWindow window = OpenWindow(
      "Orders", "Window { CloseActions { Do( Seen = Seen + 1 ) Return( 0 ) } "
                "Button { Id( 5 ) Actions { While { Do( Count = Count + 1 ) CancelWindow() Do( Count = 100 ) } "
                "Do( Count = 200 ) } } }");
  Press(window, 5);
  EXPECT_TRUE(window->IsClosed()) << "nothing is asked";
  EXPECT_EQ(Number("Seen"), 0) << "the close scripts do not run";
  EXPECT_EQ(Number("Count"), 1) << "the loop and the script after it are abandoned";
}

TEST_F(XiBrWindowCloseTest, CancelWindowOutsideAnyWindowStillAborts) {
  // The abort does not depend on a window having been closed, so the script ends here too.
  const XiResAction action(new XiBrActionCancelWindowImp());
  EXPECT_EQ(action->Execute(*application_->GetContext(), XiValue()), XiResActionStatus::Abort);
}

TEST_F(XiBrWindowCloseTest, TheOpeningsCloseScriptRunsInTheOpenersContextUnlessTheCloseIsForced) {
  std::vector<XiExprContextImp*> runs;
  const XiBrWindow opener = OpenWindow("Opener", "Window { }");
  const XiResAction script(new NotingActionImp(&runs));
  // The option matters: a window without one drops the opener passed to it, and its close script
  // then runs in its own context, as the next test shows.
  const XiBrWindow dialog = OpenWindow("Dialog", "Window { Option( Modeless ) }", XiWindow(opener.Get()), script);
  ASSERT_TRUE(dialog->GetParentWindow()) << "a window with an option keeps its opener";
  ASSERT_TRUE(dialog->Close(false));
  browsertest::Pump();
  // Comparing whole vectors checks two things at once: the script ran exactly once, and the
  // context it ran in is the opener's by address.
  EXPECT_EQ(runs, std::vector<XiExprContextImp*>{&opener->GetContext()});

  // The first dialog's entry has to go, because the second dialog is given the same script and so
  // reports to the same vector.
  runs.clear();
  const XiBrWindow forced = OpenWindow("Dialog", "Window { Option( Modeless ) }", XiWindow(opener.Get()), script);
  ASSERT_TRUE(forced->Close(true));
  browsertest::Pump();
  EXPECT_TRUE(runs.empty()) << "a forced close skips the close script";
}

TEST_F(XiBrWindowCloseTest, APlainWindowDropsItsOpenerAndRunsTheCloseScriptInItsOwnContext) {
  std::vector<XiExprContextImp*> runs;
  const XiBrWindow opener = OpenWindow("Opener", "Window { }");
  const XiBrWindow plain =
      OpenWindow("Plain", "Window { }", XiWindow(opener.Get()), XiResAction(new NotingActionImp(&runs)));
  EXPECT_FALSE(plain->GetParentWindow());
  // The address is taken while the window is still open and serves only for comparison after the
  // close.
  XiExprContextImp* own = &plain->GetContext();
  ASSERT_TRUE(plain->Close(false));
  browsertest::Pump();
  EXPECT_EQ(runs, std::vector<XiExprContextImp*>{own});
}

//! Windows open by these names, the action's name and switch, and the names left open in chain order.
struct ByNameCase {
  const char* name;
  std::vector<std::string> open;
  const char* target;
  bool all;
  std::vector<std::string> left;
};

// In the second row the walk closes the first "Orders" and stops, so "Items", "Orders", "Orders"
// remain in their opening order. The last row treats an empty name as a name of its own: it
// matches the two untitled windows and spares "Items".
const ByNameCase kByNameCases[] = {
    {"EveryWindowOfTheName", {"Orders", "Items", "Orders", "Orders"}, "Orders", true, {"Items"}},
    {"OnlyTheFirstWithTheSwitchOff", {"Orders", "Items", "Orders", "Orders"}, "Orders", false, {"Items", "Orders", "Orders"}},
    {"LetterCaseDoesNotCount", {"ORDERS", "Items", "orders"}, "Orders", true, {"Items"}},
    {"AnUnknownNameClosesNothing", {"Orders", "Items"}, "Clients", true, {"Orders", "Items"}},
    {"AnEmptyNameClosesTheWindowsWithoutName", {"", "Items", ""}, "", true, {"Items"}},
};

class XiBrWindowByNameTest : public XiBrWindowCloseTest, public ::testing::WithParamInterface<ByNameCase> {};

TEST_P(XiBrWindowByNameTest, CloseWindowByNameClosesTheOpenWindowsOfTheName) {
  const ByNameCase& test = GetParam();
  for (const std::string& name : test.open)
    (void)OpenWindow(name, "Window { }");
  std::string text = "CloseWindowByName { ";
  // An empty target leaves the Name property out altogether, giving "CloseWindowByName { All( True
  // ) }", while the first row gives "CloseWindowByName { Name( Orders ) All( True ) }".
  if (*test.target)
    text += std::string("Name( ") + test.target + " ) ";
  text += std::string("All( ") + (test.all ? "True" : "False") + " ) }";
  const XiResAction action = ReadStatement(text.c_str());
  ASSERT_TRUE(action);
  EXPECT_EQ(action->Execute(*application_->GetContext(), XiValue()), XiResActionStatus::Normal);
  browsertest::Pump();
  // The survivors are gathered in the order of windows_, so the comparison covers their order and
  // number as well as their names.
  std::vector<std::string> left;
  for (const XiBrWindow& window : windows_)
    if (!window->IsClosed())
      left.emplace_back(window->GetTitle().GetText());
  EXPECT_EQ(left, test.left);
}

INSTANTIATE_TEST_SUITE_P(Names, XiBrWindowByNameTest, ::testing::ValuesIn(kByNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrWindowCloseTest, CloseWindowByNameStopsAfterTheFirstEvenWhenItRefuses) {
  const XiBrWindow first = OpenWindow("Orders", "Window { CloseActions { Return( 0 ) } }");
  const XiBrWindow second = OpenWindow("Orders", "Window { }");
  // With All off the walk ends after one attempt, successful or not. The first window refuses, so
  // the second is never tried and both stay open.
  const XiResAction action = ReadStatement("CloseWindowByName { Name( Orders ) All( False ) }");
  (void)action->Execute(*application_->GetContext(), XiValue());
  EXPECT_FALSE(first->IsClosed());
  EXPECT_FALSE(second->IsClosed()) << "the refused attempt counts";
  // Without the All property the action walks through all windows of the name, so leaving it out
  // means the same as All( True ). The first window refuses again and the second closes.
  const XiResAction all = ReadStatement("CloseWindowByName { Name( Orders ) }");
  (void)all->Execute(*application_->GetContext(), XiValue());
  EXPECT_FALSE(first->IsClosed());
  EXPECT_TRUE(second->IsClosed()) << "a refusal does not stop the walk";
}

} // namespace

} // namespace xibrwindowclosetest
