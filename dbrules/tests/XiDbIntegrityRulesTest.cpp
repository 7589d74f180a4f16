// Conditions, assignments and running totals read from table definitions and
// run by the table's inserts, updates and deletes: refusals with the rule's
// message, assigned values seen by later conditions, order totals kept over
// inserts, deletes and moves of lines, a parent that refuses its new total,
// a driver write that fails after the rules ran, switching rules off, and
// definitions that cannot make a whole rule.
#include "dbrules/XiDbIntegrityExpression.h"
#include "dbrules/XiDbRunningTotal.h"
#include "dbrules/tests/IntegrityTestSupport.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

namespace integritytest {

// Exercises rules along one path: an element is built, ReadRule reads it into the lines or orders
// table, rows are changed, and the stored rows are compared as text such as "10/1/60" for id,
// order and amount. The rules run before the table's own write, so a refusal or a failed write
// must leave both tables as they were. Changes need an open transaction, which AddOrders or the
// test begins. Definition mistakes end up in the shared sink, while refused changes are read from
// the error of the table that was changed.
XI_DEFINE_IDENTITY(RecordingClient)

} // namespace integritytest

namespace xidbintegrityrulestest {

namespace {

using namespace integritytest;

class XiDbIntegrityRulesTest : public OrderLines {
protected:
  //! A condition on the lines: Amount <= 100, "too much", with the when keyword (0: none).
  XiResNode Condition(int32_t when, const char* name = "Limit") {
    std::vector<XiResNode> children{Expression(2102, Name("Lines.Amount").MakeLessOrEqual(Num(100))),
                                    defs.Text(2115, "too much"), defs.Name(2011, name)};
    // Zero leaves the keyword out altogether, which is how the tests reach the rule's default.
    if (when != 0)
      children.push_back(defs.Keyword(2210, when));
    return defs.Composite(XiDbIntegrityExpressionImp::kId, children);
  }
  //! The lines' running total onto their order: Total += Amount, Count += 1.
  XiResNode Total(const char* name = "Totals") {
    // A line of amount 30 adds 30 to its order's Total and 1 to its Count. The targets are fields
    // of Orders, reached over the foreign key "Order", while the expressions read the line.
    return defs.Composite(
        XiDbRunningTotalImp::kId,
        {defs.Name(2042, "Order"), defs.Composite(2122, {defs.Name(2026, "Total"), Expression(2102, Name("Lines.Amount"))}),
         defs.Composite(2122, {defs.Name(2026, "Count"), Expression(2102, Num(1))}), defs.Name(2011, name)});
  }
  // Both orders start at 0/0, so what the records show later was put there by the running total.
  // The transaction is left open for the test to go on in.
  void AddOrders() {
    ASSERT_TRUE(database->BeginTransaction(false));
    ASSERT_TRUE(Insert(*orders, {Long(1), Long(0), Long(0)}));
    ASSERT_TRUE(Insert(*orders, {Long(2), Long(0), Long(0)}));
  }
  std::string LineError() const { return ErrorLine(lines->GetErrorRef()); }
};

// Each case pairs a keyword with the changes it should make the condition refuse; the label
// becomes part of the test's name.
struct WhenCase {
  const char* label;
  int32_t keyword;
  bool refusesInsert;
  bool refusesUpdate;
};

// Labels must differ and hold only letters, digits or underscores, since GoogleTest builds test
// names from them. The last case shows that an unknown keyword acts like none at all, and the test
// expects no report for it.
const WhenCase kWhenCases[] = {
    {"Both", 2211, true, true},
    {"InsertOnly", 2147, true, false},
    {"UpdateOnly", 2131, false, true},
    {"Default", 0, true, true},
    {"OtherKeywordKeepsDefault", 2999, true, true},
};

class XiDbIntegrityWhenTest : public XiDbIntegrityRulesTest, public ::testing::WithParamInterface<WhenCase> {};

TEST_P(XiDbIntegrityWhenTest, ConditionRunsOnTheChangesItsWhenNames) {
  const WhenCase& when = GetParam();
  ASSERT_TRUE(ReadRule(*lines, Condition(when.keyword)));
  EXPECT_TRUE(Entries(sink).empty()) << ::testing::PrintToString(Entries(sink));
  // No orders are needed: the lines used here have a null OrderId.
  ASSERT_TRUE(database->BeginTransaction(false));
  // 500 breaks the limit of 100, so whether the insert passes depends on the keyword alone.
  EXPECT_EQ(Insert(*lines, {Long(1), Null(), Long(500)}), !when.refusesInsert);
  if (when.refusesInsert) {
    EXPECT_EQ(LineError(), "204: too much");
  }
  // 50 is within the limit and goes in under each keyword, giving the update a stored line to work
  // on.
  ASSERT_TRUE(Insert(*lines, {Long(2), Null(), Long(50)}));
  // The old row is valid and the new one, at 150, is not. A refusal therefore shows that the
  // condition looks at the new values.
  EXPECT_EQ(Update(*lines, {Long(2), Null(), Long(50)}, {Long(2), Null(), Long(150)}), !when.refusesUpdate);
  EXPECT_TRUE(Delete(*lines, {Long(2), Null(), Long(50)})); // deletes always pass
}

INSTANTIATE_TEST_SUITE_P(Keywords, XiDbIntegrityWhenTest, ::testing::ValuesIn(kWhenCases),
                         [](const ::testing::TestParamInfo<WhenCase>& info) { return std::string(info.param.label); });

TEST_F(XiDbIntegrityRulesTest, ConditionSeesWhatAnEarlierAssignmentWrote) {
  // Amount = Id * 60, then Amount <= 100: line 1 gets 60 and passes, line 2 gets 120.
  ASSERT_TRUE(ReadRule(*lines, defs.Composite(XiDbAssignImp::kId, {defs.Name(2026, "amount"),
                                                                   Expression(2102, Name("Lines.Id").MakeMultiply(Num(60))),
                                                                   defs.Name(2011, "Price")})));
  ASSERT_TRUE(ReadRule(*lines, Condition(0)));
  ASSERT_TRUE(lines->GetIntegrityCheck()) << ::testing::PrintToString(Entries(sink));
  // A second rule on the same table turns its check into a group that holds both. Code that casts
  // GetIntegrityCheck() to one kind of rule depends on there being a single rule.
  ASSERT_TRUE(lines->GetIntegrityCheck()->IsKindOf(XiDbIntegrityGroupImp::StaticClassId()));
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(Insert(*lines, {Long(1), Null(), Long(7)}));
  EXPECT_FALSE(Insert(*lines, {Long(2), Null(), Long(7)}));
  EXPECT_EQ(LineError(), "204: too much");
  EXPECT_EQ(Records(*lines), "1/null/60");
  // The update runs the assignment too; an insert-only one would not.
  EXPECT_TRUE(Update(*lines, {Long(1), Null(), Long(60)}, {Long(1), Null(), Long(5)}));
  EXPECT_EQ(Records(*lines), "1/null/60");
}

TEST_F(XiDbIntegrityRulesTest, InsertOnlyAssignmentLeavesUpdatesAlone) {
  // The target gets the constant 9, but the flag limits the assignment to inserts.
  ASSERT_TRUE(ReadRule(*lines, defs.Composite(XiDbAssignImp::kId, {defs.Name(2026, "Amount"), defs.Bool(2147, true),
                                                                   Expression(2102, Num(9))})));
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Insert(*lines, {Long(1), Null(), Long(1)}));
  // The old row is given with 9, not the inserted 1, because the insert had already replaced it.
  // The update's own 3 is stored unchanged.
  ASSERT_TRUE(Update(*lines, {Long(1), Null(), Long(9)}, {Long(1), Null(), Long(3)}));
  EXPECT_EQ(Records(*lines), "1/null/3");
}

TEST_F(XiDbIntegrityRulesTest, RunningTotalFollowsInsertsDeletesAndMoves) {
  ASSERT_TRUE(ReadRule(*lines, Total()));
  EXPECT_TRUE(Entries(sink).empty()) << ::testing::PrintToString(Entries(sink));
  AddOrders();
  ASSERT_TRUE(Insert(*lines, {Long(10), Long(1), Long(30)}));
  ASSERT_TRUE(Insert(*lines, {Long(11), Long(1), Long(12)}));
  ASSERT_TRUE(Insert(*lines, {Long(12), Null(), Long(99)})); // no order: nothing to total
  // 30 + 12 = 42 over two lines. The 99 of the line without an order appears in neither total.
  EXPECT_EQ(Records(*orders), "1/42/2 2/0/0");
  // A change within one order moves the total by the difference: 42 - 12 + 20 = 50, while Count
  // stays at 2.
  ASSERT_TRUE(Update(*lines, {Long(11), Long(1), Long(12)}, {Long(11), Long(1), Long(20)}));
  EXPECT_EQ(Records(*orders), "1/50/2 2/0/0");
  // A move subtracts the old values from the old order and adds the new ones to the new order: 50
  // - 30 = 20 with one line left, and 0 + 30 = 30 with one line.
  ASSERT_TRUE(Update(*lines, {Long(10), Long(1), Long(30)}, {Long(10), Long(2), Long(30)})); // moved
  EXPECT_EQ(Records(*orders), "1/20/1 2/30/1");
  // From no order to order 2 there is only something to add: 30 + 1 = 31 and a second line.
  ASSERT_TRUE(Update(*lines, {Long(12), Null(), Long(99)}, {Long(12), Long(2), Long(1)})); // given an order
  // From order 1 to none there is only something to subtract: 20 - 20 = 0, and no line is left.
  ASSERT_TRUE(Update(*lines, {Long(11), Long(1), Long(20)}, {Long(11), Null(), Long(20)})); // taken out
  EXPECT_EQ(Records(*orders), "1/0/0 2/31/2");
  // A delete takes off what the line had added: 31 - 30 = 1, with one line remaining.
  ASSERT_TRUE(Delete(*lines, {Long(10), Long(2), Long(30)}));
  EXPECT_EQ(Records(*orders), "1/0/0 2/1/1");
  ASSERT_TRUE(database->CommitTransaction(true));
}

TEST_F(XiDbIntegrityRulesTest, UpdateThatChangesNoAmountLeavesTheOrderUnwritten) {
  ASSERT_TRUE(ReadRule(*lines, Total()));
  AddOrders();
  ASSERT_TRUE(Insert(*lines, {Long(10), Long(1), Long(30)}));
  // Committed before the client is added, so that the order inserts and the first total are not
  // among the changes it hears.
  ASSERT_TRUE(database->CommitTransaction(true));
  Calls heard;
  orders->AddClient(XiDbClient(new RecordingClient(&heard)), XiDbRow(), XiExpr(), 31);
  ASSERT_TRUE(database->BeginTransaction(false));
  // The same line stored again: its order is found but the total stays.
  ASSERT_TRUE(Update(*lines, {Long(10), Long(1), Long(30)}, {Long(10), Long(1), Long(30)}));
  ASSERT_TRUE(database->CommitTransaction(true));
  // Nothing heard means the order was not written, not merely written with equal values. This
  // spares the order's clients and rules a change that is none.
  EXPECT_TRUE(heard.empty());
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Update(*lines, {Long(10), Long(1), Long(30)}, {Long(10), Long(1), Long(31)}));
  ASSERT_TRUE(database->CommitTransaction(true));
  // The single entry shows one write of the order for the line's change, with Total up by 31 - 30
  // = 1 and Count untouched.
  EXPECT_EQ(heard, (Calls{"update 1/30/1 -> 1/31/1"}));
}

