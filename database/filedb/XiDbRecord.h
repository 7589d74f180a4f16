// Records: the result rows that the execution pipes of a query hand upward.
// A record gives a column's value (the column named by its position: table
// place in the query and field index) and copies all its values into a row
// group. An empty record handle means "no record".
//
//   stored  one record of a file table, read when first asked (XiDbCDMRecordImp)
//   memory  a row of its own, such as one finished group of an aggregate
//   null    the missing side of an outer join: every value null
//   merge   two records side by side, the left (outer) one asked first
//
// Record entries pair a record with a sort order; the in-memory sort and
// aggregate order and find them with CompareEntries and CompareWithRow.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiVariable.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbSortOrder.h"
#include "database/store/CdmFieldValue.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class XiDbFileTableImp;
class XiDbRowGroupImp;

//! A column's value as its table stores it: the bytes and the stored field's type.
struct XiDbStoredBytes {
  const CdmVec* bytes = nullptr; //!< null: the record holds no stored field of the column
  XiTypeCode code = XiTypeCode::ShortInt;
  bool padded = false; //!< a number stored as padded text
};

class XiDbRecordImp : public XiImp {
public:
  ~XiDbRecordImp() override = default;

  //! The column's value object here; empty when the column is not this record's.
  virtual XiValue GetFieldValue(const XiDbArrayPositionImp& position) = 0;
  //! The column's stored bytes, read without making a value; valid until the next read of the
  //! record's table. None where the record is no stored one of that column.
  virtual XiDbStoredBytes GetStoredBytes(const XiDbArrayPositionImp&) { return XiDbStoredBytes(); }
  //! An unnamed variable sharing GetFieldValue's value object; empty without one.
  XiVariable GetFieldVariable(const XiDbArrayPositionImp& position);
  //! Writes the record's values into the current rows of the group's access rows.
  virtual void CopyToRowGroup(XiDbRowGroupImp& group) = 0;
  //! Writes the values of the given columns only, for a reader that reads no other column before
  //! the next copy; the other columns of the group may keep what they held. Records that hold
  //! their values ready copy them all.
  virtual void CopyColumnsToRowGroup(XiDbRowGroupImp& group, std::span<const XiDbArrayPosition> columns) {
    (void)columns;
    CopyToRowGroup(group);
  }
};

using XiDbRecord = XiHandle<XiDbRecordImp>;

//! What the stored records of one pipe share, worked out once for the pipe rather than per
//! record: their table, its place in the query and, for each wanted column of the table, the
//! field's stored position, value type and pad text.
class XiDbStoredFieldsImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbStoredFieldsImp)
public:
  struct Field {
    int32_t column;   //!< the field's index in the table
    int32_t position; //!< the field's stored position, the column index it answers for
    XiValueType type;
    std::string pad; //!< the pad text of a LongInt stored as text, else empty
  };

  //! The wanted positions of the table's columns, in their order; positions past the table's
  //! fields are left out.
  XiDbStoredFieldsImp(const XiHandle<XiDbFileTableImp>& table, int32_t tablePosition,
                      const XiTypedArray<XiDbArrayPosition>& wanted);
  ~XiDbStoredFieldsImp() override = default;

  const XiHandle<XiDbFileTableImp>& GetTable() const { return table_; }
  int32_t GetTablePosition() const { return tablePosition_; }
  std::span<const Field> Fields() const { return fields_; }
  //! The type and pad text of every field of the table, by stored position: what a copy of a
  //! whole record into a row decodes with.
  std::span<const cdm::KnownPad> RowPads() const { return rowPads_; }

private:
  XiHandle<XiDbFileTableImp> table_;
  int32_t tablePosition_;
  std::vector<Field> fields_;
  std::vector<cdm::KnownPad> rowPads_;
};

using XiDbStoredFields = XiHandle<XiDbStoredFieldsImp>;

