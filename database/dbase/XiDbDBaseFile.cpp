/*
 * Keeps one table in a .dbf data file of fixed-length records and a .dbx file holding the order of
 * its indexes. Open reads the header, borrows the table's indexes and takes their order from the
 * .dbx file; an index it does not find there is built from the records on first use. Each index is
 * held in memory as a sorted vector of record positions plus the key values of those records, so a
 * rank is a place in that vector and Search is a binary search. Reads go through a small record
 * cache, while writes go to the data file first, then to the cache and the index vectors, and last
 * to the header. The index vectors reach the disk only in Close, and only when something marked
 * them dirty.
 */
#include "database/dbase/XiDbDBaseFile.h"

#include "core/XiValueType.h"
#include "core/XiVariable.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kTerminator = 0x0D;
// Size of the file header's fixed part and also of each field descriptor after it, hence the
// recurring 32 x fields + 33 with the terminator byte.
constexpr size_t kDescriptorSize = 32;
// One index file entry: two bytes of subtree height, four of rank, four of record position.
constexpr size_t kEntrySize = 10;

// Numbers in both files are little-endian; putting them together byte by byte keeps the result
// independent of the host's byte order and of alignment.
uint16_t GetU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }
uint32_t GetU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
void PutU16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}
void PutU32(uint8_t* bytes, uint32_t value) {
  for (int shift = 0; shift < 4; ++shift)
    bytes[shift] = static_cast<uint8_t>(value >> (8 * shift));
}

// Size 0 succeeds without touching the file, which an index section of a table without records
// relies on.
bool ReadExactly(std::FILE* file, uint8_t* bytes, size_t size) {
  return size == 0 || std::fread(bytes, 1, size, file) == size;
}

//! The type letter of a value type code, or 0 for a type the file cannot hold.
char LetterOf(XiTypeCode code) {
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return 'C';
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return 'N';
  case XiTypeCode::Boolean: return 'L';
  default: return 0;
  }
}

// A blank or unknown field still yields a value of a definite type. Letters other than C and N
// fall to Boolean.
XiValue EmptyValueOf(char letter) {
  const XiTypeCode code = letter == 'C' ? XiTypeCode::VarString
                          : letter == 'N' ? XiTypeCode::Double
                                          : XiTypeCode::Boolean;
  return XiValue::InitOfType(XiValueTypeImp::InitOfCode(code));
}

//! -1, 0 or 1; values the compare table cannot order count as equal.
int32_t CompareValues(const XiValue& first, const XiValue& second, bool descending) {
  // Nulls sort first in ascending order. The not-comparable marker is replaced before the sign is
  // turned, so a descending field cannot make an order out of it, and the negation also moves
  // nulls to the end.
  int32_t result = first->Compare(*second, kNullsFirst);
  if (result == kNotComparable)
    result = 0;
  return descending ? -result : result;
}

//! Height of a balanced subtree of `size` entries (a missing child is -1).
int16_t BalancedHeight(size_t size) {
  // Counts the halvings: size 1 gives 0, sizes 2 and 3 give 1, sizes 4 to 7 give 2. This matches
  // the split in WriteIndexFile, whose lower half has size / 2 entries and is never smaller than
  // the upper one.
  int16_t height = -1;
  for (; size > 0; size /= 2)
    ++height;
  return height;
}

} // namespace

// One index in memory: a sorted vector, not linked nodes; the balanced tree exists only in the
// layout of the index file. Entries are ordered by key and then by position. Keys lie by record
// number, not by rank, so moving an entry does not move its key.
struct XiDbDBaseFile::Tree {
  const XiDbIndexImp* index = nullptr;
  XiString name;
  uint32_t dataStart = 0;
  uint32_t recordLength = 1;
  std::vector<uint32_t> entries;          //!< record positions in key order: the rank is the index
  size_t width = 0;                       //!< the index's field count
  std::vector<XiValue> keys;              //!< the index fields' values, `width` per record number

  //! The record's key (`width` values); null for a record whose key was never read.
  const XiValue* KeyOf(uint32_t position) const {
    // The position is turned into a record number and scaled by the width. With data starting at
    // 129, records of 20 bytes and two index fields, position 169 is record 2 and its key starts
    // at element 4.
    const size_t start = (position - dataStart) / recordLength * width;
    return width > 0 && start + width <= keys.size() ? keys.data() + start : nullptr;
  }
};

XiDbDBaseFile::XiDbDBaseFile() = default;

XiDbDBaseFile::~XiDbDBaseFile() { Close(); }

bool XiDbDBaseFile::Fail(const std::string& reason) {
  reason_ = reason;
  return false;
}

