/*
 * Turns a class declaration of a script into a class object and lets the rest of the engine work
 * with it through the hook table. Read prepares two scopes, one for members and methods and one
 * holding only "this", then fills them property by property and finally puts a prototype object
 * into "this". Install publishes the free functions at the top as hooks; they narrow the general
 * object or class to the script kind and give a neutral answer or plain fallback for other kinds.
 * Calls are built from a function definition and a call node, and BindConstruction joins class
 * lookup, constructor choice and call building for a construction.
 */
#include "script/XiResClassDef.h"

#include "core/XiStartup.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResSchema.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/XiResArgument.h"
#include "script/XiResDeclaration.h"
#include "script/XiResObject.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResScriptCommon.h"

XI_DEFINE_IDENTITY(XiResScriptClassDefImp)

namespace {

using xiscript::kThisName;
using xiscript::SameName;
using xiscript::Message;

// Code that goes with the message when BindConstruction refuses a class name or finds no fitting
// constructor.
constexpr int32_t kBindErrorCode = 1;

void Report(XiResNodeReader& reader, int32_t number, const XiString& argument = XiString()) {
  (void)reader.ReportError(Message(number, argument)); // reading goes on after every refusal
}

// Narrows a function to the kind that has a result type and call action; null for an empty handle
// or a function of another kind, so callers must test the answer.
XiResFunctionDefBaseImp* AsDefinition(const XiResFunctionDef& function) {
  if (!function || !function->IsKindOf(XiResFunctionDefBaseImp::StaticClassId()))
    return nullptr;
  return static_cast<XiResFunctionDefBaseImp*>(function.Get());
}

// The hooks of objects and classes.

XiValueObjectDefImp* ObjectClassOf(const XiValueObjectImp& object) {
  const XiResScriptObjectImp* script = AsScriptObject(&object);
  return script ? script->GetClass() : nullptr;
}

// Hands out a bare pointer and takes no hold on the scope for the caller, who must keep the object
// alive while using it.
XiResVariableContextImp* ObjectMembersOf(const XiValueObjectImp& object) {
  const XiResScriptObjectImp* script = AsScriptObject(&object);
  return script ? script->GetMembers().Get() : nullptr;
}

// Script objects keep a holder count of their own; for other objects the general hold count stands
// in for it.
int32_t HolderCountOf(const XiValueObjectImp& object) {
  const XiResScriptObjectImp* script = AsScriptObject(&object);
  return script ? script->GetHolderCount() : object.GetHoldCount();
}

void AdjustHoldersOf(XiValueObjectImp& object, bool add) { object.AdjustHolds(add); }

// A script object must give up a holder through its own ReleaseHolder, whereas other objects only
// have their hold count lowered. AdjustHoldersOf makes no such distinction, so the two hooks are
// not interchangeable for script objects.
void ReleaseHolderOf(XiValueObjectImp& object) {
  if (XiResScriptObjectImp* script = AsScriptObject(&object))
    script->ReleaseHolder();
  else
    object.AdjustHolds(false);
}

void ConstructObject(XiValueObjectImp& object, const XiExpr& construction, const XiString& name) {
  if (XiResScriptObjectImp* script = AsScriptObject(&object))
    script->Construct(construction, name);
}

XiValueObject CloneOf(const XiValueObjectImp& object) { return object.CloneObject(); }

// The script copy needs both sides: a script object as target and a script class as source class.
// If either is missing, the object copies from the plain value, adoptClass plays no part, and an
// empty source leaves the object as it is. On the script path an empty source is handed on to
// CopyFrom.
void CopyObject(XiValueObjectImp& object, XiValueObjectDefImp* sourceClass, const XiValue& source,
                bool adoptClass) {
  XiResScriptObjectImp* script = AsScriptObject(&object);
  XiResScriptClassDefImp* classDef = XiResScriptClassDefImp::Of(sourceClass);
  if (script && classDef)
    script->CopyFrom(classDef, source, adoptClass);
  else if (source)
    object.CopyFromValue(*source);
}

// With two script objects the changed variables are gathered into the list. For other pairs the
// list stays untouched and only the answer tells whether the objects differ.
bool CollectChangedOf(XiValueObjectImp& object, XiVariableList& list, const XiValueObjectImp& other) {
  XiResScriptObjectImp* script = AsScriptObject(&object);
  const XiResScriptObjectImp* theirs = AsScriptObject(&other);
  if (script && theirs)
    return script->CollectChanged(list, *theirs);
  return object.CompareObject(other, kNullsFirst) != 0;
}

// False when the first class is not a script class, even if both pointers are equal; a script
// class counts as derived from itself.
bool IsDerived(const XiValueObjectDefImp* derived, const XiValueObjectDefImp* base) {
  const XiResScriptClassDefImp* classDef = XiResScriptClassDefImp::Of(derived);
  return classDef && classDef->IsDerivedFrom(base);
}

XiValueType MemberTypeOf(const XiValueObjectDefImp* classDef, const XiString& name) {
  const XiResScriptClassDefImp* script = XiResScriptClassDefImp::Of(classDef);
  return script ? script->GetMemberType(name) : XiValueType();
}

XiResVariableContextImp* ClassMembersOf(const XiValueObjectDefImp* classDef) {
  const XiResScriptClassDefImp* script = XiResScriptClassDefImp::Of(classDef);
  return script ? script->GetMemberScope().Get() : nullptr;
}

XiResVariableContextImp* ThisScopeOf(const XiValueObjectDefImp* classDef) {
  const XiResScriptClassDefImp* script = XiResScriptClassDefImp::Of(classDef);
  return script ? script->GetThisScope().Get() : nullptr;
}

XiValueObjectDefImp* BaseOf(const XiValueObjectDefImp* classDef) {
  const XiResScriptClassDefImp* script = XiResScriptClassDefImp::Of(classDef);
  return script ? script->GetBaseClass() : nullptr;
}

// Counting is the default: null and classes of other kinds answer true, and only a script class
// whose objects are marked uncounted answers false.
bool CountsHoldersOf(const XiValueObjectDefImp* classDef) {
  const XiResScriptClassDefImp* script = XiResScriptClassDefImp::Of(classDef);
  return !script || !script->AreObjectsUncounted();
}

// The queries of calls.

XiResFunctionDef FindOwnMethod(const XiValueObjectDefImp* classDef, const XiString& name) {
  const XiResScriptClassDefImp* script = XiResScriptClassDefImp::Of(classDef);
  return script ? script->FindMethod(name) : XiResFunctionDef();
}

// A class of another kind, or null, still gets a call: it is built here in the same way as
// MakeMethodCall builds it. An empty expression means that the method made no call action.
XiExpr MakeMethodCallOf(XiValueObjectDefImp* classDef, XiResFunctionDefBaseImp& method,
                        XiResNodeReader& reader, const XiResVariableContext& scope, XiResCallKind kind) {
  if (XiResScriptClassDefImp* script = XiResScriptClassDefImp::Of(classDef))
    return script->MakeMethodCall(method, reader, scope, kind);
  const XiResAction action = method.MakeCallAction(reader, scope, kind);
  return action ? XiExpr(new XiExprFunctionImp(action, reader.GetRoot(), scope)) : XiExpr();
}

XiResFunctionDef FindConstructorOf(const XiValueObjectDefImp* classDef, const XiResNode& call) {
  const XiResScriptClassDefImp* script = XiResScriptClassDefImp::Of(classDef);
  return script ? XiResFunctionDef(script->FindConstructor(call).Get()) : XiResFunctionDef();
}

XiResFunctionDef DestructorOf(const XiValueObjectDefImp* classDef) {
  const XiResScriptClassDefImp* script = XiResScriptClassDefImp::Of(classDef);
  return script ? XiResFunctionDef(script->GetDestructor().Get()) : XiResFunctionDef();
}

bool IsRunningDestructor(const XiValueObjectImp& object) {
  const XiResScriptObjectImp* script = AsScriptObject(&object);
  return script && script->IsDestructorRunning();
}

// Runs Install in the Script startup stage, which puts the hooks and the class declaration reader
// in place.
XI_STARTUP_INITIALISER(XiStartupStage::Script, &XiResScriptClassDefImp::Install);

} // namespace

