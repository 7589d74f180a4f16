// The self-drawn run-time tree (types 3108 and 3621): an invisible root node
// whose children are the node definitions of the resource, and the display
// list, which never holds every row: it keeps the display nodes in use in a
// cache, each with its row number (or -1), finds row n in the cache, derives
// it from row n - 1 or lets the nodes count down from the root, and renumbers
// or rebuilds when expansions or the node tree change.
//
// Rows are shared by handle between the cache and what holds them; the
// node actions run with their row pushed on the stack of event rows.
#pragma once

#include "client/browser/trees/v2/XiBrTreeDisplayNode.h"
#include "client/browser/trees/v2/XiBrTreeViewport.h"
#include "database/model/XiDbRow.h"
#include "framework/controls/XiSelfDrawn.h"

#include <vector>

class XiBrContextImp;

class XiBrTreeV2Imp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiBrTreeV2Imp, XiSelfDrawnImp)
public:
  //! The tree with its defaults and a root without children.
  XiBrTreeV2Imp();
  ~XiBrTreeV2Imp() override;

  //! Registers the maker for a keyword (3108 and 3621 both build this class).
  static void Register(int32_t typeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& ignored,
                         const XiHandle<XiImp>& parent);
  //! One child property of the tree's definition; false when neither the tree nor the common control
  //! properties know it.
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& parent);
  //! Reads the definition the reader stands on (618 for a property nothing knows), then checks that the
  //! children of each node are of one kind. The caller holds the tree.
  void Read(XiResNodeReader& reader, const XiHandle<XiImp>& parent);
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The scroll buttons' back colour: the button face darkened in red and green, lightened in blue.
  static XiColor ScrollButtonBackColor();

  // ---- the run-time phases the hook calls
  //! Binds the node definitions and the tree's own argument.
  void Bind();
  //! The first opening sets the node levels.
  void Open();
  //! Every cached row in use follows the changes, and nodes whose views depend on them rebuild.
  void Refresh(const XiVariableList& changes);

  // ---- the display list
  XiBrTreeDisplayNode RowAt(int32_t number);
  XiBrTreeDisplayNode FindCachedRow(const XiBrTreeViewIndexImp& index) const;
  void AddCachedRow(const XiBrTreeDisplayNode& row);
  //! The row's number in display order, also stored in the row; -1 when it has none.
  int32_t RowNumberOf(XiBrTreeDisplayNodeImp& row);
  void RecountRows();
  //! Every cached row number becomes -1; the panes keep their first rows.
  void RenumberRows();
  //! Every group of rows is counted again before the rows are shown.
  void MarkDirty();
  //! One record of the table was inserted or deleted: before the rows are shown only the groups it touches are
  //! counted again (any further change before then counts every group).
  void NoteRecordChange(XiDbTableImp& table, const XiDbRowImp& row, bool inserted);
  void RebuildIfDirty();
  void DropUnusedRows();
  void RowExpansionChanged(XiBrTreeDisplayNodeImp& row);
  //! The cached rows of the node at the record its view stands on read their records again and are refreshed.
  void RefreshRowsOfGroup(XiBrTreeScriptNodeV2Imp& node);
  //! Every cached row of the node reads its record again and is refreshed; a row whose record is gone goes stale.
  void ReloadRowsOfNode(XiBrTreeScriptNodeV2Imp& node);
  //! Expands the rows above the row.
  void ShowRow(XiBrTreeDisplayNodeImp& row);
  void InvalidateRow(const XiBrTreeDisplayNode& row);
  bool IsRowInvalid(const XiBrTreeDisplayNodeImp& row) const;
  bool HasInvalidRows() const { return !invalidRows_.empty(); }
  //! The whole control must be repainted.
  void InvalidateAll();
  void SetUpdating(bool begin);
  int32_t GetUpdateDepth() const { return updateDepth_; }
  void PushEventRow(const XiBrTreeDisplayNode& row) { eventRows_.push_back(row); }
  void PopEventRow();
  //! The node of the row whose actions run stands on that row again.
  void RestoreEventRow();
  XiBrTreeDisplayNode EventRow() const;
  //! A fresh index of the root: position 0, no rows, no parent.
  XiBrTreeViewIndex RootIndex() const;

  // ---- the window: panes, scroll bars, layout and drawing
  //! The vertical scroll bars' width and the horizontal one's height (interface preferences 17 and 18).
  static int32_t ScrollBarWidth();
  static int32_t ScrollBarHeight();
  //! The window passes raw mouse, resize and drag events to the tree.
  bool WantsNativeEvents() const override { return true; }
  //! The tree itself for one of its three window ids, so that the scroll bars' notices reach it.
  XiControl FindControl(int32_t id) override;
  //! The tree for one of its window ids, else empty.
  XiHandle<XiImp> FindPart(int32_t id) override;
  //! The control's id, then the horizontal and the main pane's scroll-bar ids, the second pane's when it may split.
  void AssignIds(XiIdListImp& list) override;
  //! Makes the main pane and the horizontal scroll bar.
  void AttachXiObject(XI_OBJ* object) override;
  void SetVisible(bool visible) override;
  //! Moves the panes and the horizontal bar; nothing before the first opening.
  void SetRect(const XiRect& rect, bool redraw) override;
  //! Only stores the layout rectangle: the panes are placed by SetRect and OnSize.
  void Layout(const XiRect& rect, bool) override { SetLayoutRect(rect); }
  //! The window's new size: the bottom and right edges follow it when the tree stretches.
  void OnSize(XiSizeEvent& event) override;
  //! The panes' vertical scroll bars and the horizontal one (offset 0..300).
  bool OnNativeControl(XiControlEvent& event) override;
  //! Border, corner square, splitter and panes.
  void Draw(const XiRect& update) override;
  //! The splitter's drag line, drawn not-xor: drawing it twice restores the screen.
  void DrawSplitLine(int32_t v);
  //! A press on the splitter starts its drag (true).
  bool SplitterPress(const XiMouseEvent& event);
  //! The drag line follows the mouse while dragging, the cursor shows the split over the splitter (true then).
  bool SplitterMove(const XiMouseEvent& event);
  //! The release of a splitter drag splits or unsplits the view (true then).
  bool SplitterRelease(const XiMouseEvent& event);
  XinWindow* MakeVerticalScrollBar(int32_t id, const XiRect& rect, bool visible);
  const XiBrTreeViewport& GetMainPane() const { return mainPane_; }
  const XiBrTreeViewport& GetSecondPane() const { return secondPane_; }
  const XiBrTreeViewport& GetActivePane() const { return activePane_; }
  XinWindow* GetHScrollWindow() const { return hScrollWindow_; }
  int32_t GetHScrollId() const { return hScrollId_; }
  int32_t GetMainScrollId() const { return mainScrollId_; }
  int32_t GetSecondScrollId() const { return secondScrollId_; }
  //! The splitter bar's vertical coordinate; -1 while not split.
  int32_t GetSplitPosition() const { return splitPosition_; }
  bool IsSplit() const;
  bool IsSplitDragging() const { return splitDragging_; }
  const XiRect& GetSplitterRect() const { return splitterRect_; }

  // ---- input: the window's raw mouse and drag events, the keys of the focus, the context-menu request
  bool OnMouseDown(XiMouseEvent& event) override;
  bool OnMouseMove(XiMouseEvent& event) override;
  bool OnMouseUp(XiMouseEvent& event) override;
  bool OnMouseDouble(XiMouseEvent& event) override;
  //! The active pane moves the focus row; true lets the default key handling go on.
  bool OnChar(const XiControl& source, XiCharEvent& event) override;
  //! The panes, else the tree's own drop information, answer in the event's accept flag; always false.
  bool OnDragOver(XiDragEvent& event) override;
  bool OnDrop(XiDragEvent& event) override;
  void OnDragLeave() override;
  //! The keyboard's context menu: the focus row's own (answering false), else the tree's (true).
  bool ShowPopupMenu() override;
  //! The selected rows that can be dragged leave as a set of their records.
  void StartDrag();
  const XiBrTreeDisplayNode& GetPressedRow() const { return pressedRow_; }
  bool IsRowMenuShown() const { return rowMenuShown_; }

  // ---- selection and focus
  void SetFocusRow(const XiBrTreeDisplayNode& row);
  const XiBrTreeDisplayNode& GetFocusRow() const { return focusRow_; }
  //! A click on the row with the modifier keys: which rows become selected, the anchor, the focus.
  void ClickSelect(const XiBrTreeDisplayNode& row, bool shift, bool control, bool setFocus);
  //! Appends every selected cached row, in cache order.
  void CollectSelectedRows(std::vector<XiBrTreeDisplayNode>& rows) const;
  //! Each row selected now that the previous selection did not hold runs its select actions.
  void RunSelectActionsOfNewRows(const std::vector<XiBrTreeDisplayNode>& previous);
  const XiBrTreeDisplayNode& GetAnchorRow() const { return anchorRow_; }

  // ---- node paths (XiBrTreeV2Path.cpp): "/" before each node's key or text, patterns with "*" and "?"
  //! Whether the path ends in the pattern, step by step from the end, letter case exact; a pattern that
  //! runs out before the path matches only when partial is allowed.
  static bool PathMatches(const XiString& path, const XiString& pattern, bool partial);
  //! Selects the first row of the pattern (every row of its definition when both allow several), the
  //! previous selection kept only when it may be selected with them; nothing when no row matches.
  void SelectByPath(const XiString& pattern, bool ignored, bool partial);
  //! The first row of the pattern becomes the focus, its ancestors expanded and the row scrolled into view.
  bool SetFocusByPath(const XiString& pattern, bool partial);
  //! Every row of the pattern (every top-level row for an empty one) expands or collapses to the depth.
  void ChangeStateByPath(const XiString& pattern, uint16_t levels, bool expand, bool partial);
  //! Hides or shows the child definitions the pattern's last step names below the rows of the rest.
  void HideByPath(const XiString& pattern, bool hide, bool partial);
  //! The path of the first row of the pattern after the first row of the start path (after none for an
  //! empty start or "/"); empty when none.
  XiString FindNode(const XiString& start, const XiString& pattern, bool partial);
  //! The path of the first selected row in cache order; empty when none.
  XiString SelectedNodeName();
  //! The name of the view of the first selected row's node; empty when none or without a view.
  XiString SelectedViewName();

  // ---- getters
  void GetMargins(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const;
  const XiFont& GetFont() const { return font_; }
  const XiBitmap& GetUpBitmap() const { return upBitmap_; }
  const XiBitmap& GetDownBitmap() const { return downBitmap_; }
  bool GetTextClickToggles() const { return textClickToggles_; }
  int32_t GetHScrollOffset() const { return hScrollOffset_; }
  XiColor GetBackColor() const { return backColor_; }
  XiColor GetBorderColor() const { return borderColor_; }
  XiColor GetLineColor() { return ColorOf(lineColor_); }
  XiColor GetFocusBoxColor() { return ColorOf(focusBoxColor_); }
  XiColor GetDisabledBoxColor() { return ColorOf(disabledBoxColor_); }
  void SetCapturedElement(const XiNodeElementV2& element) { capturedElement_ = element; }
  const XiNodeElementV2& GetCapturedElement() const { return capturedElement_; }
  void SetRowMenuShown(bool shown) { rowMenuShown_ = shown; }
  XiBrTreeScriptNodeV2Imp& Root() const { return *rootNode_; }
  XiExprContextImp* GetEvaluationContext();
  bool IsOpened() const { return opened_; }
  bool IsDirty() const { return dirty_; }
  bool IsMultiSelect() const { return multiSelect_; }
  bool IsSplitAllowed() const { return splitAllowed_; }
  bool HasNodeToolTips() const { return nodeToolTips_; }
  bool StretchesHeight() const { return stretchHeight_; }
  bool StretchesWidth() const { return stretchWidth_; }
  const XiString& GetPopupMenuName() const { return popupMenuName_; }
  const XiHandle<XiBrDropInfoImp>& GetDropInfo() const { return dropInfo_; }
  int32_t GetRowCount() const { return rowCount_; }
  const std::vector<XiBrTreeDisplayNode>& CachedRows() const { return rows_; }
  bool NeedsFullRepaint() const { return fullRepaint_; }
  //! The repaint is done: rows invalidated from now on are listed again.
  void ClearFullRepaint() { fullRepaint_ = false; }

private:
  void InitDefaults();
  //! A margin property: a negative value is reported (729) and the margin kept.
  void ReadMargin(XiResNodeReader& reader, int32_t& margin);
  //! The interface's option 1594 forbids the tree: reported (3130), the tree is built all the same.
  void CheckInterfaceOption(XiResNodeReader& reader, const XiHandle<XiImp>& parent);
  //! The row after prev, when it follows from prev without a search; empty otherwise.
  XiBrTreeDisplayNode RowAfter(XiBrTreeDisplayNodeImp& prev, int32_t number);
  //! The cached row of the index, or a new one added to the cache.
  XiBrTreeDisplayNode CachedOrNewRow(XiBrTreeViewIndexImp& index);
  void ReanchorPanes();
  XiColor ColorOf(XiResActionArgument& argument);
  bool IsOwnWindowId(int32_t id) const;
  XiRect HScrollRect(const XiRect& inner) const;
  void PlacePanes(const XiRect& rect);
  void PlaceHScrollBar(const XiRect& rect);
  void InvalidateWindowRect(const XiRect& rect);
  //! The split box at the top of the scroll-bar column, or the splitter bar while split.
  XiRect SplitterRect() const;
  void SetSplitCursor(bool split);
  void Unsplit();
  void SplitAt(int32_t v);
  void SetAnchorRow(const XiBrTreeDisplayNode& row);
  //! Selects the rows of the row's definition from the anchor to the row in display order.
  void SelectRange(XiBrTreeDisplayNodeImp& row);

  bool opened_ = false;
  bool nodeToolTips_ = false;
  bool multiSelect_ = true;
  XiString popupMenuName_;
  XiHandle<XiBrDropInfoImp> dropInfo_;
  XiResActionArgument argument1754_;
  XiBrTreeScriptNodeV2 rootNode_;
  bool splitAllowed_ = true;
  XiColor borderColor_{XiColor::kDefault};
  XiColor backColor_;
  int32_t topMargin_ = 6;
  int32_t leftMargin_ = 6;
  int32_t bottomMargin_ = 0;
  int32_t rightMargin_ = 0;
  bool stretchHeight_ = false;
  bool stretchWidth_ = false;
  XiFont font_;
  bool textClickToggles_ = false;
  std::vector<XiBrTreeDisplayNode> rows_;
  std::vector<XiBrTreeDisplayNode> eventRows_;
  std::vector<XiBrTreeDisplayNode> invalidRows_;
  bool dirty_ = true;
  bool fullRecount_ = true;
  //! The one change noted since the last rebuild: its table, a copy of its record, whether it came.
  XiDbTableImp* changedTable_ = nullptr;
  XiDbRow changedRecord_;
  bool changedInserted_ = false;
  int32_t rowCount_ = -1;
  XiNodeElementV2 capturedElement_;
  XiBrTreeDisplayNode focusRow_;
  int32_t updateDepth_ = 0;
  bool rowMenuShown_ = false;
  XiBitmap upBitmap_;
  XiBitmap downBitmap_;
  XiResActionArgument lineColor_;
  XiResActionArgument focusBoxColor_;
  XiResActionArgument disabledBoxColor_;
  int32_t hScrollOffset_ = 0;
  bool fullRepaint_ = true;
  bool bound_ = false;
  XiBrTreeViewport mainPane_;
  XiBrTreeViewport secondPane_;
  XiBrTreeViewport activePane_;
  XinWindow* hScrollWindow_ = nullptr;
  int32_t hScrollId_ = 0;
  int32_t mainScrollId_ = 0;
  int32_t secondScrollId_ = 0;
  int32_t splitPosition_ = -1;
  bool splitDragging_ = false;
  //! Where the drag line is drawn while the splitter is dragged.
  int32_t dragLine_ = -1;
  bool splitCursor_ = false;
  XiRect splitterRect_;
  XiBrTreeDisplayNode anchorRow_;

  //! The row under the point in the main pane, else in the second while split; empty when none.
  XiBrTreeDisplayNode RowUnder(const XiPoint& point, XiPoint& local) const;
  //! The event goes to the main pane, and to the second while split when the main one did not take it;
  //! the pane that took it, or null.
  template <typename Handle>
  XiBrTreeViewportImp* ToPanes(Handle handle);
  void ReleasePressedRow();
  //! The control shrunk by its border: where the rows take the mouse.
  XiRect InnerRect();

  XiBrTreeDisplayNode pressedRow_;
  XiPoint pressPoint_{XinPoint{-1, -1}};
  bool shiftDown_ = false;
  bool controlDown_ = false;
};
using XiBrTreeV2 = XiHandle<XiBrTreeV2Imp, XiControl>;
