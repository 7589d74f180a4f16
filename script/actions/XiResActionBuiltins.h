// Registration of the built-in function actions: string and number functions,
// date functions, conversions and character codes, and the file path search.
//
// The action registry must receive its ids in ascending order, and these ids
// interleave with those of other statements (Return, 1035, lies between
// Substring, 1033, and StringLength, 1063). The registration routine therefore
// registers them by ranges between its other registrations, e.g.
//
//   RegisterFlowActions();                        // up to 1030
//   RegisterBuiltinFunctionActions(1031, 1034);   // 1033
//   RegisterCallActions();                        // 1035
//   RegisterBuiltinFunctionActions(1036, 1999);   // 1063 and up
#pragma once

#include <cstdint>

//! The ids of the built-in function actions, ascending.
inline constexpr int32_t kBuiltinFunctionActionIds[] = {1033, 1063, 1067, 1071, 1072, 1090,
                                                        1091, 1102, 1682, 1839, 1840, 1841,
                                                        1842, 1843, 1844, 1877, 1878, 1879};

//! Registers the maker of the built-in function action with the id; nothing
//! for any other id.
void RegisterBuiltinFunctionAction(int32_t id);
//! Registers, in ascending order, every built-in function action whose id
//! lies from first to last.
void RegisterBuiltinFunctionActions(int32_t first, int32_t last);
