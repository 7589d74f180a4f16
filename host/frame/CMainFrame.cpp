#include "host/frame/CMainFrame.h"

#include "host/frame/XinHostInput.h"
#include "host/frame/XinHostWindows.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/menus/XinMenuBar.h"
#include "host/menus/XinMenus.h"
#include "host/native/XinActivate.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrivateEvent.h"
#include "host/services/CAboutDlg.h"

#include <QApplication>

#include <algorithm>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QKeySequence>
#include <QStatusTipEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QTabBar>
#include <QThread>

namespace {

//! The item of the menu (or of one of its submenus) that runs the command, or null.
const QAction* CommandAction(const QMenu* menu, int32_t command) {
  for (const QAction* action : menu->actions()) {
    if (const QMenu* sub = action->menu()) {
      if (const QAction* found = CommandAction(sub, command))
        return found;
      continue;
    }
    if (!action->isSeparator() && action->data().isValid() && action->data().toInt() == command)
      return action;
  }
  return nullptr;
}

//! Qt's standard key of an edit command of the frame, or UnknownKey.
QKeySequence::StandardKey EditKeyOf(int32_t id) {
  switch (id) {
  case 57635: return QKeySequence::Cut;
  case 57634: return QKeySequence::Copy;
  case 57637: return QKeySequence::Paste;
  case 57643: return QKeySequence::Undo;
  case 57644: return QKeySequence::Redo;
  default: return QKeySequence::UnknownKey;
  }
}

//! Runs the standard key's action on a text editor; false for a key it has none for.
template <class Editor>
bool ApplyToEditor(Editor& editor, QKeySequence::StandardKey key) {
  switch (key) {
  case QKeySequence::Cut: editor.cut(); return true;
  case QKeySequence::Copy: editor.copy(); return true;
  case QKeySequence::Paste: editor.paste(); return true;
  case QKeySequence::Undo: editor.undo(); return true;
  case QKeySequence::Redo: editor.redo(); return true;
  default: return false;
  }
}

//! Applies the edit command's standard key to the focused line or text editor of the active Qt
//! window, else triggers that window's action bound to the key. A focus inside a native
//! window is left alone: that window's core has had the command already.
void ApplyStandardKey(int32_t id) {
  static bool applying = false; // an action may route the command here again
  const QKeySequence::StandardKey key = EditKeyOf(id);
  QWidget* active = QApplication::activeWindow();
  if (key == QKeySequence::UnknownKey || !active || applying)
    return;
  QWidget* focus = active->focusWidget();
  for (QWidget* up = focus ? focus : active; up; up = up->isWindow() ? nullptr : up->parentWidget())
    if (XinWCoreOf(up))
      return;
  if (auto* line = qobject_cast<QLineEdit*>(focus); line && ApplyToEditor(*line, key))
    return;
  if (auto* text = qobject_cast<QTextEdit*>(focus); text && ApplyToEditor(*text, key))
    return;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain && ApplyToEditor(*plain, key))
    return;
  const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
  for (QAction* action : active->findChildren<QAction*>()) {
    if (!action->isEnabled() || !std::any_of(bindings.begin(), bindings.end(), [action](const QKeySequence& binding) {
          return action->shortcuts().contains(binding);
        }))
      continue;
    applying = true;
    action->trigger();
    applying = false;
    return;
  }
}

} // namespace

CXinMDIClient::CXinMDIClient(CMainFrame* frame) : QMdiArea(frame) {
  // When the active window closes, the one active before it is active again (the creation order
  // would give the first window made); the next-window step goes to the least recent one.
  setActivationOrder(QMdiArea::ActivationHistoryOrder);
  viewport()->setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CXinMDIClient::event(QEvent* event) {
  // A tab control of the main window lies on the MDI area and asks it to paint the page area:
  // the main window's core hears it in the client's (the viewport's) pixels.
  if (XinPrivateEvent::Is(event, XinMessage::DeferredUpdate) && core_ && core_->Window()) {
    auto* deferred = static_cast<XinPrivateEvent*>(event);
    if (!deferred->rect.isNull())
      deferred->rect.translate(-viewport()->pos());
    return XinHostEventForward(core_, &dc_, viewport(), event);
  }
  return QMdiArea::event(event);
}

bool CXinMDIClient::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize && XinHost().main_frame)
    XinHost().main_frame->ClientSizeCheck();
  XinWCore* core = core_;
  if (core && core->Window()) {
    if (event->type() == QEvent::Wheel) {
      XinHostEventForward(core, &dc_, viewport(), event);
      return QMdiArea::viewportEvent(event);
    }
    if (XinHostEventForward(core, &dc_, viewport(), event))
      return true;
  }
  return QMdiArea::viewportEvent(event);
}

