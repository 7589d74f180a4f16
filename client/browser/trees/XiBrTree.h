// The run-time tree of a window (control kind 3106): a resource-defined
// hierarchy control whose nodes come from its definition.
//
//   XiBrTreeImp             reads its properties and its node definitions;
//                           the window's phases bind it, open it (the nodes
//                           are populated and their lines built) and refresh
//                           it; refreshes that arrive while a mouse operation
//                           is busy wait and run, in order, when it ends
//   XiBrTreeAbstractNodeImp a node: its definition (expressions, action
//                           groups, bitmaps and condition bitmaps), its line
//                           (the expand box first), its path and state
//   XiBrTreeActionNodeImp   a fixed node (3607), optionally with a push
//                           button of its own on its line (block 3115)
//   XiBrTreeDatabaseNodeImp the node definition below which one node per
//                           database row is shown (3608)
//   XiBrTreeExpressionBitmapImp a bitmap with a condition: a node shows the
//                           first whose condition holds, else its own bitmap
//
// A node read from the resource is a definition; the tree shows copies made
// by Clone, each pointing back at its definition. A node keeps its tree as
// the hierarchy node's plain control pointer: the tree owns its nodes from
// the root down. Main thread only.
#pragma once

#include "framework/lists/XiHierNode.h"
#include "framework/lists/XiNodeElements.h"
#include "framework/resdef/XiResControls.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiBrContextImp;
class XiBrInterfaceImp;
class XiBrTreeAbstractNodeImp;
class XiBrTreeDatabaseNodeImp;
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
inline constexpr int32_t kMnemonic = 3935;
inline constexpr int32_t kColor1 = 3097;
inline constexpr int32_t kColor2 = 3098;
inline constexpr int32_t kColor3 = 3099;
inline constexpr int32_t kBackground = 3423;
//! Mixed child kinds, or an action node after a database node (code 101).
inline constexpr int32_t kMsgMixedKinds = 3094;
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
  //! Tab and Shift+Tab are the interface layer's, and without a current node no key is
  //! used: both are answered true at once, leaving the anchor and the view alone.
  bool OnChar(const XiControl& target, XiCharEvent& event) override;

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
  void SetEnabled(bool enabled) override;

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
  //! Reads the children that come from the database; the abstract node only marks itself filled.
  virtual bool FillChildren(const XiVariableList& changes, bool force);
  //! The scope the node's expressions are evaluated in: the parent's, the tree's for a top node.
  virtual XiExprContextImp* GetEvaluationContext();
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
  XiString GetPath(bool withParents);
  //! The nodes the path finds ("*" and "?" match within a step); with firstOnly the search stops at the first.
  bool FindByPath(const XiString& path, std::vector<XiBrTreeNode>& found, bool firstOnly, bool deep);
  void SetHiddenByPath(const XiString& path, bool hide, bool deep);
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
  const std::vector<XiBrTreeExpressionBitmap>& GetConditionBitmaps() const { return conditionBitmaps_; }

protected:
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

class XiBrTreeDatabaseNodeImp : public XiBrTreeAbstractNodeImp {
  XI_CHAINED_IDENTITY(XiBrTreeDatabaseNodeImp, XiBrTreeAbstractNodeImp)
public:
  XiBrTreeDatabaseNodeImp(XiResNodeReader& reader, XiBrTreeImp* tree) : XiBrTreeAbstractNodeImp(reader, tree, false) {}
  //! A database node definition read from the resource: its node properties, 618 for others.
  static XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> Read(XiResNodeReader& reader, const XiResVariableContext& scope,
                                                            XiBrTreeImp* tree);
  ~XiBrTreeDatabaseNodeImp() override = default;
};
