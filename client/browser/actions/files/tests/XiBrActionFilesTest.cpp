// The file actions in a temporary folder: renames and copies with their
// refusals (an empty name, an existing destination kept, a write that fails
// part way), the read-only attribute, temporary names in the user's own
// folder, the shell's open of a file that is there (answered here by a text
// browser in place of the desktop), and the folder iteration over sub-folders
// first and files after, without the folder itself and its parent. The FTP
// cases run against the tests' private FTP server (scripts/ftp-server).
#include "client/browser/actions/files/XiBrActionFiles.h"

#include "client/browser/actions/tests/FileActionSupport.h"

#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace xibractionfilestest {

namespace {

// An unset variable reads as empty. The null test is needed because a std::string must not be
// built from a null pointer.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Gives 0 when stat fails. An existing file has its type bits set, so its mode is not 0 even with
// all permissions removed. stat follows links, so a link reports the mode of its target.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

class XiBrActionFilesTest : public fileactiontest::FileActionTest {};

TEST_F(XiBrActionFilesTest, RenameMovesTheFileAndBackslashesSeparate) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  Write("sub/a.txt", "alpha");
  EXPECT_TRUE(RunForFlag("FileRename { File( \"sub\\\\a.txt\" ) To( \"sub\\\\b.txt\" ) }"));
  EXPECT_FALSE(Exists("sub/a.txt"));
  EXPECT_EQ(Contents("sub/b.txt"), "alpha");
  // The file starts in "sub" and ends beside it: the new name is resolved against the current
  // directory and not against the folder of the old name.
  EXPECT_TRUE(RunForFlag("FileRename { File( \"" + PathOf("sub/b.txt") + "\" ) To( \"c.txt\" ) }"))
      << "an absolute name, and a new name taken against the current directory";
  EXPECT_EQ(Contents("c.txt"), "alpha");
}

//! A rename or copy with one of its names empty or missing.
struct RefusedCase {
  const char* name;
  const char* statement;
};

// The rows use "a.txt", which the test writes first, and "missing.txt", which it does not.
// "bad:name" is refused by the action, although a Linux file system would accept the colon.
const RefusedCase kRefusedCases[] = {
    {"RenameWithoutNewName", "FileRename { File( \"a.txt\" ) To( \"\" ) }"},
    {"RenameWithoutName", "FileRename { File( \"\" ) To( \"b.txt\" ) }"},
    {"RenameOfAMissingFile", "FileRename { File( \"missing.txt\" ) To( \"b.txt\" ) }"},
    {"CopyWithoutDestination", "FileCopy { File( \"a.txt\" ) }"},
    {"CopyWithoutSource", "FileCopy { File( \"\" ) To( \"b.txt\" ) }"},
    {"CopyOfAMissingFile", "FileCopy { File( \"missing.txt\" ) To( \"b.txt\" ) }"},
    {"CopyOntoABadName", "FileCopy { File( \"a.txt\" ) To( \"bad:name\" ) }"},
};

