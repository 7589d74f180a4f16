/*
 * Keeps a table's current record in row_ and moves values between access rows whose column layouts
 * may differ. Fixed fields pair by index with values that BindValues produces, so it has to run
 * before GetRestriction or AssignFixedValues can use them. The first selected field moves the full
 * row to tableRow_ and rebuilds row_ with the key columns in front; ReadByKeyInto relies on that
 * order to find the whole record again. Rows on placeholder tables register in a shared list of
 * plain pointers, which the destructor must leave.
 */
#include "database/access/XiDbAccessRow.h"

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"
#include "database/model/XiDbUnresolved.h"
#include "script/actions/XiResActionArgument.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiDbAccessRowImp)

namespace {

//! The access rows whose table lies in a placeholder database; not counted.
//! Never destroyed, so access rows that static handles release at exit still find it.
std::vector<XiDbAccessRowImp*>& PendingRows() {
  static auto* rows = new std::vector<XiDbAccessRowImp*>();
  return *rows;
}

// False without a table or a database, so such rows never enter the pending list through
// NotePending.
bool InPlaceholder(const XiDbTableImp* table) {
  const XiDbDatabaseImp* database = table ? table->GetDatabase() : nullptr;
  return database && database->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId());
}

bool SelectsColumns(const XiDbTableImp* table) {
  const XiDbDatabaseImp* database = table ? table->GetDatabase() : nullptr;
  return database && database->SupportsColumnSelection();
}

//! The index that belongs to the table's primary key (the key's own name).
XiDbIndex PrimaryIndex(const XiDbTableImp& table) {
  const XiDbKey key = table.GetPrimaryKey();
  if (!key)
    return XiDbIndex();
  for (int32_t index = 0; index < table.GetIndexCount(); ++index) {
    const XiDbIndex candidate = table.IndexAt(index);
    if (candidate->GetName().Compare(key->GetName(), 1) == 0)
      return candidate;
  }
  return XiDbIndex();
}

// Writes into the target's existing value object. When either column or value is missing, the
// target keeps what it had.
void CopyValue(const XiDbRowImp& source, int32_t from, XiDbRowImp& target, int32_t to) {
  const XiDbColumn in = source.GetColumn(from);
  const XiDbColumn out = target.GetColumn(to);
  if (in && out && in->GetValue() && out->GetValue())
    out->GetValue()->CopyFrom(*in->GetValue());
}

XiDbRow NewTableRow(XiDbTableImp& table, const XiString& name) {
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  row->QualifyColumnNames(name);
  return row;
}

} // namespace

XiDbAccessRowImp::XiDbAccessRowImp() = default;

XiDbAccessRowImp::XiDbAccessRowImp(const XiString& name, XiDbTableImp* table) : name_(name), table_(table) {
  if (table_)
    row_ = XiDbRowImp::MakeForTable(*table_);
  // The fallback name must be settled before the columns are qualified with it.
  if (name_.IsEmpty() && table_)
    name_ = table_->GetName();
  if (row_)
    row_->QualifyColumnNames(name_);
  NotePending();
}

XiDbAccessRowImp::XiDbAccessRowImp(const XiString& name, const XiDbRowImp& row)
    : name_(name), row_(XiDbRowImp::MakeCopyWithValues(row)) {
  row_->QualifyColumnNames(name_);
}

