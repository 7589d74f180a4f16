// The browser interface's events: binding and opening the window, the close
// question, focus changes and the focus checks, the record, pending-changes,
// before-copy and hide groups, the saved layout of the window, the test
// recorder's description, the window's messages and its pop-up menus.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrCopyDefinition.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrTestController.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/XiBrMenuRules.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiResElementWriter.h"
#include "core/XiStringTableList.h"
#include "framework/lists/XiColumn.h"
#include "framework/resdef/XiResProperties.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinGeometry.h"
#include "resources/project/XiResProject.h"
#include "xi/XiInterface.h"
#include "xi/ctl/XiFocus.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kPopupMenuKind = 3627;
constexpr const char* kPopupMenuLabel = "PopupMenu";
// The saved sides of the window and the saved state of one control.
constexpr int32_t kTopId = 1513;
constexpr int32_t kLeftId = 1514;
constexpr int32_t kBottomId = 1515;
constexpr int32_t kRightId = 1516;
constexpr int32_t kControlStateId = 3170;
// The description's elements.
constexpr int32_t kNameElement = 1812;
constexpr int32_t kOptionElement = 1708;
constexpr int32_t kKindElement = 1573;
constexpr int32_t kTitleElement = 1572;
//! The keyword of each window option (0 to 4) and of each window kind (0 to 6).
constexpr int32_t kOptionKeywords[] = {1709, 1710, 1579, 1711, 1863};
constexpr int32_t kKindKeywords[] = {1580, 1520, 1011, 1744, 1587, 1804, 1561};
//! Where the context-menu key shows the window's menu.
constexpr int32_t kKeyMenuInset = 5;

// One interface at a time runs its focus-change group; a change meanwhile (in any window) is
// kept as one pending run of the interface that runs.
uint8_t focusGroupRunning = 0;
uint8_t focusChangePending = 0;

//! A value element, its value left out when there is none. It is not ended: End closes the open
//! composite, which would end the layout or the description there.
bool WriteValueElement(XiResElementWriter& writer, int32_t id, const XiValue& value) {
  return writer.BeginById(id) && (!value || writer.AddValue(value));
}

//! The keyword of the index in the table; 0 outside it.
template <size_t N>
int32_t KeywordAt(const int32_t (&keywords)[N], int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < N ? keywords[index] : 0;
}

} // namespace

XiResActionStatus XiBrInterfaceImp::RunGroup(GroupSlot slot, const XiValue& result) {
  return GetGroup(slot).ExecuteIfSet(*context_, result);
}

void XiBrInterfaceImp::Bind() {
  if (titleArgument_.GetSourceExpression() && !titleArgument_.Bind(*context_))
    titleArgument_.SetExpression(XiExpr());
  for (const GroupSlot slot : {kPendingChanges, kBeforeCopy, kClose, kRecord, kFocusChange, kOpen, kAfterOpen, kHide})
    GetGroup(slot).BindIfSet(*context_);
  focusChangeBound_ = GetGroup(kFocusChange) ? 1 : 0;
  for (const XiBrChange& rule : rules_)
    rule->Bind(*context_);
  for (const XiPrint& print : prints_)
    print->Prepare(context_.Get(), this);
  bound_ = 1;
  // The controls bind before the sets: a list's view takes its filter when the list binds, and a
  // set of lists kept in step compares their filters (3272), which it could not do before.
  WalkControls()->Bind(*context_);
  // What binding a set does to its lists (widths, left columns) is not offered to the sets again.
  syncBusy_ = 1;
  BindSyncSets();
  syncBusy_ = 0;
}

void XiBrInterfaceImp::Open() {
  const XiBrInterface keep(this);
  EvaluateTitle();
  ApplyCopyDefinitions();
  // An abort stops the opening only when it closed the window.
  if (RunGroup(kOpen) == XiResActionStatus::Abort &&
      (IsTornDown() || (GetXiObject() && xi_itf_closing_is(GetXiObject()))))
    return;
  WalkControls()->Open();
  (void)RunGroup(kAfterOpen); // the last step: whatever it answers, the opening is over
}

void XiBrInterfaceImp::ApplyCopyDefinitions() {
  for (const std::unique_ptr<XiBrDefineCopy>& definition : copyDefinitions_) {
    bool accept = false; // the window's own definitions leave no accepting to an opener
    definition->Apply(*context_, *context_, accept);
  }
}

bool XiBrInterfaceImp::QueryClose(bool force) {
  if (force)
    return true;
  RunPendingChangesGroup();
  if (!GetGroup(kClose))
    return true;
  const XiValue result = XiValue::InitFromBool(1);
  const XiResActionStatus status = RunGroup(kClose, result);
  if (status == XiResActionStatus::Abort)
    return false;
  return !(status == XiResActionStatus::Return && !result.AsBool());
}

