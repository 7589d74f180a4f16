/*
 * Implements three kinds of script action that follow one path: a static Make reads the element,
 * Bind prepares the argument expressions, and Execute evaluates them and applies the result. The
 * date action works on a copy of the date, first setting parts, then adding to them, then
 * correcting the month end, and stores the copy back in one step. The domain action rebuilds a
 * domain's display attributes and composes its validation from up to six parts. The format action
 * takes no arguments; it remembers the text it last delivered so that DependsOn can tell when the
 * host's setting has changed.
 */
#include "client/browser/actions/system/XiBrActionDate.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/XiBrContext.h"
#include "core/XiDateTime.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbValidateDef.h"
#include "dbrules/XiDbValidateDefChar.h"
#include "dbrules/XiDbValidateDefCharConvert.h"
#include "dbrules/XiDbValidateDefPicture.h"
#include "dbrules/XiDbValidateDefRange.h"
#include "dbrules/XiDbValidateDefString.h"
#include "dbrules/XiDbValidateDefTemplate.h"
#include "host/services/XinRegional.h"
#include "script/expr/XiExprValue.h"

#include <algorithm>
#include <climits>
#include <cmath>

XI_DEFINE_IDENTITY(XiBrActionAdjustDateImp)
XI_DEFINE_IDENTITY(XiBrActionSystemFormatGetImp)
XI_DEFINE_IDENTITY(XiBrActionDomainAdjustImp)

namespace {

//! Year, month, day, hour or minute by its index.
int32_t PartOf(const XiDateTimeImp& d, size_t part) {
  // The callers stay within kYear to kMinute. An index of kSecond would land in the default branch
  // and read the minute, so Execute treats seconds separately.
  switch (part) {
  case 0: return d.GetYear();
  case 1: return d.GetMonth();
  case 2: return d.GetDay();
  case 3: return d.GetHour();
  default: return d.GetMinute();
  }
}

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
  // Adding in 64 bits cannot overflow with the operands used here: a part fits 32 bits and a
  // change is at most about 9e12. A part of 2147483647 plus 1 stays 2147483647 instead of wrapping
  // to a negative number.
  return int32_t(std::clamp<int64_t>(part + change, INT32_MIN, INT32_MAX));
}

} // namespace

// ---- AdjustDate

XiBrActionAdjustDateImp::XiBrActionAdjustDateImp(XiResNodeReader& reader) {
  // An element without children leaves the action with no date argument, and Execute then does
  // nothing.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kDateId) {
      date_.ReadFrom(reader);
      continue;
    }
    size_t index = 0;
    // The position found in kPartIds is also the index into parts_ and given_. Id 3441 is found at
    // 7, which is kAdd + kMonth, so the order of that table must match the Part enumeration.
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
  // Execute looks at given_ alone before it evaluates a part, so clearing the flag is what keeps
  // an expression that failed to bind from being evaluated.
  for (size_t index = 0; index < parts_.size(); ++index)
    if (given_[index] && !parts_[index].Bind(context))
      given_[index] = 0; // the expression stays; the part is left alone
}

int32_t XiBrActionAdjustDateImp::Integer(size_t index, XiExprContextImp& context) {
  // A null value counts as 0: a part being set becomes 0, while an addition changes nothing.
  const XiValue value = parts_[index].Evaluate(context, false);
  return value ? value.AsLong() : 0;
}

