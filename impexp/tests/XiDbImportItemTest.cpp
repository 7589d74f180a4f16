// Import items: cutting texts (delimiters, widths, quotes, escapes), the
// field's conversions into columns and variables (booleans, dates, zeros,
// defaults, nulls, the domain's validation), merging, descriptions, the
// expression and the check items.
#include "impexp/tests/ImportTestSupport.h"

namespace XiDbImportItemTest {

namespace {

using namespace importtest;
using dbtest::Entries;

// One case builds a single item and cuts as many times as texts has entries, so what the line
// holds beyond them stays in the source and is checked through next alone.
struct CutCase {
  const char* name;
  const char* line;
  bool quoted;
  int16_t width;
  bool noEscapes;
  Lines texts;       //!< what successive cuts with the item give
  // It is -1 when the source is used up. A line feed here shows that it ended the text without
  // being taken, whereas a comma that ends a text is taken with it.
  int next;          //!< the character after the last cut
};

// Source characters count toward a width, not resulting ones: with width 4, "a\tb" is a,
// backslash, t and b, which gives three characters and leaves X. In the case with byte 255 the
// literal is split because a hex escape would otherwise take the following b as one more digit.
// That byte must not be mistaken for the end of the source, which Peek gives as -1.
const CutCase kCuts[] = {
    {"BlanksAroundDelimitedTexts", "ab , cd", false, 0, false, {"ab", "cd"}, -1},
    {"AQuotedTextKeepsItsComma", "  \"x, y\"  ,z", true, 0, false, {"x, y", "z"}, -1},
    {"BlanksInsideQuotesAreRemoved", "\" x \",z", true, 0, false, {"x", "z"}, -1},
    {"AnUnquotedItemKeepsTheQuotes", "\" x \",z", false, 0, false, {"\" x \"", "z"}, -1},
    {"AWidthCutsExactly", "abcdef", false, 3, false, {"abc", "def"}, -1},
    {"AWidthPassesCommasOver", "a,bcd", false, 3, false, {"a,b"}, 'c'},
    {"AnEscapeCountsTowardTheWidth", "a\\tbX", false, 4, false, {"a\tb"}, 'X'},
    {"ABackslashBeforeALineFeedEndsTheText", "ab\\\ncd", false, 0, false, {"ab"}, '\n'},
    {"EscapesMayBeDisabled", "a\\nb,c", false, 0, true, {"a\\nb", "c"}, -1},
    {"AnEscapedCommaStaysInTheText", "a\\,b,c", false, 0, false, {"a,b", "c"}, -1},
    {"AnEscapedQuoteDoesNotClose", "\"a\\\"b\",c", true, 0, false, {"a\"b", "c"}, -1},
    {"TextAfterTheClosingQuoteIsDropped", "\"ab\"cd,e", true, 0, false, {"ab", "e"}, -1},
    {"AnEmptyQuotedText", "\"\",x", true, 0, false, {"", "x"}, -1},
    {"ALineEndEndsTheText", "ab\ncd", false, 0, false, {"ab"}, '\n'},
    {"AByte255IsACharacter", "a\xff" "b", false, 0, false, {"a\xff" "b"}, -1},
    {"AnOpenQuoteRunsToTheLineEnd", "\"ab,c\nd", true, 0, false, {"ab,c"}, '\n'},
};

class ImportCutTest : public ImportFixture, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ImportCutTest, CutsTheTexts) {
  const CutCase& cut = GetParam();
  // Escapes are switched off on the group, for the items in it, while quoting and width belong to
  // the single item.
  group.noEscapes = cut.noEscapes;
  XiDbImportItemImp item(&group, XiError(errors.Get()));
  item.SetQuoted(cut.quoted);
  // A width of 0 in a case means that none is set, so the item cuts at delimiters.
  if (cut.width > 0)
    item.SetWidth(cut.width);
  const auto source = Source(cut.line);
  Lines texts;
  for (size_t index = 0; index < cut.texts.size(); ++index) {
    XiString text;
    EXPECT_TRUE(item.ReadText(*source, text));
    texts.push_back(text.GetText());
  }
  EXPECT_EQ(texts, cut.texts);
  // This separates cases whose texts look alike: after "a,b" cut by width the source must stand at
  // c, with nothing skipped.
  EXPECT_EQ(source->Peek(), cut.next);
  EXPECT_TRUE(Entries(errors).empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, ImportCutTest, ::testing::ValuesIn(kCuts),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// A line feed met before the first character is passed over, unlike the one after "ab" in the
// cases above, which ends the text and stays. Lines count from 1, so taking one line feed gives 2.
TEST_F(ImportFixture, ACutStartingAtALineFeedTakesItAndCountsTheLine) {
  XiDbImportItemImp item(&group, XiError(errors.Get()));
  const auto source = Source("\nab");
  XiString text;
  EXPECT_TRUE(item.ReadText(*source, text));
  EXPECT_STREQ(text.GetText(), "ab");
  EXPECT_EQ(source->GetLine(), 2);
}

class ImportFieldFixture : public ImportFixture {
protected:
  //! Parses the line with the field; its status.
  int32_t ParseLine(const XiDbImportItem& field, const char* line) {
    // The source is kept in the fixture so that a test can look at what the field left, or let a
    // second item go on from there. Each call replaces it, so the line number starts at 1 again.
    source_ = Source(line);
    return field->Parse(*source_, nullptr);
  }
  // Null gets a text of its own, so that a column set to null is told apart from one holding an
  // empty text.
  std::string ValueText(const char* column) {
    const XiValue value = Value(column);
    return value->IsNull() ? "<null>" : value.AsString().GetText();
  }
  // The leading 1 is the line number. It fits only errors from a first line, which holds here
  // because the lines given to ParseLine contain no line feed.
  std::string Frame(const std::string& text) const { return "1 " + Path() + ": " + text; }

  std::unique_ptr<XiDbImportSource> source_;
};

// The blanks around 42 are removed before the conversion. The group is notified once for a text
// that found its target; a field without a target leaves the count at 0.
TEST_F(ImportFieldFixture, ATextGoesIntoTheColumnConvertedToItsType) {
  const XiDbImportItem field = Make(Field("Qty"));
  EXPECT_EQ(ParseLine(field, " 42 ,x"), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(Value("Qty")->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(ValueText("Qty"), "42");
  EXPECT_EQ(group.notes, 1);
  EXPECT_TRUE(Entries(sink).empty());
}

struct ConversionCase {
  const char* target; //!< a LongInt column or a Double script variable
  const char* text;
};

// Most of these start with a valid number, so a conversion that stops at the first odd character
// would accept them: "12abc" as 12, or "7.5kg" as 7.5 for the Double.
const ConversionCase kUnconvertible[] = {
    {"Qty", "many"}, {"Qty", "12abc"}, {"Qty", "4 2"}, {"Qty", "7.5kg"},
    {"Rate", "many"}, {"Rate", "12abc"}, {"Rate", "4 2"}, {"Rate", "7.5kg"},
};

class ImportFieldConversion : public ImportFieldFixture, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ImportFieldConversion, ATextThatDoesNotConvertWholeIsARecordError) {
  // The variable must exist before the field is made, because a target's name is looked up while
  // making and not while parsing.
  EXPECT_TRUE(context->AddVariable(XiResVariable(new ScopeVariable("Rate", XiTypeCode::Double))));
  const ConversionCase& c = GetParam();
  const XiDbImportItem field = Make(Field(c.target));
  EXPECT_EQ(ParseLine(field, c.text), XiDbImportItemImp::kRecordError);
  // The inner error names the text and the target; the outer 200 puts the line and the path of the
  // file before it.
  EXPECT_EQ(Entries(sink), (Lines{"200: " + Frame(std::string("2132 ") + c.text + " " + c.target)}));
}

// Test names may hold only letters, digits and underscores, so the texts with blanks and dots
// cannot serve. The index keeps the names apart, as in QtyCase0 and RateCase4.
INSTANTIATE_TEST_SUITE_P(Texts, ImportFieldConversion, ::testing::ValuesIn(kUnconvertible),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) {
                           return std::string(info.param.target) + "Case" + std::to_string(info.index);
                         });

TEST_F(ImportFieldFixture, AScriptVariableIsATargetToo) {
  const XiDbImportItem field = Make(Field("Total"));
  EXPECT_EQ(ParseLine(field, "17"), XiDbImportItemImp::kGoOn);
  EXPECT_STREQ(context->FindVariable(XiString("Total"))->GetValue().AsString().GetText(), "17");
  // An empty text is a value too: it replaces the 17 with null instead of leaving the variable
  // alone.
  EXPECT_EQ(ParseLine(field, ""), XiDbImportItemImp::kGoOn);
  EXPECT_TRUE(context->FindVariable(XiString("Total"))->GetValue()->IsNull());
}

TEST_F(ImportFieldFixture, AnUnknownNameIsReportedAndTheTextDropped) {
  const XiDbImportItem field = Make(Field("Nobody"));
  // The error is there before any line is parsed, since making the field looks the name up.
  EXPECT_EQ(Entries(sink), (Lines{"101: 2029 Nobody"}));
  EXPECT_EQ(ParseLine(field, "abc,1"), XiDbImportItemImp::kGoOn);
  // The field still takes "abc" and its comma. If it left them, the next field of the record would
  // read this field's text.
  EXPECT_EQ(source_->Peek(), '1');
  EXPECT_EQ(group.notes, 0);
}

struct BoolCase {
  const char* trueText;
  const char* falseText;
  const char* line;
  const char* value;
  int32_t status = XiDbImportItemImp::kGoOn;
};

// The match depends on case: "y" is neither "Y" nor "N", so the column is null and the record
// fails. A blank given as the true or the false text stands for an empty text. Where neither is a
// blank, an empty text gives null without an error.
const BoolCase kBools[] = {
    {"Y", "N", "Y", "TRUE"},  {"Y", "N", "N", "FALSE"}, {"Y", "N", "y", "<null>", XiDbImportItemImp::kRecordError},
    {" ", "N", "", "TRUE"},   {"Y", " ", "", "FALSE"},  {"Y", "N", "", "<null>"},
};

class ImportBoolTest : public ImportFieldFixture, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(ImportBoolTest, TrueAndFalseTextsSetTheFlag) {
  const BoolCase& c = GetParam();
  const XiDbImportItem field =
      Make(Field("Member", {defs.Text(2083, c.trueText), defs.Text(2084, c.falseText)}));
  EXPECT_EQ(ParseLine(field, c.line), c.status);
  EXPECT_EQ(ValueText("Member"), c.value) << c.line;
}

INSTANTIATE_TEST_SUITE_P(Bools, ImportBoolTest, ::testing::ValuesIn(kBools));

struct ZeroCase {
  const char* line;
  const char* value;
};

// A zero goes only while a digit follows it. So "000" keeps its last zero, "0.5" keeps the one
// before the point, and "007x" stops at the 7.
const ZeroCase kZeros[] = {{"000", "0"}, {"0012", "12"}, {"0", "0"}, {"0.5", "0.5"}, {"007x", "7x"}};

class ImportZeroTest : public ImportFieldFixture, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ImportZeroTest, StripZerosDropsLeadingZerosBeforeDigits) {
  // A text column is the target because a number column would lose the zeros in the conversion
  // anyway.
  const XiDbImportItem field = Make(Field("Name", {defs.Bool(2224, true)}));
  EXPECT_EQ(ParseLine(field, GetParam().line), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(ValueText("Name"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Zeros, ImportZeroTest, ::testing::ValuesIn(kZeros));

// The text " " is empty once its blanks are removed, and Id takes no null. For a column that
// allows null, the same text is no error.
TEST_F(ImportFieldFixture, AnEmptyTextForAColumnWithoutNullsIsARecordError) {
  const XiDbImportItem field = Make(Field("Id"));
  EXPECT_EQ(ParseLine(field, " ,x"), XiDbImportItemImp::kRecordError);
  EXPECT_EQ(Entries(sink), (Lines{"200: " + Frame("2159 Id")}));
}

TEST_F(ImportFieldFixture, AnEmptyTextTakesTheDefault) {
  const XiDbImportItem field = Make(Field("Id", {Expression(2135, Literal(XiValue::InitFromLong(42)))}));
  EXPECT_EQ(ParseLine(field, ""), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(ValueText("Id"), "42");
  EXPECT_TRUE(Entries(errors).empty());
  // The value is made null first, so that the 42 seen next can only come from MarkMissing and not
  // from the earlier Parse.
  Value("Id")->SetNull(true);
  field->MarkMissing();
  EXPECT_EQ(ValueText("Id"), "42");
}

// MarkMissing differs from parsing an empty text: without a default it leaves the column as it is
// and does not set null.
TEST_F(ImportFieldFixture, AMissingFieldWithoutDefaultKeepsItsValue) {
  const XiDbImportItem field = Make(Field("Qty"));
  Value("Qty")->CopyFrom(*XiValue::InitFromLong(5));
  field->MarkMissing();
  EXPECT_EQ(ValueText("Qty"), "5");
}

TEST_F(ImportFieldFixture, ADateIsReadByItsFormatAndAMismatchKeepsTheValue) {
  const XiDbImportItem field = Make(Field("Born", {defs.Text(2085, "dd/MM/yyyy")}));
  EXPECT_EQ(ParseLine(field, "28/02/2025"), XiDbImportItemImp::kGoOn);
  const XiDateTime born = Value("Born").AsDateTime();
  ASSERT_TRUE(born);
  EXPECT_EQ(born->GetYear(), 2025);
  EXPECT_EQ(born->GetMonth(), 2);
  EXPECT_EQ(born->GetDay(), 28);
  // A date that does not fit reports 2092 but answers kGoOn, unlike a number that does not
  // convert, so the rest of the line is still read. The column keeps the 28th from the line
  // before.
  EXPECT_EQ(ParseLine(field, "2025-13-40"), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(Value("Born").AsDateTime()->GetDay(), 28);
  EXPECT_EQ(Entries(sink), (Lines{"200: " + Frame("2092 2025-13-40 Born")}));
}

// The number of letters matters as well as the letter: MM stays MM but MMMM becomes NNNN, and d
// becomes D but dddd becomes WWWW. The time letters HH, mm and ss stay, and tt becomes AA.
TEST_F(ImportFieldFixture, TheRegionalLettersBecomePictureLetters) {
  EXPECT_STREQ(ImportDatePicture(XiString("dd/MM/yyyy")).GetText(), "DD/MM/YYYY");
  EXPECT_STREQ(ImportDatePicture(XiString("d MMMM yy HH:mm:ss tt")).GetText(), "D NNNN YY HH:mm:ss AA");
  EXPECT_STREQ(ImportDatePicture(XiString("dddd")).GetText(), "WWWW");
}

struct RefusalCase {
  bool withMessage;
  const char* expected;
};

// A validation with a message of its own has it reported in 2171. Without one the refusal looks
// like a failed conversion, 2132 with the text and the column.
const RefusalCase kRefusals[] = {{true, "2171 Qty too big"}, {false, "2132 250 Qty"}};

class ImportRefusalTest : public ImportFieldFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ImportRefusalTest, AValueTheDomainRefusesIsARecordError) {
  const XiDbField field = people->FindField(XiString("Qty"));
  // The cast is unchecked and holds only while the type of Qty is a domain. The validation is set
  // on that domain, not on the import field.
  XiDbDomainImp* domain = static_cast<XiDbDomainImp*>(field->GetType().Get());
  domain->SetValidation(XiDbValidateDef(new AtMostHundred(GetParam().withMessage)));
  const XiDbImportItem item = Make(Field("Qty"));
  EXPECT_EQ(ParseLine(item, "99"), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(ParseLine(item, "250"), XiDbImportItemImp::kRecordError);
  EXPECT_EQ(Entries(sink), (Lines{"200: " + Frame(GetParam().expected)}));
}

INSTANTIATE_TEST_SUITE_P(Refusals, ImportRefusalTest, ::testing::ValuesIn(kRefusals));

// Both rows differ in Id and Name as well, so a merge that copied whole rows would show. Only Qty,
// column 4, may pass from parsed to stored.
TEST_F(ImportFieldFixture, MergeCopiesOnlyTheFieldsColumn) {
  const XiDbImportItem field = Make(Field("Qty"));
  const XiDbRow stored = dbtest::Row(*people, {dbtest::Long(1), dbtest::Text("Ada")});
  const XiDbRow parsed = dbtest::Row(*people, {dbtest::Long(2), dbtest::Text("Bo")});
  parsed->ColumnAt(4)->GetValue()->CopyFrom(*XiValue::InitFromLong(9));
  field->Merge(*stored, *parsed);
  EXPECT_STREQ(stored->ColumnAt(0)->GetValue().AsString().GetText(), "1");
  EXPECT_STREQ(stored->ColumnAt(1)->GetValue().AsString().GetText(), "Ada");
  EXPECT_STREQ(stored->ColumnAt(4)->GetValue().AsString().GetText(), "9");
}

TEST_F(ImportFieldFixture, AFieldIsDescribedByNameElseByPosition) {
  const XiDbImportItem named = Make(Field("Qty"));
  const XiDbImportItem nameless = Make(Field(nullptr));
  EXPECT_STREQ(named->Describe().GetText(), "field Qty");
  EXPECT_STREQ(nameless->Describe().GetText(), "#1 of group");
}

// The field is made in spite of the unknown set, but without a set check.
TEST_F(ImportFieldFixture, AnUnknownRecordSetIsReported) {
  const XiDbImportItem field = Make(Field("Qty", {defs.Name(2064, "Orders")}));
  EXPECT_EQ(Entries(sink), (Lines{"101: 2006 Orders"}));
  EXPECT_FALSE(field->HasSetCheck());
}

TEST_F(ImportFieldFixture, AnExpressionSetsItsTargetWithoutReadingText) {
  const XiDbImportItem expression =
      Make(defs.Composite(2102, {defs.Name(2011, "Qty"), Expression(2086, Literal(XiValue::InitFromLong(7)))}));
  EXPECT_FALSE(expression->ReadsText());
  EXPECT_EQ(ParseLine(expression, "abc"), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(ValueText("Qty"), "7");
  // The source must still stand at the first character, because the text belongs to the next item
  // that reads.
  EXPECT_EQ(source_->Peek(), 'a');
  EXPECT_TRUE(Entries(sink).empty());
}

TEST_F(ImportFieldFixture, AnExpressionOverTheRowSeesTheRowsColumns) {
  const XiDbImportItem id = Make(Field("Id"));
  const XiDbImportItem expression = Make(defs.Composite(2102, {defs.Name(2011, "Qty"), Expression(2086, Name("People.Id"))}));
  EXPECT_EQ(Entries(sink), Lines{});
  EXPECT_EQ(ParseLine(id, "12"), XiDbImportItemImp::kGoOn);
  // The order matters: the expression is evaluated when it is parsed, so Id has to be parsed first
  // for its 12 to be in the row.
  EXPECT_EQ(expression->Parse(*source_, nullptr), XiDbImportItemImp::kGoOn);
  EXPECT_EQ(ValueText("Qty"), "12");
}

// Gives a fixed answer and keeps the table and row it was handed. CheckInto reports an error
// whatever the answer is, which lets a test see whether the check item passes the error on. The
// two pointers only observe and own nothing.
class CountingChecker : public XiDbImportExportCheckerImp {
public:
  explicit CountingChecker(int32_t answer) : answer_(answer) {}
  int32_t Check(int32_t, XiDbTableImp*, XiDbRowImp*, const XiResNode&) override { return answer_; }
  int32_t CheckInto(int32_t number, XiDbTableImp* table, XiDbRowImp* row, const XiResNode&,
                    XiErrorImp& error) override {
    (void)error.Report(205, XiString(("check " + std::to_string(number)).c_str()));
    seenTable = table;
    seenRow = row;
    return answer_;
  }
  XiDbTableImp* seenTable = nullptr;
  XiDbRowImp* seenRow = nullptr;

private:
  int32_t answer_;
};

//! A group whose run has a checker.
class CheckedGroup : public TestGroup {
public:
  XiDbImportExportChecker GetChecker() override { return checker; }
  XiDbImportExportChecker checker;
};

// Without a checker the check counts as passed, so the records are not refused; the only trace is
// the 2010 in the sink.
TEST_F(ImportFieldFixture, ACheckWithoutCheckerIsReportedAndPasses) {
  const XiDbImportItem check = Make(defs.Short(2097, 3));
  EXPECT_FALSE(check->ReadsText());
  EXPECT_TRUE(check->Check(4));
  EXPECT_EQ(Entries(sink), (Lines{"101: 2010"}));
}

struct CheckCase {
  int32_t answer;
  bool passes;
};

// Answer 0 passes and drops the checker's error, 1 passes but still reports it, and 2 reports it
// and fails.
const CheckCase kChecks[] = {{0, true}, {1, true}, {2, false}};

class ImportCheckTest : public ImportFieldFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ImportCheckTest, TheCheckersAnswerDecides) {
  CheckedGroup checked;
  // The check gets the fixture's own table and rows, so that the pointers the checker saw can be
  // compared with them.
  checked.table = group.table;
  checked.rows = group.rows;
  auto* checker = new CountingChecker(GetParam().answer);
  // The handle now holds the checker. The plain pointer is kept for reading what it saw and stays
  // valid only as long as checked holds it.
  checked.checker = XiDbImportExportChecker(checker);
  const XiResource reader = defs.ReaderOn(defs.Short(2097, 3), XiError(sink.Get()));
  XiDbImportCheckImp check(*reader, &checked, context.Get());
  EXPECT_EQ(check.Check(4), GetParam().passes);
  EXPECT_EQ(checker->seenTable, people.Get());
  EXPECT_EQ(checker->seenRow, group.rows->GetMainRow().Get());
  // In "2022 4 check 3" the 4 is the argument of Check and the 3 is the number from the check's
  // own definition.
  if (GetParam().answer == 0)
    EXPECT_TRUE(Entries(sink).empty());
  else
    EXPECT_EQ(Entries(sink), (Lines{"205: 2022 4 check 3"}));
}

INSTANTIATE_TEST_SUITE_P(Checks, ImportCheckTest, ::testing::ValuesIn(kChecks));

} // namespace

} // namespace XiDbImportItemTest
