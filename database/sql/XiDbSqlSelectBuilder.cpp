/*
 * Composes one SELECT in two stages. The constructor prepares the conditions: it clones the
 * filter, decides which rows stay optional, translates script parts to SQL forms and sets
 * search-row terms aside. BuildSelect then writes the clauses in SQL order. The optional marks and
 * the subquery conditions are indexed like the access rows of the row group. A condition without
 * an SQL form is reported and replaced by one that no record meets, and filterUnwritable_ carries
 * that to the WHERE clause.
 */
#include "database/sql/XiDbSqlSelectBuilder.h"

#include "core/XiExprTextInfo.h"
#include "core/XiResVariableContext.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "database/sql/XiDbAbstractSqlTable.h"
#include "database/sql/XiDbSqlText.h"
#include "database/sql/XiDbSqlTrace.h"
#include "database/views/XiDbNoRecords.h"
#include "script/expr/XiExprValue.h"

#include <cstring>

namespace {

//! The value of a literal node evaluated in an empty scope; empty for any other node.
XiValue LiteralValue(const XiExpr& expression) {
  // Only a literal node counts, so a constant comparison such as 1 = 0 is not folded. An empty
  // scope is enough to evaluate a literal.
  if (!expression || !expression->IsKindOf(XiExprValueImp::StaticClassId()))
    return XiValue();
  const XiResVariableContext constants(new XiResVariableContextImp());
  return expression->Evaluate(*constants);
}

//! Whether the value is one of the numeric or Boolean zeros that a constant filter folds.
bool IsFoldedZero(const XiValue& value, bool withFloat) {
  // A null is not a zero.
  if (!value || value->IsNull())
    return false;
  switch (value->GetTypeCode()) {
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric:
  case XiTypeCode::Boolean: return value.AsDouble() == 0.0;
  // A Float zero counts only on request; the calls here pass false.
  case XiTypeCode::Float: return withFloat && value.AsDouble() == 0.0;
  default: return false;
  }
}

//! The subquery table of an exclusion, split into owner and name at its first ".".
void SplitOwner(const XiString& text, XiString& owner, XiString& name) {
  // Only the first dot separates: "a.b.c" gives the owner "a" and the name "b.c". Without a dot
  // the owner is empty.
  const char* dot = std::strchr(text.GetText(), '.');
  if (!dot) {
    owner = XiString();
    name = text;
    return;
  }
  // Mid includes its end position, hence the 1 taken off: in "sales.orders" the dot is at 5, and 0
  // to 4 gives "sales".
  owner = text.Mid(0, static_cast<int32_t>(dot - text.GetText()) - 1);
  name = XiString(dot + 1);
}

} // namespace

