// A file table's part of a schema conversion: moving its records into the new
// layout of the table one at a time (each is inserted into the new stored
// table before it is deleted from the old one), dropping the table, renaming it.
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/XiDbConversion.h"
#include "database/filedb/XiDbFileDbInternal.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/store/CdmStore.h"
#include "database/store/CdmFieldValue.h"

#include <vector>

using namespace filedb;

namespace {

//! Removes the name's directory record: the table number it led to, 0 when none.
int16_t Unregister(XiDbFileDatabaseImp& database, const XiString& name) {
  int32_t record = 0;
  const int16_t number = database.FindTableNumber(name.GetText(), &record);
  if (number == 0)
    return 0;
  cdm::Store* store = cdm::cdm_current_store();
  if (store->Tables().DeleteRecord(kDirectoryTable, record, nullptr) != cdm::kStoreDone)
    return 0;
  return number;
}

XiExpr ColumnExpression(const XiDbRowImp& row, int32_t position) {
  if (position < 0 || position >= row.GetColumnCount())
    return XiExpr();
  return XiDbColumn(row.ColumnAt(position)).MakeVariableExpression();
}

} // namespace

bool XiDbFileTableImp::ApplyConversionStep(XiDbCvtTableImp& step) {
  cachedCount_ = -1;
  if (!EnsureOpen())
    return false;
  XiDbFileDatabaseImp& database = *GetFileDatabase();
  MakeDatabaseCurrent();
  switch (step.kind) {
  case XiDbCvtTableImp::kRebuild:
    return RebuildRecords(step);
  case XiDbCvtTableImp::kDrop: {
    (void)Unregister(database, GetName());
    cdm::Store* store = cdm::cdm_current_store();
    int32_t record = 0;
    while (store->Indexes().First(tableNumber_, cdm::kCompositeBase, nullptr) &&
           store->Indexes().CurrentEntry(nullptr, nullptr, nullptr, &record) != 0) {
      if (store->Tables().DeleteRecord(tableNumber_, record, nullptr) != cdm::kStoreDone)
        return false;
    }
    return true;
  }
  case XiDbCvtTableImp::kRename:
    (void)Unregister(database, GetName());
    return database.RegisterTableNumber(step.newTable->GetName().GetText(), tableNumber_);
  default:
    return true;
  }
}

std::vector<XiExpr> XiDbFileTableImp::FieldExpressions(XiDbCvtTableImp& step) const {
  const XiDbTableImp& target = *step.newTable;
  const XiDbRowImp& old = *step.oldRow;
  std::vector<XiExpr> expressions;
  for (int32_t index = 0; index < target.GetFieldCount(); ++index) {
    const XiDbFieldImp* field = target.FieldAt(index);
    XiExpr expression;
    bool given = false;
    for (const XiDbCvtFieldImp& conversion : step.fields) {
      if (conversion.target.Get() != field)
        continue;
      if (conversion.kind == 0) {
        expression = conversion.expression ? conversion.expression
                                           : ColumnExpression(old, conversion.source->GetPosition());
      } else if (conversion.kind == 2) {
        expression = conversion.expression;
      } else if (conversion.kind == 3) {
        expression = ColumnExpression(old, conversion.source->GetPosition());
      } else {
        continue;
      }
      given = true;
    }
    // A field no conversion speaks of takes the old column of its name; a new
    // one without such a column keeps the initial value of its type.
    if (!given)
      expression = ColumnExpression(old, FindFieldIndex(field->GetName()));
    expressions.push_back(expression);
  }
  return expressions;
}

bool XiDbFileTableImp::RebuildRecords(XiDbCvtTableImp& step) {
  cachedCount_ = -1;
  // The inserts run in a transaction of the new table's database that is always
  // committed: each record already moved is in the new table and gone from the old one.
  XiDbDatabaseImp& database = *step.newTable->GetDatabase();
  if (!database.BeginTransaction(false))
    return false;
  const bool moved = MoveRecords(step);
  const bool committed = database.CommitTransaction(false);
  return moved && committed;
}

bool XiDbFileTableImp::MoveRecords(XiDbCvtTableImp& step) {
  XiDbFileDatabaseImp& database = *GetFileDatabase();
  XiDbFileTableImp& target = static_cast<XiDbFileTableImp&>(*step.newTable);
  XiDbRowImp& old = *step.oldRow;
  XiDbRowImp& made = *step.newRow;
  const std::vector<XiExpr> expressions = FieldExpressions(step);
  (void)Unregister(database, GetName());
  if (!target.CreateStorage())
    return false;
  MakeDatabaseCurrent();
  cdm::Store* store = cdm::cdm_current_store();
  int32_t record = 0;
  while (store->Indexes().First(tableNumber_, cdm::kCompositeBase, nullptr) &&
         store->Indexes().CurrentEntry(nullptr, nullptr, nullptr, &record) != 0) {
    if (!ReadRecord(record))
      return false;
    cdm::DecodeRecordIntoRow(GetRecordBuffer(), old);
    for (size_t index = 0; index < expressions.size(); ++index) {
      const auto column = static_cast<int32_t>(index);
      const XiValue value = XiValue::InitOfType(target.FieldAt(column)->GetType());
      if (expressions[index]) {
        XiExprContextImp context(1);
        const XiValue result = expressions[index]->Evaluate(context);
        // Assigned in the column's own type, texts too: a domain's value stays of its domain, so
        // the validation below still applies to it.
        if (result)
          (void)value->AssignFrom(*result);
      }
      made.ColumnAt(column)->GetVariable()->SetValue(value);
      if (!PassesValidation(value, made.ColumnAt(column)->GetName()))
        return false;
    }
    // Automatic numbering stays on with the given keys kept: an old record keeps its number, and
    // one without a number (a counter key the conversion adds) gets the next one instead of being
    // refused by the row check, which would stop the conversion with the table half moved.
    if (!target.InsertRow(made, true) && !KeepsEqualRecord(target, made)) {
      (void)target.GetErrorRef()->ReportTo(GetErrorRef());
      return false;
    }
    MakeDatabaseCurrent();
    if (store->Tables().DeleteRecord(tableNumber_, record, nullptr) != cdm::kStoreDone) {
      ReportError(kCodeChange, xidb::Message(kMsgDefinitionUnreadable));
      return false;
    }
  }
  return true;
}

bool XiDbFileTableImp::KeepsEqualRecord(XiDbFileTableImp& target, XiDbRowImp& row) {
  if (!KeepsCount() || target.GetIndexCount() == 0)
    return false;
  XiDbRow found = XiDbRowImp::MakeForTable(target);
  return target.ReadByKey(*target.IndexAt(0), row, *found, false) && found->CompareValues(row) == 0;
}

bool XiDbFileTableImp::PassesValidation(XiValue value, const XiString& column) {
  const XiValueType& type = value->GetType();
  if (!type || (value->IsNull() && type->GetStartsNull()) || !type->IsKindOf(XiDbDomainImp::StaticClassId()))
    return true;
  const XiDbValidateDef& validation = static_cast<const XiDbDomainImp&>(*type).GetValidation();
  if (!validation || validation->ValidateValue(value))
    return true;
  if (validation->GetErrorRef()->HasError())
    ReportError(kCodeWrite, xidb::Message(kMsgRejectedValue, GetName().GetText(), column.GetText(),
                                          validation->GetErrorRef()->GetMessage().GetText()));
  return false;
}
