// AdjustDate on a date-time variable: settings before additions, month ends,
// seconds set with their milliseconds counted up from the second below,
// seconds added with fractions taken with their sign; SystemFormatGet gives
// the regional formats and tells when one changed since it last ran.
#include "client/browser/actions/system/XiBrActionDate.h"

#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "core/XiDateTime.h"
#include "core/XiVariableList.h"
#include "host/services/XinRegional.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/tests/ExprTestNodes.h"

#include <QLocale>

#include <cmath>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace xibractiondatetest {

namespace {

using Adjust = XiBrActionAdjustDateImp;

// Calendar fields as plain integers, so a case can be written as one brace list; the order year,
// month, day, hour, minute, second, millisecond is what those lists rely on.
struct Parts {
  int32_t year, month, day, hour, minute, second, millisecond;
  // Compares all seven fields, so one EXPECT_EQ on a Parts also catches a field that should have
  // stayed as it was.
  bool operator==(const Parts&) const = default;
};

// GoogleTest finds this through Parts' own namespace and prints a failed comparison as a date
// instead of raw bytes; it has to stay beside Parts.
std::ostream& operator<<(std::ostream& stream, const Parts& p) {
  return stream << p.year << "-" << p.month << "-" << p.day << " " << p.hour << ":" << p.minute << ":" << p.second
                << "." << p.millisecond;
}

// One row of the table: the start value, the children written into the action in the listed order,
// and the value expected afterwards. The name becomes the test's suffix, so it must be unique and
// made of letters and digits.
struct AdjustCase {
  const char* name;
  Parts start;
  std::vector<std::pair<int32_t, double>> parts; //!< property id, value
  Parts end;
};

// A month added alone is clipped to the month's end: 31 January plus one gives 28 February. With a
// day child present, even 0, it overflows instead: 31 February 2023 is three days past the 28th,
// so 3 March. In SettingThenAdding the year becomes 2022 and then 2023, the hour 23 and then 25,
// which is 01:30 on the 16th.
const AdjustCase kAdjustCases[] = {
    {"AMonthOnTheLastOfJanuary", {2023, 1, 31, 0, 0, 0, 0}, {{3441, 1}}, {2023, 2, 28, 0, 0, 0, 0}},
    {"AMonthInALeapYear", {2024, 1, 31, 0, 0, 0, 0}, {{3441, 1}}, {2024, 2, 29, 0, 0, 0, 0}},
    {"AMonthBackFromMarch", {2023, 3, 31, 0, 0, 0, 0}, {{3441, -1}}, {2023, 2, 28, 0, 0, 0, 0}},
    {"AMonthAcrossTheYear", {2023, 12, 31, 0, 0, 0, 0}, {{3441, 2}}, {2024, 2, 29, 0, 0, 0, 0}},
    {"AMonthAndNoDaysCarriesOver", {2023, 1, 31, 0, 0, 0, 0}, {{3441, 1}, {3440, 0}}, {2023, 3, 3, 0, 0, 0, 0}},
    {"SecondsWithAFraction", {2023, 5, 1, 10, 0, 0, 0}, {{4012, 12.5}}, {2023, 5, 1, 10, 0, 12, 500}},
    {"AFractionThatIsNoExactBinary", {2023, 5, 1, 10, 0, 0, 0}, {{4012, 2.3}}, {2023, 5, 1, 10, 0, 2, 300}},
    // Set seconds: the second is cut toward zero, the milliseconds count up from the whole second below.
    {"NegativeSecondsSetWithAFraction", {2023, 5, 1, 10, 0, 30, 0}, {{4012, -1.25}}, {2023, 5, 1, 9, 59, 59, 750}},
    {"NegativeHalfSecondSet", {2023, 5, 1, 10, 0, 30, 0}, {{4012, -0.5}}, {2023, 5, 1, 10, 0, 0, 500}},
    {"NegativeWholeSecondsSet", {2023, 5, 1, 10, 0, 30, 0}, {{4012, -2}}, {2023, 5, 1, 9, 59, 58, 0}},
    {"AQuarterSecondBack", {2023, 5, 1, 10, 0, 1, 0}, {{4009, -0.25}}, {2023, 5, 1, 10, 0, 0, 750}},
    {"NegativeSecondsKeepTheirSign", {2023, 5, 1, 10, 0, 5, 500}, {{4009, -1.25}}, {2023, 5, 1, 10, 0, 4, 250}},
    {"SettingThenAdding", {2020, 6, 15, 8, 30, 0, 0}, {{3445, 2022}, {3442, 1}, {4014, 23}, {4011, 2}},
     {2023, 6, 16, 1, 30, 0, 0}},
    {"MinutesCarryIntoHours", {2023, 5, 1, 10, 50, 0, 0}, {{4010, 25}}, {2023, 5, 1, 11, 15, 0, 0}},
    {"DaysAcrossTheMonth", {2023, 2, 27, 0, 0, 0, 0}, {{3440, 3}}, {2023, 3, 2, 0, 0, 0, 0}},
};

class XiBrActionAdjustDateTest : public bractiontest::BrowserActionTest,
                                 public ::testing::WithParamInterface<AdjustCase> {
protected:
  // Declares the variable "when" in root_. The tests call this before ReadAdjust, because the
  // action's identifier is bound against root_ there.
  actiontest::TestVariable& DeclareDate(const Parts& p) {
    auto* variable = new actiontest::TestVariable("when", TypeOfCode(XiTypeCode::DateTime));
    variable->SetValue(XiValue::InitFromDateTime(
        XiDateTime::InitFromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond)));
    // The handle made here takes over the raw pointer, so the returned reference is good only
    // while root_ keeps the variable.
    EXPECT_TRUE(root_->AddVariable(XiResVariable(variable)));
    return *variable;
  }
  // Writes the children into an action element, reads it back through the maker registered for it
  // and binds the result, so the tests cover reading as well as executing.
  XiResAction ReadAdjust(const std::vector<std::pair<int32_t, XiExpr>>& children) {
    XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
    EXPECT_TRUE(writer.Begin(Adjust::kId, XiResKind::Composite));
    for (const auto& [id, expression] : children) {
      EXPECT_TRUE(writer.Begin(id, XiResKind::Expression));
      EXPECT_TRUE(writer.SetExpression(expression));
    }
    (void)writer.End(Adjust::kId);
    // Problems met while reading go to readErrors_, which the tests look at through ReadErrors().
    reader_ = XiResource(new XiResourceImp(writer.GetRoot(), readErrors_));
    // The reader has to be moved onto the element before a maker can be looked up for it.
    EXPECT_TRUE(reader_->Next());
    const XiResAction action = FindActionMaker(*reader_, root_);
    EXPECT_TRUE(action);
    // A failed EXPECT does not leave the helper, so a missing action is skipped here and returned
    // null for the caller's ASSERT_TRUE to stop on.
    if (action)
      action->Bind(*root_);
    return action;
  }
  // Splits the variable's present value into Parts; the variable must hold a date-time, since the
  // pointer is dereferenced unchecked.
  Parts Now(const actiontest::TestVariable& variable) {
    const XiDateTime value = XiDateTime::InitCopyOf(*variable.GetValue().AsDateTime());
    return {value->GetYear(),   value->GetMonth(),  value->GetDay(),        value->GetHour(),
            value->GetMinute(), value->GetSecond(), value->GetMillisecond()};
  }
};

