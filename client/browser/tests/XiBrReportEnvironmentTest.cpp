// The browser application's answer to reports: installed while it lives,
// the browser context with its databases and its context database for
// reports of the browser, nothing for a designer's, and a report that finds
// its databases through it, and the fields of the browser context's rows
// that a report's names reach through its run context.
#include "client/browser/XiBrReportEnvironment.h"

#include "client/app/tests/AppTestSupport.h"
#include "client/browser/XiBrApplication.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwExpr.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "script/XiResClassDef.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptHooks.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <memory>

namespace XiBrReportEnvironmentTest {

TEST(XiBrReportEnvironmentInstall, TheApplicationInstallsItWhileItLives) {
  // The environment may already be set when this test starts, so the old pointer is remembered and
  // compared with, rather than expecting null. The inner scope ends the application before the
  // last check.
  XiRwReportEnvironment* before = GetReportEnvironment();
  {
    XiBrApplication application;
    ASSERT_NE(GetReportEnvironment(), before);
    ASSERT_NE(GetReportEnvironment(), nullptr);
    EXPECT_EQ(GetReportEnvironment()->GetContext(false).Get(), application.GetContext().Get());
  }
  EXPECT_EQ(GetReportEnvironment(), before);
}

TEST(XiBrReportEnvironmentInstall, AnEnvironmentInstalledLaterStaysWhenTheApplicationGoes) {
  // Held by pointer so that the older application can go first; two locals would end in the
  // reverse order. An application that put back its predecessor without looking would take away
  // the environment of the one still living.
  auto application = std::make_unique<XiBrApplication>();
  XiRwReportEnvironment* installed = GetReportEnvironment();
  ASSERT_NE(installed, nullptr);
  XiBrApplication other;
  XiRwReportEnvironment* later = GetReportEnvironment();
  ASSERT_NE(later, installed);
  application.reset();
  EXPECT_EQ(GetReportEnvironment(), later);
}

class XiBrReportEnvironmentTest : public ::testing::Test {
protected:
  // The order of these members counts. The application installs the environment that the reference
  // below binds to, and its context takes the orders database. On destruction the database goes
  // before the application.
  XiBrApplication application;
  apptest::OrdersDatabase orders{*application.GetContext()};
  XiRwReportEnvironment& environment = *GetReportEnvironment();
};

TEST_F(XiBrReportEnvironmentTest, AReportOfTheBrowserSeesTheBrowserContextsDatabases) {
  EXPECT_EQ(environment.GetDatabaseCount(false), 1);
  EXPECT_EQ(environment.GetDatabase(false, 0).Get(), orders.database.Get());
  // The index just past the end and a negative one both give an empty handle.
  EXPECT_FALSE(environment.GetDatabase(false, 1));
  EXPECT_FALSE(environment.GetDatabase(false, -1));
  const XiRwReport report(new XiRwReportImp());
  EXPECT_EQ(report->GetContext().Get(), application.GetContext().Get());
  EXPECT_EQ(report->GetDatabaseCount(), 1);
  EXPECT_EQ(report->GetDatabase(0).Get(), orders.database.Get());
}

TEST_F(XiBrReportEnvironmentTest, TheDefaultDatabaseIsTheContextDatabase) {
  EXPECT_FALSE(environment.GetDefaultDatabase(false));
  orders.database->SetContextDatabase(true);
  EXPECT_EQ(environment.GetDefaultDatabase(false).Get(), orders.database.Get());
  EXPECT_EQ(XiRwReport(new XiRwReportImp())->GetDefaultDatabase().Get(), orders.database.Get());
  // The mark is taken off again before the fixture ends, as it was not set when the test began.
  orders.database->SetContextDatabase(false);
}

TEST_F(XiBrReportEnvironmentTest, ADesignersReportFindsNothingInTheBrowser) {
  // With a context database present, the empty answers below come from the designer's flag and not
  // from a browser that has nothing to offer.
  orders.database->SetContextDatabase(true);
  EXPECT_FALSE(environment.GetContext(true));
  EXPECT_EQ(environment.GetDatabaseCount(true), 0);
  EXPECT_FALSE(environment.GetDatabase(true, 0));
  EXPECT_FALSE(environment.GetDefaultDatabase(true));
  EXPECT_TRUE(environment.GetSearchPath(true).IsEmpty());
  const XiRwReport report(new XiRwReportImp(true));
  EXPECT_EQ(report->GetDatabaseCount(), 0);
  orders.database->SetContextDatabase(false);
}

TEST_F(XiBrReportEnvironmentTest, WithoutAMainProjectTheSearchPathIsEmpty) {
  EXPECT_TRUE(environment.GetSearchPath(false).IsEmpty());
}

//! A report of one detail line whose run has started over the browser
//! context, whose current rows hold the access row Items.
class XiBrReportFieldPathTest : public XiBrReportEnvironmentTest {
protected:
  // Installs the parts that turn a name such as Items.Number into a field, puts the access row
  // into the browser context, and starts the run last, so that the run begins with the row in
  // place.
  XiBrReportFieldPathTest() {
    InstallExprNodeMakers();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    XiResExprParserImp::InstallAsNameResolver();
    application.GetContext()->AddTableRow(orders.table.Get(), nullptr);
    XiRwReportLine line;
    report->LineGroup().InsertDetailAfter(line, report->LineGroup().LineAt(0), XiRwReportDetailImp::kBody);
    EXPECT_TRUE(report->StartRun(XiRwReportConsumer()));
  }
  ~XiBrReportFieldPathTest() override {
    // The run ends while the installed hooks are still in force; after that the table from before
    // the constructor is put back for later tests.
    report->EndRun();
    XiResScriptHooks::Installed() = savedHooks_;
  }
  XiRwExpr Parse(const char* text) { return XiRwExpr::Parse(XiString(text), report.Get(), XiRwReportConsumer(), 1); }

