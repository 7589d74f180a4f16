#include "database/store/CdmIndex.h"

#include "database/store/CdmBytes.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace cdm {

namespace {

//! Decoded table definitions kept besides the current one.
constexpr size_t kParkedDefinitions = 16;

bool IsEnd(const uint8_t* entry) { return GetI16(entry + 4) == kEndTable; }

int CompareCounted(const uint8_t* a, int aBytes, const uint8_t* b, int bBytes) {
  const int common = std::min(aBytes, bBytes);
  for (int i = 0; i < common; ++i) {
    const int8_t x = static_cast<int8_t>(a[i]);
    const int8_t y = static_cast<int8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return aBytes == bBytes ? 0 : (aBytes < bBytes ? -1 : 1);
}

template <typename T> int Order(T a, T b) { return a > b ? 1 : (a == b ? 0 : -1); }

const QCollator& Collator() {
  // One fixed collation: keys written under one user's locale must sort the
  // same under every other.
  static const QCollator collator = [] {
    QCollator made{QLocale(QLocale::English, QLocale::UnitedStates)};
    made.setCaseSensitivity(Qt::CaseSensitive);
    return made;
  }();
  return collator;
}

QString TextOf(const char* text, int bytes) {
  return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, static_cast<size_t>(bytes))));
}

// True when text sorts no higher than the texts that begin with prefix in any
// letter case or accent, so a prefix scan must not stop there. The collation compares letters first and accents and
// letter case only between texts with the same letters, so such texts sort
// among those beginning with prefix exactly. U+FFFF carries the collation's
// highest primary weight: prefix followed by it sorts above every text that
// begins with prefix and below every other text that sorts above prefix.
bool BelowPrefixBound(const char* text, int bytes, const char* prefix, int prefixBytes) {
  return Collator().compare(TextOf(text, bytes), TextOf(prefix, prefixBytes) + QChar(0xFFFF)) < 0;
}

//! Appends the record number of an index entry to a result list. A full list doubles its room
//! first: a long result would otherwise be copied again at every growth of 256 bytes, which makes
//! collecting a range's million records cost the square of their count.
bool AppendRecord(CdmVec* result, const uint8_t* entry) {
  if (result->count == result->capacity && !cdm_vec_reserve(result, 2 * static_cast<int64_t>(result->capacity)))
    return false;
  return cdm_vec_append(result, 1, entry) == 1;
}

} // namespace

int CompareDoubles(double a, double b) {
  const bool aNumber = !std::isnan(a);
  const bool bNumber = !std::isnan(b);
  if (aNumber && bNumber) return Order(a, b);
  return Order(aNumber, bNumber);
}

