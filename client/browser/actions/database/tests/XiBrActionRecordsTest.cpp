// The record actions over a memory table in a window's browser context: the
// access row named in the node is found when the action is bound, the current
// row is inserted, replaces the stored record or is deleted, the saved row
// follows a write, and a refused write leaves the table's error in the
// script's last error, shown at once once ErrorsDisplayAlways asks so.
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionErrorDisplay.h"
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrActionRecordsTest {

namespace {

using actiontest::ScriptBuilder;

// The record actions run here against a table held in memory, with a window context that knows one
// row group as Customer. A test fills the current row with SetRow, runs an action through Write,
// and then checks three places: the stored record, the saved row, and the script's last error.
// StoredCredit reads the table directly, so it does not depend on the row the action worked on.
// The saved row links the steps, since update and delete pick their record by it and a successful
// insert or update moves it on.
XiDbField LongField(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

class XiBrActionRecordsTest : public bractiontest::BrowserActionTest {
protected:
  // The order follows what each object is built from: the database needs the window's context, the
  // table needs the database, and the row group is made from the table once its fields and key are
  // in place.
  void SetUp() override {
    bractiontest::BrowserActionTest::SetUp();
    database_->ConstructBase(XiString("Shop"), &window_->GetContext(), 0);
    table_ = XiHandle<XiDbMemoryTableImp>(new XiDbMemoryTableImp(XiString("Customers"), database_.Get()));
    (void)table_->AddField(LongField("Id"), true);
    (void)table_->AddField(LongField("Credit"), true);
    // The key on Id is what makes a second insert of the same Id fail and what lets StoredCredit
    // look a record up.
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table_->FindField("Id"), false)));
    (void)table_->AddKey(key);
    ASSERT_TRUE(database_->AddTable(XiDbTable(table_.Get())));
    // The current row a list or form shows, known in the window as Customer.
    group_ = XiDbRowGroup(new XiDbRowGroupImp(*table_));
    // DeclareVariable is given no name, so the one the actions look for has to come from the
    // group's main row.
    group_->RenameMainRow(XiString("Customer"));
    // Taken while the columns are still unset, so a test starts with a saved row that names no
    // customer.
    group_->SaveOriginalValues();
    window_->GetContext().DeclareVariable(group_, XiDbView(), nullptr, XiError(), XiResAction());
    // A fresh error object for each test: the tests dereference the last error without checking
    // it, and a failure from an earlier test must not show through.
    SetLastScriptError(XiError(new XiErrorImp())); // as the application installs it
  }
  // Handles are released in the reverse order of their building, so the row group goes before its
  // table, the table before its database, and the window, whose context the database was given,
  // after them. The base class tears down last.
  void TearDown() override {
    group_.Clear();
    table_.Clear();
    database_.Clear();
    window_.Clear();
    bractiontest::BrowserActionTest::TearDown();
  }

  //! The record action of the id over the access row of the name, bound in the window.
  XiResAction Action(int32_t id, const char* row = "Customer") {
    ScriptBuilder script;
    script.Name(id, row);
    // Read can yield an empty action, so binding is guarded and callers assert on the result where
    // it matters.
    const XiResAction action = Read(script);
    if (action)
      action->Bind(window_->GetContext());
    return action;
  }
  //! Runs it in the window; its Boolean result.
  bool Write(int32_t id) {
    const XiResAction action = Action(id);
    EXPECT_TRUE(action);
    // Starts as false, so a true answer must have been written by the action.
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(window_->GetContext(), result), XiResActionStatus::Normal);
    return result.AsBool();
  }
  void SetRow(int32_t id, int32_t credit) {
    // The values are copied into the columns of the group's own row, the one the actions write
    // from. Nothing reaches the table until an action runs.
    const XiDbRow& row = group_->GetMainRow();
    (void)row->FindColumn(XiString("Id"))->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    (void)row->FindColumn(XiString("Credit"))->GetValue()->CopyFrom(*XiValue::InitFromLong(credit));
  }
  //! The stored credit of the customer, -1 when there is none.
  int32_t StoredCredit(int32_t id) {
    // Only Id is filled in the key row. The record is read into a second row, so neither the
    // current nor the saved row is disturbed.
    const XiDbRow key = XiDbRowImp::MakeForTable(*table_);
    (void)key->FindColumn(XiString("Id"))->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    const XiDbRow found = XiDbRowImp::MakeForTable(*table_);
    // The index count is tested first because IndexAt(0) needs at least one index.
    if (table_->GetIndexCount() == 0 || !table_->ReadByKey(*table_->IndexAt(0), *key, *found, false))
      return -1;
    return found->FindColumn(XiString("Credit"))->GetValue().AsLong();
  }
  int32_t SavedId() const {
    const XiDbRow& saved = group_->AccessRowAt(0)->GetSavedRow();
    return saved ? saved->FindColumn(XiString("Id"))->GetValue().AsLong() : -1;
  }

  // Declared before the window, so it is constructed earlier and destroyed later. Its list of
  // shown boxes tells whether a failure reached the user.
  bractiontest::BoxApplication application_;
  XiHandle<XiBrInterfaceImp> window_{new XiBrInterfaceImp()};
  XiDbDatabase database_{new XiDbDatabaseImp()};
  // Empty until SetUp, because the table needs the database and the row group needs the table.
  XiHandle<XiDbMemoryTableImp> table_;
  XiDbRowGroup group_;
};

