/*
 * Creates and destroys the native windows behind the contract's window records, and keeps the
 * links between parent and child records. XinWindowCreate widens the wanted rectangle by the
 * border's margins, picks a maker by kind, mode and border, and the maker builds the Qt widget,
 * its record and then sends the creation and size events. XinWindowDestroy undoes this by kind, at
 * once or by a posted message while the window is busy. Makers and destroyers share the active and
 * remembered windows in XinHost(), and modal pop-ups run nested event loops that XinModalLoopEnd
 * ends from the innermost outwards.
 */
#include "host/menus/CXinFrameToolbars.h"
#include "host/native/XinNativeWindows.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/CROVEDOApp.h"
#include "host/frame/XinHostWindows.h"
#include "host/frame/XinWCore.h"
#include "host/media/CXinAnimateWindow.h"
#include "host/bitmap/XinBitmapCache.h"
#include "host/native/XinActivate.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinQtRect.h"
#include "host/native/XinWindowRecord.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QScreen>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Running modal loops, the innermost at the back. Each pointer leads to a loop on the stack of
// CreatePopup, so it has to leave the vector as soon as its exec returns.
std::vector<QEventLoop*> g_loops;

// Null before the main frame exists and again once it is deleted, because the state holds it in a
// QPointer; callers have to check.
CMainFrame* Frame() {
  return XinHost().main_frame.data();
}

// Zeroes the whole event, so members that the caller leaves unset reach the event function as 0
// and not as stack contents.
XinEvent MakeEvent(int32_t type) {
  XinEvent event;
  std::memset(&event, 0, sizeof event);
  event.type = type;
  return event;
}

//! The widget that holds controls of a parent window (the MDI viewport for the main frame).
QWidget* HoldingWidget(XinWindow* parent) {
  if (!parent || !parent->host)
    return nullptr;
  if (parent->kind == XinNativeKind::Main) {
    CMainFrame* frame = Frame();
    return frame ? frame->MdiClient()->viewport() : nullptr;
  }
  return parent->host;
}

// Makes the record and joins it to its widget and core. It sends no event itself: the handler,
// colours, title and application data have to be in place before CreationEvent calls the event
// function.
XinWindow* MakeRecord(XinNativeKind kind, QWidget* host, XinWCore* core, const XinWindowDef& def, int32_t border,
                      int32_t caption, int32_t mode) {
  XinWindow* window = XinWindowRecordCreate(kind, host);
  if (def.close_box)
    window->close_box = 1;
  window->mode = mode;
  window->tag = kXinWindowTag;
  core->Attach(window, border, caption, mode, 0);
  window->event_function = def.handler;
  window->back_color = def.back_color;
  // Without a menu of its own, an MDI child or docking view is marked as using the main menu;
  // other kinds are left unmarked.
  if (!def.menu && (kind == XinNativeKind::MdiChild || kind == XinNativeKind::DockView))
    window->uses_main_menu = 1;
  window->title = QString::fromLocal8Bit(def.title ? def.title : "");
  // The toolbar names come as one text with a name on each line, and empty lines are dropped:
  // "a\n\nb" gives the two names a and b.
  if (def.toolbars)
    for (const QString& name : QString::fromLocal8Bit(def.toolbars).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      core->toolbars.push_back(name);
  XinWindowRecordStore(host, window);
  window->app_data = def.app_data;
  return window;
}

//! The creation event; false when the event function destroyed the window meanwhile.
bool CreationEvent(XinWindow* window) {
  // While in_creation is set, XinWindowDestroy only notes destroy_requested for framed windows, so
  // the record outlives its own creation event. The mark has to be cleared before the destruction
  // below, which would otherwise stop at the same check.
  window->in_creation = 1;
  window->core->SendCreate();
  window->in_creation = 0;
  if (!window->destroy_requested)
    return true;
  XinWindowDestroy(window);
  return false;
}

// Sends the size through 16 signed bits, so a width of 40000 would arrive as -25536. A window
// without a core gets no event.
void SizeEvent(XinWindow* window, int width, int height) {
  if (!window->core)
    return;
  XinEvent event = MakeEvent(XinEventSize);
  event.size.width = int16_t(width);
  event.size.height = int16_t(height);
  window->core->Deliver(event);
}

void Centre(QWidget* frame) {
  CMainFrame* main = Frame();
  if (!main)
    return;
  QRect area = frame->frameGeometry();
  area.moveCenter(main->frameGeometry().center());
  frame->move(area.topLeft());
}

//! The window's own scroll bars that the definition asks for.
void AttachWindowBars(XinWindow* window, XinHostWidget* host, const XinWindowDef& def) {
  // Runs before the creation event, so the event function already finds the bars. The vertical bar
  // is made first, and since XinWindowChildAdd puts new children in front, the horizontal one ends
  // up ahead of it in the list.
  for (const bool vertical : {true, false}) {
    if (!(vertical ? def.vertical_scroll_bar : def.horizontal_scroll_bar))
      continue;
    auto* bar = new CXinScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, host);
    bar->window_bar = true;
    bar->parent_record = window;
    XinWindow* record = XinWindowRecordCreate(XinNativeKind::ScrollBar, bar);
    // Has to be set before XinWindowOwnScrollBarSet, which chooses the parent's vertical or
    // horizontal slot by this value.
    record->definition_kind = vertical ? XinDefVScrollBar : XinDefHScrollBar;
    record->tag = kXinWindowTag;
    record->parent = window;
    bar->record = record;
    XinWindowRecordStore(bar, record);
    XinWindowChildAdd(window, record);
    XinWindowOwnScrollBarSet(window, record);
    bar->show();
  }
  host->PlaceWindowBars();
}

