// The schema conversion's comparison of two schemas of 200 tables of 30
// fields each, where the current schema renames every tenth field and inserts
// one field in the middle of every table:
//
//   compare   XiBrSchemaConversion::Prepare: the table, field, key, index and
//             foreign-key entries of the whole conversion;
//   match     the least the comparison must do, written out in C++: the two
//             table name lists and, per table, the two field name lists
//             matched through std::unordered_map.
//
// Figures mean something only in a build without sanitizers.
#include "client/browser/application/XiBrSchemaConversion.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbField.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int32_t kTables = 200;
constexpr int32_t kFields = 30;

XiDbField Field(const std::string& name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name.c_str(), XiValueType(domain.Get())));
}

//! The field names of one table of the schema: the current one renames every tenth and inserts one.
std::vector<std::string> FieldNames(bool current) {
  std::vector<std::string> names;
  for (int32_t field = 0; field < kFields; ++field) {
    if (current && field == kFields / 2)
      names.push_back("Inserted");
    names.push_back("F" + std::to_string(field) + (current && field % 10 == 9 ? "Renamed" : ""));
  }
  return names;
}

XiDbDatabase MakeSchema(const char* name, bool current) {
  const XiDbDatabase database(new XiDbDatabaseImp());
  database->ConstructBase(XiString(name), nullptr, 0);
  for (int32_t index = 0; index < kTables; ++index) {
    const XiHandle<XiDbMemoryTableImp> table(
        new XiDbMemoryTableImp(XiString(("T" + std::to_string(index)).c_str()), database.Get()));
    for (const std::string& field : FieldNames(current))
      (void)table->AddField(Field(field), true);
    (void)database->AddTable(XiDbTable(table.Get()));
  }
  return database;
}

struct Schemas {
  Schemas() {
    InstallExprNodeMakers();
    old = MakeSchema("Old", false);
    current = MakeSchema("Current", true);
  }
  XiDbDatabase old;
  XiDbDatabase current;
};

Schemas& TheSchemas() {
  static Schemas schemas;
  return schemas;
}

void BM_CompareSchemas(benchmark::State& state) {
  Schemas& schemas = TheSchemas();
  size_t entries = 0;
  for (auto _ : state) {
    XiDbConversionImp conversion;
    XiBrSchemaConversion::Prepare(*schemas.old, *schemas.current, conversion);
    entries = 0;
    for (const XiDbCvtTableImp& step : conversion.GetSteps())
      entries += step.fields.size();
    benchmark::DoNotOptimize(entries);
  }
  state.counters["field entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_CompareSchemas)->Unit(benchmark::kMillisecond);

void BM_MatchNameLists(benchmark::State& state) {
  Schemas& schemas = TheSchemas();
  size_t unmatched = 0;
  for (auto _ : state) {
    std::unordered_map<std::string, const XiDbTableImp*> oldTables;
    for (int32_t index = 0; index < schemas.old->GetTableCount(); ++index)
      oldTables.emplace(schemas.old->TableAt(index)->GetName().GetText(), schemas.old->TableAt(index).Get());
    unmatched = 0;
    for (int32_t index = 0; index < schemas.current->GetTableCount(); ++index) {
      const XiDbTableImp& table = *schemas.current->TableAt(index);
      const auto found = oldTables.find(table.GetName().GetText());
      if (found == oldTables.end())
        continue;
      std::unordered_map<std::string, int32_t> oldFields;
      for (int32_t field = 0; field < found->second->GetFieldCount(); ++field)
        oldFields.emplace(found->second->FieldAt(field)->GetName().GetText(), field);
      for (int32_t field = 0; field < table.GetFieldCount(); ++field)
        unmatched += oldFields.count(table.FieldAt(field)->GetName().GetText()) == 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(unmatched);
  }
  state.counters["unmatched"] = static_cast<double>(unmatched);
}
BENCHMARK(BM_MatchNameLists)->Unit(benchmark::kMillisecond);

} // namespace
