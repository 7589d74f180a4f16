// The run-time group in a window: enter and leave actions and the leave
// binding that may refuse the focus move (an abort, or a return with a false
// result), members whose ids name no control reported at every opening
// refresh, and the notices that the group's hook keeps from its members.
#include "client/browser/controls/XiBrGroup.h"
#include "client/browser/controls/tests/BoundControlsSupport.h"
#include "script/XiResCallAction.h"

#include <gtest/gtest.h>

namespace XiBrGroupTest {

using Log = std::vector<std::string>;

//! Window (4000) with Text (3000) and Group (3035: 1569 members, 3267 enter and 3110
//! leave actions, 3810 the leave binding with 3294 actions and 3495 its variable).
const XiResCompositeProperty& Definition() {
  // Both properties are static locals, so the lambda below can use statements without capturing
  // it. It has to be declared first because root's initialiser fills it and includes it in three
  // action lists.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}, {"Abort", XiResActionAbortImp::kId},
                                          {"Status", actiontest::StatusActionImp::kId},
                                          {"Return", XiResActionReturnImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    const XiResCompositeProperty text = composite(window, "Text", 3000);
    value(text, "Id", 1050, XiResKind::Short);
    value(text, "Text", 1065, XiResKind::Expression);
    const XiResCompositeProperty field = composite(window, "Field", 3122);
    value(field, "Id", 1050, XiResKind::Short);
    value(field, "Top", 1513, XiResKind::Short);
    value(field, "Value", 3495, XiResKind::Expression);
    const XiResCompositeProperty group = composite(window, "Group", XiBrGroupImp::kTypeId);
    value(group, "Id", 1050, XiResKind::Short);
    value(group, "Member", 1569, XiResKind::Short);
    // Defined here so that window text holding Bogus can be read. The group does not take it as a
    // setting and reports it, which the tests count by the "618 " prefix.
    value(group, "Bogus", 1999, XiResKind::Short);
    (void)composite(group, "EnterActions", 3267)->AddInclude(statements, 0);
    (void)composite(group, "LeaveActions", 3110)->AddInclude(statements, 0);
    // Actions and Variable are separate children, so a test can give the binding one without the
    // other. A binding that has only a Variable assigns nothing.
    const XiResCompositeProperty binding = composite(group, "LeaveBinding", 3810);
    (void)composite(binding, "Actions", 3294)->AddInclude(statements, 0);
    value(binding, "Variable", 3495, XiResKind::Expression);
    value(binding, "Bogus", 1999, XiResKind::Short);
    return top;
  }();
  return root;
}

class XiBrGroupTest : public boundtest::BoundControlsTest {
protected:
  // The maker for Return is added after the base set-up. The cases that refuse or accept through
  // Return( False ) and Return( True ) need it to build that action.
  void SetUp() override {
    BoundControlsTest::SetUp();
    RegisterActionMaker(XiResActionReturnImp::kId, &XiResActionReturnImp::Make);
  }
  // The group is registered under the same kTypeId that Definition() gives to "Group", which ties
  // the text to the class under test.
  void RegisterKinds() override {
    BoundControlsTest::RegisterKinds();
    XiBrGroupImp::Register(XiBrGroupImp::kTypeId);
  }
  void Open(const std::string& text) { (void)OpenWindow(text, "Paris", Definition()); }
  // Relies on every window text in these tests giving the group Id( 9 ).
  XiBrGroupImp& Group() const { return ControlOf<XiBrGroupImp>(9); }
  //! The focus leaves the group for the XI layer's reason `code`.
  bool Leave(int32_t code = 0) const {
    // The code travels in the event and ends up in the leave binding's Variable. The returned bool
    // is the group's verdict: true lets the focus go.
    XiFocusLeaveEvent leave{XiControl(&Group()), nullptr, code};
    return Group().OnFocusLeave(leave);
  }
  // Counts over all reports so far and does not start afresh, so a second opening of the same
  // window raises the result from 1 to 2.
  int32_t MissingMemberReports() const {
    int32_t count = 0;
    for (const actiontest::Report& report : ReadErrors())
      count += report.code == 101 && report.message.find("3112") != std::string::npos ? 1 : 0;
    return count;
  }
};

// A focus move through the group: its actions and binding, whether the move goes and what ran.
struct MoveCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Window text placed inside the group's braces, after Member( 5 ).
  const char* group;
  bool entering;
  bool goes;
  int64_t other; // Other after the move: 1 once the binding's actions ran
};

