#include "script/XiResObject.h"

#include "core/XiError.h"
#include "core/XiResScopeChanges.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprVariable.h"
#include "script/XiResClassDef.h"
#include "script/XiResScriptHooks.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResScriptCommon.h"

#include <algorithm>
#include <span>
#include <typeinfo>

XI_DEFINE_IDENTITY(XiResScriptObjectImp)

namespace {

using xiscript::kThisName;
using xiscript::IsObjectValue;
using xiscript::SameName;

bool IsArrayValue(const XiValue& value) { return value && value->GetTypeCode() == XiTypeCode::Array; }

//! True when the array's innermost elements are Object values.
bool HoldsObjects(const XiValueImp& array) {
  const XiValueTypeImp* element = array.GetType()->GetElementType().Get();
  for (int32_t depth = 0; element && element->GetTypeCode() == XiTypeCode::Array && depth < 100; ++depth)
    element = element->GetElementType().Get();
  return element && element->GetTypeCode() == XiTypeCode::Object;
}

void CopyArrayInto(const XiValue& target, const XiValue& source);

//! The Object rule of the level copy: the member object receives the source's
//! object class level by class level. A source that is being copied already
//! (a cycle of objects) leaves the target without object, as value copies do.
void CopyObjectInto(const XiValue& target, const XiValue& source) {
  XiResScriptObjectImp* from = ScriptObjectOf(source);
  if (!from || from->GetBusyMarker() != 0) {
    target->SetObjectValue(XiValueObject());
    return;
  }
  if (!ScriptObjectOf(target))
    target->SetObjectValue(from->GetClass()->CreateInstance());
  XiResScriptObjectImp* into = ScriptObjectOf(target);
  if (!into)
    return;
  from->SetBusyMarker(reinterpret_cast<uintptr_t>(into));
  into->CopyFrom(from->GetClass(), source, true);
  from->SetBusyMarker(0);
}

void CopyElementInto(const XiValue& target, const XiValue& source) {
  if (!target || !source)
    return;
  if (IsArrayValue(source)) {
    CopyArrayInto(target, source);
    return;
  }
  if (IsObjectValue(target)) {
    CopyObjectInto(target, source);
    return;
  }
  target->CopyFrom(*source);
}

void CopyArrayInto(const XiValue& target, const XiValue& source) {
  if (!IsArrayValue(target) || !IsArrayValue(source))
    return;
  target->ResizeArray(source->GetCount(), false);
  for (int32_t index = 0; index < source->GetCount(); ++index)
    CopyElementInto(target->GetArrayElement(index), source->GetArrayElement(index));
}

//! A scope-free copy of one member from the source's member.
void CopyMember(XiResVariableImp& target, const XiResVariableImp& source) {
  const XiValue value = target.GetValue();
  if (!value)
    return;
  switch (value->GetTypeCode()) {
  case XiTypeCode::Array: CopyArrayInto(value, source.GetValue()); return;
  case XiTypeCode::Object: CopyObjectInto(value, source.GetValue()); return;
  default: target.CopyValueFrom(source); return;
  }
}

//! A call-node child of the parameter whose expression refers to the variable.
XiResNode ArgumentChild(const XiResCompositeProperty& schema, const XiString& parameter,
                        const XiResVariable& variable) {
  const XiResBaseProperty definition = schema->FindChild(parameter, nullptr);
  if (!definition)
    return XiResNode();
  const XiResNode child = XiResNodeImp::Create(definition, definition->GetPosition(), false);
  (void)child->SetExpression(XiExprVariableImp::Make(XiVariable(variable.Get()), XiExprVariableImp::kNamed));
  return child;
}

//! The name of the copy constructor's source parameter: its parameter other than "this".
XiString SourceParameterName(const XiResFunctionDefBaseImp& constructor) {
  for (int32_t index = 0; index < constructor.ArgumentListCount(); ++index) {
    const XiResArgument argument = constructor.GetArgumentAt(index);
    if (argument && !SameName(argument->GetName(), kThisName))
      return argument->GetName();
  }
  return XiString();
}

//! Goes up whenever a member may have started to share an existing object:
//! only then can an object that was proven to lie on no cycle come to lie on one.
uint32_t& SharingEpoch() {
  static uint32_t epoch = 1;
  return epoch;
}

void NoteSharing() { ++SharingEpoch(); }

//! The most objects and values the walk below visits before it gives up.
constexpr int32_t kSharingWalkObjects = 8;
constexpr int32_t kSharingWalkValues = 64;

//! Whether an object that starts being shared by a target value may reach
//! that value through members, as the cycle check walks them. Only then can
//! the link from the target's holder to the object close a cycle; a link that
//! closes none leaves every proof that an object lies on no cycle standing.
//! The answer is yes when the walk meets a built-in member (whose value it
//! cannot see in place) or goes past its bounds, so that a long graph costs a
//! fresh proof at its next release, not a long walk at every sharing.
class SharingWalk {
public:
  explicit SharingWalk(const XiValueImp& target) : target_(target) {}

  bool MayReachTarget(XiResScriptObjectImp& start) {
    (void)Visit(start); // the first always fits
    for (int32_t next = 0; next < count_; ++next) {
      if (ObjectMayReach(*objects_[next]))
        return true;
    }
    return false;
  }

private:
  //! False when the object is new to the walk and there is no room for it.
  bool Visit(XiResScriptObjectImp& object) {
    for (int32_t index = 0; index < count_; ++index) {
      if (objects_[index] == &object)
        return true;
    }
    if (count_ == kSharingWalkObjects)
      return false;
    objects_[count_++] = &object;
    return true;
  }

  // Members and values are read in place, without taking handles: the walk
  // changes nothing, so everything it reads stays held meanwhile.
  bool ObjectMayReach(const XiResScriptObjectImp& object) {
    const XiResVariableContextImp* members = object.GetMembers().Get();
    if (!members)
      return false;
    for (int32_t index = 0; index < members->GetVariableCount(); ++index) {
      const XiResVariableImp* member = members->VariableInPlaceAt(index);
      if (!member)
        continue;
      if (!xiscript::IsPlainVariable(*member) || ValueMayReach(member->GetOwnValue().Get()))
        return true;
    }
    return false;
  }

  bool ValueMayReach(const XiValueImp* value) {
    if (!value)
      return false;
    if (value == &target_ || ++values_ > kSharingWalkValues)
      return true;
    if (value->GetTypeCode() == XiTypeCode::Object) {
      XiResScriptObjectImp* object = AsScriptObject(value->ObjectInPlace());
      return object && !Visit(*object);
    }
    if (value->GetTypeCode() != XiTypeCode::Array || !HoldsObjects(*value))
      return false;
    for (int32_t index = 0; index < value->GetCount(); ++index) {
      if (ValueMayReach(value->ArrayElementInPlace(index)))
        return true;
    }
    return false;
  }

