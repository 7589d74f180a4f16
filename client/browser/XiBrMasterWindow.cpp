/*
 * Keeps a master window and its details in step although either side can change the list in the
 * middle of a call. The loops that close or show details therefore run over a copy: a detail that
 * closes comes back through Detach and RemoveDetail and erases its own entry. The list holds
 * handles to the details, while each detail points back without counting. Opening actions are only
 * collected while the resource is read and run in OnCreated.
 */
#include "client/browser/XiBrMasterWindow.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrMasterWindowImp)
XI_DEFINE_IDENTITY(XiBrDetailWindowImp)

namespace {

// While no maker is registered, ReadProperty still takes a Detail action as handled but stores
// nothing.
XiResActionMaker detailActionMaker = nullptr;

XiBrDetailWindowImp* DetailOf(XiWindowImp* window) {
  return window && window->IsKindOf(XiBrDetailWindowImp::StaticClassId()) ? static_cast<XiBrDetailWindowImp*>(window)
                                                                           : nullptr;
}

} // namespace

// ---- master windows

XiBrMasterWindowImp::XiBrMasterWindowImp(const XiString& name, const XiResAction& closeGroup,
                                         const XiResAction& opening)
    : XiBrWindowImp(XiWindow(), name, opening, closeGroup ? closeGroup->Clone() : XiResAction()) {}

XiBrMasterWindowImp::~XiBrMasterWindowImp() = default;

void XiBrMasterWindowImp::SetDetailActionMaker(XiResActionMaker maker) { detailActionMaker = maker; }

XiBrMasterWindow XiBrMasterWindowImp::Read(XiResNodeReader& reader, const XiString& name, const XiResAction& closeGroup,
                                           const XiResAction& opening) {
  // Held by a handle before the read, so that a temporary handle made while reading cannot be the
  // last one and delete the window.
  const XiBrMasterWindow window(new XiBrMasterWindowImp(name, closeGroup, opening));
  window->ReadWindow(reader);
  return window;
}

bool XiBrMasterWindowImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kDetailActionId: {
    if (const XiResAction action = detailActionMaker ? detailActionMaker(reader, XiResVariableContext(&GetContext()))
                                                     : XiResAction())
      detailActions_.push_back(action);
    return true;
  }
  case kSingleDetailId: singleDetail_ = reader.GetBool() ? 1 : 0; return true;
  default: return XiBrWindowImp::ReadProperty(reader);
  }
}

XiWindow XiBrMasterWindowImp::FindDetail(const XiString& name) const {
  // Nothing keeps titles unique; among equal ones the detail added first wins.
  for (const XiWindow& detail : details_)
    if (detail->GetTitle().Compare(name, 1) == 0)
      return detail;
  return XiWindow();
}

void XiBrMasterWindowImp::AddDetail(const XiWindow& detail) {
  if (!detail)
    return;
  // Runs before the new detail enters the list. The old buttons go off before the new ones go on,
  // so if both details share a title the buttons end up on.
  if (singleDetail_) {
    // A detail that closes leaves the list itself; one that refuses stays beside the new one.
    const std::vector<XiWindow> shown = details_;
    for (const XiWindow& other : shown) {
      // A hidden detail is passed over and stays in the list, still open.
      if (!other->IsVisible() || other->IsClosed())
        continue;
      BrInterface().SetDetailButtons(other->GetTitle(), false);
      (void)other->Close(false);
    }
  }
  if (XiBrDetailWindowImp* typed = DetailOf(detail.Get()))
    typed->SetMaster(this);
  details_.push_back(detail);
  BrInterface().SetDetailButtons(detail->GetTitle(), true);
}

void XiBrMasterWindowImp::RemoveDetail(const XiWindowImp* detail) {
  const auto found = std::find_if(details_.begin(), details_.end(),
                                  [detail](const XiWindow& entry) { return entry.Get() == detail; });
  if (found == details_.end())
    return;
  // The list's handle may be the last one; this one keeps the window alive for the title read
  // below.
  const XiWindow keep = *found;
  details_.erase(found);
  BrInterface().SetDetailButtons(keep->GetTitle(), false);
}

void XiBrMasterWindowImp::CloseDetails() {
  const std::vector<XiWindow> snapshot = details_;
  for (const XiWindow& detail : snapshot) {
    // Closing one detail may take others off the list, so each is looked up again first. The
    // snapshot's handles keep the compared addresses valid.
    const bool listed = std::any_of(details_.begin(), details_.end(),
                                    [&detail](const XiWindow& entry) { return entry.Get() == detail.Get(); });
    if (listed)
      (void)detail->Close(true); // a forced close is never refused
  }
}

