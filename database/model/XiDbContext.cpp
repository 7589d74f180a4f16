/*
 * Resolves database, table, domain and view names by searching a context's own lists and then
 * those of the enclosing contexts. The free functions at the end accept an arbitrary expression
 * context, go to the nearest database context and delegate to it, answering empty when there is
 * none. Each listed database is given the address of this context's settings record, so the link
 * is made on adding and undone on removal and destruction. The first database and the deferral
 * flag are taken from the outermost context only.
 */
#include "database/model/XiDbContext.h"

#include <string>

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"

XI_DEFINE_IDENTITY(XiDbContextImp)

XiDbContextImp::XiDbContextImp(const XiDbContextImp& other)
    : XiResVariableContextImp(other), defersReferences_(other.defersReferences_), looksUpTables_(other.looksUpTables_) {}

// The clone's settings record is not copied either: it starts with the default, trimBlanks 0.
XiHandle<XiExprContextImp> XiDbContextImp::Clone() const {
  return XiHandle<XiExprContextImp>(new XiDbContextImp(*this));
}

// The unlinking has to happen in the destructor body, while the list and settings_ still exist: a
// database held elsewhere would otherwise keep the address of a destroyed record.
XiDbContextImp::~XiDbContextImp() {
  for (int32_t index = 0; index < databases_.Count(); ++index)
    (*databases_.SlotAt(index))->UnlinkContext(&settings_);
}

void XiDbContextImp::AddDatabase(XiDbDatabaseImp& database) {
  databases_.Append(XiDbDatabase(&database));
  database.SetContextLink(&settings_);
}

XiDbDatabase XiDbContextImp::GetFirstDatabase() {
  XiDbContextImp& outermost = GetOutermost();
  if (outermost.databases_.Count() == 0) {
    XiDbDatabase made(new XiDbDatabaseImp());
    // ConstructDefault registers the database through AddDatabase, and the reference in the list
    // keeps it after the local handle goes. AddDatabase is virtual, so the count is tested again
    // instead of assuming that the list has grown.
    made->ConstructDefault(&outermost);
  }
  return outermost.databases_.Count() > 0 ? *outermost.databases_.SlotAt(0) : XiDbDatabase();
}

// A flag set on an inner context has no effect on the answer while a database context encloses it.
bool XiDbContextImp::DefersReferences() const {
  const XiDbContextImp* context = this;
  while (const XiDbContextImp* enclosing = context->GetEnclosing())
    context = enclosing;
  return context->defersReferences_ != 0;
}

// The nearest context wins, and within one context the database added first, so an inner database
// hides an outer one of the same name.
XiDbDatabase XiDbContextImp::FindDatabase(const XiString& name) const {
  for (const XiDbContextImp* context = this; context; context = context->GetEnclosing()) {
    for (int32_t index = 0; index < context->databases_.Count(); ++index) {
      const XiDbDatabase& database = *context->databases_.SlotAt(index);
      if (database->GetName().Compare(name, 1) == 0)
        return database;
    }
  }
  return XiDbDatabase();
}

XiDbTable XiDbContextImp::LookupTable(const XiString& name, XiDbDatabaseImp* database) {
  // Mid takes the first and last index. For "db.items" the dot is at 2, so Mid(0, 1) gives "db"
  // and Mid(3, 7) gives "items". Only the first dot splits, and a qualified name is settled here:
  // with an unknown database the answer is empty, and the given database is not tried.
  const char* dot = XiStrChr(name.GetText(), '.');
  if (dot) {
    const int32_t split = static_cast<int32_t>(dot - name.GetText());
    const XiDbDatabase owner = FindDatabase(name.Mid(0, split - 1));
    return owner ? owner->FindTable(name.Mid(split + 1, name.GetLength() - 1)) : XiDbTable();
  }
  if (database) {
    if (XiDbTable table = database->FindTable(name))
      return table;
  }
  for (const XiDbContextImp* context = this; context; context = context->GetEnclosing()) {
    for (int32_t index = 0; index < context->databases_.Count(); ++index) {
      if (XiDbTable table = (*context->databases_.SlotAt(index))->FindTable(name))
        return table;
    }
  }
  return XiDbTable();
}

// The name is passed on whole, so "database.domain" is not split here as it is in
// FindDomainInContext. No default database is made by this search either.
XiDbDomain XiDbContextImp::FindDomain(const XiString& name) {
  for (const XiDbContextImp* context = this; context; context = context->GetEnclosing()) {
    // The database whose definition is being read was added last.
    for (int32_t index = context->databases_.Count() - 1; index >= 0; --index) {
      if (XiDbDomain domain = (*context->databases_.SlotAt(index))->FindDomain(name))
        return domain;
    }
  }
  return XiDbDomain();
}

XiDbTable XiDbContextImp::GetDatabasesTable() { return XiDbTable(); }

XiDbDatabase XiDbContextImp::GetContextDatabase() { return XiDbDatabase(); }

XiDbView XiDbContextImp::FindView(const XiString& name) {
  for (int32_t index = 0; index < views_.Count(); ++index) {
    if ((*views_.SlotAt(index))->GetName().Compare(name, 1) == 0)
      return *views_.SlotAt(index);
  }
  XiDbContextImp* enclosing = GetEnclosing();
  return enclosing ? enclosing->FindView(name) : XiDbView();
}