TEST_F(XiBrActionRecordsTest, InsertUpdateAndDeleteWriteTheCurrentRowOfTheAccessRow) {
  SetRow(1, 10);
  EXPECT_TRUE(Write(XiBrActionDatabaseInsertImp::kId));
  EXPECT_EQ(StoredCredit(1), 10);
  EXPECT_EQ(SavedId(), 1) << "the saved row follows the insert";
  SetRow(1, 20);
  EXPECT_TRUE(Write(XiBrActionDatabaseUpdateImp::kId));
  EXPECT_EQ(StoredCredit(1), 20);
  EXPECT_TRUE(Write(XiBrActionDatabaseDeleteImp::kId));
  EXPECT_EQ(StoredCredit(1), -1);
  EXPECT_EQ(table_->GetRecordCount(), 0);
  EXPECT_FALSE(GetLastScriptError()->HasError());
}

TEST_F(XiBrActionRecordsTest, AnUpdateReplacesTheRecordTheSavedRowNamesEvenUnderANewKey) {
  SetRow(1, 10);
  ASSERT_TRUE(Write(XiBrActionDatabaseInsertImp::kId));
  // The current row now holds key 2 while the saved row still names key 1. The update finds record
  // 1 by the saved row and writes 2 with credit 30 over it, so looking up 1 gives -1 afterwards.
  SetRow(2, 30);
  EXPECT_TRUE(Write(XiBrActionDatabaseUpdateImp::kId));
  EXPECT_EQ(StoredCredit(1), -1);
  EXPECT_EQ(StoredCredit(2), 30);
  EXPECT_EQ(SavedId(), 2);
}

TEST_F(XiBrActionRecordsTest, AnInsertUnderATakenKeyIsRefusedAndItsErrorLeftForTheScript) {
  const XiResAction display(new XiBrActionErrorDisplayImp());
  (void)display->Execute(window_->GetContext(), XiValue());
  EXPECT_TRUE(ActionErrors().empty()) << "no failure yet: nothing to show";
  SetRow(1, 10);
  ASSERT_TRUE(Write(XiBrActionDatabaseInsertImp::kId));
  // Same key with another credit, so the stored 10 below proves that the refused insert did not
  // overwrite the record.
  SetRow(1, 99);
  EXPECT_FALSE(Write(XiBrActionDatabaseInsertImp::kId));
  EXPECT_EQ(StoredCredit(1), 10);
  const XiError last = GetLastScriptError();
  EXPECT_TRUE(last->HasError()) << "the refusal is kept for the script";
  EXPECT_FALSE(table_->GetErrorRef()->HasError()) << "the next write starts clean";
  EXPECT_TRUE(application_.shown.empty()) << "nothing is shown unless the script asks";
  EXPECT_TRUE(ActionErrors().empty());
  (void)display->Execute(window_->GetContext(), XiValue());
  // Shown through the script error sink, code and message, as any failure the sink reports.
  ASSERT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(ActionErrors()[0].code, last->GetCode());
  EXPECT_EQ(ActionErrors()[0].message, std::string(last->GetMessage().GetText()));
  EXPECT_TRUE(last->HasError()) << "showing it does not clear it";
}

TEST_F(XiBrActionRecordsTest, ErrorsDisplayAlwaysShowsEveryLaterRefusalAtOnce) {
  const XiResAction always(new XiBrActionErrorsDisplayAlwaysImp(true));
  (void)always->Execute(window_->GetContext(), XiValue());
  SetRow(1, 10);
  ASSERT_TRUE(Write(XiBrActionDatabaseInsertImp::kId));
  EXPECT_TRUE(application_.shown.empty());
  // The row still holds Id 1, which the insert above has just taken, so this one is refused.
  EXPECT_FALSE(Write(XiBrActionDatabaseInsertImp::kId));
  EXPECT_EQ(application_.shown.size(), 1u) << "the refusal shows as it happens";
}

