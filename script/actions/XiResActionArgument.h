// The argument record of actions: one expression of an action's node, as read
// and as bound, with what is needed to report about it.
//
// Life of an argument:
//   ReadFrom    the reader's current child gives the expression (source and
//               bound), the error sink, the source reference and whether the
//               expression must denote a variable (an output argument);
//   Bind        the bound expression becomes the normalised source with its
//               names resolved in the context, then checked; a failure is
//               reported (code 101) and the owning action clears the argument
//               with SetExpression of an empty handle, so it counts as absent;
//   IsValid     tested before every evaluation; for an expression that binding
//               made, the answer is remembered while the types of the tree's
//               leaves stay the same (XiResActionArgumentCheck.h);
//   Evaluate    evaluates in the context; an evaluation error is reported once
//               to the action error sink (code 106) and does not stay in the
//               context, while an error pending before the evaluation survives.
//
// Name resolution goes through a resolver (an XiExprParserImp). Bind takes one,
// or makes one over the context with the maker that the name resolver's unit
// installs (SetNameResolverMaker). Without a maker names stay unresolved, the
// check fails and binding fails.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgumentCheck.h"
#include "script/actions/XiResScalarProgram.h"

#include <cstdint>

class XiResVariableContextImp;
class XiVariableList;

//! A name resolver handle; empty asks Bind to make one over the context.
using XiResNameResolver = XiHandle<XiExprParserImp>;
//! Makes a resolver over the context for one binding pass (lookup flag 0).
using XiResNameResolverMaker = XiResNameResolver (*)(XiExprContextImp& context);

//! Installs the maker of the resolvers that Bind makes; a later one replaces it.
void SetNameResolverMaker(XiResNameResolverMaker maker);
XiResNameResolverMaker GetNameResolverMaker();

//! Message 743: a variable is required (missing, or not denoting a variable).
inline constexpr int32_t kMessageVariableRequired = 743;

class XiResActionArgument {
public:
  //! Empty expressions, no sink, no reference, both flags clear.
  XiResActionArgument() = default;
  //! The copy for a clone (InitCopy): the copy must be bound again.
  XiResActionArgument(const XiResActionArgument& other);
  XiResActionArgument& operator=(const XiResActionArgument&) = delete;
  ~XiResActionArgument() = default;

  //! The source expression becomes both the source and the bound expression;
  //! the sink and the reference are shared, the unresolved flag cleared and the
  //! variable-required flag copied.
  void InitCopy(const XiResActionArgument& other);
  //! The expression (possibly empty) becomes both the source and the bound
  //! expression; an empty one makes the argument absent.
  void SetExpression(const XiExpr& expression);

