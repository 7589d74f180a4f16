/*
 * Checks what the list's key handling does with navigation keys, typed letters, Return and the
 * button key, mostly by sending events straight to lm_event and reading its result. In a
 * row-select list letters build up a search text that selects a matching row or is reported to the
 * application, and navigation keys move the selection and empty that text. In a list edited by
 * cells the same keys go to the focus cell, its caret or its button.
 */
#include "xi/lm/LmKeys.h"

#include "xi/XiList.h"
#include "xi/XiListCalls.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmEvent.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"
#include "xi/te/TxtRecord.h"

#include <string>
#include <vector>

namespace {

using lmtest::kFirstColumn;
using lmtest::ListFixture;

// The order matters: record numbers are positions in this list plus one, so BAKER is 3, BANANA 4,
// BAT 5 and WHISKEY 27. Inserting or moving a name changes the records expected by the tests.
const char* const kNames[] = {"ALPHA",  "AMBER",  "BAKER",   "BANANA", "BAT",    "BRAVO",  "CHARLIE", "DELTA",
                              "ECHO",   "FOX",    "GOLF",    "HOTEL",  "INDIA",  "JULIET", "KILO",    "LIMA",
                              "MIKE",   "NOVEMBER", "OSCAR", "PAPA",   "QUEBEC", "ROMEO",  "SIERRA",  "TANGO",
                              "UNIFORM", "VICTOR", "WHISKEY", "XRAY",  "YANKEE", "ZULU"};

//! The names in column 0 (sorted), numbers in column 1.
std::vector<std::vector<std::string>> Names() {
  std::vector<std::vector<std::string>> texts;
  for (const char* name : kNames)
    texts.push_back({name, std::to_string(texts.size() + 1), ""});
  return texts;
}

//! A row-select list that searches its first column itself; keys go straight to lm_event, since
//! a row-select list is not edited cell by cell.
class LmRowSelectTest : public ListFixture {
protected:
  // The texts must be in place before Build fills the list. The focus then leaves the cells, so
  // that keys go to row selection and search instead of a cell's editor.
  void SetUp() override {
    ListFixture::SetUp();
    lmtest::Source::Get().texts = Names();
    Build();
    ASSERT_TRUE(xi_focus_set(itf_, 0));
    Lm()->row_select_mode = 1;
    Lm()->search_column = kFirstColumn;
    Lm()->internal_search = 1;
  }
  int32_t Char(int32_t key, bool control = false) {
    XinEvent event{};
    event.type = XinEventChar;
    event.key.key = int16_t(key);
    event.key.control = control ? 1 : 0;
    return lm_event(itf_, Lm(), &event);
  }
  void Typed(const char* keys) {
    for (const char* at = keys; *at; ++at)
      (void)Char(*at == '<' ? 8 : *at);
  }
  //! The record of the selected row, 0 for none.
  int32_t SelectedRecord() {
    // A negative row means that no row is selected. Record numbers start at 1, which leaves 0 free
    // to say so.
    const int32_t row = lm_first_selected_row(Lm());
    return row < 0 ? 0 : lm_get_rec(Lm(), row);
  }
};

struct SearchCase {
  const char* name;
  const char* keys;      //!< '<' is backspace
  int32_t record;        //!< selected afterwards
  const char* text;      //!< search text afterwards (a miss beeps and takes its last letter back)
};

// Typing "ba" selects BAKER, and "ban" narrows to BANANA. In "baq" the last letter finds nothing
// and is taken back, leaving "BA" on record 3. "bat<" reaches BAT at record 5, and the backspace
// searches "BA" from the first record again, so it returns to 3 and does not stay at 5.
const SearchCase kSearchCases[] = {
    {"FirstLetter", "b", 3, "B"},
    {"TwoLettersInUpperCase", "ba", 3, "BA"},
    {"AThirdLetterNarrows", "ban", 4, "BAN"},
    {"NoMatchBeepsAndKeepsThePrefix", "baq", 3, "BA"},
    {"ALaterRowFarDown", "w", 27, "W"},
    {"BackspaceSearchesAgainFromTheStart", "bat<", 3, "BA"},
    {"BackspaceToEmptyGoesToTheFirstRecord", "w<", 1, ""},
    {"ALetterPastEveryRowBeepsAndEmpties", "~", 0, ""},
    {"TheLastRow", "z", 30, "Z"},
};

class LmSearchTest : public LmRowSelectTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(LmSearchTest, TypeAheadSelectsTheFirstRowThatStartsWithTheText) {
  const SearchCase& c = GetParam();
  Typed(c.keys);
  EXPECT_EQ(SelectedRecord(), c.record);
  EXPECT_STREQ(lm_search_text(Lm()), c.text);
  // A row found far down must also have been scrolled into view, and be shown whole.
  if (c.record) {
    EXPECT_TRUE(lm_get_row_index(Lm(), c.record) >= Lm()->recwin->first &&
                lm_get_row_index(Lm(), c.record) <= Lm()->recwin->last_full);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, LmSearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// With the internal search off, a letter is added to the text and the result is reported, but no
// row is selected. Refusing the second report takes its letter back, so "XY" becomes "X" again.
TEST_F(LmRowSelectTest, WithoutInternalSearchTheTextIsOnlyReportedAndARefusalUndoesTheKey) {
  Lm()->internal_search = 0;
  std::vector<std::string> reported;
  lmtest::Source::Get().extra = [&](XI_EVENT* event) {
    if (event->type != XIE_LIST_SEARCH)
      return;
    const LmSearchData& search = event->object.list.callback->v.search;
    reported.push_back(search.text);
    EXPECT_EQ(search.column, kFirstColumn);
    if (reported.size() == 2)
      event->refused = 1;
  };
  Typed("xy");
  EXPECT_EQ(reported, (std::vector<std::string>{"X", "XY"}));
  EXPECT_STREQ(lm_search_text(Lm()), "X");
  EXPECT_EQ(SelectedRecord(), 0);
}

// A new list leaves the search to the application until it is told to search its own rows.
TEST_F(LmRowSelectTest, TheSearchByTheApplicationSwitchDecidesWhoSearches) {
  struct Case {
    int16_t by_app;
    int32_t record; //!< selected after typing "ba"
  };
  Lm()->internal_search = 0; // as a new list has it
  for (const Case c : {Case{0, 3}, Case{1, 0}}) {
    SCOPED_TRACE(c.by_app);
    (void)Char(XinKeyHome); // a navigation key empties the search text
    // Comes after the Home key, which selects a row itself. A selection left from that key or from
    // the first case would hide that no row is selected when the application does the searching.
    xi_clear_row_selection(List());
    xi_set_search_by_app(List(), c.by_app);
    Typed("ba");
    EXPECT_EQ(SelectedRecord(), c.record);
    EXPECT_STREQ(lm_search_text(Lm()), "BA");
  }
}

TEST_F(LmRowSelectTest, WithTheTypeAheadFlagASearchGoesToTheFirstRecordAndSelectsIt) {
  Typed("w");
  ASSERT_EQ(SelectedRecord(), 27);
  xi_set_type_ahead_flag(Lm()->list_obj, 1);
  Typed("a");
  // The text would be "WA", which no name starts with; with the flag the list does not look for it
  // and goes to the first record.
  EXPECT_EQ(SelectedRecord(), 1) << "the first record, not the rows that start with WA";
  EXPECT_EQ(lm_get_rec(Lm(), Lm()->recwin->first), 1);
}

TEST_F(LmRowSelectTest, ANavigationKeyEmptiesTheSearchText) {
  Typed("ba");
  ASSERT_EQ(SelectedRecord(), 3);
  EXPECT_EQ(Char(302), 1);
  EXPECT_EQ(SelectedRecord(), 4);
  EXPECT_STREQ(lm_search_text(Lm()), "");
}

// If last_full is 5, the first Down selects record 1 and five more reach record 6 on the last
// whole row. The next selects record 7 and scrolls by one, and an Up then goes back to record 6
// without scrolling, one row above the edge.
TEST_F(LmRowSelectTest, ArrowsMoveTheOneSelectedRowAndScrollAtTheEdge) {
  EXPECT_EQ(Char(302), 1);
  EXPECT_EQ(SelectedRecord(), 1); // nothing selected: the first row
  const int32_t full = Lm()->recwin->last_full;
  for (int32_t i = 0; i < full; ++i)
    (void)Char(302);
  EXPECT_EQ(SelectedRecord(), full + 1);
  (void)Char(302);
  EXPECT_EQ(SelectedRecord(), full + 2);
  EXPECT_EQ(lm_get_rec(Lm(), Lm()->recwin->first), 2);
  (void)Char(301);
  EXPECT_EQ(SelectedRecord(), full + 1);
  EXPECT_EQ(lm_first_selected_row(Lm()), Lm()->recwin->last_full - 1);
}

TEST_F(LmRowSelectTest, HomeEndAndControlPaging) {
  (void)Char(308);
  EXPECT_EQ(SelectedRecord(), 30);
  (void)Char(307);
  EXPECT_EQ(SelectedRecord(), 1);
  (void)Char(306, true);
  EXPECT_EQ(lm_first_selected_row(Lm()), Lm()->recwin->last); // even a partly shown last row
  EXPECT_EQ(lm_get_rec(Lm(), Lm()->recwin->last), 30);
  (void)Char(305, true);
  EXPECT_EQ(SelectedRecord(), 1);
}

TEST_F(LmRowSelectTest, ReturnActsAsADoubleClickOnTheSelectedRow) {
  (void)Char(302);
  // Starts at -1, so a Return that sends no selection event cannot pass for one with the flag set.
  int32_t dbl = -1;
  lmtest::Source::Get().extra = [&](XI_EVENT* event) {
    if (event->type == XIE_SELECT)
      dbl = event->object.list.callback->v.select.dbl_click;
  };
  EXPECT_EQ(Char(13), 1);
  EXPECT_EQ(dbl, 1);
}

TEST_F(LmRowSelectTest, AListWithoutItsSearchColumnIgnoresLetters) {
  // No column has this number, so there is nothing to search in: the letter is not consumed and
  // nothing gets selected.
  Lm()->search_column = 999;
  EXPECT_EQ(Char('b'), 0);
  EXPECT_EQ(SelectedRecord(), 0);
}

// Code 127 must be treated neither as a letter nor as a backspace, so the text and the selection
// stay and the key is not consumed.
TEST_F(LmRowSelectTest, DeleteIsNoTypeAheadKey) {
  Typed("b");
  ASSERT_EQ(SelectedRecord(), 3);
  EXPECT_EQ(Char(127), 0);
  EXPECT_STREQ(lm_search_text(Lm()), "B");
  EXPECT_EQ(SelectedRecord(), 3);
}

class LmCellKeysTest : public ListFixture {};

// The application sees the arrow as a character event with code 303 first; the caret then goes
// from 0 to 1 inside the same cell.
TEST_F(LmCellKeysTest, RightWithoutArrowMovesIsOfferedAsTextBeforeTheCaretMoves) {
  Build();
  std::vector<int32_t> characters;
  lmtest::Source::Get().extra = [&](XI_EVENT* event) {
    if (event->type == XIE_CHAR_CELL)
      characters.push_back(event->object.list.callback->v.chr.character);
  };
  Key(Qt::Key_Right);
  EXPECT_EQ(characters, std::vector<int32_t>{303});
  EXPECT_EQ(lm_focus_editor(Lm())->sel_start, 1);
  EXPECT_EQ(Focus(), std::make_pair(0, 0));
}

TEST_F(LmCellKeysTest, FillingAnAutomaticTabCellMovesTheFocusOn) {
  Build();
  Lm()->columns[0]->buffer_size = 5; // four characters
  Lm()->columns[0]->auto_tab = 1;
  lmtest::Source::Get().texts[0][0] = "";
  // Column and text were changed after Build, so the cell still holds its old answer. The focus
  // leaves it, the cell is asked for again, and the focus returns to an editor that starts empty.
  // Three letters then leave room for one; the fourth fills the buffer and moves the focus on.
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  XI_OBJ* cell = xi_list_cell_next(List()->v.list);
  cell->v.cell = XI_CELL_PART{0, 0, 0};
  lm_cell_request(Lm(), LM_CELL, 0, 0);
  ASSERT_TRUE(xi_focus_set(cell, 0));
  Type("abc");
  EXPECT_EQ(Focus(), std::make_pair(0, 0));
  Type("d");
  EXPECT_EQ(Focus(), std::make_pair(0, 1));
  EXPECT_STREQ(lm_get_text(Lm(), nullptr, 0, 0, 0, 0), "abcd");
}

TEST_F(LmCellKeysTest, APageKeyThatLeavesNoEditIsNotConsumed) {
  Build();
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  XinEvent event{};
  event.type = XinEventChar;
  event.key.key = 306; // page down: the focus row scrolls away
  // The result tells whether an edit is still live after the key, not whether the key did
  // anything: the rows have moved, yet 0 comes back.
  EXPECT_EQ(lm_event(itf_, Lm(), &event), 0);
  EXPECT_GT(lm_get_rec(Lm(), Lm()->recwin->first), 1) << "the key still moved the rows";
  EXPECT_EQ(lm_edit_state(Lm()), LM_EDIT_ROW_OUT);
}

TEST_F(LmCellKeysTest, TheButtonKeyOnACellWithoutAButtonDoesNothing) {
  Build();
  // The preference holds the key code with the modifier in a high bit. The chord must be
  // recognised even without a button, or Down would move the focus to the next row.
  xi_set_pref(32, 302 | (1 << 30)); // alt + down
  XinEvent event{};
  event.type = XinEventChar;
  event.key.key = 302;
  event.key.alt = 1;
  XiTestHost::Recorded().clear();
  EXPECT_EQ(lm_event(itf_, Lm(), &event), 0);
  EXPECT_EQ(Focus(), std::make_pair(0, 0));
  EXPECT_EQ(Count(XIE_BUTTON), 0u);
}

TEST_F(LmCellKeysTest, TheButtonKeyOnAButtonCellPressesIt) {
  Build();
  lmtest::Source::Get().extra = [](XI_EVENT* event) {
    if (event->type == XIE_CELL_REQUEST && event->object.list.column == 0)
      event->object.list.callback->v.cell.button = 1;
  };
  // The hook was set after Build, so the cell learns of its button only through this new request.
  lm_cell_request(Lm(), LM_CELL, 0, 0);
  (void)lm_get_attrib(Lm(), LM_CELL, 0, 0);
  xi_set_pref(32, 302 | (1 << 30));
  XinEvent event{};
  event.type = XinEventChar;
  event.key.key = 302;
  event.key.alt = 1;
  XiTestHost::Recorded().clear();
  EXPECT_EQ(lm_event(itf_, Lm(), &event), 0);
  // The return value is 0 with and without a button, so the event count is what shows the press.
  EXPECT_EQ(Count(XIE_BUTTON), 1u);
}

} // namespace

namespace {

// Nothing is selected at first, so the first Down selects record 1 and full + 4 presses end on
// record full + 4. The focus cell must not pull the rows back to itself while the selection moves
// away from it.
TEST_F(LmCellKeysTest, ARowSelectListWithItsFocusInACellKeepsMovingItsSelectedRow) {
  lmtest::Source::Get().texts = Names();
  Build();
  Lm()->row_select_mode = 1;
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  const int32_t full = Lm()->recwin->last_full;
  for (int32_t i = 0; i < full + 4; ++i) {
    const int32_t before = lm_get_rec(Lm(), Lm()->recwin->first);
    Key(Qt::Key_Down);
    const int32_t after = lm_get_rec(Lm(), Lm()->recwin->first);
    EXPECT_TRUE(after == before || after == before + 1) << "step " << i; // one row at a time, never back
  }
  const int32_t row = lm_first_selected_row(Lm());
  ASSERT_GE(row, 0);
  EXPECT_EQ(lm_get_rec(Lm(), row), full + 4);
  EXPECT_GT(lm_get_rec(Lm(), Lm()->recwin->first), 1);
}

} // namespace

namespace {

TEST_F(LmRowSelectTest, APressInTheListEmptiesTheSearchText) {
  Typed("ba");
  ASSERT_STREQ(lm_search_text(Lm()), "BA");
  size_t reports = 0;
  lmtest::Source::Get().extra = [&](XI_EVENT* event) {
    // Counts reports that carry an empty text with the flag set; a press has to send just one of
    // them.
    if (event->type == XIE_LIST_SEARCH && *event->object.list.callback->v.search.text == 0 &&
        event->object.list.callback->v.search.flag == 1)
      ++reports;
  };
  XinRect rect{};
  // Aims at a shown row in column 1, outside the search column, so a press anywhere in that row
  // counts as leaving the search.
  ASSERT_NE(lm_get_cell_rect(&rect, Lm(), Lm()->recwin->first + 1, 1, 1, 1), nullptr);
  XinEvent press{};
  press.type = XinEventMouseDown;
  press.mouse.v = (rect.top + rect.bottom) / 2;
  press.mouse.h = rect.left + 2;
  (void)lm_event(itf_, Lm(), &press);
  EXPECT_STREQ(lm_search_text(Lm()), "");
  EXPECT_EQ(reports, 1u);
}

} // namespace
