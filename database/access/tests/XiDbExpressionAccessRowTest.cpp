// The filter parser and expression access rows: conditions without side
// effects, records found by a condition, the queries a surely false
// restriction saves, order columns, the change client and copies.
#include "database/access/XiDbExpressionAccessRow.h"

#include "core/XiVariableList.h"
#include "database/access/XiDbFilterExprParser.h"
#include "database/access/tests/DbAccessSupport.h"
#include "database/views/tests/DbViewSupport.h"
#include "script/XiResScriptVariable.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

namespace {

using dbviewtest::CountingTable;

// The name may be qualified, as in Cust.Code: the access row before the dot, the column after it.
XiExpr Name(const char* name) { return XiExprIdentifierImp::Make(name); }
XiExpr Number(int32_t number) { return XiExprValueImp::Make(XiValue::InitFromLong(number)); }
XiExpr Binary(XiExprOperator op, const XiExpr& left, const XiExpr& right) { return XiExprBinaryImp::Make(op, left, right); }

// One expression and whether the filter parser must refuse it. A function pointer is kept instead
// of the expression, so each expression is built when its test runs and not during static
// initialization.
struct FilterCase {
  const char* label;
  XiExpr (*make)();
  bool refused;
};

// PostIncrement puts the operator below a comparison and PreDecrement puts it at the top, so
// refusal must not depend on the depth. Member and index access have no side effect and must not
// be refused.
const FilterCase kFilterCases[] = {
    {"Comparisons", [] { return Binary(XiExprOperator::And, Binary(XiExprOperator::Equal, Name("a"), Number(1)),
                                       Binary(XiExprOperator::Greater, Name("b"), Number(2))); }, false},
    {"Assignment", [] { return Binary(XiExprOperator::Assign, Name("a"), Number(1)); }, true},
    {"CompoundAssignment", [] { return Binary(XiExprOperator::AddAssign, Name("a"), Number(1)); }, true},
    {"PostIncrement", [] { return Binary(XiExprOperator::Greater, XiExprUnaryImp::Make(XiExprOperator::PostIncrement, Name("i")), Number(3)); }, true},
    {"PreDecrement", [] { return XiExprUnaryImp::Make(XiExprOperator::PreDecrement, Name("i")); }, true},
    {"MemberAndIndex", [] { return Binary(XiExprOperator::Index, Binary(XiExprOperator::Member, Name("a"), Name("b")), Number(0)); }, false},
};

class XiDbFilterExprParserTest : public ::testing::TestWithParam<FilterCase> {
protected:
  dbtest::MessageTexts texts;
};

TEST_P(XiDbFilterExprParserTest, RefusesOperatorsWithSideEffects) {
  const XiResVariableContext scope(new XiResVariableContextImp());
  // The names are declared so that an unknown name cannot be the cause of the message checked
  // below.
  for (const char* name : {"a", "b", "i"})
    EXPECT_TRUE(scope->AddVariable(XiResVariable(new XiResScriptVariableImp(name, XiValue::InitFromLong(1))), false));
  const XiHandle<XiDbFilterExprParserImp> parser(new XiDbFilterExprParserImp(scope, 0));
  (void)GetParam().make()->ResolveNames(*parser);
  const std::string message = parser->GetErrorSink()->GetMessage().GetText();
  // This checks both directions: a refused case must leave exactly this message, and an accepted
  // case must not.
  EXPECT_EQ(message == "2188", GetParam().refused) << message;
  if (GetParam().refused) {
    EXPECT_EQ(parser->GetErrorSink()->GetCode(), 1);
  }
  EXPECT_TRUE(parser->IsKindOf(XiResExprParserImp::StaticClassId()));
}

INSTANTIATE_TEST_SUITE_P(Operators, XiDbFilterExprParserTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.label); });

