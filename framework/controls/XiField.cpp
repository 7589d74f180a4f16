/*
 * Implements a form that passes calls on to its child controls, and a text field that lives first
 * as a definition and later as an XI object. Until the object exists the field's setters write
 * into the definition; afterwards they call the XI layer or raise a warning, depending on the
 * setter. CalcSize turns font, row and character counts, frame and button into size limits. It
 * also stores the line height, frame allowance and outside button width, which Layout reads, so
 * CalcSize has to run before Layout. In the size members -1 means not set.
 */
#include "framework/controls/XiField.h"

#include "framework/app/XiInterface.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiDrawContext.h"
#include "framework/controls/XiControlsLayout.h"
#include "host/native/XinFonts.h"
#include "host/native/XinSystem.h"
#include "xi/XiBitmap.h"
#include "xi/XiDefs.h"
#include "xi/XiFont.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiFontUse.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiText.h"
#include "xi/ctl/XiSetters.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiFormImp)
XI_DEFINE_IDENTITY(XiFieldImp)

namespace {

enum Warning : int32_t {
  kSelectionGet = 18140,
  kFrameStyle = 18142,
  kButton = 18143,
  kButtonIcon = 18144,
  kSelectionSet = 18145,
  kFieldOption = 18146,
  kHeight = 18147,
  kTextOption1 = 18148,
  kButtonWidth = 18149,
  kTextOption2 = 18162,
  kTextOption3 = 18165,
  kButtonInside = 18166,
  kButtonGap = 18167,
  kTextOption4 = 18168,
  kPixelWidth = 18169,
  kBufferSize = 18245,
  kPixelHeight = 18247,
};

// SetBufferSize stores one more than the requested size, so the largest stored value is 32767, the
// top of the int16_t in the definition.
constexpr int32_t kMaxBufferSize = 32766;
// A field's border, and the more that a frame style adds.
constexpr int32_t kFrame = 4;
constexpr int32_t kFrameStyleExtra = 2;
// What the second text option reserves in the width.
constexpr int32_t kTextOption2Width = 16;

// Where the definition keeps the frame-style flags and the text options.
constexpr int kFrameStyleSlot = 0;
// Slots 0 and 1 of button_values hold the frame flags and slots 2 to 5 the four text options;
// option index 3 therefore lands in slot 5.
constexpr int kTextOptionSlot = 2;

//! A text option of a created field's editor (false without one).
bool EditorOption(const XI_OBJ* object, int index) {
  const auto* editor = static_cast<const XI_FIELD_EDITOR*>(object->v.field->editor);
  return editor && editor->options[index] != 0;
}

} // namespace

// ---- form ----

XiFormImp::XiFormImp(int32_t id) : XiControlImp(xi_add_form_def(nullptr, id, id)) {}

void XiFormImp::SetBufferSize(int32_t size) {
  for (int32_t i = 0; i < ChildCount(); ++i) {
    // Children that are not fields are skipped, and the kind test has to precede the static_cast.
    // Each field clamps the size and warns for itself.
    const XiControl child = GetChild(i);
    if (child && child->IsKindOf(XiFieldImp::StaticClassId()))
      static_cast<XiFieldImp*>(child.Get())->SetBufferSize(size);
  }
}

int32_t XiFormImp::GetTabKind() const {
  return 1;
}

// The base method is not called: showing or hiding a form consists only of doing so to its
// children.
void XiFormImp::SetShown(bool shown) {
  for (int32_t i = 0; i < ChildCount(); ++i)
    GetChild(i)->SetShown(shown);
}

void XiFormImp::SetParentShown(bool shown) {
  for (int32_t i = 0; i < ChildCount(); ++i)
    GetChild(i)->SetParentShown(shown);
}

// ---- field ----

