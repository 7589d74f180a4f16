// The memory sort and the memory aggregate over a file table: orders with
// descending columns, texts ignoring case and nulls first (letter case only
// after every column), records equal in the sort columns all kept in input
// order (dropped only by a distinct sort), groups with SUM, AVG, MIN, MAX and
// COUNT (texts grouped ignoring case), and their plan lines.
#include "database/pipes/XiDbMemorySortPipe.h"

#include "database/pipes/tests/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace xidbmemorysortpipetest {

namespace {

using namespace pipetest;

//! The Ids of (key, Id) pairs in their order, " " between them; distinct keeps the first of each key.
template <class Key>
std::string IdsInOrder(const std::vector<std::pair<Key, int32_t>>& order, bool distinct) {
  std::string ids;
  for (size_t i = 0; i < order.size(); ++i) {
    if (distinct && i > 0 && order[i].first == order[i - 1].first)
      continue;
    ids += (ids.empty() ? "" : " ") + std::to_string(order[i].second);
  }
  return ids;
}

class MemoryPipes : public PipeFixture {
protected:
  MemoryPipes() {
    EXPECT_TRUE(Insert(*left, {{1, 1, "b"}, {2, 1, "A"}, {3, 2, "c"}, {4, std::nullopt, "x"}, {5, 2, "a"},
                               {6, 1, "B"}}));
  }

  static XiDbSortOrder Order(std::vector<std::pair<int32_t, bool>> columns) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    for (const auto& [column, descending] : columns)
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, column, descending)));
    return order;
  }
  XiDbPipe Sort(std::vector<std::pair<int32_t, bool>> columns, bool distinct = false) {
    return XiDbPipe(new XiDbMemorySortPipeImp(Scan(left, 0, "Primary"), Order(columns), distinct));
  }

  //! The Ids of the right table's records sorted on its columns, in the order the sort gives them.
  std::string SortedRight(const std::vector<std::pair<int32_t, bool>>& columns, bool distinct) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    for (const auto& [column, descending] : columns)
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(1, column, descending)));
    XiDbPipe sort(new XiDbMemorySortPipeImp(Scan(right, 1, "Primary"), order, distinct));
    return Read(*sort, {{1, 0}});
  }

  XiExpr Column(int32_t column) { return group->GetMainRow()->GetColumn(column).MakeVariableExpression(); }
  void Add(int32_t kind, const char* name, int32_t column = 0) {
    const XiExpr argument = kind == XiDbAggregateImp::kCount ? XiExpr() : Column(column);
    aggregates->Add(XiDbAggregate(new XiDbAggregateImp(name, kind, argument, argument, false)));
  }
  XiDbPipe Aggregate(XiDbPipe input, bool grouped) {
    XiDbSortOrder groupOrder;
    if (grouped) {
      groupOrder = Order({{1, false}});
      groupOrder->ColumnAt(0)->SetName("K");
    }
    return XiDbPipe(new XiDbMemoryAggregatePipeImp(input, groupOrder, aggregates, group));
  }

  XiHandle<XiDbAggregateListImp> aggregates{new XiDbAggregateListImp()};
};

TEST_F(MemoryPipes, SortDeliversInOrderDescendingReversedNullsFirst) {
  XiDbPipe ascending = Sort({{1, false}});
  EXPECT_EQ(Read(*ascending, {{0, 0}}), "4 1 2 6 3 5");
  XiDbPipe descending = Sort({{1, true}});
  EXPECT_EQ(Read(*descending, {{0, 0}}), "3 5 1 2 6 4");
  EXPECT_EQ(descending->GetRecordCount(), 6);
}

TEST_F(MemoryPipes, SortOrdersTextsIgnoringCaseThenByCaseAndKeepsEqualRecordsInInputOrder) {
  // Letter case breaks the ties: store keys tell "b" from "B", so the sort does too.
  XiDbPipe byName = Sort({{2, false}});
  EXPECT_EQ(Read(*byName, {{0, 2}}), "A a B b c x");
  XiDbPipe byKThenName = Sort({{1, false}, {2, true}});
  EXPECT_EQ(Read(*byKThenName, {{0, 0}}), "4 1 6 2 3 5");
}

