/*
 * Checks how a value's payload is converted to another type, both out into a caller's buffer with
 * ReadAs and into a value with SetFromTyped. A table states which pairs convert; ReadNumber and
 * ReadText turn one read into something easy to compare, and lists of cases pin the rounding,
 * range and text rules. Dates are written and parsed by pictures that are set for the whole
 * process, so the fixture sets them before each test and clears them afterwards.
 */
#include "core/XiValue.h"
#include "core/XiValueTables.h"

#include "core/tests/FakeValueObject.h"
#include "core/tests/ValueSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Which pairs convert: rows the source code, columns the target code; '-' none.
const char* const kConvertible[kValueTypeCount] = {
    "VVSSSSLPPPS---", "VVSSSSLPPPS---", "WW=EEEZ---E---", "WWR=EEZ-YHE---", "WWRR=E----E---",
    "WWRRE=--YH=---", "WWEE--=-------", "WW-----KKK----", "WW-G---KK-----", "WW-G---K-K----",
    "WWRRE=----=---", "--------------", "--------------", "-------------=",
};

// A buffer that shows whether a failed conversion left it alone.
union NumberBuffer {
  int16_t shortNumber;
  int32_t longNumber;
  float floatNumber;
  double doubleNumber;
  uint8_t boolean;
  // Covers the whole union, as wide as its double, so the fill and the later check miss no byte.
  unsigned char bytes[8];
};

struct NumberRead {
  bool ok;
  double number;
  // True when all eight bytes still hold the fill pattern.
  bool untouched;
};

// Reads into a prefilled buffer and hands the number back as a double, which holds each of the
// smaller types exactly, so one kind of expected value serves them all. After a failed read the
// number is made from fill bytes and means nothing; look at ok first.
NumberRead ReadNumber(const XiValue& value, XiTypeCode target) {
  NumberBuffer buffer;
  // With a buffer of zeros, a conversion that wrote 0 before failing would go unnoticed.
  std::memset(buffer.bytes, 0x5a, sizeof buffer.bytes);
  const bool ok = value->ReadAs(target, &buffer, sizeof buffer);
  double number = 0;
  switch (target) {
  case XiTypeCode::ShortInt: number = buffer.shortNumber; break;
  case XiTypeCode::LongInt: number = buffer.longNumber; break;
  case XiTypeCode::Float: number = buffer.floatNumber; break;
  case XiTypeCode::Boolean: number = buffer.boolean; break;
  // Double and Numeric both arrive here, since a Numeric is read out as a double too.
  default: number = buffer.doubleNumber; break;
  }
  bool untouched = true;
  for (unsigned char byte : buffer.bytes)
    untouched = untouched && byte == 0x5a;
  return {ok, number, untouched};
}

// The size counts the terminating zero. The buffer is filled with 'x', so if ReadAs wrote no zero,
// the result would show trailing letters instead of looking right by chance.
std::string ReadText(const XiValue& value, int32_t size = 64) {
  std::string buffer(static_cast<size_t>(size), 'x');
  if (!value->ReadAs(XiTypeCode::VarString, buffer.data(), size))
    return "<failed>";
  // Going through c_str ends the result at the first zero and drops the fill behind it.
  return buffer.c_str();
}

class XiValueConvert : public ::testing::Test {
protected:
  // The expected texts, such as 31.01.2024, and the texts that are parsed depend on these two
  // pictures.
  void SetUp() override {
    XiDateTimeImp::SetDatePicture("DD.MM.YYYY");
    XiDateTimeImp::SetTimePicture("HH:mm:ss");
  }
  // The pictures belong to XiDateTimeImp, not to this fixture, and would otherwise stay in force
  // for later tests in the same process.
  void TearDown() override { XiDateTimeImp::ClearPictures(); }

  XiValueObjectDef point{new FakeValueObjectDef("Point")};
};

TEST_F(XiValueConvert, CanConvertExactlyWhereTheTableHasACell) {
  for (int32_t row = 0; row < kValueTypeCount; ++row)
    for (int32_t column = 0; column < kValueTypeCount; ++column)
      EXPECT_EQ(XiValueImp::CanConvert(static_cast<XiTypeCode>(row), static_cast<XiTypeCode>(column)),
                kConvertible[row][column] != '-')
          << row << "," << column;
  EXPECT_FALSE(XiValueImp::CanConvert(XiTypeCode::Open, XiTypeCode::LongInt));
  // Code 99 lies beyond the last column, so the check has to test the range before it looks into
  // the table.
  EXPECT_FALSE(XiValueImp::CanConvert(XiTypeCode::LongInt, static_cast<XiTypeCode>(99)));
}

