// The actions on dates and the regional formats:
//
//   AdjustDate       (3446)  3495 the date (a variable); sets 3445 year, 3444 month, 3443 day,
//                            4014 hour, 4013 minute, 4012 seconds; adds 3442 years, 3441 months,
//                            3440 days, 4011 hours, 4010 minutes, 4009 seconds
//   DomainAdjust     (3091)  2011 the domain's name; its display attributes and validation
//                            anew: what is not given is reset or dropped
//   SystemFormatGet  (3188 currency symbol, 4000 short date format, 4001 time format)
//                    VarString result, in the picture letters of date formats
//
// Seconds with fractions give milliseconds, both truncated toward zero with the
// value's sign: -1.25 seconds are -1 second and -250 milliseconds.
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <array>
#include <cstdint>

class XiBrActionAdjustDateImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionAdjustDateImp)
public:
  static constexpr int32_t kId = 3446;
  static constexpr int32_t kDateId = 3495;
  //! The parts' property ids in the order they are applied: the six settings, then the six additions.
  static constexpr std::array<int32_t, 12> kPartIds = {3445, 3444, 3443, 4014, 4013, 4012,
                                                       3442, 3441, 3440, 4011, 4010, 4009};

  explicit XiBrActionAdjustDateImp(XiResNodeReader& reader);
  //! The arguments copied unbound, the flags with them.
  XiBrActionAdjustDateImp(const XiBrActionAdjustDateImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAdjustDateImp(*this)); }
  //! Whether the part of the index in kPartIds was given (and bound).
  bool HasPart(size_t index) const { return given_[index] != 0; }

private:
  enum Part : size_t { kYear, kMonth, kDay, kHour, kMinute, kSecond };
  static constexpr size_t kAdd = 6;

  int32_t Integer(size_t index, XiExprContextImp& context);
  //! The seconds value in milliseconds, truncated toward zero.
  int64_t Milliseconds(size_t index, XiExprContextImp& context);

  std::array<uint8_t, 12> given_{};
  XiResActionArgument date_;
  std::array<XiResActionArgument, 12> parts_;
};

class XiBrActionDomainAdjustImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionDomainAdjustImp)
public:
  static constexpr int32_t kId = 3091;
  static constexpr int32_t kCharactersId = 2065;
  static constexpr int32_t kRangeId = 2066;
  static constexpr int32_t kMsgNoDomain = 646;
  //! The arguments' property ids: the ones read directly, then those inside 2065 and inside 2066.
  enum Argument : size_t {
    kName, kDisplayWidth, kScientific, kPixelWidth, kFlag, kInitial, kConvert, kTemplate, kPicture, kStrings,
    kLetters, kDigits, kSpaces, kOthers, kAllClasses, kExtra, kCharIgnored1, kCharIgnored2,
    kLower, kUpper, kReject, kArgumentCount
  };
  static constexpr std::array<int32_t, kArgumentCount> kPropertyIds = {
      2011, 2198, 2015, 2081, 2106, 2170, 2190, 2067, 2068, 2112,
      2017, 2018, 2019, 2020, 2021, 2000, 2022, 2023, 2024, 2025, 2216};

  explicit XiBrActionDomainAdjustImp(XiResNodeReader& reader);
  XiBrActionDomainAdjustImp(const XiBrActionDomainAdjustImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDomainAdjustImp(*this)); }

private:
  //! Reads the children of a 2065 or 2066 element whose arguments lie from first to last.
  void ReadInner(XiResNodeReader& reader, size_t first, size_t last);
  bool Given(size_t index) const { return bool(arguments_[index].GetExpression()); }
  XiValue ValueOf(size_t index, XiExprContextImp& context);

  std::array<XiResActionArgument, kArgumentCount> arguments_;
};

class XiBrActionSystemFormatGetImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionSystemFormatGetImp)
public:
  static constexpr int32_t kCurrencyId = 3188;
  static constexpr int32_t kShortDateId = 4000;
  static constexpr int32_t kTimeId = 4001;

  explicit XiBrActionSystemFormatGetImp(int32_t kind);
  //! The kind; the last text starts empty.
  XiBrActionSystemFormatGetImp(const XiBrActionSystemFormatGetImp& other);

  static XiResAction MakeCurrency(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeShortDate(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeTime(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! 2 when the format changed since the last Execute, else 0.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context, XiResVariableContextImp* scope) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSystemFormatGetImp(*this)); }

private:
  XiString CurrentText() const;

  int32_t kind_;
  XiString lastText_;
};
