// The ad hoc import and export over a text file of 100,000 lines of 10
// comma-separated columns, in a file database (a temporary folder) whose
// Target table has the ten fields (Id a long integer and the key):
//
//   loadsource   AdHocLoadSourceFile (mode 2): the file into IESourceFile;
//   loadimport   AdHocLoadImportTable (mode 1): the file into IEMemoryImport
//                through ten associations;
//   import       AdHocImport (mode 3): IEMemoryImport into the emptied Target
//                (the load before it is not timed);
//   export       AdHocExport (mode 4): Target back out into a delimited file;
//   sqlite       sqlite3(1)'s .import of the same file into a new table of a
//                new database, the program started for each run.
//
// Figures mean something only in a build without sanitizers.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrTestController.h"
#include "client/browser/actions/files/XiBrActionAdHocImportExport.h"
#include "client/browser/registration/XiBrActionRegistration.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Times four modes of one action class and, for comparison, a spawned sqlite3, on the same
// generated text file. A single Setting, built on first use, owns the folder, application, window
// and database, so records left by one benchmark are still there for the next. Make builds an
// action from literal arguments and binds it; Run executes it and reduces the outcome to a bool.
// Loading fills IEMemoryImport, importing moves those records into Target, and exporting needs
// Target full, so the import and export benchmarks prepare that state themselves. Success is
// judged after the timed loop, from record counts, the first exported line or the exit status.
extern char** environ;

namespace {

using Action = XiBrActionAdHocImportExportImp;

// Sets both the length of the source file and the record count the checks expect, so the two
// change together.
constexpr int32_t kLines = 100000;
// Target, the associations, the source lines and the SQLite table follow this number, but the
// expected line in BM_Export is spelled out for ten columns and must be changed with it.
constexpr int32_t kColumns = 10;

// The type code reaches the field through a domain made for it alone, so no two fields share a
// domain.
XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

// Columns count from 1: column 1 gives "Id", column 2 "C2", column 10 "C10". Target's fields and
// the association rows both take their names from here, which keeps them matching.
std::string ColumnName(int32_t column) {
  std::string name = column == 1 ? "Id" : "C";
  if (column != 1)
    name += std::to_string(column);
  return name;
}

// The fields go in first, in list order, because the key refers to one of them; the table joins
// the database last, complete. Callers must pass enough fields for FieldAt(2) to exist; the two
// lists used here have seven and four.
XiHandle<XiDbMemoryTableImp> MemoryTable(XiDbDatabaseImp& database, const char* name,
                                         std::initializer_list<std::pair<const char*, XiTypeCode>> fields) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), &database));
  for (const auto& [field, code] : fields)
    (void)table->AddField(Field(field, code), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FieldAt(2), false)));
  (void)table->AddKey(key);
  (void)database.AddTable(XiDbTable(table.Get()));
  return table;
}

// Values are matched to columns by position, starting at column 0, so a caller must follow the
// order in which the table's fields were added and give no more values than there are columns.
void Insert(XiDbTableImp& table, std::vector<XiValue> values) {
  const XiDbRow row = XiDbRowImp::MakeForTable(table);
  for (size_t index = 0; index < values.size(); ++index)
    row->ColumnAt(static_cast<int32_t>(index))->GetVariable()->SetValue(values[index]);
  (void)table.InsertRow(*row, true);
}

