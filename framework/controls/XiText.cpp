/*
 * Keeps a static text in two forms: the text as it was set, marker included, and the bare text
 * that the base class stores and that is measured. The setters share one pattern: with an XI
 * object they act on it, without one they write to the definition. SetText splits off the mnemonic
 * when parsing is enabled, so EnableMnemonic has to come before it.
 */
#include "framework/controls/XiText.h"

#include "framework/app/XiInterface.h"
#include "framework/control/XiDrawContext.h"
#include "framework/controls/XiControlsLayout.h"
#include "xi/XiDefs.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiObject.h"
#include "xi/ctl/XiSetters.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiTextImp)
XI_DEFINE_IDENTITY(XiSpaceHolderImp)

namespace {

XI_TEXT_DEF* TextDef(XI_OBJ_DEF* def) {
  return def ? static_cast<XI_TEXT_DEF*>(def->v) : nullptr;
}

} // namespace

bool ParseMnemonic(std::string& text, char& character, int16_t& occurrence) {
  size_t marker = text.find('~');
  if (marker == std::string::npos)
    marker = text.find('&');
  // A marker in last place marks nothing, so "Save~" stays whole. Such a "~" also keeps an earlier
  // "&" from being looked at.
  if (marker == std::string::npos || marker + 1 >= text.size())
    return false;
  character = text[marker + 1];
  // Counts the same character before the marker, case included: "Can~not" gives 'n' with
  // occurrence 2 and leaves "Cannot".
  occurrence = static_cast<int16_t>(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(marker),
                                                   character));
  text.erase(marker, 1);
  return true;
}

XiTextImp::XiTextImp(int32_t id, const XiRect& rect, const char* text)
    : XiControlImp(xi_add_text_def(nullptr, id, &rect, XI_ATR_VISIBLE | XI_ATR_ENABLED, text)) {}

void XiTextImp::SetMnemonic(char character) {
  if (XI_OBJ* object = GetXiObject()) {
    // The call takes character and occurrence together, so the half that is not being changed is
    // read back from the object.
    xi_set_mnemonic(object, static_cast<uint8_t>(character), object->v.text->mnemonic_instance);
    return;
  }
  if (XI_TEXT_DEF* def = TextDef(GetDefinition()))
    def->mnemonic = static_cast<uint8_t>(character);
}

void XiTextImp::SetMnemonicOccurrence(int16_t occurrence) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_mnemonic(object, object->v.text->mnemonic, occurrence);
    return;
  }
  if (XI_TEXT_DEF* def = TextDef(GetDefinition()))
    def->mnemonic_instance = occurrence;
}

void XiTextImp::SetPixelRect(const XiRect& rect) {
  if (GetXiObject()) {
    SetRect(rect, true);
    return;
  }
  if (XI_TEXT_DEF* def = TextDef(GetDefinition()))
    def->pixel_rect = rect;
}

void XiTextImp::SetFont(const XiFont& font) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_obj_font(object, font);
    return;
  }
  XI_TEXT_DEF* def = TextDef(GetDefinition());
  if (!def)
    return;
  if (def->font)
    *def->font = font;
  else
    def->font = new XiFont(font);
}

XiString XiTextImp::GetText() {
  // Empty until SetText is called with some text; the constructor's text comes from the base
  // class.
  if (!display_.IsEmpty())
    return display_;
  return XiControlImp::GetText();
}

void XiTextImp::SetText(const XiString& text) {
  display_ = text;
  if (mnemonic_) {
    std::string copy = text.GetText();
    char character = 0;
    int16_t occurrence = 0;
    if (ParseMnemonic(copy, character, occurrence)) {
      SetMnemonic(character);
      SetMnemonicOccurrence(occurrence);
    }
    XiControlImp::SetText(XiString(copy.c_str()));
  } else {
    XiControlImp::SetText(text);
  }
  if (!GetXiObject())
    return;
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    itf->FitToWindow();
}

void XiTextImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  const XiFont font = GetFont();
  XiDrawContext context(reference);
  if (context.GetNativeWindow())
    context.SetFont(font);
  // The base text has no marker; this class's own GetText would add the width of the "~".
  const XiString text = XiControlImp::GetText();
  int32_t width = XiFontTextWidth(font, text.GetText(), -1);
  if (width <= 0)
    width = 1;
  int32_t leading = 0, ascent = 0, descent = 0;
  xi_font_metrics(font, &leading, &ascent, &descent);
  // With leading 1, ascent 10 and descent 3 the height is 16.
  xi_controls::SetAllSizes(*this, width, leading + ascent + descent + 2);
}

void XiTextImp::Layout(const XiRect& rect, bool) {
  SetLayoutRect(xi_controls::ClampToMaximum(*this, rect));
}

XiSpaceHolderImp::XiSpaceHolderImp(int32_t id) : XiTextImp(id, XiRect(), "") {
  xi_controls::SetAllSizes(*this, 1, 1);
}

// The inherited measure would replace the 1 set in the constructor with the height of a font line.
void XiSpaceHolderImp::CalcSize(const XiHandle<XiWindowImp>&) {}

void XiSpaceHolderImp::Layout(const XiRect&, bool) {}
