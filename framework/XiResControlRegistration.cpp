/*
 * Fills the factory lists with the framework's control kinds when the Framework start-up stage
 * runs. Lookups use the first record of an id, so a kind registered before RegisterControlKinds
 * runs keeps precedence over the one added here.
 */
#include "framework/XiResControlRegistration.h"

#include "core/XiStartup.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResTextEditor.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResField.h"
#include "framework/resdef/XiResWidgets.h"

namespace {

XI_STARTUP_INITIALISER(XiStartupStage::Framework, &RegisterControlKinds);

// Two records are needed because each lookup searches one list: a button must be found both among
// the button kinds and in the main list.
void RegisterButtonKind(int32_t id, XiResControlMaker maker) {
  RegisterResButtonFactory(id, maker);
  RegisterResClassFactory(id, maker);
}

void RegisterFieldKind(int32_t id, XiResControlMaker maker) {
  RegisterResFieldFactory(id, maker);
  RegisterResClassFactory(id, maker);
}

} // namespace

// Running this again appends duplicates, which lookups pass over. After ClearResClassFactories it
// has to run again before these kinds can be made.
void RegisterControlKinds() {
  using namespace xi_res_kinds;
  RegisterResScrollBar(kScrollBar);
  RegisterResClassFactory(kRectangle, &MakeResRectangle);
  RegisterResLine(kLine);
  RegisterResIcon(kIcon);
  RegisterResAnimation(kAnimation);
  RegisterResClassFactory(kFolderTabs, &MakeResFolderTabs);
  // This id comes from the editor class, not from xi_res_kinds, and the call supplies the maker
  // itself.
  RegisterResTextEditor(XiResTextEditorImp::kControlTypeId);
  RegisterResClassFactory(kHorizontalBox, &MakeResHorizontalBox);
  RegisterResClassFactory(kVerticalBox, &MakeResVerticalBox);
  RegisterResSpaceHolder(kSpaceHolder);
  RegisterResClassFactory(kLayeredBoxes, &MakeResLayeredBoxes);
  RegisterResClassFactory(kText, &MakeResText);
  RegisterFieldKind(kSlider, &MakeResSlider);
  RegisterResClassFactory(kGroup, &MakeResGroup);
  RegisterResClassFactory(kButtonContainer, &MakeResButtonContainer);
  RegisterButtonKind(kButton, &MakeResButton);
  RegisterButtonKind(kCheckBox, &MakeResCheckBox);
  RegisterResClassFactory(kForm, &MakeResForm);
  RegisterFieldKind(kField, &MakeResField);
  RegisterButtonKind(kRadioButton, &MakeResRadioButton);
  RegisterResClassFactory(kActiveX, &MakeResActiveX);
  RegisterResClassFactory(kShortcutBar, &MakeResShortcutBar);
  RegisterResClassFactory(kImage, &MakeResImage);
}
