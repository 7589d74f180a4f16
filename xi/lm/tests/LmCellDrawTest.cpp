#include "xi/lm/LmDraw.h"

#include "host/native/XinFonts.h"
#include "xi/XiList.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/XiIntCellImp.h"
#include "xi/te/TxtRecord.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <string>

namespace {

using lmtest::ListFixture;
using lmtest::Source;

constexpr uint32_t kOutline = 0x000000;

//! Column 1 of the list, wrapping its texts when asked, read back as pixels of the shown list.
class LmCellDrawTest : public ListFixture {
protected:
  //! Column 1 wraps by its definition's multi-line switch.
  void WrapSecondColumn() {
    list_def_ = [](XI_OBJ_DEF* list) { static_cast<XI_COLUMN_DEF*>(list->children[1]->v)->column_flags[5] = 1; };
  }
  //! The text of record 3 (row 2) in column 1.
  static void SetText(const char* text) { Source::Get().texts[2][1] = text; }
  //! Every cell of column 1 answers with a side button at the left end, shown only on focus when asked.
  static void GiveButtons(bool only_on_focus) {
    Source::Get().extra = [only_on_focus](XI_EVENT* event) {
      if (event->type != XIE_CELL_REQUEST || event->object.list.column != 1)
        return;
      LmCellRequestData& cell = event->object.list.callback->v.cell;
      cell.button = 1;
      cell.button_side = 1;
      cell.flag_byte = only_on_focus ? 1 : 0;
    };
  }
  //! The list font's line height.
  int32_t LineHeight() {
    LM_RECORD* lm = Lm();
    return lm->leading + lm->ascent + lm->descent;
  }
  //! The pixels of the rectangle that are not the colour.
  static int32_t NotOf(const QImage& image, const XinRect& rect, uint32_t color) {
    int32_t count = 0;
    for (int32_t v = rect.top; v < rect.bottom; ++v)
      for (int32_t h = rect.left; h < rect.right; ++h)
        count += (image.pixel(h, v) & 0xFFFFFF) != color;
    return count;
  }
  static uint32_t Pixel(const QImage& image, int32_t h, int32_t v) { return image.pixel(h, v) & 0xFFFFFF; }
  //! Puts the focus into the cell.
  void FocusCell(int32_t row, int32_t column) {
    XI_OBJ* cell = xi_list_cell_next(List()->v.list);
    cell->v.cell = XI_CELL_PART{row, column, 0};
    ASSERT_TRUE(xi_focus_set(cell, 0));
    XiTestHost::Pump();
  }
  //! Whether the side button's outline shows at the left end of the cell.
  bool ButtonShows(const QImage& shown, int32_t row, int32_t column) {
    const XinRect cell = CellRect(row, column);
    return Pixel(shown, cell.left, cell.top + Lm()->row_pitch / 2) == kOutline;
  }
};

//! The rows' lines per row limit and the lines the text of row 2 breaks into.
struct WrapHeightCase {
  const char* name;
  const char* text;
  int32_t lines_per_row;
  int32_t lines_shown;
};

class LmWrapHeightCases : public LmCellDrawTest, public ::testing::WithParamInterface<WrapHeightCase> {};

TEST_P(LmWrapHeightCases, AWrappingCellNeedsItsLinesUpToTheLimitTimesTheLineHeightPlusFive) {
  const WrapHeightCase& c = GetParam();
  xi_set_pref(34, c.lines_per_row);
  WrapSecondColumn();
  SetText(c.text);
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_EQ(lm->columns[1]->wrap, 1) << "the definition's multi-line switch reaches the column";
  const int32_t expected = std::max(c.lines_shown * LineHeight() + 5, int32_t(lm->row_pitch));
  EXPECT_EQ(lm->rows->RowAt(2)->height, expected);
  EXPECT_EQ(lm->rows->RowAt(3)->height, lm->row_pitch) << "a row of one-line texts keeps the row pitch";
}

const WrapHeightCase kWrapHeights[] = {
    {"FiveLinesLimitedToThree", "A\nB\nC\nD\nE", 3, 3},
    {"TwoLinesUnderTheLimit", "A\nB", 3, 2},
    {"OneLineKeepsTheRowPitch", "A", 3, 1},
    {"LimitOfOne", "A\nB\nC", 1, 1},
};
INSTANTIATE_TEST_SUITE_P(Heights, LmWrapHeightCases, ::testing::ValuesIn(kWrapHeights),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmCellDrawTest, AWrappingCellBreaksALongTextAtItsColumnWidth) {
  xi_set_pref(34, 3);
  WrapSecondColumn();
  SetText("WW WW WW WW");
  Build();
  LM_RECORD* lm = Lm();
  XiIntCellImp* cell = lm->rows->CellAt(2, 1);
  ASSERT_NE(cell, nullptr);
  XinFont* font = (*lm->font)->GetNativeFont();
  const int32_t word = XinFontTextWidthGet(font, "WW ", -1);
  // Broken at the width of two words and a space it takes two lines; at five words' width, one.
  EXPECT_EQ(cell->WrappedLines(lm, 2 * word + 1), 2);
  EXPECT_EQ(cell->WrappedLines(lm, 5 * word), 1);
}

// A cell of an enabled list is drawn enabled only when its column has the enabled bit: a column of
// no attributes, or only visible, gives its cells colour 3 on colour 4.
TEST_F(LmCellDrawTest, OnlyAColumnWithItsEnabledBitHasEnabledCells) {
  struct {
    int32_t attrib;
    bool enabled;
  } const cases[] = {{0, false}, {0x40, false}, {0x01, true}, {0x41, true}};
  for (const auto& c : cases) {
    Build(XI_ATR_FOCUSABLE, {XI_ATR_FOCUSABLE, c.attrib, XI_ATR_FOCUSABLE});
    LM_RECORD* lm = Lm();
    lm->colors[0] = 0x010101;
    lm->colors[1] = 0x020202;
    lm->colors[2] = 0x030303;
    lm->colors[3] = 0x040404;
    int32_t fore = 0, back = 0;
    lm_cell_colors(lm, 1, 1, &fore, &back);
    EXPECT_EQ(fore, c.enabled ? 0x010101 : 0x030303) << "attributes " << c.attrib;
    EXPECT_EQ(back, c.enabled ? 0x020202 : 0x040404) << "attributes " << c.attrib;
    xi_delete(itf_);
    XiTestHost::Pump();
  }
}

// In a selected row the focus cell, edited, stands on colour 2 (its unselected back) while the row's
// other cells show the selection's colour 1; its editor takes the same colours.
TEST_F(LmCellDrawTest, TheEditedCellOfASelectedRowStandsOnItsUnselectedBack) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_NE(lm->colors[0], lm->colors[1]);
  FocusCell(2, 1);
  ASSERT_EQ(lm_edit_state(lm), LM_EDIT_LIVE);
  XiIntRowImp* row = lm->rows->RowAt(2);
  row->SetAttrib(row->attrib | 0x1000, lm);
  const QImage shown = Shown();
  const uint32_t selected = uint32_t(lm->colors[0]) & 0xFFFFFF, unselected = uint32_t(lm->colors[1]) & 0xFFFFFF;
  for (const int32_t column : {0, 1, 2}) {
    const XinRect cell = CellRect(2, column);
    const int32_t v = (cell.top + cell.bottom) / 2;
    const uint32_t expected = column == 1 ? unselected : selected;
    for (const int32_t h : {cell.left + 1, cell.right - 3})
      EXPECT_EQ(shown.pixel(h, v) & 0xFFFFFF, expected) << "column " << column << " at " << h - cell.left;
  }
  const XI_TEXT* editor = lm_focus_editor(lm);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(uint32_t(editor->back_color) & 0xFFFFFF, unselected);
}

