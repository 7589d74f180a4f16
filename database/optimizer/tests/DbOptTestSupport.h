// Test doubles of the optimizer tests: tables with a record count of their
// own, indexes, keys and foreign keys built by name, row groups over them,
// a trace writer that keeps its lines, and aggregate lists.
#pragma once

#include "core/XiArray.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/optimizer/XiDbOptBinder.h"
#include "database/optimizer/XiDbOptExpr.h"
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptRule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace opttest {

//! A table that reports the record count it is given (-1: not known).
class CountedTable : public dbtest::FakeTable {
  XI_CHAINED_IDENTITY(CountedTable, dbtest::FakeTable)
public:
  CountedTable(const char* name, int32_t records) : dbtest::FakeTable(name, nullptr), records_(records) {}
  int32_t GetRecordCount() override { return records_; }

private:
  int32_t records_;
};

using Table = XiHandle<CountedTable>;

//! LongInt fields; a primary key (with its index, the first) on the first field.
inline Table MakeTable(const char* name, std::vector<const char*> fields, int32_t records) {
  Table table(new CountedTable(name, records));
  for (const char* field : fields)
    EXPECT_TRUE(table->AddField(dbtest::Field(field), true));
  EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {fields.front()})));
  return table;
}

//! An index over the named fields; a '-' before a name makes it descending.
inline XiDbIndex MakeIndex(XiDbTableImp& table, const char* name, std::vector<const char*> fields) {
  XiDbIndex index(new XiDbIndexImp(name, false));
  for (const char* field : fields) {
    const bool descending = field[0] == '-';
    index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table.FindField(descending ? field + 1 : field), descending)));
  }
  return index;
}

inline XiDbIndex AddIndex(XiDbTableImp& table, const char* name, std::vector<const char*> fields) {
  XiDbIndex index = MakeIndex(table, name, fields);
  EXPECT_TRUE(table.AddIndex(index));
  return index;
}

using dbtest::Link;

//! A row group with one access row per table, the first the main one.
inline XiDbRowGroup MakeRowGroup(std::vector<XiDbTableImp*> tables) {
  XiDbRowGroup group(new XiDbRowGroupImp(*tables.front()));
  for (size_t index = 1; index < tables.size(); ++index)
    EXPECT_TRUE(group->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp(XiString(), tables[index])), XiError()));
  return group;
}

inline XiDbArrayPosition Pos(int32_t row, int32_t column) {
  return XiDbArrayPosition(new XiDbArrayPositionImp(row, column));
}

inline void AppendPositions(XiDbOptPositionList& list, std::vector<std::pair<int32_t, int32_t>> positions) {
  for (const auto& [row, column] : positions)
    list.Append(Pos(row, column));
}

inline XiDbOptKeyProp Key(std::vector<std::pair<int32_t, int32_t>> positions, bool descending = false) {
  XiDbOptKeyProp key(new XiDbOptKeyPropImp());
  for (const auto& [row, column] : positions)
    key->Append(XiDbOptKeyAttr(new XiDbOptKeyAttrImp(Pos(row, column), descending)));
  return key;
}

inline XiDbOptPhysicalProp Sorted(std::vector<std::pair<int32_t, int32_t>> positions) {
  return XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp(Key(positions), XiDbOptPhysicalPropImp::kSorted));
}

inline XiDbOptPhysicalProp AnyOrder() { return XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp()); }

inline XiDbOptCost Cost(double value) { return XiDbOptCost(new XiDbOptCostImp(value)); }

//! Properties of the cardinality with one logical row per (row index, column count).
inline XiDbOptLogicalProp Props(double cardinality, std::vector<std::pair<int32_t, int32_t>> rows = {}) {
  XiDbOptLogicalProp props(new XiDbOptLogicalPropImp(cardinality, 0.0));
  for (const auto& [row, columns] : rows) {
    XiDbOptLogicalRow logicalRow(new XiDbOptLogicalRowImp());
    for (int32_t column = 0; column < columns; ++column)
      logicalRow->Append(Pos(row, column));
    props->AddRow(logicalRow);
  }
  return props;
}

