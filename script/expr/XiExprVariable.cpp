/*
 * Two leaf nodes that read variables: one holds its variable outright, the other holds a class's
 * declaration and looks for the matching variable in the running scopes at each evaluation. Both
 * evaluate to the variable's own value object, so Freeze copies before it makes a literal. Dotted
 * names are followed through held objects one segment at a time, which is how a variable node is
 * bound again to another scope. Whether a scope holds a variable is decided by object identity.
 */
#include "script/expr/XiExprVariable.h"

#include "core/XiExprTextInfo.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResOutput.h"
#include "script/expr/XiExprValue.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResScriptCommon.h"


XI_DEFINE_IDENTITY(XiExprVariableImp)
XI_DEFINE_IDENTITY(XiExprMemberImp)

namespace {

using xiscript::AsScope;
using xiscript::SameName;

// Base classes followed at most when a member is placed in an object scope.
constexpr int32_t kMaxClassDepth = 256;

//! The identifier record: tag 0 and the name (XiResBinaryRecord.h).
bool WriteNameRecord(XiResOutputImp& output, const XiString& name) {
  XiResRecordBytes item;
  if (!item.AppendText(name, output.GetErrorSink()))
    return false;
  return WriteExprRecordItem(output, XiResExprTag::Identifier, item);
}

XiExprType TypeCodeOf(const XiValue& value) {
  return value ? ToExprType(value->GetTypeCode()) : XiExprType::Invalid;
}


//! The name split at its first dot, without trimming; rest is empty without one.
bool SplitAtDot(const XiString& name, XiString& prefix, XiString& rest) {
  // prefix is set before rest, and rest is taken from name before it is overwritten, because
  // ResolveQualifiedName passes one string as both name and rest. For "a.bc" the dot is at 1,
  // which gives "a" and "bc".
  const char* text = name.GetText();
  const char* dot = XiStrChr(text, '.');
  if (!dot) {
    prefix = name;
    rest = XiString();
    return false;
  }
  const int32_t position = static_cast<int32_t>(dot - text);
  prefix = name.Mid(0, position - 1);
  rest = name.Mid(position + 1, name.GetLength() - 1);
  return true;
}

//! A literal of a copy of the value: evaluation hands out the variable's own
//! value object, which later assignments change.
XiExpr FrozenLiteral(const XiValue& value) {
  return XiExprValueImp::Make(value ? XiValue::InitCopy(*value) : XiValue());
}

} // namespace

// Variable nodes ---------------------------------------------------------------------

XiExprVariableImp::XiExprVariableImp(const XiVariable& variable, int32_t mode)
    : variable_(variable), mode_(mode) {}

XiExpr XiExprVariableImp::Make(const XiVariable& variable, int32_t mode) {
  return XiExpr(new XiExprVariableImp(variable, mode));
}

// variable_ is used untested here and elsewhere in the node, so it must not be empty;
// RebindVariables keeps the old variable when it finds none.
const XiString& XiExprVariableImp::QualifiedName() const {
  const XiString& qualified = variable_->GetDeclaredName();
  return qualified.IsEmpty() ? variable_->GetName() : qualified;
}

XiExprType XiExprVariableImp::GetTypeCode() const { return TypeCodeOf(variable_->GetValue()); }

XiValueType XiExprVariableImp::GetType() const {
  const XiValue value = variable_->GetValue();
  return value ? value->GetType() : XiValueType();
}

XiValueObjectDef XiExprVariableImp::GetClass() const {
  return XiValueObjectDef(XiResScriptHooks::ClassOfValue(variable_->GetValue()));
}

XiString XiExprVariableImp::BuildText(XiExprTextInfoImp& textInfo) {
  const XiString& name = QualifiedName();
  if (textInfo.GetStyle() != XiExprStyle::DatabaseSql)
    return name;
  XiString prefix;
  XiString rest;
  if (!SplitAtDot(name, prefix, rest))
    return IsPlainSqlName(name) ? name : XiString();
  const char quote = textInfo.GetQuoteChar();
  // With quote names off, "t.col" loses its first part and gives QuoteName of "col"; with it on,
  // both parts go through QuoteName and are joined by a dot.
  if (!textInfo.GetQuoteNames())
    return XiExprTextInfoImp::QuoteName(quote, rest);
  return XiExprTextInfoImp::QuoteName(quote, prefix) + "." + XiExprTextInfoImp::QuoteName(quote, rest);
}

bool XiExprVariableImp::IsPlainSqlName(const XiString& name) {
  const char* text = name.GetText();
  if (!*text || (*text >= '0' && *text <= '9'))
    return false;
  for (; *text; ++text) {
    const char c = *text;
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '_' && c != '$' && c != '#')
      return false;
  }
  return true;
}

