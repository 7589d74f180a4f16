/*
 * Reports and changes what a window looks like from outside: its rectangles, title, icon and show
 * state, its repainting and scrolling, its timers and its scroll bars. A window record is resolved
 * to one of two widgets, the client widget that coordinates and painting refer to or the frame
 * widget that is placed, shown and titled. The main window is the special case, with the MDI
 * viewport as its client and the main frame as its frame. The screen is a record too, but calls
 * answer for it from the primary screen or leave it alone. Scroll bars keep the caller's range
 * beside the different one that Qt is given.
 */
#include "host/native/XinGeometry.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XIDC.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinActivate.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinTimers.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinQtRect.h"
#include "host/native/XinWindowRecord.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTabBar>

#include <algorithm>
#include <cstring>

namespace {

CMainFrame* Frame() {
  return XinHost().main_frame.data();
}

bool IsScreen(const XinWindow* window) {
  return window && window->kind == XinNativeKind::Screen;
}

//! The widget a window's client coordinates refer to (the MDI viewport for the main window).
QWidget* ClientWidget(XinWindow* window) {
  if (!window)
    return nullptr;
  if (window->kind == XinNativeKind::Main)
    return Frame() ? Frame()->MdiClient()->viewport() : nullptr;
  return window->host;
}

//! The widget that frames a window: the main frame for the main window.
QWidget* FrameWidget(XinWindow* window) {
  // The window is read without a null test, so callers have to rule out null first.
  return window->kind == XinNativeKind::Main ? static_cast<QWidget*>(Frame()) : XinHostFrameOf(window);
}

XinRect Wrap(const XinRect& rect) {
  return XinRect{XinWrap16(rect.top), XinWrap16(rect.left), XinWrap16(rect.bottom), XinWrap16(rect.right)};
}

//! Moves the pixels of the area of the image by (dx, dy), clipped to the area.
//! A 32-bit image inside whose bounds the area lies has its rows moved in
//! place, which a console scrolling at every line needs: a copy of the area
//! drawn back would move every pixel twice more.
void ScrollImageArea(QImage& image, const QRect& area, int32_t dx, int32_t dy) {
  // The part of the moved area that still lies inside it. For an area of 100 rows and dy = -16
  // these are rows 0 to 83, filled from rows 16 to 99. A shift as large as the area leaves nothing
  // to move.
  const QRect target = area.translated(dx, dy).intersected(area);
  if (target.isEmpty())
    return;
  // The fast path below counts four bytes to a pixel and does no bounds checks, so other depths
  // and areas reaching past the image are moved through a copy.
  if (image.depth() != 32 || !image.rect().contains(area)) {
    const QImage moved = image.copy(area);
    QPainter painter(&image);
    painter.setClipRect(area);
    painter.drawImage(area.topLeft() + QPoint(dx, dy), moved);
    return;
  }
  const QRect source = target.translated(-dx, -dy);
  // bits() detaches the image if its data is shared, so the pointer is taken once, before the
  // first row is moved.
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const auto rowBytes = static_cast<size_t>(target.width()) * 4;
  const auto moveRow = [&](int32_t row) {
    // When dy is 0 the source and target lie in the same row and can overlap, which memmove allows
    // and memcpy does not.
    std::memmove(bits + (target.top() + row) * stride + target.left() * 4,
                 bits + (source.top() + row) * stride + source.left() * 4, rowBytes);
  };
  // Rows are taken in the order that reads each before it is written over.
  if (dy <= 0) {
    for (int32_t row = 0; row < target.height(); ++row)
      moveRow(row);
  } else {
    // With dy = 1, starting at the top would write row 0 over row 1 and then carry that same row
    // all the way down.
    for (int32_t row = target.height() - 1; row >= 0; --row)
      moveRow(row);
  }
}

//! Where the client area of a frame starts in its widget: a main frame's menu bar lies inside
//! the widget but, as on other platforms, outside the client area.
QPoint FrameClientOrigin(QWidget* reference) {
  auto* frame = qobject_cast<QMainWindow*>(reference);
  const QWidget* menu = frame ? frame->menuWidget() : nullptr;
  // A visible menu at y = 0 that is 22 high puts the origin at (0, 22). A hidden menu, or one in a
  // window of its own, takes no room and leaves it at (0, 0).
  return menu && menu->isVisible() && !menu->isWindow() ? QPoint(0, menu->y() + menu->height()) : QPoint();
}

XinRect ScreenRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return XinRect{};
  // The task bar is whatever the available geometry leaves out; the origin stays (0, 0).
  const QRect available = screen->availableGeometry();
  // XinRect runs top, left, bottom, right, so the height comes before the width. A 1920 by 1080
  // screen with a 40-pixel task bar gives 0, 0, 1040, 1920.
  return XinRect{0, 0, available.height(), available.width()};
}

} // namespace