TEST_F(MemoryPipes, TheCallersLaterColumnsDecideBeforeLetterCase) {
  // Mended: letter case broke the tie of a text column before the next
  // column was asked, so "B" (6) came before "b" (1) whatever their ids.
  XiDbPipe byNameThenId = Sort({{2, false}, {0, false}});
  EXPECT_EQ(Read(*byNameThenId, {{0, 0}}), "2 5 1 6 3 4");
  XiDbPipe byNameThenIdDown = Sort({{2, false}, {0, true}});
  EXPECT_EQ(Read(*byNameThenIdDown, {{0, 0}}), "5 2 6 1 3 4");
}

TEST_F(MemoryPipes, DistinctSortKeepsTheFirstOfEqualRecords) {
  XiDbPipe distinct = Sort({{1, false}}, true);
  EXPECT_EQ(Read(*distinct, {{0, 0}}), "4 1 3");
  EXPECT_EQ(distinct->GetRecordCount(), 3);
}

// Sort columns of numbers with no null among them are ordered as plain numbers: negative ones,
// descending columns, equal keys in input order and distinct must come out as they do otherwise.
TEST_F(MemoryPipes, NumbersWithoutNullsSortAsEveryValueDoes) {
  ASSERT_TRUE(Insert(*right, {{1, 5, "p"}, {2, -7, "q"}, {3, 5, "r"}, {4, 0, "s"}, {5, -7, "t"}, {6, 2147483647, "u"}}));
  EXPECT_EQ(SortedRight({{1, false}}, false), "2 5 4 1 3 6");
  EXPECT_EQ(SortedRight({{1, true}}, false), "6 1 3 4 2 5");
  EXPECT_EQ(SortedRight({{1, false}, {0, true}}, false), "5 2 4 3 1 6");
  EXPECT_EQ(SortedRight({{1, true}, {0, false}}, true), "6 1 3 4 2 5");
  EXPECT_EQ(SortedRight({{1, false}}, true), "2 4 1 6");
}

// Many records on few numbers, near both ends of the range: a sort on one column
// of plain numbers orders them as numbers (descending reversed), keeps equal
// numbers in input order and, distinct, keeps the first of each number.
TEST_F(MemoryPipes, ManyEqualNumbersKeepTheirInputOrderAtBothExtremes) {
  const int32_t kValues[] = {INT32_MIN + 1, -1, 0, 1, 7, INT32_MAX};
  std::vector<Item> items;
  std::vector<std::pair<int32_t, int32_t>> reference; // (K, Id) in input (Id) order
  for (int32_t id = 1; id <= 600; ++id) {
    const int32_t k = kValues[(id * 7919) % 6];
    items.push_back({id, k, "n"});
    reference.emplace_back(k, id);
  }
  ASSERT_TRUE(Insert(*right, items));
  const auto expected = [&](bool descending, bool distinct) {
    std::vector<std::pair<int32_t, int32_t>> order = reference;
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
      return descending ? a.first > b.first : a.first < b.first;
    });
    return IdsInOrder(order, distinct);
  };
  for (const bool descending : {false, true}) {
    for (const bool distinct : {false, true})
      EXPECT_EQ(SortedRight({{1, descending}}, distinct), expected(descending, distinct)) << descending << distinct;
  }
  // Two columns: the number descending, then the Id descending within each number.
  std::vector<std::pair<int32_t, int32_t>> order = reference;
  std::sort(order.begin(), order.end(), std::greater<>());
  EXPECT_EQ(SortedRight({{1, true}, {0, true}}, false), IdsInOrder(order, false));
}

