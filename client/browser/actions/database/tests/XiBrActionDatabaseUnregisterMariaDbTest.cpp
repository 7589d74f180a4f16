// DatabaseUnregister on an ODBC database of the private MariaDB server of the
// tests, reached through a user data source of a temporary odbc.ini of the
// test's own (ODBCINI points there for the test): the database is closed, and
// since an engine that the open identified names no driver, the driver
// manager refuses the removal and the data source stays.
#include "client/browser/actions/database/XiBrActionDatabaseRegistry.h"
#include "client/browser/actions/tests/LedgerActionSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace XiBrActionDatabaseUnregisterMariaDbTest {

namespace {

constexpr const char* kDataSource = "KrUnregister";

class XiBrActionDatabaseUnregisterMariaDbTest : public ledgertest::LedgerActionTest {
protected:
  void PrepareDataSources() override {
    const char* port = std::getenv("KR_MARIADB_PORT");
    ASSERT_TRUE(port) << "no MariaDB test server: run the tests through scripts/test";
    ASSERT_TRUE(folder_.isValid());
    const char* previous = std::getenv("ODBCINI");
    previousIni_ = previous ? previous : "";
    hadIni_ = previous != nullptr;
    // The server's data sources, for the test's own session, and one more for the ledger.
    WriteIni(ReadFile(previousIni_) + std::string("\n[") + kDataSource +
             "]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=" + port + "\nDatabase=" + server_.database + "\n");
    ASSERT_EQ(::setenv("ODBCINI", IniPath().c_str(), 1), 0);
    iniSet_ = true;
  }
  std::string LedgerDataSource() const override { return kDataSource; }
  void TearDown() override {
    LedgerActionTest::TearDown();
    if (!iniSet_)
      return;
    if (hadIni_)
      (void)::setenv("ODBCINI", previousIni_.c_str(), 1);
    else
      (void)::unsetenv("ODBCINI");
  }
  std::string IniPath() const { return folder_.filePath("odbc.ini").toStdString(); }
  void WriteIni(const std::string& text) const {
    QFile file(QString::fromStdString(IniPath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text.c_str()), static_cast<qint64>(text.size()));
  }
  static std::string ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll().toStdString();
  }
  std::string IniText() const { return ReadFile(IniPath()); }
  //! The action of the element, made and bound in the window, run there; its Boolean answer.
  bool Run(const XiResNode& element) {
    reader_ = defs_.ReaderOn(element, readErrors_);
    const XiResAction action = FindActionMaker(*reader_, XiResVariableContext(&window_->GetContext()));
    EXPECT_TRUE(action);
    if (!action)
      return false;
    action->Bind(window_->GetContext());
    const XiValue result = XiValue::InitFromBool(1);
    EXPECT_EQ(action->Execute(window_->GetContext(), result), XiResActionStatus::Normal);
    return result.AsBool();
  }

  QTemporaryDir folder_;
  std::string previousIni_;
  bool hadIni_ = false;
  bool iniSet_ = false;
};

TEST_F(XiBrActionDatabaseUnregisterMariaDbTest, TheDatabaseClosesAndTheDriverManagerKeepsTheDataSource) {
  const std::string ini = IniText();
  EXPECT_FALSE(Run(defs_.Name(XiBrActionDatabaseUnregisterImp::kId, "Ledger")))
      << "the engine was identified at the open, so no driver is named and the removal is refused";
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_FALSE(ledger_->IsOpen()) << "closed before the removal was asked for";
  EXPECT_EQ(IniText(), ini) << "the data source is still registered";
  EXPECT_TRUE(Run(defs_.Name(XiBrActionDatabaseUnregisterImp::kId, "Ledger"))) << "a database that is not open";
  EXPECT_TRUE(OpenLedger()) << dbtest::ErrorLine(ledger_->GetErrorRef());
}

} // namespace

} // namespace XiBrActionDatabaseUnregisterMariaDbTest