XiDbAccessRowImp::XiDbAccessRowImp(const XiDbAccessRowImp& other)
    : XiImp(other), name_(other.name_), table_(other.table_), clearOnVanish_(other.clearOnVanish_),
      label_(other.label_), condition_(other.condition_) {
  NotePending();
  if (other.row_) {
    row_ = XiDbRowImp::MakeCopyWithValues(*other.row_);
    // Taken from the current row, not from the other's saved one, so the copy starts with nothing
    // changed.
    if (other.savedRow_)
      savedRow_ = XiDbRowImp::MakeCopyWithValues(*other.row_);
  }
  // Needs table_ and row_ in place, since AddSelectedField returns early without them. Key fields
  // already brought in by the first call are not added twice.
  for (int32_t index = 0; index < other.selectedFields_.Count(); ++index)
    AddSelectedField(*other.selectedFields_.SlotAt(index));
  // Comes after the selection, which may have replaced row_ with a new row.
  if (row_)
    row_->QualifyColumnNames(name_);
  for (int32_t index = 0; index < other.fixedFields_.Count(); ++index)
    fixedFields_.Append(*other.fixedFields_.SlotAt(index));
  for (int32_t index = 0; index < other.fixedValues_.Count(); ++index)
    fixedValues_.Append(*other.fixedValues_.SlotAt(index));
  // Bound values replace the arguments: BindValues on such a copy appends nothing, so value i
  // still belongs to field i.
  if (fixedValues_.Count() > 0)
    return;
  for (const auto& argument : other.fixedArguments_)
    fixedArguments_.push_back(std::make_unique<XiResActionArgument>(*argument));
}

// The list holds uncounted pointers; an entry left behind would be dereferenced by
// ResolvePendingAccessRows.
XiDbAccessRowImp::~XiDbAccessRowImp() { LeavePending(); }

void XiDbAccessRowImp::NotePending() {
  // The search keeps a row that is already waiting, for example when SetTable is called on it,
  // from being listed twice.
  if (InPlaceholder(table_) && std::find(PendingRows().begin(), PendingRows().end(), this) == PendingRows().end())
    PendingRows().push_back(this);
}

// Rows are resolved from the front of the list, so this one is handled before those already
// waiting.
void XiDbAccessRowImp::NotePendingFirst() {
  LeavePending();
  PendingRows().insert(PendingRows().begin(), this);
}

void XiDbAccessRowImp::LeavePending() {
  auto& rows = PendingRows();
  rows.erase(std::remove(rows.begin(), rows.end(), this), rows.end());
}

int32_t XiDbAccessRowImp::PendingCount() { return static_cast<int32_t>(PendingRows().size()); }

// With fields A and B bound to 1 and 2 and a condition C, the result is ((A == 1) AND (B == 2))
// AND C. Before BindValues has run there are no values, and the condition alone is returned.
XiExpr XiDbAccessRowImp::GetRestriction() {
  XiExpr restriction;
  for (int32_t index = 0; index < fixedValues_.Count() && index < fixedFields_.Count(); ++index) {
    const XiExpr& value = *fixedValues_.SlotAt(index);
    // An empty slot stands for an argument that did not bind; it adds no term, and the others
    // still count.
    if (!value || !row_)
      continue;
    const XiExpr column = row_->GetColumn((*fixedFields_.SlotAt(index))->GetPosition()).MakeVariableExpression();
    if (!column)
      continue;
    const XiExpr equal = column.MakeEqual(value);
    restriction = restriction ? restriction.MakeAnd(equal) : equal;
  }
  if (!condition_)
    return restriction;
  return restriction ? restriction.MakeAnd(condition_) : condition_;
}

XiString XiDbAccessRowImp::GetRestrictionText() {
  const XiExpr restriction = GetRestriction();
  return restriction ? restriction->GetTextInStyle(XiExprStyle::Script) : XiString();
}

void XiDbAccessRowImp::SetTable(XiDbTableImp* table) {
  table_ = table;
  NotePending();
  // Clearing the table leaves the current and saved rows as they were.
  if (!table_)
    return;
  row_ = NewTableRow(*table_, name_);
  if (savedRow_)
    savedRow_ = XiDbRowImp::MakeForTable(*table_);
}

