// The report wizard's generation, the report read back through the report
// reader: the three layouts with their widths, headings and label splits,
// the queries of the main and joined tables with their closes, a table of
// another database, no row included, fields that are gone, the view's filter
// translated for the main query (script variables frozen, application names
// kept, joined tables refused with 3232), a file that cannot be written, and
// reports over two file databases run into a text export.
#include "client/browser/wizard/XiRwReportWizard.h"
#include "client/browser/wizard/tests/WizardTestSupport.h"

#include "database/filedb/tests/FileDbTestSupport.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace XiRwReportWizardTest {

using Lines = std::vector<std::string>;
using wizardtest::WizardFixture;

// Checks the report wizard by having it write a report file and comparing what the report reader
// makes of that file, line by line, with a literal list. A fixture test first shapes the view with
// Join or Search, then fills the fields table with Pick, and only then calls Generate and
// ReadBack, because generation works from the view and the picked rows as they stand. Label
// splitting and filter translation are also called directly, driven by case tables. Two derived
// fixtures extend the shared one: one puts script variables above the view, the other uses file
// databases so that a generated report can be run.
struct SplitCase {
  const char* label;
  bool split;
  // The blank or tab at the split stays at the end of this half, so the two halves joined give the
  // label again. Without a split this half is empty and the second holds the whole label.
  const char* first;
  const char* second;
};

// For "Unit\tprice" the length is 10 and the middle is 5, the letter p; the nearest blank is the
// tab at 4, which gives "Unit\t" and "price". A label without a blank, a single letter and the
// empty label are not split.
const SplitCase kSplitCases[] = {
    {"Customer Region", true, "Customer ", "Region"}, // m = 7: the letter at 7, the blank at 8
    {"Customer name", true, "Customer ", "name"},
    {"Unit\tprice", true, "Unit\t", "price"},
    {"Amount", false, "", "Amount"},
    {"A", false, "", "A"},
    {"", false, "", ""},
    {"a b", true, "a ", "b"},
};

class XiRwReportWizardSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(XiRwReportWizardSplitTest, ALabelSplitsAtTheBlankNearestItsMiddle) {
  // Both strings start as "x", so a case that expects an empty half passes only if SplitLabel
  // overwrites it.
  XiString first("x"), second("x");
  EXPECT_EQ(xirwwizard::SplitLabel(XiString(GetParam().label), &first, &second), GetParam().split);
  EXPECT_STREQ(first.GetText(), GetParam().first);
  EXPECT_STREQ(second.GetText(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Labels, XiRwReportWizardSplitTest, ::testing::ValuesIn(kSplitCases));

class XiRwReportWizardTest : public WizardFixture {};

TEST_F(XiRwReportWizardTest, LayoutTwoSharesTheWidthUnderTwoHeadingLines) {
  Join("Customers", "Orders", "Buyer");
  Pick("Orders", "Id");
  Pick("Orders", "Amount");
  Pick("Customers", "Name");
  // This row is not included and must not count in the sharing: with four columns each would get
  // 800 / 4 = 200 instead of 260.
  Pick("Orders", "Note", false);
  ASSERT_TRUE(Generate(2));
  const Lines lines = ReadBack();
  // The seven lines are two headings, two queries, one detail and two closes. In the texts of
  // ReadBack, "Dbi" is a bold italic detail and "Dbiu" an underlined one as well; a label that
  // does not split leaves its first heading line empty and stands whole in the second.
  ASSERT_EQ(lines.size(), 7U);
  // (800 / 3) / 10 * 10 = 260; only "Customer name" splits, so the first line holds its first half.
  EXPECT_EQ(lines, (Lines{"Dbi :260 | :260 | Customer :260", "Dbiu Id:260 | Sum:260 | name:260",
                          "Q Orders|Orders||", lines[3],
                          "D {Orders.Id}:260 | {Orders.Amount}:260 | {Customers.Name}:260", "C", "C"}));
  EXPECT_EQ(width, 800);
  // The join's filter text is not spelled out in the list above, which takes lines[3] from the
  // result itself. It is checked here by its beginning (rfind from position 0 finds a prefix only)
  // and by the joined key it must name.
  EXPECT_EQ(lines[3].rfind("Q Customers|Customers|", 0), 0U) << lines[3];
  EXPECT_NE(lines[3].find("Customers.Id"), std::string::npos) << "the join names the joined key";
}

struct WidthCase {
  // Chooses the report's width: 800 when narrow, 1050 when not.
  bool narrow;
  int32_t picks;
  int32_t column;
};

// The width is divided by the number of picks and rounded down to a multiple of 10: 800 / 3 = 266
// gives 260, 1050 / 4 = 262 gives 260 too, while 1050 / 3 = 350 stays.
const WidthCase kWidthCases[] = {{true, 4, 200}, {true, 3, 260}, {false, 4, 260}, {false, 3, 350}, {true, 1, 800}};

// WizardFixture is already a googletest Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class XiRwReportWizardWidthTest : public WizardFixture, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(XiRwReportWizardWidthTest, LayoutTwoColumnsAreTheWidthShared) {
  const char* names[] = {"Id", "Buyer", "Amount", "Note"};
  for (int32_t index = 0; index < GetParam().picks; ++index)
    Pick("Orders", names[index]);
  ASSERT_TRUE(Generate(2, GetParam().narrow, false));
  // ReadBack also stores the report's line width in the fixture, so it has to run before width is
  // compared.
  const Lines lines = ReadBack();
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(width, GetParam().narrow ? 800 : 1050);
  std::string expected = "D";
  for (int32_t index = 0; index < GetParam().picks; ++index)
    expected += std::string(index == 0 ? " " : " | ") + "{Orders." + names[index] + "}:" +
                std::to_string(GetParam().column);
  EXPECT_EQ(lines[1], expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, XiRwReportWizardWidthTest, ::testing::ValuesIn(kWidthCases));

TEST_F(XiRwReportWizardTest, LayoutOneGivesAFieldALineAfterItsLabelAndAPagePerRecord) {
  Join("Customers", "Orders", "Buyer");
  Pick("Orders", "Id");
  Pick("Orders", "Amount");
  // Orders has no such field. The row gives no line and the others follow as if it were not there.
  Pick("Orders", "Gone");
  Pick("Customers", "Name");
  ASSERT_TRUE(Generate(1));
  const Lines lines = ReadBack();
  // Two queries, three field lines, the page break and two closes make eight. The page break comes
  // before the closes, inside the queries, and so falls after each record.
  ASSERT_EQ(lines.size(), 8U);
  // The longest label, "Customer name", is 13 characters: the label column is 130 wide.
  EXPECT_EQ(Lines(lines.begin() + 2, lines.end()),
            (Lines{"D Id:130 | {Orders.Id}:670", "D Sum:130 | {Orders.Amount}:670",
                   "D Customer name:130 | {Customers.Name}:670", "P", "C", "C"}));
}

TEST_F(XiRwReportWizardTest, LayoutOneCapsTheLabelColumnAtHalfTheWidthAndWithoutHeadingsHasNone) {
  // A label of 60 characters would need 600 of the 1050 units; the cap is 1050 / 2 = 525, and the
  // field gets the other 525. The label text itself is not shortened.
  orders->FindField("Note")->SetDescription(XiString(std::string(60, 'n').c_str()));
  Pick("Orders", "Note");
  ASSERT_TRUE(Generate(1, false));
  EXPECT_EQ(ReadBack()[1], std::string("D ") + std::string(60, 'n') + ":525 | {Orders.Note}:525");
  // Without headings the field takes the whole 800, and the label column is gone rather than left
  // empty.
  ASSERT_TRUE(Generate(1, true, false));
  EXPECT_EQ(ReadBack(), (Lines{"Q Orders|Orders||", "D {Orders.Note}:800", "P", "C"}));
}

TEST_F(XiRwReportWizardTest, LayoutThreeWrapsColumnsAsWideAsTheirFields) {
  Join("Customers", "Orders", "Buyer");
  Join("Cities", "Customers", "Town");
  Pick("Orders", "Note");     // the domain's width 60 over its length 20: 600
  Pick("Customers", "Name");  // length 40: 400, no room left beside the note
  Pick("Cities", "Town");     // length 30: 300, beside the name
  ASSERT_TRUE(Generate(3));
  const Lines lines = ReadBack();
  // Twelve lines: three queries, two blocks of a heading and a detail line, two empty details as
  // wide as the report, and three closes. Note and Name would need 600 + 400 = 1000 of 800, so
  // Name starts a new block; Town still fits beside it with 400 + 300 = 700.
  ASSERT_EQ(lines.size(), 12U);
  EXPECT_EQ(Lines(lines.begin() + 3, lines.end()),
            (Lines{"Dbi Note:600", "D {Orders.Note}:600", "Dbi Customer name:400 | Town:300",
                   "D {Customers.Name}:400 | {Cities.Town}:300", "D :800", "D :800", "C", "C", "C"}));
}

TEST_F(XiRwReportWizardTest, LayoutThreeTakesTheLabelsLengthAndAFieldWiderThanTheReportIsCut) {
  // The label has 23 characters and so makes the column 230 wide, more than the field alone needs:
  // without headings the same column is 110, as the last check shows.
  orders->FindField("Id")->SetDescription(XiString("The number of the order"));
  // With neither a description nor a heading, the label falls back on the field's name, "Note".
  orders->FindField("Note")->SetDescription(XiString());
  // A width of 200 characters would make 2000 units; the column is cut to the report's 800 and
  // stands in a block of its own below the order's number.
  static_cast<XiDbDomainImp&>(*orders->FindField("Note")->GetType()).SetWidth(200);
  Pick("Orders", "Id");
  Pick("Orders", "Note");
  ASSERT_TRUE(Generate(3));
  const Lines lines = ReadBack();
  ASSERT_EQ(lines.size(), 8U);
  EXPECT_EQ(Lines(lines.begin() + 1, lines.begin() + 5),
            (Lines{"Dbi The number of the order:230", "D {Orders.Id}:230", "Dbi Note:800", "D {Orders.Note}:800"}));
  ASSERT_TRUE(Generate(3, true, false));
  EXPECT_EQ(ReadBack()[1], "D {Orders.Id}:110");
}

TEST_F(XiRwReportWizardTest, WithNoRowIncludedOnlyTheQueriesAndTheirClosesAreWritten) {
  Join("Customers", "Orders", "Buyer");
  Pick("Orders", "Id", false);
  // Headings are on in each round, yet no style may leave a heading, a page break or an empty
  // detail behind. The four lines are the two queries and their closes.
  for (int16_t style = 1; style <= 3; ++style) {
    ASSERT_TRUE(Generate(style));
    const Lines lines = ReadBack();
    ASSERT_EQ(lines.size(), 4U) << style;
    EXPECT_EQ(lines[0], "Q Orders|Orders||");
    EXPECT_EQ(lines[2], "C");
    EXPECT_EQ(lines[3], "C");
  }
}

TEST_F(XiRwReportWizardTest, LayoutsTwoAndThreeLeaveOutFieldsThatAreGone) {
  Pick("Orders", "Id");
  Pick("Orders", "Gone");
  // Here the table's name is unknown to the view, not only the field. Both dead rows are also left
  // out of the sharing, so in layout two the one remaining column gets the full 800.
  Pick("Nowhere", "Id");
  ASSERT_TRUE(Generate(2, true, false));
  EXPECT_EQ(ReadBack(), (Lines{"Q Orders|Orders||", "D {Orders.Id}:800", "C"}));
  ASSERT_TRUE(Generate(3, true, false));
  EXPECT_EQ(ReadBack(), (Lines{"Q Orders|Orders||", "D {Orders.Id}:110", "D :800", "D :800", "C"}));
}

TEST_F(XiRwReportWizardTest, ASearchRowIsClosedAtOnceAndNamedByItsMastersQuery) {
  Join("Customers", "Orders", "Buyer");
  Search("Orders", "Search { Table( Lines ) ForeignKey( OrderOf ) }");
  Pick("Orders", "Id");
  ASSERT_TRUE(Generate(2, true, false));
  const Lines lines = ReadBack();
  // The close at index 3 belongs to Lines, whose query is thus finished before the detail is
  // written; the detail stays inside Orders and Customers, which the last two closes end. Only the
  // search row appears in the children part of the main query, while the foreign key row Customers
  // does not.
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[0], "Q Orders|Orders||Lines");
  EXPECT_EQ(lines[1].rfind("Q Customers|Customers|", 0), 0U) << lines[1];
  EXPECT_EQ(lines[2].rfind("Q Lines|Lines|", 0), 0U) << lines[2];
  EXPECT_EQ(Lines(lines.begin() + 3, lines.end()),
            (Lines{"C", "D {Orders.Id}:800", "C", "C"}));
}

TEST_F(XiRwReportWizardTest, AnotherStyleWritesNoBody) {
  Pick("Orders", "Id");
  // The generation still succeeds for a style outside 1 to 3: the query and its close are written
  // with nothing between them, although a field was picked.
  ASSERT_TRUE(Generate(4));
  EXPECT_EQ(ReadBack(), (Lines{"Q Orders|Orders||", "C"}));
}

TEST_F(XiRwReportWizardTest, ATableOfAnotherDatabaseIsNamedAfterItsDatabase) {
  // The fixture's view and the wizard's must be replaced together, since Join and Search work on
  // the fixture's. Notes is in Archive while Shop is the default database, so the query's table is
  // qualified; the column still goes by the access row's name alone, "Notes.Text".
  view = XiDbView(new XiDbViewImp(*notes));
  wizard->SetView(view);
  Pick("Notes", "Text");
  ASSERT_TRUE(Generate(2, true, false));
  EXPECT_EQ(ReadBack(), (Lines{"Q Archive.Notes|Notes||", "D {Notes.Text}:800", "C"}));
}

TEST_F(XiRwReportWizardTest, WithoutAViewNothingIsWritten) {
  // The wizard has had a view since SetUp, so it has to be taken away here. The picked row shows
  // that the missing view, not an empty selection, stops the generation.
  wizard->SetView(XiDbView());
  Pick("Orders", "Id");
  EXPECT_FALSE(Generate(2));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("wizard.rpt"))));
}

