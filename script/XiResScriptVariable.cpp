/*
 * Reads a variable definition node into a typed script variable and handles that variable
 * afterwards: initialising, releasing holders, resizing, cloning and comparing with a snapshot.
 * While a definition is read, its children share one type that starts empty; the child that fills
 * it wins, and the finishing step builds the value from it. The class-typed flag set during
 * reading decides later whether the value starts without an object or gets a constructed one. The
 * stored construction expression is used again for initialising and for elements added by a
 * resize. Whatever depends on script classes or holder counts goes through XiResScriptHooks, so
 * results follow the hooks installed at start-up.
 */
#include "script/XiResScriptVariable.h"

#include "core/XiStartup.h"
#include "core/XiStringTableList.h"
#include "script/XiResArgument.h"
#include "script/XiResDeclaration.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptHooks.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiResScriptVariableImp)

namespace {

// Catalogue numbers of the definition messages; the argument is the variable's
// name unless noted.
constexpr int32_t kMessageTypeAfterType = 647;
constexpr int32_t kMessageConstructionAfterType = 652;
constexpr int32_t kMessageConstructionNotCall = 653;
constexpr int32_t kMessageNoType = 655;
constexpr int32_t kMessageUnknownClass = 657; // the class name
constexpr int32_t kMessageClassAfterType = 767;

void Report(XiResNodeReader& reader, int32_t number, const XiString& argument) {
  XiString message;
  GetString(message, number, argument.GetText());
  (void)reader.ReportError(message); // reading goes on after every refusal
}

bool IsArray(const XiValue& value) { return value && value->GetTypeCode() == XiTypeCode::Array; }

bool IsObject(const XiValue& value) {
  return value && value->GetTypeCode() == XiTypeCode::Object;
}

//! The first element that is not an array, following element 0; empty when an
//! array on the way has no elements.
XiValue InnermostFirstElement(const XiValue& value) {
  XiValue element = value;
  while (IsArray(element))
    element = element->GetArrayElement(0);
  return element;
}

//! The element type below every array level of the type.
XiValueType InnermostElementType(const XiValueType& type) {
  XiValueType element = type;
  while (element && element->GetTypeCode() == XiTypeCode::Array)
    element = element->GetElementType();
  return element;
}

// Decided from the type, not from the elements, so an array without elements still gets an answer:
// an array of arrays of objects gives true, an array of arrays of numbers false. The array handle
// is dereferenced unchecked, so callers test it first.
bool HoldsObjectsAtBottom(const XiValue& array) {
  const XiValueType element = InnermostElementType(array->GetType());
  return element && element->GetTypeCode() == XiTypeCode::Object;
}

//! True when the object is of the class, or its class is not known here.
bool IsOfClass(const XiValueObjectImp& object, const XiValueObjectDefImp* classDef) {
  // With no hook installed the class is null and counts as a match, so a free object is reused
  // instead of being replaced on every call.
  const XiValueObjectDefImp* objectClass = XiResScriptHooks::ObjectClass(object);
  return !objectClass || objectClass == classDef;
}

//! The object the value should hold: the one it holds when that is free (no
//! holders) and of the class, else a new instance, which the value then holds.
XiValueObject FreeObjectOf(const XiValue& value, XiValueObjectDefImp* classDef) {
  XiValueObject object = value->GetObjectValue();
  // A holder means that somebody still uses the object, and constructing it again would overwrite
  // its state under them. Such a value moves on to a new instance and leaves the old object to its
  // holders.
  if (object && XiResScriptHooks::HolderCount(*object) == 0 && IsOfClass(*object, classDef))
    return object;
  // For a null class NewInstance returns an empty object; the value then holds none, and callers
  // must test the result.
  object = XiResScriptHooks::NewInstance(classDef);
  value->SetObjectValue(object);
  return object;
}

// The two branches treat a missing value differently: CollectIfChanged calls a member unchanged
// when either side has no value, while ValuesEqual calls it changed when just one side has none.
bool MemberChanged(XiVariableList& list, XiVariableImp& member, const XiVariableImp& other) {
  if (member.IsKindOf(XiResScriptVariableImp::StaticClassId()))
    return static_cast<XiResScriptVariableImp&>(member).CollectIfChanged(list, other);
  return !XiResScriptVariableImp::ValuesEqual(member.GetValue(), other.GetValue());
}

//! Pairs the members of a by name with b's. The walk marks a busy, so an
//! object reached again through its own members counts as equal instead of
//! being compared forever.
bool MembersEqual(XiValueObjectImp& a, const XiValueObjectImp& b) {
  XiResVariableContextImp* members = XiResScriptHooks::ObjectMembers(a);
  if (!members)
    return a.CompareObject(b, kNullsFirst) == 0;
  // A marker already set means that this object is being walked further up the call chain; that
  // outer walk settles the result.
  if (a.GetBusyMarker() != 0)
    return true;
  // Receives whatever nested comparisons append and is thrown away; only the verdict counts here.
  // Its address also serves as the non-zero busy marker.
  XiVariableList scratch;
  a.SetBusyMarker(reinterpret_cast<uintptr_t>(&scratch));
  bool equal = true;
  for (int32_t index = 0; equal && index < members->GetVariableCount(); ++index) {
    const XiResVariable member = members->GetVariableAt(index);
    // Only a's members are walked. One that b lacks counts as equal, and one that only b has is
    // not noticed, so swapping a and b can change the answer.
    const XiResVariable other = member ? XiResScriptHooks::FindMember(b, member->GetName())
                                       : XiResVariable();
    equal = !other || !MemberChanged(scratch, *member, *other);
  }
  // Must be reached on every path once the marker is set: a marker left behind would make later
  // comparisons of this object return equal at once.
  a.SetBusyMarker(0);
  return equal;
}

void InitialiseDeclaredVariables() { XiResScriptVariableImp::InstallDeclarationReader(); }

XI_STARTUP_INITIALISER(XiStartupStage::Script, &InitialiseDeclaredVariables);

} // namespace

