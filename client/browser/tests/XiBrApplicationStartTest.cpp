// Opening the application's project: numbered project files, the file
// dialog for a missing project (its filter follows whether text projects are
// allowed; cancelling leaves no project and the earlier errors as they were),
// the errors of opening after the earlier ones, and the watching of a text
// project's source files.
#include "client/browser/XiBrApplication.h"

#include "client/browser/tests/BrowserTestSupport.h"
#include "core/XiStringTableList.h"
#include "host/services/XinFileDialogs.h"
#include "script/expr/XiExprStartup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using browsertest::ReportLines;

//! The file dialog answered from a list: each question is kept with its filter.
class DialogApplication : public XiBrApplication {
public:
  int16_t ChooseFile(const char* title, XinFileSpec* file, int16_t) override {
    // Recorded before the answer overwrites file->name, so the entry holds the name the
    // application proposed, not the chosen one.
    questions.push_back(std::string(title) + " | " + file->filter + " | " + file->name);
    // An empty answer stands for a cancelled dialog. Otherwise the path is copied into the fixed
    // buffer of the file record, cut off at its size.
    if (answer.empty())
      return kXinDialogCancelled;
    std::snprintf(file->name, sizeof file->name, "%s", answer.c_str());
    return kXinDialogChosen;
  }
  bool AllowsTextProjects() override { return textAllowed; }
  using XiBrApplication::numberedProjectFiles;
  using XiBrApplication::projectName;
  using XiBrApplication::testMode;
  using XiBrApplication::arguments;

  std::vector<std::string> questions;
  std::string answer;
  bool textAllowed = true;
};

//! Which numbered files exist before, what must be left and what the answer names.
struct NumberedCase {
  const char* name;
  std::vector<int> numbers;
  bool plainExists;
  std::vector<std::string> left; //!< files of the folder afterwards, sorted
  const char* plainContent;      //!< what "app.krb" holds afterwards, null when it does not exist
};

// With 1, 2 and 5 the gaps at 3 and 4 are passed over, 5 becomes app.krb and the older two are
// deleted. Probing gives up after nineteen missing numbers in a row: after file 1 these are 2 to
// 20, so 25 is never reached and stays, and 20 alone lies behind the missing 1 to 19.
const NumberedCase kNumberedCases[] = {
    {"NewestOfThreeBecomesThePlainFile", {1, 2, 5}, false, {"app.krb"}, "5"},
    {"APlainFileIsReplaced", {3}, true, {"app.krb"}, "3"},
    {"ProbingEndsAfterNineteenMissingNumbers", {1, 25}, false, {"app.krb", "app25.krb"}, "1"},
    {"NumberTwentyAloneIsNotFound", {20}, false, {"app20.krb"}, nullptr},
    {"NoNumberedFilesLeaveTheName", {}, true, {"app.krb"}, "plain"},
};

class XiBrNumberedProjectTest : public ::testing::TestWithParam<NumberedCase> {
protected:
  QTemporaryDir folder;
};

