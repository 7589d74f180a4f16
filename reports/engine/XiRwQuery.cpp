/*
 * Walks a view's rows for one open block, keeping the current row that expressions read, the row
 * before it and a row fetched ahead. IsLast performs a real Fetch, stores what it found and
 * restores the other two, so the next Fetch hands out the stored row without asking the view.
 * During the walk, values are copied into the same row groups instead of replacing them, because
 * the context refers to the current group by plain pointer.
 */
#include "reports/engine/XiRwQuery.h"

#include "database/model/XiDbRow.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportQueryOpen.h"

XI_DEFINE_IDENTITY(XiRwQueryImp)

namespace {

// The class test must come before the cast; a block line of another class gives null, and its
// query then has no owner line.
XiRwReportQueryOpenImp* AsQueryOpenLine(XiRwReportLineImp* line) {
  return line && line->IsKindOf(XiRwReportQueryOpenImp::StaticClassId()) ? static_cast<XiRwReportQueryOpenImp*>(line)
                                                                        : nullptr;
}

//! The context of the query of the query-open line enclosing the owner, else the report's.
XiResVariableContext ParentContextOf(XiRwReportImp* report, XiRwReportQueryOpenImp* owner) {
  if (owner) {
    const XiRwReportQueryOpen enclosing = owner->FindEnclosingQueryLine();
    if (enclosing && enclosing->GetQuery())
      return enclosing->GetQuery()->GetContext();
  }
  return report ? report->GetContext() : XiResVariableContext();
}

} // namespace

XiRwQueryImp::XiRwQueryImp(XiRwReportLineImp* blockLine)
    : ownerLine_(AsQueryOpenLine(blockLine)), blockLine_(blockLine),
      context_(new XiResVariableContextImp()) {}

XiRwQueryImp::XiRwQueryImp(XiRwReportImp* report, const XiDbView& view, bool forceOutput,
                           XiRwReportLineImp* blockLine)
    : report_(report), view_(view), forceOutput_(forceOutput ? 1 : 0), ownerLine_(AsQueryOpenLine(blockLine)),
      blockLine_(blockLine) {
  // The context is made even without a view, so GetContext can be used, while the empty current
  // group makes Fetch return false and IsLast true.
  if (!view_) {
    context_ = XiResVariableContext(new XiResVariableContextImp());
    return;
  }
  current_ = view_->GetRowGroup();
  context_ = XiResVariableContext(new XiDbRowGroupContextImp(current_.Get()));
  const XiResVariableContext parent = ParentContextOf(report_, ownerLine_);
  if (parent)
    context_->SetParent(parent);
}

XiRwQueryImp::~XiRwQueryImp() {
  // The context names the current row group without counting it: it goes first.
  context_.Clear();
}

void XiRwQueryImp::SetFilter(const XiExpr& filter) {
  // An empty filter leaves an earlier one in force, so a set hasFilter_ implies a filter that can
  // be evaluated.
  if (!filter)
    return;
  hasFilter_ = 1;
  filter_ = filter;
}

void XiRwQueryImp::SetCurrentRowGroup(const XiDbRowGroup& rowGroup) {
  if (!rowGroup || rowGroup.Get() == current_.Get())
    return;
  current_ = rowGroup;
  // The parent is read before the context is replaced; otherwise expressions inside the block
  // would lose sight of the outer rows.
  const XiResVariableContext parent(context_->GetParent());
  context_ = XiResVariableContext(new XiDbRowGroupContextImp(current_.Get()));
  if (parent)
    context_->SetParent(parent);
}

bool XiRwQueryImp::Accepts(const XiRwReportConsumer& consumer) {
  if (hasFilter_ && !filter_->Evaluate(*context_).AsBool())
    return false;
  return !ownerLine_ || ownerLine_->HasRequiredChildRows(consumer);
}

void XiRwQueryImp::CheckReadFailure() {
  // The view answers false both at its end and after a failed read; the range's failure flag tells
  // the two apart.
  const XiDbRange range = view_ ? view_->GetRange() : XiDbRange();
  if (!range || !range->HasFailed() || !report_)
    return;
  report_->FailRun(XiString().Format("The rows of the query \"%s\" could not be read.", name_.GetText()));
}

bool XiRwQueryImp::Fetch(const XiRwReportConsumer& consumer) {
  if (!view_ || !current_)
    return false;
  // Kept in a local because the loop clears firstFetch_, and the handling of the end still has to
  // know.
  const bool first = firstFetch_ != 0;
  if (!previous_)
    previous_ = XiDbRowGroup(new XiDbRowGroupImp(*current_));
  else if (!first)
    previous_->CopyValuesFrom(*current_);
  // This row passed the filter and the required-children test when IsLast fetched it, so it is not
  // tested again.
  if (lookAheadPending_) {
    current_->CopyValuesFrom(*lookAhead_);
    lookAheadPending_ = 0;
    return true;
  }
  bool found = false;
  bool delivering = true;
  while (!found && delivering) {
    if (firstFetch_) {
      delivering = view_->First(current_);
      firstFetch_ = 0;
    } else {
      delivering = view_->Next(current_, current_);
    }
    found = delivering && Accepts(consumer);
  }
  if (found)
    return true;
  CheckReadFailure();
  // An empty result leaves a cleared row. With forced output that row is delivered once: the next
  // call finds firstFetch_ at 0 and returns false at the end.
  if (first) {
    if (const XiDbRow row = current_->GetMainRow())
      row->Clear();
  } else {
    // Rejected rows were read into the current group on the way to the end, so the last delivered
    // row is copied back.
    current_->CopyValuesFrom(*previous_);
  }
  return first && forceOutput_ != 0;
}

bool XiRwQueryImp::IsLast(const XiRwReportConsumer& consumer) {
  if (lookAheadPending_)
    return false;
  if (!current_)
    return true;
  // The rows at entry are kept in two scratch groups made once: later calls copy values only.
  if (!previousAtEntry_) {
    previousAtEntry_ = XiDbRowGroup(new XiDbRowGroupImp(*current_));
    currentAtEntry_ = XiDbRowGroup(new XiDbRowGroupImp(*current_));
  } else {
    currentAtEntry_->CopyValuesFrom(*current_);
    previousAtEntry_->CopyValuesFrom(*current_);
  }
  if (previous_)
    previousAtEntry_->CopyValuesFrom(*previous_);
  // With rows 1, 2, 3 and row 1 current, this fetches row 2, stores it, puts row 1 back and
  // answers false. On row 3 the fetch finds nothing and the answer is true.
  if (Fetch(consumer)) {
    lookAheadPending_ = 1;
    if (!lookAhead_)
      lookAhead_ = XiDbRowGroup(new XiDbRowGroupImp(*current_));
    else
      lookAhead_->CopyValuesFrom(*current_);
  }
  if (previous_)
    previous_->CopyValuesFrom(*previousAtEntry_);
  current_->CopyValuesFrom(*currentAtEntry_);
  return lookAheadPending_ == 0;
}

XiExpr XiRwQueryImp::GetCombinedFilter() const {
  XiExpr combined = view_ ? view_->GetFilter() : XiExpr();
  if (!hasFilter_)
    return combined;
  return combined ? combined.MakeAnd(filter_) : filter_;
}

XiRwReportQueryOpen XiRwQueryImp::GetOwnerLine() const { return XiRwReportQueryOpen(ownerLine_); }
