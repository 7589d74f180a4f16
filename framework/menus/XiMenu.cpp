#include "framework/menus/XiMenu.h"

#include "framework/app/XiWindow.h"
#include "framework/menus/XiToolBarButton.h"
#include "host/frame/CMainFrame.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"

#include <cstring>
#include <strings.h>

XI_DEFINE_IDENTITY(XiMenuItemImp)
XI_DEFINE_IDENTITY(XiMenuImp)
XI_DEFINE_IDENTITY(XiMenuIterImp)

namespace {

const char* TextOrNull(const XiString& text) {
  return text.IsEmpty() ? nullptr : text.GetText();
}

//! The first item with the tag: each item of a level, then its sub-tree, before the next item.
XinMenuItem* FindByTag(XinMenuItem* items, int32_t count, int32_t tag) {
  for (int32_t index = 0; index < count; ++index) {
    XinMenuItem& item = items[index];
    if (item.command == tag)
      return &item;
    if (XinMenuItem* found = FindByTag(item.children, item.child_count, tag))
      return found;
  }
  return nullptr;
}

XinMenuItem* FindByText(XinMenuItem* items, int32_t count, const char* text) {
  for (int32_t index = 0; index < count; ++index) {
    XinMenuItem& item = items[index];
    if (item.text && std::strcmp(item.text, text) == 0)
      return &item;
    if (XinMenuItem* found = FindByText(item.children, item.child_count, text))
      return found;
  }
  return nullptr;
}

XiMenuItem View(XinMenuItem* native) {
  return native ? XiMenuItem(new XiMenuItemImp(native)) : XiMenuItem();
}

//! Index -1 stands for the count (append); false below -1 or above the count.
bool InsertPosition(int32_t count, int32_t& index) {
  if (index == -1)
    index = count;
  return index >= 0 && index <= count;
}

//! Index -1 stands for the last; false outside 0..count-1.
bool RemovePosition(int32_t count, int32_t& index) {
  if (index == -1)
    index = count - 1;
  return index >= 0 && index < count;
}

XinMenu* WindowMenu(const XiWindowImp& window) {
  XinMenu* menu = XinWindowMenuGet(window.GetNativeWindow(), 0);
  return menu ? menu : XinMenuCreate(nullptr);
}

} // namespace

// ---- items ----

XiMenuItemImp::XiMenuItemImp(const XiString& text, const XiString& secondText, int32_t tag, bool enabled,
                             bool checkable, bool checked)
    : ownsNative_(true), native_(XinMenuItemCreate(TextOrNull(text), TextOrNull(secondText))) {
  native_->command = tag;
  native_->enabled = enabled ? 1 : 0;
  native_->checkable = checkable ? 1 : 0;
  native_->checked = checked ? 1 : 0;
}

XiMenuItemImp::XiMenuItemImp(const XiMenuItemImp& other)
    : XiImp(other), ownsNative_(true), native_(XinMenuItemCopy(other.native_)) {}

XiMenuItemImp::XiMenuItemImp(XinMenuItem* native) : ownsNative_(false), native_(native) {}

XiMenuItemImp::~XiMenuItemImp() {
  if (ownsNative_)
    XinMenuItemFree(native_);
}

XiMenuItem XiMenuItemImp::FindItem(int32_t tag) {
  if (native_->command == tag)
    return XiMenuItem(this);
  return View(FindByTag(native_->children, native_->child_count, tag));
}

XiMenuItem XiMenuItemImp::FindItemByName(const XiString& text) {
  if (native_->text && std::strcmp(native_->text, text.GetText()) == 0)
    return XiMenuItem(this);
  return View(FindByText(native_->children, native_->child_count, text.GetText()));
}

bool XiMenuItemImp::InsertSubItem(const XiMenuItemImp& item, int32_t index) {
  if (!InsertPosition(native_->child_count, index))
    return false;
  return XinMenuChildInsert(native_, index, item.native_) != nullptr;
}

