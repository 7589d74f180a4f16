/*
 * Reads, binds and runs the actions that print a browser graph, print it into a PDF file, set its
 * zoom level or save it as a picture file. A Make method fills a new action from the resource,
 * FindGraph looks up the control during binding and keeps it in graph_, and Execute fetches it
 * through Graph, doing nothing when that gives null. Binding must therefore come before execution.
 * Both printing actions end in PrintPages, which drives the graph's own print calls page by page.
 * RegisterGraphActions enters the makers under their action ids.
 */
#include "client/browser/graphs/XiBrGraphActions.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "core/XiStringTableList.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmapWindow.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinPrint.h"
#include "host/services/XinTrace.h"
#include "script/actions/XiResActionRegistry.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiBrGraphActionImp)
XI_DEFINE_IDENTITY(XiBrActionPrintGraphImp)
XI_DEFINE_IDENTITY(XiBrActionGraphPrintToPDFImp)
XI_DEFINE_IDENTITY(XiBrActionZoomGraphImp)
XI_DEFINE_IDENTITY(XiBrActionGraphPrintToFileImp)

namespace {

constexpr int32_t kTopId = 1513;
constexpr int32_t kLeftId = 1514;
constexpr int32_t kBottomId = 1515;
constexpr int32_t kRightId = 1516;
constexpr int32_t kPrinterNameId = 3936;
constexpr int32_t kCopiesId = 3579;
constexpr int32_t kOrientationId = 3482;
constexpr int32_t kPromptId = 3178;
constexpr int32_t kFileNameId = 3058;
constexpr int32_t kZoomPercentId = 3570;
constexpr int32_t kLandscape = 2;
constexpr const char* kDocumentName = "Graph";
// Without a printer named, a print record that found no default printer says so in its status.
constexpr int16_t kNoPrinterStatus = 2;
constexpr int32_t kMsgNoPrinter = 3287;
constexpr const char* kNoPrinterDefault =
    "There is no printer to print the graph on: none is named and this machine has no default printer.";
constexpr int32_t kNoPrinterCode = 106;

//! The zoom level of a percentage: 25, 50, 100, 200, 400 give 0 to 4; -1 for any other.
int32_t ZoomLevelOf(int32_t percent) {
  // The position in this list is the level, so the order of the values is part of the result: 100
  // stands third and gives 2, while 150 is not listed and gives -1. The loop's bound must match
  // the list's length.
  constexpr int32_t kPercents[] = {25, 50, 100, 200, 400};
  for (int32_t level = 0; level < 5; ++level) {
    if (kPercents[level] == percent)
      return level;
  }
  return -1;
}

//! The reading loop of an action's statement: each child to read, 618 for a refused one.
template <class Read>
void ReadStatement(XiResNodeReader& reader, Read read) {
  // A statement that is not a composite leaves the action with its defaults; the makers still
  // return it. A refused child is reported and the reading goes on with the next.
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!read())
      (void)reader.ReportUnexpectedProperty();
  }
}

void BindOrClear(XiResActionArgument& argument, XiExprContextImp& context) {
  // Clearing a failed argument makes ValueOf give an empty value, so running the action treats it
  // as if it had not been given.
  if (argument.GetSourceExpression() && !argument.Bind(context))
    argument.SetExpression(XiExpr());
}

//! The argument's value in the context; empty without an expression.
XiValue ValueOf(XiResActionArgument& argument, XiExprContextImp& context) {
  return argument.GetExpression() ? argument.Evaluate(context, false) : XiValue();
}

// What the print callback needs, handed over as the address of a local variable in PrintPages. It
// must stay alive until the job's run is over.
struct PrintRun {
  XiBrActionPrintGraphImp* action;
  XinPrintJob* job;
};

} // namespace

// ---- the shared part

XiBrGraphImp* XiBrGraphActionImp::Graph() const {
  // A graph whose window went keeps no interface objects: it is not printed, zoomed or saved.
  if (!graph_ || !graph_->IsCreated() || !graph_->GetInterface())
    return nullptr;
  return graph_.Get();
}

