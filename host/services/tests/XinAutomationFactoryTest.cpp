/*
 * Creates automation objects through the component library's entry points and calls them, each
 * object backed by a server process of its own. The fixture registers the server program and
 * names, in an environment variable, the file where the server writes the scripts it receives,
 * because the test cannot look into another process. Most tests create an object, invoke members
 * by number, release it and wait for its process to end. A table of bad calls runs through the
 * same steps once per row.
 */
#include "host/services/XinAutomationFactory.h"

#include "host/tests/XinTestHost.h"
#include "platform/XinAutomationRegistry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace {

// A failed read also gives an empty text, so a missing key fails the comparison in the test.
std::string RegistryValue(const char* key) {
  char buffer[512] = {};
  int32_t size = sizeof buffer;
  return RegQueryValueA(kXinClassesRoot, key, buffer, &size) == kXinRegistryOk ? std::string(buffer) : std::string();
}

//! The object of a new server, made through the component library's creation entry.
XinResult Create(XinDispatch** object) {
  void* library = XinLoadAutomationLibrary("ole32.dll");
  auto create = reinterpret_cast<XinCreateInstanceEx>(XinAutomationProcAddress(library, "CoCreateInstanceEx"));
  // Without the entry point *object stays as the caller set it.
  if (!create)
    return kXinFail;
  // The record carries the wanted interface in and the object out. The caller owns that reference
  // and has to release it.
  XinMultiQi result;
  result.iid = kIidDispatch;
  const XinResult status = create(kXinCorvelClassId, nullptr, 21, nullptr, 1, &result);
  *object = result.object;
  return status;
}

bool ProcessRuns(qint64 process) {
  return XinProcessAlive(process);
}

// A server ends some time after the last Release, so this looks every 20 ms for up to 10 seconds.
// The first look comes without a delay.
bool WaitUntilGone(qint64 process) {
  for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(20))
    if (!ProcessRuns(process))
      return true;
  return false;
}

// Gives -1 for an unknown name, which cannot be mistaken for the member numbers 1 to 3.
int32_t IdOf(XinDispatch* object, const char16_t* name) {
  int32_t id = 0;
  return XinFailed(object->GetIDsOfNames(name, kXinSystemLocale, &id)) ? -1 : id;
}

class XinAutomationFactoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the tests need a session bus (dbus-run-session)";
    ASSERT_TRUE(scripts_.isValid());
    // A child process gets its environment when it starts, so this must be set before a test
    // creates a server.
    qputenv("KR_AUTOMATION_SCRIPTS", scripts_.filePath(QStringLiteral("scripts.txt")).toLocal8Bit());
    XinAutomationFactoriesUpdate(QStringLiteral(KR_AUTOMATION_SERVER));
  }
  void TearDown() override {
    ClearAutomationRegistry();
    qunsetenv("KR_AUTOMATION_SCRIPTS");
  }
  QTemporaryDir scripts_;
};

TEST_F(XinAutomationFactoryTest, ANormalStartWritesTheFactorysKeys) {
  // Removes what SetUp registered, so the keys found below must come from the host's own start.
  ClearAutomationRegistry();
  XinTestApplication();
  XinTestHost host;
  EXPECT_EQ(RegistryValue("KR.Corvel\\CLSID"), kXinCorvelClassId);
  const std::string key = std::string("CLSID\\") + kXinCorvelClassId;
  EXPECT_EQ(RegistryValue((key + "\\ProgID").c_str()), "KR.Corvel");
  // The path stands in quotes so that one with spaces stays a single word, followed by the switch
  // that starts the program for automation.
  EXPECT_EQ(RegistryValue((key + "\\LocalServer32").c_str()),
            "\"" + QCoreApplication::applicationFilePath().toStdString() + "\" /Automation");
  std::string classId;
  // Looks the class up by its program name, the way a client would, through the key checked first.
  ASSERT_EQ(CLSIDFromProgID(u"KR.Corvel", classId), kXinOk);
  EXPECT_EQ(classId, kXinCorvelClassId);
}

TEST_F(XinAutomationFactoryTest, EachCreationStartsAServerOfItsOwnThatEndsWithTheLastReference) {
  XinDispatch* first = nullptr;
  XinDispatch* second = nullptr;
  ASSERT_EQ(Create(&first), kXinOk);
  ASSERT_EQ(Create(&second), kXinOk);
  // The process numbers are read now because the objects cannot be asked after their release.
  const qint64 one = XinCorvelServerProcess(first), two = XinCorvelServerProcess(second);
  EXPECT_TRUE(ProcessRuns(one));
  EXPECT_TRUE(ProcessRuns(two));
  EXPECT_NE(one, two);
  first->Release();
  EXPECT_TRUE(WaitUntilGone(one));
  // The second server must outlive the first, which shows that the two objects share no process.
  EXPECT_TRUE(ProcessRuns(two));
  second->Release();
  EXPECT_TRUE(WaitUntilGone(two));
}

