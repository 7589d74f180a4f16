// The order in which a store's files reach the disk, seen through the file
// hook: a journal record is synced before the page it keeps is overwritten,
// and every file is synced before the commit that empties the journal; a
// commit writes and syncs only the files it changed, a chunk at a write.
// A killed child cannot show this: the page cache outlives it.
#include "database/store/CdmStore.h"

#include "database/store/CdmBytes.h"
#include "database/store/CdmFile.h"
#include "database/store/CdmJournal.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cdmsyncordertest {

namespace {

using namespace cdm;

struct Order {
  std::map<std::string, bool> unsynced; //!< by file extension: written since its last sync
  std::vector<std::string> faults;
  int journalRecords = 0;
  int journalEnds = 0;  //!< writes of the zeroed header that empties the journal
  std::vector<int64_t> journalSizes;  //!< the journal's length at each of its syncs
  int commits = 0;
  int syncs = 0;
  std::map<std::string, int> writes;      //!< by file extension
  std::map<std::string, int> synced;      //!< syncs, by file extension
  std::map<std::string, int64_t> written; //!< bytes, by file extension
};

Order order;

std::string ExtensionOf(int descriptor) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  const ssize_t size = ::readlink(link.c_str(), path, sizeof path - 1);
  if (size <= 0) return "";
  const std::string name(path, static_cast<size_t>(size));
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

//! Whether the journal open as descriptor holds a transaction: a header of a
//! known magic. A commit either cuts the journal or zeroes its header.
bool HoldsTransaction(int descriptor) {
  uint8_t magic[4] = {};
  if (::pread(descriptor, magic, sizeof magic, 0) != static_cast<ssize_t>(sizeof magic)) return false;
  return GetU32(magic) == 0x324A4443 || GetU32(magic) == 0x4A4D4443;  // "CDJ2", "CDMJ"
}

void Record(FileEvent event, int descriptor, int64_t offset, int64_t size) {
  const std::string extension = ExtensionOf(descriptor);
  if (event == FileEvent::Written) {
    ++order.writes[extension];
    order.written[extension] += size;
    if (extension == ".jnl" && offset == 0 && size == Journal::kHeaderBytes) ++order.journalEnds;
    else if (extension == ".jnl") ++order.journalRecords;
    else if (order.unsynced[".jnl"])
      order.faults.push_back(extension + " written at " + std::to_string(offset) + " before the journal was synced");
    order.unsynced[extension] = true;
    return;
  }
  order.unsynced[extension] = false;
  ++order.syncs;
  struct stat info {};
  if (extension == ".jnl" && ::fstat(descriptor, &info) == 0) order.journalSizes.push_back(info.st_size);
  ++order.synced[extension];
  if (extension != ".jnl" || HoldsTransaction(descriptor)) return;
  ++order.commits;
  for (const auto& [file, unsynced] : order.unsynced)
    if (unsynced) order.faults.push_back(file + " not synced before the journal was emptied");
}

TEST(CdmSyncOrderTest, JournalRecordsAndFilesAreSyncedBeforeWhatReliesOnThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = dir.path().toStdString() + "/s";
  order = Order();
  SetFileHook(Record);
  ASSERT_EQ(cdm_open_store(1, base.c_str()), 1);
  cdm_set_write_through(1);
  const uint8_t header[] = {2, 0, 0, 0};
  const uint8_t types[] = {2, 0xC4, 5, 0};
  ASSERT_EQ(cdm_current_store()->Tables().CreateTable(header, types, nullptr, nullptr), 1);
  ASSERT_EQ(cdm_flush(), 1);
  CdmVec* fields[2] = {cdm_vec_new(1, 16), cdm_vec_new(1, 16)};
  // Records added a few at a time between flushes land on pages already
  // flushed, so the journal keeps their images before they are overwritten.
  for (int32_t key = 0; key < 400; ++key) {
    for (CdmVec* field : fields) field->count = 0;
    uint8_t bytes[4];
    PutI32(bytes, key);
    (void)cdm_vec_append(fields[0], 4, bytes);
    const std::string payload(static_cast<size_t>(40 + key % 60), char('a' + key % 26));
    (void)cdm_vec_append(fields[1], static_cast<int32_t>(payload.size()), payload.data());
    int32_t record = -1;
    ASSERT_EQ(cdm_current_store()->Tables().InsertRecord(1, fields, &record), kStoreDone) << key;
    if (key % 25 == 24) {
      ASSERT_EQ(cdm_flush(), 1) << key;
    }
  }
  for (CdmVec* field : fields) cdm_vec_free(field);
  EXPECT_EQ(cdm_close_store(), 1);
  SetFileHook(nullptr);
  EXPECT_GT(order.journalRecords, 0);
  EXPECT_GT(order.commits, 10);
  EXPECT_TRUE(order.faults.empty()) << order.faults.size() << " faults, the first: " << order.faults.front();
}

//! Inserts the records key = first .. first + count - 1 (the key indexed, a text beside it) into
//! table 1, flushing every 2,000: their record numbers, in key order.
std::vector<int32_t> InsertKeys(int32_t first, int32_t count) {
  std::vector<int32_t> records;
  CdmVec* fields[2] = {cdm_vec_new(1, 16), cdm_vec_new(1, 16)};
  for (int32_t key = first; key < first + count; ++key) {
    for (CdmVec* field : fields) field->count = 0;
    uint8_t bytes[4];
    PutI32(bytes, key);
    (void)cdm_vec_append(fields[0], 4, bytes);
    const std::string payload(static_cast<size_t>(20 + key % 30), char('a' + key % 26));
    (void)cdm_vec_append(fields[1], static_cast<int32_t>(payload.size()), payload.data());
    int32_t record = -1;
    if (cdm_current_store()->Tables().InsertRecord(1, fields, &record) != kStoreDone) break;
    records.push_back(record);
    if (key % 2000 == 1999 && cdm_flush() != 1) break;
  }
  for (CdmVec* field : fields) cdm_vec_free(field);
  return records;
}

class CdmSyncCountTest : public testing::TestWithParam<int32_t> {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override {
    SetFileHook(nullptr);
    while (cdm_close_store() == 1) {
    }
  }

