/*
 * Works out what the conditional, the substring and the run-state nodes give at evaluation, and
 * how they pass through freezing, copying and translation to XiExpr. The two composite nodes hand
 * Reset, Accumulate and the collecting calls on to their parts. The run-state nodes read the
 * consumer or the query-open line anew at each Evaluate, so their values follow the run. Freezing
 * a volatile composite rebuilds it around frozen parts, while a consumer node stays live inside
 * the result.
 */
#include "reports/engine/XiRwExprRunState.h"

#include "core/XiExprTextInfo.h"
#include "database/views/XiBrListSelectionView.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportFatal.h"
#include "reports/engine/XiRwReportQueryOpen.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiRwExprConditionalImp)
XI_DEFINE_IDENTITY(XiRwExprSubstringImp)
XI_DEFINE_IDENTITY(XiRwExprConsumerImp)
XI_DEFINE_IDENTITY(XiRwExprQueryStateImp)
XI_DEFINE_IDENTITY(XiRwExprFilterStringImp)
XI_DEFINE_IDENTITY(XiRwExprLastImp)

namespace {

constexpr int32_t kString = static_cast<int32_t>(XiTypeCode::String);
constexpr int32_t kVarString = static_cast<int32_t>(XiTypeCode::VarString);

bool IsDateOrTime(int32_t code) {
  return code == static_cast<int32_t>(XiTypeCode::DateTime) || code == static_cast<int32_t>(XiTypeCode::Date) ||
         code == static_cast<int32_t>(XiTypeCode::Time);
}

XiValue ValueOf(const XiRwExpr& node, int32_t nullMode) {
  XiValue value;
  node->Evaluate(value, nullMode);
  return value;
}

// An empty node stays empty, so a conditional without an else part can be frozen without a test at
// the call.
XiRwExpr Frozen(const XiRwExpr& node) {
  XiRwExpr out;
  if (node)
    node->Freeze(out);
  return out;
}

// The value is created as a VarString and then filled, so the result has that type whatever type
// InitFromString gives.
XiValue NewText(const XiString& text) {
  XiValue value = XiValue::InitOfType(RwPlainType(kVarString));
  value.CopyFrom(XiValue::InitFromString(text));
  return value;
}

//! A literal of the node's current value.
XiExpr& LiteralOf(const XiRwExprImp& node, XiExpr& out) {
  // The value is read at translation time: the resulting literal shows the page, date, filter text
  // or last-row state of that moment and does not follow the run.
  XiValue value;
  node.Evaluate(value, kNullsFirst);
  return out.InitFromValue(value);
}

} // namespace

XiRwExprConditionalImp::XiRwExprConditionalImp(const XiRwExpr& condition, const XiRwExpr& thenBranch,
                                               const XiRwExpr& elseBranch, uint16_t position)
    : XiRwExprImp(position), condition_(condition), then_(thenBranch), else_(elseBranch),
      resultTypeCode_(ResultType(thenBranch, elseBranch)) {}

// Text beats everything, dates and times combine only with their own code, and numbers take the
// first match of the list below. LongInt with Double gives Double, Date with Date gives Date, but
// Date with DateTime or with LongInt gives String.
int32_t XiRwExprConditionalImp::ResultType(const XiRwExpr& thenBranch, const XiRwExpr& elseBranch) {
  if (!elseBranch || !thenBranch)
    return kString;
  const int32_t then = thenBranch->GetTypeCode();
  const int32_t other = elseBranch->GetTypeCode();
  if (then == kString || then == kVarString || other == kString || other == kVarString)
    return kString;
  if (IsDateOrTime(then) || IsDateOrTime(other))
    return then == other ? then : kString;
  // The order of the list is the rule: the first code that either branch has wins, so ShortInt
  // with Numeric gives Numeric, and Boolean is reached only when neither branch is a number.
  for (const XiTypeCode code : {XiTypeCode::Double, XiTypeCode::Float, XiTypeCode::Numeric, XiTypeCode::LongInt,
                                XiTypeCode::ShortInt, XiTypeCode::Boolean}) {
    if (then == static_cast<int32_t>(code) || other == static_cast<int32_t>(code))
      return static_cast<int32_t>(code);
  }
  // Arrays, objects and binaries match no rule: the String of the others.
  return kString;
}

bool XiRwExprConditionalImp::IsVolatile() const {
  return condition_->IsVolatile() || then_->IsVolatile() || (else_ && else_->IsVolatile());
}

// Only the chosen branch is evaluated, and its value goes out in the branch's own type; nothing
// here converts it to resultTypeCode_.
XiValue& XiRwExprConditionalImp::Evaluate(XiValue& out, int32_t nullMode) const {
  const XiValue condition = ValueOf(condition_, nullMode);
  // The node's declared type code selects the test, not the type of the value it returned.
  const bool holds = condition_->GetTypeCode() == static_cast<int32_t>(XiTypeCode::Boolean)
                         ? condition.AsBool()
                         : condition.AsString().Equals(XiString("TRUE"));
  if (holds)
    return then_->Evaluate(out, nullMode);
  if (else_)
    return else_->Evaluate(out, nullMode);
  // An empty text rather than a null, in line with the String that ResultType reports when there
  // is no else part.
  return out = NewText(XiString());
}

