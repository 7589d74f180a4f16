// What script variables, arguments, name resolution and variable nodes need of
// the units that own script objects, script classes, calls by name and the
// reading of value-type properties. Those units install their operations here
// at start-up; this layer calls them through the small functions below, each
// of which falls back on what the core faces of objects and classes offer
// when nothing is installed:
//
//   operation            fallback without an installed hook
//   ObjectClass          none (callers use the value type's class)
//   ObjectMembers        none (no member is found)
//   HolderCount          the object's hold count (XiValueObjectImp)
//   AdjustHolders        the object's AdjustHolds
//   ReleaseHolder        the object's AdjustHolds(false)
//   ReleaseArrayHolders  false: the caller releases element by element
//   Construct            nothing
//   CloneObject          the object's CloneObject
//   CopyObject           the object's CopyFromValue
//   CollectChanged       a changed object compares unequal; no member listed
//   IsDerivedFrom        the very same class only
//   MemberType           none
//   ClassMembers         none
//   ClassThisScope       none
//   BaseClass            none
//   CountsHolders        true
//   IsRunningDestructor  false (no object runs its destructor)
//   IsCallByName         false (no node is a call by name)
//   BindByName           nothing is bound (an empty result)
//   BindConstruction     the expression is kept as read, the type unchanged
//   findMethod           none (no class has methods: calls find scope functions only)
//   makeMethodCall       the method's call action wrapped in a function node
//   findConstructor      none
//   destructorOf         none
//   classConstruction    none (no class is constructed by a call)
//   ReadTypeProperty     false (the child is not a value-type property)
#pragma once

#include "core/XiExpr.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueObject.h"
#include "core/XiValueType.h"
#include "core/XiVariableList.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiResFunctionDefBaseImp;
enum class XiResCallKind : int32_t;

class XiResScriptHooks {
public:
  //! The installable operations; a null entry keeps its fallback.
  struct Table {
    // Script objects.
    XiValueObjectDefImp* (*objectClass)(const XiValueObjectImp& object) = nullptr;
    XiResVariableContextImp* (*objectMembers)(const XiValueObjectImp& object) = nullptr;
    int32_t (*holderCount)(const XiValueObjectImp& object) = nullptr;
    void (*adjustHolders)(XiValueObjectImp& object, bool add) = nullptr;
    void (*releaseHolder)(XiValueObjectImp& object) = nullptr;
    //! Every element of the array from start that holds an object (nested
    //! arrays element by element) releases one holder of it, in order.
    void (*releaseArrayHolders)(const XiValue& array, int32_t start) = nullptr;
    //! Constructs the object from the construction expression (may be empty) and name.
    void (*construct)(XiValueObjectImp& object, const XiExpr& construction,
                      const XiString& name) = nullptr;
    XiValueObject (*cloneObject)(const XiValueObjectImp& object) = nullptr;
    //! Copies the source value's object into the object, as an object of sourceClass.
    void (*copyObject)(XiValueObjectImp& object, XiValueObjectDefImp* sourceClass,
                       const XiValue& source, bool adoptClass) = nullptr;
    //! Appends the object's members that differ from the other's; true when any did.
    bool (*collectChanged)(XiValueObjectImp& object, XiVariableList& list,
                           const XiValueObjectImp& other) = nullptr;
    //! True while the object runs its destructor: its members stay reachable
    //! then, although it has no holder left.
    bool (*isRunningDestructor)(const XiValueObjectImp& object) = nullptr;

    // Script classes.
    bool (*isDerivedFrom)(const XiValueObjectDefImp* derived, const XiValueObjectDefImp* base) = nullptr;
    //! The declared type of a member, searched in the class and its bases.
    XiValueType (*memberType)(const XiValueObjectDefImp* classDef, const XiString& name) = nullptr;
    //! The scope that declares the class's own members (not its bases').
    XiResVariableContextImp* (*classMembers)(const XiValueObjectDefImp* classDef) = nullptr;
    //! The scope whose variable 0 is the class's "this".
    XiResVariableContextImp* (*classThisScope)(const XiValueObjectDefImp* classDef) = nullptr;
    XiValueObjectDefImp* (*baseClass)(const XiValueObjectDefImp* classDef) = nullptr;
    //! False for a class whose objects keep no holder count that matters.
    bool (*countsHolders)(const XiValueObjectDefImp* classDef) = nullptr;

    // Calls by name.
    bool (*isCallByName)(const XiExprImp& node) = nullptr;
    //! The bound call (may be empty); object is empty for a plain call.
    XiExpr (*bindByName)(XiExprImp& call, const XiResVariableContext& scope,
                         const XiExprErrorSink& sink, const XiExpr& object) = nullptr;
    //! The construction a variable definition's call stands for, read in the
    //! scope; the type receives the Object type of the class it constructs.
    XiExpr (*bindConstruction)(XiExprImp& call, const XiResVariableContext& scope,
                               XiResNodeReader& reader, XiValueType& type) = nullptr;

