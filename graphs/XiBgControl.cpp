/*
 * Places a graph control on its window, keeps one native scroll bar on its edge and passes the
 * framework's events on to one or two graphs. The bottom and right edges live in two pixel fields
 * that GetGraphRect joins with the base's top and left; painting, hit tests, the bar's place and
 * the graphs' area all start from that rectangle. Until the XI object exists, edge changes go into
 * the definition; afterwards they run through MoveEdge, which repaints, moves the bar and resizes
 * the graphs. Scroll actions go from the bar to the graphs, and the first graph's visible range
 * then sets the bar's position. Printing works on copies, from BeginPrint until EndPrint drops
 * them.
 */
#include "graphs/XiBgControl.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiDrawContext.h"
#include "graphs/XiBgDraw.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiDefs.h"
#include "xi/XiPrefs.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBgControlImp)

namespace {

// The native layer's scroll-bar control (not a window's own bars).
constexpr int16_t kScrollControl = 2;
constexpr int32_t kHorizontalBar = 7;
// Both minimums serve two units: pixels in SetPixelBottom and SetPixelRight, form units in
// SetDefBottom and SetDefRight.
constexpr int32_t kMinimumHeight = 40;
constexpr int32_t kMinimumWidth = 100;

// The first four actions are steps relative to the visible range; the two thumb actions carry a
// position instead.
enum ScrollAction : int32_t { kLineBack = 1, kLineForward = 2, kPageBack = 3, kPageForward = 4, kThumbDone = 5,
                              kThumbTrack = 6 };

int32_t HorizontalBarHeight() { return int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)); }
int32_t VerticalBarWidth() { return int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)); }

//! The self-drawn definition's rectangles (form units, pixels), null for any other definition.
XI_SELF_DRAWN_DEF* SelfDrawnOf(XI_OBJ_DEF* definition) {
  // The type is checked before the cast because v is untyped and only a self-drawn definition has
  // these rectangles.
  return definition && definition->type == XIT_SELF_DRAWN ? static_cast<XI_SELF_DRAWN_DEF*>(definition->v)
                                                          : nullptr;
}

// Calls the operation on the first graph and then the second, skipping an empty one. The order
// matters in Draw, where the second graph has to come out on top of the first.
template <class Operation>
void OnBoth(const XiBgObject& first, const XiBgObject& second, Operation operation) {
  if (first)
    operation(*first);
  if (second)
    operation(*second);
}

} // namespace

XiBgControlImp::XiBgControlImp(int32_t id, const XiRect& rect, const XiString& name)
    : XiSelfDrawnImp(id, rect), name_(name) {
  preferredWidth = 300;
  preferredHeight = 200;
  minWidth = 150;
  minHeight = 150;
  maxWidth = 0;
  maxHeight = 0;
}

XiBgControlImp::~XiBgControlImp() {
  // The native bar holds a raw pointer to this control in app_data, so it must not outlive it.
  // After OnDestroy the field is already null and this call does nothing.
  DestroyScrollBar();
}

XiBgWindow XiBgControlImp::Window() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  // Without an interface the result is empty, which Invalidate and Draw take as nothing to do.
  return itf ? itf->GetOwnerWindow() : XiBgWindow();
}

void XiBgControlImp::Invalidate(const XiRect& rect) {
  const XiBgWindow window = Window();
  if (!window)
    return;
  XiDrawContext context(window);
  const XiRect place = context.ToWindow(rect);
  XinWindowRectInvalidate(context.GetNativeWindow(), &place);
}

XiRect XiBgControlImp::GetGraphRect(int32_t mode) {
  XiRect rect = GetRect();
  rect.bottom = pixelBottom_;
  rect.right = pixelRight_;
  // Mode 3 is first turned into one of the others: horizontal kinds give up width for a vertical
  // bar, the two pie kinds and an empty control give up nothing, and the remaining kinds give up
  // height for a horizontal bar.
  if (mode == 3)
    mode = !graph_                                                             ? 0
           : XiBgIsHorizontalKind(graph_->GetKind())                              ? 2
           : graph_->GetKind() == kBgKindPie || graph_->GetKind() == kBgKind3DPie ? 0
                                                                               : 1;
  if (mode == 1)
    rect.bottom -= HorizontalBarHeight();
  else if (mode == 2)
    rect.right -= VerticalBarWidth();
  return rect;
}

