// libFuzzer target: the input is the bytes of a drop as another program may
// send them: the 32-bit length word and the block container of dragged rows.
// Its "Def" description and "Data" rows are opened and read, the rows into a
// memory table of a database (a key, a text and a binary field); then the
// same bytes are made the current drop and its rows read again through it.
// Nothing may crash, hang or leak, whatever the bytes; messages go to an
// error group dropped after each input.
#include "client/browser/controls/XiBrDragRows.h"
#include "client/browser/controls/XiBrDropInfo.h"
#include "core/XiErrorGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRange.h"
#include "fuzz/FuzzSchema.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

XiDbField TypedField(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! Items (Id, the key; Name; Picture) as a memory table of the database.
XiDbTable MakeItems(XiDbDatabaseImp* database) {
  const XiHandle<XiDbMemoryTableImp> items(new XiDbMemoryTableImp(XiString("Items"), database));
  const XiDbField id = TypedField("Id", XiTypeCode::LongInt);
  (void)items->AddField(id, true);
  (void)items->AddField(TypedField("Name", XiTypeCode::VarString), true);
  (void)items->AddField(TypedField("Picture", XiTypeCode::Binary), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(id, false)));
  (void)items->AddKey(key);
  items->SetNumberKeysOnInsert(false);
  return XiDbTable(items.Get());
}

int32_t Count(XiDbTableImp& table) {
  const XiDbRowGroup group(new XiDbRowGroupImp(table));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = table.MakeRange(*arguments);
  const XiDbRow row = XiDbRowImp::MakeForTable(table);
  int32_t count = 0;
  for (bool found = range->First(*row); found && count < 1000; found = range->Next(*row))
    ++count;
  return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzschema::ActionScope setup;
  const std::span<const uint8_t> received(data, size);
  const XiError sink(new XiErrorGroupImp(100));
  XiBrDraggedTable described;
  (void)ReadDraggedTable(received, sink, described);
  const XiDbDatabase database(new XiDbDatabaseImp());
  const XiDbTable items = MakeItems(database.Get());
  (void)database->BeginLocalTransaction(false);
  const int32_t read = ReadDraggedRows(received, sink, *items);
  (void)database->EndLocalTransaction(true);
  if (read > Count(*items))
    __builtin_trap(); // every row counted as read is stored
  XiBrDropInfoImp::SetCurrentDrop(items, received);
  if (const XiDbTable dropped = XiBrDropInfoImp::GetDroppedRows())
    (void)Count(*dropped);
  XiBrDropInfoImp::ClearCurrentDrop();
  return 0;
}
