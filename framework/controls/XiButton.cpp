/*
 * Wraps the button controls of the XI library: push buttons, radio buttons, check boxes and the
 * container that groups them. Until the XI object exists, settings go into its definition record;
 * afterwards a setter either calls the library on the live object or, where the setting is fixed
 * by creation, does nothing and in most cases warns. Radio buttons and check boxes differ from the
 * push button in their type value, which also selects how CalcSize measures them. CalcSize leaves
 * the sizes that a parent box reads before it calls Layout. A caption made as a separate text
 * control is kept in step by the button that owns the handle.
 */
#include "framework/controls/XiButton.h"

#include "framework/app/XiInterface.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiDrawContext.h"
#include "framework/controls/XiControlsLayout.h"
#include "framework/controls/XiText.h"
#include "host/native/XinFocus.h"
#include "xi/XiBitmap.h"
#include "xi/XiDefs.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiObject.h"
#include "xi/XiServices.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiButton.h"
#include "xi/ctl/XiSetters.h"

#include <string>

XI_DEFINE_IDENTITY(XiButtonContainerImp)
XI_DEFINE_IDENTITY(XiButtonImp)
XI_DEFINE_IDENTITY(XiRadioButtonImp)
XI_DEFINE_IDENTITY(XiCheckBoxImp)

namespace {

// Some numbers serve several setters: kIconOptions covers icon options 2 and 3, kNativeStyle both
// SetNative and SetDrawOption, and kButtonLook also the making of a caption.
enum Warning : int32_t {
  kOrientation = 18150,
  kCancel = 18151,
  kIconOption1 = 18152,
  kIconOptions = 18153,
  kButtonLook = 18154,
  kBoldStyle = 18155,
  kButtonWidth = 18156,
  kButtonHeight = 18157,
  kPacked = 18158,
  kBitmap = 18161,
  kNativeStyle = 18163,
  kFrameOption = 18228,
  kFlat = 18237,
};

// Button types of the interface layer.
enum ButtonType : int32_t {
  kPush = 0,
  kCheck = 1,
  kRadio = 2,
  kBoldRadio = 3,
  kCheckAsPush = 4,
  kRadioAsPush = 5,
};

//! Our own metrics of the check and radio boxes: the box's width beside the caption of a
//! native box, and the least height of a native one and of one the interface layer draws.
struct BoxMetrics {
  int32_t nativeBoxWidth;
  int32_t nativeMinHeight;
  int32_t drawnMinHeight;
};
constexpr BoxMetrics kCheckBoxMetrics{16, 13, 14};
constexpr BoxMetrics kRadioBoxMetrics{15, 12, 14};

// A flat button has no frame; every other button takes this much in each dimension.
constexpr int32_t kFrameAllowance = 6;

// An all-zero rectangle stands for no position given, and the library then receives a null pointer
// instead.
const XinRect* RectOrNone(const XiRect& rect) {
  return rect.IsAllZero() ? nullptr : &rect;
}

int32_t TextWidth(const XiFont& font, const char* text) {
  const int32_t width = XiFontTextWidth(font, text, -1);
  // A negative result counts as no width, so it cannot shrink the button below its margins and
  // frame.
  return width < 0 ? 0 : width;
}

//! The font bound to a drawing context of the window, as the measuring asks.
void BindFont(const XiHandle<XiWindowImp>& reference, const XiFont& font) {
  XiDrawContext context(reference);
  if (context.GetNativeWindow())
    context.SetFont(font);
}

} // namespace

// ---- container ----

XiButtonContainerImp::XiButtonContainerImp(int32_t id, const XiRect& rect, int32_t orientation)
    : XiControlImp(xi_add_container_def(nullptr, id, &rect, orientation, id, 0)) {}

// Gate of the container's setters: once the XI object exists, or without a definition, it warns
// and returns null, and the setter leaves everything as it was.
XI_CONTAINER_DEF* XiButtonContainerImp::ContainerDef(int32_t warning) {
  XI_OBJ_DEF* def = GetDefinition();
  if (GetXiObject() || !def) {
    xi_controls::Warn(warning, this);
    return nullptr;
  }
  return static_cast<XI_CONTAINER_DEF*>(def->v);
}

