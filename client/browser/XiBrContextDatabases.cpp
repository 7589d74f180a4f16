// The databases of a browser context: the list of the scope, the lookups of
// databases, tables and domains through the chain of browser contexts, the
// default database of the tree, the two tree flags, the definitions read
// from the application's resources and the system database.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrCatalogTables.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbUnresolved.h"
#include "core/XiStringTableList.h"

#include <cstring>

namespace {

//! Splits "database.name" at the first "."; false without one.
bool SplitAtFirstDot(const XiString& text, XiString& before, XiString& after) {
  // Only the first dot splits, so "a.b.c" leaves "b.c" in after. Without a dot both out strings
  // stay untouched, and the callers go on with the whole name.
  const char* dot = std::strchr(text.GetText(), '.');
  if (!dot)
    return false;
  const int32_t split = static_cast<int32_t>(dot - text.GetText());
  before = text.Mid(0, split - 1);
  after = XiString(dot + 1);
  return true;
}

XiDbDomain StringDomain(const char* name, int32_t length) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(name), true));
  domain->SetTypeCode(XiTypeCode::String);
  domain->SetLength(length);
  return domain;
}

XiDbDomain DateTimeDomain(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(name), true));
  domain->SetTypeCode(XiTypeCode::DateTime);
  return domain;
}

} // namespace

// An index outside the list gives an empty handle. GetFirstDatabase counts on this for its last
// line.
XiDbDatabase XiBrContextImp::GetDatabaseAt(int32_t index) const {
  return index >= 0 && index < GetDatabaseCount() ? DatabaseAt(index) : XiDbDatabase();
}

// Searches this context's own list first, then repeats the search in the enclosing browser
// context, so an inner database hides an outer one of the same name.
XiDbDatabase XiBrContextImp::FindDatabase(const XiString& name) const {
  for (int32_t index = 0; index < GetDatabaseCount(); ++index) {
    const XiDbDatabase database = DatabaseAt(index);
    if (database && database->GetName().Compare(name, 1) == 0)
      return database;
  }
  const XiBrContextImp* enclosing = EnclosingBrowserContext();
  return enclosing ? enclosing->FindDatabase(name) : XiDbDatabase();
}

// A name with a dot is looked up in the named database alone: if that database is not found or
// lacks the domain, the result is empty and neither the passed database nor the first one is
// tried. A plain name tries the passed database, then the first one of the outermost context,
// which GetFirstDatabase may create on the way.
XiDbDomain XiBrContextImp::FindDomain(const XiString& name, XiDbDatabaseImp* database) {
  XiString databaseName;
  XiString domainName;
  if (SplitAtFirstDot(name, databaseName, domainName)) {
    const XiDbDatabase owner = FindDatabase(databaseName);
    return owner ? owner->FindDomain(domainName) : XiDbDomain();
  }
  if (database) {
    if (XiDbDomain domain = database->FindDomain(name))
      return domain;
  }
  const XiDbDatabase first = GetFirstDatabase();
  return first ? first->FindDomain(name) : XiDbDomain();
}

// Follows the same order as FindDomain. A plain name never reaches the second or later databases
// of a list unless the caller passes one of them; those tables need the "database.table" form.
XiDbTable XiBrContextImp::FindTable(const XiString& name, XiDbDatabaseImp* database) {
  XiString databaseName;
  XiString tableName;
  if (SplitAtFirstDot(name, databaseName, tableName)) {
    const XiDbDatabase owner = FindDatabase(databaseName);
    return owner ? owner->FindTable(tableName) : XiDbTable();
  }
  if (database) {
    if (XiDbTable table = database->FindTable(name))
      return table;
  }
  const XiDbDatabase first = GetFirstDatabase();
  return first ? first->FindTable(name) : XiDbTable();
}

// The domain goes to the first database of the outermost context, even when called on an inner
// context that lists databases of its own.
void XiBrContextImp::AddDomain(const XiDbDomain& domain) {
  const XiDbDatabase first = GetFirstDatabase();
  if (first)
    (void)first->AddDomain(domain); // a name listed already keeps its domain
}

void XiBrContextImp::AddTable(const XiDbTable& table) {
  const XiDbDatabase first = GetFirstDatabase();
  if (first)
    (void)first->AddTable(table); // a name listed already keeps its table
}

