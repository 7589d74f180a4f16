/*
 * Joins the text editor core to a native window: control events become calls on the core, and the
 * core answers through callbacks for status text, invalidation and scrolling. Its input handlers
 * let the core act and then call AfterEvent, which places the native caret and refreshes the
 * vertical bars when the line count or the scroll position has changed. AttachXiObject makes the
 * native scroll bars, and PlaceScrollBars fits them to the core's edges and split. Once the
 * control is created its bottom and right edges live in the core, while top and left stay with the
 * base class. Whatever lays out the text first needs a current rectangle and current font metrics.
 */
#include "editor/XiTextEditorControl.h"

#include "editor/XiTextEditorCommands.h"
#include "editor/XiTextEditorKeys.h"
#include "editor/XiTextEditorMouse.h"
#include "editor/XiTextEditorPainter.h"
#include "framework/XiResControlFactory.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiDrawContext.h"
#include "framework/control/XiIdList.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiPrefs.h"

#include <QPainter>

#include <algorithm>

XI_DEFINE_IDENTITY(XiTextEditorControlImp)

namespace {

// The window kinds in which the editor keeps no minimum right edge.
constexpr int32_t kFreeWidthKinds[] = {4, 5};
constexpr int32_t kHorizontalBarKind = 7;
constexpr int32_t kVerticalBarKind = 8;
constexpr int16_t kScrollControl = 2;
constexpr int32_t kTextCursor = 1;
constexpr int32_t kSplitterCursor = 5;
constexpr int32_t kFocusByMouse = 3;
//! The not-xor draw mode: a black pen inverts what it covers, so a second line takes the first away.
constexpr int32_t kInvertingDrawMode = 1;
constexpr int32_t kTrackPenPattern = 6;
//! The text area's background colour index of SetColor.
constexpr int32_t kBackgroundColorIndex = 1;

int32_t BarWidth() { return int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)); }
int32_t BarHeight() { return int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)); }

bool FreeWidthKind(int32_t kind) {
  return std::find(std::begin(kFreeWidthKinds), std::end(kFreeWidthKinds), kind) != std::end(kFreeWidthKinds);
}

QRect QRectOf(const XinRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

XiTextEditorControlImp::XiTextEditorControlImp(const XiRect& rect) {
  if (!rect.IsAllZero())
    SetPixelRect(rect);
  core_.onStatus = [this](const std::string& text) {
    if (XinWindow* native = GetNativeWindow())
      XinWindowStatusTextSet(native, text.c_str());
  };
  core_.onInvalidate = [this](const XinRect& area) { InvalidateArea(area); };
  core_.onScroll = [this](const XinRect& area, int32_t dx, int32_t dy) { ScrollArea(area, dx, dy); };
}

XiTextEditorControlImp::~XiTextEditorControlImp() {
  // The callbacks capture this control by plain pointer; clearing them keeps the core from calling
  // back while the control is being taken apart.
  core_.onStatus = nullptr;
  core_.onInvalidate = nullptr;
  core_.onScroll = nullptr;
}

XiControl& XiTextEditorControlImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                        const XiHandle<XiImp>& typedOwner) {
  const XiHandle<XiTextEditorControlImp, XiControl> editor(new XiTextEditorControlImp());
  editor->ReadDefinition(reader, typedOwner);
  editor->ApplySettings();
  result = XiControl(editor.Get());
  return result;
}

void XiTextEditorControlImp::Register() { RegisterResClassFactory(kControlTypeId, &XiTextEditorControlImp::Make); }

// ---- settings and geometry ----

void XiTextEditorControlImp::ApplySettings() {
  XiTextEditorView& view = core_.view;
  // Keeps the low 24 bits, the colour itself: 0x80FFFFFF becomes 0xFFFFFF.
  view.backgroundColor = GetTextBackColor().Value() & 0xFFFFFFu;
  view.topMargin = GetMarginTop();
  view.leftMargin = GetMarginLeft();
  view.bottomMargin = GetMarginBottom();
  view.rightMargin = GetMarginRight();
  core_.frameColor = GetFrameColor().Value();
  core_.columns = GetWidthInCharacters();
  core_.rows = GetHeightInLines();
  core_.followHeight = BottomFollowsWindow();
  core_.followWidth = RightFollowsWindow();
}

void XiTextEditorControlImp::SyncRect() {
  // The base class is asked directly, because GetRect would answer with the core's own bottom and
  // right once the control is created.
  const XiRect r = XiSelfDrawnImp::GetRect();
  core_.rect = XinRect{r.top, r.left, r.bottom, r.right};
}

