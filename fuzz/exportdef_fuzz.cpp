// libFuzzer target: the input is read as resources in the text form against
// the schema of definition sets and export definitions (definitions with
// their file names, checks and descriptions; records over tables or view
// definitions, nested once; fields, texts, line ends, database and view
// names, expressions, record counts and links). The resource is registered
// as a definition set and read as an export run over a database with a
// memory table of a few rows; every definition of the run is written to
// /dev/null in both formats, and every definition of the set is built and
// read as a run of its own. Nothing may crash, hang or leak, whatever the
// bytes; the messages go to error groups dropped after each input.
#include "core/XiErrorGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "dbrules/XiDbValidateKinds.h"
#include "fuzz/FuzzSchema.h"
#include "impexp/XiDbDefinitionSet.h"
#include "impexp/XiDbExport.h"
#include "impexp/XiDbExportItems.h"
#include "script/XiResExprParser.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

using namespace fuzzschema;

//! The schema of definition sets and export definitions.
struct Setup : ActionScope {
  Setup() {
    XiResExprParserImp::InstallAsNameResolver();
    RegisterExportKinds();
    RegisterValidateKinds();
    const auto name = [] { return XiResBaseProperty(Simple("Name", 2011, XiResKind::Name)); };
    const auto table = [] { return XiResBaseProperty(Simple("Table", 2033, XiResKind::Name)); };
    const XiResBaseProperty width = Simple("Width", 2081, XiResKind::Short);
    const XiResBaseProperty quoted = Simple("Quoted", 2082, XiResKind::Bool);
    const XiResBaseProperty right = Simple("Right", 2106, XiResKind::Bool);
    AddAll(view, {name(), table(), Simple("Filter", 2197, XiResKind::Expression),
                  Simple("Condition", 2076, XiResKind::Expression)});
    AddAll(field, {name(), width, quoted, right, Simple("DomainFormat", 2107, XiResKind::Bool)});
    AddAll(common, {width, quoted, right});
    AddAll(lineFeed, {width});
    AddAll(links, {Simple("Set", 2064, XiResKind::Name), width, quoted});
    AddAll(expression, {Simple("Value", 2043, XiResKind::Expression), width, quoted, right});
    AddAll(count, {table(), Simple("Record", 2099, XiResKind::Name), width, right});
    const auto items = [&](const XiResCompositeProperty& group) {
      AddAll(group, {name(), table(), view, field, Simple("Text", 2079, XiResKind::String), common, lineFeed,
                     links, viewName, expression, count});
    };
    items(inner);
    items(record);
    (void)record->AddChild(inner, false);
    items(exportDef);
    AddAll(exportDef, {record, Simple("FileName", 2045, XiResKind::Expression), Simple("Check", 2097, XiResKind::Short),
                       Simple("Description", 2208, XiResKind::String)});
    AddAll(importDef, {name()});
    AddAll(root, {exportDef, importDef, Simple("Argument", 2095, XiResKind::Expression)});
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiResCompositeProperty exportDef = Composite("ExportDef", 2098);
  XiResCompositeProperty importDef = Composite("ImportDef", 2093);
  XiResCompositeProperty record = Composite("Record", 2099);
  XiResCompositeProperty inner = Composite("Record", 2099);
  XiResCompositeProperty view = Composite("View", 2145);
  XiResCompositeProperty field = Composite("Field", 2026);
  XiResCompositeProperty common = Composite("DatabaseName", 2080);
  XiResCompositeProperty lineFeed = Composite("LineFeed", 2090);
  XiResCompositeProperty links = Composite("Links", 2100);
  XiResCompositeProperty viewName = Composite("ViewName", 2101);
  XiResCompositeProperty expression = Composite("Expression", 2102);
  XiResCompositeProperty count = Composite("Count", 2103);
};

//! A database "Shop" with a memory table "Customers" (Id, Name) of three rows.
struct Shop {
  Shop() {
    database->SetName(XiString("Shop"));
    for (const auto& [name, code] :
         {std::pair<const char*, XiTypeCode>{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}}) {
      const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(code);
      (void)customers->AddField(XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get()))), true);
    }
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(customers->FindField("Id"), false)));
    (void)customers->AddKey(key);
    (void)database->AddTable(XiDbTable(customers.Get()));
    context->AddDatabase(*database);
    (void)database->BeginTransaction(false);
    for (int32_t id = 1; id <= 3; ++id) {
      const XiDbRow row = XiDbRowImp::MakeForTable(*customers);
      row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
      row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromText("Tom \"T\"\tx\n"));
      (void)customers->InsertRow(*row, true);
    }
    (void)database->CommitTransaction(true);
  }
  ~Shop() { (void)context->RemoveDatabase(database.Get()); }
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> customers{new XiDbMemoryTableImp("Customers", database.Get())};
  XiDbContext context{new XiDbContextImp()};
};

//! Reads the run over the reader and writes each of its definitions in both formats.
void RunAll(const Shop& shop, XiResNodeReader& reader) {
  const XiHandle<XiDbExportImp> run(new XiDbExportImp(shop.database, XiDbImportExportChecker(), reader,
                                                      XiResVariableContext(shop.context.Get()), XiDbViewList()));
  run->SetErrorObject(XiError(new XiErrorGroupImp(100)));
  for (int32_t index = 0; index < run->ChildCount() && index < 8; ++index) {
    const XiString name = run->ChildAt(index)->GetName();
    (void)run->GetDefinitionFileName(name);
    for (int32_t format : {0, 1})
      (void)run->Run(name, XiString("/dev/null"), nullptr, format);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  const Shop shop;
  const XiError sink(new XiErrorGroupImp(100));
  const XiResource resource = TextResource(data, size, setup.root, setup.scope, sink, false);
  const XiResource setReader(new XiResourceImp(resource->GetRoot(), sink));
  ClearDefinitionSets();
  RegisterDefinitionSet(*setReader, XiString("Exports"));
  RunAll(shop, *resource);
  if (XiDbImportExportDefinitionSet* set = FindDefinitionSet(XiString("EXPORTS"))) {
    int32_t built = 0;
    for (const auto& [name, entry] : set->entries) {
      if (++built > 8)
        break;
      const XiResource definition = BuildDefinitionResource(*set, entry.name, nullptr);
      if (definition)
        RunAll(shop, *definition);
    }
  }
  ClearDefinitionSets();
  return 0;
}
