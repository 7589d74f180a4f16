#include "script/actions/XiResActionGroup.h"
#include "script/XiResCallAction.h"

#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

namespace xiresactiongrouptest {

using namespace actiontest;

namespace {

constexpr int32_t kGroup = XiResActionGroupImp::kId;
constexpr int32_t kDo = XiResActionDoImp::kId;

//! Records, when it runs, whether its group is running and which scope it runs in.
class ProbeActionImp : public XiResActionImp {
public:
  explicit ProbeActionImp(const XiResActionImp* group) : group_(group) {}

  XiClassId ClassId() const override { return XiResActionImp::StaticClassId(); }
  bool IsKindOf(XiClassId id) const override { return XiResActionImp::IsKindOf(id); }

  XiResActionStatus Execute(XiExprContextImp& context, const XiValue&) override {
    groupRunning = group_->IsRunning();
    scope = &context;
    return XiResActionStatus::Normal;
  }
  XiResAction Clone() const override { return XiResAction(new ProbeActionImp(*this)); }
  void CheckResultType(const XiValueType&, const XiError&) override { ++checks; }

  bool groupRunning = false;
  XiExprContextImp* scope = nullptr;
  int32_t checks = 0;

private:
  const XiResActionImp* group_;
};

//! Runs a group and ends every status it answers, as a function call does.
class CallLikeActionImp : public XiResActionImp {
public:
  explicit CallLikeActionImp(const XiResActionGroup& body) : body_(body) {}

  XiClassId ClassId() const override { return XiResActionImp::StaticClassId(); }
  bool IsKindOf(XiClassId id) const override { return XiResActionImp::IsKindOf(id); }

  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override {
    (void)body_->Execute(context, result); // a call ends its body's status
    return XiResActionStatus::Normal;
  }
  XiResAction Clone() const override { return XiResAction(new CallLikeActionImp(*this)); }

private:
  XiResActionGroup body_;
};

class GroupTest : public ActionTest {
protected:
  //! count groups, each the only action of the one before; the innermost
  //! holds the action.
  XiResActionGroup Nest(int32_t count, const XiResAction& innermost) {
    XiResActionGroup outer(new XiResActionGroupImp());
    XiResActionGroup group = outer;
    for (int32_t level = 1; level < count; ++level) {
      const XiResActionGroup inner(new XiResActionGroupImp());
      group->AppendAction(inner);
      group = inner;
    }
    group->AppendAction(innermost);
    return outer;
  }
};

TEST_F(GroupTest, EmptyGroupAnswersNormalAndClearsTheLastScriptError) {
  (void)lastError_->Report(106, "earlier");
  const XiResAction group(new XiResActionGroupImp());
  EXPECT_EQ(Run(group), XiResActionStatus::Normal);
  EXPECT_FALSE(lastError_->HasError());
}

TEST_F(GroupTest, StopsAtTheFirstNonZeroStatusAndClearsItsVariables) {
  (void)lastError_->Report(106, "earlier");
  const XiResAction group = ReadTextBound("Group {\n"
                                          "  Var(local)\n"
                                          "  Do(local += 7)\n"
                                          "  Status(1)\n"
                                          "  Status(0)\n"
                                          "}\n");
  ASSERT_TRUE(group);
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_EQ(Run(group), XiResActionStatus::Break);
  EXPECT_EQ(StatusActionImp::Executions(), 1);
  const XiResVariable local = group->GetScope()->FindVariable("local");
  ASSERT_TRUE(local);
  EXPECT_EQ(static_cast<TestVariable*>(local.Get())->clears, 1);
  EXPECT_TRUE(local->GetValue()->IsNull());
  EXPECT_TRUE(lastError_->HasError()) << "only a group that completes clears it";
}

TEST_F(GroupTest, DeclaredVariablesAreFoundByItsActionsAndHidden) {
  Declare("outer", 0);
  const XiResAction group = ReadTextBound("Group {\n"
                                          "  Var(local)\n"
                                          "  Do(local += 5)\n"
                                          "  Do(outer += local + 1)\n"
                                          "}\n");
  ASSERT_TRUE(group);
  EXPECT_EQ(Run(group), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("outer"), 6);
  EXPECT_FALSE(root_->FindVariable("local"));
}

TEST_F(GroupTest, SetsItsRunningFlagOnlyWhileAnActionRuns) {
  auto* group = new XiResActionGroupImp();
  const XiResAction held(group);
  auto* probe = new ProbeActionImp(group);
  group->AppendAction(XiResAction(probe));
  group->Bind(*root_);
  EXPECT_EQ(Run(held), XiResActionStatus::Normal);
  EXPECT_TRUE(probe->groupRunning);
  EXPECT_FALSE(group->IsRunning());
  EXPECT_EQ(probe->scope, group->GetScope().Get());
  EXPECT_EQ(group->GetScope()->GetParent(), root_.Get());
}

TEST_F(GroupTest, ReportsAChildThatIsNeitherActionNorDeclarationAndGoesOn) {
  Declare("i", 0);
  ScriptBuilder script;
  script.Open(kGroup).Expr(4711, Long(1)).Expr(kDo, Increment("i")).Close(kGroup);
  const XiResAction group = ReadBound(script);
  ASSERT_TRUE(group);
  EXPECT_EQ(ReadErrors(), (std::vector<Report>{{101, "618 number 4711 in number 1030"}}));
  EXPECT_EQ(static_cast<XiResActionGroupImp*>(group.Get())->ActionCount(), 1);
  EXPECT_EQ(Run(group), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 1);
}

TEST_F(GroupTest, ReadingAValueNodeAsAGroupReportsIt) {
  ScriptBuilder script;
  script.Expr(kGroup, Long(1));
  const XiResAction group = Read(script);
  ASSERT_TRUE(group);
  EXPECT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].message.substr(0, 3), "600");
}

