// Export runs over a memory table: the files written in both formats, read
// back byte for byte; the run's errors, progress and cancellation; record
// counts and their references; the views handed to the run; reading errors.
#include "impexp/XiDbDefinitionSet.h"
#include "impexp/tests/ExportTestSupport.h"

#include <QFile>

namespace XiDbExportRunTest {

namespace {

using namespace exporttest;
using dbtest::Entries;

// The null name and the quoted "B" are the edge cases: a null is written like an empty text, and
// the inner quotes are written differently in each format. The quantities 3, 12 and 7 are what the
// filter and expression tests calculate with.
const std::vector<Customer> kCustomers = {{1, "Ada", 3}, {2, nullptr, 12}, {3, "Bo \"B\"", 7}};

// The rows are inserted before a test builds its run. Most tests then follow one path: MakeRun
// reads definitions and reports to sink, Run writes the file and reports to errors, and Written
// gives the bytes back.
class ExportRunFixture : public ExportFixture {
protected:
  ExportRunFixture() { Insert(kCustomers); }

  //! One line per customer: the id, the quoted name and the quantity.
  XiResNode CustomerLines(const char* name = "Lines") {
    return Definition(name, {Record("Customers", {Field("Id"), Field("Name", {defs.Bool(2082, true)}),
                                                  Field("Qty"), LineFeed()})});
  }
};

struct FormatCase {
  int32_t format;
  const char* expected;
};

// Format 0 separates with commas and puts a backslash before an inner quote; format 1 separates
// with tabs and doubles the quote. The last line shows both.
const FormatCase kFormats[] = {
    {0, "1,\"Ada\",3\r\n2,\"\",12\r\n3,\"Bo \\\"B\\\"\",7\r\n"},
    {1, "1\t\"Ada\"\t3\r\n2\t\"\"\t12\r\n3\t\"Bo \"\"B\"\"\"\t7\r\n"},
};

class ExportFormatTest : public ExportRunFixture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ExportFormatTest, EveryRowIsOneLineOfTheFormat) {
  const XiHandle<XiDbExportImp> run = MakeRun({CustomerLines()});
  EXPECT_TRUE(Entries(sink).empty()) << Entries(sink)[0];
  // The definition is called Lines, so the run finds it ignoring letter case.
  EXPECT_TRUE(Run(*run, "lines", GetParam().format));
  EXPECT_EQ(Written(), GetParam().expected);
  EXPECT_TRUE(Entries(errors).empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportFormatTest, ::testing::ValuesIn(kFormats));

TEST_F(ExportRunFixture, AnUnknownDefinitionIsReportedWritesNoFileAndAnswersTrue) {
  const XiHandle<XiDbExportImp> run = MakeRun({CustomerLines()});
  // A missing definition is reported but does not count as a failed run; the answer turns false
  // through a cancel, as the next test shows.
  EXPECT_TRUE(Run(*run, "Missing", 0));
  EXPECT_EQ(Entries(errors), (Lines{"101: 2095 Missing"}));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path())));
}

TEST_F(ExportRunFixture, AnUnknownDefinitionAnswersFalseOnlyWhenCancelled) {
  const XiHandle<XiDbExportImp> run = MakeRun({CustomerLines()});
  Progress going;
  EXPECT_TRUE(Run(*run, "Missing", 0, &going));
  Progress cancelled;
  cancelled.cancelAt = 1;
  // With the position already at cancelAt, the progress counts as cancelled before a row is
  // written.
  cancelled.position = 1;
  EXPECT_FALSE(Run(*run, "Missing", 0, &cancelled));
  // One entry for each of the two runs: the cancel changes the answer, not the report.
  EXPECT_EQ(Entries(errors), (Lines{"101: 2095 Missing", "101: 2095 Missing"}));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path())));
}

TEST_F(ExportRunFixture, AFileInAMissingFolderIsReported) {
  const XiHandle<XiDbExportImp> run = MakeRun({CustomerLines()});
  const std::string path = Path("none/out.txt");
  EXPECT_FALSE(run->Run(XiString("Lines"), XiString(path.c_str()), nullptr, 1));
  // Unlike a missing definition, a file that can't be opened gives code 102 and the answer false.
  EXPECT_EQ(Entries(errors), (Lines{"102: 2027 " + path}));
}

