// The report wizard generating a report of a 200-field table, against writing
// the same lines straight through the report text form's writer.
//
//   BM_GenerateReport   XiRwReportWizardImp::GenerateReport over a view of a
//                       memory table of 200 text fields of 12 characters, every
//                       field included in the fields table: layout 3 on the
//                       wide width, headings on (25 heading and 25 value lines
//                       of 8 columns, the query and its close), the file
//                       written; counter: reports per second
//   BM_WriteTextForm    the baseline: a report object holding the same lines
//                       (built once), written with xirwtextform::WriteTextForm
//
// Figures mean something only in a build without sanitizers.
#include "client/browser/XiBrApplication.h"
#include "client/browser/wizard/XiRwReportWizard.h"
#include "core/XiStringTableList.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/views/XiDbView.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportTextForm.h"
#include "reports/tests/ReportNamesSupport.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Times the wizard turning rows of a fields table into a report file, and beside it the bare
// writing of a report object made by hand with equivalent lines. Both runs share one scene, built
// at first use, that holds the Qt application, the memory database with its two tables and the
// wizard, so that setup stays outside the timed loops. The hand-made report is also complete
// before its loop starts, which leaves only the text form's writer in that figure. The output path
// carries the process id, and both runs remove their file at the end.
constexpr int32_t kFields = 200;
// Eight columns take 960 of the 1050 units and a ninth would need 1080. The 200 fields then split
// into exactly 25 groups, with no short one at the end.
constexpr int32_t kPerLine = 8; //!< 120-wide columns within 1050


// Serves every type code, not only text. A length of 0 skips SetLength and leaves the domain as
// constructed, which is how the number, boolean and name columns of the scene are made.
XiDbField TextField(const char* name, XiTypeCode code, int32_t length) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  if (length > 0)
    domain->SetLength(length);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

std::string FieldName(int32_t index) {
  // The width in the format is a minimum: index 7 gives F007 and 199 gives F199. The buffer has
  // room for F, up to six digits and the terminator.
  char name[8];
  std::snprintf(name, sizeof name, "F%03d", index);
  return name;
}

//! The application, the memory database with the wide table and the fields table, and the wizard.
struct Scene {
  Scene() {
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // must outlast the constructor; static storage sees to that.
    static int argc = 1;
    static char name[] = "reportwizard_bench";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before the next line.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gui = std::make_unique<QGuiApplication>(argc, argv);
    XiStringTableList::Catalogue().Add(std::make_unique<rwtest::ReportNames>());
    application = std::make_unique<XiBrApplication>();
    database->SetName(XiString("Shop"));
    (void)database->Open(XiString("shop"), XiString(), XiString(), XiString());
    application->GetContext()->AddDatabase(*database);
    database->SetContextDatabase(true);
    wide = XiHandle<XiDbMemoryTableImp>(new XiDbMemoryTableImp(XiString("Wide"), database.Get()));
    (void)wide->AddField(TextField("Id", XiTypeCode::LongInt, 0), true);
    for (int32_t index = 0; index < kFields; ++index)
      (void)wide->AddField(TextField(FieldName(index).c_str(), XiTypeCode::VarString, 12), true);
    // Key looks the field up by name in the table, so it can run only after that field has been
    // added. Wide gets definitions but no rows here.
    Key(*wide, "Id", false);
    (void)database->AddTable(XiDbTable(wide.Get()));
    fields = XiHandle<XiDbMemoryTableImp>(new XiDbMemoryTableImp(XiString("Fields"), database.Get()));
    (void)fields->AddField(TextField("Number", XiTypeCode::LongInt, 0), true);
    (void)fields->AddField(TextField("TableName", XiTypeCode::VarString, 0), true);
    (void)fields->AddField(TextField("FieldName", XiTypeCode::VarString, 0), true);
    (void)fields->AddField(TextField("Included", XiTypeCode::Boolean, 0), true);
    Key(*fields, "Number", true);
    (void)database->AddTable(XiDbTable(fields.Get()));
    (void)database->BeginTransaction(false);
    for (int32_t index = 0; index < kFields; ++index) {
      // Columns are addressed by position, in the order the fields were added: 1 is TableName, 2
      // FieldName, 3 Included. A field added ahead of them would shift these writes. Column 0,
      // Number, is left unset; the key over it is the one marked sequential.
      const XiDbRow row = XiDbRowImp::MakeForTable(*fields);
      (void)row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText("Wide"));
      (void)row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromText(FieldName(index).c_str()));
      (void)row->ColumnAt(3)->GetVariable()->SetValue(XiValue::InitFromBool(1));
      (void)fields->InsertRow(*row, false);
    }
    (void)database->CommitTransaction(true);
    wizard = XiRwReportWizard(new XiRwReportWizardImp(XiDbView(new XiDbViewImp(*wide))));
    // Only a stem: the two benchmarks append different endings, and the process id keeps
    // concurrent runs from writing to the same file.
    path = QDir::tempPath().toStdString() + "/reportwizard_bench_" + std::to_string(QCoreApplication::applicationPid());
  }
  static void Key(XiDbTableImp& table, const char* field, bool numbered) {
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table.FindField(field), false)));
    key->SetSequential(numbered);
    (void)table.AddKey(key);
  }

  // Members are destroyed in reverse order of declaration: the wizard and table handles are
  // released before the database handle, and the two application objects go last. Keep gui first,
  // or the Qt application would be gone while the others still exist.
  std::unique_ptr<QGuiApplication> gui;
  std::unique_ptr<XiBrApplication> application;
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> wide;
  XiHandle<XiDbMemoryTableImp> fields;
  XiRwReportWizard wizard;
  std::string path;
};

