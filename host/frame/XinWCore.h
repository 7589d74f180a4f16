// The window core of a host window: turns the host widget's Qt events into
// native events (XinEvent) and hands them to the native window's event
// function. Every host window (main frame, document frames, popups, child
// windows, docked windows, native buttons, tab controls) carries one.
//
// The host widgets forward their events here and do nothing else; the core
// keeps the window's paint rectangle, accelerator table, tab controls,
// context-help mode and modality mode. Focus, closing and commands are the
// handlers of the second half of this class (XinWCoreFocus.cpp).
#pragma once

#include "host/contract/XinContract.h"
#include "host/native/XinWindowRecord.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CXinOLEDDManager;
class QPainter;
class XIDC;
class XinTabControlSet;
class CXinMenuAcceleratorListImp;

//! The mouse messages of the core's mouse handler.
enum class XinMouse {
  Move,
  LeftDown,
  LeftUp,
  LeftDouble,
  RightDown,
  RightUp,
  RightDouble,
  NcLeftDown,
  NcRightDown,
  NcMiddleDown,
};

//! One entry of an accelerator table: Windows accelerator flags, key, command.
struct XinAcceleratorEntry {
  uint8_t flags;    //!< 1 virtual key, 4 Shift, 8 Ctrl, 16 Alt
  uint16_t key;     //!< virtual key (flag 1) or character
  uint16_t command; //!< the command id
};

class XinWCore {
public:
  explicit XinWCore(QWidget* host);
  ~XinWCore();
  XinWCore(const XinWCore&) = delete;
  XinWCore& operator=(const XinWCore&) = delete;

  // Binding and delivery.
  int Attach(XinWindow* window, int32_t frame_style, int32_t has_caption, int32_t mode, int32_t no_paint);
  int SendCreate();
  int Deliver(XinEvent& event);
  int DeliverToParent(XinEvent& event);

  // Input.
  void RefreshModifiers(Qt::KeyboardModifiers modifiers);
  int OnMouse(XinMouse message, Qt::KeyboardModifiers modifiers, int x, int y);
  int OnMouseWheel(int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int screen_x, int screen_y);
  int OnScroll(int bar, int code, int position, XinWindow* control);
  int OnTabNotify(int32_t id, bool changing);
  int OnKeyDown(int virtual_key);
  //! A typed character; virtual_key is the key that typed it (0 for one a command makes).
  int OnChar(int character, int virtual_key);
  int OnKeyUp(int virtual_key);
  int OnHotKey(int virtual_key);
  //! Sets the host's cursor for the client area; 1 when it did.
  int OnSetCursor();
  int OnHelp();
  int OnTimer(int32_t id);
  int OnMove(int x, int y);
  int OnSize(int type, int width, int height);
  int OnPaint(XIDC* dc, const QRect& rect);
  //! Paints the frame style's own lines over a frame of that size (window coordinates).
  int OnNcPaint(QPainter* painter, QSize size);
  int OnDeferredUpdate(XIDC* dc, int32_t parameter, const QRect* rect);
  int OnNotify1101(int16_t word);
  int OnLinkClosed();
  int OnLinkMessage();
  int OnUser();
  int SendEvent(int32_t type, const void* a, const char* b, int h, int v, int16_t flag, int32_t c, int32_t d);
  int OnChildInput(bool is_key, int key, int32_t control_id, QPoint point, bool right_down = true);
  int OnButtonDraw(int32_t id, bool enabled, bool focused, bool pressed, const QRect& rect);
  int OnButtonDrawQuery(void* record);
  int OnButtonHot(bool entered, int32_t id);
  //! Accelerator translation and key routing of a key event aimed at the host
  //! or a widget inside it; true when the event was consumed.
  bool PreTranslate(QKeyEvent* event);
  void RebuildAccelerators(const CXinMenuAcceleratorListImp* list);
  const std::vector<XinAcceleratorEntry>& Accelerators() const { return accelerators_; }

  // Focus, closing and commands.
  int OnSetFocus();
  int OnKillFocus(QWidget* new_focus);
  int OnDockShow(bool shown);
  int OnDestroy();
  int OnDestroyRequest();
  int OnClose();
  int OnQueryEndSession();
  int OnCommand(int32_t id);
  int OnMenuCommand(int32_t id);
  int OnSysCommand(int32_t code);

  XinWindow* Window() const { return window_; }
  QWidget* Host() const { return host_; }
  //! The widget the core draws on and takes mouse input from (the MDI client for the main window).
  QWidget* Surface() const;
  XinTabControlSet& TabControls() { return *tab_controls_; }
  //! The window's drop target (none for ActiveX windows or before Attach).
  CXinOLEDDManager* DropTarget() const { return drop_target_.get(); }
  const QRect& PaintRect() const { return paint_rect_; }

  int32_t has_focus = 0;
  int32_t no_paint = 0;
  int32_t mode = 0;
  int32_t help_button = 0;
  int32_t help_mode = 0;
  int32_t swallow_up = 0;
  int32_t has_caption = 0;
  int32_t kind = 0;
  int32_t frame_style = 0;
  QPointer<QWidget> transient_child;
  QPointer<QWidget> parent;
  std::vector<QString> toolbars;

private:
  void Activate(bool left_down);
  //! The widget holding the focus that is to take a menu command in the window's place, or null.
  QWidget* ForeignCommandTarget(const QWidget* last_popup) const;
  int KeyCodeEvent(int virtual_key, int32_t type_if_untranslated);
  void ShowStatusText(const char* text);

  QWidget* host_;
  XinWindow* window_ = nullptr;
  //! Cleared when the core goes, so that a delivery during which the host was
  //! deleted (and this core with it) touches nothing of it afterwards.
  std::shared_ptr<bool> exists_ = std::make_shared<bool>(true);
  QRect paint_rect_;
  std::unique_ptr<XinTabControlSet> tab_controls_;
  std::unique_ptr<CXinOLEDDManager> drop_target_;
  std::vector<XinAcceleratorEntry> accelerators_;
};

//! One line of a frame style's own frame: from, to (both drawn), black or the button face.
struct XinFrameLine {
  QPoint from, to;
  bool black;
};
//! The lines that frame style paints over a frame of that size; none for styles 0, 2 and 6.
std::vector<XinFrameLine> XinFrameLines(int32_t frame_style, bool has_caption, QSize size);

//! The menu command of a platform edit command (cut, copy, paste, undo, redo), or 0.
int32_t XinEditCommandOf(int32_t id);
//! The platform's Save command, which document windows receive as the character 115.
inline constexpr int32_t kXinSaveCommand = 57603;

//! The core of a host widget (through its owner), or null.
XinWCore* XinWCoreOf(const QWidget* widget);
//! Marks a widget as the owner of a core (host windows call it in their constructor).
void XinWCoreOwnerSet(QWidget* widget, XinWCore* core);
//! The main window's core, or null.
XinWCore* XinMainCore();
