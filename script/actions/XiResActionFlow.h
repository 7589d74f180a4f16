// The flow statements of the script language, on the action base:
//
//   id    statement  node                       answers
//   1002  Do         the expression to run      0
//   1018  Abort      the condition              3 when the condition is false
//   1019  Break      the condition              1 when the condition is true
//   1020  Continue   the condition              2 when the condition is true
//   1021  While      the body's actions         the body's 3 or 4, else 0 after a Break
//   1022  If         1023 condition,            the status of the group that ran
//                    1024 then-group, 1025 else-group
//
// A condition that is absent, failed to bind or fails its check at run time
// makes its statement run nothing and answer 0, without a report; so does one
// whose evaluation fails and yields no value. Evaluation errors are reported
// by the argument (code 106 to the action error sink).
// Every statement except While first runs the context's pending-input check.
// Switch lives in XiResActionSwitch.h.
#pragma once

#include "core/XiExpr.h"
#include "core/XiResVariableContext.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <typeinfo>

//! CheckPendingInput for a context that is not a scope of the plain class.
void AskPendingInput(XiExprContextImp& context);

//! Runs the context's pending-input check when the context is a scope; the
//! answer is not used. A scope of the plain class only passes the question to
//! its parent, and the outermost one answers true: the first scope up the
//! chain that answers it itself is asked (the scope remembers which one), and
//! in a chain of plain scopes nobody is.
inline void CheckPendingInput(XiExprContextImp& context) {
  // The class is told by the address of its type record, which never needs
  // the names compared: a scope that test does not take for the plain class
  // is asked by AskPendingInput, to the same effect.
  if (&typeid(context) != &typeid(XiResVariableContextImp)) {
    AskPendingInput(context);
    return;
  }
  if (const XiResVariableContextImp* asked = static_cast<XiResVariableContextImp&>(context).AskedScope())
    (void)asked->AskOutermost(); // asked for its effect only
}

//! True when CheckPendingInput would ask nobody: the context is a scope of
//! the plain class in a chain of plain scopes.
inline bool PendingInputAsksNobody(const XiExprContextImp& context) {
  return &typeid(context) == &typeid(XiResVariableContextImp) &&
         static_cast<const XiResVariableContextImp&>(context).AskedScope() == nullptr;
}

//! Evaluates a usable condition as a Boolean (null reads false). usable is
//! false, and so is the answer, when the argument fails its check or the
//! evaluation yields no value.
bool EvaluateFlowCondition(XiResActionArgument& condition, XiExprContextImp& context, bool& usable);

//! The base of the statements whose node is their one argument.
class XiResActionConditionalImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionConditionalImp, XiResActionImp)
public:
  XiResActionConditionalImp() = default;
  XiResActionConditionalImp(const XiResActionConditionalImp& other) = default;
  ~XiResActionConditionalImp() override = default;

  //! The node itself is the argument.
  void ReadFrom(XiResNodeReader& reader) { argument_.ReadFrom(reader); }
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  //! Binds the argument; a failure clears it.
  void Bind(XiExprContextImp& context) override;

  const XiResActionArgument& GetArgument() const { return argument_; }
  //! The compiled form of the argument, where its run calls nothing (groups
  //! run it without the statement's Execute where nothing can be pending).
  //! False, nothing changed, when Execute must run instead.
  bool RunCompiledQuiet(int32_t& answer) { return argument_.RunCompiledWithoutCalls(answer); }
  //! True while the argument has a compiled form without calls.
  bool HasQuietForm() const { return argument_.HasCompiledFormWithoutCalls(); }
  //! The compiled form of a statement that calls functions ("v = F(a)"),
  //! reporting as Execute does, where nothing can be pending; false, nothing
  //! run, when Execute must run instead.
  bool RunCallsQuiet(XiExprContextImp& context) { return argument_.RunCompiled(context); }
  //! True while the argument has a compiled form that calls functions.
  bool HasCallsForm() const { return argument_.IsCompiled() && !argument_.HasCompiledFormWithoutCalls(); }
  //! As RunCompiledQuiet for a condition whose compiled root is a comparison.
  bool RunConditionQuiet(bool& flag) { return argument_.RunCompiledCondition(flag); }

protected:
  XiResActionArgument argument_; //!< the condition, or Do's expression
};

class XiResActionDoImp : public XiResActionConditionalImp {
  XI_CHAINED_IDENTITY(XiResActionDoImp, XiResActionConditionalImp)
public:
  static constexpr int32_t kId = 1002;

