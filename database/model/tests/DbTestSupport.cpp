#include "database/model/tests/DbTestSupport.h"

namespace dbtest {

XI_DEFINE_IDENTITY(EmptyRange)
XI_DEFINE_IDENTITY(FakeTable)
XI_DEFINE_IDENTITY(FakeDriver)

} // namespace dbtest
