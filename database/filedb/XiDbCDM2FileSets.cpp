// File sets of the file database (naming, copying, removing, renaming,
// listing, probing a set's stored version) and the two tables every file
// database holds: the table directory (table 1) and the information table.
//
// A probe (ListTables, ReadDbInfo) reads a file set that is not open here,
// and maybe open in another process: it opens the set for reading only, and
// when the set would need a journal replay or a repair first it works on a
// private copy, so that neither the store's recovery nor its writes reach the files.
#include "database/filedb/XiDbCDM2Database.h"

#include "database/filedb/XiDbFileDbInternal.h"
#include "database/model/XiDbTable.h"
#include "database/store/CdmStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

using namespace filedb;

namespace {

//! The directory's record layout: name (text, unique index), table number (16 bits).
constexpr uint8_t kDirectoryHeader[4] = {2, 0, 0, 0};
constexpr uint8_t kDirectoryTypes[4] = {4, 0xC0, 1, 0x02};
//! The information record: schema name and schema version, both texts with unique indexes.
constexpr uint8_t kInfoHeader[4] = {2, 0, 0, 0};
constexpr uint8_t kInfoTypes[4] = {4, 0xC0, 4, 0xC0};

std::string Text(const XiString& text) { return text.GetText(); }

} // namespace

// Names -----------------------------------------------------------------------------------

XiString XiDbFileDatabaseImp::StripFileSetExtension(const XiString& path) {
  // A name of four characters or fewer comes back unchanged, so ".dat" alone is not reduced to
  // nothing. One extension at most is cut and the case must match: "main.idx" gives "main",
  // "a.dat.idx" gives "a.dat", and "main.DAT" stays as it is.
  const std::string text = path.GetText();
  if (text.size() <= 4)
    return path;
  const std::string tail = text.substr(text.size() - 4);
  if (tail != ".dat" && tail != ".def" && tail != ".idx" && tail != ".inf")
    return path;
  return XiString(text.substr(0, text.size() - 4).c_str());
}

// Counts up from 0000 until a number has no .dat file; the other three files are not looked at.
// With removeExisting, each set met on the way is removed and the first one removed supplies the
// name: if T0000 and T0001 exist, both go and T0000 is returned. A set that cannot be removed is
// passed over. The name is only computed, not reserved, so another process can still take it
// before the caller creates the files.
XiString XiDbFileDatabaseImp::MakeUniqueFileName(const XiString& prefix, bool removeExisting) {
  XiString result;
  for (int32_t number = 0;; ++number) {
    XiString candidate;
    candidate.Format("%s%.4d", prefix.GetText(), number);
    if (!FileExists(Text(candidate) + ".dat")) {
      if (result.IsEmpty())
        result = candidate;
      return result;
    }
    if (removeExisting && RemoveFiles(candidate) && result.IsEmpty())
      result = candidate;
  }
}

XiString XiDbFileDatabaseImp::MakeTableFileName(const XiString& prefix, int32_t) {
  // Numbered sets are never removed here: one of them may be the live
  // working copy of another database object or process.
  return MakeUniqueFileName(prefix, false);
}

// Copy, remove, rename --------------------------------------------------------------------

std::vector<int32_t>& XiDbFileDatabaseImp::CopyRetryWaits() {
  // Milliseconds to wait after each failed attempt. Five waits allow six attempts and block the
  // calling thread for up to 71.11 seconds per file. The list is one static object handed out by
  // reference, so a change to it applies to every later copy in the process.
  static std::vector<int32_t> waits{10, 100, 1000, 10000, 60000};
  return waits;
}

