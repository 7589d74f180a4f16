// B-tree files: exact bytes of new files and nodes, the block cache and the
// free chain, search, insertion with splits, deletion with merges, and
// damaged files.
#include "database/store/CdmBtreeFile.h"

#include "database/store/CdmBytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace cdmbtreefiletest {

namespace {

using namespace cdm;

const std::vector<uint8_t> kEndMarker = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};

std::vector<uint8_t> ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Test entries: pointer, table 1, a 32-bit key and `padding` filler bytes.
class CdmBtreeFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    name = dir.filePath("B.idx").toStdString();
  }
  void Open() {
    ASSERT_EQ(tree.Open(name, Compare(), Size()), 0);
  }
  void CreateAndOpen() {
    ASSERT_EQ(BtreeFile::Create(name, kEndMarker), 0);
    Open();
  }
  BtreeCompare Compare() {
    int* counter = &comparisons;
    return [counter](const uint8_t* a, const uint8_t* b, int) {
      ++*counter;
      const bool endA = GetI16(a + 4) == kEndTable;
      const bool endB = GetI16(b + 4) == kEndTable;
      if (endA || endB) return static_cast<int>(endA) - static_cast<int>(endB);
      const int32_t ka = GetI32(a + 6);
      const int32_t kb = GetI32(b + 6);
      return ka < kb ? -1 : (ka > kb ? 1 : 0);
    };
  }
  BtreeEntrySize Size() const {
    const int padding = padding_;
    const bool varied = varied_;
    return [padding, varied](const uint8_t* entry) {
      return GetI16(entry + 4) == kEndTable ? 6 : 10 + padding + (varied ? 2 * (GetI32(entry + 6) & 7) : 0);
    };
  }
  std::vector<uint8_t> MakeEntry(int32_t key, int32_t record) const {
    const int extra = varied_ ? 2 * (key & 7) : 0;
    std::vector<uint8_t> entry(static_cast<size_t>(10 + padding_ + extra), 0xAB);
    PutI32(entry.data(), record);
    PutI16(entry.data() + 4, 1);
    PutI32(entry.data() + 6, key);
    return entry;
  }
  int Insert(int32_t key, int32_t record) {
    std::vector<uint8_t> entry = MakeEntry(key, record);
    (void)tree.Find(entry.data());
    return tree.Insert(MakeEntry(key, record).data());
  }
  // Keys in index order, walking the leaves from the first entry.
  std::vector<int32_t> Keys() {
    std::vector<int32_t> keys;
    EXPECT_TRUE(tree.Rewind());
    std::vector<uint8_t> entry(2000);
    EXPECT_TRUE(tree.ReadCurrent(entry.data()));
    while (GetI16(entry.data() + 4) != kEndTable) {
      keys.push_back(GetI32(entry.data() + 6));
      if (tree.Next(entry.data()) != 0) break;
    }
    return keys;
  }
  // Record numbers of the entries of one key, in index order.
  std::vector<int32_t> RecordsOf(int32_t key) {
    std::vector<int32_t> records;
    std::vector<uint8_t> entry = MakeEntry(key, 0);
    if (tree.Find(entry.data()) != 0) return records;
    EXPECT_TRUE(tree.ReadCurrent(entry.data()));
    while (GetI16(entry.data() + 4) != kEndTable && GetI32(entry.data() + 6) == key) {
      records.push_back(GetI32(entry.data()));
      if (tree.Next(entry.data()) != 0) break;
    }
    return records;
  }

  QTemporaryDir dir;
  std::string name;
  int comparisons = 0;  //!< calls of the compare function
  int padding_ = 0;
  bool varied_ = false;  //!< entries 0 to 14 bytes longer by their key
  BtreeFile tree;
};

TEST_F(CdmBtreeFileTest, NewFileIsAHeaderBlockAndARootWithTheEndMarker) {
  ASSERT_EQ(BtreeFile::Create(name, kEndMarker), 0);
  const std::vector<uint8_t> bytes = ReadAll(name);
  ASSERT_EQ(bytes.size(), 8192u);
  const std::vector<uint8_t> header = {11, 0, 0, 0, 1, 0, 2, 0, 0, 0x10, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 22), header);
  EXPECT_TRUE(std::all_of(bytes.begin() + 22, bytes.begin() + 4096, [](uint8_t b) { return b == 0; }));
  const std::vector<uint8_t> root = {0, 0x10, 0, 0, 6, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4096, bytes.begin() + 4112), root);
  EXPECT_EQ(BtreeFile::Create(name, kEndMarker), -1);
}

TEST_F(CdmBtreeFileTest, EqualKeysSortLaterFirstAndExactDeleteTakesTheRecord) {
  CreateAndOpen();
  ASSERT_EQ(Insert(5, 100), 0);
  ASSERT_EQ(Insert(5, 200), 0);
  ASSERT_EQ(Insert(3, 300), 0);
  std::vector<uint8_t> probe = MakeEntry(5, 0);
  ASSERT_EQ(tree.Find(probe.data()), 0);
  EXPECT_EQ(GetI32(probe.data()), 200);
  EXPECT_EQ(tree.InsertAbsent(MakeEntry(5, 100).data()), -1);
  ASSERT_EQ(tree.DeleteEntry(MakeEntry(5, 200).data()), 0);
  probe = MakeEntry(5, 0);
  ASSERT_EQ(tree.Find(probe.data()), 0);
  EXPECT_EQ(GetI32(probe.data()), 100);
  EXPECT_EQ(tree.DeleteEntry(MakeEntry(5, 999).data()), -1);
  EXPECT_EQ(tree.DeleteEntry(kEndMarker.data()), -1);
  probe = MakeEntry(4, 0);
  EXPECT_EQ(tree.Find(probe.data()), 1);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{3, 5}));
}

// How the entries of one key came to be: each step puts a record's entry in
// front of its equals (an insertion after a find), behind them (insert-absent,
// as re-indexing does) or deletes it. The model is the order the steps give.
struct TieStep {
  enum Kind { Front, Behind, Remove } kind;
  int32_t record;
};

struct TieCase {
  const char* name;
  int padding;
  std::vector<TieStep> (*steps)();
};

constexpr int32_t kTies = 1000;
constexpr int32_t kTieKey = 500;

std::vector<TieStep> RisingNumbers() {
  std::vector<TieStep> steps;
  for (int32_t record = 1; record <= kTies; ++record) steps.push_back({TieStep::Front, record});
  return steps;
}

std::vector<TieStep> FallingNumbers() {
  std::vector<TieStep> steps;
  for (int32_t record = kTies; record >= 1; --record) steps.push_back({TieStep::Front, record});
  return steps;
}