TEST_F(GroupTest, CopyClonesTheActionsAndTakesTheLastResultType) {
  auto* group = new XiResActionGroupImp();
  const XiResAction held(group);
  auto* first = new StatusActionImp(XiResActionStatus::Normal);
  auto* last = new StatusActionImp(XiResActionStatus::Normal);
  last->SetResultType(TypeOfCode(XiTypeCode::Double));
  group->AppendAction(XiResAction(first));
  group->AppendAction(XiResAction(last));
  const XiResAction copy = group->Clone();
  auto* copied = static_cast<XiResActionGroupImp*>(copy.Get());
  ASSERT_EQ(copied->ActionCount(), 2);
  EXPECT_NE(copied->GetActionAt(0).Get(), first);
  EXPECT_NE(copied->GetScope().Get(), group->GetScope().Get());
  EXPECT_EQ(copy->GetResultTypeCode(), 5);
  EXPECT_FALSE(copied->GetActionAt(2));
  EXPECT_FALSE(copied->GetActionAt(-1));
}

TEST_F(GroupTest, PassesTheResultTypeCheckToEveryAction) {
  auto* group = new XiResActionGroupImp();
  const XiResAction held(group);
  auto* first = new ProbeActionImp(group);
  auto* second = new ProbeActionImp(group);
  group->AppendAction(XiResAction(first));
  group->AppendAction(XiResAction(second));
  group->CheckResultType(TypeOfCode(XiTypeCode::LongInt), readErrors_);
  EXPECT_EQ(first->checks, 1);
  EXPECT_EQ(second->checks, 1);
}

XiResActionGroup MakeCountingGroup(XiResNodeReader& reader, const XiResVariableContext& scope) {
  ++StatusActionImp::Executions();
  return XiResActionGroupImp::MakeGroup(reader, scope);
}

TEST_F(GroupTest, KeepsSparesLastInFirstOutAndDropsThemWhenBound) {
  const XiResActionGroup group(new XiResActionGroupImp());
  const XiHandle<XiImp> first(new XiResActionGroupImp());
  const XiHandle<XiImp> second(new XiResActionGroupImp());
  group->KeepSpare(first);
  group->KeepSpare(second);
  group->KeepSpare(XiHandle<XiImp>());
  EXPECT_EQ(group->SpareCount(), 2);
  EXPECT_EQ(group->TakeSpare().Get(), second.Get());
  group->KeepSpare(second);
  group->Bind(*root_);
  EXPECT_EQ(group->SpareCount(), 0);
  EXPECT_FALSE(group->TakeSpare());
  // A copy starts without spares.
  group->KeepSpare(first);
  const XiResAction copy = group->Clone();
  EXPECT_EQ(static_cast<XiResActionGroupImp&>(*copy).SpareCount(), 0);
}

