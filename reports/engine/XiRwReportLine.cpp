/*
 * Implements what report lines have in common, and the simple lines that carry no data of their
 * own. CheckAggregates ties each aggregate of an expression to two lines of the group: the one
 * that opens the widest query scope it uses and the one that ends the narrowest. When the report
 * runs, Execute on those lines resets and accumulates the aggregates. Lines find each other by
 * their index in the owning group, which also holds the list of open names that the closing line
 * shortens in both Prepare and Execute.
 */
#include "reports/engine/XiRwReportLine.h"

#include "core/XiStringTableList.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwBinaryIo.h"
#include "reports/engine/XiRwOutputLine.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"

XI_DEFINE_IDENTITY(XiRwReportLineImp)
XI_DEFINE_IDENTITY(XiRwReportSimpleImp)
XI_DEFINE_IDENTITY(XiRwReportBeginImp)
XI_DEFINE_IDENTITY(XiRwReportEndImp)
XI_DEFINE_IDENTITY(XiRwReportPageBreakImp)
XI_DEFINE_IDENTITY(XiRwReportClearHeadersImp)
XI_DEFINE_IDENTITY(XiRwReportQueryCloseImp)

namespace {

using XiRwScope = XiRwReportImp::Scope;

//! One scope contains the other: it opens no later and ends no earlier.
bool ScopeContains(const XiRwScope& outer, const XiRwScope& inner) {
  return outer.open <= inner.open && outer.end >= inner.end;
}

bool ScopeStrictlyContains(const XiRwScope& outer, const XiRwScope& inner) {
  // Equal ranges do not count, so 2..9 strictly contains 3..9 but not another 2..9.
  return ScopeContains(outer, inner) && (outer.open != inner.open || outer.end != inner.end);
}

} // namespace

// The copy names the same owner but gets its own property record, so editing one line leaves the
// other alone. The aggregate lists are not copied; CheckAggregates has to fill them for the new
// line.
XiRwReportLineImp::XiRwReportLineImp(const XiRwReportLineImp& other)
    : XiImp(other), owner_(other.owner_), kind_(other.kind_) {
  if (other.properties_)
    properties_ = XiDbRowImp::MakeCopyWithValues(*other.properties_);
}

XiRwReportImp* XiRwReportLineImp::GetReport() const { return owner_ ? owner_->GetReport() : nullptr; }

bool XiRwReportLineImp::Prepare(const XiRwReportConsumer&, const XiResVariableContext&) { return true; }

void XiRwReportLineImp::Reset() {
  // Aggregates registered by an earlier CheckAggregates would otherwise still be worked on by
  // Execute.
  resetAggregates_.RemoveAll();
  accumulateAggregates_.RemoveAll();
}

bool XiRwReportLineImp::Execute(const XiRwReportConsumer&) {
  // Resets come first, so an aggregate that stands in both lists keeps what this execution
  // accumulates.
  for (int32_t index = 0; index < resetAggregates_.Count(); ++index)
    (*resetAggregates_.SlotAt(index))->Reset();
  for (int32_t index = 0; index < accumulateAggregates_.Count(); ++index)
    (*accumulateAggregates_.SlotAt(index))->Accumulate();
  return true;
}

void XiRwReportLineImp::ShowInEditor(const XiRwReportConsumer&) {
  if (owner_)
    if (XiRwReportDesignerView* view = owner_->GetDesignerView())
      view->ShowLine(IndexInGroup());
}

XiResVariableContext XiRwReportLineImp::GetContext(bool) const {
  XiRwReportImp* report = GetReport();
  return report ? report->GetRunContext() : XiResVariableContext();
}

XiValue XiRwReportLineImp::GetProperty(int32_t index) const {
  const XiDbColumn column = properties_ ? properties_->GetColumn(index) : XiDbColumn();
  return column ? column->GetValue() : XiValue();
}

