// The node of the one-operand operators: postfix and prefix increment and
// decrement (3 to 6), unary plus and minus (7, 8), not (9) and bitwise
// complement (10). The convert-to-variable node (45) derives from it.
//
// The node types itself from its operand when it is made (Check with an empty
// sink), evaluates on values, prints in every style and simplifies itself:
// constant folding, and pushing a not down into comparisons and into and/or.
//
// Fields, in order:
//   typeCode_  value type code 0-13, Invalid (14) or Deferred (15); written by Check
//   operator_  operator code
//   operand_   the operand (may be empty: the node is then Invalid)
//
// A pooled subclass derives from XiPooled of its own class as well and names
// that base's operator new and delete with using-declarations.
#pragma once

#include "core/BlockPool.h"
#include "core/XiExpr.h"

class XiExprUnaryImp : public XiExprImp, public XiPooled<XiExprUnaryImp, 100> {
  XI_CHAINED_IDENTITY(XiExprUnaryImp, XiExprImp)
public:
  //! Stores both and types the node with an empty sink.
  XiExprUnaryImp(XiExprOperator op, const XiExpr& operand);
  ~XiExprUnaryImp() override = default;

  //! A new node in a new handle; the factory's unary maker.
  static XiExpr Make(XiExprOperator op, const XiExpr& operand);

  XiExprType GetTypeCode() const override { return typeCode_; }
  //! The operand for index 0; empty otherwise.
  XiExpr GetOperand(int32_t index) const override;
  XiExprOperator GetOperator() const override { return operator_; }
  XiString BuildText(XiExprTextInfoImp& textInfo) override;
  bool RefersToScope(XiResVariableContextImp* scope) const override;
  bool RefersToScopeMember(XiResVariableContextImp* scope) const override;
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  //! Another unary node with the same operator over an equal operand.
  bool Equals(const XiExpr& other) const override;
  //! True when the operand is empty or binds at run time.
  bool HasRunTimeBinding() const override;
  //! Index 0 with a non-empty expression replaces the operand.
  bool SetOperand(int32_t index, const XiExpr& operand) override;
  void Bind(XiExprContextImp& context) override;
  //! The type rule; message 637 (code 1) for an operand the operator rejects.
  bool Check(const XiExprErrorSink& sink) override;
  XiExpr ResolveNames(XiExprParserImp& parser) override;
  XiExpr Normalize() override;
  //! Empty when the node is Invalid or Deferred (also after run-time binding).
  XiValue Evaluate(XiExprContextImp& context) override;
  void ReleaseValues() override;
  bool Write(XiResOutputImp& output) const override;
  XiExpr Clone() const override;
  //! True for an empty operand; else the operand's binding, then the type rule again.
  bool BindRunTime(XiExprContextImp& context) override;
  XiExpr Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) override;

protected:
  //! The type rule's result for the operand's type, without reporting.
  XiExprType RuleType() const;
  void SetTypeCode(XiExprType type) { typeCode_ = type; }
  const XiExpr& Operand() const { return operand_; }

private:
  //! Plus, minus, not and complement: the result takes a value computed from
  //! the operand's reading.
  void EvaluateArithmetic(const XiValue& operandValue, XiValue& result) const;
  //! Increments and decrements; they change the operand's value object in place.
  XiValue EvaluateStep(const XiValue& operandValue, XiValue& result) const;
  XiExpr NormalizeNot(const XiExpr& normalized) const;

  XiExprType typeCode_ = XiExprType::Invalid;
  XiExprOperator operator_;
  XiExpr operand_;
};
