// What the integrity rules' benchmark and fuzz target share: memory tables of
// LongInt fields that allow null, keyed on their first field, in a database,
// with an error object of their own.
#pragma once

#include "core/XiErrorGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"

#include <initializer_list>

namespace integritytables {

//! A LongInt field of the name, of a domain of its own, that allows null.
inline XiDbField LongField(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  const XiDbField field(new XiDbFieldImp(name, XiValueType(domain.Get())));
  field->SetAllowNull(true);
  return field;
}

//! The memory table of the name and fields, keyed "Primary" on its first field, added to the database.
inline XiDbTable MakeTable(XiDbDatabaseImp& database, const char* name, std::initializer_list<const char*> fields) {
  const XiDbTable table(new XiDbMemoryTableImp(name, &database));
  for (const char* field : fields)
    (void)table->AddField(LongField(field), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FieldAt(0), false)));
  (void)table->AddKey(key);
  (void)database.AddTable(table);
  table->SetErrorObject(XiError(new XiErrorImp()));
  return table;
}

} // namespace integritytables
