/*
 * Checks that the file stream and the in-memory string stream turn resource text into the right
 * tokens, messages, lines and byte positions. A test usually writes its input into the fixture's
 * folder, opens it through Open, draws tokens with GetToken or ReadAll, and then compares what the
 * sink has gathered. Streams opened in one test report into the same sink, so the order in which
 * they are read decides the order of the expected messages. The parameterised tests read one text
 * from a file and from memory and require equal tokens.
 */
#include "resources/text/XiResFileStream.h"

#include "resources/tests/CharStreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace xiresfilestreamtest {

namespace {

using chartest::ReadAll;
using Tokens = std::vector<std::string>;
using Texts = std::vector<std::string>;

// Each test writes its files into a fresh temporary folder.
class XiResFileStreamTest : public chartest::FolderStreamTest {
protected:
  XiResFileStream Open(const std::string& path, const std::string& includePath = "",
                       const char* resourceName = "") {
    // Several callers pass temporaries for both strings, so these pointers are good only until the
    // calling statement ends, while includes are opened along the path much later.
    return XiResFileStream(
        new XiResFileStreamImp(path.c_str(), includePath.c_str(), sink, nullptr, resourceName));
  }
};

TEST_F(XiResFileStreamTest, ReadsAFileAndNamesIt) {
  const std::string path = Write("a.krr", "Name(1)\n");
  XiResFileStream stream = Open(path);
  ASSERT_TRUE(stream->IsOpen());
  EXPECT_STREQ(stream->GetSourceName().GetText(), path.c_str());
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:Name", "(", "int:1", ")"}));
  EXPECT_EQ(sink->EntryCount(), 0);
}

// A failed open still leaves an object that can be asked: it gives no token, an empty name and a
// null position. The one message comes from opening, and asking for a token adds none.
TEST_F(XiResFileStreamTest, ReportsAFileThatDoesNotOpen) {
  const std::string path = folder + "/missing.krr";
  XiResFileStream stream = Open(path);
  EXPECT_FALSE(stream->IsOpen());
  EXPECT_FALSE(stream->GetToken());
  EXPECT_TRUE(stream->GetSourceName().IsEmpty());
  EXPECT_FALSE(stream->GetPosition());
  EXPECT_EQ(Messages(), (Texts{"102: Could not open file \"" + path + "\"."}));
}

TEST_F(XiResFileStreamTest, DoesNotOpenAFolder) {
  XiResFileStream stream = Open(folder);
  EXPECT_FALSE(stream->IsOpen());
  EXPECT_EQ(sink->EntryCount(), 1);
}

TEST_F(XiResFileStreamTest, CountsALineUpToAndIncludingItsLineFeed) {
  const std::string path = Write("lines.krr", "#a\nb");
  XiResFileStream stream = Open(path);
  EXPECT_EQ(stream->ReadRawChar(), '#');
  // Asks for the line the way a message would, through the error reference. The cast gives access
  // to GetLine, which needs the file kind of reference.
  const auto line = [&stream] {
    const XiResErrorReference reference = stream->MakeErrorReference();
    return XiHandle<XiResFileReferenceImp>::Cast(reference)->GetLine();
  };
  EXPECT_EQ(line(), 1);
  EXPECT_EQ(stream->ReadRawChar(), 'a');
  EXPECT_EQ(stream->ReadRawChar(), '\n');
  EXPECT_EQ(line(), 1);
  EXPECT_EQ(stream->ReadRawChar(), 'b');
  EXPECT_EQ(line(), 2);
  EXPECT_EQ(stream->ReadRawChar(), -1);
}

TEST_F(XiResFileStreamTest, PrefixesMessagesWithLineFileAndResource) {
  const std::string path = Write("bad.krr", "a\n\nb ;\n");
  XiResFileStream plain = Open(path);
  (void)ReadAll(*plain);
  XiResFileStream named = Open(path, "", "Main");
  (void)ReadAll(*named);
  EXPECT_EQ(Messages(), (Texts{"109: Error in line 3 of file " + path + ": Illegal character 0x3b (';')",
                                  "109: Error in resource Main, line 3 of file " + path +
                                      ": Illegal character 0x3b (';')"}));
}

TEST_F(XiResFileStreamTest, ReadsWindowsLineEndsAsLineFeeds) {
  // The backslash joins "b" and "c" only if the carriage return between it and the line feed is
  // gone by then. The last carriage return has no line feed after it, so it stays in the raw
  // bytes, yet it yields neither a token nor a message.
  const std::string path = Write("crlf.krr", "a\r\nb\\\r\nc\r\n#define X 1\r\nX\r");
  XiResFileStream stream = Open(path);
  std::string raw;
  for (int32_t c = stream->ReadRawChar(); c != -1; c = stream->ReadRawChar())
    raw.push_back(static_cast<char>(c));
  EXPECT_EQ(raw, "a\nb\\\nc\n#define X 1\nX\r");

  XiResFileStream tokens = Open(path);
  EXPECT_EQ(ReadAll(*tokens), (Tokens{"id:a", "id:bc", "int:1"}));
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResFileStreamTest, KeepsByteOffsetsAcrossDroppedCarriageReturns) {
  const std::string path = Write("offsets.krr", "a\r\nb\r\nc");
  XiResFileStream stream = Open(path);
  ASSERT_TRUE(stream->GetToken());
  ASSERT_TRUE(stream->GetToken()); // "b"; the line end after it is pushed back
  const XiResOffset position = stream->GetPosition();
  ASSERT_TRUE(position);
  // The bytes a, CR, LF, b, CR, LF take offsets 0 to 5, so the next one is 6. Counting only the
  // characters handed out would give 4, and a later seek would land in the wrong place.
  EXPECT_EQ(XiHandle<XiResOffsetTextImp>::Cast(position)->GetOffset(), 6);
}

TEST_F(XiResFileStreamTest, ReturnsToASavedPosition) {
  const std::string path = Write("seek.krr", "first second third");
  XiResFileStream stream = Open(path);
  ASSERT_TRUE(stream->GetToken());
  const XiResOffset position = stream->GetPosition(); // after the blank that ended "first"
  ASSERT_TRUE(stream->GetToken());
  ASSERT_TRUE(stream->GetToken());
  // Leaves both an ungot token and a pushed-back character waiting. The seek has to discard both,
  // or "third" or the 'z' would come out ahead of "second".
  stream->UngetToken();
  stream->PushBack('z');
  ASSERT_TRUE(stream->SetPosition(position));
  EXPECT_EQ(stream->PendingCount(), 0);
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:second", "id:third"}));
}

TEST_F(XiResFileStreamTest, SeekingClosesIncludesAndReturnsToTheOutermostFile) {
  Write("inc.krr", "i1 i2 i3");
  const std::string path = Write("main.krr", "m1\n#include \"inc.krr\"\nm2");
  XiResFileStream stream = Open(path, folder);
  ASSERT_TRUE(stream->GetToken());
  // The position is byte 3, the "#" of the directive, because the line feed after "m1" has been
  // read already. Seeking there runs the include again from its start, which is why "i1" comes
  // back.
  const XiResOffset position = stream->GetPosition();
  ASSERT_TRUE(stream->GetToken());
  EXPECT_EQ(stream->SuspendedCount(), 1);
  // The seek is made while inc.krr is being read, but the offset belongs to main.krr. The include
  // must be closed first, or byte 3 would be looked up in the wrong file.
  ASSERT_TRUE(stream->SetPosition(position));
  EXPECT_EQ(stream->SuspendedCount(), 0);
  EXPECT_STREQ(stream->GetSourceName().GetText(), path.c_str());
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:i1", "id:i2", "id:i3", "id:m2"}));
}

TEST_F(XiResFileStreamTest, ASeekToTheStartOfALineStartsALine) {
  const std::string path = Write("lines.krr", "#define A 1\n#define B 2\nA B");
  XiResFileStream stream = Open(path);
  EXPECT_EQ(ReadAll(*stream), (Tokens{"int:1", "int:2"}));
  ASSERT_TRUE(stream->SetPosition(XiResOffset(new XiResOffsetTextImp(0))));
  EXPECT_EQ(ReadAll(*stream), (Tokens{"int:1", "int:2"}));
  // A seek keeps the line count where it was.
  EXPECT_EQ(Messages(), (Texts{"109: Error in line 3 of file " + path + ": Symbol A redefined",
                               "109: Error in line 4 of file " + path + ": Symbol B redefined"}));
  // "#define A 1" and its line feed fill bytes 0 to 11, so 12 is the "#" of the second directive.
  // It is taken as a directive only if the seek counts as the start of a line; A is still known
  // from before.
  ASSERT_TRUE(stream->SetPosition(XiResOffset(new XiResOffsetTextImp(12))));
  EXPECT_EQ(ReadAll(*stream), (Tokens{"int:1", "int:2"}));
}

// A null offset and one of the binary kind are both turned down, and a refused seek must leave the
// reading place untouched: both tokens still follow.
TEST_F(XiResFileStreamTest, RefusesSeekingWithoutATextPosition) {
  const std::string path = Write("s.krr", "a b");
  XiResFileStream stream = Open(path);
  EXPECT_FALSE(stream->SetPosition(XiResOffset()));
  EXPECT_FALSE(stream->SetPosition(XiResOffset(new XiResOffsetBinaryImp(1, 2, 3))));
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:a", "id:b"}));
}

// Definitions made in an include stay in force in the file that included it, so SIZE becomes 10
// after the return.
TEST_F(XiResFileStreamTest, IncludesAFileAndGoesOnAfterTheDirective) {
  Write("lib/defs.krr", "#define SIZE 10\nfrom_include");
  const std::string path = Write("main.krr", "before\n#include \"defs.krr\"\nSIZE after");
  XiResFileStream stream = Open(path, folder + "/lib");
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:before", "id:from_include", "int:10", "id:after"}));
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResFileStreamTest, NamesTheIncludedFileInItsMessages) {
  const std::string included = Write("inc.krr", "x\n;\n");
  const std::string path = Write("main.krr", "\n#include \"inc.krr\"\n;");
  XiResFileStream stream = Open(path, folder);
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:x"}));
  EXPECT_EQ(Messages(), (Texts{"109: Error in line 2 of file " + included + ": Illegal character 0x3b (';')",
                                  "109: Error in line 3 of file " + path + ": Illegal character 0x3b (';')"}));
}

TEST_F(XiResFileStreamTest, EndsAnIncludedFileAsALine) {
  // There is no line feed after "x". The end of the include has to stand in for one, or the
  // "#define" that follows would not be at the start of a line.
  Write("inc.krr", "x");
  const std::string path = Write("main.krr", "#include \"inc.krr\"\n#define Y 2\nY");
  XiResFileStream stream = Open(path, folder);
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:x", "int:2"}));
}

TEST_F(XiResFileStreamTest, DoesNotRunAStringOnIntoTheIncludingFile) {
  const std::string included = Write("inc.krr", "\"open");
  const std::string path = Write("main.krr", "#include \"inc.krr\"\n\"rest\" after");
  XiResFileStream stream = Open(path, folder);
  // The unclosed string makes GetToken fail, so this ReadAll ends with nothing although main.krr
  // is still unread. The second ReadAll goes on there, and the opening quote of "rest" begins a
  // new string instead of closing the old one.
  EXPECT_EQ(ReadAll(*stream), Tokens{});
  EXPECT_EQ(Messages(), (Texts{"109: Error in line 1 of file " + included + ": String #710"}));
  EXPECT_EQ(ReadAll(*stream), (Tokens{"str:rest", "id:after"}));
}

TEST_F(XiResFileStreamTest, SearchesTheIncludePathInOrder) {
  Write("lib/f.krr", "from_lib");
  Write("inc/f.krr", "from_inc");
  Write("inc/g.krr", "g_from_inc more");
  // Both ";" and "," separate elements, and the empty element between them does no harm. The slash
  // that ends the last element is not doubled, as the source name checked below shows.
  const std::string includePath = folder + "/lib;," + folder + "/inc/";
  XiResFileStream first = Open(Write("m1.krr", "#include \"f.krr\""), includePath);
  EXPECT_EQ(ReadAll(*first), (Tokens{"id:from_lib"}));
  XiResFileStream second = Open(Write("m2.krr", "#include \"g.krr\""), includePath);
  // Only one token is taken, because "more" keeps the include open: GetSourceName still answers
  // g.krr and not m2.krr.
  ASSERT_TRUE(second->GetToken());
  EXPECT_EQ(chartest::Describe(second->GetCurrentToken()), "id:g_from_inc");
  EXPECT_EQ(second->GetSourceName().GetText(), folder + "/inc/g.krr");
  EXPECT_EQ(sink->EntryCount(), 0);
}

// No separator follows the last element, so its end is the end of the text; cutting a character
// there would look for the folder under a wrong name. The element "x" leads nowhere and is passed
// over.
TEST_F(XiResFileStreamTest, TakesTheLastElementOfTheIncludePathWhole) {
  Write("z/h.krr", "from_z");
  XiResFileStream stream = Open(Write("m.krr", "#include \"h.krr\""), "x," + folder + "/z");
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:from_z"}));
}

// The root "/" is a one-character element: followed by a separator it stands
// for the current directory, so the relative name is not found below the
// root; as the last element it is taken whole and the name opens below it.
TEST_F(XiResFileStreamTest, AOneCharacterElementBeforeASeparatorIsTheCurrentDirectory) {
  ASSERT_EQ(folder.front(), '/');
  // Run from the test's folder, so that the name relative to the root does not open from the current directory.
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  // Puts the working directory back when the test is left, also when an ASSERT returns early.
  // Otherwise later tests in the process would run from a folder that is not theirs.
  struct Back {
    std::filesystem::path to;
    ~Back() { std::filesystem::current_path(to); }
  } back{started};
  Write("one.krr", "one");
  // Dropping the leading slash makes the name relative: "/tmp/t" gives "tmp/t/one.krr", which
  // opens only when it is looked up below the root.
  const std::string belowRoot = folder.substr(1) + "/one.krr";
  XiResFileStream shortElement = Open(belowRoot, "/;");
  EXPECT_FALSE(shortElement->IsOpen());
  EXPECT_EQ(Messages(), (Texts{"102: Could not open file \"" + belowRoot + "\"."}));
  XiResFileStream lastElement = Open(belowRoot, "/");
  ASSERT_TRUE(lastElement->IsOpen());
  EXPECT_EQ(lastElement->GetSourceName().GetText(), "/" + belowRoot);
  EXPECT_EQ(ReadAll(*lastElement), (Tokens{"id:one"}));
}

// The search is not limited to includes. GetSourceName gives the path that was opened, not the
// name that was asked for.
TEST_F(XiResFileStreamTest, OpensTheTopLevelFileAlongTheIncludePath) {
  Write("lib/top.krr", "top");
  XiResFileStream stream = Open("top.krr", folder + "/lib");
  ASSERT_TRUE(stream->IsOpen());
  EXPECT_EQ(stream->GetSourceName().GetText(), folder + "/lib/top.krr");
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:top"}));
}

// A failed include costs only its own line: the error is reported and reading goes on with the
// next line.
TEST_F(XiResFileStreamTest, ReportsAnIncludeThatDoesNotOpen) {
  const std::string path = Write("main.krr", "#include \"none.krr\"\nnext");
  XiResFileStream stream = Open(path, folder);
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:next"}));
  EXPECT_EQ(Messages(), (Texts{"109: Error in line 1 of file " + path + ": Cannot include none.krr"}));
}

TEST_F(XiResFileStreamTest, ReadsAFileThatIncludesItselfTwiceAndRefusesTheThirdLevel) {
  const std::string path = Write("self.krr", "s\n#include \"self.krr\"\nt");
  XiResFileStream stream = Open(path, folder);
  // The outer file gives "s" and includes itself; the inner one gives "s", has its own include
  // refused and gives "t"; then the outer one gives its "t". The refusal is told twice, first as
  // the recursion and then as the failed include.
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:s", "id:s", "id:t", "id:t"}));
  EXPECT_EQ(Messages(), (Texts{"101: Error in line 2 of file " + path + ": Recursive include of self.krr",
                                  "109: Error in line 2 of file " + path + ": Cannot include self.krr"}));
}

TEST_F(XiResFileStreamTest, RefusesARecursionThroughAnotherNameOfTheSameFile) {
  const std::string a = Write("a.krr", "a\n#include \"b.krr\"\n");
  const std::string b = Write("sub/b.krr", "b\n#include \"../a.krr\"\n");
  // "../a.krr" is found below the sub folder as sub/../a.krr, which spells the path of a.krr
  // differently. Comparing the path texts alone would miss that it is the file already open.
  XiResFileStream stream = Open(a, folder + "/sub");
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:a", "id:b"}));
  const std::string included = folder + "/sub/b.krr";
  EXPECT_EQ(Messages(),
            (Texts{"101: Error in line 2 of file " + included + ": Recursive include of ../a.krr",
                      "109: Error in line 2 of file " + included + ": Cannot include ../a.krr"}));
}

TEST_F(XiResFileStreamTest, LimitsTheIncludeDepth) {
  // The chain runs past the limit so that the refused file does exist, and the depth is the only
  // reason for the refusal. f0 counts as the first level, so the last file opened is the one
  // numbered kMaxIncludeDepth - 1.
  const int32_t files = XiResFileStreamImp::kMaxIncludeDepth + 5;
  for (int32_t index = 0; index < files; ++index)
    Write("f" + std::to_string(index) + ".krr", "#include \"f" + std::to_string(index + 1) + ".krr\"\n");
  XiResFileStream stream = Open(folder + "/f0.krr", folder);
  EXPECT_EQ(ReadAll(*stream), Tokens{});
  const std::string last = std::to_string(XiResFileStreamImp::kMaxIncludeDepth);
  EXPECT_EQ(Messages(),
            (Texts{"109: Error in line 1 of file " + folder + "/f" + std::to_string(XiResFileStreamImp::kMaxIncludeDepth - 1) +
                          ".krr: Includes nested too deeply to open \"f" + last + ".krr\".",
                      "109: Error in line 1 of file " + folder + "/f" + std::to_string(XiResFileStreamImp::kMaxIncludeDepth - 1) +
                          ".krr: Cannot include f" + last + ".krr"}));
}

TEST_F(XiResFileStreamTest, ReadsAcrossBufferBoundaries) {
  std::string text;
  while (text.size() < 3 * XiResFileEntry::kBufferSize)
    text += "word\r\n";
  const std::string path = Write("big.krr", text);
  XiResFileStream stream = Open(path);
  const Tokens tokens = ReadAll(*stream, 1 << 20);
  // Each repeat is six bytes and gives one token. A word torn apart at a buffer end would raise
  // the count, and a lost one would lower it.
  EXPECT_EQ(tokens.size(), text.size() / 6);
  EXPECT_EQ(sink->EntryCount(), 0);
}

//! The file stream hands out the bytes of its buffer ahead, many lines at
//! once (up to a carriage return); a text held in memory hands out all of it.
//! Both must give the tokens and messages of the same text (a file drops a
//! carriage return before a line feed, so no line is joined across one
//! here), and the file its line numbers and byte positions as if read a byte
//! at a time.
const char* const kWindowTexts[] = {
    "a/b // note\r\nc /* two\r\nlines */ d\r\n",
    "x \\\ny 'q' \"s\\\\t\" 0x1F 1.5e3 ..5\n",
    "\xE9t\xE9 = 7 ; <<= >>= != /=\r\r\n\n\n",
    "#define W 3\nW * W\n  #if W > 2\nbig\n#endif\n\"open",
    "tail/",
    "\"a/b\\\"c\" \"//x\" \"\\101/*\" 'z'\n\"two\nlines\" q \"\\\"\"\n"};

class XiResFileWindowTest : public XiResFileStreamTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(XiResFileWindowTest, ReadsAsTheTextInMemoryReads) {
  const XiResFileStream file = Open(Write("window.krr", GetParam()));
  const Tokens fromFile = ReadAll(*file);
  const int32_t fileMessages = sink->EntryCount();
  const Tokens fromText = ReadAll(*Text(GetParam()));
  EXPECT_EQ(fromFile, fromText);
  // Both readings report into the same sink, so the total must be twice what the file alone gave.
  // Only the number is compared, not the wording.
  EXPECT_EQ(sink->EntryCount(), 2 * fileMessages);
}

INSTANTIATE_TEST_SUITE_P(Texts, XiResFileWindowTest, ::testing::ValuesIn(kWindowTexts));

//! Lines of names, some ending in a carriage return and line feed, some
//! holding a string over two lines or a comment over three, and a ";" on
//! every 41st line, until the text passes three read buffers.
std::string LinesWithStrayCharacters() {
  std::string text;
  for (int32_t line = 1; text.size() < 3 * XiResFileEntry::kBufferSize; ++line) {
    // This case comes first so that a step divisible by 41 and 13, such as 533, still gets its
    // ";". The loop variable counts steps and not lines of the text, since some steps add two or
    // three line feeds.
    if (line % 41 == 0)
      text += "name ;";
    else if (line % 13 == 0)
      text += "\"a string of two\nlines\" after";
    else if (line % 17 == 0)
      text += "/* a comment of three\n\nlines */ x";
    else
      text += "words on a line";
    text += line % 7 == 0 ? "\r\n" : "\n";
  }
  return text;
}

TEST_F(XiResFileStreamTest, CountsTheLinesOfBytesReadAhead) {
  const std::string text = LinesWithStrayCharacters();
  const std::string path = Write("lines.krr", text);
  Texts expected;
  int32_t line = 1;
  for (const char c : text) {
    if (c == ';')
      expected.push_back("109: Error in line " + std::to_string(line) + " of file " + path +
                         ": Illegal character 0x3b (';')");
    line += c == '\n' ? 1 : 0;
  }
  // Makes sure the text holds plenty of errors, so that the comparison below cannot pass on two
  // nearly empty lists.
  ASSERT_GT(expected.size(), 100U);
  (void)ReadAll(*Open(path), 1 << 20);
  EXPECT_EQ(Messages(), expected);
}

//! A name, numbers and a name longer than a token holds, standing where the
//! first read buffer ends: the parameter is how many bytes of them it holds.
class XiResFileBoundaryTest : public XiResFileStreamTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(XiResFileBoundaryTest, ReadsTokensAcrossTheBufferEnd) {
  const std::string tail = "name_9.x 123456 78.125e2 " + std::string(300, 'n') + " end\n";
  std::string text;
  while (text.size() + 2 <= static_cast<size_t>(XiResFileEntry::kBufferSize - GetParam()))
    text += "a\n";
  // Adds one blank if the pairs of "a" and line feed leave a byte over, so that the tail starts
  // exactly GetParam() bytes before the buffer end.
  text += std::string(static_cast<size_t>(XiResFileEntry::kBufferSize - GetParam()) - text.size(), ' ');
  text += tail;
  const Tokens fromFile = ReadAll(*Open(Write("boundary.krr", text)), 1 << 20);
  // Stepping back six from the end is valid only if there are that many tokens. The 300 letters
  // make two of the six, since a token holds 255 characters and the remaining 45 start a new one,
  // without a message.
  ASSERT_GE(fromFile.size(), 6U);
  EXPECT_EQ(Tokens(fromFile.end() - 6, fromFile.end()),
            (Tokens{"id:name_9.x", "int:123456", "real:7812.5", "id:" + std::string(255, 'n'),
                    "id:" + std::string(45, 'n'), "id:end"}));
  EXPECT_EQ(fromFile, ReadAll(*Text(text.c_str()), 1 << 20));
  EXPECT_EQ(sink->EntryCount(), 0);
}

// The offsets cut the tail in different places: 3 splits the name after "nam", 10 leaves "1" of
// 123456 in the first buffer, 20 cuts the real after "78.1", and 300 leaves 275 of the repeated
// letters, which is past the first full token.
INSTANTIATE_TEST_SUITE_P(Offsets, XiResFileBoundaryTest, ::testing::Values(1, 3, 6, 10, 14, 20, 100, 300));

TEST_F(XiResFileStreamTest, KeepsLinesAndPositionsWhileReadingAhead) {
  const std::string path = Write("ahead.krr", "alpha beta\r\ngamma ; delta\r\nomega");
  const XiResFileStream stream = Open(path);
  ASSERT_TRUE(stream->GetToken());
  ASSERT_TRUE(stream->GetToken()); // "beta": the line end after it is pushed back
  // "alpha beta" with its CR and LF takes bytes 0 to 11. The answer must be where the tokens have
  // got to, not where the buffer has been read to.
  EXPECT_EQ(XiHandle<XiResOffsetTextImp>::Cast(stream->GetPosition())->GetOffset(), 12);
  ASSERT_TRUE(stream->GetToken()); // "gamma"; the ";" then reports on line 2
  // The blank that ended "gamma" is used up, so this is byte 18, the ";" itself. The messages are
  // compared before the seek because reading from here passes the ";" again.
  const XiResOffset delta = stream->GetPosition();
  ASSERT_TRUE(stream->GetToken());
  EXPECT_EQ(Messages(), (Texts{"109: Error in line 2 of file " + path + ": Illegal character 0x3b (';')"}));
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:omega"}));
  ASSERT_TRUE(stream->SetPosition(delta));
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:delta", "id:omega"}));
}

// The kind test matches the exact class id, so asking a file stream for XiResCharStreamImp gives
// false. Code that wants either kind of stream has to ask for each.
TEST_F(XiResFileStreamTest, AnswersKindTestsForItsOwnClassOnly) {
  XiResFileStream stream = Open(Write("k.krr", ""));
  EXPECT_TRUE(stream->IsKindOf(XiResFileStreamImp::StaticClassId()));
  EXPECT_FALSE(stream->IsKindOf(XiResCharStreamImp::StaticClassId()));
  EXPECT_FALSE(stream->IsKindOf(XiResStringStreamImp::StaticClassId()));
}

class XiResStringStreamTest : public chartest::CharStreamTest {};

TEST_F(XiResStringStreamTest, ReadsBytesAsValuesUpTo255) {
  XiResStringStream stream = Text("\xE9");
  // Where char is signed, 0xE9 would come out as -23 without a conversion, and 0xFF as -1, which
  // is the mark for the end. The end can be read repeatedly.
  EXPECT_EQ(stream->ReadRawChar(), 233);
  EXPECT_EQ(stream->ReadRawChar(), -1);
  EXPECT_EQ(stream->ReadRawChar(), -1);
}

TEST_F(XiResStringStreamTest, EndsAtOnceOverAnEmptyText) {
  XiResStringStream stream = Text("");
  EXPECT_TRUE(stream->IsOpen());
  EXPECT_EQ(stream->ReadRawChar(), -1);
}

// A text in memory has no position to save and no outer input to return to, so even a valid text
// offset is refused.
TEST_F(XiResStringStreamTest, CannotIncludeOrSeek) {
  XiResStringStream stream = Text("a");
  EXPECT_FALSE(stream->OpenInclude("a.krr"));
  EXPECT_FALSE(stream->ResumeOuterInput());
  EXPECT_FALSE(stream->GetPosition());
  EXPECT_FALSE(stream->SetPosition(XiResOffset(new XiResOffsetTextImp(0))));
  EXPECT_TRUE(stream->GetSourceName().IsEmpty());
}

TEST_F(XiResStringStreamTest, ReadsACopyOfTheText) {
  XiString text("abc");
  XiResStringStream stream(new XiResStringStreamImp(text, sink));
  // Changes the caller's string after the stream is made; the stream must go on reading the three
  // characters it was given.
  text.AppendText("def");
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:abc"}));
}

} // namespace

}  // namespace xiresfilestreamtest
