// The browser application's error routing (collected during the start, the
// outermost scope switching sinks, the flush), its single instance, the
// gateway without a link and the context's databases by name.
#include "client/browser/XiBrApplication.h"

#include "client/app/tests/AppTestSupport.h"
#include "core/XiStringTableList.h"
#include "host/bitmap/XinBitmapCache.h"
#include "host/services/XinFiles.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

#include <string>
#include <vector>

namespace {

//! A sink that writes down what reaches it and answers as told.
class RecordingSink : public XiErrorImp {
public:
  // Each report becomes one line, for example 101 with "shown at once" gives "101: shown at once".
  // The base class's answer is dropped; answer decides whether the reporting code goes on.
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    lines.push_back(std::to_string(code) + ": " + message.GetText());
    return answer;
  }
  std::vector<std::string> lines;
  bool answer = true;
};

class XiBrApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    sink = new RecordingSink();
    // The handle keeps the sink that the plain pointer refers to, so the tests can read its lines
    // for as long as the fixture exists.
    handle = XiError(sink);
    // From here on an error outside a scope goes to the sink at once. An application without this
    // step still collects, as the test of early errors shows.
    application.SetErrorSink(handle);
  }

  XiBrApplication application;
  RecordingSink* sink = nullptr;
  XiError handle;
};

TEST_F(XiBrApplicationTest, TheLastOneMadeIsTheInstance) {
  EXPECT_EQ(XiBrApplication::Instance(), &application);
  {
    XiBrApplication second;
    EXPECT_EQ(XiBrApplication::Instance(), &second);
  }
  // The instance does not fall back to the fixture's application, although that one still exists:
  // when the current instance goes, there is none.
  EXPECT_EQ(XiBrApplication::Instance(), nullptr);
}

TEST(XiBrApplicationStartTest, ErrorsBeforeTheFirstScopeAreCollected) {
  XiBrApplication application;
  (void)application.ReportError(110, XiString("early"));
  EXPECT_EQ(application.GetCollectedErrors()->EntryCount(), 1);
}

TEST_F(XiBrApplicationTest, OnlyTheOutermostScopeSwitchesTheSink) {
  (void)application.ReportError(101, XiString("shown at once"));
  application.EnterErrorScope();
  application.EnterErrorScope();
  (void)application.ReportError(102, XiString("collected"));
  // Two scopes are open, so this one only closes the inner: 103 is still collected. The flush then
  // shows 102 and 103 in their order and empties the group, and only the second leave sends errors
  // straight to the sink again.
  application.LeaveErrorScope();
  (void)application.ReportError(103, XiString("still collected"));
  EXPECT_EQ(sink->lines, std::vector<std::string>{"101: shown at once"});
  EXPECT_TRUE(application.FlushCollectedErrors());
  EXPECT_EQ(sink->lines, (std::vector<std::string>{"101: shown at once", "102: collected", "103: still collected"}));
  EXPECT_EQ(application.GetCollectedErrors()->EntryCount(), 0);
  application.LeaveErrorScope();
  (void)application.ReportError(104, XiString("shown again"));
  EXPECT_EQ(sink->lines.back(), "104: shown again");
}

TEST_F(XiBrApplicationTest, AFlushAfterTheScopeClosedShowsWhatWasCollectedOnceAndEmptiesTheGroup) {
  (void)application.ReportError(101, XiString("shown at once"));
  application.EnterErrorScope();
  (void)application.ReportError(102, XiString("collected"));
  application.LeaveErrorScope();
  // Closing the scope does not show what was collected; that takes a flush. The second flush below
  // finds the group empty and repeats nothing.
  EXPECT_EQ(sink->lines, std::vector<std::string>{"101: shown at once"});
  EXPECT_TRUE(application.FlushCollectedErrors());
  EXPECT_EQ(sink->lines, (std::vector<std::string>{"101: shown at once", "102: collected"}));
  EXPECT_EQ(application.GetCollectedErrors()->EntryCount(), 0);
  EXPECT_TRUE(application.FlushCollectedErrors());
  EXPECT_EQ(sink->lines.size(), 2u);
}