  const XiValueImp& target_;
  XiResScriptObjectImp* objects_[kSharingWalkObjects] = {};
  int32_t count_ = 0;
  int32_t values_ = 0;
};

//! Numbers the release plans, so their marks need no clearing.
uint32_t NextPlanRun() {
  static uint32_t run = 0;
  return ++run;
}

//! Counts the script destructors run: a release plan stands only while none runs.
uint32_t& DestructorRuns() {
  static thread_local uint32_t runs = 0;
  return runs;
}

//! How many destructions may run one inside another (an object whose last
//! holder was a member of an object being destroyed) before the next ones wait
//! for the deepest to finish: a long chain of objects then costs a bounded
//! stack, not frames per object.
constexpr int32_t kNestedDestructions = 32;

//! The destructions running one inside another and the objects whose
//! destruction waits, the next one to run last.
struct Destructions {
  int32_t depth = 0;
  std::vector<XiValueObject> waiting;
};

Destructions& RunningDestructions() {
  static thread_local Destructions destructions;
  return destructions;
}

} // namespace

XiResScriptObjectImp* AsScriptObject(const XiValueObjectImp* object) {
  // An object of the script object class itself, as nearly every one is, is
  // known by its dynamic type's record without asking its identity chain
  // (records compared by address: one that differs asks the chain).
  if (!object)
    return nullptr;
  if (&typeid(*object) != &typeid(XiResScriptObjectImp) && !object->IsKindOf(XiResScriptObjectImp::StaticClassId()))
    return nullptr;
  return const_cast<XiResScriptObjectImp*>(static_cast<const XiResScriptObjectImp*>(object));
}

XiResScriptObjectImp* ScriptObjectOf(const XiValue& value) {
  if (!IsObjectValue(value))
    return nullptr;
  return AsScriptObject(value->GetObjectValue().Get());
}

bool ShareObjectValue(XiValueImp& target, const XiValueImp& source) {
  if (target.GetTypeCode() != XiTypeCode::Object || source.GetTypeCode() != XiTypeCode::Object)
    return false;
  const XiValueObject next = source.GetObjectValue();
  const XiValueObject previous = target.GetObjectValue();
  if (next.Get() == previous.Get())
    return false;
  if (XiResScriptObjectImp* shared = AsScriptObject(next.Get())) {
    shared->AddHolder();
    if (SharingWalk(target).MayReachTarget(*shared))
      NoteSharing();
  } else if (next) {
    XiResScriptHooks::AdjustHolders(*next, true);
    NoteSharing();
  }
  target.SetObjectValue(next);
  // Released after the target holds the new object, so a destructor that
  // runs now sees the assignment done.
  if (previous)
    XiResScriptHooks::ReleaseHolder(*previous);
  return true;
}

// Construction ---------------------------------------------------------------------------

// A new object lies on no cycle: nothing holds it yet, and its fresh members
// hold only objects as new. Only a sharing that may close a cycle (which moves
// the epoch on) can put it on one.
XiResScriptObjectImp::XiResScriptObjectImp(XiResScriptClassDefImp* classDef)
    : class_(classDef), members_(new XiResVariableContextImp()), acyclicEpoch_(SharingEpoch()) {
  InitMembers(classDef);
}

XiResScriptObjectImp::XiResScriptObjectImp(const XiResScriptObjectImp& other)
    : XiResValueObjectImp(), class_(other.class_), members_(new XiResVariableContextImp()),
      acyclicEpoch_(SharingEpoch()) {
  InitMembers(class_);
}

XiResScriptObjectImp::~XiResScriptObjectImp() = default;

void XiResScriptObjectImp::InitMembers(XiResScriptClassDefImp* classDef) {
  XiResScriptClassDefImp* level = classDef;
  for (int32_t depth = 0; level && depth < XiResScriptClassDefImp::kMaxDepth; ++depth) {
    if (const XiResVariableContext& scope = level->GetMemberScope())
      scope->CopyInto(*members_);
    level = level->GetBaseClass();
  }
}

void XiResScriptObjectImp::TakeClass(XiResScriptClassDefImp* classDef) {
  XiResVariableContextImp* parent = members_ ? members_->GetParent() : nullptr;
  class_ = classDef;
  members_ = XiResVariableContext(new XiResVariableContextImp());
  NoteShapeChange(); // another class and member scope
  if (parent)
    members_->SetParent(XiResVariableContext(parent));
  InitMembers(classDef);
}

// Faces ---------------------------------------------------------------------------------

int32_t XiResScriptObjectImp::CompareObject(const XiValueObjectImp& other, int32_t nullMode) const {
  return Compare(other, nullMode);
}

void XiResScriptObjectImp::CopyFromValue(const XiValueImp& value) { AssignFrom(value); }

XiValueObject XiResScriptObjectImp::CloneObject() const {
  return XiValueObject(new XiResScriptObjectImp(*this));
}

void XiResScriptObjectImp::AdjustHolds(bool flag) { AdjustHolders(flag); }

bool XiResScriptObjectImp::Write(XiResElementWriter& writer) {
  return !members_ || members_->WriteVariables(writer);
}

XiString XiResScriptObjectImp::GetClassName() const {
  return class_ ? class_->GetNameText() : XiString();
}

XiResVariable XiResScriptObjectImp::FindMember(const XiString& name) const {
  return members_ ? members_->FindVariable(name) : XiResVariable();
}

XiResVariableContextImp* XiResScriptObjectImp::GetClassMemberScope() const {
  return class_ ? class_->GetMemberScope().Get() : nullptr;
}

bool XiResScriptObjectImp::AddMember(const XiResVariable& variable) {
  return members_ && members_->AddVariable(variable);
}

bool XiResScriptObjectImp::CountsHolders() const { return !class_ || !class_->AreObjectsUncounted(); }

// Comparing and copying -----------------------------------------------------------------

int32_t XiResScriptObjectImp::Compare(const XiValueObjectImp& other, int32_t nullMode) const {
  const XiResScriptObjectImp* theirs = AsScriptObject(&other);
  if (!theirs || theirs->class_ != class_)
    return kNotComparable;
  if (theirs == this)
    return 0;
  // An object met again while its members are compared (a cycle) counts as
  // equal there; the comparison of the members around it decides.
  if (GetBusyMarker() != 0)
    return 0;
  if (!members_ || !theirs->members_)
    return members_.Get() == theirs->members_.Get() ? 0 : kNotComparable;
  auto* self = const_cast<XiResScriptObjectImp*>(this);
  self->SetBusyMarker(reinterpret_cast<uintptr_t>(this));
  const int32_t result = members_->CompareVariables(*theirs->members_, nullMode);
  self->SetBusyMarker(0);
  return result;
}

void XiResScriptObjectImp::AssignFrom(const XiValueImp& value) {
  if (value.GetTypeCode() != XiTypeCode::Object)
    return;
  const XiValueObject held = value.GetObjectValue();
  XiResScriptObjectImp* source = AsScriptObject(held.Get());
  if (!source || source == this || !source->members_)
    return;
  if (source->class_ != class_) {
    const XiResVariableContext old = members_;
    TakeClass(source->class_);
    if (holders_ > 0 && old)
      CarryMembersOver(old);
  }
  source->SetBusyMarker(reinterpret_cast<uintptr_t>(this));
  members_->CopyValuesFrom(*source->members_);
  source->SetBusyMarker(0);
}

