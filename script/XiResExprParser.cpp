#include "script/XiResExprParser.h"

#include "core/XiStartup.h"
#include "core/XiStringTableList.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprVariable.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"

XI_DEFINE_IDENTITY(XiResExprParserImp)

namespace {

constexpr int32_t kMessageUnknownName = 644;   // the name
constexpr int32_t kMessageUnknownMember = 654; // member name, class name
constexpr int32_t kMessageNotAnObject = 656;   // no arguments
constexpr int32_t kResolveErrorCode = 1;

//! The first split of a dotted name: one blank before and one after the dot
//! are not part of the name.
struct FirstSplit {
  XiString head;
  XiString rest;
  bool hasRest = false;
};

FirstSplit SplitAtFirstDot(const XiString& name) {
  const char* text = name.GetText();
  const char* dot = XiStrChr(text, '.');
  if (!dot)
    return {name, XiString(), false};
  int32_t headEnd = static_cast<int32_t>(dot - text); // one past the head's last character
  int32_t restStart = headEnd + 1;
  if (headEnd > 0 && text[headEnd - 1] == ' ')
    --headEnd;
  if (text[restStart] == ' ')
    ++restStart;
  return {name.Mid(0, headEnd - 1), name.Mid(restStart, name.GetLength() - 1), true};
}

//! Takes the next segment off the rest (no blanks removed); false when it was the last.
bool TakeSegment(XiString& rest, XiString& segment) {
  const char* text = rest.GetText();
  const char* dot = XiStrChr(text, '.');
  if (!dot) {
    segment = rest;
    rest = XiString();
    return false;
  }
  const int32_t position = static_cast<int32_t>(dot - text);
  segment = rest.Mid(0, position - 1);
  rest = rest.Mid(position + 1, rest.GetLength() - 1);
  return true;
}

XiValueObject HeldObject(const XiVariableImp& variable) {
  return ::HeldObject(variable.GetValue());
}

//! A method's scope: its variable 0 is the current object's "this".
bool IsMethodScope(const XiResVariableContextImp& scope) {
  const XiResVariable first = scope.GetVariableAt(0);
  return first && first->GetName().Compare("this", 1) == 0;
}

bool CurrentObjectHas(const XiResVariableContextImp& scope, const XiString& name) {
  const XiValueObject object = HeldObject(*scope.GetVariableAt(0));
  return object && XiResScriptHooks::FindMember(*object, name);
}

XiVariable AsVariable(const XiResVariable& variable) { return XiVariable(variable.Get()); }

XiExpr VariableNode(const XiResVariable& variable) {
  return XiExprVariableImp::Make(AsVariable(variable), XiExprVariableImp::kNamed);
}

//! A member access that name resolution leaves to evaluation.
XiExpr MemberAccess(const XiExpr& object, const XiString& member) {
  return XiExprBinaryImp::Make(XiExprOperator::Member, object, XiExprIdentifierImp::Make(member));
}

//! Whether members of the variable's object are looked up when the
//! expression runs rather than bound now: the variable may hold another object by then.
bool IsDynamicAccess(const XiResVariableImp& variable, const XiValueObject& object) {
  if (!variable.IsKindOf(XiResScriptVariableImp::StaticClassId()))
    return false;
  const auto& script = static_cast<const XiResScriptVariableImp&>(variable);
  if (script.IsByReference() || script.IsClassTyped())
    return true;
  XiResVariableContextImp* members = object ? XiResScriptHooks::ObjectMembers(*object) : nullptr;
  return members && members->GetOwnerClass();
}

void InitialiseNameResolver() { XiResExprParserImp::InstallAsNameResolver(); }

XI_STARTUP_INITIALISER(XiStartupStage::Script, &InitialiseNameResolver);

} // namespace

XiResVariableContext ScopeOfContext(XiExprContextImp& context) {
  if (!context.IsKindOf(XiResVariableContextImp::StaticClassId()) || context.ReferenceCount() == 0)
    return XiResVariableContext();
  return XiResVariableContext(static_cast<XiResVariableContextImp*>(&context));
}

XiResExprParserImp::XiResExprParserImp(const XiResVariableContext& scope, uint8_t lookupFlag)
    : scope_(scope), lookupFlag_(lookupFlag) {}

XiResExprParserImp::XiResExprParserImp(const XiResVariableContext& scope, const XiString& renameFrom,
                                       const XiString& renameTo)
    : scope_(scope), renameFrom_(renameFrom), renameTo_(renameTo) {}

XiResNameResolver XiResExprParserImp::MakeForContext(XiExprContextImp& context) {
  return XiResNameResolver(new XiResExprParserImp(ScopeOfContext(context), 0));
}

void XiResExprParserImp::InstallAsNameResolver() { SetNameResolverMaker(&MakeForContext); }

