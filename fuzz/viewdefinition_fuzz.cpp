// libFuzzer target: the input is read as resources in the text form against
// the schema of view definitions (access rows, searches, fixed values, sort
// orders, aggregations, no-records definitions, base views), and every view
// element becomes a view in a database context over three linked tables,
// declared, bound, walked, written back and cloned. Views of files, folders
// and drives list the folder their path names and watch it. Nothing may crash, hang or
// leak, whatever the bytes; the messages go to an error group that is dropped
// after each input.
#include "client/browser/files/XiBrFileListView.h"
#include "core/XiErrorGroup.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/views/XiDbView.h"
#include "database/views/tests/DbViewSupport.h"
#include "fuzz/FuzzSchema.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "script/XiResExprParser.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace dbviewtest {

XI_DEFINE_IDENTITY(CountingRange)
XI_DEFINE_IDENTITY(CountingTable)

} // namespace dbviewtest

namespace {

using namespace fuzzschema;
using dbviewtest::CountingTable;

void Add(const XiResCompositeProperty& parent, std::initializer_list<XiResBaseProperty> children) {
  for (const XiResBaseProperty& child : children)
    (void)parent->AddChild(child, false);
}

XiResBaseProperty Named(const char* name, int32_t id) { return Simple(name, id, XiResKind::Name); }

//! The schema of view definitions and the tables they name: Orders (Id,
//! Customer, Grp) with the foreign key Buyer to Customers (Code, Rank), Lines
//! (OrderId, LineNo) with the foreign key Order to Orders, the record set
//! Bought of Customers and Orders.
struct Setup : ActionScope {
  Setup() {
    XiResExprParserImp::InstallAsNameResolver();
    const XiResKeywordProperty keyMode(new XiResKeywordPropertyImp("KeyMode", 2108));
    (void)keyMode->AddKeyword(XiResKeyword(new XiResKeywordImp("Primary", 2109)));
    (void)keyMode->AddKeyword(XiResKeyword(new XiResKeywordImp("MainRow", 2110)));
    (void)keyMode->AddKeyword(XiResKeyword(new XiResKeywordImp("All", 2111)));
    Add(pair, {Named("Own", 2201), Named("Master", 2202)});
    Add(search, {Named("Table", 2033), Named("Name", 2011), Named("Key", 2042), Named("Label", 2196), pair});
    Add(fixed, {Named("Field", 2204), Simple("Value", 2102, XiResKind::Expression)});
    Add(children, {Named("Table", 2033), Named("Key", 2042)});
    Add(row, {Named("Name", 2011), Named("Label", 2196), Named("Table", 2033), Named("Key", 2042), children,
              Named("Set", 2064), row, search, Simple("Expr", 2102, XiResKind::Expression), fixed,
              Named("Field", 2026)});
    Add(sort, {Named("Asc", 2026), Named("Desc", 2031)});
    for (const auto& [name, id] : std::initializer_list<std::pair<const char*, int32_t>>{
             {"Sum", 2140}, {"Avg", 2141}, {"Min", 2109}, {"Max", 2142}, {"Count", 2143}}) {
      const XiResCompositeProperty aggregate = Composite(name, id);
      Add(aggregate, {Named("Name", 2011), Simple("Arg", 2102, XiResKind::Expression),
                      Simple("Distinct", 2186, XiResKind::Bool), Simple("Text", 2191, XiResKind::String)});
      (void)aggregation->AddChild(aggregate, false);
    }
    Add(namedGroup, {Named("Field", 2026), Named("Name", 2011)});
    Add(aggregation, {Named("Name", 2011), Named("Alias", 2196), Named("Group", 2144), namedGroup});
    Add(noRecords, {Named("Column", 2185), Named("Subquery", 2129)});
    Add(view, {Named("Name", 2011), Named("Table", 2033), Named("Alias", 2196), Named("Field", 2026), keyMode, row,
               search, Simple("Condition", 2076, XiResKind::Expression), Simple("Filter", 2197, XiResKind::Expression),
               sort, Simple("Unique", 2117, XiResKind::Bool), Simple("MaxRows", 2146, XiResKind::Long), aggregation,
               noRecords, Named("Base", 2067), Named("Suffix", 2220), Named("Prefix", 2221), Named("ForeignKey", 2042),
               Named("RecordSet", 2064)});
    Add(files, {Simple("Path", 2227, XiResKind::Expression), Simple("WithFolders", 2228, XiResKind::Bool)});
    Add(folders, {Simple("Path", 2227, XiResKind::Expression), Simple("WithFolders", 2228, XiResKind::Bool)});
    Add(view, {files, folders, drives});
    Add(root, {view});
    XiBrFileListViewImp::RegisterKinds();

    database->SetName("Shop");
    for (const XiHandle<CountingTable>& table : {orders, customers, lines})
      (void)database->AddTable(XiDbTable(table.Get()));
    Link(*orders, "Customer", *customers, "Buyer");
    Link(*lines, "OrderId", *orders, "Order");
    (void)orders->AddSet(XiDbSet(new XiDbSetImp("Bought", customers.Get(), orders.Get())));
    for (int32_t index = 1; index <= 5; ++index) {
      customers->Put({index, index % 2});
      orders->Put({index * 10, index % 3 + 1, index % 2});
      lines->Put({index * 10, index});
    }
  }

