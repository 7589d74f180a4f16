/*
 * Takes one formal parameter of a script function from its definition node to the value the callee
 * works on. Reading ends with a value type, with the name of a class still to be looked up, or
 * with a message; Declare or DeclareDeferred then ties the argument to a variable in the
 * function's scope, and a pass without that variable fails. BindActual replaces the caller's
 * expression with its resolved form and reports what does not fit, and PassActual evaluates that
 * form at each call. By value, the result is converted or copied into the variable's own value. By
 * reference, the variable's value handle is exchanged and its own one waits in saved_, so
 * RestoreAfterCall has to follow the call.
 */
#include "script/XiResArgument.h"

#include "core/XiError.h"
#include "core/XiStringTableList.h"
#include "script/actions/XiResActionArgument.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptCommon.h"

XI_DEFINE_IDENTITY(XiResArgumentImp)

namespace {

using xiscript::AsScope;
using xiscript::ReportToContext;

// Catalogue numbers; the arguments are given where they are reported.
constexpr int32_t kMessageUnknownType = 646;
constexpr int32_t kMessageUnknownClass = 657;
constexpr int32_t kMessageWrongPlaceType = 662;
constexpr int32_t kMessageNotAPlace = 663;
constexpr int32_t kMessageStringWithoutLength = 682;
constexpr int32_t kMessageVarStringWithLength = 687;
constexpr int32_t kMessageTypeTwice = 700;
constexpr int32_t kMessageNoType = 703;
constexpr int32_t kMessageNotConvertible = 741;

void ReportToReader(XiResNodeReader& reader, const XiString& message) {
  (void)reader.ReportError(message); // reading goes on after every refusal
}

const XiValueObjectDefImp* ClassOf(const XiValueType& type) {
  return type ? type->GetClassDefPointer() : nullptr;
}

//! An Object class fits the target's when the target names no class or the
//! class is the target's or derives from it.
bool ClassFits(const XiValueObjectDefImp* classDef, const XiValueObjectDefImp* target) {
  return !target || XiResScriptHooks::IsDerivedFrom(classDef, target);
}

} // namespace

// Construction -----------------------------------------------------------------------

XiResArgumentImp::XiResArgumentImp(XiResNodeReader& reader, const XiResVariableContext& scope,
                                   XiResFunctionDefImp* owner) {
  // A node that is not a composite skips the loop but still reaches FinishReading, which then
  // reports the missing type with an empty name.
  if (reader.ExpectComposite()) {
    while (reader.Next())
      (void)ReadProperty(reader, scope, owner); // always true: refusals are reported
  }
  FinishReading(reader);
}

XiResArgumentImp::XiResArgumentImp(const XiResArgumentImp& other)
    : XiImp(other), name_(other.name_), type_(other.type_), byReference_(other.byReference_),
      required_(other.required_), variable_(other.variable_), plainVariable_(other.plainVariable_),
      deferredClass_(other.deferredClass_) {
  // The copy gets a default value object of its own, built null with the same type and then
  // filled, so that a change to one argument's default does not show in the other. saved_ is left
  // out because it belongs to a call in progress.
  if (!other.default_)
    return;
  default_ = XiValue::InitNullOfType(other.default_->GetType(), true);
  default_.CopyFrom(other.default_);
}

XiResArgumentImp::XiResArgumentImp(const XiString& name, const XiValueType& type,
                                   const XiResScriptVariable& variable, bool byReference,
                                   bool required)
    : name_(name), type_(type), byReference_(byReference ? 1 : 0), required_(required ? 1 : 0) {
  TakeVariable(variable);
}

// Sets variable_ and plainVariable_ together. PassNumber, PassValue and AcceptsValueOf use
// variable_ without a null test once the flag is 1, so a new variable has to come in through here.
void XiResArgumentImp::TakeVariable(const XiResScriptVariable& variable) {
  variable_ = variable;
  plainVariable_ = variable && xiscript::IsPlainVariable(*variable) ? 1 : 0;
}

XiResArgument XiResArgumentImp::Clone() const { return XiResArgument(new XiResArgumentImp(*this)); }

// Reading ----------------------------------------------------------------------------

