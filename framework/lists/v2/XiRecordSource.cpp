/*
 * Defines the identity for XiRecordSourceImp, whose record methods are all pure virtual.
 */
#include "framework/lists/v2/XiRecordSource.h"

XI_DEFINE_IDENTITY(XiRecordSourceImp)