TEST_F(ExportRunFixture, AFileTheDiskDoesNotTakeIsAFailure) {
  const XiHandle<XiDbExportImp> run = MakeRun({CustomerLines()});
  // On Linux /dev/full can be opened but refuses each write for lack of space. The failure
  // therefore shows up when the bytes are written out, and it must be noticed there and not just
  // at opening.
  EXPECT_FALSE(run->Run(XiString("Lines"), XiString("/dev/full"), nullptr, 0));
  EXPECT_EQ(Entries(errors), (Lines{"102: 2027 /dev/full"}));
}

TEST_F(ExportRunFixture, TheProgressCountsTheRowsOfEveryRecordAcrossRecords) {
  const XiHandle<XiDbExportImp> run =
      MakeRun({Definition("Twice", {defs.Text(2208, "Both lists"), Record("Customers", {Field("Id")}),
                                    Record("Customers", {Field("Qty")})})});
  Progress progress;
  EXPECT_TRUE(Run(*run, "Twice", 1, &progress));
  EXPECT_EQ(progress.range, 6);
  // Two records of three rows give a range of 6, and the position runs on from 3 to 4 instead of
  // starting again for the second record.
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(progress.title, "Both lists");
  EXPECT_EQ(progress.status, "Writing");
  // No line feed stands between the records, so the last id and the first quantity are delimited
  // neighbours: 1, 2, 3, then 3, 12, 7.
  EXPECT_EQ(Written(), "1\t2\t3\t3\t12\t7");
}

TEST_F(ExportRunFixture, ACancelledRunAnswersFalseAndKeepsWhatItWrote) {
  const XiHandle<XiDbExportImp> run = MakeRun({CustomerLines()});
  Progress progress;
  progress.cancelAt = 2;
  EXPECT_FALSE(Run(*run, "Lines", 0, &progress));
  // This definition has no title text of its own, so its name is shown.
  EXPECT_EQ(progress.title, "Lines");
  // The two rows written before the cancel stay in the file; the third is not written.
  EXPECT_EQ(Written(), "1,\"Ada\",3\r\n2,\"\",12\r\n");
}

TEST_F(ExportRunFixture, ANestedRecordOverTheSameViewLeavesTheOuterWalkInPlace) {
  const XiHandle<XiDbExportImp> run = MakeRun({Definition(
      "Nested", {Record("Customers", {Field("Id"), defs.Composite(2099, {Field("Qty")}),
                                      defs.Composite(2103, {}), LineFeed()})})});
  EXPECT_TRUE(Entries(sink).empty());
  EXPECT_TRUE(Run(*run, "Nested", 0));
  // Each line is the outer id, the quantities 3, 12 and 7 of the inner walk, and the count 3.
  EXPECT_EQ(Written(), "1,3,12,7,3\r\n2,3,12,7,3\r\n3,3,12,7,3\r\n");
}

TEST_F(ExportRunFixture, ACountInTheDefinitionIsTheSumOfItsRecords) {
  const XiHandle<XiDbExportImp> run = MakeRun({Definition(
      "Counts", {defs.Composite(2103, {}), Record("Customers", {}), Record("Customers", {})})});
  EXPECT_TRUE(Run(*run, "Counts", 0));
  EXPECT_EQ(Written(), "6");
}

TEST_F(ExportRunFixture, ACountNamingALaterRecordResolvesWhenItIsAdded) {
  const XiHandle<XiDbExportImp> run = MakeRun({Definition(
      "Counts", {defs.Composite(2103, {defs.Name(2099, "later"), defs.Short(2081, 3), defs.Bool(2106, true)}),
                 Record("Customers", {}, "Later")})});
  EXPECT_TRUE(Entries(sink).empty());
  EXPECT_TRUE(Run(*run, "Counts", 0));
  EXPECT_EQ(Written(), "  3");
}

