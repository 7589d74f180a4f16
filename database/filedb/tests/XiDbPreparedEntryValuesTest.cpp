// The prepared sort values against the plain comparison of entry values: over
// texts in letter-case variants, accents, punctuation, digits, empty and null
// texts beside numbers, every pair of entries compares alike in both, for
// ascending and descending texts.
#include "database/filedb/XiDbRecord.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace xidbpreparedentryvaluestest {

namespace {

XiValue Text(const char* text) { return XiValue::InitFromText(text); }
XiValue NullText() { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString)); }
XiValue Number(int32_t number) { return XiValue::InitFromLong(number); }

XiDbSortOrder Order(bool textDescending) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, textDescending)));
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  return order;
}

class PreparedEntryValues : public ::testing::TestWithParam<bool> {};

TEST_P(PreparedEntryValues, EveryPairComparesAsThePlainComparison) {
  const std::vector<XiValue> texts = {Text("open"), Text("OPEN"), Text("Open"), Text("closed"), Text("Ärger"),
                                      Text("arger"), Text("b-c"),  Text("bc"),   Text("b c"),    Text(""),
                                      Text("10"),    Text("9"),    NullText(),   XiValue(),      Text("zz"),
                                      Text("ZZ")};
  std::vector<XiValue> values;
  for (const XiValue& text : texts) {
    for (int32_t number : {2, 1}) {
      values.push_back(text);
      values.push_back(Number(number));
    }
  }
  const XiDbSortOrder order = Order(GetParam());
  const XiDbPreparedEntryValues prepared(values);
  const std::span<const XiValue> all(values);
  int32_t unequal = 0;
  for (size_t a = 0; a < values.size(); a += 2) {
    for (size_t b = 0; b < values.size(); b += 2) {
      const int32_t plain = CompareEntryValues(all.subspan(a, 2), all.subspan(b, 2), *order);
      EXPECT_EQ(prepared.Compare(a, b, *order), plain) << a / 2 << " against " << b / 2;
      unequal += plain != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(unequal, 0);
}

// Entries whose first texts are equal but for letter case (their sort keys are equal), and
// first values that are no texts: the comparison that knows the first texts equal gives what
// the plain comparison gives, the later columns before the first texts' letter case and that
// before the later texts' letter case.
TEST_P(PreparedEntryValues, EntriesWithEqualFirstTextsCompareAsThePlainComparison) {
  const std::vector<XiValue> firsts = {Text("open"), Text("OPEN"), Text("Open"), NullText(), XiValue()};
  const std::vector<XiValue> seconds = {Text("x"), Text("X"), Text("y"), Number(1), NullText()};
  std::vector<XiValue> values;
  for (const XiValue& first : firsts) {
    for (const XiValue& second : seconds) {
      values.push_back(first);
      values.push_back(second);
    }
  }
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, GetParam())));
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, !GetParam())));
  const XiDbPreparedEntryValues prepared(values);
  const std::span<const XiValue> all(values);
  for (size_t a = 0; a < values.size(); a += 2) {
    for (size_t b = 0; b < values.size(); b += 2) {
      const int32_t plain = CompareEntryValues(all.subspan(a, 2), all.subspan(b, 2), *order);
      EXPECT_EQ(prepared.CompareWithFirstEqual(a, b, *order), plain) << a / 2 << " against " << b / 2;
    }
  }
  // ("open", "x") against ("OPEN", "X"): the later column is equal but for letter case, so the
  // first column's letter case decides ("OPEN" first ascending), not the later one's.
  EXPECT_EQ(prepared.CompareWithFirstEqual(0, 12, *order), GetParam() ? -1 : 1);
}

TEST(PreparedEntryValuesBounds, AnEntryPastTheValuesComparesEqual) {
  const std::vector<XiValue> values = {Text("a"), Number(1)};
  const XiDbPreparedEntryValues prepared(values);
  EXPECT_EQ(prepared.Compare(0, 2, *Order(false)), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, PreparedEntryValues, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Descending" : "Ascending");
                         });

} // namespace

} // namespace xidbpreparedentryvaluestest