inline XiDbOptExpr Node(XiDbOptOpImp* op, const XiDbOptExpr& a = XiDbOptExpr(), const XiDbOptExpr& b = XiDbOptExpr(),
                        const XiDbOptExpr& c = XiDbOptExpr()) {
  return XiDbOptExpr(new XiDbOptExprImp(XiDbOptOp(op), a, b, c));
}

inline XiDbOptExpr Attribute(int32_t row, int32_t column) { return Node(new XiDbOptAttributeOpImp(Pos(row, column))); }
inline XiDbOptExpr Long(int32_t number) { return Node(new XiDbOptValueOpImp(XiValue::InitFromLong(number))); }
inline XiDbOptExpr Compare(XiExprOperator op, const XiDbOptExpr& left, const XiDbOptExpr& right) {
  return Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(op)), left, right);
}

//! Keeps the trace lines written while it lives.
class TraceLines {
public:
  TraceLines() {
    Lines().clear();
    XiDbOptSetTraceWriter([](const char* line) { Lines().push_back(line); });
  }
  ~TraceLines() { XiDbOptSetTraceWriter(nullptr); }
  TraceLines(const TraceLines&) = delete;
  TraceLines& operator=(const TraceLines&) = delete;

  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
};

//! An aggregate list built from (function code, argument) pairs.
class FakeAggregates : public XiDbAggregateListImp {
public:
  void Add(int32_t functionCode, const XiExpr& argument) {
    XiDbAggregateListImp::Add(XiDbAggregate(new XiDbAggregateImp(XiString(), functionCode, argument, argument, false)));
  }
};

//! The lines of the plan the group's winners make for the property: each
//! physical operator's trace line, then its inputs' plans one level deeper.
//! "<none>" where a group has no plan for what is asked of it.
inline void PlanLines(const XiDbOptGroupImp& group, const XiDbOptPhysicalProp& required, int32_t level,
                      std::vector<std::string>& lines) {
  const XiDbOptWinner winner = group.GetWinner(*required);
  if (!winner || !winner->GetPlan()) {
    lines.push_back(std::string(size_t(2 * level), ' ') + "<none>");
    return;
  }
  const XiDbOptMultiExprImp& plan = *winner->GetPlan();
  {
    TraceLines trace;
    plan.GetOp()->Trace(level);
    lines.insert(lines.end(), TraceLines::Lines().begin(), TraceLines::Lines().end());
  }
  if (plan.GetOp()->IsKindOf(XiDbOptItemOpImp::StaticClassId()))
    return; // a predicate: its items are not plans
  for (int32_t input = 0; input < plan.InputCount(); ++input) {
    bool possible = false;
    XiDbOptPhysicalProp inputRequired =
        plan.GetOp()->GetInputRequirement(required, plan.InputAt(input)->GetLogicalProps(), input, possible);
    if (!inputRequired)
      inputRequired = AnyOrder();
    PlanLines(*plan.InputAt(input), inputRequired, level + 1, lines);
  }
}

