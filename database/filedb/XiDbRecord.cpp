#include "database/filedb/XiDbRecord.h"

#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/store/CdmFieldValue.h"

#include <QCollator>

#include <algorithm>

XI_DEFINE_IDENTITY(XiDbStoredFieldsImp)
XI_DEFINE_IDENTITY(XiDbCDMRecordImp)
XI_DEFINE_IDENTITY(XiDbMemoryRecordImp)
XI_DEFINE_IDENTITY(XiDbNullRecordImp)
XI_DEFINE_IDENTITY(XiDbMergeRecordImp)

namespace {

//! The current row of the group's access row at the position, or null.
XiDbRowImp* RowAt(XiDbRowGroupImp& group, int32_t position) {
  if (position < 0 || position >= group.AccessRowCount())
    return nullptr;
  const XiDbAccessRow& accessRow = group.AccessRowAt(position);
  return accessRow ? accessRow->GetRow().Get() : nullptr;
}

//! Texts without regard to case, in the user's locale, other values with nulls
//! first. Texts equal but for letter case answer 0 and, when tie is given and
//! still 0, leave their case-sensitive order there.
int32_t CompareValues(const XiValue& a, const XiValue& b, int32_t* tie = nullptr) {
  if (!a || !b)
    return a ? 1 : (b ? -1 : 0);
  const XiTypeCode code = a->GetType()->GetTypeCode();
  if ((code == XiTypeCode::String || code == XiTypeCode::VarString) && !a->IsNull() && !b->IsNull()) {
    const QString left = a->ToString().ToQString();
    const QString right = b->ToString().ToQString();
    const int32_t result = CompareTextsIgnoringCase(left, right);
    if (result == 0 && tie && *tie == 0) {
      const int sensitive = left.compare(right);
      *tie = sensitive < 0 ? -1 : (sensitive > 0 ? 1 : 0);
    }
    return result;
  }
  return a->Compare(*b, kNullsFirst);
}

} // namespace

namespace {

//! The user's locale's collator, without regard to case.
const QCollator& TextCollator() {
  static const QCollator collator = [] {
    QCollator made;
    made.setCaseSensitivity(Qt::CaseInsensitive);
    return made;
  }();
  return collator;
}

int32_t Sign(int result) { return result < 0 ? -1 : (result > 0 ? 1 : 0); }

bool IsText(const XiValue& value) {
  if (!value || value->IsNull())
    return false;
  const XiTypeCode code = value->GetType()->GetTypeCode();
  return code == XiTypeCode::String || code == XiTypeCode::VarString;
}

} // namespace

int32_t CompareTextsIgnoringCase(const QString& left, const QString& right) {
  return Sign(TextCollator().compare(left, right));
}

XiVariable XiDbRecordImp::GetFieldVariable(const XiDbArrayPositionImp& position) {
  const XiValue value = GetFieldValue(position);
  return value ? XiVariableImp::InitWithValue(XiString(), value) : XiVariable();
}

// Stored records --------------------------------------------------------------------------

XiDbStoredFieldsImp::XiDbStoredFieldsImp(const XiHandle<XiDbFileTableImp>& table, int32_t tablePosition,
                                         const XiTypedArray<XiDbArrayPosition>& wanted)
    : table_(table), tablePosition_(tablePosition) {
  for (int32_t index = 0; table_ && index < table_->GetFieldCount(); ++index) {
    const XiDbFieldImp* field = table_->FieldAt(index);
    const size_t position = static_cast<size_t>(std::max(0, field->GetPosition()));
    if (rowPads_.size() <= position)
      rowPads_.resize(position + 1);
    rowPads_[position] = cdm::KnownPad{field->GetType(), cdm::PadTextOf(field->GetType())};
  }
  for (int32_t index = 0; index < wanted.Count(); ++index) {
    const XiDbArrayPosition& position = *wanted.SlotAt(index);
    const int32_t column = position ? position->GetColumnIndex() : -1;
    if (!table_ || column < 0 || column >= table_->GetFieldCount())
      continue;
    const XiDbFieldImp* field = table_->FieldAt(column);
    fields_.push_back(Field{column, field->GetPosition(), field->GetType(), cdm::PadTextOf(field->GetType())});
  }
}

