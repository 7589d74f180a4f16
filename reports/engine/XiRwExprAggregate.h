// The report functions Min, Max, Total, Count and Average: expression nodes
// that keep a running value over the rows of a query. Reset starts a new run
// of rows, Accumulate takes the operand's value for the current row and
// Evaluate gives the running result at any time. Min, Max, Total and Count
// hand out their accumulator itself, so a value a caller kept follows later
// rows.
//
// Min and Max skip null operand values, Count does not count them; Total
// and Average add a null as 0 (as the empty text in a text total) and
// Average counts it. Average over no rows is null and always a Double.
#pragma once

#include "reports/engine/XiRwExpr.h"

#include <cstdint>

class XiRwExprIncrementalImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprIncrementalImp, XiRwExprImp)
public:
  XiRwExprIncrementalImp(int32_t typeCode, const XiRwExpr& operand, uint16_t position)
      : XiRwExprImp(position), typeCode_(typeCode), operand_(operand) {}

  int32_t GetTypeCode() const override { return typeCode_; }
  XiValueType& GetType(XiValueType& out) const override { return operand_->GetType(out); }
  bool IsVolatile() const override { return operand_->IsVolatile(); }
  //! A literal of the current value: an aggregate never reaches the database.
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override;
  void CollectAggregates(XiRwExprList& list) const override;
  void CollectQueryNames(XiStringArray& names) const override { operand_->CollectQueryNames(names); }

  const XiRwExpr& GetOperand() const { return operand_; }

protected:
  //! target := target + operand for the current row, through an addition
  //! node built once (it shares target) unless the operand is a constant,
  //! whose sum the maker folds.
  void AddOperandTo(XiValue& target, XiRwExpr& adder) const;
  XiRwExpr CloneOperand() const { return XiRwExpr(operand_->Clone()); }

private:
  int32_t typeCode_;
  XiRwExpr operand_;
};

//! Min and Max: the accumulator is replaced by a value that sorts before
//! (Min) or after (Max) it; a null accumulator gives way to any value.
class XiRwExprExtremeImp : public XiRwExprIncrementalImp {
  XI_CHAINED_IDENTITY(XiRwExprExtremeImp, XiRwExprIncrementalImp)
public:
  XiRwExprExtremeImp(const XiRwExpr& operand, bool maximum, uint16_t position);
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override { return out = accumulator_; }
  void Reset() override { accumulator_->SetNull(true); }
  void Accumulate() override;

private:
  uint8_t maximum_;
  XiValue accumulator_;
};

class XiRwExprMinImp : public XiRwExprExtremeImp {
  XI_CHAINED_IDENTITY(XiRwExprMinImp, XiRwExprExtremeImp)
public:
  XiRwExprMinImp(const XiRwExpr& operand, uint16_t position) : XiRwExprExtremeImp(operand, false, position) {}
  XiString& GetFunctionName(XiString& out) const override { return out = XiString("Min"); }
  XiRwExprImp* Clone() const override { return new XiRwExprMinImp(CloneOperand(), GetPosition()); }
};

class XiRwExprMaxImp : public XiRwExprExtremeImp {
  XI_CHAINED_IDENTITY(XiRwExprMaxImp, XiRwExprExtremeImp)
public:
  XiRwExprMaxImp(const XiRwExpr& operand, uint16_t position) : XiRwExprExtremeImp(operand, true, position) {}
  XiString& GetFunctionName(XiString& out) const override { return out = XiString("Max"); }
  XiRwExprImp* Clone() const override { return new XiRwExprMaxImp(CloneOperand(), GetPosition()); }
};

class XiRwExprTotalImp : public XiRwExprIncrementalImp {
  XI_CHAINED_IDENTITY(XiRwExprTotalImp, XiRwExprIncrementalImp)
public:
  XiRwExprTotalImp(int32_t typeCode, const XiRwExpr& operand, uint16_t position);
  XiString& GetFunctionName(XiString& out) const override { return out = XiString("Total"); }
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override { return out = accumulator_; }
  XiRwExprImp* Clone() const override { return new XiRwExprTotalImp(GetTypeCode(), CloneOperand(), GetPosition()); }
  //! 0, or the empty text for a text total.
  void Reset() override;
  void Accumulate() override { AddOperandTo(accumulator_, adder_); }

private:
  XiValue accumulator_;
  XiRwExpr adder_;
};

class XiRwExprCountImp : public XiRwExprIncrementalImp {
  XI_CHAINED_IDENTITY(XiRwExprCountImp, XiRwExprIncrementalImp)
public:
  XiRwExprCountImp(int32_t typeCode, const XiRwExpr& operand, uint16_t position);
  XiString& GetFunctionName(XiString& out) const override { return out = XiString("Count"); }
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override { return out = count_; }
  XiRwExprImp* Clone() const override { return new XiRwExprCountImp(GetTypeCode(), CloneOperand(), GetPosition()); }
  void Reset() override;
  void Accumulate() override;

private:
  XiValue count_;
};

class XiRwExprAverageImp : public XiRwExprIncrementalImp {
  XI_CHAINED_IDENTITY(XiRwExprAverageImp, XiRwExprIncrementalImp)
public:
  XiRwExprAverageImp(const XiRwExpr& operand, uint16_t position);
  //! A Double, whatever the operand's type.
  XiValueType& GetType(XiValueType& out) const override;
  XiString& GetFunctionName(XiString& out) const override { return out = XiString("Average"); }
  //! A new value: the sum divided by the count, null while the count is 0.
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override { return new XiRwExprAverageImp(CloneOperand(), GetPosition()); }
  void Reset() override;
  void Accumulate() override;

private:
  XiValue count_;
  XiValue sum_;
  XiRwExpr adder_;
};
