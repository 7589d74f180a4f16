// The Import and Export actions over the shop (a file database) and its
// Customer table: a definition resource of the project read into Customer by
// write mode, a refused write-mode text, the errors of a run shown or handed
// to the on-errors actions, a name given twice, a missing definition, the
// error scope closed on every way out, and an export of Customer to a file.
#include "client/browser/actions/files/XiBrActionImportExport.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "impexp/XiDbExportItems.h"
#include "impexp/XiDbImportItems.h"
#include "script/actions/XiResActionFlow.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace XiBrActionImportExportTest {

namespace {

using Import = XiBrActionImportImp;
using Export = XiBrActionExportImp;
using Lines = std::vector<std::string>;

// Fixture shared by the Import and Export tests. SetUp puts one import and one export definition
// into the shop's project; a test then writes its input file, builds an action over it and
// compares the stored names, the shown messages and the error sinks after the run.
class ImportActionTest : public dbactiontest::DatabaseActionTest {
protected:
  // The base SetUp comes first because the steps below use the window and the definitions it
  // prepares. Clearing the makers before registering them makes the start independent of kinds an
  // earlier test left registered.
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    ClearImportMakers();
    RegisterImportKinds();
    ClearExportMakers();
    RegisterExportKinds();
    // The table starts with one customer, Ann, under Id 1. The tests count on that key: an input
    // line "1,Again" collides with it, and the export yields "1", a tab and "Ann".
    OpenShop({"Ann"});
    dbtest::Definitions& defs = shop_.project->definitions;
    // "CustomerImport": one line a customer, Id and Name.
    const XiResNode record = defs.Composite(
        2099, {defs.Name(2033, "Customer"), defs.Keyword(2087, 2089),
               defs.Composite(2026, {defs.Name(2011, "Id")}), defs.Composite(2026, {defs.Name(2011, "Name")})});
    // The name "Lines" sits one level inside the resource, so an action needs two names:
    // "CustomerImport" finds the resource and "Lines" finds the definition within it.
    shop_.project->Put("CustomerImport",
                       defs.Composite(2093, {defs.Composite(2093, {defs.Name(2011, "Lines"),
                                                                   defs.Composite(2104, {record})})}));
    const XiResNode exportRecord =
        defs.Composite(2099, {defs.Name(2033, "Customer"), defs.Composite(2026, {defs.Name(2011, "Id")}),
                              defs.Composite(2026, {defs.Name(2011, "Name")}), defs.Composite(2090, {})});
    // Built differently from the import resource: the record stands directly beside the name
    // "Lines", and it carries an extra empty element after its two columns.
    shop_.project->Put("CustomerExport",
                       defs.Composite(2193, {defs.Composite(2098, {defs.Name(2011, "Lines"), exportRecord})}));
    // The counter starts at zero and is added to the window's context, because the action made by
    // CountFailure finds it there by the name "Failures".
    counter_ = new actiontest::TestVariable("Failures", TypeOfCode(XiTypeCode::LongInt));
    counter_->SetValue(XiValue::InitFromLong(0));
    ASSERT_TRUE(window_->GetContext().AddVariable(XiResVariable(counter_)));
  }
  // The makers registered in SetUp are removed before the base fixture is torn down, so none of
  // them stays registered for the next test.
  void TearDown() override {
    ClearImportMakers();
    ClearExportMakers();
    dbactiontest::DatabaseActionTest::TearDown();
  }

