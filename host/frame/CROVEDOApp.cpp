/*
 * Carries the host process from start-up through Qt's event loop to teardown, with InitInstance as
 * the normal entry and StartAutomation as the one for a client started through the automation
 * object. Both let the registration callback fill setup, stop without an app_name, build the main
 * frame with its native records and finish with SendCreate. While the loop runs, a key filter
 * offers keys to the window cores, focus changes are relayed to them, and OnIdle does deferred
 * work. The steps share XinHost(), whose flags tell the idle and signal paths how far the start or
 * the end has come. A termination signal retries from timers until no dialog is open, then posts
 * DestroyRequest.
 */
#include "host/frame/CROVEDOApp.h"

#include "host/bitmap/XinBitmapCache.h"
#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/frame/XinKeys.h"
#include "host/frame/XinTerminationSignals.h"
#include "host/frame/XinWCore.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/native/XinActivate.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrint.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinWindowRecord.h"
#include "host/services/CKRCorvel.h"
#include "host/services/XinAutomationFactory.h"
#include "host/services/XinChangeNotification.h"
#include "host/services/XinFiles.h"
#include "host/services/XinHelp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>

#include <cstring>

namespace {

// The core of a widget that takes focus: a host, or the MDI viewport of the main window.
XinWCore* FocusCore(QWidget* widget) {
  if (!widget)
    return nullptr;
  if (XinWCore* core = XinWCoreOf(widget))
    return core;
  CMainFrame* frame = XinHost().main_frame.data();
  if (frame && (widget == frame->MdiClient()->viewport() || widget == frame->MdiClient()))
    return frame->Core();
  return nullptr;
}

// Returning true swallows the key before its receiver sees it. The two members remember the last
// delivery, so that one key press is not translated again for each ancestor it climbs to.
class XinKeyFilter : public QObject {
public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
      return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
      return false;
    // A key event travels up the parents; only its first receiver is translated.
    if (event == last_ && last_receiver_ && widget != last_receiver_ && widget->isAncestorOf(last_receiver_))
      return false;
    last_ = event;
    last_receiver_ = widget;
    // Hot keys come first and on press only: they win over the accelerators of the focused window,
    // while the release still goes to the cores below.
    if (type == QEvent::KeyPress && HotKey(key))
      return true;
    // The innermost core is asked first, and the first to take the key ends the walk. FocusCore
    // maps both the MDI viewport and the MDI area to the frame's core, so a key from an MDI child
    // can reach that core's PreTranslate more than once.
    for (QWidget* up = widget; up; up = up->parentWidget()) {
      XinWCore* core = FocusCore(up);
      if (core && core->PreTranslate(key))
        return true;
    }
    return false;
  }

private:
  static bool HotKey(QKeyEvent* key) {
    int modifiers = 0;
    if (key->modifiers() & Qt::AltModifier)
      modifiers |= kXinModAlt;
    if (key->modifiers() & Qt::ControlModifier)
      modifiers |= kXinModControl;
    if (key->modifiers() & Qt::ShiftModifier)
      modifiers |= kXinModShift;
    // A key without modifiers never counts as a hot key, so plain typing skips the lookup.
    if (!modifiers)
      return false;
    const int vk = XinVirtualKeyOf(*key);
    QWidget* target = XinHotKeyTarget(modifiers, vk);
    XinWCore* core = FocusCore(target);
    if (!core)
      return false;
    core->OnHotKey(vk);
    return true;
  }

  // Compared by address only and never dereferenced, because the event may be gone by the next
  // call. A new event at a reused address is still translated when it goes to the same widget.
  const QEvent* last_ = nullptr;
  QPointer<QWidget> last_receiver_;
};

} // namespace

QObject* XinKeyFilterCreate() {
  return new XinKeyFilter;
}

// FinishEndOnSignalLater later compares the host state's pointer with this object to learn whether
// it is still the current application.
CROVEDOApp::CROVEDOApp() {
  XinHost().application = this;
  XinHostApplicationSet(this);
}

