/*
 * Pins how values become text and how ConvertValue, AssignFrom and AssignTo carry them from one
 * type to another. Small builders make a value with a chosen type, scale and stored number; the
 * tests then convert it, often row by row from a table, and read the result back through ToString,
 * GetText, AsLong or ReadAs. The date pictures and the radix prefix switch are static state that
 * outlives a test, so the fixture sets the pictures before each test and puts everything back
 * afterwards. A refused conversion is told by its return value, since a null source leaves a null
 * target as well.
 */
#include "core/XiValue.h"

#include "core/tests/FakeValueObject.h"
#include "core/tests/ValueSamples.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// A type with a text of its own for values, as the database domains have.
class FormattingType : public XiValueTypeImp {
public:
  FormattingType(XiTypeCode code, const char* text) : XiValueTypeImp(code), text_(text) {}
  // Gives the same text whatever the value, so finding text_ in a result proves that the type was
  // asked. An empty text_ plays a type that has nothing to offer.
  XiString& FormatValue(XiString& text, const XiValueImp&) const override {
    text = text_;
    return text;
  }

private:
  XiString text_;
};

class XiValueText : public ::testing::Test {
protected:
  // The expected date texts below rest on these two pictures joined by a blank, as in "31.01.2024
  // 13:05".
  void SetUp() override {
    XiDateTimeImp::SetDatePicture("DD.MM.YYYY");
    XiDateTimeImp::SetTimePicture("HH:mm");
  }
  // Runs even when an ASSERT ends a test early, so a test that switches the radix prefixes off
  // cannot change the results of the next one.
  void TearDown() override {
    XiDateTimeImp::ClearPictures();
    SetReadRadixPrefixes(true);
  }

  XiValueObjectDef point{new FakeValueObjectDef("Point")};
};

// The scale counts decimals in the fixed form but significant digits in the general one: 1234567
// with scale 3 reads "1.23e+06". SetFromTyped takes an address, so the code passed must match the
// C++ type behind it.
XiValue DoubleOf(double number, int32_t scale, bool general) {
  XiValueType type = TypeOf(XiTypeCode::Double, 0, scale);
  type->SetGeneralFormat(general);
  XiValue value = XiValue::InitOfType(type);
  value->SetFromTyped(XiTypeCode::Double, &number);
  return value;
}

// The number given is the stored one, not the amount: 1234 with scale 2 means 12.34. The length is
// set last because a Numeric's length also moves with its scale.
XiValue NumericTypedOf(int32_t length, int32_t scale, double stored) {
  XiValueType type = TypeOf(XiTypeCode::Numeric, 0, scale);
  type->SetLength(length);
  XiValue value = XiValue::InitOfType(type);
  value->SetFromTyped(XiTypeCode::Double, &stored);
  return value;
}

