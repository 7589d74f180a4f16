#include "framework/widgets/XiShortcutBar.h"

#include "framework/app/XiInterface.h"
#include "framework/control/XiDrawContext.h"
#include "framework/control/XiIdList.h"
#include "xi/XiBitmap.h"
#include "xi/XiFont.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiShortcutBarEntryImp)
XI_DEFINE_IDENTITY(XiShortcutBarSectionImp)
XI_DEFINE_IDENTITY(XiShortcutBarImp)

namespace {

XinBitmap* NativeOf(const XiBitmap& bitmap) {
  XI_BITMAP* record = bitmap ? bitmap->GetXiBitmap() : nullptr;
  return record ? record->bitmap : nullptr;
}

//! Marks the id used in the interface's list; a taken id is reported through the interface.
bool Register(int32_t id, const XiHandle<XiInterfaceImp>& itf) {
  if (id <= 0 || !itf || itf->GetIdList().MarkUsed(id))
    return true;
  itf->OnDuplicateId(id);
  return false;
}

} // namespace

// ---- entries ----

XiShortcutBarEntryImp::XiShortcutBarEntryImp(const XiShortcutBarEntryImp& other)
    : XiImp(other), id(other.id), shown(true), text(other.text), tipText(other.tipText),
      largeBitmap(other.largeBitmap), smallBitmap(other.smallBitmap), owner(other.owner) {}

XinBitmap* XiShortcutBarEntryImp::SmallNative() const {
  XinBitmap* small = NativeOf(smallBitmap);
  return small ? small : NativeOf(largeBitmap);
}

XinBitmap* XiShortcutBarEntryImp::LargeNative() const {
  return NativeOf(largeBitmap);
}

void XiShortcutBarEntryImp::SetShown(bool show) {
  if (owner && show && !shown) {
    shown = true;
    owner->ShowEntry(*this);
  } else if (owner && !show && shown) {
    owner->HideEntry(*this);
  }
  shown = show;
}

bool XiShortcutBarEntryImp::RegisterIds(const XiHandle<XiInterfaceImp>& itf) {
  return Register(id, itf);
}

void XiShortcutBarEntryImp::AssignIds(XiIdListImp& list) {
  if (id < 1)
    id = list.TakeNextId();
}

// ---- sections ----

bool XiShortcutBarSectionImp::RegisterIds(const XiHandle<XiInterfaceImp>& itf) {
  bool ok = Register(id, itf);
  for (const auto& entry : entries)
    if (!entry->RegisterIds(itf))
      ok = false;
  return ok;
}

void XiShortcutBarSectionImp::AssignIds(XiIdListImp& list) {
  if (id < 1)
    id = list.TakeNextId();
  for (const auto& entry : entries)
    entry->AssignIds(list);
}

void XiShortcutBarSectionImp::RefreshEntries() {
  for (const auto& entry : entries)
    entry->Refresh();
}

void XiShortcutBarSectionImp::RemoveEntry(const XiHandle<XiShortcutBarEntryImp>& entry) {
  if (nativeSection)
    XinShortcutItemRemove(nativeSection, entry->id);
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const XiHandle<XiShortcutBarEntryImp>& held) { return held.Get() == entry.Get(); }),
                entries.end());
}

void XiShortcutBarSectionImp::ShowEntry(XiShortcutBarEntryImp& entry) {
  if (!shown || !nativeSection || !entry.HasBitmaps())
    return;
  int32_t position = 0;
  for (const auto& other : entries) {
    if (other.Get() == &entry)
      break;
    if (other->shown && other->HasBitmaps())
      ++position;
  }
  XinShortcutEntryAdd(nativeSection, entry.id, entry.text.GetText(), position, entry.SmallNative(),
                      entry.LargeNative(), entry.tipText.GetText());
}

void XiShortcutBarSectionImp::HideEntry(XiShortcutBarEntryImp& entry) {
  if (shown && nativeSection)
    XinShortcutItemRemove(nativeSection, entry.id);
}

void XiShortcutBarSectionImp::AddEntry(const XiHandle<XiShortcutBarEntryImp>& entry) {
  entry->owner = this;
  entries.push_back(entry);
}

void XiShortcutBarSectionImp::SetShown(bool show) {
  if (owner && show && !shown) {
    shown = true;
    owner->ShowSection(*this);
  } else if (owner && !show && shown) {
    owner->HideSection(*this);
    ForgetNative();
  }
  shown = show;
}

