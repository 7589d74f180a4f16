/*
 * Runs the script calls on object lists and their cursors as expression nodes. A node class brings
 * a Shape, which tells the base how many arguments to read, bind and evaluate, and a Perform,
 * which does the operation itself. ReadFrom fills the argument slots, Bind or the first Evaluate
 * binds them, and Evaluate computes the object and its arguments, hands them to Perform and then
 * releases the deferred ones. An empty result means the call could not be made, while false is an
 * answer of the operation.
 */
#include "script/lists/XiExprObjectList.h"

#include "script/lists/XiResObjectList.h"

XI_DEFINE_IDENTITY(XiExprObjectListCallImp)

namespace {

constexpr int32_t kObjectId = 1911;
constexpr int32_t kIndexId = 1913;
constexpr int32_t kListToCopyId = 1912;
constexpr int32_t kListId = 1633;

using Shape = XiExprObjectListCallImp::Shape;

// The order of the ids fixes the slots. In kIndexObject the index (1913) reaches Perform as
// values[0] and the object (1911) as values[1], so reordering the ids means changing the Perform
// methods too. Entries past the count are filler that no loop reaches.
constexpr Shape kNone{XiTypeCode::Boolean, 0, {0, 0}, {false, false}, false};
constexpr Shape kObjectDeferred{XiTypeCode::Boolean, 1, {kObjectId, 0}, {true, false}, false};
constexpr Shape kObject{XiTypeCode::Boolean, 1, {kObjectId, 0}, {false, false}, false};
constexpr Shape kIndexObjectDeferred{XiTypeCode::Boolean, 2, {kIndexId, kObjectId}, {false, true}, false};
constexpr Shape kIndexObject{XiTypeCode::Boolean, 2, {kIndexId, kObjectId}, {false, false}, false};
constexpr Shape kCount{XiTypeCode::LongInt, 0, {0, 0}, {false, false}, false};
constexpr Shape kText{XiTypeCode::String, 0, {0, 0}, {false, false}, false};
constexpr Shape kListCopy{XiTypeCode::Boolean, 1, {kListToCopyId, 0}, {true, false}, true};
constexpr Shape kListAttach{XiTypeCode::Boolean, 1, {kListId, 0}, {true, false}, true};

// A false made here is still a value, unlike the empty XiValue() that a Perform returns when it
// has no object to work on.
XiValue Flag(bool flag) { return XiValue::InitFromBool(flag ? 1 : 0); }

} // namespace

// The call base ----------------------------------------------------------------------------

XiExprObjectListCallImp::XiExprObjectListCallImp(const XiExprObjectListCallImp& other)
    : XiExprImp(), shape_(other.shape_) {
  // Copies all three slots whatever the count is. The flag unbound_ is left out, so it starts at 1
  // again and the clone of an already evaluated constructor node binds its own arguments.
  for (int32_t index = 0; index <= kMaxFurther; ++index)
    arguments_[index].InitCopy(other.arguments_[index]);
}

XiExprType XiExprObjectListCallImp::GetTypeCode() const { return ToExprType(shape_.result); }

XiValueType XiExprObjectListCallImp::GetType() const { return XiValueTypeImp::InitOfCode(shape_.result); }

XiString XiExprObjectListCallImp::BuildText(XiExprTextInfoImp&) { return XiString(); }

// Compares identity, so a clone is not equal to the node it was made from, even with the same
// arguments.
bool XiExprObjectListCallImp::Equals(const XiExpr& other) const { return other.Get() == this; }

bool XiExprObjectListCallImp::Write(XiResOutputImp&) const { return false; }

void XiExprObjectListCallImp::ReadFrom(XiResNodeReader& reader) {
  // The first child is taken by position and its property id is not looked at. A call without
  // children leaves the slots as they are.
  if (!reader.Next())
    return;
  arguments_[0].ReadFrom(reader);
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    // Slot 0 belongs to the object, so 0 can also stand for "not found". With kIndexObject, id
    // 1911 matches at index 1 and gives slot 2, while id 1912 stays at 0 and is reported; reading
    // then goes on with the next child.
    int32_t slot = 0;
    for (int32_t index = 0; index < shape_.count && slot == 0; ++index) {
      if (shape_.ids[index] == id)
        slot = index + 1;
    }
    if (slot == 0)
      (void)reader.ReportUnexpectedProperty();
    else
      arguments_[slot].ReadFrom(reader);
  }
}

