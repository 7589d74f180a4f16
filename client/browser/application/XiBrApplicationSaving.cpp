// Saving, closing and tracking the application's databases: the closing
// question, the database-state rules, and the menu groups that follow the
// context database (0 enabled while it has changes, 1 while it has none, 2
// while it is open, 3 while it is closed).
#include "client/browser/XiBrApplication.h"

#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrWindow.h"
#include "client/browser/XiBrApplicationDatabases.h"
#include "host/native/XinGeometry.h"

#include <string>

namespace {

// The closing question's answers.
constexpr int16_t kAnswerSave = 0;
constexpr int16_t kAnswerDiscard = 2;
// The closing's texts.
constexpr const char* kFailedToClose = "Failed to close database.";

} // namespace

XiDbDatabase XiBrApplication::GetContextDatabase() const {
  return context ? context->GetContextDatabase() : XiDbDatabase();
}

void XiBrApplication::UpdateMenuEnabling(int32_t group, bool enable) {
  XiBrApplyEnablingToWindows(group, enable);
  if (!menuBar)
    return;
  // Before the main window exists the menu object keeps the state until it is attached.
  const XiWindow window = XiWindowImp::ForNative(XinMainWindowGet());
  menuBar->SetGroupEnabled(window.Get(), group, enable);
}

void XiBrApplication::SyncDatabaseState() {
  const XiDbDatabase database = GetContextDatabase();
  if (!database)
    return;
  const uint8_t changed = database->IsSchemaChanged() ? 1 : 0;
  if (changed == contextDatabaseChanged)
    return;
  contextDatabaseChanged = changed;
  UpdateMenuEnabling(0, changed != 0);
  UpdateMenuEnabling(1, changed == 0);
}

bool XiBrApplication::SaveDatabase(const XiDbDatabase& given, const XiString& name) {
  const XiDbDatabase database = given ? given : GetContextDatabase();
  if (!database)
    return false;
  if (name.IsEmpty())
    return xibr::SaveWorkingCopy(*database);
  if (!database->SaveAs(name))
    return false;
  xibr::UpdateMenuForMainWindow(menuBar);
  SyncDatabaseState();
  return true;
}

bool XiBrApplication::CloseDatabase(const XiDbDatabase& given, bool ask) {
  const XiDbDatabase database = given ? given : GetContextDatabase();
  if (!database || !database->IsOpen())
    return true;
  bool tried = true;
  bool closed = true;
  if (!database->IsSchemaChanged() || !ask || !database->IsWorkOnCopy()) {
    closed = xibr::CloseSaving(*database);
  } else {
    const std::string question = std::string("Save Changes to \"") + database->GetName().GetText() + "\" database ?";
    const int16_t answer = Ask("Save", "Cancel", "Discard", "%s", question.c_str());
    if (answer == kAnswerSave)
      closed = xibr::CloseSaving(*database);
    else if (answer == kAnswerDiscard)
      closed = database->CloseDiscard(true);
    else
      tried = false;
  }
  if (tried && !closed) {
    if (!database->GetErrorRef()->HasError()) {
      ShowError("%s", kFailedToClose);
    } else {
      XiBrErrorScope scope(this);
      (void)database->GetErrorRef()->ReportTo(collectedErrors);
      (void)FlushCollectedErrors();
    }
  }
  const XiString name = database->GetName();
  xibr::UpdateSchemasRow(*context, name);
  RunDatabaseStateAction(name, false);
  if (tried)
    ShowContextDatabaseClosed(*database);
  return tried;
}

void XiBrApplication::ShowContextDatabaseClosed(const XiDbDatabaseImp& database) {
  if (!menuBar)
    return;
  if (&database == GetContextDatabase().Get()) {
    UpdateMenuEnabling(2, false);
    UpdateMenuEnabling(3, true);
    UpdateMenuEnabling(0, false);
    UpdateMenuEnabling(1, true);
  }
  xibr::UpdateMenuForMainWindow(menuBar);
}

bool XiBrApplication::UnregisterDatabase(const XiDbDatabase& given) {
  const XiDbDatabase database = given ? given : GetContextDatabase();
  if (!database || !database->IsOpen())
    return true;
  const bool unregistered = database->RemoveDataSource();
  RunDatabaseStateAction(database->GetName(), false);
  if (unregistered)
    ShowContextDatabaseClosed(*database);
  return unregistered;
}

bool XiBrApplication::ResolveDatabase(const XiDbDatabase& given, int32_t kind) {
  const XiDbDatabase database = given ? given : GetContextDatabase();
  if (!database)
    return false;
  // Asked before: the reopening takes the tables out of the old database object.
  const bool controllerUsesIt = testController_ && testController_->UsesDatabase(*database);
  if (!context->ReopenDatabase(database.Get(), kind))
    return false;
  // A controller over the tables of the old database object is made anew on the new one.
  if (controllerUsesIt)
    testController_.Clear();
  return true;
}

void XiBrApplication::RunDatabaseStateAction(const XiString& name, bool whenOpen) {
  for (const XiBrDatabaseStateRule& rule : databaseStateRules) {
    if (rule.whenOpen == whenOpen && rule.databaseName.Compare(name, 0) == 0) {
      rule.Run(*context);
      return;
    }
  }
}
