// The texts of export items in both formats: separators between delimited
// neighbours, widths, padding, quotes and each format's replacements.
#include "impexp/XiDbExportItems.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace XiDbExportWriteTest {

namespace {

// Write makes a plain export item for Field and a text item for the other two. Text and LineEnd
// take the same path there; the kind just tells the reader of the table what is meant.
enum class Kind { Field, Text, LineEnd };

// One item to write. A width of 0 stands for no width, which keeps the item delimited.
struct Piece {
  const char* text;
  int32_t width = 0;
  bool quoted = false;
  bool right = false;
  Kind kind = Kind::Field;
};

struct WriteCase {
  const char* name;
  std::vector<Piece> pieces;
  int32_t format;
  std::string expected;
};

//! What the pieces write, one item each, in the format.
std::string Write(const std::vector<Piece>& pieces, int32_t format) {
  // A temporary file is opened in binary mode, so the library translates no line ends and each CR
  // read back was put there by the writer.
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (!file)
    return "<no file>";
  // Format 0 alone switches the writer to text mode, where a line feed goes out as CR LF.
  XiDbExportWriter writer(file, format == 0);
  // All pieces share one writer, since whether a separator is due depends on the piece written
  // before.
  for (const Piece& piece : pieces) {
    XiDbExportItem item;
    if (piece.kind == Kind::Field)
      item = XiDbExportItem(new XiDbExportItemImp(nullptr));
    else
      item = XiDbExportItem(new XiDbExportTextImp(nullptr, XiString(piece.text)));
    if (piece.width > 0)
      item->SetWidth(piece.width);
    item->SetQuoted(piece.quoted);
    item->SetRightAligned(piece.right);
    item->WriteText(writer, XiString(piece.text), format);
  }
  EXPECT_TRUE(writer.Good());
  std::fflush(file);
  // C requires a flush or a repositioning between writing to a stream and reading from it.
  std::rewind(file);
  std::string bytes;
  // The character stays an int until it is known not to be EOF; narrowed earlier, a byte 0xFF
  // could pass for the end.
  for (int character = std::fgetc(file); character != EOF; character = std::fgetc(file))
    bytes += static_cast<char>(character);
  std::fclose(file);
  return bytes;
}

const Piece kLineEnd{"\n", 0, false, false, Kind::LineEnd};

// Widths show most of the rules. The three characters a"b at width 5 are padded and quoted without
// replacement, at width 3 they fit exactly and the quote is doubled, and a longer text is cut
// first and then not replaced. Fixed-width neighbours get padding and no separator: a and b at
// width 2 followed by c give "a b c".
const WriteCase kCases[] = {
    {"CommasAndALineEnd", {{"a"}, {"b"}, {"c"}, kLineEnd}, 0, "a,b,c\r\n"},
    {"TabsAndCrLf", {{"a"}, {"b"}, {"c"}, kLineEnd}, 1, "a\tb\tc\r\n"},
    {"OtherFormatTabsAndALineFeed", {{"a"}, {"b"}, kLineEnd}, 2, "a\tb\n"},
    {"NoSeparatorAfterALineEnd", {{"a"}, kLineEnd, {"b"}, kLineEnd}, 0, "a\r\nb\r\n"},
    {"ALongTextIsCut", {{"abcdefg", 5}}, 0, "abcde"},
    {"ANumberIsPaddedInFront", {{"12", 5, false, true}}, 0, "   12"},
    {"ATextIsPaddedBehind", {{"12", 5}}, 1, "12   "},
    {"WidthsLeaveNoSeparators", {{"a", 2}, {"b", 2}, {"c"}}, 0, "a b c"},
    {"QuoteEscapedWithABackslash", {{"a\"b", 0, true}}, 0, "\"a\\\"b\""},
    {"QuoteDoubled", {{"a\"b", 0, true}}, 1, "\"a\"\"b\""},
    {"Format0Escapes", {{"a\tb\nc\\d", 0, true}}, 0, "\"a\\tb\\nc\\\\d\""},
    {"Format1Replacements", {{"a\tb\nc\\d", 0, true}}, 1, "\"a b\nc\\d\""},
    {"OtherFormatEscapesAsFormat0", {{"a\"b", 0, true}}, 3, "\"a\\\"b\""},
    {"PaddedQuotedTextIsNotReplaced", {{"a\"b", 5, true}}, 1, "\"a\"b  \""},
    {"CutQuotedTextIsNotReplaced", {{"a\"bcdef", 3, true}}, 0, "\"a\"b\""},
    {"QuotedTextOfTheWidthIsReplaced", {{"a\"b", 3, true}}, 1, "\"a\"\"b\""},
    {"ATextItemTakesNoSeparator", {{"a"}, {"T", 0, false, false, Kind::Text}, {"b"}}, 0, "aTb"},
    {"ALineEndInFormat1IsOnlyCrLf", {{"\nrest", 0, false, false, Kind::LineEnd}}, 1, "\r\n"},
    {"ATextItemStartingWithALineFeedIsOnlyCrLfInFormat1", {{"a"}, {"\nrest", 0, false, false, Kind::Text}}, 1, "a\r\n"},
    {"ATextItemStartingWithALineFeedIsWholeInFormat0", {{"\nrest", 0, false, false, Kind::Text}}, 0, "\r\nrest"},
    {"AFieldStartingWithALineFeedKeepsItsText", {{"\nrest"}, {"b"}}, 1, "\nrest\tb"},
    {"TextModeWritesLineFeedsAsCrLf", {{"a\nb"}, {"c"}}, 0, "a\r\nb,c"},
    {"EmptyQuotedTextsKeepQuotesAndSeparator", {{"", 0, true}, {"b", 0, true}}, 0, "\"\",\"b\""},
};

class XiDbExportWriteCase : public ::testing::TestWithParam<WriteCase> {};

TEST_P(XiDbExportWriteCase, WritesTheExpectedBytes) {
  EXPECT_EQ(Write(GetParam().pieces, GetParam().format), GetParam().expected);
}

// GoogleTest accepts letters, digits and underscores in these names and needs each to be unique,
// which limits what a new case may be called.
INSTANTIATE_TEST_SUITE_P(Texts, XiDbExportWriteCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

} // namespace

} // namespace XiDbExportWriteTest
