// The node definitions of the self-drawn tree (types 3108 and 3621).
//
// One node object serves every row it produces: the plain script node is the
// tree's invisible root, an action node (3607) gives one row below each row of
// its parent, a database node (3608) one row per record of its view. A row is
// named by a view index (node, position, record values, enclosing entry) and
// drawn by a display node; the nodes answer how many rows there are, which row
// lies at a place and where a row lies, in display order: a row, the rows
// below it when it is expanded, then the next row.
//
// The expressions of a node are evaluated for one row after the node has been
// positioned on it (PositionOnIndex), so that they see that row's records; an
// expression is evaluated only when it checks (IsValid), otherwise the item's
// default is used. Main thread only.
#pragma once

#include "client/browser/controls/XiBrDropInfo.h"
#include "client/browser/trees/XiBrTree.h"
#include "core/XiVariableList.h"
#include "framework/control/XiBitmap.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <vector>

class XiBrTreeDisplayNodeImp;
class XiBrTreeScriptNodeV2Imp;
class XiBrTreeV2Imp;
class XiBrTreeViewIndexImp;
class XiDbRowGroupImp;
class XiDbViewImp;
class XiWindowImp;

using XiBrTreeScriptNodeV2 = XiHandle<XiBrTreeScriptNodeV2Imp>;
using XiBrTreeViewIndex = XiHandle<XiBrTreeViewIndexImp>;
using XiBrTreeDisplayNode = XiHandle<XiBrTreeDisplayNodeImp>;

//! Property ids and messages of the self-drawn tree and its nodes.
namespace xi_tree_v2_props {
inline constexpr int32_t kTreeType = 3108;
inline constexpr int32_t kTreeKeyword = 3621;
inline constexpr int32_t kDropInfo = 3687;
inline constexpr int32_t kBackColor = 1526;
inline constexpr int32_t kFont = 1557;
inline constexpr int32_t kBorderColor = 1685;
inline constexpr int32_t kTopMargin = 1686;
inline constexpr int32_t kLeftMargin = 1687;
inline constexpr int32_t kBottomMargin = 1688;
inline constexpr int32_t kRightMargin = 1689;
inline constexpr int32_t kStretchHeight = 1690;
inline constexpr int32_t kStretchWidth = 1691;
inline constexpr int32_t kTextClickToggles = 1826;
inline constexpr int32_t kSplitAllowed = 3727;
//! A negative margin (code 101; the default is kept).
inline constexpr int32_t kMsgBadMargin = 729;
//! A tree in an interface whose option 1594 is set (code 101; the tree is built).
inline constexpr int32_t kMsgInterfaceOption = 3130;
} // namespace xi_tree_v2_props

//! The program's shared font without a native font: it draws as the default font.
const XiFont& XiTreeV2PlainFont();

class XiBrTreeScriptNodeV2Imp : public XiImp {
  XI_ROOT_IDENTITY(XiBrTreeScriptNodeV2Imp)
public:
  //! A node of the tree below the parent (null for the root), with the tree's font.
  XiBrTreeScriptNodeV2Imp(XiBrTreeV2Imp* tree, XiBrTreeScriptNodeV2Imp* parent);
  //! The next recursion level of a definition: shared bitmaps and font, cloned condition bitmaps, drop
  //! information and action groups, the expressions as read; no parent, children or error origin.
  explicit XiBrTreeScriptNodeV2Imp(const XiBrTreeScriptNodeV2Imp& definition);
  ~XiBrTreeScriptNodeV2Imp() override;
  XiBrTreeScriptNodeV2Imp& operator=(const XiBrTreeScriptNodeV2Imp&) = delete;