  // Initialised before the constructor's body runs, so it holds the hooks as they were before this
  // fixture installed its own. Moving the installs into a member initialiser above it would lose
  // them.
  const XiResScriptHooks::Table savedHooks_ = XiResScriptHooks::Installed();
  XiRwReport report{new XiRwReportImp()};
};

TEST_F(XiBrReportFieldPathTest, AFieldOfTheWindowsAccessRowIsAColumnAndALiteralTakesItsType) {
  const XiDbAccessRow items = application.GetContext()->FindFieldByName(XiString("Items"));
  ASSERT_TRUE(items);
  const XiRwExpr field = Parse("Items.Number");
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->IsColumn()) << "a field of the browser context, not a variable";
  XiDbColumn column;
  field->GetColumn(column);
  // Comparing addresses shows that the expression reads the very column of the context's current
  // row, not a copy with the same value.
  EXPECT_EQ(column.Get(), items->GetRow()->FindColumn("Number"));
  XiStringArray names(4);
  field->CollectQueryNames(names);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_STREQ(names.SlotAt(0)->GetText(), "Items");

  // Number is an integer field and 2.7 is not an integer, so the constant on the right, operand 1,
  // must have been converted to LongInt when the comparison was turned into a script expression.
  const XiRwExpr compared = Parse("Items.Number = 2.7");
  ASSERT_TRUE(compared);
  XiExpr script;
  compared->ToXiExpr(script, XiString("Items"));
  ASSERT_TRUE(script);
  const XiExpr literal = script->GetOperand(1);
  ASSERT_TRUE(literal && literal->IsConstant());
  EXPECT_EQ(literal->GetTypeCode(), XiExprType::LongInt) << "the literal is converted to the field's type";
}

TEST_F(XiBrReportFieldPathTest, ANameOfNoFieldStaysAVariable) {
  XiString queryName;
  // The two refusals have different reasons: here the name is a good one but the context has
  // nothing to do with the browser, and below the context is right but Items has no such field.
  const XiResVariableContext plain(new XiResVariableContextImp());
  EXPECT_FALSE(environment.ResolveFieldPath(*plain, XiString("Items.Number"), XiString("Items"), queryName))
      << "a context outside the browser's";
  EXPECT_FALSE(environment.ResolveFieldPath(*report->GetRunContext(), XiString("Items.Missing"), XiString("Items"),
                                            queryName));
}

} // namespace XiBrReportEnvironmentTest