void XiResScriptObjectImp::CarryMembersOver(const XiResVariableContext& old) {
  NoteSharing();
  for (int32_t index = 0; index < old->GetVariableCount(); ++index) {
    const XiResVariable before = old->GetVariableAt(index);
    if (!before)
      continue;
    const XiResVariable after = members_->FindVariable(before->GetName());
    if (!after) {
      before->Clear();
      continue;
    }
    const XiValue value = after->GetValue();
    if (IsObjectValue(value) && IsObjectValue(before->GetValue()))
      value->SetObjectValue(before->GetValue()->GetObjectValue());
  }
  for (int32_t index = 0; index < members_->GetVariableCount(); ++index) {
    const XiResVariable after = members_->GetVariableAt(index);
    if (!after || old->FindVariableIndex(after->GetName()) != -1)
      continue;
    const XiValue value = after->GetValue();
    const XiValueObject object = IsObjectValue(value) ? value->GetObjectValue() : XiValueObject();
    if (object && XiResScriptHooks::HolderCount(*object) != 0)
      continue;
    after->Initialise(*members_);
  }
}

bool XiResScriptObjectImp::CollectChanged(XiVariableList& list, const XiResScriptObjectImp& other) {
  if (GetBusyMarker() != 0 || !other.members_)
    return false;
  SetBusyMarker(reinterpret_cast<uintptr_t>(this));
  bool changed = false;
  for (int32_t index = 0; index < other.members_->GetVariableCount(); ++index) {
    const XiResVariable theirs = other.members_->GetVariableAt(index);
    const XiResVariable mine = theirs ? FindMember(theirs->GetName()) : XiResVariable();
    if (!mine || !mine->IsKindOf(XiResScriptVariableImp::StaticClassId()))
      continue;
    if (static_cast<XiResScriptVariableImp&>(*mine).CollectIfChanged(list, *theirs))
      changed = true;
  }
  SetBusyMarker(0);
  return changed;
}

void XiResScriptObjectImp::CopyFrom(XiResScriptClassDefImp* classDef, const XiValue& source,
                                    bool adoptClass) {
  if (!classDef)
    return;
  if (adoptClass) {
    if (classDef != class_)
      TakeClass(classDef);
    AddHolder();
  }
  if (classDef->GetCopyConstructor()) {
    CopyWithConstructor(classDef, source, adoptClass);
    return;
  }
  // The source is marked while its levels are copied, so that members that
  // lead back to it (a cycle) are not copied again.
  XiResScriptObjectImp* from = ScriptObjectOf(source);
  const bool marked = from && from->GetBusyMarker() == 0;
  if (marked)
    from->SetBusyMarker(reinterpret_cast<uintptr_t>(this));
  CopyFrom(classDef->GetBaseClass(), source, false);
  if (from)
    CopyLevel(classDef, *from);
  if (marked)
    from->SetBusyMarker(0);
}

void XiResScriptObjectImp::CopyLevel(XiResScriptClassDefImp* level, const XiResScriptObjectImp& source) {
  const XiResVariableContext& declared = level->GetMemberScope();
  if (!declared)
    return;
  for (int32_t index = 0; index < declared->GetVariableCount(); ++index) {
    const XiResVariable member = declared->GetVariableAt(index);
    if (!member)
      continue;
    const XiResVariable mine = FindMember(member->GetName());
    const XiResVariable theirs = source.FindMember(member->GetName());
    if (mine && theirs)
      CopyMember(*mine, *theirs);
  }
}

void XiResScriptObjectImp::CopyWithConstructor(XiResScriptClassDefImp* level, const XiValue& source,
                                               bool adoptClass) {
  auto& constructor = static_cast<XiResFunctionDefBaseImp&>(*level->GetCopyConstructor());
  const XiResCompositeProperty& schema = constructor.GetCallSchema();
  if (!schema || !members_)
    return;
  const XiResScriptVariable from(new XiResScriptVariableImp(level->GetNameText(), source));
  const XiValue self = XiValue::InitOfType(level->MakeObjectType());
  self->SetObjectValue(XiValueObject(this));
  const XiResScriptVariable thisVariable(new XiResScriptVariableImp(kThisName, self));
  const XiResNode call = XiResNodeImp::Create(schema, 0, true);
  const XiResNode sourceChild = ArgumentChild(schema, SourceParameterName(constructor), from);
  const XiResNode thisChild = ArgumentChild(schema, kThisName, thisVariable);
  if (!sourceChild || !thisChild)
    return;
  (void)call->AddChild(thisChild, true);
  (void)call->AddChild(sourceChild, true);

  // Errors of the copy go to a sink of their own and no further.
  const XiError errors(new XiErrorImp());
  const XiResource reader(new XiResourceImp(call, errors));
  const XiResAction action = constructor.MakeCallAction(*reader, members_, XiResCallKind::Method);
  if (!action)
    return;
  const XiExpr expression(new XiExprFunctionImp(action, call, members_));
  if (adoptClass)
    members_->InitialiseVariables();
  XiResVariableContext temporary;
  if (!members_->GetParent()) {
    temporary = XiResVariableContext(new XiResVariableContextImp());
    (void)temporary->AddVariable(XiResVariable(thisVariable.Get()));
    members_->SetParent(temporary);
  }
  expression->Bind(*members_);
  (void)expression->Evaluate(*members_);
  expression->ReleaseValues();
  if (temporary)
    members_->SetParent(XiResVariableContext());
  self->SetObjectValue(XiValueObject());
}

// Holders -------------------------------------------------------------------------------

void XiResScriptObjectImp::AddHolder() {
  if (CountsHolders())
    ++holders_;
}

void XiResScriptObjectImp::AdjustHolders(bool add) {
  if (adjusting_)
    return;
  holders_ += add ? 1 : -1;
  if (holders_ <= 0)
    NoteShapeChange(); // a member access stands only on an object that is held
  adjusting_ = 1;
  if (members_)
    members_->AdjustObjectHolds(add);
  adjusting_ = 0;
}

void XiResScriptObjectImp::ReleaseHolder() {
  // A proof a release plan kept for this release is taken first: only this
  // release, not one that runs meanwhile, finds the graph the plan walked.
  const ReleasePlan* planned = PlanHandedTo(*this);
  // An object without holders has been let go already: releasing it again
  // must not run its destructor a second time.
  if (!CountsHolders() || (holders_ <= 0 && !collecting_))
    return;
  const XiValueObject keep(this); // a destructor may drop the last handle
  if (!collecting_)
    --holders_;
  if (holders_ <= 0 || collecting_)
    NoteShapeChange(); // a member access stands only on an object that is held
  if (destroyed_ || clearing_)
    return;
  if (holders_ <= 0 || collecting_) {
    holders_ = 0;
    destroyed_ = collecting_;
    // Deep inside other destructions this one waits for the deepest of them
    // to run it. A cycle check's own destruction runs now: the check gives the
    // object fresh members right after it.
    Destructions& destructions = RunningDestructions();
    if (destructions.depth >= kNestedDestructions && !collecting_) {
      destructions.waiting.emplace_back(this);
      return;
    }
    Destroy();
    return;
  }
  // An object on no cycle is never collected by the check: its graph holds
  // no reference to it. Once proven, the check is skipped until a member
  // shares an object again, which keeps releasing linked objects linear.
  if (acyclicEpoch_ == SharingEpoch())
    return;
  collecting_ = 1;
  // The proof comes first: an object it finds on no cycle is held from
  // outside its graph, so counting its holders within the graph would find
  // it live.
  const Proof proof = ProveAcyclic(planned);
  if (proof == Proof::Garbage || (proof == Proof::Unsure && IsGarbageByWalks())) {
    ReleaseHolder();
    TakeClass(class_);
  }
  collecting_ = 0;
}

