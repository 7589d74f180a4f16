// Platform menus of native menu records: the builder that turns a menu record
// into a window's menu bar (submenus, accelerator list, the MDI window menu),
// the cache of built bars keyed by menu title, the finder of an item by its
// command with the platform submenu and position that show it, and the
// menu operations of windows (set, get, check, enable, pop-up).
//
// A platform menu is a QMenu holding the bar's top-level actions; a target
// (the main frame's QMenuBar) shows it by carrying those same actions, so a
// change to an action shows wherever the menu is shown. Every chosen item
// goes to the main frame's command routing with its command in the action's
// data. Main thread only.
#pragma once

#include "host/contract/XinContract.h"
#include "host/frame/XinAccelerators.h"
#include "host/menus/XinMenus.h"

#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <memory>

class QWidget;

//! Lets a built bar go once control is back in the event loop: the item whose
//! command lets it go may still be running in one of its pop-ups. Until then
//! the bar counts as gone (XinMenuLive) for every window that showed it.
struct XinMenuReleaser {
  void operator()(QMenu* menu) const;
};
//! A built bar owned by its window or by the cache.
using XinMenuOwner = std::unique_ptr<QMenu, XinMenuReleaser>;
//! The menu, or null once it was let go.
QMenu* XinMenuLive(QMenu* menu);

//! What a window keeps of its menu: its own copy of the record, the platform
//! menu built from it and the accelerators built with it.
struct XinWindowMenuState {
  XinWindowMenuState() = default;
  XinWindowMenuState(const XinWindowMenuState&) = delete;
  XinWindowMenuState& operator=(const XinWindowMenuState&) = delete;
  ~XinWindowMenuState() { XinMenuFree(record); }

  XinMenu* record = nullptr;
  QPointer<QMenu> platform;        //!< the bar shown: the cache's, or `owned`
  XinMenuOwner owned;              //!< the window's own untitled bar
  CXinMenuAcceleratorList accelerators;
};

//! The standard items of the MDI window menu, in their order.
struct XinWindowMenuEntry {
  const char* text;
  int32_t command;
};
inline constexpr XinWindowMenuEntry kXinWindowMenuEntries[] = {
    {"&Cascade", 57650}, {"Tile &Horizontal", 57651}, {"Tile &Vertical", 57652},
    {"&Arrange Icons", 57649}, {"Close Al&l", kXinCloseAllCommand},
};

//! Fills the target with the menu bar of the record and sets the accelerator
//! list; a null target only builds. `window`, when given, supplies the current
//! enabled and checked states of items with the same command.
bool XinMenuBarBuild(const XinMenu* menu, QWidget* target, CXinMenuAcceleratorList& accelerators, int16_t rebuild,
                     XinWindow* window);
//! Appends a level of items (recursively) to a platform menu.
bool XinMenuItemsAppend(const XinMenuItem* items, int32_t count, QMenu* target, int16_t* has_window_menu,
                        XinWindow* window, CXinMenuAcceleratorList& accelerators);
//! The platform menu a target shows, or null.
QMenu* XinMenuShownBy(const QWidget* target);
//! Empties the cache of built menu bars (at exit).
void XinMenuCacheClear();

//! The menu record shown by a window (main window, MDI child, docking view), or null.
XinMenu* XinWindowMenuRecordGet(XinWindow* window);
//! The platform menu of the same windows, or null.
QMenu* XinWindowPlatformMenuGet(XinWindow* window);
//! The shift of bar positions by a maximised child's system menu: always 0
//! here, as a Qt menu bar never shows the child's system menu as an entry.
int16_t XinMenuBarOffsetGet(XinWindow* window);
bool XinWindowMenuItemFind(XinWindow* window, int32_t command, XinMenuItem** item, QMenu** submenu,
                           int32_t* position);
bool XinMenuItemLocate(XinMenuItem* items, int32_t count, QMenu* platform, int32_t command, XinMenuItem** item,
                       QMenu** submenu, int32_t* position, int32_t offset);
//! The item of the main window's or an MDI child's menu record with the command, or null.
XinMenuItem* XinWindowMenuItemGet(XinWindow* window, int32_t command);

//! A deep copy of the window's menu (command 0) or of an item's submenu, or null.
XinMenu* XinWindowMenuGet(XinWindow* window, int32_t command);
//! Gives the window a copy of the menu and shows it (flag: rebuild a cached bar).
void XinWindowMenuSet(XinWindow* window, const XinMenu* menu, int16_t flag);
void XinWindowMenuItemTextSet(XinWindow* window, int32_t command, const char* text);
void XinWindowMenuItemText2Set(XinWindow* window, int32_t command, const char* text);
void XinMenuItemCheck(XinWindow* window, int32_t command, int16_t checked);
void XinMenuItemEnable(XinWindow* window, int32_t command, int16_t enabled);
//! Shows the menu as a pop-up at a screen point; the chosen command (also
//! delivered to the window), or 0 for none.
int32_t XinWindowPopupMenu(XinWindow* window, const XinMenu* menu, XinPoint point);
//! The pop-up menu being tracked now, or null.
QMenu* XinMenuTrackedGet();

//! Updates the shown menu of the active window after a toolbar command change:
//! the item's enabled (or checked) state and its platform entry.
void XinActiveMenuItemEnable(int32_t command, int16_t enabled);
void XinActiveMenuItemCheck(int32_t command, int16_t checked);
//! Shows on the main frame's bar the menu of the window that is active now: the docked
//! document window with a menu of its own, else the active document window with one,
//! else the main window.
void XinMenuBarFollowActive();
