#include "database/access/XiDbSearchAccessRow.h"

#include "core/XiExprTextInfo.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "database/model/XiDbUnresolved.h"

XI_DEFINE_IDENTITY(XiDbSearchAccessRowImp)

namespace {

bool InPlaceholder(const XiDbTableImp* table) {
  const XiDbDatabaseImp* database = table ? table->GetDatabase() : nullptr;
  return database && database->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId());
}

//! The fields of the same names in the table, in order.
void Rebuild(XiTypedArray<XiDbField>& fields, const XiDbTableImp* table) {
  if (!table)
    return;
  XiTypedArray<XiDbField> rebuilt(10);
  for (int32_t index = 0; index < fields.Count(); ++index) {
    const XiDbField found = table->FindField((*fields.SlotAt(index))->GetName());
    if (found)
      rebuilt.Append(found);
  }
  fields = std::move(rebuilt);
}

} // namespace

XiDbSearchAccessRowImp::XiDbSearchAccessRowImp(const XiDbAccessRow& master, XiResNodeReader& reader,
                                               XiExprContextImp* context)
    : master_(master.Get()) {
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      if (!ReadProperty(reader, context))
        reader.ReportUnexpectedProperty();
    }
  }
  NoteKeyPending();
}

XiDbSearchAccessRowImp::XiDbSearchAccessRowImp(const XiDbAccessRow& newMaster, const XiDbSearchAccessRowImp& source)
    : XiDbAccessRowImp(source), master_(newMaster.Get()), foreignKey_(source.foreignKey_) {
  NoteKeyPending();
  for (int32_t index = 0; index < source.ownFields_.Count(); ++index)
    ownFields_.Append(*source.ownFields_.SlotAt(index));
  for (int32_t index = 0; index < source.masterFields_.Count(); ++index)
    masterFields_.Append(*source.masterFields_.SlotAt(index));
}

void XiDbSearchAccessRowImp::NoteKeyPending() {
  if (foreignKey_ && (InPlaceholder(foreignKey_->GetOwningTable()) || InPlaceholder(foreignKey_->GetReferencedTable())))
    NotePendingFirst();
}

bool XiDbSearchAccessRowImp::ReadProperty(XiResNodeReader& reader, XiExprContextImp* context) {
  switch (reader.GetPropertyId()) {
  case kNameId: (void)SetName(reader.GetName()); return true;
  case kTableId: ReadTable(reader, context); return true;
  case kForeignKeyId: ReadForeignKey(reader); return true;
  case kLabelId: SetLabel(reader.GetName()); return true;
  case kPairId: ReadPair(reader); return true;
  default: return false;
  }
}

void XiDbSearchAccessRowImp::ReadTable(XiResNodeReader& reader, XiExprContextImp* context) {
  if (!master_)
    return;
  const XiDbTableImp* masterTable = master_->GetTable();
  const XiDbTable table =
      LookupInDatabaseContext(context, reader.GetName(), masterTable ? masterTable->GetDatabase() : nullptr);
  if (!table) {
    reader.ReportInvalidValue();
    return;
  }
  SetTable(table.Get());
  (void)SetName(table->GetName());
  if (!table->CanSearch())
    reader.ReportError(xidb::Message(kMsgCannotSearch, table->GetName().GetText()));
}

void XiDbSearchAccessRowImp::ReadForeignKey(XiResNodeReader& reader) {
  if (!master_ || !GetTable())
    return;
  const XiDbForeignKey key = GetTable()->FindForeignKey(reader.GetName());
  if (!key) {
    reader.ReportInvalidValue();
    return;
  }
  foreignKey_ = key;
  for (int32_t index = 0; index < key->FieldCount(); ++index)
    ownFields_.Append((*key->GetFields().SlotAt(index))->GetField());
  const XiDbTableImp* parent = key->GetReferencedTable();
  const XiDbIndex index = parent && parent->GetIndexCount() > 0 ? parent->IndexAt(0) : XiDbIndex();
  for (int32_t field = 0; index && field < index->FieldCount(); ++field)
    masterFields_.Append(index->IndexFieldAt(field).GetField());
}

