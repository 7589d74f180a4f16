// The file check and the compress of a store: reports written for damaged
// files, exact report texts, and compressed stores that renumber and still check.
#include "database/store/CdmCheck.h"
#include "database/store/CdmCompress.h"
#include "database/store/CdmStore.h"

#include "database/store/CdmBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace cdmchecktest {

namespace {

using namespace cdm;

std::string ReadText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Patch(const std::string& name, int64_t offset, const std::vector<uint8_t>& bytes) {
  std::fstream file(name, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(offset);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& name, int64_t offset, int64_t size) {
  std::ifstream in(name, std::ios::binary);
  in.seekg(offset);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  return bytes;
}

class CdmCheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    base = dir.filePath("B").toStdString();
  }
  void TearDown() override {
    while (cdm_close_store() == 1) {
    }
  }
  void Open() { ASSERT_EQ(cdm_open_store(1, base.c_str()), 1); }
  //! Table 1: field 0 long with a unique index, field 1 text with an index; composite key (text, long).
  void CreateTable() {
    const uint8_t header[] = {2, 0, 0, 1};
    const uint8_t types[] = {2, 0xC4, 4, 0x40};
    const uint8_t counts[] = {0x02};
    const uint8_t components[] = {1, 0, 0, 0};
    ASSERT_EQ(cdm_current_store()->Tables().CreateTable(header, types, counts, components), 1);
  }
  int32_t Insert(int32_t number, const std::string& text) {
    CdmVec* values[] = {cdm_vec_new(1, 4), cdm_vec_new(1, 8)};
    uint8_t bytes[4];
    PutI32(bytes, number);
    EXPECT_EQ(cdm_vec_append(values[0], 4, bytes), 1);
    EXPECT_EQ(cdm_vec_append(values[1], static_cast<int32_t>(text.size() + 1), text.c_str()), 1);
    int32_t record = -1;
    EXPECT_EQ(cdm_current_store()->Tables().InsertRecord(1, values, &record), kStoreDone);
    cdm_vec_free(values[0]);
    cdm_vec_free(values[1]);
    return record;
  }
  std::string TextOf(int32_t record) {
    CdmVec* values[] = {cdm_vec_new(1, 4), cdm_vec_new(1, 8)};
    std::string text;
    if (cdm_current_store()->Tables().ReadRecord(1, record, values) == kStoreDone)
      text = std::to_string(GetI32(values[0]->data)) + ":" + reinterpret_cast<const char*>(values[1]->data);
    cdm_vec_free(values[0]);
    cdm_vec_free(values[1]);
    return text;
  }
  //! The (key, record, stored value) of every index entry of table 1, in index order.
  std::vector<std::pair<int, int32_t>> Entries() {
    std::vector<std::pair<int, int32_t>> entries;
    BtreeFile& index = cdm_current_store()->Index();
    std::vector<uint8_t> entry(kMaxEntry + 8);
    EXPECT_TRUE(index.Rewind());
    EXPECT_TRUE(index.ReadCurrent(entry.data()));
    while (GetI16(entry.data() + 4) != kEndTable) {
      entries.emplace_back(entry[6], GetI32(entry.data()));
      if (index.Next(entry.data()) != 0) break;
    }
    return entries;
  }
  void Fill(int count) {
    Open();
    CreateTable();
    // Texts in the reverse order of the numbers, so the text index orders the records differently.
    for (int i = 0; i < count; ++i) Insert(i, "t" + std::to_string(100000 - i));
  }
  std::string Report() { return ReadText(base + ".err"); }
  //! A store holding one record of table 1, closed so that a test can damage its files.
  int32_t ClosedStoreWithOneRecord() {
    Open();
    CreateTable();
    const int32_t record = Insert(7, "seven");
    EXPECT_EQ(cdm_close_store(), 1);
    return record;
  }

  QTemporaryDir dir;
  std::string base;
};

TEST_F(CdmCheckTest, AFreshStorePassesAndWritesNoReport) {
  Open();
  EXPECT_EQ(cdm_check_store(), 1);
  CreateTable();
  Insert(1, "one");
  EXPECT_EQ(cdm_check_store(), 1);
  EXPECT_FALSE(File::Exists(base + ".err"));
}

