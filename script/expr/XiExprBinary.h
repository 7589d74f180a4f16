// The node of every two-operand operator: arithmetic, shifts and bitwise
// operators, comparisons, LIKE and EXACTLY, logical and and or, the
// assignments, the index operator "[" and the member operator ".".
//
// A node is typed when it is made (Check with an empty sink) and again when a
// parser checks it with its sink; the type code it keeps decides the
// arithmetic of its evaluation and the rules of its parent. Operands are
// shared handles: the node never copies a subtree it is given.
//
// Fields, in order:
//   typeCode_  value type code 0-13, Invalid (14) or Deferred (15); written by Check only
//   type_      value type of index, member and Object/Array assignment results; else kept
//   operator_  operator code (any code is accepted; unknown codes type as Invalid)
//   left_      left operand
//   right_     right operand (for ".", the member name as an identifier node)
//   leftNode_, rightNode_  the operands when they are binary nodes themselves, else null
//
// The units of the class: XiExprBinary.cpp (typing and tree operations),
// XiExprBinaryText.cpp (text in every style), XiExprBinaryEvaluate.cpp
// (evaluation of the value operators), XiExprBinaryAssign.cpp ("=" and
// ValueAssign) and XiExprBinaryAccess.cpp ("[" and ".", and the variables
// they denote).
#pragma once

#include "core/BlockPool.h"
#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueObject.h"
#include "core/XiValueType.h"

#include <cstdint>

class XiExprTextInfoImp;

class XiExprBinaryImp : public XiExprImp, public XiPooled<XiExprBinaryImp, 100> {
  XI_CHAINED_IDENTITY(XiExprBinaryImp, XiExprImp)
public:
  //! Takes a handle on each operand, stores the operator and types the node
  //! with an empty sink: nothing is reported while a node is made.
  XiExprBinaryImp(XiExprOperator op, const XiExpr& left, const XiExpr& right);
  //! Releases the right operand, the left operand and the type, in that order.
  ~XiExprBinaryImp() override;

  //! A new node in a new handle; the maker the factory is given.
  static XiExpr Make(XiExprOperator op, const XiExpr& left, const XiExpr& right);
  //! Makes this class the factory's binary maker.
  static void InstallMaker();

  XiExprType GetTypeCode() const override { return typeCode_; }
  XiValueType GetType() const override { return type_; }
  //! 0 the left operand, 1 the right operand, any other index empty.
  XiExpr GetOperand(int32_t index) const override;
  XiExprOperator GetOperator() const override { return operator_; }
  XiString BuildText(XiExprTextInfoImp& textInfo) override;
  //! True for "[" and ".".
  bool IsVariable() const override;
  //! "[": a variable sharing the element's value object; "." with a member
  //! name: the member variable. Empty for every other node and on failure.
  XiExprVariable GetVariable(XiExprContextImp& context) override;
  //! GetVariable; a member that cannot be found is reported (769) and answered
  //! by a detached variable of the declared member type, so the assignment completes.
  XiExprVariable GetAssignTarget(XiExprContextImp& context) override;
  //! The object's member named by the right operand; empty when none.
  XiExprVariable FindMemberVariable(XiValueObjectImp& object) const;
  bool RefersToScope(XiResVariableContextImp* scope) const override;
  bool RefersToScopeMember(XiResVariableContextImp* scope) const override;
  //! The larger answer of the two operands (0 < 1 < 2); 0 for a member of a
  //! class member's object when that member itself is not listed.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  bool Equals(const XiExpr& other) const override;
  bool HasRunTimeBinding() const override;
  //! Index 0 or 1 with a non-empty operand; the type code is not recomputed.
  bool SetOperand(int32_t index, const XiExpr& operand) override;
  //! Both operands; a member name (right operand of ".") is not bound.
  void Bind(XiExprContextImp& context) override;
  bool Check(const XiExprErrorSink& sink) override;
  XiExpr ResolveNames(XiExprParserImp& parser) override;
  //! Folds constant operands into a literal and drops constant sides of && and ||.
  XiExpr Normalize() override;
  XiValue Evaluate(XiExprContextImp& context) override;
  void ReleaseValues() override;
  bool Write(XiResOutputImp& output) const override;
  XiExpr Clone() const override;
  //! Binds both operands (the right one only while the left succeeded), then retypes.
  bool BindRunTime(XiExprContextImp& context) override;
  XiExpr Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) override;

  //! The arithmetic operations of Evaluate; the assign flag selects the
  //! compound assignment form, which reads and writes the left operand's target.
  void EvaluateAdd(XiExprContextImp& context, XiValue& result, bool assign);
  void EvaluateSubtract(XiExprContextImp& context, XiValue& result, bool assign);
  void EvaluateMultiply(XiExprContextImp& context, XiValue& result, bool assign);
  void EvaluateDivide(XiExprContextImp& context, XiValue& result, bool assign);
  //! "=", ValueAssign, "[" and ".": the answer may replace the result handle.
  void EvaluateAssign(XiExprContextImp& context, XiValue& result);
  void EvaluateValueAssign(XiExprContextImp& context, XiValue& result);
  void EvaluateIndex(XiExprContextImp& context, XiValue& result);
  void EvaluateMember(XiExprContextImp& context, XiValue& result);