//! A record of a file table, by its record number.
class XiDbCDMRecordImp : public XiDbRecordImp, public XiPooled<XiDbCDMRecordImp, 1000> {
  XI_ROOT_IDENTITY(XiDbCDMRecordImp)
public:
  //! One value per wanted column (of the fields at their column indexes); nothing is read yet and
  //! no value made: a record that is only copied into a row group never needs them.
  XiDbCDMRecordImp(const XiHandle<XiDbFileTableImp>& table, int32_t tablePosition, int32_t record,
                   const XiTypedArray<XiDbArrayPosition>& wanted);
  //! The same with the wanted fields a pipe worked out for all its records.
  XiDbCDMRecordImp(const XiDbStoredFields& fields, int32_t record);
  ~XiDbCDMRecordImp() override = default;

  //! The first call reads the record and makes and fills every wanted value; later
  //! calls answer from the values. A column that was not wanted has none.
  XiValue GetFieldValue(const XiDbArrayPositionImp& position) override;
  //! Reads the record (the table keeps the record it read last) for the wanted column's bytes.
  XiDbStoredBytes GetStoredBytes(const XiDbArrayPositionImp& position) override;
  //! Reads the record afresh and decodes every stored field into the access row at the table position.
  void CopyToRowGroup(XiDbRowGroupImp& group) override;
  //! Reads the record afresh and decodes only the given columns of its table position.
  void CopyColumnsToRowGroup(XiDbRowGroupImp& group, std::span<const XiDbArrayPosition> columns) override;

  int32_t GetRecordNumber() const { return record_; }
  bool IsLoaded() const { return loaded_ != 0; }

private:
  //! Reads the record afresh for a copy into the group: the table's read buffer, and in row the
  //! access row at the record's table position; null when there is no table or no such row.
  CdmVec* const* ReadForRowGroup(XiDbRowGroupImp& group, XiDbRowImp** row);

  XiDbStoredFields fields_;
  int32_t record_;
  uint8_t loaded_ = 0;
  //! The wanted fields' values, made when the record is read: most pipes want a column or two,
  //! which the record holds itself; more go to a vector beside it.
  static constexpr size_t kHeld = 2;
  std::span<XiValue> Values() {
    const size_t count = fields_->Fields().size();
    return count <= kHeld ? std::span<XiValue>(held_.data(), count) : std::span<XiValue>(more_);
  }
  std::array<XiValue, kHeld> held_;
  std::vector<XiValue> more_; //!< every value, when there are more than kHeld
};

class XiDbMemoryRecordImp : public XiDbRecordImp {
  XI_ROOT_IDENTITY(XiDbMemoryRecordImp)
public:
  //! A row of its own with the given row's columns and values.
  explicit XiDbMemoryRecordImp(const XiDbRowImp& row);
  ~XiDbMemoryRecordImp() override = default;

  //! Only table position 0: the value of the row's column at the column index.
  XiValue GetFieldValue(const XiDbArrayPositionImp& position) override;
  //! The row's values into the main access row, and its dependents updated.
  void CopyToRowGroup(XiDbRowGroupImp& group) override;

  const XiDbRow& GetRow() const { return row_; }

private:
  XiDbRow row_;
};

class XiDbNullRecordImp : public XiDbRecordImp, public XiPooled<XiDbNullRecordImp, 200> {
  XI_ROOT_IDENTITY(XiDbNullRecordImp)
public:
  explicit XiDbNullRecordImp(int32_t tablePosition) : tablePosition_(tablePosition) {}
  ~XiDbNullRecordImp() override = default;

  //! A fresh null ShortInt value on every call, for its table position only.
  XiValue GetFieldValue(const XiDbArrayPositionImp& position) override;
  //! Every column of the access row at the table position becomes null.
  void CopyToRowGroup(XiDbRowGroupImp& group) override;

private:
  int32_t tablePosition_;
};

class XiDbMergeRecordImp : public XiDbRecordImp, public XiPooled<XiDbMergeRecordImp, 1000> {
  XI_ROOT_IDENTITY(XiDbMergeRecordImp)
public:
  XiDbMergeRecordImp(const XiDbRecord& left, const XiDbRecord& right);
  ~XiDbMergeRecordImp() override = default;