bool XiResScriptObjectImp::IsGarbageByWalks() {
  (void)Walk(XiResObjectWalk::Count);
  (void)Walk(XiResObjectWalk::ClearMarks);
  const bool garbage = internal_ == holders_ + 1 && !Walk(XiResObjectWalk::Probe);
  (void)Walk(XiResObjectWalk::Reset);
  return garbage;
}

void XiResScriptObjectImp::AppendChildObjects(const XiValueImp& value, std::vector<XiResScriptObjectImp*>& children) {
  if (value.GetTypeCode() == XiTypeCode::Object) {
    if (XiResScriptObjectImp* object = AsScriptObject(value.ObjectInPlace()))
      children.push_back(object);
    return;
  }
  if (value.GetTypeCode() != XiTypeCode::Array || !HoldsObjects(value))
    return;
  for (int32_t index = 0; index < value.GetCount(); ++index) {
    if (const XiValueImp* element = value.ArrayElementInPlace(index))
      AppendChildObjects(*element, children);
  }
}

void XiResScriptObjectImp::AppendChildObjects(std::vector<XiResScriptObjectImp*>& children) const {
  // Every walk reads each object's members: a built-in member's value is read
  // in place, without taking handles, as nothing runs meanwhile. Another
  // member's value is what its GetValue hands out, which may run code: that
  // member and its value are held while they are read.
  const XiResVariableContextImp* members = members_.Get();
  if (!members)
    return;
  for (int32_t index = 0; index < members->GetVariableCount(); ++index) {
    XiResVariableImp* member = members->VariableInPlaceAt(index);
    if (!member)
      continue;
    if (xiscript::IsPlainVariable(*member)) {
      if (const XiValueImp* value = member->GetOwnValue().Get())
        AppendChildObjects(*value, children);
      continue;
    }
    const XiResVariable held(member);
    if (const XiValue value = held->GetValue())
      AppendChildObjects(*value, children);
  }
}

namespace {

//! One object of the proof below while its children are walked.
//! Positions on the children stack fit 32 bits: a frame is 24 bytes, so kept
//! room for long rings stays small beside the objects that needed it.
struct ProofFrame {
  XiResScriptObjectImp* object;
  uint32_t first = 0; //!< the frame's first child on the children stack
  uint32_t end = 0;   //!< past its last child
  uint32_t next = 0;
  bool holdsItself = false;
};

//! The most frames whose room the kept stacks hold on to after a proof: room
//! for rings of some 100,000 objects, which would otherwise take fresh pages
//! at every release (a fifth of its cost).
constexpr size_t kKeptProofFrames = size_t{1} << 18;

//! The number of the last proof run started, which any other proof moves on.
uint32_t& ProofRuns() {
  static uint32_t run = 0;
  return run;
}

//! Numbers the runs of the cycle proof, so its marks need no clearing.
uint32_t NextProofRun() { return ++ProofRuns(); }

} // namespace

//! The stacks of the proof, kept with their room from one proof to the next.
struct XiResScriptObjectImp::ProofStacks {
  std::vector<ProofFrame> frames;
  std::vector<XiResScriptObjectImp*> open;
  std::vector<XiResScriptObjectImp*> children;
  bool busy = false;

  //! Gives back the room of a pass over a very long chain.
  void Trim() {
    if (frames.capacity() > kKeptProofFrames)
      *this = ProofStacks();
  }
};

//! An object of the start's component as a plan's walk found it.
struct PlannedMember {
  XiResScriptObjectImp* object;
  int32_t refs; //!< the references the graph from the start holds to it
};

//! An object a plan's walk entered, with what the release of its members
//! will read first: the releases read ahead of themselves from these.
struct PlannedVisit {
  const void* object;
  const void* members; //!< the member scope
  const void* member;  //!< the first member variable
  const void* value;   //!< its own value
  const XiResScriptObjectImp* held; //!< the object when the plan's order holds it, else null
};

//! How many objects the reads run ahead of the walks and of the destructions:
//! far enough for a load from memory to arrive before its object's turn.
constexpr size_t kReadAhead = 8;

//! A hint that the object at the address is read soon; any address will do.
//! Objects, scopes and values span two cache lines, and the fields read
//! (a scope's variables, a value's payload) lie in the second as often as in the first.
inline void ReadSoon(const void* address) {
  if (!address)
    return;
  __builtin_prefetch(address);
  __builtin_prefetch(static_cast<const char*>(address) + 64);
}

void ReadSoon(const PlannedVisit& visit) {
  ReadSoon(visit.object);
  ReadSoon(visit.members);
  ReadSoon(visit.member);
  ReadSoon(visit.value);
}

//! The visits of the walk whose proof found the graph garbage, in the order
//! the walk entered them: the destructions that follow go depth first
//! through members as the walk did, so the next visit is mostly the next
//! object destroyed. The addresses are only hints for reads to come: an
//! object that went meanwhile costs a wasted read, nothing else.
struct DestructionFeed {
  const PlannedVisit* visits = nullptr;
  size_t count = 0;
  size_t next = 0;
};

DestructionFeed& CurrentFeed() {
  static thread_local DestructionFeed feed;
  return feed;
}

//! The feed of a garbage graph's destructions while they run.
class FeedScope {
public:
  FeedScope(const PlannedVisit* visits, size_t count) : previous_(CurrentFeed()) {
    if (!visits)
      return;
    CurrentFeed() = DestructionFeed{visits, count, 0};
    for (size_t index = 0; index < std::min(count, kReadAhead); ++index)
      ReadSoon(visits[index]);
  }
  ~FeedScope() { CurrentFeed() = previous_; }
  FeedScope(const FeedScope&) = delete;
  FeedScope& operator=(const FeedScope&) = delete;

private:
  DestructionFeed previous_;
};

//! Reads what the release of the object's first member reads through the
//! scope's list and the value: an object the plan's order holds is alive
//! while the feed runs, and its scope and member are read as they are now.
void ReadMembersOf(const XiResScriptObjectImp* held) {
  const XiResVariableContextImp* members = held ? held->GetMembers().Get() : nullptr;
  const XiResVariableImp* member = members ? members->VariableInPlaceAt(0) : nullptr;
  const XiValueImp* value = member ? member->GetOwnValue().Get() : nullptr;
  if (value && value->GetTypeCode() == XiTypeCode::Object)
    ReadSoon(value->ObjectInPlace());
}

