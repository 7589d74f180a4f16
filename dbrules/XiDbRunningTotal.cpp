/*
 * Keeps totals in a parent record in step with the child rows that refer to it. Reading the
 * definition collects the foreign key and the items; Prepare then builds the parent row group, the
 * join condition and each item's add and subtract expressions. On a child change, FindParent loads
 * the parent into the parent group's main row, the items change that row in memory, and
 * WriteParent sends it through the parent table's update. The main rows of both groups are shared
 * working space, so they must be filled anew before each evaluation.
 */
#include "dbrules/XiDbRunningTotal.h"

#include "database/model/XiDbColumn.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbTable.h"
#include "dbrules/XiDbRulesInternal.h"
#include "script/actions/XiResActionArgument.h"

XI_DEFINE_IDENTITY(XiDbRunningTotalImp)

namespace {

constexpr int32_t kCodeDefinition = 101;

//! The child's position of each foreign-key field, in key order.
std::vector<int32_t> KeyPositions(const XiDbForeignKeyImp& key) {
  std::vector<int32_t> positions;
  // A key field that is not there gets -1, which keeps the list aligned with the key order.
  for (int32_t index = 0; index < key.FieldCount(); ++index) {
    const XiDbFieldImp* field = (*key.GetFields().SlotAt(index))->GetField().Get();
    positions.push_back(field ? field->GetPosition() : -1);
  }
  return positions;
}

// A missing column counts as null, just like a missing value.
bool IsNullAt(const XiDbRowImp& row, int32_t position) {
  const XiDbColumn column = row.GetColumn(position);
  const XiValue value = column ? column->GetValue() : XiValue();
  return !value || value->IsNull();
}

// One value that is not null is enough for false: (5, null) is not all null, while (null, null)
// is. An empty list gives true.
bool AllNull(const XiDbRowImp& row, const std::vector<int32_t>& positions) {
  for (const int32_t position : positions) {
    if (!IsNullAt(row, position))
      return false;
  }
  return true;
}

// A column missing from both rows counts as the same; one missing from a single row counts as a
// change.
bool SameAt(const XiDbRowImp& first, const XiDbRowImp& second, int32_t position) {
  const XiDbColumn one = first.GetColumn(position);
  const XiDbColumn other = second.GetColumn(position);
  if (!one || !other)
    return !one && !other;
  return one->GetValue()->Compare(*other->GetValue(), kNullsFirst) == 0;
}

} // namespace

// Items ---------------------------------------------------------------------------------------

