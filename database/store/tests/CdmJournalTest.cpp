// The undo journal of a file set: flushed images kept before the first
// overwrite, put back with the flushed sizes on recovery, dropped at a commit;
// torn and damaged journals.
#include "database/store/CdmJournal.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cdmjournaltest {

namespace {

using namespace cdm;

std::vector<uint8_t> ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// Four files of 3 chunks, 1 chunk and a half, 30 bytes and nothing, watched by one journal.
class CdmJournalTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const size_t sizes[] = {3 * 4096, 6144, 30, 0};
    for (int i = 0; i < Journal::kFiles; ++i) {
      names[static_cast<size_t>(i)] = dir.filePath(QString("B.%1").arg(i)).toStdString();
      flushed[static_cast<size_t>(i)] = Pattern(sizes[i], static_cast<uint8_t>(i + 1));
      WriteAll(names[static_cast<size_t>(i)], flushed[static_cast<size_t>(i)]);
    }
    Watch();
  }
  void Watch() {
    for (int i = 0; i < Journal::kFiles; ++i) {
      ASSERT_TRUE(files[static_cast<size_t>(i)].Open(names[static_cast<size_t>(i)]));
      files[static_cast<size_t>(i)].Watch(&journal, i);
    }
    journal.Start(Name());
  }
  // What a stop leaves: the files and the journal closed where they stand.
  void Stop() {
    for (File& file : files) file.Close();
    (void)journal.Close(false);
  }
  std::string Name() const { return dir.filePath("B.jnl").toStdString(); }
  void ExpectFlushed() {
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ReadAll(names[i]), flushed[i]) << "file " << i;
  }
  bool Write(int which, int64_t offset, size_t size, uint8_t seed) {
    const std::vector<uint8_t> bytes = Pattern(size, seed);
    return files[static_cast<size_t>(which)].WriteAt(offset, bytes.data(), static_cast<int64_t>(size));
  }

  QTemporaryDir dir;
  std::array<std::string, Journal::kFiles> names;
  std::array<std::vector<uint8_t>, Journal::kFiles> flushed;
  std::array<File, Journal::kFiles> files;
  Journal journal;
};

TEST_F(CdmJournalTest, WritesPastTheFlushedSizesKeepNothing) {
  ASSERT_TRUE(Write(0, 3 * 4096, 4096, 9));
  ASSERT_TRUE(Write(3, 0, 100, 9));
  EXPECT_FALSE(File::Exists(Name()));
}

TEST_F(CdmJournalTest, AStopBetweenFlushesComesBackToTheFlushedBytesAndSizes) {
  ASSERT_TRUE(Write(0, 4096 + 10, 5000, 50));  // over chunks 1 and 2
  ASSERT_TRUE(Write(0, 4096 + 10, 20, 60));    // again: kept once
  ASSERT_TRUE(Write(0, 3 * 4096, 4096, 70));   // grows the file
  ASSERT_TRUE(Write(1, 6000, 1000, 80));       // over the tail of the last, half chunk
  ASSERT_TRUE(Write(2, 2, 2, 90));
  ASSERT_TRUE(Write(3, 0, 512, 100));
  const int64_t kept = static_cast<int64_t>(ReadAll(Name()).size());
  EXPECT_EQ(kept, Journal::kHeaderBytes + (16 + 4096 + 4) * 2 + (16 + 2048 + 4) + (16 + 30 + 4));
  Stop();
  ASSERT_TRUE(Journal::Recover(Name(), names));
  ExpectFlushed();
  EXPECT_FALSE(File::Exists(Name()));
}