//! One destruction starts: the object kReadAhead visits on is read ahead,
//! and the lists and payloads of one nearer, whose lines that read brought.
void ReadAheadOfDestruction() {
  DestructionFeed& feed = CurrentFeed();
  if (feed.next >= feed.count)
    return;
  if (feed.next + kReadAhead < feed.count)
    ReadSoon(feed.visits[feed.next + kReadAhead]);
  if (feed.next + kReadAhead / 2 < feed.count)
    ReadMembersOf(feed.visits[feed.next + kReadAhead / 2].held);
  ++feed.next;
}

//! What one walk of a release plan passes to the components pass.
struct XiResScriptObjectImp::PlanWalk {
  uint32_t run;                                  //!< the plan's mark
  std::vector<PlannedMember>& component;         //!< receives the start's component
  std::vector<XiResScriptObjectImp*>& alone;     //!< receives the objects alone in theirs
  ReleasePlan& plan;                             //!< the plan the walk is one of
  size_t root;                                   //!< the start's place in the plan's order

  //! False for an object the plan does not walk through (the check counts
  //! no holders of it, or skips it) or that an earlier walk of the plan reached.
  bool Admits(const XiResScriptObjectImp& object) const {
    return !object.destroyed_ && object.CountsHolders() && object.planRun_ != run;
  }
  //! Marks the object reached; one the array lets go of before the start
  //! stays held through the start's element (or one after it) when its own goes.
  void Enter(XiResScriptObjectImp& object);
};

XiResScriptObjectImp::Proof XiResScriptObjectImp::WalkComponents(ProofStacks& stacks, PlanWalk* plan) {
  // Strongly connected components (Tarjan's algorithm, without recursion) of
  // the graph reachable through members, destroyed objects included: every
  // object alone in its component and without a member holding itself lies
  // on no cycle.
  // The same pass does the trial deletion: it counts the references the graph
  // holds to each object (the start one more, for the holder that goes). The
  // start is garbage when the graph holds all its holders and every object
  // of its component (those that reach it back) has no holder from outside.
  // The walks that skip destroyed objects and stop at any object whose check
  // runs see another graph where the proof meets one: they decide then.
  // The children of every open frame share one stack: a frame's lie from its
  // first to the end of the stack until the frames it enters push theirs,
  // and go when it ends.
  // A plan's walk goes round the objects it does not admit; its counts then
  // miss what lies behind them, and it answers Unsure.
  std::vector<ProofFrame>& frames = stacks.frames;
  std::vector<XiResScriptObjectImp*>& open = stacks.open;
  std::vector<XiResScriptObjectImp*>& children = stacks.children;
  const uint32_t run = NextProofRun();
  const uint32_t epoch = SharingEpoch();
  int32_t order = 0;
  bool unsure = false;
  bool startAlone = false;
  Proof proof = Proof::Held;
  const auto enter = [&](XiResScriptObjectImp* object) {
    object->proofRun_ = run;
    object->proofIndex_ = object->proofLow_ = order++;
    object->proofOpen_ = 1;
    object->proofRefs_ = 0;
    if (plan)
      plan->Enter(*object);
    unsure = unsure || object->destroyed_ || (object->collecting_ && object != this);
    open.push_back(object);
    const auto first = static_cast<uint32_t>(children.size());
    object->AppendChildObjects(children);
    frames.push_back(ProofFrame{object, first, static_cast<uint32_t>(children.size()), first});
  };
  enter(this);
  proofRefs_ = 1;
  while (!frames.empty()) {
    ProofFrame& frame = frames.back();
    if (frame.next < frame.end) {
      XiResScriptObjectImp* child = children[frame.next++];
      if (child == frame.object) {
        frame.holdsItself = true;
      } else if (child->proofRun_ != run) {
        if (plan && !plan->Admits(*child)) {
          unsure = true;
          continue;
        }
        enter(child); // frame is not used after this
      } else if (child->proofOpen_) {
        frame.object->proofLow_ = std::min(frame.object->proofLow_, child->proofIndex_);
      }
      ++child->proofRefs_;
      continue;
    }
    XiResScriptObjectImp* done = frame.object;
    const bool holdsItself = frame.holdsItself;
    children.resize(frame.first);
    frames.pop_back();
    // A long chain unwinds through objects entered long before: read ahead down the stack.
    if (frames.size() > kReadAhead)
      ReadSoon(frames[frames.size() - 1 - kReadAhead].object);
    if (!frames.empty())
      frames.back().object->proofLow_ = std::min(frames.back().object->proofLow_, done->proofLow_);
    if (done->proofLow_ != done->proofIndex_)
      continue;
    size_t size = 0;
    bool heldFromOutside = false;
    XiResScriptObjectImp* member = nullptr;
    while (member != done && !open.empty()) {
      member = open.back();
      open.pop_back();
      if (open.size() > kReadAhead)
        ReadSoon(open[open.size() - 1 - kReadAhead]);
      member->proofOpen_ = 0;
      heldFromOutside = heldFromOutside || (member != this && member->holders_ > member->proofRefs_);
      if (plan && done == this)
        plan->component.push_back(PlannedMember{member, member->proofRefs_});
      ++size;
    }
    const bool alone = size == 1 && !holdsItself;
    if (alone && plan)
      plan->alone.push_back(done); // marked once the walk is known to have missed nothing
    else if (alone)
      done->acyclicEpoch_ = epoch;
    // The start's component is the last to close: its counts are complete.
    if (done == this) {
      startAlone = alone || acyclicEpoch_ == epoch;
      proof = !heldFromOutside && proofRefs_ == holders_ + 1 ? Proof::Garbage : Proof::Held;
    }
  }
  // A member read that shared an object meanwhile leaves the counts stale, as
  // another proof started meanwhile (a member read releasing) leaves the marks.
  unsure = unsure || epoch != SharingEpoch() || run != ProofRuns();
  if (plan)
    return unsure ? Proof::Unsure : startAlone ? Proof::OnNoCycle : Proof::Held;
  if (acyclicEpoch_ == SharingEpoch())
    return Proof::OnNoCycle;
  return unsure ? Proof::Unsure : proof;
}

XiValueObject XiResScriptObjectImp::BindThis(XiResVariableContextImp& thisScope,
                                             const XiValueObject& object) {
  const XiResVariable self = thisScope.GetVariableAt(0);
  const XiValue value = self ? self->GetValue() : XiValue();
  if (!IsObjectValue(value))
    return XiValueObject();
  const XiValueObject previous = value->GetObjectValue();
  value->SetObjectValue(object);
  return previous;
}

void XiResScriptObjectImp::Construct(const XiExpr& construction, const XiString&) {
  destroyed_ = 0;
  AddHolder();
  if (members_)
    members_->InitialiseVariables();
  XiResVariableContextImp* thisScope = class_ ? class_->GetThisScope().Get() : nullptr;
  if (!construction || !thisScope)
    return;
  const XiValueObject previous = BindThis(*thisScope, XiValueObject(this));
  (void)construction->Evaluate(*thisScope);
  (void)BindThis(*thisScope, previous);
}

