// Store file sets and the table of open stores: creating, opening, switching,
// flushing and closing, files that are not store files, and sets opened for
// reading only.
#include "database/store/CdmStore.h"

#include "database/store/CdmBytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cdmstoretest {

namespace {

using namespace cdm;

// Works on the table of open stores that the whole process shares, through the cdm_ functions, and
// checks the outcome by reading records back or comparing whole files. Opening makes a store
// current, closing drops the current one and makes another current, and the helpers act on
// whichever is current, so the order of opens and closes decides what each check sees. File images
// are compared after a close or flush. ReadAll gives an empty vector for a missing file, so
// absence is checked with File::Exists.
std::vector<uint8_t> ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CdmStoreTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // Closes until nothing is open, since a store left behind by a failed assertion would still be
  // in the table when the next test starts. This runs before the fixture's members are destroyed,
  // so the files are closed before their directory is removed.
  void TearDown() override {
    while (cdm_close_store() == 1) {
    }
  }
  std::string Base(const char* name) const { return dir.filePath(name).toStdString(); }
  // Makes a table of one variable-length field in the current store. It must be the store's first
  // table, because Insert and Read address table 1.
  int16_t CreateTable() {
    const uint8_t header[] = {1, 0, 0, 0};
    const uint8_t types[] = {4, 0};
    return cdm_current_store()->Tables().CreateTableEx(header, types);
  }
  // Stores the text with its terminating zero, which Read relies on to turn the bytes back into a
  // string. The result stays -1 if the insert sets no record number.
  int32_t Insert(const std::string& text) {
    CdmVec* value = cdm_vec_new(1, 8);
    EXPECT_EQ(cdm_vec_append(value, static_cast<int32_t>(text.size() + 1), text.c_str()), 1);
    int32_t record = -1;
    EXPECT_EQ(cdm_current_store()->Tables().InsertRecord(1, &value, &record), kStoreDone);
    cdm_vec_free(value);
    return record;
  }
  // Gives an empty string when the record cannot be read, which is how a test sees that a record
  // is not in the current store.
  std::string Read(int32_t record) {
    CdmVec* value = cdm_vec_new(1, 8);
    std::string text;
    if (cdm_current_store()->Tables().ReadRecord(1, record, &value) == kStoreDone) {
      text = reinterpret_cast<const char*>(value->data);
    }
    cdm_vec_free(value);
    return text;
  }

  QTemporaryDir dir;
};

TEST_F(CdmStoreTest, CreatesTheFileSetAndReopensIt) {
  ASSERT_EQ(cdm_open_store(1, Base("P").c_str()), 1);
  EXPECT_EQ(cdm_open_result(), 0);
  ASSERT_EQ(CreateTable(), 1);
  const int32_t record = Insert("kept");
  ASSERT_EQ(cdm_close_store(), 1);
  EXPECT_EQ(ReadAll(Base("P") + ".idx").size() % 4096, 0u);
  EXPECT_EQ(ReadAll(Base("P") + ".def").size(), 8192u);
  ASSERT_EQ(cdm_open_store(0, Base("P").c_str()), 1);
  EXPECT_EQ(Read(record), "kept");
  EXPECT_EQ(cdm_close_store(), 1);
  // With no store open a close returns 0; TearDown's loop ends on this.
  EXPECT_EQ(cdm_close_store(), 0);
}

TEST_F(CdmStoreTest, SwitchesBetweenOpenStoresWithoutReopening) {
  ASSERT_EQ(cdm_open_store(1, Base("P").c_str()), 1);
  ASSERT_EQ(CreateTable(), 1);
  const int32_t inP = Insert("in P");
  Store* p = cdm_current_store();
  // The create flag is set again on purpose: for a set already open it neither makes new files nor
  // a second store, and the same pointer comes back.
  ASSERT_EQ(cdm_open_store(1, Base("P").c_str()), 1);
  EXPECT_EQ(cdm_current_store(), p);
  ASSERT_EQ(cdm_open_store(1, Base("Q").c_str()), 1);
  ASSERT_EQ(CreateTable(), 1);
  // Takes the record number that P's only record has in its own store. The next insert then gets a
  // number P does not hold, so reading it while P is current must give nothing.
  Insert("in Q first");
  const int32_t inQ = Insert("in Q");
  ASSERT_EQ(cdm_open_store(0, Base("P").c_str()), 1);
  EXPECT_EQ(cdm_current_store(), p);
  EXPECT_EQ(Read(inP), "in P");
  EXPECT_EQ(Read(inQ), "");
  ASSERT_EQ(cdm_close_store(), 1);  // P goes; Q becomes current
  EXPECT_EQ(Read(inQ), "in Q");
}

