// Saving and closing the application's databases with the closing question,
// the menu groups that follow the context database, and the database-state
// rules.
#include "client/browser/application/tests/ApplicationTestSupport.h"

#include "database/memory/XiDbMemoryTable.h"
#include "script/actions/XiResAction.h"

namespace xibrapplicationsavingtest {

namespace {

using namespace apptest;
using Application = XiBrApplication;

//! An action that appends its label to a shared list when it runs.
class LabelAction : public XiResActionImp {
public:
  // The label is copied but the list is only referred to, so the list has to exist whenever the
  // action runs.
  LabelAction(std::vector<std::string>& runs, const char* label) : runs_(runs), label_(label) {}
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override {
    runs_.push_back(label_);
    return XiResActionStatus::Normal;
  }
  // The copy writes to the same list, so a run is recorded whichever copy of the action is
  // executed.
  XiResAction Clone() const override { return XiResAction(new LabelAction(runs_, label_.c_str())); }

private:
  std::vector<std::string>& runs_;
  std::string label_;
};

// Adds to the application fixture a shop with changes and rules whose runs can be read. The list
// lives in the fixture, so a rule that runs while TearDown closes the databases still finds it.
class XiBrApplicationSavingTest : public ApplicationFixture {
protected:
  //! The shop open with a customer added, so that it has changes.
  XiDbDatabase ChangedShop(bool exclusive) {
    const XiDbDatabase shop = DefineShop("2", true, exclusive);
    EXPECT_TRUE(Open(shop, Application::kOpenOrCreate));
    AddCustomers(*shop, {"Ann"});
    // Inserting a row is enough for this to be true, although no table definition changed. The
    // checks here are EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(shop->IsSchemaChanged());
    return shop;
  }
  XiBrDatabaseStateRule Rule(const char* name, bool whenOpen, const char* label) {
    XiBrDatabaseStateRule rule;
    rule.databaseName = XiString(name);
    rule.whenOpen = whenOpen;
    rule.action = XiResAction(new LabelAction(runs, label));
    return rule;
  }
  std::vector<std::string> runs;
};

TEST_F(XiBrApplicationSavingTest, ClosingADatabaseWithoutChangesNeverAsks) {
  const XiDbDatabase shop = DefineShop("2", true);
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate));
  // The new shop is closed and reopened so that the close under test meets a database with nothing
  // pending from its creation.
  ASSERT_TRUE(shop->Close(true));
  ASSERT_TRUE(Open(shop, Application::kOpenExisting));
  EXPECT_TRUE(application.CloseDatabase(shop, true));
  EXPECT_FALSE(shop->IsOpen());
  EXPECT_TRUE(application.questions.empty());
  EXPECT_TRUE(application.CloseDatabase(shop, true)); // nothing to close
}

TEST_F(XiBrApplicationSavingTest, AChangedDatabaseWithoutWorkingCopyCommitsWithoutAsking) {
  const XiDbDatabase shop = ChangedShop(false);
  EXPECT_TRUE(application.CloseDatabase(shop, true));
  EXPECT_TRUE(application.questions.empty());
  // Reading after a reopen shows that the row reached the files, which a look at the still open
  // database would not.
  ASSERT_TRUE(Open(shop, Application::kOpenExisting));
  EXPECT_EQ(Customers(*shop), (std::vector<std::string>{"Ann"}));
}

struct CloseCase {
  const char* name;
  int16_t answer;
  bool closed;
  std::vector<std::string> customers; //!< what the stored database holds afterwards
};

// The answers follow the buttons Save 0, Cancel 1 and Discard 2, not the order of this table. With
// Cancel, Ann is read from the database that is still open; in the other two cases the shop is
// reopened first.
const CloseCase kCloseCases[] = {
    {"SaveCommits", 0, true, {"Ann"}},
    {"DiscardDropsTheChanges", 2, true, {}},
    {"CancelLeavesItOpen", 1, false, {"Ann"}},
};

