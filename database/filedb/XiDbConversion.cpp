#include "database/filedb/XiDbConversion.h"

bool XiDbCvtFieldImp::ExecuteStatements(XiDbDatabaseImp& database) const {
  if (statements.empty())
    return false;
  for (const XiString& statement : statements)
    if (!database.ExecuteStatement(statement))
      return false;
  return true;
}

void XiDbConversionImp::MapTableName(const XiString& oldName, const XiString& newName) {
  oldToNew_[oldName.GetText()] = newName.GetText();
  newToOld_[newName.GetText()] = oldName.GetText();
}

XiString XiDbConversionImp::MapOldTableName(const XiString& oldName) const {
  const auto found = oldToNew_.find(oldName.GetText());
  return found == oldToNew_.end() ? oldName : XiString(found->second.c_str());
}

XiString XiDbConversionImp::MapNewTableName(const XiString& newName) const {
  const auto found = newToOld_.find(newName.GetText());
  return found == newToOld_.end() ? newName : XiString(found->second.c_str());
}

XiDbCvtTableImp* XiDbConversionImp::FindStep(const XiDbTableImp& table) {
  for (XiDbCvtTableImp& step : steps_) {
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
