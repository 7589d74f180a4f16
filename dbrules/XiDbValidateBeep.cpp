/*
 * Routes the validators' beep through one replaceable function pointer, with XinBeep as fallback.
 */
#include "dbrules/XiDbValidateBeep.h"

#include "host/native/XinApp.h"

namespace {

XiDbBeepFunction beep = nullptr;

} // namespace

void SetValidateBeep(XiDbBeepFunction function) { beep = function; }

void ValidateBeep() {
  if (beep)
    beep();
  else
    XinBeep();
}
