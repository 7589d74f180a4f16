// A store stopped in the middle of one transaction that deletes many records:
// a child process opens a flushed store of records, deletes two thirds of them
// in random order through caches of 50 blocks (so changed nodes and pages are
// given back to their files long before the commit) and commits with one
// flush. The parent either kills it with SIGKILL at a table of points (a write
// during the deletes, a write of the commit, a random moment, after the
// commit), or lets it run into a file-size limit, as on a full disk, at a
// table of limits. The files must then open, pass a walk of both trees and
// every record, and hold exactly the records before the transaction or
// exactly those after it, the latter whenever the child saw its commit succeed.
#include "database/store/CdmStore.h"

#include "database/store/CdmBytes.h"
#include "database/store/tests/ChildProcess.h"
#include "database/store/tests/CdmStoreTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cdmdeletedurabilitytest {

namespace {

using namespace cdm;
using namespace cdmtest;

constexpr int kRecords = 2400;
constexpr int32_t kCommitted = -2; // sent by a child whose commit returned success
constexpr int32_t kFailed = -3;    // sent by a child whose deletes or commit failed

bool Kept(int32_t key) { return key % 3 == 0; }

// Fields: 0 the unique long key; 1 an indexed text of 200 characters, so the
// index has many nodes and the deletes merge them; 2 a payload of 200 to 600 bytes.
std::string KeyText(int32_t key) {
  std::string text = "key " + std::to_string(key * 7919 % kRecords);
  text.resize(200, '.');
  return text;
}

std::vector<uint8_t> Payload(int32_t key) {
  std::vector<uint8_t> bytes(static_cast<size_t>(200 + key % 400));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(key * 3 + i);
  return bytes;
}

//! The fields of the record of a key.
class Values : public CdmTestRecord {
public:
  void Set(int32_t key) { CdmTestRecord::Set(key, KeyText(key), Payload(key)); }
};

enum class Stop { AnyWrite, CommitWrite, Random, AfterCommit, FileLimit };

struct StopPoint {
  Stop stop;
  int64_t at; //!< the write counted from the first delete or from the commit, the microseconds of a random moment, or the file-size limit in bytes
};

void PrintTo(const StopPoint& point, std::ostream* out) {
  static const char* const kNames[] = {"any write", "commit write", "random moment", "after the commit", "file limit"};
  *out << kNames[static_cast<int>(point.stop)] << " " << point.at;
}

// The child's state, reached from the write hook.
StopPoint stopPoint{Stop::Random, 0};
bool inCommit = false;
int64_t commitWrites = 0;
int64_t allWrites = 0;

void CountWrite(int64_t, int64_t) {
  ++allWrites;
  if (inCommit) ++commitWrites;
  if (stopPoint.stop == Stop::AnyWrite && allWrites == stopPoint.at) WaitForKill();
  if (stopPoint.stop == Stop::CommitWrite && inCommit && commitWrites == stopPoint.at) WaitForKill();
}

//! Writes are refused past limit bytes of any file, as on a disk that is full.
bool LimitFileSizes(int64_t limit) {
  (void)std::signal(SIGXFSZ, SIG_IGN);
  const rlimit small{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

[[noreturn]] void RunChild(const std::string& base, const std::vector<std::pair<int32_t, int32_t>>& deleted) {
  if (cdm_open_store(0, base.c_str()) != 1) ::_exit(2);
  cdm_set_write_through(1);
  cdm_current_store()->Index().SetCacheCapacity(50);
  cdm_current_store()->Data().SetCacheCapacity(50);
  if (stopPoint.stop == Stop::FileLimit && !LimitFileSizes(stopPoint.at)) ::_exit(3);
  SetWriteHook(CountWrite);
  Send(0);
  Values values;
  for (const auto& [key, record] : deleted) {
    values.Set(key);
    if (cdm_current_store()->Tables().DeleteRecord(1, record, values.Get()) == kStoreDone) continue;
    // A delete half done is not committed: the journal puts back the flushed files at the next open.
    Send(kFailed);
    ::_exit(0);
  }
  inCommit = true;
  const bool committed = cdm_flush() == 1;
  inCommit = false;
  Send(committed ? kCommitted : kFailed);
  if (stopPoint.stop == Stop::AfterCommit) WaitForKill();
  // After a failed commit the close tries it again; what it cannot write, the journal puts back.
  (void)cdm_close_store();
  ::_exit(0);
}

class CdmDeleteDurabilityTest : public ::testing::TestWithParam<StopPoint> {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cdm_open_store(1, Base().c_str()), 1);
    cdm_set_write_through(1);
    ASSERT_TRUE(CdmCreateTestTable());
    Values values;
    for (int32_t key = 0; key < kRecords; ++key) {
      values.Set(key);
      int32_t record = -1;
      ASSERT_EQ(cdm_current_store()->Tables().InsertRecord(1, values.Get(), &record), kStoreDone) << key;
      if (!Kept(key)) deleted.emplace_back(key, record);
    }
    ASSERT_EQ(cdm_close_store(), 1);
    std::shuffle(deleted.begin(), deleted.end(), std::mt19937(5));
  }
  void TearDown() override {
    while (cdm_close_store() == 1) {
    }
  }
  std::string Base() const { return dir.filePath("D").toStdString(); }

  //! Runs the child to its stop; whether it reported its commit done.
  bool RunAndStop(const StopPoint& stop) {
    const Child child = StartChild([&](int reports) {
      reportPipe = reports;
      stopPoint = stop;
      RunChild(Base(), deleted);
    });
    std::vector<int32_t> messages;
    int32_t message = 0;
    if (stop.stop == Stop::Random) {
      // The clock starts once the child's store is open.
      EXPECT_EQ(::read(child.reports, &message, sizeof message), static_cast<ssize_t>(sizeof message));
      std::this_thread::sleep_for(std::chrono::microseconds(stop.at));
      EXPECT_EQ(::kill(child.pid, SIGKILL), 0);
    } else {
      while (::read(child.reports, &message, sizeof message) == static_cast<ssize_t>(sizeof message)) {
        messages.push_back(message);
        if (message == kStopped) break;
      }
      if (stop.stop != Stop::FileLimit) {
        EXPECT_FALSE(messages.empty() || messages.back() != kStopped) << "the child never reached its stop";
        EXPECT_EQ(::kill(child.pid, SIGKILL), 0);
      }
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "the child failed with " << WEXITSTATUS(status);
    for (int32_t late : ReadMessages(child.reports)) messages.push_back(late);
    ::close(child.reports);
    return std::find(messages.begin(), messages.end(), kCommitted) != messages.end();
  }

  QTemporaryDir dir;
  std::vector<std::pair<int32_t, int32_t>> deleted; //!< key and record number, in the order the child deletes them
};

TEST_P(CdmDeleteDurabilityTest, AStoppedDeleteLeavesTheRecordsBeforeOrAfterItWhole) {
  const bool committed = RunAndStop(GetParam());
  ASSERT_EQ(cdm_open_store(0, Base().c_str()), 1);
  Store& store = *cdm_current_store();
  ASSERT_EQ(CdmWalkTree(store.Definitions(), CompareDefinitions).size(), 1u);
  const std::vector<std::vector<uint8_t>> entries = CdmWalkTree(store.Index(), store.Indexes().IndexCompare());
  // Every index entry names a record that reads back whole and matches it.
  Values read;
  std::set<int32_t> keys;
  for (const std::vector<uint8_t>& entry : entries) {
    ASSERT_EQ(store.Tables().ReadRecord(1, GetI32(entry.data()), read.Get()), kStoreDone);
    const int32_t key = GetI32(read[0]->data);
    const std::vector<uint8_t> payload = Payload(key);
    ASSERT_EQ(read[2]->count, static_cast<int32_t>(payload.size()));
    EXPECT_EQ(std::memcmp(read[2]->data, payload.data(), payload.size()), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(read[1]->data), KeyText(key).c_str());
    if (entry[6] == 0) keys.insert(key);
  }
  ASSERT_EQ(entries.size(), 2 * keys.size()) << "a record without both of its index entries";
  std::set<int32_t> before;
  std::set<int32_t> after;
  for (int32_t key = 0; key < kRecords; ++key) {
    before.insert(key);
    if (Kept(key)) after.insert(key);
  }
  if (committed) {
    EXPECT_EQ(keys, after);
  } else {
    EXPECT_TRUE(keys == before || keys == after) << keys.size() << " records";
  }
  // The store goes on working.
  Values more;
  more.Set(kRecords + 1);
  int32_t record = -1;
  EXPECT_EQ(store.Tables().InsertRecord(1, more.Get(), &record), kStoreDone);
  EXPECT_EQ(cdm_close_store(), 1);
  EXPECT_FALSE(File::Exists(Base() + ".jnl"));
}

const StopPoint kStopPoints[] = {
    {Stop::AnyWrite, 1},       {Stop::AnyWrite, 3},        {Stop::AnyWrite, 30},      {Stop::AnyWrite, 150},
    {Stop::AnyWrite, 700},     {Stop::CommitWrite, 1},     {Stop::CommitWrite, 2},    {Stop::CommitWrite, 9},
    {Stop::CommitWrite, 60},   {Stop::CommitWrite, 100},   {Stop::Random, 0},         {Stop::Random, 5000},
    {Stop::Random, 30000},     {Stop::Random, 120000},     {Stop::AfterCommit, 0},    {Stop::FileLimit, 4096},
    {Stop::FileLimit, 65536},  {Stop::FileLimit, 800000},  {Stop::FileLimit, 1500000}, {Stop::FileLimit, 1900000},
    {Stop::FileLimit, 2200000}, {Stop::FileLimit, 2400000}, {Stop::FileLimit, 2450000}, {Stop::FileLimit, 8000000},
};

INSTANTIATE_TEST_SUITE_P(StopPoints, CdmDeleteDurabilityTest, ::testing::ValuesIn(kStopPoints));

} // namespace

}  // namespace cdmdeletedurabilitytest