void XiExprObjectListCallImp::BindArguments(XiExprContextImp& context) {
  // The bound is inclusive because the object comes on top of the counted arguments: a count of 2
  // binds slots 0, 1 and 2.
  for (int32_t index = 0; index <= shape_.count; ++index) {
    XiResActionArgument& argument = arguments_[index];
    // The cleared expression is the record of a failed bind: Evaluate finds the gap and gives up.
    if (!argument.Bind(context))
      argument.SetExpression(XiExpr());
  }
}

void XiExprObjectListCallImp::Bind(XiExprContextImp& context) {
  if (!shape_.constructor)
    BindArguments(context);
}

bool XiExprObjectListCallImp::Check(const XiExprErrorSink&) {
  for (int32_t index = 0; index <= shape_.count; ++index) {
    if (!arguments_[index].GetSourceExpression())
      return false;
  }
  return true;
}

XiValue XiExprObjectListCallImp::Evaluate(XiExprContextImp& context) {
  if (shape_.constructor && unbound_) {
    // Cleared before binding, so the node binds only once. A bind that failed is not tried again,
    // and later evaluations end at the check below.
    unbound_ = 0;
    BindArguments(context);
  }
  // All slots are checked before the first one is evaluated. A call with a gap therefore causes no
  // side effects through its other arguments and leaves no deferred values behind.
  for (int32_t index = 0; index <= shape_.count; ++index) {
    if (!arguments_[index].GetExpression())
      return XiValue();
  }
  // The object is evaluated first, then the arguments in slot order. They are evaluated even when
  // the object turns out empty; only Perform is skipped then.
  const XiValue self = arguments_[0].Evaluate(context, false);
  XiValue values[kMaxFurther];
  for (int32_t index = 0; index < shape_.count; ++index)
    values[index] = arguments_[index + 1].Evaluate(context, shape_.deferred[index]);
  const XiValue result = self ? Perform(self, values) : XiValue();
  // Must come after Perform, which still works with the deferred values. With kIndexObjectDeferred
  // only slot 2 is released, since its flags are {false, true}.
  for (int32_t index = 0; index < shape_.count; ++index) {
    if (shape_.deferred[index])
      arguments_[index + 1].ReleaseValues();
  }
  return result;
}

// The list's calls -------------------------------------------------------------------------

#define XI_OBJECT_LIST_NODE_BODY(Class, shape)                                                     \
  XI_DEFINE_IDENTITY(Class)                                                                        \
  Class::Class() : XiExprObjectListCallImp(shape) {}                                               \
  XiExpr Class::Clone() const { return XiExpr(new Class(*this)); }

// Each row ties a class to its shape, and the Perform of that class relies on the count and id
// order given there.
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListConstructImp, kListCopy)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListAddImp, kObjectDeferred)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListReplaceObjectImp, kIndexObjectDeferred)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListDeleteImp, kObject)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListClearImp, kNone)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListGetObjectImp, kIndexObject)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListGetCountImp, kCount)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListIterConstructImp, kListAttach)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListIterHeadImp, kNone)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListIterNextImp, kNone)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListIterGetCountersImp, kText)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListIterValidImp, kNone)
XI_OBJECT_LIST_NODE_BODY(XiExprObjectListIterGetObjectImp, kObject)

#undef XI_OBJECT_LIST_NODE_BODY

XiValue XiExprObjectListConstructImp::Perform(const XiValue& self, const XiValue* values) {
  XiResObjectListObjectImp* list = ObjectListOf(self);
  if (!list)
    return XiValue();
  // A value that holds no list, or an empty one, adds nothing and the call still gives true.
  if (const XiResObjectListObjectImp* source = ObjectListOf(values[0]))
    list->AppendAll(*source);
  return Flag(true);
}