// Construction ---------------------------------------------------------------------------

XiResScriptClassDefImp::XiResScriptClassDefImp(const XiString& name)
    : name_(name), members_(new XiResVariableContextImp()) {
  members_->SetOwnerClass(this);
}

// A copy shares the member scope and the this-scope with its source through the handles, but
// clones the destructor and the constructors. A change to a shared scope is therefore seen by both
// classes.
XiResScriptClassDefImp::XiResScriptClassDefImp(const XiResScriptClassDefImp& other)
    : XiResClassDefImp(other), name_(other.name_), members_(other.members_),
      destructor_(other.destructor_ ? XiResFunctionDefBase::Cast(other.destructor_->Clone())
                                    : XiResFunctionDefBase()),
      thisScope_(other.thisScope_) {
  // Clones are appended in the source's order, because FindConstructor answers the first one that
  // matches. Empty entries are left out.
  for (int32_t index = 0; index < other.constructors_.Count(); ++index) {
    const XiResFunctionDefBase& constructor = *other.constructors_.SlotAt(index);
    if (constructor)
      constructors_.Append(XiResFunctionDefBase::Cast(constructor->Clone()));
  }
}

XiResScriptClassDefImp::~XiResScriptClassDefImp() {
  // Only the source's own prototype is dropped: copies share the this-scope.
  const XiResVariable self = thisScope_ ? thisScope_->GetVariableAt(0) : XiResVariable();
  const XiValue value = self ? self->GetValue() : XiValue();
  const XiResScriptObjectImp* prototype = ScriptObjectOf(value);
  if (prototype && prototype->GetClass() == this)
    value->SetObjectValue(XiValueObject());
}