bool XiDbFileDatabaseImp::CopyFileWithRetry(const std::string& source, const std::string& target) {
  // Each attempt's failure goes through an error object of its own, which
  // passes it on to the global sink; the database hears of the last one.
  const XiError attempts(new XiErrorImp());
  // Works on a copy of the list, so the number of attempts stays fixed while this call sleeps.
  const std::vector<int32_t> waits = CopyRetryWaits();
  for (size_t attempt = 0;; ++attempt) {
    int error = 0;
    const int failed = CopyFile(source, target, &error);
    if (failed == 0)
      return true;
    (void)attempts->Report(kCodeFiles, failed == 1 ? xidb::Message(kMsgCopySource, source.c_str(), error)
                                                   : xidb::Message(kMsgCopyTarget, target.c_str(), error));
    // The last attempt has no wait after it: with five waits, attempts 0 to 4 sleep and attempt 5
    // ends the loop.
    if (attempt >= waits.size())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(waits[attempt]));
  }
  ReportError(attempts->GetCode(), attempts->GetMessage());
  return false;
}

bool XiDbFileDatabaseImp::CopyFiles(const XiString& fromPath, const XiString& toPath) {
  const std::string from = Text(StripFileSetExtension(fromPath));
  const std::string to = Text(StripFileSetExtension(toPath));
  // Leaves room for the four-character extension and one character more.
  if (static_cast<int32_t>(from.size()) + 5 > kMaxPath) {
    ReportError(kCodeFiles, xidb::Message(kMsgPathTooLong, from.c_str()));
    return false;
  }
  // All four files must be present before the first is copied, so an incomplete source leaves the
  // target untouched.
  for (const char* extension : {".inf", ".dat", ".idx", ".def"}) {
    if (!FileExists(from + extension)) {
      ReportError(kCodeContent, xidb::Message(kMsgNoInfoRecord, from.c_str()));
      return false;
    }
  }
  // The target ends up with all four files or with none of those tried. If index 2 fails, files 1
  // and 0 are deleted and then 2 itself; whatever stood under these target names before is not
  // brought back.
  for (int index = 0; index < 4; ++index) {
    if (CopyFileWithRetry(from + kExtensions[index], to + kExtensions[index]))
      continue;
    // What was copied goes again, the last copied first.
    for (int done = index - 1; done >= 0; --done)
      (void)DeleteFile(to + kExtensions[done]);
    // The failing file's target goes too: its attempt may have emptied or part-written it.
    (void)DeleteFile(to + kExtensions[index]);
    // The file's own error was already reported by CopyFileWithRetry; this second report names the
    // whole set, and for build one its code tells the first file of the list from the other three.
    const int32_t code = !IsBuildOne() ? kCodeFiles : index == 0 ? kCodeCopyDefinitions : kCodeCopyData;
    ReportError(code, xidb::Message(kMsgCopy, from.c_str(), to.c_str()));
    return false;
  }
  return true;
}

// Files that do not exist are skipped, so removing an absent set succeeds. The first file that
// cannot be deleted ends the loop: those before it are gone, those after it remain.
bool XiDbFileDatabaseImp::RemoveFiles(const XiString& location) {
  const std::string name = Text(StripFileSetExtension(location));
  for (const char* extension : kExtensions) {
    const std::string file = name + extension;
    if (!FileExists(file))
      continue;
    const int error = DeleteFile(file);
    if (error != 0) {
      ReportError(kCodeFiles, xidb::Message(kMsgDeleteFile, file.c_str(), error));
      return false;
    }
  }
  return true;
}

bool XiDbFileDatabaseImp::RenameFiles(const XiString& fromPath, const XiString& toPath) {
  const std::string from = Text(StripFileSetExtension(fromPath));
  const std::string to = Text(StripFileSetExtension(toPath));
  // No set at all is nothing to move (the base asks before it moves a set aside).
  if (std::none_of(std::begin(kExtensions), std::end(kExtensions),
                   [&](const char* extension) { return FileExists(from + extension); }))
    return false;
  // The files move one at a time, so a failure at index 2 means that 0 and 1 already carry the new
  // name and have to be renamed back. The results of renaming back are not checked.
  for (int index = 0; index < 4; ++index) {
    const int error = RenameFile(from + kExtensions[index], to + kExtensions[index]);
    if (error == 0)
      continue;
    ReportError(kCodeFiles, xidb::Message(kMsgRenameFile, (from + kExtensions[index]).c_str(),
                                          (to + kExtensions[index]).c_str(), error));
    for (int done = 0; done < index; ++done)
      (void)RenameFile(to + kExtensions[done], from + kExtensions[done]);
    // Comes after the renaming back, when the .def file should be under its old name again.
    MarkReadOnly(from + ".def");
    return false;
  }
  return true;
}