  static void Link(CountingTable& child, const char* field, CountingTable& parent, const char* name) {
    const XiDbForeignKey key(new XiDbForeignKeyImp(name, nullptr));
    key->SetOwningTable(&child);
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child.FindField(field), false)));
    key->SetReferencedTable(&parent);
    (void)child.AddForeignKey(key);
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiResCompositeProperty view = Composite("View", 2145);
  XiResCompositeProperty row = Composite("Row", 2130);
  XiResCompositeProperty search = Composite("Search", 2200);
  XiResCompositeProperty pair = Composite("Pair", 2203);
  XiResCompositeProperty fixed = Composite("Fixed", 2203);
  XiResCompositeProperty children = Composite("Children", 2129);
  XiResCompositeProperty sort = Composite("Sort", 2077);
  XiResCompositeProperty aggregation = Composite("Aggregation", 2139);
  XiResCompositeProperty namedGroup = Composite("NamedGroup", 2225);
  XiResCompositeProperty noRecords = Composite("NoRecords", 2184);
  XiResCompositeProperty files = Composite("Files", 2226);
  XiResCompositeProperty folders = Composite("Folders", 2229);
  XiResCompositeProperty drives = Composite("Drives", 2230);
  XiHandle<XiDbDatabaseImp> database{new XiDbDatabaseImp()};
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Customer", "Grp"}, 1, database.Get())};
  XiHandle<CountingTable> customers{new CountingTable("Customers", {"Code", "Rank"}, 1, database.Get())};
  XiHandle<CountingTable> lines{new CountingTable("Lines", {"OrderId", "LineNo"}, 2, database.Get())};
};

//! What a caller does with a view: bind, walk a little, write it back, clone it.
void Exercise(XiDbViewImp& view) {
  (void)view.Bind(XiResVariableContext(new XiResVariableContextImp()));
  XiDbRowGroup record;
  int32_t steps = 0;
  for (bool found = view.First(record); found && steps < 20; found = view.Next(record, record))
    ++steps;
  view.SetMaster(XiDbRow());
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp("Root", -1)));
  view.WriteProperties(writer);
  const XiDbView copy = view.Clone("c", "d");
  XiResNodeWriter copyWriter(XiResBaseProperty(new XiResCompositePropertyImp("Root", -1)));
  copy->WriteProperties(copyWriter);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  const XiError sink(new XiErrorGroupImp(100));
  const XiResource resource = TextResource(data, size, setup.root, setup.scope, sink, false);
  const XiDbContext context(new XiDbContextImp());
  context->AddDatabase(*setup.database);
  const XiDbContext window(new XiDbContextImp());
  window->SetParent(XiResVariableContext(context.Get()));
  int32_t views = 0;
  while (resource->Next() && views < 8) {
    if (resource->GetPropertyId() != 2145)
      continue;
    ++views;
    // Odd views in the application's context, even ones in a window's, so
    // that base views and duplicate names are found across both.
    XiDbContextImp& level = views % 2 ? *context : *window;
    const int32_t before = level.GetViewCount();
    level.AddViewFromProperties(*resource, setup.database.Get());
    if (level.GetViewCount() > before) {
      XiTypedArrayIter<XiDbView> declared = level.GetViewIterator();
      if (declared.ToLast())
        Exercise(**declared.CurrentSlot());
    }
  }
  (void)context->RemoveDatabase(setup.database.Get());
  return 0;
}
