// The run-time tree of a window (control kind 3106): a resource-defined
// hierarchy control whose nodes come from its definition.
//
//   XiBrTreeImp             reads its properties and its node definitions;
//                           the window's phases bind it, open it (the nodes
//                           are populated and their lines built) and refresh
//                           it; refreshes that arrive while a mouse operation
//                           is busy wait and run, in order, when it ends; its
//                           mouse, keys, popup menus, selection rule and drag
//                           and drop live in XiBrTreeInput.cpp
//   XiBrTreeAbstractNodeImp a node: its definition (expressions, action
//                           groups, bitmaps and condition bitmaps), its line
//                           (the expand box first), its path and state
//   XiBrTreeActionNodeImp   a fixed node (3607), optionally with a push
//                           button of its own on its line (block 3115)
//   XiBrTreeDatabaseNodeImp the node definition below which one node per
//                           database row is shown (3608; XiBrTreeDatabaseNode.h)
//   XiBrTreeExpressionBitmapImp a bitmap with a condition: a node shows the
//                           first whose condition holds, else its own bitmap
//
// A node read from the resource is a definition; the tree shows copies made
// by Clone, each pointing back at its definition. A node keeps its tree as
// the hierarchy node's plain control pointer: the tree owns its nodes from
// the root down. Main thread only.
#pragma once

#include "client/browser/controls/XiBrDropInfo.h"
#include "framework/lists/XiHierNode.h"
#include "framework/lists/XiNodeElements.h"
#include "framework/resdef/XiResControls.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"
#include "database/views/XiDbView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class XiBrContextImp;
class XiBrInterfaceImp;
class XiBrTreeAbstractNodeImp;
class XiBrTreeDatabaseNodeImp;
class XiDrawContext;
class XiResElementWriter;

using XiBrTreeNode = XiHandle<XiBrTreeAbstractNodeImp, XiHierNode>;

//! Property ids of the tree and its node definitions.
namespace xi_tree_props {
inline constexpr int32_t kTree = 3106;
inline constexpr int32_t kBitmap = 1704;
inline constexpr int32_t kSecondaryText = 1754;
inline constexpr int32_t kText = 3000;
inline constexpr int32_t kDisabled = 3014;
inline constexpr int32_t kCondition = 3022;
inline constexpr int32_t kKey = 3024;
inline constexpr int32_t kActivate = 3026;
inline constexpr int32_t kTextColor = 3046;
inline constexpr int32_t kFont = 3048;
inline constexpr int32_t kButton = 3115;
inline constexpr int32_t kBackColor = 3208;
inline constexpr int32_t kButtonActions = 3294;
inline constexpr int32_t kToolTip = 3597;
inline constexpr int32_t kActionNode = 3607;
inline constexpr int32_t kDatabaseNode = 3608;
inline constexpr int32_t kExpanded = 3609;
inline constexpr int32_t kTextClick = 3610;
inline constexpr int32_t kSelect = 3611;
inline constexpr int32_t kConditionBitmap = 3624;
inline constexpr int32_t kMultiSelect = 3625;
inline constexpr int32_t kPopupMenu = 3627;
inline constexpr int32_t kNodeToolTips = 3677;
inline constexpr int32_t kLayoutOption = 3727;
inline constexpr int32_t kDragDrop = 3687;
inline constexpr int32_t kMnemonic = 3935;
inline constexpr int32_t kColor1 = 3097;
inline constexpr int32_t kColor2 = 3098;
inline constexpr int32_t kColor3 = 3099;
inline constexpr int32_t kBackground = 3423;
//! Mixed child kinds, or an action node after a database node (code 101).
inline constexpr int32_t kMsgMixedKinds = 3094;
//! A tree in an interface whose option 1594 is set (code 101; the tree is built all the same).
inline constexpr int32_t kMsgInterfaceOption = 3130;
} // namespace xi_tree_props

class XiBrTreeExpressionBitmapImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrTreeExpressionBitmapImp)
public:
  XiBrTreeExpressionBitmapImp() = default;
  //! Reads the bitmap (1704) and the condition (3022) of the composite; other children are passed over.
  explicit XiBrTreeExpressionBitmapImp(XiResNodeReader& reader);
  //! Shares the bitmap and takes the condition's working expression.
  XiBrTreeExpressionBitmapImp(const XiBitmap& bitmap, const XiResActionArgument& condition);

  XiHandle<XiBrTreeExpressionBitmapImp> Clone() const;
  void Bind(XiExprContextImp& context);
  //! Whether the condition holds in the context; false without one.
  bool Test(XiExprContextImp& context);
  bool DependsOn(const XiVariableList& changes, XiExprContextImp& context) const;
  const XiBitmap& GetBitmap() const { return bitmap_; }