// Probes ----------------------------------------------------------------------------------

bool XiDbFileDatabaseImp::OpenProbe(const std::string& base, const std::string& fileName) {
  // A complete set with nothing to recover or repair is read where it lies.
  if (cdm::cdm_open_store_read_only(base.c_str()))
    return true;
  // The directory object is a member because the copy must outlive this call while the probe store
  // is open; destroying the object deletes the directory and the copy in it.
  probe_ = std::make_unique<QTemporaryDir>();
  const std::string copy = probe_->isValid() ? probe_->path().toStdString() + "/probe" : std::string();
  bool copied = !copy.empty();
  // The journal and temporary files are copied along with the set, so that a replay finds in the
  // copy what it would have found beside the original. Files that do not exist are skipped; the
  // first failed copy stops the rest.
  for (const char* extension : {".def", ".inf", ".dat", ".idx", ".jnl", ".swt", ".tmp", ".tmi"}) {
    int error = 0;
    if (copied && FileExists(base + extension))
      copied = CopyFile(base + extension, copy + extension, &error, false) == 0;
  }
  if (copied && cdm::cdm_open_store(0, copy.c_str()))
    return true;
  // The open result is consulted only if the copy was made, since otherwise it would still be that
  // of the read-only attempt above.
  if (copied && cdm::cdm_open_result() == -3)
    ReportError(kCodeNotStore, xidb::Message(kMsgNotStoreFiles, fileName.c_str()));
  else
    ReportError(kCodeContent, xidb::Message(kMsgCannotOpen, fileName.c_str()));
  probe_.reset();
  return false;
}

bool XiDbFileDatabaseImp::CloseProbe() {
  // The store has to be closed before the directory goes, because Windows does not delete files
  // that are still open.
  const bool closed = cdm::cdm_close_store() == 1;
  probe_.reset();
  return closed;
}

// Leaves the probe closed on every path out. Once the information record has been looked up, the
// version is stored even if the schema name then turns out to be another one and the result is
// false.
bool XiDbFileDatabaseImp::ReadStoredVersion(const XiString& path) {
  const std::string base = Text(StripFileSetExtension(path));
  const std::string fileName = Text(GetLocation());
  if (static_cast<int32_t>(base.size()) + 5 > kMaxPath) {
    ReportError(kCodeFiles, xidb::Message(kMsgPathTooLong, base.c_str()));
    return false;
  }
  if (!OpenProbe(base, fileName))
    return false;
  CurrentName().clear();
  uint8_t header[4];
  std::vector<uint8_t> types(2 * kMaxFields);
  // The directory is checked first because FindTableNumber searches it; a missing directory and a
  // missing information table both end up as 0 and give the same error.
  const int16_t info = cdm::cdm_current_store()->Tables().ReadTableDef(kDirectoryTable, header, types.data())
                           ? FindTableNumber(kInfoTableName)
                           : 0;
  if (info == 0) {
    ReportError(kCodeContent, xidb::Message(kMsgNoDirectory));
    (void)CloseProbe();
    return false;
  }
  // Besides testing for a record, this places the index cursor that ReadInfoRecord reads from, so
  // no other index call may come between the two.
  if (!cdm::cdm_current_store()->Indexes().First(info, 0, nullptr)) {
    ReportError(kCodeContent, xidb::Message(kMsgNoInfoRecord, fileName.c_str()));
    (void)CloseProbe();
    return false;
  }
  std::string name;
  std::string version;
  ReadInfoRecord(name, version);
  SetStoredVersion(XiString(version.c_str()));
  (void)CloseProbe();
  if (!SameSchemaName(name)) {
    ReportError(kCodeContent, xidb::Message(kMsgOtherDatabase, fileName.c_str(), name.c_str(),
                                            GetDefinitionName().GetText()));
    return false;
  }
  return true;
}

