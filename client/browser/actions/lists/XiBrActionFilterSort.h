// The actions on a table's own filter, on the query text and sort order of a
// current record source, and on a table named at run time:
// GlobalFilterApply gives a table a filter that every view over it takes up;
// SQLStatementGet yields the SELECT text the SQL driver composes for a record
// source of an SQL database; SortExpressionGet yields a record source's sort
// order as "row.field[ DESC],..."; TableClearByExpression empties the table an
// expression names.
//
//   3680 GlobalFilterApply       { 3008 table (name, "database.table" too)  3142 filter (expr) }
//   3697 SQLStatementGet         record source (name)                       -> VarString
//   2525 SortExpressionGet       record source (name)                       -> VarString
//   3971 TableClearByExpression  table name (expr)
//
// The SELECT text is the driver's own: names and literals of the filter are
// quoted by the dialect. TableClearByExpression empties only a table the
// context knows by that name; the name itself never reaches SQL.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "database/views/XiDbView.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionGlobalFilterApplyImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionGlobalFilterApplyImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3680;
  static constexpr int32_t kTableId = 3008;
  static constexpr int32_t kFilterId = 3142;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The filter's names resolve against the table's fields first, then in the context.
  void Bind(XiExprContextImp& context) override;
  //! The filter (none when absent) becomes the table's; nothing without the table.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionGlobalFilterApplyImp(*this)); }

private:
  XiBrActionGlobalFilterApplyImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionGlobalFilterApplyImp(const XiBrActionGlobalFilterApplyImp& other);

  XiString tableName_;
  XiResActionArgument filter_;
};

class XiBrActionSQLStatementGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSQLStatementGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3697;
  //! No record source of the name (code 101; %s: the name).
  static constexpr int32_t kMsgNoRecordSource = 3100;
  //! The record source is not over an SQL table (code 101; %s: the name).
  static constexpr int32_t kMsgNotSql = 3101;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Stores nothing when Bind found no record source of an SQL table.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSQLStatementGetImp(*this)); }

private:
  explicit XiBrActionSQLStatementGetImp(XiResNodeReader& reader);
  XiBrActionSQLStatementGetImp(const XiBrActionSQLStatementGetImp& other) = default;

  XiString sourceName_;
  XiError errorSink_;
  XiDbView source_;
};

class XiBrActionSortExpressionGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSortExpressionGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 2525;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The record source of the name, else one the opening action's filter passed (3100 when none).
  void Bind(XiExprContextImp& context) override;
  //! An empty text without a record source or a sort order.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSortExpressionGetImp(*this)); }
  //! The order's columns as "qualifier.field", joined by ",", each descending one followed by " DESC".
  static XiString SortText(XiDbViewImp& view);

private:
  explicit XiBrActionSortExpressionGetImp(XiResNodeReader& reader);
  //! The copy starts unbound, from a fresh action base.
  XiBrActionSortExpressionGetImp(const XiBrActionSortExpressionGetImp& other);

  XiString sourceName_;
  XiError errorReference_;
  XiDbView source_;
};

class XiBrActionTableClearByExpressionImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTableClearByExpressionImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3971;
  //! No table of the name (code 106; %s: the name).
  static constexpr int32_t kMsgNoTable = 2007;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! After the focus check, the table of the evaluated name is emptied.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTableClearByExpressionImp(*this)); }

private:
  explicit XiBrActionTableClearByExpressionImp(XiResNodeReader& reader);
  XiBrActionTableClearByExpressionImp(const XiBrActionTableClearByExpressionImp& other);

  XiResActionArgument tableName_;
};
