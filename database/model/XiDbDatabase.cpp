/*
 * Builds a database from its definition, keeps its tables, domains and sets, and links foreign
 * keys to tables that become known later. Construction resets the state, registers the database
 * with the context and only then reads the definition, so names can already be resolved through
 * the context during reading. A foreign key whose table is unknown waits in pending_ until
 * AddTable brings a table of that name, the context resolves it, or it is reported as unresolved.
 * At this level closing the driver means closing the storage of each table.
 */
#include "database/model/XiDbDatabase.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiDbDatabaseImp)

XiDbDatabaseImp::XiDbDatabaseImp() : error_(new XiErrorImp()) { Reset(XiString()); }

XiDbDatabaseImp::~XiDbDatabaseImp() {
  if (open_) {
    (void)XiDbDatabaseImp::CloseDriver(); // a driver's part of the object is gone already
    open_ = 0;
  }
  pending_.clear();
  // Tables that outlive the database (held by rows groups or change records)
  // keep no pointer to it.
  for (int32_t index = 0; index < tables_.Count(); ++index) {
    XiDbTableImp& table = **tables_.SlotAt(index);
    // A table that points to another database by now keeps that pointer.
    if (table.GetDatabase() == this)
      table.SetDatabase(nullptr);
  }
}

void XiDbDatabaseImp::Register(XiDbContextImp* context) {
  // The context's list takes a reference before any other handle is made, so
  // the handles made and dropped while registering cannot free the database.
  if (context)
    context->AddDatabase(*this);
}

// Unlike ConstructBase, this must not ask the context for its first database: GetFirstDatabase
// calls it while the list is still empty, and the two would call each other without end.
void XiDbDatabaseImp::ConstructDefault(XiDbContextImp* context) {
  Reset(XiString());
  defaultDatabase_ = 1;
  hidden_ = 1;
  contextDatabase_ = 0;
  Register(context);
}

void XiDbDatabaseImp::ConstructBase(const XiString& name, XiDbContextImp* context, int32_t mode) {
  if (context)
    (void)context->GetFirstDatabase(); // so that the default database stays first
  Reset(name);
  // Mode 2 gives definitionModeTwo_ 1 and readsTables_ 0, mode 3 gives 0 and 0, and other modes
  // give 0 and 1.
  definitionModeTwo_ = mode == 2 ? 1 : 0;
  readsTables_ = mode != 2 && mode != 3 ? 1 : 0;
  Register(context);
}

void XiDbDatabaseImp::ConstructFromDefinition(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                                              const XiString& name) {
  // "database" is a provisional name that stays if the definition has no name property.
  ConstructBase("database", context, mode);
  (void)xidb::ReadComposite(reader, [&] { return ReadProperty(reader, context, mode); });
  // A name passed in replaces the one read, and the context then finds the database under it. With
  // "stock" in the definition and "copy" passed, definitionName_ is "stock" and name_ is "copy".
  if (!name.IsEmpty()) {
    definitionName_ = name_;
    name_ = name;
  }
  // When references are deferred they stay in pending_ for ResolvePendingThroughContext. Without a
  // context they are reported at once.
  if (!context || !context->DefersReferences())
    ReportUnresolvedReferences();
}

// Sets the state to that of a closed database but closes nothing, and leaves tables, domains, sets
// and pending references alone. It clears contextLink_, so it has to run before Register, which
// sets the link through AddDatabase.
void XiDbDatabaseImp::Reset(const XiString& name) {
  closingFlag_ = 0;
  contextDatabase_ = 0;
  name_ = name;
  location_ = kClosedLocation;
  schemaChanged_ = 0;
  workOnCopy_ = 0;
  workOnCopyRequested_ = 0;
  open_ = 0;
  traceStatements_ = 0;
  traceDefinition_ = 0;
  checkStoredTables_ = 1;
  tableOption_ = 1;
  serverOption_ = 0;
  defaultDatabase_ = 0;
  networkOption_ = 0;
  contextLink_ = nullptr;
  createSystemTables_ = 1;
  definitionModeTwo_ = 0;
  readsTables_ = 1;
  writeProtected_ = 0;
  ignoreServerForeignKeys_ = 0;
  checkOption_ = 0;
  logicalKeepLog_ = 0;
  logicalDepth_ = 0;
  localTransaction_ = 0;
  driverDepth_ = 0;
  replaying_ = 0;
  driverKeepLog_ = 0;
  levelMarks_.clear();
}