CMainFrame::CMainFrame(const XinSystemSetup* setup) : core_(this), mdi_client_(new CXinMDIClient(this)) {
  XinWCoreOwnerSet(this, &core_);
  mdi_client_->SetCore(&core_);
  setObjectName(QStringLiteral("CMainFrame"));
  setCentralWidget(mdi_client_);
  XinHost().mdi_client = mdi_client_;
  Qt::WindowFlags flags = windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint;
  if (setup && !setup->has_minimize_box)
    flags &= ~Qt::WindowMinimizeButtonHint;
  if (setup && !setup->has_system_menu)
    flags &= ~Qt::WindowSystemMenuHint;
  setWindowFlags(flags);
  if (setup && setup->initial_rect && setup->initial_rect[2] != 0 && setup->initial_rect[3] != 0) {
    const int32_t* r = setup->initial_rect;
    setGeometry(r[1], r[0], r[3] - r[1], r[2] - r[0]);
  }
  if (setup && setup->app_name)
    setWindowTitle(QString::fromLocal8Bit(setup->app_name));
  if (setup && setup->status_bar) {
    status_bar_ = new QStatusBar(this);
    status_bar_->setObjectName(QStringLiteral("StatusBar"));
    extra_pane_option_ = setup->status_bar_extra_pane != 0;
    if (extra_pane_option_) {
      extra_pane_ = new QLabel(status_bar_);
      extra_pane_->setVisible(false);
      status_bar_->addPermanentWidget(extra_pane_);
    }
    window_pane_ = new QLabel(status_bar_);
    status_bar_->addPermanentWidget(window_pane_);
    // Key-lock states are not known to the platform layer: their panes stay blank.
    for (int pane = 0; pane < 4; ++pane)
      status_bar_->addPermanentWidget(new QLabel(status_bar_));
    setStatusBar(status_bar_);
    status_bar_->showMessage(idle_text_);
    status_bar_shown = 1;
  }
  if (setup && setup->workbook_mode) {
    mdi_client_->setViewMode(QMdiArea::TabbedView);
    mdi_client_->setDocumentMode(true);
  }
}

CMainFrame::~CMainFrame() {
  // The windows inside go first, while this is still the main frame they
  // leave; the native layer then no longer sees a frame.
  XinHostState& host = XinHost();
  closing = 1;
  if (host.main_frame == this) {
    host.mdi_client = nullptr;
    host.main_frame = nullptr;
  }
  QList<QPointer<QObject>> children;
  for (QObject* child : this->children())
    if (child->isWidgetType())
      children.append(child);
  for (const QPointer<QObject>& child : children)
    if (child && child != mdi_client_)
      delete child.data();
  delete mdi_client_;
  mdi_client_ = nullptr;
  core_.OnDestroy();
}

void CMainFrame::SetFrameTitle(const char* text, bool remember) {
  const QString title = text ? QString::fromLocal8Bit(text) : saved_title;
  setWindowTitle(title);
  if (remember)
    saved_title = title;
}

void CMainFrame::StoreProgramFolder() {
  const QString path = QCoreApplication::applicationDirPath();
  program_folder = path.isEmpty() ? QString() : path + QLatin1Char('/');
}

void CMainFrame::UpdateStatusBar() {
  if (status_bar_)
    status_bar_->update();
}

