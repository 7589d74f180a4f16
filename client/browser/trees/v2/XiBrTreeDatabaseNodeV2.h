// A record entry of the self-drawn tree (3608): one row per record of its
// view (3152) below each row of its parent, the view's condition seeing the
// parent's records through the evaluation contexts.
//
// Rows are numbered globally over all rows of the nearest database node above
// (the record source): the row ends hold, for each parent row, the number of
// this node's rows up to and including it, so a parent row's group of rows is
// found without reading the view. The view is read again only when the group
// of the wanted row differs from the current one.
//
// A recursive node (3897) repeats itself below its rows: each level is a copy
// whose view is filtered by the recursion condition (3142), in which the
// parent level's record is known by the recursion name (3898). Records that
// form a cycle would make the levels endless: no level is made deeper than
// kMaxRecursionDepth below the definition.
//
// The node hears of the changes of its view's first table through its client
// (XiBrTreeClientV2Imp) and either refreshes the rows showing the changed
// record in place or marks the tree for a rebuild.
#pragma once

#include "client/browser/trees/v2/XiBrTreeScriptNodeV2.h"
#include "database/access/XiDbRowGroup.h"
#include "database/views/XiDbView.h"

class XiBrContextImp;
class XiBrTreeClientV2Imp;

class XiBrTreeDatabaseNodeV2Imp : public XiBrTreeScriptNodeV2Imp {
  XI_CHAINED_IDENTITY(XiBrTreeDatabaseNodeV2Imp, XiBrTreeScriptNodeV2Imp)
public:
  static constexpr int32_t kView = 3152;
  static constexpr int32_t kMultiSelect = 3625;
  static constexpr int32_t kDragCondition = 3107;
  static constexpr int32_t kRecursion = 3897;
  static constexpr int32_t kRecursionCondition = 3142;
  static constexpr int32_t kRecursionName = 3898;
  //! A recursive definition makes no level deeper than this below itself.
  static constexpr int32_t kMaxRecursionDepth = 32;

  //! Reads the definition the reader stands on (618 for a property it does not accept) and declares the
  //! view's records in the interface's evaluation context.
  XiBrTreeDatabaseNodeV2Imp(XiResNodeReader& reader, const XiResVariableContext& context, XiBrTreeV2Imp* tree,
                            XiBrTreeScriptNodeV2Imp* parent);
  //! The next recursion level below the source, bound and leveled.
  explicit XiBrTreeDatabaseNodeV2Imp(XiBrTreeDatabaseNodeV2Imp& source);
  ~XiBrTreeDatabaseNodeV2Imp() override;

  //! The view, the option, the drag condition and the recursion block, else the script node's properties.
  bool ReadDatabaseProperty(XiResNodeReader& reader, const XiResVariableContext& context);

  XiExprContextImp* GetContext() override;
  int32_t CountRows(XiBrTreeViewIndexImp& index) override;
  XiDbRowGroupImp* GetCurrentRows() override { return currentRows_.Get(); }
  XiBrTreeScriptNodeV2Imp* GetRecordSourceNode() override { return this; }
  void Recount() override;
  XiBrTreeViewIndex MakeIndex(const XiBrTreeViewIndex& parent, int32_t position) override;
  XiBrTreeDisplayNode GetRowAt(int32_t& remaining, XiBrTreeViewIndexImp& index) override;
  bool LocateRow(XiBrTreeDisplayNodeImp& row, XiBrTreeViewIndexImp& index, int32_t& rowNumber) override;
  int32_t RowCount(int32_t parentPosition) override;
  int32_t FirstRow(int32_t parentPosition) override;
  XiDbViewImp* GetView() override { return view_.Get(); }
  bool HasNextRow(XiBrTreeViewIndexImp& index) override;
  void BuildLineMask(XiBrTreeViewIndexImp& index, bool self, uint32_t& mask) override;
  void PositionOnIndex(XiBrTreeViewIndexImp& index) override;
  bool GetDatabaseOption() override { return multiSelect_ != 0; }
  void MoveToRow(int32_t position) override;
  int32_t FindRowPosition(int32_t parentPosition, XiDbRowGroupImp* rows) override;
  bool CanDrag(XiBrTreeDisplayNodeImp& row) override;
  //! The record above moved: the view no longer holds this node's current record.
  void InvalidateRows() override;
  bool HasJoinedRows() override;
  bool IsRecursive() override { return recursive_ != 0; }
  void Bind() override;
  void SetLevel(int16_t level) override;

  // ---- changes of the view's first table (the client calls these)
  void OnRecordInserted(XiDbTableImp& table, XiDbRowImp& row);
  void OnRecordChanged(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow);
  void OnRecordDeleted(XiDbTableImp& table, XiDbRowImp& row);
  void OnTableReread(XiDbTableImp& table);

