/*
 * Provides the current date and the five date-part functions. The current-date action has no
 * argument and reads the clock at each execution, while a date part evaluates its argument,
 * normalises the date and picks one part by kind_. That kind is the registered id itself, fixed
 * when Register chooses the maker, so the switches in Register and Execute must cover the same
 * ids.
 */
#include "script/XiResActionDate.h"

#include "core/XiDateTime.h"
#include "core/XiValue.h"
#include "script/XiResActionRegistry.h"
#include "script/XiResActionString.h"

XI_DEFINE_IDENTITY(XiResActionCurrentDateImp)
XI_DEFINE_IDENTITY(XiResActionDateInfoImp)

namespace {

//! What DependsOn answers for an expression that must always be evaluated again.
constexpr int32_t kAlwaysChanged = 2;

} // namespace

// Current date ----------------------------------------------------------------------

XiResActionCurrentDateImp::XiResActionCurrentDateImp() {
  SetResultType(FunctionResultType(XiTypeCode::DateTime));
}

void XiResActionCurrentDateImp::Register(int32_t id) {
  if (id == kId)
    RegisterActionMaker(id, &Make);
}

XiResAction XiResActionCurrentDateImp::Make(XiResNodeReader&, const XiResVariableContext&) {
  return XiResAction(new XiResActionCurrentDateImp());
}

int32_t XiResActionCurrentDateImp::DependsOn(const XiVariableList&, XiExprContextImp&,
                                             XiResVariableContextImp*) {
  return kAlwaysChanged;
}

XiResActionStatus XiResActionCurrentDateImp::Execute(XiExprContextImp&, const XiValue& result) {
  const XiDateTime now = XiDateTime::InitNowOrZero(1);
  StoreFunctionResult(result, XiValue::InitFromDateTime(now));
  return XiResActionStatus::Normal;
}

XiResAction XiResActionCurrentDateImp::Clone() const {
  return XiResAction(new XiResActionCurrentDateImp(*this));
}

// Date parts ------------------------------------------------------------------------

XiResActionDateInfoImp::XiResActionDateInfoImp() : XiResActionDateInfoImp(-1) {}

XiResActionDateInfoImp::XiResActionDateInfoImp(int32_t kind) : kind_(kind) {
  SetResultType(FunctionResultType(XiTypeCode::ShortInt));
}

// The kind has to be copied along with the argument: left at its default of -1, a clone would
// store nothing.
XiResActionDateInfoImp::XiResActionDateInfoImp(const XiResActionDateInfoImp& other)
    : XiResActionImp(other), kind_(other.kind_) {
  date_.InitCopy(other.date_);
}

void XiResActionDateInfoImp::Register(int32_t id) {
  switch (id) {
  // The case label and the template argument must name the same id. The maker is not told the id,
  // so a mismatch would silently yield another part of the date.
  case kMonthId: RegisterActionMaker(id, &Make<kMonthId>); break;
  case kDayId: RegisterActionMaker(id, &Make<kDayId>); break;
  case kYearId: RegisterActionMaker(id, &Make<kYearId>); break;
  case kWeekDayId: RegisterActionMaker(id, &Make<kWeekDayId>); break;
  case kYearDayId: RegisterActionMaker(id, &Make<kYearDayId>); break;
  default: break; // not a date part
  }
}

template <int32_t kind>
XiResAction XiResActionDateInfoImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  auto* action = new XiResActionDateInfoImp(kind);
  const XiResAction handle(action);
  action->date_.ReadFrom(reader);
  return handle;
}

void XiResActionDateInfoImp::Bind(XiExprContextImp& context) { BindFunctionArgument(date_, context); }

XiResActionStatus XiResActionDateInfoImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // A missing argument and one without a value are treated alike. The holder is set to null
  // explicitly, so that a part stored by an earlier execution does not remain in it.
  const XiValue value = date_.IsValid() ? date_.Evaluate(context, false) : XiValue();
  if (!value) {
    if (result)
      result->SetNull(true);
    return XiResActionStatus::Normal;
  }
  XiDateTime date = value.AsDateTime();
  date->Normalise(false);
  int32_t part = 0;
  switch (kind_) {
  case kMonthId: part = date->GetMonth(); break;
  case kDayId: part = date->GetDay(); break;
  case kYearId: part = date->GetYear(); break;
  case kWeekDayId: part = date->GetDayOfWeek(); break;
  case kYearDayId: part = date->GetDayOfYear(); break;
  // Returning here keeps the holder's content; a break would go on to store the initial 0 as if it
  // were a date part.
  default: return XiResActionStatus::Normal; // an unknown kind stores nothing
  }
  // For 1 March 2024, a Friday in a leap year, the five kinds give month 3, day 1, year 2024,
  // weekday 5 and day of the year 61.
  StoreFunctionResult(result, XiValue::InitFromLong(part));
  return XiResActionStatus::Normal;
}

XiResAction XiResActionDateInfoImp::Clone() const {
  return XiResAction(new XiResActionDateInfoImp(*this));
}
