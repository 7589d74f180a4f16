// Reading a table definition: the table element's properties, one at a time.
#include "database/model/XiDbTable.h"

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"

namespace {

//! The stored names of the tables of databases that need them unique.
XiStringArray& StoredTableNames() {
  // One list serves every table in the process, whichever database it belongs to, so equal stored
  // names collide across databases until ResetTableStoredNameList empties it.
  static XiStringArray names(10);
  return names;
}

XiDbPostProcessingFactory& PostProcessingFactory() {
  static XiDbPostProcessingFactory factory = nullptr;
  return factory;
}

} // namespace

// The factory is looked up when a post-processing property is read, so it must be set before then;
// tables already read keep what they have.
void XiDbTableImp::SetPostProcessingFactory(XiDbPostProcessingFactory factory) {
  PostProcessingFactory() = factory;
}

void XiDbTableImp::ResetTableStoredNameList() { StoredTableNames().RemoveAll(); }

bool XiDbTableImp::IsStoredNameListed(const XiString& name) { return StoredTableNames().Find(name) >= 0; }

void XiDbTableImp::ReleaseStoredName() {
  // An empty name is never in the list, because ReadStoredName refuses it before appending.
  if (storedName_.IsEmpty())
    return;
  const int32_t index = StoredTableNames().Find(storedName_);
  if (index >= 0)
    StoredTableNames().RemoveAt(index);
}

void XiDbTableImp::ReadDefinition(XiResNodeReader& reader, XiExprContextImp* context) {
  // The caller holds a handle on the table, so the handles that the members
  // take and drop while they are read cannot free it.
  (void)xidb::ReadComposite(reader, [&] { return ReadProperty(reader, context); });
}

bool XiDbTableImp::ReadProperty(XiResNodeReader& reader, XiExprContextImp* context) {
  const int32_t propertyId = reader.GetPropertyId();
  switch (propertyId) {
  case kNameId: SetName(reader.GetName()); return true;
  case kFieldId:
  case kIndexId:
  case kKeyId:
  case kForeignKeyId: ReadMember(reader, context, propertyId); return true;
  case kHiddenId: hidden_ = reader.GetBool() ? 1 : 0; return true;
  case kStoredNameId: ReadStoredName(reader); return true;
  case kOwnerId: ownerName_ = reader.GetString(); return true;
  case kCreationStatementId: creationStatement_ = reader.GetString(); return true;
  case kPostProcessingId: ReadPostProcessing(reader, context); return true;
  default: return ReadIntegrityRule(reader, context);
  }
}

void XiDbTableImp::ReadMember(XiResNodeReader& reader, XiExprContextImp* context, int32_t propertyId) {
  bool added = false;
  switch (propertyId) {
  case kFieldId: {
    // With a database present, this is the same condition under which ReadStoredName leaves the
    // table's name unlisted.
    const bool shared = database_ && (database_->IsDefinitionModeTwo() || !database_->ReadsTables());
    // The stored name is passed as it stands now, so a field that precedes the stored-name
    // property is read without it.
    added = AddField(XiDbFieldImp::ReadFrom(reader, database_, context, storedName_, shared), true);
    break;
  }
  case kIndexId: added = AddIndex(XiDbIndexImp::ReadFrom(reader, *this)); break;
  case kKeyId: added = AddKey(XiDbKeyImp::ReadFrom(reader, *this)); break;
  default: added = AddForeignKey(XiDbForeignKeyImp::ReadFrom(reader, *this, database_, context)); break;
  }
  if (added)
    return;
  (void)reader.ReportError(error_->GetMessage());
  // The message has gone to the reader by now; clearing it keeps one refused member from leaving
  // the table in error while the remaining properties are read.
  error_->Clear();
}

void XiDbTableImp::ReadStoredName(XiResNodeReader& reader) {
  storedName_ = reader.GetName();
  if (!database_ || database_->IsDefinitionModeTwo() || !database_->ReadsTables())
    return;
  // If two listed tables both carry "T1", the first appends it; for the second, Find answers 0 or
  // more, so the name is reported and dropped.
  if (storedName_.IsEmpty() || StoredTableNames().Find(storedName_) >= 0) {
    (void)reader.ReportError(
        xidb::Message(xidb::kMsgDuplicateTableStoredName, storedName_.GetText(), name_.GetText()));
    // Emptied only after the message has used it. ReleaseStoredName then returns early for this
    // table and leaves the other table's entry in place.
    storedName_ = XiString();
    return;
  }
  StoredTableNames().Append(storedName_);
}

void XiDbTableImp::ReadPostProcessing(XiResNodeReader& reader, XiExprContextImp* context) {
  const XiDbPostProcessingFactory factory = PostProcessingFactory();
  if (!factory) {
    (void)reader.ReportError(xidb::Message(xidb::kMsgNoPostProcessing));
    xidb::PassOver(reader);
    return;
  }
  // The factory receives a table that is still being read: properties that come later in the
  // definition are not set yet.
  postProcessing_ = factory(reader, *this, context);
}

bool XiDbTableImp::ReadIntegrityRule(XiResNodeReader& reader, XiExprContextImp* context) {
  // The leading :: is needed, since the plain name would find this three-parameter member and hide
  // the free function.
  return ::ReadIntegrityRule(integrityCheck_, reader, *this, context);
}