  // ---- recounting only the groups one change touches (the tree calls this before it shows the rows)
  //! After one record of the table was inserted or deleted: when it is this node's first table, only the groups
  //! of the parent rows whose condition the record meets are read again, the row that came or went found
  //! at its place, and the levels below take or lose the groups of that row; then the same below. False when
  //! a level cannot follow so (a recursive or hidden node, a node that is no database node, rows joined
  //! from other tables, counts that do not agree): the caller counts every group again.
  bool RecountTouchedGroups(XiDbTableImp& table, const XiDbRowImp& record, bool inserted);
  //! How often the node read one of its groups to count it (every group at a full count).
  int32_t GroupCountReads() const { return groupCountReads_; }

  int32_t GetCurrentPosition() const { return currentPosition_; }
  int32_t GetDragState() const { return dragState_; }
  bool IsRecursionDefinition() const { return recursionDefinition_ != 0; }
  const XiString& GetRecursionName() const { return recursionName_; }
  //! The number of parent groups the row ends hold; 0 before the first count.
  int32_t GroupCount() const { return static_cast<int32_t>(rowEnds_.size()); }

private:
  //! The recursion block; false after a property it does not accept (reported, then the block's too).
  bool ReadRecursion(XiResNodeReader& reader);
  //! The group of a global row: the first whose end lies above it; -1 when none.
  int32_t GroupOf(int32_t position) const;
  //! The view read again from its first record into the current rows.
  void ReadFirst();
  //! The number of rows of the parent's group read from the view (the parent moved there first).
  int32_t ReadGroupCount(int32_t group);
  //! Whether this node and every node below it are database nodes that are neither recursive nor hidden, each
  //! level holding a group per row of the level above.
  bool FollowsGroups();
  //! The group's rows read again; the place of the one row that came or went, else the whole group, passed on.
  bool RecountGroup(int32_t group, const XiDbRowGroupImp& record, bool inserted);
  //! The row at which the record stands (or stood) in the current result of count rows; -1 when unknown.
  int32_t PlaceOf(const XiDbRowGroupImp& record, int32_t count);
  //! The parent's rows [at, at + removed) went and `added` rows came at `at`: their groups go and come.
  void FollowParentRows(int32_t at, int32_t removed, int32_t added);
  //! The children follow this node's rows [at, at + removed) replaced by `added` rows.
  void PassRowsDown(int32_t at, int32_t removed, int32_t added);
  //! The depth of this level below its recursion definition (0 for the definition itself).
  int32_t RecursionDepth() const;
  //! Whether the tree's window is gone, so that changes no longer matter.
  bool IsWindowClosed() const;
  XiDbTableImp* FirstTable() const;

  int32_t currentPosition_ = -1;
  XiDbView view_;
  XiDbRowGroup currentRows_;
  uint8_t multiSelect_ = 0;
  XiDbRowGroup declaredRows_;
  std::vector<int32_t> rowEnds_;
  XiHandle<XiBrTreeClientV2Imp> client_;
  uint8_t updating_ = 0;
  XiExpr condition_; //!< the view's combined condition, taken when the view binds
  int32_t dragState_ = 0;
  XiHandle<XiBrContextImp> context_;
  uint8_t recursive_ = 0;
  XiResActionArgument recursionCondition_;
  XiString recursionName_;
  XiDbRowGroup recursionRows_;
  XiDbRowGroup definitionRows_;
  uint8_t recursionDefinition_ = 0;
  XiDbSortOrder definedSortOrder_;
  XiDbTableImp* registeredTable_ = nullptr;
  int32_t groupCountReads_ = 0;
};

//! The change observer a database node registers with its view's first table (inserted, changed and
//! deleted records, re-reads); the node owns it and detaches it before it goes.
class XiBrTreeClientV2Imp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiBrTreeClientV2Imp)
public:
  explicit XiBrTreeClientV2Imp(XiBrTreeDatabaseNodeV2Imp* node) : node_(node) {}
  ~XiBrTreeClientV2Imp() override = default;

  void RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) override {
    if (node_)
      node_->OnRecordInserted(table, newRow);
  }
  void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override {
    if (node_)
      node_->OnRecordChanged(table, oldRow, newRow);
  }
  void RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) override {
    if (node_)
      node_->OnRecordDeleted(table, oldRow);
  }
  //! A deferred re-read reaches the node like any other.
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp*) override {
    if (node_)
      node_->OnTableReread(table);
  }
  void Detach() { node_ = nullptr; }

private:
  XiBrTreeDatabaseNodeV2Imp* node_; //!< not counted: the node owns the client
};
