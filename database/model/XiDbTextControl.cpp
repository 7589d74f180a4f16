#include "database/model/XiDbTextControl.h"

XI_DEFINE_IDENTITY(XiDbTextControlImp)