XiFieldImp::XiFieldImp(int32_t id, const XiPoint& origin, int16_t width, int16_t bufferSize)
    // The layer takes the text colour before the back colour: the back is the system colour 1,
    // the text the native default.
    : XiControlImp(xi_add_field_def(nullptr, id, origin.v, origin.h, width, XI_ATR_VISIBLE | XI_ATR_ENABLED, id,
                                    bufferSize, static_cast<int32_t>(0x80000000u), XinColorSystemGet(1),
                                    static_cast<int32_t>(xi_get_pref(XI_PREF_COLOR_DISABLED_TEXT)),
                                    XinColorSystemGet(2), static_cast<int32_t>(0x80000000u))) {
  // This colour is written straight into the new definition, because the creating call above does
  // not take it.
  if (XI_FIELD_DEF* def = FieldDef())
    def->color_6 = XinColorSystemGet(1);
  for (const int32_t mask : {2, 8, 4, 128})
    SetAttribute(mask, true);
  // Works only while the definition exists and no object does; otherwise it would just warn.
  SetFrameStyle(1);
}

XI_FIELD_DEF* XiFieldImp::FieldDef() const {
  XI_OBJ_DEF* def = GetDefinition();
  return def ? static_cast<XI_FIELD_DEF*>(def->v) : nullptr;
}

// Answers null after a warning both when the object exists and when there is no definition, so a
// caller needs just the one null test.
XI_FIELD_DEF* XiFieldImp::DefBeforeCreation(int32_t warning) {
  XI_FIELD_DEF* def = FieldDef();
  if (GetXiObject() || !def) {
    xi_controls::Warn(warning, this);
    return nullptr;
  }
  return def;
}

void XiFieldImp::SetBufferSize(int32_t size) {
  // An out-of-range size warns but still takes effect after clamping: 0 becomes 1 and is stored as
  // 2, while requestedBufferSize_ keeps 1.
  if (size < 1 || size > kMaxBufferSize) {
    xi_controls::Warn(kBufferSize, this);
    size = std::clamp(size, 1, kMaxBufferSize);
  }
  if (XI_OBJ* object = GetXiObject())
    xi_set_buf_size(object, size + 1);
  else if (XI_FIELD_DEF* def = FieldDef())
    def->buffer_size = static_cast<int16_t>(size + 1);
  requestedBufferSize_ = size;
}

bool XiFieldImp::GetSelection(int32_t& start, int32_t& end) {
  XI_OBJ* object = GetXiObject();
  // Before creation there is no selection to read: start and end stay untouched and the answer is
  // false.
  if (!object) {
    xi_controls::Warn(kSelectionGet, this);
    return false;
  }
  xi_get_sel(object, &start, &end);
  return true;
}

void XiFieldImp::SetSelection(int32_t start, int32_t end) {
  XI_OBJ* object = GetXiObject();
  if (!object) {
    xi_controls::Warn(kSelectionSet, this);
    return;
  }
  xi_set_sel(object, start, end);
}

int16_t XiFieldImp::GetWidth() {
  if (XI_OBJ* object = GetXiObject())
    return static_cast<int16_t>(object->v.field->width_fu);
  const XI_FIELD_DEF* def = FieldDef();
  return def ? def->width : 0;
}

// The width is in form units. A created field has it converted to pixels by its interface, and
// without an interface nothing changes.
void XiFieldImp::SetWidth(int32_t width) {
  if (GetXiObject()) {
    const XiHandle<XiInterfaceImp> itf = GetInterface();
    if (!itf)
      return;
    XiRect rect = GetRect();
    rect.right = rect.left + itf->FormUnitsToPixels(XiPoint(XinPoint{0, width})).h;
    SetRect(rect, true);
    return;
  }
  XI_FIELD_DEF* def = FieldDef();
  if (!def)
    return;
  def->width = static_cast<int16_t>(width);
  XinRect& r = def->field_rect;
  // Before creation the rectangle keeps its height and is rebuilt from the position with the new
  // width. A height of 8 or less resets it to four zeros; a height of 9 at pos_v 20 gives 20 to
  // 29.
  const int32_t height = r.bottom - r.top;
  if (height <= 8)
    r = XinRect{0, 0, 0, 0};
  else
    r = XinRect{def->pos_v, def->pos_h, def->pos_v + height, def->pos_h + width};
}

