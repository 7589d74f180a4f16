// The catalogue's "Resources" table: its first range fills one row per
// resource of the application's project, here of 5,000 resources, set
// against walking the project's resource list into a vector of names.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrCatalogTables.h"
#include "core/XiErrorGroup.h"
#include "resources/project/XiResProject.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Times how long the table of resources takes to fill its first range from a project of 5,000
// entries, against reading the same entries straight from the project. Both runs create their
// project in a temporary folder before timing starts and skip with an error if that fails. The
// table finds the project through the application object, so the project has to be installed there
// first, while the direct walk needs no application.
constexpr int32_t kResources = 5000;
constexpr int32_t kFormId = 60;

// Opens up the inherited project member, so that a project made in memory can be installed without
// going through the application's own way of opening one.
class BenchApplication : public XiBrApplication {
public:
  void UseProject(const XiResProject& project) { mainProject = project; }
};

//! A project of the resources "Form0" to "Form<count - 1>" in the folder; none when one is refused.
XiResProject MakeProject(const QTemporaryDir& folder, const XiError& sink, int32_t count) {
  const std::string path = QDir(folder.path()).filePath("bench.krb").toStdString();
  const XiResProject project(new XiResProjectImp(XiString(path.c_str()), sink, XiString(), XiString(), XiString(),
                                                 XiString("1.0"), 1));
  for (int32_t index = 0; index < count; ++index) {
    const XiString name(("Form" + std::to_string(index)).c_str());
    // One refusal gives up the whole project and returns an empty handle, so a caller gets either
    // all count resources or nothing and must test the result.
    if (!project->AddResourceById(name, XiString(), kFormId, false, XiString(), XiString()))
      return XiResProject();
  }
  return project;
}

void BM_ResourcesTableFill(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  // Declared first and so destroyed last: the directory is removed only after the application and
  // its project are gone.
  const QTemporaryDir folder;
  BenchApplication application;
  const XiError sink(new XiErrorGroupImp(0));
  application.UseProject(MakeProject(folder, sink, count));
  if (!application.GetMainProject()) {
    state.SkipWithError("project not made");
    return;
  }
  for (auto _ : state) {
    // Database and table are new in every pass, so each MakeRange is a first fill and cannot
    // profit from rows left by the pass before.
    const XiDbDatabase database(new XiDbDatabaseImp());
    const XiHandle<XiBrResourcesTableImp> table(new XiBrResourcesTableImp(*database));
    XiDbRangeArgumentsImp arguments;
    (void)table->MakeRange(arguments);
    // A table that stopped short would look fast, so the count is checked against the number of
    // resources made.
    if (table->GetRecordCount() != count)
      state.SkipWithError("the table did not list every resource");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_ResourceNamesWalk(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  const QTemporaryDir folder;
  const XiError sink(new XiErrorGroupImp(0));
  const XiResProject project = MakeProject(folder, sink, count);
  if (!project) {
    state.SkipWithError("project not made");
    return;
  }
  for (auto _ : state) {
    std::vector<std::string> names;
    for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
      // GetResourceInfo fills all four strings, though only the name is kept; fetching the other
      // three is part of the measured cost.
      XiString name;
      XiString fileName;
      XiString comment;
      XiString resultType;
      (void)project->GetResourceInfo(index, name, fileName, comment, resultType);
      names.emplace_back(name.GetText());
    }
    benchmark::DoNotOptimize(names.size());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_ResourcesTableFill)->Arg(kResources)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourceNamesWalk)->Arg(kResources)->Unit(benchmark::kMillisecond);
