/*
 * Keeps a table's records in memory, in one sorted skip list per index, and scans them by range.
 * An entry owns its own copy of the row, so a record under two indexes is stored twice, and
 * insert, update and delete must change all lists together. They do so in two passes: check every
 * list, then write. A range picks the index that suits its condition, seeks to a start, and loads
 * entry after entry into a row group, where the end bound and the rest of the condition are
 * tested. First has to place the range before Next can go on.
 */
#include "database/memory/XiDbMemoryTable.h"

#include "database/access/XiDbRowGroup.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbRow.h"
#include "script/actions/XiResActionArgument.h"

XI_DEFINE_IDENTITY(XiDbMemoryTableImp)
XI_DEFINE_IDENTITY(XiDbMemoryTableRangeImp)

namespace {

//! A row of several values in a table without a key.
constexpr int32_t kMsgRowsNeedAKey = 2032;

//! Windows-1252 letters in lower case; every other byte stays as it is.
unsigned char FoldByte(unsigned char byte) {
  // Capital and small letters lie 0x20 apart here, so 'A' (0x41) becomes 0x61. The byte 0xd7 is
  // the multiplication sign in the middle of the capitals and has no small form.
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xc0 && byte <= 0xde && byte != 0xd7))
    return static_cast<unsigned char>(byte + 0x20);
  if (byte == 0x8a || byte == 0x8c || byte == 0x8e) // S, OE and Z with caron or ligature
    return static_cast<unsigned char>(byte + 0x10);
  return byte == 0x9f ? 0xff : byte; // Y with diaeresis
}

bool IsText(const XiValue& value) {
  const XiTypeCode code = value->GetTypeCode();
  return code == XiTypeCode::String || code == XiTypeCode::VarString;
}

// Reduces a difference to -1, 0 or 1, for example -32 to -1. Callers may then negate it for a
// descending field without overflow.
int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }

//! Two key values: texts by the case fold when case is ignored, else the
//! values' own order with nulls first.
int32_t CompareKeyValues(const XiValue& left, const XiValue& right, bool caseSensitive) {
  // A missing value sorts before a present one, and two missing values are equal, so the order
  // stays complete when a row lacks the column.
  if (!left || !right)
    return left ? 1 : (right ? -1 : 0);
  // The fold applies when both sides are texts and neither is null; other pairs use the order of
  // the values themselves, even in a table that ignores case.
  if (!caseSensitive && !left->IsNull() && !right->IsNull() && IsText(left) && IsText(right))
    return Sign(xidb::CompareFolded(left.AsString().GetText(), right.AsString().GetText()));
  return Sign(left->Compare(*right, kNullsFirst));
}

XiValue ValueAt(const XiDbRowImp& row, const XiDbIndexFieldImp& field) {
  // Gives an empty value when the index field has no table field or the row is too short;
  // CompareKeyValues can deal with that.
  const int32_t position = field.GetField() ? field.GetField()->GetPosition() : -1;
  return position >= 0 && position < row.GetColumnCount() ? row.ColumnAt(position)->GetValue() : XiValue();
}

// The list holds untyped pointers, so the entries have to be deleted as their real type before
// Clear drops the nodes that lead to them.
void DeleteEntries(XiSkipList& list) {
  XiSkipListIter iter(list);
  for (bool more = iter.First(); more; more = iter.Next())
    delete static_cast<XiDbMemoryRowEntry*>(iter.Current());
  list.Clear();
}

} // namespace

int32_t xidb::CompareFolded(const char* left, const char* right) {
  auto l = reinterpret_cast<const unsigned char*>(left);
  auto r = reinterpret_cast<const unsigned char*>(right);
  // Stops at the end of the left text or at the first difference. An ended text counts as 0 there,
  // so a prefix sorts first: "ab" against "ABC" gives 0 - 0x63 = -99.
  for (; *l && FoldByte(*l) == FoldByte(*r); ++l, ++r) {
  }
  return static_cast<int32_t>(FoldByte(*l)) - static_cast<int32_t>(FoldByte(*r));
}