private:
  XiBitmap bitmap_;
  XiResActionArgument condition_;
};
using XiBrTreeExpressionBitmap = XiHandle<XiBrTreeExpressionBitmapImp>;

class XiBrTreeImp : public XiResHierControlImp {
  XI_CHAINED_IDENTITY(XiBrTreeImp, XiResHierControlImp)
public:
  //! What the root's children were read as so far.
  enum class RootKind : int32_t { Database = 1, Actions = 2, None = 3 };

  //! The plain tree: a plain root, nothing read.
  XiBrTreeImp();
  ~XiBrTreeImp() override;

  static void Register(int32_t controlTypeId = xi_tree_props::kTree);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);

  //! The plain hierarchy control's properties and the common ones; false for any other id.
  bool ReadProperty(XiResNodeReader& reader) { return XiResHierControlImp::ReadProperty(reader); }
  //! The tree's own properties and node definitions, then the plain ones.
  bool ReadTreeProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;

  // ---- input (XiBrTreeInput.cpp)
  //! Tab and Shift+Tab are the interface layer's, and without a current node no key is used: both
  //! are answered true at once. The current node's Enter and Space actions come first; a key the
  //! control leaves unused below an expanded node selects the child it is the mnemonic of.
  bool OnChar(const XiControl& target, XiCharEvent& event) override;
  //! A press on the expand box or the button keeps the view where it is; busy: answered at once.
  bool OnMouseDown(XiMouseEvent& event) override;
  //! A release on the text pressed runs its text-click actions; the right button opens the popup
  //! menu (the node's, the tree's, the interface's). Busy: kept and replayed after the operation.
  bool OnMouseUp(XiMouseEvent& event) override;
  bool OnMouseDouble(XiMouseEvent& event) override;
  //! With the button held on a node, a move more than 5 pixels from the press starts a drag.
  bool OnMouseMove(XiMouseEvent& event) override;
  bool CanSelectTogether(XiHierNodeImp* one, XiHierNodeImp* other) override;
  //! An element's activation (a button, a toggle) runs with the node on the acting stack and its row
  //! (and its ancestors' rows) loaded into the rows the window's actions read.
  void ActivateElement(XiHierNodeImp& node, XiNodeElementImp& element) override;
  //! Only while the tree follows the focus: paging and presses on a node's box or button leave the view
  //! where it is.
  void EnsureVisible(const XiHierNode& node) override;
  bool IsFocusTracking() const { return focusTracking_; }
  //! Whether the node may join the selection; with one node at a time the selected one goes first.
  bool CanSelectNode(XiHierNodeImp* node) override;
  //! Nodes newly selected run their selection actions once; the marks follow the selection; the
  //! current node's row becomes its view's current row.
  void SelectionChanged() override;
  //! The keyboard's context menu (the window asks its focus control): the focus node's popup menu, else the
  //! tree's at its corner; true only for the tree's own.
  bool ShowPopupMenu() override;
  //! Drags the selected database rows when the first one's drop information lets it be dragged.
  void StartDrag(const XiMouseEvent& event);
  //! A drag over a node asks the node's drop information, over empty space the tree's; the
  //! pointer near the top or the bottom scrolls the tree.
  bool OnDragOver(XiDragEvent& event) override;
  void OnDragLeave() override;
  //! The drop goes to the node the last drag-over accepted, else to the tree's drop information.
  bool OnDrop(XiDragEvent& event) override;
  //! The lines' tool tips follow the new size when the nodes show their cut-off texts (3677).
  void SetRect(const XiRect& rect, bool redraw) override;
  void OnSize(XiSizeEvent& event) override;
  bool WantsLineTooltips() override { return nodeToolTips_; }
  //! Every shown line cut off by the right edge takes its full text as its tool tip, then the
  //! control places the lines' tool tips again.
  void RefitNodeToolTips();
  //! The node the last drag-over accepted; empty when none.
  const XiBrTreeNode& GetDropTarget() const { return dropTarget_; }
  //! Whether no drag runs since the last release.
  bool IsDragIdle() const { return dragIdle_; }
  //! The name of the last popup menu the tree or one of its nodes asked its interface for.
  const XiString& LastPopupMenuName() const { return shownPopupMenu_; }
  void NotePopupMenu(const XiString& name) { shownPopupMenu_ = name; }

  // ---- the window's phases
  //! Binds the nodes' expressions and the tree's own once.
  void Bind(XiExprContextImp& context);
  //! Binds when not bound, then (once) populates the nodes and builds their lines.
  void Open();
  //! The nodes and colours that depend on the changes; while busy the changes wait.
  void Refresh(const XiVariableList& changes);
  //! Builds the tree's content after opening; the plain tree lays its lines out again.
  virtual void OnFilled();
  void SaveState(XiResElementWriter& writer);
  void RestoreState(XiResNodeReader& reader);
  //! The description element (3621): the control id and every node's description.
  void WriteDescription(XiResElementWriter& writer);

  // ---- the busy guard of mouse operations
  //! True, and busy, when the tree was not busy; false when an operation is already running.
  bool EnterBusy();
  //! Ends the operation that entered: runs the refreshes that waited, in arrival order.
  void LeaveBusy();
  bool IsBusy() const { return busy_; }
  size_t PendingRefreshCount() const { return pendingRefreshes_.size(); }

  // ---- the nodes whose action groups run
  void PushActingNode(const XiBrTreeNode& node) { actingNodes_.push_back(node); }
  void PopActingNode();
  XiBrTreeNode ActingNode() const;

  // ---- the operations of the tree actions, on node paths (each opens the tree first)
  //! Selects or deselects every node of the path; a selection of another kind is replaced.
  void SelectByPath(const XiString& path, bool select, bool deep);
  void SetHiddenByPath(const XiString& path, bool hide, bool deep);
  void ExpandByPath(const XiString& path, int32_t levels, bool expand, bool deep);
  //! The first node of the path; empty when none.
  XiBrTreeNode FindFirstByPath(const XiString& path, bool deep);
  //! The path with parents of the first selected node; empty when none is selected.
  XiString GetSelectedPath();
  XiBrTreeNode FirstSelected();
  //! The node becomes the focus node directly (no focus handling runs) and publishes its row; empty clears it.
  void SetFocusNode(const XiBrTreeNode& node);
  //! Takes the selected nodes, in display order; whether there is at least one.
  bool TakeSelectionSnapshot();
  int32_t SnapshotCount() const { return static_cast<int32_t>(snapshot_.size()); }
  //! Drops the snapshot's first node and answers the next; empty when none is left.
  XiBrTreeNode NextSnapshotNode();
  //! Whether two nodes may be selected together: one definition, and the tree selects several.
  bool AreSelectionCompatible(const XiBrTreeAbstractNodeImp& one, const XiBrTreeAbstractNodeImp& other) const;

  XiBrTreeAbstractNodeImp& Root() const;
  bool HasNodeToolTips() const { return nodeToolTips_; }
  bool IsMultiSelect() const { return multiSelect_; }
  bool IsOpened() const { return opened_; }
  const XiString& GetPopupMenuName() const { return popupMenuName_; }
  RootKind GetRootKind() const { return rootKind_; }
  //! Whether node lines are laid out by the tree's own rule (on for a tree read from the resource, 3727).
  bool HasLayoutOption() const { return layoutOption_; }
  //! The node colours (normal, focus, disabled) as the expressions set them.
  XiColor GetNodeColor(int32_t index) const { return nodeColors_[static_cast<size_t>(index)]; }

  //! The browser interface the tree sits in, and its evaluation context; null before it is placed.
  XiBrInterfaceImp* GetBrInterface();
  XiBrContextImp* GetEvaluationContext();