TEST_F(CdmCheckTest, ALargeStorePasses) {
  Fill(3000);
  ASSERT_EQ(cdm_flush(), 1);
  EXPECT_EQ(cdm_check_store(), 1);
  EXPECT_FALSE(File::Exists(base + ".err"));
}

TEST_F(CdmCheckTest, ALeafWithoutEntriesIsReportedWithItsBlock) {
  Fill(3000);
  ASSERT_EQ(cdm_close_store(), 1);
  const std::vector<uint8_t> header = ReadBytes(base + ".idx", 0, 16);
  const int blocks = GetU16(header.data() + 6);
  const uint32_t root = GetU32(header.data() + 8);
  ASSERT_EQ(GetI16(header.data() + 4), 2);
  // A leaf that the open does not read: neither the root nor the first leaf.
  const int leaf = root == static_cast<uint32_t>((blocks - 1) * kBlockSize) ? blocks - 2 : blocks - 1;
  ASSERT_GT(leaf, 1);
  Patch(base + ".idx", static_cast<int64_t>(leaf) * kBlockSize + 4, {0, 0, 0, 0});
  Open();
  EXPECT_EQ(cdm_check_store(), 0);
  EXPECT_EQ(Report(), "Wrong rec/end/level Block Number " + std::to_string(leaf) + "\n\n");
}

TEST_F(CdmCheckTest, AFreeBlockWithoutItsMarkIsReported) {
  Open();
  ASSERT_EQ(cdm_close_store(), 1);
  // Give the index file a third block on its free chain.
  std::vector<uint8_t> block(kBlockSize, 0);
  PutU32(block.data(), 0xFFFFFFFF);
  block[8] = 0xFF;
  Patch(base + ".idx", 2 * kBlockSize, block);
  Patch(base + ".idx", 6, {3, 0});
  Patch(base + ".idx", 12, {0, 0x20, 0, 0});
  Open();
  EXPECT_EQ(cdm_check_store(), 1);
  Patch(base + ".idx", 2 * kBlockSize + 8, {0});
  EXPECT_EQ(cdm_check_store(), 0);
  EXPECT_EQ(Report(), "Wrong data in free block Block Number 2\n\n");
}

TEST_F(CdmCheckTest, AnExtraSlotOnAnIntactPageIsReportedWithItsPage) {
  ClosedStoreWithOneRecord();
  // Slot 2 of page 0 names the part that slot 1 already names.
  const std::vector<uint8_t> first = ReadBytes(base + ".dat", 2, 2);
  Patch(base + ".dat", 4, first);
  Open();
  EXPECT_EQ(cdm_check_store(), 0);
  EXPECT_EQ(Report(),
            "Mismatch of number of records and offsets Block Number 0\n\n"
            "Data in block inconsistent Block Number 0\n\n");
}

TEST_F(CdmCheckTest, AnIndexEntryNamingAFreeSlotIsReported) {
  const int32_t record = ClosedStoreWithOneRecord();
  Patch(base + ".dat", 2 * (record % 4096), {0xFF, 0xFF});
  Open();
  EXPECT_EQ(cdm_check_store(), 0);
  EXPECT_EQ(Report(), "Missing record offset Block Number 0\n\n");
}

TEST_F(CdmCheckTest, ABadRecordNumberInTheIndexIsReportedWithItsPage) {
  // Mended: every negative number was reported as a bad page; one above -4096 names page 0.
  const struct {
    int32_t record;
    const char* report;
  } cases[] = {
      {-5, "Invalid offset number Block Number 0\n\n"},
      {-4095, "Invalid offset number Block Number 0\n\n"},
      {-4096, "Invalid block number Block Number -1\n\n"},
      {-9000, "Invalid block number Block Number -2\n\n"},
      {0, "Invalid offset number Block Number 0\n\n"},
      {4095, "Invalid offset number Block Number 0\n\n"},
      {4096 * 3 + 1, "Invalid block number Block Number 3\n\n"},
  };
  ClosedStoreWithOneRecord();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // The first entry of the index file's only node, its root at block 1.
    std::vector<uint8_t> pointer(4);
    PutI32(pointer.data(), c.record);
    Patch(base + ".idx", kBlockSize + 10, pointer);
    Open();
    EXPECT_EQ(cdm_check_store(), 0);
    ASSERT_EQ(cdm_close_store(), 1);
    EXPECT_EQ(Report(), c.report);
  }
}