bool XiBrGraphActionImp::FindGraph(XiExprContextImp& context) {
  // The old graph is dropped first, so a failed lookup cannot leave the one from an earlier
  // binding in place.
  graph_.Clear();
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf)
    return false;
  const XiControl control = itf->FindControl(controlId_);
  // The answer is true as soon as an interface is found, even when the control is missing or no
  // graph. The arguments are then bound all the same, and Graph stops the execution later.
  if (control && control->IsKindOf(XiBrGraphImp::StaticClassId()))
    graph_ = XiHandle<XiBrGraphImp>(static_cast<XiBrGraphImp*>(control.Get()));
  return true;
}

// ---- print

XiBrActionPrintGraphImp::XiBrActionPrintGraphImp(const XiBrActionPrintGraphImp& other)
    : XiBrGraphActionImp(other), printerNameArg_(other.printerNameArg_), copiesArg_(other.copiesArg_),
      orientationArg_(other.orientationArg_), promptArg_(other.promptArg_), page_(other.page_) {}

// Also used by the PDF action, whose maker takes the file name itself and passes the other
// properties on to this method.
bool XiBrActionPrintGraphImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kControlId: controlId_ = reader.GetShort(); return true;
  case kTopId: page_.top = reader.GetShort(); return true;
  case kLeftId: page_.left = reader.GetShort(); return true;
  case kBottomId: page_.bottom = reader.GetShort(); return true;
  case kRightId: page_.right = reader.GetShort(); return true;
  case kPrinterNameId: printerNameArg_.ReadFrom(reader); return true;
  case kCopiesId: copiesArg_.ReadFrom(reader); return true;
  case kOrientationId: orientationArg_.ReadFrom(reader); return true;
  case kPromptId: promptArg_.ReadFrom(reader); return true;
  default: return false;
  }
}

XiResAction XiBrActionPrintGraphImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionPrintGraphImp> action(new XiBrActionPrintGraphImp());
  ReadStatement(reader, [&] { return action->ReadProperty(reader); });
  // The returned handle takes its own hold on the action before the local one lets go at the end
  // of the method.
  return XiResAction(action.Get());
}

void XiBrActionPrintGraphImp::Bind(XiExprContextImp& context) {
  if (!FindGraph(context))
    return;
  for (XiResActionArgument* argument : {&printerNameArg_, &copiesArg_, &orientationArg_, &promptArg_})
    BindOrClear(*argument, context);
}

XiResActionStatus XiBrActionPrintGraphImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!Graph())
    return XiResActionStatus::Normal;
  XinPrintRecord record{};
  // The record is given its defaults first; each argument below overwrites one field only when it
  // yields a value.
  XinPrintRecordInit(&record);
  if (const XiValue name = ValueOf(printerNameArg_, context)) {
    const XiString text = name.AsString();
    // strncpy writes no terminator when the text fills the space, so one byte is held back and set
    // to 0. A longer printer name is cut to the field's size less one.
    std::strncpy(record.printer_name, text.GetText(), sizeof record.printer_name - 1);
    record.printer_name[sizeof record.printer_name - 1] = 0;
  }
  if (const XiValue copies = ValueOf(copiesArg_, context))
    record.copies = copies.AsInt();
  if (const XiValue orientation = ValueOf(orientationArg_, context))
    record.landscape = orientation.AsInt() == kLandscape ? 1 : 0;
  if (const XiValue prompt = ValueOf(promptArg_, context))
    record.show_dialog = prompt.AsShort();
  // A cancelled dialog or a printer that cannot be used gives no job: nothing is printed.
  // When no printer was named and the machine has none by default, the user learns why.
  XinPrintJob* job = XinPrintRecordCreate(&record);
  if (!job) {
    // The status is read after the attempt to create the job. A failure with a printer named ends
    // without a message from here, as does one with another status.
    if (record.status == kNoPrinterStatus && record.printer_name[0] == 0)
      ReportNoPrinter();
    return XiResActionStatus::Normal;
  }
  PrintPages(job);
  XinPrintRecordDestroy(job);
  return XiResActionStatus::Normal;
}

void XiBrActionPrintGraphImp::ReportNoPrinter() {
  // Without an error sink there is nobody to tell, and the action ends without a message.
  const XiError sink = GetActionErrorSink();
  if (!sink)
    return;
  XiString message;
  (void)sink->Report(kNoPrinterCode, GetStringDefault(message, kMsgNoPrinter, kNoPrinterDefault));
}