int CompareText(const char* a, int aBytes, const char* b, int bBytes) {
  const int result = Collator().compare(TextOf(a, aBytes), TextOf(b, bBytes));
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool TableDefinition::Decode(const uint8_t* entry, int size) {
  if (size < 10) return false;
  const int fields = GetU16(entry + 6);
  const int keyCount = entry[9];
  if (fields > 256 || 10 + 2 * fields + keyCount > size) return false;
  std::vector<Key> decoded(static_cast<size_t>(keyCount));
  int at = 10 + 2 * fields + keyCount;
  for (int k = 0; k < keyCount; ++k) {
    const uint8_t head = entry[10 + 2 * fields + k];
    decoded[static_cast<size_t>(k)].unique = (head & 0x80) != 0;
    for (int c = 0; c < (head & 0x7F); ++c, at += 2) {
      if (at + 2 > size) return false;
      const int field = GetU16(entry + at) & 0x7FFF;
      if (field >= fields) return false;
      decoded[static_cast<size_t>(k)].fields.push_back(field);
    }
  }
  bytes.assign(entry, entry + size);
  table = GetI16(entry + 4);
  fieldCount = fields;
  keys = std::move(decoded);
  return true;
}

int DefinitionEntrySize(const uint8_t* entry) {
  if (IsEnd(entry)) return 6;
  const int fields = GetU16(entry + 6);
  const int keyCount = entry[9];
  int size = 10 + 2 * fields;
  if (keyCount == 0 || size > kMaxEntry) return size;
  size += keyCount;
  for (int k = 0; k < keyCount && size <= kMaxEntry; ++k) size += 2 * (entry[10 + 2 * fields + k] & 0x7F);
  return size;
}

int IndexEntrySize(const uint8_t* entry) { return IsEnd(entry) ? 6 : RoundEven(8 + entry[7]); }

int CompareDefinitions(const uint8_t* a, const uint8_t* b, int) { return Order(GetI16(a + 4), GetI16(b + 4)); }

bool IndexLayer::SelectTable(int16_t table) {
  if (selected_ && current_.table == table) return true;
  // A query that reads two tables in turn selects each again and again: the
  // definitions decoded since the definition file last changed are kept.
  const uint64_t changes = definitions_.Changes();
  if (parkedChanges_ != changes) {
    parked_.clear();
    parkedChanges_ = changes;
  }
  const bool currentHolds = selected_ && currentChanges_ == changes;
  const auto parked = std::find_if(parked_.begin(), parked_.end(),
                                   [table](const TableDefinition& definition) { return definition.table == table; });
  if (parked != parked_.end()) {
    if (currentHolds) {
      std::swap(current_, *parked);
    } else {
      current_ = std::move(*parked);
      parked_.erase(parked);
    }
    currentChanges_ = changes;
    selected_ = true;
    return true;
  }
  if (currentHolds) {
    if (parked_.size() >= kParkedDefinitions) parked_.erase(parked_.begin());
    parked_.push_back(std::move(current_));
  }
  selected_ = false;
  std::array<uint8_t, kMaxEntry + 8> entry{};
  PutI32(entry.data(), -1);
  PutI16(entry.data() + 4, table);
  if (table == kEndTable || definitions_.Find(entry.data()) != 0 || !definitions_.ReadCurrent(entry.data())) {
    return false;
  }
  selected_ = current_.Decode(entry.data(), DefinitionEntrySize(entry.data()));
  currentChanges_ = changes;
  return selected_;
}

int IndexLayer::WriteSingleEntry(int16_t table, int field, const CdmVec* value, int32_t record, uint8_t* entry) {
  const int bytes = value ? static_cast<int>(cdm_vec_bytes(value) % 256) : 0;
  const int size = RoundEven(8 + bytes);
  PutI32(entry, record);
  PutI16(entry + 4, table);
  entry[6] = static_cast<uint8_t>(field);
  entry[7] = static_cast<uint8_t>(bytes);
  if (bytes > 0) std::memcpy(entry + 8, value->data, static_cast<size_t>(bytes));
  if (size > 8 + bytes) entry[size - 1] = 0;
  return size;
}

std::vector<uint8_t> IndexLayer::SingleEntry(int16_t table, int field, const CdmVec* value, int32_t record) const {
  std::array<uint8_t, kCompositeEntryBytes> entry;
  const int size = WriteSingleEntry(table, field, value, record, entry.data());
  return std::vector<uint8_t>(entry.begin(), entry.begin() + size);
}

int IndexLayer::WriteCompositeEntry(int16_t table, int key, CdmVec* const* values, int32_t record, int n,
                                    uint8_t* entry) const {
  PutI32(entry, record);
  PutI16(entry + 4, table);
  entry[6] = static_cast<uint8_t>(kCompositeBase + key);
  int size = 8;
  if (key >= 0 && key < static_cast<int>(current_.keys.size())) {
    const std::vector<int>& fields = current_.keys[static_cast<size_t>(key)].fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      const CdmVec* value = values[fields[i]];
      const int bytes = (n > 0 && static_cast<int>(i) >= n) || !value ? 0 : static_cast<int>(cdm_vec_bytes(value) % 256);
      // The key data is limited to 255 bytes; a longer key is cut, never wrapped.
      if (size - 8 + 1 + bytes > 255) break;
      entry[size++] = static_cast<uint8_t>(bytes);
      if (bytes > 0) std::memcpy(entry + size, value->data, static_cast<size_t>(bytes));
      size += bytes;
    }
  }
  entry[7] = static_cast<uint8_t>(size - 8);
  if (size != RoundEven(size)) entry[size++] = 0;
  return size;
}