private:
  //! Evaluates the colour expressions (all, or those that depend on the changes); true when one was set.
  bool ApplyColors(XiExprContextImp& context, const XiVariableList* changes);

  bool bound_ = false;
  bool opened_ = false;
  bool busy_ = false;
  bool nodeToolTips_ = false;
  bool multiSelect_ = true;
  bool layoutOption_ = false;
  RootKind rootKind_ = RootKind::None;
  XiString popupMenuName_;
  std::vector<XiBrTreeNode> actingNodes_;
  std::vector<XiBrTreeNode> snapshot_;
  std::vector<std::unique_ptr<XiVariableList>> pendingRefreshes_;
  XiResActionArgument toolTip_;
  //! Node colours 1 to 3, then the background.
  XiResActionArgument colors_[4];
  XiColor nodeColors_[3];
  // Input state.
  bool ShowPopupAt(const XiPoint& point, XiBrTreeAbstractNodeImp* pressed);
  void ReplayRelease();
  //! True when the pointer has moved more than the drag distance from the press point.
  bool IsDragDistance(const XiPoint& point) const;
  std::optional<XiMouseEvent> deferredRelease_;
  bool selectingByPath_ = false;
  bool replaying_ = false;
  bool pressOnNodeElement_ = false;
  bool focusTracking_ = true;
  bool pressOnText_ = false;
  bool pressHeld_ = false;
  bool dragIdle_ = true;
  XiPoint pressPoint_;
  XiHierNode pressNode_;
  std::vector<XiBrTreeNode> markedNodes_;
  XiString shownPopupMenu_;
  //! The selection is taken away while something is dragged over the tree, and given back after.
  void BeginDropFeedback();
  void EndDropFeedback();
  //! The drop target takes its marker away and is forgotten.
  void ForgetDropTarget();
  XiHandle<XiBrDropInfoImp> dropInfo_;
  XiBrTreeNode dropTarget_;
  bool dropFeedbackShown_ = false;
};
using XiBrTree = XiHandle<XiBrTreeImp, XiControl>;

