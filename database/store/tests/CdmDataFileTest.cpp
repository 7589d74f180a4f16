// Data pages, record chains, the page cache and the space file, checked byte
// for byte on files in a temporary directory, including damaged files.
#include "database/store/CdmDataFile.h"

#include "database/store/CdmBytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cdmdatafiletest {

namespace {

using namespace cdm;

// A missing file and an empty one both come back as an empty vector, so comparisons on this result
// tell the bytes apart but not whether the file exists.
std::vector<uint8_t> ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters: a test that writes fewer bytes than the file held must leave no old tail,
// since several tests depend on a file being cut short.
void WriteAll(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Rewrites the whole file with one little-endian word replaced. The offset and the byte after it
// must lie inside the file, as nothing here extends it. Callers patch between Close and Open, so
// the store reads the damaged word instead of a page it still has cached.
void PatchU16(const std::string& name, int64_t offset, uint16_t value) {
  std::vector<uint8_t> bytes = ReadAll(name);
  PutU16(bytes.data() + offset, value);
  WriteAll(name, bytes);
}

// One variable text field: the simplest layout that still chains.
const uint8_t kTextLayout[] = {4, 0};

// Owns one field vector holding one value, and serves both as the input of a write and as the
// buffer a read fills.
class Values {
public:
  explicit Values(const std::string& text) : vector_(cdm_vec_new(1, 1)) { Set(text); }
  ~Values() { cdm_vec_free(vector_); }
  // Resetting the count first makes the append replace the old text. The check is an EXPECT
  // because the constructor calls this too, and a fatal gtest assertion cannot be used in a
  // constructor.
  void Set(const std::string& text) {
    vector_->count = 0;
    EXPECT_EQ(cdm_vec_append(vector_, static_cast<int32_t>(text.size()), text.data()), 1);
  }
  // The length comes from the vector's count, so zero bytes inside the text survive; a damaged
  // page may well produce them.
  std::string Text() const { return std::string(reinterpret_cast<const char*>(vector_->data), vector_->count); }
  // The store takes an array of field vectors. The layout has a single field, so the address of
  // the one pointer serves as an array of one entry.
  CdmVec* const* Array() { return &vector_; }

private:
  CdmVec* vector_;
};

class CdmDataFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    dataName = dir.filePath("B.dat").toStdString();
    spaceName = dir.filePath("B.inf").toStdString();
  }
  // Empties the page cache, so later reads must come from the files. A failed ASSERT leaves only
  // this helper; the calling test runs on and is still reported as failed.
  void Reopen() {
    ASSERT_TRUE(store.Flush());
    store.Close();
    ASSERT_TRUE(store.Open(dataName, spaceName));
  }
  // Returns the record number, which is page * page size + slot with slots counted from 1: with
  // pages of 4,096 bytes, 1 is page 0 slot 1 and 4097 is page 1 slot 1. The expected numbers in
  // the tests follow from this.
  int32_t Write(const std::string& text) {
    Values values(text);
    return store.WriteRecord(layout, values.Array());
  }
  std::string Read(int32_t record) {
    Values values("");
    EXPECT_TRUE(store.ReadRecord(layout, record, values.Array()));
    return values.Text();
  }

  // Members are destroyed in reverse order, so the store declared last goes before the temporary
  // directory that holds its files is removed.
  QTemporaryDir dir;
  std::string dataName;
  std::string spaceName;
  FieldLayout layout{kTextLayout};
  DataFile store;
};

TEST_F(CdmDataFileTest, NewStoreWritesTheSpaceHeaderAndAnEmptyDataFile) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  // A 16-byte header: the marker 0xFFFF, version 2, a four-byte page count of 0, then from byte 8
  // the page size, 0x00 0x10 being 4,096 with the low byte first. Two-byte entries, one for each
  // page, would follow.
  const std::vector<uint8_t> header = {0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0x00, 0x10, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ReadAll(spaceName), header);
  EXPECT_TRUE(ReadAll(dataName).empty());
  EXPECT_EQ(store.PageSize(), 4096);
}