TEST_F(CdmJournalTest, ACommitMakesThePresentBytesTheFlushedOnes) {
  ASSERT_TRUE(Write(0, 0, 100, 50));
  ASSERT_TRUE(Write(3, 0, 100, 51));
  for (File& file : files) ASSERT_TRUE(file.Sync());
  const size_t length = ReadAll(Name()).size();
  ASSERT_TRUE(journal.Commit());
  // The journal keeps its length; its header is zeroed, so it holds no flush to put back.
  const std::vector<uint8_t> emptied = ReadAll(Name());
  ASSERT_EQ(emptied.size(), length);
  EXPECT_EQ(std::vector<uint8_t>(emptied.begin(), emptied.begin() + Journal::kHeaderBytes),
            std::vector<uint8_t>(Journal::kHeaderBytes, 0));
  for (size_t i = 0; i < names.size(); ++i) flushed[i] = ReadAll(names[i]);
  ASSERT_TRUE(Write(0, 0, 4096 * 4, 52));
  ASSERT_TRUE(Write(3, 0, 100, 53));  // now inside the flushed size
  Stop();
  ASSERT_TRUE(Journal::Recover(Name(), names));
  ExpectFlushed();
}

// A stop right after a commit leaves the journal at its length with the
// records of the committed flush in it: they are not put back.
TEST_F(CdmJournalTest, TheRecordsOfACommittedFlushAreNeverPutBack) {
  ASSERT_TRUE(Write(0, 0, 3 * 4096, 50));
  ASSERT_TRUE(Write(2, 0, 30, 51));
  for (File& file : files) ASSERT_TRUE(file.Sync());
  ASSERT_TRUE(journal.Commit());
  EXPECT_EQ(static_cast<int64_t>(ReadAll(Name()).size()), Journal::kHeaderBytes + (16 + 4096 + 4) * 3 + (16 + 30 + 4));
  for (size_t i = 0; i < names.size(); ++i) flushed[i] = ReadAll(names[i]);
  Stop();
  ASSERT_TRUE(Journal::Recover(Name(), names));
  ExpectFlushed();
  EXPECT_FALSE(File::Exists(Name()));
}

// The next flush writes its header and records over the kept journal; a stop
// puts back its own records, not those of the committed flush behind them.
TEST_F(CdmJournalTest, AFlushOverAKeptJournalPutsBackOnlyItsOwnRecords) {
  ASSERT_TRUE(Write(0, 0, 3 * 4096, 50));
  ASSERT_TRUE(Write(1, 0, 6144, 51));
  for (File& file : files) ASSERT_TRUE(file.Sync());
  ASSERT_TRUE(journal.Commit());
  const size_t length = ReadAll(Name()).size();
  for (size_t i = 0; i < names.size(); ++i) flushed[i] = ReadAll(names[i]);
  ASSERT_TRUE(Write(0, 4096, 10, 52));  // one record, then those of the committed flush
  Stop();
  EXPECT_EQ(ReadAll(Name()).size(), length);
  ASSERT_TRUE(Journal::Recover(Name(), names));
  ExpectFlushed();
  EXPECT_FALSE(File::Exists(Name()));
}

struct StopHere {};
int writesToStop = 0;

//! Stands for a kill before the chosen write: the page cache keeps every write before it.
void StopAtWrite(int64_t, int64_t) {
  if (--writesToStop == 0) throw StopHere{};
}

struct Change {
  int which;
  int64_t offset;
  size_t size;
};

// Three flushes over one journal: the second keeps more chunks than the
// first (and grows file 3, which the third then changes), the third fewer
// than the second, so each writes over what the one before left.
const std::vector<std::vector<Change>> kFlushes = {
    {{0, 4096, 100}, {2, 0, 30}},
    {{0, 0, 3 * 4096}, {1, 100, 6000}, {3, 0, 5000}, {2, 10, 5}},
    {{3, 4096, 10}, {0, 8192, 8}}};