void XiButtonContainerImp::SetOrientation(int32_t orientation) {
  if (XI_CONTAINER_DEF* def = ContainerDef(kOrientation))
    def->orientation = orientation;
}

void XiButtonContainerImp::SetButtonWidth(int16_t width) {
  if (XI_CONTAINER_DEF* def = ContainerDef(kButtonWidth))
    def->button_width = width;
}

void XiButtonContainerImp::SetButtonHeight(int16_t height) {
  if (XI_CONTAINER_DEF* def = ContainerDef(kButtonHeight))
    def->button_height = height;
}

void XiButtonContainerImp::SetPacked(bool packed) {
  if (XI_CONTAINER_DEF* def = ContainerDef(kPacked))
    def->packed = packed ? 1 : 0;
}

int32_t XiButtonContainerImp::GetTabKind() const {
  return 1;
}

// Shown and enabled states are passed to the buttons held at the time of the call; a button added
// later does not receive them.
void XiButtonContainerImp::SetShown(bool shown) {
  for (int32_t i = 0; i < ChildCount(); ++i)
    GetChild(i)->SetShown(shown);
}

void XiButtonContainerImp::SetParentShown(bool shown) {
  for (int32_t i = 0; i < ChildCount(); ++i)
    GetChild(i)->SetParentShown(shown);
}

void XiButtonContainerImp::SetEnabled(bool enabled) {
  for (int32_t i = 0; i < ChildCount(); ++i)
    GetChild(i)->SetEnabled(enabled);
}

// ---- push button ----

XiButtonImp::XiButtonImp(int32_t id, const XiString& text, const XiRect& rect)
    : XiControlImp(xi_add_button_def(nullptr, id, RectOrNone(rect), XI_ATR_VISIBLE | XI_ATR_ENABLED, text.GetText(),
                                     id)) {}

XI_BUTTON_DEF* XiButtonImp::ButtonDef() const {
  XI_OBJ_DEF* def = GetDefinition();
  return def ? static_cast<XI_BUTTON_DEF*>(def->v) : nullptr;
}

// For settings that can change only before creation. Setters that also work on a live object use
// ButtonDef instead, which gives no warning.
XI_BUTTON_DEF* XiButtonImp::DefBeforeCreation(int32_t warning) {
  XI_BUTTON_DEF* def = ButtonDef();
  if (GetXiObject() || !def) {
    xi_controls::Warn(warning, this);
    return nullptr;
  }
  return def;
}

void XiButtonImp::SetButtonType(int32_t type, int32_t warning) {
  if (XI_BUTTON_DEF* def = DefBeforeCreation(warning))
    def->button_type = type;
}

// The live object has precedence over the definition. With neither, -1 matches no button type, so
// CalcSize of a radio button or check box leaves the sizes untouched.
int32_t XiButtonImp::ButtonType() const {
  if (XI_OBJ* object = GetXiObject())
    return object->v.btn->type;
  const XI_BUTTON_DEF* def = ButtonDef();
  return def ? def->button_type : -1;
}

int32_t XiButtonImp::NativeStyle() const {
  if (XI_OBJ* object = GetXiObject())
    return object->v.btn->draw_mode;
  const XI_BUTTON_DEF* def = ButtonDef();
  return def ? def->draw_mode : 0;
}

// The same picture has two names: bitmap_a in the definition, up_bitmap in the created object.
bool XiButtonImp::HasMainBitmap() const {
  if (XI_OBJ* object = GetXiObject())
    return object->v.btn->up_bitmap != nullptr;
  const XI_BUTTON_DEF* def = ButtonDef();
  return def && def->bitmap_a;
}

bool XiButtonImp::IsChecked() {
  if (XI_OBJ* object = GetXiObject())
    return xi_is_checked(object) != 0;
  const XI_BUTTON_DEF* def = ButtonDef();
  return def && def->checked;
}

void XiButtonImp::SetChecked(bool checked) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_check(object, checked ? 1 : 0);
    return;
  }
  if (XI_BUTTON_DEF* def = ButtonDef())
    def->checked = checked ? 1 : 0;
}

