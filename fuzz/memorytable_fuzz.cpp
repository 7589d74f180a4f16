// libFuzzer target: the input is read as resources in the text form against
// the schema of memory table definitions (name, fields, keys, case-insensitive
// keys, rows of one value and rows of several), and every table element
// becomes a memory table of a database in a context through the table kind's
// maker, its rows inserted; the table is then walked and emptied. Nothing may
// crash, hang or leak, whatever the bytes; the messages go to an error group
// that is dropped after each input.
#include "core/XiErrorGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbRow.h"
#include "fuzz/FuzzSchema.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

using namespace fuzzschema;

//! The schema of memory table definitions.
struct Setup : ActionScope {
  Setup() {
    XiDbMemoryTableImp::RegisterKind();
    const XiResKeywordProperty type(new XiResKeywordPropertyImp("Type", 2012));
    for (const auto& [name, id] : std::initializer_list<std::pair<const char*, int32_t>>{
             {"String", 2000}, {"Short", 2001}, {"Long", 2002}, {"Double", 2004}, {"Date", 2006},
             {"Boolean", 2008}, {"VarString", 2009}})
      (void)type->AddKeyword(XiResKeyword(new XiResKeywordImp(name, id)));
    (void)field->AddChild(Simple("Name", 2011, XiResKind::Name), false);
    (void)field->AddChild(type, false);
    (void)key->AddChild(Simple("Field", 2026, XiResKind::Name), false);
    (void)key->AddChild(Simple("Name", 2011, XiResKind::Name), false);
    (void)rows->AddChild(Simple("Value", XiDbMemoryTableImp::kRowValueId, XiResKind::Expression), false);
    for (const XiResBaseProperty& child :
         {XiResBaseProperty(Simple("Name", 2011, XiResKind::Name)), XiResBaseProperty(field), XiResBaseProperty(key),
          XiResBaseProperty(Simple("Row", XiDbMemoryTableImp::kRowValueId, XiResKind::Expression)),
          XiResBaseProperty(rows),
          XiResBaseProperty(Simple("IgnoreCase", XiDbMemoryTableImp::kCaseInsensitiveId, XiResKind::TextOnly))})
      (void)table->AddChild(child, false);
    (void)root->AddChild(table, false);
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiResCompositeProperty table = Composite("Table", XiDbMemoryTableImp::kKindId);
  XiResCompositeProperty field = Composite("Field", 2026);
  XiResCompositeProperty key = Composite("Key", 2041);
  XiResCompositeProperty rows = Composite("Rows", XiDbMemoryTableImp::kRowId);
};

//! Walks the table's records through a range and empties it.
void Exercise(XiDbTableImp& table) {
  const XiDbRowGroup group(new XiDbRowGroupImp(table));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = table.MakeRange(*arguments);
  const XiDbRow row = XiDbRowImp::MakeForTable(table);
  int32_t steps = 0;
  for (bool found = range->First(*row); found && steps < 50; found = range->Next(*row))
    ++steps;
  (void)table.EmptyTable();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  const XiError sink(new XiErrorGroupImp(100));
  const XiResource resource = TextResource(data, size, setup.root, setup.scope, sink, false);
  const XiDbDatabase database(new XiDbDatabaseImp());
  const XiDbContext context(new XiDbContextImp());
  context->AddDatabase(*database);
  int32_t tables = 0;
  while (resource->Next() && tables < 8) {
    if (resource->GetPropertyId() != XiDbMemoryTableImp::kKindId)
      continue;
    ++tables;
    const XiDbTableMaker maker = FindTableKind(XiDbMemoryTableImp::kKindId);
    const XiDbTable table = maker ? maker(*resource, database.Get(), context.Get()) : XiDbTable();
    if (table)
      Exercise(*table);
  }
  (void)context->RemoveDatabase(database.Get());
  return 0;
}
