// The browser interface refreshed by a control of its own (a list that took
// another current record, a tree that published its node's row): the window's
// context takes the changes before the controls do, so that a calculated row
// whose view's filter names a changed variable shows its new record; a refresh
// after the context's change cycle does not run it again.
#include "client/browser/XiBrScope.h"
#include "client/browser/controls/tests/BrowserControlsSupport.h"

#include "database/memory/XiDbMemoryTable.h"
#include "framework/controls/XiRectangle.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace XiBrInterfaceRefreshTest {

//! A rectangle whose hook keeps, at each refresh, the number of changes and Best's credit.
class ChangeCountingRectangle : public XiRectangleImp {
public:
  explicit ChangeCountingRectangle(std::function<int32_t()> credit)
      : XiRectangleImp(41, XiRect(50, 1, 60, 20)), credit_(std::move(credit)) {}
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override {
    if (!hookClass.Equals(XiBrHookImp::StaticClassId()))
      return XiRectangleImp::MakeHook(hookClass);
    return XiHandle<XiHookImp>(new Hook(this));
  }
  int32_t changes = -1;
  int32_t credit = -1;

private:
  class Hook : public XiBrHookImp {
  public:
    explicit Hook(ChangeCountingRectangle* owner) : XiBrHookImp(owner), owner_(owner) {}
    void Refresh(const XiVariableList& list) override {
      owner_->changes = list.Count();
      owner_->credit = owner_->credit_();
    }

  private:
    ChangeCountingRectangle* owner_;
  };
  std::function<int32_t()> credit_;
};

class XiBrInterfaceRefreshTest : public controlstest::ControlsTest {
protected:
  //! The window on Customers with the window variable Limit (150) and the calculated row Best: the
  //! first customer whose credit is above Limit. The customers 1, 2 and 3 have credits 100, 200, 300.
  void OpenWithBest() {
    Open("Window { TableReference( Shop.Customers ) }");
    auto& memory = static_cast<XiDbMemoryTableImp&>(*customers);
    for (const auto& [id, credit] : std::vector<std::pair<int32_t, int32_t>>{{1, 100}, {2, 200}, {3, 300}}) {
      const XiDbRow record = XiDbRowImp::MakeForTable(memory);
      ASSERT_TRUE(ConvertValue(XiValue::InitFromLong(id), record->FindColumn(XiString("Id"))->GetValue()));
      ASSERT_TRUE(ConvertValue(XiValue::InitFromLong(credit), record->FindColumn(XiString("Credit"))->GetValue()));
      ASSERT_TRUE(memory.DriverInsert(*record, true));
    }
    XiBrContextImp& context = Interface().GetContext();
    limit_ = XiResVariable(new XiResScriptVariableImp(XiString("Limit"), XiValue::InitFromLong(150)));
    ASSERT_TRUE(context.AddVariable(limit_, true));
    actiontest::ScriptBuilder element;
    element.Open(3149)
        .Open(3152)
        .Name(2011, "Best")
        .Name(2033, "Customers")
        .Expr(2076, actiontest::Binary(XiExprOperator::Greater, actiontest::Id("Best.Credit"), actiontest::Id("Limit")))
        .Close(3152)
        .Close(3149);
    const XiResource reader(new XiResourceImp(element.Root(), readErrors_));
    ASSERT_TRUE(reader->Next());
    SetGlobalDatabaseScope(shop);
    context.ReadCalculatedRow(*reader, &Interface());
    ASSERT_TRUE(context.FindFieldByName(XiString("Best"))) << ::testing::PrintToString(ReadErrors());
    context.BindRows();
    ASSERT_EQ(BestCredit(), 200);
    probe_ = new ChangeCountingRectangle([this] { return BestCredit(); });
    Interface().AddChild(XiControl(probe_));
  }
  void TearDown() override {
    SetGlobalDatabaseScope(XiDbDatabase());
    ControlsTest::TearDown();
  }
  int32_t BestCredit() const {
    const XiDbAccessRow best = Interface().GetContext().FindFieldByName(XiString("Best"));
    return best->GetRow()->FindColumn(XiString("Credit"))->GetValue().AsLong();
  }
  XiVariableList LimitChanged(int32_t value) const {
    limit_->GetValue()->CopyFrom(*XiValue::InitFromLong(value));
    XiVariableList changes;
    changes.Append(XiVariable(limit_.Get()));
    return changes;
  }

  XiResVariable limit_;
  ChangeCountingRectangle* probe_ = nullptr; //!< held by the window
};

//! The changes the controls take after Limit changed: Limit, then one member per Customers field
//! of the calculated row that moved to another record.
constexpr int32_t kChangesWithBestMoved = 1 + 5;

TEST_F(XiBrInterfaceRefreshTest, ARefreshByAControlLetsTheContextFollowTheChangesFirst) {
  OpenWithBest();
  Interface().Refresh(LimitChanged(250));
  EXPECT_EQ(BestCredit(), 300);
  EXPECT_EQ(probe_->credit, 300); // the controls see the row the context has positioned
  EXPECT_EQ(probe_->changes, kChangesWithBestMoved);
}

TEST_F(XiBrInterfaceRefreshTest, ARefreshWithoutChangesLeavesTheContextAlone) {
  OpenWithBest();
  (void)LimitChanged(250);
  Interface().Refresh(XiVariableList());
  EXPECT_EQ(BestCredit(), 200);
  EXPECT_EQ(probe_->changes, 0);
}

TEST_F(XiBrInterfaceRefreshTest, TheChangesOfTheContextsCycleAreNotTakenAgain) {
  OpenWithBest();
  XiVariableList changes = LimitChanged(250);
  Interface().ApplyChanges(changes);
  EXPECT_EQ(BestCredit(), 300);
  EXPECT_EQ(probe_->changes, kChangesWithBestMoved); // a second cycle would add the members again
}

} // namespace XiBrInterfaceRefreshTest
