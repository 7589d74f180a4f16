// Function arguments: one formal parameter of a script function, a class
// method or a DLL function. An argument knows its name, its type, whether it
// is passed by reference, whether the caller must give it and its default;
// it declares the variable that stands for it in the function's local scope
// and, at every call, checks the caller's expression for it, carries the
// value into that variable and, by reference, puts the variable back after.
//
// One call of a function drives its arguments in this order:
//   binding     BindActual for every argument with an expression, and
//               DeclareDeferred for arguments still without a variable;
//   each run    PassActual for every argument (an empty expression for one
//               the call leaves out), status 1 to 3 for a failed pass;
//   after it    RestoreAfterCall for every argument by reference.
//
// Fields, in order:
//   name_           the argument's name
//   type_           its value type; empty while a class named for it is not found
//   byReference_    shares the caller's value instead of copying it (default false)
//   required_       the caller must give it (default true)
//   default_        the default value; empty when none
//   variable_       the variable of the function's local scope that stands for it
//   saved_          the variable's own value while a call by reference runs
//   deferredClass_  the class name not found when the argument was read
//
// IsKindOf answers for this class's own id only.
#pragma once

#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"
#include "script/XiResScriptVariable.h"

#include <cstdint>

class XiResArgumentImp;
using XiResArgument = XiHandle<XiResArgumentImp>;

class XiResArgumentImp : public XiImp {
  XI_ROOT_IDENTITY(XiResArgumentImp)
public:
  //! Property ids of an argument definition.
  static constexpr int32_t kNameId = 1004;
  static constexpr int32_t kByReferenceId = 1038;
  static constexpr int32_t kTypeNameId = 1040;
  static constexpr int32_t kClassNameId = 1042;
  static constexpr int32_t kDefaultId = 1759;
  static constexpr int32_t kOptionalId = 1789;

  //! The statuses of a failed PassActual.
  static constexpr int32_t kPassFailedCheck = 1;
  static constexpr int32_t kPassNoValue = 2;
  static constexpr int32_t kPassIncompatible = 3;

  XiResArgumentImp() = default;
  //! Reads the definition node that is the reader's current child; owner is
  //! the function being read (may be null), named in message 700.
  XiResArgumentImp(XiResNodeReader& reader, const XiResVariableContext& scope,
                   XiResFunctionDefImp* owner);
  //! The copy of Clone: everything but the saved value; the default deep-copied.
  XiResArgumentImp(const XiResArgumentImp& other);
  XiResArgumentImp& operator=(const XiResArgumentImp&) = delete;
  //! A declared argument, as the function definitions make "this".
  XiResArgumentImp(const XiString& name, const XiValueType& type,
                   const XiResScriptVariable& variable, bool byReference, bool required);
  ~XiResArgumentImp() override = default;

