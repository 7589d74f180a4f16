/*
 * Reads function definitions from a resource tree and turns calls to them into nodes and actions.
 * A definition gathers a call schema, an argument list and a local scope in step, child by child,
 * so the name has to be read before the arguments, and a class name before both arguments and
 * body. BuildCallNode fits given arguments to the schema by name, and MakeCallAction makes the
 * action that runs the body. A constructor or destructor also gets a call to its base class added
 * to its body. A method written outside its class is checked against the declaration found there
 * and hands its body over to it.
 */
#include "script/XiResFunctionDef.h"

#include "core/XiStringTableList.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/actions/XiResActionGroup.h"
#include "script/XiResCallAction.h"
#include "script/XiResDeclaration.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptCommon.h"

XI_DEFINE_IDENTITY(XiResFunctionDefBaseImp)
XI_DEFINE_IDENTITY(XiResScriptFunctionDefImp)

namespace {

using xiscript::kThisName;

constexpr int32_t kBindErrorCode = 1;
constexpr int32_t kConstructionId = 1045;

XiResArgument MakePlainArgument(XiResNodeReader& reader, const XiResVariableContext& scope,
                                XiResFunctionDefImp* function) {
  return XiResArgument(new XiResArgumentImp(reader, scope, function));
}

XiResVariableContext MakePlainScope() { return XiResVariableContext(new XiResVariableContextImp()); }

// Neither pointer is ever null: the setters below put the plain maker back when they are given
// null, so the calls through them need no test.
XiResArgumentMaker argumentMaker = &MakePlainArgument;
XiResScopeMaker scopeMaker = &MakePlainScope;

void ReportToReader(XiResNodeReader& reader, int32_t number, const XiString& argument = XiString()) {
  XiString message;
  GetString(message, number, argument.GetText());
  (void)reader.ReportError(message); // reading goes on after every refusal
}

// The id doubles as the position, and BuildCallNode copies that position into the child it makes
// for the parameter.
XiResProperty MakeParameter(const XiString& name, int32_t id, bool required) {
  const XiResProperty parameter(new XiResPropertyImp(name, id, XiResKind::Expression));
  parameter->SetRequired(required);
  parameter->SetPosition(id);
  return parameter;
}

} // namespace

void SetArgumentMaker(XiResArgumentMaker maker) { argumentMaker = maker ? maker : &MakePlainArgument; }
void SetScopeMaker(XiResScopeMaker maker) { scopeMaker = maker ? maker : &MakePlainScope; }
XiResVariableContext MakeScope() { return scopeMaker(); }

// The common part -----------------------------------------------------------------------

XiResFunctionDefBaseImp::XiResFunctionDefBaseImp() : localScope_(MakeScope()) {}

// The scope and the arguments are cloned, while the call schema and the result type are taken over
// as they are. An empty argument slot stays an empty slot, so the indexes of the copy match those
// of the source.
XiResFunctionDefBaseImp::XiResFunctionDefBaseImp(const XiResFunctionDefBaseImp& other)
    : XiResFunctionDefImp(other), callSchema_(other.callSchema_), resultType_(other.resultType_),
      argumentCount_(other.argumentCount_), outOfClass_(other.outOfClass_) {
  // Clone gives a handle on the general context type, so it has to be cast back to a variable
  // scope. When the cast yields nothing, a new scope takes its place, because the other methods
  // use localScope_ without testing it.
  const XiHandle<XiExprContextImp> scope = other.localScope_->Clone();
  localScope_ = XiResVariableContext::Cast(scope);
  if (!localScope_)
    localScope_ = MakeScope();
  for (int32_t index = 0; index < other.arguments_.Count(); ++index) {
    const XiResArgument& argument = *other.arguments_.SlotAt(index);
    arguments_.Append(argument ? argument->Clone() : XiResArgument());
  }
}

// Empty until the name has been read, since the name is kept in the call schema alone.
XiString XiResFunctionDefBaseImp::GetName() const {
  return callSchema_ ? callSchema_->GetName() : XiString();
}

