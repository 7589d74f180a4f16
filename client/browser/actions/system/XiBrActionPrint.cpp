/*
 * Runs the print actions through one fixed sequence in XiBrActionPrintImp and leaves the
 * destination to the overridden Output: printer, preview or file. Bind finds the print definition
 * by its fixed name or takes the first one; a name given as an expression is resolved by Execute.
 * Execute then sets the job's switches, fills a print record that exists for that one call and
 * calls Output. The two file actions add a file name, check it in a shared Output and pass the
 * last step to WriteFile. job_ and printRecord_ carry the state between these steps.
 */
#include "client/browser/actions/system/XiBrActionPrint.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiStringTableList.h"
#include "host/native/XinPrint.h"

#include <algorithm>
#include <cstring>
#include <memory>

XI_DEFINE_IDENTITY(XiBrActionPrintImp)
XI_DEFINE_IDENTITY(XiBrActionPrintPreviewImp)
XI_DEFINE_IDENTITY(XiBrActionPrintToFileBaseImp)
XI_DEFINE_IDENTITY(XiBrActionPrintToDiskImp)
XI_DEFINE_IDENTITY(XiBrActionPrintToPDFImp)

using brfileaction::TextOf;
using brfileaction::ValueOf;

namespace xibractionprint {

//! The code of a warning about the element's own properties.
constexpr int32_t kScriptInputCode = 109;

//! The print record that lives for one Execute: the action's pointer is cleared again at its end.
class RecordScope {
public:
  explicit RecordScope(XinPrintRecord*& slot) : slot_(slot) {
    // The record is initialised before the action can see it, so fields that FillRecord leaves
    // alone hold the initial values.
    XinPrintRecordInit(&record_);
    slot_ = &record_;
  }
  ~RecordScope() { slot_ = nullptr; }
  // A copy would clear the action's pointer when it is destroyed, while the first scope's record
  // is still in use.
  RecordScope(const RecordScope&) = delete;
  RecordScope& operator=(const RecordScope&) = delete;
  XinPrintRecord& Get() { return record_; }

private:
  XinPrintRecord*& slot_;
  XinPrintRecord record_{};
};

//! The catalogue text of the message with one text argument.
XiString Message(int32_t id, const XiString& argument) {
  XiString text;
  return GetString(text, id, argument.GetText());
}

} // namespace xibractionprint

// ---- Print

XiBrActionPrintImp::XiBrActionPrintImp(const XiBrActionPrintImp& other)
    : XiResActionImp(other), job_(other.job_), jobName_(other.jobName_), jobNameExpr_(other.jobNameExpr_),
      printerName_(other.printerName_), copies_(other.copies_), orientation_(other.orientation_),
      showDialog_(other.showDialog_), jobNameRef_(other.jobNameRef_), visibleColumns_(other.visibleColumns_),
      loadedRows_(other.loadedRows_), useParentWindow_(other.useParentWindow_),
      useParentWindowRef_(other.useParentWindowRef_) {}

XiResAction XiBrActionPrintImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionPrintImp> action(new XiBrActionPrintImp());
  action->ReadNode(reader);
  return XiResAction(action.Get());
}

void XiBrActionPrintImp::ReadNode(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next())
    if (!ReadProperty(reader))
      (void)reader.ReportUnexpectedProperty();
}

// Answers false for an unknown id instead of reporting it, so that ReadFileNode can put its own
// property in front and the calling loop does the reporting.
bool XiBrActionPrintImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kNameId:
    jobName_ = reader.GetName();
    // Kept because a missing definition is discovered in Bind, after reading; the report can then
    // still go through the reader's error object.
    jobNameRef_ = reader.MakeError();
    return true;
  case kNameExpressionId:
    // A fixed name read earlier draws a report, yet the expression is still read. Bind goes by the
    // fixed name in that case and does not bind the expression.
    if (!jobName_.IsEmpty()) {
      XiString text;
      (void)GetString(text, kMsgNameTwice);
      if (const XiError sink = reader.MakeError())
        (void)sink->Report(xibractionprint::kScriptInputCode, text);
    }
    jobNameExpr_.ReadFrom(reader);
    return true;
  case kPrinterNameId: printerName_.ReadFrom(reader); return true;
  case kCopiesId: copies_.ReadFrom(reader); return true;
  case kOrientationId: orientation_.ReadFrom(reader); return true;
  case kShowDialogId: showDialog_.ReadFrom(reader); return true;
  case kVisibleColumnsId: visibleColumns_.ReadFrom(reader); return true;
  case kLoadedRowsId: loadedRows_.ReadFrom(reader); return true;
  case kParentWindowId:
    useParentWindow_ = reader.GetBool() ? 1 : 0;
    // Lets ChooseInterface describe where the property stood when there is no parent window.
    useParentWindowRef_ = reader.GetOrigin();
    return true;
  default: return false;
  }
}

