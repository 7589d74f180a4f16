/*
 * Holds the settings of a list column, works out its size and passes the result to XI. Until the
 * XI object exists, setters write into the XI_COLUMN_DEF made by the constructor; afterwards the
 * width, position and font setters go to the live object. CalcSize turns fonts, heading and limits
 * into preferred, least and greatest widths that include extra_, the pixels around the text.
 * Layout stores the rectangle given, and ApplyRect limits its width and takes extra_ off again, so
 * CalcSize has to run first. Row and cell controls wrap their own copy of an XI record instead of
 * creating an object.
 */
#include "framework/lists/XiColumn.h"

#include "framework/control/XiBitmap.h"
#include "framework/control/XiDrawContext.h"
#include "framework/lists/XiList.h"
#include "framework/lists/XiListDefView.h"
#include "host/native/XinApp.h"
#include "xi/XiBitmap.h"
#include "xi/XiDefs.h"
#include "xi/XiFontUse.h"
#include "xi/XiList.h"
#include "xi/lm/LmColumns.h"
#include "xi/XiListCalls.h"
#include "xi/ctl/XiSetters.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiColumnImp)
XI_DEFINE_IDENTITY(XiRowImp)
XI_DEFINE_IDENTITY(XiCellImp)

namespace {

// Error number reported when a width in characters is out of range.
constexpr int32_t kWidthRange = 18245;
// One is added before the value is stored, and 32766 + 1 = 32767 is the largest int16_t.
constexpr int32_t kMostCharacters = 32766;
// Indexes into the column definition's flag words.
constexpr int kFlag1620 = 0, kAlignCentred = 3, kAlignBottom = 4, kMultiLine = 5, kFlag1740 = 6, kFlag1657 = 7,
              kFlag1741 = 8, kFlagP = 9;

using ColumnSettings = XiListDefView<XI_COLUMN_DEF>;
using ListSettings = XiListDefView<XI_LIST_DEF>;

int16_t Flag(bool on) {
  return on ? 1 : 0;
}

//! A pair of flags from a kind: 0 (0, 0), 1 (1, 0), any other (0, 1).
void WritePair(int16_t* pair, int32_t kind) {
  pair[0] = Flag(kind == 1);
  pair[1] = Flag(kind != 0 && kind != 1);
}

// Pixels that CalcSize adds to the column for its adornment; an unknown kind takes no room.
int32_t AdornmentPixels(int32_t kind) {
  switch (kind) {
  case 1: return 17;
  case 2: return 18;
  case 3: return 2;
  default: return 0;
  }
}

} // namespace

// The definition is made first and handed to the base class. The calls in the body then write into
// it, which works because no XI object exists yet.
XiColumnImp::XiColumnImp(int32_t id, int32_t width, int32_t secondWidth, const char* heading)
    : XiControlImp(xi_add_column_def(nullptr, id, XI_ATR_FOCUSABLE, 0, width, secondWidth, heading)) {
  SetHeadingCentred(true);
  SetOption1622(2);
  for (const int32_t bit : {0x2, 0x8, 0x4, 0x80})
    SetAttribute(bit, true);
}