TEST_F(ExportRunFixture, ACountNamingNoRecordOfTheDefinitionIsReported) {
  const XiHandle<XiDbExportImp> run =
      MakeRun({Definition("Counts", {defs.Composite(2103, {defs.Name(2099, "Nowhere")}),
                                     Record("Customers", {Record("Customers", {}, "Nested")}, "Outer")}),
               Definition("Nested", {defs.Composite(2103, {defs.Name(2099, "Nested")})})});
  // A name is looked up among the records of the count's own definition. The second definition has
  // none, and neither its own name nor the Nested record of the first one serves.
  EXPECT_EQ(Entries(sink), (Lines{"101: 2034 Nowhere", "101: 2034 Nested"}));
  EXPECT_TRUE(Run(*run, "Counts", 0));
  EXPECT_EQ(Written(), "3"); // the parent's count
}

TEST_F(ExportRunFixture, TheNamesOfTheViewAndDatabaseAndAnExpression) {
  const XiExpr twice = Name("Customers.Qty").MakeMultiply(Literal(XiValue::InitFromLong(2)));
  // The 2101 element outside a record has no view to name: it is reported and writes nothing, so
  // the file starts with the database name Shop. Inside the record the same element writes
  // Customers.
  const XiHandle<XiDbExportImp> run = MakeRun({Definition(
      "Names", {defs.Composite(2101, {}), defs.Composite(2080, {}), Text(":"),
                Record("Customers", {defs.Composite(2101, {}), Text("="),
                                     defs.Composite(2102, {Expression(2043, twice)}), LineFeed()})})});
  ASSERT_EQ(Entries(sink).size(), 1u);
  EXPECT_EQ(Entries(sink)[0].substr(0, 9), "101: 618 ");
  EXPECT_TRUE(Run(*run, "Names", 0));
  // The expression doubles each row's quantity: 3, 12 and 7 become 6, 24 and 14.
  EXPECT_EQ(Written(), "Shop:Customers=6\r\nCustomers=24\r\nCustomers=14\r\n");
}

TEST_F(ExportRunFixture, TheFileNameOfADefinitionIsItsExpressionsValue) {
  const XiHandle<XiDbExportImp> run = MakeRun(
      {Definition("Named", {Expression(2045, Literal(XiValue::InitFromText("orders.txt")))}), CustomerLines()});
  EXPECT_EQ(run->GetDefinitionFileName(XiString("NAMED")), XiString("orders.txt"));
  // A definition without a file name and a definition that does not exist both answer an empty
  // text, so callers cannot tell them apart by this.
  EXPECT_TRUE(run->GetDefinitionFileName(XiString("Lines")).IsEmpty());
  EXPECT_TRUE(run->GetDefinitionFileName(XiString("None")).IsEmpty());
}

TEST_F(ExportRunFixture, AViewOfTheRunWithAFilterLimitsTheRowsAndTheRange) {
  // The views handed to an export are bound ones, as windows hold them.
  const XiDbView filtered(new XiDbViewImp(*customers));
  ASSERT_TRUE(filtered->Bind(XiResVariableContext(context.Get())));
  // Column 2 is Qty, counted from 0 after Id and Name.
  const XiExpr qty = filtered->GetRowGroup()->GetMainRow()->GetColumn(2).MakeVariableExpression();
  // Qty above 5 keeps 12 and 7 and drops Ada's 3, which is where the range of 2 below comes from.
  filtered->SetFilter(qty.MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(5))));
  // The list has to be in place before MakeRun, because an export receives its views when it is
  // constructed.
  views = XiDbViewList(new XiDbViewListImp());
  views->Add(filtered);
  const XiHandle<XiDbExportImp> run = MakeRun({CustomerLines()});
  Progress progress;
  EXPECT_TRUE(Run(*run, "Lines", 1, &progress));
  EXPECT_EQ(progress.range, 2);
  EXPECT_EQ(Written(), "2\t\"\"\t12\r\n3\t\"Bo \"\"B\"\"\"\t7\r\n");
}

