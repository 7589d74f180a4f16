// The observer a database node of the run-time tree registers on its view's
// main table (kind Table: every row change passes) and on the view itself
// (kind View: only the view's re-reads pass, its row changes arrive through
// the table). The node owns its clients and outlives them.
#pragma once

#include "client/browser/trees/XiBrTreeDatabaseNode.h"
#include "database/model/XiDbRange.h"

#include <cstdint>

class XiBrTreeClientImp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiBrTreeClientImp)
public:
  enum class Kind : uint8_t { Table = 0, View = 1 };

  XiBrTreeClientImp(XiBrTreeDatabaseNodeImp* node, Kind kind) : node_(node), kind_(kind) {}
  ~XiBrTreeClientImp() override = default;

  void RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) override {
    if (node_ && kind_ == Kind::Table)
      node_->OnRowInserted(table, newRow);
  }
  void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override {
    if (node_ && kind_ == Kind::Table)
      node_->OnRowChanged(table, oldRow, newRow);
  }
  void RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) override {
    if (node_ && kind_ == Kind::Table)
      node_->OnRowDeleted(table, oldRow);
  }
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp*) override {
    if (node_)
      node_->OnViewChanged(table);
  }

  Kind GetKind() const { return kind_; }
  //! The node goes: later notifications reach nobody.
  void Detach() { node_ = nullptr; }

private:
  XiBrTreeDatabaseNodeImp* node_; //!< not counted: the node owns the client
  Kind kind_;
};
