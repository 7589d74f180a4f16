// Script objects: the instances of script classes that Object values carry.
//
// An object points at its class and holds one member variable per member of
// its class chain, the most derived class's members first:
//
//   class B { x }   class D : B { y }   ->   members of a D object: y, x
//
// The member scope's owner class is the root of the chain (B here); member
// nodes find the scope by it and the members by position from the end.
//
// The copy guard is the base's busy marker: set to the receiving object while
// the object is the source of an assignment or copy, to itself while it
// compares members, so that cycles of objects neither copy nor compare forever.
//
// Objects have value semantics in scripts: assigning copies members into the
// receiving object, while by-reference arguments and "this" share it. Apart
// from the handle count (which governs memory) an object counts its script
// holders; when the last one lets go the class's destructor runs and the
// members are cleared. Releasing a holder while others remain runs a cycle
// check over the objects reachable through members (trial deletion), so a
// group of objects that only hold each other is destroyed too. The check
// keeps its marks in the objects: it is not re-entrant and must not overlap
// another walk over the same objects.
//
// A check that fails proves, for every object it reached, whether the object
// lies on a cycle of members; objects on none skip the check until a member
// next starts sharing an existing object that may close a cycle
// (ShareObjectValue), since only such a release could collect them. A new
// object lies on none from the start. Code that makes a member share an
// object must go through ShareObjectValue.
//
// Clearing an array lets go of its objects one after the other. An object
// that an element let go of later still reaches through members stays held
// through that element, so its release skips the check: releasing a ring of
// objects through the array that holds them costs one check, not one per
// object. The walk that finds those objects is the pass of that check as
// well: the check then reads only the holders of the ring's objects from the
// list the walk kept, so the ring is walked once before the releases.
// Each object knows its place in the plan's order, so the walk marks the
// objects it reaches as held by a later element without another pass over
// them, and reads ahead along the order (and the releases along the walk's
// visits) so that the loads of the objects to come overlap.
//
// The script hooks (XiResScriptHooks) reach these operations through
// InstallObjectHooks (XiResClassDef.h installs them with the class queries).
#pragma once

#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiVariableList.h"

#include <cstdint>
#include <vector>

class XiResScriptClassDefImp;
class XiResScriptObjectImp;
using XiResScriptObject = XiHandle<XiResScriptObjectImp, XiResValueObject>;

//! The walks of the cycle check.
enum class XiResObjectWalk : int32_t {
  Count = 0,      //!< counts the references found inside the graph
  Probe = 1,      //!< looks for an object held from outside that reaches the start
  Reach = 2,      //!< true when the start object is reached
  ClearMarks = 3, //!< clears both marks
  Reset = 5,      //!< zeroes the counts and clears the marks
  TearDown = 6,   //!< drops every member scope of the graph
};

class XiResScriptObjectImp : public XiResValueObjectImp {
  XI_CHAINED_IDENTITY(XiResScriptObjectImp, XiResValueObjectImp)
public:
  //! An object of the class with fresh members from the class chain.
  explicit XiResScriptObjectImp(XiResScriptClassDefImp* classDef);
  //! Same class, fresh members: member values are not copied.
  XiResScriptObjectImp(const XiResScriptObjectImp& other);
  XiResScriptObjectImp& operator=(const XiResScriptObjectImp&) = delete;
  //! Releases the member scope; the script destructor does not run here.
  ~XiResScriptObjectImp() override;

  // The faces the value code sees.
  int32_t CompareObject(const XiValueObjectImp& other, int32_t nullMode) const override;
  //! AssignFrom of an Object value.
  void CopyFromValue(const XiValueImp& value) override;
  //! Clone.
  XiValueObject CloneObject() const override;
  //! AdjustHolders.
  void AdjustHolds(bool flag) override;
  //! The member variables as resource elements.
  bool Write(XiResElementWriter& writer) override;

