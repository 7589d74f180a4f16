/*
 * Builds rows, copies and compares their values, and exposes them to scripts. Each column holds a
 * variable, and the row's script object, made on first demand, uses those same variables as its
 * members, so a value written through one is seen through the other. Names are resolved by the
 * record class, whose member index is taken as the column position, so members and columns must be
 * added in the same order. The class can be shared by many rows, which is why some ways of adding
 * a column leave it alone.
 */
#include "database/model/XiDbRow.h"

#include "database/model/XiDbTable.h"
#include "script/XiResObject.h"
#include "script/XiResScriptVariable.h"

XI_DEFINE_IDENTITY(XiDbRecordClassDefImp)
XI_DEFINE_IDENTITY(XiDbRowImp)

namespace {

//! The variable of one column: a script variable from the column pool.
class XiDbColumnVariableImp : public XiResScriptVariableImp, public XiPooled<XiDbColumnVariableImp, 1000> {
public:
  XiDbColumnVariableImp(const XiString& name, const XiValueType& type)
      : XiResScriptVariableImp(name, type) {}
  ~XiDbColumnVariableImp() override = default;
  using XiPooled<XiDbColumnVariableImp, 1000>::operator new;
  using XiPooled<XiDbColumnVariableImp, 1000>::operator delete;
};

constexpr int32_t kColumnStep = 10;

} // namespace

void XiDbRecordClassDefImp::AddMember(const XiString& name, const XiValueType& type) {
  (void)GetMemberScope()->AddVariable(XiResVariable(new XiResScriptVariableImp(name, type)), true);
}

int32_t XiDbRecordClassDefImp::FindMemberIndex(const XiString& name) const {
  return GetMemberScope()->FindVariableIndex(name);
}

// The row gets a record class of its own, so columns added to it do not show up in the class of
// another row.
XiDbRowImp::XiDbRowImp() : XiDbRowImp(XiDbRecordClassDef(new XiDbRecordClassDefImp(XiString())), kColumnStep) {}

XiDbRowImp::XiDbRowImp(const XiDbRecordClassDef& columnClass, int32_t growthStep)
    : columnClass_(columnClass), columns_(growthStep) {}

XiDbRow XiDbRowImp::MakeForTable(XiDbTableImp& table) {
  XiDbRow row(new XiDbRowImp(table.GetRecordClass(), kColumnStep));
  // The rows of one table share the descriptions of their columns.
  for (int32_t index = 0; index < table.GetFieldCount(); ++index) {
    const XiDbFieldImp& field = *table.FieldAt(index);
    // AppendColumn leaves the record class alone, since it belongs to the table and is shared by
    // its rows. The columns must follow the field order, because CompareBySortOrder finds them by
    // field position.
    row->AppendColumn(field.GetName(), field.GetType(), table.GetColumnInfo(index));
  }
  return row;
}

// Copies the columns and shares the record class, but leaves the values to CopyValuesFrom. The
// name check is skipped because the shared class already knows each name and would refuse it, and
// no member is added because it would be there twice.
XiDbRow XiDbRowImp::MakeCopy(const XiDbRowImp& other) {
  const int32_t count = other.columns_.Count();
  // The growth step fits the whole row when it is large: 25 columns give a step of 25, while 4
  // keep the usual 10.
  XiDbRow row(new XiDbRowImp(other.columnClass_, count > kColumnStep ? count : kColumnStep));
  for (int32_t index = 0; index < count; ++index)
    (void)row->AddColumnLike(*other.ColumnAt(index), true, false);
  return row;
}

XiDbRow XiDbRowImp::MakeCopyWithValues(const XiDbRowImp& other) {
  XiDbRow row = MakeCopy(other);
  row->CopyValuesFrom(other);
  return row;
}

// Asks the record class and not the columns, so a name that another row added to a shared class
// counts as taken here too.
bool XiDbRowImp::HasVariable(const XiString& name) const {
  return columnClass_ && columnClass_->FindMemberIndex(name) >= 0;
}