XiDbSqlSelectBuilder::XiDbSqlSelectBuilder(XiDbRangeArgumentsImp& arguments)
    : rowGroup_(arguments.GetRowGroup()), filter_(arguments.GetCondition()), sortOrder_(arguments.GetSortOrder()),
      groupOrder_(arguments.GetGroupOrder()), aggregates_(arguments.GetAggregates()),
      upperCaseLike_(arguments.GetFlag(0) ? 1 : 0), outerKeyword_(arguments.GetFlag(1) ? 1 : 0),
      leftJoin_(arguments.GetFlag(2) ? 1 : 0), leftOuterJoin_(arguments.GetFlag(3) ? 1 : 0),
      orderByAggregateExpression_(arguments.GetFlag(5) ? 1 : 0) {
  quote_.AppendChar(XiDbSqlQuoteCharOf(MainDatabase()));
  for (int32_t index = 0; index < arguments.GetList().Count(); ++index)
    noRecords_.Append(*arguments.GetList().SlotAt(index));
  const int32_t count = RowCount();
  // Both vectors have to reach their full size before MarkInnerRows and SplitSearchConditions,
  // which index them by row.
  optionalRows_.assign(static_cast<size_t>(count), 1);
  subqueryConditions_.assign(static_cast<size_t>(count), XiExpr());

  // A literal zero of a folded type is replaced by Boolean false, so the steps below treat numeric
  // and Boolean zeros alike.
  const XiValue constant = LiteralValue(filter_);
  if (IsFoldedZero(constant, false))
    filter_ = XiExpr::MakeLiteral(XiValue::InitFromBool(0));
  else if (filter_)
    filter_ = filter_->Clone(); // join conditions and Boolean tests go into the builder's copy only

  // With a LEFT JOIN form the restrictions belong in the ON clauses, which WriteJoinTree writes.
  // Otherwise they join the filter, but only after MarkInnerRows has seen it: a restriction names
  // its own row, and marking by it would turn the outer joins into inner ones.
  if (!leftJoin_ && !leftOuterJoin_) {
    if (filter_)
      MarkInnerRows(filter_);
    for (int32_t index = 1; index < count; ++index) {
      if (!IsSqlTableRow(index))
        continue;
      // Cloned before it joins the filter, as the translation changes the tree in place and the
      // restriction belongs to the access row.
      const XiExpr restriction = rowGroup_->AccessRowAt(index)->GetRestriction();
      if (!restriction)
        continue;
      filter_ = filter_ ? filter_.MakeAnd(restriction->Clone()) : restriction->Clone();
    }
  }
  if (filter_) {
    // A filter that is just a Boolean value, such as paid, becomes paid = true and needs no
    // further translation.
    if (filter_->GetTypeCode() == XiExprType::Boolean && !filter_->GetOperand(0))
      filter_ = MakeBoolTest(filter_, true);
    else
      filter_ = SplitSearchConditions(TranslateForSql(filter_));
  }
  for (int32_t index = 0; aggregates_ && index < aggregates_->Count(); ++index) {
    XiDbAggregateImp& aggregate = *aggregates_->At(index);
    if (aggregate.GetArgument())
      aggregate.SetArgument(TranslateForSql(aggregate.GetArgument()));
  }
}

// Without a row group there is no main table, and so no main database either; callers have to
// expect null from both.
XiDbTableImp* XiDbSqlSelectBuilder::MainTable() const { return rowGroup_ ? rowGroup_->GetMainTable() : nullptr; }

XiDbDatabaseImp* XiDbSqlSelectBuilder::MainDatabase() const {
  XiDbTableImp* table = MainTable();
  return table ? table->GetDatabase() : nullptr;
}

// One statement can reach only the tables of one database, so a row of another database or of a
// table that is not an SQL one is kept out.
bool XiDbSqlSelectBuilder::IsSqlTableRow(int32_t index) const {
  const XiDbTableImp* table = Row(index).GetTable();
  return table && table->GetDatabase() == MainDatabase() &&
         table->IsKindOf(XiDbAbstractSqlTableImp::StaticClassId());
}

// Search rows are left out of FROM because their tables appear inside the IN subqueries of
// AppendSubqueries.
bool XiDbSqlSelectBuilder::IsSqlRow(int32_t index) const { return IsSqlTableRow(index) && !Row(index).IsSearchRow(); }

XiString XiDbSqlSelectBuilder::Quoted(const XiString& name) const {
  return XiDbSqlQuoteName(quote_.GetText()[0], name);
}

// Qualifies by the access row's name, which TableReference makes the table's alias, and not by the
// table's own name. A position outside the rows gives an empty text.
XiString XiDbSqlSelectBuilder::ColumnText(const XiDbArrayPositionImp& position) const {
  const int32_t rowIndex = position.GetRowIndex();
  if (rowIndex < 0 || rowIndex >= RowCount())
    return XiString();
  const XiDbAccessRowImp& row = Row(rowIndex);
  const XiDbColumn column = row.GetRow() ? row.GetRow()->GetColumn(position.GetColumnIndex()) : XiDbColumn();
  return Quoted(row.GetName()) + "." + Quoted(column ? column->GetName() : XiString());
}