  XiString GetClassName() const;
  XiResScriptClassDefImp* GetClass() const { return class_; }
  //! The member of the name (case ignored); empty when none.
  XiResVariable FindMember(const XiString& name) const;
  //! 2 for an object that is not a script object or of another class, else
  //! the first non-zero comparison of the members by position.
  virtual int32_t Compare(const XiValueObjectImp& other, int32_t nullMode) const;
  //! Assignment of the object of an Object value: the members are assigned
  //! position by position, after this object took the source's class.
  virtual void AssignFrom(const XiValueImp& value);
  //! One holder more, without passing it on (an Object value starts sharing it).
  void AddHolder();
  //! One script holder lets go; the last destroys the object, otherwise the
  //! cycle check runs.
  virtual void ReleaseHolder();
  //! One holder more (add) or less, passed on to the objects the members
  //! hold. An object already being adjusted in this pass is not entered
  //! again, so a cycle of objects adjusts each of them once.
  virtual void AdjustHolders(bool add);
  //! False when a member of that name exists.
  virtual bool AddMember(const XiResVariable& variable);
  //! Appends the members that differ from the other object's; true when any did.
  virtual bool CollectChanged(XiVariableList& list, const XiResScriptObjectImp& other);
  //! Copies the source value's object class level by class level, with the
  //! copy constructors where a level has one; adopting takes the class and a holder.
  virtual void CopyFrom(XiResScriptClassDefImp* classDef, const XiValue& source, bool adoptClass);
  //! Clears the destroyed flag, takes a holder, initialises the members and
  //! runs the constructor call with the object bound to "this".
  virtual void Construct(const XiExpr& construction, const XiString& name);
  //! Every element of the array from start that holds an object (nested
  //! arrays element by element) releases one holder of it, in order, as
  //! ReleaseHolder does; only the cycle checks that must fail are skipped.
  static void ReleaseArrayHolders(const XiValue& array, int32_t start);
  //! Runs the first destructor of the class chain, then clears the members.
  //! Objects that lose their last holder while many destructions run one
  //! inside another wait and are destroyed in turn before the deepest ends.
  virtual void Destroy();

  //! Copies the members of the class and of each base class into the member scope.
  void InitMembers(XiResScriptClassDefImp* classDef);
  //! The member scope of the object's class.
  XiResVariableContextImp* GetClassMemberScope() const;
  //! One walk of the cycle check over this object and what its members reach.
  bool Walk(XiResObjectWalk mode);

  const XiResVariableContext& GetMembers() const { return members_; }
  int32_t GetHolderCount() const { return holders_; }
  bool IsDestroyed() const { return destroyed_ != 0; }
  bool IsDestructorRunning() const { return destructorRunning_ != 0; }