TEST_F(XiBrApplicationTest, AFlushWithNothingCollectedAnswersTrueAndShowsNothing) {
  application.EnterErrorScope();
  EXPECT_TRUE(application.FlushCollectedErrors());
  EXPECT_TRUE(sink->lines.empty());
  application.LeaveErrorScope();
}

TEST_F(XiBrApplicationTest, AFlushTheUserStopsAnswersFalse) {
  sink->answer = false;
  application.EnterErrorScope();
  (void)application.ReportError(105, XiString("stop here"));
  // The sink's false is passed on as the flush's answer, so the caller learns that the user wants
  // to stop.
  EXPECT_FALSE(application.FlushCollectedErrors());
  application.LeaveErrorScope();
}

TEST_F(XiBrApplicationTest, WithoutALinkTheGatewayHasNothing) {
  apptest::ExpectNoGateway(application);
  EXPECT_TRUE(application.AllowsTextProjects());
}

TEST_F(XiBrApplicationTest, FindsTheMainProjectForNamesWithoutAKnownProject) {
  // No project is open, so there is no main project to fall back on, and both names give an unset
  // handle.
  EXPECT_FALSE(application.FindProjectForName(XiString("")).IsSet());
  EXPECT_FALSE(application.FindProjectForName(XiString("other.Form")).IsSet());
}

TEST_F(XiBrApplicationTest, TheContextFindsDatabasesIgnoringCaseAndClosesThemAtTheEnd) {
  const apptest::OrdersDatabase orders(*application.GetContext());
  EXPECT_EQ(application.GetContext()->FindDatabase(XiString("ORDERS")).Get(), orders.database.Get());
  EXPECT_FALSE(application.GetContext()->FindDatabase(XiString("Sales")).IsSet());
  // The end closes the database and also takes it out of the context, so the handle held here is
  // the way left to look at it.
  EXPECT_TRUE(application.End());
  EXPECT_FALSE(orders.database->IsOpen());
  EXPECT_EQ(application.GetContext()->GetDatabaseCount(), 0);
}

//! An exit action whose run the test scripts.
class ScriptedAction : public XiResActionImp {
  XI_CHAINED_IDENTITY(ScriptedAction, XiResActionImp)
public:
  explicit ScriptedAction(std::function<XiResActionStatus(const XiValue&)> body) : body_(std::move(body)) {}
  XiResActionStatus Execute(XiExprContextImp&, const XiValue& result) override {
    ++runs;
    // The body gets the result value itself and can assign to it, which is how a test makes the
    // exit action return false.
    return body_(result);
  }
  // The copy has the same body but counts from 0, so runs on the fixture's handle covers runs of
  // that very object only.
  XiResAction Clone() const override { return XiResAction(new ScriptedAction(body_)); }
  int runs = 0;

private:
  std::function<XiResActionStatus(const XiValue&)> body_;
};

XI_DEFINE_IDENTITY(ScriptedAction)

//! The application with its question answered by the test.
class AskedApplication : public XiBrApplication {
public:
  int16_t Ask(const char* first, const char* second, const char* third, const char* format, ...) override {
    // Joins the first two labels without a null check, so it suits only questions that have both.
    buttons.push_back(std::string(first) + "/" + second);
    return answer;
  }
  std::vector<std::string> buttons;
  int16_t answer = 0;
};

class XiBrApplicationEndTest : public ::testing::Test {
protected:
  // Hands the application the action and returns a handle to the same object, so the test can read
  // how often it ran.
  XiHandle<ScriptedAction> ExitAction(std::function<XiResActionStatus(const XiValue&)> body) {
    XiHandle<ScriptedAction> action(new ScriptedAction(std::move(body)));
    application.SetExitAction(XiResAction(action.Get()));
    return action;
  }
  AskedApplication application;
};

TEST_F(XiBrApplicationEndTest, WithoutExitActionOrQuestionTheApplicationMayEnd) {
  EXPECT_TRUE(application.MayEnd());
  EXPECT_TRUE(application.buttons.empty());
}

