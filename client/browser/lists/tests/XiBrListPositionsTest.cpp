// The run-time list's positions with its new-row line, the loaded row of a
// position found by halving, and the rows the user leaves: a changed row is
// stored (an update recorded with the interface, a new record from the line,
// which empties again), an unchanged one is not, and a store that fails
// keeps the row with its values, writes nothing and is reported once.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "core/XiErrorGroup.h"

#include <cmath>

namespace XiBrListPositionsTest {

namespace {

using listtest::Rows;

// The key Id has no column here, so a loaded record reads as "name|city" in Shown() and the empty
// new-row line reads as "|". Tests put NewRow( ... ) in front of this text to choose where the
// line stands.
constexpr const char* kColumns = "Table( Shop.Customers ) Column { Value( Customers.Name ) } "
                                 "Column { Value( Customers.City ) }";

// Records() reads the customers table itself, while Shown() and RowOf() look at what the list
// holds. A test can therefore tell a value that was stored from one that merely stands in the
// current row.
class ListPositionsTest : public listtest::ListTest {
protected:
  void Fill() {
    Insert(1, "Ada", "London");
    Insert(2, "Blaise", "Clermont");
    Insert(3, "Carl", "Brunswick");
  }
  //! The table's records as "id/name/city", in key order.
  Rows Records() const { return listtest::Records(XiDbTable(customers_.Get())); }
  //! The name the position holds; "<line>" for an empty main row.
  static std::string NameOf(const XiDbRowGroup& position) {
    // A null handle, a null value and an empty text all count as the line, so a stored customer
    // with an empty name would read as "<line>" too. The tests give every stored record a name for
    // this reason.
    const XiDbColumn name = position->GetMainRow()->FindColumn(XiString("Name"));
    const XiValue value = name->GetValue();
    return !value || value->IsNull() || value.AsString().IsEmpty() ? "<line>" : value.AsString().GetText();
  }
  //! What the user typed into the current row (the list's cells store it there).
  void Type(int32_t id, const char* name, const char* city) {
    // The whole row is replaced, Id included, although Id is not shown. The id passed in decides
    // what a later OnRowLeave does: the row's own id updates that record, a free id on the new-row
    // line inserts one, and a taken id there makes the store fail. The table is untouched until
    // the row is left.
    List().GetCurrentRowGroup()->GetMainRow()->CopyValuesFrom(
        *dbtest::Row(*customers_, {dbtest::Long(id), dbtest::Text(name), dbtest::Text(city)}));
  }
  XiBrInterfaceImp& Itf() const { return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()); }
  //! The loaded row that shows the name; -1 when none.
  int32_t RowOf(const char* name) const {
    // The search covers the rows loaded into the list manager, not the whole view, so a record
    // further down also gives -1. Callers check the result before they use it as a row.
    for (int32_t row = 0; row < lm_get_nbr_rows(Lm()); ++row) {
      const XiBrListRow* record = List().RecordAtRow(row);
      if (record && NameOf(record->position) == name)
        return row;
    }
    return -1;
  }
};

TEST_F(ListPositionsTest, TheLineAtTheTopComesBeforeTheViewsRows) {
  Fill();
  Open(std::string("NewRow( Top ) ") + kColumns);
  EXPECT_EQ(Reported(), "");
  XiBrListImp& list = List();
  // Three records and the line make 4. The line takes index 0 and moves the records up by one, so
  // Ada is at 1 and Carl at 3.
  EXPECT_EQ(list.RowCount(), 4);
  EXPECT_EQ(Shown(), (Rows{"|", "Ada|London", "Blaise|Clermont", "Carl|Brunswick"}));
  XiDbRowGroup line, first, before;
  ASSERT_TRUE(list.PositionAt(0, line));
  EXPECT_TRUE(list.IsNewRowPosition(line));
  ASSERT_TRUE(list.PositionAt(1, first));
  EXPECT_EQ(NameOf(first), "Ada");
  // IndexOfPosition has to undo PositionAt for the line as well as for a record, so both
  // directions are checked with the same offset of one.
  EXPECT_EQ(list.IndexOfPosition(first), 1);
  EXPECT_EQ(list.IndexOfPosition(line), 0);
  ASSERT_TRUE(list.PreviousPosition(first, before));
  EXPECT_TRUE(list.IsNewRowPosition(before));
  XiDbRowGroup none;
  // Nothing stands before the line at the top, so the step back ends there instead of wrapping to
  // the last record.
  EXPECT_FALSE(list.PreviousPosition(line, none));
  XiDbRowGroup next;
  ASSERT_TRUE(list.NextPosition(line, next));
  EXPECT_EQ(NameOf(next), "Ada");
  EXPECT_TRUE(list.IsNewRowRecord(list.RecordAtRow(0)));
}

TEST_F(ListPositionsTest, TheLineAtTheBottomOfAnEmptyViewIsItsOnlyRow) {
  Open(std::string("NewRow( Bottom ) ") + kColumns);
  XiBrListImp& list = List();
  EXPECT_EQ(list.RowCount(), 1);
  XiDbRowGroup first, last, after;
  // With no records, the first and the last position are both the line, and stepping on from it
  // finds nothing.
  ASSERT_TRUE(list.FirstPosition(first));
  EXPECT_TRUE(list.IsNewRowPosition(first));
  ASSERT_TRUE(list.LastPosition(last));
  EXPECT_TRUE(list.IsNewRowPosition(last));
  EXPECT_FALSE(list.NextPosition(last, after));
  EXPECT_EQ(Shown(), (Rows{"|"}));
}

TEST_F(ListPositionsTest, AMainTableErrorIsReportedAndLeadsToNoLineAtTheBottom) {
  Fill();
  Open(std::string("NewRow( Bottom ) ") + kColumns);
  const XiHandle<XiErrorGroupImp> shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  XiBrListImp& list = List();
  XiDbRowGroup last, after;
  // Index 2 is Carl, the last of the three records. The next step has to read past the view's end
  // before it can answer with the line, and that read is what meets the error.
  ASSERT_TRUE(list.PositionAt(2, last));
  // The read past the last row fails with the table's error instead of finding no row.
  (void)customers_->GetErrorRef()->Report(101, XiString("The table cannot be read"));
  // The error must still be pending here, or the refused step below would show nothing about how
  // errors are handled.
  ASSERT_TRUE(customers_->GetErrorRef()->HasError());
  EXPECT_FALSE(list.NextPosition(last, after));
  EXPECT_EQ(shown->EntryCount(), 1);
  EXPECT_FALSE(customers_->GetErrorRef()->HasError()) << "the error is cleared once reported";
  XiDbRowGroup again;
  // The step is repeated from the same position, so the cleared error is the one thing that
  // differs from the refused call.
  EXPECT_TRUE(list.NextPosition(last, again)) << "without the error the line follows";
  EXPECT_TRUE(list.IsNewRowPosition(again));
  application_->SetErrorSink(XiError());
}

TEST_F(ListPositionsTest, TheLineAtTheBottomFollowsTheLastRow) {
  Fill();
  Open(std::string("NewRow( Bottom ) ") + kColumns);
  XiBrListImp& list = List();
  EXPECT_EQ(Shown(), (Rows{"Ada|London", "Blaise|Clermont", "Carl|Brunswick", "|"}));
  XiDbRowGroup last, after, back;
  ASSERT_TRUE(list.PositionAt(2, last));
  ASSERT_TRUE(list.NextPosition(last, after));
  EXPECT_TRUE(list.IsNewRowPosition(after));
  // The records hold indexes 0 to 2, so the line at the bottom has index 3, the record count.
  // Stepping back from it must return to the view's last record, Carl.
  EXPECT_EQ(list.IndexOfPosition(after), 3);
  ASSERT_TRUE(list.PreviousPosition(after, back));
  EXPECT_EQ(NameOf(back), "Carl");
}

TEST_F(ListPositionsTest, AnUnknownNewRowModeLeavesTheModeAsItWasAndReportsNothing) {
  Fill();
  Open(std::string("NewRow( Odd ) ") + kColumns);
  EXPECT_EQ(Reported(), "");
  // The word Odd is no known mode. Nothing was set before it, so the mode is still None and the
  // row count is that of the records alone.
  EXPECT_EQ(List().GetNewRowMode(), XiBrListImp::NewRowMode::None);
  EXPECT_EQ(List().RowCount(), 3);
  (void)window_->Close(true);
  browsertest::Pump();
  window_.Clear();
  // Here a valid mode comes first. The unknown word must leave Bottom in place and not reset it to
  // None, which gives 3 records plus the line, 4 rows.
  Open(std::string("NewRow( Bottom ) NewRow( Odd ) ") + kColumns);
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(List().GetNewRowMode(), XiBrListImp::NewRowMode::Bottom);
  EXPECT_EQ(List().RowCount(), 4);
}

TEST_F(ListPositionsTest, FindRowIndexHalvesTheLoadedRows) {
  for (int32_t id = 1; id <= 12; ++id)
    Insert(id, ("N" + std::to_string(100 + id)).c_str(), "Town");
  Open(std::string("NewRow( Top ) ") + kColumns);
  XiBrListImp& list = List();
  const int32_t loaded = lm_get_nbr_rows(Lm());
  // With very few rows a plain walk would need about as many compares as halving, so the bound
  // below would not tell them apart.
  ASSERT_GT(loaded, 4);
  // Halving n rows takes about log2(n) compares, rounded up, and one more is allowed. If all 13
  // rows are loaded, log2(13) is about 3.7, so the bound is 4 + 1 = 5, where a walk to the last
  // row would need far more.
  const int64_t bound = int64_t(std::ceil(std::log2(double(loaded)))) + 1;
  // Row 0 is the new-row line, which is looked up separately after the loop.
  for (int32_t row = 1; row < loaded; ++row) {
    int64_t compares = 0;
    // The position is a new group made from the record's own, so the row has to be found by what
    // the group holds and not by being the same object.
    const XiDbRowGroup position(new XiDbRowGroupImp(*list.RecordAtRow(row)->position));
    EXPECT_EQ(list.FindRowIndex(position, &compares), row);
    EXPECT_LE(compares, bound) << "row " << row;
  }
  EXPECT_EQ(list.FindRowIndex(list.GetNewRowGroup()), 0) << "the line is found where it stands";
  XiDbRowGroup missing(new XiDbRowGroupImp(*list.RecordAtRow(1)->position));
  // No customer has the id 99, since the ids run from 1 to 12. The search must end with -1 and not
  // with the nearest row.
  missing->GetMainRow()->CopyValuesFrom(*dbtest::Row(*customers_, {dbtest::Long(99), dbtest::Text("Z"), dbtest::Text("")}));
  EXPECT_EQ(list.FindRowIndex(missing), -1);
}

TEST_F(ListPositionsTest, LeavingAChangedRowStoresItAndRecordsTheChange) {
  Fill();
  Open(kColumns);
  const int32_t row = RowOf("Blaise");
  ASSERT_GE(row, 0);
  ASSERT_TRUE(List().OnRowEnter(row));
  // The id stays 2, so the store updates Blaise's record and the table keeps three records.
  Type(2, "Bea", "Paris");
  EXPECT_TRUE(List().OnRowLeave(row));
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Bea/Paris", "3/Carl/Brunswick"}));
  EXPECT_EQ(Itf().ChangeCount(), 1);
  // The stored values now count as the row's unchanged state, so leaving it again would have
  // nothing to store.
  EXPECT_FALSE(List().GetCurrentRowGroup()->HasChanges());
  // Undo and redo go through the interface's menu command, and both are checked in the table: the
  // recorded change must hold the old values as well as the new ones.
  XiMenuEvent undo{XiInterfaceImp::kUndo};
  Itf().OnMenuCommand(XiControl(), undo);
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Blaise/Clermont", "3/Carl/Brunswick"})) << "the change is undone";
  XiMenuEvent redo{XiInterfaceImp::kRedo};
  Itf().OnMenuCommand(XiControl(), redo);
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Bea/Paris", "3/Carl/Brunswick"}));
}

TEST_F(ListPositionsTest, LeavingAnUnchangedRowStoresNothing) {
  Fill();
  Open(kColumns);
  ASSERT_TRUE(List().OnRowEnter(0));
  // True means that the row may be left, not that something was written: here it comes back with
  // no change recorded.
  EXPECT_TRUE(List().OnRowLeave(0));
  EXPECT_EQ(Itf().ChangeCount(), 0);
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
}

TEST_F(ListPositionsTest, LeavingAChangedLineInsertsTheRecordAndEmptiesTheLine) {
  Fill();
  Open(std::string("NewRow( Top ) ") + kColumns);
  ASSERT_TRUE(List().OnRowEnter(0));
  ASSERT_TRUE(List().IsNewRowRecord(List().GetCurrentRecord()));
  Type(4, "Dora", "Dublin");
  EXPECT_TRUE(List().OnRowLeave(0));
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Blaise/Clermont", "3/Carl/Brunswick", "4/Dora/Dublin"}));
  EXPECT_EQ(Itf().ChangeCount(), 0) << "a new record is no row change";
  // The line's own group and the current row's group are both checked. Values left in either one
  // could be taken for a further new record.
  EXPECT_EQ(NameOf(List().GetNewRowGroup()), "<line>");
  EXPECT_EQ(NameOf(List().GetCurrentRowGroup()), "<line>");
  browsertest::Pump();
  EXPECT_EQ(Shown().front(), "|");
}

TEST_F(ListPositionsTest, AFailedStoreKeepsTheRowAndItsValuesAndIsReportedOnce) {
  Fill();
  Open(std::string("NewRow( Top ) ") + kColumns);
  // The store's error goes to the application's error sink; the test's sink keeps it instead of a box.
  const XiHandle<XiErrorGroupImp> shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  ASSERT_TRUE(List().OnRowEnter(0));
  Type(2, "Twin", "Nowhere"); // the key is taken
  // Id 2 belongs to Blaise, so the insert is refused, and false tells the caller that the row is
  // not left.
  EXPECT_FALSE(List().OnRowLeave(0));
  EXPECT_EQ(shown->EntryCount(), 1);
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
  EXPECT_EQ(NameOf(List().GetCurrentRowGroup()), "Twin");
  EXPECT_TRUE(List().GetCurrentRowGroup()->HasChanges());
  // The row still has its changes, so each further leave tries the store again and reports again:
  // one message per attempt, hence 2 after the second.
  EXPECT_FALSE(List().OnRowLeave(0)) << "a second leave stores again";
  EXPECT_EQ(shown->EntryCount(), 2);
  // The same name and city with the free id 5 go through, and the message count stays at 2.
  Type(5, "Twin", "Nowhere");
  EXPECT_TRUE(List().OnRowLeave(0));
  EXPECT_EQ(Records().back(), "5/Twin/Nowhere");
  EXPECT_EQ(shown->EntryCount(), 2);
  application_->SetErrorSink(XiError());
}

//! A window whose list shows a view of the customers joined to their notes (Notes: Id, the key; Text), with
//! the new-row line at the top: a row's group writes two tables, the note first.
const XiResCompositeProperty& NotedViewDefinition() {
  // The definition is built on the first call and then shared by later callers, so it must not be
  // changed after that.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty list = composite(listtest::AddPlacedWindow(top), "List", 3121);
    listtest::AddPlacement(list);
    // Top is the one keyword added, so this definition knows no other place for the line.
    const XiResKeywordProperty newRow(new XiResKeywordPropertyImp("NewRow", 3973));
    (void)newRow->AddKeyword(XiResKeyword(new XiResKeywordImp("Top", 1513)));
    (void)list->AddChild(newRow, true);
    listtest::AddJoinedView(list);
    value(composite(list, "Column", 3123), "Value", 3022, XiResKind::Expression);
    return top;
  }();
  return root;
}

