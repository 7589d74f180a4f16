// What the application's database operations share: the database's closing
// and saving in the application's terms, the schemas catalogue row and the
// menu bar's update for the main window.
#pragma once

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrMenu.h"
#include "database/model/XiDbDatabase.h"

namespace xibr {

//! Closes the database after committing its changes (a working copy becomes the database).
inline bool CloseSaving(XiDbDatabaseImp& database) { return database.Close(true); }
//! Commits an exclusive working copy and opens the database again.
inline bool SaveWorkingCopy(XiDbDatabaseImp& database) { return database.Reopen(); }
//! Lets the schemas catalogue table of the system database bring its row of the database up to date.
void UpdateSchemasRow(XiBrContextImp& context, const XiString& name);
//! Lets the menu bar bring its items up to date for the main window; nothing without one.
void UpdateMenuForMainWindow(const XiBrMenu& menuBar);

} // namespace xibr