TEST_F(ExportRunFixture, ReadingErrorsAreReportedAndTheRestIsRead) {
  const XiHandle<XiDbExportImp> run = MakeRun({Definition(
      "Faulty", {Record("Suppliers", {Field("Id")}),
                 Record("Customers", {Field("Nothing"), defs.Composite(2026, {defs.Bool(2082, true)}),
                                      defs.Composite(2100, {defs.Name(2064, "Links")}), defs.Composite(2100, {}),
                                      defs.Composite(2145, {}), Field("Id"), LineFeed()}),
                 defs.Short(2097, 4), defs.Name(4242, "odd")})});
  // Entries come in reading order, and one cause can give several: the unknown view Suppliers
  // gives 2007, and then its field Id cannot be found either, giving 2029.
  EXPECT_EQ(Entries(sink), (Lines{"101: 2007 Suppliers", "101: 2029 Id", "101: 2008", "101: 2005", "101: 2029 Nothing",
                                  "101: 2008", "101: 2008", "101: 2006 Links", "101: 2009", "101: 2009", "101: 2119",
                                  "101: 2010", "101: 618 P4242 P2098"}));
  EXPECT_TRUE(Run(*run, "Faulty", 0));
  // The valid items of the Customers record still write one id and a line end per row; the faulty
  // ones leave no text and no separator.
  EXPECT_EQ(Written(), "1\r\n2\r\n3\r\n");
}

//! A checker that records the checks it is asked and fails them.
class FailingChecker : public XiDbImportExportCheckerImp {
public:
  int32_t Check(int32_t number, XiDbTableImp*, XiDbRowImp*, const XiResNode& node) override {
    numbers.push_back(number);
    // The id is kept instead of the node, with 0 for a check asked without one.
    nodeId = node ? node->GetDefinition()->GetId() : 0;
    return kFailed;
  }
  std::vector<int32_t> numbers;
  int32_t nodeId = 0;
};

TEST_F(ExportRunFixture, ChecksAskTheCheckerAndDoNotStopTheWrite) {
  const XiHandle<FailingChecker> checker(new FailingChecker());
  const XiHandle<XiDbExportImp> run =
      MakeRun({Definition("Checked", {defs.Short(2097, 7), Record("Customers", {Field("Id")})})},
              XiDbImportExportChecker(checker.Get()));
  EXPECT_TRUE(Entries(sink).empty());
  EXPECT_TRUE(Run(*run, "Checked", 0));
  // Asked once and not once per row, since the check stands in the definition outside the record.
  EXPECT_EQ(checker->numbers, (std::vector<int32_t>{7}));
  EXPECT_EQ(checker->nodeId, 2097);
  EXPECT_EQ(Written(), "1,2,3");
}

TEST_F(ExportRunFixture, ADefinitionOfASetIsRunWithItsArgumentPassedOver) {
  // Sets outlive a test, so they are cleared here and again at the end; this fixture's other tests
  // do not use them.
  ClearDefinitionSets();
  XiResNode argument = Expression(2095, Literal(XiValue::InitFromLong(1)));
  const XiResNode set = defs.Composite(1, {argument, CustomerLines("Listed")});
  const XiResource setReader(new XiResourceImp(set, XiError(sink.Get())));
  RegisterDefinitionSet(*setReader, XiString("Exports"));
  const XiResource built = FindDefinitionResource(XiString("exports"), XiString("Listed"), nullptr);
  ASSERT_TRUE(built);
  // The built resource holds the definition followed by the set's argument, and the run has to
  // pass over the argument without taking it for a definition.
  const XiHandle<XiDbExportImp> run(
      new XiDbExportImp(database, XiDbImportExportChecker(), *built, XiResVariableContext(context.Get()), views));
  run->SetErrorObject(XiError(errors.Get()));
  // The built resource is asked for its own error sink, because it was not made by the fixture's
  // helpers with sink.
  EXPECT_EQ(static_cast<XiErrorGroupImp&>(*built->GetErrorSink()).EntryCount(), 0);
  EXPECT_TRUE(Run(*run, "Listed", 0));
  // Case 0 is the format used here, so a definition from a set must write the same bytes as one
  // handed over directly.
  EXPECT_EQ(Written(), kFormats[0].expected);
  ClearDefinitionSets();
}

} // namespace

} // namespace XiDbExportRunTest
