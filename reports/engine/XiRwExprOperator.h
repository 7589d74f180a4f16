// The operator node of report expressions: arithmetic, text concatenation,
// comparisons under the null mode, the logical operators and LIKE. The makers
// of XiRwExpr check the operand types, choose the result type and fold
// constants before they build one.
#pragma once

#include "reports/engine/XiRwExpr.h"

#include <cstdint>

class XiRwExprOperatorImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprOperatorImp, XiRwExprImp)
public:
  //! The right operand is empty for a unary operator.
  XiRwExprOperatorImp(int32_t resultTypeCode, int32_t operatorCode, const XiRwExpr& left, const XiRwExpr& right,
                      uint16_t position)
      : XiRwExprImp(position), resultTypeCode_(resultTypeCode), operatorCode_(operatorCode), left_(left),
        right_(right) {}

  int32_t GetTypeCode() const override { return resultTypeCode_; }
  //! Float and Double get scale 6; Numeric length 6, then scale 6 (13 in all).
  XiValueType& GetType(XiValueType& out) const override;
  bool IsVolatile() const override;
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override;
  void Reset() override;
  void Accumulate() override;
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override;
  XiRwExpr& Freeze(XiRwExpr& out) const override;
  void CollectAggregates(XiRwExprList& list) const override;
  void CollectQueryNames(XiStringArray& names) const override;

  int32_t GetOperatorCode() const { return operatorCode_; }

private:
  //! Stores the arithmetic of the two operands into the result by its type.
  void EvaluateArithmetic(XiValue& result, int32_t nullMode) const;
  //! Stores the days from the right operand to the left one, dates, times
  //! or both, or a text read as one of them.
  void EvaluateDays(XiValue& result, int32_t nullMode) const;
  //! The Boolean of the comparison's outcome.
  bool Compared(int32_t nullMode) const;
  //! The literal of a constant converted to the type of a column operand.
  void ConvertFacingColumn(XiRwExpr& left, XiRwExpr& right) const;

  int32_t resultTypeCode_;
  int32_t operatorCode_;
  XiRwExpr left_;
  XiRwExpr right_;
};
