// The streaming aggregate over an index scan in the order of its group
// column: the groups, values and order the memory aggregate gives over the
// same records, a finished walk replayed without reading the input again,
// and its plan line.
#include "database/pipes/XiDbStreamAggregatePipe.h"

#include "database/pipes/tests/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xidbstreamaggregatepipetest {

namespace {

using namespace pipetest;

class StreamAggregates : public PipeFixture {
protected:
  StreamAggregates() {
    EXPECT_TRUE(Insert(*left, {{1, 1, "b"}, {2, 1, "A"}, {3, 2, "c"}, {4, std::nullopt, "x"}, {5, 2, "a"},
                               {6, 1, "B"}}));
    byK->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
    byK->ColumnAt(0)->SetName("K");
  }

  void Add(int32_t kind, const char* name) {
    const XiExpr argument =
        kind == XiDbAggregateImp::kCount ? XiExpr() : group->GetMainRow()->GetColumn(0).MakeVariableExpression();
    aggregates->Add(XiDbAggregate(new XiDbAggregateImp(name, kind, argument, argument, false)));
  }
  //! The streaming aggregate over L's records in the order of the index ByK.
  XiDbPipe Stream() { return XiDbPipe(new XiDbStreamAggregatePipeImp(Scan(left, 0, "ByK"), byK, aggregates, group)); }
  //! The memory aggregate over L's records in primary order.
  XiDbPipe Memory() { return XiDbPipe(new XiDbMemoryAggregatePipeImp(Scan(left, 0, "Primary"), byK, aggregates, group)); }

  XiDbSortOrder byK{new XiDbSortOrderImp()};
  XiHandle<XiDbAggregateListImp> aggregates{new XiDbAggregateListImp()};
};

TEST_F(StreamAggregates, GiveTheMemoryAggregatesGroupsWithEveryFunction) {
  Add(XiDbAggregateImp::kSum, "Total");
  Add(XiDbAggregateImp::kCount, "Number");
  Add(XiDbAggregateImp::kAverage, "Mean");
  Add(XiDbAggregateImp::kMinimum, "Low");
  Add(XiDbAggregateImp::kMaximum, "High");
  const std::vector<std::pair<int32_t, int32_t>> columns = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
  XiDbPipe stream = Stream();
  EXPECT_EQ(Read(*stream, columns), "null-4-1-4-4-4 1-9-3-3-1-6 2-8-2-4-3-5");
  EXPECT_EQ(Read(*stream, columns), Read(*Memory(), columns));
}

TEST_F(StreamAggregates, AnAverageWithoutCountIsDividedByItsGroupsOwnCount) {
  Add(XiDbAggregateImp::kAverage, "Mean");
  EXPECT_EQ(Read(*Stream(), {{0, 0}, {0, 1}, {0, 2}}), "null-4-1 1-3-3 2-4-2");
}

TEST_F(StreamAggregates, AWalkToTheEndIsReplayedWithoutReadingTheInputAgain) {
  // A loops join walks its inner input once per outer record.
  Add(XiDbAggregateImp::kCount, "Number");
  XiDbPipe stream = Stream();
  EXPECT_EQ(stream->GetRecordCount(), -1);
  EXPECT_EQ(Read(*stream, {{0, 0}, {0, 1}}), "null-1 1-3 2-2");
  EXPECT_EQ(stream->GetRecordCount(), 3);
  ASSERT_TRUE(Insert(*left, {{7, 3, "y"}}));
  EXPECT_EQ(Read(*stream, {{0, 0}, {0, 1}}), "null-1 1-3 2-2");
}

TEST_F(StreamAggregates, AnEmptyInputGivesNoGroup) {
  Add(XiDbAggregateImp::kCount, "Number");
  XiDbPipe stream(new XiDbStreamAggregatePipeImp(Scan(right, 1, "ByK"), byK, aggregates, group));
  EXPECT_EQ(Read(*stream, {{0, 0}}), "");
  EXPECT_EQ(stream->GetRecordCount(), 0);
}

TEST_F(StreamAggregates, PlanLine) {
  Add(XiDbAggregateImp::kSum, "Total");
  Add(XiDbAggregateImp::kCount, "Number");
  EXPECT_EQ(Plan(*Stream()), (std::vector<std::string>{"StreamAggregate[Group(0,1 ) SUM(L.Id) COUNT() ]", "  Scan[L,0,ByK]"}));
}

} // namespace

} // namespace xidbstreamaggregatepipetest
