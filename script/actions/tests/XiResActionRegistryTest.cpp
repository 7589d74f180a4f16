/*
 * Checks the list of action makers that script ids are looked up in. The list is reached through
 * free functions and so is shared by the tests, which is why the fixture empties it before each
 * one. Most tests register numbered makers, build a one-node script for an id, advance a reader to
 * that node and ask the registry for an action, whose status tells which maker ran. The last test
 * goes one level higher and reads several actions into one slot.
 */
#include "script/actions/XiResActionRegistry.h"

#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

namespace xiresactionregistrytest {

using namespace actiontest;

namespace {

//! Makers that make a status action answering their own number, so a test can
//! tell which maker a lookup called.
template <int32_t Number>
XiResAction MakeNumbered(XiResNodeReader&, const XiResVariableContext&) {
  return XiResAction(new StatusActionImp(static_cast<XiResActionStatus>(Number)));
}

class RegistryTest : public ActionTest {
protected:
  // Clearing comes after the base set-up, so anything registered up to then is gone too. Left-over
  // records would upset the exact counts and the search for missing ids.
  void SetUp() override {
    ActionTest::SetUp();
    ClearActionMakers();
  }

  //! The action the registry makes for a node of the id.
  XiResAction Find(int32_t id) {
    ScriptBuilder script;
    script.Expr(id, Long(0));
    reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
    // The look-up works on the reader's current element, so the reader has to be advanced to the
    // node first.
    EXPECT_TRUE(reader_->Next());
    return FindActionMaker(*reader_, root_);
  }
  // A null action gives -1, which no numbered maker answers, so a failed look-up cannot pass for
  // maker 0.
  int32_t NumberOf(const XiResAction& action) {
    return action ? static_cast<int32_t>(action->Execute(*root_, XiValue())) : -1;
  }
};

TEST_F(RegistryTest, FindsEveryIdRegisteredInAscendingOrder) {
  const int32_t ids[] = {1002, 1018, 1019, 1020, 1021, 1022, 1026, 1030, 1035, 4008};
  RegisterActionMaker(ids[0], &MakeNumbered<0>);
  RegisterActionMaker(ids[1], &MakeNumbered<1>);
  RegisterActionMaker(ids[2], &MakeNumbered<2>);
  RegisterActionMaker(ids[3], &MakeNumbered<3>);
  RegisterActionMaker(ids[4], &MakeNumbered<4>);
  RegisterActionMaker(ids[5], &MakeNumbered<5>);
  RegisterActionMaker(ids[6], &MakeNumbered<6>);
  RegisterActionMaker(ids[7], &MakeNumbered<7>);
  RegisterActionMaker(ids[8], &MakeNumbered<8>);
  RegisterActionMaker(ids[9], &MakeNumbered<9>);
  for (int32_t index = 0; index < 10; ++index)
    EXPECT_EQ(NumberOf(Find(ids[index])), index) << "id " << ids[index];
  // The missing ids cover both ends and the gaps: 1001 lies before the first id, 1003 and 1025
  // between neighbours, 4009 after the last.
  for (const int32_t missing : {1001, 1003, 1025, 4009})
    EXPECT_FALSE(Find(missing)) << "id " << missing;
  EXPECT_TRUE(CheckActionMakerOrder(readErrors_));
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(RegistryTest, NothingIsFoundInAnEmptyRegistry) { EXPECT_FALSE(Find(1002)); }

TEST_F(RegistryTest, IdOutOfOrderIsNamedByTheOrderCheck) {
  RegisterActionMaker(1002, &MakeNumbered<0>);
  RegisterActionMaker(1019, &MakeNumbered<1>);
  RegisterActionMaker(1020, &MakeNumbered<2>);
  RegisterActionMaker(1018, &MakeNumbered<3>);
  RegisterActionMaker(1021, &MakeNumbered<4>);
  RegisterActionMaker(1021, &MakeNumbered<5>);
  // The check goes on after its first finding. 1018 comes after the larger 1020, and the second
  // 1021 is reported as well because an equal id also breaks the order.
  EXPECT_FALSE(CheckActionMakerOrder(readErrors_));
  ASSERT_EQ(ReadErrors().size(), 2u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_NE(ReadErrors()[0].message.find("1018 is registered after id 1020"), std::string::npos);
  EXPECT_NE(ReadErrors()[1].message.find("1021 is registered after id 1021"), std::string::npos);
  // The registry keeps the order of registration: the search misses 1018.
  EXPECT_EQ(ActionMakerCount(), 6);
  EXPECT_EQ(ActionMakerAt(3)->GetId(), 1018);
  EXPECT_FALSE(Find(1018));
}

TEST_F(RegistryTest, AReplacedMakerTakesTheIdsRecordAndANewIdItsPlace) {
  RegisterActionMaker(1002, &MakeNumbered<0>);
  RegisterActionMaker(1030, &MakeNumbered<1>);
  // 1030 exists, so its maker is exchanged. 1020, 1001 and 4000 are new and go to the middle,
  // front and end, while a null maker adds nothing. That leaves 1001, 1002, 1020, 1030 and 4000,
  // five records in ascending order.
  ReplaceActionMaker(1030, &MakeNumbered<2>);
  ReplaceActionMaker(1020, &MakeNumbered<3>);
  ReplaceActionMaker(1001, &MakeNumbered<4>);
  ReplaceActionMaker(4000, &MakeNumbered<0>);
  ReplaceActionMaker(4001, nullptr);
  EXPECT_EQ(ActionMakerCount(), 5);
  EXPECT_TRUE(CheckActionMakerOrder(readErrors_));
  EXPECT_EQ(NumberOf(Find(1030)), 2);
  EXPECT_EQ(NumberOf(Find(1020)), 3);
  EXPECT_EQ(NumberOf(Find(1001)), 4);
  EXPECT_EQ(NumberOf(Find(4000)), 0);
  EXPECT_FALSE(Find(4001));
}

TEST_F(RegistryTest, NullMakerIsNotRegistered) {
  RegisterActionMaker(1002, nullptr);
  EXPECT_EQ(ActionMakerCount(), 0);
}

TEST_F(RegistryTest, ClearReleasesEveryRecord) {
  RegisterActionMaker(1002, &MakeNumbered<0>);
  // This handle keeps the record alive across the clear. A count of 1 afterwards means that the
  // registry has given up its own reference.
  const ActionMakeInfo record = ActionMakerAt(0);
  ASSERT_TRUE(record);
  ClearActionMakers();
  EXPECT_EQ(ActionMakerCount(), 0);
  EXPECT_EQ(record->ReferenceCount(), 1);
  EXPECT_FALSE(ActionMakerAt(0));
}

TEST_F(RegistryTest, TwoActionsReadIntoOneSlotBecomeAGroupAndAThirdIsAppended) {
  // SetUp emptied the registry, so the flow actions have to be registered before the reader can
  // create any.
  RegisterFlowActions();
  ScriptBuilder script;
  script.Expr(StatusActionImp::kId, Long(0))
      .Expr(StatusActionImp::kId, Long(2))
      .Expr(StatusActionImp::kId, Long(4))
      .Expr(4711, Long(0));
  reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
  XiResAction slot;
  ASSERT_TRUE(reader_->Next());
  ASSERT_TRUE(CreateActionFromReader(slot, *reader_, root_));
  EXPECT_FALSE(slot->IsKindOf(XiResActionGroupImp::StaticClassId()));
  const XiResAction first = slot;
  ASSERT_TRUE(reader_->Next());
  ASSERT_TRUE(CreateActionFromReader(slot, *reader_, root_));
  ASSERT_TRUE(slot->IsKindOf(XiResActionGroupImp::StaticClassId()));
  ASSERT_TRUE(reader_->Next());
  ASSERT_TRUE(CreateActionFromReader(slot, *reader_, root_));
  const auto* group = static_cast<XiResActionGroupImp*>(slot.Get());
  ASSERT_EQ(group->ActionCount(), 3);
  // The group takes over the very action that was in the slot, not a copy, so the pointers are
  // equal.
  EXPECT_EQ(group->GetActionAt(0).Get(), first.Get());
  EXPECT_EQ(NumberOf(group->GetActionAt(1)), 2);
  EXPECT_EQ(NumberOf(group->GetActionAt(2)), 4);

  ASSERT_TRUE(reader_->Next());
  // A node that yields no action leaves the slot and its group as they were, so the raw group
  // pointer still holds here.
  EXPECT_FALSE(CreateActionFromReader(slot, *reader_, root_));
  EXPECT_EQ(group->ActionCount(), 3);
}

} // namespace

}  // namespace xiresactionregistrytest
