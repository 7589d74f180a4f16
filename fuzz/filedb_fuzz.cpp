// Reads its input as damage to a file database: the files of a fresh
// database of one table with three rows (made once) are written out, the
// input overwriting part of one of them (byte 0 chooses the file:
// definitions, index, data or space table; bytes 1 and 2 give the offset in
// 16-byte steps; the rest are the bytes written), and the database's stored version is read, the database opened,
// its files checked, its rows counted, read by key, one row inserted, its data file compressed and checked again,
// and the database closed.
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kFiles[] = {".def", ".idx", ".dat", ".inf"};

XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

XiHandle<XiDbCDM2DatabaseImp> MakeDatabase() {
  XiHandle<XiDbCDM2DatabaseImp> database(new XiDbCDM2DatabaseImp("Fuzz", nullptr));
  database->SetVersion("1");
  XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp("T", database.Get()));
  (void)table->AddField(Field("Id", XiTypeCode::LongInt), true);
  (void)table->AddField(Field("Name", XiTypeCode::VarString), true);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
  key->SetSequential(true);
  (void)table->AddKey(key);
  (void)database->AddTable(XiDbTable(table.Get()));
  return database;
}

void InsertRow(XiDbDatabaseImp& database, const char* name) {
  XiDbTableImp& table = *database.TableAt(0);
  if (!database.BeginTransaction(false))
    return;
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  row->ColumnAt(0)->GetValue()->SetNull(true);
  row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText(name));
  if (table.InsertRow(*row, false))
    (void)database.CommitTransaction(false);
  else
    (void)database.RollbackTransaction();
}

//! The files of a fresh database of one table with three rows, made once.
const std::vector<std::string>& Pristine() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> bytes;
    QTemporaryDir dir;
    const XiString path(dir.filePath("made").toUtf8().constData());
    XiHandle<XiDbCDM2DatabaseImp> made = MakeDatabase();
    if (made->Create(path, "", "", "")) {
      for (const char* name : {"one", "two", "three"})
        InsertRow(*made, name);
      (void)made->Close(false);
    }
    for (const char* extension : kFiles) {
      QFile file(QString::fromUtf8(path.GetText()) + extension);
      bytes.push_back(file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string());
    }
    return bytes;
  }();
  return files;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return;
  if (!bytes.empty())
    (void)std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3)
    return 0;
  const std::vector<std::string>& pristine = Pristine();
  QTemporaryDir dir;
  const XiString path(dir.filePath("fuzz").toUtf8().constData());
  for (size_t index = 0; index < 4; ++index) {
    std::string bytes = pristine[index];
    if (index == data[0] % 4u) {
      const size_t offset = static_cast<size_t>(data[1] | (data[2] << 8)) * 16;
      if (bytes.size() < offset + size - 3)
        bytes.resize(offset + size - 3, '\0');
      bytes.replace(offset, size - 3, reinterpret_cast<const char*>(data + 3), size - 3);
    }
    WriteFile(std::string(path.GetText()) + kFiles[index], bytes);
  }
  XiHandle<XiDbCDM2DatabaseImp> database = MakeDatabase();
  (void)database->ReadStoredVersion(path);
  if (!database->Open(path, "", "", ""))
    return 0;
  (void)database->CheckFiles();
  XiDbTableImp& table = *database->TableAt(0);
  (void)table.GetRecordCount();
  for (int32_t id = 1; id <= 4; ++id) {
    XiDbRow key = XiDbRowImp::MakeForTable(table);
    key->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
    XiDbRow found = XiDbRowImp::MakeForTable(table);
    (void)table.ReadByKey(*table.IndexAt(0), *key, *found, false);
  }
  InsertRow(*database, "four");
  if (database->Compress())
    (void)database->CheckFiles();
  (void)database->CheckDefinitions(XiError());
  (void)database->Close(false);
  return 0;
}
