#include "database/memory/XiDbMemoryTable.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbRow.h"
#include "script/actions/XiResActionArgument.h"

XI_DEFINE_IDENTITY(XiDbMemoryTableImp)
XI_DEFINE_IDENTITY(XiDbMemoryTableRangeImp)

namespace {

//! A row of several values in a table without a key.
constexpr int32_t kMsgRowsNeedAKey = 2032;

} // namespace

XiDbMemoryTableImp::XiDbMemoryTableImp(const XiString& name, XiDbDatabaseImp* database)
    : XiDbTableImp(name, database) {
  SetMemoryTableClassId(StaticClassId()); // memory tables write without a driver transaction
}

XiDbTable XiDbMemoryTableImp::MakeFromDefinition(XiResNodeReader& reader, XiDbDatabaseImp* database,
                                                 XiDbContextImp* context) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(), database));
  (void)xidb::ReadComposite(reader, [&] { return table->ReadDefinitionProperty(reader, context); });
  return XiDbTable(table.Get());
}

void XiDbMemoryTableImp::RegisterKind() { RegisterTableKind(kKindId, &MakeFromDefinition); }

bool XiDbMemoryTableImp::ReadDefinitionProperty(XiResNodeReader& reader, XiDbContextImp* context) {
  switch (reader.GetPropertyId()) {
  case kRowValueId: (void)ReadRow(reader, context, false); return true;
  case kRowId: (void)ReadRow(reader, context, true); return true;
  case kCaseInsensitiveId: caseInsensitive_ = 1; return true;
  default: return ReadProperty(reader, context);
  }
}

XiValue XiDbMemoryTableImp::ReadRowValue(XiResNodeReader& reader, XiDbContextImp* context) {
  XiResActionArgument argument;
  argument.ReadFrom(reader);
  // Without a context the expression is bound in one of its own (literals only).
  const XiResVariableContext own(context ? nullptr : new XiResVariableContextImp());
  XiExprContextImp& scope = context ? static_cast<XiExprContextImp&>(*context) : *own.Get();
  if (!argument.Bind(scope))
    return XiValue();
  return argument.Evaluate(scope, false);
}

bool XiDbMemoryTableImp::ReadRow(XiResNodeReader& reader, XiDbContextImp* context, bool severalValues) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*this);
  if (!severalValues) {
    if (row->GetColumnCount() == 0)
      return false;
    const XiValue value = ReadRowValue(reader, context);
    if (value)
      row->ColumnAt(0)->GetValue()->CopyFrom(*value);
    return InsertDefinitionRow(reader, *row);
  }
  if (!reader.ExpectComposite())
    return false;
  int32_t column = 0;
  while (reader.Next()) {
    if (reader.GetPropertyId() != kRowValueId || column >= row->GetColumnCount()) {
      xidb::PassOver(reader);
      continue;
    }
    const XiValue value = ReadRowValue(reader, context);
    if (value)
      row->ColumnAt(column)->GetValue()->CopyFrom(*value);
    ++column;
  }
  if (!GetPrimaryKey()) {
    (void)reader.ReportError(xidb::Message(kMsgRowsNeedAKey));
    return false;
  }
  return InsertDefinitionRow(reader, *row);
}

bool XiDbMemoryTableImp::InsertDefinitionRow(XiResNodeReader& reader, XiDbRowImp& row) {
  XiDbDatabaseImp* database = GetDatabase();
  if (database)
    (void)database->BeginLocalTransaction(false);
  const bool inserted = InsertRow(row, false);
  if (database)
    (void)database->EndLocalTransaction(true);
  if (!inserted)
    (void)reader.MakeError()->Report(GetErrorRef()->GetCode(), GetErrorRef()->GetMessage());
  return inserted;
}

int32_t XiDbMemoryTableImp::CompareKeys(const XiDbRowImp& a, const XiDbRowImp& b) const {
  const XiDbKey key = GetPrimaryKey();
  return key ? a.CompareBySortOrder(key->GetFields(), b) : 1;
}

int32_t XiDbMemoryTableImp::Find(const XiDbRowImp& row) const {
  if (!GetPrimaryKey())
    return -1;
  const size_t at = InsertionPoint(row);
  return at < records_.size() && CompareKeys(*records_[at], row) == 0 ? static_cast<int32_t>(at) : -1;
}

size_t XiDbMemoryTableImp::InsertionPoint(const XiDbRowImp& row) const {
  if (!GetPrimaryKey())
    return records_.size();
  size_t low = 0;
  size_t high = records_.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (CompareKeys(*records_[middle], row) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

bool XiDbMemoryTableImp::EmptyTable() {
  records_.clear();
  return true;
}

bool XiDbMemoryTableImp::ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) {
  const int32_t found = Find(keyRow);
  if (found < 0)
    return false;
  result.CopyValuesFrom(*records_[static_cast<size_t>(found)]);
  return true;
}

bool XiDbMemoryTableImp::DriverInsert(XiDbRowImp& row, bool keepGivenKey) {
  if (Find(row) >= 0) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgDuplicateKey, GetPrimaryKey()->GetName().GetText()));
    return false;
  }
  const size_t at = InsertionPoint(row);
  records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(at), XiDbRowImp::MakeCopyWithValues(row));
  return true;
}

bool XiDbMemoryTableImp::DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  return DriverDelete(oldRow) && DriverInsert(newRow, true);
}

bool XiDbMemoryTableImp::DriverDelete(XiDbRowImp& row) {
  const int32_t found = Find(row);
  if (found < 0)
    return false;
  records_.erase(records_.begin() + found);
  return true;
}

XiDbRange XiDbMemoryTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  return XiDbRange(new XiDbMemoryTableRangeImp(*this, arguments));
}

XiDbMemoryTableRangeImp::XiDbMemoryTableRangeImp(XiDbMemoryTableImp& table, XiDbRangeArgumentsImp& arguments)
    : table_(&table), condition_(arguments.GetCondition()), rowGroup_(arguments.GetRowGroup()) {}

XiDbSortOrder XiDbMemoryTableRangeImp::GetSortOrder() {
  const XiDbKey key = table_->GetPrimaryKey();
  return key ? XiDbIndexImp::MakeFromKey(*key)->MakeSortOrder(0) : XiDbSortOrder();
}

const std::vector<int32_t>& XiDbMemoryTableRangeImp::Matching() {
  if (taken_)
    return matching_;
  taken_ = true;
  const XiDbRow main = rowGroup_ ? rowGroup_->GetMainRow() : XiDbRow();
  for (int32_t index = 0; index < table_->GetRecordCount(); ++index) {
    if (condition_ && main) {
      main->CopyValuesFrom(*table_->RecordAt(index));
      const XiValue result = condition_->Evaluate(rowGroup_->GetContext());
      if (!result || result->IsNull() || !result.AsBool())
        continue;
    }
    matching_.push_back(index);
  }
  return matching_;
}

bool XiDbMemoryTableRangeImp::First(XiDbRowImp& row) {
  position_ = 0;
  if (Matching().empty())
    return false;
  row.CopyValuesFrom(*table_->RecordAt(matching_[0]));
  return true;
}

bool XiDbMemoryTableRangeImp::Next(XiDbRowImp& row) {
  if (position_ + 1 >= Matching().size()) {
    position_ = matching_.size();
    return false;
  }
  ++position_;
  row.CopyValuesFrom(*table_->RecordAt(matching_[position_]));
  return true;
}
