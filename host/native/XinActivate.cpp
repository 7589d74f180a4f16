/*
 * Moves the keyboard focus's side effects from window to window and keeps one application-wide
 * hot-key table in step with them. XinWindowActivate is the centre: it takes the hot keys from
 * their old holder, gives them to the window gaining focus, shows or hides the caret and records
 * the active MDI or docked window in the shared host state. XinDockedFocusSet changes only the
 * docked part and tells the cores that lose the focus. XinHotKeyTarget leads from a key
 * combination back to the widget registered for it.
 */
#include "host/native/XinActivate.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/frame/XinKeys.h"
#include "host/frame/XinWCore.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinFocus.h"
#include "host/native/XinHostState.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinWindowRecord.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace {

struct HotKey {
  QPointer<QWidget> target;
  int id;
  int modifiers;
  int key;
};

// XinHotKeyRegister keeps at most one live target per pair of modifiers and key. The targets are
// guarded pointers, so the entry of a destroyed widget reads as null and no longer blocks its
// keys.
std::vector<HotKey> g_hotKeys;

// Marks 0 to 9 map to the digits and 10 to 35 to letters: index 10 gives 'A' + 10 - 10 = 'A',
// index 35 gives 'Z'. The range matches the 36 slots of hot_keys.
int MarkCharacter(int index) {
  return index < 10 ? '0' + index : 'A' + index - 10;
}

void UnregisterHolder(XinWindow* holder) {
  QWidget* target = XinInputWidget(holder);
  XinHotKeyUnregister(target, kXinHotKeyAltDown);
  XinHotKeyUnregister(target, kXinHotKeyCtrlN);
  for (int index = 0; index < 36; ++index)
    if (holder->hot_keys[size_t(index)])
      XinHotKeyUnregister(target, kXinHotKeyMarkBase + index);
  XinHost().hot_key_holder = nullptr;
}

// A refusal may come from an entry this target already has under the id; that entry is dropped and
// the registration tried once more. If the target has no such id, the keys stay with their present
// owner.
void RegisterOnce(QWidget* target, int id, int modifiers, int key) {
  if (XinHotKeyRegister(target, id, modifiers, key))
    return;
  if (XinHotKeyUnregister(target, id))
    XinHotKeyRegister(target, id, modifiers, key);
}

} // namespace

bool XinHotKeyRegister(QWidget* target, int id, int modifiers, int key) {
  if (!target)
    return false;
  for (const HotKey& hot : g_hotKeys)
    if (hot.target && hot.modifiers == modifiers && hot.key == key)
      return false; // another window holds these keys
  g_hotKeys.push_back(HotKey{target, id, modifiers, key});
  return true;
}

bool XinHotKeyUnregister(QWidget* target, int id) {
  for (auto it = g_hotKeys.begin(); it != g_hotKeys.end(); ++it)
    if (it->target == target && it->id == id) {
      g_hotKeys.erase(it);
      return true;
    }
  return false;
}

QWidget* XinHotKeyTarget(int modifiers, int key, int* key_out) {
  // Entries of destroyed widgets go first, so a match below has a live target.
  std::erase_if(g_hotKeys, [](const HotKey& hot) { return !hot.target; });
  for (const HotKey& hot : g_hotKeys)
    if (hot.modifiers == modifiers && hot.key == key) {
      if (key_out)
        *key_out = key;
      return hot.target;
    }
  return nullptr;
}

bool XinHotKeyRegistered(const QWidget* target, int id) {
  for (const HotKey& hot : g_hotKeys)
    if (hot.target == target && hot.id == id)
      return true;
  return false;
}

bool XinDockedFocusSet(XinWindow* window) {
  XinHostState& host = XinHost();
  if (host.active_docked_window == window)
    return false;
  XinWindow* previous = host.active_docked_window;
  // Cleared before the old core is told, so that code run from OnKillFocus finds no active docked
  // window instead of the one just leaving.
  host.active_docked_window = nullptr;
  if (previous && previous->core)
    previous->core->OnKillFocus(nullptr);
  // A docked window also takes the focus from the focused document, unless it is that document.
  // With a null window the docked focus is just cleared and the document keeps its own.
  if (window && host.focused_document && host.focused_document->core && host.focused_document != window) {
    XinWindow* document = host.focused_document;
    host.focused_document = nullptr;
    document->core->OnKillFocus(nullptr);
  }
  host.active_docked_window = window;
  XinMenuBarFollowActive();
  return true;
}

