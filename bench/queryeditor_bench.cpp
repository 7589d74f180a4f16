// The layout tree's query-open row editor over 50 databases of 200 tables.
//
//   BM_OpenQueryEditor     the delegate makes and loads a standard query's
//                          editor (RWDelegate::createEditor, setEditorData),
//                          which lists every shown table of every shown
//                          database, sorted, as at every selection change of
//                          the designer window; counter: tables
//   BM_CachedSortedList    the baseline: the same frame of widgets, its table
//                          box filled from a sorted list kept between openings
//                          and the stored table chosen in it
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "qtreports/RWDelegate.h"
#include "qtreports/RWFilterEdit.h"
#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportEnvironment.h"
#include "reports/engine/XiRwReportQueryOpen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QStringList>
#include <QStyleOptionViewItem>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDatabases = 50;
constexpr int kTables = 200;

//! Fifty databases of 200 tables each, the first the context's own.
class ManyDatabases : public XiRwReportEnvironment {
public:
  ManyDatabases() {
    for (int database = 0; database < kDatabases; ++database) {
      XiDbDatabase made(new XiDbDatabaseImp());
      made->SetName(XiString(("db" + std::to_string(database)).c_str()));
      // Reversed names, so that the sort has work to do.
      for (int table = kTables - 1; table >= 0; --table) {
        const std::string name = "Table" + std::to_string(table);
        XiHandle<XiDbMemoryTableImp> entry(new XiDbMemoryTableImp(XiString(name.c_str()), made.Get()));
        (void)made->AddTable(XiDbTable(entry.Get()));
      }
      databases_.push_back(made);
    }
    previous_ = SetReportEnvironment(this);
  }
  ~ManyDatabases() override { SetReportEnvironment(previous_); }
  ManyDatabases(const ManyDatabases&) = delete;
  ManyDatabases& operator=(const ManyDatabases&) = delete;

  XiResVariableContext GetContext(bool) override { return context_; }
  int32_t GetDatabaseCount(bool) override { return int32_t(databases_.size()); }
  XiDbDatabase GetDatabase(bool, int32_t index) override { return databases_[size_t(index)]; }
  XiDbDatabase GetDefaultDatabase(bool) override { return databases_.front(); }
  XiString GetSearchPath(bool) override { return XiString(); }

private:
  XiResVariableContext context_{new XiResVariableContextImp()};
  std::vector<XiDbDatabase> databases_;
  XiRwReportEnvironment* previous_ = nullptr;
};

//! A report of one standard query over "Table100" of the context's database.
XiRwReport QueryReport() {
  const XiRwReport report(new XiRwReportImp());
  XiRwReportLineGroupImp& group = report->LineGroup();
  XiRwReportLine line;
  group.InsertQueryOpenAfter(line, group.LineAt(group.Count() - 2));
  auto& query = static_cast<XiRwReportQueryOpenImp&>(*line);
  query.SetTableName(XiString("Table100"));
  query.SetQueryName(XiString("Q"));
  group.InsertQueryCloseAfter(line, line);
  return report;
}

void BM_OpenQueryEditor(benchmark::State& state) {
  widgetbench::Application("bench_queryeditor_bench");
  const ManyDatabases environment;
  XiRwReport report = QueryReport();
  TreeModel model(QString(), report, 0);
  const QModelIndex row = model.index(1, 0);
  RWDelegate delegate;
  QWidget host;
  int listed = 0;
  for (auto _ : state) {
    std::unique_ptr<QWidget> editor(delegate.createEditor(&host, QStyleOptionViewItem(), row));
    delegate.setEditorData(editor.get(), row);
    listed = editor->findChild<QComboBox*>()->count();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["tables"] = listed;
}
BENCHMARK(BM_OpenQueryEditor)->Unit(benchmark::kMillisecond);

//! The sorted table list made once, as a kept list would be.
QStringList SortedTables() {
  QStringList names;
  for (int database = 0; database < kDatabases; ++database)
    for (int table = 0; table < kTables; ++table) {
      const QString name = QStringLiteral("Table%1").arg(table);
      names << (database == 0 ? name : QStringLiteral("db%1.").arg(database) + name);
    }
  names.sort();
  return names;
}

void BM_CachedSortedList(benchmark::State& state) {
  widgetbench::Application("bench_queryeditor_bench");
  const QStringList tables = SortedTables();
  QWidget host;
  int listed = 0;
  for (auto _ : state) {
    auto frame = std::make_unique<QFrame>(&host);
    new QLineEdit(frame.get());
    auto* box = new QComboBox(frame.get());
    new QComboBox(frame.get());
    new QCheckBox(frame.get());
    new RWFilterEdit(frame.get());
    new QLineEdit(frame.get());
    box->setEditable(true);
    box->addItems(tables);
    box->setCurrentIndex(box->findText(QStringLiteral("Table100"), Qt::MatchExactly));
    listed = box->count();
    benchmark::DoNotOptimize(listed);
  }
  state.counters["tables"] = listed;
}
BENCHMARK(BM_CachedSortedList)->Unit(benchmark::kMillisecond);

} // namespace