//! The application with the file database as its context database, made once for the process.
struct Setting {
  // The order matters: makers are registered before Make looks one up, Target gets its fields and
  // key before the database is created on disk, and the source file is complete when the
  // constructor returns, as its stream closes there.
  Setting() {
    // Boxes are answered without a window: a failed run shows its error to nobody.
    application.GetTestController()->SetState(XiBrTestControllerImp::kPlayingBack);
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    ClearActionMakers();
    RegisterBrowserActions();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Shop", nullptr));
    database->SetVersion("1");
    const XiHandle<XiDbCDM2TableImp> made(new XiDbCDM2TableImp("Target", database.Get()));
    for (int32_t column = 1; column <= kColumns; ++column)
      (void)made->AddField(Field(ColumnName(column).c_str(), column == 1 ? XiTypeCode::LongInt : XiTypeCode::VarString),
                           true);
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    // The key finds its field by name, so this has to follow the loop that adds Id.
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(made->FindField("Id"), false)));
    (void)made->AddKey(key);
    (void)database->AddTable(XiDbTable(made.Get()));
    // A failure here does not stop the constructor. It stays in ok, from which the four action
    // benchmarks start their own result, so they report an error.
    ok = database->Create(XiString((dir.path() + "/shop").toUtf8().constData()), XiString(), XiString(), XiString());
    target = made.Get();
    const auto fieldList = MemoryTable(*database, "IECorvelTableField2",
                                       {{"Id", XiTypeCode::LongInt}, {"TableName", XiTypeCode::VarString},
                                        {"Position", XiTypeCode::LongInt}, {"FieldName", XiTypeCode::VarString},
                                        {"Heading", XiTypeCode::VarString}, {"Picture", XiTypeCode::VarString},
                                        {"Width", XiTypeCode::LongInt}});
    const auto associations = MemoryTable(*database, "IECorvelTableField3",
                                          {{"DatabaseName", XiTypeCode::VarString}, {"TableName", XiTypeCode::VarString},
                                           {"Index", XiTypeCode::LongInt}, {"FieldName", XiTypeCode::VarString}});
    (void)database->BeginTransaction(false);
    // One row per column in each table. Column 3 gives (3, "Target", 3, "C3", "", "", 12) in the
    // first and ("Shop", "Target", 3, "C3") in the second; the names must equal those of the
    // database and table made above.
    for (int32_t column = 1; column <= kColumns; ++column) {
      const XiValue name = XiValue::InitFromText(ColumnName(column).c_str());
      Insert(*fieldList, {XiValue::InitFromLong(column), XiValue::InitFromText("Target"), XiValue::InitFromLong(column),
                          name, XiValue::InitFromText(""), XiValue::InitFromText(""), XiValue::InitFromLong(12)});
      Insert(*associations, {XiValue::InitFromText("Shop"), XiValue::InitFromText("Target"),
                             XiValue::InitFromLong(column), name});
    }
    (void)database->CommitTransaction(false);
    database->SetContextDatabase(true);
    application.GetContext()->AddDatabase(*database);
    source = (dir.path() + "/source.txt").toStdString();
    std::ofstream file(source, std::ios::binary);
    for (int32_t line = 1; line <= kLines; ++line) {
      file << line;
      for (int32_t column = 2; column <= kColumns; ++column)
        file << ",text " << column << "-" << line;
      file << "\r\n";
    }
  }
  // Closes the database while the window, the application and the folder still exist, since
  // members are destroyed only after this body.
  ~Setting() { (void)database->Close(true); }

  //! The action of the id over the source file (delimited at commas) and the target.
  XiResAction Make(int32_t id, const std::string& file) const {
    XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
    (void)writer.Begin(id, XiResKind::Composite);
    // Each property gets a constant expression, so the action's arguments do not depend on any
    // variable in the context.
    const auto argument = [&writer](int32_t property, const XiValue& value) {
      (void)writer.Begin(property, XiResKind::Expression);
      (void)writer.SetExpression(XiExpr::MakeLiteral(value));
    };
    argument(Action::kFileId, XiValue::InitFromText(file.c_str()));
    argument(Action::kDelimitedId, XiValue::InitFromLong(1));
    argument(Action::kDelimitersId, XiValue::InitFromText(","));
    argument(Action::kQuoteModeId, XiValue::InitFromLong(2));
    argument(Action::kTargetId, XiValue::InitFromText("Target"));
    argument(Action::kKeepAssociationsId, XiValue::InitFromLong(1));
    (void)writer.End(id);
    // The finished tree is read back as a resource. Next comes before the lookup because the
    // action's node lies below the writer's root.
    const XiResource reader(new XiResourceImp(writer.GetRoot(), XiError(new XiErrorImp())));
    (void)reader->Next();
    // Without a maker for the id the action is null. It is then returned unbound, and Run counts
    // it as a failure.
    const XiResAction action = FindActionMaker(*reader, XiResVariableContext(&window->GetContext()));
    if (action)
      action->Bind(window->GetContext());
    return action;
  }
  bool Run(const XiResAction& action) const {
    // Starts false, so an action that ends normally without setting its result still counts as
    // failed.
    const XiValue result = XiValue::InitFromBool(0);
    return action && action->Execute(window->GetContext(), result) == XiResActionStatus::Normal && result.AsBool();
  }

  // Declared first and so destroyed last: the folder is removed after the database handle and the
  // window are gone.
  QTemporaryDir dir;
  XiBrApplication application;
  XiHandle<XiBrInterfaceImp> window{new XiBrInterfaceImp()};
  XiHandle<XiDbCDM2DatabaseImp> database;
  // A plain pointer without ownership; it relies on the database keeping the table.
  XiDbTableImp* target = nullptr;
  std::string source;
  bool ok = false;
};

// The static is built by whichever benchmark runs first, also under a filter. Each one calls this
// before its loop, so writing the source file is not timed.
Setting& TheSetting() {
  static Setting setting;
  return setting;
}

// A missing table gives -1, which equals neither kLines nor 0, so it fails the checks for a full
// table and for an emptied one.
int32_t Records(const char* table) {
  const XiDbTable found = TheSetting().database->FindTable(XiString(table));
  return found ? found->GetRecordCount() : -1;
}