  std::string Path(const char* name) const { return (shop_.dir.path() + "/").toStdString() + name; }
  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before the path is returned. Binary mode keeps "\r\n" and "\n" exactly as the test wrote them.
  std::string WriteFile(const char* name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  // Binary mode again, so that the line ends an export wrote can be compared byte for byte. A file
  // that cannot be opened gives an empty string, which then fails the comparison in the test.
  std::string ReadFile(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  XiResNode Text(int32_t id, const std::string& text) {
    return ExprNode(id, XiExprValueImp::Make(XiValue::InitFromText(text.c_str())));
  }
  //! An Import of the file by "CustomerImport"'s "Lines", without a progress window.
  XiResAction ImportOf(const std::string& file, std::vector<XiResNode> more = {}) {
    // The children in "more" are appended after these four, so they are read later than the
    // resource name. The test that gives a name and then its expression depends on this order.
    std::vector<XiResNode> children = {defs_.Name(Import::kResourceNameId, "CustomerImport"),
                                       defs_.Name(Import::kDefinitionNameId, "Lines"), Text(Import::kFileId, file),
                                       defs_.Bool(Import::kShowProgressId, false)};
    children.insert(children.end(), more.begin(), more.end());
    return MakeBound(defs_.Composite(Import::kId, children));
  }
  XiResNode CountFailure() {
    // One run of this group adds one to "Failures", so the counter tells how often the group ran
    // and not what the errors were.
    return defs_.Composite(Import::kOnErrorsId,
                           {ExprNode(XiResActionDoImp::kId, actiontest::Increment("Failures"))});
  }
  //! What reached the application's normal sink.
  Lines Shown() const { return dbtest::Entries(shop_.shown); }

  // Plain pointer to the variable that was also added to the window's context; the tests read the
  // count through it.
  actiontest::TestVariable* counter_ = nullptr;
};

TEST_F(ImportActionTest, ImportsTheFileIntoTheTableByTheWriteMode) {
  const XiResAction action = ImportOf(WriteFile("in.txt", "2,Bob\r\n3,\"Cid\"\r\n"),
                                      {Text(Import::kModeId, "InsertOnly")});
  // Messages from reading the definition are turned into test failures before the run, so a broken
  // action explains itself instead of showing up merely as missing rows.
  for (const auto& report : ReadErrors())
    ADD_FAILURE() << report.code << " " << report.message;
  EXPECT_TRUE(Run(action));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "\"Cid\""}));
  EXPECT_EQ(Shown(), Lines{});
  EXPECT_FALSE(database_->IsInTransaction(false));
  // The current sink being the normal sink again shows that the error scope opened for the run has
  // been closed.
  EXPECT_EQ(shop_.application.GetCurrentErrorSink().Get(), shop_.application.GetNormalErrorSink().Get());
}