private:
  //! The operands an arithmetic operator works on, read in the operator's order.
  struct Operands;

  // Typing (XiExprBinary.cpp).
  void TurnTextConstantsIntoDates(const XiExprErrorSink& sink);
  XiExprType ResultOfRule(const XiExprErrorSink& sink, bool& done);
  XiExprType ComparisonResult() const;
  XiExprType AssignmentResult();
  XiExprType IndexResult();
  XiExprType MemberResult(const XiExprErrorSink& sink, bool& done);
  void ReportRejectedOperands(const XiExprErrorSink& sink) const;

  // Text (XiExprBinaryText.cpp).
  XiString RightText(XiExprTextInfoImp& textInfo, char& escape);
  XiString NullRewrite(const XiString& left, const XiString& right, bool& rewritten) const;
  XiString NullableComparison(const XiString& answer, const XiString& left,
                              const XiString& right) const;

  // Operands (XiExprBinary.cpp): every change of left_ or right_ goes through these.
  void SetLeft(const XiExpr& operand);
  void SetRight(const XiExpr& operand);

  // Evaluation (XiExprBinaryEvaluate.cpp).
  //! Evaluation without value objects between binary nodes, used where the
  //! node's tree binds no name at run time: a LongInt Times, Add or Subtract
  //! computes its 32-bit integer, a Boolean comparison, LIKE, EXACTLY, && or ||
  //! its truth, reading binary operands of those kinds the same way and any
  //! other operand through its value. Operands are read in the order and with
  //! the reports of Evaluate; the answers are those Evaluate's value holds.
  bool ComputesLong() const {
    if (typeCode_ != XiExprType::LongInt)
      return false;
    if (operator_ == XiExprOperator::Times || operator_ == XiExprOperator::Add)
      return true;
    return operator_ == XiExprOperator::Subtract && !SubtractsDates();
  }
  //! True when the left operand is a date or a time: "-" then answers their difference.
  bool SubtractsDates() const;
  bool ReadsUnchangedMember(const XiVariableList& list, XiExprContextImp& context) const;
  bool ComputesTruth() const;
  //! False when Evaluate's value would be null; number is then untouched.
  bool EvaluateLong(XiExprContextImp& context, int32_t& number);
  //! -1 when Evaluate's value would be null, else 0 or 1. With `late` set
  //! (the tree binds names at run time), operands are read through Evaluate.
  int32_t EvaluateTruth(XiExprContextImp& context, bool late);
  static bool ReadLong(const XiExpr& operand, XiExprBinaryImp* node, XiExprContextImp& context,
                       int32_t& number);
  static bool ReadTruth(const XiExpr& operand, XiExprBinaryImp* node, XiExprContextImp& context,
                        bool late, bool& flag);
  //! The value Evaluate gives for an EvaluateLong answer.
  XiValue LongValue(bool answered, int32_t number);
  int32_t ComparisonOutcome(XiExprContextImp& context, bool late);
  int32_t MatchOutcome(XiExprContextImp& context);
  int32_t LogicalOutcome(XiExprContextImp& context, bool late);
  void EvaluateInteger(XiExprContextImp& context, XiValue& result, bool assign);
  void EvaluateModulo(XiExprContextImp& context, XiValue& result, bool assign);
  void AddToDate(XiExprContextImp& context, XiValue& result, bool assign);
  void AddToTime(XiExprContextImp& context, XiValue& result, bool assign);
  void SubtractDates(XiExprContextImp& context, XiValue& result);
  void SubtractFromDate(XiExprContextImp& context, XiValue& result, bool assign);
  void SubtractFromTime(XiExprContextImp& context, XiValue& result, bool assign);
  bool ReadRightThenLeft(XiExprContextImp& context, bool assign, Operands& operands,
                         bool (*isZeroDivisor)(const XiValue& right) = nullptr);
  bool ReadLeftThenRight(XiExprContextImp& context, bool assign, Operands& operands);
  bool ReadTarget(XiExprContextImp& context, bool assign, Operands& operands);
  static void Store(XiValue& result, const XiValue& value, const Operands& operands);
  void StoreLong(XiValue& result, int32_t number, const Operands& operands);
  void StoreDouble(XiValue& result, double number, const Operands& operands);

  // Assignment and access (XiExprBinaryAssign.cpp, XiExprBinaryAccess.cpp).
  void AssignObject(XiExprContextImp& context, XiVariableImp& target, XiValue& result);
  void EvaluateMemberCall(XiExprContextImp& context, XiValueObjectImp& object, XiValue& result);
  XiString MemberName() const;
  XiString LeftScriptText() const;

  //! A compound assignment's number, handed to the target's SetValue in a
  //! value of the code that is made once and reused while nothing else holds it.
  XiValue NumberToStore(XiTypeCode code, const void* data);

  XiExprType typeCode_ = XiExprType::Invalid;
  XiValueType type_;
  XiExprOperator operator_;
  XiExpr left_;
  XiExpr right_;
  XiExprBinaryImp* leftNode_ = nullptr;
  XiExprBinaryImp* rightNode_ = nullptr;
  //! The last scalar result, reset and handed out again once nothing else holds it.
  XiValue spare_;
  //! The same for the number a compound assignment stores.
  XiValue spareNumber_;
};
