/*
 * Builds keys and indexes from definition nodes, as copies for another table or, for an index,
 * from a key, and turns an index into a sort order. Reading resolves field names in the table and
 * copying goes by position, so the table's fields must be in place before either. The two helpers
 * for index fields are shared with foreign keys.
 */
#include "database/model/XiDbKey.h"

#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiDbKeyImp)
XI_DEFINE_IDENTITY(XiDbIndexImp)

namespace {

// Given to every key that ReadFrom makes. An index made from such a key bears the same name, which
// is why reading an index reports it.
constexpr const char* kPrimaryName = "Primary";

} // namespace

void xidb::ReadIndexField(XiResNodeReader& reader, XiDbTableImp& table, XiDbIndexFieldList& fields,
                          bool descending) {
  const XiDbField field = table.FindField(reader.GetName());
  if (!field) {
    (void)reader.ReportInvalidValue();
    // Nothing is appended, so the list ends up shorter than the definition, and later fields move
    // up one index.
    return;
  }
  fields.Append(XiDbIndexField(new XiDbIndexFieldImp(field, descending)));
}

void xidb::CopyIndexFields(const XiDbIndexFieldList& source, XiDbTableImp& table, XiDbIndexFieldList& target) {
  for (int32_t index = 0; index < source.Count(); ++index) {
    const XiDbField& field = (*source.SlotAt(index))->GetField();
    const int32_t position = field ? field->GetPosition() : -1;
    // Source fields at positions 2 and 0 become the new table's fields 2 and 0, in that order. A
    // position out of range still appends an entry, with an empty field, so the count and the
    // pairing by index hold; users of the list must test for null.
    const XiDbField own = position >= 0 && position < table.GetFieldCount() ? XiDbField(table.FieldAt(position))
                                                                            : XiDbField();
    target.Append(XiDbIndexField(new XiDbIndexFieldImp(own, false)));
  }
}

XiDbKeyImp::XiDbKeyImp(const XiString& name, bool alternate) : name_(name), alternate_(alternate ? 1 : 0) {}

XiDbKey XiDbKeyImp::ReadFrom(XiResNodeReader& reader, XiDbTableImp& table) {
  XiDbKey key(new XiDbKeyImp(kPrimaryName, false));
  (void)xidb::ReadComposite(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kFieldId: xidb::ReadIndexField(reader, table, key->fields_, false); return true;
    case kSequentialId: key->SetSequential(reader.GetBool()); return true;
    case kIdentityId:
      // Properties apply in the order read: a later sequential flag still
      // overrides the one an identity flag sets.
      key->identity_ = reader.GetBool() ? 1 : 0;
      if (key->identity_)
        key->sequential_ = 1;
      return true;
    default: return false;
    }
  });
  // Done after all properties are read, so every field is covered wherever it stood in the
  // definition. This changes the table's own field objects, not copies.
  for (int32_t index = 0; index < key->FieldCount(); ++index) {
    if (XiDbFieldImp* field = key->FieldAt(index))
      field->SetAllowNull(false);
  }
  // The identity checks wait until here because the flag may be read before the fields. The count
  // is tested first, so a key gets at most one of the two messages.
  if (!key->identity_)
    return key;
  if (key->FieldCount() != 1)
    (void)reader.ReportError(xidb::Message(xidb::kMsgIdentityFields, key->name_.GetText(), table.GetName().GetText()));
  else if (!key->HasIdentityShape())
    (void)reader.ReportError(xidb::Message(xidb::kMsgIdentityType, key->name_.GetText(), table.GetName().GetText()));
  return key;
}

XiDbKey XiDbKeyImp::MakeCopy(const XiDbKeyImp& source, XiDbTableImp& table) {
  XiDbKey key(new XiDbKeyImp(source.name_, source.alternate_ != 0));
  key->sequential_ = source.sequential_;
  key->identity_ = source.identity_;
  xidb::CopyIndexFields(source.fields_, table, key->fields_);
  return key;
}

bool XiDbKeyImp::HasIdentityShape() const {
  if (fields_.Count() != 1)
    return false;
  const XiDbFieldImp* field = FieldAt(0);
  if (!field || !field->GetType())
    return false;
  const XiTypeCode code = field->GetType()->GetTypeCode();
  return code == XiTypeCode::ShortInt || code == XiTypeCode::LongInt;
}

// The fields must be added before the flag is set. A refused request leaves the flag as it was.
bool XiDbKeyImp::SetIdentity(bool flag) {
  if (!flag) {
    identity_ = 0;
    return true;
  }
  if (!HasIdentityShape())
    return false;
  identity_ = 1;
  return true;
}

XiDbIndex XiDbIndexImp::ReadFrom(XiResNodeReader& reader, XiDbTableImp& table) {
  XiDbIndex index(new XiDbIndexImp(XiString(), false));
  (void)xidb::ReadComposite(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kNameId:
      index->name_ = reader.GetName();
      if (index->name_.Equals(kPrimaryName))
        (void)reader.ReportError(xidb::Message(xidb::kMsgIndexNamedPrimary));
      return true;
    // Ascending and descending fields go into the same list, so their order in the definition is
    // the order of the sort columns.
    case kFieldId: xidb::ReadIndexField(reader, table, index->fields_, false); return true;
    case kDescendingFieldId: xidb::ReadIndexField(reader, table, index->fields_, true); return true;
    case kUniqueId: index->unique_ = reader.GetBool() ? 1 : 0; return true;
    default: return false;
    }
  });
  return index;
}

XiDbIndex XiDbIndexImp::MakeCopy(const XiDbIndexImp& source, XiDbTableImp& table) {
  XiDbIndex index(new XiDbIndexImp(source.name_, source.unique_ != 0));
  xidb::CopyIndexFields(source.fields_, table, index->fields_);
  return index;
}

// The index shares the key's index field objects, but has its own list: a field added to the key
// afterwards does not reach the index.
XiDbIndex XiDbIndexImp::MakeFromKey(const XiDbKeyImp& key) {
  XiDbIndex index(new XiDbIndexImp(key.GetName(), true));
  for (int32_t position = 0; position < key.FieldCount(); ++position)
    index->fields_.Append(*key.GetFields().SlotAt(position));
  return index;
}

// Positions are taken at the time of the call. With row 0, a descending field at position 3 gives
// the order column (0, 3, descending); an entry without a field gives position -1.
XiDbSortOrder XiDbIndexImp::MakeSortOrder(int32_t rowIndex) const {
  XiDbSortOrder order(new XiDbSortOrderImp());
  for (int32_t index = 0; index < fields_.Count(); ++index) {
    const XiDbIndexFieldImp& field = IndexFieldAt(index);
    const int32_t position = field.GetField() ? field.GetField()->GetPosition() : -1;
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(rowIndex, position, field.IsDescending())));
  }
  return order;
}