TEST_F(LmCellDrawTest, AWrappingCellShowsItsSecondLineBelowItsFirst) {
  xi_set_pref(34, 3);
  WrapSecondColumn();
  SetText("AAAA\nBBBB");
  Build();
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  int32_t fore = 0, back = 0;
  lm_cell_colors(Lm(), 2, 1, &fore, &back);
  const int32_t lines = cell.top + 1, height = LineHeight();
  ASSERT_LE(lines + 2 * height, cell.bottom) << "the row is two lines high";
  EXPECT_GT(NotOf(shown, XinRect{lines, cell.left, lines + height, cell.right}, uint32_t(back)), 0) << "line 1";
  EXPECT_GT(NotOf(shown, XinRect{lines + height, cell.left, lines + 2 * height, cell.right}, uint32_t(back)), 0)
      << "line 2";
}

TEST_F(LmCellDrawTest, AWrappingCellShowsNoMoreLinesThanTheLimit) {
  xi_set_pref(34, 2);
  WrapSecondColumn();
  SetText("AAAA\nBBBB\nCCCC");
  Build();
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  int32_t fore = 0, back = 0;
  lm_cell_colors(Lm(), 2, 1, &fore, &back);
  EXPECT_EQ(cell.bottom - cell.top + 1, 2 * LineHeight() + 5);
  EXPECT_GT(NotOf(shown, XinRect{cell.top + 1 + LineHeight(), cell.left + 2, cell.top + 1 + 2 * LineHeight(),
                                 cell.right - 2},
                  uint32_t(back)),
            0);
}