int64_t XiBrActionAdjustDateImp::Milliseconds(size_t index, XiExprContextImp& context) {
  const XiValue value = parts_[index].Evaluate(context, false);
  const double seconds = value ? value.AsDouble() : 0.0;
  const double milliseconds = seconds * 1000.0;
  // A hair toward the sign, so that 2.3 seconds are 2300 ms and not 2299.
  const double nudged = std::trunc(milliseconds + std::copysign(1e-6, milliseconds));
  // NaN, infinity and huge values become 0. The limit lies just under 2^53, up to which a double
  // holds whole numbers exactly, and it keeps the cast to int64_t defined.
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
  // The settings come before the additions, so both may be given for one part: month set to 5 with
  // 2 months added ends as 7. The part expressions are evaluated before the store at the end, so
  // one that reads the date variable still sees its old value.
  for (size_t part = kYear; part <= kMinute; ++part)
    if (given_[part])
      SetPart(d, part, Integer(part, context));
  if (given_[kSecond]) {
    const int64_t total = Milliseconds(kSecond, context);
    // The second is the value cut toward zero, the milliseconds count up from the whole second below
    // the value: -1.25 seconds set second -1 and millisecond 750.
    d.SetSecond(Sum(0, total / 1000));
    d.SetMillisecond(int32_t((total % 1000 + 1000) % 1000));
  }
  for (size_t part = kYear; part <= kMinute; ++part)
    if (given_[kAdd + part])
      SetPart(d, part, Sum(PartOf(d, part), Integer(kAdd + part, context)));
  // Division and remainder both cut toward zero and so agree in sign: 90.5 adds 90 seconds and 500
  // milliseconds, -1.25 adds -1 and -250.
  if (given_[kAdd + kSecond]) {
    const int64_t total = Milliseconds(kAdd + kSecond, context);
    d.SetSecond(Sum(d.GetSecond(), total / 1000));
    d.SetMillisecond(Sum(d.GetMillisecond(), total % 1000));
  }
  // Month ends: the 31st plus a month is the last day of the month it lands in.
  if (given_[kAdd + kMonth] && !given_[kAdd + kDay] && d.GetDay() > 28) {
    // The added months may have left the month outside 1 to 12, so it is brought into range on
    // local copies just to find the month's length. 31 January 2023 plus 13 months has month 14,
    // which counts as February 2024, and the day becomes 29. The year is held in 64 bits because a
    // sum may already stand at the 32-bit limit. Days up to 28 exist in every month and skip this,
    // as does a date that also has days added.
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

// ---- DomainAdjust

namespace {

bool IsText(XiTypeCode code) { return code == XiTypeCode::String || code == XiTypeCode::VarString; }

// Decides whether a range applies; a domain of another type, a date for instance, gets no range
// part even when bounds are given.
bool IsNumber(XiTypeCode code) {
  return code == XiTypeCode::ShortInt || code == XiTypeCode::LongInt || code == XiTypeCode::Float ||
         code == XiTypeCode::Double || code == XiTypeCode::Numeric;
}

//! The part joins the validation: the first one alone, then all of them in a group.
void Combine(XiDbValidateDef& validation, const XiDbValidateDef& part) {
  if (!validation) {
    validation = part;
    return;
  }
  // The second part wraps the first in a new group, and a third finds that group and is just
  // added. After this test the cast below holds in either case.
  if (!validation->IsKindOf(XiDbValidateDefGroupImp::StaticClassId()))
    validation = XiDbValidateDef(new XiDbValidateDefGroupImp(validation));
  static_cast<XiDbValidateDefGroupImp&>(*validation).Add(part);
}

//! A value of the domain's type holding the given one.
XiValue OfDomain(XiDbDomainImp& domain, const XiValue& value) {
  // The value is created with the domain's type first, so CopyFrom has to bring the given value to
  // that type. A null input leaves the new value as InitOfType made it.
  const XiValue copy = XiValue::InitOfType(XiValueType(&domain));
  if (value)
    (void)copy->CopyFrom(*value);
  return copy;
}

} // namespace

XiBrActionDomainAdjustImp::XiBrActionDomainAdjustImp(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kCharactersId) {
      ReadInner(reader, kLetters, kCharIgnored2);
      continue;
    }
    if (id == kRangeId) {
      ReadInner(reader, kLower, kReject);
      continue;
    }
    // The search stops at kStrings, so an id that belongs inside 2065 or 2066, such as 2017, is
    // reported as unexpected when it stands directly under the action.
    size_t index = kName;
    while (index <= kStrings && kPropertyIds[index] != id)
      ++index;
    if (index > kStrings)
      (void)reader.ReportUnexpectedProperty();
    else
      arguments_[index].ReadFrom(reader);
  }
}

void XiBrActionDomainAdjustImp::ReadInner(XiResNodeReader& reader, size_t first, size_t last) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    size_t index = first;
    // The bound is tested before the table is read. This matters for the range element, whose last
    // index, kReject, is also the last entry of kPropertyIds.
    while (index <= last && kPropertyIds[index] != reader.GetPropertyId())
      ++index;
    if (index > last)
      (void)reader.ReportUnexpectedProperty();
    else
      arguments_[index].ReadFrom(reader);
  }
}

XiResAction XiBrActionDomainAdjustImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDomainAdjustImp(reader));
}

void XiBrActionDomainAdjustImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument& argument : arguments_)
    BindOptionalArgument(argument, context);
}

XiValue XiBrActionDomainAdjustImp::ValueOf(size_t index, XiExprContextImp& context) {
  // Null means either that the argument was not given or that it evaluated to null; code that must
  // tell the two apart asks Given first.
  return Given(index) ? arguments_[index].Evaluate(context, false) : XiValue();
}

XiResActionStatus XiBrActionDomainAdjustImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiString name = brdbaction::EvaluateText(arguments_[kName], context);
  if (name.IsEmpty())
    return XiResActionStatus::Normal;
  const XiDbDomain domain = XiBrContextImp::FindDomain(&context, name, nullptr);
  // An unknown name is reported, but the status stays Normal, so this action does not abort the
  // script.
  if (!domain) {
    XiString text;
    ReportActionError(kScriptRunErrorCode, GetStringDefault(text, kMsgNoDomain, "The domain \"%s\" is not known.",
                                                            name.GetText()));
    return XiResActionStatus::Normal;
  }
  // The fallback also applies when the argument is given but evaluates to null.
  const auto integer = [&](size_t index, int32_t absent) {
    const XiValue value = ValueOf(index, context);
    return value ? value.AsLong() : absent;
  };
  const auto flag = [&](size_t index) {
    const XiValue value = ValueOf(index, context);
    return value && value.AsBool();
  };
  // These setters run whether or not their arguments were given: the widths fall back to -1 and 0,
  // the two flags to false and the initial value to null. An initial value that is given but
  // evaluates to null still becomes a value of the domain's type.
  domain->SetDisplayWidth(integer(kDisplayWidth, -1));
  domain->SetGeneralFormat(flag(kScientific));
  domain->SetWidth(integer(kPixelWidth, 0));
  domain->SetFlagA(flag(kFlag));
  domain->SetInitialValue(Given(kInitial) ? OfDomain(*domain, ValueOf(kInitial, context)) : XiValue());

  const XiTypeCode code = domain->GetTypeCode();
  XiDbValidateDef validation;
  bool characters = false;
  // One argument out of this span is enough to create the character part, including the two
  // kCharIgnored ones, whose values are not evaluated.
  for (size_t index = kLetters; index <= kCharIgnored2; ++index)
    characters = characters || Given(index);
  if (characters && IsText(code)) {
    const XiHandle<XiDbValidateDefCharImp> part(new XiDbValidateDefCharImp());
    // The slots follow the enumeration from kLetters to kOthers, so kDigits lands in slot 1;
    // SetAllowed below relies on the same order.
    bool allowed[4] = {};
    for (size_t index = kLetters; index <= kOthers; ++index)
      if (Given(index))
        allowed[index - kLetters] = flag(index);
    // Runs after the single classes and overrides them in both directions: letters true with all
    // classes false ends as four times false.
    if (Given(kAllClasses))
      for (bool& each : allowed)
        each = flag(kAllClasses);
    part->SetAllowed(allowed[0], allowed[1], allowed[2], allowed[3]);
    if (Given(kExtra))
      part->SetFurther(brdbaction::EvaluateText(arguments_[kExtra], context));
    Combine(validation, XiDbValidateDef(part.Get()));
  }
  if (Given(kConvert) && IsText(code)) {
    const int32_t conversion = integer(kConvert, 0);
    // 1 selects upper case and 2 passes false to SetUpper; other numbers, and a null value read as
    // 0, add no part.
    if (conversion == 1 || conversion == 2) {
      const XiHandle<XiDbValidateDefCharConvertImp> part(new XiDbValidateDefCharConvertImp());
      part->SetUpper(conversion == 1);
      Combine(validation, XiDbValidateDef(part.Get()));
    }
  }
  // One bound is enough, and the missing one stays as the part's constructor left it. The reject
  // flag without a bound creates nothing.
  if ((Given(kLower) || Given(kUpper)) && IsNumber(code)) {
    const XiHandle<XiDbValidateDefRangeImp> part(new XiDbValidateDefRangeImp(XiValueType(domain.Get())));
    if (Given(kLower))
      (void)part->GetLower()->CopyFrom(*OfDomain(*domain, ValueOf(kLower, context)));
    if (Given(kUpper))
      (void)part->GetUpper()->CopyFrom(*OfDomain(*domain, ValueOf(kUpper, context)));
    if (Given(kReject))
      part->SetReject(flag(kReject));
    Combine(validation, XiDbValidateDef(part.Get()));
  }
  if (Given(kTemplate)) {
    const XiHandle<XiDbValidateDefTemplateImp> part(new XiDbValidateDefTemplateImp());
    const XiValue given = ValueOf(kTemplate, context);
    // The part receives the value evaluated now, wrapped as a constant, rather than the action's
    // own argument expression. Templates and pictures are accepted for every domain type.
    part->SetExpression(XiExpr(new XiExprValueImp(given)));
    part->SetText(given ? given.AsString() : XiString()); // usable before its next Bind
    Combine(validation, XiDbValidateDef(part.Get()));
  }
  // Must be taken before the picture joins, since validation is no longer null afterwards. A
  // string list may still follow and turn the validation into a group, which is why the end of the
  // method tests the kind again.
  const bool pictureOnly = Given(kPicture) && !validation;
  if (Given(kPicture)) {
    const XiHandle<XiDbValidateDefPictureImp> part(new XiDbValidateDefPictureImp());
    const XiValue given = ValueOf(kPicture, context);
    part->SetExpression(XiExpr(new XiExprValueImp(given)));
    part->SetText(given ? given.AsString() : XiString()); // usable before its next Bind
    Combine(validation, XiDbValidateDef(part.Get()));
  }
  if (Given(kStrings) && IsText(code)) {
    const XiValue texts = ValueOf(kStrings, context);
    const int32_t count = texts ? texts->GetCount() : 0;
    // A null or empty array adds no part, and null elements are skipped.
    if (count > 0) {
      const XiHandle<XiDbValidateDefStringImp> part(new XiDbValidateDefStringImp());
      for (int32_t index = 0; index < count; ++index)
        if (const XiValue element = texts->GetArrayElement(index))
          part->AddText(element.AsString());
      Combine(validation, XiDbValidateDef(part.Get()));
    }
  }
  domain->SetValidation(validation);
  // A picture by itself marks the domain, unless the script said otherwise.
  if (pictureOnly && validation->IsKindOf(XiDbValidateDefPictureImp::StaticClassId()) && !Given(kFlag))
    domain->SetFlagA(true);
  return XiResActionStatus::Normal;
}