void XiBrInterfaceImp::OnFocusChanged() {
  if (!GetGroup(kFocusChange) || !focusChangeBound_ || IsTornDown())
    return;
  if (focusGroupRunning) {
    focusChangePending = 1;
    return;
  }
  const XiBrInterface keep(this);
  focusGroupRunning = 1;
  (void)RunGroup(kFocusChange);
  focusGroupRunning = 0;
  if (focusChangePending) {
    focusChangePending = 0;
    OnFocusChanged();
  }
}

bool XiBrInterfaceImp::CheckFocus() {
  if (!focusCheck_ || !IsCreated())
    return true;
  const XiControl focus = GetFocusControl();
  if (!focus || IsFocusChanging())
    return true;
  if (const XiBrHook hook = XiBrHookImp::Of(*focus); hook && !hook->WantsLeaveCheck())
    return true;
  return xi_check_focus(GetXiObject()) != 0;
}

bool XiBrInterfaceImp::BounceFocus() {
  if (!focusCheck_ || !IsCreated())
    return true;
  const XiControl focus = GetFocusControl();
  if (!focus || IsFocusChanging())
    return true;
  // The hook knows whether its control holds an edit that is not stored yet.
  const XiBrHook hook = XiBrHookImp::Of(*focus);
  if (!hook || !hook->WantsLeaveCheck())
    return true;
  // A cell's edit is stored by its list taking the focus back, not by the cell copy.
  const XiControl target =
      focus->IsKindOf(XiCellImp::StaticClassId()) ? static_cast<XiCellImp&>(*focus).GetListHandle() : focus;
  if (!target || !SetFocus(0))
    return false;
  return target->SetFocus(0);
}

void XiBrInterfaceImp::OnRecordLoaded() { (void)RunGroup(kRecord); }

void XiBrInterfaceImp::RunPendingChangesGroup() {
  if (GetGroup(kPendingChanges) && context_->HasModifiedRows())
    (void)RunGroup(kPendingChanges);
}

void XiBrInterfaceImp::RunBeforeCopyGroup() {
  if (GetGroup(kBeforeCopy) && context_->HasModifiedRows())
    (void)RunGroup(kBeforeCopy);
}

void XiBrInterfaceImp::RunHideGroup(bool shown) {
  if (shown || !GetGroup(kHide))
    return;
  (void)RunGroup(kHide);
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->Refresh();
}

XiRect XiBrInterfaceImp::StateRect() const {
  XiWindowImp* window = GetWindow();
  if (!window || !window->GetNativeWindow())
    return XiRect();
  const XiRect client = window->GetClientRect();
  XinPoint corners[2] = {{client.top, client.left}, {client.bottom, client.right}};
  XinWindowPointsTranslate(window->GetNativeWindow(), XinMainWindowGet(), corners, 2);
  return XiRect(corners[0].v, corners[0].h, corners[1].v, corners[1].h);
}

void XiBrInterfaceImp::SaveState(XiResElementWriter& writer) {
  const XiRect rect = StateRect();
  for (const auto& [id, side] : {std::pair{kTopId, rect.top}, std::pair{kLeftId, rect.left},
                                 std::pair{kBottomId, rect.bottom}, std::pair{kRightId, rect.right}}) {
    if (!WriteValueElement(writer, id, XiValue::InitFromShort(static_cast<int16_t>(side))))
      return;
  }
  WalkControls()->SaveState(writer);
}

void XiBrInterfaceImp::ApplyStateRect(const XiRect& current, const XiRect& wanted, const StateOptions& options) {
  XiWindowImp* window = GetWindow();
  if (!window || !window->GetNativeWindow() || (!options.size && !options.position))
    return;
  XiRect target = wanted;
  if (!options.position)
    target = XiRect(current.top, current.left, current.top + wanted.bottom - wanted.top,
                    current.left + wanted.right - wanted.left);
  if (!options.size)
    target = XiRect(target.top, target.left, target.top + current.bottom - current.top,
                    target.left + current.right - current.left);
  XinWindow* native = window->GetNativeWindow();
  XinRect placed{target.top, target.left, target.bottom, target.right};
  XinWindowRectSet(native, &placed);
  // The native window is placed in its parent's coordinates: where they are not the main
  // window's, it moves on by the difference.
  XinPoint origin{0, 0};
  XinWindowPointsTranslate(native, XinMainWindowGet(), &origin, 1);
  const int32_t down = target.top - origin.v;
  const int32_t across = target.left - origin.h;
  if (down == 0 && across == 0)
    return;
  placed = XinRect{placed.top + down, placed.left + across, placed.bottom + down, placed.right + across};
  XinWindowRectSet(native, &placed);
}