// A variable of the same name is not enough: the scope has to lead to this very object, so a
// variable hidden by another one does not count.
bool XiExprVariableImp::RefersToScope(XiResVariableContextImp* scope) const {
  return scope && scope->FindVariable(variable_->GetName()).Get() == variable_.Get();
}

bool XiExprVariableImp::RefersToScopeMember(XiResVariableContextImp* scope) const {
  if (RefersToScope(scope))
    return true;
  const XiValue value = variable_->GetValue();
  XiString prefix;
  XiString rest;
  if (!scope || !value || value->GetTypeCode() != XiTypeCode::Object ||
      !SplitAtDot(QualifiedName(), prefix, rest))
    return false;
  // The part before the dot has to name a variable that holds an object, and that object's member
  // has to be this one; an equally named member of another object does not match.
  const XiResVariable holder = scope->FindVariable(prefix);
  const XiValueObject object = holder ? HeldObject(holder->GetValue()) : XiValueObject();
  return object && XiResScriptHooks::FindMember(*object, rest).Get() == variable_.Get();
}

// Answers 0 when the list does not contain this variable's value object. Otherwise it is 1 if the
// qualified name leads from the scope to this variable, and 2 if it leads elsewhere or no scope is
// given.
int32_t XiExprVariableImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                     XiResVariableContextImp* scope) {
  const XiValue value = variable_->GetValue();
  if (!value || !list.ContainsValueOf(value))
    return 0;
  if (!scope)
    return 2;
  return ResolveQualifiedName(QualifiedName(), *scope).Get() == variable_.Get() ? 1 : 2;
}

bool XiExprVariableImp::Equals(const XiExpr& other) const {
  const auto node = XiHandle<XiExprVariableImp>::Cast(other);
  return node && node->variable_->GetName().Equals(variable_->GetName());
}

bool XiExprVariableImp::Check(const XiExprErrorSink& sink) { return variable_->GetValue().IsSet(); }

XiValue XiExprVariableImp::Evaluate(XiExprContextImp& context) {
  // The kind test guards the cast below. Each evaluation in construction mode runs Initialise
  // again, on a new instance if the present object has holders, so an object held elsewhere is
  // left alone.
  if (mode_ == kConstruction && variable_->IsKindOf(XiResScriptVariableImp::StaticClassId())) {
    const XiValue value = variable_->GetValue();
    const XiValueObject object = HeldObject(value);
    // An object that something holds now is not constructed again: the
    // construction makes a new one.
    if (object && XiResScriptHooks::HolderCount(*object) != 0)
      value->SetObjectValue(XiResScriptHooks::NewInstance(value->GetType()->GetClassDefPointer()));
    static_cast<XiResScriptVariableImp&>(*variable_).Initialise(context);
  }
  return variable_->GetValue();
}

bool XiExprVariableImp::Write(XiResOutputImp& output) const {
  return WriteNameRecord(output, QualifiedName());
}

void XiExprVariableImp::ReleaseValues() {
  if (mode_ == kConstruction)
    variable_->Clear();
}

XiExpr XiExprVariableImp::Clone() const { return Make(variable_, mode_); }

void XiExprVariableImp::RebindVariables(XiResVariableContextImp& scope) {
  const XiVariable found = ResolveQualifiedName(QualifiedName(), scope);
  if (found)
    variable_ = found;
}

XiExpr XiExprVariableImp::Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) {
  // A variable the scope can reach stays a variable; anything else becomes the value it has now.
  if (RefersToScopeMember(scope))
    return Clone();
  return FrozenLiteral(Evaluate(context));
}

XiVariable XiExprVariableImp::ResolveQualifiedName(const XiString& name, XiResVariableContextImp& scope) {
  XiString prefix;
  XiString rest;
  // For "a.b.c", a is looked up in the scope, b in the object a holds and c in the object b holds.
  // A missing variable, a value without an object or an unknown member ends the walk with an empty
  // result.
  bool more = SplitAtDot(name, prefix, rest);
  XiVariable current(scope.FindVariable(prefix).Get());
  while (current && more) {
    XiString segment;
    more = SplitAtDot(rest, segment, rest);
    const XiValueObject object = HeldObject(current->GetValue());
    current = object ? XiVariable(XiResScriptHooks::FindMember(*object, segment).Get()) : XiVariable();
  }
  return current;
}

// Member nodes -----------------------------------------------------------------------

XiExprMemberImp::XiExprMemberImp(const XiResClassDef& classDef, int32_t index)
    : class_(classDef.Get()), index_(index) {
  // A class without a member list leaves declaration_ empty, and the methods below test for that.
  XiResVariableContextImp* members = XiResScriptHooks::ClassMembers(class_);
  if (members)
    declaration_ = XiVariable(members->GetVariableAt(index).Get());
}

XiExprMemberImp::XiExprMemberImp(XiResClassDefImp* classDef, int32_t index,
                                 const XiVariable& declaration)
    : class_(classDef), index_(index), declaration_(declaration) {}