// Connections and filters go before the frame: their handlers use this object or the cores, and
// deleting the frame can itself raise focus changes and events. XinHostReset comes last because
// the steps before it still read the host state.
CROVEDOApp::~CROVEDOApp() {
  XinAutomationUnregister();
  QObject::disconnect(idle_);
  QObject::disconnect(focus_);
  QObject::disconnect(session_);
  if (filter_ && qApp)
    qApp->removeEventFilter(filter_.get());
  if (dismisser_ && qApp)
    qApp->removeEventFilter(dismisser_.get());
  delete frame_.data();
  for (XinCachedImage*& graying : graying_)
    if (graying)
      XinBitmapCacheGet().Release(graying), graying = nullptr;
  // The screen record was made without a widget, so no window's end takes it along.
  if (XinHost().screen_window)
    XinWindowRecordDestroy(XinHost().screen_window);
  XinHost().screen_window = nullptr;
  FreeArguments();
  // What the native layer holds for the application goes with it.
  XinHelpFileSet(nullptr);
  XinFileListFree();
  XinPrintDriversClear();
  if (XinHostApplicationGet() == this)
    XinHostApplicationSet(nullptr);
  if (void (*restart)() = XinHost().restart_thread)
    restart();
  XinHostReset();
}

// Frees the strings before the array that holds them, and leaves argc at 0 so that a later call
// does not visit them again.
void CROVEDOApp::FreeArguments() {
  for (int32_t index = setup.argc - 1; index >= 0; --index)
    XinMemoryFree(setup.argv[index]);
  XinMemoryFree(setup.argv);
  setup.argv = nullptr;
  setup.argc = 0;
}

// False means the loop must not run; what was made by then is left to the destructor. True covers
// two cases: a full start with a shown frame, or automation_only without one.
bool CROVEDOApp::InitInstance(int argc, char** argv, XinRegisterAllClasses registration) {
  XinHostState& host = XinHost();
  host.setup = &setup;
  // The switch is found in any position after the program name and in any letter case, so both
  // -embedding and /Automation match. The first match leaves the normal start before the arguments
  // are copied.
  for (int index = 1; index < argc; ++index) {
    const char* arg = argv[index];
    if ((arg[0] == '-' || arg[0] == '/') &&
        (QString::fromLocal8Bit(arg + 1).compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0 ||
         QString::fromLocal8Bit(arg + 1).compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0)) {
      automation_only = true;
      InstallIdle();
      // Only the automation object is published; StartCorvel starts the client.
      return XinAutomationRegister(registration);
    }
  }
  // A normal start writes the automation server's registration afresh.
  XinAutomationFactoriesUpdate(QCoreApplication::applicationFilePath());
  setup.argc = argc;
  setup.argv = static_cast<char**>(XinMemoryZeroAlloc(sizeof(char*) * size_t(argc > 0 ? argc : 1)));
  // Each string is copied with its terminator ("abc" takes 4 bytes) into the host's own memory, so
  // that FreeArguments can release it.
  for (int index = 0; index < argc; ++index) {
    const size_t length = std::strlen(argv[index]) + 1;
    setup.argv[index] = static_cast<char*>(XinMemoryAlloc(length));
    std::memcpy(setup.argv[index], argv[index], length);
  }
  setup.hosted = 1;
  graying_[0] = XinBitmapCacheGet().Load(QStringLiteral("GRAYING_BMP"), kXinCacheBitmap, 0, false);
  graying_[1] = XinBitmapCacheGet().Load(QStringLiteral("GRAYING2_BMP"), kXinCacheBitmap, 0, false);
  XinHelpInit();
  // Everything below that reads the name, title, event handler or start flags depends on the
  // callback having run first.
  if (registration)
    registration(&setup);
  if (!setup.app_name)
    return false; // no window class can be registered under a null name
  // Must precede ActivatePreviousInstance, which derives its socket name from class_name.
  host.class_name = QByteArray(setup.app_name);
  // The profile settings (window and toolbar layout) live under the application's name.
  QCoreApplication::setApplicationName(QString::fromLocal8Bit(setup.app_name));
  if (setup.single_instance && !ActivatePreviousInstance())
    return false;
  auto* frame = new CMainFrame(&setup);
  frame_ = frame;
  host.main_frame = frame;
  frame->StoreProgramFolder();
  filter_.reset(XinKeyFilterCreate());
  qApp->installEventFilter(filter_.get());
  XinWindow* main = XinWindowRecordCreate(XinNativeKind::Main, frame);
  main->in_creation = 0;
  // Until XinWindowRecordStore ties the record to the frame, this function has to destroy it
  // itself when a step fails.
  if (!frame->Core()->Attach(main, 0, 1, 0, 0)) {
    XinWindowRecordDestroy(main);
    return false;
  }
  main->tag = kXinWindowTag;
  XinWindowRecordStore(frame, main);
  host.screen_window = XinWindowRecordCreate(XinNativeKind::Screen, nullptr);
  host.screen_window->tag = kXinWindowTag;
  host.screen_window->definition_kind = 0;
  if (!XinErrorHandlerGet())
    XinErrorHandlerSet(XinErrorReport);
  host.timer_counter = 0;
  main->event_function = setup.event_handler;
  host.main_alive = 1;
  ConnectFocus();
  InstallIdle();
  // Maximized wins when both flags are set.
  if (setup.start_maximized)
    frame->showMaximized();
  else if (setup.start_minimized)
    frame->showMinimized();
  else
    frame->show();
  frame->SetFrameTitle(setup.title, true);
  host.starting = 1;
  // Nothing here takes the wait cursor off again: OnIdle does, when the loop is first about to
  // block.
  WaitCursorOn();
  // Brackets SendCreate, so that a termination signal handled in a nested loop meanwhile is
  // postponed until the first event has finished.
  host.first_event_running = 1;
  if (!frame->Core()->SendCreate())
    return false;
  host.first_event_running = 0;
  host.starting = 0;
  host.application_started = 1;
  frame->needs_first_repaint = 1;
  return true;
}

