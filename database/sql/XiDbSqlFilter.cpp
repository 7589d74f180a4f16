// Filter translation for SQL: the rewriting of filters, join conditions and
// aggregate arguments before they are written as SQL text, the moving of
// search-row terms into their subqueries, the choice of the optional
// (outer-joined) access rows and the outer-join marker of equalities.
#include "core/XiResVariableContext.h"
#include "core/XiVariable.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRow.h"
#include "database/sql/XiDbODBCDialect.h"
#include "database/sql/XiDbSqlSelectBuilder.h"
#include "database/sql/XiDbSqlText.h"

namespace {

// Depends on the comparison operators standing side by side in XiExprOperator; an operator
// inserted between these two would count as a comparison.
bool IsComparison(XiExprOperator op) { return op >= XiExprOperator::LessOrEqual && op <= XiExprOperator::NotEqual; }

bool IsLeaf(const XiExpr& expression) { return expression->GetOperator() == XiExprOperator::None; }

XiExpr NewLiteral(const XiValue& value) { return XiExpr::MakeLiteral(XiValue::InitCopy(*value)); }

//! The letters a to z in upper case, every other character as it stands.
XiString UpperAsciiLetters(const XiString& text) {
  // Works byte by byte on ASCII only, so "müller%" becomes "MüLLER%" and the bytes of a multi-byte
  // character are not torn apart.
  XiString upper;
  for (const char* character = text.GetText(); *character; ++character)
    upper.AppendChar(*character >= 'a' && *character <= 'z' ? static_cast<char>(*character - 'a' + 'A') : *character);
  return upper;
}

} // namespace

// Turns a bare Boolean value into a comparison, since many engines accept only a predicate, not a
// column, as a condition. With the flag false it expresses Not.
XiExpr XiDbSqlSelectBuilder::MakeBoolTest(const XiExpr& operand, bool flag) {
  return operand.MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromBool(flag ? 1 : 0)));
}

// A missing expression, a missing row and a row without a member scope all count as no reference.
bool XiDbSqlSelectBuilder::RefersToRow(const XiExpr& expression, int32_t index) const {
  const XiDbRow& row = Row(index).GetRow();
  const XiResVariableContext members = row ? row->GetMemberScope() : XiResVariableContext();
  return expression && members &&
         (expression->RefersToScope(members.Get()) || expression->RefersToScopeMember(members.Get()));
}

// This separates what the engine has to compute from what can be computed now: an expression
// naming none of the rows is the same for every record.
bool XiDbSqlSelectBuilder::RefersToGroupRow(const XiExpr& expression) const {
  for (int32_t index = 0; index < RowCount(); ++index)
    if (RefersToRow(expression, index))
      return true;
  return false;
}

// The value is taken at translation time, so a variable changed later does not alter the
// statement. An expression that gives no value stays as it was.
XiExpr XiDbSqlSelectBuilder::EvaluateToLiteral(const XiExpr& expression) {
  const XiValue value = expression->Evaluate(rowGroup_->GetContext());
  return value ? NewLiteral(value) : expression;
}