void XiFieldImp::SetHeight(int32_t lines) {
  // Stored before the creation test, so the next CalcSize uses the new row count even when the
  // call ends in the warning.
  rows_ = lines;
  if (GetXiObject()) {
    xi_controls::Warn(kHeight, this);
    return;
  }
  if (XI_FIELD_DEF* def = FieldDef())
    def->field_rect = XinRect{def->pos_v, def->pos_h, def->pos_v + lines, def->pos_h + def->width};
}

void XiFieldImp::SetPixelRect(const XiRect& rect) {
  if (GetXiObject()) {
    SetRect(rect, true);
    return;
  }
  if (XI_FIELD_DEF* def = FieldDef()) {
    def->pixel_v = rect.top;
    def->pixel_h = rect.left;
    def->pixel_width = rect.Width();
    def->pixel_height = rect.Height();
  }
}

void XiFieldImp::SetPixelWidth(int32_t width) {
  // As with the rows, CalcSize sees this value even if the field already exists and the definition
  // is left alone.
  pixels_ = width;
  if (XI_FIELD_DEF* def = DefBeforeCreation(kPixelWidth))
    def->pixel_width = width;
}

void XiFieldImp::SetPixelHeight(int16_t height) {
  if (XI_FIELD_DEF* def = DefBeforeCreation(kPixelHeight))
    def->pixel_height = height;
}

// Fills only the counts still at -1, so explicit values win. With 21 characters the minimum
// becomes 10 and the maximum 31, both halves rounding down.
void XiFieldImp::SetDefaultWidthChars(int32_t chars) {
  if (chars_ == -1)
    chars_ = chars;
  if (minChars_ == -1)
    minChars_ = chars / 2;
  if (maxChars_ == -1)
    maxChars_ = chars + chars / 2;
}

void XiFieldImp::SetFrameStyle(int32_t style) {
  XI_FIELD_DEF* def = DefBeforeCreation(kFrameStyle);
  if (!def)
    return;
  // Style 0 clears both flags, 1 sets the first, and any other value sets the second; the two are
  // never set together here.
  def->button_values[kFrameStyleSlot] = style == 1 ? 1 : 0;
  def->button_values[kFrameStyleSlot + 1] = style != 0 && style != 1 ? 1 : 0;
}

bool XiFieldImp::HasFrameStyle() const {
  if (XI_OBJ* object = GetXiObject())
    return object->v.field->button_values[0] || object->v.field->button_values[1];
  const XI_FIELD_DEF* def = FieldDef();
  return def && (def->button_values[kFrameStyleSlot] || def->button_values[kFrameStyleSlot + 1]);
}

void XiFieldImp::SetButton(int32_t mode) {
  XI_FIELD_DEF* def = DefBeforeCreation(kButton);
  if (!def)
    return;
  // Resets the icon, so SetButtonIcon must come after this call to have an effect. Mode 0 means no
  // button, and only mode 1 sets the second flag as well.
  buttonIcon_ = 1026;
  def->button = mode != 0 ? 1 : 0;
  buttonSecondFlag_ = mode == 1 ? 1 : 0;
}

void XiFieldImp::SetButtonIcon(int32_t iconId) {
  if (DefBeforeCreation(kButtonIcon))
    buttonIcon_ = iconId;
}

void XiFieldImp::SetButtonBitmap(const XiHandle<XiBitmapImp>& bitmap) {
  XI_FIELD_DEF* def = DefBeforeCreation(kButtonIcon);
  if (!def)
    return;
  // The definition holds the record returned by the copy call, and the previous one is destroyed.
  // An empty handle leaves the field without a bitmap.
  XI_BITMAP* record = bitmap ? xi_bitmap_copy(bitmap->GetXiBitmap()) : nullptr;
  if (def->field_bitmap)
    xi_bitmap_destroy(def->field_bitmap);
  def->field_bitmap = record;
}