// Builds descriptors from the table's fields, writes an empty data file and then goes through
// Open, so that a new file ends in the same state as an existing one. An existing data file of
// that name is truncated, so the caller decides whether creating is wanted.
bool XiDbDBaseFile::Create(const XiString& baseName, XiDbTableImp& table) {
  const int32_t count = table.GetFieldCount();
  if (count == 0)
    return Fail("a table without fields cannot be stored");
  // The header length is stored in 16 bits, which limits a table to 2046 fields: 32 x 2046 + 33 is
  // 65505, while one more field gives 65537.
  if (32 * count + 33 > 0xFFFF)
    return Fail("too many fields for a data file header");
  // Every field is checked before the file is opened: a table that cannot be
  // stored neither truncates a data file of that name nor leaves half of one.
  std::vector<uint8_t> descriptors(kDescriptorSize * static_cast<size_t>(count), 0);
  // Starts at 1 for the deletion mark in front of the fields. Widths of 10, 8 and 1 give a record
  // of 20 bytes.
  uint32_t recordLength = 1;
  for (int32_t position = 0; position < count; ++position) {
    const XiDbFieldImp& field = *table.FieldAt(position);
    const char letter = LetterOf(field.GetType()->GetTypeCode());
    if (letter == 0)
      return Fail(std::string("field ") + field.GetName().GetText() + " has a type a data file cannot hold");
    const int32_t width = field.GetType()->GetDisplayWidth();
    if (width < 1 || width > kMaxFieldLength)
      return Fail(std::string("field ") + field.GetName().GetText() + " needs " + std::to_string(width) +
                  " bytes; a data file field holds 1 to 255");
    // The descriptor is zeroed beforehand, so a shorter name is zero-padded and the decimals byte
    // 17 stays 0. Number fields created here therefore take the path without decimals in WriteRow.
    uint8_t* descriptor = descriptors.data() + kDescriptorSize * static_cast<size_t>(position);
    const size_t nameLength = std::min<size_t>(11, static_cast<size_t>(field.GetName().GetLength()));
    // Fields are found by their first 11 characters: two that share them
    // would write into one another.
    for (int32_t before = 0; before < position; ++before)
      if (strncasecmp(table.FieldAt(before)->GetName().GetText(), field.GetName().GetText(), 11) == 0)
        return Fail(std::string("fields ") + table.FieldAt(before)->GetName().GetText() + " and " +
                    field.GetName().GetText() + " share the 11 characters a data file keeps of a name");
    std::memcpy(descriptor, field.GetName().GetText(), nameLength);
    descriptor[11] = static_cast<uint8_t>(letter);
    descriptor[16] = static_cast<uint8_t>(width);
    recordLength += static_cast<uint32_t>(width);
  }
  if (recordLength > 0xFFFF)
    return Fail("the record is longer than a data file can hold");
  uint8_t header[32] = {};
  // Version 3 passes the check in ReadHeader. The date and the record count stay 0 until
  // WriteHeader runs after the reopening.
  header[0] = 3;
  PutU16(header + 8, static_cast<uint16_t>(32 * count + 33));
  PutU16(header + 10, static_cast<uint16_t>(recordLength));
  const std::string path = std::string(baseName.GetText()) + ".dbf";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return Fail("cannot create " + path);
  bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                 std::fwrite(descriptors.data(), 1, descriptors.size(), file) == descriptors.size() &&
                 std::fputc(kTerminator, file) != EOF;
  // The close comes first in the expression so that it happens even after a failed write; its own
  // result counts too, because buffered bytes may reach the disk only then.
  written = std::fclose(file) == 0 && written;
  if (!written)
    return Fail("cannot write " + path);
  std::remove((std::string(baseName.GetText()) + ".dbx").c_str()); // an old index file describes other records
  if (!Open(baseName, table))
    return false;
  return WriteHeader();
}

// Returns true with a reason set when the file was usable but needed repair, such as a short data
// file or an index file that did not match. Callers must judge by the result, not by an empty
// reason.
bool XiDbDBaseFile::Open(const XiString& baseName, XiDbTableImp& table) {
  Close();
  reason_.clear();
  baseName_ = baseName;
  const std::string path = std::string(baseName.GetText()) + ".dbf";
  // This mode needs an existing file and never creates or truncates one.
  data_ = std::fopen(path.c_str(), "r+b");
  if (!data_)
    return Fail("cannot open " + path);
  if (!ReadHeader(table)) {
    // ReadHeader may have added fields before it failed, so they are dropped together with the
    // file.
    std::fclose(data_);
    data_ = nullptr;
    fields_.clear();
    return false;
  }
  // The table's order is kept because the first index is the one that InsertRecord and
  // UpdateRecord use to identify a record. The pointers are borrowed, so the indexes must outlive
  // the open file.
  for (int32_t index = 0; index < table.GetIndexCount(); ++index)
    indexes_.push_back(table.IndexAt(index).Get());
  // Must come before the index file is read: checking its entries loads keys through ReadRecord,
  // which reads into this buffer. The index list has to be filled by then for the same reason, as
  // section names are looked up in it.
  scratch_.assign(recordLength_, kBlank);
  ReadIndexFile();
  return true;
}