// MemberChanged casts to this class on the strength of this answer, so a class that answers true
// for this id must derive from it.
bool XiResScriptVariableImp::IsKindOf(XiClassId id) const {
  return id.Equals(StaticClassId()) || id.Equals(XiResVariableImp::StaticClassId());
}

XiResScriptVariableImp::XiResScriptVariableImp(const XiString& name, const XiValueType& type)
    : XiResVariableImp(name, type) {}

XiResScriptVariableImp::XiResScriptVariableImp(const XiString& name, const XiValue& value) {
  SetName(name);
  SetDeclaredName(name);
  SetValueHandle(value);
}

XiResScriptVariableImp::XiResScriptVariableImp(const XiResScriptVariableImp& other)
    : XiResVariableImp(other), construction_(other.construction_),
      byReference_(other.byReference_), objectName_(other.objectName_) {}

// Reading a definition ---------------------------------------------------------------

XiResScriptVariable XiResScriptVariableImp::ReadDefinition(XiResNodeReader& reader,
                                                           const XiResVariableContext& scope) {
  XiResScriptVariable variable(new XiResScriptVariableImp);
  XiValueType type;
  // A node that is not composite has no child read, so the type stays empty and FinishDefinition
  // reports 655. The caller receives a variable in that case too, but one without a value.
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      if (!variable->ReadProperty(reader, scope, type))
        (void)reader.ReportUnexpectedProperty(); // reading goes on with the next child
    }
  }
  variable->FinishDefinition(reader, type);
  return variable;
}

void XiResScriptVariableImp::InstallDeclarationReader() {
  DeclarationReaders().variable = [](XiResNodeReader& reader, const XiResVariableContext& scope) {
    return XiResVariable(ReadDefinition(reader, scope));
  };
}