XiValue XiExprObjectListAddImp::Perform(const XiValue& self, const XiValue* values) {
  XiResObjectListObjectImp* list = ObjectListOf(self);
  if (!list || !values[0])
    return XiValue();
  list->Add(values[0]);
  return Flag(true);
}

XiValue XiExprObjectListReplaceObjectImp::Perform(const XiValue& self, const XiValue* values) {
  XiResObjectListObjectImp* list = ObjectListOf(self);
  if (!list || !values[1])
    return XiValue();
  // False means that the index is outside the list or the new value is not of type Object; the
  // element is unchanged then.
  return Flag(list->ReplaceObject(values[0].AsInt(), values[1]));
}

XiValue XiExprObjectListDeleteImp::Perform(const XiValue& self, const XiValue* values) {
  XiResObjectListObjectImp* list = ObjectListOf(self);
  if (!list || !values[0])
    return XiValue();
  return Flag(list->Delete(values[0]));
}

XiValue XiExprObjectListClearImp::Perform(const XiValue& self, const XiValue*) {
  XiResObjectListObjectImp* list = ObjectListOf(self);
  if (!list)
    return XiValue();
  list->Clear();
  return Flag(true);
}

XiValue XiExprObjectListGetObjectImp::Perform(const XiValue& self, const XiValue* values) {
  const XiResObjectListObjectImp* list = ObjectListOf(self);
  if (!list || !values[1])
    return XiValue();
  // The second argument is an output: the list puts the element's object into the value that the
  // argument evaluated to. With 3 elements, index 3 gives false and leaves the target alone.
  return Flag(list->GetObject(values[0].AsInt(), values[1]));
}

XiValue XiExprObjectListGetCountImp::Perform(const XiValue& self, const XiValue*) {
  const XiResObjectListObjectImp* list = ObjectListOf(self);
  return list ? XiValue::InitFromLong(list->GetCount()) : XiValue();
}

// The cursor's calls -----------------------------------------------------------------------

XiValue XiExprObjectListIterConstructImp::Perform(const XiValue& self, const XiValue* values) {
  XiResObjectListIterObjectImp* cursor = ObjectListIterOf(self);
  // Stricter than the list's constructor: an empty argument gives an empty result here.
  if (!cursor || !values[0])
    return XiValue();
  cursor->Attach(values[0]);
  return Flag(true);
}

XiValue XiExprObjectListIterHeadImp::Perform(const XiValue& self, const XiValue*) {
  XiResObjectListIterObjectImp* cursor = ObjectListIterOf(self);
  if (!cursor)
    return XiValue();
  cursor->Head();
  return Flag(true);
}

XiValue XiExprObjectListIterNextImp::Perform(const XiValue& self, const XiValue*) {
  XiResObjectListIterObjectImp* cursor = ObjectListIterOf(self);
  if (!cursor)
    return XiValue();
  cursor->Next();
  return Flag(true);
}

XiValue XiExprObjectListIterGetCountersImp::Perform(const XiValue& self, const XiValue*) {
  const XiResObjectListIterObjectImp* cursor = ObjectListIterOf(self);
  return cursor ? XiValue::InitFromString(cursor->GetCounters()) : XiValue();
}

XiValue XiExprObjectListIterValidImp::Perform(const XiValue& self, const XiValue*) {
  const XiResObjectListIterObjectImp* cursor = ObjectListIterOf(self);
  // With 2 elements this is true at index 0 and 1 and false at 2. A cursor without a list gives
  // false at once; the empty value only tells that self holds no cursor.
  return cursor ? Flag(cursor->Valid()) : XiValue();
}

XiValue XiExprObjectListIterGetObjectImp::Perform(const XiValue& self, const XiValue* values) {
  const XiResObjectListIterObjectImp* cursor = ObjectListIterOf(self);
  if (!cursor || !values[0])
    return XiValue();
  // Past the end, or without a list, this is false and the target keeps the object it had.
  return Flag(cursor->GetObject(values[0]));
}