  //! The left part's answer, else the right part's.
  XiValue GetFieldValue(const XiDbArrayPositionImp& position) override;
  //! The part's of the column's table position.
  XiDbStoredBytes GetStoredBytes(const XiDbArrayPositionImp& position) override;
  void CopyToRowGroup(XiDbRowGroupImp& group) override;
  //! Each part copies the given columns of its own table positions.
  void CopyColumnsToRowGroup(XiDbRowGroupImp& group, std::span<const XiDbArrayPosition> columns) override;

private:
  XiDbRecord left_;
  XiDbRecord right_;
};

//! A record with the sort order it is kept by.
struct XiDbRecordEntry {
  XiDbRecord first;
  XiDbSortOrder second;

  //! The answer of a lookup that found nothing.
  static const XiDbRecordEntry& Empty();
};

//! Orders two entries by a's sort order: texts without regard to case
//! (locale-aware), other values with nulls first, descending columns reversed;
//! entries equal in every column are then told apart by the letter case of
//! their first column that differs in it.
int32_t CompareEntries(const XiDbRecordEntry& a, const XiDbRecordEntry& b);
//! Appends the values of the entry's sort columns, in the order's column order, for
//! CompareEntryValues: comparing them once taken costs no look-up of the record's fields.
//! Appends one value per column of the order (empty ones without a record).
void AppendEntryValues(const XiDbRecordEntry& entry, std::vector<XiValue>& values);
//! CompareEntries over the values AppendEntryValues took from two entries of the order.
int32_t CompareEntryValues(std::span<const XiValue> a, std::span<const XiValue> b, const XiDbSortOrderImp& order);
//! The values AppendEntryValues took from a run of entries, made ready to be compared many times: each
//! text is made once, on the first comparison or TextAt, so that comparing two entries makes no
//! strings. Compare gives what CompareEntryValues gives over the same values.
class XiDbPreparedEntryValues {
public:
  explicit XiDbPreparedEntryValues(const std::vector<XiValue>& values) : values_(values) {}
  //! The entries whose values start at a and b, in the order's columns.
  int32_t Compare(size_t a, size_t b, const XiDbSortOrderImp& order) const;
  //! Compare for entries whose first values, where both are texts, are known to compare equal without
  //! regard to case (equal sort keys): of those texts only the letter case is compared.
  int32_t CompareWithFirstEqual(size_t a, size_t b, const XiDbSortOrderImp& order) const;
  const XiValue& ValueAt(size_t index) const { return values_[index]; }
  //! The text of the value at the index, or null where that value is no text (or a null one).
  const QString* TextAt(size_t index) const {
    MakeTexts();
    return textOf_[index] < 0 ? nullptr : &texts_[static_cast<size_t>(textOf_[index])];
  }

private:
  int32_t CompareColumn(size_t a, size_t b, int32_t* tie) const;
  void MakeTexts() const;

  const std::vector<XiValue>& values_;
  //! Made on first need: per value, its place in texts_, or -1 for a value compared as it is.
  mutable std::vector<int32_t> textOf_;
  mutable std::vector<QString> texts_;
  mutable bool textsMade_ = false;
};
//! Whether the entries' comparison takes the value as a text: a String or VarString, not null.
bool IsComparedAsText(const XiValue& value);
//! The text of a value IsComparedAsText, made without a string of its own where its payload holds
//! it: its characters widened into scratch, which the answer reads until scratch changes.
QString TextOfValueIn(const XiValue& value, std::u16string& scratch);
//! Compares the entry's record, column i of table position 0, with column i
//! of the key row, for each column of the entry's sort order; texts without
//! regard to case, so the aggregate puts case variants into one group.
int32_t CompareWithRow(const XiDbRecordEntry& entry, const XiDbRowImp& keyRow);
//! The user's locale-aware comparison of two texts without regard to case: -1, 0 or 1.
int32_t CompareTextsIgnoringCase(const QString& left, const QString& right);
//! Appends the bytes of the text's sort key to keys and answers true: keys compared byte by byte
//! (unsigned, a key that begins another first) order their texts as CompareTextsIgnoringCase does,
//! texts equal but for letter case with equal keys. Answers false, appending nothing, where no such
//! key can be made for the user's locale. The key follows the collator's rules as this system sets
//! them: where a probe of texts finds the collator set up otherwise, no key is made.
bool AppendTextSortKey(const QString& text, std::string& keys);
