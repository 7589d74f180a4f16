// Record-set definitions: the two tables by name, the two flags and the two
// rules by keyword, with what does not belong reported.
#include "database/model/XiDbAccess.h"

#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

namespace xidbsettest {

namespace {

using namespace dbtest;

// Reads record-set definitions from small trees built in the tests and checks the tables, flags
// and rules that come out. Read puts the children into one definition, lets a new set read it
// against the fixture's database, and returns the set. Whatever the reading rejects is collected
// in sink, which the tests inspect afterwards.
class XiDbSetTest : public ::testing::Test {
protected:
  // Runs after the members below are initialised, so the database and both tables exist. The
  // tables must be entered before Read is called, since sets find them by name.
  XiDbSetTest() {
    EXPECT_TRUE(database->AddTable(XiDbTable(owners.Get())));
    EXPECT_TRUE(database->AddTable(XiDbTable(members.Get())));
  }
  XiDbSet Read(std::vector<XiResNode> children) {
    const XiResource reader = defs.ReaderOn(defs.Composite(2064, children), XiError(sink.Get()));
    XiDbSet set(new XiDbSetImp());
    set->ReadProperties(*reader, database.Get());
    return set;
  }

  MessageTexts texts;
  Definitions defs;
  XiErrorGroup sink = NewGroup();
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<FakeTable> owners = MakeTable("Owners", {"Id"});
  XiHandle<FakeTable> members = MakeTable("Members", {"Id"});
};

TEST_F(XiDbSetTest, ASetReadWithoutRulesSetsNull) {
  const XiDbSet set = Read({defs.Name(2011, "Link")});
  EXPECT_TRUE(set->GetFirstFlag());
  EXPECT_FALSE(set->GetSecondFlag());
  EXPECT_EQ(set->GetFirstDeleteRule(), 2);
  EXPECT_EQ(set->GetSecondDeleteRule(), 2);
}

TEST_F(XiDbSetTest, ASetMadeWithOrWithoutNamesStartsWithBothRulesAtSetNull) {
  for (const XiDbSet& set : {XiDbSet(new XiDbSetImp()), XiDbSet(new XiDbSetImp("Link", owners.Get(), members.Get()))}) {
    EXPECT_TRUE(set->GetFirstFlag());
    EXPECT_FALSE(set->GetSecondFlag());
    EXPECT_EQ(set->GetFirstDeleteRule(), 2);
    EXPECT_EQ(set->GetSecondDeleteRule(), 2);
  }
}

TEST_F(XiDbSetTest, ReadsTablesFlagsAndRules) {
  // The name "owners" finds Owners, so case does not matter. Both flags are given the opposite of
  // their defaults, and both rules differ from the default 2, so no check can pass on an unread
  // property.
  const XiDbSet set = Read({defs.Name(2011, "Link"), defs.Name(2058, "owners"), defs.Name(2059, "Members"),
                            defs.Bool(2060, false), defs.Bool(2061, true), defs.Keyword(2072, 2035),
                            defs.Keyword(2073, 2036)});
  EXPECT_STREQ(set->GetName().GetText(), "Link");
  EXPECT_EQ(set->GetFirstTable(), owners.Get());
  EXPECT_EQ(set->GetSecondTable(), members.Get());
  EXPECT_FALSE(set->GetFirstFlag());
  EXPECT_TRUE(set->GetSecondFlag());
  EXPECT_EQ(set->GetFirstDeleteRule(), 0);
  EXPECT_EQ(set->GetSecondDeleteRule(), 1);
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiDbSetTest, UnknownTablesKeywordsAndPropertiesAreReported) {
  const XiDbSet set = Read({defs.Name(2058, "Nowhere"), defs.Keyword(2072, 2062), defs.Keyword(2072, 9999),
                            defs.Keyword(2073, 9999), defs.Long(2300, 1)});
  EXPECT_EQ(set->GetFirstTable(), nullptr);
  EXPECT_EQ(set->GetFirstDeleteRule(), 2); // the unknown keyword keeps the rule read before it
  EXPECT_EQ(set->GetSecondDeleteRule(), 2);
  // Five properties give four entries, in the order of the children: the first rule keyword is
  // accepted, while the table, both 9999 keywords and the last property are reported.
  const std::vector<std::string> lines = Entries(sink);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 8), "101: 602");
  EXPECT_EQ(lines[1].substr(0, 8), "101: 602");
  EXPECT_EQ(lines[2].substr(0, 8), "101: 602");
  EXPECT_EQ(lines[3].substr(0, 8), "101: 618");
}

} // namespace

}  // namespace xidbsettest
