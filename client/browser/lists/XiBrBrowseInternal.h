// What the units of the browse windows share inside this folder.
#pragma once

#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"

#include <vector>

//! A memory table of the name with the source's fields (each a copy of its own) and its primary key
//! over them; keyless when the source has no primary key.
inline XiDbTable MakeMemoryCopy(XiDbTableImp& source, const XiString& name, XiDbDatabaseImp* database) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(name, database));
  std::vector<XiDbField> fields;
  for (int32_t index = 0; index < source.GetFieldCount(); ++index) {
    fields.push_back(XiDbFieldImp::MakeCopy(*source.FieldAt(index)));
    (void)table->AddField(fields.back(), false);
  }
  const XiDbKey primary = source.GetPrimaryKey();
  if (!primary || primary->FieldCount() == 0)
    return XiDbTable(table.Get());
  const XiDbKey key(new XiDbKeyImp(primary->GetName(), false));
  for (int32_t index = 0; index < primary->FieldCount(); ++index) {
    const int32_t position = source.FindFieldIndex(primary->FieldAt(index)->GetName());
    if (position < 0)
      return XiDbTable(table.Get());
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(fields[static_cast<size_t>(position)], false)));
  }
  (void)table->AddKey(key);
  return XiDbTable(table.Get());
}