TEST_F(XiDbIntegrityRulesTest, OrderThatRefusesItsTotalRefusesTheLine) {
  ASSERT_TRUE(ReadRule(*lines, Total()));
  // The limit is a rule of the orders table, so it meets the totals only when the running total
  // updates an order.
  ASSERT_TRUE(ReadRule(*orders, defs.Composite(XiDbIntegrityExpressionImp::kId,
                                               {Expression(2102, Name("Orders.Total").MakeLessOrEqual(Num(100))),
                                                defs.Text(2115, "order over its limit")})));
  AddOrders();
  ASSERT_TRUE(Insert(*lines, {Long(10), Long(1), Long(60)}));
  // 60 + 60 = 120 is over 100. The order refuses its update, and the line's insert fails with it.
  EXPECT_FALSE(Insert(*lines, {Long(11), Long(1), Long(60)}));
  // The message comes from the rule on orders but is read from the lines table, which is the one
  // the caller changed.
  EXPECT_EQ(LineError(), "204: order over its limit");
  // The new total would be 60 - 60 + 160 = 160, so an update is held to the order's limit just as
  // an insert is.
  EXPECT_FALSE(Update(*lines, {Long(10), Long(1), Long(60)}, {Long(10), Long(1), Long(160)}));
  // Moving onto the order that refuses gives the old order its amounts back.
  ASSERT_TRUE(Insert(*lines, {Long(12), Long(2), Long(70)}));
  // Order 1 would reach 60 + 70 = 130 and refuses, by which time order 2 has given up its 70. It
  // must get amount and count back, as 2/70/1 shows.
  EXPECT_FALSE(Update(*lines, {Long(12), Long(2), Long(70)}, {Long(12), Long(1), Long(70)}));
  EXPECT_EQ(Records(*orders), "1/60/1 2/70/1");
  EXPECT_EQ(Records(*lines), "10/1/60 12/2/70");
}

