// A file database killed during its first creation: a child process creates
// the database and stops at a chosen write of the store's files (or before
// any); the parent kills it with SIGKILL by its pid. Whatever the files then
// hold, a new creation at the same place must succeed and give a database
// that opens again; one that the child finished opens as it is.
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/store/CdmFile.h"
#include "database/store/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xidbcdm2createkilltest {

namespace {

using namespace filedbtest;

constexpr int32_t kStopped = -1;
constexpr int32_t kFinished = -2;

int reportPipe = -1;
int stopAt = 0;
int writes = 0;

void Send(int32_t message) { (void)!::write(reportPipe, &message, sizeof message); }

void StopAtWrite(int64_t, int64_t) {
  if (++writes != stopAt)
    return;
  Send(kStopped);
  for (;;)
    ::pause();
}

void CountWrite(int64_t, int64_t) { ++writes; }

class CDM2CreateKillTest : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  //! The writes of one whole creation, counted in a folder of its own.
  int WritesOfACreation() {
    dbtest::TempDirectory other;
    XiHandle<XiDbCDM2DatabaseImp> database = Make();
    writes = 0;
    cdm::SetWriteHook(CountWrite);
    const bool created = database->Create(XiString((other.Path() + "/shop").toUtf8().constData()), "", "", "");
    cdm::SetWriteHook(nullptr);
    EXPECT_TRUE(created) << dbtest::ErrorLine(database->GetErrorRef());
    EXPECT_TRUE(database->Close(false));
    return writes;
  }

  //! Runs a creation in a child stopped at the write and kills it; true when the child finished first.
  bool CreateAndKill(int write) {
    const cdmtest::Child child = cdmtest::StartChild([&](int reports) {
      reportPipe = reports;
      stopAt = write;
      writes = 0;
      cdm::SetWriteHook(StopAtWrite);
      XiHandle<XiDbCDM2DatabaseImp> database = Make();
      if (!database->Create(Location(), "", "", ""))
        ::_exit(2);
      Send(kFinished);
      for (;;)
        ::pause(); // killed like the others, before any close
    });
    int32_t message = 0;
    const bool read = ::read(child.reports, &message, sizeof message) == static_cast<ssize_t>(sizeof message);
    EXPECT_TRUE(read) << "the child ended before its kill point";
    EXPECT_EQ(::kill(child.pid, SIGKILL), 0);
    int status = 0;
    EXPECT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    ::close(child.reports);
    return read && message == kFinished;
  }
};

TEST_F(CDM2CreateKillTest, AKilledCreationNeverBlocksTheNextOne) {
  // Mended: some kills left files that neither opened nor let a creation
  // start again.
  const int total = WritesOfACreation();
  ASSERT_GT(total, 0);
  for (int write = 1; write <= total + 1; ++write) {
    const bool finished = CreateAndKill(write);
    EXPECT_EQ(finished, write > total) << write;
    XiHandle<XiDbCDM2DatabaseImp> database = Make();
    if (finished) {
      EXPECT_TRUE(database->Open(Location(), "", "", "")) << write << " " << dbtest::ErrorLine(database->GetErrorRef());
    } else {
      EXPECT_FALSE(database->Open(Location(), "", "", "")) << write;
      EXPECT_TRUE(database->Create(Location(), "", "", "")) << write << " " << dbtest::ErrorLine(database->GetErrorRef());
    }
    ASSERT_TRUE(AddCustomers(*database, {"Ann"})) << write;
    EXPECT_TRUE(database->Close(false)) << write;
    XiHandle<XiDbCDM2DatabaseImp> again = Make();
    ASSERT_TRUE(again->Open(Location(), "", "", "")) << write << " " << dbtest::ErrorLine(again->GetErrorRef());
    EXPECT_EQ(Names(*again), (std::vector<std::string>{"1:Ann"})) << write;
    EXPECT_TRUE(again->Close(false));
    for (const QString& name : QDir(dir.Path()).entryList(QDir::Files))
      EXPECT_TRUE(QFile::remove(dir.Path() + "/" + name));
  }
}

} // namespace

}  // namespace xidbcdm2createkilltest
