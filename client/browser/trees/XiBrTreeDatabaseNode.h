// The database node of the run-time tree (3608): the rows of a view shown as
// nodes below the node that holds the definition (its owner).
//
// The definition, read from the tree's resource, keeps the view, a read
// cursor row and the row its expressions are bound to; the owner shows one
// copy of the definition per row, each holding a snapshot of its row. Before
// a copy's expressions are evaluated its row (and its ancestors' rows) are
// loaded into the definition rows the expressions are bound to.
//
// A recursive definition (3897) also shows below each row the rows of the
// same table whose recursion condition (3142) holds for it, to any depth; the
// candidate row is named by the recursion name (3898), the row above by the
// view's name. A row that repeats one of its ancestors, or that stands deeper
// than kMaxRecursionDepth, is shown disabled and without children.
//
// Children are read lazily: a collapsed owner only counts whether a row
// exists; the rows are read when it is expanded. Afterwards the changes of
// the view's main table (inserted, changed, deleted rows) and the view's
// re-reads update the displayed levels in place: unchanged children keep
// their expansion and their own children. Two kinds of level are read again
// whole instead: those of a view that keeps its rows in its record cache, and
// the levels below a recursive row, which are read to every depth.
#pragma once

#include "client/browser/trees/XiBrTree.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class XiBrTreeClientImp;

class XiBrTreeDatabaseNodeImp : public XiBrTreeAbstractNodeImp {
  XI_CHAINED_IDENTITY(XiBrTreeDatabaseNodeImp, XiBrTreeAbstractNodeImp)
public:
  //! Rows deeper than this below the first recursive level are shown without children: a forced
  //! read cascades through every level, so a deep chain must end before it exhausts the stack.
  static constexpr int32_t kMaxRecursionDepth = 64;
  static constexpr int32_t kView = 3152;
  static constexpr int32_t kRecursion = 3897;
  static constexpr int32_t kRecursionCondition = 3142;
  static constexpr int32_t kRecursionName = 3898;
  static constexpr int32_t kDatabaseOption = 3625;

  XiBrTreeDatabaseNodeImp(XiResNodeReader& reader, XiBrTreeImp* tree);
  //! A displayed row: a copy of the definition holding a snapshot of the definition's current row.
  XiBrTreeDatabaseNodeImp(const XiBrTreeDatabaseNodeImp& definition, bool topLevel);
  //! A database node definition read from the resource: its properties, 618 for others; then its rows.
  static XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> Read(XiResNodeReader& reader, const XiResVariableContext& scope,
                                                            XiBrTreeImp* tree);
  ~XiBrTreeDatabaseNodeImp() override;

  //! One property of the definition: the view, the option, the recursion block, else the node's.
  bool ReadDatabaseNodeProperty(XiResNodeReader& reader, const XiResVariableContext& scope);

  XiBrTreeNode Clone() const override;
  //! Binds the node's expressions in the scope of its row.
  void Bind(XiExprContextImp& context) override;
  XiExprContextImp* GetEvaluationContext() override;
  bool GetSelectedViewName(XiString& result) override;
  const XiDbView& GetView() const override { return view_; }
  //! The view over the same rows that yields a recursive row's children; empty unless recursive.
  const XiDbView& GetRecursionView() const { return recursionView_; }
  void BindData() override;
  void BindDataContext(bool force) override;
  void PublishRow(bool force) override;
  void ConnectContexts() override;
  void SaveState(XiResElementWriter& writer) override;
  void RestoreState(XiResNodeReader& reader, int32_t id) override;
  void WriteDescription(XiResElementWriter& writer) override;
  bool IsRecursive() const override { return recursive_; }
  bool IsTopLevel() const override { return topLevel_; }

  // ---- filling (called on the definition)
  //! Whether the view has a row for the owner; the owner's count and box follow, and it is an instance.
  void CountRows(XiBrTreeAbstractNodeImp& owner);
  //! The same for a recursive row: whether the recursion view has a row below it.
  void CountRecursiveRows(XiBrTreeAbstractNodeImp& owner);
  //! One child per row of the view below the owner.
  void FillFromDefinition(XiBrTreeAbstractNodeImp& owner);
  //! One child per row of the recursion view below a recursive row.
  void FillRecursive(XiBrTreeAbstractNodeImp& owner);
  //! Merges the view's current rows into the owner's children in view order: children of rows that are gone are removed, rows without a child get
  //! one. 1 when the level changed, 0 when not, -1 when the view cannot order its rows.
  int32_t MergeInto(XiBrTreeAbstractNodeImp& owner);
  //! The owner's level after a change set or an expansion: untouched when the changes do not concern
  //! its view, read again whole when the view holds cached rows and the level was read or is open,
  //! recounted when it was never read and is collapsed, else merged; true when it changed.
  bool RefreshLevel(XiBrTreeAbstractNodeImp& owner, const XiVariableList& changes, bool force);
  //! The same for a recursive row: unless the changes do not concern it, its rows are read again
  //! whole, to every depth; true when it changed.
  bool RefreshRecursiveRow(XiBrTreeAbstractNodeImp& row, const XiVariableList& changes, bool force);