TEST_F(XiValueText, TextFormsByType) {
  struct Case {
    const char* what;
    XiValue value;
    const char* text;
  };
  XiValue general = FloatOf(0.25f);
  general->GetType()->SetGeneralFormat(true);
  // Fixed texts round an exact half to the even digit, so 2.5 without decimals gives "2". A
  // Numeric is padded on the left up to its length, five blanks before "12.34" for length 10, but
  // is never cut: 123456 with scale 2 needs seven characters and gets them despite length 3.
  const Case cases[] = {
      {"Double fixed", DoubleOf(1.5, 6, false), "1.500000"},
      {"Double general", DoubleOf(1.5, 6, true), "1.5"},
      {"Double general precision", DoubleOf(1234567.0, 3, true), "1.23e+06"},
      {"Double scale 0", DoubleOf(2.5, 0, false), "2"},
      {"Float fixed", FloatOf(0.25f), "0.250000"},
      {"Float general", general, "0.25"},
      {"Numeric right-aligned", NumericTypedOf(10, 2, 1234), "     12.34"},
      {"Numeric negative", NumericTypedOf(8, 1, -255), "   -25.5"},
      {"Numeric wider than length", NumericTypedOf(3, 2, 123456), "1234.56"},
      {"ShortInt", XiValue::InitFromShort(-32768), "-32768"},
      {"LongInt", XiValue::InitFromLong(2147483647), "2147483647"},
      {"Boolean", XiValue::InitFromBool(1), "TRUE"},
      {"text", StringOf(4, "abcd"), "abcd"},
      {"Date by the default picture", DateOf(2024, 1, 31), "31.01.2024 00:00"},
      {"DateTime", DateTimeOf(2024, 1, 31, 13, 5, 0, 0), "31.01.2024 13:05"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.value->ToString(), c.text) << c.what;
}

TEST_F(XiValueText, DatesUseTheTypesOwnTextWhenItHasOne) {
  XiValue date = XiValue::InitOfType(XiValueType(new FormattingType(XiTypeCode::Date, "the last of January")));
  // A value made from a type starts null and would give an empty text, so the null mark has to go
  // before the type can be asked.
  date->SetNull(false);
  EXPECT_EQ(date->ToString(), "the last of January");
  XiValue plain = XiValue::InitOfType(XiValueType(new FormattingType(XiTypeCode::Date, "")));
  plain->SetNull(false);
  // With an empty text from the type the picture takes over, and a date that was never set reads
  // as the first of January 1900.
  EXPECT_EQ(plain->ToString(), "01.01.1900 00:00");
  // Only dates ask the type for a text.
  XiValue number = XiValue::InitOfType(XiValueType(new FormattingType(XiTypeCode::LongInt, "never")));
  number->SetNull(false);
  EXPECT_EQ(number->ToString(), "0");
}

TEST_F(XiValueText, ToStringOfNullAndOfValuesWithoutText) {
  // Null, arrays, objects and blobs all give an empty text, so a caller cannot tell them apart by
  // ToString alone.
  EXPECT_EQ(XiValue::InitOfType(TypeOf(XiTypeCode::LongInt))->ToString(), "");
  EXPECT_EQ(SampleOf(XiTypeCode::Array, point)->ToString(), "");
  EXPECT_EQ(SampleOf(XiTypeCode::Object, point)->ToString(), "");
  EXPECT_EQ(SampleOf(XiTypeCode::Binary, point)->ToString(), "");
  EXPECT_EQ(XiValue::InitFromBool(1).AsString(), "TRUE");
}

TEST_F(XiValueText, ArraysObjectsAndBlobsDoNotBecomeText) {
  for (XiTypeCode code : {XiTypeCode::Array, XiTypeCode::Object, XiTypeCode::Binary}) {
    // The target starts filled to show that a refused conversion clears the old content and still
    // keeps the target's own type.
    XiValue target = XiValue::InitFromText("before");
    EXPECT_FALSE(ConvertValue(SampleOf(code, point), target)) << CodeIndex(code);
    EXPECT_TRUE(target->IsNull());
    EXPECT_EQ(target->GetTypeCode(), XiTypeCode::VarString);
  }
}

TEST_F(XiValueText, TextTargetsTakeTheirLength) {
  XiValue fixed = XiValue::InitOfType(TypeOf(XiTypeCode::String, 3));
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("abcdef"), fixed));
  EXPECT_STREQ(fixed->GetText(), "abc");
  EXPECT_FALSE(fixed->IsNull());

  XiValue variable = XiValue::InitOfType(TypeOf(XiTypeCode::VarString));
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("abcdef"), variable));
  EXPECT_STREQ(variable->GetText(), "abcdef");
  // Six characters and the terminator.
  EXPECT_EQ(variable->GetSize(), 7);

  // The Numeric text is "     12.34", so the three characters that fit are all padding. Cutting
  // still counts as success.
  ASSERT_TRUE(ConvertValue(NumericTypedOf(10, 2, 1234), fixed));
  EXPECT_STREQ(fixed->GetText(), "   ");
}

TEST_F(XiValueText, TextConvertsIntoItself) {
  XiValue text = XiValue::InitFromText("same");
  // Source and target are one object here, so the target must not be cleared before the source has
  // been read.
  ASSERT_TRUE(ConvertValue(text, text));
  EXPECT_STREQ(text->GetText(), "same");
}

TEST_F(XiValueText, NullSourceMakesTheTargetNull) {
  XiValue target = XiValue::InitFromLong(5);
  EXPECT_TRUE(ConvertValue(XiValue::InitOfType(TypeOf(XiTypeCode::Double)), target));
  EXPECT_TRUE(target->IsNull());
  XiValue text = XiValue::InitFromText("kept?");
  // A null array is accepted although the array sample above is refused as text: null is settled
  // before the pair of types matters.
  EXPECT_TRUE(text->AssignFrom(*XiValue::InitNullOfType(TypeOf(XiTypeCode::Array), false)));
  EXPECT_TRUE(text->IsNull());
}