TEST_P(XiBrNumberedProjectTest, TheNewestNumberedFileBecomesTheProject) {
  const NumberedCase& test = GetParam();
  ASSERT_TRUE(folder.isValid());
  for (const int number : test.numbers) {
    // Numbers are written with two digits, so 5 makes app05.krb.
    QFile file(folder.filePath(QString::asprintf("app%02d.krb", number)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(number));
  }
  if (test.plainExists) {
    QFile file(folder.filePath("app.krb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain");
  }
  const XiString name(folder.filePath("app").toLocal8Bit().constData());
  // Starts as the opposite of the expected value, so the check below also shows that the call sets
  // it.
  bool removedAll = false;
  const XiString answer = XiBrApplication::ResolveNumberedProjectFile(name, removedAll);
  EXPECT_TRUE(removedAll);
  // The answer is the name as given, without extension, even when no numbered file was found or no
  // project file exists at all.
  EXPECT_STREQ(answer.GetText(), name.GetText());
  std::vector<std::string> left;
  // Sorted by name, the order in which the rows list their expected files.
  for (const QString& entry : QDir(folder.path()).entryList(QDir::Files, QDir::Name))
    left.push_back(entry.toStdString());
  EXPECT_EQ(left, test.left);
  if (test.plainContent) {
    QFile plain(folder.filePath("app.krb"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), QByteArray(test.plainContent));
  }
}

// The row's name becomes part of the test's name, so it must be unique and consist of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Files, XiBrNumberedProjectTest, ::testing::ValuesIn(kNumberedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XiBrNumberedProjectFailureTest, ANumberedFileThatCannotReplaceThePlainOneIsOpenedInPlace) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A folder named like the plain project file cannot be removed as a file.
  ASSERT_TRUE(QDir(folder.path()).mkpath("app.krb/inside"));
  QFile numbered(folder.filePath("app04.krb"));
  ASSERT_TRUE(numbered.open(QIODevice::WriteOnly));
  numbered.close();
  bool removedAll = true;
  const XiString answer =
      XiBrApplication::ResolveNumberedProjectFile(XiString(folder.filePath("app").toLocal8Bit().constData()), removedAll);
  EXPECT_FALSE(removedAll);
  // When the plain file cannot be replaced, the answer changes from the bare name to the full path
  // of the numbered file, extension included, and that file is left where it is.
  EXPECT_EQ(QString::fromLocal8Bit(answer.GetText()), folder.filePath("app04.krb"));
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("app04.krb")));
}

class XiBrOpenProjectTest : public ::testing::Test {
protected:
  // Runs once for the suite, before its first test: the makers of expression nodes are needed for
  // the scripts in the projects that are opened.
  static void SetUpTestSuite() { InstallExprNodeMakers(); }
  void SetUp() override {
    // The string tables are shared by the whole process, and opening a project adds to them.
    // Clearing them before and after each test keeps one project's texts out of the next test.
    ClearStringTables();
    ASSERT_TRUE(folder.isValid());
  }
  void TearDown() override { ClearStringTables(); }

  // A path in the empty temporary folder, without extension. No project file exists there, so
  // opening it leads to the file dialog.
  XiString Missing() const { return XiString(folder.filePath("missing").toLocal8Bit().constData()); }

  QTemporaryDir folder;
  XiHandle<ReportLines> linesImp{new ReportLines()};
  XiErrorGroup sink{new XiErrorGroupImp(0)};
  browsertest::SampleFolder sampleFolder; // the sample's database is made in it
  // Declared last and therefore destroyed first, while the folders and the error group it worked
  // with still exist.
  DialogApplication application;
};

TEST_F(XiBrOpenProjectTest, CancellingTheDialogForAMissingProjectLeavesNoProjectAndTheEarlierErrors) {
  (void)sink->Report(7, XiString("earlier"));
  EXPECT_FALSE(application.OpenProject(Missing(), XiString(), XiString(), sink));
  ASSERT_EQ(application.questions.size(), 1u);
  EXPECT_NE(application.questions[0].find("Choose a project file. | All Project files (*.krb, *.krp)|"),
            std::string::npos)
      << application.questions[0];
  // The extension .krb is added to the missing name before the dialog proposes it.
  EXPECT_NE(application.questions[0].find("missing.krb"), std::string::npos);
  // Cancelling counts as the user's decision, not as an error: the group still has just the entry
  // from before.
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 7);
}

TEST_F(XiBrOpenProjectTest, WithoutTextProjectsTheDialogOffersOnlyBinaryProjects) {
  application.textAllowed = false;
  EXPECT_FALSE(application.OpenProject(Missing(), XiString(), XiString(), sink));
  ASSERT_EQ(application.questions.size(), 1u);
  // The searched text includes the recorder's own separators: the bar and blank in front come
  // before the filter, and the blank at the end follows the filter's closing double bar. A match
  // thus shows that nothing else stands in the filter.
  EXPECT_NE(application.questions[0].find("| Project files (*.krb)|*.krb|| "), std::string::npos)
      << application.questions[0];
}

