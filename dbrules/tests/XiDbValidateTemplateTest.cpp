// Entry templates: laying typed characters into fixed-position masks, reading
// texts, numbers and dates back, relative dates, and checking the text.
#include "dbrules/XiDbValidateDefTemplate.h"
#include "dbrules/tests/RulesTestSupport.h"

#include <gtest/gtest.h>

namespace XiDbValidateTemplateTest {

using namespace rulestest;

class XiDbValidateTemplateTest : public ::testing::Test {
protected:
  static XiHandle<XiDbValidateDefTemplateImp> Template(const char* text) {
    XiHandle<XiDbValidateDefTemplateImp> made(new XiDbValidateDefTemplateImp());
    made->SetText(text);
    return made;
  }
  // An empty value of a given type, handed to ReadValue as the target the entry is read into.
  static XiValue OfCode(XiTypeCode code) { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(code)); }

  RulesEnvironment environment;
  // Relative dates without a leading "=" count from this day, 28 December 2026, which is close
  // enough to the year's end for short steps to cross it.
  PinnedClock clock{2026, 12, 28};
};

TEST_F(XiDbValidateTemplateTest, DigitsFillThePlaceholdersAndTheCaretSkipsTheLiterals) {
  const auto phone = Template("(999) 999-9999");
  Typist typist(*phone);
  typist.Type("555");
  EXPECT_EQ(typist.Text(), "(555)    -    ");
  // The caret stays right behind the last digit, before the ")". The literals are passed when the
  // next digit comes, which lands at position 6.
  EXPECT_EQ(typist.Caret(), 4);
  typist.Type("1234567");
  EXPECT_EQ(typist.Text(), "(555) 123-4567");
  EXPECT_TRUE(typist.Validator().ValidateText());
  XiValue value = OfCode(XiTypeCode::VarString);
  typist.Validator().ReadValue(value);
  // The value read back holds the ten digits without brackets, blank and dash.
  EXPECT_EQ(value.AsString(), "5551234567");
  typist.Key('8'); // past the end: refused
  EXPECT_EQ(typist.Text(), "(555) 123-4567");
  // A refused key is silent until beeping is switched on; the same key pressed again below then
  // counts one beep.
  EXPECT_EQ(PinnedClock::beeps, 0);
  typist.Validator().SetBeep(true);
  typist.Key('8');
  EXPECT_EQ(PinnedClock::beeps, 1);
}

TEST_F(XiDbValidateTemplateTest, RefusedKeysAndBackspaceEditTheInput) {
  const auto code = Template("AA-99");
  Typist typist(*code);
  // The second position wants a letter, so the 1 is dropped and the b typed after it takes the
  // place.
  typist.Type("a1b");
  EXPECT_EQ(typist.Text(), "ab-  ");
  typist.Type("12");
  EXPECT_EQ(typist.Text(), "ab-12");
  typist.Key(xidbkey::kBackspace);
  EXPECT_EQ(typist.Text(), "ab-1 ");
  // The input was "ab1". Removing the first two characters leaves "1", which is laid from the
  // start again and now stands in a letter position: typing checks a character against its
  // placeholder, moving up does not.
  typist.Select(0, 2).Key(xidbkey::kBackspace);
  EXPECT_EQ(typist.Text(), "1 -  "); // the rest moves up into the cleared placeholders
  // With nothing selected, Delete takes the character behind the caret, here the 1 at position 0.
  typist.Select(0, 0).Key(xidbkey::kDeleteKey);
  EXPECT_EQ(typist.Text(), "  -  ");
}

TEST_F(XiDbValidateTemplateTest, WholeNumbersArePaddedWithZerosToTheDigitPositions) {
  const auto digits = Template("9999");
  Typist typist(*digits);
  // The type of the value decides: the number 42 is filled up with zeros from the left to four
  // digits, while the text "7" below is laid from the first position and followed by blanks.
  typist.Validator().ShowValue(XiValue::InitFromLong(42));
  EXPECT_EQ(typist.Text(), "0042");
  XiString text;
  digits->FormatValue(text, XiValue::InitFromLong(42));
  EXPECT_EQ(text, "0042");
  digits->FormatValue(text, XiValue::InitFromText("7"));
  EXPECT_EQ(text, "7   ");
}

