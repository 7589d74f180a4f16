/*
 * Fills a column's value from the shared description's initial value or from an evaluated
 * expression, and wraps the column's variable as an expression node. Both ways of filling write
 * into the value object the variable already holds and never replace it, so other holders of the
 * variable see the change.
 */
#include "database/model/XiDbColumn.h"

#include "core/XiDateTime.h"
#include "script/expr/XiExprVariable.h"

XI_DEFINE_IDENTITY(XiDbColumnInfoImp)
XI_DEFINE_IDENTITY(XiDbColumnImp)

XiDbColumnInfoImp::XiDbColumnInfoImp(const XiString& heading, const XiString& description,
                                     bool allowNull, const XiValue& initialValue,
                                     const XiString& storedName)
    : heading_(heading), description_(description), allowNull_(allowNull ? 1 : 0),
      initialValue_(initialValue ? XiValue::InitCopy(*initialValue) : XiValue()),
      storedName_(storedName) {}

void XiDbColumnInfoImp::InitValue(const XiValue& value) const {
  if (!value)
    return;
  if (initialValue_)
    value->CopyFrom(*initialValue_);
  else
    value->SetNull(true);
}

void XiDbColumnImp::AssignFromExpression(const XiExpr& expression, XiExprContextImp& context) {
  const XiValue value = GetValue();
  if (!value || !expression)
    return;
  const XiValue result = expression->Evaluate(context);
  const XiTypeCode code = value->GetTypeCode();
  if (code != XiTypeCode::DateTime && code != XiTypeCode::Date && code != XiTypeCode::Time) {
    // Without a result the old value stays, whereas a date or time column below becomes null in
    // the same case.
    if (result)
      value->CopyFrom(*result);
    return;
  }
  // A missing result and an empty text are treated alike from here on. The target column's type,
  // not the result's, decides how the digits are read.
  const XiString text = result ? result.AsString() : XiString();
  if (text.IsEmpty()) {
    value->SetNull(true);
    return;
  }
  XiDateTime dateTime = XiDateTime::InitNowOrZero(0);
  if (code == XiTypeCode::DateTime)
    (void)dateTime->SetFromCompact(text.GetText());
  else if (code == XiTypeCode::Date)
    (void)dateTime->SetDateFromCompact(text.GetText());
  else
    (void)dateTime->SetTimeFromCompact(text.GetText());
  value->CopyFrom(*XiValue::InitFromDateTime(dateTime));
}

XiExpr XiDbColumn::MakeVariableExpression() const {
  if (IsNullHandle() || !Get()->GetVariable())
    return XiExpr();
  return XiExprVariableImp::Make(Get()->GetVariable(), XiExprVariableImp::kNamed);
}