TEST_F(ImportActionTest, AProgressWindowMayAccompanyTheRun) {
  // Composed by hand because ImportOf turns the progress window off. No write mode is given
  // either, and both lines are still inserted. The input ends its lines with a bare line feed,
  // which is accepted like the pair.
  const XiResAction action = MakeBound(defs_.Composite(
      Import::kId, {defs_.Name(Import::kResourceNameId, "CustomerImport"), defs_.Name(Import::kDefinitionNameId, "Lines"),
                    Text(Import::kFileId, WriteFile("in.txt", "2,Bob\n3,Cid\n")), defs_.Bool(Import::kCancelButtonId, true)}));
  EXPECT_TRUE(Run(action));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

TEST_F(ImportActionTest, AModeInOtherLettersIsRefusedAndNothingIsImported) {
  const XiResAction action = ImportOf(WriteFile("in.txt", "2,Bob\n"), {Text(Import::kModeId, "insertonly")});
  // A refused mode makes the run itself fail, unlike a refused record, after which Run still gives
  // true. The reason is found in the last error, and the table keeps its one row.
  EXPECT_FALSE(Run(action));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(lastError_->GetCode(), Import::kCodeBadMode);
  EXPECT_EQ(shop_.application.GetCurrentErrorSink().Get(), shop_.application.GetNormalErrorSink().Get());
}

TEST_F(ImportActionTest, TheRunsErrorsAreShownWithoutOnErrorsActions) {
  const XiResAction action = ImportOf(WriteFile("in.txt", "1,Again\n"), {Text(Import::kModeId, "InsertOnly")});
  // Id 1 belongs to Ann, so InsertOnly refuses the line. The run still counts as done and gives
  // true; the refusal appears as one shown message, and the counter stays at 0 because no
  // on-errors group was given.
  EXPECT_TRUE(Run(action));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(counter_->GetValue().AsLong(), 0);
}

TEST_F(ImportActionTest, TheOnErrorsActionsRunInsteadOfShowingTheErrors) {
  const XiResAction action =
      ImportOf(WriteFile("in.txt", "1,Again\n4,Dan\n"), {Text(Import::kModeId, "InsertOnly"), CountFailure()});
  EXPECT_TRUE(Run(action));
  // The first line fails on the existing key, yet the second is still imported: one bad record
  // does not end the run. The single failure runs the group once, so the counter ends at 1.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Dan"}));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(counter_->GetValue().AsLong(), 1);
}

TEST_F(ImportActionTest, AMissingDefinitionGivesFalseAndClosesTheScope) {
  const XiResAction action = MakeBound(defs_.Composite(
      Import::kId, {defs_.Name(Import::kResourceNameId, "Nowhere"), defs_.Name(Import::kDefinitionNameId, "Lines"),
                    Text(Import::kFileId, WriteFile("in.txt", "2,Bob\n"))}));
  // "Nowhere" names no resource in the project. The run gives up before anything is stored, and
  // the sink must be restored on this early way out as well.
  EXPECT_FALSE(Run(action));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(shop_.application.GetCurrentErrorSink().Get(), shop_.application.GetNormalErrorSink().Get());
}

TEST_F(ImportActionTest, ANameThenItsExpressionIsReportedAndTheNameWins) {
  const XiResAction action = ImportOf(WriteFile("in.txt", "2,Bob\n"), {Text(Import::kResourceExpressionId, "Other")});
  // The message is checked before Run because it is produced while the action is built. "Other"
  // names no resource here, so Bob arriving in the table shows that the name was used and the
  // expression ignored.
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, Import::kCodeTwice);
  EXPECT_TRUE(Run(action));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(ImportActionTest, AnExpressionBeforeItsNameDrawsNoMessage) {
  // The same two children in the opposite order: the expression is read first and the name
  // replaces it silently. ImportOf cannot produce this order, so the action is composed by hand.
  const XiResAction action = MakeBound(defs_.Composite(
      Import::kId, {Text(Import::kResourceExpressionId, "Other"), defs_.Name(Import::kResourceNameId, "CustomerImport"),
                    defs_.Name(Import::kDefinitionNameId, "Lines"), Text(Import::kFileId, WriteFile("in.txt", "2,Bob\n")),
                    defs_.Bool(Import::kShowProgressId, false)}));
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(Run(action));
}

TEST_F(ImportActionTest, TheWriteModeTextsAreCaseSensitive) {
  // The text must match exactly to give 1, 2 or 3. Zero stands for a text that is no write mode,
  // as the lower-case "merge" shows.
  EXPECT_EQ(Import::WriteModeOf(XiString("InsertOnly")), 1);
  EXPECT_EQ(Import::WriteModeOf(XiString("InsertOrUpdate")), 2);
  EXPECT_EQ(Import::WriteModeOf(XiString("Merge")), 3);
  EXPECT_EQ(Import::WriteModeOf(XiString("merge")), 0);
}

TEST_F(ImportActionTest, ExportWritesTheTableThroughItsDefinition) {
  const std::string out = Path("out.txt");
  // Export takes its resource name, definition name, file and progress setting under the ids
  // declared by Import; the format has an id of its own.
  const XiResAction action = MakeBound(defs_.Composite(
      Export::kId, {defs_.Name(Import::kResourceNameId, "CustomerExport"), defs_.Name(Import::kDefinitionNameId, "Lines"),
                    Text(Import::kFileId, out), defs_.Bool(Import::kShowProgressId, false),
                    defs_.Keyword(Export::kFormatId, Export::kTabFormat)}));
  for (const auto& report : ReadErrors())
    ADD_FAILURE() << report.code << " " << report.message;
  // Checked before the cast below, which dereferences the action.
  ASSERT_TRUE(action);
  EXPECT_EQ(static_cast<Export&>(*action).GetFormat(), 1);
  EXPECT_TRUE(Run(action));
  EXPECT_EQ(Shown(), Lines{});
  // One row becomes Id, tab, Name and a carriage return with line feed, the tab coming from the
  // chosen format.
  EXPECT_EQ(ReadFile(out), "1\tAnn\r\n");
  EXPECT_EQ(shop_.application.GetCurrentErrorSink().Get(), shop_.application.GetNormalErrorSink().Get());
}

TEST_F(ImportActionTest, TheWindowElementTakesOnlyTheProgressSettings) {
  const XiResAction action = ImportOf(WriteFile("in.txt", "2,Bob\n"),
                                      {defs_.Composite(Import::kWindowId, {defs_.Bool(Import::kCancelButtonId, false),
                                                                           defs_.Short(Import::kWindowTopId, 5),
                                                                           defs_.Short(Import::kModeId, 1)})});
  // Of the three settings in the window element, the cancel button and the top position are
  // accepted. The write mode is not a progress setting, so it draws the one message, and the
  // import remains usable.
  EXPECT_EQ(ReadErrors().size(), 1u);
  EXPECT_TRUE(Run(action));
}

TEST_F(ImportActionTest, AnExportFormatOfAnotherKeywordIsReportedAndTextIsKept) {
  const XiResAction action = MakeBound(defs_.Composite(
      Export::kId, {defs_.Name(Import::kResourceNameId, "CustomerExport"), defs_.Keyword(Export::kFormatId, 4711)}));
  ASSERT_TRUE(action);
  // An unknown keyword costs one message and leaves the format at 0; the action itself is still
  // made, which the assertion above confirms before the cast.
  EXPECT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(static_cast<Export&>(*action).GetFormat(), 0);
}

TEST_F(ImportActionTest, ACloneKeepsTheSettings) {
  const XiResAction action = ImportOf(WriteFile("in.txt", "2,Bob\n"), {Text(Import::kModeId, "InsertOnly")});
  const XiResAction copy = action->Clone();
  // MakeBound bound the original. The copy gets its own Bind before it runs, and its settings have
  // to come from the clone alone.
  copy->Bind(window_->GetContext());
  EXPECT_TRUE(Run(copy));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

} // namespace

} // namespace XiBrActionImportExportTest