// Gives the drawing surface the host's size and the background colour. It has to run after the
// host has its final size and before the creation event, which may already draw.
void PrepareHost(XinHostWidget* host, const XinWindowDef& def) {
  host->DC().EnsureSize(host->size());
  host->DC().Surface().fill(XinColorToQt(def.back_color));
}

//! An MDI child placed from its client rectangle; one whose adjusted rectangle lies at (0, 0) and
//! is smaller than 20 by 20 pixels opens at the default place.
bool CreateMdiChild(XinWindow** out, XinWindowDef* def, const XinRect& client, const XinRect& adjusted) {
  CMainFrame* main = Frame();
  if (!main)
    return false;
  auto* host = new XinHostWidget(XinNativeKind::MdiChild, nullptr);
  auto* frame = new CChildFrame(host);
  host->border = def->border;
  host->host_value = def->host_value;
  host->follows_client_size = def->host_value != 0;
  host->sheet_tab = def->sheet_tab;
  main->MdiClient()->addSubWindow(frame);
  // Tests the adjusted rectangle, not the client one: a definition without a rectangle arrives
  // here as the bare margins, moved to (0, 0), while its client rectangle starts at the margins
  // and not at 0.
  const bool atDefault = adjusted.top == 0 && adjusted.left == 0 && adjusted.bottom - adjusted.top < 20 &&
                         adjusted.right - adjusted.left < 20;
  // The frame's margins are measured, not assumed. Sized to a client area of 200 by 100, a frame
  // whose host comes out at (4, 30) with 192 by 66 pixels has 8 by 34 extra; it is then placed 4
  // left and 30 above the wanted point with 208 by 134 pixels, which leaves the host exactly 200
  // by 100.
  if (!atDefault) {
    // Place the frame so that its client area covers the rectangle, with the frame's own margins.
    frame->resize(client.right - client.left, client.bottom - client.top);
    // Without this the layout would apply the new size later, and the offset and the extra size
    // would be measured on an outdated host.
    if (frame->layout())
      frame->layout()->activate();
    const QPoint offset = host->mapTo(frame, QPoint(0, 0));
    const QSize extra = frame->size() - host->size();
    // Made smaller than its title bar asks for (opened again where it was closed while tiled), the
    // window keeps its place, as a window placed afterwards does.
    XinMdiFramePlace(*frame, QRect(client.left - offset.x(), client.top - offset.y(),
                                   client.right - client.left + extra.width(), client.bottom - client.top + extra.height()));
    // Brings the host to its final size now, as the drawing surface and the size event below both
    // read it.
    if (frame->layout())
      frame->layout()->activate();
  }
  PrepareHost(host, *def);
  XinWindow* window = MakeRecord(XinNativeKind::MdiChild, host, host->Core(), *def, def->border, def->caption, 0);
  AttachWindowBars(window, host, *def);
  window->minimize_box = def->minimize_box;
  main->AddMDIChild(frame);
  host->setFocus(Qt::OtherFocusReason);
  // The window destroyed itself in its creation event. The result is true all the same, so the
  // caller of XinWindowCreate gets 1 with *out still null and has to check both.
  if (!CreationEvent(window))
    return true;
  // At the default place the event carries the size of the whole frame; a window placed by its
  // rectangle reports its client area.
  if (atDefault)
    SizeEvent(window, frame->width(), frame->height());
  else
    SizeEvent(window, host->width(), host->height());
  // CloseHost clears alive when the window is destroyed while busy, for instance by its handler
  // for the size event; the creation then counts as failed.
  if (!window->alive)
    return false;
  if (def->centered)
    Centre(frame);
  if (def->title)
    frame->setWindowTitle(QString::fromLocal8Bit(def->title));
  frame->setEnabled(def->enabled != 0);
  if (def->visible) {
    QMdiSubWindow* active = main->MdiClient()->activeSubWindow();
    // When the active document is maximised, a new one opens maximised too, even if its definition
    // does not ask for it.
    const bool activeMaximized = active && active != frame && active->isMaximized();
    // Minimising needs a caption. Without one the window goes on to the maximised or normal case,
    // but the check further down still keeps it from being raised.
    if (def->start_minimized && def->caption)
      frame->showMinimized();
    else if (def->start_maximized || activeMaximized)
      frame->showMaximized();
    else
      frame->show();
    if (!def->start_minimized)
      frame->raise();
    if (def->sheet_tab)
      main->AddToWorkbook(frame);
    host->update();
  }
  *out = window;
  return true;
}

//! The window flags of a pop-up. One without a border that the main frame owns (a drop-down
//! list) is a Qt pop-up: no frame of the window manager, closed by Escape or a click outside it.
Qt::WindowFlags PopupFlags(const XinWindowDef& def, bool owned) {
  if (def.border == 6 && def.mode == 3)
    return Qt::Popup;
  Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
  if (def.close_box)
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  // The maximise button and the help button exclude each other, and border 3 has no maximise
  // button in either case.
  if (!def.no_maximize_box && !def.help_box && def.border != 3)
    flags |= Qt::WindowMaximizeButtonHint;
  if (def.help_box)
    flags |= Qt::WindowContextHelpButtonHint;
  return flags;
}

