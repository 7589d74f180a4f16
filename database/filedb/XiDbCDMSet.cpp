/*
 * Keeps the links between the records of an owner table and a member table, and answers who is
 * linked to whom. Rows are turned into record numbers through their primary keys, and the store
 * files the links under a number computed from the names of the set and its tables. One direction
 * is looked up with that number, the other with its negative. The store in use is the current one,
 * so each operation makes the right table's database current before it touches links or records.
 */
#include "database/filedb/XiDbCDMSet.h"

#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/XiDbCDMSetRange.h"
#include "database/store/CdmBytes.h"
#include "database/store/CdmFieldValue.h"
#include "database/store/CdmStore.h"

XI_DEFINE_IDENTITY(XiDbCDMSetImp)

namespace {

// The cast is unchecked: both tables of a set must be file tables. Null stands for a missing table
// as well as for storage that does not open.
XiDbFileTableImp* FileTable(XiDbTableImp* table) {
  if (!table || !table->OpenStorage())
    return nullptr;
  return static_cast<XiDbFileTableImp*>(table);
}

//! The record of the row in the table, found by its primary key; false when it has none.
bool RecordOf(XiDbFileTableImp& table, const XiDbRowImp& row, int32_t* record) {
  return table.FindRecordNumberByPrimaryKey(row, record);
}

} // namespace

XiDbCDMSetImp::XiDbCDMSetImp(const XiString& name, XiDbTableImp* owner, XiDbTableImp* member)
    : XiDbSetImp(name, owner, member),
      linkNumber_(LinkNumberFor(name, owner ? owner->GetName() : XiString(), member ? member->GetName() : XiString())) {}

XiHandle<XiDbCDMSetImp> XiDbCDMSetImp::ReadFrom(XiResNodeReader& reader, XiDbDatabaseImp* database) {
  XiHandle<XiDbCDMSetImp> set(new XiDbCDMSetImp(XiString(), nullptr, nullptr));
  set->ReadProperties(reader, database);
  XiDbTableImp* owner = set->GetFirstTable();
  XiDbTableImp* member = set->GetSecondTable();
  // The constructor ran with empty names, so the number must be computed again once the properties
  // are read.
  set->linkNumber_ = LinkNumberFor(set->GetName(), owner ? owner->GetName() : XiString(),
                                   member ? member->GetName() : XiString());
  return set;
}

// The number is derived from the names, so a renamed set or table yields another number than the
// one existing links were stored under.
int16_t XiDbCDMSetImp::LinkNumberFor(const XiString& name, const XiString& owner, const XiString& member) {
  // FNV-1a over the three names, each with its zero byte.
  uint32_t hash = 2166136261u;
  for (const XiString* text : {&name, &owner, &member}) {
    const char* bytes = text->GetText();
    for (size_t i = 0;; ++i) {
      // Hashing the zero byte too separates the names: "ab", "c" and "a", "bc" give different
      // input.
      hash = (hash ^ static_cast<uint8_t>(bytes[i])) * 16777619u;
      if (bytes[i] == '\0')
        break;
    }
  }
  // The result lies between 1 and 32767: a hash of 32767 gives 1, one of 65535 gives 2. It is thus
  // never 0, and its negative also fits 16 bits.
  return static_cast<int16_t>(1 + hash % 32767u);
}

// Mode 1 links and mode 2 unlinks. Both rows must already be stored, as each is found by its
// primary key.
bool XiDbCDMSetImp::ChangeLink(int mode, XiDbRowImp& ownerRow, XiDbRowImp& memberRow) {
  XiDbFileTableImp* owner = FileTable(GetFirstTable());
  XiDbFileTableImp* member = FileTable(GetSecondTable());
  int32_t a = 0;
  int32_t b = 0;
  if (!owner || !member || !RecordOf(*owner, ownerRow, &a) || !RecordOf(*member, memberRow, &b))
    return false;
  owner->MakeDatabaseCurrent();
  CdmVec* numbers = cdm_vec_new(4, 1);
  uint8_t bytes[4];
  cdm::PutI32(bytes, b);
  const bool appended = numbers && cdm_vec_append(numbers, 1, bytes) == 1;
  cdm::Store* store = cdm::cdm_current_store();
  const bool linked = appended && store &&
                      store->Tables().Link(mode, linkNumber_, owner->GetTableNumber(), a, member->GetTableNumber(),
                                           numbers) == cdm::kStoreDone;
  // Reached on success and failure alike, since nothing returns between the allocation and this
  // point.
  cdm_vec_free(numbers);
  return linked;
}

bool XiDbCDMSetImp::Link(XiDbRowImp& owner, XiDbRowImp& member) { return ChangeLink(1, owner, member); }

bool XiDbCDMSetImp::Unlink(XiDbRowImp& owner, XiDbRowImp& member) { return ChangeLink(2, owner, member); }

// An empty result can mean no links, an unknown row or a failed read; callers cannot tell these
// apart.
std::vector<int32_t> XiDbCDMSetImp::LinkedRecords(XiDbRowImp& row, bool reverse) {
  XiDbFileTableImp* source = FileTable(reverse ? GetSecondTable() : GetFirstTable());
  XiDbFileTableImp* target = FileTable(reverse ? GetFirstTable() : GetSecondTable());
  int32_t record = 0;
  std::vector<int32_t> records;
  if (!source || !target || !RecordOf(*source, row, &record))
    return records;
  source->MakeDatabaseCurrent();
  // The key search used the record buffer, so the record is read into it afresh. The links sit in
  // one stored field beyond the table's own; without that field there are none.
  if (!source->ReadRecord(record) || source->GetStoredFieldCount() <= source->GetFieldCount())
    return records;
  const CdmVec* links = source->GetRecordBuffer()[source->GetStoredFieldCount() - 1];
  CdmVec* numbers = cdm_vec_new(4, 4);
  int position = 0;
  // Seen from the member the link has the negative number: a set numbered 120 is looked up as
  // -120.
  const auto link = static_cast<int16_t>(reverse ? -linkNumber_ : linkNumber_);
  if (numbers && cdm::StoreTables::FindLinkGroup(link, target->GetTableNumber(), links, numbers, &position)) {
    for (int32_t i = 0; i < numbers->count; ++i)
      records.push_back(cdm::GetI32(numbers->data + 4 * i));
  }
  cdm_vec_free(numbers);
  return records;
}

bool XiDbCDMSetImp::FindOwner(XiDbRowImp& member, XiDbRowImp& out) {
  // The numbers are copies, so reading the owner below may reuse the same record buffer when both
  // tables are one.
  const std::vector<int32_t> owners = LinkedRecords(member, true);
  XiDbFileTableImp* owner = FileTable(GetFirstTable());
  if (owners.empty() || !owner)
    return false;
  owner->MakeDatabaseCurrent();
  // With several owners the first in the list is taken. The out row is written only after this
  // read succeeds.
  if (!owner->ReadRecord(owners.front()))
    return false;
  cdm::DecodeRecordIntoRow(owner->GetRecordBuffer(), out);
  return true;
}

XiDbRange XiDbCDMSetImp::MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable) {
  return XiDbRange(new XiDbCDMSetRangeImp(*this, row, fromSecondTable));
}