class XiBrTreeAbstractNodeImp : public XiHierNodeImp {
  XI_CHAINED_IDENTITY(XiBrTreeAbstractNodeImp, XiHierNodeImp)
public:
  //! A plain node (isRoot false for every node the application adds).
  XiBrTreeAbstractNodeImp(XiBrTreeImp* tree, bool isRoot);
  //! A definition read from the resource: starts collapsed; the subclasses read the properties.
  XiBrTreeAbstractNodeImp(XiResNodeReader& reader, XiBrTreeImp* tree, bool isRoot);
  //! A displayed copy of the definition, with copies of its fixed children.
  explicit XiBrTreeAbstractNodeImp(const XiBrTreeAbstractNodeImp& definition);
  ~XiBrTreeAbstractNodeImp() override;

  //! One property of a node definition; false for an id it does not know.
  bool ReadNodeProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  bool AddChild(const XiHierNode& node) override;
  bool InsertChildAfter(const XiHierNode& after, const XiHierNode& node) override;
  bool RemoveChild(const XiHierNode& node) override;
  void RemoveAllChildren() override;
  void SetHidden(bool hide) override;
  //! Disabling keeps the expansion to restore, collapses the node and takes the focus off it.
  void SetEnabled(bool enabled) override;
  //! Expanding a node whose children were not read yet reads them; the new state goes into the
  //! variable the expanded expression names.
  void SetExpanded(bool expand) override;
  //! The activation: off the expand box and the button, the activate actions run; a node with
  //! children and neither activate nor text-click actions toggles its expansion instead.
  void DoubleClick(XiHierControlImp& control, XiMouseEvent& event) override;
  //! The line, then the connector lines that lie in it.
  void DrawLine(XiHierControlImp& control) override;
  //! The focus frame: the line one pixel smaller at top and bottom, grey (0x808080) on the back colour.
  void DrawCurrentBackground(const XiHandle<XiWindowImp>& window, const XiRect& rect) override;
  //! The lines; the root then draws the connectors of every line down to the last one shown.
  bool DrawSubtree(const XiHandle<XiWindowImp>& window, const XiHierPaintInfo& info) override;
  //! The parts of the connector lines in the node's line, in the line colour of the node's state
  //! (focus, disabled, normal): from the parent's column down to the node (and on to a later
  //! sibling), across to its box, down from its own box to its children, and the columns of
  //! ancestors whose later siblings lie below.
  void DrawConnectors();
  //! A line that the control's width cuts off (its elements up to the text, 4 pixels apart, reach past
  //! the right edge) takes its full text as its tool tip; one that fits has none. Recursive: the
  //! same below an expanded node.
  void RefitToolTips(bool recursive);