XiExpr XiExprMemberImp::Make(XiResClassDefImp* classDef, int32_t index, const XiVariable& declaration) {
  return XiExpr(new XiExprMemberImp(classDef, index, declaration));
}

XiExprType XiExprMemberImp::GetTypeCode() const {
  return declaration_ ? TypeCodeOf(declaration_->GetValue()) : XiExprType::Invalid;
}

XiValueType XiExprMemberImp::GetType() const {
  const XiValue value = declaration_ ? declaration_->GetValue() : XiValue();
  return value ? value->GetType() : XiValueType();
}

XiString XiExprMemberImp::BuildText(XiExprTextInfoImp& textInfo) {
  return declaration_ ? declaration_->GetName() : XiString();
}

// Searches outwards from the innermost scope. The first scope whose owner is related to the class
// decides, even if MemberIn then finds nothing there; scopes without an owner class are passed
// over.
XiExprVariable XiExprMemberImp::GetVariable(XiExprContextImp& context) {
  for (XiResVariableContextImp* scope = AsScope(context); scope; scope = scope->GetParent()) {
    const XiResClassDefImp* owner = scope->GetOwnerClass();
    // An object's scope is owned by the root class of its chain: it serves
    // the members of every class of that chain.
    if (owner && (owner == class_ || XiResScriptHooks::IsDerivedFrom(class_, owner) ||
                  XiResScriptHooks::IsDerivedFrom(owner, class_)))
      return MemberIn(*scope);
  }
  return XiExprVariable();
}

XiExprVariable XiExprMemberImp::MemberIn(const XiResVariableContextImp& scope) const {
  if (!declaration_)
    return XiExprVariable();
  // Found by position; the name confirms that the position holds this
  // member, so a layout other than the expected one yields no variable
  // rather than another member's.
  const int32_t positions[] = {PositionInObject(scope), index_};
  for (const int32_t position : positions) {
    const XiResVariable found = scope.GetVariableAt(position);
    if (found && SameName(found->GetName(), declaration_->GetName()))
      return XiExprVariable(found.Get());
  }
  return XiExprVariable();
}

// Counts back from the end of the scope, where the variables of derived classes stand before those
// of their bases. With 4 variables in a derived class, 3 in class_ and 2 in its base, the scope
// has 9 and the chain from class_ on has 5, so index 1 lies at 9 - 5 + 1 = 5.
int32_t XiExprMemberImp::PositionInObject(const XiResVariableContextImp& scope) const {
  int64_t chainCount = 0;
  const XiValueObjectDefImp* level = class_;
  // The bound ends the walk even if a base chain leads back to itself.
  for (int32_t depth = 0; level && depth < kMaxClassDepth; ++depth) {
    const XiResVariableContextImp* members = XiResScriptHooks::ClassMembers(level);
    if (!members)
      return index_;
    chainCount += members->GetVariableCount();
    level = XiResScriptHooks::BaseClass(level);
  }
  const int64_t position = scope.GetVariableCount() - chainCount + index_;
  // Too few variables in the scope make the position negative: 3 - 5 + 1 = -1 falls back to
  // index_.
  return position >= 0 && position <= INT32_MAX ? static_cast<int32_t>(position) : index_;
}

// Compares with the declaration itself, so the scope that holds the declaration matches and one
// with another variable of that name does not.
bool XiExprMemberImp::RefersToScopeMember(XiResVariableContextImp* scope) const {
  return scope && declaration_ &&
         scope->FindVariable(declaration_->GetName()).Get() == declaration_.Get();
}

int32_t XiExprMemberImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                   XiResVariableContextImp* scope) {
  const XiExprVariable variable = GetVariable(context);
  const XiValue value = variable ? variable->GetValue() : XiValue();
  return value && list.ContainsValueOf(value) ? 2 : 0;
}

bool XiExprMemberImp::Equals(const XiExpr& other) const {
  const auto node = XiHandle<XiExprMemberImp>::Cast(other);
  return node && node->declaration_.Get() == declaration_.Get();
}

// Tests the declaration, since no context is at hand here; whether a running scope has the member
// shows only in Evaluate.
bool XiExprMemberImp::Check(const XiExprErrorSink& sink) {
  return declaration_ && declaration_->GetValue();
}

XiValue XiExprMemberImp::Evaluate(XiExprContextImp& context) {
  const XiExprVariable variable = GetVariable(context);
  return variable ? variable->GetValue() : XiValue();
}

bool XiExprMemberImp::Write(XiResOutputImp& output) const {
  return WriteNameRecord(output, declaration_ ? declaration_->GetName() : XiString());
}

XiExpr XiExprMemberImp::Clone() const { return Make(class_, index_, declaration_); }

// Unlike the variable node, a member becomes a literal whatever the scope, and one without a value
// when no running scope serves it.
XiExpr XiExprMemberImp::Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) {
  return FrozenLiteral(Evaluate(context));
}
