#include "host/native/XinApp.h"

#include "host/frame/CMainFrame.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinHostState.h"
#include "host/native/XinPrivateEvent.h"
#include "host/services/CXinWaitDialog.h"
#include "host/services/XinDialogs.h"
#include "host/services/XinFiles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

XinErrorHandler g_handler = nullptr;
const XinErrorText* g_texts = kXinErrorTexts;
int32_t g_pendingDepth = 0;
char* g_messageBuffer = nullptr;
XinPendingFlush g_flush = nullptr;

int32_t g_waitNesting = 0;
//! The wait dialog's owner while a wait runs without the status bar.
//! (A plain pointer: a wait left open at the process's end is not torn down after the application.)
CXinWaitThread* g_waitThread = nullptr;

CMainFrame* Frame() {
  return XinHost().main_frame.data();
}

void PostToFrame(XinMessage message) {
  if (CMainFrame* frame = Frame())
    XinMessagePost(frame, message);
}

} // namespace

void* XinMemoryAlloc(size_t size) {
  return std::malloc(size ? size : 1);
}

void* XinMemoryZeroAlloc(size_t size) {
  return std::calloc(1, size ? size : 1);
}

void* XinMemoryRealloc(void* block, size_t size) {
  if (!block)
    return nullptr;
  return std::realloc(block, size ? size : 1);
}

void XinMemoryFree(void* block) {
  std::free(block);
}

void XinErrorHandlerSet(XinErrorHandler handler) {
  g_handler = handler;
}

XinErrorHandler XinErrorHandlerGet() {
  return g_handler;
}

void XinError(int32_t code, int32_t severity, int32_t line) {
  bool end = severity == 1;
  if (g_handler)
    end = g_handler(code, severity, line) != 0;
  if (!end)
    return;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // A fatal end must not look like success to whoever started the process.
  std::fflush(nullptr);
  std::_Exit(kXinFatalExitCode);
}

void XinErrorTextTableSet(const XinErrorText* table) {
  g_texts = table ? table : kXinErrorTexts;
}

const char* XinErrorTextGet(int32_t code) {
  for (const XinErrorText* row = g_texts; row->code != 0; ++row)
    if (row->code == code)
      return row->text;
  static char unknown[32];
  std::snprintf(unknown, sizeof unknown, "XIN Error %d", code);
  return unknown;
}

int16_t XinErrorReport(int32_t code, int32_t severity, int32_t) {
  const char* text = XinErrorTextGet(code);
  // Without widgets nobody can be shown or asked: severity 1 ends, as its box would, the rest go on.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return severity == 1 ? 1 : 0;
  if (severity == 1) {
    XinDialogError("%s", text);
    return 1;
  }
  return XinDialogAsk("Continue", "Terminate", nullptr, "%s", text) == 1 ? 1 : 0;
}

void XinAppQuit() {
  XinHostState& host = XinHost();
  host.exit_requested = 1;
  CMainFrame* frame = Frame();
  if (frame && !frame->HasMDIChildren() && host.modal_depth == 0)
    XinMessagePost(frame, XinMessage::DestroyRequest);
}

void XinAppQuitAllow() {
  if (CMainFrame* frame = Frame())
    frame->quit_query_pending = 0;
}

void XinAppExit() {
  std::fflush(nullptr);
  std::_Exit(0);
}

void XinPendingEventsProcess() {
  ++g_pendingDepth;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --g_pendingDepth;
}

bool XinPendingEventsBusy() {
  return g_pendingDepth > 0;
}

void XinBeep() {
  QApplication::beep();
}

intptr_t XinShellOpen(const char* path) {
  if (!path || !*path)
    return 2;
  // The shell's result convention: above 32 is success.
  return QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromLocal8Bit(path))) ? 33 : 2;
}

int16_t XinFileActivate(const char* path) {
  if (!path || !*path)
    return 0;
  const QString text = QString::fromLocal8Bit(path);
  // A name with a scheme is an address; any other is a file, relative to the current
  // directory, that must be there (never a guessed web address made of a file name).
  if (text.contains(QLatin1String("://")))
    return XinShellOpen(path) > 32 ? 1 : 0;
  const QFileInfo file(text);
  if (!file.exists())
    return 0;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())) ? 1 : 0;
}

char* XinTempFileNameGet() {
  // mkstemp creates the file, so no other process can take the name first.
  QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/KRXXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0)
    return nullptr;
  ::close(fd);
  auto* name = static_cast<char*>(XinMemoryAlloc(size_t(pattern.size()) + 1));
  if (name)
    std::memcpy(name, pattern.constData(), size_t(pattern.size()) + 1);
  return name;
}

void XinMainWindowUserEventPost() {
  PostToFrame(XinMessage::UserEvent);
}

void XinMainWindowEvent38Post() {
  PostToFrame(XinMessage::LinkClosed);
}

void XinMainWindowEvent39Post() {
  PostToFrame(XinMessage::LinkMessage);
}

void XinMessageBufferInit() {
  if (!g_messageBuffer)
    g_messageBuffer = static_cast<char*>(XinMemoryZeroAlloc(kXinMessageBufferSize));
}

char* XinMessageBuffer() {
  XinMessageBufferInit();
  return g_messageBuffer;
}

void XinAppCleanup() {
  XinMemoryFree(g_messageBuffer);
  g_messageBuffer = nullptr;
  XinFileListFree();
  XinMenuCacheClear();
  if (CMainFrame* frame = Frame())
    frame->ResetMenuHandle();
}

void XinVisualStylesInit() {
  // The platform style draws themed buttons and tabs; nothing to load.
}

void XinWaitBegin() {
  ++g_waitNesting;
  if (g_waitNesting != 1 || g_waitThread)
    return;
  CMainFrame* frame = Frame();
  if (frame && frame->HasStatusBar())
    return;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  g_waitThread = new CXinWaitThread;
  g_waitThread->InitInstance();
}

void XinWaitEnd() {
  if (g_waitNesting == 0)
    return;
  if (--g_waitNesting != 0)
    return;
  if (g_waitThread) {
    delete g_waitThread;
    g_waitThread = nullptr;
    XinPendingEventsProcess();
    return;
  }
  if (CMainFrame* frame = Frame(); frame && frame->HasStatusBar())
    frame->SetStatusText(frame->IdleText().toLocal8Bit().constData());
}

void XinWaitTextSet(const char* text) {
  if (g_waitThread) {
    g_waitThread->SetText(text);
    return;
  }
  if (CMainFrame* frame = Frame(); frame && frame->HasStatusBar())
    frame->SetStatusText(text);
}

void XinWaitProgressSet(int32_t done, int32_t total) {
  if (g_waitThread)
    g_waitThread->SetProgress(done, total);
}

bool XinWaitDialogShown() {
  return g_waitThread != nullptr;
}

void XinPendingFlushSet(XinPendingFlush flush) {
  g_flush = flush;
}

void XinPendingFlushRun() {
  if (g_flush)
    g_flush();
}
