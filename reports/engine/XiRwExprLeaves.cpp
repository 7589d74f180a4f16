/*
 * Gives the leaf nodes of a report expression their type, their current value and their form
 * inside a filter. A column leaf asks its column and a variable leaf evaluates its expression on
 * each call, so neither keeps a result that could go stale. ToXiExpr receives the name of the
 * query being filtered, and only the column leaf makes a choice by it. A query leaf searches the
 * report once, in its constructor, and afterwards answers from the stored name and line pointer.
 */
#include "reports/engine/XiRwExprLeaves.h"

#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportQueryOpen.h"

XI_DEFINE_IDENTITY(XiRwExprErrorImp)
XI_DEFINE_IDENTITY(XiRwExprValueImp)
XI_DEFINE_IDENTITY(XiRwExprColumnImp)
XI_DEFINE_IDENTITY(XiRwExprVariableImp)
XI_DEFINE_IDENTITY(XiRwExprQueryImp)

XiValueType& XiRwExprErrorImp::GetType(XiValueType& out) const {
  return out = RwPlainType(static_cast<int32_t>(XiTypeCode::Boolean));
}

XiValue& XiRwExprErrorImp::Evaluate(XiValue& out, int32_t) const { return out = XiValue::InitFromBool(1); }

// Although Evaluate gives TRUE, the filter form is an empty expression, so a caller must cope with
// an unset result.
XiExpr& XiRwExprErrorImp::ToXiExpr(XiExpr& out, const XiString&) const {
  out.Clear();
  return out;
}

XiRwExprValueImp::XiRwExprValueImp(uint16_t position)
    : XiRwExprImp(position), value_(XiValue::InitFromLong(0)), isNullLiteral_(1) {
  // The 0 only supplies a typed value object; once it is marked null, the node still reports a
  // type code.
  value_->SetNull(true);
}

XiExpr& XiRwExprValueImp::ToXiExpr(XiExpr& out, const XiString&) const { return out.InitFromValue(value_); }

int32_t XiRwExprColumnImp::GetTypeCode() const {
  // The type is read from the value object, so a column without one has kRwNoType here and an
  // empty type in GetType.
  const XiValue value = column_ ? column_->GetValue() : XiValue();
  return value ? static_cast<int32_t>(value->GetTypeCode()) : kRwNoType;
}

XiValueType& XiRwExprColumnImp::GetType(XiValueType& out) const {
  const XiValue value = column_ ? column_->GetValue() : XiValue();
  if (value)
    out = value->GetType();
  else
    out.Clear();
  return out;
}

XiExpr& XiRwExprColumnImp::ToXiExpr(XiExpr& out, const XiString& ownerName) const {
  // In a filter for Orders, a column owned by Orders stays a column reference, while one owned by
  // Customers goes in as a value.
  if (ownerName_.Equals(ownerName))
    return out = column_.MakeVariableExpression();
  // Another query's column is handed over as a value node sharing the
  // column's value object, so that a condition made once follows that query
  // to its current record whenever it is applied; the text of a value is
  // never spliced into the filter.
  const XiValue value = column_ ? column_->GetValue() : XiValue();
  out.Clear();
  if (value)
    out.InitFromValue(value);
  return out;
}

void XiRwExprColumnImp::CollectQueryNames(XiStringArray& names) const {
  // Each name enters the list once: two columns of the same query add one entry.
  if (names.Find(ownerName_) < 0)
    names.Append(ownerName_);
}

XiValue& XiRwExprVariableImp::Evaluate(XiValue& out, int32_t) const {
  return out = context_ && expression_ ? expression_->Evaluate(*context_) : XiValue();
}

XiRwExprImp* XiRwExprVariableImp::Clone() const {
  // The copy gets its own expression tree but is handed the same context, so it is bound where
  // this node is.
  return new XiRwExprVariableImp(expression_ ? expression_->Clone() : XiExpr(), context_, GetPosition());
}

XiRwExprQueryImp::XiRwExprQueryImp(const XiString& name, const XiRwReportImp* report, uint16_t position)
    : XiRwExprImp(position), name_(name), queryLine_(nullptr) {
  if (!report)
    return;
  XiRwReportLineGroupImp& group = report->LineGroup();
  for (int32_t index = 0; index < group.Count(); ++index) {
    XiRwReportLineImp* line = group.LineSlotAt(index)->Get();
    // The kind test must come before the static_cast, which checks nothing itself; a line of
    // another kind with the same name is passed over.
    if (line->IsKindOf(XiRwReportQueryOpenImp::StaticClassId()) && line->GetName().Equals(name)) {
      queryLine_ = static_cast<XiRwReportQueryOpenImp*>(line);
      return;
    }
  }
}

XiValueType& XiRwExprQueryImp::GetType(XiValueType& out) const {
  return out = XiValueTypeImp::InitOfCode(XiTypeCode::String);
}

XiValue& XiRwExprQueryImp::Evaluate(XiValue& out, int32_t) const { return out = XiValue::InitFromString(name_); }

XiExpr& XiRwExprQueryImp::ToXiExpr(XiExpr& out, const XiString&) const {
  return out.InitFromValue(XiValue::InitFromString(name_));
}

XiHandle<XiRwReportQueryOpenImp> XiRwExprQueryImp::GetQueryLine() const {
  return XiHandle<XiRwReportQueryOpenImp>(queryLine_);
}
