/*
 * Holds two kinds of action: one changes a date variable part by part, the other gives a regional
 * format of the system as text. For the date, the constructor sorts the child elements into
 * arguments and marks those given, Bind drops the marks of parts that do not bind, and Execute
 * works on a copy that it stores back at the end. Parts to set and parts to add share one array,
 * the additions starting at kAdd. The format action remembers the text it last gave, so that
 * DependsOn can tell whether the system's setting has changed since.
 */
#include "client/browser/actions/XiBrActionDate.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "core/XiDateTime.h"
#include "host/services/XinRegional.h"

#include <algorithm>
#include <climits>
#include <cmath>

XI_DEFINE_IDENTITY(XiBrActionAdjustDateImp)
XI_DEFINE_IDENTITY(XiBrActionSystemFormatGetImp)

namespace {

//! Year, month, day, hour or minute by its index.
int32_t PartOf(const XiDateTimeImp& d, size_t part) {
  switch (part) {
  case 0: return d.GetYear();
  case 1: return d.GetMonth();
  case 2: return d.GetDay();
  case 3: return d.GetHour();
  default: return d.GetMinute();
  }
}

// Uses the same indexes as PartOf, so a part read there can be written back here. Seconds are left
// to Execute, since they carry milliseconds with them.
void SetPart(XiDateTimeImp& d, size_t part, int32_t value) {
  switch (part) {
  case 0: d.SetYear(value); break;
  case 1: d.SetMonth(value); break;
  case 2: d.SetDay(value); break;
  case 3: d.SetHour(value); break;
  default: d.SetMinute(value); break;
  }
}

//! The sum held in a part: far out-of-range sums stop at the ends of the part's width.
int32_t Sum(int64_t part, int64_t change) {
  // The addition runs in 64 bits, so it cannot wrap before the clamp: INT32_MAX plus 1 gives
  // INT32_MAX.
  return int32_t(std::clamp<int64_t>(part + change, INT32_MIN, INT32_MAX));
}

} // namespace

// ---- AdjustDate

XiBrActionAdjustDateImp::XiBrActionAdjustDateImp(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kDateId) {
      date_.ReadFrom(reader);
      continue;
    }
    size_t index = 0;
    // kPartIds, parts_ and given_ share one order, so the position found here serves for all
    // three; reaching the size means that no id matched.
    while (index < kPartIds.size() && kPartIds[index] != id)
      ++index;
    if (index == kPartIds.size()) {
      (void)reader.ReportUnexpectedProperty();
      continue;
    }
    parts_[index].ReadFrom(reader);
    given_[index] = 1;
  }
}

XiResAction XiBrActionAdjustDateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionAdjustDateImp(reader));
}

void XiBrActionAdjustDateImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(date_, context);
  for (size_t index = 0; index < parts_.size(); ++index)
    if (given_[index] && !parts_[index].Bind(context))
      given_[index] = 0; // the expression stays; the part is left alone
}

// A null value counts as 0, so as an addition it changes nothing.
int32_t XiBrActionAdjustDateImp::Integer(size_t index, XiExprContextImp& context) {
  const XiValue value = parts_[index].Evaluate(context, false);
  return value ? value.AsLong() : 0;
}

int64_t XiBrActionAdjustDateImp::Milliseconds(size_t index, XiExprContextImp& context) {
  const XiValue value = parts_[index].Evaluate(context, false);
  const double seconds = value ? value.AsDouble() : 0.0;
  const double milliseconds = seconds * 1000.0;
  // A hair toward the sign, so that 2.3 seconds are 2300 ms and not 2299.
  const double nudged = std::trunc(milliseconds + std::copysign(1e-6, milliseconds));
  // Catches NaN and infinity as well, which must not reach the integer cast. The bound lies below
  // 2 to the 53rd, so accepted counts are exact in a double and fit in 64 bits.
  if (!std::isfinite(nudged) || std::fabs(nudged) > 9.0e15)
    return 0;
  return int64_t(nudged);
}

XiResActionStatus XiBrActionAdjustDateImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!date_.GetExpression() || !date_.IsValid())
    return XiResActionStatus::Normal;
  const XiValue current = date_.Evaluate(context, false);
  if (!current)
    return XiResActionStatus::Normal;
  const XiDateTime start = current.AsDateTime();
  if (!start)
    return XiResActionStatus::Normal;
  const XiDateTime date = XiDateTime::InitCopyOf(*start); // the variable changes only by the store

  XiDateTimeImp& d = *date;
  // Set parts come before additions, which then build on them: a year set to 2020 with 1 added
  // gives 2021.
  for (size_t part = kYear; part <= kMinute; ++part)
    if (given_[part])
      SetPart(d, part, Integer(part, context));
  if (given_[kSecond]) {
    // Both fields are overwritten: 2.3 seconds give a total of 2300, stored as second 2 and
    // millisecond 300.
    const int64_t total = Milliseconds(kSecond, context);
    d.SetSecond(Sum(0, total / 1000));
    d.SetMillisecond(int32_t(total % 1000));
  }
  for (size_t part = kYear; part <= kMinute; ++part)
    if (given_[kAdd + part])
      SetPart(d, part, Sum(PartOf(d, part), Integer(kAdd + part, context)));
  if (given_[kAdd + kSecond]) {
    // Division and remainder both keep the sign of the total, so adding -1.5 seconds takes 1 from
    // the seconds and 500 from the milliseconds.
    const int64_t total = Milliseconds(kAdd + kSecond, context);
    d.SetSecond(Sum(d.GetSecond(), total / 1000));
    d.SetMillisecond(Sum(d.GetMillisecond(), total % 1000));
  }
  // Month ends: the 31st plus a month is the last day of the month it lands in.
  if (given_[kAdd + kMonth] && !given_[kAdd + kDay] && d.GetDay() > 28) {
    // The month is brought into 1 to 12 in local variables, just to look up its length; the date's
    // own month and year stay untouched. Month 13 of 2024 is looked up as month 1 of 2025, and
    // month 0 as month 12 of the year before. An addition of days skips this step, so its day
    // count is not cut.
    int32_t month = d.GetMonth();
    int64_t year = d.GetYear();
    for (; month > 12; month -= 12)
      ++year;
    for (; month < 1; month += 12)
      --year;
    const int32_t last = XiDateTimeImp::DaysInMonth(month, year);
    if (last < d.GetDay())
      d.SetDay(last);
  }
  (void)date_.EvaluateInto(context, XiValue::InitFromDateTime(date));
  return XiResActionStatus::Normal;
}

// ---- SystemFormatGet

XiBrActionSystemFormatGetImp::XiBrActionSystemFormatGetImp(int32_t kind) : kind_(kind) {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
}

// Leaves lastText_ out on purpose of comparison: a copy has given no text yet, so it does not take
// over the one its source gave.
XiBrActionSystemFormatGetImp::XiBrActionSystemFormatGetImp(const XiBrActionSystemFormatGetImp& other)
    : XiResActionImp(other), kind_(other.kind_) {}

XiResAction XiBrActionSystemFormatGetImp::MakeCurrency(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionSystemFormatGetImp(kCurrencyId));
}

XiResAction XiBrActionSystemFormatGetImp::MakeShortDate(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionSystemFormatGetImp(kShortDateId));
}

XiResAction XiBrActionSystemFormatGetImp::MakeTime(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionSystemFormatGetImp(kTimeId));
}

XiString XiBrActionSystemFormatGetImp::CurrentText() const {
  switch (kind_) {
  case kCurrencyId: return XiString(XinCurrencySymbolGet());
  case kShortDateId: return XiString(XinShortDateFormatGet());
  default: return XiString(XinTimeFormatGet());
  }
}

int32_t XiBrActionSystemFormatGetImp::DependsOn(const XiVariableList&, XiExprContextImp&, XiResVariableContextImp*) {
  // Asks the system afresh at each call and compares with the text that Execute last stored; 0
  // means that they are equal.
  return CurrentText().Equals(lastText_) ? 0 : 2;
}

XiResActionStatus XiBrActionSystemFormatGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  // Without a result value no text is given out, so lastText_ must stay as it is for DependsOn.
  if (!result)
    return XiResActionStatus::Normal;
  lastText_ = CurrentText();
  (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromString(lastText_));
  return XiResActionStatus::Normal;
}
