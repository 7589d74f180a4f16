// The browser application's answer to reports: installed while it lives,
// the browser context with its databases and its context database for
// reports of the browser, nothing for a designer's, and a report that finds
// its databases through it.
#include "client/browser/XiBrReportEnvironment.h"

#include "client/app/tests/AppTestSupport.h"
#include "client/browser/XiBrApplication.h"
#include "reports/engine/XiRwReport.h"

#include <gtest/gtest.h>

#include <memory>

namespace XiBrReportEnvironmentTest {

TEST(XiBrReportEnvironmentInstall, TheApplicationInstallsItWhileItLives) {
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
  XiBrApplication application;
  apptest::OrdersDatabase orders{*application.GetContext()};
  XiRwReportEnvironment& environment = *GetReportEnvironment();
};

TEST_F(XiBrReportEnvironmentTest, AReportOfTheBrowserSeesTheBrowserContextsDatabases) {
  EXPECT_EQ(environment.GetDatabaseCount(false), 1);
  EXPECT_EQ(environment.GetDatabase(false, 0).Get(), orders.database.Get());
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
  orders.database->SetContextDatabase(false);
}

TEST_F(XiBrReportEnvironmentTest, ADesignersReportFindsNothingInTheBrowser) {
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

} // namespace XiBrReportEnvironmentTest
