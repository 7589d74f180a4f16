/*
 * Measures, draws and handles the mouse for the pieces of a tree node's line: text, bitmap, push
 * button and expand box. The text kinds need Measure before Draw, since it sets the baseline their
 * text is placed by. A press first runs the base handler, which clears the control's focus
 * element, and then the kind's own reaction. Clicks that count go to the control's
 * ActivateElement; the Activate methods here toggle the node or run the button's action.
 */
#include "framework/lists/XiNodeElements.h"

#include "framework/app/XiInterface.h"
#include "framework/lists/XiHierControl.h"
#include "framework/lists/XiHierDraw.h"
#include "framework/lists/XiHierNode.h"
#include "host/native/XinSystem.h"
#include "script/actions/XiResAction.h"

XI_DEFINE_IDENTITY(XiNodeElementImp)
XI_DEFINE_IDENTITY(XiNodeTextElementImp)
XI_DEFINE_IDENTITY(XiNodeBitmapElementImp)
XI_DEFINE_IDENTITY(XiNodeButtonElementImp)
XI_DEFINE_IDENTITY(XiNodeTextButtonElementImp)
XI_DEFINE_IDENTITY(XiNodeExpandBoxElementImp)

namespace {

XiColor SystemColor(int32_t index) {
  return XiColor(uint32_t(XinColorSystemGet(index)));
}

struct Metrics {
  int32_t leading = 0, ascent = 0, descent = 0;
};

// An empty font leaves all three values 0, so a text element without a font measures 1 by 1.
Metrics MetricsOf(const XiHandle<XiWindowImp>& window, const XiFont& font) {
  Metrics m;
  if (window) {
    XiDrawContext context(window);
    context.SetFont(font);
  }
  if (font)
    font->GetMetrics(&m.leading, &m.ascent, &m.descent);
  return m;
}

// A negative width counts as 0, so it cannot eat into the margins that the callers add.
int32_t TextWidth(const XiFont& font, const XiString& text) {
  const int32_t width = font ? XiFontTextWidth(font, text.GetText(), -1) : 0;
  return width < 0 ? 0 : width;
}

//! Toggles the node and shows what opened.
void ToggleNode(XiHierControlImp& control, XiHierNodeImp& node) {
  node.SetExpanded(!node.IsExpanded());
  control.RevealBranch(node);
}

} // namespace

// Base.

void XiNodeElementImp::MouseDown(XiHierControlImp& control, XiHierNodeImp&, XiMouseEvent&) {
  (void)control.SetFocusElement(XiHierNode(), XiNodeElement());
}

void XiNodeElementImp::DoubleClick(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent&) {
  control.ElementDoubleClicked(node, *this);
}

// Text.

XiNodeTextElementImp::XiNodeTextElementImp(XiHierNodeImp* node, const XiString& text, const XiFont& font)
    : node_(node), text_(text), font_(font), foreColor_(SystemColor(7)), backColor_(SystemColor(1)) {}

// A new text can change the width, so the element asks to be measured again and its node, if it
// has one, to be laid out again.
void XiNodeTextElementImp::SetText(const XiString& text) {
  text_ = text;
  SetNeedsMeasure(true);
  if (node_)
    node_->MarkLayoutDirty();
}

void XiNodeTextElementImp::SetBackColor(XiColor color) {
  backColor_ = color;
  backColorSet_ = true;
}

void XiNodeTextElementImp::Measure(const XiHandle<XiWindowImp>& window, const XiRect&) {
  const Metrics m = MetricsOf(window, font_);
  // Height comes first. With leading 2, ascent 11 and descent 3 the height is 17 and the baseline
  // lies 13 below the top.
  SetSize(m.leading + m.ascent + m.descent + 1, TextWidth(font_, text_) + 1);
  baseline_ = m.leading + m.ascent;
  SetNeedsMeasure(false);
}

void XiNodeTextElementImp::Draw(const XiHandle<XiWindowImp>& window, const XiPoint& topLeft, const XiRect&,
                                bool selected) {
  if (!window)
    return;
  XiDrawContext context(window);
  context.SetTextOpaque(true);
  // Until SetBackColor is called, the control's background is fetched again at each draw, so a
  // change of it shows at the next one.
  if (!backColorSet_ && node_ && node_->GetControl())
    backColor_ = node_->GetControl()->GetBackColor();
  // Selection swaps the two colours. It is tested first, so a disabled text that is selected is
  // not greyed.
  if (selected) {
    context.SetTextForeColor(backColor_);
    context.SetTextBackColor(foreColor_);
  } else {
    context.SetTextBackColor(backColor_);
    context.SetTextForeColor(IsEnabled() ? foreColor_ : SystemColor(6));
  }
  context.SetFont(font_);
  XiPoint at;
  at.Init(topLeft.h, topLeft.v + baseline_);
  context.DrawText(font_, at, text_.GetText(), -1);
}

