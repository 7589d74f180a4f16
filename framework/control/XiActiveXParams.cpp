/*
 * Gives a script variable the value of the event parameter that has its name. CopyToVariable scans
 * the records in order, lets ValueOf build a value from the one field the type code selects, and
 * hands it to the variable. Object parameters bypass ValueOf and go straight into the value the
 * variable already holds.
 */
#include "framework/control/XiActiveXParams.h"

#include "core/XiValue.h"
#include "core/XiValueType.h"

#include <cstring>

namespace {

XiValue ValueOf(const XiActiveXParameter& parameter) {
  switch (parameter.type) {
  case 1: return XiValue::InitFromText(parameter.text ? parameter.text : "");
  case 2: return XiValue::InitFromShort(parameter.shortValue);
  case 3: return XiValue::InitFromLong(parameter.longValue);
  case 4: {
    XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Float));
    (void)value->StorePlain(XiTypeCode::Float, &parameter.floatValue); // a fresh Float value takes a float
    return value;
  }
  case 5: return XiValue::InitFromDouble(parameter.doubleValue);
  case 6: return XiValue::InitFromBool(parameter.boolValue != 0 ? 1 : 0);
  // A date arrives as a whole day number, so it is built as a Long first and CopyFrom carries it
  // into the Date value.
  case 8: {
    const XiValue days = XiValue::InitFromLong(parameter.longValue);
    XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Date));
    value.CopyFrom(days);
    return value;
  }
  // A known code without a case above gives a fresh value of that type; a code outside the range
  // gives a null value, which CopyToVariable does not store.
  default:
    if (parameter.type >= 0 && parameter.type < kValueTypeCount)
      return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode(parameter.type)));
    return XiValue();
  }
}

} // namespace

void XiActiveXParams::CopyToVariable(XiVariableImp& variable) const {
  if (!parameters_)
    return;
  for (int32_t index = 0; index < count_; ++index) {
    const XiActiveXParameter& parameter = parameters_[index];
    if (!parameter.name || std::strcmp(parameter.name, variable.GetName().GetText()) != 0)
      continue;
    if (parameter.type == 12) {
      if (XiValue value = variable.GetValue())
        value->SetObjectValue(XiValueObject(parameter.object));
      return;
    }
    if (const XiValue value = ValueOf(parameter))
      (void)variable.SetValue(value); // the variable converts to its own type
    return;
  }
}
