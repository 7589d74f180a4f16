/*
 * Renders a list and reads its pixels back to check how cell looks, selection, focus frames,
 * bitmaps, buttons and colours combine. Answers to cell requests, source texts and changes to the
 * definition are put in place before Build, since the list takes them up while it is built. Looks,
 * colours and flags are mostly written straight into the live LM_RECORD after Build and take
 * effect when Shown draws the image. CellRect gives positions in that image, with right and bottom
 * lying one past the cell. Some tests check focus movement, definition fields or bitmap use counts
 * instead of pixels.
 */
#include "xi/lm/LmDraw.h"

#include "host/native/XinBitmaps.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiBitmap.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/lm/tests/LmListFixture.h"

#include <QImage>

namespace {

using lmtest::ListFixture;
using lmtest::Source;

constexpr uint32_t kBitmapColor = 0xC01020;

//! Cells drawn with a 3-D look and with bitmaps of their own, read back as pixels of the shown list.
class LmCellLookTest : public ListFixture {
protected:
  void TearDown() override {
    // The base teardown comes first because cells were handed bitmap_ as a plain pointer, and the
    // image must outlive their use of it. Tests that gave no bitmap delete a null pointer, which
    // does nothing.
    ListFixture::TearDown();
    delete bitmap_;
  }
  //! Every cell of column 1 answers with a 6 x 4 bitmap of one colour.
  void GiveBitmaps() {
    bitmap_ = new XinBitmap{};
    bitmap_->image = QImage(6, 4, QImage::Format_RGB32);
    bitmap_->image.fill(QColor::fromRgb(kBitmapColor));
    // The lambda captures a copy of the pointer rather than the fixture, because it is stored in
    // the shared Source.
    XinBitmap* given = bitmap_;
    Source::Get().extra = [given](XI_EVENT* event) {
      if (event->type == XIE_CELL_REQUEST && event->object.list.column == 1)
        event->object.list.callback->v.cell.bitmap = given;
    };
  }
  // Masks off the alpha byte, so an opaque 0xFFC01020 compares equal to 0xC01020.
  static uint32_t Pixel(const QImage& image, int32_t h, int32_t v) { return image.pixel(h, v) & 0xFFFFFF; }

  // Owned by the fixture; the cells and the request lambda only borrow it.
  XinBitmap* bitmap_ = nullptr;
};

// Look 1 is raised and look 2 is sunk. Selection swaps the two, so a selected raised cell is
// expected to be dark at its top left, just like an unselected sunk one.
struct LookCase {
  int16_t look;
  bool selected;
  bool lit_top_left; //!< the light bevel at the top and left, the shadow at the bottom and right
};

class LmCellLookCases : public LmCellLookTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LmCellLookCases, ThreeDimensionalCellsAreBevelledBySettingAndFlippedWhenSelected) {
  const LookCase& c = GetParam();
  Build();
  Lm()->columns[1]->cell_look = c.look;
  if (c.selected) {
    (void)lm_get_attrib(Lm(), LM_CELL, 2, 1);
    // The selected bit is added to the attributes just read, so the cell's other bits stay as they
    // were.
    lm_set_attrib(Lm(), LM_CELL, 2, 1, lm_get_attrib(Lm(), LM_CELL, 2, 1) | kLmSelected, 0);
  }
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  const uint32_t light = uint32_t(xi_get_pref(XI_PREF_COLOR_LIGHT)), dark = uint32_t(xi_get_pref(XI_PREF_COLOR_DARK));
  // One point is taken on each of the four edges. The offset of 2 keeps clear of the corners,
  // where a light edge meets a dark one.
  EXPECT_EQ(Pixel(shown, cell.left, cell.top + 2), c.lit_top_left ? light : dark);
  EXPECT_EQ(Pixel(shown, cell.left + 2, cell.top), c.lit_top_left ? light : dark);
  EXPECT_EQ(Pixel(shown, cell.right - 1, cell.top + 2), c.lit_top_left ? dark : light);
  EXPECT_EQ(Pixel(shown, cell.left + 2, cell.bottom - 1), c.lit_top_left ? dark : light);
}

const LookCase kLooks[] = {
    {1, false, true},
    {2, false, false},
    {1, true, false},
    {2, true, true},
};
INSTANTIATE_TEST_SUITE_P(Looks, LmCellLookCases, ::testing::ValuesIn(kLooks));