// Never answers an empty handle: if the node is not composite, the result is a class without name
// or members, though with its scopes and prototype.
XiResScriptClassDef XiResScriptClassDefImp::Read(XiResNodeReader& reader,
                                                 const XiResVariableContext& scope) {
  // The handle must exist before the scopes are prepared and the name is read, since later steps
  // make temporary handles from the bare pointer. Without a holder here, the last of those going
  // away would free the class in the middle of reading.
  const XiResScriptClassDef classDef(new XiResScriptClassDefImp(XiString()));
  classDef->PrepareScopes(scope);
  if (reader.ExpectComposite())
    classDef->ReadChildren(reader, scope);
  // Comes after the children so that the prototype is made for a class whose members and base are
  // already known.
  classDef->MakePrototype();
  return classDef;
}

void XiResScriptClassDefImp::ReadDeclaration(XiResNodeReader& reader, const XiResVariableContext& scope) {
  (void)Read(reader, scope); // the class entered the scope itself when its name was read
}

// Must run before any property is read, because members, methods, constructors and the destructor
// are read into or below these two scopes. Both get the declaring scope as parent; neither is the
// parent of the other.
void XiResScriptClassDefImp::PrepareScopes(const XiResVariableContext& scope) {
  members_ = XiResVariableContext(new XiResVariableContextImp());
  // Calls keep the method they found last, keyed on the declaration count. Replacing the member
  // scope has to change that count, or a kept method could outlive the scope it was found in.
  XiResVariableContextImp::NoteDeclarationChange();
  members_->SetParent(scope);
  members_->SetOwnerClass(this);
  thisScope_ = XiResVariableContext(new XiResVariableContextImp());
  // "this" has to be the first variable of its scope: MakePrototype and the class's destructor
  // fetch it by index 0, not by name.
  const XiResScriptVariable self(new XiResScriptVariableImp(kThisName, MakeObjectType()));
  self->SetByReference(true);
  (void)thisScope_->AddVariable(XiResVariable(self.Get()));
  thisScope_->SetDefinitionFlag(true);
  thisScope_->SetParent(scope);
}

// An unknown property is reported and reading goes on with the next one, so one bad entry does not
// hide errors further down.
void XiResScriptClassDefImp::ReadChildren(XiResNodeReader& reader, const XiResVariableContext& scope) {
  while (reader.Next()) {
    if (!ReadProperty(reader, scope))
      (void)reader.ReportUnexpectedProperty();
  }
}

