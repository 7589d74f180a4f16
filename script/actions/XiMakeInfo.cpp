#include "script/actions/XiMakeInfo.h"

XI_DEFINE_IDENTITY(XiMakeInfoImp)
