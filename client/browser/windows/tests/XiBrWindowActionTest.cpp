// The window-opening actions on windows the project serves from its window
// resources, opened offscreen: a Window action opens its window under the
// name (or the name its expression gives) and brings forward an open window
// that may be reused, a missing resource opens nothing, a window that cannot
// be made is reported (3128), an action without a name is refused while
// reading, the accept script decides an accepted selection in the opener's
// context, and a clone has groups of its own.
#include "client/browser/actions/windows/XiBrActionWindow.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "core/XiErrorGroup.h"
#include "host/native/XinNativeWindows.h"
#include "resources/tests/ResTestSupport.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace xibrwindowactiontest {

namespace {

using windowtest::WindowProject;

// The project starts empty here and each test adds the window resources it needs before running an
// action. Run reads, binds and executes one statement and returns its Boolean result; the tests
// then look up the opened window by name, since the action itself hands back no window.
class XiBrWindowActionTest : public windowtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    project_ = new WindowProject();
    windowtest::MainProjectSetter::Set(*application_, XiResProject(project_));
  }
  void TearDown() override {
    // Windows still open are closed while the project is in place, before the application is given
    // an empty one.
    CloseOpenWindows();
    windowtest::MainProjectSetter::Set(*application_, XiResProject());
    WindowTest::TearDown();
  }
  //! Reads the statement, binds it in the context and runs it with a Boolean result; the result.
  bool Run(const char* statement, XiExprContextImp& context) {
    const XiResAction action = ReadStatement(statement);
    EXPECT_TRUE(action) << statement;
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is noted
    // above and the null action is kept from being used here.
    if (!action)
      return false;
    action->Bind(context);
    const XiValue result = XiValue::InitFromBool(0);
    // The status is Normal even when no window opens, as for a missing resource; only the result
    // tells the two apart.
    EXPECT_EQ(action->Execute(context, result), XiResActionStatus::Normal);
    browsertest::Pump();
    return result.AsBool();
  }
  // Runs outside any browser window, so a window opened this way has no opener.
  bool Run(const char* statement) { return Run(statement, *application_->GetContext()); }

  WindowProject* project_ = nullptr;
};

TEST_F(XiBrWindowActionTest, AWindowActionOpensTheWindowOfTheResourceUnderItsName) {
  project_->Add("Orders", XiBrWindowImp::kElementId, "Window { Title( \"Orders\" ) Field { Id( 6 ) Value( Said ) } }");
  EXPECT_TRUE(Run("OpenWindow { Name( Orders ) }"));
  XiBrWindowImp* window = OpenWindowNamed("Orders");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsCreated());
  // Finding control 6 shows that the resource's content was read, not just that a window of that
  // name exists.
  EXPECT_TRUE(window->GetInterface()->FindControl(6));
  const XiResAction& opening = window->BrInterface().GetOpeningAction();
  EXPECT_TRUE(opening && opening->IsKindOf(XiBrActionWindowImp::StaticClassId())) << "the window keeps its opening";
  EXPECT_TRUE(application_->notes.empty());
}

TEST_F(XiBrWindowActionTest, TheNameExpressionGivesTheNameAtEachRun) {
  project_->Add("Items", XiBrWindowImp::kElementId, "Window { }");
  // The action holds the expression and not the name; at the run "Which" gives "Items", and that
  // resource is opened.
  AddVariable("Which", XiValue::InitFromText("Items"));
  EXPECT_TRUE(Run("OpenWindow { NameFrom( Which ) }"));
  EXPECT_NE(OpenWindowNamed("Items"), nullptr);
}

//! Whether the resource lets an open window be reused, and how many windows two runs leave open.
struct ReuseCase {
  const char* name;
  const char* window;
  // Windows named "Orders" still open after the second run.
  int32_t open;
};

const ReuseCase kReuseCases[] = {
    {"AReusableWindowIsBroughtForward", "Window { Reuse( True ) }", 1},
    {"OtherwiseASecondWindowOpens", "Window { }", 2},
};

class XiBrWindowReuseTest : public XiBrWindowActionTest, public ::testing::WithParamInterface<ReuseCase> {};