void XiResScriptObjectImp::Destroy() {
  if (clearing_)
    return;
  const XiValueObject keep(this);
  Destructions& destructions = RunningDestructions();
  ++destructions.depth;
  const size_t first = destructions.waiting.size();
  ReadAheadOfDestruction();
  clearing_ = 1;
  XiResScriptClassDefImp* level = class_;
  for (int32_t depth = 0; level && depth < XiResScriptClassDefImp::kMaxDepth; ++depth) {
    if (level->GetDestructor() && level->GetThisScope()) {
      RunDestructor(*level);
      break;
    }
    level = level->GetBaseClass();
  }
  if (members_)
    members_->ClearVariables();
  clearing_ = 0;
  // The objects this one let go of wait in the order they were let go of, the
  // first on top, so that they are destroyed depth first as if each had been
  // destroyed the moment it was let go of.
  std::reverse(destructions.waiting.begin() + static_cast<std::ptrdiff_t>(first), destructions.waiting.end());
  if (destructions.depth == kNestedDestructions)
    RunWaitingDestructions(first);
  --destructions.depth;
}

void XiResScriptObjectImp::RunWaitingDestructions(size_t first) {
  std::vector<XiValueObject>& waiting = RunningDestructions().waiting;
  while (waiting.size() > first) {
    const XiValueObject next = std::move(waiting.back());
    waiting.pop_back();
    if (XiResScriptObjectImp* object = AsScriptObject(next.Get()))
      object->Destroy();
  }
}

void XiResScriptObjectImp::RunDestructor(XiResScriptClassDefImp& level) {
  ++DestructorRuns();
  auto& destructor = static_cast<XiResFunctionDefBaseImp&>(*level.GetDestructor());
  XiResVariableContextImp& thisScope = *level.GetThisScope();
  destructorRunning_ = 1;
  const XiValueObject self(this);
  const XiValueObject previous = BindThis(thisScope, self);
  // The destructor's own "this" (its first local) is bound as well: its body
  // was bound in its local scope.
  XiResVariableContextImp* local = destructor.GetLocalScope().Get();
  const XiValueObject previousLocal = local ? BindThis(*local, self) : XiValueObject();
  destructor.RunBody(thisScope);
  if (local)
    (void)BindThis(*local, previousLocal);
  (void)BindThis(thisScope, previous);
  destructorRunning_ = 0;
  NoteShapeChange(); // the members of an object without holders were reachable only while it ran
}

// Releasing an array's objects -------------------------------------------------------

namespace {

//! The proof a walk of a release plan did for the object it started from.
struct PlannedProof {
  size_t index;      //!< the object's place in the plan's order
  size_t first;      //!< its component's first object in the plan's components
  size_t end;        //!< past the last
  int32_t startRefs; //!< the references the graph holds to the start, one more for the holder that goes
  uint32_t epoch;    //!< the sharing epoch the walk saw
  size_t visitsFirst; //!< the walk's first visit in the plan's visits
  size_t visitsEnd;   //!< past its last
};

//! The most objects whose room the kept release plan holds on to after a
//! release, as many as the proof keeps frames for.
constexpr size_t kKeptPlanObjects = size_t{1} << 18;

} // namespace

//! The objects an array lets go of, in order, and for each whether one let go
//! of after it reaches it through members. Such an object stays held through
//! that later element when its own holder goes, so its cycle check could
//! only fail. A destructor is script code that may change any member or the
//! array: once one ran, the plan no longer stands and releases check as usual.
//! An empty plan spares nothing: every release checks as ReleaseHolder does.
//!
//! Each walk of the plan is the pass of the cycle proof from the object it
//! starts from. Where it reached no object the plan skips or an earlier walk
//! reached, it saw the whole graph of that object, and its components and
//! counts are kept: the first release that needs a check finds the graph as
//! the walk saw it, holders apart, when every release before it only counted
//! a holder down, so its proof needs only the holders of the start's
//! component, read from the compact list the walk kept, not another walk.
struct XiResScriptObjectImp::ReleasePlan {
  std::vector<XiValueObject> order; //!< held, so that no other object takes an address while the plan runs
  std::vector<XiResScriptObjectImp*> scripts; //!< the order's script objects, null for another kind
  std::vector<uint8_t> heldByLater;
  ProofStacks stacks;                        //!< the planning walks' stacks
  std::vector<PlannedMember> components;     //!< the kept proofs' components, one after the other
  std::vector<XiResScriptObjectImp*> alone;  //!< a walk's objects alone in their components
  std::vector<PlannedProof> proofs;          //!< from the last object of the order to the first
  std::vector<int32_t> places;               //!< of a flat array, the element of each object of the order
  std::vector<PlannedVisit> visits;          //!< the kept proofs' walks' visits, one walk after the other
  uint32_t run = 0;                          //!< the plan's mark on the objects it placed and reached
  bool flat = true;                          //!< the array holds no arrays
  size_t next = 0;
  uint32_t destructorRuns = 0;
  bool untouched = true; //!< every release so far only counted a holder down
  bool busy = false;     //!< releasing with this plan's room

  //! Reads the array's objects into the order, each object given its place.
  //! Nothing runs meanwhile: the elements are read in place.
  void Collect(const XiValueImp& array, int32_t start, bool nested) {
    for (int32_t index = std::max(start, 0); index < array.GetCount(); ++index) {
      ReadElementAhead(array, index);
      const XiValueImp* element = array.ArrayElementInPlace(index);
      if (!element)
        continue;
      if (element->GetTypeCode() == XiTypeCode::Array) {
        flat = false;
        Collect(*element, 0, true);
        continue;
      }
      XiValueObjectImp* object = element->GetTypeCode() == XiTypeCode::Object ? element->ObjectInPlace() : nullptr;
      if (!object)
        continue;
      XiResScriptObjectImp* script = AsScriptObject(object);
      if (script) {
        script->planPlaceRun_ = run;
        script->planPlace_ = static_cast<uint32_t>(order.size());
      }
      order.emplace_back(object);
      scripts.push_back(script);
      if (!nested)
        places.push_back(index);
    }
  }

  //! The element kReadAhead on and, nearer, the object of one read earlier.
  static void ReadElementAhead(const XiValueImp& array, int32_t index) {
    ReadSoon(array.ArrayElementInPlace(index + static_cast<int32_t>(2 * kReadAhead)));
    const XiValueImp* near = array.ArrayElementInPlace(index + static_cast<int32_t>(kReadAhead));
    if (near && near->GetTypeCode() == XiTypeCode::Object)
      ReadSoon(near->ObjectInPlace());
  }

  //! Reads ahead along the order from the place the walk has reached: the
  //! objects that follow in the array mostly follow in the walk too (linked
  //! in the order they were made), and each step reads one link further of
  //! an object whose previous link was read a few steps before, so that the
  //! loads of several objects are under way at once.
  void ReadAheadOf(size_t place) const {
    ReadSoon(ObjectAt(place + 4 * kReadAhead / 2));
    if (const XiResScriptObjectImp* object = ScriptAt(place + 3 * kReadAhead / 2))
      ReadSoon(object->members_.Get());
    const XiResVariableImp* member = FirstMemberAt(place + kReadAhead);
    ReadSoon(member);
    member = FirstMemberAt(place + kReadAhead / 2);
    const XiValueImp* value = member ? member->GetOwnValue().Get() : nullptr;
    ReadSoon(value);
    member = FirstMemberAt(place + kReadAhead / 4);
    value = member ? member->GetOwnValue().Get() : nullptr;
    if (value && value->GetTypeCode() == XiTypeCode::Object)
      ReadSoon(value->ObjectInPlace());
  }
  const XiValueObjectImp* ObjectAt(size_t place) const { return place < order.size() ? order[place].Get() : nullptr; }
  const XiResScriptObjectImp* ScriptAt(size_t place) const { return place < scripts.size() ? scripts[place] : nullptr; }
  //! Read in place: the order holds the object, which holds its scope, which holds the member.
  const XiResVariableImp* FirstMemberAt(size_t place) const {
    const XiResScriptObjectImp* object = ScriptAt(place);
    const XiResVariableContextImp* members = object ? object->members_.Get() : nullptr;
    return members ? members->VariableInPlaceAt(0) : nullptr;
  }

