// Numeric pictures: laying numbers into pictures with rounding, currency,
// signs, CR and DR, and calculator-style entry through a validator.
#include "dbrules/XiDbValidateDefPicture.h"
#include "dbrules/tests/RulesTestSupport.h"
#include "host/services/XinRegional.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace XiDbValidatePictureTest {

using namespace rulestest;

//! Pins the regional settings' currency to the locale's for the test's length.
class PinnedCurrency {
public:
  // The default locale changes before the reset, so that the symbol taken up afterwards comes from
  // the new locale and not from the old one.
  explicit PinnedCurrency(const QLocale& locale) {
    QLocale::setDefault(locale);
    XinCurrencySymbolReset();
  }
  // Leaves the C locale behind, not the one found at construction. When a pin nested in another
  // ends, the outer one's locale is gone too, so currency checks belong before the end of the
  // inner pin.
  ~PinnedCurrency() {
    QLocale::setDefault(QLocale::c());
    XinCurrencySymbolReset();
  }
  PinnedCurrency(const PinnedCurrency&) = delete;
  PinnedCurrency& operator=(const PinnedCurrency&) = delete;
};

class XiDbValidatePictureTest : public ::testing::Test {
protected:
  static XiHandle<XiDbValidateDefPictureImp> Picture(const char* text) {
    XiHandle<XiDbValidateDefPictureImp> made(new XiDbValidateDefPictureImp());
    made->SetText(text);
    return made;
  }
  //! A typist whose caret the picture has placed.
  static Typist& Placed(Typist& typist) {
    typist.Validator().PlaceCaret();
    return typist;
  }

  // The members are built in this order and torn down in reverse: the currency pin goes first, and
  // the environment outlasts both pins.
  RulesEnvironment environment;
  PinnedClock clock{2026, 12, 28};
  PinnedCurrency currency{QLocale(QLocale::English, QLocale::UnitedStates)};
};

struct LayCase {
  const char* picture;
  const char* number;
  const char* shown;
};

class XiDbPictureLayTest : public XiDbValidatePictureTest, public ::testing::WithParamInterface<LayCase> {};

// Rounding can carry into a new digit: 9.96 in "999.9" becomes 010.0. Integer digits without a
// position are dropped on the left, so 99.96 in "99.9" rounds to 100.0 and shows 00.0, and 12345
// in "9,999" shows 2,345. CR and DR differ for positive numbers: CR leaves two blanks, DR shows
// DR, and a negative number shows CR with both.
const LayCase kLayCases[] = {
    {"ZZZ,ZZ9.99", "1234.5", "  1,234.50"}, {"ZZZ,ZZ9.99", "5", "      5.00"},
    {"ZZZ,ZZ9.99", "0.005", "      0.01"},  {"999.9", "9.96", "010.0"},
    {"-999.9", "-9.96", "-010.0"},          {"-999.9", "9.96", " 010.0"},
    {"99.9", "99.96", "00.0"},              {"$$$,$$9.99", "12.5", "    $12.50"},
    {"***,**9.99", "12.5", "****$12.50"},   {"ZZ9.99CR", "-12.5", " 12.50CR"},
    {"ZZ9.99CR", "12.5", " 12.50  "},       {"ZZ9.99DR", "12.5", " 12.50DR"},
    {"ZZ9.99DR", "-12.5", " 12.50CR"},      {"+ZZ9", "7", "+  7"},
    {"((Z9.99)", "-3.1", " ( 3.10)"},       {"ZZ9.9%", "12.3", " 12.3%"},
    {"ZZ9.99-", "-1", "  1.00-"},           {"9,999", "12345", "2,345"},
};

TEST_P(XiDbPictureLayTest, NumbersAreLaidIntoThePictureRoundedHalfUp) {
  const LayCase& lay = GetParam();
  XiString text;
  // The number goes in as text, so a half such as 0.005 is written exactly in the table and must
  // come out as 0.01.
  Picture(lay.picture)->FormatValue(text, XiValue::InitFromText(lay.number));
  EXPECT_EQ(text, lay.shown) << lay.picture << " " << lay.number;
}

INSTANTIATE_TEST_SUITE_P(Pictures, XiDbPictureLayTest, ::testing::ValuesIn(kLayCases));

