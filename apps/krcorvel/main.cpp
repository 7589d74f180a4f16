// krcorvel: the client program. The host frame's application object starts
// the host and hands the start-up record to the client's class registration,
// inside which the client reads its command line, fetches the application
// from its server (or opens a project from disk) and opens it; then the host
// shows the main frame and runs the event loop.
#include "client/app/DemoApplication.h"
#include "client/app/RegisterAllClasses.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/graphs/XiBrGraph.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "core/XiStartup.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiControlIter.h"
#include "framework/lists/XiHierControl.h"
#include "framework/lists/XiNodeElements.h"
#include "framework/widgets/XiShortcutBar.h"
#include "host/frame/CROVEDOApp.h"
#include "host/menus/XinShortcutBar.h"
#include "host/frame/CMainFrame.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "recorder/XiBrTestRecorder.h"
#include "xi/XiObject.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMdiSubWindow>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

//! Whether a control of the tree shows the text.
bool ShowsText(XiControlImp& control, const XiString& text) {
  if (control.GetText() == text)
    return true;
  XiControlIterImp children{XiHandle<XiControlImp>(&control)};
  for (int32_t index = 0; index < children.Count(); ++index) {
    if (ShowsText(*children.At(index), text))
      return true;
  }
  return false;
}

//! Whether a control of an open window shows the text.
bool AWindowShowsText(const QString& text) {
  const XiString wanted(text.toLocal8Bit().constData());
  XiApplicationWindowIter windows;
  for (bool more = windows.First(); more; more = windows.Next()) {
    XiWindowImp* window = windows.Current();
    if (window && window->GetInterface() && ShowsText(*window->GetInterface(), wanted))
      return true;
  }
  return false;
}

//! With KR_SCREENSHOT set (the sample's test), the largest visible window is
//! saved to that PNG file once KR_SCREENSHOT_MS (default 3000) milliseconds
//! passed, and the program ends: with 0, or with 4 when KR_SCREENSHOT_TEXT is
//! set and no control of an open window shows that text (3: no shot saved).
void ArmScreenshot(QApplication& application) {
  const QString path = qEnvironmentVariable("KR_SCREENSHOT");
  if (path.isEmpty())
    return;
  bool number = false;
  int delay = qEnvironmentVariableIntValue("KR_SCREENSHOT_MS", &number);
  if (!number || delay <= 0)
    delay = 3000;
  QTimer::singleShot(delay, &application, [&application, path] {
    QWidget* largest = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && (!largest || widget->width() * widget->height() > largest->width() * largest->height()))
        largest = widget;
    }
    const bool saved = largest && largest->grab().save(path, "PNG");
    const QString text = qEnvironmentVariable("KR_SCREENSHOT_TEXT");
    if (saved && !text.isEmpty() && !AWindowShowsText(text)) {
      std::fprintf(stderr, "krcorvel: no window shows \"%s\"\n", text.toLocal8Bit().constData());
      application.exit(4);
      return;
    }
    application.exit(saved ? 0 : 3);
  });
}

//! A rectangle of the window's client pixels on the screen, as "left top right bottom".
QString OnScreen(XiWindowImp& window, XinRect rect) {
  XinWindowRectTranslate(window.GetNativeWindow(), XinScreenWindowGet(), &rect);
  return QStringLiteral("%1 %2 %3 %4").arg(rect.left).arg(rect.top).arg(rect.right).arg(rect.bottom);
}

//! The row's cells right of its first, in the columns in view: "cell <list id> <row> <column> <rectangle>
//! <text>".
void DescribeCells(XiWindowImp& window, XiControlImp& control, int32_t row, QString& out) {
  LM_RECORD* lm = control.GetXiObject()->v.list->lm;
  int32_t first = 0, last = -1;
  lm_get_visible_columns(lm, &first, &last);
  for (int32_t column = first < 1 ? 1 : first; column <= last && column < lm->nbr_columns; ++column) {
    XinRect rect{};
    char text[256];
    (void)lm_get_cell_rect(&rect, lm, row, column, 0, 1);
    out += QStringLiteral("cell %1 %2 %3 %4 %5\n")
               .arg(control.GetId())
               .arg(row)
               .arg(column)
               .arg(OnScreen(window, rect), QString::fromLocal8Bit(lm_get_text(lm, text, sizeof text, row, column, 0)));
  }
}