//! The back colour a cell without a colour of its own is drawn in, by how its column wraps and looks.
struct WrapBackCase {
  const char* name;
  bool wrap;
  int16_t look;
  bool button_face; //!< else the list's back colour, color_2
};

class LmWrapBackCases : public LmCellDrawTest, public ::testing::WithParamInterface<WrapBackCase> {};

TEST_P(LmWrapBackCases, AWrappingBevelledCellStandsOnTheButtonFace) {
  const WrapBackCase& c = GetParam();
  xi_set_pref(XI_PREF_COLOR_CTRL, 0x30A050);
  if (c.wrap)
    WrapSecondColumn();
  Build();
  LM_RECORD* lm = Lm();
  lm->columns[1]->cell_look = c.look;
  int32_t fore = 0, back = 0;
  lm_cell_colors(lm, 3, 1, &fore, &back);
  EXPECT_EQ(back, c.button_face ? 0x30A050 : lm->colors[1]);
  if (!c.button_face)
    return;
  const QImage shown = Shown();
  const XinRect cell = CellRect(3, 1);
  EXPECT_EQ(Pixel(shown, cell.right - 8, cell.bottom - 3), 0x30A050u) << "the text's background";
}

const WrapBackCase kWrapBacks[] = {
    {"WrappingRaised", true, 1, true},
    {"WrappingSunk", true, 2, true},
    {"WrappingFlat", true, 0, false},
    {"OneLineRaised", false, 1, false},
};
INSTANTIATE_TEST_SUITE_P(Backs, LmWrapBackCases, ::testing::ValuesIn(kWrapBacks),
                         [](const auto& info) { return std::string(info.param.name); });

//! Where side buttons shown only on focus appear, by the focus cell and the list's option 9.
struct FocusButtonCase {
  const char* name;
  bool only_on_focus;
  int16_t focus_cell_only; //!< option 9
  int32_t focus_column;
  bool in_focus_row;       //!< the button of column 1 shows in the focus row
  bool in_other_row;       //!< ... in a row without the focus
};

class LmFocusButtonCases : public LmCellDrawTest, public ::testing::WithParamInterface<FocusButtonCase> {};