TEST_F(XiDbIntegrityRulesTest, FailedDriverWriteTakesTheTotalBack) {
  ASSERT_TRUE(ReadRule(*lines, Total()));
  AddOrders();
  ASSERT_TRUE(Insert(*lines, {Long(10), Long(1), Long(60)}));
  // The total is added before the write is tried, so order 2 had gone to 5/1 and has to return to
  // 0/0 when the write fails.
  EXPECT_FALSE(Insert(*lines, {Long(10), Long(2), Long(5)})); // the key is taken: the memory table refuses
  EXPECT_EQ(Records(*orders), "1/60/1 2/0/0");
  EXPECT_FALSE(Delete(*lines, {Long(77), Long(1), Long(60)})); // no such line
  EXPECT_EQ(Records(*orders), "1/60/1 2/0/0");
}

TEST_F(XiDbIntegrityRulesTest, SwitchingRulesOffByNameAndForTheTable) {
  ASSERT_TRUE(ReadRule(*lines, Condition(0)));
  ASSERT_TRUE(ReadRule(*lines, Total("Totals")));
  // A group finds its members by name whatever the case, and GetName still gives the name as it
  // was defined.
  const XiDbIntegrityCheck limit = lines->FindIntegrityCheck("LIMIT");
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->GetName(), XiString("Limit"));
  EXPECT_FALSE(lines->FindIntegrityCheck("Nothing"));
  AddOrders();
  // Switching off one member lets its check pass, while the other rules of the group go on
  // working.
  limit->SetEnabled(false);
  lines->FindIntegrityCheck("Totals")->SetEnabled(false); // a running total keeps running
  ASSERT_TRUE(Insert(*lines, {Long(10), Long(1), Long(500)}));
  // 500 is over the limit and was stored, and the order was totalled although "Totals" had been
  // switched off by name.
  EXPECT_EQ(Records(*orders), "1/500/1 2/0/0");
  limit->SetEnabled(true);
  EXPECT_FALSE(Insert(*lines, {Long(11), Long(1), Long(500)}));
  lines->EnableIntegrityChecks(false); // the group: every member passes
  ASSERT_TRUE(Insert(*lines, {Long(11), Long(1), Long(500)}));
  EXPECT_EQ(Records(*orders), "1/500/1 2/0/0");
}

