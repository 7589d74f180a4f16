// The text source of the ad hoc import: files read whole (CR LF as LF, byte
// 26 ending the data, missing and empty files refused), columns counted at
// delimiters and at fixed starts, and texts cut into the records a sink keeps.
#include "impexp/XiDbTextSource.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace XiDbTextSourceTest {

namespace {

using namespace xitextsource;

//! Keeps the records as lines of fields joined by "|"; refuses the record of a number when asked.
class KeepingSink : public TextRecordSink {
public:
  bool StoreField(int32_t column, std::string_view text) override {
    if (column >= static_cast<int32_t>(row_.size()))
      row_.resize(static_cast<size_t>(column) + 1);
    row_[static_cast<size_t>(column)] = std::string(text);
    return true;
  }
  bool AppendRecord(int32_t number) override {
    if (number == refuse)
      return false;
    std::string line = std::to_string(number) + ":";
    for (size_t index = 0; index < row_.size(); ++index)
      line += (index ? "|" : "") + row_[index];
    records.push_back(line);
    row_.clear();
    return true;
  }
  bool Progress(size_t offset) override {
    lastOffset = offset;
    return cancelAt < 0 || offset < static_cast<size_t>(cancelAt);
  }

  std::vector<std::string> records;
  int32_t refuse = -1;
  int64_t cancelAt = -1;
  size_t lastOffset = 0;

private:
  std::vector<std::string> row_;
};

CutSettings Delimited(const char* delimiters, int32_t columns) {
  CutSettings settings;
  settings.layout = Layout::Delimited;
  settings.delimiters = delimiters;
  settings.columns = columns;
  return settings;
}

std::vector<std::string> Cut(std::string_view text, const CutSettings& settings, CutStatus expected = CutStatus::Done) {
  KeepingSink sink;
  EXPECT_EQ(CutTextRecords(text, settings, sink), expected);
  return sink.records;
}

using Records = std::vector<std::string>;

struct CutCase {
  const char* name;
  const char* text;
  int32_t columns;
  Records expected;
};

const CutCase kDelimitedCases[] = {
    {"QuotedCommaStaysInItsField", "1,\"a,b\",2\n", 3, {"0:1|a,b|2"}},
    {"SpacesStayInDelimitedFields", " a , b\n", 2, {"0: a | b"}},
    {"FewerFieldsEndTheRecordAtTheLineFeed", "1,2,3\n4\n", 3, {"0:1|2|3", "1:4"}},
    {"MoreFieldsStartANewRecord", "1,2,3\n", 2, {"0:1|2", "1:3"}},
    {"AnEmptyLineGivesAnEmptyFirstField", "1,2\n\n3,4\n", 2, {"0:1|2", "1:", "2:3|4"}},
    {"ALastLineWithoutLineFeedIsKept", "1,2\n3,4", 2, {"0:1|2", "1:3|4"}},
    {"AQuoteSwitchesQuotingPastTheLineEnd", "a\"b,c\nd,e\n", 2, {"0:ab,c", "1:d,e"}},
    {"ALoneCarriageReturnStaysInTheField", "a\r,b\n", 2, {"0:a\r|b"}},
};

class DelimitedCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(DelimitedCut, GivesTheRecords) {
  const CutCase& cut = GetParam();
  EXPECT_EQ(Cut(cut.text, Delimited(",", cut.columns)), cut.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, DelimitedCut, ::testing::ValuesIn(kDelimitedCases),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(TextSourceCut, AFieldOf2047BytesIsReadAndOneOf2048FailsKeepingTheRecordsBefore) {
  const std::string fit(2047, 'x');
  EXPECT_EQ(Cut(fit + "\n", Delimited(",", 1)), Records{"0:" + fit});
  KeepingSink sink;
  EXPECT_EQ(CutTextRecords("a\n" + fit + "x\n", Delimited(",", 1), sink), CutStatus::FieldTooLong);
  EXPECT_EQ(sink.records, Records{"0:a"});
}

TEST(TextSourceCut, FirstAndLastLinesChooseTheStoredLinesAndTheNumbersCountEveryLine) {
  CutSettings settings = Delimited(",", 1);
  settings.firstLine = 2;
  settings.lastLine = 3;
  EXPECT_EQ(Cut("head\nb\nc\nd\n", settings), (Records{"1:b", "2:c"}));
}

TEST(TextSourceCut, TheMaximumBoundsTheRecordsCut) {
  CutSettings settings = Delimited(",", 1);
  settings.maximum = 2;
  EXPECT_EQ(Cut("a\nb\nc\n", settings), (Records{"0:a", "1:b"}));
}

TEST(TextSourceCut, ACancelOrARefusedRecordStopsTheCutAndKeepsWhatWasStored) {
  KeepingSink cancelled;
  cancelled.cancelAt = 4;
  EXPECT_EQ(CutTextRecords("a\nb\nc\n", Delimited(",", 1), cancelled), CutStatus::Cancelled);
  EXPECT_EQ(cancelled.records, (Records{"0:a", "1:b"}));
  KeepingSink refusing;
  refusing.refuse = 1;
  EXPECT_EQ(CutTextRecords("a\nb\nc\n", Delimited(",", 1), refusing), CutStatus::Refused);
  EXPECT_EQ(refusing.records, Records{"0:a"});
}

TEST(TextSourceCut, FixedColumnsEndAtTheNextStartAndOnlyBoundaryFieldsLoseTrailingSpaces) {
  CutSettings settings;
  settings.layout = Layout::Fixed;
  settings.starts = {0, 5};
  settings.columns = 2;
  EXPECT_EQ(Cut("ab   cd  \nx    y\n", settings), (Records{"0:ab|cd  ", "1:x|y"}));
}

TEST(TextSourceCount, FixedStartsFollowTwoSpacesAndNeverASingleOne) {
  std::vector<int32_t> starts;
  EXPECT_EQ(CountFixedColumns("ab  cd\nx   y z\n", starts), 2);
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(CountFixedColumns("   x\n", starts), 1);
  EXPECT_EQ(starts, std::vector<int32_t>{3});
}

TEST(TextSourceCount, FixedStartsNeedingTwoHundredFiftySixColumnsFail) {
  std::string fits;
  for (int index = 0; index < 255; ++index)
    fits += "x  ";
  std::vector<int32_t> starts;
  EXPECT_EQ(CountFixedColumns(fits + "\n", starts), 255);
  EXPECT_EQ(CountFixedColumns(fits + "x\n", starts), 0);
  EXPECT_TRUE(starts.empty());
}

TEST(TextSourceCount, FixedStartsLookAtTheFirstThousandAndTwoLines) {
  std::vector<int32_t> starts;
  EXPECT_EQ(CountFixedColumns("x\n" + std::string(1000, '\n') + "   y\n", starts), 2);
  EXPECT_EQ(CountFixedColumns("x\n" + std::string(1001, '\n') + "   y\n", starts), 1);
}

TEST(TextSourceCount, DelimitersOfTheFirstLineOutsideQuotesCount) {
  EXPECT_EQ(CountDelimitedColumns("1,\"a,b\",2\n4,5,6,7,8\n", ",", '"'), 3);
  EXPECT_EQ(CountDelimitedColumns("a;b c", "; ", '\''), 3);
  EXPECT_EQ(CountDelimitedColumns("", ",", '"'), 1);
}

class TextFileRead : public ::testing::Test {
protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_.path() + "/").toStdString() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(TextFileRead, CarriageReturnLineFeedReadsAsLineFeedAndCtrlZEndsTheData) {
  std::string text;
  int error = 0;
  EXPECT_EQ(ReadTextFile(Write("a.txt", std::string("a\r\nb\rc\r\n\x1aignored\r\n")), text, error), ReadStatus::Ok);
  EXPECT_EQ(text, "a\nb\rc\n");
}

TEST_F(TextFileRead, MissingEmptyAndDataLessFilesAreRefused) {
  std::string text = "kept?";
  int error = 0;
  EXPECT_EQ(ReadTextFile((dir_.path() + "/none.txt").toStdString(), text, error), ReadStatus::OpenFailed);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(ReadTextFile(Write("empty.txt", ""), text, error), ReadStatus::NoSize);
  EXPECT_EQ(ReadTextFile(Write("eof.txt", "\x1a rest"), text, error), ReadStatus::NothingRead);
  EXPECT_EQ(ReadTextFile(dir_.path().toStdString(), text, error), ReadStatus::NothingRead);
}

} // namespace

} // namespace XiDbTextSourceTest