XiString XiDbSqlSelectBuilder::TableReference(int32_t index) const {
  const XiDbAccessRowImp& row = Row(index);
  const XiDbTableImp& table = *row.GetTable();
  XiString text = XiDbSqlQualifiedName(quote_.GetText()[0], table.GetOwnerName(), table.GetName());
  // The alias is needed when the row has a name of its own or the table an owner: "sales"."orders"
  // "orders" lets the columns be written as "orders"."id". A table without an owner whose row
  // bears its name needs none.
  if (!table.GetName().Equals(row.GetName()) || !table.GetOwnerName().IsEmpty())
    text += XiString(" ") + Quoted(row.GetName());
  return text;
}

bool XiDbSqlSelectBuilder::HasChildren(int32_t index) const {
  for (int32_t child = 1; child < RowCount(); ++child)
    if (Row(child).GetMaster().Get() == &Row(index))
      return true;
  return false;
}

// The FROM order, the OUTER list and the join tree all descend by this test, so they visit the
// same rows.
bool XiDbSqlSelectBuilder::IsJoinedChild(int32_t child, int32_t master) const {
  return !Row(child).IsSearchRow() && Row(child).GetMaster().Get() == &Row(master) && IsSqlTableRow(child);
}

// "SELECT *" returns the columns in the order FROM names the tables, so this order has to match
// what FromText writes.
std::vector<int32_t> XiDbSqlSelectBuilder::SqlRowsInFromOrder() const {
  std::vector<int32_t> order;
  if (RowCount() == 0)
    return order;
  if (!leftJoin_ && !leftOuterJoin_ && !outerKeyword_) {
    for (int32_t index = 0; index < RowCount(); ++index)
      if (IsSqlRow(index))
        order.push_back(index);
    return order;
  }
  // The join tree and the OUTER list name each row before the rows under it.
  std::vector<int32_t> pending{0};
  // Walks depth first with a stack. With rows 1 and 2 under row 0 and row 3 under row 1 the order
  // is 0, 1, 3, 2, as the recursive writers produce it.
  while (!pending.empty()) {
    const int32_t index = pending.back();
    pending.pop_back();
    order.push_back(index);
    // Pushed from the highest index down, so that the lowest child is taken off first.
    for (int32_t child = RowCount() - 1; child >= 1; --child)
      if (IsJoinedChild(child, index))
        pending.push_back(child);
  }
  return order;
}

// For an aggregate query the group columns come before the aggregates, and AppendOrderBy counts
// its positions in that same order.
void XiDbSqlSelectBuilder::AppendSelectList(XiString& text, bool aliasKeyword) {
  text = "SELECT ";
  if (aggregates_) {
    for (int32_t index = 0; groupOrder_ && index < groupOrder_->ColumnCount(); ++index) {
      text += ColumnText(*groupOrder_->ColumnAt(index)->GetPosition());
      text += ",";
    }
    XiDbDatabaseImp* database = MainDatabase();
    for (int32_t index = 0; index < aggregates_->Count(); ++index) {
      if (index > 0)
        text += ",";
      // A new writer for each aggregate, so that WasRefused speaks of this one alone.
      const XiDbSQLExprTextInfo writer(new XiDbSQLExprTextInfoImp(XiExprStyle::DatabaseSql, database, this));
      const XiString item = aggregates_->At(index)->GetSqlText(*writer);
      // An argument without an SQL form is reported as a condition is, and the statement
      // selects nothing rather than run with a broken or shortened aggregate.
      if (writer->WasRefused())
        (void)Unwritable(aggregates_->At(index)->GetArgument(), database);
      // NULL holds the place of the refused aggregate, so the columns after it keep their
      // positions.
      text += writer->WasRefused() ? XiString("NULL") : item;
      text += aliasKeyword ? " AS " : " ";
      text += Quoted(aggregates_->At(index)->GetName());
    }
    // A group order without aggregates would leave the list on a comma.
    if (aggregates_->Count() == 0 && text.GetLength() > 7 && text.GetText()[text.GetLength() - 1] == ',')
      text = text.Mid(0, text.GetLength() - 2);
    return;
  }
  // Stays true while no row has selected fields; the list built meanwhile is then dropped for a
  // plain "SELECT *". Once one row has a selection, the other rows are written with their own
  // ".*".
  bool star = true;
  bool separator = false;
  for (int32_t index = 0; index < RowCount(); ++index) {
    if (!IsSqlRow(index))
      continue;
    const XiDbAccessRowImp& row = Row(index);
    if (row.HasSelectedFields()) {
      star = false;
      for (int32_t field = 0; field < row.SelectedFieldCount(); ++field) {
        if (separator)
          text += ",";
        text += Quoted(row.GetName()) + "." + Quoted(row.SelectedFieldAt(field)->GetName());
        separator = true;
      }
      continue;
    }
    if (separator)
      text += ",";
    text += Quoted(row.GetName()) + ".*";
    separator = true;
  }
  if (star)
    text = "SELECT *";
}