// Numbers with nulls among them, many records: nulls come before every number (after them
// descending), equal values keep their input order, a later column orders equal values and
// a distinct sort keeps the first record of each value, the nulls' one among them.
TEST_F(MemoryPipes, NumbersWithNullsSortAsEveryValueDoes) {
  const int32_t kValues[] = {INT32_MIN + 1, -1, 0, 1, INT32_MAX}; // INT32_MIN is the stored null
  std::vector<Item> items;
  std::vector<std::pair<std::optional<int32_t>, int32_t>> reference; // (K, Id) in input (Id) order
  for (int32_t id = 1; id <= 500; ++id) {
    const std::optional<int32_t> k = id % 7 == 3 ? std::nullopt : std::optional<int32_t>(kValues[(id * 7919) % 5]);
    items.push_back({id, k, "n"});
    reference.emplace_back(k, id);
  }
  ASSERT_TRUE(Insert(*right, items));
  // A null before every number, as the comparison of values has it.
  const auto before = [](const std::optional<int32_t>& a, const std::optional<int32_t>& b) { return a < b; };
  for (const bool descending : {false, true}) {
    std::vector<std::pair<std::optional<int32_t>, int32_t>> order = reference;
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
      return descending ? before(b.first, a.first) : before(a.first, b.first);
    });
    for (const bool distinct : {false, true})
      EXPECT_EQ(SortedRight({{1, descending}}, distinct), IdsInOrder(order, distinct)) << descending << distinct;
  }
  // The number ascending, then the Id descending within each value, nulls first.
  std::vector<std::pair<std::optional<int32_t>, int32_t>> order = reference;
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    return before(a.first, b.first) || (a.first == b.first && a.second > b.second);
  });
  EXPECT_EQ(SortedRight({{1, false}, {0, true}}, false), IdsInOrder(order, false));
  EXPECT_EQ(SortedRight({{1, false}, {0, true}}, true), IdsInOrder(order, false));
}

TEST_F(MemoryPipes, SortReadsItsInputOnce) {
  XiDbPipe sort = Sort({{0, false}});
  EXPECT_EQ(Read(*sort, {{0, 0}}), "1 2 3 4 5 6");
  ASSERT_TRUE(Insert(*left, {{7, 3, "y"}}));
  EXPECT_EQ(Read(*sort, {{0, 0}}), "1 2 3 4 5 6");
}

TEST_F(MemoryPipes, SortPlanLineAndSortOrder) {
  XiDbPipe sort = Sort({{1, false}, {2, true}});
  EXPECT_EQ(Plan(*sort), (std::vector<std::string>{"Sort[(0,1)DESC(0,2)]", "  Scan[L,0,Primary]"}));
  XiDbSortOrder order;
  sort->GetSortOrder(order);
  EXPECT_EQ(order->ColumnCount(), 2);
}

TEST_F(MemoryPipes, GroupsWithEveryFunctionInGroupOrder) {
  Add(XiDbAggregateImp::kSum, "Total");
  Add(XiDbAggregateImp::kCount, "Number");
  Add(XiDbAggregateImp::kAverage, "Mean");
  Add(XiDbAggregateImp::kMinimum, "Low");
  Add(XiDbAggregateImp::kMaximum, "High");
  XiDbPipe aggregate = Aggregate(Scan(left, 0, "Primary"), true);
  EXPECT_EQ(Read(*aggregate, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}),
            "null-4-1-4-4-4 1-9-3-3-1-6 2-8-2-4-3-5");
  EXPECT_EQ(aggregate->GetRecordCount(), 3);
  XiDbRecord first;
  ASSERT_TRUE(aggregate->First(first));
  const XiDbRow& row = static_cast<XiDbMemoryRecordImp&>(*first).GetRow();
  EXPECT_EQ(row->GetColumnCount(), 6);
  EXPECT_STREQ(row->ColumnAt(0)->GetName().GetText(), "K");
}

// Groups on one column of numbers, met out of their order and again and again,
// with nulls among them: one group per number (the null group first), each with
// the count and the sum of its own records, in ascending order.
TEST_F(MemoryPipes, ManyNumberGroupsMetOutOfOrderEachCountTheirOwnRecords) {
  std::vector<Item> items;
  std::map<int32_t, std::pair<int32_t, int64_t>> reference; // K -> (count, sum of Id)
  int32_t nulls = 0;
  int64_t nullSum = 0;
  for (int32_t id = 1; id <= 500; ++id) {
    if (id % 37 == 0) {
      items.push_back({id, std::nullopt, "n"});
      ++nulls;
      nullSum += id;
      continue;
    }
    const int32_t k = (id * 7919) % 41 - 20;
    items.push_back({id, k, "n"});
    ++reference[k].first;
    reference[k].second += id;
  }
  ASSERT_TRUE(Insert(*right, items));
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Number", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  const XiExpr rightId = group->AccessRowAt(1)->GetRow()->GetColumn(0).MakeVariableExpression();
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, rightId, rightId, false)));
  XiDbSortOrder groupOrder(new XiDbSortOrderImp());
  groupOrder->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(1, 1, false)));
  XiDbPipe aggregate(new XiDbMemoryAggregatePipeImp(Scan(right, 1, "Primary"), groupOrder, aggregates, group));
  std::string expected = "null-" + std::to_string(nulls) + "-" + std::to_string(nullSum);
  for (const auto& [k, counted] : reference)
    expected += " " + std::to_string(k) + "-" + std::to_string(counted.first) + "-" + std::to_string(counted.second);
  EXPECT_EQ(Read(*aggregate, {{0, 0}, {0, 1}, {0, 2}}), expected);
  EXPECT_EQ(aggregate->GetRecordCount(), static_cast<int32_t>(reference.size()) + 1);
}

