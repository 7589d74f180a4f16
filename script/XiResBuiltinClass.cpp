/*
 * Keeps a process-wide list of class kinds and builds class records from the script definition
 * through it. MakeBuiltInClass takes the kind from the reader, looks up its maker and lets the
 * maker consume the remaining children. A record reads them through Declare, whose ReadProperty
 * turns method and constructor children into function records that read their own names and
 * parameters. All of this shares one forward-moving reader, so the order of the children matters,
 * and makers must be registered before a declaration is read.
 */
#include "script/XiResBuiltinClass.h"

#include "core/XiArray.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResScriptCommon.h"

XI_DEFINE_IDENTITY(XiResBuiltInClassDefImp)
XI_DEFINE_IDENTITY(XiResBuiltInClassFunctionDefImp)

namespace {

using xiscript::kThisName;

// The list is built on first use, so a registration made during static initialisation finds it
// ready.
XiTypedArray<XiHandle<ClassMakeInfoImp>>& ClassMakers() {
  static XiTypedArray<XiHandle<ClassMakeInfoImp>> makers(10);
  return makers;
}

// The search runs from the front, so registering a taken id again has no effect until
// ClearClassMakers empties the list. Empty handles are passed over, and an unknown id gives null.
XiResClassMaker FindClassMaker(int32_t id) {
  XiTypedArray<XiHandle<ClassMakeInfoImp>>& makers = ClassMakers();
  for (int32_t index = 0; index < makers.Count(); ++index) {
    const XiHandle<ClassMakeInfoImp>& record = *makers.SlotAt(index);
    if (record && record->GetId() == id)
      return record->GetMaker();
  }
  return nullptr;
}

//! Leaves the declaration the reader is inside of, as reading a class does.
void SkipDeclaration(XiResNodeReader& reader) {
  reader.SkipRest();
  (void)reader.Next();
}

} // namespace

// Classes ----------------------------------------------------------------------------------

XiResBuiltInClassDefImp::XiResBuiltInClassDefImp() : XiResScriptClassDefImp(XiString()) {}

void XiResBuiltInClassDefImp::Declare(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // The scopes have to exist before the children are read, because ReadProperty hands
  // GetMemberScope and GetThisScope to the function records it makes.
  PrepareScopes(scope);
  ReadChildren(reader, scope);
  MakePrototype();
}

bool XiResBuiltInClassDefImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  // The qualified name is needed: the two-argument Declare of this class hides the base's
  // three-argument one.
  case kNameId: XiResScriptClassDefImp::Declare(reader, scope, reader.GetName()); return true;
  case kMethodId:
    AddMethod(reader, XiResFunctionDef(new XiResBuiltInClassFunctionDefImp(reader, GetMemberScope(),
                                                                           MakeObjectType())));
    return true;
  case kConstructorId:
    AddConstructor(reader, XiResFunctionDefBase(new XiResBuiltInClassFunctionDefImp(
                               "Constructor", reader, GetThisScope(), MakeObjectType())));
    return true;
  default: return false;
  }
}

// Methods ----------------------------------------------------------------------------------

XiResBuiltInClassFunctionDefImp::XiResBuiltInClassFunctionDefImp(XiResNodeReader& reader,
                                                                 const XiResVariableContext& scope,
                                                                 const XiValueType& thisType)
    : owner_(reader.GetErrorSink()) {
  if (thisType) {
    const XiResScriptVariable self(new XiResScriptVariableImp(kThisName, thisType));
    self->SetByReference(true);
    (void)GetLocalScope()->AddVariable(XiResVariable(self.Get()));
    GetLocalScope()->SetDefinitionFlag(true);
    // Added before ReadNode, so "this" stands ahead of the declared parameters.
    AddThisArgument(thisType, self);
  }
  ReadNode(reader, scope);
}

XiResBuiltInClassFunctionDefImp::XiResBuiltInClassFunctionDefImp(const XiString& name,
                                                                 XiResNodeReader& reader,
                                                                 const XiResVariableContext& thisScope,
                                                                 const XiValueType& thisType)
    : owner_(reader.GetErrorSink()) {
  // A constructor shares the variable already first in the this-scope, where a method makes its
  // own. If that variable is missing or is no script variable, no "this" argument is added.
  const XiResVariable first = thisScope ? thisScope->GetVariableAt(0) : XiResVariable();
  const XiResScriptVariable self = XiResScriptVariable::Cast(first);
  if (thisType && self) {
    (void)GetLocalScope()->AddVariable(first);
    AddThisArgument(thisType, self);
  }
  // A constructor declaration carries no name child, so the schema is made here; otherwise
  // ReadProperty would have nowhere to add the parameters.
  MakeCallSchema(name);
  ReadNode(reader, thisScope);
}

XiResBuiltInClassFunctionDefImp::XiResBuiltInClassFunctionDefImp(
    const XiResBuiltInClassFunctionDefImp& other)
    : XiResFunctionDefBaseImp(other) {}

XiResFunctionDef XiResBuiltInClassFunctionDefImp::Clone() const {
  return XiResFunctionDef(new XiResBuiltInClassFunctionDefImp(*this));
}

bool XiResBuiltInClassFunctionDefImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext&) {
  switch (reader.GetPropertyId()) {
  case kNameId: MakeCallSchema(reader.GetName()); return true;
  case kParameterId: {
    const XiResBaseProperty parameter = ReadDefinition(reader, XiResBaseProperty());
    // A method gets its schema when its name is read, so the name has to come before the
    // parameters. A parameter met without a schema is consumed and dropped.
    if (parameter && GetCallSchema())
      (void)GetCallSchema()->AddChild(parameter, false);
    return true;
  }
  default: return false;
  }
}

// The registry of class kinds -----------------------------------------------------------------

void RegisterClassMaker(int32_t id, XiResClassMaker maker) {
  ClassMakers().Append(XiHandle<ClassMakeInfoImp>(new ClassMakeInfoImp(id, maker)));
}

// Removes from the end, so no remaining record changes its index. The list itself stays usable for
// new registrations.
void ClearClassMakers() {
  XiTypedArray<XiHandle<ClassMakeInfoImp>>& makers = ClassMakers();
  while (makers.Count() > 0)
    (void)makers.RemoveAt(makers.Count() - 1);
}

XiResClassDef MakeBuiltInClass(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.Next())
    return XiResClassDef();
  if (reader.GetPropertyId() != XiResBuiltInClassDefImp::kKindId) {
    SkipDeclaration(reader);
    return XiResClassDef();
  }
  // With children 3, 2, 49 and 50, only 3 is consumed here; the maker receives the reader with 2
  // as the next child.
  const XiResClassMaker maker = FindClassMaker(reader.GetShort());
  if (!maker) {
    SkipDeclaration(reader); // not read as anything else
    return XiResClassDef();
  }
  const XiResBuiltInClassDef classDef = maker(reader, scope);
  // Without a scope the class is still made and returned, but entered nowhere.
  if (classDef && scope)
    (void)scope->AddClass(XiResClassDef(classDef.Get()));
  return XiResClassDef(classDef.Get());
}

void ReadClassDefinition(XiResNodeReader& reader, const XiResVariableContext& scope) {
  (void)MakeBuiltInClass(reader, scope);
}