TEST_F(XiRwReportWizardTest, WithoutTheReportNamesTheWizardDoesNotOpen) {
  // Replaces the whole catalogue, so that the report schema's element names are missing and only
  // the message about them can be found. SetUp has released the schema, so none is left over from
  // an earlier test.
  texts.emplace(std::map<int32_t, std::string>{{3248, "3248 no report strings"}});
  wizard->Run(XiWindow());
  EXPECT_EQ(Shown(), "\nerror:3248 no report strings");
  EXPECT_FALSE(xirwtextform::GetReportSchema());
}

TEST_F(XiRwReportWizardTest, AFileThatCannotBeWrittenIsReportedAndAnOldOneStays) {
  Pick("Orders", "Id");
  // Only "folder" is created; the path used below goes through "none", which does not exist, so
  // the file cannot be opened.
  const std::string blocked = Path("folder");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(blocked)));
  // The failure is put as a question, so the answer has to be set up before the generation starts.
  application.Answer(XiBrTestControllerImp::Dialog::Ask, 0);
  EXPECT_FALSE(wizard->GenerateReport(XiDbTable(fields.Get()), true, XiString((blocked + "/none/x.rpt").c_str()), 2,
                                      true, true, XiWindow()));
  ASSERT_EQ(application.shown.size(), 1U);
  EXPECT_EQ(application.shown[0].rfind("ask:", 0), 0U) << application.shown[0];
  EXPECT_NE(application.shown[0].find("x.rpt"), std::string::npos) << application.shown[0];
}

