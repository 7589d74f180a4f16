// The run-time binding of the driver manager and the installer: counted
// users, missing libraries and missing entry points, and the statement trace.
#include "database/odbc/XiDbODBCBinding.h"

#include "database/odbc/tests/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks how the ODBC libraries are loaded at run time and given back, and how statement texts are
// traced. The binding tests work on process-wide bindings that count their users: they bind, look
// at the count, the module and the entry points, then release and look again. Some point the
// binding at other library names, which the fixture's destructor puts back so that the next test
// finds the usual ones. The trace test is independent of this and compares the recorded lines with
// the text that was sent.
class OdbcBindingTest : public ::testing::Test {
protected:
  ~OdbcBindingTest() override { SetOdbcLibraryNames("libodbc.so.2", "libodbcinst.so.2"); }

  odbctest::MessageTexts messages;
  odbctest::Maker maker;
};

TEST_F(OdbcBindingTest, CountsUsersAndUnloadsWithTheLast) {
  // Without the library nothing below can hold, so the test stops here and names the package to
  // install.
  ASSERT_TRUE(BindOdbcDriverManager(nullptr)) << "libodbc.so.2 (Debian package unixodbc) does not load";
  ASSERT_TRUE(BindOdbcDriverManager(nullptr));
  EXPECT_EQ(OdbcDriverManager().users, 2);
  // The environment is allocated by hand so that the releases have something to free. The first
  // release, from 2 users to 1, must leave it alone; the second must clear the module, the
  // environment and the entry points together.
  ASSERT_TRUE(
      odbc::Succeeded(OdbcDriverManager().SQLAllocHandle(odbc::kHandleEnv, nullptr, &OdbcDriverManager().environment)));
  ReleaseOdbcDriverManager();
  EXPECT_NE(OdbcDriverManager().module, nullptr);
  EXPECT_NE(OdbcDriverManager().environment, nullptr);
  ReleaseOdbcDriverManager();
  EXPECT_EQ(OdbcDriverManager().module, nullptr);
  EXPECT_EQ(OdbcDriverManager().environment, nullptr);
  EXPECT_EQ(OdbcDriverManager().SQLConnect, nullptr);
  ReleaseOdbcDriverManager(); // one release too many changes nothing
  EXPECT_EQ(OdbcDriverManager().users, 0);
}

// The database remembers that it already holds a binding, so the second call succeeds without
// raising the count. One ReleaseBindings() is then enough to unload both libraries.
TEST_F(OdbcBindingTest, DatabaseCountsOneUserHoweverOftenItBinds) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  database->ReleaseBindings(); // never bound: nothing changes
  ASSERT_TRUE(database->BindDriverManager());
  ASSERT_TRUE(database->BindDriverManager());
  ASSERT_TRUE(database->BindInstaller()) << "libodbcinst.so.2 (Debian package unixodbc) does not load";
  EXPECT_EQ(OdbcDriverManager().users, 1);
  EXPECT_EQ(OdbcInstaller().users, 1);
  EXPECT_NE(OdbcInstaller().SQLConfigDataSource, nullptr);
  database->ReleaseBindings();
  EXPECT_EQ(OdbcDriverManager().module, nullptr);
  EXPECT_EQ(OdbcInstaller().module, nullptr);
}

TEST_F(OdbcBindingTest, MissingDriverManagerReportsItsFile) {
  SetOdbcLibraryNames("libkrcorvel-no-odbc.so.2", "libkrcorvel-no-odbcinst.so.2");
  EXPECT_FALSE(BindOdbcDriverManager(nullptr)); // no database: nothing to tell
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  EXPECT_FALSE(database->BindDriverManager());
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "209: 705 libkrcorvel-no-odbc.so.2");
  EXPECT_FALSE(database->BindInstaller());
  // The line now names the installer library in place of the driver manager reported before, so
  // each failed binding tells of its own file.
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "209: 705 libkrcorvel-no-odbcinst.so.2");
  EXPECT_EQ(OdbcDriverManager().users, 0);
  EXPECT_EQ(OdbcInstaller().users, 0);
}