void XiNodeTextElementImp::MouseDown(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event) {
  XiNodeElementImp::MouseDown(control, node, event);
  // Only button 0 toggles, and only when the control is set to toggle on text clicks; other
  // presses just clear the focus element.
  if (event.button == 0 && control.TogglesOnTextClick())
    control.ActivateElement(node, *this);
}

void XiNodeTextElementImp::Activate(XiHierControlImp& control, XiHierNodeImp& node) {
  ToggleNode(control, node);
}

// Bitmap.

XiNodeBitmapElementImp::XiNodeBitmapElementImp(const XiBitmap& bitmap) {
  XiNodeBitmapElementImp::SetBitmap(bitmap);
}

void XiNodeBitmapElementImp::SetBitmap(const XiBitmap& bitmap) {
  bitmap_ = bitmap;
  // The size is the bitmap's own, or 0 by 0 without one, so no measuring pass is needed.
  if (bitmap_)
    SetSize(bitmap_->GetHeight(), bitmap_->GetWidth());
  else
    SetSize(0, 0);
  SetNeedsMeasure(false);
}

void XiNodeBitmapElementImp::Draw(const XiHandle<XiWindowImp>& window, const XiPoint& p, const XiRect&, bool) {
  if (!bitmap_ || !window)
    return;
  XiDrawContext context(window);
  // XiRect takes v before h, while XiPoint::Init takes h before v.
  context.DrawBitmap(bitmap_, XiRect(p.v, p.h, p.v + GetHeight(), p.h + GetWidth()));
}

// Button.

XiNodeButtonElementImp::XiNodeButtonElementImp(int32_t height, int32_t width) {
  SetSize(height, width);
  SetNeedsMeasure(false);
}

XiNodeButtonElementImp::~XiNodeButtonElementImp() = default;

void XiNodeButtonElementImp::SetAction(const XiHandle<XiResActionImp>& action) {
  action_ = action;
}

void XiNodeButtonElementImp::Draw(const XiHandle<XiWindowImp>& window, const XiPoint& p, const XiRect&, bool) {
  if (!window)
    return;
  XiDrawContext context(window);
  const XiRect r(p.v, p.h, p.v + GetHeight(), p.h + GetWidth());
  XiHierSetBrush(context, SystemColor(2), 0);
  // A 10 by 10 button at v 10, h 20 gets the frame 11, 21, 19, 29 when up; pressed, the frame is
  // thinner and reaches 20, 30.
  if (pressed_) {
    XiHierSetPen(context, SystemColor(4), 1);
    context.Draw3dRect(XiRect(r.top + 1, r.left + 1, r.bottom, r.right), 1, SystemColor(4));
  } else {
    XiHierSetPen(context, SystemColor(3), 2);
    context.Draw3dRect(XiRect(r.top + 1, r.left + 1, r.bottom - 1, r.right - 1), 2, SystemColor(4));
  }
}

void XiNodeButtonElementImp::MouseDown(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event) {
  doubleClicked_ = false;
  XiNodeElementImp::MouseDown(control, node, event);
  if (event.button != 0) {
    // Another button must not press: the flag makes MouseDrag, MouseUp and Activate do nothing
    // further until button 0 goes down.
    ignoreRelease_ = true;
    return;
  }
  pressed_ = true;
  node.DrawLine(control);
  ignoreRelease_ = false;
}

void XiNodeButtonElementImp::DoubleClick(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event) {
  // Keeps the release that ends a double click from activating the button; the next MouseDown
  // clears it.
  doubleClicked_ = true;
  XiNodeElementImp::DoubleClick(control, node, event);
  if (event.button != 0)
    return;
  pressed_ = true;
  node.DrawLine(control);
}

bool XiNodeButtonElementImp::MouseDrag(XiHierControlImp& control, XiHierNodeImp& node, bool inside, XiMouseEvent&) {
  // Dragging out raises the button and dragging back presses it again; it is redrawn only when
  // that state changes.
  if (ignoreRelease_ || pressed_ == inside)
    return false;
  pressed_ = inside;
  node.DrawLine(control);
  return false;
}

void XiNodeButtonElementImp::MouseUp(XiHierControlImp& control, XiHierNodeImp& node, bool inside, XiMouseEvent&) {
  // The button is raised and redrawn before the activation, so the action runs with it already up.
  // A release outside only raises it.
  pressed_ = false;
  node.DrawLine(control);
  node.PublishLineRect();
  if (inside && !doubleClicked_ && !ignoreRelease_)
    control.ActivateElement(node, *this);
}

