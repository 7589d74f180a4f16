/*
 * Routes operations on objects, classes and calls through one table of function pointers, so that
 * this code names no script class itself. Entries are written through Installed() and read through
 * Current(); a wrapper typically copies its entry, tests it and calls it. Where the entry is null,
 * the wrapper falls back to the object's own virtual method or to a neutral answer such as null,
 * false or an empty handle. The fallbacks differ in meaning, so callers must know which one they
 * can get.
 */
#include "script/XiResScriptHooks.h"

#include "core/XiResScopeChanges.h"

// The table is built on the first call, so hooks set during another unit's static initialisation
// do not depend on the order of units.
XiResScriptHooks::Table& XiResScriptHooks::Storage() {
  static Table table;
  return table;
}

// Notes the change on each call, before the caller has written anything. Fetch the table here for
// each round of changes: writes through Storage() or a reference kept from earlier are not noted.
XiResScriptHooks::Table& XiResScriptHooks::Installed() {
  NoteShapeChange();
  return Storage();
}

// Objects ------------------------------------------------------------------------------

XiValueObjectDefImp* XiResScriptHooks::ObjectClass(const XiValueObjectImp& object) {
  const auto hook = Current().objectClass;
  return hook ? hook(object) : nullptr;
}

// The object's own class wins over the value's type: a value typed B that holds a D object answers
// D. The type's class answers when there is no object or no class is found for it.
XiValueObjectDefImp* XiResScriptHooks::ClassOfValue(const XiValue& value) {
  if (!value)
    return nullptr;
  const XiValueObject object = value->GetObjectValue();
  XiValueObjectDefImp* objectClass = object ? ObjectClass(*object) : nullptr;
  return objectClass ? objectClass : value->GetType()->GetClassDefPointer();
}

XiResVariableContextImp* XiResScriptHooks::ObjectMembers(const XiValueObjectImp& object) {
  const auto hook = Current().objectMembers;
  return hook ? hook(object) : nullptr;
}

XiResVariable XiResScriptHooks::FindMember(const XiValueObjectImp& object, const XiString& name) {
  XiResVariableContextImp* members = ObjectMembers(object);
  return members ? members->FindVariable(name) : XiResVariable();
}

int32_t XiResScriptHooks::HolderCount(const XiValueObjectImp& object) {
  const auto hook = Current().holderCount;
  return hook ? hook(object) : object.GetHoldCount();
}

void XiResScriptHooks::AdjustHolders(XiValueObjectImp& object, bool add) {
  const auto hook = Current().adjustHolders;
  if (hook)
    hook(object, add);
  else
    object.AdjustHolds(add);
}

// Equals AdjustHolders(object, false) only while neither hook is set. For script objects the two
// differ: a release may destroy the object or run the cycle check, an adjustment is passed on to
// what the members hold.
void XiResScriptHooks::ReleaseHolder(XiValueObjectImp& object) {
  const auto hook = Current().releaseHolder;
  if (hook)
    hook(object);
  else
    object.AdjustHolds(false);
}

// False means that nothing was released and the caller still has to let go of the elements; after
// true, releasing them again would drop each holder twice.
bool XiResScriptHooks::ReleaseArrayHolders(const XiValue& array, int32_t start) {
  const auto hook = Current().releaseArrayHolders;
  if (!hook)
    return false;
  hook(array, start);
  return true;
}

void XiResScriptHooks::Construct(XiValueObjectImp& object, const XiExpr& construction,
                                 const XiString& name) {
  const auto hook = Current().construct;
  if (hook)
    hook(object, construction, name);
}

XiValueObject XiResScriptHooks::CloneObject(const XiValueObjectImp& object) {
  const auto hook = Current().cloneObject;
  return hook ? hook(object) : object.CloneObject();
}