int32_t XinMetricGet(int32_t index) {
  // Icon size, screen size and resolution are looked up; the other answers are fixed numbers,
  // whatever the style. Metrics 2 and 3 are also what XinWindowRectGet takes off for a window's
  // own scroll bars, so changing them changes client sizes.
  switch (index) {
  case 0:
  case 1: return QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize); // icon height and width
  case 2: return 16; // horizontal scroll-bar height
  case 3: return 16; // vertical scroll-bar width, never below 16
  case 4:
  case 5: {
    // The whole screen, task bar included.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return !screen ? 0 : index == 4 ? screen->geometry().height() : screen->geometry().width();
  }
  case 6: return 3;  // fixed frame height plus edge
  case 7: return 3;  // fixed frame width plus edge
  case 8: return 4;  // sizing frame height plus edge
  case 9: return 4;  // sizing frame width plus edge
  case 10:
  case 11: return 1; // fixed frame (the edge is 2 more)
  case 12:
  case 13: return 2; // sizing frame
  case 14: return 19; // menu bar height
  case 15: return 19; // caption height
  case 16: return 15; // small caption height
  case 17:
  case 18: return 16; // scroll-bar thumb, as long as the bar is wide
  case 19:
  case 20: {
    // Pixels per inch of the MDI client's device.
    CMainFrame* frame = Frame();
    // The resolution is that of the MDI viewport, so without a main frame the answer is 0 and
    // callers must not divide by it untested.
    if (!frame || !frame->MdiClient())
      return 0;
    const QWidget* viewport = frame->MdiClient()->viewport();
    return index == 19 ? viewport->logicalDpiX() : viewport->logicalDpiY();
  }
  default: return 0;
  }
}

XinWindow* XinScreenWindowGet() {
  return XinHost().screen_window;
}

XinWindow* XinTaskWindowGet() {
  // The same record as XinScreenWindowGet returns; callers cannot tell the two apart.
  return XinHost().screen_window;
}

XinWindow* XinMainWindowGet() {
  CMainFrame* frame = Frame();
  return frame ? XinWindowRecordOf(frame) : nullptr;
}

XinWindow* XinWindowFrameGet(XinWindow* window) {
  if (!window)
    return nullptr;
  // Document windows and docked ones belong to the main window, controls to their parent, and
  // kinds not listed to the screen. A control's parent counts when it carries the window tag;
  // otherwise the result is null.
  switch (window->kind) {
  case XinNativeKind::MdiChild:
  case XinNativeKind::DockBar:
  case XinNativeKind::Child:
  case XinNativeKind::DockView:
    return XinMainWindowGet();
  case XinNativeKind::ScrollBar:
  case XinNativeKind::PushButton:
  case XinNativeKind::RadioButton:
  case XinNativeKind::CheckBox:
  case XinNativeKind::Animation:
  case XinNativeKind::ActiveX:
    return window->parent && window->parent->tag == kXinWindowTag ? window->parent : nullptr;
  default:
    return XinScreenWindowGet();
  }
}

intptr_t XinWindowHwndGet(XinWindow* window) {
  if (!window || IsScreen(window) || !window->host)
    return -1;
  // Asking Qt for the id creates a native window for the widget if it has none yet, so this is
  // more than a plain read.
  return intptr_t(window->host->winId());
}

intptr_t XinWindowAppDataGet(XinWindow* window) {
  if (!window || IsScreen(window))
    return -1;
  return window->app_data;
}

void XinWindowAppDataSet(XinWindow* window, intptr_t data) {
  if (window && !IsScreen(window))
    window->app_data = data;
}

