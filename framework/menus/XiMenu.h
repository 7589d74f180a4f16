// The framework's menus: thin objects over the native layer's menu records.
// A menu (XiMenuImp) owns one record, a menu bar or a pop-up's items, and the
// tool bars made for it; an item (XiMenuItemImp) either owns a record item of
// its own or is a view into a menu's record (what the searches return, valid
// while the record is unchanged); an iterator (XiMenuIterImp) walks and edits
// the items of a menu or the sub-items of an item.
//
// Items are identified by a command tag; a chosen item or a tool-bar click
// reaches the window as a menu command event carrying that tag. Inserting
// copies the native item (texts and sub-items), so the inserted object and the
// menu's entry are independent afterwards. Main thread only.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "host/menus/XinMenus.h"
#include "host/menus/XinToolBars.h"

#include <cstdint>
#include <vector>

class XiWindowImp;
class XiMenuItemImp;
class XiMenuImp;
class XiToolBarControlImp;
using XiMenuItem = XiHandle<XiMenuItemImp>;
using XiMenu = XiHandle<XiMenuImp>;

class XiMenuItemImp : public XiImp {
  XI_ROOT_IDENTITY(XiMenuItemImp)
public:
  //! An item of its own with copies of the texts.
  XiMenuItemImp(const XiString& text, const XiString& secondText, int32_t tag, bool enabled, bool checkable,
                bool checked);
  //! An owned copy of another item (texts and sub-items copied).
  XiMenuItemImp(const XiMenuItemImp& other);
  //! A view into a record that someone else owns.
  explicit XiMenuItemImp(XinMenuItem* native);
  ~XiMenuItemImp() override;
  XiMenuItemImp& operator=(const XiMenuItemImp&) = delete;

  //! This item when its tag matches, else its sub-items depth first; empty when none.
  XiMenuItem FindItem(int32_t tag);
  //! The same search by the item's text (letter case counts).
  XiMenuItem FindItemByName(const XiString& text);
  //! Index -1 appends; below -1 or above the count gives false.
  bool InsertSubItem(const XiMenuItemImp& item, int32_t index);
  //! Index -1 removes the last; outside 0..count-1 gives false.
  bool RemoveSubItem(int32_t index);
  void RemoveAllSubItems();
  //! Appends a shortcut; the key is the program's key code.
  void AddAccelerator(int32_t key, bool shift, bool control, bool alt);

  int32_t GetTag() const { return native_->command; }
  void SetTag(int32_t tag) { native_->command = tag; }
  //! Replaces the item's text (an empty text clears it).
  void SetText(const XiString& text);
  void SetSecondText(const XiString& text);
  void SetEnabled(bool enabled) { native_->enabled = enabled ? 1 : 0; }
  void SetChecked(bool checked) { native_->checked = checked ? 1 : 0; }
  void SetSeparator(bool separator) { native_->separator = separator ? 1 : 0; }

  bool OwnsNative() const { return ownsNative_; }
  XinMenuItem* GetNative() const { return native_; }

private:
  bool ownsNative_;
  XinMenuItem* native_;
};

class XiMenuImp : public XiImp {
  XI_ROOT_IDENTITY(XiMenuImp)
public:
  //! A new empty record with the name (empty: none).
  explicit XiMenuImp(const XiString& name);
  //! A copy of the other menu's record (its tool bars stay with it).
  XiMenuImp(const XiMenuImp& other);
  //! A copy of the window's current native menu bar (an empty record without one).
  explicit XiMenuImp(const XiWindowImp& window);
  ~XiMenuImp() override;
  XiMenuImp& operator=(const XiMenuImp&) = delete;

  //! The first item with the tag: the items in order, each followed by its sub-tree.
  XiMenuItem FindItem(int32_t tag);
  XiMenuItem FindItemByName(const XiString& text);
  //! Whether a tool-bar button of the application or an item of the menu carries the tag.
  bool HasCommand(int32_t tag);
  //! Makes the record the native menu bar of the window.
  void SetOnWindow(const XiWindowImp& window, bool flag);
  bool InsertItem(const XiMenuItemImp& item, int32_t index);
  bool RemoveItem(int32_t index);
  void RemoveAllItems();
  //! False when the menu has a tool bar of the name or the native layer refuses it.
  bool AddToolBar(const XiString& name, int32_t dockSides, int32_t position, int32_t x, int32_t y, bool owned);
  //! False when the menu has no tool bar of the name or the button is not added.
  bool AddToolBarButton(const XiString& toolBarName, XiToolBarControlImp& button);
  //! Change the first item with the tag, then the same tag in the window's native menu bar (window may be null).
  bool EnableItem(XiWindowImp* window, int32_t tag, bool on);
  bool CheckItem(XiWindowImp* window, int32_t tag, bool on);
  bool SetItemText(XiWindowImp* window, int32_t tag, const XiString& text);
  bool SetItemSecondText(XiWindowImp* window, int32_t tag, const XiString& text);
  //! Frees the record and copies the window's current native menu bar again.
  void ReloadFromWindow(const XiWindowImp& window);
  //! Shows or hides the menu's tool bars for the window; a bar another window owns stays shown.
  void ShowToolBars(const XiWindowImp& window, bool show);

  XinMenu* GetNative() const { return native_; }
  int32_t ToolBarCount() const { return static_cast<int32_t>(toolBars_.size()); }
  XinToolBar* ToolBarAt(int32_t index) const { return toolBars_.at(static_cast<size_t>(index)); }

private:
  XinToolBar* FindToolBar(const char* name) const;
  XinMenu* native_;
  std::vector<XinToolBar*> toolBars_;
};

//! Walks the items of a menu, or (without a menu) the sub-items of an item.
class XiMenuIterImp : public XiImp {
  XI_ROOT_IDENTITY(XiMenuIterImp)
public:
  explicit XiMenuIterImp(const XiMenu& menu);
  explicit XiMenuIterImp(const XiMenuItem& item);

  //! Index 0; whether it is valid (below the count).
  bool First();
  //! Index count-1; false (index 0) when empty.
  bool Last();
  //! Advances while valid; whether the new index is valid.
  bool Next();
  //! False at 0.
  bool Previous();
  bool IsValid() const { return index_ >= 0 && index_ < Count(); }
  //! The item at the index as a view, empty when the index is not valid.
  XiMenuItem Current() const;
  bool InsertAfter(const XiMenuItemImp& item);
  //! Inserts at the index, which then moves past it.
  bool InsertHere(const XiMenuItemImp& item);
  bool Remove();
  int32_t Count() const;
  XinMenuItem* Items() const;
  int32_t Index() const { return index_; }

private:
  bool Insert(const XiMenuItemImp& item, int32_t at);
  int32_t index_ = 0;
  XiMenu menu_;
  XiMenuItem item_;
};