// A stop before any write of any of the flushes, the one that empties the
// journal included, comes back to exactly the files of the last commit that
// finished: never a mix, never the records of a committed flush put back.
TEST_F(CdmJournalTest, AStopAtAnyWriteOfFlushesOverAKeptJournalComesBackToTheLastCommit) {
  const std::array<std::vector<uint8_t>, Journal::kFiles> original = flushed;
  std::vector<std::array<std::vector<uint8_t>, Journal::kFiles>> committed = {original};
  size_t finished = 0;  // commits the run finished
  const auto runFlushes = [&] {
    uint8_t seed = 60;
    for (const std::vector<Change>& changes : kFlushes) {
      for (const Change& change : changes) ASSERT_TRUE(Write(change.which, change.offset, change.size, seed++));
      for (File& file : files) ASSERT_TRUE(file.Sync());
      ASSERT_TRUE(journal.Commit());
      ++finished;
      if (committed.size() > kFlushes.size()) continue;
      committed.emplace_back();
      for (size_t i = 0; i < names.size(); ++i) committed.back()[i] = ReadAll(names[i]);
    }
  };
  // A run with no stop: each commit's files, and the number of writes.
  writesToStop = 0;  // counts down from 0, never reaching it
  SetWriteHook(StopAtWrite);
  runFlushes();
  SetWriteHook(nullptr);
  const int writes = -writesToStop;
  Stop();
  ASSERT_EQ(committed.size(), kFlushes.size() + 1);
  ASSERT_GT(writes, 10);
  for (int stop = 1; stop <= writes; ++stop) {
    for (size_t i = 0; i < names.size(); ++i) WriteAll(names[i], original[i]);
    ASSERT_TRUE(!File::Exists(Name()) || File::Remove(Name()));
    Watch();
    finished = 0;
    writesToStop = stop;
    SetWriteHook(StopAtWrite);
    try {
      runFlushes();
    } catch (const StopHere&) {
    }
    SetWriteHook(nullptr);
    Stop();
    ASSERT_LT(finished, kFlushes.size()) << "no stop at write " << stop;
    ASSERT_TRUE(Journal::Recover(Name(), names)) << "stop at write " << stop;
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(ReadAll(names[i]), committed[finished][i]) << "file " << i << ", stop at write " << stop;
    EXPECT_FALSE(File::Exists(Name()));
  }
}

TEST_F(CdmJournalTest, ATornTailRecordEndsTheJournal) {
  ASSERT_TRUE(Write(0, 0, 10, 50));
  ASSERT_TRUE(Write(2, 0, 10, 51));
  Stop();
  std::vector<uint8_t> bytes = ReadAll(Name());
  bytes.resize(bytes.size() - 3);  // the last checksum cut short
  WriteAll(Name(), bytes);
  // The space file's image is gone: it was never written over, as a stop
  // during its append would leave it.
  flushed[2] = ReadAll(names[2]);
  ASSERT_TRUE(Journal::Recover(Name(), names));
  ExpectFlushed();
}

TEST_F(CdmJournalTest, ATornHeaderMeansNothingWasOverwritten) {
  Stop();
  WriteAll(Name(), std::vector<uint8_t>(20, 0x43));
  WriteAll(names[0], Pattern(5000, 3));
  flushed[0] = ReadAll(names[0]);
  ASSERT_TRUE(Journal::Recover(Name(), names));
  ExpectFlushed();
  EXPECT_FALSE(File::Exists(Name()));
}