// Returns true for a child it recognises, even when that child was refused with a message; false
// makes ReadDefinition report an unexpected property.
bool XiResScriptVariableImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope,
                                          XiValueType& type) {
  switch (reader.GetPropertyId()) {
  // The messages take the variable's name as read so far, so a refused child that stands before
  // the name child is reported without it.
  case kNameId: {
    const XiString name = XiResArgumentImp::ReadText(reader);
    SetName(name);
    SetDeclaredName(name);
    return true;
  }
  case kTypeNameId: ReadTypeName(reader, scope, type); return true;
  case kClassNameId: ReadClassName(reader, scope, type); return true;
  case kConstructionId: ReadConstruction(reader, scope, type); return true;
  case kObjectNameId: objectName_ = reader.GetExpression(); return true;
  default: return XiResScriptHooks::ReadTypeProperty(reader, type);
  }
}

void XiResScriptVariableImp::ReadTypeName(XiResNodeReader& reader, const XiResVariableContext& scope,
                                          XiValueType& type) {
  // The first type stays in force; a later one is reported and not read.
  if (type) {
    Report(reader, kMessageTypeAfterType, GetName());
    return;
  }
  XiResArgumentImp::ReadTypeName(reader, scope, type);
}

void XiResScriptVariableImp::ReadClassName(XiResNodeReader& reader, const XiResVariableContext& scope,
                                           XiValueType& type) {
  const XiString className = XiResArgumentImp::ReadText(reader);
  // Looked up before the type is tested, because the exception below needs the class. After a
  // construction of class A, naming A is accepted and naming B gives 767. The accepted case
  // returns before the class-typed flag is set, so the variable still gets its object constructed
  // by Initialise.
  const XiResClassDef classDef = XiResArgumentImp::FindClassInScopes(className, scope.Get());
  // After a construction, the class it constructs may be named again.
  if (type && construction_ && classDef && type->GetClassDefPointer() == classDef.Get())
    return;
  if (type) {
    Report(reader, kMessageClassAfterType, GetName());
    return;
  }
  // From here on the variable starts without an object: NewValueOf gives it a null value and
  // Initialise empties it instead of constructing.
  SetClassTyped(true);
  // The type stays empty, so unless a later child supplies one, FinishDefinition adds 655 to this
  // message.
  if (!classDef) {
    Report(reader, kMessageUnknownClass, className);
    return;
  }
  type = XiResArgumentImp::ObjectTypeOf(classDef.Get());
}

void XiResScriptVariableImp::ReadConstruction(XiResNodeReader& reader,
                                              const XiResVariableContext& scope, XiValueType& type) {
  if (type) {
    Report(reader, kMessageConstructionAfterType, GetName());
    return;
  }
  construction_ = reader.GetExpression();
  if (!construction_ || !XiResScriptHooks::IsCallByName(*construction_)) {
    Report(reader, kMessageConstructionNotCall, GetName());
    return;
  }
  // The construction names the class: it gives the variable its type.
  construction_ = XiResScriptHooks::BindConstruction(*construction_, scope, reader, type);
}

// A refused definition ends with an empty value handle, which is why the methods below test the
// value before they use it.
void XiResScriptVariableImp::FinishDefinition(XiResNodeReader& reader, const XiValueType& type) {
  if (!type) {
    Report(reader, kMessageNoType, GetName());
    SetValueHandle(XiValue());
    return;
  }
  if (!XiResArgumentImp::CheckTextLength(reader, type)) {
    SetValueHandle(XiValue());
    return;
  }
  SetValueHandle(NewValueOf(type));
}

// Shared by FinishDefinition and Clone, so that a clone starts in the same state as a freshly read
// variable.
XiValue XiResScriptVariableImp::NewValueOf(const XiValueType& type) const {
  return IsClassTyped() ? XiValue::InitNullOfType(type, true) : XiValue::InitOfType(type);
}

// Temporaries ------------------------------------------------------------------------

XiResScriptVariable XiResScriptVariableImp::InitForType(const XiExprContext& context,
                                                        const XiValueType& type,
                                                        const XiResVariableContext& parentScope,
                                                        const XiExprContext& secondContext) {
  const XiResScriptVariable variable(new XiResScriptVariableImp());
  // Both contexts are stored before the object is made, because MakeTemporaryObject hands them the
  // object's scope.
  variable->context_ = context;
  variable->secondContext_ = secondContext;
  if (!type)
    return variable;
  variable->SetValueHandle(XiValue::InitNullOfType(type, false));
  if (type->GetTypeCode() == XiTypeCode::Object)
    variable->MakeTemporaryObject(variable->GetValue(), parentScope);
  return variable;
}

