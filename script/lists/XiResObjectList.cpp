/*
 * Implements the script list and its cursor, together with the class definitions that build the
 * call nodes for them. A definition looks up a method name in a table and makes the node; when the
 * node runs, it finds its list or cursor with ObjectListOf or ObjectListIterOf and calls it.
 * Holders are counted by hand: storing an object in an element or in list_ adds one, and dropping
 * it gives one back. Giving one back may run a script destructor, so the array or list_ is changed
 * before that happens.
 */
#include "script/lists/XiResObjectList.h"

#include "script/lists/XiExprObjectList.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiResObjectListClassDefImp)
XI_DEFINE_IDENTITY(XiResObjectListIterClassDefImp)
XI_DEFINE_IDENTITY(XiResObjectListObjectImp)
XI_DEFINE_IDENTITY(XiResObjectListIterObjectImp)

namespace {

constexpr int32_t kHandleValue = 3;

//! A node made by its maker and read from the call.
using NodeMaker = XiExprObjectListCallImp* (*)();

// Gives each node class a function of one common signature, so that a table can hold it as a
// pointer. The new node belongs to the caller, which passes it to ReadNode.
template <class Node>
XiExprObjectListCallImp* MakeNode() {
  return new Node();
}

struct MethodEntry {
  const char* name;
  NodeMaker maker;
};

// A new list method needs a row here and a node class; MakeMethodNode takes the table's length
// from its type. GetObject is in both tables, with a different node in each.
constexpr MethodEntry kListMethods[] = {
    {"Add", &MakeNode<XiExprObjectListAddImp>},
    {"ReplaceObject", &MakeNode<XiExprObjectListReplaceObjectImp>},
    {"Delete", &MakeNode<XiExprObjectListDeleteImp>},
    {"Clear", &MakeNode<XiExprObjectListClearImp>},
    {"GetObject", &MakeNode<XiExprObjectListGetObjectImp>},
    {"GetCount", &MakeNode<XiExprObjectListGetCountImp>},
};

constexpr MethodEntry kCursorMethods[] = {
    {"Head", &MakeNode<XiExprObjectListIterHeadImp>},
    {"Next", &MakeNode<XiExprObjectListIterNextImp>},
    {"GetCounters", &MakeNode<XiExprObjectListIterGetCountersImp>},
    {"Valid", &MakeNode<XiExprObjectListIterValidImp>},
    {"GetObject", &MakeNode<XiExprObjectListIterGetObjectImp>},
};

XiExpr ReadNode(XiExprObjectListCallImp* node, XiResNodeReader& call) {
  // The handle takes the node over before reading starts, so the raw pointer stays valid for
  // ReadFrom and the node has an owner throughout.
  const XiExpr handle(node);
  node->ReadFrom(call);
  return handle;
}

template <size_t count>
XiExpr MakeMethodNode(const MethodEntry (&table)[count], const XiString& name, XiResNodeReader& call) {
  // Nothing is read from the call unless a name matches, so for an unknown method the reader stays
  // where it was.
  for (const MethodEntry& entry : table) {
    if (std::strcmp(entry.name, name.GetText()) == 0)
      return ReadNode(entry.maker(), call);
  }
  return XiExpr();
}

//! One holder more for the object the value holds; nothing without one.
void HoldObjectOf(const XiValue& value) {
  // An empty value and a value without an object both end as an empty handle here.
  const XiValueObject object = value ? value->GetObjectValue() : XiValueObject();
  if (!object)
    return;
  // Script objects take the holder directly and other objects go through the hooks. Releasing has
  // no such split: ReleaseHolder is called for both.
  if (XiResScriptObjectImp* script = AsScriptObject(object.Get()))
    script->AddHolder();
  else
    XiResScriptHooks::AdjustHolders(*object, true);
}

//! One holder less for the object the value holds; nothing without one.
void ReleaseObjectOf(const XiValue& value) {
  // Each call has to answer one earlier HoldObjectOf for the same element or list_, or the
  // object's count no longer matches the references to it.
  const XiValueObject object = value ? value->GetObjectValue() : XiValueObject();
  if (object)
    XiResScriptHooks::ReleaseHolder(*object);
}

// Tests the type only. An Object value that refers to no object passes, so a list can contain an
// element with a null object, and it counts like the others.
bool IsObject(const XiValue& value) { return value && value->GetTypeCode() == XiTypeCode::Object; }

} // namespace