// Rewrites the tree in place but may return another node for its root, so callers must keep the
// result and pass a clone when the original has to survive. Operands are translated before the
// pattern and padding steps, which then find script values already turned into literals.
XiExpr XiDbSqlSelectBuilder::TranslateForSql(const XiExpr& expression) {
  if (!expression || !rowGroup_)
    return expression;
  const XiExprOperator op = expression->GetOperator();
  if (op == XiExprOperator::None)
    return RefersToGroupRow(expression) ? expression : EvaluateToLiteral(expression);
  // Not over a bare operand becomes a test for false, as in paid = false. An operand without
  // operands of its own counts as bare.
  if (op == XiExprOperator::Not && expression->GetOperand(0) && !expression->GetOperand(0)->GetOperand(0))
    return MakeBoolTest(expression->GetOperand(0), false);
  // Bare operands become tests before the loop below descends: paid And total > 5 turns into paid
  // = true And total > 5.
  if (op == XiExprOperator::And || op == XiExprOperator::Or) {
    for (int32_t index = 0; index < 2; ++index) {
      const XiExpr operand = expression->GetOperand(index);
      if (operand && !operand->GetOperand(0))
        (void)expression->SetOperand(index, MakeBoolTest(operand, true));
    }
  }
  // A member or index path outside the group's rows is a value of the script.
  if (op == XiExprOperator::Member)
    return RefersToGroupRow(expression) ? expression : EvaluateToLiteral(expression);
  if (op == XiExprOperator::Index)
    return EvaluateToLiteral(expression);
  // GetOperand gives nothing past the last operand, which ends the loop. An operand is replaced
  // only when its translation is another node.
  for (int32_t index = 0;; ++index) {
    const XiExpr operand = expression->GetOperand(index);
    if (!operand)
      break;
    const XiExpr translated = TranslateForSql(operand);
    if (translated.Get() != operand.Get())
      (void)expression->SetOperand(index, translated);
  }
  // A pattern free of row columns becomes a string literal; a null or missing value leaves it
  // alone. Upper case applies to Like only, so Exactly keeps the letters as written.
  if (op == XiExprOperator::Like || op == XiExprOperator::Exactly) {
    const XiExpr pattern = expression->GetOperand(1);
    if (pattern && !RefersToGroupRow(pattern)) {
      const XiResVariableContext constants(new XiResVariableContextImp());
      const XiValue value = pattern->Evaluate(*constants);
      if (value && !value->IsNull()) {
        XiString text = value.AsString();
        if (upperCaseLike_ && op == XiExprOperator::Like)
          text = UpperAsciiLetters(text);
        (void)expression->SetOperand(1, XiExpr::MakeLiteral(XiValue::InitFromString(text)));
      }
    }
  }
  // Comes after the operands' translation, so that the padded literal is the last word on that
  // side.
  if (IsComparison(op))
    PadComparison(*expression);
  return expression;
}

// A key stored as padded text equals a number only if the number is written with the same padding.
// Each side is tried as the column, and the first one with a padding decides.
void XiDbSqlSelectBuilder::PadComparison(XiExprImp& comparison) {
  for (int32_t side = 0; side < 2; ++side) {
    const XiExpr column = comparison.GetOperand(side);
    const XiExpr other = comparison.GetOperand(1 - side);
    if (!column || !other || !RefersToGroupRow(column) || RefersToGroupRow(other) || !column->IsVariable())
      continue;
    const XiExprVariable variable = column->GetVariable(rowGroup_->GetContext());
    const XiValue current = variable ? variable->GetValue() : XiValue();
    XiString fill;
    if (!current || !current->GetType() || !current->GetType()->GetNumberPadding(fill) || fill.IsEmpty())
      continue;
    const XiValue value = other->Evaluate(rowGroup_->GetContext());
    // A missing or null value has nothing to pad, so the comparison stays unchanged.
    if (!value || value->IsNull())
      return;
    const XiString text = value.AsString();
    // A value wider than the padding matches no stored key; cutting it to
    // its last digits would compare with another key, so it stays whole.
    XiString padded = text;
    // With the fill "000000" and the value 42 the joined text is "00000042"; Mid takes both end
    // positions, 2 to 7, and gives "000042".
    if (text.GetLength() <= fill.GetLength()) {
      const XiString joined = fill + text;
      padded = joined.Mid(joined.GetLength() - fill.GetLength(), joined.GetLength() - 1);
    }
    (void)comparison.SetOperand(1 - side, XiExpr::MakeLiteral(XiValue::InitFromString(padded)));
    return;
  }
}

