// The matrix list's model: construction from the resource (the row-heading
// column, the column template, the cells definition), its registration and
// destruction, and the two database clients.
#include "client/browser/lists/matrix/XiBrMatrixList.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/matrix/XiBrMatrixColumn.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKinds.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"

// Reading the resource builds the list's definition property by property; afterwards two observers
// pass database changes on to the list. Order within the cells definition matters: key names are
// looked up in the cells table, so the table must come before them, and cell properties need the
// column template. ReadTable is the shared way to a table, used by the cells definition and,
// through ReadView, by the columns view and the row view. Each observer holds a plain pointer back
// to the list, which the destructor clears.
XI_DEFINE_IDENTITY(XiBrMatrixListImp)
XI_DEFINE_IDENTITY(XiBrMatrixColumnClientImp)
XI_DEFINE_IDENTITY(XiBrMatrixCellsClientImp)

// ---- the clients

void XiBrMatrixColumnClientImp::RowInserted(XiDbTableImp&, XiDbRowImp& newRow) {
  if (list_)
    list_->AddColumnForRecord(newRow, false);
}

void XiBrMatrixColumnClientImp::RowUpdated(XiDbTableImp&, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (list_)
    list_->OnColumnRecordChanged(oldRow, newRow);
}

void XiBrMatrixColumnClientImp::RowDeleted(XiDbTableImp&, XiDbRowImp& oldRow) {
  if (list_)
    list_->OnColumnRecordDeleted(oldRow);
}

// The row argument is ignored: the whole set of columns is matched against the view again instead
// of one record being followed.
void XiBrMatrixColumnClientImp::TableRefreshed(XiDbTableImp&, XiDbRowImp*) {
  if (list_)
    list_->ResyncColumns();
}

void XiBrMatrixCellsClientImp::RowInserted(XiDbTableImp&, XiDbRowImp& newRow) {
  if (list_)
    list_->OnCellsRecordChanged(newRow);
}

void XiBrMatrixCellsClientImp::RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (!list_)
    return;
  // A record whose key changed leaves its old cell: that one shows its new (blank) state too.
  const XiDbKey key = table.GetPrimaryKey();
  // With a key of (Item, Year), a record moved from Year 2025 to 2026 compares unequal, so the
  // 2025 cell is asked for again as removed and then the 2026 cell as written. If only a non-key
  // field changed, the comparison gives 0 and one cell is redrawn. A table without a primary key
  // skips the comparison.
  if (key && oldRow.CompareBySortOrder(key->GetFields(), newRow) != 0)
    list_->OnCellsRecordChanged(oldRow, true);
  list_->OnCellsRecordChanged(newRow);
}

void XiBrMatrixCellsClientImp::RowDeleted(XiDbTableImp&, XiDbRowImp& oldRow) {
  if (list_)
    list_->OnCellsRecordChanged(oldRow, true);
}

void XiBrMatrixCellsClientImp::TableRefreshed(XiDbTableImp&, XiDbRowImp*) {
  if (list_)
    list_->RequestAllCells();
}

// ---- construction

XiBrMatrixListImp::XiBrMatrixListImp(const XiHandle<XiImp>& itf)
    : XiBrListImp(itf), readingScope_(XiBrInterfaceImp::ReadingScopeFor(itf)) {}

XiBrMatrixListImp::~XiBrMatrixListImp() {
  if (cellsClient_) {
    // Detach comes before RemoveClient: whatever still holds the client and notifies it then finds
    // a null list_, not a list being destroyed.
    cellsClient_->Detach();
    if (cellsTable_)
      cellsTable_->RemoveClient(cellsClient_.Get());
  }
  if (columnClient_) {
    columnClient_->Detach();
    if (columnsView_)
      columnsView_->RemoveClient(columnClient_.Get());
  }
}

void XiBrMatrixListImp::Register(int32_t typeId) { RegisterResClassFactory(typeId, &Make); }

XiControl& XiBrMatrixListImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                   const XiHandle<XiImp>& itf) {
  auto* made = new XiBrMatrixListImp(itf);
  // Each property is offered to ReadMatrixProperty, whose false leaves it to the browser list's
  // own reading.
  MakeReading(result, reader, made, itf, [made, &itf](XiResNodeReader& child) {
    return made->ReadMatrixProperty(child, itf);
  });
  // The reading scope is the fallback for names and expressions only while properties are read;
  // from here on the list relies on its own context.
  made->readingScope_.Clear();
  // The current cells record is known to the window by its name, as a list's current row is.
  if (made->cellsRowGroup_ && made->GetContext())
    made->GetContext()->DeclareVariable(made->cellsRowGroup_, XiDbView(), nullptr, reader.GetErrorSink(),
                                        XiResAction());
  return result;
}