//! The visible rows of a list control: "row <list id> <row> <rectangle> <first cell's text>", each followed
//! by its later cells in view.
void DescribeRows(XiWindowImp& window, XiControlImp& control, QString& out) {
  XI_OBJ* object = control.GetXiObject();
  if (!object || object->type != XIT_LIST || !object->v.list || !object->v.list->lm)
    return;
  LM_RECORD* lm = object->v.list->lm;
  int32_t first = 0, last = -1;
  // An empty list has no visible rows (first is then -1).
  if (lm_get_nbr_rows(lm) <= 0 || !lm_get_visible_rows(lm, &first, &last) || first < 0)
    return;
  for (int32_t row = first; row <= last; ++row) {
    XinRect rect{};
    char text[256];
    (void)lm_get_cell_rect(&rect, lm, row, 0, 0, 1);
    out += QStringLiteral("row %1 %2 %3 %4\n")
               .arg(control.GetId())
               .arg(row)
               .arg(OnScreen(window, rect), QString::fromLocal8Bit(lm_get_text(lm, text, sizeof text, row, 0, 0)));
    DescribeCells(window, control, row, out);
  }
}

//! A graph control: "graph <id> <points of its last fill> <colours drawn in its rectangle>".
void DescribeGraph(XiWindowImp& window, XiControlImp& control, QString& out) {
  if (!control.IsKindOf(XiBrGraphImp::StaticClassId()))
    return;
  const XiBgDataSet& set = static_cast<XiBrGraphImp&>(control).GetFilledDataSet();
  QWidget* host = XinWindowHostGet(window.GetNativeWindow(), nullptr);
  const XiRect rect = control.GetRect();
  const QImage shown =
      host ? host->grab(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)).toImage() : QImage();
  QSet<QRgb> colours;
  for (int32_t v = 0; v < shown.height(); ++v)
    for (int32_t h = 0; h < shown.width(); ++h)
      colours.insert(shown.pixel(h, v));
  out += QStringLiteral("graph %1 %2 %3\n").arg(control.GetId()).arg(set ? set->GetCount() : 0).arg(colours.size());
}

//! The shown lines of a hierarchy control below the node, in display order: "node <control id> <depth>
//! <rectangle> <text>" (the line's first text element).
void DescribeNodes(XiWindowImp& window, XiHierControlImp& tree, const XiHierNodeImp& node, int32_t depth, QString& out) {
  for (const XiHierNode& child : node.Children()) {
    if (!child->IsShown())
      continue;
    QString text;
    for (const XiNodeElement& element : child->Elements())
      if (element->IsKindOf(XiNodeTextElementImp::StaticClassId())) {
        text = QString::fromLocal8Bit(static_cast<XiNodeTextElementImp&>(*element).GetText().GetText());
        break;
      }
    const XiRect line = child->GetLineRect().OffsetBack(tree.WindowToContent(XiPoint()));
    out += QStringLiteral("node %1 %2 %3 %4\n").arg(tree.GetId()).arg(depth).arg(OnScreen(window, line), text);
    if (child->IsExpanded())
      DescribeNodes(window, tree, *child, depth + 1, out);
  }
}

//! The rows a self-drawn tree's main pane showed in its last paint, top down: "trow <control id> <depth>
//! <rectangle> <selected 1 or 0> <text>".
void DescribeTreeRows(XiWindowImp& window, XiControlImp& control, QString& out) {
  if (!control.IsKindOf(XiBrTreeV2Imp::StaticClassId()))
    return;
  const auto& tree = static_cast<XiBrTreeV2Imp&>(control);
  const XiBrTreeViewport& pane = tree.GetMainPane();
  if (!pane)
    return;
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  tree.GetMargins(top, left, bottom, right);
  top += pane->GetRect().top;
  for (const XiBrTreeDisplayNode& row : pane->ShownRows()) {
    const XiNodeTextElementV2Imp* text = row->GetTextElement();
    const XiRect band(top, pane->GetRect().left, top + row->GetHeight(), pane->GetRect().right);
    out += QStringLiteral("trow %1 %2 %3 %4 %5\n")
               .arg(control.GetId())
               .arg(row->GetNode()->GetLevel())
               .arg(OnScreen(window, band))
               .arg(row->IsSelected() ? 1 : 0)
               .arg(text ? QString::fromLocal8Bit(text->GetText().GetText()) : QString());
    top += row->GetHeight();
  }
}

