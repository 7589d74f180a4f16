// libFuzzer target: the input is read as a "DatabaseConversion" resource in the
// text form (definitions with their schema names, table renames and tables to
// recreate, table definitions with field, key, index and foreign-key renames,
// added fields whose initial values are evaluated as they are read, converted
// fields whose expressions bind against the old record, changed fields with
// their statement groups), and every definition's
// conversion is made between two small schemas and reported. Nothing may
// crash, hang or leak, whatever the bytes; the messages go to error groups
// that are dropped after each input.
#include "client/browser/application/XiBrSchemaConversion.h"
#include "core/XiErrorGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbField.h"
#include "fuzz/FuzzSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/XiResExprParser.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using namespace fuzzschema;
using Conversion = XiBrSchemaConversion;

XiResCompositeProperty Composite(const char* name, int32_t id) {
  const XiResCompositeProperty composite(new XiResCompositePropertyImp(name, id));
  composite->SetMultiple(true);
  return composite;
}

void Add(const XiResCompositeProperty& parent, std::initializer_list<XiResBaseProperty> children) {
  for (const XiResBaseProperty& child : children)
    (void)parent->AddChild(child, false);
}

XiResBaseProperty Named(const char* name, int32_t id) {
  const XiResProperty property = Simple(name, id, XiResKind::Name);
  property->SetMultiple(true);
  return property;
}

XiDbField Field(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! A schema of tables, each with its fields.
XiDbDatabase Schema(const char* name, std::initializer_list<std::pair<const char*, std::vector<const char*>>> tables) {
  const XiDbDatabase database(new XiDbDatabaseImp());
  database->ConstructBase(XiString(name), nullptr, 0);
  for (const auto& [table, fields] : tables) {
    const XiHandle<XiDbMemoryTableImp> made(new XiDbMemoryTableImp(XiString(table), database.Get()));
    for (const char* field : fields)
      (void)made->AddField(Field(field), true);
    (void)database->AddTable(XiDbTable(made.Get()));
  }
  return database;
}

//! Definition { Schema Rename { Old New } Recreate Table { Name FieldRename { Old New } KeyRename IndexRename
//! ForeignKeyRename Added { Name Initial } Converted { Name Expression } Changed { Field Statements { Group {
//! Statement } } } } }
struct Setup : ActionScope {
  Setup() {
    XiResExprParserImp::InstallAsNameResolver();
    const XiResCompositeProperty definition = Composite("Definition", Conversion::kDefinitionId);
    const XiResCompositeProperty rename = Composite("Rename", Conversion::kTableRenameId);
    const XiResCompositeProperty fieldRename = Composite("FieldRename", Conversion::kFieldRenameId);
    const XiResCompositeProperty keyRename = Composite("KeyRename", Conversion::kKeyRenameId);
    const XiResCompositeProperty indexRename = Composite("IndexRename", Conversion::kIndexRenameId);
    const XiResCompositeProperty foreignKeyRename = Composite("ForeignKeyRename", Conversion::kForeignKeyRenameId);
    for (const XiResCompositeProperty& pair : {rename, fieldRename, keyRename, indexRename, foreignKeyRename})
      Add(pair, {Named("Old", Conversion::kOldNameId), Named("New", Conversion::kNewNameId)});
    const XiResCompositeProperty converted = Composite("Converted", Conversion::kConvertedFieldId);
    Add(converted, {Named("Name", Conversion::kTableNameId),
                    Simple("Expression", Conversion::kExpressionId, XiResKind::Expression)});
    const XiResCompositeProperty group = Composite("Group", Conversion::kStatementGroupId);
    const XiResProperty statement = Simple("Statement", Conversion::kStatementId, XiResKind::String);
    statement->SetMultiple(true);
    Add(group, {statement});
    const XiResCompositeProperty statements = Composite("Statements", Conversion::kStatementListId);
    Add(statements, {group});
    const XiResCompositeProperty changed = Composite("Changed", Conversion::kChangedFieldId);
    Add(changed, {Named("Field", Conversion::kChangedFieldNameId), statements});
    const XiResCompositeProperty added = Composite("Added", Conversion::kAddedFieldId);
    Add(added, {Named("Name", Conversion::kTableNameId), Simple("Initial", Conversion::kInitialValueId, XiResKind::Expression)});
    const XiResCompositeProperty table = Composite("Table", Conversion::kTableId);
    Add(table, {Named("Name", Conversion::kTableNameId), fieldRename, keyRename, indexRename, foreignKeyRename, added,
                converted, changed});
    Add(definition, {Named("Schema", Conversion::kSchemaNameId), rename, Named("Recreate", Conversion::kRecreateId), table});
    Add(root, {definition});
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp("Root", -1)};
  XiDbDatabase old = Schema("Old", {{"A", {"Id", "a", "b"}}, {"B", {"Id"}}, {"R", {"Id"}}});
  XiDbDatabase current = Schema("Current", {{"A", {"Id", "c", "b"}}, {"D", {"Id", "x"}}, {"R", {"Id"}}});
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Setup setup;
  const XiError sink(new XiErrorGroupImp(100));
  XiResource resource = TextResource(data, size, setup.root, setup.scope, sink, false);
  if (!resource)
    return 0;
  Conversion definitions;
  definitions.ReadDefinitions(resource);
  for (const XiString& name : definitions.GetSchemaNames()) {
    const XiError conflicts(new XiErrorGroupImp(100));
    XiDbConversionImp conversion;
    Conversion::Prepare(*setup.old, *setup.current, conversion, definitions.RenamesOf(name), conflicts,
                        definitions.TablesOf(name));
    (void)Conversion::ReportText(conversion);
  }
  return 0;
}
