/*
 * Reads foreign keys from definition nodes, checks them against the parent's primary key and turns
 * them into join conditions and message texts. Reading links the key to its parent at once or
 * leaves it pending with the database, so the parent pointer can be null although a parent is
 * named; later methods test for that. Key fields pair with the parent's primary key fields by
 * index, and a field's position then leads to its column in a row. Copying finds the fields of the
 * new table by position, while rebinding to another database finds them by name.
 */
#include "database/model/XiDbForeignKey.h"

#include <algorithm>

#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbTable.h"
#include "database/model/XiDbUnresolved.h"

XI_DEFINE_IDENTITY(XiDbForeignKeyImp)

XiDbForeignKeyImp::XiDbForeignKeyImp(const XiString& name, XiDbTableImp* referencedTable)
    : name_(name), referencedTable_(referencedTable), referencedTableNamed_(referencedTable ? 1 : 0) {}

XiDbForeignKey XiDbForeignKeyImp::ReadFrom(XiResNodeReader& reader, XiDbTableImp& owningTable,
                                           XiDbDatabaseImp* database, XiExprContextImp* context) {
  XiDbForeignKey key(new XiDbForeignKeyImp(XiString(), nullptr));
  // The owner must be set before the properties are read: ReadProperty looks key fields up in it
  // and skips them when it is null.
  key->owningTable_ = &owningTable;
  (void)xidb::ReadComposite(reader, [&] { return key->ReadProperty(reader, database, context); });
  return key;
}

bool XiDbForeignKeyImp::ReadProperty(XiResNodeReader& reader, XiDbDatabaseImp* database,
                                     XiExprContextImp* context) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetName(); return true;
  case kNullsAllowedId: nullsAllowed_ = reader.GetBool() ? 1 : 0; return true;
  case kFieldId:
    if (owningTable_)
      xidb::ReadIndexField(reader, *owningTable_, fields_, false);
    return true;
  case kTableId: ReadReferencedTable(reader, database, context); return true;
  // The result is dropped because ReadRule has already reported a bad keyword. The property still
  // counts as handled and the rule keeps its earlier value, restrict by default.
  case kDeleteRuleId: (void)ReadRule(reader, deleteRule_); return true;
  case kUpdateRuleId: (void)ReadRule(reader, updateRule_); return true;
  case kMissingParentTextId: missingParentText_ = reader.GetString(); return true;
  case kRestrictTextId: restrictText_ = reader.GetString(); return true;
  default: return false;
  }
}

void XiDbForeignKeyImp::ReadReferencedTable(XiResNodeReader& reader, XiDbDatabaseImp* database,
                                            XiExprContextImp* context) {
  const XiString name = reader.GetName();
  // Set before the lookup, so that CheckDefinition can tell a parent that is still pending from
  // one that was never named.
  referencedTableNamed_ = 1;
  XiDbTable table;
  // A database context that looks up tables takes precedence. When it finds nothing, the database
  // is not searched directly as well; the name goes straight to the pending references.
  XiDbContextImp* databaseContext = FindDatabaseContext(context);
  if (databaseContext && databaseContext->LooksUpTables())
    table = LookupInDatabaseContext(context, name, database);
  else if (database)
    table = database->FindTable(name);
  if (table) {
    SetReferencedTable(table.Get());
    return;
  }
  // The origin and a prepared error go along with the name, since the reader will have moved on by
  // the time the reference is settled. Without a database the key stays named but unlinked.
  if (database)
    database->AddPendingReference(XiDbForeignKey(this), name, reader.GetOrigin(), reader.MakeError());
}

bool XiDbForeignKeyImp::ReadRule(XiResNodeReader& reader, int32_t& rule) {
  switch (reader.GetKeyword()) {
  case kRestrictKeyword: rule = kRestrictRule; return true;
  case kCascadeKeyword: rule = kCascadeRule; return true;
  // Setting child fields to null only works if the key accepts nulls, so this rule turns the flag
  // on, for delete and update alike. Properties apply in the order read, so a nulls-allowed
  // property that follows still decides.
  case kSetNullKeyword:
    rule = kSetNullRule;
    nullsAllowed_ = 1;
    return true;
  default: (void)reader.ReportInvalidValue(); return false;
  }
}

// The parent goes in through the constructor, so the copy is not entered in the parent's
// referencing keys; that takes a call of SetReferencedTable. The new table must already have its
// fields, in the source table's order, because they are matched by position.
XiDbForeignKey XiDbForeignKeyImp::MakeCopy(const XiDbForeignKeyImp& source, XiDbTableImp& table) {
  XiDbForeignKey key(new XiDbForeignKeyImp(source.name_, source.referencedTable_));
  key->owningTable_ = &table;
  key->nullsAllowed_ = source.nullsAllowed_;
  key->deleteRule_ = source.deleteRule_;
  key->updateRule_ = source.updateRule_;
  xidb::CopyIndexFields(source.fields_, table, key->fields_);
  return key;
}

