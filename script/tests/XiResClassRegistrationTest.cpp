// The class registration routine: every action of the script layer lands in
// the registry once, in ascending order, so the lookup finds each of them.
#include "script/XiResClassRegistration.h"

#include "core/XiError.h"
#include "script/actions/XiResActionRegistry.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ClassRegistrationTest : public ::testing::Test {
protected:
  void SetUp() override { ClearActionMakers(); }
  void TearDown() override { ClearActionMakers(); }
};

TEST_F(ClassRegistrationTest, RegistersEveryActionOnceInAscendingOrder) {
  RegisterAllClasses();
  const XiError sink(new XiErrorImp());
  EXPECT_TRUE(CheckActionMakerOrder(sink));
  EXPECT_FALSE(sink->HasError());

  const std::vector<int32_t> ids = ScriptActionIds();
  ASSERT_EQ(ActionMakerCount(), static_cast<int32_t>(ids.size()));
  for (int32_t index = 0; index < ActionMakerCount(); ++index)
    EXPECT_EQ(ActionMakerAt(index)->GetId(), ids[static_cast<size_t>(index)]) << index;
}

TEST_F(ClassRegistrationTest, CoversEveryFamily) {
  const std::vector<int32_t> list = ScriptActionIds();
  const std::set<int32_t> ids(list.begin(), list.end());
  EXPECT_EQ(ids.size(), list.size()) << "an id is registered twice";
  // Do, If, the group, Return, Substring, ProjectOpen, array size, builder
  // hints, conversions, the sharing statement and ErrorsLog.
  for (const int32_t id : {1002, 1022, 1030, 1035, 1033, 1051, 1755, 1086, 1879, 1906, 1917})
    EXPECT_EQ(ids.count(id), 1U) << id;
}

} // namespace
