// The list's empty-list rules and filling options: the targets of a rule for
// an empty list and of one for a list with rows follow the view's rows as
// records come and go (on a file database); a rule read before the list's
// table watches the view the list gets; a rule without a view leaves its
// targets; a refill without position keeping starts at the first record, and
// with first row current makes that record current.
#include "client/browser/lists/XiBrChangeEmptyList.h"
#include "client/browser/lists/tests/ListTestSupport.h"

namespace XiBrListChangeRulesTest {

namespace {

using listtest::Rows;

constexpr const char* kFields = "Field { Id( 30 ) Top( 320 ) Left( 8 ) Width( 160 ) } "
                                "Field { Id( 31 ) Top( 350 ) Left( 8 ) Width( 160 ) }";
constexpr const char* kColumn = " Column { Value( Customers.Name ) }";

class ListChangeRulesTest : public listtest::ListTest {
protected:
  bool Enabled(int32_t id) const {
    const XiControl control = window_->GetInterface()->FindControl(id);
    EXPECT_TRUE(control) << "no control " << id;
    return control && control->IsEnabled();
  }
  //! Whether 30 (the empty rule's target) and 31 (the rows rule's) are enabled.
  std::vector<bool> States() const { return {Enabled(30), Enabled(31)}; }
  XiBrChangeEmptyListImp& Rule(size_t index) const {
    EXPECT_LT(index, List().GetChangeRules().size());
    return static_cast<XiBrChangeEmptyListImp&>(*List().GetChangeRules().at(index));
  }
};

TEST_F(ListChangeRulesTest, TheTargetsFollowWhetherTheViewHoldsRowsAsRecordsComeAndGo) {
  Open(std::string("Table( Shop.Customers ) WhenEmpty { Control( 30 ) } WhenRows { Control( 31 ) }") + kColumn,
       kFields);
  EXPECT_EQ(States(), (std::vector<bool>{true, false})) << "an empty list at open";
  Insert(1, "Ada", "London");
  EXPECT_EQ(States(), (std::vector<bool>{false, true})) << "after the first insert";
  Insert(2, "Blaise", "Clermont");
  Delete(1);
  EXPECT_EQ(States(), (std::vector<bool>{false, true})) << "one record left";
  Delete(2);
  EXPECT_EQ(States(), (std::vector<bool>{true, false})) << "the last record deleted";
}

TEST_F(ListChangeRulesTest, ARefillAppliesTheRules) {
  Insert(1, "Ada", "London");
  Open(std::string("Table( Shop.Customers ) WhenEmpty { Control( 30 ) } WhenRows { Control( 31 ) }") + kColumn,
       kFields);
  ASSERT_EQ(States(), (std::vector<bool>{false, true}));
  AddVariable("Limit", XiValue::InitFromLong(5));
  XiResActionArgument filter;
  filter.SetExpression(actiontest::Binary(XiExprOperator::Greater, actiontest::Id("Customers.Id"),
                                          actiontest::Id("Limit")));
  ASSERT_TRUE(filter.Bind(*List().GetContext()));
  List().SetFilter(filter.GetExpression()); // no record passes: the view is read again, the list refills
  EXPECT_EQ(States(), (std::vector<bool>{true, false}));
}

TEST_F(ListChangeRulesTest, ARuleReadBeforeTheTableWatchesTheViewTheListGets) {
  Insert(1, "Ada", "London");
  Open(std::string("WhenRows { Control( 31 ) } Table( Shop.Customers )") + kColumn, kFields);
  ASSERT_EQ(List().GetChangeRules().size(), 1u);
  EXPECT_EQ(Rule(0).GetView().Get(), List().GetView().Get());
  EXPECT_FALSE(Rule(0).EnablesWhenEmpty());
  EXPECT_TRUE(Enabled(31));
  Delete(1);
  EXPECT_FALSE(Enabled(31));
}

TEST_F(ListChangeRulesTest, ARuleWithoutAViewLeavesItsTargets) {
  Open(std::string("WhenEmpty { Control( 30 ) } WhenRows { Control( 31 ) }") + kColumn, kFields);
  ASSERT_FALSE(List().GetView());
  window_->GetInterface()->FindControl(30)->SetEnabled(false);
  List().UpdateChangeRules();
  EXPECT_EQ(States(), (std::vector<bool>{false, true}));
}

TEST_F(ListChangeRulesTest, AStrayElementOfARuleIsReportedAndTheOtherTargetsStay) {
  Open(std::string("Table( Shop.Customers ) WhenEmpty { Stray( 1 ) Control( 30 ) MenuItem( 7 ) }") + kColumn,
       kFields);
  const std::string reported = Reported();
  EXPECT_NE(reported.find("618"), std::string::npos) << reported;
  ASSERT_EQ(List().GetChangeRules().size(), 1u);
  EXPECT_EQ(Rule(0).GetTargets().size(), 2u);
  EXPECT_TRUE(Rule(0).EnablesWhenEmpty());
}

TEST_F(ListChangeRulesTest, ACopyWatchesTheSameViewAndTheOperationsTheRuleLeavesChangeNothing) {
  Open(std::string("Table( Shop.Customers ) WhenRows { Control( 31 ) }") + kColumn, kFields);
  const XiBrChange copy = Rule(0).Clone();
  ASSERT_TRUE(copy && copy->IsKindOf(XiBrChangeEmptyListImp::StaticClassId()));
  const auto& rule = static_cast<const XiBrChangeEmptyListImp&>(*copy);
  EXPECT_EQ(rule.GetView().Get(), List().GetView().Get());
  EXPECT_FALSE(rule.EnablesWhenEmpty());
  EXPECT_EQ(rule.GetTargets().size(), 1u);
  // Operations the rule does not override: no effect on what it applies.
  copy->Notify(1, 2);
  copy->Bind(*List().GetContext());
  window_->GetInterface()->FindControl(31)->SetEnabled(true);
  copy->ApplyToWindow(*window_->GetInterface()->GetOwnerWindow(), *List().GetContext());
  EXPECT_FALSE(Enabled(31)) << "the empty view greys the rows rule's target";
}

struct RefillCase {
  const char* name;
  const char* options;
  const char* firstShown; //!< after five rows down and a refill
  const char* current;    //!< the fourth row was current before the refill
};

const RefillCase kRefillCases[] = {
    {"KeepsTheRecordShownFirst", "", "C106", "C108"},
    {"WithoutPositionKeepingStartsAtTheFirstRecord", "NoPositionKeeping( True )", "C101", "C108"},
    {"WithFirstRowCurrentMakesTheFirstRecordCurrent", "NoPositionKeeping( True ) FirstRowCurrent( True )", "C101",
     "C101"},
    {"FirstRowCurrentAloneKeepsThePlace", "FirstRowCurrent( True )", "C106", "C108"},
};

class ListRefillOptionTest : public listtest::ListTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(ListRefillOptionTest, ARefill) {
  for (int32_t id = 1; id <= 60; ++id)
    Insert(id, ("C" + std::to_string(100 + id)).c_str(), "Town");
  Open(std::string("Table( Shop.Customers ) ") + GetParam().options + kColumn);
  EXPECT_EQ(List().KeepsNoPosition(), std::string(GetParam().options).find("NoPosition") != std::string::npos);
  (void)xi_scroll(List().GetXiObject(), 5); // five rows down
  ASSERT_EQ(Shown().front(), "C106");
  List().SetCurrentRowByIndex(3);
  ASSERT_EQ(CurrentName(), "C108");
  List().Refresh();
  EXPECT_EQ(Shown().front(), GetParam().firstShown);
  EXPECT_EQ(CurrentName(), GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListRefillOptionTest, ::testing::ValuesIn(kRefillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListChangeRulesTest, TheDefaultActionsAreReadAndBound) {
  Open(std::string("Table( Shop.Customers ) DefaultActions { Status( 0 ) }") + kColumn);
  EXPECT_TRUE(List().GetDefaultActions());
  EXPECT_EQ(Reported(), "");
}

} // namespace

} // namespace XiBrListChangeRulesTest
