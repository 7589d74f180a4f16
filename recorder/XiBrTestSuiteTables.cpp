/*
 * Binds the recorder to its suite tables by name and reads and writes their rows through fixed
 * column slots. Build resolves the tables from the application's root context, makes the data
 * folder and lists the application's schemas in the suite. Resolve turns each expected column name
 * into an index once, and the setters and getters then go through Column, so the real column order
 * in a table does not matter. Resolve has to run before a slot means anything; until then every
 * slot reads as missing.
 */
#include "recorder/XiBrTestSuiteTables.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDatabaseDefinition.h"
#include "core/XiValue.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"

#include <QDir>

#include <cstring>

// False only when the table itself is not found. Missing columns still give true and are left for
// FirstMissingColumn to name.
bool XiBrTestTable::Resolve(XiExprContextImp* context, const char* dottedName, std::span<const char* const> columns) {
  // Keeps what follows the first dot: "KRTestSuite.TestSubItem" gives "TestSubItem".
  name_ = std::strchr(dottedName, '.') ? std::strchr(dottedName, '.') + 1 : dottedName;
  names_ = columns;
  table_ = XiBrContextImp::ResolveDottedName(context, XiString(dottedName), nullptr);
  if (!table_)
    return false;
  row_ = XiDbRowImp::MakeForTable(*table_);
  // Each slot starts at -1, the mark of a missing column. With slots resolved to {2, -1, 0}, slot
  // 0 is the table's column 2 and slot 1 does not exist.
  columns_.assign(columns.size(), -1);
  for (size_t which = 0; which < columns.size(); ++which) {
    for (int32_t index = 0; index < row_->GetColumnCount(); ++index) {
      // Names compare exactly: a column of another case is not the recorder's.
      if (std::strcmp(row_->ColumnAt(index)->GetName().GetText(), columns[which]) == 0) {
        columns_[which] = index;
        break;
      }
    }
  }
  return true;
}

int32_t XiBrTestTable::Column(int32_t which) const {
  return which >= 0 && static_cast<size_t>(which) < columns_.size() ? columns_[static_cast<size_t>(which)] : -1;
}

// Relies on names_ and columns_ sharing one order, so the slot that stayed -1 also picks the name.
const char* XiBrTestTable::FirstMissingColumn() const {
  for (size_t which = 0; which < columns_.size(); ++which)
    if (columns_[which] < 0)
      return names_[which];
  return nullptr;
}

XiDbRow XiBrTestTable::NewRowLike(const XiDbRowImp& source) const {
  if (!table_)
    return XiDbRow();
  const XiDbRow row = XiDbRowImp::MakeForTable(*table_);
  row->CopyValuesFrom(source);
  return row;
}

// True also when the column is missing and nothing was written, so false means only that the
// conversion failed.
bool XiBrTestTable::Set(XiDbRowImp& row, int32_t which, int32_t number) const {
  const int32_t index = Column(which);
  if (index < 0 || index >= row.GetColumnCount())
    return true;
  return ConvertValue(XiValue::InitFromLong(number), row.ColumnAt(index)->GetValue());
}

bool XiBrTestTable::Set(XiDbRowImp& row, int32_t which, const XiString& text) const {
  const int32_t index = Column(which);
  if (index < 0 || index >= row.GetColumnCount())
    return true;
  return ConvertValue(XiValue::InitFromText(text.GetText()), row.ColumnAt(index)->GetValue());
}

// A missing column and a null value both give 0; IsNull tells a stored 0 apart from these, though
// not the two from each other.
int32_t XiBrTestTable::GetNumber(const XiDbRowImp& row, int32_t which) const {
  const int32_t index = Column(which);
  if (index < 0 || index >= row.GetColumnCount() || row.ColumnAt(index)->GetValue()->IsNull())
    return 0;
  return row.ColumnAt(index)->GetValue().AsLong();
}