void XiBrActionPrintGraphImp::PrintPages(XinPrintJob* job) {
  PrintRun run{this, job};
  (void)XinPrintJobRun(
      [](intptr_t data) -> intptr_t {
        const PrintRun& run = *reinterpret_cast<PrintRun*>(data);
        // The graph is fetched again inside the callback instead of being passed in, so one that
        // has gone by then gives null and no print window is made.
        XiBrGraphImp* graph = run.action->Graph();
        XinWindow* native = graph ? XinPrintWindowCreate(run.job, kDocumentName) : nullptr;
        if (!native)
          return 1;
        XiWindow window = XiWindowImp::ForNative(native);
        // The whole page less what the page fields take; a bottom or right of 0 or less counts
        // from the page's edge.
        const XiRect& page = run.action->GetPage();
        XiRect rect = window->GetClientRect();
        rect.top = page.top;
        rect.left = page.left;
        // With a client area 600 high, a bottom of 500 is taken as it is, 0 gives 600 and -20
        // gives 580. The right edge follows the same rule, while top and left are used as read.
        rect.bottom = page.bottom >= 1 ? page.bottom : rect.bottom + page.bottom;
        rect.right = page.right >= 1 ? page.right : rect.right + page.right;
        // BeginPrint comes before the first page and EndPrint after the last; the latter is also
        // reached when the loop is left because a page could not start.
        graph->BeginPrint(window, rect);
        bool more = true;
        while (more) {
          // An aborted job starts no further page.
          if (!XinPrintPageStart(run.job, &native))
            break;
          // A page may be delivered in several bands, so the whole page is drawn once for each of
          // them. Moving to the next page must wait until the bands are done.
          while (XinPrintBandNext())
            graph->DrawPrintPage(window);
          (void)XinPrintPageEnd(run.job);
          more = graph->NextPrintPage();
        }
        graph->EndPrint();
        // The wrapper is released before the native window it stands for is destroyed, so it does
        // not outlast it.
        window.Clear();
        XinPrintWindowDestroy(native);
        return 1;
      },
      reinterpret_cast<intptr_t>(&run));
}

// ---- print into a PDF file

XiBrActionGraphPrintToPDFImp::XiBrActionGraphPrintToPDFImp(const XiBrActionGraphPrintToPDFImp& other)
    : XiBrActionPrintGraphImp(other), fileNameArg_(other.fileNameArg_) {}

XiResAction XiBrActionGraphPrintToPDFImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionGraphPrintToPDFImp> action(new XiBrActionGraphPrintToPDFImp());
  ReadStatement(reader, [&] {
    // Only the file name is particular to this action; the control id, the page edges and the rest
    // go through the print action's reader.
    if (reader.GetPropertyId() == kFileNameId) {
      action->fileNameArg_.ReadFrom(reader);
      return true;
    }
    return action->ReadProperty(reader);
  });
  return XiResAction(action.Get());
}

void XiBrActionGraphPrintToPDFImp::Bind(XiExprContextImp& context) {
  XiBrActionPrintGraphImp::Bind(context);
  BindOrClear(fileNameArg_, context);
}

XiResActionStatus XiBrActionGraphPrintToPDFImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!Graph() || !fileNameArg_.GetExpression())
    return XiResActionStatus::Normal;
  const XiValue name = ValueOf(fileNameArg_, context);
  const XiString file = name ? name.AsString() : XiString();
  char* error = nullptr;
  XinPrintJob* job = XinPrintFileJobCreate(nullptr, file.GetText(), &error);
  // A job can be returned and still be unusable. It is destroyed here and set to null, so both
  // kinds of failure share the report below.
  if (job && !XinPrintJobValid(job)) {
    XinPrintRecordDestroy(job);
    job = nullptr;
  }
  if (!job) {
    XiString message;
    if (error)
      (void)GetString(message, kMsgNotMadeBecause, error);
    else
      (void)GetString(message, kMsgNotMade);
    // The error text is released only after the message has been built from it.
    XinMemoryFree(error);
    if (const XiError sink = GetActionErrorSink())
      (void)sink->Report(106, message);
    return XiResActionStatus::Normal;
  }
  // From here on the file job is treated like a printer job: the same page loop with the same page
  // edges, then the job is destroyed.
  PrintPages(job);
  XinPrintRecordDestroy(job);
  return XiResActionStatus::Normal;
}