// True means that the id belongs to the matrix list, not that its value was good: a failed read
// reports its own error and still returns true.
bool XiBrMatrixListImp::ReadMatrixProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kRowTitleId: rowTitle_.ReadFrom(reader); return true;
  case kRowColumnId: {
    const XiHandle<XiBrMatrixRowColumnImp> read = XiBrMatrixRowColumnImp::Read(reader, *this, itf, readingScope_);
    // The count shows whether AddControl added a child. Going from 0 to 1, the new column is
    // GetChild(0); with the count unchanged, shown stays empty and rowColumn_ keeps its value.
    const int32_t before = ChildCount();
    AddControl(XiControl(read.Get()));
    // The list shows a copy of the column read: that copy is the row-heading column.
    const XiControl shown = ChildCount() > before ? GetChild(ChildCount() - 1) : XiControl();
    if (shown && shown->IsKindOf(XiBrMatrixRowColumnImp::StaticClassId()))
      rowColumn_ = XiHandle<XiBrMatrixRowColumnImp>(static_cast<XiBrMatrixRowColumnImp*>(shown.Get()));
    // The shown column's definition takes the second mode (a copy starts from the first).
    if (rowColumn_)
      rowColumn_->SetOption1551(2);
    return true;
  }
  case kColumnTemplateId:
    columnTemplate_ = XiBrMatrixColumnImp::ReadTemplate(reader, *this, itf, readingScope_);
    return true;
  case kCellsId: ReadCellsDefinition(reader, itf); return true;
  case kSharedWidthId: sharedWidth_ = reader.GetBool() ? 1 : 0; return true;
  case kFixedColumnsId: fixedColumns_ = reader.GetShort(); return true;
  case kCellStoredActionsId: XiResActionGroup::Create(cellStoredActions_, reader, readingScope_); return true;
  case kCellCurrentActionsId: XiResActionGroup::Create(cellCurrentActions_, reader, readingScope_); return true;
  default: return false;
  }
}

void XiBrMatrixListImp::ReadCellsDefinition(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (!reader.ExpectComposite())
    return;
  // Kept as a member because it is needed after the reading: CheckCellsKey reports to it the key
  // fields that nothing supplies.
  definitionErrors_ = reader.MakeError();
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kCellsConditionId: cellsCondition_.ReadFrom(reader); break;
    case kCellPropertiesId:
      if (!reader.ExpectComposite())
        break;
      while (reader.Next()) {
        // The cells' properties go to the template: without one (named later or not at all) they have no
        // column to belong to.
        if (!columnTemplate_ || !columnTemplate_->ReadCellProperty(reader, *this, readingScope_))
          (void)reader.ReportUnexpectedProperty();
      }
      break;
    // A failed lookup gives an empty key, which also replaces one read earlier.
    case kRowKeyId: rowKey_ = FindForeignKey(reader); break;
    case kColumnKeyId: columnKey_ = FindForeignKey(reader); break;
    case kCellsNameId: {
      // The name goes to both row groups, which exist only once the table has been read.
      const XiString name = reader.GetName();
      if (cellsEditRows_)
        cellsEditRows_->RenameMainRow(name);
      if (cellsRowGroup_)
        cellsRowGroup_->RenameMainRow(name);
      break;
    }
    case kCellsKeyNameId: {
      const XiString name = reader.GetName();
      // A key name before the table has no keys to be looked up in: reported as a foreign key is.
      if (!cellsTable_) {
        ReportResMessage(reader, kMsgKeyBeforeTable);
        break;
      }
      // Index 0 is the fallback. With keys Main and ByItem, the name ByItem ends the loop at index
      // 1, while an unknown name leaves 0 and is reported below.
      cellsKeyIndex_ = 0;
      bool found = false;
      for (int32_t index = 0; index < cellsTable_->GetKeyCount() && !found; ++index) {
        if (cellsTable_->KeyAt(index)->GetName().Compare(name, 1) == 0) {
          cellsKeyIndex_ = index;
          found = true;
        }
      }
      if (!found)
        (void)reader.ReportInvalidValue(); // the primary key is read by instead
      break;
    }
    default: {
      XiDbTable table;
      // Any id without a case above is tried as a table. False means it is no table id; true with
      // an empty table means that the failure was already reported, so the code below leaves
      // quietly.
      if (!ReadTable(reader, table, itf)) {
        (void)reader.ReportUnexpectedProperty();
        break;
      }
      if (!table)
        break;
      cellsTable_ = table;
      // Two groups over one table keep lookup and editing apart: filling the cells key row to show
      // some cell doesn't overwrite the record being edited. cellsKeyRow_ is the first group's
      // main row itself, so expressions bound to that group see what is put into it.
      cellsRowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*table));
      cellsKeyRow_ = cellsRowGroup_->GetMainRow();
      cellsEditRows_ = XiDbRowGroup(new XiDbRowGroupImp(*table));
      break;
    }
    }
  }
}