bool XiResArgumentImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope,
                                    XiResFunctionDefImp* owner) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = ReadText(reader); return true;
  case kByReferenceId: byReference_ = reader.GetBool() ? 1 : 0; return true;
  // The node says optional while the field says required, hence the inversion. ReadDefault also
  // writes required_, so of the two properties the one read later decides.
  case kOptionalId: required_ = reader.GetBool() ? 0 : 1; return true;
  case kDefaultId: ReadDefault(reader); return true;
  case kClassNameId: ReadClassName(reader, scope, owner); return true;
  case kTypeNameId:
    // The first type stands: a second one is reported and its text is not read.
    if (type_)
      ReportTypeTwice(reader, owner);
    else
      ReadTypeName(reader, scope, type_);
    return true;
  default:
    if (!XiResScriptHooks::ReadTypeProperty(reader, type_))
      (void)reader.ReportUnexpectedProperty(); // reading goes on with the next child
    return true;
  }
}

void XiResArgumentImp::ReadDefault(XiResNodeReader& reader) {
  // A default is a constant: it is bound and evaluated in an empty scope, so
  // one that names variables does not bind and is dropped.
  XiResActionArgument argument;
  argument.ReadFrom(reader);
  const XiResVariableContext empty(new XiResVariableContextImp);
  const XiResNameResolver resolver(new XiResExprParserImp(empty, 0));
  // The type must be known by now, because the default is converted into a value of it; a default
  // read before the type is not stored.
  if (argument.Bind(*empty, resolver) && argument.IsValid() && type_) {
    default_ = XiValue::InitOfType(type_);
    // Evaluated once, while reading; later calls use the stored value. When the evaluation yields
    // nothing, default_ stays the fresh value of the type.
    const XiValue value = argument.Evaluate(*empty, false);
    if (value)
      default_.CopyFrom(value);
  }
  // Runs for a dropped default too, so the caller may leave the argument out either way.
  required_ = 0;
}

void XiResArgumentImp::ReadClassName(XiResNodeReader& reader, const XiResVariableContext& scope,
                                     XiResFunctionDefImp* owner) {
  if (type_) {
    ReportTypeTwice(reader, owner);
    return;
  }
  // The name is stored before the lookup and cleared only after a hit. A name that stays behind
  // tells FinishReading that the type is pending, and DeclareDeferred what to look up.
  deferredClass_ = ReadText(reader);
  const XiResClassDef classDef = FindClassInScopes(deferredClass_, scope.Get());
  if (!classDef)
    return;
  type_ = ObjectTypeOf(classDef.Get());
  deferredClass_ = XiString();
}

void XiResArgumentImp::ReportTypeTwice(XiResNodeReader& reader, XiResFunctionDefImp* owner) const {
  const XiString functionName = owner ? owner->GetName() : XiString();
  XiString message;
  GetString(message, kMessageTypeTwice, name_.GetText(), functionName.GetText());
  ReportToReader(reader, message);
}

void XiResArgumentImp::FinishReading(XiResNodeReader& reader) {
  if (type_) {
    (void)CheckTextLength(reader, type_); // a refused length is reported; the type stays
    return;
  }
  // A class not found yet is no error here, since it may be known by the time DeclareDeferred
  // looks again from the context.
  if (!deferredClass_.IsEmpty())
    return;
  XiString message;
  GetString(message, kMessageNoType, name_.GetText());
  ReportToReader(reader, message);
}

XiResClassDef XiResArgumentImp::FindClassInScopes(const XiString& name, XiResVariableContextImp* scope) {
  // Goes from the innermost scope outward and stops at the first hit, so an inner class hides an
  // outer one of the same name. A null scope gives the empty handle.
  for (XiResVariableContextImp* level = scope; level; level = level->GetParent()) {
    XiResClassDef found = level->FindClass(name);
    if (found)
      return found;
  }
  return XiResClassDef();
}

void XiResArgumentImp::ReadTypeName(XiResNodeReader& reader, const XiResVariableContext& scope,
                                    XiValueType& type) {
  const XiString name = ReadText(reader);
  for (XiResVariableContextImp* level = scope.Get(); level; level = level->GetParent()) {
    XiValueType found = level->FindType(name);
    if (found) {
      type = found;
      return;
    }
  }
  // The type stays as it was. For an argument with no other type or class name, FinishReading
  // therefore adds message 703 to this one.
  XiString message;
  GetString(message, kMessageUnknownType, name.GetText());
  ReportToReader(reader, message);
}

