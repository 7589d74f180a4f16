#include "client/app/tests/AppTestSupport.h"

namespace apptest {

XI_DEFINE_IDENTITY(EmptyRange)
XI_DEFINE_IDENTITY(MemoryTable)
XI_DEFINE_IDENTITY(ChangeRecorder)

} // namespace apptest