void XiShortcutBarSectionImp::SetColour(int32_t value) {
  colour = value;
  colourSet = true;
  if (nativeSection)
    XinShortcutGroupColorSet(nativeSection, colour);
}

void XiShortcutBarSectionImp::SetLargeIcons(bool large) {
  if (large == largeIcons)
    return;
  largeIcons = large;
  XinShortcutGroupIconView(nativeSection, large ? 1 : 0);
}

void XiShortcutBarSectionImp::UpdateEntryText(const XiShortcutBarEntryImp& entry) {
  if (nativeSection)
    XinShortcutItemTextSet(nativeSection, entry.id, entry.text.GetText());
}

XiHandle<XiShortcutBarEntryImp> XiShortcutBarSectionImp::FindEntry(int32_t wanted) const {
  for (const auto& entry : entries)
    if (entry->id == wanted)
      return entry;
  return XiHandle<XiShortcutBarEntryImp>();
}

bool XiShortcutBarSectionImp::IsNativeSource(const QWidget* list) const {
  return XinShortcutGroupIsList(nativeSection, list) != 0;
}

void XiShortcutBarSectionImp::CreateNative(XinShortcutBar* bar, int32_t index) {
  nativeSection = XinShortcutGroupAdd(bar, index, title.GetText(), index == 0 ? 1 : 0, UsesOwnFlag() ? 1 : 0);
  if (!nativeSection)
    return;
  if (colourSet)
    XinShortcutGroupColorSet(nativeSection, colour);
  int32_t position = 0;
  for (const auto& entry : entries) {
    if (!entry->shown || !entry->HasBitmaps())
      continue;
    // The native bar puts the large bitmap into its 32 x 32 list and the small one into its 16 x 16 list.
    XinShortcutEntryAdd(nativeSection, entry->id, entry->text.GetText(), position++, entry->SmallNative(),
                        entry->LargeNative(), entry->tipText.GetText());
  }
}

// ---- the bar ----

XiShortcutBarImp::XiShortcutBarImp() : XiSelfDrawnImp(0, XiRect()) {}

XiShortcutBarImp::~XiShortcutBarImp() {
  DestroyNativeBar();
}

bool XiShortcutBarImp::WantsNativeEvents() const {
  return true;
}

void XiShortcutBarImp::SetRect(const XiRect& rect, bool redraw) {
  XiSelfDrawnImp::SetRect(rect, redraw);
  if (nativeBar_)
    XinShortcutBarRectSet(nativeBar_, &rect);
}

void XiShortcutBarImp::Draw(const XiRect&) {}

void XiShortcutBarImp::CalcSize(const XiHandle<XiWindowImp>&) {
  // The interface layer's font of family 0, size 8, measured as that layer measures its fonts.
  XiFont font;
  XiFont::Get(&font, 0, 8, 0, 0, 0);
  int32_t leading = 0, ascent = 0, descent = 0;
  if (font)
    xi_font_metrics(font, &leading, &ascent, &descent);
  const int32_t lineHeight = leading + ascent + descent;
  const int32_t n = int32_t(sections_.size());
  const int32_t headers = n * (lineHeight + 6);
  minHeight = headers + 113 + 2 * lineHeight;
  preferredHeight = minHeight;
  int32_t widest = 0;
  for (const auto& section : sections_)
    widest = std::max(widest, XiFontTextWidth(font, section->title.GetText(), -1));
  minWidth = n == 0 ? 0 : widest + 16;
  for (const auto& section : sections_)
    preferredHeight = std::max(preferredHeight, (lineHeight + 49) * int32_t(section->entries.size()) + headers + 15);
  preferredWidth = minWidth;
  maxWidth = maxHeight = 0;
}

void XiShortcutBarImp::Layout(const XiRect& rect, bool) {
  SetLayoutRect(rect);
}

void XiShortcutBarImp::OnSize(XiSizeEvent& event) {
  if (event.minimized || !(fillHeight_ || fillWidth_))
    return;
  XiRect rect = GetRect();
  if (fillHeight_)
    rect.bottom = event.height;
  if (fillWidth_)
    rect.right = event.width;
  SetRect(rect, true);
}

void XiShortcutBarImp::OnDestroy() {
  DestroyNativeBar();
}

bool XiShortcutBarImp::RegisterIds(const XiHandle<XiInterfaceImp>& itf) {
  if (idsRegistered_)
    return true;
  idsRegistered_ = true;
  bool ok = Register(GetId(), itf);
  for (const auto& section : sections_)
    if (!section->RegisterIds(itf))
      ok = false;
  return ok;
}

