// The fixture of the pipe tests: a build-2 file database in a temporary
// folder with two tables of one shape, L at table position 0 and R at 1
// (and, for the fixtures that ask, M at 2):
//
//   Id (primary key)  K (LongInt, may be null)  Name (VarString)
//   indexes: "ByK" (K), "ByKName" (K, Name), "ByNameK" (Name, K)
//
// and helpers that read a pipe's records as text and catch its plan lines.
#pragma once

#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/optimizer/tests/DbOptTestSupport.h"
#include "database/pipes/XiDbIndexScanPipe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pipetest {

using namespace filedbtest;

struct Item {
  int32_t id;
  std::optional<int32_t> k;
  const char* name;
};

class PipeFixture : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  //! With `withThird`, the third table M joins the database and the row group.
  explicit PipeFixture(bool withThird = false) {
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Shop", context.Get()));
    database->SetVersion("1");
    left = AddTable("L");
    right = AddTable("R");
    if (withThird)
      third = AddTable("M");
    EXPECT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    group = withThird ? opttest::MakeRowGroup({left.Get(), right.Get(), third.Get()})
                      : opttest::MakeRowGroup({left.Get(), right.Get()});
  }
  ~PipeFixture() override {
    if (database->IsOpen()) {
      EXPECT_TRUE(database->Close(true));
    }
  }

  XiHandle<XiDbCDM2TableImp> AddTable(const char* name) {
    XiHandle<XiDbCDM2TableImp> table = MakeTable<XiDbCDM2TableImp>(
        *database, name, {{"Id", XiTypeCode::LongInt}, {"K", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}});
    opttest::AddIndex(*table, "ByK", {"K"});
    opttest::AddIndex(*table, "ByKName", {"K", "Name"});
    opttest::AddIndex(*table, "ByNameK", {"Name", "K"});
    return table;
  }

  bool Insert(XiDbCDM2TableImp& table, const std::vector<Item>& items) {
    EXPECT_TRUE(database->BeginTransaction(false));
    for (const Item& item : items) {
      XiDbRow row = Row(table, {Long(item.id), item.k ? Long(*item.k) : NullLong(), Text(item.name)});
      if (!table.InsertRow(*row, false)) {
        (void)database->RollbackTransaction();
        return false;
      }
    }
    return database->CommitTransaction(true);
  }

  XiDbIndex Index(XiDbCDM2TableImp& table, const char* name) {
    for (int32_t i = 0; i < table.GetIndexCount(); ++i) {
      if (table.IndexAt(i)->GetName().Compare(XiString(name), 1) == 0)
        return table.IndexAt(i);
    }
    ADD_FAILURE() << "no index " << name;
    return XiDbIndex();
  }

  XiDbPipe Scan(XiHandle<XiDbCDM2TableImp>& table, int32_t position, const char* index) {
    return XiDbPipe(new XiDbCDMIndexScanPipeImp(table, position, Index(*table, index)));
  }

  //! The record's value at (row, column) as text: "null" for a null, "none" without a variable.
  static std::string ValueAt(XiDbRecordImp& record, int32_t row, int32_t column) {
    const XiVariable variable = record.GetFieldVariable(XiDbArrayPositionImp(row, column));
    if (!variable)
      return "none";
    const XiValue value = variable->GetValue();
    return !value || value->IsNull() ? "null" : value->ToString().GetText();
  }

  //! Announces the columns, then reads every record: the values joined by '-', records by ' '.
  static std::string Read(XiDbPipeImp& pipe, std::vector<std::pair<int32_t, int32_t>> columns) {
    for (const auto& [row, column] : columns)
      pipe.AddWantedColumn(opttest::Pos(row, column));
    std::string text;
    XiDbRecord record;
    for (pipe.First(record); record; pipe.Next(record)) {
      if (!text.empty())
        text += ' ';
      for (size_t i = 0; i < columns.size(); ++i)
        text += (i ? "-" : "") + ValueAt(*record, columns[i].first, columns[i].second);
    }
    return text;
  }

  static std::vector<std::string> Plan(XiDbPipeImp& pipe, int32_t level = 0) {
    opttest::TraceLines lines;
    pipe.WritePlan(level);
    return opttest::TraceLines::Lines();
  }

  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> left;
  XiHandle<XiDbCDM2TableImp> right;
  XiHandle<XiDbCDM2TableImp> third; //!< empty unless asked for
  XiDbRowGroup group;
};

} // namespace pipetest
