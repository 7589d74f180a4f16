/*
 * Keeps a table's definition and passes record changes on to its registered clients. Adding a
 * field gives it a position, which later links key fields and column descriptions to the columns
 * of rows. A change enters at NotifyClients, which hands it to DeliverChange; there Matches copies
 * a changed row's values into the registration's row and evaluates the condition over that row's
 * variables, and Deliver calls the client. The database is a plain pointer that may be null, so
 * the methods here test it before use.
 */
#include "database/model/XiDbTable.h"

#include <algorithm>

#include "core/XiResVariableContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"

XI_DEFINE_IDENTITY(XiDbTableImp)

namespace {

template <class Handle>
bool IsNameListed(const XiTypedArray<Handle>& list, const XiString& name) {
  return list.FindIndex(name, &XiTypedArray<Handle>::CompareName) >= 0;
}

} // namespace

XiDbTableImp::XiDbTableImp(XiDbDatabaseImp* database) : error_(new XiErrorImp()), database_(database) {}

// The stored name is still empty here, so SetName fills both names.
XiDbTableImp::XiDbTableImp(const XiString& name, XiDbDatabaseImp* database) : XiDbTableImp(database) {
  SetName(name);
}

// Foreign keys are counted objects that can outlive the table, so their links back to it are
// cleared before the members go.
XiDbTableImp::~XiDbTableImp() {
  for (int32_t index = 0; index < foreignKeys_.Count(); ++index) {
    (*foreignKeys_.SlotAt(index))->ForgetOwningTable(this);
    (*foreignKeys_.SlotAt(index))->DropReferencedRowGroup();
  }
  // The keys of other tables and the sets keep plain pointers to this table.
  for (int32_t index = 0; index < referencingKeys_.Count(); ++index)
    (*referencingKeys_.SlotAt(index))->ForgetReferencedTable(this);
  for (int32_t index = 0; index < sets_.Count(); ++index)
    (*sets_.SlotAt(index))->ForgetTable(this);
  // Each registration leaves the list before it is freed, and the count is read anew each time, so
  // the list never holds a freed entry.
  while (clients_.Count() > 0)
    delete clients_.RemoveAt(clients_.Count() - 1);
}

// Fields, keys, indexes and foreign keys become copies of their own, while the rules, the
// post-change processor and the sets are the same objects as the source's.
void XiDbTableImp::CopyDefinitionFrom(XiDbTableImp& source) {
  name_ = source.name_;
  hidden_ = source.hidden_;
  integrityCheck_ = source.integrityCheck_;
  postProcessing_ = source.postProcessing_;
  database_ = source.database_;
  // AddField numbers the copies in source order, so each field keeps its position as long as none
  // is refused.
  for (int32_t index = 0; index < source.fields_.Count(); ++index)
    (void)AddField(XiDbFieldImp::MakeCopy(*source.FieldAt(index)), true);
  // Copies are appended without the checks of AddKey, AddIndex and AddForeignKey.
  for (int32_t index = 0; index < source.keys_.Count(); ++index)
    keys_.Append(XiDbKeyImp::MakeCopy(**source.keys_.SlotAt(index), *this));
  for (int32_t index = 0; index < source.indexes_.Count(); ++index)
    indexes_.Append(XiDbIndexImp::MakeCopy(**source.indexes_.SlotAt(index), *this));
  for (int32_t index = 0; index < source.foreignKeys_.Count(); ++index)
    foreignKeys_.Append(XiDbForeignKeyImp::MakeCopy(**source.foreignKeys_.SlotAt(index), *this));
  for (int32_t index = 0; index < source.sets_.Count(); ++index)
    sets_.Append(*source.sets_.SlotAt(index));
}

XiDbField XiDbTableImp::FindField(const XiString& name) const {
  return *fields_.FindIf(name, &XiTypedArray<XiDbField>::CompareName);
}

// Without a database the option reads as false; IsCaseSensitive tests for that case itself,
// because it answers true there.
bool XiDbTableImp::GetTableOption() const { return database_ && database_->GetTableOption(); }

bool XiDbTableImp::GetServerOption() const { return database_ && database_->GetServerOption(); }

// The integrity rules get the same object, so that their reports and the table's own land in one
// place.
void XiDbTableImp::SetErrorObject(const XiError& error) {
  error_ = error;
  if (integrityCheck_)
    integrityCheck_->SetErrorObject(error);
}

