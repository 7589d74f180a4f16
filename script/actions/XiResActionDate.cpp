#include "script/actions/XiResActionDate.h"

#include "core/XiDateTime.h"
#include "core/XiValue.h"

XI_DEFINE_IDENTITY(XiResActionCurrentDateImp)
XI_DEFINE_IDENTITY(XiResActionDateInfoImp)

namespace {

//! What DependsOn answers for an expression that must always be evaluated again.
constexpr int32_t kAlwaysChanged = 2;

} // namespace

// Current date ----------------------------------------------------------------------

int32_t XiResActionCurrentDateImp::DependsOn(const XiVariableList&, XiExprContextImp&,
                                             XiResVariableContextImp*) {
  return kAlwaysChanged;
}

XiResActionStatus XiResActionCurrentDateImp::Execute(XiExprContextImp&, const XiValue& result) {
  const XiDateTime now = XiDateTime::InitNowOrZero(1);
  StoreFunctionResult(result, XiValue::InitFromDateTime(now));
  return XiResActionStatus::Normal;
}

// Date parts ------------------------------------------------------------------------

XiResActionStatus XiResActionDateInfoImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiValue value = FunctionArgumentValue(date_, context);
  if (!value) {
    StoreFunctionNull(result);
    return XiResActionStatus::Normal;
  }
  XiDateTime date = value.AsDateTime();
  // A date built by setting its fields may hold them out of range (day 32,
  // hour 24); every part, the plain fields too, is read from the normalised date.
  date->Normalise(false);
  int32_t part = 0;
  switch (kind_) {
  case kMonthId: part = date->GetMonth(); break;
  case kDayId: part = date->GetDay(); break;
  case kYearId: part = date->GetYear(); break;
  case kWeekDayId: part = date->GetDayOfWeek(); break;
  case kYearDayId: part = date->GetDayOfYear(); break;
  default: return XiResActionStatus::Normal; // an unknown kind stores nothing
  }
  StoreFunctionResult(result, XiValue::InitFromLong(part));
  return XiResActionStatus::Normal;
}