// Gives "this" an object of the class to stand on while no real object is passed. The object is
// made with this class's address, which the destructor compares to tell the source class from a
// copy. Nothing happens when the scope, the variable or its value is absent.
void XiResScriptClassDefImp::MakePrototype() {
  const XiResVariable self = thisScope_ ? thisScope_->GetVariableAt(0) : XiResVariable();
  const XiValue value = self ? self->GetValue() : XiValue();
  if (value)
    value->SetObjectValue(XiValueObject(new XiResScriptObjectImp(this)));
}

XiValueType XiResScriptClassDefImp::MakeObjectType() { return XiResArgumentImp::ObjectTypeOf(this); }

// Reading ----------------------------------------------------------------------------------

bool XiResScriptClassDefImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // The order of the properties in the node matters. A member is checked only against a base that
  // has been read before it, and the class can be found by its own name only after the name
  // property. Methods are read in the member scope, constructors and the destructor in the
  // this-scope.
  switch (reader.GetPropertyId()) {
  case kNameId: Declare(reader, scope, reader.GetName()); return true;
  case kBaseClassId: ReadBaseClass(reader, scope); return true;
  case kMemberId: ReadMember(reader, scope); return true;
  case kMethodId:
    AddMethod(reader, XiResFunctionDef(new XiResScriptFunctionDefImp(reader, members_, MakeObjectType())));
    return true;
  case kConstructorId: AddConstructor(reader, ReadSpecial(reader, "Constructor")); return true;
  case kDestructorId: destructor_ = ReadSpecial(reader, "Destructor"); return true;
  default: return false;
  }
}

// Entering the scope as soon as the name is known lets the rest of the declaration refer to its
// own class. The name is set first because AddClass is given nothing but the class itself. A
// missing scope is reported like a refused name, and in both cases reading continues with the name
// kept.
void XiResScriptClassDefImp::Declare(XiResNodeReader& reader, const XiResVariableContext& scope,
                                     const XiString& name) {
  name_ = name;
  if (!scope || !scope->AddClass(XiResClassDef(this)))
    Report(reader, kMessageClassDeclared, name_);
}

void XiResScriptClassDefImp::ReadBaseClass(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiString name = XiResArgumentImp::ReadText(reader);
  const XiResClassDef found = XiResArgumentImp::FindClassInScopes(name, scope.Get());
  // An unknown name leaves the base as it was, so the class is read on without it. A class of
  // another kind is accepted here, but GetBaseClass answers null for it and walks along the bases
  // end there.
  if (!found) {
    Report(reader, kMessageUnknownClass, name);
    return;
  }
  base_ = found;
  // A new base changes which inherited methods can be found, so lookups kept by calls must be made
  // again.
  XiResVariableContextImp::NoteDeclarationChange();
}

// Finds the nearest base that has a variable of this name. The walk starts at the base, not at the
// class itself, whose own duplicates AddVariable refuses. The depth limit ends the walk even if
// the chain of bases leads back to itself.
XiResScriptClassDefImp* XiResScriptClassDefImp::BaseDeclaring(const XiString& name) const {
  XiResScriptClassDefImp* level = GetBaseClass();
  for (int32_t depth = 0; level && depth < kMaxDepth; ++depth) {
    if (level->members_ && level->members_->FindVariableIndex(name) != -1)
      return level;
    level = level->GetBaseClass();
  }
  return nullptr;
}

void XiResScriptClassDefImp::ReadMember(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiResVariable member = XiResScriptVariableImp::ReadDefinition(reader, members_);
  if (!member || !member->GetValue())
    return; // the refused definition was reported
  // A member may not repeat a name from any base the walk reaches. If base A has x and the class
  // declares x again, the report names "A::x" and the new member is dropped.
  if (const XiResScriptClassDefImp* base = BaseDeclaring(member->GetName())) {
    XiString text = base->name_;
    text += "::";
    text += member->GetName();
    Report(reader, kMessageVariableDeclared, text);
    return;
  }
  if (!members_->AddVariable(member))
    Report(reader, kMessageVariableDeclared, member->GetName());
}

