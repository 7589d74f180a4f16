// The file database's tables: creating the stored table from the schema,
// opening and closing, counting, reading by key, emptying, undoing logged
// changes and checking the stored definition against the schema.
#include "database/filedb/XiDbCDM2Table.h"

#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbFileDbInternal.h"
#include "database/store/CdmFieldValue.h"
#include "database/store/CdmStore.h"

#include <cstring>

// Binds a schema table to one numbered table of the store and to a record buffer that serves both
// reads and key searches. Opening looks the table's name up in the database's directory and
// creates the stored table when the name is not there; the table number is set only once the
// buffer exists, so a nonzero number means open. The store calls go to the process's current
// store, so a method makes its own database current before it uses one. Key fields are encoded
// into the same vectors a record is read into, so either use destroys what the other left there.
XI_DEFINE_IDENTITY(XiDbCDM2TableImp)
XI_DEFINE_IDENTITY(XiDbCDMTableImp)

using namespace filedb;

namespace {

//! The bytes a value of a variable-length field takes in an index entry when the table is made.
int32_t VariableKeyBytes(const XiDbFieldImp& field) {
  const XiValueType& type = field.GetType();
  switch (type->GetTypeCode()) {
  // The extra byte comes on top of the declared length: a string of length 30 counts 31.
  case XiTypeCode::String: return 1 + type->GetLength();
  case XiTypeCode::LongInt: return 1 + static_cast<int32_t>(cdm::PadTextOf(type).size());
  case XiTypeCode::DateTime: return 18;
  case XiTypeCode::Date: return 9;
  case XiTypeCode::Time: return 10;
  // Other types count 2 whatever their values hold, so the sum in StoredKeys is no upper bound for
  // a key that contains one.
  default: return 2;
  }
}

cdm::StoredFieldType StoredType(const XiDbFieldImp& field) {
  const XiValueType& type = field.GetType();
  return cdm::StoredTypeOf(type->GetTypeCode(), !cdm::PadTextOf(type).empty());
}

} // namespace

// No close notice from here: the notice carries a handle to the table, which
// would count a table already being destroyed up and down again and free it twice.
XiDbFileTableImp::~XiDbFileTableImp() { FreeBuffer(); }

XiDbFileDatabaseImp* XiDbFileTableImp::GetFileDatabase() const {
  // The cast is unchecked while the constructors take any XiDbDatabaseImp, so a file table must be
  // made with a file database. A null database stays null, which callers test for.
  return static_cast<XiDbFileDatabaseImp*>(GetDatabase());
}

void XiDbFileTableImp::ReadTableDefinition(XiResNodeReader& reader, XiExprContextImp* context) {
  ReadDefinition(reader, context);
  // Only the schema's own fields count here. CreateStorage counts the link field too: 256 fields
  // in a table with a record set pass here but make 257 there and are refused.
  if (GetFieldCount() > kMaxFields && GetDatabase())
    GetDatabase()->ReportError(kCodeTooManyFields,
                               xidb::Message(kMsgTooManyFields, GetName().GetText(), kMaxFields));
}

// Tells the state of the database, not of this table: it is true while the table number is still
// 0.
bool XiDbFileTableImp::IsOpen() { return GetDatabase() && GetDatabase()->IsOpen(); }

XiDbRange XiDbFileTableImp::MakeRange(XiDbRangeArgumentsImp&) { return XiDbRange(); }

// Record buffer ---------------------------------------------------------------------------

int32_t XiDbFileTableImp::CountStoredFields() const { return GetFieldCount() + (GetSetCount() > 0 ? 1 : 0); }

// All or nothing: when one vector cannot be made, those already made are freed and the buffer is
// empty again, as in a closed table.
bool XiDbFileTableImp::AllocateBuffer() {
  FreeBuffer();
  storedFieldCount_ = CountStoredFields();
  for (int32_t index = 0; index < storedFieldCount_; ++index) {
    CdmVec* vector = cdm_vec_new(1, 16);
    if (!vector) {
      FreeBuffer();
      return false;
    }
    buffer_.push_back(vector);
  }
  return true;
}