// Adds the column to this row alone; callers update the record class where that is wanted. A
// script object that already exists gets the same variable, otherwise scripts would miss the new
// column.
void XiDbRowImp::AppendColumn(const XiString& name, const XiValueType& type, const XiDbColumnInfo& info) {
  const XiResVariable variable(new XiDbColumnVariableImp(name, type));
  columns_.Append(XiDbColumn(new XiDbColumnImp(this, columns_.Count(), info, XiVariable(variable.Get()))));
  if (rowObject_) {
    if (XiResScriptObjectImp* object = ScriptObjectOf(rowObject_))
      (void)object->GetMembers()->AddVariable(variable, true);
  }
}

bool XiDbRowImp::AddColumnForField(const XiDbFieldImp& field, bool skipCheck, bool addVariable) {
  if (!skipCheck && HasVariable(field.GetName()))
    return false;
  // Pass addVariable as false when the class already has the member; FindColumn finds the new
  // column only if the class knows its name at this position.
  if (addVariable && columnClass_)
    columnClass_->AddMember(field.GetName(), field.GetType());
  const XiDbColumnInfo info(new XiDbColumnInfoImp(field.GetHeading(), field.GetDescription(),
                                                  field.GetAllowNull(), field.GetInitialValue(),
                                                  field.GetStoredName()));
  AppendColumn(field.GetName(), field.GetType(), info);
  return true;
}

bool XiDbRowImp::AddColumn(const XiString& name, const XiValueType& type, bool skipCheck,
                           const XiDbColumnInfo& info) {
  if (!skipCheck && HasVariable(name))
    return false;
  if (columnClass_)
    columnClass_->AddMember(name, type);
  // Without a description from the caller, the column has no heading or initial value, and allows
  // null exactly when its type starts as null.
  const XiDbColumnInfo description =
      info ? info
           : XiDbColumnInfo(new XiDbColumnInfoImp(XiString(), XiString(), type && type->GetStartsNull(),
                                                  XiValue(), XiString()));
  AppendColumn(name, type, description);
  return true;
}

bool XiDbRowImp::AddColumnLike(const XiDbColumnImp& column, bool skipCheck, bool addVariable) {
  const XiString name = column.GetName();
  if (!skipCheck && HasVariable(name))
    return false;
  const XiValue value = column.GetValue();
  // The type is read from the column's value, so a column without a value is passed on with an
  // empty type.
  const XiValueType type = value ? value->GetType() : XiValueType();
  if (addVariable && columnClass_)
    columnClass_->AddMember(name, type);
  AppendColumn(name, type, column.GetInfo());
  return true;
}

// Moves the column itself, with its variable and current value, instead of copying it. Nothing
// changes when the other row lacks the name or this row already has it.
bool XiDbRowImp::TakeColumn(XiDbRowImp& other, const XiString& name) {
  XiDbColumnImp* column = other.FindColumn(name);
  if (!column || FindColumn(name))
    return false;
  // This handle keeps the column alive between its removal from one array and its insertion in the
  // other.
  const XiDbColumn taken(column);
  other.columns_.RemoveAt(column->GetIndex());
  // The columns behind the gap move up by one: taking column 1 of four turns columns 2 and 3 into
  // 1 and 2. The taken column still reports its old index here, because it is repointed only
  // afterwards.
  for (int32_t index = column->GetIndex(); index < other.columns_.Count(); ++index)
    other.ColumnAt(index)->Repoint(&other, index);
  // The count before the append is the column's new position, so this has to come first.
  taken->Repoint(this, columns_.Count());
  columns_.Append(taken);
  const XiResVariable variable = XiResVariable::Cast(taken->GetVariable());
  if (rowObject_) {
    if (XiResScriptObjectImp* object = ScriptObjectOf(rowObject_))
      (void)object->GetMembers()->AddVariable(variable, true);
  }
  if (columnClass_ && variable)
    columnClass_->AddMember(variable->GetName(), variable->GetValue() ? variable->GetValue()->GetType() : XiValueType());
  return true;
}

