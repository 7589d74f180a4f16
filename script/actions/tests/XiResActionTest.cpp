/*
 * Checks what actions share through their base: the result type, cloning, the installed error
 * objects and the joining of actions into groups. Simple actions that return a fixed status stand
 * in for real statements, so only the common behaviour is tested. The error sink and the last
 * script error are installed objects outside any single action, and tests replace them with empty
 * handles.
 */
#include "script/actions/XiResAction.h"

#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

namespace xiresactiontest {

using namespace actiontest;

namespace {

class ActionBaseTest : public ActionTest {};

// An action without a type answers 14 instead of failing; once a type is set its code is given, 3
// for LongInt.
TEST_F(ActionBaseTest, ResultTypeCodeIs14WithoutAResultType) {
  StatusActionImp action(XiResActionStatus::Normal);
  EXPECT_EQ(action.GetResultTypeCode(), 14);
  action.SetResultType(TypeOfCode(XiTypeCode::LongInt));
  EXPECT_EQ(action.GetResultTypeCode(), 3);
}

// The type is shared by pointer while the running flag is copied as a value. The one reference is
// the handle returned by Clone.
TEST_F(ActionBaseTest, CopySharesTheResultTypeAndCopiesTheRunningFlag) {
  StatusActionImp action(XiResActionStatus::Normal);
  const XiValueType type = TypeOfCode(XiTypeCode::Boolean);
  action.SetResultType(type);
  action.SetRunning(true);
  const XiResAction copy = action.Clone();
  EXPECT_EQ(copy->GetResultType().Get(), type.Get());
  EXPECT_TRUE(copy->IsRunning());
  EXPECT_EQ(copy->ReferenceCount(), 1);
}

TEST_F(ActionBaseTest, BaseOperationsDoNothing) {
  StatusActionImp action(XiResActionStatus::Normal);
  EXPECT_FALSE(action.GetScope());
  action.Bind(*root_);
  action.CheckResultType(TypeOfCode(XiTypeCode::LongInt), readErrors_);
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(action.IsKindOf(XiResActionImp::StaticClassId()));
}

TEST_F(ActionBaseTest, ActionErrorsGoToTheInstalledSinkOnly) {
  ReportActionError(106, "seen");
  EXPECT_EQ(ActionErrors(), (std::vector<Report>{{106, "seen"}}));
  EXPECT_EQ(GetActionErrorSink().Get(), actionErrors_.Get());
  // An empty handle removes the sink. The next report is dropped without failing, so the count
  // below stays at 1.
  SetActionErrorSink(XiError());
  ReportActionError(106, "dropped");
  EXPECT_FALSE(GetActionErrorSink());
  EXPECT_EQ(ActionErrors().size(), 1u);
}

TEST_F(ActionBaseTest, LastScriptErrorIsTheInstalledObject) {
  EXPECT_EQ(GetLastScriptError().Get(), lastError_.Get());
  SetLastScriptError(XiError());
  EXPECT_FALSE(GetLastScriptError());
  // A group that completes with no object installed does not fail.
  const XiResAction group(new XiResActionGroupImp());
  EXPECT_EQ(group->Execute(*root_, XiValue()), XiResActionStatus::Normal);
}

// An empty action leaves the slot empty, and the first real one is stored as it is. The second
// turns the slot into a group, and false puts the third in front, so the order is front, first,
// second.
TEST_F(ActionBaseTest, AddActionFillsAnEmptySlotAndWrapsASingleAction) {
  const XiResAction first(new StatusActionImp(XiResActionStatus::Normal));
  const XiResAction second(new StatusActionImp(XiResActionStatus::Break));
  const XiResAction front(new StatusActionImp(XiResActionStatus::Continue));
  XiResAction slot;
  XiResAction::AddAction(slot, XiResAction(), true);
  EXPECT_FALSE(slot);
  XiResAction::AddAction(slot, first, true);
  EXPECT_EQ(slot.Get(), first.Get());
  XiResAction::AddAction(slot, second, true);
  XiResAction::AddAction(slot, front, false);
  ASSERT_TRUE(slot->IsKindOf(XiResActionGroupImp::StaticClassId()));
  const auto* group = static_cast<XiResActionGroupImp*>(slot.Get());
  ASSERT_EQ(group->ActionCount(), 3);
  EXPECT_EQ(group->GetActionAt(0).Get(), front.Get());
  EXPECT_EQ(group->GetActionAt(1).Get(), first.Get());
  EXPECT_EQ(group->GetActionAt(2).Get(), second.Get());
}

// A group already in the slot is extended in place, so other handles to it see the new action too.
TEST_F(ActionBaseTest, AddActionAppendsToASlotThatHoldsAGroup) {
  const XiResActionGroup group(new XiResActionGroupImp());
  XiResAction slot = group;
  XiResAction::AddAction(slot, XiResAction(new StatusActionImp(XiResActionStatus::Normal)), true);
  EXPECT_EQ(slot.Get(), group.Get());
  EXPECT_EQ(group->ActionCount(), 1);
}

} // namespace

}  // namespace xiresactiontest
