// What the report tests share: an installed report environment over
// databases of the test's own, and memory tables with rows.
#pragma once

#include "core/XiClock.h"
#include "core/XiDateTime.h"
#include "database/memory/XiDbMemoryTable.h"
#include "framework/app/XiApplication.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/tests/DbTestSupport.h"
#include "host/services/XinRegional.h"
#include "host/tests/XinTestScreen.h"
#include "reports/engine/XiRwReportEnvironment.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The report tests' data (their pinned screen and fonts); a test program of a layer above
// that uses this support names the folder itself.
#ifndef KR_REPORTS_TEST_DATA_DIR
#define KR_REPORTS_TEST_DATA_DIR KR_TEST_DATA_DIR
#endif

namespace rwtest {

//! The application of the report tests, on the pinned screen and the report
//! tests' fonts; an application made before is used as it is.
inline QApplication& ReportApplication() {
  static int argc = 1;
  static char name[] = "reports_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance())
                                         ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                         : XinTestScreenApplication(KR_REPORTS_TEST_DATA_DIR, argc, argv);
  return *application;
}

//! Makes the report tests' application before the first test, whichever
//! test runs first, so every test sees the report tests' screen and fonts.
class ReportApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override { (void)ReportApplication(); }
};

inline ::testing::Environment* const kReportApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ReportApplicationEnvironment());

//! Error boxes recorded instead of shown.
class BoxRecorder : public XiApplication {
public:
  std::vector<std::string> errors;
  void ShowError(const char* format, ...) override {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    errors.emplace_back(text);
  }
};

//! Installs itself for its lifetime: the first database is the default one.
class DatabaseEnvironment : public XiRwReportEnvironment {
public:
  DatabaseEnvironment() : previous_(SetReportEnvironment(this)) {}
  ~DatabaseEnvironment() override { SetReportEnvironment(previous_); }
  DatabaseEnvironment(const DatabaseEnvironment&) = delete;
  DatabaseEnvironment& operator=(const DatabaseEnvironment&) = delete;

  XiResVariableContext GetContext(bool) override { return context; }
  int32_t GetDatabaseCount(bool) override { return static_cast<int32_t>(databases.size()); }
  XiDbDatabase GetDatabase(bool, int32_t index) override { return databases[static_cast<size_t>(index)]; }
  XiDbDatabase GetDefaultDatabase(bool) override { return databases.empty() ? XiDbDatabase() : databases[0]; }
  XiString GetSearchPath(bool) override { return XiString(); }
  bool AllowsNestedRequiredChildren() override { return nestedRequiredChildren; }

  XiResVariableContext context{new XiResVariableContextImp()};
  std::vector<XiDbDatabase> databases;
  bool nestedRequiredChildren = false;

private:
  XiRwReportEnvironment* previous_;
};

//! A memory table of long fields with a primary key "Primary" on the first
//! field and an index of it, in the database's table list, holding the rows.
template <class Table = XiDbMemoryTableImp>
XiHandle<Table> MakeTable(XiDbDatabaseImp& database, const char* name, std::initializer_list<const char*> fields,
                          std::initializer_list<std::vector<int32_t>> rows) {
  XiHandle<Table> table(new Table(name, &database));
  for (const char* field : fields)
    EXPECT_TRUE(table->AddField(dbtest::Field(field), true));
  const XiDbKey key = dbtest::PrimaryKey(*table, {*fields.begin()});
  EXPECT_TRUE(table->AddKey(key));
  if (table->GetIndexCount() == 0) {
    EXPECT_TRUE(table->AddIndex(XiDbIndexImp::MakeFromKey(*key)));
  }
  EXPECT_TRUE(database.AddTable(XiDbTable(table.Get())));
  for (const std::vector<int32_t>& values : rows) {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (size_t at = 0; at < values.size(); ++at)
      row->ColumnAt(static_cast<int32_t>(at))->GetValue()->CopyFrom(*XiValue::InitFromLong(values[at]));
    EXPECT_TRUE(database.BeginTransaction(false));
    EXPECT_TRUE(table->InsertRow(*row, true));
    EXPECT_TRUE(database.CommitTransaction(true));
  }
  return table;
}

//! A range that delivers its table's first rows, then fails as a lost
//! connection would: no further row, and HasFailed.
class FailingRange : public XiDbRangeImp {
public:
  FailingRange(const XiDbRange& inner, int32_t rows) : inner_(inner), rows_(rows) {}
  XiClassId ClassId() const override {
    static const XiClassId id = XiClassId::InitNext();
    return id;
  }
  bool IsKindOf(XiClassId id) const override { return id.Equals(ClassId()); }
  XiDbSortOrder GetSortOrder() override { return inner_->GetSortOrder(); }
  bool HasFailed() override { return failed_; }
  int32_t Count(bool quick) override { return inner_->Count(quick); }
  bool HasResidualCondition() override { return inner_->HasResidualCondition(); }
  bool First(XiDbRowImp& row) override {
    delivered_ = 0;
    return Deliver(inner_->First(row));
  }
  bool Next(XiDbRowImp& row) override { return Deliver(inner_->Next(row)); }

private:
  bool Deliver(bool found) {
    if (!found || delivered_ < rows_) {
      delivered_ += found ? 1 : 0;
      return found;
    }
    failed_ = true;
    return false;
  }

  XiDbRange inner_;
  int32_t rows_;
  int32_t delivered_ = 0;
  bool failed_ = false;
};

//! A memory table whose reading fails after its first two rows.
class FailingTable : public XiDbMemoryTableImp {
public:
  FailingTable(const char* name, XiDbDatabaseImp* database) : XiDbMemoryTableImp(XiString(name), database) {}
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override {
    return XiDbRange(new FailingRange(XiDbMemoryTableImp::MakeRange(arguments), 2));
  }
};

//! Pins the regional settings for its lifetime (en_GB: day, month, year;
//! 24-hour times) and makes today 2026-03-15.
class RegionalPin {
public:
  RegionalPin() : saved_(QLocale()) {
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    XiDateTimeImp::SetDatePicture(XiString(XinShortDateFormatGet()));
    XiDateTimeImp::SetTimePicture(XiString(XinTimeFormatGet()));
    XiClock::SetLocalFunction(&Today);
  }
  ~RegionalPin() {
    XiClock::SetLocalFunction(nullptr);
    XiDateTimeImp::ClearPictures();
    QLocale::setDefault(saved_);
  }
  RegionalPin(const RegionalPin&) = delete;
  RegionalPin& operator=(const RegionalPin&) = delete;

private:
  static bool Today(int64_t, XiLocalTime& local) {
    local = XiLocalTime();
    local.year = 2026;
    local.month = 3;
    local.day = 15;
    local.hour = 12;
    return true;
  }
  QLocale saved_;
};

} // namespace rwtest
