/*
 * Sounds the beep through one replaceable function pointer, with the system's as fallback.
 */
#include "client/browser/XiBrBeep.h"

#include "host/native/XinApp.h"

namespace {

XiBrBeepFunction installed = nullptr;

} // namespace

void XiBrSetBeep(XiBrBeepFunction beep) { installed = beep; }

void XiBrBeep() {
  if (installed)
    installed();
  else
    XinBeep();
}