bool XiDbTableImp::AddField(const XiDbField& field, bool checkName) {
  if (!field)
    return false;
  // Position -1 marks a field that no table has taken yet. One field object cannot serve two
  // tables, since it stores a single position.
  if (field->GetPosition() != -1) {
    ReportError(xidb::kCodeConflict, xidb::Message(xidb::kMsgFieldTaken, field->GetName().GetText()));
    return false;
  }
  // With checkName false a second field of the same name is accepted, and the caller answers for
  // the names.
  if (checkName && FindFieldIndex(field->GetName()) >= 0) {
    ReportError(xidb::kCodeDuplicateField, xidb::Message(xidb::kMsgDuplicateField, field->GetName().GetText()));
    return false;
  }
  fields_.Append(field);
  // The position equals the index in fields_: the third field gets 2. BuildRecordCondition uses it
  // to pick the key's columns in a row.
  field->SetPosition(fields_.Count() - 1);
  return true;
}

bool XiDbTableImp::AddIndex(const XiDbIndex& index) {
  if (!index)
    return false;
  if (IsNameListed(indexes_, index->GetName())) {
    ReportError(xidb::kCodeConflict, xidb::Message(xidb::kMsgDuplicateIndex, index->GetName().GetText()));
    return false;
  }
  indexes_.Append(index);
  return true;
}

void XiDbTableImp::PrepareChecks() {
  if (integrityCheck_)
    (void)integrityCheck_->Prepare();
  if (postProcessing_)
    (void)postProcessing_->Prepare();
}

// The registration gets its own copy of the row, because Matches overwrites that row's values with
// each change it tests. The condition is built after the copy, over the copy's variables.
void XiDbTableImp::AddRecordClient(const XiDbClient& client, const XiDbRowImp& row) {
  auto* registration = new XiTableClientRegistration{client, XiDbRowImp::MakeCopy(row), XiExpr(),
                                                     this, kRecordKinds};
  BuildRecordCondition(*registration, row);
  clients_.Append(registration);
}

// The row is kept by handle, not copied: the caller's condition is written over its variables, and
// Matches writes the changed values into them.
void XiDbTableImp::AddClient(const XiDbClient& client, const XiDbRow& row, const XiExpr& condition,
                             int32_t kinds) {
  clients_.Append(new XiTableClientRegistration{client, row, condition, nullptr, kinds});
}

// Changes every registration of the client. An empty condition leaves only the mask of kinds to
// decide.
void XiDbTableImp::SetClientCondition(const XiDbClientImp* client, const XiExpr& condition) {
  for (int32_t index = 0; index < clients_.Count(); ++index) {
    if (clients_.ValueAt(index)->client.Get() == client)
      clients_.ValueAt(index)->condition = condition;
  }
}

void XiDbTableImp::RemoveClient(const XiDbClientImp* client) {
  // The index advances only when nothing was removed, since the next entry moves into the freed
  // place. A client with several registrations loses them all.
  for (int32_t index = 0; index < clients_.Count();) {
    if (clients_.ValueAt(index)->client.Get() == client)
      delete clients_.RemoveAt(index);
    else
      ++index;
  }
}

void XiDbTableImp::NotifyClients(const XiDbTableChange& change) {
  // A client may register or leave while it is told; the walk re-reads the count.
  for (int32_t index = clients_.Count() - 1; index >= 0; --index) {
    // Clients that leave shorten the list during the walk. If the one at index 4 of five takes
    // three registrations away, indexes 3 and 2 are passed over and the walk goes on at 1.
    if (index < clients_.Count())
      DeliverChange(*clients_.ValueAt(index), change);
  }
  // The mark falls after the clients were told, so during delivery it still has its earlier value.
  if (change.GetKind() == kChangeRefresh)
    transactionMark_ = 0;
}

void XiDbTableImp::UndoChange(const XiDbTableChange& change) {
  if (change.GetKind() == kChangeRefresh)
    transactionMark_ = 0;
}