// Definition ------------------------------------------------------------------------------

bool XiDbDatabaseImp::ReadProperty(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetName(); return true;
  case kDomainId: (void)AddDomain(XiDbDomainImp::ReadFrom(reader)); return true; // a duplicate is dropped
  case kVersionId: version_ = reader.GetString(); return true;
  case kTraceDefinitionId: traceDefinition_ = reader.GetBool() ? 1 : 0; return true;
  case kTableOptionId: tableOption_ = reader.GetBool() ? 1 : 0; return true;
  case kCreateSystemTablesId: createSystemTables_ = reader.GetBool() ? 1 : 0; return true;
  default: break;
  }
  // Tables are made in modes 0, 2 and 3; in other modes the property is passed over and still
  // counts as handled.
  if (mode != 0 && mode != 2 && mode != 3) {
    xidb::PassOver(reader);
    return true;
  }
  // Unresolved references are not reported per table, since a foreign key may name a table that
  // comes later in the definition.
  const XiDbTable table = MakeTable(reader, context, false);
  if (!table)
    return false;
  (void)AddTableFromDefinition(reader, table); // a refused table has been reported
  return true;
}

// The table is only made, not added. With reportUnresolved set, all pending references of the
// database are reported and dropped, not just those of this table.
XiDbTable XiDbDatabaseImp::MakeTable(XiResNodeReader& reader, XiDbContextImp* context, bool reportUnresolved) {
  const XiDbTableMaker maker = FindTableKind(reader.GetPropertyId());
  if (!maker)
    return XiDbTable();
  XiDbTable table = maker(reader, this, context);
  if (reportUnresolved)
    ReportUnresolvedReferences();
  return table;
}

bool XiDbDatabaseImp::AddTableFromDefinition(XiResNodeReader& reader, const XiDbTable& table) {
  if (!table)
    return false;
  // The table's own error goes first, so that a table which failed while being read is reported
  // with its cause and not with a missing primary key.
  if (table->GetErrorRef()->HasError()) {
    (void)reader.ReportError(table->GetErrorRef()->GetMessage());
    return false;
  }
  if (!table->GetPrimaryKey()) {
    (void)reader.ReportError(xidb::Message(xidb::kMsgNoPrimaryKey));
    return false;
  }
  return AddTable(table);
}

bool XiDbDatabaseImp::AddTable(const XiDbTable& table) {
  if (!table || FindTable(table->GetName()))
    return false;
  tables_.Append(table);
  // The index stays put after an erase because the next entry moves into its place. With keys
  // waiting for "item", "order" and "item", the first is linked and erased, "order" is now at 0
  // and is passed, and the last is linked at 1, leaving "order" pending.
  for (size_t index = 0; index < pending_.size();) {
    if (pending_[index]->tableName.Equals(table->GetName())) {
      LinkPending(*pending_[index], *table);
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
      ++index;
    }
  }
  return true;
}

// The referenced table is set before the check so that the definition can be checked against it. A
// foreign key that fails is taken from its owning table, with the sink passed along for the error.
// The pending entry's handle keeps the key alive meanwhile, so callers erase the entry only
// afterwards, whatever the outcome.
void XiDbDatabaseImp::LinkPending(XiDbPendingReference& reference, XiDbTableImp& table) {
  XiDbForeignKeyImp& foreignKey = *reference.foreignKey;
  foreignKey.SetReferencedTable(&table);
  if (!foreignKey.CheckDefinition(reference.sink) && foreignKey.GetOwningTable())
    foreignKey.GetOwningTable()->RemoveForeignKey(&foreignKey);
}

// The list may hold the last reference, so the caller should not use the pointer after a true
// result unless it has a handle of its own.
bool XiDbDatabaseImp::RemoveTable(const XiDbTableImp* table) {
  for (int32_t index = 0; index < tables_.Count(); ++index) {
    if (tables_.SlotAt(index)->Get() == table) {
      tables_.RemoveAt(index);
      return true;
    }
  }
  return false;
}

bool XiDbDatabaseImp::AddDomain(const XiDbDomain& domain) { return domains_.InsertHandle(domain); }

