// What the start installs and the start-up steps around the project: the
// PDF printer under its names with its start and end routines, the project
// reader's wait-cursor hook, the start-up interface, the test suite's search
// folders, the bitmap folder kept from before the file dialog, and the files
// that a text project's sources include, which are watched as well.
#include "client/browser/XiBrApplication.h"

#include "client/browser/XiBrPdfPrinter.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "core/XiStringTableList.h"
#include "host/bitmap/XinBitmapCache.h"
#include "host/services/XinFileDialogs.h"
#include "platform/XinHost.h"
#include "resources/project/XiResWaitCursor.h"
#include "script/expr/XiExprStartup.h"
#include "xi/XiPrefs.h"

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


//! The sample project; the file dialog answered from a text and counted.
class HookApplication : public XiBrApplication {
public:
  // The path has no extension. The folder macro must expand to a string literal, as it is joined
  // to the text after it by the compiler.
  HookApplication() { projectName = XiString(KR_SAMPLES_FOLDER "/orders/orders"); }
  // Stands in for the dialog in three steps: it counts the question, changes the current folder if
  // moveTo is set, and then answers. The move comes first, so it also happens when an empty answer
  // makes the result a cancel.
  int16_t ChooseFile(const char*, XinFileSpec* file, int16_t) override {
    ++questions;
    if (moveTo)
      (void)QDir::setCurrent(moveTo);
    if (answer.empty())
      return kXinDialogCancelled;
    // The text goes through "%s" so that a percent sign in a path is not read as a format; a path
    // longer than the field is cut and still ends in a null.
    std::snprintf(file->name, sizeof file->name, "%s", answer.c_str());
    return kXinDialogChosen;
  }
  using XiBrApplication::settings_;

  std::string answer;
  // Borrowed, not copied: the text must stay alive until the last call of ChooseFile.
  const char* moveTo = nullptr;
  int questions = 0;
};

class XiBrApplicationHooksTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InstallExprNodeMakers(); }
  void SetUp() override {
    // String tables, printer names and the PDF driver are shared by the whole process. They are
    // reset before each test as well as after it, so that the lists of names compared below start
    // from a known state.
    ClearStringTables();
    XiBrPdfPrinterNamesRelease();
    XiBrPdfDriverUnload();
    XiBrPdfPrinterNameSet(XiString(kXiBrPdfPrinterName));
    ASSERT_TRUE(folder.isValid());
    // Tests move the current folder; TearDown goes back to this one while the temporary folder
    // still exists, since the folder member is removed only after TearDown.
    previous = QDir::currentPath();
  }
  void TearDown() override {
    XiBrPdfPrinterNamesRelease();
    XiBrPdfDriverUnload();
    // A hook left set would still be called by projects opened in later tests.
    XinSetWaitCursorHook(nullptr);
    xi_pref_defaults_restore();
    (void)QDir::setCurrent(previous);
    ClearStringTables();
  }
  // Copied into standard strings so that whole lists can be compared in order and printed on
  // failure.
  std::vector<std::string> RegisteredNames() const {
    std::vector<std::string> names;
    for (const XiString& name : XiBrPdfRegisteredNames())
      names.push_back(name.GetText());
    return names;
  }
  std::vector<std::string> WatchedFiles(const XiBrApplication& application) const {
    std::vector<std::string> files;
    for (int32_t index = 0; index < application.GetWatchedFileCount(); ++index) {
      const XiBrWatchedFile& file = application.WatchedFileAt(index);
      // Joins folder and file name without making the result absolute, so a comparison has to
      // bring both sides to the same form first.
      files.push_back(QDir(file.GetFolder().ToQString()).filePath(file.GetFileName().ToQString()).toStdString());
    }
    return files;
  }

  QTemporaryDir folder;
  QString previous;
};

TEST_F(XiBrApplicationHooksTest, StartInstallsThePdfPrinterTheWaitCursorAndTheStartupInterface) {
  HookApplication application;
  application.Start(nullptr);
  ASSERT_TRUE(application.GetMainProject());
  // The sample's definition names its own PDF printer, which is registered beside the default one.
  EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"Kestravane PDF Generator", "KrPdf"}));
  // Compared by address: the start must have installed this very function as the hook.
  EXPECT_EQ(XinGetWaitCursorHook(), &XinBeginWaitCursor);
  ASSERT_TRUE(application.GetStartupInterface());
  EXPECT_STREQ(XiBrPdfPrinterName().GetText(), "KrPdf");
  EXPECT_EQ(xi_get_pref(35), 1);
  EXPECT_EQ(xi_get_pref(11), 1);
}