// Makes a pop-up of one of the modes. Mode 1 is modal to its owner and returns at once; mode 2 is
// modal too, but the call comes back only after its nested loop has ended. Modes 3 and 4 are the
// transient ones, mode 4 being tied to the core of its parent.
bool CreatePopup(XinWindow** out, XinWindowDef* def, const XinRect& client) {
  XinHostState& state = XinHost();
  CMainFrame* main = Frame();
  QWidget* owner = nullptr;
  // Mode 3 belongs to the main frame whatever its parent is. Otherwise the owner is the top-level
  // widget around the parent, or the main frame when there is no parent or the parent has no host.
  // A parent of kind Screen leaves the pop-up without an owner.
  if (def->mode == 3) {
    owner = main;
  } else if (def->parent && def->parent->kind != XinNativeKind::Screen) {
    owner = def->parent->host ? def->parent->host->window() : main;
  } else if (!def->parent) {
    owner = main;
  }
  // Checked before anything is allocated, so a refusal leaves nothing to undo. The parent's core
  // is needed further down to hold the transient child.
  if (def->mode == 4) {
    XinWindow* parent = def->parent;
    if (!parent || !parent->host ||
        (parent->kind != XinNativeKind::MdiChild && parent->kind != XinNativeKind::Child &&
         parent->kind != XinNativeKind::Popup))
      return false;
  }
  // A window with an owner stays above it, as the window manager keeps a dialog above the window it
  // belongs to: a plain top-level window would go under the frame each time the frame is activated.
  auto* host = new XinHostWidget(XinNativeKind::Popup, owner, PopupFlags(*def, owner != nullptr));
  host->border = def->border;
  // Has to be read before the switch in the next line, which clears active_docked_window.
  // XinWindowDestroy gives the focus back to this window.
  host->remembered_window = state.active_docked_window;
  XinActiveWindowSwitch(nullptr);
  host->setWindowTitle(QString::fromLocal8Bit(def->title ? def->title : ""));
  host->setGeometry(XinRectToQt(client));
  // Set before the window is shown, as Qt does not apply a changed modality to a visible window.
  if (def->mode == 1 || def->mode == 2)
    host->setWindowModality(Qt::WindowModal);
  if (def->mode == 4)
    def->parent->core->transient_child = host;
  PrepareHost(host, *def);
  XinWindow* window = MakeRecord(XinNativeKind::Popup, host, host->Core(), *def, def->border, def->caption, def->mode);
  AttachWindowBars(window, host, *def);
  window->in_creation = 0;
  if ((def->mode == 1 || def->mode == 2) && main)
    main->AddPopupFrame(host);
  host->setEnabled(def->enabled != 0);
  if (!CreationEvent(window))
    return true;
  SizeEvent(window, host->width(), host->height());
  if (!window->alive)
    return false;
  if (def->centered)
    Centre(host);
  if (def->visible) {
    if (def->start_maximized)
      host->showMaximized();
    else
      host->show();
    host->activateWindow();
    host->setFocus(Qt::OtherFocusReason);
  }
  host->update();
  // Modes other than 2 are done here. For mode 2 the function goes on into the loop and ends with
  // false, so XinWindowCreate returns 0 with *out null even though the window was made and used.
  if (def->mode != 2) {
    *out = window;
    return true;
  }
  ++state.modal_depth;
  // The body runs at most once: either XinModalLoopEnd has set modal_end, which ends the
  // condition, or exec returned for another reason, which leaves by the break.
  while (state.main_alive && !state.modal_end) {
    QEventLoop loop;
    g_loops.push_back(&loop);
    loop.exec();
    g_loops.pop_back();
    if (!state.modal_end)
      break;
  }
  // Cleared before control goes back to an outer modal loop; a mark left set would make the next
  // mode 2 pop-up skip its loop altogether.
  state.modal_end = 0;
  if (def->parent && def->parent->kind == XinNativeKind::DockBar && def->parent->host)
    def->parent->host->setFocus(Qt::OtherFocusReason);
  --state.modal_depth;
  return false;
}

// Makes a borderless or thin-bordered window inside the MDI viewport. Unlike an MDI child, it
// becomes the active docked window, and that happens before its creation event, so the event
// function already finds it there.
bool CreateChildWindow(XinWindow** out, XinWindowDef* def, const XinRect& client) {
  XinHostState& state = XinHost();
  CMainFrame* main = Frame();
  if (!main)
    return false;
  auto* host = new XinHostWidget(XinNativeKind::Child, nullptr);
  auto* frame = new CChildWnd(host, def->border, main->MdiClient()->viewport());
  // Taken before the switch below clears active_docked_window. The active MDI window serves when
  // nothing is docked; the focus returns to the remembered window on destruction.
  host->remembered_window = state.active_docked_window ? state.active_docked_window : state.active_mdi_window;
  host->host_value = def->host_value;
  host->follows_client_size = def->host_value != 0;
  XinActiveWindowSwitch(nullptr);
  // The client area covers the wanted rectangle; the border lies around it.
  frame->setGeometry(XinRectToQt(client).marginsAdded(frame->Border()));
  PrepareHost(host, *def);
  XinWindow* window = MakeRecord(XinNativeKind::Child, host, host->Core(), *def, def->border, 1, 0);
  AttachWindowBars(window, host, *def);
  state.active_docked_window = window;
  host->setEnabled(def->enabled != 0);
  main->AddChildWindow(host);
  if (!CreationEvent(window))
    return true;
  SizeEvent(window, host->width(), host->height());
  if (def->visible) {
    frame->show();
    frame->raise();
    host->setFocus(Qt::OtherFocusReason);
  }
  *out = window;
  return true;
}