std::vector<uint8_t> IndexLayer::CompositeEntry(int16_t table, int key, CdmVec* const* values, int32_t record,
                                                int n) const {
  std::array<uint8_t, kCompositeEntryBytes> entry;
  const int size = WriteCompositeEntry(table, key, values, record, n, entry.data());
  return std::vector<uint8_t>(entry.begin(), entry.begin() + size);
}

int IndexLayer::CompareValue(int field, const uint8_t* a, int aBytes, const uint8_t* b, int bBytes) const {
  const uint8_t type = field < current_.fieldCount ? current_.Type(field) : 0;
  switch (type) {
  case 1:
    if (aBytes >= 2 && bBytes >= 2) return Order(GetI16(a), GetI16(b));
    break;
  case 2:
    if (aBytes >= 4 && bBytes >= 4) return Order(GetI32(a), GetI32(b));
    break;
  case 3:
    if (aBytes >= 8 && bBytes >= 8) {
      const double x = std::bit_cast<double>(static_cast<uint64_t>(GetU32(a)) | (static_cast<uint64_t>(GetU32(a + 4)) << 32));
      const double y = std::bit_cast<double>(static_cast<uint64_t>(GetU32(b)) | (static_cast<uint64_t>(GetU32(b + 4)) << 32));
      return CompareDoubles(x, y);
    }
    break;
  case 4:
    return CompareText(reinterpret_cast<const char*>(a), aBytes, reinterpret_cast<const char*>(b), bBytes);
  case 5:
    return CompareCounted(a, aBytes, b, bBytes);
  default: {
    const int fixed = field < current_.fieldCount ? (current_.Flags(field) & kFixedLengthMask) : 0;
    return fixed == 0 ? 0 : CompareCounted(a, std::min(aBytes, fixed), b, std::min(bBytes, fixed));
  }
  }
  return CompareCounted(a, aBytes, b, bBytes);
}

int IndexLayer::Compare(const uint8_t* a, const uint8_t* b, int n) const {
  const int tables = Order(GetI16(a + 4), GetI16(b + 4));
  if (tables != 0 || IsEnd(a)) return tables;
  const int keys = Order(a[6], b[6]);
  if (keys != 0) return keys;
  if (a[7] == 0) return -1;
  if (b[7] == 0) return 1;
  if (a[6] < kCompositeBase) return CompareValue(a[6], a + 8, a[7], b + 8, b[7]);
  const size_t key = static_cast<size_t>(a[6] - kCompositeBase);
  if (key >= current_.keys.size()) return 0;
  const std::vector<int>& fields = current_.keys[key].fields;
  int atA = 8;
  int atB = 8;
  const int endA = 8 + a[7];
  const int endB = 8 + b[7];
  for (size_t i = 0; i < fields.size(); ++i) {
    if (n > 0 && static_cast<int>(i) >= n) return 0;
    if (atA >= endA || atB >= endB) return atA >= endA ? (atB >= endB ? 0 : -1) : 1;
    const int lengthA = std::min<int>(a[atA], endA - atA - 1);
    const int lengthB = std::min<int>(b[atB], endB - atB - 1);
    if (lengthA == 0) return -1;
    if (lengthB == 0) return 1;
    // Numbers of four bytes, the common key, compare here as CompareValue compares them.
    const int field = fields[i];
    const bool longs = lengthA >= 4 && lengthB >= 4 && field < current_.fieldCount && current_.Type(field) == 2;
    const int result = longs ? Order(GetI32(a + atA + 1), GetI32(b + atB + 1))
                             : CompareValue(field, a + atA + 1, lengthA, b + atB + 1, lengthB);
    if (result != 0) return result;
    atA += 1 + lengthA;
    atB += 1 + lengthB;
  }
  return 0;
}

int IndexLayer::CompareEntries(const void* layer, const uint8_t* a, const uint8_t* b, int n) {
  return static_cast<const IndexLayer*>(layer)->Compare(a, b, n);
}

