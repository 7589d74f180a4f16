// Conditional rules and master-detail processing read from table definitions:
// the branch the condition chooses runs, a nested condition refuses through
// its branch, and a change of an order walks its lines, updating them with
// values that read the order or deleting them, with progress and Cancel; a
// refused line refuses the order's change and puts the lines back, and so
// does an order write that fails after the walk.
#include "dbrules/XiDbIntegrityConditional.h"
#include "dbrules/XiDbIntegrityExpression.h"
#include "dbrules/XiDbIntegrityProcess.h"
#include "dbrules/tests/IntegrityTestSupport.h"

#include <gtest/gtest.h>

namespace xidbintegrityprocesstest {

namespace {

using namespace integritytest;

//! A progress that writes down what it is told and cancels at a position.
class Progress : public XiDbProgressBarImp {
public:
  // The list is borrowed, not owned: the test keeps it as a local and reads it after the walk, so
  // it must outlive this object.
  explicit Progress(std::vector<std::string>* heard, int32_t cancelAt) : heard_(heard), cancelAt_(cancelAt) {}
  // Zero for cancelAt_ means no cancelling, since the first half of the test fails. With 3,
  // positions 0 to 2 let the walk go on and position 3 or higher reports Cancel.
  bool IsCancelled() override { return cancelAt_ > 0 && position_ >= cancelAt_; }
  // The position is kept as well as written down, because IsCancelled compares against the last
  // one told.
  void SetPosition(int32_t position) override {
    position_ = position;
    heard_->push_back("position " + std::to_string(position));
  }
  // Steps are left out of the record on purpose of the comparison: a test that expects an exact
  // list sees positions, maximum, texts and titles, but no entry for a step.
  void SetStep(int32_t) override {}
  void SetMaximum(int32_t maximum) override { heard_->push_back("maximum " + std::to_string(maximum)); }
  void SetText(const XiString& text) override { heard_->push_back(std::string("text ") + text.GetText()); }
  void SetTitle(const XiString& text) override { heard_->push_back(std::string("title ") + text.GetText()); }

private:
  std::vector<std::string>* heard_;
  int32_t cancelAt_;
  int32_t position_ = 0;
};

//! The processing with a progress of the test's.
class ShownProcess : public XiDbIntegrityProcessImp {
public:
  ShownProcess(XiResNodeReader& reader, XiDbTableImp& master, XiExprContextImp* context)
      : XiDbIntegrityProcessImp(reader, master, context) {}
  // Without a list there is no progress at all, so tests that leave heard null run the walk with a
  // null progress. The object is handed over to the caller, while the list stays with the test.
  std::unique_ptr<XiDbProgressBarImp> MakeProgress() override {
    return heard ? std::make_unique<Progress>(heard, cancelAt) : nullptr;
  }

  // Static, because the process is built inside the registered maker and the test holds no pointer
  // to it. The values are read when MakeProgress runs, so a test may set them after the rule has
  // been read.
  static inline std::vector<std::string>* heard = nullptr;
  static inline int32_t cancelAt = 0;
};

// The same id registers the maker and marks the element built by Process(); both must agree, or
// the element would not reach ShownProcess.
constexpr int32_t kProcessId = 2127;

class XiDbIntegrityProcessTest : public OrderLines {
protected:
  // The maker has to be registered before a test reads a definition, since reading the element is
  // what creates the rule. Each fixture registers it again for its own test.
  XiDbIntegrityProcessTest() {
    RegisterIntegrityMaker(kProcessId, [](XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context) {
      return XiDbIntegrityCheck(new ShownProcess(reader, table, context));
    });
    // Static members outlast a test, so a list or a cancel position set by an earlier one would
    // otherwise change this walk.
    ShownProcess::heard = nullptr;
    ShownProcess::cancelAt = 0;
  }
  // By now the test body has ended and its local list is gone. Clearing the pointer keeps anything
  // that runs during the rest of the teardown from writing into it.
  ~XiDbIntegrityProcessTest() override { ShownProcess::heard = nullptr; }

