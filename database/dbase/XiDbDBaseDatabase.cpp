/*
 * Adapts dBase files to the database model: a database keeps one table and, while open, one
 * XiDbDBaseFile that does the storage work. ReadDefinition builds the table, OpenDriver opens or
 * creates its files, and the table's reads and writes reach the file through CurrentOpenFile. All
 * databases share a single current-file pointer, so CurrentOpenFile makes its own database current
 * before reading it, and closing must refresh it.
 */
#include "database/dbase/XiDbDBaseDatabase.h"

#include "database/dbase/XiDbDBaseRange.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"

#include <QFile>

XI_DEFINE_IDENTITY(XiDbDBaseDatabaseImp)
XI_DEFINE_IDENTITY(XiDbDBaseTableImp)

namespace {

// Not an owner: the file belongs to its database's file_, and this pointer has to be renewed
// whenever file_ is replaced or reset.
XiDbDBaseFile* currentFile = nullptr;

XiDbDatabase MakeDBaseDatabase(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& name) {
  XiHandle<XiDbDBaseDatabaseImp> database(new XiDbDBaseDatabaseImp());
  database->ReadDefinition(reader, context, mode, name);
  return XiDbDatabase(database.Get());
}

} // namespace

XiDbDBaseFile* XiDbDBaseDatabaseImp::CurrentFile() { return currentFile; }

void XiDbDBaseDatabaseImp::RegisterKind() { RegisterDatabaseKind(kKind, &MakeDBaseDatabase); }

// Closing is done here because, once the base destructor runs, virtual calls no longer reach this
// class. CloseDriver also runs when the database is not open, which covers a file still held.
XiDbDBaseDatabaseImp::~XiDbDBaseDatabaseImp() {
  if (IsOpen())
    (void)Close(false);
  (void)CloseDriver();
  // The tables that die with the database must not reach back into it.
  for (int32_t index = 0; index < GetTableCount(); ++index)
    if (TableAt(index)->GetDatabase() == this)
      TableAt(index)->SetDatabase(nullptr);
}

void XiDbDBaseDatabaseImp::ReadDefinition(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                                          const XiString& name) {
  ConstructBase("database", context, mode);
  (void)xidb::ReadComposite(reader, [&] {
    if (reader.GetPropertyId() != kTableElementId)
      return ReadProperty(reader, context, mode);
    XiHandle<XiDbDBaseTableImp> table(new XiDbDBaseTableImp(this));
    table->ReadTableDefinition(reader, context);
    // The second table's definition has already been read by now, so its element is consumed
    // although the table is reported and not added.
    if (GetTableCount() > 0) {
      ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgDBaseSecondTable));
      return true;
    }
    (void)AddTableFromDefinition(reader, XiDbTable(table.Get()));
    return true;
  });
  if (!name.IsEmpty()) {
    // The definition's own name must be saved before SetName replaces it: defined as A and read
    // under the name B, the database is called B and keeps A as its definition name.
    SetDefinitionName(GetName());
    SetName(name);
  }
  if (!context || !context->DefersReferences())
    ReportUnresolvedReferences();
}

void XiDbDBaseDatabaseImp::MakeCurrent() { currentFile = file_.get(); }

bool XiDbDBaseDatabaseImp::OpenDriver(const XiString& location, const XiString&, const XiString&,
                                      const XiString&, bool create) {
  // A close left over from an earlier Close(true) must not tell the clients
  // that the table closed while this open closes the old files.
  ClearClosingFlag();
  (void)CloseDriver();
  // Without a table there is no record layout to open or create files with. The old files are
  // closed by then, and nothing is reported.
  if (GetTableCount() == 0)
    return false;
  XiDbTableImp& table = *TableAt(0);
  file_ = std::make_unique<XiDbDBaseFile>();
  openReason_.clear();
  const std::string dataFile = std::string(location.GetText()) + ".dbf";
  bool opened = file_->Open(location, table);
  // Only a missing data file is created: a damaged or foreign one is kept.
  if (!opened && create && !QFile::exists(QString::fromStdString(dataFile)))
    opened = file_->Create(location, table);
  if (!opened) {
    // The reason is copied out first, since CloseDriver destroys the file object that holds it.
    openReason_ = file_->GetReason();
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgDBaseOpenFailed, dataFile.c_str()));
    (void)CloseDriver();
    return false;
  }
  MakeCurrent();
  return true;
}

