/*
 * Carries out toolbar and status-bar requests on the main frame, looking the frame or its toolbar
 * manager up afresh in each call and checking for a missing one. A toolbar starts as a record from
 * XinToolBarCreate; XinToolBarButtonAdd grows its button array and has the frame's toolbar
 * updated; XinToolBarFree takes it out of the frame before freeing what the record holds. The
 * calls that show, enable or check go by name or command and leave the work to the manager.
 */
#include "host/menus/XinToolBars.h"

#include "host/frame/CMainFrame.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/menus/XinMenuBar.h"
#include "host/menus/XinMenus.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"


#include <cstring>

namespace {

CXinFrameToolbars* Toolbars() {
  return XinFrameToolbars(XinHost().main_frame);
}

// Frees what one button holds, but not the button itself, which lies inside the toolbar's array.
// Equal bitmap pointers stand for a single use and are released once; different ones are released
// separately.
void FreeButton(XinToolBarButton& button) {
  XinMemoryFree(button.tooltip);
  XinMemoryFree(button.status_text);
  if (button.bitmap2 != button.bitmap)
    XinBitmapDestroy(button.bitmap2);
  XinBitmapDestroy(button.bitmap);
}

} // namespace

XinToolBar* XinToolBarCreate(const char* name, int32_t position, int32_t side, int32_t row, int32_t column,
                             int16_t owned) {
  CXinFrameToolbars* toolbars = Toolbars();
  // A name the frame already has is refused, because the later calls find a toolbar by its name
  // alone.
  if (!name || !toolbars || toolbars->GetToolbar(name))
    return nullptr;
  auto* toolbar = static_cast<XinToolBar*>(XinMemoryZeroAlloc(sizeof(XinToolBar)));
  toolbar->name = XinTextDuplicate(name);
  toolbar->listed = owned ? 0 : 1;
  toolbar->owned = owned ? 1 : 0;
  // A negative position means no restriction: -1 becomes 16, every dock side.
  toolbar->position = position < 0 ? 16 : position;
  toolbar->placement[0] = side;
  toolbar->placement[1] = row;
  toolbar->placement[2] = column;
  toolbar->persistent = owned ? 0 : int16_t(XinHost().starting ? 1 : 0);
  // When the frame refuses the toolbar there are no buttons yet, so the name and the record are
  // all there is to free.
  if (!toolbars->CreateToolbar(toolbar, toolbar->position, side, row, column)) {
    XinMemoryFree(toolbar->name);
    XinMemoryFree(toolbar);
    return nullptr;
  }
  // A window-bound toolbar starts hidden and waits for a window to show it.
  if (owned)
    toolbars->ShowToolbar(name, false, nullptr, true);
  return toolbar;
}

int16_t XinToolBarButtonAdd(XinToolBar* toolbar, int32_t command, int32_t kind, const char* bitmap,
                            const char* bitmap2, const char* folder, const char* tooltip, const char* status_text,
                            int16_t state, int16_t enabled, int16_t checked) {
  CXinFrameToolbars* toolbars = Toolbars();
  if (!toolbar || !toolbars || command < 0)
    return 0;
  const bool bitmapButton = kind == kXinButtonPlain || kind == kXinButtonRadio || kind == kXinButtonCheck;
  if (!bitmapButton && kind != kXinButtonSeparator)
    return 0;
  XinBitmap* first = nullptr;
  XinBitmap* second = nullptr;
  if (bitmapButton) {
    first = XinBitmapLoad(bitmap, folder, 0, nullptr, nullptr);
    // The first bitmap is required; a second one that fails to load only falls back to the first.
    if (!first)
      return 0;
    second = bitmap2 && *bitmap2 ? XinBitmapLoad(bitmap2, folder, 0, nullptr, nullptr) : nullptr;
    // The same name gives the same cached bitmap with one more use; the button frees its one bitmap once.
    if (second == first)
      XinBitmapDestroy(second);
    // Without a second name, or after a failed load, both fields point to the first bitmap, which
    // FreeButton takes as one use.
    if (!second)
      second = first;
  }
  // Room for one more button: with two present the block is sized for three. The first button has
  // no block to grow, so it gets a new one.
  const size_t bytes = sizeof(XinToolBarButton) * static_cast<size_t>(toolbar->button_count + 1);
  auto* grown = static_cast<XinToolBarButton*>(toolbar->buttons ? XinMemoryRealloc(toolbar->buttons, bytes)
                                                                : XinMemoryAlloc(bytes));
  // The record still has its old array and count here, so only the bitmaps just loaded must be
  // given back.
  if (!grown) {
    if (second != first)
      XinBitmapDestroy(second);
    XinBitmapDestroy(first);
    return 0;
  }
  toolbar->buttons = grown;
  XinToolBarButton& button = toolbar->buttons[toolbar->button_count++];
  // The three state words are stored twice, as current and as saved values, which start out equal.
  button = XinToolBarButton{command, kind, first, second, XinTextDuplicate(tooltip), XinTextDuplicate(status_text),
                            state, enabled, checked, state, enabled, checked};
  // The result is the frame's answer to the update; the button is in the record by now, whatever
  // that answer is.
  return int16_t(toolbars->UpdateToolbar(toolbar));
}

