// The date functions of the script language, built-in function actions as
// described in XiResActionString.h, except that they do not ask the context's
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

#include "resources/XiResource.h"
#include "script/XiResAction.h"
#include "script/XiResActionArgument.h"

#include <cstdint>

class XiResActionCurrentDateImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionCurrentDateImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1682;

  XiResActionCurrentDateImp();
  XiResActionCurrentDateImp(const XiResActionCurrentDateImp& other) = default;
  ~XiResActionCurrentDateImp() override = default;

  static void Register(int32_t id);
  //! The node's content is not read.
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! 2 whatever the variables.
  int32_t DependsOn(const XiVariableList& list, XiExprContextImp& context,
                    XiResVariableContextImp* scope) override;
  //! The current local date and time, to the second (XiClock).
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;
};

class XiResActionDateInfoImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionDateInfoImp, XiResActionImp)
public:
  static constexpr int32_t kMonthId = 1840;
  static constexpr int32_t kDayId = 1841;
  static constexpr int32_t kYearId = 1842;
  static constexpr int32_t kWeekDayId = 1843;
  static constexpr int32_t kYearDayId = 1844;

  //! Kind -1: executing stores nothing.
  XiResActionDateInfoImp();
  //! The kind is the id the action is made for.
  explicit XiResActionDateInfoImp(int32_t kind);
  XiResActionDateInfoImp(const XiResActionDateInfoImp& other);
  ~XiResActionDateInfoImp() override = default;

  //! Registers the maker of the id's kind for each of kMonthId to kYearDayId.
  static void Register(int32_t id);

  void Bind(XiExprContextImp& context) override;
  //! The part of the argument's date (normalised; its time is ignored) as a
  //! LongInt converted into the holder; null without a usable date or when
  //! its evaluation yields no value; nothing for an unknown kind.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  int32_t GetKind() const { return kind_; }

private:
  template <int32_t kind>
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  XiResActionArgument date_;
  int32_t kind_ = -1;
};