namespace {
// The text must not be null; the result is null when the allocation fails. An empty text still
// gives a one-byte string.
char* CopyText(const char* text) {
  const size_t length = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(XinMemoryAlloc(length));
  if (copy)
    std::memcpy(copy, text, length);
  return copy;
}
} // namespace

// Differs from InitInstance in having no single-instance check and in taking hosted and visible
// from the caller. It does not install idle processing, relying on InitInstance's automation
// branch for that.
bool CROVEDOApp::StartAutomation(XinRegisterAllClasses registration, const char* command_line,
                                 const char* working_folder, int16_t hosted, int16_t visible) {
  XinHostState& host = XinHost();
  host.setup = &setup;
  // A null or empty folder keeps the current directory. One that cannot be entered fails the start
  // before the old arguments are freed.
  if (working_folder && *working_folder && !QDir::setCurrent(QString::fromLocal8Bit(working_folder)))
    return false;
  // The whole command line is the program's one argument.
  FreeArguments();
  const bool has_command = command_line && *command_line;
  // The command "a b c" gives argc 2 with argv[1] holding all of it unsplit; no command gives argc
  // 1 with just the empty program name.
  setup.argc = has_command ? 2 : 1;
  setup.argv = static_cast<char**>(XinMemoryZeroAlloc(sizeof(char*) * size_t(setup.argc)));
  setup.argv[0] = CopyText("");
  if (has_command)
    setup.argv[1] = CopyText(command_line);
  setup.hosted = hosted;
  (void)XinBitmapCacheGet();
  if (registration)
    registration(&setup);
  if (!setup.app_name)
    return false;
  host.class_name = QByteArray(setup.app_name);
  QCoreApplication::setApplicationName(QString::fromLocal8Bit(setup.app_name));
  auto* frame = new CMainFrame(&setup);
  frame_ = frame;
  host.main_frame = frame;
  // A filter left by an earlier attempt stays in use.
  if (!filter_) {
    filter_.reset(XinKeyFilterCreate());
    qApp->installEventFilter(filter_.get());
  }
  XinWindow* main = XinWindowRecordCreate(XinNativeKind::Main, frame);
  main->in_creation = 0;
  if (!frame->Core()->Attach(main, 0, 1, 0, 0)) {
    XinWindowRecordDestroy(main);
    return false;
  }
  main->tag = kXinWindowTag;
  XinWindowRecordStore(frame, main);
  if (visible)
    frame->show();
  else
    frame->hide();
  frame->StoreProgramFolder();
  // The application's own error handler stays: the host's report is only the default.
  if (!XinErrorHandlerGet())
    XinErrorHandlerSet(XinErrorReport);
  host.timer_counter = 0;
  main->event_function = setup.event_handler;
  host.main_alive = 1;
  host.screen_window = XinWindowRecordCreate(XinNativeKind::Screen, nullptr);
  host.screen_window->tag = kXinWindowTag;
  host.screen_window->definition_kind = 0;
  frame->SetFrameTitle(setup.title, true);
  // Links from an earlier attempt would otherwise deliver each focus change twice.
  QObject::disconnect(focus_);
  QObject::disconnect(session_);
  ConnectFocus();
  if (!frame->Core()->SendCreate())
    return false;
  // Until this is set, FinishEndOnSignal keeps putting the end off.
  host.application_started = 1;
  return true;
}