void XiBrMasterWindowImp::DetachDetails() {
  // With a null master, a detail destroyed later skips both its close script and Detach in
  // OnDestroy.
  for (const XiWindow& detail : details_)
    if (XiBrDetailWindowImp* typed = DetailOf(detail.Get()))
      typed->SetMaster(nullptr);
  details_.clear();
}

void XiBrMasterWindowImp::OnClose() {
  XiBrWindowImp::OnClose();
  CloseDetails();
}

void XiBrMasterWindowImp::Show(bool visible) {
  const std::vector<XiWindow> details = details_;
  for (const XiWindow& detail : details)
    detail->Show(visible);
  XiBrWindowImp::Show(visible);
}

// The first refusal settles the answer: false for a normal close, true for a forced one. The
// remaining details and the base class are then not asked.
bool XiBrMasterWindowImp::CanClose(bool force) {
  const std::vector<XiWindow> details = details_;
  for (const XiWindow& detail : details)
    if (!detail->CanClose(force))
      return force;
  return XiBrWindowImp::CanClose(force);
}

void XiBrMasterWindowImp::OnCreated() {
  // An opening action may close this window; the handle keeps the object alive until the method
  // returns.
  const XiBrMasterWindow keep(this);
  XiBrWindowImp::OnCreated();
  if (IsClosed())
    return;
  const std::vector<XiResAction> actions = detailActions_;
  for (const XiResAction& action : actions) {
    action->Bind(GetContext());
    (void)action->Execute(GetContext(), XiValue()); // each detail reports its own failure
    // If the second of three actions closes the master, the third does not run and the window is
    // not raised.
    if (IsClosed())
      return;
  }
  if (XinWindow* native = GetNativeWindow()) {
    XinWindowRaise(native);
    XinWindowFocusSet(native);
  }
}

void XiBrMasterWindowImp::OnDestroy() {
  const XiBrMasterWindow keep(this);
  DetachDetails();
  XiBrWindowImp::OnDestroy();
}

bool XiBrMasterWindowImp::OnSize(XiSizeEvent& event) {
  const uint8_t minimized = event.minimized ? 1 : 0;
  // A resize without a change of state goes straight to the base class. Going from 0 to 1 gives
  // show = false, from 1 to 0 show = true.
  if (minimized != minimized_) {
    // The value applied is the master's previous state: details hide as it minimizes and show as it is
    // restored. The new state is noted first: showing a detail may size the master again meanwhile.
    const bool show = minimized_ != 0;
    minimized_ = minimized;
    const std::vector<XiWindow> details = details_;
    for (const XiWindow& detail : details)
      detail->Show(show);
  }
  return XiBrWindowImp::OnSize(event);
}

// ---- detail windows

XiBrDetailWindow XiBrDetailWindowImp::Read(XiResNodeReader& reader, const XiString& name, const XiResAction& closeGroup,
                                           const XiResAction& opening) {
  const XiBrDetailWindow window(new XiBrDetailWindowImp(name, closeGroup, opening));
  window->ReadWindow(reader);
  return window;
}

void XiBrDetailWindowImp::Detach() {
  // Both OnClose and OnDestroy come here. The flag is set before the master is called, so a second
  // or nested call does nothing.
  if (detached_ || !master_.Get())
    return;
  detached_ = 1;
  master_->RemoveDetail(this);
}

void XiBrDetailWindowImp::OnClose() {
  // Leaves the master's list first, then the inherited step closes this window's own details.
  Detach();
  XiBrMasterWindowImp::OnClose();
}

void XiBrDetailWindowImp::OnDestroy() {
  const XiBrDetailWindow keep(this);
  if (master_.Get()) {
    // Also after a forced close: a detail closed with its master still tells its close script.
    if (const XiResAction script = GetCloseScript()) {
      // Dropped before it runs, so nothing the script sets off can find and run it again; the
      // local handle keeps it alive meanwhile.
      DropCloseScript();
      (void)script->Execute(GetContext(), XiValue()); // the detail goes whatever it answers
    }
    Detach();
  }
  // Cleared only after the script has run, so the script still finds the master in place.
  master_.Assign(nullptr);
  XiBrMasterWindowImp::OnDestroy();
}
