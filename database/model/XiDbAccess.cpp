#include "database/model/XiDbAccess.h"

#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiDbSetImp)

XiDbRange XiDbSetImp::MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable) { return XiDbRange(); }