void XiDbFileTableImp::FreeBuffer() {
  // The record number must go with the vectors. Otherwise ReadRecord, asked for the same record
  // with no data change since, would take fresh empty vectors for that record.
  bufferRecord_ = -1;
  for (CdmVec* vector : buffer_)
    cdm_vec_free(vector);
  buffer_.clear();
}

bool XiDbFileTableImp::ReadRecord(int32_t record) {
  cdm::Store* store = cdm::cdm_current_store();
  if (!store || buffer_.empty())
    return false;
  const uint64_t changes = store->Tables().DataChanges();
  // Both must match: the same record number under another change number may have other contents by
  // now.
  if (bufferRecord_ == record && bufferChanges_ == changes)
    return true;
  // Forgotten before the read, since a read that fails may have overwritten some vectors; the next
  // call then cannot take them for the old record.
  bufferRecord_ = -1;
  if (store->Tables().ReadRecord(tableNumber_, record, buffer_.data()) != 1)
    return false;
  bufferRecord_ = record;
  bufferChanges_ = changes;
  return true;
}

// Open and close --------------------------------------------------------------------------

bool XiDbFileTableImp::EnsureOpen() {
  if (tableNumber_ != 0 || OpenStorage())
    return true;
  ReportError(kCodeContent, xidb::Message(kMsgClosed));
  if (GetDatabase())
    GetDatabase()->ReportError(kCodeContent, xidb::Message(kMsgClosed));
  return false;
}

bool XiDbFileTableImp::OpenStorage() {
  XiDbFileDatabaseImp* database = GetFileDatabase();
  if (!database || !database->IsOpen())
    return false;
  // Done before the test for an open table, so that a successful call leaves this database current
  // even when there was nothing to open.
  MakeDatabaseCurrent();
  if (tableNumber_ != 0)
    return true;
  const int16_t number = database->FindTableNumber(GetName().GetText());
  if (number == 0)
    return CreateStorage();
  if (!AllocateBuffer())
    return false;
  tableNumber_ = number;
  return true;
}

bool XiDbFileTableImp::CloseStorage() {
  cachedCount_ = -1;
  keptScans_.clear();
  // Kept plans that involve this table must not outlive its open state, so the cache drops them
  // whether or not the table was open.
  if (XiDbFileDatabaseImp* database = GetFileDatabase())
    database->GetPlanCache().Forget(*this);
  // Clients hear of the closing while the table still has its number and buffer; both go only
  // afterwards.
  if (GetDatabase() && GetDatabase()->GetClosingFlag())
    NotifyClosed();
  if (tableNumber_ != 0) {
    MakeDatabaseCurrent();
    FreeBuffer();
    tableNumber_ = 0;
  }
  return true;
}

std::vector<uint8_t> XiDbFileTableImp::StoredFieldTypes() const {
  const int32_t fields = CountStoredFields();
  // Two bytes a field, store type then fixed length: field 3 has bytes 6 and 7. The zero fill
  // gives the link field its fixed length of 0.
  std::vector<uint8_t> types(static_cast<size_t>(2 * fields), 0);
  for (int32_t index = 0; index < GetFieldCount(); ++index) {
    const cdm::StoredFieldType stored = StoredType(*FieldAt(index));
    types[static_cast<size_t>(2 * index)] = stored.storeType;
    types[static_cast<size_t>(2 * index + 1)] = stored.fixedLength;
  }
  if (fields > GetFieldCount())
    types[static_cast<size_t>(2 * GetFieldCount())] = 6; // the record sets' link field
  return types;
}

