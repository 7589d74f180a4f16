#include "host/menus/XinMenuBar.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/CROVEDOApp.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinSystem.h"
#include "host/native/XinWindowRecord.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <vector>

namespace {

constexpr char kShownMenuProperty[] = "xinShownMenu";
constexpr char kWindowListProperty[] = "xinWindowList";
constexpr char kReleasedProperty[] = "xinReleased";

struct CacheEntry {
  QByteArray title;
  XinMenuOwner platform;
  CXinMenuAcceleratorList accelerators;
};

std::vector<CacheEntry>& Cache() {
  static std::vector<CacheEntry> cache;
  return cache;
}

QPointer<QMenu> g_tracked;

// A chosen item's command runs inside the pop-up's own key or mouse event, and may run a modal
// loop there (a dialog, the report preview) in which windows come and go and bars are rebuilt. A
// menu released from that inner loop would be deleted by it, under the pop-up's handler: menus
// released while a command runs are held and handed to the event loop once it has returned.
int g_choosing = 0;

std::vector<QPointer<QMenu>>& HeldMenus() {
  static std::vector<QPointer<QMenu>> held;
  return held;
}

template <class Command>
void WhileChosen(Command command) {
  ++g_choosing;
  command();
  if (--g_choosing != 0)
    return;
  std::vector<QPointer<QMenu>> held;
  held.swap(HeldMenus());
  for (const QPointer<QMenu>& menu : held)
    if (menu)
      menu->deleteLater();
}

// Chosen bar items go to the frame's command routing; the frame handles the
// arrangement commands of the window menu itself.
void RouteCommand(int32_t command) {
  switch (command) {
  case 57650: XinMdiCascade(); return;
  case 57651: XinMdiTile(1); return;
  case 57652: XinMdiTile(0); return;
  case 57649: XinMdiArrangeIcons(); return;
  default: break;
  }
  if (CMainFrame* frame = XinHost().main_frame)
    frame->RouteCommand(command);
}

void RouteChosen(int32_t command) {
  WhileChosen([command] { RouteCommand(command); });
}

void ConnectRouting(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      ConnectRouting(sub);
      continue;
    }
    if (action->property(kWindowListProperty).toBool())
      continue;
    // The command is read when chosen: an opening pop-up re-makes it from the description.
    QObject::connect(action, &QAction::triggered, action, [action] { RouteChosen(action->data().toInt()); });
  }
}

// The MDI window list: the document windows after the standard items,
// refreshed each time the window menu opens; choosing one activates it.
void RefreshWindowList(QMenu* popup) {
  for (QAction* action : popup->actions())
    if (action->property(kWindowListProperty).toBool())
      delete action;
  CMainFrame* frame = XinHost().main_frame;
  CXinMDIClient* mdi = frame ? frame->MdiClient() : nullptr;
  if (!mdi)
    return;
  const QList<QMdiSubWindow*> windows = mdi->subWindowList();
  if (windows.isEmpty())
    return;
  popup->addSeparator()->setProperty(kWindowListProperty, true);
  int number = 1;
  for (QMdiSubWindow* sub : windows) {
    QAction* action = popup->addAction(QStringLiteral("&%1 %2").arg(number++).arg(sub->windowTitle()));
    action->setProperty(kWindowListProperty, true);
    action->setCheckable(true);
    action->setChecked(sub == mdi->activeSubWindow());
    QPointer<QMdiSubWindow> target(sub);
    QObject::connect(action, &QAction::triggered, action, [mdi, target] {
      WhileChosen([mdi, target] {
        if (target)
          mdi->setActiveSubWindow(target);
      });
    });
  }
}