void XinWindowUpdateSuspend(XinWindow*, int16_t) {}

namespace {

//! The page of a pop-up window that draws on a printer, or null.
QPaintDevice* PrinterPageOf(XinWindow* window) {
  if (window->kind != XinNativeKind::Popup)
    return nullptr;
  XIDC* dc = XinWindowDrawContextGet(window);
  return dc && dc->IsPrinter() ? dc->Device() : nullptr;
}

} // namespace

// The result is in client coordinates and therefore starts at (0, 0). A null return leaves the
// caller's rectangle untouched.
XinRect* XinWindowRectGet(XinWindow* window, XinRect* rect) {
  if (!window || !rect)
    return nullptr;
  if (IsScreen(window)) {
    *rect = ScreenRect();
    return rect;
  }
  // A pop-up that draws on a printer page or into a bitmap measures that.
  if (QPaintDevice* page = PrinterPageOf(window)) {
    *rect = Wrap(XinRect{0, 0, page->height(), page->width()});
    return rect;
  }
  if (window->kind == XinNativeKind::Popup && window->bitmap) {
    *rect = Wrap(XinRect{0, 0, window->bitmap->image.height(), window->bitmap->image.width()});
    return rect;
  }
  QWidget* client = ClientWidget(window);
  if (!client)
    return nullptr;
  // The window's own scroll bars lie outside its client area.
  int width = client->width(), height = client->height();
  // Tells whether a bar record has a widget and is marked as a window's own bar. The flag decides,
  // not whether the bar is visible at the moment.
  auto windowBar = [](const XinWindow* bar) {
    return bar && bar->host && static_cast<const CXinScrollBar*>(bar->host.data())->window_bar;
  };
  // A 400 by 300 client with both bars reports 384 by 284. One smaller than its bar reports 0, not
  // a negative size.
  if (windowBar(window->own_vertical_bar))
    width -= XinMetricGet(3);
  if (windowBar(window->own_horizontal_bar))
    height -= XinMetricGet(2);
  *rect = Wrap(XinRect{0, 0, std::max(height, 0), std::max(width, 0)});
  return rect;
}

XinRect* XinWindowOuterRectGet(XinWindow* window, XinRect* rect) {
  if (!window || !rect)
    return nullptr;
  if (IsScreen(window)) {
    *rect = ScreenRect();
    return rect;
  }
  if (QPaintDevice* page = PrinterPageOf(window)) {
    *rect = Wrap(XinRect{0, 0, page->height(), page->width()});
    return rect;
  }
  QWidget* frame = FrameWidget(window);
  if (!frame)
    return nullptr;
  QRect outer = frame->frameGeometry();
  // Frames inside another widget are given relative to the main frame's client origin; the main
  // frame and top-level frames keep screen coordinates. A frame at (10, 30) whose parent sits at
  // (0, 50) in the main frame, under a menu 22 high, is reported at (10, 58).
  if (window->kind != XinNativeKind::Main && !frame->isWindow() && frame->parentWidget()) {
    QWidget* reference = Frame() ? static_cast<QWidget*>(Frame()) : frame->parentWidget();
    outer.moveTopLeft(frame->parentWidget()->mapTo(reference, outer.topLeft()) - FrameClientOrigin(reference));
  }
  *rect = Wrap(XinRectFromQt(outer));
  return rect;
}

namespace {

//! Gives a docked document window's client the wanted size in the dimension
//! its bar keeps for its state: the floating size while floating, the height
//! when docked at the top or bottom, the width when docked at a side.
void DockedSizeApply(XinWindow* window, QDockWidget* dock, const QSize& wanted) {
  CMainFrame* main = Frame();
  if (!main)
    return;
  QWidget* host = window->host;
  // Cleared while the size is being changed and set again at the end, so code that runs during the
  // resize can tell the two states apart.
  window->dock_size_applied = 0;
  // What the dock adds around the client, such as its title. If that is 30 in height, a wanted
  // client height of 200 asks for a dock of 230.
  const QSize extra = dock->size() - host->size();
  if (dock->isFloating()) {
    dock->resize(wanted + extra);
  } else {
    const Qt::DockWidgetArea area = main->dockWidgetArea(dock);
    const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    // Qt resizes docks along one direction per call. The other dimension of a docked window
    // follows from the main frame's layout, so the wanted value for it is dropped here.
    main->resizeDocks({dock}, {across ? wanted.height() + extra.height() : wanted.width() + extra.width()},
                      across ? Qt::Vertical : Qt::Horizontal);
  }
  window->dock_size_applied = 1;
}

} // namespace