// A null table only clears the pointer; nothing is taken out of the former parent's list here.
void XiDbForeignKeyImp::SetReferencedTable(XiDbTableImp* table) {
  referencedTable_ = table;
  if (table)
    table->AddReferencingKey(XiDbForeignKey(this));
}

// Without a parent the empty result is not kept, so a call after the parent has arrived still
// makes the group.
XiDbRowGroup XiDbForeignKeyImp::GetReferencedRowGroup() {
  if (!referencedTable_)
    return XiDbRowGroup();
  if (!referencedRowGroup_)
    referencedRowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*referencedTable_));
  return referencedRowGroup_;
}

bool XiDbForeignKeyImp::CheckDefinition(const XiError& error) {
  // No parent pointer means either pending, which passes, or never named, which fails. The error
  // object may be empty; the result is then the same, just without a report.
  if (!referencedTable_) {
    if (!referencedTableNamed_ && error)
      (void)error->Report(xidb::kCodeDefinition, xidb::Message(xidb::kMsgNoReferencedTable));
    return referencedTableNamed_ != 0;
  }
  // A parent without keys has no primary key to match: the count check refuses it.
  const XiDbKey primary = referencedTable_->GetPrimaryKey();
  const int32_t primaryCount = primary ? primary->FieldCount() : 0;
  // A key of one field against a primary key of two fails here. The separate test for a missing
  // primary key catches a foreign key without fields, where 0 would equal 0.
  if (fields_.Count() != primaryCount || !primary) {
    if (error)
      (void)error->Report(xidb::kCodeDefinition, xidb::Message(xidb::kMsgKeyCount, name_.GetText(),
                                                                referencedTable_->GetName().GetText()));
    return false;
  }
  // Types can only be compared with an owning table at hand; without one the count check alone
  // decides.
  for (int32_t index = 0; owningTable_ && index < fields_.Count(); ++index) {
    const XiDbFieldImp* child = (*fields_.SlotAt(index))->GetField().Get();
    const XiDbFieldImp* parent = primary->FieldAt(index);
    const int32_t childPosition = child ? child->GetPosition() : -1;
    const int32_t parentPosition = parent ? parent->GetPosition() : -1;
    // Both fields are fetched again from their tables by position, so the types compared are those
    // the tables hold now. A field no table has added has position -1, becomes null here and fails
    // the check below.
    child = childPosition >= 0 && childPosition < owningTable_->GetFieldCount() ? owningTable_->FieldAt(childPosition)
                                                                               : nullptr;
    parent = parentPosition >= 0 && parentPosition < referencedTable_->GetFieldCount()
                 ? referencedTable_->FieldAt(parentPosition)
                 : nullptr;
    if (!child || !parent || !child->GetType() || !parent->GetType())
      return false;
    // Only the type codes must agree: a ShortInt child field against a LongInt parent field is
    // refused.
    if (child->GetType()->GetTypeCode() != parent->GetType()->GetTypeCode()) {
      if (error)
        (void)error->Report(xidb::kCodeDefinition,
                            xidb::Message(xidb::kMsgKeyTypes, child->GetName().GetText(),
                                          owningTable_->GetName().GetText(), parent->GetName().GetText(),
                                          referencedTable_->GetName().GetText()));
      return false;
    }
  }
  return true;
}

XiExpr XiDbForeignKeyImp::MakeJoinCondition(const XiDbRowImp& parentRow, const XiDbRowImp& childRow) const {
  return MakeCondition(parentRow, childRow, false);
}

// Either access row may lack a row; the result is then an empty expression, as it is without a
// parent.
XiExpr XiDbForeignKeyImp::MakeAccessRowJoinCondition(const XiDbAccessRowImp& parent,
                                                     const XiDbAccessRowImp& child) const {
  if (!parent.GetRow() || !child.GetRow())
    return XiExpr();
  return MakeCondition(*parent.GetRow(), *child.GetRow(), true);
}

