/*
 * Ties Qt widgets to window cores: client widgets, the frames around them, scroll bars and buttons
 * turn Qt events into calls of core handlers. The client widgets and their MDI and dock frames
 * refuse Qt's close event and pass it to OnClose; a later DestroyRequest event deletes the frame
 * together with its client. A handler may destroy the window it is called for, so code that goes
 * on after such a call first checks that the window still exists.
 */
#include "host/frame/XinHostWindows.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostInput.h"
#include "host/frame/XinKeys.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinQtRect.h"
#include "host/native/XinSystem.h"
#include "host/native/XinWindowRecord.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QVariant>

XinHostWidget* XinHostWidgetOf(const QWidget* widget) {
  if (!widget)
    return nullptr;
  // The property holds a void* made from a XinHostWidget*, so it may only be cast back to that
  // type. Widgets without the property, such as buttons and scroll bars, give null.
  const QVariant value = widget->property("xinHostWidget");
  return value.isValid() ? static_cast<XinHostWidget*>(value.value<void*>()) : nullptr;
}

namespace {
void MarkLayoutChanged() {
  if (CMainFrame* frame = XinHost().main_frame)
    frame->layout_changed = 1;
}
} // namespace

XinHostWidget::XinHostWidget(XinNativeKind kind, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), kind_(kind), core_(this) {
  XinWCoreOwnerSet(this, &core_);
  setProperty("xinHostWidget", QVariant::fromValue<void*>(this));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // The paint handler copies the surface over the whole exposed area, so Qt need not erase the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

XinHostWidget::~XinHostWidget() {
  // The map goes from the core's timer id to Qt's own, and killTimer needs the latter.
  for (const auto& [id, timer] : timers)
    killTimer(timer);
  core_.OnDestroy();
}

bool XinHostWidget::focusNextPrevChild(bool) {
  // Tab and back-tab are keys of the window, not focus moves.
  return false;
}

bool XinHostWidget::event(QEvent* event) {
  if (XinPrivateEvent::Is(event, XinMessage::DestroyRequest)) {
    core_.OnDestroyRequest();
    // Deleting the frame takes this widget with it, so no member may be touched afterwards, and
    // the event must not go on to QWidget::event.
    QWidget* frame = Frame();
    delete frame;
    return true;
  }
  if (XinPrivateEvent::Is(event, XinMessage::Close)) {
    core_.OnClose();
    return true;
  }
  // Tested before the forwarding, which would otherwise hand the press or Escape to the core as
  // ordinary input.
  if (ClosesAsPopup(event)) {
    core_.OnClose();
    return true;
  }
  // Resize, move, close and timer events are not taken by the forwarding; they reach
  // QWidget::event, which calls the handlers below.
  if (XinHostEventForward(&core_, &dc_, this, event))
    return true;
  return QWidget::event(event);
}

bool XinHostWidget::ClosesAsPopup(QEvent* event) const {
  if (windowType() != Qt::Popup)
    return false;
  switch (event->type()) {
  case QEvent::KeyPress: return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    // While the pop-up is open it takes every press: one outside it closes it, and goes no further.
    return !rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
  default: return false;
  }
}

void XinHostWidget::PlaceWindowBars() {
  const XinWindow* window = core_.Window();
  if (!window)
    return;
  auto barOf = [](XinWindow* record) -> CXinScrollBar* {
    if (!record || !record->host)
      return nullptr;
    // The cast relies on the window's own bar records having a CXinScrollBar as their host.
    auto* bar = static_cast<CXinScrollBar*>(record->host.data());
    return bar->window_bar ? bar : nullptr;
  };
  CXinScrollBar* vertical = barOf(window->own_vertical_bar);
  CXinScrollBar* horizontal = barOf(window->own_horizontal_bar);
  constexpr int kBar = 16; // the scroll-bar metrics 2 and 3
  // With both bars each leaves the corner square free: in a 200x100 window the vertical bar is 84
  // high at x 184, and the horizontal one 184 wide at y 84.
  if (vertical)
    vertical->setGeometry(width() - kBar, 0, kBar, height() - (horizontal ? kBar : 0));
  if (horizontal)
    horizontal->setGeometry(0, height() - kBar, width() - (vertical ? kBar : 0), kBar);
}

void XinHostWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceWindowBars();
  // The surface grows before OnSize, so that a handler which draws at once has room for the new
  // size.
  dc_.EnsureSize(size());
  QWidget* frame = Frame();
  // The state is read from the frame, as that is the widget being minimized (1) or maximized (2);
  // 0 is any other size.
  const int type = frame->isMinimized() ? 1 : frame->isMaximized() ? 2 : 0;
  core_.OnSize(type, width(), height());
}

void XinHostWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  core_.OnMove(x(), y());
}

void XinHostWidget::closeEvent(QCloseEvent* event) {
  // An ignored close event leaves the widget open; whether it goes is up to the core.
  event->ignore();
  core_.OnClose();
}

void XinHostWidget::timerEvent(QTimerEvent* event) {
  for (const auto& [id, timer] : timers)
    if (timer == event->timerId()) {
      core_.OnTimer(id);
      // Leave at once: the handler may have started or stopped timers, which would upset the loop
      // over the map.
      return;
    }
  QWidget::timerEvent(event);
}

CChildFrame::CChildFrame(XinHostWidget* client) : client_(client) {
  setWidget(client);
  client->SetFrame(this);
  // Closing must not delete the sub-window behind the core's back; deletion comes with the
  // DestroyRequest event.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  event->ignore();
  client_->Core()->OnClose();
}

void CChildFrame::paintEvent(QPaintEvent* event) {
  // The style's frame first, then the frame style's own lines over it.
  QMdiSubWindow::paintEvent(event);
  QPainter painter(this);
  client_->Core()->OnNcPaint(&painter, size());
}

namespace {
// Border 0 takes its thickness from the system metrics, 9 for the sides and 8 for top and bottom.
// Border 1 is a single pixel, and other values give no border, so that the client fills the
// widget.
QMargins ChildBorder(int32_t border) {
  if (border == 0)
    return QMargins(XinMetricGet(9), XinMetricGet(8), XinMetricGet(9), XinMetricGet(8));
  return border == 1 ? QMargins(1, 1, 1, 1) : QMargins();
}
} // namespace

CChildWnd::CChildWnd(XinHostWidget* client, int32_t border, QWidget* parent)
    : QWidget(parent), client_(client), border_(border), margins_(ChildBorder(border)) {
  client->setParent(this);
  client->SetFrame(this);
  client->move(margins_.left(), margins_.top());
  setFocusPolicy(Qt::NoFocus);
  // The client covers everything inside the margins and paintEvent covers the margins, so no
  // background is needed.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CChildWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resizing the client is what brings the new size to the core, through the client's own
  // resizeEvent. With border 1 a 200x100 widget gives a 198x98 client at (1, 1).
  client_->setGeometry(rect().marginsRemoved(margins_));
}

void CChildWnd::paintEvent(QPaintEvent*) {
  if (margins_.isNull())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const auto color = [](int32_t index) { return XinColorToQt(XinColorSystemGet(index)); };
  const QRect outer = rect();
  if (border_ == 1) {
    painter.setPen(QPen(Qt::black, 0));
    // A one-pixel outline drawn by drawRect reaches one pixel past the rectangle's width and
    // height, hence the -1 on the right and bottom.
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    return;
  }
  // The sizing frame: face colour, then the raised edge over its outer two lines.
  painter.fillRect(outer, color(2));
  const auto edge = [&](QRect box, QColor topLeft, QColor bottomRight) {
    painter.setPen(QPen(topLeft, 0));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    // Drawn second, so the bottom and right lines own the corners shared with the top and left
    // ones.
    painter.setPen(QPen(bottomRight, 0));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
  };
  edge(outer, color(2), color(5));
  edge(outer.adjusted(1, 1, -1, -1), color(3), color(4));
}

CChildDock::CChildDock(XinHostWidget* client, const QString& title, QWidget* parent)
    : QDockWidget(title, parent), client_(client) {
  setWidget(client);
  client->SetFrame(this);
  QObject::connect(this, &QDockWidget::visibilityChanged, this,
                   [this](bool shown) { client_->Core()->OnDockShow(shown); });
  // Floating, docking elsewhere and resizing all mark the main frame's layout as changed; without
  // a main frame the mark is dropped.
  QObject::connect(this, &QDockWidget::topLevelChanged, this, [] { MarkLayoutChanged(); });
  QObject::connect(this, &QDockWidget::dockLocationChanged, this, [] { MarkLayoutChanged(); });
}

void CChildDock::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (client_->Kind() != XinNativeKind::DockView) {
    client_->Core()->OnClose();
    return;
  }
  // A close that is not allowed is refused only once the application has started.
  if (close_allowed == 0 && XinHost().application_started)
    return;
  // Fetched before OnClose, because the handler may destroy this dock and its client. After the
  // call only this local pointer is used, and XinWindowRecordAlive must be asked before it is
  // dereferenced.
  XinWindow* window = client_->Core()->Window();
  client_->Core()->OnClose();
  // The document closes whatever the window answered, unless its handler destroyed it already.
  if (window && XinWindowRecordAlive(window) && !window->destroy_requested)
    XinWindowDestroy(window);
}

