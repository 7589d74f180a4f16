// Conditions that compare a table column with a column of a row outside the
// query (the record above in a tree, the master of a view), written as the
// resources write them: C.Parent == P.Id, bound in the query's names with the
// outer row's names above them. The outer value is fixed while the query
// runs, so an index on the column serves the condition as it serves a
// constant; each new range reads the outer value as it then stands.
//
// Parts (Id, Parent, Kind) has an index on Parent; Loose, the same rows, has
// Parent only second in an index (Kind, Parent), which serves no condition on
// Parent alone. Every case is compared row by row with the condition
// evaluated on every record of the table.
#include "database/filedb/XiDbCDM2TableRange.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/optimizer/tests/DbOptTestSupport.h"
#include "database/pipes/XiDbIndexScanPipe.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionArgument.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

namespace {

using filedbtest::Long;
using filedbtest::NullLong;
using filedbtest::Text;

constexpr int32_t kRows = 240;

class CDM2OuterRowTest : public filedbtest::FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
public:
  CDM2OuterRowTest() {
    InstallExprNodeMakers();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Shop", context.Get()));
    database->SetVersion("1");
    parts = AddTable("Parts", {"Parent"});
    loose = AddTable("Loose", {"Kind", "Parent"});
    EXPECT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    Fill();
    outer = XiDbRowGroup(new XiDbRowGroupImp(*parts));
    outer->RenameMainRow("P");
  }
  ~CDM2OuterRowTest() override {
    if (database->IsOpen()) {
      EXPECT_TRUE(database->Close(true));
    }
  }

  static XiExpr Name(const char* name) { return XiExprFactory::MakeIdentifier(name); }
  static XiExpr Member(const char* row, const char* column) {
    return XiExprBinaryImp::Make(XiExprOperator::Member, Name(row), Name(column));
  }
  static XiExpr Binary(XiExprOperator op, const XiExpr& left, const XiExpr& right) {
    return XiExprBinaryImp::Make(op, left, right);
  }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }

  //! The outer row's values: Id, Parent, Kind (nullopt: null).
  void SetOuter(std::optional<int32_t> id, std::optional<int32_t> parent, const char* kind) {
    XiDbRowImp& row = *outer->GetMainRow();
    row.ColumnAt(0)->GetVariable()->SetValue(id ? Long(*id) : NullLong());
    row.ColumnAt(1)->GetVariable()->SetValue(parent ? Long(*parent) : NullLong());
    row.ColumnAt(2)->GetVariable()->SetValue(Text(kind));
  }

  //! A query over the table, its main row named C, the outer row's names above its own.
  XiDbRowGroup Query(XiDbCDM2TableImp& table) {
    XiDbRowGroup query(new XiDbRowGroupImp(table));
    query->RenameMainRow("C");
    query->GetContext().SetParent(XiResVariableContext(&outer->GetContext()));
    return query;
  }
  //! The condition bound in the query's names; empty when it does not bind.
  static XiExpr Bound(const XiDbRowGroup& query, const XiExpr& condition) {
    XiResActionArgument argument;
    argument.SetExpression(condition);
    const XiResVariableContext scope(&query->GetContext());
    if (!argument.Bind(query->GetContext(), XiResNameResolver(new XiResExprParserImp(scope, 0))))
      return XiExpr();
    return argument.GetExpression();
  }

  //! The Ids the range over the table delivers, in Id order.
  std::vector<int32_t> Walk(XiDbCDM2TableImp& table, const XiExpr& condition) {
    const XiDbRowGroup query = Query(table);
    XiDbRangeArgumentsImp arguments(Bound(query, condition), query);
    arguments.SetSortOrder(ById());
    const XiDbRange range = table.MakeRange(arguments);
    std::vector<int32_t> ids;
    XiDbRowImp& main = *query->GetMainRow();
    for (bool found = range->First(main); found; found = range->Next(main))
      ids.push_back(main.GetColumn(0)->GetValue().AsLong());
    return ids;
  }
  //! The Ids of the table's records for which the condition holds, read one by one, in Id order.
  std::vector<int32_t> Naive(XiHandle<XiDbCDM2TableImp>& table, const XiExpr& condition) {
    const XiDbRowGroup query = Query(*table);
    const XiExpr bound = Bound(query, condition);
    std::vector<int32_t> ids;
    XiDbPipe scan(new XiDbCDMIndexScanPipeImp(table, 0, table->IndexAt(0)));
    XiDbRecord record;
    for (scan->First(record); record; scan->Next(record)) {
      record->CopyToRowGroup(*query);
      const XiValue holds = bound ? bound->Evaluate(query->GetContext()) : XiValue();
      if (holds && !holds->IsNull() && holds.AsBool())
        ids.push_back(query->GetMainRow()->GetColumn(0)->GetValue().AsLong());
    }
    return ids;
  }
  //! The pipe lines of the plan the range over the table opens with.
  std::vector<std::string> PlanOf(XiDbCDM2TableImp& table, const XiExpr& condition) {
    database->SetDebugging(true);
    opttest::TraceLines trace;
    const XiDbRowGroup query = Query(table);
    XiDbRangeArgumentsImp arguments(Bound(query, condition), query);
    (void)table.MakeRange(arguments);
    database->SetDebugging(false);
    const std::vector<std::string>& lines = opttest::TraceLines::Lines();
    const auto pipe = std::find(lines.begin(), lines.end(), "****PIPE");
    return pipe == lines.end() ? std::vector<std::string>() : std::vector<std::string>(pipe + 1, lines.end());
  }

  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> parts;
  XiHandle<XiDbCDM2TableImp> loose;
  XiDbRowGroup outer;