    // Calls on script classes.
    //! The class's own method of the name, ignoring case (its bases are not searched).
    XiResFunctionDef (*findMethod)(const XiValueObjectDefImp* classDef, const XiString& name) = nullptr;
    //! The node of a method call on an object of the class.
    XiExpr (*makeMethodCall)(XiValueObjectDefImp* classDef, XiResFunctionDefBaseImp& method,
                             XiResNodeReader& reader, const XiResVariableContext& scope,
                             XiResCallKind kind) = nullptr;
    //! The class's constructor whose parameters the call node's children name
    //! (as many as it has besides "this"); empty when none matches.
    XiResFunctionDef (*findConstructor)(const XiValueObjectDefImp* classDef, const XiResNode& call) = nullptr;
    //! The class's own destructor; empty when it has none.
    XiResFunctionDef (*destructorOf)(const XiValueObjectDefImp* classDef) = nullptr;
    //! The construction of an object of the class a call names: a call of the
    //! class's constructor whose arguments the call names, made by the class;
    //! the type receives the object's Object type. Empty after a report (657,
    //! 658) to the sink.
    XiExpr (*classConstruction)(const XiString& className, const XiResNode& call,
                                const XiResVariableContext& scope, const XiExprErrorSink& sink,
                                XiValueType& type) = nullptr;

    // Declarations.
    //! Reads the reader's current child into the type when it is a value-type
    //! property (true, also after a reported refusal); false for any other child.
    bool (*readTypeProperty)(XiResNodeReader& reader, XiValueType& type) = nullptr;
  };

  //! The process's table for writing; units set their entries at start-up.
  //! Taking it is a shape change: a cached member access rests on the hooks.
  static Table& Installed();
  //! The process's table for reading.
  static const Table& Current() { return Storage(); }

  static XiValueObjectDefImp* ObjectClass(const XiValueObjectImp& object);
  //! The object's class, else the class of the value's type.
  static XiValueObjectDefImp* ClassOfValue(const XiValue& value);
  static XiResVariableContextImp* ObjectMembers(const XiValueObjectImp& object);
  //! The object's member of the name (ignoring case); empty when none.
  static XiResVariable FindMember(const XiValueObjectImp& object, const XiString& name);
  static int32_t HolderCount(const XiValueObjectImp& object);
  static void AdjustHolders(XiValueObjectImp& object, bool add);
  static void ReleaseHolder(XiValueObjectImp& object);
  //! True when an installed hook released the array's holders.
  static bool ReleaseArrayHolders(const XiValue& array, int32_t start);
  static void Construct(XiValueObjectImp& object, const XiExpr& construction, const XiString& name);
  static XiValueObject CloneObject(const XiValueObjectImp& object);
  static void CopyObject(XiValueObjectImp& object, XiValueObjectDefImp* sourceClass,
                         const XiValue& source, bool adoptClass);
  static bool CollectChanged(XiValueObjectImp& object, XiVariableList& list,
                             const XiValueObjectImp& other);
  static bool IsRunningDestructor(const XiValueObjectImp& object);

  //! True when derived is base or derives from it; false when either is null.
  static bool IsDerivedFrom(const XiValueObjectDefImp* derived, const XiValueObjectDefImp* base);
  static XiValueType MemberType(const XiValueObjectDefImp* classDef, const XiString& name);
  static XiResVariableContextImp* ClassMembers(const XiValueObjectDefImp* classDef);
  static XiResVariableContextImp* ClassThisScope(const XiValueObjectDefImp* classDef);
  static XiValueObjectDefImp* BaseClass(const XiValueObjectDefImp* classDef);
  static bool CountsHolders(const XiValueObjectDefImp* classDef);
  //! The class's name; empty for null.
  static XiString ClassName(const XiValueObjectDefImp* classDef);
  //! A new object of the class; empty for null.
  static XiValueObject NewInstance(XiValueObjectDefImp* classDef);

  static bool IsCallByName(const XiExprImp& node);
  static XiExpr BindByName(XiExprImp& call, const XiResVariableContext& scope,
                           const XiExprErrorSink& sink, const XiExpr& object);
  static XiExpr BindConstruction(XiExprImp& call, const XiResVariableContext& scope,
                                 XiResNodeReader& reader, XiValueType& type);

  static bool ReadTypeProperty(XiResNodeReader& reader, XiValueType& type);

private:
  static Table& Storage();
};