void XiButtonImp::SetDefault(bool on) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_default_button(object, on ? 1 : 0);
    return;
  }
  if (XI_BUTTON_DEF* def = ButtonDef())
    def->default_button = on ? 1 : 0;
}

void XiButtonImp::SetCancel(bool on) {
  if (XI_BUTTON_DEF* def = DefBeforeCreation(kCancel))
    def->cancel_button = on ? 1 : 0;
}

void XiButtonImp::SetIcon(int32_t iconId) {
  if (XI_OBJ* object = GetXiObject()) {
    // The library sets both icons in one call, so the other one is read back from the object and
    // passed again; otherwise it would be replaced. The mnemonic and its occurrence are handled
    // the same way.
    xi_set_icon(object, iconId, object->v.btn->down_icon_rid);
    return;
  }
  if (XI_BUTTON_DEF* def = ButtonDef())
    def->icon_rid = iconId;
}

void XiButtonImp::SetDownIcon(int32_t iconId) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_icon(object, object->v.btn->icon_rid, iconId);
    return;
  }
  if (XI_BUTTON_DEF* def = ButtonDef())
    def->down_icon_rid = iconId;
}

void XiButtonImp::SetIconOption1(int32_t value) {
  if (XI_BUTTON_DEF* def = DefBeforeCreation(kIconOption1))
    def->icon_placement_1 = value;
}

void XiButtonImp::SetIconOption2(int16_t value) {
  if (XI_BUTTON_DEF* def = DefBeforeCreation(kIconOptions))
    def->icon_placement_2 = value;
}

void XiButtonImp::SetIconOption3(int16_t value) {
  if (XI_BUTTON_DEF* def = DefBeforeCreation(kIconOptions))
    def->icon_placement_3 = value;
}

// The index must be 0 to 3, as it is not checked. The slot holds its own copy of the bitmap,
// destroyed when another takes its place, so the caller keeps its bitmap. A null handle empties
// the slot.
void XiButtonImp::SetBitmapSlot(int which, const XiHandle<XiBitmapImp>& bitmap) {
  XI_BUTTON_DEF* def = DefBeforeCreation(kBitmap);
  if (!def)
    return;
  XI_BITMAP** slots[] = {&def->bitmap_a, &def->bitmap, &def->bitmap_b, &def->bitmap_c};
  XI_BITMAP*& slot = *slots[which];
  XI_BITMAP* record = bitmap ? xi_bitmap_copy(bitmap->GetXiBitmap()) : nullptr;
  if (slot)
    xi_bitmap_destroy(slot);
  slot = record;
}

void XiButtonImp::SetBitmap(const XiHandle<XiBitmapImp>& bitmap) {
  SetBitmapSlot(0, bitmap);
}
void XiButtonImp::SetBitmapOption1(const XiHandle<XiBitmapImp>& bitmap) {
  SetBitmapSlot(1, bitmap);
}
void XiButtonImp::SetBitmapOption2(const XiHandle<XiBitmapImp>& bitmap) {
  SetBitmapSlot(2, bitmap);
}
void XiButtonImp::SetBitmapOption3(const XiHandle<XiBitmapImp>& bitmap) {
  SetBitmapSlot(3, bitmap);
}

void XiButtonImp::SetAlternateText(const XiString& text) {
  XI_BUTTON_DEF* def = ButtonDef();
  if (GetXiObject() || !def)
    return;
  // The text is copied with the definition as its tree parent, so the caller's string may go away
  // after the call.
  def->tooltip_text = xi_tree_strdup(text.GetText(), GetDefinition());
}

void XiButtonImp::SetPixelRect(const XiRect& rect) {
  if (GetXiObject()) {
    SetRect(rect, true);
    return;
  }
  if (XI_BUTTON_DEF* def = ButtonDef())
    def->pixel_rect = rect;
}

void XiButtonImp::SetMnemonic(char character) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_mnemonic(object, static_cast<uint8_t>(character), object->v.btn->mnemonic_instance);
    return;
  }
  if (XI_BUTTON_DEF* def = ButtonDef())
    def->mnemonic = static_cast<uint8_t>(character);
}