bool XiDbDBaseDatabaseImp::CloseDriver() {
  if (file_) {
    // The table must be told before the reset, because CloseStorage takes the presence of the file
    // as its sign that there is something to close.
    if (GetTableCount() > 0)
      (void)TableAt(0)->CloseStorage();
    file_.reset();
  }
  // After the reset this stores null, so the shared pointer cannot outlive the file. It does so
  // even if another database was current; that one's next CurrentOpenFile sets it again.
  MakeCurrent();
  return true;
}

// If the database died first, it has already cleared the table's pointer to it, and CloseStorage
// returns at once.
XiDbDBaseTableImp::~XiDbDBaseTableImp() { (void)CloseStorage(); }

// Gives null when the table has no database or a closed one, so callers test the result before
// using it.
XiDbDBaseFile* XiDbDBaseTableImp::CurrentOpenFile() {
  XiDbDatabaseImp* database = GetDatabase();
  if (!database || !database->IsOpen())
    return nullptr;
  MakeDatabaseCurrent();
  return XiDbDBaseDatabaseImp::CurrentFile();
}

bool XiDbDBaseTableImp::IsOpen() { return GetDatabase() && GetDatabase()->IsOpen(); }

XiDbRange XiDbDBaseTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  return XiDbRange(new XiDbDBaseTableRangeImp(*this, arguments));
}

int32_t XiDbDBaseTableImp::GetRecordCount() {
  XiDbDBaseFile* file = CurrentOpenFile();
  return file ? static_cast<int32_t>(file->GetRecordCount()) : 0;
}

bool XiDbDBaseTableImp::CloseStorage() {
  // The base's close clears the open flag before the driver closes, so the
  // file's presence tells that the storage is still open.
  auto* database = static_cast<XiDbDBaseDatabaseImp*>(GetDatabase());
  if (!database || !database->GetFile())
    return false;
  if (database->GetClosingFlag())
    NotifyClosed();
  return true;
}

bool XiDbDBaseTableImp::ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool) {
  XiDbDBaseFile* file = CurrentOpenFile();
  if (!file)
    return false;
  const std::vector<XiValue> key = XiDbDBaseFile::KeyFromRow(index, keyRow);
  // A key with a missing or null part matches no record, so the index is not searched at all.
  for (const XiValue& value : key)
    if (!value || value->IsNull())
      return false;
  const int32_t rank = file->Search(index.GetName(), key, kDBaseExactly);
  if (rank < 0)
    return false;
  // The record goes into a temporary row first; if reading it fails, result keeps the values it
  // had.
  const XiDbRowGroup group(new XiDbRowGroupImp(*this));
  const XiDbRow row = group->GetMainRow();
  if (file->ReadRowAtRank(index.GetName(), rank, *row) == XiDbDBaseFile::kNone)
    return false;
  result.CopyValuesFrom(*row);
  return true;
}

bool XiDbDBaseTableImp::DriverInsert(XiDbRowImp& row, bool) {
  XiDbDBaseFile* file = CurrentOpenFile();
  if (file && file->InsertRecord(row))
    return true;
  // Only a refusal over the key is reported as a duplicate; any other failure, a closed database
  // included, gets the general insert message.
  const bool duplicate = file && file->GetRefusal() == XiDbDBaseFile::kRefusedKey;
  ReportError(xidb::kCodeRefusedWrite,
              xidb::Message(duplicate ? xidb::kMsgDBaseDuplicate : xidb::kMsgDBaseInsertFailed));
  return false;
}

bool XiDbDBaseTableImp::DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  XiDbDBaseFile* file = CurrentOpenFile();
  if (file && file->UpdateRecord(oldRow, newRow))
    return true;
  const bool key = file && file->GetRefusal() == XiDbDBaseFile::kRefusedKey;
  ReportError(xidb::kCodeDBaseChange, xidb::Message(key ? xidb::kMsgDBaseDuplicate : xidb::kMsgDBaseUpdateFailed));
  return false;
}

bool XiDbDBaseTableImp::DriverDelete(XiDbRowImp&) {
  // The files cannot delete a record; the refusal says so, so that it does not
  // reach the user as a failure without a reason.
  ReportError(xidb::kCodeDBaseChange, xidb::Message(xidb::kMsgDBaseDeleteFailed));
  return false;
}
