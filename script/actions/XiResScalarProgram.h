// The compiled form of an action argument over 32-bit integers.
//
// Loops spend most of their time in small statements such as Do(i += 1) or
// Break(i >= n), whose trees hold nothing but integer variables, integer
// literals and plain operators. Evaluating such a tree node by node makes a
// value per node, walks the tree for its run-time names and its values to
// release, and saves and restores the error sink around it. Once the argument
// is bound and its check passed, such a tree is compiled here into a flat list
// of steps over native integers that reads the same variables and literals and
// stores through the same variable as the nodes would.
//
// What compiles (any other tree keeps the node-by-node evaluation):
//   leaves     a named variable node or a literal whose value is a LongInt
//              (at the root, only while the value is not null), and a
//              member of a script object by name (o.i) read from a named
//              variable, whose declared type and value are LongInts
//   operators  + - * % on LongInt nodes (wrapping as the nodes do), the six
//              comparisons on LongInt operands, and at the root only += -= *=
//              into a variable leaf; a condition uses the compiled form only
//              when its root is a comparison
//   calls      a call of a LongInt function as an operand of + - * (which
//              takes its value as the node does, a null as 0), or alone on
//              the right of a root "=" into a variable leaf, which stores the
//              call's own value; every leaf must be read before the first call
//
// A run answers false, having changed nothing, whenever it cannot give the
// nodes' answer: a leaf's value no longer has the type record it had when the
// tree was compiled (the argument's check would be taken again), a compared
// value is null (nulls compare by the context's null mode), or a divisor is 0
// (the nodes report it). A member leaf keeps the member it found for as long
// as the shape count (core/XiResScopeChanges.h) stands: every change that
// could make the nodes find another member raises it (the variable holding
// another value or object, the object destroyed or given another class or
// member scope, the classes declaring the member with another type, a
// scope's variable list or a declaration changed, the object hooks taken for
// writing). The member is then looked up again as the nodes look it up, and
// anything the nodes would report or type anew leaves the run to them.
// The caller then evaluates the nodes. Every test that
// can stand aside comes before the first call and before the root's store,
// so a run that gives up has done nothing. The steps run in the order in
// which the nodes evaluate their operands (the right one first for + - *).
// An application's variable class sees every read and store: a tree whose
// steps would read such a variable otherwise than the nodes (a difference
// over it, which the nodes also read for its type; a compound assignment
// into it whose right operand reads one, which the nodes read first) does
// not compile.
// A run with calls reports into the context's error sink as the nodes do:
// the caller handles the sink around it as around an evaluation. Such a run
// is one at a time: a call that comes back to the same program while it runs
// has the nodes evaluated instead.
#pragma once

#include "core/XiExpr.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueObject.h"
#include "core/XiValueType.h"
#include "core/XiVariable.h"
#include "script/XiResScriptHooks.h"

#include <cstdint>
#include <memory>
#include <vector>


class XiResScalarProgram {
public:
  //! Compiles the tree; false (and nothing kept) when it does not compile.
  bool Compile(const XiExpr& expression);
  //! Drops the compiled steps.
  void Forget();
  bool IsCompiled() const { return !steps_.empty(); }
  //! True when the root is a comparison, whose answer is the flag a condition tests.
  bool GivesFlag() const { return givesFlag_; }
  //! True when the root is a LongInt value that assigns nothing (a Return's value).
  bool GivesNumber() const { return givesNumber_; }
  //! A value of the plain LongInt type holding the number (not null): the
  //! slot's own value when nothing else holds it or its type, else a fresh one
  //! kept in the slot.
  static XiValue NumberIn(XiValue& slot, int32_t number) {
    // Used again while nothing but the slot holds it or its type; otherwise made afresh.
    XiValueImp* own = slot.Get();
    if (own && own->ReferenceCount() == 1 && own->GetType()->ReferenceCount() == 1 &&
        own->GetType()->IsPlainOfCode(XiTypeCode::LongInt) && own->StorePlainLong(number))
      return slot;
    return FreshNumberIn(slot, number);
  }
  //! Runs the steps of a program without calls: the root's integer (a
  //! comparison's 0 or 1) goes to answer. False, nothing changed, when the
  //! nodes must be evaluated instead (and always for a program with calls).
  bool Run(int32_t& answer) { return quietRun_(*this, answer); }
  //! Run for any program; the calls evaluate in the context.
  bool Run(XiExprContextImp& context, int32_t& answer);
  //! True when the program calls functions.
  bool HasCalls() const { return calls_ != 0; }

private:
  //! SetCall is a call that the Set step after it runs and stores; Member
  //! reads an object's member through the object's variable.
  enum class Kind : uint8_t { Variable, Literal, Member, Call, SetCall, Arithmetic, Comparison, Assign, Set };