// Opening fails while binding, before a connection handle exists. The connection object is still
// there, but the handle in it stays null.
TEST_F(OdbcBindingTest, OpenWithoutDriverManagerFailsAndHoldsNothing) {
  SetOdbcLibraryNames("libkrcorvel-no-odbc.so.2", "libkrcorvel-no-odbcinst.so.2");
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  EXPECT_FALSE(database->Open("KrMariaDB", "user", "secret", ""));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "209: 705 libkrcorvel-no-odbc.so.2");
  EXPECT_FALSE(database->IsOpen());
  EXPECT_EQ(database->GetConnectionHandle()->connection, nullptr);
}

TEST_F(OdbcBindingTest, LibraryLackingAnEntryPointCountsAsMissing) {
  // The installer library has none of the driver manager's statement functions.
  SetOdbcLibraryNames("libodbcinst.so.2", "libodbc.so.2");
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  EXPECT_FALSE(database->BindDriverManager());
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "209: 705 libodbcinst.so.2");
  EXPECT_EQ(OdbcDriverManager().module, nullptr);
  EXPECT_EQ(OdbcDriverManager().SQLAllocHandle, nullptr);
  // The driver manager lacks SQLConfigDataSource: no half binding, no user.
  EXPECT_FALSE(database->BindInstaller());
  EXPECT_EQ(OdbcInstaller().module, nullptr);
  EXPECT_EQ(OdbcInstaller().users, 0);
}

//! A table that keeps the names a listing inserts.
class NameTable : public dbtest::FakeTable {
public:
  using FakeTable::FakeTable;
  bool EmptyTable() override { return true; }
  // Reads column 0, where ListTables() puts the data source name, so the target table needs at
  // least one field.
  bool DriverInsert(XiDbRowImp& row, bool) override {
    names.emplace_back(row.ColumnAt(0)->GetValue().AsString().GetText());
    return true;
  }
  std::vector<std::string> names;
};

// A null environment makes the driver manager refuse the first SQLDataSources() call, which ends
// the pass with no names. ListTables() takes that for an empty list and still returns true.
TEST_F(OdbcBindingTest, ListingBeforeAnyEnvironmentIsEmpty) {
  const dbtest::TempDirectory folder;
  dbtest::FakeDriver holder(folder.Path());
  XiHandle<NameTable> target(new NameTable("Sources", &holder));
  ASSERT_TRUE(target->AddField(dbtest::Field("Name", XiTypeCode::VarString), true));
  ASSERT_TRUE(holder.BeginTransaction(false));
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_EQ(OdbcDriverManager().environment, nullptr);
  EXPECT_TRUE(database->ListTables(*target));
  EXPECT_TRUE(target->names.empty());
  EXPECT_TRUE(holder.CommitTransaction(false));
}

struct TraceCase {
  // The length of the traced text, followed by the expected length of each line in order.
  size_t length;
  std::vector<size_t> lines;
};

// The cases sit around the slice limit: an empty text writes no line at all, exactly 1000
// characters give no empty second line, and 2500 split into 1000, 1000 and 500.
const TraceCase kTraceCases[] = {
    {0, {}}, {1, {1}}, {1000, {1000}}, {1001, {1000, 1}}, {2500, {1000, 1000, 500}},
};

// GoogleTest finds this by its name and uses it to show the parameter of a failing case.
void PrintTo(const TraceCase& entry, std::ostream* out) { *out << entry.length << " characters"; }

class OdbcTraceTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(OdbcTraceTest, WritesTheTextInSlicesOfAThousand) {
  const odbctest::TraceRecorder recorder;
  std::string text;
  // 1000 is not a multiple of 26, so the second slice starts with 'm' instead of 'a'. Slices that
  // were swapped or repeated would change the joined text even where their lengths agree.
  for (size_t index = 0; index < GetParam().length; ++index)
    text.push_back(static_cast<char>('a' + index % 26));
  TraceSqlText(XiString(text.c_str()));
  std::vector<size_t> lengths;
  std::string joined;
  for (const std::string& line : odbctest::TraceRecorder::Lines()) {
    lengths.push_back(line.size());
    joined += line;
  }
  EXPECT_EQ(lengths, GetParam().lines);
  EXPECT_EQ(joined, text);
}

INSTANTIATE_TEST_SUITE_P(Lengths, OdbcTraceTest, ::testing::ValuesIn(kTraceCases));

} // namespace