  //! A displayed copy of the node; the abstract node has none.
  virtual XiBrTreeNode Clone() const { return XiBrTreeNode(); }
  //! Builds the node's line and those of its children.
  virtual void BuildElements();
  //! Binds the node's expressions and action groups in the context, then the children's.
  virtual void Bind(XiExprContextImp& context);
  //! Re-evaluates every expression still set into the line, then the children's.
  virtual void UpdateElements();
  //! As UpdateElements for the expressions that depend on the changes; true when anything changed.
  virtual bool RefreshElements(const XiVariableList& changes);
  //! Refreshes the node's children: the line control's flag follows them.
  virtual void Update();
  //! Reads or merges the children that come from the database, then refreshes every child's own;
  //! true when anything changed.
  bool FillChildren(const XiVariableList& changes, bool force);
  //! The scope the node's expressions are evaluated in: the parent's, the tree's for a top node.
  //! A database node loads its row (and its ancestors' rows) into the shared rows first.
  virtual XiExprContextImp* GetEvaluationContext();

  // ---- the database rows of the nodes
  virtual bool IsRecursive() const { return false; }
  virtual bool IsTopLevel() const { return true; }
  //! The view of a database node; an empty handle here.
  virtual const XiDbView& GetView() const;
  //! Binds the views of the database nodes below, once after the expressions were bound.
  virtual void BindData();
  //! Loads the rows of the node and its ancestors into the rows their expressions are bound to.
  virtual void BindDataContext(bool force);
  //! Makes the row of the node (and its ancestors') the current row of its view for the other controls.
  virtual void PublishRow(bool force);
  //! Chains the variable scopes of the database rows to their parents' scopes.
  virtual void ConnectContexts();
  //! The name of the view of the first selected database node; false when none is selected.
  virtual bool GetSelectedViewName(XiString& result);
  //! Takes the node and its whole subtree out of the instance lists of their database definitions.
  void DetachFromDefinitions();
  //! The node was registered as an instance of the definition (kept so that either side may go first).
  void NoteRegistered(XiBrTreeDatabaseNodeImp* definition);
  void NoteUnregistered(XiBrTreeDatabaseNodeImp* definition);
  //! Whether a database level below the node, not yet read, has rows (the last count; true when unknown).
  bool MayHaveRows() const { return mayHaveRows_; }
  void SetMayHaveRows(bool flag) { mayHaveRows_ = flag; }
  //! The database definition the node is a displayed row of; null for other nodes.
  XiBrTreeDatabaseNodeImp* RowDefinition() const;
  //! The definition whose recursion view gives the node's children: set for a recursive row only.
  XiBrTreeDatabaseNodeImp* RecursiveDefinition() const;
  //! A row that repeats an ancestor (or stands too deep): disabled, collapsed and never filled.
  void ShowWithoutChildren();
  virtual void SaveState(XiResElementWriter& writer);
  virtual void RestoreState(XiResNodeReader& reader, int32_t id);
  //! Expanded, selected, key and text of the node, then its children's descriptions.
  virtual void WriteDescription(XiResElementWriter& writer);
  //! Applies one entry of a saved state record (3460, 3609, 3634); false for other ids.
  bool SetStateFromMessage(XiResNodeReader& reader);
  //! Writes the state record of the node: path, expanded, enabled, hidden.
  void WriteStateRecord(XiResElementWriter& writer);

  //! Populates the node after reading and for new children (the children of expanded or forced nodes).
  void Populate(bool force);

  // ---- paths: steps joined by "/", a "/" within a step written "\/"
  //! With parents the path starts with "/" (the root's path is empty).
  XiString GetPath(bool withParents);
  //! The nodes the path finds ("*" and "?" match within a step); with firstOnly the search stops at the first.
  bool FindByPath(const XiString& path, std::vector<XiBrTreeNode>& found, bool firstOnly, bool deep);
  void SetHiddenByPath(const XiString& path, bool hide, bool deep);
  //! The nodes the path finds are expanded or collapsed and scrolled into view.
  void ExpandByPath(const XiString& path, int32_t levels, bool expand, bool deep);
  //! The path with parents of the first selected node; false when none is selected.
  bool GetSelectedPath(XiString& result);
  XiBrTreeNode FindSelected();
  //! Appends the selected nodes of the subtree in display order.
  void CollectSelected(std::vector<XiBrTreeNode>& selected);

  //! Runs the group with the node on the tree's stack of acting nodes.
  void RunActionGroup(const XiResActionGroup& group);
  void OnSelected() { RunActionGroup(select_); }
  void OnTextClick() { RunActionGroup(textClick_); }
  void OnActivated() { RunActionGroup(activate_); }
  //! The tool tip's text; false when the node has no tool tip expression.
  bool GetToolTip(XiString& result);