  //! What a member leaf (o.i) found of the member, kept while it stands.
  struct MemberAccess {
    // The fields the plain read and store take first, together.
    uint64_t shape = 0;                 //!< shapeChanges at the lookup; 0 while it does not stand
    XiValue plainValue;                 //!< the member's own value, of the value class itself, when found; held
    XiString name;                //!< the member's name
    XiValueType declared;         //!< the member's type as the classes declared it at the check; held
    XiValueType valueType;        //!< the type record the member's value had when compiled; held
    // The last lookup, as the nodes would make it now: it stands while no
    // change it rested on was made since (shapeChanges is the count it saw).
    // The object variable, its value, the class member and the class
    // member's value are watched, so that replacing any of them is counted.
    XiValueObject object;               //!< the object the lookup read the member of; held
    XiResVariable member;               //!< the member the lookup found
    bool plainMember = false;           //!< the member keeps the base value operations
    XiVariable classMember;             //!< the class's member whose value's type is the declared type
    //! The member this run's read found, for the root's store after it.
    XiVariableImp* current = nullptr;
  };

  //! One node: leaves read a value, operators take the answers of earlier steps.
  struct Step {
    Kind kind;
    XiExprOperator op;
    bool plainOnly;               //!< a comparison or the root takes the leaf's value as it stands
    bool plainVariable;           //!< Variable, Assign, Set: a built-in variable, read and stored directly
    int32_t left;                 //!< step of the left operand (operators)
    int32_t right;                //!< step of the right operand (operators)
    XiVariable variable;          //!< Variable and Assign: the variable read or written
    XiValue literal;              //!< Literal: the node's own value object
    XiValueType type;             //!< leaves: the type record the value had; calls: the result type; held
    XiExpr call;                  //!< Call and SetCall: the call node
    MemberAccess* access;         //!< Member, and Assign into a member: the member's lookup
  };

  //! Run's form for the program's shape, chosen once it compiles.
  using QuietRun = bool (*)(XiResScalarProgram& program, int32_t& answer);
  static bool RunNothing(XiResScalarProgram&, int32_t&) { return false; }
  static bool RunTwoLeavesOf(XiResScalarProgram& program, int32_t& answer) { return program.RunTwoLeaves(answer); }
  //! RunTwoLeaves for a root of the operator whose left operand is the first
  //! leaf or (Swapped, as for arithmetic, whose right operand is read first)
  //! the second, and which assigns (a compound assignment) or not: the most
  //! common two-leaf shapes (n < 2, n - 1, i += 1).
  //! Members tells whether a leaf may be a member: a program of none reads without that test.
  template <XiExprOperator Op, bool Swapped, bool Assigns, bool Members>
  static bool RunTwoLeavesAs(XiResScalarProgram& program, int32_t& answer);
  //! RunTwoLeavesAs with every leaf's full test, read once: the run of a
  //! program whose leaves name an application's variable, which reads and
  //! stores through its own value operations, and the fallback of RunTwoLeavesAs.
  template <XiExprOperator Op, bool Swapped, bool Assigns>
  [[gnu::noinline]] static bool RunTwoLeavesThrough(XiResScalarProgram& program, int32_t& answer);
  //! The run of a two-leaf chain: RunTwoLeavesAs (RunTwoLeavesThrough where
  //! a leaf goes through an application's value operations) of the root's
  //! operator where it has one.
  static QuietRun TwoLeavesRunFor(const Step& root, bool members, bool through);
  //! RunTwoLeavesAs or RunTwoLeavesThrough of the operator in the order given.
  template <XiExprOperator Op, bool Assigns = false>
  static QuietRun TwoLeavesRunOf(bool swapped, bool members, bool through);
  static bool RunThreeLeavesOf(XiResScalarProgram& program, int32_t& answer) { return program.RunThreeLeaves(answer); }
  static bool RunChainOf(XiResScalarProgram& program, int32_t& answer) { return program.RunChain(answer); }
  static bool RunStepsOf(XiResScalarProgram& program, int32_t& answer);
  //! A single leaf (an actual that names a variable) without the general walk's frame.
  static bool RunLeafOf(XiResScalarProgram& program, int32_t& answer);