TEST_F(CdmStoreTest, AFailedOpenLeavesTheLastOpenStoreCurrent) {
  ASSERT_EQ(cdm_open_store(1, Base("P").c_str()), 1);
  Store* p = cdm_current_store();
  ASSERT_EQ(cdm_open_store(1, Base("Q").c_str()), 1);
  Store* q = cdm_current_store();
  // Going back to P makes the current store differ from the one opened last. Without this step the
  // check after the failed open could not tell "the last entry becomes current" from "the current
  // store stays".
  ASSERT_EQ(cdm_open_store(0, Base("P").c_str()), 1);
  ASSERT_EQ(cdm_current_store(), p);
  // The new entry goes as a closed one does: the entry before it, Q, becomes current.
  EXPECT_EQ(cdm_open_store(0, Base("none").c_str()), 0);
  EXPECT_EQ(cdm_current_store(), q);
  ASSERT_EQ(cdm_close_store(), 1);
  EXPECT_EQ(cdm_current_store(), p);
}

TEST_F(CdmStoreTest, MissingTreesWithoutCreateAndForeignFilesFail) {
  EXPECT_EQ(cdm_open_store(0, Base("none").c_str()), 0);
  EXPECT_EQ(cdm_current_store(), nullptr);
  // The length is a whole number of 4096-byte blocks, so it is the contents that are wrong. The
  // create flag in the next open must not replace an existing foreign file.
  std::ofstream(Base("bad") + ".idx", std::ios::binary) << std::string(8192, 'x');
  EXPECT_EQ(cdm_open_store(1, Base("bad").c_str()), 0);
  EXPECT_EQ(cdm_open_result(), -3);
  EXPECT_EQ(cdm_current_store(), nullptr);
}

TEST_F(CdmStoreTest, FlushWritesOnlyInWriteThroughMode) {
  ASSERT_EQ(cdm_open_store(1, Base("P").c_str()), 1);
  ASSERT_EQ(CreateTable(), 1);
  const std::vector<uint8_t> before = ReadAll(Base("P") + ".def");
  // Succeeds without writing: the new table's definition is still only in memory, so the file
  // compares equal.
  ASSERT_EQ(cdm_flush(), 1);
  EXPECT_EQ(ReadAll(Base("P") + ".def"), before);
  cdm_set_write_through(1);
  ASSERT_EQ(cdm_flush(), 1);
  const std::vector<uint8_t> after = ReadAll(Base("P") + ".def");
  ASSERT_EQ(after.size(), 8192u);
  // 4096 skips the first block, 10 the bytes ahead of the root's first entry, and 4 leads to the
  // entry's table number, here 1.
  EXPECT_EQ(GetI16(after.data() + 4096 + 10 + 4), 1);  // the table's definition entry reached the root
  EXPECT_EQ(cdm_store_was_repaired(), 0);
}

TEST_F(CdmStoreTest, AJournalOfOtherFilesRefusesTheOpenAndChangesNothing) {
  ASSERT_EQ(cdm_open_store(1, Base("P").c_str()), 1);
  ASSERT_EQ(CreateTable(), 1);
  const int32_t record = Insert("kept");
  ASSERT_EQ(cdm_close_store(), 1);
  EXPECT_FALSE(File::Exists(Base("P") + ".jnl"));
  // A journal whose flushed sizes exceed the files: it was not kept for them.
  std::vector<uint8_t> journal(44, 0);
  PutU32(journal.data(), 0x4A4D4443);
  // Sets the low half of the first file's 64-bit flushed size to 1 GiB, far more than the index
  // file holds. The four sizes lie at bytes 8 to 39, after the magic and a salt left at zero.
  PutU32(journal.data() + 8, 1u << 30);
  uint32_t hash = 2166136261u;
  // The checksum runs over the four salt bytes first and then the 40 header bytes before it, hence
  // 44 steps with the index shifted by 4. It has to match: a header that fails its checksum counts
  // as torn, meaning nothing was overwritten, and the open would not be refused for the sizes.
  for (int i = 0; i < 4 + 40; ++i) hash = (hash ^ (i < 4 ? 0 : journal[static_cast<size_t>(i - 4)])) * 16777619u;
  PutU32(journal.data() + 40, hash);
  std::ofstream(Base("P") + ".jnl", std::ios::binary).write(reinterpret_cast<const char*>(journal.data()), 44);
  const std::vector<uint8_t> index = ReadAll(Base("P") + ".idx");
  EXPECT_EQ(cdm_open_store(0, Base("P").c_str()), 0);
  EXPECT_EQ(cdm_open_result(), -1);
  EXPECT_EQ(ReadAll(Base("P") + ".idx"), index);
  EXPECT_EQ(ReadAll(Base("P") + ".jnl"), journal);
  // Without it the store opens as it was closed.
  ASSERT_TRUE(File::Remove(Base("P") + ".jnl"));
  ASSERT_EQ(cdm_open_store(0, Base("P").c_str()), 1);
  EXPECT_EQ(Read(record), "kept");
}

