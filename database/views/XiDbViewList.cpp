/*
 * Looks views up by a linear scan in list order, so an earlier duplicate hides later ones.
 */
#include "database/views/XiDbViewList.h"

XI_DEFINE_IDENTITY(XiDbViewListImp)

XiDbView XiDbViewListImp::FindByName(const XiString& name) const {
  for (int32_t index = 0; index < Count(); ++index) {
    if (At(index)->GetName().Compare(name, 1) == 0)
      return At(index);
  }
  return XiDbView();
}