TEST_F(LmCellLookTest, ASelectedCellOfADisabledBevelledColumnTakesColourNineAsItsBack) {
  // Column 0 gets 0x40, which lacks the enabled bit, so its cells take the disabled colours
  // although the list itself is enabled.
  Build(XI_ATR_FOCUSABLE, {0x40, XI_ATR_FOCUSABLE, XI_ATR_FOCUSABLE});
  LM_RECORD* lm = Lm();
  // The colors array counts from 0, so index 8 is colour nine, and indexes 9 and 2 below are
  // colours ten and three.
  lm->colors[8] = 0x123456;
  (void)lm_get_attrib(lm, LM_CELL, 2, 0);
  lm_set_attrib(lm, LM_CELL, 2, 0, lm_get_attrib(lm, LM_CELL, 2, 0) | kLmSelected, 0);
  int32_t fore = 0, back = 0;
  lm_cell_colors(lm, 2, 0, &fore, &back);
  EXPECT_EQ(back, lm->colors[9] ? lm->colors[9] : lm->colors[2]); // flat: colour 3, or 10 when set
  EXPECT_EQ(fore, 0x123456);
  // The same selected cell is asked again with only the look changed, so the new back colour comes
  // from the bevel alone.
  lm->columns[0]->cell_look = 2;
  lm_cell_colors(lm, 2, 0, &fore, &back);
  EXPECT_EQ(back, 0x123456);
}

TEST_F(LmCellLookTest, ARowThatDraggedRowsWouldBeDroppedOntoStandsOutRaised) {
  Build();
  XiIntRowImp* row = Lm()->rows->RowAt(2);
  // The drop mark is written straight into the row, flag and position together, so no drag has to
  // be run.
  row->flags |= 0x40000;
  row->drop_position = 2;
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  const uint32_t light = uint32_t(xi_get_pref(XI_PREF_COLOR_LIGHT)), dark = uint32_t(xi_get_pref(XI_PREF_COLOR_DARK));
  EXPECT_EQ(Pixel(shown, cell.left, cell.top + 2), light);
  EXPECT_EQ(Pixel(shown, cell.right - 1, cell.top + 2), dark);
  // This point lies inside the bevel near the bottom right corner, where the raised face shows the
  // colour of preference 58.
  EXPECT_EQ(Pixel(shown, cell.right - 3, cell.bottom - 2), uint32_t(xi_get_pref(58)));
  EXPECT_EQ(Pixel(shown, cell.left, CellRect(3, 1).top + 2), uint32_t(Lm()->colors[1])) << "the next row is flat";
}

TEST_F(LmCellLookTest, TheFocusCellOfAFramingColumnIsFramedInColourOne) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  // An unusual value for colour one lets the frame be told apart from black lines and the default
  // colours.
  Lm()->colors[0] = 0x123456;
  Lm()->columns[0]->attrib |= 0x80;
  const QImage shown = Shown();
  const XinRect cell = CellRect(0, 0);
  EXPECT_EQ(Pixel(shown, cell.left, cell.top + 3), 0x123456u);
  EXPECT_EQ(Pixel(shown, cell.left + 5, cell.top), 0x123456u);
  EXPECT_NE(Pixel(shown, CellRect(1, 0).left, CellRect(1, 0).top + 3), 0x123456u) << "other cells stay unframed";
}

TEST_F(LmCellLookTest, TheFocusRowAndTheFocusColumnAreFramedInTheirColours) {
  Build();
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  LM_RECORD* lm = Lm();
  lm->frame_focus_row = 1;
  // The row and column frames get different colours, so each pixel below shows which of the two
  // drew it.
  lm->focus_row_color = 0x123456;
  lm->focus_column_lines = 1;
  lm->focus_column_color = 0x654321;
  const QImage shown = Shown();
  const XinRect cell = CellRect(0, 2); // a cell of the focus row outside the focus column
  EXPECT_EQ(Pixel(shown, cell.left + 5, cell.top), 0x123456u);
  EXPECT_EQ(Pixel(shown, cell.left + 5, cell.bottom - 1), 0x123456u);
  const XinRect below = CellRect(2, 0); // a cell of the focus column below the focus row
  // The right line stands past the column's width plus the margin of preference 15 on both sides.
  // With x 50, width 100 and a margin of 2 it is at lm->left + 154.
  const int32_t right = lm->left + lm->columns[0]->x + lm->columns[0]->width + 2 * int32_t(xi_get_pref(15));
  EXPECT_EQ(Pixel(shown, below.left, below.top + 3), 0x654321u);
  EXPECT_EQ(Pixel(shown, right, below.top + 3), 0x654321u);
  EXPECT_NE(Pixel(shown, CellRect(2, 2).left + 5, CellRect(2, 2).top), 0x123456u) << "only the focus row";
}