XiString XiBrTestTable::GetText(const XiDbRowImp& row, int32_t which) const {
  const int32_t index = Column(which);
  if (index < 0 || index >= row.GetColumnCount() || row.ColumnAt(index)->GetValue()->IsNull())
    return XiString();
  return row.ColumnAt(index)->GetValue().AsString();
}

bool XiBrTestTable::IsNull(const XiDbRowImp& row, int32_t which) const {
  const int32_t index = Column(which);
  return index < 0 || index >= row.GetColumnCount() || row.ColumnAt(index)->GetValue()->IsNull();
}

// The suite -----------------------------------------------------------------------------------

void XiBrTestSuiteTables::Build(XiBrApplication& application) {
  XiExprContextImp* root = application.GetContext().Get();
  // Without the event table nothing else is resolved and no folder is made. The other tables may
  // fail singly without stopping the rest.
  if (!events.Resolve(root, "KRTestSuite.TestSubItem", kEventColumns))
    return;
  (void)cycles.Resolve(root, "KRTestSuite.TestCycleSubItem", kCycleColumns);
  (void)replayErrors.Resolve(root, "KRTestSuite.ReplayError", kReplayErrorColumns);
  (void)testItems.Resolve(root, "KRTestSuite.TestItem", kTestItemColumns);
  dataFolder = MakeDataFolder(application);
  schemas = XiBrContextImp::ResolveDottedName(root, XiString("KRTestSuite.Schemas"), nullptr);
  if (schemas)
    FillSchemas(application);
}

// Empty means recording can start. Otherwise names the first gap, events before cycles, as a bare
// table name or as table.column.
XiString XiBrTestSuiteTables::MissingForRecording() const {
  for (const XiBrTestTable* table : {&events, &cycles}) {
    if (!table->IsResolved())
      return XiString(table == &events ? "TestSubItem" : "TestCycleSubItem");
    if (const char* column = table->FirstMissingColumn())
      return XiString((std::string(table->Name()) + "." + column).c_str());
  }
  return XiString();
}

bool XiBrTestSuiteTables::Uses(const XiDbDatabaseImp& database) const {
  for (const XiBrTestTable* table : {&events, &cycles, &replayErrors, &testItems})
    if (table->IsResolved() && table->Database() == &database)
      return true;
  return false;
}

XiString XiBrTestSuiteTables::MakeDataFolder(XiBrApplication& application) {
  const XiResProject project = application.FindProjectForName(XiString());
  if (!project || project->GetProjectDirectory().IsEmpty())
    return XiString();
  // cleanPath folds the doubled slash that a project directory ending in one would leave.
  const QString folder = QDir::cleanPath(project->GetProjectDirectory().ToQString() + '/' + kDataFolderName);
  // Made without changing the process's current directory, which other code reads meanwhile.
  if (!QDir().mkpath(folder))
    return XiString();
  return XiString(folder);
}

void XiBrTestSuiteTables::FillSchemas(XiBrApplication& application) {
  XiDbDatabaseImp* database = schemas->GetDatabase();
  if (!database)
    return;
  const XiDbRow row = XiDbRowImp::MakeForTable(*schemas);
  // The name goes into column 1, so two columns are needed. The count is tested first, so no
  // transaction is left open on a table that is too narrow.
  if (row->GetColumnCount() < 2 || !database->BeginTransaction(false))
    return;
  XiBrContextImp& context = *application.GetContext();
  for (int32_t index = 0; index < context.GetDefinitionCount(); ++index) {
    const XiBrDatabaseDefinition& definition = context.DefinitionAt(index);
    if (definition.kind != kListedSchemaKind || std::strcmp(definition.name.GetText(), kLocalSchemaName) == 0)
      continue;
    // One row serves every insert, so it is emptied before the next name goes in.
    row->Clear();
    (void)ConvertValue(XiValue::InitFromText(definition.name.GetText()), row->ColumnAt(1)->GetValue());
    (void)schemas->InsertRow(*row, true); // a schema already listed keeps its row
  }
  (void)database->CommitTransaction(true);
}
