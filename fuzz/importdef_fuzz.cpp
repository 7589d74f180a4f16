// libFuzzer target: the input is an import resource in the text form, then a
// line "%%", then the bytes of the file to import. The resource is read
// against the schema of import definitions (definitions with their
// prerequisites, suspended checks and file names; repeats, switches with
// cases and a default, records nested once; fields, expressions and checks)
// as an import run over a database with a memory table of people and a
// record set; every definition is run over the file in each write mode.
// Nothing may crash, hang or leak, whatever the bytes; the messages go to
// error groups dropped after each input.
#include "core/XiErrorGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "dbrules/XiDbValidateKinds.h"
#include "fuzz/FuzzSchema.h"
#include "impexp/XiDbImport.h"
#include "impexp/XiDbImportItems.h"
#include "script/XiResExprParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

namespace {

using namespace fuzzschema;

// Builds a property whose value is one of the given words, each read as its paired number, so
// "DataEnd" under End gives 2088. The result is handed back as a base handle so that it can stand
// in the same child lists as the properties made by Simple.
XiResBaseProperty Keywords(const char* name, int32_t id, std::initializer_list<std::pair<const char*, int32_t>> words) {
  const XiResKeywordProperty property(new XiResKeywordPropertyImp(name, id));
  for (const auto& [word, value] : words)
    (void)property->AddKeyword(XiResKeyword(new XiResKeywordImp(word, value)));
  return XiResBaseProperty(property.Get());
}

//! The schema of import resources.
struct Setup : ActionScope {
  // The composites already exist when this body runs, made by the member initialisers below; the
  // body installs the name resolver and the import and validation kinds, then hangs the children
  // on each composite. The one static Setup is shared by all inputs, so nothing here may depend on
  // a single input.
  Setup() {
    XiResExprParserImp::InstallAsNameResolver();
    RegisterImportKinds();
    RegisterValidateKinds();
    // The name and table lambdas make a fresh property for each holder, while endMode, width,
    // quoted, dateFormat and check are single objects listed under several holders. A change to
    // one of those shared objects therefore reaches every place that lists it.
    const auto name = [] { return XiResBaseProperty(Simple("Name", 2011, XiResKind::Name)); };
    const auto table = [] { return XiResBaseProperty(Simple("Table", 2033, XiResKind::Name)); };
    const XiResBaseProperty endMode =
        Keywords("End", 2087, {{"DataEnd", 2088}, {"LineFeed", 2089}, {"Indented", 2091}, {"Other", 7}});
    const XiResBaseProperty width = Simple("Width", 2081, XiResKind::Short);
    const XiResBaseProperty quoted = Simple("Quoted", 2082, XiResKind::Bool);
    const XiResBaseProperty dateFormat = Simple("DateFormat", 2085, XiResKind::String);
    AddAll(field, {name(), width, quoted, dateFormat, Simple("Set", 2064, XiResKind::Name),
                   Simple("True", 2083, XiResKind::String), Simple("False", 2084, XiResKind::String),
                   Simple("Default", 2135, XiResKind::Expression), Simple("StripZeros", 2224, XiResKind::Bool)});
    AddAll(expression, {name(), dateFormat, Simple("Value", 2086, XiResKind::Expression)});
    const XiResBaseProperty check = Simple("Check", 2097, XiResKind::Short);
    // Adds the children common to definitions, repeats, cases, defaults and both records. The
    // lambda works on the members field and expression through this, so all of these holders share
    // the same two composites.
    const auto group = [&](const XiResCompositeProperty& composite) {
      AddAll(composite, {name(), table(), endMode, field, expression, check});
    };
    // Both record levels go through here, which keeps their options alike; only what may be nested
    // in them differs.
    const auto record = [&](const XiResCompositeProperty& composite) {
      group(composite);
      AddAll(composite, {Simple("NoTable", 2092, XiResKind::Bool), Simple("UpdateOnly", 2131, XiResKind::Expression),
                         Simple("SuspendChecks", 2136, XiResKind::Bool), Simple("KeepKeys", 2138, XiResKind::Bool),
                         Keywords("Mode", 2213, {{"InsertOnly", 2147}, {"InsertOrUpdate", 2214}, {"Merge", 2215}})});
    };
    record(innerRecord);
    group(caseGroup);
    // innerRecord takes no record, switch or repeat of its own, which keeps the schema free of
    // cycles. The deepest path is ImportDef, Repeat, Record, Switch, Case, Record, Field.
    AddAll(caseGroup, {Simple("Value", 2043, XiResKind::String), innerRecord});
    group(defaultGroup);
    AddAll(defaultGroup, {innerRecord});
    AddAll(switchGroup, {caseGroup, defaultGroup, width, quoted});
    record(outerRecord);
    AddAll(outerRecord, {innerRecord, switchGroup});
    group(repeat);
    AddAll(repeat, {outerRecord, switchGroup});
    AddAll(prerequisites, {table(), Simple("ImportDef", 2093, XiResKind::Name)});
    group(importDef);
    AddAll(importDef, {repeat, outerRecord, switchGroup, prerequisites,
                       Simple("FileName", 2045, XiResKind::Expression), Simple("Suspend", 2116, XiResKind::Name),
                       Simple("Description", 2208, XiResKind::String), Simple("NoEscapes", 2217, XiResKind::Bool)});
    AddAll(root, {importDef, Simple("Limit", 2095, XiResKind::Expression), Simple("Ignored", 2150, XiResKind::Bool)});
    // mkstemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a string literal. It also creates the file under a unique name, which keeps fuzzing
    // processes that run side by side out of each other's import file.
    char pattern[] = "/tmp/importdef-fuzz-XXXXXX";
    const int handle = mkstemp(pattern);
    // The descriptor is closed at once because WriteFile opens the file again by name. If no file
    // could be made, path stays empty and each input returns before any import is tried.
    if (handle >= 0) {
      (void)close(handle);
      path = pattern;
    }
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiResCompositeProperty importDef = Composite("ImportDef", 2093);
  XiResCompositeProperty prerequisites = Composite("Prerequisites", 2094);
  XiResCompositeProperty repeat = Composite("Repeat", 2104);
  XiResCompositeProperty switchGroup = Composite("Switch", 2105);
  XiResCompositeProperty caseGroup = Composite("Case", 2134);
  XiResCompositeProperty defaultGroup = Composite("Default", 2135);
  XiResCompositeProperty outerRecord = Composite("Record", 2099);
  // Has the same name and id as outerRecord but is a separate object, so the parent decides which
  // one a Record element means: directly in a definition or a repeat it is the outer one, in a
  // record, case or default the inner one.
  XiResCompositeProperty innerRecord = Composite("Record", 2099);
  XiResCompositeProperty field = Composite("Field", 2026);
  XiResCompositeProperty expression = Composite("Expression", 2102);
  std::string path;
};

//! A database "Shop" with a memory table "People" (Id, Name, Born, Qty) of one row and a set "Owns".
struct Shop {
  // The fields are added before the key, which looks up Id by name, and the table is complete
  // before a row is inserted.
  Shop() {
    database->SetName(XiString("Shop"));
    for (const auto& [name, code] :
         {std::pair<const char*, XiTypeCode>{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString},
          {"Born", XiTypeCode::Date}, {"Qty", XiTypeCode::LongInt}}) {
      const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(code);
      const XiDbField field(new XiDbFieldImp(name, XiValueType(domain.Get())));
      if (code == XiTypeCode::LongInt && std::string_view(name) == "Id")
        field->SetAllowNull(false);
      (void)people->AddField(field, true);
    }
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(people->FindField("Id"), false)));
    (void)people->AddKey(key);
    (void)database->AddTable(XiDbTable(people.Get()));
    (void)database->AddSet(XiDbSet(new XiDbSetImp(XiString("Owns"), people.Get(), people.Get())));
    context->AddDatabase(*database);
    (void)database->BeginTransaction(false);
    // Only Id is set. The stored row gives an import that writes Id 1 a key that is already taken,
    // while other values meet a free one.
    const XiDbRow row = XiDbRowImp::MakeForTable(*people);
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(1));
    (void)people->InsertRow(*row, true);
    (void)database->CommitTransaction(true);
  }
  // Takes the database out of the context while all three members are still alive.
  ~Shop() { (void)context->RemoveDatabase(database.Get()); }
  // A copy would share the handles, and its destructor would remove the same database from the
  // same context a second time.
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  // Members are built in this order and destroyed in reverse: people is constructed with a pointer
  // to the database, so database has to come first.
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> people{new XiDbMemoryTableImp("People", database.Get())};
  XiDbContext context{new XiDbContextImp()};
};