void XinWindowRectSet(XinWindow* window, const XinRect* rect) {
  // A docking bar is placed by its bar alone.
  if (!rect || !window || !window->host || IsScreen(window) || window->kind == XinNativeKind::DockBar)
    return;
  // Set before the kinds part ways, so it is also recorded for docked views, whose position is
  // ignored below.
  window->rect_set = 1;
  QWidget* host = window->host;
  QWidget* frame = XinHostFrameOf(window);
  const QRect wanted = XinRectToQt(*rect);
  // A docked view takes over the size alone; where it sits is left to its dock.
  if (window->kind == XinNativeKind::DockView) {
    if (auto* dock = qobject_cast<QDockWidget*>(frame))
      DockedSizeApply(window, dock, wanted.size());
    return;
  }
  if (frame == host) {
    host->setGeometry(wanted);
    return;
  }
  // Widen the rectangle by the frame as it stands, so the client area covers it.
  const QPoint clientTopLeft = host->mapTo(frame, QPoint(0, 0));
  const QSize extra = frame->size() - host->size();
  // With the client at (4, 23) in a frame 8 wider and 27 taller than it, a wanted client of 300 by
  // 200 at (100, 100) gives a frame of 308 by 227 at (96, 77).
  const QRect place(wanted.left() - clientTopLeft.x(), wanted.top() - clientTopLeft.y(),
                    wanted.width() + extra.width(), wanted.height() + extra.height());
  if (auto* document = qobject_cast<QMdiSubWindow*>(frame))
    XinMdiFramePlace(*document, place);
  else
    frame->setGeometry(place);
}

void XinMdiFramePlace(QMdiSubWindow& frame, const QRect& place) {
  // Qt would enlarge a geometry smaller than the minimum size, so the minimum is lowered before
  // the frame is placed. A hint of 120 by 40 and a place of 80 by 200 give a minimum of 80 by 40;
  // neither side goes below 1.
  frame.setMinimumSize(frame.minimumSizeHint().boundedTo(place.size()).expandedTo(QSize(1, 1)));
  frame.setGeometry(place);
}

void XinWindowShow(XinWindow* window, int16_t show) {
  if (!window || IsScreen(window) || !window->host)
    return;
  QWidget* frame = XinHostFrameOf(window);
  // XinWindowTitleSet holds back the title of a docked view that is still being created. It is
  // applied here, before the view appears; an empty one changes nothing.
  if (window->kind == XinNativeKind::DockView && show) {
    const char* title = XinWindowPendingTitleTake(window);
    if (*title)
      XinWindowTitleSet(window, title);
  }
  frame->setVisible(show != 0);
  // Qt remembers an explicit hide on a child widget, and showing its parent does not undo that.
  // The host therefore has to be switched along with its frame.
  if (frame != window->host)
    window->host->setVisible(show != 0);
}

void XinWindowRaise(XinWindow* window) {
  if (QWidget* frame = XinHostFrameOf(window))
    frame->raise();
}

void XinWindowEnable(XinWindow* window, int16_t enable) {
  if (QWidget* frame = XinHostFrameOf(window))
    frame->setEnabled(enable != 0);
}

void XinWindowMinSizeSet(XinWindow* window, XinPoint size) {
  if (!window || !window->host)
    return;
  QWidget* frame = XinHostFrameOf(window);
  const QSize extra = frame == window->host.data() ? QSize() : frame->size() - window->host->size();
  window->min_track_width = size.h + extra.width();
  window->min_track_height = size.v + extra.height();
  window->host->setMinimumSize(size.h, size.v);
}

