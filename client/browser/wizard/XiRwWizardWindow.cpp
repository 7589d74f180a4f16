/*
 * Runs the report wizard's window and fills its two memory tables, one listing fields and one
 * listing tables. Reading the resource only stores the tables list's name and an error made at
 * that property; opening the window resolves the name to a table, which the later fills share.
 * FillTableList and FillForeignKeyList both go through BeginTablesFill and EndTablesFill, and they
 * change nothing while that table is unresolved. FillFieldList does not depend on it: it finds its
 * table through the window's own context and its fields through the wizard's view.
 */
#include "client/browser/wizard/XiRwWizardWindow.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/access/XiDbSearchAccessRow.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "framework/control/XiControl.h"

XI_DEFINE_IDENTITY(XiRwWizardWindowImp)

namespace {

void SetText(XiDbColumnImp* column, const XiString& text) {
  // A column that the application's table lacks arrives here as null and is skipped, so a list
  // with fewer columns still gets its rows.
  if (column)
    (void)column->GetVariable()->SetValue(XiValue::InitFromString(text));
}

//! The table's long name: the model keeps none apart from its name.
const XiString& LongName(const XiDbTableImp& table) { return table.GetName(); }

} // namespace

struct XiRwWizardWindowImp::TableColumns {
  // The column pointers are looked up in this row, so it has to stay held for as long as they are
  // used.
  XiDbRow row;
  XiDbColumnImp* database = nullptr;
  XiDbColumnImp* table = nullptr;
  XiDbColumnImp* longName = nullptr;
  XiDbColumnImp* foreignKey = nullptr;

  //! One row of the list: the table, its database and the foreign key's name.
  bool Insert(XiDbTableImp& list, const XiDbTableImp& listed, const XiString& keyName) {
    // One row buffer serves the whole fill. Emptying it keeps values of the previous table out of
    // columns that are not set below.
    row->Clear();
    SetText(database, listed.GetDatabase() ? listed.GetDatabase()->GetName() : XiString());
    SetText(table, listed.GetName());
    SetText(longName, LongName(listed));
    SetText(foreignKey, keyName);
    return list.InsertRow(*row, false);
  }
};

XiRwWizardWindowImp::XiRwWizardWindowImp(const XiRwReportWizard& wizard, const XiWindow& parent)
    : XiBrWindowImp(parent, XiString(XiRwReportWizardImp::kResourceName), XiResAction(), XiResAction()),
      wizard_(wizard) {}

XiRwWizardWindow XiRwWizardWindowImp::Read(const XiRwReportWizard& wizard, XiResNodeReader& reader,
                                           const XiWindow& parent) {
  // Read once a handle holds the window: reading hands it around in handles of its own.
  const XiRwWizardWindow window(new XiRwWizardWindowImp(wizard, parent));
  window->ReadWindow(reader);
  return window;
}

// Releases the handles in reverse order of declaration, the wizard last, before the base class
// part is destroyed.
XiRwWizardWindowImp::~XiRwWizardWindowImp() {
  errorReference_.Clear();
  tablesList_.Clear();
  viewTree_.Clear();
  wizard_.Clear();
}

bool XiRwWizardWindowImp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kTablesListId)
    return XiBrWindowImp::ReadProperty(reader);
  // The name is only stored here, because it is resolved at opening. The error made now lets that
  // later message still point at this property.
  tablesListName_ = reader.GetName();
  errorReference_ = reader.MakeError();
  return true;
}

void XiRwWizardWindowImp::OnCreated() {
  // The base opening can close the window, as the test below allows for; this handle keeps the
  // object alive until the method returns.
  const XiRwWizardWindow keep(this);
  XiBrWindowImp::OnCreated();
  if (IsClosed())
    return;
  if (wizard_ && wizard_->GetView()) {
    if (const XiControl hidden = GetInterface()->FindControl(kViewHiddenControlId))
      hidden->SetShown(false);
    (void)BrInterface().ShowSection(XiString(kFieldsSection));
    FillFieldList();
  }
  // Runs with or without a view, since the table fills need the list in both cases.
  ResolveTablesList();
}

