#include "reports/engine/XiRwQuery.h"

XI_DEFINE_IDENTITY(XiRwQueryImp)
