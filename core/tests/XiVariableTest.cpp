/*
 * Pins how a variable owns, shares, converts and copies its value. GetValue hands out the
 * variable's own value object, SetValue writes into that object, and SetValueHandle replaces it,
 * so the tests compare addresses to tell these apart. CopyValueFrom also reports the array counts
 * of the source through Redimension, which RecordingVariable overrides to make them visible.
 */
#include "core/XiVariable.h"

#include "core/tests/ValueSamples.h"

#include <gtest/gtest.h>

#include <vector>

namespace xivariabletest {

namespace {

// Records the counts it is given, as script variables re-make their arrays.
class RecordingVariable : public XiVariableImp {
public:
  using XiVariableImp::XiVariableImp;
  // Only notes the counts and leaves the value alone, so a target must already have the right
  // shape to receive elements. The span is copied because it only refers to the caller's memory.
  void Redimension(std::span<const int32_t> counts) override { seen.assign(counts.begin(), counts.end()); }
  std::vector<int32_t> seen;
};

TEST(XiVariable, ConstructionNamesAndTypes) {
  XiValueType type = TypeOf(XiTypeCode::LongInt);
  XiVariable variable(new XiVariableImp("count", type));
  EXPECT_EQ(variable->GetName(), "count");
  EXPECT_EQ(variable->GetDeclaredName(), "count");
  EXPECT_EQ(variable->GetVariableFlag(), 0);
  ASSERT_TRUE(variable->GetValue());
  EXPECT_TRUE(variable->GetValue()->GetType().Equals(type));

  XiVariable empty(new XiVariableImp);
  EXPECT_TRUE(empty->GetName().IsEmpty());
  // A variable made without a type has no value at all, which is different from a null value.
  EXPECT_FALSE(empty->GetValue());
}

TEST(XiVariable, GetValueSharesTheOwnValue) {
  XiValue value = XiValue::InitFromLong(3);
  XiVariable variable = XiVariableImp::InitWithValue("x", value);
  EXPECT_EQ(variable->GetValue().Get(), value.Get());
  EXPECT_EQ(variable->GetDeclaredName(), "x");
  XiValue other = XiValue::InitFromLong(4);
  variable->SetValueHandle(other);
  EXPECT_EQ(variable->GetValue().Get(), other.Get());
}

TEST(XiVariable, SetValueConvertsIntoTheVariablesType) {
  XiVariable variable(new XiVariableImp("n", TypeOf(XiTypeCode::LongInt)));
  XiValue own = variable->GetValue();
  XiValue result = variable->SetValue(XiValue::InitFromDouble(2.7));
  // The same object comes back, so handles taken earlier see the new content. 2.7 is cut to 2 by
  // the variable's type.
  EXPECT_EQ(result.Get(), own.Get());
  EXPECT_EQ(own->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(own.AsLong(), 2);
}

TEST(XiVariable, SetValueOnAnEmptyVariableTakesACopy) {
  XiVariable variable(new XiVariableImp);
  XiValue given = XiValue::InitFromLong(6);
  XiValue result = variable->SetValue(given);
  ASSERT_TRUE(result);
  // With no type to convert into, the variable takes over the given one, but in a separate object
  // that later changes to the source cannot reach.
  EXPECT_NE(result.Get(), given.Get());
  EXPECT_EQ(result.AsLong(), 6);
}

TEST(XiVariable, CloneMakesANewValueOfTheType) {
  XiValueType type = TypeOf(XiTypeCode::LongInt);
  XiVariable variable(new XiVariableImp("n", type));
  variable->SetValue(XiValue::InitFromLong(5));
  XiVariable clone = variable->Clone();
  EXPECT_EQ(clone->GetName(), "n");
  ASSERT_TRUE(clone->GetValue());
  EXPECT_TRUE(clone->GetValue()->GetType().Equals(type));
  // Only the name and the type are carried over; the 5 is not.
  EXPECT_TRUE(clone->GetValue()->IsNull());
  EXPECT_NE(clone->GetValue().Get(), variable->GetValue().Get());
}

TEST(XiVariable, CopyValueFromHandsOnTheArrayShape) {
  XiValueType inner = ArrayTypeOf(TypeOf(XiTypeCode::LongInt), 2);
  XiValueType outer = ArrayTypeOf(inner, 3);
  XiVariable source(new XiVariableImp("a", outer));
  // Indexes start at 0, so this is the last element of the last row in a 3 by 2 array.
  source->GetValue()->GetArrayElement(2)->GetArrayElement(1)->AssignFrom(*XiValue::InitFromLong(9));

  XiVariable target(new RecordingVariable("b", outer));
  target->CopyValueFrom(*source);
  // The counts run from the outermost level inwards.
  EXPECT_EQ(static_cast<RecordingVariable&>(*target).seen, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(target->GetValue()->GetArrayElement(2)->GetArrayElement(1).AsLong(), 9);
  EXPECT_NE(target->GetValue().Get(), source->GetValue().Get());
}

TEST(XiVariable, CopyValueFromScalarsSkipsRedimension) {
  XiVariable source(new XiVariableImp("a", TypeOf(XiTypeCode::Double)));
  source->SetValue(XiValue::InitFromDouble(1.5));
  XiVariable target(new RecordingVariable("b", TypeOf(XiTypeCode::VarString)));
  target->CopyValueFrom(*source);
  EXPECT_TRUE(static_cast<RecordingVariable&>(*target).seen.empty());
  // The Double becomes text with its default six decimals.
  EXPECT_EQ(target->GetValue().AsString(), "1.500000");
}

TEST(XiVariable, CopyValueFromStopsAtAHundredLevels) {
  XiValueType type = TypeOf(XiTypeCode::LongInt);
  // One element per level keeps the nesting deep but the data tiny.
  for (int32_t level = 0; level < 120; ++level)
    type = ArrayTypeOf(type, 1);
  XiVariable source(new XiVariableImp("deep", type));
  XiVariable target(new RecordingVariable("copy", type));
  target->CopyValueFrom(*source);
  // The walk down the levels ends at its limit, so 100 of the 120 counts are reported.
  EXPECT_EQ(static_cast<RecordingVariable&>(*target).seen.size(), 100u);
}

} // namespace

}  // namespace xivariabletest
