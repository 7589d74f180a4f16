/*
 * Runs a report as an interpreter over its lines: currentLine_ is the program counter and
 * openBlocks_ the stack of open queries, innermost at slot 0. StartRun prepares the lines, RunAll
 * or repeated RunSome calls execute them through RunTurn, and EndRun resets them. OpenBlock pushes
 * a query and fetches its first row; CloseBlock jumps back for another row or pops the query.
 * Every jump allows for the step RunTurn adds afterwards. The remaining code keeps the report's
 * settings, prompts for them, and matches opening and closing lines by nesting depth.
 */
#include "reports/engine/XiRwReport.h"

#include "framework/app/XiApplication.h"
#include "host/services/XinDialogs.h"
#include "platform/XinHost.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportEnvironment.h"
#include "reports/engine/XiRwReportFatal.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

XI_DEFINE_IDENTITY(XiRwReportImp)

namespace {

constexpr double kMinimumWidthInches = 2.0;
constexpr double kMaximumWidthInches = 17.0;
// Ten characters hold the largest export value accepted, 2147483647; the prompts pass one more for
// the terminator.
constexpr int32_t kPromptLength = 10;

// Returns a reference to the one pointer shared by the process, so the setter can assign through
// it. The environment is not owned and not deleted here.
XiRwReportEnvironment*& InstalledEnvironment() {
  static XiRwReportEnvironment* environment = nullptr;
  return environment;
}

//! The application's text prompt over the buffer; false when cancelled.
bool AskText(const char* message, char* buffer, int32_t size) {
  XiApplication* application = XiApplication::Instance();
  return (application ? application->Prompt(message, buffer, size) : XinDialogPrompt(message, buffer, size)) !=
         nullptr;
}

//! The decimal number at the start of the text in the C locale, whatever the
//! process locale; 0 for a text that is no number.
double ReadDecimal(const char* text) {
  // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped over
  // first.
  while (std::isspace(static_cast<unsigned char>(*text)))
    ++text;
  if (*text == '+')
    ++text;
  // Stays 0 when no number can be read, which the width prompt refuses as below its minimum.
  // Reading stops at the first character that does not fit: "8.5in" gives 8.5.
  double number = 0;
  (void)std::from_chars(text, text + std::strlen(text), number);
  return number;
}

// Both kinds are ended by the same close kind, so every depth count in this class has to treat
// them alike. A new opening kind must be added here, or the matching of blocks goes wrong.
bool IsOpening(int32_t kind) {
  return kind == XiRwReportLineImp::kQueryOpen || kind == XiRwReportLineImp::kSectionOpen;
}

} // namespace

XiRwReportEnvironment* GetReportEnvironment() { return InstalledEnvironment(); }

// Hands back the environment it replaces, so a caller can install that one again later. Null
// uninstalls, and the lookups below then give empty results.
XiRwReportEnvironment* SetReportEnvironment(XiRwReportEnvironment* environment) {
  XiRwReportEnvironment* old = InstalledEnvironment();
  InstalledEnvironment() = environment;
  return old;
}

XiRwReportImp::XiRwReportImp(bool designerContext)
    : views_(new XiDbViewListImp()), designerContext_(designerContext ? 1 : 0) {
  MakeLineGroup();
}

XiRwReportImp::XiRwReportImp(const XiDbViewList& views, bool designerContext)
    : views_(views ? views : XiDbViewList(new XiDbViewListImp())), designerContext_(designerContext ? 1 : 0) {
  // views_ is a valid list by now, as a null argument was replaced with an empty one; FindView
  // relies on this and does not test it.
  MakeLineGroup();
}

XiRwReportImp::~XiRwReportImp() = default;

void XiRwReportImp::MakeLineGroup() {
  // The group keeps a plain pointer back: no handle to the half-built report is made.
  lineGroup_ = XiRwReportLineGroup(new XiRwReportLineGroupImp(this));
}

XiRwReportLineGroup& XiRwReportImp::GetLineGroup(XiRwReportLineGroup& result) const {
  // The returned reference is the caller's own argument, not a member of the report.
  return result = lineGroup_;
}

XiRwReportLineGroupImp& XiRwReportImp::LineGroup() const { return *lineGroup_; }