bool XiDbFileTableImp::StoredKeys(std::vector<uint8_t>& counts, std::vector<uint8_t>& components) {
  for (int32_t k = 0; k < GetIndexCount(); ++k) {
    const XiDbIndex index = IndexAt(k);
    // The high bit marks a unique index and the low seven bits hold the field count: a unique
    // index over three fields gives 0x83.
    counts.push_back(static_cast<uint8_t>((index->IsUnique() ? 0x80 : 0) | (index->FieldCount() & 0x7F)));
    int32_t length = 0;
    for (int32_t i = 0; i < index->FieldCount(); ++i) {
      const XiDbIndexFieldImp& indexField = index->IndexFieldAt(i);
      const XiDbFieldImp& field = *indexField.GetField();
      // The high bit marks descending order and the rest is the field's position, low byte first:
      // position 5 descending is 0x8005, written as 0x05, 0x80.
      const auto component =
          static_cast<uint16_t>((field.GetPosition() & 0x7FFF) | (indexField.IsDescending() ? 0x8000 : 0));
      components.push_back(static_cast<uint8_t>(component & 0xFF));
      components.push_back(static_cast<uint8_t>(component >> 8));
      // A fixed length of 0 means the stored type varies in length, so the estimate for its type
      // is added instead.
      const int32_t fixed = StoredType(field).fixedLength;
      length += fixed != 0 ? fixed : VariableKeyBytes(field);
    }
    if (length > kMaxKey) {
      ReportError(kCodeKeyLength, xidb::Message(kMsgIndexTooLong, index->GetName().GetText(), GetName().GetText()));
      return false;
    }
  }
  return true;
}

bool XiDbFileTableImp::CreateStorage() {
  // Only the database's own file set, current while it is open, may receive the table.
  XiDbFileDatabaseImp* database = GetFileDatabase();
  if (!database || !database->IsOpen())
    return false;
  // Stored fields follow the schema's order, so each column ordinal is set to the field's index
  // before the layout is written.
  for (int32_t index = 0; index < GetFieldCount(); ++index)
    FieldAt(index)->SetColumnOrdinal(index);
  const int32_t fields = CountStoredFields();
  std::vector<uint8_t> counts;
  std::vector<uint8_t> components;
  // Composite key k is key number 240 + k in a byte: a seventeenth would take the number of a field's own index.
  if (fields > kMaxFields || GetIndexCount() > kMaxIndexes || !StoredKeys(counts, components))
    return false;
  const std::vector<uint8_t> types = StoredFieldTypes();
  // Field count in two bytes, low byte first (256 is 0x00, 0x01), then 0 and the index count.
  // CheckStoredDefinition reads the same layout back.
  const uint8_t header[4] = {static_cast<uint8_t>(fields & 0xFF), static_cast<uint8_t>(fields >> 8), 0,
                             static_cast<uint8_t>(GetIndexCount())};
  // From here on the table counts as closed, so a failure below leaves no number behind. The
  // refusals above leave an open table as it was.
  FreeBuffer();
  tableNumber_ = 0;
  MakeDatabaseCurrent();
  cdm::Store* store = cdm::cdm_current_store();
  const int16_t number =
      store ? store->Tables().CreateTable(header, types.data(), counts.data(), components.data()) : int16_t{0};
  // The order matters: the number is entered under the table's name only after the store has made
  // the table, and the table becomes open only when the buffer exists as well.
  if (number == 0 || !database->RegisterTableNumber(GetName().GetText(), number) || !AllocateBuffer())
    return false;
  tableNumber_ = number;
  database->SetSchemaChanged(true);
  return true;
}

// Counting and reading --------------------------------------------------------------------

int32_t XiDbFileTableImp::GetRecordCount() {
  // -1 says the table could not be opened; a table without a primary key or indexes gives 0, so
  // callers must tell the two apart.
  if (!EnsureOpen())
    return -1;
  if (cachedCount_ >= 0)
    return cachedCount_;
  MakeDatabaseCurrent();
  const XiDbKey key = GetPrimaryKey();
  if (!key || GetIndexCount() == 0)
    return 0;
  // Every entry of the primary key counted in one walk: collecting their
  // record numbers would grow a vector of the table's size 64 at a time.
  const int32_t count = cdm::cdm_current_store()->Indexes().CountKey(tableNumber_, 0);
  // A count of 0 is returned without being kept, so an empty table is counted again at each call.
  if (count == 0)
    return 0;
  if (KeepsCount())
    cachedCount_ = count;
  return count;
}

std::shared_ptr<const CdmVec> XiDbFileTableImp::KeptScan(int32_t k) {
  cdm::Store* store = cdm::cdm_current_store();
  if (!store || k < 0 || static_cast<size_t>(k) >= keptScans_.size())
    return nullptr;
  KeptScanList& kept = keptScans_[static_cast<size_t>(k)];
  // Either change number having moved makes the list stale. The slot is cleared, but a caller that
  // still holds the shared list keeps its own hold on it.
  if (kept.list &&
      (kept.keyChanges != store->Tables().KeyChanges(tableNumber_) ||
       kept.definitionChanges != store->Definitions().Changes()))
    kept = KeptScanList();
  return kept.list;
}

