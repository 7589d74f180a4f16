// The filter field (3183): a data-entry field that shows the filter of a named
// view as script text, and shows it again whenever the view is read again
// (through a view client of its own). 3350 names the view (3152 too, refused
// with 3079 after a 3350); the other properties are the field's.
#pragma once

#include "client/browser/browse/XiBrFieldFilter.h"
#include "client/browser/controls/XiBrField.h"
#include "database/model/XiDbRange.h"

class XiBrFieldFilterImp;

//! The filter field's client of its view: a re-read view shows its filter again.
class XiBrFieldFilterClientImp : public XiDbClientImp {
  XI_ROOT_IDENTITY(XiBrFieldFilterClientImp)
public:
  explicit XiBrFieldFilterClientImp(XiBrFieldFilterImp* field) : field_(field) {}
  void RowInserted(XiDbTableImp&, XiDbRowImp&) override {}
  void RowUpdated(XiDbTableImp&, XiDbRowImp&, XiDbRowImp&) override {}
  void RowDeleted(XiDbTableImp&, XiDbRowImp&) override {}
  void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) override;

private:
  XiBrFieldFilterImp* field_; //!< not counted: the field owns the client
};

class XiBrFieldFilterImp : public XiBrFieldImp {
  XI_CHAINED_IDENTITY(XiBrFieldFilterImp, XiBrFieldImp)
public:
  static constexpr int32_t kTypeId = 3183;

  XiBrFieldFilterImp() = default;
  //! The client leaves the view first.
  ~XiBrFieldFilterImp() override;

  static void Register(int32_t typeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader) override;
  //! The field's opening, then the view bound (2029 when none) and its filter shown, the client added.
  void Open() override;
  //! The view's filter as script text; the empty text without a filter or a view.
  void ShowViewFilter();
  const XiDbView& GetView() const { return view_; }

private:
  XiBrViewNameArgument viewName_;
  XiDbView view_;
  XiHandle<XiBrFieldFilterClientImp> client_;
  uint8_t viewNameSet_ = 0;
};