void CMainFrame::ShowStatusBar(bool show) {
  if (status_bar_)
    status_bar_->setVisible(show);
  status_bar_shown = show ? 1 : 0;
}

QString CMainFrame::GetMessageString(int32_t id, const QString& message) {
  if (id == 57345)
    return idle_text_;
  if (id >= 64000)
    return QStringLiteral("Hide/Show this toolbar");
  if (id > 57344) {
    if (id == 61215 && XinMenuTrackedGet())
      return message;
    // The frame's own commands have no prompt texts here: what came stands, else the idle text.
    return message.isEmpty() ? idle_text_ : message;
  }
  if (QMenu* tracked = XinMenuTrackedGet()) {
    // The tracked pop-up's own prompt is shown as it is, even when empty.
    const QAction* action = CommandAction(tracked, id);
    return action ? action->statusTip() : idle_text_;
  }
  QString prompt;
  if (const CXinFrameToolbars* toolbars = XinFrameToolbars(this); toolbars && toolbars->GetButtonPrompt(id, &prompt))
    return prompt.isEmpty() ? idle_text_ : prompt;
  XinWindow* window = core_.Window();
  if (QWidget* child = ActiveMDIChildHost()) {
    const XinWCore* childCore = XinWCoreOf(child);
    if (!childCore || !childCore->Window())
      return message;
    window = childCore->Window();
  }
  const XinMenuItem* item = XinWindowMenuItemGet(window, id);
  if (!item || !item->text2 || !*item->text2)
    return idle_text_;
  return QString::fromLatin1(item->text2);
}

bool CMainFrame::ShowMenuPrompt(const QStatusTipEvent& tip) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  const QAction* action = menu ? menu->activeAction() : nullptr;
  if (!action || action->menu() || !action->data().isValid() || !status_bar_)
    return false;
  status_bar_->showMessage(GetMessageString(action->data().toInt(), tip.tip()));
  return true;
}

void CMainFrame::SetStatusText(const char* text) {
  if (status_bar_ && text)
    status_bar_->showMessage(QString::fromLocal8Bit(text));
}

QString CMainFrame::StatusText() const {
  return status_bar_ ? status_bar_->currentMessage() : QString();
}

void CMainFrame::SetExtraPaneText(const char* text) {
  if (!extra_pane_)
    return;
  if (text && *text) {
    extra_pane_->setText(QString::fromLocal8Bit(text));
    extra_pane_->setFixedWidth(QFontMetrics(status_bar_->font()).horizontalAdvance(extra_pane_->text()) + 4);
    extra_pane_->setVisible(true);
    extra_pane_disabled_ = 0;
    return;
  }
  if (extra_pane_disabled_)
    return;
  extra_pane_->clear();
  extra_pane_->setVisible(false);
  extra_pane_disabled_ = 1;
  status_bar_->repaint();
}

void CMainFrame::SetWindowPaneText(const QString& text) {
  if (window_pane_)
    window_pane_->setText(text);
}

namespace {
void RemoveFrom(QList<QPointer<QWidget>>& list, QWidget* widget, bool all) {
  if (all) {
    list.clear();
    return;
  }
  for (qsizetype index = 0; index < list.size(); ++index)
    if (list[index] == widget) {
      list.removeAt(index);
      return;
    }
}
} // namespace

void CMainFrame::AddMDIChild(QWidget* frame) {
  mdi_children_.append(frame);
}

void CMainFrame::RemoveMDIChild(QWidget* frame, bool all) {
  RemoveFrom(mdi_children_, frame, all);
}

void CMainFrame::ClientSizeCheck() {
  const QSize size = mdi_client_->viewport()->size();
  const int32_t width = size.width(), height = size.height();
  if (width == client_width && height == client_height)
    return;
  // The first measure only records the size: no window followed an earlier one.
  if (client_width != 0 || client_height != 0)
    StretchWindows(width - client_width, height - client_height);
  client_width = width;
  client_height = height;
}