TEST_F(XiBrApplicationEndTest, AnExitActionReturningFalseKeepsItRunningAndCanRunAgain) {
  const auto action = ExitAction([](const XiValue& result) {
    (void)result->AssignFrom(*XiValue::InitFromBool(0));
    return XiResActionStatus::Return;
  });
  EXPECT_FALSE(application.MayEnd());
  EXPECT_FALSE(application.MayEnd());
  // A refused end leaves nothing behind: the second attempt runs the action afresh instead of
  // answering from the first.
  EXPECT_EQ(action->runs, 2);
}

TEST_F(XiBrApplicationEndTest, AnAbortingExitActionKeepsItRunning) {
  (void)ExitAction([](const XiValue&) { return XiResActionStatus::Abort; });
  EXPECT_FALSE(application.MayEnd());
}

TEST_F(XiBrApplicationEndTest, AnExitActionReturningTrueLetsItEnd) {
  (void)ExitAction([](const XiValue&) { return XiResActionStatus::Return; });
  EXPECT_TRUE(application.MayEnd());
}

TEST_F(XiBrApplicationEndTest, MayEndWhileAnEndIsPreparedAnswersFalseAtOnce) {
  // Starts as true, so the false checked below must come from the inner call. That call answers
  // without running the action again, or the action would call itself without end; hence the
  // single run.
  bool inner = true;
  const auto action = ExitAction([&](const XiValue&) {
    inner = application.MayEnd();
    return XiResActionStatus::Normal;
  });
  EXPECT_TRUE(application.MayEnd());
  EXPECT_FALSE(inner);
  EXPECT_EQ(action->runs, 1);
}

TEST_F(XiBrApplicationEndTest, TheExitQuestionIsAskedAndCancelKeepsItRunning) {
  application.SetExitQuestion(XiString("Really end?"));
  // In this question 1 stands for "Cancel" and 0 for "OK".
  application.answer = 1;
  EXPECT_FALSE(application.MayEnd());
  application.answer = 0;
  EXPECT_TRUE(application.MayEnd());
  EXPECT_EQ(application.buttons, (std::vector<std::string>{"OK/Cancel", "OK/Cancel"}));
}

TEST_F(XiBrApplicationEndTest, EndWithQuestionAsksItsOwnQuestionAndRunsTheExitActionOnlyWhenAsked) {
  const auto action = ExitAction([](const XiValue&) { return XiResActionStatus::Abort; });
  application.answer = 0;
  EXPECT_TRUE(application.EndWithQuestion(false, XiString("Leave?"), false));
  EXPECT_EQ(action->runs, 0);
  EXPECT_EQ(application.buttons.size(), 1u);
  // This call has the exit action run first. It aborts, so the question is not reached: the count
  // of questions is still 1 at the end of the test.
  EXPECT_FALSE(application.EndWithQuestion(false, XiString("Leave?"), true));
  EXPECT_EQ(action->runs, 1);
  // An immediate end asks nothing.
  (void)ExitAction([](const XiValue&) { return XiResActionStatus::Normal; });
  EXPECT_TRUE(application.EndWithQuestion(true, XiString("Leave?"), true));
  EXPECT_EQ(application.buttons.size(), 1u);
}

class XiBrApplicationScriptTest : public XiBrApplicationTest {
protected:
  void SetUp() override {
    XiBrApplicationTest::SetUp();
    InstallExprNodeMakers();
  }
};

TEST_F(XiBrApplicationScriptTest, AScriptTextAnswersItsBooleanValue) {
  EXPECT_TRUE(application.EvaluateScriptText(XiString("2 > 1")));
  EXPECT_FALSE(application.EvaluateScriptText(XiString("1 > 2")));
  EXPECT_TRUE(sink->lines.empty());
}

TEST_F(XiBrApplicationScriptTest, AScriptTextThatDoesNotParseAnswersFalseAndShowsWhy) {
  // Missing is no known name, so the text cannot be turned into an expression. The caller gets the
  // same false as for a false condition; only the reported error tells the two apart.
  EXPECT_FALSE(application.EvaluateScriptText(XiString("Missing + 1")));
  EXPECT_FALSE(sink->lines.empty());
}