TEST_F(MemoryPipes, AverageWithoutCountDividesByTheHiddenCount) {
  Add(XiDbAggregateImp::kAverage, "Mean");
  XiDbPipe aggregate = Aggregate(Scan(left, 0, "Primary"), true);
  EXPECT_EQ(Read(*aggregate, {{0, 0}, {0, 1}, {0, 2}}), "null-4-1 1-3-3 2-4-2");
  XiDbRecord first;
  ASSERT_TRUE(aggregate->First(first));
  const XiDbRow& row = static_cast<XiDbMemoryRecordImp&>(*first).GetRow();
  ASSERT_EQ(row->GetColumnCount(), 3);
  EXPECT_STREQ(row->ColumnAt(2)->GetName().GetText(), "KRAverageCount");
}

TEST_F(MemoryPipes, GroupingOnTextPutsLetterCasesTogether) {
  // Mended: "A" and "a" made two groups, where the range and the sort take
  // them as one value; the group shows the first text read.
  Add(XiDbAggregateImp::kCount, "Number");
  Add(XiDbAggregateImp::kSum, "Total");
  XiDbSortOrder byName = Order({{2, false}});
  XiDbPipe aggregate(new XiDbMemoryAggregatePipeImp(Scan(left, 0, "Primary"), byName, aggregates, group));
  EXPECT_EQ(Read(*aggregate, {{0, 0}, {0, 1}, {0, 2}}), "A-2-7 b-2-7 c-1-3 x-1-4");
}

TEST_F(MemoryPipes, WithoutGroupingOneRecordEvenForAnEmptyInput) {
  Add(XiDbAggregateImp::kSum, "Total");
  Add(XiDbAggregateImp::kCount, "Number");
  XiDbPipe all = Aggregate(Scan(left, 0, "Primary"), false);
  EXPECT_EQ(Read(*all, {{0, 0}, {0, 1}}), "21-6");
  Add(XiDbAggregateImp::kAverage, "Mean");
  XiDbPipe none = Aggregate(Scan(right, 1, "Primary"), false);
  EXPECT_EQ(Read(*none, {{0, 0}, {0, 1}, {0, 2}}), "null-null-null");
  XiDbPipe grouped = Aggregate(Scan(right, 1, "Primary"), true);
  EXPECT_EQ(Read(*grouped, {{0, 0}}), "");
  EXPECT_EQ(grouped->GetRecordCount(), 0);
}

TEST_F(MemoryPipes, AggregatePlanLine) {
  Add(XiDbAggregateImp::kSum, "Total");
  Add(XiDbAggregateImp::kCount, "Number");
  XiDbPipe aggregate = Aggregate(Scan(left, 0, "Primary"), true);
  const std::vector<std::string> lines = Plan(*aggregate, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "  Aggregate[Group(0,1 ) SUM(L.Id) COUNT() ]");
  EXPECT_EQ(lines[1], "    Scan[L,0,Primary]");
}

// Sorts on texts by their sort keys -----------------------------------------------------

//! A first sort value: a text, a null text, or no value at all.
struct SortValue {
  enum Kind { kText, kNull, kMissing } kind = kText;
  QString text;
};

struct TextSortCase {
  const char* name;
  std::vector<SortValue> first; //!< the first column's values, in input order
  bool descending = false;
  bool withNumber = false; //!< a second column, ascending: the input place modulo 3
};

void PrintTo(const TextSortCase& sample, std::ostream* out) { *out << sample.name; }

XiValue MakeSortValue(const SortValue& value) {
  if (value.kind == SortValue::kMissing)
    return XiValue();
  if (value.kind == SortValue::kNull)
    return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  return XiValue::InitFromQString(value.text);
}