// Starts from a new definition with the same id and then takes over the settings. If the source
// already has its XI object, ColumnDef gives null for it, and only the fields, attributes, texts
// and help settings are copied.
XiColumnImp::XiColumnImp(const XiColumnImp& other)
    : XiControlImp(xi_add_column_def(nullptr, other.GetId(), XI_ATR_FOCUSABLE, 0, 0, 0, "")),
      optionP_(other.optionP_), adornment_(other.adornment_), charPreferred_(other.charPreferred_),
      charMinimum_(other.charMinimum_), charMaximum_(other.charMaximum_), pixelWidth_(other.pixelWidth_),
      minPixels_(other.minPixels_), maxPixels_(other.maxPixels_), widthCap_(other.widthCap_),
      headingPlacement_(other.headingPlacement_), option1852_(other.option1852_) {
  // The getters used below are not const, though they are called here just to read.
  XiColumnImp& source = const_cast<XiColumnImp&>(other);
  SetAttributes(source.GetAttributes());
  SetText(source.GetText());
  XI_COLUMN_DEF* mine = ColumnDef();
  const XI_COLUMN_DEF* theirs = other.ColumnDef();
  if (mine && theirs) {
    // The structure assignment below also copies pointers. This definition's own heading and font
    // pointers are saved and put back, or both columns would share the source's memory.
    char* heading = mine->heading_text;
    XiFont* font = mine->font;
    *mine = *theirs;
    mine->heading_text = heading;
    mine->font = font;
    if (theirs->font && *theirs->font)
      SetFont(*theirs->font);
    // SetBitmap destroys the definition's bitmap when it replaces it, so each definition needs a
    // copy of its own.
    mine->heading_bitmap = xi_bitmap_copy(theirs->heading_bitmap);
  }
  if (!source.GetHelpKey().IsEmpty())
    SetHelpKey(source.GetHelpKey());
  if (!source.GetToolTip().IsEmpty())
    SetToolTip(source.GetToolTip());
}

// Null once the XI object exists, or when the definition is not a column's. Callers use that as
// the test for whether the definition may still be written.
XI_COLUMN_DEF* XiColumnImp::ColumnDef() const {
  XI_OBJ_DEF* def = GetDefinition();
  return !GetXiObject() && def && def->type == XIT_COLUMN ? static_cast<XI_COLUMN_DEF*>(def->v) : nullptr;
}

// For settings that cannot change after creation: reports the code and gives null, so the caller
// writes nothing.
XI_COLUMN_DEF* XiColumnImp::DefOrWarn(int32_t code) {
  if (IsCreated()) {
    XinError(code, 0, 0);
    return nullptr;
  }
  return ColumnDef();
}

// Null while the column has no parent or the parent is not a list; callers have to allow for both.
XiListImp* XiColumnImp::List() const {
  const XiControl parent = const_cast<XiColumnImp*>(this)->GetParent();
  return parent && parent->IsKindOf(XiListImp::StaticClassId()) ? static_cast<XiListImp*>(parent.Get()) : nullptr;
}

void XiColumnImp::MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) {
  out = cell ? XiHandle<XiCellImp>(new XiCellImp(*cell)) : XiHandle<XiCellImp>();
}

XiHandle<XiCellImp> XiColumnImp::GetCell(int32_t row) {
  XiHandle<XiCellImp> made;
  XiListImp* list = List();
  if (!list)
    return made;
  // The record lives on the stack. XiCellImp copies it, so the returned handle may outlive this
  // call.
  XI_OBJ record{};
  list->FillCellRecord(record, row, GetIndexInParent());
  MakeCellControl(made, &record);
  return made;
}

// ---- widths ----

void XiColumnImp::MoveTo(int32_t position, bool fixed) {
  if (XI_OBJ* object = GetXiObject())
    lm_move_column(object, position, fixed ? 1 : 0);
}

// A live column gets the width as given. Before creation the limits apply, with -1 meaning none:
// with limits 50 and 200, a width of 20 is stored as 50. The maximum is applied last and wins if
// the two conflict.
void XiColumnImp::SetWidth(int32_t width) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_column_set_width(object, width);
    return;
  }
  if (minPixels_ != -1)
    width = std::max(width, minPixels_);
  if (maxPixels_ != -1)
    width = std::min(width, maxPixels_);
  if (XI_COLUMN_DEF* def = ColumnDef())
    def->width = int16_t(width);
}

int32_t XiColumnImp::GetWidth() {
  const ColumnSettings settings(*this, XIT_COLUMN);
  return settings->width;
}

// A value out of range is reported and then brought into range, not dropped: 0 is reported,
// becomes 1 and is stored as 2.
void XiColumnImp::SetWidthInCharacters(int32_t characters) {
  if (characters < 1 || characters > kMostCharacters) {
    XinError(kWidthRange, 0, 0);
    characters = std::clamp(characters, 1, kMostCharacters);
  }
  if (XI_OBJ* object = GetXiObject()) {
    xi_column_set_width(object, characters + 1);
    return;
  }
  if (XI_COLUMN_DEF* def = ColumnDef())
    def->text_size = int16_t(characters + 1);
}