// Orders entries field by field; the first field that differs decides. The index and the case rule
// are taken from the entry, the number of fields from the key.
int32_t XiDbMemoryRowEntry::Compare(const void* entry, const void* key) {
  const auto& mine = *static_cast<const XiDbMemoryRowEntry*>(entry);
  const auto& other = *static_cast<const XiDbMemoryRowEntry*>(key);
  const XiDbIndexImp& index = *mine.index;
  // A negative count means all index fields. A smaller one compares just the leading fields, so a
  // key with count 1 equals every entry that shares its first field, which is how a range seeks
  // with a partial bound.
  const int32_t count = other.fieldCount < 0 ? index.FieldCount() : std::min(other.fieldCount, index.FieldCount());
  for (int32_t position = 0; position < count; ++position) {
    const XiDbIndexFieldImp& field = index.IndexFieldAt(position);
    const int32_t result =
        CompareKeyValues(ValueAt(*mine.row, field), ValueAt(*other.row, field), mine.caseSensitive != 0);
    if (result != 0)
      return field.IsDescending() ? -result : result;
  }
  return 0;
}

XiDbMemoryTableImp::XiDbMemoryTableImp(const XiString& name, XiDbDatabaseImp* database, bool caseInsensitive)
    : XiDbTableImp(name, database), caseInsensitive_(caseInsensitive ? 1 : 0) {
  SetMemoryTableClassId(StaticClassId()); // memory tables write without a driver transaction
}

// The lists don't know the type of their entries, so these are deleted while the lists still
// exist.
XiDbMemoryTableImp::~XiDbMemoryTableImp() { RemoveAllRows(); }


XiDbTable XiDbMemoryTableImp::MakeFromDefinition(XiResNodeReader& reader, XiDbDatabaseImp* database,
                                                 XiDbContextImp* context) {
  // The handle keeps the table alive while the definition is read and lets go of it when the key
  // check fails, in which case the caller gets an empty table.
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(), database));
  (void)xidb::ReadComposite(reader, [&] { return table->ReadDefinitionProperty(reader, context); });
  return table->CheckDefinitionHasKey(reader) ? XiDbTable(table.Get()) : XiDbTable();
}

bool XiDbMemoryTableImp::CheckDefinitionHasKey(XiResNodeReader& reader) {
  if (GetIndexCount() > 0)
    return true;
  // Rows live only in index lists: without a key the table could hold nothing.
  (void)reader.MakeError()->Report(xidb::kCodeConflict, xidb::Message(kMsgRowsNeedAKey));
  return false;
}

void XiDbMemoryTableImp::RegisterKind() { RegisterTableKind(kKindId, &MakeFromDefinition); }

// Rows are inserted as they are met. A row that is refused has its error reported through the
// reader, and the property still counts as handled, so reading goes on.
bool XiDbMemoryTableImp::ReadDefinitionProperty(XiResNodeReader& reader, XiDbContextImp* context) {
  switch (reader.GetPropertyId()) {
  case kRowValueId: (void)ReadRow(reader, context, false); return true;
  case kRowId: (void)ReadRow(reader, context, true); return true;
  case kCaseInsensitiveId: caseInsensitive_ = 1; return true;
  default: return ReadProperty(reader, context);
  }
}

XiValue XiDbMemoryTableImp::ReadRowValue(XiResNodeReader& reader, XiDbContextImp* context) {
  XiResActionArgument argument;
  // The argument is read before anything can fail, so the reader has moved past it even if binding
  // gives no value.
  argument.ReadFrom(reader);
  // Without a context the expression is bound in one of its own (literals only).
  const XiResVariableContext own(context ? nullptr : new XiResVariableContextImp());
  XiExprContextImp& scope = context ? static_cast<XiExprContextImp&>(*context) : *own.Get();
  if (!argument.Bind(scope))
    return XiValue();
  return argument.Evaluate(scope, false);
}

