/*
 * Drives the shared string-table catalogue through GetString, GetStringDefault and
 * ClearStringTables. A test registers fake tables with the fixture's Add, asks for a number, and
 * checks the text formatted into the fixture's result string. Tables are asked in the order they
 * were added until one gives a non-empty text. The catalogue outlives a single test, so the
 * fixture empties it before and after each one, which also ends the life of the raw table pointers
 * that Add returned.
 */
#include "core/XiStringTableList.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// A table of fixed texts that records its lookups and its deletion.
class FakeTable : public XiStringTableBase {
public:
  // The counter is optional and not owned. It is written from the destructor, so it must outlive
  // the table.
  explicit FakeTable(std::map<int32_t, std::string> texts, int* deleted = nullptr)
      : texts_(std::move(texts)), deleted_(deleted) {}
  ~FakeTable() override {
    if (deleted_)
      ++*deleted_;
  }

  XiString Lookup(int32_t id) override {
    ++lookups;
    // The hook runs after the call is counted and before the text is searched, so a lookup started
    // from it nests inside this one.
    if (onLookup)
      onLookup();
    const auto found = texts_.find(id);
    return found == texts_.end() ? XiString() : XiString(found->second.c_str());
  }

  int lookups = 0;
  std::function<void()> onLookup;

private:
  std::map<int32_t, std::string> texts_;
  int* deleted_;
};

class XiStringTableListTest : public ::testing::Test {
protected:
  void SetUp() override { ClearStringTables(); }
  void TearDown() override { ClearStringTables(); }

  FakeTable* Add(std::map<int32_t, std::string> texts, int* deleted = nullptr) {
    auto table = std::make_unique<FakeTable>(std::move(texts), deleted);
    // The pointer is taken before the move, which leaves the unique_ptr null. The catalogue owns
    // the table from then on.
    FakeTable* kept = table.get();
    XiStringTableList::Catalogue().Add(std::move(table));
    return kept;
  }

  XiString result;
};

TEST_F(XiStringTableListTest, AMissingNumberReadsStringNumber) {
  EXPECT_STREQ(GetString(result, 621).GetText(), "String #621");
  // Without a text there is no format, so the extra argument leaves no trace in the result.
  EXPECT_STREQ(GetString(result, -3, "unused").GetText(), "String #-3");
  Add({{1, "one"}});
  EXPECT_STREQ(GetString(result, 621, 5).GetText(), "String #621");
}

TEST_F(XiStringTableListTest, TheTextIsTheFormatOfTheArguments) {
  Add({{7, "%s has %d files"}, {8, "100%% plain"}});
  EXPECT_STREQ(GetString(result, 7, "disk", 3).GetText(), "disk has 3 files");
  // Formatting happens even with no arguments, which is why "100%%" comes out as "100%".
  EXPECT_STREQ(GetString(result, 8).GetText(), "100% plain");
  EXPECT_STREQ(GetStringDefault(result, 7, "%d ignored", "x", 1).GetText(), "x has 1 files");
}

TEST_F(XiStringTableListTest, GetStringReturnsItsResultString) {
  XiString& returned = GetString(result, 1);
  EXPECT_EQ(&returned, &result);
  EXPECT_EQ(&GetStringDefault(result, 1, "d"), &result);
}

TEST_F(XiStringTableListTest, TheDefaultTextIsFormattedWhenNoTableHasTheNumber) {
  EXPECT_STREQ(GetStringDefault(result, 999, "%d files", 3).GetText(), "3 files");
  EXPECT_TRUE(GetStringDefault(result, 999, nullptr).IsEmpty());
}

TEST_F(XiStringTableListTest, TheFirstTableWithANonEmptyTextWins) {
  FakeTable* first = Add({{5, "first"}, {6, ""}});
  FakeTable* second = Add({{5, "second"}, {6, "second six"}, {9, "nine"}});
  EXPECT_STREQ(GetString(result, 5).GetText(), "first");
  // Number 5 was answered by the first table, so the second was not asked at all.
  EXPECT_EQ(second->lookups, 0);
  EXPECT_STREQ(GetString(result, 6).GetText(), "second six");
  EXPECT_STREQ(GetString(result, 9).GetText(), "nine");
  // Numbers 5, 6 and 9 each reached the first table; its empty text for 6 counts as no answer.
  EXPECT_EQ(first->lookups, 3);
  EXPECT_STREQ(XiStringTableList::Catalogue().Lookup(10).GetText(), "");
}

TEST_F(XiStringTableListTest, ClearingDeletesEveryTable) {
  int deleted = 0;
  Add({{1, "one"}}, &deleted);
  Add({{2, "two"}}, &deleted);
  EXPECT_EQ(XiStringTableList::Catalogue().Count(), 2);
  ClearStringTables();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(XiStringTableList::Catalogue().Count(), 0);
  EXPECT_STREQ(GetString(result, 1).GetText(), "String #1");
}

TEST_F(XiStringTableListTest, AListDeletesItsTablesWhenDestroyed) {
  int deleted = 0;
  {
    XiStringTableList list;
    list.Add(std::make_unique<FakeTable>(std::map<int32_t, std::string>{{3, "three"}}, &deleted));
    // A null table is ignored, so the count stays at 1.
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_STREQ(list.Lookup(3).GetText(), "three");
  }
  EXPECT_EQ(deleted, 1);
}

TEST_F(XiStringTableListTest, ALookupMayAskTheCatalogueAgain) {
  FakeTable* first = Add({{1, "outer %s"}});
  Add({{2, "inner"}});
  XiString nested;
  bool asked = false;
  // The nested GetString asks this same table for number 2, which calls the hook again. The flag,
  // already true by then, ends that second call and stops endless recursion.
  first->onLookup = [&] {
    if (std::exchange(asked, true))
      return;
    (void)GetString(nested, 2);
  };
  EXPECT_STREQ(GetString(result, 1, "text").GetText(), "outer text");
  EXPECT_STREQ(nested.GetText(), "inner");
}

} // namespace