void CChildDock::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  MarkLayoutChanged();
}

CXinScrollBar::CXinScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  horizontal = orientation == Qt::Horizontal;
  // The application moves the thumb itself: every action reports to the
  // parent's core and puts the thumb back where the program set it.
  QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
    static const int kCodes[] = {0, 1, 2, 3, 4, 6, 0, 0, 0};
    // Qt: 1 single add, 2 single sub, 3 page add, 4 page sub, 7 move.
    int code = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = 1; break;
    case QAbstractSlider::SliderSingleStepAdd: code = 2; break;
    case QAbstractSlider::SliderPageStepSub: code = 3; break;
    case QAbstractSlider::SliderPageStepAdd: code = 4; break;
    case QAbstractSlider::SliderMove: code = 6; break;
    default: code = kCodes[0]; break;
    }
    // When the action is signalled, sliderPosition() already has the wanted place while value() is
    // still the old one. With value 10 and a single step of 1 the core gets code 2 and position
    // 11, and the thumb goes back to 10 until the program moves it.
    const int position = sliderPosition();
    setSliderPosition(value());
    XinWCore* core = parent_record && parent_record->core ? parent_record->core : nullptr;
    // A window's own bar reports a null record, which tells it apart from a separate scroll-bar
    // control.
    if (core)
      core->OnScroll(horizontal ? XinDefHScrollBar : XinDefVScrollBar, code, position, window_bar ? nullptr : record);
  });
  // The end of a drag is sent as code 5, after the moves sent as code 6.
  QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
    XinWCore* core = parent_record && parent_record->core ? parent_record->core : nullptr;
    if (core)
      core->OnScroll(horizontal ? XinDefHScrollBar : XinDefVScrollBar, 5, sliderPosition(), window_bar ? nullptr : record);
  });
}

CXinScrollBar::~CXinScrollBar() = default;

template <class Button>
CXinButton<Button>::CXinButton(const XinWindowDef& definition, QWidget* parent) : Button(parent), core_(this) {
  XinWCoreOwnerSet(this, &core_);
  core_.parent = parent;
  is_default = definition.default_button != 0;
  app_drawn = definition.border == 6;
  // Push buttons track the mouse in every case, radio buttons and check boxes only when the
  // definition asks for it.
  hot_tracking = std::is_same_v<Button, QPushButton> || definition.hot_track != 0;
  this->setText(QString::fromLocal8Bit(definition.title ? definition.title : ""));
  if (definition.rect)
    this->setGeometry(XinRectToQt(*definition.rect));
  this->setFocusPolicy(Qt::StrongFocus);
  this->setMouseTracking(true);
  // Colours of the definition replace the button's defaults (0 keeps them).
  QPalette palette = this->palette();
  // As 0 means not given, black text has to be asked for with kXinDefaultColor, which is not 0 and
  // maps to black.
  if (definition.text_color != 0) {
    palette.setColor(QPalette::ButtonText, XinColorToQt(definition.text_color));
    palette.setColor(QPalette::WindowText, XinColorToQt(definition.text_color));
  }
  if (definition.back_color != 0) {
    palette.setColor(QPalette::Button, XinColorToQt(definition.back_color));
    palette.setColor(QPalette::Window, XinColorToQt(definition.back_color));
    has_back_color = true;
  }
  this->setPalette(palette);
  // A definition font is the button's own copy, set on the button and on its
  // drawing context; the caller's font record may go at once.
  if (definition.font) {
    this->setFont(definition.font->qt);
    dc_.SetFont(definition.font->qt);
  }
  if constexpr (std::is_same_v<Button, QPushButton>) {
    // Push buttons report their use from clicked; radio buttons and check boxes report a left
    // press from event() instead.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] {
      if (core_.Window())
        core_.OnChildInput(true, XinVk::Space, control_id, QPoint());
    });
  }
}

template <class Button>
CXinButton<Button>::~CXinButton() {
  core_.OnDestroy();
}