  //! A flushed store of `rows` records of one table, whose record numbers go
  //! to records_; with cache, its index and data files keep that many blocks.
  void MakeStore(int32_t rows, int cache = 0) {
    ASSERT_EQ(cdm_open_store(1, Base().c_str()), 1);
    cdm_set_write_through(1);
    if (cache > 0) {
      cdm_current_store()->Index().SetCacheCapacity(cache);
      cdm_current_store()->Data().SetCacheCapacity(cache);
    }
    const uint8_t header[] = {2, 0, 0, 0};
    const uint8_t types[] = {2, 0xC4, 5, 0};
    ASSERT_EQ(cdm_current_store()->Tables().CreateTable(header, types, nullptr, nullptr), 1);
    records_ = InsertKeys(0, rows);
    ASSERT_EQ(records_.size(), static_cast<size_t>(rows));
    ASSERT_EQ(cdm_flush(), 1);
  }

  //! Deletes every step-th record (by default every (rows / 1,000)th) and commits, the file
  //! events going to order.
  void DeleteSpreadAndCommit(int32_t rows, int32_t step = 0) {
    step_ = step > 0 ? step : rows / 1000;
    order = Order();
    SetFileHook(Record);
    for (int32_t key = 0; key < rows; key += step_)
      ASSERT_EQ(cdm_current_store()->Tables().DeleteRecord(1, records_[static_cast<size_t>(key)], nullptr), kStoreDone)
          << key;
    ASSERT_EQ(cdm_flush(), 1);
    SetFileHook(nullptr);
  }

  //! Reopens the store: the deleted records are gone, the others read, and new records go in.
  void ExpectOnlyTheDeletedGone(int32_t rows) {
    ASSERT_EQ(cdm_close_store(), 1);
    ASSERT_EQ(cdm_open_store(0, Base().c_str()), 1);
    CdmVec* fields[2] = {cdm_vec_new(1, 16), cdm_vec_new(1, 16)};
    for (int32_t key = 0; key < rows; ++key) {
      const int read = cdm_current_store()->Tables().ReadRecord(1, records_[static_cast<size_t>(key)], fields);
      EXPECT_EQ(read, key % step_ == 0 ? 0 : 1) << key;
    }
    for (CdmVec* field : fields) cdm_vec_free(field);
    EXPECT_EQ(InsertKeys(rows, 1000).size(), 1000u);
    EXPECT_EQ(cdm_close_store(), 1);
  }

  std::string Base() const { return dir.path().toStdString() + "/s"; }

