/*
 * Builds table definitions and stores, reads, updates, deletes and links records, keeping their
 * index entries in step with the data file. A record operation first selects its table in the
 * index layer; the later steps work from the layer's current definition. An insert writes the
 * record before its entries, which carry the record number, and undoes both when a key is refused;
 * an update checks unique keys before changing anything. Link edits rewrite one field value
 * through UpdateRecord. The index file's change count, compared around each changing operation,
 * feeds the numbers of KeyChanges.
 */
#include "database/store/CdmTables.h"

#include "database/store/CdmBytes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>

namespace cdm {

namespace {

using Entry = std::array<uint8_t, kMaxEntry + 8>;

//! Finds the entry of size bytes in the tree, leaving the cursor in front of any equal keys.
//! The search reads no byte past the entry's own: only those are copied to the probe it may write.
bool Exists(BtreeFile& tree, const uint8_t* entry, size_t size, int* found) {
  Entry probe;
  std::memcpy(probe.data(), entry, size);
  *found = tree.Find(probe.data());
  // True means that the search itself worked, not that the key is there: a found of 0 reports an
  // equal key, a negative one a failure.
  return *found >= 0;
}

bool Exists(BtreeFile& tree, const std::vector<uint8_t>& entry, int* found) {
  return Exists(tree, entry.data(), entry.size(), found);
}

//! A number of KeyChanges not given out before.
uint64_t DrawKeyChanges() {
  // One counter serves every store of the process, so two stores never draw the same number. The
  // first draw is 1, which leaves 0 for "nothing drawn yet".
  static std::atomic<uint64_t> drawn{0};
  return ++drawn;
}

//! A table definition of the field count: its ten-byte head, then room for the rest bytes that follow it.
//! Made at its full size at once, so the parts are copied into place and nothing grows.
std::vector<uint8_t> DefinitionOfSize(int fields, size_t rest) {
  std::vector<uint8_t> definition(10 + rest, 0);
  PutU16(definition.data() + 6, static_cast<uint16_t>(fields));
  return definition;
}

double DoubleAt(const uint8_t* bytes) {
  return std::bit_cast<double>(static_cast<uint64_t>(GetU32(bytes)) | (static_cast<uint64_t>(GetU32(bytes + 4)) << 32));
}

} // namespace

uint64_t StoreTables::KeyChanges(int16_t table) {
  // Index changes that no record operation has claimed must be put down first, or the number
  // returned would miss them. With everyTable_ at 5 and the table's own number at 7 the answer is
  // 7; an unclaimed change then draws 8, and every table answers 8.
  AccountToEveryTable();
  const auto own = keyChanges_.find(table);
  // Both kinds are drawn from one rising count: the later of the two changes with either.
  return std::max(everyTable_, own == keyChanges_.end() ? 0 : own->second);
}

void StoreTables::AccountToEveryTable() {
  if (index_.Changes() == accounted_)
    return;
  everyTable_ = DrawKeyChanges();
  accounted_ = index_.Changes();
}

// Runs on every way out of the operation, failures included, so entries changed before an error
// still give the table a new number. An operation that left the index alone draws none. The
// constructor has already put earlier changes down to every table, so what differs here happened
// during this object's life.
StoreTables::OwnChanges::~OwnChanges() {
  if (tables_.index_.Changes() == tables_.accounted_)
    return;
  tables_.keyChanges_[table_] = DrawKeyChanges();
  tables_.accounted_ = tables_.index_.Changes();
}

int16_t StoreTables::CreateTable(const uint8_t* header, const uint8_t* types, const uint8_t* keyCounts,
                                 const uint8_t* components) {
  if (!header || !types || header[2] != 0) return 0;
  const int fields = GetU16(header);
  const int keys = header[3];
  if (fields > 256 || (keys > 0 && !keyCounts)) return 0;
  int total = 0;
  // The low seven bits of a key's byte are its component count, so 0x82 counts two; the byte is
  // copied whole below, top bit included. Three fields and one key of two components make 10 + 6 +
  // 1 + 4 = 21 bytes.
  for (int k = 0; k < keys; ++k) total += keyCounts[k] & 0x7F;
  if (total > 0 && !components) return 0;
  // The head, the field types, a component count per key, then the key components.
  std::vector<uint8_t> definition = DefinitionOfSize(fields, static_cast<size_t>(2 * fields + keys + 2 * total));
  definition[9] = static_cast<uint8_t>(keys);
  uint8_t* at = std::copy_n(types, 2 * fields, definition.data() + 10);
  if (keys > 0) at = std::copy_n(keyCounts, keys, at);
  if (total > 0) std::copy_n(components, 2 * total, at);
  return Create(definition);
}

int16_t StoreTables::CreateTableEx(const uint8_t* header, const uint8_t* types) {
  if (!header || !types) return 0;
  const int fields = GetU16(header);
  if (fields > 256) return 0;
  std::vector<uint8_t> definition = DefinitionOfSize(fields, static_cast<size_t>(2 * fields));
  PutI32(definition.data(), -1);
  definition[8] = header[2];  // the caller's base table byte is kept as given; only the key count is forced to 0
  std::copy_n(types, 2 * fields, definition.data() + 10);
  return Create(definition);
}

// The common end of both creation paths: validates the definition, numbers it one above the last
// entry in the definition file, inserts it and makes the new table the layer's current one.
int16_t StoreTables::Create(const std::vector<uint8_t>& definition) {
  // A definition must fit one B-tree entry, and its key components must name its own fields.
  if (definition.size() > static_cast<size_t>(kMaxEntry)) return 0;
  TableDefinition check;
  if (!check.Decode(definition.data(), static_cast<int>(definition.size()))) return 0;
  Entry last{};
  if (!definitions_.ToEnd()) return 0;
  const int stepped = definitions_.Prev(last.data());
  if (stepped == -1) return 0;
  // Prev gives -2 when there is no entry to step to, and the first table gets number 1. After a
  // last entry numbered 7 the new table is 8. The sum is an int, so passing the 16-bit range is
  // caught by the next check.
  const int number = stepped == -2 ? 1 : GetI16(last.data() + 4) + 1;
  if (number < 1 || number >= kEndTable) return 0;
  std::vector<uint8_t> entry = definition;
  PutI16(entry.data() + 4, static_cast<int16_t>(number));
  int found = 0;
  // The search also places the cursor where Insert will put the entry, so nothing may move the
  // cursor between the two calls.
  if (!Exists(definitions_, entry, &found) || found == 0) return 0;
  if (definitions_.Insert(entry.data()) != 0) return 0;
  return layer_.SelectTable(static_cast<int16_t>(number)) ? static_cast<int16_t>(number) : 0;
}

// Takes the header bytes from the stored definition at the offsets Create's callers wrote them.
// The types buffer needs two bytes per field, 512 for a table of 256 fields.
int StoreTables::ReadTableDef(int16_t table, uint8_t* header, uint8_t* types) {
  if (!header || !types || !layer_.SelectTable(table)) return 0;
  const TableDefinition& definition = layer_.Current();
  PutU16(header, static_cast<uint16_t>(definition.fieldCount));
  header[2] = definition.bytes[8];
  header[3] = definition.bytes[9];
  std::memcpy(types, definition.bytes.data() + 10, static_cast<size_t>(2 * definition.fieldCount));
  return 1;
}

int StoreTables::InsertEntries(size_t count, size_t* inserted) {
  // The count rises after a successful Insert, so at each return it covers exactly the slots that
  // went in: a duplicate at the third entry leaves it at 2, and InsertRecord undoes slots 0 and 1.
  for (*inserted = 0; *inserted < count; ++*inserted) {
    const uint8_t* entry = PendingEntry(*inserted);
    int found = 0;
    // Slots have a fixed size but entries may be shorter, so the length comes from the entry
    // itself.
    if (!Exists(index_, entry, static_cast<size_t>(IndexEntrySize(entry)), &found)) return kStoreFailed;
    if (found == 0 && pendingUnique_[*inserted] != 0) return kStoreDuplicate;
    // The find left the cursor in front of any equal keys: the entry goes there.
    if (index_.Insert(entry) != 0) return kStoreFailed;
  }
  return kStoreDone;
}

uint8_t* StoreTables::PendingEntry(size_t index) {
  return pendingEntries_.data() + index * static_cast<size_t>(IndexLayer::kCompositeEntryBytes);
}

// The table must already be the layer's current one. Slots are filled with the single-field
// entries in field order, then the composite ones: two indexed fields and one composite key use
// slots 0 to 2 and return 3. The buffers never shrink, so slots beyond the returned count hold
// leftovers of earlier records.
size_t StoreTables::MakePendingEntries(int16_t table, CdmVec* const* values, int32_t record) {
  const TableDefinition& definition = layer_.Current();
  size_t count = 0;
  // Growing the buffer can move it, so a returned pointer holds until the next call; each entry is
  // therefore written before the next slot is asked for.
  const auto slot = [this, &count](bool unique) {
    if (pendingUnique_.size() <= count) {
      pendingUnique_.resize(count + 1);
      pendingEntries_.resize((count + 1) * static_cast<size_t>(IndexLayer::kCompositeEntryBytes));
    }
    pendingUnique_[count] = unique ? 1 : 0;
    return PendingEntry(count++);
  };
  for (int field = 0; field < definition.fieldCount; ++field) {
    if ((definition.Flags(field) & kFlagIndexed) == 0) continue;
    uint8_t* entry = slot((definition.Flags(field) & kFlagUnique) != 0);
    (void)IndexLayer::WriteSingleEntry(table, field, values[field], record, entry);
  }
  for (size_t key = 0; key < definition.keys.size(); ++key) {
    uint8_t* entry = slot(definition.keys[key].unique);
    (void)layer_.WriteCompositeEntry(table, static_cast<int>(key), values, record, 0, entry);
  }
  return count;
}

int StoreTables::InsertRecord(int16_t table, CdmVec* const* values, int32_t* record, int valueCount) {
  if (record) *record = -1;
  // The field count is compared before anything touches values, since the overload below reads one
  // slot per field of the table.
  if (!values || !layer_.SelectTable(table) || layer_.Current().Layout().FieldCount() > valueCount)
    return kStoreFailed;
  return InsertRecord(table, values, record);
}

int StoreTables::InsertRecord(int16_t table, CdmVec* const* values, int32_t* record) {
  if (record) *record = -1;
  if (!values || !layer_.SelectTable(table)) return kStoreFailed;
  const OwnChanges own(*this, table);
  const int32_t number = data_.WriteRecord(layer_.Current().Layout(), values);
  if (number < 0) return kStoreFailed;
  const size_t count = MakePendingEntries(table, values, number);
  size_t inserted = 0;
  const int result = InsertEntries(count, &inserted);
  if (result == kStoreDone) {
    if (record) *record = number;
    return kStoreDone;
  }
  // Undoes the entries that went in, whose bytes are still in their slots, and then the record.
  // The first result is returned, so a caller can still tell a duplicate from a failure.
  for (size_t entry = 0; entry < inserted; ++entry) (void)index_.DeleteEntry(PendingEntry(entry));  // best effort undo
  (void)data_.DeleteRecord(number);
  return result;
}

int StoreTables::ReadRecord(int16_t table, int32_t record, CdmVec* const* values) {
  if (!values || !layer_.SelectTable(table)) return kStoreFailed;
  return data_.ReadRecord(layer_.Current().Layout(), record, values) ? kStoreDone : kStoreFailed;
}

uint64_t StoreTables::DataChanges() const { return data_.Changes(); }

int StoreTables::ReadRecord(int16_t table, int32_t record, CdmVec* const* values, int valueCount) {
  if (!values || !layer_.SelectTable(table) || layer_.Current().Layout().FieldCount() > valueCount)
    return kStoreFailed;
  return data_.ReadRecord(layer_.Current().Layout(), record, values) ? kStoreDone : kStoreFailed;
}

// Tells whether a field's single-field index entry has to be replaced, by the rule of its type. It
// reads the type from the layer's current table, so the updated table must still be selected.
// Types not listed count as unchanged.
bool StoreTables::Changed(int field, const CdmVec* before, const CdmVec* after) const {
  const int64_t a = cdm_vec_bytes(before);
  const int64_t b = cdm_vec_bytes(after);
  switch (layer_.Current().Type(field)) {
  case 1:
  case 2:
    return a != b || std::memcmp(before->data, after->data, static_cast<size_t>(a)) != 0;
  case 3:
    // A value under 8 bytes holds no double to read, so just the lengths are compared: an empty
    // value against an 8-byte one is a change, two empty ones are not.
    if (a < 8 || b < 8) return a != b;
    return CompareDoubles(DoubleAt(before->data), DoubleAt(after->data)) != 0;
  case 4:
    // Text ends at its first zero byte or at the end of the value, and what follows the zero is
    // ignored: "ab" stored in 2 bytes and "ab" stored with its zero in 3 both have length 2 and
    // count as unchanged.
    return strnlen(reinterpret_cast<const char*>(before->data), static_cast<size_t>(a)) !=
               strnlen(reinterpret_cast<const char*>(after->data), static_cast<size_t>(b)) ||
           std::strncmp(reinterpret_cast<const char*>(before->data), reinterpret_cast<const char*>(after->data),
                        static_cast<size_t>(std::min(a, b))) != 0;
  case 5:
    return a != b || std::memcmp(before->data, after->data, static_cast<size_t>(a)) != 0;
  default:
    return false;
  }
}

// Reads the old record, works out which index entries differ, checks the unique ones, rewrites the
// record and then swaps those entries. The old values are needed both to fill fields the caller
// left null and to build the exact entries to delete.
int StoreTables::UpdateRecord(int16_t table, int32_t record, CdmVec* const* values) {
  if (!values || !layer_.SelectTable(table)) return kStoreFailed;
  const OwnChanges own(*this, table);
  const TableDefinition definition = layer_.Current();
  WorkRecord old(definition.fieldCount);
  if (!old.Valid() || !data_.ReadRecord(definition.Layout(), record, old.Values())) return kStoreFailed;
  // Holds borrowed pointers: each vector stays with the caller or with old, which must outlive the
  // rewrite and the building of entries.
  std::vector<CdmVec*> merged(static_cast<size_t>(definition.fieldCount));
  for (int field = 0; field < definition.fieldCount; ++field) {
    merged[static_cast<size_t>(field)] = values[field] ? values[field] : old.Values()[field];
  }
  struct Change {
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
    bool unique;
  };
  std::vector<Change> changes;
  for (int field = 0; field < definition.fieldCount; ++field) {
    if ((definition.Flags(field) & kFlagIndexed) == 0) continue;
    if (!Changed(field, old.Values()[field], merged[static_cast<size_t>(field)])) continue;
    changes.push_back({layer_.SingleEntry(table, field, old.Values()[field], record),
                       layer_.SingleEntry(table, field, merged[static_cast<size_t>(field)], record),
                       (definition.Flags(field) & kFlagUnique) != 0});
  }
  for (size_t key = 0; key < definition.keys.size(); ++key) {
    Change change{layer_.CompositeEntry(table, static_cast<int>(key), old.Values(), record, 0),
                  layer_.CompositeEntry(table, static_cast<int>(key), merged.data(), record, 0),
                  definition.keys[key].unique};
    // Both entries carry the same record number, so a difference in their bytes comes from the
    // key's own fields.
    if (change.before != change.after) changes.push_back(std::move(change));
  }
  // Every uniqueness check comes before the first change; a key that may repeat needs none.
  for (const Change& change : changes) {
    if (!change.unique) continue;
    int found = 0;
    if (!Exists(index_, change.after, &found)) return kStoreFailed;
    if (change.unique && found == 0) return kStoreDuplicate;
  }
  // The record has to keep its number, because the index entries left untouched, and links in
  // other records, refer to it.
  if (data_.RewriteRecord(definition.Layout(), record, merged.data()) != record) return kStoreFailed;
  // The record's one entry of each key is deleted just before its new one is
  // put behind its equals: no entry of the record can stand among them, so
  // they are not searched for one (the entries of a common key are many).
  for (const Change& change : changes) {
    if (index_.DeleteEntry(change.before.data()) != 0) return kStoreFailed;
    if (index_.InsertBehind(change.after.data()) != 0) return kStoreFailed;
  }
  return kStoreDone;
}

// Removes the index entries before the record. Values passed in must equal the stored ones,
// because the entries to delete are built from them.
int StoreTables::DeleteRecord(int16_t table, int32_t record, CdmVec* const* values) {
  if (!layer_.SelectTable(table)) return kStoreFailed;
  const OwnChanges own(*this, table);
  const TableDefinition definition = layer_.Current();
  // Declared outside the block because values may point into it until the last entry is deleted.
  std::unique_ptr<WorkRecord> read;
  if (!values) {
    read = std::make_unique<WorkRecord>(definition.fieldCount);
    if (!read->Valid() || !data_.ReadRecord(definition.Layout(), record, read->Values())) return kStoreFailed;
    values = read->Values();
  }
  for (int field = 0; field < definition.fieldCount; ++field) {
    if ((definition.Flags(field) & kFlagIndexed) == 0) continue;
    if (index_.DeleteEntry(layer_.SingleEntry(table, field, values[field], record).data()) != 0) return kStoreFailed;
  }
  for (size_t key = 0; key < definition.keys.size(); ++key) {
    if (index_.DeleteEntry(layer_.CompositeEntry(table, static_cast<int>(key), values, record, 0).data()) != 0) {
      return kStoreFailed;
    }
  }
  return data_.DeleteRecord(record) ? kStoreDone : kStoreFailed;
}

namespace {

// 1 found, 0 absent (position = where it would go), -1 a damaged value.
int LocateGroup(const uint8_t* bytes, int size, int16_t link, int16_t other, int* position) {
  // Walks the groups from the front, stepping by their size words. With group (1, 2) of 14 bytes
  // before group (3, 2), a search for (2, 5) stops at the second group, sets position to 14 and
  // returns 0. On -1 position is left as it was.
  int at = 0;
  while (at < size) {
    if (at + 6 > size) return -1;
    const int groupSize = GetU16(bytes + at);
    // A size below 6 could stop the walk from advancing, and one past the end would lead reads out
    // of the value. Two numbers make 14 bytes; 15 is refused.
    if (groupSize < 6 || (groupSize - 6) % 4 != 0 || at + groupSize > size) return -1;
    const int16_t groupLink = GetI16(bytes + at + 2);
    const int16_t groupTable = GetI16(bytes + at + 4);
    if (groupLink == link && groupTable == other) {
      *position = at;
      return 1;
    }
    // The order is signed, so reverse links, with negative numbers, stand before forward ones.
    // Past the sought place the group cannot follow, and at is where it belongs.
    if (groupLink > link || (groupLink == link && groupTable > other)) break;
    at += groupSize;
  }
  *position = at;
  return 0;
}

// Expects a group whose size LocateGroup has checked: a size of 14 gives (14 - 6) / 4 = 2 numbers,
// at offsets 6 and 10.
std::vector<int32_t> GroupNumbers(const uint8_t* group) {
  std::vector<int32_t> numbers;
  const int count = (GetU16(group) - 6) / 4;
  for (int i = 0; i < count; ++i) numbers.push_back(GetI32(group + 6 + 4 * i));
  return numbers;
}

} // namespace

int StoreTables::FindLinkGroup(int16_t link, int16_t other, const CdmVec* value, CdmVec* out, int* position) {
  if (!position || !value) return 0;
  if (LocateGroup(value->data, static_cast<int>(cdm_vec_bytes(value)), link, other, position) != 1) return 0;
  if (!out) return 1;
  for (int32_t number : GroupNumbers(value->data + *position)) {
    uint8_t bytes[4];
    PutI32(bytes, number);
    // The count is in elements of out: one for 4-byte elements, four for single bytes. Numbers are
    // added behind what out already holds.
    if (!cdm_vec_append(out, 4 / out->elementSize, bytes)) return 0;
  }
  return 1;
}

// Edits one group in a copy of the table's first link field and writes the record back through
// UpdateRecord. A table with no link field fails.
bool StoreTables::ChangeLinks(int16_t table, int32_t record, int mode, int16_t link, int16_t other,
                              const std::vector<int32_t>& numbers) {
  if (!layer_.SelectTable(table)) return false;
  const TableDefinition definition = layer_.Current();
  int field = 0;
  while (field < definition.fieldCount && definition.Type(field) != static_cast<uint8_t>(FieldType::Links)) ++field;
  if (field == definition.fieldCount) return false;
  WorkRecord work(definition.fieldCount);
  if (!work.Valid() || !data_.ReadRecord(definition.Layout(), record, work.Values())) return false;
  CdmVec* value = work.Values()[field];
  int position = 0;
  const int found = LocateGroup(value->data, static_cast<int>(cdm_vec_bytes(value)), link, other, &position);
  // Removing from a group that does not exist fails, while removing a number missing from an
  // existing group changes nothing and succeeds.
  if (found < 0 || (found == 0 && mode == 2)) return false;
  std::vector<int32_t> kept;
  int oldSize = 0;
  if (found == 1) {
    kept = GroupNumbers(value->data + position);
    oldSize = GetU16(value->data + position);
  }
  for (int32_t number : numbers) {
    // The binary search needs kept in ascending order, and inserting at the place it finds
    // preserves that without duplicates: adding 3 and 5 to {2, 5} gives {2, 3, 5}.
    const auto at = std::lower_bound(kept.begin(), kept.end(), number);
    const bool present = at != kept.end() && *at == number;
    if (mode == 2 && present) kept.erase(at);
    if (mode == 1 && !present) kept.insert(at, number);
  }
  // A group must fit its 16-bit size word.
  if (6 + 4 * kept.size() > 0xFFFF) return false;
  std::vector<uint8_t> group;
  if (!kept.empty()) {
    group.resize(6 + 4 * kept.size());
    // The limit above allows 16382 numbers at most: 6 + 4 * 16382 = 65534 still fits the word, one
    // more number would not.
    PutU16(group.data(), static_cast<uint16_t>(group.size()));
    PutI16(group.data() + 2, link);
    PutI16(group.data() + 4, other);
    for (size_t i = 0; i < kept.size(); ++i) PutI32(group.data() + 6 + 4 * i, kept[i]);
  }
  // The old group leaves before the new one enters at the same offset, which keeps the groups
  // sorted. For a new group oldSize is 0 and nothing is removed; for an emptied one nothing is put
  // back. Offsets and sizes are bytes, so the value needs one-byte elements.
  cdm_vec_remove(value, position, oldSize);
  if (!group.empty() && !cdm_vec_insert(value, position, static_cast<int32_t>(group.size()), group.data())) return false;
  // Null slots make UpdateRecord keep the other fields as stored.
  std::vector<CdmVec*> update(static_cast<size_t>(definition.fieldCount), nullptr);
  update[static_cast<size_t>(field)] = value;
  return UpdateRecord(table, record, update.data()) == kStoreDone;
}

// Writes the forward group into record a, then a reverse group into each record of b. Link 5 from
// record 10 of table 1 to records 7 and 8 of table 2 gives record 10 the group (5, 2) with {7, 8},
// and records 7 and 8 each the group (-5, 1) with {10}.
int StoreTables::Link(int mode, int16_t link, int16_t tableA, int32_t a, int16_t tableB, const CdmVec* b) {
  if (!b || b->elementSize != 4 || (mode != 1 && mode != 2)) return 0;
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < b->count; ++i) numbers.push_back(GetI32(b->data + 4 * i));
  if (!ChangeLinks(tableA, a, mode, link, tableB, numbers)) return 0;
  for (int32_t number : numbers) {
    if (!ChangeLinks(tableB, number, mode, static_cast<int16_t>(-link), tableA, {a})) return 0;
  }
  return 1;
}

} // namespace cdm
