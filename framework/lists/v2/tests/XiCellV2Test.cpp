// Cells and headings of the self-drawn list in a created window: heights of
// single-line and word-wrapped cells with the line limit and the row cut,
// lazy fetching, the colour rules of inactive, selected and plain cells, and
// the heading colours, all by pixel.
#include "framework/lists/v2/tests/XiListV2TestSupport.h"

#include "framework/lists/v2/XiLineEdit.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace XiCellV2Test {

// Rectangles here are given as top, left, bottom, right, while Pixel takes the horizontal position
// first.
class XiCellV2Test : public XiListV2Test {
protected:
  void SetUp() override {
    MakeList(XiRect(10, 10, 110, 210), 3, 0, {100});
    // Set before Create, since the rows are already measured when Create returns: the first test
    // reads the height of row 0 straight away.
    list_->headingsHidden = 1;
    Create();
  }
  int32_t TextHeight() {
    int32_t leading = 0, ascent = 0, descent = 0;
    list_->GetListFont()->GetMetrics(&leading, &ascent, &descent);
    return ascent + descent;
  }
  int32_t Leading() {
    int32_t leading = 0, ascent = 0, descent = 0;
    list_->GetListFont()->GetMetrics(&leading, &ascent, &descent);
    return leading;
  }
  //! A row of the source with one cell of the column, its text set.
  XiCellV2Imp* Cell(const XiCellSource& column, const char* text) {
    row_ = XiRowV2(new XiRowV2Imp());
    row_->CreateCells({column});
    row_->cells[0]->text = text;
    // Marked as fetched so that Measure keeps this text; the base FetchCell would replace it with
    // "Dummy".
    row_->cells[0]->fetched = 1;
    return row_->cells[0].Get();
  }
  uint32_t DrawnBack(XiCellV2Imp& cell) {
    XIDC* dc = WhiteSurface();
    cell.Draw(list_->GetWindow(), *list_, XiRect(150, 20, 170, 120));
    // The probe lies 5 pixels inside the right and bottom edges. Without a surface the result is
    // 0xDEAD, which matches no expected colour, so the test fails instead of reading through null.
    return dc ? Pixel(dc, 115, 165) : 0xDEADu;
  }

  // Keeps the cell returned by Cell alive; the next call to Cell replaces the row, and the earlier
  // pointer must not be used after that.
  XiRowV2 row_;
};

TEST_F(XiCellV2Test, ASingleLineCellIsItsTextHeightPlusFour) {
  ASSERT_GT(TextHeight(), 0);
  // The four extra pixels are the margin of 2 that Draw leaves above and below the text.
  EXPECT_EQ(list_->GetRow(0)->height, TextHeight() + 4);
  EXPECT_STREQ(list_->GetRow(0)->cells[0]->text.GetText(), "R0C1") << "measuring fetched the content";
  auto* row = static_cast<XiTestRowV2Imp*>(list_->GetRow(0).Get());
  const int32_t fetches = row->fetches;
  // The text height is known from the first measuring, so a single-line cell returns before it
  // comes to the fetch.
  row->Measure(XiHandle<XiWindowImp>(), *list_, 60);
  EXPECT_EQ(row->fetches, fetches) << "a cell is fetched once";
}

TEST_F(XiCellV2Test, AWrappedCellGrowsToTheLineLimitAndTheRowIsCutToTheMaximum) {
  const XiCellSource column(new XiCellSourceImp(5));
  // So narrow a column needs more than five lines for this text, which makes the line limit decide
  // the height and not the text.
  column->width = 30;
  column->wordWrap = 1;
  XiCellV2Imp* cell = Cell(column, "one two three four five six seven eight nine ten eleven twelve");
  const int32_t line = TextHeight() + Leading();
  EXPECT_EQ(cell->Measure(*list_, 0), line * 5 - Leading() + 4);
  // The base Measure ignores the window, so an empty handle will do. The expected minimum also
  // holds for a small font whose five lines stay under 60.
  row_->Measure(XiHandle<XiWindowImp>(), *list_, 60);
  EXPECT_EQ(row_->height, std::min(60, line * 5 - Leading() + 4));
  // A wrapped cell is worked out anew at each call, so the changed limit acts on the same cell; a
  // single line carries no leading.
  list_->wrappedLineLimit = 1;
  EXPECT_EQ(cell->Measure(*list_, 0), TextHeight() + 4);
}

// One case: the cell's flags, its own colours with 0 for none, and the background expected. Colour
// A is the background only when the cell is selected with selection colours on; colour B is the
// background of a plain cell.
struct ColourCase {
  const char* name;
  uint8_t inactive, selected, noSelectionColours;
  uint32_t colourA, colourB;
  uint32_t back;
};

// List colours: cell back 0xFFFFFF, inactive back 0x00FF00, selected back 0x80000000 (black).
const ColourCase kColours[] = {
    {"plain", 0, 0, 0, 0, 0, 0xFFFFFF},
    {"plain with its own background", 0, 0, 0, 0, 0x0000FF, 0x0000FF},
    {"inactive ignores its own colours", 1, 0, 0, 0x111111, 0x0000FF, 0x00FF00},
    {"selected on the default selection background", 0, 1, 0, 0, 0, 0x000000},
    {"selected takes colour A as background", 0, 1, 0, 0xFF0000, 0, 0xFF0000},
    {"selected without selection colours", 0, 1, 1, 0, 0, 0xFFFFFF},
};