// Re-makes the items of a pop-up by position from their description: commands,
// texts, enabled and checked states, separators; submenus one level down.
void RemakeItems(const XinMenuItem* items, int32_t count, QMenu* popup) {
  const QList<QAction*> actions = popup->actions();
  for (int32_t index = 0; index < count && index < actions.size(); ++index) {
    const XinMenuItem& item = items[index];
    QAction* action = actions[index];
    if (item.children && item.child_count > 0) {
      if (action->menu())
        RemakeItems(item.children, item.child_count, action->menu());
      continue;
    }
    action->setSeparator(item.separator != 0);
    action->setData(item.separator ? QVariant() : QVariant(item.command));
    action->setText(item.separator ? QString() : QString::fromLatin1(item.text ? item.text : ""));
    action->setStatusTip(item.separator ? QString() : QString::fromLatin1(item.text2 ? item.text2 : ""));
    action->setEnabled(item.enabled != 0);
    action->setCheckable(item.checkable != 0);
    action->setChecked(item.checkable && item.checked);
  }
}

// The description entry whose submenu is the pop-up, searched depth-first
// through the entries that have children.
const XinMenuItem* EntryOf(const XinMenuItem& item, QMenu* menu, QMenu* popup) {
  if (!menu)
    return nullptr;
  if (menu == popup)
    return &item;
  const QList<QAction*> actions = menu->actions();
  for (int32_t index = 0; index < item.child_count && index < actions.size(); ++index)
    if (item.children[index].children && item.children[index].child_count > 0)
      if (const XinMenuItem* found = EntryOf(item.children[index], actions[index]->menu(), popup))
        return found;
  return nullptr;
}

// A pop-up about to open: the description of the active document window's
// menu (the main window's without one) re-makes the pop-up's items.
void InitPopup(QMenu* popup) {
  CMainFrame* frame = XinHost().main_frame;
  if (!frame)
    return;
  XinWindow* window = nullptr;
  if (QWidget* host = frame->ActiveMDIChildHost())
    window = XinWindowRecordOf(host);
  // Close All closes documents: greyed while none is active, usable again once one is.
  for (QAction* action : popup->actions())
    if (!action->menu() && action->data().toInt() == kXinCloseAllCommand)
      action->setEnabled(window != nullptr);
  if (!window)
    window = XinMainWindowGet();
  const XinMenu* description = XinWindowMenuRecordGet(window);
  QMenu* bar = XinWindowPlatformMenuGet(window);
  if (!description || !bar || !description->items)
    return;
  const int32_t shift = XinMenuBarOffsetGet(window);
  const QList<QAction*> actions = bar->actions();
  for (int32_t index = 0; index < description->count && index + shift < actions.size(); ++index) {
    const XinMenuItem& entry = description->items[index];
    if (!entry.children || entry.child_count == 0)
      continue;
    if (const XinMenuItem* found = EntryOf(entry, actions[index + shift]->menu(), popup)) {
      RemakeItems(found->children, found->child_count, popup);
      return;
    }
  }
}

void AddStandardWindowItems(QMenu* popup) {
  for (const XinWindowMenuEntry& entry : kXinWindowMenuEntries)
    popup->addAction(QString::fromLatin1(entry.text))->setData(entry.command);
}

void MarkWindowMenu(QMenu* popup) {
  QObject::connect(popup, &QMenu::aboutToShow, popup, [popup] { RefreshWindowList(popup); });
}

// Makes the target show the platform menu (it lets go of the one it showed).
void Show(QWidget* target, QMenu* platform) {
  if (!target)
    return;
  if (XinMenuShownBy(target) == platform)
    return;
  for (QAction* action : target->actions())
    target->removeAction(action);
  if (platform)
    target->addActions(platform->actions());
  target->setProperty(kShownMenuProperty, QVariant::fromValue(QPointer<QObject>(platform)));
}

uint8_t FlagsOf(const XinMenuAccelerator& accelerator) {
  uint8_t flags = 0;
  if (accelerator.control)
    flags |= kXinAccelControl;
  if (accelerator.alt)
    flags |= kXinAccelAlt;
  if (accelerator.shift)
    flags |= kXinAccelShift;
  if (accelerator.virtual_)
    flags |= kXinAccelVirtKey;
  return flags;
}

