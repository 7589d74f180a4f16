// The parameters of an ActiveX event read into script variables by name.
#include "framework/control/XiActiveXParams.h"

#include "core/XiValue.h"
#include "core/XiValueType.h"

#include <gtest/gtest.h>

namespace {

// Checks that XiActiveXParams finds an event parameter by the name of a script variable and copies
// its value into that variable. Parameter builds an otherwise zeroed record with a name and a type
// number, the tests fill the value field that belongs to that type, and Variable builds the
// receiver. The arrays are locals that outlive the XiActiveXParams made over them, and the outcome
// is read back through GetValue.
XiActiveXParameter Parameter(const char* name, int32_t type) {
  XiActiveXParameter parameter{};
  parameter.name = name;
  parameter.type = type;
  return parameter;
}

XiVariable Variable(const char* name, XiTypeCode code) {
  return XiVariable(new XiVariableImp(XiString(name), XiValueTypeImp::InitOfCode(code)));
}

TEST(XiActiveXParamsTest, TheFirstParameterOfTheNameIsTaken) {
  XiActiveXParameter parameters[] = {Parameter("Count", 3), Parameter("Count", 3)};
  parameters[0].longValue = 12;
  // The two values differ so that the result tells which record was used: 12 is the first match,
  // 99 would be a later one.
  parameters[1].longValue = 99;
  const XiVariable count = Variable("Count", XiTypeCode::LongInt);
  XiActiveXParams(parameters, 2).CopyToVariable(*count);
  EXPECT_EQ(count->GetValue().AsLong(), 12);
}

TEST(XiActiveXParamsTest, ValuesOfEachTypeReachTheVariable) {
  XiActiveXParameter parameters[] = {Parameter("Text", 1), Parameter("Short", 2), Parameter("Double", 5),
                                     Parameter("Flag", 6)};
  parameters[0].text = "hello";
  parameters[1].shortValue = -7;
  parameters[2].doubleValue = 2.5;
  parameters[3].boolValue = 1;
  const XiActiveXParams params(parameters, 4);
  const XiVariable text = Variable("Text", XiTypeCode::VarString);
  // A short parameter goes into a LongInt variable here, so -7 has to keep its sign when it is
  // widened.
  const XiVariable number = Variable("Short", XiTypeCode::LongInt);
  const XiVariable real = Variable("Double", XiTypeCode::Double);
  const XiVariable flag = Variable("Flag", XiTypeCode::Boolean);
  params.CopyToVariable(*text);
  params.CopyToVariable(*number);
  params.CopyToVariable(*real);
  params.CopyToVariable(*flag);
  EXPECT_STREQ(text->GetValue()->GetText(), "hello");
  EXPECT_EQ(number->GetValue().AsLong(), -7);
  EXPECT_DOUBLE_EQ(real->GetValue().AsDouble(), 2.5);
  EXPECT_EQ(flag->GetValue().AsLong(), 1);
}

TEST(XiActiveXParamsTest, ANameNoParameterHasChangesNothing) {
  XiActiveXParameter parameters[] = {Parameter("Other", 3)};
  parameters[0].longValue = 5;
  const XiVariable count = Variable("Count", XiTypeCode::LongInt);
  (void)count->SetValue(XiValue::InitFromLong(41));
  XiActiveXParams(parameters, 1).CopyToVariable(*count);
  EXPECT_EQ(count->GetValue().AsLong(), 41);
  // A null array goes with the count 0; the variable still holds the 41 set before both calls.
  XiActiveXParams(nullptr, 0).CopyToVariable(*count);
  EXPECT_EQ(count->GetValue().AsLong(), 41);
}

} // namespace