// The fallback ignores sourceClass and adoptClass and leaves the object unchanged for an empty
// source. A hook receives the empty source as it is.
void XiResScriptHooks::CopyObject(XiValueObjectImp& object, XiValueObjectDefImp* sourceClass,
                                  const XiValue& source, bool adoptClass) {
  const auto hook = Current().copyObject;
  if (hook)
    hook(object, sourceClass, source, adoptClass);
  else if (source)
    object.CopyFromValue(*source);
}

bool XiResScriptHooks::CollectChanged(XiValueObjectImp& object, XiVariableList& list,
                                      const XiValueObjectImp& other) {
  const auto hook = Current().collectChanged;
  if (hook)
    return hook(object, list, other);
  // Here the list stays untouched, so true can come with no member appended.
  return object.CompareObject(other, kNullsFirst) != 0;
}

bool XiResScriptHooks::IsRunningDestructor(const XiValueObjectImp& object) {
  const auto hook = Current().isRunningDestructor;
  return hook && hook(object);
}

// Classes ------------------------------------------------------------------------------

bool XiResScriptHooks::IsDerivedFrom(const XiValueObjectDefImp* derived,
                                     const XiValueObjectDefImp* base) {
  // Tested before equality, so two null classes do not count as related. A class derives from
  // itself even without a hook.
  if (!derived || !base)
    return false;
  if (derived == base)
    return true;
  const auto hook = Current().isDerivedFrom;
  return hook && hook(derived, base);
}

XiValueType XiResScriptHooks::MemberType(const XiValueObjectDefImp* classDef, const XiString& name) {
  const auto hook = Current().memberType;
  return hook && classDef ? hook(classDef, name) : XiValueType();
}

XiResVariableContextImp* XiResScriptHooks::ClassMembers(const XiValueObjectDefImp* classDef) {
  const auto hook = Current().classMembers;
  return hook && classDef ? hook(classDef) : nullptr;
}

XiResVariableContextImp* XiResScriptHooks::ClassThisScope(const XiValueObjectDefImp* classDef) {
  const auto hook = Current().classThisScope;
  return hook && classDef ? hook(classDef) : nullptr;
}

XiValueObjectDefImp* XiResScriptHooks::BaseClass(const XiValueObjectDefImp* classDef) {
  const auto hook = Current().baseClass;
  return hook && classDef ? hook(classDef) : nullptr;
}

bool XiResScriptHooks::CountsHolders(const XiValueObjectDefImp* classDef) {
  const auto hook = Current().countsHolders;
  // Unlike the other class queries this one defaults to true: false comes only from a hook asked
  // about an actual class.
  return !hook || !classDef || hook(classDef);
}

XiString XiResScriptHooks::ClassName(const XiValueObjectDefImp* classDef) {
  XiString name;
  if (classDef)
    classDef->GetName(name);
  return name;
}

XiValueObject XiResScriptHooks::NewInstance(XiValueObjectDefImp* classDef) {
  return classDef ? classDef->CreateInstance() : XiValueObject();
}

// Calls and declarations ---------------------------------------------------------------

bool XiResScriptHooks::IsCallByName(const XiExprImp& node) {
  const auto hook = Current().isCallByName;
  return hook && hook(node);
}

XiExpr XiResScriptHooks::BindByName(XiExprImp& call, const XiResVariableContext& scope,
                                    const XiExprErrorSink& sink, const XiExpr& object) {
  const auto hook = Current().bindByName;
  return hook ? hook(call, scope, sink, object) : XiExpr();
}

XiExpr XiResScriptHooks::BindConstruction(XiExprImp& call, const XiResVariableContext& scope,
                                          XiResNodeReader& reader, XiValueType& type) {
  const auto hook = Current().bindConstruction;
  // Without a hook the call node itself comes back and type keeps its value, whereas BindByName
  // returns an empty expression.
  return hook ? hook(call, scope, reader, type) : XiExpr(&call);
}

bool XiResScriptHooks::ReadTypeProperty(XiResNodeReader& reader, XiValueType& type) {
  const auto hook = Current().readTypeProperty;
  return hook && hook(reader, type);
}
