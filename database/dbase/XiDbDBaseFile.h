// The two files of a dBase table: the ".dbf" data file in the dBase III
// layout and the ".dbx" index file of this system's own layout, and the
// object that reads, appends and rewrites records and finds them by key.
//
//   .dbf  header (32 B) | field descriptors (32 B each) | 0x0D | records
//         header: version u8 (low bits 3-5) | date 3 x u8 | record count u32 |
//         header length u16 | record length u16 | 20 zero bytes
//         The records start at the header length: the field count is
//         (header length - 33) / 32, and other programs may leave bytes
//         between the 0x0D and the records. A file cut short is read up to
//         its last whole record; a record longer than its fields keeps bytes
//         no field reads; one shorter than its fields is refused.
//   .dbx  index count (i16) | per index: name length (i16), name,
//         one 10-byte entry per record {height i16, rank u32, position u32},
//         depth-first, each entry before its lower then its higher subtree
//
// A number field holds its value's text, left-aligned; a field whose
// descriptor gives decimals (files of other programs) holds it with exactly
// that many, and a number whose text is longer than the field is refused.
// Reading takes the number the field begins with, or 0 when it begins with
// none (overflow stars, letters); an empty field reads as null.
//
// Every index holds one entry per record: equal keys are kept, ordered by
// record position, and null values sort first. So every record stays found
// through every index, and each index file section holds as many entries as
// the data file has records (a short section would misread the sections
// after it). The index file is written at
// close; one that does not agree with the data file (a crash after records
// were appended, a damaged or foreign file) is dropped when the data file
// opens and the indexes are rebuilt from the records.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class XiDbIndexImp;
class XiDbRowImp;
class XiDbTableImp;

//! One field descriptor of the data file.
struct XiDbDBaseFieldDesc {
  std::string name;  //!< at most 11 characters
  char type = 'C';   //!< "C", "N" or "L" (other letters read as Boolean)
  uint16_t length = 0;
  uint8_t decimals = 0; //!< of a number field: its values are written with this many
  uint32_t offset = 0; //!< in the record; the flag byte is offset 0
};

//! The search modes of XiDbDBaseFile::Search.
enum XiDbDBaseSearchMode : int32_t {
  kDBaseBelow = 0,   //!< largest rank below the key
  kDBaseAtMost = 1,  //!< largest rank equal to or below the key
  kDBaseExactly = 2, //!< smallest rank equal to the key
  kDBaseAtLeast = 3, //!< smallest rank equal to or above the key
  kDBaseAbove = 4,   //!< smallest rank above the key
};

class XiDbDBaseFile {
public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr int32_t kCacheSlots = 60;
  static constexpr int32_t kMaxFieldLength = 255;

  XiDbDBaseFile();
  //! Close.
  ~XiDbDBaseFile();
  XiDbDBaseFile(const XiDbDBaseFile&) = delete;
  XiDbDBaseFile& operator=(const XiDbDBaseFile&) = delete;

  //! Writes a new data file for the table's fields, then opens it.
  bool Create(const XiString& baseName, XiDbTableImp& table);
  //! Opens the data file and reads the index file (checked against it).
  bool Open(const XiString& baseName, XiDbTableImp& table);
  //! Writes the index file when the indexes changed and closes the data file.
  void Close();

  //! The record's bytes (through the cache), or null.
  const uint8_t* ReadRecord(uint32_t position);
  //! The value of the named field of the record (see the header comment).
  XiValue ReadFieldValue(const XiString& name, const uint8_t* record) const;
  //! Sets every column of the row from the field of the same name.
  void LoadRow(XiDbRowImp& row, const uint8_t* record) const;
  //! Position of the record at the rank of the index after loading it into
  //! the row; kNone when the rank does not exist.
  uint32_t ReadRowAtRank(const XiString& indexName, int32_t rank, XiDbRowImp& row);
  //! Rank of the entry the mode asks for, -1 when none. The key may be
  //! shorter than the index.
  int32_t Search(const XiString& indexName, const std::vector<XiValue>& key, int32_t mode);
  bool InsertRecord(XiDbRowImp& row);
  bool UpdateRecord(XiDbRowImp& oldRow, XiDbRowImp& newRow);