// After creation the answer is put together from two places: top and left from the base class,
// bottom and right from the core, where SetBottom and SetRight keep them.
XiRect XiTextEditorControlImp::GetRect() {
  if (!IsCreated())
    return XiSelfDrawnImp::GetRect();
  const XiRect r = XiSelfDrawnImp::GetRect();
  return XiRect(r.top, r.left, core_.bottom, core_.right);
}

XiString XiTextEditorControlImp::GetText() {
  return XiString(core_.buffer->GetText(0, core_.buffer->GetLength()).c_str());
}

// Both RefreshMetrics and Draw take their font from here, so the text is measured and painted with
// the same one. A control without a font uses the default, and a font without a native part gives
// an empty QFont.
QFont XiTextEditorControlImp::WindowFont() {
  XiFont font = GetFont();
  if (!font)
    XiFont::GetDefault(&font);
  XinFont* native = font ? font->GetNativeFont() : nullptr;
  if (!native)
    return QFont();
  if (XinWindow* window = GetNativeWindow())
    XinWindowFontMap(window, native);
  return xitexteditor::GridFont(native->qt);
}

void XiTextEditorControlImp::RefreshMetrics() { core_.metrics = xitexteditor::MetricsOf(WindowFont()); }

XiHandle<XiWindowImp> XiTextEditorControlImp::Window() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  return itf ? itf->GetOwnerWindow() : XiHandle<XiWindowImp>();
}

void XiTextEditorControlImp::InvalidateArea(const XinRect& area) {
  XinWindow* native = GetNativeWindow();
  if (!native)
    return;
  const XiDrawContext context(Window());
  const XiRect shown = context.ToWindow(XiRect(area));
  XinWindowRectInvalidate(native, &shown);
}

void XiTextEditorControlImp::ScrollArea(const XinRect& area, int32_t dx, int32_t dy) {
  XinWindow* native = GetNativeWindow();
  if (!native)
    return;
  // What is pending is painted first, so that it moves with the rest.
  XinWindowUpdate(native);
  XiDrawContext context(Window());
  context.ScrollRect(XiRect(area), dx, dy);
  // Scrolling takes the native caret away: it is put back by the next placement.
  placedCaret_ = XinRect{-1, -1, -1, -1};
}

void XiTextEditorControlImp::SetColor(int32_t index, XiColor color) {
  if (index != kBackgroundColorIndex)
    return;
  // The setting is changed along with the view's copy, because ApplySettings, which CalcSize runs
  // again, copies the setting over the view.
  SetTextBackColor(color);
  core_.view.backgroundColor = color.Value() & 0xFFFFFFu;
  core_.RepaintAll();
}

void XiTextEditorControlImp::SetFont(const XiFont& font) {
  XiResTextEditorImp::SetFont(font);
  // Before creation the mark is all that is needed, as AttachXiObject measures the font itself.
  core_.metricsStale = true;
  if (IsCreated()) {
    RefreshMetrics();
    core_.RepaintAll();
  }
}

void XiTextEditorControlImp::SetRect(const XiRect& rect, bool redraw) {
  // The base class gets the rectangle shifted by the origin; SetBottom and SetRight then bring the
  // core's edges and the scroll bars along and apply the least sizes.
  XiSelfDrawnImp::SetRect(rect.Offsetted(XiPoint(XinPoint{core_.originV, core_.originH})), redraw);
  SetBottom(rect.bottom);
  SetRight(rect.right);
}

void XiTextEditorControlImp::SetBottom(int32_t y) {
  const XiRect r = XiSelfDrawnImp::GetRect();
  // The editor stays at least 40 high: with the top at 10, a bottom of 30 becomes 50.
  y = std::max(y, r.top + 40);
  if (y == core_.bottom)
    return;
  if (!IsCreated()) {
    core_.bottom = y;
    SetPixelRect(XiRect(r.top, r.left, y - core_.originV, r.right));
    return;
  }
  // Taken before the core's edge moves, because GetRect reads that edge.
  const XiRect before = GetRect();
  core_.SetBottom(y);
  // The strip starts above the higher of the old and new edges and ends at the lower one, so it
  // covers the horizontal bar's old and new places whether the editor grows or shrinks. With edges
  // 300 and 340, a margin of 4 and a bar 16 high it runs from 279 to 340.
  core_.Invalidate(XinRect{std::min(before.bottom, y) - core_.view.bottomMargin - BarHeight() - 1, r.left,
                         std::max(before.bottom, y), core_.right});
  PlaceScrollBars();
  XiSelfDrawnImp::SetRect(GetRect().OffsetBack(XiPoint(XinPoint{core_.originV, 0})), false);
}