bool XiMenuItemImp::RemoveSubItem(int32_t index) {
  if (!RemovePosition(native_->child_count, index))
    return false;
  return XinMenuChildRemove(native_, index) != 0;
}

void XiMenuItemImp::RemoveAllSubItems() {
  while (native_->child_count > 0)
    (void)RemoveSubItem(-1);
}

void XiMenuItemImp::AddAccelerator(int32_t key, bool shift, bool control, bool alt) {
  XinMenuItemAcceleratorAdd(native_, static_cast<int16_t>(key), control ? 1 : 0, alt ? 1 : 0, shift ? 1 : 0);
}

void XiMenuItemImp::SetText(const XiString& text) {
  XinMenuItemTextSet(native_, TextOrNull(text));
}

void XiMenuItemImp::SetSecondText(const XiString& text) {
  XinMenuItemText2Set(native_, TextOrNull(text));
}

// ---- menus ----

XiMenuImp::XiMenuImp(const XiString& name) : native_(XinMenuCreate(TextOrNull(name))) {}

XiMenuImp::XiMenuImp(const XiMenuImp& other) : XiImp(other), native_(XinMenuCopy(other.native_)) {}

XiMenuImp::XiMenuImp(const XiWindowImp& window) : native_(WindowMenu(window)) {}

XiMenuImp::~XiMenuImp() {
  XinMenuFree(native_);
  for (XinToolBar* toolBar : toolBars_)
    XinToolBarFree(toolBar);
}

XiMenuItem XiMenuImp::FindItem(int32_t tag) {
  return View(FindByTag(native_->items, native_->count, tag));
}

XiMenuItem XiMenuImp::FindItemByName(const XiString& text) {
  return View(FindByText(native_->items, native_->count, text.GetText()));
}

bool XiMenuImp::HasCommand(int32_t tag) {
  return XinToolBarButtonExists(tag) != 0 || FindByTag(native_->items, native_->count, tag) != nullptr;
}

void XiMenuImp::SetOnWindow(const XiWindowImp& window, bool flag) {
  XinWindowMenuSet(window.GetNativeWindow(), native_, flag ? 1 : 0);
}

bool XiMenuImp::InsertItem(const XiMenuItemImp& item, int32_t index) {
  if (!InsertPosition(native_->count, index))
    return false;
  return XinMenuItemInsert(native_, index, item.GetNative()) != nullptr;
}

bool XiMenuImp::RemoveItem(int32_t index) {
  if (!RemovePosition(native_->count, index))
    return false;
  // Taking an entry out of the record leaves its blocks to the caller: the menu owns them.
  XinMenuItemsFree(1, native_->items + index);
  return XinMenuItemRemove(native_, index) != 0;
}

void XiMenuImp::RemoveAllItems() {
  while (native_->count > 0)
    (void)RemoveItem(-1);
}

XinToolBar* XiMenuImp::FindToolBar(const char* name) const {
  for (XinToolBar* toolBar : toolBars_)
    if (toolBar->name && strcasecmp(toolBar->name, name) == 0)
      return toolBar;
  return nullptr;
}

bool XiMenuImp::AddToolBar(const XiString& name, int32_t dockSides, int32_t position, int32_t x, int32_t y,
                           bool owned) {
  if (name.IsEmpty() || FindToolBar(name.GetText()))
    return false;
  XinToolBar* toolBar = XinToolBarCreate(name.GetText(), dockSides, position, x, y, owned ? 1 : 0);
  if (!toolBar)
    return false;
  toolBars_.push_back(toolBar);
  return true;
}

bool XiMenuImp::AddToolBarButton(const XiString& toolBarName, XiToolBarControlImp& button) {
  XinToolBar* toolBar = FindToolBar(toolBarName.GetText());
  return toolBar && button.AddTo(toolBar);
}

