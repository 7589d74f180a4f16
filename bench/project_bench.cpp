// Project files: opening a binary project of 1,000, 5,000, 50,000 and
// 200,000 resources and reading every resource, set against reading the same
// payloads as blobs from an SQLite table and against one read of the whole
// file (the time per resource must not grow with their number), and opening
// alone (also a project of ten resources: what an open costs apart from its
// resources); 10,000 resource lookups by name; and writing and saving 5,000
// resources. A second project of 1,000 and 5,000 resources looks like forms:
// each a composite of controls holding names, strings, longs, shorts, bools,
// doubles, keywords, text-only elements and a few expressions.
#include "core/XiErrorGroup.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/project/XiResProject.h"
#include "resources/nodes/XiResource.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kResources = 5000;
constexpr int32_t kLookups = 10000;
constexpr int32_t kFormId = 60;

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

std::string FolderPath(const char* name) { return Folder().path().toStdString() + "/" + name; }

XiString ResourceName(int32_t index) { return XiString(("Form" + std::to_string(index)).c_str()); }

// The payload of one resource: a title and a size.
std::string Title(int32_t index) { return "Resource number " + std::to_string(index) + " title"; }

XiResNode Tree(int32_t index) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(2, XiResKind::String);
  (void)writer.AddValue(XiValue::InitFromText(Title(index).c_str()));
  (void)writer.Begin(12, XiResKind::Long);
  (void)writer.AddValue(XiValue::InitFromLong(index));
  return writer.GetRoot();
}

// The ids of a form's elements, one kind each.
enum FormId : int32_t {
  kFormTitle = 2,     // String
  kFormSize = 12,     // Long
  kFormName = 20,     // Name
  kControl = 21,      // Composite
  kControlName = 22,  // Name
  kCaption = 23,      // String
  kLeft = 24,         // Long
  kTop = 25,          // Long
  kTabOrder = 26,     // Short
  kVisible = 27,      // Bool
  kAlignment = 28,    // Keyword
  kWeight = 29,       // Double
  kReadOnly = 30,     // TextOnly
  kDefaultValue = 31, // Expression
};
constexpr int32_t kControlsPerForm = 6;

// A form: its name, title and size, then controls of every scalar kind, one in
// three with an expression for its default value (when the form has any).
XiResNode FormTree(int32_t index, bool expressions) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(kFormName, XiResKind::Name);
  (void)writer.AddValue(XiValue::InitFromString(ResourceName(index)));
  (void)writer.Begin(kFormTitle, XiResKind::String);
  (void)writer.AddValue(XiValue::InitFromText(Title(index).c_str()));
  (void)writer.Begin(kFormSize, XiResKind::Long);
  (void)writer.AddValue(XiValue::InitFromLong(index));
  for (int32_t control = 0; control < kControlsPerForm; ++control) {
    (void)writer.Begin(kControl, XiResKind::Composite);
    (void)writer.Begin(kControlName, XiResKind::Name);
    (void)writer.AddValue(XiValue::InitFromText(("Field" + std::to_string(control)).c_str()));
    (void)writer.Begin(kCaption, XiResKind::String);
    (void)writer.AddValue(XiValue::InitFromText(("Caption of field " + std::to_string(control)).c_str()));
    (void)writer.Begin(kLeft, XiResKind::Long);
    (void)writer.AddValue(XiValue::InitFromLong(control * 120));
    (void)writer.Begin(kTop, XiResKind::Long);
    (void)writer.AddValue(XiValue::InitFromLong(index % 97));
    (void)writer.Begin(kTabOrder, XiResKind::Short);
    (void)writer.AddValue(XiValue::InitFromShort(static_cast<int16_t>(control)));
    (void)writer.Begin(kVisible, XiResKind::Bool);
    (void)writer.AddValue(XiValue::InitFromBool(control % 2));
    (void)writer.Begin(kAlignment, XiResKind::Keyword);
    (void)writer.AddValue(XiValue::InitFromLong(control % 3));
    (void)writer.Begin(kWeight, XiResKind::Double);
    (void)writer.AddValue(XiValue::InitFromDouble(0.5 * control));
    if (control % 2 == 0)
      (void)writer.Begin(kReadOnly, XiResKind::TextOnly);
    if (expressions && control % 3 == 0)
      writer.WriteValueElement(kDefaultValue, XiValue::InitFromLong(index + control));
    (void)writer.End(kControl);
  }
  return writer.GetRoot();
}