void XiTextEditorControlImp::SetRight(int32_t x) {
  const XiRect r = XiSelfDrawnImp::GetRect();
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  // The minimum holds unless the interface is known to be of a free width kind; without an
  // interface it holds too.
  const bool keepsMinimum = core_.keepMinimumRight && !(itf && FreeWidthKind(itf->GetWindowKind()));
  // With a minimum of 400 an x of 300 becomes 400. Where no minimum applies the editor stays at
  // least 100 wide: with the left edge at 10, an x of 80 becomes 110.
  x = keepsMinimum && x < core_.minimumRight ? core_.minimumRight : std::max(x, r.left + 100);
  if (x == core_.right)
    return;
  if (!IsCreated()) {
    core_.right = x;
    SetPixelRect(XiRect(r.top, r.left, r.bottom, x - core_.originH));
    return;
  }
  const XiRect before = GetRect();
  core_.right = x;
  // The edge is set here without a layout; the mark makes the next key or focus change lay the
  // text out again.
  core_.metricsStale = true;
  core_.Invalidate(XinRect{r.top, std::min(before.right, x) - core_.view.rightMargin - BarWidth() - 2, core_.bottom,
                         std::max(before.right, x)});
  PlaceScrollBars();
  UpdateHorizontalScrollBar();
  // A window narrower than the editor is widened to hold it.
  if (XinWindow* native = GetNativeWindow()) {
    XinRect client{};
    XinWindowRectGet(native, &client);
    if (client.right - client.left < x) {
      // The client rectangle is translated to the parent's coordinates, or the screen's for a
      // window without a parent, before its right edge is moved. Left and top stay, so a window
      // 600 wide holding an editor with its right edge at 640 becomes 640 wide in the same place.
      XinWindowRectTranslate(native, native->parent ? native->parent : XinScreenWindowGet(), &client);
      client.right = client.left + x;
      XinWindowRectSet(native, &client);
    }
  }
  XiSelfDrawnImp::SetRect(GetRect().OffsetBack(XiPoint(XinPoint{0, core_.originH})), false);
}

void XiTextEditorControlImp::SetMinimumRight(int32_t x) {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (itf && FreeWidthKind(itf->GetWindowKind()))
    return;
  // Raising the minimum beyond the present right edge widens the editor at once; a smaller one
  // leaves the edge where it is.
  core_.minimumRight = x;
  if (GetRect().right < x)
    SetRight(x);
}

void XiTextEditorControlImp::InvalidateContentRect(const XiRect& rect) {
  const XinRect& text = core_.view.textRect;
  const int32_t h = text.left - core_.leftColumn * core_.view.charWidth;
  const int32_t v = text.top - core_.GetTopLine() * core_.view.lineHeight;
  const XinRect moved{std::max(rect.top + v, text.top), std::max(rect.left + h, text.left),
                      std::min(rect.bottom + v, text.bottom), std::min(rect.right + h, text.right)};
  core_.Invalidate(moved);
}

void XiTextEditorControlImp::CalcSize(const XiHandle<XiWindowImp>&) {
  ApplySettings();
  RefreshMetrics();
  int32_t width = 0;
  int32_t height = 0;
  core_.ComputeSize(&width, &height);
  preferredWidth = width;
  preferredHeight = height;
  // The least size is half the preferred one, rounded down: 501 gives 250.
  minWidth = width / 2;
  minHeight = height / 2;
  maxWidth = 0;
  maxHeight = 0;
}

void XiTextEditorControlImp::Layout(const XiRect& rect, bool) {
  SetLayoutRect(rect);
  // A created control keeps its pixel rectangle here; the layout rectangle is only recorded.
  if (!IsCreated())
    SetPixelRect(rect);
}

// ---- painting ----

void XiTextEditorControlImp::Draw(const XiRect&) {
  XinWindow* native = GetNativeWindow();
  if (!native || !IsShown())
    return;
  SyncRect();
  const XiDrawContext context(Window());
  const QFont font = WindowFont();
  // Noted before painting, as Paint works on the same core and may change the flag.
  const bool dirty = core_.contentDirty;
  {
    XinDrawCall call(native);
    QPainter* painter = call.Painter();
    if (!painter)
      return;
    painter->save();
    painter->translate(-context.OriginH(), -context.OriginV());
    xitexteditor::Paint(*painter, core_, font, false);
    painter->restore();
    call.Shown(QRectOf(context.ToWindow(GetRect())));
  }
  // The bars wait until the draw call has ended, because updating them may create or destroy a
  // native bar and invalidate part of the window.
  if (dirty) {
    UpdateVerticalScrollBars();
    UpdateHorizontalScrollBar();
  }
}