std::vector<TieStep> ScrambledNumbers() {
  std::vector<TieStep> steps;
  for (int32_t i = 0; i < kTies; ++i) steps.push_back({TieStep::Front, 1 + (i * 7919) % 100003});
  return steps;
}

//! Every third number deleted and given out again, in another order.
std::vector<TieStep> ReusedNumbers() {
  std::vector<TieStep> steps = RisingNumbers();
  std::vector<int32_t> freed;
  for (int32_t record = 3; record <= kTies; record += 3) {
    steps.push_back({TieStep::Remove, record});
    freed.push_back(record);
  }
  std::shuffle(freed.begin(), freed.end(), std::mt19937(11));
  for (int32_t record : freed) steps.push_back({TieStep::Front, record});
  return steps;
}

//! Entries re-indexed into the key go behind it while new ones come in front.
std::vector<TieStep> ReindexedBehind() {
  std::vector<TieStep> steps;
  for (int32_t record = 1; record <= 600; ++record) steps.push_back({TieStep::Front, record});
  for (int32_t i = 0; i < 400; ++i) {
    steps.push_back({TieStep::Behind, 5000 - 7 * i});
    if (i % 2 == 0) steps.push_back({TieStep::Front, 700 + i});
  }
  return steps;
}

//! Entries re-indexed behind the key have lower numbers than all of it, new ones in front higher:
//! the numbers fall along the run all the time.
std::vector<TieStep> FallingBehindRisingInFront() {
  std::vector<TieStep> steps;
  for (int32_t record = 1001; record <= 1600; ++record) steps.push_back({TieStep::Front, record});
  for (int32_t i = 0; i < 400; ++i) {
    steps.push_back({TieStep::Behind, 1000 - i});
    if (i % 2 == 0) steps.push_back({TieStep::Front, 2000 + i});
    if (i % 5 == 0) steps.push_back({TieStep::Remove, 1100 + i});
  }
  return steps;
}

const TieCase kTieCases[] = {
    {"RisingNumbers", 0, RisingNumbers},
    {"RisingNumbersInLongEntries", 90, RisingNumbers},
    {"ReusedNumbersInLongEntries", 90, ReusedNumbers},
    {"FallingBehindRisingInFront", 0, FallingBehindRisingInFront},
    {"FallingBehindRisingInFrontInLongEntries", 90, FallingBehindRisingInFront},
    {"FallingNumbers", 0, FallingNumbers},
    {"ScrambledNumbers", 0, ScrambledNumbers},
    {"ReusedNumbers", 0, ReusedNumbers},
    {"ReindexedBehind", 0, ReindexedBehind},
    {"ReindexedBehindInLongEntries", 90, ReindexedBehind},
};

class CdmBtreeTiesTest : public CdmBtreeFileTest, public ::testing::WithParamInterface<TieCase> {
protected:
  //! Keys 0 to 999 besides the tie key, each with one entry, then the steps; the model order of the tie key.
  std::vector<int32_t> Build() {
    padding_ = GetParam().padding;
    CreateAndOpen();
    std::vector<int32_t> others(kTies);
    std::iota(others.begin(), others.end(), 0);
    std::shuffle(others.begin(), others.end(), std::mt19937(5));
    for (int32_t key : others) {
      if (key != kTieKey) {
        EXPECT_EQ(Insert(key, 100000 + key), 0);
      }
    }
    std::vector<int32_t> model;
    for (const TieStep& step : GetParam().steps()) {
      const std::vector<uint8_t> entry = MakeEntry(kTieKey, step.record);
      switch (step.kind) {
      case TieStep::Front:
        EXPECT_EQ(Insert(kTieKey, step.record), 0);
        model.insert(model.begin(), step.record);
        break;
      case TieStep::Behind:
        EXPECT_EQ(tree.InsertAbsent(entry.data()), 0);
        model.push_back(step.record);
        break;
      case TieStep::Remove:
        EXPECT_EQ(tree.DeleteEntry(entry.data()), 0) << step.record;
        model.erase(std::find(model.begin(), model.end(), step.record));
        break;
      }
    }
    return model;
  }
  //! The file as written, read again from disk.
  void Reopen() {
    ASSERT_EQ(tree.Flush(), 0);
    ASSERT_EQ(tree.Close(), 0);
    Open();
  }
};

TEST_P(CdmBtreeTiesTest, ExactDeleteTakesTheRecordAndEqualKeysKeepTheirOrder) {
  std::vector<int32_t> model = Build();
  ASSERT_EQ(RecordsOf(kTieKey), model);
  Reopen();
  ASSERT_EQ(RecordsOf(kTieKey), model);
  // The last of the run, its first, then every seventh of what is left.
  std::vector<int32_t> deleted = {model.back(), model.front()};
  for (size_t i = 3; i + 1 < model.size(); i += 7) deleted.push_back(model[i]);
  for (int32_t record : deleted) {
    ASSERT_EQ(tree.DeleteEntry(MakeEntry(kTieKey, record).data()), 0) << record;
    model.erase(std::find(model.begin(), model.end(), record));
  }
  EXPECT_EQ(RecordsOf(kTieKey), model);
  // Numbers that are not there, or are there under another key, delete nothing.
  EXPECT_EQ(tree.DeleteEntry(MakeEntry(kTieKey, deleted[0]).data()), -1);
  EXPECT_EQ(tree.DeleteEntry(MakeEntry(kTieKey, 100000 + 7).data()), -1);
  EXPECT_EQ(tree.DeleteEntry(MakeEntry(kTieKey + 1, model[5]).data()), -1);
  // Insert-absent refuses every entry already there and puts a new one behind the key.
  for (size_t i : {size_t{0}, model.size() / 2, model.size() - 1})
    EXPECT_EQ(tree.InsertAbsent(MakeEntry(kTieKey, model[i]).data()), -1) << i;
  ASSERT_EQ(tree.InsertAbsent(MakeEntry(kTieKey, deleted[0]).data()), 0);
  model.push_back(deleted[0]);
  EXPECT_EQ(RecordsOf(kTieKey), model);
  Reopen();
  EXPECT_EQ(RecordsOf(kTieKey), model);
  EXPECT_EQ(Keys().size(), static_cast<size_t>(kTies - 1) + model.size());
}

INSTANTIATE_TEST_SUITE_P(Histories, CdmBtreeTiesTest, ::testing::ValuesIn(kTieCases),
                         [](const ::testing::TestParamInfo<TieCase>& info) { return std::string(info.param.name); });