XinWindowMenuState* StateOf(XinWindow* window) {
  return window && XinWindowRecordAlive(window) ? window->menu_state.get() : nullptr;
}

XinWindowMenuState& EnsureState(XinWindow* window) {
  if (!window->menu_state)
    window->menu_state = std::make_shared<XinWindowMenuState>();
  return *window->menu_state;
}

bool HasMenuKind(const XinWindow* window) {
  return window->kind == XinNativeKind::Main || window->kind == XinNativeKind::MdiChild ||
         window->kind == XinNativeKind::DockView;
}

// The windows whose command handling hears a pop-up's choice: the main window,
// document, pop-up, docking and child windows (controls only return it).
bool HearsPopupCommands(const XinWindow* window) {
  switch (window->kind) {
  case XinNativeKind::Main:
  case XinNativeKind::MdiChild:
  case XinNativeKind::Popup:
  case XinNativeKind::DockBar:
  case XinNativeKind::Child:
  case XinNativeKind::DockView: return true;
  default: return false;
  }
}

XinWCore* CoreOf(XinWindow* window) {
  if (window->kind == XinNativeKind::Main && XinHost().main_frame)
    return XinHost().main_frame->Core();
  return window->core;
}

bool HasOwnMenu(XinWindow* window) {
  const XinWindowMenuState* state = StateOf(window);
  return state && (XinMenuLive(state->platform) || state->record);
}

// The window whose menu the main frame's bar shows now: the active docked
// document window with a menu of its own, else the active document window
// with one, else the main window.
XinWindow* BarWindow() {
  CMainFrame* frame = XinHost().main_frame;
  if (!frame)
    return nullptr;
  if (XinWindow* docked = XinHost().active_docked_window;
      docked && XinWindowRecordAlive(docked) && docked->kind == XinNativeKind::DockView && HasOwnMenu(docked))
    return docked;
  if (QWidget* host = frame->ActiveMDIChildHost())
    if (XinWindow* child = XinWindowRecordOf(host); HasOwnMenu(child))
      return child;
  return XinMainWindowGet();
}

QMenu* BuildPlatform(const XinMenu* menu, QWidget* target, CXinMenuAcceleratorList& accelerators, int16_t rebuild,
                     XinWindow* window, XinMenuOwner* owner);

// The bar a window shows, built again from its own record when it was lost: a
// titled bar lives in the cache, and building another window's menu of the same
// title with rebuild (a document window's copy of the application's menu) deletes
// the cache's entry, and with it the bar this window showed.
QMenu* EnsurePlatform(XinWindowMenuState& state) {
  if (XinMenuLive(state.platform) || !state.record)
    return XinMenuLive(state.platform);
  XinMenuOwner owned;
  state.platform = BuildPlatform(state.record, nullptr, state.accelerators, 1, nullptr, &owned);
  state.owned = std::move(owned);
  return state.platform;
}

void RefreshFrameBar() {
  CMainFrame* frame = XinHost().main_frame;
  XinWindow* window = BarWindow();
  XinWindowMenuState* state = StateOf(window);
  if (!frame || !state)
    return;
  Show(frame->menuBar(), EnsurePlatform(*state));
  if (XinWCore* core = CoreOf(window))
    core->RebuildAccelerators(state->accelerators.Get());
}

// The bar follows the active document window once any window has a menu.
void FollowActivation() {
  CMainFrame* frame = XinHost().main_frame;
  if (!frame || !frame->MdiClient() || frame->property("xinMenuFollows").toBool())
    return;
  frame->setProperty("xinMenuFollows", true);
  QObject::connect(frame->MdiClient(), &QMdiArea::subWindowActivated, frame, [] { RefreshFrameBar(); });
}