namespace {
//! The per-user local socket by which instances of one application find each other.
QString InstanceName(const QByteArray& class_name) {
  // Hex digits keep every byte of the name usable in a socket name: "Shop" becomes
  // krcorvel-53686f70.
  return QStringLiteral("krcorvel-") + QString::fromLatin1(class_name.toHex());
}
} // namespace

bool CROVEDOApp::ActivatePreviousInstance() {
  const QString name = InstanceName(XinHost().class_name);
  QLocalSocket other;
  other.connectToServer(name);
  if (other.waitForConnected(500)) {
    // The connection itself is the request: the receiving side acts on it without reading these
    // bytes.
    other.write("activate");
    other.waitForBytesWritten(500);
    other.disconnectFromServer();
    another_instance = true;
    return false;
  }
  auto* server = new QLocalServer;
  // Only this user reaches the socket; a stale one of an ended instance is removed first.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  // Done only after the connection attempt failed; earlier it would take the name away from a
  // running instance.
  QLocalServer::removeServer(name);
  // Without a listening socket the program still starts, but later instances cannot find it.
  if (!server->listen(name)) {
    delete server;
    return true;
  }
  QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
    while (QLocalSocket* client = server->nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      // The socket listens before the frame exists, so a connection without a frame is accepted
      // and has no further effect.
      if (CMainFrame* frame = frame_.data()) {
        QWidget* target = frame->LastPopupFrame() ? frame->LastPopupFrame() : frame;
        if (frame->isMinimized())
          frame->showNormal();
        target->raise();
        target->activateWindow();
      }
    }
  });
  instance_server_.reset(server);
  return true;
}

namespace {

//! Whether the button shows the text, mnemonic marks aside.
bool Reads(const QPushButton& button, const char* text) {
  // The marks are removed from a copy, so "&Cancel" and "CANCEL" both read as "Cancel" and the
  // button keeps its text.
  return QString(button.text()).remove(QLatin1Char('&')).compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

//! Ends a dialog that nobody is there to answer: by its Cancel button where it has one (a question's
//! Cancel keeps everything as it is, saves and discards nothing), else as Escape ends it, else (a
//! note takes no Escape) by its default button.
void EndUnanswered(QDialog* dialog) {
  // The call may come from a timer, by which time the dialog can have ended already.
  if (!dialog->isVisible())
    return;
  const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
  for (QPushButton* button : buttons) {
    if (button->isVisible() && Reads(*button, "Cancel")) {
      button->click();
      return;
    }
  }
  dialog->reject();
  // Visibility is tested anew in each round, because reject or an earlier click may have closed
  // the dialog.
  for (QPushButton* button : buttons) {
    if (dialog->isVisible() && button->isVisible() && button->isDefault())
      button->click();
  }
  if (dialog->isVisible())
    dialog->done(QDialog::Rejected);
}

//! Ends every dialog that shows, once it is up.
class XinDialogDismisser : public QObject {
public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // At the Show event the dialog's own loop may not have begun, so the end waits for the next
    // turn of the event loop. With the dialog as context, the timer is dropped if the dialog is
    // destroyed first.
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QDialog*>(receiver))
        QTimer::singleShot(0, dialog, [dialog] { EndUnanswered(dialog); });
    return false;
  }
};