// Class definitions --------------------------------------------------------------------------

XiValueObject XiResObjectListClassDefImp::CreateInstance() {
  return XiValueObject(new XiResObjectListObjectImp(this));
}

XiResClassDef XiResObjectListClassDefImp::Copy() const {
  return XiResClassDef(new XiResObjectListClassDefImp(*this));
}

XiExpr XiResObjectListClassDefImp::MakeConstructorCall(XiResFunctionDefBaseImp&, XiResNodeReader& call,
                                                       const XiResVariableContext&) {
  return ReadNode(new XiExprObjectListConstructImp(), call);
}

XiExpr XiResObjectListClassDefImp::MakeMethodCall(XiResFunctionDefBaseImp& function, XiResNodeReader& call,
                                                  const XiResVariableContext&, XiResCallKind) {
  // The name alone picks the node; scope and call kind play no part.
  return MakeMethodNode(kListMethods, function.GetName(), call);
}

XiResBuiltInClassDef XiResObjectListClassDefImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiResBuiltInClassDef classDef(new XiResObjectListClassDefImp());
  classDef->Declare(reader, scope);
  const XiResScriptVariable handle(new XiResScriptVariableImp("_handle", XiValue::InitFromLong(kHandleValue)));
  (void)classDef->GetMemberScope()->AddVariable(XiResVariable(handle.Get()));
  return classDef;
}

XiValueObject XiResObjectListIterClassDefImp::CreateInstance() {
  return XiValueObject(new XiResObjectListIterObjectImp(this));
}

XiResClassDef XiResObjectListIterClassDefImp::Copy() const {
  return XiResClassDef(new XiResObjectListIterClassDefImp(*this));
}

XiExpr XiResObjectListIterClassDefImp::MakeConstructorCall(XiResFunctionDefBaseImp&, XiResNodeReader& call,
                                                           const XiResVariableContext&) {
  return ReadNode(new XiExprObjectListIterConstructImp(), call);
}

XiExpr XiResObjectListIterClassDefImp::MakeMethodCall(XiResFunctionDefBaseImp& function,
                                                      XiResNodeReader& call, const XiResVariableContext&,
                                                      XiResCallKind) {
  return MakeMethodNode(kCursorMethods, function.GetName(), call);
}

XiResBuiltInClassDef XiResObjectListIterClassDefImp::Make(XiResNodeReader& reader,
                                                          const XiResVariableContext& scope) {
  const XiResBuiltInClassDef classDef(new XiResObjectListIterClassDefImp());
  classDef->Declare(reader, scope);
  return classDef;
}

// Lists --------------------------------------------------------------------------------------

int32_t XiResObjectListObjectImp::Compare(const XiValueObjectImp&, int32_t) const { return kNotComparable; }

void XiResObjectListObjectImp::AssignFrom(const XiValueImp& value) {
  // The base's part comes first, then the elements. Assigning a list to itself appends nothing,
  // because AppendAll skips its own list.
  XiResScriptObjectImp::AssignFrom(value);
  AppendListOf(value);
}

void XiResObjectListObjectImp::CopyFrom(XiResScriptClassDefImp* classDef, const XiValue& source, bool adoptClass) {
  // The base copies level by level through this operation: the list is appended once, at the class's own level.
  if (!source || !classDef)
    return;
  XiResScriptObjectImp::CopyFrom(classDef, source, adoptClass);
  AppendListOf(*source);
}

// Adds to what the list already contains and never clears it: a list of 2 elements given a source
// of 3 ends with 5. A value that holds no list changes nothing.
void XiResObjectListObjectImp::AppendListOf(const XiValueImp& value) {
  if (value.GetTypeCode() != XiTypeCode::Object)
    return;
  const XiValueObject held = value.GetObjectValue();
  if (held && held->IsKindOf(StaticClassId()))
    AppendAll(static_cast<const XiResObjectListObjectImp&>(*held));
}

XiValueObject XiResObjectListObjectImp::CloneObject() const {
  // The copy constructor leaves elements_ out on purpose of the count: shared elements would be
  // released by both lists although only one holder was added. Elements reach another list through
  // Add, which adds a holder for each.
  return XiValueObject(new XiResObjectListObjectImp(*this));
}