// A journal written before records were checked eight bytes at a time: its
// records pass their byte-at-a-time checksums and are put back.
TEST_F(CdmJournalTest, AJournalOfEarlierVersionsIsStillPutBack) {
  Stop();
  const auto put32 = [](std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  const auto put64 = [&](std::vector<uint8_t>& bytes, uint64_t value) {
    put32(bytes, static_cast<uint32_t>(value));
    put32(bytes, static_cast<uint32_t>(value >> 32));
  };
  constexpr uint32_t kSalt = 0x01020304;
  const auto checksum = [](const std::vector<uint8_t>& bytes, size_t from) {
    uint32_t hash = 2166136261u;
    for (int i = 0; i < 4; ++i) hash = (hash ^ static_cast<uint8_t>(kSalt >> (8 * i))) * 16777619u;
    for (size_t i = from; i < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
  };
  std::vector<uint8_t> journal;
  put32(journal, 0x4A4D4443);  // "CDMJ"
  put32(journal, kSalt);
  for (const std::vector<uint8_t>& file : flushed) put64(journal, file.size());
  put32(journal, checksum(journal, 0));
  const size_t record = journal.size();
  put32(journal, 0);
  put64(journal, 4096);
  put32(journal, 4096);
  journal.insert(journal.end(), flushed[0].begin() + 4096, flushed[0].begin() + 8192);
  put32(journal, checksum(journal, record));
  WriteAll(Name(), journal);
  std::vector<uint8_t> changed = flushed[0];
  std::fill(changed.begin() + 4096, changed.begin() + 8192, uint8_t{0x5A});
  changed.resize(changed.size() + 100, 0x5B);
  WriteAll(names[0], changed);
  ASSERT_TRUE(Journal::Recover(Name(), names));
  ExpectFlushed();
  EXPECT_FALSE(File::Exists(Name()));
}

// The records of many chunks reach the file together: nothing of the journal
// is written until a kept range is about to be overwritten, and then the
// header and every record so far in one write.
TEST_F(CdmJournalTest, KeptImagesAreWrittenTogetherBeforeTheFirstOverwrite) {
  const int64_t offsets[] = {2 * 4096, 0, 4096};
  ASSERT_TRUE(journal.KeepBlocks(0, offsets, 4096));
  ASSERT_TRUE(journal.Keep(1, 0, 6144));
  EXPECT_FALSE(File::Exists(Name()));
  ASSERT_TRUE(Write(0, 4096, 4096 * 3, 40));
  EXPECT_EQ(static_cast<int64_t>(ReadAll(Name()).size()),
            Journal::kHeaderBytes + (16 + 4096 + 4) * 4 + (16 + 2048 + 4));
  ASSERT_TRUE(Write(1, 0, 6144, 41));
  ASSERT_TRUE(Write(0, 0, 10, 42));
  Stop();
  ASSERT_TRUE(Journal::Recover(Name(), names));
  ExpectFlushed();
}

int journalSyncs = 0;

void CountJournalSyncs(FileEvent event, int, int64_t, int64_t) {
  if (event == FileEvent::Synced) ++journalSyncs;
}

// An image handed over from a cache is kept as given, with nothing read, and
// waits in memory: a write of a chunk whose record is on disk does not sync
// for it; the write of its own chunk does.
TEST_F(CdmJournalTest, ImagesHandedOverAreKeptAsGivenAndSyncedWhenTheirChunkIsWritten) {
  journalSyncs = 0;
  SetFileHook(CountJournalSyncs);
  ASSERT_TRUE(Write(0, 0, 10, 40));
  EXPECT_EQ(journalSyncs, 1);
  // The file's chunk 1 is changed behind the journal's back: the image given is what it keeps.
  const std::vector<uint8_t> given(flushed[0].begin() + 4096, flushed[0].begin() + 8192);
  {
    File behind;
    ASSERT_TRUE(behind.Open(names[0]));
    const std::vector<uint8_t> other = Pattern(4096, 99);
    ASSERT_TRUE(behind.WriteAt(4096, other.data(), 4096));
  }
  journal.KeepImage(0, 4096, given.data(), 4096);
  EXPECT_TRUE(journal.IsKept(0, 4096, 4096));
  ASSERT_TRUE(Write(0, 20, 10, 41));
  EXPECT_EQ(journalSyncs, 1);
  ASSERT_TRUE(Write(0, 4096 + 5, 10, 42));
  EXPECT_EQ(journalSyncs, 2);
  SetFileHook(nullptr);
  Stop();
  ASSERT_TRUE(Journal::Recover(Name(), names));
  ExpectFlushed();
}

TEST_F(CdmJournalTest, AJournalOfOtherFilesIsRefusedAndChangesNothing) {
  ASSERT_TRUE(Write(0, 0, 10, 50));
  Stop();
  const std::vector<uint8_t> kept = ReadAll(Name());
  // A file shorter than at its flush is not the file the journal kept.
  WriteAll(names[1], Pattern(100, 9));
  std::array<std::vector<uint8_t>, Journal::kFiles> before;
  for (size_t i = 0; i < names.size(); ++i) before[i] = ReadAll(names[i]);
  EXPECT_FALSE(Journal::Recover(Name(), names));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ReadAll(names[i]), before[i]);
  EXPECT_EQ(ReadAll(Name()), kept);
  // So is a missing one.
  ASSERT_TRUE(File::Remove(names[3]));
  EXPECT_FALSE(Journal::Recover(Name(), names));
  EXPECT_EQ(ReadAll(Name()), kept);
}

} // namespace

}  // namespace cdmjournaltest
