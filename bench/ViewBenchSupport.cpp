// The identities of the views' tests' counting table and range, which the view benchmarks use.
#include "bench/ViewBenchSupport.h"

namespace dbviewtest {

XI_DEFINE_IDENTITY(CountingRange)
XI_DEFINE_IDENTITY(CountingTable)

} // namespace dbviewtest