private:
  static XiDbSortOrder ById() {
    XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, false)));
    return order;
  }
  XiHandle<XiDbCDM2TableImp> AddTable(const char* name, std::vector<const char*> indexFields) {
    XiHandle<XiDbCDM2TableImp> table = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *database, name,
        {{"Id", XiTypeCode::LongInt}, {"Parent", XiTypeCode::LongInt}, {"Kind", XiTypeCode::VarString}});
    opttest::AddIndex(*table, "ByIndex", indexFields);
    return table;
  }
  //! The same seeded rows into both tables: parents 0 to 20 and some nulls, four kinds.
  void Fill() {
    std::mt19937 random(69);
    static const char* const kinds[] = {"bolt", "nut", "Nut", "washer"};
    EXPECT_TRUE(database->BeginTransaction(false));
    for (int32_t id = 1; id <= kRows; ++id) {
      const int32_t parent = static_cast<int32_t>(random() % 23);
      const char* kind = kinds[random() % 4];
      for (XiDbCDM2TableImp* table : {parts.Get(), loose.Get()}) {
        const XiDbRow row = filedbtest::Row(*table, {Long(id), parent > 20 ? NullLong() : Long(parent), Text(kind)});
        EXPECT_TRUE(table->InsertRow(*row, false));
      }
    }
    EXPECT_TRUE(database->CommitTransaction(true));
  }
};

//! One per-group condition: what it is, the outer row, and where the plan reads Parts.
struct OuterCase {
  const char* name;
  std::function<XiExpr()> condition;
  std::optional<int32_t> outerId;
  const char* outerKind;
  const char* partsLeaf; //!< the plan's last line over Parts
};

