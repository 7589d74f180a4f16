#include "framework/XiResControlRegistration.h"

#include "core/XiStartup.h"
#include "framework/XiResTextEditor.h"

namespace {

XI_STARTUP_INITIALISER(XiStartupStage::Framework, &RegisterControlKinds);

} // namespace

void RegisterControlKinds() { RegisterResTextEditor(XiResTextEditorImp::kControlTypeId); }