// The first argument must point to an XiString holding the path; the cast cannot check that. Null
// gives false without an error report.
bool XiDbFileDatabaseImp::ReadDbInfo(void* first, void*, void*) {
  return first && ReadStoredVersion(*static_cast<const XiString*>(first));
}

// More lenient than ReadStoredVersion about a missing information table, but stricter about
// closing: a probe that does not close turns a match into false. A different schema name gives
// false without an error report.
bool XiDbFileDatabaseImp::IsDatabaseOfSchema(const std::string& base) {
  if (!OpenProbe(base, base)) {
    // Drops what OpenProbe reported, so that the database keeps a single error for this set.
    GetErrorRef()->Clear();
    ReportError(kCodeContent, cdm::cdm_open_result() == -3 ? xidb::Message(kMsgNotStoreFiles, base.c_str())
                                                           : xidb::Message(kMsgCannotOpen, base.c_str()));
    return false;
  }
  const int16_t info = FindTableNumber(kInfoTableName);
  if (info == 0) {
    if (CloseProbe())
      return true; // a file set without information table counts as one of this schema
    ReportError(kCodeWrite, xidb::Message(kMsgProbeClose));
    return false;
  }
  if (!cdm::cdm_current_store()->Indexes().First(info, 0, nullptr)) {
    ReportError(kCodeContent, xidb::Message(kMsgNoInfoRecord, base.c_str()));
    if (!CloseProbe())
      ReportError(kCodeWrite, xidb::Message(kMsgProbeClose));
    return false;
  }
  std::string name;
  std::string version;
  ReadInfoRecord(name, version);
  if (!CloseProbe()) {
    ReportError(kCodeWrite, xidb::Message(kMsgProbeClose));
    return false;
  }
  return SameSchemaName(name);
}

// Looks in the process's current directory, in name order. A set that fails the schema test is
// left out and does not fail the listing, so the result is true even when the table stays empty.
bool XiDbFileDatabaseImp::ListTables(XiDbTableImp& target) {
  (void)target.EmptyTable();
  QStringList names = QDir::current().entryList({"*.def"}, QDir::Files, QDir::Name);
  for (const QString& entry : names) {
    const std::string base = entry.section('.', 0, 0).toStdString();
    if (base.empty() || !IsDatabaseOfSchema(base))
      continue;
    CurrentName().clear();
    const XiDbRow row = XiDbRowImp::MakeForTable(target);
    // The target needs a column for the name and one for the time; with fewer, no row is inserted.
    if (row->GetColumnCount() < 2)
      continue;
    // The time shown is that of the .dat file, cut to whole seconds.
    const QDateTime modified = QFileInfo(QString::fromStdString(base + ".dat")).lastModified();
    const QDate date = modified.date();
    const QTime time = modified.time();
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromText(base.c_str()));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromDateTime(XiDateTime::InitFromParts(
        date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), 0)));
    (void)target.InsertRow(*row, false);
  }
  return true;
}

// Table directory and information table ---------------------------------------------------