void XiResFunctionDefBaseImp::SetScopeParent(const XiResVariableContext& scope) {
  localScope_->SetParent(scope);
}

bool XiResFunctionDefBaseImp::AcceptArgument(XiResNodeReader&, const XiResArgument&) { return true; }

XiResAction XiResFunctionDefBaseImp::MakeCallAction(XiResNodeReader&, const XiResVariableContext&,
                                                    XiResCallKind) {
  return XiResAction();
}

XiResNode XiResFunctionDefBaseImp::GetBodyNode() const { return XiResNode(); }

void XiResFunctionDefBaseImp::RunBody(XiExprContextImp&) {}

XiResArgument XiResFunctionDefBaseImp::GetArgumentAt(int32_t index) const {
  if (index < 0 || index >= arguments_.Count())
    return XiResArgument();
  return *arguments_.SlotAt(index);
}

XiResArgument XiResFunctionDefBaseImp::FindArgument(const XiString& name) const {
  for (int32_t index = 0; index < arguments_.Count(); ++index) {
    const XiResArgument& argument = *arguments_.SlotAt(index);
    if (argument && argument->GetName().Compare(name, 0) == 0)
      return argument;
  }
  return XiResArgument();
}

// Compares parameter names and their number, not their order, types or defaults: (a, b) and (b, a)
// count as the same. Looking up the other side's names here is enough, because with equal counts
// and no name twice in a schema, no extra name can remain on this side. Two definitions without a
// schema are the same; one with and one without are not.
bool XiResFunctionDefBaseImp::HasSameParameters(const XiResFunctionDefBaseImp& other) const {
  if (!callSchema_ || !other.callSchema_)
    return !callSchema_ && !other.callSchema_;
  if (callSchema_->CountChildren() != other.callSchema_->CountChildren())
    return false;
  XiResPropertyList children(10);
  other.callSchema_->CollectChildren(children);
  for (int32_t index = 0; index < children.Count(); ++index) {
    const XiResBaseProperty& child = *children.SlotAt(index);
    if (child && !callSchema_->FindChild(child->GetName(), nullptr))
      return false;
  }
  return true;
}

void XiResFunctionDefBaseImp::ReadNode(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadProperty(reader, scope))
      (void)reader.ReportUnexpectedProperty(); // reading goes on with the next child
  }
}

// Has to run before MakeCallSchema, which takes a count of 1 as the sign that "this" was added and
// makes it parameter 1. The arguments read later are numbered from 2.
void XiResFunctionDefBaseImp::AddThisArgument(const XiValueType& thisType,
                                              const XiResScriptVariable& variable) {
  argumentCount_ = 1;
  arguments_.Append(XiResArgument(new XiResArgumentImp(kThisName, thisType, variable, true, true)));
}

void XiResFunctionDefBaseImp::MakeCallSchema(const XiString& name) {
  callSchema_ = XiResCompositeProperty(new XiResCompositePropertyImp(name, 0));
  if (argumentCount_ == 1)
    AddParameter(kThisName, 1, true);
}

void XiResFunctionDefBaseImp::AddParameter(const XiString& name, int32_t id, bool required) {
  (void)callSchema_->AddChild(MakeParameter(name, id, required), false);
}

// Adds to the schema and the count, but puts nothing into arguments_ and declares no variable, so
// the count can be higher than the number of entries in the list.
void XiResFunctionDefBaseImp::AddRequiredParameter(const XiString& name) {
  ++argumentCount_;
  AddParameter(name, argumentCount_, true);
}

// False means that the property is not known here, and ReadNode then reports it. A property that
// was known but had bad content still gives true, as its reader has done the reporting.
bool XiResFunctionDefBaseImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kNameId: MakeCallSchema(reader.GetName()); return true;
  case kResultTypeId: ReadResultType(reader, scope); return true;
  case kArgumentId: ReadArgument(reader, scope); return true;
  default: return false;
  }
}

// The first result type wins: a later one is reported and the caller drops it.
bool XiResFunctionDefBaseImp::ReportSecondResultType(XiResNodeReader& reader) const {
  if (!resultType_)
    return false;
  ReportToReader(reader, kMessageResultTypeTwice, GetName());
  return true;
}

