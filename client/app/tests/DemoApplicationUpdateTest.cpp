// The self-update's restart steps: R, run by the temporary program only,
// puts a copy of itself in place of the old program by a rename and starts it
// with D; D deletes only the client's own temporary program and its folder.
#include "client/app/tests/AppTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace demoapplicationupdatetest {

namespace {

using namespace apptest;

// Runs the client's start with -R or -D against real files in the test's folders, while the
// starts, exits and sleeps it asks for are read back from the fixture's process records.
// MakeTemporaryProgram lays out a folder holding a program, a test passes that path to StartWith,
// and the checks then compare the files on disk and the records. The refusal cases below build on
// the same helpers.
class DemoApplicationUpdateTest : public AppFixture {
protected:
  //! A folder of the temporary folder with a program in it, as the update makes them.
  QString MakeTemporaryProgram(const QString& folderName, const QByteArray& bytes, mode_t folderMode = 0700) {
    const QString folder = QDir(temporary.path()).filePath(folderName);
    EXPECT_EQ(::mkdir(QFile::encodeName(folder).constData(), folderMode), 0);
    // The umask can take bits from the mode given to mkdir, so chmod sets it exactly. With a umask
    // of 077, a folder asked for as 0755 would otherwise come out as 0700 and the case of a
    // readable folder would test nothing.
    EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
    const QString program = folder + "/kr_tmp1";
    Write(program, bytes);
    return program;
  }

  // ASSERT_TRUE needs a function that returns void. A failure here leaves only this helper: the
  // test is marked failed, but its caller runs on.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  static QByteArray Read(const QString& path) {
    QFile file(path);
    // The marker keeps a file that is gone apart from one that is empty, so a comparison of the
    // bytes before and after also notices a deletion.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
  }
};

TEST_F(DemoApplicationUpdateTest, StepRReplacesTheOldProgramByRenameAndStartsItWithStepD) {
  const QString self = MakeTemporaryProgram("kr_tmp1.abc123", "the new program");
  const QString target = work.filePath("krcorvel");
  Write(target, "the old program");
  RecordingApplication application;
  StartWith(application, {"-R", target.toStdString(), "-n", "app"}, self.toLocal8Bit().constData());
  EXPECT_EQ(Read(target), "the new program");
  // Write sets no execute permission on either file, so the bit found here must come from step R.
  EXPECT_TRUE(QFileInfo(target).isExecutable());
  ASSERT_EQ(process.starts.size(), 1u);
  EXPECT_EQ(process.starts[0].program, target);
  // The list begins with the program's own path. The -R pair is dropped, the user's other
  // arguments keep their place, and -D with the temporary program's path comes last.
  EXPECT_EQ(process.starts[0].arguments, (QStringList{target, "-n", "app", "-D", self}));
  EXPECT_EQ(process.exits, std::vector<int>{0});
  EXPECT_EQ(process.sleeps, std::vector<int>{5000});
  // Nothing is left beside the target.
  EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"krcorvel"});
}

TEST_F(DemoApplicationUpdateTest, StepRIsRefusedToAProgramThatIsNoTemporaryProgram) {
  const QString target = work.filePath("victim");
  Write(target, "untouched");
  RecordingApplication application;
  // No program path is passed here, unlike in the test above, so the start does not run as a
  // temporary program.
  StartWith(application, {"-R", target.toStdString()});
  EXPECT_EQ(Read(target), "untouched");
  EXPECT_TRUE(process.starts.empty());
  EXPECT_TRUE(process.exits.empty());
}

TEST_F(DemoApplicationUpdateTest, StepDDeletesTheOwnTemporaryProgramAndItsFolder) {
  const QString program = MakeTemporaryProgram("kr_tmp1.x1y2z3", "temporary");
  RecordingApplication application;
  StartWith(application, {"-D", program.toStdString()});
  EXPECT_FALSE(QFileInfo::exists(program));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(program).absolutePath()));
  EXPECT_EQ(process.sleeps, std::vector<int>{3000});
}

class DemoApplicationStepDRefusedTest : public DemoApplicationUpdateTest,
                                         public ::testing::WithParamInterface<const char*> {
protected:
  //! The path step D is given and the file that must stay.
  std::pair<QString, QString> Make(const std::string& name) {
    const QString victim = work.filePath("victim");
    Write(victim, "stays");
    // Each name breaks one condition and leaves the rest as step D wants them; this plain file has
    // neither the folder nor the file name.
    if (name == "AnyFile")
      return {victim, victim};
    if (name == "FolderOthersCanRead") {
      const QString program = MakeTemporaryProgram("kr_tmp1.open", "program", 0755);
      return {program, program};
    }
    if (name == "ProgramIsALink") {
      const QString folder = QDir(temporary.path()).filePath("kr_tmp1.link");
      EXPECT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
      const QString program = folder + "/kr_tmp1";
      EXPECT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(program).constData()), 0);
      // The two paths differ here: step D gets the link, and the check reads the file it points
      // to.
      return {program, victim};
    }
    if (name == "FolderOutsideTheTemporaryFolder") {
      const QString folder = work.filePath("kr_tmp1.elsewhere");
      EXPECT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
      Write(folder + "/kr_tmp1", "program");
      return {folder + "/kr_tmp1", folder + "/kr_tmp1"};
    }
    if (name == "OtherFileName") {
      // The folder passes, and a proper kr_tmp1 lies in it; only the name of the file handed to
      // step D is wrong.
      const QString program = MakeTemporaryProgram("kr_tmp1.named", "program");
      const QString other = QFileInfo(program).absolutePath() + "/krcorvel";
      Write(other, "stays");
      return {other, other};
    }
    // "FolderOfAnotherName"
    const QString folder = QDir(temporary.path()).filePath("tmp.kr_tmp1");
    // A name without a branch above ends up here too, so a new case needs its own branch.
    EXPECT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    Write(folder + "/kr_tmp1", "program");
    return {folder + "/kr_tmp1", folder + "/kr_tmp1"};
  }
};

TEST_P(DemoApplicationStepDRefusedTest, LeavesTheFileAlone) {
  const auto [path, stays] = Make(GetParam());
  const QByteArray before = Read(stays);
  RecordingApplication application;
  StartWith(application, {"-D", path.toStdString()});
  EXPECT_EQ(Read(stays), before);
  // Asks the predicate directly as well, so a file that stayed for some other reason does not pass
  // for a refusal.
  EXPECT_FALSE(DemoApplication::IsOwnTemporaryProgram(path));
}

const char* const kRefusedCases[] = {"AnyFile", "FolderOthersCanRead", "ProgramIsALink",
                                     "FolderOutsideTheTemporaryFolder", "OtherFileName", "FolderOfAnotherName"};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DemoApplicationStepDRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

}  // namespace demoapplicationupdatetest