TEST_F(XiDbValidateTemplateTest, ATextLongerThanTheTemplateIsInputOnlyAsFarAsItIsShown) {
  const auto code = Template("AA-AAA");
  Typist typist(*code);
  // The template has five letter positions for six letters, so the final "e" is not taken into the
  // input. If it were kept there, it would show up once the visible letters are replaced.
  typist.Validator().ShowValue(XiValue::InitFromText("Blaise"));
  EXPECT_EQ(typist.Text(), "Bl-ais");
  typist.Select(0, 6).Type("x");
  EXPECT_EQ(typist.Text(), "x -   ") << "no hidden character comes back";
  XiValue value = XiValue::InitFromText("");
  typist.Validator().ReadValue(value);
  EXPECT_EQ(value.AsString(), "x");
}

TEST_F(XiDbValidateTemplateTest, DatesAreShownReadAndFormattedThroughTheTemplate) {
  const auto date = Template("DD.MM.YYYY");
  Typist typist(*date);
  typist.Validator().ShowValue(DateValue(2026, 3, 9));
  EXPECT_EQ(typist.Text(), "09.03.2026");
  // Two digits replace the two selected ones, so month and year keep their positions.
  typist.Select(0, 2).Type("17");
  EXPECT_EQ(typist.Text(), "17.03.2026");
  EXPECT_TRUE(typist.Validator().ValidateText());
  XiValue value = OfCode(XiTypeCode::Date);
  typist.Validator().ReadValue(value);
  EXPECT_EQ(DateText(value), "2026-03-17");
  XiString text;
  date->FormatValue(text, value);
  EXPECT_EQ(text, "17.03.2026");
  // The digits fill the whole template, so 31 February fails as a date and not as an unfinished
  // entry. The unfinished case does leave an error code, as the test of the half-filled template
  // shows.
  typist.Select(0, 10).Type("31022026");
  EXPECT_FALSE(typist.Validator().ValidateText()); // no such day: false without a message
  EXPECT_EQ(date->GetErrorRef()->GetCode(), 0);
}

// One relative entry: the keys typed, the value shown before them and the date expected
// afterwards.
struct RelativeCase {
  const char* keys;
  int32_t year, month, day; //!< the current value, 0 for none
  const char* expected;
};

class XiDbValidateRelativeTest : public XiDbValidateTemplateTest,
                                 public ::testing::WithParamInterface<RelativeCase> {};

// A number without a unit means days, so +10 gives 7 January, and +3W adds 21 days and gives 18
// January. A leading "=" counts from the current value: =-1M takes 15 May to 15 April. Without it
// the current value is ignored, so +2M with 15 May shown still starts from 28 December and gives
// 28 February. Unit letters may be small.
const RelativeCase kRelativeCases[] = {
    {"+3W", 0, 0, 0, "2027-01-18"},     {"+10", 0, 0, 0, "2027-01-07"},     {"-1Y", 0, 0, 0, "2025-12-28"},
    {"=-1M", 2026, 5, 15, "2026-04-15"}, {"=+2d", 2026, 5, 15, "2026-05-17"}, {"+2M", 2026, 5, 15, "2027-02-28"},
    {"+0D", 0, 0, 0, "2026-12-28"},
};

TEST_F(XiDbValidateTemplateTest, AHugeRelativeEntryIsBoundedInsteadOfOverflowing) {
  const auto date = Template("DD.MM.YYYY");
  Typist typist(*date);
  XiValue value = OfCode(XiTypeCode::Date);
  typist.Validator().ShowValue(value);
  // The count is far beyond 32 bits even before it is multiplied by seven days.
  typist.Select(0, 10).Type("+99999999999W");
  typist.Validator().ReadValue(value); // no overflow, whatever date comes out
  // Reading must have replaced the relative entry, so no plus sign may be left in the input.
  EXPECT_EQ(static_cast<XiDbValidateTemplateImp&>(typist.Validator()).Input().find('+'), std::string::npos);
}

TEST_P(XiDbValidateRelativeTest, ADateIsEnteredRelativeToTodayOrTheCurrentValue) {
  const RelativeCase& entry = GetParam();
  const auto date = Template("DD.MM.YYYY");
  Typist typist(*date);
  // Year 0 stands for no current value, and the validator is then shown an empty date.
  XiValue value = entry.year != 0 ? DateValue(entry.year, entry.month, entry.day) : OfCode(XiTypeCode::Date);
  typist.Validator().ShowValue(value);
  typist.Select(0, 10).Type(entry.keys);
  // The relative entry passes as it stands; it is ReadValue below that turns it into a date.
  EXPECT_TRUE(typist.Validator().ValidateText());
  typist.Validator().ReadValue(value);
  EXPECT_EQ(DateText(value), entry.expected);
  // The value is shown again, as a plain entry.
  XiString shown;
  date->FormatValue(shown, value);
  EXPECT_EQ(typist.Text(), shown.GetText());
}