// ---- zoom

XiResAction XiBrActionZoomGraphImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionZoomGraphImp> action(new XiBrActionZoomGraphImp());
  ReadStatement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kControlId: action->controlId_ = reader.GetShort(); return true;
    case kZoomPercentId:
      action->zoomPercent_ = reader.GetShort();
      // Kept as read: running the action then changes nothing.
      if (ZoomLevelOf(action->zoomPercent_) < 0)
        (void)reader.ReportInvalidValue();
      return true;
    default: return false;
    }
  });
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionZoomGraphImp::Execute(XiExprContextImp&, const XiValue&) {
  XiBrGraphImp* graph = Graph();
  // The level is worked out from the stored percentage at each run: 200 gives 3, while a refused
  // value such as 30 gives -1 and leaves the graph's zoom alone.
  const int32_t level = ZoomLevelOf(zoomPercent_);
  if (graph && level >= 0)
    graph->SetZoomLevel(level);
  return XiResActionStatus::Normal;
}

// ---- save as a picture file

XiResAction XiBrActionGraphPrintToFileImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionGraphPrintToFileImp> action(new XiBrActionGraphPrintToFileImp());
  ReadStatement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kControlId: action->controlId_ = reader.GetShort(); return true;
    // The four edges are read and dropped: they count as known properties and are not reported,
    // but the picture does not use them.
    case kTopId:
    case kLeftId:
    case kBottomId:
    case kRightId: (void)reader.GetShort(); return true;
    case kFileNameId: action->fileNameArg_.ReadFrom(reader); return true;
    default: return false;
    }
  });
  return XiResAction(action.Get());
}

void XiBrActionGraphPrintToFileImp::Bind(XiExprContextImp& context) {
  // The file name is bound only when the context leads to an interface.
  if (FindGraph(context))
    BindOrClear(fileNameArg_, context);
}

XiResActionStatus XiBrActionGraphPrintToFileImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrGraphImp* graph = Graph();
  if (!graph || !fileNameArg_.GetExpression())
    return XiResActionStatus::Normal;
  const XiValue name = ValueOf(fileNameArg_, context);
  const XiString file = name ? name.AsString() : XiString();
  // A missing value has been turned into an empty name above, so both cases end here before the
  // window is touched.
  if (file.IsEmpty())
    return XiResActionStatus::Normal;
  // The window's surface is its client area, so the graph's area is taken as it stands, without
  // the frame's widths that a framed window would add.
  const XiRect source = graph->GetGraphRect(3);
  // The target has the size of the source but starts at 0, 0, so the picture is neither scaled nor
  // offset. A source with top 10, left 20, bottom 210 and right 320 gives 0, 0, 200, 300.
  const XiRect target(0, 0, source.bottom - source.top, source.right - source.left);
  XinWindow* native = graph->GetNativeWindow();
  // The window is brought up to date before its surface is copied, so that the picture shows the
  // graph's current state.
  XinWindowUpdate(native);
  // A failed save is only traced; the action still ends with the normal status.
  if (!XinWindowSnapshotSave(native, file.GetText(), &source, &target))
    XinDebugPrintf("The graph %d was not saved into the picture file %s", int(graph->GetId()), file.GetText());
  return XiResActionStatus::Normal;
}

void RegisterGraphActions() {
  ReplaceActionMaker(XiBrActionPrintGraphImp::kId, &XiBrActionPrintGraphImp::Make);
  ReplaceActionMaker(XiBrActionZoomGraphImp::kId, &XiBrActionZoomGraphImp::Make);
  ReplaceActionMaker(XiBrActionGraphPrintToFileImp::kId, &XiBrActionGraphPrintToFileImp::Make);
  // The PDF action derives from the print action, so its own id and maker must be named here; the
  // print action's maker would not read the file name.
  ReplaceActionMaker(XiBrActionGraphPrintToPDFImp::kId, &XiBrActionGraphPrintToPDFImp::Make);
}