// ---- scroll bar ----

XiRect XiBgControlImp::ScrollBarRect(bool horizontal) {
  const XiRect whole = GetGraphRect(0);
  // Rectangles are top, left, bottom, right. With the control at 10, 20, 210, 320 and a bar 16
  // pixels thick, the horizontal bar gets 194, 19, 210, 319 and the vertical one 11, 303, 209,
  // 319.
  if (horizontal)
    return XiRect(whole.bottom - HorizontalBarHeight(), whole.left - 1, whole.bottom, whole.right - 1);
  return XiRect(whole.top + 1, whole.right - VerticalBarWidth() - 1, whole.bottom - 1, whole.right - 1);
}

void XiBgControlImp::MakeScrollBar(bool horizontal) {
  DestroyScrollBar();
  XiRect rect = ScrollBarRect(horizontal);
  XinWindowDef def{};
  def.id = GetId();
  def.kind = horizontal ? XinDefHScrollBar : XinDefVScrollBar;
  def.rect = &rect;
  def.title = "";
  def.app_data = reinterpret_cast<intptr_t>(this);
  def.parent = GetNativeWindow();
  def.visible = 1;
  def.enabled = 1;
  // The direction is recorded even if no bar can be made; PlaceScrollBar later relies on it to
  // choose the edge.
  scrollBarHorizontal_ = horizontal ? 1 : 0;
  // Without a native parent window no bar is made. The null field then turns the range, position
  // and placing calls into no-ops.
  if (!def.parent || !XinWindowCreate(&scrollBar_, &def))
    scrollBar_ = nullptr;
  // A hidden control shows no bar of its own.
  if (scrollBar_ && !IsShown())
    XinWindowShow(scrollBar_, 0);
}

void XiBgControlImp::CreateScrollBar(int32_t kind) {
  MakeScrollBar(kind == kHorizontalBar);
  // The new bar starts with an empty range; real values come in through SetScrollRange.
  SetScrollRange(0, 0, 0, 0);
  SetScrollPosition(0);
}

void XiBgControlImp::DestroyScrollBar() {
  // A bar whose window went without telling this control went with it.
  if (scrollBar_ && XinWindowRecordAlive(scrollBar_))
    XinWindowDestroy(scrollBar_);
  scrollBar_ = nullptr;
}

void XiBgControlImp::PlaceScrollBar() {
  if (!scrollBar_)
    return;
  const XiRect rect = ScrollBarRect(scrollBarHorizontal_ != 0);
  XinWindowRectSet(scrollBar_, &rect);
}

void XiBgControlImp::SetScrollRange(int32_t minimum, int32_t maximum, int32_t proportion, int32_t position) {
  if (scrollBar_)
    XinScrollBarSet(scrollBar_, kScrollControl, minimum, maximum, proportion, position);
}

void XiBgControlImp::SetScrollPosition(int32_t position) {
  if (scrollBar_)
    XinScrollBarPositionSet(scrollBar_, kScrollControl, position);
}

