// What the units of the run-time list share inside this folder.
#pragma once

#include "framework/control/XiControl.h"
#include "xi/XiObject.h"
#include "xi/lm/LmRecord.h"

//! The attribute of columns whose cells take no focus.
inline constexpr int32_t kListNoFocusColumn = 0x4000;

//! The list manager of a created list; null before creation.
inline LM_RECORD* ListManagerOf(const XiControlImp& list) {
  XI_OBJ* object = list.GetXiObject();
  return object && object->type == XIT_LIST && object->v.list ? object->v.list->lm : nullptr;
}
