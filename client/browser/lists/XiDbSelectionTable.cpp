// The selection table of a list over a view with a key of its own.
#include "client/browser/lists/XiDbSelectionTable.h"

#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "database/views/XiDbView.h"

XI_DEFINE_IDENTITY(XiDbSelectionTableImp)

namespace {

//! The view's row: its result row when it has one, else the main row of its row group.
XiDbRow ViewRow(XiDbViewImp& view) {
  if (view.GetResultRow() && view.GetResultRow()->GetColumnCount() > 0)
    return view.GetResultRow();
  return view.GetRowGroup() ? view.GetRowGroup()->GetMainRow() : XiDbRow();
}

//! The column's domain; a new one of its type code (VarString for a fixed String) when it has none.
XiValueType FieldType(const XiDbColumnImp& column) {
  const XiValue value = column.GetValue();
  const XiValueType& type = value ? value->GetType() : XiValueType();
  if (type && type->IsKindOf(XiDbDomainImp::StaticClassId()))
    return type;
  const XiTypeCode code = type ? type->GetTypeCode() : XiTypeCode::VarString;
  return XiValueType(new XiDbDomainImp(code == XiTypeCode::String ? XiTypeCode::VarString : code));
}

} // namespace

namespace {

XiString MainTableName(const XiDbViewImp& view) {
  const XiDbRowGroup group = view.GetRowGroup();
  return group && group->GetMainTable() ? group->GetMainTable()->GetName() : XiString();
}

} // namespace

// The table stays out of the main table's database. A table holds its database by a pointer that is not
// counted, and the list (with the selection views of scripts) can outlive the database; and the selection
// is the list's own state: a write-protected database answers every insert with success and stores
// nothing, so a selected row would be reported stored and never be there.
XiDbSelectionTableImp::XiDbSelectionTableImp(XiDbViewImp& view) : XiDbMemoryTableImp(MainTableName(view), nullptr) {
  if (const XiDbRow row = ViewRow(view))
    Shape(*row, view.KeyFieldCount());
}

XiDbSelectionTableImp::XiDbSelectionTableImp(const XiString& name, XiDbDatabaseImp* database, const XiDbRowImp& row,
                                             int32_t keyCount)
    : XiDbMemoryTableImp(name, database) {
  Shape(row, keyCount);
}

void XiDbSelectionTableImp::Shape(const XiDbRowImp& row, int32_t keyCount) {
  std::vector<XiDbField> fields;
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    const XiDbColumnImp& column = *row.ColumnAt(index);
    fields.emplace_back(new XiDbFieldImp(column.GetName(), FieldType(column)));
    (void)AddField(fields.back(), false);
  }
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  for (int32_t index = 0; index < keyCount && index < static_cast<int32_t>(fields.size()); ++index)
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(fields[static_cast<size_t>(index)], false)));
  (void)AddKey(key);
}