TEST_F(CdmBtreeFileTest, ExactLookupsCompareKeysOnlyOnTheirDescentsHoweverManyRecordsShareTheKey) {
  for (const int32_t ties : {1, 10, 100, 1000}) {
    SCOPED_TRACE(ties);
    ASSERT_EQ(tree.Close(), 0);
    (void)std::remove(name.c_str());  // absent before the first round
    CreateAndOpen();
    for (int32_t key = 0; key < 3000; ++key) ASSERT_EQ(Insert(key, key), 0);
    for (int32_t record = 1; record <= ties; ++record) ASSERT_EQ(Insert(kTieKey, 10000 + record), 0);
    // A halving reads at most ten entries of a node of 409 ten-byte entries; two descents.
    const int bound = 2 * tree.LevelCount() * 10 + 2;
    // The first of the ties inserted stands at their far end; an absent one goes behind them all.
    comparisons = 0;
    ASSERT_EQ(tree.DeleteEntry(MakeEntry(kTieKey, 10001).data()), 0);
    EXPECT_LE(comparisons, bound);
    comparisons = 0;
    ASSERT_EQ(tree.InsertAbsent(MakeEntry(kTieKey, 10001).data()), 0);
    EXPECT_LE(comparisons, bound);
    comparisons = 0;
    ASSERT_EQ(tree.InsertAbsent(MakeEntry(kTieKey, 10001).data()), -1);
    EXPECT_LE(comparisons, bound);
    const std::vector<int32_t> records = RecordsOf(kTieKey);
    ASSERT_EQ(records.size(), static_cast<size_t>(ties) + 1);
    EXPECT_EQ(records.back(), 10001);
  }
}

// A run of ties in 100-byte entries (40 to a node) spanning some 25 leaves, of which one near its
// start is made unreadable on disk: a lookup that walks the run from its start reads it.
class CdmBtreeDamagedRunTest : public CdmBtreeFileTest {
protected:
  //! Keys 0 to 999 besides the tie key, with one entry each; the ties in front (rising numbers) and
  //! then behind; the leaf `damaged` leaves after the one the run starts in made unreadable.
  void Build(const std::vector<int32_t>& front, const std::vector<int32_t>& behind, int damaged) {
    padding_ = 90;
    CreateAndOpen();
    for (int32_t key = 0; key < 1000; ++key) {
      if (key != kTieKey) {
        ASSERT_EQ(Insert(key, 100000 + key), 0);
      }
    }
    for (const int32_t record : front) {
      ASSERT_EQ(Insert(kTieKey, record), 0);
      model.insert(model.begin(), record);
    }
    for (const int32_t record : behind) {
      ASSERT_EQ(tree.InsertAbsent(MakeEntry(kTieKey, record).data()), 0);
      model.push_back(record);
    }
    ASSERT_EQ(tree.Flush(), 0);
    std::vector<uint8_t> probe = MakeEntry(kTieKey, 0);
    ASSERT_EQ(tree.Find(probe.data()), 0);
    for (int leaf = 0; leaf < damaged; ++leaf) {
      const uint32_t block = tree.Path()[0].block;
      while (tree.Path()[0].block == block) ASSERT_EQ(tree.Next(current.data()), 0);
    }
    damaged_ = tree.Path()[0].block;
    ASSERT_EQ(tree.Close(), 0);
    sound_ = ReadAll(name);
    std::vector<uint8_t> bytes = sound_;
    PutU32(bytes.data() + damaged_ + 4, 0xFFFF);  // more bytes in use than a node has
    WriteAll(name, bytes);
    Open();
  }
  //! Deletes the entry at index of the run: the cursor then stands on the entry after it.
  void Delete(size_t index) {
    const int32_t record = model[index];
    ASSERT_EQ(tree.DeleteEntry(MakeEntry(kTieKey, record).data()), 0) << record;
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(index));
    ASSERT_TRUE(tree.ReadCurrent(current.data()));
    EXPECT_EQ(GetI32(current.data()), index < model.size() ? model[index] : 100000 + kTieKey + 1) << record;
  }
  //! With the damaged leaf sound again, the run holds what is left in its order.
  void ExpectTheRunAsModelled() {
    ASSERT_EQ(tree.Flush(), 0);
    ASSERT_EQ(tree.Close(), 0);
    std::vector<uint8_t> bytes = ReadAll(name);
    std::copy(sound_.begin() + damaged_, sound_.begin() + damaged_ + kBlockSize, bytes.begin() + damaged_);
    WriteAll(name, bytes);
    Open();
    EXPECT_EQ(RecordsOf(kTieKey), model);
  }

  std::vector<int32_t> model;  //!< the records of the tie key in index order
  std::vector<uint8_t> current = std::vector<uint8_t>(2000);
  std::vector<uint8_t> sound_;
  uint32_t damaged_ = 0;
};

// Ties inserted with rising numbers stand with falling ones: an exact lookup descends to its record.
TEST_F(CdmBtreeDamagedRunTest, ExactLookupsAmongFallingNumbersReadNoLeafOfTheRunBeforeTheirRecord) {
  std::vector<int32_t> rising(kTies);
  std::iota(rising.begin(), rising.end(), 1);
  Build(rising, {}, 1);
  // The first inserted stands at the far end of the run; the others further in.
  for (const size_t target : {model.size() - 1, model.size() * 3 / 4, model.size() * 5 / 8 + 1, model.size() / 2 + 3})
    Delete(target);
  // A re-indexed entry goes behind the run without a look at it.
  ASSERT_EQ(tree.InsertBehind(MakeEntry(kTieKey, 5000).data()), 0);
  model.push_back(5000);
  ASSERT_TRUE(tree.ReadCurrent(current.data()));
  EXPECT_EQ(GetI32(current.data()), 100000 + kTieKey + 1);
  ASSERT_EQ(tree.Prev(current.data()), 0);
  EXPECT_EQ(GetI32(current.data()), 5000);
  ExpectTheRunAsModelled();
}

// Entries re-indexed behind the run break its falling numbers: they are looked for from its end.
// Their places among the falling even numbers lie past the run's middle, where the descent by
// number leads, away from the damaged leaf.
TEST_F(CdmBtreeDamagedRunTest, ExactLookupsOfEntriesReindexedBehindReadTheRunFromItsEnd) {
  std::vector<int32_t> even(kTies);
  for (int32_t i = 0; i < kTies; ++i) even[static_cast<size_t>(i)] = 2 * (i + 1);
  Build(even, {999, 1001, 3, 501}, 2);
  for (const int32_t record : {1001, 501, 999, 3}) {
    Delete(static_cast<size_t>(std::find(model.begin(), model.end(), record) - model.begin()));
  }
  ExpectTheRunAsModelled();
}