//! The view's filter, the main query's filter that comes of it, and whether the report is refused.
struct FilterCase {
  // Also used as the suffix of the test's name, which googletest requires to be unique and made of
  // letters, digits or underscores.
  const char* name;
  const char* filter;
  // As the script style prints it, with blanks around the dots. It is not compared when refused is
  // set, since there is then no file to read.
  const char* mainFilter;
  bool refused;
};

// A joined column is refused wherever it stands, even beside a condition on Orders that could be
// kept: a shortened filter would select other rows than the view does.
const FilterCase kFilterCases[] = {
    {"AMainColumnStays", "Orders.Amount > 5", "Orders . Amount > 5", false},
    {"AScriptVariableBecomesItsValue", "Orders.Amount > Limit", "Orders . Amount > 40", false},
    {"AnApplicationNameStays", "Orders.Amount > Ceiling", "Orders . Amount > Ceiling", false},
    {"AJoinedColumnIsRefused", "Customers.Name == \"Ann\"", "", true},
    {"AJoinedColumnBesideAMainOneIsRefused", "Orders.Amount > 5 && Customers.Name == \"Ann\"", "", true},
    {"AJoinedColumnUnderNotIsRefused", "!(Orders.Amount > 5 || Customers.Name == \"Ann\")", "", true},
};

