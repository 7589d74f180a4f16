// Store access shared by the pipes that search a file table's index.
#pragma once

#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/XiDbRecord.h"
#include "database/store/CdmIndex.h"
#include "database/store/CdmVec.h"

#include <cstdint>

namespace xipipe {

//! The place k of the index (by name, ignoring case) in the table's index
//! list; the store knows it as composite key k.
bool FindKeyIndex(const XiDbFileTableImp& table, const XiDbIndexImp& index, int32_t* k);
//! Searches composite key k of the open table with the key in its record
//! buffer, comparing n components (0: all); appends the record numbers of the
//! accepted entries to result. True when it appended at least one.
bool Search(XiDbFileTableImp& table, cdm::SearchOp op, int32_t k, CdmVec* result, int32_t n);
//! The record number at list index i of a list of 4-byte elements.
int32_t RecordNumberAt(const CdmVec& list, int32_t index);
//! The pipe's kept wanted fields of its table, worked out first when it keeps none (at the first
//! record after a wanted column was added).
const XiDbStoredFields& StoredFieldsOf(XiDbStoredFields& kept, const XiHandle<XiDbFileTableImp>& table,
                                       int32_t tablePosition, const XiTypedArray<XiDbArrayPosition>& wanted);

} // namespace xipipe
