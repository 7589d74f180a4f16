// The host windows by kind. Every native window of the interface layer is
// shown by one host widget that carries its window core and drawing-context
// holder and forwards its events to the core:
//
//   kind  host                         Qt carrier
//   1     CChildFrame + XinHostWidget  QMdiSubWindow in the MDI area (a workbook tab when tabbed)
//   2     XinHostWidget (popup)        a top-level widget, transient for its owner
//   13    CChildWnd + XinHostWidget    a child of the MDI area's viewport, in its frame
//   9     CChildDock + XinHostWidget   QDockWidget of the main frame (docking bar)
//   14    CChildDock + XinHostWidget   QDockWidget of the main frame (docking view)
//   5-7   CXinButton<...>              QPushButton, QRadioButton, QCheckBox
//   3     CXinScrollBar                QScrollBar
#pragma once

#include "host/contract/XinContract.h"
#include "host/frame/XIDC.h"
#include "host/frame/XinWCore.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include <map>

//! The host widget of document windows, popups, child windows and docked windows.
class XinHostWidget : public QWidget {
public:
  XinHostWidget(XinNativeKind kind, QWidget* parent, Qt::WindowFlags flags = {});
  ~XinHostWidget() override;

  XinWCore* Core() { return &core_; }
  XIDC& DC() { return dc_; }
  XinNativeKind Kind() const { return kind_; }
  //! The window that frames this host (the MDI subwindow, the dock widget, or the host itself).
  QWidget* Frame() const { return frame_ ? frame_.data() : const_cast<XinHostWidget*>(this); }
  void SetFrame(QWidget* frame) { frame_ = frame; }

  //! The docked window that held the focus when this host was made.
  XinWindow* remembered_window = nullptr;
  int16_t host_value = 0;
  //! The window's right and bottom edges follow the size of the MDI client
  //! (the main frame's stretching); set by a non-zero host value.
  bool follows_client_size = false;
  int32_t border = 0;
  int16_t sheet_tab = 0;
  //! The host's own timers by id.
  std::map<int32_t, int> timers;

  //! Lays the window's own scroll bars along the right and bottom edges.
  void PlaceWindowBars();

protected:
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  //! Escape or a press outside closes a pop-up (a drop-down list), as any pop-up closes.
  bool ClosesAsPopup(QEvent* event) const;

  XinNativeKind kind_;
  XinWCore core_;
  XIDC dc_;
  QPointer<QWidget> frame_;
};

//! The MDI subwindow of a document window; its close button asks the window.
class CChildFrame : public QMdiSubWindow {
public:
  explicit CChildFrame(XinHostWidget* client);
  XinHostWidget* Client() const { return client_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  XinHostWidget* client_;
};

//! The dock widget of a docking bar or docking view. Docking, floating or
//! resizing it marks the main frame's layout as changed. Closing a docking
//! bar asks its window; closing a docking view closes it as a document: once
//! the application has started, one that may not close (made without a close
//! box) stays open and hears nothing; any other hears the close request and
//! goes.
class CChildDock : public QDockWidget {
public:
  CChildDock(XinHostWidget* client, const QString& title, QWidget* parent);
  XinHostWidget* Client() const { return client_; }
  int32_t bar_id = 0;
  //! A docking view may close as a document (its window's close box).
  int32_t close_allowed = 1;

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  XinHostWidget* client_;
};

//! The frame of a child window of the MDI area: the client host sits inside
//! the border of its style and the frame paints that border as the system
//! does for child windows: a sizing frame (border 0) is a raised edge and a
//! face-coloured strip, metrics 9 wide and 8 high; a thin border (1) is one
//! black line; any other border has none.
class CChildWnd : public QWidget {
public:
  CChildWnd(XinHostWidget* client, int32_t border, QWidget* parent);
  XinHostWidget* Client() const { return client_; }
  //! The width of the border on each side.
  QMargins Border() const { return margins_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  XinHostWidget* client_;
  int32_t border_;
  QMargins margins_;
};

//! The scroll-bar control host.
class CXinScrollBar : public QScrollBar {
public:
  CXinScrollBar(Qt::Orientation orientation, QWidget* parent);
  ~CXinScrollBar() override;
  bool horizontal = false;
  XinWindow* parent_record = nullptr;
  XinWindow* record = nullptr;
  //! The bar is the window's own scroll bar (its actions are the window's scroll events).
  bool window_bar = false;
  //! Windows-style range of the bar (the maximum includes the page).
  int32_t win_minimum = 0, win_maximum = 0, win_page = 1;
};

//! The button hosts: one core per button, events to the parent's core.
template <class Button>
class CXinButton : public Button {
public:
  CXinButton(const XinWindowDef& definition, QWidget* parent);
  ~CXinButton() override;
  XinWCore* Core() { return &core_; }
  XIDC& DC() { return dc_; }
  int32_t control_id = 0;
  bool hot = false, is_default = false, app_drawn = false, hot_tracking = false, has_back_color = false;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  //! Hands a left-button or move event to the button's core, after the button's own handling.
  void PassMouse(const QMouseEvent& mouse, XinMouse message);

  XinWCore core_;
  XIDC dc_;
};

using CXinPushButton = CXinButton<QPushButton>;
using CXinRadioButton = CXinButton<QRadioButton>;
using CXinCheckBox = CXinButton<QCheckBox>;

//! The XinHostWidget that a widget is, or null.
XinHostWidget* XinHostWidgetOf(const QWidget* widget);
//! The host widget of a native window record, as the platform sees it.
QWidget* XinHostFrameOf(XinWindow* window);
