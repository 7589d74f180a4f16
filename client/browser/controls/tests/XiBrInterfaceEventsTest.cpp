// The browser interface's events in a real window over the Customers table:
// the open and after-open groups around the controls' opening, the close
// question, the focus-change group with changes while it runs, the focus
// check, the record, pending-changes and hide groups, the saved layout of the
// window read back with either option, the test recorder's description and
// the context menu that is not due.
#include "client/browser/controls/tests/BoundControlsSupport.h"
#include "framework/app/XiWindow.h"
#include "framework/controls/XiRectangle.h"
#include "host/native/XinGeometry.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResCallAction.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace XiBrInterfaceEventsTest {

//! A statement that calls the test's function: what a script would do through an action of its own.
class CallActionImp : public XiResActionImp {
public:
  // This number joins the Call statement in the definition to the maker registered in SetUp; both
  // must use it.
  static constexpr int32_t kId = 1990;
  // The id is drawn once and kept in a static. Drawing a new one on each call would make IsKindOf
  // fail for the class itself.
  static XiClassId StaticClassId() {
    static const XiClassId id = XiClassId::InitNext();
    return id;
  }
  XiClassId ClassId() const override { return StaticClassId(); }
  bool IsKindOf(XiClassId id) const override { return id.Equals(StaticClassId()) || XiResActionImp::IsKindOf(id); }
  // Reads the expression between the parentheses of Call( ) and drops it, since the statement
  // takes no argument. The action made carries no data of its own.
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext&) {
    (void)reader.GetExpression();
    return XiResAction(new CallActionImp());
  }
  // One function is shared by all Call actions, because a test has no hold on the actions that the
  // reader makes. A test can therefore set it after reading the text and still before the group
  // runs.
  static std::function<void()>& Call() {
    static std::function<void()> call;
    return call;
  }
  // Reports a normal end whether or not a function is set, so the statements after Call run in
  // either case, even when the function closed the window.
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override {
    if (Call())
      Call()();
    return XiResActionStatus::Normal;
  }
  XiResAction Clone() const override { return XiResAction(new CallActionImp()); }
};

//! Window (4000) with every action group, the pop-up menu name, fields (3122) and the saved
//! layout (State: the four sides and ControlState { Id Width }).
const XiResCompositeProperty& Definition() {
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId},
                                          {"Abort", XiResActionAbortImp::kId},
                                          {"Status", actiontest::StatusActionImp::kId},
                                          {"Return", XiResActionReturnImp::kId},
                                          {"Call", CallActionImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    value(window, "PopupMenu", 3627, XiResKind::Name);
    // Each action group is a composite of its own id that includes the one shared set of
    // statements, so any statement above may stand in any group.
    for (const auto& [name, id] : {std::pair{"PendingActions", 3207}, std::pair{"BeforeCopyActions", 3919},
                                   std::pair{"OpenActions", 3074}, std::pair{"AfterOpenActions", 3899},
                                   std::pair{"RecordActions", 3403}, std::pair{"CloseActions", 3271},
                                   std::pair{"FocusActions", 3394}, std::pair{"HideActions", 3953}})
      (void)composite(window, name, id)->AddInclude(statements, 0);
    const XiResCompositeProperty field = composite(window, "Field", 3122);
    value(field, "Id", 1050, XiResKind::Short);
    value(field, "Top", 1513, XiResKind::Short);
    value(field, "Left", 1514, XiResKind::Short);
    value(field, "Width", 1555, XiResKind::Short);
    value(field, "Value", 3495, XiResKind::Expression);
    value(field, "PopupMenu", 3627, XiResKind::Name);
    const XiResCompositeProperty leave = composite(field, "LeaveCheck", 3810);
    (void)composite(leave, "Actions", 3294)->AddInclude(statements, 0);
    const XiResCompositeProperty button = composite(field, "DropDown", 3111);
    (void)composite(button, "Actions", 3294)->AddInclude(statements, 0);
    value(button, "KeysPressButton", 3986, XiResKind::Bool);
    const XiResCompositeProperty prompt = composite(field, "Prompt", 1562);
    value(prompt, "Text", 1065, XiResKind::Expression);
    // State stands beside Window below the root, so Restore can parse a saved layout with the same
    // definition that the windows use.
    const XiResCompositeProperty state = composite(top, "State", 5000);
    for (const auto& [name, id] :
         {std::pair{"Top", 1513}, std::pair{"Left", 1514}, std::pair{"Bottom", 1515}, std::pair{"Right", 1516}})
      value(state, name, id, XiResKind::Short);
    const XiResCompositeProperty control = composite(state, "ControlState", 3170);
    // One State may hold several ControlState elements, as the test with the ids 77 and 5 needs.
    control->SetMultiple(true);
    value(control, "Id", 1050, XiResKind::Short);
    value(control, "Width", 1555, XiResKind::Short);
    return top;
  }();
  return root;
}

