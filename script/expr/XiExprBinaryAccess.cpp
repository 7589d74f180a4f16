// The binary node's access operators: "[" answers an array's element and "."
// an object's member, each as the value object itself, so that assignments,
// increments and postfix operators through the answer change the array or the
// object. The variables such nodes denote (GetVariable, GetAssignTarget)
// share those value objects.
#include "script/expr/XiExprBinary.h"

#include "core/XiStringTableList.h"
#include "core/XiVariable.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptCommon.h"

#include <cstdint>

namespace {

using xiscript::Evaluated;

constexpr int32_t kMessageNoElement = 650;
constexpr int32_t kMessageNoObject = 766;
constexpr int32_t kMessageNoMember = 769;
constexpr int32_t kMessageDestroyedObject = 775;
constexpr int32_t kRunErrorCode = 106;

bool IsIdentifier(const XiExpr& node) {
  return node && node->IsKindOf(XiExprIdentifierImp::StaticClassId());
}


void Report(XiExprContextImp& context, int32_t number, const XiString& first = XiString(),
            const XiString& second = XiString()) {
  XiString message;
  GetString(message, number, first.GetText(), second.GetText());
  ReportToExprSink(context.GetErrorSink(), kRunErrorCode, message);
}

//! An object without holders that is not running its destructor is gone.
bool IsDestroyed(const XiValueObjectImp& object) {
  if (XiResScriptHooks::HolderCount(object) != 0)
    return false;
  return !XiResScriptHooks::IsRunningDestructor(object);
}

XiValueObjectDef ClassOf(const XiExpr& operand) {
  const XiValueType type = operand ? operand->GetType() : XiValueType();
  return type ? type->GetClassDef() : XiValueObjectDef();
}

//! The member's type as the class declares it; LongInt when it declares none.
XiValueType DeclaredMemberType(const XiValueObjectDef& classDef, const XiString& name) {
  const XiValueType type = XiResScriptHooks::MemberType(classDef.Get(), name);
  return type ? type : XiValueTypeImp::InitOfCode(XiTypeCode::LongInt);
}

} // namespace

XiString XiExprBinaryImp::MemberName() const {
  // An identifier's script text is its name: it is taken as it stands.
  if (IsIdentifier(right_))
    return static_cast<const XiExprIdentifierImp&>(*right_).GetName();
  return right_ ? right_->GetTextInStyle(XiExprStyle::Script) : XiString();
}

XiString XiExprBinaryImp::LeftScriptText() const {
  return left_ ? left_->GetTextInStyle(XiExprStyle::Script) : XiString();
}

// Index ----------------------------------------------------------------------------

void XiExprBinaryImp::EvaluateIndex(XiExprContextImp& context, XiValue& result) {
  const XiValue index = Evaluated(right_, context);
  if (!index)
    return;
  const int32_t position = index.AsLong();
  const XiValue array = Evaluated(left_, context);
  if (!array)
    return;
  const XiValue element = array->GetArrayElement(position);
  if (!element) {
    Report(context, kMessageNoElement);
    return;
  }
  result = element;
}

// Member ---------------------------------------------------------------------------

XiExprVariable XiExprBinaryImp::FindMemberVariable(XiValueObjectImp& object) const {
  const XiString name = MemberName();
  const XiResVariable member = XiResScriptHooks::FindMember(object, name);
  return member ? XiExprVariable(member.Get()) : XiExprVariable();
}

void XiExprBinaryImp::EvaluateMember(XiExprContextImp& context, XiValue& result) {
  const XiValue value = Evaluated(left_, context);
  if (!value)
    return;
  const XiValueObject object = HeldObject(value);
  if (!object) {
    Report(context, kMessageNoObject, LeftScriptText());
    return;
  }
  if (IsDestroyed(*object)) {
    Report(context, kMessageDestroyedObject, MemberName(), LeftScriptText());
    return;
  }
  if (!IsIdentifier(right_)) {
    EvaluateMemberCall(context, *object, result);
    return;
  }
  const XiExprVariable member = FindMemberVariable(*object);
  if (!member) {
    Report(context, kMessageNoMember, MemberName(), LeftScriptText());
    return;
  }
  result = member->GetValue();
}

//! A member call runs in the object's member scope, which hangs below its
//! class's member scope, which hangs below the calling scope. The links stay.
void XiExprBinaryImp::EvaluateMemberCall(XiExprContextImp& context, XiValueObjectImp& object,
                                         XiValue& result) {
  XiResVariableContextImp* members = XiResScriptHooks::ObjectMembers(object);
  if (!members || !right_)
    return;
  XiResVariableContextImp* classMembers =
      XiResScriptHooks::ClassMembers(XiResScriptHooks::ObjectClass(object));
  if (classMembers) {
    members->SetParent(XiResVariableContext(classMembers));
    if (context.IsKindOf(XiResVariableContextImp::StaticClassId()))
      classMembers->SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(&context)));
  }
  const XiValue value = right_->Evaluate(*members);
  if (!value)
    return;
  if (result)
    result.CopyFrom(value);
  else
    result = value;
}

// Denoted variables ----------------------------------------------------------------

XiExprVariable XiExprBinaryImp::GetVariable(XiExprContextImp& context) {
  if (operator_ == XiExprOperator::Index) {
    const XiValue element = Evaluate(context);
    return element ? XiVariableImp::InitWithValue(XiString(), element) : XiExprVariable();
  }
  if (operator_ != XiExprOperator::Member || !IsIdentifier(right_))
    return XiExprVariable();
  const XiValueObject object = HeldObject(Evaluated(left_, context));
  return object ? FindMemberVariable(*object) : XiExprVariable();
}

XiExprVariable XiExprBinaryImp::GetAssignTarget(XiExprContextImp& context) {
  const XiExprVariable variable = GetVariable(context);
  if (variable || operator_ != XiExprOperator::Member || !IsIdentifier(right_))
    return variable;
  Report(context, kMessageNoMember, MemberName(), LeftScriptText());
  const XiValueType type = DeclaredMemberType(ClassOf(left_), MemberName());
  return XiExprVariable(new XiVariableImp(XiString(), type));
}
