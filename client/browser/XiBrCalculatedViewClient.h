// The view client of a calculated row: when a table of the view changes, the
// view refreshes, so that the next change cycle positions the calculated row
// on the view's first record again. The row keeps no saved row: a calculated
// row is never edited and never counts as changed, so there is nothing to
// tell its fresh values apart from.
#pragma once

#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbRange.h"
#include "database/views/XiDbView.h"

class XiBrCalculatedViewClientImp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiBrCalculatedViewClientImp)
public:
  XiBrCalculatedViewClientImp(XiImp* owner, const XiDbAccessRow& accessRow, XiDbViewImp* view)
      : owner_(owner), accessRow_(accessRow), view_(view) {}
  ~XiBrCalculatedViewClientImp() override = default;

  void RowInserted(XiDbTableImp&, XiDbRowImp&) override { Changed(); }
  void RowUpdated(XiDbTableImp&, XiDbRowImp&, XiDbRowImp&) override { Changed(); }
  void RowDeleted(XiDbTableImp&, XiDbRowImp&) override { Changed(); }
  void TableRefreshed(XiDbTableImp&, XiDbRowImp*) override { Changed(); }

  const XiDbAccessRow& GetAccessRow() const { return accessRow_; }
  XiImp* GetOwner() const { return owner_; }

private:
  void Changed() {
    if (view_)
      view_->Refresh();
  }

  XiImp* owner_;            //!< not counted: the window outlives its rows
  XiDbAccessRow accessRow_; //!< the calculated row
  XiDbViewImp* view_;       //!< not counted: the view holds its clients
};