  //! Lines of the order: Lines.OrderId = Orders.Id.
  XiExpr OfTheOrder() { return Name("Lines.OrderId").MakeEqual(Name("Orders.Id")); }
  //! Processing of the order's lines: Amount = Orders.Total (or a delete).
  XiResNode Process(bool remove, std::vector<XiResNode> more = {}) {
    // The detail table comes first, then the expression that selects its rows. The unknown table
    // test shows that a target needs a detail table that was found, so keep the name ahead of the
    // assignment.
    std::vector<XiResNode> children{defs.Name(2033, "Lines"), Expression(2076, OfTheOrder()),
                                    defs.Text(2125, "Lines")};
    // The two modes exclude each other here: a deleting process gets the flag and no assignment,
    // an updating one gets the target field with its expression and no flag.
    if (remove)
      children.push_back(defs.Bool(2126, true));
    else
      children.push_back(defs.Composite(2114, {defs.Name(2026, "Amount"), Expression(2102, Name("Orders.Total"))}));
    for (const XiResNode& child : more)
      children.push_back(child);
    return defs.Composite(kProcessId, children);
  }
  // The transaction stays open for the test that called this. An ASSERT in a helper leaves just
  // the helper, so after a failure here the test body still runs on. Both orders start with Total
  // 5 and Count 0.
  void AddOrders() {
    ASSERT_TRUE(database->BeginTransaction(false));
    ASSERT_TRUE(Insert(*orders, {Long(1), Long(5), Long(0)}));
    ASSERT_TRUE(Insert(*orders, {Long(2), Long(5), Long(0)}));
  }
  //! The orders, then lines 10 to 13 of order 1 and line 20 of order 2, each its id as amount.
  void AddOrdersAndLines() {
    AddOrders();
    // With the id as amount, a line that no rule touched is recognised at once in the records,
    // such as 13/1/13 beside 12/1/9.
    for (int32_t id = 10; id < 14; ++id)
      ASSERT_TRUE(Insert(*lines, {Long(id), Long(1), Long(id)}));
    ASSERT_TRUE(Insert(*lines, {Long(20), Long(2), Long(20)}));
  }
};

// Conditional rules ---------------------------------------------------------------------------

TEST_F(XiDbIntegrityProcessTest, ConditionalRuleRunsTheBranchItsConditionChooses) {
  // Lines of order 1 get Amount = 1, the others Amount = 2.
  ASSERT_TRUE(ReadRule(
      *lines, defs.Composite(XiDbIntegrityConditionalImp::kId,
                             {Expression(2102, Name("Lines.OrderId").MakeEqual(Num(1))),
                              defs.Composite(2123, {defs.Composite(XiDbAssignImp::kId, {defs.Name(2026, "Amount"),
                                                                                        Expression(2102, Num(1))})}),
                              defs.Composite(2124, {defs.Composite(XiDbAssignImp::kId, {defs.Name(2026, "Amount"),
                                                                                        Expression(2102, Num(2))})}),
                              defs.Name(2011, "Split")})));
  // A clean read reports nothing; the entries are printed on failure so that the cause shows up in
  // the test's output.
  EXPECT_TRUE(Entries(sink).empty()) << ::testing::PrintToString(Entries(sink));
  AddOrders();
  // OrderId 1 makes the condition true, so the then branch replaces the given 7 with 1.
  ASSERT_TRUE(Insert(*lines, {Long(10), Long(1), Long(7)}));
  // A null OrderId does not count as equal to 1, so the else branch runs and stores 2. A null
  // condition therefore chooses the else side and does not skip the rule.
  ASSERT_TRUE(Insert(*lines, {Long(11), Null(), Long(7)}));
  EXPECT_EQ(Records(*lines), "10/1/1 11/null/2");
  // The rule's own name compares with case; the branches' rules are found through it.
  EXPECT_TRUE(lines->FindIntegrityCheck("Split"));
  EXPECT_FALSE(lines->FindIntegrityCheck("split"));
}

// The outer rule decides whether the inner condition is asked at all. For order 1 the amount must
// be below 10; for other orders there is no limit.
TEST_F(XiDbIntegrityProcessTest, NestedConditionRefusesThroughTheThenBranch) {
  ASSERT_TRUE(ReadRule(*lines, defs.Composite(XiDbIntegrityConditionalImp::kId,
                                              {Expression(2102, Name("Lines.OrderId").MakeEqual(Num(1))),
                                               defs.Composite(2123, {defs.Composite(XiDbIntegrityExpressionImp::kId,
                                                                                    {Expression(2102, Name("Lines.Amount").MakeLess(Num(10))),
                                                                                     defs.Text(2115, "small lines only")})})})));
  AddOrders();
  // 1 = 1 chooses the then branch, and 50 < 10 fails there. The inner rule's own message reaches
  // the lines table's error, not a message of the conditional rule.
  EXPECT_FALSE(Insert(*lines, {Long(10), Long(1), Long(50)}));
  EXPECT_EQ(ErrorLine(lines->GetErrorRef()), "204: small lines only");
  EXPECT_TRUE(Insert(*lines, {Long(11), Long(1), Long(5)}));
  EXPECT_TRUE(Insert(*lines, {Long(12), Long(2), Long(50)})); // false and no else rules: passes
}

// The then branch holds the constant 0, which would refuse any change. The insert can pass only if
// that branch is not run when the condition is absent.
TEST_F(XiDbIntegrityProcessTest, ConditionalRuleWithoutConditionRunsNeitherBranch) {
  ASSERT_TRUE(ReadRule(*lines, defs.Composite(XiDbIntegrityConditionalImp::kId,
                                              {defs.Composite(2123, {defs.Composite(XiDbIntegrityExpressionImp::kId,
                                                                                    {Expression(2102, Num(0))})})})));
  AddOrders();
  EXPECT_TRUE(Insert(*lines, {Long(10), Long(1), Long(50)}));
}

TEST_F(XiDbIntegrityProcessTest, ConditionalRuleWhoseConditionDoesNotBindIsReportedKeptAndLetsEveryChangePass) {
  // The then branch refuses every change: it must not run without a condition.
  ASSERT_TRUE(ReadRule(*lines, defs.Composite(XiDbIntegrityConditionalImp::kId,
                                              {defs.Name(2011, "Odd"), Expression(2102, Name("Lines.Nothing").MakeEqual(Num(1))),
                                               defs.Composite(2123, {defs.Composite(XiDbIntegrityExpressionImp::kId,
                                                                                    {Expression(2102, Num(0)),
                                                                                     defs.Text(2115, "never")})})})));
  const std::vector<std::string> entries = Entries(sink);
  // Binding may report more than one entry, so just the first is checked, and of that just the
  // leading code.
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().rfind("101:", 0), 0u) << entries.front();
  const XiDbIntegrityCheck rule = lines->FindIntegrityCheck("Odd");
  ASSERT_TRUE(rule);
  // The rule stays findable by name, but its condition is empty. That is the state in which
  // neither branch runs.
  EXPECT_FALSE(static_cast<const XiDbIntegrityConditionalImp*>(rule.Get())->GetCondition());
  AddOrders();
  // Insert, update and delete are tried in turn, each row matching what the step before it stored.
  EXPECT_TRUE(Insert(*lines, {Long(10), Long(1), Long(50)}));
  EXPECT_TRUE(Update(*lines, {Long(10), Long(1), Long(50)}, {Long(10), Long(1), Long(60)}));
  EXPECT_TRUE(Delete(*lines, {Long(10), Long(1), Long(60)}));
}

// Master-detail processing --------------------------------------------------------------------

TEST_F(XiDbIntegrityProcessTest, OrderChangeUpdatesItsLinesFromTheOrder) {
  // The rule belongs to the orders table although it writes lines. It is read before there are any
  // rows, so the order inserts that follow find no lines to change.
  ASSERT_TRUE(ReadRule(*orders, Process(false)));
  EXPECT_TRUE(Entries(sink).empty()) << ::testing::PrintToString(Entries(sink));
  AddOrdersAndLines();
  ASSERT_TRUE(Update(*orders, {Long(1), Long(5), Long(0)}, {Long(1), Long(8), Long(0)}));
  EXPECT_EQ(Records(*lines), "10/1/8 11/1/8 12/1/8 13/1/8 20/2/20");
}

TEST_F(XiDbIntegrityProcessTest, DeleteModeDeletesTheSelectedLinesOnly) {
  ASSERT_TRUE(ReadRule(*orders, Process(true)));
  AddOrdersAndLines();
  ASSERT_TRUE(Update(*orders, {Long(1), Long(5), Long(0)}, {Long(1), Long(6), Long(0)}));
  EXPECT_EQ(Records(*lines), "20/2/20");
}

TEST_F(XiDbIntegrityProcessTest, ProgressCountsTheLinesAndCancelStopsTheWalk) {
  ASSERT_TRUE(ReadRule(*orders, Process(false)));
  AddOrdersAndLines();
  std::vector<std::string> heard;
  // Set after the rows are in, so that walks caused by inserting the orders leave nothing in the
  // list.
  ShownProcess::heard = &heard;
  ShownProcess::cancelAt = 3;
  // Cancel ends the walk early but is no refusal: the update of the order still succeeds.
  ASSERT_TRUE(Update(*orders, {Long(1), Long(5), Long(0)}, {Long(1), Long(9), Long(0)}));
  // The maximum is the count of selected lines, 4, and is told before the first line is done. A
  // position follows each finished line, so after position 3 the walk stops and no position 4 is
  // heard.
  EXPECT_EQ(heard, (std::vector<std::string>{"text 2001", "position 0", "title Lines", "maximum 4", "position 1",
                                             "position 2", "position 3"}));
  EXPECT_EQ(Records(*lines), "10/1/9 11/1/9 12/1/9 13/1/13 20/2/20");
}

TEST_F(XiDbIntegrityProcessTest, RefusedLineRefusesTheOrderAndPutsTheLinesBack) {
  ASSERT_TRUE(ReadRule(*orders, Process(false)));
  // The rows go in before the lines get their own rule, and that rule is limited to updates by its
  // keyword, so it meets just the changes made by the walk.
  AddOrdersAndLines();
  // Amount + Id < 113: lines 10 to 12 take 100, line 13 refuses it.
  ASSERT_TRUE(ReadRule(*lines, defs.Composite(XiDbIntegrityExpressionImp::kId,
                                              {Expression(2102, Name("Lines.Amount").MakeAdd(Name("Lines.Id")).MakeLess(Num(113))),
                                               defs.Text(2115, "line too dear"), defs.Keyword(2210, 2131)})));
  EXPECT_FALSE(Update(*orders, {Long(1), Long(5), Long(0)}, {Long(1), Long(100), Long(0)}));
  // The caller changed an order, so the line's message has to be readable from the orders table.
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "204: line too dear");
  EXPECT_EQ(Records(*orders), "1/5/0 2/5/0");
  EXPECT_EQ(Records(*lines), "10/1/10 11/1/11 12/1/12 13/1/13 20/2/20");
}