// Three spellings of the same rows. In the comma list the FROM clause says nothing of outer joins;
// WriteEquality marks them in the WHERE clause.
XiString XiDbSqlSelectBuilder::FromText() {
  if (RowCount() == 0)
    return XiString();
  if (leftJoin_ || leftOuterJoin_)
    return WriteJoinTree(0);
  if (outerKeyword_) {
    // The main row supplies the records the others are attached to, so it must not be written as
    // OUTER.
    optionalRows_[0] = 0;
    return WriteOuterList(0);
  }
  XiString text;
  bool first = true;
  for (int32_t index = 0; index < RowCount(); ++index) {
    if (!IsSqlRow(index))
      continue;
    if (!first)
      text += ",";
    text += TableReference(index);
    first = false;
  }
  return text;
}

// Writes a row followed by the rows under it. An optional row 1 with an optional child 2 gives
// main,OUTER(a,OUTER b): the parentheses make the child hang on its master and not on the main
// table.
XiString XiDbSqlSelectBuilder::WriteOuterList(int32_t index) {
  XiString text;
  if (index != 0)
    text += ",";
  const bool children = index != 0 && HasChildren(index);
  const bool optional = optionalRows_[static_cast<size_t>(index)] != 0;
  if (optional)
    text += children ? "OUTER(" : "OUTER ";
  text += TableReference(index);
  for (int32_t child = 1; child < RowCount(); ++child)
    if (IsJoinedChild(child, index))
      text += WriteOuterList(child);
  if (children && optional)
    text += ")";
  return text;
}

// Returns the bare tree for row 0, and for a row below it the join keyword, its subtree and its ON
// clause. With row 2 under row 1 the result is (m LEFT JOIN (a LEFT JOIN b ON ...) ON ...).
XiString XiDbSqlSelectBuilder::WriteJoinTree(int32_t index) {
  const char* join = leftJoin_ ? " LEFT JOIN " : " LEFT OUTER JOIN ";
  XiString text = TableReference(index);
  // Each further child wraps all the text so far in parentheses, so the joins nest from the left.
  for (int32_t child = 1; child < RowCount(); ++child)
    if (IsJoinedChild(child, index))
      text = XiString("(") + text + WriteJoinTree(child) + ")";
  if (index == 0)
    return text;
  const XiExpr restriction = rowGroup_->AccessRowAt(index)->GetRestriction();
  // A row without a join condition is joined to every record.
  if (!restriction)
    return XiString(join) + text + " ON 'T'='T'";
  // Translated on a clone, since the access row keeps its restriction and the translation would
  // rewrite it.
  const XiExpr condition = TranslateForSql(restriction->Clone());
  return XiString(join) + text + " ON " + ConditionText(condition, Row(index).GetTable()->GetDatabase());
}

