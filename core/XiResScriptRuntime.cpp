/*
 * Defines the identities that the header's XI_CHAINED_IDENTITY lines declare.
 */
#include "core/XiResScriptRuntime.h"

XI_DEFINE_IDENTITY(XiResVariableImp)
XI_DEFINE_IDENTITY(XiResValueObjectImp)