// Unlike ReadMember, this does not look at the bases, so a class may declare a method under a name
// that a base uses too. A method the scope refuses is reported and not kept.
void XiResScriptClassDefImp::AddMethod(XiResNodeReader& reader, const XiResFunctionDef& method) {
  if (!members_->AddFunction(method))
    Report(reader, kMessageFunctionDeclared, method->GetName());
}

// The name is fixed here and not read from the node. It must stay exactly "Constructor" or
// "Destructor", since user function calls recognise these two by name.
XiResFunctionDefBase XiResScriptClassDefImp::ReadSpecial(XiResNodeReader& reader, const char* name) {
  return XiResFunctionDefBase(new XiResScriptFunctionDefImp(name, reader, thisScope_, MakeObjectType()));
}

void XiResScriptClassDefImp::AddConstructor(XiResNodeReader& reader, const XiResFunctionDefBase& constructor) {
  if (!constructor)
    return;
  // Constructors may share a class only if their parameters differ; a second one with the same
  // parameters is reported and dropped, and the first stays.
  for (int32_t index = 0; index < constructors_.Count(); ++index) {
    const XiResFunctionDefBase& present = *constructors_.SlotAt(index);
    if (present && present->HasSameParameters(*constructor)) {
      Report(reader, kMessageConstructorTwice, name_);
      return;
    }
  }
  // The count includes "this" at index 0, so 2 means one declared parameter, found at index 1.
  // Only such a constructor can be the copy constructor.
  if (constructor->GetArgumentCount() == 2) {
    const XiResArgument parameter = constructor->GetArgumentAt(1);
    const XiResVariable variable =
        parameter ? constructor->GetLocalScope()->FindVariable(parameter->GetName()) : XiResVariable();
    const XiValueObjectDefImp* parameterClass =
        variable ? XiResScriptHooks::ClassOfValue(variable->GetValue()) : nullptr;
    const bool copying = parameterClass &&
                         SameName(XiResScriptHooks::ClassName(parameterClass), parameter->GetName());
    // The copying parameter must be taken by reference. One taken by value is reported and not
    // noted as copy constructor, but it is still added to the list below and can be chosen by an
    // ordinary call.
    if (copying && parameter->IsByReference())
      copyConstructor_ = constructor;
    else if (copying)
      Report(reader, kMessageCopyByValue);
  }
  constructors_.Append(constructor);
}

// Queries -------------------------------------------------------------------------------

XiResScriptClassDefImp* XiResScriptClassDefImp::Of(const XiValueObjectDefImp* classDef) {
  if (!classDef || !classDef->IsKindOf(StaticClassId()))
    return nullptr;
  return const_cast<XiResScriptClassDefImp*>(static_cast<const XiResScriptClassDefImp*>(classDef));
}

XiResScriptClassDefImp* XiResScriptClassDefImp::GetBaseClass() const { return Of(base_.Get()); }

int32_t XiResScriptClassDefImp::GetInstanceSize() const {
  // A class with a member of its own class would size itself without end:
  // the inner occurrence counts nothing.
  if (!members_ || sizing_)
    return 0;
  // Set before StorageSize, which may come back here for a member of this same class, and cleared
  // afterwards, or later calls would answer 0 as well.
  sizing_ = 1;
  const int32_t size = members_->StorageSize();
  sizing_ = 0;
  return size;
}

XiValueObject XiResScriptClassDefImp::CreateInstance() {
  return XiValueObject(new XiResScriptObjectImp(this));
}

XiResClassDef XiResScriptClassDefImp::Copy() const {
  return XiResClassDef(new XiResScriptClassDefImp(*this));
}

void XiResScriptClassDefImp::PropagateToChildren(const XiResVariableContext& scope) {
  SetParentScope(scope);
}

// Looks in the class first and then upwards, so the nearest declaration wins. A variable without a
// value has no type to give and is passed over in favour of the next base. An empty type means
// that nothing was found within the depth limit.
XiValueType XiResScriptClassDefImp::GetMemberType(const XiString& name) const {
  const XiResScriptClassDefImp* level = this;
  for (int32_t depth = 0; level && depth < kMaxDepth; ++depth) {
    const XiResVariable member = level->members_ ? level->members_->FindVariable(name) : XiResVariable();
    if (member && member->GetValue())
      return member->GetValue()->GetType();
    level = level->GetBaseClass();
  }
  return XiValueType();
}