void XiResFunctionDefBaseImp::ReadResultType(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next())
    ReadResultChild(reader, scope);
  // Tests the outcome, not whether there were children. A result whose one child names an unknown
  // class is therefore reported twice: once for the class and once for the missing type.
  if (!resultType_) {
    ReportToReader(reader, kMessageNoResultType);
    return;
  }
  (void)XiResArgumentImp::CheckTextLength(reader, resultType_); // reported; the type stays
}

// A class name or a type name sets the type as a whole, so both are refused once there is one.
// Other properties go to the type hook without that test.
void XiResFunctionDefBaseImp::ReadResultChild(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kClassNameId: {
    const XiString name = XiResArgumentImp::ReadText(reader);
    const XiResClassDef classDef = XiResArgumentImp::FindClassInScopes(name, scope.Get());
    if (!classDef) {
      ReportToReader(reader, kMessageUnknownClass, name);
      return;
    }
    // The class is looked up before this test, so an unknown class name is reported as such even
    // when a result type is already set.
    if (!ReportSecondResultType(reader))
      resultType_ = XiResArgumentImp::ObjectTypeOf(classDef.Get());
    return;
  }
  case kTypeNameId:
    if (!ReportSecondResultType(reader))
      XiResArgumentImp::ReadTypeName(reader, scope, resultType_);
    return;
  default:
    if (!XiResScriptHooks::ReadTypeProperty(reader, resultType_))
      (void)reader.ReportUnexpectedProperty(); // reading goes on with the next child
  }
}

// All the refusals come before the first change of state. A refused argument thus uses up no
// number: if the second of three arguments of a plain function is refused, the other two become
// parameters 1 and 2.
void XiResFunctionDefBaseImp::ReadArgument(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // Parameters live in the call schema: without a name there is none yet.
  if (!callSchema_) {
    (void)reader.ReportUnexpectedProperty();
    return;
  }
  const XiResArgument argument = argumentMaker(reader, scope, this);
  if (!argument)
    return;
  if (callSchema_->FindChild(argument->GetName(), nullptr)) {
    ReportToReader(reader, kMessageDuplicateArgument, argument->GetName());
    return;
  }
  if (!AcceptArgument(reader, argument))
    return;
  // From here on the count, the schema, the scope and the list have to change together. The count
  // goes up first because its new value is the id and position of the parameter.
  ++argumentCount_;
  AddParameter(argument->GetName(), argumentCount_, argument->IsRequired());
  argument->Declare(*localScope_);
  arguments_.Append(argument);
}

// The result is empty when the definition has no schema or an argument matches no parameter.
// Required parameters that were not given are not looked for here.
XiResNode BuildCallNode(const XiResFunctionDefBaseImp& definition, const XiResNode& arguments,
                        const XiExpr& thisExpression, const XiExprErrorSink& sink) {
  const XiResCompositeProperty& schema = definition.GetCallSchema();
  if (!schema)
    return XiResNode();
  const XiResNode call = XiResNodeImp::Create(schema, 0, true);
  // A schema without a "this" parameter drops the expression without a report, so a caller may
  // pass one for a plain function too.
  if (thisExpression) {
    const XiResBaseProperty parameter = schema->FindChild(kThisName, nullptr);
    if (parameter) {
      const XiResNode child = XiResNodeImp::Create(parameter, parameter->GetPosition(), false);
      (void)child->SetExpression(thisExpression);
      (void)call->AddChild(child, true);
    }
  }
  const int32_t count = arguments ? arguments->ChildCount() : 0;
  for (int32_t index = 0; index < count; ++index) {
    const XiResNode given = arguments->ChildAt(index);
    const XiString name = XiResourceImp::PropertyNameOf(given->GetDefinition());
    // The given nodes carry positions of their own definition, so they are matched by name and
    // take the position from this schema. For parameters a = 1 and b = 2, arguments given as b, a
    // become children at positions 2 and 1.
    const XiResBaseProperty parameter = schema->FindChild(name, nullptr);
    // One unknown name gives up the whole call, including the children already added, and is
    // reported to the sink.
    if (!parameter) {
      XiString message;
      GetString(message, kMessageNoParameter, name.GetText(), definition.GetName().GetText());
      ReportToExprSink(sink, kBindErrorCode, message);
      return XiResNode();
    }
    const XiResNode child = XiResNodeImp::Create(parameter, parameter->GetPosition(), false);
    (void)child->SetExpression(given->GetExpression());
    (void)call->AddChild(child, true);
  }
  return call;
}

