// Calls of script functions, the Return statement and the Construct action.
//
// XiResActionUserFunctionImp is the action a function definition makes for
// each place that calls it. A call evaluates every argument expression in the
// caller's context first and only then stores the values into the function's
// argument variables, so an argument that itself calls the same function
// cannot overwrite a value already passed. It then runs the body with the
// caller's result holder and cleans up; the body's status ends at the call.
// A call made while the body is already running works on a scope and a copy
// of the body read from its node of its own; the body group keeps such levels
// once they have finished, and a later nesting takes one of them instead of
// reading and binding the body again (its variables are passed and prepared
// anew at every call, as for an ordinary call). A method call through an object
// finds the method in the object's class (or, statically bound, the declared
// class) and its bases, and runs a fresh copy of that method's body with the
// object as "this". A method call that ran in full keeps its level prepared
// when its object actual is a plain variable holding a script object: while
// its binding, the declarations, the lookup hooks and the object's class
// stand, the next call stores the variable's value into "this" and runs the
// level's body without looking anything up again; any other call drops the
// prepared level and runs in full. Calls nest at most
// kMaxCallDepth deep; a deeper call is reported as a script error (106) and
// does not run.
//
// XiResActionReturnImp (1035) stores its value into the result holder and
// answers status 4. XiResActionConstructImp runs the constructor or
// destructor call of a base class inside the class's this-scope.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionGroup.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionArgumentCheck.h"
#include "script/actions/XiResScalarProgram.h"
#include "script/XiResArgument.h"
#include "script/XiResScriptHooks.h"

#include <cstdint>
#include <vector>

class XiResActivationImp;
class XiResFunctionDefBaseImp;

//! Message numbers of calls and returns.
inline constexpr int32_t kMessageReturnWithoutResult = 706;
inline constexpr int32_t kMessageNoReturn = 707;
inline constexpr int32_t kMessageReturnClass = 765;
inline constexpr int32_t kMessageNoObject = 766;
inline constexpr int32_t kMessageObjectDoesNotFit = 769;
inline constexpr int32_t kMessageMethodWithoutBody = 771;
inline constexpr int32_t kMessageObjectDestroyed = 775;

class XiResActionUserFunctionImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionUserFunctionImp, XiResActionImp)
public:
  //! Deepest nesting of script function calls.
  static constexpr int32_t kMaxCallDepth = 200;

  //! A fresh body read from the body node into the scope and bound there.
  static XiResAction ReadBody(const XiResNode& bodyNode, const XiResVariableContext& scope,
                              XiExprContextImp& caller);

  //! Reads the argument expressions from the children of the reader's current
  //! node (property id n goes to index n - 1) and clones the definitions.
  XiResActionUserFunctionImp(XiResNodeReader& reader, const XiValueType& resultType,
                             const XiResVariableContext& localScope, XiResActionImp* body,
                             int32_t argumentCount, const XiString& name,
                             const XiResNode& bodyNode,
                             const XiTypedArray<XiResArgument>& arguments, bool methodCall);
  XiResActionUserFunctionImp(const XiResActionUserFunctionImp& other);
  ~XiResActionUserFunctionImp() override = default;

  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  //! A call that asks nobody for pending input, the call of a function by
  //! itself included: when its actuals pass as compiled numbers and its body
  //! is a group, the body runs as a group run for a number runs it (a Return
  //! whose compiled form answers gives the number, and no result value is
  //! made while no statement needs one); any other passing or body runs as
  //! Execute runs it, into a result holder made in the slot. Not run for a
  //! method call, a call too deep or one that would ask for pending input.
  NumberRun ExecuteForNumber(XiExprContextImp& context, XiValue& resultSlot, int32_t& number,
                             XiValue& holder) override;
  XiResAction Clone() const override;

  void SetStaticBinding(bool flag) { staticBinding_ = flag ? 1 : 0; }
  bool IsMethodCall() const { return methodCall_ != 0; }
  bool IsStaticBinding() const { return staticBinding_ != 0; }
  const XiString& GetFunctionName() const { return name_; }
  int32_t ExpressionCount() const { return expressions_.Count(); }
  //! The argument expression at the index; empty outside or where none is given.
  XiExpr GetExpressionAt(int32_t index) const;

  //! Whether a call with a single actual passes it without the records for
  //! many (on unless a test compares both ways).
  static void SetSingleActualPassing(bool enabled) { singleActualPassing_ = enabled; }
  //! Whether calls whose actuals are all compiled numbers pass them straight
  //! into their variables and skip the clean-up (on unless a test compares both ways).
  static void SetNumberPassing(bool enabled) { numberPassing_ = enabled; }
  //! Whether calls taken for a LongInt number answer it through ExecuteForNumber
  //! (on unless a test compares both ways).
  static void SetNumberAnswers(bool enabled) { numberAnswers_ = enabled; }
  //! How many calls have answered a number straight from a lone Return's
  //! compiled form, without a result value.
  static uint64_t NumberAnswerCount() { return numberAnswerCount_; }
  //! How many calls whose body is more than a lone Return (or whose lone
  //! Return is in an If's branch) have answered a number without a result value.
  static uint64_t BodyNumberAnswerCount() { return bodyNumberAnswerCount_; }

  //! Whether a method call that ran in full keeps what it found prepared, so
  //! the next call on an object of the same class runs without looking it
  //! all up again (on unless a test compares both ways).
  static void SetPreparedMethodCalls(bool enabled) { preparedMethodCalls_ = enabled; }

  //! How many calls are running now, one inside the other.
  static int32_t CallDepth();

  //! How many times passing a number found the parameter's value through what
  //! an earlier call into the same definitions (a call's own or a level's)
  //! kept, without looking the parameter up again.
  static uint64_t KeptTargetCount() { return keptTargetCount_; }

  //! The most actuals a call settles as compiled numbers at once (a call of more passes them as usual).
  static constexpr int32_t kMostNumbers = 8;
  //! What the number passing found of each parameter of one set of argument
  //! definitions (a call's own or a level's), kept for the next call with
  //! them: the parameter's built-in variable, fixed with the definition, and
  //! its own value last found holding a plain LongInt, held so that its
  //! address cannot come back as another value's.
  struct NumberTargets {
    struct Target {
      XiResScriptVariableImp* variable = nullptr;
      XiValue own;
    };
    Target at[kMostNumbers];
  };

