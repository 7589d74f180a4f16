#include "xi/lm/XiIntCellImp.h"

#include "host/native/XinFonts.h"
#include "host/services/XinToolTips.h"
#include "xi/XiBitmap.h"
#include "xi/XiObject.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/te/TxtPaint.h"
#include "xi/te/TxtRecord.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiIntCellImp)

namespace {

constexpr int32_t kWrapScrollBarCid = 31000;

//! The cell's font, else the list's, else the layer's default.
XiFont CellFont(const LM_RECORD* lm, const XiIntCellImp& cell) {
  XiFont font = cell.font ? cell.font : (lm->font && *lm->font ? *lm->font : XiFont());
  if (!font)
    XiFont::GetDefault(&font);
  return font;
}

//! A multi-line engine holding the cell's text broken at the width; null without a window.
XI_TEXT* WrapEngine(LM_RECORD* lm, const XiIntCellImp& cell, int32_t width) {
  if (!lm->window)
    return nullptr;
  XI_TEXT* engine = txt_create(lm->window, std::max(width, 1), CellFont(lm, cell), lm, 1, kWrapScrollBarCid, 0);
  if (engine)
    txt_set_text(engine, cell.Text());
  return engine;
}

//! The most lines one row of a wrapping column shows.
int32_t LinesPerRow(const LM_RECORD* lm) {
  return std::max<int32_t>(lm->min_rows, 1);
}

} // namespace

XiIntCellImp::XiIntCellImp(XiIntRowImp* owner, LM_COLUMN_RECORD* column_record)
    : row(owner), column(column_record), buffer_(size_t(std::max<int16_t>(column_record->buffer_size, 1)) + 1, 0) {}

XiIntCellImp::~XiIntCellImp() {
  xi_bitmap_destroy(bitmap_use);
}

void XiIntCellImp::SetBitmap(XI_BITMAP* record) {
  XI_BITMAP* old = bitmap_use;
  bitmap_use = xi_bitmap_copy(record);
  bitmap = record ? record->bitmap : nullptr;
  xi_bitmap_destroy(old);
}

void XiIntCellImp::SetText(const char* text) {
  const size_t wanted = text ? std::strlen(text) : 0;
  // A buffer that its last answer sized to its text (a text of variable length) grows with what is
  // typed into the cell, as far as the column's size.
  const size_t columnRoom = column ? size_t(std::max<int16_t>(column->buffer_size, 1)) : 0;
  if (wanted > buffer_.size() - 1 && wanted <= columnRoom)
    SetBufferSize(int32_t(wanted));
  const size_t room = buffer_.size() - 1;
  const size_t length = std::min(wanted, room);
  std::fill(buffer_.begin(), buffer_.end(), 0);
  if (length)
    std::memcpy(buffer_.data(), text, length);
}

void XiIntCellImp::SetBufferSize(int32_t size) {
  buffer_.resize(size_t(std::max(size, 1)) + 1, 0);
  buffer_.back() = 0;
}

int32_t XiIntCellImp::Height(LM_RECORD* lm, int32_t row_index, int32_t column_index) {
  if (line_height == 0) {
    XinFont* native = font ? font->GetNativeFont() : (lm->font && *lm->font ? (*lm->font)->GetNativeFont() : nullptr);
    int32_t leading = lm->leading, ascent = lm->ascent, descent = lm->descent;
    if (native)
      XinFontMetricsGet(native, &leading, &ascent, &descent);
    line_height = leading + ascent + descent;
  }
  int32_t lines = 1;
  if (column && column->wrap) {
    // A row not yet in the row array is asked for when it is drawn, and measured again then.
    if (!requested && row_index >= 0 && column_index >= 0 && lm->rows->CellAt(row_index, column_index) == this)
      lm_do_cell_request(lm, row_index, column_index, 1);
    lines = std::min(WrappedLines(lm, WrapWidth(lm, column_index)), LinesPerRow(lm));
  }
  return std::max<int32_t>(lines * line_height + 5, lm->row_pitch);
}

