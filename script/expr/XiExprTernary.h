// The conditional node, condition ? then : else (operator 31). It types
// itself from its branches, evaluates only the branch the condition selects,
// and prints as a CASE expression for SQL databases.
//
// Fields, in order:
//   typeCode_  value type code 0-13, Invalid (14) or Deferred (15); written by Check
//   operator_  operator code (31; any code given is kept, written and compared)
//   condition_, then_, else_  the three operands; destroyed else first
//
// The node has no value type of its own (GetType and GetClass stay empty).
// Nodes come one by one from the general heap.
#pragma once

#include "core/XiExpr.h"

class XiExprTernaryImp : public XiExprImp {
  XI_CHAINED_IDENTITY(XiExprTernaryImp, XiExprImp)
public:
  //! Takes a handle on each operand and types the node with an empty sink.
  XiExprTernaryImp(XiExprOperator op, const XiExpr& condition, const XiExpr& thenOperand,
                   const XiExpr& elseOperand);
  ~XiExprTernaryImp() override = default;

  //! A new node in a new handle; the factory's ternary maker.
  static XiExpr Make(XiExprOperator op, const XiExpr& condition, const XiExpr& thenOperand,
                     const XiExpr& elseOperand);

  XiExprType GetTypeCode() const override { return typeCode_; }
  //! 0 the condition, 1 the then-operand, 2 the else-operand; else empty.
  XiExpr GetOperand(int32_t index) const override;
  XiExprOperator GetOperator() const override { return operator_; }
  XiString BuildText(XiExprTextInfoImp& textInfo) override;
  bool RefersToScope(XiResVariableContextImp* scope) const override;
  bool RefersToScopeMember(XiResVariableContextImp* scope) const override;
  //! The largest answer of the three operands.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  bool Equals(const XiExpr& other) const override;
  bool HasRunTimeBinding() const override;
  //! Indexes 0 to 2 with a non-empty expression; the type code is not recomputed.
  bool SetOperand(int32_t index, const XiExpr& operand) override;
  void Bind(XiExprContextImp& context) override;
  //! Messages 639 (condition not Boolean) and 640 (branches without a common type), code 1.
  bool Check(const XiExprErrorSink& sink) override;
  XiExpr ResolveNames(XiExprParserImp& parser) override;
  //! A constant condition selects its branch; otherwise the operands are normalized.
  XiExpr Normalize() override;
  //! Always a new value; empty when the node has no valid type or the
  //! condition or the chosen branch gives no value.
  XiValue Evaluate(XiExprContextImp& context) override;
  void ReleaseValues() override;
  bool Write(XiResOutputImp& output) const override;
  XiExpr Clone() const override;
  bool BindRunTime(XiExprContextImp& context) override;
  XiExpr Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) override;

private:
  XiExprType BranchType() const;
  XiString InfixText(XiExprTextInfoImp& textInfo);
  XiExpr* OperandSlot(int32_t index);

  XiExprType typeCode_ = XiExprType::Invalid;
  XiExprOperator operator_;
  XiExpr condition_;
  XiExpr then_;
  XiExpr else_;
};