void XiResScriptVariableImp::MakeTemporaryObject(const XiValue& value,
                                                 const XiResVariableContext& parentScope) {
  const XiValueObject object = XiResScriptHooks::NewInstance(value->GetType()->GetClassDefPointer());
  value->SetObjectValue(object);
  XiResVariableContextImp* members = object ? XiResScriptHooks::ObjectMembers(*object) : nullptr;
  if (!members)
    return;
  // The members are linked to the parent scope first, so that neither context receives a scope
  // that is not yet linked.
  members->SetParent(parentScope);
  if (context_)
    context_->ReceiveObjectScope(*members);
  if (secondContext_)
    secondContext_->ReceiveObjectScope(*members);
}

// Initialising -----------------------------------------------------------------------

void XiResScriptVariableImp::Initialise(XiResVariableContextImp& scope) {
  // The cast selects the overload for expression contexts; without it this method would call
  // itself without end.
  Initialise(static_cast<XiExprContextImp&>(scope));
}

void XiResScriptVariableImp::Initialise(XiExprContextImp& context) {
  const XiValue value = GetValue();
  if (!value)
    return;
  // An array is touched only when its innermost element type is Object: an array of numbers keeps
  // its contents, while a single number becomes null. The object name is evaluated once, so all
  // elements constructed here share it.
  switch (value->GetTypeCode()) {
  case XiTypeCode::Object: InitialiseObject(value, context); return;
  case XiTypeCode::Array:
    if (HoldsObjectsAtBottom(value))
      InitialiseArrayObjects(value, construction_, ObjectNameIn(context), 0, IsClassTyped());
    return;
  default: value->SetNull(true); return;
  }
}

// The name expression is evaluated only when there is a construction to pass it to; a null result
// becomes an empty name.
XiString XiResScriptVariableImp::ObjectNameIn(XiExprContextImp& context) const {
  if (!construction_ || !objectName_)
    return XiString();
  const XiValue name = objectName_->Evaluate(context);
  return name && !name->IsNull() ? name->ToString() : XiString();
}

void XiResScriptVariableImp::InitialiseObject(const XiValue& value, XiExprContextImp& context) {
  if (IsClassTyped()) {
    value->SetObjectValue(XiValueObject());
    return;
  }
  XiValueObjectDefImp* classDef = value->GetType()->GetClassDefPointer();
  // Initialising a variable again while its earlier object still has holders therefore works on a
  // new instance.
  const XiValueObject object = FreeObjectOf(value, classDef);
  if (!object)
    return;
  // Without a construction the object is not constructed, it only gains one holder, the one that
  // Clear releases.
  if (!construction_) {
    if (XiResScriptHooks::CountsHolders(classDef))
      XiResScriptHooks::AdjustHolders(*object, true);
    return;
  }
  // This scope belongs to the class, not to the object, so each initialisation that has a scope
  // links it anew. It has to happen before Construct, which runs with that link in place.
  XiResVariableContextImp* thisScope = XiResScriptHooks::ClassThisScope(classDef);
  const XiResVariableContext parent = ScopeOfContext(context);
  if (thisScope && parent)
    thisScope->SetParent(parent);
  XiResScriptHooks::Construct(*object, construction_, ObjectNameIn(context));
  construction_->ReleaseValues();
}

// The start index applies to the outermost level only; nested arrays are done from 0. With start 2
// on an array of four rows, rows 0 and 1 are left alone and rows 2 and 3 are initialised in full.
// Unlike InitialiseObject, this calls Construct even when the construction is empty.
void XiResScriptVariableImp::InitialiseArrayObjects(const XiValue& array, const XiExpr& construction,
                                                    const XiString& name, int32_t start,
                                                    bool classTyped) {
  if (!IsArray(array))
    return;
  for (int32_t index = std::max(start, 0); index < array->GetCount(); ++index) {
    const XiValue element = array->GetArrayElement(index);
    if (IsArray(element)) {
      InitialiseArrayObjects(element, construction, name, 0, classTyped);
      continue;
    }
    if (!IsObject(element))
      continue;
    if (classTyped) {
      element->SetObjectValue(XiValueObject());
      continue;
    }
    const XiValueObject object = FreeObjectOf(element, element->GetType()->GetClassDefPointer());
    if (object)
      XiResScriptHooks::Construct(*object, construction, name);
  }
}