bool XiDbDBaseFile::ReadHeader(XiDbTableImp& table) {
  if (!ReadExactly(data_, header_, sizeof header_))
    return Fail("the data file is shorter than its header");
  // Only the low three bits are the version, so a file with higher flag bits set, such as 0x83, is
  // accepted as version 3.
  const uint8_t version = header_[0] & 0x07;
  if (version < 3 || version > 5)
    return Fail("not a dBase data file (version byte " + std::to_string(header_[0]) + ")");
  const uint16_t headerLength = GetU16(header_ + 8);
  // The smallest header with a field is 32 bytes of fixed part, one descriptor of 32 and the
  // terminator.
  if (headerLength < 65)
    return Fail("the header holds no field");
  // Rounds down, so extra header bytes that do not fill a descriptor are ignored. A length of 129
  // gives (129 - 33) / 32 = 3 fields.
  const size_t count = (headerLength - 33u) / 32u;
  std::vector<uint8_t> descriptors(kDescriptorSize * count);
  if (!ReadExactly(data_, descriptors.data(), descriptors.size()))
    return Fail("the header claims " + std::to_string(count) + " fields; the file holds fewer");
  // The byte after the descriptors should be 0x0D; other programs' files
  // are read whatever it holds, as the header length says where records start.
  uint32_t offset = 1;
  for (size_t index = 0; index < count; ++index) {
    const uint8_t* descriptor = descriptors.data() + kDescriptorSize * index;
    XiDbDBaseFieldDesc field;
    const char* name = reinterpret_cast<const char*>(descriptor);
    // A name that uses all 11 bytes has no terminating zero, hence the bounded length.
    field.name.assign(name, strnlen(name, 11));
    field.type = static_cast<char>(descriptor[11]);
    field.length = descriptor[16];
    field.decimals = descriptor[17];
    field.offset = offset;
    offset += field.length;
    fields_.push_back(field);
  }
  // The header length rather than 32 x fields + 33: both agree for the files
  // written here, and the scan that builds an index starts records there too.
  dataStart_ = headerLength;
  // The check below also rules out a record length of 0, since the offset starts at 1; the
  // divisions by the record length here and in ReadRecord depend on that.
  recordLength_ = GetU16(header_ + 10);
  recordCount_ = GetU32(header_ + 4);
  // A record longer than its fields keeps bytes no field reads; a shorter one
  // would put fields past the record's end.
  if (recordLength_ < offset)
    return Fail("the record length " + std::to_string(recordLength_) + " is shorter than the fields' " +
                std::to_string(offset));
  if (std::fseek(data_, 0, SEEK_END) != 0)
    return Fail("cannot measure the data file");
  const long size = std::ftell(data_);
  if (size < 0)
    return Fail("cannot measure the data file");
  // A file cut short (a copy or a write that did not finish) is read up to
  // its last whole record; the header is put right when a record is written.
  const uint64_t held = static_cast<uint64_t>(size) > dataStart_
                            ? (static_cast<uint64_t>(size) - dataStart_) / recordLength_
                            : 0;
  if (held < recordCount_) {
    reason_ = "the header claims " + std::to_string(recordCount_) + " records; the file holds " +
              std::to_string(held) + ", which are read";
    recordCount_ = static_cast<uint32_t>(held);
  }
  // Computed in 64 bits, because positions are kept in 32 bits throughout and would wrap silently.
  if (dataStart_ + static_cast<uint64_t>(recordLength_) * recordCount_ > 0xFFFFFFFFull)
    return Fail("the records reach past the 4 GB a record position can address");
  (void)table;
  return true;
}

// May be called on a closed file, as Open does at its start. The index file must be written before
// the trees are cleared, because it is made from them.
void XiDbDBaseFile::Close() {
  if (data_ && dirty_)
    WriteIndexFile();
  if (data_)
    std::fclose(data_);
  data_ = nullptr;
  fields_.clear();
  indexes_.clear();
  trees_.clear();
  for (CacheSlot& slot : cache_)
    slot = CacheSlot();
  scratch_.clear();
  dirty_ = false;
  indexFileUsed_ = false;
  recordCount_ = 0;
  recordLength_ = 0;
  dataStart_ = 0;
}

bool XiDbDBaseFile::WriteHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The year is stored as years since 1900, which is how tm_year counts, so 2024 becomes 124; the
  // month is stored from 1.
  header_[1] = static_cast<uint8_t>(local.tm_year);
  header_[2] = static_cast<uint8_t>(local.tm_mon + 1);
  header_[3] = static_cast<uint8_t>(local.tm_mday);
  PutU32(header_ + 4, recordCount_);
  // Rewrites only the first 32 bytes, so the descriptors stay as they were read and header bytes
  // not set here keep their values.
  if (std::fseek(data_, 0, SEEK_SET) != 0 || std::fwrite(header_, 1, sizeof header_, data_) != sizeof header_)
    return false;
  return std::fflush(data_) == 0;
}