  //! Reads the reader's current child: the variable-required flag from its
  //! definition, its expression, the reader's error sink and origin.
  void ReadFrom(XiResNodeReader& reader);
  //! Binds the argument in the context with the resolver (empty: a new one
  //! over the context). True when the argument is usable or absent-and-optional.
  [[nodiscard]] bool Bind(XiExprContextImp& context,
                          const XiResNameResolver& resolver = XiResNameResolver());
  //! True when there is a bound expression and it passes its check.
  bool IsValid() const;
  //! True while IsValid answers from a remembered check (for tests).
  bool RemembersCheck() const { return check_.Remembers(); }
  //! The value of the bound expression in the context (may be empty, or a
  //! null VarString for an unresolved argument). Unless keepValues is set the
  //! expression releases its values at once; otherwise call ReleaseValues
  //! once the value has been used.
  XiValue Evaluate(XiExprContextImp& context, bool keepValues);
  //! Evaluate for an argument that has just passed IsValid: the check is not repeated.
  XiValue EvaluateValid(XiExprContextImp& context, bool keepValues);
  //! Evaluates the compiled form of the bound expression (XiResScalarProgram.h)
  //! in the context for its effect, reporting as Evaluate does; false when
  //! there is none or it cannot answer now: the caller then evaluates the
  //! argument as usual.
  bool RunCompiled(XiExprContextImp& context) {
    int32_t answer = 0;
    bool hasValue = true;
    return RunProgram(context, answer, hasValue);
  }
  //! As RunCompiled for a compiled form without calls, which needs no
  //! context and reports nothing; its answer goes to answer.
  bool RunCompiledWithoutCalls(int32_t& answer) {
    return program_.Run(answer);
  }
  //! As RunCompiled for a condition whose compiled root is a comparison (a
  //! form without calls); its answer goes to flag.
  bool RunCompiledCondition(bool& flag) {
    int32_t answer = 0;
    if (!program_.GivesFlag() || !program_.Run(answer))
      return false;
    flag = answer != 0;
    return true;
  }
  //! As RunCompiled for a value whose compiled root assigns nothing; the
  //! LongInt goes to number. When hasValue is cleared the run ended without a
  //! value (memory ran out, which is reported), as an evaluation yielding none.
  bool RunCompiledNumber(XiExprContextImp& context, int32_t& number, bool& hasValue) {
    return program_.GivesNumber() && RunProgram(context, number, hasValue);
  }
  //! True while the bound expression has a compiled form (for tests).
  bool IsCompiled() const { return program_.IsCompiled(); }
  //! True while the compiled form calls no function.
  bool HasCompiledFormWithoutCalls() const { return program_.IsCompiled() && !program_.HasCalls(); }
  //! True while the compiled form's root is a comparison (RunCompiledCondition can answer).
  bool HasCompiledCondition() const { return program_.GivesFlag() && !program_.HasCalls(); }
  //! Evaluates the argument, which denotes a variable, and copies the value
  //! into what it yields; false when the evaluation yields nothing.
  bool EvaluateInto(XiExprContextImp& context, const XiValue& value);
  //! Lets the bound expression release the values its last evaluation left.
  void ReleaseValues();
  //! 0 without a bound expression, else its DependsOn.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) const;
  //! Reports the text with code 101 to the argument's error sink, prefixed
  //! with the node's place when there is a source reference; nothing without a sink.
  void ReportError(const XiString& text) const;

  const XiExpr& GetSourceExpression() const { return source_; }
  const XiExpr& GetExpression() const { return bound_; }
  const XiError& GetErrorSink() const { return errorSink_; }
  const XiResErrorReference& GetSourceReference() const { return reference_; }
  bool IsUnresolved() const { return unresolved_ != 0; }
  bool IsVariableRequired() const { return variableRequired_ != 0; }
  //! For arguments made without a node (an output argument built in code).
  void SetVariableRequired(bool flag) { variableRequired_ = flag ? 1 : 0; }
  void SetErrorSink(const XiError& sink) { errorSink_ = sink; }
  void SetSourceReference(const XiResErrorReference& reference) { reference_ = reference; }

private:
  //! Step 7 of binding: the check with a fresh error object.
  bool CheckBound();
  //! RunCompiled and RunCompiledNumber: the program, with the error sink
  //! handled around a program that calls functions.
  bool RunProgram(XiExprContextImp& context, int32_t& answer, bool& hasValue) {
    hasValue = true;
    return program_.HasCalls() ? RunProgramWithCalls(context, answer, hasValue) : program_.Run(answer);
  }
  bool RunProgramWithCalls(XiExprContextImp& context, int32_t& answer, bool& hasValue);
  //! Reports an error object's message through ReportError when there is a sink.
  void ReportHeld(const XiErrorImp& error) const;
  //! The message in the source reference's form, plain without a reference.
  XiString Describe(const XiString& message) const;

  XiExpr source_;                 //!< as read; binding never changes it
  XiExpr bound_;                  //!< what binding made; tested and evaluated
  XiError errorSink_;             //!< the sink of the reader the argument was read from
  XiResErrorReference reference_; //!< where the node came from
  uint8_t unresolved_ = 0;        //!< the last binding failed on a name
  uint8_t variableRequired_ = 0;  //!< the expression must denote a variable
  //! The remembered check of a bound expression that binding made; an
  //! expression set from outside may be shared and is checked in full.
  mutable XiResActionArgumentCheck check_;
  //! The bound expression compiled over integers, when it compiles.
  XiResScalarProgram program_;
};