XiResVariableContext XiRwReportImp::GetContext(bool designerContext) {
  XiRwReportEnvironment* environment = GetReportEnvironment();
  return environment ? environment->GetContext(designerContext) : XiResVariableContext();
}

XiDbDatabase XiRwReportImp::GetDefaultDatabase(bool designerContext) {
  XiRwReportEnvironment* environment = GetReportEnvironment();
  return environment ? environment->GetDefaultDatabase(designerContext) : XiDbDatabase();
}

XiString XiRwReportImp::GetSearchPath(bool designerContext) {
  XiRwReportEnvironment* environment = GetReportEnvironment();
  return environment ? environment->GetSearchPath(designerContext) : XiString();
}

int32_t XiRwReportImp::GetDatabaseCount() const {
  XiRwReportEnvironment* environment = GetReportEnvironment();
  return environment ? environment->GetDatabaseCount(designerContext_ != 0) : 0;
}

XiDbDatabase XiRwReportImp::GetDatabase(int32_t index) const {
  // Without an environment the count is 0 and every index is refused here, so the next line can
  // use the environment untested.
  if (index < 0 || index >= GetDatabaseCount())
    return XiDbDatabase();
  return GetReportEnvironment()->GetDatabase(designerContext_ != 0, index);
}

XiString XiRwReportImp::GetDisplayName() const {
  return reportFileName_.IsEmpty() ? XiString("(untitled)") : reportFileName_;
}

XiString XiRwReportImp::GetTitle() const {
  XiString title("Report ");
  title.Append(GetDisplayName());
  return title;
}

void XiRwReportImp::SetMargins(double top, double bottom, double left, double right) {
  topMargin_ = top;
  bottomMargin_ = bottom;
  leftMargin_ = left;
  rightMargin_ = right;
}

void XiRwReportImp::SetReportFile(const XiString& directory, const XiString& fileName) {
  reportDirectory_ = directory;
  reportFileName_ = fileName;
}

XiString XiRwReportImp::GetFullPath() const {
  XiString path;
  return path.Format("%s/%s", reportDirectory_.GetText(), reportFileName_.GetText());
}

void XiRwReportImp::ClearReport() {
  (void)lineGroup_->RemoveInnerLines();
  reportFileName_ = XiString();
  reportDirectory_ = XiString();
  version_ = kDefaultVersion;
  lineWidth_ = kDefaultWidth;
  designerOption_ = 0;
  exportCpi_ = kDefaultExportCpi;
  changed_ = 0;
  // Goes through the setter instead of the field, so that the check mark in the designer's menu
  // follows.
  SetTextForm(false);
  // Rebuilt last, when the lines and settings already have their cleared values.
  if (XiRwReportDesignerView* view = lineGroup_->GetDesignerView())
    view->RebuildLines();
}

void XiRwReportImp::EditLineWidth() {
  for (;;) {
    char buffer[32];
    // The buffer is refilled on every round, so after a refused entry the prompt shows the current
    // width again: 850 hundredths appear as "8.5".
    std::snprintf(buffer, sizeof buffer, "%s", XiString().Format("%g", lineWidth_ / 100.0).GetText());
    if (!AskText("Report width in inches:", buffer, kPromptLength + 1))
      return;
    const double inches = ReadDecimal(buffer);
    if (inches >= kMinimumWidthInches && inches <= kMaximumWidthInches) {
      // The range was checked first, so the product is at most 1700 and fits 16 bits.
      const auto width = static_cast<uint16_t>(static_cast<int32_t>(inches * 100));
      // Entering the same width does not mark the report as changed.
      if (width == lineWidth_)
        return;
      lineWidth_ = width;
      changed_ = 1;
      if (XiRwReportDesignerView* view = lineGroup_->GetDesignerView())
        view->LayOutLines();
      return;
    }
    ReportErrorMessage(
        XiString().Format("Width must be between %5.02f and %5.02f", kMinimumWidthInches, kMaximumWidthInches));
  }
}

void XiRwReportImp::EditExportCpi() {
  for (;;) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", exportCpi_);
    if (!AskText("Export characters per inch of column width:", buffer, kPromptLength + 1))
      return;
    // A text that is no number reads as 0 and is refused; "12.5" reads as 12.
    const long number = std::strtol(buffer, nullptr, 10);
    if (number >= 1 && number <= INT32_MAX) {
      exportCpi_ = static_cast<int32_t>(number);
      changed_ = 1;
      return;
    }
    ReportErrorMessage(XiString("Must be greater than zero."));
  }
}

