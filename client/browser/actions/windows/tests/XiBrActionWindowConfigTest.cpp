// WriteConfig and ReadConfig on the customers' window: the window's state
// goes into a binary configuration file (made when missing) under the
// window's name and comes back from it after the file was closed; a second
// write replaces that resource and keeps the others; a missing file answers
// false without a report; a file without the window's resource answers false.
#include "client/browser/actions/windows/XiBrActionWindowConfig.h"

#include "client/browser/lists/tests/ListTestSupport.h"
#include "client/browser/XiBrWindow.h"

#include <QFileInfo>

namespace XiBrActionWindowConfigTest {

// Builds the grammar of both statements on the first call and hands out the same tree afterwards.
// ReadConfig and WriteConfig get the same five properties, all under the ids of
// XiBrActionReadConfigImp, so a change to those ids reaches the write statement as well.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    for (const auto& [name, id] : {std::pair{"ReadConfig", XiBrActionReadConfigImp::kId},
                                   {"WriteConfig", XiBrActionWriteConfigImp::kId}}) {
      const XiResCompositeProperty action = browsertest::AddCompositeProperty(top, name, id);
      value(action, "File", XiBrActionReadConfigImp::kFileId, XiResKind::Expression);
      value(action, "UseParent", XiBrActionReadConfigImp::kUseParentId, XiResKind::Bool);
      value(action, "Size", XiBrActionReadConfigImp::kSizeId, XiResKind::Bool);
      value(action, "Position", XiBrActionReadConfigImp::kPositionId, XiResKind::Bool);
      value(action, "Controls", XiBrActionReadConfigImp::kControlsId, XiResKind::Bool);
    }
    return top;
  }();
  return root;
}

class XiBrActionWindowConfigTest : public listtest::ListTest {
protected:
  void SetUp() override {
    listtest::ListTest::SetUp();
    application_->SetErrorSink(XiError(shown_.Get())); // errors shown are kept, not put in a dialog
  }
  //! The window "Customers" (its resource's name) holding the customers' list.
  void OpenCustomers(const char* name = "Customers") {
    // Insertion order is name order and differs from city order (Bern, Thun, Zug), so a sort by
    // city visibly moves the rows.
    Insert(1, "Ann", "Bern");
    Insert(2, "Bob", "Zug");
    Insert(3, "Cy", "Thun");
    reader_ = ParseText(listtest::WindowDefinition(),
                        "Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { "
                        "Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) Table( Shop.Customers ) "
                        "Column { Id( 41 ) Value( Customers.Name ) } Column { Id( 42 ) Value( Customers.City ) } } }");
    // The ASSERT macros need a function returning void; a failing one leaves this helper, not the
    // test that called it.
    ASSERT_TRUE(reader_->Next());
    // The name passed here is the resource's name and is independent of the Title in the
    // definition: with an empty name the title still reads "Customers".
    window_ = XiResWindow(
        XiBrWindowImp::Read(*reader_, XiWindow(), XiString(name), XiResAction(), XiResAction()).Get());
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  //! The configuration file's name as the scripts give it (without extension) and as it lies on disk.
  std::string Base() const { return (dir_.Path() + "/layouts").toStdString(); }
  // Scripts name the file without the extension, so finding this path after a write also shows
  // that the action added ".krb".
  std::string File() const { return Base() + ".krb"; }
  // Parses one statement, runs it and returns the answer it left in the result. The status must be
  // Normal in either case: a false answer is an outcome of the action, not a failed execution.
  bool Run(const std::string& text) {
    reader_ = ParseText(Statements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    const XiResVariableContext scope(&Context());
    // The id of the property just read picks the class; anything but ReadConfig is made as the
    // write action.
    const XiResAction action = reader_->GetPropertyId() == XiBrActionReadConfigImp::kId
                                   ? XiBrActionReadConfigImp::Make(*reader_, scope)
                                   : XiBrActionWriteConfigImp::Make(*reader_, scope);
    // EXPECT is used because ASSERT cannot stand in a function returning bool; the explicit return
    // then keeps a null action from being used.
    EXPECT_TRUE(action) << text;
    if (!action)
      return false;
    action->Bind(Context());
    // The answer starts as false, so a true can come only from the action.
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(Context(), result), XiResActionStatus::Normal);
    browsertest::Pump();
    return result.AsBool();
  }
  std::string Write() { return "WriteConfig { File( \"" + Base() + "\" ) }"; }
  // Extra switches land inside the braces after File, so "Size( FALSE )" gives ReadConfig { File(
  // ... ) Size( FALSE ) }.
  std::string Read(const std::string& more = "") { return "ReadConfig { File( \"" + Base() + "\" ) " + more + " }"; }
  //! The names of the resources of the file, opened anew.
  std::vector<std::string> ResourcesOnDisk() const {
    // A project and error sink of its own make the list come from what was saved, not from objects
    // the actions used. Names keep the file's index order, which the test with two resources
    // compares.
    const XiError sink(new XiErrorImp());
    const XiResProject project(new XiResProjectImp(XiString(File().c_str()), sink, XiString(), XiString(),
                                                   XiResVariableContext(), false, false, false));
    std::vector<std::string> names;
    EXPECT_FALSE(sink->HasError()) << sink->GetMessage().GetText();
    for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
      XiString name;
      bool table = false;
      (void)project->OpenResourceAt(index, name, table);
      names.emplace_back(name.GetText());
    }
    return names;
  }
  //! What the actions reported, and the reports shown in the sink of the shown messages.
  std::string ActionReported() const {
    // Hides the base method and appends the shown reports, each marked "(shown)". An empty text
    // therefore means that neither channel received anything.
    std::string text = ListTest::ActionReported();
    for (const actiontest::Report& report : shown_->reports)
      text += std::to_string(report.code) + " " + report.message + " (shown)\n";
    return text;
  }