// An empty text is the writer's sign that the condition has no SQL form.
XiString XiDbSqlSelectBuilder::ConditionText(const XiExpr& condition, XiDbDatabaseImp* database) {
  XiString text = XiDbSqlTextOf(condition, database, this);
  return text.IsEmpty() ? Unwritable(condition, database) : text;
}

XiString XiDbSqlSelectBuilder::Unwritable(const XiExpr& condition, XiDbDatabaseImp* database) {
  // The message shows the condition in script style, as there is no SQL text of it to show.
  const XiExprTextInfo script(new XiDbSQLExprTextInfoImp(XiExprStyle::Script, database, this));
  const XiString message = xidb::Message(kMsgNoSqlFilter, condition->GetText(*script).GetText());
  if (MainTable())
    MainTable()->ReportError(kCodeNoSqlFilter, message);
  if (MainDatabase() && MainDatabase()->GetTraceStatements())
    TraceSqlText(message);
  // Running the statement without the condition would show the records it
  // excludes: the condition becomes one that holds for no record.
  filterUnwritable_ = true;
  return XiString("'T'='F'");
}

// Each exclusion drops the records whose column value is found in its subquery table. Slots
// holding another kind of object are skipped.
void XiDbSqlSelectBuilder::AppendExclusions(XiString& text, bool& hasWhere) const {
  for (int32_t index = 0; index < noRecords_.Count(); ++index) {
    const auto exclusion = XiHandle<XiDbNoRecordsImp>::Cast(*noRecords_.SlotAt(index));
    if (!exclusion)
      continue;
    text += hasWhere ? " AND " : " WHERE ";
    hasWhere = true;
    // NOT EXISTS rather than NOT IN: a NULL in the subquery's column would
    // make NOT IN false for every record.
    XiString owner;
    XiString table;
    SplitOwner(exclusion->GetSubqueryTable(), owner, table);
    XiString alias;
    // Numbered by slot, so two exclusions never share an alias, and a subquery on a table that is
    // also in the outer FROM stays distinct from it.
    alias.Format("kr_excluded_%d", index + 1);
    // An empty qualifier stands for the main row.
    const XiString qualifier = exclusion->GetQualifier().IsEmpty() && RowCount() > 0 ? Row(0).GetName()
                                                                                      : exclusion->GetQualifier();
    // For example NOT EXISTS ( SELECT * FROM "paid" "kr_excluded_1" WHERE
    // "kr_excluded_1"."id"="orders"."id" ).
    text += "NOT EXISTS ( SELECT * FROM ";
    text += XiDbSqlQualifiedName(quote_.GetText()[0], owner, table);
    text += " " + Quoted(alias) + " WHERE " + Quoted(alias) + "." + Quoted(exclusion->GetSubqueryColumn()) + "=";
    text += Quoted(qualifier) + "." + Quoted(exclusion->GetColumn()) + " ) ";
  }
}

// Writes the terms SplitSearchConditions took out of the filter, one IN subquery for each search
// row that received some. Rows without terms add nothing.
void XiDbSqlSelectBuilder::AppendSubqueries(XiString& text, bool& hasWhere) {
  for (int32_t index = 0; index < RowCount(); ++index) {
    const XiExpr& condition = subqueryConditions_[static_cast<size_t>(index)];
    if (!condition)
      continue;
    const XiDbAccessRowImp& row = Row(index);
    text += hasWhere ? " AND " : " WHERE ";
    hasWhere = true;
    // A search in a table the statement cannot reach would drop its terms.
    if (!IsSqlTableRow(index)) {
      text += Unwritable(condition, MainDatabase());
      continue;
    }
    // The access row supplies both sides of the IN, and the two lists have to match in number and
    // order of columns.
    text += "(" + row.GetSearchConditionText() + ") IN (SELECT " + row.GetSearchText() + " FROM ";
    text += TableReference(index);
    text += " WHERE " + ConditionText(condition, row.GetTable()->GetDatabase()) + ")";
  }
}

