/*
 * Turns a record into cells that are measured, painted and edited. CreateCells asks each column
 * for a cell, Measure then fetches content at need and keeps the font metrics, and Draw places
 * single-line text by those metrics, so a cell is to be measured before it is drawn. Both drawing
 * methods remember the context's clip and put it back at the end. Fonts and colours that a cell
 * leaves unset come from the list.
 */
#include "framework/lists/v2/XiRowV2.h"

#include "framework/lists/v2/XiLineEdit.h"
#include "framework/lists/v2/XiListV2.h"
#include "framework/lists/v2/XiListV2Draw.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiCellSourceImp)
XI_DEFINE_IDENTITY(XiCellV2Imp)
XI_DEFINE_IDENTITY(XiRowV2Imp)

namespace {

//! A colour, or the fallback when the colour is 0 (none).
XiColor Or(XiColor colour, XiColor fallback) {
  // Value 0 cannot be asked for as a colour of its own, because it selects the fallback.
  return colour.Value() != 0 ? colour : fallback;
}

} // namespace

// ---- cell source ----

XiCellV2 XiCellSourceImp::MakeCell(XiRowV2Imp& row) {
  // The cell holds a handle to this column but only a plain pointer to the row, since the row
  // holds the cell; GetRow is valid only while the row lives.
  return XiCellV2(new XiCellV2Imp(&row, XiCellSource(this)));
}

void XiCellSourceImp::DrawHeading(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, const XiRect& rect) {
  XiDrawContext context(window);
  const XiRect remembered = context.GetClipRect();
  const XiFont font = headingFont ? headingFont : list.GetListFont();
  context.SetFont(font);
  const XiColor text = active ? list.cellTextColour : list.inactiveTextColour;
  const XiColor back = active ? list.cellBackColour : list.inactiveBackColour;
  context.SetTextForeColor(text);
  context.SetTextBackColor(back);
  if (xilistv2::ClipWithin(context, rect, remembered)) {
    xilistv2::Fill(context, rect, back);
    const int32_t horizontal = centredHeading ? XiDrawContext::kCentre : XiDrawContext::kLeft;
    context.DrawTextInRect(font, rect, horizontal, 1, heading.GetText(), -1);
  }
  context.SetClipRect(remembered);
}

// ---- cell ----

XiFont XiCellV2Imp::EffectiveFont(XiListV2Imp& list) const {
  return font ? font : list.GetListFont();
}

void XiCellV2Imp::ReadMetrics(const XiFont& cellFont) {
  // Without a font textHeight_ stays 0, so the next Measure tries again.
  if (!cellFont)
    return;
  int32_t descent = 0;
  cellFont->GetMetrics(&leading_, &ascent_, &descent);
  textHeight_ = ascent_ + descent;
}

int32_t XiCellV2Imp::Measure(XiListV2Imp& list, int32_t index) {
  const bool wraps = column_->wordWrap != 0;
  if (textHeight_ != 0 && !wraps)
    return height_ = textHeight_ + 4;
  // Fetching comes before the font is looked up because an override of FetchCell may set the
  // cell's own font.
  if (!fetched && row_)
    row_->FetchCell(index, *column_);
  const XiFont cellFont = EffectiveFont(list);
  if (textHeight_ == 0)
    ReadMetrics(cellFont);
  if (!wraps)
    return height_ = textHeight_ + 4;
  XiRect measured(0, 0, 0, column_->width);
  int32_t wrapped = textHeight_;
  if (XiDrawContext().CalcTextRect(cellFont, measured, XiDrawContext::kWrapped, 0, text.GetText(), -1))
    wrapped = measured.Height();
  // Leading counts only between lines: with text height 16, leading 2 and a limit of 5 this is 18
  // * 5 - 2 = 88, and the cell becomes 92 high.
  const int32_t limit = (textHeight_ + leading_) * list.wrappedLineLimit - leading_;
  return height_ = std::min(wrapped, limit) + 4;
}

void XiCellV2Imp::Draw(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, const XiRect& rect) {
  XiDrawContext context(window);
  const XiRect remembered = context.GetClipRect();
  const XiFont cellFont = EffectiveFont(list);
  context.SetFont(cellFont);
  XiColor textColour, backColour;
  if (inactive) {
    textColour = list.inactiveTextColour;
    backColour = list.inactiveBackColour;
  } else if (selected && !list.noSelectionColours) {
    // Selection swaps the roles: colour B is now the text and colour A the background.
    textColour = Or(colourB, list.selectedTextColour);
    backColour = Or(colourA, list.selectedBackColour);
  } else {
    textColour = Or(colourA, list.cellTextColour);
    backColour = Or(colourB, list.cellBackColour);
  }
  context.SetTextForeColor(textColour);
  context.SetTextBackColor(backColour);
  const XiRect inner = rect.Inflated(-2);
  if (xilistv2::ClipWithin(context, rect, remembered)) {
    xilistv2::Fill(context, rect, backColour);
    if (column_->wordWrap) {
      context.DrawTextInRect(cellFont, inner, XiDrawContext::kWrapped, 0, text.GetText(), -1);
    } else {
      // For a rectangle from 100 to 160, inner runs from 102 to 158; with text height 16 and
      // ascent 13 the baseline is 115 at the top, 155 at the bottom and 135 in the centre.
      int32_t baseline = inner.top + ascent_;
      if (column_->verticalAlignment == 1)
        baseline = inner.bottom - (textHeight_ - ascent_);
      else if (column_->verticalAlignment == 2)
        baseline = inner.top + std::max(0, inner.Height() - textHeight_) / 2 + ascent_;
      if (xilistv2::ClipWithin(context, inner, remembered))
        context.DrawText(cellFont, XiPoint(XinPoint{baseline, inner.left}), text.GetText(), -1);
    }
  }
  context.SetClipRect(remembered);
}

XiLineEdit XiCellV2Imp::MakeEditor(XiListV2Imp& list, const XiRect& rect) {
  const XiLineEdit editor(new XiLineEditImp(list.GetWindow(), rect, EffectiveFont(list)));
  editor->SetText(text);
  editor->SetTextColor(Or(colourA, list.cellTextColour));
  editor->SetBackColor(Or(colourB, list.cellBackColour));
  return editor;
}

// ---- row ----

void XiRowV2Imp::FetchCell(int32_t index, XiCellSourceImp&) {
  if (XiCellV2Imp* cell = CellAt(index)) {
    cell->text = "Dummy";
    // Measure does not set this flag itself, so an override has to, or a wrapped cell is fetched
    // again at each measuring.
    cell->fetched = 1;
  }
}

void XiRowV2Imp::Measure(const XiHandle<XiWindowImp>&, XiListV2Imp& list, int32_t maximum) {
  int32_t tallest = 0;
  for (int32_t i = 0; i < int32_t(cells.size()); ++i)
    tallest = std::max(tallest, cells[size_t(i)]->Measure(list, i));
  height = std::min(tallest, maximum);
}

void XiRowV2Imp::CreateCells(const std::vector<XiCellSource>& columns) {
  // Cells are appended, so a second call would double them; their order makes a cell's index its
  // column's index.
  for (const XiCellSource& column : columns)
    cells.push_back(column->MakeCell(*this));
}

XiCellV2Imp* XiRowV2Imp::CellAt(int32_t index) const {
  return index >= 0 && index < int32_t(cells.size()) ? cells[size_t(index)].Get() : nullptr;
}