//! Ends the dialogs that show and closes an open pop-up menu: true when one was open.
bool DismissOpenDialogs() {
  // True means something was open on entry, even if it has closed since: the code that opened it
  // has yet to return, and FinishEndOnSignal waits for that.
  bool found = false;
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    found = true;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog && dialog->isVisible()) {
      EndUnanswered(dialog);
      found = true;
    }
  }
  return found;
}

} // namespace

void CROVEDOApp::FinishEndOnSignalLater(int milliseconds) {
  QTimer::singleShot(milliseconds, qApp, [this] {
    // The timer belongs to qApp and can outlive this object, so the captured pointer is compared
    // before it is used.
    if (XinHost().application == this)
      FinishEndOnSignal();
  });
}

void CROVEDOApp::EndOnSignal() {
  if (dismisser_)
    return; // a second signal: the end is under way
  // Doubles as the mark that the end is under way. It is installed before the open dialogs are
  // dismissed, so that dialogs shown in response are caught too.
  dismisser_ = std::make_unique<XinDialogDismisser>();
  qApp->installEventFilter(dismisser_.get());
  (void)DismissOpenDialogs();
  FinishEndOnSignalLater(0);
}

void CROVEDOApp::FinishEndOnSignal() {
  XinHostState& host = XinHost();
  CMainFrame* frame = frame_.data();
  if (!frame) {
    // An automation server that was never asked to start the client has only its loop to end.
    if (automation_only)
      QCoreApplication::exit(0);
    return;
  }
  if (host.main_alive == 0)
    return;
  // A dismissed dialog's loop returns to its caller first, and a start runs to its end: the end
  // comes from the loop below them.
  if (DismissOpenDialogs() || !host.application_started || host.first_event_running) {
    // Each retry dismisses whatever has opened since; only a round that finds nothing open and the
    // start complete goes on.
    FinishEndOnSignalLater(20);
    return;
  }
  const QList<QPointer<QWidget>> children = frame->MdiChildren();
  // Destroying one window may take others along; their guarded pointers then read null and are
  // skipped.
  for (const QPointer<QWidget>& child : children) {
    auto* window = static_cast<QMdiSubWindow*>(child.data());
    XinWindow* record = window ? XinWindowRecordOf(window->widget()) : nullptr;
    if (record)
      XinWindowDestroy(record);
  }
  // While this is set and the frame lives, OnIdle posts the request again.
  host.exit_requested = 1;
  XinMessagePost(frame, XinMessage::DestroyRequest);
}

void CROVEDOApp::ConnectFocus() {
  // The end of the session asks the main window; when it agrees, the documents close first.
  session_ = QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [this](QSessionManager& manager) {
    CMainFrame* frame = frame_.data();
    // The order matters: documents are closed only after the frame has agreed, and a document that
    // stays open cancels the session's end.
    if (!frame || !frame->Core()->OnQueryEndSession() || !frame->CloseAllChildren())
      manager.cancel();
  });
  focus_ = QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
    // Loss is reported before gain. A move between the MDI area and its viewport calls both on the
    // same core, the frame's.
    if (XinWCore* lost = FocusCore(old))
      lost->OnKillFocus(now);
    if (XinWCore* gained = FocusCore(now))
      gained->OnSetFocus();
  });
}

void CROVEDOApp::InstallIdle() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher)
    return;
  // OnIdle's answer is not used here, since the signal comes again before each wait.
  idle_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [this] { OnIdle(0); });
}

