/*
 * Shows the progress of a long operation in a small window and notes a request to cancel.
 * XiBrProgressBarImp takes the calls of the operation and holds the window; XiBrBarWindowImp keeps
 * the controls, the step, the last position and the cancelled flag. A shown change ends in
 * XinPendingEventsProcess, through which a press of the button can reach OnButton while the
 * operation is still running. With no native window, the position, step and maximum are still
 * stored.
 */
#include "client/browser/XiBrProgressBar.h"

#include "client/browser/XiBrInterface.h"
#include "framework/app/XiInterface.h"
#include "framework/controls/XiButton.h"
#include "framework/controls/XiText.h"
#include "framework/widgets/XiProgressBar.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"

#include <cstdio>
#include <cstring>

XI_DEFINE_IDENTITY(XiBrBarWindowImp)

namespace {

//! The interface's window option and kind.
constexpr int32_t kWindowOption = 1;
constexpr int32_t kWindowKind = 1;
//! The attribute of the two number texts.
constexpr int32_t kNumberAttribute = 16;
//! The definition option (property 1584) that a resource interface starts with on; the progress window has it off.
constexpr int32_t kDefinitionOption = 1584;

// Rectangles are given as top, left, bottom, right. The message lies at 0 to 8, position and
// detail at 8 to 16, bar and percentage at 16 to 24 and the button at 32 to 48. The bar ends at
// 328, which leaves 336 to 384 for the percentage.
XiHandle<XiInterfaceImp> MakeInterface(bool noCancel, const XiHandle<XiProgressBarImp>& made) {
  const XiHandle<XiBrInterfaceImp> itf(new XiBrInterfaceImp());
  if (noCancel)
    itf->SetDefinitionSwitch(false);
  itf->SetDefinitionFlag(true);
  itf->SetOption(kDefinitionOption, 0);
  const XiControl percent(new XiTextImp(XiBrBarWindowImp::kPercentId, XiRect(16, 336, 24, 384), "0%"));
  const XiControl message(new XiTextImp(XiBrBarWindowImp::kMessageId, XiRect(0, 8, 8, 384), ""));
  const XiControl position(new XiTextImp(XiBrBarWindowImp::kPositionId, XiRect(8, 8, 16, 160), "0"));
  const XiControl detail(new XiTextImp(XiBrBarWindowImp::kDetailId, XiRect(8, 168, 16, 328), ""));
  percent->SetAttribute(kNumberAttribute, true);
  position->SetAttribute(kNumberAttribute, true);
  for (const XiControl& control : {XiControl(made.Get()), percent, message, position, detail})
    itf->AddChild(control);
  if (!noCancel)
    itf->AddChild(XiControl(new XiButtonImp(XiBrBarWindowImp::kCancelId, XiString("Cancel"), XiRect(32, 160, 48, 240))));
  return XiHandle<XiInterfaceImp>(itf.Get());
}

// The format has to take a long, as %li does, because the value is cast to one. The longest
// int32_t text has 11 characters, so it fits the buffer.
XiString Formatted(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<long>(value));
  return XiString(text);
}

} // namespace

// The bar is made first and handed to the private constructor, so that the interface's child and
// bar_ are the same object.
XiBrBarWindowImp::XiBrBarWindowImp(bool noCancel)
    : XiBrBarWindowImp(XiHandle<XiProgressBarImp>(
                           new XiProgressBarImp(kBarId, 0, XiRect(16, 8, 24, 328))),
                       noCancel) {}

XiBrBarWindowImp::XiBrBarWindowImp(const XiHandle<XiProgressBarImp>& bar, bool noCancel)
    : XiWindowImp(MakeInterface(noCancel, bar)), bar_(bar.Get()) {}

XiBrBarWindowImp::~XiBrBarWindowImp() = default;

bool XiBrBarWindowImp::OnButton(const XiControl& control) {
  (void)XiWindowImp::OnButton(control);
  // Nothing here resets the flag, so a cancelled window stays cancelled.
  cancelled_ = 1;
  return true;
}

XiString XiBrBarWindowImp::GetControlText(int32_t id) const {
  const XiControl control = GetInterface()->FindControl(id);
  return control ? control->GetText() : XiString();
}

