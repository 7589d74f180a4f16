// Binding a view's expressions in its row group's names and opening its range.
#include "database/views/XiDbView.h"

#include "database/access/XiDbFilterExprParser.h"
#include "database/views/XiDbNoRecords.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprValue.h"

namespace {

//! True for a literal that evaluates to the Boolean true.
bool IsLiteralTrue(const XiExpr& expression) {
  if (!expression || !expression->IsKindOf(XiExprValueImp::StaticClassId()))
    return false;
  // Only a value expression gets this far, which is why an empty variable context is enough to
  // evaluate it.
  const XiResVariableContext constants(new XiResVariableContextImp());
  const XiValue value = expression->Evaluate(*constants);
  return value && value->GetTypeCode() == XiTypeCode::Boolean && !value->IsNull() && value.AsBool();
}

//! The bound expression of the argument into bound, a literal true dropped
//! (empty when it holds none); false when it holds one that does not bind.
bool BindArgument(XiResActionArgument& argument, XiExprContextImp& context, const XiResNameResolver& resolver,
                  XiExpr& bound) {
  bound = XiExpr();
  if (!argument.GetSourceExpression())
    return true;
  if (!argument.Bind(context, resolver))
    return false;
  // With a literal true, bound stays empty although the result is still success, so AndOf later
  // adds no term for it.
  if (!IsLiteralTrue(argument.GetExpression()))
    bound = argument.GetExpression();
  return true;
}

// An empty side means no constraint rather than false, so the other side is returned unchanged,
// and two empty sides give an empty expression.
XiExpr AndOf(const XiExpr& left, const XiExpr& right) {
  if (!left)
    return right;
  if (!right)
    return left;
  return left.MakeAnd(right);
}

} // namespace

XiExpr XiDbViewImp::CombinedCondition() const { return AndOf(condition_, filter_); }

// The flag decides how a view without any condition is expressed: MakeRangeArguments hands out a
// literal true, while EnsureOpen passes false and gives the range an empty condition.
XiDbRangeArguments XiDbViewImp::BuildRangeArguments(bool literalTrue) const {
  XiExpr condition = CombinedCondition();
  if (!condition && literalTrue)
    condition = XiExpr::MakeLiteral(XiValue::InitFromBool(1));
  return RangeArgumentsFor(condition);
}

XiDbRangeArguments XiDbViewImp::RangeArgumentsFor(const XiExpr& condition) const {
  XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(condition, rowGroup_));
  if (hasSortOrder_)
    arguments->SetSortOrder(sortOrder_);
  if (resultRow_)
    arguments->SetGrouping(groupOrder_, aggregates_);
  for (int32_t index = 0; index < noRecords_.Count(); ++index)
    arguments->GetList().Append(*noRecords_.SlotAt(index));
  return arguments;
}

XiDbRangeArguments XiDbViewImp::MakeRangeArguments() { return BuildRangeArguments(true); }

bool XiDbViewImp::Bind(const XiResVariableContext& context) {
  // Binding runs once, until SetDefinitionFilter clears bound_. A failed binding also counts as
  // done: the failure flags stay set, and later calls return false without trying again.
  if (!bound_) {
    if (rowGroup_)
      rowGroup_->Bind(context);
    XiExpr filter;
    BindExpressions(filter);
    bound_ = 1;
    SetFilter(filter);
  }
  RegisterClient();
  return !restrictionFailed_ && !conditionFailed_;
}

void XiDbViewImp::BindExpressions(XiExpr& filter) {
  if (!rowGroup_)
    return;
  XiDbRowGroupContextImp& context = rowGroup_->GetContext();
  const XiResVariableContext scope(&context);
  // The condition and the filter select records: a side effect in them ("="
  // where "==" is meant) would pass every record and write into the current
  // row, so they are bound with the parser that refuses such operators.
  const XiResNameResolver resolver(new XiDbFilterExprParserImp(scope, 0));
  XiExpr condition;
  const bool conditionBound = BindArgument(conditionArgument_, context, resolver, condition);
  // An argument that yields nothing leaves condition_ as it was, so a condition already held there
  // survives binding.
  if (condition)
    condition_ = condition;
  XiDbTableImp* table = MainTable();
  if (table && table->GetRestriction()) {
    // The restriction names the table; the main access row may be named otherwise.
    XiResActionArgument restriction;
    restriction.SetExpression(table->GetRestriction());
    restriction.SetErrorSink(table->GetErrorRef());
    const XiResNameResolver renaming(
        new XiResExprParserImp(scope, table->GetName(), rowGroup_->AccessRowAt(0)->GetName()));
    if (restriction.Bind(context, renaming) && restriction.GetExpression()) {
      // The restriction is added to whatever condition_ holds, so binding again needs condition_
      // cleared first, or the same term would be added twice.
      condition_ = AndOf(condition_, restriction.GetExpression());
      restrictionFailed_ = 0;
    } else {
      restrictionFailed_ = 1; // a restriction left out would show the records it hides
    }
  }
  const bool filterBound = BindArgument(filterArgument_, context, resolver, filter);
  // A condition left out would show every record it hides.
  conditionFailed_ = conditionBound && filterBound ? 0 : 1;
}