//! The entries a shortcut bar shows in its open section: "entry <bar id> <rectangle> <text>".
void DescribeShortcutEntries(XiControlImp& control, QString& out) {
  if (!control.IsKindOf(XiShortcutBarImp::StaticClassId()))
    return;
  auto& bar = static_cast<XiShortcutBarImp&>(control);
  for (int32_t index = 0; index < bar.SectionCount(); ++index) {
    XinShortcutGroup* section = bar.SectionAt(index)->nativeSection;
    CXINShortcutListCtrl* list = section ? section->list.data() : nullptr;
    if (!list || !list->isVisible())
      continue;
    for (int row = 0; row < list->count(); ++row) {
      const QRect rect = list->visualItemRect(list->item(row));
      const QPoint corner = list->viewport()->mapToGlobal(rect.topLeft());
      out += QStringLiteral("entry %1 %2 %3 %4 %5 %6\n")
                 .arg(control.GetId())
                 .arg(corner.x())
                 .arg(corner.y())
                 .arg(corner.x() + rect.width())
                 .arg(corner.y() + rect.height())
                 .arg(list->item(row)->text());
    }
  }
}

//! Whether the control is a field, text or button that is hidden (a section not shown holds such).
bool IsHiddenItem(XiControlImp& control) {
  const XI_OBJ* object = control.GetXiObject();
  if (!object || (object->type != XIT_FIELD && object->type != XIT_TEXT && object->type != XIT_BTN))
    return false;
  return !control.HasAttribute(XI_ATR_VISIBLE);
}

//! Every control of the tree the user can see: "control <id> <rectangle> <text>" (the text's line
//! breaks written as "\n", as a text editor's text has them), a list's rows and a graph's points.
void DescribeControls(XiWindowImp& window, XiControlImp& control, QString& out) {
  if (!IsHiddenItem(control))
    out += QStringLiteral("control %1 %2 %3\n")
               .arg(control.GetId())
               .arg(OnScreen(window, control.GetRect()),
                    QString::fromLocal8Bit(control.GetText().GetText()).replace(QLatin1Char('\n'), QLatin1String("\\n")));
  DescribeRows(window, control, out);
  DescribeGraph(window, control, out);
  DescribeShortcutEntries(control, out);
  if (control.IsKindOf(XiHierControlImp::StaticClassId())) {
    auto& tree = static_cast<XiHierControlImp&>(control);
    if (const XiHierNode root = tree.GetRoot())
      DescribeNodes(window, tree, *root, 0, out);
  }
  DescribeTreeRows(window, control, out);
  XiControlIterImp children{XiHandle<XiControlImp>(&control)};
  for (int32_t index = 0; index < children.Count(); ++index)
    DescribeControls(window, *children.At(index), out);
}

//! The message boxes on the screen: "message <view> <text>", the text's line breaks written as
//! "\n"; the view is "whole" when the box shows all of its text at once, else "part".
void DescribeMessages(QString& out) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // A box is a top-level window of its own; the frame that owns it holds it as a child too.
    auto* box = qobject_cast<QDialog*>(widget);
    auto* text = box && box->isVisible()
                     ? box->findChild<QPlainTextEdit*>(QStringLiteral("1002"), Qt::FindDirectChildrenOnly)
                     : nullptr;
    if (!text)
      continue;
    const bool whole = text->verticalScrollBar()->maximum() == 0 && text->horizontalScrollBar()->maximum() == 0;
    out += QStringLiteral("message %1 %2\n")
               .arg(QLatin1String(whole ? "whole" : "part"),
                    text->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\\n")));
  }
}

//! The rectangle on the screen as a Qt rectangle (the right and bottom edges are excluded).
QRect ToQt(const XinRect& rect) {
  return QRect(QPoint(rect.left, rect.top), QSize(rect.right - rect.left, rect.bottom - rect.top));
}

//! A Qt rectangle as "left top right bottom", the right and bottom edges excluded.
QString Corners(const QRect& rect) {
  return QStringLiteral("%1 %2 %3 %4").arg(rect.left()).arg(rect.top()).arg(rect.right() + 1).arg(rect.bottom() + 1);
}