TEST_F(XiBrActionRecordsTest, NothingStoredNothingDeletedAndNothingSaid) {
  // The saved row holds no key yet: no record of it was read or written.
  SetRow(1, 10);
  EXPECT_FALSE(Write(XiBrActionDatabaseDeleteImp::kId));
  // A delete that finds no record answers false without setting an error, so false alone does not
  // mean that something failed.
  EXPECT_FALSE(GetLastScriptError()->HasError());
  EXPECT_EQ(table_->GetRecordCount(), 0);
}

TEST_F(XiBrActionRecordsTest, ADeleteOnATableWithoutAKeyIsRefused) {
  // Notes gets a field but no key, unlike the Customers table.
  const XiHandle<XiDbMemoryTableImp> notes(new XiDbMemoryTableImp(XiString("Notes"), database_.Get()));
  (void)notes->AddField(LongField("Id"), true);
  ASSERT_TRUE(database_->AddTable(XiDbTable(notes.Get())));
  const XiDbRowGroup note(new XiDbRowGroupImp(*notes));
  note->RenameMainRow(XiString("Note"));
  window_->GetContext().DeclareVariable(note, XiDbView(), nullptr, XiError(), XiResAction());
  for (const int32_t id : {1, 2}) {
    (void)note->GetMainRow()->FindColumn(XiString("Id"))->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    const XiResAction insert = Action(XiBrActionDatabaseInsertImp::kKeepKeyId, "Note");
    const XiValue result = XiValue::InitFromBool(0);
    (void)insert->Execute(window_->GetContext(), result);
    ASSERT_TRUE(result.AsBool());
  }
  // Makes the saved row hold Id 2, the record inserted last. The refusal below therefore comes
  // from the missing key and not from an empty saved row.
  note->SaveOriginalValues();
  const XiResAction remove = Action(XiBrActionDatabaseDeleteImp::kId, "Note");
  // Starts as true, so the false expected below has to be written by the action.
  const XiValue result = XiValue::InitFromBool(1);
  (void)remove->Execute(window_->GetContext(), result);
  EXPECT_FALSE(result.AsBool());
  EXPECT_EQ(GetLastScriptError()->GetCode(), 204) << "the refusal is kept for the script";
}

TEST_F(XiBrActionRecordsTest, AnUnknownAccessRowIsReportedWhenTheActionRunsAndWritesNothing) {
  const XiResAction action = Action(XiBrActionDatabaseUpdateImp::kId, "Nobody");
  ASSERT_TRUE(action);
  EXPECT_TRUE(ReadErrors().empty()) << "a row declared after the binding is still found";
  const XiValue result = XiValue::InitFromBool(1);
  (void)action->Execute(window_->GetContext(), result);
  EXPECT_FALSE(result.AsBool());
  // Binding left no report, so this one was made during the run, when the name still could not be
  // found.
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
}

TEST_F(XiBrActionRecordsTest, ARowDeclaredAfterTheBindingIsFoundWhenTheActionRuns) {
  const XiResAction action = Action(XiBrActionDatabaseInsertImp::kId, "Later");
  // A second row group over the same Customers table, created and declared only after the action
  // was bound to the name "Later".
  const XiDbRowGroup later(new XiDbRowGroupImp(*table_));
  later->RenameMainRow(XiString("Later"));
  window_->GetContext().DeclareVariable(later, XiDbView(), nullptr, XiError(), XiResAction());
  (void)later->GetMainRow()->FindColumn(XiString("Id"))->GetValue()->CopyFrom(*XiValue::InitFromLong(7));
  const XiValue result = XiValue::InitFromBool(0);
  (void)action->Execute(window_->GetContext(), result);
  EXPECT_TRUE(result.AsBool());
  // Credit was never set and reads as 0. StoredCredit gives -1 for a missing record, so 0 proves
  // that record 7 was stored.
  EXPECT_EQ(StoredCredit(7), 0);
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionRecordsTest, ACopyKeepsTheKeyFlagAndFindsItsRowWhereItRuns) {
  const XiResAction bound = Action(XiBrActionDatabaseInsertImp::kKeepKeyId);
  ASSERT_TRUE(bound && bound->IsKindOf(XiBrActionDatabaseInsertImp::StaticClassId()));
  EXPECT_TRUE(static_cast<XiBrActionDatabaseInsertImp&>(*bound).KeepsKey());
  const XiResAction copy = bound->Clone();
  EXPECT_TRUE(static_cast<XiBrActionDatabaseInsertImp&>(*copy).KeepsKey());
  // The copy is run without a Bind call of its own, so it has to find Customer during Execute.
  SetRow(1, 10);
  const XiValue result = XiValue::InitFromBool(0);
  (void)copy->Execute(window_->GetContext(), result);
  EXPECT_TRUE(result.AsBool());
  EXPECT_EQ(StoredCredit(1), 10);
}

} // namespace

} // namespace XiBrActionRecordsTest
