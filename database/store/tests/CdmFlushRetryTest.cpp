// A flush that cannot write a changed block, as on a disk that is full, fails
// and leaves that block changed: once writes go through again, the next flush
// writes it, so what the caller changed reaches the files and nothing is lost.
// Writes are refused past a file-size limit (RLIMIT_FSIZE, with SIGXFSZ
// ignored) set in this process for the failing flush only.
#include "database/store/CdmStore.h"

#include "database/store/CdmBytes.h"
#include "database/store/tests/CdmStoreTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace cdmflushretrytest {

namespace {

using namespace cdm;

constexpr int32_t kRecords = 300;
constexpr int64_t kLimit = 64 * 1024;

// Fields: 0 the unique long key; 1 an indexed text of 200 characters; 2 a
// payload of 3,000 bytes, so each record has a page of its own and the last
// records' pages, like the index's last nodes, lie far past the limit.
std::string KeyText(int32_t key) {
  std::string text = "key " + std::to_string(key);
  text.resize(200, '.');
  return text;
}

std::vector<uint8_t> Payload(int32_t key, uint8_t fill) {
  std::vector<uint8_t> bytes(3000, fill);
  PutI32(bytes.data(), key);
  return bytes;
}

//! The fields of the record of a key.
class Values : public CdmTestRecord {
public:
  void Set(int32_t key, uint8_t fill) { CdmTestRecord::Set(key, KeyText(key), Payload(key, fill)); }
};

//! Refuses writes past limit bytes of any file while it lives.
class FileSizeLimit {
public:
  explicit FileSizeLimit(int64_t limit) {
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &before_), 0);
    const rlimit small{static_cast<rlim_t>(limit), before_.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  ~FileSizeLimit() {
    (void)::setrlimit(RLIMIT_FSIZE, &before_);
    (void)std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
};

//! A change made before the failing flush, and what the store holds after it.
struct Change {
  const char* name;
  bool remove; //!< the last record is deleted (its index entries lie in the last nodes); else its payload is rewritten
};

class CdmFlushRetryTest : public ::testing::TestWithParam<Change> {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cdm_open_store(1, Base().c_str()), 1);
    cdm_set_write_through(1);
    ASSERT_TRUE(CdmCreateTestTable());
    Values values;
    for (int32_t key = 0; key < kRecords; ++key) {
      values.Set(key, 'a');
      int32_t record = -1;
      ASSERT_EQ(cdm_current_store()->Tables().InsertRecord(1, values.Get(), &record), kStoreDone) << key;
      records.push_back(record);
    }
    ASSERT_EQ(cdm_flush(), 1);
  }
  void TearDown() override {
    while (cdm_close_store() == 1) {
    }
  }
  std::string Base() const { return dir.filePath("F").toStdString(); }

  QTemporaryDir dir;
  std::vector<int32_t> records;
};

TEST_P(CdmFlushRetryTest, AFlushAfterOneThatCouldNotWriteWritesWhatItLeft) {
  const Change& change = GetParam();
  const int32_t last = kRecords - 1;
  Values values;
  StoreTables& tables = cdm_current_store()->Tables();
  if (change.remove) {
    ASSERT_EQ(tables.DeleteRecord(1, records.back(), nullptr), kStoreDone);
  } else {
    values.Set(last, 'b');
    ASSERT_EQ(tables.UpdateRecord(1, records.back(), values.Get()), kStoreDone);
  }
  {
    const FileSizeLimit full(kLimit);
    EXPECT_EQ(cdm_flush(), 0);
  }
  ASSERT_EQ(cdm_flush(), 1);
  ASSERT_EQ(cdm_close_store(), 1);

  ASSERT_EQ(cdm_open_store(0, Base().c_str()), 1);
  Store& store = *cdm_current_store();
  // The changed record reads as changed, every other one as it was.
  for (int32_t key = 0; key < kRecords; ++key) {
    const int read = store.Tables().ReadRecord(1, records[static_cast<size_t>(key)], values.Get());
    if (key == last && change.remove) {
      EXPECT_NE(read, kStoreDone);
      continue;
    }
    ASSERT_EQ(read, kStoreDone) << key;
    const std::vector<uint8_t> expected = Payload(key, key == last ? 'b' : 'a');
    ASSERT_EQ(values[2]->count, static_cast<int32_t>(expected.size())) << key;
    EXPECT_EQ(std::vector<uint8_t>(values[2]->data, values[2]->data + values[2]->count), expected) << key;
  }
  // The index holds the entries of exactly the records left, two for each.
  std::vector<uint8_t> entry(2 * kMaxEntry, 0);
  BtreeFile& index = store.Index();
  ASSERT_TRUE(index.Rewind());
  ASSERT_TRUE(index.ReadCurrent(entry.data()));
  int entries = 0;
  while (GetI16(entry.data() + 4) != kEndTable) {
    ASSERT_EQ(store.Tables().ReadRecord(1, GetI32(entry.data()), values.Get()), kStoreDone);
    ++entries;
    ASSERT_EQ(index.Next(entry.data()), 0);
  }
  EXPECT_EQ(entries, 2 * (change.remove ? kRecords - 1 : kRecords));
}

INSTANTIATE_TEST_SUITE_P(Changes, CdmFlushRetryTest,
                         ::testing::Values(Change{"DeleteInTheLastNodes", true}, Change{"RewriteOfTheLastPage", false}),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace cdmflushretrytest