TEST_F(LmCellLookTest, ABlackLineRunsUnderTheLastShownRow) {
  // With two records, row 0 has a row line below it and row 1 is the last shown row, so both kinds
  // of line appear in one image.
  lmtest::Source::Get().texts = lmtest::Numbered(2, 3);
  Build();
  Lm()->colors[7] = 0x0000FF; // row lines in blue
  const QImage shown = Shown();
  const XinRect first = CellRect(0, 1), last = CellRect(1, 1);
  // Because bottom is one past the cell, it is the pixel row of the line itself.
  EXPECT_EQ(Pixel(shown, first.left + 5, first.bottom), 0x0000FFu) << "a row line between the rows";
  EXPECT_EQ(Pixel(shown, last.left + 5, last.bottom), 0x000000u) << "the boundary under the last row";
}

TEST_F(LmCellLookTest, AFlatColumnHasNoBevel) {
  Build();
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  // The same point is lit or shadowed in the bevel test; here no look is set and it shows the
  // list's back colour.
  EXPECT_EQ(Pixel(shown, cell.left, cell.top + 2), uint32_t(Lm()->colors[1]));
}

TEST_F(LmCellLookTest, ACellBitmapStandsInPlaceOfItsTextAtTheLeftEnd) {
  GiveBitmaps();
  Build();
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  EXPECT_EQ(Pixel(shown, cell.left, cell.top), kBitmapColor);
  // The 6 x 4 bitmap covers offsets 0 to 5 across and 0 to 3 down, so this is its last pixel and
  // offset 6 is the first one beyond it.
  EXPECT_EQ(Pixel(shown, cell.left + 5, cell.top + 3), kBitmapColor);
  EXPECT_NE(Pixel(shown, cell.left + 6, cell.top), kBitmapColor); // cut to its size
  // No text is drawn beside it: the rest of the cell is its back colour.
  const uint32_t back = uint32_t(Lm()->colors[1]);
  // ASSERT ends the test at the first stray pixel, where EXPECT would report each one.
  for (int32_t h = cell.left + 6; h < cell.right; ++h)
    for (int32_t v = cell.top; v < cell.bottom; ++v)
      ASSERT_EQ(Pixel(shown, h, v), back) << h << "," << v;
}

TEST_F(LmCellLookTest, ABitmapBesideTheTextSitsAtTheColumnsChosenEnd) {
  GiveBitmaps();
  Build();
  // Side 2 puts the bitmap at the right end beside the text. With the side left unset, as in the
  // test before, the bitmap replaces the text.
  Lm()->columns[1]->bitmap_side = 2;
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  EXPECT_EQ(Pixel(shown, cell.right - 1, cell.top), kBitmapColor);
  EXPECT_NE(Pixel(shown, cell.left, cell.top), kBitmapColor);
  // The text is drawn too, left of the bitmap.
  const uint32_t back = uint32_t(Lm()->colors[1]);
  bool inked = false;
  // The search stops 6 pixels before the right edge, the bitmap's width, so that the bitmap cannot
  // be mistaken for text.
  for (int32_t h = cell.left; h < cell.right - 6 && !inked; ++h)
    for (int32_t v = cell.top; v < cell.bottom && !inked; ++v)
      inked = Pixel(shown, h, v) != back;
  EXPECT_TRUE(inked);
}

