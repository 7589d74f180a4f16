// Print files and consoles offscreen, in a temporary folder: what is printed
// arrives without line ends, lines are read whole whatever their length, text
// mode folds carriage return and line feed while binary mode does not, the
// mode keywords pick one open mode, stale numbers are reported and never
// followed, consoles take lines, hide and are forgotten when closed, and a
// console and its lines are drawn with the fonts their definitions ask for.
#include "client/browser/actions/files/XiBrActionPrintFiles.h"

#include "client/browser/actions/tests/FileActionSupport.h"
#include "framework/app/XiApplication.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibractionprintfilestest {

namespace {

// Runs statements written as text, the way a definition would hold them. The number of an opened
// file or console is kept in the variable "Count", which later statements name instead of a
// literal number.
class XiBrActionPrintFilesTest : public fileactiontest::FileActionTest {
protected:
  //! Opens the file by the statement and keeps its number in Count.
  int32_t OpenInCount(const std::string& statement) {
    // An open that fails gives 0, and that 0 is stored in Count as well. Tests therefore assert a
    // non-zero result before they print or read.
    const int32_t id = RunForNumber(statement);
    Set("Count", XiValue::InitFromLong(id));
    return id;
  }
  //! The lines ReadFromFile gives (into Line) until it answers false, and what Line holds then.
  std::vector<std::string> ReadLines(std::string& last) {
    std::vector<std::string> lines;
    // The bound of 100 ends the loop if reading were never to answer false, so such an error fails
    // the comparison instead of hanging the test.
    for (int32_t guard = 0; guard < 100 && RunForFlag("ReadFromFile { File( Count ) Into( Line ) }"); ++guard)
      lines.push_back(Text("Line"));
    // Taken after the read that answered false, which shows what that last read did to the
    // variable.
    last = Text("Line");
    return lines;
  }
};

TEST_F(XiBrActionPrintFilesTest, PrintedTextsArriveWithoutLineEnds) {
  ASSERT_NE(OpenInCount("OpenPrintFile { File( \"out.txt\" ) Mode( Write ) }"), 0);
  (void)Run("PrintToFile { File( Count ) Text( \"a\" ) }");
  (void)Run("PrintToFile { File( Count ) Text( \"b\" ) }");
  (void)Run("PrintToFile { File( Count ) Text( 12 ) }");
  EXPECT_TRUE(RunForFlag("ClosePrintFile( Count )"));
  // Read after the close. The three texts follow one another with nothing between them, and the
  // number 12 is printed as its digits: "a", "b" and "12" make "ab12".
  EXPECT_EQ(Contents("out.txt"), "ab12");
  EXPECT_EQ(PrintFileRegistry::Count(), 0);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionPrintFilesTest, AppendKeepsWhatTheFileHeld) {
  Write("log.txt", "first\n");
  ASSERT_NE(OpenInCount("OpenPrintFile { File( \"log.txt\" ) Mode( Append ) }"), 0);
  (void)Run("PrintToFile { File( Count ) Text( \"second\" ) }");
  EXPECT_TRUE(RunForFlag("ClosePrintFile( Count )"));
  // The line feed comes from the old content; appending adds no line end of its own.
  EXPECT_EQ(Contents("log.txt"), "first\nsecond");
}

//! A file of lines ending in carriage return and line feed, read in one mode.
struct LineEndCase {
  const char* name;
  const char* open;
  std::vector<std::string> lines;
};

// The file is "one\r\ntwo\r\n\r\nthree". In text mode each pair is one line end: three ends and
// the unfinished "three" give four lines. In binary mode both characters end a line, so after
// "one" ends at "\r" the "\n" ends an empty line. Six ends and "three" give seven lines, with
// three empty ones between "two" and "three".
const LineEndCase kLineEndCases[] = {
    {"TextFoldsThePair", "OpenPrintFile { File( \"crlf.txt\" ) Mode( Read ) }", {"one", "two", "", "three"}},
    {"BinaryKeepsBoth",
     "OpenPrintFile { File( \"crlf.txt\" ) Mode( Read ) Binary( true ) }",
     {"one", "", "two", "", "", "", "three"}},
};

class XiBrActionReadLinesTest : public XiBrActionPrintFilesTest,
                                public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(XiBrActionReadLinesTest, LinesEndAtEitherCharacter) {
  Write("crlf.txt", "one\r\ntwo\r\n\r\nthree");
  ASSERT_NE(OpenInCount(GetParam().open), 0);
  std::string last;
  // The last line has no line end and is still delivered with the answer true; the read after it
  // answers false.
  EXPECT_EQ(ReadLines(last), GetParam().lines);
  EXPECT_EQ(last, "") << "the end of the file empties the variable";
}

INSTANTIATE_TEST_SUITE_P(Modes, XiBrActionReadLinesTest, ::testing::ValuesIn(kLineEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionPrintFilesTest, ALineOfAnyLengthIsReadWhole) {
  // Long enough that a reader working with a fixed buffer of ordinary size would split the line or
  // cut it short.
  const std::string longLine(150000, 'x');
  Write("long.txt", longLine + "\nshort\n");
  ASSERT_NE(OpenInCount("OpenPrintFile { File( \"long.txt\" ) Mode( Read ) }"), 0);
  std::string last;
  const std::vector<std::string> lines = ReadLines(last);
  // Two lines and not three: the line feed after "short" closes that line and does not begin an
  // empty one.
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], longLine);
  EXPECT_EQ(lines[1], "short");
}