class XiBrInterfaceEventsTest : public controlstest::ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterActionMaker(XiResActionReturnImp::kId, &XiResActionReturnImp::Make);
    RegisterActionMaker(CallActionImp::kId, &CallActionImp::Make);
    // Count and Log are added to the application's context and start at 0. The tests' groups count
    // or record their runs in them, and Variable reads them back.
    for (const char* name : {"Count", "Log"})
      ASSERT_TRUE(application_->GetContext()->AddVariable(
          XiResVariable(new XiResScriptVariableImp(XiString(name), XiValue::InitFromLong(0))), true));
  }
  void TearDown() override {
    // The function usually captures locals of the test body by reference, and those are gone by
    // now. It is cleared before the base tears down, so a Call action that still runs there does
    // nothing.
    CallActionImp::Call() = nullptr;
    ControlsTest::TearDown();
  }
  //! The window of the text read into a browser interface, its context given to the controls.
  XiBrInterfaceImp& Read(const std::string& text) {
    reader_ = ParseText(Definition(), text.c_str());
    // Next moves the reader to the Window element, which BuildWindow then reads.
    EXPECT_TRUE(reader_->Next());
    // The window is built but not opened. A test that has to set the Call function or add a child
    // before the opening uses Read and then OpenBuilt; the others use OpenText, which does both.
    window = XiBrInterfaceImp::BuildWindow(*reader_);
    return Interface();
  }
  XiBrInterfaceImp& OpenText(const std::string& text) {
    Read(text);
    return OpenBuilt("Ada", "Paris");
  }
  // The name must be that of a variable in the application's context, since the result of the
  // lookup is used without a check.
  int64_t Variable(const char* name) const {
    return application_->GetContext()->FindVariable(XiString(name))->GetValue().AsLong();
  }
  //! The window's client rectangle in the main window's coordinates, as the saved state holds it.
  XiRect Placed() const {
    const XiRect client = window->GetClientRect();
    // Points take the vertical coordinate first. Two opposite corners are enough to carry the
    // rectangle from the window's coordinates into those of the main window.
    XinPoint corners[2] = {{client.top, client.left}, {client.bottom, client.right}};
    XinWindowPointsTranslate(window->GetNativeWindow(), XinMainWindowGet(), corners, 2);
    return XiRect(corners[0].v, corners[0].h, corners[1].v, corners[1].h);
  }
  //! Restores the layout of the text ("State { ... }") with the options.
  void Restore(const std::string& text, bool size, bool position) {
    const XiResource state = ParseText(Definition(), text.c_str());
    ASSERT_TRUE(state->Next());
    // The two options decide separately whether the saved size and the saved position apply.
    XiBrInterfaceImp::StateOptions options;
    options.size = size ? 1 : 0;
    options.position = position ? 1 : 0;
    Interface().RestoreState(*state, options);
    browsertest::Pump();
  }
  // Builds one side of a State text: Side("Top", 20) gives " Top( 20 )". The leading blank lets
  // the sides be joined in any order.
  static std::string Side(const char* name, int32_t value) {
    return std::string(" ") + name + "( " + std::to_string(value) + " )";
  }
};

// The field is bound to Log, so its text tells which value Log had when the field was last
// refreshed. The leading blank allows it to follow any group in the window's text.
constexpr const char* kFieldOfLog = " Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 20 ) Value( Log ) }";

TEST_F(XiBrInterfaceEventsTest, TheControlsOpenBetweenTheOpenAndTheAfterOpenGroup) {
  // Each group appends a digit to Log, so the number records the order: 0 * 10 + 1 = 1, then 1 *
  // 10 + 2 = 12. The reverse order would give 21.
  Read(std::string("Window { OpenActions { Do( Log = Log * 10 + 1 ) } AfterOpenActions { Call( ) Do( Log = Log * 10 + 2 ) }") +
       kFieldOfLog + " }");
  std::string shownAfterOpen;
  // Call stands before the Do of the after-open group, so it sees the field while Log is still 1.
  CallActionImp::Call() = [&] { shownAfterOpen = FieldOf(5).GetText().GetText(); };
  OpenBuilt("Ada", "Paris");
  EXPECT_EQ(Variable("Log"), 12);
  EXPECT_EQ(shownAfterOpen, "1") << "the field opened after the open group and before the after-open group";
  EXPECT_STREQ(FieldOf(5).GetText().GetText(), "12") << "the window's update pass shows the after-open group's value";
}