TEST_F(XiValueText, RadixPrefixesOfIntegerTexts) {
  struct Case {
    const char* text;
    XiTypeCode target;
    // False means the conversion is refused and the target is null; the number is then not
    // compared.
    bool ok;
    int32_t number;
  };
  // Reading stops at the first character that does not fit: "08" is octal and ends before the 8,
  // giving 0, and "0x1g" gives 1. A sign rules the prefix out, so "+010" is decimal 10 and "-0x10"
  // ends at the x. Digits beyond 32 bits push out the high ones, so 0x100000000 becomes 0. A
  // ShortInt is checked after that step: 0xFFFFFFFF is already -1 and fits, while 0x8000 is 32768
  // and does not.
  const Case cases[] = {
      {"0x1F", XiTypeCode::LongInt, true, 31},
      {"  0X1f", XiTypeCode::LongInt, true, 31},
      {"010", XiTypeCode::LongInt, true, 8},
      {"0", XiTypeCode::LongInt, true, 0},
      {" 0x", XiTypeCode::LongInt, true, 0},
      {"08", XiTypeCode::LongInt, true, 0},
      {"0x1g", XiTypeCode::LongInt, true, 1},
      {"-0x10", XiTypeCode::LongInt, true, 0},
      {"+010", XiTypeCode::LongInt, true, 10},
      {"12", XiTypeCode::LongInt, true, 12},
      {"0xFFFFFFFF", XiTypeCode::LongInt, true, -1},
      {"0x100000000", XiTypeCode::LongInt, true, 0},
      {"0x123456789abcdef0123", XiTypeCode::LongInt, true, static_cast<int32_t>(0xcdef0123u)},
      {"037777777777", XiTypeCode::LongInt, true, -1},
      {"0x7FFF", XiTypeCode::ShortInt, true, 32767},
      {"0x8000", XiTypeCode::ShortInt, false, 0},
      {"0x10000", XiTypeCode::ShortInt, false, 0},
      {"0xFFFFFFFF", XiTypeCode::ShortInt, true, -1},
  };
  for (const Case& c : cases) {
    XiValue target = XiValue::InitOfType(TypeOf(c.target));
    EXPECT_EQ(ConvertValue(XiValue::InitFromText(c.text), target), c.ok) << c.text;
    EXPECT_EQ(target->IsNull(), !c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(target.AsLong(), c.number) << c.text;
    }
  }
}

TEST_F(XiValueText, RadixPrefixesCanBeTurnedOff) {
  SetReadRadixPrefixes(false);
  EXPECT_FALSE(GetReadRadixPrefixes());
  XiValue target = XiValue::InitOfType(TypeOf(XiTypeCode::LongInt));
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("010"), target));
  EXPECT_EQ(target.AsLong(), 10);
  // Without prefixes the x ends the number after the leading 0, which is still a successful
  // conversion.
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("0x1F"), target));
  EXPECT_EQ(target.AsLong(), 0);
}

TEST_F(XiValueText, RadixPrefixesOnlyForIntegerTargets) {
  XiValue target = XiValue::InitOfType(TypeOf(XiTypeCode::Double));
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("010"), target));
  // The same text gives 8 for a LongInt target.
  EXPECT_EQ(target.AsDouble(), 10.0);
}

TEST_F(XiValueText, NumericScalingAndRounding) {
  struct Case {
    const char* what;
    XiValue source;
    int32_t targetScale;
    // The number as the Numeric holds it, which is the amount times ten to the power of the target
    // scale.
    double stored;
  };
  // Halves go away from zero: 0.125 at scale 2 is 12.5 and is stored as 13, its negative as -13.
  // Going from scale 2 to 1 turns -255 into -25.5 and then -26. The sources 0.125 and 2.5 are
  // exact in binary, so these rows really meet the half.
  const Case cases[] = {
      {"Double rounds up", XiValue::InitFromDouble(0.125), 2, 13},
      {"negative rounds away", XiValue::InitFromDouble(-0.125), 2, -13},
      {"fewer decimals", NumericOf(2, -255), 1, -26},
      {"more decimals", NumericOf(1, 15), 2, 150},
      {"same scale copies", NumericOf(2, 1234), 2, 1234},
      {"LongInt scaled", XiValue::InitFromLong(12), 2, 1200},
      {"text scaled", XiValue::InitFromText("2.5"), 0, 3},
      {"text negative", XiValue::InitFromText("-2.5"), 0, -3},
      {"ShortInt", XiValue::InitFromShort(-4), 3, -4000},
  };
  for (const Case& c : cases) {
    XiValue target = XiValue::InitOfType(TypeOf(XiTypeCode::Numeric, 0, c.targetScale));
    ASSERT_TRUE(ConvertValue(c.source, target)) << c.what;
    double stored = 0;
    // ReadAs hands out the stored number undivided, unlike a conversion to Double.
    ASSERT_TRUE(target->ReadAs(XiTypeCode::Double, &stored, sizeof stored));
    EXPECT_EQ(stored, c.stored) << c.what;
  }
}