bool XiMenuImp::EnableItem(XiWindowImp* window, int32_t tag, bool on) {
  XinMenuItem* item = FindByTag(native_->items, native_->count, tag);
  if (!item)
    return false;
  item->enabled = on ? 1 : 0;
  if (window)
    window->EnableMenuItem(tag, on);
  return true;
}

bool XiMenuImp::CheckItem(XiWindowImp* window, int32_t tag, bool on) {
  XinMenuItem* item = FindByTag(native_->items, native_->count, tag);
  if (!item)
    return false;
  item->checked = on ? 1 : 0;
  if (window)
    window->CheckMenuItem(tag, on);
  return true;
}

bool XiMenuImp::SetItemText(XiWindowImp* window, int32_t tag, const XiString& text) {
  XinMenuItem* item = FindByTag(native_->items, native_->count, tag);
  if (!item)
    return false;
  XinMenuItemTextSet(item, TextOrNull(text));
  if (window)
    window->SetMenuItemText(tag, text);
  return true;
}

bool XiMenuImp::SetItemSecondText(XiWindowImp* window, int32_t tag, const XiString& text) {
  XinMenuItem* item = FindByTag(native_->items, native_->count, tag);
  if (!item)
    return false;
  XinMenuItemText2Set(item, TextOrNull(text));
  if (window)
    window->SetMenuItemSecondText(tag, text);
  return true;
}

void XiMenuImp::ReloadFromWindow(const XiWindowImp& window) {
  XinMenuFree(native_);
  native_ = WindowMenu(window);
}

void XiMenuImp::ShowToolBars(const XiWindowImp& window, bool show) {
  CXinFrameToolbars* frameToolBars = XinFrameToolbars(XinHost().main_frame);
  if (!frameToolBars)
    return;
  // Showing makes the window the bar's owner; hiding leaves a bar that another window owns.
  for (XinToolBar* toolBar : toolBars_)
    frameToolBars->ShowToolbar(toolBar->name, show, window.GetNativeWindow(), true);
}

// ---- iteration ----

XiMenuIterImp::XiMenuIterImp(const XiMenu& menu) : menu_(menu) {}

XiMenuIterImp::XiMenuIterImp(const XiMenuItem& item) : item_(item) {}

int32_t XiMenuIterImp::Count() const {
  if (menu_)
    return menu_->GetNative()->count;
  return item_ ? item_->GetNative()->child_count : 0;
}

XinMenuItem* XiMenuIterImp::Items() const {
  if (menu_)
    return menu_->GetNative()->items;
  return item_ ? item_->GetNative()->children : nullptr;
}

bool XiMenuIterImp::First() {
  index_ = 0;
  return IsValid();
}

bool XiMenuIterImp::Last() {
  index_ = Count() - 1;
  if (index_ < 0) {
    index_ = 0;
    return false;
  }
  return true;
}

bool XiMenuIterImp::Next() {
  if (!IsValid())
    return false;
  ++index_;
  return IsValid();
}

bool XiMenuIterImp::Previous() {
  if (index_ <= 0)
    return false;
  --index_;
  return IsValid();
}

XiMenuItem XiMenuIterImp::Current() const {
  return IsValid() ? View(Items() + index_) : XiMenuItem();
}

bool XiMenuIterImp::Insert(const XiMenuItemImp& item, int32_t at) {
  if (menu_)
    return menu_->InsertItem(item, at);
  return item_ && item_->InsertSubItem(item, at);
}

bool XiMenuIterImp::InsertAfter(const XiMenuItemImp& item) {
  return Insert(item, index_ + 1);
}

bool XiMenuIterImp::InsertHere(const XiMenuItemImp& item) {
  if (!Insert(item, index_))
    return false;
  ++index_;
  return true;
}

bool XiMenuIterImp::Remove() {
  if (!IsValid())
    return false;
  if (menu_)
    return menu_->RemoveItem(index_);
  return item_->RemoveSubItem(index_);
}