void XiRwReportImp::SetTextForm(bool flag) {
  if (flag == (textForm_ != 0))
    return;
  textForm_ = flag ? 1 : 0;
  if (XiRwReportDesignerView* view = lineGroup_->GetDesignerView())
    view->CheckMenuCommand(kTextFormCommand, flag);
}

void XiRwReportImp::FitColumnsToWidth() { lineGroup_->FitDetailColumnsToWidth(); }

void XiRwReportImp::ReportErrorMessage(const XiString& text) {
  XiApplication* application = XiApplication::Instance();
  // The text is passed as an argument to "%s", so a percent sign in it, from a query name for
  // instance, is not taken as a format.
  if (application)
    application->ShowError("%s", text.GetText());
  else
    XinDialogError("%s", text.GetText());
}

void XiRwReportImp::ReportFatalError(const XiString& text) { XiRwReportFatalError(text); }

int32_t XiRwReportImp::LineCount() const { return lineGroup_->Count(); }

int32_t XiRwReportImp::KindAt(int32_t position) const { return lineGroup_->LineAt(position)->GetKind(); }

bool XiRwReportImp::StartRun(const XiRwReportConsumer& consumer) {
  runFailed_ = 0;
  runError_ = XiString();
  lineGroup_->GetOpenNames().RemoveAll();
  // Each run gets a new context under the environment's, so what a run adds to it does not reach
  // the next run.
  XiHandle<XiResVariableContextImp> context(new XiResVariableContextImp());
  const XiResVariableContext parent = GetContext();
  if (parent)
    context->SetParent(parent);
  runContext_ = context;
  const auto count = static_cast<int16_t>(LineCount());
  for (int16_t index = 0; index < count; ++index) {
    const XiRwReportLine line = lineGroup_->LineAt(index);
    if (line->Prepare(consumer, runContext_))
      continue;
    ReportErrorMessage(line->GetErrorText());
    line->ShowInEditor(consumer);
    // Resets all lines, including those prepared before the one that failed.
    EndRun();
    return false;
  }
  return true;
}

bool XiRwReportImp::RunTurn(const XiRwReportConsumer& consumer) {
  bool going = true;
  if (currentLine_ < LineCount()) {
    const XiRwReportLine line = lineGroup_->LineAt(currentLine_);
    // The line may move currentLine_ while it executes, by opening, skipping or closing a block.
    going = line->Execute(consumer);
  } else if (openBlocks_.Count() == 0) {
    runFinished_ = 1;
  } else {
    // A block still open past the last line ends there, as if a close line followed.
    going = CloseBlock(consumer);
  }
  // Added after every turn, jumps included, so code that sets currentLine_ must name the line
  // before the one to run next.
  ++currentLine_;
  // The flag is tested as well because a failed read reaches the run through FailRun, not through
  // the result of Fetch.
  return going && runFailed_ == 0;
}

void XiRwReportImp::FailRun(const XiString& message) {
  // The first failure of a run wins: later ones neither replace its text nor show a second
  // message.
  if (runFailed_)
    return;
  runFailed_ = 1;
  runError_ = message;
  ReportErrorMessage(message);
}

void XiRwReportImp::RunAll(const XiRwReportConsumer& consumer) {
  XinBeginWaitCursor();
  bool stopped = false;
  runFinished_ = 0;
  runFailed_ = 0;
  runError_ = XiString();
  currentLine_ = 0;
  // The lines are not prepared here; that is StartRun's part.
  while (!runFinished_ && !stopped)
    stopped = !RunTurn(consumer);
  // A stopped run sends no closing lines, so a consumer that receives the end of report knows that
  // the run reached its end.
  if (!stopped && consumer) {
    (void)consumer->ConsumeLine(XiRwOutputLine(new XiRwOutputLineImp(XiRwOutputLineImp::kEndOfRecord, 0)));
    (void)consumer->ConsumeLine(XiRwOutputLine(new XiRwOutputLineImp(XiRwOutputLineImp::kEndOfReport, 0)));
  }
  // A stopped run can leave queries on the stack. Resetting the lines is left to EndRun.
  openBlocks_.RemoveAll();
  nestingLevel_ = 0;
}