// A live column ignores zero and negative widths. In the definition 0 is allowed, and CalcSize
// then works from the character widths.
void XiColumnImp::SetPixelWidth(int32_t pixels) {
  if (XI_OBJ* object = GetXiObject()) {
    if (pixels > 0)
      xi_column_set_pixel_width(object, pixels);
    return;
  }
  if (XI_COLUMN_DEF* def = ColumnDef())
    def->pixel_width = int16_t(pixels);
}

// The least width is half the preferred one and the greatest one and a half times, in whole
// characters: 25 gives 12 and 37.
void XiColumnImp::SetCharacterWidths(int32_t characters) {
  charPreferred_ = characters;
  charMinimum_ = characters / 2;
  charMaximum_ = characters + characters / 2;
}

// The limit is kept in the field, not in the definition. SetWidth and CalcSize read it, and -1
// means that none was set.
void XiColumnImp::SetMinimumWidth(int32_t pixels) {
  WriteDef(18243, [this, pixels](XI_COLUMN_DEF&) { minPixels_ = pixels; });
}

void XiColumnImp::SetMaximumWidth(int32_t pixels) {
  WriteDef(18244, [this, pixels](XI_COLUMN_DEF&) { maxPixels_ = pixels; });
}

// The flag matters only for a live column; the definition stores just the position.
void XiColumnImp::SetPosition(int32_t position, bool flag) {
  if (GetXiObject()) {
    MoveTo(position, flag);
    return;
  }
  if (XI_COLUMN_DEF* def = ColumnDef())
    def->position = int16_t(position);
}

int32_t XiColumnImp::GetPosition() {
  const XI_COLUMN_DEF* def = ColumnDef();
  return def ? def->position : 0;
}

void XiColumnImp::SetFont(const XiFont& font) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_obj_font(object, font);
    return;
  }
  if (XI_COLUMN_DEF* def = ColumnDef())
    XiSetDefinitionFont(def->font, font);
}

void XiColumnImp::SetIcon(int32_t resourceId) {
  if (XI_COLUMN_DEF* def = ColumnDef()) {
    def->icon_rid = resourceId;
    return;
  }
  XiControlImp::SetIcon(resourceId);
}

void XiColumnImp::SetBitmap(const XiHandle<XiBitmapImp>& bitmap) {
  XI_COLUMN_DEF* def = ColumnDef();
  if (!def) {
    XiControlImp::SetBitmap(bitmap);
    return;
  }
  // A missing or empty bitmap leaves the present heading bitmap in place.
  if (!bitmap || !bitmap->GetXiBitmap())
    return;
  xi_bitmap_destroy(def->heading_bitmap);
  // The definition keeps a copy, so the caller's bitmap may go away afterwards.
  def->heading_bitmap = xi_bitmap_copy(bitmap->GetXiBitmap());
}

// ---- definition settings ----