TEST_F(CdmDataFileTest, APageCutShortReadsAsZerosPastTheCutInAReusedBuffer) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  const int32_t first = Write(std::string(3000, 'a'));
  const int32_t second = Write(std::string(3000, 'b'));
  ASSERT_GT(first, 0);
  // Each part takes 3,004 bytes, so two cannot share a page. The test needs the second record
  // alone on page 1, the page that gets cut.
  ASSERT_EQ(second / store.PageSize(), 1);
  ASSERT_TRUE(store.Flush());
  store.Close();
  std::vector<uint8_t> bytes = ReadAll(dataName);
  ASSERT_EQ(bytes.size(), 2u * 4096);
  // Page 1 keeps 200 bytes: 12 of directory, 4 of lengths and 184 of text. Anything after those
  // must read as zeros.
  bytes.resize(4096 + 200);
  WriteAll(dataName, bytes);
  ASSERT_TRUE(store.Open(dataName, spaceName));
  // One page of cache: the cut page is read into the buffer the first page held.
  store.SetCacheCapacity(1);
  EXPECT_EQ(Read(first), std::string(3000, 'a'));
  Values values("");
  (void)store.ReadRecord(layout, second, values.Array());
  // An 'a' here could only be left over from page 0 in the reused buffer. Whether the read itself
  // succeeds is left open; only stale bytes and a text longer than the one stored count as
  // failures.
  EXPECT_EQ(values.Text().find('a'), std::string::npos);
  EXPECT_LE(values.Text().size(), 3000u);
}

TEST_F(CdmDataFileTest, FirstRecordTakesPageZeroSlotOne) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  ASSERT_EQ(Write("abc"), 1);
  ASSERT_TRUE(store.Flush());
  const std::vector<uint8_t> page = ReadAll(dataName);
  ASSERT_EQ(page.size(), 4096u);
  // The word 5 is the slot count, then come five slot offsets. Slot 1 points to byte 12, right
  // behind the directory (2 + 5 * 2), and 0xFFFF marks a free slot.
  const std::vector<uint8_t> directory = {5, 0, 12, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.begin() + 12), directory);
  // The part's length is 8, counting its own two bytes. The field's length is 5, two bytes for
  // itself and three of text, and a zero pads the part to an even size.
  const std::vector<uint8_t> part = {8, 0, 5, 0, 'a', 'b', 'c', 0};
  EXPECT_EQ(std::vector<uint8_t>(page.begin() + 12, page.begin() + 20), part);
  const std::vector<uint8_t> space = ReadAll(spaceName);
  ASSERT_EQ(space.size(), 18u);
  EXPECT_EQ(GetU32(space.data() + 4), 1u);
  // The entry is the page's used bytes, directory included: 12 + 8 = 20.
  EXPECT_EQ(GetU16(space.data() + 16), 20);
  EXPECT_EQ(Read(1), "abc");
}

TEST_F(CdmDataFileTest, FullPartFillsAPageAndTheNextRecordOpensPageOne) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  // The largest single part: page size - 22, less the 4 bytes kept for a next-part number.
  const std::string big(4096 - 22 - 8, 'x');
  ASSERT_EQ(Write(big), 1);
  // The text has 4,066 bytes, and two length words of two bytes each bring the part to 4,070. That
  // leaves 14 bytes of the page, too few for another part, so the next record becomes 4097.
  EXPECT_EQ(store.UsedBytes(0), 12 + 4070);
  EXPECT_EQ(Write("next"), 4097);
  Reopen();
  EXPECT_EQ(Read(1), big);
  EXPECT_EQ(Read(4097), "next");
}

TEST_F(CdmDataFileTest, LongRecordBecomesAChainAndReadsBack) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  std::string text(9000, ' ');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  const int32_t record = Write(text);
  ASSERT_EQ(record, 1);
  EXPECT_EQ(store.PageCount(), 3);
  Reopen();
  EXPECT_EQ(Read(record), text);
  ASSERT_TRUE(store.DeleteRecord(record));
  // Deleting the head must free the parts on all three pages. The pages stay in the file, each
  // with just its empty five-slot directory of 12 bytes.
  EXPECT_EQ(store.UsedBytes(0), 12);
  EXPECT_EQ(store.UsedBytes(1), 12);
  EXPECT_EQ(store.UsedBytes(2), 12);
}

