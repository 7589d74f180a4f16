#include "database/views/tests/DbViewSupport.h"

namespace dbviewtest {

XI_DEFINE_IDENTITY(CountingRange)
XI_DEFINE_IDENTITY(CountingTable)

} // namespace dbviewtest