void XiRwReportImp::RunSome(const XiRwReportConsumer& consumer) {
  XinBeginWaitCursor();
  // Runs a limited number of turns and returns. Position, open blocks and nesting level stay in
  // the members, so the next call continues where this one stopped. No closing control lines are
  // sent here, unlike in RunAll.
  for (int32_t turn = 0; turn < kRunSomeTurns && !runFinished_ && !runFailed_; ++turn) {
    if (!RunTurn(consumer))
      return;
  }
}

void XiRwReportImp::EndRun() {
  // The failure flag and its text are not cleared here; StartRun and RunAll do that.
  runFinished_ = 0;
  currentLine_ = 0;
  // A run ended inside a block (a preview closed early) leaves no block open for the next run.
  openBlocks_.RemoveAll();
  nestingLevel_ = 0;
  for (int32_t index = 0; index < LineCount(); ++index)
    lineGroup_->LineAt(index)->Reset();
}

void XiRwReportImp::OpenBlock(const XiRwQuery& query, const XiRwReportConsumer& consumer) {
  if (!query)
    return;
  // Must be called while currentLine_ is still the opening line, as CloseBlock returns to this
  // position for every further row.
  query->SetStartLine(currentLine_);
  openBlocks_.InsertAt(query, 0);
  if (query->IsNested())
    ++nestingLevel_;
  // The query is already on the stack and its level counted when the first row is fetched. Without
  // a row it stays there, and the close takes both back.
  if (!query->Fetch(consumer))
    SkipBlock();
}

void XiRwReportImp::SkipBlock() {
  int32_t depth = 0;
  for (int32_t position = currentLine_ + 1; position < LineCount(); ++position) {
    const int32_t kind = KindAt(position);
    if (IsOpening(kind)) {
      ++depth;
    } else if (kind == XiRwReportLineImp::kClose) {
      if (depth == 0) {
        // One before the close line, so the next turn runs that line and the block ends in the
        // usual way. With an opening at 4, an inner block at 5 and 6 and the close at 7, this sets
        // 6.
        currentLine_ = static_cast<int16_t>(position - 1);
        return;
      }
      --depth;
    }
  }
  // No close line follows; RunTurn then finds the position past the end and closes the open blocks
  // turn by turn.
  currentLine_ = static_cast<int16_t>(LineCount());
}

bool XiRwReportImp::CloseBlock(const XiRwReportConsumer& consumer) {
  if (openBlocks_.Count() == 0)
    return true;
  // A handle of its own keeps the query alive while the block line drops it and the stack entry is
  // removed.
  const XiRwQuery query = *openBlocks_.SlotAt(0);
  const bool level = query->IsNested();
  // Sent before the next fetch, while the finished record is still the current row and
  // nestingLevel_ is still its level. If the consumer refuses, the block stays open and the run
  // stops.
  if (level && consumer &&
      !consumer->ConsumeLine(XiRwOutputLine(new XiRwOutputLineImp(XiRwOutputLineImp::kEndOfRecord, nestingLevel_))))
    return false;
  if (query->Fetch(consumer)) {
    // Back to the opening line, which is not executed again: with an opening at 4, RunTurn's step
    // makes 5 the next line.
    currentLine_ = query->GetStartLine();
    return true;
  }
  if (XiRwReportLineImp* owner = query->GetBlockLine())
    owner->DropQuery();
  if (level)
    --nestingLevel_;
  openBlocks_.RemoveAt(0);
  return true;
}