// Turns side bits into Qt areas: 1 top, 2 bottom, 4 left, 8 right. So 5 allows top and left, 0
// allows no side, and a negative value or one with bit 16 allows all four.
Qt::DockWidgetAreas AllowedAreas(int32_t sides) {
  if (sides < 0 || (sides & 16))
    return Qt::AllDockWidgetAreas;
  Qt::DockWidgetAreas areas;
  if (sides & 1)
    areas |= Qt::TopDockWidgetArea;
  if (sides & 2)
    areas |= Qt::BottomDockWidgetArea;
  if (sides & 4)
    areas |= Qt::LeftDockWidgetArea;
  if (sides & 8)
    areas |= Qt::RightDockWidgetArea;
  return areas;
}

// Makes a docking bar or a docking view, which share the dock widget but differ in three points:
// how an unknown side is taken, what a floating position is relative to, and the border, caption
// and mode, which are fixed for a bar.
bool CreateDock(XinWindow** out, XinWindowDef* def, const XinRect& client, XinNativeKind kind) {
  XinHostState& state = XinHost();
  CMainFrame* main = Frame();
  if (!main)
    return false;
  auto* host = new XinHostWidget(kind, nullptr);
  const QString title = QString::fromLocal8Bit(def->title ? def->title : "");
  auto* dock = new CChildDock(host, title, main);
  if (kind == XinNativeKind::DockView)
    dock->close_allowed = def->close_box ? 1 : 0;
  // The wanted bar id, or the next free one above it when a bar of the frame has it.
  int32_t barId = def->id;
  // Starts the search again after each step up, because the next id may be taken as well: with 5
  // and 6 in use, a wanted 5 becomes 7. The new dock is already a child of the frame and has to be
  // left out of the comparison.
  for (bool taken = true; taken;) {
    taken = false;
    for (CChildDock* other : main->findChildren<CChildDock*>(Qt::FindDirectChildrenOnly))
      if (other != dock && other->bar_id == barId) {
        taken = true;
        ++barId;
        break;
      }
  }
  dock->bar_id = barId;
  // QMainWindow tells docks apart by object name when it saves and restores their layout, so the
  // name is built from the id that was just made unique.
  dock->setObjectName(QStringLiteral("XinDock%1").arg(barId));
  dock->setAllowedAreas(AllowedAreas(def->dock_sides));
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  host->resize(width, height);
  Qt::DockWidgetArea area = Qt::LeftDockWidgetArea;
  bool floating = false;
  // Side 4 and unknown values keep the left area set above. The check after the switch then makes
  // a docking view with an unknown side float, so a side of 3 docks a bar on the left but floats a
  // view.
  switch (def->dock_side) {
  case 0: floating = true; break;
  case 1: area = Qt::TopDockWidgetArea; break;
  case 2: area = Qt::BottomDockWidgetArea; break;
  case 8: area = Qt::RightDockWidgetArea; break;
  default: break;
  }
  if (kind == XinNativeKind::DockView && def->dock_side != 1 && def->dock_side != 2 && def->dock_side != 4 &&
      def->dock_side != 8)
    floating = true;
  // A floating dock is added to the frame as well, in the right area, and is detached only
  // afterwards.
  main->addDockWidget(floating ? Qt::RightDockWidgetArea : area, dock);
  if (floating) {
    if (width == 0)
      width = 300;
    if (height == 0)
      height = 300;
    dock->setFloating(true);
    // A floating bar takes its position as screen coordinates; a view's position is relative to
    // the main frame and is mapped to the screen first.
    const QPoint at = kind == XinNativeKind::DockBar ? QPoint(client.left, client.top)
                                                     : main->mapToGlobal(QPoint(client.left, client.top));
    dock->setGeometry(QRect(at, QSize(width, height)));
  } else {
    // Top and bottom areas are sized by height, left and right ones by width; the frame's layout
    // decides the other extent.
    const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    main->resizeDocks({dock}, {across ? height : width}, across ? Qt::Vertical : Qt::Horizontal);
  }
  PrepareHost(host, *def);
  XinWindow* window =
      kind == XinNativeKind::DockBar
          ? MakeRecord(kind, host, host->Core(), *def, 0, 1, 0)
          : MakeRecord(kind, host, host->Core(), *def, def->border, def->caption, def->mode);
  AttachWindowBars(window, host, *def);
  state.active_docked_window = window;
  window->made_during_startup = state.starting;
  if (!CreationEvent(window))
    return true;
  SizeEvent(window, host->width(), host->height());
  if (!window->alive)
    return false;
  // If the window is still the active docked one, this takes the focus state from the active MDI
  // window and changes nothing else.
  XinActiveWindowSwitch(window);
  dock->setEnabled(def->enabled != 0);
  if (kind == XinNativeKind::DockBar) {
    main->AddDockingBar(dock);
    (void)XinFrameToolbars(main)->AddDockingWindow(window); // the frame exists here
  }
  if (def->visible)
    XinWindowShow(window, 1); // a title given while the window was made shows with it
  else
    dock->hide();
  host->setFocus(Qt::OtherFocusReason);
  host->update();
  *out = window;
  return true;
}

