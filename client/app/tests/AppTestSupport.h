// What the client application's tests share: an application object that
// records what it would show and what it would do to the process, a working
// folder and a temporary folder of the test's own, and a small open database
// whose table records the changes its clients hear of.
#pragma once

#include "client/app/DemoApplication.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/expr/XiExprStartup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace apptest {

//! The application with its dialogs and the end of the process recorded.
class RecordingApplication : public DemoApplication {
public:
  void ShowNote(const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    notes.push_back(Format(format, arguments));
    va_end(arguments);
  }
  void ShowError(const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    errors.push_back(Format(format, arguments));
    va_end(arguments);
  }
  static std::string Format(const char* format, va_list arguments) {
    char buffer[kDialogBufferSize];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    return buffer;
  }
  //! A missing project's file dialog is recorded and cancelled.
  int16_t ChooseFile(const char* title, XinFileSpec*, int16_t) override {
    fileQuestions.push_back(title ? title : "");
    return 1;
  }
  void RequestQuit() override { ++quits; }

  std::vector<std::string> notes;
  std::vector<std::string> errors;
  std::vector<std::string> fileQuestions;
  int quits = 0;
};

//! The process hooks recorded instead of run: the programs started and the exits.
struct RecordedProcess {
  struct Start {
    QString program;
    QStringList arguments;
  };
  std::vector<Start> starts;
  std::vector<int> exits;
  std::vector<int> sleeps;
  bool startSucceeds = true;
};

//! A working folder and a TMPDIR of the test, the process hooks recorded,
//! the expression makers installed; all put back afterwards.
class AppFixture : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExprNodeMakers();
    ClearStringTables();
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(temporary.isValid());
    previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const char* tmp = std::getenv("TMPDIR");
    previousTmp = tmp ? tmp : "";
    hadTmp = tmp != nullptr;
    ::setenv("TMPDIR", temporary.path().toLocal8Bit().constData(), 1);
    savedHooks = DemoApplication::ProcessHooks();
    DemoApplication::ProcessHooks() = {
        [this](int milliseconds) { process.sleeps.push_back(milliseconds); },
        [this](const QString& program, const QStringList& arguments) {
          process.starts.push_back({program, arguments});
          return process.startSucceeds;
        },
        [this](int code) { process.exits.push_back(code); },
    };
  }

  void TearDown() override {
    DemoApplication::ProcessHooks() = savedHooks;
    if (hadTmp)
      ::setenv("TMPDIR", previousTmp.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    (void)QDir::setCurrent(previousFolder);
    ClearStringTables();
  }

  //! Starts the application with the arguments (the program path first is added).
  void StartWith(RecordingApplication& application, std::vector<std::string> arguments,
                 const char* program = "/opt/kr/krcorvel") {
    arguments.insert(arguments.begin(), program);
    texts = arguments;
    vector.clear();
    for (std::string& text : texts)
      vector.push_back(text.data());
    vector.push_back(nullptr);
    setup = XinSystemSetup{};
    setup.argc = static_cast<int32_t>(texts.size());
    setup.argv = vector.data();
    application.Start(&setup);
  }

  QTemporaryDir work;
  QTemporaryDir temporary;
  RecordedProcess process;
  XinSystemSetup setup{};

private:
  QString previousFolder;
  std::string previousTmp;
  bool hadTmp = false;
  DemoProcessHooks savedHooks;
  std::vector<std::string> texts;
  std::vector<char*> vector;
};

//! The collected errors as "code: text" lines.
inline std::vector<std::string> Errors(const DemoApplication& application) {
  std::vector<std::string> lines;
  const XiErrorGroup& group = application.GetCollectedErrors();
  for (int32_t index = 0; index < group->EntryCount(); ++index) {
    const XiError entry = group->EntryAt(index);
    lines.push_back(std::to_string(entry->GetCode()) + ": " + entry->GetMessage().GetText());
  }
  return lines;
}

//! Without a link the gateway has nothing: no connection, an empty answer to a round trip
//! (a refresh request, 4573), no pushed message and no link text.
inline void ExpectNoGateway(XiBrApplication& application) {
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(4573, XiResKind::TextOnly);
  EXPECT_FALSE(application.IsConnected());
  EXPECT_FALSE(application.RoundTrip(writer.GetRoot()).IsSet());
  EXPECT_FALSE(application.TakePushedMessage().IsSet());
  EXPECT_TRUE(application.GetLinkText(XiString("Encrypt")).IsEmpty());
}

//! Runs the event loop until the condition holds or the time is up.
template <class Condition>
bool WaitFor(Condition condition, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class EmptyRange : public XiDbRangeImp {
  XI_ROOT_IDENTITY(EmptyRange)
public:
  int32_t Count(bool) override { return 0; }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp&) override { return false; }
  bool Next(XiDbRowImp&) override { return false; }
};

class MemoryTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(MemoryTable, XiDbTableImp)
public:
  using XiDbTableImp::XiDbTableImp;
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(new EmptyRange()); }
  bool OpenStorage() override { return true; }
  bool CloseStorage() override { return true; }
};

//! A client that writes down every change: kind, then the values of the rows.
class ChangeRecorder : public XiDbClientImp {
  XI_ROOT_IDENTITY(ChangeRecorder)
public:
  void RowInserted(XiDbTableImp&, XiDbRowImp& row) override { lines.push_back("insert " + Values(row)); }
  void RowUpdated(XiDbTableImp&, XiDbRowImp& oldRow, XiDbRowImp& newRow) override {
    lines.push_back("update " + Values(oldRow) + " -> " + Values(newRow));
  }
  void RowDeleted(XiDbTableImp&, XiDbRowImp& row) override { lines.push_back("delete " + Values(row)); }
  void TableRefreshed(XiDbTableImp&, XiDbRowImp* row) override { lines.push_back("refresh"); }

  static std::string Values(const XiDbRowImp& row) {
    std::string text;
    for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
      if (index > 0)
        text += ",";
      text += row.ColumnAt(index)->GetVariable()->GetValue().AsString().GetText();
    }
    return text;
  }

  std::vector<std::string> lines;
};

inline XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! An open database "Orders" with a table "Items" (Number, Label) whose
//! changes the recorder hears of.
struct OrdersDatabase {
  explicit OrdersDatabase(XiDbContextImp& context) : database(new XiDbDatabaseImp()) {
    database->SetName(XiString("Orders"));
    table = XiHandle<MemoryTable>(new MemoryTable(XiString("Items"), database.Get()));
    EXPECT_TRUE(table->AddField(Field("Number", XiTypeCode::LongInt), true));
    EXPECT_TRUE(table->AddField(Field("Label", XiTypeCode::VarString), true));
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Number"), false)));
    EXPECT_TRUE(table->AddKey(key));
    EXPECT_TRUE(database->AddTable(XiDbTable(table.Get())));
    EXPECT_TRUE(database->Open(XiString("orders"), XiString(), XiString(), XiString()));
    context.AddDatabase(*database);
    recorder = XiHandle<ChangeRecorder>(new ChangeRecorder());
    table->AddClient(XiDbClient(recorder.Get()), XiDbRow(), XiExpr(),
                     kChangeInsert | kChangeUpdate | kChangeDelete | kChangeRefresh);
  }

  XiDbDatabase database;
  XiHandle<MemoryTable> table;
  XiHandle<ChangeRecorder> recorder;
};

} // namespace apptest
