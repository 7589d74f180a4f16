#include "platform/XinHost.h"

namespace {
// Constant-initialised, so the slot is valid before any start-up initialiser runs.
constinit XinHostApplication* hostApplication = nullptr;
} // namespace

void XinHostApplicationSet(XinHostApplication* application) { hostApplication = application; }

XinHostApplication* XinHostApplicationGet() { return hostApplication; }

void XinBeginWaitCursor() {
  if (!hostApplication || hostApplication->IsWaitCursorShown())
    return;
  hostApplication->BeginWaitCursor();
}