void XiRwWizardWindowImp::OnDestroy() {
  const XiRwWizardWindow keep(this);
  XiBrWindowImp::OnDestroy();
  // Released only after the base teardown, which can therefore still reach the wizard. From here
  // on FillFieldList finds no view and returns.
  wizard_.Clear();
}

void XiRwWizardWindowImp::ResolveTablesList() {
  // Dropping the earlier result first means that a failed lookup leaves no list, rather than the
  // one from the previous opening.
  tablesList_.Clear();
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  tablesList_ =
      XiBrContextImp::ResolveDottedName(application->GetContext().Get(), tablesListName_, GetGlobalScopeHandle().Get());
  // A name that denotes another kind of table counts as not found and gets the same message. The
  // fills rely on this test when they cast the list to a memory table.
  if (tablesList_ && !tablesList_->IsKindOf(XiDbMemoryTableImp::StaticClassId()))
    tablesList_.Clear();
  if (tablesList_)
    return;
  XiString text;
  (void)GetStringDefault(text, kMsgNoTable, "The table %s does not exist.", tablesListName_.GetText());
  // Without the property there is no stored error, so a new one takes the message.
  const XiError sink = errorReference_ ? errorReference_ : XiError(new XiErrorImp());
  (void)sink->Report(kCodeScriptInput, text);
}

void XiRwWizardWindowImp::FillFieldList() {
  const XiDbView view = wizard_ ? wizard_->GetView() : XiDbView();
  const XiDbRowGroup listed = GetContext().FindRowGroupByName(XiString(kFieldsRowName));
  XiDbTableImp* fields = listed ? listed->GetMainTable() : nullptr;
  const XiDbRowGroup group = view ? view->GetRowGroup() : XiDbRowGroup();
  // These tests come before the rows are removed, so without a view the table keeps its present
  // rows.
  if (!group || !fields || !fields->IsKindOf(XiDbMemoryTableImp::StaticClassId()))
    return;
  // Rows are written through a separate row group over the same table, not through the window's
  // own row.
  const XiDbRowGroup own(new XiDbRowGroupImp(*fields));
  const XiDbRow row = own->GetMainRow();
  XiDbColumnImp* tableName = row->FindColumn(XiString("TableName"));
  XiDbColumnImp* fieldName = row->FindColumn(XiString("FieldName"));
  static_cast<XiDbMemoryTableImp&>(*fields).RemoveAllRows();
  XiDbDatabaseImp* database = fields->GetDatabase();
  // Remembers whether a transaction was really begun, so that only then one is committed at the
  // end.
  const bool transaction = database && database->BeginTransaction(false);
  for (int32_t index = 0; index < group->AccessRowCount(); ++index) {
    const XiDbAccessRowImp& accessRow = *group->AccessRowAt(index);
    XiDbTableImp* table = accessRow.GetTable();
    if (!table || accessRow.IsKindOf(XiDbSearchAccessRowImp::StaticClassId()))
      continue;
    for (int32_t position = 0; position < table->GetFieldCount(); ++position) {
      const XiDbFieldImp& field = *table->FieldAt(position);
      if (field.IsHidden())
        continue;
      row->Clear();
      // This is the access row's name, not the table's. A table with three fields, one of them
      // hidden, that the view holds in two access rows gives four rows, two under each access
      // row's name.
      SetText(tableName, accessRow.GetName());
      SetText(fieldName, field.GetName());
      (void)fields->InsertRow(*row, false);
    }
  }
  if (transaction)
    (void)database->CommitTransaction(true);
}