  // Made with the fixture, so it exists when SetUp hands it to the application, and the tests can
  // still read it afterwards.
  XiHandle<actiontest::RecordingSinkImp> shown_{new actiontest::RecordingSinkImp()};
};

TEST_F(XiBrActionWindowConfigTest, TheWindowsStateComesBackFromANewBinaryFile) {
  OpenCustomers();
  List().SetFixedColumns(1);
  List().SortByColumn(List().ColumnDefinitionAt(1), true);
  // Cities in falling order are Zug, Thun, Bern, which puts Bob first and Ann last.
  const listtest::Rows byCityDown{"Bob|Zug", "Cy|Thun", "Ann|Bern"};
  ASSERT_EQ(Shown(), byCityDown);
  // Checked before the write, so that the file found later must be the one WriteConfig made.
  ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(File())));
  EXPECT_TRUE(Run(Write()));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(File()))) << "the file is made";
  EXPECT_EQ(ResourcesOnDisk(), std::vector<std::string>{"Customers"}) << "one resource, named after the window";

  // Both settings are moved away from the saved ones: by rising name the rows are Ann, Bob, Cy.
  // Otherwise the checks after the read would pass without anything being restored.
  List().SortByColumn(List().ColumnDefinitionAt(0), false);
  List().SetFixedColumns(0);
  ASSERT_NE(Shown(), byCityDown);
  // Controls is left out here and the list's layout still returns, so a missing switch counts as
  // on.
  EXPECT_TRUE(Run(Read("Size( FALSE ) Position( FALSE )")));
  EXPECT_EQ(Shown(), byCityDown) << "the list's order is read back";
  EXPECT_EQ(List().GetFixedColumns(), 1);
  EXPECT_EQ(Reported() + ActionReported(), "");
}

TEST_F(XiBrActionWindowConfigTest, WithoutTheControlsSwitchOnlyTheWindowsRectangleIsApplied) {
  OpenCustomers();
  List().SetFixedColumns(1);
  ASSERT_TRUE(Run(Write()));
  // The file holds 1 and the list now has 0, so a 0 after the read shows that the stored layout
  // was passed over, although the action answers true.
  List().SetFixedColumns(0);
  EXPECT_TRUE(Run(Read("Size( FALSE ) Position( FALSE ) Controls( FALSE )")));
  EXPECT_EQ(List().GetFixedColumns(), 0) << "the list keeps its own layout";
}