TEST_F(GroupTest, CreateGoesThroughTheInstalledFactory) {
  SetActionGroupFactory(&MakeCountingGroup);
  const XiResAction loop = ReadTextBound("While { Break(true) }");
  SetActionGroupFactory(nullptr);
  ASSERT_TRUE(loop);
  EXPECT_EQ(StatusActionImp::Executions(), 1);
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
}

TEST_F(GroupTest, RunsGroupsNestedUpToTheDepthLimit) {
  const XiResAction group = Nest(XiResActionGroupImp::kMaxDepth, XiResAction(new StatusActionImp(XiResActionStatus::Normal)));
  EXPECT_EQ(Run(group), XiResActionStatus::Normal);
  EXPECT_EQ(StatusActionImp::Executions(), 1);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(GroupTest, StopsTheScriptWhenGroupsNestBeyondTheLimit) {
  Declare("after", 0);
  const XiResActionGroup deep = Nest(XiResActionGroupImp::kMaxDepth,
                                     XiResAction(new StatusActionImp(XiResActionStatus::Normal)));
  const XiResActionGroup outer(new XiResActionGroupImp());
  outer->AppendAction(XiResAction(new CallLikeActionImp(deep)));
  outer->AppendAction(XiResAction(new XiResActionDoImp(Increment("after"))));
  outer->Bind(*root_);
  EXPECT_EQ(Run(outer), XiResActionStatus::Abort);
  EXPECT_EQ(StatusActionImp::Executions(), 0);
  EXPECT_EQ(ValueOf("after"), 0) << "the rest of the script does not run";
  ASSERT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(ActionErrors()[0].code, 106);
  EXPECT_EQ(XiResActionGroupImp::ExecutionDepth(), 0);

  // The next script starts afresh.
  EXPECT_EQ(Run(deep), XiResActionStatus::Normal);
  EXPECT_EQ(StatusActionImp::Executions(), 1);
}

// An If whose branch is one Return, nested so that the branch stands at the
// deepest allowed level, then, with its scopes linked by those runs, one
// level deeper: the same statuses, results and messages with the plan on and off.
class GuardDepthTest : public GroupTest, public ::testing::WithParamInterface<bool> {
protected:
  void ExpectRuns(const XiResActionGroup& group, XiResActionStatus status, int32_t number) {
    for (int run = 0; run < 2; ++run) {
      const XiValue result = XiValue::InitFromLong(0);
      EXPECT_EQ(group->Execute(*root_, result), status) << "run " << run;
      EXPECT_EQ(result.AsLong(), number) << "run " << run;
      EXPECT_EQ(XiResActionGroupImp::ExecutionDepth(), 0);
    }
  }
};

TEST_P(GuardDepthTest, ABranchOfOneReturnKeepsTheDepthLimit) {
  RegisterCallActions(); // the Return
  Declare("k", 1);
  ScriptBuilder script;
  script.Open(XiResActionIfImp::kId)
      .Expr(XiResActionIfImp::kConditionId, Binary(XiExprOperator::Less, Id("k"), Long(2)))
      .Open(XiResActionIfImp::kThenId)
      .Expr(XiResActionReturnImp::kId, Long(7))
      .Close(XiResActionIfImp::kThenId)
      .Close(XiResActionIfImp::kId);
  const XiResAction guard = ReadBound(script);
  ASSERT_TRUE(guard);
  XiResActionGroupImp::SetFlatRunsEnabled(GetParam());
  const XiResActionGroup nest = Nest(XiResActionGroupImp::kMaxDepth - 1, guard);
  ExpectRuns(nest, XiResActionStatus::Return, 7);
  EXPECT_TRUE(ActionErrors().empty());
  ExpectRuns(Nest(1, nest), XiResActionStatus::Abort, 0);
  EXPECT_EQ(ActionErrors().size(), 2u); // the limit, once per run
  ExpectRuns(nest, XiResActionStatus::Return, 7);
  XiResActionGroupImp::SetFlatRunsEnabled(true);
  EXPECT_EQ(ActionErrors().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(PlanOnAndOff, GuardDepthTest, ::testing::Bool());

} // namespace

}  // namespace xiresactiongrouptest