void XiDbFileTableImp::KeepScan(int32_t k, std::shared_ptr<const CdmVec> list) {
  cdm::Store* store = cdm::cdm_current_store();
  if (!store || k < 0 || k >= GetIndexCount())
    return;
  if (keptScans_.size() <= static_cast<size_t>(k))
    keptScans_.resize(static_cast<size_t>(k) + 1);
  // The list is stamped with the change numbers of this moment, not those of the scan, so a caller
  // must hand it over before anything changes the table's index entries or the definitions.
  keptScans_[static_cast<size_t>(k)] =
      KeptScanList{store->Tables().KeyChanges(tableNumber_), store->Definitions().Changes(), std::move(list)};
}

bool XiDbFileTableImp::FindIndex(const XiDbIndexImp& index, int32_t* k) const {
  for (int32_t i = 0; i < GetIndexCount(); ++i) {
    // Indexes match by name, not by object, so an index object other than the table's own serves
    // too. When none matches, k keeps its old value.
    if (IndexAt(i)->GetName().Compare(index.GetName(), 1) == 0) {
      *k = i;
      return true;
    }
  }
  return false;
}

bool XiDbFileTableImp::EncodeIndexKey(int32_t k, const XiDbRowImp& row, int32_t n) {
  const XiDbIndex index = IndexAt(k);
  for (int32_t i = 0; i < index->FieldCount(); ++i) {
    const int32_t position = index->IndexFieldAt(i).GetField()->GetPosition();
    // GetRecordBuffer also makes the table forget which record the buffer holds, which is needed
    // because the key values overwrite it.
    CdmVec* vector = GetRecordBuffer()[position];
    vector->count = 0;
    // Fields past the first n stay empty: with n = 1 on a three-field index, the first is encoded
    // and the other two vectors have count 0.
    if (i >= n)
      continue;
    const XiDbColumn column = row.GetColumn(position);
    if (!column || !column->GetValue() || !cdm::EncodeFieldValue(*column->GetValue(), vector))
      return false;
  }
  return true;
}

bool XiDbFileTableImp::ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool) {
  // A count of -1 asks for the whole key, matched exactly.
  return ReadByKeyPrefix(index, keyRow, result, -1);
}

bool XiDbFileTableImp::ReadByKeyPrefix(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result,
                                       int32_t count) {
  if (!EnsureOpen())
    return false;
  MakeDatabaseCurrent();
  int32_t k = 0;
  if (!FindIndex(index, &k))
    return false;
  const bool whole = count < 0;
  if (!EncodeIndexKey(k, keyRow, whole ? IndexAt(k)->FieldCount() : count))
    return false;
  Vectors found(1, 4);
  // A prefix search takes an entry at or after the encoded values. Nothing below compares the
  // record with the prefix, so a caller that needs a true match must check the result row.
  const cdm::SearchOp op = whole ? cdm::SearchOp::Equal : cdm::SearchOp::GreaterEqual;
  if (!found.IsValid() ||
      !cdm::cdm_current_store()->Indexes().Search(tableNumber_, op, k, GetRecordBuffer(), found.At(0), 0))
    return false;
  int32_t record = 0;
  // The record number lies in its own vector, so it survives ReadRecord, which overwrites the key
  // values in the record buffer.
  std::memcpy(&record, found.At(0)->data, 4);
  if (!ReadRecord(record))
    return false;
  cdm::DecodeRecordIntoRow(GetRecordBuffer(), result);
  return true;
}

// Emptying and undoing --------------------------------------------------------------------