// Page 0 holds 12 + 10 + 4,004 = 4,026 bytes, so 70 are left and the 300-byte text cannot stay
// there whole. The number must remain 1 all the same, since it is how callers find the record; the
// rest of the text has to go to another page. The second rewrite then replaces a record already
// spread this way.
TEST_F(CdmDataFileTest, RewriteKeepsTheRecordNumberEvenWhenThePageIsFull) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  ASSERT_EQ(Write("short"), 1);
  ASSERT_EQ(Write(std::string(4000, 'f')), 2);
  Values longer(std::string(300, 'L'));
  ASSERT_EQ(store.RewriteRecord(layout, 1, longer.Array()), 1);
  EXPECT_EQ(Read(1), std::string(300, 'L'));
  EXPECT_EQ(Read(2), std::string(4000, 'f'));
  Values same(std::string(300, 'M'));
  ASSERT_EQ(store.RewriteRecord(layout, 1, same.Array()), 1);
  Reopen();
  EXPECT_EQ(Read(1), std::string(300, 'M'));
}

TEST_F(CdmDataFileTest, DeletingTheFirstPartMovesLaterPartsAndFreesItsSlot) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  ASSERT_EQ(Write("one"), 1);
  ASSERT_EQ(Write("two!"), 2);
  ASSERT_TRUE(store.DeleteRecord(1));
  const uint8_t* page = store.LoadPage(0);
  EXPECT_EQ(GetU16(page + 2), 0xFFFF);
  // Parts are kept packed: "two!" moves from byte 20 to 12, and its slot follows it, so record
  // number 2 stays valid.
  EXPECT_EQ(GetU16(page + 4), 12);
  EXPECT_EQ(store.UsedBytes(0), 12 + 8);
  EXPECT_EQ(Write("three"), 1);
  EXPECT_EQ(Read(2), "two!");
  EXPECT_EQ(Read(1), "three");
  Values none("");
  // Slot 3 lies within the directory but is free, so reading it must fail.
  EXPECT_FALSE(store.ReadRecord(layout, 3, none.Array()));
}

TEST_F(CdmDataFileTest, ANewPartGoesToACachedPageWithRoomBeforeTheFirstPageWithRoom) {
  // Mended: a new part went to the lowest page with room, read from the file, even when a cached page had room.
  ASSERT_TRUE(store.Open(dataName, spaceName));
  // Two parts of 1,904 bytes and the directory use 3,820 bytes, leaving no room for a third. Six
  // records therefore fill pages 0 to 2 in pairs, and the two deletes open one place each on pages
  // 0 and 2.
  const std::string text(1900, 'x');
  std::vector<int32_t> records;
  for (int i = 0; i < 6; ++i) records.push_back(Write(text));
  for (int i = 0; i < 6; ++i) ASSERT_EQ(records[static_cast<size_t>(i)] / 4096, i / 2) << i;
  ASSERT_TRUE(store.DeleteRecord(records[1]));
  ASSERT_TRUE(store.DeleteRecord(records[5]));
  Reopen();
  EXPECT_EQ(Read(records[4]), text);  // page 2 is now the only cached page, and it has room
  EXPECT_EQ(Write(text) / 4096, 2);
  EXPECT_EQ(Write(text) / 4096, 0);  // none cached has room: the lowest page with room
  // Pages 0 to 2 are full again, so the file has to grow by a page.
  EXPECT_EQ(Write(text) / 4096, 3);
}