XiString XiResArgumentImp::ReadText(XiResNodeReader& reader) {
  const XiResNode& current = reader.GetCurrent();
  if (current && current->GetKind() == XiResKind::String)
    return reader.GetString();
  return reader.GetName();
}

XiValueType XiResArgumentImp::ObjectTypeOf(XiValueObjectDefImp* classDef) {
  // Each call makes its own type, so setting the class here does not alter the type of another
  // argument.
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  type->SetClass(XiValueObjectDef(classDef));
  return type;
}

bool XiResArgumentImp::CheckTextLength(XiResNodeReader& reader, const XiValueType& type) {
  int32_t number = 0;
  // A String needs a length of at least 1 and a VarString must have none: String with length 0
  // gives 682, VarString with length 10 gives 687, and VarString with length 0 passes.
  if (type->GetTypeCode() == XiTypeCode::String && type->GetLength() < 1)
    number = kMessageStringWithoutLength;
  else if (type->GetTypeCode() == XiTypeCode::VarString && type->GetLength() > 0)
    number = kMessageVarStringWithLength;
  if (number == 0)
    return true;
  XiString message;
  GetString(message, number);
  ReportToReader(reader, message);
  return false;
}

// Declaring --------------------------------------------------------------------------

void XiResArgumentImp::Declare(XiResVariableContextImp& scope) {
  // Without a type there is nothing to build a variable from; an argument with a deferred class
  // stays without one until DeclareDeferred.
  if (!type_)
    return;
  const XiResVariable existing = scope.FindVariable(name_);
  // A variable already in the scope is taken as it stands: this argument's type, default and
  // reference flag are not applied to it.
  if (existing) {
    TakeVariable(XiResScriptVariable::Cast(existing));
    return;
  }
  XiResScriptVariable variable(new XiResScriptVariableImp(name_, type_));
  variable->SetByReference(IsByReference());
  if (default_)
    variable->SetDefault(default_);
  TakeVariable(variable);
  (void)scope.AddVariable(variable); // the name was not there: the scope takes it
}

void XiResArgumentImp::DeclareDeferred(XiExprContextImp& context) {
  if (variable_)
    return;
  if (deferredClass_.IsEmpty()) {
    ReportToContext(context, kMessageUnknownClass, deferredClass_);
    return;
  }
  XiResVariableContextImp* scope = AsScope(context);
  const XiResClassDef classDef = FindClassInScopes(deferredClass_, scope);
  if (!classDef) {
    ReportToContext(context, kMessageUnknownClass, deferredClass_);
    return;
  }
  // Declare does nothing without a type, so the type has to be set first. Reaching this point also
  // proves that scope is not null, since the lookup finds nothing in a null scope.
  type_ = ObjectTypeOf(classDef.Get());
  Declare(*scope);
}

// Binding ----------------------------------------------------------------------------

void XiResArgumentImp::BindActual(XiExpr& expression, XiExprContextImp& context) {
  if (!expression)
    return;
  // The parser resolves names in the caller's scope and collects errors in its own sink, which is
  // why they are handed on to the context's sink below.
  const XiHandle<XiResExprParserImp> parser(new XiResExprParserImp(ScopeOfContext(context), 0));
  const XiExpr resolved = expression->ResolveNames(*parser);
  const XiExprErrorSink& parserErrors = parser->GetErrorSink();
  // On an error the handle keeps the unresolved expression, and neither the type check nor
  // CheckActual runs.
  if (parserErrors->HasError()) {
    (void)parserErrors->ReportTo(context.GetErrorSink()); // binding stops either way
    return;
  }
  if (!resolved)
    return;
  const XiExpr normal = resolved->Normalize();
  // The caller's handle is replaced, so later passes evaluate the resolved form. Normalize may
  // answer nothing, and then the resolved expression is used as it is.
  expression = normal ? normal : resolved;
  (void)expression->Check(context.GetErrorSink()); // a type error is reported there
  CheckActual(expression, context);
}

void XiResArgumentImp::CheckActual(const XiExpr& expression, XiExprContextImp& context) const {
  const XiExprType code = expression->GetTypeCode();
  // The handle is kept in a local so that the raw pointer taken from it stays valid through the
  // checks below.
  const XiValueObjectDef classHandle = expression->GetClass();
  const XiValueObjectDefImp* classDef = classHandle.Get();
  if (!IsByReference()) {
    if (!AcceptsValueOf(code, classDef))
      ReportToContext(context, kMessageNotConvertible, VariableName());
    return;
  }
  // Being a place is tested before the type, so a literal given by reference is reported as 663
  // even when its type would fit, and only one message is given.
  if (!expression->IsVariable()) {
    ReportToContext(context, kMessageNotAPlace, VariableName());
    return;
  }
  if (!AcceptsPlaceOf(code, classDef))
    ReportToContext(context, kMessageWrongPlaceType, VariableName());
}