// Drawing the line twice at the same y takes it away again, so the calls must pair up: OnMouseDown
// draws the first line, FollowSplitDrag erases the old one and draws the new one, and OnMouseUp
// erases the last. A missing or extra call would leave a line on the screen.
void XiTextEditorControlImp::DrawSplitterTrack(int32_t y) {
  const XiHandle<XiWindowImp> window = Window();
  if (!window || !GetNativeWindow())
    return;
  const XiRect r = GetRect();
  XiDrawContext context(window);
  // The window's drawing tools stay for later drawing: they are put back as they were.
  const XiDrawTools tools = context.GetDrawTools();
  const XiRect clip = context.GetClipRect();
  context.SetClipRect(XiRect());
  context.SetDrawMode(kInvertingDrawMode);
  XiPen pen;
  pen.Init(XiColor(XiColor::kDefault), kTrackPenPattern, 2);
  context.SetPen(pen);
  const int32_t v = r.top + y + 3;
  context.DrawLine(XiPoint(XinPoint{v, r.left + core_.view.leftMargin}),
                   XiPoint(XinPoint{v, r.right - core_.view.rightMargin - 6}), 0);
  context.SetDrawTools(tools);
  context.SetClipRect(clip);
}

// ---- the caret ----

void XiTextEditorControlImp::PlaceCaret() {
  XinWindow* native = GetNativeWindow();
  if (!native)
    return;
  if (!core_.IsCaretVisible()) {
    // A left of -1 marks that no caret is placed, so the native caret is switched off only once.
    if (placedCaret_.left != -1)
      XinWindowCaretOff(native);
    placedCaret_ = XinRect{-1, -1, -1, -1};
    return;
  }
  const XiTextEditorView& view = core_.view;
  const XiDrawContext context(Window());
  const XiRect clip = context.ToWindow(XiRect(view.textRect));
  const int32_t x = view.textRect.left + (view.caretColumn - core_.leftColumn) * view.charWidth - context.OriginH();
  const int32_t bottom = view.textRect.top + (view.caretRow + 1) * view.lineHeight - context.OriginV();
  // This is a record to compare with, not a rectangle: it holds the caret's bottom, its x, the
  // line height and the clip's bottom. While all four match, the native caret is left alone.
  const XinRect place{bottom, x, view.lineHeight, clip.bottom};
  if (place.top == placedCaret_.top && place.left == placedCaret_.left && place.bottom == placedCaret_.bottom &&
      place.right == placedCaret_.right)
    return;
  XinWindowCaretOff(native);
  XinWindowCaretOn(native, x, bottom, view.lineHeight, int32_t(view.backgroundColor), &clip);
  placedCaret_ = place;
}

void XiTextEditorControlImp::AfterEvent() {
  PlaceCaret();
  const int32_t lines = core_.buffer->CountNewlines();
  if (lines != barLines_ || core_.leftColumn != barColumn_ || core_.GetTopLine() != barTop_) {
    UpdateVerticalScrollBars();
    if (core_.leftColumn != barColumn_)
      UpdateHorizontalScrollBar();
  }
}

// ---- focus, activation, keys, commands ----

bool XiTextEditorControlImp::OnFocusEnter(const XiControl&) {
  if (core_.metricsStale) {
    // The layout depends on the rectangle and the character size, so both are brought up to date
    // before it.
    SyncRect();
    RefreshMetrics();
    core_.Relayout();
  }
  core_.SetCaretWanted(true);
  core_.ShowStatus();
  AfterEvent();
  return true;
}

bool XiTextEditorControlImp::OnFocusLeave(XiFocusLeaveEvent&) {
  core_.SetCaretWanted(false);
  core_.buffer->FlushChanges();
  AfterEvent();
  return true;
}

void XiTextEditorControlImp::OnWindowActivate(bool active) {
  if (!active)
    core_.buffer->FlushChanges();
  // Window activation sets the allowed flag and keyboard focus the wanted one; PlaceCaret then
  // goes by IsCaretVisible alone.
  core_.SetCaretAllowed(active);
  PlaceCaret();
}

bool XiTextEditorControlImp::OnChar(const XiControl&, XiCharEvent& event) {
  if (core_.metricsStale) {
    SyncRect();
    RefreshMetrics();
    core_.Relayout();
  }
  const XiKeyEvent key{event.code, event.shift, event.control, event.alt, 0};
  (void)xitexteditor::KeyInput(core_, key);
  // A key may make or drop the selection that cut and copy work on.
  UpdateEditCommands();
  AfterEvent();
  // False for every key, whether or not the core used it, since KeyInput's answer is dropped.
  return false;
}

void XiTextEditorControlImp::OnMenuCommand(const XiControl&, XiMenuEvent& event) {
  // A command the editor does not take leaves the event's handled mark as it was.
  if (xitexteditor::OnCommand(core_, event.tag))
    event.handled = 1;
  UpdateEditCommands();
  AfterEvent();
}