TEST_F(CdmCheckTest, TheReportStaysOpenForLaterChecksUntilTheStoreCloses) {
  // Mended: each check made the report afresh, so a second one overwrote the first.
  ClosedStoreWithOneRecord();
  Patch(base + ".dat", 0, {0xB8, 0x0B});
  const std::string one = "Invalid number of records Block Number 0\n\n";
  Open();
  EXPECT_EQ(cdm_check_store(), 0);
  EXPECT_EQ(Report(), one);
  EXPECT_EQ(cdm_check_store(), 0);
  EXPECT_EQ(Report(), one + one);
  ASSERT_EQ(cdm_close_store(), 1);
  EXPECT_EQ(Report(), one + one);
  Open(); // the file closed with the store: the next report starts it again
  EXPECT_EQ(cdm_check_store(), 0);
  EXPECT_EQ(Report(), one);
}

TEST_F(CdmCheckTest, AReportFileThatCannotBeCreatedFailsTheCheck) {
  ClosedStoreWithOneRecord();
  Patch(base + ".dat", 0, {0xB8, 0x0B});
  Open();
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(base + ".err")));
  EXPECT_EQ(cdm_check_store(), 0);
}

TEST_F(CdmCheckTest, CompressRenumbersInFirstIndexOrderAndKeepsEveryIndex) {
  Fill(400);
  // Delete every other record.
  for (const auto& [key, record] : Entries()) {
    if (key != 0) continue;
    const std::string text = TextOf(record);
    if (std::stoi(text) % 2 == 1) {
      ASSERT_EQ(cdm_current_store()->Tables().DeleteRecord(1, record, nullptr), 1);
    }
  }
  ASSERT_EQ(cdm_compress_store(), 1);
  EXPECT_FALSE(File::Exists(base + ".tmp"));
  EXPECT_FALSE(File::Exists(base + ".tmi"));
  EXPECT_EQ(cdm_check_store(), 1);
  // The first index (key 0, by number) names the records in storage order from page 0.
  int32_t previous = 0;
  int expected = 0;
  size_t byText = 0;
  for (const auto& [key, record] : Entries()) {
    if (key == 1) ++byText;
    if (key != 0) continue;
    EXPECT_GT(record, previous);
    previous = record;
    EXPECT_EQ(TextOf(record), std::to_string(expected) + ":t" + std::to_string(100000 - expected));
    expected += 2;
  }
  EXPECT_EQ(expected, 400);
  EXPECT_EQ(byText, 200u);
  EXPECT_LT(previous / 4096, 2);
  ASSERT_EQ(cdm_close_store(), 1);
  Open();
  EXPECT_EQ(cdm_check_store(), 1);
  EXPECT_EQ(Entries().size(), 600u);
}