XiString XiResArgumentImp::VariableName() const { return variable_ ? variable_->GetName() : name_; }

XiValueType XiResArgumentImp::TargetType() const {
  // The variable's value type comes first because Declare may have taken an existing variable
  // whose type is not the argument's.
  const XiValue value = variable_ ? variable_->GetValue() : XiValue();
  return value ? value->GetType() : type_;
}

bool XiResArgumentImp::AcceptsValueOf(XiExprType code, const XiValueObjectDefImp* classDef) const {
  // A built-in variable's own value is what its GetValue would hand out: its
  // type is read where it stands; any other variable answers through GetValue.
  if (plainVariable_) {
    const XiValue& own = variable_->GetOwnValue();
    return AcceptsValueInto(own ? own->GetType() : type_, code, classDef);
  }
  return AcceptsValueInto(TargetType(), code, classDef);
}

bool XiResArgumentImp::AcceptsValueInto(const XiValueType& target, XiExprType code,
                                        const XiValueObjectDefImp* classDef) {
  // Without a type there is nothing to hold the actual to yet, and a
  // deferred actual is known only when it runs, where PassActual checks it.
  if (!target || code == XiExprType::Deferred)
    return true;
  const XiTypeCode targetCode = target->GetTypeCode();
  // Two Object types are decided by class alone and do not reach the conversion table; a target
  // without a class takes an object of any class.
  if (code == XiExprType::Object && targetCode == XiTypeCode::Object)
    return ClassFits(classDef, ClassOf(target));
  return IsValueExprType(code) && XiValueImp::CanConvert(ToTypeCode(code), targetCode);
}

bool XiResArgumentImp::AcceptsPlaceOf(XiExprType code, const XiValueObjectDefImp* classDef) const {
  if (!type_ || code == XiExprType::Deferred)
    return true;
  // A place is shared and not converted, so the type codes must be the same. The two enumerations
  // are compared through their common index.
  if (ExprTypeIndex(code) != CodeIndex(type_->GetTypeCode()))
    return false;
  return code != XiExprType::Object || ClassFits(classDef, ClassOf(type_));
}

// Passing ----------------------------------------------------------------------------

void XiResArgumentImp::PassActual(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                                  XiExprContextImp& context, int32_t& status) {
  // An argument left out is no failure: the variable returns to its default and status is not
  // touched. Status is written only on failure, so the caller must set it beforehand.
  if (!expression) {
    if (variable_)
      variable_->ResetToDefault();
    return;
  }
  // The check gets an empty sink, so a failure shows up here only as status 1.
  if (!variable_ || !expression->Check(XiExprErrorSink()))
    return FailPass(status, kPassFailedCheck);
  PassChecked(expression, context, status);
}

void XiResArgumentImp::PassChecked(const XiExpr& expression, XiExprContextImp& context, int32_t& status,
                                   PassedObject* passed) {
  if (!variable_)
    return FailPass(status, kPassFailedCheck);
  const XiValue value = expression->Evaluate(context);
  if (!value)
    return FailPass(status, kPassNoValue);
  if (!IsByReference())
    return PassValue(value, status);
  // The value's class as ClassOfValue finds it: its object's, else its type's.
  const XiValueObject object = value->GetObjectValue();
  // The object's own class is preferred to the class in the value's type, because the object may
  // be of a derived class.
  XiValueObjectDefImp* objectClass = object ? XiResScriptHooks::ObjectClass(*object) : nullptr;
  // Filled before the compatibility test, so the caller learns of the object even when the pass
  // then fails with status 3. The pointers in it are raw and keep nothing alive.
  if (passed)
    *passed = PassedObject{object.Get(), objectClass, false};
  if (!AcceptsValueOf(ToExprType(value->GetTypeCode()),
                      objectClass ? objectClass : value->GetType()->GetClassDefPointer()))
    return FailPass(status, kPassIncompatible);
  // Must come before the exchange below, otherwise the variable's own value would be lost and
  // RestoreAfterCall would have nothing to put back.
  saved_ = variable_->GetValue();
  // A place is shared, so the callee's assignments reach the caller's
  // variable. Any other actual (a literal's own value object above all) is
  // copied: sharing it would let the callee rewrite the constant for every
  // later run of the caller.
  const bool shared = expression->IsVariable();
  variable_->SetValueHandle(shared ? value : XiValue::InitCopy(*value));
  if (passed)
    passed->held = shared && value->GetTypeCode() == XiTypeCode::Object;
}

