// Script classes: the class records behind Object values.
//
// A class has a name, an optional base class, member variables, methods, any
// number of constructors and at most one destructor. It lives in the scope
// that declared it and owns two scopes:
//
//   declaring scope <-parent-- member scope   member variables and methods;
//                                             its owner class is the class
//   declaring scope <-parent-- this-scope     the one variable "this"; the
//                                             constructors and the destructor
//                                             run in it
//
// Node of a class (1042):
//   1004 name        the class enters the declaring scope (651 when taken)
//   1089 base class  found in the declaring scope or an enclosing one (657)
//   1003 member      a member variable (635 when the class or a base has one)
//   1034 method      a method, "this" its first parameter (636 when taken)
//   1043 constructor the parameters tell constructors apart (659 for the same)
//   1044 destructor  a second one replaces the first
//
// Constructors are chosen by the names of the arguments a call writes, not by
// their order or types. A constructor whose one parameter is named after its
// class is the copy constructor; it must take its parameter by reference (762).
//
// Install() puts the class and object operations into the script hooks (also
// those of calls: methods, method calls, constructors, destructors,
// construction) and installs the class reader of declarations. What the call code uses:
//   construction   BindConstruction (class name, call, scope, sink) gives the
//                  constructor call and the object's type; XiResScriptHooks::Construct runs it
//   method call    FindMethod, then MakeMethodCall with the call resource
//   sharing        ShareObjectValue (XiResObject.h), as the ValueAssign operator does
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResource.h"
#include "script/XiResFunctionDef.h"

#include <cstdint>

//! Message numbers of class definitions.
inline constexpr int32_t kMessageClassDeclared = 651;
inline constexpr int32_t kMessageConstructorTwice = 659;
inline constexpr int32_t kMessageCopyByValue = 762;

class XiResScriptClassDefImp;
using XiResScriptClassDef = XiHandle<XiResScriptClassDefImp, XiResClassDef>;

class XiResScriptClassDefImp : public XiResClassDefImp {
  XI_CHAINED_IDENTITY(XiResScriptClassDefImp, XiValueObjectDefImp)
public:
  //! Property ids of a class node.
  static constexpr int32_t kId = 1042;
  static constexpr int32_t kNameId = 1004;
  static constexpr int32_t kMemberId = 1003;
  static constexpr int32_t kMethodId = 1034;
  static constexpr int32_t kConstructorId = 1043;
  static constexpr int32_t kDestructorId = 1044;
  static constexpr int32_t kBaseClassId = 1089;
  //! Deepest chain of base classes the walks follow.
  static constexpr int32_t kMaxDepth = 1000;

  //! An empty class of the name with an empty member scope; no base class
  //! and no this-scope yet.
  explicit XiResScriptClassDefImp(const XiString& name);
  //! The copy of a whole scope's copy: shares both scopes, clones the
  //! constructors and the destructor; no base class, no copy constructor and
  //! counted objects.
  XiResScriptClassDefImp(const XiResScriptClassDefImp& other);
  XiResScriptClassDefImp& operator=(const XiResScriptClassDefImp&) = delete;
  //! Drops the prototype first: it points back at this class.
  ~XiResScriptClassDefImp() override;

  void GetName(XiString& name) const override { name = name_; }
  //! The members' storage sizes summed.
  int32_t GetInstanceSize() const override;
  XiValueObject CreateInstance() override;
  XiResClassDef Copy() const override;
  //! SetParentScope.
  void PropagateToChildren(const XiResVariableContext& scope) override;

  //! The type of the member variable of the name, searched in the base classes too.
  virtual XiValueType GetMemberType(const XiString& name) const;
  //! The result type of this class's own method of the name; empty when none.
  virtual XiValueType GetMethodResultType(const XiString& name) const;
  //! True for this class and its base classes.
  virtual bool IsDerivedFrom(const XiValueObjectDefImp* classDef) const;
  //! The construction expression: a call of the constructor, made with the
  //! call resource in the this-scope as a method call.
  virtual XiExpr MakeConstructorCall(XiResFunctionDefBaseImp& constructor, XiResNodeReader& call,
                                     const XiResVariableContext& scope);
  //! A call of the method made with the call resource in the scope.
  virtual XiExpr MakeMethodCall(XiResFunctionDefBaseImp& function, XiResNodeReader& call,
                                const XiResVariableContext& scope, XiResCallKind kind);