// Goes through the pairs marked '-' and tries the conversion itself, so a cell that is missing
// from the table is also refused when values are set.
TEST_F(XiValueConvert, EmptyCellsFailAndLeaveTheBuffer) {
  for (int32_t row = 0; row < kValueTypeCount; ++row) {
    for (int32_t column = 0; column < kValueTypeCount; ++column) {
      if (kConvertible[row][column] != '-')
        continue;
      XiValue sample = SampleOf(static_cast<XiTypeCode>(row), point);
      XiValue target = XiValue::InitOfType(TypeOf(static_cast<XiTypeCode>(column), 8));
      EXPECT_FALSE(target->SetFromTyped(static_cast<XiTypeCode>(row), sample->PayloadAddress()))
          << row << "," << column;
      // The target starts out null, so this shows that a refused conversion does not mark it as
      // set.
      EXPECT_TRUE(target->IsNull());
    }
  }
}

// The sign at the start of a case's name is the entry of its pair in kConvertible, so a failure
// points to the row and column concerned.
TEST_F(XiValueConvert, NumbersByCell) {
  struct Case {
    const char* what;
    XiValue source;
    XiTypeCode target;
    bool ok;
    double number;
  };
  const double nan = std::nan("");
  // The fraction is cut off before the range counts: 32767.9 becomes 32767 and -32768.9 becomes
  // -32768, both of which fit, while 32768.0 is refused. A Numeric gives its stored number without
  // regard to decimals, so 1299 with two decimals reads as 1299, not 12.99. The Float cases expect
  // 0.1f widened, because that is not the same number as the double 0.1.
  const Case cases[] = {
      {"R truncates within range", XiValue::InitFromDouble(32767.9), XiTypeCode::ShortInt, true, 32767},
      {"R refuses above ShortInt", XiValue::InitFromDouble(32768.0), XiTypeCode::ShortInt, false, 0},
      {"R keeps the low end", XiValue::InitFromDouble(-32768.9), XiTypeCode::ShortInt, true, -32768},
      {"R toward zero", XiValue::InitFromDouble(-3.7), XiTypeCode::LongInt, true, -3},
      {"R refuses above LongInt", XiValue::InitFromDouble(2147483648.0), XiTypeCode::LongInt, false, 0},
      {"R refuses NaN", XiValue::InitFromDouble(nan), XiTypeCode::LongInt, false, 0},
      {"R refuses infinity", FloatOf(std::numeric_limits<float>::infinity()), XiTypeCode::LongInt, false, 0},
      {"R LongInt to ShortInt", XiValue::InitFromLong(-32768), XiTypeCode::ShortInt, true, -32768},
      {"R LongInt out of ShortInt", XiValue::InitFromLong(40000), XiTypeCode::ShortInt, false, 0},
      {"R raw Numeric", NumericOf(2, 1299), XiTypeCode::LongInt, true, 1299},
      {"E ShortInt with sign", XiValue::InitFromShort(-1), XiTypeCode::LongInt, true, -1},
      {"E Boolean to ShortInt", XiValue::InitFromBool(1), XiTypeCode::ShortInt, true, 1},
      {"E Float to Double", FloatOf(0.1f), XiTypeCode::Double, true, static_cast<double>(0.1f)},
      {"E Double narrowed to Float", XiValue::InitFromDouble(0.1), XiTypeCode::Float, true, static_cast<double>(0.1f)},
      {"E LongInt to Numeric unscaled", XiValue::InitFromLong(12), XiTypeCode::Numeric, true, 12},
      {"= Double into Numeric", XiValue::InitFromDouble(1.25), XiTypeCode::Numeric, true, 1.25},
      {"= Numeric stored number", NumericOf(2, 1234), XiTypeCode::Double, true, 1234},
      {"Z non-zero", XiValue::InitFromLong(-5), XiTypeCode::Boolean, true, 1},
      {"Z zero", XiValue::InitFromShort(0), XiTypeCode::Boolean, true, 0},
      {"G day number", DateOf(2024, 1, 31), XiTypeCode::LongInt, true, 738916},
      {"G millisecond number", TimeOf(1, 0, 0, 5), XiTypeCode::LongInt, true, 3600005},
      {"- Numeric to Boolean", NumericOf(0, 1), XiTypeCode::Boolean, false, 0},
      {"- Double to Boolean", XiValue::InitFromDouble(1), XiTypeCode::Boolean, false, 0},
      {"- DateTime to LongInt", DateTimeOf(2024, 1, 31, 0, 0, 0, 0), XiTypeCode::LongInt, false, 0},
  };
  for (const Case& c : cases) {
    const NumberRead read = ReadNumber(c.source, c.target);
    EXPECT_EQ(read.ok, c.ok) << c.what;
    // The number counts only after a success; after a failure the buffer must be as it was before.
    if (c.ok) {
      EXPECT_EQ(read.number, c.number) << c.what;
    } else {
      EXPECT_TRUE(read.untouched) << c.what;
    }
  }
}