// Leaving one row here writes to two tables, which makes it possible to see whether a failure in
// the second write takes back the first.
class NotedRowGroupTest : public ListPositionsTest {
protected:
  void AddTables() override {
    notes_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Notes",
                                                     {{"Id", XiTypeCode::LongInt}, {"Text", XiTypeCode::VarString}});
  }
  // The window goes before the tables its list reads: close it, let the pending work run, drop the
  // handle, then release the notes and leave the rest to the base class. The window may be null
  // when a test ended before opening it.
  void TearDown() override {
    if (window_)
      (void)window_->Close(true);
    browsertest::Pump();
    window_.Clear();
    notes_.Clear();
    ListPositionsTest::TearDown();
  }
  void OpenNoted() {
    // The view names its customer row Clients, so the columns and the join condition use that name
    // and not Customers. A note belongs to the customer with the same Id.
    Build(NotedViewDefinition(),
          "Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
          "Left( 8 ) Bottom( 300 ) Right( 400 ) NewRow( Top ) View { Name( Clients ) Table( Shop.Customers ) "
          "AccessRow { Name( Notes ) Table( Shop.Notes ) Condition( Notes.Id == Clients.Id ) } } "
          "Column { Value( Clients.Name ) } Column { Value( Notes.Text ) } } }");
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  //! What the user typed into the current row's customer and note.
  void TypeNoted(int32_t id, const char* name, const char* note) {
    const XiDbRowGroup& group = List().GetCurrentRowGroup();
    // The note is read at index 1 below, so the group must hold both rows first.
    ASSERT_EQ(group->AccessRowCount(), 2);
    Type(id, name, "Nowhere");
    // Both rows get the same id, as the view's join condition asks for.
    group->AccessRowAt(1)->GetRow()->CopyValuesFrom(*dbtest::Row(*notes_, {dbtest::Long(id), dbtest::Text(note)}));
  }
  Rows Notes() const { return listtest::Records(XiDbTable(notes_.Get())); }

  XiHandle<XiDbCDM2TableImp> notes_;
};

