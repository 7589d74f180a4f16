// The view wizard in window-list mode over the file database "Shop": run in
// a search window, it opens the report wizard on the view of the calling
// window's list that the search window targets; run in a browse window,
// whose opening action keeps no list, it says 3222 and opens nothing.
#include "client/browser/wizard/XiRwWizardActions.h"

#include "client/browser/browse/tests/BrowseTestSupport.h"
#include "client/browser/wizard/tests/ViewTreeTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace XiRwViewWizardListTest {

using Rows = std::vector<std::string>;

//! The browse tests' windows and the report wizard's window, each asked for by its element.
class WindowsAndWizardProject : public XiResProjectImp {
public:
  WindowsAndWizardProject(const XiResProject& windows, const XiResProject& wizard)
      : XiResProjectImp(XiError(new XiErrorImp())), windows_(windows), wizard_(wizard) {}
  XiResource GetResource(const XiString& name, int32_t typeId, const XiString& type, bool flag) override {
    return (typeId == XiRwReportWizardImp::kElementId ? wizard_ : windows_)->GetResource(name, typeId, type, flag);
  }
  XiResource GetResourceOfTypes(const XiString& name, std::span<const int32_t> typeIds, const XiString& type,
                                bool flag) override {
    return windows_->GetResourceOfTypes(name, typeIds, type, flag);
  }

private:
  XiResProject windows_;
  XiResProject wizard_;
};

//! The browse fixture with the caller's list (20) over Shop.Customers, the browse window and the wizard's window.
class XiRwViewWizardListTest : public browsetest::BrowseTest {
protected:
  void SetUp() override {
    BrowseTest::SetUp();
    texts_.emplace(Texts());
    ReleaseReportSchema();
    project_->Add("Browse", browsetest::kBrowseWindow);
    project_->Add("Caller", "Window { Title( \"Caller\" ) List { Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 200 ) "
                            "Right( 300 ) Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) } } }");
    const XiResProject wizardProject(new viewtreetest::WizardProject(
        "ReportWizard", XiRwReportWizardImp::kElementId, viewtreetest::WizardText()));
    windowtest::MainProjectSetter::Set(
        *application_, XiResProject(new WindowsAndWizardProject(XiResProject(project_), wizardProject)));
    wizardBase_ = viewtreetest::MakeWizardTables(*application_->GetContext(), fields_, tables_);
  }
  void TearDown() override {
    BrowseTest::TearDown();
    fields_.Clear();
    tables_.Clear();
    wizardBase_.Clear();
    ReleaseReportSchema();
    texts_.reset();
  }
  static std::map<int32_t, std::string> Texts() {
    std::map<int32_t, std::string> all = wizardtest::WizardTexts();
    all[3222] = "3222 no list";
    all[3018] = "3018 %d";
    return all;
  }

  //! The caller window opened, then the browse window that the statement opens from it; null when either did not open.
  XiBrWindowImp* OpenFromCaller(const std::string& statement) {
    EXPECT_TRUE(Run("OpenWindow { Name( Caller ) }")) << Shown();
    caller_ = OpenWindowNamed("Caller");
    if (!caller_)
      return nullptr;
    EXPECT_TRUE(Run(Bound(statement, caller_->GetContext()), caller_->GetContext())) << Shown();
    return OpenWindowNamed("Browse");
  }
  //! The view wizard in window-list mode, read and bound in the context.
  XiResAction BoundViewWizard(XiExprContextImp& context) {
    reader_ = ParseText(viewtreetest::WizardScriptRoot(), "ViewWizard { WindowList( TRUE ) }");
    EXPECT_TRUE(reader_->Next());
    const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(application_->GetContext().Get()));
    EXPECT_TRUE(action);
    if (action)
      action->Bind(context);
    return action;
  }
  //! The messages reported through the readers' error objects, their texts only.
  Rows Reported() const {
    Rows texts;
    for (const actiontest::Report& report : ReadErrors())
      texts.push_back(std::to_string(report.code) + " " + report.message.substr(0, report.message.find(" (")));
    return texts;
  }
  //! The distinct access rows that the wizard's fields table names, in order.
  Rows FieldTables() {
    const XiDbRowGroup group(new XiDbRowGroupImp(*fields_));
    XiDbRangeArgumentsImp arguments(XiExpr(), group);
    const XiDbRange range = fields_->MakeRange(arguments);
    XiDbRowImp& row = *group->GetMainRow();
    Rows names;
    for (bool found = range->First(row); found; found = range->Next(row)) {
      const std::string name = row.ColumnAt(1)->GetValue().AsString().GetText();
      if (names.empty() || names.back() != name)
        names.push_back(name);
    }
    return names;
  }

  std::optional<restest::CatalogueTexts> texts_;
  XiBrWindowImp* caller_ = nullptr;
  XiDbDatabase wizardBase_;
  XiHandle<XiDbMemoryTableImp> fields_, tables_;
};

TEST_F(XiRwViewWizardListTest, InASearchWindowTheWizardOpensOnTheViewOfTheTargetList) {
  XiBrWindowImp* search = OpenFromCaller("SearchWindow { Name( Browse ) Source( Clients ) List( 20 ) }");
  ASSERT_NE(search, nullptr);
  auto* list = ControlOf<XiBrListImp>(caller_, 20);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->GetView());
  const XiResAction action = BoundViewWizard(search->GetContext());
  ASSERT_TRUE(action);
  const XiDbView& view = static_cast<XiRwActionViewWizardImp&>(*action).GetView();
  EXPECT_EQ(view.Get(), list->GetView().Get()) << "the list's own view, not the search window's result";
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  EXPECT_EQ(action->Execute(search->GetContext(), XiValue()), XiResActionStatus::Normal);
  browsertest::Pump();
  XiRwWizardWindowImp* wizardWindow = XiRwWizardWindowOf(OpenWindowNamed("ReportWizard"));
  ASSERT_NE(wizardWindow, nullptr) << Shown();
  const XiRwWizardWindow keep(wizardWindow);
  EXPECT_EQ(wizardWindow->GetWizard()->GetView().Get(), list->GetView().Get());
  EXPECT_FALSE(wizardWindow->GetWizard()->GetFlag());
  EXPECT_EQ(wizardWindow->GetWizard()->GetView()->GetRowGroup()->GetMainTable(), customers_.Get());
  EXPECT_EQ(FieldTables(), (Rows{"Customers"})) << "the wizard lists the fields of the list's table";
  (void)keep->Close(true);
}

TEST_F(XiRwViewWizardListTest, InABrowseWindowNoListOpenedItAndNothingOpens) {
  XiBrWindowImp* browse = OpenFromCaller("BrowserWindow { Name( Browse ) Source( Clients ) }");
  ASSERT_NE(browse, nullptr);
  const XiResAction action = BoundViewWizard(browse->GetContext());
  ASSERT_TRUE(action);
  EXPECT_FALSE(static_cast<XiRwActionViewWizardImp&>(*action).GetView());
  EXPECT_EQ(Reported(), (Rows{"109 3222 no list"}));
  EXPECT_EQ(action->Execute(browse->GetContext(), XiValue()), XiResActionStatus::Normal);
  browsertest::Pump();
  EXPECT_FALSE(OpenWindowNamed("ReportWizard"));
}

} // namespace XiRwViewWizardListTest
