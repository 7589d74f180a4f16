// A store killed in the middle of a run of inserts and flushes: a child
// process inserts records in random key order and flushes every so often,
// telling the parent through a pipe how many records each finished flush
// holds; the parent kills it with SIGKILL by its pid at a table of kill points
// (after a number of inserts, at a write of a flush, at a write between
// flushes, at random moments). The files must then open, pass a walk of both
// trees and every record, and hold exactly the records of one finished flush,
// at least the last one reported.
#include "database/store/CdmStore.h"

#include "database/store/CdmBytes.h"
#include "database/store/tests/ChildProcess.h"
#include "database/store/tests/CdmStoreTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <random>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cdmdurabilitytest {

namespace {

using namespace cdm;
using namespace cdmtest;

constexpr int kRecords = 2400;
constexpr int kFlushEvery = 150;
constexpr int32_t kFinished = -2;

enum class Point { AfterInserts, FlushWrite, AnyWrite, Random };

struct KillPoint {
  Point point;
  int at;  //!< inserts, the write of a flush or any write counted from the start, or the microseconds of a random moment
};

std::vector<int32_t> Keys() {
  std::vector<int32_t> keys(kRecords);
  std::iota(keys.begin(), keys.end(), 0);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  return keys;
}

// Fields: 0 the unique long key; 1 an indexed text of 200 characters, so the
// index outgrows its node cache and evicted nodes overwrite flushed ones;
// 2 a payload of 200 to 600 bytes.
std::string KeyText(int32_t key) {
  std::string text = "key " + std::to_string(key * 7919 % kRecords);
  text.resize(200, '.');
  return text;
}

std::vector<uint8_t> Payload(int32_t key) {
  std::vector<uint8_t> bytes(static_cast<size_t>(200 + key % 400));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(key + i);
  return bytes;
}

//! The fields of the record of a key.
class Values : public CdmTestRecord {
public:
  void Set(int32_t key) { CdmTestRecord::Set(key, KeyText(key), Payload(key)); }
};

// The child's state, reached from the write hook.
Point stopPoint = Point::Random;
int stopAt = 0;
bool inFlush = false;
int flushWrites = 0;
int allWrites = 0;

void CountWrite(int64_t, int64_t) {
  ++allWrites;
  if (inFlush) ++flushWrites;
  if (stopPoint == Point::AnyWrite && allWrites == stopAt) WaitForKill();
  if (stopPoint == Point::FlushWrite && inFlush && flushWrites == stopAt) WaitForKill();
}

[[noreturn]] void RunChild(const std::string& base) {
  SetWriteHook(CountWrite);
  if (cdm_open_store(1, base.c_str()) != 1) ::_exit(2);
  cdm_set_write_through(1);
  // Small caches, so evicted nodes and pages overwrite flushed ones between flushes.
  cdm_current_store()->Index().SetCacheCapacity(50);
  cdm_current_store()->Data().SetCacheCapacity(50);
  if (!CdmCreateTestTable() || cdm_flush() != 1) ::_exit(3);
  Send(0);
  Values values;
  const std::vector<int32_t> keys = Keys();
  for (int done = 0; done < kRecords;) {
    if (stopPoint == Point::AfterInserts && done == stopAt) WaitForKill();
    values.Set(keys[static_cast<size_t>(done)]);
    int32_t record = -1;
    if (cdm_current_store()->Tables().InsertRecord(1, values.Get(), &record) != kStoreDone) ::_exit(4);
    ++done;
    if (done % kFlushEvery != 0) continue;
    inFlush = true;
    const int flushed = cdm_flush();
    inFlush = false;
    if (flushed != 1) ::_exit(5);
    Send(done);
  }
  if (stopPoint == Point::AfterInserts && stopAt == kRecords) WaitForKill();
  if (cdm_close_store() != 1) ::_exit(6);
  Send(kFinished);
  ::_exit(0);
}

class CdmDurabilityTest : public ::testing::TestWithParam<KillPoint> {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override {
    while (cdm_close_store() == 1) {
    }
  }
  std::string Base() const { return dir.filePath("K").toStdString(); }