TEST_F(CdmBtreeFileTest, ExactLookupsWalkingOverLeavesLeaveTheCursorTheirSplitsAndMergesNeed) {
  padding_ = 90;  // 100-byte entries: 40 fill a node, so the tree has three levels
  CreateAndOpen();
  for (int32_t key = 0; key < 2000; ++key) {
    if (key != kTieKey) {
      ASSERT_EQ(Insert(key, 100000 + key), 0);
    }
  }
  std::vector<int32_t> model;
  for (int32_t record = 1; record <= 200; ++record) {
    ASSERT_EQ(Insert(kTieKey, record), 0);
    model.insert(model.begin(), record);
  }
  ASSERT_GE(tree.LevelCount(), 3);
  std::vector<uint8_t> current(2000);
  const auto standsOn = [&](int32_t key, int32_t record) {
    return tree.ReadCurrent(current.data()) && GetI32(current.data() + 6) == key && GetI32(current.data()) == record;
  };
  // Each goes behind the run, whose leaves the lookup walks; the last leaf splits every 20 or so.
  for (int32_t record = 1001; record <= 1400; ++record) {
    ASSERT_EQ(tree.InsertAbsent(MakeEntry(kTieKey, record).data()), 0) << record;
    model.push_back(record);
    ASSERT_TRUE(standsOn(kTieKey + 1, 100000 + kTieKey + 1)) << record;
    ASSERT_EQ(tree.Prev(current.data()), 0);
    ASSERT_EQ(GetI32(current.data()), record);
  }
  // Every second record of the run goes, found further in each time; leaves merge as they empty.
  for (size_t i = 1; i < model.size(); ++i) {
    ASSERT_EQ(tree.DeleteEntry(MakeEntry(kTieKey, model[i]).data()), 0) << model[i];
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < model.size()) {
      ASSERT_TRUE(standsOn(kTieKey, model[i])) << model[i];
    }
  }
  ASSERT_TRUE(standsOn(kTieKey + 1, 100000 + kTieKey + 1));
  EXPECT_EQ(RecordsOf(kTieKey), model);
  std::vector<int32_t> keys(2000);
  std::iota(keys.begin(), keys.end(), 0);
  keys.insert(keys.begin() + kTieKey, model.size() - 1, kTieKey);
  EXPECT_EQ(Keys(), keys);
}

// Runs of ties whose record numbers do not fall along the run, as updates and
// reused numbers leave them, and the exact deletes made in them afterwards.
class CdmBtreeUnorderedRunTest;
struct UnorderedRunCase {
  const char* name;
  //! Builds the run through the fixture; the records then deleted, in their order.
  std::vector<int32_t> (*build)(CdmBtreeUnorderedRunTest& test);
};

class CdmBtreeUnorderedRunTest : public CdmBtreeFileTest, public ::testing::WithParamInterface<UnorderedRunCase> {
public:
  void Front(int32_t record) {
    EXPECT_EQ(Insert(kTieKey, record), 0);
    model.insert(model.begin(), record);
  }
  void Behind(int32_t record) {
    EXPECT_EQ(tree.InsertBehind(MakeEntry(kTieKey, record).data()), 0);
    model.push_back(record);
  }
  void Delete(int32_t record) {
    ASSERT_EQ(tree.DeleteEntry(MakeEntry(kTieKey, record).data()), 0) << record;
    model.erase(std::find(model.begin(), model.end(), record));
  }
  std::vector<int32_t> model;  //!< the records of the tie key in index order
};

//! Records moved into the key by updates in the order of their numbers go behind it, rising.
std::vector<int32_t> RisingBehindFalling(CdmBtreeUnorderedRunTest& test) {
  for (int32_t record = 1; record <= 1000; ++record) test.Front(record);
  for (int32_t record = 2001; record <= 2400; ++record) test.Behind(record);
  std::vector<int32_t> deleted;
  for (int32_t record = 2001; record <= 2200; ++record) deleted.push_back(record);
  for (int32_t record = 990; record > 0; record -= 50) deleted.push_back(record);
  return deleted;
}

//! Every fourth record deleted and inserted again, the number freed last given out first.
std::vector<int32_t> ReusedInFront(CdmBtreeUnorderedRunTest& test) {
  for (int32_t record = 1; record <= 1000; ++record) test.Front(record);
  for (int32_t record = 4; record <= 1000; record += 4) test.Delete(record);
  for (int32_t record = 1000; record >= 4; record -= 4) test.Front(record);
  std::vector<int32_t> deleted;
  for (size_t i = 1; i < test.model.size(); i += 3) deleted.push_back(test.model[i]);
  return deleted;
}

const UnorderedRunCase kUnorderedRunCases[] = {
    {"RisingBehindFalling", RisingBehindFalling},
    {"ReusedInFront", ReusedInFront},
};

// 100-byte entries, 40 to a leaf: the run spans 25 to 35 leaves. A delete whose record lies in a
// stretch of the run where numbers rise or fall reads the numbers of a few leaves only, whatever
// the order of the rest of the run; ties keep their order.
TEST_P(CdmBtreeUnorderedRunTest, ExactDeletesReadAFewLeavesOfTheRunWhereverItsNumbersDoNotFall) {
  padding_ = 90;
  CreateAndOpen();
  for (int32_t key = 0; key < 1000; ++key) {
    if (key != kTieKey) {
      ASSERT_EQ(Insert(key, 100000 + key), 0);
    }
  }
  const std::vector<int32_t> deleted = GetParam().build(*this);
  ASSERT_EQ(RecordsOf(kTieKey), model);
  const size_t run = model.size();
  const uint64_t before = tree.RunEntriesRead();
  for (const int32_t record : deleted) Delete(record);
  // What a lookup may read once of the whole run, then three leaves of 40 for each.
  EXPECT_LE(tree.RunEntriesRead() - before, run + deleted.size() * 3 * 40);
  EXPECT_EQ(RecordsOf(kTieKey), model);
  // Read again from the file, the run is found as it stands.
  ASSERT_EQ(tree.Flush(), 0);
  ASSERT_EQ(tree.Close(), 0);
  Open();
  for (const size_t i : {model.size() - 1, model.size() / 2, size_t{0}}) Delete(model[i]);
  EXPECT_EQ(tree.DeleteEntry(MakeEntry(kTieKey, deleted[0]).data()), -1);
  EXPECT_EQ(RecordsOf(kTieKey), model);
}