// A process may hold only one Qt application object at a time, so the benchmarks have to share
// this scene rather than each make one.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Adds one line of up to eight cells, starting at field number first. The new line goes after the
// slot at Count() - 2, that is, just before the last slot, so repeated calls come out in call
// order. The group must therefore already hold two slots.
void AppendDetail(XiRwReportLineGroupImp& group, int32_t first, bool heading) {
  XiRwReportLine line;
  group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), XiRwReportDetailImp::kBody);
  auto& detail = static_cast<XiRwReportDetailImp&>(*line);
  if (heading) {
    QFont font = detail.GetFont();
    font.setBold(true);
    font.setItalic(true);
    detail.SetFont(font);
  }
  // The second bound only matters when the field count is no multiple of eight. With 200 fields
  // the last call starts at 192 and ends with F199.
  for (int32_t index = first; index < first + kPerLine && index < kFields; ++index) {
    // For field 8 a heading cell reads F008 and a value cell {Wide.F008}. The prefix has to match
    // the name given to the query in SameLines.
    const std::string text = heading ? FieldName(index) : "{Wide." + FieldName(index) + "}";
    detail.AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString(text.c_str()), 120, 0)));
  }
}

//! The report of the same lines: the query over Wide, a heading and a value line per 8 fields,
//! two empty lines, the close.
XiRwReport SameLines() {
  const XiRwReport report(new XiRwReportImp());
  report->SetLineWidth(1050);
  XiRwReportLineGroupImp& group = report->LineGroup();
  XiRwReportLine query;
  // The query open goes in first and the close last. As every insertion lands just before the
  // group's last slot, the details added between them stay inside the query.
  group.InsertQueryOpenAfter(query, *group.LineSlotAt(group.Count() - 2));
  auto& open = static_cast<XiRwReportQueryOpenImp&>(*query);
  open.SetTableName(XiString("Wide"));
  open.SetQueryName(XiString("Wide"));
  for (int32_t first = 0; first < kFields; first += kPerLine) {
    AppendDetail(group, first, true);
    AppendDetail(group, first, false);
  }
  for (int32_t empty = 0; empty < 2; ++empty) {
    XiRwReportLine line;
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), XiRwReportDetailImp::kBody);
    static_cast<XiRwReportDetailImp&>(*line).AppendColumn(XiRwReportColumn(new XiRwReportColumnImp(XiString(), 1050, 0)));
  }
  XiRwReportLine close;
  group.InsertQueryCloseAfter(close, *group.LineSlotAt(group.Count() - 2));
  return report;
}

void BM_GenerateReport(benchmark::State& state) {
  Scene& scene = TheScene();
  const XiString path((scene.path + "_wizard.rpt").c_str());
  const XiDbTable fields(scene.fields.Get());
  for (auto _ : state)
    if (!scene.wizard->GenerateReport(fields, false, path, 3, true, false, XiWindow()))
      state.SkipWithError("the report was not written");
  state.counters["reports/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  (void)QFile::remove(QString(path.GetText()));
}
BENCHMARK(BM_GenerateReport)->Unit(benchmark::kMillisecond);

void BM_WriteTextForm(benchmark::State& state) {
  Scene& scene = TheScene();
  const XiString path((scene.path + "_lines.rpt").c_str());
  // Built before timing starts, and built again whenever the library re-enters this function to
  // settle on an iteration count.
  const XiRwReport report = SameLines();
  for (auto _ : state)
    if (!xirwtextform::WriteTextForm(*report, path))
      state.SkipWithError("the report was not written");
  state.counters["reports/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  (void)QFile::remove(QString(path.GetText()));
}
BENCHMARK(BM_WriteTextForm)->Unit(benchmark::kMillisecond);

} // namespace
