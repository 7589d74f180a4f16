// The one benchmark program's hooks: work that runs after every chosen benchmark
// has run (tables of open stores closed before the statics they use go away),
// and a failure that makes the program end non-zero (a comparison whose two
// sides gave different answers).
#pragma once

#include <functional>

namespace benchprogram {

//! Runs `hook` after the benchmarks, in the order of registration; answers true, for
//! registration from a namespace-scope initializer.
bool AtEnd(std::function<void()> hook);

//! Marks the run failed: the program ends with exit code 1.
void Fail();

} // namespace benchprogram