// Abort ends its own group only. As long as the window is still there, the controls open and the
// after-open group sets Count to 1.
TEST_F(XiBrInterfaceEventsTest, AnAbortThatLeavesTheWindowOpenDoesNotStopTheOpening) {
  OpenText(std::string("Window { OpenActions { Do( Log = 1 ) Abort( False ) } AfterOpenActions { Do( Count = 1 ) }") +
           kFieldOfLog + " }");
  EXPECT_EQ(Variable("Count"), 1);
  EXPECT_STREQ(FieldOf(5).GetText().GetText(), "1");
}

TEST_F(XiBrInterfaceEventsTest, AnAbortThatClosedTheWindowEndsTheOpening) {
  Read(std::string("Window { OpenActions { Call( ) Abort( False ) } AfterOpenActions { Do( Count = 1 ) }") +
       kFieldOfLog + " }");
  // The window is closed from within its own open group, by force so that nothing can refuse. The
  // Abort that follows then finds no open window, and the after-open group must not run.
  CallActionImp::Call() = [&] { (void)window->Close(true); };
  OpenBuilt("Ada", "Paris");
  EXPECT_EQ(Variable("Count"), 0);
  EXPECT_FALSE(Interface().IsCreated());
}

TEST_F(XiBrInterfaceEventsTest, TheGroupsRunOnlyOnceBound) {
  // The window is only read here, so its groups exist but are not bound yet; a focus change must
  // leave Count at 0.
  Read("Window { FocusActions { Do( Count = Count + 1 ) } RecordActions { Do( Log = Log + 1 ) } }");
  Interface().OnFocusChanged();
  EXPECT_EQ(Variable("Count"), 0);
  OpenBuilt("Ada", "Paris");
  Interface().OnFocusChanged();
  EXPECT_EQ(Variable("Count"), 1);
  window->OnXi49(); // the window's notice of a finished focus move
  EXPECT_EQ(Variable("Count"), 2);
  // The record group is reached through the hook's notice of a loaded record, not through the
  // focus calls above, so Log is still 0 before this line.
  XiBrHookImp::Of(Interface())->RecordLoaded();
  EXPECT_EQ(Variable("Log"), 1);
}

TEST_F(XiBrInterfaceEventsTest, FocusChangesWhileTheGroupRunsMakeItRunExactlyOnceMore) {
  OpenText("Window { FocusActions { Do( Count = Count + 1 ) Call( ) } }");
  CallActionImp::Call() = [&] {
    // Only the first run reports changes; without this condition each run would ask for the next
    // one. The three changes fold into a single further run, which leaves Count at 2. One run for
    // each change would give 4.
    if (Variable("Count") == 1) {
      for (int32_t change = 0; change < 3; ++change)
        Interface().OnFocusChanged();
    }
  };
  Interface().OnFocusChanged();
  EXPECT_EQ(Variable("Count"), 2);
}

// The expected answer of Close also decides whether the interface still counts as created
// afterwards, so one flag serves for both checks.
struct CloseCase {
  const char* name;
  const char* group; // the close group's statements; empty for none
  bool force;
  bool closes;
  int64_t count; // Count afterwards: 1 when the group ran
};

// Only a Return of False or an Abort keeps the window open. Force closes it without asking: the
// group does not run, so Count stays 0 although its Return would have refused.
const CloseCase kCloseCases[] = {
    {"WithoutAGroupTheWindowCloses", "", false, true, 0},
    {"AGroupThatEndsNormallyLetsItClose", "Do( Count = 1 )", false, true, 1},
    {"AReturnOfTrueLetsItClose", "Do( Count = 1 ) Return( True )", false, true, 1},
    {"AReturnOfFalseKeepsItOpen", "Do( Count = 1 ) Return( False )", false, false, 1},
    {"AnAbortKeepsItOpen", "Do( Count = 1 ) Abort( False )", false, false, 1},
    {"ForceAsksNoGroup", "Do( Count = 1 ) Return( False )", true, true, 0},
};