class XiBrActionFilesRefusedTest : public XiBrActionFilesTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(XiBrActionFilesRefusedTest, NothingChangesAndTheAnswerIsFalse) {
  Write("a.txt", "alpha");
  const XiValue result = XiValue::InitFromBool(1);
  (void)Run(GetParam().statement, result);
  EXPECT_FALSE(result.AsBool());
  EXPECT_EQ(Contents("a.txt"), "alpha");
  EXPECT_FALSE(Exists("b.txt"));
  // A refusal is an ordinary false answer. It must not be reported as an action error as well.
  EXPECT_TRUE(ActionErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, XiBrActionFilesRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionFilesTest, CopyKeepsAnExistingDestinationUnlessToldOtherwise) {
  Write("a.txt", "alpha");
  EXPECT_TRUE(RunForFlag("FileCopy { File( \"a.txt\" ) To( \"b.txt\" ) }"));
  EXPECT_EQ(Contents("b.txt"), "alpha");
  // The source changes so that the two contents tell whether a copy took place. "alpha" in b.txt
  // means it was kept, both with Keep left out and with Keep( true ), and "beta" means Keep( false
  // ) replaced it.
  Write("a.txt", "beta");
  EXPECT_FALSE(RunForFlag("FileCopy { File( \"a.txt\" ) To( \"b.txt\" ) }"));
  EXPECT_FALSE(RunForFlag("FileCopy { File( \"a.txt\" ) To( \"b.txt\" ) Keep( true ) }"));
  EXPECT_EQ(Contents("b.txt"), "alpha");
  EXPECT_TRUE(RunForFlag("FileCopy { File( \"a.txt\" ) To( \"b.txt\" ) Keep( false ) }"));
  EXPECT_EQ(Contents("b.txt"), "beta");
}

TEST_F(XiBrActionFilesTest, ACopyThatCannotBeWrittenWholeAnswersFalseAndLeavesNoPart) {
  // 1 MiB, sixteen times the limit set below, and written before that limit applies. The copy can
  // therefore start but not finish.
  Write("big.bin", std::string(1 << 20, 'x'));
  // Files may grow to 64 KiB only while the copy runs; the signal of a longer write is ignored,
  // so the write itself fails.
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // The default action of SIGXFSZ ends the process, which would take the whole test program down.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Lowers the soft limit and leaves the hard one, so the process may raise it again without
  // privileges.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The answer is stored and checked later, because the limit and the signal handling belong to
  // the whole process and have to be restored first.
  const bool copied = RunForFlag("FileCopy { File( \"big.bin\" ) To( \"part.bin\" ) }");
  (void)setrlimit(RLIMIT_FSIZE, &before);
  (void)std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(copied);
  EXPECT_FALSE(Exists("part.bin"));
}

TEST_F(XiBrActionFilesTest, ReadOnlyIsSetAndClearedOnlyWhenAsked) {
  Write("a.txt", "alpha");
  const std::string path = PathOf("a.txt");
  EXPECT_TRUE(RunForFlag("FileAttributesSet { File( \"a.txt\" ) ReadOnly( true ) }"));
  // All three write bits must be gone, for owner, group and others. Clearing the attribute later
  // is checked on the owner's bit alone.
  EXPECT_EQ(ModeOf(path) & (S_IWUSR | S_IWGRP | S_IWOTH), 0U);
  EXPECT_FALSE(RunForFlag("FileAttributesSet { File( \"a.txt\" ) }")) << "without the wish nothing changes";
  // The file is still read-only from the first statement, so leaving ReadOnly out does not act
  // like ReadOnly( false ).
  EXPECT_EQ(ModeOf(path) & S_IWUSR, 0U);
  EXPECT_TRUE(RunForFlag("FileAttributesSet { File( \"a.txt\" ) ReadOnly( false ) }"));
  EXPECT_NE(ModeOf(path) & S_IWUSR, 0U);
  EXPECT_FALSE(RunForFlag("FileAttributesSet { File( \"missing.txt\" ) ReadOnly( true ) }"));
  EXPECT_FALSE(RunForFlag("FileAttributesSet { File( \"bad:name\" ) ReadOnly( true ) }"));
}

//! TMP pointed at the test's folder while a test runs.
class XiBrActionTemporaryNameTest : public XiBrActionFilesTest {
protected:
  void SetUp() override {
    XiBrActionFilesTest::SetUp();
    const char* tmp = std::getenv("TMP");
    hadTmp_ = tmp != nullptr;
    // Copied into a string, since the pointer from getenv may not survive the setenv below.
    // hadTmp_ keeps an unset TMP apart from an empty one, and TearDown restores each as it was.
    oldTmp_ = tmp ? tmp : "";
    ASSERT_EQ(setenv("TMP", dir_.path().toLocal8Bit().constData(), 1), 0);
  }
  void TearDown() override {
    if (hadTmp_)
      (void)setenv("TMP", oldTmp_.c_str(), 1);
    else
      (void)unsetenv("TMP");
    XiBrActionFilesTest::TearDown();
  }
  // The folder expected under TMP, named by the effective user id: user 1000 gets "KR-1000".
  std::string Private() const { return PathOf("KR-" + std::to_string(geteuid())); }

private:
  bool hadTmp_ = false;
  std::string oldTmp_;
};

TEST_F(XiBrActionTemporaryNameTest, TwoNamesDifferAndLieInTheUsersOwnFolder) {
  const std::string first = RunForText("TemporaryFileNameGet { }");
  const std::string second = RunForText("TemporaryFileNameGet { }");
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    // rfind from position 0 can match at the start alone, so this is a prefix test: the name lies
    // directly in the user's folder and begins with "KR".
    EXPECT_EQ(name.rfind(Private() + "/KR", 0), 0U) << name;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(name))) << "the file is not made";
  }
  // The test did not create this folder, so the action did, and with access for its owner alone.
  EXPECT_EQ(ModeOf(Private()) & 0777, 0700U);
}

