// The client's registration: the database kinds it adds beside the ones the
// layers register at start-up, and the layers' own kinds present after it.
#include "client/app/RegisterAllClasses.h"

#include "database/model/XiDbKinds.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/optimizer/XiDbOptOp.h"
#include "host/services/XinTrace.h"
#include "script/actions/XiResActionRegistry.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
  const char* name;
  int32_t kind;
};

class RegisterAllClassesTest : public ::testing::TestWithParam<KindCase> {
protected:
  static void SetUpTestSuite() { RegisterClientClasses(); }
};

TEST_P(RegisterAllClassesTest, TheDatabaseKindHasAMaker) { EXPECT_NE(FindDatabaseKind(GetParam().kind), nullptr); }

const KindCase kKinds[] = {{"Base", 0},   {"Placeholder", 7}, {"FileDatabase", 9}, {"FileDatabase2", 1},
                           {"Odbc", 2},   {"DBase", 6},       {"Network", 5}};

INSTANTIATE_TEST_SUITE_P(Kinds, RegisterAllClassesTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

bool HasAction(int32_t id) {
  for (int32_t index = 0; index < ActionMakerCount(); ++index) {
    if (ActionMakerAt(index)->GetId() == id)
      return true;
  }
  return false;
}

TEST(RegisterAllClassesLayersTest, TheLayersKindsAreRegisteredToo) {
  RegisterClientClasses();
  EXPECT_TRUE(HasAction(1002)); // the script's Do action
  EXPECT_TRUE(HasAction(1030)); // groups of actions
  EXPECT_TRUE(CheckActionMakerOrder(XiError(new XiErrorImp())));
}

TEST(RegisterAllClassesLayersTest, QueryPlansAndOdbcStatementsAreTracedIntoTheTraceFile) {
  RegisterClientClasses();
  EXPECT_EQ(XiDbOptGetTraceWriter(), &XinDebugLine);
  EXPECT_EQ(GetOdbcTraceWriter(), &XinDebugLine);
}

} // namespace