void XiShortcutBarImp::AssignIds(XiIdListImp& list) {
  XiSelfDrawnImp::AssignIds(list);
  for (const auto& section : sections_)
    section->AssignIds(list);
}

void XiShortcutBarImp::SetVisible(bool show) {
  barShown_ = show;
  if (show && GetXiObject() && !nativeBar_)
    CreateNativeBar();
  else if (!show)
    DestroyNativeBar();
  XiSelfDrawnImp::SetVisible(show);
}

void XiShortcutBarImp::CreateNativeBar() {
  const XiRect rect = GetRect();
  nativeBar_ = XinShortcutBarCreate(GetNativeWindow(), GetId(), &rect);
  if (!nativeBar_)
    return;
  int32_t index = 0;
  for (const auto& section : sections_)
    if (section->shown)
      section->CreateNative(nativeBar_, index++);
}

void XiShortcutBarImp::DestroyNativeBar() {
  if (nativeBar_)
    XinShortcutBarDestroy(nativeBar_);
  nativeBar_ = nullptr;
  for (const auto& section : sections_)
    section->ForgetNative();
}

void XiShortcutBarImp::RebuildNative() {
  if (!barShown_) {
    for (const auto& section : sections_)
      section->RefreshEntries();
    return;
  }
  // A bar that still exists is replaced rather than left behind beside the new one.
  DestroyNativeBar();
  const XiRect rect = GetRect();
  nativeBar_ = XinShortcutBarCreate(GetNativeWindow(), GetId(), &rect);
  int32_t index = 0;
  for (const auto& section : sections_) {
    section->RefreshEntries();
    if (section->shown && nativeBar_)
      section->CreateNative(nativeBar_, index++);
  }
}

void XiShortcutBarImp::RemoveSection(int32_t index) {
  if (index < 0 || index >= int32_t(sections_.size()))
    return;
  if (nativeBar_)
    XinShortcutGroupRemove(nativeBar_, index);
  sections_.erase(sections_.begin() + index);
}

void XiShortcutBarImp::InsertSection(const XiHandle<XiShortcutBarSectionImp>& section, int32_t index) {
  if (index < 0 || index > int32_t(sections_.size()))
    return;
  section->owner = this;
  sections_.insert(sections_.begin() + index, section);
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    section->AssignIds(itf->GetIdList());
}

int32_t XiShortcutBarImp::ShownIndexOf(const XiShortcutBarSectionImp& section) const {
  int32_t index = 0;
  for (const auto& other : sections_) {
    if (other.Get() == &section)
      break;
    if (other->shown)
      ++index;
  }
  return index;
}

void XiShortcutBarImp::ShowSection(XiShortcutBarSectionImp& section) {
  if (barShown_ && nativeBar_)
    section.CreateNative(nativeBar_, ShownIndexOf(section));
}

void XiShortcutBarImp::HideSection(XiShortcutBarSectionImp& section) {
  if (barShown_ && nativeBar_)
    XinShortcutGroupRemove(nativeBar_, ShownIndexOf(section));
}

void XiShortcutBarImp::AddSection(const XiHandle<XiShortcutBarSectionImp>& section) {
  section->owner = this;
  sections_.push_back(section);
}

XiHandle<XiShortcutBarSectionImp> XiShortcutBarImp::FindSection(int32_t id) const {
  for (const auto& section : sections_)
    if (section->id == id)
      return section;
  return XiHandle<XiShortcutBarSectionImp>();
}

XiHandle<XiShortcutBarEntryImp> XiShortcutBarImp::FindEntry(int32_t id) const {
  for (const auto& section : sections_)
    if (XiHandle<XiShortcutBarEntryImp> entry = section->FindEntry(id))
      return entry;
  return XiHandle<XiShortcutBarEntryImp>();
}

bool XiShortcutBarImp::CheckBitmapSizes(const XiBitmap& large, const XiBitmap& small) {
  if (!NativeOf(large) || !NativeOf(small))
    return false;
  if (!bitmapSizesSet_) {
    bitmapSizesSet_ = true;
    largeWidth_ = large->GetWidth();
    largeHeight_ = large->GetHeight();
    smallWidth_ = small->GetWidth();
    smallHeight_ = small->GetHeight();
    return true;
  }
  return large->GetWidth() == largeWidth_ && large->GetHeight() == largeHeight_ &&
         small->GetWidth() == smallWidth_ && small->GetHeight() == smallHeight_;
}