TEST_F(XinAutomationFactoryTest, MembersReachTheServer) {
  XinDispatch* object = nullptr;
  ASSERT_EQ(Create(&object), kXinOk);
  const qint64 process = XinCorvelServerProcess(object);
  // The name is written in lower case on purpose: members are found whatever their case.
  EXPECT_EQ(IdOf(object, u"bvisible"), 1);
  EXPECT_EQ(IdOf(object, u"StartCorvel"), 2);
  EXPECT_EQ(IdOf(object, u"ProcessCorvelScript"), 3);
  EXPECT_EQ(IdOf(object, u"Quit"), -1);
  XinVariant result;
  ASSERT_EQ(object->Invoke(1, kXinSystemLocale, kXinPropertyGet, nullptr, &result, nullptr, nullptr), kXinOk);
  EXPECT_EQ(result.vt, kVtBool);
  EXPECT_EQ(result.boolVal, 0);
  // A working folder that does not exist starts nothing.
  XinVariant start[4];
  // Arguments stand in reverse order, last parameter first: cell 3 is the command line, cell 2 the
  // folder, cell 1 hosted and cell 0 visible.
  start[0].vt = kVtBool, start[0].boolVal = 0;
  start[1].vt = kVtBool, start[1].boolVal = 0;
  start[2].vt = kVtBstr, start[2].bstrVal = SysAllocString(u"/no/such/folder/here");
  start[3].vt = kVtBstr, start[3].bstrVal = SysAllocString(u"a b c");
  XinDispParams startParams{start, nullptr, 4, 0};
  // A refused start is still a successful call; the refusal shows in the returned boolean, 0.
  ASSERT_EQ(object->Invoke(2, kXinSystemLocale, kXinMethod, &startParams, &result, nullptr, nullptr), kXinOk);
  EXPECT_EQ(result.boolVal, 0);
  XinVariant script;
  script.vt = kVtBstr;
  script.bstrVal = SysAllocString(u"from a script");
  XinDispParams scriptParams{&script, nullptr, 1, 0};
  ASSERT_EQ(object->Invoke(3, kXinSystemLocale, kXinMethod, &scriptParams, nullptr, nullptr, nullptr), kXinOk);
  QFile written(scripts_.filePath(QStringLiteral("scripts.txt")));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The server ends each script with a newline. It must have written the file before answering, as
  // the test reads it straight after the call.
  EXPECT_EQ(written.readAll(), QByteArray("from a script\n"));
  // The caller still owns the argument texts after Invoke, and VariantClear frees them.
  for (XinVariant& cell : start)
    VariantClear(&cell);
  VariantClear(&script);
  object->Release();
  EXPECT_TRUE(WaitUntilGone(process));
}

//! A call that the object refuses before it reaches the server.
struct RefusedCall {
  // Becomes part of the generated test's name, so it must be unique and made of letters, digits
  // and underscores.
  const char* name;
  int32_t id;
  uint16_t flags;
  uint16_t argument_type; //!< the type of every argument
  // At most 4, the number of cells the test provides.
  uint32_t count;
  XinResult expected;
  // Compared when a type mismatch is expected and ignored in the other rows.
  uint32_t bad_argument; //!< the cell named for a type mismatch
};

// Each row but the first calls an existing member. StartWithThreeArguments has three booleans
// where the member takes two, yet expects a count error, so the count is judged before the types.
// StartWithTextsForBooleans names cell 0 because the reversed order puts a boolean parameter
// there.
const RefusedCall kRefusedCalls[] = {
    {"UnknownMember", 9, kXinMethod, kVtBstr, 1, kXinMemberNotFound, 0},
    {"ScriptWithoutText", 3, kXinMethod, kVtI4, 1, kXinTypeMismatch, 0},
    {"ScriptWithTwoArguments", 3, kXinMethod, kVtBstr, 2, kXinBadParameterCount, 0},
    {"StartWithTextsForBooleans", 2, kXinMethod, kVtBstr, 4, kXinTypeMismatch, 0},
    {"StartWithThreeArguments", 2, kXinMethod, kVtBool, 3, kXinBadParameterCount, 0},
    {"VisibleSetToAText", 1, kXinPropertyPut, kVtBstr, 1, kXinTypeMismatch, 0},
};

class XinAutomationFactoryRefusalTest : public XinAutomationFactoryTest,
                                        public ::testing::WithParamInterface<RefusedCall> {};

TEST_P(XinAutomationFactoryRefusalTest, BadCallsAreRefusedAndTheServerStaysHidden) {
  const RefusedCall& c = GetParam();
  XinDispatch* object = nullptr;
  ASSERT_EQ(Create(&object), kXinOk);
  const qint64 process = XinCorvelServerProcess(object);
  XinVariant cells[4];
  for (uint32_t index = 0; index < c.count; ++index) {
    cells[index].vt = c.argument_type;
    if (c.argument_type == kVtBstr)
      cells[index].bstrVal = SysAllocString(u"x");
    else
      cells[index].lVal = 1;
  }
  XinDispParams params{cells, nullptr, c.count, 0};
  // No cell has index 99, so a matching index shows that the call really wrote it.
  uint32_t bad = 99;
  XinVariant result;
  EXPECT_EQ(object->Invoke(c.id, kXinSystemLocale, c.flags, &params, &result, nullptr, &bad), c.expected);
  if (c.expected == kXinTypeMismatch) {
    EXPECT_EQ(bad, c.bad_argument);
  }
  XinVariant visible;
  // A good call after the refused one shows that the object still works and that the client was
  // not started visibly.
  ASSERT_EQ(object->Invoke(1, kXinSystemLocale, kXinPropertyGet, nullptr, &visible, nullptr, nullptr), kXinOk);
  EXPECT_EQ(visible.boolVal, 0);
  // Clears all four cells; those past the count still have the state they were constructed with.
  for (XinVariant& cell : cells)
    VariantClear(&cell);
  object->Release();
  EXPECT_TRUE(WaitUntilGone(process));
}

INSTANTIATE_TEST_SUITE_P(Calls, XinAutomationFactoryRefusalTest, ::testing::ValuesIn(kRefusedCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XinAutomationFactoryTest, AProgramThatNeverPublishesGivesNoObject) {
  // The first program ends at once without publishing an object and the second cannot be started;
  // both must give null.
  EXPECT_EQ(XinCorvelServerCreate(QStringLiteral("/bin/true"), 3000), nullptr);
  EXPECT_EQ(XinCorvelServerCreate(QStringLiteral("/no/such/program"), 3000), nullptr);
}

} // namespace
