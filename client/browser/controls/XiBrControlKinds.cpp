/*
 * Gives the startup sequence one function that enters the browser's form and field makers under
 * the framework's own kind ids.
 */
#include "client/browser/controls/XiBrControlKinds.h"

#include "client/browser/controls/XiBrField.h"
#include "client/browser/controls/XiBrForm.h"
#include "core/XiStartup.h"
#include "framework/XiResControlRegistration.h"

void RegisterBrowserControlKinds() {
  XiBrFormImp::Register(xi_res_kinds::kForm);
  XiBrFieldImp::Register(xi_res_kinds::kField);
}

// The client's stage runs before the framework's.
XI_STARTUP_INITIALISER(XiStartupStage::Client, &RegisterBrowserControlKinds);
