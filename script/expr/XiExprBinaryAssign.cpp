// The binary node's assignments: "=" stores the right operand into the left
// operand's target, converting it into the target's type; between Object
// values it gives the target a copy of the right object. ValueAssign makes
// the left value share the right value's object, one holder more.
#include "script/expr/XiExprBinary.h"

#include "core/XiStringTableList.h"
#include "core/XiVariable.h"
#include "script/com/XiResCOMClass.h"
#include "script/XiResObject.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptCommon.h"

#include <cstdint>

namespace {

using xiscript::Evaluated;

constexpr int32_t kMessageNotConverted = 709;
constexpr int32_t kValueErrorCode = 1;

void StoreFlag(XiValue& result, bool flag) {
  result.CopyFrom(XiValue::InitFromBool(flag ? 1 : 0));
}

//! The scope a fresh copy's members hang below: those of the object the target
//! held before, else those of the class the target's type names.
XiResVariableContextImp* MemberParentFor(const XiValueObject& old, const XiValue& target) {
  if (old)
    return XiResScriptHooks::ObjectMembers(*old);
  const XiValueType& type = target->GetType();
  return type ? XiResScriptHooks::ClassMembers(type->GetClassDefPointer()) : nullptr;
}

} // namespace

void XiExprBinaryImp::EvaluateAssign(XiExprContextImp& context, XiValue& result) {
  if (!left_)
    return;
  const XiExprVariable target = left_->GetAssignTarget(context);
  if (!target)
    return;
  if (typeCode_ == XiExprType::Object) {
    AssignObject(context, *target, result);
    return;
  }
  const XiValue value = Evaluated(right_, context);
  if (!value)
    return;
  const XiValue stored = target->SetValue(value);
  if (!stored)
    return;
  result.CopyFrom(stored);
  // A value that does not convert into the target's type leaves it null.
  if (stored->IsNull() != value->IsNull()) {
    XiString message;
    GetString(message, kMessageNotConverted);
    ReportToExprSink(context.GetErrorSink(), kValueErrorCode, message);
  }
}

//! "=" between Object values: the target receives a new object with the
//! right object's contents; the object it held before loses its holder.
void XiExprBinaryImp::AssignObject(XiExprContextImp& context, XiVariableImp& target,
                                   XiValue& result) {
  const XiValue own = target.GetValue();
  if (!own)
    return;
  const XiValueObject old = HeldObject(own);
  const XiValue value = Evaluated(right_, context);
  if (!value)
    return;
  const XiValueObject source = HeldObject(value);
  if (source && !value->IsNull()) {
    const XiValue copy = XiValue::InitCopy(*value);
    const XiValueObject made = copy->GetObjectValue();
    if (made) {
      XiResVariableContextImp* members = XiResScriptHooks::ObjectMembers(*made);
      XiResVariableContextImp* parent = MemberParentFor(old, own);
      if (members && parent)
        members->SetParent(XiResVariableContext(parent));
      XiResScriptHooks::CopyObject(*made, XiResScriptHooks::ObjectClass(*source), value, true);
    }
    own->SetObjectValue(made);
    result = copy;
  } else {
    own->SetObjectValue(XiValueObject());
  }
  if (old)
    XiResScriptHooks::ReleaseHolder(*old);
  // A COM object's property holds its value in the automation object too.
  if (target.IsKindOf(XiResCOMVariableImp::StaticClassId()))
    (void)static_cast<XiResCOMVariableImp&>(target).PutProperty();
}

//! The right operand first: the left value then holds the right value's very
//! object. True when that changed what the left value holds.
void XiExprBinaryImp::EvaluateValueAssign(XiExprContextImp& context, XiValue& result) {
  const XiValue right = Evaluated(right_, context);
  const XiValue left = Evaluated(left_, context);
  StoreFlag(result, right && left && ShareObjectValue(*left, *right));
}