// Script functions ----------------------------------------------------------------------

XiResScriptFunctionDefImp::XiResScriptFunctionDefImp(XiResNodeReader& reader,
                                                     const XiResVariableContext& scope,
                                                     const XiValueType& thisType)
    : owner_(reader.GetErrorSink()) {
  if (thisType) {
    // "this" goes in before anything is read, so that it is variable 0 of the new scope. Name
    // resolution recognises a method's scope by that slot, and looks up the members of a
    // by-reference variable when the expression runs.
    const XiResScriptVariable self(new XiResScriptVariableImp(kThisName, thisType));
    self->SetByReference(true);
    (void)GetLocalScope()->AddVariable(self);
    GetLocalScope()->SetDefinitionFlag(true);
    AddThisArgument(thisType, self);
  }
  // The reading is started in this constructor and not in the base's, because an overridden
  // ReadProperty or AcceptArgument is not reached while the base is still being built.
  ReadNode(reader, scope);
}

XiResScriptFunctionDefImp::XiResScriptFunctionDefImp(const XiString& name, XiResNodeReader& reader,
                                                     const XiResVariableContext& thisScope,
                                                     const XiValueType& thisType)
    : owner_(reader.GetErrorSink()) {
  const XiResScriptVariable self =
      thisScope ? XiResScriptVariable::Cast(thisScope->GetVariableAt(0)) : XiResScriptVariable();
  if (thisType && self) {
    // The class's own "this", not a new one: the object being made is bound to it.
    (void)GetLocalScope()->AddVariable(self);
    AddThisArgument(thisType, self);
  }
  // The name comes from the caller, and the schema has to exist before ReadNode, since
  // ReadArgument refuses every argument without one.
  MakeCallSchema(name);
  // Set just for the time of the reading: ReadConstruction compares the constructed type with the
  // base of this class.
  constructedClass_ = thisType ? thisType->GetClassDefPointer() : nullptr;
  ReadNode(reader, thisScope);
  constructedClass_ = nullptr;
  // Comes after the reading, which decides whether there is an explicit construction and supplies
  // the body that the base call is added to.
  if (thisType)
    ChainToBase(reader, thisType);
}

void XiResScriptFunctionDefImp::ReadConstruction(XiResNodeReader& reader,
                                                 const XiResVariableContext& scope) {
  const XiExpr expression = reader.GetExpression();
  if (!expression || !expression->IsKindOf(XiExprGenericFunctionImp::StaticClassId())) {
    ReportToReader(reader, kMessageConstructionNotACall, GetName());
    return;
  }
  // Set before the call is bound, so a construction that fails to bind or names the wrong class
  // still keeps ChainToBase from adding the default one. An expression that is no call returns
  // earlier and leaves the flag as it was.
  explicitConstruction_ = 1;
  XiValueType type;
  const XiExpr call = static_cast<XiExprGenericFunctionImp&>(*expression)
                          .BindConstruction(scope, reader.GetErrorSink(), type);
  if (!call || !type)
    return; // the resolution has reported
  // Just the direct base will do: with C derived from B and B from A, a constructor of C may
  // construct B but not A.
  if (type->GetClassDefPointer() != XiResScriptHooks::BaseClass(constructedClass_)) {
    ReportToReader(reader, kMessageNotTheBaseClass);
    return;
  }
  XiResAction::AddAction(body_, XiResAction(new XiResActionConstructImp(call, type)), false);
}