void XiTextEditorControlImp::UpdateEditCommands() {
  const XiHandle<XiWindowImp> window = Window();
  if (!window)
    return;
  // The delete command's item is not touched here, just as OnCommand leaves that command to
  // others.
  const xitexteditor::EditCommandState state = xitexteditor::UpdateEditCommands(core_);
  window->EnableMenuItem(xitexteditor::kCutCommand, state.cut);
  window->EnableMenuItem(xitexteditor::kCopyCommand, state.copy);
  window->EnableMenuItem(xitexteditor::kPasteCommand, state.paste);
  window->EnableMenuItem(xitexteditor::kUndoCommand, state.undo);
  window->EnableMenuItem(xitexteditor::kRedoCommand, state.redo);
}

// ---- the mouse ----

XinPoint XiTextEditorControlImp::PointOf(const XiMouseEvent& event) {
  // The reverse of the translation in Draw: the core's coordinates are the window's plus the
  // context's origin. With a vertical origin of 20, a click at 15 in the window is 35 for the
  // core.
  const XiDrawContext context(Window());
  return XinPoint{event.point.v + context.OriginV(), event.point.h + context.OriginH()};
}

namespace {

xitexteditor::MouseEvent EditorMouse(const XiMouseEvent& event, const XinPoint& point) {
  xitexteditor::MouseEvent mouse;
  mouse.point = point;
  mouse.shift = event.shift != 0;
  mouse.control = event.control != 0;
  mouse.button = event.button;
  mouse.delta = event.extra;
  return mouse;
}

} // namespace

bool XiTextEditorControlImp::OnMouseDown(XiMouseEvent& event) {
  const XinPoint point = PointOf(event);
  if (!IsShown() || !IsEnabled() || !GetRect().ContainsPoint(XiPoint(point)))
    return false;
  // When the focus is refused the click goes no further, and the core never sees it.
  if (!SetFocus(kFocusByMouse))
    return false;
  // The keyboard comes to the editor through its window's input widget: a native control
  // of the window (a button) that had it would keep the keys the editor's click took.
  if (XinWindow* native = GetNativeWindow())
    XinWindowFocusSet(native);
  SyncRect();
  if (core_.metricsStale)
    RefreshMetrics();
  const bool handled = xitexteditor::MouseDown(core_, EditorMouse(event, point));
  // A press that started a selection or a splitter drag traps the mouse until OnMouseUp releases
  // it. The splitter drag also draws its first track line here.
  if (XinWindow* native = GetNativeWindow()) {
    if (core_.mouseCaptured)
      XinWindowMouseTrap(native, 1);
    else if (core_.splitDragging) {
      XinWindowMouseTrap(native, 0);
      DrawSplitterTrack(core_.splitPos);
    }
  }
  AfterEvent();
  return handled;
}

bool XiTextEditorControlImp::OnMouseUp(XiMouseEvent& event) {
  // Noted before the core handles the release, which may clear both flags.
  const bool captured = core_.mouseCaptured || core_.splitDragging;
  if (core_.splitDragging && event.button == 0) {
    DrawSplitterTrack(core_.splitPos);
    // A split too low for a lower pane of its own leaves one pane.
    const XiRect r = GetRect();
    // The lower pane needs at least 30 above the horizontal bar. In a control 300 high with a bar
    // of 16 a split at 254 is kept, since 284 is not past 284, while one at 255 becomes 0, meaning
    // no split.
    if (core_.splitPos + 30 > r.bottom - r.top - core_.hScrollHeight)
      core_.splitPos = 0;
  }
  const bool wasSplitDrag = core_.splitDragging;
  const bool handled = xitexteditor::MouseUp(core_, EditorMouse(event, PointOf(event)));
  if (captured && event.button == 0)
    XinWindowMouseRelease();
  if (wasSplitDrag && !core_.splitDragging) {
    // The upper pane exists with or without a split, while the lower one may just have gone.
    core_.activePane = XiTextEditorCore::kUpperPane;
    PlaceScrollBars();
    core_.RepaintAll();
  } else if (handled && event.button == 0) {
    UpdateEditCommands();
  }
  AfterEvent();
  return handled;
}

bool XiTextEditorControlImp::OnMouseDouble(XiMouseEvent& event) {
  const XinPoint point = PointOf(event);
  if (!GetRect().ContainsPoint(XiPoint(point)) || !SetFocus(kFocusByMouse))
    return false;
  const bool handled = xitexteditor::MouseDouble(core_, EditorMouse(event, point));
  AfterEvent();
  return handled;
}

void XiTextEditorControlImp::FollowSplitDrag(int32_t before) {
  if (core_.splitPos == before)
    return;
  DrawSplitterTrack(before);
  DrawSplitterTrack(core_.splitPos);
}