void XiDbSearchAccessRowImp::ReadPair(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id != kOwnFieldId && id != kMasterFieldId) {
      reader.ReportUnexpectedProperty();
      continue;
    }
    const XiDbTableImp* table = id == kOwnFieldId ? GetTable() : (master_ ? master_->GetTable() : nullptr);
    const XiDbField field = table ? table->FindField(reader.GetName()) : XiDbField();
    if (!field) {
      reader.ReportInvalidValue();
      continue;
    }
    (id == kOwnFieldId ? ownFields_ : masterFields_).Append(field);
  }
}

XiString XiDbSearchAccessRowImp::GetRestrictionText() {
  XiString text = XiDbAccessRowImp::GetRestrictionText();
  const XiString masterName = master_ ? master_->GetName() : XiString();
  for (int32_t index = 0; index < ownFields_.Count() && index < masterFields_.Count(); ++index) {
    if (!text.IsEmpty())
      text += " && ";
    text += masterName;
    text += ".";
    text += (*masterFields_.SlotAt(index))->GetName();
    text += " == ";
    text += GetName();
    text += ".";
    text += (*ownFields_.SlotAt(index))->GetName();
  }
  return text;
}

bool XiDbSearchAccessRowImp::DependsOn(const XiDbAccessRowImp& other) const {
  return master_ && (&other == master_ || master_->DependsOn(other));
}

XiString XiDbSearchAccessRowImp::SideText(const XiTypedArray<XiDbField>& fields, bool qualified) const {
  const XiDbDatabaseImp* database = GetTable() ? GetTable()->GetDatabase() : nullptr;
  const char quote = database ? database->GetQuoteChar() : '"';
  const auto quoted = [quote](const XiString& name) { return XiExprTextInfoImp::QuoteName(quote, name); };
  XiString text;
  for (int32_t index = 0; index < fields.Count(); ++index) {
    if (index > 0)
      text += ", ";
    if (qualified) {
      text += quoted(master_ ? master_->GetName() : XiString());
      text += ".";
    }
    text += quoted((*fields.SlotAt(index))->GetName());
  }
  if (!qualified || fields.Count() < 2)
    return text;
  // The master side of a link of several fields is a row value.
  XiString row("(");
  row += text;
  row += ")";
  return row;
}

XiString XiDbSearchAccessRowImp::GetSearchText() const { return SideText(ownFields_, false); }

XiString XiDbSearchAccessRowImp::GetSearchConditionText() const { return SideText(masterFields_, true); }

XiDbAccessRowImp* XiDbSearchAccessRowImp::CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) {
  const XiDbAccessRow clone(new XiDbSearchAccessRowImp(master, *this));
  group.AddAccessRow(clone, XiError());
  return clone.Get();
}

void XiDbSearchAccessRowImp::CollectSearchPositions(int32_t masterRowIndex,
                                                    XiTypedArray<XiDbArrayPosition>& masterPositions,
                                                    int32_t ownRowIndex,
                                                    XiTypedArray<XiDbArrayPosition>& ownPositions) const {
  for (int32_t index = 0; index < masterFields_.Count(); ++index)
    masterPositions.Append(
        XiDbArrayPosition(new XiDbArrayPositionImp(masterRowIndex, (*masterFields_.SlotAt(index))->GetPosition())));
  for (int32_t index = 0; index < ownFields_.Count(); ++index)
    ownPositions.Append(
        XiDbArrayPosition(new XiDbArrayPositionImp(ownRowIndex, (*ownFields_.SlotAt(index))->GetPosition())));
}

bool XiDbSearchAccessRowImp::ResolveTable(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved) {
  const bool key = !foreignKey_ || foreignKey_->RebindToDatabase(unresolved, resolved);
  XiDbTableImp* table = GetTable();
  if (!table || unresolved.FindTable(table->GetName()).Get() != table)
    return key && !InPlaceholder(table);
  const XiDbTable moved = resolved.FindTable(table->GetName());
  SetTable(moved.Get());
  Rebuild(ownFields_, moved.Get());
  Rebuild(masterFields_, foreignKey_ ? foreignKey_->GetReferencedTable() : (master_ ? master_->GetTable() : nullptr));
  return key;
}