// Returns the bytes of the record at a file position, or null when the position is not the start
// of a counted record. The pointer leads into a cache slot and holds only until a later read
// reuses that slot, so callers that need the bytes longer copy them.
const uint8_t* XiDbDBaseFile::ReadRecord(uint32_t position) {
  if (!data_ || position < dataStart_ || (position - dataStart_) % recordLength_ != 0 ||
      (position - dataStart_) / recordLength_ >= recordCount_)
    return nullptr;
  // The initial limit lies above the cap of 100 on uses, so a full cache always yields a slot to
  // replace.
  int32_t least = -1;
  int16_t leastUses = 1000;
  int32_t slot = 0;
  // Slots are filled from the front and emptied only by Close, so the first empty one ends the
  // search. If the loop runs to the end, the cache is full and the least used slot gives way.
  for (; slot < kCacheSlots && cache_[slot].position != kNone; ++slot) {
    CacheSlot& taken = cache_[slot];
    if (taken.position == position) {
      if (taken.uses < 100)
        ++taken.uses;
      return taken.bytes.data();
    }
    if (taken.uses < leastUses) {
      least = slot;
      leastUses = taken.uses;
    }
  }
  // Read into the scratch buffer first, so that a failed read leaves the cached record in the
  // chosen slot intact.
  if (std::fseek(data_, static_cast<long>(position), SEEK_SET) != 0 ||
      !ReadExactly(data_, scratch_.data(), recordLength_))
    return nullptr;
  CacheSlot& chosen = cache_[slot < kCacheSlots ? slot : least];
  chosen.bytes = scratch_;
  chosen.position = position;
  chosen.uses = 1;
  // Each miss ages all filled slots, the new one included, which thus starts at 0. Records that
  // were popular once lose their place unless they are read again.
  for (CacheSlot& taken : cache_)
    if (taken.position != kNone)
      --taken.uses;
  return chosen.bytes.data();
}

// The cache is changed only after the write and flush succeed, so after a failure a cached copy
// still shows the old record. UpdateRecord relies on this when it puts entries back.
bool XiDbDBaseFile::WriteRecord(uint32_t position, const uint8_t* bytes) {
  if (std::fseek(data_, static_cast<long>(position), SEEK_SET) != 0 ||
      std::fwrite(bytes, 1, recordLength_, data_) != recordLength_ || std::fflush(data_) != 0)
    return false;
  for (CacheSlot& slot : cache_)
    if (slot.position == position)
      std::memcpy(slot.bytes.data(), bytes, recordLength_);
  return true;
}

// Ignores case and compares 11 characters at most, as the file keeps no more of a name. Create
// refuses tables whose fields would collide under this rule.
const XiDbDBaseFieldDesc* XiDbDBaseFile::FindField(const XiString& name) const {
  for (const XiDbDBaseFieldDesc& field : fields_)
    if (strncasecmp(field.name.c_str(), name.GetText(), 11) == 0)
      return &field;
  return nullptr;
}

// Cuts the field at its first zero byte, strips blanks on both sides and converts the rest by the
// type letter. A missing record or name gives the number 0; an unknown name gives the empty value
// of the last field's type.
XiValue XiDbDBaseFile::ReadFieldValue(const XiString& name, const uint8_t* record) const {
  if (!record || fields_.empty() || name.IsEmpty())
    return XiValue::InitFromLong(0);
  const XiDbDBaseFieldDesc* field = FindField(name);
  if (!field)
    return EmptyValueOf(fields_.back().type);
  const char* begin = reinterpret_cast<const char*>(record + field->offset);
  const char* end = begin + strnlen(begin, field->length);
  while (end > begin && end[-1] == ' ')
    --end;
  while (begin < end && *begin == ' ')
    ++begin;
  if (begin == end)
    return EmptyValueOf(field->type);
  if (field->type == 'C')
    return XiValue::InitFromString(XiString(std::string(begin, end).c_str()));
  if (field->type == 'N')
    return XiValue::InitFromDouble(LeadingNumber(begin, end));
  // A logical field is decided by its first character alone; anything unrecognised, such as a
  // question mark, reads like a blank field.
  if (*begin == '0' || *begin == 'F' || *begin == 'f')
    return XiValue::InitFromBool(0);
  if (*begin == '1' || *begin == 'T' || *begin == 't')
    return XiValue::InitFromBool(1);
  return EmptyValueOf(field->type);
}

void XiDbDBaseFile::WriteFieldText(const XiString& name, const XiString& text, uint8_t* record) const {
  const XiDbDBaseFieldDesc* field = FindField(name);
  if (!field || field->length == 0)
    return; // a field of no length (other programs' files) holds nothing
  uint8_t* bytes = record + field->offset;
  // Longer text is cut to the field without notice; WriteRow checks numbers for this before
  // calling.
  const size_t copied = std::min<size_t>(field->length, static_cast<size_t>(text.GetLength()));
  std::memcpy(bytes, text.GetText(), copied);
  std::memset(bytes + copied, 0, field->length - copied);
  // Turns the zero padding into blanks from the end backwards. Text "ab" in a field of 5 is stored
  // with three blanks; for empty text the loop stops before byte 0, which stays zero and makes the
  // field read as empty.
  for (size_t index = field->length - 1; index > 0 && bytes[index] == 0; --index)
    bytes[index] = kBlank;
}

void XiDbDBaseFile::LoadRow(XiDbRowImp& row, const uint8_t* record) const {
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    const XiDbColumnImp& column = *row.ColumnAt(index);
    if (column.GetVariable())
      column.GetVariable()->SetValue(ReadFieldValue(column.GetName(), record));
  }
}