const OuterCase kCases[] = {
    {"Equal", [] { return CDM2OuterRowTest::Binary(XiExprOperator::Equal, CDM2OuterRowTest::Member("C", "Parent"),
                                                   CDM2OuterRowTest::Member("P", "Id")); },
     7, "nut", "IndexedFilter[Parts,0,ByIndex,( 7-7 ) IncludeStart IncludeEnd]"},
    {"Mirrored", [] { return CDM2OuterRowTest::Binary(XiExprOperator::Equal, CDM2OuterRowTest::Member("P", "Id"),
                                                      CDM2OuterRowTest::Member("C", "Parent")); },
     3, "nut", "IndexedFilter[Parts,0,ByIndex,( 3-3 ) IncludeStart IncludeEnd]"},
    {"NullOuterValue", [] { return CDM2OuterRowTest::Binary(XiExprOperator::Equal, CDM2OuterRowTest::Member("C", "Parent"),
                                                            CDM2OuterRowTest::Member("P", "Id")); },
     std::nullopt, "nut", "IndexedFilter[Parts,0,ByIndex,( - ) IncludeStart IncludeEnd]"},
    {"Below", [] { return CDM2OuterRowTest::Binary(XiExprOperator::Less, CDM2OuterRowTest::Member("C", "Parent"),
                                                   CDM2OuterRowTest::Member("P", "Id")); },
     4, "nut", "IndexedFilter[Parts,0,ByIndex,( -4 )]"},
    {"AtLeast", [] { return CDM2OuterRowTest::Binary(XiExprOperator::GreaterOrEqual, CDM2OuterRowTest::Member("C", "Parent"),
                                                     CDM2OuterRowTest::Member("P", "Id")); },
     18, "nut", "IndexedFilter[Parts,0,ByIndex,( 18- ) IncludeStart]"},
    {"WithAnotherColumn",
     [] {
       return CDM2OuterRowTest::Binary(
           XiExprOperator::And,
           CDM2OuterRowTest::Binary(XiExprOperator::Equal, CDM2OuterRowTest::Member("C", "Parent"), CDM2OuterRowTest::Member("P", "Id")),
           CDM2OuterRowTest::Binary(XiExprOperator::NotEqual, CDM2OuterRowTest::Member("C", "Kind"), CDM2OuterRowTest::Member("P", "Kind")));
     },
     5, "nut", "  IndexedFilter[Parts,0,ByIndex,( 5-5 ) IncludeStart IncludeEnd]"},
    {"ArithmeticStaysAFilter",
     [] {
       return CDM2OuterRowTest::Binary(
           XiExprOperator::Equal,
           CDM2OuterRowTest::Binary(XiExprOperator::Add, CDM2OuterRowTest::Member("C", "Parent"), CDM2OuterRowTest::Number(1)),
           CDM2OuterRowTest::Member("P", "Id"));
     },
     6, "nut", "  Scan[Parts,0,ByIndex]"},
};

class CDM2OuterRowCases : public CDM2OuterRowTest, public ::testing::WithParamInterface<OuterCase> {};

TEST_P(CDM2OuterRowCases, TheIndexedPlanGivesWhatEveryRecordReadGives) {
  const OuterCase& c = GetParam();
  SetOuter(c.outerId, 0, c.outerKind);
  ASSERT_TRUE(Bound(Query(*parts), c.condition()));
  const std::vector<std::string> plan = PlanOf(*parts, c.condition());
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(plan.back(), c.partsLeaf);
  const std::vector<int32_t> expected = Naive(parts, c.condition());
  ASSERT_FALSE(expected.empty()) << "the dataset gives this case no rows";
  EXPECT_EQ(Walk(*parts, c.condition()), expected);
  // Parent only second in an index: no index range, the same rows.
  EXPECT_EQ(Walk(*loose, c.condition()), expected);
  EXPECT_EQ(PlanOf(*loose, c.condition()).back().find("IndexedFilter"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(PerGroup, CDM2OuterRowCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OuterCase>& info) { return std::string(info.param.name); });

TEST_F(CDM2OuterRowTest, EachNewRangeReadsTheOuterValueAsItThenStands) {
  const XiExpr condition = Binary(XiExprOperator::Equal, Member("C", "Parent"), Member("P", "Id"));
  for (int32_t id = 0; id <= 22; ++id) {
    SetOuter(id, 0, "nut");
    EXPECT_EQ(Walk(*parts, condition), Naive(parts, condition)) << id;
  }
  SetOuter(std::nullopt, 0, "nut");
  EXPECT_EQ(Walk(*parts, condition), Naive(parts, condition));
  SetOuter(2, 0, "nut");
  EXPECT_EQ(Walk(*parts, condition), Naive(parts, condition));
}

TEST_F(CDM2OuterRowTest, TheQuerysOwnColumnOfTheSameNameStaysAColumn) {
  // C.Parent == C.Id reads only the query's row: no outer value, no index range.
  SetOuter(7, 0, "nut");
  const XiExpr condition = Binary(XiExprOperator::Equal, Member("C", "Parent"), Member("C", "Id"));
  EXPECT_EQ(PlanOf(*parts, condition).back(), "  Scan[Parts,0,ByIndex]");
  EXPECT_EQ(Walk(*parts, condition), Naive(parts, condition));
}

} // namespace