enum class ProjectShape { Plain, Forms, FormsWithoutExpressions };

XiResNode ResourceTree(int32_t index, ProjectShape shape) {
  return shape == ProjectShape::Plain ? Tree(index) : FormTree(index, shape == ProjectShape::Forms);
}

// Writes the project of `count` resources into the file; false on failure.
bool WriteProject(const std::string& path, int32_t count = kResources,
                  ProjectShape shape = ProjectShape::Plain) {
  const XiError sink(new XiErrorGroupImp(0));
  const XiResProject project(new XiResProjectImp(XiString(path.c_str()), sink, XiString(),
                                                 XiString(), XiString(), XiString("1.0"), 1));
  for (int32_t index = 0; index < count; ++index) {
    const XiString name = ResourceName(index);
    if (!project->AddResourceById(name, XiString(), kFormId, false, XiString(), XiString()) ||
        !project->WriteResource(name, ResourceTree(index, shape), XiString(), false))
      return false;
  }
  return project->Save() && !sink.HasError();
}

const std::string& ProjectFile(int32_t count = kResources, ProjectShape shape = ProjectShape::Plain) {
  static std::map<std::pair<int32_t, ProjectShape>, std::string> paths;
  const auto key = std::make_pair(count, shape);
  auto found = paths.find(key);
  if (found != paths.end())
    return found->second;
  const char* const prefixes[] = {"bench", "forms", "plainforms"};
  const std::string file =
      FolderPath((prefixes[static_cast<int>(shape)] + std::to_string(count) + ".krb").c_str());
  return paths[key] = WriteProject(file, count, shape) ? file : std::string();
}