void XiColumnImp::SetHeadingCentred(bool on) {
  WriteDef(18200, [on](XI_COLUMN_DEF& d) { d.column_option_1 = Flag(on); });
}
// The numbers run crosswise: 1653 fills column_value_2 and 1654 fills column_value_1.
void XiColumnImp::SetColour1653(XiColor colour) {
  if (XI_COLUMN_DEF* def = ColumnDef())
    def->column_value_2 = int32_t(colour.Value());
}
void XiColumnImp::SetColour1654(XiColor colour) {
  if (XI_COLUMN_DEF* def = ColumnDef())
    def->column_value_1 = int32_t(colour.Value());
}
void XiColumnImp::SetOption1620(bool on) {
  WriteDef(18201, [on](XI_COLUMN_DEF& d) { d.column_flags[kFlag1620] = Flag(on); });
}
// Any kind but 0 sets one of these two flags, and CalcSize then adds 6 pixels to the width instead
// of 4.
void XiColumnImp::SetOption1551(int32_t kind) {
  WriteDef(18202, [kind](XI_COLUMN_DEF& d) { WritePair(&d.column_options[2], kind); });
}
// Any kind but 0 makes MeasureHeading add 4 pixels each way. The constructor passes 2, so this is
// the default.
void XiColumnImp::SetOption1622(int32_t kind) {
  WriteDef(18203, [kind](XI_COLUMN_DEF& d) { WritePair(&d.column_options[0], kind); });
}
void XiColumnImp::SetValue1538(int32_t value) {
  WriteDef(18204, [value](XI_COLUMN_DEF& d) { d.column_option_2 = int16_t(value); });
}
void XiColumnImp::SetValue1539(int32_t value) {
  WriteDef(18204, [value](XI_COLUMN_DEF& d) { d.column_option_3 = int16_t(value); });
}
void XiColumnImp::SetOption1657(bool on) {
  WriteDef(18208, [on](XI_COLUMN_DEF& d) { d.column_flags[kFlag1657] = Flag(on); });
}
bool XiColumnImp::GetOption1657() {
  const ColumnSettings settings(*this, XIT_COLUMN);
  return settings->column_flags[kFlag1657] != 0;
}
// Values outside 0 to 3 are ignored and the earlier placement stays. MeasureHeading uses it to
// combine bitmap and text.
void XiColumnImp::SetHeadingBitmapPlacement(int32_t placement) {
  WriteDef(18209, [this, placement](XI_COLUMN_DEF&) {
    if (placement >= 0 && placement <= 3)
      headingPlacement_ = placement;
  });
}
void XiColumnImp::SetOption1852(int32_t value) {
  WriteDef(18209, [this, value](XI_COLUMN_DEF&) {
    if (value >= 0 && value <= 3)
      option1852_ = value;
  });
}
void XiColumnImp::SetMultiLine(bool on) {
  WriteDef(18222, [on](XI_COLUMN_DEF& d) { d.column_flags[kMultiLine] = Flag(on); });
}
bool XiColumnImp::IsMultiLine() {
  const XI_COLUMN_DEF* def = ColumnDef();
  return !def || def->column_flags[kMultiLine] != 0;
}
void XiColumnImp::SetOption1740(bool on) {
  WriteDef(18223, [on](XI_COLUMN_DEF& d) { d.column_flags[kFlag1740] = Flag(on); });
}
void XiColumnImp::SetOption1741(bool on) {
  WriteDef(18224, [on](XI_COLUMN_DEF& d) { d.column_flags[kFlag1741] = Flag(on); });
}
// Kind 0 clears both flags, 1 sets the bottom one and 2 the centred one, so the two are never set
// together here. Other kinds change nothing.
void XiColumnImp::SetVerticalAlignment(int32_t kind) {
  WriteDef(18225, [kind](XI_COLUMN_DEF& d) {
    if (kind < 0 || kind > 2)
      return;
    d.column_flags[kAlignCentred] = Flag(kind == 2);
    d.column_flags[kAlignBottom] = Flag(kind == 1);
  });
}
void XiColumnImp::SetOptionP(bool on) {
  WriteDef(18226, [this, on](XI_COLUMN_DEF& d) {
    d.column_flags[kFlagP] = Flag(on);
    optionP_ = uint8_t(on);
  });
}
void XiColumnImp::SetOption1548(bool on) {
  SetAttribute(0x100, on);
}

XiRect XiColumnImp::GetRect() {
  XI_OBJ* object = GetXiObject();
  if (!object)
    return XiRect();
  XinRect rect{};
  xi_column_rect(object, &rect);
  return XiRect(rect.top, rect.left, rect.bottom, rect.right);
}

// ---- size and layout ----