int16_t XinToolBarDelete(const char* name) {
  CXinFrameToolbars* toolbars = Toolbars();
  if (!toolbars || !toolbars->GetToolbar(name))
    return 0;
  toolbars->RemoveToolbar(name);
  return 1;
}

void XinToolBarFree(XinToolBar* toolbar) {
  if (!toolbar)
    return;
  // The frame must let go of the record before its memory goes. Comparing the pointers leaves
  // alone a different toolbar that is registered under the same name.
  if (CXinFrameToolbars* toolbars = Toolbars(); toolbars && toolbars->GetToolbarDescription(toolbar->name) == toolbar)
    toolbars->RemoveToolbar(toolbar->name);
  for (int32_t index = 0; index < toolbar->button_count; ++index)
    FreeButton(toolbar->buttons[index]);
  XinMemoryFree(toolbar->buttons);
  XinMemoryFree(toolbar->name);
  XinMemoryFree(toolbar);
}

void XinToolBarShow(const char* name, int16_t show, int32_t position) {
  CXinFrameToolbars* toolbars = Toolbars();
  if (!toolbars)
    return;
  // A hidden toolbar gets its dock position before it is made visible, and the main window counts
  // as the one showing it.
  if (show)
    toolbars->DockHiddenToolbar(name, position);
  toolbars->ShowToolbar(name, show != 0, XinMainWindowGet(), true);
}

void XinToolBarShowFor(const char* name, int16_t show, XinWindow* owner) {
  if (CXinFrameToolbars* toolbars = Toolbars())
    toolbars->ShowToolbar(name, show != 0, owner, true);
}

XinToolBar* XinToolBarGet(const char* name) {
  CXinFrameToolbars* toolbars = Toolbars();
  return toolbars ? toolbars->GetToolbarDescription(name) : nullptr;
}

int16_t XinToolBarButtonExists(int32_t command) {
  CXinFrameToolbars* toolbars = Toolbars();
  // The search gives an index, so 0 is a hit and only a negative result means not found.
  return toolbars && toolbars->FindToolbarButton(command, nullptr) >= 0 ? 1 : 0;
}

void XinToolBarControlEnable(int32_t command, int16_t enabled) {
  CXinFrameToolbars* toolbars = Toolbars();
  if (!toolbars)
    return;
  toolbars->SetButtonEnabled(command, enabled);
  XinActiveMenuItemEnable(command, enabled);
}

void XinToolBarButtonCheck(int32_t command, int16_t checked) {
  CXinFrameToolbars* toolbars = Toolbars();
  if (!toolbars)
    return;
  toolbars->SetButtonChecked(command, checked ? 0 : 1);
  XinActiveMenuItemCheck(command, checked);
}

void XinToolBarConfigure() {
  // The frame is also the context object of the posted call, so Qt drops the call if the frame is
  // destroyed first.
  CMainFrame* frame = XinHost().main_frame;
  if (!frame)
    return;
  // Posted, as the customisation runs its own modal loop.
  QMetaObject::invokeMethod(frame, [frame] { frame->RouteCommand(CXinFrameToolbars::kCustomizeCommand); },
                            Qt::QueuedConnection);
}

void XinToolBarStateLoad() {
  if (CXinFrameToolbars* toolbars = Toolbars())
    toolbars->LoadToolbarState();
}

void XinDockStateLoad(XinWindow** windows) {
  if (CXinFrameToolbars* toolbars = Toolbars())
    toolbars->LoadDockState(windows);
}

void XinDockStateSave() {
  if (CXinFrameToolbars* toolbars = Toolbars())
    toolbars->SaveDockState();
}

void XinStatusBarTextSet(const char* text) {
  CMainFrame* frame = XinHost().main_frame;
  if (!frame)
    return;
  // Null clears the text. A longer text is cut to the buffer, and as strncpy then writes no
  // terminator, the next line sets it.
  std::strncpy(frame->status_message, text ? text : "", sizeof frame->status_message - 1);
  frame->status_message[sizeof frame->status_message - 1] = '\0';
  frame->SetStatusText(frame->status_message);
}

const char* XinStatusBarTextGet() {
  CMainFrame* frame = XinHost().main_frame;
  // The pointer leads into the frame's own buffer, so its contents change with the next
  // XinStatusBarTextSet.
  return frame ? frame->status_message : "";
}

void XinStatusBarTextShow(const char* text) {
  CMainFrame* frame = XinHost().main_frame;
  // Shows the text without storing it, so XinStatusBarTextGet still gives the kept one.
  if (frame && frame->HasStatusBar())
    frame->SetStatusText(text);
}

void XinStatusPaneTextSet(char** owner_text, const char* text) {
  CMainFrame* frame = XinHost().main_frame;
  if (!frame || !owner_text)
    return;
  // Copied before the old text is freed, so the caller may pass the very text the field holds.
  char* copy = XinTextDuplicate(text);
  XinMemoryFree(*owner_text);
  *owner_text = copy;
  frame->SetExtraPaneText(*owner_text);
}
