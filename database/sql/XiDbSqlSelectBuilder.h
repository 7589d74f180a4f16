// The SELECT statement of a query over a row group, for the SQL databases.
//
// One builder serves one statement: made from the range arguments, asked
// once for the text, destroyed. The access rows whose tables lie in the main
// table's database and are SQL tables (the SQL rows) make the select list
// and the FROM clause, joined in the engine's syntax:
//
//   comma list        T1,T2 WHERE ... (join conditions in the WHERE, with
//                     " *= " or " (+) " for outer-joined rows)
//   OUTER list        T1,OUTER(T2,OUTER T3)                      (Informix)
//   LEFT JOIN tree    ((T1 LEFT JOIN (T2 LEFT JOIN T3 ON c3) ON c2)
//                      LEFT JOIN T4 ON c4)                        (the rest)
//
// search access rows become IN subqueries, the view's exclusions NOT EXISTS
// subqueries, aggregates with the group order GROUP BY. Before any of it is
// written, the filter is rewritten so that the database receives only what
// it can evaluate (XiDbSqlFilter.cpp): references to the access rows'
// columns stay, everything else is evaluated once into literals.
//
// Every name is written between the database's quote characters, with a
// quote character inside a name doubled.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiString.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbSortOrder.h"

#include <cstdint>
#include <vector>

class XiDbDatabaseImp;
class XiDbSQLExprTextInfoImp;
class XiDbTableImp;

class XiDbSqlSelectBuilder {
public:
  //! Message of a filter that has no SQL form (%s: its script text), code 106.
  static constexpr int32_t kMsgNoSqlFilter = 686;
  static constexpr int32_t kCodeNoSqlFilter = 106;

  //! Builds the state from the arguments: the filter (a clone, rewritten for
  //! SQL, the join conditions of the comma syntax added), the optional rows
  //! and the subquery conditions. The aggregates' arguments are rewritten in place.
  explicit XiDbSqlSelectBuilder(XiDbRangeArgumentsImp& arguments);
  XiDbSqlSelectBuilder(const XiDbSqlSelectBuilder&) = delete;
  XiDbSqlSelectBuilder& operator=(const XiDbSqlSelectBuilder&) = delete;

  //! The statement; "AS" before the aggregates' names with the alias keyword.
  XiString BuildSelect(bool aliasKeyword);

  //! The equality's SQL text: with the outer-join marker of the comma syntax
  //! where it joins an optional access row to another, else its own text.
  XiString WriteEquality(XiExprImp& equality, XiDbSQLExprTextInfoImp& writer);

  // Filter translation (XiDbSqlFilter.cpp).
  //! (operand == literal Boolean b); the operand is not copied.
  static XiExpr MakeBoolTest(const XiExpr& operand, bool flag);
  //! Whether the expression refers to the current row of an access row of the group.
  bool RefersToGroupRow(const XiExpr& expression) const;
  //! Whether the expression refers to the current row of access row `index`.
  bool RefersToRow(const XiExpr& expression, int32_t index) const;
  //! The expression rewritten for SQL, changed in place where possible.
  XiExpr TranslateForSql(const XiExpr& expression);
  //! Moves the terms on search rows into their subqueries; what stays.
  XiExpr SplitSearchConditions(const XiExpr& expression);
  void AddSubqueryCondition(int32_t index, const XiExpr& expression);
  //! Makes the access rows that the expression mentions (and their masters) inner.
  void MarkInnerRows(const XiExpr& expression);

  //! Whether access row `index` takes part in the select list and FROM.
  bool IsSqlRow(int32_t index) const;
  //! The SQL rows in the order their columns stand in "SELECT *".
  std::vector<int32_t> SqlRowsInFromOrder() const;
  //! True once BuildSelect met a filter, ON or subquery condition or an
  //! aggregate argument without an SQL form: the statement then selects
  //! nothing rather than records the condition excludes.
  bool FilterWasUnwritable() const { return filterUnwritable_; }
  const XiExpr& GetFilter() const { return filter_; }
  bool IsOptional(int32_t index) const { return optionalRows_[static_cast<size_t>(index)] != 0; }
  const XiExpr& GetSubqueryCondition(int32_t index) const { return subqueryConditions_[static_cast<size_t>(index)]; }

private:
  XiDbTableImp* MainTable() const;
  XiDbDatabaseImp* MainDatabase() const;
  //! Whether the row's table lies in the main table's database and is an SQL table.
  bool IsSqlTableRow(int32_t index) const;
  const XiDbAccessRowImp& Row(int32_t index) const { return *rowGroup_->AccessRowAt(index); }
  int32_t RowCount() const { return rowGroup_ ? rowGroup_->AccessRowCount() : 0; }
  XiString Quoted(const XiString& name) const;
  //! q row q "." q column q of the position.
  XiString ColumnText(const XiDbArrayPositionImp& position) const;
  //! The access row's table, with its alias when it needs one.
  XiString TableReference(int32_t index) const;
  bool HasChildren(int32_t index) const;
  bool IsJoinedChild(int32_t child, int32_t master) const;
  void AppendSelectList(XiString& text, bool aliasKeyword);
  XiString FromText();
  XiString WriteOuterList(int32_t index);
  XiString WriteJoinTree(int32_t index);
  void AppendExclusions(XiString& text, bool& hasWhere) const;
  void AppendSubqueries(XiString& text, bool& hasWhere);
  void AppendGroupBy(XiString& text) const;
  void AppendOrderBy(XiString& text) const;
  //! The condition's SQL text; a condition without an SQL form is reported
  //! (message 686, code 106, to the main table) and written as 'T'='F'.
  XiString ConditionText(const XiExpr& condition, XiDbDatabaseImp* database);
  //! Reports the condition as one without an SQL form; 'T'='F'.
  XiString Unwritable(const XiExpr& condition, XiDbDatabaseImp* database);
  //! The padded text of a comparison's value side for a padded column side.
  void PadComparison(XiExprImp& comparison);
  XiExpr EvaluateToLiteral(const XiExpr& expression);

  XiDbRowGroup rowGroup_;
  XiExpr filter_;
  XiDbSortOrder sortOrder_;
  XiDbSortOrder groupOrder_;
  XiDbAggregateList aggregates_;
  uint8_t upperCaseLike_ = 0;
  uint8_t outerKeyword_ = 0;
  uint8_t leftJoin_ = 0;
  uint8_t leftOuterJoin_ = 0;
  std::vector<uint8_t> optionalRows_;      //!< 1 while the access row is outer-joined
  std::vector<XiExpr> subqueryConditions_; //!< per access row: its IN subquery's condition
  uint8_t orderByAggregateExpression_ = 0;
  XiString quote_;
  XiArray noRecords_{10};
  bool filterUnwritable_ = false;
};