// Used by both Bind and Execute, so the definition is looked up in the same interface that later
// prints it. A null result makes Bind leave job_ as it is and Execute do nothing.
XiBrInterface XiBrActionPrintImp::ChooseInterface(XiExprContextImp& context) const {
  XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf || !useParentWindow_)
    return itf;
  const XiBrWindowImp* window = XiBrWindowOf(itf->GetWindow());
  const XiWindow parent = window ? window->GetParentWindow() : XiWindow();
  if (!parent) {
    XiString text;
    (void)GetString(text, kMsgNoParentWindow);
    ReportActionError(kScriptRunErrorCode, useParentWindowRef_ ? useParentWindowRef_->Describe(text) : text);
    return XiBrInterface();
  }
  const XiHandle<XiInterfaceImp>& parentItf = parent->GetInterface();
  // The kind must be tested before the static_cast below, since a parent window may have an
  // interface of another class.
  if (!parentItf || !parentItf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    return XiBrInterface();
  return XiBrInterface(static_cast<XiBrInterfaceImp*>(parentItf.Get()));
}

void XiBrActionPrintImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument :
       {&visibleColumns_, &loadedRows_, &printerName_, &copies_, &orientation_, &showDialog_})
    BindOptionalArgument(*argument, context);
  const XiBrInterface itf = ChooseInterface(context);
  if (!itf)
    return;
  // Without a fixed name there are two cases: a given expression is bound and its lookup left to
  // Execute, otherwise the interface's first print is taken, or null when it has none.
  if (jobName_.IsEmpty()) {
    if (jobNameExpr_.GetSourceExpression())
      BindOptionalArgument(jobNameExpr_, context);
    else
      job_ = itf->GetPrintCount() > 0 ? itf->PrintAt(0) : XiPrint();
    return;
  }
  job_ = itf->FindPrint(jobName_);
  if (!job_ && jobNameRef_)
    (void)jobNameRef_->Report(kScriptReadErrorCode, xibractionprint::Message(kMsgNoDefinition, jobName_));
}

XiResActionStatus XiBrActionPrintImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiBrInterface itf = ChooseInterface(context);
  if (itf && jobNameExpr_.GetExpression()) {
    const XiString name = TextOf(jobNameExpr_, context);
    // Looked up again on each run, so the same action can print different definitions as the
    // expression's value changes.
    job_ = itf->FindPrint(name);
    if (!job_) {
      ReportActionError(kScriptRunErrorCode, xibractionprint::Message(kMsgNoDefinition, name));
      return XiResActionStatus::Normal;
    }
  }
  // CheckFocusLeave stands last so that it is called when there is something to print; if it
  // answers false, nothing is printed.
  if (!itf || !job_ || !itf->CheckFocusLeave())
    return XiResActionStatus::Normal;
  // A switch whose argument is missing or null is left as the job has it.
  if (const XiValue value = ValueOf(loadedRows_, context))
    job_->SetSwitch(XiPrintImp::kLoadedRows, value.AsBool());
  if (const XiValue value = ValueOf(visibleColumns_, context))
    job_->SetSwitch(XiPrintImp::kVisibleColumns, value.AsBool());
  // Must precede Output, which hands printRecord_ on, and stay in scope until Output returns; the
  // destructor then clears the pointer before the record itself is gone.
  xibractionprint::RecordScope record(printRecord_);
  FillRecord(record.Get(), context);
  Output(*itf, context);
  return XiResActionStatus::Normal;
}