// Works on the caller's buffer only, which may be partly filled when this returns false; both
// callers pass a copy and drop it then. Columns without a field in the file are skipped, and null
// values are stored as empty text.
bool XiDbDBaseFile::WriteRow(XiDbRowImp& row, uint8_t* record) {
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    const XiDbColumnImp& column = *row.ColumnAt(index);
    const XiValue value = column.GetValue();
    const XiDbDBaseFieldDesc* field = FindField(column.GetName());
    XiString text = value && !value->IsNull() ? value.AsString() : XiString();
    if (field && field->type == 'N' && !text.IsEmpty()) {
      // At the field's decimals the whole text must fit; without them cutting
      // decimals only loses precision, while cutting digits before the point or
      // an exponent would store another number.
      if (field->decimals > 0)
        text = NumberText(value.AsDouble(), field->decimals);
      const bool fits = field->decimals > 0 ? static_cast<size_t>(text.GetLength()) <= field->length
                                            : NumberFits(text.GetText(), field->length);
      if (!fits) {
        reason_ = std::string("the number ") + text.GetText() + " does not fit field " + field->name;
        refusal_ = kRefusedValue;
        return false;
      }
    }
    WriteFieldText(column.GetName(), text, record);
  }
  return true;
}

bool XiDbDBaseFile::NumberFits(const char* text, size_t length) {
  const size_t size = std::strlen(text);
  if (size <= length)
    return true;
  // For a length of 4, "3.14159" passes and is later cut to "3.14", while "12345" has no point to
  // cut after and "1.5e10" would lose its exponent.
  const char* point = std::strchr(text, '.');
  return point && static_cast<size_t>(point - text) <= length && !std::strpbrk(text, "eE");
}

XiString XiDbDBaseFile::NumberText(double number, int decimals) {
  // Large enough for the longest double in fixed notation: 309 digits before the point, a sign,
  // and the decimals as far as they fit; snprintf cuts the rest.
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, number);
  return XiString(text);
}

double XiDbDBaseFile::LeadingNumber(const char* begin, const char* end) {
  // As the C library reads a number: an optional sign, digits with a point and
  // an exponent, anything after them ignored; a field that starts with no
  // number (overflow stars, letters) reads as 0.
  const bool negative = begin < end && *begin == '-';
  // from_chars takes no plus sign, so the sign is handled by hand. The test that follows then
  // keeps out a second sign and words such as "inf" that from_chars would accept.
  if (begin < end && (*begin == '+' || *begin == '-'))
    ++begin;
  if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.'))
    return 0;
  double number = 0;
  const auto parsed = std::from_chars(begin, end, number, std::chars_format::general);
  if (parsed.ec != std::errc())
    return 0;
  return negative ? -number : number;
}

std::vector<XiValue> XiDbDBaseFile::KeyFromRow(const XiDbIndexImp& index, const XiDbRowImp& row) {
  std::vector<XiValue> key;
  for (int32_t field = 0; field < index.FieldCount(); ++field) {
    // Row values are found by the field's position in the table, whereas LoadKey goes by field
    // name in the file. A missing column leaves an empty value, at which CompareEntry stops
    // comparing.
    const XiDbColumn column = row.GetColumn(index.IndexFieldAt(field).GetField()->GetPosition());
    key.push_back(column ? column->GetValue() : XiValue());
  }
  return key;
}

// Index names are matched exactly, including case, unlike field names.
const XiDbIndexImp* XiDbDBaseFile::FindIndex(const XiString& indexName) const {
  for (const XiDbIndexImp* index : indexes_)
    if (std::strcmp(index->GetName().GetText(), indexName.GetText()) == 0)
      return index;
  return nullptr;
}

// Reads the key from the stored record, so the tree orders by what the file really holds after
// cutting and rounding. The record must already be counted, or ReadRecord rejects its position.
bool XiDbDBaseFile::LoadKey(Tree& tree, uint32_t position) {
  const uint8_t* record = ReadRecord(position);
  if (!record)
    return false;
  const size_t start = (position - dataStart_) / recordLength_ * tree.width;
  // Doubling keeps repeated appends from copying the whole key store each time.
  if (tree.keys.size() < start + tree.width)
    tree.keys.resize(std::max(start + tree.width, tree.keys.size() * 2));
  for (size_t field = 0; field < tree.width; ++field)
    tree.keys[start + field] =
        ReadFieldValue(tree.index->IndexFieldAt(static_cast<int32_t>(field)).GetField()->GetName(), record);
  return true;
}

// Negative when the entry sorts before the key. Only the fields both sides have are compared, and
// an empty key value ends the comparison as equal, so a shorter key matches all entries that share
// its leading values.
int32_t XiDbDBaseFile::CompareEntry(const Tree& tree, uint32_t position, const XiValue* key, size_t size) {
  const XiValue* entry = tree.KeyOf(position);
  if (!entry || !key)
    return 0;
  const size_t count = std::min(tree.width, size);
  for (size_t field = 0; field < count; ++field) {
    if (!key[field])
      return 0;
    const int32_t result =
        CompareValues(entry[field], key[field], tree.index->IndexFieldAt(static_cast<int32_t>(field)).IsDescending());
    if (result != 0)
      return result;
  }
  return 0;
}

bool XiDbDBaseFile::EntryBefore(const Tree& tree, uint32_t first, uint32_t second) {
  const int32_t result = CompareEntry(tree, first, tree.KeyOf(second), tree.width);
  // Equal keys are ordered by position. Different records thus never tie, which gives each entry
  // one definite place and lets RemoveEntry find exactly the record it is after among duplicates.
  return result != 0 ? result < 0 : first < second;
}

