// One pane of the self-drawn tree: a rectangle of the control that shows a
// window of consecutive rows of the display list from its first visible row
// on, with a native vertical scroll bar in a strip at its right edge.
//
// The pane asks the display list for its rows one by one from first on and
// stops when it is full, so it never walks the whole list; the scroll bar's
// range comes from the row count the list keeps. The rows it painted last stay
// pinned (keep count + 1) so that the list does not drop them, and each
// visible row has a native tool tip over its band. Positions are in the
// tree's window coordinates; the tree's horizontal offset shifts the rows left.
#pragma once

#include "client/browser/trees/v2/XiBrTreeScriptNodeV2.h"
#include "client/browser/trees/v2/XiNodeElementV2.h"
#include "framework/control/XiEventRecords.h"
#include "framework/control/XiGeometry.h"

#include <cstdint>
#include <vector>

class XiBrTreeV2Imp;
class XiDrawContext;

class XiBrTreeViewportImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrTreeViewportImp)
public:
  //! Scroll actions of the native bar (and of Scroll).
  enum Action : int32_t { kLineUp = 1, kLineDown = 2, kPageUp = 3, kPageDown = 4, kThumbTrack = 5, kThumbDone = 6 };
  //! States of the two drag-and-drop scroll buttons.
  enum Button : int32_t { kButtonHidden = 1, kButtonActive = 2, kButtonShown = 3 };
  //! The split box above the scroll bar takes the bar's top pixels.
  static constexpr int32_t kSplitBoxHeight = 6;

  //! A pane of the tree over the rectangle (the scroll-bar strip is taken off its right edge), with its
  //! scroll bar made in the tree's native window under the window id.
  XiBrTreeViewportImp(XiBrTreeV2Imp* tree, int32_t scrollBarId, const XiRect& rect, bool splitBox);
  ~XiBrTreeViewportImp() override;

  void SetRect(const XiRect& rect, bool splitBox);
  void SetVisible(bool visible);
  int32_t AvailableHeight() const;
  //! last from first: the rows that fit below the first visible one.
  void FillForward();
  //! first from last: the rows that fit above the last visible one.
  void FillBackward();
  void UpdateScrollBar();
  //! While locked, scroll-bar set-ups wait; unlocking runs the one that waited.
  void SetUpdateLock(bool locked);
  //! The same first row stays at the top after the list changed.
  void Reanchor();
  void EnsureVisible(const XiBrTreeDisplayNode& row);
  void Scroll(int32_t action);
  //! A notice of the pane's scroll bar: the action and the 16-bit thumb position.
  bool OnScrollBar(int32_t action, uint16_t position);
  void Draw(XiDrawContext& dc, const XiRect& update);
  void UpdateToolTips();
  //! The shown row whose band holds the point, with the point relative to that row; empty when none.
  XiBrTreeDisplayNode RowAtPoint(const XiPoint& point, XiPoint& local) const;
  XiNodeElementV2 ElementAtPoint(const XiPoint& point) const;

  //! The row under a drag and where the drop would go (0 none, 1 onto, 2 above, 3 below).
  void SetDropMark(const XiBrTreeDisplayNode& row, int32_t mark);
  void SetScrollButtons(int32_t up, int32_t down);

  // ---- input (the tree hands its events on; each answers true when the pointer lies in the pane)
  //! The element under the pointer first, else the row's selection by the button and the keys held.
  bool MouseDown(const XiMouseEvent& event);
  //! The element first; a control-click selects on release; the right button opens the row's own menu.
  bool MouseUp(const XiMouseEvent& event, bool controlAtPress, bool shiftAtPress);
  //! The element first, else the row's activate actions.
  bool DoubleClick(const XiMouseEvent& event);
  //! The node's tool tip of the row under the pointer becomes the tree's tool tip.
  bool HoverToolTip(const XiMouseEvent& event);
  //! Arrows, pages, home and end move the focus or the view (false: used); other keys go to the focus row.
  bool KeyDown(const XiCharEvent& event, const XiBrTreeDisplayNode& focusRow);
  //! The drop mark under the pointer and the scroll buttons' automatic scrolling; true over a row or a button.
  bool DragOver(XiDragEvent& event);
  //! The row under the pointer takes the drop (true); the marks go in any case.
  bool Drop(XiDragEvent& event);
  void DragLeave();
  int32_t GetDropMark() const { return dropMark_; }
  const XiBrTreeDisplayNode& GetDropRow() const { return dropRow_; }
  int32_t GetUpButton() const { return upButton_; }
  int32_t GetDownButton() const { return downButton_; }

  XinWindow* GetScrollBar() const { return scrollBar_; }
  bool IsVisible() const { return visible_ != 0; }
  const XiRect& GetRect() const { return rect_; }
  int32_t GetFirst() const { return first_; }
  int32_t GetLast() const { return last_; }
  bool IsBottomReached() const { return bottomReached_ != 0; }
  const XiBrTreeDisplayNode& GetFirstRow() const { return firstRow_; }
  const std::vector<XiBrTreeDisplayNode>& ShownRows() const { return shownRows_; }
  const std::vector<int32_t>& ToolTipIds() const { return toolTipIds_; }
  bool IsScrollBarDirty() const { return scrollBarDirty_ != 0; }
  bool IsUpdatePending() const { return updatePending_ != 0; }