TEST_F(CdmDataFileTest, ChangesMovesWithEveryWriteAndOpenButNotWithAReadOrAnotherFile) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  ASSERT_EQ(Write("one"), 1);
  uint64_t last = store.Changes();
  // Each call also moves the reference value, so a check covers only what happened since the check
  // before it.
  const auto moved = [&] {
    const uint64_t now = store.Changes();
    const bool changed = now != last;
    last = now;
    return changed;
  };
  EXPECT_EQ(Read(1), "one");
  EXPECT_FALSE(moved());
  Values other("two");
  ASSERT_EQ(store.RewriteRecord(layout, 1, other.Array()), 1);
  EXPECT_TRUE(moved());
  ASSERT_EQ(Write("three"), 2);
  EXPECT_TRUE(moved());
  ASSERT_TRUE(store.DeleteRecord(2));
  EXPECT_TRUE(moved());
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(moved());
  Reopen();
  EXPECT_TRUE(moved());
  DataFile second;
  ASSERT_TRUE(second.Open(dir.filePath("C.dat").toStdString(), dir.filePath("C.inf").toStdString()));
  // The counts of two open stores differ, so a value remembered for one file cannot be mistaken
  // for the other's.
  EXPECT_NE(second.Changes(), store.Changes());
  EXPECT_FALSE(moved());
}

// All these short parts fit on page 0, so a record number equals its slot. Any shortcut the store
// takes in searching for a free slot must notice a slot freed below the last one used.
TEST_F(CdmDataFileTest, EveryPartTakesTheFirstFreeSlotOfItsPageWhateverWentBefore) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  // A run of parts fills the slots in turn, growing the directory five at a time.
  for (int32_t slot = 1; slot <= 40; ++slot) ASSERT_EQ(Write("part " + std::to_string(slot)), slot);
  // Slots freed anywhere below the run's end are taken first, lowest first.
  ASSERT_TRUE(store.DeleteRecord(7));
  ASSERT_TRUE(store.DeleteRecord(3));
  EXPECT_EQ(Write("again 3"), 3);
  EXPECT_EQ(Write("again 7"), 7);
  EXPECT_EQ(Write("next"), 41);
  // A slot freed right after a part was stored, and one freed by a reopen's flush, too.
  ASSERT_TRUE(store.DeleteRecord(2));
  EXPECT_EQ(Write("again 2"), 2);
  EXPECT_EQ(Write("after"), 42);
  ASSERT_TRUE(store.DeleteRecord(1));
  Reopen();
  EXPECT_EQ(Write("again 1"), 1);
  EXPECT_EQ(Write("last"), 43);
  EXPECT_EQ(Read(3), "again 3");
  EXPECT_EQ(Read(41), "next");
  EXPECT_EQ(Read(40), "part 40");
}

TEST_F(CdmDataFileTest, SixthPartGrowsTheDirectoryToTenSlots) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  for (int32_t i = 1; i <= 5; ++i) ASSERT_EQ(Write("r" + std::to_string(i)), i);
  ASSERT_EQ(Write("r6"), 6);
  const uint8_t* page = store.LoadPage(0);
  EXPECT_EQ(GetU16(page), 10);
  // Five more slots take ten bytes, so the first part moves from byte 12 to 22 and every stored
  // offset has to move with it. Slot n has its offset at byte 2 * n, which makes byte 14 slot 7,
  // still free.
  EXPECT_EQ(GetU16(page + 2), 22);
  EXPECT_EQ(GetU16(page + 14), 0xFFFF);
  for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(Read(i), "r" + std::to_string(i));
}

TEST_F(CdmDataFileTest, CacheOfFiftyPagesWritesEvictedChangesBack) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  store.SetCacheCapacity(50);
  std::vector<int32_t> records;
  // Each record fills a page of its own, 120 pages against 50 cached. At least 70 changed pages
  // must leave the cache before any flush, and the first round of reads finds them only if they
  // were written to the file on the way out.
  for (int i = 0; i < 120; ++i) records.push_back(Write(std::string(3000, static_cast<char>('A' + i % 26))));
  for (int i = 0; i < 120; ++i) ASSERT_EQ(Read(records[static_cast<size_t>(i)]), std::string(3000, static_cast<char>('A' + i % 26)));
  Reopen();
  for (int i = 0; i < 120; ++i) ASSERT_EQ(Read(records[static_cast<size_t>(i)]), std::string(3000, static_cast<char>('A' + i % 26)));
}