// Both runs report success, whether the second one opens a window or brings the first forward, so
// only the count of open windows separates the cases.
TEST_P(XiBrWindowReuseTest, ASecondRunFindsTheWindowOpen) {
  project_->Add("Orders", XiBrWindowImp::kElementId, GetParam().window);
  EXPECT_TRUE(Run("OpenWindow { Name( Orders ) }"));
  EXPECT_TRUE(Run("OpenWindow { Name( Orders ) }"));
  EXPECT_EQ(CountOpen("Orders"), GetParam().open);
}

INSTANTIATE_TEST_SUITE_P(Windows, XiBrWindowReuseTest, ::testing::ValuesIn(kReuseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrWindowActionTest, AMissingResourceOrAnotherKindOpensNothing) {
  // The name exists, but under the element id of master windows; OpenWindow looks for a plain
  // window and must not take it.
  project_->Add("Masters", XiBrMasterWindowImp::kElementId, "Window { }");
  EXPECT_FALSE(Run("OpenWindow { Name( Nowhere ) }"));
  EXPECT_FALSE(Run("OpenWindow { Name( Masters ) }")) << "a master window is no plain window";
  EXPECT_EQ(OpenWindowNamed("Masters"), nullptr);
}

TEST_F(XiBrWindowActionTest, AWindowThatCannotBeMadeIsReportedWith3128) {
  // Gives the message a known text, so the check below does not depend on a real catalogue.
  const restest::CatalogueTexts texts({{XiBrActionWindowImp::kMsgNotOpened, "3128 not opened"}});
  // A dependent window belongs to a document window; over the main window its native window cannot be made.
  project_->Add("Palette", XiBrWindowImp::kElementId, "Window { Option( Dependent ) }");
  // Set as the application's error sink, this group receives what the action reports and lets the
  // test count it.
  const XiErrorGroup shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  EXPECT_FALSE(Run("OpenWindow { Name( Palette ) }"));
  EXPECT_EQ(OpenWindowNamed("Palette"), nullptr);
  ASSERT_EQ(shown->EntryCount(), 1);
  // The entry's own code is 106; the message number 3128 is seen only because the text given above
  // contains it.
  EXPECT_EQ(shown->EntryAt(0)->GetCode(), 106);
  EXPECT_STREQ(shown->EntryAt(0)->GetMessage().GetText(), "3128 not opened");
  // Errors from reading the resource go to the project's sink, so an empty one shows that the
  // failure came from making the window.
  EXPECT_FALSE(project_->sink->HasError()) << "the resource itself read well";
}

TEST_F(XiBrWindowActionTest, AWindowOpenedFromAnotherWindowBelongsToIt) {
  // The same Dependent window that cannot be made over the main window opens here, because the
  // action runs in the context of an opener with a native window.
  project_->Add("Palette", XiBrWindowImp::kElementId, "Window { Option( Dependent ) }");
  project_->Add("Dialog", XiBrWindowImp::kElementId, "Window { Option( Modeless ) }");
  const XiBrWindow opener = OpenWindow("Opener", "Window { }");
  ASSERT_TRUE(opener->GetNativeWindow());
  const XiErrorGroup shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  for (const char* name : {"Palette", "Dialog"}) {
    const std::string statement = std::string("OpenWindow { Name( ") + name + " ) }";
    EXPECT_TRUE(Run(statement.c_str(), opener->GetContext())) << name << " opens over its opener's window";
    XiBrWindowImp* window = OpenWindowNamed(name);
    ASSERT_NE(window, nullptr) << name;
    // The browser's own parent link is checked first, then the ownership of the native widgets.
    EXPECT_EQ(window->GetParentWindow().Get(), opener.Get());
    XinNativeKind kind{};
    const QWidget* host = XinWindowHostGet(window->GetNativeWindow(), &kind);
    const QWidget* openerHost = XinWindowHostGet(opener->GetNativeWindow(), &kind);
    ASSERT_TRUE(host && openerHost) << name;
    // A Qt dialog or tool window has a top-level widget as parent, so the comparison is with the
    // opener's window() and not with its host widget, which may lie inside that window.
    EXPECT_EQ(host->parentWidget(), openerHost->window()) << name << " is owned by its opener";
  }
  EXPECT_EQ(shown->EntryCount(), 0);
}

TEST_F(XiBrWindowActionTest, AnActionWithoutAWindowNameIsRefusedWhileReading) {
  (void)ReadStatement("OpenWindow { OnClose { Do( Count = 1 ) } }");
  // The statement has a close group but neither Name nor NameFrom, which gives exactly one error.
  ASSERT_EQ(ReadErrors().size(), 1U);
  EXPECT_NE(ReadErrors()[0].message.find(std::to_string(XiBrActionWindowImp::kMsgNoName)), std::string::npos)
      << ReadErrors()[0];
  (void)ReadStatement("OpenWindow { NameFrom( Which ) }");
  // The count is still the 1 from the first statement, so the second one added no error.
  EXPECT_EQ(ReadErrors().size(), 1U) << "a name expression will do";
}

TEST_F(XiBrWindowActionTest, TheCloseGroupBecomesTheWindowsCloseScript) {
  project_->Add("Dialog", XiBrWindowImp::kElementId, "Window { Option( Modeless ) }");
  const XiBrWindow opener = OpenWindow("Opener", "Window { }");
  // The close group is written in the opening statement and not in the resource of "Dialog", so it
  // can only reach the window through its opening action.
  EXPECT_TRUE(Run("OpenWindow { Name( Dialog ) OnClose { Do( Count = Count + 1 ) } }", opener->GetContext()));
  XiBrWindowImp* dialog = OpenWindowNamed("Dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetParentWindow().Get(), opener.Get());
  const XiResAction& opening = dialog->BrInterface().GetOpeningAction();
  ASSERT_TRUE(opening && opening->IsKindOf(XiBrActionWindowImp::StaticClassId()));
  // Addresses are compared: the action must point at the opener's own context, not at a copy with
  // equal content.
  EXPECT_EQ(static_cast<const XiBrActionWindowImp&>(*opening).GetCallerContext(), &opener->GetContext())
      << "scripts reach the opener's context";
  EXPECT_NE(dialog->BrInterface().GetOpeningActionFilter(), nullptr);
  ASSERT_TRUE(dialog->Close(false));
  browsertest::Pump();
  // The script adds 1, so this also shows that one close runs it once.
  EXPECT_EQ(Number("Count"), 1);
}

//! The accept script and whether the selection is accepted.
struct AcceptCase {
  const char* name;
  const char* script;
  // Expected both from the direct call and from the AcceptSel action.
  bool accepted;
};

// A script that merely ends counts as acceptance; refusing takes a false return value or an abort.
const AcceptCase kAcceptCases[] = {
    {"EndingNormallyAccepts", "Do( Seen = Seen + 1 )", true},
    {"ReturningFalseRefuses", "Return( 0 )", false},
    {"AnAbortRefuses", "Abort( 0 )", false},
};

class XiBrWindowAcceptTest : public XiBrWindowActionTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(XiBrWindowAcceptTest, TheAcceptScriptDecidesInTheOpenersContext) {
  const AcceptCase& test = GetParam();
  // The button is not clicked in this test, which makes an accept action of its own further down.
  project_->Add("Pick", XiBrWindowImp::kElementId, "Window { Option( Modeless ) Button { Id( 5 ) Actions { AcceptSel() } } }");
  const XiBrWindow opener = OpenWindow("Opener", "Window { }");
  const std::string statement = std::string("OpenWindow { Name( Pick ) OnAccept { ") + test.script + " } }";
  ASSERT_TRUE(Run(statement.c_str(), opener->GetContext()));
  XiBrWindowImp* pick = OpenWindowNamed("Pick");
  ASSERT_NE(pick, nullptr);
  // The selection is accepted twice in each case, first by this call and then through the action,
  // and both ways must agree.
  EXPECT_EQ(XiBrAcceptSelection(pick->BrInterface()), test.accepted);
  // Starts as the opposite of the expected answer, so an action that leaves the result untouched
  // fails: for an accepting script it goes in as false and must come out as true.
  const XiValue result = XiValue::InitFromBool(!test.accepted);
  const XiResAction accept(new XiBrActionAcceptSelImp());
  accept->Bind(pick->GetContext());
  (void)accept->Execute(pick->GetContext(), result);
  EXPECT_EQ(result.AsBool(), test.accepted);
  // A refusal, even by Abort, is an ordinary answer and leaves nothing among the collected errors.
  EXPECT_TRUE(application_->GetCollectedErrors()->EntryCount() == 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, XiBrWindowAcceptTest, ::testing::ValuesIn(kAcceptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrWindowActionTest, TheInterfacesHookAcceptsTheSelectionWhenActivated) {
  project_->Add("Pick", XiBrWindowImp::kElementId, "Window { Option( Modeless ) }");
  const XiBrWindow opener = OpenWindow("Opener", "Window { }");
  ASSERT_TRUE(Run("OpenWindow { Name( Pick ) OnAccept { Do( Seen = Seen + 1 ) } }", opener->GetContext()));
  XiBrWindowImp* pick = OpenWindowNamed("Pick");
  ASSERT_NE(pick, nullptr);
  // The hook is looked up from the interface; the test does not install one.
  const XiBrHook hook = XiBrHookImp::Of(pick->BrInterface());
  ASSERT_TRUE(hook);
  hook->Activate(pick->GetContext());
  EXPECT_EQ(Number("Seen"), 1) << "the window's hook hands an activation to the accept";
  // Asking the interface directly runs the script a second time, taking "Seen" from 1 to 2.
  EXPECT_TRUE(pick->BrInterface().AcceptSelection());
  EXPECT_EQ(Number("Seen"), 2);
}

TEST_F(XiBrWindowActionTest, AnAcceptedSelectionShowsAtOnceInTheCallersFocusField) {
  project_->Add("Pick", XiBrWindowImp::kElementId, "Window { Option( Modeless ) }");
  const XiBrWindow opener =
      OpenWindow("Opener", "Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.City ) } }");
  // The name of the table reference yields the opener's access row, whose buffer the bound field
  // shows.
  const XiDbAccessRow row = opener->GetContext().FindFieldByName(XiString("Customers"));
  ASSERT_TRUE(row && row->GetRow());
  const XiDbColumn city = row->GetRow()->FindColumn(XiString("City"));
  ASSERT_TRUE(city);
  // The value is set in the row's buffer only, so the field does not have to show it until it is
  // refreshed below.
  city->GetValue().CopyFrom(XiValue::InitFromText("Paris"));
  const XiControl control = opener->GetInterface()->FindControl(6);
  ASSERT_TRUE(control && control->IsKindOf(XiBrFieldImp::StaticClassId()));
  auto& field = static_cast<XiBrFieldImp&>(*control);
  field.RefreshValue();
  (void)opener->GetInterface()->MoveFocus(control, 0);
  browsertest::Pump();
  // Focus may arrive only after native events have been handled, so the test waits up to 2000 ms;
  // the accept is expected to update the focus field, and without focus the last check would mean
  // nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return opener->GetInterface()->GetFocusControl().Get() == control.Get(); }, 2000));
  ASSERT_TRUE(Run("OpenWindow { Name( Pick ) OnAccept { Do( Customers.City = \"Lyon\" ) } }", opener->GetContext()));
  XiBrWindowImp* pick = OpenWindowNamed("Pick");
  ASSERT_NE(pick, nullptr);
  // The selection window works on its caller's row.
  pick->GetContext().AddAccessRowEntry(row, XiDbView(), false, XiDbClient());
  // Opening the selection window changes nothing yet; the script waits for the accept.
  EXPECT_STREQ(field.GetText().GetText(), "Paris");

  ASSERT_TRUE(pick->BrInterface().AcceptSelection());
  EXPECT_STREQ(city->GetValue().AsString().GetText(), "Lyon") << "the accept script ran in the caller's context";
  // No RefreshValue() is called between the accept and this check, so the change from "Paris" to
  // "Lyon" must come from the accept itself.
  EXPECT_STREQ(field.GetText().GetText(), "Lyon") << "the caller's focus field shows the accepted value before any refresh";
}

//! The window's option and whether definitions that ask for acceptance are refused (3083).
struct CanAcceptCase {
  const char* name;
  const char* window;
  // True when the accept definitions are reported and a later accept must fail.
  bool refused;
};

// The two resources differ only in the Option, so that alone decides whether the window can
// accept.
const CanAcceptCase kCanAcceptCases[] = {
    {"APlainWindowCanAcceptNothing", "Window { TableReference( Shop.Customers ) }", true},
    {"AWindowWithAnOptionCanAccept", "Window { Option( Modeless ) TableReference( Shop.Customers ) }", false},
};

class XiBrWindowCanAcceptTest : public XiBrWindowActionTest, public ::testing::WithParamInterface<CanAcceptCase> {};

TEST_P(XiBrWindowCanAcceptTest, AcceptDefinitionsNeedAWindowThatCanAccept) {
  const CanAcceptCase& test = GetParam();
  // Records each report with its code and message; it is set before any window opens so that none
  // is missed.
  const XiHandle<actiontest::RecordingSinkImp> sink(new actiontest::RecordingSinkImp());
  application_->SetErrorSink(XiError(sink.Get()));
  project_->Add("Pick", XiBrWindowImp::kElementId, test.window);
  const XiBrWindow opener = OpenWindow("Opener", "Window { TableReference( Shop.Customers ) }");
  EXPECT_TRUE(Run("OpenWindow { Name( Pick ) AcceptRow { Source( Customers ) Target( Customers ) } "
                  "OnAccept { Do( Seen = 1 ) } }",
                  opener->GetContext()))
      << "the window opens either way";
  // The reports are searched for one with both the script error code and the message's number, so
  // an unrelated report neither passes nor fails the case.
  const bool reported = std::any_of(sink->reports.begin(), sink->reports.end(), [](const actiontest::Report& report) {
    return report.code == kScriptRunErrorCode &&
           report.message.find(std::to_string(XiBrActionWindowImp::kMsgCannotAccept)) != std::string::npos;
  });
  EXPECT_EQ(reported, test.refused);
  XiBrWindowImp* pick = OpenWindowNamed("Pick");
  ASSERT_NE(pick, nullptr);
  // A refused window still opens and can be asked to accept; the answer is then false.
  EXPECT_EQ(XiBrAcceptSelection(pick->BrInterface()), !test.refused) << "without the caller's context nothing accepts";
  // 0 shows that the accept script did not run at all in the refused case.
  EXPECT_EQ(Number("Seen"), test.refused ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, XiBrWindowCanAcceptTest, ::testing::ValuesIn(kCanAcceptCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WindowMessageCase {
  const char* name;
  bool byAction;        //!< opened by a window action (else read and opened directly)
  const char* reported; //!< the message of the duplicate id
};

// The same duplicate id gives two messages: with an opening action the window's name is known and
// added, otherwise only the id is given.
const WindowMessageCase kWindowMessageCases[] = {
    {"AWindowOpenedByAnActionIsNamed", true, "named 5 Pick"},
    {"AWindowOpenedOtherwiseIsNotNamed", false, "short 5"},
};

class XiBrWindowMessageTest : public XiBrWindowActionTest, public ::testing::WithParamInterface<WindowMessageCase> {};

TEST_P(XiBrWindowMessageTest, ADuplicateIdIsReportedForTheWindow) {
  const WindowMessageCase& test = GetParam();
  // The placeholders show which arguments arrive: id 5 turns "short %d" into "short 5", and id 5
  // with the name "Pick" turns "named %d %s" into "named 5 Pick".
  const restest::CatalogueTexts texts({{XiBrInterfaceImp::kMsgDuplicateId, "short %d"},
                                       {XiBrInterfaceImp::kMsgDuplicateIdNamed, "named %d %s"}});
  const XiHandle<actiontest::RecordingSinkImp> sink(new actiontest::RecordingSinkImp());
  application_->SetErrorSink(XiError(sink.Get()));
  const char* window = "Window { Button { Id( 5 ) } Button { Id( 5 ) } }";
  project_->Add("Pick", XiBrWindowImp::kElementId, window);
  if (test.byAction) {
    (void)Run("OpenWindow { Name( Pick ) }");
  } else {
    // Read and opened without an action, and held by this handle while its events are handled.
    const XiBrWindow read = ReadWindow("Pick", window);
    (void)read->OpenWindow();
    browsertest::Pump();
  }
  const bool reported = std::any_of(sink->reports.begin(), sink->reports.end(), [&](const actiontest::Report& report) {
    return report.code == 101 && report.message == test.reported;
  });
  // On failure the first recorded message is printed, or a fixed text when there is none, since
  // reading the first of an empty list would be invalid.
  EXPECT_TRUE(reported) << (sink->reports.empty() ? std::string("nothing reported") : sink->reports[0].message);
}

INSTANTIATE_TEST_SUITE_P(Windows, XiBrWindowMessageTest, ::testing::ValuesIn(kWindowMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! Notes, for each report, whether the window "Pick" was open already.
class PickOpenSinkImp : public actiontest::RecordingSinkImp {
public:
  bool Report(int32_t code, const XiString& message) override {
    // Noted at the moment of the report, because by the time the test can look the window is open
    // in any case.
    pickOpen.push_back(windowtest::OpenBrowserWindowNamed("Pick") != nullptr);
    return RecordingSinkImp::Report(code, message);
  }
  // One entry per report, in step with the reports of the base class, so pickOpen[0] belongs to
  // reports[0].
  std::vector<bool> pickOpen;
};

TEST_F(XiBrWindowActionTest, AWindowThatCanAcceptNothingIsReportedAtOnceNotAfterItOpens) {
  const XiHandle<PickOpenSinkImp> sink(new PickOpenSinkImp());
  application_->SetErrorSink(XiError(sink.Get()));
  project_->Add("Pick", XiBrWindowImp::kElementId, "Window { TableReference( Shop.Customers ) }");
  const XiBrWindow opener = OpenWindow("Opener", "Window { TableReference( Shop.Customers ) }");
  EXPECT_TRUE(Run("OpenWindow { Name( Pick ) AcceptRow { Source( Customers ) Target( Customers ) } }",
                  opener->GetContext()));
  // Must stop the test when it fails, because the checks below read the first entry of both lists.
  ASSERT_EQ(sink->reports.size(), 1u);
  EXPECT_NE(sink->reports[0].message.find(std::to_string(XiBrActionWindowImp::kMsgCannotAccept)), std::string::npos)
      << sink->reports[0].message;
  EXPECT_FALSE(sink->pickOpen[0]) << "the report is not held back with the errors collected while the window opens";
}

TEST_F(XiBrWindowActionTest, ACloneHasGroupsOfItsOwn) {
  const XiResAction action = ReadStatement("OpenWindow { Name( Orders ) OnClose { Do( 1 ) } OnAccept { Do( 2 ) } }");
  ASSERT_TRUE(action);
  // The copy is made from the action as read, before any binding or run.
  const XiResAction copy = action->Clone();
  const auto& original = static_cast<const XiBrActionWindowImp&>(*action);
  const auto& clone = static_cast<const XiBrActionWindowImp&>(*copy);
  EXPECT_STREQ(clone.GetWindowName().GetText(), "Orders");
  // Both groups must exist first: a clone without them would hold null, which also differs from
  // the original's pointers and would pass the checks below.
  ASSERT_TRUE(clone.GetCloseGroup() && clone.GetAcceptGroup());
  // Different pointers show that the clone does not share its groups with the action it was made
  // from.
  EXPECT_NE(clone.GetCloseGroup().Get(), original.GetCloseGroup().Get());
  EXPECT_NE(clone.GetAcceptGroup().Get(), original.GetAcceptGroup().Get());
}

} // namespace

} // namespace xibrwindowactiontest