TEST_F(XiValueText, NumericReadsOutDivided) {
  XiValue source = NumericOf(2, 1299);
  XiValue number = XiValue::InitOfType(TypeOf(XiTypeCode::LongInt));
  ASSERT_TRUE(ConvertValue(source, number));
  // 12.99 loses its decimals on the way into an integer, whereas a Numeric target would round.
  EXPECT_EQ(number.AsLong(), 12);
  XiValue real = XiValue::InitOfType(TypeOf(XiTypeCode::Double));
  ASSERT_TRUE(ConvertValue(source, real));
  EXPECT_DOUBLE_EQ(real.AsDouble(), 12.99);
  double stored = 0;
  ASSERT_TRUE(source->ReadAs(XiTypeCode::Double, &stored, sizeof stored));
  EXPECT_EQ(stored, 1299); // the source keeps its stored number

  XiValue flag = XiValue::InitOfType(TypeOf(XiTypeCode::Boolean));
  EXPECT_FALSE(ConvertValue(source, flag));
  EXPECT_TRUE(flag->IsNull());
  XiValue date = XiValue::InitOfType(TypeOf(XiTypeCode::Date));
  EXPECT_FALSE(ConvertValue(source, date));
  XiValue tooBig = XiValue::InitOfType(TypeOf(XiTypeCode::ShortInt));
  EXPECT_FALSE(ConvertValue(NumericOf(0, 40000), tooBig));
}

TEST_F(XiValueText, BooleansCannotBecomeNumeric) {
  XiValue target = XiValue::InitOfType(TypeOf(XiTypeCode::Numeric, 0, 2));
  EXPECT_FALSE(ConvertValue(XiValue::InitFromBool(1), target));
  EXPECT_TRUE(target->IsNull());
  EXPECT_EQ(target->GetTypeCode(), XiTypeCode::Numeric);
}

TEST_F(XiValueText, FailedConversionKeepsTheTargetType) {
  XiValue target = XiValue::InitFromLong(9);
  // 1e12 is far above 2147483647, the largest LongInt.
  EXPECT_FALSE(target->AssignFrom(*XiValue::InitFromDouble(1e12)));
  EXPECT_TRUE(target->IsNull());
  EXPECT_EQ(target->GetTypeCode(), XiTypeCode::LongInt);
  // AssignTo writes into its argument, the other way round from AssignFrom. The null left by the
  // failure does not stop the target from taking a new value.
  EXPECT_TRUE(XiValue::InitFromDouble(3.9)->AssignTo(*target));
  EXPECT_EQ(target.AsLong(), 3);
  EXPECT_FALSE(target->IsNull());
}

TEST_F(XiValueText, NumberTextIgnoresTheProcessLocale) {
  struct LocaleGuard {
    // Passing nullptr only asks for the current locale. The name is copied because a later
    // setlocale call may overwrite the returned text.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // Also runs when the test leaves through GTEST_SKIP, so the locale never leaks into other
    // tests.
    ~LocaleGuard() { std::setlocale(LC_ALL, previous.c_str()); }
  } guard;
  if (!std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no decimal-comma locale installed";
  // Formatting by the process locale would give "1,50" here, and reading "2.75" would stop at the
  // point.
  EXPECT_EQ(DoubleOf(1.5, 2, false)->ToString(), "1.50");
  XiValue target = XiValue::InitOfType(TypeOf(XiTypeCode::Double));
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("2.75"), target));
  EXPECT_EQ(target.AsDouble(), 2.75);
}

TEST_F(XiValueText, EmptyHandlesDoNotConvert) {
  // An empty handle on either side is answered with false, so callers need not check before
  // converting.
  EXPECT_FALSE(ConvertValue(XiValue(), XiValue::InitFromLong(1)));
  EXPECT_FALSE(ConvertValue(XiValue::InitFromLong(1), XiValue()));
}

} // namespace