XiDbColumnImp* XiDbRowImp::FindColumn(const XiString& name) const {
  if (!columnClass_)
    return nullptr;
  const int32_t index = columnClass_->FindMemberIndex(name);
  // The upper check matters because a shared class may have gained members from another row that
  // this row has no column for.
  return index >= 0 && index < columns_.Count() ? ColumnAt(index) : nullptr;
}

// Creates the script object on first use and returns the same one afterwards; a row without a
// record class has none.
XiValue XiDbRowImp::GetRowObject() {
  if (rowObject_ || !columnClass_)
    return rowObject_;
  rowObject_ = XiValue::InitOfType(columnClass_->MakeObjectType());
  const XiResScriptObject object(new XiResScriptObjectImp(columnClass_.Get()));
  // The members are the columns' own variables, so that the object and the
  // columns (and expressions over them) share each value.
  XiResVariableContextImp& members = *object->GetMembers();
  // Members of the same names are taken out first, so that a lookup by name reaches the column's
  // variable and not one the object brought along.
  for (int32_t index = 0; index < columns_.Count(); ++index)
    members.RemoveVariable(ColumnAt(index)->GetName());
  for (int32_t index = 0; index < columns_.Count(); ++index)
    (void)members.AddVariable(XiResVariable::Cast(ColumnAt(index)->GetVariable()), true);
  rowObject_->SetObjectValue(XiValueObject(object.Get()));
  object->SetHeld(true); // an object nothing holds counts as destroyed to member access
  return rowObject_;
}

// Gives up the hold taken in GetRowObject. A script may still refer to the object after the row is
// gone, and member access then treats it as destroyed. The hold may already have been released,
// hence the check.
XiDbRowImp::~XiDbRowImp() {
  const XiValueObject object = rowObject_ ? rowObject_->GetObjectValue() : XiValueObject();
  if (object && object->IsHeld())
    object->SetHeld(false);
}

// Creates the script object as a side effect if the row does not have one yet.
XiResVariableContext XiDbRowImp::GetMemberScope() {
  const XiValue object = GetRowObject();
  XiResScriptObjectImp* scriptObject = object ? ScriptObjectOf(object) : nullptr;
  return scriptObject ? scriptObject->GetMembers() : XiResVariableContext();
}

// Resets each value as the column's description prescribes, and falls back to null for a column
// without one. SetAllNull ignores the descriptions.
void XiDbRowImp::Clear() {
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiDbColumnImp& column = *ColumnAt(index);
    const XiValue value = column.GetValue();
    if (column.GetInfo())
      column.GetInfo()->InitValue(value);
    else if (value)
      value->SetNull(true);
  }
}

void XiDbRowImp::SetAllNull() {
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    if (const XiValue value = ColumnAt(index)->GetValue())
      value->SetNull(true);
  }
}

// Matches columns by position and not by name. Columns the other row does not have become null:
// filling five columns from a row of three sets the last two to null. Surplus columns of the other
// row are ignored.
void XiDbRowImp::CopyValuesFrom(const XiDbRowImp& other) {
  if (&other == this)
    return;
  const int32_t shared = other.columns_.Count();
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiValue target = ColumnAt(index)->GetValue();
    if (!target)
      continue;
    const XiValue source = index < shared ? other.ColumnAt(index)->GetValue() : XiValue();
    if (source)
      target->CopyFrom(*source);
    else
      target->SetNull(true);
  }
}

