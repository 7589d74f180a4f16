#include "database/filedb/XiDbRecord.h"

#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/store/CdmFieldValue.h"

#include <QCollator>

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

XiValue ValueOf(const XiVariable& variable) { return variable ? variable->GetValue() : XiValue(); }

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

int32_t CompareTextsIgnoringCase(const QString& left, const QString& right) {
  static const QCollator collator = [] {
    QCollator made;
    made.setCaseSensitivity(Qt::CaseInsensitive);
    return made;
  }();
  const int result = collator.compare(left, right);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Stored records --------------------------------------------------------------------------

XiDbCDMRecordImp::XiDbCDMRecordImp(const XiHandle<XiDbFileTableImp>& table, int32_t tablePosition, int32_t record,
                                   const XiTypedArray<XiDbArrayPosition>& wanted)
    : table_(table), tablePosition_(tablePosition), record_(record) {
  values_.reserve(static_cast<size_t>(wanted.Count()));
  for (int32_t index = 0; index < wanted.Count(); ++index) {
    const XiDbArrayPosition& position = *wanted.SlotAt(index);
    const int32_t column = position ? position->GetColumnIndex() : -1;
    if (!table_ || column < 0 || column >= table_->GetFieldCount())
      continue;
    const XiDbFieldImp& field = *table_->FieldAt(column);
    const XiVariable variable(new XiVariableImp(field.GetName(), field.GetType()));
    if (XiValue value = variable->GetValue())
      value->SetNull(true);
    values_.push_back(FieldValue{field.GetPosition(), variable});
  }
}

XiVariable XiDbCDMRecordImp::GetFieldVariable(const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() != tablePosition_)
    return XiVariable();
  if (!loaded_ && table_) {
    table_->MakeDatabaseCurrent();
    // A failed read leaves the buffer as the last operation left it; the values decode from that.
    (void)table_->ReadRecord(record_);
    if (CdmVec* const* buffer = table_->GetRecordBuffer()) {
      for (const FieldValue& value : values_) {
        if (XiValue held = value.variable->GetValue())
          cdm::DecodeFieldValue(value.position, buffer, *held);
      }
    }
    loaded_ = 1;
  }
  for (const FieldValue& value : values_) {
    if (value.position == position.GetColumnIndex())
      return value.variable;
  }
  return XiVariable(); // a column that was not wanted has no value here
}

void XiDbCDMRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) {
  XiDbRowImp* row = RowAt(group, tablePosition_);
  if (!table_ || !row)
    return;
  table_->MakeDatabaseCurrent();
  (void)table_->ReadRecord(record_);
  if (CdmVec* const* buffer = table_->GetRecordBuffer())
    cdm::DecodeRecordIntoRow(buffer, *row);
}

// Memory, null and merge records ----------------------------------------------------------

XiDbMemoryRecordImp::XiDbMemoryRecordImp(const XiDbRowImp& row) : row_(XiDbRowImp::MakeCopyWithValues(row)) {}

XiVariable XiDbMemoryRecordImp::GetFieldVariable(const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() != 0)
    return XiVariable();
  const XiDbColumn column = row_->GetColumn(position.GetColumnIndex());
  return column ? column->GetVariable() : XiVariable();
}

void XiDbMemoryRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) { group.SetMainRowValues(*row_); }

XiVariable XiDbNullRecordImp::GetFieldVariable(const XiDbArrayPositionImp& position) {
  if (position.GetRowIndex() != tablePosition_)
    return XiVariable();
  const XiVariable variable(new XiVariableImp(XiString(), XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt)));
  if (XiValue value = variable->GetValue())
    value->SetNull(true);
  return variable;
}

void XiDbNullRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) {
  if (XiDbRowImp* row = RowAt(group, tablePosition_))
    row->SetAllNull();
}

XiDbMergeRecordImp::XiDbMergeRecordImp(const XiDbRecord& left, const XiDbRecord& right) {
  parts_.Append(left);
  parts_.Append(right);
}

XiVariable XiDbMergeRecordImp::GetFieldVariable(const XiDbArrayPositionImp& position) {
  for (int32_t index = 0; index < parts_.Count(); ++index) {
    const XiDbRecord& part = *parts_.SlotAt(index);
    if (!part)
      continue;
    if (XiVariable variable = part->GetFieldVariable(position))
      return variable;
  }
  return XiVariable();
}

void XiDbMergeRecordImp::CopyToRowGroup(XiDbRowGroupImp& group) {
  for (int32_t index = 0; index < parts_.Count(); ++index)
    if (const XiDbRecord& part = *parts_.SlotAt(index))
      part->CopyToRowGroup(group);
}

// Record entries --------------------------------------------------------------------------

const XiDbRecordEntry& XiDbRecordEntry::Empty() {
  static const XiDbRecordEntry empty;
  return empty;
}

int32_t CompareEntries(const XiDbRecordEntry& a, const XiDbRecordEntry& b) {
  if (!a.second || !a.first || !b.first)
    return 0;
  // Store keys tell "abc" from "ABC", so entries do too, but only after every
  // column of the order has compared equal without regard to case.
  int32_t tie = 0;
  for (int32_t index = 0; index < a.second->ColumnCount(); ++index) {
    const XiDbOrderColumn& column = a.second->ColumnAt(index);
    const XiDbArrayPositionImp& position = *column->GetPosition();
    int32_t columnTie = 0;
    int32_t result = CompareValues(ValueOf(a.first->GetFieldVariable(position)),
                                   ValueOf(b.first->GetFieldVariable(position)), &columnTie);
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

int32_t CompareWithRow(const XiDbRecordEntry& entry, const XiDbRowImp& keyRow) {
  if (!entry.second || !entry.first)
    return 0;
  for (int32_t index = 0; index < entry.second->ColumnCount(); ++index) {
    const XiDbArrayPositionImp position(0, index);
    const XiDbColumn column = keyRow.GetColumn(index);
    const int32_t result =
        CompareValues(ValueOf(entry.first->GetFieldVariable(position)), column ? column->GetValue() : XiValue());
    if (result != 0)
      return result;
  }
  return 0;
}
