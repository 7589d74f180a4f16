// The directory, file and program actions in a temporary folder: the current
// directory set with either separator and read back with "/", deletion, the
// facts about a file, a folder and a missing name, the program's own name and
// folder, the machine's id, an address handed to the desktop (answered here
// by a text browser), and a text file printed on the tests' CUPS PDF queue
// chosen in the print dialog.
#include "client/browser/actions/files/XiBrActionDirectories.h"

#include "client/browser/actions/tests/FileActionSupport.h"
#include "client/browser/actions/tests/ModalBoxSupport.h"
#include "framework/print/tests/PrintTestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace xibractiondirectoriestest {

namespace {

// Adds nothing to FileActionTest; it names the suite and is the base of XiBrActionFileFactsTest
// below.
class XiBrActionDirectoriesTest : public fileactiontest::FileActionTest {};

TEST_F(XiBrActionDirectoriesTest, TheCurrentDirectoryIsReadBackWithForwardSlashes) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("one/two"));
  // The path goes through two forms: /tmp/x becomes \tmp\x here, and the second loop doubles each
  // backslash so the quoted script text reads \\tmp\\x.
  std::string written = PathOf("one/two");
  for (char& c : written)
    if (c == '/')
      c = '\\';
  std::string escaped;
  for (char c : written)
    escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_TRUE(RunForFlag("SetDirectory( \"" + escaped + "\" )"));
  // The expected path is canonical, so a temporary folder reached through a symbolic link still
  // compares equal.
  EXPECT_EQ(RunForText("GetDirectory { }"), QDir(QString::fromStdString(PathOf("one/two"))).canonicalPath().toStdString());
  EXPECT_FALSE(RunForFlag("SetDirectory( \"nowhere\" )"));
  // QDir::current() asks the process itself, so this check does not lean on GetDirectory.
  EXPECT_EQ(QDir::current().dirName(), "two") << "a refused change leaves the directory";
  (void)Run("SetDirectory( \"..\" )");
  EXPECT_EQ(QDir::current().dirName(), "one") << "without a result the directory still changes";
}

TEST_F(XiBrActionDirectoriesTest, DeleteRemovesAFileAndAnswersFalseForAMissingOne) {
  Write("a.txt", "alpha");
  // The same statement runs twice: true while the file is there, false once it is gone.
  EXPECT_TRUE(RunForFlag("DeleteFile( \"a.txt\" )"));
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_FALSE(RunForFlag("DeleteFile( \"a.txt\" )"));
  EXPECT_FALSE(RunForFlag("DeleteFile( \"bad:name\" )"));
  Write("b.txt", "beta");
  (void)Run("DeleteFile( \"b.txt\" )");
  EXPECT_FALSE(Exists("b.txt")) << "without a result the file is still deleted";
}

//! FileAttributesGet with all four variables: Flag exists, Other read-only, Seen directory, Size size.
class XiBrActionFileFactsTest : public XiBrActionDirectoriesTest {
protected:
  // The base SetUp comes first, because AddVariable needs the application it prepares. Folder is
  // the one variable of the four that is added here.
  void SetUp() override {
    XiBrActionDirectoriesTest::SetUp();
    AddVariable("Folder", XiValue::InitFromBool(0));
  }
  // Returns the statement's own result, which is separate from the value written to Flag. The name
  // goes between quotes unescaped, so it must hold no quote or backslash.
  bool Ask(const std::string& name) {
    return RunForFlag("FileAttributesGet { File( \"" + name +
                      "\" ) Exists( Flag ) ReadOnly( Other ) Directory( Folder ) Size( Size ) }");
  }
  bool Flag(const char* name) const {
    return application_->GetContext()->FindVariable(XiString(name))->GetValue().AsBool();
  }
};

TEST_F(XiBrActionFileFactsTest, AFileGivesItsSizeAndKind) {
  Write("a.txt", "12345");
  EXPECT_TRUE(Ask("a.txt"));
  EXPECT_TRUE(Flag("Flag"));
  EXPECT_FALSE(Flag("Folder"));
  EXPECT_EQ(Number("Size"), 5);
  // access() returns 0 when writing is allowed, so a nonzero answer means read-only.
  EXPECT_EQ(Flag("Other"), access(PathOf("a.txt").c_str(), W_OK) != 0) << "read-only as the access test says";
}