bool XiResArgumentImp::PassNumber(int32_t number) {
  // As xiscript::StorePlainNumber, with the variable's class asked once.
  XiValueImp* own = plainVariable_ ? variable_->GetOwnValue().Get() : nullptr;
  // Any failed condition gives false with nothing stored, and the caller can then take the general
  // way. The passing mode is not looked at here.
  return own && xiscript::IsPlainValueObject(*own) && own->StorePlainLong(number);
}

void XiResArgumentImp::PassValue(const XiValue& value, int32_t& status) {
  if (!variable_)
    return FailPass(status, kPassFailedCheck);
  // A plain number or flag into a built-in variable whose own value has that
  // very code passes the check and is copied as its payload: stored directly.
  if (plainVariable_) {
    // The shortcut needs the same code on both sides: a LongInt 5 for a LongInt variable is stored
    // directly, while for a Double variable StorePlain refuses and the value goes on to the check
    // and conversion below.
    const XiTypeCode code = value->GetTypeCode();
    const XiValue& own = variable_->GetOwnValue();
    if (IsPlainScalar(code) && value->HoldsPlain(code) && own && xiscript::IsPlainValueObject(*own) &&
        own->StorePlain(code, value->PayloadAddress()))
      return;
  }
  if (!AcceptsValueOf(ToExprType(value->GetTypeCode()), XiResScriptHooks::ClassOfValue(value)))
    return FailPass(status, kPassIncompatible);
  // An Object variable gets the contents of the caller's object copied into an object of its own,
  // so the callee's changes do not reach the caller's object.
  const XiValue own = variable_->GetValue();
  if (own && own->GetTypeCode() == XiTypeCode::Object)
    return PassObject(value);
  (void)variable_->SetValue(value); // converts into the variable's own value
}

void XiResArgumentImp::FailPass(int32_t& status, int32_t code) const {
  status = code;
  // Setting the value null keeps the callee from working on what an earlier call left in the
  // variable.
  const XiValue value = variable_ ? variable_->GetValue() : XiValue();
  if (value)
    value->SetNull(true);
}

void XiResArgumentImp::PassObject(const XiValue& value) const {
  const XiValue own = variable_->GetValue();
  XiValueObject object = own->GetObjectValue();
  // Done before the object is written to, since copying into an object that is also held elsewhere
  // would change it for that holder.
  if (object && XiResScriptHooks::HolderCount(*object) != 0) {
    // Another holder keeps the object: the call works on its own copy.
    object = XiResScriptHooks::CloneObject(*object);
    own->SetObjectValue(object);
  }
  const XiValueObject source =
      value->GetTypeCode() == XiTypeCode::Object ? value->GetObjectValue() : XiValueObject();
  // A value that is not an Object, or an Object value holding none, leaves the variable without an
  // object.
  if (!source) {
    own->SetObjectValue(XiValueObject());
    return;
  }
  // The new object is of the class of the variable's type, not of the caller's object. If none can
  // be made, nothing is copied.
  if (!object) {
    object = XiResScriptHooks::NewInstance(own->GetType()->GetClassDefPointer());
    own->SetObjectValue(object);
  }
  if (object)
    XiResScriptHooks::CopyObject(*object, XiResScriptHooks::ClassOfValue(value), value, true);
}

void XiResArgumentImp::RestoreAfterCall(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                                        XiExprContextImp& context) {
  // saved_ is set only by a successful pass by reference, so after a pass by value, a failed pass
  // or an argument left out there is nothing to restore.
  if (!saved_ || !variable_)
    return;
  // Only the handle goes back. What the callee assigned to a shared place stays in the caller's
  // value, while a copy made for a literal is let go.
  variable_->SetValueHandle(saved_);
  saved_.Clear(); // the caller's value is not kept alive between calls
}
