// Conversions of older file databases: the older file format through the
// conversion library "morvex", and older schema versions table by table.
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/XiDbConversion.h"
#include "database/filedb/XiDbFileDbInternal.h"
#include "database/store/CdmStore.h"

#include "database/filedb/XiDbOldFormatLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace filedb;

namespace {

//! The name the library's message gives.
constexpr const char* kLibraryFileName = "morvex.dll";
//! The old file set's first composite key.
constexpr int32_t kOldCompositeKey = 240;

//! Value vectors of the conversion library, freed through it.
class LibraryVectors {
public:
  // A vector the library fails to make is kept as a null entry, so the count always matches and
  // IsValid can report the gap. Callers check IsValid before they use At or Data.
  LibraryVectors(XiDbOldFormatLibrary& library, int count, int elementSize) : library_(library) {
    for (int index = 0; index < count; ++index)
      vectors_.push_back(library.NewVector(elementSize));
  }
  ~LibraryVectors() {
    for (CdmVec* vector : vectors_)
      if (vector)
        library_.FreeVector(vector);
  }
  // The object owns its vectors, so a copy would free each of them a second time.
  LibraryVectors(const LibraryVectors&) = delete;
  LibraryVectors& operator=(const LibraryVectors&) = delete;

  bool IsValid() const { return std::find(vectors_.begin(), vectors_.end(), nullptr) == vectors_.end(); }
  CdmVec** Data() { return vectors_.data(); }
  CdmVec* At(int index) const { return vectors_[static_cast<size_t>(index)]; }

private:
  // Held by reference: the library must outlive this object, because the destructor frees through
  // it.
  XiDbOldFormatLibrary& library_;
  std::vector<CdmVec*> vectors_;
};

//! The table number the old directory gives the name, 0 when it knows none.
int16_t FindOldTable(XiDbOldFormatLibrary& library, const char* name) {
  // The lookup takes two steps: the name search yields a 4-byte record number, and that record of
  // the directory table holds the table number in its second field.
  LibraryVectors found(library, 1, 4);
  if (!found.IsValid() || !library.SearchName(name, found.At(0)) || cdm_vec_bytes(found.At(0)) < 4)
    return 0;
  int32_t record = 0;
  // Copied bytewise because the vector's data is raw bytes with no promised alignment for an
  // int32_t.
  std::memcpy(&record, found.At(0)->data, 4);
  LibraryVectors fields(library, 2, 1);
  if (!fields.IsValid() || !library.ReadRecord(kDirectoryTable, record, fields.Data()) ||
      cdm_vec_bytes(fields.At(1)) < 2)
    return 0;
  // The number is stored low byte first: the bytes 0x2C, 0x01 give 0x2C + 0x01 * 256 = 300.
  return static_cast<int16_t>(fields.At(1)->data[0] | (fields.At(1)->data[1] << 8));
}

//! The schema name and version of the old file set's information record: false when it has none.
bool ReadOldIdentity(XiDbOldFormatLibrary& library, std::string& name, std::string& version) {
  const int16_t info = FindOldTable(library, kInfoTableName);
  if (info == 0 || !library.First(info, 0))
    return false;
  // Current fills three values, but only the record number is needed to read the fields.
  int32_t table = 0;
  int32_t key = 0;
  int32_t record = 0;
  (void)library.Current(&table, &key, &record);
  LibraryVectors fields(library, 2, 1);
  if (!fields.IsValid() || !library.ReadRecord(info, record, fields.Data()))
    return false;
  name = VectorText(fields.At(0));
  version = VectorText(fields.At(1));
  return true;
}

} // namespace

