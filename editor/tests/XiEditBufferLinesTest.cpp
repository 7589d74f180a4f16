// The buffer's line feeds found from the texts' indexes: line starts and line
// feed counts of any stretch agree with a scan of the text read back, after
// loads, random inserts and deletes, undos and redos; and the view laid out
// from any top line gives the rows a walk of the whole text from position 0
// gives.
#include "editor/XiEditBuffer.h"
#include "editor/XiTextEditorView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace xieditbufferlinestest {

namespace {

//! The start of every line of the text, the first at 0.
std::vector<int32_t> LineStartsOf(const std::string& text) {
  std::vector<int32_t> starts{0};
  for (size_t at = 0; at < text.size(); ++at)
    if (text[at] == '\n')
      starts.push_back(int32_t(at + 1));
  return starts;
}

class EditBufferLinesTest : public ::testing::Test {
protected:
  std::string Text() { return buffer.GetText(0, buffer.GetLength()); }
  void ExpectLinesAgree(const char* when) {
    const std::string text = Text();
    const std::vector<int32_t> starts = LineStartsOf(text);
    ASSERT_EQ(buffer.CountNewlines(), int32_t(starts.size()) - 1) << when;
    for (int32_t line = 0; line < int32_t(starts.size()); ++line) {
      int32_t start = -1;
      ASSERT_TRUE(buffer.FindLineStart(line, &start)) << when << " line " << line;
      ASSERT_EQ(start, starts[size_t(line)]) << when << " line " << line;
    }
    int32_t past = -1;
    EXPECT_FALSE(buffer.FindLineStart(int32_t(starts.size()), &past)) << when;
    EXPECT_EQ(past, buffer.GetLength()) << when;
    for (int round = 0; round < 20; ++round) {
      const int32_t from = int32_t(random() % (text.size() + 1));
      const int32_t to = int32_t(random() % (text.size() + 1));
      const int32_t expected =
          from < to ? int32_t(std::count(text.begin() + from, text.begin() + to, '\n')) : 0;
      ASSERT_EQ(buffer.CountNewlinesBetween(from, to), expected) << when << " " << from << ".." << to;
    }
  }
  void RandomEdits(int count) {
    for (int step = 0; step < count; ++step) {
      const int32_t length = buffer.GetLength();
      if (random() % 3 != 0 || length == 0) {
        static const char* const kPieces[] = {"\n", "a", "ab\ncd", "\n\n", "xyz", "line\n"};
        (void)buffer.InsertText(XiString(kPieces[random() % 6]), int32_t(random() % (length + 1)), random() % 2 == 0);
      } else {
        (void)buffer.Delete(int32_t(random() % length), int32_t(random() % 7), true);
      }
    }
  }

  XiEditBufferImp buffer;
  std::mt19937 random{138};
};

TEST_F(EditBufferLinesTest, LinesAgreeWithTheTextAfterLoadsEditsUndosAndRedos) {
  buffer.Reset();
  ExpectLinesAgree("empty");
  std::istringstream file("first\nsecond\n\nfourth");
  ASSERT_TRUE(buffer.LoadFile(file, false));
  ExpectLinesAgree("loaded");
  RandomEdits(200);
  ExpectLinesAgree("edited");
  for (int undo = 0; undo < 60; ++undo)
    (void)buffer.Undo();
  ExpectLinesAgree("undone");
  for (int redo = 0; redo < 30; ++redo)
    (void)buffer.Redo();
  ExpectLinesAgree("redone");
  std::istringstream again("\n\n\nx");
  ASSERT_TRUE(buffer.LoadFile(again, false));
  ExpectLinesAgree("loaded again");
  RandomEdits(50);
  ExpectLinesAgree("edited again");
}

TEST_F(EditBufferLinesTest, TheViewFromAnyTopLineIsTheWalkFromTheStart) {
  buffer.Reset();
  std::istringstream file("a\nbb\n\nccc\nd\n\n\neeee\nf");
  ASSERT_TRUE(buffer.LoadFile(file, false));
  RandomEdits(80);
  const std::string text = Text();
  const std::vector<int32_t> starts = LineStartsOf(text);
  const XiTextMetrics metrics{0, 12, 4, 8};
  for (int32_t top = 0; top < int32_t(starts.size()); ++top) {
    XiTextEditorView view;
    view.textRect = XinRect{5, 4, 5 + 16 * 5, 300};
    ASSERT_TRUE(view.Layout(buffer, top, 0, metrics)) << top;
    // The walk: the rows from the top line, five of them and the start that closes them.
    std::vector<int32_t> expected;
    for (int32_t line = top; line < int32_t(starts.size()) && int32_t(expected.size()) < 6; ++line)
      expected.push_back(starts[size_t(line)]);
    if (int32_t(expected.size()) < 6)
      expected.push_back(text.empty() || text.back() != '\n' ? int32_t(text.size()) + 1 : int32_t(text.size()));
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    const std::vector<int32_t> table(view.lineStarts.begin(), view.lineStarts.begin() + view.lineStartCount);
    EXPECT_EQ(table, expected) << "top line " << top;
  }
}

} // namespace

} // namespace xieditbufferlinestest
