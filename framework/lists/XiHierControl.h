// The framework's self-drawn tree control. It owns an invisible root node
// under which the application hangs its nodes, lays the expanded nodes out as
// lines, scrolls them with three native scroll bars of its own (the upper
// pane's, the lower pane's and a shared horizontal one), can split its area
// into two panes that scroll on their own, paints the lines through the
// nodes and keeps native tooltips over the visible lines.
//
// Scroll positions are pixels of content. The native bars carry 16-bit
// positions, so past 32767 pixels of lines the control hands the bars a
// scaled range and scales their notices back (BarScale).
//
// No element of the framework takes the keyboard focus, so the control has
// no focus-element notice to pass on among the bars' notices.
#pragma once

#include "framework/controls/XiSelfDrawn.h"
#include "framework/lists/XiHierNode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

//! A press or release as the control keeps it.
struct XiHierClickRecord {
  XiPoint point;
  int32_t button = 0;
  uint8_t control = 0;
  uint8_t shift = 0;
  uint8_t buttonDown = 0;
  XiHierNode node;

  //! Takes the event's point, button and flags and the node; clears the button-down flag.
  void Fill(const XiMouseEvent& event, const XiHierNode& hit);
};

class XiHierControlImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiHierControlImp, XiSelfDrawnImp)
public:
  //! Panes: 2 the upper (main) pane, 1 the lower one, -1 none.
  static constexpr int32_t kMainPane = 2;
  static constexpr int32_t kLowerPane = 1;
  //! The splitter bar's height between the panes.
  static constexpr int32_t kSplitterHeight = 6;
  //! Scroll codes of ScrollVertically.
  enum ScrollCode : int32_t { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 4, kSet = 5, kAtOrAfter = 6 };

  //! The control at the rectangle (pixels), visible and enabled, with its root node.
  XiHierControlImp(int32_t id, const XiRect& rect);
  //! Copies the settings; the copy has its own empty tree.
  XiHierControlImp(const XiHierControlImp& other);
  ~XiHierControlImp() override;

  // Inherited operations.
  XiRect GetRect() override;
  bool WantsNativeEvents() const override { return true; }
  int32_t GetTabKind() const override { return 0; }
  XiString GetToolTip() const override { return tooltipText_; }
  //! Index 1 is the background colour; other indexes are ignored.
  void SetColor(int32_t index, XiColor color) override;
  void SetRect(const XiRect& rect, bool redraw) override;
  void SetToolTip(const XiString& text) override { tooltipText_ = text; }
  //! Takes effect at the next size computation; every line is measured again.
  void SetFont(const XiFont& font) override;
  void Draw(const XiRect& rect) override;
  //! The control itself for one of its scroll bars' ids, so that the bars' notices reach it.
  XiControl FindControl(int32_t id) override;
  //! The control itself for one of its scroll bars' ids, else empty.
  XiHandle<XiImp> FindPart(int32_t id) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override { SetLayoutRect(rect); }
  //! Scroll-bar notices of the three bars.
  bool OnNativeControl(XiControlEvent& event) override;
  bool OnMouseWheel(XiMouseEvent& event) override;
  //! The window's resize: follows its height and width when asked to.
  void OnSize(XiSizeEvent& event) override;
  void AssignIds(XiIdListImp& list) override;
  void SetVisible(bool visible) override;
  void AttachXiObject(XI_OBJ* object) override;
  //! Idle time: the focus node's elements may use it; false without a focus node.
  virtual bool IdleInput(int32_t value);

  // Mouse and keys. A release that comes while a press is still handled is held and replayed after it.
  bool OnMouseDown(XiMouseEvent& event) override;
  bool OnMouseUp(XiMouseEvent& event) override;
  bool OnMouseDouble(XiMouseEvent& event) override;
  bool OnMouseMove(XiMouseEvent& event) override;
  //! A key while the control has the focus: true when the key was not used here.
  bool OnChar(const XiControl& target, XiCharEvent& event) override;
  //! False when the focus element refuses to give up the focus, which then stays in the control.
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;
  //! Extends the selection from the anchor to the line under the window position y.
  virtual void SelectToY(int32_t y, bool exclusive, bool siblingsOnly);
  //! The control's keyboard focus changed: a focus element that lost it gives it up and takes it back.
  virtual void FocusStateChanged(bool focused);
  bool IsSelectionDeferred() const { return selectionDeferred_; }
  int32_t GetDragScrollDelta() const { return dragScrollDelta_; }
  bool IsFocusChanging() const { return focusChanging_; }

  // Hooks for the run-time trees.
  virtual bool CanSelectTogether(XiHierNodeImp*, XiHierNodeImp*) { return true; }
  virtual void SetLayoutDirty(bool dirty) { layoutDirty_ = dirty; }
  virtual bool CanSelectNode(XiHierNodeImp*) { return true; }
  virtual void SelectNode(const XiHierNode& node, bool exclusive);
  virtual XiHandle<XiImp> CreateNodeForInsert(const XiHierNode&, const XiPoint&, bool) { return {}; }
  virtual void RightClicked(const XiPoint&) {}
  virtual int32_t NewTooltipId();
  virtual void SelectionChanged();
  virtual bool WantsLineTooltips() { return false; }
  virtual void ActivateElement(XiHierNodeImp& node, XiNodeElementImp& element);
  virtual void ElementDoubleClicked(XiHierNodeImp&, XiNodeElementImp&) {}

  // Geometry.
  virtual XiRect GetViewRect();
  void SetViewRect(const XiRect& rect) { viewRect_ = rect; }
  void SetBottom(int32_t bottom);
  void SetRight(int32_t right);
  void SetOriginPoint(const XiPoint& point);
  int32_t GetBottom() const { return bottom_; }
  //! While locked, a right edge beyond the window's client area leaves the window as it is.
  void SetWindowGrowthLocked(bool locked) { growthLocked_ = locked; }
  bool IsWindowGrowthLocked() const { return growthLocked_; }
  int32_t GetRight() const { return right_; }

  // Settings.
  XiColor GetFrameColor() const { return frameColor_; }
  void SetFrameColor(XiColor color) { frameColor_ = color; }
  XiColor GetBackColor() const { return backColor_; }
  //! Margins 0 top, 1 left, 2 bottom, 3 right.
  int32_t GetMargin(int32_t side) const { return side >= 0 && side < 4 ? margins_[size_t(side)] : 0; }
  void SetMargin(int32_t side, int32_t pixels) {
    if (side >= 0 && side < 4)
      margins_[size_t(side)] = pixels;
  }
  bool FollowsParentHeight() const { return followParentHeight_; }
  void SetFollowParentHeight(bool on) { followParentHeight_ = on; }
  bool FollowsParentWidth() const { return followParentWidth_; }
  void SetFollowParentWidth(bool on) { followParentWidth_ = on; }
  bool HasNoRangeSelection() const { return noRangeSelection_; }
  void SetNoRangeSelection(bool on) { noRangeSelection_ = on; }
  bool IsAutoWidth() const { return autoWidth_; }
  void SetAutoWidth(bool on) { autoWidth_ = on; }
  bool IsExplicitSelection() const { return explicitSelection_; }
  void SetExplicitSelection(bool on) { explicitSelection_ = on; }
  bool TogglesOnTextClick() const { return toggleOnTextClick_; }
  void SetToggleOnTextClick(bool on) { toggleOnTextClick_ = on; }
  int32_t GetWidthInChars() const { return widthInChars_; }
  void SetWidthInChars(int32_t chars) { widthInChars_ = chars; }
  int32_t GetHeightInLines() const { return heightInLines_; }
  void SetHeightInLines(int32_t lines) { heightInLines_ = lines; }
  int32_t GetLineHeight() const { return lineHeight_; }
  const XiFont& GetTreeFont() const { return font_; }
  XiColor GetExpandBoxColor() const { return expandBoxColor_; }
  XiColor GetCurrentExpandBoxColor() const { return currentExpandBoxColor_; }
  XiColor GetDisabledExpandBoxColor() const { return disabledExpandBoxColor_; }
  void SetExpandBoxColors(XiColor normal, XiColor current, XiColor disabled);
  //! Lets the user split the view; the main pane becomes current.
  void SetSplitAllowed(bool allowed);
  bool IsSplitAllowed() const { return splitAllowed_; }

  // Tree state.
  XiHierNode GetRoot() const { return root_; }
  //! Replaces the root node (a control whose nodes are of a kind of their own makes its own root).
  void SetRoot(const XiHierNode& root) { root_ = root; }
  XiHierNode GetCurrentNode() const { return currentNode_; }
  XiHierNodeImp* CurrentNodePointer() const { return currentNode_.Get(); }
  XiHierNode GetAnchorNode() const { return anchorNode_; }
  void SetAnchorNode(const XiHierNode& node) { anchorNode_ = node; }
  //! The cursor line moves to the node without selecting, scrolling or drawing anything.
  void SetCurrentNode(const XiHierNode& node) { currentNode_ = node; }
  XiHierNode GetPressedNode() const { return pressedNode_; }
  void SetPressedNode(const XiHierNode& node) { pressedNode_ = node; }
  XiHierNode GetFocusNode() const { return focusNode_; }
  XiNodeElement GetFocusElement() const { return focusElement_; }
  XiHierNode GetFirstVisibleNode() const { return firstVisible_; }
  XiHierNode GetLastVisibleNode() const { return lastVisible_; }
  const std::vector<XiHierNode>& GetSelectedNodes() const { return selectedNodes_; }
  void ClearSelection();
  //! A node's selected flag changed; the control keeps the selected nodes so that it never walks the whole tree for them.
  void NoteSelection(XiHierNodeImp* node, bool selected);
  //! A subtree joined the tree: its selected nodes count again.
  void NoteAttached(XiHierNodeImp& node);
  bool SetFocusElement(const XiHierNode& node, const XiNodeElement& element);
  //! Clears every reference of the control (current, anchor, focus, pressed) into the node's subtree;
  //! keepCurrent leaves the current node as it is.
  void ForgetNode(XiHierNodeImp* node, bool keepCurrent = false);
  XiHierClickRecord& LastMouseDown() { return lastMouseDown_; }
  XiHierClickRecord& LastMouseUp() { return lastMouseUp_; }

  // Layout and scrolling.
  int32_t GetCurrentPane() const { return currentPane_; }
  void SetCurrentPane(int32_t pane) { currentPane_ = pane; }
  XiRect GetPaneRect();
  int32_t GetScrollPos() const { return currentPane_ == kLowerPane ? secondScrollPos_ : mainScrollPos_; }
  void SetScrollPos(int32_t position);
  int32_t GetHorizontalScrollPos() const { return horizontalScrollPos_; }
  int32_t PaneAtY(int32_t y);
  XiPoint WindowToContent(const XiPoint& point);
  int32_t GetContentHeight() const { return contentHeight_; }
  int32_t GetContentWidth() const { return contentWidth_; }
  bool IsLayoutDirty() const { return layoutDirty_; }
  int32_t VisibleHeight();
  int32_t VisibleWidth();
  void RecomputeLayout();
  void UpdateVisibleRange();
  void FillPaneWithWholeLines();
  void UpdateVerticalScrollBars();
  void UpdateHorizontalScrollBar();
  void LayoutScrollBars();
  void FitRightTo(int32_t right);
  void ScrollVertically(int32_t code, int32_t amount);
  void ScrollHorizontally(int32_t code, int32_t amount);
  //! Scrolls the pane so that the node's line shows; a kind of control may keep its view still instead.
  virtual void EnsureVisible(const XiHierNode& node);
  void EnsureVisibleWithChildren(const XiHierNode& node);
  void RevealBranch(XiHierNodeImp& node);
  XiHierNode NextShownNode(const XiHierNode& node, bool descend);
  XiHierNode PreviousShownNode(const XiHierNode& node);
  static int32_t ShownChildCount(const XiHierNodeImp& node);
  static XiHierNode ShownChildAt(const XiHierNodeImp& node, int32_t index);
  void Invalidate(bool relayout);
  void AutoScroll(int32_t y);
  int32_t GetAutoScrollCounter() const { return autoScrollCounter_; }
  //! The factor by which a bar's positions are smaller than the pixels of the extent (1 up to 32767).
  static int32_t BarScale(int32_t extent);

  // The split view.
  int32_t GetSplitPosition() const { return splitPosition_; }
  //! The view as a saved state holds it: the split (0: one pane) and each pane's scroll position.
  int32_t GetPaneScrollPos(bool lower) const { return lower ? secondScrollPos_ : mainScrollPos_; }
  void SetViewState(int32_t split, int32_t upper, int32_t lower) {
    splitPosition_ = int16_t(split);
    mainScrollPos_ = std::max(0, upper);
    secondScrollPos_ = std::max(0, lower);
  }
  const XiRect& GetSplitterRect() const { return splitterRect_; }
  bool IsSplitterDragging() const { return splitterDragging_; }
  //! A press: true when it hit the splitter, which then follows the mouse.
  bool SplitterPress(const XiPoint& point);
  //! A move while the splitter is dragged; answers the cursor shape (5 over the splitter, else 0).
  int32_t SplitterMove(const XiPoint& point);
  //! The release that ends a drag: places the split or closes it.
  void SplitterRelease(const XiPoint& point);
  void DrawSplitterDragLine(int32_t position);

  // Native windows and tooltips.
  XinWindow* GetMainScrollBar() const { return mainBar_; }
  XinWindow* GetSecondScrollBar() const { return secondBar_; }
  XinWindow* GetHorizontalScrollBar() const { return horizontalBar_; }
  int32_t GetHorizontalScrollBarHeight() const { return horizontalBarHeight_; }
  std::array<int32_t, 3> GetScrollBarIds() const { return {horizontalBarId_, mainBarId_, secondBarId_}; }
  void UpdateLineTooltips();
  void RemoveLineTooltips(bool destroying);
  int32_t LineTooltipCount() const { return int32_t(lineTooltips_.size()); }
  int32_t GetTopTooltipId() const { return topTooltipId_; }
  int32_t GetBottomTooltipId() const { return bottomTooltipId_; }
  //! The interface's window (empty before creation).
  XiHandle<XiWindowImp> GetWindow();