// Makes the three button kinds from one template. The button brings its own core, which also frees
// the record later; DestroyControl depends on this and does not free it a second time.
template <class Button>
bool CreateButton(XinWindow** out, XinWindowDef* def, XinNativeKind kind) {
  QWidget* holder = HoldingWidget(def->parent);
  if (!holder)
    return false;
  auto* button = new CXinButton<Button>(*def, holder);
  // For radio buttons and check boxes the reversed layout direction puts the text to the left of
  // the mark. A push button has no mark, so the call is left out for it.
  if constexpr (!std::is_same_v<Button, QPushButton>)
    button->setLayoutDirection(def->text_left ? Qt::RightToLeft : Qt::LeftToRight);
  button->control_id = def->id;
  XinWindow* window = XinWindowRecordCreate(kind, button);
  window->tag = kXinWindowTag;
  button->Core()->Attach(window, 0, 1, 0, 0);
  window->control_id = int16_t(def->id);
  window->event_function = def->handler;
  XinWindowRecordStore(button, window);
  window->app_data = def->app_data;
  XinWindowChildAdd(def->parent, window);
  window->parent = def->parent;
  button->setVisible(def->visible != 0);
  *out = window;
  return true;
}

// The title serves as the name of the animation's file. Creation fails when there is no title or
// the file cannot be located.
bool CreateAnimation(XinWindow** out, XinWindowDef* def) {
  QWidget* holder = HoldingWidget(def->parent);
  if (!holder || !def->title || !*def->title)
    return false;
  const QString path = XinBitmapCacheGet().Locate(QString::fromLocal8Bit(def->title), true, true);
  if (path.isEmpty())
    return false;
  auto* animation =
      new CXinAnimateWindow(QString::fromLocal8Bit(def->title), path, true, holder, def->parent->host);
  if (def->rect)
    animation->setGeometry(XinRectToQt(*def->rect));
  // No record exists yet at this point, so deleting the widget is all the clean-up needed.
  if (!animation->Create()) {
    delete animation;
    return false;
  }
  XinWindow* window = XinWindowRecordCreate(XinNativeKind::Animation, animation);
  window->definition_kind = def->kind;
  window->tag = kXinWindowTag;
  window->control_id = int16_t(def->id);
  XinWindowRecordStore(animation, window);
  window->app_data = def->app_data;
  XinWindowChildAdd(def->parent, window);
  window->parent = def->parent;
  animation->setVisible(def->visible != 0);
  *out = window;
  return true;
}

bool CreateScrollBar(XinWindow** out, XinWindowDef* def) {
  QWidget* holder = HoldingWidget(def->parent);
  if (!holder)
    return false;
  const bool horizontal = def->kind == XinDefHScrollBar;
  auto* bar = new CXinScrollBar(horizontal ? Qt::Horizontal : Qt::Vertical, holder);
  if (def->rect)
    bar->setGeometry(XinRectToQt(*def->rect));
  bar->parent_record = def->parent;
  XinWindow* window = XinWindowRecordCreate(XinNativeKind::ScrollBar, bar);
  window->definition_kind = def->kind;
  window->tag = kXinWindowTag;
  window->control_id = int16_t(def->id);
  bar->record = window;
  XinWindowRecordStore(bar, window);
  window->app_data = def->app_data;
  XinWindowChildAdd(def->parent, window);
  window->parent = def->parent;
  // An own bar is entered in the parent's slot for its direction in addition to the child list;
  // other bars are plain controls.
  if (def->own_scroll_bar)
    XinWindowOwnScrollBarSet(def->parent, window);
  bar->setVisible(def->visible != 0);
  *out = window;
  return true;
}

// Closes an idle window at once, so neither the window nor its host may be used after the call. A
// busy one has calls of its own still running, so the request is posted, and alive is cleared now
// to tell those calls that the window is going.
void CloseHost(XinWindow* window) {
  if (window->busy == 0) {
    XinMessageSend(window->host, XinMessage::DestroyRequest);
    return;
  }
  XinMessagePost(window->host, XinMessage::DestroyRequest);
  window->alive = 0;
}

void DestroyControl(XinWindow* window) {
  XinWindow* parent = window->parent;
  if (parent) {
    XinWindowChildRemove(parent, window);
    // XinWindowChildRemove unlinks the child but leaves the count alone, so it is lowered here.
    --parent->child_count;
  }
  QWidget* host = window->host;
  XinWCore* core = XinWCoreOf(host);
  // Has to be asked before the delete, as the core may go with its widget. Scroll bars and
  // animations get no core from their makers, so their records are freed separately.
  const bool ownCore = core && core->Window() == window;
  delete host; // a button's own core frees the record with its window
  if (!ownCore)
    XinWindowRecordDestroy(window);
}

} // namespace