TEST_F(XiBrOpenProjectTest, TheChosenProjectOpensAndItsSourceFilesAreWatched) {
  application.answer = KR_SAMPLES_FOLDER "/orders/orders.krp";
  (void)sink->Report(7, XiString("earlier"));
  const XiResProject project = application.OpenProject(Missing(), XiString(), XiString(), sink);
  ASSERT_TRUE(project);
  ASSERT_GE(sink->EntryCount(), 1);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 7); // the earlier error stays first
  // Starts at 1 because entry 0 is the earlier error. Any further entry comes from opening the
  // project and fails the test with its text.
  for (int32_t index = 1; index < sink->EntryCount(); ++index)
    ADD_FAILURE() << sink->EntryAt(index)->GetMessage().GetText();
  std::vector<std::string> watched;
  for (int32_t index = 0; index < application.GetWatchedFileCount(); ++index)
    watched.push_back(application.WatchedFileAt(index).GetFileName().GetText());
  for (const char* file : {"orders.krp", "application.res", "customers.res", "strings.res"})
    EXPECT_NE(std::find(watched.begin(), watched.end(), file), watched.end()) << file;
}

TEST_F(XiBrOpenProjectTest, AResourceFileInASubfolderOpensAndIsWatchedThere) {
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("texts")));
  const auto write = [&](const QString& name, const char* content) {
    QFile file(folder.filePath(name));
    // ASSERT_TRUE leaves only the lambda when it fails, not the test. It also needs the lambda to
    // return nothing.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  };
  // Both file names are relative to the folder of the project file and lead into its subfolder.
  write(QStringLiteral("sub.krp"),
        "StringResource {\n  Name( Strings )\n  FileName( \"texts/strings.res\" )\n  ResourceType( Strings )\n}\n"
        "ScriptDefinition( \"texts/definitions.krr\" )\n");
  write(QStringLiteral("texts/definitions.krr"), "Version( \"1.0\" )\n");
  // The sample's string table: the definition's words are its texts.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KR_SAMPLES_FOLDER "/orders/strings.res"), folder.filePath("texts/strings.res")));
  const XiResProject project =
      application.OpenProject(XiString(folder.filePath("sub.krp").toLocal8Bit().constData()), XiString(), XiString(), sink);
  ASSERT_TRUE(project);
  for (int32_t index = 0; index < sink->EntryCount(); ++index)
    ADD_FAILURE() << sink->EntryAt(index)->GetMessage().GetText();
  std::vector<std::string> watched;
  for (int32_t index = 0; index < application.GetWatchedFileCount(); ++index) {
    const XiBrWatchedFile& file = application.WatchedFileAt(index);
    // Folder and file name are joined and cleaned before comparing, so the check does not depend
    // on whether the subfolder is kept with the folder or with the file name.
    watched.push_back(QDir::cleanPath(QDir(file.GetFolder().ToQString()).filePath(file.GetFileName().ToQString()))
                          .toStdString());
  }
  EXPECT_NE(std::find(watched.begin(), watched.end(), QDir::cleanPath(folder.filePath("texts/strings.res")).toStdString()),
            watched.end());
}

TEST_F(XiBrOpenProjectTest, AProjectWithoutStringTablesIsReported) {
  const XiString empty(folder.filePath("empty").toLocal8Bit().constData());
  {
    // The project is made and saved in a block of its own, so its handles are gone before the same
    // file is opened again. Its separate error group keeps errors of the making out of the count
    // checked below.
    const XiErrorGroup creating(new XiErrorGroupImp(0));
    const XiResProject made(new XiResProjectImp(XiString(folder.filePath("empty.krb").toLocal8Bit().constData()),
                                                creating, XiString(), XiString(), XiString(), XiString("1"), 1));
    ASSERT_TRUE(made->Save());
  }
  const XiResProject project = application.OpenProject(empty, XiString(), XiString(), sink);
  ASSERT_TRUE(project);
  // The missing string resources are reported, yet the project is returned: it opens and the
  // caller decides how to go on.
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 101);
  EXPECT_NE(std::string(sink->EntryAt(0)->GetMessage().GetText()).find("No string resources in "), std::string::npos);
  EXPECT_FALSE(application.WatchesFiles()); // a binary project is not watched
}

