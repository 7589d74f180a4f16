// AllWindowsPendingChangesCheck over open windows on the Customers row: the
// pending-changes script runs in each window whose row holds a change and in
// no other, and what one script answers does not stop the walk.
#include "client/browser/actions/windows/XiBrActionSoundWindow.h"

#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrActionPendingChangesTest {

//! Window (4000) over a table reference with its pending-changes script (Do and Abort statements),
//! and the action's own statement.
const XiResCompositeProperty& Definition() {
  // Held apart from the root so that it can be included under PendingActions as the list of
  // statements a script may use.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    for (const auto& [name, id] : {std::pair{"Do", XiResActionDoImp::kId}, std::pair{"Abort", XiResActionAbortImp::kId}}) {
      const XiResProperty statement(new XiResPropertyImp(name, id, XiResKind::Expression));
      statement->SetMultiple(true);
      // Abort( ) in the tests has nothing between its brackets, so the statement has to be allowed
      // an empty expression.
      statement->SetExpressionMayBeEmpty(true);
      (void)statements->AddChild(statement, true);
    }
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    // The script is a child of the window's definition, while the action's own statement hangs
    // directly under the root, so one definition reads both texts.
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    (void)browsertest::AddCompositeProperty(window, "PendingActions", 3207)->AddInclude(statements, 0);
    (void)browsertest::AddCompositeProperty(top, "AllWindowsPendingChangesCheck", XiBrActionPlainImp::kPendingChangesId);
    return top;
  }();
  return root;
}

class XiBrActionPendingChangesTest : public controlstest::ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Two counters that start at 0, one for each window's script, show which script ran and how
    // often.
    for (const char* name : {"Count", "Log"})
      ASSERT_TRUE(application_->GetContext()->AddVariable(
          XiResVariable(new XiResScriptVariableImp(XiString(name), XiValue::InitFromLong(0))), true));
  }
  void TearDown() override {
    // The second window belongs to this fixture alone, so it is closed and its handle released
    // before the base class takes down what it runs on.
    if (other_)
      (void)other_->Close(true);
    other_.Clear();
    ControlsTest::TearDown();
  }
  //! A window of the text over Customers, opened with the row saved as it was read.
  XiResWindow OpenOn(const std::string& text) {
    const XiResource reader = ParseText(Definition(), text.c_str());
    EXPECT_TRUE(reader->Next());
    const XiResWindow made = XiBrInterfaceImp::BuildWindow(*reader);
    EXPECT_TRUE(made);
    // EXPECT_TRUE does not leave the function, so an empty handle has to be returned here before
    // it is opened or asked for its row.
    if (!made)
      return made;
    EXPECT_TRUE(XiBrInterfaceImp::OpenWindow(made));
    browsertest::Pump();
    // The saved values are what later changes are measured against, so a freshly opened window
    // starts without a change.
    RowOf(made)->SaveOriginalValues();
    return made;
  }
  static XiDbRowGroup RowOf(const XiResWindow& of) {
    return static_cast<XiBrInterfaceImp&>(*of->GetInterface()).GetContext().RowAt(0).rowGroup;
  }
  // Writes into the column of the row in memory; nothing here stores it, so the row keeps its
  // change until the test ends.
  static void Change(const XiResWindow& of) {
    (void)RowOf(of)->GetMainRow()->FindColumn(XiString("Name"))->GetValue()->CopyFrom(*XiValue::InitFromText("Bea"));
  }
  //! The action read, bound and run in the context of the window given (the application's without one).
  XiResActionStatus Check(const XiResWindow& in = XiResWindow()) {
    reader_ = ParseText(Definition(), "AllWindowsPendingChangesCheck { }");
    EXPECT_TRUE(reader_->Next());
    // The context decides only where the action runs from. The tests use both kinds to show that
    // the walk covers the open windows either way.
    XiBrContextImp& context =
        in ? static_cast<XiBrInterfaceImp&>(*in->GetInterface()).GetContext() : *application_->GetContext();
    const XiResAction action = XiBrActionPlainImp::MakePendingChanges(*reader_, XiResVariableContext(&context));
    EXPECT_TRUE(action);
    if (!action)
      return XiResActionStatus::Abort;
    action->Bind(context);
    return action->Execute(context, XiValue());
  }
  int32_t Number(const char* name) const {
    return application_->GetContext()->FindVariable(XiString(name))->GetValue().AsLong();
  }

  XiResWindow other_;
};

// Count belongs to the first window and Log to the second. Unchanged rows leave both at 0,
// changing the second gives 0 and 1, and changing the first as well gives 1 and 2, because the
// second row still holds its change.
TEST_F(XiBrActionPendingChangesTest, OnlyAWindowWithAChangedRowRunsItsScript) {
  window = OpenOn("Window { Title( \"First\" ) TableReference( Shop.Customers ) PendingActions { Do( Count = Count + 1 ) } }");
  other_ = OpenOn("Window { Title( \"Second\" ) TableReference( Shop.Customers ) PendingActions { Do( Log = Log + 1 ) } }");
  ASSERT_TRUE(window && other_);
  EXPECT_EQ(Check(window), XiResActionStatus::Normal);
  EXPECT_EQ(Number("Count"), 0) << "no row holds a change";
  EXPECT_EQ(Number("Log"), 0);

  Change(other_);
  EXPECT_EQ(Check(window), XiResActionStatus::Normal);
  EXPECT_EQ(Number("Count"), 0);
  EXPECT_EQ(Number("Log"), 1) << "run from another window, the changed one's script runs";
  Change(window);
  EXPECT_EQ(Check(), XiResActionStatus::Normal);
  EXPECT_EQ(Number("Count"), 1) << "also from outside any window";
  EXPECT_EQ(Number("Log"), 2);
  EXPECT_TRUE(RowOf(window)->HasChanges()) << "the check stores nothing";
  EXPECT_FALSE(window->IsClosed());
}

// Both rows are changed, so both scripts are due. The Abort of one neither becomes the status of
// the action nor keeps Log from reaching 1.
TEST_F(XiBrActionPendingChangesTest, AScriptThatAbortsDoesNotStopTheWalk) {
  window = OpenOn("Window { Title( \"First\" ) TableReference( Shop.Customers ) PendingActions { Abort( ) } }");
  other_ = OpenOn("Window { Title( \"Second\" ) TableReference( Shop.Customers ) PendingActions { Do( Log = Log + 1 ) } }");
  ASSERT_TRUE(window && other_);
  Change(window);
  Change(other_);
  EXPECT_EQ(Check(window), XiResActionStatus::Normal);
  EXPECT_EQ(Number("Log"), 1);
}

// The row does hold a change here, so what is tested is the absent script: the action still ends
// normally and the window stays open.
TEST_F(XiBrActionPendingChangesTest, AChangedRowWithoutAScriptRunsNothing) {
  window = OpenOn("Window { Title( \"First\" ) TableReference( Shop.Customers ) }");
  ASSERT_TRUE(window);
  Change(window);
  EXPECT_EQ(Check(window), XiResActionStatus::Normal);
  EXPECT_EQ(Number("Count"), 0);
  EXPECT_FALSE(window->IsClosed());
}

} // namespace XiBrActionPendingChangesTest
