// Report files: a report of 2,000 lines (page breaks, section-open lines and
// detail lines of three columns in turn) saved to and opened from a file in
// the binary form and in the text form, through the report's file operations;
// against QFile copying a file of the same bytes.
#include "core/XiStringTableList.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportFile.h"
#include "reports/tests/ReportNamesSupport.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {


// Process-wide state the report benchmarks share: the expression makers and the report names are
// registered once, and one temporary folder holds all the files.
struct Setup {
  Setup() {
    InstallExprNodeMakers();
    XiStringTableList::Catalogue().Add(std::make_unique<rwtest::ReportNames>());
  }
  // QTemporaryDir deletes the folder with its contents when the setup is destroyed at exit.
  QTemporaryDir dir;
};

// The static is built on the first call, so a later benchmark reuses the folder and registers
// nothing again.
Setup& Shared() {
  static Setup setup;
  return setup;
}

constexpr int32_t kLines = 2000;

// Builds the lines in memory; the form chosen here is the one a later save writes. Of the 2,000
// lines, 667 are page breaks, 667 section-open lines and 666 detail lines.
XiRwReport MakeReport(bool textForm) {
  XiRwReport report(new XiRwReportImp());
  report->SetTextForm(textForm);
  XiRwReportLineGroupImp& group = report->LineGroup();
  XiRwReportLine line = *group.LineSlotAt(0);
  for (int32_t index = 0; index < kLines; ++index) {
    XiRwReportLine made;
    switch (index % 3) {
    case 0: group.InsertPageBreakAfter(made, line); break;
    case 1: group.InsertSectionOpenAfter(made, line); break;
    default: {
      group.InsertDetailAfter(made, line, XiRwReportDetailImp::kBody);
      auto& detail = static_cast<XiRwReportDetailImp&>(*made);
      // A new detail line already has one column, so two appended ones make three.
      for (int32_t column = 0; column < 2; ++column)
        detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString("Total {Amount}"), 200, 0)));
    }
    }
    // The next line goes in after this one, which keeps the lines in index order; inserting after
    // the first line each time would reverse them.
    line = made;
  }
  return report;
}

XiString Folder() { return XiString(Shared().dir.path().toLocal8Bit().constData()); }

void Save(benchmark::State& state, bool textForm, const char* name) {
  const XiRwReport report = MakeReport(textForm);
  for (auto _ : state) {
    if (!xirwfile::Save(*report, Folder(), XiString(name)))
      state.SkipWithError("save failed");
  }
}

// Saves its own input before the timed loop, so it can run alone, without a save benchmark before
// it.
void Open(benchmark::State& state, bool textForm, const char* name) {
  const XiRwReport written = MakeReport(textForm);
  if (!xirwfile::Save(*written, Folder(), XiString(name))) {
    state.SkipWithError("save failed");
    return;
  }
  const XiRwReport report(new XiRwReportImp());
  for (auto _ : state) {
    // The same report object is opened into on each pass, so the count also shows that lines are
    // replaced, not added: 2,000 inserted lines plus the 2 a report has besides them, 2,002 every
    // time.
    if (!xirwfile::Open(*report, Folder(), XiString(name)) || report->LineGroup().Count() != kLines + 2)
      state.SkipWithError("open failed");
  }
}

void BM_SaveBinary(benchmark::State& state) { Save(state, false, "binary.rpt"); }
void BM_OpenBinary(benchmark::State& state) { Open(state, false, "binary.rpt"); }
void BM_SaveText(benchmark::State& state) { Save(state, true, "text.rpt"); }
void BM_OpenText(benchmark::State& state) { Open(state, true, "text.rpt"); }

//! QFile copying the file each form wrote.
void Copy(benchmark::State& state, bool textForm, const char* name) {
  const XiRwReport written = MakeReport(textForm);
  if (!xirwfile::Save(*written, Folder(), XiString(name))) {
    state.SkipWithError("save failed");
    return;
  }
  const QString from = Shared().dir.filePath(name);
  const QString to = Shared().dir.filePath(QStringLiteral("copy.rpt"));
  // QFile::copy refuses to overwrite an existing file, so the last pass's copy must go first; the
  // removal is part of the measured time.
  for (auto _ : state) {
    (void)QFile::remove(to);
    if (!QFile::copy(from, to))
      state.SkipWithError("copy failed");
  }
  // A plain value, not a rate: the size of the report file that each pass copies.
  state.counters["bytes"] = static_cast<double>(QFile(from).size());
}

void BM_QFileCopyOfTheBinaryFile(benchmark::State& state) { Copy(state, false, "binary.rpt"); }
void BM_QFileCopyOfTheTextFile(benchmark::State& state) { Copy(state, true, "text.rpt"); }

} // namespace

BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QFileCopyOfTheBinaryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QFileCopyOfTheTextFile)->Unit(benchmark::kMillisecond);