void XiNodeButtonElementImp::Activate(XiHierControlImp& control, XiHierNodeImp&) {
  if (!action_ || ignoreRelease_)
    return;
  const XiHandle<XiInterfaceImp> itf = control.GetInterface();
  XiExprContextImp* context = itf ? itf->GetActionContext() : nullptr;
  if (!context)
    return;
  (void)action_->Execute(*context, XiValue());
}

// Text button.

XiNodeTextButtonElementImp::XiNodeTextButtonElementImp(const XiString& text, const XiFont& font)
    : XiNodeButtonElementImp(10, 10), text_(text), font_(font) {
  // The base constructor marks its 10 by 10 as measured, but the real size depends on the text.
  SetNeedsMeasure(true);
}

void XiNodeTextButtonElementImp::SetText(const XiString& text) {
  text_ = text;
  SetNeedsMeasure(true);
}

void XiNodeTextButtonElementImp::Measure(const XiHandle<XiWindowImp>& window, const XiRect&) {
  const Metrics m = MetricsOf(window, font_);
  // The text starts 5 from the left and 3 from the top, which leaves room for the frame and the
  // pressed shift. A text 40 wide with metrics 2, 11 and 3 gives 23 high, 51 wide and baseline 16.
  SetSize(m.leading + m.ascent + m.descent + 7, TextWidth(font_, text_) + 11);
  baseline_ = m.leading + m.ascent + 3;
  SetNeedsMeasure(false);
}

void XiNodeTextButtonElementImp::Draw(const XiHandle<XiWindowImp>& window, const XiPoint& p, const XiRect& clip,
                                      bool selected) {
  // The face is drawn first and the text over it, not opaque, so the face stays visible behind the
  // letters.
  XiNodeButtonElementImp::Draw(window, p, clip, selected);
  if (!window)
    return;
  XiDrawContext context(window);
  context.SetTextOpaque(false);
  context.SetTextForeColor(textColor_);
  context.SetFont(font_);
  // Pressed text moves one pixel right and down.
  const int32_t shift = IsPressed() ? 1 : 0;
  XiPoint at;
  at.Init(p.h + 5 + shift, p.v + baseline_ + shift);
  context.DrawText(font_, at, text_.GetText(), -1);
}

// Expand box.

XiNodeExpandBoxElementImp::XiNodeExpandBoxElementImp(XiHierNodeImp* node) : node_(node) {
  SetSize(12, 12);
  SetNeedsMeasure(false);
}

void XiNodeExpandBoxElementImp::Draw(const XiHandle<XiWindowImp>& window, const XiPoint& p, const XiRect&, bool) {
  if (!hasChildren_ || !IsEnabled() || !window || !node_)
    return;
  XiHierControlImp* control = node_->GetControl();
  XiColor pen(XiColor::kDefault);
  // The current node's colour wins over the disabled one.
  if (control)
    pen = control->CurrentNodePointer() == node_ ? control->GetCurrentExpandBoxColor()
          : !node_->IsEnabled()                  ? control->GetDisabledExpandBoxColor()
                                                 : control->GetExpandBoxColor();
  XiDrawContext context(window);
  XiHierSetPen(context, pen, 1);
  XiHierSetBrush(context, XiColor(XiColor::kDefault), 0);
  // The 9-pixel square sits 2 inside the 12 by 12 element. For an element at 0, 0 the bar runs
  // from h 4 to 9 at v 6; a collapsed node adds the upright at h 6 from v 4 to 9, turning minus
  // into plus.
  const int32_t qv = p.v + 2, qh = p.h + 2;
  context.Draw3dRect(XiRect(qv, qh, qv + 9, qh + 9), 0, pen);
  auto line = [&](int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
    XiPoint from, to;
    from.Init(h1, v1);
    to.Init(h2, v2);
    context.DrawLine(from, to, 0);
  };
  line(qh + 2, qv + 4, qh + 7, qv + 4);
  if (!node_->IsExpanded())
    line(qh + 4, qv + 2, qh + 4, qv + 7);
}

void XiNodeExpandBoxElementImp::MouseDown(XiHierControlImp& control, XiHierNodeImp& node, XiMouseEvent& event) {
  XiNodeElementImp::MouseDown(control, node, event);
  // Without children no box is drawn, and a click does no more than the base handler.
  if (event.button == 0 && hasChildren_)
    control.ActivateElement(node, *this);
}

void XiNodeExpandBoxElementImp::Activate(XiHierControlImp& control, XiHierNodeImp& node) {
  ToggleNode(control, node);
}