TEST_F(XiBrActionTemporaryNameTest, AFolderOthersCanEnterGivesNoName) {
  ASSERT_EQ(mkdir(Private().c_str(), 0777), 0);
  // mkdir's mode is reduced by the umask, for example 0777 to 0755 under 022. chmod sets the open
  // mode exactly.
  ASSERT_EQ(chmod(Private().c_str(), 0777), 0);
  EXPECT_EQ(RunForText("TemporaryFileNameGet { }"), "");
  ASSERT_EQ(rmdir(Private().c_str()), 0);
  // The folder has to be removed first, since symlink fails on an existing name. The link leads to
  // a folder that exists, so the empty answer comes from the link and not from a missing target.
  ASSERT_EQ(symlink(dir_.path().toLocal8Bit().constData(), Private().c_str()), 0);
  EXPECT_EQ(RunForText("TemporaryFileNameGet { }"), "") << "a link is no folder of the user's own";
}

//! The desktop's open of files answered by a text browser, which shows what it was given.
class XiBrActionActivateTest : public XiBrActionFilesTest {
protected:
  void SetUp() override {
    XiBrActionFilesTest::SetUp();
    // Qt calls the named slot with the URL for the "file" scheme. The registration is global to
    // the process and refers to browser_, so TearDown removes it before the fixture's members are
    // destroyed.
    QDesktopServices::setUrlHandler("file", &browser_, "setSource");
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler("file");
    XiBrActionFilesTest::TearDown();
  }
  QTextBrowser browser_;
};

TEST_F(XiBrActionActivateTest, AFileThatIsThereIsOpenedByItsFullName) {
  Write("doc.txt", "hello");
  EXPECT_TRUE(RunForFlag("FileActivate { File( \"doc.txt\" ) }"));
  const QUrl opened = QUrl::fromLocalFile(QString::fromStdString(PathOf("doc.txt")));
  EXPECT_EQ(browser_.source(), opened);
  EXPECT_FALSE(RunForFlag("FileActivate { File( \"missing.txt\" ) }"));
  EXPECT_FALSE(RunForFlag("FileActivate { }"));
  EXPECT_EQ(browser_.source(), opened) << "nothing is handed on for a missing file";
}