//! Customers joined to Orders, the application's variable Ceiling (90) and the script scope's Limit (40)
//! above the view's row group.
class FilterFixture : public WizardFixture {
protected:
  void SetUp() override {
    WizardFixture::SetUp();
    Join("Customers", "Orders", "Buyer");
    ASSERT_TRUE(application.GetContext()->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString("Ceiling"), XiValue::InitFromLong(90))), true));
    // Limit lies in the scope itself and Ceiling is reached through its parent. This difference
    // decides the translation: Limit is replaced by 40, Ceiling keeps its name.
    scope->SetParent(XiResVariableContext(application.GetContext().Get()));
    ASSERT_TRUE(scope->AddVariable(XiResVariable(new XiResScriptVariableImp(XiString("Limit"), XiValue::InitFromLong(40))),
                                   true));
    // Has to come before a filter is parsed, because Parse resolves the names in the row group's
    // context, which finds both variables through this scope.
    ASSERT_TRUE(view->Bind(scope));
  }
  XiResVariableContext scope{new XiResVariableContextImp()};
};

class XiRwReportWizardFilterTest : public FilterFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(XiRwReportWizardFilterTest, TheViewsFilterReachesTheMainQueryTranslated) {
  Pick("Orders", "Id");
  view->SetFilter(Parse(GetParam().filter));
  ASSERT_TRUE(view->GetFilter());
  if (GetParam().refused)
    application.Answer(XiBrTestControllerImp::Dialog::Ask, 0);
  // A refusal must show in three ways: a false result, one box with message 3232, and no file on
  // disk.
  EXPECT_EQ(Generate(2, true, false), !GetParam().refused);
  if (GetParam().refused) {
    ASSERT_EQ(application.shown.size(), 1U);
    EXPECT_NE(application.shown[0].find("3232 filter"), std::string::npos) << application.shown[0];
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("wizard.rpt"))));
    return;
  }
  // The last bar ends the filter and the children part after it is empty, as Customers is joined
  // by a foreign key and not by a search row.
  EXPECT_EQ(ReadBack()[0], std::string("Q Orders|Orders|") + GetParam().mainFilter + "|");
  EXPECT_TRUE(application.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Filters, XiRwReportWizardFilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

//! TranslateFilter alone: what it keeps when it cuts, and the changed flag.
struct TranslateCase {
  const char* name;
  const char* filter;
  const char* translated; //!< empty: nothing left
  // Set when a variable was frozen as well as when a part was cut. It therefore does not by itself
  // mean a refusal: the filter with Limit is changed here but accepted in the cases above.
  bool changed;
};

// "And" and "or" both survive on the side that is left, so Customers.Name == "Ann" || Orders.Id ==
// 3 becomes Orders.Id == 3. A conditional has no such remainder: the joined name in its last
// branch alone removes the whole expression.
const TranslateCase kTranslateCases[] = {
    {"AMainComparisonIsKept", "Orders.Amount > 5", "Orders . Amount > 5", false},
    {"AVariableIsFrozen", "Orders.Amount > Limit", "Orders . Amount > 40", true},
    {"AJoinedComparisonGoes", "Customers.Name == \"Ann\"", "", true},
    {"AndKeepsTheOtherSide", "Orders.Amount > 5 && Customers.Name == \"Ann\"", "Orders . Amount > 5", true},
    {"OrKeepsTheOtherSide", "Customers.Name == \"Ann\" || Orders.Id == 3", "Orders . Id == 3", true},
    {"NotOfNothingIsNothing", "!(Customers.Name == \"Ann\")", "", true},
    {"AConditionalNeedsAllThree", "Orders.Amount > 5 ? Orders.Id : Customers.Id", "", true},
    {"ALiteralIsKept", "TRUE", "TRUE", false},
};

class XiRwReportWizardTranslateTest : public FilterFixture, public ::testing::WithParamInterface<TranslateCase> {};

TEST_P(XiRwReportWizardTranslateTest, NamesOfJoinedTablesGoAndVariablesFreeze) {
  bool changed = false;
  const XiExpr translated = wizard->TranslateFilter(Parse(GetParam().filter), &changed);
  // A null expression means that nothing was left of the filter, and it is compared as the empty
  // text.
  EXPECT_EQ(translated ? std::string(translated->GetTextInStyle(XiExprStyle::Script).GetText()) : std::string(),
            GetParam().translated);
  EXPECT_EQ(changed, GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(Translations, XiRwReportWizardTranslateTest, ::testing::ValuesIn(kTranslateCases),
                         [](const ::testing::TestParamInfo<TranslateCase>& info) { return info.param.name; });

} // namespace XiRwReportWizardTest

namespace XiRwReportWizardTest {

//! Two file databases in the temporary folder: "Depot" (the default one) holding Parcels joined
//! to Senders by "From", and "Ledger" holding Entries; rows in each.
class XiRwReportWizardRunTest : public WizardFixture {
protected:
  void SetUp() override {
    WizardFixture::SetUp();
    // Shop gives up its place as the default database before Depot takes it below, so that plain
    // table names in the report mean Depot's tables.
    shop->SetContextDatabase(false);
    XiBrContextImp& context = *application.GetContext();
    depot = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Depot"), &context));
    senders = filedbtest::MakeTable<XiDbCDM2TableImp>(*depot, "Senders",
                                                      {{"Id", XiTypeCode::LongInt}, {"Town", XiTypeCode::VarString, 16}});
    parcels = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *depot, "Parcels",
        {{"Id", XiTypeCode::LongInt}, {"Sender", XiTypeCode::LongInt}, {"Label", XiTypeCode::VarString, 16}});
    // The tables and their foreign key are set up before Create, which makes the database's files
    // from them.
    wizardtest::Link(*parcels, "Sender", *senders, "From");
    ASSERT_TRUE(depot->Create(XiString((dir.path() + "/depot").toUtf8().constData()), "", "", ""))
        << dbtest::ErrorLine(depot->GetErrorRef());
    depot->SetContextDatabase(true);
    ledger = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Ledger"), &context));
    entries = filedbtest::MakeTable<XiDbCDM2TableImp>(*ledger, "Entries",
                                                      {{"Id", XiTypeCode::LongInt}, {"Memo", XiTypeCode::VarString, 16}});
    ASSERT_TRUE(ledger->Create(XiString((dir.path() + "/ledger").toUtf8().constData()), "", "", ""))
        << dbtest::ErrorLine(ledger->GetErrorRef());
    // Senders go in first, so the sender a parcel names is already stored. Parcel 10 names sender
    // 2 and parcel 11 sender 1, which pairs Crate with Turin and Barrel with Lyon.
    Insert(*depot, *senders, {dbtest::Long(1), dbtest::Text("Lyon")});
    Insert(*depot, *senders, {dbtest::Long(2), dbtest::Text("Turin")});
    Insert(*depot, *parcels, {dbtest::Long(10), dbtest::Long(2), dbtest::Text("Crate")});
    Insert(*depot, *parcels, {dbtest::Long(11), dbtest::Long(1), dbtest::Text("Barrel")});
    Insert(*ledger, *entries, {dbtest::Long(1), dbtest::Text("Paid")});
    Insert(*ledger, *entries, {dbtest::Long(2), dbtest::Text("Owed")});
  }
  // The wizard and the view go first, as the view is built on a table of the databases closed
  // next. The tables and databases are released after that, and the shared fixture ends last.
  void TearDown() override {
    wizard.Clear();
    view.Clear();
    // googletest calls TearDown even when SetUp stopped at a failed assertion, so a database may
    // still be null or not open here. The list holds copies of the handles, which are gone when
    // the loop ends.
    for (const XiHandle<XiDbCDM2DatabaseImp>& database : {depot, ledger})
      if (database && database->IsOpen())
        (void)database->Close(false);
    senders.Clear();
    parcels.Clear();
    entries.Clear();
    depot.Clear();
    ledger.Clear();
    WizardFixture::TearDown();
  }
  // Each row has its own transaction. A failed assertion leaves only this function, so SetUp goes
  // on, but googletest then skips the test's body.
  static void Insert(XiDbDatabaseImp& database, XiDbTableImp& table, std::vector<XiValue> values) {
    ASSERT_TRUE(database.BeginTransaction(false));
    ASSERT_TRUE(table.InsertRow(*dbtest::Row(table, std::move(values)), false))
        << dbtest::ErrorLine(database.GetErrorRef());
    ASSERT_TRUE(database.CommitTransaction(true));
  }
  //! The generated report run into a text export; its text.
  std::string Export() {
    // Runs the file that Generate wrote under its default name, so a test must have generated it
    // first. The report finds its tables by the names in the file, not through the fixture's view.
    const XiRwReport report(new XiRwReportImp(false));
    const std::string exported = Path("export.txt");
    EXPECT_TRUE(report->RunReportFile(XiString(), XiString(Path("wizard.rpt").c_str()), 1,
                                      XiString(exported.c_str()), nullptr))
        << Shown();
    std::ifstream in(exported, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  XiHandle<XiDbCDM2DatabaseImp> depot, ledger;
  XiHandle<XiDbCDM2TableImp> senders, parcels, entries;
};

TEST_F(XiRwReportWizardRunTest, AReportOfAJoinedTableRunsOverTheDefaultDatabase) {
  view = XiDbView(new XiDbViewImp(*parcels));
  wizard->SetView(view);
  // Join looks up "Parcels" in the fixture's current view, so the view has to be replaced before
  // this call.
  Join("Senders", "Parcels", "From");
  Pick("Parcels", "Label");
  Pick("Senders", "Town");
  ASSERT_TRUE(Generate(2, true, false));
  const Lines lines = ReadBack();
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[0], "Q Parcels|Parcels||");
  EXPECT_EQ(lines[1].rfind("Q Senders|Senders|", 0), 0U) << lines[1];
  const std::string text = Export();
  EXPECT_NE(text.find("Crate"), std::string::npos) << text;
  EXPECT_NE(text.find("Turin"), std::string::npos) << text;
  EXPECT_NE(text.find("Barrel"), std::string::npos) << text;
  EXPECT_NE(text.find("Lyon"), std::string::npos) << text;
  EXPECT_LT(text.find("Crate"), text.find("Turin")) << "a parcel and its sender on one line";
}

TEST_F(XiRwReportWizardRunTest, ATableOfAnotherFileDatabaseRunsUnderItsDatabasesName) {
  view = XiDbView(new XiDbViewImp(*entries));
  wizard->SetView(view);
  Pick("Entries", "Memo");
  ASSERT_TRUE(Generate(1, true, true));
  // "Memo" has 4 characters, which makes the label column 40 and leaves 800 - 40 = 760. The query
  // carries the name Ledger because Depot is the default database, and the run below has to find
  // Entries by it.
  EXPECT_EQ(ReadBack(), (Lines{"Q Ledger.Entries|Entries||", "D Memo:40 | {Entries.Memo}:760", "P", "C"}));
  const std::string text = Export();
  EXPECT_NE(text.find("Paid"), std::string::npos) << text;
  EXPECT_NE(text.find("Owed"), std::string::npos) << text;
}

} // namespace XiRwReportWizardTest