bool XiBgControlImp::OnNativeControl(XiControlEvent& event) {
  if (event.kind != XinDefHScrollBar && event.kind != XinDefVScrollBar)
    return XiSelfDrawnImp::OnNativeControl(event);
  // The action counts as handled even when there is no graph to scroll.
  if (!graph_)
    return true;
  int32_t first = 0, count = 0;
  graph_->GetVisibleRange(first, count);
  // A page is one position less than what is visible, so one stays in view: 10 visible positions
  // move by 9. With a single one visible the page is still 1, or paging would stand still.
  const int32_t page = count > 1 ? count - 1 : count;
  int32_t amount = 0, mode = 1;
  bool scrolls = true;
  switch (event.scrollAction) {
  case kLineBack: amount = -1; break;
  case kLineForward: amount = 1; break;
  case kPageBack: amount = -page; break;
  case kPageForward: amount = page; break;
  case kThumbDone:
  case kThumbTrack:
    // Positions start at 1, so the native layer's 16 bits are read unsigned: up to 65,535 positions.
    amount = int32_t(uint16_t(event.scrollPosition)) - 1;
    // Mode 0 goes with an amount that is a zero-based position, not a step: bar position 1 gives
    // amount 0.
    mode = 0;
    break;
  default: scrolls = false; break;
  }
  if (scrolls) {
    const XiBgWindow window = Window();
    // The graphs repaint what they scrolled; a graph too small to lay out shows its message when painted.
    OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { (void)graph.ScrollAndRedraw(window, amount, mode); });
  }
  // The bar is set from where the first graph really stands after the move, not from what was
  // asked for. A first visible index of 4 shows as position 5.
  graph_->GetVisibleRange(first, count);
  SetScrollPosition(first + 1);
  return true;
}

void XiBgControlImp::OnDestroy() {
  DestroyScrollBar();
  XiSelfDrawnImp::OnDestroy();
}

void XiBgControlImp::SetVisible(bool visible) {
  XiSelfDrawnImp::SetVisible(visible);
  if (scrollBar_)
    XinWindowShow(scrollBar_, visible ? 1 : 0);
}

void XiBgControlImp::AttachXiObject(XI_OBJ* object) {
  XiSelfDrawnImp::AttachXiObject(object);
  const XiRect rect = GetRect();
  // The edges must be taken over before the bar is made, since its rectangle is computed from
  // them.
  pixelBottom_ = rect.bottom;
  pixelRight_ = rect.right;
  CreateScrollBar(kHorizontalBar);
}

// ---- geometry ----

void XiBgControlImp::SetPixelBottom(int32_t bottom) {
  if (!IsCreated()) {
    // The definition may be absent or of another type; the edge is then stored without the
    // minimum.
    if (const XI_SELF_DRAWN_DEF* def = SelfDrawnOf(GetDefinition()))
      bottom = std::max(bottom, def->pixel_rect.top + kMinimumHeight);
    // The base is named explicitly because this class's own SetDefBottom2 calls SetPixelBottom, so
    // a virtual call would recurse without end.
    XiSelfDrawnImp::SetDefBottom2(bottom);
    pixelBottom_ = bottom;
    return;
  }
  // With the top at 30, a bottom of 50 is raised to 70.
  MoveEdge(std::max(bottom, GetGraphRect(0).top + kMinimumHeight), true);
}

void XiBgControlImp::SetPixelRight(int32_t right) {
  if (!IsCreated()) {
    if (const XI_SELF_DRAWN_DEF* def = SelfDrawnOf(GetDefinition()))
      right = std::max(right, def->pixel_rect.left + kMinimumWidth);
    // Named explicitly for the same reason as in SetPixelBottom: the override of SetDefRight2
    // leads back here.
    XiSelfDrawnImp::SetDefRight2(right);
    pixelRight_ = right;
    return;
  }
  MoveEdge(std::max(right, GetGraphRect(0).left + kMinimumWidth), false);
}

void XiBgControlImp::SetDefBottom(int32_t bottom) {
  if (!IsCreated()) {
    if (const XI_SELF_DRAWN_DEF* def = SelfDrawnOf(GetDefinition()))
      bottom = std::max(bottom, def->rect.top + kMinimumHeight);
    // Only the definition changes here; pixelBottom_ gets its value when AttachXiObject reads the
    // created object's rectangle.
    XiSelfDrawnImp::SetDefBottom(bottom);
    return;
  }
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  // Without an interface form units cannot be converted, so the call changes nothing.
  if (!itf)
    return;
  XiPoint top;
  top.Init(0, GetGraphRect(0).top);
  XiPoint edge;
  // The minimum is applied in form units before converting back: a top at 25 form units raises a
  // bottom of 50 to 65, and MoveEdge gets that in pixels.
  edge.Init(0, std::max(bottom, itf->PixelsToFormUnits(top).v + kMinimumHeight));
  MoveEdge(itf->FormUnitsToPixels(edge).v, true);
}

