// The count of changes to the variable lists of scopes.
//
// A lookup by name in a scope answers the same variable for as long as no
// scope's list gains or loses a variable, so a caller that keeps what a lookup
// found (a compiled member access of a script statement) compares the count it
// saw with this one instead of looking the name up again. Scripts run on the
// main thread only.
#pragma once

#include <cstdint>

//! Raised by every variable added to or removed from a scope's list and by
//! every scope made as a copy of another's list.
inline uint64_t scopeVariableChanges = 1;
