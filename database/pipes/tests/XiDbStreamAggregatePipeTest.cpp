// The streaming aggregate over an index scan in the order of its group
// column: the groups, values and order the memory aggregate gives over the
// same records, a finished walk replayed without reading the input again,
// and its plan line.
#include "database/pipes/XiDbStreamAggregatePipe.h"

#include "database/pipes/tests/PipeTestSupport.h"
#include "database/access/XiDbAccessRow.h"
#include "script/expr/XiExprVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace xidbstreamaggregatepipetest {

namespace {

using namespace pipetest;

//! How the records of a counted input were copied into the row group.
struct StreamCopies {
  int32_t whole = 0;                           //!< copies of every column
  int32_t some = 0;                            //!< copies of some columns
  std::set<std::pair<int32_t, int32_t>> asked; //!< the columns those asked for
};

//! A record of the input that counts its copies and passes them on.
class StreamCountedRecord : public XiDbRecordImp {
  XI_ROOT_IDENTITY(StreamCountedRecord)
public:
  StreamCountedRecord(const XiDbRecord& record, StreamCopies& copies) : record_(record), copies_(copies) {}
  XiValue GetFieldValue(const XiDbArrayPositionImp& position) override { return record_->GetFieldValue(position); }
  void CopyToRowGroup(XiDbRowGroupImp& group) override {
    ++copies_.whole;
    record_->CopyToRowGroup(group);
  }
  void CopyColumnsToRowGroup(XiDbRowGroupImp& group, std::span<const XiDbArrayPosition> columns) override {
    ++copies_.some;
    for (const XiDbArrayPosition& column : columns)
      copies_.asked.insert({column->GetRowIndex(), column->GetColumnIndex()});
    record_->CopyColumnsToRowGroup(group, columns);
  }

private:
  XiDbRecord record_;
  StreamCopies& copies_;
};

XI_DEFINE_IDENTITY(StreamCountedRecord)

//! The input's records, each wrapped to count its copies.
class StreamCountedPipe : public XiDbPipeImp {
  XI_ROOT_IDENTITY(StreamCountedPipe)
public:
  StreamCountedPipe(const XiDbPipe& input, StreamCopies& copies) : input_(input), copies_(copies) {}
  int32_t GetRecordCount() override { return input_->GetRecordCount(); }
  XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) override { return input_->GetSortOrder(order); }
  void AddWantedColumn(const XiDbArrayPosition& position) override { input_->AddWantedColumn(position); }
  XiDbRecord& First(XiDbRecord& record) override { return Counted(input_->First(record)); }
  XiDbRecord& Next(XiDbRecord& record) override { return Counted(input_->Next(record)); }
  XiDbRecord& MakeNullRecord(XiDbRecord& record) override { return input_->MakeNullRecord(record); }
  void WritePlan(int32_t level) override { input_->WritePlan(level); }

private:
  XiDbRecord& Counted(XiDbRecord& record) {
    if (record)
      record = XiDbRecord(new StreamCountedRecord(record, copies_));
    return record;
  }
  XiDbPipe input_;
  StreamCopies& copies_;
};

XI_DEFINE_IDENTITY(StreamCountedPipe)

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

TEST_F(StreamAggregates, CopyIntoTheRowGroupOnlyTheColumnsTheGroupAndItsArgumentsRead) {
  Add(XiDbAggregateImp::kSum, "Total");
  Add(XiDbAggregateImp::kCount, "Number");
  StreamCopies copies;
  XiDbPipe stream(new XiDbStreamAggregatePipeImp(XiDbPipe(new StreamCountedPipe(Scan(left, 0, "ByK"), copies)), byK,
                                                 aggregates, group));
  EXPECT_EQ(Read(*stream, {{0, 0}, {0, 1}, {0, 2}}), "null-4-1 1-9-3 2-8-2");
  // Six records, each copied with the group column K and the summed Id only, and once more the two
  // that end a group when they begin the next; the record read last before each of the three groups
  // went out is copied whole.
  EXPECT_EQ(copies.some, 8);
  EXPECT_EQ(copies.asked, (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}}));
  EXPECT_EQ(copies.whole, 3);
}

//! The memory aggregate over the same counted records.
class MemoryAggregateCopies : public StreamAggregates {};