namespace {

//! How far a frame of the definition's border style reaches out of the client area on each side;
//! none for a window that starts maximised or minimised.
XinRect FrameMargins(const XinWindowDef& def) {
  if (def.start_maximized || def.start_minimized)
    return XinRect{0, 0, 0, 0};
  // The values stand in the order top, left, bottom, right. Borders 4 and 5 therefore reach out
  // only above and below, and a caption adds to the top alone.
  switch (def.border) {
  case 0: return XinRect{XinMetricGet(8), XinMetricGet(9), XinMetricGet(8), XinMetricGet(9)};
  case 1: return XinRect{1, 1, 1, 1};
  case 2:
    return XinRect{XinMetricGet(8) + (def.caption ? XinMetricGet(15) : 0), XinMetricGet(9), XinMetricGet(8),
                   XinMetricGet(9)};
  case 3:
    return XinRect{XinMetricGet(6) + (def.caption ? XinMetricGet(15) : 0), XinMetricGet(7), XinMetricGet(6),
                   XinMetricGet(7)};
  case 4:
  case 5: return XinRect{XinMetricGet(8) + XinMetricGet(16), 0, XinMetricGet(8), 0};
  default: return XinRect{0, 0, 0, 0};
  }
}

//! The client area inside an adjusted outer rectangle: what the clip and the move of the
//! adjustment did to the outer rectangle reaches the window placed from it.
XinRect ClientOfAdjusted(const XinWindowDef& def, const XinRect& outer) {
  const XinRect margins = FrameMargins(def);
  XinRect client{outer.top + margins.top, outer.left + margins.left, outer.bottom - margins.bottom,
                 outer.right - margins.right};
  // A clipped rectangle can be smaller than its margins. With border 1 and an outer height of 1,
  // top becomes 1 and bottom 0; bottom is raised to 1, which gives an empty area and not a
  // negative one.
  client.bottom = std::max(client.bottom, client.top);
  client.right = std::max(client.right, client.left);
  return client;
}

} // namespace

// Changes the rectangle in place from client to outer size. With border 1, a rectangle from (0, 0)
// to 200 by 100 grows to start at (-1, -1) and is then moved to (0, 0) with 202 by 102 pixels, so
// its client area ends up at (1, 1) with the size kept.
void XinWindowRectAdjust(XinWindowDef* def, XinRect* rect) {
  if (def->start_maximized || def->start_minimized)
    return;
  const XinRect margins = FrameMargins(*def);
  rect->top -= margins.top, rect->left -= margins.left;
  rect->bottom += margins.bottom, rect->right += margins.right;
  XinWindow* main = XinMainWindowGet();
  // Limits the size, not the position, to the main window's client area: with an area 600 high,
  // top 50 and bottom 750 become 50 and 650. Top-level windows and pop-ups of modes 1 to 3 may be
  // larger.
  if (!def->top_level && def->mode != 1 && def->mode != 2 && def->mode != 3 && main) {
    XinRect area{};
    if (XinWindowRectGet(main, &area)) {
      if (rect->bottom - rect->top > area.bottom - area.top)
        rect->bottom = rect->top + (area.bottom - area.top);
      if (rect->right - rect->left > area.right - area.left)
        rect->right = rect->left + (area.right - area.left);
    }
  }
  // Moves the far edge first, while the negative offset is still known; setting top to 0 before
  // that would lose the shift and cut the window.
  if (rect->top < 0)
    rect->bottom -= rect->top, rect->top = 0;
  if (rect->left < 0)
    rect->right -= rect->left, rect->left = 0;
}