int32_t XiIntCellImp::WrapWidth(const LM_RECORD* lm, int32_t column_index) const {
  int32_t width = column ? column->width : 0;
  if (button_kind == 1 || button_kind == 2)
    width -= lm_cell_button_width(lm) + lm_cell_button_inset(lm);
  if (column_index >= 0)
    width -= lm_cell_bitmap_width(lm, this, column_index, width);
  return std::max(width, 1);
}

int32_t XiIntCellImp::WrappedLines(LM_RECORD* lm, int32_t width) const {
  XI_TEXT* engine = WrapEngine(lm, *this, width);
  if (!engine)
    return 1;
  const int32_t lines = std::max(engine->line_count, 1);
  txt_destroy(engine);
  return lines;
}

void XiIntCellImp::PaintWrapped(LM_RECORD* lm, const XinRect& rect, const XinRect& clip, int32_t fore,
                                int32_t back) const {
  XI_TEXT* engine = WrapEngine(lm, *this, rect.right - rect.left);
  if (!engine)
    return;
  txt_set_rect(engine, &rect);
  engine->visible_lines = LinesPerRow(lm);
  engine->clip_rect = clip;
  engine->fore_color = fore;
  engine->back_color = back;
  txt_paint(engine, fore, back, 1);
  txt_destroy(engine);
}

void XiIntCellImp::ApplyRequest(LM_RECORD* lm, LM_CALLBACK_RECORD* request) {
  // The text before the request, so that a read during the callback still sees it.
  const std::string before = Text();
  lm->request_text = const_cast<char*>(before.c_str());
  std::fill(buffer_.begin(), buffer_.end(), 0);
  LmCellRequestData& cell = request->v.cell;
  XiFont answered;
  cell.text = buffer_.data();
  cell.buffer_size = BufferSize();
  cell.bitmap = bitmap;
  cell.attrib = attrib;
  cell.font = &answered;
  cell.tooltip = tooltip_text.empty() ? nullptr : tooltip_text.data();
  lm->in_request = 1;
  lm->callback(request);
  lm->in_request = 0;
  lm->request_text = nullptr;
  // A column without buffers of its own may answer with a text of the application's.
  const char* text = cell.text ? cell.text : "";
  if (cell.buffer_size != BufferSize() && cell.buffer_size > 0) {
    const std::string kept = text;
    SetBufferSize(cell.buffer_size);
    SetText(kept.c_str());
  } else if (text != buffer_.data()) {
    const std::string kept = text;
    SetText(kept.c_str());
  }
  buffer_.back() = 0; // an answer that filled the whole buffer stays terminated
  bitmap = cell.bitmap;
  // An answer that shows another bitmap lets go of the one set on the cell.
  if (bitmap_use && bitmap_use->bitmap != bitmap) {
    xi_bitmap_destroy(bitmap_use);
    bitmap_use = nullptr;
  }
  attrib = cell.attrib;
  fore_color = cell.color;
  back_color = cell.back_color;
  requested = 1;
  button_kind = !cell.button ? 0 : cell.full_button ? 3 : cell.button_side ? 1 : 2;
  flag_byte = uint8_t(cell.flag_byte);
  button_bitmap = cell.button_bitmap;
  font = answered;
  if (font && lm->window)
    XinWindowFontMap(lm->window, font->GetNativeFont());
  if (font)
    line_height = 0;
  tooltip_text = cell.tooltip ? cell.tooltip : "";
}

bool XiIntCellImp::TooltipPlace(LM_RECORD* lm, const XinRect& rect) {
  if (!lm->window)
    return true;
  if (tooltip_id) {
    XinWindowTooltipUpdate(lm->window, tooltip_id, &rect, tooltip_text.c_str());
    return true;
  }
  const int32_t id = xi_dynamic_cid_get(lm->itf_obj);
  if (id == -1)
    return false;
  tooltip_id = XinWindowTooltipAdd(lm->window, id, &rect, tooltip_text.c_str()) ? id : 0;
  return true;
}

void XiIntCellImp::TooltipRemove(XinWindow* window) {
  if (tooltip_id && window)
    XinWindowTooltipRemove(window, tooltip_id);
  tooltip_id = 0;
}