// The result tells only whether the id was a table's; callers must test the table as well, which
// is empty after a failed lookup by name and untouched after a failed inline definition.
bool XiBrMatrixListImp::ReadTable(XiResNodeReader& reader, XiDbTable& table, const XiHandle<XiImp>& itf) {
  XiExprContextImp* scope = EvaluationContext();
  if (!scope)
    scope = readingScope_.Get();
  if (reader.GetPropertyId() == kTableNameId) {
    const XiString name = reader.GetName();
    table = XiBrContextImp::ResolveDottedName(scope, name, nullptr);
    XiString text;
    if (!table)
      (void)reader.ReportError(GetString(text, kMsgNotFound, name.GetText()));
    return true;
  }
  // Tested before anything is built, so that an id of another kind can be reported by the caller
  // as unexpected.
  if (!FindTableKind(reader.GetPropertyId()))
    return false;
  XiBrApplication* application = XiBrApplication::Instance();
  // The application's context is asked for its database first; the first database of the scope
  // serves when that gives none.
  XiDbDatabase database = application ? XiBrContextImp::GetContextDatabase(application->GetContext().Get())
                                      : XiDbDatabase();
  if (!database)
    database = XiBrContextImp::GetFirstDatabase(scope);
  const XiDbTable made = database ? database->MakeTable(reader, GetContext(), true) : XiDbTable();
  if (!made)
    return true; // the table's definition reported its own faults
  // An interface takes the inline table in, and the handle AddTable returns is the one used from
  // then on.
  table = itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()) ? static_cast<XiBrInterfaceImp&>(*itf).AddTable(made)
                                                                  : made;
  return true;
}

XiDbForeignKey XiBrMatrixListImp::FindForeignKey(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  if (!cellsTable_) {
    ReportResMessage(reader, kMsgKeyBeforeTable);
    return XiDbForeignKey();
  }
  const XiDbForeignKey key = cellsTable_->FindForeignKey(name);
  XiString text;
  if (!key)
    (void)reader.ReportError(GetString(text, kMsgNotFound, name.GetText()));
  return key;
}

void XiBrMatrixListImp::ReadView(XiResNodeReader& reader, const XiHandle<XiImp>& itf, XiDbView& view) {
  if (reader.GetPropertyId() == kViewDefinitionId) {
    XiExprContextImp* scope = EvaluationContext();
    const XiDbView made = XiDbViewImp::CreateFromProperties(reader, scope ? scope : readingScope_.Get(), nullptr);
    // The caller's view is replaced only on success, so a failed definition leaves the earlier one
    // in place.
    if (made)
      view = made;
    return;
  }
  XiDbTable table;
  if (!ReadTable(reader, table, itf)) {
    (void)reader.ReportUnexpectedProperty();
    return;
  }
  if (table)
    view = XiDbView(new XiDbViewImp(*table));
}

void XiBrMatrixListImp::ReadColumnsView(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  ReadView(reader, itf, columnsView_);
}

void XiBrMatrixListImp::ReadRowsView(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  // Starting from the present view makes a failed read show as an unchanged pointer, and SetView
  // is then not called.
  XiDbView view = GetView();
  ReadView(reader, itf, view);
  if (view && view.Get() != GetView().Get())
    SetView(view, reader.GetOrigin());
}

XiExprContextImp* XiBrMatrixListImp::EvaluationContext() const { return GetContext(); }