  //! True for a chain: a leaf, then pairs of a leaf and an operator over the
  //! leaf and the step before it (i < n, i += 1, i % 3 == 0, a + b * c), the
  //! shape of most loop statements, run without the general walk over the steps.
  bool IsChain() const;
  bool RunChain(int32_t& answer);
  //! RunChain of the shortest chain, two leaves and the root over them.
  bool RunTwoLeaves(int32_t& answer);
  //! RunChain of a chain of three leaves and two operators (i % 3 == 0), unrolled.
  bool RunThreeLeaves(int32_t& answer);
  //! RunTwoLeaves and RunThreeLeaves with every leaf's full test, for a run
  //! that met a leaf the plain read does not take.
  [[gnu::noinline]] bool RunTwoLeavesInFull(int32_t& answer);
  [[gnu::noinline]] bool RunThreeLeavesInFull(int32_t& answer);
  //! The leaf's number when its value is a plain LongInt of the step's type
  //! record, read without any call; false for any other leaf.
  [[gnu::always_inline]] static inline bool ReadPlainLeaf(const Step& step, int32_t& number);
  //! ReadPlainLeaf; without Members, a member leaf is not taken (for programs that have none).
  template <bool Members>
  [[gnu::always_inline]] static inline bool ReadPlainLeafOf(const Step& step, int32_t& number);
  //! ReadPlainLeafOf that also gives a built-in variable's own value, or a
  //! standing member lookup's kept value, it read (else read stays as it was).
  template <bool Members>
  [[gnu::always_inline]] static inline bool ReadPlainLeafOf(const Step& step, int32_t& number, XiValueImp*& read);
  //! Store into a built-in variable's own plain LongInt value; false, nothing
  //! changed, where SetValue must store.
  [[gnu::always_inline]] static inline bool StorePlainNumber(const Step& root, int32_t number);
  //! StorePlainNumber into the member a member leaf's read found in this run.
  static bool StorePlainMember(const Step& root, int32_t number);
  //! A leaf naming an application's variable, which reads through its own GetValue.
  static bool ReadsThroughValueOperations(const Step& step) { return step.kind == Kind::Variable && !step.plainVariable; }
  //! A leaf whose read calls an application's GetValue: its variable, or a member's object variable.
  static bool ReadsThroughApplication(const Step& step) {
    return (step.kind == Kind::Variable || step.kind == Kind::Member) && !step.plainVariable;
  }
  //! False where the steps of an operator over the operands' steps would read
  //! an application's variable otherwise than the nodes (more, fewer, or in another order).
  bool ReadsAsTheNodes(Kind kind, XiExprOperator op, int32_t left, int32_t right) const;
  static bool IsLeaf(const Step& step) {
    return step.kind == Kind::Variable || step.kind == Kind::Literal || step.kind == Kind::Member;
  }
  //! Appends the steps of the subtree; its step's index, or -1.
  int32_t Add(const XiExpr& node, bool root);
  int32_t AddLeaf(const XiExprImp& node);
  //! A member leaf: o.i with o a named variable holding a script object.
  int32_t AddMember(const XiExprImp& node);
  //! The member a member leaf reads and stores, when the last lookup stands;
  //! null otherwise (Relook then decides). Sets the lookup's current member.
  [[gnu::always_inline]] static inline XiVariableImp* StandingMember(const Step& step);
  //! The lookup again, as the nodes make it; null, nothing kept, where the
  //! nodes would report, type anew or find a member of another type.
  [[gnu::noinline]] static XiVariableImp* Relook(const Step& step);
  int32_t AddCall(const XiExpr& node);
  //! True while every call still has the result type record it was compiled with.
  [[gnu::always_inline]] inline bool CallsUnchanged() const;
  [[gnu::always_inline]] inline bool Execute(XiExprContextImp* context, int32_t& answer);
  //! "v = F(a)": the target's leaf, then the Set step with its call, without the general walk.
  [[gnu::always_inline]] inline bool RunCallStore(XiExprContextImp& context, int32_t& answer);
  //! "F(a) + G(b)": two calls and the operator over their values, without the general walk.
  [[gnu::always_inline]] inline bool RunTwoCalls(XiExprContextImp& context, int32_t& answer);
  //! The Set step: the call's value into the target, as the assignment node stores it.
  static void SetFromCall(XiExprContextImp& context, const Step& set, XiExprImp& call);
  //! The LongInt answer of a call step's node, as a number where the call gives one so.
  static int32_t CallNumber(XiExprContextImp& context, XiExprImp& call);
  //! The leaf's number from the value it reads now; false when the value no
  //! longer has the step's type record or is not plain where the step needs it.
  static bool ReadLeaf(const Step& step, const XiValue& value, int32_t& number);
  //! ReadLeaf of a Literal or Variable step; a built-in variable's own value
  //! is read without its virtual GetValue.
  static bool ReadLeafStep(const Step& step, int32_t& number);
  //! ReadLeafStep's full test, out of line: the plain read comes first and this is its rare fallback.
  [[gnu::noinline]] static bool ReadLeafInFull(const Step& step, int32_t& number);
  //! The root's assignment: the number goes into the variable as a LongInt
  //! value; into a built-in variable's own plain LongInt value directly, as
  //! its SetValue would copy it.
  [[gnu::always_inline]] inline void Store(const Step& root, int32_t number);
  //! Store's general form: the variable's SetValue of a LongInt value.
  void StoreBySetValue(const Step& root, int32_t number);
  //! StoreBySetValue inline, for the runs of programs whose leaves go through
  //! an application's value operations: the override's SetValue is the one call.
  [[gnu::always_inline]] inline void StoreThroughSetValue(const Step& root, int32_t number);
  //! ReadLeaf of an application's variable through its GetValue, inline: the
  //! value it answers is read in place, its number taken without a further call.
  [[gnu::always_inline]] static inline bool ReadThroughGetValue(const Step& step, int32_t& number);
  //! NumberIn's value made afresh in the slot.
  static XiValue FreshNumberIn(XiValue& slot, int32_t number);

  std::vector<Step> steps_;         //!< operands before the steps that take them; the root last
  std::vector<int32_t> answers_;    //!< per step, the integer it gave in the current run
  std::vector<int32_t> callSteps_;  //!< the steps that are calls, in order
  std::vector<std::unique_ptr<MemberAccess>> members_; //!< the member leaves' lookups, by address in the steps
  XiValue number_;                  //!< the number the root's assignment stores, reused
  int32_t calls_ = 0;               //!< call steps
  bool chain_ = false;              //!< no calls, and the steps form a chain (IsChain)
  bool twoLeaves_ = false;          //!< the chain is two leaves and the root
  bool givesFlag_ = false;          //!< the root is a comparison
  bool givesNumber_ = false;        //!< the root is arithmetic or a leaf (GivesNumber), found once compiled
  QuietRun quietRun_ = &RunNothing; //!< Run without calls: by the shape, nothing for a program with calls
  bool callStore_ = false;          //!< "v = F(a)": the target's leaf, the call, the Set step
  bool leaf_ = false;               //!< a single leaf (an actual that names a variable)
  bool twoCalls_ = false;           //!< two calls and an operator over them (RunTwoCalls)
  bool running_ = false;            //!< a run with calls is under way
};