TEST_F(XiBrActionPrintFilesTest, ABinaryVariableTakesTheRestOfTheFile) {
  // The length is given explicitly because the text contains a null character; without it the
  // string would end after "ab". The count is 2 + 1 + 2 + 2 = 7 bytes.
  const std::string bytes("ab\0cd\r\n", 7);
  Write("data.bin", bytes);
  // The type of the variable chooses the way of reading: into a Binary variable, one read takes
  // everything left, line ends and null included. It starts with a one-byte value so that the
  // replacement can be seen.
  XiValue empty = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary));
  empty->SetBlob(XiBlob(new XiBlobImp(1, "z")));
  AddVariable("Bytes", empty);
  ASSERT_NE(OpenInCount("OpenPrintFile { File( \"data.bin\" ) Mode( Read ) Binary( true ) }"), 0);
  EXPECT_TRUE(RunForFlag("ReadFromFile { File( Count ) Into( Bytes ) }"));
  const XiBlob blob = application_->GetContext()->FindVariable(XiString("Bytes"))->GetValue()->GetBlob();
  ASSERT_TRUE(blob);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob->GetData()), size_t(blob->GetSize())), bytes);
  // And a Binary value printed goes out byte for byte.
  ASSERT_NE(OpenInCount("OpenPrintFile { File( \"copy.bin\" ) Mode( Write ) Binary( true ) }"), 0);
  (void)Run("PrintToFile { File( Count ) Text( Bytes ) }");
  EXPECT_TRUE(RunForFlag("ClosePrintFile( Count )"));
  EXPECT_EQ(Contents("copy.bin"), bytes);
}

//! An open statement and the mode it gives; 0 when it opens nothing.
struct ModeCase {
  const char* name;
  const char* modes;
  // The flags collected from the keywords, which can be set even when nothing opens: Binary alone
  // gives kFsBinary with opens false.
  int32_t mode;
  bool opens;
};

// The keywords add flags whatever their order. The first case writes Append before Read and must
// still open for reading, so the choice between them is made when opening and not by which keyword
// came last.
const ModeCase kModeCases[] = {
    {"ReadAndAppendReads", "Mode( Append ) Mode( Read )", kFsRead | kFsAppend, true},
    {"WriteAndAppendWrites", "Mode( Write ) Mode( Append )", kFsWrite | kFsAppend, true},
    {"BinaryAloneOpensNothing", "Binary( true )", kFsBinary, false},
    {"NoModeOpensNothing", "", 0, false},
};

class XiBrActionOpenModeTest : public XiBrActionPrintFilesTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(XiBrActionOpenModeTest, TheFirstOfReadWriteAppendPicksTheMode) {
  Write("in.txt", "kept\n");
  const std::string statement = std::string("OpenPrintFile { File( \"in.txt\" ) ") + GetParam().modes + " }";
  const XiResAction action = ReadFileStatement(statement.c_str());
  ASSERT_TRUE(action);
  EXPECT_EQ(static_cast<XiBrActionOpenPrintFileImp&>(*action).GetMode(), GetParam().mode);
  // The preset 5 makes a failed open visible: the action must set the result to null, and an
  // untouched result would still be 5.
  const XiValue result = XiValue::InitFromLong(5);
  action->Bind(*application_->GetContext());
  (void)action->Execute(*application_->GetContext(), result);
  EXPECT_EQ(!result->IsNull(), GetParam().opens);
  // Opening for writing empties the file at once, before anything is printed. In the other cases,
  // including those that open nothing, "kept\n" must survive.
  EXPECT_EQ(Contents("in.txt"), GetParam().mode & kFsWrite ? "" : "kept\n");
}

