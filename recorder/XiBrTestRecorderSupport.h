// What the recorder's units share: the current directory switched for a
// scope, the file database of a schema entry found by its name, and the
// running application's recorder that the script actions drive.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDatabaseDefinition.h"
#include "core/XiString.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbDatabase.h"
#include "recorder/XiBrTestRecorder.h"

#include <QDir>
#include <QString>

#include <cstring>

namespace recordersupport {

//! While it lives the folder is the current directory; the former one comes back at its end.
class CurrentFolder {
public:
  explicit CurrentFolder(const QString& folder) : former_(QDir::currentPath()) {
    if (!folder.isEmpty())
      (void)QDir::setCurrent(folder);
  }
  ~CurrentFolder() { (void)QDir::setCurrent(former_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
  QString former_;
};

//! Both builds of the file database keep a table in the same four files and
//! copy them alike, so a checkpoint copies and replays either.
inline bool IsFileDatabase(const XiDbDatabaseImp& database) {
  return database.IsKindOf(XiDbCDMDatabaseImp::StaticClassId()) ||
         database.IsKindOf(XiDbCDM2DatabaseImp::StaticClassId());
}

//! The database of the schema entry of the name (compared exactly); empty when none.
inline XiDbDatabase FindSchemaDatabase(XiBrApplication& application, const XiString& name) {
  XiBrContextImp& context = *application.GetContext();
  for (int32_t index = 0; index < context.GetDefinitionCount(); ++index) {
    const XiBrDatabaseDefinition& definition = context.DefinitionAt(index);
    if (std::strcmp(definition.name.GetText(), name.GetText()) == 0)
      return definition.database;
  }
  return XiDbDatabase();
}

//! The running application's recorder, made on first use; null without an application or when its
//! controller is not a recorder.
inline XiBrTestRecorderImp* RunningRecorder() {
  XiBrApplication* application = XiBrApplication::Instance();
  return application ? XiBrTestRecorderImp::Of(*application) : nullptr;
}

} // namespace recordersupport