// Reads either a single value, which goes into the first column, or a group of values that fill
// the columns from left to right.
bool XiDbMemoryTableImp::ReadRow(XiResNodeReader& reader, XiDbContextImp* context, bool severalValues) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*this);
  if (!severalValues) {
    if (row->GetColumnCount() == 0)
      return false;
    const XiValue value = ReadRowValue(reader, context);
    if (value)
      row->ColumnAt(0)->GetValue()->CopyFrom(*value);
    return InsertDefinitionRow(reader, *row);
  }
  if (!reader.ExpectComposite())
    return false;
  int32_t column = 0;
  while (reader.Next()) {
    // Values beyond the last column and unknown properties are skipped as a whole, so the reader
    // stays in step with the group.
    if (reader.GetPropertyId() != kRowValueId || column >= row->GetColumnCount()) {
      xidb::PassOver(reader);
      continue;
    }
    const XiValue value = ReadRowValue(reader, context);
    if (value)
      row->ColumnAt(column)->GetValue()->CopyFrom(*value);
    // The column moves on even when no value came out, so later values keep their places: if the
    // second of three fails, the third still lands in column 2.
    ++column;
  }
  // The key has to stand before such rows in the definition, since this looks at what has been
  // read so far.
  if (!GetPrimaryKey()) {
    (void)reader.ReportError(xidb::Message(kMsgRowsNeedAKey));
    return false;
  }
  return InsertDefinitionRow(reader, *row);
}

bool XiDbMemoryTableImp::InsertDefinitionRow(XiResNodeReader& reader, XiDbRowImp& row) {
  XiDbDatabaseImp* database = GetDatabase();
  // A table may be built without a database, and the insert then runs without a transaction around
  // it.
  if (database)
    (void)database->BeginLocalTransaction(false);
  const bool inserted = InsertRow(row, false);
  // Ends the transaction after a refused row as well, so that begin and end stay paired.
  // DriverInsert writes nothing when it finds a duplicate.
  if (database)
    (void)database->EndLocalTransaction(true);
  if (!inserted)
    (void)reader.MakeError()->Report(GetErrorRef()->GetCode(), GetErrorRef()->GetMessage());
  return inserted;
}

bool XiDbMemoryTableImp::AddIndex(const XiDbIndex& index) {
  if (!XiDbTableImp::AddIndex(index))
    return false;
  // Adds the list at the same position as the index just accepted. Everything here reaches a list
  // by the index position, so the two must grow together.
  lists_.push_back(std::make_unique<XiSkipList>());
  return true;
}

void XiDbMemoryTableImp::RemoveAllRows() {
  for (const auto& list : lists_)
    DeleteEntries(*list);
}

XiSkipList* XiDbMemoryTableImp::IndexListFor(const XiString& name) const {
  for (int32_t position = 0; position < GetIndexCount(); ++position) {
    if (IndexAt(position)->GetName().Compare(name, 1) == 0)
      return lists_[static_cast<size_t>(position)].get();
  }
  return nullptr;
}

// Walks the first index's list from its start, so the position counts in key order and the cost
// grows with it. Past the end the result is empty; otherwise it is the stored row itself, whose
// key columns mustn't be changed because the list is sorted by them.
XiDbRow XiDbMemoryTableImp::RecordAt(int32_t position) const {
  if (lists_.empty())
    return XiDbRow();
  XiSkipListIter iter(*lists_.front());
  bool more = iter.First();
  for (int32_t at = 0; more && at < position; ++at)
    more = iter.Next();
  return more ? static_cast<XiDbMemoryRowEntry*>(iter.Current())->row : XiDbRow();
}

// Makes a search key that refers to the caller's row instead of copying it. The -1 asks for a
// comparison of all index fields.
XiDbMemoryRowEntry XiDbMemoryTableImp::KeyFor(int32_t position, XiDbRowImp& row) const {
  return XiDbMemoryRowEntry{XiDbRow(&row), IndexAt(position), KeysCaseFlag(), -1};
}

XiDbMemoryRowEntry* XiDbMemoryTableImp::FindEntry(int32_t position, XiDbRowImp& row) const {
  const XiDbMemoryRowEntry key = KeyFor(position, row);
  return static_cast<XiDbMemoryRowEntry*>(IndexListAt(position).Find(&key, &XiDbMemoryRowEntry::Compare));
}

void XiDbMemoryTableImp::Refuse(int32_t code, int32_t message) { ReportError(code, xidb::Message(message)); }