// The two cases differ in order: a base constructor goes in front of the body, a base destructor
// after it. A class without a base needs neither.
void XiResScriptFunctionDefImp::ChainToBase(XiResNodeReader& reader, const XiValueType& thisType) {
  XiValueObjectDefImp* base = XiResScriptHooks::BaseClass(thisType->GetClassDefPointer());
  if (!base)
    return;
  const XiResScriptHooks::Table& queries = XiResScriptHooks::Current();
  if (GetName().Compare("Destructor", 0) == 0) {
    // Takes the nearest destructor up the chain, skipping classes that have none: if B has none
    // and its base A has one, a class derived from B calls A's.
    XiResFunctionDef destructor;
    for (XiValueObjectDefImp* level = base; level && !destructor && queries.destructorOf;
         level = XiResScriptHooks::BaseClass(level))
      destructor = queries.destructorOf(level);
    const XiExpr call = destructor ? CallOnThis(destructor) : XiExpr();
    if (call)
      XiResAction::AddAction(body_, XiResAction(new XiResActionConstructImp(call, thisType)), true);
    return;
  }
  if (explicitConstruction_)
    return;
  // An empty argument list, so the search is for a base constructor that can be called without
  // arguments. Unlike the destructor search, it asks the direct base alone.
  const XiResNode noArguments =
      XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp(GetName(), 0)), 0, true);
  const XiResFunctionDef constructor =
      queries.findConstructor ? queries.findConstructor(base, noArguments) : XiResFunctionDef();
  if (!constructor) {
    XiString message;
    GetString(message, kMessageNoBaseConstructor);
    const XiResErrorReference origin = reader.GetOrigin();
    const XiError& sink = reader.GetErrorSink();
    if (sink)
      (void)sink->Report(kScriptReadErrorCode, origin ? origin->Describe(message) : message);
    return;
  }
  const XiExpr call = CallOnThis(constructor);
  if (call)
    XiResAction::AddAction(
        body_, XiResAction(new XiResActionConstructImp(call, XiResArgumentImp::ObjectTypeOf(base))), false);
}

// Builds a call that passes "this" and nothing else. The result is empty when the definition is of
// another kind, when no node can be built or when the definition makes no action; the callers then
// add nothing.
XiExpr XiResScriptFunctionDefImp::CallOnThis(const XiResFunctionDef& structor) const {
  if (!structor->IsKindOf(XiResFunctionDefBaseImp::StaticClassId()))
    return XiExpr();
  auto& definition = static_cast<XiResFunctionDefBaseImp&>(*structor);
  const XiResNode noArguments =
      XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp(GetName(), 0)), 0, true);
  const XiResNode node =
      BuildCallNode(definition, noArguments, XiExprFactory::MakeIdentifier(kThisName), owner_);
  if (!node)
    return XiExpr();
  const XiResource reader(new XiResourceImp(node, owner_));
  const XiResAction action = definition.MakeCallAction(*reader, GetLocalScope(), XiResCallKind::Method);
  return action ? XiExpr(new XiExprFunctionImp(action, node)) : XiExpr();
}

// The body is cloned, so that binding the copy in SetScopeParent works on the copy's own actions.
XiResScriptFunctionDefImp::XiResScriptFunctionDefImp(const XiResScriptFunctionDefImp& other)
    : XiResFunctionDefBaseImp(other),
      body_(other.body_ ? other.body_->Clone() : XiResAction()),
      explicitConstruction_(other.explicitConstruction_) {}

// Empties the scope instead of just letting go of it, so whoever else still holds it finds no
// variables there. Removal goes by name, and the count before and after shows whether it worked;
// without that test the loop could run forever.
XiResScriptFunctionDefImp::~XiResScriptFunctionDefImp() {
  XiResVariableContextImp* scope = GetLocalScope().Get();
  if (!scope)
    return;
  while (scope->GetVariableCount() > 0) {
    const XiResVariable first = scope->GetVariableAt(0);
    const int32_t before = scope->GetVariableCount();
    scope->RemoveVariable(first ? first->GetName() : XiString());
    if (scope->GetVariableCount() == before)
      break; // a variable that cannot be found by its name stays
  }
}

XiResFunctionDef XiResScriptFunctionDefImp::Clone() const {
  return XiResFunctionDef(new XiResScriptFunctionDefImp(*this));
}