XiDbCDMRecordImp::XiDbCDMRecordImp(const XiHandle<XiDbFileTableImp>& table, int32_t tablePosition, int32_t record,
                                   const XiTypedArray<XiDbArrayPosition>& wanted)
    : XiDbCDMRecordImp(XiDbStoredFields(new XiDbStoredFieldsImp(table, tablePosition, wanted)), record) {}

XiDbCDMRecordImp::XiDbCDMRecordImp(const XiDbStoredFields& fields, int32_t record) : fields_(fields), record_(record) {
  if (fields_->Fields().size() > kHeld)
    more_.resize(fields_->Fields().size());
}

XiValue XiDbCDMRecordImp::GetFieldValue(const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() != fields_->GetTablePosition())
    return XiValue();
  const std::span<const XiDbStoredFieldsImp::Field> fields = fields_->Fields();
  const std::span<XiValue> values = Values();
  XiDbFileTableImp* table = fields_->GetTable().Get();
  if (!loaded_ && table) {
    table->MakeDatabaseCurrent();
    // A failed read leaves the buffer as the last operation left it; the values decode from that.
    (void)table->ReadRecord(record_);
    CdmVec* const* buffer = table->GetReadBuffer();
    for (size_t index = 0; index < fields.size(); ++index) {
      const XiDbStoredFieldsImp::Field& field = fields[index];
      if (field.column >= table->GetFieldCount())
        continue;
      XiValue& value = values[index];
      value = XiValue::InitOfType(field.type);
      if (!value)
        continue;
      value->SetNull(true);
      if (buffer)
        cdm::DecodeFieldValue(field.position, buffer, *value, field.pad);
    }
    loaded_ = 1;
  }
  for (size_t index = 0; index < fields.size(); ++index) {
    if (fields[index].position == position.GetColumnIndex())
      return values[index];
  }
  return XiValue(); // a column that was not wanted has no value here
}

void XiDbCDMRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) {
  XiDbRowImp* row = RowAt(group, fields_->GetTablePosition());
  XiDbFileTableImp* table = fields_->GetTable().Get();
  if (!table || !row)
    return;
  table->MakeDatabaseCurrent();
  (void)table->ReadRecord(record_);
  if (CdmVec* const* buffer = table->GetReadBuffer())
    cdm::DecodeRecordIntoRow(buffer, *row, fields_->RowPads());
}

// Memory, null and merge records ----------------------------------------------------------

XiDbMemoryRecordImp::XiDbMemoryRecordImp(const XiDbRowImp& row) : row_(XiDbRowImp::MakeCopyWithValues(row)) {}

XiValue XiDbMemoryRecordImp::GetFieldValue(const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() != 0)
    return XiValue();
  const XiDbColumn column = row_->GetColumn(position.GetColumnIndex());
  return column ? column->GetValue() : XiValue();
}

void XiDbMemoryRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) { group.SetMainRowValues(*row_); }

XiValue XiDbNullRecordImp::GetFieldValue(const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() != tablePosition_)
    return XiValue();
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt));
  if (value)
    value->SetNull(true);
  return value;
}

void XiDbNullRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) {
  if (XiDbRowImp* row = RowAt(group, tablePosition_))
    row->SetAllNull();
}

XiDbMergeRecordImp::XiDbMergeRecordImp(const XiDbRecord& left, const XiDbRecord& right)
    : left_(left), right_(right) {}

XiValue XiDbMergeRecordImp::GetFieldValue(const XiDbArrayPositionImp& position) {
  for (const XiDbRecord* part : {&left_, &right_}) {
    if (!*part)
      continue;
    if (XiValue value = (*part)->GetFieldValue(position))
      return value;
  }
  return XiValue();
}

void XiDbMergeRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) {
  for (const XiDbRecord* part : {&left_, &right_})
    if (*part)
      (*part)->CopyToRowGroup(group);
}

// Record entries --------------------------------------------------------------------------

const XiDbRecordEntry& XiDbRecordEntry::Empty() {
  static const XiDbRecordEntry empty;
  return empty;
}