// The rank of the first entry not before the key, or the entry count if there is none. Together
// with UpperBound it encloses the entries equal to the key.
size_t XiDbDBaseFile::LowerBound(const Tree& tree, const std::vector<XiValue>& key) {
  const auto found = std::partition_point(tree.entries.begin(), tree.entries.end(), [&](uint32_t entry) {
    return CompareEntry(tree, entry, key.data(), key.size()) < 0;
  });
  return static_cast<size_t>(found - tree.entries.begin());
}

size_t XiDbDBaseFile::UpperBound(const Tree& tree, const std::vector<XiValue>& key) {
  const auto found = std::partition_point(tree.entries.begin(), tree.entries.end(), [&](uint32_t entry) {
    return CompareEntry(tree, entry, key.data(), key.size()) <= 0;
  });
  return static_cast<size_t>(found - tree.entries.begin());
}

void XiDbDBaseFile::InsertEntry(Tree& tree, uint32_t position) {
  if (!LoadKey(tree, position))
    return;
  if (tree.entries.empty() || EntryBefore(tree, tree.entries.back(), position)) {
    tree.entries.push_back(position); // the common case of keys appended in order
    return;
  }
  const auto place = std::partition_point(tree.entries.begin(), tree.entries.end(),
                                          [&](uint32_t entry) { return EntryBefore(tree, entry, position); });
  tree.entries.insert(place, position);
}

void XiDbDBaseFile::RemoveEntry(Tree& tree, uint32_t position) {
  // The key held is the record's as it stands, read before the record changes.
  const auto place = std::partition_point(tree.entries.begin(), tree.entries.end(),
                                          [&](uint32_t entry) { return EntryBefore(tree, entry, position); });
  if (place != tree.entries.end() && *place == position)
    tree.entries.erase(place);
}

// Returns the index's tree, building it by a scan of the records if it is not there yet. Null
// means a closed file or an unknown name. The pointer survives the building of further trees, as
// the list holds them by pointer.
XiDbDBaseFile::Tree* XiDbDBaseFile::FindIndexTree(const XiString& indexName) {
  for (const std::unique_ptr<Tree>& tree : trees_)
    if (std::strcmp(tree->name.GetText(), indexName.GetText()) == 0)
      return tree.get();
  const XiDbIndexImp* index = FindIndex(indexName);
  if (!index || !data_)
    return nullptr;
  auto tree = std::make_unique<Tree>();
  tree->index = index;
  tree->name = index->GetName();
  tree->dataStart = dataStart_;
  tree->recordLength = recordLength_;
  tree->width = static_cast<size_t>(index->FieldCount());
  tree->entries.reserve(recordCount_);
  tree->keys.reserve(recordCount_ * tree->width);
  for (uint32_t record = 0; record < recordCount_; ++record)
    if (LoadKey(*tree, dataStart_ + record * recordLength_))
      tree->entries.push_back(dataStart_ + record * recordLength_);
  // All keys are loaded before sorting, because the comparison reads them from the tree and not
  // from the file.
  std::sort(tree->entries.begin(), tree->entries.end(),
            [&](uint32_t first, uint32_t second) { return EntryBefore(*tree, first, second); });
  trees_.push_back(std::move(tree));
  // A newly built tree is not in the index file yet, so even a session that only reads has to
  // write it at close.
  dirty_ = true;
  return trees_.back().get();
}

// Returns a rank or -1. For keys 10, 20, 20, 30: exactly 20 gives 1, at least 25 gives 3, above 20
// gives 3, at most 20 gives 2, below 20 gives 0 and below 10 gives -1. The modes follow index
// order, so on a descending field "above" means smaller values.
int32_t XiDbDBaseFile::Search(const XiString& indexName, const std::vector<XiValue>& key, int32_t mode) {
  Tree* tree = FindIndexTree(indexName);
  if (!tree || tree->entries.empty())
    return -1;
  const int32_t count = static_cast<int32_t>(tree->entries.size());
  switch (mode) {
  case kDBaseExactly: {
    const int32_t rank = static_cast<int32_t>(LowerBound(*tree, key));
    const bool equal = rank < count && CompareEntry(*tree, tree->entries[static_cast<size_t>(rank)], key.data(),
                                                    key.size()) == 0;
    return equal ? rank : -1;
  }
  case kDBaseAtLeast: {
    const int32_t rank = static_cast<int32_t>(LowerBound(*tree, key));
    return rank < count ? rank : -1;
  }
  case kDBaseAbove: {
    const int32_t rank = static_cast<int32_t>(UpperBound(*tree, key));
    return rank < count ? rank : -1;
  }
  case kDBaseAtMost: return static_cast<int32_t>(UpperBound(*tree, key)) - 1;
  case kDBaseBelow: return static_cast<int32_t>(LowerBound(*tree, key)) - 1;
  default: return -1;
  }
}

