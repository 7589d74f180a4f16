// The leaves of report expressions: errors, values (and the NULL literal),
// columns of a query's current row, script variables and query references.
#pragma once

#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "database/model/XiDbColumn.h"
#include "reports/engine/XiRwExpr.h"

#include <cstdint>

class XiRwReportImp;
class XiRwReportQueryOpenImp;

//! Stands where a parse or a type check failed; evaluates to TRUE.
class XiRwExprErrorImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprErrorImp, XiRwExprImp)
public:
  XiRwExprErrorImp(uint16_t position, const XiString& message) : XiRwExprImp(position), message_(message) {}

  int32_t GetTypeCode() const override { return static_cast<int32_t>(XiTypeCode::Boolean); }
  XiValueType& GetType(XiValueType& out) const override;
  XiString& GetErrorText(XiString& out) const override { return out = message_; }
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override { return new XiRwExprErrorImp(GetPosition(), message_); }
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override;

private:
  XiString message_;
};

//! A literal: hands out its own value object, never a copy.
class XiRwExprValueImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprValueImp, XiRwExprImp)
public:
  XiRwExprValueImp(const XiValue& value, uint16_t position) : XiRwExprImp(position), value_(value) {}
  //! The NULL literal: a null LongInt.
  explicit XiRwExprValueImp(uint16_t position);

  int32_t GetTypeCode() const override { return value_ ? static_cast<int32_t>(value_->GetTypeCode()) : kRwNoType; }
  XiValueType& GetType(XiValueType& out) const override { return out = value_ ? value_->GetType() : XiValueType(); }
  bool IsConstant() const override { return true; }
  bool IsNullLiteral() const override { return isNullLiteral_ != 0; }
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override { return out = value_; }
  XiRwExprImp* Clone() const override { return new XiRwExprValueImp(value_, GetPosition()); }
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override;

private:
  XiValue value_;
  uint8_t isNullLiteral_ = 0;
};

//! A column of a query's current row; its value changes as the query moves.
class XiRwExprColumnImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprColumnImp, XiRwExprImp)
public:
  XiRwExprColumnImp(const XiDbColumn& column, const XiString& ownerName, uint16_t position)
      : XiRwExprImp(position), column_(column), ownerName_(ownerName) {}

  int32_t GetTypeCode() const override;
  XiValueType& GetType(XiValueType& out) const override;
  bool IsColumn() const override { return true; }
  XiDbColumn& GetColumn(XiDbColumn& out) const override { return out = column_; }
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override {
    return out = column_ ? column_->GetValue() : XiValue();
  }
  XiRwExprImp* Clone() const override { return new XiRwExprColumnImp(column_, ownerName_, GetPosition()); }
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override;
  void CollectQueryNames(XiStringArray& names) const override;

  const XiString& GetOwnerName() const { return ownerName_; }

private:
  XiDbColumn column_;
  XiString ownerName_;
};

//! A script variable or global, bound in its context.
class XiRwExprVariableImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprVariableImp, XiRwExprImp)
public:
  XiRwExprVariableImp(const XiExpr& expression, const XiExprContext& context, uint16_t position)
      : XiRwExprImp(position), expression_(expression), context_(context) {}

  int32_t GetTypeCode() const override {
    return expression_ ? static_cast<int32_t>(expression_->GetTypeCode()) : kRwNoType;
  }
  XiValueType& GetType(XiValueType& out) const override { return out = expression_ ? expression_->GetType() : XiValueType(); }
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override;
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override { return out = expression_; }

private:
  XiExpr expression_;
  XiExprContext context_;
};

//! A query named in an expression; evaluates to its name.
class XiRwExprQueryImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprQueryImp, XiRwExprImp)
public:
  //! Finds the first query-open line of the name (case-sensitive) in the
  //! report; none leaves the line null.
  XiRwExprQueryImp(const XiString& name, const XiRwReportImp* report, uint16_t position);
  XiRwExprQueryImp(const XiString& name, XiRwReportQueryOpenImp* line, uint16_t position)
      : XiRwExprImp(position), name_(name), queryLine_(line) {}

  int32_t GetTypeCode() const override { return static_cast<int32_t>(XiTypeCode::String); }
  XiValueType& GetType(XiValueType& out) const override;
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override { return new XiRwExprQueryImp(name_, queryLine_, GetPosition()); }
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override;

  //! A counted handle to the line found; empty when none.
  XiHandle<XiRwReportQueryOpenImp> GetQueryLine() const;
  static XiClassId ClassIdOf() { return StaticClassId(); }

private:
  XiString name_;
  XiRwReportQueryOpenImp* queryLine_; //!< not counted: the report outlives its expressions
};
