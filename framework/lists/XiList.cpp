#include "framework/lists/XiList.h"

#include "host/native/XinApp.h"
#include "xi/XiDefs.h"

XI_DEFINE_IDENTITY(XiListImp)
XI_DEFINE_IDENTITY(XiColumnImp)
XI_DEFINE_IDENTITY(XiRowImp)
XI_DEFINE_IDENTITY(XiCellImp)

namespace {

constexpr int32_t kExclusiveAfterCreation = 18191;
constexpr int32_t kSetExclusiveAfterCreation = 18195;

} // namespace

XiListImp::XiListImp(int32_t id, int32_t v, int32_t h, int32_t height)
    : XiControlImp(xi_add_list_def(nullptr, id, v, h, height, XI_ATR_VISIBLE | XI_ATR_ENABLED, 0, 0, 0, 0, 0, 0)) {}

void XiListImp::MakeRowControl(XiHandle<XiRowImp>& out, XI_OBJ* row) {
  out = row ? XiHandle<XiRowImp>(new XiRowImp(*row)) : XiHandle<XiRowImp>();
}

bool XiListImp::GetExclusiveFlag() {
  if (IsCreated()) {
    XinError(kExclusiveAfterCreation, 0, 0);
    return false;
  }
  return exclusive_ != 0;
}

void XiListImp::SetExclusiveFlag(bool on) {
  if (IsCreated()) {
    XinError(kSetExclusiveAfterCreation, 0, 0);
    return;
  }
  exclusive_ = on ? 1 : 0;
}

XiColumnImp::XiColumnImp(int32_t id, int32_t width, int32_t textSize, const char* heading)
    : XiControlImp(xi_add_column_def(nullptr, id, XI_ATR_VISIBLE | XI_ATR_ENABLED, id, width, textSize, heading)) {}

void XiColumnImp::MakeCellControl(XiHandle<XiCellImp>& out, XI_OBJ* cell) {
  out = cell ? XiHandle<XiCellImp>(new XiCellImp(*cell)) : XiHandle<XiCellImp>();
}

XiRowImp::XiRowImp(const XI_OBJ& row) : XiControlImp(nullptr), row_(row) {}

XiCellImp::XiCellImp(const XI_OBJ& cell) : XiControlImp(nullptr), cell_(cell) {}

XiControl XiCellImp::GetColumn() const {
  XiControlImp* list = OfObject(cell_.parent);
  return list ? list->GetChild(cell_.v.cell.column) : XiControl();
}

XiControl XiControlOfObject(XI_OBJ* object) {
  if (!object)
    return XiControl();
  if (object->type == XIT_CELL) {
    XiControlImp* list = XiControlImp::OfObject(object->parent);
    const XiControl column = list ? list->GetChild(object->v.cell.column) : XiControl();
    if (!column || !column->IsKindOf(XiColumnImp::StaticClassId()))
      return column;
    XiHandle<XiCellImp> cell;
    static_cast<XiColumnImp*>(column.Get())->MakeCellControl(cell, object);
    return XiControl(cell.Get());
  }
  if (object->type == XIT_ROW) {
    XiControlImp* list = XiControlImp::OfObject(object->parent);
    if (!list || !list->IsKindOf(XiListImp::StaticClassId()))
      return XiControl(list);
    XiHandle<XiRowImp> row;
    static_cast<XiListImp*>(list)->MakeRowControl(row, object);
    return XiControl(row.Get());
  }
  return XiControl(XiControlImp::OfObject(object));
}
