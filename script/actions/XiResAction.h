// Actions: the statements and commands of the script language.
//
// Every statement, call and built-in command is an object of a class derived
// from XiResActionImp. An action is made once from its resource node (by the
// maker registered under the node's id, XiResActionRegistry.h), bound once in
// the scope where it will run, and executed any number of times. Each
// execution answers a status that tells the enclosing statement how to go on:
//
//   0 Normal    go on with the next action
//   1 Break     leave the innermost loop
//   2 Continue  start the next pass of the innermost loop
//   3 Abort     stop; the nearest function call ends there
//   4 Return    return from the current function
//
// Groups stop at the first non-zero status; While consumes Break and Continue;
// If and Switch pass every status on; a function call ends all of them.
//
// Two process-wide error objects serve script execution: the action error sink,
// to which actions report run-time errors (code 106 for evaluation errors), and
// the last script error, which a group that completes normally clears. Both are
// empty until the application installs them; reporting into an empty one does
// nothing.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"

#include <cstdint>

class XiVariableList;

//! What an execution of an action tells the statement around it.
enum class XiResActionStatus : int32_t {
  Normal = 0,
  Break = 1,
  Continue = 2,
  Abort = 3,
  Return = 4,
};

class XiResActionImp;

//! The counted handle of an action. A handle variable that receives the
//! actions read for one place (an "action slot") is filled through AddAction.
class XiResAction : public XiHandle<XiResActionImp> {
public:
  using XiHandle<XiResActionImp>::XiHandle;
  XiResAction() noexcept = default;
  XiResAction(const XiHandle<XiResActionImp>& handle) noexcept
      : XiHandle<XiResActionImp>(handle) {}

  //! Puts the action into the slot: an empty slot takes it; a slot that holds
  //! a single action other than a group first gets a new group holding that
  //! action; the action then goes at the group's end (atEnd) or before all of
  //! its actions. An empty action changes nothing.
  static void AddAction(XiResAction& slot, const XiResAction& action, bool atEnd);
};

//! The action base. Concrete classes override the destructor, the identity
//! (XI_CHAINED_IDENTITY with this class), Execute and Clone, and as a rule Bind.
class XiResActionImp : public XiImp {
  XI_ROOT_IDENTITY(XiResActionImp)
public:
  //! No result type, not running.
  XiResActionImp() = default;
  //! The copy for Clone: shares the result type and copies the running flag.
  XiResActionImp(const XiResActionImp& other);
  XiResActionImp& operator=(const XiResActionImp&) = delete;
  ~XiResActionImp() override = default;

  //! 3: the scope the action declares its names in; empty here (a group
  //! answers its own scope).
  virtual XiResVariableContext GetScope() const;
  //! 4: the first non-zero DependsOn of the action's expressions with the same
  //! three arguments; 0 here.
  virtual int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                            XiResVariableContextImp* scope);
  //! 5: resolves the action's names in the context it will run in; nothing here.
  virtual void Bind(XiExprContextImp& context);
  //! 6: runs the action in the context. The result holder (may be empty) is
  //! the value into which a Return stores the function's value; groups and
  //! statements hand it down unchanged.
  virtual XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) = 0;
  //! 7: an unbound copy made by the class's copy constructor.
  virtual XiResAction Clone() const = 0;
  //! 8: checks Return values against a function's result type; nothing here.
  virtual void CheckResultType(const XiValueType& resultType, const XiError& sink);
  //! How ExecuteForNumber ran: not at all (Execute must run), into the number,
  //! or into the result holder.
  enum class NumberRun : uint8_t { NotRun, Number, Holder };
  //! Runs the action as Execute would for a caller that takes its LongInt
  //! result as a number (the result type's code is LongInt): the answer is
  //! the number, or the result holder made in resultSlot as the call node
  //! makes it (a null, say) and handed back in holder. Here never run.
  virtual NumberRun ExecuteForNumber(XiExprContextImp& context, XiValue& resultSlot, int32_t& number,
                                     XiValue& holder);

  //! The result type's code (0 String to 13 Binary); 14 without a result type.
  int32_t GetResultTypeCode() const;
  //! Empty when the action yields no value.
  const XiValueType& GetResultType() const { return resultType_; }
  void SetResultType(const XiValueType& type) { resultType_ = type; }

  //! Set by a group while one of its actions executes.
  bool IsRunning() const { return running_ != 0; }
  void SetRunning(bool flag) { running_ = flag ? 1 : 0; }

private:
  XiValueType resultType_; //!< empty when the action yields no value
  uint8_t running_ = 0;    //!< a group's action is executing
};

//! The error code of errors found while scripts run.
inline constexpr int32_t kScriptRunErrorCode = 106;
//! The error code of errors found while scripts are read or bound.
inline constexpr int32_t kScriptReadErrorCode = 101;

//! Installs the action error sink (an empty handle removes it).
void SetActionErrorSink(const XiError& sink);
//! A counted copy of the action error sink; empty until one is installed.
XiError GetActionErrorSink();
//! Reports through the action error sink; nothing when none is installed.
void ReportActionError(int32_t code, const XiString& message);

//! Installs the object that holds the last error of a script (empty removes it).
void SetLastScriptError(const XiError& error);
//! A counted copy of the last script error; empty until one is installed.
XiError GetLastScriptError();
//! Clears the installed last script error; nothing when none is installed.
void ClearLastScriptError();

//! Counts the runs of anything that may change scopes, statement lists or
//! declarations: a statement's own Execute, a group's full run, a compiled
//! statement that took its general read or store, a clear of an installed last
//! script error. A loop pass that leaves the count as it stood ran compiled
//! statements over built-in variables and plain groups only, so what the next
//! pass needs still holds.
inline uint64_t actionGeneralRuns = 0;