TEST_F(XiBrApplicationTest, NativeErrorsAreReportedWithCode110) {
  class Texts : public XiStringTableBase {
  public:
    // Only id 5048 has a text. The native error 18048 is looked up 13000 lower, 18048 - 13000 =
    // 5048, and so finds it.
    XiString Lookup(int32_t id) override { return id == 5048 ? XiString("the layer's 18048") : XiString(); }
  };
  ClearStringTables();
  XiStringTableList::Catalogue().Add(std::make_unique<Texts>());
  EXPECT_EQ(XiBrApplication::HandleNativeError(18048, 0, 7), 0);
  // For 42 the table has no text, so the message is made from the number itself.
  EXPECT_EQ(XiBrApplication::HandleNativeError(42, 0, 7), 0);
  EXPECT_EQ(sink->lines, (std::vector<std::string>{"110: the layer's 18048", "110: Error 42."}));
  // The catalogue owns a table of a class local to this test; clearing it keeps later tests from
  // finding its text.
  ClearStringTables();
}

TEST(XiBrApplicationNativeErrorTest, AFatalErrorIsShownAndEndsTheProcess) {
  class Shown : public XiBrApplication {
  public:
    void ShowError(const char* format, ...) override { ++shown; }
    int shown = 0;
  } application;
  // The 1 in the second place marks the error as fatal. It is shown directly instead of being
  // collected, as nothing would flush it later, and the answer 1 passes the decision to the
  // caller: the call itself returns.
  EXPECT_EQ(XiBrApplication::HandleNativeError(18001, 1, 3), 1);
  EXPECT_EQ(application.shown, 1);
  EXPECT_EQ(application.GetCollectedErrors()->EntryCount(), 0);
}

TEST(XiBrApplicationContextsTest, AContextAddedTwiceIsListedOnce) {
  XiBrApplication application;
  const XiBrContext first(new XiBrContextImp());
  const XiBrContext second(new XiBrContextImp());
  application.AddOpenContext(first);
  application.AddOpenContext(first);
  application.AddOpenContext(second);
  EXPECT_EQ(application.GetOpenContextCount(), 2);
  application.RemoveOpenContext(first.Get());
  EXPECT_EQ(application.GetOpenContextCount(), 1);
  // Removing a context that is no longer listed changes nothing; the second context stays.
  application.RemoveOpenContext(first.Get());
  EXPECT_EQ(application.GetOpenContextCount(), 1);
}

TEST(XiBrApplicationContextsTest, ARefreshAskedForOutsideARefreshIsNotKept) {
  XiBrApplication application;
  // The request only has a meaning for a refresh that is running, which then loops once more.
  // Outside of one it is dropped and not saved for the next refresh.
  application.RequestRefresh();
  EXPECT_FALSE(application.IsRefreshRequested());
}

// The end of an immediate exit ----------------------------------------------------------------

//! A database that writes down how it was closed.
class ClosingDatabase : public XiDbDatabaseImp {
public:
  // The flag set here is what lets the application find this database as its context database;
  // adding it to the context is still up to the test.
  ClosingDatabase() {
    SetName(XiString("Orders"));
    SetContextDatabase(true);
  }
  bool Close(bool flag) override {
    closes.push_back("saved");
    return XiDbDatabaseImp::Close(flag);
  }
  // Closes through the base class's Close, named explicitly so that the override above does not
  // also write down "saved". The database is really closed afterwards, and the answer is true in
  // any case.
  bool CloseDiscard(bool flag) override {
    closes.push_back("discarded");
    (void)XiDbDatabaseImp::Close(flag);
    return true;
  }
  std::vector<std::string> closes;
};

class ImmediateEndApplication : public AskedApplication {
public:
  void SetSaveOnImmediateEnd(bool flag) { saveOnImmediateEnd = flag ? 1 : 0; }
};

struct ImmediateEndCase {
  const char* name;
  bool save;
  const char* close;
};

class XiBrApplicationImmediateEndTest : public ::testing::TestWithParam<ImmediateEndCase> {};