TEST_F(CdmCheckTest, AStoreOfSmallPagesHasNewPagesAfterACompress) {
  Open();
  CreateTable();
  ASSERT_EQ(Insert(7, "seven"), 1);
  ASSERT_EQ(cdm_close_store(), 1);
  // The same page as one of 1024 bytes, with a space file of that page size.
  const std::vector<uint8_t> space = ReadBytes(base + ".inf", 16, 2);
  std::vector<uint8_t> page = ReadBytes(base + ".dat", 0, 1024);
  std::ofstream(base + ".dat", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
  const std::vector<uint8_t> header = {0xFF, 0xFF, 2, 0, 1, 0, 0, 0, 0x00, 0x04, 0, 0, 0, 0, 0, 0, space[0], space[1]};
  std::ofstream(base + ".inf", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  Open();
  ASSERT_EQ(cdm_current_store()->Data().PageSize(), 1024);
  EXPECT_EQ(cdm_check_store(), 1);
  ASSERT_EQ(cdm_compress_store(), 1);
  EXPECT_EQ(cdm_current_store()->Data().PageSize(), 4096);
  EXPECT_EQ(cdm_check_store(), 1);
  EXPECT_EQ(TextOf(Entries().front().second), "7:seven");
}

TEST_F(CdmCheckTest, AFailedCompressLeavesTheStoreAsItWas) {
  Fill(50);
  ASSERT_EQ(cdm_flush(), 1);
  const auto before = Entries();
  // An entry that names a record the data file does not hold stops the copy.
  BtreeFile& index = cdm_current_store()->Index();
  std::vector<uint8_t> entry(kMaxEntry + 8);
  ASSERT_TRUE(index.Rewind());
  ASSERT_EQ(index.Next(entry.data()), 0);
  const int32_t saved = GetI32(entry.data());
  PutI32(entry.data(), 4095);
  ASSERT_TRUE(index.WriteCurrent(entry.data()));
  EXPECT_EQ(cdm_compress_store(), 0);
  EXPECT_FALSE(File::Exists(base + ".tmp"));
  ASSERT_TRUE(index.Rewind());
  ASSERT_EQ(index.Next(entry.data()), 0);
  PutI32(entry.data(), saved);
  ASSERT_TRUE(index.WriteCurrent(entry.data()));
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(cdm_check_store(), 1);
  for (const auto& [key, record] : before) EXPECT_FALSE(TextOf(record).empty());
}

//! The files of base with the extensions, byte for byte.
std::map<std::string, std::string> Files(const std::string& base) {
  std::map<std::string, std::string> files;
  for (const char* extension : {".idx", ".dat", ".inf", ".def"}) files[extension] = ReadText(base + extension);
  return files;
}

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

//! Where a stop inside the data switch left the new pair: 0 before the
//! renames, 1 after the first, 2 after both (only the marker left).
class CdmDataSwitchTest : public CdmCheckTest, public ::testing::WithParamInterface<int> {};

TEST_P(CdmDataSwitchTest, AStopInsideTheSwitchIsFinishedByTheNextOpen) {
  Fill(60);
  for (const auto& [key, record] : Entries()) {
    if (key == 0 && std::stoi(TextOf(record)) % 2 == 1) {
      ASSERT_EQ(cdm_current_store()->Tables().DeleteRecord(1, record, nullptr), 1);
    }
  }
  ASSERT_EQ(cdm_close_store(), 1);
  const auto before = Files(base);
  Open();
  ASSERT_EQ(cdm_compress_store(), 1);
  ASSERT_EQ(cdm_close_store(), 1);
  const auto after = Files(base);
  ASSERT_NE(before.at(".dat"), after.at(".dat"));
  // The renumbered index is on disk with the marker; the journal of the old index is still there.
  Write(base + kSwitchMarker, "");
  Write(base + ".jnl", "CDMJ left by the stopped switch");
  Write(base + ".dat", GetParam() >= 1 ? after.at(".dat") : before.at(".dat"));
  Write(base + ".inf", GetParam() >= 2 ? after.at(".inf") : before.at(".inf"));
  if (GetParam() < 1) Write(base + ".tmp", after.at(".dat"));
  if (GetParam() < 2) Write(base + ".tmi", after.at(".inf"));
  Open();
  EXPECT_EQ(Files(base), after);
  for (const char* extension : {kSwitchMarker, ".jnl", ".tmp", ".tmi"}) EXPECT_FALSE(File::Exists(base + extension));
  EXPECT_EQ(cdm_check_store(), 1);
  int expected = 0;
  for (const auto& [key, record] : Entries()) {
    if (key != 0) continue;
    EXPECT_EQ(TextOf(record), std::to_string(expected) + ":t" + std::to_string(100000 - expected));
    expected += 2;
  }
  EXPECT_EQ(expected, 60);
}

INSTANTIATE_TEST_SUITE_P(Stops, CdmDataSwitchTest, ::testing::Values(0, 1, 2));

TEST_F(CdmCheckTest, ACompressThatCannotMarkItsSwitchPutsTheOldNumbersBack) {
  Fill(50);
  ASSERT_EQ(cdm_flush(), 1);
  const auto before = Entries();
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(base + kSwitchMarker)));
  EXPECT_EQ(cdm_compress_store(), 0);
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(cdm_check_store(), 1);
  for (const char* extension : {".tmp", ".tmi"}) EXPECT_FALSE(File::Exists(base + extension));
  ASSERT_EQ(cdm_close_store(), 1);
  ASSERT_TRUE(QDir().rmdir(QString::fromStdString(base + kSwitchMarker)));
  Open();
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(cdm_check_store(), 1);
  for (const auto& [key, record] : before) EXPECT_FALSE(TextOf(record).empty());
}

} // namespace

}  // namespace cdmchecktest