bool XiTextEditorControlImp::OnMouseMove(XiMouseEvent& event) {
  const XinPoint point = PointOf(event);
  // A captured drag goes on outside the control: the selection follows the pointer, and the farther
  // out the pointer is the faster the text scrolls.
  if (!IsShown() || (!core_.mouseCaptured && !core_.splitDragging && !GetRect().ContainsPoint(XiPoint(point))))
    return false;
  // The split position and the drag flag are read before the core moves the split, so that the old
  // track line can be erased where it was drawn.
  const int16_t splitBefore = core_.splitPos;
  const bool dragging = core_.splitDragging;
  const bool handled = xitexteditor::MouseMove(core_, EditorMouse(event, point));
  if (dragging)
    FollowSplitDrag(splitBefore);
  if (const XiHandle<XiInterfaceImp> itf = GetInterface()) {
    const XiRect splitter(core_.splitterRect);
    // A running drag decides the cursor: a selection drag keeps the text cursor even over the
    // splitter, and a splitter drag keeps the splitter cursor even when the pointer has left it.
    const bool overSplitter = !core_.mouseCaptured && (dragging || splitter.ContainsPoint(XiPoint(point)));
    itf->SetCursor(overSplitter ? kSplitterCursor : kTextCursor);
  }
  if (!core_.mouseCaptured && !dragging)
    UpdateEditCommands();
  AfterEvent();
  return handled;
}

bool XiTextEditorControlImp::OnMouseWheel(XiMouseEvent& event) {
  if (!IsShown())
    return false;
  const bool handled = xitexteditor::MouseWheel(core_, EditorMouse(event, PointOf(event)));
  AfterEvent();
  return handled;
}

// ---- size and origin ----

void XiTextEditorControlImp::OnSize(XiSizeEvent& event) {
  // A minimised window is passed over, so the editor does not shrink to its size.
  if (event.minimized || (!core_.followHeight && !core_.followWidth))
    return;
  SyncRect();
  RefreshMetrics();
  core_.Relayout();
  if (core_.followHeight)
    SetBottom(event.height);
  if (core_.followWidth)
    SetRight(event.width);
  AfterEvent();
}

void XiTextEditorControlImp::OnXi46(const XiRect& rect) {
  const XiRect r = GetRect();
  // The origin is the distance of the given rectangle from the control's own: a top of 30 against
  // 50 gives -20. SetRect, SetBottom and SetRight shift by it when they hand rectangles to the
  // base class.
  core_.originV = rect.top - r.top;
  core_.originH = rect.left - r.left;
}

// ---- the scroll bars ----

XinWindow* XiTextEditorControlImp::MakeBar(int32_t id, int32_t kind, const XinRect& rect, bool visible) {
  const XiDrawContext context(Window());
  return MakeScrollBar(id, kind, context.ToWindow(XiRect(rect)), visible);
}

void XiTextEditorControlImp::MoveBar(XinWindow* bar, const XinRect& rect) {
  if (!bar)
    return;
  const XiDrawContext context(Window());
  const XiRect place = context.ToWindow(XiRect(rect));
  XinWindowRectSet(bar, &place);
}

void XiTextEditorControlImp::SetBar(XinWindow* bar, const XiTextEditorBar& settings) {
  if (bar)
    XinScrollBarSet(bar, kScrollControl, 0, settings.maximum, settings.page, settings.position);
}

void XiTextEditorControlImp::AttachXiObject(XI_OBJ* object) {
  XiResTextEditorImp::AttachXiObject(object);
  ApplySettings();
  SyncRect();
  // The core's edges start from the pixel rectangle, because GetRect reads them from now on.
  core_.bottom = core_.rect.bottom;
  core_.right = core_.rect.right;
  RefreshMetrics();
  const int32_t w = BarWidth();
  const int32_t h = BarHeight();
  const XinRect r = core_.GetRect();
  const bool shown = IsShown();
  // Room above the upper bar for the splitter box, kept only where splitting is allowed.
  const int32_t gap = core_.splitAllowed ? 6 : 0;
  upperBar_ = MakeBar(upperBarId_, kVerticalBarKind, XinRect{r.top + 1 + gap, r.right - w - 1, r.bottom - h, r.right - 1},
                      shown);
  // The lower bar is made even while there is one pane, so a later split only has to show and
  // place it; PlaceScrollBars below hides it until then.
  lowerBar_ = MakeBar(lowerBarId_, kVerticalBarKind, XinRect{r.top + 1, r.right - w - 1, r.bottom - h, r.right - 1},
                      shown && core_.splitAllowed);
  horizontalBar_ =
      MakeBar(horizontalBarId_, kHorizontalBarKind, XinRect{r.bottom - h - 1, r.left + 1, r.bottom - 1, r.right - w - 1},
              shown);
  // Set before PlaceScrollBars, which ends the vertical bars above this height.
  core_.hScrollHeight = horizontalBar_ ? h : 0;
  core_.Relayout();
  PlaceScrollBars();
  core_.ShowStatus();
  // A window that is already active may send no further activation event, so the caret is allowed
  // here.
  if (XinWindow* native = GetNativeWindow(); native && XinActiveWindowGet() == native)
    core_.SetCaretAllowed(true);
}