TEST_F(CdmDataFileTest, WriteThroughWritesTheChangedPageCountAndEntriesAtTheFlush) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  store.SetWriteThrough(true);
  ASSERT_EQ(Write("abc"), 1);
  // Until the flush the space file holds what the last flush wrote.
  EXPECT_EQ(ReadAll(spaceName).size(), 16u);
  ASSERT_TRUE(store.Flush());
  std::vector<uint8_t> space = ReadAll(spaceName);
  ASSERT_EQ(space.size(), 18u);
  EXPECT_EQ(GetU32(space.data() + 4), 1u);
  EXPECT_EQ(GetU16(space.data() + 16), 20);
  ASSERT_EQ(Write(std::string(3000, 'x')), 2);
  ASSERT_EQ(Write(std::string(3000, 'y')), 4097);
  ASSERT_TRUE(store.Flush());
  space = ReadAll(spaceName);
  ASSERT_EQ(space.size(), 20u);
  EXPECT_EQ(GetU32(space.data() + 4), 2u);
  // Page 0 now has 20 + 3,004 = 3,024 used bytes and page 1 has 12 + 3,004 = 3,016. The entry of
  // the page changed again must be renewed, not just the new one added.
  EXPECT_EQ(GetU16(space.data() + 16), store.UsedBytes(0));
  EXPECT_EQ(GetU16(space.data() + 18), store.UsedBytes(1));
}

TEST_F(CdmDataFileTest, OldSpaceFileIsRewrittenInTheNewFormat) {
  std::vector<uint8_t> page(1024, 0);
  PutU16(page.data(), 5);
  PutU16(page.data() + 2, 12);
  for (int slot = 2; slot <= 5; ++slot) PutU16(page.data() + 2 * slot, 0xFFFF);
  const std::vector<uint8_t> part = {8, 0, 5, 0, 'o', 'l', 'd', 0};
  std::copy(part.begin(), part.end(), page.begin() + 12);
  WriteAll(dataName, page);
  // The old format has no marker, version or page size: a two-byte page count of 1, then the used
  // bytes of that page, 20.
  WriteAll(spaceName, {1, 0, 20, 0});
  ASSERT_TRUE(store.Open(dataName, spaceName));
  EXPECT_TRUE(store.IsRepaired());
  EXPECT_EQ(store.PageSize(), 1024);
  const std::vector<uint8_t> space = {0xFF, 0xFF, 2, 0, 1, 0, 0, 0, 0x00, 0x04, 0, 0, 0, 0, 0, 0, 20, 0};
  EXPECT_EQ(ReadAll(spaceName), space);
  EXPECT_EQ(Read(1), "old");
}

TEST_F(CdmDataFileTest, OddSlotOffsetInPageZeroIsCleanedAtOpen) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  ASSERT_EQ(Write("keep"), 1);
  ASSERT_EQ(Write("lost"), 2);
  ASSERT_TRUE(store.Flush());
  store.Close();
  // Byte 4 holds the offset of slot 2, which was 20. Parts have even sizes and start at even
  // offsets, so 21 cannot be right; the open drops that slot and keeps its neighbour.
  PatchU16(dataName, 4, 21);
  ASSERT_TRUE(store.Open(dataName, spaceName));
  EXPECT_TRUE(store.IsRepaired());
  EXPECT_EQ(Read(1), "keep");
  Values none("");
  EXPECT_FALSE(store.ReadRecord(layout, 2, none.Array()));
}

struct DamagedSpace {
  const char* name;
  std::vector<uint8_t> bytes;
};

// The base fixture already derives from testing::Test, so the parameter comes in through the
// interface; TestWithParam would bring in a second Test base.
class CdmDamagedSpaceTest : public CdmDataFileTest, public ::testing::WithParamInterface<DamagedSpace> {};

TEST_P(CdmDamagedSpaceTest, OpenFailsAndLeavesTheFileAlone) {
  WriteAll(spaceName, GetParam().bytes);
  EXPECT_FALSE(store.Open(dataName, spaceName));
  // A refused open must not write a fresh header over the file, which would destroy what could
  // still be read from it.
  EXPECT_EQ(ReadAll(spaceName), GetParam().bytes);
}