void XiResExprParserImp::Report(int32_t number, const char* first, const char* second) {
  XiString message;
  GetString(message, number, first, second);
  ReportToExprSink(GetErrorSink(), kResolveErrorCode, message);
}

XiExpr XiResExprParserImp::ResolveIdentifier(XiExprImp& node) {
  if (XiResScriptHooks::IsCallByName(node))
    return XiResScriptHooks::BindByName(node, scope_, GetErrorSink(), XiExpr());
  if (node.GetOperator() == XiExprOperator::Member)
    return ResolveMemberCall(node);
  const XiString name = node.GetTextInStyle(XiExprStyle::Script);
  const XiExpr resolved = ResolveName(name, scope_.Get());
  if (resolved)
    return resolved;
  Report(kMessageUnknownName, name.GetText());
  return XiExpr(&node);
}

XiExpr XiResExprParserImp::ResolveMemberCall(XiExprImp& node) {
  const XiExpr left = node.GetOperand(0);
  const XiExpr right = node.GetOperand(1);
  if (!left || !right)
    return XiExpr(&node);
  (void)left->Check(GetErrorSink()); // only its report matters here
  const XiValueType type = left->GetType();
  if (type && type->GetTypeCode() == XiTypeCode::Object) {
    XiValueObjectDefImp* classDef = type->GetClassDefPointer();
    if (!classDef)
      return XiExpr(&node);
    const XiResVariableContext members(XiResScriptHooks::ClassMembers(classDef));
    return XiResScriptHooks::BindByName(*right, members, GetErrorSink(), left);
  }
  if (!ExprSinkHasError(GetErrorSink()))
    Report(kMessageNotAnObject);
  return XiExpr(&node);
}

XiExpr XiResExprParserImp::ResolveName(const XiString& name, XiResVariableContextImp* start) {
  FirstSplit split = SplitAtFirstDot(name);
  if (!renameFrom_.IsEmpty() && split.head.Equals(renameFrom_))
    split.head = renameTo_;
  XiExpr node;
  XiResVariable variable;
  bool byLabel = false;
  for (XiResVariableContextImp* scope = start; scope; scope = scope->GetParent()) {
    const int32_t index = scope->FindVariableIndex(split.head, lookupFlag_ != 0);
    if (index >= 0) {
      variable = scope->GetVariableAt(index);
      byLabel = lookupFlag_ != 0 && scope->FindVariableIndex(split.head) < 0;
      if (scope->GetOwnerClass())
        node = XiExprMemberImp::Make(scope->GetOwnerClass(), index, AsVariable(variable));
      break;
    }
    if (IsMethodScope(*scope) && CurrentObjectHas(*scope, split.head))
      return ResolveName(XiString("this.") + name, start);
  }
  if (!variable)
    return XiExpr();
  if (!split.hasRest)
    return node ? node : VariableNode(variable);
  return ResolveSegments(split.rest, node, variable, byLabel);
}

XiExpr XiResExprParserImp::ResolveSegments(XiString rest, XiExpr node, XiResVariable variable, bool byLabel) {
  bool more = true;
  // Only the segment right after a label names a field of its access row.
  for (bool fieldOfLabel = byLabel; more; fieldOfLabel = false) {
    XiString segment;
    more = TakeSegment(rest, segment);
    if (!variable) {
      node = MemberAccess(node, segment);
      continue;
    }
    const XiValue value = variable->GetValue();
    if (!value || value->GetTypeCode() != XiTypeCode::Object) {
      Report(kMessageNotAnObject);
      continue;
    }
    XiValueObjectDefImp* classDef = value->GetType()->GetClassDefPointer();
    if (!classDef)
      continue;
    const XiValueObject object = value->GetObjectValue();
    const XiResVariable member = object ? XiResScriptHooks::FindMember(*object, segment) : XiResVariable();
    const bool known = object ? member.IsSet() : XiResScriptHooks::MemberType(classDef, segment).IsSet();
    // A label stands for an access row only together with one of its fields:
    // with any other name after it, the whole name names nothing.
    if (!known && fieldOfLabel)
      return XiExpr();
    if (!known) {
      XiValueObjectDefImp* named = object ? XiResScriptHooks::ObjectClass(*object) : nullptr;
      const XiString className = XiResScriptHooks::ClassName(named ? named : classDef);
      Report(kMessageUnknownMember, segment.GetText(), className.GetText());
      continue;
    }
    // A member that no object holds yet is looked up when the expression
    // runs, as for a dynamic access.
    if (!node && (IsDynamicAccess(*variable, object) || !member))
      node = VariableNode(variable);
    if (node)
      node = MemberAccess(node, segment);
    variable = member;
  }
  return node ? node : VariableNode(variable);
}