//! A folder with two sub-folders and three files.
class XiBrActionFilesIterateTest : public XiBrActionFilesTest {
protected:
  // The files hold one, two and three bytes, so each size identifies its file in the text the
  // iteration builds. Name and When are added here because these tests bind them as loop
  // variables.
  void SetUp() override {
    XiBrActionFilesTest::SetUp();
    ASSERT_TRUE(QDir(dir_.path()).mkpath("tree/one"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("tree/two"));
    Write("tree/a.txt", "1");
    Write("tree/b.txt", "22");
    Write("tree/c.txt", "333");
    AddVariable("Name", XiValue::InitFromText(""));
    AddVariable("When", XiValue::InitFromDateTime(XiDateTime::InitFromParts(2000, 1, 1, 0, 0, 0, 0)));
  }
};

TEST_F(XiBrActionFilesIterateTest, FoldersComeFirstAndTheFolderItselfAndItsParentAreLeftOut) {
  EXPECT_TRUE(RunForFlag("FilesIterate { Folder( \"tree\" ) Name( Name ) Kind( Count ) Size( Size ) Time( When ) "
                         "ShowProgress( false ) Body { Do( Said = Said + Name + \":\" + Count + \":\" + Size + \" \" ) "
                         "Do( Seen = Seen + 1 ) } }"));
  // Two sub-folders and three files. Entries for the folder itself and its parent would make it
  // seven.
  EXPECT_EQ(Number("Seen"), 5);
  const std::string said = Text("Said");
  // Each round appends name, kind and size, such as "a.txt:0:1 ". The kind is 16 for the
  // sub-folders and 0 for the files. The folders' sizes are not compared.
  const size_t one = said.find("one:16:"), two = said.find("two:16:");
  ASSERT_NE(one, std::string::npos) << said;
  ASSERT_NE(two, std::string::npos) << said;
  for (const char* file : {"a.txt:0:1 ", "b.txt:0:2 ", "c.txt:0:3 "}) {
    const size_t at = said.find(file);
    ASSERT_NE(at, std::string::npos) << said;
    // The order of "one" and "two" is left open, as is that of the files. Each file must come
    // after the later of the two folders.
    EXPECT_GT(at, std::max(one, two)) << said;
  }
  const XiValue when = application_->GetContext()->FindVariable(XiString("When"))->GetValue();
  // The variable started in the year 2000, and its text begins with four digits of the year, so a
  // larger number shows that the loop assigned it.
  EXPECT_GT(when.AsString().ToQString().left(4).toInt(), 2000) << "the last entry's modification time";
}

//! A folder iteration and what it answers.
struct IterateCase {
  const char* name;
  const char* statement;
  bool answer;
  int32_t rounds;
};

// An empty folder text or a missing body answers false, while a folder that is missing or has no
// entries answers true with no rounds. In the Break row the first round raises Seen to 1 and then
// leaves, so the true is the one the test put in.
const IterateCase kIterateCases[] = {
    {"AnEmptyFolderTextRunsNothing", "FilesIterate { Folder( \"\" ) Body { Do( Seen = Seen + 1 ) } }", false, 0},
    {"AnEmptyFolderSucceeds", "FilesIterate { Folder( \"tree/one\" ) ShowProgress( false ) Body { Do( Seen = Seen + 1 ) } }",
     true, 0},
    {"AMissingFolderListsNothing", "FilesIterate { Folder( \"nowhere\" ) Body { Do( Seen = Seen + 1 ) } }", true, 0},
    {"WithoutABodyNothingRuns", "FilesIterate { Folder( \"tree\" ) }", false, 0},
    {"TheProgressWindowDoesNotChangeTheRounds", "FilesIterate { Folder( \"tree\" ) Body { Do( Seen = Seen + 1 ) } }",
     true, 5},
    {"BreakEndsTheLoopLeavingTheResult",
     "FilesIterate { Folder( \"tree\" ) ShowProgress( false ) Body { Do( Seen = Seen + 1 ) Break( true ) } }", true, 1},
};

class XiBrActionFilesIterateCaseTest : public XiBrActionFilesIterateTest,
                                       public ::testing::WithParamInterface<IterateCase> {};

TEST_P(XiBrActionFilesIterateCaseTest, TheRoundsAndTheAnswer) {
  // The result starts as the opposite of a loop broken off, which leaves it alone.
  const XiValue result = XiValue::InitFromBool(1);
  // The status is Normal for the Break row too: the loop absorbs the break and does not pass it on
  // to its caller.
  EXPECT_EQ(Run(GetParam().statement, result), XiResActionStatus::Normal);
  EXPECT_EQ(result.AsBool(), GetParam().answer);
  EXPECT_EQ(Number("Seen"), GetParam().rounds);
}

INSTANTIATE_TEST_SUITE_P(Folders, XiBrActionFilesIterateCaseTest, ::testing::ValuesIn(kIterateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionFilesIterateTest, ACloneBindsTheVariablesToo) {
  const XiResAction action = ReadFileStatement(
      "FilesIterate { Folder( \"tree\" ) Name( Name ) ShowProgress( false ) Body { Do( Said = Said + Name ) } }");
  ASSERT_TRUE(action);
  const XiResAction clone = action->Clone();
  // The clone is bound to the context before it runs, so that its Name and Said reach the
  // application's variables. The names found in Said show that both the loop variable and the body
  // were bound.
  clone->Bind(*application_->GetContext());
  EXPECT_EQ(clone->Execute(*application_->GetContext(), XiValue()), XiResActionStatus::Normal);
  for (const char* name : {"one", "two", "a.txt", "b.txt", "c.txt"})
    EXPECT_NE(Text("Said").find(name), std::string::npos) << Text("Said");
}

//! The FTP server of the tests, with a folder of the test's own.
class XiBrActionFtpCopyTest : public XiBrActionFilesTest {
protected:
  void SetUp() override {
    XiBrActionFilesTest::SetUp();
    root_ = Environment("KR_FTP_ROOT");
    const std::string port = Environment("KR_FTP_PORT");
    // If the file cannot be opened, getline leaves the password empty and the check below reports
    // it. Reading one line also drops the line end.
    std::ifstream passwordFile(Environment("KR_FTP_PASSWORD_FILE"));
    std::string password;
    std::getline(passwordFile, password);
    ASSERT_FALSE(port.empty() || root_.empty() || password.empty())
        << "no FTP server: start one with eval \"$(scripts/ftp-server)\" (scripts/test does)";
    // The process id and the test's name keep parallel runs and the tests of one run apart. The
    // name is set after the check, so it stays empty when there is no server.
    folder_ = "actions" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root_ + "/" + folder_)));
    base_ = "ftp://" + Environment("KR_FTP_USER") + ":" + password + "@127.0.0.1:" + port + "/" + folder_;
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp. With folder_ empty the path would be the server's
    // root, and the removal would take everything in it.
    if (!root_.empty() && !folder_.empty())
      (void)QDir(QString::fromStdString(root_ + "/" + folder_)).removeRecursively();
    XiBrActionFilesTest::TearDown();
  }
  // Reads from the server's folder on disk and not over FTP, so an upload is checked without
  // relying on the download. "<missing>" keeps an absent file apart from an empty one.
  std::string RemoteBytes(const std::string& name) const {
    std::ifstream in(root_ + "/" + folder_ + "/" + name, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<missing>");
  }

  std::string root_, folder_, base_;
};