INSTANTIATE_TEST_SUITE_P(Keywords, XiBrActionOpenModeTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionPrintFilesTest, AnUnknownModeKeywordIsReportedAndIgnored) {
  const XiResAction action = ReadFileStatement("OpenPrintFile { File( \"x\" ) Mode( Other ) Mode( Write ) }");
  ASSERT_TRUE(action);
  // The message comes from reading the statement. The unknown keyword adds no flag, and the Mode
  // after it still counts.
  EXPECT_FALSE(ReadErrors().empty());
  EXPECT_EQ(static_cast<XiBrActionOpenPrintFileImp&>(*action).GetMode(), kFsWrite);
}

TEST_F(XiBrActionPrintFilesTest, AMissingFileOrNameOpensNothing) {
  // Three ways to fail: reading a file that does not exist, an empty name, and a name with a
  // colon. In these cases the number is 0 and the registry gains no entry.
  EXPECT_EQ(RunForNumber("OpenPrintFile { File( \"missing.txt\" ) Mode( Read ) }"), 0);
  EXPECT_EQ(RunForNumber("OpenPrintFile { File( \"\" ) Mode( Write ) }"), 0);
  EXPECT_EQ(RunForNumber("OpenPrintFile { File( \"bad:name\" ) Mode( Write ) }"), 0);
  EXPECT_EQ(PrintFileRegistry::Count(), 0);
  EXPECT_TRUE(ActionErrors().empty()) << "a failed open reports nothing";
}

TEST_F(XiBrActionPrintFilesTest, ClosingTwiceIsReportedAndAnswersFalse) {
  ASSERT_NE(OpenInCount("OpenPrintFile { File( \"out.txt\" ) Mode( Write ) }"), 0);
  EXPECT_TRUE(RunForFlag("ClosePrintFile( Count )"));
  EXPECT_TRUE(ActionErrors().empty());
  // Preset to true so that the false must come from the second close. Count still holds the old
  // number, which the registry forgot at the first close.
  const XiValue result = XiValue::InitFromBool(1);
  (void)Run("ClosePrintFile( Count )", result);
  EXPECT_FALSE(result.AsBool());
  ASSERT_EQ(ActionErrors().size(), 1U);
  EXPECT_EQ(ActionErrors()[0].code, 106);
  EXPECT_EQ(ActionErrors()[0].message, "3069");
}

//! A statement given a number that names no open file, or no console (Count).
struct StaleCase {
  const char* name;
  const char* statement;
  const char* message;
};

// A number that names no file draws "3069", and one that names no console draws "3070"; the cases
// differ in the statement that uses the number.
const StaleCase kStaleCases[] = {
    {"PrintToFile", "PrintToFile { File( Count ) Text( \"x\" ) }", "3069"},
    {"ReadFromFile", "ReadFromFile { File( Count ) Into( Line ) }", "3069"},
    {"ClosePrintFile", "ClosePrintFile( Count )", "3069"},
    {"PrintToConsole", "PrintToConsole { Console( Count ) Text( \"x\" ) }", "3070"},
    {"ConsoleShow", "ConsoleShow( Count )", "3070"},
    {"CloseConsole", "CloseConsole( Count )", "3070"},
};

class XiBrActionStaleHandleTest : public XiBrActionPrintFilesTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(XiBrActionStaleHandleTest, AnInventedNumberIsReportedNeverFollowed) {
  const int32_t open = OpenInCount("OpenPrintFile { File( \"open.txt\" ) Mode( Write ) }");
  // A file is really open, and the number used lies 1000 beyond it. That shows the statement does
  // not fall back on the open file, and the "kept" in Line shows that a refused read leaves its
  // variable alone.
  Set("Count", XiValue::InitFromLong(open + 1000));
  Set("Line", XiValue::InitFromText("kept"));
  (void)Run(GetParam().statement);
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{GetParam().message}));
  EXPECT_EQ(Text("Line"), "kept");
  EXPECT_TRUE(PrintFileRegistry::Find(open)) << "the open file is left alone";
  Set("Count", XiValue());
}