// Other tells apart refusals that look alike from outside. Leave actions returning False give 0
// because the binding was never reached, while an aborting binding gives 1 because its Do ran
// before the Abort. Status( 4 ) ends the leave actions without a false result, so the binding
// still runs and the move goes: true and 1.
const MoveCase kMoveCases[] = {
    {"NothingSetLetsEveryMoveGo", "", false, true, 0},
    {"NothingSetLetsTheFocusIn", "", true, true, 0},
    {"LeaveActionsReturningFalseRefuseAndTheBindingDoesNotRun",
     "LeaveActions { Return( False ) } LeaveBinding { Actions { Do( Other = 1 ) } }", false, false, 0},
    {"AnAbortingBindingAfterTrueLeaveActionsRefuses",
     "LeaveActions { Return( True ) } LeaveBinding { Actions { Do( Other = 1 ) Abort( False ) } }", false, false, 1},
    {"AReturnThatLeavesTheResultLetsGo", "LeaveActions { Status( 4 ) } LeaveBinding { Actions { Do( Other = 1 ) } }",
     false, true, 1},
    {"AnAbortOfTheLeaveActionsRefuses", "LeaveActions { Status( 3 ) }", false, false, 0},
    {"AnAbortOfTheEnterActionsRefuses", "EnterActions { Status( 3 ) }", true, false, 0},
    {"EnterActionsRunAndLetTheFocusIn", "EnterActions { Do( Other = 1 ) }", true, true, 1},
    {"EnteringRunsNoLeaveBinding", "LeaveBinding { Actions { Do( Other = 1 ) Abort( False ) } }", true, true, 0},
};