XiValueType XiResScriptClassDefImp::GetMethodResultType(const XiString& name) const {
  const XiResFunctionDefBaseImp* method = AsDefinition(FindMethod(name));
  return method ? method->GetResultType() : XiValueType();
}

// Compares addresses, not names, and starts with the class itself, so a class is derived from
// itself while a copy of it is a different class. A null argument gives false.
bool XiResScriptClassDefImp::IsDerivedFrom(const XiValueObjectDefImp* classDef) const {
  const XiResScriptClassDefImp* level = this;
  for (int32_t depth = 0; level && depth < kMaxDepth; ++depth) {
    if (level == classDef)
      return true;
    level = level->GetBaseClass();
  }
  return false;
}

// Asks only the member scope and does not follow the base itself; for inherited methods a caller
// steps up through the bases, as the baseClass hook allows.
XiResFunctionDef XiResScriptClassDefImp::FindMethod(const XiString& name) const {
  return members_ ? members_->FindFunction(name) : XiResFunctionDef();
}

// Chooses by the number and names of the arguments, not by their types, and the first match in
// declaration order wins. An empty call node counts as no arguments and so finds a constructor
// without parameters.
XiResFunctionDefBase XiResScriptClassDefImp::FindConstructor(const XiResNode& call) const {
  const int32_t given = call ? call->ChildCount() : 0;
  for (int32_t index = 0; index < constructors_.Count(); ++index) {
    const XiResFunctionDefBase& constructor = *constructors_.SlotAt(index);
    const XiResCompositeProperty& schema = constructor ? constructor->GetCallSchema() : XiResCompositeProperty();
    // The schema counts the parameters of built-in constructors too, which keep no argument records.
    if (!schema || schema->CountChildren() - 1 != given)
      continue;
    bool matches = true;
    for (int32_t child = 0; matches && child < given; ++child) {
      const XiString name = XiResourceImp::PropertyNameOf(call->ChildAt(child)->GetDefinition());
      // A call that names "this" itself never matches, because BindConstruction supplies the
      // object. For parameters x and y, a call giving x and z fails at z, and the search moves to
      // the next constructor.
      matches = SameName(name, kThisName) ? false : schema->FindChild(name, nullptr).IsSet();
    }
    if (matches)
      return constructor;
  }
  return XiResFunctionDefBase();
}

// Binding and calls ---------------------------------------------------------------------

void XiResScriptClassDefImp::SetParentScope(const XiResVariableContext& scope) {
  if (members_)
    members_->PropagateToChildren(scope);
  // Constructors and the destructor stay below the this-scope, where "this" is declared, so they
  // are given that scope and not the new parent.
  for (int32_t index = 0; index < constructors_.Count(); ++index) {
    if (const XiResFunctionDefBase constructor = *constructors_.SlotAt(index))
      constructor->SetScopeParent(thisScope_);
  }
  if (destructor_)
    destructor_->SetScopeParent(thisScope_);
}

// The action is made in the this-scope, because the call node from BindConstruction names "this"
// as its object and that variable lives there. The expression around it still gets the caller's
// scope. MakeMethodCall uses the caller's scope for both.
XiExpr XiResScriptClassDefImp::MakeConstructorCall(XiResFunctionDefBaseImp& constructor,
                                                   XiResNodeReader& call,
                                                   const XiResVariableContext& scope) {
  const XiResAction action = constructor.MakeCallAction(call, thisScope_, XiResCallKind::Method);
  return action ? XiExpr(new XiExprFunctionImp(action, call.GetRoot(), scope)) : XiExpr();
}

XiExpr XiResScriptClassDefImp::MakeMethodCall(XiResFunctionDefBaseImp& function, XiResNodeReader& call,
                                              const XiResVariableContext& scope, XiResCallKind kind) {
  const XiResAction action = function.MakeCallAction(call, scope, kind);
  return action ? XiExpr(new XiExprFunctionImp(action, call.GetRoot(), scope)) : XiExpr();
}