TEST_F(XiDbValidatePictureTest, TheCurrencySymbolComesFromTheRegionalSettings) {
  // Nested inside the fixture's US pin and in force until the end of the test.
  PinnedCurrency swiss(QLocale(QLocale::German, QLocale::Switzerland));
  XiString text;
  Picture("$$$,$$9.99")->FormatValue(text, XiValue::InitFromDouble(12.5));
  // The picture has ten positions. 12.50 takes the last five, the three letters stand directly
  // before it, and two blanks remain.
  EXPECT_EQ(text, "  CHF12.50");
  // One position is left beside the digit, and it gets the last letter of CHF, not the first.
  Picture("$9")->FormatValue(text, XiValue::InitFromLong(5));
  EXPECT_EQ(text, "F5"); // cut to the positions there are
}

TEST_F(XiDbValidatePictureTest, IntegerDigitsEnterAtTheDecimalPointAndFractionDigitsAfterIt) {
  const auto money = Picture("ZZZ9.99");
  Typist typist(*money);
  Placed(typist);
  // The integer positions are 0 to 3, so 4 is the place just before the point. Digits typed there
  // push the earlier ones to the left: 1, 12, 123.
  EXPECT_EQ(typist.Caret(), 4);
  EXPECT_EQ(typist.Type("1").Text(), "   1.00");
  EXPECT_EQ(typist.Type("2").Text(), "  12.00");
  EXPECT_EQ(typist.Type("3").Text(), " 123.00");
  // The point moves entry into the fraction, where 4 replaces the first padding zero instead of
  // pushing digits left.
  EXPECT_EQ(typist.Type(".4").Text(), " 123.40");
  XiValue value = XiValue::InitFromDouble(0);
  typist.Validator().ReadValue(value);
  EXPECT_DOUBLE_EQ(value.AsDouble(), 123.4);
}

TEST_F(XiDbValidatePictureTest, BackspaceRemovesTheLastIntegerDigitButOnlyMovesOverThePoint) {
  const auto money = Picture("ZZZ9.99");
  Typist typist(*money);
  typist.Validator().ShowValue(XiValue::InitFromText("123.4"));
  // The caret stands before the point of " 123.40", so the 3 goes and the rest of the integer part
  // moves right.
  typist.Select(4, 4).Key(xidbkey::kBackspace);
  EXPECT_EQ(typist.Text(), "  12.40");
  // Behind the point, Backspace takes nothing away because the fraction still needs the point; the
  // caret just steps from 5 to 4.
  typist.Select(5, 5).Key(xidbkey::kBackspace);
  EXPECT_EQ(typist.Text(), "  12.40");
  EXPECT_EQ(typist.Caret(), 4);
  // The input holds the entered characters alone, without the leading blanks and the padding zero
  // of the shown text.
  EXPECT_EQ(static_cast<XiDbValidatePictureImp&>(typist.Validator()).Input(), "12.4");
}

TEST_F(XiDbValidatePictureTest, AFullIntegerPartRefusesDigitsAndAnAutoSkipControlMovesOn) {
  const auto small = Picture("ZZ9.99");
  Typist typist(*small);
  typist.Validator().SetBeep(true);
  Placed(typist).Type("123");
  // Full refers to the three integer positions: the fraction is still untouched here.
  EXPECT_TRUE(static_cast<XiDbValidatePictureImp&>(typist.Validator()).IsFull());
  typist.Type("4");
  EXPECT_EQ(typist.Text(), "123.00");
  EXPECT_EQ(PinnedClock::beeps, 1);
  Typist skipping(*small, XiHandle<XiDbStringControlSelectionImp>(new AutoSkipControl()));
  Placed(skipping);
  EXPECT_FALSE(skipping.Key('1'));
  EXPECT_FALSE(skipping.Key('2'));
  // The digit that fills the integer part is accepted and reported as handled, and the control is
  // then sent a Tab. The first two digits return false.
  EXPECT_TRUE(skipping.Key('3'));
  EXPECT_EQ(skipping.LastKey(), xidbkey::kTab);
}

TEST_F(XiDbValidatePictureTest, MinusNeedsASignPositionAndPlusRemovesIt) {
  const auto plain = Picture("ZZ9.99");
  Typist unsigned_(*plain);
  Placed(unsigned_).Type("5-");
  // Without a sign position the minus is dropped and the digit before it stays.
  EXPECT_EQ(unsigned_.Text(), "  5.00");
  const auto signedPicture = Picture("-ZZ9.99");
  Typist typist(*signedPicture);
  Placed(typist).Type("5-");
  // The sign goes to its fixed position in front although it was typed after the digit, and plus
  // turns that position back into a blank.
  EXPECT_EQ(typist.Text(), "-  5.00");
  typist.Type("+");
  EXPECT_EQ(typist.Text(), "   5.00");
}