private:
  //! Evaluates every actual, then passes them into the arguments' variables;
  //! the first failure code, 0 when all passed. The object argument's own
  //! code goes to objectStatus when given.
  int32_t PassArguments(const XiTypedArray<XiResArgument>& definitions,
                        XiResVariableContextImp& scope, XiExprContextImp& caller,
                        int32_t* objectStatus = nullptr);
  int32_t PassOnlyArgument(const XiResArgument& definition, XiResVariableContextImp& scope,
                           XiExprContextImp& caller, int32_t* objectStatus);
  //! The passing of a call whose every actual is a compiled number for a
  //! built-in argument by value into a built-in LongInt variable: all numbers
  //! are settled first, then stored into the variables' own values, and the
  //! call leaves nothing to clean up. False, nothing stored, when any actual
  //! does not hold to that; the call then passes its actuals as usual.
  //! Targets are what earlier passings into these definitions found.
  [[gnu::always_inline]] inline bool PassNumbers(const XiTypedArray<XiResArgument>& definitions,
                                                 NumberTargets& kept);
  //! Settles the compiled numbers of the actuals from first to count and finds
  //! the built-in LongInt values they go into (through kept while they
  //! stand); false, nothing stored, when an actual or its argument does not
  //! hold to that.
  [[gnu::always_inline]] inline bool SettleNumbers(const XiTypedArray<XiResArgument>& definitions,
                                                   NumberTargets& kept, int32_t first, int32_t count,
                                                   int32_t* numbers, XiValueImp** targets);
  //! The built-in LongInt value the number for the definition at the index
  //! goes into, through kept while it still is the variable's own value;
  //! null when there is none.
  [[gnu::always_inline]] static inline XiValueImp* NumberTarget(const XiResArgument& definition,
                                                                NumberTargets& kept, int32_t index);
  //! Whether every argument definition is of the built-in class and by value (asked once).
  bool PlainDefinitions();
  //! The passing of a method call whose actuals after the object are all
  //! compiled numbers for built-in LongInt arguments by value: the numbers
  //! are settled first, the object passes into the built-in "this" as the
  //! single actual would, then the numbers are stored. False, nothing done,
  //! when the call does not hold to that; else failure and objectStatus as
  //! PassArguments gives them, and only the object is left to clean up.
  [[gnu::noinline]] bool PassObjectAndNumbers(const XiTypedArray<XiResArgument>& definitions,
                                              NumberTargets& kept, XiExprContextImp& caller, int32_t& failure, int32_t& objectStatus);
  //! Whether "this" is of the built-in class by reference and every other
  //! definition of the built-in class by value (asked once).
  bool MethodNumbers();
  //! objectOnly: the call passed the object and numbers only (PassObjectAndNumbers).
  void CleanUp(const XiTypedArray<XiResArgument>& definitions, XiResVariableContextImp& scope,
               XiExprContextImp& caller, bool objectOnly = false);
  //! Runs a body (group: the same body when it is a group) in the scope;
  //! message 707 when a result was due and no Return ran.
  [[gnu::always_inline]] inline void RunBody(XiResActionImp& body, XiResVariableContextImp& scope,
                                             const XiValue& result, XiResActionGroupImp* group) const;
  //! RunBody of a body group for a caller that takes the LongInt result as a
  //! number (XiResActionGroupImp::ExecuteGroupForNumber); counts the answer.
  [[gnu::always_inline]] inline void RunBodyForNumber(XiResVariableContextImp& scope,
                                                      XiResActionGroupImp::NumberResult& out,
                                                      XiResActionGroupImp& group) const;
  //! RunBody after the passing, for the result holder or, when the numbers
  //! were passed into a body group, for a number.
  [[gnu::always_inline]] inline void RunPassedBody(XiResActionImp& body, XiResVariableContextImp& scope,
                                                   const XiValue& result, XiResActionGroupImp* group, bool numbers) const;
  [[gnu::always_inline]] inline void RunPassedBody(XiResActionImp& body, XiResVariableContextImp& scope,
                                                   XiResActionGroupImp::NumberResult& out, XiResActionGroupImp* group,
                                                   bool numbers) const;
  XiResActionStatus ExecuteOrdinary(XiExprContextImp& context, const XiValue& result);
  //! The rest of an ordinary call entered from the context: the body when
  //! the numbers were passed already, else the passing, the body and the clean-up.
  void FinishOrdinary(XiResVariableContextImp& scope, XiExprContextImp& context, const XiValue& result,
                      bool numbersPassed);
  //! A call of the function by itself, on a level of its own; Result is the
  //! result holder or a NumberResult (ExecuteForNumber).
  template <class Result>
  [[gnu::always_inline]] inline XiResActionStatus ExecuteRecursive(XiExprContextImp& context, Result& result);
  XiResActionStatus ExecuteMethod(XiExprContextImp& context, const XiValue& result);
  //! Runs the method found for the object passed as "this" in the level (the
  //! caller holds the object for the call); 0, or 3 after a report. Keep is
  //! cleared when the level must not be kept.
  XiResActionStatus RunMethod(XiResActivationImp& level, XiValueObjectImp& object, XiExprContextImp& caller,
                              const XiValue& result, bool& keep);
  //! A kept method level that fits, else a new one (without a body yet).
  XiHandle<XiResActivationImp> TakeMethodLevel();
  void BindConstructorCall(XiExprContextImp& context);
  void PassOnCallerError(XiExprContextImp& caller) const;
  //! The script text of the object expression.
  XiString ObjectText() const;
  //! The body when it is a group (which keeps the finished levels).
  static XiResActionGroupImp* GroupOf(XiResActionImp* body);
  //! True when a kept level was prepared for this function as it is bound
  //! now. Remember (for the levels a call keeps for itself) lets the level
  //! note the answer, which holds until the call is bound again or a
  //! declaration changes.
  bool Fits(XiResActivationImp& activation, bool remember) const;
  //! A number no binding of any call has had yet.
  static uint64_t NextBindStamp() { return ++lastBindStamp_; }
  //! Fits for a level of a recursion, whose definitions need no comparing
  //! when it is the level this call found fitting last, with the call bound
  //! and the declarations as they were then.
  [[gnu::always_inline]] inline bool FitsAsLast(XiResActivationImp& activation);
  //! A kept level that fits, else a new one (without a body yet), held as the body group keeps it.
  [[gnu::always_inline]] inline XiHandle<XiImp> TakeActivation();
  //! A fresh scope below the local scope's parent with clones of the arguments declared in it.
  XiResVariableContext MakeActivation(XiTypedArray<XiResArgument>& definitions) const;

  XiTypedArray<XiExpr> expressions_{10};         //!< by argument position; empty where not given
  XiTypedArray<XiResArgument> definitions_{10};  //!< the call's own clones
  XiResVariableContext localScope_;              //!< the function's local scope, shared
  XiResActionImp* body_;                         //!< the function's body, not counted
  XiResActionGroupImp* bodyGroup_;               //!< the body when it is a group, which keeps the finished levels
  uint8_t methodCall_;                           //!< dispatched on the object's class
  uint8_t staticBinding_ = 0;                    //!< dispatch starts at the declared class
  int32_t argumentCount_;                        //!< the function's arguments, "this" included
  XiString name_;                                //!< the function's name
  uint8_t structor_;                             //!< the name is "Constructor" or "Destructor"
  XiResNode bodyNode_;                           //!< the body's node, for fresh copies
  uint8_t missingBodyReported_ = 0;              //!< message 771 was reported by this call
  int8_t plainDefinitions_ = -1;                 //!< PlainDefinitions' answer; -1 until asked
  int8_t plainFirst_ = -1;                       //!< the first definition is of the built-in class; -1 until asked
  int8_t methodNumbers_ = -1;                    //!< MethodNumbers' answer; -1 until asked
  int8_t numbersFit_ = -1;                       //!< PassNumbers' test of the call's own shape; -1 until asked
  uint64_t bindStamp_ = NextBindStamp();         //!< this call's definitions as they stand, new at every binding
  static inline uint64_t lastBindStamp_ = 0;
  //! The recursion level this call found fitting last (FitsAsLast): its
  //! serial, this call's binding and the declarations then.
  struct LastFit {
    uint64_t serial = 0;
    uint64_t stamp = 0;
    uint64_t generation = 0;
  } lastFit_;
  //! Finished levels of method calls, each with the method body it read and
  //! bound for one class, taken again by the next call instead of a new scope
  //! and a new reading of the body.
  std::vector<XiHandle<XiResActivationImp>> methodLevels_;
  //! What a call keeps per argument position between its runs.
  struct Actual {
    XiResActionArgumentCheck check; //!< the actual's check, remembered while its leaves keep their types
    XiValue copy;                   //!< the last settled number, reused once nothing else holds it
    XiExpr compiled;                //!< the actual the program was compiled for, held
    XiResScalarProgram program;     //!< the actual over integers, when it compiles
  };
  //! One actual of a call while it is passed: the expression, held for the
  //! call, and what it settled to.
  struct Settling {
    XiExpr expression;
    XiValue value;          //!< empty when it settled to a number or gave nothing
    int32_t number = 0;     //!< the number, when isNumber
    bool isNumber = false;
    bool plain = false;     //!< the definition is of the built-in argument class
  };
  //! The actual's value settled for passing; empty when it gives none. A
  //! number the compiled form gives goes to number instead (isNumber set),
  //! with no value made for it.
  XiValue SettleActual(Actual& kept, const XiExpr& expression, XiExprContextImp& caller, int32_t& number,
                       bool& isNumber);

  std::vector<Actual> actuals_;
  NumberTargets numberTargets_; //!< for definitions_
  static inline uint64_t keptTargetCount_ = 0;
  static inline bool singleActualPassing_ = true;
  static inline bool numberPassing_ = true;
  static inline bool numberAnswers_ = true;
  static inline uint64_t numberAnswerCount_ = 0;
  static inline uint64_t bodyNumberAnswerCount_ = 0;
  //! The method the last call found, kept for the next call on the same
  //! class. The class is held counted, so its address cannot come back as
  //! another class's; the lookup is also keyed on the declaration count and
  //! the lookup hooks, so a method or base added since is seen.
  struct FoundMethod {
    XiValueObjectDef classDef;
    uint64_t generation = 0;
    decltype(XiResScriptHooks::Table::findMethod) findHook = nullptr;
    decltype(XiResScriptHooks::Table::baseClass) baseHook = nullptr;
    XiResFunctionDef method;
    const XiResFunctionDefBaseImp* definition = nullptr; //!< the method as a script definition, else null
  };
  //! The method of the name for dispatch from the class, through the kept one when it holds.
  XiResFunctionDef MethodFor(XiValueObjectDefImp* classDef);

  FoundMethod found_;
  //! What passing "this" found of the object, for the method's lookup.
  XiResArgumentImp::PassedObject passed_;

  //! A method call prepared from a full run whose object actual is a plain
  //! variable holding a script object by reference, and whose other actuals
  //! are compiled numbers: the level it ran in, ready for the object's class,
  //! and everything the full run looked up. A later call checks that nothing
  //! it rests on changed and that its object is of the same class, then
  //! stores the variable's value into "this" and runs the level's body.
  struct PreparedMethod {
    XiHandle<XiResActivationImp> level; //!< held out of methodLevels_ while prepared
    XiExpr expression;                  //!< the object actual, a named variable node
    XiVariable source;                  //!< the variable that node reads
    XiResVariable self;                 //!< the level's "this" variable
    XiValueType selfType;               //!< the type of "this"'s own value between calls
    const XiValueObjectDefImp* selfClass = nullptr; //!< that type's class then
    XiValueObjectDef objectClass;       //!< the class of the objects the level is ready for
    XiResFunctionDef method;            //!< the method found for it, held
    const XiResFunctionDefBaseImp* definition = nullptr;
    XiResVariableContextImp* parent = nullptr; //!< the function's scope's parent then
    uint64_t stamp = 0;                 //!< this call's binding then
    uint64_t generation = 0;            //!< the declarations then
    // The hooks of the method's lookup and of the object's fit then.
    decltype(XiResScriptHooks::Table::findMethod) findHook = nullptr;
    decltype(XiResScriptHooks::Table::baseClass) baseHook = nullptr;
    decltype(XiResScriptHooks::Table::isDerivedFrom) derivedHook = nullptr;
    // The object queries then, the script classes' own, which answer from the object's fields.
    decltype(XiResScriptHooks::Table::objectClass) classHook = nullptr;
    decltype(XiResScriptHooks::Table::holderCount) holderHook = nullptr;
    decltype(XiResScriptHooks::Table::isRunningDestructor) destructorHook = nullptr;
    int32_t count = 0;                  //!< the definitions, "this" included
    bool busy = false;                  //!< a prepared run is under way
  };
  //! Runs the call through the prepared form; false, nothing run, when it
  //! does not hold for this call (the form is dropped unless it is in use).
  bool RunPreparedMethod(XiExprContextImp& context, const XiValue& result);
  //! Prepares the call from the level of a full run that passed the object
  //! alone or with numbers and ran the method's body; false, nothing kept,
  //! when the run does not allow it.
  bool PrepareMethod(const XiHandle<XiResActivationImp>& level, bool numbers);
  //! Gives the prepared level back to the kept ones and forgets the form.
  void DropPreparedMethod();

  PreparedMethod prepared_;
  static inline bool preparedMethodCalls_ = true;
};

class XiResActionReturnImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionReturnImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1035;

  //! The value is the Return node's own expression.
  explicit XiResActionReturnImp(XiResNodeReader& reader);
  XiResActionReturnImp(const XiResActionReturnImp& other);
  ~XiResActionReturnImp() override = default;

  //! The registry's maker for kId.
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;
  //! Messages 706 and 765 (code 101) to the sink.
  void CheckResultType(const XiValueType& resultType, const XiError& sink) override;

  const XiResActionArgument& GetValue() const { return value_; }
  //! The Return of a LongInt result through its compiled form, reporting as
  //! Execute does, where nothing can be pending (groups run it from their
  //! plan); false, nothing run, when Execute must run instead.
  bool RunCompiledInto(XiExprContextImp& context, const XiValue& result);
  //! RunCompiledInto for a LongInt result taken as a number: the number the
  //! compiled form gives, no value stored; hasValue cleared when the form ran
  //! and gave none (RunCompiledInto then stores nothing).
  bool RunCompiledNumber(XiExprContextImp& context, int32_t& number, bool& hasValue) {
    hasValue = true;
    return value_.GetExpression() && value_.RunCompiledNumber(context, number, hasValue);
  }

private:
  //! The message in the Return's source-reference form.
  XiString Describe(int32_t number) const;

  XiResActionArgument value_;        //!< empty for a Return without value
  XiValue number_;                   //!< the compiled value's number, when the result takes no plain store
  XiResErrorReference reference_;    //!< where the Return stands
};

class XiResActionConstructImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionConstructImp, XiResActionImp)
public:
  //! The call of a base class's constructor or destructor and that class's Object type.
  XiResActionConstructImp(const XiExpr& call, const XiValueType& type);
  XiResActionConstructImp(const XiResActionConstructImp& other);
  ~XiResActionConstructImp() override = default;

  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  const XiResActionArgument& GetCall() const { return call_; }

private:
  XiResActionArgument call_; //!< the function-call expression
  XiValueType type_;         //!< Object of the class whose constructor or destructor runs
};

//! Registers the Return statement's maker (keyword 1035).
void RegisterCallActions();
