// The file table against Qt's own listing, over a temporary folder of 10,000
// plain files: a view over a file table of kind 0 (files), whose cursor lists
// the folder and reads each entry's status at every opening, walked from its
// first row to its last, against QDir::entryInfoList of the same folder with
// each entry's name, size, last write and write permission read.
//
// Figures mean something only in a build without sanitizers.
#include "client/browser/files/XiBrFileTable.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/views/XiDbView.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>

namespace {

constexpr int32_t kFiles = 10000;

//! The folder of the files, made once for the program.
const QTemporaryDir& Folder() {
  static const QTemporaryDir folder = [] {
    QTemporaryDir made;
    for (int32_t index = 0; index < kFiles; ++index) {
      QFile file(made.filePath(QStringLiteral("file%1.txt").arg(index, 5, 10, QLatin1Char('0'))));
      if (file.open(QIODevice::WriteOnly))
        file.write("x");
    }
    return made;
  }();
  return folder;
}

void FileTableView(benchmark::State& state) {
  const XiString path(Folder().path().toLocal8Bit().constData());
  const XiDbDatabase database(new XiDbDatabaseImp());
  const XiHandle<XiBrFileTableImp> table(new XiBrFileTableImp("Files", database.Get(), 0));
  table->SetPath(path);
  const XiDbView view(new XiDbViewImp(*table));
  int64_t rows = 0;
  for (auto _ : state) {
    view->Refresh();
    XiDbRowGroup target;
    for (bool found = view->First(target); found; found = view->Next(target, target))
      ++rows;
  }
  if (rows != int64_t(kFiles) * state.iterations())
    state.SkipWithError("the view did not list every file");
  state.SetItemsProcessed(rows);
}
BENCHMARK(FileTableView)->Unit(benchmark::kMillisecond);

void QDirEntryInfoList(benchmark::State& state) {
  const QDir folder(Folder().path());
  int64_t rows = 0;
  for (auto _ : state) {
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
      benchmark::DoNotOptimize(entry.fileName());
      benchmark::DoNotOptimize(entry.size());
      benchmark::DoNotOptimize(entry.lastModified());
      benchmark::DoNotOptimize(entry.isWritable());
      ++rows;
    }
  }
  state.SetItemsProcessed(rows);
}
BENCHMARK(QDirEntryInfoList)->Unit(benchmark::kMillisecond);

} // namespace
