// 10,000 writes of integer values into one key of the client's registry, in
// the client's application (the key's making written at once, the values
// together at the flush that ends the run, one file synced and renamed),
// against the same writes through QSettings' INI files with one sync at the
// end. The values go round 100 names, as an application's settings do; a
// second pair writes 1,000 values of names of their own, so the file grows as
// it goes.
#include "bench/WidgetBenchSupport.h"
#include "host/services/XinRegistry.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace {

void RegistryWrites(benchmark::State& state) {
  const int64_t count = state.range(0);
  const int64_t names = state.range(1);
  widgetbench::Application("krcorvel_bench");
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir folder;
    XinRegistryFolderSet(folder.path());
    XinRegistryKey key;
    if (XinRegistryKeyCreate(XinRegistryKey{XinRegistryRoot::CurrentUser, {}}, "Software\\Bench", &key) !=
        XinRegistryStatus::Ok)
      std::abort();
    state.ResumeTiming();
    for (int64_t index = 0; index < count; ++index) {
      XinRegistryValue value;
      value.kind = XinRegistryKind::Integer;
      value.number = uint32_t(index);
      if (XinRegistryValueWrite(key, QStringLiteral("Value%1").arg(index % names), value) != XinRegistryStatus::Ok)
        std::abort();
    }
    if (XinRegistryFlush() != XinRegistryStatus::Ok)
      std::abort();
    state.PauseTiming();
    XinRegistryFolderSet(QString());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void SettingsWrites(benchmark::State& state) {
  const int64_t count = state.range(0);
  const int64_t names = state.range(1);
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir folder;
    state.ResumeTiming();
    QSettings settings(folder.filePath("HKEY_CURRENT_USER.ini"), QSettings::IniFormat);
    settings.beginGroup("Software/Bench");
    for (int64_t index = 0; index < count; ++index)
      settings.setValue(QStringLiteral("Value%1").arg(index % names), int(index));
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
      std::abort();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(RegistryWrites)->Args({10000, 100})->Args({1000, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK(SettingsWrites)->Args({10000, 100})->Args({1000, 1000})->Unit(benchmark::kMillisecond);

} // namespace
