/*
 * Tests the action that gives an array variable new sizes. Resize builds and binds an action from
 * a target and one size for each dimension, and Run then evaluates the sizes and reshapes the
 * array. A wrong target or number of sizes is reported among the read errors at the bind, a bad
 * size among the action errors at the run. Run answers Normal in either case, so the tests judge
 * the outcome by the shape of the grid and the reports.
 */
#include "script/actions/XiResActionArraySize.h"

#include "script/tests/ProjectActionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xiresactionarraysizetest {

namespace {

using namespace projecttest;

constexpr int32_t kArray = XiResActionArraySizeChangeImp::kArrayId;
constexpr int32_t kSize = XiResActionArraySizeChangeImp::kSizeId;

// Dimensions are made by nesting: an array type as the element of another gives two, with the
// outer call holding the outermost count.
XiValueType ArrayType(const XiValueType& element, int32_t count) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
  type->SetElementType(element);
  type->SetLength(count);
  return type;
}

XiValueType LongType() { return XiValueTypeImp::InitOfCode(XiTypeCode::LongInt); }

class XiResActionArraySizeTest : public ProjectActionTest {
protected:
  //! grid: a 2 x 2 array of LongInt; plain: a LongInt.
  void SetUp() override {
    ProjectActionTest::SetUp();
    // The fixture only points at the variable here; it does not own it.
    grid_ = &DeclareTyped("grid", ArrayType(ArrayType(LongType(), 2), 2));
    DeclareTyped("plain", LongType());
  }

  XiResAction Resize(const XiExpr& target, const std::vector<XiExpr>& sizes) {
    ActionNode node(XiResActionArraySizeChangeImp::kId);
    // The sizes all go under the same id, so their order alone says which dimension each belongs
    // to.
    node.Arg(kArray, target);
    for (const XiExpr& size : sizes)
      node.Arg(kSize, size);
    return Make(node);
  }
  //! The grid's outer count and the first row's count.
  std::pair<int32_t, int32_t> GridShape() const {
    // The first row stands for all of them, and the array must have at least one.
    const XiValue value = grid_->GetValue();
    return {value->GetCount(), value->GetArrayElement(0)->GetCount()};
  }
  std::vector<std::string> ReadMessages() const {
    std::vector<std::string> messages;
    for (const Report& report : ReadErrors())
      messages.push_back(std::to_string(report.code) + " " + report.message);
    return messages;
  }

  XiResScriptVariableImp* grid_ = nullptr;
};

TEST_F(XiResActionArraySizeTest, ResizesEveryDimensionOutermostFirst) {
  const XiResAction action = Resize(Id("grid"), {Long(3), Long(4)});
  ASSERT_TRUE(static_cast<XiResActionArraySizeChangeImp*>(action.Get())->IsReady());
  EXPECT_EQ(action->GetResultTypeCode(), 14); // no result value
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(GridShape(), std::make_pair(3, 4));
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionArraySizeTest, RefusesTargetsAtBindAndThenDoesNothing) {
  // Each message starts with the report code, followed by the text. The 2 after 684 is the same
  // for one size and for none, so it tells how many dimensions the grid has, not how many sizes
  // were given.
  const struct {
    const char* label;
    XiExpr target;
    std::vector<XiExpr> sizes;
    std::string message;
  } cases[] = {
      {"one size for two dimensions", Id("grid"), {Long(3)}, "101 684 2"},
      {"no size at all", Id("grid"), {}, "101 684 2"},
      {"a plain variable", Id("plain"), {Long(3)}, "101 683 not an array"},
      {"a literal", Long(5), {Long(3)}, "101 644 5"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    // The whole list of messages is compared, so reports of the row before must be gone.
    readErrorsImp_->reports.clear();
    const XiResAction action = Resize(row.target, row.sizes);
    EXPECT_FALSE(static_cast<XiResActionArraySizeChangeImp*>(action.Get())->IsReady());
    EXPECT_EQ(ReadMessages(), std::vector<std::string>{row.message});
    EXPECT_EQ(Run(action), XiResActionStatus::Normal);
    EXPECT_EQ(GridShape(), std::make_pair(2, 2));
  }
}

TEST_F(XiResActionArraySizeTest, SizeBelowOneAtRunTimeChangesNothing) {
  for (const int32_t bad : {0, -2}) {
    actionErrorsImp_->reports.clear();
    // The good size comes first on purpose: if 3 were applied before the second size was looked
    // at, the shape would be (3, 2). All sizes have to be checked before the array is touched.
    const XiResAction action = Resize(Id("grid"), {Long(3), Long(bad)});
    EXPECT_EQ(Run(action), XiResActionStatus::Normal);
    EXPECT_EQ(GridShape(), std::make_pair(2, 2));
    EXPECT_EQ(ActionErrors(), (std::vector<Report>{{101, "685 size"}}));
  }
}

TEST_F(XiResActionArraySizeTest, SizesAreEvaluatedAtEachExecution) {
  Declare("rows", 5);
  const XiResAction action = Resize(Id("grid"), {Id("rows"), Long(1)});
  (void)Run(action);
  EXPECT_EQ(GridShape(), std::make_pair(5, 1));
  // The value is changed in place and the action is not bound again, so the 6 can only come from
  // evaluating the size anew at the second run.
  root_->FindVariable("rows")->GetValue().CopyFrom(XiValue::InitFromLong(6));
  (void)Run(action);
  EXPECT_EQ(GridShape(), std::make_pair(6, 1));
}

TEST_F(XiResActionArraySizeTest, CloneIsNotReadyUntilBound) {
  const XiResAction action = Resize(Id("grid"), {Long(1), Long(3)});
  const XiResAction copy = action->Clone();
  auto* cloned = static_cast<XiResActionArraySizeChangeImp*>(copy.Get());
  // The clone takes over both sizes but not the result of binding. Run before its own Bind, it
  // leaves the grid at 2 x 2; afterwards it gives 1 x 3.
  EXPECT_FALSE(cloned->IsReady());
  EXPECT_EQ(cloned->SizeCount(), 2);
  (void)Run(copy);
  EXPECT_EQ(GridShape(), std::make_pair(2, 2));
  copy->Bind(*root_);
  (void)Run(copy);
  EXPECT_EQ(GridShape(), std::make_pair(1, 3));
}

TEST_F(XiResActionArraySizeTest, UnknownPropertyIsReportedAndSkipped) {
  ActionNode node(XiResActionArraySizeChangeImp::kId);
  // The unknown id stands between the array and the sizes, so reading has to go on after it. If
  // its value were taken as a size, the count would no longer match the two dimensions.
  node.Arg(kArray, Id("grid")).Arg(1999, Long(1)).Arg(kSize, Long(1)).Arg(kSize, Long(1));
  const XiResAction action = Make(node);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("618"), std::string::npos);
  (void)Run(action);
  EXPECT_EQ(GridShape(), std::make_pair(1, 1));
}

} // namespace

}  // namespace xiresactionarraysizetest