void CMainFrame::StretchWindows(int32_t dx, int32_t dy) {
  const auto stretch = [dx, dy](QWidget* window) {
    const QRect place = window->geometry();
    window->setGeometry(place.x(), place.y(), std::max(0, place.width() + dx), std::max(0, place.height() + dy));
  };
  for (const QPointer<QWidget>& window : child_windows_) {
    const XinHostWidget* host = XinHostWidgetOf(window);
    if (host && host->follows_client_size)
      stretch(host->Frame());
  }
  for (const QPointer<QWidget>& frame : mdi_children_) {
    auto* child = dynamic_cast<CChildFrame*>(frame.data());
    if (child && child->Client() && child->Client()->follows_client_size)
      stretch(child);
  }
}

void CMainFrame::AddChildWindow(QWidget* window) {
  child_windows_.append(window);
}

void CMainFrame::RemoveChildWindow(QWidget* window, bool all) {
  RemoveFrom(child_windows_, window, all);
}

void CMainFrame::AddPopupFrame(QWidget* frame) {
  popup_frames_.append(frame);
}

void CMainFrame::RemovePopupFrame(QWidget* frame, bool all) {
  RemoveFrom(popup_frames_, frame, all);
}

void CMainFrame::AddDockingBar(QWidget* bar) {
  docking_bars_.append(bar);
}

void CMainFrame::RemoveDockingBar(QWidget* bar) {
  RemoveFrom(docking_bars_, bar, false);
}

QWidget* CMainFrame::LastPopupFrame() const {
  for (qsizetype index = popup_frames_.size() - 1; index >= 0; --index)
    if (popup_frames_[index])
      return popup_frames_[index];
  return nullptr;
}

QWidget* CMainFrame::ActiveMDIChildHost() const {
  QMdiSubWindow* active = mdi_client_ ? mdi_client_->activeSubWindow() : nullptr;
  return active ? active->widget() : nullptr;
}

bool CMainFrame::AddToWorkbook(QWidget* frame) {
  if (!frame)
    return false;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame))
    mdi_client_->setActiveSubWindow(sub);
  return true;
}

bool CMainFrame::CloseAllChildren() {
  QWidget* previous = nullptr;
  for (;;) {
    QWidget* child = ActiveMDIChildHost();
    if (!child && !mdi_children_.isEmpty()) {
      // No child is active, but some are left: take the last one.
      for (qsizetype index = mdi_children_.size() - 1; index >= 0 && !child; --index)
        if (mdi_children_[index])
          child = static_cast<QMdiSubWindow*>(mdi_children_[index].data())->widget();
    }
    if (!child)
      return true;
    if (child == previous)
      return false;
    previous = child;
    XinMessageSend(child, XinMessage::Close);
    XinPendingEventsProcess();
  }
}

void CMainFrame::SetActiveCore(XinWCore* core) {
  active_core = core;
  if (CXinFrameToolbars* toolbars = XinFrameToolbars(this))
    toolbars->SetToolbarWindow(core);
}

void CMainFrame::RestoreDefaultMenu() {
  XinMenuBarFollowActive();
}

QMenu* CMainFrame::createPopupMenu() {
  CXinFrameToolbars* toolbars = XinFrameToolbars(this);
  auto* menu = new QMenu(this);
  if (!toolbars || !toolbars->BuildToolbarsMenu(menu)) {
    delete menu;
    return nullptr;
  }
  return menu;
}

