// What the file-database benchmarks that measure against SQLite share: the
// scrambled key numbering both sides fill with, the LongInt field of the
// tables, and a statement run on the SQLite side.
#pragma once

#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"

#include <sqlite3.h>

#include <cstdint>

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

//! Runs a statement on SQLite; its outcome shows in the figures' row counts.
inline void Exec(sqlite3* db, const char* sql) { (void)sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

} // namespace filedbbench
