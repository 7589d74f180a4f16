/*
 * One function-local static, built on first use; resetting assigns a fresh value.
 */
#include "host/native/XinHostState.h"

XinHostState& XinHost() {
  static XinHostState state;
  return state;
}

void XinHostReset() {
  XinHost() = XinHostState{};
}
