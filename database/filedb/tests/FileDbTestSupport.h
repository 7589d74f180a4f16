// Helpers of the file database tests: message texts "<id> <arguments>" for
// the numbers the file database reports, databases of both builds made in a
// temporary folder with tables of typed fields, rows and raw file bytes.
#pragma once

#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbContext.h"
#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>
#include <string>
#include <vector>

namespace filedbtest {

using dbtest::FieldShape;
using dbtest::Long;
using dbtest::ReadBytes;
using dbtest::Row;
using dbtest::Text;
using dbtest::TypedField;
using dbtest::WriteBytes;

class FileDbTexts : public dbtest::InstalledTexts {
public:
  FileDbTexts()
      : InstalledTexts({
            {705, "705 %s"}, {2017, "2017"}, {2023, "2023"}, {2024, "2024 %s"}, {2025, "2025"}, {2027, "2027 %s"},
            {2030, "2030"}, {2033, "2033"}, {2045, "2045"}, {2050, "2050"}, {2053, "2053"}, {2059, "2059"},
            {2082, "2082"}, {2097, "2097 %s"}, {2099, "2099"}, {2101, "2101 %s %s %s"}, {2121, "2121 %s"},
            {2122, "2122"}, {2131, "2131"}, {2136, "2136 %s %s %s"}, {2139, "2139 %s %s %s"}, {2141, "2141 %s %s"}, {2142, "2142 %s"},
            {2149, "2149 %s"}, {2155, "2155 %s %d"}, {2174, "2174 %s %s"}, {2178, "2178 %s"},
            {2197, "2197 %s"}, {2198, "2198 %s"}, {2199, "2199 %s %s"}, {2200, "2200 %s"}, {2201, "2201 %s"},
            {2208, "2208"}, {2209, "2209 %s %d"}, {2210, "2210 %s %s %d"}, {2211, "2211 %s %d"},
            {2212, "2212 %s %d"}, {2214, "2214 %s"}}) {}
};

//! A table of the build's class with the fields and a primary key on the
//! first one, numbered automatically when asked.
template <class Table>
XiHandle<Table> MakeTable(XiDbDatabaseImp& database, const char* name, std::vector<FieldShape> fields,
                          bool numbered = false) {
  XiHandle<Table> table(new Table(name, &database));
  for (const FieldShape& field : fields)
    EXPECT_TRUE(table->AddField(TypedField(field), true));
  XiDbKey key = dbtest::PrimaryKey(*table, {fields.front().name});
  key->SetSequential(numbered);
  EXPECT_TRUE(table->AddKey(key));
  EXPECT_TRUE(database.AddTable(XiDbTable(table.Get())));
  return table;
}

inline XiValue NullLong() { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)); }

//! Column i of the row as text ("null" for a null value).
inline std::string At(const XiDbRowImp& row, int32_t index) {
  const XiValue value = row.ColumnAt(index)->GetValue();
  return !value || value->IsNull() ? "null" : value->ToString().GetText();
}

//! Column i of a result row as text, as SQLite's answers are compared: "null" for a null value,
//! a Double (a SUM or AVG of integers) as its integer part.
inline std::string NumberText(XiDbRowImp& row, int32_t column) {
  const XiValue value = row.GetColumn(column)->GetValue();
  if (!value || value->IsNull())
    return "null";
  if (value->GetTypeCode() == XiTypeCode::Double)
    return std::to_string(static_cast<int64_t>(value.AsDouble()));
  return value->ToString().GetText();
}

//! Every file of the folder with its bytes.
inline std::map<std::string, std::string> Snapshot(const QString& folder) {
  std::map<std::string, std::string> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    files[name.toStdString()] = ReadBytes(folder + "/" + name);
  return files;
}

//! The fixture of the file database tests: a folder, the message texts and a
//! database of the build with tables Customer (Id numbered, Name) and
//! Orders (Id, Customer, Amount).
template <class Database, class Table>
class FileDbFixture : public ::testing::Test {
protected:
  FileDbFixture() {
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }
  ~FileDbFixture() override {
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }

  XiString Location(const char* base = "shop") const { return XiString((dir.Path() + "/" + base).toUtf8().constData()); }
  QString File(const char* name) const { return dir.Path() + "/" + name; }

  //! A closed database named name with the two tables.
  XiHandle<Database> Make(const char* name = "Shop", const char* version = "1") {
    XiHandle<Database> database(new Database(name, context.Get()));
    database->SetVersion(version);
    (void)MakeTable<Table>(*database, "Customer", {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}},
                           true);
    (void)MakeTable<Table>(*database, "Orders",
                           {{"Id", XiTypeCode::LongInt}, {"Customer", XiTypeCode::LongInt},
                            {"Amount", XiTypeCode::Double}});
    return database;
  }
  Table& TableOf(Database& database, const char* name) {
    return static_cast<Table&>(*database.FindTable(name));
  }
  //! Inserts the customers in one transaction; false at the first refusal.
  bool AddCustomers(Database& database, std::vector<const char*> names) {
    Table& customers = TableOf(database, "Customer");
    EXPECT_TRUE(database.BeginTransaction(false));
    for (const char* name : names) {
      XiDbRow row = Row(customers, {NullLong(), Text(name)});
      if (!customers.InsertRow(*row, false)) {
        (void)database.RollbackTransaction();
        return false;
      }
    }
    return database.CommitTransaction(true);
  }
  //! The customers' names in key order, read by key 1 .. up to the first gap of more than 20.
  std::vector<std::string> Names(Database& database) {
    Table& customers = TableOf(database, "Customer");
    std::vector<std::string> names;
    for (int32_t id = 1, misses = 0; misses < 20; ++id) {
      XiDbRow key = Row(customers, {Long(id), Text("")});
      XiDbRow found = XiDbRowImp::MakeForTable(customers);
      if (!customers.ReadByKey(*customers.IndexAt(0), *key, *found, false)) {
        ++misses;
        continue;
      }
      names.push_back(At(*found, 0) + ":" + At(*found, 1));
    }
    return names;
  }

  FileDbTexts texts;
  dbtest::TempDirectory dir;
  XiDbContext context{new XiDbContextImp()};
};

} // namespace filedbtest