void XiDbTotalItem::ReadFrom(XiResNodeReader& reader, XiExprContextImp& childContext) {
  // The error object is taken before anything else is read, since Report stays silent without one
  // and Resolve may run long after the reader is done.
  error_ = reader.MakeError();
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kTargetId: targetName_ = reader.GetName(); break;
    case kAmountId: {
      XiResActionArgument argument;
      argument.ReadFrom(reader);
      amount_ = argument.Bind(childContext) ? argument.GetExpression() : XiExpr();
      break;
    }
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

void XiDbTotalItem::Report(int32_t message, const XiDbTableImp& parent) {
  if (error_)
    (void)error_->Report(kCodeDefinition, xidb::Message(message, targetName_.GetText(), parent.GetName().GetText()));
}

// Runs while the definition is read if the parent is known, and again from Prepare. The sum built
// here is only a trial against a fresh row; the expressions that do the work come from Attach.
bool XiDbTotalItem::Resolve(XiDbTableImp& parent) {
  if (!amount_)
    return false;
  target_ = parent.FindFieldIndex(targetName_);
  if (target_ < 0) {
    Report(kMsgNoField, parent);
    return false;
  }
  const XiDbRow fresh = XiDbRowImp::MakeForTable(parent);
  const XiExpr sum = fresh->GetColumn(target_).MakeVariableExpression().MakeAdd(amount_);
  if (!sum || !sum->Check(XiExprErrorSink())) {
    Report(kMsgCannotAdd, parent);
    // Clearing the amount makes a later Resolve stop at its first test, so the same mismatch is
    // not reported twice.
    amount_ = XiExpr();
    target_ = -1;
    return false;
  }
  return true;
}

void XiDbTotalItem::Attach(const XiDbRowImp& parentRow) {
  const XiDbColumn column = parentRow.GetColumn(target_);
  if (!amount_ || !column) {
    // With both expressions empty, Apply leaves the parent row as it is.
    addition_ = subtraction_ = XiExpr();
    return;
  }
  // The expressions are tied to the columns of this very row, so Attach has to run again whenever
  // Prepare makes a new parent group.
  const XiExpr target = column.MakeVariableExpression();
  addition_ = target.MakeAdd(amount_);
  subtraction_ = target.MakeSubtract(amount_);
  if (addition_)
    (void)addition_->Check(XiExprErrorSink());
  if (subtraction_)
    (void)subtraction_->Check(XiExprErrorSink());
}

void XiDbTotalItem::Apply(XiDbRowImp& parentRow, XiExprContextImp& childContext, bool subtract) const {
  const XiExpr& expression = subtract ? subtraction_ : addition_;
  const XiDbColumn column = parentRow.GetColumn(target_);
  if (!expression || !column)
    return;
  // The target is an operand of the expression, so the result is computed and copied before the
  // target is overwritten. With a total of 100 and an amount of 30, adding stores 130 and
  // subtracting stores 70. No result leaves the target alone.
  const XiValue value = xidbrules::EvaluateCopy(expression, childContext);
  if (value)
    (void)column->GetValue().CopyFrom(value);
}

// The rule ------------------------------------------------------------------------------------

XiDbRunningTotalImp::XiDbRunningTotalImp(XiDbTableImp& table, XiExprContextImp* context)
    : XiDbIntegrityCheckImp(XiString()), childGroup_(new XiDbRowGroupImp(table)) {
  if (const XiResVariableContext scope = xidbrules::ScopeOf(context))
    childGroup_->GetContext().SetParent(scope);
}

XiDbIntegrityCheck XiDbRunningTotalImp::Make(XiResNodeReader& reader, XiDbTableImp& table,
                                             XiExprContextImp* context) {
  XiHandle<XiDbRunningTotalImp> rule(new XiDbRunningTotalImp(table, context));
  // The rule reports into its table's error object; WriteParent later relies on this to hand a
  // parent's error to the child's side.
  rule->SetErrorObject(table.GetErrorRef());
  if (!rule->ReadDefinition(reader))
    return XiDbIntegrityCheck();
  return XiDbIntegrityCheck(rule.Get());
}

bool XiDbRunningTotalImp::ReadDefinition(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return false;
  XiDbTableImp* owner = childGroup_->GetMainTable();
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    // The key has to come before its items in the definition, because an item is skipped as long
    // as no key has been found.
    case kForeignKeyId: {
      const XiString name = reader.GetName();
      foreignKey_ = owner ? owner->FindForeignKey(name) : XiDbForeignKey();
      if (!foreignKey_)
        (void)reader.ReportError(xidb::Message(kMsgNoForeignKey, name.GetText()));
      break;
    }
    case kItemId: {
      if (!foreignKey_) {
        xidb::PassOver(reader); // the items of an unknown key are skipped
        break;
      }
      auto item = std::make_unique<XiDbTotalItem>();
      item->ReadFrom(reader, childGroup_->GetContext());
      // With a known parent, an item that fails to resolve is dropped here and Prepare never sees
      // it.
      XiDbTableImp* parent = foreignKey_->GetReferencedTable();
      // A pending parent is resolved when the rule is prepared.
      if (!parent || item->Resolve(*parent))
        items_.push_back(std::move(item));
      break;
    }
    case kNameId: SetName(reader.GetName()); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  // Without its foreign key the rule is kept, reported and without items: it
  // still answers to its name, and touches no parent.
  return true;
}

// Must run before the checks have an effect: without the parent group FindParent answers false,
// and the checks then accept the change without touching a total.
bool XiDbRunningTotalImp::Prepare() {
  XiDbTableImp* parent = foreignKey_ ? foreignKey_->GetReferencedTable() : nullptr;
  if (!parent)
    return true;
  parentGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*parent));
  // The condition reads the main rows of the two groups, which is why FindParent copies the key
  // into the child group's main row before it searches.
  parentCondition_ = foreignKey_->MakeJoinCondition(*parentGroup_->GetMainRow(), *childGroup_->GetMainRow());
  if (parentCondition_)
    (void)parentCondition_->Check(XiExprErrorSink());
  for (const std::unique_ptr<XiDbTotalItem>& item : items_) {
    if (item->Resolve(*parent))
      item->Attach(*parentGroup_->GetMainRow());
  }
  return true;
}