template <class Button>
bool CXinButton<Button>::event(QEvent* event) {
  // Without a window in the core the button behaves as a plain Qt button.
  if (!core_.Window())
    return Button::event(event);
  QWidget* parent = this->parentWidget();
  switch (event->type()) {
  case QEvent::KeyPress: {
    auto* key = static_cast<QKeyEvent*>(event);
    const int vk = XinVirtualKeyOf(*key);
    core_.RefreshModifiers(key->modifiers());
    // Taken before Qt sees them, so arrow keys do not move the focus or the choice among radio
    // buttons by themselves.
    if (vk == XinVk::Left || vk == XinVk::Up || vk == XinVk::Right || vk == XinVk::Down || vk == XinVk::Return) {
      core_.OnChildInput(true, vk, control_id, QPoint());
      return true;
    }
    const int character = XinCharacterOf(*key);
    const bool checked = this->isChecked();
    // '1' and '0' are reported only when they would change the check state: '1' while unchecked,
    // '0' while checked. A full stop is reported in either state.
    if (character == '.' || (character == '0' && checked) || (character == '1' && !checked)) {
      core_.OnChildInput(true, character, control_id, QPoint());
      return true;
    }
    if (vk == XinVk::Space)
      return Button::event(event);
    // Other keys go to the parent as if typed there, and are taken here whatever the parent
    // answers.
    if (parent)
      QCoreApplication::sendEvent(parent, event);
    return true;
  }
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      // Right-button positions are sent in the parent's coordinates, while PassMouse sends the
      // button's own.
      const QPoint at = parent ? this->mapTo(parent, mouse->position().toPoint()) : mouse->position().toPoint();
      core_.OnChildInput(false, 0, control_id, at, event->type() == QEvent::MouseButtonPress);
      return true;
    }
    // Qt acts first, and a release may emit clicked, whose handler can end the window. That is why
    // PassMouse and the report below test core_.Window() again.
    const bool handled = Button::event(event);
    if (mouse->button() != Qt::LeftButton)
      return handled;
    const bool press = event->type() == QEvent::MouseButtonPress;
    PassMouse(*mouse, press ? XinMouse::LeftDown : XinMouse::LeftUp);
    if (press && !std::is_same_v<Button, QPushButton> && core_.Window())
      core_.OnChildInput(true, XinVk::Space, control_id, QPoint());
    return handled;
  }
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool move = event->type() == QEvent::MouseMove;
    if (!move && mouse->button() != Qt::LeftButton)
      break;
    const bool handled = Button::event(event);
    PassMouse(*mouse, move ? XinMouse::Move : XinMouse::LeftDouble);
    return handled;
  }
  case QEvent::Enter:
    // The hot flag lets the core hear of each change once, even if Qt repeats an Enter or Leave.
    if (hot_tracking && !hot) {
      hot = true;
      core_.OnButtonHot(true, control_id);
      this->update();
    }
    break;
  case QEvent::Leave:
    if (hot_tracking && hot) {
      hot = false;
      core_.OnButtonHot(false, control_id);
      this->update();
    }
    break;
  default:
    break;
  }
  return Button::event(event);
}

template <class Button>
void CXinButton<Button>::PassMouse(const QMouseEvent& mouse, XinMouse message) {
  // The button's own default handling ran first; the window may be gone since.
  if (!core_.Window())
    return;
  const QPoint at = mouse.position().toPoint();
  (void)core_.OnMouse(message, mouse.modifiers(), at.x(), at.y()); // the button acts whatever the core answers
}

template <class Button>
void CXinButton<Button>::paintEvent(QPaintEvent* event) {
  if constexpr (std::is_same_v<Button, QPushButton>) {
    // The first entry names the control and the second takes the answer; it starts at 0, so Qt
    // draws the button unless the core sets it or the button is app_drawn.
    int32_t record[2] = {control_id, 0};
    if (core_.Window())
      core_.OnButtonDrawQuery(record);
    if (app_drawn || record[1] != 0) {
      // The application draws the button into its drawing context, which is then shown.
      dc_.EnsureSize(this->size());
      dc_.SetBaseClip(XinRectFromQt(this->rect()));
      dc_.Acquire();
      core_.OnButtonDraw(control_id, this->isEnabled(), this->hasFocus(), this->isDown(), this->rect());
      // Forced, so that the painter is off the surface before it is copied, even if the handler
      // left uses uncounted.
      dc_.Release(true);
      dc_.SetBaseClip(XinRect{});
      QPainter painter(this);
      painter.drawImage(event->rect(), dc_.Surface(), event->rect());
      return;
    }
  }
  Button::paintEvent(event);
}

// The template's bodies are in this source file, so each button type in use must be instantiated
// here.
template class CXinButton<QPushButton>;
template class CXinButton<QRadioButton>;
template class CXinButton<QCheckBox>;

QWidget* XinHostFrameOf(XinWindow* window) {
  if (!window || !window->host)
    return nullptr;
  // A host widget may sit inside a frame, which is then the widget to place or show; other
  // controls are their own outermost widget.
  if (XinHostWidget* host = XinHostWidgetOf(window->host))
    return host->Frame();
  return window->host;
}