TEST_F(NotedRowGroupTest, ARefusedCustomerTakesBackItsNoteAndTheRowStaysAsTyped) {
  Fill();
  OpenNoted();
  ASSERT_EQ(Reported(), "");
  const XiHandle<XiErrorGroupImp> shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  ASSERT_TRUE(List().OnRowEnter(0));
  ASSERT_TRUE(List().IsNewRowRecord(List().GetCurrentRecord()));
  // The notes table is empty, so the note with id 2 can be written. The refusal comes from the
  // customers, where Blaise holds that key.
  TypeNoted(2, "Twin", "Call back"); // the note is written first; the customer's key is taken
  EXPECT_FALSE(List().OnRowLeave(0));
  EXPECT_EQ(shown->EntryCount(), 1) << "the list refilled by the rollback does not report the refusal again";
  EXPECT_EQ(Notes(), Rows{}) << "the note written before the refused customer is taken back";
  EXPECT_EQ(Records(), (Rows{"1/Ada/London", "2/Blaise/Clermont", "3/Carl/Brunswick"}));
  // Level 0 shows that the failed store left no transaction open, which the second attempt below
  // relies on starting from.
  EXPECT_EQ(shop_->GetTransactionLevel(), 0);
  EXPECT_TRUE(List().GetCurrentRowGroup()->HasChanges());
  TypeNoted(4, "Dora", "Call back");
  EXPECT_TRUE(List().OnRowLeave(0)) << "the row stores once its key is free";
  EXPECT_EQ(Notes(), (Rows{"4/Call back"}));
  EXPECT_EQ(Records().back(), "4/Dora/Nowhere");
  application_->SetErrorSink(XiError());
}

TEST_F(ListPositionsTest, FocusRowPutsTheFocusIntoTheRowsFirstCell) {
  Fill();
  Open(kColumns);
  const int32_t row = RowOf("Carl");
  ASSERT_GE(row, 0);
  EXPECT_TRUE(List().FocusRow(row));
  browsertest::Pump();
  ASSERT_NE(List().GetCurrentRecord(), nullptr);
  EXPECT_EQ(NameOf(List().GetCurrentRecord()->position), "Carl");
  EXPECT_TRUE(List().HasFocusInList());
}

TEST_F(ListPositionsTest, FocusRowDoesTheApplicationsPendingWorkOnceTheFocusMoved) {
  Fill();
  Open(kColumns);
  const int32_t row = RowOf("Carl");
  ASSERT_GE(row, 0);
  // Opening the window may already have counted refreshes, so the count is compared with its value
  // just before the call. There is no pump in between: FocusRow itself has to do the pending work.
  const int32_t before = application_->refreshes;
  ASSERT_TRUE(List().FocusRow(row));
  EXPECT_GT(application_->refreshes, before);
}

} // namespace

} // namespace XiBrListPositionsTest