namespace {

//! Whether a copy of the one row is a copy of the other: the same class and, column by
//! column, the same name, value type and description.
bool SameLayout(const XiDbRowImp& a, const XiDbRowImp& b) {
  if (a.GetColumnClass().Get() != b.GetColumnClass().Get() || a.GetColumnCount() != b.GetColumnCount())
    return false;
  for (int32_t index = 0; index < a.GetColumnCount(); ++index) {
    const XiDbColumnImp& left = *a.ColumnAt(index);
    const XiDbColumnImp& right = *b.ColumnAt(index);
    const XiValue leftValue = left.GetValue();
    const XiValue rightValue = right.GetValue();
    // Types compare by object identity. A column without a value counts as having no type, and two
    // such columns agree.
    const XiValueTypeImp* leftType = leftValue ? leftValue->GetType().Get() : nullptr;
    const XiValueTypeImp* rightType = rightValue ? rightValue->GetType().Get() : nullptr;
    if (left.GetInfo().Get() != right.GetInfo().Get() || leftType != rightType || !(left.GetName() == right.GetName()))
      return false;
  }
  return true;
}

} // namespace

// The result refers to the member itself: a later call with another layout replaces the row behind
// it, so a caller that needs it longer must copy the handle.
const XiDbRow& XiDbTableImp::LogLayoutFor(const XiDbRowImp& row) {
  if (!logLayout_ || !SameLayout(*logLayout_, row))
    logLayout_ = XiDbRowImp::MakeCopy(row);
  return logLayout_;
}

// The rows are new ones of the table's layout and carry no changed record; DeliverChange does not
// look at rows for this kind.
void XiDbTableImp::NotifyRefresh() {
  const XiDbRow oldRow = XiDbRowImp::MakeForTable(*this);
  const XiDbRow newRow = XiDbRowImp::MakeForTable(*this);
  NotifyClients(XiDbTableChange(kChangeRefresh, this, oldRow.Get(), newRow.Get(), XiHandleBase()));
}

void XiDbTableImp::NotifyClosed() {
  NotifyClients(XiDbTableChange(kChangeClose, this, nullptr, nullptr, XiHandleBase()));
}

void XiDbTableImp::MarkDatabaseChanged() {
  if (database_)
    database_->SetSchemaChanged(true);
}

bool XiDbTableImp::IsWriteProtected() const { return database_ && database_->IsWriteProtected(); }

void XiDbTableImp::SetName(const XiString& name) {
  // Only the first name also becomes the stored name: after SetName("A") and SetName("B") the name
  // is B and the stored name A.
  name_ = name;
  if (storedName_.IsEmpty())
    storedName_ = name;
}

void XiDbTableImp::MakeDatabaseCurrent() {
  if (database_)
    database_->MakeCurrent();
}

// A match by name wins over a stored name, even when the field with that stored name comes earlier
// in the list.
XiDbField XiDbTableImp::FindFieldOrAlias(const XiString& name) const {
  if (XiDbField field = FindField(name))
    return field;
  for (int32_t index = 0; index < fields_.Count(); ++index) {
    if (FieldAt(index)->GetStoredName().Equals(name))
      return *fields_.SlotAt(index);
  }
  return XiDbField();
}

int32_t XiDbTableImp::FindFieldIndex(const XiString& name) const {
  return fields_.FindIndex(name, &XiTypedArray<XiDbField>::CompareName);
}

bool XiDbTableImp::AddKey(const XiDbKey& key) {
  if (!key)
    return false;
  // The first key must be primary and every later one must not be; GetPrimaryKey relies on this
  // when it returns the key at index 0.
  if ((keys_.Count() == 0) != key->IsPrimary()) {
    ReportError(xidb::kCodeConflict, xidb::Message(xidb::kMsgKeyOrder));
    return false;
  }
  if (IsNameListed(keys_, key->GetName())) {
    ReportError(xidb::kCodeConflict, xidb::Message(xidb::kMsgDuplicateKey, key->GetName().GetText()));
    return false;
  }
  // The index goes in first, so that a refused index leaves the key list unchanged.
  if (!AddIndex(XiDbIndexImp::MakeFromKey(*key)))
    return false;
  keys_.Append(key);
  return true;
}

bool XiDbTableImp::AddForeignKey(const XiDbForeignKey& foreignKey) {
  if (!foreignKey)
    return false;
  if (IsNameListed(foreignKeys_, foreignKey->GetName())) {
    ReportError(xidb::kCodeConflict,
                xidb::Message(xidb::kMsgDuplicateForeignKey, foreignKey->GetName().GetText()));
    return false;
  }
  if (!foreignKey->CheckDefinition(error_))
    return false;
  foreignKeys_.Append(foreignKey);
  return true;
}

bool XiDbTableImp::AddSet(const XiDbSet& set) {
  if (!set || IsNameListed(sets_, set->GetName()))
    return false;
  sets_.Append(set);
  return true;
}