  uint32_t GetRecordCount() const { return recordCount_; }
  uint16_t GetFieldCount() const { return static_cast<uint16_t>(fields_.size()); }
  uint16_t GetRecordLength() const { return recordLength_; }
  //! Where the first record starts: the header length.
  uint32_t GetDataStart() const { return dataStart_; }
  const std::vector<XiDbDBaseFieldDesc>& GetFields() const { return fields_; }
  bool IsOpen() const { return data_ != nullptr; }
  //! Why the last Create or Open failed, or why records or the index file
  //! were dropped.
  const std::string& GetReason() const { return reason_; }
  //! Why the last insert or update answered false.
  enum Refusal : uint8_t { kRefusedWrite, kRefusedKey, kRefusedValue };
  Refusal GetRefusal() const { return refusal_; }
  //! True when the index file was read and kept at the last open.
  bool IndexFileUsed() const { return indexFileUsed_; }

  //! The key of an index made from a row's columns at the index fields' positions.
  static std::vector<XiValue> KeyFromRow(const XiDbIndexImp& index, const XiDbRowImp& row);

private:
  struct Tree;
  struct CacheSlot {
    uint32_t position = kNone;
    std::vector<uint8_t> bytes;
    int16_t uses = 0;
  };

  bool Fail(const std::string& reason);
  bool ReadHeader(XiDbTableImp& table);
  void ReadIndexFile();
  bool ReadIndexSection(std::FILE* file, Tree& tree);
  void WriteIndexFile();
  bool WriteHeader();
  bool WriteRecord(uint32_t position, const uint8_t* bytes);
  const XiDbDBaseFieldDesc* FindField(const XiString& name) const;
  void WriteFieldText(const XiString& name, const XiString& text, uint8_t* record) const;
  //! Writes every column into the field of its name, a number at its field's
  //! decimal count (when it has one); false, with the reason, for a number
  //! whose text the field cannot hold.
  bool WriteRow(XiDbRowImp& row, uint8_t* record);
  //! True when the number's text fits the length, or loses only decimals.
  static bool NumberFits(const char* text, size_t length);
  //! The number in fixed notation with the decimals.
  static XiString NumberText(double number, int decimals);
  //! The number the field's text begins with; 0 when it begins with none.
  static double LeadingNumber(const char* begin, const char* end);
  //! The tree of the index, built by scanning the records when there is none.
  Tree* FindIndexTree(const XiString& indexName);
  const XiDbIndexImp* FindIndex(const XiString& indexName) const;
  //! Reads the key of the record at the position into the tree; false when
  //! the record cannot be read.
  bool LoadKey(Tree& tree, uint32_t position);
  //! -1, 0 or 1 of the entry's key against the key over the key's length.
  static int32_t CompareEntry(const Tree& tree, uint32_t position, const XiValue* key, size_t size);
  //! Orders two entries: by key, then by record position.
  static bool EntryBefore(const Tree& tree, uint32_t first, uint32_t second);
  void InsertEntry(Tree& tree, uint32_t position);
  //! Takes the record's entry out under the key the record holds now.
  void RemoveEntry(Tree& tree, uint32_t position);
  //! Index of the first entry not before (lower) or after (upper) the key.
  static size_t LowerBound(const Tree& tree, const std::vector<XiValue>& key);
  static size_t UpperBound(const Tree& tree, const std::vector<XiValue>& key);

  std::FILE* data_ = nullptr;
  uint8_t header_[32] = {};
  std::vector<XiDbDBaseFieldDesc> fields_;
  uint32_t dataStart_ = 0;
  uint16_t recordLength_ = 0;
  uint32_t recordCount_ = 0;
  XiString baseName_;
  bool dirty_ = false;
  bool indexFileUsed_ = false;
  std::vector<const XiDbIndexImp*> indexes_; //!< the table's, which outlives the file
  std::vector<std::unique_ptr<Tree>> trees_;
  CacheSlot cache_[kCacheSlots];
  std::vector<uint8_t> scratch_;
  std::string reason_;
  Refusal refusal_ = kRefusedWrite;
};