private:
  struct LineTooltip {
    std::array<int32_t, 3> ids{-1, -1, -1};
    XiString text;
    XiRect rect;
  };
  struct TooltipWalk;

  XiRect BaseRect();
  bool IsLive() { return GetXiObject() != nullptr; }
  bool IsControlVisible();
  void SetBar(XinWindow* bar, int32_t extent, int32_t visible, int32_t position);
  void MoveBar(XinWindow* bar, const XiRect& rect);
  void InvalidateWindowRect(const XiRect& rect);
  //! Widens the interface's window until its client area reaches the right edge.
  void WidenWindowTo(int32_t right);
  XiHierNode NodeAtContentY(int32_t y);
  bool FocusLineWithin(int32_t from, int32_t to);
  void ScrollPanePixels(int32_t dx, int32_t dy);
  int32_t PaneBoundary(const XiRect& r) const;
  void CollectTooltips(XiHierNodeImp& node, TooltipWalk& walk);
  void PlaceTooltip(XinWindow* window, int32_t& id, const XiRect& rect, const XiString& text);
  static void DropTooltip(XinWindow* window, int32_t& id);
  void DrawSplitter(const XiHandle<XiWindowImp>& window, const XiRect& r, int32_t vw);
  bool PressBody(XiMouseEvent& event);
  bool DeferSelectionToRelease(const XiHierNode& hit);
  void PressOnNode(const XiHierNode& pressed, XiMouseEvent& event);
  void RightPressOutsideNodes(XiMouseEvent& event);
  XiHierNode NodeAtWindowY(int32_t y);
  XiHierNode SkipDisabled(XiHierNode node, bool forward, bool siblingsOnly);
  void KeyToggle();
  void KeyVertical(bool down, bool range, bool control);
  void KeyPage(bool down);
  void KeyHomeEndRange(bool home, bool control);
  void KeyHomeEnd(bool home);
  void KeyRight(bool range);
  void KeyLeft(bool range);
  bool KeyInsert(const XiHierNode& unselected);
  //! The node hangs below the root, shown or not.
  bool IsInTree(const XiHierNodeImp* node) const;

  XiColor frameColor_{XiColor::kDefault};
  XiColor backColor_;
  std::array<int32_t, 4> margins_{4, 4, 0, 0};
  bool followParentHeight_ = false;
  bool followParentWidth_ = false;
  bool noRangeSelection_ = false;
  bool autoWidth_ = false;
  XiFont font_;
  bool explicitSelection_ = false;
  bool toggleOnTextClick_ = false;
  int32_t widthInChars_ = 80;
  int32_t heightInLines_ = 10;
  int32_t lineHeight_ = 0;
  //! The nodes whose selected flag is set; declared before the root, which is let go first.
  std::unordered_map<XiHierNodeImp*, XiHierNode> marked_;
  XiHierNode root_;
  XinWindow* mainBar_ = nullptr;
  bool mainBarCreated_ = false;
  XinWindow* secondBar_ = nullptr;
  bool secondBarCreated_ = false;
  XinWindow* horizontalBar_ = nullptr;
  bool horizontalBarCreated_ = false;
  int32_t horizontalBarId_ = 0, mainBarId_ = 0, secondBarId_ = 0;
  int32_t horizontalBarHeight_ = 0;
  bool layoutDirty_ = true;
  int32_t mainScrollPos_ = 0, secondScrollPos_ = 0;
  int32_t horizontalScrollPos_ = 0;
  int32_t contentHeight_ = 0, contentWidth_ = 0;
  XiHierNode firstVisible_, lastVisible_;
  XiHierNode pressedNode_;
  XiHierNode currentNode_;
  XiHierNode anchorNode_;
  int32_t autoScrollCounter_ = 0;
  XiNodeElement focusElement_;
  XiHierNode focusNode_;
  bool focusChanging_ = false;
  XiRect viewRect_;
  int32_t dragScrollDelta_ = 0;
  XiRect pressedLineRect_;
  bool selectionDeferred_ = false;
  bool inMouseDown_ = false;
  std::optional<XiMouseEvent> deferredMouseUp_;
  int32_t pressPane_ = kMainPane;
  std::vector<XiHierNode> selectedNodes_;
  int16_t splitPosition_ = 0;
  bool splitterDragging_ = false;
  int32_t dragLine_ = 0;
  XiRect splitterRect_{-1, -1, -1, -1};
  bool splitAllowed_ = false;
  XiColor expandBoxColor_{XiColor::kDefault};
  XiColor currentExpandBoxColor_{XiColor::kDefault};
  XiColor disabledExpandBoxColor_{0x808080u};
  XiHierClickRecord lastMouseDown_, lastMouseUp_;
  int32_t currentPane_ = kMainPane;
  XiString tooltipText_;
  int32_t topTooltipId_ = -1, bottomTooltipId_ = -1;
  int32_t bottom_ = 0, right_ = 0;
  int32_t fitRight_ = 0;
  int32_t originH_ = 0, originV_ = 0;
  std::vector<std::unique_ptr<LineTooltip>> lineTooltips_;
  bool visible_ = true;
  bool growthLocked_ = false;
};
