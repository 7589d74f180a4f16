// What the units of the run-time list share inside this folder.
#pragma once

#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"
#include "framework/control/XiControl.h"
#include "xi/XiObject.h"
#include "xi/lm/LmRecord.h"

#include <vector>

//! The attribute of columns whose cells take no focus.
inline constexpr int32_t kListNoFocusColumn = 0x4000;

//! The application's pending work (the windows follow the changes made so far); nothing without one.
void ListProcessPending();

//! The list manager of a created list; null before creation.
inline LM_RECORD* ListManagerOf(const XiControlImp& list) {
  XI_OBJ* object = list.GetXiObject();
  return object && object->type == XIT_LIST && object->v.list ? object->v.list->lm : nullptr;
}

//! Whether the two main rows hold the same record by the table's primary key (false without a key).
inline bool ListSameRecord(XiDbTableImp& table, const XiDbRowImp& first, const XiDbRowImp& second) {
  const XiDbKey key = table.GetPrimaryKey();
  return key && first.CompareBySortOrder(key->GetFields(), second) == 0;
}

//! The main row's column of every key field of the view, in order (-1 for a field the table lacks).
inline std::vector<int32_t> KeyColumns(XiDbViewImp& view, const XiDbTableImp& main) {
  std::vector<int32_t> columns;
  XiTypedArrayIter<XiDbIndexField> fields = view.GetKeyFieldIterator();
  for (bool more = fields.First(); more; more = fields.Next())
    columns.push_back(main.FindFieldIndex((*fields.CurrentSlot())->GetField()->GetName()));
  return columns;
}