bool XiBrInterfaceImp::RestoreStateProperty(XiResNodeReader& reader, XiRect& rect, const StateOptions&) {
  switch (reader.GetPropertyId()) {
  case kTopId: rect.top = reader.GetShort(); return true;
  case kLeftId: rect.left = reader.GetShort(); return true;
  case kBottomId: rect.bottom = reader.GetShort(); return true;
  case kRightId: rect.right = reader.GetShort(); return true;
  default: return false;
  }
}

void XiBrInterfaceImp::RestoreState(XiResNodeReader& reader, const StateOptions& options) {
  const XiRect current = StateRect();
  XiRect wanted = current;
  const int32_t hookOptions = (options.size ? 1 : 0) | (options.position ? 2 : 0);
  ReadResChildren(reader, [&] {
    const int32_t id = reader.GetPropertyId();
    if (RestoreStateProperty(reader, wanted, options)) {
      if (id == kRightId)
        ApplyStateRect(current, wanted, options);
      return;
    }
    if (id != kControlStateId || !options.controls || !reader.ExpectComposite()) {
      SkipResElement(reader);
      return;
    }
    const XiResNode state = reader.GetCurrent(); // entered by the next step
    if (reader.Next()) {
      const int32_t controlId = reader.GetShort();
      const XiControl control = FindControl(controlId);
      if (!control) {
        XiString text;
        (void)reader.ReportError(GetString(text, kMsgNoControlOfId, controlId));
      } else if (const XiBrHook hook = XiBrHookImp::Of(*control)) {
        hook->RestoreState(reader, hookOptions);
      }
    }
    // What the control's hook did not read of its state is passed over.
    while (reader.GetOpen().Get() == state.Get() && reader.Next())
      SkipResElement(reader);
  });
}

bool XiBrInterfaceImp::WriteDescription(XiResElementWriter& writer) {
  bool written = WriteValueElement(writer, kNameElement, XiValue::InitFromText(resourceName_.GetText()));
  const int32_t option = KeywordAt(kOptionKeywords, GetWindowOption());
  written = written && WriteValueElement(writer, kOptionElement, option ? XiValue::InitFromLong(option) : XiValue());
  const int32_t kind = KeywordAt(kKindKeywords, GetWindowKind());
  written = written && WriteValueElement(writer, kKindElement, kind ? XiValue::InitFromLong(kind) : XiValue());
  if (written && titleArgument_.GetExpression())
    written = WriteValueElement(writer, kTitleElement, titleArgument_.Evaluate(*context_, false));
  if (!written)
    return false;
  (void)context_->WriteVariables(writer);
  WalkControls()->WriteDescription(writer);
  return true;
}

void XiBrInterfaceImp::FitToWindow() {
  if (layoutDeferred_) {
    context_->MarkLayoutPending();
    layoutPending_ = 1;
    return;
  }
  layoutPending_ = 0;
  XiResInterfaceImp::FitToWindow();
}

void XiBrInterfaceImp::EndDeferLayout() {
  if (layoutDeferred_ == 0 || --layoutDeferred_ != 0)
    return;
  if (layoutPending_ && !IsTornDown())
    FitToWindow();
}

void XiBrInterfaceImp::ReportWindowMessage(int32_t id, int32_t namedId, int32_t first, int32_t second,
                                           int32_t count) {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  const XiString name = OpeningWindowName();
  XiString text;
  if (name.IsEmpty() && count == 1)
    (void)GetString(text, id, first);
  else if (name.IsEmpty())
    (void)GetString(text, id, first, second);
  else if (count == 1)
    (void)GetString(text, namedId, first, name.GetText());
  else
    (void)GetString(text, namedId, first, second, name.GetText());
  (void)application->ReportError(101, text);
}

void XiBrInterfaceImp::OnDuplicateId(int32_t id) {
  ReportWindowMessage(kMsgDuplicateId, kMsgDuplicateIdNamed, id, 0, 1);
}

void XiBrInterfaceImp::OnTabNextUnknown(int32_t id, int32_t next) {
  ReportWindowMessage(kMsgTabNextUnknown, kMsgTabNextUnknownNamed, id, next, 2);
}

void XiBrInterfaceImp::OnTabNextIsRoot(int32_t id, int32_t next) {
  ReportWindowMessage(kMsgTabNextIsRoot, kMsgTabNextIsRootNamed, id, next, 2);
}

// ---- pop-up menus