TEST_F(XiBrOpenProjectTest, TestModeWithoutItsTestSuiteIsReportedAndEnds) {
  application.projectName = XiString(KR_SAMPLES_FOLDER "/orders/orders");
  application.testMode = 1;
  // The main project opens without a question. The test suite is then looked for and not found,
  // the dialog for it is cancelled because answer is empty, and the start reports 106 and leaves
  // test mode while keeping the main project.
  application.Start(nullptr);
  ASSERT_TRUE(application.GetMainProject());
  EXPECT_FALSE(application.IsTestMode());
  EXPECT_FALSE(application.GetTestSuiteProject());
  ASSERT_EQ(application.questions.size(), 1u); // the dialog for the missing test suite, cancelled
  EXPECT_NE(application.questions[0].find("testsuite.krb"), std::string::npos) << application.questions[0];
  const XiErrorGroup& collected = application.GetCollectedErrors();
  ASSERT_EQ(collected->EntryCount(), 1);
  EXPECT_EQ(collected->EntryAt(0)->GetCode(), 106);
}

TEST_F(XiBrOpenProjectTest, AProjectWithoutDefinitionsOrTestModeStartsWithoutErrors) {
  application.projectName = XiString(KR_SAMPLES_FOLDER "/orders/orders");
  application.Start(nullptr);
  ASSERT_TRUE(application.GetMainProject());
  EXPECT_EQ(application.GetCollectedErrors()->EntryCount(), 0);
  EXPECT_TRUE(application.questions.empty());
  EXPECT_TRUE(application.GetWindowCloseQuestion().IsEmpty()); // the sample's catalogue has no question
}

//! Arguments the client's start took before (none: the list is empty) and what the start then keeps.
struct ArgumentsCase {
  const char* name;
  std::vector<std::string> before;
  std::vector<std::string> after;
};

// In the second row the list already has one entry, so none of the three arguments in the start
// record may be added, not even those it lacks.
const ArgumentsCase kArgumentsCases[] = {
    {"TheRecordsArgumentsAreCopied", {}, {"/opt/kr/krcorvel", "two words", "--name"}},
    {"ArgumentsTheClientTookStay", {"/opt/kr/krcorvel"}, {"/opt/kr/krcorvel"}},
};

// Adds the parameter to the fixture for opening projects, so the clearing of the string tables and
// the dialog answers apply here too.
class XiBrStartArgumentsTest : public XiBrOpenProjectTest, public ::testing::WithParamInterface<ArgumentsCase> {};

TEST_P(XiBrStartArgumentsTest, TheStartTakesTheRecordsArgumentsOnlyIntoAnEmptyList) {
  for (const std::string& argument : GetParam().before)
    application.arguments.Append(XiString(argument.c_str()));
  std::vector<std::string> texts{"/opt/kr/krcorvel", "two words", "--name"};
  std::vector<char*> vector;
  // The record's argv points into these strings, so texts must stay alive and unchanged until
  // Start has returned.
  for (std::string& text : texts)
    vector.push_back(text.data());
  XinSystemSetup setup{};
  setup.argc = static_cast<int32_t>(vector.size());
  setup.argv = vector.data();
  application.projectName = XiString(KR_SAMPLES_FOLDER "/orders/orders");
  application.Start(&setup);
  std::vector<std::string> kept;
  for (int32_t index = 0; index < application.GetArguments().Count(); ++index)
    kept.push_back(application.GetArguments().SlotAt(index)->GetText());
  EXPECT_EQ(kept, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Record, XiBrStartArgumentsTest, ::testing::ValuesIn(kArgumentsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
