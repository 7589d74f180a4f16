// What the file-database benchmarks that measure against SQLite share: the
// scrambled key numbering both sides fill with, the tables of three LongInt
// fields (Id primary, two more) and their filling on both sides, the order by
// Id, and a statement run on the SQLite side.
#pragma once

#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbSortOrder.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace filedbbench {

//! A number of 0 to 1,000,002 that visits ids out of their order.
inline int32_t Scrambled(int32_t id) {
  return static_cast<int32_t>((static_cast<uint32_t>(id) * 2654435761u) % 1000003u);
}

//! A LongInt field of the given name.
inline XiDbField Field(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The order of a table's first column, ascending: Id.
inline XiDbSortOrder ById() {
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, false)));
  return order;
}

//! Runs a statement on SQLite; its outcome shows in the figures' row counts.
inline void Exec(sqlite3* db, const char* sql) { (void)sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

//! The value a filled table's second or third field takes for a row's Id.
using FieldOf = int32_t (*)(int32_t);

//! A table of the fields Id (its primary key), second and third, added to the database.
inline XiHandle<XiDbCDM2TableImp> AddTable(XiDbCDM2DatabaseImp& database, const std::string& name,
                                           const char* second, const char* third) {
  XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp(name.c_str(), &database));
  for (const char* field : {"Id", second, third})
    (void)table->AddField(Field(field), true);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
  (void)table->AddKey(key);
  (void)database.AddTable(XiDbTable(table.Get()));
  return table;
}

//! Inserts the rows Id = 0 .. rows - 1 with their second and third fields, in one transaction.
inline void Fill(XiDbDatabaseImp& database, XiDbTableImp& table, int32_t rows, FieldOf second, FieldOf third) {
  (void)database.BeginTransaction(false);
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  for (int32_t id = 0; id < rows; ++id) {
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(second(id)));
    row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong(third(id)));
    (void)table.InsertRow(*row, false);
  }
  (void)database.CommitTransaction(false);
}

//! The same rows into an SQLite table of three columns made already, in one transaction.
inline void SqliteFill(sqlite3* db, const std::string& name, int32_t rows, FieldOf second, FieldOf third) {
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  (void)sqlite3_prepare_v2(db, ("INSERT INTO " + name + " VALUES (?, ?, ?)").c_str(), -1, &insert, nullptr);
  for (int32_t id = 0; id < rows; ++id) {
    (void)sqlite3_bind_int(insert, 1, id);
    (void)sqlite3_bind_int(insert, 2, second(id));
    (void)sqlite3_bind_int(insert, 3, third(id));
    (void)sqlite3_step(insert);
    (void)sqlite3_reset(insert);
  }
  (void)sqlite3_finalize(insert);
  Exec(db, "COMMIT");
}

} // namespace filedbbench