bool XiBrInterfaceImp::IsPopupMenuDue() const {
  if (!popupMenuName_.IsEmpty())
    return true;
  XiBrApplication* application = XiBrApplication::Instance();
  const int32_t option = GetWindowOption();
  return application && (option == 1 || option == 3) && application->GetTestController()->IsRecording();
}

bool XiBrInterfaceImp::ShowPopupMenu() {
  if (!IsPopupMenuDue())
    return false;
  XiPoint at;
  at.Init(kKeyMenuInset, kKeyMenuInset);
  return ShowPopupMenu(popupMenuName_, at, GetId());
}

void XiBrInterfaceImp::OnContextClick(XiPointEvent& event) {
  if (IsPopupMenuDue())
    (void)ShowPopupMenu(popupMenuName_, event.point, GetId());
  else
    XiResInterfaceImp::OnContextClick(event);
}

XiBrPopupMenu XiBrInterfaceImp::ReadPopupMenu(const XiString& name) {
  XiBrApplication* application = XiBrApplication::Instance();
  if (name.IsEmpty() || !application)
    return XiBrPopupMenu();
  const XiBrErrorScope scope(application);
  const XiResVariableContext parent(context_.Get());
  XiBrPopupMenu menu;
  const XiResProject project = application->FindProjectForName(name);
  const XiResource resource =
      project ? project->GetResource(name, kPopupMenuKind, XiString(kPopupMenuLabel), true) : XiResource();
  if (resource) {
    // The pop-up's tags follow those of the menu that the window's commands reach, so that the two
    // never share a command. The next free tag is read, not taken: a pop-up serves one command,
    // and taking one per pop-up would walk the menu's tags up into the frame's own commands.
    XiBrMenuImp* commands = CommandMenu();
    const int32_t firstId = commands ? commands->Ids().NextFree() : XiBrMenuImp::kWindowFirstId;
    menu = XiBrPopupMenu(new XiBrPopupMenuImp(name, *resource, parent, firstId));
    menu->Bind(parent);
  }
  const bool failed = application->GetCollectedErrors()->HasError();
  (void)application->FlushCollectedErrors();
  return failed ? XiBrPopupMenu() : menu;
}

bool XiBrInterfaceImp::ShowPopupMenu(const XiString& name, const XiPoint& point, int32_t callerId) {
  XiWindowImp* window = GetWindow();
  XinWindow* native = window ? window->GetNativeWindow() : nullptr;
  if (!native)
    return false;
  const XiBrInterface keep(this);
  XiBrPopupMenu menu = ReadPopupMenu(name);
  XiBrApplication* application = XiBrApplication::Instance();
  const int32_t option = GetWindowOption();
  if (application && (option == 1 || option == 3) && application->GetTestController()->IsRecording()) {
    if (const XiBrPopupMenu& recorder = application->GetTestSuitePopupMenu()) {
      if (menu) {
        menu->MergeFrom(*recorder);
      } else {
        const XiBrMenu copy = recorder->Clone();
        menu = XiBrPopupMenu(static_cast<XiBrPopupMenuImp*>(copy.Get()));
        menu->Bind(XiResVariableContext(context_.Get()));
      }
    }
  }
  if (!menu)
    return false;
  menu->Open(callerId);
  menu->ApplyRulesToMenu();
  popupInUse_ = menu;
  // A browser window hands the chosen command to its pop-up in use, which holds the window's own
  // menu actions too.
  const XiBrWindow browser(XiBrWindowOf(window));
  if (browser)
    browser->SetPopupMenu(XiBrMenu(menu.Get()));
  XinPoint at = point;
  XinWindowPointsTranslate(native, XinScreenWindowGet(), &at, 1);
  const int32_t command = XinWindowPopupMenu(native, menu->GetNative(), at);
  popupInUse_.Clear();
  // A command that did not reach the window (a window without menus of its own sends its commands
  // to the main window) is run here.
  const bool served = browser && !browser->GetPopupMenu();
  if (browser)
    browser->SetPopupMenu(XiBrMenu());
  if (command != 0 && !IsTornDown()) {
    if (!served)
      (void)menu->RunCommand(command, XiResVariableContext(context_.Get()));
    if (application)
      application->Refresh();
  }
  return true;
}

XiBrMenuImp* XiBrInterfaceImp::CommandMenu() const {
  XiWindowImp* window = GetWindow();
  XiMenuImp* own = window ? XiBrFindWindowMenu(window) : nullptr;
  if (own && own->IsKindOf(XiBrMenuImp::StaticClassId()))
    return static_cast<XiBrMenuImp*>(own);
  XiBrApplication* application = XiBrApplication::Instance();
  return application && application->GetMenuBar() ? application->GetMenuBar().Get() : nullptr;
}