void XiTextEditorControlImp::OnDestroy() {
  // The bars are let go of, not destroyed, here. MoveBar, SetBar and SetVisible skip a null bar,
  // so later calls do not reach the old windows.
  upperBar_ = lowerBar_ = horizontalBar_ = nullptr;
  placedCaret_ = XinRect{-1, -1, -1, -1};
  XiResTextEditorImp::OnDestroy();
}

void XiTextEditorControlImp::AssignIds(XiIdListImp& list) {
  XiResTextEditorImp::AssignIds(list);
  // An id of 1 or more is kept, so assigning again changes nothing.
  for (int32_t* id : {&horizontalBarId_, &upperBarId_, &lowerBarId_})
    if (*id < 1)
      *id = list.TakeNextId();
}

XiHandle<XiImp> XiTextEditorControlImp::FindPart(int32_t id) {
  // The bars have ids but are no controls of their own, so their ids lead to this editor, and
  // OnNativeControl tells them apart. The test for a positive id keeps 0 from matching a bar that
  // has no id yet.
  if (id > 0 && (id == horizontalBarId_ || id == upperBarId_ || id == lowerBarId_))
    return XiHandle<XiImp>(this);
  return {};
}

XiControl XiTextEditorControlImp::FindControl(int32_t id) {
  if (id > 0 && (id == horizontalBarId_ || id == upperBarId_ || id == lowerBarId_))
    return XiControl(this);
  return XiResTextEditorImp::FindControl(id);
}

void XiTextEditorControlImp::SetVisible(bool visible) {
  XiResTextEditorImp::SetVisible(visible);
  // Remembered for bars shown or made later: PlaceScrollBars and UpdateHorizontalScrollBar read
  // it.
  visible_ = visible;
  if (upperBar_)
    XinWindowShow(upperBar_, visible ? 1 : 0);
  if (lowerBar_ && IsSplit())
    XinWindowShow(lowerBar_, visible ? 1 : 0);
  if (horizontalBar_)
    XinWindowShow(horizontalBar_, visible ? 1 : 0);
}

void XiTextEditorControlImp::SetSplitAllowed(bool flag) {
  core_.splitAllowed = flag;
  core_.activePane = XiTextEditorCore::kUpperPane;
  if (IsCreated()) {
    PlaceScrollBars();
    core_.RepaintAll();
  }
}

void XiTextEditorControlImp::UpdateVerticalScrollBars() {
  barLines_ = core_.buffer->CountNewlines();
  barColumn_ = core_.leftColumn;
  SetBar(upperBar_, core_.VerticalBar(XiTextEditorCore::kUpperPane));
  if (IsSplit())
    SetBar(lowerBar_, core_.VerticalBar(XiTextEditorCore::kLowerPane));
  barTop_ = core_.GetTopLine();
}

void XiTextEditorControlImp::UpdateHorizontalScrollBar() {
  if (!IsCreated())
    return;
  // The horizontal bar exists only while the content is wider than the view. Making or destroying
  // it changes hScrollHeight, and with it the length of the vertical bars, so both paths call
  // PlaceScrollBars.
  if (core_.VisibleColumns() < core_.contentColumns) {
    if (!horizontalBar_) {
      const int32_t w = BarWidth();
      const int32_t h = BarHeight();
      const XinRect r = core_.GetRect();
      horizontalBar_ = MakeBar(horizontalBarId_, kHorizontalBarKind,
                               XinRect{r.bottom - h - 1, r.left + 1, r.bottom - 1, r.right - w - 1}, visible_ && IsShown());
      core_.hScrollHeight = h;
      PlaceScrollBars();
    }
    SetBar(horizontalBar_, core_.HorizontalBar());
    barColumn_ = core_.leftColumn;
    return;
  }
  if (!horizontalBar_)
    return;
  XinWindowDestroy(horizontalBar_);
  // Cleared before PlaceScrollBars, which would otherwise move the destroyed window.
  horizontalBar_ = nullptr;
  core_.hScrollHeight = 0;
  PlaceScrollBars();
  core_.ScrollVertical(4, core_.GetTopLine());
  core_.RepaintAll();
}