void XiResScriptFunctionDefImp::SetBody(const XiResAction& body, const XiResNode& bodyNode) {
  body_ = body;
  bodyNode_ = bodyNode;
}

bool XiResScriptFunctionDefImp::ReadProperty(XiResNodeReader& reader,
                                             const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kClassNameId: ReadClassName(reader, scope); return true;
  case kConstructionId: ReadConstruction(reader, scope); return true;
  case kBodyId:
    // The parent has to be in place before the body is read, so that its names can be found in the
    // surrounding scopes. With a class given, the body is read over the class's member scope
    // instead.
    if (!class_)
      GetLocalScope()->SetParent(scope);
    ReadBody(reader);
    return true;
  default: return XiResFunctionDefBaseImp::ReadProperty(reader, scope);
  }
}

void XiResScriptFunctionDefImp::ReadClassName(XiResNodeReader& reader,
                                              const XiResVariableContext& scope) {
  const XiString name = XiResArgumentImp::ReadText(reader);
  const XiResClassDef classDef = XiResArgumentImp::FindClassInScopes(name, scope.Get());
  // class_ stays empty after an unknown name, so the rest is read as for a plain function, without
  // comparing it to any declaration.
  if (!classDef) {
    (void)reader.ReportError(XiString(kMessageBadClassName)); // reading goes on
    return;
  }
  class_ = classDef;
  SetOutOfClass(true);
}

void XiResScriptFunctionDefImp::ReadBody(XiResNodeReader& reader) {
  bodyNode_ = reader.GetCurrent();
  XiResVariableContext bodyScope = GetLocalScope();
  if (class_)
    bodyScope = XiResVariableContext(XiResScriptHooks::ClassMembers(class_.Get()));
  XiResActionGroup group;
  XiResActionGroup::Create(group, reader, bodyScope);
  // Kept aside because the next assignment replaces body_ with the group; adding it afterwards
  // puts it in front.
  const XiResAction construction = body_; // a construction read before the body stays first
  body_ = group;
  XiResAction::AddAction(body_, construction, false);
  if (class_)
    GiveBodyToDeclaration(reader);
}

// Needs class_ to be set. The pointer is borrowed from the class's member scope and carries no
// reference of its own, so it should not be kept. Null also covers a function of that name that is
// not a script function.
XiResScriptFunctionDefImp* XiResScriptFunctionDefImp::Declaration() const {
  XiResVariableContextImp* members = XiResScriptHooks::ClassMembers(class_.Get());
  const XiResFunctionDef declared = members ? members->FindFunction(GetName()) : XiResFunctionDef();
  if (!declared || !declared->IsKindOf(StaticClassId()))
    return nullptr;
  return static_cast<XiResScriptFunctionDefImp*>(declared.Get());
}

void XiResScriptFunctionDefImp::GiveBodyToDeclaration(XiResNodeReader& reader) {
  XiResScriptFunctionDefImp* declaration = Declaration();
  const XiString className = class_->GetNameText();
  XiString message;
  if (!declaration) {
    GetString(message, kMessageMethodNotDeclared, GetName().GetText(), className.GetText());
    (void)reader.ReportError(message);
    return;
  }
  // The first body stays: a second definition of the same method is reported and leaves the
  // declaration unchanged.
  if (declaration->body_) {
    GetString(message, kMessageMethodHasBody, GetName().GetText(), className.GetText());
    (void)reader.ReportError(message);
    return;
  }
  declaration->SetBody(body_, bodyNode_);
}

namespace {

//! Both defaults absent, or both present and equal.
bool SameDefault(const XiValue& mine, const XiValue& declared) {
  if (!mine || !declared)
    return !mine && !declared;
  return mine->Compare(*declared, kNullsFirst) == 0;
}

// Reads both types without testing them, so the caller checks first that both exist and have the
// same type code. Types other than objects have no class to compare.
bool SameClass(const XiValueType& mine, const XiValueType& declared) {
  if (mine->GetTypeCode() != XiTypeCode::Object)
    return true;
  return mine->GetClassDefPointer() == declared->GetClassDefPointer();
}

} // namespace

