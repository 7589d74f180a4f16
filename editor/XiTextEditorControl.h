// The text editor as a live control of a framework window: the editor's state
// (XiTextEditorCore) under the settings of the resource-defined editor, drawn
// into the window's surface, fed by the window's keys, mouse, focus,
// activation, size and Edit commands, and showing the window's native caret,
// its status text and three native scroll bars of its own:
//
//   R.top --------------------------------------+----+
//   |                                           |[==]|  the splitter box when the
//   |   upper pane                              | up |  split is allowed (the bar
//   +== splitter (when split) ==================+----+  starts 6 pixels lower)
//   |   lower pane                              | low|
//   +-------------------------------------------+----+  limit = bottom - H
//   |   horizontal bar                          |    |
//   +-------------------------------------------+----+  bottom, right: the editor's own
//
// Every event ends by placing the native caret where the editor wants it; what
// an event changed is painted again through the window's invalid area, so the
// paint pass draws only the rows an edit or a selection touched.
//
// A window resource holds the editor as control kind 1838: the client registers
// this maker before the framework registers its own, which makes the editor
// without a live part.
#pragma once

#include "editor/XiTextEditorCore.h"
#include "framework/XiResTextEditor.h"

#include <QFont>

#include <cstdint>

class XiTextEditorControlImp : public XiResTextEditorImp {
  XI_CHAINED_IDENTITY(XiTextEditorControlImp, XiResTextEditorImp)
public:
  //! The editor with its defaults at the rectangle (pixels).
  explicit XiTextEditorControlImp(const XiRect& rect = XiRect());
  ~XiTextEditorControlImp() override;

  XiTextEditorCore& Core() { return core_; }
  //! Reads the file into the buffer and repaints; false, changing nothing, when it cannot be read.
  bool LoadFile(const XiString& path);
  //! Writes the buffer to the file it was loaded from.
  bool SaveFile() override { return core_.SaveFile(); }
  void SetSplitAllowed(bool flag);
  void SetReadOnly(bool flag) { core_.SetReadOnly(flag); }

  // The control.
  bool WantsNativeEvents() const override { return true; }
  int32_t GetTabKind() const override { return 0; }
  //! The XI rectangle with the editor's own bottom and right.
  XiRect GetRect() override;
  XiRect GetOuterRect() override { return GetRect(); }
  //! The buffer's whole text.
  XiString GetText() override;
  //! Colour 1 is the text area's background; others change nothing.
  void SetColor(int32_t index, XiColor color) override;
  void SetRect(const XiRect& rect, bool redraw) override;
  void SetFont(const XiFont& font) override;
  void Draw(const XiRect& rect) override;
  //! The editor answers for its scroll bars' ids.
  XiHandle<XiImp> FindPart(int32_t id) override;
  XiControl FindControl(int32_t id) override;
  //! Columns × rows of the font, half of that as the least, no greatest.
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;
  bool OnFocusEnter(const XiControl& control) override;
  //! Every key is the editor's: false, so the interface layer adds nothing of its own.
  bool OnChar(const XiControl& control, XiCharEvent& event) override;
  bool OnNativeControl(XiControlEvent& event) override;
  void OnMenuCommand(const XiControl& control, XiMenuEvent& event) override;
  bool OnMouseUp(XiMouseEvent& event) override;
  bool OnMouseDown(XiMouseEvent& event) override;
  bool OnMouseDouble(XiMouseEvent& event) override;
  bool OnMouseMove(XiMouseEvent& event) override;
  bool OnMouseWheel(XiMouseEvent& event) override;
  //! The bottom and right edges follow the window when asked to.
  void OnSize(XiSizeEvent& event) override;
  //! The origin the window scrolled to, relative to the editor's rectangle.
  void OnXi46(const XiRect& rect) override;
  void OnMove(XiMoveEvent&) override {}
  bool OnHelp() override { return false; }
  void OnWindowActivate(bool active) override;
  //! The bars die with the native window.
  void OnDestroy() override;
  void AssignIds(XiIdListImp& list) override;
  void SetVisible(bool visible) override;
  void AttachXiObject(XI_OBJ* object) override;

  // Geometry.
  //! At least 40 pixels below the top.
  void SetBottom(int32_t y);
  //! At least 100 pixels right of the left edge; not left of the kept minimum,
  //! except in windows of kinds 4 and 5.
  void SetRight(int32_t x);
  //! Only in windows of kinds other than 4 and 5.
  void SetMinimumRight(int32_t x);
  //! Paints again a rectangle given in content pixels (from the first line and column).
  void InvalidateContentRect(const XiRect& rect);

  // Scroll bars.
  void UpdateVerticalScrollBars();
  //! Makes the horizontal bar while the text area is narrower than the content, else destroys it.
  void UpdateHorizontalScrollBar();
  void PlaceScrollBars();
  //! The actions of the editor's bars: line, page and thumb; always true.
  bool OnScrollBarEvent(const XiControlEvent& event);
  //! The splitter's drag line, drawn inverted (drawn twice it is gone).
  void DrawSplitterTrack(int32_t y);
  //! Cut, copy and paste as the selection and the clipboard allow; undo and redo always.
  void UpdateEditCommands();

  XinWindow* GetUpperBar() const { return upperBar_; }
  XinWindow* GetLowerBar() const { return lowerBar_; }
  XinWindow* GetHorizontalBar() const { return horizontalBar_; }
  int32_t GetUpperBarId() const { return upperBarId_; }
  int32_t GetLowerBarId() const { return lowerBarId_; }
  int32_t GetHorizontalBarId() const { return horizontalBarId_; }

  //! The maker of control kind 1838.
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& owner,
                         const XiHandle<XiImp>& typedOwner);
  //! Registers the maker under the kind's id.
  static void Register();

protected:
  XiString UnsavedFileName() override;

private:
  //! The resource settings and the XI rectangle into the editor's state.
  void ApplySettings();
  void SyncRect();
  //! The editor's font as the window measures it, and its metrics into the editor.
  QFont WindowFont();
  void RefreshMetrics();
  XiHandle<XiWindowImp> Window();
  void InvalidateArea(const XinRect& area);
  //! Moves the pixels of the area in the window's surface and paints the strip they uncover.
  void ScrollArea(const XinRect& area, int32_t dx, int32_t dy);
  //! Places the native caret where the editor shows it, or hides it.
  void PlaceCaret();
  //! What every event does last: the caret, and the bars when the content changed.
  void AfterEvent();
  void SetBar(XinWindow* bar, const XiTextEditorBar& settings);
  XinWindow* MakeBar(int32_t id, int32_t kind, const XinRect& rect, bool visible);
  void MoveBar(XinWindow* bar, const XinRect& rect);
  bool IsSplit() const { return core_.splitPos > 0; }
  //! The point in the editor's coordinates (the window's plus its scroll).
  XinPoint PointOf(const XiMouseEvent& event);
  //! The framework's view of the split drag: the track follows, the release places the panes.
  void FollowSplitDrag(int32_t before);

  XiTextEditorCore core_;
  XinWindow* upperBar_ = nullptr;
  XinWindow* lowerBar_ = nullptr;
  XinWindow* horizontalBar_ = nullptr;
  int32_t upperBarId_ = 0;
  int32_t lowerBarId_ = 0;
  int32_t horizontalBarId_ = 0;
  bool visible_ = true;
  //! Where the native caret was last put (x, bottom, height); x -1 when it is off.
  XinRect placedCaret_{-1, -1, -1, -1};
  //! The newline count and first column the bars were last set for.
  int32_t barLines_ = -1;
  int32_t barColumn_ = -1;
  int32_t barTop_ = -1;
};