void XiFieldImp::SetButtonWidth(int32_t width) {
  if (XI_FIELD_DEF* def = DefBeforeCreation(kButtonWidth))
    def->button_width = width;
}

void XiFieldImp::SetButtonInside(bool inside) {
  if (XI_FIELD_DEF* def = DefBeforeCreation(kButtonInside))
    def->button_inside = inside ? 1 : 0;
}

void XiFieldImp::SetButtonGap(int16_t gap) {
  if (XI_FIELD_DEF* def = DefBeforeCreation(kButtonGap))
    def->button_space = gap;
}

bool XiFieldImp::GetTextOption1() {
  // After creation the editor holds the current option; the definition's slot answers only before
  // that.
  if (XI_OBJ* object = GetXiObject())
    return EditorOption(object, 0);
  const XI_FIELD_DEF* def = FieldDef();
  return def && def->button_values[kTextOptionSlot];
}

void XiFieldImp::SetTextOption(int index, bool on, int32_t warning) {
  if (XI_FIELD_DEF* def = DefBeforeCreation(warning))
    def->button_values[kTextOptionSlot + index] = on ? 1 : 0;
}

void XiFieldImp::SetTextOption1(bool on) {
  SetTextOption(0, on, kTextOption1);
}
void XiFieldImp::SetTextOption2(bool on) {
  SetTextOption(1, on, kTextOption2);
}
void XiFieldImp::SetTextOption3(bool on) {
  SetTextOption(2, on, kTextOption3);
}
void XiFieldImp::SetTextOption4(bool on) {
  SetTextOption(3, on, kTextOption4);
}

void XiFieldImp::SetFieldOption(int32_t option) {
  if (XI_FIELD_DEF* def = DefBeforeCreation(kFieldOption))
    def->field_value_1 = option;
}

void XiFieldImp::SetMnemonic(char character) {
  if (XI_OBJ* object = GetXiObject()) {
    // The cast keeps characters above 127 from turning negative where char is signed.
    xi_set_mnemonic(object, static_cast<uint8_t>(character), 1);
    return;
  }
  if (XI_FIELD_DEF* def = FieldDef())
    def->mnemonic = static_cast<uint8_t>(character);
}

void XiFieldImp::SetAttribute2(bool on) {
  SetAttribute(2, on);
}

void XiFieldImp::SetAttribute256(bool on) {
  SetAttribute(256, on);
}

XiHandle<XiImp> XiFieldImp::FindPart(int32_t id) {
  // The secondary id is tested first, so it takes precedence over whatever the base search would
  // find.
  if (id == secondaryId_)
    return XiHandle<XiImp>(this);
  return XiControlImp::FindPart(id);
}

XiRect XiFieldImp::GetOuterRect() {
  XI_OBJ* object = GetXiObject();
  if (!object)
    return GetRect();
  XinRect rect{};
  xi_get_rect(object, &rect);
  return XiRect(rect);
}

int32_t XiFieldImp::GetTabKind() const {
  return 0;
}

void XiFieldImp::SetFont(const XiFont& font) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_obj_font(object, font);
    if (const XiHandle<XiInterfaceImp> itf = GetInterface())
      itf->FitToWindow();
    return;
  }
  XI_FIELD_DEF* def = FieldDef();
  if (!def)
    return;
  // An existing font object is assigned in place; otherwise a new one is allocated and left with
  // the definition.
  if (def->font)
    *def->font = font;
  else
    def->font = new XiFont(font);
}

void XiFieldImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  const XiFont font = GetFont();
  XiDrawContext context(reference);
  if (context.GetNativeWindow())
    context.SetFont(font);
  int32_t leading = 0, ascent = 0, descent = 0;
  xi_font_metrics(font, &leading, &ascent, &descent);
  lineHeight_ = leading + ascent + descent;
  outsideButton_ = 0;
  frameAllowance_ = kFrame + (HasFrameStyle() ? kFrameStyleExtra : 0);

  int32_t extra = frameAllowance_;
  XI_FIELD_DEF* def = FieldDef();
  XI_OBJ* object = GetXiObject();
  const bool hasButton = object ? object->v.field->has_button != 0 : def && def->button;
  if (hasButton) {
    // A width of 0 defaults to the line height. It is written back to the definition, so later
    // passes find it set and keep it, even with another font.
    if (!object && def && def->button_width == 0)
      def->button_width = lineHeight_;
    const int32_t width = object ? object->v.field->button_width : def->button_width;
    const bool inside = object ? object->v.field->button_inside != 0 : def->button_inside != 0;
    const int32_t gap = object ? object->v.field->button_gap : def->button_space;
    if (inside) {
      extra += width;
    } else {
      // An outside button adds its width and gap less one pixel: width 16 and gap 2 reserve 17.
      // Layout takes the same amount off again.
      outsideButton_ = width + gap - 1;
      extra += outsideButton_;
    }
  }
  const bool option2 = object ? EditorOption(object, 1) : def && def->button_values[kTextOptionSlot + 1];
  if (option2)
    extra += kTextOption2Width;

  // A pixel width takes precedence over the character counts.
  if (pixels_ != -1) {
    preferredWidth = pixels_ + extra;
    minWidth = minPixels_ + extra;
    maxWidth = maxPixels_ + extra;
  } else {
    const int32_t average = XinFontAverageWidthGet(font ? font->GetNativeFont() : nullptr);
    if (chars_ == -1)
      chars_ = 1;
    // With 20 characters averaging 6 pixels and an extra of 6, the preferred width is 126. Unset
    // limits are derived from that total, extra included: 63 and 189.
    preferredWidth = chars_ * average + extra;
    minWidth = minChars_ == -1 ? preferredWidth / 2 : minChars_ * average + extra;
    maxWidth = maxChars_ == -1 ? preferredWidth + preferredWidth / 2 : maxChars_ * average + extra;
  }
  for (int32_t* rows : {&rows_, &minRows_, &maxRows_})
    if (*rows == -1)
      *rows = 1;
  preferredHeight = rows_ * lineHeight_ + frameAllowance_;
  minHeight = minRows_ * lineHeight_ + frameAllowance_;
  // A maximum of 0 rows survives the defaulting above and gives height 0, which Layout reads as no
  // limit.
  maxHeight = maxRows_ == 0 ? 0 : maxRows_ * lineHeight_ + frameAllowance_;
}

void XiFieldImp::Layout(const XiRect& offered, bool) {
  XiRect rect = offered;
  const int32_t h = rect.Height();
  int32_t height = maxHeight != 0 ? std::min(h, maxHeight) : h;
  // Rounds down to whole text lines so that no line is cut. With line height 13, allowance 6 and
  // 50 pixels offered, three lines fit and the height is 45. The test also guards the division.
  if (lineHeight_ > 0)
    height = ((height - frameAllowance_) / lineHeight_) * lineHeight_ + frameAllowance_;
  // The leftover is placed by the anchor: of 5 spare pixels, anchor 1 moves the top down by 5,
  // anchor 2 by 2, and others leave it.
  if (height != h) {
    if (GetVerticalAnchor() == 1)
      rect.top += h - height;
    else if (GetVerticalAnchor() == 2)
      rect.top += (h - height) / 2;
    rect.bottom = rect.top + height;
  }
  const int32_t w = rect.Width();
  if (maxWidth != 0 && w > maxWidth) {
    if (GetHorizontalAnchor() == 1)
      rect.left += w - maxWidth;
    else if (GetHorizontalAnchor() == 2)
      rect.left += (w - maxWidth) / 2;
    rect.right = rect.left + maxWidth;
  }
  // Must follow the width clamp, since maxWidth includes the outside button. The field itself ends
  // earlier, leaving that strip free at the right.
  rect.right -= outsideButton_;
  SetLayoutRect(rect);
}