INSTANTIATE_TEST_SUITE_P(Histories, CdmBtreeUnorderedRunTest, ::testing::ValuesIn(kUnorderedRunCases),
                         [](const ::testing::TestParamInfo<UnorderedRunCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(CdmBtreeFileTest, FullLeafSplitsIntoARootOfTwoEntries) {
  padding_ = 90;  // 100-byte entries: 41 fill a leaf
  CreateAndOpen();
  for (int32_t key = 1; key <= 41; ++key) ASSERT_EQ(Insert(key, key), 0);
  EXPECT_EQ(tree.LevelCount(), 2);
  EXPECT_EQ(tree.BlockCount(), 4);
  ASSERT_EQ(tree.Flush(), 0);
  const std::vector<uint8_t> bytes = ReadAll(name);
  const uint32_t root = GetU32(bytes.data() + 8);
  EXPECT_EQ(root, 3u * 4096);
  const uint8_t* node = bytes.data() + root;
  EXPECT_EQ(GetU32(node + 4), 106u);  // the separator and the end marker
  EXPECT_EQ(GetI32(node + 10), 2 * 4096);  // the new left node
  EXPECT_EQ(GetI32(node + 10 + 6), 21);    // the left half's highest key
  EXPECT_EQ(GetI32(node + 110), 4096);     // the end marker names the old root
  EXPECT_EQ(GetI16(node + 114), kEndTable);
  std::vector<int32_t> expected(41);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(Keys(), expected);
}

TEST_F(CdmBtreeFileTest, RandomInsertsAndDeletesKeepOrderAndCollapseTheTree) {
  padding_ = 200;
  CreateAndOpen();
  std::mt19937 random(7);
  std::vector<int32_t> keys(3000);
  std::iota(keys.begin(), keys.end(), 0);
  std::shuffle(keys.begin(), keys.end(), random);
  for (int32_t key : keys) ASSERT_EQ(Insert(key, key + 1), 0);
  EXPECT_GE(tree.LevelCount(), 3);
  ASSERT_EQ(tree.Flush(), 0);
  ASSERT_EQ(tree.Close(), 0);
  Open();
  std::vector<int32_t> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Keys(), sorted);
  std::shuffle(keys.begin(), keys.end(), random);
  for (size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(tree.DeleteEntry(MakeEntry(keys[i], keys[i] + 1).data()), 0) << i;
    if (i == keys.size() / 2) {
      std::vector<int32_t> rest(keys.begin() + static_cast<std::ptrdiff_t>(i) + 1, keys.end());
      std::sort(rest.begin(), rest.end());
      ASSERT_EQ(Keys(), rest);
    }
  }
  EXPECT_EQ(tree.LevelCount(), 1);
  EXPECT_TRUE(Keys().empty());
  // Freed blocks come back before the file grows.
  const int blocks = tree.BlockCount();
  for (int32_t key = 0; key < 200; ++key) ASSERT_EQ(Insert(key, key), 0);
  EXPECT_EQ(tree.BlockCount(), blocks);
}

TEST_F(CdmBtreeFileTest, SearchFindsEveryKeyWhileNodesOfOneEntrySizeTakeEntriesOfOthers) {
  // Keys that are multiples of 8 make entries of one size, so the search
  // halves over their stride; the others are longer and break it, in the
  // cached nodes as they change and in the nodes read back from the file.
  varied_ = true;
  CreateAndOpen();
  const auto findsAll = [this](int32_t step, int32_t last) {
    for (int32_t key = 0; key <= last; key += step) {
      std::vector<uint8_t> entry = MakeEntry(key, 0);
      if (tree.Find(entry.data()) != 0 || GetI32(entry.data()) != key + 1) return false;
      std::vector<uint8_t> missing = MakeEntry(-key - 1, 0);
      if (tree.Find(missing.data()) != 1) return false;
    }
    return true;
  };
  for (int32_t key = 0; key < 4000; key += 8) ASSERT_EQ(Insert(key, key + 1), 0);
  EXPECT_GE(tree.LevelCount(), 2);
  EXPECT_TRUE(findsAll(8, 3992));
  for (int32_t key = 3; key < 4000; key += 8) ASSERT_EQ(Insert(key, key + 1), 0);
  EXPECT_TRUE(findsAll(8, 3992));
  for (int32_t key = 3; key < 4000; key += 8) {
    std::vector<uint8_t> entry = MakeEntry(key, 0);
    ASSERT_EQ(tree.Find(entry.data()), 0) << key;
    EXPECT_EQ(GetI32(entry.data()), key + 1);
  }
  ASSERT_EQ(tree.Flush(), 0);
  ASSERT_EQ(tree.Close(), 0);
  Open();
  EXPECT_TRUE(findsAll(8, 3992));
  for (int32_t key = 3; key < 4000; key += 8) ASSERT_EQ(tree.DeleteEntry(MakeEntry(key, key + 1).data()), 0) << key;
  EXPECT_TRUE(findsAll(8, 3992));
}

TEST_F(CdmBtreeFileTest, NodesOfOneEntrySizeTakingMoreOfItAnywhereKeepTheirStrideUntilAnotherSizeComes) {
  // Keys that are multiples of 8 make entries of one size: inserted out of order, they go into the
  // middle of nodes whose search halves over the stride. Then one longer entry per node breaks it.
  varied_ = true;
  CreateAndOpen();
  std::vector<int32_t> keys;
  for (int32_t key = 0; key < 6000; key += 8) keys.push_back(key);
  std::mt19937 random(5);
  std::shuffle(keys.begin(), keys.end(), random);
  const auto findsAll = [this](const std::vector<int32_t>& wanted) {
    for (int32_t key : wanted) {
      std::vector<uint8_t> entry = MakeEntry(key, 0);
      if (tree.Find(entry.data()) != 0 || GetI32(entry.data()) != key + 1) return false;
      std::vector<uint8_t> missing = MakeEntry(key + 2, 0);
      if (tree.Find(missing.data()) != 1) return false;
    }
    return true;
  };
  for (size_t index = 0; index < keys.size(); ++index) {
    ASSERT_EQ(Insert(keys[index], keys[index] + 1), 0);
    if (index % 97 == 0) {
      ASSERT_TRUE(findsAll(std::vector<int32_t>(keys.begin(), keys.begin() + index + 1))) << index;
    }
  }
  EXPECT_GE(tree.LevelCount(), 2);
  EXPECT_TRUE(findsAll(keys));
  for (int32_t key = 5; key < 6000; key += 400) ASSERT_EQ(Insert(key, key + 1), 0);
  EXPECT_TRUE(findsAll(keys));
  for (int32_t key = 5; key < 6000; key += 400) {
    std::vector<uint8_t> entry = MakeEntry(key, 0);
    ASSERT_EQ(tree.Find(entry.data()), 0) << key;
  }
}

TEST_F(CdmBtreeFileTest, SearchesRightAfterAnInsertionAnswerAsASearchFromTheRoot) {
  // Runs of inserts in key order, jumps elsewhere, duplicates and deletes between them: after each
  // insertion the searches next to it, which start from the cursor it left while nothing changed,
  // must find what a model of the keys says, and leave the cursor on the first entry not below.
  CreateAndOpen();
  std::multimap<int32_t, int32_t> model;
  std::mt19937 random(17);
  const auto check = [this, &model](int32_t key) {
    std::vector<uint8_t> entry = MakeEntry(key, -1);
    const int found = tree.Find(entry.data());
    const auto first = model.lower_bound(key);
    const bool present = first != model.end() && first->first == key;
    if (found != (present ? 0 : 1)) return testing::AssertionFailure() << "find " << key << " answered " << found;
    // Equal keys sort the later inserted first (so does the model): the record found is the last one inserted.
    if (present && GetI32(entry.data()) != first->second)
      return testing::AssertionFailure() << "record of " << key;
    std::vector<uint8_t> current(64);
    if (!tree.ReadCurrent(current.data())) return testing::AssertionFailure() << "no cursor at " << key;
    const bool atEnd = GetI16(current.data() + 4) == kEndTable;
    if (first == model.end() ? !atEnd : atEnd || GetI32(current.data() + 6) != first->first)
      return testing::AssertionFailure() << "cursor after " << key;
    return testing::AssertionSuccess();
  };
  int32_t next = 0;
  int32_t record = 1;
  for (int round = 0; round < 4000; ++round) {
    const int choice = static_cast<int>(random() % 10);
    int32_t key = next;
    if (choice == 0) key = static_cast<int32_t>(random() % 20000); // a jump elsewhere
    if (choice == 1 && !model.empty()) key = std::next(model.begin(), static_cast<long>(random() % model.size()))->first;
    if (choice == 2 && !model.empty()) {
      const auto gone = std::next(model.begin(), static_cast<long>(random() % model.size()));
      ASSERT_EQ(tree.DeleteEntry(MakeEntry(gone->first, gone->second).data()), 0);
      model.erase(gone);
      continue;
    }
    ASSERT_EQ(Insert(key, record), 0);
    model.emplace_hint(model.lower_bound(key), key, record);
    ++record;
    next = key + 1 + static_cast<int32_t>(random() % 3);
    for (int32_t probe : {key, key + 1, key - 1, next, key + 2})
      ASSERT_TRUE(check(probe)) << "round " << round;
    ASSERT_EQ(Insert(next, record), 0); // straight after the searches: the hint of this insertion
    model.emplace_hint(model.lower_bound(next), next, record);
    ++record;
    ASSERT_TRUE(check(next + 1)) << "round " << round;
    ASSERT_TRUE(check(next)) << "round " << round;
    next += 1 + static_cast<int32_t>(random() % 3);
  }
  EXPECT_GE(tree.LevelCount(), 2);
  std::vector<int32_t> keys;
  for (const auto& [key, value] : model) keys.push_back(key);
  EXPECT_EQ(Keys(), keys);
}

TEST_F(CdmBtreeFileTest, SearchesInTheLeafOfTheLastOneCompareOnlyThereAndStaleCursorsStillFindTheirEntry) {
  // Entries of 210 bytes, at most 19 to a node: a tree of several levels,
  // whose descent from the root compares on every one of them.
  padding_ = 200;
  CreateAndOpen();
  for (int32_t key = 0; key < 40000; key += 10) ASSERT_EQ(Insert(key, key + 1), 0);
  ASSERT_GE(tree.LevelCount(), 3);
  const auto find = [this](int32_t key, int32_t* record, int32_t* cursorKey) {
    std::vector<uint8_t> entry = MakeEntry(key, -1);
    const int found = tree.Find(entry.data());
    *record = GetI32(entry.data());
    std::vector<uint8_t> current(256);
    const bool read = tree.ReadCurrent(current.data());
    *cursorKey = read && GetI16(current.data() + 4) != kEndTable ? GetI32(current.data() + 6) : -1;
    return found;
  };
  // A leaf of 19 entries is searched in 5 halvings, after the 2 that tell the key lies in it.
  constexpr int kLeafSearch = 7;
  int32_t record = 0;
  int32_t at = 0;
  // A key with one entry before it and three after it in its leaf.
  const auto leafOf = [&](int32_t key) {
    EXPECT_EQ(find(key, &record, &at), 0);
    return tree.Path()[0].block;
  };
  int32_t key = 20000;
  while (leafOf(key - 10) != leafOf(key) || leafOf(key + 30) != leafOf(key)) key += 10;
  ASSERT_EQ(find(key, &record, &at), 0);
  const uint32_t leaf = tree.Path()[0].block;
  // A delete in that leaf moves the entries behind the cursor it left; nothing above the leaves changes.
  const int blocks = tree.BlockCount();
  ASSERT_EQ(tree.DeleteEntry(MakeEntry(key + 10, key + 11).data()), 0);
  ASSERT_EQ(tree.BlockCount(), blocks);
  comparisons = 0;
  ASSERT_EQ(find(key + 30, &record, &at), 0);
  EXPECT_EQ(record, key + 31);
  EXPECT_EQ(at, key + 30);
  ASSERT_EQ(tree.Path()[0].block, leaf);
  EXPECT_LE(comparisons, kLeafSearch);
  comparisons = 0;
  EXPECT_EQ(find(key + 10, &record, &at), 1);
  EXPECT_EQ(at, key + 20);
  EXPECT_LE(comparisons, kLeafSearch);
  // Splits and merges elsewhere change the nodes above: the next search
  // descends from the root and still finds each key, wherever the last left the cursor.
  std::multimap<int32_t, int32_t> model;
  for (int32_t kept = 0; kept < 40000; kept += 10)
    if (kept != key + 10) model.emplace(kept, kept + 1);
  std::mt19937 random(23);
  for (int round = 0; round < 3000; ++round) {
    key = static_cast<int32_t>(random() % 40000);
    const int choice = static_cast<int>(random() % 4);
    if (choice == 0) {
      ASSERT_EQ(Insert(key, key + 1), 0);
      model.emplace(key, key + 1);
    } else if (choice == 1 && !model.empty()) {
      const auto gone = model.lower_bound(key) == model.end() ? model.begin() : model.lower_bound(key);
      ASSERT_EQ(tree.DeleteEntry(MakeEntry(gone->first, gone->second).data()), 0);
      model.erase(gone);
    }
    for (const int32_t probe : {key, key + 1, key + 10, key - 10, key + 200}) {
      const auto first = model.lower_bound(probe);
      const bool present = first != model.end() && first->first == probe;
      ASSERT_EQ(find(probe, &record, &at), present ? 0 : 1) << "round " << round << " key " << probe;
      if (present) {
        EXPECT_EQ(record, probe + 1) << probe;
      }
      EXPECT_EQ(at, first == model.end() ? -1 : first->first) << "round " << round << " key " << probe;
    }
  }
  std::vector<int32_t> keys;
  for (const auto& [kept, value] : model) keys.push_back(kept);
  EXPECT_EQ(Keys(), keys);
}

TEST_F(CdmBtreeFileTest, SearchesScatteredOverTheLeavesDescendFromTheRootAloneAndRunsInOneLeafSearchOnlyThere) {
  // Entries of 210 bytes, at most 19 to a node: a tree of several levels and about 200 leaves.
  padding_ = 200;
  CreateAndOpen();
  std::multimap<int32_t, int32_t> model;
  for (int32_t key = 0; key < 40000; key += 10) {
    ASSERT_EQ(Insert(key, key + 1), 0);
    model.emplace(key, key + 1);
  }
  ASSERT_GE(tree.LevelCount(), 3);
  const auto find = [this, &model](int32_t key) {
    std::vector<uint8_t> entry = MakeEntry(key, -1);
    comparisons = 0;
    const int found = tree.Find(entry.data());
    const auto first = model.lower_bound(key);
    const bool present = first != model.end() && first->first == key;
    if (found != (present ? 0 : 1)) return testing::AssertionFailure() << "find " << key << " answered " << found;
    if (present && GetI32(entry.data()) != first->second) return testing::AssertionFailure() << "record of " << key;
    return testing::AssertionSuccess();
  };
  // What a descent from the root compares for each probe: the first search of a reopened tree has no cursor to try.
  std::mt19937 random(31);
  std::vector<int32_t> probes;
  std::map<int32_t, int> fromRoot;
  for (int i = 0; i < 60; ++i) {
    const auto key = static_cast<int32_t>(random() % 40000);
    probes.push_back(key);
    ASSERT_EQ(tree.Flush(), 0);
    ASSERT_EQ(tree.Close(), 0);
    Open();
    ASSERT_TRUE(find(key));
    fromRoot[key] = comparisons;
  }
  // Once two searches running came to different leaves, the next one compares only on its descent.
  uint32_t before = 0;
  uint32_t last = 1;
  int checked = 0;
  for (int round = 0; round < 3; ++round) {
    for (const int32_t key : probes) {
      ASSERT_TRUE(find(key)) << "round " << round;
      if (before != last) {
        EXPECT_EQ(comparisons, fromRoot[key]) << "key " << key;
        ++checked;
      }
      before = last;
      last = tree.Path()[0].block;
    }
  }
  EXPECT_GE(checked, 100);
  // Searches in key order keep to a leaf: from the third running in one leaf on, they search only there,
  // in 5 halvings after the 2 compares that tell the key lies in it.
  constexpr int kLeafSearch = 7;
  int inLeaf = 0;
  int leafOnly = 0;
  for (int32_t key = 20003; key < 21000; key += 10) {
    ASSERT_TRUE(find(key));
    const uint32_t leaf = tree.Path()[0].block;
    inLeaf = leaf == last ? inLeaf + 1 : 1;
    last = leaf;
    if (inLeaf >= 3) {
      EXPECT_LE(comparisons, kLeafSearch) << "key " << key;
      ++leafOnly;
    }
  }
  EXPECT_GE(leafOnly, 50);
  // Insertions in key order after scattered searches still land in order, equal keys the later first.
  for (const int32_t key : probes) ASSERT_TRUE(find(key));
  int32_t record = 50000;
  for (int32_t key = 30005; key < 31000; key += 5) {
    ASSERT_EQ(Insert(key, record), 0);
    model.emplace_hint(model.lower_bound(key), key, record);
    ++record;
    ASSERT_TRUE(find(key + 7)) << "key " << key;
    ASSERT_TRUE(find(key)) << "key " << key;
  }
  std::vector<int32_t> keys;
  for (const auto& [key, value] : model) keys.push_back(key);
  EXPECT_EQ(Keys(), keys);
  EXPECT_EQ(RecordsOf(30010), (std::vector<int32_t>{50001, 30011}));
}

TEST_F(CdmBtreeFileTest, ACacheOfThreeNodesReadsEveryNodeIntoItsVictimsPlace) {
  // Nodes of varied entry sizes, read again and again into slots that held
  // other nodes: no entry start of a former occupant may survive the read.
  varied_ = true;
  padding_ = 20;
  CreateAndOpen();
  std::mt19937 random(11);
  std::vector<int32_t> keys(2500);
  std::iota(keys.begin(), keys.end(), 0);
  std::shuffle(keys.begin(), keys.end(), random);
  tree.SetCacheCapacity(3);
  for (int32_t key : keys) ASSERT_EQ(Insert(key, key + 7), 0);
  ASSERT_EQ(tree.Flush(), 0);
  ASSERT_EQ(tree.Close(), 0);
  Open();
  tree.SetCacheCapacity(3);
  std::vector<int32_t> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Keys(), sorted);
  for (int32_t key : keys) {
    std::vector<uint8_t> probe = MakeEntry(key, 0);
    ASSERT_EQ(tree.Find(probe.data()), 0) << key;
    EXPECT_EQ(GetI32(probe.data()), key + 7);
  }
}

