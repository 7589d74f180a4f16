// The date functions of the script language, built-in function actions as
// described in XiResFunctionAction.h, except that they do not ask the context's
// pending-input check:
//
//   id    function   result    argument
//   1682  Now        DateTime  none: the current local date and time
//   1840  Month      ShortInt  the node: a date; its month, 1 to 12
//   1841  Day        ShortInt  the node: a date; its day of the month, 1 to 31
//   1842  Year       ShortInt  the node: a date; its year
//   1843  WeekDay    ShortInt  the node: a date; 0 Sunday to 6 Saturday
//   1844  YearDay    ShortInt  the node: a date; its day of the year, from 1
//
// The current date answers 2 to DependsOn, so that every expression calling
// it counts as changed and is evaluated again.
#pragma once

#include "script/actions/XiResFunctionAction.h"

#include <array>
#include <cstdint>
#include <utility>

class XiResActionCurrentDateImp : public XiResFunctionActionImp<XiResActionCurrentDateImp> {
  XI_CHAINED_IDENTITY(XiResActionCurrentDateImp, XiResActionImp)
public:
  //! Its node's content is not read.
  static constexpr int32_t kId = 1682;

  XiResActionCurrentDateImp() : XiResFunctionActionImp(XiTypeCode::DateTime) {}

  //! 2 whatever the variables.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  //! The current local date and time, to the second (XiClock).
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
};

class XiResActionDateInfoImp : public XiResFunctionActionImp<XiResActionDateInfoImp> {
  XI_CHAINED_IDENTITY(XiResActionDateInfoImp, XiResActionImp)
public:
  static constexpr int32_t kMonthId = 1840;
  static constexpr int32_t kDayId = 1841;
  static constexpr int32_t kYearId = 1842;
  static constexpr int32_t kWeekDayId = 1843;
  static constexpr int32_t kYearDayId = 1844;
  //! The kind of each id is the id itself.
  static constexpr std::array kKinds{std::pair{kMonthId, kMonthId}, std::pair{kDayId, kDayId},
                                     std::pair{kYearId, kYearId}, std::pair{kWeekDayId, kWeekDayId},
                                     std::pair{kYearDayId, kYearDayId}};

  //! Kind -1: executing stores nothing.
  XiResActionDateInfoImp() : XiResActionDateInfoImp(-1) {}
  //! The kind is the id the action is made for.
  explicit XiResActionDateInfoImp(int32_t kind)
      : XiResFunctionActionImp(XiTypeCode::ShortInt), kind_(kind) {}

  //! The part of the argument's date (normalised; its time is ignored) as a
  //! LongInt converted into the holder; null without a usable date or when
  //! its evaluation yields no value; nothing for an unknown kind.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

  int32_t GetKind() const { return kind_; }

private:
  friend XiResFunctionActionImp;
  std::array<XiResFunctionArgument, 1> Arguments() { return {{{kFunctionNode, &date_}}}; }

  XiResActionArgument date_;
  int32_t kind_;
};
