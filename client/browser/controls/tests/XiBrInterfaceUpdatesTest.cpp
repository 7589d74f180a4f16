// The browser interface following changes that other updates make to the
// records its rows show: an updated record merges into the row (the user's
// edits stay, the saved row follows the record), another record changes
// nothing, a deleted record closes the window with a note (unless the window
// itself asked for the delete), and a reload reads every shown record again
// (merging the ones it finds).
#include "client/browser/controls/tests/BrowserControlsSupport.h"

#include "client/browser/actions/database/XiBrActionRecords.h"

#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbRange.h"
#include "framework/controls/XiRectangle.h"

#include <gtest/gtest.h>

namespace XiBrInterfaceUpdatesTest {

using controlstest::ControlsTest;

// The tests open a window over one Customers row, hand its table a change notice and compare the
// row shown, the saved row and the notes the application collected. Notify only announces a change
// and leaves the table's contents alone, so a test that needs a real record puts it in with
// DriverInsert first. A merge is checked straight after the notice, while a close is checked after
// events have been pumped. The saved row is the base of the merge: a shown value that differs from
// it counts as the user's edit.
constexpr const char* kWindow = "Window { TableReference( Shop.Customers ) }";

//! A rectangle whose hook objects to every record that another update stored.
class ObjectingRectangle : public XiRectangleImp {
public:
  ObjectingRectangle() : XiRectangleImp(42, XiRect(50, 1, 60, 20)) {}
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override {
    // Requests for another hook class go to the base, so just the browser's own hook is replaced.
    if (!hookClass.Equals(XiBrHookImp::StaticClassId()))
      return XiRectangleImp::MakeHook(hookClass);
    return XiHandle<XiHookImp>(new Hook(this));
  }

private:
  class Hook : public XiBrHookImp {
  public:
    explicit Hook(ObjectingRectangle* owner) : XiBrHookImp(owner) {}
    // True reports a conflict whatever the rows hold, which lets a test cause the note without
    // building conflicting values.
    bool CheckRowConflict(XiDbRowImp&, XiDbRowImp&, XiDbRowImp&) override { return true; }
  };
};

class XiBrInterfaceUpdatesTest : public ControlsTest {
protected:
  // The handle is dereferenced unchecked, so the window must already be open over Customers.
  XiDbAccessRowImp& Row() const { return *Interface().GetContext().FindFieldByName(XiString("Customers")); }
  //! The window opened on customer 1 (Ada, Paris), its saved row as read.
  void OpenOnAda() {
    Open(kWindow);
    // The row was not read from the table, so the saved version is filled by hand. This has to
    // come before a test edits a column, or the edit would be saved too and no longer count as
    // one.
    Row().GetSavedRow()->CopyValuesFrom(*Row().GetRow());
  }
  //! A Customers record.
  XiDbRow Record(int32_t id, const char* name, const char* city) const {
    // The row gets the table's columns but is not inserted into the table.
    const XiDbRow row = XiDbRowImp::MakeForTable(*customers);
    EXPECT_TRUE(ConvertValue(XiValue::InitFromLong(id), row->FindColumn(XiString("Id"))->GetValue()));
    EXPECT_TRUE(ConvertValue(XiValue::InitFromText(name), row->FindColumn(XiString("Name"))->GetValue()));
    EXPECT_TRUE(ConvertValue(XiValue::InitFromText(city), row->FindColumn(XiString("City"))->GetValue()));
    // Credit is the same in every record made here, so two versions differ at most in key, name
    // and city.
    EXPECT_TRUE(ConvertValue(XiValue::InitFromLong(100), row->FindColumn(XiString("Credit"))->GetValue()));
    return row;
  }
  std::string Saved(const char* column) const {
    return Row().GetSavedRow()->FindColumn(XiString(column))->GetValue().AsString().GetText();
  }
  // Kind 2 is used with an old and a stored record for an update, kind 4 with an empty stored
  // record for a delete. An empty source means that nobody claims the change.
  void Notify(int32_t kind, const XiDbRow& old, const XiDbRow& stored, const XiHandleBase& source = XiHandleBase()) const {
    customers->NotifyClients(XiDbTableChange(kind, customers.Get(), old.Get(), stored.Get(), source));
  }
  const std::vector<std::string>& Notes() const { return application_->notes; }
};

TEST_F(XiBrInterfaceUpdatesTest, AnUpdatedRecordKeepsTheUsersEditAndTakesTheRest) {
  OpenOnAda();
  SetColumn("City", "Berlin"); // the user's edit
  // Name is still Ada as saved, so it takes Grace; City is Berlin against a saved Paris, so the
  // edit stays.
  Notify(2, Record(1, "Ada", "Paris"), Record(1, "Grace", "Rome"));
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Grace");
  EXPECT_STREQ(Column("City").AsString().GetText(), "Berlin");
  EXPECT_EQ(Saved("Name"), "Grace");
  EXPECT_EQ(Saved("City"), "Rome"); // a later save compares against the stored record
  EXPECT_TRUE(Notes().empty());
}

TEST_F(XiBrInterfaceUpdatesTest, AControlThatObjectsToTheStoredRecordGetsANoteAfterTheMerge) {
  OpenOnAda();
  // The objecting control must be in the interface before the notice, since its hook is asked
  // while the notice is handled.
  Interface().AddChild(XiControl(new ObjectingRectangle()));
  SetColumn("City", "Berlin");
  Notify(2, Record(1, "Ada", "Paris"), Record(1, "Grace", "Rome"));
  // The assertion also guards the access to the first note below.
  ASSERT_EQ(Notes().size(), 1U);
  EXPECT_NE(Notes()[0].find("3013"), std::string::npos) << Notes()[0];
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Grace");
  EXPECT_STREQ(Column("City").AsString().GetText(), "Berlin"); // the merge kept the edit all the same
  EXPECT_FALSE(window->IsClosed());
}

TEST_F(XiBrInterfaceUpdatesTest, AnUpdateOfAnotherRecordChangesNothing) {
  OpenOnAda();
  // Name and city match the shown row, so only the key, 2 against 1, tells the records apart.
  Notify(2, Record(2, "Ada", "Paris"), Record(2, "Grace", "Rome"));
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Ada");
  EXPECT_EQ(Saved("Name"), "Ada");
}

TEST_F(XiBrInterfaceUpdatesTest, ADeletedRecordClosesTheWindowWithANote) {
  OpenOnAda();
  Notify(4, Record(1, "Ada", "Paris"), XiDbRow());
  // Pending events run here, so a close that is still waiting has happened before the checks.
  browsertest::Pump();
  ASSERT_EQ(Notes().size(), 1U);
  EXPECT_NE(Notes()[0].find("3012"), std::string::npos) << Notes()[0];
  EXPECT_TRUE(window->IsClosed());
}

TEST_F(XiBrInterfaceUpdatesTest, ADeleteOnTheWindowsOwnBehalfLeavesItOpenWithItsRecord) {
  OpenOnAda();
  // An empty origin would equal the default source of Notify, and the case below would then prove
  // nothing.
  ASSERT_TRUE(Interface().GetChangeOrigin());
  Notify(4, Record(1, "Ada", "Paris"), XiDbRow(), Interface().GetChangeOrigin());
  browsertest::Pump();
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(window->IsClosed());
  EXPECT_EQ(Saved("Name"), "Ada");
  // The same delete made for anyone else closes it.
  const XiDbRow deleted = Record(1, "Ada", "Paris");
  // The source is set but is not the window's origin, which shows that the window compares the
  // source and does not merely look for one.
  Notify(4, deleted, XiDbRow(), XiHandleBase(deleted.Get()));
  browsertest::Pump();
  ASSERT_EQ(Notes().size(), 1U);
  EXPECT_TRUE(window->IsClosed());
}

TEST_F(XiBrInterfaceUpdatesTest, ADatabaseDeleteRunInTheWindowLeavesItOpen) {
  OpenOnAda();
  // The action deletes from the table itself, so here the record has to exist.
  ASSERT_TRUE(static_cast<XiDbMemoryTableImp&>(*customers).DriverInsert(*Record(1, "Ada", "Paris"), true));
  actiontest::ScriptBuilder script;
  script.Name(XiBrActionDatabaseDeleteImp::kId, "Customers");
  const XiResource reader(new XiResourceImp(script.Root(), XiError()));
  // The reader must stand on the action before Make can read it, and the action is bound before it
  // runs.
  ASSERT_TRUE(reader->Next());
  const XiResAction remove = XiBrActionDatabaseDeleteImp::Make(*reader, XiResVariableContext(&Interface().GetContext()));
  ASSERT_TRUE(remove);
  remove->Bind(Interface().GetContext());
  // Starting from false, a true result can only come from the action.
  const XiValue result = XiValue::InitFromBool(0);
  EXPECT_EQ(remove->Execute(Interface().GetContext(), result), XiResActionStatus::Normal);
  browsertest::Pump();
  EXPECT_TRUE(result.AsBool());
  // The empty table proves that the delete really ran, so the window did not stay open for want of
  // a change.
  EXPECT_EQ(customers->GetRecordCount(), 0);
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(window->IsClosed());
}

TEST_F(XiBrInterfaceUpdatesTest, TheDeletionOfAnotherRecordLeavesTheWindowOpen) {
  OpenOnAda();
  Notify(4, Record(2, "Ada", "Paris"), XiDbRow());
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(window->IsClosed());
}

TEST_F(XiBrInterfaceUpdatesTest, AReloadThatNoLongerFindsTheRecordClosesTheWindow) {
  OpenOnAda(); // the table holds no record of key 1
  // A refresh names no record, so the row is looked up again by its key.
  customers->NotifyRefresh();
  browsertest::Pump();
  ASSERT_EQ(Notes().size(), 1U);
  EXPECT_NE(Notes()[0].find("3012"), std::string::npos) << Notes()[0];
  EXPECT_TRUE(window->IsClosed());
}

TEST_F(XiBrInterfaceUpdatesTest, AReloadThatFindsTheRecordMergesItAsAnUpdate) {
  OpenOnAda();
  // The table now holds Grace in Rome while the window still shows Ada in Paris, as if the notice
  // of the update had been missed.
  ASSERT_TRUE(static_cast<XiDbMemoryTableImp&>(*customers).DriverInsert(*Record(1, "Grace", "Rome"), true));
  SetColumn("City", "Berlin"); // the user's edit
  customers->NotifyRefresh();
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Grace");
  EXPECT_STREQ(Column("City").AsString().GetText(), "Berlin");
  EXPECT_EQ(Saved("City"), "Rome");
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(window->IsClosed());
}

TEST_F(XiBrInterfaceUpdatesTest, AReloadLeavesARowThatWasNeverStoredAlone) {
  Open(kWindow);
  Row().GetSavedRow()->CopyValuesFrom(*Row().GetRow());
  // The null key in the saved row marks the row as not stored, although the shown row still has
  // key 1. The table is empty, so a lookup would have closed the window as in the test of the
  // missing record.
  Row().GetSavedRow()->FindColumn(XiString("Id"))->GetValue()->SetNull(true);
  customers->NotifyRefresh();
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(window->IsClosed());
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Ada");
}

TEST_F(XiBrInterfaceUpdatesTest, AClosedInterfaceNoLongerFollowsTheTable) {
  OpenOnAda();
  (void)window->Close(true);
  browsertest::Pump();
  // The test's own handle goes too, so the notice below meets a table whose window has been closed
  // and released.
  window.Clear();
  Notify(4, Record(1, "Ada", "Paris"), XiDbRow());
  EXPECT_TRUE(Notes().empty());
}

} // namespace XiBrInterfaceUpdatesTest
