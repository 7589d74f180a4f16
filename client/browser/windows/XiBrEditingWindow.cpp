#include "client/browser/windows/XiBrEditingWindow.h"

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiBrEditingImportDefinitionImp)
XI_DEFINE_IDENTITY(XiBrEditorRecordImp)
XI_DEFINE_IDENTITY(XiBrEditorListImp)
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
    : XiDbImportRecordImp(&definition, sink) {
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

// ---- window

XiBrEditingWindowImp::XiBrEditingWindowImp(const XiHandle<XiInterfaceImp>& itf,
                                           const XiHandle<XiBrEditingImportDefinitionImp>& definition)
    : XiWindowImp(itf), definition_(definition) {
  if (definition_)
    definition_->SetHolder(this);
}

XiBrEditingWindowImp::~XiBrEditingWindowImp() {
  if (definition_)
    definition_->SetHolder(nullptr);
}
