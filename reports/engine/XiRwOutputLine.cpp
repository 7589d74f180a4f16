#include "reports/engine/XiRwOutputLine.h"

XI_DEFINE_IDENTITY(XiRwOutputLineImp)
XI_DEFINE_IDENTITY(XiRwOutputColumnImp)