// A rank is good only until the next insert or update moves entries; the returned position stays
// with the record.
uint32_t XiDbDBaseFile::ReadRowAtRank(const XiString& indexName, int32_t rank, XiDbRowImp& row) {
  Tree* tree = FindIndexTree(indexName);
  if (!tree || rank < 0 || static_cast<size_t>(rank) >= tree->entries.size())
    return kNone;
  const uint32_t position = tree->entries[static_cast<size_t>(rank)];
  const uint8_t* record = ReadRecord(position);
  if (!record)
    return kNone;
  LoadRow(row, record);
  return position;
}

bool XiDbDBaseFile::InsertRecord(XiDbRowImp& row) {
  // The default refusal; the duplicate check and WriteRow replace it with a more precise one.
  refusal_ = kRefusedWrite;
  if (!data_ || indexes_.empty() || recordCount_ == 0xFFFFFFFFu)
    return false;
  const XiDbIndexImp& first = *indexes_.front();
  // Only the first index is unique; the others accept equal keys.
  if (Search(first.GetName(), KeyFromRow(first, row), kDBaseExactly) >= 0) {
    refusal_ = kRefusedKey;
    return false;
  }
  const uint64_t end = dataStart_ + static_cast<uint64_t>(recordLength_) * (recordCount_ + 1ull);
  if (end > 0xFFFFFFFFull)
    return false;
  // Appended right after the last record, over the end-of-file byte other
  // programs write, so that the records stay where the header says.
  const uint32_t position = dataStart_ + recordCount_ * recordLength_;
  // The byte before the fields stays blank, which marks a dBase record as not deleted.
  std::vector<uint8_t> record(recordLength_, kBlank);
  if (!WriteRow(row, record.data()))
    return false;
  if (!WriteRecord(position, record.data()))
    return false;
  // Must precede the tree inserts, since LoadKey reads the new record and ReadRecord refuses
  // positions beyond the count. Trees not built yet pick the record up in their scan.
  ++recordCount_;
  for (const std::unique_ptr<Tree>& tree : trees_)
    InsertEntry(*tree, position);
  dirty_ = true;
  return WriteHeader();
}

bool XiDbDBaseFile::UpdateRecord(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  refusal_ = kRefusedWrite;
  if (!data_ || indexes_.empty())
    return false;
  const XiDbIndexImp& first = *indexes_.front();
  const int32_t newRank = Search(first.GetName(), KeyFromRow(first, newRow), kDBaseExactly);
  const int32_t oldRank = Search(first.GetName(), KeyFromRow(first, oldRow), kDBaseExactly);
  // The new row must lead to the same entry as the old one, so an update cannot change the first
  // index's key. A new key found at another rank, or not found at all, is refused.
  if (oldRank < 0 || newRank != oldRank) {
    refusal_ = oldRank < 0 ? kRefusedWrite : kRefusedKey;
    return false;
  }
  const uint32_t position = FindIndexTree(first.GetName())->entries[static_cast<size_t>(oldRank)];
  const uint8_t* stored = ReadRecord(position);
  if (!stored)
    return false;
  // Starting from the stored bytes keeps fields that the new row has no column for.
  std::vector<uint8_t> record(stored, stored + recordLength_);
  if (!WriteRow(newRow, record.data()))
    return false;
  // Nothing to write or reorder, yet the header still gets the current date.
  if (std::equal(record.begin(), record.end(), stored))
    return WriteHeader();
  // Entries leave their trees under the stored key, before the record changes.
  std::vector<Tree*> moved;
  for (const std::unique_ptr<Tree>& tree : trees_) {
    const XiValue* stored = tree->KeyOf(position);
    if (!stored)
      continue;
    const std::vector<XiValue> before(stored, stored + tree->width);
    std::vector<XiValue> after;
    for (int32_t field = 0; field < tree->index->FieldCount(); ++field)
      after.push_back(ReadFieldValue(tree->index->IndexFieldAt(field).GetField()->GetName(), record.data()));
    bool same = true;
    // Direction does not matter for equality. Null is compared separately because values that
    // cannot be ordered also compare as 0.
    for (size_t field = 0; same && field < before.size(); ++field)
      same = CompareValues(before[field], after[field], false) == 0 &&
             before[field]->IsNull() == after[field]->IsNull();
    if (same)
      continue;
    RemoveEntry(*tree, position);
    moved.push_back(tree.get());
  }
  if (!WriteRecord(position, record.data())) {
    // The failed write left the cached record alone, so InsertEntry loads the old key and the
    // entries return to their former places.
    for (Tree* tree : moved)
      InsertEntry(*tree, position);
    return false;
  }
  // Now the cache holds the new bytes, and InsertEntry loads the new key before it searches for
  // the place.
  for (Tree* tree : moved)
    InsertEntry(*tree, position);
  if (!moved.empty())
    dirty_ = true;
  return WriteHeader();
}