TEST_P(XiBrApplicationImmediateEndTest, TheContextDatabaseIsClosedAsTheDefinitionSays) {
  ImmediateEndApplication application;
  application.SetSaveOnImmediateEnd(GetParam().save);
  // Set only to show that it is not used: the immediate end must leave the list of asked questions
  // empty.
  application.SetExitQuestion(XiString("Really end?"));
  const XiHandle<ClosingDatabase> database(new ClosingDatabase());
  ASSERT_TRUE(database->Open(XiString("orders"), XiString(), XiString(), XiString()));
  application.GetContext()->AddDatabase(*database);
  // Makes sure the application sees this database as its context database; otherwise the list of
  // closes below would say nothing about the setting.
  ASSERT_EQ(application.GetContextDatabase().Get(), database.Get());
  EXPECT_TRUE(application.PrepareEnd(true, XiString()));
  // The whole list is compared, so the database must be closed exactly once and in one way only.
  EXPECT_EQ(database->closes, std::vector<std::string>{GetParam().close});
  EXPECT_FALSE(database->IsOpen());
  // An immediate end asks nothing.
  EXPECT_TRUE(application.buttons.empty());
}

const ImmediateEndCase kImmediateEnds[] = {{"Saving", true, "saved"}, {"Discarding", false, "discarded"}};