void XiBrActionPrintImp::FillRecord(XinPrintRecord& record, XiExprContextImp& context) {
  if (printerName_.GetExpression()) {
    const XiString name = TextOf(printerName_, context);
    // The length leaves room for the terminating zero and a longer name is cut: a buffer of 32
    // bytes would keep the first 31.
    const size_t length = std::min(std::strlen(name.GetText()), sizeof record.printer_name - 1);
    std::memcpy(record.printer_name, name.GetText(), length);
    record.printer_name[length] = '\0';
  }
  if (const XiValue value = ValueOf(copies_, context))
    record.copies = value.AsLong();
  // Values other than kLandscape set the field to 0; a null value keeps the initial setting.
  if (const XiValue value = ValueOf(orientation_, context))
    record.landscape = value.AsLong() == kLandscape ? 1 : 0;
  if (const XiValue value = ValueOf(showDialog_, context))
    record.show_dialog = static_cast<int16_t>(value.AsLong());
}

// Relies on Execute having checked job_ and set printRecord_; outside that call the record pointer
// is null.
void XiBrActionPrintImp::Output(XiBrInterfaceImp& itf, XiExprContextImp&) {
  (void)job_->Print(&itf, printRecord_);
}

// ---- PrintPreview

XiResAction XiBrActionPrintPreviewImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionPrintPreviewImp> action(new XiBrActionPrintPreviewImp());
  action->ReadNode(reader);
  return XiResAction(action.Get());
}

// The print record is not passed on here, so the printer name, copies, orientation and dialog
// arguments are not handed to the preview.
void XiBrActionPrintPreviewImp::Output(XiBrInterfaceImp& itf, XiExprContextImp&) { (void)job_->Preview(&itf, 1, 1); }

// ---- PrintToDisk and PrintToPDF

void XiBrActionPrintToFileBaseImp::ReadFileNode(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    // The file name is taken out first because ReadProperty does not know its id and would leave
    // it to be reported as unexpected.
    if (reader.GetPropertyId() == kFileNameId)
      fileName_.ReadFrom(reader);
    else if (!ReadProperty(reader))
      (void)reader.ReportUnexpectedProperty();
  }
}

void XiBrActionPrintToFileBaseImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(fileName_, context);
  XiBrActionPrintImp::Bind(context);
}

void XiBrActionPrintToFileBaseImp::Output(XiBrInterfaceImp& itf, XiExprContextImp& context) {
  XiBrApplication* application = XiBrApplication::Instance();
  const XiBrErrorScope scope(application);
  // The name is checked as evaluated, before FileLayerName converts it. An empty one is reported
  // on the argument, the collected errors are flushed at once if there is an application, and no
  // file is written.
  if (TextOf(fileName_, context).IsEmpty()) {
    XiString text;
    fileName_.ReportError(GetString(text, kMsgNoFileName));
    if (application)
      (void)application->FlushCollectedErrors();
    return;
  }
  WriteFile(itf, brfileaction::FileLayerName(TextOf(fileName_, context)));
}

XiResAction XiBrActionPrintToDiskImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionPrintToDiskImp> action(new XiBrActionPrintToDiskImp());
  // ReadFileNode has to be called here rather than ReadNode, which would not recognise the file
  // name.
  action->ReadFileNode(reader);
  return XiResAction(action.Get());
}

// job_ is not null at this point, since Execute returns before Output without a definition. The
// same holds for the PDF variant.
void XiBrActionPrintToDiskImp::WriteFile(XiBrInterfaceImp& itf, const XiString& name) {
  (void)job_->ExportText(&itf, name);
}

XiResAction XiBrActionPrintToPDFImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionPrintToPDFImp> action(new XiBrActionPrintToPDFImp());
  action->ReadFileNode(reader);
  return XiResAction(action.Get());
}

void XiBrActionPrintToPDFImp::WriteFile(XiBrInterfaceImp& itf, const XiString& name) { (void)job_->PrintPdf(&itf, name); }
