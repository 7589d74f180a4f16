// The journal images of data pages: a page takes its image into the journal
// from the cache as it first changes, so every way a page changes must hand
// over the image before it touches it. A stop after the changed pages were
// written back, before the commit, must come back to the flushed bytes.
#include "database/store/CdmDataFile.h"

#include "database/store/CdmBytes.h"
#include "database/store/CdmJournal.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cdmdatafilejournaltest {

namespace {

using namespace cdm;

std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One variable text field, as the data file's own tests use.
const uint8_t kOneText[] = {4, 0};

class Text {
public:
  explicit Text(const std::string& text) : vector_(cdm_vec_new(1, 1)) {
    EXPECT_EQ(cdm_vec_append(vector_, static_cast<int32_t>(text.size()), text.data()), 1);
  }
  ~Text() { cdm_vec_free(vector_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  CdmVec* const* Array() { return &vector_; }

private:
  CdmVec* vector_;
};

struct PageChange {
  const char* name;
  //! Changes pages the last flush left, given the flushed records: false when the store refuses.
  bool (*change)(DataFile& data, FieldLayout layout, const std::vector<int32_t>& records);
};

//! The records of the page of record.
int PartsOnPage(const DataFile& data, const std::vector<int32_t>& records, int32_t record) {
  int parts = 0;
  for (const int32_t other : records) parts += other / data.PageSize() == record / data.PageSize() ? 1 : 0;
  return parts;
}

bool PutIntoAFreeSlot(DataFile& data, FieldLayout layout, const std::vector<int32_t>& records) {
  // The first page's directory has a free slot behind its parts: the part must take it.
  const uint8_t* page = data.LoadPage(0);
  const int parts = PartsOnPage(data, records, records[0]);
  if (!page || GetU16(page) <= parts) return false;
  Text text("a new part");
  return data.WriteRecord(layout, text.Array(), parts + 1) == parts + 1;
}

bool RemoveParts(DataFile& data, FieldLayout, const std::vector<int32_t>& records) {
  return data.DeleteRecord(records[1]) && data.DeleteRecord(records[7]);
}

bool RewriteInPlace(DataFile& data, FieldLayout layout, const std::vector<int32_t>& records) {
  Text text(std::string(300, 'Z'));
  return data.RewriteRecord(layout, records[2], text.Array()) == records[2];
}

bool RewriteLonger(DataFile& data, FieldLayout layout, const std::vector<int32_t>& records) {
  Text text(std::string(6000, 'Y'));
  return data.RewriteRecord(layout, records[3], text.Array()) == records[3];
}

bool GrowADirectory(DataFile& data, FieldLayout layout, const std::vector<int32_t>&) {
  // The last page holds five short parts: a sixth grows its slot directory.
  Text text("sixth");
  return data.WriteRecord(layout, text.Array()) > 0;
}

const PageChange kPageChanges[] = {
    {"PutIntoAFreeSlot", PutIntoAFreeSlot}, {"RemoveParts", RemoveParts},
    {"RewriteInPlace", RewriteInPlace},             {"RewriteLonger", RewriteLonger},
    {"GrowADirectory", GrowADirectory},
};

class CdmDataFileJournalTest : public testing::TestWithParam<PageChange> {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (const char* extension : {".idx", ".dat", ".inf", ".def"})
      names.push_back(dir.filePath(QString("J") + extension).toStdString());
    for (const std::string& name : {names[0], names[3]}) std::ofstream(name, std::ios::binary).flush();
    ASSERT_TRUE(data.Open(names[1], names[2]));
    data.SetWriteThrough(true);
    // Pages of 300-byte records, the last of them with five parts at most.
    for (int i = 0; i < 30; ++i) {
      Text text(std::string(300, static_cast<char>('a' + i % 26)));
      records.push_back(data.WriteRecord(layout, text.Array()));
      ASSERT_GT(records.back(), 0);
    }
    // Short parts fill the last page's directory of five slots.
    const int32_t last = records.back();
    ASSERT_LE(PartsOnPage(data, records, last), 5);
    while (PartsOnPage(data, records, last) < 5) {
      Text text("short");
      records.push_back(data.WriteRecord(layout, text.Array()));
      ASSERT_EQ(records.back() / data.PageSize(), last / data.PageSize());
    }
    ASSERT_EQ(GetU16(data.LoadPage(last / data.PageSize())), 5);
    ASSERT_TRUE(data.Flush());
    // What the journal must put back: the files as this flush left them.
    flushedData = ReadFile(names[1]);
    flushedSpace = ReadFile(names[2]);
    data.Watch(&journal);
    journal.Start(dir.filePath("J.jnl").toStdString());
  }

  QTemporaryDir dir;
  std::vector<std::string> names;
  FieldLayout layout{kOneText};
  DataFile data;
  Journal journal;
  std::vector<int32_t> records;
  std::vector<uint8_t> flushedData;
  std::vector<uint8_t> flushedSpace;
};

TEST_P(CdmDataFileJournalTest, AStopAfterTheChangedPagesWereWrittenComesBackToTheFlushedBytes) {
  ASSERT_TRUE(GetParam().change(data, layout, records));
  // The changed pages and entries go to the files, the journal synced first; no commit follows.
  ASSERT_TRUE(data.Flush());
  ASSERT_NE(ReadFile(names[1]), flushedData);
  data.Close();
  (void)journal.Close(false);
  ASSERT_TRUE(Journal::Recover(dir.filePath("J.jnl").toStdString(), {names[0], names[1], names[2], names[3]}));
  EXPECT_TRUE(ReadFile(names[1]) == flushedData) << "the data file differs from its flushed bytes";
  EXPECT_TRUE(ReadFile(names[2]) == flushedSpace) << "the space file differs from its flushed bytes";
}

INSTANTIATE_TEST_SUITE_P(Changes, CdmDataFileJournalTest, testing::ValuesIn(kPageChanges),
                         [](const testing::TestParamInfo<PageChange>& info) { return std::string(info.param.name); });

} // namespace

} // namespace cdmdatafilejournaltest