  // ---- instances: the displayed nodes whose children the definition fills
  void AddInstance(XiBrTreeAbstractNodeImp& node);
  void RemoveInstance(XiBrTreeAbstractNodeImp& node);
  int32_t InstanceCount() const { return static_cast<int32_t>(instances_.size()); }

  // ---- changes of the database (the tree's clients call these on the definition)
  void OnRowInserted(XiDbTableImp& table, XiDbRowImp& row);
  void OnRowChanged(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow);
  void OnRowDeleted(XiDbTableImp& table, XiDbRowImp& row);
  void OnViewChanged(XiDbTableImp& table);
  //! Whether the row belongs below an instance whose data context is bound: the recursion condition
  //! for a recursive instance, else the view's condition.
  bool RowBelongs(bool recursiveInstance, const XiDbRowImp& row);
  //! After the view was read again: each of its rows keeps the child of its primary key (which takes the
  //! row's values, its expansion and its own children kept) or gets a new one; the children follow the
  //! view's order and those of rows that are gone are removed.
  void ResyncChildren(XiBrTreeAbstractNodeImp& instance);
  //! Whether the copy's row has the row's primary key in the table (false without a key or a row).
  bool IsSameRow(const XiDbTableImp& table, const XiDbRowImp& row) const;

  const XiDbRowGroup& GetRow() const { return row_; }

private:
  //! Whether the owner is a row of this definition below which the recursion view's rows stand.
  bool IsRecursiveRow(const XiBrTreeAbstractNodeImp& owner) const;
  //! The child when it is a row of this definition of the kind that stands below the owner; else null.
  XiBrTreeDatabaseNodeImp* RowOf(const XiBrTreeAbstractNodeImp& owner, const XiHierNode& node) const;
  //! The view that orders the children of the owner: the recursion view below a recursive row.
  XiDbViewImp* ViewBelow(const XiBrTreeAbstractNodeImp& owner) const;
  //! A new displayed row holding the values, an instance when the definition is recursive; not yet placed.
  XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> NewRow(bool topLevel, const XiDbRowGroupImp& values);
  //! A new displayed row, not yet placed.
  XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode> NewCopy(bool topLevel) const;
  //! A row repeating an ancestor's row, or standing too deep, gets no children and is disabled.
  void CutRecursionCycle(XiBrTreeDatabaseNodeImp& node);
  //! The row group of the view's layout holding the row's values (read positions are compared on it).
  XiDbRowGroup GroupFor(const XiDbRowImp& row) const;
  void InsertRowChild(XiBrTreeAbstractNodeImp& instance, const XiDbRowImp& row);
  void RemoveRowChild(XiBrTreeAbstractNodeImp& instance, const XiDbRowImp& row);
  void UpdateRowChild(XiBrTreeAbstractNodeImp& instance, const XiDbRowImp& row);
  //! Relays the tree out and repaints it after the instances changed.
  void RedrawTree();
  //! Whether the changes name what the view's condition reads, in the definition's context.
  bool Concerns(XiDbViewImp& view, const XiVariableList& changes);
  //! Removes the owner's rows and reads them again whole (forced), their elements built; true.
  bool ReadLevelAgain(XiBrTreeAbstractNodeImp& owner);
  //! When the view holds cached rows every instance's level is read again and the tree redrawn; true then.
  bool RefillWhenCached();
  //! Runs the action on every instance of this node, over a copy of the list: an instance an
  //! earlier action dropped is passed over.
  template <class Action>
  void ForEachInstance(Action action) {
    const std::vector<XiBrTreeAbstractNodeImp*> instances = instances_;
    for (XiBrTreeAbstractNodeImp* instance : instances)
      if (std::find(instances_.begin(), instances_.end(), instance) != instances_.end())
        action(*instance);
  }
  void RegisterClients();
  void RemoveClients();

  XiDbView view_;
  XiDbView recursionView_;
  XiDbRowGroup row_;
  XiDbRowGroup recursionRow_;
  XiDbRowGroup viewRowGroup_;
  XiDbRowGroup definitionRow_;
  XiDbRowGroup definitionRecursionRow_;
  std::vector<XiBrTreeAbstractNodeImp*> instances_;
  XiResActionArgument recursionCondition_;
  XiString recursionName_;
  XiHandle<XiBrTreeClientImp> tableClient_;
  XiHandle<XiBrTreeClientImp> viewClient_;
  bool recursive_ = false;
  bool topLevel_ = true;
  bool dataBound_ = false;
};