bool XiDbMemoryTableImp::EmptyTable() {
  RemoveAllRows();
  NotifyRefresh(); // views over the table drop the records they show
  return true;
}

// Finds the index by name and needs values for all its fields in the key row. The result row is
// written on a hit and left as it was otherwise.
bool XiDbMemoryTableImp::ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) {
  for (int32_t position = 0; position < GetIndexCount(); ++position) {
    if (IndexAt(position)->GetName().Compare(index.GetName(), 1) != 0)
      continue;
    const XiDbMemoryRowEntry* found = FindEntry(position, keyRow);
    if (!found)
      return false;
    result.CopyValuesFrom(*found->row);
    return true;
  }
  return false;
}

// Gives the first field of a sequential key the highest stored number plus one and writes it into
// the caller's row, who can read it there. With 3 and 7 stored the next is 8; an empty table
// starts at 1.
void XiDbMemoryTableImp::NumberKey(XiDbRowImp& row, bool keepGivenKey) {
  const XiDbKey key = GetPrimaryKey();
  if (!key || !key->IsSequential() || !GetNumberKeysOnInsert() || key->FieldCount() == 0)
    return;
  const int32_t column = key->FieldAt(0)->GetPosition();
  if (column < 0 || column >= row.GetColumnCount())
    return;
  const XiValue value = row.ColumnAt(column)->GetValue();
  // With keepGivenKey set, a number that the caller supplied stays, and just a null one is
  // replaced.
  if (!value || (keepGivenKey && !value->IsNull()))
    return;
  // The highest stored key stands at the end of the key's list (at its start
  // when the field is descending): no walk over every record.
  int32_t highest = 0;
  if (XiSkipList* list = IndexListFor(key->GetName())) {
    XiSkipListIter iter(*list);
    const bool descending = (*key->GetFields().SlotAt(0))->IsDescending();
    // A descending list holds its highest number at the start, an ascending one at the end.
    if (descending ? iter.First() : iter.Last()) {
      const XiValue stored = static_cast<XiDbMemoryRowEntry*>(iter.Current())->row->ColumnAt(column)->GetValue();
      if (stored && !stored->IsNull())
        highest = std::max(highest, stored.AsLong());
    }
  }
  value->CopyFrom(*XiValue::InitFromLong(highest + 1));
}

bool XiDbMemoryTableImp::DriverInsert(XiDbRowImp& row, bool keepGivenKey) {
  // The number must be set before the duplicate check, which searches with the finished key.
  NumberKey(row, keepGivenKey);
  for (int32_t position = 0; position < GetIndexCount(); ++position) {
    // All indexes are checked before the first entry is made, so a duplicate in the second index
    // can't leave the record in the first one alone.
    if (FindEntry(position, row)) {
      Refuse(kCodeDuplicate, kMsgDuplicate);
      return false;
    }
  }
  for (int32_t position = 0; position < GetIndexCount(); ++position) {
    // Each list gets a separate copy of the row, so deleting an entry leaves the other lists
    // intact, and later changes to the caller's row don't disturb the order.
    auto* entry = new XiDbMemoryRowEntry{XiDbRowImp::MakeCopyWithValues(row), IndexAt(position),
                                         KeysCaseFlag(), -1};
    (void)IndexListAt(position).Insert(entry, &XiDbMemoryRowEntry::Compare);
  }
  return true;
}

