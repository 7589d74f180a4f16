/*
 * Runs one of four file transfers, picked by a mode fixed when the action is made: export, import,
 * loading the import table or loading the source file table. ReadChildren attaches the script's
 * arguments, Bind ties them to a context, and Execute evaluates them at each run into settings
 * that Run passes to the transfer object. That object belongs to the action and serves all its
 * runs, so each run prepares it first and finishes it last. Success or failure reaches the script
 * through the result value alone, as the returned status is Normal on every path.
 */
#include "client/browser/actions/files/XiBrActionAdHocImportExport.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "client/browser/lists/XiBrList.h"
#include "host/native/XinFocus.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiBrActionAdHocImportExportImp)

using brfileaction::Checks;
using brfileaction::NumberOf;
using brfileaction::TextOf;
using brfileaction::ValueOf;

namespace {

// A missing or null value counts as false, so an omitted flag is simply off.
bool FlagOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  return value && !value->IsNull() && value.AsBool();
}

//! The view of the list control of the id in the interface; empty when the id names no list.
XiDbView ListView(XiBrInterfaceImp& itf, int32_t id) {
  const XiControl control = itf.FindControl(id);
  // The kind is checked before the cast below, since the id comes from the script and may name any
  // control or none.
  if (!control || !control->IsKindOf(XiBrListImp::StaticClassId()))
    return XiDbView();
  return static_cast<XiBrListImp*>(control.Get())->GetView();
}

} // namespace

XiBrActionAdHocImportExportImp::XiBrActionAdHocImportExportImp(int32_t mode)
    : transfer_(std::make_unique<XiBrAdHocTransfer>()), mode_(mode) {
  SetResultType(BooleanResultType());
}

// The copy takes over mode and arguments but gets a transfer object of its own, so two actions do
// not share the state of a run. A new argument has to be added here as well as in ReadChildren and
// Bind, or copies lose it.
XiBrActionAdHocImportExportImp::XiBrActionAdHocImportExportImp(const XiBrActionAdHocImportExportImp& other)
    : XiResActionImp(other), transfer_(std::make_unique<XiBrAdHocTransfer>()), mode_(other.mode_),
      file_(other.file_), format_(other.format_), delimited_(other.delimited_), delimiters_(other.delimiters_),
      target_(other.target_), quoteMode_(other.quoteMode_), singleQuotes_(other.singleQuotes_),
      maxFieldLength_(other.maxFieldLength_), unusedFlag_(other.unusedFlag_), namesRow_(other.namesRow_),
      firstRecord_(other.firstRecord_), lastRecord_(other.lastRecord_), unusedText_(other.unusedText_),
      listControl_(other.listControl_), keepAssociations_(other.keepAssociations_), maxRecords_(other.maxRecords_) {}

XiBrActionAdHocImportExportImp::~XiBrActionAdHocImportExportImp() = default;

// The handle owns the action while its children are read, and the returned handle takes over from
// it. Binding is left to a later call of Bind.
XiResAction XiBrActionAdHocImportExportImp::Make(XiResNodeReader& reader, int32_t mode) {
  const XiHandle<XiBrActionAdHocImportExportImp> action(new XiBrActionAdHocImportExportImp(mode));
  action->ReadChildren(reader);
  return XiResAction(action.Get());
}

XiResAction XiBrActionAdHocImportExportImp::MakeExport(XiResNodeReader& reader, const XiResVariableContext&) {
  return Make(reader, XiBrAdHocTransfer::kExport);
}
XiResAction XiBrActionAdHocImportExportImp::MakeImport(XiResNodeReader& reader, const XiResVariableContext&) {
  return Make(reader, XiBrAdHocTransfer::kImport);
}
XiResAction XiBrActionAdHocImportExportImp::MakeLoadImport(XiResNodeReader& reader, const XiResVariableContext&) {
  return Make(reader, XiBrAdHocTransfer::kLoadImport);
}
XiResAction XiBrActionAdHocImportExportImp::MakeLoadSource(XiResNodeReader& reader, const XiResVariableContext&) {
  return Make(reader, XiBrAdHocTransfer::kLoadSource);
}

void XiBrActionAdHocImportExportImp::ReadChildren(XiResNodeReader& reader) {
  ReadArguments(reader, {{kFileId, &file_},
                         {kFormatId, &format_},
                         {kDelimitedId, &delimited_},
                         {kDelimitersId, &delimiters_},
                         {kTargetId, &target_},
                         {kQuoteModeId, &quoteMode_},
                         {kSingleQuotesId, &singleQuotes_},
                         {kMaxFieldLengthId, &maxFieldLength_},
                         {kUnusedFlagId, &unusedFlag_},
                         {kNamesRowId, &namesRow_},
                         {kFirstRecordId, &firstRecord_},
                         {kLastRecordId, &lastRecord_},
                         {kUnusedTextId, &unusedText_},
                         {kListControlId, &listControl_},
                         {kKeepAssociationsId, &keepAssociations_},
                         {kMaxRecordsId, &maxRecords_}});
}

void XiBrActionAdHocImportExportImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument :
       {&file_, &format_, &delimited_, &delimiters_, &target_, &quoteMode_, &singleQuotes_, &maxFieldLength_,
        &unusedFlag_, &namesRow_, &firstRecord_, &lastRecord_, &unusedText_, &listControl_, &keepAssociations_,
        &maxRecords_})
    BindOptionalArgument(*argument, context);
}