const char* XinWindowTitleGet(XinWindow* window) {
  char* buffer = XinMessageBuffer();
  buffer[0] = 0;
  QWidget* frame = window && window->kind == XinNativeKind::Main ? static_cast<QWidget*>(Frame())
                                                                 : XinHostFrameOf(window);
  if (!frame || !buffer)
    return buffer ? buffer : "";
  // The cut counts bytes of the local encoding, not characters. With its closing zero, which the
  // copy includes, the title takes up to 100 bytes of the buffer.
  const QByteArray title = frame->windowTitle().toLocal8Bit().left(99);
  std::memcpy(buffer, title.constData(), size_t(title.size()) + 1);
  return buffer;
}

void XinWindowTitleSet(XinWindow* window, const char* title) {
  if (!window || IsScreen(window))
    return;
  const QString text = QString::fromLocal8Bit(title ? title : "");
  // The main window's title goes through the frame and is not kept in the record's title field.
  if (window->kind == XinNativeKind::Main) {
    if (CMainFrame* frame = Frame())
      frame->SetFrameTitle(title, false);
    return;
  }
  // Held until XinWindowShow first shows the view, which passes it back through this function.
  if (window->kind == XinNativeKind::DockView && window->in_creation) {
    XinWindowPendingTitleSet(window, title);
    return;
  }
  // Kept in the record even when there is no frame widget to display it.
  window->title = text;
  if (QWidget* frame = XinHostFrameOf(window))
    frame->setWindowTitle(text);
}

void XinWindowStatusTextSet(XinWindow* window, const char* text) {
  if (!window || IsScreen(window))
    return;
  // The record keeps the whole text, with null stored as empty, even when there is no main frame
  // to show it or the frame's buffer cuts it short.
  window->status_text = text ? text : "";
  CMainFrame* frame = Frame();
  if (!frame)
    return;
  // The frame keeps the message shown, as for the status texts of mouse moves.
  std::strncpy(frame->status_message, window->status_text.c_str(), sizeof frame->status_message - 1);
  // strncpy writes no closing zero when the text fills the space it is given, so the last byte is
  // set by hand.
  frame->status_message[sizeof frame->status_message - 1] = 0;
  frame->SetStatusText(frame->status_message);
}

const char* XinWindowStatusTextGet(XinWindow* window) {
  // Points into the record's own string, so it holds until the next status text is set for this
  // window or the record goes.
  return window ? window->status_text.c_str() : "";
}

void XinWindowIconSet(XinWindow* window, const char* name, int16_t on_window, int16_t on_tab) {
  if (!window || window->kind != XinNativeKind::MdiChild || (!on_window && !on_tab))
    return;
  auto* frame = qobject_cast<QMdiSubWindow*>(XinHostFrameOf(window));
  if (!frame)
    return;
  // An empty name, or one that does not load, falls back to the program's icon.
  XinIcon* named = name && *name ? XinIconLoad(name) : nullptr;
  const QIcon icon = named ? named->icon : XinAppIconGet();
  // A tabbed MDI area shows a window's tab in the order the windows were made.
  QMdiArea* area = frame->mdiArea();
  QTabBar* tabs = area && area->viewMode() == QMdiArea::TabbedView ? area->findChild<QTabBar*>() : nullptr;
  // The tab is found by the window's place in creation order. In a view without tabs the index is
  // -1, and the tab is left alone below.
  const int index = tabs ? int(area->subWindowList(QMdiArea::CreationOrder).indexOf(frame)) : -1;
  const bool hasTab = tabs && index >= 0 && index < tabs->count();
  // Read before the window's icon changes, because a tabbed QMdiArea passes a new window icon on
  // to the tab. Writing the old one back keeps a change meant for the window alone off its tab.
  const QIcon tabIcon = hasTab ? tabs->tabIcon(index) : QIcon();
  if (on_window)
    frame->setWindowIcon(icon);
  if (hasTab)
    tabs->setTabIcon(index, on_tab ? icon : tabIcon);
}

void XinAppWindowStateSet(int32_t state) {
  CMainFrame* frame = Frame();
  if (!frame)
    return;
  switch (state) {
  case 0: frame->showNormal(); break;
  case 1: frame->showMinimized(); break;
  case 2: frame->showMaximized(); break;
  default: break;
  }
}