bool XiDbDatabaseImp::AddSet(const XiDbSet& set) {
  if (!sets_.InsertHandle(set))
    return false;
  // The tables learn of the set only once the database has accepted it. Either end may be missing.
  if (XiDbTableImp* first = set->GetFirstTable())
    (void)first->AddSet(set);
  if (XiDbTableImp* second = set->GetSecondTable())
    (void)second->AddSet(set);
  return true;
}

XiDbDomain XiDbDatabaseImp::FindDomain(const XiString& name) const { return domains_.FindByName(name); }

XiDbTable XiDbDatabaseImp::FindTable(const XiString& name) const {
  // Callers such as AddTable take an empty handle as "not found", so a miss has to yield a slot
  // with an empty handle, not a null pointer.
  return *tables_.FindIf(name, &XiTypedArray<XiDbTable>::CompareName);
}

// Nothing is looked up here. AddTable links only when a table is added, so a key to a table
// already listed would wait until it is resolved through the context or reported.
void XiDbDatabaseImp::AddPendingReference(const XiDbForeignKey& foreignKey, const XiString& tableName,
                                          const XiResErrorReference& origin, const XiError& sink) {
  pending_.push_back(std::make_unique<XiDbPendingReference>(XiDbPendingReference{foreignKey, tableName, origin, sink}));
}

// Also reaches tables of other databases: "stock.items" is split by the context's lookup, while
// AddTable compares with the table's own name. The context's first database is tried first for
// plain names. Entries without a table stay pending.
void XiDbDatabaseImp::ResolvePendingThroughContext(XiExprContextImp* context) {
  const XiDbDatabase first = GetFromDatabaseContext(context);
  for (size_t index = 0; index < pending_.size();) {
    const XiDbTable table = LookupInDatabaseContext(context, pending_[index]->tableName, first.Get());
    if (!table) {
      ++index;
      continue;
    }
    LinkPending(*pending_[index], *table);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

void XiDbDatabaseImp::ReportUnresolvedReferences() {
  // Taken out first: a report may reach code that adds references again.
  std::vector<std::unique_ptr<XiDbPendingReference>> pending = std::move(pending_);
  pending_.clear();
  for (const auto& reference : pending) {
    const XiString message = xidb::Message(xidb::kMsgUnresolved, reference->foreignKey->GetName().GetText(),
                                           reference->tableName.GetText());
    // The origin, if there is one, adds its description to the message. The foreign key itself
    // stays in its table, unlike one that fails its check in LinkPending.
    ReportError(xidb::kCodeDefinition, reference->origin ? reference->origin->Describe(message) : message);
  }
}

void XiDbDatabaseImp::PrepareTables() {
  for (int32_t index = 0; index < tables_.Count(); ++index)
    (*tables_.SlotAt(index))->PrepareChecks();
}

void XiDbDatabaseImp::ReleaseStoredNames() {
  for (int32_t index = 0; index < tables_.Count(); ++index)
    (*tables_.SlotAt(index))->ReleaseStoredName();
}

// The context's record is read on each call, so a changed setting applies at once. Without a link
// the answer is false.
bool XiDbDatabaseImp::GetTrimBlanksOption() const { return contextLink_ && contextLink_->trimBlanks != 0; }

// While the database is open only the request is noted, and ResetAfterClose puts it into effect,
// so the mode does not change under an open database.
void XiDbDatabaseImp::SetWorkOnCopy(bool flag) {
  workOnCopyRequested_ = flag ? 1 : 0;
  if (!open_)
    workOnCopy_ = workOnCopyRequested_;
}

void XiDbDatabaseImp::ResetAfterClose() {
  open_ = 0;
  schemaChanged_ = 0;
  location_ = kClosedLocation;
  workOnCopy_ = workOnCopyRequested_;
}

bool XiDbDatabaseImp::OpenDriver(const XiString& location, const XiString& user, const XiString& password,
                                 const XiString& fourth, bool create) {
  return true;
}

// A failure does not stop the loop: if the second of three tables fails, the third is still closed
// and the result is false. A table may fail without an error set, and then only the result tells.
bool XiDbDatabaseImp::CloseDriver() {
  bool closed = true;
  for (int32_t index = 0; index < tables_.Count(); ++index) {
    XiDbTableImp& table = **tables_.SlotAt(index);
    if (table.CloseStorage())
      continue;
    closed = false;
    if (table.GetErrorRef()->HasError())
      (void)table.GetErrorRef()->ReportTo(error_);
  }
  return closed;
}