class XiDbExpressionAccessRowTest : public ::testing::Test {
protected:
  XiDbExpressionAccessRowTest() {
    XiResExprParserImp::InstallAsNameResolver();
    customers->Put({7, 70});
    customers->Put({8, 80});
    // The first access row of the group becomes the master. The row is then entered in the group
    // as well, so that conditions bound through the group's context can name the columns of both.
    row = XiHandle<XiDbExpressionAccessRowImp>(new XiDbExpressionAccessRowImp("Cust", customers.Get(), group->AccessRowAt(0)));
    EXPECT_TRUE(group->AddAccessRow(XiDbAccessRow(row.Get()), XiError()));
  }
  ~XiDbExpressionAccessRowTest() override { SetNameResolverMaker(nullptr); }

  //! Cust.Code == Orders.Customer && Orders.Kind == 2
  XiExpr Condition() {
    return Binary(XiExprOperator::And, Binary(XiExprOperator::Equal, Name("Cust.Code"), Name("Orders.Customer")),
                  Binary(XiExprOperator::Equal, Name("Orders.Kind"), Number(2)));
  }
  // Writing the three values tells nobody; the call to PropagateChange at the end is what makes
  // the row look for its record.
  void Master(int32_t customer, int32_t kind) {
    const XiDbRow main = group->GetMainRow();
    main->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(1));
    main->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(customer));
    main->ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromLong(kind));
    group->AccessRowAt(0)->PropagateChange();
  }

  dbtest::MessageTexts texts;
  // The table logs the ranges it opens; the tests read log.opens to tell a real query from a saved
  // one.
  XiHandle<CountingTable> customers{new CountingTable("Customers", {"Code", "Rank"})};
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Customer", "Kind"})};
  XiDbRowGroup group{new XiDbRowGroupImp(*orders)};
  XiHandle<XiDbExpressionAccessRowImp> row;
};

TEST_F(XiDbExpressionAccessRowTest, TheConditionFindsTheRecordAndASurelyFalseOneOpensNoRange) {
  row->SetCondition(Condition(), group->GetContext());
  ASSERT_TRUE(row->GetBoundCondition());
  // With neither fixed values nor a join to add, the restriction is the bound condition object
  // itself.
  EXPECT_EQ(row->GetRestriction().Get(), row->GetBoundCondition().Get());
  EXPECT_EQ(row->GetRelationKind(), 31);
  EXPECT_TRUE(row->DependsOn(*group->AccessRowAt(0)));
  Master(8, 2);
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "8/80");
  EXPECT_EQ(customers->log.opens, 1);
  Master(8, 2); // the record still meets the condition
  EXPECT_EQ(customers->log.opens, 1);
  Master(7, 3); // Orders.Kind == 2 fails whatever the customer holds
  EXPECT_EQ(customers->log.opens, 1);
  // Emptying the row needs no range: customer 8 disappears while the count stays at 1.
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "null/null");
}

TEST_F(XiDbExpressionAccessRowTest, ARereadListsTheColumnsThatChanged) {
  row->SetCondition(Condition(), group->GetContext());
  // With a saved row present, a reread compares twice, which is why the count further down is 4.
  row->EnsureSavedRow();
  Master(7, 2);
  XiVariableList same;
  row->Refetch(same);
  EXPECT_EQ(same.Count(), 0);
  // The master is changed without telling its dependents, so the explicit Refetch is the only
  // reading that happens.
  group->GetMainRow()->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(8));
  XiVariableList other;
  row->Refetch(other);
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "8/80");
  ASSERT_EQ(other.Count(), 4); // against the saved row, then against the previous values
  // Code goes from 7 to 8 and Rank from 70 to 80. Each comparison lists both columns and the list
  // keeps duplicates, so two times two makes four.
  EXPECT_EQ(other.At(0).Get(), row->GetRow()->ColumnAt(0)->GetVariable().Get());
}