INSTANTIATE_TEST_SUITE_P(Entries, XiDbValidateRelativeTest, ::testing::ValuesIn(kRelativeCases));

TEST_F(XiDbValidateTemplateTest, TheDayHalfFollowsTheMinutesAndPlusMakesItAfternoon) {
  const auto time = Template("hh:mma");
  Typist typist(*time);
  typist.Type("1230");
  // The half of the day is filled in by itself once the four digits stand.
  EXPECT_EQ(typist.Text(), "12:30a");
  // Plus changes the half at once, without the caret having to be put on it.
  typist.Key('+');
  EXPECT_EQ(typist.Text(), "12:30p");
  // The half counts as input although its letter was not typed.
  EXPECT_EQ(static_cast<XiDbValidateTemplateImp&>(typist.Validator()).Input(), "1230p");
}

TEST_F(XiDbValidateTemplateTest, EscapeRestoresTheTextLastShownAndSelectsItAll) {
  const auto digits = Template("99-99");
  Typist typist(*digits);
  typist.Validator().ShowValue(XiValue::InitFromText("1234"));
  // The first typed character replaces the whole selection, which leaves an unfinished entry for
  // Escape to take back.
  typist.Select(0, 5).Type("98");
  EXPECT_EQ(typist.Text(), "98-  ");
  EXPECT_FALSE(typist.Key(xidbkey::kEscape));
  EXPECT_EQ(typist.Text(), "12-34");
  // Set to values no selection has, so that the checks below prove both were written.
  int32_t start = -1;
  int32_t end = -1;
  typist.Control().GetSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
}

TEST_F(XiDbValidateTemplateTest, AHalfFilledTemplateReportsTheFirstUnfilledPlaceholder) {
  const auto digits = Template("99-99");
  Typist typist(*digits);
  typist.Type("12");
  // The first pair is filled and the pair behind the dash is blank. Unlike an impossible date,
  // this leaves an error, and it is read from the definition.
  EXPECT_FALSE(typist.Validator().ValidateText());
  EXPECT_EQ(digits->GetErrorRef()->GetCode(), 204);
  EXPECT_STREQ(digits->GetErrorRef()->GetMessage().GetText(), "2054 0");
  // Optional placeholders may stay blank.
  const auto optional = Template("99-88");
  Typist partial(*optional);
  partial.Type("12");
  EXPECT_TRUE(partial.Validator().ValidateText());
}

TEST_F(XiDbValidateTemplateTest, AnAutoSkipControlGetsTabOnceTheInputIsComplete) {
  const auto digits = Template("99");
  Typist typist(*digits, XiHandle<XiDbStringControlSelectionImp>(new AutoSkipControl()));
  EXPECT_FALSE(typist.Key('1'));
  // The key that completes the input is reported as handled and followed by a Tab; the key before
  // it is not.
  EXPECT_TRUE(typist.Key('2'));
  EXPECT_EQ(typist.LastKey(), xidbkey::kTab);
  EXPECT_EQ(typist.Text(), "12");
}

TEST_F(XiDbValidateTemplateTest, ATemplateWithoutTextHasEveryKeyPastItsEnd) {
  // Neither a text nor an expression is set, so there is no position for a key to land on, and two
  // keys give two beeps.
  const XiHandle<XiDbValidateDefTemplateImp> unbound(new XiDbValidateDefTemplateImp());
  Typist typist(*unbound);
  typist.Validator().SetBeep(true);
  EXPECT_TRUE(typist.Validator().GetBeep());
  typist.Type("12");
  EXPECT_EQ(typist.Text(), "");
  EXPECT_EQ(PinnedClock::beeps, 2);
}

