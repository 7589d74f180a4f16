// Set access rows: the first record a record set links to the master's
// record, read again on every master change, with change lists and copies.
#include "database/access/XiDbSetAccessRow.h"

#include "core/XiVariableList.h"
#include "database/access/tests/DbAccessSupport.h"
#include "database/views/tests/DbViewSupport.h"

#include <gtest/gtest.h>

namespace {

using dbviewtest::CountingTable;

//! Links a member (Id, Owner) to the owner whose Id its Owner holds; it
//! writes down the start row's first value and the flag of every request.
class LinkingSet : public XiDbSetImp {
  XI_CHAINED_IDENTITY(LinkingSet, XiDbSetImp)
public:
  LinkingSet(CountingTable& owners, CountingTable& members) : XiDbSetImp("Link", &owners, &members), members_(members) {}

  XiDbRange MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable) override {
    requests.push_back(std::to_string(row.ColumnAt(0)->GetValue().AsLong()) + (fromSecondTable ? " second" : " first"));
    const XiDbRowGroup group(new XiDbRowGroupImp(members_));
    const XiExpr owner = group->GetMainRow()->GetColumn(1).MakeVariableExpression().MakeEqual(
        XiExpr::MakeLiteral(XiValue::InitCopy(*row.ColumnAt(0)->GetValue())));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(owner, group));
    return members_.MakeRange(*arguments);
  }

  std::vector<std::string> requests;

private:
  CountingTable& members_;
};

XI_DEFINE_IDENTITY(LinkingSet)

class XiDbSetAccessRowTest : public ::testing::Test {
protected:
  XiDbSetAccessRowTest() {
    owners->Put({1, 10});
    owners->Put({2, 20});
    members->Put({100, 1});
    members->Put({101, 1});
    members->Put({200, 2});
  }
  void Owner(int32_t index) {
    owners->Fill(index, *group->GetMainRow());
    group->AccessRowAt(0)->PropagateChange();
  }
  LinkingSet& Set() { return static_cast<LinkingSet&>(*set); }

  dbtest::MessageTexts texts;
  XiHandle<CountingTable> owners{new CountingTable("Owners", {"Id", "Size"})};
  XiHandle<CountingTable> members{new CountingTable("Members", {"Id", "Owner"})};
  XiDbSet set{new LinkingSet(*owners, *members)};
  XiDbRowGroup group{new XiDbRowGroupImp(*owners)};
  XiDbAccessRow row{new XiDbSetAccessRowImp("Member", group->AccessRowAt(0), set, members.Get())};
};

TEST_F(XiDbSetAccessRowTest, TheRowShowsTheFirstRecordLinkedToTheMastersRecord) {
  EXPECT_EQ(row->GetMaster().Get(), group->AccessRowAt(0).Get());
  EXPECT_EQ(row->GetRelationKind(), 30);
  EXPECT_TRUE(row->DependsOn(*group->AccessRowAt(0)));
  Owner(1);
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "200/2");
  // The set starts from the master's record, on the set's first table.
  EXPECT_EQ(Set().requests, (std::vector<std::string>{"2 first"}));
  Owner(1); // unchanged values: read again all the same
  EXPECT_EQ(Set().requests.size(), 2u);
  Owner(0);
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "100/1");
}

TEST_F(XiDbSetAccessRowTest, NoLinkedRecordEmptiesTheRowButNotItsSavedRow) {
  row->EnsureSavedRow();
  Owner(0);
  members->records.clear();
  XiVariableList changed;
  static_cast<XiDbSetAccessRowImp&>(*row).Refetch(changed);
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "null/null");
  EXPECT_EQ(dbtest::Describe(*row->GetSavedRow()), "100/1");
  EXPECT_EQ(changed.Count(), 2);
}

TEST_F(XiDbSetAccessRowTest, ChangeListsWithoutTheMastersColumnsChangeNothing) {
  Owner(0);
  const XiDbAccessRow follower(new dbtest::FollowingRow("Next", owners.Get(), row));
  XiVariableList unrelated;
  unrelated.Append(row->GetRow()->ColumnAt(0)->GetVariable());
  row->CollectChanges(unrelated);
  EXPECT_EQ(unrelated.Count(), 1);
  EXPECT_EQ(Set().requests.size(), 1u);
  XiVariableList masterChanged;
  masterChanged.Append(group->GetMainRow()->ColumnAt(0)->GetVariable());
  owners->Fill(1, *group->GetMainRow());
  row->CollectChanges(masterChanged);
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "200/2");
  EXPECT_EQ(masterChanged.Count(), 5); // the master's, the two changed, and every column without a saved row
}

TEST_F(XiDbSetAccessRowTest, ACopiedGroupAttachesTheCopyToItsMaster) {
  ASSERT_TRUE(group->AddAccessRow(row, XiError()));
  const XiDbRowGroup copy(new XiDbRowGroupImp(*group));
  ASSERT_EQ(copy->AccessRowCount(), 2);
  const XiDbAccessRow& copied = copy->AccessRowAt(1);
  ASSERT_TRUE(copied->IsKindOf(XiDbSetAccessRowImp::StaticClassId()));
  EXPECT_EQ(copied->GetMaster().Get(), copy->AccessRowAt(0).Get());
  EXPECT_EQ(static_cast<XiDbSetAccessRowImp&>(*copied).GetSet().Get(), set.Get());
  owners->Fill(1, *copy->GetMainRow());
  copy->AccessRowAt(0)->PropagateChange();
  EXPECT_EQ(dbtest::Describe(*copied->GetRow()), "200/2");
}

} // namespace
