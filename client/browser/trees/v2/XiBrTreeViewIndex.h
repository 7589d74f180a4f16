// One appearance of a node of the self-drawn tree: which node, at which row
// position among the node's rows, with which record values, below which
// enclosing record entry. The identity of a display row, a cursor over the
// rows in display order (Next), and the way back to a row after the data
// changed (Relocate, Matches). Next may change the entry it is called on
// (an action node puts itself into the entry it is given): walk on a clone.
#pragma once

#include "client/browser/trees/v2/XiBrTreeScriptNodeV2.h"
#include "database/access/XiDbRowGroup.h"

class XiBrTreeViewIndexImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrTreeViewIndexImp)
public:
  XiBrTreeViewIndexImp(XiBrTreeScriptNodeV2Imp* node, int32_t position, const XiDbRowGroup& rows,
                       const XiBrTreeViewIndex& parent);
  ~XiBrTreeViewIndexImp() override = default;

  //! A copy: with copyRows the record values are copied (else none); the parents are cloned alike; the node
  //! is kept with keepNode or when it has no record source, else the record source takes its place.
  XiBrTreeViewIndex Clone(bool copyRows, bool keepNode);
  //! The entry that follows in display order, whether or not rows are expanded; empty at the end.
  XiBrTreeViewIndex Next();
  //! Whether both name the same row.
  bool Matches(const XiBrTreeViewIndexImp* other, bool compareNodes) const;
  //! The position found again from the record values; false when the record is gone.
  bool Relocate();
  //! The record values read again from the data; false when relocating fails.
  bool ReloadRows(bool relocate);
  //! The positions of the other and its ancestors into this entry and its ancestors.
  void CopyPositions(const XiBrTreeViewIndexImp& other);
  //! The entry's records become the current records of the tree's interface.
  void MakeCurrent(bool all);

  int32_t GetPosition() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }
  const XiDbRowGroup& GetRows() const { return rows_; }
  const XiBrTreeViewIndex& GetParent() const { return parent_; }
  XiBrTreeScriptNodeV2Imp* GetNode() const { return node_.Get(); }
  void SetNode(XiBrTreeScriptNodeV2Imp* node) { node_ = XiBrTreeScriptNodeV2(node); }

private:
  //! The first row below the entry of the node's visible children from the child at start; empty when none.
  XiBrTreeViewIndex FirstChildRow(XiBrTreeScriptNodeV2Imp& node, int32_t start, XiBrTreeViewIndexImp& entry);

  int32_t position_ = -1;
  XiDbRowGroup rows_;
  XiBrTreeViewIndex parent_;
  XiBrTreeScriptNodeV2 node_;
};

//! Two rows' column values equal, walked from the last column; exact false compares texts without case.
bool XiTreeColumnsEqual(const XiDbRowImp& a, const XiDbRowImp& b, bool exact);