class XiCellV2ColourTest : public XiCellV2Test, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(XiCellV2ColourTest, TheBackgroundFollowsTheColourRules) {
  const ColourCase& c = GetParam();
  // The plain and inactive backgrounds differ, so a wrong branch shows in the pixel. The selected
  // background is left as the list has it.
  list_->cellBackColour = XiColor(0xFFFFFFu);
  list_->inactiveBackColour = XiColor(0x00FF00u);
  list_->noSelectionColours = c.noSelectionColours;
  // The cell is not measured first, as filling the background needs no font metrics.
  XiCellV2Imp* cell = Cell(XiCellSource(new XiCellSourceImp(5)), "");
  cell->inactive = c.inactive;
  cell->selected = c.selected;
  cell->colourA = XiColor(c.colourA);
  cell->colourB = XiColor(c.colourB);
  EXPECT_EQ(DrawnBack(*cell), c.back) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, XiCellV2ColourTest, ::testing::ValuesIn(kColours));

//! The first and last pixel rows with dark ink in the rectangle's columns 20 to 120.
std::pair<int32_t, int32_t> InkRows(XIDC* dc, int32_t top, int32_t bottom) {
  // Both stay -1 when no row has ink. Only the lowest colour byte is tested, which is enough for
  // black text on white; the row at bottom is not looked at.
  int32_t first = -1, last = -1;
  for (int32_t v = top; v < bottom; ++v)
    for (int32_t h = 20; h < 120; ++h)
      if ((dc->Surface().pixel(h, v) & 0xFFu) < 0x80u) {
        if (first == -1)
          first = v;
        last = v;
        // One dark pixel settles the row; this leaves only the loop over the columns.
        break;
      }
  return {first, last};
}

TEST_F(XiCellV2Test, SingleLineTextStandsAtTheTopTheBottomOrTheCentre) {
  list_->cellBackColour = XiColor(0xFFFFFFu);
  list_->cellTextColour = XiColor(0x000000u);
  const XiCellSource column(new XiCellSourceImp(5));
  // Measuring has to come before drawing here, because Draw takes the ascent and text height from
  // it to find the baseline.
  XiCellV2Imp* cell = Cell(column, "HHHH");
  (void)cell->Measure(*list_, 0);
  const XiRect rect(100, 20, 160, 120);
  std::array<std::pair<int32_t, int32_t>, 3> ink;
  for (int32_t alignment = 0; alignment < 3; ++alignment) {
    // The cell shares this column by handle, so the new alignment reaches it without another
    // measuring. A fresh white surface for each pass keeps the earlier ink out of the count.
    column->verticalAlignment = alignment;
    XIDC* dc = WhiteSurface();
    ASSERT_NE(dc, nullptr);
    cell->Draw(list_->GetWindow(), *list_, rect);
    ink[size_t(alignment)] = InkRows(dc, rect.top, rect.bottom);
    ASSERT_NE(ink[size_t(alignment)].first, -1) << alignment;
  }
  // With a text height of 16, ink at the top must begin above row 118, and ink at the bottom must
  // end below row 142 but no lower than 158. The centred text has to begin between the other two.
  EXPECT_LT(ink[0].first, rect.top + 2 + TextHeight());
  EXPECT_GT(ink[1].second, rect.bottom - 2 - TextHeight());
  EXPECT_LE(ink[1].second, rect.bottom - 2);
  EXPECT_GT(ink[2].first, ink[0].first);
  EXPECT_LT(ink[2].first, ink[1].first);
}

TEST_F(XiCellV2Test, AnInactiveHeadingTakesTheInactiveColours) {
  list_->cellBackColour = XiColor(0xFFFFFFu);
  list_->inactiveBackColour = XiColor(0x00FF00u);
  const XiCellSource column(new XiCellSourceImp(5));
  XIDC* dc = WhiteSurface();
  ASSERT_NE(dc, nullptr);
  column->DrawHeading(list_->GetWindow(), *list_, XiRect(150, 20, 170, 120));
  EXPECT_EQ(Pixel(dc, 25, 152), 0xFFFFFFu);
  column->active = 0;
  // Drawn over the first heading on the same surface, so the green can only come from this second
  // fill. Row 175 lies below the heading's bottom edge at 170.
  column->DrawHeading(list_->GetWindow(), *list_, XiRect(150, 20, 170, 120));
  EXPECT_EQ(Pixel(dc, 25, 152), 0x00FF00u);
  EXPECT_EQ(Pixel(dc, 25, 175), 0xFFFFFFu) << "nothing outside the heading";
}

TEST_F(XiCellV2Test, AnEditorTakesTheCellsTextAndColours) {
  list_->cellTextColour = XiColor(0x010203u);
  XiCellV2Imp* cell = Cell(XiCellSource(new XiCellSourceImp(5)), "Town");
  // Only the background is the cell's own; the text colour stays unset and must come from the
  // list, so both outcomes of the colour fallback are covered.
  cell->colourB = XiColor(0x0000FFu);
  const XiLineEdit editor = cell->MakeEditor(*list_, XiRect(150, 20, 170, 120));
  EXPECT_STREQ(editor->GetText().GetText(), "Town");
  EXPECT_EQ(editor->GetTextColor().Value(), 0x010203u);
  EXPECT_EQ(editor->GetBackColor().Value(), 0x0000FFu);
  EXPECT_FALSE(editor->IsActive());
}

} // namespace XiCellV2Test
