// Row changes on file database tables: insert with automatic numbering,
// update and delete by primary key, the key-length check and the repair of
// references to records that are gone.
//
// A record is found by its primary key through composite key 0. A refused
// insert or update leaves the store as it was (the store checks every unique
// key before it writes).
#include "database/filedb/XiDbCDM2Table.h"

#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbFileDbInternal.h"
#include "database/store/CdmFieldValue.h"
#include "database/store/CdmStore.h"

#include <climits>
#include <cstring>

using namespace filedb;

namespace {

//! The bytes of a fixed-size value in an index entry.
int32_t ByteSize(XiTypeCode code) {
  switch (code) {
  case XiTypeCode::ShortInt: return 2;
  case XiTypeCode::LongInt: return 4;
  case XiTypeCode::Float: return 4;
  case XiTypeCode::Double: return 8;
  case XiTypeCode::Numeric: return 8;
  case XiTypeCode::Boolean: return 1;
  default: return 0;
  }
}

// Counts what one field adds to an index entry. Without a row only the field's type is known, so a
// text of variable length is entered with a fixed 2 bytes; with a row its actual length counts.
int32_t KeyBytes(const XiDbFieldImp& field, const XiDbRowImp* row) {
  const XiValueType& type = field.GetType();
  switch (type->GetTypeCode()) {
  // A fixed-length text takes its full declared length whatever it holds: length 20 counts as 21.
  case XiTypeCode::String: return 1 + type->GetLength();
  case XiTypeCode::VarString: {
    if (!row)
      return 2;
    const XiDbColumn column = row->GetColumn(field.GetPosition());
    const XiValue value = column ? column->GetValue() : XiValue();
    // A null or missing text still takes its one extra byte.
    return 1 + (value && !value->IsNull() ? value->ToString().GetLength() : 0);
  }
  case XiTypeCode::DateTime: return 18;
  case XiTypeCode::Date: return 9;
  case XiTypeCode::Time: return 10;
  case XiTypeCode::LongInt: {
    // A number with a pad text is counted by the length of that text plus one, so a pad of 6
    // characters gives 7 bytes instead of 4.
    const std::string pad = cdm::PadTextOf(type);
    return pad.empty() ? 4 : 1 + static_cast<int32_t>(pad.size());
  }
  default: return ByteSize(type->GetTypeCode());
  }
}

// A column the row does not have counts as null, so callers need no separate test for it.
bool IsNullAt(const XiDbRowImp& row, int32_t position) {
  const XiDbColumn column = row.GetColumn(position);
  return !column || !column->GetValue() || column->GetValue()->IsNull();
}

// Copies the bytes because the vector holds them untyped. The vector must hold at least one
// number, so it is called only after a search that succeeded.
int32_t FirstRecord(const CdmVec* found) {
  int32_t record = 0;
  std::memcpy(&record, found->data, 4);
  return record;
}

} // namespace

// Adds up the fields of each key and refuses the row at the first key over the limit; a sum equal
// to kMaxKey still passes. A fixed text of length 20 and an unpadded long number make 21 + 4 = 25.
// With a null row the check covers the key definitions alone.
bool XiDbFileTableImp::CheckKeyLengths(const XiDbRowImp* row) {
  for (int32_t k = 0; k < GetKeyCount(); ++k) {
    const XiDbKey key = KeyAt(k);
    int32_t length = 0;
    for (int32_t i = 0; i < key->FieldCount(); ++i)
      length += KeyBytes(*key->FieldAt(i), row);
    if (length > kMaxKey) {
      ReportError(kCodeKeyLength, xidb::Message(kMsgKeyTooLong, GetName().GetText()));
      return false;
    }
  }
  return true;
}

// Goes through the record buffer: the key is encoded there and searched from there, so whatever
// the buffer held is lost. Callers encode or read a record only after this call. On false, record
// is not set.
bool XiDbFileTableImp::FindRecordNumberByPrimaryKey(const XiDbRowImp& row, int32_t* record) {
  if (!EnsureOpen())
    return false;
  if (GetIndexCount() == 0 || !EncodeIndexKey(0, row, IndexAt(0)->FieldCount()))
    return false;
  Vectors found(1, 4);
  if (!found.IsValid() || !cdm::cdm_current_store()->Indexes().Search(tableNumber_, cdm::SearchOp::Equal, 0,
                                                                      GetRecordBuffer(), found.At(0), 0))
    return false;
  *record = FirstRecord(found.At(0));
  return true;
}