void XiButtonImp::SetMnemonicOccurrence(int16_t occurrence) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_mnemonic(object, object->v.btn->mnemonic, occurrence);
    return;
  }
  if (XI_BUTTON_DEF* def = ButtonDef())
    def->mnemonic_instance = occurrence;
}

void XiButtonImp::SetNative(bool native) {
  if (XI_BUTTON_DEF* def = DefBeforeCreation(kNativeStyle))
    def->draw_mode = native ? 2 : 1;
}

void XiButtonImp::SetDrawOption(uint8_t option) {
  if (XI_BUTTON_DEF* def = DefBeforeCreation(kNativeStyle))
    def->right_box = option;
}

void XiButtonImp::SetFrameOption(uint8_t option) {
  // The definition serves only as a test that the button is not yet created; the option itself is
  // kept in this class. SetFlat does the same.
  if (DefBeforeCreation(kFrameOption))
    frameOption_ = option;
}

void XiButtonImp::SetFlat(int32_t flat) {
  // Values other than 0 and 1 are ignored, though a call after creation warns first whatever the
  // value.
  if (!DefBeforeCreation(kFlat) || (flat != 0 && flat != 1))
    return;
  flat_ = static_cast<int16_t>(flat);
}

bool XiButtonImp::IsSameKind(const XiButtonImp& other) const {
  // Kinds are compared through the definitions, so a button that is already created matches
  // nothing.
  if (GetXiObject() || other.GetXiObject())
    return false;
  const XI_BUTTON_DEF* a = ButtonDef();
  const XI_BUTTON_DEF* b = other.ButtonDef();
  return a && b && a->button_type == b->button_type && a->draw_mode == b->draw_mode &&
         a->right_box == b->right_box;
}

// display_ keeps the text as it was given, mnemonic marking included, while the control holds the
// plain text. The control's text answers only as long as no SetText has filled display_.
XiString XiButtonImp::GetText() {
  if (!display_.IsEmpty())
    return display_;
  return XiControlImp::GetText();
}

int32_t XiButtonImp::GetTabKind() const {
  return 0;
}

// Parsing works on a copy, which is returned without the marking. The button takes over a mnemonic
// if one is found; the two outputs are optional and receive 0 when there is none.
XiString XiButtonImp::TakeMnemonic(const XiString& text, char* character, int16_t* occurrence) {
  std::string copy = text.GetText();
  char found = 0;
  int16_t count = 0;
  if (ParseMnemonic(copy, found, count)) {
    SetMnemonic(found);
    SetMnemonicOccurrence(count);
  }
  if (character)
    *character = found;
  if (occurrence)
    *occurrence = count;
  return XiString(copy.c_str());
}

// A new text or font can change the button's size, so the whole interface is fitted again. Before
// creation there is nothing to fit.
void XiButtonImp::FitInterface() {
  if (!GetXiObject())
    return;
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    itf->FitToWindow();
}

void XiButtonImp::SetText(const XiString& text) {
  // An unchanged text returns early and spares the interface a new layout. The comparison uses the
  // marked form, so moving the mnemonic alone counts as a change.
  if (std::string(text.GetText()) == GetText().GetText())
    return;
  display_ = text;
  XiControlImp::SetText(TakeMnemonic(text, nullptr, nullptr));
  FitInterface();
}

void XiButtonImp::SetFont(const XiFont& font) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_obj_font(object, font);
    FitInterface();
    return;
  }
  XI_BUTTON_DEF* def = ButtonDef();
  if (!def)
    return;
  // The definition holds a font allocated on the heap. Assigning into an existing one avoids a
  // second allocation and the loss of the first.
  if (def->font)
    *def->font = font;
  else
    def->font = new XiFont(font);
}

