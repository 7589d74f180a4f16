// The character, range and list kinds read from resource elements, checking
// and formatting values and filtering typed keys, alone and in groups.
#include "dbrules/XiDbValidateDefChar.h"
#include "dbrules/XiDbValidateDefCharConvert.h"
#include "dbrules/XiDbValidateDefRange.h"
#include "dbrules/XiDbValidateDefString.h"
#include "dbrules/tests/RulesTestSupport.h"

#include <gtest/gtest.h>

namespace XiDbValidateDefTest {

using namespace rulestest;

// Drives validation definitions in two ways: directly, on a value that may be changed in place,
// and through a Typist, whose control and validator stand in for an edit field that filters keys,
// shows values and reads them back. Read() turns elements into one definition for a given type;
// several elements make a group, and one that does not fit the type yields none. Mistakes in a
// definition go to the sink, while refused values leave their message in the definition's own
// error. A group hands typed keys to its members from last to first but checks values from first
// to last, so the order of elements matters.
class XiDbValidateDefTest : public ::testing::Test {
protected:
  XiResNode CharElement(bool letters, bool digits, const char* further) {
    return defs.Composite(2065, {defs.Bool(2017, letters), defs.Bool(2018, digits), defs.Text(2189, further)});
  }
  XiResNode RangeElement(int32_t lower, int32_t upper, bool reject) {
    return defs.Composite(2066, {LiteralElement(defs, 2024, XiValue::InitFromLong(lower)),
                                 LiteralElement(defs, 2025, XiValue::InitFromLong(upper)), defs.Bool(2216, reject)});
  }
  XiDbValidateDef Read(const std::vector<XiResNode>& elements, const XiValueType& type) {
    return ReadDefinitions(defs, elements, type, sink);
  }
  static XiValueType Type(XiTypeCode code) { return XiValueTypeImp::InitOfCode(code); }