void BM_LoadSourceFile(benchmark::State& state) {
  Setting& setting = TheSetting();
  const XiResAction load = setting.Make(Action::kLoadSourceId, setting.source);
  bool ok = setting.ok;
  // Run stands on the left of the && so that it executes in each iteration even after a failure,
  // while ok, once false, stays false.
  for (auto _ : state)
    ok = setting.Run(load) && ok;
  // The count also shows that a load replaces the earlier records: three loads that appended would
  // leave 300,000.
  if (!ok || Records("IESourceFile") != kLines)
    state.SkipWithError("the load failed");
}
BENCHMARK(BM_LoadSourceFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadImportTable(benchmark::State& state) {
  Setting& setting = TheSetting();
  const XiResAction load = setting.Make(Action::kLoadImportId, setting.source);
  bool ok = setting.ok;
  for (auto _ : state)
    ok = setting.Run(load) && ok;
  if (!ok || Records("IEMemoryImport") != kLines)
    state.SkipWithError("the load failed");
}
BENCHMARK(BM_LoadImportTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Import(benchmark::State& state) {
  Setting& setting = TheSetting();
  const XiResAction load = setting.Make(Action::kLoadImportId, setting.source);
  const XiResAction import = setting.Make(Action::kImportId, setting.source);
  bool ok = setting.ok;
  for (auto _ : state) {
    state.PauseTiming();
    // Target is emptied because the same Ids come again in each iteration, and the load is
    // repeated because an import leaves IEMemoryImport empty, as the check after the loop demands.
    ok = setting.target->EmptyTable() && setting.Run(load) && ok;
    state.ResumeTiming();
    ok = setting.Run(import) && ok;
  }
  if (!ok || setting.target->GetRecordCount() != kLines || Records("IEMemoryImport") != 0)
    state.SkipWithError("the import failed");
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Export(benchmark::State& state) {
  Setting& setting = TheSetting();
  // Lets the export run alone or after a failed import: Target is refilled, untimed, unless it
  // already holds the full count.
  if (setting.target->GetRecordCount() != kLines) {
    const XiResAction load = setting.Make(Action::kLoadImportId, setting.source);
    const XiResAction import = setting.Make(Action::kImportId, setting.source);
    (void)setting.target->EmptyTable();
    (void)(setting.Run(load) && setting.Run(import));
  }
  const std::string file = (setting.dir.path() + "/export.txt").toStdString();
  const XiResAction exporting = setting.Make(Action::kExportId, file);
  bool ok = setting.ok;
  for (auto _ : state) {
    (void)::unlink(file.c_str()); // no question to answer
    ok = setting.Run(exporting) && ok;
  }
  std::ifstream written(file, std::ios::binary);
  std::string first;
  std::getline(written, first);
  // getline removes the line feed but keeps the carriage return, hence the "\r" at the end. Only
  // the first record is compared.
  if (!ok || first != "1,text 2-1,text 3-1,text 4-1,text 5-1,text 6-1,text 7-1,text 8-1,text 9-1,text 10-1\r")
    state.SkipWithError("the export failed");
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);

// The work happens in a child process, so the elapsed time is the figure to compare; the CPU time
// of this process leaves the child's out.
void BM_SqliteImport(benchmark::State& state) {
  Setting& setting = TheSetting();
  const std::string base = (setting.dir.path() + "/import.sqlite").toStdString();
  // Builds "CREATE TABLE t(Id,C2,...,C10);". With the table already there, .import takes the first
  // line as data and not as column names.
  std::string create = "CREATE TABLE t(";
  for (int32_t column = 1; column <= kColumns; ++column) {
    if (column > 1)
      create += ",";
    create += ColumnName(column);
  }
  create += ");";
  const std::string import = ".import " + setting.source + " t";
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    (void)::unlink(base.c_str());
    state.ResumeTiming();
    // sqlite3 runs the arguments after the database name in order and then exits. The csv mode has
    // to come before the import so that lines are split at commas.
    std::vector<std::string> words = {"sqlite3", base, create, ".mode csv", import};
    std::vector<char*> argv;
    // argv points into the strings of words, so words must stay unchanged until the program is
    // started; the null pointer ends the list.
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    // Success needs a started program, a child that was waited for, and a normal exit with status
    // 0. The old ok comes last so that a failed iteration does not keep later ones from running.
    ok = posix_spawnp(&child, "sqlite3", nullptr, nullptr, argv.data(), environ) == 0 &&
         waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  if (!ok)
    state.SkipWithError("sqlite3 did not import the file");
}
BENCHMARK(BM_SqliteImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