XiDbAccessRowImp* XiDbAccessRowImp::CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) {
  XiDbAccessRow clone(row_ ? new XiDbAccessRowImp(name_, *row_) : new XiDbAccessRowImp());
  clone->table_ = table_;
  // The constructor used above knew no table, so the clone can register only now that table_ is
  // set.
  clone->NotePending();
  clone->label_ = label_;
  for (int32_t index = 0; index < selectedFields_.Count(); ++index)
    clone->AddSelectedField(*selectedFields_.SlotAt(index));
  group.AddAccessRow(clone, XiError());
  // The local handle is released on return; the group's reference keeps the clone alive for the
  // caller.
  return clone.Get();
}

void XiDbAccessRowImp::PropagateChangeExcept(const XiDbDatabaseImp* database, XiClassId tableClass) {
  for (int32_t index = 0; index < dependents_.Count(); ++index) {
    XiDbAccessRowImp& dependent = **dependents_.SlotAt(index);
    // Skipped only when both database and class match; a dependent without a table is still
    // notified.
    const XiDbTableImp* table = dependent.GetTable();
    if (table && table->GetDatabase() == database && table->IsKindOf(tableClass))
      continue;
    dependent.OnMasterChanged();
  }
}

void XiDbAccessRowImp::PropagateChange() {
  for (int32_t index = 0; index < dependents_.Count(); ++index)
    (*dependents_.SlotAt(index))->OnMasterChanged();
}

// Adds nothing for this row itself; the dependents all append to the same list.
void XiDbAccessRowImp::CollectChanges(XiVariableList& changed) {
  for (int32_t index = 0; index < dependents_.Count(); ++index)
    (*dependents_.SlotAt(index))->CollectChanges(changed);
}

void XiDbAccessRowImp::AddFixedValue(const XiDbField& field, XiResNodeReader& reader) {
  auto argument = std::make_unique<XiResActionArgument>();
  argument->ReadFrom(reader);
  // Field and argument are appended as a pair, because their shared index is what links them
  // later.
  fixedFields_.Append(field);
  fixedArguments_.push_back(std::move(argument));
}

void XiDbAccessRowImp::AddFixedExpression(const XiDbField& field, const XiExpr& value) {
  auto argument = std::make_unique<XiResActionArgument>();
  argument->SetExpression(value);
  fixedFields_.Append(field);
  fixedArguments_.push_back(std::move(argument));
}

void XiDbAccessRowImp::BindValues(XiExprContextImp& context) {
  for (const auto& argument : fixedArguments_) {
    const bool bound = argument->Bind(context);
    // A failed bind still takes a slot. If the second of three arguments fails, the values are v0,
    // empty, v2, and v2 still meets field 2.
    fixedValues_.Append(bound ? argument->GetExpression() : XiExpr());
  }
}

void XiDbAccessRowImp::AssignFixedValues(XiExprContextImp& context) {
  for (int32_t index = 0; index < fixedValues_.Count() && index < fixedFields_.Count(); ++index) {
    const XiExpr& value = *fixedValues_.SlotAt(index);
    if (!value || !row_)
      continue;
    const XiDbColumn column = row_->GetColumn((*fixedFields_.SlotAt(index))->GetPosition());
    const XiValue result = value->Evaluate(context);
    // An expression without a result leaves the column's value unchanged.
    if (column && column->GetValue() && result)
      column->GetValue()->CopyFrom(*result);
  }
}

bool XiDbAccessRowImp::ResolveTable(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved) {
  if (!table_)
    return true;
  // Compares the table itself, not just its name, so a table of the same name in another
  // placeholder database does not match.
  if (unresolved.FindTable(table_->GetName()).Get() == table_) {
    table_ = resolved.FindTable(table_->GetName()).Get();
    return true;
  }
  // True also for a row that SetTable has since moved to a real table, which takes it off the
  // list.
  return !InPlaceholder(table_);
}

void XiDbAccessRowImp::ResolvePendingAccessRows(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved) {
  auto& rows = PendingRows();
  for (size_t index = 0; index < rows.size();) {
    if (rows[index]->ResolveTable(unresolved, resolved))
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    else
      ++index;
  }
}