//! The part of the widget the user can see, on the screen: its rectangle clipped by each widget that
//! holds it up to its top-level window, and by the screen.
QRect VisiblePart(const QWidget& widget) {
  QRect seen(widget.mapToGlobal(QPoint(0, 0)), widget.size());
  for (const QWidget* holder = &widget; !holder->isWindow() && holder->parentWidget();) {
    holder = holder->parentWidget();
    seen &= QRect(holder->mapToGlobal(QPoint(0, 0)), holder->size());
  }
  if (const QScreen* screen = widget.screen())
    seen &= screen->geometry();
  return seen;
}

//! Whether the control is one the check of the visible area looks at: the parts of a list (its columns,
//! rows and cells, which it scrolls), groups (which have no place) and hidden controls are not.
bool IsPlacedControl(XiControlImp& control) {
  if (!control.IsShown() || IsHiddenItem(control))
    return false;
  const XI_OBJ* object = control.GetXiObject();
  return !object || (object->type != XIT_COLUMN && object->type != XIT_CELL && object->type != XIT_ROW &&
                     object->type != XIT_GROUP && object->type != XIT_ITF);
}

//! The controls of the tree that stand outside the window's visible area: "outside item <rectangle>
//! <visible area> <id> <window title>". A list's own parts are the list's to scroll.
void DescribeControlsOutside(XiWindowImp& window, XiControlImp& control, const QRect& seen, QString& out) {
  XiControlIterImp children{XiHandle<XiControlImp>(&control)};
  for (int32_t index = 0; index < children.Count(); ++index) {
    XiControlImp& child = *children.At(index);
    if (!IsPlacedControl(child))
      continue;
    XinRect screen = child.GetRect();
    XinWindowRectTranslate(window.GetNativeWindow(), XinScreenWindowGet(), &screen);
    const QRect rect = ToQt(screen);
    if (!rect.isEmpty() && !seen.contains(rect))
      out += QStringLiteral("outside item %1 %2 %3 %4\n")
                 .arg(Corners(rect), Corners(seen))
                 .arg(child.GetId())
                 .arg(QString::fromLocal8Bit(window.GetTitle().GetText()));
    const XI_OBJ* object = child.GetXiObject();
    if (!object || object->type != XIT_LIST)
      DescribeControlsOutside(window, child, seen, out);
  }
}

//! A shown window: "window <client rectangle> <visible part> <title>". A window shown whole stands inside
//! its parent's visible area (the frame's window area for a document window, the screen for the others),
//! and so do its controls; what does not is written as "outside window <client rectangle> <visible part>
//! <title>" and a line per control outside.
void DescribeWindow(XiWindowImp& window, QString& out) {
  QWidget* host = XinWindowHostGet(window.GetNativeWindow(), nullptr);
  XinRect client{};
  if (!host || !host->isVisible() || !XinWindowRectGet(window.GetNativeWindow(), &client))
    return;
  XinWindowRectTranslate(window.GetNativeWindow(), XinScreenWindowGet(), &client);
  const QRect whole = ToQt(client);
  const QRect seen = whole & VisiblePart(*host);
  const QString title = QString::fromLocal8Bit(window.GetTitle().GetText());
  out += QStringLiteral("window %1 %2 %3\n").arg(Corners(whole), Corners(seen), title);
  if (seen != whole)
    out += QStringLiteral("outside window %1 %2 %3\n").arg(Corners(whole), Corners(seen), title);
  DescribeControlsOutside(window, *window.GetInterface(), seen, out);
}

//! The active document window: "active <title>", so that a driver knows whose menu bar the frame shows.
void DescribeActiveWindow(XiWindowImp& window, QString& out) {
  CMainFrame* frame = XinHost().main_frame;
  QMdiSubWindow* active = frame && frame->MdiClient() ? frame->MdiClient()->activeSubWindow() : nullptr;
  QWidget* host = XinWindowHostGet(window.GetNativeWindow(), nullptr);
  if (active && host && (host == active || active->isAncestorOf(host)))
    out += QStringLiteral("active %1\n").arg(QString::fromLocal8Bit(window.GetTitle().GetText()));
}

//! The program's other windows (message boxes, dialogs, the report windows) stand on the screen:
//! "outside top <rectangle> <screen> <title>" for one that does not.
void DescribeTopLevelsOutside(QString& out) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    if (!widget->isVisible() || (type != Qt::Window && type != Qt::Dialog) || !widget->screen())
      continue;
    const QRect screen = widget->screen()->geometry();
    const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    if (!screen.contains(rect))
      out += QStringLiteral("outside top %1 %2 %3\n").arg(Corners(rect), Corners(screen), widget->windowTitle());
  }
}