  //! One child property of a node definition; false for an id it does not handle.
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& context);
  void AddChild(const XiBrTreeScriptNodeV2& child);
  //! All children of each node of one class; reports 3094 at the first that differs and answers false.
  bool CheckChildKinds();

  // ---- the node operations (the root's behaviour; action and database nodes override)
  virtual XiExprContextImp* GetContext();
  //! The rows shown below the row of the index.
  virtual int32_t CountRows(XiBrTreeViewIndexImp& index);
  virtual XiDbRowGroupImp* GetCurrentRows();
  virtual XiString GetButtonText();
  virtual const XiFont& GetButtonFont();
  virtual bool HasButton() { return false; }
  //! The nearest database node at or above this node; null without one.
  virtual XiBrTreeScriptNodeV2Imp* GetRecordSourceNode();
  //! Instance counts, top down.
  virtual void Recount();
  //! The index of this node's row at the position below the parent index.
  virtual XiBrTreeViewIndex MakeIndex(const XiBrTreeViewIndex& parent, int32_t position);
  //! Counts remaining down by one per row in display order; the row at which it reaches 0.
  virtual XiBrTreeDisplayNode GetRowAt(int32_t& remaining, XiBrTreeViewIndexImp& index);
  //! Counts rowNumber up by one per row until the row is met; true when it was, its number set.
  virtual bool LocateRow(XiBrTreeDisplayNodeImp& row, XiBrTreeViewIndexImp& index, int32_t& rowNumber);
  virtual int32_t RowCount(int32_t parentPosition);
  virtual int32_t FirstRow(int32_t parentPosition);
  virtual XiDbViewImp* GetView() { return nullptr; }
  virtual bool HasNextRow(XiBrTreeViewIndexImp& index);
  //! Bit 31 for each level that has a following row, from the row's level up.
  virtual void BuildLineMask(XiBrTreeViewIndexImp& index, bool self, uint32_t& mask);
  //! Re-evaluates the row's text and colours and its expand box's has-children flag.
  virtual void RefreshRow(XiBrTreeDisplayNodeImp& row);
  virtual void PositionOnIndex(XiBrTreeViewIndexImp& index);
  virtual bool GetDatabaseOption() { return false; }
  virtual void MoveToRow(int32_t position);
  virtual int32_t FindRowPosition(int32_t parentPosition, XiDbRowGroupImp* rows);
  virtual bool CanDrag(XiBrTreeDisplayNodeImp&) { return false; }
  virtual bool HasJoinedRows() { return false; }
  virtual void InvalidateRows();
  virtual void SetHidden(bool) {}
  virtual bool IsHidden() { return false; }
  virtual bool IsRecursive() { return false; }
  virtual void Bind();
  virtual void SetLevel(int16_t level);

  // ---- children
  XiBrTreeScriptNodeV2 ChildAt(int32_t index) const;
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  //! The first child after the given one that is not hidden; empty when none, or the child is not one.
  XiBrTreeScriptNodeV2 NextVisibleSibling(const XiBrTreeScriptNodeV2Imp* child) const;
  bool HasNextVisibleSibling(const XiBrTreeScriptNodeV2Imp* child) const;
  //! Marks the tree for a rebuild when a view below depends on the changes.
  void NotifyChange(const XiVariableList& changes);

  // ---- expressions per row (the caller has made the row current)
  XiString GetText();
  XiColor GetTextColor();
  XiColor GetBackColor();
  //! The node path: the parent's path, "/", the key (else the text); the root's is empty.
  XiString GetPath();
  XiString GetToolTipText(XiBrTreeDisplayNodeImp& row);
  XiString GetSecondaryText(XiBrTreeViewIndexImp& index);
  //! Bitmap i: for 0 the first condition bitmap whose condition holds; an empty handle past the end.
  const XiBitmap& GetBitmap(int32_t index);
  bool HasConditionBitmaps() const { return !conditionBitmaps_.empty(); }
  bool HasChildrenAt(int32_t parentPosition);
  bool IsExpandedAt(XiBrTreeViewIndexImp& index, bool useRow);
  bool IsDisabledAt(XiBrTreeViewIndexImp& index);
  //! Re-evaluates what of the row depends on the changes; true when something of it changed.
  bool UpdateRow(const XiVariableList& changes, XiBrTreeDisplayNodeImp& row);
  //! Writes the expansion into the variable or field the expanded expression names; false when it names none.
  bool StoreExpanded(bool state);

  // ---- the actions of a row, run with the row on the tree's stack of event rows
  void RunActivate(XiBrTreeDisplayNodeImp& row);
  bool RunTextClick(XiBrTreeDisplayNodeImp& row);
  void RunButton(XiBrTreeDisplayNodeImp& row);
  void RunSelect(XiBrTreeDisplayNodeImp& row);
  //! The drop information's answer for the row, also stored in the event; false without drop information.
  bool QueryDrop(XiDragEvent& event, XiBrTreeDisplayNodeImp& row);
  void Drop(XiDragEvent& event, int32_t kind);

  XiBrTreeV2Imp* GetTree() const { return tree_; }
  //! The window of the tree's interface, on which rows make their draw contexts; empty before it exists.
  XiHandle<XiWindowImp> GetWindow() const;
  XiBrTreeScriptNodeV2Imp* GetParent() const { return parent_; }
  void SetParent(XiBrTreeScriptNodeV2Imp* parent) { parent_ = parent; }
  const XiFont& GetFont() const { return font_; }
  int16_t GetLevel() const { return level_; }
  int32_t GetInstanceCount() const { return instanceCount_; }
  const XiString& GetPopupMenuName() const { return popupMenuName_; }
  const XiHandle<XiBrDropInfoImp>& GetDropInfo() const { return dropInfo_; }
  const XiError& GetErrorOrigin() const { return errorOrigin_; }
  int32_t BitmapCount() const { return static_cast<int32_t>(bitmaps_.size()); }