TEST_F(XiBrApplicationHooksTest, ThePdfPrinterTheDefinitionNamesReplacesAnEarlierName) {
  HookApplication application;
  // Set before the start, as a name already in the settings. The definition's "KrPdf" must take
  // its place, so "Office PDF" may not appear among the registered names.
  application.settings_.pdfPrinterName = XiString("Office PDF");
  application.Start(nullptr);
  EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"Kestravane PDF Generator", "KrPdf"}));
  EXPECT_STREQ(XiBrPdfPrinterName().GetText(), "KrPdf");
  // Releasing drops the default name too, not just the one from the definition.
  XiBrPdfPrinterNamesRelease();
  EXPECT_TRUE(RegisteredNames().empty());
}

// A later application in the same process must print on a printer of the sample's name through
// the queue, not through the set-up routine of an application that has ended.
TEST_F(XiBrApplicationHooksTest, TheApplicationsEndReleasesThePdfPrintersItsStartRegistered) {
  {
    // The inner block ends the application before the last check. The names are asserted inside
    // it, so that the empty list afterwards is known to come from the end and not from a start
    // that registered nothing.
    HookApplication application;
    application.Start(nullptr);
    ASSERT_EQ(RegisteredNames(), (std::vector<std::string>{"Kestravane PDF Generator", "KrPdf"}));
  }
  EXPECT_TRUE(RegisteredNames().empty());
}

// The hook is a plain function pointer and cannot carry state, so the count stands outside the
// function and the test sets it to 0 first.
int waitCursors = 0;
void CountWaitCursor() { ++waitCursors; }

TEST_F(XiBrApplicationHooksTest, OpeningAProjectCallsTheWaitCursorHook) {
  waitCursors = 0;
  XinSetWaitCursorHook(&CountWaitCursor);
  HookApplication application;
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  ASSERT_TRUE(application.OpenProject(XiString(KR_SAMPLES_FOLDER "/orders/orders"), XiString(), XiString(), sink));
  EXPECT_EQ(waitCursors, 1);
  // Opening must also work with no hook at all. The count staying at 1 shows that the removed hook
  // is no longer called.
  XinSetWaitCursorHook(nullptr);
  ASSERT_TRUE(application.OpenProject(XiString(KR_SAMPLES_FOLDER "/orders/orders"), XiString(), XiString(), sink));
  EXPECT_EQ(waitCursors, 1);
}

// The test suite's search folders ---------------------------------------------------------------

struct SearchCase {
  const char* name;
  std::vector<std::string> entries; //!< "@" stands for the temporary folder
  // Relative to the temporary folder, in the order in which they must appear in the answer.
  std::vector<std::string> expected;
};

// Only "tools" and "more" are created, so "missing" is the entry that cannot be entered. In the
// third case the list stops there: "tools" is kept, while "more" is left out although it exists.
const SearchCase kSearchCases[] = {
    {"RelativeEntriesAreFoldersOfTheProgramsFolder", {"tools", "more"}, {"tools", "more"}},
    {"AnAbsoluteEntryStands", {"@/more"}, {"more"}},
    {"TheFirstEntryThatCannotBeEnteredEndsTheList", {"tools", "missing", "more"}, {"tools"}},
    {"AMissingFirstEntryAddsNothing", {"missing", "tools"}, {}},
};

class XiBrSearchFoldersTest : public ::testing::TestWithParam<SearchCase> {
protected:
  QTemporaryDir folder;
};

TEST_P(XiBrSearchFoldersTest, TheEnteredFoldersAreCollectedWithTheirFullPaths) {
  const SearchCase& test = GetParam();
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkpath("tools"));
  ASSERT_TRUE(QDir(folder.path()).mkpath("more"));
  QStringList entries;
  // The temporary path is known only at run time, so it is put in here: "@/more" becomes an
  // absolute path, and "tools" stays relative to the folder passed as the second argument.
  for (const std::string& entry : test.entries)
    entries << QString::fromStdString(entry).replace('@', folder.path());
  // The canonical form resolves links, which a temporary path may contain. It is empty for a path
  // that does not exist, so an expected entry must be one of the folders created above.
  QStringList expected;
  for (const std::string& entry : test.expected)
    expected << QFileInfo(QDir(folder.path()).filePath(QString::fromStdString(entry))).canonicalFilePath();
  const XiString answer = XiBrApplication::ResolveSearchFolders(
      XiString(entries.join(';').toLocal8Bit().constData()), XiString(folder.path().toLocal8Bit().constData()));
  // The whole joined text is compared, so order and separators count; when nothing is expected,
  // the answer must be empty.
  EXPECT_EQ(QString::fromLocal8Bit(answer.GetText()), expected.join(';'));
}