  //! The first constructor whose parameters are exactly the call's argument
  //! names ("this" aside); empty when none.
  XiResFunctionDefBase FindConstructor(const XiResNode& call) const;
  const XiResFunctionDefBase& GetCopyConstructor() const { return copyConstructor_; }
  //! This class's own method of the name.
  XiResFunctionDef FindMethod(const XiString& name) const;
  //! Binding after the whole script definition was read.
  void SetParentScope(const XiResVariableContext& scope);
  //! Objects of the class keep no holder count that matters.
  void SetObjectsUncounted() { uncounted_ = 1; }

  const XiString& GetNameText() const { return name_; }
  XiResScriptClassDefImp* GetBaseClass() const;
  const XiResVariableContext& GetMemberScope() const { return members_; }
  const XiResVariableContext& GetThisScope() const { return thisScope_; }
  const XiResFunctionDefBase& GetDestructor() const { return destructor_; }
  int32_t GetConstructorCount() const { return constructors_.Count(); }
  XiResFunctionDefBase GetConstructorAt(int32_t index) const { return *constructors_.SlotAt(index); }
  bool AreObjectsUncounted() const { return uncounted_ != 0; }
  //! A new Object type of this class.
  XiValueType MakeObjectType();

  //! Reads the class node the reader stands on in the declaring scope. The
  //! record is held by the handle while it is read: the types and objects
  //! made meanwhile take and drop handles on it.
  static XiResScriptClassDef Read(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! The class record for the class: a script class (or one derived from it), else null.
  static XiResScriptClassDefImp* Of(const XiValueObjectDefImp* classDef);
  //! The reader of class declarations (1042).
  static void ReadDeclaration(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The construction a class name called like a function stands for: 657
  //! without such a class, 658 without a constructor for the argument names
  //! (code 1, to the sink). The type receives the object's Object type.
  static XiExpr BindConstruction(const XiString& className, const XiResNode& arguments,
                                 const XiResVariableContext& scope, const XiExprErrorSink& sink,
                                 XiValueType& type);
  //! Installs the hooks, the class queries and the declaration reader.
  static void Install();
  //! Whether the installed queries of an object's class, holder count and
  //! running destructor are the ones Install put in, which answer for a
  //! script object from its own fields.
  static bool AnswersObjectQueries();
  //! AnswersObjectQueries, and the installed queries of an object's members
  //! and of a member's declared type are Install's too.
  static bool AnswersMemberQueries();

protected:
  //! Makes the member scope and the this-scope for the declaring scope.
  void PrepareScopes(const XiResVariableContext& scope);
  //! Reads the children of the composite the reader stands in.
  void ReadChildren(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! One child of the class node; false for one it does not take.
  virtual bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The prototype instance becomes the object of "this".
  void MakePrototype();
  //! Enters the class into the declaring scope (651 when refused).
  void Declare(XiResNodeReader& reader, const XiResVariableContext& scope, const XiString& name);
  //! Adds a method to the member scope (636 when refused).
  void AddMethod(XiResNodeReader& reader, const XiResFunctionDef& method);
  //! Appends a constructor unless one has its parameters (659); the copy
  //! constructor rule applies.
  void AddConstructor(XiResNodeReader& reader, const XiResFunctionDefBase& constructor);

private:
  void ReadBaseClass(XiResNodeReader& reader, const XiResVariableContext& scope);
  void ReadMember(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A constructor or destructor read as a method of the this-scope.
  XiResFunctionDefBase ReadSpecial(XiResNodeReader& reader, const char* name);
  //! The base class whose member scope has a variable of the name, or null.
  XiResScriptClassDefImp* BaseDeclaring(const XiString& name) const;

  XiString name_;                                  //!< the class name
  XiResClassDef base_;                             //!< empty without a base class
  XiResVariableContext members_;                   //!< member variables and methods
  XiTypedArray<XiResFunctionDefBase> constructors_{10}; //!< in declaration order
  XiResFunctionDefBase destructor_;                //!< empty when none
  XiResVariableContext thisScope_;                 //!< the variable "this"
  uint8_t uncounted_ = 0;                          //!< objects keep no holder count
  XiResFunctionDefBase copyConstructor_;           //!< one of the constructors; empty when none
  mutable uint8_t sizing_ = 0;                     //!< inside GetInstanceSize
};
