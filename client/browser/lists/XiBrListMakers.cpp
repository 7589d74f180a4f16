#include "client/browser/lists/XiBrListMakers.h"

void RegisterListColumnMaker(int32_t columnTypeId, XiResControlMaker maker) {
  RegisterMakeInfo(XiResFactoryList::Columns, columnTypeId, maker);
}

XiControl MakeListColumn(int32_t columnTypeId, XiResNodeReader& reader, const XiHandle<XiImp>& list,
                         const XiHandle<XiImp>& itf) {
  return MakeByType(XiResFactoryList::Columns, columnTypeId, reader, list, itf);
}

bool HasListColumnMaker(int32_t columnTypeId) { return HasResFactory(XiResFactoryList::Columns, columnTypeId); }

void ClearListColumnMakers() { ClearResFactoryList(XiResFactoryList::Columns); }