  RulesEnvironment environment;
  Definitions defs;
  XiErrorGroup sink = dbtest::NewGroup();
};

TEST_F(XiDbValidateDefTest, CharValidateKeepsAllowedKeysAndReportsTheFirstCharacterOfAValue) {
  const XiDbValidateDef definition = Read({CharElement(true, false, "-")}, Type(XiTypeCode::VarString));
  ASSERT_TRUE(definition);
  Typist typist(*definition);
  // The letter and the listed '-' are let through; '1' is neither a letter nor listed and is
  // swallowed without ending the typing.
  EXPECT_EQ(typist.Type("a-1").Text(), "a-");
  XiValue value = XiValue::InitFromText("a1");
  EXPECT_FALSE(definition->ValidateValue(value));
  EXPECT_EQ(definition->GetErrorRef()->GetCode(), 204);
  // 49 is the character code of '1', the first character refused, followed by the whole value.
  EXPECT_STREQ(definition->GetErrorRef()->GetMessage().GetText(), "2130 49 a1");
  XiString text;
  definition->Describe(text);
  // The four flags follow the order of SetAllowed, letters first, and the listed characters come
  // last.
  EXPECT_EQ(text, "CharValidate YNNN -");
  EXPECT_TRUE(sink->EntryCount() == 0);
}

TEST_F(XiDbValidateDefTest, CharacterClassesFollowTheirOwnTableNotTheLocale) {
  // 0xE9 is a letter of the code page whatever the process locale says.
  XiDbValidateDefCharImp letters;
  // The object is used directly, without a definition being read, so the classes are tested apart
  // from any type or control.
  letters.SetAllowed(true, false, false, false);
  EXPECT_TRUE(letters.IsAllowed(0xE9));
  EXPECT_FALSE(letters.IsAllowed(0xD7)); // the multiplication sign
  EXPECT_TRUE(letters.IsAllowed(300));   // keys are never classified
  XiDbValidateDefCharConvertImp upper;
  // The conversion works on the code itself: 0xE9 becomes 0xC9, the capital 0x20 below it, as for
  // plain letters.
  int32_t character = 0xE9;
  upper.ConvertChar(character);
  EXPECT_EQ(character, 0xC9);
  // One object serves both directions; after this it lowers what it is given.
  upper.SetUpper(false);
  character = 'Q';
  upper.ConvertChar(character);
  EXPECT_EQ(character, 'q');
}

TEST_F(XiDbValidateDefTest, CharValidateShowsAValueWithoutItsRefusedCharacters) {
  const XiDbValidateDef definition = Read({CharElement(false, true, "")}, XiValueType());
  Typist typist(*definition);
  // Showing a value is lenient: the letters are left out of the text and nothing is refused. The
  // value itself still holds "12ab3".
  typist.Validator().ShowValue(XiValue::InitFromText("12ab3"));
  EXPECT_EQ(typist.Text(), "123");
  // Setting the text skips the key filter, as pasted text would, so ValidateText has to find the
  // letter. 120 is the code of 'x', and this message carries no text after it.
  typist.Control().SetText("1x");
  EXPECT_FALSE(typist.Validator().ValidateText());
  EXPECT_STREQ(definition->GetErrorRef()->GetMessage().GetText(), "2054 120");
}

TEST_F(XiDbValidateDefTest, CharConvertConvertsKeysShownTextsAndValues) {
  const XiDbValidateDef definition = Read({defs.Keyword(2190, 2022)}, Type(XiTypeCode::String));
  Typist typist(*definition);
  // Characters without a case, such as '1', pass through unchanged.
  EXPECT_EQ(typist.Type("ab1").Text(), "AB1");
  XiValue value = XiValue::InitFromText("x-y");
  // The value is converted in place: checking it with this kind changes it, and the check itself
  // passes.
  EXPECT_TRUE(definition->ValidateValue(value));
  EXPECT_EQ(value.AsString(), "X-Y");
  typist.Validator().ShowValue(XiValue::InitFromText("lower"));
  EXPECT_EQ(typist.Text(), "LOWER");
  XiString text;
  definition->Describe(text);
  EXPECT_EQ(text, "CharConvert Y");
}

TEST_F(XiDbValidateDefTest, CharConvertWithAnUnknownKeywordIsReportedAndStaysUpperCase) {
  const XiDbValidateDef definition = Read({defs.Keyword(2190, 2999)}, XiValueType());
  ASSERT_TRUE(definition);
  // The keyword is reported but the definition is still made, with upper case as its default, so
  // keys go on being converted.
  EXPECT_TRUE(static_cast<XiDbValidateDefCharConvertImp&>(*definition).IsUpper());
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(Entries(sink)[0].substr(0, 8), "101: 602");
}

// What is given, how the range is set, and what should come out; result is the value left behind,
// also after a refusal.
struct RangeCase {
  int32_t given;
  bool reject;
  bool accepted;
  int32_t result;
};

class XiDbValidateRangeTest : public XiDbValidateDefTest, public ::testing::WithParamInterface<RangeCase> {};

// Without reject, 0 becomes 1 and 12 becomes 10, and both are accepted. With reject, the same
// values are refused and left as they were.
const RangeCase kRangeCases[] = {
    {0, false, true, 1}, {12, false, true, 10}, {5, false, true, 5},
    {0, true, false, 0}, {12, true, false, 12}, {10, true, true, 10},
    {1, false, true, 1}, {1, true, true, 1}, // the bounds themselves are inside
};

TEST_P(XiDbValidateRangeTest, ClampsOrRefusesValuesOutsideItsBounds) {
  const RangeCase& range = GetParam();
  const XiDbValidateDef definition = Read({RangeElement(1, 10, range.reject)}, Type(XiTypeCode::LongInt));
  XiValue value = XiValue::InitFromLong(range.given);
  // The return value is the sole sign of a refusal, because the error stays empty in both modes. A
  // caller that looks at the error alone would miss it.
  EXPECT_EQ(definition->ValidateValue(value), range.accepted);
  EXPECT_EQ(value.AsLong(), range.result);
  EXPECT_EQ(definition->GetErrorRef()->GetCode(), 0); // a range reports nothing
  // Read back from a typed text, the value is clamped and shown again.
  Typist typist(*definition);
  // The same number goes in as text, which must give the same answer as the value did.
  typist.Control().SetText(XiString(std::to_string(range.given).c_str()));
  EXPECT_EQ(typist.Validator().ValidateText(), range.accepted);
  XiValue read = XiValue::InitOfType(Type(XiTypeCode::LongInt));
  // Reading writes back as well: for 12 without reject the value becomes 10 and the control then
  // shows "10". With reject both stay at 12.
  typist.Validator().ReadValue(read);
  EXPECT_EQ(read.AsLong(), range.result);
  EXPECT_EQ(typist.Text(), std::to_string(range.result));
}

INSTANTIATE_TEST_SUITE_P(Bounds, XiDbValidateRangeTest, ::testing::ValuesIn(kRangeCases));

TEST_F(XiDbValidateDefTest, RangeWithoutBoundsIsReportedAndAcceptsEveryValue) {
  const XiDbValidateDef definition = Read({defs.Composite(2066, {defs.Bool(2216, true)})}, Type(XiTypeCode::Double));
  EXPECT_EQ(Entries(sink), (Lines{"101: 2177"}));
  // Although reject is set, -5 passes: with neither bound given there is no outside.
  XiValue value = XiValue::InitFromDouble(-5.0);
  EXPECT_TRUE(definition->ValidateValue(value));
  XiString text;
  definition->Describe(text);
  // The two spaces stand before two empty bounds.
  EXPECT_EQ(text, "Range  ");
}

TEST_F(XiDbValidateDefTest, KindsThatDoNotFitTheTypeAreDroppedSilently) {
  // A range over a date, a case conversion over a number and a text list over a double each give
  // no definition, and the sink stays empty.
  EXPECT_FALSE(Read({RangeElement(1, 10, false)}, Type(XiTypeCode::Date)));
  EXPECT_FALSE(Read({defs.Keyword(2190, 2022)}, Type(XiTypeCode::LongInt)));
  EXPECT_FALSE(Read({defs.Composite(2112, {defs.Text(2000, "A")})}, Type(XiTypeCode::Double)));
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiDbValidateDefTest, AnUnknownPropertyIsNoDefinitionAndAnUnknownChildIsReported) {
  XiDbValidateDef validation;
  const XiResource reader = defs.ReaderOn(defs.Bool(2999, true), XiError(sink.Get()));
  // False leaves the handle empty and reports nothing, so the caller can offer the property to
  // another reader or report it itself.
  EXPECT_FALSE(ReadValidateDefinition(validation, *reader, XiValueType()));
  EXPECT_FALSE(validation);
  EXPECT_EQ(sink->EntryCount(), 0);
  // Here the kind is known and only a child is not. The child is reported and the definition kept
  // with its remaining texts.
  const XiDbValidateDef definition = Read({defs.Composite(2112, {defs.Text(2000, "A"), defs.Bool(2017, true)})},
                                          XiValueType());
  ASSERT_TRUE(definition);
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(Entries(sink)[0].substr(0, 8), "101: 618");
  // A composite kind given a plain value reads nothing.
  EXPECT_TRUE(Read({defs.Bool(2112, true)}, XiValueType()));
  EXPECT_EQ(Entries(sink).back().substr(0, 8), "101: 600");
}

TEST_F(XiDbValidateDefTest, StringAcceptsListedTextsIgnoringCaseAndTheEmptyText) {
  const XiDbValidateDef definition =
      Read({defs.Composite(2112, {defs.Text(2000, "Yes"), defs.Text(2000, "No")})}, Type(XiTypeCode::VarString));
  XiValue yes = XiValue::InitFromText("yes");
  EXPECT_TRUE(definition->ValidateValue(yes));
  Typist typist(*definition);
  // The control is still empty at this point. The empty text is not in the list and is accepted
  // all the same, so this kind does not make an entry compulsory.
  EXPECT_TRUE(typist.Validator().ValidateText());
  typist.Control().SetText("maybe");
  EXPECT_FALSE(typist.Validator().ValidateText());
  EXPECT_EQ(definition->GetErrorRef()->GetCode(), 204);
  // The message carries the refused text itself, not the code of a character.
  EXPECT_STREQ(definition->GetErrorRef()->GetMessage().GetText(), "2055 maybe");
  XiString text;
  definition->Describe(text);
  EXPECT_EQ(text, "String Yes No");
}

TEST_F(XiDbValidateDefTest, NullValuesFormatAsTheEmptyTextUnderNullAsEmpty) {
  const XiDbValidateDef group = Read({CharElement(true, true, ""), defs.Keyword(2190, 2023),
                                      defs.Composite(2112, {defs.Text(2000, "A")})},
                                     XiValueType());
  const XiDbValidateDef range = Read({RangeElement(1, 2, false)}, Type(XiTypeCode::LongInt));
  // A static setting, so it applies to the group and the range alike without being passed to
  // either.
  XiDbValidateDefImp::SetNullAsEmpty(true);
  for (const XiDbValidateDef& definition : {group, range}) {
    // Filled beforehand so that an empty result proves the text was overwritten and not just left
    // alone.
    XiString text("stale");
    XiDbValidateDefImp::FormatValueText(*definition, text, XiValue::InitNullOfType(Type(XiTypeCode::LongInt), true));
    EXPECT_EQ(text, "");
    definition->FormatValue(text, XiValue::InitNullOfType(Type(XiTypeCode::VarString), true));
    EXPECT_EQ(text, "");
  }
  XiString text;
  // A value that is not null is formatted as usual. 7 lies outside the range 1 to 2, so formatting
  // does not clamp.
  XiDbValidateDefImp::FormatValueText(*range, text, XiValue::InitFromLong(7));
  EXPECT_EQ(text, "7");
}

TEST_F(XiDbValidateDefTest, TheLaterGroupMemberSeesAKeyFirst) {
  // Converted after the check: the check sees the lower-case key and refuses it.
  const XiDbValidateDef convertFirst = Read({defs.Keyword(2190, 2022), CharElement(false, false, "ABC")}, XiValueType());
  ASSERT_TRUE(convertFirst->IsKindOf(XiDbValidateDefGroupImp::StaticClassId()));
  Typist refused(*convertFirst);
  EXPECT_FALSE(refused.Key('a'));
  EXPECT_EQ(refused.Text(), "");
  // With the conversion last, it gets the key first and passes 'A' on to the check, which allows
  // it.
  const XiDbValidateDef checkFirst = Read({CharElement(false, false, "ABC"), defs.Keyword(2190, 2022)}, XiValueType());
  Typist converted(*checkFirst);
  EXPECT_TRUE(converted.Key('a'));
  EXPECT_EQ(converted.Text(), "A");
  XiString text;
  checkFirst->Describe(text);
  // The description lists the members in the order of the definition, separated by commas, not in
  // the order in which they see a key.
  EXPECT_EQ(text, "CharValidate NNNN ABC,CharConvert Y");
}

TEST_F(XiDbValidateDefTest, AGroupPassesOnTheErrorOfItsFirstRefusingMember) {
  const XiDbValidateDef group =
      Read({defs.Keyword(2190, 2022), CharElement(true, false, ""), defs.Composite(2112, {defs.Text(2000, "AB")})},
           XiValueType());
  XiValue value = XiValue::InitFromText("ab");
  // Values go through from the first member on: "ab" becomes "AB", passes as letters and is then
  // found in the list.
  EXPECT_TRUE(group->ValidateValue(value));
  EXPECT_EQ(value.AsString(), "AB"); // converted by the first member
  value = XiValue::InitFromText("ab1");
  // "ab1" is converted to "AB1", and the letters check stops at '1'. The list would refuse it too,
  // but its message does not appear because an earlier member has already refused.
  EXPECT_FALSE(group->ValidateValue(value));
  EXPECT_EQ(group->GetErrorRef()->GetCode(), 204);
  EXPECT_STREQ(group->GetErrorRef()->GetMessage().GetText(), "2130 49 AB1");
}

TEST_F(XiDbValidateDefTest, ConvertTextKeepsEveryCharacterAsTheFilterLeftIt) {
  const XiDbValidateDef definition = Read({CharElement(true, false, "")}, XiValueType());
  Typist typist(*definition);
  XiValue value = XiValue::InitOfType(Type(XiTypeCode::VarString));
  // Unlike ShowValue, converting a text does not drop refused characters: the '1' stays in
  // although only letters are allowed. Filtering belongs to the keys, not to this step.
  typist.Validator().ConvertText("ab1", value);
  EXPECT_EQ(value.AsString(), "ab1");
  XiValue empty;
  // The value has no type to convert the text to, so the call leaves it empty and does not create
  // one.
  typist.Validator().ConvertText("ab1", empty); // nothing for an empty handle
  EXPECT_FALSE(empty);
}

} // namespace XiDbValidateDefTest