// Takes the last entry of key 0, reads its record and adds one to the field at the position: 41
// gives 42, and an empty index gives 1. The record read replaces the content of the record buffer.
// False means that no number could be formed.
bool XiDbFileTableImp::NextKeyNumber(int32_t position, int32_t* number) {
  cdm::Store* store = cdm::cdm_current_store();
  *number = 1;
  if (!store->Indexes().Last(tableNumber_, cdm::kCompositeBase, nullptr))
    return true;
  int32_t record = 0;
  if (!store->Indexes().CurrentEntry(nullptr, nullptr, nullptr, &record) || !ReadRecord(record))
    return false;
  const XiValue last = XiValue::InitOfType(FieldAt(position)->GetType());
  cdm::DecodeFieldValue(position, GetRecordBuffer(), *last);
  // A null in the last record counts as 0, so numbering starts at 1.
  const int32_t largest = last->IsNull() ? 0 : last.AsLong();
  // One past the largest number would wrap round into the stored null marker.
  if (largest == INT32_MAX)
    return false;
  *number = largest + 1;
  return true;
}

bool XiDbFileTableImp::DriverInsert(XiDbRowImp& row, bool keepGivenKey) {
  if (!EnsureOpen())
    return false;
  MakeDatabaseCurrent();
  const XiDbKey key = GetPrimaryKey();
  // Numbering has to come before the length check and the encoding, which both read the key from
  // the row.
  if (key && key->IsSequential() && GetNumberKeysOnInsert() && key->FieldCount() > 0) {
    const int32_t position = key->FieldAt(0)->GetPosition();
    // A given key survives only when the caller asks for it and it is not null; otherwise it is
    // overwritten.
    if (!keepGivenKey || IsNullAt(row, position)) {
      int32_t number = 0;
      if (!NextKeyNumber(position, &number) || !row.GetColumn(position)) {
        ReportError(kCodeWrite, xidb::Message(kMsgInsertFailed));
        return false;
      }
      // The number is written into the caller's row, which is how the caller learns it; it stays
      // there even when the insert is refused afterwards.
      row.GetColumn(position)->GetValue()->CopyFrom(*XiValue::InitFromLong(number));
    }
  }
  if (!CheckKeyLengths(&row))
    return false;
  if (static_cast<int32_t>(buffer_.size()) > GetFieldCount())
    buffer_.back()->count = 0; // a new record has no links yet
  int32_t record = 0;
  // When encoding fails, InsertRecord is not called and the case is reported like any other failed
  // insert.
  const int result = cdm::EncodeRowIntoBuffers(row, GetRecordBuffer())
                         ? cdm::cdm_current_store()->Tables().InsertRecord(tableNumber_, GetRecordBuffer(), &record)
                         : cdm::kStoreFailed;
  if (result == cdm::kStoreDone) {
    // A negative count means that none is cached, so it must not be stepped.
    if (cachedCount_ >= 0)
      ++cachedCount_;
    return true;
  }
  ReportError(kCodeWrite, xidb::Message(result == cdm::kStoreDuplicate ? kMsgDuplicate : kMsgInsertFailed));
  return false;
}

bool XiDbFileTableImp::DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (!EnsureOpen())
    return false;
  MakeDatabaseCurrent();
  if (!CheckKeyLengths(&newRow))
    return false;
  int32_t record = 0;
  // The old row supplies the key, since the new row may carry a changed primary key. This must
  // come before the new row is encoded, because the search uses the same buffer.
  if (!FindRecordNumberByPrimaryKey(oldRow, &record)) {
    ReportError(kCodeChange, xidb::Message(kMsgUpdateFailed));
    return false;
  }
  // The link field keeps what the store holds: an update of the fields does not move links.
  std::vector<CdmVec*> values(buffer_);
  // The vector copies pointers and not contents: emptying its last entry leaves buffer_ intact,
  // and the encoding below still shows through the other entries.
  if (static_cast<int32_t>(values.size()) > GetFieldCount())
    values.back() = nullptr;
  const int result = cdm::EncodeRowIntoBuffers(newRow, GetRecordBuffer())
                         ? cdm::cdm_current_store()->Tables().UpdateRecord(tableNumber_, record, values.data())
                         : cdm::kStoreFailed;
  if (result == cdm::kStoreDone)
    return true;
  ReportError(kCodeChange, xidb::Message(result == cdm::kStoreDuplicate ? kMsgDuplicate : kMsgUpdateFailed));
  return false;
}

bool XiDbFileTableImp::DriverDelete(XiDbRowImp& row) {
  if (!EnsureOpen())
    return false;
  MakeDatabaseCurrent();
  int32_t record = 0;
  // Only the primary key of the row matters here; its other values are not compared with the
  // stored record.
  if (!FindRecordNumberByPrimaryKey(row, &record)) {
    ReportError(kCodeChange, xidb::Message(kMsgNotFound));
    return false;
  }
  if (cdm::cdm_current_store()->Tables().DeleteRecord(tableNumber_, record, nullptr) != cdm::kStoreDone) {
    ReportError(kCodeChange, xidb::Message(kMsgDeleteFailed));
    return false;
  }
  // Stepped only after the store has confirmed the deletion, so a refused one leaves the count
  // right.
  if (cachedCount_ >= 0)
    --cachedCount_;
  return true;
}

