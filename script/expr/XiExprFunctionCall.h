// Function call nodes. A call starts as a call by name (XiExprGenericFunctionImp)
// whose arguments are a resource node tree, bound to nothing: it has no type,
// fails its check and evaluates to nothing. Name resolution asks it to bind
// itself (BindByName); binding finds what the name means in the scope and
// yields an XiExprFunctionImp, which holds the call action and evaluates the
// call by executing it.
//
// Forms of a call by name:
//   statement form  the node is a complete call statement; its property says
//                   what is called (built-in actions are found by its id)
//   argument list   the node's property is named after the function and its
//                   children are expression properties named after the arguments
//
// Binding by name, innermost scope first: each scope's own function of the
// name; in a method scope, the methods of the current object's class and its
// bases (of the class named before "::" for class::method, bound to it); for
// a call written on an object, the methods of the object's class and its
// bases, and nothing further out. A class of the name called like a function
// constructs an object. The class queries (XiResScriptHooks) answer for
// the classes.
//
// In the binary form a call is tag 11 followed by the records of its call
// node, or tag 10 with the function's name and its arguments by name.
#pragma once

#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResNode.h"
#include "script/actions/XiResAction.h"
#include "script/XiResFunctionDef.h"

#include <cstdint>

//! Message 642: nothing of the name can be called.
inline constexpr int32_t kMessageUnknownFunction = 642;

class XiExprGenericFunctionImp : public XiExprImp {
  XI_CHAINED_IDENTITY(XiExprGenericFunctionImp, XiExprImp)
public:
  XiExprGenericFunctionImp(const XiString& name, const XiResNode& call, bool statementForm);
  ~XiExprGenericFunctionImp() override = default;

  XiExprType GetTypeCode() const override { return XiExprType::Invalid; }
  //! The call node in the project text form, whatever the style.
  XiString BuildText(XiExprTextInfoImp& textInfo) override;
  bool Equals(const XiExpr& other) const override;
  //! An unbound call is never valid.
  bool Check(const XiExprErrorSink& sink) override;
  XiExpr ResolveNames(XiExprParserImp& parser) override;
  XiValue Evaluate(XiExprContextImp& context) override;
  //! Statement form: tag 11 and the call node's records; argument list: tag 10,
  //! the name and the arguments. False as soon as a step fails.
  bool Write(XiResOutputImp& output) const override;
  XiExpr Clone() const override;

  //! The bound call, or empty after a report (code 1) to the sink. The object
  //! expression is the left operand of object "." call, else empty.
  XiExpr BindByName(const XiResVariableContext& scope, const XiExprErrorSink& sink,
                    const XiExpr& object);

  //! The call of a constructor of the class the name names, on "this": the
  //! class is looked up outward from the scope (657), its constructor by the
  //! call's argument names (658). The type becomes an Object type of the class.
  //! Empty after a report (code 1) to the sink. The class queries of calls
  //! (XiResScriptHooks) do the work; without them no class is found (657).
  XiExpr BindConstruction(const XiResVariableContext& scope, const XiExprErrorSink& sink,
                          XiValueType& type) const;

  const XiString& GetName() const { return name_; }
  const XiResNode& GetCall() const { return call_; }
  bool IsStatementForm() const { return statementForm_ != 0; }

  //! Installs the call-by-name maker into the node factory and the binding
  //! operations into the script hooks.
  static void Install();

private:
  struct Candidate;

  XiExpr BindStatement(const XiExprErrorSink& sink) const;
  //! Builds the candidate's call node; true (and found set) when it takes the call.
  bool Try(const XiResFunctionDef& function, const XiExpr& object, XiResCallKind kind,
           const XiError& errors, Candidate& found) const;
  bool TryMethods(const XiValueObjectDefImp* classDef, const XiString& name, const XiExpr& object,
                  XiResCallKind kind, const XiError& errors, Candidate& found) const;
  bool TryCurrentObject(XiResVariableContextImp& scope, const XiError& errors, Candidate& found) const;
  XiExpr BindUnaccepted(const XiResVariableContext& scope, const XiExprErrorSink& sink,
                        const XiExpr& object, const XiError& errors) const;
  XiExpr BindConstructedObject(const XiResVariableContext& scope, const XiExprErrorSink& sink) const;
  XiExpr MakeBoundCall(const Candidate& found, XiResNodeReader& reader,
                       const XiResVariableContext& scope) const;

  XiString name_;          //!< the called name; empty in the statement form read from files
  XiResNode call_;         //!< the arguments; shared by clones
  uint8_t statementForm_;  //!< 1: a complete call statement; 0: an argument list
};

class XiExprFunctionImp : public XiExprImp {
  XI_CHAINED_IDENTITY(XiExprFunctionImp, XiExprImp)
public:
  //! The scope is not kept.
  XiExprFunctionImp(const XiResAction& action, const XiResNode& call,
                    const XiResVariableContext& scope = XiResVariableContext());
  ~XiExprFunctionImp() override = default;

  //! The action's result type code; Invalid without an action or a result type.
  XiExprType GetTypeCode() const override;
  XiValueType GetType() const override;
  XiString BuildText(XiExprTextInfoImp& textInfo) override;
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  //! Same call node only.
  bool Equals(const XiExpr& other) const override;
  //! Binds the action the first time only.
  void Bind(XiExprContextImp& context) override;
  bool Check(const XiExprErrorSink& sink) override;
  //! Executes the action; a procedure yields a null Boolean.
  XiValue Evaluate(XiExprContextImp& context) override;
  //! Evaluate for a caller that takes a LongInt result as a number: true with
  //! the number when the action answered one (ExecuteForNumber); false with
  //! value, what Evaluate answers, otherwise.
  [[gnu::always_inline]] bool EvaluateNumber(XiExprContextImp& context, int32_t& number, XiValue& value) {
    if (needsBind_ != 0) // Bind does nothing once the action is bound
      Bind(context);
    const XiValueType* type = action_ ? &action_->GetResultType() : nullptr;
    const XiResActionImp::NumberRun run = type && *type && (*type)->GetTypeCode() == XiTypeCode::LongInt
                                              ? action_->ExecuteForNumber(context, result_, number, value)
                                              : XiResActionImp::NumberRun::NotRun;
    if (run == XiResActionImp::NumberRun::Number)
      return true;
    if (run == XiResActionImp::NumberRun::NotRun)
      value = Evaluate(context);
    return false;
  }
  //! The result value Evaluate would have answered for a LongInt number (the
  //! action's result type's code is LongInt).
  XiValue ResultOf(int32_t number);
  void ReleaseValues() override;
  //! A script function's call as tag 10 with its name and arguments, any other
  //! call action's node as tag 11 and its records.
  bool Write(XiResOutputImp& output) const override;
  XiExpr Clone() const override;
  //! A literal of the value of Evaluate.
  XiExpr Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) override;

  const XiResAction& GetAction() const { return action_; }
  const XiResNode& GetCall() const { return call_; }

private:
  XiResAction action_;   //!< the call action
  XiResNode call_;       //!< the call node the action was made from
  XiValue result_;       //!< the value of the last evaluation
  uint8_t needsBind_ = 1;
};
