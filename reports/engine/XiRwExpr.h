// Report expressions: the node base every report expression node derives
// from, its counted handle XiRwExpr with the type rules and the makers.
//
// A node is immutable after construction (the aggregates' accumulators
// aside) and takes no context when it evaluates: whatever it reads is bound
// when it is built. Every comparison runs under the null mode Evaluate gets:
// 0 a comparison with a null gives 2, 1 null sorts first, 2 null sorts last.
// Type codes are the value type codes 0 to 13; 14 means no valid type.
//
// Failures are values: a failed type check is an error node carrying its
// message and the operator's position; an operator code that no maker
// produces goes to the report's fatal-error routine.
#pragma once

#include "core/XiArray.h"
#include "core/XiDateTime.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "database/model/XiDbColumn.h"

#include <cstdint>

class XiRwExpr;
class XiRwReportImp;
class XiRwReportConsumerImp;

//! The operator codes of report expressions.
enum XiRwOperator : int32_t {
  kRwAdd = 1,
  kRwSubtract = 2,
  kRwMultiply = 3,
  kRwDivide = 4,
  kRwNegate = 5,
  kRwEqual = 6,
  kRwNotEqual = 7,
  kRwLessOrEqual = 8,
  kRwGreaterOrEqual = 9,
  kRwLess = 10,
  kRwGreater = 11,
  kRwNot = 12,
  kRwAnd = 13,
  kRwOr = 14,
  kRwMin = 15,
  kRwMax = 16,
  kRwTotal = 17,
  kRwCount = 18,
  kRwAverage = 19,
  kRwLike = 24,
};

//! The type code of no valid type.
inline constexpr int32_t kRwNoType = 14;

using XiRwExprList = XiTypedArray<XiRwExpr>;

class XiRwExprImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwExprImp)
public:
  explicit XiRwExprImp(uint16_t position) : position_(position) {}
  ~XiRwExprImp() override = default;

  virtual int32_t GetTypeCode() const = 0;
  //! The type of the value Evaluate yields, stored in out and returned.
  virtual XiValueType& GetType(XiValueType& out) const = 0;
  virtual bool IsConstant() const { return false; }
  virtual bool IsColumn() const { return false; }
  //! The value depends on the state of the run at output time.
  virtual bool IsVolatile() const { return false; }
  virtual XiString& GetErrorText(XiString& out) const { return out = XiString(); }
  virtual XiDbColumn& GetColumn(XiDbColumn& out) const {
    out.Clear();
    return out;
  }
  virtual XiString& GetFunctionName(XiString& out) const { return out = XiString(); }
  virtual bool IsNullLiteral() const { return false; }
  //! The value, stored in out and returned; it may be shared with the node:
  //! callers never change it.
  virtual XiValue& Evaluate(XiValue& out, int32_t nullMode) const = 0;
  //! A deep copy with count 0.
  virtual XiRwExprImp* Clone() const = 0;
  virtual void Reset() {}
  virtual void Accumulate() {}
  //! The tree of the script expression layer: columns of the owner become
  //! references to the filtered source's fields, everything else values.
  virtual XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const = 0;
  //! A tree that yields later what this one yields now; volatile leaves stay live.
  virtual XiRwExpr& Freeze(XiRwExpr& out) const;
  virtual void CollectAggregates(XiRwExprList& list) const {}
  virtual void CollectQueryNames(XiStringArray& names) const {}

  uint16_t GetPosition() const { return position_; }

private:
  uint16_t position_;
};

class XiRwExpr : public XiHandle<XiRwExprImp> {
public:
  using XiHandle<XiRwExprImp>::XiHandle;
  XiRwExpr(const XiHandle<XiRwExprImp>& handle) noexcept : XiHandle<XiRwExprImp>(handle) {}

  // Type rules.
  //! 1 text, 3 integer, 5 floating, 6 Boolean, 10 Numeric, else 14.
  static int32_t TypeClass(int32_t typeCode);
  //! The result type of a binary operator, or 14 when the operands do not combine.
  static int32_t BinaryResultType(int32_t op, int32_t left, int32_t right);

  //! The tree of a report expression text for the line at the index of the
  //! report's line group; an error node with its message and position when
  //! the text does not parse (XiRwExprParser.h).
  static XiRwExpr Parse(const XiString& text, XiRwReportImp* report, const XiHandle<XiRwReportConsumerImp>& consumer,
                        uint16_t lineIndex);

  // Makers: each stores the node in out and returns it.
  static XiRwExpr& MakeUnary(XiRwExpr& out, const XiRwExpr& operand, int32_t op, uint16_t position);
  static XiRwExpr& MakeBinary(XiRwExpr& out, const XiRwExpr& left, int32_t op, const XiRwExpr& right,
                              uint16_t position);
  //! The node itself, or a new constant of the type when the node is constant.
  static XiRwExpr& ConvertConstant(XiRwExpr& out, const XiRwExpr& node, int32_t typeCode);
  //! With clone set and a source, a clone of it; else the source shared.
  static void InitFromNode(XiRwExpr& target, const XiRwExpr& source, bool clone);
  static XiRwExpr& MakeColumn(XiRwExpr& out, const XiDbColumn& column, const XiString& queryName,
                              uint16_t position);
  static XiRwExpr& MakeValue(XiRwExpr& out, const XiValue& value, uint16_t position);
  static XiRwExpr& MakeVariable(XiRwExpr& out, const XiExpr& expression, const XiExprContext& context,
                                uint16_t position);
  static XiRwExpr& MakeError(XiRwExpr& out, uint16_t position, const XiString& message);
  //! Constants of plain values: text String, date-time Date, Time or
  //! DateTime by its parts, ShortInt, LongInt, Double and Boolean.
  static XiRwExpr& MakeConstant(XiRwExpr& out, const XiString& text, uint16_t position);
  static XiRwExpr& MakeConstant(XiRwExpr& out, const XiDateTime& dateTime, uint16_t position);
  static XiRwExpr& MakeConstant(XiRwExpr& out, int16_t number, uint16_t position);
  static XiRwExpr& MakeConstant(XiRwExpr& out, int32_t number, uint16_t position);
  static XiRwExpr& MakeConstant(XiRwExpr& out, double number, uint16_t position);
  static XiRwExpr& MakeFloatConstant(XiRwExpr& out, double number, uint16_t position);
  static XiRwExpr& MakeConstant(XiRwExpr& out, bool flag, uint16_t position);
};

//! A new unnamed value type of the code with scale 0.
XiValueType RwPlainType(int32_t typeCode);
//! The type of an operator's result: Float and Double get scale 6, Numeric
//! length 6, then scale 6.
XiValueType RwResultType(int32_t typeCode);