// Applies an item's new enabled state to its platform entry and accelerators.
void ApplyEnabled(XinWindow* window, int32_t command, int16_t enabled) {
  XinMenuItem* item = nullptr;
  QMenu* submenu = nullptr;
  int32_t position = 0;
  if (XinWindowMenuItemFind(window, command, &item, &submenu, &position) && position < submenu->actions().size())
    submenu->actions().at(position)->setEnabled(enabled != 0);
  XinWindowMenuState* state = StateOf(window);
  if (!item || item->accelerator_count == 0 || !state || !state->accelerators.IsSet())
    return;
  state->accelerators->FindAndEnable(static_cast<uint16_t>(command), enabled);
  if (XinWCore* core = CoreOf(window))
    core->RebuildAccelerators(state->accelerators.Get());
}

void ApplyChecked(XinWindow* window, int32_t command, int16_t checked) {
  QMenu* submenu = nullptr;
  int32_t position = 0;
  if (XinWindowMenuItemFind(window, command, nullptr, &submenu, &position) && position < submenu->actions().size())
    submenu->actions().at(position)->setChecked(checked != 0);
}

void SetEnabled(XinWindow* window, int32_t command, int16_t enabled) {
  XinMenuItem* item = XinWindowMenuItemGet(window, command);
  if (!item || item->separator || (item->enabled != 0) == (enabled != 0))
    return;
  item->enabled = enabled ? 1 : 0;
  ApplyEnabled(window, command, enabled);
}

void SetChecked(XinWindow* window, int32_t command, int16_t checked) {
  XinMenuItem* item = XinWindowMenuItemGet(window, command);
  if (!item || !item->checkable || item->separator || (item->checked != 0) == (checked != 0))
    return;
  item->checked = checked ? 1 : 0;
  ApplyChecked(window, command, checked);
}

// The window whose menu a toolbar command change updates: the active docking view, else the
// active document window, else the main window.
XinWindow* ActiveMenuWindow() {
  CMainFrame* frame = XinHost().main_frame;
  if (!frame)
    return nullptr;
  XinWindow* docked = XinHost().active_docked_window;
  if (docked && XinWindowRecordAlive(docked) && docked->kind == XinNativeKind::DockView)
    return docked;
  if (QWidget* host = frame->ActiveMDIChildHost())
    if (XinWindow* child = XinWindowRecordOf(host))
      return child;
  return XinMainWindowGet();
}

} // namespace

void XinMenuReleaser::operator()(QMenu* menu) const {
  if (!QCoreApplication::instance()) {
    delete menu; // no event loop is left to run a handler, or to delete it later
    return;
  }
  menu->setProperty(kReleasedProperty, true);
  if (g_choosing > 0)
    HeldMenus().emplace_back(menu);
  else
    menu->deleteLater();
}

QMenu* XinMenuLive(QMenu* menu) {
  return menu && !menu->property(kReleasedProperty).toBool() ? menu : nullptr;
}

QMenu* XinMenuShownBy(const QWidget* target) {
  if (!target)
    return nullptr;
  return qobject_cast<QMenu*>(target->property(kShownMenuProperty).value<QPointer<QObject>>().data());
}

void XinMenuCacheClear() {
  Cache().clear();
}