// The first pass checks all indexes and writes nothing; the second changes them. A null in inPlace
// means that the key of that index changes and its entry has to move.
bool XiDbMemoryTableImp::DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  std::vector<XiDbMemoryRowEntry*> inPlace(static_cast<size_t>(GetIndexCount()), nullptr);
  bool failed = false;
  for (int32_t position = 0; position < GetIndexCount(); ++position) {
    const XiDbMemoryRowEntry oldKey = KeyFor(position, oldRow);
    const XiDbMemoryRowEntry newKey = KeyFor(position, newRow);
    // Equality follows the table's case rule: where case is ignored, a change from "abc" to "ABC"
    // leaves the key unchanged and isn't taken for a duplicate of itself.
    const bool keyUnchanged = XiDbMemoryRowEntry::Compare(&oldKey, &newKey) == 0;
    // A changed key is checked for a duplicate before the old key is looked
    // up, so that the last refusal reported is the missing record's.
    if (!keyUnchanged && FindEntry(position, newRow)) {
      Refuse(kCodeDuplicate, kMsgDuplicate);
      failed = true;
    }
    XiDbMemoryRowEntry* stored = FindEntry(position, oldRow);
    if (!stored) {
      Refuse(kCodeMissing, kMsgMissing);
      failed = true;
    }
    if (keyUnchanged)
      inPlace[static_cast<size_t>(position)] = stored;
  }
  if (failed)
    return false;
  for (int32_t position = 0; position < GetIndexCount(); ++position) {
    if (XiDbMemoryRowEntry* stored = inPlace[static_cast<size_t>(position)]) {
      // The new values compare equal to the old key, so the entry may stay where it is in the
      // list. The copy still matters, as other columns or the spelling of the key may differ.
      stored->row->CopyValuesFrom(newRow);
      continue;
    }
    XiSkipList& list = IndexListAt(position);
    const XiDbMemoryRowEntry oldKey = KeyFor(position, oldRow);
    // Remove hands back the entry, which is deleted here. It has to be found by the old key, under
    // which it is sorted.
    delete static_cast<XiDbMemoryRowEntry*>(list.Remove(&oldKey, &XiDbMemoryRowEntry::Compare));
    auto* entry = new XiDbMemoryRowEntry{XiDbRowImp::MakeCopyWithValues(newRow), IndexAt(position),
                                         KeysCaseFlag(), -1};
    (void)list.Insert(entry, &XiDbMemoryRowEntry::Compare);
  }
  return true;
}

// Looks the record up in all indexes before removing it from the first, so a missing record is
// refused with the lists unchanged.
bool XiDbMemoryTableImp::DriverDelete(XiDbRowImp& row) {
  for (int32_t position = 0; position < GetIndexCount(); ++position) {
    if (!FindEntry(position, row)) {
      Refuse(kCodeMissing, kMsgMissing);
      return false;
    }
  }
  for (int32_t position = 0; position < GetIndexCount(); ++position) {
    const XiDbMemoryRowEntry key = KeyFor(position, row);
    delete static_cast<XiDbMemoryRowEntry*>(IndexListAt(position).Remove(&key, &XiDbMemoryRowEntry::Compare));
  }
  return true;
}

XiDbRange XiDbMemoryTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  return XiDbRange(new XiDbMemoryTableRangeImp(*this, arguments));
}

// Ranges --------------------------------------------------------------------------------------

XiDbMemoryTableRangeImp::XiDbMemoryTableRangeImp(XiDbMemoryTableImp& table, XiDbRangeArgumentsImp& arguments)
    : table_(&table), rowGroup_(arguments.GetRowGroup()), caseSensitive_(table.IsCaseSensitive() ? 1 : 0) {
  // Without a row group from the caller the range makes its own, because the condition is
  // evaluated against the row held there.
  if (!rowGroup_)
    rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(table));
  const XiDbSortOrderImp* wanted = arguments.GetSortOrder().Get();
  for (int32_t index = 0; index < table.GetIndexCount(); ++index) {
    auto bounds = std::make_unique<XiDbIndexBounds>(table.IndexAt(index), arguments.GetCondition(), rowGroup_.Get());
    // The first index is taken as a start, and a later one replaces it when IsBetterThan prefers
    // it for the condition and the wanted order. A table without an index leaves bounds_ empty,
    // and the range then delivers nothing.
    if (!bounds_ || bounds->IsBetterThan(*bounds_, wanted))
      bounds_ = std::move(bounds);
  }
  // Known before the first read, so that the sort order answered is the scan's.
  descending_ = bounds_ && bounds_->LowerCount() == 0 && bounds_->UpperCount() > 0 ? 1 : 0;
}

XiDbMemoryTableRangeImp::~XiDbMemoryTableRangeImp() = default;

XiDbSortOrder XiDbMemoryTableRangeImp::GetSortOrder() {
  // A scan that runs backwards doesn't deliver the index's order, so it answers with no sort order
  // rather than a wrong one.
  return bounds_ && !descending_ ? bounds_->GetIndex()->MakeSortOrder(0) : XiDbSortOrder();
}