XiDbForeignKey XiDbTableImp::FindForeignKey(const XiString& name) const {
  for (int32_t index = 0; index < foreignKeys_.Count(); ++index) {
    if ((*foreignKeys_.SlotAt(index))->GetName().Compare(name, 1) == 0)
      return *foreignKeys_.SlotAt(index);
  }
  return XiDbForeignKey();
}

XiDbSet XiDbTableImp::FindSet(const XiString& name) const {
  for (int32_t index = 0; index < sets_.Count(); ++index) {
    if ((*sets_.SlotAt(index))->GetName().Compare(name, 1) == 0)
      return *sets_.SlotAt(index);
  }
  return XiDbSet();
}

// Compares by identity, not by name, and touches only this table's own list; the referenced
// table's list of referencing keys stays as it is.
void XiDbTableImp::RemoveForeignKey(const XiDbForeignKeyImp* foreignKey) {
  for (int32_t index = 0; index < foreignKeys_.Count(); ++index) {
    if (foreignKeys_.SlotAt(index)->Get() == foreignKey) {
      foreignKeys_.RemoveAt(index);
      return;
    }
  }
}

XiDbIntegrityCheck XiDbTableImp::FindIntegrityCheck(const XiString& name) const {
  return integrityCheck_ ? integrityCheck_->FindByName(name) : XiDbIntegrityCheck();
}

void XiDbTableImp::EnableIntegrityChecks(bool flag) {
  if (integrityCheck_)
    integrityCheck_->SetEnabled(flag);
  if (postProcessing_)
    postProcessing_->SetEnabled(flag);
}

// The class takes the name and fields the table has at the first call. Fields added or a name set
// afterwards do not reach it, so the definition should be complete by then.
XiDbRecordClassDef XiDbTableImp::GetRecordClass() {
  if (recordClass_)
    return recordClass_;
  recordClass_ = XiDbRecordClassDef(new XiDbRecordClassDefImp(name_));
  for (int32_t index = 0; index < fields_.Count(); ++index)
    recordClass_->AddMember(FieldAt(index)->GetName(), FieldAt(index)->GetType());
  return recordClass_;
}

XiDbColumnInfo XiDbTableImp::GetColumnInfo(int32_t position) {
  // Fills the list from its end up to the position, so that index and field position stay equal.
  // With five fields and an empty list, position 3 makes four descriptions; position 9 makes five
  // and returns an empty handle, and a negative one makes none.
  while (columnInfos_.Count() <= position && columnInfos_.Count() < fields_.Count()) {
    const XiDbFieldImp& field = *FieldAt(columnInfos_.Count());
    columnInfos_.Append(XiDbColumnInfo(new XiDbColumnInfoImp(field.GetHeading(), field.GetDescription(),
                                                             field.GetAllowNull(), field.GetInitialValue(),
                                                             field.GetStoredName())));
  }
  return position >= 0 && position < columnInfos_.Count() ? *columnInfos_.SlotAt(position) : XiDbColumnInfo();
}

// Client filter -----------------------------------------------------------------------------

void XiDbTableImp::BuildRecordCondition(XiTableClientRegistration& registration, const XiDbRowImp& row) {
  // Starting from true lets each key field be joined with And. A key with values 7 and 2 gives:
  // true and first = 7 and second = 2. Without a primary key the condition stays true and accepts
  // every row.
  XiExpr condition = XiExpr::MakeLiteral(XiValue::InitFromBool(1));
  const XiDbKey key = GetPrimaryKey();
  for (int32_t index = 0; key && index < key->FieldCount(); ++index) {
    const int32_t position = key->FieldAt(index)->GetPosition();
    const XiDbColumn column = registration.row ? registration.row->GetColumn(position) : XiDbColumn();
    const XiDbColumn given = row.GetColumn(position);
    if (!column || !given)
      continue;
    const XiValue value = given->GetValue();
    // The literal holds a copy of the value, so later writes to the given row do not alter the
    // condition.
    const XiExpr literal = XiExpr::MakeLiteral(value ? XiValue::InitCopy(*value) : XiValue());
    condition = condition.MakeAnd(column.MakeVariableExpression().MakeEqual(literal));
  }
  registration.condition = condition;
}