INSTANTIATE_TEST_SUITE_P(Statements, XiBrActionStaleHandleTest, ::testing::ValuesIn(kStaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionPrintFilesTest, ANumberOfAnotherTypeIsReportedAtBinding) {
  (void)Run("ClosePrintFile( \"one\" )");
  // A text where a number is needed is found when the statement is bound, so the message is among
  // the reading errors and not among those of running actions.
  ASSERT_FALSE(ReadErrors().empty());
  EXPECT_EQ(ReadErrors()[0].message, "3035");
}

TEST_F(XiBrActionPrintFilesTest, ACloneKeepsTheModeAndTheName) {
  const XiResAction action = ReadFileStatement("OpenPrintFile { File( \"clone.txt\" ) Mode( Write ) }");
  ASSERT_TRUE(action);
  const XiResAction clone = action->Clone();
  EXPECT_EQ(static_cast<XiBrActionOpenPrintFileImp&>(*clone).GetMode(), kFsWrite);
  // The clone is taken from an action that was never bound and gets its own Bind here. The file
  // appearing on disk shows that the name was carried over, and the flag above shows the same for
  // the mode.
  clone->Bind(*application_->GetContext());
  const XiValue result = XiValue::InitFromLong(0);
  (void)clone->Execute(*application_->GetContext(), result);
  EXPECT_NE(result.AsLong(), 0);
  EXPECT_TRUE(Exists("clone.txt"));
}

TEST_F(XiBrActionPrintFilesTest, AConsoleTakesLinesAndIsForgottenWhenClosed) {
  const int32_t id = RunForNumber(
      "OpenConsole { Title( \"Log\" ) Top( 10 ) Left( 20 ) Bottom( 110 ) Right( 220 ) Closable( true ) }");
  ASSERT_NE(id, 0);
  XinWindow* console = ConsoleRegistry::Find(id);
  ASSERT_NE(console, nullptr);
  Set("Count", XiValue::InitFromLong(id));
  (void)Run("PrintToConsole { Console( Count ) Text( \"first\" ) }");
  (void)Run("PrintToConsole { Console( Count ) Text( 2 ) }");
  // The lines are read from the window's own record. A number is printed as text, so 2 is stored
  // as "2".
  const XiTextWindowRecord* record = TextWindowRecordGet(console);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->lines.size(), 2U);
  EXPECT_EQ(record->lines[0].text, "first");
  EXPECT_EQ(record->lines[1].text, "2");
  EXPECT_EQ(std::string(XinWindowTitleGet(console)), "Log");
  (void)Run("CloseConsole( Count )");
  EXPECT_EQ(ConsoleRegistry::Count(), 0);
  // Closing removes the number from the registry while the window keeps its record. Showing it
  // again by the old number is therefore reported as an unknown console, although the window still
  // exists.
  EXPECT_NE(TextWindowRecordGet(console), nullptr) << "the console is hidden, not destroyed";
  (void)Run("ConsoleShow( Count )");
  EXPECT_EQ(ActionMessages(), (std::vector<std::string>{"3070"}));
}

TEST_F(XiBrActionPrintFilesTest, ATopPercentageAloneGivesEqualTopAndBottom) {
  const XiResAction action = ReadFileStatement("OpenConsole { TopPercent( 50 ) }");
  ASSERT_TRUE(action);
  const XinRect rect = static_cast<XiBrActionOpenConsoleImp&>(*action).GetRect();
  // The percentage sets top and bottom to the same value, so the rectangle has no height until
  // another property changes one of them.
  EXPECT_EQ(rect.top, rect.bottom);
  EXPECT_GT(rect.top, 0);
  // Properties apply in the order they are read: Top( 7 ) replaces the value the percentage gave.
  const XiResAction later = ReadFileStatement("OpenConsole { TopPercent( 50 ) Top( 7 ) }");
  EXPECT_EQ(static_cast<XiBrActionOpenConsoleImp&>(*later).GetRect().top, 7) << "a later property wins";
}

TEST_F(XiBrActionPrintFilesTest, ConsolesStillOpenCloseAtTheEnd) {
  ASSERT_NE(RunForNumber("OpenConsole { Title( \"One\" ) }"), 0);
  ASSERT_NE(RunForNumber("OpenConsole { Title( \"Two\" ) }"), 0);
  const int32_t before = TextWindowCount();
  ConsoleRegistry::CloseAll();
  EXPECT_EQ(ConsoleRegistry::Count(), 0);
  // Compared with the count before, so other text windows do not matter. The fall by two shows
  // that CloseAll removes the windows themselves, whereas the CloseConsole statement merely hides
  // one.
  EXPECT_EQ(TextWindowCount(), before - 2);
}

//! Whether the native font is the shared font of these properties (the size scaled as definitions are).
::testing::AssertionResult IsFont(const XinFont* font, int32_t family, int32_t size, bool bold, bool italic) {
  if (!font)
    return ::testing::AssertionFailure() << "no font";
  const XiApplication* application = XiApplication::Instance();
  // Definition sizes are multiplied by the application's font scale, or by 1 when there is no
  // application. The product is cut to a whole number: size 10 at a scale of 1.25 gives 12.5 and
  // so 12.
  const double scale = application ? application->GetFontScale() : 1.0;
  XiFont expected;
  XiFont::Get(&expected, family, int16_t(static_cast<int32_t>(size * scale)), bold, italic, 0);
  if (XinFontsEqual(font, expected->GetNativeFont()))
    return ::testing::AssertionSuccess();
  // On a mismatch the message lists what the font really has, so a failing case shows which
  // property differs.
  return ::testing::AssertionFailure() << "family " << XinFontFamilyGet(font) << " size " << XinFontSizeGet(font)
                                       << " bold " << XinFontBoldGet(font) << " italic " << XinFontItalicGet(font);
}

