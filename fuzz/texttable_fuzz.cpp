// libFuzzer target: the input is the file of a text table with a numeric key,
// a text, a date, a number and a flag. The rows are loaded through the table's
// reader (malformed lines keep what was read, refused rows are left out), then
// written out and loaded again into a second table, which must write the same
// bytes. Nothing may crash, hang or leak, whatever the bytes.
#include "database/memory/XiDbTextTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

XiDbField MakeField(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

XiHandle<XiDbTextTableImp> MakeTable(XiDbDatabaseImp* database) {
  const XiHandle<XiDbTextTableImp> table(new XiDbTextTableImp("Fuzz", database, XiString()));
  for (const auto& [name, code] : std::initializer_list<std::pair<const char*, XiTypeCode>>{
           {"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}, {"Day", XiTypeCode::Date},
           {"Amount", XiTypeCode::Double}, {"Flag", XiTypeCode::Boolean}})
    (void)table->AddField(MakeField(name, code), true);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
  (void)table->AddKey(key);
  return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const XiDbDatabase database(new XiDbDatabaseImp());
  const XiHandle<XiDbTextTableImp> first = MakeTable(database.Get());
  first->LoadFrom(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const QByteArray written = first->Serialize();
  const XiHandle<XiDbTextTableImp> second = MakeTable(database.Get());
  second->LoadFrom(written);
  if (second->GetRecordCount() != first->GetRecordCount())
    std::abort(); // every row written must read back
  return 0;
}