// The view has to be created before the duplicate test, because its name comes from the
// definition. The test covers enclosing contexts only as they are now: if one of them gains a view
// of the same name later, FindView still finds the inner one first.
void XiDbContextImp::AddViewFromProperties(XiResNodeReader& reader, XiDbDatabaseImp* database) {
  const XiDbView view = XiDbViewImp::CreateFromProperties(reader, this, database);
  if (!view)
    return;
  if (FindView(view->GetName())) {
    reader.ReportError(xidb::Message(kMsgDuplicateView, view->GetName().GetText()));
    return;
  }
  views_.Append(view);
}

// Matches by identity, not by name, and searches this context's list only. Unlinking comes before
// RemoveAt, since the list may hold the last reference and the database could be gone afterwards.
bool XiDbContextImp::RemoveDatabase(const XiDbDatabaseImp* database) {
  for (int32_t index = 0; index < databases_.Count(); ++index) {
    if (databases_.SlotAt(index)->Get() == database) {
      (*databases_.SlotAt(index))->UnlinkContext(&settings_);
      databases_.RemoveAt(index);
      return true;
    }
  }
  return false;
}

// The search starts at the parent, so a context never finds itself, and scopes in between that are
// no database contexts are skipped.
XiDbContextImp* XiDbContextImp::GetEnclosing() const {
  return FindDatabaseContext(GetParent());
}

XiDbContextImp& XiDbContextImp::GetOutermost() {
  XiDbContextImp* context = this;
  while (XiDbContextImp* enclosing = context->GetEnclosing())
    context = enclosing;
  return *context;
}

XiDbContextImp* FindDatabaseContext(XiExprContextImp* context) {
  // The kind test makes the static_cast below valid; a context of another kind has no chain of
  // scopes to follow. Unlike GetEnclosing, the search includes the given context itself.
  if (!context || !context->IsKindOf(XiResVariableContextImp::StaticClassId()))
    return nullptr;
  for (auto* scope = static_cast<XiResVariableContextImp*>(context); scope; scope = scope->GetParent()) {
    if (scope->IsKindOf(XiDbContextImp::StaticClassId()))
      return static_cast<XiDbContextImp*>(scope);
  }
  return nullptr;
}

XiDbTable LookupInDatabaseContext(XiExprContextImp* context, const XiString& name, XiDbDatabaseImp* database) {
  XiDbContextImp* databaseContext = FindDatabaseContext(context);
  return databaseContext ? databaseContext->LookupTable(name, database) : XiDbTable();
}

XiDbDatabase GetFromDatabaseContext(XiExprContextImp* context) {
  XiDbContextImp* databaseContext = FindDatabaseContext(context);
  return databaseContext ? databaseContext->GetFirstDatabase() : XiDbDatabase();
}

XiDbView FindViewInContext(XiExprContextImp* context, const XiString& name) {
  XiDbContextImp* databaseContext = FindDatabaseContext(context);
  return databaseContext ? databaseContext->FindView(name) : XiDbView();
}

XiDbDomain FindDomainInDatabaseContext(XiExprContextImp* context, const XiString& name) {
  XiDbContextImp* databaseContext = FindDatabaseContext(context);
  return databaseContext ? databaseContext->FindDomain(name) : XiDbDomain();
}

XiDbDatabase FindDatabaseInContext(XiExprContextImp* context, const XiString& name) {
  XiDbContextImp* databaseContext = FindDatabaseContext(context);
  return databaseContext ? databaseContext->FindDatabaseByName(name) : XiDbDatabase();
}

// Looks in fewer places than FindDomainInDatabaseContext: a bare name is tried in two databases at
// most, not in the lists of all the contexts.
XiDbDomain FindDomainInContext(XiExprContextImp* context, const XiString& name, XiDbDatabaseImp* preferred) {
  XiDbContextImp* databaseContext = FindDatabaseContext(context);
  if (!databaseContext)
    return XiDbDomain();
  if (const char* dot = XiStrChr(name.GetText(), '.')) {
    // For "db.colour" the two characters before the dot name the database and the text from dot +
    // 1, "colour", the domain. The preferred database plays no part in this case.
    const std::string databaseName(name.GetText(), static_cast<size_t>(dot - name.GetText()));
    const XiDbDatabase database = databaseContext->FindDatabaseByName(XiString(databaseName.c_str()));
    return database ? database->FindDomain(XiString(dot + 1)) : XiDbDomain();
  }
  if (preferred) {
    if (XiDbDomain domain = preferred->FindDomain(name))
      return domain;
  }
  // This can add a default database to the outermost context if that has none, so even a lookup
  // that finds nothing may change the list.
  const XiDbDatabase first = databaseContext->GetFirstDatabase();
  return first ? first->FindDomain(name) : XiDbDomain();
}

XiDbDatabase GetCurrentDatabaseInContext(XiExprContextImp* context) {
  XiDbContextImp* databaseContext = FindDatabaseContext(context);
  return databaseContext ? databaseContext->GetContextDatabase() : XiDbDatabase();
}

XiDbView FindNamedInDatabaseContext(XiExprContextImp* context, const XiString& name) {
  return FindViewInContext(context, name);
}