TEST_P(LmFocusButtonCases, AButtonShownOnlyOnFocusAppearsInTheFocusRowOrCell) {
  const FocusButtonCase& c = GetParam();
  GiveButtons(c.only_on_focus);
  list_def_ = [c](XI_OBJ_DEF* list) { static_cast<XI_LIST_DEF*>(list->v)->list_flags_3[5] = c.focus_cell_only; };
  Build();
  ASSERT_EQ(Lm()->focus_cell_buttons, c.focus_cell_only) << "option 9 reaches the list manager";
  FocusCell(2, c.focus_column);
  const QImage shown = Shown();
  EXPECT_EQ(ButtonShows(shown, 2, 1), c.in_focus_row);
  EXPECT_EQ(ButtonShows(shown, 3, 1), c.in_other_row);
}

const FocusButtonCase kFocusButtons[] = {
    {"AlwaysShown", false, 0, 0, true, true},
    {"OnFocusInTheFocusRow", true, 0, 0, true, false},
    {"OnFocusNotInAnotherCellWithOption9", true, 1, 0, false, false},
    {"OnFocusInTheFocusCellWithOption9", true, 1, 1, true, false},
    {"AlwaysShownWithOption9", false, 1, 0, true, true},
};
INSTANTIATE_TEST_SUITE_P(FocusButtons, LmFocusButtonCases, ::testing::ValuesIn(kFocusButtons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmCellDrawTest, AButtonShownOnlyOnFocusShowsInNoRowWhileTheListHasNoFocusCell) {
  GiveButtons(true);
  Build();
  ASSERT_TRUE(xi_focus_set(itf_, 0));
  XiTestHost::Pump();
  const QImage shown = Shown();
  for (int32_t row = 0; row < 4; ++row)
    EXPECT_FALSE(ButtonShows(shown, row, 1)) << "row " << row;
}

//! Where a one-line text of column 1 stands in its text area (the column narrowed by preference 15 on
//! each side, where the editor puts it), by the column's alignment.
struct PlaceCase {
  const char* name;
  int32_t attrib;
  int32_t place; //!< 0 at the left edge, 1 centred, 2 at the right edge
};

class LmTextPlaceCases : public LmCellDrawTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(LmTextPlaceCases, AOneLineTextStandsInTheTextAreaAsItsColumnAligns) {
  const PlaceCase& c = GetParam();
  SetText("HH");
  Build(XI_ATR_FOCUSABLE, {XI_ATR_FOCUSABLE, c.attrib, XI_ATR_FOCUSABLE});
  const QImage shown = Shown();
  LM_RECORD* lm = Lm();
  const XinRect cell = CellRect(2, 1);
  const int32_t margin = int32_t(xi_get_pref(15));
  const int32_t left = cell.left + margin, right = cell.left + lm->columns[1]->width + margin;
  int32_t fore = 0, back = 0;
  lm_cell_colors(lm, 2, 1, &fore, &back);
  int32_t first = INT32_MAX, last = -1;
  for (int32_t h = cell.left; h < cell.right; ++h) // the column line stands at the right
    for (int32_t v = cell.top + 1; v < cell.bottom - 1; ++v)
      if (Pixel(shown, h, v) != uint32_t(back)) {
        first = std::min(first, h);
        last = std::max(last, h);
      }
  ASSERT_GE(last, 0) << "the text is drawn";
  switch (c.place) {
  case 0:
    EXPECT_GE(first, left);
    EXPECT_LE(first, left + 2);
    break;
  case 1: EXPECT_NEAR((first + last + 1) / 2.0, (left + right) / 2.0, 1.0); break;
  default:
    EXPECT_LE(last, right - 1);
    EXPECT_GE(last, right - 3);
    break;
  }
}

const PlaceCase kPlaces[] = {
    {"Left", XI_ATR_FOCUSABLE, 0},
    {"Centred", XI_ATR_FOCUSABLE | 0x10000, 1},
    {"Right", XI_ATR_FOCUSABLE | XI_ATR_RJUST, 2},
};
INSTANTIATE_TEST_SUITE_P(Places, LmTextPlaceCases, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

//! How the focus cell's editor lays out the text of column 1, by how the column wraps and aligns.
struct WrapEditCase {
  const char* name;
  bool wrap;
  int32_t column_attrib;
  int16_t multi_line;
  int16_t right_justify;
};

class LmWrapEditCases : public LmCellDrawTest, public ::testing::WithParamInterface<WrapEditCase> {};

TEST_P(LmWrapEditCases, TheEditorWrapsInAWrappingColumnAndIsThenNeverRightJustified) {
  const WrapEditCase& c = GetParam();
  xi_set_pref(34, 3);
  if (c.wrap)
    WrapSecondColumn();
  SetText("AAAA\nBBBB");
  Build(XI_ATR_FOCUSABLE, {XI_ATR_FOCUSABLE, c.column_attrib, XI_ATR_FOCUSABLE});
  FocusCell(2, 1);
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  XI_TEXT* editor = lm_focus_editor(Lm());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->multi_line, c.multi_line);
  EXPECT_EQ(editor->right_justify, c.right_justify);
  if (c.multi_line) {
    EXPECT_EQ(editor->line_count, 2);
  }
}

const WrapEditCase kWrapEdits[] = {
    {"WrappingLeft", true, XI_ATR_FOCUSABLE, 1, 0},
    {"WrappingRight", true, XI_ATR_FOCUSABLE | XI_ATR_RJUST, 1, 0},
    {"OneLineRight", false, XI_ATR_FOCUSABLE | XI_ATR_RJUST, 0, 1},
    {"OneLineLeft", false, XI_ATR_FOCUSABLE, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Edits, LmWrapEditCases, ::testing::ValuesIn(kWrapEdits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmCellDrawTest, AnEditedWrappingCellShowsItsSecondLine) {
  xi_set_pref(34, 3);
  WrapSecondColumn();
  SetText("AAAA\nBBBB");
  Build();
  FocusCell(2, 1);
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  const XI_TEXT* editor = lm_focus_editor(Lm());
  ASSERT_NE(editor, nullptr);
  const int32_t second = editor->rect.top + LineHeight();
  ASSERT_LE(second + LineHeight(), cell.bottom);
  EXPECT_GT(NotOf(shown, XinRect{second, cell.left + 2, second + LineHeight(), cell.right - 2},
                  uint32_t(editor->back_color)),
            0);
}

//! Column 1's cells are whole-cell buttons with their own colours and one text.
class LmFullButtonTest : public LmCellDrawTest {
protected:
  static constexpr int32_t kFace = 0x2080C0, kText = 0x601010;
  static void GiveFullButtons() {
    Source::Get().extra = [](XI_EVENT* event) {
      if (event->type != XIE_CELL_REQUEST || event->object.list.column != 1)
        return;
      LmCellRequestData& cell = event->object.list.callback->v.cell;
      cell.button = 1;
      cell.full_button = 1;
      cell.back_color = kFace;
      cell.color = kText;
    };
  }
};

TEST_F(LmFullButtonTest, AWholeCellButtonStandsInTheCellsBackColour) {
  GiveFullButtons();
  Build();
  const QImage shown = Shown();
  const XinRect cell = CellRect(3, 1);
  const int32_t right = cell.left + Lm()->columns[1]->width;
  EXPECT_EQ(Pixel(shown, right - 5, (cell.top + cell.bottom) / 2), uint32_t(kFace));
}

// A whole-cell button's face covers its cell, gap included, raised from its first pixel to its
// last; its black outline lies on the lines around the cell.
TEST_F(LmFullButtonTest, AWholeCellButtonsFaceCoversItsCell) {
  GiveFullButtons();
  Build();
  const QImage shown = Shown();
  const XinRect cell = CellRect(3, 1);
  const int32_t middle = (cell.top + cell.bottom) / 2;
  EXPECT_EQ(Pixel(shown, cell.left, middle), uint32_t(xi_get_pref(XI_PREF_COLOR_LIGHT)));
  EXPECT_EQ(Pixel(shown, cell.right - 1, middle), uint32_t(xi_get_pref(XI_PREF_COLOR_DARK)));
  EXPECT_EQ(Pixel(shown, cell.right - 2, middle), uint32_t(kFace)) << "the gap before the next column";
}

// In a list without row and column lines the outline of a whole-cell button stands on the first
// pixel row of the row below: the cells are drawn in layers, the buttons after every background.
TEST_F(LmFullButtonTest, AWholeCellButtonsOutlineStandsOverTheRowBelow) {
  Source::Get().extra = [](XI_EVENT* event) {
    if (event->type != XIE_CELL_REQUEST || event->object.list.column != 1 || event->object.list.record != 3)
      return;
    LmCellRequestData& cell = event->object.list.callback->v.cell;
    cell.button = 1;
    cell.full_button = 1;
    cell.back_color = kFace;
  };
  list_def_ = [](XI_OBJ_DEF* list) {
    auto* def = static_cast<XI_LIST_DEF*>(list->v);
    def->list_options_5[2] = 1; // no row lines
    def->list_options_5[3] = 1; // no column lines
  };
  Build();
  ASSERT_EQ(Lm()->no_row_lines, 1);
  const QImage shown = Shown();
  const XiIntRowImp* below = Lm()->rows->RowAt(3);
  const XinRect cell = CellRect(2, 1);
  EXPECT_EQ(Pixel(shown, (cell.left + cell.right) / 2, Lm()->rows_area_top + below->top), kOutline);
}

// In a list without column lines the backgrounds of two cells meet: the pixel where the line would
// stand takes a cell's back colour.
TEST_F(LmCellDrawTest, WithoutColumnLinesTheCellBackgroundsMeet) {
  list_def_ = [](XI_OBJ_DEF* list) { static_cast<XI_LIST_DEF*>(list->v)->list_options_5[3] = 1; };
  Source::Get().extra = [](XI_EVENT* event) {
    if (event->type == XIE_CELL_REQUEST && event->object.list.record == 3)
      event->object.list.callback->v.cell.back_color = 0x30A050;
  };
  Build();
  ASSERT_EQ(Lm()->no_column_lines, 1);
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  const int32_t middle = (cell.top + cell.bottom) / 2;
  EXPECT_EQ(Pixel(shown, cell.right - 2, middle), 0x30A050u);
  EXPECT_EQ(Pixel(shown, cell.left - 1, middle), 0x30A050u) << "where the line before the column would be";
  EXPECT_EQ(Pixel(shown, cell.right, middle), 0x30A050u) << "where the line after the column would be";
}

TEST_F(LmFullButtonTest, ASelectedWholeCellButtonLooksAsAnUnselectedOne) {
  GiveFullButtons();
  Source::Get().texts[2][1] = Source::Get().texts[3][1] = "Press";
  Build();
  (void)lm_get_attrib(Lm(), LM_CELL, 2, 1);
  lm_set_attrib(Lm(), LM_CELL, 2, 1, lm_get_attrib(Lm(), LM_CELL, 2, 1) | kLmSelected, 0);
  const QImage shown = Shown();
  const XinRect selected = CellRect(2, 1), plain = CellRect(3, 1);
  const int32_t width = Lm()->columns[1]->width;
  int32_t differing = 0;
  for (int32_t v = 1; v < selected.bottom - selected.top - 1; ++v)
    for (int32_t h = 1; h < width - 1; ++h)
      differing += shown.pixel(selected.left + h, selected.top + v) != shown.pixel(plain.left + h, plain.top + v);
  EXPECT_EQ(differing, 0);
}

} // namespace