int16_t XiDbFileDatabaseImp::FindTableNumber(const char* name, int32_t* record) {
  // Returns 0 for every failure, so 0 cannot be told apart from "not registered". The index search
  // yields a four-byte record number, and that record's second field holds the table number, low
  // byte first: bytes 0x2C 0x01 give 300. The record number is handed out before the record is
  // read, so it may be set even when the result is 0.
  cdm::Store* store = cdm::cdm_current_store();
  Vectors found(1, 4);
  Vectors key(1);
  if (!store || !found.IsValid() || !key.IsValid() || !SetVectorText(key.At(0), name))
    return 0;
  if (!store->Indexes().SearchField(kDirectoryTable, cdm::SearchOp::Equal, 0, key.At(0), found.At(0)))
    return 0;
  int32_t number = 0;
  std::memcpy(&number, found.At(0)->data, 4);
  if (record)
    *record = number;
  Vectors fields(2);
  if (!fields.IsValid() || !store->Tables().ReadRecord(kDirectoryTable, number, fields.Data(), 2) ||
      cdm_vec_bytes(fields.At(1)) < 2)
    return 0;
  return static_cast<int16_t>(fields.At(1)->data[0] | (fields.At(1)->data[1] << 8));
}

bool XiDbFileDatabaseImp::RegisterTableNumber(const char* name, int16_t number) {
  cdm::Store* store = cdm::cdm_current_store();
  Vectors fields(2);
  // Low byte first, as FindTableNumber reads it back: 300 is stored as 0x2C 0x01.
  const uint8_t bytes[2] = {static_cast<uint8_t>(number & 0xFF), static_cast<uint8_t>((number >> 8) & 0xFF)};
  if (!store || !fields.IsValid() || !SetVectorText(fields.At(0), name) || !cdm_vec_append(fields.At(1), 2, bytes))
    return false;
  int32_t record = 0;
  return store->Tables().InsertRecord(kDirectoryTable, fields.Data(), &record, 2) == cdm::kStoreDone;
}

// Reads the record under the current index cursor, so the caller must have positioned it with
// First. On failure both strings keep their former values.
void XiDbFileDatabaseImp::ReadInfoRecord(std::string& name, std::string& version) {
  cdm::Store* store = cdm::cdm_current_store();
  int16_t table = 0;
  int32_t record = 0;
  Vectors fields(2);
  if (!store || !fields.IsValid() || !store->Indexes().CurrentEntry(&table, nullptr, nullptr, &record) ||
      !store->Tables().ReadRecord(table, record, fields.Data(), 2))
    return;
  name = VectorText(fields.At(0));
  version = VectorText(fields.At(1));
}

// Needs an open store. A new directory must receive the number kDirectoryTable, so this has to run
// before any other table is created in an empty store; any other number makes it fail.
bool XiDbFileDatabaseImp::EnsureDirectory() {
  cdm::Store* store = cdm::cdm_current_store();
  uint8_t header[4];
  std::vector<uint8_t> types(2 * kMaxFields);
  if (store->Tables().ReadTableDef(kDirectoryTable, header, types.data()))
    return true;
  return store->Tables().CreateTableEx(kDirectoryHeader, kDirectoryTypes) == kDirectoryTable;
}

// Needs the directory, which both the lookup and the registration go through. An existing table is
// returned as found, its record neither checked nor updated; only a newly created one gets the
// schema name and version and marks the schema as changed.
int16_t XiDbFileDatabaseImp::EnsureInfoTable() {
  const int16_t found = FindTableNumber(kInfoTableName);
  if (found != 0)
    return found;
  cdm::Store* store = cdm::cdm_current_store();
  const int16_t info = store->Tables().CreateTableEx(kInfoHeader, kInfoTypes);
  if (info == 0 || !RegisterTableNumber(kInfoTableName, info))
    return 0;
  Vectors fields(2);
  int32_t record = 0;
  if (fields.IsValid() && SetVectorText(fields.At(0), GetDefinitionName().GetText()) &&
      SetVectorText(fields.At(1), GetVersion().GetText()))
    (void)store->Tables().InsertRecord(info, fields.Data(), &record, 2); // a missing record fails the open's next step
  SetSchemaChanged(true);
  return info;
}