XiRwExprImp* XiRwExprConditionalImp::Clone() const {
  return new XiRwExprConditionalImp(XiRwExpr(condition_->Clone()), XiRwExpr(then_->Clone()),
                                    else_ ? XiRwExpr(else_->Clone()) : XiRwExpr(), GetPosition());
}

void XiRwExprConditionalImp::Reset() {
  condition_->Reset();
  then_->Reset();
  if (else_)
    else_->Reset();
}

// Both branches take in the row, whichever one the condition would choose now. A total in the
// branch not taken is therefore complete when a later evaluation picks it.
void XiRwExprConditionalImp::Accumulate() {
  condition_->Accumulate();
  then_->Accumulate();
  if (else_)
    else_->Accumulate();
}

XiExpr& XiRwExprConditionalImp::ToXiExpr(XiExpr& out, const XiString& ownerName) const {
  // Local handles: replacing a constant below changes this array and leaves the node's own parts
  // as they were.
  XiRwExpr parts[3] = {condition_, then_, else_};
  // The first bare column in the order condition, then, else sets the type to which the other
  // parts are converted. If the column yields no value, there is no type to read and the parts are
  // translated as they stand.
  const XiRwExpr* column = std::find_if(std::begin(parts), std::end(parts),
                                        [](const XiRwExpr& part) { return part && part->IsColumn(); });
  if (column != std::end(parts)) {
    XiDbColumn found;
    (*column)->GetColumn(found);
    const XiValue value = found ? found->GetValue() : XiValue();
    if (value) {
      for (XiRwExpr& part : parts) {
        if (part && !part->IsColumn())
          XiRwExpr::ConvertConstant(part, XiRwExpr(part), static_cast<int32_t>(value->GetTypeCode()));
      }
    }
  }
  // A missing else part leaves its entry empty, and MakeTernary receives it that way.
  XiExpr translated[3];
  for (int index = 0; index < 3; ++index) {
    if (parts[index])
      parts[index]->ToXiExpr(translated[index], ownerName);
  }
  return out = XiExprFactory::MakeTernary(XiExprOperator::Conditional, translated[0], translated[1], translated[2]);
}

XiRwExpr& XiRwExprConditionalImp::Freeze(XiRwExpr& out) const {
  if (!IsVolatile())
    return XiRwExprImp::Freeze(out);
  // The condition has to survive freezing because it may contain a page, date or time node, which
  // is evaluated again at output. The rebuilt node gets position 0 instead of its place in the
  // text.
  return out = XiRwExpr(new XiRwExprConditionalImp(Frozen(condition_), Frozen(then_), Frozen(else_), 0));
}

void XiRwExprConditionalImp::CollectAggregates(XiRwExprList& list) const {
  condition_->CollectAggregates(list);
  then_->CollectAggregates(list);
  if (else_)
    else_->CollectAggregates(list);
}

void XiRwExprConditionalImp::CollectQueryNames(XiStringArray& names) const {
  condition_->CollectQueryNames(names);
  then_->CollectQueryNames(names);
  if (else_)
    else_->CollectQueryNames(names);
}

bool XiRwExprSubstringImp::IsVolatile() const {
  return text_->IsVolatile() || start_->IsVolatile() || end_->IsVolatile();
}

// Both ends are clamped before the cut. With the text "REPORT", start 2 and end 9, the end becomes
// 5 and the result is "PORT".
XiValue& XiRwExprSubstringImp::Evaluate(XiValue& out, int32_t nullMode) const {
  const XiString text = ValueOf(text_, nullMode).AsString();
  const int32_t start = std::max(0, ValueOf(start_, nullMode).AsInt());
  const int32_t end = std::min(ValueOf(end_, nullMode).AsInt(), text.GetLength() - 1);
  // Start 4 with end 1 gives "", and so does an empty text, whose end is clamped to -1.
  return out = NewText(end < start ? XiString() : text.Mid(start, end));
}

XiRwExprImp* XiRwExprSubstringImp::Clone() const {
  return new XiRwExprSubstringImp(XiRwExpr(text_->Clone()), XiRwExpr(start_->Clone()), XiRwExpr(end_->Clone()),
                                  GetPosition());
}

void XiRwExprSubstringImp::Reset() {
  text_->Reset();
  start_->Reset();
  end_->Reset();
}

void XiRwExprSubstringImp::Accumulate() {
  text_->Accumulate();
  start_->Accumulate();
  end_->Accumulate();
}

XiRwExpr& XiRwExprSubstringImp::Freeze(XiRwExpr& out) const {
  if (!IsVolatile())
    return XiRwExprImp::Freeze(out);
  // Rebuilt from its parts for the same reason as the conditional: a bound or the text may depend
  // on the page number at output.
  return out = XiRwExpr(new XiRwExprSubstringImp(Frozen(text_), Frozen(start_), Frozen(end_), 0));
}