// Repair of references --------------------------------------------------------------------

bool XiDbFileTableImp::CheckReferences(XiDbRowImp& row, bool* remove, bool* rewrite) {
  // Looks up the parent of each foreign key and reports through the two flags what must happen to
  // the record; the store is not changed here. False means a parent could not be checked, not that
  // a reference is broken.
  for (int32_t f = 0; f < GetForeignKeyCount(); ++f) {
    const XiDbForeignKey foreignKey = ForeignKeyAt(f);
    const XiDbIndexFieldList& fields = foreignKey->GetFields();
    bool allNull = true;
    for (int32_t i = 0; i < fields.Count(); ++i)
      allNull = allNull && IsNullAt(row, (*fields.SlotAt(i))->GetField()->GetPosition());
    // Only a key that is null in all its fields refers to nothing. One that is null in some fields
    // is still looked up, as is an all-null key where nulls are not allowed.
    if (foreignKey->GetNullsAllowed() && allNull)
      continue;
    // Without a row group over the parent nothing can be checked: the repair
    // stops rather than judge records it cannot see.
    const XiDbRowGroup group = foreignKey->GetReferencedRowGroup();
    XiDbTableImp* parent = foreignKey->GetReferencedTable();
    const XiDbRow parentRow = group ? group->GetMainRow() : XiDbRow();
    if (!group || !parent || !parentRow)
      return false;
    XiDbRangeArgumentsImp arguments;
    // The condition ties the parent's key fields to this row's values, so a single First tells
    // whether the parent exists. A hit also overwrites the parent's main row.
    arguments.SetPair(foreignKey->MakeJoinCondition(*parentRow, row), group);
    const XiDbRange range = parent->MakeRange(arguments);
    const bool present = range && range->First(*parentRow);
    MakeDatabaseCurrent(); // the parent may live in another file set
    if (present)
      continue;
    // Where the reference may not be null the record itself has to go. The loop still visits the
    // remaining keys, so rewrite can be set as well.
    if (!foreignKey->GetNullsAllowed()) {
      *remove = true;
      continue;
    }
    // Clears all fields of the key in the row only; the caller writes the row back.
    for (int32_t i = 0; i < fields.Count(); ++i) {
      const XiDbColumn column = row.GetColumn((*fields.SlotAt(i))->GetField()->GetPosition());
      if (column && column->GetValue())
        column->GetValue()->SetNull(true);
    }
    *rewrite = true;
  }
  return true;
}

void XiDbFileTableImp::RepairForeignKeys() {
  if (!HasQueryEngine() || GetForeignKeyCount() == 0 || !EnsureOpen() || GetIndexCount() == 0)
    return;
  // The start key below is encoded with 0 fields, so the search for entries greater or equal
  // begins at the front of key 0 and collects the whole table.
  MakeDatabaseCurrent();
  (void)EncodeIndexKey(0, *XiDbRowImp::MakeForTable(*this), 0);
  Vectors found(1, 4);
  if (!found.IsValid() || !cdm::cdm_current_store()->Indexes().Search(tableNumber_, cdm::SearchOp::GreaterEqual, 0,
                                                                      GetRecordBuffer(), found.At(0), 0))
    return;
  // The record numbers are copied out before the first change, so deletions and updates during the
  // loop do not disturb the walk.
  std::vector<int32_t> records(static_cast<size_t>(found.At(0)->count));
  std::memcpy(records.data(), found.At(0)->data, records.size() * 4);
  const XiDbRow row = XiDbRowImp::MakeForTable(*this);
  for (const int32_t record : records) {
    MakeDatabaseCurrent();
    // A record that can no longer be read is passed over and the repair goes on with the next.
    if (!ReadRecord(record))
      continue;
    cdm::DecodeRecordIntoRow(GetRecordBuffer(), *row);
    bool remove = false;
    bool rewrite = false;
    // Ends the whole repair, not just this record; changes already made to earlier records stay.
    if (!CheckReferences(*row, &remove, &rewrite))
      return;
    MakeDatabaseCurrent();
    // Fetched only after the database was made current again, since the lookup of a parent can
    // switch to another store.
    cdm::Store* store = cdm::cdm_current_store();
    // Deletion wins when both flags are set: a record that loses one parent it must have is not
    // worth rewriting for another.
    if (remove) {
      if (store->Tables().DeleteRecord(tableNumber_, record, nullptr) == cdm::kStoreDone && cachedCount_ >= 0)
        --cachedCount_;
    } else if (rewrite && cdm::EncodeRowIntoBuffers(*row, GetRecordBuffer())) {
      // As in DriverUpdate, the empty last entry keeps the stored links.
      std::vector<CdmVec*> values(buffer_);
      if (static_cast<int32_t>(values.size()) > GetFieldCount())
        values.back() = nullptr;
      (void)store->Tables().UpdateRecord(tableNumber_, record, values.data());
    }
  }
}