void XiRwReportLineImp::SetProperty(int32_t index, const XiValue& value) {
  const XiValue target = GetProperty(index);
  // Writes into the value the record already holds; a null value is ignored, so it cannot be used
  // to clear a property.
  if (target && value)
    target->CopyFrom(*value);
}

// Compares by identity, not content. The answer 0 stands for the first line as well as for a line
// without an owner or not found in it.
int16_t XiRwReportLineImp::IndexInGroup() const {
  if (!owner_)
    return 0;
  for (int32_t index = 0; index < owner_->Count(); ++index) {
    if (owner_->LineAt(index).Get() == this)
      return static_cast<int16_t>(index);
  }
  return 0;
}

XiRwReportLine XiRwReportLineImp::FindEnclosingQueryOpen() const {
  if (!owner_)
    return XiRwReportLine();
  int32_t depth = 0;
  for (int32_t index = IndexInGroup() - 1; index >= 1; --index) {
    const XiRwReportLine& line = owner_->LineAt(index);
    switch (line->GetKind()) {
    case kQueryOpen:
      if (depth == 0)
        return line;
      --depth;
      break;
    case kClose: ++depth; break;
    case kSectionOpen:
      // A section's opening line uses up a close but is never the answer; a section around this
      // line is simply passed.
      if (depth >= 1)
        --depth;
      break;
    default: break;
    }
  }
  return XiRwReportLine();
}

// On failure the aggregate's position is added to errorPosition, so the caller passes in the
// offset of the expression: 20 on entry and an aggregate at 4 give 24. On success it is unchanged.
// Aggregates handled before the failing one stay registered until their lines are reset.
bool XiRwReportLineImp::CheckAggregates(const XiRwExpr& expression, int32_t& errorPosition, XiString& message) {
  XiRwReportImp* report = GetReport();
  if (!expression || !report)
    return true;
  XiRwExprList aggregates(10);
  expression->CollectAggregates(aggregates);
  const int16_t position = IndexInGroup();
  for (int32_t index = 0; index < aggregates.Count(); ++index) {
    const XiRwExpr& aggregate = *aggregates.SlotAt(index);
    XiString function;
    (void)aggregate->GetFunctionName(function);
    auto fail = [&](const XiString& text) {
      message = text;
      errorPosition += aggregate->GetPosition();
      return false;
    };
    XiStringArray names(10);
    aggregate->CollectQueryNames(names);
    if (names.Count() == 0)
      return fail(XiString().Format("%s() must have a column variable.", function.GetText()));
    // The first name only seeds both ranges; if its query is unknown, the first pass of the loop
    // fails before they are used.
    XiRwScope widest = report->FindAggregateScope(position, *names.SlotAt(0));
    XiRwScope narrowest = widest;
    for (int32_t at = 0; at < names.Count(); ++at) {
      const XiString& name = *names.SlotAt(at);
      const XiRwScope scope = report->FindAggregateScope(position, name);
      // A range of 0 to 0 means that no query of this name was found for the position.
      if (scope.open == 0 && scope.end == 0)
        return fail(XiString().Format("No previous query %s.", name.GetText()));
      if (ScopeStrictlyContains(scope, widest))
        widest = scope;
      if (ScopeStrictlyContains(narrowest, scope))
        narrowest = scope;
      // Every pair must be nested, which makes the scopes a chain with a clear widest and
      // narrowest member. Scopes 2..9 and 3..7 pass, while 2..5 and 6..9 fail.
      for (int32_t other = 0; other < names.Count(); ++other) {
        const XiString& otherName = *names.SlotAt(other);
        if (otherName.Equals(name))
          continue;
        const XiRwScope otherScope = report->FindAggregateScope(position, otherName);
        if (!ScopeContains(scope, otherScope) && !ScopeContains(otherScope, scope))
          return fail(XiString().Format("Queries on %s and %s must be nested for use with %s().", name.GetText(),
                                        otherName.GetText(), function.GetText()));
      }
    }
    owner_->LineAt(widest.open)->AddResetAggregate(aggregate);
    owner_->LineAt(narrowest.end)->AddAccumulateAggregate(aggregate);
  }
  return true;
}