void XiRwExprSubstringImp::CollectAggregates(XiRwExprList& list) const {
  text_->CollectAggregates(list);
  start_->CollectAggregates(list);
  end_->CollectAggregates(list);
}

void XiRwExprSubstringImp::CollectQueryNames(XiStringArray& names) const {
  text_->CollectQueryNames(names);
  start_->CollectQueryNames(names);
  end_->CollectQueryNames(names);
}

XiRwExprConsumerImp::XiRwExprConsumerImp(int32_t kind, const XiRwReportConsumer& consumer, uint16_t position)
    : XiRwExprConsumerImp(kind, consumer.Get(), position) {}

// An unknown kind is reported as a fatal error; should that call return, kRwNoType tells GetType
// and Evaluate to give an empty type or value.
int32_t XiRwExprConsumerImp::GetTypeCode() const {
  switch (kind_) {
  case kPage: return static_cast<int32_t>(XiTypeCode::ShortInt);
  case kDate: return static_cast<int32_t>(XiTypeCode::Date);
  case kTime: return static_cast<int32_t>(XiTypeCode::Time);
  default: XiRwReportFatalError(XiString("Internal Error")); return kRwNoType;
  }
}

XiValueType& XiRwExprConsumerImp::GetType(XiValueType& out) const {
  const int32_t code = GetTypeCode();
  return out = code == kRwNoType ? XiValueType() : RwPlainType(code);
}

XiValue& XiRwExprConsumerImp::Evaluate(XiValue& out, int32_t) const {
  const int32_t code = GetTypeCode();
  if (code == kRwNoType)
    return out = XiValue();
  // Without a consumer the result is a null that still carries the type of the word.
  if (!consumer_)
    return out = XiValue::InitNullOfType(RwPlainType(code), true);
  switch (kind_) {
  case kPage: return out = consumer_->GetPageNumber();
  case kDate: return out = consumer_->GetRunDate();
  // Reached for kTime alone, since other unknown kinds have left through the kRwNoType test.
  default: return out = consumer_->GetRunTime();
  }
}

XiExpr& XiRwExprConsumerImp::ToXiExpr(XiExpr& out, const XiString&) const { return LiteralOf(*this, out); }

XiRwExprQueryStateImp::XiRwExprQueryStateImp(const XiRwExpr& queryRef, const XiRwReportConsumer& consumer,
                                             uint16_t position)
    : XiRwExprImp(position), consumer_(consumer.Get()) {
  // A node of another class is dropped here, and FindLine relies on this for its unchecked
  // static_cast.
  if (queryRef && queryRef->IsKindOf(XiRwExprQueryImp::ClassIdOf()))
    queryRef_ = queryRef;
}

XiExpr& XiRwExprQueryStateImp::ToXiExpr(XiExpr& out, const XiString&) const { return LiteralOf(*this, out); }

XiRwReportQueryOpenImp* XiRwExprQueryStateImp::FindLine() const {
  return queryRef_ ? static_cast<const XiRwExprQueryImp&>(*queryRef_).GetQueryLine().Get() : nullptr;
}

// A running query answers with its combined filter. Before or after the run the line is asked
// instead, and with no line or no filter the text is "".
XiValue& XiRwExprFilterStringImp::Evaluate(XiValue& out, int32_t) const {
  XiRwReportQueryOpenImp* line = FindLine();
  XiExpr filter;
  if (line)
    filter = line->GetQuery() ? line->GetQuery()->GetCombinedFilter() : FilterOfIdleQuery(*line);
  XiExprTextInfoImp description(XiExprStyle::Description, false);
  return out = NewText(filter ? filter->GetText(description) : XiString());
}

// Starts from the line's own condition and lets the views override it only if the view under the
// line's name is a list selection. In that case a missing condition is replaced by that view's
// filter, and an existing one gives way to the filter of the query view, if it has one.
XiExpr XiRwExprFilterStringImp::FilterOfIdleQuery(XiRwReportQueryOpenImp& line) const {
  XiExpr filter = line.GetFilterCondition(GetConsumer());
  XiRwReportImp* report = line.GetReport();
  if (!report)
    return filter;
  // Two different lookups: the query view is found by the name the reference evaluates to, the
  // selection view by the line's name.
  XiValue name;
  GetReference()->Evaluate(name, kNullsFirst);
  const XiDbView query = report->FindQueryView(name.AsString());
  const XiDbView view = report->FindView(line.GetName());
  if (!view || !view->IsKindOf(XiBrListSelectionViewImp::StaticClassId()))
    return filter;
  if (!filter)
    return view->GetFilter();
  return query && query->GetFilter() ? query->GetFilter() : filter;
}

// A reference without a line and a line without a running query both end in FALSE, not in a null.
XiValue& XiRwExprLastImp::Evaluate(XiValue& out, int32_t) const {
  XiRwReportQueryOpenImp* line = FindLine();
  const XiRwQuery query = line ? line->GetQuery() : XiRwQuery();
  return out = XiValue::InitFromBool(query && query->IsLast(GetConsumer()) ? 1 : 0);
}