// One definition that yields no rule, with the start of the report it should cause.
struct BadRuleCase {
  const char* label;
  int32_t kind;      //!< 0: the assignment of a target, 1: a condition, 2: an unknown id
  const char* name;  //!< target field, identifier or foreign key
  const char* entry; //!< the report, "" for none
};

// The first entry names the missing field and the table it was looked for in. The second comes
// from the reader's own report of a property nobody took.
const BadRuleCase kBadRules[] = {
    {"AssignmentToNoField", 0, "Price", "101: 2028 Price Lines"},
    {"UnknownKind", 2, "", "101: 618"},
};

class XiDbIntegrityBadRuleTest : public XiDbIntegrityRulesTest, public ::testing::WithParamInterface<BadRuleCase> {
protected:
  // Builds the element for the case's kind; the name is used where that kind has a place for one.
  XiResNode Element(const BadRuleCase& bad) {
    switch (bad.kind) {
    case 0: return defs.Composite(XiDbAssignImp::kId, {defs.Name(2026, bad.name), Expression(2102, Num(1))});
    case 1: return defs.Composite(XiDbIntegrityExpressionImp::kId, {Expression(2102, Name(bad.name).MakeLess(Num(1)))});
    default: return defs.Composite(2999, {defs.Name(2011, "Odd")});
    }
  }
};

