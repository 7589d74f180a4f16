/*
 * Keeps one process-wide hook in a function-local static, null until set, and runs it only when
 * present.
 */
#include "resources/project/XiResWaitCursor.h"

namespace {

XinWaitCursorHook& Hook() {
  static XinWaitCursorHook hook = nullptr;
  return hook;
}

} // namespace

void XinSetWaitCursorHook(XinWaitCursorHook hook) { Hook() = hook; }

XinWaitCursorHook XinGetWaitCursorHook() { return Hook(); }

void XiResRunWaitCursorHook() {
  if (Hook())
    Hook()();
}