bool XinMenuItemsAppend(const XinMenuItem* items, int32_t count, QMenu* target, int16_t* has_window_menu,
                        XinWindow* window, CXinMenuAcceleratorList& accelerators) {
  if (has_window_menu)
    *has_window_menu = 0;
  if (!target)
    return false;
  for (int32_t index = 0; index < count && items; ++index) {
    const XinMenuItem& item = items[index];
    int16_t enabled = item.enabled;
    int16_t checked = item.checked;
    if (window)
      if (XinMenuItem* current = XinWindowMenuItemGet(window, item.command)) {
        enabled = current->enabled;
        checked = current->checked;
      }
    const QString text = QString::fromLatin1(item.text ? item.text : "");
    const bool popup = (item.children && item.child_count > 0) || item.command == kXinWindowMenuCommand;
    if (!popup) {
      if (item.separator) {
        target->addSeparator();
        continue;
      }
      // A disabled item keeps its command and is only greyed, so that it works once enabled.
      QAction* action = target->addAction(text);
      action->setData(item.command);
      action->setStatusTip(QString::fromLatin1(item.text2 ? item.text2 : "")); // the item's prompt
      action->setCheckable(item.checkable != 0);
      action->setChecked(item.checkable && checked);
      action->setEnabled(enabled != 0);
      for (int32_t key = 0; key < item.accelerator_count && item.accelerators; ++key) {
        if (!accelerators.IsSet())
          accelerators = CXinMenuAcceleratorList(new CXinMenuAcceleratorListImp);
        const XinMenuAccelerator& accelerator = item.accelerators[key];
        accelerators->Add(CXinMenuAccelerator(new CXinMenuAcceleratorImp(
            static_cast<uint16_t>(item.command), enabled ? 1 : 0, static_cast<uint16_t>(accelerator.key),
            FlagsOf(accelerator))));
      }
      continue;
    }
    QMenu* sub = target->addMenu(text);
    sub->menuAction()->setData(item.command);
    sub->menuAction()->setEnabled(enabled != 0);
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub] { InitPopup(sub); });
    if (item.command == kXinWindowMenuCommand) {
      if (has_window_menu)
        *has_window_menu = 1;
      MarkWindowMenu(sub);
      if (!item.children || item.child_count == 0)
        AddStandardWindowItems(sub);
    }
    int16_t ignored = 0; // only the top level reports the window menu
    if (!XinMenuItemsAppend(item.children, item.child_count, sub, &ignored, window, accelerators))
      return false;
  }
  return true;
}

namespace {

// Builds (or finds in the cache) the platform menu of a record and shows it on
// the target; the platform menu, or null. An untitled menu without a target
// is handed to `owner`.
QMenu* BuildPlatform(const XinMenu* menu, QWidget* target, CXinMenuAcceleratorList& accelerators, int16_t rebuild,
                     XinWindow* window, XinMenuOwner* owner) {
  std::vector<CacheEntry>& cache = Cache();
  const QByteArray title = menu->title ? QByteArray(menu->title) : QByteArray();
  if (!title.isEmpty()) {
    for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
      if (entry->title != title)
        continue;
      if (!rebuild) {
        Show(target, entry->platform.get());
        accelerators = entry->accelerators;
        return entry->platform.get();
      }
      Show(target, nullptr);
      cache.erase(entry);
      break;
    }
  }
  XinMenuOwner platform(new QMenu);
  accelerators = CXinMenuAcceleratorList();
  int16_t hasWindowMenu = 0;
  (void)XinMenuItemsAppend(menu->items, menu->count, platform.get(), &hasWindowMenu, window, accelerators);
  const XinSystemSetup* setup = XinHost().setup;
  if (setup && (setup->window_menu || setup->workbook_mode) && !hasWindowMenu) {
    QMenu* popup = platform->addMenu(QStringLiteral("&Window"));
    popup->menuAction()->setData(kXinWindowMenuCommand);
    AddStandardWindowItems(popup);
    QObject::connect(popup, &QMenu::aboutToShow, popup, [popup] { InitPopup(popup); });
    MarkWindowMenu(popup);
  }
  ConnectRouting(platform.get());
  QMenu* built = platform.get();
  Show(target, built);
  // Titled bars belong to the cache, untitled ones to their window or target.
  if (!title.isEmpty())
    cache.push_back(CacheEntry{title, std::move(platform), accelerators});
  else if (owner)
    *owner = std::move(platform);
  else if (target)
    platform.release()->setParent(target, Qt::Popup);
  return built;
}

} // namespace

bool XinMenuBarBuild(const XinMenu* menu, QWidget* target, CXinMenuAcceleratorList& accelerators, int16_t rebuild,
                     XinWindow* window) {
  if (!menu)
    return false;
  return BuildPlatform(menu, target, accelerators, rebuild, window, nullptr) != nullptr;
}