// A bitmap decides the size alone, without text or margins: 32 by 32 becomes 38 by 38 with the
// frame, or stays 32 by 32 when flat.
void XiButtonImp::PushButtonSize() {
  const int32_t allowance = flat_ ? 0 : kFrameAllowance;
  const XI_BITMAP* bitmap = nullptr;
  if (XI_OBJ* object = GetXiObject())
    bitmap = object->v.btn->up_bitmap;
  else if (const XI_BUTTON_DEF* def = ButtonDef())
    bitmap = def->bitmap_a;
  if (bitmap) {
    int16_t width = 0, height = 0;
    xi_bitmap_size_get(const_cast<XI_BITMAP*>(bitmap), &width, &height);
    xi_controls::SetAllSizes(*this, width + allowance, height + allowance);
    return;
  }
  const XiFont font = GetFont();
  const int32_t width = TextWidth(font, GetText().GetText());
  int32_t leading = 0, ascent = 0, descent = 0;
  xi_font_metrics(font, &leading, &ascent, &descent);
  // Margin entries 0, 1 and 2 belong to the preferred, minimum and maximum size. A text 40 wide
  // with horizontal margins 8, 4 and 12 and a frame gives 40 + 16 + 6 = 62, then 54 and 70.
  preferredWidth = width + 2 * marginH[0] + allowance;
  minWidth = width + 2 * marginH[1] + allowance;
  maxWidth = width + 2 * marginH[2] + allowance;
  preferredHeight = ascent + descent + 2 * marginV[0] + allowance;
  minHeight = ascent + descent + 2 * marginV[1] + allowance;
  maxHeight = ascent + descent + 2 * marginV[2] + allowance;
}

void XiButtonImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  BindFont(reference, GetFont());
  PushButtonSize();
}

void XiButtonImp::PlaceIn(XiRect rect, bool clamp, bool grow) {
  if (clamp)
    rect = xi_controls::ClampToMaximum(*this, rect);
  // Growing comes after the clamp, otherwise the maximum would cut the extra edge off again. The
  // rectangle is a copy, so the parent's cell keeps its size.
  if (grow)
    rect = rect.Inflated(2);
  SetLayoutRect(rect);
}

void XiButtonImp::Layout(const XiRect& rect, bool fill) {
  // In a homogeneous box the button fills its cell without regard to its maximum, so that all
  // buttons there look equally large. Flat and bitmap buttons get the extra edge.
  PlaceIn(rect, !fill, flat_ != 0 || HasMainBitmap());
}

void XiButtonImp::OnWindowActivate(bool active) {
  XI_OBJ* object = GetXiObject();
  // Only a native button with an existing native window can take the focus here; a drawn one has
  // no window of its own to receive it.
  if (!active || !object || !xi_button_is_native(object) || !object->v.btn->native)
    return;
  XinWindowFocusSet(object->v.btn->native);
}

// Builds the caption as a text control of its own beside the button. Font, colours, visibility,
// enabling and tooltip are copied now, so they must be set on the button beforehand. On an early
// return the caller's handle stays as it was.
void XiButtonImp::MakeCaption(const XiControl& parent, XiHandle<XiTextImp>& caption) {
  XI_BUTTON_DEF* def = DefBeforeCreation(kButtonLook);
  if (!def || !parent)
    return;
  std::string text = GetText().GetText();
  char character = 0;
  int16_t occurrence = 0;
  const bool found = ParseMnemonic(text, character, occurrence);
  caption = XiHandle<XiTextImp>(new XiTextImp(0, GetDefinedRect(), text.c_str()));
  if (found) {
    caption->SetMnemonic(character);
    caption->SetMnemonicOccurrence(occurrence);
  }
  if (def->font)
    caption->SetFont(*def->font);
  caption->SetColor(1, XiColor(static_cast<uint32_t>(def->back_color)));
  caption->SetColor(0, XiColor(static_cast<uint32_t>(def->fore_color)));
  caption->SetShown(IsShown());
  caption->SetEnabled(IsEnabled());
  caption->SetToolTip(GetToolTip());
  XI_OBJ_DEF* captionDef = caption->GetDefinition();
  // The two definitions point to each other, so the button is tied to its label and the label to
  // its button. Both must still be definitions, hence the check for creation at the top.
  def->label_def = captionDef;
  static_cast<XI_TEXT_DEF*>(captionDef->v)->button_def = GetDefinition();
  parent->AddChild(XiControl(caption.Get()));
}

