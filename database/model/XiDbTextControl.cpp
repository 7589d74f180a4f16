#include "database/model/XiDbTextControl.h"

XI_DEFINE_IDENTITY(XiDbTextControlImp)
XI_DEFINE_IDENTITY(XiDbStringControlImp)
XI_DEFINE_IDENTITY(XiDbStringControlSelectionImp)