void XiTextEditorControlImp::PlaceScrollBars() {
  if (!IsCreated())
    return;
  const int32_t w = BarWidth();
  const int32_t h = BarHeight();
  const XinRect r = core_.GetRect();
  const int32_t top = r.top + 1;
  const int32_t limit = core_.bottom - core_.hScrollHeight;
  // The lower bar needs 30 of height. With top 11 and limit 284, a split at 100 puts the upper bar
  // at 11 to 111 and the lower one at 117 to 284; a split at 250 leaves too little, and the upper
  // bar takes the whole height.
  const bool lowerShown = IsSplit() && limit - 30 >= top + core_.splitPos;
  const int32_t upperHeight = lowerShown ? core_.splitPos : limit - top;
  const int32_t gap = !IsSplit() && core_.splitAllowed ? 6 : 0;
  const int32_t active = core_.activePane;
  MoveBar(upperBar_, XinRect{top + gap, core_.right - w - 1, top + upperHeight, core_.right - 1});
  // The vertical bars are set with the upper pane active; the former pane is put back further
  // down.
  core_.activePane = XiTextEditorCore::kUpperPane;
  UpdateVerticalScrollBars();
  if (lowerBar_) {
    XinWindowShow(lowerBar_, lowerShown && visible_ ? 1 : 0);
    if (lowerShown)
      MoveBar(lowerBar_, XinRect{top + 6 + upperHeight, core_.right - w - 1, limit, core_.right - 1});
  }
  // The column of the bars, where the splitter box and the bars' old places were.
  core_.Invalidate(XinRect{r.top, core_.right - w - 2, core_.bottom, core_.right});
  core_.activePane = active;
  MoveBar(horizontalBar_, XinRect{core_.bottom - h - 1, r.left + 1, core_.bottom - 1, core_.right - w - 1});
}

bool XiTextEditorControlImp::OnScrollBarEvent(const XiControlEvent& event) {
  // Indexed by the scroll action: 1 to 4 become the core's kinds 0 to 3, and 5 and 6 both become
  // 4. Entry 0 is never used, because actions outside 1 to 6 return first.
  static constexpr int32_t kKinds[] = {-1, 0, 1, 2, 3, 4, 4};
  if (event.scrollAction < 1 || event.scrollAction > 6)
    return true;
  const int32_t kind = kKinds[event.scrollAction];
  // Read as an unsigned 16-bit number, so a position that arrives as -25536 counts as 40000.
  const int32_t position = int32_t(uint16_t(event.scrollPosition));
  const int32_t id = event.id;
  // The control's own id scrolls vertically too, in whichever pane is active.
  if (id == GetId() || id == upperBarId_ || id == lowerBarId_) {
    core_.ScrollVertical(kind, position);
    UpdateVerticalScrollBars();
  } else if (id == horizontalBarId_ && horizontalBar_) {
    core_.ScrollHorizontal(kind, position);
    SetBar(horizontalBar_, core_.HorizontalBar());
    barColumn_ = core_.leftColumn;
  }
  return true;
}

bool XiTextEditorControlImp::OnNativeControl(XiControlEvent& event) {
  if (event.kind != kHorizontalBarKind && event.kind != kVerticalBarKind)
    return XiResTextEditorImp::OnNativeControl(event);
  // The bar that sent the event chooses the pane to scroll. That pane is active and laid out only
  // during the scroll; afterwards the former pane is put back and laid out again, so using a bar
  // does not move the caret's pane. The horizontal bar keeps the pane as it is.
  const int32_t active = core_.activePane;
  if (event.id == upperBarId_)
    core_.activePane = XiTextEditorCore::kUpperPane;
  else if (event.id == lowerBarId_)
    core_.activePane = XiTextEditorCore::kLowerPane;
  if (core_.metricsStale) {
    SyncRect();
    RefreshMetrics();
  }
  core_.Relayout();
  (void)OnScrollBarEvent(event);
  core_.activePane = active;
  core_.Relayout();
  AfterEvent();
  return true;
}

bool XiTextEditorControlImp::LoadFile(const XiString& path) {
  // After a failed load nothing is repainted and the caret and bars are left alone.
  if (!core_.LoadFile(path))
    return false;
  core_.RepaintAll();
  AfterEvent();
  return true;
}

XiString XiTextEditorControlImp::UnsavedFileName() {
  // A name comes back only when there is something to ask about: a named file whose buffer is
  // modified and has asking switched on. Otherwise the result is empty.
  if (core_.fileName.IsEmpty() || !core_.buffer || !core_.buffer->IsModified() || !core_.buffer->GetAskToSave())
    return XiString();
  return core_.fileName;
}
