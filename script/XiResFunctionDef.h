// Function definitions: what a callable of the script language is made of.
//
// Every definition owns a call schema, a composite property named after the
// function whose children are its parameters (expression properties, ids
// 1, 2, 3 ... in declaration order, "this" first for methods). A call of the
// function is a resource node of that schema, so calls are read, checked and
// written with the machinery of every other node, and each argument of a call
// is known by its parameter's definition.
//
//   XiResFunctionDefBaseImp    the part every function shares: call schema,
//                              result type, local scope, arguments
//   XiResScriptFunctionDefImp  a function written in the script language,
//                              with its body group
//
// Node of a function (1034):
//   1004 name        must come first: the parameters need the call schema
//   1036 result type composite: 1042 class name | 1040 type name | attributes
//   1037 argument    one per parameter (XiResArgument.h)
//   1030 body        the statements
//   1045 construction  a constructor's call of its base class's constructor
//   1042 class name  the body of a method that the class declares: the body
//                    goes to the class's declaration, whose arguments it must repeat
//
// Local scopes come from the installed scope maker (MakeScope), arguments
// from the installed argument maker, so the application's own scope and
// argument classes take part in every call.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/XiResArgument.h"

#include <cstdint>

//! Makes the argument read from the reader's current child.
using XiResArgumentMaker = XiResArgument (*)(XiResNodeReader& reader,
                                             const XiResVariableContext& scope,
                                             XiResFunctionDefImp* function);
//! Makes a new, empty variable scope.
using XiResScopeMaker = XiResVariableContext (*)();

//! Installs the makers; null restores the plain argument or scope.
void SetArgumentMaker(XiResArgumentMaker maker);
void SetScopeMaker(XiResScopeMaker maker);
//! A new scope from the installed scope maker.
XiResVariableContext MakeScope();

//! Message numbers of function definitions.
inline constexpr int32_t kMessageNoResultType = 575;
inline constexpr int32_t kMessageNoParameter = 643;
//! No class of the name; no constructor of the class fits the call.
inline constexpr int32_t kMessageUnknownClass = 657;
inline constexpr int32_t kMessageNoConstructor = 658;
inline constexpr int32_t kMessageConstructionNotACall = 653;
inline constexpr int32_t kMessageNoBaseConstructor = 761;
inline constexpr int32_t kMessageNotTheBaseClass = 764;
inline constexpr int32_t kMessageMethodHasBody = 772;
inline constexpr int32_t kMessageArgumentDiffers = 773;
inline constexpr int32_t kMessageMethodNotDeclared = 774;
inline constexpr const char* kMessageBadClassName = "Bad class name.";
inline constexpr int32_t kMessageDuplicateArgument = 660;
inline constexpr int32_t kMessageResultTypeTwice = 699;

class XiResFunctionDefBaseImp;
using XiResFunctionDefBase = XiHandle<XiResFunctionDefBaseImp, XiResFunctionDef>;

//! The call kinds: how a call reaches the function.
enum class XiResCallKind : int32_t {
  Plain = 0,   //!< a function call
  Method = 1,  //!< a method call dispatched on the object's class when it runs
  Static = 2,  //!< a method call bound to the class named before "::"
};

class XiResFunctionDefBaseImp : public XiResFunctionDefImp {
  XI_ROOT_IDENTITY(XiResFunctionDefBaseImp)
public:
  //! Property ids of a function node.
  static constexpr int32_t kId = 1034;
  static constexpr int32_t kNameId = 1004;
  static constexpr int32_t kBodyId = 1030;
  static constexpr int32_t kResultTypeId = 1036;
  static constexpr int32_t kArgumentId = 1037;
  static constexpr int32_t kTypeNameId = 1040;
  static constexpr int32_t kClassNameId = 1042;