class XiBrGroupMoveTest : public XiBrGroupTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(XiBrGroupMoveTest, TheActionsDecide) {
  Open(std::string("Window { Text { Id( 5 ) } Group { Id( 9 ) Member( 5 ) ") + GetParam().group + " } }");
  // Calls the group's handlers directly, without moving any real focus. An entering move names
  // Text 5 as the other control, and a leaving one uses reason 0.
  const bool goes = GetParam().entering ? Group().OnFocusEnter(XiControl(&ControlOf<XiBrTextImp>(5))) : Leave();
  EXPECT_EQ(goes, GetParam().goes);
  // Other is not set beforehand, so the rows expecting 0 rely on it reading as 0 in a newly opened
  // window.
  EXPECT_EQ(Variable("Other").AsLong(), GetParam().other);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrGroupMoveTest, ::testing::ValuesIn(kMoveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

// The focus moving between real fields of a window: into the group, within it and out of it.
struct FocusCase {
  const char* name;
  const char* group;
  int32_t from, to, stays; // field ids: where the focus starts, where it is sent, where it ends
  int64_t other;
};

// Other + 1 counts runs, so an expected 1 also proves that the actions ran once for one attempted
// move. In the move from 5 to 6 either list would leave 9 or 8 behind, so 0 shows that neither
// ran.
const FocusCase kFocusCases[] = {
    {"ARefusedLeaveKeepsTheFocusInTheGroup", "LeaveActions { Do( Other = Other + 1 ) Return( False ) }", 5, 7, 5, 1},
    {"AnAbortingLeaveBindingKeepsTheFocusInTheGroup", "LeaveBinding { Actions { Do( Other = 2 ) Abort( False ) } }", 5, 7,
     5, 2},
    {"AnAcceptedLeaveLetsTheFocusGo", "LeaveActions { Do( Other = Other + 1 ) }", 5, 7, 7, 1},
    {"ARefusedEnterKeepsTheFocusOutside", "EnterActions { Do( Other = Other + 1 ) Status( 3 ) }", 7, 5, 7, 1},
    {"AMoveWithinTheGroupRunsNothing", "LeaveActions { Do( Other = 9 ) Return( False ) } EnterActions { Do( Other = 8 ) }",
     5, 6, 6, 0},
};

class XiBrGroupFocusTest : public XiBrGroupTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(XiBrGroupFocusTest, TheGroupDecidesWhereTheFocusGoes) {
  // Fields 5 and 6 are members and 7 is outside, so 5 to 7 leaves the group, 7 to 5 enters it and
  // 5 to 6 stays within.
  Open(std::string("Window { Field { Id( 5 ) Top( 10 ) Value( Caption ) } Field { Id( 6 ) Top( 40 ) Value( Caption ) }"
                   " Field { Id( 7 ) Top( 70 ) Value( Caption ) } Group { Id( 9 ) Member( 5 ) Member( 6 ) ") +
       GetParam().group + " } }");
  ASSERT_TRUE(ControlOf<XiBrFieldImp>(GetParam().from).SetFocus(0));
  browsertest::Pump();
  // Placing the starting focus on a member may already run the enter actions, such as Other = 8 in
  // the last case. Zeroing afterwards leaves only the effects of the move under test.
  SetVariable("Other", "0");
  (void)ControlOf<XiBrFieldImp>(GetParam().to).SetFocus(0);
  browsertest::Pump();
  // The verdict is read from the interface's focus control, not from what SetFocus returned,
  // because a refused move is a valid outcome here.
  EXPECT_EQ(itf_->GetFocusControl().Get(), &ControlOf<XiBrFieldImp>(GetParam().stays));
  EXPECT_EQ(Variable("Other").AsLong(), GetParam().other);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrGroupFocusTest, ::testing::ValuesIn(kFocusCases),
                         [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

TEST_F(XiBrGroupTest, TheLeaveBindingsVariableTakesTheNoticesNumber) {
  Open("Window { Text { Id( 5 ) } Group { Id( 9 ) Member( 5 ) LeaveBinding { Variable( Choice )"
       " Actions { Do( Other = Choice + 1 ) } } } }");
  for (const int32_t code : {0, 12, 16}) {
    // 7 is none of the codes, so a leave that assigned nothing would show, even for code 0.
    SetVariable("Choice", "7");
    EXPECT_TRUE(Leave(code));
    EXPECT_EQ(Variable("Choice").AsLong(), code);
    // Proves the order: the variable is assigned before the actions run. For code 12 Other becomes
    // 13, whereas actions seeing the old 7 would give 8.
    EXPECT_EQ(Variable("Other").AsLong(), code + 1);
  }
}

TEST_F(XiBrGroupTest, ALeaveBindingWithoutActionsLetsGoAssignsNothingAndReportsAStrangeChild) {
  Open("Window { Text { Id( 5 ) } Group { Id( 9 ) Member( 5 ) LeaveBinding { Variable( Choice ) Bogus( 1 ) } } }");
  EXPECT_EQ(Reported("618 "), 1);
  SetVariable("Choice", "7");
  EXPECT_TRUE(Leave());
  // Leave() passes code 0, so an assignment would have turned the 7 into 0.
  EXPECT_EQ(Variable("Choice").AsLong(), 7);
}

TEST_F(XiBrGroupTest, AMissingMemberIsReportedAtEveryOpeningRefresh) {
  Open("Window { Text { Id( 5 ) } Group { Id( 9 ) Member( 5 ) Member( 7 ) Bogus( 1 ) } }");
  EXPECT_EQ(Reported("618 "), 1);
  EXPECT_EQ(MissingMemberReports(), 1);
  // Opening the hook again repeats the check of the members, and the id 7 that names no control is
  // reported a second time.
  XiBrHookImp::Of(Group())->Open();
  EXPECT_EQ(MissingMemberReports(), 2);
  EXPECT_EQ(Group().ChildCount(), 2); // the missing member stays
}

// The counterpart of the test above: with both ids present, the first opening and the repeated one
// leave the count at 0.
TEST_F(XiBrGroupTest, AGroupWhoseMembersAllExistReportsNothing) {
  Open("Window { Text { Id( 5 ) } Text { Id( 6 ) } Group { Id( 9 ) Member( 5 ) Member( 6 ) } }");
  XiBrHookImp::Of(Group())->Open();
  EXPECT_EQ(MissingMemberReports(), 0);
}

TEST_F(XiBrGroupTest, ValueChangesAndWritingReachNoMemberThroughTheGroup) {
  Open("Window { Text { Id( 5 ) Text( Caption ) } Group { Id( 9 ) Member( 5 ) } }");
  const XiBrHook hook = XiBrHookImp::Of(Group());
  // Stops the test here if the group makes no hook, since the lines below dereference it.
  ASSERT_TRUE(hook);
  runtimetest::LoggingWriter writer;
  hook->WriteDescription(writer);
  EXPECT_TRUE(writer.log.empty());
  SetVariable("Caption", "Two");
  hook->Refresh(Changed("Caption"));
  // The variable already holds "Two", so the text still showing "One" means that the group's hook
  // did not pass the change to its member.
  EXPECT_STREQ(ControlOf<XiBrTextImp>(5).GetText().GetText(), "One");
  // The window's own walk reaches the member once, through the tree that holds it.
  WindowHook()->Refresh(Changed("Caption"));
  EXPECT_STREQ(ControlOf<XiBrTextImp>(5).GetText().GetText(), "Two");
  // One block for the text and none for the group: membership alone neither writes the member a
  // second time nor adds state of its own.
  EXPECT_EQ(State(), (Log{"begin 3000", "begin 1050", "value 5", "begin 1065", "value Two", "end 3000"}));
}

} // namespace XiBrGroupTest
