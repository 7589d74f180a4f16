// The conditional (condition ? then : else), the substring text[start, end]
// and the nodes whose values come from the state of the run: the words
// page, date and time (the output consumer's page number and the moment the
// consumer was made), Filter(query), the text of the filter that applies to
// a query, and Last(query), whether the query is on its last row.
//
// The run-state nodes hold plain pointers to the run's consumer and to the
// query-open line a query reference found: the consumer and the report
// outlive the expressions. A reference that found no line gives "" or FALSE.
#pragma once

#include "reports/engine/XiRwExpr.h"

#include <cstdint>

class XiRwReportConsumerImp;
using XiRwReportConsumer = XiHandle<XiRwReportConsumerImp>;

class XiRwExprConditionalImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprConditionalImp, XiRwExprImp)
public:
  //! The else part may be empty.
  XiRwExprConditionalImp(const XiRwExpr& condition, const XiRwExpr& thenBranch, const XiRwExpr& elseBranch,
                         uint16_t position);

  //! Decided by the then and else parts' types; without an else part, String.
  static int32_t ResultType(const XiRwExpr& thenBranch, const XiRwExpr& elseBranch);

  int32_t GetTypeCode() const override { return resultTypeCode_; }
  XiValueType& GetType(XiValueType& out) const override { return out = RwResultType(resultTypeCode_); }
  bool IsVolatile() const override;
  //! A Boolean condition by its value, any other by its text being exactly "TRUE".
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override;
  void Reset() override;
  void Accumulate() override;
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override;
  XiRwExpr& Freeze(XiRwExpr& out) const override;
  void CollectAggregates(XiRwExprList& list) const override;
  void CollectQueryNames(XiStringArray& names) const override;

private:
  XiRwExpr condition_;
  XiRwExpr then_;
  XiRwExpr else_;
  int32_t resultTypeCode_;
};

class XiRwExprSubstringImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprSubstringImp, XiRwExprImp)
public:
  XiRwExprSubstringImp(const XiRwExpr& text, const XiRwExpr& start, const XiRwExpr& end, uint16_t position)
      : XiRwExprImp(position), text_(text), start_(start), end_(end) {}

  int32_t GetTypeCode() const override { return static_cast<int32_t>(XiTypeCode::VarString); }
  XiValueType& GetType(XiValueType& out) const override { return out = RwPlainType(GetTypeCode()); }
  bool IsVolatile() const override;
  //! The characters from start to end inclusive (0-based); a negative start
  //! reads from the first character, an end past the text stops at its last.
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override;
  void Reset() override;
  void Accumulate() override;
  //! Only the text part: the substring never reaches the database.
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override {
    return text_->ToXiExpr(out, ownerName);
  }
  XiRwExpr& Freeze(XiRwExpr& out) const override;
  void CollectAggregates(XiRwExprList& list) const override;
  void CollectQueryNames(XiStringArray& names) const override;

private:
  XiRwExpr text_;
  XiRwExpr start_;
  XiRwExpr end_;
};

//! page, date or time of the run's consumer.
class XiRwExprConsumerImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprConsumerImp, XiRwExprImp)
public:
  enum Kind : int32_t { kPage = 5, kDate = 6, kTime = 7 };

  XiRwExprConsumerImp(int32_t kind, const XiRwReportConsumer& consumer, uint16_t position);

  int32_t GetTypeCode() const override;
  XiValueType& GetType(XiValueType& out) const override;
  bool IsVolatile() const override { return true; }
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override { return new XiRwExprConsumerImp(kind_, consumer_, GetPosition()); }
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override;
  //! Stays itself: the page number is the one at output time.
  XiRwExpr& Freeze(XiRwExpr& out) const override { return out = XiRwExpr(const_cast<XiRwExprConsumerImp*>(this)); }

private:
  XiRwExprConsumerImp(int32_t kind, XiRwReportConsumerImp* consumer, uint16_t position)
      : XiRwExprImp(position), consumer_(consumer), kind_(kind) {}

  XiRwReportConsumerImp* consumer_; //!< not counted: the run's consumer outlives it
  int32_t kind_;
};

//! The base of Filter and Last: a query reference and the run's consumer.
class XiRwExprQueryStateImp : public XiRwExprImp {
  XI_CHAINED_IDENTITY(XiRwExprQueryStateImp, XiRwExprImp)
public:
  //! The reference is kept only when it is a query reference node.
  XiRwExprQueryStateImp(const XiRwExpr& queryRef, const XiRwReportConsumer& consumer, uint16_t position);

  bool IsVolatile() const override { return true; }
  XiExpr& ToXiExpr(XiExpr& out, const XiString& ownerName) const override;

protected:
  XiRwExpr CloneReference() const { return queryRef_ ? XiRwExpr(queryRef_->Clone()) : XiRwExpr(); }
  XiRwReportConsumer GetConsumer() const { return XiRwReportConsumer(consumer_); }
  //! The query-open line the reference found, or null.
  class XiRwReportQueryOpenImp* FindLine() const;
  const XiRwExpr& GetReference() const { return queryRef_; }

private:
  XiRwExpr queryRef_;
  XiRwReportConsumerImp* consumer_; //!< not counted
};

class XiRwExprFilterStringImp : public XiRwExprQueryStateImp {
  XI_CHAINED_IDENTITY(XiRwExprFilterStringImp, XiRwExprQueryStateImp)
public:
  using XiRwExprQueryStateImp::XiRwExprQueryStateImp;

  int32_t GetTypeCode() const override { return static_cast<int32_t>(XiTypeCode::String); }
  XiValueType& GetType(XiValueType& out) const override { return out = XiValueTypeImp::InitOfCode(XiTypeCode::String); }
  XiString& GetFunctionName(XiString& out) const override { return out = XiString("Filter"); }
  //! A new VarString: the description text of the filter, or "".
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override {
    return new XiRwExprFilterStringImp(CloneReference(), GetConsumer(), GetPosition());
  }

private:
  //! The filter of a query that is not running.
  XiExpr FilterOfIdleQuery(class XiRwReportQueryOpenImp& line) const;
};

class XiRwExprLastImp : public XiRwExprQueryStateImp {
  XI_CHAINED_IDENTITY(XiRwExprLastImp, XiRwExprQueryStateImp)
public:
  using XiRwExprQueryStateImp::XiRwExprQueryStateImp;

  int32_t GetTypeCode() const override { return static_cast<int32_t>(XiTypeCode::Boolean); }
  XiValueType& GetType(XiValueType& out) const override { return out = XiValueTypeImp::InitOfCode(XiTypeCode::Boolean); }
  XiString& GetFunctionName(XiString& out) const override { return out = XiString("Last"); }
  //! A new Boolean: the running query's IsLast; FALSE when it is not running.
  XiValue& Evaluate(XiValue& out, int32_t nullMode) const override;
  XiRwExprImp* Clone() const override { return new XiRwExprLastImp(CloneReference(), GetConsumer(), GetPosition()); }
};