// The condition's variables belong to the registration's row, so the values must be copied in
// before it is evaluated. The client is told in between and can prepare whatever else its
// condition reads. An empty or null result counts as no match.
bool XiDbTableImp::Matches(XiTableClientRegistration& registration, const XiDbRowImp& row) {
  if (registration.row)
    registration.row->CopyValuesFrom(row);
  registration.client->BeforeConditionCheck();
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiValue result = registration.condition->Evaluate(*scope);
  return result && !result->IsNull() && result.AsBool();
}

// The kind is passed separately because it can differ from the change's own: an update may reach a
// client as an insert or a delete. A row the call needs but the change lacks means no call.
void XiDbTableImp::Deliver(XiTableClientRegistration& registration, const XiDbTableChange& change,
                           int32_t kind) {
  // A client may leave (and free its registration) while it is told.
  const XiDbClient keep = registration.client;
  XiDbClientImp& client = *keep;
  XiDbRowImp* oldRow = change.GetOldRow().Get();
  XiDbRowImp* newRow = change.GetNewRow().Get();
  switch (kind) {
  case kChangeInsert:
    if (newRow)
      client.RowInserted(*this, *newRow);
    break;
  case kChangeUpdate:
    if (oldRow && newRow)
      client.RowUpdated(*this, *oldRow, *newRow);
    break;
  case kChangeDelete:
    if (oldRow)
      client.RowDeleted(*this, *oldRow);
    break;
  case kChangeRefresh: client.TableRefreshed(*this, nullptr); break;
  case kChangeClose: client.TableClosed(); break;
  default: break;
  }
}

void XiDbTableImp::DeliverChange(XiTableClientRegistration& registration, const XiDbTableChange& change) {
  if (!registration.client)
    return;
  const int32_t kind = change.GetKind();
  const XiDbRowImp* oldRow = change.GetOldRow().Get();
  const XiDbRowImp* newRow = change.GetNewRow().Get();
  // Refresh and close concern the whole table, so no condition is evaluated for them. A
  // registration with a condition gets them whatever its mask says; one without a condition gets
  // only the kinds in its mask.
  if (!registration.condition || kind == kChangeRefresh || kind == kChangeClose) {
    if (!registration.condition ? (registration.kinds & kind) != 0 : true)
      Deliver(registration, change, kind);
    return;
  }
  if (kind == kChangeInsert) {
    if ((registration.kinds & kChangeInsert) && newRow && Matches(registration, *newRow))
      Deliver(registration, change, kChangeInsert);
    return;
  }
  if (kind == kChangeDelete) {
    // The cheap tests come first, so the condition is not evaluated for the source of the deletion
    // or for a client that did not ask for deletes.
    if ((registration.kinds & kChangeDelete) && registration.client.GetImp() != change.GetSource().GetImp() &&
        oldRow && Matches(registration, *oldRow))
      Deliver(registration, change, kChangeDelete);
    return;
  }
  if (kind != kChangeUpdate || !newRow || !oldRow)
    return;
  const bool newMatch = Matches(registration, *newRow);
  if (registration.table) {
    if (!newMatch)
      BuildRecordCondition(registration, *newRow);
    Deliver(registration, change, kChangeUpdate);
    return;
  }
  const bool oldMatch = Matches(registration, *oldRow);
  // What the client hears depends on its own selection. With the condition "amount > 10", a change
  // from 5 to 20 arrives as an insert, 20 to 5 as a delete, 20 to 30 as an update, and 5 to 6 not
  // at all.
  const int32_t result = oldMatch && newMatch ? kChangeUpdate
                         : oldMatch           ? kChangeDelete
                         : newMatch           ? kChangeInsert
                                              : 0;
  // The mask is tested against the translated kind, so a client registered only for inserts still
  // hears of a record that an update brings into its selection.
  if (result != 0 && (registration.kinds & result))
    Deliver(registration, change, result);
}

// The handle keeps the row alive until UnwatchRows. The same row watched twice makes two entries,
// and both count.
void XiDbTableImp::WatchRow(const XiImp* owner, const XiDbRow& row) {
  if (owner && row)
    watchedRows_.emplace_back(owner, row);
}

// The owner serves only as a key for comparison and is never followed; all its entries go at once.
void XiDbTableImp::UnwatchRows(const XiImp* owner) {
  std::erase_if(watchedRows_, [owner](const auto& entry) { return entry.first == owner; });
}

int32_t XiDbTableImp::GetWatchedRowCount(const XiImp* owner) const {
  return static_cast<int32_t>(
      std::count_if(watchedRows_.begin(), watchedRows_.end(), [owner](const auto& entry) { return entry.first == owner; }));
}