void XiDbViewImp::RegisterClient() {
  // Bind calls this each time; clientRegistered_ keeps the client from being added to the row
  // group more than once.
  if (!autoRegisterClient_ || clientRegistered_ || !rowGroup_)
    return;
  rowGroup_->AddClient(client_);
  if (MainTable())
    MainTable()->SetClientCondition(client_.Get(), GetClientCondition());
  clientRegistered_ = 1;
}

void XiDbViewImp::EnsureOpen() {
  // A failed range is dropped here so that the code below can open a new one within the same call.
  if (range_ && range_->HasFailed())
    Refresh();
  // Returns without a word when the view cannot open or a condition failed to bind; callers must
  // test range_ afterwards.
  if (range_ || !rowGroup_ || !MainTable() || restrictionFailed_ || conditionFailed_)
    return;
  // The rows are cleared before SaveOriginalValues runs, so it does not see values left from a
  // record read earlier.
  for (int32_t index = rowGroup_->AccessRowCount() - 1; index >= 0; --index) {
    if (const XiDbRow& row = rowGroup_->AccessRowAt(index)->GetRow())
      row->Clear();
  }
  rowGroup_->SaveOriginalValues();
  rangeStarted_ = 0;
  const XiDbRangeArguments arguments = BuildRangeArguments(false);
  if (updateLocked_ && !openedFlag_)
    arguments->SetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag, true);
  range_ = MainTable()->MakeRange(*arguments);
  rangePositions_ = range_ && range_->IsScrollable() ? 1 : 0;
  MainTable()->SetClientCondition(client_.Get(), GetClientCondition());
  const XiDbSortOrder rangeOrder = range_ ? range_->GetSortOrder() : XiDbSortOrder();
  // Without an order of its own the view takes over the range's. hasSortOrder_ stays unset, so the
  // next opening takes the order of its new range again.
  if (!hasSortOrder_) {
    openedUnderLock_ = updateLocked_;
    sortOrder_ = rangeOrder;
    if (!rangePositions_)
      BuildRecordCache();
    return;
  }
  // Under the update lock, records may come straight from the range only if its order begins with
  // the view's. A view ordered by A can read a range ordered by A, B; a view ordered by A, B
  // cannot rely on one ordered by A and gets a cache.
  openedUnderLock_ = sortOrder_ && sortOrder_->IsPrefixOf(rangeOrder.Get()) ? updateLocked_ : 0;
  if (!openedUnderLock_)
    BuildRecordCache();
}

// Splits the expression at its And operators and keeps the terms that do not refer to a joined
// row. From "main.a == 1 and joined.b == 2" the first term remains; an Or over both rows is
// dropped whole. The result can therefore accept more records than the full expression.
XiExpr XiDbViewImp::MainTableTerms(const XiExpr& expression) const {
  if (!expression)
    return XiExpr();
  if (expression->GetOperator() == XiExprOperator::And)
    return AndOf(MainTableTerms(expression->GetOperand(0)), MainTableTerms(expression->GetOperand(1)));
  if (!rowGroup_)
    return expression;
  // Starts at 1 because access row 0 is the main one, whose terms are to be kept.
  for (int32_t index = 1; index < rowGroup_->AccessRowCount(); ++index) {
    const XiResVariableContext members = rowGroup_->AccessRowAt(index)->GetRow()->GetMemberScope();
    if (expression->RefersToScope(members.Get()) || expression->RefersToScopeMember(members.Get()))
      return XiExpr();
  }
  return expression;
}

bool XiDbViewImp::MatchesCondition(const XiDbRowGroupImp& record) {
  const XiExpr condition = GetCondition();
  if (!condition)
    return true;
  const XiDbRowGroup group = GetRowGroup();
  if (!group)
    return false;
  // Evaluation reads the view's own row group, so the record's values overwrite whatever it held.
  // An empty or null result counts as no match.
  group->CopyValuesFrom(record);
  const XiValue result = condition->Evaluate(group->GetContext());
  return result && !result->IsNull() && result.AsBool();
}

XiExpr XiDbViewImp::GetDefinitionCondition() const {
  // Works on the source expressions, so the answer does not depend on Bind and leaves out the
  // table's restriction.
  const XiExpr& condition = conditionArgument_.GetSourceExpression();
  const XiExpr& filter = filterArgument_.GetSourceExpression();
  if (!condition)
    return filter;
  if (!filter)
    return condition;
  return filter.MakeAnd(condition);
}

// The given filter replaces condition and filter together. An expression from
// GetDefinitionCondition can thus be extended and passed back without its condition applying
// twice. It takes effect at the next Bind.
void XiDbViewImp::SetDefinitionFilter(const XiExpr& filter) {
  bound_ = 0;
  if (!filterArgument_.GetSourceReference() && conditionArgument_.GetSourceReference())
    filterArgument_.SetSourceReference(conditionArgument_.GetSourceReference());
  filterArgument_.SetExpression(filter);
  conditionArgument_.SetExpression(XiExpr());
  condition_ = XiExpr();
}
