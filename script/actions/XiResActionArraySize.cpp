/*
 * Resizes an array variable from a list of size expressions. Make builds the action and reads its
 * arguments, Bind decides whether it can run, and Execute evaluates the sizes and applies them in
 * one call. The ready_ flag links the last two: Execute relies on it for a bound array expression
 * and a matching number of sizes.
 */
#include "script/actions/XiResActionArraySize.h"

#include "core/XiStringTableList.h"
#include "core/XiValueType.h"
#include "core/XiVariable.h"

XI_DEFINE_IDENTITY(XiResActionArraySizeChangeImp)

namespace {

//! How many array levels the value's type has: 0 for a plain value.
int32_t DimensionsOf(const XiValue& value) {
  // Follows the element types inwards: an array of arrays of numbers gives 2, while a plain or
  // absent value gives 0.
  int32_t count = 0;
  XiValueType type = value ? value->GetType() : XiValueType();
  while (type && type->GetTypeCode() == XiTypeCode::Array) {
    ++count;
    type = type->GetElementType();
  }
  return count;
}

} // namespace

// Each size is copied into an argument of its own because the owning pointers cannot be shared.
// ready_ is not copied and starts out false, so a clone does nothing until it is bound.
XiResActionArraySizeChangeImp::XiResActionArraySizeChangeImp(
    const XiResActionArraySizeChangeImp& other)
    : XiResActionImp(other), array_(other.array_) {
  for (const auto& size : other.sizes_)
    sizes_.push_back(std::make_unique<XiResActionArgument>(*size));
}

XiResAction XiResActionArraySizeChangeImp::Make(XiResNodeReader& reader,
                                                const XiResVariableContext&) {
  auto* action = new XiResActionArraySizeChangeImp();
  const XiResAction handle(action);
  action->ReadFrom(reader);
  return handle;
}

void XiResActionArraySizeChangeImp::ReadFrom(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kArrayId: array_.ReadFrom(reader); break;
    case kSizeId:
      sizes_.push_back(std::make_unique<XiResActionArgument>());
      sizes_.back()->ReadFrom(reader);
      break;
    default: (void)reader.ReportUnexpectedProperty(); break; // reading goes on
    }
  }
}

void XiResActionArraySizeChangeImp::Bind(XiExprContextImp& context) {
  // A failed array check does not end binding: the sizes are still bound, so their errors are
  // reported too. The loop can only clear ready_, never set it.
  ready_ = BindArray(context);
  for (const auto& size : sizes_) {
    if (!size->Bind(context)) {
      size->SetExpression(XiExpr());
      ready_ = false;
    }
    // A size that is not above 0 shows only at run time, where no source
    // place is known any more.
    size->SetErrorSink(GetActionErrorSink());
    size->SetSourceReference(XiResErrorReference());
  }
}

bool XiResActionArraySizeChangeImp::BindArray(XiExprContextImp& context) {
  if (!array_.Bind(context)) {
    array_.SetExpression(XiExpr());
    return false;
  }
  const XiExpr& expression = array_.GetExpression();
  XiString message;
  if (!expression || !expression->IsVariable()) {
    const XiString text = expression ? expression->GetTextInStyle(XiExprStyle::Script) : XiString();
    array_.ReportError(GetString(message, kMessageNotVariable, text.GetText()));
    return false;
  }
  const XiExprVariable variable = expression->GetVariable(context);
  // The dimensions come from the value held at bind time. A missing variable, a variable without a
  // value and a plain value all give 0 and share one message.
  const int32_t dimensions = variable ? DimensionsOf(variable->GetValue()) : 0;
  if (dimensions == 0) {
    array_.ReportError(GetString(message, kMessageNotArray));
    return false;
  }
  if (dimensions != SizeCount()) {
    array_.ReportError(GetString(message, kMessageDimensionCount, static_cast<long>(dimensions)));
    return false;
  }
  return true;
}

XiResActionStatus XiResActionArraySizeChangeImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!ready_)
    return XiResActionStatus::Normal;
  // Sizes are collected before the variable is touched. With 3, 0, 5 the loop stops at the 0, the
  // 5 is not evaluated and the array keeps its old sizes.
  std::vector<int32_t> counts;
  for (const auto& size : sizes_) {
    const int32_t count = size->Evaluate(context, false).AsInt();
    if (count <= 0) {
      XiString message;
      size->ReportError(GetString(message, kMessageBadSize));
      return XiResActionStatus::Normal;
    }
    counts.push_back(count);
  }
  // The variable is looked up again at each execution rather than kept from Bind.
  const XiExprVariable variable = array_.GetExpression()->GetVariable(context);
  if (variable)
    variable->Redimension(counts);
  return XiResActionStatus::Normal;
}

XiResAction XiResActionArraySizeChangeImp::Clone() const {
  return XiResAction(new XiResActionArraySizeChangeImp(*this));
}
