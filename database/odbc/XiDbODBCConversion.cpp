// The schema conversion of an ODBC database: every stored table that the
// conversion changes is checked before anything runs, the added tables are
// created, and the current definition's version is written to the version
// table, quoted as every other statement names it and bound as a parameter.
//
// Stored tables cannot yet be changed in place with data-definition
// statements, so a conversion that names one of this database's tables is
// refused before any statement runs: the database keeps its stored version
// and the next open reports the difference again.
#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbMessages.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCTable.h"

namespace {

constexpr int32_t kMsgCannotConvert = 2165;

} // namespace

bool XiDbODBCDatabaseImp::WriteDbInfo(void* conversion, XiDbDatabaseImp* current, void* progress) {
  if (!conversion || !current)
    return false;
  return WriteConversion(*static_cast<XiDbConversionImp*>(conversion), *current,
                         static_cast<XiDbProgressBarImp*>(progress));
}

bool XiDbODBCDatabaseImp::WriteConversion(XiDbConversionImp& conversion, XiDbDatabaseImp& current,
                                          XiDbProgressBarImp* progress) {
  if (!IsOpen()) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNotOpen));
    return false;
  }
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    if (table.IsKindOf(XiDbODBCTableImp::StaticClassId()) && conversion.FindStep(table)) {
      ReportError(xidb::kCodeDriver, xidb::Message(kMsgCannotConvert));
      return false;
    }
  }
  if (progress) {
    progress->SetPosition(0);
    progress->SetStep(1);
    progress->SetMaximum(0);
  }
  for (const XiDbCvtTableImp& step : conversion.GetSteps()) {
    if (step.kind != XiDbCvtTableImp::kAdded || !step.newTable || current.FindTable(step.newTable->GetName()))
      continue;
    if (step.newTable->IsKindOf(XiDbODBCTableImp::StaticClassId()))
      (void)static_cast<XiDbODBCTableImp*>(step.newTable.Get())->CreatePhysical();
  }
  XiString update;
  update.Format("UPDATE %s SET version = ? WHERE id = 1", GetQuotedVersionTable().GetText());
  return ExecuteWithText(update, current.GetVersion());
}
