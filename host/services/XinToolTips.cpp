/*
 * Gives a window's drawing surface an event filter that holds the tool rectangles and answers
 * tooltip events from them. The entry points resolve the window to its surface and then to the
 * control stored there; adding and updating create a control on demand, removing and looking up do
 * not. One hit test serves both the mouse event and the text query, so the two agree on the tool
 * at a point.
 */
#include "host/services/XinToolTips.h"

#include "host/frame/XinWCore.h"
#include "host/native/XinWindowRecord.h"

#include <QEvent>
#include <QHelpEvent>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include <cstring>

namespace {

struct XinTool {
  int32_t id;
  QRect rect;
  QByteArray text;
};

//! The tooltip control of one surface: an event filter that answers its tooltip events.
class XinToolTipControl : public QObject {
public:
  // The surface becomes the QObject parent and deletes the control with itself, so nothing else
  // may delete it.
  explicit XinToolTipControl(QWidget* surface) : QObject(surface), surface_(surface) {
    surface->installEventFilter(this);
  }
  // An id occurs once in the list. A replaced tool keeps its place, which matters where rectangles
  // overlap.
  void Put(int32_t id, const QRect& rect, const QByteArray& text) {
    for (XinTool& tool : tools_)
      if (tool.id == id) {
        tool.rect = rect;
        tool.text = text;
        return;
      }
    tools_.push_back(XinTool{id, rect, text});
  }
  void Remove(int32_t id) {
    tools_.removeIf([id](const XinTool& tool) { return tool.id == id; });
  }
  // The tool added first wins an overlap. The pointer leads into tools_ and holds until the next
  // Put or Remove.
  const XinTool* At(const QPoint& point) const {
    for (const XinTool& tool : tools_)
      if (tool.rect.contains(point))
        return &tool;
    return nullptr;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != surface_ || event->type() != QEvent::ToolTip)
      return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const XinTool* tool = At(help->pos());
    if (!tool) {
      // Between tools a tip still on screen is taken down; returning true keeps the event from
      // reaching the surface.
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    // Given the tool's rectangle, Qt hides the tip by itself once the mouse leaves it.
    QToolTip::showText(help->globalPos(), QString::fromLocal8Bit(tool->text), surface_, tool->rect);
    return true;
  }

private:
  QPointer<QWidget> surface_;
  QList<XinTool> tools_;
};

QWidget* SurfaceOf(XinWindow* window) {
  if (!window || !window->core || !window->host)
    return nullptr;
  switch (window->kind) {
  case XinNativeKind::ScrollBar:
  case XinNativeKind::Screen:
  case XinNativeKind::Animation:
  case XinNativeKind::ActiveX:
  case XinNativeKind::TabControl:
    return nullptr;
  default:
    return window->core->Surface();
  }
}

// The control is the surface's child; the surface names it in a property, which goes with it.
constexpr const char* kControlProperty = "xinToolTipControl";

XinToolTipControl* ControlOf(XinWindow* window, bool make) {
  QWidget* surface = SurfaceOf(window);
  if (!surface)
    return nullptr;
  // The property holds an untyped pointer. The cast back is valid because the same class is
  // converted to void* below.
  if (void* control = surface->property(kControlProperty).value<void*>())
    return static_cast<XinToolTipControl*>(control);
  if (!make)
    return nullptr;
  auto* control = new XinToolTipControl(surface);
  surface->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(control)));
  return control;
}

QRect ToQt(const XinRect* rect) {
  // A null QRect contains no point, so a tool without a rectangle is kept but never hit.
  if (!rect)
    return QRect();
  // QRect built from two points includes both corners, while right and bottom lie just outside:
  // left 10 and right 20 give columns 10 to 19, a width of 10.
  return QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
}

QByteArray Cut(const char* text) {
  if (!text)
    return QByteArray();
  // Copies the bytes, so the caller's buffer may change or go away afterwards.
  return QByteArray(text, qsizetype(::strnlen(text, kXinTooltipLength)));
}

} // namespace

int32_t XinWindowTooltipAdd(XinWindow* window, int32_t id, const XinRect* rect, const char* text) {
  XinToolTipControl* control = ControlOf(window, true);
  if (!control)
    return 0;
  control->Put(id, ToQt(rect), Cut(text));
  return 1;
}

void XinWindowTooltipUpdate(XinWindow* window, int32_t id, const XinRect* rect, const char* text) {
  if (XinToolTipControl* control = ControlOf(window, true))
    control->Put(id, ToQt(rect), Cut(text));
}

void XinWindowTooltipRemove(XinWindow* window, int32_t id) {
  if (XinToolTipControl* control = ControlOf(window, false))
    control->Remove(id);
}

const char* XinWindowTooltipAt(XinWindow* window, int32_t v, int32_t h) {
  const XinToolTipControl* control = ControlOf(window, false);
  // The vertical coordinate comes first in the parameters, but QPoint takes the horizontal one
  // first.
  const XinTool* tool = control ? control->At(QPoint(h, v)) : nullptr;
  // The pointer belongs to the stored tool and is good until that tool is updated or removed.
  return tool ? tool->text.constData() : "";
}
