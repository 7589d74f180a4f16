// The list's answers to the list manager beyond plain scrolling: an unbound
// list refuses every request, the preselection keys (the record they name
// shows selected and becomes current when it is first loaded; a wrong number
// of keys and a new-row line beside them are reported), the selection's name,
// and a record patched with new main-row values.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbKinds.h"

namespace XiBrListRequestsTest {

namespace {

using listtest::Rows;

// One column makes a shown row just the customer's name. Tests that need the city read it from the
// record's main row.
constexpr const char* kColumns = "Table( Shop.Customers ) Column { Value( Customers.Name ) }";

class ListRequestsTest : public listtest::ListTest {
protected:
  // The names rise with the ids, so the 0-based index i holds the id i + 1: index 0 is Ada with id
  // 1, index 4 is Emmy with id 5. The expected values in the tests below rest on this.
  void Fill() {
    const char* names[] = {"Ada", "Blaise", "Carl", "Dora", "Emmy"};
    for (int32_t id = 1; id <= 5; ++id)
      Insert(id, names[id - 1], "Town");
  }
};

TEST_F(ListRequestsTest, AnUnboundListRefusesEveryRequest) {
  Fill();
  // The text names no table, so the list gets no view, although its column still refers to the
  // customers.
  Open("Column { Value( Customers.Name ) }");
  XiBrListImp& list = List();
  ASSERT_FALSE(list.GetView());
  const XiControl none;
  XiRowRequest first, last, next, previous;
  list.OnListFirst(none, first);
  list.OnListLast(none, last);
  // The next and previous requests carry a reference that is not 0, because 0 is what a request
  // without a given record holds.
  next.referenceRow = 1;
  list.OnListNext(none, next);
  previous.referenceRow = 1;
  list.OnListPrevious(none, previous);
  // The four flags are compared as one vector, so a failure shows at once which request was not
  // refused.
  EXPECT_EQ(std::vector<int>({first.refused, last.refused, next.refused, previous.refused}),
            std::vector<int>({1, 1, 1, 1}));
  XiPercentRequest percent;
  percent.reference = 1;
  list.OnListPercent(none, percent);
  EXPECT_EQ(percent.percent, 50) << "the percentage stays as preset";
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ListRequestsTest, AnEmptyListRefusesTheFirstAndLastRecordAndEmptiesTheCurrentRow) {
  Open(kColumns);
  XiBrListImp& list = List();
  const XiDbRow current = list.GetCurrentRowGroup()->GetMainRow();
  // The table is empty, so these values stand for a record that is gone. A refused request must
  // clear them, or the current row would go on showing a customer that does not exist.
  current->CopyValuesFrom(*dbtest::Row(*customers_, {dbtest::Long(7), dbtest::Text("Old"), dbtest::Text("Town")}));
  const XiControl none;
  XiRowRequest first;
  list.OnListFirst(none, first);
  EXPECT_TRUE(first.refused);
  EXPECT_TRUE(current->FindColumn(XiString("Name"))->GetValue()->IsNull());
  // The first request has just emptied the row, so it is filled again to check the last request on
  // its own.
  current->CopyValuesFrom(*dbtest::Row(*customers_, {dbtest::Long(7), dbtest::Text("Old"), dbtest::Text("Town")}));
  XiRowRequest last;
  list.OnListLast(none, last);
  EXPECT_TRUE(last.refused);
  EXPECT_TRUE(current->FindColumn(XiString("Name"))->GetValue()->IsNull());
  // Emptying the row must not count as typing, or leaving it would try to store an empty customer.
  EXPECT_FALSE(list.GetCurrentRowGroup()->HasChanges());
}

TEST_F(ListRequestsTest, ThePreselectedRecordShowsSelectedAndBecomesCurrentWhenLoaded) {
  Fill();
  // The variable is added before Open because the list's text refers to it. Its value 3 is Carl's
  // id.
  AddVariable("Wanted", XiValue::InitFromLong(3));
  Open(std::string(kColumns) + " Preselection { Key( Wanted ) }");
  EXPECT_EQ(Reported(), "");
  XiBrListImp& list = List();
  EXPECT_TRUE(list.HasPreselectionKeys());
  EXPECT_TRUE(list.PreselectsByKey());
  // Without a current record the preselected one becomes current when a request loads it (the
  // window's focus has made the first row current since).
  list.SetCurrentRecord(nullptr);
  const XiControl none;
  XiRowRequest request;
  list.OnListFirst(none, request);
  // The first request answered Ada. Step 0 answers Blaise, not selected, and step 1 answers Carl,
  // whose data must carry the selected bit. Each request takes the previous answer as its
  // reference.
  for (int32_t step = 0; step < 2; ++step) {
    XiRowRequest next;
    next.referenceRow = request.row;
    list.OnListNext(none, next);
    ASSERT_FALSE(next.refused);
    EXPECT_EQ(next.data & XI_ATR_SELECTED, step == 1 ? XI_ATR_SELECTED : 0);
    request = next;
  }
  EXPECT_EQ(CurrentName(), "Carl");
  // The current record must be the very record the request answered, not another one with equal
  // values.
  EXPECT_EQ(list.GetCurrentRecord(), list.RecordOf(request.row));
  EXPECT_TRUE(list.IsPositionedByPreselection());
  XiDbRow row;
  // Indexes count from 0, so 2 is Carl, the preselected record, and 1 is Blaise.
  ASSERT_TRUE(list.GetRowByIndex(2, row));
  EXPECT_TRUE(list.IsKeyPreselected(*row));
  ASSERT_TRUE(list.GetRowByIndex(1, row));
  EXPECT_FALSE(list.IsKeyPreselected(*row));
}

TEST_F(ListRequestsTest, WithoutAPreselectedRecordTheFirstRowIsCurrent) {
  Fill();
  // No customer has the id 9, so the key is valid but finds nothing, and the list falls back to
  // its first row.
  AddVariable("Wanted", XiValue::InitFromLong(9));
  Open(std::string(kColumns) + " Preselection { Key( Wanted ) }");
  EXPECT_EQ(CurrentName(), "Ada");
  EXPECT_FALSE(List().IsPositionedByPreselection());
}

TEST_F(ListRequestsTest, TheSelectionsNameIsKept) {
  Open(std::string("SelectionInTable( True ) SelectionName( Picked ) ") + kColumns);
  EXPECT_EQ(Reported(), "");
  EXPECT_STREQ(List().GetSelectionName().GetText(), "Picked");
  EXPECT_TRUE(List().KeepsSelection());
  // The selection table is there as soon as the list is open, before any record has been selected.
  EXPECT_TRUE(List().GetSelectionTable());
}

TEST_F(ListRequestsTest, ARecordTakesNewMainRowValues) {
  Fill();
  Open(kColumns);
  XiBrListRow* record = List().RecordAtRow(1);
  ASSERT_NE(record, nullptr);
  // The values go to the loaded record alone. City has no column in this list, so it is read back
  // from the record's position.
  record->SetMainRowValues(*dbtest::Row(*customers_, {dbtest::Long(2), dbtest::Text("Bea"), dbtest::Text("Paris")}));
  EXPECT_STREQ(record->position->GetMainRow()->FindColumn(XiString("City"))->GetValue().AsString().GetText(), "Paris");
  // A record without a position ignores the values: the call must neither fail nor create a
  // position for it.
  XiBrListRow empty(XiDbRowGroup{});
  empty.SetMainRowValues(*dbtest::Row(*customers_, {dbtest::Long(2), dbtest::Text("Bea"), dbtest::Text("Paris")}));
  EXPECT_FALSE(empty.position);
}

//! The name of the record a request answered; "<refused>" when it was refused.
std::string AnsweredName(const XiBrListImp& list, const XiRowRequest& request) {
  // The record is looked up only for a request that was answered. A record that is unknown or has
  // no position reads as "<refused>" too, so the callers need no check of their own.
  const XiBrListRow* record = request.refused ? nullptr : list.RecordOf(request.row);
  if (!record || !record->position)
    return "<refused>";
  return record->position->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText();
}

struct PercentCase {
  int32_t row;     //!< 0-based row of the four
  bool header;     //!< the request's header flag
  int16_t percent; //!< row number minus the header flag, times 100, over the row count
};

// The header flag takes one off the row number before the division. Row 2 without it gives 3 x 100
// / 4 = 75, and row 3 with it gives (4 - 1) x 100 / 4 = 75 as well.
const PercentCase kPercentCases[] = {{0, false, 25}, {1, false, 50}, {2, false, 75}, {3, false, 100},
                                     {0, true, 0},   {1, true, 25},  {3, true, 75}};

TEST_F(ListRequestsTest, ThePercentOfARowIsItsRowNumberOverTheRowCountAndTheRequestAnswersTheNumber) {
  for (int32_t id = 1; id <= 4; ++id)
    Insert(id, ("C" + std::to_string(id)).c_str(), "Town");
  Open(kColumns);
  ASSERT_EQ(List().RowCount(), 4);
  for (const PercentCase& wanted : kPercentCases) {
    XiPercentRequest request;
    // The reference is the list's handle for the record, not its row number. The number comes back
    // in result, counted from 1, and the header flag does not change it.
    request.reference = List().GetRowRecord(wanted.row);
    request.flag = wanted.header ? 1 : 0;
    List().OnListPercent(XiControl(), request);
    EXPECT_EQ(request.percent, wanted.percent) << "row " << wanted.row << " header " << wanted.header;
    EXPECT_EQ(request.result, wanted.row + 1) << "the row number, row " << wanted.row;
  }
}

TEST_F(ListRequestsTest, AFirstRequestAtAPercentageTakesThatShareOfTheRows) {
  Fill();
  Open(kColumns);
  // The share is cut to a whole index counted from 0: 20 x 5 / 100 = 1 is Blaise, 50 gives 2.5 and
  // so 2, Carl, and 80 gives 4, Emmy. At 100 the index is 5, one past the last record, and the
  // request is refused.
  const struct {
    int16_t percent;
    const char* name; //!< the record at percent x 5 / 100
  } kCases[] = {{20, "Blaise"}, {50, "Carl"}, {80, "Emmy"}, {100, "<refused>"}};
  for (const auto& wanted : kCases) {
    XiRowRequest request;
    request.first = uint8_t(wanted.percent);
    List().OnListFirst(XiControl(), request);
    EXPECT_EQ(AnsweredName(List(), request), wanted.name) << wanted.percent << "%";
  }
}

TEST_F(ListRequestsTest, UnderTheViewsUpdateLockTwoRecordsCompareAsTheSamePosition) {
  Fill();
  Open(kColumns);
  XiRowFreeEvent compare;
  compare.first = List().GetRowRecord(0);
  compare.second = List().GetRowRecord(2);
  List().OnRowFree(compare);
  EXPECT_EQ(compare.answer, 1) << "the first record comes before the third";
  // The same two records are compared the other way round, so the answer 0 means that the first
  // one comes later.
  std::swap(compare.first, compare.second);
  List().OnRowFree(compare);
  EXPECT_EQ(compare.answer, 0);
  // The records are still Carl and Ada, in that order, yet under the lock the answer is 2 and no
  // longer tells which comes first.
  List().GetView()->SetUpdateLock(true);
  List().OnRowFree(compare);
  EXPECT_EQ(compare.answer, 2);
  List().GetView()->SetUpdateLock(false);
}

//! A record request on which the list manager offers one of its records for the answer.
struct OfferCase {
  const char* name;
  enum Kind { First, Last, Next, Previous } kind;
  int32_t given;   //!< the loaded row of the given record of a next or previous request; -1 for none
  int32_t offered; //!< the loaded row whose record the list manager offers
  bool locked;     //!< the view's update lock is set
  bool reused;     //!< the offered record is the answer
  int32_t number;  //!< the answer's row number
};

// An offered record is reused when it stands at the answer's position. Blaise offered for the
// first record is not, so Ada comes in a new record with number 1. When the given record itself is
// offered for the next one, the answer is Carl, number 3, again in a new record. Under the update
// lock even the right record is not reused, though the number is still 1.
const OfferCase kOfferCases[] = {
    {"TheFirstRecordOfferedForTheFirst", OfferCase::First, -1, 0, false, true, 1},
    {"TheSecondRecordOfferedForTheFirst", OfferCase::First, -1, 1, false, false, 1},
    {"TheLastRecordOfferedForTheLast", OfferCase::Last, -1, 4, false, true, 5},
    {"TheThirdRecordOfferedAfterTheSecond", OfferCase::Next, 1, 2, false, true, 3},
    {"TheThirdRecordOfferedBeforeTheFourth", OfferCase::Previous, 3, 2, false, true, 3},
    {"TheGivenRecordOfferedForTheNext", OfferCase::Next, 1, 1, false, false, 3},
    {"TheFirstRecordOfferedUnderTheUpdateLock", OfferCase::First, -1, 0, true, false, 1},
};

std::string NameOf(const XiDbRowGroup& position) {
  return position->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText();
}

TEST_F(ListRequestsTest, AnOfferedRecordAtTheAnswersPositionIsTheAnswerWithTheValuesRead) {
  Fill();
  Open(kColumns);
  for (const OfferCase& wanted : kOfferCases) {
    XiBrListRow* offered = List().RecordAtRow(wanted.offered);
    ASSERT_NE(offered, nullptr) << wanted.name;
    // The offered record holds values the view holds no more: a reused record takes those read.
    const std::string name = NameOf(offered->position);
    // The values are copied into a group of their own, because the record's position is
    // overwritten on the next line and has to be put back at the end of the case.
    const XiDbRowGroup kept(new XiDbRowGroupImp(*offered->position));
    kept->CopyValuesFrom(*offered->position);
    // This changes the loaded record and not the table. If a reused record shows its real name
    // after the request, its values were read again.
    offered->position->GetMainRow()->FindColumn(XiString("Name"))->GetValue().CopyFrom(XiValue::InitFromText("Old"));
    const int32_t held = List().HeldRecordCount();
    XiRowRequest request;
    // This field works both ways: it carries the offered record in and the answered record out.
    request.row = List().GetRowRecord(wanted.offered);
    request.referenceRow = wanted.given >= 0 ? List().GetRowRecord(wanted.given) : 0;
    List().GetView()->SetUpdateLock(wanted.locked);
    switch (wanted.kind) {
    case OfferCase::First: List().OnListFirst(XiControl(), request); break;
    case OfferCase::Last: List().OnListLast(XiControl(), request); break;
    case OfferCase::Next: List().OnListNext(XiControl(), request); break;
    case OfferCase::Previous: List().OnListPrevious(XiControl(), request); break;
    }
    // The lock comes off before the first ASSERT, so a failing case cannot leave the view locked.
    List().GetView()->SetUpdateLock(false);
    ASSERT_FALSE(request.refused) << wanted.name;
    EXPECT_EQ(request.row == List().GetRowRecord(wanted.offered), wanted.reused) << wanted.name;
    // Reusing the offered record adds none to those the list holds, and any other answer adds
    // exactly one. The count is taken anew for each case, since records pile up over the loop.
    EXPECT_EQ(List().HeldRecordCount(), held + (wanted.reused ? 0 : 1)) << wanted.name << ": records held";
    const XiBrListRow* answer = List().RecordOf(request.row);
    ASSERT_NE(answer, nullptr) << wanted.name;
    EXPECT_EQ(answer->index, wanted.number) << wanted.name;
    // The name is compared for reused records alone: an offered record that was passed over still
    // holds "Old".
    if (wanted.reused) {
      EXPECT_EQ(NameOf(answer->position), name) << wanted.name;
    }
    // All cases share one list, and a record offered in one case may be the given or answered
    // record in a later one, so its true values are put back.
    offered->position->CopyValuesFrom(*kept);
  }
}

TEST_F(ListRequestsTest, TheCurrentRecordsCellsShowTheCurrentRowsValuesNotStoredYet) {
  Fill();
  // The three columns cover the plain value, an expression built on it and a second text. Each has
  // to follow the current row's unsaved name.
  Open("Table( Shop.Customers ) Column { Value( Customers.Name ) } Column { Value( Customers.Name + \"!\" ) } "
       "Column { Value( Customers.Name ) SecondText( Customers.Name + \"?\" ) }");
  List().SetCurrentRowByIndex(1);
  ASSERT_EQ(CurrentName(), "Blaise");
  // The new name goes into the current row alone. Neither the table nor the loaded record of row 1
  // is written.
  List().GetCurrentRowGroup()->GetMainRow()->FindColumn(XiString("Name"))->GetValue().CopyFrom(
      XiValue::InitFromText("Bea"));
  const struct {
    int32_t row;
    const char* texts[3]; //!< the text of each column; the third column's second text last
  } kCases[] = {{0, {"Ada", "Ada!", "Ada?"}}, {1, {"Bea", "Bea!", "Bea?"}}, {2, {"Carl", "Carl!", "Carl?"}}};
  // Rows 0 and 2 must keep their own names. Otherwise the current row's values would have leaked
  // into the cells of other records.
  for (const auto& wanted : kCases) {
    for (uint16_t column = 0; column < 3; ++column) {
      XiCellRequest request;
      request.row = wanted.row;
      request.record = List().GetRowRecord(wanted.row);
      request.column = column;
      List().OnCellRequest(XiControl(&List()), request);
      const XiString& text = column == 2 ? request.secondText : request.text;
      EXPECT_STREQ(text.GetText(), wanted.texts[column]) << "row " << wanted.row << " column " << column;
    }
  }
}

//! The names a selected-only walk answers: from the first record with next requests, or from the last with
//! previous requests.
Rows SelectedWalk(XiBrListImp& list, bool forward) {
  Rows names;
  XiRowRequest request;
  request.selectedOnly = 1;
  forward ? list.OnListFirst(XiControl(), request) : list.OnListLast(XiControl(), request);
  // The walk ends at the first refused request. The limit of 10, twice the five customers, stops a
  // walk that would go round without end.
  while (!request.refused && names.size() < 10) {
    names.push_back(AnsweredName(list, request));
    // Each step is a new request, so nothing but the reference carries over from the last answer.
    // The selected-only flag therefore has to be set again every time.
    XiRowRequest step;
    step.selectedOnly = 1;
    step.referenceRow = request.row;
    forward ? list.OnListNext(XiControl(), step) : list.OnListPrevious(XiControl(), step);
    request = step;
  }
  return names;
}

TEST_F(ListRequestsTest, ASelectedOnlyWalkGoesOverTheSelectedRecordsOnly) {
  Fill();
  Open(std::string("SelectionInTable( True ) ") + kColumns);
  // The indexes 1, 3 and 4 are Blaise, Dora and Emmy. The gap at Carl makes the walk skip a record
  // in the middle, and leaving out Ada makes the first request skip one at the start.
  for (const int32_t index : {1, 3, 4}) {
    XiDbRowGroup position;
    ASSERT_TRUE(List().PositionAt(index, position));
    ASSERT_TRUE(List().SelectRecord(position, true));
  }
  EXPECT_EQ(SelectedWalk(List(), true), (Rows{"Blaise", "Dora", "Emmy"}));
  EXPECT_EQ(SelectedWalk(List(), false), (Rows{"Emmy", "Dora", "Blaise"}));
  XiRowRequest every;
  List().OnListFirst(XiControl(), every);
  EXPECT_EQ(AnsweredName(List(), every), "Ada") << "without the flag the walk is the view's";
}

//! A record request and the row number its answer carries (counted from 1).
struct RowNumberCase {
  const char* name;
  int32_t percent;   //!< a first request's percentage; 0 without one
  int32_t given;     //!< the loaded row of the given record of a next or previous request; -1 for first or last
  bool next;         //!< next (else previous) when a record is given; first (else last) when none is
  int32_t givenMark; //!< the given record's row number before the request (-1: not numbered yet)
  int32_t number;    //!< the answer's row number
};

// The number of a next or previous answer is the given record's number plus or minus one: after
// number 2 comes 3, before number 4 comes 3. In the last case the given record at row 2 has no
// number yet, so it must first get 3 before the answer can get 4.
const RowNumberCase kRowNumberCases[] = {
    {"TheFirstRecord", 0, -1, true, 0, 1},
    {"TheRecordAtFiftyPercent", 50, -1, true, 0, 3}, // 50 x 5 / 100 = 2, the third record
    {"TheLastRecord", 0, -1, false, 0, 5},
    {"TheRecordAfterTheSecond", 0, 1, true, 2, 3},
    {"TheRecordBeforeTheFourth", 0, 3, false, 4, 3},
    {"TheRecordAfterOneNotNumbered", 0, 2, true, -1, 4},
};

TEST_F(ListRequestsTest, ARecordRequestNumbersTheRecordItAnswers) {
  Fill();
  Open(kColumns);
  for (const RowNumberCase& wanted : kRowNumberCases) {
    XiRowRequest request;
    XiBrListRow* given = wanted.given >= 0 ? List().RecordAtRow(wanted.given) : nullptr;
    if (given) {
      // The mark is written into the loaded record itself and replaces whatever number an earlier
      // case left there.
      given->index = wanted.givenMark;
      request.referenceRow = List().GetRowRecord(wanted.given);
      wanted.next ? List().OnListNext(XiControl(), request) : List().OnListPrevious(XiControl(), request);
    } else {
      request.first = uint8_t(wanted.percent);
      wanted.next ? List().OnListFirst(XiControl(), request) : List().OnListLast(XiControl(), request);
    }
    const XiBrListRow* answer = request.refused ? nullptr : List().RecordOf(request.row);
    ASSERT_NE(answer, nullptr) << wanted.name;
    EXPECT_EQ(answer->index, wanted.number) << wanted.name;
    if (given && wanted.givenMark == -1) {
      EXPECT_EQ(given->index, wanted.given + 1) << wanted.name << ": the given record is numbered first";
    }
  }
}

TEST_F(ListRequestsTest, TheNewRowLinesCellsAreAskedForAsTheNewRow) {
  Fill();
  Open(std::string("NewRow( Top ) ") + kColumns);
  // Row 0 must be the line, or the flag expected for it below would be tested on a customer. Row 1
  // is Ada, an ordinary record, and must not carry the flag.
  ASSERT_TRUE(List().IsNewRowRecord(List().RecordAtRow(0)));
  for (const int32_t row : {0, 1}) {
    XiCellRequest request;
    request.row = row;
    request.record = List().GetRowRecord(row);
    List().OnCellRequest(XiControl(&List()), request);
    EXPECT_EQ(request.newRowLine, row == 0 ? 1 : 0) << "row " << row;
  }
}

//! The memory table kind registered for the test.
class ListInlineTableTest : public ListRequestsTest {
protected:
  void SetUp() override {
    ListRequestsTest::SetUp();
    XiDbMemoryTableImp::RegisterKind();
  }
  // The steps of SetUp are undone in reverse: the base class takes down its part while the table
  // kind is still registered, and the kinds are cleared last so that they do not reach the next
  // test.
  void TearDown() override {
    ListRequestsTest::TearDown();
    ClearTableKinds();
  }
};

// The rows are given as 3, 1, 2, out of key order, so a list that shows 1, 2, 3 must have read
// them by the key.
constexpr const char* kInlineTable = "MemoryTable { Name( Towns ) Field { Name( Id ) Type( Long ) } Key { Field( Id ) } "
                                     "Row { Value( 3 ) } Row { Value( 1 ) } Row { Value( 2 ) } }";

TEST_F(ListInlineTableTest, ATableDefinedInTheListIsShownAndKeptByTheWindow) {
  Open(std::string(kInlineTable) + " Column { Value( Towns.Id ) }");
  EXPECT_EQ(Reported(), "");
  ASSERT_TRUE(List().GetView());
  EXPECT_STREQ(List().GetMainTable()->GetName().GetText(), "Towns");
  EXPECT_EQ(Shown(), (Rows{"1", "2", "3"}));
  const auto& itf = static_cast<XiBrInterfaceImp&>(*window_->GetInterface());
  ASSERT_EQ(itf.GetTableCount(), 1);
  // The pointers are compared, so the window must hold the very table the list shows and not a
  // second one of the same name.
  EXPECT_EQ(itf.GetTableAt(0).Get(), List().GetMainTable().Get());
}

TEST_F(ListInlineTableTest, ATableAfterTheViewIsReportedAndTheViewStays) {
  // The list already has its view from Table( ... ) when the inline table is read. The table is
  // reported and Customers stays the main table.
  Open(std::string(kColumns) + " " + kInlineTable);
  EXPECT_NE(Reported().find("3050"), std::string::npos) << Reported();
  EXPECT_STREQ(List().GetMainTable()->GetName().GetText(), "Customers");
}

struct ReadingCase {
  const char* name;
  const char* list;
  const char* reported; //!< the message number reported once
  bool preselectsByKey;
  XiBrListImp::NewRowMode newRowMode;
};

// The outcome depends on the order of the text. A new-row line after the keys is turned down and
// the mode stays None, while one before them keeps Bottom. Two keys for a single key field switch
// off preselection by key, but a stray element beside one good key does not.
const ReadingCase kReadingCases[] = {
    {"TwoKeysForAViewOfOneKeyFieldAreReported", "Preselection { Key( One ) Key( Two ) }", "3262", false,
     XiBrListImp::NewRowMode::None},
    {"AStrayPreselectionElementIsUnexpected", "Preselection { Key( One ) Stray( 2 ) }", "618", true,
     XiBrListImp::NewRowMode::None},
    {"ANewRowLineBesideKeyPreselectionIsReported", "Preselection { Key( One ) } NewRow( Top )", "3277", true,
     XiBrListImp::NewRowMode::None},
    {"ANewRowLineBeforeTheKeysStays", "NewRow( Bottom ) Preselection { Key( One ) Key( Two ) }", "3262", false,
     XiBrListImp::NewRowMode::Bottom},
};

class ListRequestsReadingTest : public listtest::ListTest, public ::testing::WithParamInterface<ReadingCase> {};

struct SelectionFieldCase {
  const char* name;
  const char* list;
  const char* reported;
};

// Each case stops at a different step: there is no table yet to look in, the table has no such
// column, or the column exists but holds text where a Boolean is needed.
const SelectionFieldCase kSelectionFieldCases[] = {
    {"BeforeTheViewIsReported", "SelectionField( City ) Table( Shop.Customers )", "3034"},
    {"AnUnknownColumnIsReported", "Table( Shop.Customers ) SelectionField( Nobody )", "2028"},
    {"AColumnThatIsNotBooleanIsAWrongValue", "Table( Shop.Customers ) SelectionField( City )", "602"},
};

class ListSelectionFieldReadingTest : public listtest::ListTest,
                                      public ::testing::WithParamInterface<SelectionFieldCase> {};

TEST_P(ListSelectionFieldReadingTest, ReportedAndNoFieldMode) {
  Open(std::string(GetParam().list) + " Column { Value( Customers.Name ) }");
  const std::string reported = Reported();
  EXPECT_NE(reported.find(GetParam().reported), std::string::npos) << reported;
  // The field is reported and then ignored: the list still opens, with no selection mode.
  EXPECT_EQ(List().GetSelectionMode(), XiBrListImp::SelectionMode::None);
  EXPECT_TRUE(List().IsOpen());
}

// The generator turns each case's name into part of the test's name, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lists, ListSelectionFieldReadingTest, ::testing::ValuesIn(kSelectionFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ListRequestsReadingTest, ReportedOnceAndTheKeysKept) {
  Insert(1, "Ada", "London");
  // Both variables exist in every case, so a message cannot come from an unknown name in a key.
  AddVariable("One", XiValue::InitFromLong(1));
  AddVariable("Two", XiValue::InitFromLong(2));
  Open(std::string("Table( Shop.Customers ) ") + GetParam().list + " Column { Value( Customers.Name ) }");
  const std::string reported = Reported();
  const size_t at = reported.find(GetParam().reported);
  EXPECT_NE(at, std::string::npos) << reported;
  // The second search starts one character after the first hit. If there was no hit, npos + 1
  // wraps to 0 and the whole text is searched again without success, so just the check above
  // fails.
  EXPECT_EQ(reported.find(GetParam().reported, at + 1), std::string::npos) << "reported once: " << reported;
  // The keys are kept even when their number is wrong. HasPreselectionKeys tells that keys were
  // given, and PreselectsByKey whether they are used.
  EXPECT_TRUE(List().HasPreselectionKeys());
  EXPECT_EQ(List().PreselectsByKey(), GetParam().preselectsByKey);
  EXPECT_EQ(List().GetNewRowMode(), GetParam().newRowMode);
  EXPECT_TRUE(List().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Lists, ListRequestsReadingTest, ::testing::ValuesIn(kReadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace XiBrListRequestsTest
