/*
 * Defines the identity of XiMakeInfoImp through the shared identity macro.
 */
#include "script/XiMakeInfo.h"

XI_DEFINE_IDENTITY(XiMakeInfoImp)
