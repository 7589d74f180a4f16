/*
 * Places a console text window inside a control and feeds it lines and scroll events. The text
 * window is made when the console's XI object is attached, and a bar can be bound only once its
 * own XI object exists too. Both attach methods therefore call AttachScrollBars, which skips
 * whatever is not there yet.
 */
#include "framework/widgets/XiConsole.h"

#include "framework/console/XiTextWindow.h"

XI_DEFINE_IDENTITY(XiConsoleImp)
XI_DEFINE_IDENTITY(XiConsoleScrollImp)

XiConsoleImp::XiConsoleImp(int32_t id, const XiRect& rect) : XiSelfDrawnImp(id, rect) {
  XiFont::GetDefault(&font_);
}

XiConsoleImp::~XiConsoleImp() {
  if (textWindow_)
    TextWindowForceDestroy(textWindow_);
}

void XiConsoleImp::SetFont(const XiFont& font) {
  // The font is read at creation and again with each WriteLine, so a later change applies to the
  // lines that follow.
  font_ = font;
}

void XiConsoleImp::ShowBeforeCreation(bool show) {
  // The control base keeps its shown state with the visibility attribute.
  if (!GetXiObject())
    XiControlImp::SetShown(show);
}

void XiConsoleImp::WriteLine(const XiString& text) {
  TextWindowAddLine(textWindow_, text.GetText(), font_ ? font_->GetNativeFont() : nullptr);
}

void XiConsoleImp::HoldOutput() {
  if (textWindow_)
    TextWindowHold(textWindow_);
}

void XiConsoleImp::ReleaseOutput() {
  if (textWindow_)
    TextWindowRelease(textWindow_);
}

void XiConsoleImp::AttachScrollBars() {
  if (!textWindow_)
    return;
  if (horizontalBar_ && horizontalBar_->GetXiObject())
    TextWindowSetHScrollBar(textWindow_, horizontalBar_->GetNativeBar());
  if (verticalBar_ && verticalBar_->GetXiObject())
    TextWindowSetVScrollBar(textWindow_, verticalBar_->GetNativeBar());
}

void XiConsoleImp::AttachXiObject(XI_OBJ* object) {
  XiSelfDrawnImp::AttachXiObject(object);
  XiRect rect = GetRect();
  if (IsShown())
    rect = rect.Inflated(-inset_);
  textWindow_ = TextWindowCreate(title_.GetText(), font_ ? font_->GetNativeFont() : nullptr, -1, GetNativeWindow(),
                                 &rect, 1, 0, 0, 0);
  AttachScrollBars();
}

XiConsoleScrollImp::XiConsoleScrollImp(int32_t id, const XiRect& rect, bool horizontal,
                                       const XiHandle<XiConsoleImp>& console)
    : XiScrollBarImp(id, rect, horizontal), horizontal_(horizontal), console_(console) {}

bool XiConsoleScrollImp::OnNativeControl(XiControlEvent& event) {
  if (console_ && console_->GetTextWindow()) {
    // The bar's event is rebuilt as a native scroll event whose type follows the bar's direction.
    // Without a text window this is skipped and the base still handles the bar.
    XinEvent scroll{};
    scroll.type = horizontal_ ? XinEventHScroll : XinEventVScroll;
    scroll.refused = 0;
    scroll.scroll.action = event.scrollAction;
    scroll.scroll.position = static_cast<int16_t>(event.scrollPosition);
    TextWindowEvent(console_->GetTextWindow(), &scroll);
  }
  return XiScrollBarImp::OnNativeControl(event);
}

void XiConsoleScrollImp::AttachXiObject(XI_OBJ* object) {
  // The base has to run first, since AttachScrollBars passes over a bar without an XI object.
  XiScrollBarImp::AttachXiObject(object);
  if (console_)
    console_->AttachScrollBars();
}