// Key values come in and go out as value vectors only: every caller holds its keys in vectors,
// so no raw-buffer form of a key argument is offered.
bool IndexLayer::Position(int16_t table, int key, bool last, CdmVec* value) {
  if (!SelectTable(table)) return false;
  // A search entry of no key data: its order reads only its first eight bytes.
  std::array<uint8_t, kMaxEntry + 8> entry;
  std::memset(entry.data(), 0, 8);
  PutI32(entry.data(), -1);
  PutI16(entry.data() + 4, table);
  entry[6] = static_cast<uint8_t>(last ? key + 1 : key);
  if (last && key + 1 > 255) {
    // Past the highest key number: the first entry of the next table.
    PutI16(entry.data() + 4, static_cast<int16_t>(table + 1));
    entry[6] = 0;
  }
  if (index_.Find(entry.data()) < 0) return false;
  if (last && index_.Prev(entry.data()) != 0) return false;
  if (!index_.ReadCurrent(entry.data())) return false;
  if (GetI16(entry.data() + 4) != table || entry[6] != key) return false;
  if (value) {
    value->count = 0;
    if (!cdm_vec_append(value, entry[7] / value->elementSize, entry.data() + 8)) return false;
  }
  return true;
}

bool IndexLayer::First(int16_t table, int key, CdmVec* value) { return Position(table, key, false, value); }
bool IndexLayer::Last(int16_t table, int key, CdmVec* value) { return Position(table, key, true, value); }

int IndexLayer::CurrentEntry(int16_t* table, int* key, CdmVec* value, int32_t* record) {
  std::array<uint8_t, kMaxEntry + 8> entry; // filled by the read
  if (!index_.ReadCurrent(entry.data()) || IsEnd(entry.data())) return 0;
  if (!SelectTable(GetI16(entry.data() + 4))) return 0;
  if (table) *table = GetI16(entry.data() + 4);
  if (key) *key = entry[6];
  if (record) *record = GetI32(entry.data());
  if (value) {
    value->count = 0;
    if (!cdm_vec_append(value, entry[7] / value->elementSize, entry.data() + 8)) return 0;
  }
  return 1;
}

bool IndexLayer::Matches(SearchOp op, const uint8_t* current, const uint8_t* entry, int n) const {
  const int r = Compare(current, entry, n);
  switch (op) {
  case SearchOp::Less: return r < 0;
  case SearchOp::LessEqual: return r <= 0;
  case SearchOp::Equal: return r == 0;
  case SearchOp::GreaterEqual: return r >= 0;
  case SearchOp::Greater: return r > 0;
  case SearchOp::Prefix: {
    if (r < 0 || IsEnd(current) || GetI16(current + 4) != GetI16(entry + 4) || current[6] != entry[6]) return false;
    if (!IsTextKey(entry[6])) return false;
    const int prefix = static_cast<int>(strnlen(reinterpret_cast<const char*>(entry + 8), entry[7]));
    if (current[7] < prefix) return false;
    return CompareText(reinterpret_cast<const char*>(current + 8), prefix, reinterpret_cast<const char*>(entry + 8),
                       prefix) == 0;
  }
  }
  return false;
}

bool IndexLayer::IsTextKey(int key) const {
  return key < kCompositeBase && key < current_.fieldCount && current_.Type(key) == 4;
}

bool IndexLayer::IsWholeUniqueKey(int key, int n) const {
  if (key < kCompositeBase || static_cast<size_t>(key - kCompositeBase) >= current_.keys.size()) return false;
  const TableDefinition::Key& composite = current_.keys[static_cast<size_t>(key - kCompositeBase)];
  return composite.unique && (n <= 0 || n >= static_cast<int>(composite.fields.size()));
}

bool IndexLayer::InPrefixRange(const uint8_t* current, const uint8_t* entry) const {
  return IsTextKey(entry[6]) && BelowPrefixBound(reinterpret_cast<const char*>(current + 8), current[7],
                                                 reinterpret_cast<const char*>(entry + 8), entry[7]);
}