// Compares table objects, not names: another table with the same name does not count. Tables in
// databases other than the first are not seen.
bool XiBrContextImp::ContainsTable(const XiDbTable& table) {
  const XiDbDatabase first = GetFirstDatabase();
  if (!first || !table)
    return false;
  for (int32_t index = 0; index < first->GetTableCount(); ++index) {
    if (first->TableAt(index).Get() == table.Get())
      return true;
  }
  return false;
}

void XiBrContextImp::AddDatabase(XiDbDatabaseImp& database) {
  XiDbContextImp::AddDatabase(database);
  // Every database of the tree reads the one trim flag of the outermost context.
  XiDbContextSettings* settings = &OutermostBrowserContext().GetSettings();
  database.SetContextLink(settings);
  // The settings pointer is kept beside the database so that RemoveDatabase can unlink exactly the
  // pointer linked here, without working out the outermost context again.
  trimLinks_.emplace_back(&database, settings);
}

bool XiBrContextImp::RemoveDatabase(const XiDbDatabaseImp* database) {
  if (!database)
    return false;
  // The link is cut before the base class drops the database from the list, because the list's
  // handle may be the last one keeping it alive. The break must follow the erase, which
  // invalidates the iterator.
  for (auto link = trimLinks_.begin(); link != trimLinks_.end(); ++link) {
    if (link->first == database) {
      link->first->UnlinkContext(link->second);
      trimLinks_.erase(link);
      break;
    }
  }
  return XiDbContextImp::RemoveDatabase(database);
}

void XiBrContextImp::CloseDatabases() {
  for (int32_t index = 0; index < GetDatabaseCount(); ++index) {
    const XiDbDatabase database = DatabaseAt(index);
    if (database->IsOpen())
      (void)database->Close(true); // closing keeps the database listed whatever it answers
  }
}

// A failed close does not stop the others. The result is false if at least one open database
// failed to close; one that was not open counts as closed. The list is emptied in either case.
bool XiBrContextImp::CloseAndRemoveDatabases() {
  // Every database closes as CloseDatabases closes it, before any leaves the list.
  bool closed = true;
  for (int32_t index = 0; index < GetDatabaseCount(); ++index) {
    const XiDbDatabase database = DatabaseAt(index);
    if (database->IsOpen() && !database->Close(true))
      closed = false;
  }
  // Goes through RemoveDatabase, not straight to the base class, so that the settings links are
  // cut too. The loop ends only because each removal shortens the list.
  while (GetDatabaseCount() > 0)
    (void)RemoveDatabase(DatabaseAt(GetDatabaseCount() - 1).Get());
  return closed;
}

// The flag is read and written in the outermost context, so a change made through an inner context
// holds for the whole tree.
bool XiBrContextImp::IsDeferringResolution() const { return OutermostBrowserContext().deferringResolution_ != 0; }

void XiBrContextImp::SetDeferringResolution(bool flag) {
  OutermostBrowserContext().deferringResolution_ = flag ? 1 : 0;
}

void XiBrContextImp::SetTrimTextValues(bool flag) { OutermostBrowserContext().GetSettings().trimBlanks = flag ? 1 : 0; }

// Points straight into the outermost context's settings: a write through it acts on the whole
// tree, and the pointer must not outlive that context.
uint8_t* XiBrContextImp::GetTrimTextValuesFlag() { return &OutermostBrowserContext().GetSettings().trimBlanks; }

// Handles the outermost context's own databases only, whereas ReportUnresolved visits the contexts
// of the tree. The deferring flag stays set afterwards.
void XiBrContextImp::ResolveDeferred() {
  if (!IsDeferringResolution())
    return;
  XiBrContextImp& outermost = OutermostBrowserContext();
  for (int32_t index = 0; index < outermost.GetDatabaseCount(); ++index)
    outermost.DatabaseAt(index)->ResolvePendingThroughContext(&outermost);
}

void XiBrContextImp::ReportUnresolved() {
  XiBrContextImp& outermost = OutermostBrowserContext();
  if (!outermost.deferringResolution_)
    return;
  xibrscope::VisitBrowserContexts(outermost, [](XiBrContextImp& context) {
    for (int32_t index = 0; index < context.GetDatabaseCount(); ++index)
      context.DatabaseAt(index)->ReportUnresolvedReferences();
  });
}