  //! No schema, no result type, a new local scope from the scope maker.
  XiResFunctionDefBaseImp();
  //! The copy of Clone: shares schema and result type, clones scope and arguments.
  XiResFunctionDefBaseImp(const XiResFunctionDefBaseImp& other);
  XiResFunctionDefBaseImp& operator=(const XiResFunctionDefBaseImp&) = delete;
  ~XiResFunctionDefBaseImp() override = default;

  XiString GetName() const override;
  void SetScopeParent(const XiResVariableContext& scope) override;

  //! Reads one child of the function node; false for a child it does not take.
  virtual bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Whether an argument read for this definition is taken; true here.
  virtual bool AcceptArgument(XiResNodeReader& reader, const XiResArgument& argument);
  //! The call action for a call node of the schema read by the reader; empty here.
  virtual XiResAction MakeCallAction(XiResNodeReader& reader, const XiResVariableContext& scope,
                                     XiResCallKind kind);
  //! The resource node of the body; empty here.
  virtual XiResNode GetBodyNode() const;
  //! Runs the body once in the scope; nothing here.
  virtual void RunBody(XiExprContextImp& scope);

  //! The first argument of the name (case-sensitive); empty when none.
  XiResArgument FindArgument(const XiString& name) const;
  //! Same number of parameters, and each of the other's has a namesake here.
  bool HasSameParameters(const XiResFunctionDefBaseImp& other) const;

  const XiResCompositeProperty& GetCallSchema() const { return callSchema_; }
  const XiValueType& GetResultType() const { return resultType_; }
  const XiResVariableContext& GetLocalScope() const { return localScope_; }
  int32_t GetArgumentCount() const { return argumentCount_; }
  int32_t ArgumentListCount() const { return arguments_.Count(); }
  //! The argument at 0 to count - 1; empty outside.
  XiResArgument GetArgumentAt(int32_t index) const;
  bool IsOutOfClass() const { return outOfClass_ != 0; }

protected:
  //! The children of the reader's composite through ReadProperty; 600 when it is none.
  void ReadNode(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Appends "this" as the first argument bound to the variable (by reference, required).
  void AddThisArgument(const XiValueType& thisType, const XiResScriptVariable& variable);
  //! A new schema of the name, with the "this" parameter when one is counted.
  void MakeCallSchema(const XiString& name);
  void SetOutOfClass(bool flag) { outOfClass_ = flag ? 1 : 0; }
  //! For definitions that read their result type in a form of their own.
  void SetResultType(const XiValueType& type) { resultType_ = type; }
  //! Counts one parameter more and enters it into the schema under the new
  //! count, required; for definitions that keep no argument records.
  void AddRequiredParameter(const XiString& name);

  //! Arguments in declaration order (for the call actions' clones).
  const XiTypedArray<XiResArgument>& Arguments() const { return arguments_; }

private:
  void ReadResultType(XiResNodeReader& reader, const XiResVariableContext& scope);
  void ReadResultChild(XiResNodeReader& reader, const XiResVariableContext& scope);
  void ReadArgument(XiResNodeReader& reader, const XiResVariableContext& scope);
  void AddParameter(const XiString& name, int32_t id, bool required);
  //! Message 699 when a result type is already set (true then).
  bool ReportSecondResultType(XiResNodeReader& reader) const;

  XiResCompositeProperty callSchema_;     //!< named after the function; children: the parameters
  XiValueType resultType_;                //!< empty when the function returns nothing
  XiResVariableContext localScope_;       //!< the argument variables and "this"
  int32_t argumentCount_ = 0;             //!< parameters including "this"
  XiTypedArray<XiResArgument> arguments_{10}; //!< in declaration order, "this" first
  uint8_t outOfClass_ = 0;                //!< the body of a method declared in a class
};

class XiResScriptFunctionDefImp;
using XiResScriptFunctionDef = XiHandle<XiResScriptFunctionDefImp, XiResFunctionDefBase>;

class XiResScriptFunctionDefImp : public XiResFunctionDefBaseImp {
  XI_CHAINED_IDENTITY(XiResScriptFunctionDefImp, XiResFunctionDefBaseImp)
public:
  //! Reads a free function (empty this type) or a method declared in a class
  //! (an Object type of the class: "this" becomes the first argument).
  XiResScriptFunctionDefImp(XiResNodeReader& reader, const XiResVariableContext& scope,
                            const XiValueType& thisType);
  //! Reads a constructor or destructor ("Constructor", "Destructor") of the
  //! class of the this type. Its "this" is the this-scope's own variable; a
  //! constructor first constructs the base part (through its construction
  //! expression or the base's constructor without arguments, else 761), a
  //! destructor finally runs the nearest base destructor.
  XiResScriptFunctionDefImp(const XiString& name, XiResNodeReader& reader,
                            const XiResVariableContext& thisScope, const XiValueType& thisType);
  //! The copy of Clone: clones the body; no body node, owner or class.
  XiResScriptFunctionDefImp(const XiResScriptFunctionDefImp& other);
  //! Takes the local variables out of the local scope first, so that variables
  //! referring back to the function do not keep it alive.
  ~XiResScriptFunctionDefImp() override;