XiRwReportImp::Scope XiRwReportImp::FindAggregateScope(int16_t position, const XiString& name) const {
  int32_t open = -1;
  for (int32_t at = position - 1; at >= 1; --at) {
    const XiRwReportLine& line = lineGroup_->LineAt(at);
    if (IsOpening(line->GetKind()) && line->GetName().Equals(name)) {
      open = at;
      break;
    }
  }
  if (open < 0)
    return Scope{};
  int32_t end = open + 1;
  // The depth starts at 1 for the opening line itself. Ending at a matching close leaves end below
  // position; reaching position means the block is still open there.
  for (int32_t depth = 1; end < position; ++end) {
    const int32_t kind = KindAt(end);
    if (IsOpening(kind))
      ++depth;
    else if (kind == XiRwReportLineImp::kClose && --depth == 0)
      break;
  }
  // Still inside the block: restart at its opening line and accumulate at the asking line itself.
  if (end >= position)
    return Scope{static_cast<int16_t>(open), position};
  // The block of the query ended before the line: restart where the innermost
  // block holding both lines opens, accumulate at the query's close line.
  int32_t ended = 0;
  // Counts the closes beyond the query's own, that is, the enclosing blocks that also ended before
  // the asking line.
  for (int32_t at = open + 1, depth = 1; at < position; ++at) {
    const int32_t kind = KindAt(at);
    if (IsOpening(kind))
      ++depth;
    else if (kind == XiRwReportLineImp::kClose && depth > 0)
      --depth;
    else if (kind == XiRwReportLineImp::kClose)
      ++ended;
  }
  int32_t restart = open;
  // Steps back over one opening line for each such block. With X opening at 2, the query at 3,
  // closes at 4 and 5 and the asking line at 6, one block is counted and the result is restart 2,
  // accumulate 4.
  while (ended > 0 && restart > 0) {
    --restart;
    const int32_t kind = KindAt(restart);
    if (kind == XiRwReportLineImp::kClose)
      ++ended;
    else if (IsOpening(kind))
      --ended;
  }
  if (ended > 0)
    restart = 0;
  return Scope{static_cast<int16_t>(restart), static_cast<int16_t>(end)};
}

XiDbView XiRwReportImp::FindQueryView(const XiString& name) const {
  for (int32_t at = 0; at < LineCount(); ++at) {
    const XiRwReportLine& line = lineGroup_->LineAt(at);
    // Section lines are passed over even if they bear the name; the first query-open line that
    // matches decides.
    if (line->GetKind() == XiRwReportLineImp::kQueryOpen && line->GetName().Equals(name))
      return line->GetView();
  }
  return XiDbView();
}

XiDbRow XiRwReportImp::FindQueryRow(const XiString& name) const {
  // The row the line's query reads its records into: for an aggregate view
  // that is the line's own group over the view's result row, not the view's
  // result row itself.
  for (int32_t at = 0; at < LineCount(); ++at) {
    const XiRwReportLine& line = lineGroup_->LineAt(at);
    if (line->GetKind() != XiRwReportLineImp::kQueryOpen || !line->GetName().Equals(name))
      continue;
    // Falls back to the view's main row while the line has no current row. The first matching line
    // settles the answer, even an empty one.
    if (XiDbRow row = line->GetCurrentRow())
      return row;
    const XiDbView view = line->GetView();
    return view ? view->GetMainRow() : XiDbRow();
  }
  return XiDbRow();
}

XiRwReportLine XiRwReportImp::FindOpenLineBefore(int16_t position) const {
  int32_t depth = 0;
  for (int32_t at = position - 1; at >= 1; --at) {
    const int32_t kind = KindAt(at);
    if (kind == XiRwReportLineImp::kClose) {
      ++depth;
    } else if (IsOpening(kind)) {
      if (depth == 0)
        return lineGroup_->LineAt(at);
      --depth;
    }
  }
  return XiRwReportLine();
}

XiRwReportLine XiRwReportImp::FindCloseLineAfter(int16_t position) const {
  int32_t depth = 0;
  // The search starts behind the position, so an opening line's own position gives its matching
  // close; inner blocks are skipped by depth.
  for (int32_t at = position + 1; at < LineCount(); ++at) {
    const int32_t kind = KindAt(at);
    if (IsOpening(kind)) {
      ++depth;
    } else if (kind == XiRwReportLineImp::kClose) {
      if (depth == 0)
        return lineGroup_->LineAt(at);
      --depth;
    }
  }
  return XiRwReportLine();
}

XiDbView XiRwReportImp::FindView(const XiString& name) const {
  for (int32_t at = 0; at < views_->Count(); ++at) {
    // With two views of the same name, the first in the list is given.
    if (views_->At(at)->GetName().Equals(name))
      return views_->At(at);
  }
  return XiDbView();
}

bool XiRwReportImp::HasView(const XiString& name) const { return static_cast<bool>(FindView(name)); }