bool XiDbAccessRowImp::SetName(const XiString& name) {
  // Stored even without a row, so that a later SetTable qualifies its new row with it.
  name_ = name;
  if (!row_)
    return false;
  row_->QualifyColumnNames(name_);
  return true;
}

// Each call replaces an earlier saved row with a fresh copy; without a current row nothing
// changes.
void XiDbAccessRowImp::EnsureSavedRow() {
  if (row_)
    savedRow_ = XiDbRowImp::MakeCopyWithValues(*row_);
}

bool XiDbAccessRowImp::SelectColumn(const XiDbFieldImp& field) {
  // By name: a copied access row selects again over a copy of its source's selection.
  const XiDbColumnImp* column = tableRow_->FindColumn(field.GetName());
  if (!column || !row_->AddColumnLike(*column, false, true))
    return false;
  // The new column is the last one of row_.
  CopyValue(*tableRow_, column->GetIndex(), *row_, row_->GetColumnCount() - 1);
  return true;
}

void XiDbAccessRowImp::AddSelectedField(const XiDbField& field) {
  if (!field || !SelectsColumns(table_) || !row_)
    return;
  // For fields ID, NAME, CITY with key ID, selecting CITY first gives row_ the columns ID, CITY
  // and the selection the positions 0, 2. Selecting ID afterwards changes nothing.
  if (selectedFields_.Count() == 0) {
    tableRow_ = row_;
    row_ = XiDbRow(new XiDbRowImp());
    const XiDbKey key = table_->GetPrimaryKey();
    for (int32_t index = 0; key && index < key->FieldCount(); ++index) {
      XiDbFieldImp* keyField = key->FieldAt(index);
      if (keyField && SelectColumn(*keyField))
        selectedFields_.Append(XiDbField(keyField));
    }
  }
  // Appended only when the column was added, so entry i of the selection describes column i of
  // row_.
  if (SelectColumn(*field))
    selectedFields_.Append(field);
}

int32_t XiDbAccessRowImp::SelectedFieldPosition(int32_t fieldIndex) const {
  if (selectedFields_.Count() == 0)
    return fieldIndex;
  // With the selected positions 0 and 2, field 2 is at column 1 and field 1 gives -1.
  for (int32_t index = 0; index < selectedFields_.Count(); ++index) {
    if ((*selectedFields_.SlotAt(index))->GetPosition() == fieldIndex)
      return index;
  }
  return -1;
}

void XiDbAccessRowImp::SetValuesOf(XiDbRowImp& target, const XiDbRowImp& source) {
  if (target.GetColumnCount() == source.GetColumnCount()) {
    target.CopyValuesFrom(source);
    return;
  }
  // The source is indexed by table position, the target by place in the selection: positions 0 and
  // 2 fill columns 0 and 1.
  if (selectedFields_.Count() > 0 && table_ && source.GetColumnCount() == table_->GetFieldCount()) {
    for (int32_t index = 0; index < selectedFields_.Count(); ++index)
      CopyValue(source, (*selectedFields_.SlotAt(index))->GetPosition(), target, index);
    return;
  }
  // Columns without a namesake in the source end up cleared instead of keeping values of the
  // previous record.
  target.Clear();
  for (int32_t index = target.GetColumnCount() - 1; index >= 0; --index) {
    const XiDbColumnImp* same = source.FindColumn(target.ColumnAt(index)->GetName());
    if (same)
      CopyValue(source, same->GetIndex(), target, index);
  }
}

void XiDbAccessRowImp::SetRowValues(const XiDbRowImp& source) {
  if (row_)
    SetValuesOf(*row_, source);
}