  //! Lets go, from the first object of the order on, of those a later one
  //! reaches, as long as each only counts a holder down. Nothing else runs
  //! meanwhile, so the array is as Collect read it, and the objects are read
  //! from the order, not through the elements: the index of the element the
  //! releases go on from.
  int32_t ReleaseHeldObjects(int32_t start) {
    if (!flat)
      return start;
    for (; next < order.size() && heldByLater[next]; ++next) {
      ReadSoon(ObjectAt(next + kReadAhead));
      XiResScriptObjectImp* script = scripts[next];
      if (!script || !script->ReleaseHeldHolder())
        break;
    }
    return next == 0 ? start : places[next - 1] + 1;
  }

  //! The release plan whose kept proof the next ReleaseHolder of the object may use.
  struct Pending {
    const XiResScriptObjectImp* start = nullptr;
    const ReleasePlan* plan = nullptr;
  };
  static Pending& Handed() {
    static thread_local Pending pending;
    return pending;
  }
  //! The plan that handed the object its proof; taken once.
  static const ReleasePlan* Take(const XiResScriptObjectImp& start) {
    Pending& pending = Handed();
    const ReleasePlan* plan = pending.start == &start ? pending.plan : nullptr;
    pending = Pending();
    return plan;
  }

  void Release(XiValueObjectImp& object) {
    const size_t index = next++;
    const bool stands = destructorRuns == DestructorRuns() && index < order.size() && order[index].Get() == &object;
    XiResScriptObjectImp* script = AsScriptObject(&object);
    if (stands && heldByLater[index] && script && script->ReleaseHeldHolder())
      return;
    const bool planned = stands && untouched && script && !proofs.empty() && proofs.back().index == index;
    untouched = false;
    if (!script) {
      object.AdjustHolds(false);
      return;
    }
    if (planned)
      Handed() = Pending{script, this};
    // The destructions of a graph the kept proof finds garbage read ahead along its walk.
    const std::span<const PlannedVisit> visits = planned ? ProvenVisits() : std::span<const PlannedVisit>();
    const FeedScope feed(visits.data(), visits.size());
    script->ReleaseHolder();
    Handed() = Pending();
  }

  //! The kept proof of the start, from the holders its component has now;
  //! false when the sharing epoch moved since the walk.
  bool ProofOf(const XiResScriptObjectImp& start, Proof& proof) const {
    const PlannedProof& planned = proofs.back();
    if (planned.epoch != SharingEpoch())
      return false;
    // The holders are read from the list, one independent load per object.
    bool heldFromOutside = false;
    for (size_t index = planned.first; index < planned.end && !heldFromOutside; ++index) {
      if (index + kReadAhead < planned.end)
        ReadSoon(components[index + kReadAhead].object);
      const PlannedMember& member = components[index];
      heldFromOutside = member.object != &start && member.object->holders_ > member.refs;
    }
    proof = !heldFromOutside && planned.startRefs == start.holders_ + 1 ? Proof::Garbage : Proof::Held;
    return true;
  }

  //! The visits of the walk whose proof the plan handed in.
  std::span<const PlannedVisit> ProvenVisits() const {
    const PlannedProof& planned = proofs.back();
    return std::span<const PlannedVisit>(visits).subspan(planned.visitsFirst, planned.visitsEnd - planned.visitsFirst);
  }

  //! Lets go of the order's objects front to back, reading ahead.
  void LetGoOfOrder() {
    for (size_t index = 0; index < order.size(); ++index) {
      ReadSoon(ObjectAt(index + kReadAhead));
      order[index] = XiValueObject();
    }
    order.clear();
  }

  //! Empties the plan; room beyond what is kept goes back.
  void Clear() {
    if (order.capacity() > kKeptPlanObjects) {
      ReleasePlan spent;
      std::swap(spent.order, order);
      std::swap(spent.scripts, scripts);
      std::swap(spent.heldByLater, heldByLater);
      std::swap(spent.components, components);
      std::swap(spent.alone, alone);
      std::swap(spent.places, places);
      std::swap(spent.visits, visits);
    } else {
      LetGoOfOrder();
      scripts.clear();
      heldByLater.clear();
      components.clear();
      alone.clear();
      places.clear();
      visits.clear();
    }
    flat = true;
    proofs.clear();
    stacks.Trim();
    untouched = true;
  }
};

void XiResScriptObjectImp::ReleaseArrayHolders(const XiValue& array, int32_t start) {
  if (!IsArrayValue(array))
    return;
  // The plan keeps its room from one release to the next: an allocation as
  // large at every release costs more than the releases of a short array
  // once many small blocks were freed before it. A release started while
  // another runs (a destructor clearing an array) plans with room of its own.
  static thread_local ReleasePlan kept;
  ReleasePlan fresh;
  ReleasePlan& plan = kept.busy ? fresh : kept;
  plan.busy = true;
  plan.next = 0;
  // The plan only spares cycle checks; when every object is proven on no
  // cycle no release checks, and the walk over the graph would be wasted.
  int32_t from = start;
  if (NeedsPlan(*array, start)) {
    plan.run = NextPlanRun();
    plan.Collect(*array, start, false);
    PlanReleases(plan);
    from = plan.ReleaseHeldObjects(start);
  }
  ReleaseElements(array, from, plan);
  plan.Clear();
  plan.busy = false;
}

bool XiResScriptObjectImp::NeedsPlan(const XiValueImp& array, int32_t start) {
  // Read in place, without taking handles: nothing runs meanwhile.
  const uint32_t epoch = SharingEpoch();
  for (int32_t index = std::max(start, 0); index < array.GetCount(); ++index) {
    const XiValueImp* element = array.ArrayElementInPlace(index);
    if (!element)
      continue;
    if (element->GetTypeCode() == XiTypeCode::Array) {
      if (NeedsPlan(*element, 0))
        return true;
      continue;
    }
    const XiResScriptObjectImp* object =
        element->GetTypeCode() == XiTypeCode::Object ? AsScriptObject(element->ObjectInPlace()) : nullptr;
    if (object && object->acyclicEpoch_ != epoch && object->CountsHolders())
      return true;
  }
  return false;
}