TEST_F(CdmStoreTest, AReadOnlyOpenReadsTheSetAndLeavesEveryFileAsItWas) {
  ASSERT_EQ(cdm_open_store(1, Base("P").c_str()), 1);
  ASSERT_EQ(CreateTable(), 1);
  const int32_t record = Insert("kept");
  ASSERT_EQ(cdm_close_store(), 1);
  std::vector<std::vector<uint8_t>> before;
  // Taken after the close, when everything is in the files. The last loop walks the extensions in
  // the same order, as it pairs them with these images by position.
  for (const char* extension : {".idx", ".def", ".dat", ".inf"}) before.push_back(ReadAll(Base("P") + extension));
  ASSERT_EQ(cdm_open_store_read_only(Base("P").c_str()), 1);
  Store* reading = cdm_current_store();
  EXPECT_FALSE(reading->IsWritable());
  EXPECT_EQ(Read(record), "kept");
  // A writable open of the same set is a store of its own, and so is a second read-only one.
  ASSERT_EQ(cdm_open_store(0, Base("P").c_str()), 1);
  EXPECT_NE(cdm_current_store(), reading);
  ASSERT_EQ(cdm_close_store(), 1);
  ASSERT_EQ(cdm_open_store_read_only(Base("P").c_str()), 1);
  EXPECT_NE(cdm_current_store(), reading);
  EXPECT_EQ(cdm_close_store(), 1);
  EXPECT_EQ(cdm_current_store(), reading);
  EXPECT_EQ(cdm_close_store(), 1);
  EXPECT_FALSE(File::Exists(Base("P") + ".jnl"));
  size_t i = 0;
  for (const char* extension : {".idx", ".def", ".dat", ".inf"}) EXPECT_EQ(ReadAll(Base("P") + extension), before[i++]) << extension;
}

TEST_F(CdmStoreTest, AReadOnlyOpenRefusesASetItWouldHaveToChange) {
  ASSERT_EQ(cdm_open_store(1, Base("P").c_str()), 1);
  ASSERT_EQ(CreateTable(), 1);
  Insert("kept");
  ASSERT_EQ(cdm_close_store(), 1);
  const std::vector<uint8_t> space = ReadAll(Base("P") + ".inf");
  // A journal to replay, then a missing space file: both leave the files untouched.
  std::ofstream(Base("P") + ".jnl", std::ios::binary) << "journal";
  // Seven bytes are less than a header, and a writable recovery would simply drop such a journal.
  // Removing it is a change too, so the read-only open refuses and the file keeps its length.
  EXPECT_EQ(cdm_open_store_read_only(Base("P").c_str()), 0);
  EXPECT_EQ(cdm_current_store(), nullptr);
  EXPECT_EQ(ReadAll(Base("P") + ".jnl").size(), 7u);
  ASSERT_TRUE(File::Remove(Base("P") + ".jnl"));
  // Renamed rather than deleted, so that the same space file can be put back for the final open.
  ASSERT_EQ(std::rename((Base("P") + ".inf").c_str(), (Base("P") + ".kept").c_str()), 0);
  EXPECT_EQ(cdm_open_store_read_only(Base("P").c_str()), 0);
  EXPECT_FALSE(File::Exists(Base("P") + ".inf"));
  ASSERT_EQ(std::rename((Base("P") + ".kept").c_str(), (Base("P") + ".inf").c_str()), 0);
  EXPECT_EQ(cdm_open_store_read_only(Base("none").c_str()), 0);
  EXPECT_FALSE(File::Exists(Base("none") + ".idx"));
  // The set opens once the journal is gone and the space file is back, which shows that those two
  // alone caused the refusals.
  ASSERT_EQ(cdm_open_store_read_only(Base("P").c_str()), 1);
  EXPECT_EQ(cdm_close_store(), 1);
  EXPECT_EQ(ReadAll(Base("P") + ".inf"), space);
}

} // namespace

}  // namespace cdmstoretest