void XiDbAccessRowImp::ReadByKeyInto(XiDbRowImp& full, const XiDbRowImp& selected) {
  const XiDbKey key = table_->GetPrimaryKey();
  // The selected row starts with the key columns in key order. For a key on table positions 2 and
  // 0, its column 0 goes to column 2 of the full row and its column 1 to column 0.
  for (int32_t index = 0; key && index < key->FieldCount(); ++index) {
    if (key->FieldAt(index))
      CopyValue(selected, index, full, key->FieldAt(index)->GetPosition());
  }
  // The key values must be in the full row by now, as the record is looked up and read in that
  // same row. Without a matching index only the key columns change.
  const XiDbIndex index = PrimaryIndex(*table_);
  // A record that cannot be read leaves the key values just copied.
  if (index)
    (void)table_->ReadByKey(*index, full, full, true);
}

XiDbRow XiDbAccessRowImp::ReadFullRow(const XiDbRowImp& selected) {
  XiDbRow full = XiDbRowImp::MakeForTable(*table_);
  ReadByKeyInto(*full, selected);
  return full;
}

void XiDbAccessRowImp::AssignRow(XiDbRowImp& target, const XiDbAccessRowImp& other, const XiDbRowImp& source) {
  // Without a selection on the other side its row has all its columns, so no read from the table
  // is needed.
  if (other.selectedFields_.Count() == 0 || !table_) {
    SetValuesOf(target, source);
    return;
  }
  // This row wants every column but the source holds only some, so the rest is read from the table
  // by key.
  if (selectedFields_.Count() == 0) {
    ReadByKeyInto(target, source);
    return;
  }
  // Matches the two selections field by field: when the other has ID, NAME, CITY and this one ID,
  // CITY, NAME, source column 1 goes to column 2.
  for (int32_t index = 0; index < other.selectedFields_.Count(); ++index) {
    const XiDbFieldImp* field = other.selectedFields_.SlotAt(index)->Get();
    int32_t mine = -1;
    for (int32_t place = 0; place < selectedFields_.Count() && mine < 0; ++place) {
      if (selectedFields_.SlotAt(place)->Get() == field)
        mine = place;
    }
    if (mine < 0) {
      // A field with no place here ends the matching. The record is read into a temporary full
      // row, from which the target's columns are filled, overwriting those already copied.
      SetValuesOf(target, *ReadFullRow(source));
      return;
    }
    CopyValue(source, index, target, mine);
  }
}

void XiDbAccessRowImp::AssignFrom(const XiDbAccessRowImp& other) {
  if (row_ && other.row_)
    AssignRow(*row_, other, *other.row_);
}

// Creates no saved row: when either side lacks one, nothing is copied.
void XiDbAccessRowImp::AssignSavedFrom(const XiDbAccessRowImp& other) {
  if (savedRow_ && other.savedRow_)
    AssignRow(*savedRow_, other, *other.savedRow_);
}

void XiDbAccessRowImp::RestoreFrom(const XiDbAccessRowImp& other) {
  if (row_ && other.savedRow_)
    AssignRow(*row_, other, *other.savedRow_);
}

bool XiDbAccessRowImp::IsCompatibleWith(const XiDbAccessRowImp& other) const {
  // Two rows without a table do not count as sharing one; their column types decide.
  if (table_ && other.table_ == table_)
    return true;
  return row_ && other.row_ && row_->HasSameColumnTypes(*other.row_);
}

// Looks at direct dependents only, not at the dependents of those.
bool XiDbAccessRowImp::ContainsDependent(const XiDbAccessRowImp* row) const {
  for (int32_t index = 0; index < dependents_.Count(); ++index) {
    if (dependents_.SlotAt(index)->Get() == row)
      return true;
  }
  return false;
}

void XiDbAccessRowImp::RemoveDependent(const XiDbAccessRowImp* row) {
  for (int32_t index = 0; index < dependents_.Count(); ++index) {
    if (dependents_.SlotAt(index)->Get() == row) {
      // Releases the list's handle, which may be the last one, so the row must not be used
      // afterwards unless the caller holds it. Only the first match is removed.
      dependents_.RemoveAt(index);
      return;
    }
  }
}