void XiBgControlImp::SetDefRight(int32_t right) {
  if (!IsCreated()) {
    if (const XI_SELF_DRAWN_DEF* def = SelfDrawnOf(GetDefinition()))
      right = std::max(right, def->rect.left + kMinimumWidth);
    XiSelfDrawnImp::SetDefRight(right);
    return;
  }
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (!itf)
    return;
  XiPoint left;
  left.Init(GetGraphRect(0).left, 0);
  XiPoint edge;
  // The same steps as in SetDefBottom, on the horizontal part of the point.
  edge.Init(std::max(right, itf->PixelsToFormUnits(left).h + kMinimumWidth), 0);
  MoveEdge(itf->FormUnitsToPixels(edge).h, false);
}

// Expects a created control. An unchanged edge returns at once, and this is also what ends the
// mutual calls between MoveEdge and SetRect.
void XiBgControlImp::MoveEdge(int32_t edge, bool bottom) {
  const XiRect whole = GetGraphRect(0);
  XiRect strip;
  if (bottom) {
    if (edge == pixelBottom_)
      return;
    // The strip lies between the old and the new edge whichever way it moves: 200 to 260 and 260
    // to 200 both repaint 200 to 260.
    strip = XiRect(std::min(edge, pixelBottom_), whole.left, std::max(edge, pixelBottom_), pixelRight_);
    // The field must be updated before SetRect below; otherwise the nested call would see a
    // changed edge again and never stop.
    pixelBottom_ = edge;
  } else {
    if (edge == pixelRight_)
      return;
    strip = XiRect(whole.top, std::min(edge, pixelRight_), pixelBottom_, std::max(edge, pixelRight_));
    pixelRight_ = edge;
  }
  Invalidate(strip);
  PlaceScrollBar();
  SetRect(GetGraphRect(0), true);
}

void XiBgControlImp::SetRect(const XiRect& rect, bool redraw) {
  XiSelfDrawnImp::SetRect(rect, redraw);
  // When both edges change, the right one goes first, and its nested SetRect still carries the old
  // bottom; the next line then moves the bottom.
  SetPixelRight(rect.right);
  SetPixelBottom(rect.bottom);
  const XiBgWindow window = Window();
  // A graph that no longer fits shows its too-small message when painted.
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { (void)graph.Resize(window); });
}

void XiBgControlImp::OnSize(XiSizeEvent& event) {
  // A minimised window's size is no size to follow.
  if (event.minimized)
    return;
  // The window's height becomes the bottom edge itself, while the top stays: with the top at 30
  // and a height of 400 the control is 370 high.
  if (followWindowHeight_)
    SetPixelBottom(event.height);
  if (followWindowWidth_)
    SetPixelRight(event.width);
  const XiBgWindow window = Window();
  // The graphs are resized even when neither edge follows the window.
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { (void)graph.Resize(window); });
}

bool XiBgControlImp::HitTest(const XiMouseEvent& event) {
  return IsShown() && GetGraphRect(0).ContainsPoint(event.point);
}

// ---- painting ----

void XiBgControlImp::Draw(const XiRect& clip) {
  if (!IsShown() || !GetXiObject())
    return;
  const XiBgWindow window = Window();
  if (!window)
    return;
  const XiRect whole = GetGraphRect(0);
  // Rectangles that only touch do not meet: a clip ending at 100 misses a control starting at 100.
  const bool meets = clip.top < whole.bottom && whole.top < clip.bottom && clip.left < whole.right &&
                     whole.left < clip.right;
  // An all-zero clip means no restriction, so everything is drawn.
  if (!clip.IsAllZero() && !meets)
    return;
  {
    // This context ends with its block, before the graphs draw on the same window. The background
    // has to come first or it would cover them.
    XiDrawContext context(window);
    context.SetTextOpaque(false);
    context.SetClipRect(whole);
    SetGraphBrush(context, backgroundColor_, 1);
    SetGraphPen(context, backgroundColor_, 1);
    Draw3dRect(context, whole, 0, backgroundColor_);
  }
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.Draw(window); });
}