TEST_F(XiBrActionFtpCopyTest, FilesGoUpAndComeBackWhole) {
  std::string bytes(200000, 'q');
  // A zero byte near the start: a copy that treated the data as text would end after 100 bytes
  // instead of 200000.
  bytes[100] = '\0';
  Write("up.bin", bytes);
  EXPECT_TRUE(RunForFlag("FileCopy { File( \"up.bin\" ) To( \"" + base_ + "/up.bin\" ) }"));
  EXPECT_EQ(RemoteBytes("up.bin"), bytes);
  EXPECT_TRUE(RunForFlag("FileCopy { File( \"" + base_ + "/up.bin\" ) To( \"down.bin\" ) }"));
  EXPECT_EQ(Contents("down.bin"), bytes);
  EXPECT_FALSE(RunForFlag("FileCopy { File( \"" + base_ + "/missing.bin\" ) To( \"none.bin\" ) }"));
  // The failed download must not leave an empty or partial local file behind.
  EXPECT_FALSE(Exists("none.bin"));
}

TEST_F(XiBrActionFtpCopyTest, AnFtpFolderIsIteratedToo) {
  Write("x.txt", "x");
  ASSERT_TRUE(RunForFlag("FileCopy { File( \"x.txt\" ) To( \"" + base_ + "/x.txt\" ) }"));
  AddVariable("Name", XiValue::InitFromText(""));
  EXPECT_TRUE(RunForFlag("FilesIterate { Folder( \"" + base_ + "\" ) Name( Name ) ShowProgress( false ) "
                         "Body { Do( Said = Said + Name ) } }"));
  // An exact match, because the folder is new for this test and holds one file. An entry for the
  // folder itself or its parent would add to the text.
  EXPECT_EQ(Text("Said"), "x.txt");
}

} // namespace

} // namespace xibractionfilestest