std::vector<SortValue> Texts(std::initializer_list<const char16_t*> texts) {
  std::vector<SortValue> values;
  for (const char16_t* text : texts)
    values.push_back({SortValue::kText, QString::fromUtf16(text)});
  return values;
}

//! Many texts that share a beginning longer than several words of their keys, in letter cases
//! and endings that differ only late, with nulls and missing values among them.
std::vector<SortValue> LongBeginnings() {
  const QString beginnings[] = {QStringLiteral("the very same long beginning of a text "),
                                QStringLiteral("The Very Same Long Beginning Of A Text "),
                                QStringLiteral("the very same long beginning of a tex")};
  std::vector<SortValue> values;
  for (int32_t index = 0; index < 300; ++index) {
    if (index % 37 == 5) {
      values.push_back({index % 2 ? SortValue::kNull : SortValue::kMissing, QString()});
      continue;
    }
    const QString ending = QString::number((index * 7919) % 50) + QChar(index % 4 == 0 ? u'\u00e9' : u'e');
    values.push_back({SortValue::kText, beginnings[index % 3] + ending});
  }
  return values;
}

//! Many records on a few texts that are equal but for letter case, or equal outright.
std::vector<SortValue> ManyEqualKeys() {
  const char16_t* const texts[] = {u"x", u"X", u"y", u"Y", u"x", u"\u00fd"};
  std::vector<SortValue> values;
  for (int32_t index = 0; index < 400; ++index)
    values.push_back({SortValue::kText, QString::fromUtf16(texts[(index * 31) % 6])});
  return values;
}

//! Fewer records than a run sorted by comparing keys holds, all of one key.
std::vector<SortValue> FewEqualKeys() {
  std::vector<SortValue> values;
  for (int32_t index = 0; index < 30; ++index)
    values.push_back({SortValue::kText, index % 3 == 1 ? QStringLiteral("Q") : QStringLiteral("q")});
  return values;
}

std::vector<TextSortCase> TextSortCases() {
  const std::vector<SortValue> cases =
      Texts({u"b", u"B", u"a", u"A", u"ab", u"AB", u"Ab", u"aB", u"a", u"ba", u"Ba", u"", u"bA"});
  const std::vector<SortValue> accents = Texts({u"\u00e9", u"e", u"E", u"\u00c9", u"f", u"\u00eb", u"\u00ea",
                                               u"z", u"\u00e8", u"ea", u"\u00e9a", u"Ea", u"\u00df", u"ss", u"st",
                                               u"\u00c5sa", u"asa", u"Asa", u"\u00e6", u"ae", u"\u00fc", u"u"});
  std::vector<SortValue> nulls = Texts({u"m", u"", u"M", u"a"});
  nulls.insert(nulls.begin() + 1, {SortValue::kNull, QString()});
  nulls.insert(nulls.begin(), {SortValue::kMissing, QString()});
  nulls.push_back({SortValue::kNull, QString()});
  nulls.push_back({SortValue::kMissing, QString()});
  return {
      {"LetterCases", cases},
      {"LetterCasesDescending", cases, true},
      {"Accents", accents},
      {"AccentsThenNumber", accents, false, true},
      {"Nulls", nulls},
      {"NullsDescending", nulls, true},
      {"NullsThenNumber", nulls, false, true},
      {"NullsDescendingThenNumber", nulls, true, true},
      {"LongBeginnings", LongBeginnings()},
      {"LongBeginningsDescending", LongBeginnings(), true},
      {"LongBeginningsThenNumber", LongBeginnings(), false, true},
      {"FewEqualKeys", FewEqualKeys()},
      {"FewEqualKeysThenNumber", FewEqualKeys(), false, true},
      {"ManyEqualKeys", ManyEqualKeys()},
      {"ManyEqualKeysDescending", ManyEqualKeys(), true},
      {"ManyEqualKeysThenNumber", ManyEqualKeys(), false, true},
      {"ManyEqualKeysDescendingThenNumber", ManyEqualKeys(), true, true},
  };
}

class TextKeySorts : public ::testing::TestWithParam<TextSortCase> {};