int32_t XinWindowShowStateGet(XinWindow* window) {
  QWidget* frame = window && !IsScreen(window) ? FrameWidget(window) : nullptr;
  if (!frame)
    return XinShowNormal;
  // Tested first because Qt can report a window as minimized and maximized at once, when it was
  // minimized from the maximized state.
  if (frame->isMinimized())
    return XinShowMinimized;
  return frame->isMaximized() ? XinShowMaximized : XinShowNormal;
}

void XinWindowShowStateSet(XinWindow* window, int32_t state) {
  QWidget* frame = window && !IsScreen(window) ? FrameWidget(window) : nullptr;
  if (!frame)
    return;
  switch (state) {
  case XinShowNormal: frame->showNormal(); break;
  case XinShowMinimized: frame->showMinimized(); break;
  case XinShowMaximized: frame->showMaximized(); break;
  default: break;
  }
}

void XinWindowPointsTranslate(XinWindow* from, XinWindow* to, XinPoint* points, int32_t count) {
  QWidget* source = IsScreen(from) ? nullptr : ClientWidget(from);
  QWidget* target = IsScreen(to) ? nullptr : ClientWidget(to);
  // Points go through global coordinates, and a screen or a window without a widget skips its
  // half, so its points count as global. From a client at (100, 50), the point (10, 10) is (110,
  // 60) globally; in a client at (30, 40) it becomes (80, 20). The points are overwritten in
  // place.
  for (int32_t index = 0; index < count; ++index) {
    QPoint point = XinPointToQt(points[index]);
    if (source)
      point = source->mapToGlobal(point);
    if (target)
      point = target->mapFromGlobal(point);
    points[index] = XinPointFromQt(point);
  }
}

void XinWindowRectTranslate(XinWindow* from, XinWindow* to, XinRect* rect) {
  // XinPoint takes v before h. Both corners go through the same shift, so two are enough to carry
  // the rectangle over.
  XinPoint corners[2] = {{rect->top, rect->left}, {rect->bottom, rect->right}};
  XinWindowPointsTranslate(from, to, corners, 2);
  *rect = XinRect{corners[0].v, corners[0].h, corners[1].v, corners[1].h};
}

int16_t XinRectEmpty(const XinRect& rect) {
  // Zero extent and inverted edges both count as empty.
  return rect.top < rect.bottom && rect.left < rect.right ? 0 : 1;
}

XinRect* XinRectIntersect(XinRect* out, const XinRect* a, const XinRect* b) {
  // Collected in a local first, so out may be the same rectangle as a or b. For a from 0 to 10 and
  // b from 20 to 30 the edges cross; the result then collapses to an empty rectangle at the
  // top-left corner of a, not at that of b.
  XinRect both{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
               std::min(a->right, b->right)};
  if (XinRectEmpty(both))
    both = XinRect{a->top, a->left, a->top, a->left};
  *out = both;
  return out;
}

// Empty rectangles are not skipped: an all-zero one joined with 10, 10, 20, 20 gives 0, 0, 20, 20.
XinRect* XinRectUnion(XinRect* out, const XinRect* a, const XinRect* b) {
  *out = XinRect{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                 std::max(a->right, b->right)};
  return out;
}

int16_t XinRectPointContained(const XinRect* rect, const XinPoint* point) {
  // The bottom and right edges count as inside, so two rectangles that share an edge both contain
  // the points on it, and a rectangle without extent still contains its corner.
  return point->v >= rect->top && point->v <= rect->bottom && point->h >= rect->left && point->h <= rect->right;
}

void XinWindowUpdate(XinWindow* window) {
  // repaint() paints the whole client before it returns, whereas XinWindowRectInvalidate leaves
  // the painting for later.
  if (QWidget* client = IsScreen(window) ? nullptr : ClientWidget(window))
    client->repaint();
}

void XinWindowPaintPending(XinWindow* window) {
  QWidget* client = IsScreen(window) ? nullptr : ClientWidget(window);
  if (!client)
    return;
  // The top-level widget paints the regions still invalid in it, now.
  QEvent request(QEvent::UpdateRequest);
  // Sent rather than posted, so the painting is done on return. Qt gathers the invalid regions in
  // the top-level widget, which means that other widgets of that window with pending regions are
  // painted too.
  QCoreApplication::sendEvent(client->window(), &request);
}