private:
  //! The strip right of the rows, below the split box when there is one.
  XiRect ScrollBarRect() const;
  void PlaceScrollBar();
  void UnpinShownRows();
  void InvalidatePane();
  void DrawScrollButton(XiDrawContext& dc, const XiRect& square, int32_t state, const XiBitmap& bitmap);
  //! The enabled row under a mouse event in the pane, its element and the point relative to the row.
  XiBrTreeDisplayNode EnabledRowAt(const XiPoint& point, XiPoint& local, XiNodeElementV2& element) const;
  //! A key's move: the row selected with the event's keys, the focus on it, the row scrolled into view.
  void GoTo(const XiBrTreeDisplayNode& row, const XiCharEvent& event);
  //! The row's own popup menu at the point, the row current meanwhile.
  void ShowRowMenu(const XiBrTreeDisplayNode& row, const XiPoint& point);
  //! Where a drop on the row goes: onto it, or between rows by the half of the row under the point.
  static int32_t DropMarkAt(const XiBrTreeDisplayNodeImp& row, const XiPoint& local, bool between);
  //! The squares of the two scroll buttons at the pane's right edge.
  XiRect UpButtonRect() const;
  XiRect DownButtonRect() const;
  //! The drop marks are gone: the pane is painted at once.
  void DrawNow();

  XiBrTreeV2Imp* tree_;
  XinWindow* scrollBar_ = nullptr;
  uint8_t splitBox_ = 0;
  uint8_t visible_ = 0;
  XiRect rect_;
  int32_t topMargin_ = 0;
  int32_t leftMargin_ = 0;
  int32_t bottomMargin_ = 0;
  int32_t rightMargin_ = 0;
  int32_t first_ = 0;
  int32_t last_ = 0;
  std::vector<XiBrTreeDisplayNode> shownRows_;
  uint8_t bottomReached_ = 0;
  XiBrTreeDisplayNode firstRow_;
  uint8_t scrollBarDirty_ = 1;
  uint8_t updateLocked_ = 0;
  uint8_t updatePending_ = 0;
  XiBrTreeDisplayNode dropRow_;
  int32_t dropMark_ = 0;
  std::vector<int32_t> toolTipIds_;
  int32_t upButton_ = kButtonHidden;
  int32_t downButton_ = kButtonHidden;
  int32_t autoScrollTicks_ = 0;
};
using XiBrTreeViewport = XiHandle<XiBrTreeViewportImp>;