// Takes apart And only, so a term under Or or Not moves as a whole. What is returned stays in the
// outer WHERE; an empty result means that every term went to a subquery.
XiExpr XiDbSqlSelectBuilder::SplitSearchConditions(const XiExpr& expression) {
  if (!expression)
    return expression;
  if (expression->GetOperator() == XiExprOperator::And) {
    const XiExpr left = SplitSearchConditions(expression->GetOperand(0));
    const XiExpr right = SplitSearchConditions(expression->GetOperand(1));
    if (!left)
      return right;
    if (!right)
      return left;
    return left.MakeAnd(right);
  }
  // A term naming several search rows goes to the one with the lowest index.
  for (int32_t index = 0; index < RowCount(); ++index) {
    if (Row(index).IsSearchRow() && RefersToRow(expression, index)) {
      AddSubqueryCondition(index, expression);
      return XiExpr();
    }
  }
  return expression;
}

// Terms of one row are joined with And into a single subquery, so one and the same search record
// has to meet them all.
void XiDbSqlSelectBuilder::AddSubqueryCondition(int32_t index, const XiExpr& expression) {
  XiExpr& entry = subqueryConditions_[static_cast<size_t>(index)];
  entry = entry ? entry.MakeAnd(expression) : expression;
}

// The constructor starts with every row optional. A filter term on a row asks for a record there,
// so this clears the mark of each row the leaves name and of the rows it depends on.
void XiDbSqlSelectBuilder::MarkInnerRows(const XiExpr& expression) {
  if (!expression)
    return;
  if (!IsLeaf(expression)) {
    for (int32_t index = 0;; ++index) {
      const XiExpr operand = expression->GetOperand(index);
      if (!operand)
        return;
      MarkInnerRows(operand);
    }
  }
  for (int32_t index = 0; index < RowCount(); ++index) {
    if (!optionalRows_[static_cast<size_t>(index)] || !RefersToRow(expression, index))
      continue;
    // If row 2 depends on row 1, a filter on row 2 makes row 1 inner as well: the record of row 2
    // is reached through it.
    optionalRows_[static_cast<size_t>(index)] = 0;
    for (int32_t other = 0; other < RowCount(); ++other)
      if (optionalRows_[static_cast<size_t>(other)] && Row(index).DependsOn(Row(other)))
        optionalRows_[static_cast<size_t>(other)] = 0;
    return;
  }
}

// When a join keyword is in use the FROM clause expresses the outer join, and the equality is
// written plainly. Otherwise the marker in the WHERE clause is what makes the join an outer one.
XiString XiDbSqlSelectBuilder::WriteEquality(XiExprImp& equality, XiDbSQLExprTextInfoImp& writer) {
  if (outerKeyword_ || leftJoin_ || leftOuterJoin_)
    return equality.BuildText(writer);
  const XiExpr left = equality.GetOperand(0);
  const XiExpr right = equality.GetOperand(1);
  int32_t leftRow = -1;
  int32_t rightRow = -1;
  // Counts down, so a side that names several rows is assigned to the one with the highest index.
  for (int32_t index = RowCount() - 1; index >= 0 && (leftRow < 0 || rightRow < 0); --index) {
    if (leftRow < 0 && RefersToRow(left, index))
      leftRow = index;
    if (rightRow < 0 && RefersToRow(right, index))
      rightRow = index;
  }
  // A marker makes sense only between two different rows of which at least one is optional.
  if (leftRow < 0 || rightRow < 0 || leftRow == rightRow || (!IsOptional(leftRow) && !IsOptional(rightRow)))
    return equality.BuildText(writer);
  const XiString leftText = left->GetText(writer);
  const XiString rightText = right->GetText(writer);
  // The dependent side has to come second, where both notations expect the row that may be
  // missing. If orders depends on customers, orders.cust = customers.id becomes customers.id =
  // orders.cust (+) for Oracle and customers.id *= orders.cust otherwise.
  const bool dependent = Row(leftRow).DependsOn(Row(rightRow));
  const XiString& first = dependent ? rightText : leftText;
  const XiString& second = dependent ? leftText : rightText;
  if (XiDbSqlDialectOf(writer.GetDatabase()) == kOdbcOracle)
    return first + " = " + second + " (+) ";
  return first + " *= " + second;
}