TEST_P(XiBrActionAdjustDateTest, TheVariableHoldsTheAdjustedDate) {
  actiontest::TestVariable& when = DeclareDate(GetParam().start);
  // The date child comes first and names the variable to change; the case's own parts follow it.
  std::vector<std::pair<int32_t, XiExpr>> children{{Adjust::kDateId, actiontest::Id("when")}};
  // Whole numbers are passed as Long and the rest as doubles, so -2 and 12.5 reach the action as
  // different types.
  for (const auto& [id, value] : GetParam().parts)
    children.emplace_back(id, value == std::trunc(value) ? Long(int32_t(value)) : Literal(XiValue::InitFromDouble(value)));
  const XiResAction action = ReadAdjust(children);
  ASSERT_TRUE(action);
  EXPECT_TRUE(ReadErrors().empty());
  // The temporary clone lives until the whole comparison is done, so both flags are read from live
  // objects.
  EXPECT_TRUE(static_cast<Adjust&>(*action->Clone()).HasPart(0) ==
              static_cast<Adjust&>(*action).HasPart(0)) << "the copy keeps the flags";
  EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Now(when), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(Dates, XiBrActionAdjustDateTest, ::testing::ValuesIn(kAdjustCases),
                         [](const ::testing::TestParamInfo<AdjustCase>& info) { return info.param.name; });

// This shares the parameterised fixture but is a plain test, so it must not call GetParam, which
// has no value here.
TEST_F(XiBrActionAdjustDateTest, WithoutADateNothingChangesAndAnUnknownChildIsReported) {
  actiontest::TestVariable& when = DeclareDate({2023, 1, 31, 0, 0, 0, 0});
  // Of the two children only 1999 is unknown, hence exactly one error; the action is still made,
  // and without a kDateId child it has no variable to adjust.
  const XiResAction action = ReadAdjust({{3441, Long(1)}, {1999, Long(1)}});
  ASSERT_TRUE(action);
  EXPECT_EQ(ReadErrors().size(), 1U);
  EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Now(when), (Parts{2023, 1, 31, 0, 0, 0, 0}));
}