// False means that nothing was touched. After true the caller must finish with EndTablesFill.
bool XiRwWizardWindowImp::BeginTablesFill(TableColumns& columns) {
  if (!tablesList_)
    return false;
  columns.row = XiDbRowImp::MakeForTable(*tablesList_);
  columns.database = columns.row->FindColumn(XiString("Database"));
  columns.table = columns.row->FindColumn(XiString("Table"));
  columns.longName = columns.row->FindColumn(XiString("LongName"));
  columns.foreignKey = columns.row->FindColumn(XiString("ForeignKey"));
  static_cast<XiDbMemoryTableImp&>(*tablesList_).RemoveAllRows();
  if (XiDbDatabaseImp* database = tablesList_->GetDatabase())
    (void)database->BeginTransaction(false);
  return true;
}

// Uses the list without a test, so it may only follow a BeginTablesFill that returned true.
void XiRwWizardWindowImp::EndTablesFill() {
  if (XiDbDatabaseImp* database = tablesList_->GetDatabase())
    (void)database->CommitTransaction(true);
}

void XiRwWizardWindowImp::FillTableList(const XiDbTable& table) {
  TableColumns columns;
  if (!BeginTablesFill(columns))
    return;
  const XiDbTable list = tablesList_;
  if (table) {
    for (int32_t index = 0; index < table->GetForeignKeyCount(); ++index) {
      const XiDbForeignKey key = table->ForeignKeyAt(index);
      const XiDbTableImp* referenced = key->GetReferencedTable();
      // Two foreign keys to the same table give two rows, told apart by the key's name.
      if (referenced && !referenced->IsHidden())
        (void)columns.Insert(*list, *referenced, key->GetName());
    }
  } else if (XiBrApplication* application = XiBrApplication::Instance()) {
    const XiBrContext& context = application->GetContext();
    for (int32_t index = 0; index < context->GetDatabaseCount(); ++index) {
      const XiDbDatabase database = context->GetDatabaseAt(index);
      if (!database || database->IsHidden())
        continue;
      for (int32_t position = 0; position < database->GetTableCount(); ++position) {
        const XiDbTable listed = database->TableAt(position);
        if (listed && !listed->IsHidden())
          (void)columns.Insert(*list, *listed, XiString(kNoForeignKey));
      }
    }
  }
  EndTablesFill();
}

bool XiRwWizardWindowImp::FillForeignKeyList(const XiDbAccessRow& accessRow) {
  TableColumns columns;
  if (!BeginTablesFill(columns))
    return false;
  const XiDbTable list = tablesList_;
  bool listed = false;
  // Without an access row or table the loop is skipped: the list ends up empty and the answer is
  // false.
  XiDbTableImp* table = accessRow ? accessRow->GetTable() : nullptr;
  for (int32_t index = 0; table && index < table->GetForeignKeyCount(); ++index) {
    const XiDbForeignKey key = table->ForeignKeyAt(index);
    const XiDbTableImp* referenced = key->GetReferencedTable();
    if (!referenced || referenced->IsHidden())
      continue;
    bool followed = false;
    for (int32_t dependent = 0; dependent < accessRow->DependentCount() && !followed; ++dependent) {
      const XiDbAccessRowImp& row = *accessRow->DependentAt(dependent);
      // Keys are compared by identity, not by name, and the kind test must precede the cast. With
      // keys A, B and C and one dependent row following A, only B and C are listed.
      followed = row.IsKindOf(XiDbForeignKeyAccessRowImp::StaticClassId()) &&
                 static_cast<const XiDbForeignKeyAccessRowImp&>(row).GetForeignKey().Get() == key.Get();
    }
    if (!followed)
      listed = columns.Insert(*list, *referenced, key->GetName()) || listed;
  }
  EndTablesFill();
  return listed;
}

// The kind test guards the cast, and a null window is answered with null.
XiRwWizardWindowImp* XiRwWizardWindowOf(XiWindowImp* window) {
  return window && window->IsKindOf(XiRwWizardWindowImp::StaticClassId()) ? static_cast<XiRwWizardWindowImp*>(window)
                                                                           : nullptr;
}
