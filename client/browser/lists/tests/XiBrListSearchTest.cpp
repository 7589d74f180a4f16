// The list's search and positioning: the first record whose text in a column
// matches a pattern (wildcards, case ignored, the whole text), from the first
// record or after the focus row; a record already shown is found without
// moving the list, one further down is read into it and becomes current; the
// list's view found by its name.
#include "client/browser/lists/tests/ListTestSupport.h"

#include <cstdio>

namespace XiBrListSearchTest {

namespace {

using listtest::Rows;

// The ids 31 (name) and 32 (city) are how the tests address the columns, so a change here must be
// followed in every Column and Search call.
constexpr const char* kColumns = "Table( Shop.Customers ) Column { Id( 31 ) Value( Customers.Name ) } "
                                 "Column { Id( 32 ) Value( Customers.City ) }";

class ListSearchTest : public listtest::ListTest {
protected:
  // Record n lands in row n - 1, and the tests count on this: Dora, id 4, is row 3. Id 5 has an
  // empty name so that an empty pattern has something to match. Call it before Open, as the tests
  // do.
  void Fill() {
    const char* names[] = {"Ada", "Blaise", "Carl", "Dora", "", "Emmy"};
    for (int32_t id = 1; id <= 6; ++id)
      Insert(id, names[id - 1], id % 2 ? "Odd" : "Even");
  }
  //! The shown column of the id.
  XiBrColumnImp* Column(int32_t id) const {
    // Null when the id is missing or belongs to another kind of control. Search dereferences the
    // result, so it needs an opened list that has the column.
    const XiControl column = List().FindChildById(id);
    return column && column->IsKindOf(XiBrColumnImp::StaticClassId()) ? static_cast<XiBrColumnImp*>(column.Get())
                                                                       : nullptr;
  }
  //! The name of the record a search found; "<none>" when it found none.
  std::string Search(const char* pattern, bool fromCurrent = false, int32_t column = 31) {
    // Starts without a position; it is read below only after SearchRecord has reported a match.
    XiBrListRow record(XiDbRowGroup{});
    if (!List().SearchRecord(*Column(column), record, XiString(pattern), fromCurrent, nullptr))
      return "<none>";
    return record.position->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText();
  }
};

struct PatternCase {
  const char* name;
  const char* pattern;
  const char* found;
};

const PatternCase kPatternCases[] = {
    {"WithoutWildcardsTheWholeTextMatchesCaseIgnored", "cARL", "Carl"},
    {"APartOfTheTextIsNoMatch", "Car", "<none>"},
    {"ALetterAndAnAsteriskFindTheFirstThatStartsWithIt", "d*", "Dora"},
    {"AQuestionMarkStandsForOneCharacter", "?mmy", "Emmy"},
    {"AnAsteriskAloneMatchesTheFirstRecord", "*", "Ada"},
    {"AnEmptyPatternFindsTheEmptyText", "", ""},
    {"NothingMatchesAnUnknownName", "Zed", "<none>"},
};

class ListSearchPatternTest : public ListSearchTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(ListSearchPatternTest, FindsTheFirstMatchingRecord) {
  Fill();
  Open(kColumns);
  EXPECT_EQ(Search(GetParam().pattern), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListSearchPatternTest, ::testing::ValuesIn(kPatternCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListSearchTest, AShownRecordIsFoundWithoutMovingTheListOrTheCurrentRecord) {
  Fill();
  Open(kColumns);
  ASSERT_EQ(CurrentName(), "Ada");
  const Rows before = Shown();
  EXPECT_EQ(Search("Dora"), "Dora");
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(List().GetFocusRow(), 3) << "the focus goes to the found row's cell";
  EXPECT_EQ(CurrentName(), "Dora") << "the current record follows the focus, as everywhere in the list";
}

TEST_F(ListSearchTest, TheFocusGoesToTheCellOfTheFocusColumn) {
  Fill();
  Open(kColumns);
  XiBrListRow record(XiDbRowGroup{});
  // Calls SearchRecord directly because Search passes no focus column. The match is in column 32,
  // yet the focus must land in column 31 of the same row: "even" first fits id 2, which is row 1.
  ASSERT_TRUE(List().SearchRecord(*Column(32), record, XiString("even"), false, Column(31)));
  const XiControl focus = window_->GetInterface()->GetFocusControl();
  ASSERT_TRUE(focus && focus->IsKindOf(XiCellImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiCellImp&>(*focus).GetRowNumber(), 1) << "Blaise lives in an even row";
  EXPECT_EQ(static_cast<XiCellImp&>(*focus).GetColumn()->GetId(), 31);
}

TEST_F(ListSearchTest, FromTheCurrentRowTheSearchStartsAfterTheFocusRow) {
  Fill();
  Open(kColumns);
  // Without a focus cell it starts after the first row the list holds.
  EXPECT_EQ(Search("*", true), "Blaise");
  ASSERT_TRUE(List().FocusCell(2, 0));
  // The focus is on row 2 (Carl), so the search begins at row 3. Finding Dora also moves the focus
  // there, which matters for the next search: Carl now lies above the start, and the search does
  // not wrap round to the top.
  EXPECT_EQ(Search("*", true), "Dora");
  EXPECT_EQ(Search("Carl", true), "<none>") << "the focus row itself is not searched";
}

TEST_F(ListSearchTest, ARecordFurtherDownIsReadIntoTheListAndBecomesCurrent) {
  // Sixty records are enough to keep Name55 out of the rows first shown; the assertion before the
  // search guards that condition, without which no reading further down would be tested.
  for (int32_t id = 1; id <= 60; ++id) {
    char name[16];
    std::snprintf(name, sizeof name, "Name%02d", id);
    Insert(id, name, "Town");
  }
  Open(kColumns);
  const Rows first = Shown();
  ASSERT_EQ(std::find(first.begin(), first.end(), "Name55|Town"), first.end()) << "not shown at first";
  EXPECT_EQ(Search("name55"), "Name55");
  EXPECT_EQ(CurrentName(), "Name55");
  EXPECT_TRUE(List().IsPositionedByPreselection());
  const Rows shown = Shown();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Name55|Town"), shown.end());
}

TEST_F(ListSearchTest, NoColumnOrNoViewFindsNothing) {
  Fill();
  Open(kColumns);
  EXPECT_FALSE(List().SearchAndFocus(nullptr, XiString("*"), false, nullptr));
  // The same arguments with a real column succeed, which shows that the missing column alone made
  // the call above fail.
  EXPECT_TRUE(List().SearchAndFocus(Column(31), XiString("*"), false, nullptr));
  EXPECT_EQ(List().ScrollToRecord(XiDbRowGroup(), 0), 0);
}

TEST_F(ListSearchTest, AnUnboundListFindsNothing) {
  // Without a Table the list has no view to search, although column 31 itself exists.
  Open("Column { Id( 31 ) Value( Customers.Name ) }");
  EXPECT_FALSE(List().SearchAndFocus(Column(31), XiString("*"), false, nullptr));
}

TEST_F(ListSearchTest, TheViewIsFoundByItsExactName) {
  Open(kColumns);
  const XiString name = List().GetView()->GetName();
  ASSERT_FALSE(name.IsEmpty());
  EXPECT_EQ(List().FindViewByName(name).Get(), List().GetView().Get());
  std::string other = name.GetText();
  // Changes only the case of the first letter, so the lookup must be case-sensitive to fail. This
  // relies on the view's name starting with a capital. The cast to unsigned char is needed because
  // tolower is undefined for negative char values.
  other[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(other[0])));
  EXPECT_FALSE(List().FindViewByName(XiString(other.c_str())));
}

} // namespace

} // namespace XiBrListSearchTest