// The same payloads as rows (name, title blob, size) of an SQLite table.
const std::string& SqliteFile() {
  static const std::string path = [] {
    const std::string file = FolderPath("bench.sqlite");
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
      return std::string();
    sqlite3_exec(db, "CREATE TABLE resources(name TEXT PRIMARY KEY, title BLOB, size INTEGER);"
                     "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO resources VALUES(?, ?, ?)", -1, &insert, nullptr);
    for (int32_t index = 0; index < kResources; ++index) {
      const std::string title = Title(index);
      sqlite3_bind_text(insert, 1, ResourceName(index).GetText(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 2, title.data(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 3, index);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
  }();
  return path;
}

XiResProject OpenProject(const XiError& sink, int32_t count = kResources,
                         ProjectShape shape = ProjectShape::Plain) {
  return XiResProject(new XiResProjectImp(XiString(ProjectFile(count, shape).c_str()), sink, XiString(),
                                          XiString("1.0"), XiResVariableContext(), false, false,
                                          false));
}

// Opens the project of state.range(0) resources at every pass and hands it to use, which gives
// what it read; a failure the sink reports ends the run.
template <typename Use>
void RunOverProject(benchmark::State& state, Use use, ProjectShape shape = ProjectShape::Plain) {
  const auto count = static_cast<int32_t>(state.range(0));
  if (ProjectFile(count, shape).empty()) {
    state.SkipWithError("project not written");
    return;
  }
  for (auto _ : state) {
    const XiError sink(new XiErrorGroupImp(0));
    const XiResProject project = OpenProject(sink, count, shape);
    const int64_t total = use(project);
    if (sink.HasError()) {
      state.SkipWithError(sink->GetMessage().GetText());
      break;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_OpenAndReadEveryResource(benchmark::State& state) {
  RunOverProject(state, [](const XiResProject& project) {
    int64_t total = 0;
    for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
      XiString name;
      bool table = false;
      const XiResource resource = project->OpenResourceAt(index, name, table);
      while (resource->Next())
        total += resource->GetPropertyId() == 12 ? resource->GetLong() : resource->GetString().GetLength();
    }
    return total;
  });
}
BENCHMARK(BM_OpenAndReadEveryResource)->Arg(1'000)->Arg(5'000)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// The same over forms: every value is read as the kind its element holds.
int64_t ReadEveryForm(const XiResProject& project) {
  int64_t total = 0;
  for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
    XiString name;
    bool table = false;
    const XiResource resource = project->OpenResourceAt(index, name, table);
    while (resource->Next()) {
      switch (resource->GetPropertyId()) {
      case kFormName:
      case kControlName: total += resource->GetName().GetLength(); break;
      case kFormTitle:
      case kCaption: total += resource->GetString().GetLength(); break;
      case kFormSize:
      case kLeft:
      case kTop: total += resource->GetLong(); break;
      case kTabOrder: total += resource->GetShort(); break;
      case kVisible: total += resource->GetBool() ? 1 : 0; break;
      case kAlignment: total += resource->GetKeyword(); break;
      case kWeight: total += static_cast<int64_t>(resource->GetDouble() * 2); break;
      case kDefaultValue: total += resource->GetExpression().IsSet() ? 1 : 0; break;
      default: ++total; break; // a control or a text-only element
      }
    }
  }
  return total;
}

void BM_OpenAndReadEveryForm(benchmark::State& state) { RunOverProject(state, ReadEveryForm, ProjectShape::Forms); }
BENCHMARK(BM_OpenAndReadEveryForm)->Arg(1'000)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_OpenAndReadEveryFormWithoutExpressions(benchmark::State& state) {
  RunOverProject(state, ReadEveryForm, ProjectShape::FormsWithoutExpressions);
}
BENCHMARK(BM_OpenAndReadEveryFormWithoutExpressions)->Arg(1'000)->Arg(5'000)->Unit(benchmark::kMillisecond);

// Opening alone: the share of the directory in the open-and-read figure.
void BM_OpenOnly(benchmark::State& state) {
  RunOverProject(state, [](const XiResProject& project) { return int64_t{project->GetResourceCount()}; });
}
// A project of ten resources shows what an open costs whatever its size.
BENCHMARK(BM_OpenOnly)->Arg(10)->Arg(1'000)->Arg(5'000)->Arg(50'000)->Arg(200'000)
    ->Unit(benchmark::kMillisecond);

void BM_SqliteReadEveryRow(benchmark::State& state) {
  if (SqliteFile().empty()) {
    state.SkipWithError("database not written");
    return;
  }
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(SqliteFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, title, size FROM resources", -1, &select, nullptr);
    int64_t total = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      const XiString name(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
      const std::string title(static_cast<const char*>(sqlite3_column_blob(select, 1)),
                              static_cast<size_t>(sqlite3_column_bytes(select, 1)));
      total += name.GetLength() + static_cast<int64_t>(title.size()) + sqlite3_column_int(select, 2);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_SqliteReadEveryRow)->Unit(benchmark::kMillisecond);

void BM_ReadWholeFile(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  if (ProjectFile(count).empty()) {
    state.SkipWithError("project not written");
    return;
  }
  for (auto _ : state) {
    QFile file(QString::fromStdString(ProjectFile(count)));
    (void)file.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(file.readAll());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadWholeFile)->Arg(10)->Arg(1'000)->Arg(5'000)->Arg(50'000)->Arg(200'000)
    ->Unit(benchmark::kMillisecond);

void BM_GetResourceByName(benchmark::State& state) {
  const XiError sink(new XiErrorGroupImp(0));
  const XiResProject project = OpenProject(sink);
  std::vector<XiString> names;
  for (int32_t index = 0; index < kLookups; ++index)
    names.push_back(XiString(("Main.FORM" + std::to_string((index * 7919) % kResources)).c_str()));
  for (auto _ : state) {
    int32_t found = 0;
    for (const XiString& name : names)
      found += project->GetResource(name, kFormId, XiString(), false).IsSet() ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_GetResourceByName)->Unit(benchmark::kMillisecond);

void BM_WriteAndSave(benchmark::State& state) {
  int32_t round = 0;
  for (auto _ : state) {
    const std::string file = FolderPath(("write" + std::to_string(round++ % 2) + ".krb").c_str());
    if (!WriteProject(file))
      state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(BM_WriteAndSave)->Unit(benchmark::kMillisecond);

} // namespace