void XiResObjectListObjectImp::Destroy() {
  XiResScriptObjectImp::Destroy();
  // Gives the holders back here, as the defaulted destructor does not do it. On an empty list
  // Clear does nothing, so a repeated Destroy releases no object twice.
  Clear();
}

void XiResObjectListObjectImp::Add(const XiValue& value) {
  if (!IsObject(value))
    return;
  // The element is a new value and not the caller's own. ReplaceObject later writes into the
  // element, which would otherwise change the caller's variable as well.
  const XiValue element = XiValue::InitNullOfType(value->GetType(), false);
  element->SetObjectValue(value->GetObjectValue());
  HoldObjectOf(element);
  elements_.Append(element);
}

void XiResObjectListObjectImp::AppendAll(const XiResObjectListObjectImp& source) {
  // Appending a list to itself would raise the count with every step, so the loop below would
  // never reach its end.
  if (&source == this)
    return;
  for (int32_t index = 0; index < source.GetCount(); ++index)
    Add(*source.elements_.SlotAt(index));
}

bool XiResObjectListObjectImp::ReplaceObject(int32_t index, const XiValue& value) {
  if (index < 0 || index >= GetCount() || !IsObject(value))
    return false;
  const XiValue& element = *elements_.SlotAt(index);
  // Keeps the old object at hand, since the next line overwrites the element's reference to it.
  const XiValueObject previous = element->GetObjectValue();
  element->SetObjectValue(value->GetObjectValue());
  // The new object is held before the old one is released. When both are the same object with one
  // holder, the count goes 1, 2, 1 and never touches 0.
  HoldObjectOf(element);
  // Last step, because a destructor run from here may change the list. The reference element
  // points into the array and must not be used after this.
  if (previous)
    XiResScriptHooks::ReleaseHolder(*previous);
  return true;
}

bool XiResObjectListObjectImp::Delete(const XiValue& value) {
  if (!IsObject(value))
    return false;
  const XiValueObject object = value->GetObjectValue();
  for (int32_t index = 0; index < GetCount(); ++index) {
    // A copy of the handle, not a reference into the array: it has to outlive RemoveAt so that the
    // holder can be released afterwards.
    const XiValue element = *elements_.SlotAt(index);
    // Compares object identity, not content. Deleting A from A, B, A removes the first A only, and
    // a value without an object matches the first element without one.
    if (element->GetObjectValue().Get() != object.Get())
      continue;
    (void)elements_.RemoveAt(index);
    ReleaseObjectOf(element);
    return true;
  }
  return false;
}

void XiResObjectListObjectImp::Clear() {
  // Taken out first: a destructor that runs while the objects are let go may
  // use the list again.
  XiTypedArray<XiValue> released(10);
  // Moves the elements over from the front, which keeps their order for the release below.
  while (GetCount() > 0) {
    released.Append(*elements_.SlotAt(0));
    (void)elements_.RemoveAt(0);
  }
  // Walks the local array, so elements that a destructor adds to the list meanwhile are neither
  // released nor lost. With A and B, the holder of B is still in place while A is let go.
  for (int32_t index = 0; index < released.Count(); ++index)
    ReleaseObjectOf(*released.SlotAt(index));
}

bool XiResObjectListObjectImp::GetObject(int32_t index, const XiValue& target) const {
  // A refused call returns before the target is touched. An empty list refuses every index, 0
  // included.
  if (index < 0 || index >= GetCount() || !IsObject(target))
    return false;
  // The target may be an object's member: the sharing routine tells the
  // cycle check when that may close a cycle.
  (void)ShareObjectValue(*target, **elements_.SlotAt(index)); // false only when it held the object already
  return true;
}

// Cursors ------------------------------------------------------------------------------------

int32_t XiResObjectListIterObjectImp::Compare(const XiValueObjectImp&, int32_t) const {
  return kNotComparable;
}

void XiResObjectListIterObjectImp::AssignFrom(const XiValueImp& value) {
  XiResScriptObjectImp::AssignFrom(value);
  AttachToListOf(value);
}

void XiResObjectListIterObjectImp::CopyFrom(XiResScriptClassDefImp* classDef, const XiValue& source,
                                            bool adoptClass) {
  // An empty source or a missing class definition leaves the cursor on its current list and index.
  if (!source || !classDef)
    return;
  XiResScriptObjectImp::CopyFrom(classDef, source, adoptClass);
  AttachToListOf(*source);
}