protected:
  //! The shared part of the walk below this node's row: the children's rows when the row is expanded.
  int32_t CountChildRows(XiBrTreeViewIndexImp& index);
  //! Runs the group for the row; false when the node has none.
  bool RunForRow(const XiResActionGroup& group, XiBrTreeDisplayNodeImp& row);
  //! The expression's value when it checks and a context is at hand; empty otherwise.
  XiValue ValueOf(XiResActionArgument& argument);
  void SetInstanceCount(int32_t count) { instanceCount_ = count; }
  void SetErrorOrigin(const XiError& origin) { errorOrigin_ = origin; }
  void SetButtonActions(const XiResActionGroup& group) { buttonActions_ = group; }
  const XiResActionGroup& GetButtonActions() const { return buttonActions_; }

private:
  //! The per-row flag and cached value of the expanded or disabled expression, from the record source.
  void SetRowDependence(XiResActionArgument& argument, uint8_t& perRow, int8_t& cached, int8_t fallback);
  //! The cached value of an expression evaluated once for the node.
  bool CachedFlag(XiResActionArgument& argument, int8_t& cached);
  //! The flag for the row: positioned on it, evaluated as Boolean.
  bool RowFlag(XiResActionArgument& argument, XiBrTreeViewIndexImp& index);

  std::vector<XiBrTreeScriptNodeV2> children_;
  XiBrTreeV2Imp* tree_ = nullptr;
  XiBrTreeScriptNodeV2Imp* parent_ = nullptr;
  std::vector<XiBitmap> bitmaps_;
  std::vector<XiBrTreeExpressionBitmap> conditionBitmaps_;
  XiHandle<XiBrDropInfoImp> dropInfo_;
  XiFont font_;
  XiResActionGroup activate_;
  XiResActionGroup textClick_;
  XiResActionGroup select_;
  XiResActionGroup buttonActions_;
  XiString popupMenuName_;
  XiResActionArgument expanded_;
  XiResActionArgument disabled_;
  XiResActionArgument key_;
  XiResActionArgument toolTip_;
  XiResActionArgument mnemonic_;
  XiResActionArgument text_;
  XiResActionArgument backColor_;
  XiResActionArgument textColor_;
  XiResActionArgument secondaryText_;
  XiError errorOrigin_;
  int32_t instanceCount_ = 1;
  int16_t level_ = 0;
  uint8_t expandedPerRow_ = 0;
  int8_t expandedCached_ = -1;
  uint8_t disabledPerRow_ = 0;
  int8_t disabledCached_ = -1;
};
