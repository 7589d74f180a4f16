/*
 * Defines the identity of CountedTable outside the header that declares it.
 */
#include "database/optimizer/tests/DbOptTestSupport.h"

namespace opttest {

XI_DEFINE_IDENTITY(CountedTable)

} // namespace opttest