INSTANTIATE_TEST_SUITE_P(Ends, XiBrApplicationImmediateEndTest, ::testing::ValuesIn(kImmediateEnds),
                         [](const ::testing::TestParamInfo<ImmediateEndCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(XiBrApplicationImmediateEndTest, WithoutAContextDatabaseAnImmediateEndMayGo) {
  ImmediateEndApplication application;
  EXPECT_FALSE(application.GetContextDatabase());
  EXPECT_TRUE(application.PrepareEnd(true, XiString()));
}

//! The application whose databases refuse to close, as a user answering "Cancel" to the closing question.
class RefusingApplication : public AskedApplication {
public:
  // Only answers and never closes anything, so the database stays in the context and is asked
  // again at the next attempt.
  bool CloseDatabase(const XiDbDatabase& database, bool ask) override {
    ++asked;
    return !refuse;
  }
  int asked = 0;
  bool refuse = true;
};

TEST(XiBrApplicationNormalEndTest, EveryDatabaseMustAgreeToClose) {
  RefusingApplication application;
  application.GetContext()->AddSystemDatabase();
  // The system database is the only one in the context, so one refusal is enough to keep the
  // application running, after exactly one question to a database.
  EXPECT_FALSE(application.MayEnd());
  EXPECT_EQ(application.asked, 1);
  application.refuse = false;
  EXPECT_TRUE(application.MayEnd());
  // An immediate end asks no database.
  application.refuse = true;
  // The count is reset and the refusal switched on again, so a database asked by mistake would
  // show in both checks.
  application.asked = 0;
  EXPECT_TRUE(application.PrepareEnd(true, XiString()));
  EXPECT_EQ(application.asked, 0);
}

// Bitmaps embedded in the projects -----------------------------------------------------------

//! The application with its projects given by the test.
class BitmapApplication : public XiBrApplication {
public:
  //! The start asks for the missing project: the question is cancelled.
  int16_t ChooseFile(const char*, XinFileSpec*, int16_t) override { return 1; }
  // Sets the three projects directly, without opening files. An empty handle takes a project out
  // of the search.
  void SetProjects(const XiResProject& main, const XiResProject& suite, const XiResProject& extra) {
    mainProject = main;
    testSuiteProject = suite;
    extraBitmapProject = extra;
  }
};

class XiBrApplicationBitmapTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  //! A binary project of the name holding one bitmap of the name with the bytes.
  XiResProject Project(const char* file, const char* bitmap, std::vector<uint8_t> bytes) {
    const std::string path = folder.filePath(file).toStdString();
    const XiResProject project(new XiResProjectImp(XiString(path.c_str()), sink, XiString(), XiString(), XiString(),
                                                   XiString("1.0"), 1));
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(project->AddBitmap(XiString(bitmap),
                                   XiBlob(new XiBlobImp(static_cast<int32_t>(bytes.size()), bytes.data())),
                                   XiString("T1")));
    return project;
  }
  static std::string Text(const std::optional<QByteArray>& bytes) {
    // Keeps a bitmap that was not found ("none") apart from one that was found without bytes (an
    // empty text).
    return bytes ? std::string(bytes->constData(), static_cast<size_t>(bytes->size())) : "none";
  }

  QTemporaryDir folder;
  XiError sink{new XiErrorImp()};
};

TEST_F(XiBrApplicationBitmapTest, TheMainProjectIsAskedFirstThenTheTestSuiteThenTheFurtherProject) {
  BitmapApplication application;
  // "logo" is in the first two projects with different bytes, so the answer shows which one was
  // asked first; "extra" is in the third only and is found after the others have missed.
  application.SetProjects(Project("main.krb", "logo", {'m'}), Project("suite.krb", "logo", {'s'}),
                          Project("extra.krb", "extra", {'e'}));
  EXPECT_EQ(Text(application.FindBitmapResource(XiString("logo"))), "m");
  EXPECT_EQ(Text(application.FindBitmapResource(XiString("extra"))), "e");
  EXPECT_EQ(Text(application.FindBitmapResource(XiString("missing"))), "none");
  application.SetProjects(XiResProject(), Project("suite2.krb", "logo", {'s'}), XiResProject());
  EXPECT_EQ(Text(application.FindBitmapResource(XiString("logo"))), "s");
  application.SetProjects(XiResProject(), XiResProject(), XiResProject());
  EXPECT_EQ(Text(application.FindBitmapResource(XiString("logo"))), "none");
}

TEST_F(XiBrApplicationBitmapTest, TheStartInstallsTheNativeLayersHookUntilTheApplicationGoes) {
  {
    BitmapApplication application;
    application.Start(nullptr);
    // The projects are given after the start has installed the hook. The hook still finds the
    // bitmap, so it looks at the application's projects at the time of each call.
    application.SetProjects(Project("main.krb", "logo", {'m'}), XiResProject(), XiResProject());
    const XinFileHook hook = XinBitmapCache::FileHook();
    ASSERT_EQ(hook, &XiBrApplication::FindBitmapResourceHook);
    EXPECT_EQ(Text(hook(QStringLiteral("logo"))), "m");
    EXPECT_EQ(Text(hook(QStringLiteral("other"))), "none");
  }
  // The application takes its hook back when it goes, or the bitmap cache would keep calling into
  // an application that is gone. The hook function called directly copes as well: without an
  // instance it finds nothing.
  EXPECT_EQ(XinBitmapCache::FileHook(), nullptr);
  EXPECT_EQ(Text(XiBrApplication::FindBitmapResourceHook(QStringLiteral("logo"))), "none");
}

// Projects by the qualifier of a resource name ----------------------------------------------

//! The application with its open projects given by the test.
class ProjectsApplication : public BitmapApplication {
public:
  void AddOpenProject(const XiResProject& project) { openProjects.Append(project); }
};

using XiBrApplicationProjectTest = XiBrApplicationBitmapTest;

TEST_F(XiBrApplicationProjectTest, TheTextBeforeTheDotNamesTheOpenProjectElseItIsTheMainOne) {
  ProjectsApplication application;
  const XiResProject main = Project("main.krb", "logo", {'m'});
  const XiResProject suite = Project("suite.krb", "logo", {'s'});
  // Gives the project a name that differs from its file's name, so that the cases can tell which
  // of the two is compared.
  suite->SetQualifierName(XiString("KRTestSuite"));
  application.SetProjects(main, suite, XiResProject());
  application.AddOpenProject(main);
  application.AddOpenProject(suite);
  // In "KRTestSuite.Menus.Bar" the part before the first dot is KRTestSuite, which matches. A name
  // without a dot, an empty one or one with an unknown qualifier falls back to the main project,
  // not to an unset handle.
  const struct {
    const char* name;
    const XiResProjectImp* expected;
  } cases[] = {
      {"KRTestSuite.Window", suite.Get()},
      {"KRTestSuite.Menus.Bar", suite.Get()}, // only the text before the first dot counts
      {"krtestsuite.Window", main.Get()},     // the names compare case-sensitively
      {"suite.Window", main.Get()},           // the file's name is not the project's name
      {"Other.Window", main.Get()},
      {"Window", main.Get()},
      {"", main.Get()},
  };
  // The checks are not fatal, so all rows run and each failing one prints its name.
  for (const auto& test : cases)
    EXPECT_EQ(application.FindProjectForName(XiString(test.name)).Get(), test.expected) << test.name;
}

} // namespace