INSTANTIATE_TEST_SUITE_P(Entries, XiBrSearchFoldersTest, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The project's files ----------------------------------------------------------------------------

TEST_F(XiBrApplicationHooksTest, BitmapsAreFoundInTheFolderThatWasCurrentBeforeTheDialog) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  QFile bitmap(folder.filePath("logo.bmp"));
  // Opening for writing creates an empty file; the test only asks where the bitmap is found, not
  // what it holds.
  ASSERT_TRUE(bitmap.open(QIODevice::WriteOnly));
  bitmap.close();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  HookApplication application;
  // Kept in a variable because the application stores only the pointer; the bytes of a temporary
  // would be gone before the dialog is asked.
  const QByteArray moveTo = elsewhere.path().toLocal8Bit();
  application.moveTo = moveTo.constData(); // the dialog leaves another folder current
  application.answer = KR_SAMPLES_FOLDER "/orders/orders.krp";
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  // No project of this name exists in the folder, so opening turns to the dialog, whose answer is
  // the sample project.
  ASSERT_TRUE(application.OpenProject(XiString(folder.filePath("missing").toLocal8Bit().constData()), XiString(),
                                      XiString(), sink));
  // Shows that the dialog's move is still in effect, so the bitmap below cannot have been found
  // through the current folder.
  EXPECT_EQ(QDir::currentPath(), QFileInfo(elsewhere.path()).canonicalFilePath());
  EXPECT_EQ(QFileInfo(XinBitmapCacheGet().Locate("logo.bmp", false, false)).canonicalFilePath(),
            QFileInfo(folder.filePath("logo.bmp")).canonicalFilePath());
}

TEST_F(XiBrApplicationHooksTest, TheFilesThatATextProjectsSourcesIncludeAreWatchedOnce) {
  const QDir sample(KR_SAMPLES_FOLDER "/orders");
  // The sample is copied because the test rewrites two of its sources.
  for (const QString& name : sample.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(sample.filePath(name), folder.filePath(name))) << name.toStdString();
  // Reads the whole file before opening it again with truncation, which empties it. An assertion
  // that fails in here leaves the lambda only, and the test itself goes on.
  const auto prepend = [this](const char* file, const QByteArray& text) {
    QFile source(folder.filePath(file));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray content = text + source.readAll();
    source.close();
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write(content);
  };
  QFile shared(folder.filePath("shared.inc"));
  ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
  shared.write("// shared definitions\n");
  // The file object lives to the end of the test, so it is closed by hand to have its text on disk
  // before the project is read.
  shared.close();
  prepend("application.res", "#include \"shared.inc\"\n");
  prepend("customers.res", "#include \"shared.inc\"\n");
  HookApplication application;
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  const XiResProject project = application.OpenProject(XiString(folder.filePath("orders").toLocal8Bit().constData()),
                                                       XiString(), XiString(), sink);
  ASSERT_TRUE(project);
  // Each message becomes a failure that does not stop the test, so all of them are listed and not
  // just the first.
  for (int32_t index = 0; index < sink->EntryCount(); ++index)
    ADD_FAILURE() << sink->EntryAt(index)->GetMessage().GetText();
  const std::vector<std::string> watched = WatchedFiles(application);
  const std::string includedFile = QFileInfo(folder.filePath("shared.inc")).absoluteFilePath().toStdString();
  // Two sources include the file, yet it must be watched exactly once; a count of 0 would mean the
  // include was missed, and 2 that it was entered for each source.
  EXPECT_EQ(std::count_if(watched.begin(), watched.end(),
                          [&](const std::string& file) {
                            return QFileInfo(QString::fromStdString(file)).absoluteFilePath().toStdString() ==
                                   includedFile;
                          }),
            1);
  // The resource comes from application.res, one of the sources changed above, so watching it
  // again meets both a file and an include already in the list, and the count must stay the same.
  const XiResource reader = project->GetResource(XiString("Application"), 3594, XiString("Application"), true);
  ASSERT_TRUE(reader);
  const int32_t before = application.GetWatchedFileCount();
  application.WatchResourceFiles(reader, project); // the resource's file and its include: watched already
  EXPECT_EQ(application.GetWatchedFileCount(), before) << ::testing::PrintToString(WatchedFiles(application));
}

} // namespace
