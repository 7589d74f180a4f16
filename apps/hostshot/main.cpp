// Opens the client's main frame with one document window (a workbook tab), a
// pop-up and a docking bar, each painting its own surface through the native
// events it receives, and saves a screenshot of the whole screen; it fails
// when one of the three does not show in its colour there.
//
// Usage: host_screenshot <file.png> [milliseconds before the shot, default 1500]
#include "host/frame/CMainFrame.h"
#include "host/frame/CROVEDOApp.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Painting and the final check share these three colours. They differ from each other and from the
// main window's slate 0x708090, so a single pixel tells which window is showing.
const QColor kDocumentColour(0xFF, 0xF8, 0xDC), kPopupColour(0xE0, 0xFF, 0xE0), kDockColour(0xDD, 0xE8, 0xFF);

// The main window is painted on the MDI client area of the frame, any other window on its own host
// widget; null when there is no such widget.
XIDC* SurfaceOf(XinWindow* window) {
  if (window->kind == XinNativeKind::Main)
    return &XinHost().main_frame->MdiClient()->DC();
  XinHostWidget* host = XinHostWidgetOf(window->host);
  return host ? &host->DC() : nullptr;
}

// Takes the client rectangle's right and bottom as width and height, so it counts on an origin of
// 0, 0. Without a surface or an active painter nothing is drawn.
void Paint(XinWindow* window, const QColor& colour, const QString& text) {
  XIDC* dc = SurfaceOf(window);
  if (!dc || !dc->Painter())
    return;
  XinRect client{};
  XinWindowRectGet(window, &client);
  QPainter* painter = dc->Painter();
  painter->fillRect(QRect(0, 0, client.right, client.bottom), colour);
  // The drawing tools' brush fills rectangles: draw the frame hollow.
  painter->setBrush(Qt::NoBrush);
  painter->setPen(Qt::black);
  // In a client 300 wide the vertical lines fall at x = 4 and x = 295, four pixels from either
  // edge. The point (12, 12) that main samples is thus inside the frame, on plain fill.
  painter->drawRect(QRect(4, 4, client.right - 9, client.bottom - 9));
  painter->drawText(QRect(0, 0, client.right, client.bottom), Qt::AlignCenter, text);
}

void Handler(XinWindow* window, XinEvent* event) {
  switch (event->type) {
  case XinEventUpdate:
    switch (window->kind) {
    case XinNativeKind::Main: Paint(window, QColor(0x70, 0x80, 0x90), QStringLiteral("Main window")); break;
    case XinNativeKind::MdiChild: Paint(window, kDocumentColour, QStringLiteral("Document window")); break;
    case XinNativeKind::Popup: Paint(window, kPopupColour, QStringLiteral("Pop-up")); break;
    case XinNativeKind::DockBar: Paint(window, kDockColour, QStringLiteral("Docking bar")); break;
    default: break;
    }
    break;
  case XinEventClose:
    // Closing the main window ends the program; closing another one destroys that window alone.
    if (window->kind == XinNativeKind::Main)
      XinAppQuit();
    else
      XinWindowDestroy(window);
    break;
  default:
    break;
  }
}

void Registration(XinSystemSetup* setup) {
  // Static because the setup record keeps a pointer to it after this function returns.
  static int32_t rect[4] = {0, 0, 740, 1000};
  setup->title = "krcorvel";
  setup->app_name = "krcorvel";
  setup->event_handler = Handler;
  setup->initial_rect = rect;
  setup->status_bar = 1;
  setup->workbook_mode = 1;
}

// The definition stores the rect and title pointers, not copies, so both must outlive its use.
XinWindowDef Definition(int32_t border, int32_t mode, XinRect* rect, const char* title) {
  XinWindowDef def;
  // Fields not set here or by the caller, such as sheet_tab and dock_side, stay zero.
  std::memset(&def, 0, sizeof def);
  def.border = border;
  def.mode = mode;
  def.rect = rect;
  def.title = title;
  def.visible = def.enabled = def.caption = def.close_box = 1;
  def.back_color = 0xFFFFFF;
  def.handler = Handler;
  return def;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <file.png> [milliseconds]\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  CROVEDOApp host;
  if (!host.InitInstance(argc, argv, Registration))
    return 1;
  XinRect documentRect{20, 20, 320, 460};
  XinWindowDef document = Definition(3, 0, &documentRect, "Orders");
  document.sheet_tab = 1;
  XinWindow* documentWindow = nullptr;
  XinWindowCreate(&documentWindow, &document);
  XinRect dockRect{0, 0, 400, 220};
  XinWindowDef dock = Definition(5, 0, &dockRect, "Shortcuts");
  dock.dock_side = 4;
  dock.dock_sides = 16;
  XinWindow* dockWindow = nullptr;
  XinWindowCreate(&dockWindow, &dock);
  XinRect popupRect{260, 420, 460, 760};
  XinWindowDef popup = Definition(3, 1, &popupRect, "Customer");
  XinWindow* popupWindow = nullptr;
  XinWindowCreate(&popupWindow, &popup);
  const QString path = QString::fromLocal8Bit(argv[1]);
  const int delay = argc > 2 ? std::atoi(argv[2]) : 1500;
  // Stays a failure if the event loop ends before the timer has fired.
  int status = 1;
  // Capturing by reference works because exec() below keeps main's locals alive while the timer
  // runs.
  QTimer::singleShot(delay, [&] {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    status = shot.save(path) ? 0 : 1;
    std::printf("%s: %dx%d\n", argv[1], shot.width(), shot.height());
    // Each window must show on the screen in its own colour.
    const QImage screen = shot.toImage();
    const struct {
      XinWindow* window;
      QColor colour;
    } shown[] = {{documentWindow, kDocumentColour}, {popupWindow, kPopupColour}, {dockWindow, kDockColour}};
    for (const auto& entry : shown) {
      // A window that was not created, or has no host, gets (-1, -1). That lies outside the image,
      // so contains() fails and the pixel is never read.
      const QPoint at = entry.window && entry.window->host ? entry.window->host->mapToGlobal(QPoint(12, 12)) : QPoint(-1, -1);
      const bool there = screen.rect().contains(at) && QColor(screen.pixel(at)) == entry.colour;
      if (!there) {
        std::fprintf(stderr, "%s: the window of colour %s does not show at (%d, %d)\n", argv[1],
                     entry.colour.name().toLatin1().constData(), at.x(), at.y());
        // One missing window fails the run even though the picture was saved; the loop goes on so
        // that each missing one is reported.
        status = 1;
      }
    }
    QCoreApplication::exit(status);
  });
  QApplication::exec();
  return status;
}