TEST_F(XiBrActionWindowConfigTest, ASecondWriteReplacesTheWindowsResourceAndKeepsTheOthers) {
  OpenCustomers();
  {
    // The block drops this project before WriteConfig works on the same file. The resource is
    // added first, then given its content, and reaches the disk with Save.
    const XiError sink(new XiErrorImp());
    const XiResProject project(new XiResProjectImp(XiString(File().c_str()), sink, XiString(), XiString(), XiString(),
                                                   XiString(), 1));
    ASSERT_TRUE(project->AddResource(XiString("Orders"), XiString(), XiString(), false, XiString(), XiString()));
    XiResNodeWriter other{XiResBaseProperty(new XiResCompositePropertyImp())};
    ASSERT_TRUE(project->WriteResource(XiString("Orders"), other.GetRoot(), XiString(), false));
    ASSERT_TRUE(project->Save()) << sink->GetMessage().GetText();
  }
  List().SetFixedColumns(1);
  ASSERT_TRUE(Run(Write()));
  // A value different from the first write's tells the two apart when the file is read back.
  List().SetFixedColumns(2);
  ASSERT_TRUE(Run(Write()));
  // "Customers" appears once after two writes, and "Orders", which was there first, keeps its
  // place ahead of it.
  EXPECT_EQ(ResourcesOnDisk(), (std::vector<std::string>{"Orders", "Customers"}));
  // Zero matches neither write: a 2 afterwards comes from the second one, while a 1 would mean the
  // first had survived.
  List().SetFixedColumns(0);
  EXPECT_TRUE(Run(Read("Size( FALSE ) Position( FALSE )")));
  EXPECT_EQ(List().GetFixedColumns(), 2) << "the second write counts";
}

TEST_F(XiBrActionWindowConfigTest, AMissingFileAnswersFalseWithoutAReport) {
  OpenCustomers();
  // One fixed column serves as a marker that a read without effect must leave alone.
  List().SetFixedColumns(1);
  EXPECT_FALSE(Run(Read()));
  EXPECT_FALSE(Run("ReadConfig { File( \"\" ) }")) << "an empty name names no file";
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(File()))) << "reading makes no file";
  EXPECT_EQ(List().GetFixedColumns(), 1) << "the layout is unchanged";
  EXPECT_EQ(Reported() + ActionReported(), "");
}

TEST_F(XiBrActionWindowConfigTest, AFileWithoutTheWindowsResourceAnswersFalse) {
  OpenCustomers();
  {
    const XiError sink(new XiErrorImp());
    const XiResProject project(new XiResProjectImp(XiString(File().c_str()), sink, XiString(), XiString(), XiString(),
                                                   XiString(), 1));
    // Saving a project with no resources leaves a file that exists but lacks "Customers", which
    // separates this case from the missing file.
    ASSERT_TRUE(project->Save()) << sink->GetMessage().GetText();
  }
  List().SetFixedColumns(1);
  EXPECT_FALSE(Run(Read()));
  EXPECT_EQ(List().GetFixedColumns(), 1) << "the layout is unchanged";
  // Exactly one report is expected here, whereas a missing file is passed over silently.
  EXPECT_EQ(shown_->reports.size(), 1u) << "the missing resource is shown: " << ActionReported();
}

TEST_F(XiBrActionWindowConfigTest, AWindowWithoutANameWritesAndReadsNothing) {
  // Only the resource name is empty; the window is open and titled, so it is the name that
  // decides.
  OpenCustomers("");
  EXPECT_FALSE(Run(Write()));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(File()))) << "no file is made";
  EXPECT_FALSE(Run(Read()));
}

} // namespace XiBrActionWindowConfigTest
