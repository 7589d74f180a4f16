#include "client/browser/windows/XiBrEditingWindow.h"

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiBrEditingImportDefinitionImp)
XI_DEFINE_IDENTITY(XiBrEditorRecordImp)
XI_DEFINE_IDENTITY(XiBrEditingInterfaceImp)
XI_DEFINE_IDENTITY(XiBrEditingWindowImp)

// ---- definition

XiBrEditingImportDefinitionImp::XiBrEditingImportDefinitionImp(const XiDbTable& table)
    : XiDbImportDefinitionImp(nullptr) {
  if (table)
    SetTable(table);
}

void XiBrEditingImportDefinitionImp::Abort() {
  state_ = kStateAborted;
  if (holder_)
    holder_->OnDefinitionAborted();
}

// ---- record

XiBrEditorRecordImp::XiBrEditorRecordImp(XiBrEditingImportDefinitionImp& definition,
                                                       const XiError& sink)
    : XiBrEditingImportRecordImp(&definition, sink) {
  definition.AddChild(XiDbImportItem(this));
}

bool XiBrEditorRecordImp::TakeSample(const XiDbRowGroupImp& rows) {
  const XiDbRowGroup group = GetRowGroup();
  if (!group || !group->GetMainRow() || rows.AccessRowCount() == 0)
    return false;
  const XiDbAccessRow& sample = rows.AccessRowAt(0);
  if (!sample || !sample->GetRow())
    return false;
  if (const XiError& sink = GetRecordSink())
    sink->Clear();
  group->SetMainRowValues(*sample->GetRow());
  return true;
}

bool XiBrEditorRecordImp::CheckRows(const XiDbRowGroupImp& rows, int32_t mode) {
  return TakeSample(rows) && Check(mode);
}

bool XiBrEditorRecordImp::ImportRows(const XiDbRowGroupImp& rows) {
  return TakeSample(rows) && Check(0) && StoreRecord();
}

bool XiBrEditorRecordImp::StoreRecord() {
  const XiDbTable table = GetTable();
  const XiDbRow row = GetRowGroup()->GetMainRow();
  if (!table)
    return false;
  XiDbDatabaseImp* database = table->GetDatabase();
  const bool own = database && !database->IsInTransaction(false) && database->BeginTransaction(false);
  table->GetErrorRef()->Clear();
  const XiDbRow stored = XiDbRowImp::MakeCopyWithValues(*row);
  const bool found = table->GetIndexCount() > 0 && table->ReadByKey(*table->IndexAt(0), *row, *stored, false);
  table->GetErrorRef()->Clear();
  const bool ok = found ? table->UpdateRow(*stored, *row) : table->InsertRow(*row, false);
  if (!ok)
    ReportRefusal(*table);
  if (own) {
    if (ok)
      (void)database->CommitTransaction(true);
    else
      (void)database->RollbackTransaction();
  }
  return ok;
}

void XiBrEditorRecordImp::ReportRefusal(const XiDbTableImp& table) {
  const XiError& sink = GetRecordSink();
  const XiError& error = table.GetErrorRef();
  if (sink && error->HasError())
    (void)sink->Report(error->GetCode(), error->GetMessage());
}

// ---- interface

const XiBrEditingInterfaceImp* XiBrEditingInterfaceImp::Carrying(const XiHandle<XiImp>& itf) {
  if (!itf || !itf->IsKindOf(StaticClassId()))
    return nullptr;
  const auto* editing = static_cast<const XiBrEditingInterfaceImp*>(itf.Get());
  return editing->GetDefinition() ? editing : nullptr;
}

// ---- window

XiBrEditingWindowImp::XiBrEditingWindowImp(const XiResInterface& itf,
                                           const XiHandle<XiBrEditingImportDefinitionImp>& definition)
    : XiResWindowImp(itf), definition_(definition) {
  if (definition_)
    definition_->SetHolder(this);
}

XiHandle<XiBrEditingWindowImp, XiWindow>
XiBrEditingWindowImp::Read(XiResNodeReader& reader, const XiHandle<XiBrEditingImportDefinitionImp>& definition,
                           const XiHandle<XiBrEditorRecordImp>& record) {
  const XiHandle<XiBrEditingInterfaceImp> itf(new XiBrEditingInterfaceImp(definition, record));
  const XiHandle<XiBrEditingWindowImp, XiWindow> window(
      new XiBrEditingWindowImp(XiResInterface(itf.Get()), definition));
  window->ReadWindow(reader);
  return window;
}

void XiBrEditingWindowImp::ReadWindow(XiResNodeReader& reader) {
  if (!GetInterface() || !GetInterface()->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    return;
  auto& itf = static_cast<XiBrInterfaceImp&>(*GetInterface());
  itf.SetResourceName(reader.GetSourceName());
  ReadResource(reader);
  itf.BindHookContext();
  itf.UpdateContext(true);
}

XiBrEditingWindowImp::~XiBrEditingWindowImp() {
  if (definition_)
    definition_->SetHolder(nullptr);
}
