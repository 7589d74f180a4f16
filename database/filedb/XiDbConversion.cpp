/*
 * Looks up the steps and definitions of a schema conversion. Old names are mapped from the first
 * step on, current names from the last step back, and a name that no step mentions maps to itself.
 * An empty result means the table has no counterpart on the other side.
 */
#include "database/filedb/XiDbConversion.h"

bool XiDbCvtFieldImp::ExecuteStatements(XiDbDatabaseImp& database) const {
  if (statements.empty())
    return false;
  for (const XiString& statement : statements)
    if (!database.ExecuteStatement(statement))
      return false;
  return true;
}

namespace {

// An empty handle matches no name, so steps with just one of the two tables can be tested on both
// sides.
bool IsNamed(const XiDbTable& table, const XiString& name) { return table && table->GetName().Compare(name, 1) == 0; }

} // namespace

XiString XiDbConversionImp::MapOldTableName(const XiString& oldName) const {
  for (const XiDbCvtTableImp& step : steps_) {
    if (IsNamed(step.oldTable, oldName))
      return step.newTable ? step.newTable->GetName() : XiString();
  }
  return oldName;
}

XiString XiDbConversionImp::MapNewTableName(const XiString& newName) const {
  // From the back: a table recreated under its old name is dropped and then
  // added, so its drop, not an earlier step, says the current one is new.
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    if (step->kind == XiDbCvtTableImp::kDrop && IsNamed(step->oldTable, newName))
      return XiString();
    if (IsNamed(step->newTable, newName))
      return step->oldTable ? step->oldTable->GetName() : XiString();
  }
  return newName;
}

XiDbCvtTableImp* XiDbConversionImp::FindStep(const XiDbTableImp& table) {
  for (XiDbCvtTableImp& step : steps_) {
    // Compares the table object itself, not its name. The answer points into steps_, so a later
    // AddStep can invalidate it.
    if (step.oldTable.Get() == &table)
      return &step;
  }
  return nullptr;
}

const XiDbConversionDefImp* XiDbConversionDefListImp::FindForVersion(const XiString& storedVersion,
                                                                     XiDbDatabase& definition) const {
  for (auto found = definitions_.rbegin(); found != definitions_.rend(); ++found) {
    if (!found->definition || !found->version.Equals(storedVersion))
      continue;
    definition = found->definition;
    return &*found;
  }
  return nullptr;
}