// Reports to the sink and answers an empty expression when the class is unknown, is not a script
// class or has no constructor for the arguments. The type is filled in once a constructor is
// found, which is before the call is built, so a caller must judge success by the expression and
// not by the type.
XiExpr XiResScriptClassDefImp::BindConstruction(const XiString& className, const XiResNode& arguments,
                                                const XiResVariableContext& scope,
                                                const XiExprErrorSink& sink, XiValueType& type) {
  // Keep this handle for the whole method: classDef below is a bare pointer into it.
  const XiResClassDef found = XiResArgumentImp::FindClassInScopes(className, scope.Get());
  XiResScriptClassDefImp* classDef = Of(found.Get());
  if (!classDef) {
    ReportToExprSink(sink, kBindErrorCode, Message(kMessageUnknownClass, className));
    return XiExpr();
  }
  const XiResFunctionDefBase constructor = classDef->FindConstructor(arguments);
  if (!constructor) {
    ReportToExprSink(sink, kBindErrorCode, Message(kMessageNoConstructor, className));
    return XiExpr();
  }
  type = classDef->MakeObjectType();
  const XiResNode call = BuildCallNode(*constructor, arguments, XiExprFactory::MakeIdentifier(kThisName), sink);
  if (!call)
    return XiExpr();
  // Call actions are read through a reader, so the call node just built is wrapped in one, with
  // the same sink for errors found while reading.
  const XiResource reader(new XiResourceImp(call, sink));
  return classDef->MakeConstructorCall(*constructor, *reader, scope);
}

// True only while the current hook table still points to the functions above for these three
// queries. If another function takes the place of one, the answer is false, and nobody may then
// assume that the answers come from the script object's own data.
bool XiResScriptClassDefImp::AnswersObjectQueries() {
  const XiResScriptHooks::Table& table = XiResScriptHooks::Current();
  return table.objectClass == &ObjectClassOf && table.holderCount == &HolderCountOf &&
         table.isRunningDestructor == &IsRunningDestructor;
}

// The same test widened by the member scope of an object and the member type of a class; it fails
// whenever the narrower one does.
bool XiResScriptClassDefImp::AnswersMemberQueries() {
  const XiResScriptHooks::Table& table = XiResScriptHooks::Current();
  return AnswersObjectQueries() && table.objectMembers == &ObjectMembersOf && table.memberType == &MemberTypeOf;
}

// Writes the hooks into the installed table, replacing what these entries held. The queries above
// compare against the same addresses, so a hook exchanged here must be exchanged there too.
void XiResScriptClassDefImp::Install() {
  XiResScriptHooks::Table& table = XiResScriptHooks::Installed();
  table.objectClass = &ObjectClassOf;
  table.objectMembers = &ObjectMembersOf;
  table.holderCount = &HolderCountOf;
  table.adjustHolders = &AdjustHoldersOf;
  table.releaseHolder = &ReleaseHolderOf;
  table.releaseArrayHolders = &XiResScriptObjectImp::ReleaseArrayHolders;
  table.construct = &ConstructObject;
  table.cloneObject = &CloneOf;
  table.copyObject = &CopyObject;
  table.collectChanged = &CollectChangedOf;
  table.isDerivedFrom = &IsDerived;
  table.memberType = &MemberTypeOf;
  table.classMembers = &ClassMembersOf;
  table.classThisScope = &ThisScopeOf;
  table.baseClass = &BaseOf;
  table.countsHolders = &CountsHoldersOf;
  table.isRunningDestructor = &IsRunningDestructor;
  table.findMethod = &FindOwnMethod;
  table.makeMethodCall = &MakeMethodCallOf;
  table.findConstructor = &FindConstructorOf;
  table.destructorOf = &DestructorOf;
  table.classConstruction = &XiResScriptClassDefImp::BindConstruction;
  // From here on a class declaration met while reading a script is handled by ReadDeclaration.
  DeclarationReaders().classDef = &ReadDeclaration;
}