XinMenu* XinWindowMenuRecordGet(XinWindow* window) {
  if (!window || !XinWindowRecordAlive(window) || !HasMenuKind(window))
    return nullptr;
  if (XinWindowMenuState* state = StateOf(window); state && state->record)
    return state->record;
  if (window->kind != XinNativeKind::Main && window->uses_main_menu)
    return XinWindowMenuRecordGet(XinMainWindowGet());
  return nullptr;
}

QMenu* XinWindowPlatformMenuGet(XinWindow* window) {
  if (!window || !XinWindowRecordAlive(window) || !HasMenuKind(window))
    return nullptr;
  if (XinWindowMenuState* state = StateOf(window); state && XinMenuLive(state->platform))
    return state->platform;
  if (window->kind != XinNativeKind::Main && window->uses_main_menu)
    return XinWindowPlatformMenuGet(XinMainWindowGet());
  return nullptr;
}

int16_t XinMenuBarOffsetGet(XinWindow*) {
  return 0;
}

bool XinMenuItemLocate(XinMenuItem* items, int32_t count, QMenu* platform, int32_t command, XinMenuItem** item,
                       QMenu** submenu, int32_t* position, int32_t offset) {
  if (!platform || !items)
    return false;
  const QList<QAction*> actions = platform->actions();
  for (int32_t index = 0; index < count; ++index) {
    if (items[index].command == command) {
      if (item)
        *item = &items[index];
      if (submenu)
        *submenu = platform;
      if (position)
        *position = index + offset;
      return true;
    }
    if (!items[index].children || items[index].child_count == 0)
      continue;
    const int32_t at = index + offset;
    QMenu* below = at < actions.size() ? actions.at(at)->menu() : nullptr;
    if (XinMenuItemLocate(items[index].children, items[index].child_count, below, command, item, submenu, position, 0))
      return true;
  }
  return false;
}

bool XinWindowMenuItemFind(XinWindow* window, int32_t command, XinMenuItem** item, QMenu** submenu,
                           int32_t* position) {
  XinMenu* record = XinWindowMenuRecordGet(window);
  if (!record)
    return false;
  return XinMenuItemLocate(record->items, record->count, XinWindowPlatformMenuGet(window), command, item, submenu,
                           position, XinMenuBarOffsetGet(window));
}

XinMenuItem* XinWindowMenuItemGet(XinWindow* window, int32_t command) {
  if (!window || !XinWindowRecordAlive(window) || !HasMenuKind(window))
    return nullptr;
  XinMenu* record = XinWindowMenuRecordGet(window);
  return record ? XinMenuItemFindByCommand(record->items, record->count, command) : nullptr;
}

XinMenu* XinWindowMenuGet(XinWindow* window, int32_t command) {
  XinMenu* record = XinWindowMenuRecordGet(window);
  if (!record)
    return nullptr;
  if (command == 0)
    return XinMenuCopy(record);
  XinMenuItem* item = XinMenuItemFindByCommand(record->items, record->count, command);
  if (!item || !item->children || item->child_count == 0)
    return nullptr;
  XinMenu* copy = XinMenuCreate(nullptr);
  copy->items = XinMenuItemsCopy(item->child_count, item->children);
  copy->count = item->child_count;
  return copy;
}

void XinWindowMenuSet(XinWindow* window, const XinMenu* menu, int16_t flag) {
  if (!window || !menu || !XinWindowRecordAlive(window) || !HasMenuKind(window))
    return;
  XinWindowMenuState& state = EnsureState(window);
  XinMenu* copy = XinMenuCopy(menu);
  XinMenuFree(state.record);
  state.record = copy;
  window->uses_main_menu = 0;
  XinMenuOwner owned;
  state.platform = BuildPlatform(state.record, nullptr, state.accelerators, flag, nullptr, &owned);
  state.owned = std::move(owned); // the previous own bar goes, and its entries leave the frame's bar
  // A docked document's view keys its menu's accelerators also while the frame's bar shows another menu.
  if (window->kind == XinNativeKind::DockView && window->core)
    window->core->RebuildAccelerators(state.accelerators.Get());
  FollowActivation();
  RefreshFrameBar();
}

