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
  void RenumberRows();
  void MarkDirty();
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

  // ---- focus
  void SetFocusRow(const XiBrTreeDisplayNode& row);
  const XiBrTreeDisplayNode& GetFocusRow() const { return focusRow_; }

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
  XiColor ColorOf(XiResActionArgument& argument);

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
};
using XiBrTreeV2 = XiHandle<XiBrTreeV2Imp, XiControl>;