// Copies the set to a backup, reads the old data from that backup, writes it into a freshly
// numbered set and swaps that set in at the end. The files at path are not removed before the copy
// has succeeded, so a failure or a cancel leaves them in place.
bool XiDbFileDatabaseImp::ConvertDatabase(const XiString& path, XiDbProgressBarImp* progress, const XiString& user,
                                          const XiString& password, const XiDbConversionDefListImp* definitions) {
  GetErrorRef()->Clear();
  std::unique_ptr<XiDbOldFormatLibrary> library = XiDbOldFormatLibrary::Load();
  if (!library) {
    ReportError(kCodeChange, xidb::Message(kMsgNoLibrary, kLibraryFileName));
    return false;
  }
  // The backup and the new set are named after the database's own base name,
  // in its folder, so that databases sharing a prefix keep their own.
  const std::string base = StripFileSetExtension(path).GetText();
  // For a path "data/parts.dat" the base is "data/parts" and the backup is "data/partsOld".
  const XiString backup((base + "Old").c_str());
  if (!CopyFiles(path, backup))
    return false;
  if (!library->Open(0, backup.GetText())) {
    ReportError(kCodeContent, xidb::Message(kMsgNoInfoRecord, path.GetText()));
    (void)RemoveFiles(backup);
    return false;
  }
  // The checks from here on only report into the error object; the single test of HasError below
  // then does the clean-up for all of them.
  std::string storedName;
  std::string storedVersion;
  if (!ReadOldIdentity(*library, storedName, storedVersion))
    ReportError(kCodeContent, xidb::Message(kMsgNoInfoRecord, path.GetText()));
  else if (!SameSchemaName(storedName))
    ReportError(kCodeContent, xidb::Message(kMsgOtherDatabase, path.GetText(), storedName.c_str(),
                                            GetDefinitionName().GetText()));
  // The definition that matches the stored data does the copying: this one when the versions
  // agree, otherwise the one found for the stored version. In that case the new set still has the
  // older schema when this method returns.
  XiDbFileDatabaseImp* source = this;
  // Declared at this level, not inside the block below, because source is a plain pointer and the
  // handle must hold its database until the method ends.
  XiDbDatabase found;
  if (!GetErrorRef()->HasError() && storedVersion != GetVersion().GetText()) {
    if (definitions && definitions->FindForVersion(XiString(storedVersion.c_str()), found))
      if (auto* file = dynamic_cast<XiDbFileDatabaseImp*>(found.Get()))
        source = file;
    // An unchanged source means there were no definitions, none for the stored version, or one
    // that is not a file database.
    if (source == this)
      ReportError(kCodeVersion, xidb::Message(kMsgVersion, path.GetText(), storedVersion.c_str(),
                                              GetVersion().GetText()));
  }
  if (GetErrorRef()->HasError()) {
    (void)library->Close();
    (void)RemoveFiles(backup);
    return false;
  }
  // The new set has to be created under its own name and not through a working copy. The setting
  // is changed on source, which may be another object, so each later exit puts it back.
  const bool exclusive = source->IsWorkOnCopy();
  source->SetWorkOnCopy(false);
  const XiString fresh = MakeUniqueFileName(XiString(base.c_str()), true);
  if (!source->Create(fresh, user, password, "")) {
    if (source != this)
      (void)source->GetErrorRef()->ReportTo(GetErrorRef());
    (void)library->Close();
    (void)RemoveFiles(backup);
    source->SetWorkOnCopy(exclusive);
    return false;
  }
  bool failed = false;
  if (progress) {
    progress->SetPosition(0);
    progress->SetStep(1);
    // The maximum counts the tables the loop walks, the source definition's, so that the
    // positions end at it even when an older definition has another number of tables.
    progress->SetMaximum(source->GetTableCount());
  }
  for (int32_t index = 0; index < source->GetTableCount() && !failed; ++index) {
    XiDbTableImp& table = *source->TableAt(index);
    if (source->IsOwnTable(table) && !source->CopyOldTable(*library, static_cast<XiDbFileTableImp&>(table), path)) {
      if (source != this)
        (void)source->GetErrorRef()->ReportTo(GetErrorRef());
      failed = true;
    }
    if (progress) {
      progress->SetPosition(index + 1);
      // A cancel counts as a failure even after the last table, so the new set is then discarded.
      // It sets no error, so the code saved below can be 0 and nothing is reported for it.
      if (progress->IsCancelled())
        failed = true;
    }
  }
  // Closing the new set starts the database's error object afresh: the copy's error is kept across it.
  const int32_t code = GetErrorRef()->GetCode();
  const XiString message = GetErrorRef()->GetMessage();
  if (library->Close() == 0)
    failed = true;
  if (!source->Close(true))
    failed = true;
  // An error raised by the close itself takes precedence; the saved one is reported again only
  // when the close left none.
  if (failed && code != 0 && !GetErrorRef()->HasError())
    ReportError(code, message);
  // The library is let go before the file sets are removed or renamed, since it worked on the
  // backup.
  library.reset();
  source->SetWorkOnCopy(exclusive);
  if (failed) {
    (void)RemoveFiles(backup);
    (void)RemoveFiles(fresh);
    return false;
  }
  // The backup keeps the original; a failed rename leaves the converted set under its new name.
  if (RemoveFiles(path))
    (void)RenameFiles(fresh, path);
  return true;
}