TEST_F(XiBrActionFileFactsTest, AFolderIsThereAndIsADirectory) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  EXPECT_TRUE(Ask("sub"));
  EXPECT_TRUE(Flag("Flag"));
  EXPECT_TRUE(Flag("Folder"));
  // A folder's size depends on the file system, so the expected number is taken from stat() at run
  // time.
  struct stat status {};
  ASSERT_EQ(stat(PathOf("sub").c_str(), &status), 0);
  EXPECT_EQ(Number("Size"), static_cast<int32_t>(status.st_size));
}

TEST_F(XiBrActionFileFactsTest, AMissingFileClearsExistsAndReadOnlyAndLeavesTheRest) {
  // Every variable starts at a value that a clearing would change, so cleared ones (1 to 0) can be
  // told from untouched ones (Folder 1, Size 77).
  Set("Flag", XiValue::InitFromBool(1));
  Set("Other", XiValue::InitFromBool(1));
  Set("Folder", XiValue::InitFromBool(1));
  Set("Size", XiValue::InitFromLong(77));
  EXPECT_FALSE(Ask("missing.txt"));
  EXPECT_FALSE(Flag("Flag"));
  EXPECT_FALSE(Flag("Other"));
  EXPECT_TRUE(Flag("Folder"));
  EXPECT_EQ(Number("Size"), 77);
  // Without a File argument the statement also answers false.
  EXPECT_FALSE(RunForFlag("FileAttributesGet { Exists( Flag ) }"));
}

TEST_F(XiBrActionDirectoriesTest, TheProgramsNameAndFolderComeFromItsStart) {
  const std::string name = RunForText("ExecutableNameGet { }");
  EXPECT_EQ(name, QCoreApplication::arguments().first().toStdString());
  const std::string folder = RunForText("ExecutablePathGet { }");
  // The folder is the name up to its last slash: /opt/x/prog gives /opt/x, and a name without a
  // slash gives an empty folder.
  const size_t slash = name.rfind('/');
  EXPECT_EQ(folder, slash == std::string::npos ? std::string() : name.substr(0, slash));
}

TEST_F(XiBrActionDirectoriesTest, TheMachineIdIsABracedGuid) {
  const std::string id = RunForText("MachineID { }");
  // An empty id is accepted. Otherwise the length is 38: 32 hex digits, 4 hyphens and 2 braces.
  if (!id.empty()) {
    ASSERT_EQ(id.size(), 38U) << id;
    EXPECT_EQ(id.front(), '{');
    EXPECT_EQ(id.back(), '}');
  }
  EXPECT_EQ(RunForText("MachineID { }"), id) << "the id does not change";
}

TEST_F(XiBrActionDirectoriesTest, AnAddressIsHandedToTheDesktop) {
  QTextBrowser browser;
  // From here Qt calls the browser's setSource slot for https addresses instead of starting a web
  // browser.
  QDesktopServices::setUrlHandler("https", &browser, "setSource");
  (void)Run("BrowserNavigate( \"https://example.org/page\" )");
  (void)Run("BrowserNavigate( \"\" )");
  // The handler holds for the whole process and points at a local object, so it is removed before
  // that object goes away.
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(browser.source(), QUrl("https://example.org/page"));
}

TEST_F(XiBrActionDirectoriesTest, AFileThatCannotBeReadIsNotPrinted) {
  // No answer to a dialog is prepared here; both names must come back false without one.
  EXPECT_FALSE(RunForFlag("PrintFile( \"missing.txt\" )"));
  EXPECT_FALSE(RunForFlag("PrintFile( \"\" )"));
}

TEST_F(XiBrActionDirectoriesTest, ATextFileIsPrintedOnThePrinterChosenInThePrintDialog) {
  ASSERT_TRUE(print_test::QueueRunning());
  // The process id keeps the PDF search below from matching the output of another run.
  const std::string name = "krcorvel-printfile-" + std::to_string(getpid());
  // The form feed ends the first page, which is why two pages are expected.
  Write(name + ".txt", "first page\fsecond page\n");
  bool asked = false;
  // This must be set up before the action runs, because a modal dialog holds the action until it
  // is answered.
  bractiontest::OnNextModal<QDialog>([&](QDialog* dialog) {
    asked = true;
    dialog->accept(); // the default printer, the tests' PDF queue
  });
  EXPECT_TRUE(RunForFlag("PrintFile( \"" + name + ".txt\" )"));
  EXPECT_TRUE(asked) << "the file went out without the print dialog";
  const QString found = print_test::QueuedPdf(QString::fromStdString("*" + name + "*.pdf"));
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF for " << name;
  EXPECT_EQ(print_test::PdfPages(found), 2);
  // After a failure the PDF stays on disk to be looked at.
  if (!HasFailure())
    QFile::remove(found);
}

} // namespace

} // namespace xibractiondirectoriestest