TEST_F(LmCellLookTest, AClickTakesTheFocusIntoACellOnlyWhenItsBitmapIsBesideTheText) {
  GiveBitmaps();
  Build();
  Shown();
  auto click = [&](int32_t row) {
    const XinRect cell = CellRect(row, 1);
    // Clicking 20 pixels in lands beyond the 6 pixel bitmap, so the second click hits the text
    // area and not the picture.
    QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 20, (cell.top + cell.bottom) / 2));
    XiTestHost::Pump();
  };
  click(2);
  EXPECT_NE(Focus(), std::make_pair(2, 1)); // the bitmap stands in place of the text
  Lm()->columns[1]->bitmap_side = 1;
  // A different row is clicked this time, so the expected focus can only come from this click.
  click(3);
  EXPECT_EQ(Focus(), std::make_pair(3, 1));
}

TEST_F(LmCellLookTest, TabPassesOverACellWhoseBitmapStandsInPlaceOfItsText) {
  GiveBitmaps();
  Build();
  Shown();
  const XinRect first = CellRect(2, 0);
  // The focus is first put into column 0 of the row, so that a single Tab would reach column 1 if
  // that cell could take it.
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(first.left + 20, (first.top + first.bottom) / 2));
  XiTestHost::Pump();
  ASSERT_EQ(Focus(), std::make_pair(2, 0));
  Key(Qt::Key_Tab);
  EXPECT_EQ(Focus(), std::make_pair(2, 2));
}

//! Cells of column 1 answer as buttons (full or at the left end) with the bitmap as their own or their
//! button's bitmap.
struct ButtonCase {
  // 1 makes the whole cell a button that shows the cell's own bitmap; 0 makes a side button that
  // shows button_bitmap.
  int16_t full;
};

class LmCellButtonBitmap : public LmCellLookTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(LmCellButtonBitmap, AButtonShowsTheBitmapItsCellGives) {
  const int16_t full = GetParam().full;
  GiveBitmaps();
  XinBitmap* given = bitmap_;
  // This replaces the answer GiveBitmaps installed, whose only remaining part is the image. The
  // bitmap therefore reaches the cell through just one of the two fields.
  Source::Get().extra = [given, full](XI_EVENT* event) {
    if (event->type != XIE_CELL_REQUEST || event->object.list.column != 1)
      return;
    LmCellRequestData& cell = event->object.list.callback->v.cell;
    cell.button = 1;
    cell.full_button = full;
    cell.button_side = 1; // a side button at the left end
    (full ? cell.bitmap : cell.button_bitmap) = given;
  };
  Build();
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  // Inside the outline and the bevel, at the button offsets.
  const int32_t h = cell.left + 1 + int32_t(xi_get_pref(7)), v = cell.top + 1 + int32_t(xi_get_pref(8));
  // One pixel further in on both axes samples the inside of the bitmap instead of its corner.
  EXPECT_EQ(Pixel(shown, h + 1, v + 1), kBitmapColor);
}

const ButtonCase kButtons[] = {{0}, {1}};
INSTANTIATE_TEST_SUITE_P(Buttons, LmCellButtonBitmap, ::testing::ValuesIn(kButtons));

TEST_F(LmCellLookTest, ASelectedCellsBitmapIsShownInverted) {
  GiveBitmaps();
  Build();
  (void)lm_get_attrib(Lm(), LM_CELL, 2, 1);
  lm_set_attrib(Lm(), LM_CELL, 2, 1, lm_get_attrib(Lm(), LM_CELL, 2, 1) | kLmSelected, 0);
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  // Inverting flips every colour bit, so 0xC01020 is expected to show as 0x3FEFDF.
  EXPECT_EQ(Pixel(shown, cell.left, cell.top), kBitmapColor ^ 0xFFFFFFu);
  // Offset 8 is past the 6 pixel bitmap: the cell's background is inverted along with the picture.
  EXPECT_EQ(Pixel(shown, cell.left + 8, cell.top + 2), uint32_t(Lm()->colors[1]) ^ 0xFFFFFFu);
}

constexpr uint32_t kOwnBack = 0x30A040, kOwnFore = 0x102030;

//! A selected cell of column 1 whose request gives it its own colours, drawn with the list's option to
//! keep own back colours on or off, in a flat or a bevelled column.
struct OwnBackCase {
  const char* name;
  int16_t keep;
  int16_t look;
  bool own_back_shown; //!< the cell's face shows its own back colour, else its own fore colour (inverse)
};

class LmOwnBackCases : public LmCellLookTest, public ::testing::WithParamInterface<OwnBackCase> {};