// False means there is no parent to update, which the callers treat as success and not as a
// refusal.
bool XiDbRunningTotalImp::FindParent(const XiDbRowImp& child) {
  if (!parentGroup_ || !parentCondition_)
    return false;
  const XiDbRow keyRow = childGroup_->GetMainRow();
  const std::vector<int32_t> positions = KeyPositions(*foreignKey_);
  for (const int32_t position : positions) {
    const XiDbColumn from = child.GetColumn(position);
    const XiDbColumn to = keyRow->GetColumn(position);
    if (from && to)
      (void)to->GetValue().CopyFrom(from->GetValue());
  }
  // Only a key that is null throughout skips the search; a partly null key is still looked up.
  if (AllNull(*keyRow, positions))
    return false;
  XiDbRangeArgumentsImp arguments(parentCondition_, parentGroup_);
  const XiDbRange range = parentGroup_->GetMainTable()->MakeRange(arguments);
  return range && range->First(*parentGroup_->GetMainRow());
}

bool XiDbRunningTotalImp::WriteParent(XiDbRowImp& before) {
  XiDbTableImp& parent = *parentGroup_->GetMainTable();
  // The parent's own rules may come back here: they get rows of their own.
  const XiDbRow after = XiDbRowImp::MakeCopyWithValues(*parentGroup_->GetMainRow());
  if (parent.UpdateRow(before, *after))
    return true;
  // A parent that refuses its new total refuses the child as well: storing the
  // child regardless would leave the parent's total wrong for good.
  const XiError& own = GetErrorObject();
  // When the table refers to itself, both error objects can be the same one and the error is
  // already in place. Otherwise the parent's error is passed on, provided it has one.
  if (own && own.Get() != parent.GetErrorRef().Get() && parent.GetErrorRef()->HasError())
    (void)parent.GetErrorRef()->ReportTo(own);
  return false;
}

bool XiDbRunningTotalImp::ApplyToParent(const XiDbRowImp& child, bool subtract) {
  if (!FindParent(child))
    return true;
  // The copy must be taken before the items run, since UpdateRow needs the row as it was and the
  // items change the main row itself.
  const XiDbRow before = XiDbRowImp::MakeCopyWithValues(*parentGroup_->GetMainRow());
  // FindParent filled in the key columns only; the amounts may read any column of the child, so
  // the whole row is set now.
  childGroup_->SetMainRowValues(child);
  for (const std::unique_ptr<XiDbTotalItem>& item : items_)
    item->Apply(*parentGroup_->GetMainRow(), childGroup_->GetContext(), subtract);
  return WriteParent(*before);
}

// Called only when the key is unchanged, so the new row's parent is the old row's parent too. A
// total of 100 whose child goes from 30 to 45 becomes 145, then 115, and is written once.
bool XiDbRunningTotalImp::MoveWithinParent(const XiDbRowImp& oldRow, const XiDbRowImp& newRow) {
  if (!FindParent(newRow))
    return true;
  const XiDbRow before = XiDbRowImp::MakeCopyWithValues(*parentGroup_->GetMainRow());
  childGroup_->SetMainRowValues(newRow);
  for (const std::unique_ptr<XiDbTotalItem>& item : items_)
    item->Apply(*parentGroup_->GetMainRow(), childGroup_->GetContext(), false);
  // The subtraction must see the old amounts, so the child group's row is switched between the two
  // passes.
  childGroup_->SetMainRowValues(oldRow);
  for (const std::unique_ptr<XiDbTotalItem>& item : items_)
    item->Apply(*parentGroup_->GetMainRow(), childGroup_->GetContext(), true);
  if (parentGroup_->GetMainRow()->CompareValues(*before) == 0)
    return true; // nothing the totals read changed: the parent is not written
  return WriteParent(*before);
}

bool XiDbRunningTotalImp::CheckInsert(XiDbTableImp&, XiDbRowImp& row) { return ApplyToParent(row, false); }

bool XiDbRunningTotalImp::CheckDelete(XiDbTableImp&, XiDbRowImp& row) { return ApplyToParent(row, true); }

bool XiDbRunningTotalImp::CheckUpdate(XiDbTableImp&, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (!foreignKey_)
    return true;
  const std::vector<int32_t> positions = KeyPositions(*foreignKey_);
  bool moved = false;
  // A change in any one key field makes the whole update a move between parents.
  for (const int32_t position : positions)
    moved = moved || !SameAt(oldRow, newRow, position);
  if (!moved)
    return MoveWithinParent(oldRow, newRow);
  // The old parent is written before the new one is tried. If it refuses, nothing has been added
  // elsewhere and the update stops here.
  if (!AllNull(oldRow, positions) && !ApplyToParent(oldRow, true))
    return false;
  if (AllNull(newRow, positions) || ApplyToParent(newRow, false))
    return true;
  // The new parent refused: the old parent gets its amounts back.
  if (!AllNull(oldRow, positions))
    (void)ApplyToParent(oldRow, false);
  return false;
}