TEST_P(XiDbIntegrityBadRuleTest, ReportedWithThePlaceAndNoRuleKept) {
  const BadRuleCase& bad = GetParam();
  const XiResource reader = defs.ReaderOn(Element(bad), XiError(sink.Get()));
  // False means that the table does not know the property, and reporting it is then left to the
  // caller. An assignment to a missing field is known and reported by the rule's own reading.
  if (!lines->ReadProperty(*reader, scope.Get()))
    (void)reader->ReportUnexpectedProperty(); // as the table's definition reader does
  // An assignment without its target is dropped entirely, whereas a condition that does not bind
  // is kept and passes all changes.
  EXPECT_FALSE(lines->GetIntegrityCheck());
  const std::vector<std::string> entries = Entries(sink);
  ASSERT_FALSE(entries.empty());
  // Searching backwards from position 0 can match only at the start, so this compares a prefix and
  // lets further detail follow.
  EXPECT_EQ(entries.front().rfind(bad.entry, 0), 0u) << entries.front();
}

INSTANTIATE_TEST_SUITE_P(Definitions, XiDbIntegrityBadRuleTest, ::testing::ValuesIn(kBadRules),
                         [](const ::testing::TestParamInfo<BadRuleCase>& info) { return std::string(info.param.label); });

TEST_F(XiDbIntegrityRulesTest, ConditionThatDoesNotBindIsReportedKeptAndLetsEveryChangePass) {
  ASSERT_TRUE(ReadRule(*lines, defs.Composite(XiDbIntegrityExpressionImp::kId,
                                              {defs.Name(2011, "Odd"), Expression(2102, Name("Nothing").MakeLess(Num(1)))})));
  const std::vector<std::string> entries = Entries(sink);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().rfind("101:", 0), 0u) << entries.front();
  // The rule remains in the table under its name although it has no working condition.
  ASSERT_TRUE(lines->FindIntegrityCheck("Odd"));
  AddOrders();
  // 500 stands for any amount: with nothing bound there is nothing to refuse it.
  EXPECT_TRUE(Insert(*lines, {Long(10), Long(1), Long(500)}));
}