  //! Binds the object to the first variable of the scope ("this") and gives
  //! back the object it held before.
  static XiValueObject BindThis(XiResVariableContextImp& thisScope, const XiValueObject& object);

private:
  //! Takes the class with a fresh member scope (same parent) filled from it.
  void TakeClass(XiResScriptClassDefImp* classDef);
  //! The carrying over of step one of AssignFrom for an object with holders.
  void CarryMembersOver(const XiResVariableContext& old);
  //! A walk's arrival at the object: false when the walk goes no further
  //! here, with found set to the walk's answer for it.
  bool EnterWalk(XiResObjectWalk mode, bool& found);
  //! A walk's leaving the object once what its members hold was walked.
  void LeaveWalk(XiResObjectWalk mode);
  //! Appends the objects the members hold, arrays element by element, in member order.
  void AppendChildObjects(std::vector<XiResScriptObjectImp*>& children) const;
  static void AppendChildObjects(const XiValueImp& value, std::vector<XiResScriptObjectImp*>& children);
  //! What the proof finds about the object it starts from.
  enum class Proof : uint8_t {
    OnNoCycle, //!< alone in its component: the check cannot collect it
    Garbage,   //!< on a cycle, and no holder from outside its graph reaches it
    Held,      //!< on a cycle that a holder from outside the graph keeps
    Unsure,    //!< the graph holds an object the walks skip: they must decide
  };
  struct ReleasePlan;
  struct ProofStacks;
  struct PlanWalk;
  //! Marks every object reachable through members that lies on no cycle and,
  //! in the same pass, counts the references the graph holds to each object,
  //! which decide whether the object it starts from is garbage. A release
  //! plan whose walk from this object did that pass already hands it in.
  Proof ProveAcyclic(const ReleasePlan* planned);
  //! The plan that kept a proof for this release of the object, taken once; null for none.
  static const ReleasePlan* PlanHandedTo(const XiResScriptObjectImp& start);
  //! The pass of the proof over the graph from this object: a plan's walk
  //! keeps out of what the plan skips or reached before and keeps the start's
  //! component with its counts instead of proving anything.
  Proof WalkComponents(ProofStacks& stacks, PlanWalk* plan);
  //! The walks that decide whether the object is garbage where the proof cannot.
  bool IsGarbageByWalks();
  //! Decides, for each object of the plan, whether one released after it
  //! reaches it, and keeps the proof of each walk that reached no other's objects.
  static void PlanReleases(ReleasePlan& plan);
  //! False when no object the array lets go of from start can need a cycle check on its release.
  static bool NeedsPlan(const XiValueImp& array, int32_t start);
  static void ReleaseElements(const XiValue& array, int32_t start, ReleasePlan& plan);
  //! Lets go of a holder that is not the last one without the cycle check;
  //! false when the object is in a state that needs ReleaseHolder.
  bool ReleaseHeldHolder();
  bool CountsHolders() const;
  void CopyLevel(XiResScriptClassDefImp* level, const XiResScriptObjectImp& source);
  void RunDestructor(XiResScriptClassDefImp& level);
  //! Destroys the waiting objects from the top down to the first of them.
  static void RunWaitingDestructions(size_t first);
  void CopyWithConstructor(XiResScriptClassDefImp* level, const XiValue& source, bool adoptClass);

  XiResScriptClassDefImp* class_;    //!< not counted: the class outlives its objects
  XiResVariableContext members_;     //!< the member variables
  int32_t holders_ = 0;              //!< script holders
  int32_t internal_ = 0;             //!< references found inside the graph by a cycle check
  uint8_t destructorRunning_ = 0;
  uint8_t markA_ = 0;                //!< visited by the counting and probing walks
  uint8_t markB_ = 0;                //!< visited by the reaching walk
  uint8_t collecting_ = 0;           //!< a cycle check started here is running
  uint8_t destroyed_ = 0;            //!< destroyed by a cycle check; walks skip it
  uint8_t adjusting_ = 0;            //!< inside AdjustHolders
  uint8_t clearing_ = 0;             //!< inside Destroy
  uint32_t acyclicEpoch_ = 0;        //!< sharing epoch at which the object was proven on no cycle
  uint32_t proofRun_ = 0;            //!< the proof run that visited the object last
  int32_t proofIndex_ = 0;           //!< visiting order in that run
  int32_t proofLow_ = 0;             //!< the lowest order reachable in that run
  uint8_t proofOpen_ = 0;            //!< on the proof's stack of open objects
  int32_t proofRefs_ = 0;            //!< references found to the object in that run
  uint32_t planRun_ = 0;             //!< the release plan that reached the object last
  uint32_t planPlaceRun_ = 0;        //!< the release plan that gave the object its place
  uint32_t planPlace_ = 0;           //!< its last place in that plan's order
};

//! The script object an object handle holds, or null for another kind of object.
XiResScriptObjectImp* AsScriptObject(const XiValueObjectImp* object);
//! The script object an Object value holds, or null.
XiResScriptObjectImp* ScriptObjectOf(const XiValue& value);

//! Makes the target Object value share the source value's object: one more
//! holder for it, one less for the object the target held before. Nothing
//! for a target or source that is not an Object value, or when both already
//! hold the same object; true when the target holds another object now.
//! Proofs that objects lie on no cycle stand unless the shared object may
//! reach the target through members.
//! This is the work of the ValueAssign operator, and every sharing of an
//! object between values goes through it.
bool ShareObjectValue(XiValueImp& target, const XiValueImp& source);