// Text without a number reads as 0, and a number too large for the target goes to the nearest end
// or to infinity. This differs from number sources, where 40000 into a ShortInt is refused while
// the text 70000 gives 32767.
TEST_F(XiValueConvert, TextToNumbersNeverFails) {
  struct Case {
    const char* text;
    XiTypeCode target;
    double number;
  };
  // Reading stops at the first character that does not belong to the number, and hexadecimal is
  // not known: "-0x10" ends at the x and gives 0.
  const Case cases[] = {
      {"x", XiTypeCode::LongInt, 0},
      {"", XiTypeCode::ShortInt, 0},
      {" 12abc", XiTypeCode::LongInt, 12},
      {"-0x10", XiTypeCode::LongInt, 0},
      {"0x", XiTypeCode::ShortInt, 0},
      {"+", XiTypeCode::LongInt, 0},
      {"70000", XiTypeCode::ShortInt, 32767},
      {"-70000", XiTypeCode::ShortInt, -32768},
      {"99999999999999999999999999", XiTypeCode::LongInt, 2147483647},
      {"3.5", XiTypeCode::Float, 3.5},
      {"2.5e2", XiTypeCode::Double, 250},
      {"12.34", XiTypeCode::Numeric, 12.34},
      {"abc", XiTypeCode::Double, 0},
      {"1e999", XiTypeCode::Double, std::numeric_limits<double>::infinity()},
      {"1e60", XiTypeCode::Float, std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    const NumberRead read = ReadNumber(XiValue::InitFromText(c.text), c.target);
    EXPECT_TRUE(read.ok) << c.text;
    EXPECT_EQ(read.number, c.number) << c.text;
  }
  // A text with 100000 digits shows that the limit holds however many digits follow and that the
  // value does not wrap around on the way.
  const std::string overlong(100000, '9');
  EXPECT_EQ(ReadNumber(XiValue::InitFromText(overlong.c_str()), XiTypeCode::LongInt).number, 2147483647);
}

// Unlike the numeric targets, Boolean can refuse a text. The whole text has to be one of the two
// words in upper or lower case, without blanks, and "1" does not count.
TEST_F(XiValueConvert, TextToBoolean) {
  struct Case {
    const char* text;
    bool ok;
    double flag;
  };
  // The byte d4 is the code of 'T', 54, with the top bit set. A case folding that masks this bit
  // away would take the last text for TRUE.
  const Case cases[] = {{"true", true, 1},   {"TRUE", true, 1},    {"False", true, 0}, {"yes", false, 0},
                        {"", false, 0},      {"TRUE ", false, 0},  {" TRUE", false, 0}, {"TRU", false, 0},
                        {"1", false, 0},     {"\xd4RUE", false, 0}};
  for (const Case& c : cases) {
    const NumberRead read = ReadNumber(XiValue::InitFromText(c.text), XiTypeCode::Boolean);
    EXPECT_EQ(read.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(read.number, c.flag) << c.text;
    }
  }
}

TEST_F(XiValueConvert, TextsOfTheWriteCell) {
  struct Case {
    XiValue source;
    const char* text;
  };
  // The lowest LongInt is written as a subtraction because 2147483648 does not fit an int. Doubles
  // come out with six significant digits, so 1234567 becomes 1.23457e+06, and a Numeric is written
  // as its stored number, without a decimal point.
  const Case cases[] = {
      {XiValue::InitFromShort(-5), "-5"},
      {XiValue::InitFromLong(-2147483647 - 1), "-2147483648"},
      {FloatOf(1.5f), "1.5"},
      {XiValue::InitFromDouble(1234567.0), "1.23457e+06"},
      {XiValue::InitFromDouble(0.1), "0.1"},
      {NumericOf(2, 1234), "1234"},
      {XiValue::InitFromBool(1), "TRUE"},
      {XiValue::InitFromBool(0), "FALSE"},
      {DateTimeOf(2024, 1, 31, 13, 5, 9, 0), "31.01.2024 13:05:09"},
      {XiValue::InitFromText("plain"), "plain"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadText(c.source), c.text) << c.text;
}

// The terminating zero takes one place: four bytes hold three characters and one byte holds the
// empty text. With no bytes there is no room for the zero, so the read fails. Numbers are cut in
// the same way, 123456 to "123", and this still counts as success.
TEST_F(XiValueConvert, TextIsCutToTheBuffer) {
  EXPECT_EQ(ReadText(XiValue::InitFromText("abcdef"), 4), "abc");
  EXPECT_EQ(ReadText(XiValue::InitFromLong(123456), 4), "123");
  EXPECT_EQ(ReadText(XiValue::InitFromText("abc"), 1), "");
  EXPECT_EQ(ReadText(XiValue::InitFromText("abc"), 0), "<failed>");
}

TEST_F(XiValueConvert, NumbersToDates) {
  XiDateTime cell = XiDateTime::InitNowOrZero(0);
  // Day number 0 stands for no date, and the read succeeds all the same.
  ASSERT_TRUE(XiValue::InitFromLong(0)->ReadAs(XiTypeCode::Date, &cell, 40));
  EXPECT_FALSE(cell->HasDate());

  // The fraction is dropped, so 693594.9 is day 693594, which is 30 December 1899. The 31 January
  // 2024 used elsewhere, 738916, lies 45322 days later.
  ASSERT_TRUE(XiValue::InitFromDouble(693594.9)->ReadAs(XiTypeCode::Date, &cell, 40));
  EXPECT_EQ(cell->GetYear(), 1899);
  EXPECT_EQ(cell->GetMonth(), 12);
  EXPECT_EQ(cell->GetDay(), 30);

  ASSERT_TRUE(XiValue::InitFromLong(3600000)->ReadAs(XiTypeCode::Time, &cell, 40));
  EXPECT_EQ(cell->GetHour(), 1);
  EXPECT_EQ(cell->GetTimeNumber(), 3600000);

  // The first two are refused for their number, too large or not a number. The ShortInt is refused
  // because it has no cell for Date, whatever its number.
  EXPECT_FALSE(XiValue::InitFromDouble(1e20)->ReadAs(XiTypeCode::Date, &cell, 40));
  EXPECT_FALSE(XiValue::InitFromDouble(std::nan(""))->ReadAs(XiTypeCode::Time, &cell, 40));
  EXPECT_FALSE(XiValue::InitFromShort(1)->ReadAs(XiTypeCode::Date, &cell, 40));
}

TEST_F(XiValueConvert, DateTimesIntoNewRecords) {
  XiValue date = DateOf(2024, 1, 31);
  XiDateTime cell = XiDateTime::InitNowOrZero(0);
  // Kept to compare addresses and not to be followed, since the handle may have held the last
  // reference to that record.
  XiDateTimeImp* before = cell.Get();
  ASSERT_TRUE(date->ReadAs(XiTypeCode::DateTime, &cell, 40));
  // The conversion puts a new record into the handle instead of changing the one it held, so
  // others holding the old record do not see their date change.
  EXPECT_NE(cell.Get(), before);
  EXPECT_EQ(cell->GetDay(), 31);
  EXPECT_EQ(cell->GetTimeNumber(), 0);
  // A Date has no time to give, so this pair has no cell, although a Date turns into a DateTime
  // with time 0.
  EXPECT_FALSE(date->ReadAs(XiTypeCode::Time, &cell, 40));

  XiValue moment = DateTimeOf(2024, 1, 31, 13, 5, 0, 0);
  // Going to Date drops the time part and going to Time drops the date part, rather than setting
  // them to some default.
  ASSERT_TRUE(moment->ReadAs(XiTypeCode::Date, &cell, 40));
  EXPECT_FALSE(cell->HasTime());
  EXPECT_EQ(cell->GetDay(), 31);
  ASSERT_TRUE(moment->ReadAs(XiTypeCode::Time, &cell, 40));
  EXPECT_FALSE(cell->HasDate());
  EXPECT_EQ(cell->GetHour(), 13);

  // The reverse of the Date case: the result has a time but no date.
  ASSERT_TRUE(TimeOf(8, 0, 0, 0)->ReadAs(XiTypeCode::DateTime, &cell, 40));
  EXPECT_FALSE(cell->HasDate());
  EXPECT_EQ(cell->GetHour(), 8);
}

TEST_F(XiValueConvert, TextParsedAsDateTime) {
  XiValue date = NotNullOf(TypeOf(XiTypeCode::Date));
  EXPECT_TRUE(date->SetFromTyped(XiTypeCode::VarString, "31.01.2024"));
  EXPECT_FALSE(date->IsNull());
  EXPECT_EQ(date.AsDateTime()->GetDayNumber(), 738916);
  // February has no 30th, so parsing fails. The value held a valid date until now, and it becomes
  // null instead of keeping that date.
  EXPECT_FALSE(date->SetFromTyped(XiTypeCode::VarString, "30.02.2024"));
  EXPECT_TRUE(date->IsNull());

  XiValue time = NotNullOf(TypeOf(XiTypeCode::Time));
  EXPECT_TRUE(time->SetFromTyped(XiTypeCode::String, "13:05:09"));
  // This is 47109 seconds, or 47109000 milliseconds.
  EXPECT_EQ(time.AsDateTime()->GetTimeNumber(), ((13 * 60 + 5) * 60 + 9) * 1000);

  XiValue moment = NotNullOf(TypeOf(XiTypeCode::DateTime));
  EXPECT_TRUE(moment->SetFromTyped(XiTypeCode::VarString, "31.01.2024 13:05:09"));
  EXPECT_EQ(moment.AsDateTime()->GetHour(), 13);
  EXPECT_FALSE(moment->SetFromTyped(XiTypeCode::VarString, "nonsense"));
}

// The target refers to the source's blob itself, not to a copy of its bytes, and so counts as
// identical when blobs are compared.
TEST_F(XiValueConvert, BinarySharesTheBlob) {
  XiValue source = SampleOf(XiTypeCode::Binary, point);
  XiValue target = XiValue::InitOfType(TypeOf(XiTypeCode::Binary));
  ASSERT_TRUE(target->SetFromTyped(XiTypeCode::Binary, source->PayloadAddress()));
  EXPECT_EQ(target->GetBlob().Get(), source->GetBlob().Get());
}

// LongInt to LongInt has a cell, so the failure comes from the null alone, and the 0 a null holds
// must not reach the buffer.
TEST_F(XiValueConvert, ReadAsOnNullFails) {
  XiValue null = XiValue::InitOfType(TypeOf(XiTypeCode::LongInt));
  const NumberRead read = ReadNumber(null, XiTypeCode::LongInt);
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.untouched);
}

TEST_F(XiValueConvert, SetFromTypedSizesAVarString) {
  XiValue text = XiValue::InitOfType(TypeOf(XiTypeCode::VarString));
  ASSERT_TRUE(text->SetFromTyped(XiTypeCode::VarString, "a longer text"));
  EXPECT_STREQ(text->GetText(), "a longer text");
  // The 13 characters and the terminating zero: a VarString made without a size takes the size of
  // the text it is given.
  EXPECT_EQ(text->GetSize(), 14);
  const int32_t number = 42;
  ASSERT_TRUE(text->SetFromTyped(XiTypeCode::LongInt, &number));
  EXPECT_STREQ(text->GetText(), "42");
  // A number gives a fixed size of 64 although "42" needs three bytes, so GetSize does not tell
  // the length of the text.
  EXPECT_EQ(text->GetSize(), 64);
  EXPECT_FALSE(text->IsNull());
}

TEST_F(XiValueConvert, SetFromTypedFromItsOwnText) {
  XiValue text = XiValue::InitFromText("self");
  // The source points into the value's own payload, so the text must be copied before the old
  // buffer is released or overwritten.
  ASSERT_TRUE(text->SetFromTyped(XiTypeCode::VarString, text->GetText()));
  EXPECT_STREQ(text->GetText(), "self");
}

TEST_F(XiValueConvert, SetFromTypedCutsAString) {
  XiValue text = StringOf(3, "abcdef");
  EXPECT_STREQ(text->GetText(), "abc");
  // The declared length 3 leaves out the terminating zero, while GetSize counts it.
  EXPECT_EQ(text->GetSize(), 4);
}

// SetFromTyped stores the number as it is, so 5 in a Numeric with two decimals means 0.05. To keep
// the amount, a caller has to scale the number beforehand.
TEST_F(XiValueConvert, SetFromTypedDoesNotScaleNumeric) {
  XiValue numeric = XiValue::InitOfType(TypeOf(XiTypeCode::Numeric, 0, 2));
  const int32_t number = 5;
  ASSERT_TRUE(numeric->SetFromTyped(XiTypeCode::LongInt, &number));
  EXPECT_EQ(numeric.AsLong(), 5);
  EXPECT_DOUBLE_EQ(numeric.AsDouble(), 0.05);
}

} // namespace