// Returns 1 when a maker succeeds and 0 otherwise. The definition is changed on the way: its
// rectangle becomes the adjusted outer one, and pop-ups lose their start_minimized mark.
int16_t XinWindowCreate(XinWindow** out, XinWindowDef* def) {
  if (!out || !def)
    return 0;
  *out = nullptr;
  XinBeginWaitCursor();
  XinHostState& state = XinHost();
  XinRect none{0, 0, 0, 0};
  XinRect* rect = def->rect ? def->rect : &none;
  // Copied first, because the adjustment writes through rect into the caller's own rectangle, and
  // modes 3 and 4 still need the values as given.
  const XinRect wanted = *rect;
  XinRect client = wanted;
  // Shared steps before a framed window is made. The makers capture client by reference, so it has
  // to be computed before create runs.
  auto frameWindow = [&](auto create) {
    XinWindowRectAdjust(def, rect);
    client = ClientOfAdjusted(*def, *rect);
    if (state.active_docked_window)
      XinActiveWindowSwitch(nullptr);
    return create();
  };
  // A popup never starts minimised; popups of modes 3 and 4 have their client area exactly on
  // the wanted rectangle.
  auto popup = [&] {
    def->start_minimized = 0;
    return frameWindow([&] { return CreatePopup(out, def, def->mode == 3 || def->mode == 4 ? wanted : client); });
  };
  bool made = false;
  // With the screen window as parent and mode 0, the pop-up gets no owner and is not modal,
  // whatever the definition said.
  if (def->top_level) {
    def->parent = XinScreenWindowGet();
    def->mode = 0;
    made = popup();
  } else {
    switch (def->kind) {
    case XinDefDocument:
      // The mode outranks the border: any mode but 0 gives a pop-up. In mode 0, borders 0, 1 and 6
      // give a child window, 5 a docking bar, 4 a docking view, and the rest, such as 2 and 3, an
      // MDI child.
      if (def->mode != 0)
        made = popup();
      else if (def->border == 0 || def->border == 1 || def->border == 6)
        made = frameWindow([&] { return CreateChildWindow(out, def, client); });
      else if (def->border == 5)
        made = frameWindow([&] { return CreateDock(out, def, client, XinNativeKind::DockBar); });
      else if (def->border == 4)
        made = frameWindow([&] { return CreateDock(out, def, client, XinNativeKind::DockView); });
      else
        made = frameWindow([&] { return CreateMdiChild(out, def, client, *rect); });
      break;
    case XinDefPushButton: made = CreateButton<QPushButton>(out, def, XinNativeKind::PushButton); break;
    case XinDefRadioButton: made = CreateButton<QRadioButton>(out, def, XinNativeKind::RadioButton); break;
    case XinDefCheckBox: made = CreateButton<QCheckBox>(out, def, XinNativeKind::CheckBox); break;
    case XinDefHScrollBar:
    case XinDefVScrollBar: made = CreateScrollBar(out, def); break;
    case XinDefAnimation: made = CreateAnimation(out, def); break;
    // No ActiveX class is registered on this platform: the class text never
    // turns into a class id, so an ActiveX window is never made.
    case XinDefActiveX: made = false; break;
    default: made = false; break;
    }
  }
  if (state.application)
    state.application->WaitCursorOff();
  return made ? 1 : 0;
}

// Takes a window down by its kind. Framed windows go through CloseHost and may outlive the call
// while busy; controls are deleted before it returns. A window in its creation event is only
// marked, and CreationEvent finishes the job.
void XinWindowDestroy(XinWindow* window) {
  XinNativeKind kind{};
  QWidget* host = XinWindowHostGet(window, &kind);
  if (!host && !(window && window->kind == XinNativeKind::Main))
    return;
  XinHostState& state = XinHost();
  window->destroy_requested = 1;
  CMainFrame* main = Frame();
  switch (kind) {
  case XinNativeKind::Main:
    // During the first event the main window is not closed directly; the exit request is noted in
    // the host state for later.
    if (state.first_event_running)
      state.exit_requested = 1;
    else if (main)
      XinMessagePost(main, XinMessage::DestroyRequest);
    break;
  case XinNativeKind::MdiChild:
    if (window->in_creation)
      break;
    if (main)
      main->RemoveMDIChild(XinHostFrameOf(window), false);
    CloseHost(window);
    break;
  case XinNativeKind::Popup: {
    if (window->in_creation)
      break;
    // The remembered window is read and checked before CloseHost, which may delete the host that
    // holds the pointer.
    auto* popup = XinHostWidgetOf(host);
    XinWindow* remembered = popup ? popup->remembered_window : nullptr;
    if (remembered && !XinWindowRecordAlive(remembered))
      remembered = nullptr; // the remembered window went first
    if (window->mode != 3 && window->mode != 4 && main) {
      // When the last counted pop-up goes, the main frame gets the focus before the window closes;
      // a remembered window can still take it afterwards.
      if (main->PopupFrames().size() <= 1)
        main->setFocus(Qt::OtherFocusReason);
    }
    if (remembered && (remembered->kind == XinNativeKind::DockBar || remembered->kind == XinNativeKind::DockView))
      state.active_docked_window = remembered;
    CloseHost(window);
    if (remembered && remembered->host)
      remembered->host->setFocus(Qt::OtherFocusReason);
    break;
  }
  case XinNativeKind::ScrollBar:
  case XinNativeKind::Animation:
  case XinNativeKind::ActiveX:
  case XinNativeKind::PushButton:
  case XinNativeKind::RadioButton:
  case XinNativeKind::CheckBox:
    DestroyControl(window);
    break;
  case XinNativeKind::DockBar:
    if (window->in_creation)
      break;
    if (main)
      main->RemoveDockingBar(XinHostFrameOf(window));
    CloseHost(window);
    break;
  case XinNativeKind::Child: {
    if (window->in_creation)
      break;
    auto* child = XinHostWidgetOf(host);
    XinWindow* remembered = child ? child->remembered_window : nullptr;
    if (remembered && !XinWindowRecordAlive(remembered))
      remembered = nullptr; // the remembered window went first
    if (main)
      main->RemoveChildWindow(host, false);
    if (remembered && (remembered->kind == XinNativeKind::DockBar || remembered->kind == XinNativeKind::DockView))
      state.active_docked_window = remembered;
    CloseHost(window);
    if (remembered && remembered->host)
      remembered->host->setFocus(Qt::OtherFocusReason);
    break;
  }
  case XinNativeKind::DockView:
    if (!window->in_creation)
      CloseHost(window);
    break;
  default:
    break;
  }
}

// The screen window has no widget of its own, so Qt's active window stands in for it while the
// main frame exists, and the result may be null. For a null window *kind stays untouched, so
// callers have to initialise it.
QWidget* XinWindowHostGet(XinWindow* window, XinNativeKind* kind) {
  if (!window)
    return nullptr;
  if (kind)
    *kind = window->kind;
  if (window->kind == XinNativeKind::Screen)
    return Frame() ? QApplication::activeWindow() : nullptr;
  return window->host;
}