// Also false when no control has the id. SetMessage and SetDetail use the answer to process events
// only after a real change.
bool XiBrBarWindowImp::SetControlText(int32_t id, const XiString& text) {
  const XiControl control = GetInterface()->FindControl(id);
  if (!control || control->GetText() == text)
    return false;
  control->SetText(text);
  return true;
}

XiBrProgressBarImp::XiBrProgressBarImp(const XiString& title, bool noCancel, int32_t top, int32_t left)
    : window_(new XiBrBarWindowImp(noCancel)) {
  XiInterfaceImp& itf = *window_->GetInterface();
  itf.SetTitle(title);
  itf.SetWindowOption(kWindowOption);
  itf.SetWindowKind(kWindowKind);
  itf.SetDefinitionSwitch(false);
  // The window's size is the controls'; at 0, 0 it is centred on the main window.
  if (top != 0 || left != 0)
    itf.SetRequestedRect(XiRect(top, left, top, left));
  window_->SetTitle(title);
  // Without a host no window is made; the progress is kept all the same.
  if (XinMainWindowGet())
    (void)window_->Create();
}

// Only the first switch has an effect; the other two are ignored.
XiBrProgressBarImp::XiBrProgressBarImp(const XiString& title, bool first, bool, bool)
    : XiBrProgressBarImp(title, first, 0, 0) {}

XiBrProgressBarImp::~XiBrProgressBarImp() {
  if (window_->IsCreated() && !window_->IsClosed())
    (void)window_->Close(false);
}

// Integer division finds the step a position falls in. With step 100 and last position 200, 299
// gives 2 again and is dropped, while 300 gives 3 and is shown. With a maximum of 350, position
// 350 after 300 passes although both give 3. A dropped position is not stored, so GetPosition
// answers the last accepted one.
void XiBrProgressBarImp::SetPosition(int32_t position) {
  XiBrBarWindowImp& window = *window_;
  if (position / window.step == window.lastPosition / window.step && position != maximum_)
    return;
  window.lastPosition = position;
  if (!window.IsCreated())
    return;
  XiProgressBarImp& bar = window.GetBar();
  // Read before the bar moves, so that the percentage text is rewritten only when the number
  // changes.
  const int32_t percent = bar.GetPercent();
  bar.SetPosition(position);
  (void)window.SetControlText(XiBrBarWindowImp::kPositionId, Formatted("%li", position));
  if (bar.GetPercent() != percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%i%%", static_cast<int>(bar.GetPercent()));
    (void)window.SetControlText(XiBrBarWindowImp::kPercentId, XiString(text));
  }
  XinPendingEventsProcess();
}

void XiBrProgressBarImp::SetStep(int32_t step) {
  // The step divides every position: 0 or less would divide by zero or show backwards.
  if (step > 0)
    window_->step = step;
}

// The value is kept even without a window, since SetPosition and GetRange use it.
void XiBrProgressBarImp::SetMaximum(int32_t maximum) {
  maximum_ = maximum;
  if (window_->IsCreated())
    window_->GetBar().SetTotal(maximum);
}

void XiBrProgressBarImp::SetMessage(const XiString& text) {
  if (window_->IsCreated() && window_->SetControlText(XiBrBarWindowImp::kMessageId, text))
    XinPendingEventsProcess();
}

void XiBrProgressBarImp::SetDetail(const XiString& text) {
  if (window_->IsCreated() && window_->SetControlText(XiBrBarWindowImp::kDetailId, text))
    XinPendingEventsProcess();
}

// Compares with the native window's title when there is one, else with the stored title, and an
// unchanged title costs no repaint or event processing.
void XiBrProgressBarImp::SetTitle(const XiString& text) {
  XinWindow* native = window_->GetNativeWindow();
  const char* shown = native ? XinWindowTitleGet(native) : window_->GetTitle().GetText();
  if (shown && std::strcmp(shown, text.GetText()) == 0)
    return;
  window_->SetTitle(text);
  window_->SetNativeTitle(text);
  XinPendingEventsProcess();
}