void XiResScriptObjectImp::ReleaseElements(const XiValue& array, int32_t start, ReleasePlan& plan) {
  // The elements are read as the releases go: a destructor may change them.
  for (int32_t index = std::max(start, 0); index < array->GetCount(); ++index) {
    const XiValue element = array->GetArrayElement(index);
    if (IsArrayValue(element)) {
      ReleaseElements(element, 0, plan);
      continue;
    }
    const XiValueObject object = IsObjectValue(element) ? element->GetObjectValue() : XiValueObject();
    if (object)
      plan.Release(*object);
  }
}

void XiResScriptObjectImp::PlanReleases(ReleasePlan& plan) {
  // From the last object to the first, everything an object reaches through
  // members is marked; an object found marked is reached by a later one. The
  // walk goes only through objects whose holders the cycle check counts, and
  // not through objects it skips, so a mark never claims more than the check
  // would find.
  // A walk marks what it reaches at the object's place in the order, so an
  // object marked there needs no further look: only the others are read.
  plan.heldByLater.assign(plan.order.size(), 0);
  plan.destructorRuns = DestructorRuns();
  const uint32_t run = plan.run;
  for (size_t index = plan.order.size(); index-- > 0;) {
    if (plan.heldByLater[index])
      continue;
    XiResScriptObjectImp* root = plan.scripts[index];
    if (!root || root->destroyed_ || !root->CountsHolders())
      continue;
    if (root->planRun_ == run) {
      plan.heldByLater[index] = 1;
      continue;
    }
    const size_t first = plan.components.size();
    const size_t visitsFirst = plan.visits.size();
    plan.alone.clear();
    PlanWalk walk{run, plan.components, plan.alone, plan, index};
    const Proof proof = root->WalkComponents(plan.stacks, &walk);
    if (proof == Proof::Unsure) {
      plan.components.resize(first);
      plan.visits.resize(visitsFirst);
      continue;
    }
    const uint32_t epoch = SharingEpoch();
    for (XiResScriptObjectImp* object : plan.alone)
      object->acyclicEpoch_ = epoch;
    if (proof == Proof::OnNoCycle) {
      plan.components.resize(first); // its release checks nothing
      plan.visits.resize(visitsFirst);
      continue;
    }
    plan.proofs.push_back(
        PlannedProof{index, first, plan.components.size(), root->proofRefs_, epoch, visitsFirst, plan.visits.size()});
  }
}

void XiResScriptObjectImp::PlanWalk::Enter(XiResScriptObjectImp& object) {
  object.planRun_ = run;
  const XiResVariableContextImp* members = object.members_.Get();
  const XiResVariableImp* member = members ? members->VariableInPlaceAt(0) : nullptr;
  const bool placed = object.planPlaceRun_ == plan.run;
  plan.visits.push_back(PlannedVisit{&object, members, member, member ? member->GetOwnValue().Get() : nullptr,
                                     placed ? &object : nullptr});
  if (!placed)
    return;
  const size_t place = object.planPlace_;
  // An object in the order twice has the later place: the earlier one is
  // found reached when its turn comes.
  if (place < root)
    plan.heldByLater[place] = 1;
  plan.ReadAheadOf(place);
}

const XiResScriptObjectImp::ReleasePlan* XiResScriptObjectImp::PlanHandedTo(const XiResScriptObjectImp& start) {
  return ReleasePlan::Take(start);
}

XiResScriptObjectImp::Proof XiResScriptObjectImp::ProveAcyclic(const ReleasePlan* planned) {
  Proof proof = Proof::Unsure;
  if (planned && planned->ProofOf(*this, proof))
    return proof;
  // The stacks keep their room, so a proof allocates nothing once one as deep
  // has run; a proof started while another runs (an application variable's
  // GetValue reaching back) takes stacks of its own.
  static thread_local ProofStacks kept;
  ProofStacks fresh;
  ProofStacks& stacks = kept.busy ? fresh : kept;
  stacks.busy = true;
  proof = WalkComponents(stacks, nullptr);
  stacks.Trim();
  stacks.busy = false;
  return proof;
}

bool XiResScriptObjectImp::ReleaseHeldHolder() {
  if (!CountsHolders() || holders_ < 2 || collecting_ || destroyed_ || clearing_)
    return false;
  --holders_;
  return true;
}

// Cycle check ---------------------------------------------------------------------------

namespace {

//! One object of a walk while the objects its members hold are walked.
struct WalkFrame {
  XiResScriptObjectImp* object;
  XiResVariableContext members; //!< held: a walk must not lose the scope while it runs
  size_t first = 0;             //!< the frame's first child on the children stack
  size_t end = 0;               //!< past its last child
  size_t next = 0;
  bool found = false;
};

} // namespace

bool XiResScriptObjectImp::Walk(XiResObjectWalk mode) {
  // Depth first without recursion, so that a long chain or ring of objects
  // costs no stack frame per object.
  bool found = false;
  if (!EnterWalk(mode, found))
    return found;
  std::vector<WalkFrame> frames;
  std::vector<XiResScriptObjectImp*> children;
  const auto push = [&](XiResScriptObjectImp* object) {
    WalkFrame frame{object, object->members_};
    frame.first = frame.next = children.size();
    object->AppendChildObjects(children);
    frame.end = children.size();
    frames.push_back(std::move(frame));
  };
  push(this);
  for (;;) {
    WalkFrame& frame = frames.back();
    if (frame.next < frame.end) {
      XiResScriptObjectImp* child = children[frame.next++];
      bool childFound = false;
      if (child->EnterWalk(mode, childFound))
        push(child); // frame is not used after this
      else
        frame.found = childFound || frame.found;
      continue;
    }
    XiResScriptObjectImp* done = frame.object;
    const bool doneFound = frame.found;
    children.resize(frame.first);
    frames.pop_back();
    done->LeaveWalk(mode);
    if (frames.empty())
      return doneFound;
    frames.back().found = doneFound || frames.back().found;
  }
}

bool XiResScriptObjectImp::EnterWalk(XiResObjectWalk mode, bool& found) {
  if (destroyed_)
    return false;
  switch (mode) {
  case XiResObjectWalk::Count:
    ++internal_;
    if (markA_)
      return false;
    markA_ = 1;
    return true;
  case XiResObjectWalk::Probe:
    if (markA_)
      return false;
    markA_ = 1;
    // The reach marks stay until the reset: an object that one held from
    // outside reaches without finding the start leads no other one to it,
    // so a check reaches each object once however many are held from outside.
    found = holders_ > internal_ && Walk(XiResObjectWalk::Reach);
    return !found;
  case XiResObjectWalk::Reach:
    if (collecting_) {
      found = true;
      return false;
    }
    if (markB_)
      return false;
    markB_ = 1;
    return true;
  case XiResObjectWalk::Reset:
    if (internal_ != 0)
      markA_ = 1;
    internal_ = 0;
    [[fallthrough]];
  case XiResObjectWalk::ClearMarks:
    if (!markA_ && !markB_)
      return false;
    markA_ = 0;
    markB_ = 0;
    return true;
  case XiResObjectWalk::TearDown:
    if (markA_)
      return false;
    markA_ = 1;
    return true;
  }
  return false;
}

void XiResScriptObjectImp::LeaveWalk(XiResObjectWalk mode) {
  if (mode != XiResObjectWalk::TearDown)
    return;
  members_ = XiResVariableContext();
  NoteShapeChange();
}

