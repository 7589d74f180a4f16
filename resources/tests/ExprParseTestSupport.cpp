/*
 * Supplies the out-of-class identity definition that the FakeCall class relies on.
 */
#include "resources/tests/ExprParseTestSupport.h"

namespace exprtest {

XI_DEFINE_IDENTITY(FakeCall)

} // namespace exprtest
