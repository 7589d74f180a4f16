// The list's column description table "Columns": one record per column
// definition with the field position of its value (access row and column),
// its heading, its id (the key "Primary") and the text of its filter. The
// list window's column list, the sort dialog and the list filter read it.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/lists/XiBrColumn.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbMessages.h"

#include <algorithm>
#include <string>

namespace {

// Catalogue messages that name the table's fields, in the table's order.
constexpr int32_t kMsgRowField = 3019;
constexpr int32_t kMsgColumnField = 3020;
constexpr int32_t kMsgHeadingField = 3024;
constexpr int32_t kMsgIdField = 3022;
constexpr int32_t kMsgTextField = 3025;
// The table's fields by position.
constexpr int32_t kRowColumn = 0;
constexpr int32_t kColumnColumn = 1;
constexpr int32_t kHeadingColumn = 2;
constexpr int32_t kIdColumn = 3;
constexpr int32_t kTextColumn = 4;

XiValueType Domain(XiTypeCode code) {
  const XiHandle<XiDbDomainImp> domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiValueType(domain.Get());
}

void SetShort(XiDbRowImp& row, int32_t column, int32_t number) {
  row.ColumnAt(column)->GetValue()->CopyFrom(*XiValue::InitFromShort(static_cast<int16_t>(number)));
}

} // namespace

XiDbTable XiBrListImp::MakeEmptyColumnTable(const char* name, XiDbDatabaseImp* database) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(name, database));
  const XiValueType number = Domain(XiTypeCode::ShortInt);
  const XiValueType text = Domain(XiTypeCode::VarString);
  const XiDbField idField(new XiDbFieldImp(xidb::Message(kMsgIdField), number));
  for (const XiDbField& field :
       {XiDbField(new XiDbFieldImp(xidb::Message(kMsgRowField), number)),
        XiDbField(new XiDbFieldImp(xidb::Message(kMsgColumnField), number)),
        XiDbField(new XiDbFieldImp(xidb::Message(kMsgHeadingField), text)), idField,
        XiDbField(new XiDbFieldImp(xidb::Message(kMsgTextField), text))})
    (void)table->AddField(field, false); // by position: a catalogue without the names still gives five fields
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(idField, false)));
  (void)table->AddKey(key);
  return XiDbTable(table.Get());
}

XiString XiBrListImp::ColumnTableHeading(XiBrColumnImp& column) const {
  XiString heading = column.GetHeading();
  const XiDbRowGroup group = GetRowGroup();
  if (heading.IsEmpty() && column.GetFieldPosition() && group) {
    if (const XiDbColumn field = group->GetColumn(*column.GetFieldPosition()))
      heading = field->GetName();
  }
  // A heading of several lines is one line in the table.
  std::string text = heading.GetText();
  std::replace(text.begin(), text.end(), '\n', ' ');
  return XiString(text.c_str());
}

XiDbTable XiBrListImp::MakeColumnTable(ColumnTableMode mode) {
  const XiDbDatabase& database = GetGlobalScopeHandle();
  const XiDbTable table = MakeEmptyColumnTable("Columns", database.Get());
  // Transactions are counted: only a transaction begun here is ended here, so that a failed begin
  // never commits the caller's own.
  const bool began = database && database->BeginTransaction(true);
  if (database && !began) {
    if (XiBrApplication* application = XiBrApplication::Instance())
      (void)application->ReportErrorObject(database->GetErrorRef());
  }
  for (const XiHandle<XiBrColumnImp>& column : columnDefinitions_) {
    if (mode == ColumnTableMode::Sorting && column->IsRowNumberColumn())
      continue;
    const XiDbArrayPosition& position = column->GetFieldPosition();
    if (mode == ColumnTableMode::BoundOnly && !position)
      continue;
    const XiString heading = ColumnTableHeading(*column);
    if (heading.IsEmpty())
      continue;
    const XiDbRow record = XiDbRowImp::MakeForTable(*table);
    if (position) {
      SetShort(*record, kRowColumn, position->GetRowIndex());
      SetShort(*record, kColumnColumn, position->GetColumnIndex());
    } else {
      record->ColumnAt(kRowColumn)->GetValue()->SetNull(true);
      record->ColumnAt(kColumnColumn)->GetValue()->SetNull(true);
    }
    record->ColumnAt(kHeadingColumn)->GetValue()->CopyFrom(*XiValue::InitFromString(heading));
    SetShort(*record, kIdColumn, column->GetId());
    // The column's filter condition without its own field's name; none is the empty text.
    const XiDbRowGroup group = GetRowGroup();
    const XiString filter = group ? column->FilterText(column->GetFilterCondition(), *group) : XiString();
    record->ColumnAt(kTextColumn)->GetValue()->CopyFrom(*XiValue::InitFromString(filter));
    (void)table->InsertRow(*record, true); // a column of a repeated id stays out of the table
  }
  if (began)
    (void)database->CommitTransaction(true);
  return table;
}
