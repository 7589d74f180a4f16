// What the action tests over the private MariaDB server of the tests share:
// the browser application whose boxes the test controller answers, a fresh
// server database of the test's own, and the ODBC database "Ledger" (with the
// tables a test defines) opened on it and known to a window's context.
#pragma once

#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/tests/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ledgertest {

class LedgerActionTest : public bractiontest::BrowserActionTest {
protected:
  void SetUp() override {
    bractiontest::BrowserActionTest::SetUp();
    ASSERT_TRUE(server_.IsValid());
    PrepareDataSources();
    if (HasFatalFailure())
      return;
    admin_ = std::make_unique<odbctest::Session>(server_);
    ASSERT_TRUE(admin_->IsConnected());
    catalog_ = odbctest::FreshDatabaseName();
    ASSERT_TRUE(admin_->Run("CREATE DATABASE `" + catalog_ + "`"));
    ledger_ = maker_.Make({"Ledger", nullptr, false, false});
    DefineTables();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(OpenLedger()) << dbtest::ErrorLine(ledger_->GetErrorRef());
    window_->GetContext().AddDatabase(*ledger_);
  }
  void TearDown() override {
    if (ledger_)
      (void)ledger_->Close(true);
    ledger_.Clear();
    if (admin_ && admin_->IsConnected())
      (void)admin_->Run("DROP DATABASE IF EXISTS `" + catalog_ + "`");
    admin_.reset();
    window_.Clear();
    bractiontest::BrowserActionTest::TearDown();
  }
  //! Runs before the test's own session connects: the place for data sources of a test's own.
  virtual void PrepareDataSources() {}
  //! Runs before the ledger opens: the place for the tables of its definition.
  virtual void DefineTables() {}
  //! The data source the ledger opens on.
  virtual std::string LedgerDataSource() const { return server_.dataSource; }
  bool OpenLedger() {
    return ledger_->Open(LedgerDataSource().c_str(), server_.user.c_str(), server_.password.c_str(), catalog_.c_str());
  }

  bractiontest::BoxApplication application_;
  odbctest::MessageTexts messages_;
  odbctest::Server server_ = odbctest::Server::FromEnvironment();
  odbctest::Maker maker_;
  std::unique_ptr<odbctest::Session> admin_;
  std::string catalog_;
  XiHandle<XiDbODBCDatabaseImp> ledger_;
  XiHandle<XiBrInterfaceImp> window_{new XiBrInterfaceImp()};
  dbtest::Definitions defs_;
};

} // namespace ledgertest