TEST_F(XiDbValidateTemplateTest, TheTextComesFromTheExpressionWhenBound) {
  const XiHandle<XiDbValidateDefTemplateImp> bound(new XiDbValidateDefTemplateImp());
  // Setting the expression alone is not the step under test: Bind is called with a scope before
  // the text is asked for.
  bound->SetExpression(XiExprValueImp::Make(XiValue::InitFromText("99/99")));
  const XiResVariableContext scope(new XiResVariableContextImp());
  bound->Bind(*scope);
  EXPECT_EQ(bound->GetText(), "99/99");
  // The slash counts as well: four digits and one literal.
  EXPECT_EQ(bound->GetDisplayLength(), 5);
  EXPECT_FALSE(bound->TestExpression(*scope)); // a text is no condition
  const XiHandle<XiDbValidateDefTemplateImp> conditional(new XiDbValidateDefTemplateImp());
  // Without an expression the condition is false, and it becomes true once a true value has been
  // set and bound.
  EXPECT_FALSE(conditional->TestExpression(*scope));
  conditional->SetExpression(XiExprValueImp::Make(XiValue::InitFromBool(1)));
  conditional->Bind(*scope);
  EXPECT_TRUE(conditional->TestExpression(*scope));
  XiString text;
  bound->Describe(text);
  EXPECT_EQ(text, "Template");
}

TEST_F(XiDbValidateTemplateTest, AFormatTableGivesTheValidatorATemplateOfItsOwn) {
  const auto digits = Template("99-99");
  Typist typist(*digits);
  const XiDbValidateFormat empty(new XiDbValidateFormatImp());
  // A table without an entry is refused, and the validator goes on with the template it has.
  EXPECT_FALSE(typist.Validator().ApplyFormat(empty));
  const XiDbValidateFormat format(new XiDbValidateFormatImp());
  format->Set(nullptr, XiValue::InitFromText("9.9.9"));
  EXPECT_TRUE(typist.Validator().ApplyFormat(format));
  typist.Type("123");
  // The digits are laid into the new mask "9.9.9", not into "99-99" from the definition.
  EXPECT_EQ(typist.Text(), "1.2.3");
}

TEST_F(XiDbValidateTemplateTest, ConvertTextTypesTheTextOnAStringOfItsOwn) {
  const auto phone = Template("(999) 999-9999");
  Typist typist(*phone);
  XiValue value = OfCode(XiTypeCode::VarString);
  // The "x" is refused like a typed key and skipped, and the conversion goes on with the next
  // digit.
  typist.Validator().ConvertText("555x1234567", value);
  EXPECT_EQ(value.AsString(), "5551234567");
  EXPECT_EQ(typist.Text(), ""); // the validator's own control was put back untouched
}

TEST_F(XiDbValidateTemplateTest, AGroupPutsTheTemplateBeforeARangeReadFirst) {
  Definitions defs;
  const XiErrorGroup sink = dbtest::NewGroup();
  const XiDbValidateDef group = ReadDefinitions(
      defs,
      {defs.Composite(2066, {LiteralElement(defs, 2024, XiValue::InitFromLong(1)),
                             LiteralElement(defs, 2025, XiValue::InitFromLong(50))}),
       LiteralElement(defs, 2067, XiValue::InitFromText("99"))},
      XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), sink);
  ASSERT_TRUE(group->IsKindOf(XiDbValidateDefGroupImp::StaticClassId()));
  XiString text;
  group->Describe(text);
  // The definitions were read with the range first, yet the template stands in front. The order
  // matters because the range can check a number only after the template has read the digits.
  EXPECT_EQ(text, "Template,Range 1 50");
  group->Bind(*XiResVariableContext(new XiResVariableContextImp()));
  // The length comes from the two positions of the template "99".
  EXPECT_EQ(group->GetDisplayLength(), 2);
  // The template reads the typed digits, the range then clamps them.
  Typist typist(*group);
  typist.Type("75");
  EXPECT_EQ(typist.Text(), "75");
  XiValue value = OfCode(XiTypeCode::LongInt);
  typist.Validator().ReadValue(value);
  // 75 lies above the upper bound 50 and is brought down to it; the control then shows the clamped
  // number as well.
  EXPECT_EQ(value.AsLong(), 50);
  EXPECT_EQ(typist.Text(), "50");
  // A second mask for the same owner is reported and joins the group in front.
  const XiResource reader = defs.ReaderOn(LiteralElement(defs, 2067, XiValue::InitFromText("9")), XiError(sink.Get()));
  XiDbValidateDef validation = group;
  // The duplicate is no failure: reading returns true and the report goes to the sink.
  EXPECT_TRUE(ReadValidateDefinition(validation, *reader, XiValueType()));
  EXPECT_EQ(Entries(sink), (Lines{"101: 2080"}));
}

} // namespace XiDbValidateTemplateTest