int32_t XinWindowKindGet(XinWindow* window) {
  return window ? window->definition_kind : 0;
}

// Puts the child at the front, so the list runs from newest to oldest. The child must not be in a
// list already, since its next_sibling is overwritten, and its parent field is left to the caller.
void XinWindowChildAdd(XinWindow* parent, XinWindow* child) {
  if (!parent || !child)
    return;
  child->next_sibling = parent->first_child;
  parent->first_child = child;
  ++parent->child_count;
}

void XinWindowChildRemove(XinWindow* parent, XinWindow* child) {
  if (!parent || !parent->first_child)
    return;
  if (parent->own_vertical_bar == child)
    parent->own_vertical_bar = nullptr;
  if (parent->own_horizontal_bar == child)
    parent->own_horizontal_bar = nullptr;
  // Walks the links themselves and not the records, so removing the first child needs no special
  // case. A child that is not in the list changes nothing here.
  for (XinWindow** link = &parent->first_child; *link; link = &(*link)->next_sibling)
    if (*link == child) {
      *link = child->next_sibling;
      child->next_sibling = nullptr;
      return;
    }
}

void XinWindowOwnScrollBarSet(XinWindow* parent, XinWindow* bar) {
  if (!parent || !bar)
    return;
  if (bar->definition_kind == XinDefVScrollBar)
    parent->own_vertical_bar = bar;
  else
    parent->own_horizontal_bar = bar;
}

void XinWindowChildrenDestroy(XinWindow* window) {
  if (!window)
    return;
  for (XinWindow* child = window->first_child; child;) {
    // Read before the destruction, which frees the record of a control at once.
    XinWindow* next = child->next_sibling;
    XinWindowDestroy(child);
    child = next;
  }
}

void XinWindowPendingTitleSet(XinWindow* window, const char* text) {
  if (window)
    window->pending_title = QString::fromLocal8Bit(text ? text : "");
}

// Hands out the pending title and clears it, so a second call gives "". The text lies in a static
// buffer and holds only until the next call, which replaces it.
const char* XinWindowPendingTitleTake(XinWindow* window) {
  static QByteArray taken;
  taken = window ? window->pending_title.toLocal8Bit() : QByteArray();
  if (window)
    window->pending_title.clear();
  return taken.constData();
}

// Takes the focus state from the active windows but does not enter the new one; callers set
// active_docked_window themselves. A null window leaves the active MDI window alone. The result is
// false when the window is already the active docked one, or when it is null and nothing was
// docked.
bool XinActiveWindowSwitch(XinWindow* window) {
  XinHostState& state = XinHost();
  if (window && state.active_mdi_window) {
    XinWindow* mdi = state.active_mdi_window;
    // Cleared before the call, as OnKillFocus can come back into this function and would otherwise
    // find the same window still active.
    state.active_mdi_window = nullptr;
    if (mdi->core)
      mdi->core->OnKillFocus(nullptr);
  }
  if (window && window == state.active_docked_window)
    return false;
  if (!state.active_docked_window)
    return window != nullptr;
  XinWindow* docked = state.active_docked_window;
  state.active_docked_window = nullptr;
  if (docked->core)
    docked->core->OnKillFocus(nullptr);
  return true;
}

// Chooses the parent for a dialog: the widget with the focus, or the main frame when there is
// none. A pop-up of mode 3 or 4 is passed over, because a mode 3 one closes on losing the focus,
// which opening the dialog would cause.
QWidget* XinDialogOwnerGet() {
  CMainFrame* main = Frame();
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !XinMainWindowGet())
    return main;
  const XinWindow* window = XinWindowRecordOf(focus);
  if (window && window->kind == XinNativeKind::Popup && (window->mode == 3 || window->mode == 4))
    return main;
  return focus;
}

// Closing destroys the print window, and a query that asks lifts the host's refusal to let the
// session end; other events are ignored.
void XinPrintWindowEvent(XinWindow* window, XinEvent* event) {
  if (event->type == XinEventClose)
    XinWindowDestroy(window);
  else if (event->type == XinEventQuery && event->query.ask)
    XinAppQuitAllow();
}

bool XinHostIsScrollBar(const QWidget* host) {
  const XinWindow* window = XinWindowRecordOf(host);
  return window && window->kind == XinNativeKind::ScrollBar;
}

bool XinHostIsButton(const QWidget* host) {
  const XinWindow* window = XinWindowRecordOf(host);
  return window && (window->kind == XinNativeKind::PushButton || window->kind == XinNativeKind::RadioButton ||
                    window->kind == XinNativeKind::CheckBox);
}

// Finds nothing for any name, in keeping with XinWindowCreate, which makes no ActiveX window.
const XinActiveXMember* XinActiveXMemberFind(XinWindow*, const char*) {
  return nullptr;
}

void XinModalLoopEnd() {
  // Without a running loop the mark must stay clear, or the next mode 2 pop-up would skip its loop
  // and return at once.
  if (g_loops.empty())
    return;
  XinHost().modal_end = 1;
  g_loops.back()->quit();
}
