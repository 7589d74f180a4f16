#include "client/browser/actions/files/XiBrActionImportRecord.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/files/XiBrEditingList.h"
#include "client/browser/windows/XiBrEditingWindow.h"
#include "core/XiStringTableList.h"

XI_DEFINE_IDENTITY(XiBrActionEditingRowImp)
XI_DEFINE_IDENTITY(XiBrActionImportRecordImp)
XI_DEFINE_IDENTITY(XiBrActionCheckForErrorsImp)
XI_DEFINE_IDENTITY(XiBrActionAbortImportImp)

namespace {

XiString NotInEditor(const char* name) {
  XiString text;
  return GetString(text, XiBrActionEditingRowImp::kMsgNotInEditor, name);
}

//! The editor window running the script of the context; null outside one.
XiBrEditingWindowImp* EditingWindowOf(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  XiWindowImp* window = itf ? itf->GetWindow() : nullptr;
  return window && window->IsKindOf(XiBrEditingWindowImp::StaticClassId()) ? static_cast<XiBrEditingWindowImp*>(window)
                                                                            : nullptr;
}

} // namespace

// ---- the list and the row

XiBrActionEditingRowImp::XiBrActionEditingRowImp(XiResNodeReader& reader, const char* name)
    : name_(name), list_(XiError()) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kListId: list_.ReadFromNode(reader); break;
    case kRowId: row_.ReadFromNode(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionEditingRowImp::XiBrActionEditingRowImp(const XiBrActionEditingRowImp& other)
    : XiResActionImp(other), name_(other.name_), row_(other.row_), list_(other.list_) {}

XiBrEditingListImp* XiBrActionEditingRowImp::GetEditingList() const {
  XiControlImp* list = list_.GetList();
  return list && list->IsKindOf(XiBrEditingListImp::StaticClassId()) ? static_cast<XiBrEditingListImp*>(list)
                                                                       : nullptr;
}

XiBrEditorRecordImp* XiBrActionEditingRowImp::GetImportRecord() const {
  const XiBrEditingListImp* list = GetEditingList();
  return list ? list->GetImportRecord() : nullptr;
}

void XiBrActionEditingRowImp::Bind(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!EditingWindowOf(context)) {
    row_.ReportError(NotInEditor(name_));
    return;
  }
  // Any list of the id: one that is not the editor's is reported below, not as "no list".
  list_.BindControl(itf.Get(), XiListImp::StaticClassId(), XiBrListArgument::kMsgNotAList);
  if (!list_.GetList())
    return;
  if (!GetEditingList()) {
    XiString text;
    row_.ReportError(GetString(text, kMsgNotEditingList));
    return;
  }
  row_.Bind(context, true);
}

XiBrEditorRecordImp* XiBrActionEditingRowImp::Ready(XiExprContextImp& context, XiDbRowGroup& rows) {
  XiBrEditorRecordImp* record = GetImportRecord();
  const XiDbAccessRow row = row_.GetFirstRow();
  if (!record || !row)
    return nullptr;
  if (!brdbaction::AcceptFocusInput(context))
    return nullptr;
  brdbaction::BeginWait();
  rows = XiDbRowGroup(new XiDbRowGroupImp(row));
  return record;
}

// ---- ImportRecord

XiBrActionImportRecordImp::XiBrActionImportRecordImp(XiResNodeReader& reader)
    : XiBrActionEditingRowImp(reader, "ImportRecord") {
  SetResultType(BooleanResultType());
}

XiBrActionImportRecordImp::XiBrActionImportRecordImp(const XiBrActionImportRecordImp& other)
    : XiBrActionEditingRowImp(other) {
  SetResultType(BooleanResultType());
}

XiResAction XiBrActionImportRecordImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionImportRecordImp(reader));
}

XiResActionStatus XiBrActionImportRecordImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiDbRowGroup rows;
  XiBrEditorRecordImp* record = Ready(context, rows);
  StoreBooleanResult(result, record && record->ImportRows(*rows));
  return XiResActionStatus::Normal;
}

// ---- CheckForErrors

XiResAction XiBrActionCheckForErrorsImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionCheckForErrorsImp(reader));
}

XiResActionStatus XiBrActionCheckForErrorsImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiDbRowGroup rows;
  if (XiBrEditorRecordImp* record = Ready(context, rows))
    (void)record->CheckRows(*rows, kCheckMode);
  return XiResActionStatus::Normal;
}

// ---- AbortImport

XiBrActionAbortImportImp::XiBrActionAbortImportImp(const XiError& errorRef) : errorRef_(errorRef) {
  SetResultType(BooleanResultType());
}

XiBrActionAbortImportImp::XiBrActionAbortImportImp(const XiBrActionAbortImportImp& other)
    : XiResActionImp(other), errorRef_(other.errorRef_) {
  SetResultType(BooleanResultType());
}

XiResAction XiBrActionAbortImportImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiError errorRef = reader.MakeError();
  SkipActionElement(reader);
  return XiResAction(new XiBrActionAbortImportImp(errorRef));
}

void XiBrActionAbortImportImp::Bind(XiExprContextImp& context) {
  if (!EditingWindowOf(context) && errorRef_)
    (void)errorRef_->Report(kCodeNotInEditor, NotInEditor("AbortImport"));
}

XiResActionStatus XiBrActionAbortImportImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiBrEditingWindowImp* window = EditingWindowOf(context);
  bool closed = false;
  if (window) {
    const XiWindow keep(window); // closing may drop the last other handle
    if (XiBrEditingImportDefinitionImp* definition = window->GetDefinition())
      definition->Abort();
    closed = window->Close(false);
  }
  StoreBooleanResult(result, closed);
  return XiResActionStatus::Normal;
}