// Databases below the scope hold a plain pointer to this context's settings, as AddDatabase linked
// it. They have to let go of it before this context is destroyed, or the pointer would dangle.
void XiBrContextImp::UnlinkTreeSettings(XiResVariableContextImp& scope) {
  const XiDbContextSettings* settings = &GetSettings();
  xibrscope::VisitBrowserContexts(scope, [settings](XiBrContextImp& context) {
    for (int32_t index = 0; index < context.GetDatabaseCount(); ++index)
      context.DatabaseAt(index)->UnlinkContext(settings);
  });
}

XiDbTable XiBrContextImp::MakeDatabasesTable() {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString("Databases"), nullptr));
  const XiDbField name(new XiDbFieldImp("Name", XiValueType(StringDomain("Name", 8).Get())));
  (void)table->AddField(name, true);
  (void)table->AddField(XiDbField(new XiDbFieldImp("Timestamp", XiValueType(DateTimeDomain("DateTime").Get()))),
                        true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  // The key refers to the same field object the table received, not to a second field of equal
  // name.
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(name, false)));
  (void)table->AddKey(key);
  return XiDbTable(table.Get());
}

XiDbDatabase XiBrContextImp::GetFirstDatabase() {
  XiBrContextImp& outermost = OutermostBrowserContext();
  if (outermost.GetDatabaseCount() == 0) {
    // The database adds itself to the list; the list's handle keeps it.
    XiDbDatabase made(new XiDbDatabaseImp());
    // Constructed with the outermost context, not this one, so the default database is listed
    // where the lookup below reads it.
    made->ConstructDefault(&outermost);
  }
  return outermost.GetDatabaseAt(0);
}

// A context definition settles the answer even if it holds no database: the result is then empty
// and no search follows. Otherwise the first marked database of the own list wins, then the
// enclosing contexts are asked.
XiDbDatabase XiBrContextImp::GetContextDatabase() {
  if (contextDefinition_)
    return contextDefinition_->database;
  for (int32_t index = 0; index < GetDatabaseCount(); ++index) {
    const XiDbDatabase database = DatabaseAt(index);
    if (database->IsContextDatabase())
      return database;
  }
  XiBrContextImp* enclosing = EnclosingBrowserContext();
  return enclosing ? enclosing->GetContextDatabase() : XiDbDatabase();
}

void XiBrContextImp::AddDatabaseDefinition(XiResNodeReader& reader) {
  // The definition is listed before it is opened and stays listed whatever Open achieves; without
  // an application it is only stored.
  definitions_.push_back(XiBrDatabaseDefinition::ReadFrom(reader));
  if (XiBrApplication* application = XiBrApplication::Instance())
    definitions_.back()->Open(*application, *this);
}

void XiBrContextImp::AddContextDatabaseDefinition(XiResNodeReader& reader) {
  AddDatabaseDefinition(reader);
  XiBrDatabaseDefinition* added = definitions_.back().get();
  // A default definition is displaced only by another default one. With A plain, B default and C
  // plain added in that order, A is replaced by B, and C is merely listed. Between two of the same
  // sort the later wins.
  if (!added->isDefault && contextDefinition_ && contextDefinition_->isDefault)
    return;
  // The mark is taken from the old database before the new one gets it, so the two do not both
  // carry it.
  if (contextDefinition_ && contextDefinition_->database)
    contextDefinition_->database->SetContextDatabase(false);
  contextDefinition_ = added;
  if (added->database)
    added->database->SetContextDatabase(true);
  SetGlobalDatabaseScope(added->database);
}

// Calling this again does nothing once the own list holds a database of the system name.
void XiBrContextImp::AddSystemDatabase() {
  for (int32_t index = 0; index < GetDatabaseCount(); ++index) {
    if (DatabaseAt(index)->GetName() == XiString(kSystemDatabaseName))
      return;
  }
  XiDbDatabase system(new XiDbDatabaseImp());
  system->ConstructBase(XiString(kSystemDatabaseName), this, 0);
  system->SetHidden(true);
  for (const XiDbTable& table : MakeCatalogTables(*system))
    (void)system->AddTable(table);
  // The definition keeps a handle to the database and makes it take part in the loops over
  // definitions_, such as PrepareDatabases and MayCloseDatabases.
  definitions_.push_back(std::make_unique<XiBrDatabaseDefinition>(system, XiString(kSystemDatabaseName)));
}

XiString XiBrContextImp::GetDefinitionOfDatabase(const XiDbDatabaseImp* database, int32_t& kind) const {
  for (const auto& definition : definitions_) {
    if (definition->database.Get() == database) {
      kind = definition->kind;
      return definition->secondName;
    }
  }
  kind = 0;
  return XiString();
}