TEST_F(XiDbValidatePictureTest, ASecondMinusKeepsTheTextAndBeeps) {
  const auto signedPicture = Picture("-ZZ9.99");
  Typist typist(*signedPicture);
  typist.Validator().SetBeep(true);
  Placed(typist).Type("5-");
  typist.Type("-");
  EXPECT_EQ(typist.Text(), "-  5.00");
  // A second minus does not toggle the sign: the input keeps one, stored in front of the digit.
  EXPECT_EQ(static_cast<XiDbValidatePictureImp&>(typist.Validator()).Input(), "-5");
  EXPECT_EQ(PinnedClock::beeps, 1);
  XiValue value = XiValue::InitFromLong(0);
  typist.Validator().ReadValue(value);
  EXPECT_EQ(value.AsLong(), -5);
}

TEST_F(XiDbValidatePictureTest, DeletingAPointWithDigitsBehindItKeepsTheTextAndBeeps) {
  const auto money = Picture("ZZZ9.99");
  Typist typist(*money);
  typist.Validator().SetBeep(true);
  typist.Validator().ShowValue(XiValue::InitFromText("123.45"));
  // Without the point, 12 and 45 would run together as 1245 and cents would turn into whole units,
  // so the key is refused as a whole.
  typist.Select(3, 5).Key(xidbkey::kDeleteKey); // "3." of " 123.45"
  EXPECT_EQ(typist.Text(), " 123.45");
  EXPECT_EQ(PinnedClock::beeps, 1);
  // A range to the end goes whole, and the field can be cleared.
  typist.Select(0, 7).Key(xidbkey::kDeleteKey);
  EXPECT_EQ(static_cast<XiDbValidatePictureImp&>(typist.Validator()).Input(), "");
  // An empty input still shows zeros where the picture has a 9.
  EXPECT_EQ(typist.Text(), "   0.00");
  // Typing over a selection of integer digits replaces them.
  typist.Validator().ShowValue(XiValue::InitFromText("123.45"));
  // Positions 1 and 2 hold "12"; the 9 takes their place before the 3, and the fraction is
  // untouched.
  typist.Select(1, 3).Type("9");
  EXPECT_EQ(static_cast<XiDbValidatePictureImp&>(typist.Validator()).Input(), "93.45");
}

TEST_F(XiDbValidatePictureTest, EscapeRestoresTheShownValue) {
  const auto money = Picture("ZZZ9.99");
  Typist typist(*money);
  typist.Validator().ShowValue(XiValue::InitFromDouble(7.5));
  EXPECT_EQ(typist.Text(), "   7.50");
  typist.Select(4, 4).Type("1");
  EXPECT_EQ(typist.Text(), "  71.50");
  // Escape goes back to the value of the last ShowValue, 7.5, and drops the digit typed since.
  EXPECT_FALSE(typist.Key(xidbkey::kEscape));
  EXPECT_EQ(typist.Text(), "   7.50");
}

TEST_F(XiDbValidatePictureTest, ConvertTextTypesTheDigitsOnAStringOfItsOwn) {
  const auto money = Picture("ZZZ,ZZ9.99");
  Typist typist(*money);
  XiValue value = XiValue::InitFromDouble(0);
  // The text comes without the comma the picture shows; the picture supplies it by itself.
  typist.Validator().ConvertText("1234.56", value);
  EXPECT_DOUBLE_EQ(value.AsDouble(), 1234.56);
  EXPECT_TRUE(typist.Validator().IsPicture());
  EXPECT_TRUE(typist.Validator().ValidateText());
}

TEST_F(XiDbValidatePictureTest, NullAsEmptyShowsAnEmptyTextForANullValue) {
  // The switch belongs to the class and not to one definition, so it applies to the picture made
  // below as well.
  XiDbValidateDefImp::SetNullAsEmpty(true);
  // Starting from a filled text shows that FormatValue clears it and does not merely leave it
  // alone.
  XiString text("stale");
  Picture("ZZ9.99")->FormatValue(text, XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Double), true));
  EXPECT_EQ(text, "");
  // Starts as true so that the check below proves LayNumber writes it.
  bool full = true;
  EXPECT_EQ(LayNumber("ZZ9.99", "", full), "");
  EXPECT_FALSE(full);
}

} // namespace XiDbValidatePictureTest