  XiResFunctionDef Clone() const override;
  //! For the body of a method declared in a class: the class's declaration of
  //! the method must have the argument, with the same default, type and passing.
  bool AcceptArgument(XiResNodeReader& reader, const XiResArgument& argument) override;
  //! Parents the local scope, binds the body in it and checks its Return values.
  void SetScopeParent(const XiResVariableContext& scope) override;
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) override;
  XiResAction MakeCallAction(XiResNodeReader& reader, const XiResVariableContext& scope,
                             XiResCallKind kind) override;
  XiResNode GetBodyNode() const override { return bodyNode_; }
  void RunBody(XiExprContextImp& scope) override;

  //! The reader of declarations (1034) for DeclarationReaders().
  static XiResFunctionDef ReadDeclaration(XiResNodeReader& reader,
                                          const XiResVariableContext& scope, bool& outOfClass);

  const XiResAction& GetBody() const { return body_; }
  void SetBody(const XiResAction& body, const XiResNode& bodyNode);
  const XiError& GetOwner() const { return owner_; }

private:
  void ReadBody(XiResNodeReader& reader);
  void ReadClassName(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Hands an out-of-class body to the class's declaration of the method.
  void GiveBodyToDeclaration(XiResNodeReader& reader);
  //! The class's declaration of this method; empty when the class has none.
  XiResScriptFunctionDefImp* Declaration() const;
  //! 1045: the construction of the base part that a constructor writes itself.
  void ReadConstruction(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Links a constructor or destructor to the base class's one.
  void ChainToBase(XiResNodeReader& reader, const XiValueType& thisType);
  //! A call of the structor on "this" as a function node, in the local scope.
  XiExpr CallOnThis(const XiResFunctionDef& structor) const;

  XiResAction body_;          //!< the statements; empty until 1030 is read
  XiResNode bodyNode_;        //!< the body's node, from which fresh copies are read
  uint8_t explicitConstruction_ = 0; //!< a construction expression was read
  XiError owner_;             //!< receives the errors of binding the body
  XiResClassDef class_;       //!< the class of an out-of-class method body
  XiValueObjectDefImp* constructedClass_ = nullptr; //!< a constructor's class, while it is read
};

//! BuildCallNode: a node of the definition's call schema holding the object
//! expression (as "this", when given) and each child of the arguments node
//! under the parameter of its name. Message 643 (code 1, to the sink) and an
//! empty result for a child without a parameter.
XiResNode BuildCallNode(const XiResFunctionDefBaseImp& definition, const XiResNode& arguments,
                        const XiExpr& thisExpression, const XiExprErrorSink& sink);

//! The first method of the name in the class and then in its bases; empty when none.
XiResFunctionDef FindMethodInChain(const XiValueObjectDefImp* classDef, const XiString& name);

//! Installs the reader of function declarations.
void InstallFunctionDefinitions();
