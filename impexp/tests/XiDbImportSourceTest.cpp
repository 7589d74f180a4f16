// The import source: text-mode reading (CR LF, a lone CR, Ctrl-Z), the line
// count, stepping back across a refill of the window, seeking and telling,
// and a file that cannot be opened.
#include "impexp/tests/ImportTestSupport.h"

namespace XiDbImportSourceTest {

namespace {

using namespace importtest;

class ImportSourceFixture : public ImportFixture {
protected:
  //! Every character up to the end of the data.
  static std::string ReadAll(XiDbImportSource& source) {
    std::string text;
    for (int character = source.NextCharCountingLines(); character != XiDbImportSource::kEnd;
         character = source.NextCharCountingLines())
      text.push_back(static_cast<char>(character));
    return text;
  }
};

struct TextCase {
  const char* bytes;
  size_t length;
  const char* read;
  int32_t lines;
};

const TextCase kTexts[] = {
    {"a\r\nb\r\n", 6, "a\nb\n", 3},
    {"a\rb", 3, "a\rb", 1},
    {"a\r\r\nb", 5, "a\r\nb", 2},
    {"ab\x1a" "cd\n", 6, "ab", 1},
    {"\x1a", 1, "", 1},
    {"", 0, "", 1},
    {"x\xff\x01\n", 4, "x\xff\x01\n", 2},
    {"a\r", 2, "a\r", 1},
};

class ImportSourceTextTest : public ImportSourceFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ImportSourceTextTest, ReadsTheFileAsText) {
  const auto source = Source(std::string(GetParam().bytes, GetParam().length));
  EXPECT_EQ(ReadAll(*source), GetParam().read);
  EXPECT_EQ(source->GetLine(), GetParam().lines);
  EXPECT_TRUE(source->AtEnd());
  EXPECT_EQ(source->NextChar(), XiDbImportSource::kEnd);
}

INSTANTIATE_TEST_SUITE_P(Texts, ImportSourceTextTest, ::testing::ValuesIn(kTexts));

TEST_F(ImportSourceFixture, ACrLfAcrossTheWindowsEdgeIsOneLineFeed) {
  // CR LF pairs at every offset around both the window's and the file reads' sizes.
  std::string bytes;
  std::string expected;
  for (int32_t index = 0; index < 3 * XiDbImportSource::kCapacity; ++index) {
    if (index % 97 == 0) {
      bytes += "\r\n";
      expected += "\n";
    } else {
      bytes += static_cast<char>('a' + index % 26);
      expected += static_cast<char>('a' + index % 26);
    }
  }
  for (int32_t shift = 0; shift < 4; ++shift) {
    const std::string shifted = std::string(static_cast<size_t>(shift), 'z') + bytes;
    const auto source = Source(shifted);
    EXPECT_EQ(ReadAll(*source), std::string(static_cast<size_t>(shift), 'z') + expected) << shift;
  }
}

TEST_F(ImportSourceFixture, StepsBackFiveCharactersAcrossARefill) {
  std::string bytes;
  for (int32_t index = 0; index < 2 * XiDbImportSource::kCapacity; ++index)
    bytes += static_cast<char>('A' + index % 26);
  const auto source = Source(bytes);
  for (int32_t index = 0; index < XiDbImportSource::kCapacity + 3; ++index)
    (void)source->NextChar();
  // Past the refill: five steps back reach characters of the old window.
  for (int32_t step = 0; step < 5; ++step)
    source->StepBack();
  const int32_t at = XiDbImportSource::kCapacity + 3 - 5;
  EXPECT_EQ(source->Peek(), 'A' + at % 26);
  EXPECT_EQ(source->Tell(), at);
  EXPECT_EQ(source->NextChar(), 'A' + at % 26);
}

TEST_F(ImportSourceFixture, SeekAndTellGiveFileOffsetsAndRewindCountsLinesAgain) {
  const auto source = Source("one\ntwo\nthree\n");
  EXPECT_EQ(ReadAll(*source), "one\ntwo\nthree\n");
  EXPECT_EQ(source->GetLine(), 4);
  ASSERT_TRUE(source->Seek(0, XiDbImportSource::kFromEnd));
  EXPECT_EQ(source->Tell(), 14);
  ASSERT_TRUE(source->Seek(4, XiDbImportSource::kFromStart));
  EXPECT_EQ(source->NextChar(), 't');
  EXPECT_EQ(source->Tell(), 5);
  source->Rewind();
  EXPECT_EQ(source->GetLine(), 1);
  EXPECT_EQ(source->Tell(), 0);
  EXPECT_EQ(source->Peek(), 'o');
  EXPECT_FALSE(source->Seek(-1, XiDbImportSource::kFromStart));
}

TEST_F(ImportSourceFixture, AFileThatCannotBeOpenedIsReportedWithTheFrame) {
  XiDbImportSource source{XiError(errors.Get())};
  const std::string path = Path("missing.txt");
  EXPECT_FALSE(source.Open(XiString(path.c_str())));
  EXPECT_FALSE(source.IsOpen());
  EXPECT_EQ(dbtest::Entries(errors), (Lines{"102: 1 : 2027 " + path}));
  EXPECT_EQ(source.NextChar(), XiDbImportSource::kEnd);
}

TEST_F(ImportSourceFixture, AReportCarriesTheLineAndTheFileName) {
  const auto source = Source("a\nb\n");
  (void)source->NextCharCountingLines();
  (void)source->NextCharCountingLines();
  EXPECT_TRUE(source->ReportError(200, XiString("bad")));
  EXPECT_EQ(dbtest::Entries(errors), (Lines{"200: 2 " + Path() + ": bad"}));
}

} // namespace

} // namespace XiDbImportSourceTest