void XiResObjectListIterObjectImp::AttachToListOf(const XiValueImp& value) {
  if (value.GetTypeCode() != XiTypeCode::Object)
    return;
  const XiValueObject held = value.GetObjectValue();
  // Assigning a cursor to itself stops here; going on would attach it to its own list again and
  // set its index back to 0.
  if (!held || held.Get() == this || !held->IsKindOf(StaticClassId()))
    return;
  // A source cursor without a list leaves this one attached where it is. Otherwise both cursors
  // share the list, but each has its own list_ value, holder and index.
  const XiValue list = static_cast<const XiResObjectListIterObjectImp&>(*held).list_;
  if (list)
    Attach(list);
}

XiValueObject XiResObjectListIterObjectImp::CloneObject() const {
  return XiValueObject(new XiResObjectListIterObjectImp(*this));
}

void XiResObjectListIterObjectImp::Destroy() {
  XiResScriptObjectImp::Destroy();
  Detach();
}

void XiResObjectListIterObjectImp::Detach() {
  // The fields are emptied before the holder is released. Should a destructor come back to this
  // cursor, it finds it unattached, and a second Detach has nothing to release.
  const XiValue list = list_;
  list_ = XiValue();
  index_ = 0;
  ReleaseObjectOf(list);
}

void XiResObjectListIterObjectImp::Attach(const XiValue& listValue) {
  // A value of another type leaves the cursor on its current list and index.
  if (!IsObject(listValue))
    return;
  // The cursor gets its own value, so giving the caller's variable another object later does not
  // move the cursor to another list.
  const XiValue list = XiValue::InitNullOfType(listValue->GetType(), false);
  list->SetObjectValue(listValue->GetObjectValue());
  HoldObjectOf(list); // before the old list goes: it may be the same one
  // Also sets the index to 0, so attaching to the same list again restarts the walk.
  Detach();
  list_ = list;
}

// Looked up anew at each use. An attached object that is not a list gives null here, and the
// cursor then behaves as over an empty list.
XiResObjectListObjectImp* XiResObjectListIterObjectImp::List() const { return ObjectListOf(list_); }

int32_t XiResObjectListIterObjectImp::Count() const {
  const XiResObjectListObjectImp* list = List();
  // Reads the list's present count, so a list that shrinks during a walk can make Valid false
  // without the cursor moving.
  return list ? list->GetCount() : 0;
}

bool XiResObjectListIterObjectImp::GetObject(const XiValue& target) const {
  const XiResObjectListObjectImp* list = List();
  // The range check is left to the list, which returns false once the index has reached the count.
  return list && list->GetObject(index_, target);
}

XiString XiResObjectListIterObjectImp::GetCounters() const {
  XiString text;
  // A cursor just attached to a list of 3 gives "array size is 3 index is 0"; one without a list
  // shows size 0.
  text.Format("array size is %d index is %d", Count(), index_);
  return text;
}

// Lookups and registration -------------------------------------------------------------------

XiResObjectListObjectImp* ObjectListOf(const XiValue& value) {
  if (!IsObject(value))
    return nullptr;
  const XiValueObject object = value->GetObjectValue();
  // The class check must precede the cast below, which does not test anything itself.
  if (!object || !object->IsKindOf(XiResObjectListObjectImp::StaticClassId()))
    return nullptr;
  // The plain pointer adds no holder. It stays good only as long as the value, or something else,
  // keeps the object alive.
  return static_cast<XiResObjectListObjectImp*>(object.Get());
}

XiResObjectListIterObjectImp* ObjectListIterOf(const XiValue& value) {
  if (!IsObject(value))
    return nullptr;
  const XiValueObject object = value->GetObjectValue();
  if (!object || !object->IsKindOf(XiResObjectListIterObjectImp::StaticClassId()))
    return nullptr;
  return static_cast<XiResObjectListIterObjectImp*>(object.Get());
}

void RegisterObjectListClass() {
  // Only makes the maker known; a class definition comes into being when Make runs for a
  // declaration.
  RegisterClassMaker(XiResObjectListClassDefImp::kKind, &XiResObjectListClassDefImp::Make);
}

void RegisterObjectListIterClass() {
  // Separate from the list's registration, so a script environment that offers cursors over lists
  // needs both calls.
  RegisterClassMaker(XiResObjectListIterClassDefImp::kKind, &XiResObjectListIterClassDefImp::Make);
}