  QTemporaryDir dir;
  std::vector<int32_t> records_;
  int32_t step_ = 1;
};

// Deleting records merges index nodes and frees blocks; a freed block waits
// for the commit like every other changed node, so the commit's syncs are the
// journal's once and each file's, however many records it deletes.
TEST_P(CdmSyncCountTest, ACommitDeletingAThousandSpreadRecordsSyncsABoundedNumberOfTimes) {
  const int32_t rows = GetParam();
  MakeStore(rows);
  DeleteSpreadAndCommit(rows);
  // The journal before the first write-back and after it is emptied, and each of the four files once.
  EXPECT_LE(order.syncs, 6);
  EXPECT_EQ(order.commits, 1);
  EXPECT_TRUE(order.faults.empty()) << order.faults.size() << " faults, the first: " << order.faults.front();
  // The freed blocks reached the file as a free chain: the store opens, the
  // deleted records are gone, the others read, and new records reuse the blocks.
  ExpectOnlyTheDeletedGone(rows);
}

// Every leaf of the index loses records, so the changed nodes lie side by
// side: the journal takes their flushed images in one write for each
// megabyte, and the nodes go back to the index file a run of them at a write.
TEST_P(CdmSyncCountTest, ACommitWritesItsJournalRecordsAndNeighbouringNodesTogether) {
  const int32_t rows = GetParam();
  MakeStore(rows);
  DeleteSpreadAndCommit(rows);
  ASSERT_GT(order.written[".jnl"], 0);
  EXPECT_LE(order.writes[".jnl"] - order.journalEnds, 1 + order.written[".jnl"] / static_cast<int64_t>(Journal::kPendingBytes))
      << order.written[".jnl"] << " bytes";
  const int64_t nodes = order.written[".idx"] / 4096;
  ASSERT_GT(nodes, 4);
  // The header is written apart, in two pieces.
  EXPECT_LE(order.writes[".idx"] - 2, nodes / 4) << nodes << " nodes";
  EXPECT_TRUE(order.faults.empty()) << order.faults.size() << " faults, the first: " << order.faults.front();
  ExpectOnlyTheDeletedGone(rows);
}

// A commit empties the journal without cutting it: the next commit's records
// go over the kept ones, so no sync of the journal in either changes its
// length but one that grows it.
TEST_P(CdmSyncCountTest, ACommitKeepsTheJournalsLengthForTheNext) {
  const int32_t rows = GetParam();
  MakeStore(rows);
  DeleteSpreadAndCommit(rows);
  const std::vector<int64_t> first = order.journalSizes;
  SetFileHook(Record);
  ASSERT_EQ(InsertKeys(rows, 500).size(), 500u);
  ASSERT_EQ(cdm_flush(), 1);
  SetFileHook(nullptr);
  EXPECT_EQ(order.commits, 2);
  ASSERT_FALSE(first.empty());
  EXPECT_GT(first.front(), 0);
  for (size_t sync = 1; sync < order.journalSizes.size(); ++sync)
    EXPECT_GE(order.journalSizes[sync], order.journalSizes[sync - 1]) << "sync " << sync;
  EXPECT_TRUE(order.faults.empty()) << order.faults.size() << " faults, the first: " << order.faults.front();
}

class CdmSmallCacheSyncCountTest : public CdmSyncCountTest {};

// Caches of 50 blocks are full of changed ones long before the commit, so
// every block read gives one back to its file. The journal is then synced
// once for every cacheful of changed blocks, not once for each block given back.
TEST_P(CdmSmallCacheSyncCountTest, ADeleteThroughFullCachesSyncsOncePerCachefulOfChangedBlocks) {
  constexpr int kCache = 50;
  const int32_t rows = GetParam();
  MakeStore(rows, kCache);
  DeleteSpreadAndCommit(rows);
  // A delete changes its record's page and its index leaf (a merge, the leaf
  // beside it): 1,000 deletes change at most 3,000 blocks, each given back at
  // most once before the commit, whose syncs are the 6 above.
  EXPECT_LE(order.syncs, 6 + 3000 / kCache) << order.syncs;
  EXPECT_EQ(order.commits, 1);
  EXPECT_TRUE(order.faults.empty()) << order.faults.size() << " faults, the first: " << order.faults.front();
  ExpectOnlyTheDeletedGone(rows);
}

class CdmCommitWritesTest : public CdmSyncCountTest {};

// Deleting records changes no table definition: the definition file keeps
// its nodes and header, so the commit neither writes it nor forces it.
TEST_P(CdmCommitWritesTest, ACommitThatChangesNoDefinitionLeavesTheDefinitionFileAlone) {
  const int32_t rows = GetParam();
  MakeStore(rows);
  DeleteSpreadAndCommit(rows);
  EXPECT_EQ(order.writes[".def"], 0);
  EXPECT_EQ(order.synced[".def"], 0);
  // The files the deletes changed are forced once each, the journal before and after.
  EXPECT_EQ(order.synced[".idx"], 1);
  EXPECT_EQ(order.synced[".dat"], 1);
  EXPECT_EQ(order.synced[".inf"], 1);
  EXPECT_EQ(order.synced[".jnl"], 2);
  EXPECT_TRUE(order.faults.empty()) << order.faults.size() << " faults, the first: " << order.faults.front();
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
  EXPECT_LE(order.writes[".inf"], 1 + (table + 4095) / 4096) << table << " bytes of space table";
  EXPECT_GE(order.writes[".inf"], 1);
  EXPECT_TRUE(order.faults.empty()) << order.faults.size() << " faults, the first: " << order.faults.front();
  ExpectOnlyTheDeletedGone(rows);
}

class CdmJournalGatherTest : public CdmSyncCountTest {};

// Deleting every twentieth record changes every index leaf and data page: far
// more images of flushed nodes than one megabyte of journal records holds.
// They go to the journal as each megabyte gathers, written but not synced and
// nothing of the other files overwritten; a stop then (the files copied as a
// killed run leaves them) comes back to the last commit with every record, and
// the commit itself still syncs each file once.
TEST_P(CdmJournalGatherTest, RecordsPastAMegabyteGoToTheJournalAsTheyGatherAndAStopThenLosesNothing) {
  const int32_t rows = GetParam();
  MakeStore(rows);
  step_ = 20;
  order = Order();
  SetFileHook(Record);
  for (int32_t key = 0; key < rows; key += step_)
    ASSERT_EQ(cdm_current_store()->Tables().DeleteRecord(1, records_[static_cast<size_t>(key)], nullptr), kStoreDone)
        << key;
  Order gathered = order;
  QTemporaryDir stopped;
  ASSERT_TRUE(stopped.isValid());
  const std::string copy = stopped.path().toStdString() + "/s";
  for (const char* extension : {".idx", ".dat", ".inf", ".def", ".jnl"}) {
    const QString from = QString::fromStdString(Base() + extension);
    if (!QFile::exists(from)) continue;
    ASSERT_TRUE(QFile::copy(from, QString::fromStdString(copy + extension))) << extension;
  }
  ASSERT_EQ(cdm_flush(), 1);
  SetFileHook(nullptr);
  EXPECT_GT(gathered.written[".jnl"], static_cast<int64_t>(Journal::kPendingBytes));
  // A megabyte at a write: no write holds much more than one.
  EXPECT_GE(gathered.writes[".jnl"] * static_cast<int64_t>(Journal::kPendingBytes + 2 * Journal::kChunk),
            gathered.written[".jnl"])
      << gathered.writes[".jnl"] << " writes";
  EXPECT_EQ(gathered.syncs, 0);
  for (const char* extension : {".idx", ".dat", ".inf", ".def"}) EXPECT_EQ(gathered.writes[extension], 0) << extension;
  EXPECT_LE(order.syncs, 6);
  EXPECT_EQ(order.commits, 1);
  EXPECT_TRUE(order.faults.empty()) << order.faults.size() << " faults, the first: " << order.faults.front();
  ExpectOnlyTheDeletedGone(rows);
  // The stopped copy: the journal puts back what it kept, and every record reads.
  ASSERT_EQ(cdm_open_store(0, copy.c_str()), 1);
  CdmVec* fields[2] = {cdm_vec_new(1, 16), cdm_vec_new(1, 16)};
  for (int32_t key = 0; key < rows; ++key)
    EXPECT_EQ(cdm_current_store()->Tables().ReadRecord(1, records_[static_cast<size_t>(key)], fields), kStoreDone)
        << key;
  for (CdmVec* field : fields) cdm_vec_free(field);
  EXPECT_EQ(InsertKeys(rows, 100).size(), 100u);
  EXPECT_EQ(cdm_close_store(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, CdmSyncCountTest, testing::Values(5000, 20000, 60000));
INSTANTIATE_TEST_SUITE_P(Rows, CdmSmallCacheSyncCountTest, testing::Values(20000, 60000));
INSTANTIATE_TEST_SUITE_P(Rows, CdmCommitWritesTest, testing::Values(20000, 60000));
INSTANTIATE_TEST_SUITE_P(Rows, CdmJournalGatherTest, testing::Values(60000));

} // namespace

}  // namespace cdmsyncordertest
