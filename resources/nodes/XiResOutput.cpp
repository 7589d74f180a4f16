#include "resources/nodes/XiResOutput.h"

XI_DEFINE_IDENTITY(XiResOutputImp)

bool XiResOutputImp::WriteInclude(const XiString&) { return false; }

bool XiResOutputImp::WriteExprItem(uint8_t, int32_t, const void*) { return false; }

bool XiResOutputImp::WriteExprList(const XiResNode&) { return false; }