// Builds a key row from the lower or upper bounds and fills just the leading index columns that
// have one. The count goes along, so the comparison ignores the columns left unset.
XiDbMemoryRowEntry XiDbMemoryTableRangeImp::KeyFrom(bool lower) {
  const XiDbIndexImp& index = *bounds_->GetIndex();
  const XiDbRow row = XiDbRowImp::MakeForTable(*table_);
  const int32_t count = std::min(lower ? bounds_->LowerCount() : bounds_->UpperCount(), index.FieldCount());
  for (int32_t position = 0; position < count; ++position) {
    const XiValue bound = lower ? bounds_->LowerAt(position) : bounds_->UpperAt(position);
    const XiValue slot = ValueAt(*row, index.IndexFieldAt(position));
    if (bound && slot)
      slot->CopyFrom(*bound);
  }
  return XiDbMemoryRowEntry{row, bounds_->GetIndex(), caseSensitive_, count};
}

// Chooses the starting entry. With a lower bound the scan starts there and runs up; with an upper
// bound alone it starts at that bound and runs down; with neither it starts at the first entry.
bool XiDbMemoryTableRangeImp::Position() {
  bounded_ = 0;
  XiSkipList* list = bounds_ ? table_->IndexListFor(bounds_->GetIndex()->GetName()) : nullptr;
  if (!list)
    return false;
  position_ = std::make_unique<XiSkipListIter>(*list);
  const XiDbIndexBounds& bounds = *bounds_;
  const XiSkipCompare compare = &XiDbMemoryRowEntry::Compare;
  if (bounds.LowerCount() > 0) {
    const XiDbMemoryRowEntry key = KeyFrom(true);
    // An exact seek needs a value for all index fields; with fewer, several entries may match, and
    // the scan has to start at the first of them.
    const bool exact = bounds.UpperCount() > 0 && bounds.IsExact() &&
                       bounds.LowerCount() == bounds.GetIndex()->FieldCount();
    // Set when the scan runs up towards an upper bound, which LoadAndCheckEnd then watches. For
    // "above 2 and up to 5" the seek starts after 2 and the scan ends on loading 6.
    bounded_ = bounds.UpperCount() > 0 ? 1 : 0;
    if (exact)
      return position_->Seek(&key, compare, XiSkipSeek::kExact);
    return position_->Seek(&key, compare, bounds.IsLowerInclusive() ? XiSkipSeek::kAtOrAbove : XiSkipSeek::kAbove);
  }
  if (bounds.UpperCount() == 0)
    return position_->First();
  const XiDbMemoryRowEntry key = KeyFrom(false);
  return position_->Seek(&key, compare, bounds.IsUpperInclusive() ? XiSkipSeek::kAtOrBelow : XiSkipSeek::kBelow);
}

// Copies the current entry into the row group and returns true once it lies past the upper bound.
// The copy comes first, since both this test and the remaining condition read the row from the
// group.
bool XiDbMemoryTableRangeImp::LoadAndCheckEnd() {
  const auto* entry = static_cast<const XiDbMemoryRowEntry*>(position_->Current());
  const XiDbRow main = rowGroup_->GetMainRow();
  main->CopyValuesFrom(*entry->row);
  rowGroup_->PropagateMainChange();
  if (!bounded_)
    return false;
  const XiDbIndexImp& index = *bounds_->GetIndex();
  for (int32_t position = 0; position < bounds_->UpperCount() && position < index.FieldCount(); ++position) {
    const int32_t result =
        CompareKeyValues(ValueAt(*main, index.IndexFieldAt(position)), bounds_->UpperAt(position), caseSensitive_ != 0);
    // An inclusive bound ends the scan above it, an exclusive one already on it: with a bound of
    // 5, the value 5 still counts in the first case and ends the scan in the second.
    if (bounds_->IsUpperInclusive() ? result > 0 : result >= 0)
      return true;
  }
  return false;
}