// An existing empty file is refused, whereas a file that does not exist is created. ShortTable
// claims two pages but has one entry, and UsedPastThePage has 0x1001, 4,097 bytes used on a page
// of 4,096.
const DamagedSpace kDamagedSpaces[] = {
    {"Empty", {}},
    {"OneByte", {0xFF}},
    {"WrongVersion", {0xFF, 0xFF, 3, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0}},
    {"ShortHeader", {0xFF, 0xFF, 2, 0, 0, 0}},
    {"ShortTable", {0xFF, 0xFF, 2, 0, 2, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 12, 0}},
    {"ZeroPageSize", {0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"UsedPastThePage", {0xFF, 0xFF, 2, 0, 1, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0x01, 0x10}},
    {"HugePageCount", {0xFF, 0xFF, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x10, 0, 0, 0, 0, 0, 0}},
    {"OldFormatShortTable", {3, 0, 12, 0}},
};

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, CdmDamagedSpaceTest, ::testing::ValuesIn(kDamagedSpaces),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedPage {
  const char* name;
  int64_t offset;  // where in the data file the word goes
  uint16_t word;
  int32_t record;  // the record read afterwards
};

class CdmDamagedPageTest : public CdmDataFileTest, public ::testing::WithParamInterface<DamagedPage> {};

TEST_P(CdmDamagedPageTest, ReadAndDeleteFailWithoutLoopingOrLosingData) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  ASSERT_EQ(Write(std::string(6000, 'c')), 1);  // a chain: page 0 slot 1 -> page 1 slot 1
  ASSERT_TRUE(store.Flush());
  store.Close();
  PatchU16(dataName, GetParam().offset, GetParam().word);
  // Taken after the patch and before the open, so the open, the failed delete and the flush must
  // together leave every byte as it was.
  const std::vector<uint8_t> before = ReadAll(dataName);
  ASSERT_TRUE(store.Open(dataName, spaceName));
  Values values("");
  EXPECT_FALSE(store.ReadRecord(layout, GetParam().record, values.Array()));
  EXPECT_FALSE(store.DeleteRecord(GetParam().record));
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(ReadAll(dataName), before);
}

// On page 0, byte 0 is the slot count, byte 2 the offset of slot 1, byte 12 the part's length and
// bytes 14 to 17 the next part's number, 4097 or 0x00001001. Setting the low word to 1 makes the
// part its own successor; setting the high word to 0x0F00 names a page far past the file. The last
// case rewrites the 12 already there and asks for page 3 of a two-page file.
const DamagedPage kDamagedPages[] = {
    {"SlotOffsetPastTheUsedBytes", 2, 4090, 1},
    {"SlotOffsetInsideTheDirectory", 2, 4, 1},
    {"SlotNumberPastTheDirectory", 0, 0, 1},
    {"ChainPointsBackToItself", 12 + 2, 1, 1},
    {"ChainPointsPastTheFile", 12 + 4, 0x0F00, 1},
    {"PartLengthPastThePage", 12, 0x7FF0, 1},
    {"RecordNumberPastTheEnd", 2, 12, 3 * 4096 + 1},
};

INSTANTIATE_TEST_SUITE_P(Pages, CdmDamagedPageTest, ::testing::ValuesIn(kDamagedPages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_F(CdmDataFileTest, SlotCountPastThePageNeverReadsBeyondIt) {
  ASSERT_TRUE(store.Open(dataName, spaceName));
  // Five parts use up all five real slots, so a search for a free one that trusted the patched
  // count would go on into the parts and past the page.
  for (const char* text : {"r1", "r2", "r3", "r4", "r5"})
    ASSERT_GT(Write(text), 0);
  ASSERT_TRUE(store.Flush());
  store.Close();
  PatchU16(dataName, 0, 0xFFFF);  // a full directory that claims more slots than the page holds
  ASSERT_TRUE(store.Open(dataName, spaceName));
  const int32_t record = Write("new");
  ASSERT_GE(record, 4096);  // not into the damaged page
  EXPECT_EQ(Read(record), "new");
  // Number 4095 is page 0 slot 4095. The claimed count of 65,535 covers it, but its entry would be
  // at byte 8,190, outside the 4,096-byte page.
  EXPECT_FALSE(store.DeleteRecord(4095));
}

}  // namespace cdmdatafiletest