// ---- radio button ----

XiRadioButtonImp::XiRadioButtonImp(int32_t id, const XiString& text, const XiRect& rect)
    : XiButtonImp(id, text, rect) {
  // The base constructor has just made an ordinary push button definition; the type value turns it
  // into a radio button.
  if (XI_BUTTON_DEF* def = ButtonDef())
    def->button_type = kRadio;
}

void XiRadioButtonImp::SetBoldStyle(bool bold) {
  SetButtonType(bold ? kBoldRadio : kRadio, kBoldStyle);
}

void XiRadioButtonImp::SetButtonLook(bool look) {
  SetButtonType(look ? kRadioAsPush : kRadio, kButtonLook);
}

void XiRadioButtonImp::SetFlat(bool flat) {
  XiButtonImp::SetFlat(flat ? 1 : 0);
}

void XiRadioButtonImp::CreateLabel(const XiControl& parent) {
  MakeCaption(parent, caption_);
}

int32_t XiRadioButtonImp::GetTabKind() const {
  return 0;
}

void XiRadioButtonImp::SetAttribute(int32_t mask, bool on) {
  // Before creation the caption has to follow its button, or a disabled button could keep an
  // enabled label. Afterwards only the button is changed here.
  if (!GetXiObject() && caption_)
    caption_->SetAttribute(mask, on);
  XiButtonImp::SetAttribute(mask, on);
}

void XiRadioButtonImp::SetText(const XiString& text) {
  display_ = text;
  char character = 0;
  int16_t occurrence = 0;
  const XiString plain = TakeMnemonic(text, &character, &occurrence);
  // The caption receives text without marking, so it cannot find the mnemonic itself and must be
  // given it separately.
  if (caption_ && character) {
    caption_->SetMnemonic(character);
    caption_->SetMnemonicOccurrence(occurrence);
  }
  XiControlImp::SetText(plain);
  // With a caption the visible text belongs to that control, and this button does not fit the
  // interface itself.
  if (caption_)
    caption_->SetText(plain);
  else
    FitInterface();
}

void XiRadioButtonImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  const int32_t type = ButtonType();
  // With the look of a push button the size follows the push button's rules, frame and margins
  // included.
  if (type == kRadioAsPush) {
    XiButtonImp::CalcSize(reference);
    return;
  }
  XiFont font = GetFont();
  // The text is measured in a bold font built from the button's own, as the regular one would give
  // too small a width. A missing font passes 0 for family and size.
  if (type == kBoldRadio) {
    XiFont bold;
    XiFont::Get(&bold, font ? font->GetFamily() : 0, font ? font->GetSize() : 0, 1, font && font->IsItalic(),
                font && font->IsUnderline());
    font = bold;
  }
  BindFont(reference, font);
  const int32_t textWidth = TextWidth(font, GetText().GetText());
  int32_t leading = 0, ascent = 0, descent = 0;
  xi_font_metrics(font, &leading, &ascent, &descent);
  if (type == kBoldRadio) {
    // This type uses the margins plus a fixed 3 in width and 4 in height: text of 50 with a
    // horizontal margin of 2 gives 57.
    preferredWidth = textWidth + 2 * marginH[0] + 3;
    minWidth = textWidth + 2 * marginH[1] + 3;
    maxWidth = textWidth + 2 * marginH[2] + 3;
    preferredHeight = ascent + descent + 2 * marginV[0] + 4;
    minHeight = ascent + descent + 2 * marginV[1] + 4;
    maxHeight = ascent + descent + 2 * marginV[2] + 4;
    return;
  }
  if (type != kRadio)
    return;
  // A plain radio button has one size for everything. With ascent 11, descent 3 and text 50 wide,
  // the height is 15; the native form adds a space and 15 for the circle, and the drawn form adds
  // (11 * 3) / 2 + 2 = 18, which makes 68.
  int32_t height = ascent + descent + 1;
  int32_t width = 0;
  if (NativeStyle() == 2) {
    height = std::max(height, kRadioBoxMetrics.nativeMinHeight);
    width = textWidth + TextWidth(font, " ") + kRadioBoxMetrics.nativeBoxWidth;
  } else {
    height = std::max(height, kRadioBoxMetrics.drawnMinHeight);
    width = textWidth + ((height - 4) * 3) / 2 + 2;
  }
  xi_controls::SetAllSizes(*this, width, height);
}

