// The native layer's menu records: a menu is a tree of plain item records,
// each owning its texts, its child array and its accelerator array (blocks of
// XinMemoryAlloc). Inserting an item copies the record and then replaces its
// pointers by deep copies, so the caller keeps its own item.
//
// The host turns these records into platform menus (XinMenuBar.h); this unit
// only makes, copies, changes and frees them, and translates the portable
// layer's key codes of accelerators into virtual keys. Plain code, no Qt.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

//! One shortcut of a menu item: five 16-bit words.
struct XinMenuAccelerator {
  int16_t key;      //!< a virtual-key code (virtual = 1) or a character (virtual = 0)
  int16_t control;  //!< Ctrl is held
  int16_t alt;      //!< Alt is held
  int16_t shift;    //!< Shift is held
  int16_t virtual_; //!< 1: key is a virtual-key code; 0: a character
};
static_assert(sizeof(XinMenuAccelerator) == 10);

//! One menu item; fields in the record's order.
struct XinMenuItem {
  int32_t command;                  //!< delivered when chosen (low 16 bits); 32100 marks the window list
  char* text;                       //!< shown text with "&" mnemonic marks, or null
  char* text2;                      //!< a second text kept with the item, or null
  int16_t enabled;
  int16_t checked;
  int16_t checkable;
  int16_t separator;                //!< checks, enables and text changes leave a separator alone
  int32_t child_count;
  XinMenuItem* children;            //!< a non-empty array makes the item a submenu
  int32_t accelerator_count;
  XinMenuAccelerator* accelerators;
};

//! A menu: a menu bar or an item list with a title.
struct XinMenu {
  int32_t count;      //!< number of items
  XinMenuItem* items; //!< items, each copied by value
  char* title;        //!< the cache of built platform menus is keyed by it; null for none
};

//! Command of the MDI window list's place in a menu.
inline constexpr int32_t kXinWindowMenuCommand = 32100;
//! The frame's command that closes every document window ("Close All" of the window menu). It
//! lies in the frame's block beside the other window-menu commands: the applications' menus
//! number their items from 32768 up, so a number in that range would run an application's item.
inline constexpr int32_t kXinCloseAllCommand = 57654;

//! A copy of a text in a block of XinMemoryAlloc; null for null.
char* XinTextDuplicate(const char* text);

//! A new empty menu; an empty title counts as none.
XinMenu* XinMenuCreate(const char* title);
XinMenu* XinMenuCopy(const XinMenu* menu);
//! Frees the items (deeply), the title and the menu; null is ignored.
void XinMenuFree(XinMenu* menu);
//! Inserts a deep copy of the item at the position (0..count); the copy, or null out of range.
XinMenuItem* XinMenuItemInsert(XinMenu* menu, int32_t position, const XinMenuItem* item);
//! Takes the entry out (later entries shift down, its blocks are not freed); 1, or 0 for a bad index.
int16_t XinMenuItemRemove(XinMenu* menu, int32_t index);

//! A new zeroed item with copies of the texts (each may be null).
XinMenuItem* XinMenuItemCreate(const char* text, const char* text2);
XinMenuItem* XinMenuItemCopy(const XinMenuItem* item);
//! Frees its children, accelerators, texts and the record.
void XinMenuItemFree(XinMenuItem* item);
//! Inserts a deep copy under the parent (0..child count); the copy, or null out of range.
XinMenuItem* XinMenuChildInsert(XinMenuItem* parent, int32_t position, const XinMenuItem* item);
//! Frees the child deeply and shrinks the array (freed when empty); 1, or 0 for a bad index.
int16_t XinMenuChildRemove(XinMenuItem* parent, int32_t index);
void XinMenuItemTextSet(XinMenuItem* item, const char* text);
void XinMenuItemText2Set(XinMenuItem* item, const char* text);
//! Appends an accelerator of a portable key code with the modifiers (below).
void XinMenuItemAcceleratorAdd(XinMenuItem* item, int16_t key, int16_t control, int16_t alt, int16_t shift);

//! A deep copy of an item array (allocation failures are not checked).
XinMenuItem* XinMenuItemsCopy(int32_t count, const XinMenuItem* items);
//! Frees what an item array owns, not the array itself; nothing for null.
void XinMenuItemsFree(int32_t count, XinMenuItem* items);
//! The item with the command, searched in depth first, or null.
XinMenuItem* XinMenuItemFindByCommand(XinMenuItem* items, int32_t count, int32_t command);

//! What an accelerator of a portable key code becomes: the key and its virtual
//! flag, and whether Shift is forced on (the back-tab key is Shift with Tab).
struct XinAcceleratorKey {
  int16_t key;
  int16_t virtual_;
  int16_t shift;
};
//! Translates a key code with the modifiers as XinMenuItemAcceleratorAdd does.
XinAcceleratorKey XinAcceleratorKeyTranslate(int16_t key, int16_t control, int16_t alt, int16_t shift);
