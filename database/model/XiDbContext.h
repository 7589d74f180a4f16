// The database evaluation context: the scope that owns an application's
// databases, in which definitions are read and table and domain names are
// resolved. The browser context derives from it and answers the queries
// with its own state; the base keeps a list of databases and two flags.
// The base is not left empty because the database layer is driven without
// a browser too (its tests, the import and export fuzz targets and the
// benchmarks open databases straight into a context): those need the same
// name resolution over the databases they added, and a first database made
// on demand, that the browser offers.
//
// Contexts nest through their scopes' parents; the outermost database
// context holds the first database and the deferral flag.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "database/model/XiDbDomain.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbDatabaseImp;
class XiDbTableImp;
class XiDbViewImp;
using XiDbDatabase = XiHandle<XiDbDatabaseImp>;
using XiDbView = XiHandle<XiDbViewImp>;
using XiDbTable = XiHandle<XiDbTableImp>;

//! The settings record a database links to; its first member is read by drivers.
struct XiDbContextSettings {
  uint8_t trimBlanks = 0; //!< trim trailing blanks of texts read
};

class XiDbContextImp : public XiResVariableContextImp {
  XI_CHAINED_IDENTITY(XiDbContextImp, XiResVariableContextImp)
public:
  XiDbContextImp() = default;
  //! The scope part and the flags copied; no databases and no views of its own.
  XiDbContextImp(const XiDbContextImp& other);
  XiDbContextImp& operator=(const XiDbContextImp&) = delete;
  //! A new database context copied from this one.
  XiHandle<XiExprContextImp> Clone() const override;
  //! The databases that outlive the context lose their link to its settings.
  ~XiDbContextImp() override;

  //! Appends the database and gives it the context's settings record.
  virtual void AddDatabase(XiDbDatabaseImp& database);
  //! The outermost context's first database; a default one is made when
  //! there is none.
  virtual XiDbDatabase GetFirstDatabase();
  //! The outermost context's flag: false means unresolved foreign keys are
  //! reported as soon as a database definition is read.
  virtual bool DefersReferences() const;
  //! Whether table names are looked up through this context; false here.
  virtual bool LooksUpTables() const { return looksUpTables_ != 0; }
  //! The table of the name ("database.table" accepted) among the databases
  //! of this context and the enclosing ones; the given database first for a
  //! plain name.
  virtual XiDbTable LookupTable(const XiString& name, XiDbDatabaseImp* database);
  //! The domain of the name in the databases of this and the enclosing contexts.
  virtual XiDbDomain FindDomain(const XiString& name);
  //! The database of the name (ignoring case) of this or an enclosing context.
  virtual XiDbDatabase FindDatabaseByName(const XiString& name) { return FindDatabase(name); }

  // Hooks the browser context fills in; here they do nothing and answer empty.
  //! Adds a domain to the first open database.
  virtual void AddDomain(const XiDbDomain& domain) {}
  //! Adds a table to the first open database.
  virtual void AddTableToDatabase(const XiDbTable& table) {}
  //! Asks the first open database for a table.
  virtual void DatabaseHasTable(const XiDbTable& table) {}
  //! Closes every open database, keeping the list.
  virtual void CloseDatabases() {}
  //! Closes every open database and empties the list.
  virtual void ReleaseDatabases() {}
  //! An operation the outermost browser context carries out on its databases.
  virtual void ApplyToDatabases() {}
  //! The Databases system table.
  virtual XiDbTable GetDatabasesTable();
  //! A second flag of the browser context, and its address (null here).
  virtual void SetFlagB(bool flag) {}
  virtual uint8_t* GetFlagBRef() { return nullptr; }
  //! The context's own database.
  virtual XiDbDatabase GetContextDatabase();

  //! Message: a view of that name is declared already (%s: the name).
  static constexpr int32_t kMsgDuplicateView = 2180;

  //! The first view of this context whose name equals the text ignoring
  //! case, else the enclosing database context's answer; empty when none.
  XiDbView FindView(const XiString& name);
  //! Creates a view from the reader's current property in this context and
  //! keeps it, unless a view of its name is known here or in an enclosing
  //! context (message 2180 through the reader; the first definition wins).
  void AddViewFromProperties(XiResNodeReader& reader, XiDbDatabaseImp* database);
  //! This context's own views (the report designer lists them).
  XiTypedArrayIter<XiDbView> GetViewIterator() { return XiTypedArrayIter<XiDbView>(views_); }
  int32_t GetViewCount() const { return views_.Count(); }

  void SetDefersReferences(bool flag) { defersReferences_ = flag ? 1 : 0; }
  void SetLooksUpTables(bool flag) { looksUpTables_ = flag ? 1 : 0; }
  XiDbContextSettings& GetSettings() { return settings_; }
  int32_t GetDatabaseCount() const { return databases_.Count(); }
  XiDbDatabase DatabaseAt(int32_t index) const { return *databases_.SlotAt(index); }
  //! Removes the database from the list and unlinks it from the settings;
  //! false when it is not listed. Virtual, as AddDatabase is, so that a
  //! derived context drops what it keeps of the database also when the
  //! removal comes through this class.
  virtual bool RemoveDatabase(const XiDbDatabaseImp* database);
  //! The enclosing database context, or null.
  XiDbContextImp* GetEnclosing() const;
  XiDbContextImp& GetOutermost();

private:
  XiDbDatabase FindDatabase(const XiString& name) const;

  XiTypedArray<XiDbDatabase> databases_{10};
  XiTypedArray<XiDbView> views_{10}; //!< not copied by a clone
  XiDbContextSettings settings_;
  uint8_t defersReferences_ = 0;
  uint8_t looksUpTables_ = 0;
};

using XiDbContext = XiHandle<XiDbContextImp>;

//! The nearest database context of the chain of scopes, or null.
XiDbContextImp* FindDatabaseContext(XiExprContextImp* context);
//! The table the nearest database context resolves the name to, or none.
XiDbTable LookupInDatabaseContext(XiExprContextImp* context, const XiString& name, XiDbDatabaseImp* database);
//! The first database of the nearest database context, or none.
XiDbDatabase GetFromDatabaseContext(XiExprContextImp* context);
//! The view of the name the nearest database context knows, or none.
XiDbView FindViewInContext(XiExprContextImp* context, const XiString& name);
//! The domain of the name known to the nearest database context, or none.
XiDbDomain FindDomainInDatabaseContext(XiExprContextImp* context, const XiString& name);
//! The database of the name the nearest database context knows, or none.
XiDbDatabase FindDatabaseInContext(XiExprContextImp* context, const XiString& name);
//! The domain of the name: "database.domain" in that database; a bare name in
//! the preferred database, then in the context's first database; or none.
XiDbDomain FindDomainInContext(XiExprContextImp* context, const XiString& name, XiDbDatabaseImp* preferred);
//! The current database of the nearest database context, or none.
XiDbDatabase GetCurrentDatabaseInContext(XiExprContextImp* context);
//! The named object (a view) of the nearest database context, else of the
//! enclosing ones outwards; or none.
XiDbView FindNamedInDatabaseContext(XiExprContextImp* context, const XiString& name);