  //! Runs the child to its kill point and kills it; the last flushed count it reported.
  int RunAndKill(const KillPoint& kill) {
    const Child child = StartChild([&](int reports) {
      reportPipe = reports;
      stopPoint = kill.point;
      stopAt = kill.at;
      RunChild(Base());
    });
    const pid_t pid = child.pid;
    std::vector<int32_t> messages;
    if (kill.point == Point::Random) {
      // The clock starts once the child's store exists.
      int32_t first = 0;
      EXPECT_EQ(::read(child.reports, &first, sizeof first), static_cast<ssize_t>(sizeof first));
      messages.push_back(first);
      std::this_thread::sleep_for(std::chrono::microseconds(kill.at));
    } else {
      int32_t message = 0;
      while (::read(child.reports, &message, sizeof message) == static_cast<ssize_t>(sizeof message)) {
        messages.push_back(message);
        if (message == kStopped || message == kFinished) break;
      }
      EXPECT_FALSE(messages.empty() || messages.back() != kStopped) << "the child never reached its kill point";
    }
    EXPECT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "the child failed with " << WEXITSTATUS(status);
    for (int32_t message : ReadMessages(child.reports)) messages.push_back(message);
    ::close(child.reports);
    int flushed = -1;
    for (int32_t message : messages) {
      if (message == kFinished) flushed = kRecords;
      if (message >= 0) flushed = std::max(flushed, message);
    }
    return flushed;
  }

  QTemporaryDir dir;
};

TEST_P(CdmDurabilityTest, AKilledRunKeepsEveryFlushedRecord) {
  const int reported = RunAndKill(GetParam());
  ASSERT_GE(reported, 0) << "the child never created its store";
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
    Values expected;
    expected.Set(key);
    ASSERT_EQ(read[2]->count, expected[2]->count);
    EXPECT_EQ(std::memcmp(read[2]->data, expected[2]->data, static_cast<size_t>(read[2]->count)), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(read[1]->data), KeyText(key).c_str());
    if (entry[6] == 0) keys.insert(key);
  }
  ASSERT_EQ(entries.size(), 2 * keys.size()) << "a record without both of its index entries";
  // The records are those of one finished flush: the first of the key order,
  // a whole number of flushes of them, at least as many as last reported.
  const std::vector<int32_t> order = Keys();
  const int present = static_cast<int>(keys.size());
  EXPECT_GE(present, reported);
  EXPECT_EQ(present % kFlushEvery, 0);
  EXPECT_EQ(keys, std::set<int32_t>(order.begin(), order.begin() + present));
  // The store goes on working.
  Values more;
  more.Set(kRecords + 1);
  int32_t record = -1;
  EXPECT_EQ(store.Tables().InsertRecord(1, more.Get(), &record), kStoreDone);
  EXPECT_EQ(cdm_close_store(), 1);
  EXPECT_FALSE(File::Exists(Base() + ".jnl"));
}

const KillPoint kKillPoints[] = {
    {Point::AfterInserts, 0},    {Point::AfterInserts, 1},      {Point::AfterInserts, 149},
    {Point::AfterInserts, 150},  {Point::AfterInserts, 1349},   {Point::AfterInserts, 2399},   {Point::AfterInserts, kRecords},
    {Point::FlushWrite, 1},      {Point::FlushWrite, 2},        {Point::FlushWrite, 7},
    {Point::FlushWrite, 40},     {Point::FlushWrite, 333},      {Point::FlushWrite, 1000},
    {Point::AnyWrite, 20},       {Point::AnyWrite, 500},        {Point::AnyWrite, 2500},
    {Point::AnyWrite, 3900},     {Point::Random, 0},            {Point::Random, 3000},
    {Point::Random, 20000},      {Point::Random, 70000},        {Point::Random, 150000},
    {Point::Random, 400000},
};

INSTANTIATE_TEST_SUITE_P(KillPoints, CdmDurabilityTest, ::testing::ValuesIn(kKillPoints));

} // namespace

}  // namespace cdmdurabilitytest