void XiColumnImp::MeasureHeading(const XiFont& font, int32_t& width, int32_t& height) {
  // A column outside a list falls back to the real measure; within a list, the list decides how
  // text is measured.
  const XiListImp* list = List();
  const XiListMeasure& measure = list ? list->Measure() : XiListMeasure::Real();
  const ColumnSettings settings(*this, XIT_COLUMN);
  const char* text = settings->heading_text ? settings->heading_text : "";
  width = 0;
  int32_t lines = 1;
  // Walks the heading line by line and keeps the widest. "Name\nFirst" counts as two lines, and an
  // empty heading still counts as one.
  for (const char* line = text;; ++lines) {
    const char* end = std::strchr(line, '\n');
    const int32_t length = end ? int32_t(end - line) : int32_t(std::strlen(line));
    width = std::max(width, measure.TextWidth(font, line, length));
    if (!end)
      break;
    line = end + 1;
  }
  // Two lines of 16 pixels give 31.
  height = measure.LineHeight(font) * lines - 1;
  width += 2;
  if (XI_BITMAP* bitmap = settings->heading_bitmap) {
    int16_t bitmapWidth = 0, bitmapHeight = 0;
    xi_bitmap_size_get(bitmap, &bitmapWidth, &bitmapHeight);
    const int32_t bw = bitmapWidth, bh = bitmapHeight;
    // Placement 0 shows the bitmap alone, so it replaces the text's size. With 1 and 2 the widths
    // add up, with a gap of 2 pixels for 2; with 3 the wider of text and bitmap counts.
    switch (headingPlacement_) {
    case 0:
      height = bh - 2;
      width = bw;
      break;
    case 1:
    case 2:
      if (bh > height)
        height = bh - 2;
      width += bw + (headingPlacement_ == 2 ? 2 : 0);
      break;
    default:
      if (bh - 2 > height)
        height = bh - 2;
      width = std::max(width, bw);
      break;
    }
  }
  if (settings->column_options[0] || settings->column_options[1]) {
    width += 4;
    height += 4;
  }
  // The list's definition keeps the tallest heading measured so far, so its columns come to share
  // one height. With 31 stored and 20 measured here, the column takes 31, and the 3 pixels below
  // make it 34.
  if (XI_LIST_DEF* def = list ? list->ListDef() : nullptr) {
    const int32_t common = std::max<int32_t>(def->list_options_5[1], height);
    def->list_options_5[1] = int16_t(common);
    height = common;
  }
  height += 3;
}

void XiColumnImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  XiListImp* list = List();
  const XiListMeasure& measure = list ? list->Measure() : XiListMeasure::Real();
  const XiFont font = list ? list->GetFont() : GetFont();
  // -1 in either limit means that it is worked out below from the pixel or character width.
  minWidth = minPixels_;
  maxWidth = maxPixels_;
  // Once the definition is out of reach, pixelWidth_ keeps the value last read.
  if (const XI_COLUMN_DEF* def = ColumnDef())
    pixelWidth_ = def->pixel_width;
  const int32_t pixels = pixelWidth_;
  const ColumnSettings column(*this, XIT_COLUMN);
  const bool paired = column->column_options[2] || column->column_options[3];
  const bool multiLine = column->column_flags[kMultiLine] != 0;
  // A font set on the column applies to its heading; the row height and the character widths use
  // the list's font.
  XiFont headingFont = font;
  if (column->font && *column->font) {
    headingFont = *column->font;
    if (reference) {
      XiDrawContext context(reference);
      if (context.GetNativeWindow())
        context.SetFont(headingFont);
    }
  }
  bool headingsHidden = false;
  int32_t linesPerRow = 1, minimumRow = 0;
  if (list) {
    const ListSettings settings(*list, XIT_LIST);
    headingsHidden = settings->list_option_1 != 0;
    linesPerRow = settings->list_value_5;
    minimumRow = settings->list_options_5[0];
  }
  // With headings hidden the height stays -1, which leaves the row height plus 1 in the sum below.
  int32_t headingWidth = 0, headingHeight = -1;
  if (!headingsHidden)
    MeasureHeading(headingFont, headingWidth, headingHeight);
  // A pixel width of 100 without limits gives a least width of 50 and a greatest of 150. If the
  // least width was set to 30, the greatest becomes 130.
  if (pixels) {
    preferredWidth = pixels;
    if (minWidth == -1)
      minWidth = pixels / 2;
    if (maxWidth == -1)
      maxWidth = preferredWidth + minWidth;
  } else {
    const int32_t average = measure.AverageWidth(font);
    preferredWidth = charPreferred_ * average;
    if (minWidth == -1)
      minWidth = charMinimum_ * average;
    if (maxWidth == -1)
      maxWidth = charMaximum_ * average;
  }
  // Pixels beyond the text itself, added to all three widths. A paired column with flag 1740 and
  // adornment 1 gets 6 + 18 + 17 = 41.
  extra_ = (paired ? 6 : 4) + (column->column_flags[kFlag1740] ? 18 : 0) + AdornmentPixels(adornment_);
  preferredWidth += extra_;
  minWidth += extra_;
  maxWidth += extra_;
  // The heading sets a floor under all three widths, so a narrow column still has room for its
  // title.
  minWidth = std::max(minWidth, headingWidth);
  preferredWidth = std::max(preferredWidth, headingWidth);
  if (maxWidth != 0 && maxWidth < headingWidth)
    maxWidth = headingWidth;
  // A multi-line column of a list that gives no lines per row (0) still shows
  // one line, not a row of no text at all.
  const int32_t row =
      std::max(measure.LineHeight(font) * (multiLine ? std::max(linesPerRow, 1) : 1) + 4, minimumRow);
  // Room for the heading and one row: a heading of 34 and a single text line of 16 pixels, a row
  // of 20, give 34 + 20 + 2 = 56.
  preferredHeight = headingHeight + row + 2;
  minHeight = preferredHeight;
  maxHeight = 0;
  // XI's widths leave out extra_, so it comes off again here. The stored pixel width also means
  // that a later run before creation takes the pixel branch, even if this one worked from
  // characters.
  if (XI_COLUMN_DEF* def = ColumnDef()) {
    def->pixel_width = int16_t(preferredWidth - extra_);
    def->width_2 = int16_t(minWidth - extra_);
    def->width_3 = int16_t(maxWidth - extra_);
  }
}