void XiRadioButtonImp::Layout(const XiRect& rect, bool) {
  // The parent's flag is ignored, so a radio button keeps to its maximum in a homogeneous box too.
  // Only the push button look gets the extra edge.
  PlaceIn(rect, true, ButtonType() == kRadioAsPush);
}

// ---- check box ----

XiCheckBoxImp::XiCheckBoxImp(int32_t id, const XiString& text, const XiRect& rect) : XiButtonImp(id, text, rect) {
  if (XI_BUTTON_DEF* def = ButtonDef())
    def->button_type = kCheck;
}

void XiCheckBoxImp::SetButtonLook(bool look) {
  SetButtonType(look ? kCheckAsPush : kCheck, kButtonLook);
}

void XiCheckBoxImp::SetFlat(bool flat) {
  XiButtonImp::SetFlat(flat ? 1 : 0);
}

void XiCheckBoxImp::CreateLabel(const XiControl& parent) {
  MakeCaption(parent, caption_);
  // The caption shows the text now, so the control's own is emptied. The base method is called
  // because the override would pass the empty text on to the new caption.
  if (caption_)
    XiControlImp::SetText(XiString(""));
}

XiHandle<XiImp> XiCheckBoxImp::FindPart(int32_t id) {
  // The check box answers to a second id besides the ones the base class finds.
  if (id == secondaryId_)
    return XiHandle<XiImp>(this);
  return XiButtonImp::FindPart(id);
}

int32_t XiCheckBoxImp::GetTabKind() const {
  return 0;
}

void XiCheckBoxImp::SetAttribute(int32_t mask, bool on) {
  if (!GetXiObject() && caption_)
    caption_->SetAttribute(mask, on);
  XiButtonImp::SetAttribute(mask, on);
}

void XiCheckBoxImp::SetText(const XiString& text) {
  display_ = text;
  char character = 0;
  int16_t occurrence = 0;
  const XiString plain = TakeMnemonic(text, &character, &occurrence);
  // With a caption only the caption changes, since the control's own text was emptied in
  // CreateLabel. Setting it here would show the text twice.
  if (caption_) {
    caption_->SetText(plain);
    return;
  }
  XiControlImp::SetText(plain);
  FitInterface();
}

void XiCheckBoxImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  const int32_t type = ButtonType();
  if (type == kCheckAsPush) {
    XiButtonImp::CalcSize(reference);
    return;
  }
  // Any other type, including -1 for a button without object or definition, leaves the sizes as
  // they are.
  if (type != kCheck)
    return;
  const XiFont font = GetFont();
  BindFont(reference, font);
  const int32_t textWidth = TextWidth(font, GetText().GetText());
  int32_t leading = 0, ascent = 0, descent = 0;
  xi_font_metrics(font, &leading, &ascent, &descent);
  // Same rule as for the plain radio button, with the check box's metrics. In a small font with
  // ascent 8 and descent 2 the height of 11 rises to 13 for a native box and 14 for a drawn one,
  // whose box part is then (10 * 3) / 2 + 2 = 17 wide.
  int32_t height = ascent + descent + 1;
  int32_t width = 0;
  if (NativeStyle() == 2) {
    height = std::max(height, kCheckBoxMetrics.nativeMinHeight);
    width = textWidth + TextWidth(font, " ") + kCheckBoxMetrics.nativeBoxWidth;
  } else {
    height = std::max(height, kCheckBoxMetrics.drawnMinHeight);
    width = textWidth + ((height - 4) * 3) / 2 + 2;
  }
  xi_controls::SetAllSizes(*this, width, height);
}

void XiCheckBoxImp::Layout(const XiRect& rect, bool) {
  // Clamped in every parent, as for radio buttons, so the box does not stretch with its cell.
  PlaceIn(rect, true, ButtonType() == kCheckAsPush);
}