int CROVEDOApp::Run() {
  // A logout or a kill ends the program as File > Exit does. Only the program's own loop takes the
  // signals over: processes that merely host the frame (tests, fuzzing) keep their own handlers.
  (void)XinTerminationSignalsInstall([] {
    if (CROVEDOApp* application = XinHost().application)
      application->EndOnSignal();
  });
  const int code = QApplication::exec();
  const int exit = ExitInstance();
  // The loop's own failure code wins: 0 and 3 give 3, but 2 and 3 give 2.
  return code == 0 && exit != 0 ? exit : code;
}

bool CROVEDOApp::OnIdle(int) {
  // A step below may run a nested loop that is itself about to block, which would enter here
  // again.
  if (in_idle_)
    return false;
  in_idle_ = true;
  XinHostState& host = XinHost();
  if (host.wait_cursor_shown == 1) {
    WaitCursorOff();
    host.cursor_refresh = 1;
    // One window is picked, in order: the docked window if it has a cursor, the last pop-up frame,
    // then the focused pop-up if it has one.
    XinWindow* target = nullptr;
    if (host.active_docked_window && host.active_docked_window->has_cursor)
      target = host.active_docked_window;
    else if (frame_ && frame_->LastPopupFrame())
      target = XinWindowRecordOf(frame_->LastPopupFrame());
    else if (host.focused_popup && host.focused_popup->has_cursor)
      target = host.focused_popup;
    if (target && target->core) {
      QWidget* surface = target->core->Surface();
      const QPoint at = surface->mapFromGlobal(QCursor::pos());
      // A made-up move at the pointer's present place lets the window set its cursor without
      // waiting for the user to move the mouse; cursor_refresh is up only around it.
      target->core->OnMouse(XinMouse::Move, Qt::NoModifier, at.x(), at.y());
    }
    host.cursor_refresh = 0;
  }
  CMainFrame* frame = frame_.data();
  if (frame)
    if (CXinFrameToolbars* toolbars = XinFrameToolbars(frame))
      toolbars->UpdateCommandStates();
  if (frame && frame->needs_first_repaint) {
    frame->needs_first_repaint = 0;
    frame->update();
    frame->MdiClient()->viewport()->update();
  }
  // With focus on the bare MDI area and no child active, keys would go to the frame although
  // documents are open, so the last child is activated and focused.
  if (frame && !frame->ActiveMDIChildHost() && QApplication::focusWidget() == frame->MdiClient() &&
      !frame->MdiChildren().isEmpty() && frame->MdiChildren().last()) {
    auto* last = static_cast<QMdiSubWindow*>(frame->MdiChildren().last().data());
    frame->MdiClient()->setActiveSubWindow(last);
    last->raise();
    last->widget()->setFocus(Qt::OtherFocusReason);
  }
  if (host.exit_requested && frame)
    XinMessagePost(frame, XinMessage::DestroyRequest);
  in_idle_ = false;
  return false;
}

int CROVEDOApp::ExitInstance() {
  // Comes first so that no idle pass runs while the services below are stopping.
  QObject::disconnect(idle_);
  XinChangeNotificationStop();
  XinHelpExit();
  return 0;
}

void CROVEDOApp::WaitCursorOn() {
  XinHostState& host = XinHost();
  // Qt stacks override cursors. The flag keeps this one on the stack at most once, so two calls
  // here are undone by a single WaitCursorOff.
  if (host.wait_cursor_shown)
    return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  host.wait_cursor_shown = 1;
}

void CROVEDOApp::WaitCursorOff() {
  XinHostState& host = XinHost();
  // Without a matching WaitCursorOn, restoring would pop an override cursor that other code had
  // set.
  if (!host.wait_cursor_shown)
    return;
  QGuiApplication::restoreOverrideCursor();
  host.wait_cursor_shown = 0;
}

bool CROVEDOApp::IsWaitCursorShown() const {
  return XinHost().wait_cursor_shown != 0;
}

void CROVEDOApp::BeginWaitCursor() {
  // Needs no matching end call: the next idle pass takes the cursor off.
  WaitCursorOn();
}