TEST_F(CdmBtreeFileTest, CursorStandsOnTheFollowingEntryAfterInsertAndDelete) {
  CreateAndOpen();
  for (int32_t key : {10, 20, 30}) ASSERT_EQ(Insert(key, key), 0);
  ASSERT_EQ(Insert(15, 15), 0);
  std::vector<uint8_t> current(64);
  ASSERT_TRUE(tree.ReadCurrent(current.data()));
  EXPECT_EQ(GetI32(current.data() + 6), 20);
  ASSERT_EQ(tree.DeleteEntry(MakeEntry(20, 20).data()), 0);
  ASSERT_TRUE(tree.ReadCurrent(current.data()));
  EXPECT_EQ(GetI32(current.data() + 6), 30);
  ASSERT_EQ(tree.Prev(current.data()), 0);
  EXPECT_EQ(GetI32(current.data() + 6), 15);
  ASSERT_TRUE(tree.Rewind());
  EXPECT_EQ(tree.Prev(current.data()), -2);
  ASSERT_TRUE(tree.ToEnd());
  EXPECT_EQ(tree.Next(current.data()), -2);
}

TEST_F(CdmBtreeFileTest, WalksBackSeeTheLeavesAsChangesLeaveThem) {
  padding_ = 30;
  varied_ = true;
  CreateAndOpen();
  std::vector<int32_t> model;
  std::mt19937 random(5);
  for (int32_t key = 0; key < 600; ++key) {
    ASSERT_EQ(Insert(key * 10, key), 0);
    model.push_back(key * 10);
  }
  // Walk back from the end, change the leaf under the cursor, then go on
  // walking back from where the change left the cursor: the walk gives the
  // keys below it in falling order, the change included.
  for (int round = 0; round < 60; ++round) {
    ASSERT_TRUE(tree.ToEnd());
    std::vector<uint8_t> entry(2000);
    const int steps = 2 + static_cast<int>(random() % 400);
    for (int step = 0; step < steps && tree.Prev(entry.data()) == 0; ++step) {
    }
    const int32_t at = GetI32(entry.data() + 6);
    if (round % 2 == 0) {
      int32_t added = at - 1;
      while (std::binary_search(model.begin(), model.end(), added)) --added;
      ASSERT_EQ(Insert(added, 9000 + round), 0);
      model.insert(std::lower_bound(model.begin(), model.end(), added), added);
    } else {
      const auto victim = std::lower_bound(model.begin(), model.end(), at);
      std::vector<uint8_t> probe = MakeEntry(*victim, 0);
      ASSERT_EQ(tree.Find(probe.data()), 0);
      ASSERT_EQ(tree.DeleteEntry(MakeEntry(*victim, GetI32(probe.data())).data()), 0);
      model.erase(victim);
    }
    ASSERT_TRUE(tree.ReadCurrent(entry.data()));
    const int32_t current = GetI32(entry.data() + 6);
    std::vector<int32_t> back;
    while (tree.Prev(entry.data()) == 0) back.push_back(GetI32(entry.data() + 6));
    const auto below = std::lower_bound(model.begin(), model.end(), current);
    EXPECT_EQ(back, std::vector<int32_t>(std::make_reverse_iterator(below), model.rend())) << "round " << round;
  }
}

