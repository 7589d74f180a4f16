// Copying query trees into the optimizer's memo: chain joins (each table
// joined to the one before it) and star joins (every table joined to the
// first) of 2 to 8 tables, under a selection whose predicate is an AND of 1
// to 6 column-equals-constant conjuncts. Each iteration makes a search
// space, copies the tree in and releases everything. The counters give the
// memo's size: "groups", "expressions" and "buckets". This is the baseline
// for the search over the same trees. Build without sanitizers for figures
// worth comparing.
#include "database/model/XiDbTable.h"
#include "database/optimizer/XiDbOptExpr.h"
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFieldCount = 8;

class BenchTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(BenchTable, XiDbTableImp)
public:
  BenchTable(const XiString& name, int32_t records) : XiDbTableImp(name, nullptr), records_(records) {}
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(); }
  int32_t GetRecordCount() override { return records_; }

private:
  int32_t records_;
};

XI_DEFINE_IDENTITY(BenchTable)

//! Eight tables of eight LongInt fields, keyed on the first, of growing size.
const std::vector<XiDbTable>& Tables() {
  static const std::vector<XiDbTable> tables = [] {
    InstallExprNodeMakers();
    std::vector<XiDbTable> made;
    for (int32_t number = 0; number < 8; ++number) {
      XiDbTable table(new BenchTable(XiString(("T" + std::to_string(number)).c_str()), 1000 * (number + 1)));
      for (int32_t field = 0; field < kFieldCount; ++field) {
        const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
        domain->SetTypeCode(XiTypeCode::LongInt);
        (void)table->AddField(
            XiDbField(new XiDbFieldImp(("c" + std::to_string(field)).c_str(), XiValueType(domain.Get()))), true);
      }
      XiDbKey key(new XiDbKeyImp("Primary", false));
      key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("c0"), false)));
      (void)table->AddKey(key);
      made.push_back(table);
    }
    return made;
  }();
  return tables;
}

XiDbArrayPosition Position(int32_t row, int32_t column) {
  return XiDbArrayPosition(new XiDbArrayPositionImp(row, column));
}

XiDbOptExpr Node(XiDbOptOpImp* op, const XiDbOptExpr& a = XiDbOptExpr(), const XiDbOptExpr& b = XiDbOptExpr()) {
  return XiDbOptExpr(new XiDbOptExprImp(XiDbOptOp(op), a, b));
}

//! A left-deep join of the tables, then a selection of the conjuncts.
XiDbOptExpr BuildQuery(int32_t tables, int32_t conjuncts, bool star, const XiDbRowGroup& rowGroup) {
  XiDbOptExpr tree = Node(new XiDbOptGetOpImp(Tables()[0], 0, rowGroup));
  for (int32_t row = 1; row < tables; ++row) {
    XiDbOptPositionList left(10);
    XiDbOptPositionList right(10);
    // A chain joins each table's c1 to the next one's key; a star joins the
    // first table's column i to table i's key.
    left.Append(star ? Position(0, row % kFieldCount) : Position(row - 1, 1));
    right.Append(Position(row, 0));
    tree = Node(new XiDbOptEqJoinOpImp(left, right, XiDbOptEqJoinOpImp::kInner), tree,
                Node(new XiDbOptGetOpImp(Tables()[size_t(row)], row, rowGroup)));
  }
  XiDbOptExpr predicate;
  for (int32_t conjunct = 0; conjunct < conjuncts; ++conjunct) {
    const XiDbOptExpr comparison =
        Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(XiExprOperator::Equal)),
             Node(new XiDbOptAttributeOpImp(Position(conjunct % tables, 2 + conjunct % 6))),
             Node(new XiDbOptValueOpImp(XiValue::InitFromLong(conjunct * 17))));
    predicate = predicate ? Node(new XiDbOptComparisonOpImp(ExprOperatorIndex(XiExprOperator::And)), predicate,
                                 comparison)
                          : comparison;
  }
  return Node(new XiDbOptSelectOpImp(), tree, predicate);
}

XiDbRowGroup RowGroup(int32_t tables) {
  XiDbRowGroup group(new XiDbRowGroupImp(*Tables()[0]));
  for (int32_t row = 1; row < tables; ++row)
    (void)group->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp(XiString(), Tables()[size_t(row)].Get())), XiError());
  return group;
}

void CopyIntoMemo(benchmark::State& state, bool star) {
  const int32_t tables = int32_t(state.range(0));
  const int32_t conjuncts = int32_t(state.range(1));
  const XiDbRowGroup rowGroup = RowGroup(tables);
  const XiDbOptExpr query = BuildQuery(tables, conjuncts, star, rowGroup);
  uint32_t groups = 0;
  uint32_t expressions = 0;
  uint32_t buckets = 0;
  for (auto _ : state) {
    XiDbOptSearchSpace space(new XiDbOptSearchSpaceImp());
    XiDbOptGroup root;
    benchmark::DoNotOptimize(space->CopyIn(*query, root));
    space->SetRootGroup(root);
    groups = uint32_t(space->GroupCount());
    expressions = space->GetExprCount();
    buckets = space->GetBucketCount();
  }
  state.counters["groups"] = groups;
  state.counters["expressions"] = expressions;
  state.counters["buckets"] = buckets;
}

void BM_ChainIntoMemo(benchmark::State& state) { CopyIntoMemo(state, false); }
void BM_StarIntoMemo(benchmark::State& state) { CopyIntoMemo(state, true); }

BENCHMARK(BM_ChainIntoMemo)->ArgsProduct({{2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}});
BENCHMARK(BM_StarIntoMemo)->ArgsProduct({{2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}});

} // namespace
