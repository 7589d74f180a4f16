#include "client/browser/lists/XiBrColumnList.h"

XI_DEFINE_IDENTITY(XiBrColumnListImp)