// Defaults and holders ---------------------------------------------------------------

void XiResScriptVariableImp::ResetToDefault() {
  XiValue value = GetValue();
  if (!value)
    return;
  if (default_)
    value.CopyFrom(default_);
  else
    value->SetNull(true);
}

void XiResScriptVariableImp::SetDefault(const XiValue& newDefault) {
  const XiValue value = GetValue();
  // A fresh value of the variable's type: a copy of an Object value would
  // share its object, which the copy below would then overwrite.
  default_ = value ? XiValue::InitNullOfType(value->GetType(), true) : XiValue();
  // A variable without a value has no type to offer, so the default takes the type of the value
  // given.
  if (!default_ && newDefault)
    default_ = XiValue::InitNullOfType(newDefault->GetType(), true);
  if (default_ && newDefault)
    default_.CopyFrom(newDefault);
}

// Reaches only an object held directly; arrays of objects are left as they are.
void XiResScriptVariableImp::AdjustObjectHolders(bool add) {
  const XiValue value = GetValue();
  const XiValueObject object = IsObject(value) ? value->GetObjectValue() : XiValueObject();
  if (object)
    XiResScriptHooks::AdjustHolders(*object, add);
}

// Gives up holders but leaves the objects in the value. An object whose count has dropped to zero
// can then be taken up again by FreeObjectOf at the next Initialise.
void XiResScriptVariableImp::Clear() {
  const XiValue value = GetValue();
  if (IsObject(value)) {
    const XiValueObject object = value->GetObjectValue();
    if (object)
      XiResScriptHooks::ReleaseHolder(*object);
    return;
  }
  if (IsArray(value) && HoldsObjectsAtBottom(value))
    ReleaseArrayObjects(value, 0);
}

void XiResScriptVariableImp::ReleaseArrayObjects(const XiValue& array, int32_t start) {
  // A hook that returns true has released the whole array, nested levels included; going on to the
  // loop would release each holder twice.
  if (!IsArray(array) || XiResScriptHooks::ReleaseArrayHolders(array, start))
    return;
  for (int32_t index = std::max(start, 0); index < array->GetCount(); ++index) {
    const XiValue element = array->GetArrayElement(index);
    if (IsArray(element)) {
      ReleaseArrayObjects(element, 0);
      continue;
    }
    const XiValueObject object = IsObject(element) ? element->GetObjectValue() : XiValueObject();
    if (object)
      XiResScriptHooks::ReleaseHolder(*object);
  }
}

// Cloning and resizing ---------------------------------------------------------------

XiVariable XiResScriptVariableImp::Clone() const {
  XiResScriptVariable clone(new XiResScriptVariableImp(*this));
  const XiValue value = GetValue();
  // A class-typed clone starts without objects, as the definition does: a
  // fresh instance would make a class with a member of its own class build
  // members without end.
  if (value)
    clone->SetValueHandle(NewValueOf(value->GetType()));
  else
    clone->SetValueHandle(XiValue());
  return XiVariable(clone.Get());
}

void XiResScriptVariableImp::Redimension(std::span<const int32_t> counts) { ResizeArray(counts); }

// Takes one count per array level, outermost first. Whether the array is live, that is, already
// initialised, is judged once from its first innermost object having holders, and before any
// resizing, which could remove that element.
void XiResScriptVariableImp::ResizeArray(std::span<const int32_t> sizes) {
  const XiValue value = GetValue();
  if (!IsArray(value) || sizes.empty())
    return;
  const XiValue first = InnermostFirstElement(value);
  const XiValueObject object = IsObject(first) ? first->GetObjectValue() : XiValueObject();
  const bool live = object && XiResScriptHooks::HolderCount(*object) != 0;
  ResizeArrayLevel(value, construction_, sizes, live);
}

