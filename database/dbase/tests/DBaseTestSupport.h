// Helpers of the dBase tests: tables of typed fields over the fake tables of
// the object-model tests, rows with values, raw file bytes, and shapelib's
// command-line tools, which make and dump files at run time.
#pragma once

#include "database/dbase/XiDbDBaseFile.h"
#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

namespace dbasetest {

struct FieldShape {
  const char* name;
  XiTypeCode code;
  int32_t length = 0;
  int32_t scale = 0; //!< decimals a number's text shows
};

inline XiDbField TypedField(const FieldShape& field) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(field.code);
  if (field.length > 0)
    domain->SetLength(field.length);
  if (field.scale > 0)
    domain->SetScale(field.scale);
  return XiDbField(new XiDbFieldImp(field.name, XiValueType(domain.Get())));
}

//! A table of the fields with a primary key on the first one.
inline XiHandle<dbtest::FakeTable> MakeTable(std::vector<FieldShape> fields, XiDbDatabaseImp* database = nullptr) {
  XiHandle<dbtest::FakeTable> table(new dbtest::FakeTable("T", database));
  for (const FieldShape& field : fields)
    EXPECT_TRUE(table->AddField(TypedField(field), true));
  EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {fields.front().name})));
  return table;
}

//! Adds a non-unique index over the named fields.
inline void AddIndex(XiDbTableImp& table, const char* name, std::vector<std::pair<const char*, bool>> fields) {
  XiDbIndex index(new XiDbIndexImp(name, false));
  for (const auto& [field, descending] : fields)
    index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table.FindField(field), descending)));
  EXPECT_TRUE(table.AddIndex(index));
}

inline XiDbRow Row(XiDbTableImp& table, std::vector<XiValue> values) {
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  for (size_t index = 0; index < values.size(); ++index)
    row->ColumnAt(static_cast<int32_t>(index))->GetVariable()->SetValue(values[index]);
  return row;
}

inline XiValue Long(int32_t number) { return XiValue::InitFromLong(number); }
inline XiValue Text(const char* text) { return XiValue::InitFromText(text); }
inline XiValue Null() { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)); }

inline std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return "<none>";
  return file.readAll().toStdString();
}

inline bool WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

//! Runs one of shapelib's tools; the test fails when it cannot run.
inline std::string RunTool(const char* tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  EXPECT_TRUE(process.waitForFinished(20000)) << tool << " did not run (Debian package shapelib)";
  EXPECT_EQ(process.exitCode(), 0) << tool << ": " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput().toStdString();
}

} // namespace dbasetest