// Takes nothing from the stream: WriteBinary puts out only the kind, which must have been read
// before this call.
bool XiRwReportSimpleImp::ReadBinary(std::istream& in) { return !xirwbinary::Failed(in); }

bool XiRwReportSimpleImp::WriteBinary(std::ostream& out) const {
  xirwbinary::WriteInt16(out, static_cast<int16_t>(GetKind()));
  return !xirwbinary::Failed(out);
}

bool XiRwReportSimpleImp::WriteText(XiResElementWriter& writer) const {
  // An element id of 0 means the line has no text element, which counts as success.
  return elementId_ == 0 || writer.BeginById(elementId_);
}

bool XiRwReportSimpleImp::SendControlLine(const XiRwReportConsumer& consumer, int32_t outputKind) {
  XiRwReportImp* report = GetReport();
  const int16_t level = report ? report->GetNestingLevel() : 0;
  const XiRwOutputLine line(new XiRwOutputLineImp(outputKind, level));
  // The consumer is asked first; if it is null or refuses the line, the aggregates stay untouched
  // and the run gets false.
  if (!consumer || !consumer->ConsumeLine(line))
    return false;
  return XiRwReportLineImp::Execute(consumer);
}

XiRwReportLine XiRwReportBeginImp::Clone() const { return XiRwReportLine(new XiRwReportBeginImp(GetOwner())); }

// Writes nothing, not even the kind, so the binary form holds no trace of this line.
bool XiRwReportBeginImp::WriteBinary(std::ostream&) const { return true; }

XiRwReportLine XiRwReportEndImp::Clone() const { return XiRwReportLine(new XiRwReportEndImp(GetOwner())); }

bool XiRwReportEndImp::WriteBinary(std::ostream&) const { return true; }

XiRwReportLine XiRwReportPageBreakImp::Clone() const {
  return XiRwReportLine(new XiRwReportPageBreakImp(GetOwner()));
}

bool XiRwReportPageBreakImp::Execute(const XiRwReportConsumer& consumer) {
  // The text export accepts this line without writing anything, since it handles detail lines
  // only.
  return SendControlLine(consumer, XiRwOutputLineImp::kPageBreak);
}

XiRwReportLine XiRwReportClearHeadersImp::Clone() const {
  return XiRwReportLine(new XiRwReportClearHeadersImp(GetOwner()));
}

bool XiRwReportClearHeadersImp::Execute(const XiRwReportConsumer& consumer) {
  return SendControlLine(consumer, XiRwOutputLineImp::kClearHeaders);
}

XiRwReportLine XiRwReportQueryCloseImp::Clone() const {
  return XiRwReportLine(new XiRwReportQueryCloseImp(GetOwner()));
}

bool XiRwReportQueryCloseImp::Prepare(const XiRwReportConsumer&, const XiResVariableContext&) {
  XiStringArray* names = GetOwner() ? &GetOwner()->GetOpenNames() : nullptr;
  if (!names || names->Count() == 0) {
    SetErrorText(CatalogueText(kNoOpenBlockMessage));
    return false;
  }
  // Names come off in reverse order of opening, so each closing line takes the newest one; a close
  // with none left is an error.
  names->RemoveAt(names->Count() - 1);
  return true;
}

bool XiRwReportQueryCloseImp::Execute(const XiRwReportConsumer& consumer) {
  XiRwReportImp* report = GetReport();
  // Aggregates are accumulated before the block closes, and a failure there skips CloseBlock.
  const bool answer = XiRwReportLineImp::Execute(consumer) && report && report->CloseBlock(consumer);
  XiStringArray* names = GetOwner() ? &GetOwner()->GetOpenNames() : nullptr;
  // Runs after CloseBlock, so the name is still listed during that call, and it is removed even
  // when the answer is false. Unlike in Prepare, an empty list is no error here.
  if (names && names->Count() > 0)
    names->RemoveAt(names->Count() - 1);
  return answer;
}