bool XiBrContextImp::MayCloseDatabases() {
  XiBrApplication* application = XiBrApplication::Instance();
  bool may = true;
  for (const auto& definition : definitions_) {
    // There is no early exit: after one refusal the remaining databases are still asked to close.
    if (definition->database && application && !application->CloseDatabase(definition->database, true))
      may = false;
  }
  return may;
}

// Stops at the first definition that does not connect; later ones are neither prepared nor
// connected. Without an application the first definition already fails, while an empty list
// succeeds.
bool XiBrContextImp::PrepareDatabases(const XiError& sink) {
  XiBrApplication* application = XiBrApplication::Instance();
  for (const auto& definition : definitions_) {
    if (definition->database)
      definition->database->PrepareTables();
    if (application && definition->Connect(*application))
      continue;
    if (definition->database && sink)
      (void)definition->database->GetErrorRef()->ReportTo(sink);
    return false;
  }
  return true;
}

void XiBrContextImp::ReportUnresolvedDatabases(const XiError& sink) {
  for (const auto& definition : definitions_) {
    // The sink is used unchecked below, so callers must pass a filled one, unlike in
    // PrepareDatabases.
    if (!definition->database || !definition->database->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()))
      continue;
    XiString text;
    (void)sink->Report(106, GetString(text, kMsgUnresolvedDatabase, definition->database->GetName().GetText()));
  }
}

bool XiBrContextImp::ReopenDatabase(const XiDbDatabaseImp* old, int32_t kind) {
  XiBrDatabaseDefinition* definition = nullptr;
  for (const auto& candidate : definitions_) {
    if (candidate->database.Get() == old)
      definition = candidate.get();
  }
  XiBrApplication* application = XiBrApplication::Instance();
  if (!definition || !application)
    return false;
  const XiResource schema = definition->FindSchema(*application);
  if (!schema)
    return false;
  application->WatchResourceFiles(schema, application->FindProjectForName(definition->name));
  // The new database is made before the old one goes: a kind that makes none
  // leaves the old database listed, with its tables, in the definition.
  const XiDbDatabase made = MakeDatabase(kind, *schema, this, 0, XiString());
  if (!made) {
    XiString text;
    (void)application->ReportError(206, GetString(text, kMsgNoDatabaseMade));
    return false;
  }
  // This handle keeps the old database alive after it leaves the list and the definition; the
  // steps below still read it, up to RedirectAll.
  const XiDbDatabase previous = definition->database;
  (void)RemoveDatabase(previous.Get());
  // A table still held elsewhere (a view, a row group) outlives the old database: it keeps
  // no pointer to it.
  while (previous->GetTableCount() > 0) {
    // The handle is needed because the removal may drop the last other reference, and the table is
    // still examined afterwards.
    const XiDbTable table = previous->TableAt(previous->GetTableCount() - 1);
    (void)previous->RemoveTable(table.Get());
    if (table->GetDatabase() == previous.Get())
      table->SetDatabase(nullptr);
  }
  // The new database takes its settings from the definition, not from the old database, and gets
  // them before its tables are prepared and it is opened. The file kind works on a copy even if
  // the definition is not exclusive.
  made->SetWorkOnCopy(definition->exclusive || kind == XiBrDatabaseDefinition::kKindFile);
  made->SetDialect(definition->dialect);
  made->SetHidden(definition->hidden != 0);
  made->SetContextDatabase(definition->isDefault != 0);
  made->SetOpenOnStart(definition->openFlag != 0);
  XiDbAccessRowImp::ResolvePendingAccessRows(*previous, *made);
  definition->database = made;
  definition->kind = kind;
  // The global scope would otherwise go on naming the replaced database.
  if (definition == contextDefinition_)
    SetGlobalDatabaseScope(made);
  made->PrepareTables();
  // An empty first text means there is nothing to open, and the exchange still succeeds. A false
  // from here differs from the earlier ones: the new database has already taken the old one's
  // place in the definition, and the redirection below has not run.
  if (!definition->firstText.IsEmpty() &&
      !application->OpenDatabase(made, definition->firstText, definition->secondText, definition->thirdText,
                                 definition->fourthText, definition->OpenMode()))
    return false;
  previous->RedirectAll(made.Get());
  return true;
}