//! Four tables in one row group, for search tests on hand-built memos:
//!   0 Orders (Id, Customer, Total)  1000 rows
//!   1 Customers (Id, Name)            50 rows
//!   2 Items (Id, Order, Qty)        4000 rows
//!   3 Parts (Id, Price)              100 rows
//! each with its primary key (and index) on Id.
class SearchFixture : public ::testing::Test {
protected:
  SearchFixture() = default;
  ~SearchFixture() override { EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 0); }

  XiDbOptExpr Get(int32_t row) {
    return Node(new XiDbOptGetOpImp(XiDbTable(tables_[size_t(row)].Get()), row, group_));
  }
  XiDbOptExpr Join(const XiDbOptExpr& left, const XiDbOptExpr& right,
                   std::vector<std::pair<int32_t, int32_t>> leftColumns,
                   std::vector<std::pair<int32_t, int32_t>> rightColumns, int32_t kind = XiDbOptEqJoinOpImp::kInner,
                   const XiExpr& condition = XiExpr()) {
    XiDbOptPositionList l(10);
    XiDbOptPositionList r(10);
    AppendPositions(l, std::move(leftColumns));
    AppendPositions(r, std::move(rightColumns));
    return Node(new XiDbOptEqJoinOpImp(l, r, kind, condition), left, right);
  }
  XiDbOptExpr Select(const XiDbOptExpr& relation, const XiDbOptExpr& predicate) {
    return Node(new XiDbOptSelectOpImp(), relation, predicate);
  }
  XiDbOptExpr Equal(int32_t row, int32_t column, int32_t value) {
    return Compare(XiExprOperator::Equal, Attribute(row, column), Long(value));
  }
  XiDbOptExpr And(const XiDbOptExpr& a, const XiDbOptExpr& b) { return Compare(XiExprOperator::And, a, b); }
  //! Copies the tree in as the root.
  XiDbOptGroup Root(const XiDbOptExpr& tree) {
    XiDbOptGroup root;
    (void)space_.CopyIn(*tree, root);
    space_.SetRootGroup(root);
    return root;
  }
  //! The first binding of the rule's pattern on the expression; empty when none.
  static XiDbOptExpr Bind(const XiDbOptRuleImp& rule, const XiDbOptMultiExpr& expression) {
    XiDbOptBinder binder(expression, rule.GetPattern());
    return binder.Advance() ? binder.ExtractExpr() : XiDbOptExpr();
  }
  //! Whether the rule binds the expression and its first binding may be
  //! rewritten: the test on the memo's expressions (MayRewrite) and the
  //! condition on the tree both hold. The test before the tree must never
  //! refuse what the condition allows (a refused binding is a plan lost).
  static bool BindsAndHolds(const XiDbOptRuleImp& rule, const XiDbOptMultiExpr& expression) {
    XiDbOptBinder binder(expression, rule.GetPattern());
    if (!binder.Advance())
      return false;
    const XiDbOptContextImp context(AnyOrder(), Cost(-1.0), false);
    const bool early = rule.MayRewrite(*expression, binder);
    const bool held = rule.Condition(*binder.ExtractExpr(), *expression, context);
    EXPECT_TRUE(early || !held) << "refused before its tree was made, allowed on the tree";
    return early && held;
  }
  //! The rule's substitute of the first binding, as trace lines; empty
  //! when it does not bind or its condition fails.
  static std::vector<std::string> Rewrite(const XiDbOptRuleImp& rule, const XiDbOptMultiExpr& expression) {
    const XiDbOptExpr binding = Bind(rule, expression);
    const XiDbOptContextImp context(AnyOrder(), Cost(-1.0), false);
    if (!binding || !rule.Condition(*binding, *expression, context))
      return {};
    int32_t state = 0;
    const XiDbOptExpr substitute = rule.NextSubstitute(*binding, AnyOrder(), state);
    EXPECT_EQ(state, 0);
    TraceLines lines;
    substitute->Trace(0);
    return TraceLines::Lines();
  }
  std::vector<std::string> Plan(const XiDbOptPhysicalProp& required) {
    std::vector<std::string> lines;
    PlanLines(*space_.GetRootGroup(), required, 0, lines);
    return lines;
  }

  dbtest::MessageTexts texts_;
  std::vector<Table> tables_{MakeTable("Orders", {"Id", "Customer", "Total"}, 1000),
                             MakeTable("Customers", {"Id", "Name"}, 50),
                             MakeTable("Items", {"Id", "Order", "Qty"}, 4000), MakeTable("Parts", {"Id", "Price"}, 100)};
  XiDbRowGroup group_ = MakeRowGroup({tables_[0].Get(), tables_[1].Get(), tables_[2].Get(), tables_[3].Get()});
  XiDbOptSearchSpaceImp space_;
};

} // namespace opttest