bool XiDbFileDatabaseImp::CopyOldTable(XiDbOldFormatLibrary& library, XiDbFileTableImp& table, const XiString& path) {
  // Tables the old directory does not know stay empty.
  const int16_t old = FindOldTable(library, table.GetName().GetText());
  if (old == 0)
    return true;
  if (!table.OpenStorage()) {
    if (!table.GetErrorRef()->HasError())
      table.ReportError(kCodeContent, xidb::Message(kMsgClosed));
    (void)table.GetErrorRef()->ReportTo(GetErrorRef());
    return false;
  }
  // One vector for each stored field, reused for every record. They go from the library to the
  // store unchanged, so the old record's fields must come in the same order as the table's stored
  // fields.
  LibraryVectors values(library, table.GetStoredFieldCount(), 1);
  if (!values.IsValid())
    return false;
  for (bool positioned = library.First(old, kOldCompositeKey) != 0; positioned;
       positioned = library.Next() != 0) {
    int32_t number = 0;
    int32_t key = 0;
    int32_t record = 0;
    (void)library.Current(&number, &key, &record);
    if (!library.ReadRecord(old, record, values.Data())) {
      // A record the library cannot read is not inserted half read: the old database is unreadable.
      table.ReportError(kCodeContent, xidb::Message(kMsgNoInfoRecord, path.GetText()));
      (void)table.GetErrorRef()->ReportTo(GetErrorRef());
      return false;
    }
    // The store works on one current set for the whole process, so the new set is selected before
    // each insert. This costs little when it is already current.
    MakeCurrent();
    int32_t made = 0;
    if (cdm::cdm_current_store()->Tables().InsertRecord(table.GetTableNumber(), values.Data(), &made) ==
        cdm::kStoreDone)
      continue;
    if (!table.GetErrorRef()->HasError())
      table.ReportError(kCodeWrite, xidb::Message(kMsgInsertFailed));
    (void)table.GetErrorRef()->ReportTo(GetErrorRef());
    return false;
  }
  return true;
}

void XiDbFileDatabaseImp::MarkOpen(const XiDbFileDatabaseImp& other) {
  // Both databases now name the same open set. SetBase also forgets the store noted last, so the
  // next MakeCurrent looks at the store itself.
  SetBase(other.base_);
  SetOpenFlag(true);
}

void XiDbFileDatabaseImp::MarkClosed() {
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    if (IsOwnTable(table))
      (void)table.CloseStorage();
  }
  SetOpenFlag(false);
  // With an empty base, a later CloseDriver on this object returns early and does not close the
  // store, which the other database still uses.
  SetBase(std::string());
}

// Works through the list of own tables and rewrites the information record last, so a conversion
// that stops at a table leaves the old name and version stored.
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
    // The table leaves the list before it is converted. A reference back to it, direct or through
    // a cycle, then no longer finds it, which ends the recursion in ConvertTable.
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
  // The foreign keys come from the new definition, so the old name is mapped forward here and each
  // referenced name is mapped back below. A table without a counterpart has no references to
  // follow, but its step is still looked up.
  const XiDbTable target = newDefinition.FindTable(conversion.MapOldTableName(table.GetName()));
  if (target) {
    for (int32_t index = 0; index < target->GetForeignKeyCount(); ++index) {
      const XiDbTableImp* referenced = target->ForeignKeyAt(index)->GetReferencedTable();
      if (!referenced)
        continue;
      const XiDbTable own = FindTable(conversion.MapNewTableName(referenced->GetName()));
      const auto found = std::find(workList_.begin(), workList_.end(), own.Get());
      // Not in the list means already converted, under way further up the recursion, or not a
      // table of this conversion.
      if (found == workList_.end())
        continue;
      // Taken before the erase, which invalidates the iterator. The recursive call may shorten the
      // list further, so no iterator is kept across it.
      XiDbFileTableImp& first = **found;
      workList_.erase(found);
      if (ConvertTable(conversion, newDefinition, first, progress))
        continue;
      // In build 2 the error moves up one table at each level until ApplySchemaConversion hands it
      // to the database.
      if (!IsBuildOne() && first.GetErrorRef()->HasError())
        (void)first.GetErrorRef()->ReportTo(table.GetErrorRef());
      return false;
    }
  }
  if (progress)
    progress->SetText(table.GetName());
  XiDbCvtTableImp* step = conversion.FindStep(table);
  // A table without a step needs no change and counts as converted.
  return !step || table.ApplyConversionStep(*step);
}