bool XiDbFileTableImp::EmptyTable() {
  cachedCount_ = -1;
  if (!EnsureOpen())
    return false;
  MakeDatabaseCurrent();
  cdm::Store* store = cdm::cdm_current_store();
  const int key = cdm::kCompositeBase;
  // Each deletion takes away the entry the walk stands on, so the loop starts again at the first
  // primary key entry until none is left. A failure midway returns false with the earlier records
  // already gone.
  while (store->Indexes().First(tableNumber_, key, nullptr)) {
    int32_t record = 0;
    if (!store->Indexes().CurrentEntry(nullptr, nullptr, nullptr, &record) ||
        store->Tables().DeleteRecord(tableNumber_, record, nullptr) != 1)
      return false;
  }
  NotifyRefresh();
  if (GetDatabase())
    GetDatabase()->SetSchemaChanged(true);
  return true;
}

void XiDbFileTableImp::NotifyClients(const XiDbTableChange& change) {
  XiDbTableImp::NotifyClients(change);
  if (change.GetKind() == kChangeRefresh)
    cachedCount_ = -1;
}

void XiDbFileTableImp::UndoChange(const XiDbTableChange& change) {
  // The base class handles the change first; the stored record is then put back by the opposite
  // operation. A change that lacks a row it needs counts as not undone.
  XiDbTableImp::UndoChange(change);
  bool undone = true;
  switch (change.GetKind()) {
  case kChangeInsert: undone = !change.GetNewRow() || DriverDelete(*change.GetNewRow()); break;
  case kChangeUpdate:
    // The rows are swapped on purpose: the new row is what the store holds now, and the old row is
    // what it must hold again.
    undone = !change.GetNewRow() || !change.GetOldRow() || DriverUpdate(*change.GetNewRow(), *change.GetOldRow());
    break;
  case kChangeDelete:
    // The record comes back under its own key, also when its key was numbered.
    undone = !change.GetOldRow() || DriverInsert(*change.GetOldRow(), true);
    break;
  default: break;
  }
  if (undone || !GetFileDatabase())
    return;
  GetFileDatabase()->NoteUndoFailed();
  GetFileDatabase()->ReportError(GetErrorRef()->GetCode(), GetErrorRef()->GetMessage());
}

// Definition check ------------------------------------------------------------------------

bool XiDbFileTableImp::CheckStoredDefinition(const XiError& sink) {
  XiDbFileDatabaseImp* database = GetFileDatabase();
  if (!database || !database->IsOpen())
    return true; // no file set to compare with
  MakeDatabaseCurrent();
  // Unlike OpenStorage, a check never creates a missing table. One that is found stays open
  // afterwards.
  if (tableNumber_ == 0) {
    const int16_t number = database->FindTableNumber(GetName().GetText());
    if (number == 0)
      return true; // nothing stored to check
    if (!AllocateBuffer())
      return false;
    tableNumber_ = number;
  }
  const auto report = [&](const XiString& message) {
    if (sink)
      (void)sink->Report(kCodeWrite, message);
  };
  uint8_t header[4];
  std::vector<uint8_t> types(2 * kMaxFields + 2);
  cdm::Store* store = cdm::cdm_current_store();
  if (!store || !store->Tables().ReadTableDef(tableNumber_, header, types.data())) {
    report(xidb::Message(kMsgDefinitionUnreadable));
    return false;
  }
  const int32_t stored = header[0] | (header[1] << 8);
  const int32_t expected = CountStoredFields();
  // A differing field count ends the check, because the types are compared by position and would
  // no longer line up.
  if (stored != expected) {
    report(xidb::Message(stored < expected ? kMsgFewerFields : kMsgMoreFields, GetName().GetText()));
    return false;
  }
  bool result = true;
  for (int32_t index = 0; index < GetFieldCount(); ++index) {
    const XiDbFieldImp& field = *FieldAt(index);
    // Every field is checked even after a mismatch, so one run reports them all. The link field's
    // type is not compared.
    if (cdm::FieldTypeMatches(&types[static_cast<size_t>(2 * index)], field.GetType()->GetTypeCode(),
                              !cdm::PadTextOf(field.GetType()).empty()))
      continue;
    report(xidb::Message(kMsgFieldType, GetName().GetText(), field.GetName().GetText()));
    result = false;
  }
  // Only the number of indexes is compared, not their fields or order.
  if (GetIndexCount() != header[3]) {
    report(xidb::Message(GetIndexCount() > header[3] ? kMsgMoreIndexes : kMsgFewerIndexes, GetName().GetText()));
    result = false;
  }
  return result;
}