class XiBrClosingQuestionTest : public XiBrApplicationSavingTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(XiBrClosingQuestionTest, AChangedExclusiveDatabaseAsksBeforeClosing) {
  const XiDbDatabase shop = ChangedShop(true);
  application.AddDatabaseStateRule(Rule("Shop", false, "closed"));
  application.Answer({GetParam().answer});
  const XiDbDatabase system = application.GetContext()->FindDatabase(XiString(XiBrContextImp::kSystemDatabaseName));
  ASSERT_TRUE(system);
  auto& schemas = static_cast<XiDbMemoryTableImp&>(*system->FindTable(XiString("DatabaseSchemas")));
  XiDbRangeArgumentsImp arguments;
  // The rows are made here, while the shop is open, and are not made again after the close, so the
  // check below shows that the existing row itself is updated.
  ASSERT_TRUE(schemas.MakeRange(arguments)); // filled while the database is open
  EXPECT_EQ(application.CloseDatabase(shop, true), GetParam().closed);
  EXPECT_EQ(application.questions, (std::vector<std::string>{"Save|Cancel|Discard|Save Changes to \"Shop\" database ?"}));
  EXPECT_EQ(shop->IsOpen(), !GetParam().closed);
  // The schemas catalogue row's open state follows in every case.
  int32_t shopRows = 0;
  for (int32_t index = 0; index < schemas.GetRecordCount(); ++index) {
    const XiDbRow record = schemas.RecordAt(index);
    if (XiString(record->ColumnAt(0)->GetValue()->GetText()) == XiString("Shop")) {
      ++shopRows;
      // After Save or Discard the shop is closed and 0 is expected; after Cancel it is open and 1
      // is expected.
      EXPECT_EQ(record->FindColumn(XiString("Open"))->GetValue().AsLong(), shop->IsOpen() ? 1 : 0);
    }
  }
  // Without this count the loop would pass even if it found no row for the shop.
  EXPECT_EQ(shopRows, 1);
  // The on-close rule runs after Save and Discard, but not after Cancel, which closes nothing.
  EXPECT_EQ(runs, GetParam().closed ? std::vector<std::string>{"closed"} : std::vector<std::string>{});
  ASSERT_TRUE(shop->IsOpen() || Open(shop, Application::kOpenExisting));
  EXPECT_EQ(Customers(*shop), GetParam().customers);
}

INSTANTIATE_TEST_SUITE_P(Answers, XiBrClosingQuestionTest, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(XiBrApplicationSavingTest, ClosingTheContextDatabaseShowsItClosedAndUnchanged) {
  const XiDbDatabase shop = DefineShop("2", true);
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate));
  XiHandle<RecordingMenu> menu(new RecordingMenu());
  // Set after the open, so the groups switched by opening are not in the list.
  application.SetMenuBar(XiBrMenu(menu.Get()));
  EXPECT_TRUE(application.CloseDatabase(XiDbDatabase(), false));
  // Groups 2 and 3 take the reverse of their state after opening, and groups 0 and 1 take the
  // state of a database without changes.
  EXPECT_EQ(menu->groups, (std::vector<std::string>{"2-", "3+", "0-", "1+"}));
}

TEST_F(XiBrApplicationSavingTest, TheChangedStateReachesTheMenusOncePerChange) {
  const XiDbDatabase shop = DefineShop("2", true);
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate));
  XiHandle<RecordingMenu> menu(new RecordingMenu());
  application.SetMenuBar(XiBrMenu(menu.Get()));
  application.SyncDatabaseState();
  EXPECT_TRUE(menu->groups.empty()); // unchanged as the menus show it
  AddCustomers(*shop, {"Ann"});
  application.SyncDatabaseState();
  application.SyncDatabaseState();
  // Three calls give one pair of entries: the first finds no change, the second reports the new
  // customer, and the third finds that the menus already show it.
  EXPECT_EQ(menu->groups, (std::vector<std::string>{"0+", "1-"}));
}

TEST_F(XiBrApplicationSavingTest, SavingCommitsTheWorkingCopyWithoutRefreshingTheMenus) {
  const XiDbDatabase shop = ChangedShop(true);
  XiHandle<RecordingMenu> menu(new RecordingMenu());
  application.SetMenuBar(XiBrMenu(menu.Get()));
  // An empty name saves in place, and the database stays open.
  EXPECT_TRUE(application.SaveDatabase(shop, XiString()));
  EXPECT_TRUE(shop->IsOpen());
  EXPECT_EQ(menu->updates, 0);
  // Discarding drops whatever was not committed, so finding Ann after the reopen shows that the
  // save itself stored her.
  ASSERT_TRUE(shop->CloseDiscard(true)); // the saved customer stays
  ASSERT_TRUE(Open(shop, Application::kOpenExisting));
  EXPECT_EQ(Customers(*shop), (std::vector<std::string>{"Ann"}));
}