XiResActionStatus XiBrActionAdHocImportExportImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // The zero is written before any check, so every early return below leaves the script with
  // false. The caller may pass no result at all; the cast is needed because the handle arrives as
  // const.
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromLong(0));
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // A refused focus change ends the run before any argument is evaluated. Without an interface
  // there is no focus to leave, and the run goes on.
  if (itf && !itf->CheckFocusLeave())
    return XiResActionStatus::Normal;
  XiBrAdHocTransfer::Settings settings;
  settings.mode = mode_;
  settings.file = TextOf(file_, context);
  if (settings.file.IsEmpty()) {
    XiBrAdHocTransfer::ShowError(mode_, "File name not specified.");
    return XiResActionStatus::Normal;
  }
  (void)TextOf(unusedText_, context);
  settings.delimiters = TextOf(delimiters_, context);
  // The transfer therefore gets at least one delimiter: an empty text becomes a single space.
  if (settings.delimiters.IsEmpty())
    settings.delimiters = XiString(" ");
  settings.target = TextOf(target_, context);
  // Loading the source file table is the one mode that may run without a target.
  if (settings.target.IsEmpty() && mode_ != XiBrAdHocTransfer::kLoadSource) {
    XiBrAdHocTransfer::ShowError(mode_, "Corvel table not specified.");
    return XiResActionStatus::Normal;
  }
  XiDbView listView;
  // Both an expression and an interface are needed to look up the list. A null id, or one that
  // names no list, leaves the view empty without ending the run.
  if (listControl_.GetExpression() && itf) {
    if (const XiValue id = ValueOf(listControl_, context); id && !id->IsNull())
      listView = ListView(*itf, id.AsLong());
  }
  const XiString format = TextOf(format_, context);
  // The comparison is exact, including case. Only "Excel" selects the spreadsheet below; every
  // other text, the empty one included, is handled as text format.
  if (std::strcmp(format.GetText(), "ODBC") == 0) {
    XiBrAdHocTransfer::ShowError(mode_, "ODBC format not yet supported.");
    return XiResActionStatus::Normal;
  }
  settings.format =
      std::strcmp(format.GetText(), "Excel") == 0 ? XiBrAdHocTransfer::kSpreadsheet : XiBrAdHocTransfer::kText;
  settings.layout =
      NumberOf(delimited_, context) != 0 ? xitextsource::Layout::Delimited : xitextsource::Layout::Fixed;
  settings.singleQuotes = NumberOf(singleQuotes_, context) != 0;
  const int32_t quoteMode = NumberOf(quoteMode_, context);
  // Zero quotes all fields and 1 only text; any other number, such as 2 or -1, turns quoting off.
  settings.quoting = quoteMode == 0   ? XiBrAdHocTransfer::kQuoteAll
                     : quoteMode == 1 ? XiBrAdHocTransfer::kQuoteText
                                      : XiBrAdHocTransfer::kQuoteNever;
  settings.fieldLimit = NumberOf(maxFieldLength_, context);
  (void)FlagOf(unusedFlag_, context);
  settings.namesRow = FlagOf(namesRow_, context);
  settings.firstLine = NumberOf(firstRecord_, context);
  settings.lastLine = NumberOf(lastRecord_, context);
  const bool outcome = Run(context, itf.Get(), settings, listView);
  // Replaces the zero written at the start with the real outcome.
  StoreBooleanResult(result, outcome);
  // The run showed the wait cursor: the active window gets the arrow back, however the run ended.
  if (XinWindow* active = XinActiveWindowGet())
    XinWindowCursorSet(active, 0);
  return XiResActionStatus::Normal;
}

// Prepares, transfers, finishes and shows messages, in that order. A failing step only clears ok
// instead of returning, so the closing calls are reached in every case.
bool XiBrActionAdHocImportExportImp::Run(XiExprContextImp& context, XiBrInterfaceImp* itf,
                                         const XiBrAdHocTransfer::Settings& settings, const XiDbView& listView) {
  // Stays at -1 when the argument does not pass Checks; the same number is the fallback handed to
  // NumberOf.
  const int64_t maximum = Checks(maxRecords_) ? NumberOf(maxRecords_, context, -1) : -1;
  // Called only here, after Execute's early returns, so those need not restore the cursor.
  brdbaction::BeginWait();
  XiBrAdHocTransfer& transfer = *transfer_;
  bool ok = transfer.Prepare(settings, listView, context);
  if (ok) {
    switch (mode_) {
    case XiBrAdHocTransfer::kLoadImport:
      ok = transfer.LoadImportTable(itf, maximum);
      if (!ok)
        transfer.Report("Loading the import table cannot be completed");
      break;
    case XiBrAdHocTransfer::kLoadSource:
      // The associations flag is evaluated in this mode alone; the others ignore the argument.
      ok = transfer.LoadSourceFileTable(FlagOf(keepAssociations_, context), context, maximum);
      if (!ok)
        transfer.Report("Loading the source file table cannot be completed.");
      break;
    case XiBrAdHocTransfer::kImport:
      ok = transfer.ImportRows(context);
      if (!ok)
        transfer.Report("Importing was not completed.");
      break;
    // Export has no case of its own and lands here, as would any unlisted mode.
    default:
      ok = transfer.BuildExportMap();
      // The writer runs only once the map is built. If building the map fails, ok is false but no
      // closing message is added here, unlike when the writer fails.
      if (ok && !(settings.format == XiBrAdHocTransfer::kSpreadsheet ? transfer.ExportSpreadsheet()
                                                                    : transfer.ExportText())) {
        ok = false;
        transfer.Report("Exporting was not completed.");
      }
      break;
    }
  }
  // Also runs after a failed Prepare. The messages gathered on the way are shown only after the
  // transfer has finished.
  transfer.Finish();
  transfer.ShowReported();
  return ok;
}