TEST_F(MemoryAggregateCopies, CopyIntoTheRowGroupOnlyTheColumnsTheGroupAndItsArgumentsRead) {
  Add(XiDbAggregateImp::kSum, "Total");
  Add(XiDbAggregateImp::kCount, "Number");
  StreamCopies copies;
  XiDbPipe memory(new XiDbMemoryAggregatePipeImp(XiDbPipe(new StreamCountedPipe(Scan(left, 0, "Primary"), copies)),
                                                 byK, aggregates, group));
  EXPECT_EQ(Read(*memory, {{0, 0}, {0, 1}, {0, 2}}), "null-4-1 1-9-3 2-8-2");
  // Six records, each copied with the group column K and the summed Id only; the last record is
  // copied whole once the groups are made.
  EXPECT_EQ(copies.some, 6);
  EXPECT_EQ(copies.asked, (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}}));
  EXPECT_EQ(copies.whole, 1);
  const XiDbRow& row = group->AccessRowAt(0)->GetRow();
  EXPECT_EQ(At(*row, 0) + "-" + At(*row, 2), "6-B");
}

TEST_F(MemoryAggregateCopies, AnArgumentOfAVariableOfNoColumnCopiesEveryColumn) {
  const XiVariable free = XiVariableImp::InitWithValue(XiString("Free"), XiValue::InitFromLong(5));
  const XiExpr argument = XiExprVariableImp::Make(free, XiExprVariableImp::kNamed);
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, argument, argument, false)));
  StreamCopies copies;
  XiDbPipe memory(new XiDbMemoryAggregatePipeImp(XiDbPipe(new StreamCountedPipe(Scan(left, 0, "Primary"), copies)),
                                                 byK, aggregates, group));
  EXPECT_EQ(Read(*memory, {{0, 0}, {0, 1}}), "null-5 1-15 2-10");
  EXPECT_EQ(copies.some, 0);
  EXPECT_EQ(copies.whole, 6);
}

TEST_F(StreamAggregates, AnArgumentOfAVariableOfNoColumnCopiesEveryColumn) {
  const XiVariable free = XiVariableImp::InitWithValue(XiString("Free"), XiValue::InitFromLong(5));
  const XiExpr argument = XiExprVariableImp::Make(free, XiExprVariableImp::kNamed);
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, argument, argument, false)));
  StreamCopies copies;
  XiDbPipe stream(new XiDbStreamAggregatePipeImp(XiDbPipe(new StreamCountedPipe(Scan(left, 0, "ByK"), copies)), byK,
                                                 aggregates, group));
  EXPECT_EQ(Read(*stream, {{0, 0}, {0, 1}}), "null-5 1-15 2-10");
  EXPECT_EQ(copies.some, 0);
  EXPECT_EQ(copies.whole, 8);
}

TEST_F(StreamAggregates, LeaveTheRowGroupWithTheRecordReadLastWhole) {
  Add(XiDbAggregateImp::kCount, "Number");
  XiDbPipe stream = Stream();
  stream->AddWantedColumn(opttest::Pos(0, 0));
  const XiDbRow& row = group->AccessRowAt(0)->GetRow();
  // Each record's Id and Name, to tell which record the row group holds.
  const std::vector<std::pair<std::string, std::string>> records = {{"1", "b"}, {"2", "A"}, {"3", "c"},
                                                                    {"4", "x"}, {"5", "a"}, {"6", "B"}};
  const auto holdsOneRecord = [&] {
    const std::pair<std::string, std::string> held{At(*row, 0), At(*row, 2)};
    return std::find(records.begin(), records.end(), held) != records.end();
  };
  std::vector<std::string> keys;
  XiDbRecord record;
  for (stream->First(record); record; stream->Next(record)) {
    // While a group is out the row group holds the next group's first record, after the last group
    // the input's last record.
    EXPECT_TRUE(holdsOneRecord()) << At(*row, 0) << " " << At(*row, 2);
    keys.push_back(At(*row, 1));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "2"}));
}

TEST_F(StreamAggregates, PlanLine) {
  Add(XiDbAggregateImp::kSum, "Total");
  Add(XiDbAggregateImp::kCount, "Number");
  EXPECT_EQ(Plan(*Stream()), (std::vector<std::string>{"StreamAggregate[Group(0,1 ) SUM(L.Id) COUNT() ]", "  Scan[L,0,ByK]"}));
}

} // namespace

} // namespace xidbstreamaggregatepipetest