// Replaces the file's whole content, so nothing of the previous input remains. An empty view
// counts as success, since zero bytes written equals its size.
bool WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that the file is closed even after a short write; its result counts
  // too, because buffered bytes may fail only when they are flushed.
  return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // For "A\n%%\nB" split is 1, the text is "A" and the file starts at 1 + 4 = 5 with "B". The
  // marker needs a line break before it, so an input that begins with "%%" is not split there.
  const size_t split = input.find("\n%%\n");
  const std::string_view text = input.substr(0, split);
  // Without a marker the whole input is the resource and the file is empty. The test is needed
  // because npos + 4 would wrap round to 3 and take part of the text as the file.
  const std::string_view file = split == std::string_view::npos ? std::string_view() : input.substr(split + 4);
  if (setup.path.empty() || !WriteFile(setup.path, file))
    return 0;
  // A new shop for each input keeps imported rows from carrying over, so that an input gives the
  // same result when it is run alone.
  const Shop shop;
  const XiError sink(new XiErrorGroupImp(100));
  // The text begins at the input's first byte, so data with the shortened length is exactly the
  // part before the marker.
  const XiResource resource = TextResource(data, text.size(), setup.root, setup.scope, sink, false);
  const XiHandle<XiDbImportImp> run(new XiDbImportImp(shop.database, XiDbImportExportChecker(), *resource,
                                                      XiResVariableContext(shop.context.Get())));
  run->SetErrorObject(XiError(new XiErrorGroupImp(100)));
  // The cap of four definitions, each run in four modes, holds an input to 16 runs however many
  // definitions it lists.
  for (int32_t index = 0; index < run->ChildCount() && index < 4; ++index) {
    const XiString name = run->ChildAt(index)->GetName();
    (void)run->GetDefinitionFileName(name);
    // The shop is not reset between runs, so a later mode or definition works on whatever the
    // earlier ones left in the tables.
    for (int32_t mode = 0; mode <= 3; ++mode)
      (void)run->Run(name, XiString(setup.path.c_str()), nullptr, mode);
  }
  return 0;
}