  XiResActionDoImp() = default;
  //! Runs a single expression as an action.
  explicit XiResActionDoImp(const XiExpr& expression);
  XiResActionDoImp(const XiResActionDoImp& other) = default;
  ~XiResActionDoImp() override = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! Evaluates the expression, when bound, and drops the value; always 0.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  //! Execute once the question for pending input has been asked (the flat plan asks it).
  XiResActionStatus ExecuteAsked(XiExprContextImp& context);
  XiResAction Clone() const override;
};

class XiResActionAbortImp : public XiResActionConditionalImp {
  XI_CHAINED_IDENTITY(XiResActionAbortImp, XiResActionConditionalImp)
public:
  static constexpr int32_t kId = 1018;

  XiResActionAbortImp() = default;
  XiResActionAbortImp(const XiResActionAbortImp& other) = default;
  ~XiResActionAbortImp() override = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! Abort when the condition is usable and false, else Normal.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  //! Execute once the question for pending input has been asked (the flat plan asks it).
  XiResActionStatus ExecuteAsked(XiExprContextImp& context);
  XiResAction Clone() const override;
};

class XiResActionBreakImp : public XiResActionConditionalImp {
  XI_CHAINED_IDENTITY(XiResActionBreakImp, XiResActionConditionalImp)
public:
  static constexpr int32_t kId = 1019;

  XiResActionBreakImp() = default;
  XiResActionBreakImp(const XiResActionBreakImp& other) = default;
  ~XiResActionBreakImp() override = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! Break when the condition is usable and true, else Normal.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  //! Execute once the question for pending input has been asked (the flat plan asks it).
  XiResActionStatus ExecuteAsked(XiExprContextImp& context);
  XiResAction Clone() const override;
};

class XiResActionContinueImp : public XiResActionConditionalImp {
  XI_CHAINED_IDENTITY(XiResActionContinueImp, XiResActionConditionalImp)
public:
  static constexpr int32_t kId = 1020;

  XiResActionContinueImp() = default;
  XiResActionContinueImp(const XiResActionContinueImp& other) = default;
  ~XiResActionContinueImp() override = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! Continue when the condition is usable and true, else Normal.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  //! Execute once the question for pending input has been asked (the flat plan asks it).
  XiResActionStatus ExecuteAsked(XiExprContextImp& context);
  XiResAction Clone() const override;
};

class XiResActionWhileImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionWhileImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1021;

  XiResActionWhileImp() = default;
  //! Clones the body.
  XiResActionWhileImp(const XiResActionWhileImp& other);
  ~XiResActionWhileImp() override = default;

  //! The While node's children are the body, read as a group in the scope.
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  void Bind(XiExprContextImp& context) override;
  //! Runs the body until it answers Break (then Normal), Abort or Return
  //! (passed on); Normal and Continue start the next pass.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  const XiResActionGroup& GetBody() const { return body_; }

private:
  XiResActionGroup body_; //!< empty only when the group factory made nothing
};

class XiResActionIfImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionIfImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1022;
  static constexpr int32_t kConditionId = 1023;
  static constexpr int32_t kThenId = 1024;
  static constexpr int32_t kElseId = 1025;

  XiResActionIfImp() = default;
  //! Copies the condition for a clone and clones both groups.
  XiResActionIfImp(const XiResActionIfImp& other);
  ~XiResActionIfImp() override = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! Reads the composite's children 1023, 1024 and 1025 (a repeated one
  //! replaces the earlier); any other child is reported (618).
  void ReadFrom(XiResNodeReader& reader, const XiResVariableContext& scope);
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  void Bind(XiExprContextImp& context) override;
  //! A usable condition runs the then-group when true, the else-group when
  //! false, and answers the status of the group that ran; otherwise Normal.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  const XiResActionArgument& GetCondition() const { return condition_; }
  //! As XiResActionConditionalImp::RunConditionQuiet for the condition.
  bool RunConditionQuiet(bool& flag) { return condition_.RunCompiledCondition(flag); }
  const XiResActionGroup& GetThen() const { return then_; }
  const XiResActionGroup& GetElse() const { return else_; }

private:
  XiResActionArgument condition_; //!< 1023
  XiResActionGroup then_;         //!< 1024, may be empty
  XiResActionGroup else_;         //!< 1025, may be empty
};