TEST_F(XiDbIntegrityRulesTest, ConditionBindsWhenTheTableIsPreparedSoItSeesNamesMadeAfterIt) {
  // Read by hand and not through ReadRule, because the variable has to be declared between the
  // reading of the definition and the preparing of the table.
  const XiResource reader = defs.ReaderOn(
      defs.Composite(XiDbIntegrityExpressionImp::kId,
                     {defs.Name(2011, "Limit"), Expression(2102, Name("Lines.Amount").MakeLess(Name("limit")))}),
      XiError(sink.Get()));
  ASSERT_TRUE(lines->ReadProperty(*reader, scope.Get()));
  // Declared once the definition is read, as a name of a later part of the schema would be.
  const XiResVariable limit(new XiResScriptVariableImp(XiString("limit"), XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
  ASSERT_TRUE(scope->AddVariable(limit));
  // The scope and the test share the variable, so a value set after AddVariable is the one the
  // condition reads.
  limit->SetValue(XiValue::InitFromLong(100));
  lines->SetErrorObject(lines->GetErrorRef());
  // Here the condition's names are bound. Before this call "limit" is known to the scope but the
  // condition has not looked it up.
  lines->PrepareChecks();
  // The message after << is evaluated only if the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Entries(sink).empty()) << Entries(sink).front();
  ASSERT_TRUE(lines->FindIntegrityCheck("Limit"));
  AddOrders();
  EXPECT_TRUE(Insert(*lines, {Long(10), Long(1), Long(99)}));
  // The comparison is strict: 99 < 100 passes and 100 < 100 does not, which also proves that the
  // bound name gives 100 and not an empty value.
  EXPECT_FALSE(Insert(*lines, {Long(11), Long(1), Long(100)}));
}

TEST_F(XiDbIntegrityRulesTest, TotalOverNoForeignKeyIsReportedKeptWithoutItemsAndTouchesNoOrder) {
  ASSERT_TRUE(ReadRule(*lines, defs.Composite(XiDbRunningTotalImp::kId,
                                              {defs.Name(2042, "Customer"),
                                               defs.Composite(2122, {defs.Name(2026, "Total"), Expression(2102, Num(1))}),
                                               defs.Name(2011, "Totals")})));
  // Only the missing key is reported. Its items are dropped without an entry of their own, since
  // without the key there is no table to find their targets in.
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 2029 Customer"}));
  const XiDbIntegrityCheck rule = lines->FindIntegrityCheck("Totals");
  ASSERT_TRUE(rule);
  const auto* total = static_cast<const XiDbRunningTotalImp*>(rule.Get());
  EXPECT_FALSE(total->GetForeignKey());
  // With no items and no key, the rule stays in the table but has nothing to write.
  EXPECT_EQ(total->ItemCount(), 0);
  AddOrders();
  ASSERT_TRUE(Insert(*lines, {Long(10), Long(1), Long(60)}));
  // The line changes its order as well as its amount, the case in which a working total would
  // touch two orders.
  ASSERT_TRUE(Update(*lines, {Long(10), Long(1), Long(60)}, {Long(10), Long(2), Long(70)}));
  ASSERT_TRUE(Delete(*lines, {Long(10), Long(2), Long(70)}));
  EXPECT_EQ(Records(*orders), "1/0/0 2/0/0");
}

TEST_F(XiDbIntegrityRulesTest, TotalItemWithoutATargetIsDroppedAndTheOthersKept) {
  ASSERT_TRUE(ReadRule(*lines, defs.Composite(XiDbRunningTotalImp::kId,
                                              {defs.Name(2042, "Order"),
                                               defs.Composite(2122, {defs.Name(2026, "Missing"), Expression(2102, Num(1))}),
                                               defs.Composite(2122, {defs.Name(2026, "Count"), Expression(2102, Num(1))})})));
  // The table named is Orders, not Lines: a total's target is looked up in the table the foreign
  // key leads to.
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 2028 Missing Orders"}));
  // The cast holds because this is the table's only rule, which is then kept directly and not
  // inside a group.
  const auto* total = static_cast<const XiDbRunningTotalImp*>(lines->GetIntegrityCheck().Get());
  ASSERT_EQ(total->ItemCount(), 1);
  AddOrders();
  ASSERT_TRUE(Insert(*lines, {Long(10), Long(2), Long(60)}));
  // Count went up by 1 and Total stayed 0, so the item that was kept works without the dropped
  // one.
  EXPECT_EQ(Records(*orders), "1/0/0 2/0/1");
}

} // namespace

} // namespace xidbintegrityrulestest