TEST_F(XiDbExpressionAccessRowTest, AnAssignmentIsRefusedAndTheConditionStaysUnbound) {
  row->SetCondition(Binary(XiExprOperator::Assign, Name("Cust.Code"), Number(1)), group->GetContext());
  EXPECT_FALSE(row->GetBoundCondition());
  // The source expression survives a failed binding; the error itself is left in the sink of the
  // context that was passed in.
  EXPECT_TRUE(row->GetConditionSource());
  EXPECT_TRUE(ExprSinkHasError(group->GetContext().GetErrorSink()));
}

TEST_F(XiDbExpressionAccessRowTest, OrderColumnsSkipTheKeyFieldsTheConditionFixes) {
  // The lower-case name still finds Cust.Code. The equality pins the only key field to one value,
  // so sorting by it would add nothing and no order column is given.
  row->SetCondition(Binary(XiExprOperator::Equal, Name("cust.code"), Name("Orders.Customer")), group->GetContext());
  XiDbSortOrderImp fixed;
  row->AddOrderColumns(fixed, 1);
  EXPECT_EQ(fixed.ColumnCount(), 0);
  // Under an Or the code may be the order's customer or 0, so it is no longer fixed and the key
  // field has to come back as an order column.
  row->SetCondition(Binary(XiExprOperator::Or, Binary(XiExprOperator::Equal, Name("Cust.Code"), Name("Orders.Customer")),
                           Binary(XiExprOperator::Equal, Name("Cust.Code"), Number(0))),
                    group->GetContext());
  XiDbSortOrderImp free;
  row->AddOrderColumns(free, 1);
  ASSERT_EQ(free.ColumnCount(), 1);
  EXPECT_EQ(free.ColumnAt(0)->GetPosition()->GetColumnIndex(), 0);
}

TEST_F(XiDbExpressionAccessRowTest, TheClientMakesTheRowReadAgain) {
  row->SetCondition(Condition(), group->GetContext());
  Master(7, 2);
  const XiDbClient client(new XiDbExpressionAccessRowClientImp(row.Get()));
  row->SetClient(client);
  customers->AddClient(client, row->GetRow(), XiExpr(), kChangeUpdate);
  // The record changes behind the row's back. The 7/70 it shows still meets the condition, so an
  // ordinary change of the master would keep it; only the client forces a second range.
  customers->records[0] = {7, 71};
  client->RowUpdated(*customers, *row->GetRow(), *row->GetRow());
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "7/71");
  EXPECT_EQ(customers->log.opens, 2);
  // The main access row is not an expression access row, so this client holds no row and its
  // notification must open nothing.
  const XiDbClient other(new XiDbExpressionAccessRowClientImp(group->AccessRowAt(0).Get()));
  EXPECT_EQ(static_cast<XiDbExpressionAccessRowClientImp&>(*other).GetRow(), nullptr);
  other->TableRefreshed(*customers, nullptr);
  EXPECT_EQ(customers->log.opens, 2);
  row->SetClient(XiDbClient()); // the old client leaves the table
  EXPECT_EQ(customers->GetClientCount(), 0);
}

TEST_F(XiDbExpressionAccessRowTest, ACopiedGroupHasItsOwnConditionOverItsColumns) {
  row->SetCondition(Condition(), group->GetContext());
  const XiDbRowGroup copy(new XiDbRowGroupImp(*group));
  ASSERT_EQ(copy->AccessRowCount(), 2);
  // Index 0 is the main row of the copy and index 1 the clone of the expression row; the unchecked
  // cast relies on that order.
  auto& copied = static_cast<XiDbExpressionAccessRowImp&>(*copy->AccessRowAt(1));
  ASSERT_TRUE(copied.GetBoundCondition());
  EXPECT_NE(copied.GetBoundCondition().Get(), row->GetBoundCondition().Get());
  const XiDbRow main = copy->GetMainRow();
  main->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(8));
  main->ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromLong(2));
  copy->AccessRowAt(0)->PropagateChange();
  // The copy finds customer 8 through its own main row. A condition still tied to the columns of
  // the source group would have compared nulls, as the source's main row was never filled.
  EXPECT_EQ(dbtest::Describe(*copied.GetRow()), "8/80");
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "null/null");
}

} // namespace