TEST_P(TextKeySorts, GiveTheOrderOfTheStableComparisonSort) {
  const TextSortCase& sample = GetParam();
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, sample.descending)));
  if (sample.withNumber)
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  const size_t columns = static_cast<size_t>(order->ColumnCount());
  std::vector<XiValue> values;
  for (size_t place = 0; place < sample.first.size(); ++place) {
    values.push_back(MakeSortValue(sample.first[place]));
    if (sample.withNumber)
      values.push_back(XiValue::InitFromLong(static_cast<int32_t>(place % 3)));
  }
  const auto compare = [&](uint32_t a, uint32_t b) {
    return CompareEntryValues(std::span<const XiValue>(values).subspan(a * columns, columns),
                              std::span<const XiValue>(values).subspan(b * columns, columns), *order);
  };
  std::vector<uint32_t> expected(sample.first.size());
  for (uint32_t place = 0; place < expected.size(); ++place)
    expected[place] = place;
  std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
  std::vector<uint8_t> expectedEqual(expected.size(), 0);
  for (size_t index = 1; index < expected.size(); ++index)
    expectedEqual[index] = compare(expected[index - 1], expected[index]) == 0 ? 1 : 0;

  const XiDbPreparedEntryValues prepared(values);
  std::vector<uint8_t> equal;
  const std::optional<std::vector<uint32_t>> places =
      xipipe::OrderOnTextKeys(prepared, sample.first.size(), *order, &equal);
  ASSERT_TRUE(places.has_value());
  EXPECT_EQ(*places, expected);
  EXPECT_EQ(equal, expectedEqual);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextKeySorts, ::testing::ValuesIn(TextSortCases()),
                         [](const ::testing::TestParamInfo<TextSortCase>& info) { return info.param.name; });

TEST(TextKeySortsLeaveOut, FirstColumnsOfOtherValues) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, false)));
  const std::vector<XiValue> values = {XiValue::InitFromText("a"), XiValue::InitFromDouble(1.5)};
  const XiDbPreparedEntryValues prepared(values);
  EXPECT_FALSE(xipipe::OrderOnTextKeys(prepared, values.size(), *order, nullptr).has_value());
}

// Through the pipe: texts of long shared beginnings in several letter cases, a distinct sort
// keeping the first record of each text as the comparison sort does.
TEST_F(MemoryPipes, ManyTextsSortAsTheComparisonSortDoes) {
  std::vector<std::string> names;
  names.reserve(120);
  std::vector<Item> items;
  for (int32_t id = 1; id <= 120; ++id) {
    const int32_t n = (id * 37) % 40;
    names.push_back(std::string(id % 2 ? "Shared Long Beginning " : "shared long beginning ") + std::to_string(n));
    items.push_back({id, n, names.back().c_str()});
  }
  ASSERT_TRUE(Insert(*right, items));
  const auto sorted = [&](bool descending, bool distinct) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(1, 2, descending)));
    XiDbPipe sort(new XiDbMemorySortPipeImp(Scan(right, 1, "Primary"), order, distinct));
    return Read(*sort, {{1, 0}});
  };
  // The reference: by the number's text without regard to case, then letter case (upper first), then id.
  std::vector<std::tuple<std::string, int32_t, int32_t>> reference;
  for (const Item& item : items)
    reference.emplace_back(std::to_string(*item.k), item.id % 2 ? 0 : 1, item.id);
  std::sort(reference.begin(), reference.end());
  const auto text = [&](bool descending, bool distinct) {
    std::vector<std::tuple<std::string, int32_t, int32_t>> ordered = reference;
    if (descending)
      std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(b), std::get<1>(b)) < std::tie(std::get<0>(a), std::get<1>(a));
      });
    std::string joined;
    for (size_t index = 0; index < ordered.size(); ++index) {
      const bool same = index > 0 && std::get<0>(ordered[index]) == std::get<0>(ordered[index - 1]) &&
                        std::get<1>(ordered[index]) == std::get<1>(ordered[index - 1]);
      if (distinct && same)
        continue;
      joined += (joined.empty() ? "" : " ") + std::to_string(std::get<2>(ordered[index]));
    }
    return joined;
  };
  EXPECT_EQ(sorted(false, false), text(false, false));
  EXPECT_EQ(sorted(true, false), text(true, false));
  EXPECT_EQ(sorted(false, true), text(false, true));
}

} // namespace

}  // namespace xidbmemorysortpipetest