// Existing inner arrays are resized before their own level. For a 2 by 3 array and counts {4, 5},
// rows 0 and 1 go from 3 to 5 elements, then the outer level grows from 2 to 4. With {4} alone the
// recursion gets an empty span and the rows keep their length.
void XiResScriptVariableImp::ResizeArrayLevel(const XiValue& array, const XiExpr& construction,
                                              std::span<const int32_t> sizes, bool live) {
  if (sizes.empty() || !IsArray(array))
    return;
  const XiValue first = array->GetArrayElement(0);
  if (IsArray(first)) {
    for (int32_t index = 0; index < array->GetCount(); ++index)
      ResizeArrayLevel(array->GetArrayElement(index), construction, sizes.subspan(1), live);
  }
  const int32_t oldSize = array->GetCount();
  const int32_t newSize = sizes.front();
  // A negative count leaves its level alone: {-1, 5} resizes only the rows. Inner levels have been
  // handled by this point, so returning here does not skip them.
  if (newSize < 0 || newSize == oldSize)
    return;
  const bool holdsObjects = IsObject(first) || IsArray(first);
  // Has to come before the resize, while the elements to be dropped can still be reached: going
  // from 4 to 2 releases the objects at 2 and 3.
  if (live && holdsObjects && newSize < oldSize)
    ReleaseArrayObjects(array, newSize);
  array->ResizeArray(newSize, IsClassTyped());
  // Has to come after the resize, when the new elements exist: going from 2 to 4 starts at index
  // 2, so live objects at 0 and 1 are not replaced. No context is at hand to evaluate the object
  // name, so it is empty.
  if (live && holdsObjects && newSize > oldSize)
    InitialiseArrayObjects(array, construction, XiString(), oldSize, IsClassTyped());
}

// Comparing with a snapshot ----------------------------------------------------------

bool XiResScriptVariableImp::CollectIfChanged(XiVariableList& list, const XiVariableImp& other) {
  const XiValue own = GetValue();
  const XiValue theirs = other.GetValue();
  // With a value missing on either side nothing is listed, and the variable counts as unchanged.
  if (!own || !theirs)
    return false;
  bool changed = false;
  if (IsArray(own)) {
    changed = !ValuesEqual(own, theirs);
  } else if (IsObject(own)) {
    const XiValueObject object = own->GetObjectValue();
    const XiValueObject otherObject = IsObject(theirs) ? theirs->GetObjectValue() : XiValueObject();
    // A variable that holds no object counts as unchanged, even when the snapshot holds one; the
    // reverse counts as changed. CollectChanged may append members to the list, and these then
    // stand before the variable itself, appended below.
    changed = object && (!otherObject || XiResScriptHooks::CollectChanged(*object, list, *otherObject));
  } else {
    changed = own->Compare(*theirs, kNullsFirst) != 0;
  }
  if (changed)
    list.Append(XiVariable(this));
  return changed;
}

// Two missing values are equal, a missing and a present one are not; the same rule holds below for
// objects within Object values. Arrays must agree in count at each level before their elements are
// compared in order.
bool XiResScriptVariableImp::ValuesEqual(const XiValue& a, const XiValue& b) {
  if (!a || !b)
    return !a && !b;
  if (IsArray(a)) {
    if (!IsArray(b) || a->GetCount() != b->GetCount())
      return false;
    for (int32_t index = 0; index < a->GetCount(); ++index) {
      if (!ValuesEqual(a->GetArrayElement(index), b->GetArrayElement(index)))
        return false;
    }
    return true;
  }
  if (IsObject(a)) {
    if (!IsObject(b))
      return false;
    const XiValueObject left = a->GetObjectValue();
    const XiValueObject right = b->GetObjectValue();
    if (!left || !right)
      return !left && !right;
    return MembersEqual(*left, *right);
  }
  return a->Compare(*b, kNullsFirst) == 0;
}