void XinWindowActivate(XinWindow* window, int16_t active) {
  XinHostState& host = XinHost();
  if (host.activation_suppressed != 0 || !window || !window->host)
    return;
  XinWindow* holder = host.hot_key_holder;
  // The keys leave their holder in two cases: another window becomes active, or the holder itself
  // is deactivated. A late deactivation of some other window leaves them alone.
  if (holder && ((active && holder != window) || (!active && holder == window)))
    UnregisterHolder(holder);
  QWidget* target = XinInputWidget(window);
  if (active) {
    if (window->caret.wanted && !window->caret.shown) {
      window->caret.created = 1;
      XinCaretPlace(window, true);
      window->caret.shown = 1;
    }
    // A window that is activated again while it holds the keys skips this block, so its set of
    // marks is read only when it becomes the holder.
    if (host.hot_key_holder != window) {
      RegisterOnce(target, kXinHotKeyAltDown, kXinModAlt, XinVk::Down);
      RegisterOnce(target, kXinHotKeyCtrlN, kXinModControl, 'N');
      host.hot_key_holder = window;
      for (int index = 0; index < 36; ++index)
        if (window->hot_keys[size_t(index)])
          XinHotKeyRegister(target, kXinHotKeyMarkBase + index, kXinModAlt, MarkCharacter(index));
    }
    if (window->kind == XinNativeKind::MdiChild) {
      host.active_mdi_window = window;
    } else if (window->kind == XinNativeKind::DockBar || window->kind == XinNativeKind::Child ||
               window->kind == XinNativeKind::DockView) {
      host.active_docked_window = window;
      XinMenuBarFollowActive(); // a docked document's menu shows while it is active
      XinMessagePost(target, XinMessage::DockActivated, 1);
    }
  } else {
    if (window->caret.wanted && window->caret.shown)
      XinWindowCaretHide(window);
    window->caret.shown = 0;
    if (window->caret.created)
      window->caret.created = 0;
    if (window->kind == XinNativeKind::MdiChild) {
      // Cleared only if it still names this window, since another may have become active before
      // this one heard of its loss.
      if (host.active_mdi_window == window)
        host.active_mdi_window = nullptr;
    } else if (window->kind == XinNativeKind::DockBar || window->kind == XinNativeKind::Child ||
               window->kind == XinNativeKind::DockView) {
      if (host.active_docked_window == window)
        host.active_docked_window = nullptr;
      XinMenuBarFollowActive();
      XinMessagePost(target, XinMessage::DockActivated, 0);
    }
    XIDC* dc = nullptr;
    if (window->kind == XinNativeKind::Main && host.main_frame)
      dc = &host.main_frame->MdiClient()->DC();
    else if (XinHostWidget* widget = XinHostWidgetOf(window->host))
      dc = &widget->DC();
    if (dc)
      dc->Release(true);
  }
  // Once this is set, further calls return at the top, for gains and losses alike, until the field
  // is zero again.
  if (!host.application_active && host.focus_just_lost)
    host.activation_suppressed = 2;
}

void XinWindowCaretHide(XinWindow* window) {
  if (!window || window->kind == XinNativeKind::Screen || !XinInputWidget(window))
    return;
  XinCaretPlace(window, false);
}

void XinWindowCaretPaintCheck(XinWindow* window, const XinRect* rect) {
  if (!window || !rect || !window->caret.wanted || !window->caret.shown)
    return;
  // The caret is one pixel wide, with right and bottom edges exclusive: x 10, top 20 and height 15
  // give columns 10 to 11 and rows 20 to 35. A repaint ending at right 10 only touches it and does
  // not count.
  const XinRect caret{window->caret.top, window->caret.x, window->caret.top + window->caret.height,
                      window->caret.x + 1};
  const bool meets = caret.top < rect->bottom && rect->top < caret.bottom && caret.left < rect->right &&
                     rect->left < caret.right;
  if (!meets)
    return;
  XinHostState& host = XinHost();
  // Only every second overlapping paint asks for an update. If each one did, the update's own
  // paint could request the next without end.
  if (host.caret_repaint_toggle) {
    if (QWidget* target = XinInputWidget(window))
      target->update(caret.left, caret.top, 1, caret.bottom - caret.top);
    host.caret_repaint_toggle = 0;
  } else {
    host.caret_repaint_toggle = 1;
  }
}