// ---- SystemFormatGet

XiBrActionSystemFormatGetImp::XiBrActionSystemFormatGetImp(int32_t kind) : kind_(kind) {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
}

// lastText_ is deliberately not copied: a clone has not delivered a text yet, and with the
// source's text its DependsOn could answer 0 before its first Execute.
XiBrActionSystemFormatGetImp::XiBrActionSystemFormatGetImp(const XiBrActionSystemFormatGetImp& other)
    : XiResActionImp(other), kind_(other.kind_) {}

XiResAction XiBrActionSystemFormatGetImp::MakeCurrency(XiResNodeReader& reader, const XiResVariableContext&) {
  // The action has no arguments, so its element is skipped; the property id alone tells the three
  // formats apart and becomes the kind.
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
  // The host is asked on each call and nothing is cached, which is what lets DependsOn notice a
  // changed setting.
  switch (kind_) {
  case kCurrencyId: return XiString(XinCurrencySymbolGet());
  case kShortDateId: return XiString(XinShortDateFormatGet());
  default: return XiString(XinTimeFormatGet());
  }
}

int32_t XiBrActionSystemFormatGetImp::DependsOn(const XiVariableList&, XiExprContextImp&, XiResVariableContextImp*) {
  return CurrentText().Equals(lastText_) ? 0 : 2;
}

XiResActionStatus XiBrActionSystemFormatGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  // Without a place for the result lastText_ stays as it was, so DependsOn goes on reporting the
  // change.
  if (!result)
    return XiResActionStatus::Normal;
  // The text is read once and used for both the memory and the result, so the two cannot differ.
  // The cast is needed because the caller's value arrives const and is filled in place.
  lastText_ = CurrentText();
  (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromString(lastText_));
  return XiResActionStatus::Normal;
}
