// The columns table of a view, which the sort dialog of lists shows.
#include "database/views/XiDbView.h"

#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbMessages.h"

namespace {

// Catalogue messages that name the table's fields.
constexpr int32_t kMsgRowField = 3019;
constexpr int32_t kMsgColumnField = 3020;
constexpr int32_t kMsgNumberField = 3022;
constexpr int32_t kMsgNameField = 3024;
constexpr int32_t kMsgHeadingField = 3025;
// The running number starts here and counts on across the access rows.
constexpr int32_t kFirstNumber = 200;

XiValueType Domain(XiTypeCode code) {
  XiHandle<XiDbDomainImp> domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiValueType(domain.Get());
}

// The value is narrowed to 16 bits to suit the ShortInt fields, so a number above 32767 would not
// survive.
void SetNumber(XiDbRowImp& row, int32_t column, int32_t number) {
  row.ColumnAt(column)->GetValue()->CopyFrom(*XiValue::InitFromShort(static_cast<int16_t>(number)));
}

//! The name a column shows: its field's name, else the field's heading,
//! else "row.column".
XiString ColumnTitle(const XiDbAccessRowImp& accessRow, const XiDbColumnImp& column) {
  // An access row without a table, or a column without a matching field, falls through to the
  // composed title, such as "Orders.Total" for column Total of access row Orders.
  const XiDbTableImp* table = accessRow.GetTable();
  const XiDbField field = table ? table->FindField(column.GetName()) : XiDbField();
  if (field && !field->GetName().IsEmpty())
    return field->GetName();
  if (field && !field->GetHeading().IsEmpty())
    return field->GetHeading();
  XiString title(accessRow.GetName());
  title += ".";
  title += column.GetName();
  return title;
}

} // namespace

// Builds a memory table with one record for each column of each access row; a view without a row
// group yields the fields and the key but no records.
XiDbTable XiDbViewImp::MakeColumnsTable() {
  XiDbTableImp* main = MainTable();
  XiDbDatabaseImp* database = main ? main->GetDatabase() : nullptr;
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp("Columns", database));
  const XiValueType number = Domain(XiTypeCode::ShortInt);
  const XiValueType text = Domain(XiTypeCode::VarString);
  const XiDbField rowField(new XiDbFieldImp(xidb::Message(kMsgRowField), number));
  const XiDbField columnField(new XiDbFieldImp(xidb::Message(kMsgColumnField), number));
  const XiDbField numberField(new XiDbFieldImp(xidb::Message(kMsgNumberField), number));
  const XiDbField nameField(new XiDbFieldImp(xidb::Message(kMsgNameField), text));
  const XiDbField headingField(new XiDbFieldImp(xidb::Message(kMsgHeadingField), text));
  // The order here fixes the column positions used below: row 0, column 1, name 2, number 3,
  // heading 4. Moving a field means changing the positions in the loop too.
  for (const XiDbField& field : {rowField, columnField, nameField, numberField, headingField})
    (void)table->AddField(field, true);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  // The running number differs in each record, so it can serve as the key, and it keeps the
  // columns in the order of the access rows.
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(numberField, false)));
  (void)table->AddKey(key);
  // The inserts run inside one transaction of the main table's database, closed by the matching
  // commit after the loop; without a database both steps are left out.
  if (database)
    (void)database->BeginTransaction(true);
  int32_t running = kFirstNumber;
  for (int32_t accessIndex = 0; rowGroup_ && accessIndex < rowGroup_->AccessRowCount(); ++accessIndex) {
    const XiDbAccessRowImp& accessRow = *rowGroup_->AccessRowAt(accessIndex);
    const XiDbRowImp& current = *accessRow.GetRow();
    for (int32_t columnIndex = 0; columnIndex < current.GetColumnCount(); ++columnIndex) {
      const XiDbRow record = XiDbRowImp::MakeForTable(*table);
      SetNumber(*record, 0, accessIndex);
      SetNumber(*record, 1, columnIndex);
      record->ColumnAt(2)->GetValue()->CopyFrom(
          *XiValue::InitFromString(ColumnTitle(accessRow, *current.ColumnAt(columnIndex))));
      // With three columns in the first access row and two in the second, the numbers are 200 to
      // 202 and then 203 and 204.
      SetNumber(*record, 3, running++);
      (void)table->InsertRow(*record, true);
    }
  }
  if (database)
    (void)database->CommitTransaction(true);
  return XiDbTable(table.Get());
}
