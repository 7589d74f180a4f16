// The view client of a calculated row: when a table of the view changes, the
// view reads again and the calculated row takes the view's first record at
// once (the change cycle repositions it only when the view's filter names a
// changed variable, so it would otherwise show the old record). Every kind of
// change is followed, not only a reload: the view passes a single record's
// insert, update or delete on as such, and any of them can change which record
// comes first. The row keeps no saved row: a calculated row is never edited
// and never counts as changed, so there is nothing to tell its fresh values
// apart from.
#pragma once

#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbRowGroup.h"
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
    if (!view_ || !accessRow_)
      return;
    view_->Refresh();
    XiDbRowGroup group(new XiDbRowGroupImp(accessRow_));
    // A view without records leaves the row empty, as when the window bound it.
    if (!view_->First(group) && accessRow_->GetRow())
      accessRow_->GetRow()->Clear();
  }

  XiImp* owner_;            //!< not counted: the window outlives its rows
  XiDbAccessRow accessRow_; //!< the calculated row
  XiDbViewImp* view_;       //!< not counted: the view holds its clients
};
