// The writes and syncs a commit spends on each of a store's files, seen
// through the file hook: a file the transaction left as it was is neither
// written nor forced, and the space entries of pages spread over the data
// file reach the space file a journal chunk at a write, not a page at a write.
#include "database/store/CdmStore.h"

#include "database/store/CdmBytes.h"
#include "database/store/CdmFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace cdmcommitwritestest {

namespace {

using namespace cdm;

struct FileCounts {
  std::map<std::string, int> writes; //!< by file extension
  std::map<std::string, int> syncs;  //!< by file extension
  std::vector<std::string> faults;
  bool journalUnsynced = false;
};

FileCounts counts;

std::string ExtensionOfDescriptor(int descriptor) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  const ssize_t size = ::readlink(link.c_str(), path, sizeof path - 1);
  if (size <= 0) return "";
  const std::string name(path, static_cast<size_t>(size));
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

void CountEvent(FileEvent event, int descriptor, int64_t offset, int64_t) {
  const std::string extension = ExtensionOfDescriptor(descriptor);
  if (event == FileEvent::Synced) {
    ++counts.syncs[extension];
    if (extension == ".jnl") counts.journalUnsynced = false;
    return;
  }
  ++counts.writes[extension];
  if (extension == ".jnl") counts.journalUnsynced = true;
  else if (counts.journalUnsynced)
    counts.faults.push_back(extension + " written at " + std::to_string(offset) + " before the journal was synced");
}

class CdmCommitWritesTest : public testing::TestWithParam<int32_t> {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override {
    SetFileHook(nullptr);
    while (cdm_close_store() == 1) {
    }
  }

  std::string Base() const { return dir.path().toStdString() + "/c"; }

  //! A flushed store of one table of `rows` records (an indexed key and a text), their record numbers in records_.
  void MakeStore(int32_t rows) {
    ASSERT_EQ(cdm_open_store(1, Base().c_str()), 1);
    cdm_set_write_through(1);
    const uint8_t header[] = {2, 0, 0, 0};
    const uint8_t types[] = {2, 0xC4, 5, 0};
    ASSERT_EQ(cdm_current_store()->Tables().CreateTable(header, types, nullptr, nullptr), 1);
    CdmVec* fields[2] = {cdm_vec_new(1, 16), cdm_vec_new(1, 16)};
    for (int32_t key = 0; key < rows; ++key) {
      for (CdmVec* field : fields) field->count = 0;
      uint8_t bytes[4];
      PutI32(bytes, key);
      (void)cdm_vec_append(fields[0], 4, bytes);
      const std::string payload(static_cast<size_t>(20 + key % 30), char('a' + key % 26));
      (void)cdm_vec_append(fields[1], static_cast<int32_t>(payload.size()), payload.data());
      int32_t record = -1;
      ASSERT_EQ(cdm_current_store()->Tables().InsertRecord(1, fields, &record), kStoreDone) << key;
      records_.push_back(record);
    }
    for (CdmVec* field : fields) cdm_vec_free(field);
    ASSERT_EQ(cdm_flush(), 1);
  }

  //! Deletes every step-th record and commits, the file events counted.
  void DeleteSpreadAndCommit(int32_t rows, int32_t step) {
    step_ = step;
    counts = FileCounts();
    SetFileHook(CountEvent);
    for (int32_t key = 0; key < rows; key += step)
      ASSERT_EQ(cdm_current_store()->Tables().DeleteRecord(1, records_[static_cast<size_t>(key)], nullptr), kStoreDone)
          << key;
    ASSERT_EQ(cdm_flush(), 1);
    SetFileHook(nullptr);
  }

  //! Reopened, the store reads every record but the deleted ones.
  void ExpectOnlyTheDeletedGone(int32_t rows) {
    ASSERT_EQ(cdm_close_store(), 1);
    ASSERT_EQ(cdm_open_store(0, Base().c_str()), 1);
    CdmVec* fields[2] = {cdm_vec_new(1, 16), cdm_vec_new(1, 16)};
    for (int32_t key = 0; key < rows; ++key) {
      const int read = cdm_current_store()->Tables().ReadRecord(1, records_[static_cast<size_t>(key)], fields);
      EXPECT_EQ(read, key % step_ == 0 ? 0 : 1) << key;
    }
    for (CdmVec* field : fields) cdm_vec_free(field);
  }

  QTemporaryDir dir;
  std::vector<int32_t> records_;
  int32_t step_ = 1;
};

// Deleting records changes no table definition: the definition file keeps
// its nodes and header, so the commit neither writes it nor forces it.
TEST_P(CdmCommitWritesTest, ACommitThatChangesNoDefinitionLeavesTheDefinitionFileAlone) {
  const int32_t rows = GetParam();
  MakeStore(rows);
  DeleteSpreadAndCommit(rows, rows / 1000);
  EXPECT_EQ(counts.writes[".def"], 0);
  EXPECT_EQ(counts.syncs[".def"], 0);
  // The files the deletes changed are forced once each, the journal before and after.
  EXPECT_EQ(counts.syncs[".idx"], 1);
  EXPECT_EQ(counts.syncs[".dat"], 1);
  EXPECT_EQ(counts.syncs[".inf"], 1);
  EXPECT_EQ(counts.syncs[".jnl"], 2);
  EXPECT_TRUE(counts.faults.empty()) << counts.faults.size() << " faults, the first: " << counts.faults.front();
  ExpectOnlyTheDeletedGone(rows);
}

// Deletes of every 400th record free room on pages all over the data file,
// some pages apart (a page holds some 80 records); their space entries, two
// bytes each, reach the space file in one write for each 4,096 bytes of its
// table, not one for each page.
TEST_P(CdmCommitWritesTest, TheSpaceEntriesOfSpreadPagesGoOutAChunkAtAWrite) {
  const int32_t rows = GetParam();
  MakeStore(rows);
  const int64_t table = 16 + 2 * static_cast<int64_t>(cdm_current_store()->Data().PageCount());
  DeleteSpreadAndCommit(rows, 400);
  ASSERT_GT(rows / 400, 2 + table / 4096);
  EXPECT_LE(counts.writes[".inf"], 1 + (table + 4095) / 4096) << table << " bytes of space table";
  EXPECT_GE(counts.writes[".inf"], 1);
  EXPECT_TRUE(counts.faults.empty()) << counts.faults.size() << " faults, the first: " << counts.faults.front();
  ExpectOnlyTheDeletedGone(rows);
}

INSTANTIATE_TEST_SUITE_P(Rows, CdmCommitWritesTest, testing::Values(20000, 60000));

} // namespace

} // namespace cdmcommitwritestest