void CMainFrame::RouteCommand(int32_t id) {
  // Every routed command toggles its toolbar button, whether a button, a menu item or a key chose it.
  if (id >= 0 && id <= 55000)
    if (CXinFrameToolbars* toolbars = XinFrameToolbars(this))
      toolbars->SetButtonChecked(id, 2);
  // Commands of the frame's own menu: help, the active document window, and the edit commands.
  QMdiSubWindow* active = mdi_client_ ? mdi_client_->activeSubWindow() : nullptr;
  switch (id) {
  case 57670:
    core_.OnHelp();
    return;
  case kXinAboutCommand:
    // Above the commands the frame routes to windows: the application's own about box.
    XinAboutBoxShow();
    return;
  case 61536:
    if (active)
      XinMessageSend(active->widget(), XinMessage::Close);
    return;
  case 61728:
    if (active)
      active->showNormal();
    return;
  case 61472:
    if (active)
      active->showMinimized();
    return;
  case 61488:
    if (active)
      active->showMaximized();
    return;
  default:
    break;
  }
  if (const int32_t edit = XinEditCommandOf(id)) {
    core_.OnMenuCommand(edit);
    ApplyStandardKey(id);
    return;
  }
  if (id == 10111) {
    core_.OnClose();
    return;
  }
  if (id == kXinCloseAllCommand) {
    (void)CloseAllChildren(); // the command's answer is not used
    return;
  }
  if (CXinFrameToolbars* toolbars = XinFrameToolbars(this); toolbars && toolbars->OnCommand(id))
    return;
  QWidget* child = ActiveMDIChildHost();
  XinWCore* childCore = child ? XinWCoreOf(child) : nullptr;
  if (!childCore || !childCore->Window()) {
    core_.OnMenuCommand(id);
    return;
  }
  if (childCore->Window()->uses_main_menu) {
    core_.OnMenuCommand(id);
    return;
  }
  if (!childCore->OnMenuCommand(id))
    core_.OnMenuCommand(id);
}

void CMainFrame::Exit() {
  XinHostState& host = XinHost();
  if (host.first_event_running || host.main_alive == 0)
    return;
  host.main_alive = 0;
  if (!CloseAllChildren()) {
    // A child refused to close: its work stays, and so does the frame.
    host.main_alive = 1;
    host.exit_requested = 0;
    return;
  }
  XinPendingEventsProcess();
  if (host.screen_window) {
    XinWindowRecordDestroy(host.screen_window);
    host.screen_window = nullptr;
  }
  closing = 1;
  core_.OnDestroy();
  RemoveMDIChild(nullptr, true);
  RemoveChildWindow(nullptr, true);
  RemovePopupFrame(nullptr, true);
  docking_bars_.clear();
  XinAppCleanup();
  hide();
  // Ends the event loops that run; with none running there is nothing to end.
  if (QThread::currentThread()->loopLevel() > 0)
    QCoreApplication::exit(0);
}

bool CMainFrame::event(QEvent* event) {
  switch (int(event->type()) - QEvent::User) {
  case int(XinMessage::DestroyRequest):
    Exit();
    return true;
  case int(XinMessage::ModalEnd):
    XinModalLoopEnd();
    return true;
  case int(XinMessage::LinkClosed):
    core_.OnLinkClosed();
    return true;
  case int(XinMessage::LinkMessage):
    core_.OnLinkMessage();
    return true;
  case int(XinMessage::UserEvent):
    core_.OnUser();
    return true;
  case int(XinMessage::Close):
    core_.OnClose();
    return true;
  default:
    break;
  }
  if (event->type() == QEvent::StatusTip && ShowMenuPrompt(static_cast<const QStatusTipEvent&>(*event)))
    return true;
  if (event->type() == QEvent::ShortcutOverride && core_.Window())
    return XinHostEventForward(&core_, nullptr, nullptr, event);
  return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Closing is the main window's decision: the close request goes to its core.
  event->ignore();
  core_.OnClose();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!mdi_client_)
    return;
  const int type = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  core_.OnSize(type, mdi_client_->viewport()->width(), mdi_client_->viewport()->height());
}

void CMainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  core_.OnMove(x(), y());
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange)
    return;
  XinHostState& host = XinHost();
  host.application_active = QGuiApplication::applicationState() == Qt::ApplicationActive || isActiveWindow() ? 1 : 0;
  if (host.application_active) {
    if (host.activation_suppressed > 0)
      --host.activation_suppressed;
    return;
  }
  // Deactivation: the focused docked window, else the focus window, hears that it lost the activation.
  if (host.active_docked_window) {
    XinActiveWindowSwitch(nullptr);
    return;
  }
  if (XinWindow* focused = XinWindowRecordOf(QApplication::focusWidget()))
    XinWindowActivate(focused, 0);
}
