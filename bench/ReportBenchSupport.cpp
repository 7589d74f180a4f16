// The identities of the report benchmarks' query and block-opening line.
#include "bench/ReportBenchSupport.h"

namespace reportbench {

XI_DEFINE_IDENTITY(ViewQuery)
XI_DEFINE_IDENTITY(ViewBlockLine)

} // namespace reportbench