// Uses the same column texts as the select list, since SQL wants selected columns outside an
// aggregate to be grouped.
void XiDbSqlSelectBuilder::AppendGroupBy(XiString& text) const {
  if (!groupOrder_ || groupOrder_->ColumnCount() == 0)
    return;
  text += " GROUP BY ";
  for (int32_t index = 0; index < groupOrder_->ColumnCount(); ++index) {
    if (index > 0)
      text += ",";
    text += ColumnText(*groupOrder_->ColumnAt(index)->GetPosition());
  }
}

void XiDbSqlSelectBuilder::AppendOrderBy(XiString& text) const {
  if (!sortOrder_ || sortOrder_->ColumnCount() == 0)
    return;
  XiString list;
  const int32_t groupCount = groupOrder_ ? groupOrder_->ColumnCount() : 0;
  for (int32_t index = 0; index < sortOrder_->ColumnCount(); ++index) {
    const XiDbOrderColumnImp& column = *sortOrder_->ColumnAt(index);
    const XiDbArrayPositionImp& position = *column.GetPosition();
    XiString item;
    // In a grouped query the position counts result columns, group columns first: with two of
    // them, index 1 is the second group column.
    if (groupOrder_ && groupCount > position.GetColumnIndex() && position.GetColumnIndex() >= 0) {
      item = ColumnText(*groupOrder_->ColumnAt(position.GetColumnIndex())->GetPosition());
    } else if (aggregates_) {
      // Continues the example: index 3 less the two group columns is 1, the second aggregate.
      const int32_t aggregate = position.GetColumnIndex() - groupCount;
      // A position past the last aggregate names no result column.
      if (aggregate < 0 || aggregate >= aggregates_->Count())
        continue;
      // Either repeats the aggregate's expression or names the alias the select list gave it.
      if (orderByAggregateExpression_) {
        const XiExprTextInfo writer(new XiExprTextInfoImp(XiExprStyle::DatabaseSql, true));
        item = aggregates_->At(aggregate)->GetSqlText(*writer);
      } else {
        item = Quoted(aggregates_->At(aggregate)->GetName());
      }
    } else {
      item = ColumnText(position);
    }
    if (column.IsDescending())
      item += " DESC";
    // The comma depends on what has been written and not on the index, as a skipped column would
    // otherwise leave a stray one.
    if (!list.IsEmpty())
      list += ",";
    list += item;
  }
  // If every column was skipped, no ORDER BY is written at all.
  if (!list.IsEmpty())
    text += " ORDER BY " + list;
}

XiString XiDbSqlSelectBuilder::BuildSelect(bool aliasKeyword) {
  XiString text;
  // Has to run before the test of filterUnwritable_ below: an aggregate refused here sets the
  // flag, and the WHERE clause then lets no record through.
  AppendSelectList(text, aliasKeyword);
  XiString where;
  // Also catches a filter that only became a literal in translation, such as a LongInt script
  // value of 0.
  if (filterUnwritable_ || IsFoldedZero(LiteralValue(filter_), false))
    where = "'T'='F'";
  text += " FROM ";
  text += FromText();
  bool hasWhere = false;
  if (filter_ || !where.IsEmpty()) {
    if (where.IsEmpty())
      where = ConditionText(filter_, MainDatabase());
    text += " WHERE " + where;
    hasWhere = true;
  }
  // Exclusions and subqueries extend the WHERE clause, so they come before GROUP BY. hasWhere
  // passes through both, and whichever condition is first opens the clause while the later ones
  // add AND.
  AppendExclusions(text, hasWhere);
  AppendSubqueries(text, hasWhere);
  AppendGroupBy(text);
  AppendOrderBy(text);
  return text;
}