TEST_F(CdmBtreeFileTest, ReleasedBlocksComeBackInReverseOrder) {
  CreateAndOpen();
  BlockImage a, b, c;
  ASSERT_TRUE(tree.NewNode(0, a.data()));
  ASSERT_TRUE(tree.NewNode(0, b.data()));
  const uint32_t first = GetU32(a.data());
  const uint32_t second = GetU32(b.data());
  ASSERT_TRUE(tree.ReleaseNode(a.data()));
  ASSERT_TRUE(tree.ReleaseNode(b.data()));
  EXPECT_EQ(tree.FreeHead(), second);
  // Freed blocks wait in the cache for the flush, like changed nodes.
  ASSERT_EQ(tree.Flush(), 0);
  const std::vector<uint8_t> bytes = ReadAll(name);
  EXPECT_EQ(GetU32(bytes.data() + second), first);
  EXPECT_EQ(bytes[second + 8], 0xFF);
  ASSERT_TRUE(tree.NewNode(0, c.data()));
  EXPECT_EQ(GetU32(c.data()), second);
  ASSERT_TRUE(tree.NewNode(0, c.data()));
  EXPECT_EQ(GetU32(c.data()), first);
}

TEST_F(CdmBtreeFileTest, FullCacheOfChangedImagesWritesTheOldestFirst) {
  CreateAndOpen();
  tree.SetCacheCapacity(50);
  std::vector<uint32_t> blocks;
  for (int i = 0; i < 50; ++i) {
    BlockImage image;
    ASSERT_TRUE(tree.NewNode(0, image.data()));
    PutU32(image.data() + 4, 6);
    std::copy(kEndMarker.begin(), kEndMarker.end(), image.begin() + 10);
    PutI32(image.data() + 10, i);
    ASSERT_TRUE(tree.PutBlock(image.data()));
    blocks.push_back(GetU32(image.data()));
  }
  // The root was cached unchanged at open and goes first; the next victim is the first changed image.
  BlockImage extra;
  ASSERT_TRUE(tree.NewNode(0, extra.data()));
  ASSERT_TRUE(tree.PutBlock(extra.data()));
  const std::vector<uint8_t> bytes = ReadAll(name);
  EXPECT_EQ(GetI32(bytes.data() + blocks[0] + 10), 0);
  EXPECT_EQ(GetU32(bytes.data() + blocks[0] + 4), 6u);
  EXPECT_EQ(bytes[blocks[0] + 9], 0);
  EXPECT_EQ(GetU32(bytes.data() + blocks[1] + 4), 0u);  // still only in the cache
}

