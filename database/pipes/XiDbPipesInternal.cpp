/*
 * These helpers turn an index into the composite key number the store uses, search with the key
 * already laid out in the table's record buffer, and read record numbers out of the list that
 * comes back.
 */
#include "database/pipes/XiDbPipesInternal.h"

#include "database/store/CdmStore.h"

#include <cstring>

namespace xipipe {

bool FindKeyIndex(const XiDbFileTableImp& table, const XiDbIndexImp& index, int32_t* k) {
  for (int32_t i = 0; i < table.GetIndexCount(); ++i) {
    if (table.IndexAt(i)->GetName().Compare(index.GetName(), 1) == 0) {
      *k = i;
      return true;
    }
  }
  return false;
}

bool Search(XiDbFileTableImp& table, cdm::SearchOp op, int32_t k, CdmVec* result, int32_t n) {
  cdm::Store* store = cdm::cdm_current_store();
  // A table that has no number or no record buffer reports the same false as a search without
  // hits.
  if (!store || table.GetTableNumber() == 0 || !table.GetRecordBuffer())
    return false;
  return store->Indexes().Search(table.GetTableNumber(), op, k, table.GetRecordBuffer(), result, n) != 0;
}

int32_t RecordNumberAt(const CdmVec& list, int32_t index) {
  int32_t record = 0;
  // Copied bytewise, so the list need not be aligned; index 3 reads bytes 12 to 15.
  std::memcpy(&record, list.data + static_cast<size_t>(index) * 4, 4);
  return record;
}

const XiDbStoredFields& StoredFieldsOf(XiDbStoredFields& kept, const XiHandle<XiDbFileTableImp>& table,
                                       int32_t tablePosition, const XiTypedArray<XiDbArrayPosition>& wanted) {
  if (!kept)
    kept = XiDbStoredFields(new XiDbStoredFieldsImp(table, tablePosition, wanted));
  return kept;
}

} // namespace xipipe