class XiBrActionSystemFormatGetTest : public bractiontest::BrowserActionTest {
protected:
  // Fixes the locale so that "$" and a time with AM can be expected on any machine; the currency
  // symbol is reset after the switch, not before.
  void SetUp() override {
    BrowserActionTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    XinCurrencySymbolReset();
  }
  // Qt's default locale is shared by the whole process, so it is put back for the tests that
  // follow.
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    XinCurrencySymbolReset();
    BrowserActionTest::TearDown();
  }
  // Runs the action into a value preset to "unset", so an action that writes nothing is not
  // mistaken for one that gave an empty format.
  std::string Get(const XiResAction& action) {
    const XiValue result = XiValue::InitFromText("unset");
    EXPECT_EQ(action->Execute(*root_, result), XiResActionStatus::Normal);
    return result.AsString().GetText();
  }
};

TEST_F(XiBrActionSystemFormatGetTest, EachKindGivesItsFormatAndTellsAChange) {
  const XiResAction currency(new XiBrActionSystemFormatGetImp(XiBrActionSystemFormatGetImp::kCurrencyId));
  const XiResAction date(new XiBrActionSystemFormatGetImp(XiBrActionSystemFormatGetImp::kShortDateId));
  const XiResAction time(new XiBrActionSystemFormatGetImp(XiBrActionSystemFormatGetImp::kTimeId));
  EXPECT_EQ(Get(currency), "$");
  EXPECT_EQ(Get(date), XinShortDateFormatGet());
  EXPECT_EQ(Get(time), XinTimeFormatGet());
  EXPECT_NE(Get(time).find("AM"), std::string::npos) << "a twelve-hour time with its day half";
  const XiVariableList none;
  // Get(time) has just run, so the format it returned still matches and the answer is 0.
  EXPECT_EQ(time->DependsOn(none, *root_, root_.Get()), 0);
  EXPECT_EQ(time->Clone()->DependsOn(none, *root_, root_.Get()), 2) << "the copy has returned nothing yet";
  // Only the locale changes here. The action still remembers the American format, so it answers 2
  // until the next Get stores the German one.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(time->DependsOn(none, *root_, root_.Get()), 2) << "the user's time format changed";
  EXPECT_EQ(Get(time), XinTimeFormatGet());
  EXPECT_EQ(time->DependsOn(none, *root_, root_.Get()), 0);
  // A null result value must be accepted: the action finishes normally with nowhere to write.
  const XiValue untouched;
  EXPECT_EQ(date->Execute(*root_, untouched), XiResActionStatus::Normal) << "no result wanted";
}

} // namespace

} // namespace xibractiondatetest