TEST_P(LmOwnBackCases, ASelectedCellKeepsItsOwnBackColourOnlyWhenTheListSaysSo) {
  const OwnBackCase& c = GetParam();
  // Every cell of column 1 gets these colours, but only the cell in row 2 is selected and checked.
  Source::Get().extra = [](XI_EVENT* event) {
    if (event->type != XIE_CELL_REQUEST || event->object.list.column != 1)
      return;
    event->object.list.callback->v.cell.back_color = int32_t(kOwnBack);
    event->object.list.callback->v.cell.color = int32_t(kOwnFore);
  };
  Build();
  LM_RECORD* lm = Lm();
  lm->keep_cell_back = c.keep;
  lm->columns[1]->cell_look = c.look;
  (void)lm_get_attrib(lm, LM_CELL, 2, 1);
  lm_set_attrib(lm, LM_CELL, 2, 1, lm_get_attrib(lm, LM_CELL, 2, 1) | kLmSelected, 0);
  const QImage shown = Shown();
  const XinRect cell = CellRect(2, 1);
  // Three pixels in from the right and top is inside a bevel and away from the left-aligned text,
  // so the face colour is read.
  EXPECT_EQ(Pixel(shown, cell.right - 3, cell.top + 3), c.own_back_shown ? kOwnBack : kOwnFore);
  int32_t fore = 0, back = 0;
  lm_cell_colors(lm, 2, 1, &fore, &back);
  // Fore and back swap together: when the face shows 0x102030, the text colour must be 0x30A040,
  // otherwise the text would vanish into the face.
  EXPECT_EQ(uint32_t(fore), c.own_back_shown ? kOwnFore : kOwnBack);
}

