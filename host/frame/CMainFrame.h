// The client's main window: a main window with a (tabbed) MDI area that
// carries the main window's window core. It forwards the main window's events
// to that core, keeps the status bar and the lists of the windows inside it,
// routes commands to the active window's core or its own, and runs the
// orderly exit when the private exit message arrives.
#pragma once

#include "host/contract/XinContract.h"
#include "host/frame/XIDC.h"
#include "host/frame/XinWCore.h"

#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QStatusBar>

#include <cstdint>
#include <memory>

class CMainFrame;

//! The MDI client: the MDI area whose viewport is the main window's surface.
class CXinMDIClient : public QMdiArea {
public:
  explicit CXinMDIClient(CMainFrame* frame);
  XIDC& DC() { return dc_; }
  //! The main window's core, given once the frame is made.
  void SetCore(XinWCore* core) { core_ = core; }

protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

private:
  XinWCore* core_ = nullptr;
  XIDC dc_;
};

class QStatusTipEvent;

class CMainFrame : public QMainWindow {
public:
  explicit CMainFrame(const XinSystemSetup* setup);
  ~CMainFrame() override;

  XinWCore* Core() { return &core_; }
  CXinMDIClient* MdiClient() const { return mdi_client_; }

  void SetFrameTitle(const char* text, bool remember);
  void StoreProgramFolder();
  void UpdateStatusBar();
  void ShowStatusBar(bool show);
  void SetStatusText(const char* text);
  QString StatusText() const;
  void SetExtraPaneText(const char* text);
  //! The window pane of the status bar: the title of the focused window.
  void SetWindowPaneText(const QString& text);
  bool HasStatusBar() const { return status_bar_ != nullptr; }
  const QString& IdleText() const { return idle_text_; }

  void AddMDIChild(QWidget* frame);
  void RemoveMDIChild(QWidget* frame, bool all);
  void AddChildWindow(QWidget* window);
  void RemoveChildWindow(QWidget* window, bool all);
  void AddPopupFrame(QWidget* frame);
  void RemovePopupFrame(QWidget* frame, bool all);
  void AddDockingBar(QWidget* bar);
  void RemoveDockingBar(QWidget* bar);
  bool HasMDIChildren() const { return !mdi_children_.isEmpty(); }
  QWidget* LastPopupFrame() const;
  const QList<QPointer<QWidget>>& MdiChildren() const { return mdi_children_; }
  const QList<QPointer<QWidget>>& PopupFrames() const { return popup_frames_; }
  //! The host widget of the active MDI child (document window or docking view), or null.
  QWidget* ActiveMDIChildHost() const;
  bool AddToWorkbook(QWidget* frame);
  //! Closes the MDI children one after the other; false at the first that refuses.
  bool CloseAllChildren();
  //! Routes a menu or toolbar command (the frame's WM_COMMAND).
  void RouteCommand(int32_t id);
  //! The status-bar prompt of a command id: the tracked pop-up's item prompt, a toolbar button's,
  //! or that of the active window's menu item; `message` is what the caller would show else.
  QString GetMessageString(int32_t id, const QString& message = QString());
  //! Whether the status bar exists and is shown.
  int32_t status_bar_shown = 0;
  void SetActiveCore(XinWCore* core);
  //! Shows the menu of the window active now (the main window's once no document window is).
  void RestoreDefaultMenu();
  void ResetMenuHandle() {}

  int32_t quit_query_pending = 0;
  int32_t needs_first_repaint = 0;
  int32_t closing = 0;
  int32_t layout_changed = 0;
  //! The MDI client's size as last measured, and its check after a layout:
  //! a changed size stretches the windows that follow it.
  int32_t client_width = 0, client_height = 0;
  void ClientSizeCheck();
  //! Moves the right and bottom edges of every child window, then every MDI
  //! child, that follows the client size by dx and dy.
  void StretchWindows(int32_t dx, int32_t dy);
  char status_message[255] = {};
  XinWCore* active_core = nullptr;
  QPointer<QWidget> mouse_timer_host;
  int32_t mouse_timer_id = 0;
  QString program_folder;
  QString saved_title;
  QPointer<QWidget> active_popup_calendar; //!< the date dialog's calendar while it runs

  //! The right-click menu of the menu bar and the control bars: one "&Toolbars"
  //! entry with the toolbars pop-up, or null when that lists nothing.
  QMenu* createPopupMenu() override;

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void Exit();
  //! Shows the prompt of the hovered menu item in place of Qt's status tip; false when no
  //! menu item is hovered (the tip is then Qt's to show).
  bool ShowMenuPrompt(const QStatusTipEvent& tip);

  XinWCore core_;
  CXinMDIClient* mdi_client_;
  QStatusBar* status_bar_ = nullptr;
  QLabel* extra_pane_ = nullptr;
  QLabel* window_pane_ = nullptr;
  QString idle_text_ = QStringLiteral("Press F1 for help");
  QList<QPointer<QWidget>> mdi_children_;
  QList<QPointer<QWidget>> child_windows_;
  QList<QPointer<QWidget>> popup_frames_;
  QList<QPointer<QWidget>> docking_bars_;
  bool extra_pane_option_ = false;
  int32_t extra_pane_disabled_ = 1;
};