TEST_F(XiDbIntegrityProcessTest, FailedOrderWriteBringsTheDeletedLinesBack) {
  ASSERT_TRUE(ReadRule(*orders, Process(true)));
  AddOrdersAndLines();
  // Order 1 again: the key is taken, so the memory table refuses the write after the walk.
  EXPECT_FALSE(Insert(*orders, {Long(1), Long(0), Long(0)}));
  EXPECT_EQ(Records(*lines), "10/1/10 11/1/11 12/1/12 13/1/13 20/2/20");
}

TEST_F(XiDbIntegrityProcessTest, UnknownDetailTableAndTargetAreReported) {
  const XiResource reader = defs.ReaderOn(
      defs.Composite(kProcessId, {defs.Name(2033, "Nowhere"),
                                  defs.Composite(2114, {defs.Name(2026, "Amount"), Expression(2102, Num(1))})}),
      XiError(sink.Get()));
  // The element is recognised, so reading returns true even though its contents are reported.
  // Success here says nothing about whether the rule is whole.
  ASSERT_TRUE(orders->ReadProperty(*reader, scope.Get()));
  const std::vector<std::string> entries = Entries(sink);
  // One mistake gives two entries: the table is not found, and then the assignment, which has no
  // table to look its field up in, is reported as an unexpected property.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].rfind("101: 602", 0), 0u) << entries[0];
  EXPECT_EQ(entries[1].rfind("101: 618", 0), 0u) << entries[1];
  // Emptied so that the second definition's report can be compared as a whole list.
  sink->Clear();
  const XiResource second = defs.ReaderOn(
      defs.Composite(kProcessId, {defs.Name(2033, "Lines"),
                                  defs.Composite(2114, {defs.Name(2026, "Price"), Expression(2102, Num(1))})}),
      XiError(sink.Get()));
  ASSERT_TRUE(orders->ReadProperty(*second, scope.Get()));
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 2029 Price"}));
}

} // namespace

} // namespace xidbintegrityprocesstest
