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

using dbtest::FieldShape;
using dbtest::Long;
using dbtest::ReadBytes;
using dbtest::Row;
using dbtest::Text;
using dbtest::TypedField;
using dbtest::WriteBytes;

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

inline XiValue Null() { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)); }

//! Runs one of shapelib's tools; the test fails when it cannot run.
inline std::string RunTool(const char* tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  EXPECT_TRUE(process.waitForFinished(20000)) << tool << " did not run (Debian package shapelib)";
  EXPECT_EQ(process.exitCode(), 0) << tool << ": " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput().toStdString();
}

} // namespace dbasetest