// ---- forwarding ----

void XiBgControlImp::SetTitle(const XiString& text) {
  // The control keeps no copy of the text, so a title set while there is no graph is lost. The
  // same holds for the other forwarded texts and switches.
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.SetTitle(text); });
}

void XiBgControlImp::SetSubtitle(const XiString& text) {
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.SetSubtitle(text); });
}

void XiBgControlImp::SetXAxisTitle(const XiString& text) {
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.SetXAxisTitle(text); });
}

void XiBgControlImp::SetYAxisTitle(const XiString& text) {
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.SetYAxisTitle(text); });
}

void XiBgControlImp::SetLogoFile(const XiString& fileName) {
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.SetLogoFile(fileName); });
}

void XiBgControlImp::SetShowValues(bool on) {
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.SetShowValues(on ? 1 : 0); });
}

void XiBgControlImp::SetShowCornerText(bool on) {
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.SetShowCornerText(on ? 1 : 0); });
}

void XiBgControlImp::SetShowAmounts(bool on) {
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.SetShowAmounts(on ? 1 : 0); });
}

void XiBgControlImp::SetGridHidden(bool hidden) {
  // Written out instead of using OnBoth because the last argument differs between the two graphs.
  const XiBgWindow window = Window();
  if (graph_)
    graph_->SetGridHidden(window, hidden ? 1 : 0, false);
  if (secondGraph_)
    secondGraph_->SetGridHidden(window, hidden ? 1 : 0, true);
}

void XiBgControlImp::SetZoomLevel(int32_t level) {
  zoomLevel_ = level;
  const XiBgWindow window = Window();
  // A graph too small for the new zoom shows its message when painted.
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { (void)graph.Zoom(window, level); });
}

void XiBgControlImp::RefreshGraphs() {
  SetZoomLevel(zoomLevel_);
  const XiBgWindow window = Window();
  OnBoth(graph_, secondGraph_, [&](XiBgObjectImp& graph) { graph.InvalidateGraph(window); });
}

void XiBgControlImp::SetFixedMinimum(double value) {
  // A separate flag marks the limit as set, so that 0 can be a limit too. The graphs already shown
  // are not touched.
  fixedMinimumSet_ = 1;
  fixedMinimum_ = value;
}

void XiBgControlImp::SetFixedMaximum(double value) {
  fixedMaximumSet_ = 1;
  fixedMaximum_ = value;
}

// ---- printing ----

void XiBgControlImp::BeginPrint(const XiBgWindow& window, const XiRect& rect) {
  // A missing graph empties its copy, so nothing from an earlier print run stays behind.
  printGraph_ = graph_ ? XiBgCopyGraph(*graph_) : XiBgObject();
  printSecondGraph_ = secondGraph_ ? XiBgCopyGraph(*secondGraph_) : XiBgObject();
  // A copy that cannot lay out its page draws nothing on it; the print actions go on.
  OnBoth(printGraph_, printSecondGraph_, [&](XiBgObjectImp& graph) { (void)graph.BeginPrint(window, rect); });
}

void XiBgControlImp::DrawPrintPage(const XiBgWindow& window) {
  OnBoth(printGraph_, printSecondGraph_, [&](XiBgObjectImp& graph) { (void)graph.DrawForPrint(window); });
}

bool XiBgControlImp::NextPrintPage() {
  // Only the first copy decides whether printing goes on; without one the answer is false. Both
  // copies still advance on each call, to stay on the same page.
  const bool more = printGraph_ && printGraph_->NextPrintPage() == kBgDone;
  if (printSecondGraph_)
    (void)printSecondGraph_->NextPrintPage(); // it pages along with the first copy
  return more;
}

void XiBgControlImp::EndPrint() {
  printGraph_.Clear();
  printSecondGraph_.Clear();
}