int IndexLayer::Collect(SearchOp op, const uint8_t* entry, CdmVec* result, int n) {
  if (!result || !SelectTable(GetI16(entry + 4))) return 0;
  std::array<uint8_t, kMaxEntry + 8> current; // written before it is read: not cleared
  const int16_t table = GetI16(entry + 4);
  if (op == SearchOp::Less || op == SearchOp::LessEqual) {
    if (!First(table, entry[6], nullptr)) return 0;
  } else if (op == SearchOp::GreaterEqual || op == SearchOp::Greater) {
    if (!Last(table, entry[6], nullptr)) return 0;
  } else {
    std::memcpy(current.data(), entry, static_cast<size_t>(IndexEntrySize(entry)));
    const int found = index_.Find(current.data(), n);
    if (found < 0 || (op == SearchOp::Equal && found != 0)) return 0;
  }
  const bool backwards = op == SearchOp::GreaterEqual || op == SearchOp::Greater;
  // A unique key holds one entry of each whole key: a search for one ends at its match.
  const bool single = op == SearchOp::Equal && IsWholeUniqueKey(entry[6], n);
  // Each step hands over the entry it moves onto, so only the first is read.
  if (!index_.ReadCurrent(current.data())) return 1;
  for (;;) {
    if (IsEnd(current.data())) break;
    // Only entries of this table and key are results; the order puts them together.
    if (GetI16(current.data() + 4) != table || current[6] != entry[6]) break;
    const bool match = Matches(op, current.data(), entry, n);
    // A prefix scan steps over the texts that begin with the prefix in another
    // letter case or accent, which sort among the matches, and ends only past them.
    if (!match && (op != SearchOp::Prefix || !InPrefixRange(current.data(), entry))) break;
    if (match && !AppendRecord(result, current.data())) return 0;
    if (match && single) break;
    const int moved = backwards ? index_.Prev(current.data()) : index_.Next(current.data());
    if (moved != 0) break;
  }
  return 1;
}

int IndexLayer::CollectBetween(int16_t table, int key, const Bound& lower, const Bound& upper, CdmVec* result) {
  if (!result || !SelectTable(table)) return 0;
  std::array<uint8_t, kMaxEntry + 8> current; // written before it is read: not cleared
  const int keyByte = kCompositeBase + key;
  if (lower.entry) {
    std::memcpy(current.data(), lower.entry, static_cast<size_t>(IndexEntrySize(lower.entry)));
    // Leaves the cursor on the first entry not below lower.
    if (index_.Find(current.data(), lower.n) < 0) return 0;
  } else if (!First(table, keyByte, nullptr)) {
    return 0;
  }
  if (!index_.ReadCurrent(current.data())) return 1;
  for (;;) {
    if (IsEnd(current.data()) || GetI16(current.data() + 4) != table || current[6] != keyByte) break;
    // Only an exclusive lower bound drops the entries equal to it.
    const bool atLower = lower.entry && !lower.inclusive && Compare(current.data(), lower.entry, lower.n) == 0;
    if (upper.entry) {
      const int r = Compare(current.data(), upper.entry, upper.n);
      if (r > 0 || (r == 0 && !upper.inclusive)) break;
    }
    if ((!atLower || lower.inclusive) && !AppendRecord(result, current.data())) return 0;
    if (index_.Next(current.data()) != 0) break;
  }
  return 1;
}

int32_t IndexLayer::CountKey(int16_t table, int key) {
  const int keyByte = kCompositeBase + key;
  if (!First(table, keyByte, nullptr)) return 0;
  std::array<uint8_t, kMaxEntry + 8> current; // written before it is read: not cleared
  if (!index_.ReadCurrent(current.data())) return 0;
  int32_t count = 0;
  while (!IsEnd(current.data()) && GetI16(current.data() + 4) == table && current[6] == keyByte) {
    ++count;
    if (index_.Next(current.data()) != 0) break;
  }
  return count;
}

int IndexLayer::Search(int16_t table, SearchOp op, int key, CdmVec* const* values, CdmVec* result, int n) {
  if (!result || !SelectTable(table)) return 0;
  const int32_t before = result->count;
  std::array<uint8_t, kCompositeEntryBytes> entry;
  (void)WriteCompositeEntry(table, key, values, -1, n, entry.data());
  return Collect(op, entry.data(), result, n) && result->count > before ? 1 : 0;
}

int IndexLayer::SearchField(int16_t table, SearchOp op, int field, const CdmVec* value, CdmVec* result) {
  if (!result || !SelectTable(table)) return 0;
  const int32_t before = result->count;
  const std::vector<uint8_t> entry = SingleEntry(table, field, value, -1);
  return Collect(op, entry.data(), result, 0) && result->count > before ? 1 : 0;
}

} // namespace cdm