void XinWindowRectInvalidate(XinWindow* window, const XinRect* rect) {
  QWidget* client = IsScreen(window) ? nullptr : ClientWidget(window);
  if (!client)
    return;
  XIDC* dc = nullptr;
  if (window->kind == XinNativeKind::Main && Frame())
    dc = &Frame()->MdiClient()->DC();
  else if (XinHostWidget* host = XinHostWidgetOf(window->host))
    dc = &host->DC();
  // The drawing context is told of the same area before Qt is asked to paint it; a null rectangle
  // stands for the whole client. For the main window it is the MDI client's context, not the
  // host's.
  if (dc)
    dc->ShownOnlyRemove(rect ? XinRectToQt(*rect) : client->rect());
  if (rect)
    client->update(XinRectToQt(*rect));
  else
    client->update();
}

int16_t XinWindowPaintNeeds(XinWindow* window, const XinRect* rect) {
  if (!window || !rect || !window->core)
    return 0;
  switch (window->kind) {
  case XinNativeKind::Main:
  case XinNativeKind::MdiChild:
  case XinNativeKind::Popup:
  case XinNativeKind::DockBar:
  case XinNativeKind::Child:
  case XinNativeKind::DockView:
    break;
  default:
    return 0;
  }
  // A printer page is not painted piece by piece through an invalid region, so whatever is asked
  // about needs drawing.
  if (PrinterPageOf(window))
    return 1;
  const QRect paint = window->core->PaintRect();
  // With no paint rectangle to compare against, the answer is to draw.
  if (paint.isNull())
    return 1;
  const XinRect area = XinRectFromQt(paint);
  // Touching edges count as an overlap: a rectangle that ends at 100 needs painting when the area
  // starts at 100. A borderline case is thus drawn once too often rather than left out.
  return rect->bottom >= area.top && rect->top <= area.bottom && rect->right >= area.left && rect->left <= area.right;
}

void XinWindowRectScroll(XinWindow* window, const XinRect* rect, int32_t dx, int32_t dy) {
  QWidget* client = IsScreen(window) ? nullptr : ClientWidget(window);
  if (!client || !rect || !window->core)
    return;
  XinWindowCaretHide(window);
  QRect area = XinRectToQt(*rect).intersected(client->rect());
  // QRect's bottom is inclusive, hence the 1: a bar whose top is at 284 leaves rows up to 283 to
  // scroll. Without these limits the contents would move in under the bars.
  if (window->own_horizontal_bar && window->own_horizontal_bar->host)
    area.setBottom(std::min(area.bottom(), window->own_horizontal_bar->host->geometry().top() - 1));
  if (window->own_vertical_bar && window->own_vertical_bar->host)
    area.setRight(std::min(area.right(), window->own_vertical_bar->host->geometry().left() - 1));
  XIDC* dc = nullptr;
  if (window->kind == XinNativeKind::Main && Frame())
    dc = &Frame()->MdiClient()->DC();
  else if (XinHostWidget* host = XinHostWidgetOf(window->host))
    dc = &host->DC();
  if (dc) {
    // Move the pixels in the surface; the uncovered part is repainted.
    dc->EnsureSize(client->size());
    ScrollImageArea(dc->Surface(), area, dx, dy);
  }
  QRegion uncovered(area);
  // What the shifted pixels did not fill. An area of 100 rows moved up by 16 leaves rows 84 to 99;
  // a shift larger than the area leaves all of it to repaint.
  uncovered -= QRegion(area.translated(dx, dy)).intersected(QRegion(area));
  client->repaint(uncovered);
}

int32_t XinWindowTimerSet(XinWindow* window, int32_t milliseconds) {
  if (!window || !window->host)
    return -1;
  XinHostWidget* host = window->kind == XinNativeKind::Main ? nullptr : XinHostWidgetOf(window->host);
  // Windows with a host widget of their own carry their timers there; the main window and other
  // hosts use the client widget. XinWindowTimerKill picks its owner by the same rule, and the two
  // must stay alike for a timer to be found again.
  QObject* owner = host ? static_cast<QObject*>(host) : static_cast<QObject*>(ClientWidget(window));
  if (!owner)
    return -1;
  // One counter serves the windows of the whole program, so two windows do not get the same id
  // from here. The id is used up even before the timer starts.
  const int32_t id = ++XinHost().timer_counter;
  XinTimerStart(owner, window, id, milliseconds);
  return id;
}