TEST_F(XiBrApplicationSavingTest, SavingUnderANewNameRefreshesTheMenusAndOpensTheCopy) {
  const XiDbDatabase shop = ChangedShop(true);
  XiHandle<RecordingMenu> menu(new RecordingMenu());
  application.SetMenuBar(XiBrMenu(menu.Get()));
  const XiString copy((dir.path() + "/copy").toUtf8().constData());
  // The empty handle again means the context database. The same object then works on the copy, as
  // its changed location shows.
  ASSERT_TRUE(application.SaveDatabase(XiDbDatabase(), copy)) << shop->GetErrorRef()->GetMessage().GetText();
  EXPECT_EQ(menu->updates, 1);
  EXPECT_TRUE(shop->IsOpen());
  EXPECT_STREQ(shop->GetLocation().GetText(), copy.GetText());
  EXPECT_EQ(Customers(*shop), (std::vector<std::string>{"Ann"}));
}

TEST_F(XiBrApplicationSavingTest, ResolvingGivesTheDefinitionANewDatabase) {
  const XiDbDatabase shop = DefineShop("2", true);
  EXPECT_TRUE(application.ResolveDatabase(shop, XiDbCDM2DatabaseImp::kKind));
  // The earlier handle still refers to the old database, so the new one has to be fetched from the
  // application after resolving.
  const XiDbDatabase resolved = application.GetContextDatabase();
  ASSERT_TRUE(resolved);
  EXPECT_NE(resolved.Get(), shop.Get());
  EXPECT_TRUE(resolved->FindTable(XiString("Customer")));
}

TEST_F(XiBrApplicationSavingTest, SavingWithoutADatabaseFails) {
  // No shop is defined in this test, so the empty handle has no context database to fall back on.
  EXPECT_FALSE(application.SaveDatabase(XiDbDatabase(), XiString()));
  EXPECT_TRUE(application.UnregisterDatabase(XiDbDatabase())); // nothing open: nothing to do
}

TEST_F(XiBrApplicationSavingTest, AFileDatabaseHasNoRegistrationToRemove) {
  const XiDbDatabase shop = DefineShop("2", true);
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate));
  application.AddDatabaseStateRule(Rule("Shop", false, "closed"));
  EXPECT_FALSE(application.UnregisterDatabase(shop));
  EXPECT_TRUE(runs.empty()); // the database stays open, so the on-close rule does not run
}

TEST_F(XiBrApplicationSavingTest, OnlyTheFirstMatchingRuleRuns) {
  const XiDbDatabase shop = DefineShop("2", true);
  // Differs from the real name only in case and must not match; placed first, it would run in
  // place of "first" if case were ignored.
  application.AddDatabaseStateRule(Rule("shop", false, "other case"));
  application.AddDatabaseStateRule(Rule("Shop", true, "opened"));
  application.AddDatabaseStateRule(Rule("Shop", false, "first"));
  application.AddDatabaseStateRule(Rule("Shop", false, "second"));
  // The first rule fails on the name and the second on the state, the third runs, and the fourth
  // is not reached although it matches as well.
  application.RunDatabaseStateAction(XiString("Shop"), false);
  EXPECT_EQ(runs, (std::vector<std::string>{"first"}));
  // An on-open rule exists, but the shop is still closed, so asking for that state runs nothing
  // and the list stays as it was.
  application.RunDatabaseStateAction(XiString("Shop"), true); // the database is not open
  EXPECT_EQ(runs, (std::vector<std::string>{"first"}));
  ASSERT_TRUE(Open(shop, Application::kOpenOrCreate)); // the open runs the on-open rule
  EXPECT_EQ(runs, (std::vector<std::string>{"first", "opened"}));
}

} // namespace

}  // namespace xibrapplicationsavingtest