//! With KR_CONTROL_TEXTS set (the end-to-end test, which drives the program by real input
//! events), the controls of the open windows and the message boxes shown are written to that file
//! four times a second, with their rectangles on the screen and their texts, so that the test sees
//! what the user sees; windows and controls outside their parents' visible areas are named too.
void ArmControlTexts(QApplication& application) {
  const QString path = qEnvironmentVariable("KR_CONTROL_TEXTS");
  if (path.isEmpty())
    return;
  auto* timer = new QTimer(&application);
  QObject::connect(timer, &QTimer::timeout, [path] {
    QString out;
    XiApplicationWindowIter windows;
    for (bool more = windows.First(); more; more = windows.Next()) {
      XiWindowImp* window = windows.Current();
      if (window && window->GetNativeWindow() && window->GetInterface()) {
        DescribeControls(*window, *window->GetInterface(), out);
        DescribeWindow(*window, out);
        DescribeActiveWindow(*window, out);
      }
    }
    DescribeMessages(out);
    DescribeTopLevelsOutside(out);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(out.toUtf8()) >= 0)
      (void)file.commit();
  });
  timer->start(250);
}

//! One client per application: the second one says why it ends, on its standard error and in its log.
void ReportAnotherClient(const char* application) {
  const QString text = QStringLiteral("a client of the application \"%1\" already runs: its window is brought to "
                                      "the front and this client ends")
                           .arg(QString::fromLocal8Bit(application ? application : ""));
  std::fprintf(stderr, "krcorvel: %s\n", text.toLocal8Bit().constData());
  if (auto* client = dynamic_cast<DemoApplication*>(XiBrApplication::Instance()))
    client->logFile(text);
}

//! The command line's options, for --help: written without a display, before Qt starts.
void PrintUsage() {
  std::fputs("Usage: krcorvel [options] [project]\n"
             "Runs an application: fetched from its application server (--host and --name), or the project\n"
             "named from disk (default \"project\"). The cache and the logs go into the working folder.\n"
             "\n"
             "Options (a long name may be shortened to any prefix of it):\n"
             "  --host <address>   the application server's address\n"
             "  --port <port>      the server's port (default 22222)\n"
             "  --name <name>      the application's name on the server\n"
             "  --refresh          fetches the project into the cache again from the server\n"
             "  --winsocket        talks to the server over the enciphered socket-thread link\n"
             "  --update           takes a new program the server sends (only where\n"
             "                     KRCORVEL_ALLOW_UNSIGNED_UPDATE=1 is set)\n"
             "  --multi-project    opens the highest of the project's numbered files, removing the older\n"
             "  --actions <text>   an expression run at the start (may be given more than once)\n"
             "  --test-mode        refused: this client has no test mode\n"
             "  --help             shows this text\n"
             "\n"
             "Exit codes: 0 a normal end, 1 a client of the application already runs, 2 a start that\n"
             "failed, 3 the server's link lost, 5 a working folder the client cannot write into.\n",
             stdout);
}

//! Whether the command line asks for the usage text.
bool AsksForHelp(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "--help") == 0)
      return true;
  }
  return false;
}

} // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    PrintUsage();
    return 0;
  }
  // Qt takes its own options out of the vector it is given, and on X11 these
  // include "--name": it gets a copy, so the client's command line stays whole.
  int qtArgc = argc;
  std::vector<char*> qtArgv(argv, argv + argc + 1);
  QApplication application(qtArgc, qtArgv.data());
  XiStartup::Run();
  // The application's test controller is the recorder's, which records into the test suite.
  XiBrTestRecorderImp::Register();
  CROVEDOApp host;
  // Armed before the start, which may already show message boxes.
  ArmControlTexts(application);
  if (!host.InitInstance(argc, argv, &RegisterAllClasses)) {
    if (host.another_instance)
      ReportAnotherClient(host.setup.app_name);
    return 1;
  }
  ArmScreenshot(application);
  int code = host.Run();
  // A start that did not reach its application ends with the code that says so.
  if (const auto* client = qobject_cast<DemoApplication*>(XiBrApplication::Instance()); client && code == 0)
    code = client->GetExitCode();
  // The application object ended with the main window; the registries go after it.
  delete XiBrApplication::Instance();
  ShutdownBrowserGlobals();
  return code;
}