  //! The node's line must be measured and laid out again.
  void MarkChanged();
  XiBrTreeImp* GetTree() const;
  //! A new counted handle to the expand box that the node keeps for its line.
  XiHandle<XiNodeExpandBoxElementImp, XiNodeElement> LineControl() const;
  //! Empties the line and puts the line control back as its first element.
  void StartLine();
  //! Sets the line control's flag to whether the node has a visible child (or, unfilled, may have one).
  void UpdateChildFlag();
  bool HasChildren() const;
  XiNodeTextElementImp* FindTextElement() const;
  XiNodeBitmapElementImp* FindBitmapElement() const;

  void SetDatabaseSubNode(const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode>& node);
  const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode>& GetDatabaseSubNode() const { return databaseNode_; }
  const XiBrTreeAbstractNodeImp* GetDefinition() const { return definition_; }
  bool IsFilled() const { return filled_; }
  void SetFilled(bool filled) { filled_ = filled; }
  const XiString& GetPopupMenuName() const { return popupMenu_; }
  //! The node's own bitmap (the first read), shown when no condition bitmap holds.
  const XiBitmap& GetBitmap() const { return bitmap_; }
  const std::vector<XiBrTreeExpressionBitmap>& GetConditionBitmaps() const { return conditionBitmaps_; }
  //! The database option of a database node definition (3625), copied into its rows.
  bool GetDatabaseOption() const { return databaseOption_; }

  // ---- keys and mnemonics
  //! Enter runs the activate actions, Space the text-click actions: false when a group ran, else true.
  bool OnKey(int32_t key);
  //! The first child whose mnemonic begins with the character becomes the focus node; null when none.
  XiBrTreeAbstractNodeImp* FindByMnemonic(char key);
  //! Shows the node's popup menu at the point (window coordinates), or 5 pixels into its line; false without one.
  bool ShowPopupMenuAt(const XiPoint& point);
  bool ShowPopupMenu();
  // ---- drag and drop (drop information 3687)
  //! Whether the node's row may be dragged: its drop information's drag condition holds.
  bool IsDragEnabled();
  //! Whether the drop information accepts what is dragged over the node (the answer is set in the event).
  bool DragOver(XiDragEvent& event);
  //! Hands the drop to the drop information with the node's row as the current row; true.
  bool Drop(XiDragEvent& event);
  //! Shows where a drop would go. Between lines: an inverted line at the top (side 0) or the bottom
  //! (side 1) of the node's line, from one indent in to the right of the lines; the line drawn on the
  //! other side goes first, and one that stands already stays. Onto the node: the node shows selected.
  void DrawDropMarker(bool betweenLines);
  //! Takes the drop marker away: the line is inverted back, or the node shown selected is deselected.
  void EraseDropMarker();
  //! Whether a drop on the node goes between lines: a target of its drop information takes the position.
  bool DropsBetweenLines() const;
  //! The side whose insertion line stands (0 top, 1 bottom); -1 when none is drawn.
  int32_t GetDropMarkerSide() const { return markerSide_; }
  //! Whether the node was selected at the last selection change.
  bool IsMarked() const { return marked_; }
  void SetMarked(bool marked) { marked_ = marked; }

protected:
  //! The connectors of the shown lines above content position `below`; false once a line reaches it.
  bool DrawShownConnectors(int32_t below);
  XiColor ConnectorColor(const XiBrTreeImp& tree) const;
  void DrawConnectorsIn(XiDrawContext& context, const XiRect& line) const;
  //! Forgets the expressions that would change the node's expansion and enabling (a repeated row).
  void DropExpansionExpressions();
  void SetDatabaseOption(bool flag) { databaseOption_ = flag; }
  const XiResActionGroup& ActivateActions() const { return activate_; }
  const XiResActionGroup& TextClickActions() const { return textClick_; }
  //! The bitmap the line shows: the first condition bitmap whose condition holds, else the node's own.
  XiBitmap ChooseBitmap();
  //! Puts the chosen bitmap into the line when its name differs from the one shown; true when it did.
  bool ShowBitmap();
  //! The colours of the line's text element from the expressions.
  void ApplyTextColors(XiExprContextImp& context, bool onlyChanged, const XiVariableList* changes);
  //! The node's font, or the tree's when the node has none of its own.
  const XiFont& LineFont() const;
  //! Reports a node definition error (code 101) where the definition was read.
  void ReportDefinitionError(XiResNodeReader& reader, int32_t messageId);

private:
  //! The node's own step of a path, escaped.
  XiString OwnStep();
  //! The step's raw text: the key's value, else the text's, else the line's text.
  XiString StepText();
  //! Writes the expansion into the variable the expanded expression names, when it names one.
  void StoreExpanded(bool expand);
  //! Lays the tree out again and scrolls each found node into view.
  void RevealFound(const std::vector<XiBrTreeNode>& found);

  XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> databaseNode_;
  XiNodeExpandBoxElementImp* lineControl_ = nullptr;
  XiResActionArgument text_;
  XiResActionArgument textColor_;
  XiResActionArgument backColor_;
  XiResActionArgument expanded_;
  XiResActionArgument disabled_;
  XiResActionArgument secondaryText_;
  XiResActionArgument toolTip_;
  XiResActionArgument key_;
  XiResActionArgument mnemonic_;
  XiResActionGroup activate_;
  XiResActionGroup textClick_;
  XiResActionGroup select_;
  XiFont font_;
  bool savedExpanded_ = false;
  XiString popupMenu_;
  const XiBrTreeAbstractNodeImp* definition_ = nullptr;
  XiBitmap bitmap_;
  XiString shownBitmap_;
  std::vector<XiBrTreeExpressionBitmap> conditionBitmaps_;
  std::vector<XiBitmap> furtherBitmaps_;
  bool filled_ = false;
  bool mayHaveRows_ = true;
  bool withoutChildren_ = false;
  bool marked_ = false;
  XiHandle<XiBrDropInfoImp> dropInfo_;
  int32_t dropSide_ = 0;
  int32_t markerSide_ = -1;
  bool databaseOption_ = false;
  //! The definitions that list the node as an instance.
  std::vector<XiBrTreeDatabaseNodeImp*> registeredIn_;
};

class XiBrTreeActionNodeImp : public XiBrTreeAbstractNodeImp {
  XI_CHAINED_IDENTITY(XiBrTreeActionNodeImp, XiBrTreeAbstractNodeImp)
public:
  XiBrTreeActionNodeImp(XiBrTreeImp* tree, bool isRoot) : XiBrTreeAbstractNodeImp(tree, isRoot) {}
  //! A definition read from the resource; Read reads its properties.
  XiBrTreeActionNodeImp(XiResNodeReader& reader, XiBrTreeImp* tree, bool isRoot)
      : XiBrTreeAbstractNodeImp(reader, tree, isRoot) {}
  //! A fixed node read from the resource: every property, 618 for one it does not know.
  static XiBrTreeNode Read(XiResNodeReader& reader, const XiResVariableContext& scope, XiBrTreeImp* tree);
  explicit XiBrTreeActionNodeImp(const XiBrTreeActionNodeImp& other);
  ~XiBrTreeActionNodeImp() override;

  //! The button block (3115), else the node's properties.
  bool ReadActionNodeProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiBrTreeNode Clone() const override;
  void BuildElements() override;
  void Bind(XiExprContextImp& context) override;
  void UpdateElements() override;
  bool RefreshElements(const XiVariableList& changes) override;
  void SaveState(XiResElementWriter& writer) override;
  void RestoreState(XiResNodeReader& reader, int32_t id) override;
  void WriteDescription(XiResElementWriter& writer) override;

  //! The node's own action group (set by the application that builds the node).
  void SetActions(const XiResActionGroup& actions) { actions_ = actions; }
  const XiResActionGroup& GetActions() const { return actions_; }
  const XiResActionGroup& GetButtonActions() const { return buttonActions_; }
  //! The line's button, or null without one.
  XiNodeTextButtonElementImp* FindButtonElement() const;
  //! Whether the button text is still evaluated at refreshes (a literal is evaluated once).
  bool ButtonTextIsLive() const { return bool(buttonText_.GetExpression()); }

private:
  void ReadButtonBlock(XiResNodeReader& reader, const XiResVariableContext& scope);
  void ShowButtonText(XiExprContextImp& context);

  XiResActionArgument buttonText_;
  XiFont buttonFont_;
  XiResActionGroup buttonActions_;
  XiResActionGroup actions_;
};