void XinWindowTimerKill(XinWindow* window, int32_t id) {
  if (!window || !window->host)
    return;
  XinHostWidget* host = window->kind == XinNativeKind::Main ? nullptr : XinHostWidgetOf(window->host);
  QObject* owner = host ? static_cast<QObject*>(host) : static_cast<QObject*>(ClientWidget(window));
  XinWindowTimerStop(owner, id);
}

namespace {

CXinScrollBar* BarOf(XinWindow* window, int16_t vertical) {
  if (!window)
    return nullptr;
  switch (window->kind) {
  case XinNativeKind::ScrollBar:
    // A scroll-bar control is itself the bar, so the vertical flag plays no part. For the window
    // kinds below it chooses between their two own bars, either of which may be missing.
    return static_cast<CXinScrollBar*>(window->host.data());
  case XinNativeKind::Main:
  case XinNativeKind::MdiChild:
  case XinNativeKind::Popup:
  case XinNativeKind::DockBar:
  case XinNativeKind::Child:
  case XinNativeKind::DockView: {
    XinWindow* bar = vertical ? window->own_vertical_bar : window->own_horizontal_bar;
    return bar && bar->host ? static_cast<CXinScrollBar*>(bar->host.data()) : nullptr;
  }
  default:
    return nullptr;
  }
}

} // namespace

void XinScrollBarSet(XinWindow* window, int16_t vertical, int32_t minimum, int32_t maximum, int32_t proportion,
                     int32_t position) {
  CXinScrollBar* bar = BarOf(window, vertical);
  if (!bar)
    return;
  // The proportion is one less than the page. With minimum 0, maximum 99 and proportion 9 the page
  // is 10 and Qt's range becomes 0 to 90.
  const int32_t page = proportion + 1;
  // The caller's numbers are kept because Qt's range no longer holds them; XinScrollBarRangeGet
  // and XinScrollBarProportionGet answer from these fields.
  bar->win_minimum = minimum;
  bar->win_maximum = maximum;
  bar->win_page = page;
  // Keeps Qt's change signals back, so that setting the bar from the program is not taken for the
  // user scrolling.
  const QSignalBlocker quiet(bar);
  // The platform's maximum counts the page: Qt's is where the page's top can go.
  bar->setRange(minimum, std::max(minimum, maximum - page + 1));
  bar->setPageStep(page);
  // Set after the range, since Qt holds a value to the range in force: with 0 to 90, a position of
  // 95 ends up as 90.
  bar->setValue(position);
  // A page that covers the whole range leaves nothing to scroll. Minimum 0 and maximum 9 make 10
  // positions, which is not more than a page of 10, so the bar is disabled.
  bar->setEnabled(maximum - minimum + 1 > page);
}

void XinScrollBarPositionSet(XinWindow* window, int16_t vertical, int32_t position) {
  if (CXinScrollBar* bar = BarOf(window, vertical)) {
    const QSignalBlocker quiet(bar);
    bar->setValue(position);
  }
}

int32_t XinScrollBarPositionGet(XinWindow* window, int16_t vertical) {
  CXinScrollBar* bar = BarOf(window, vertical);
  // This is the position after Qt has held it to the range, which can differ from the one last
  // set.
  return bar ? bar->value() : 0;
}

void XinScrollBarRangeGet(XinWindow* window, int16_t vertical, int32_t* minimum, int32_t* maximum) {
  CXinScrollBar* bar = BarOf(window, vertical);
  // Either pointer may be null. The maximum is the one given to XinScrollBarSet, such as 99, not
  // Qt's 90; without a bar both are 0.
  if (minimum)
    *minimum = bar ? bar->win_minimum : 0;
  if (maximum)
    *maximum = bar ? bar->win_maximum : 0;
}

int32_t XinScrollBarProportionGet(XinWindow* window, int16_t vertical) {
  CXinScrollBar* bar = BarOf(window, vertical);
  // Takes back the 1 that XinScrollBarSet added, so a proportion of 9 reads back as 9.
  return bar ? bar->win_page - 1 : 0;
}
