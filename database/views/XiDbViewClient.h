// The change client of a view: registered with the tables of the view's row
// group, it hands every change it hears of to the view. The view owns it;
// the client points back without owning the view.
#pragma once

#include "core/BlockPool.h"
#include "database/model/XiDbRange.h"

class XiDbViewImp;

class XiDbViewClientImp : public XiDbClientImp, public XiPooled<XiDbViewClientImp, 25> {
  XI_ROOT_IDENTITY(XiDbViewClientImp)
public:
  explicit XiDbViewClientImp(XiDbViewImp* view) : view_(view) {}
  ~XiDbViewClientImp() override = default;

  void RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) override;
  void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  void RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) override;
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) override;
  void TableClosed() override;
  //! The access rows that depend on the main row follow the changed record,
  //! so that the view's condition may name joined rows.
  void BeforeConditionCheck() override;

  XiDbViewImp* GetView() const { return view_; }

private:
  XiDbViewImp* view_; //!< not counted: the view owns its client
};