// Tests the part of the condition that the index bounds don't cover. A missing or null result
// doesn't qualify, just like false.
bool XiDbMemoryTableRangeImp::Qualifies() {
  const XiExpr& residual = bounds_->GetResidual();
  if (!residual)
    return true;
  const XiValue value = residual->Evaluate(rowGroup_->GetContext());
  return value && !value->IsNull() && value.AsBool();
}

// Tells whether the condition is false whatever the record holds, so that a scan can stop early.
// Anything that refers to the table's row is taken as possibly true.
bool XiDbMemoryTableRangeImp::ConditionNeverTrue(const XiExpr& condition) {
  if (!condition)
    return false;
  // One side that is never true settles an And, while an Or needs both.
  if (condition->GetOperator() == XiExprOperator::And)
    return ConditionNeverTrue(condition->GetOperand(0)) || ConditionNeverTrue(condition->GetOperand(1));
  if (condition->GetOperator() == XiExprOperator::Or)
    return ConditionNeverTrue(condition->GetOperand(0)) && ConditionNeverTrue(condition->GetOperand(1));
  const XiDbRow main = rowGroup_->GetMainRow();
  const XiResVariableContext scope = main ? main->GetMemberScope() : XiResVariableContext();
  if (scope && (condition->RefersToScope(scope.Get()) || condition->RefersToScopeMember(scope.Get())))
    return false;
  const XiValue value = condition->Evaluate(rowGroup_->GetContext());
  return value && !value.AsBool();
}

// Goes on from the current entry until one qualifies or the scan ends. At the end the position is
// dropped, which makes further calls of Next return false until First places it again.
bool XiDbMemoryTableRangeImp::Deliver(XiDbRowImp& row, bool first) {
  for (;;) {
    if (LoadAndCheckEnd()) {
      position_.reset();
      return false;
    }
    if (Qualifies()) {
      row.CopyValuesFrom(*rowGroup_->GetMainRow());
      return true;
    }
    // Checked once, after the first record that fails: a condition that doesn't depend on the row
    // won't change for later ones, and the rest of the table needn't be read.
    if (first && ConditionNeverTrue(bounds_->GetResidual())) {
      position_.reset();
      return false;
    }
    first = false;
    if (!(descending_ ? position_->Previous() : position_->Next())) {
      position_.reset();
      return false;
    }
  }
}

bool XiDbMemoryTableRangeImp::First(XiDbRowImp& row) {
  if (!Position()) {
    position_.reset();
    return false;
  }
  return Deliver(row, true);
}

// The row group must still hold the last record loaded, because its main row serves as the search
// key when the entry stood on has been removed.
bool XiDbMemoryTableRangeImp::Next(XiDbRowImp& row) {
  if (!position_)
    return false;
  if (!position_->IsValid()) {
    // The record stood on went: go on after the last one delivered.
    const XiDbMemoryRowEntry key{rowGroup_->GetMainRow(), bounds_->GetIndex(), caseSensitive_, -1};
    // Seeks strictly past the old key in the direction of the scan. If 5 was removed from 3, 5 and
    // 8, an upward scan goes on with 8 and a downward one with 3.
    if (!position_->Seek(&key, &XiDbMemoryRowEntry::Compare, descending_ ? XiSkipSeek::kBelow : XiSkipSeek::kAbove)) {
      position_.reset();
      return false;
    }
  } else if (!(descending_ ? position_->Previous() : position_->Next())) {
    position_.reset();
    return false;
  }
  return Deliver(row, false);
}

int32_t XiDbMemoryTableRangeImp::Count(bool quick) {
  if (!bounds_)
    return 0;
  // Without bounds and a remaining condition all records match, and the table's own count will do.
  if (bounds_->LowerCount() == 0 && bounds_->UpperCount() == 0 && !bounds_->GetResidual())
    return table_->GetRecordCount();
  // A quick count doesn't scan; -1 says that the number isn't known, in contrast to 0.
  if (quick)
    return -1;
  const XiDbRow row = XiDbRowImp::MakeCopy(*rowGroup_->GetMainRow());
  int32_t count = 0;
  // Counting runs through First and Next of this same range, so it moves the position to the end
  // and overwrites the row group. A caller in the middle of reading has to start again with First.
  for (bool found = First(*row); found; found = Next(*row))
    ++count;
  return count;
}
