/*
 * Gives the six test doubles declared in the two support headers their identity definitions in one
 * translation unit.
 */
#include "database/model/tests/DbTestSupport.h"

#include "database/model/tests/DbStoreSupport.h"

namespace dbtest {

XI_DEFINE_IDENTITY(EmptyRange)
XI_DEFINE_IDENTITY(FakeTable)
XI_DEFINE_IDENTITY(FakeDriver)
XI_DEFINE_IDENTITY(StoredRange)
XI_DEFINE_IDENTITY(StoredTable)
XI_DEFINE_IDENTITY(ListeningClient)

} // namespace dbtest