void XinWindowMenuItemTextSet(XinWindow* window, int32_t command, const char* text) {
  XinMenuItem* item = XinWindowMenuItemGet(window, command);
  if (!item || item->separator || qstrcmp(item->text, text) == 0)
    return;
  XinMenuItemTextSet(item, text);
  QMenu* submenu = nullptr;
  int32_t position = 0;
  if (XinWindowMenuItemFind(window, command, nullptr, &submenu, &position) && position < submenu->actions().size())
    submenu->actions().at(position)->setText(QString::fromLatin1(text ? text : ""));
}

void XinWindowMenuItemText2Set(XinWindow* window, int32_t command, const char* text) {
  XinMenuItem* item = XinWindowMenuItemGet(window, command);
  if (!item || item->separator || qstrcmp(item->text2, text) == 0)
    return;
  XinMenuItemText2Set(item, text);
  // The second text is the item's status prompt.
  QMenu* submenu = nullptr;
  int32_t position = 0;
  if (XinWindowMenuItemFind(window, command, nullptr, &submenu, &position) && position < submenu->actions().size())
    submenu->actions().at(position)->setStatusTip(QString::fromLatin1(text ? text : ""));
}

void XinMenuItemCheck(XinWindow* window, int32_t command, int16_t checked) {
  if (!window)
    return;
  if (CXinFrameToolbars* toolbars = XinFrameToolbars(XinHost().main_frame))
    toolbars->SetButtonChecked(command, checked ? 0 : 1);
  SetChecked(window, command, checked);
}

void XinMenuItemEnable(XinWindow* window, int32_t command, int16_t enabled) {
  if (!window)
    return;
  if (CXinFrameToolbars* toolbars = XinFrameToolbars(XinHost().main_frame))
    toolbars->SetButtonEnabled(command, enabled);
  SetEnabled(window, command, enabled);
}

void XinActiveMenuItemEnable(int32_t command, int16_t enabled) {
  SetEnabled(ActiveMenuWindow(), command, enabled);
}

void XinActiveMenuItemCheck(int32_t command, int16_t checked) {
  SetChecked(ActiveMenuWindow(), command, checked);
}

void XinMenuBarFollowActive() {
  RefreshFrameBar();
}

QMenu* XinMenuTrackedGet() {
  return g_tracked;
}

int32_t XinWindowPopupMenu(XinWindow* window, const XinMenu* menu, XinPoint point) {
  if (!window || !menu || !XinWindowRecordAlive(window))
    return 0;
  QWidget* owner = window->kind == XinNativeKind::Main && XinHost().main_frame ? XinHost().main_frame.data()
                                                                               : window->host.data();
  int32_t command = 0;
  {
    // The menu is gone before the command is delivered: a command that closes the window
    // destroys the owner's children. On the heap under a guard: an owner destroyed while
    // the menu is open (a timer's action) takes the menu along, and nothing is chosen.
    const QPointer<QMenu> popup = new QMenu(owner);
    CXinMenuAcceleratorList accelerators; // a pop-up's shortcuts act only while it is open
    (void)XinMenuItemsAppend(menu->items, menu->count, popup, nullptr, window, accelerators);
    g_tracked = popup;
    if (XinHost().application)
      XinHost().application->WaitCursorOff();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    QAction* chosen = popup->exec(QPoint(point.h, point.v));
    QApplication::restoreOverrideCursor();
    g_tracked = nullptr;
    command = popup && chosen ? chosen->data().toInt() : 0;
    delete popup.data();
  }
  if (command == 0 || !XinWindowRecordAlive(window) || !HearsPopupCommands(window))
    return command;
  if (XinWCore* core = CoreOf(window))
    (void)core->OnCommand(command); // the command is answered whether the window handled it or not
  return command;
}