// Layout: a 16-bit section count, then for each index a 16-bit name length, the name and one entry
// per record. Without the file nothing is done here, and FindIndexTree builds each index when it
// is first asked for.
void XiDbDBaseFile::ReadIndexFile() {
  const std::string path = std::string(baseName_.GetText()) + ".dbx";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return;
  uint8_t countBytes[2];
  bool sound = ReadExactly(file, countBytes, 2);
  const int16_t count = sound ? static_cast<int16_t>(GetU16(countBytes)) : 0;
  sound = sound && count >= 0;
  for (int16_t section = 0; sound && section < count; ++section) {
    uint8_t lengthBytes[2];
    sound = ReadExactly(file, lengthBytes, 2);
    const int16_t length = sound ? static_cast<int16_t>(GetU16(lengthBytes)) : -1;
    sound = length >= 0;
    std::string name(sound ? static_cast<size_t>(length) : 0, '\0');
    sound = sound && ReadExactly(file, reinterpret_cast<uint8_t*>(name.data()), name.size());
    if (!sound)
      break;
    const XiDbIndexImp* index = FindIndex(XiString(name.c_str()));
    // The zero byte test is needed because the lookup sees the name only up to the first zero and
    // could match a shorter index name.
    if (!index || name.find('\0') != std::string::npos)
      break; // an index the table no longer has: this section and the rest are not read
    auto tree = std::make_unique<Tree>();
    tree->index = index;
    tree->name = index->GetName();
    sound = ReadIndexSection(file, *tree);
    if (sound)
      trees_.push_back(std::move(tree));
  }
  std::fclose(file);
  if (sound) {
    indexFileUsed_ = true;
    return;
  }
  // A stale or damaged index file: every index is rebuilt from the records
  // and the index file written again at close.
  reason_ = "the index file " + path + " does not match the data file; the indexes were rebuilt";
  // Sections that passed are dropped as well, so that the indexes all come from the same records.
  trees_.clear();
  for (const XiDbIndexImp* index : indexes_)
    (void)FindIndexTree(index->GetName());
  dirty_ = true;
}

// Accepts a section only if its entries pair each rank with one record and the resulting order
// agrees with the keys now in the data file. The stored height is not used.
bool XiDbDBaseFile::ReadIndexSection(std::FILE* file, Tree& tree) {
  std::vector<uint8_t> bytes(kEntrySize * recordCount_);
  if (!ReadExactly(file, bytes.data(), bytes.size()))
    return false;
  tree.dataStart = dataStart_;
  tree.recordLength = recordLength_;
  tree.width = static_cast<size_t>(tree.index->FieldCount());
  tree.entries.assign(recordCount_, kNone);
  std::vector<bool> seen(recordCount_, false);
  for (uint32_t entry = 0; entry < recordCount_; ++entry) {
    const uint8_t* at = bytes.data() + kEntrySize * entry;
    const uint32_t rank = GetU32(at + 2);
    const uint32_t position = GetU32(at + 6);
    // The entry count equals the record count, so refusing repeated ranks here and repeated
    // records below is enough to prove that none is missing. A position that is not a record start
    // fails too: with data at 129 and records of 20 bytes, 179 leaves a remainder of 10.
    if (rank >= recordCount_ || tree.entries[rank] != kNone || position < dataStart_ ||
        (position - dataStart_) % recordLength_ != 0)
      return false;
    const uint32_t record = (position - dataStart_) / recordLength_;
    if (record >= recordCount_ || seen[record])
      return false;
    seen[record] = true;
    if (!LoadKey(tree, position))
      return false;
    tree.entries[rank] = position;
  }
  // The ranks must still be in key order: records rewritten after the index
  // file was last written show here.
  for (size_t rank = 1; rank < tree.entries.size(); ++rank)
    if (!EntryBefore(tree, tree.entries[rank - 1], tree.entries[rank]))
      return false;
  return true;
}

void XiDbDBaseFile::WriteIndexFile() {
  const std::string path = std::string(baseName_.GetText()) + ".dbx";
  std::vector<uint8_t> bytes(2, 0);
  PutU16(bytes.data(), static_cast<uint16_t>(trees_.size()));
  for (const std::unique_ptr<Tree>& tree : trees_) {
    const size_t nameLength = std::min<size_t>(0x7FFF, static_cast<size_t>(tree->name.GetLength()));
    const size_t start = bytes.size();
    bytes.resize(start + 2 + nameLength);
    PutU16(bytes.data() + start, static_cast<uint16_t>(nameLength));
    std::memcpy(bytes.data() + start + 2, tree->name.GetText(), nameLength);
    // A balanced tree over the ranks, each entry before its lower, then its
    // higher subtree.
    struct Span {
      size_t low;
      size_t high;
    };
    std::vector<Span> pending{{0, tree->entries.size()}};
    // An explicit stack replaces recursion. The upper half is pushed first so that the lower one
    // is taken next: three entries are written with ranks 1, 0, 2 and heights 1, 0, 0. Empty spans
    // write nothing, so a section has exactly one entry per rank.
    while (!pending.empty()) {
      const Span span = pending.back();
      pending.pop_back();
      if (span.low >= span.high)
        continue;
      const size_t middle = span.low + (span.high - span.low) / 2;
      uint8_t entry[kEntrySize];
      PutU16(entry, static_cast<uint16_t>(BalancedHeight(span.high - span.low)));
      PutU32(entry + 2, static_cast<uint32_t>(middle));
      PutU32(entry + 6, tree->entries[middle]);
      bytes.insert(bytes.end(), entry, entry + kEntrySize);
      pending.push_back({middle + 1, span.high});
      pending.push_back({span.low, middle});
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return;
  (void)std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}