class XiBrInterfaceCloseTest : public XiBrInterfaceEventsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(XiBrInterfaceCloseTest, TheCloseGroupDecides) {
  const CloseCase& test = GetParam();
  // An empty group text leaves CloseActions out altogether, so that case tests a window without
  // the group and not one with an empty group.
  const std::string group = *test.group ? std::string(" CloseActions { ") + test.group + " }" : std::string();
  OpenText("Window {" + group + " }");
  EXPECT_EQ(window->Close(test.force), test.closes);
  EXPECT_EQ(Variable("Count"), test.count);
  EXPECT_EQ(Interface().IsCreated(), !test.closes);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrInterfaceCloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(XiBrInterfaceEventsTest, ThePendingChangesGroupRunsOnlyWithModifiedRows) {
  OpenText("Window { TableReference( Shop.Customers ) PendingActions { Do( Count = Count + 1 ) }"
           " BeforeCopyActions { Do( Log = Log + 1 ) } }");
  // Takes the row's present values as the ones to compare with, so the row counts as unmodified
  // until SetColumn changes the name.
  Interface().GetContext().RowAt(0).rowGroup->SaveOriginalValues();
  Interface().RunPendingChangesGroup();
  Interface().RunBeforeCopyGroup();
  EXPECT_EQ(Variable("Count"), 0);
  EXPECT_EQ(Variable("Log"), 0);
  // One changed column is enough: from here on both groups run, where before the same two calls
  // left Count and Log at 0.
  SetColumn("Name", "Bea");
  Interface().RunPendingChangesGroup();
  Interface().RunBeforeCopyGroup();
  EXPECT_EQ(Variable("Count"), 1);
  EXPECT_EQ(Variable("Log"), 1);
  // The row is still modified, so the unforced close runs the pending-changes group once more and
  // Count goes from 1 to 2.
  EXPECT_TRUE(window->Close(false)); // the pending-changes group runs before the window goes
  EXPECT_EQ(Variable("Count"), 2);
  // The window has closed already, so the fixture's handle to it is given up here.
  window.Clear();
}

TEST_F(XiBrInterfaceEventsTest, TheHideGroupRunsWhenTheWindowIsHidden) {
  OpenText("Window { HideActions { Do( Count = Count + 1 ) } }");
  // The argument says whether the window is shown: true runs nothing, false runs the group.
  Interface().RunHideGroup(true);
  EXPECT_EQ(Variable("Count"), 0);
  Interface().RunHideGroup(false);
  EXPECT_EQ(Variable("Count"), 1);
}

TEST_F(XiBrInterfaceEventsTest, TheFocusCheckAsksNothingOfAControlWithoutAnEdit) {
  OpenText(std::string("Window {") + kFieldOfLog + " Field { Id( 6 ) Top( 3 ) Left( 1 ) Width( 20 ) Value( Count ) } }");
  ASSERT_TRUE(FieldOf(5).SetFocus(0));
  browsertest::Pump();
  EXPECT_TRUE(Interface().CheckFocus());
  EXPECT_TRUE(Interface().BounceFocus());
  // With the check switched off even an edited field is let go. The field's events below cover the
  // same edit with the check on, where the leave actions are asked.
  Interface().SetFocusCheck(false);
  FieldOf(5).OnChanged(XiControl(&FieldOf(5)));
  EXPECT_TRUE(Interface().CheckFocus());
  EXPECT_TRUE(Interface().BounceFocus());
}

TEST_F(XiBrInterfaceEventsTest, AContextMenuThatIsNotDueShowsNothing) {
  OpenText("Window { }");
  EXPECT_FALSE(Interface().IsPopupMenuDue());
  EXPECT_FALSE(Interface().ShowPopupMenu());
  XiPointEvent click{};
  Interface().OnContextClick(click);
  EXPECT_FALSE(Interface().GetPopupMenuInUse());
}

TEST_F(XiBrInterfaceEventsTest, TheSavedStateHoldsTheClientRectangleInTheMainWindow) {
  OpenText("Window { }");
  // The writer keeps a line for each element begun and each value given, so both the order and the
  // content of the saved state can be compared.
  runtimetest::LoggingWriter writer;
  Interface().SaveState(writer);
  const XiRect placed = Placed();
  const std::vector<std::string> expected = {
      "begin 1513", "value " + std::to_string(placed.top),  "begin 1514", "value " + std::to_string(placed.left),
      "begin 1515", "value " + std::to_string(placed.bottom), "begin 1516", "value " + std::to_string(placed.right)};
  // The whole log is compared. A window without controls therefore has to write the four sides and
  // nothing else.
  EXPECT_EQ(writer.log, expected);
}

// Size and position are the two restore options; the third flag changes the order in which the
// saved sides are written in the text.
struct RestoreCase {
  const char* name;
  bool size;
  bool position;
  bool rightFirst; // the right side comes before the left and the bottom
};

const RestoreCase kRestoreCases[] = {
    {"SizeAndPosition", true, true, false},  {"Neither", false, false, false},
    {"SizeOnly", true, false, false},        {"PositionOnly", false, true, false},
    {"RightSideBeforeTheOthers", true, true, true},
};

class XiBrInterfaceRestoreTest : public XiBrInterfaceEventsTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(XiBrInterfaceRestoreTest, TheOptionsDecideWhatOfTheSavedRectangleApplies) {
  const RestoreCase& test = GetParam();
  OpenText("Window { }");
  const XiRect before = Placed();
  // The saved rectangle is moved by 20 and 30 and is also 40 higher and 50 wider (60 - 20 and 80 -
  // 30), so a wrong use of either option shows in the result.
  const XiRect saved(before.top + 20, before.left + 30, before.bottom + 60, before.right + 80);
  // The order matters because the rectangle is applied when the right side is read. In the usual
  // order that side comes last and the other three are known by then.
  const std::string sides = test.rightFirst ? Side("Top", saved.top) + Side("Right", saved.right) +
                                                  Side("Left", saved.left) + Side("Bottom", saved.bottom)
                                            : Side("Top", saved.top) + Side("Left", saved.left) +
                                                  Side("Bottom", saved.bottom) + Side("Right", saved.right);
  Restore("State {" + sides + " }", test.size, test.position);
  XiRect expected = before;
  if (test.rightFirst) {
    // Applied when the right side is read: the left and bottom are still the current ones.
    expected = XiRect(saved.top, before.left, before.bottom, saved.right);
  } else {
    const int32_t top = test.position ? saved.top : before.top;
    const int32_t left = test.position ? saved.left : before.left;
    // The corner comes from the position option and the extent from the size option. With a top of
    // 100 and a bottom of 300 before, the saved sides are 120 and 360: position alone gives 120 to
    // 320, size alone gives 100 to 340.
    const XiRect& sized = test.size ? saved : before;
    expected = XiRect(top, left, top + sized.bottom - sized.top, left + sized.right - sized.left);
  }
  const XiRect after = Placed();
  EXPECT_EQ(after.top, expected.top);
  EXPECT_EQ(after.left, expected.left);
  EXPECT_EQ(after.bottom, expected.bottom);
  EXPECT_EQ(after.right, expected.right);
}

INSTANTIATE_TEST_SUITE_P(Options, XiBrInterfaceRestoreTest, ::testing::ValuesIn(kRestoreCases),
                         [](const ::testing::TestParamInfo<RestoreCase>& info) { return info.param.name; });

TEST_F(XiBrInterfaceEventsTest, ASavedControlIdThatNoControlHasIsReportedAndTheRestGoesOn) {
  OpenText(std::string("Window {") + kFieldOfLog + " }");
  const XiRect before = Placed();
  // The count is taken before restoring, so only reports made by the restore are judged. Exactly
  // one may be added: id 77 is unknown, while id 5 exists and raises none.
  const size_t reported = ReadErrors().size();
  Restore("State { ControlState { Id( 77 ) Width( 3 ) } ControlState { Id( 5 ) Width( 4 ) }" +
              Side("Top", before.top + 10) + Side("Left", before.left) + Side("Bottom", before.bottom + 10) +
              Side("Right", before.right) + " }",
          true, true);
  const std::vector<actiontest::Report>& errors = ReadErrors();
  ASSERT_EQ(errors.size(), reported + 1);
  EXPECT_NE(errors.back().message.find("3017"), std::string::npos) << errors.back().message;
  // The sides follow the unknown id in the text, so the new top shows that reading went on after
  // the report. Top and bottom both move by 10, which keeps the height.
  EXPECT_EQ(Placed().top, before.top + 10);
}

struct OptionCase {
  const char* name;
  int32_t option;
  const char* keyword; // the value written under 1708; null for none
};

// Options 0 to 4 each write their own keyword. Option 5 begins the element and leaves it without a
// value, which is why its keyword is null.
const OptionCase kOptionCases[] = {
    {"Option0", 0, "1709"}, {"Option1", 1, "1710"}, {"Option2", 2, "1579"},
    {"Option3", 3, "1711"}, {"Option4", 4, "1863"}, {"Option5WritesNoValue", 5, nullptr},
};

class XiBrInterfaceDescriptionTest : public XiBrInterfaceEventsTest,
                                     public ::testing::WithParamInterface<OptionCase> {};

TEST_P(XiBrInterfaceDescriptionTest, TheWindowDescribesItselfThenItsControls) {
  // The window is read but not opened; it must be able to describe itself in that state too.
  Read(std::string("Window {") + kFieldOfLog + " }");
  Interface().SetWindowOption(GetParam().option);
  runtimetest::LoggingWriter writer;
  XiBrHookImp::Of(Interface())->WriteDescription(writer);
  // Value elements are begun and given their value, never ended: an end closes the open composite.
  std::vector<std::string> option = {"begin 1708"};
  if (GetParam().keyword)
    option.push_back(std::string("value ") + GetParam().keyword);
  // Guards the fixed positions used below: two lines for the window, then the option, then two for
  // the kind. That makes six lines, or five for option 5.
  ASSERT_GE(writer.log.size(), 2 + option.size() + 2);
  EXPECT_EQ(writer.log[0], "begin 1812");
  EXPECT_EQ(std::vector<std::string>(writer.log.begin() + 2, writer.log.begin() + 2 + static_cast<long>(option.size())),
            option);
  const auto kind = writer.log.begin() + 2 + static_cast<long>(option.size());
  EXPECT_EQ(*kind, "begin 1573");
  EXPECT_EQ(*(kind + 1), "value 1520"); // kind 1, a document window
  EXPECT_NE(std::find(writer.log.begin(), writer.log.end(), "begin 3122"), writer.log.end()); // the field follows
}

INSTANTIATE_TEST_SUITE_P(Options, XiBrInterfaceDescriptionTest, ::testing::ValuesIn(kOptionCases),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

TEST_F(XiBrInterfaceEventsTest, ControlsShownOrHiddenDuringARefreshLayTheWindowOutOnceItEnds) {
  Read(std::string("Window {") + kFieldOfLog + " }");
  bool pendingMeanwhile = false;
  // This child runs the given function when it is refreshed, which lets the test hide and show the
  // field in the middle of the window's refresh. It is added before the opening, so it takes part
  // like any other control.
  Interface().AddChild(XiControl(new controlstest::RefreshedRectangle([&] {
    FieldOf(5).SetShown(false);
    FieldOf(5).SetShown(true);
    // Read while the refresh is still running: the layout has been asked for but must wait until
    // all controls are refreshed.
    pendingMeanwhile = Interface().IsLayoutPending();
  })));
  OpenBuilt("Ada", "Paris");
  // Asks for a refresh with an empty list of changed variables; the child's function runs within
  // it.
  Interface().Refresh(XiVariableList());
  EXPECT_TRUE(pendingMeanwhile);
  EXPECT_FALSE(Interface().IsLayoutPending());
  FieldOf(5).SetShown(false); // outside a refresh the layout runs at once
  EXPECT_FALSE(Interface().IsLayoutPending());
}

TEST_F(XiBrInterfaceEventsTest, ALayoutAskedForWhileDeferredMarksTheContextUntilAFullUpdate) {
  OpenText(std::string("Window {") + kFieldOfLog + " }");
  FieldOf(5).SetShown(false); // laid out at once: no mark
  EXPECT_FALSE(Interface().GetContext().TakeLayoutPending());
  // DeferLayout and EndDeferLayout belong together. A change of visibility between them is not
  // laid out at once but leaves a mark in the context.
  Interface().DeferLayout();
  FieldOf(5).SetShown(true);
  Interface().EndDeferLayout();
  // An update with false must leave the mark in place, so the next line still finds it.
  Interface().UpdateContext(false);
  EXPECT_TRUE(Interface().GetContext().TakeLayoutPending()) << "only a full update takes the mark";
  Interface().DeferLayout();
  FieldOf(5).SetShown(false);
  Interface().EndDeferLayout();
  // The same steps end with a full update this time. It uses the mark up, so nothing is left to
  // take.
  Interface().UpdateContext(true);
  EXPECT_FALSE(Interface().GetContext().TakeLayoutPending());
}

// ---- the field's events in the same window

class XiBrFieldEventsTest : public XiBrInterfaceEventsTest {
protected:
  // Sends the leave event straight to the field, without moving the real focus, and returns the
  // field's answer: true lets the focus go, false keeps it.
  bool Leave(XiBrFieldImp& field) {
    XiFocusLeaveEvent event;
    event.control = XiControl(&field);
    return field.OnFocusLeave(event);
  }
};

TEST_F(XiBrFieldEventsTest, AFieldDescribesItsIdValueAndPrompt) {
  OpenText("Window { Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 20 ) Value( Log * 2 ) Prompt { Text( \"Logged\" ) } }"
           " Field { Id( 6 ) Top( 3 ) Left( 1 ) Width( 20 ) } }");
  // Log was 0 at the opening and is set to 21 only now. The description must therefore evaluate
  // the field's expression anew to give 21 * 2 = 42.
  ASSERT_TRUE(ConvertValue(XiValue::InitFromLong(21), application_->GetContext()->FindVariable(XiString("Log"))->GetValue()));
  runtimetest::LoggingWriter writer;
  XiBrHookImp::Of(FieldOf(5))->WriteDescription(writer);
  XiBrHookImp::Of(FieldOf(6))->WriteDescription(writer);
  // Field 6 has neither a value nor a prompt, so only its id is written. Just the field's
  // composite gets an end; the id, value and prompt inside it are begun and filled.
  EXPECT_EQ(writer.log, (std::vector<std::string>{"begin 3122", "begin 1050", "value 5", "begin 1028",
                                                  "value 42", "begin 1562", "value Logged",
                                                  "end 3122", "begin 3122", "begin 1050", "value 6",
                                                  "end 3122"}));
}

TEST_F(XiBrFieldEventsTest, EachFieldsElementsStayInsideTheFieldsOwnElementOfARealWriter) {
  OpenText("Window { Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 20 ) Value( Log * 2 ) Prompt { Text( \"Logged\" ) } }"
           " Field { Id( 6 ) Top( 3 ) Left( 1 ) Width( 20 ) } }");
  ASSERT_TRUE(ConvertValue(XiValue::InitFromLong(21), application_->GetContext()->FindVariable(XiString("Log"))->GetValue()));
  // A small definition made for this test: it lists the ids that a field's description writes,
  // with the field allowed several times because two of them are written.
  const XiResCompositeProperty described(new XiResCompositePropertyImp("Described", 7000));
  const XiResCompositeProperty field = browsertest::AddCompositeProperty(described, "Field", 3122);
  field->SetMultiple(true);
  browsertest::AddValueProperty(field, "Id", 1050, XiResKind::Long);
  browsertest::AddValueProperty(field, "Value", 1028, XiResKind::Long);
  browsertest::AddValueProperty(field, "Prompt", 1562, XiResKind::String);
  XiResNodeWriter writer{XiResBaseProperty(described.Get())};
  XiBrHookImp::Of(FieldOf(5))->WriteDescription(writer);
  XiBrHookImp::Of(FieldOf(6))->WriteDescription(writer);
  // Each field's element holds its id, value and prompt; the second field's element follows the first.
  const XiResNode root = writer.GetRoot();
  std::string shown;
  // Flattens the tree into text, with braces around each field's children. A second field nested
  // in the first by a missing or extra end would then show in the wrong place.
  for (int32_t index = 0; index < root->ChildCount(); ++index) {
    const XiResNode child = root->ChildAt(index);
    shown += std::to_string(child->GetDefinition()->GetId()) + "{";
    for (int32_t inner = 0; inner < child->ChildCount(); ++inner)
      shown += std::to_string(child->ChildAt(inner)->GetDefinition()->GetId()) + "=" +
               child->ChildAt(inner)->GetValue().AsString().GetText() + " ";
    shown += "} ";
  }
  EXPECT_EQ(shown, "3122{1050=5 1028=42 1562=Logged } 3122{1050=6 } ");
}

TEST_F(XiBrFieldEventsTest, TheFocusFieldsVariableIsTheContextsEditFieldUntilItIsLeft) {
  OpenText(std::string("Window {") + kFieldOfLog + " }");
  XiBrFieldImp& field = FieldOf(5);
  // The focus events are given to the field directly, so the test does not depend on the window
  // really having the focus.
  EXPECT_TRUE(field.OnFocusEnter(XiControl(&field)));
  const XiResVariable& edited = Interface().GetContext().GetEditField();
  ASSERT_TRUE(edited);
  EXPECT_STREQ(edited->GetName().GetText(), "Log");
  EXPECT_TRUE(Leave(field));
  // Leaving must clear the edit field; otherwise the context would go on naming Log as being
  // edited.
  EXPECT_FALSE(Interface().GetContext().GetEditField());
}

struct LeaveCase {
  const char* name;
  const char* actions;
  bool leaves;
};

// All three groups count their run first, so Count is 1 even where the focus is refused. A group
// that ends without a Return lets the focus go, unlike an image's accept actions, which refuse
// then.
const LeaveCase kLeaveCases[] = {
    {"AReturnOfFalseKeepsTheFocus", "Do( Count = Count + 1 ) Return( False )", false},
    {"AnAbortKeepsTheFocus", "Do( Count = Count + 1 ) Abort( False )", false},
    {"AnOrdinaryEndLetsItGo", "Do( Count = Count + 1 )", true},
};

class XiBrFieldLeaveEventTest : public XiBrFieldEventsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(XiBrFieldLeaveEventTest, TheLeaveCheckRunsWhenTheFocusLeaves) {
  OpenText(std::string("Window { Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 20 ) Value( Log ) LeaveCheck { Actions { ") +
           GetParam().actions + " } } } }");
  XiBrFieldImp& field = FieldOf(5);
  // Setting the text and then reporting the change stands for the user typing 7.
  field.SetText(XiString("7"));
  field.OnChanged(XiControl(&field));
  EXPECT_EQ(Leave(field), GetParam().leaves);
  EXPECT_EQ(Variable("Count"), 1);
  EXPECT_EQ(Variable("Log"), 7); // stored before the check ran
  // A refused leave keeps the field marked as modified, though its text is already stored in Log;
  // an allowed leave clears the mark.
  EXPECT_EQ(field.IsModified(), !GetParam().leaves);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldLeaveEventTest, ::testing::ValuesIn(kLeaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

TEST_F(XiBrFieldEventsTest, TheFocusCheckRunsTheLeaveOfAnEditedFocusField) {
  OpenText("Window { Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 20 ) Value( Log ) LeaveCheck { Actions {"
           " Do( Count = Count + 1 ) Return( False ) } } } Field { Id( 6 ) Top( 3 ) Left( 1 ) Width( 20 ) } }");
  XiBrFieldImp& field = FieldOf(5);
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  // Later counts are compared with this one, so it does not matter whether setting the focus has
  // already run the leave actions.
  const int64_t before = Variable("Count");
  EXPECT_TRUE(Interface().CheckFocus()); // no edit: nothing is asked
  EXPECT_EQ(Variable("Count"), before);
  field.SetText(XiString("3"));
  field.OnChanged(XiControl(&field));
  EXPECT_FALSE(Interface().CheckFocus());
  // The check must have run the leave actions at least once. How many times is left open, since
  // the actions refuse and the field keeps its edit.
  EXPECT_GT(Variable("Count"), before);
}

//! A window that keeps the keys typed into it.
class TypedWindow : public XiResWindowImp {
public:
  using XiResWindowImp::XiResWindowImp;
  // Answers true for each key, so a key counts as handled once it has been kept in the list.
  bool OnWindowChar(XiCharEvent& event) override {
    keys.push_back(event.code);
    return true;
  }
  std::vector<int32_t> keys;
};

struct ButtonKeyCase {
  const char* name;
  bool opens;          // the button's actions open a window
  int32_t key;
  bool passes;         // the field's answer: the key goes on into the field
  bool typedThere;     // the opened window got the key
};

// The button is pressed in all three cases. Only a letter is handed on to the opened window; a
// space is used up by the press, and without a new window the letter goes into the field.
const ButtonKeyCase kButtonKeyCases[] = {
    {"ALetterGoesToTheWindowTheButtonOpened", true, 'a', false, true},
    {"ASpaceOnlyPressesTheButton", true, ' ', false, false},
    {"WithoutAWindowOpenedTheKeyStaysInTheField", false, 'a', true, false},
};

class XiBrFieldButtonKeyTest : public XiBrFieldEventsTest, public ::testing::WithParamInterface<ButtonKeyCase> {
protected:
  void TearDown() override {
    // The handle is null where the button opened nothing. Otherwise the second window is closed by
    // force and released before the base takes down the first.
    if (other)
      (void)other->Close(true);
    other.Clear();
    XiBrFieldEventsTest::TearDown();
  }
  XiHandle<TypedWindow> other;
};

TEST_P(XiBrFieldButtonKeyTest, TypingPressesTheButtonAndFollowsTheWindowItOpened) {
  const ButtonKeyCase& test = GetParam();
  OpenText("Window { Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 20 ) Value( Log )"
           " DropDown { Actions { Do( Count = Count + 1 ) Call( ) } KeysPressButton( True ) } } }");
  // Runs as the button's second statement, after Count has been raised, and stands for a script
  // that opens another window.
  CallActionImp::Call() = [&] {
    if (!test.opens)
      return;
    const XiResource reader = ParseText(Definition(), "Window { Title( \"List\" ) Top( 30 ) Left( 30 ) Bottom( 90 ) Right( 200 ) }");
    ASSERT_TRUE(reader->Next());
    // The window is made by hand and not with BuildWindow, because it has to be a TypedWindow for
    // its keys to be seen.
    other = XiHandle<TypedWindow>(new TypedWindow(XiResInterface(new XiBrInterfaceImp())));
    other->ReadResource(*reader);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(XiResWindow(other.Get())));
  };
  XiBrFieldImp& field = FieldOf(5);
  XiCharEvent key;
  key.code = test.key;
  EXPECT_EQ(field.OnChar(XiControl(&field), key), test.passes);
  // The keys are checked only after the pending events have run, so one that is handed on later is
  // counted as well.
  browsertest::Pump();
  // One key presses the button exactly once, also when the field then keeps the key for itself.
  EXPECT_EQ(Variable("Count"), 1);
  EXPECT_EQ(static_cast<bool>(other), test.opens);
  if (other) {
    EXPECT_EQ(other->keys, test.typedThere ? std::vector<int32_t>{test.key} : std::vector<int32_t>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldButtonKeyTest, ::testing::ValuesIn(kButtonKeyCases),
                         [](const ::testing::TestParamInfo<ButtonKeyCase>& info) { return info.param.name; });

} // namespace XiBrInterfaceEventsTest