struct ConsoleFontCase {
  const char* name;
  const char* definition; //!< the console's font definition, or nothing
  int32_t family, size;
  bool bold, italic;
  size_t reports; //!< reading errors
};

// Without a definition the console uses family 3 at size 10. A definition replaces that font as a
// whole: a family alone keeps size 10, whereas an empty definition gives family 0 and size 0.
const ConsoleFontCase kConsoleFontCases[] = {
    {"None", "", 3, 10, false, false, 0},
    {"SizedAndBold", "Font { Family( Swiss ) Size( 14 ) Bold( True ) }", 2, 14, true, false, 0},
    {"FamilyWithoutSize", "Font { Family( Fixed ) Italic( True ) }", 4, 10, false, true, 0},
    // An empty definition still replaces the console's font, by the definition's own defaults.
    {"Empty", "Font { }", 0, 0, false, false, 0},
    // A keyword that names no family leaves the family at its default and is not reported.
    {"NoFamily", "Font { Family( Popup ) Size( 12 ) }", 0, 12, false, false, 0},
    // A property no font knows is reported; what comes after it still counts.
    {"StrayProperty", "Font { Stray( 3 ) Family( Swiss ) Size( 12 ) }", 2, 12, false, false, 1},
};

class XiBrActionConsoleFontTest : public XiBrActionPrintFilesTest,
                                  public ::testing::WithParamInterface<ConsoleFontCase> {};

TEST_P(XiBrActionConsoleFontTest, TheConsoleIsDrawnWithTheFontItsDefinitionGives) {
  const ConsoleFontCase& font = GetParam();
  const int32_t id = RunForNumber(std::string("OpenConsole { Title( \"Log\" ) ") + font.definition + " }");
  // Faults in the font definition appear while the statement is read, and the console opens
  // regardless; the checks below need it in cases with a report too.
  EXPECT_EQ(ReadErrors().size(), font.reports);
  XinWindow* console = ConsoleRegistry::Find(id);
  ASSERT_NE(console, nullptr);
  const XiTextWindowRecord* record = TextWindowRecordGet(console);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(IsFont(record->font, font.family, font.size, font.bold, font.italic));
}

INSTANTIATE_TEST_SUITE_P(Definitions, XiBrActionConsoleFontTest, ::testing::ValuesIn(kConsoleFontCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionPrintFilesTest, ALineWithAFontOfItsOwnKeepsItAndOthersUseTheConsoles) {
  const int32_t id = RunForNumber("OpenConsole { Title( \"Log\" ) Font { Family( Swiss ) Size( 9 ) } }");
  Set("Count", XiValue::InitFromLong(id));
  (void)Run("PrintToConsole { Console( Count ) Text( \"plain\" ) }");
  (void)Run("PrintToConsole { Console( Count ) Text( \"loud\" ) Font { Family( Roman ) Size( 16 ) Bold( True ) } }");
  (void)Run("PrintToConsole { Console( Count ) Text( \"odd\" ) Font { Stray( 1 ) Size( 11 ) } }");
  // The one message belongs to the stray property of the third line. Its Size( 11 ) is still used,
  // with the family left at its default of 0.
  EXPECT_EQ(ReadErrors().size(), 1U);
  const XiTextWindowRecord* record = TextWindowRecordGet(ConsoleRegistry::Find(id));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->lines.size(), 3U);
  // A line without a font definition stores no font at all, so a null pointer here is the normal
  // state and has to be expected by code that reads the lines.
  EXPECT_EQ(record->lines[0].font, nullptr) << "drawn with the console's own font";
  EXPECT_TRUE(IsFont(record->font, 2, 9, false, false));
  EXPECT_TRUE(IsFont(record->lines[1].font, 1, 16, true, false));
  EXPECT_EQ(record->lines[1].text, "loud");
  EXPECT_TRUE(IsFont(record->lines[2].font, 0, 11, false, false));
  EXPECT_GT(record->lines[1].height, record->lines[0].height) << "a larger font gives a taller line";
}

} // namespace

} // namespace xibractionprintfilestest