XiExpr XiDbForeignKeyImp::MakeCondition(const XiDbRowImp& parentRow, const XiDbRowImp& childRow,
                                        bool parentFirst) const {
  if (!referencedTable_)
    return XiExpr();
  const XiDbKey primary = referencedTable_->GetPrimaryKey();
  // The smaller count keeps both lists in range even if CheckDefinition has not passed. Without a
  // primary key it is 0 and the condition stays empty.
  const int32_t count = primary ? std::min(fields_.Count(), primary->FieldCount()) : 0;
  XiExpr condition;
  for (int32_t index = 0; index < count; ++index) {
    const XiDbFieldImp* child = (*fields_.SlotAt(index))->GetField().Get();
    const XiDbFieldImp* parent = primary->FieldAt(index);
    const XiExpr childSide = childRow.GetColumn(child ? child->GetPosition() : -1).MakeVariableExpression();
    const XiExpr parentSide = parentRow.GetColumn(parent ? parent->GetPosition() : -1).MakeVariableExpression();
    const XiExpr comparison = parentFirst ? parentSide.MakeEqual(childSide) : childSide.MakeEqual(parentSide);
    // The first comparison stands alone and later ones are added on the right: three fields give
    // ((c0 = p0) AND (c1 = p1)) AND (c2 = p2).
    condition = condition ? condition.MakeAnd(comparison) : comparison;
  }
  return condition;
}

// The key's own text wins. Otherwise a key of several fields is named only by its key name, while
// a single field allows a message with its heading and the value that found no parent. The row is
// the child row, as the key's own field positions index it.
XiString XiDbForeignKeyImp::GetMissingParentText(const XiDbRowImp& row) const {
  if (!missingParentText_.IsEmpty())
    return missingParentText_;
  if (fields_.Count() != 1)
    return xidb::Message(xidb::kMsgMissingParent, name_.GetText());
  const XiDbFieldImp* field = (*fields_.SlotAt(0))->GetField().Get();
  const XiString heading = !field ? XiString() : field->GetHeading().IsEmpty() ? field->GetName() : field->GetHeading();
  const XiDbColumn column = row.GetColumn(field ? field->GetPosition() : -1);
  const XiValue value = column ? column->GetValue() : XiValue();
  // A missing column, a missing value and a null value all get the message for an empty field, so
  // ToString is only reached with a real value.
  if (!value || value->IsNull())
    return xidb::Message(xidb::kMsgMissingParentEmpty, heading.GetText());
  const XiString text = value->ToString();
  const XiString parentName = referencedTable_ ? referencedTable_->GetName() : XiString();
  return xidb::Message(xidb::kMsgMissingParentValue, heading.GetText(), text.GetText(), parentName.GetText());
}

XiString XiDbForeignKeyImp::GetRestrictText() const {
  return restrictText_.IsEmpty() ? xidb::Message(xidb::kMsgRestrict, name_.GetText()) : restrictText_;
}

bool XiDbForeignKeyImp::RebindToDatabase(const XiDbDatabaseImp& from, const XiDbDatabaseImp& to) {
  bool moved = true;
  // The link moves only if the from database holds this very table, not just one of the same name.
  // Any other link is left alone and does not count as a failure.
  if (referencedTable_ && from.FindTable(referencedTable_->GetName()).Get() == referencedTable_) {
    const XiDbTable parent = to.FindTable(referencedTable_->GetName());
    moved = parent && moved;
    if (parent) {
      referencedTable_ = parent.Get(); // linked directly, not entered in its referencing keys
      referencedRowGroup_.Clear();     // it reads the old parent
    }
  }
  if (owningTable_ && from.FindTable(owningTable_->GetName()).Get() == owningTable_) {
    const XiDbTable owner = to.FindTable(owningTable_->GetName());
    // The new list is built aside and replaces the old one only when complete. If two of three
    // fields are found, 2 differs from 3 and both owner and fields stay as they were, so they
    // never refer to different tables.
    XiDbIndexFieldList rebuilt(10);
    for (int32_t index = 0; owner && index < fields_.Count(); ++index) {
      const XiDbFieldImp* field = (*fields_.SlotAt(index))->GetField().Get();
      const XiDbField found = field ? owner->FindField(field->GetName()) : XiDbField();
      if (found)
        rebuilt.Append(XiDbIndexField(new XiDbIndexFieldImp(found, false)));
    }
    const bool complete = owner && rebuilt.Count() == fields_.Count();
    moved = complete && moved;
    if (complete) {
      owningTable_ = owner.Get();
      fields_ = std::move(rebuilt);
    }
  }
  // Tested on the links as they stand after the moves, so a link left untouched in a placeholder
  // database also makes the result false.
  const XiClassId placeholder = XiDbUnresolvedDatabaseImp::StaticClassId();
  const XiDbDatabaseImp* parentDatabase = referencedTable_ ? referencedTable_->GetDatabase() : nullptr;
  const XiDbDatabaseImp* ownerDatabase = owningTable_ ? owningTable_->GetDatabase() : nullptr;
  return moved && !(parentDatabase && parentDatabase->IsKindOf(placeholder)) &&
         !(ownerDatabase && ownerDatabase->IsKindOf(placeholder));
}
