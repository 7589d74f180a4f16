/*
 * Builds the window's form, text field and two buttons, fills in the text and records how the
 * window was left. The controls are made before the window object itself, so the text waits in
 * text_ until creation and is then put into the field found by its id. A button settles the answer
 * first and closes the window afterwards.
 */
#include "client/browser/application/AnalysisWindow.h"

#include "framework/app/XiInterface.h"
#include "framework/controls/XiButton.h"
#include "framework/controls/XiField.h"

XI_DEFINE_IDENTITY(AnalysisWindowImp)

namespace {

// The interface's window option and the text field's size in form units. The
// window is centred on the main window (option 1) and its caller waits for its
// close.
constexpr int32_t kWindowOption = 1;
constexpr int32_t kFieldLeft = 8;
constexpr int32_t kFieldTop = 8;
constexpr int16_t kFieldWidth = 400;
constexpr int32_t kFieldLines = 40;
constexpr int32_t kFieldOption = 1;
constexpr int32_t kButtonsOrientation = 1;

// A free function, because it runs as the base class's argument, before text_ and cancelled_
// exist.
XiHandle<XiInterfaceImp> MakeInterface() {
  XiHandle<XiInterfaceImp> itf(new XiInterfaceImp(1));
  itf->SetWindowOption(kWindowOption);
  itf->SetDefinitionSwitch(false);
  itf->SetDefinitionFlag(true);
  itf->SetTitle(XiString(AnalysisWindowImp::kTitle));
  const XiControl form(new XiFormImp(AnalysisWindowImp::kFormId));
  XiPoint origin;
  origin.Init(kFieldLeft, kFieldTop);
  XiHandle<XiFieldImp> field(new XiFieldImp(AnalysisWindowImp::kTextId, origin, kFieldWidth, AnalysisWindowImp::kTextSize));
  field->SetHeight(kFieldLines);
  field->SetFieldOption(kFieldOption);
  form->AddChild(XiControl(field.Get()));
  itf->AddChild(form);
  const XiControl buttons(new XiButtonContainerImp(AnalysisWindowImp::kButtonsId, XiRect(8, 416, 32, 500),
                                                   kButtonsOrientation));
  XiHandle<XiButtonImp> next(new XiButtonImp(AnalysisWindowImp::kContinueId, XiString("Continue"), XiRect()));
  next->SetDefault(true);
  buttons->AddChild(XiControl(next.Get()));
  buttons->AddChild(XiControl(new XiButtonImp(AnalysisWindowImp::kCancelId, XiString("Cancel"), XiRect())));
  itf->AddChild(buttons);
  return itf;
}

} // namespace

AnalysisWindowImp::AnalysisWindowImp(const XiString& text) : XiWindowImp(MakeInterface()), text_(text) {}

AnalysisWindowImp::~AnalysisWindowImp() = default;

void AnalysisWindowImp::OnCreated() {
  XiWindowImp::OnCreated();
  // Without an interface or the field the window stays empty, and the text remains available
  // through GetText.
  const XiControl field = GetInterface() ? GetInterface()->FindControl(kTextId) : XiControl();
  if (field)
    field->SetText(text_);
}

bool AnalysisWindowImp::OnButton(const XiControl& control) {
  // Cleared before Close, so a caller waiting for the close reads the final answer. Cancel or a
  // null control leaves it at 1.
  if (control && control->GetId() == kContinueId)
    cancelled_ = 0;
  (void)Close(false);
  return true;
}