void XiColumnImp::Layout(const XiRect& rect, bool) {
  SetLayoutRect(rect);
}

// The order decides conflicts: the cap comes first, the least width may raise the result above it,
// and the greatest width has the last word. A layout width of 300 with cap 200, least 50 and
// greatest 150 gives 150, and with an extra_ of 4 XI receives 146. A cap or greatest width of 0
// sets no limit.
void XiColumnImp::ApplyRect() {
  int32_t width = GetLayoutRect().Width();
  if (widthCap_ && width > widthCap_)
    width = widthCap_;
  width = std::max(width, minWidth);
  if (maxWidth)
    width = std::min(width, maxWidth);
  SetPixelWidth(width - extra_);
}

bool XiColumnImp::OnColumnEvent(const XiControl&, XiColumnEvent& event) {
  const XiListImp* list = List();
  if (!list || !list->IsInBox())
    return true;
  if (!list->ScrollsHorizontally())
    return false;
  // The event's width lacks extra_, while ApplyRect compares the cap with a layout width that
  // includes it. The cap takes effect the next time ApplyRect runs.
  widthCap_ = event.second + extra_;
  return true;
}

// ---- rows and cells ----

XiRowImp::XiRowImp(const XI_OBJ& row) : XiControlImp(nullptr), row_(row) {
  // XI is given the address of this object's own copy of the record, so the control must stay
  // where it is while attached. The attachment is made in the body because row_ is set up after
  // the base class.
  AttachXiObject(&row_);
}

XiCellImp::XiCellImp(const XI_OBJ& cell) : XiControlImp(nullptr), cell_(cell) {
  AttachXiObject(&cell_);
}

XiControl XiCellImp::GetColumn() const {
  // The cell's record names the list as its parent. The column number in it is the column's index
  // among the list's children, the same index GetCell puts in.
  XiControlImp* list = OfObject(cell_.parent);
  return list ? list->GetChild(cell_.v.cell.column) : XiControl();
}

void XiCellImp::SetIcon(int32_t resourceId) {
  // The same resource is passed for both icon arguments.
  xi_set_icon(&cell_, resourceId, resourceId);
}

void XiCellImp::SetBitmap(const XiHandle<XiBitmapImp>& bitmap) {
  if (bitmap)
    xi_set_bitmap(&cell_, bitmap->GetXiBitmap());
}
