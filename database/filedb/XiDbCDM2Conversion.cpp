// Conversions of older file databases: the older file format through the
// conversion library "morvex", and older schema versions table by table.
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/XiDbConversion.h"
#include "database/filedb/XiDbFileDbInternal.h"
#include "database/store/CdmStore.h"

#include <dlfcn.h>

#include <algorithm>

using namespace filedb;

namespace {

//! The conversion library as the platform's loader finds it by name.
constexpr const char* kLibrary = "libmorvex.so";
//! The name the library's message gives.
constexpr const char* kLibraryFileName = "morvex.dll";

} // namespace

bool XiDbFileDatabaseImp::ConvertDatabase(const XiString&, XiDbProgressBarImp*, const XiString&, const XiString&,
                                          const XiString&) {
  // The maker's reader of the older format exists only as a 32-bit Windows
  // library: a library found under its name here cannot be that reader
  // either, so the conversion is refused before anything on disk changes.
  if (void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL))
    ::dlclose(library);
  ReportError(kCodeChange, xidb::Message(kMsgNoLibrary, kLibraryFileName));
  return false;
}

void XiDbFileDatabaseImp::MarkOpen(const XiDbFileDatabaseImp& other) {
  base_ = other.base_;
  SetOpenFlag(true);
}

void XiDbFileDatabaseImp::MarkClosed() {
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    if (IsOwnTable(table))
      (void)table.CloseStorage();
  }
  SetOpenFlag(false);
  base_.clear();
}

bool XiDbFileDatabaseImp::ApplySchemaConversion(XiDbConversionImp& conversion, XiDbFileDatabaseImp& newDefinition,
                                                XiDbProgressBarImp* progress) {
  newDefinition.MarkOpen(*this);
  workList_.clear();
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    if (!IsOwnTable(table))
      continue;
    auto& fileTable = static_cast<XiDbFileTableImp&>(table);
    if (!IsBuildOne())
      fileTable.RepairForeignKeys();
    workList_.push_back(&fileTable);
  }
  if (progress) {
    progress->SetPosition(0);
    progress->SetStep(1);
    progress->SetMaximum(GetTableCount());
  }
  while (!workList_.empty()) {
    XiDbFileTableImp& table = *workList_.front();
    workList_.erase(workList_.begin());
    table.GetErrorRef()->Clear();
    if (!ConvertTable(conversion, newDefinition, table, progress)) {
      workList_.clear();
      newDefinition.MarkClosed();
      if (table.GetErrorRef()->HasError())
        (void)table.GetErrorRef()->ReportTo(GetErrorRef());
      return false;
    }
    if (progress)
      progress->SetPosition(GetTableCount() - static_cast<int32_t>(workList_.size()));
  }
  MakeCurrent();
  cdm::Store* store = cdm::cdm_current_store();
  const int16_t info = FindTableNumber(kInfoTableName);
  int32_t record = 0;
  if (info == 0 || !store->Indexes().First(info, 0, nullptr) ||
      store->Indexes().CurrentEntry(nullptr, nullptr, nullptr, &record) == 0) {
    newDefinition.MarkClosed();
    return false;
  }
  Vectors fields(2);
  if (fields.IsValid() && SetVectorText(fields.At(0), newDefinition.GetDefinitionName().GetText()) &&
      SetVectorText(fields.At(1), newDefinition.GetVersion().GetText()))
    (void)store->Tables().UpdateRecord(info, record, fields.Data());
  newDefinition.MarkClosed();
  SetSchemaChanged(true);
  return true;
}

bool XiDbFileDatabaseImp::ConvertTable(XiDbConversionImp& conversion, XiDbFileDatabaseImp& newDefinition,
                                       XiDbFileTableImp& table, XiDbProgressBarImp* progress) {
  const XiDbTable target = newDefinition.FindTable(conversion.MapOldTableName(table.GetName()));
  if (target) {
    for (int32_t index = 0; index < target->GetForeignKeyCount(); ++index) {
      const XiDbTableImp* referenced = target->ForeignKeyAt(index)->GetReferencedTable();
      if (!referenced)
        continue;
      const XiDbTable own = FindTable(conversion.MapNewTableName(referenced->GetName()));
      const auto found = std::find(workList_.begin(), workList_.end(), own.Get());
      if (found == workList_.end())
        continue;
      XiDbFileTableImp& first = **found;
      workList_.erase(found);
      if (ConvertTable(conversion, newDefinition, first, progress))
        continue;
      if (!IsBuildOne() && first.GetErrorRef()->HasError())
        (void)first.GetErrorRef()->ReportTo(table.GetErrorRef());
      return false;
    }
  }
  if (progress)
    progress->SetText(table.GetName());
  XiDbCvtTableImp* step = conversion.FindStep(table);
  return !step || table.ApplyConversionStep(*step);
}