// Holds an argument of an out-of-class method against the declared one of the same name. Position
// is not compared, but default, type, class and passing by reference are.
bool XiResScriptFunctionDefImp::AcceptArgument(XiResNodeReader& reader, const XiResArgument& argument) {
  if (!class_)
    return true;
  const XiResScriptFunctionDefImp* declaration = Declaration();
  if (!declaration)
    return false; // the body's reader reports the missing declaration
  const XiResArgument declared = declaration->FindArgument(argument->GetName());
  XiString message;
  if (!declared) {
    GetString(message, kMessageNoParameter, argument->GetName().GetText(), GetName().GetText());
    (void)reader.ReportError(message);
    return false;
  }
  bool same = SameDefault(argument->GetDefault(), declared->GetDefault());
  // When the declaration gives its class by a deferred name, that name is compared in place of the
  // types and the by-reference flag.
  if (same && !declared->GetDeferredClass().IsEmpty()) {
    same = declared->GetDeferredClass().Compare(argument->GetDeferredClass(), 0) == 0;
  } else if (same) {
    const XiValueType& mine = argument->GetType();
    const XiValueType& theirs = declared->GetType();
    same = mine && theirs && mine->GetTypeCode() == theirs->GetTypeCode() &&
           argument->IsByReference() == declared->IsByReference() && SameClass(mine, theirs);
  }
  if (same)
    return true;
  GetString(message, kMessageArgumentDiffers, argument->GetName().GetText());
  (void)reader.ReportError(message);
  return false;
}

void XiResScriptFunctionDefImp::SetScopeParent(const XiResVariableContext& scope) {
  XiResFunctionDefBaseImp::SetScopeParent(scope);
  if (!body_)
    return;
  // Binding follows the change of parent because the lookups go outward through it, and the result
  // type is checked on the bound body.
  body_->Bind(*GetLocalScope());
  body_->CheckResultType(GetResultType(), owner_);
}

XiResAction XiResScriptFunctionDefImp::MakeCallAction(XiResNodeReader& reader,
                                                      const XiResVariableContext&,
                                                      XiResCallKind kind) {
  // A static call counts as a method call too; the static binding set below is what sets it apart
  // from an ordinary one.
  const bool method = kind != XiResCallKind::Plain;
  auto* action = new XiResActionUserFunctionImp(reader, GetResultType(), GetLocalScope(),
                                                body_.Get(), GetArgumentCount(), GetName(),
                                                bodyNode_, Arguments(), method);
  action->SetStaticBinding(kind == XiResCallKind::Static);
  return XiResAction(action);
}

void XiResScriptFunctionDefImp::RunBody(XiExprContextImp& scope) {
  if (body_)
    (void)body_->Execute(scope, XiValue()); // destructors run for their effects only
}

XiResFunctionDef XiResScriptFunctionDefImp::ReadDeclaration(XiResNodeReader& reader,
                                                            const XiResVariableContext& scope,
                                                            bool& outOfClass) {
  // The constructor does all the reading, so the out-of-class flag is settled once it returns.
  // Errors go to the reader, and the function handle is given back even then.
  const XiResScriptFunctionDef function(new XiResScriptFunctionDefImp(reader, scope, XiValueType()));
  outOfClass = function->IsOutOfClass();
  return function;
}

// Searches from the class itself upward, so a method in a derived class hides one of the same name
// in its bases. A null class or a missing hook gives an empty handle.
XiResFunctionDef FindMethodInChain(const XiValueObjectDefImp* classDef, const XiString& name) {
  const auto find = XiResScriptHooks::Current().findMethod;
  if (!find)
    return XiResFunctionDef();
  for (const XiValueObjectDefImp* level = classDef; level; level = XiResScriptHooks::BaseClass(level)) {
    const XiResFunctionDef method = find(level, name);
    if (method)
      return method;
  }
  return XiResFunctionDef();
}

void InstallFunctionDefinitions() {
  DeclarationReaders().function = &XiResScriptFunctionDefImp::ReadDeclaration;
}