const OwnBackCase kOwnBacks[] = {
    {"InverseWithoutTheOption", 0, 0, false},
    {"KeptWithTheOption", 1, 0, true},
    {"InverseInABevelledColumnEvenWithTheOption", 1, 1, false},
};
INSTANTIATE_TEST_SUITE_P(OwnBack, LmOwnBackCases, ::testing::ValuesIn(kOwnBacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmCellLookTest, TheListDefinitionCarriesTheOptionToKeepOwnBackColoursBothWays) {
  list_def_ = [](XI_OBJ_DEF* list) { static_cast<XI_LIST_DEF*>(list->v)->list_flags_3[2] = 1; };
  Build();
  EXPECT_EQ(Lm()->keep_cell_back, 1);
  // Builds a new definition from the live list, which shows that the option survives the way back.
  // The test must release it with xi_def_free.
  XI_OBJ_DEF* rebuilt = xi_list_def_from_object(List());
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(static_cast<XI_LIST_DEF*>(rebuilt->v)->list_flags_3[2], 1);
  xi_def_free(rebuilt);
}

//! Whether the text of a partly shown last row reaches below the rows area, by the column's look.
struct CutRowCase {
  const char* name;
  int16_t look;
  bool drawn_below; //!< ink of the text below the rows area
};

class LmCutRowCases : public LmCellLookTest, public ::testing::WithParamInterface<CutRowCase> {};

TEST_P(LmCutRowCases, OnlyABevelledColumnsTextPassesTheRowsAreasBottom) {
  const CutRowCase& c = GetParam();
  Build();
  LM_RECORD* lm = Lm();
  // The rows area ends in the middle of the fourth row.
  lm->fixed_height = 1;
  // The height leaves room for three and a half rows below the heading. With a row pitch of 20
  // that is 60 + 10 pixels, so row 3 is cut in the middle.
  lm_set_size(lm, (lm->rows_top - lm->top) + 2 + lm->row_pitch * 3 + lm->row_pitch / 2, 0);
  XiTestHost::Pump();
  ASSERT_GE(lm->recwin->last, 0);
  // Without a cut row the flat case would pass while testing nothing, so the layout is confirmed
  // first.
  ASSERT_NE(lm->recwin->last, lm->recwin->last_full) << "no partly shown row";
  constexpr uint32_t kText = 0xE00000;
  // Colour one draws the text, and a red used for nothing else here makes its ink easy to find.
  lm->colors[0] = int32_t(kText);
  lm->columns[1]->cell_look = c.look;
  const QImage shown = Shown();
  const int32_t left = lm->left + lm->columns[1]->x, right = left + lm->columns[1]->width;
  bool below = false;
  // Eight pixel rows under the area are enough to catch overhanging text; the second bound keeps
  // the scan inside the image.
  for (int32_t v = lm->rows_area_bottom; v < lm->rows_area_bottom + 8 && v < shown.height(); ++v)
    for (int32_t h = left; h < right; ++h)
      below = below || Pixel(shown, h, v) == kText;
  EXPECT_EQ(below, c.drawn_below);
}

const CutRowCase kCutRows[] = {
    {"FlatIsClipped", 0, false},
    {"RaisedIsNot", 1, true},
    {"SunkIsNot", 2, true},
};
INSTANTIATE_TEST_SUITE_P(CutRow, LmCutRowCases, ::testing::ValuesIn(kCutRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmCellLookTest, AHeadingBitmapAndIconOfTheColumnDefinitionReachTheListManager) {
  XI_BITMAP* bitmap = xi_bitmap_create(nullptr, nullptr, XI_BITMAP_NO_FILL, 0);
  list_def_ = [bitmap](XI_OBJ_DEF* list) {
    // A failed ASSERT here leaves only the lambda and not the test, but it does stop children[1]
    // from being read when it is missing.
    ASSERT_GE(list->child_count, 2);
    auto* column = static_cast<XI_COLUMN_DEF*>(list->children[1]->v);
    column->heading_bitmap = xi_bitmap_copy(bitmap); // the definition's own use, dropped with it
    column->icon_rid = 128;
  };
  Build();
  // The list manager holds the very same record, not a duplicate, which is why the use count below
  // can be followed from here.
  EXPECT_EQ(Lm()->columns[1]->bitmap, bitmap);
  EXPECT_EQ(Lm()->columns[1]->icon_rid, 128);
  EXPECT_EQ(Lm()->columns[0]->bitmap, nullptr);
  // The definition's use has already been dropped by this point; otherwise the count would be 4.
  EXPECT_EQ(bitmap->ref_count, 3); // ours, the XI column's and the list manager's
  xi_delete(itf_);
  // Cleared so that the fixture is not left pointing at the deleted interface.
  itf_ = nullptr;
  XiTestHost::Pump();
  EXPECT_EQ(bitmap->ref_count, 1);
  xi_bitmap_destroy(bitmap);
}

//! The pixels of two cells of one row, compared at the same place within each cell.
int32_t DifferingCells(const QImage& shown, const XinRect& a, const XinRect& b) {
  int32_t differing = 0;
  // Rows are taken from a alone, so both cells must lie in the same row, and b should be at least
  // as wide as a. The outermost pixels are skipped to keep edges out of the count.
  for (int32_t v = a.top + 1; v < a.bottom - 1; ++v)
    for (int32_t h = 1; h < a.right - a.left - 1; ++h)
      differing += shown.pixel(a.left + h, v) != shown.pixel(b.left + h, v);
  return differing;
}

TEST_F(LmCellLookTest, APasswordColumnShowsPlaceholdersInCellsWithoutTheFocus) {
  // Each row holds the same word as clear text, as a password and next to a literal run of four
  // placeholders, so the hidden cell can be compared with real drawn text.
  for (std::vector<std::string>& texts : Source::Get().texts)
    texts = {"abcd", "abcd", "####"};
  Build(XI_ATR_FOCUSABLE, {XI_ATR_FOCUSABLE, XI_ATR_FOCUSABLE | XI_ATR_PASSWORD, XI_ATR_FOCUSABLE});
  // The focus in row 0 keeps row 2, which is compared below, free of an editor.
  ASSERT_EQ(Focus(), std::make_pair(0, 0));
  const QImage shown = Shown();
  const XinRect clear = CellRect(2, 0), hidden = CellRect(2, 1), placeholders = CellRect(2, 2);
  // This is the control: if the two texts looked alike, the zero difference expected next would
  // prove nothing.
  EXPECT_GT(DifferingCells(shown, clear, placeholders), 0) << "the clear text and the placeholders look apart";
  EXPECT_EQ(DifferingCells(shown, hidden, placeholders), 0) << "one placeholder per character";
  EXPECT_GT(DifferingCells(shown, hidden, clear), 0) << "never the clear text";
}

} // namespace