namespace {

//! The comparison of CompareEntries, column by column of the order: compareColumn(index, position, &tie)
//! compares the two entries' values of one column (without regard to case) and leaves their letter-case
//! order in tie.
template <typename CompareColumn>
int32_t CompareColumnsInOrder(const XiDbSortOrderImp& order, CompareColumn compareColumn) {
  // Store keys tell "abc" from "ABC", so entries do too, but only after every
  // column of the order has compared equal without regard to case.
  int32_t tie = 0;
  for (int32_t index = 0; index < order.ColumnCount(); ++index) {
    const XiDbOrderColumn& column = order.ColumnAt(index);
    int32_t columnTie = 0;
    int32_t result = compareColumn(index, *column->GetPosition(), &columnTie);
    if (column->IsDescending()) {
      result = -result;
      columnTie = -columnTie;
    }
    if (result != 0)
      return result;
    if (tie == 0)
      tie = columnTie;
  }
  return tie;
}

//! CompareColumnsInOrder over the values valueA(index, position) and valueB(index, position) give.
template <typename ValueA, typename ValueB>
int32_t CompareInOrder(const XiDbSortOrderImp& order, ValueA valueA, ValueB valueB) {
  return CompareColumnsInOrder(order, [&](int32_t index, const XiDbArrayPositionImp& position, int32_t* tie) {
    return CompareValues(valueA(index, position), valueB(index, position), tie);
  });
}

} // namespace

int32_t CompareEntries(const XiDbRecordEntry& a, const XiDbRecordEntry& b) {
  if (!a.second || !a.first || !b.first)
    return 0;
  return CompareInOrder(
      *a.second, [&](int32_t, const XiDbArrayPositionImp& position) { return a.first->GetFieldValue(position); },
      [&](int32_t, const XiDbArrayPositionImp& position) { return b.first->GetFieldValue(position); });
}

void AppendEntryValues(const XiDbRecordEntry& entry, std::vector<XiValue>& values) {
  const int32_t count = entry.second ? entry.second->ColumnCount() : 0;
  for (int32_t index = 0; index < count; ++index)
    values.push_back(entry.first ? entry.first->GetFieldValue(*entry.second->ColumnAt(index)->GetPosition()) : XiValue());
}

int32_t CompareEntryValues(std::span<const XiValue> a, std::span<const XiValue> b, const XiDbSortOrderImp& order) {
  if (a.size() != static_cast<size_t>(order.ColumnCount()) || b.size() != a.size())
    return 0;
  return CompareInOrder(
      order, [&](int32_t index, const XiDbArrayPositionImp&) -> const XiValue& { return a[static_cast<size_t>(index)]; },
      [&](int32_t index, const XiDbArrayPositionImp&) -> const XiValue& { return b[static_cast<size_t>(index)]; });
}

XiDbPreparedEntryValues::XiDbPreparedEntryValues(const std::vector<XiValue>& values) : values_(values) {
  textOf_.reserve(values.size());
  for (const XiValue& value : values) {
    if (!IsText(value)) {
      textOf_.push_back(-1);
      continue;
    }
    textOf_.push_back(static_cast<int32_t>(texts_.size()));
    texts_.push_back(value->ToString().ToQString());
  }
}

int32_t XiDbPreparedEntryValues::CompareColumn(size_t a, size_t b, int32_t* tie) const {
  const int32_t left = textOf_[a];
  const int32_t right = textOf_[b];
  if (left < 0 || right < 0)
    return CompareValues(values_[a], values_[b], tie);
  const QString& x = texts_[static_cast<size_t>(left)];
  const QString& y = texts_[static_cast<size_t>(right)];
  const int32_t result = CompareTextsIgnoringCase(x, y);
  if (result == 0 && *tie == 0)
    *tie = Sign(x.compare(y));
  return result;
}

int32_t XiDbPreparedEntryValues::Compare(size_t a, size_t b, const XiDbSortOrderImp& order) const {
  const size_t columns = static_cast<size_t>(order.ColumnCount());
  if (a + columns > values_.size() || b + columns > values_.size())
    return 0;
  return CompareColumnsInOrder(order, [&](int32_t index, const XiDbArrayPositionImp&, int32_t* tie) {
    return CompareColumn(a + static_cast<size_t>(index), b + static_cast<size_t>(index), tie);
  });
}

int32_t CompareWithRow(const XiDbRecordEntry& entry, const XiDbRowImp& keyRow) {
  if (!entry.second || !entry.first)
    return 0;
  for (int32_t index = 0; index < entry.second->ColumnCount(); ++index) {
    const XiDbArrayPositionImp position(0, index);
    const XiDbColumn column = keyRow.GetColumn(index);
    const int32_t result =
        CompareValues(entry.first->GetFieldValue(position), column ? column->GetValue() : XiValue());
    if (result != 0)
      return result;
  }
  return 0;
}