  //! 3: a new argument by the copy constructor.
  virtual XiResArgument Clone() const;
  //! 4: binds the argument to the scope's variable of its name, or declares a
  //! new one there; nothing without a type.
  virtual void Declare(XiResVariableContextImp& scope);
  //! 5: resolves, normalises and checks the caller's expression in the
  //! caller's context and puts the result into the handle; messages 662, 663
  //! and 741 (code 1) go to the context's sink.
  virtual void BindActual(XiExpr& expression, XiExprContextImp& context);
  //! 6: carries the expression's value into the variable; status is set only
  //! by a failed pass, which leaves the variable null. The callee scope is not used here.
  virtual void PassActual(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                          XiExprContextImp& context, int32_t& status);
  //! What a pass by reference found of the actual's value: the object it
  //! holds (null for none) and that object's class (null when none is known).
  struct PassedObject {
    XiValueObjectImp* object = nullptr;
    XiValueObjectDefImp* objectClass = nullptr;
    //! The variable holds that very Object value now: the object is what it holds.
    bool held = false;
  };
  //! PassActual's part after the check, for an actual (never an empty handle)
  //! whose check its caller has made; a pass by reference tells passed, when
  //! given, the object it found and its class.
  void PassChecked(const XiExpr& expression, XiExprContextImp& context, int32_t& status,
                   PassedObject* passed = nullptr);
  //! PassActual's part after the evaluation for an argument passed by value:
  //! carries the value (never an empty handle) into the variable.
  void PassValue(const XiValue& value, int32_t& status);
  //! PassValue of a plain LongInt value holding the number, where that comes
  //! to storing the number into the own LongInt value of a built-in variable:
  //! stored, and true. False, nothing changed, for any other variable.
  bool PassNumber(int32_t number);
  //! 7: gives the variable its own value back after a call by reference.
  virtual void RestoreAfterCall(const XiExpr& expression, XiResVariableContextImp* calleeScope,
                                XiExprContextImp& context);
  //! 8: reads one child of the definition; always true (an unknown child is
  //! reported as unexpected).
  virtual bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope,
                            XiResFunctionDefImp* owner);

  //! Looks the class of the deferred name up from the context and declares
  //! the argument there; message 657 (code 1) to the context's sink when it
  //! is not found. Nothing when the argument has a variable.
  void DeclareDeferred(XiExprContextImp& context);

  //! The class of the name in the scope or the nearest enclosing one; empty when none.
  static XiResClassDef FindClassInScopes(const XiString& name, XiResVariableContextImp* scope);
  //! Reads a type name and looks it up from the scope outward; message 646
  //! with the name when none has it (type unchanged then).
  static void ReadTypeName(XiResNodeReader& reader, const XiResVariableContext& scope,
                           XiValueType& type);
  //! The reader's current child as a text, whether a name or a string element.
  static XiString ReadText(XiResNodeReader& reader);
  //! A new Object type bound to the class.
  static XiValueType ObjectTypeOf(XiValueObjectDefImp* classDef);
  //! False after message 682 (String below length 1) or 687 (VarString with a length).
  static bool CheckTextLength(XiResNodeReader& reader, const XiValueType& type);

  const XiString& GetName() const { return name_; }
  const XiValueType& GetType() const { return type_; }
  bool IsByReference() const { return byReference_ != 0; }
  bool IsRequired() const { return required_ != 0; }
  const XiValue& GetDefault() const { return default_; }
  const XiResScriptVariable& GetVariable() const { return variable_; }
  //! The variable when it is of a built-in variable class (whose value
  //! operations are the base ones), else null; its class is asked once.
  XiResScriptVariableImp* GetPlainVariable() const { return plainVariable_ ? variable_.Get() : nullptr; }
  const XiString& GetDeferredClass() const { return deferredClass_; }
  const XiValue& GetSavedValue() const { return saved_; }

protected:
  //! Names the argument (a browser argument takes its view's name).
  void SetName(const XiString& name) { name_ = name; }

private:
  void ReadDefault(XiResNodeReader& reader);
  void ReadClassName(XiResNodeReader& reader, const XiResVariableContext& scope,
                     XiResFunctionDefImp* owner);
  void ReportTypeTwice(XiResNodeReader& reader, XiResFunctionDefImp* owner) const;
  void FinishReading(XiResNodeReader& reader);
  //! The variable's name, else the argument's.
  XiString VariableName() const;
  //! The type the actual must fit: the variable's value type, else the argument's.
  XiValueType TargetType() const;
  //! AcceptsValueOf for the target type given.
  static bool AcceptsValueInto(const XiValueType& target, XiExprType code, const XiValueObjectDefImp* classDef);
  //! The by-value rule: the conversion table, or derivation between Object classes.
  bool AcceptsValueOf(XiExprType code, const XiValueObjectDefImp* classDef) const;
  //! The by-reference rule: the same type code and, for objects, derivation.
  bool AcceptsPlaceOf(XiExprType code, const XiValueObjectDefImp* classDef) const;
  void CheckActual(const XiExpr& expression, XiExprContextImp& context) const;
  void FailPass(int32_t& status, int32_t code) const;
  void PassObject(const XiValue& value) const;
  void TakeVariable(const XiResScriptVariable& variable);

  XiString name_;
  XiValueType type_;
  uint8_t byReference_ = 0;
  uint8_t required_ = 1;
  XiValue default_;
  XiResScriptVariable variable_;
  uint8_t plainVariable_ = 0; //!< variable_ is of a built-in variable class
  XiValue saved_;
  XiString deferredClass_;
};
