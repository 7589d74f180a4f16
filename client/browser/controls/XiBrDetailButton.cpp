#include "client/browser/controls/XiBrDetailButton.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrWindow.h"
#include "framework/XiResControlFactory.h"

#include <vector>

XI_DEFINE_IDENTITY(XiBrDetailButtonImp)

namespace {

//! The detail buttons read for browser interfaces; a button leaves the list when it dies.
std::vector<XiBrDetailButtonImp*> detailButtons;

//! Opening and closing a window follow its buttons by the exact name, letter case included
//! (the button's own lookup of its window ignores case).
bool SameWindowName(const XiString& a, const XiString& b) { return !a.IsEmpty() && a.Compare(b, 0) == 0; }

//! Unchecks the window's detail buttons when the window closes.
class DetailWindowWatch : public XiNotifyCloseClientImp {
public:
  explicit DetailWindowWatch(const XiString& name) : name_(name) {}
  void OnWindowClosed() override { XiBrUpdateDetailButtons(name_, false); }

private:
  XiString name_;
};

} // namespace

void XiBrAddDetailButton(XiBrDetailButtonImp& button) { detailButtons.push_back(&button); }

void XiBrUpdateDetailButtons(const XiString& windowName, bool open) {
  // A button's stored state may run a refresh that makes or drops buttons: work on a held snapshot.
  std::vector<XiControl> matching;
  for (XiBrDetailButtonImp* button : detailButtons)
    if (!button->IsTornDown() && SameWindowName(button->GetDetailWindowName(), windowName))
      matching.emplace_back(button);
  for (const XiControl& button : matching)
    static_cast<XiBrDetailButtonImp&>(*button).SetCheckedAndStore(open);
}

void XiBrWatchDetailWindow(const XiWindow& window) {
  if (!window || window->GetTitle().IsEmpty())
    return;
  window->AddCloseClient(XiHandle<XiNotifyCloseClientImp>(new DetailWindowWatch(window->GetTitle())));
  XiBrUpdateDetailButtons(window->GetTitle(), true);
}

XiBrDetailButtonImp::~XiBrDetailButtonImp() {
  std::erase(detailButtons, this);
  if (interface_)
    interface_->UnregisterDetailButton(*this);
}

void XiBrDetailButtonImp::Register(int32_t controlTypeId) {
  RegisterResClassFactory(controlTypeId, &Make);
  XiBrSetOpenedWindowWatch(&XiBrWatchDetailWindow);
}

XiControl& XiBrDetailButtonImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                     const XiHandle<XiImp>& itf) {
  // Held first: the handles taken while reading must not destroy the button.
  const XiHandle<XiBrDetailButtonImp, XiControl> button(new XiBrDetailButtonImp());
  if (reader.ExpectComposite()) {
    if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId())) {
      XiBrAddDetailButton(*button);
      button->interface_ = static_cast<XiBrInterfaceImp*>(itf.Get());
      button->interface_->RegisterDetailButton(*button);
    }
    const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
    while (reader.Next()) {
      if (!button->ReadProperty(reader, itf, scope))
        (void)reader.ReportUnexpectedProperty();
    }
  }
  result = XiControl(button.Get());
  return result;
}

bool XiBrDetailButtonImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf,
                                       const XiResVariableContext& scope) {
  if (reader.GetPropertyId() != kWindowNameId)
    return XiBrCheckBoxImp::ReadProperty(reader, itf, scope);
  windowName_ = reader.GetName();
  return true;
}

XiWindow XiBrDetailButtonImp::FindDetailWindow() const {
  return windowName_.IsEmpty() ? XiWindow() : XiWindowImp::FindByTitle(windowName_);
}

void XiBrDetailButtonImp::OnButton(const XiControl&) {
  const XiControl hold(this);
  if (ToggleAndStore()) {
    RunActions(); // they open the window
    return;
  }
  const XiWindow window = FindDetailWindow();
  // A window that refuses to close stays open: its button shows that again, and its bound value says
  // so too, since scripts read that value to learn whether the window is open.
  if (window && !window->Close(false))
    SetCheckedAndStore(true);
}

void XiBrDetailButtonImp::SetVisible(bool visible) {
  if (const XiWindow window = FindDetailWindow())
    window->Show(visible);
  XiBrCheckBoxImp::SetVisible(visible);
}