TEST_F(CdmBtreeFileTest, AllocationPastTheBlockCountIsRefused) {
  CreateAndOpen();
  ASSERT_EQ(tree.Close(), 0);
  std::vector<uint8_t> bytes = ReadAll(name);
  PutU16(bytes.data() + 6, 65535);
  WriteAll(name, bytes);
  Open();
  BlockImage image;
  EXPECT_FALSE(tree.NewNode(0, image.data()));
  EXPECT_EQ(tree.BlockCount(), 65535);
}

struct DamagedTree {
  const char* name;
  int64_t offset;
  std::vector<uint8_t> bytes;  // written at offset (nothing written: the file is cut to offset)
  int result;
};

class CdmDamagedTreeTest : public CdmBtreeFileTest, public ::testing::WithParamInterface<DamagedTree> {};

TEST_P(CdmDamagedTreeTest, OpenRefusesTheFileWithItsCode) {
  ASSERT_EQ(BtreeFile::Create(name, kEndMarker), 0);
  std::vector<uint8_t> bytes = ReadAll(name);
  const DamagedTree& damage = GetParam();
  if (damage.bytes.empty()) {
    bytes.resize(static_cast<size_t>(damage.offset));
  } else {
    std::copy(damage.bytes.begin(), damage.bytes.end(), bytes.begin() + damage.offset);
  }
  WriteAll(name, bytes);
  EXPECT_EQ(tree.Open(name, Compare(), Size()), damage.result);
  EXPECT_FALSE(tree.IsOpen());
}

const DamagedTree kDamagedTrees[] = {
    {"WrongVersion", 0, {10, 0, 0, 0}, -3},
    {"ShorterThanTheVersion", 2, {}, -3},
    {"ShorterThanTheHeader", 100, {}, -1},
    {"RootMissingFromTheFile", 4096, {}, -1},
    {"RootPastTheBlockCount", 8, {0, 0x20, 0, 0}, -1},
    {"RootNotOnABlock", 8, {1, 0x10, 0, 0}, -1},
    {"NoLevels", 4, {0, 0}, -1},
    {"FreeHeadPastTheEnd", 12, {0, 0x30, 0, 0}, -1},
    {"FreeBlockWithoutItsMark", 12, {0, 0x10, 0, 0}, -1},
    {"RootUsedPastTheArea", 4096 + 4, {0xFF, 0x0F, 0, 0}, -1},
    {"RootEntryCutShort", 4096 + 4, {5, 0, 0, 0}, -1},
};

INSTANTIATE_TEST_SUITE_P(Files, CdmDamagedTreeTest, ::testing::ValuesIn(kDamagedTrees),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CdmBtreeFileTest, FreeChainThatLoopsIsRefused) {
  CreateAndOpen();
  BlockImage image;
  ASSERT_TRUE(tree.NewNode(0, image.data()));
  ASSERT_TRUE(tree.ReleaseNode(image.data()));
  ASSERT_EQ(tree.Close(), 0);
  std::vector<uint8_t> bytes = ReadAll(name);
  PutU32(bytes.data() + 2 * 4096, 2 * 4096);  // the free block names itself
  WriteAll(name, bytes);
  EXPECT_EQ(tree.Open(name, Compare(), Size()), -1);
}

} // namespace

}  // namespace cdmbtreefiletest