// Unlike CopyValuesFrom, this writes only values that differ and leaves columns without a
// counterpart as they are. Null takes part in the comparison, so a null in the other row does
// replace a 5 here.
void XiDbRowImp::CopyChangedValuesFrom(const XiDbRowImp& other) {
  if (&other == this)
    return;
  const int32_t count = columns_.Count() < other.columns_.Count() ? columns_.Count() : other.columns_.Count();
  for (int32_t index = 0; index < count; ++index) {
    const XiValue target = ColumnAt(index)->GetValue();
    const XiValue source = other.ColumnAt(index)->GetValue();
    if (target && source && target->Compare(*source, kNullsFirst) != 0)
      target->CopyFrom(*source);
  }
}

// A column without a value makes the answer false, even if it is missing in both rows. Two rows
// without columns count as alike.
bool XiDbRowImp::HasSameColumnTypes(const XiDbRowImp& other) const {
  if (columns_.Count() != other.columns_.Count())
    return false;
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiValue mine = ColumnAt(index)->GetValue();
    const XiValue theirs = other.ColumnAt(index)->GetValue();
    if (!mine || !theirs || mine->GetTypeCode() != theirs->GetTypeCode())
      return false;
  }
  return true;
}

namespace {

// A missing column or value is not the same as null: it gives kNotComparable, even when both sides
// lack it.
int32_t CompareColumnValues(const XiDbColumnImp* mine, const XiDbColumnImp* theirs) {
  const XiValue left = mine ? mine->GetValue() : XiValue();
  const XiValue right = theirs ? theirs->GetValue() : XiValue();
  if (!left || !right)
    return kNotComparable;
  return left->Compare(*right, kNullsFirst);
}

} // namespace

// The first column that differs decides. Only this row's columns are visited, so the result
// depends on the side: two columns against three with the same start give 0, but three against two
// give kNotComparable.
int32_t XiDbRowImp::CompareValues(const XiDbRowImp& other) const {
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiDbColumnImp* theirs = index < other.columns_.Count() ? other.ColumnAt(index) : nullptr;
    const int32_t result = CompareColumnValues(ColumnAt(index), theirs);
    if (result != 0)
      return result;
  }
  return 0;
}

int32_t XiDbRowImp::CompareBySortOrder(const XiDbIndexFieldList& indexFields, const XiDbRowImp& other) const {
  for (int32_t index = 0; index < indexFields.Count(); ++index) {
    const XiDbIndexFieldImp& indexField = **indexFields.SlotAt(index);
    // An index field without a table field gets position -1, which finds no column on either side
    // and ends in kNotComparable.
    const int32_t position = indexField.GetField() ? indexField.GetField()->GetPosition() : -1;
    const XiDbColumnImp* mine = position >= 0 && position < columns_.Count() ? ColumnAt(position) : nullptr;
    const XiDbColumnImp* theirs =
        position >= 0 && position < other.columns_.Count() ? other.ColumnAt(position) : nullptr;
    const int32_t result = CompareColumnValues(mine, theirs);
    if (result == 0)
      continue;
    // kNotComparable is a marker and not a direction, so it must be returned before the sign is
    // turned. For a descending field, 3 against 7 compares as less and is returned as greater,
    // which puts 7 first.
    if (result == kNotComparable || !indexField.IsDescending())
      return result;
    return -result;
  }
  return 0;
}

// Turns Id into T.Id for the prefix T. Only the variables are renamed, not the class members, so
// FindColumn still expects the name without the prefix.
void XiDbRowImp::QualifyColumnNames(const XiString& prefix) {
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiVariable& variable = ColumnAt(index)->GetVariable();
    if (variable)
      variable->SetDeclaredName(prefix + "." + variable->GetName());
  }
}

// Gives text such as "Id(5) Name(Ann) ", with a space after the last column too; a column without
// a value shows empty parentheses.
XiString XiDbRowImp::DescribeValues() const {
  XiString text;
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiDbColumnImp& column = *ColumnAt(index);
    const XiValue value = column.GetValue();
    text += column.GetName();
    text += "(";
    text += value ? value->ToString() : XiString();
    text += ") ";
  }
  return text;
}
