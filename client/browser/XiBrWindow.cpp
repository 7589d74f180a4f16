/*
 * Builds a browser window from its resource element, opens it, runs its scripts on native events
 * and takes it down again. While the element is read, ReadProperty only collects handlers, menu
 * rules and actions; nothing is bound yet. OpenWindow then settles the opener and the menu set and
 * creates the native window, after which OnCreated binds first the window's scripts and then the
 * controls. From there the event methods run the bound scripts in the interface's context, and
 * menu commands, update events and the window's end also ask the application for a refresh.
 * Closing goes through Close, CanClose and OnDestroy, which share the force flag.
 */
#include "client/browser/XiBrWindow.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/XiBrEnableRules.h"
#include "client/browser/XiBrMenuRules.h"
#include "core/XiStringTableList.h"
#include "framework/app/XiApplication.h"
#include "framework/lists/XiList.h"
#include "framework/resdef/XiResProperties.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "script/XiResDeclaration.h"
#include "xi/XiDefs.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrWindowImp)

namespace {

//! Where the window's commands go: the focus control, or for a list's cell the list that owns it.
XiControl CommandTarget(const XiControl& focus) {
  if (focus && focus->IsKindOf(XiCellImp::StaticClassId()))
    return static_cast<XiCellImp&>(*focus).GetListHandle();
  return focus;
}

// Window properties.
constexpr int32_t kMenuTextId = 3006;
constexpr int32_t kMenuBarNameId = 3011;
constexpr int32_t kNoMenuBarId = 3012;
constexpr int32_t kEnableId = 3013;
constexpr int32_t kDisableId = 3014;
constexpr int32_t kMenuActionId = 3015;
constexpr int32_t kResizedId = 3670;
constexpr int32_t kKeyHandlerId = 3732;
constexpr int32_t kMovedId = 3735;
constexpr int32_t kUserEventHandlerId = 3852;
constexpr int32_t kWindowKindId = 1573;
constexpr int32_t kDropDownId = 3209;
// Children of the menu rules and handlers.
constexpr int32_t kTextId = 3000;
constexpr int32_t kCommandId = 3003;
constexpr int32_t kSecondStateId = 3597;
constexpr int32_t kActionsId = 3294;
constexpr int32_t kKeysId = 3788;
constexpr int32_t kKeyCodeId = 3737;
constexpr int32_t kModifierId = 3496;
constexpr int32_t kKeyVariableId = 3729;
constexpr int32_t kControlVariableId = 3730;
constexpr int32_t kShiftVariableId = 3731;
constexpr int32_t kEventId = 3579;
constexpr int32_t kEventTextId = 3851;
// The menu bar resource.
constexpr int32_t kMenuBarElement = 3010;
constexpr const char* kMenuBarType = "MenuBar";
constexpr int32_t kNoMenuWindowKind = 5;

//! The mask a modifier keyword adds; 0 for another keyword.
uint8_t ModifierMask(int32_t keyword) {
  switch (keyword) {
  case 3789: return XiBrWindowKeyHandler::kPlain;
  case 3790: return XiBrWindowKeyHandler::kControl;
  case 3791: return XiBrWindowKeyHandler::kShift;
  case 3792: return XiBrWindowKeyHandler::kShiftControl;
  // 15 is 1 + 2 + 4 + 8, all four masks together, so the key is taken whatever the state of Shift
  // and Control.
  case 3793: return 15;
  default: return 0;
  }
}

// Exactly one bit comes back, because Shift with Control has a bit of its own: both held give 8,
// not 4 + 2. A key registered for Shift alone is therefore not taken while Control is held too.
uint8_t MaskFor(bool shift, bool control) {
  if (shift && control)
    return XiBrWindowKeyHandler::kShiftControl;
  if (shift)
    return XiBrWindowKeyHandler::kShift;
  return control ? XiBrWindowKeyHandler::kControl : XiBrWindowKeyHandler::kPlain;
}

// An argument the resource left out stays as it is. One that fails to bind loses its expression,
// so that Assign later passes over it instead of evaluating something unbound.
void BindOptional(XiResActionArgument& argument, XiExprContextImp& context) {
  if (argument.GetSourceExpression() && !argument.Bind(context))
    argument.SetExpression(XiExpr());
}

void Assign(XiResActionArgument& argument, XiExprContextImp& context, const XiValue& value) {
  if (argument.GetExpression())
    (void)argument.EvaluateInto(context, value); // a refused assignment was reported by the argument
}

//! Reports the message on the element and passes over its content.
void ReportMessage(XiResNodeReader& reader, int32_t id) {
  XiString text;
  (void)reader.ReportError(GetString(text, id));
  // The element's content has to be consumed here, or the caller's loop would go on to read its
  // children as properties of the window.
  SkipResElement(reader);
}

//! The evaluation context of a window: its browser interface's, else the application's.
XiExprContextImp* ContextOfWindow(const XiWindowImp& window) {
  const XiHandle<XiInterfaceImp>& itf = window.GetInterface();
  if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    return &static_cast<XiBrInterfaceImp&>(*itf).GetContext();
  // A window over another kind of interface gets the application's context. The result is null
  // when there is no application either, so callers need a fallback of their own.
  XiBrApplication* application = XiBrApplication::Instance();
  return application ? application->GetContext().Get() : nullptr;
}

//! The open windows now, held, so that a script that closes one of them cannot break the walk.
std::vector<XiWindow> OpenWindowsSnapshot() {
  std::vector<XiWindow> windows;
  XiApplicationWindowIter iter;
  for (bool more = iter.First(); more; more = iter.Next())
    if (XiWindowImp* window = iter.Current())
      windows.emplace_back(window);
  return windows;
}

} // namespace

// ---- key and user event handlers

XiBrWindowKeyHandler::XiBrWindowKeyHandler(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kKeysId: ReadKeys(reader); break;
    case kKeyVariableId: key_.ReadFrom(reader); break;
    case kShiftVariableId: shift_.ReadFrom(reader); break;
    case kControlVariableId: control_.ReadFrom(reader); break;
    case kActionsId: XiResActionGroup::Create(actions_, reader, scope); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

void XiBrWindowKeyHandler::ReadKeys(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  // The code stays in force for the modifiers that follow it: code 50 followed by keywords 3789
  // and 3791 stores 1 | 4 = 5 for key 50. A modifier that comes before any code arrives in AddKey
  // with 0 and is ignored.
  uint16_t code = 0;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kKeyCodeId: code = static_cast<uint16_t>(reader.GetShort()); break;
    case kModifierId: AddKey(code, ModifierMask(reader.GetKeyword())); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

void XiBrWindowKeyHandler::AddKey(uint16_t code, uint8_t mask) {
  if (code == 0)
    return; // 0 marks a free slot
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    // Slots fill from the front and are not freed, so meeting a 0 proves that the code is not
    // stored yet. Takes relies on this when it stops at the first 0.
    if (keys_[slot] == code || keys_[slot] == 0) {
      keys_[slot] = code;
      masks_[slot] |= mask;
      return;
    }
  }
}

bool XiBrWindowKeyHandler::Takes(int32_t code, bool shift, bool control) const {
  const uint8_t mask = MaskFor(shift, control);
  for (int32_t slot = 0; slot < kSlots && keys_[slot] != 0; ++slot)
    if (keys_[slot] == code)
      return (masks_[slot] & mask) != 0;
  return false;
}

void XiBrWindowKeyHandler::Bind(XiExprContextImp& context) {
  BindOptional(key_, context);
  BindOptional(shift_, context);
  BindOptional(control_, context);
  actions_.BindIfSet(context);
}

bool XiBrWindowKeyHandler::Handle(int32_t code, bool shift, bool control, XiExprContextImp& context) {
  if (!Takes(code, shift, control))
    return false;
  // The three variables are assigned before the actions run, so the script can read which key it
  // was called for.
  Assign(key_, context, XiValue::InitFromLong(code));
  Assign(shift_, context, XiValue::InitFromBool(shift ? 1 : 0));
  Assign(control_, context, XiValue::InitFromBool(control ? 1 : 0));
  // The answer starts as true. Actions that run to their end take the key, actions that return
  // take it only when the result is true, and any other status leaves the key to the next handler.
  const XiValue result = XiValue::InitFromBool(1);
  const XiResActionStatus status = actions_.ExecuteIfSet(context, result);
  return status == XiResActionStatus::Normal || (status == XiResActionStatus::Return && result.AsBool());
}

XiBrWindowUserEventHandler::XiBrWindowUserEventHandler(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kEventId: eventId_ = reader.GetShort(); break;
    case kEventTextId: text_.ReadFrom(reader); break;
    case kActionsId: XiResActionGroup::Create(actions_, reader, scope); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

void XiBrWindowUserEventHandler::Bind(XiExprContextImp& context) {
  BindOptional(text_, context);
  actions_.BindIfSet(context);
}

void XiBrWindowUserEventHandler::Handle(const XiString& text, XiExprContextImp& context) {
  Assign(text_, context, XiValue::InitFromText(text.GetText()));
  (void)actions_.ExecuteIfSet(context, XiValue()); // the event asks no answer
}

// ---- the window

bool XiBrWindowImp::IsHandlerKey(int32_t code) {
  // OnWindowChar asks this before it walks the handlers. Code 50 passes because it lies between 45
  // and 57; code 65 is in none of the sets and goes past the handlers.
  if (code == 9 || code == 13 || code == 27 || code == 42 || code == 43 || code == 127 || code == 312 ||
      code == 315 || code == 317)
    return true;
  return (code >= 45 && code <= 57) || (code >= 303 && code <= 310) || (code >= 331 && code <= 342) ||
         (code >= 372 && code <= 375);
}

XiBrWindowImp::XiBrWindowImp(const XiWindow& parent, const XiString& name, const XiResAction& opening,
                             const XiResAction& closeScript)
    : XiResWindowImp(XiResInterface(new XiBrInterfaceImp())), parent_(parent), closeScript_(closeScript) {
  BrInterface().SetOpeningAction(opening);
  SetTitle(name);
}

XiBrWindowImp::XiBrWindowImp(const XiResAction& opening) : XiResWindowImp(XiResInterface(new XiBrInterfaceImp())) {
  BrInterface().SetOpeningAction(opening);
}

XiBrWindowImp::~XiBrWindowImp() {
  userEventHandlers_.clear();
  keyHandlers_.clear();
}

XiBrWindow XiBrWindowImp::Read(XiResNodeReader& reader, const XiWindow& parent, const XiString& name,
                               const XiResAction& opening, const XiResAction& closeScript) {
  // The handle owns the new window from the start, so it stays alive while its element is read and
  // is released if the caller drops the result.
  const XiBrWindow window(new XiBrWindowImp(parent, name, opening, closeScript));
  window->ReadWindow(reader);
  return window;
}

void XiBrWindowImp::ReadWindow(XiResNodeReader& reader) {
  BrInterface().SetResourceName(reader.GetSourceName());
  ReadResource(reader);
  BrInterface().BindHookContext();
  BrInterface().UpdateContext(true);
}

// Kind 4 may have menus whatever its option; kinds 0 and 1 only with option 0, so kind 1 with
// option 3 has none. The menu properties ask this during reading, so the answer rests on the kind
// and option read up to that point.
bool XiBrWindowImp::CanHaveMenus() const {
  const XiInterfaceImp& itf = *GetInterface();
  const int32_t kind = itf.GetWindowKind();
  if (kind == 4)
    return true;
  return (kind == 0 || kind == 1) && itf.GetWindowOption() == 0;
}

void XiBrWindowImp::EnsureMenuSet() {
  // Both outcomes below set one of these flags, so the search for a menu bar is made once, and the
  // later calls from the menu rules and OpenWindow return here.
  if (noMenuBar_ || menusBuilt_)
    return;
  XiBrApplication* application = XiBrApplication::Instance();
  if (application && application->GetMenuBar()) {
    // The window needs a copy of its own: BindScripts adds this window's actions to the set, and
    // they must not end up in the application's bar.
    menuSet_ = application->GetMenuBar()->Clone();
    menusBuilt_ = 1;
    return;
  }
  noMenuBar_ = 1;
}

bool XiBrWindowImp::ReadProperty(XiResNodeReader& reader) {
  const XiResVariableContext scope(&GetContext());
  switch (reader.GetPropertyId()) {
  case kResizedId: XiResActionGroup::Create(resized_, reader, scope); return true;
  case kMovedId: XiResActionGroup::Create(moved_, reader, scope); return true;
  // Handlers are appended in the order they are read, which is also the order in which
  // OnWindowChar offers them a key.
  case kKeyHandlerId: keyHandlers_.push_back(std::make_unique<XiBrWindowKeyHandler>(reader, scope)); return true;
  case kUserEventHandlerId:
    userEventHandlers_.push_back(std::make_unique<XiBrWindowUserEventHandler>(reader, scope));
    return true;
  case kNoMenuBarId: noMenuBar_ = reader.GetBool() ? 1 : 0; return true;
  case kMenuBarNameId: ReadMenuBar(reader); return true;
  // The place is worked out at once, from the control that has the opener's focus while the
  // element is being read; a later change of focus does not move it.
  case kDropDownId: PlaceAtOpenersFocus(); return true;
  case kEnableId:
  case kDisableId:
  case kMenuTextId:
  case kMenuActionId: ReadMenuRule(reader); return true;
  case kWindowKindId: {
    // The base class has to store the kind first, since the test below asks the interface for the
    // new value. Kind 5 then sets the switch that stops EnsureMenuSet from cloning a bar.
    const bool taken = XiResWindowImp::ReadProperty(reader);
    if (GetInterface()->GetWindowKind() == kNoMenuWindowKind)
      noMenuBar_ = 1;
    return taken;
  }
  default:
    // Script definitions are tried before the base class, which receives only the properties that
    // nothing here has claimed.
    if (DeclareScriptDefinition(reader, scope))
      return true;
    return XiResWindowImp::ReadProperty(reader);
  }
}

void XiBrWindowImp::PlaceAtOpenersFocus() {
  PlaceAtOpenersControl(parent_ ? parent_->GetFocusControl() : XiControl());
}

void XiBrWindowImp::PlaceAtOpenersControl(const XiControl& control) {
  XinWindow* native = parent_ ? parent_->GetNativeWindow() : nullptr;
  XinWindow* frame = native ? XinWindowFrameGet(native) : nullptr;
  if (!control || !frame)
    return;
  const XiRect rect = control->GetRect();
  // The window opens as a pop-up owned by the frame, and a pop-up is placed in screen coordinates:
  // the frame's own coordinates (those of its window area) would leave out where that area and the
  // frame stand on the screen.
  XinPoint corners[2] = {{rect.top, rect.left}, {rect.bottom, rect.right}};
  // Both corners are converted in place, with v standing before h. If the opener's area starts 100
  // down and 200 across on the screen, a control corner at top 10, left 20 becomes 110, 220.
  XinWindowPointsTranslate(native, XinScreenWindowGet(), corners, 2);
  XiInterfaceImp& itf = *GetInterface();
  itf.SetAnchored(true);
  itf.SetRequestedRect(XiRect(corners[0].v, corners[0].h, corners[1].v, corners[1].h));
  if (XI_INTERFACE_DEF* def = itf.InterfaceDefinition())
    def->parent_window = frame;
}

void XiBrWindowImp::BelongToOpener() {
  XinWindow* native = parent_ ? parent_->GetNativeWindow() : nullptr;
  XI_INTERFACE_DEF* def = GetInterface()->InterfaceDefinition();
  // A window placed at the opener's focus belongs to the opener's frame already.
  if (native && def && def->parent_window == XinMainWindowGet())
    def->parent_window = native;
}

void XiBrWindowImp::ReadMenuBar(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  if (!CanHaveMenus()) {
    ReportMessage(reader, kMsgNoMenusHere);
    return;
  }
  XiBrApplication* application = XiBrApplication::Instance();
  const XiResProject project = application ? application->FindProjectForName(name) : XiResProject();
  if (!project)
    return;
  const XiResource resource = project->GetResource(name, kMenuBarElement, XiString(kMenuBarType), true);
  // Leaving here changes neither menuSet_ nor menusBuilt_, so EnsureMenuSet can still give the
  // window a clone of the application's bar.
  if (!resource || resource->GetErrorSink()->HasError())
    return; // the project reported the missing or wrong resource
  menuSet_ = XiBrMenu(new XiBrMenuImp(name, *resource, XiResVariableContext(&GetContext()), XiBrMenuImp::kWindowFirstId));
  // The application needs no null test from here on, because a project can only have been found
  // through it.
  if (application->IsTestMode() && application->GetTestSuiteMenuBar())
    menuSet_->MergeFrom(*application->GetTestSuiteMenuBar());
  application->GetTestController()->UpdateMenu(nullptr, *menuSet_);
  // Marks the named bar as the window's menu, so that EnsureMenuSet does not replace it with a
  // clone.
  menusBuilt_ = 1;
}

void XiBrWindowImp::ReadMenuRule(XiResNodeReader& reader) {
  const int32_t id = reader.GetPropertyId();
  if (id == kEnableId || id == kDisableId) {
    // Enabling rules switch controls too: a window without menus keeps them for its controls.
    if (CanHaveMenus())
      EnsureMenuSet();
    BrInterface().AddRule(XiBrChange(new XiBrFixedEnableImp(reader, CanHaveMenus() ? menuSet_.Get() : nullptr, id == kEnableId)));
    return;
  }
  if (!CanHaveMenus()) {
    ReportMessage(reader, kMsgNoMenusHere);
    return;
  }
  EnsureMenuSet();
  // The set is still empty when the window has its no-menu-bar switch on or the application has no
  // bar to clone. The readers below rely on this test and use menuSet_ without one.
  if (!menuSet_) {
    ReportMessage(reader, kMsgNoMenuSet);
    return;
  }
  if (id == kMenuTextId)
    ReadMenuText(reader);
  else
    ReadMenuAction(reader);
}

void XiBrWindowImp::ReadMenuText(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  XiResActionArgument text;
  XiResActionArgument second;
  int32_t command = -1;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kTextId: text.ReadFrom(reader); break;
    case kSecondStateId: second.ReadFrom(reader); break;
    case kCommandId: {
      const int32_t id = reader.GetShort();
      if (menuSet_->FindItem(id))
        command = id;
      else
        (void)reader.ReportInvalidValue();
      break;
    }
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  // The command is judged only after the whole element is read, because the texts may stand before
  // the id. Without a known id both texts are dropped.
  if (command < 0)
    return;
  // Each text becomes a rule of its own, marked 0 for the first and 1 for the second, so an
  // element may give either one or both.
  if (text.GetSourceExpression())
    BrInterface().AddRule(XiBrChange(new XiBrMenuTextExprImp(command, text, 0)));
  if (second.GetSourceExpression())
    BrInterface().AddRule(XiBrChange(new XiBrMenuTextExprImp(command, second, 1)));
}

void XiBrWindowImp::ReadMenuAction(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  int32_t command = -1;
  XiResActionGroup group;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    // The id is not looked up in the menu set; SetPopupMenu hands these same actions to popup
    // menus as well.
    case kCommandId: command = reader.GetShort(); break;
    case kActionsId: XiResActionGroup::Create(group, reader, XiResVariableContext(&GetContext())); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  menuActions_.emplace_back(new XiBrMenuActionImp(command, group));
}

bool XiBrWindowImp::OpenWindow() {
  // The opener must be settled before CreateWindow: BindScripts binds the close script in the
  // context that follows from parent_, and OnDestroy works out that context again to run it.
  // Changing parent_ in between would separate the two.
  if (GetInterface()->GetWindowOption() == 0)
    parent_ = XiWindow();
  else
    BelongToOpener();
  EnsureMenuSet();
  if (menuSet_)
    GetInterface()->SetMenuBar(menuSet_->GetNative());
  if (!CreateWindow())
    return false;
  XiBrWatchOpenedWindow(XiWindow(this));
  return true;
}

void XiBrWindowImp::OnCreated() {
  // The extra reference keeps the object alive if a script closes the window during the call; the
  // other event methods here do the same.
  const XiBrWindow keep(this);
  // On false the window has been told to close, so its controls are neither bound nor opened.
  if (!BindScripts())
    return;
  // The controls' bindings report their own faults; the window stays open with them.
  BrInterface().BindAndOpen();
  RefreshMenus();
  XiResWindowImp::OnCreated();
}

bool XiBrWindowImp::BindScripts() {
  XiBrApplication* application = XiBrApplication::Instance();
  XiBrErrorScope scope(application);
  // Only errors added by the binding count. With 2 entries already collected, a total of 2
  // afterwards means success and 3 means that the window closes again.
  const int32_t before = application ? application->GetCollectedErrors()->EntryCount() : 0;
  if (menuSet_) {
    menuSet_->Bind(XiResVariableContext(&GetContext()));
    // The window's actions go in after the set has bound its own, and replace those for the same
    // command.
    for (const XiBrMenuAction& action : menuActions_)
      menuSet_->AddOrReplaceAction(action);
    if (GetNativeWindow())
      menuSet_->AttachToWindow(*this);
  }
  // This loop stands outside the menu set's block because a window without a set can still use its
  // actions through a popup menu.
  for (const XiBrMenuAction& action : menuActions_)
    action->Bind(GetContext());
  resized_.BindIfSet(GetContext());
  moved_.BindIfSet(GetContext());
  for (const auto& handler : userEventHandlers_)
    handler->Bind(GetContext());
  if (closeScript_)
    closeScript_->Bind(CloseScriptContext());
  for (const auto& handler : keyHandlers_)
    handler->Bind(GetContext());
  // Without an application there is no error list to compare, and the scripts count as bound.
  if (!application || application->GetCollectedErrors()->EntryCount() == before)
    return true;
  if (const XiResAction& opening = BrInterface().GetOpeningAction())
    XiBrNoteOpeningFailed(*opening);
  (void)application->FlushCollectedErrors();
  (void)Close(false);
  return false;
}

XiExprContextImp& XiBrWindowImp::CloseScriptContext() const {
  // The order is the opener's browser context, then the application's for an opener of another
  // kind, then the window's own.
  if (parent_)
    if (XiExprContextImp* context = ContextOfWindow(*parent_))
      return *context;
  return GetContext();
}

bool XiBrWindowImp::Close(bool force) {
  // Recorded before the base class acts, because OnDestroy reads it to decide on the close script.
  // Each call sets it anew, so a refused attempt leaves nothing behind for the next one.
  forcedClose_ = force ? 1 : 0;
  return XiResWindowImp::Close(force);
}

bool XiBrWindowImp::CanClose(bool force) {
  // The browser window keeps its own order: the controls, the focus, then the interface's
  // close query (its pending-changes and close groups), which the plain window asks first.
  if (!ControlsCanClose(force))
    return false;
  // A forced close has asked the controls, but it skips the focus change, the question and the
  // interface's close query.
  if (force)
    return true;
  XiBrInterfaceImp& itf = BrInterface();
  const XiBrInterface keep(&itf);
  // A refused focus change means that a control holds on to the focus; the user's answer then
  // decides alone, and QueryClose is not reached.
  if (itf.GetXiObject() && !itf.SetFocus(7)) {
    XiApplication* application = XiApplication::Instance();
    if (!application)
      return false;
    XiString question;
    if (const XiBrApplication* browser = XiBrApplication::Instance())
      question = browser->GetWindowCloseQuestion();
    // The application's own wording comes first, then the string table's, and the English text
    // serves as the last resort.
    if (question.IsEmpty())
      (void)GetStringDefault(question, kMsgCloseQuestion, "The current entry is not valid. Close the window anyway?");
    // Ask gives 0 for its first button, so Yes lets the window close.
    return application->Ask("Yes", "No", nullptr, "%s", question.GetText()) == 0;
  }
  return itf.QueryClose(false);
}

void XiBrWindowImp::OnDestroy() {
  const XiBrWindow keep(this);
  const XiResAction opening = BrInterface().GetOpeningAction(); // the close script may drop the last other handle
  // A window without an opener (a plain window lets its opener go) still runs its close script, in its own
  // context, where the script was bound: the opening action's close group is not lost with the opener.
  if (!forcedClose_ && closeScript_)
    (void)closeScript_->Execute(CloseScriptContext(), XiValue()); // the window goes whatever it answers
  // The variables are cleared only after the close script, which may have run in this very context
  // and read them.
  GetContext().ClearVariables();
  XiResWindowImp::OnDestroy();
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->Refresh();
}

bool XiBrWindowImp::OnMenuCommand(XiMenuEvent& event) {
  const XiBrWindow keep(this);
  (void)XiResWindowImp::OnMenuCommand(event);
  // The focus control's hook is asked before the menus. Its success only marks the event as
  // handled; the popup menu or menu set below still gets the command.
  if (const XiControl focus = CommandTarget(GetFocusControl()))
    if (const XiBrHook hook = XiBrHookImp::Of(*focus); hook && hook->Command(event.tag))
      event.handled = 1;
  const XiResVariableContext context(&GetContext());
  if (popupMenu_) {
    // The member is emptied before the command runs, so a popup menu that the command itself sets
    // is kept for the next one. The local handle keeps the current menu alive meanwhile.
    const XiBrMenu popup = popupMenu_;
    popupMenu_ = XiBrMenu(); // a popup menu serves one command
    (void)popup->RunCommand(event.tag, context);
    return true;
  }
  // Only a command that the window's own set did not run goes on to the application.
  if (menuSet_ && menuSet_->RunCommand(event.tag, context)) {
    if (XiBrApplication* application = XiBrApplication::Instance())
      application->Refresh();
    return true;
  }
  if (XiApplication* application = XiApplication::Instance())
    application->OnMenuCommand(event);
  return true;
}

bool XiBrWindowImp::OnWindowChar(XiCharEvent& event) {
  const XiBrWindow keep(this);
  if (IsHandlerKey(event.code)) {
    // The first handler that takes the key ends the walk, and false tells the caller that the
    // character is used up. With no taker the key can still open the popup menu or reach the base
    // class.
    for (const auto& handler : keyHandlers_)
      if (handler->Handle(event.code, event.shift != 0, event.control != 0, GetContext()))
        return false;
  }
  const XiBrApplication* application = XiBrApplication::Instance();
  const int32_t popupKey = application ? application->GetDefinitionSettings().windowKeyCode : 332;
  if (event.code == popupKey)
    if (const XiControl focus = GetFocusControl())
      if (focus->ShowPopupMenu())
        return false;
  return XiResWindowImp::OnWindowChar(event);
}

bool XiBrWindowImp::OnSize(XiSizeEvent& event) {
  const XiBrWindow keep(this);
  (void)XiResWindowImp::OnSize(event);
  // The base class may have closed the window while handling the event, and the script must not
  // run in a closed one. OnMove and OnDockShow test the same after their base calls.
  if (!IsClosed())
    (void)resized_.ExecuteIfSet(GetContext(), XiValue());
  return true;
}

bool XiBrWindowImp::OnMove(XiMoveEvent& event) {
  const XiBrWindow keep(this);
  (void)XiResWindowImp::OnMove(event);
  if (!IsClosed())
    (void)moved_.ExecuteIfSet(GetContext(), XiValue());
  return true;
}

void XiBrWindowImp::OnDockShow(bool shown) {
  const XiBrWindow keep(this);
  XiResWindowImp::OnDockShow(shown);
  if (!IsClosed())
    BrInterface().RunHideGroup(shown);
}

void XiBrWindowImp::OnXiEvent(XI_EVENT& event) {
  const XiBrWindow keep(this);
  XiResWindowImp::OnXiEvent(event);
  if (event.type != XIE_XIN_POST_EVENT)
    return;
  const int32_t code = event.native.type;
  // Only the listed event types lead to a refresh: type 7 does, type 9 ends here.
  if (std::find(std::begin(kUpdateEvents), std::end(kUpdateEvents), code) == std::end(kUpdateEvents))
    return;
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return;
  // The refresh may close this window, which is why the playback step below tests IsClosed first.
  application->Refresh();
  // A modal window made while a test plays back is driven by the playback's next rows from
  // inside its own creation, before its modal loop takes over.
  if (code == XinEventCreate && !IsClosed() && GetInterface() && GetInterface()->GetWindowOption() == 3 &&
      application->GetTestController()->IsPlayingBack())
    application->GetTestController()->PlayEvents(this);
}

void XiBrWindowImp::RefreshMenus() {
  if (!menuSet_ || !GetNativeWindow())
    return;
  BrInterface().RefreshMenuState();
}

void XiBrWindowImp::SetPopupMenu(const XiBrMenu& menu) {
  popupMenu_ = menu;
  if (!menu)
    return;
  // The window's actions replace the popup's own for the same command. They were bound in
  // BindScripts, so they are not bound again here. An empty menu just cancels the pending popup.
  for (const XiBrMenuAction& action : menuActions_)
    menu->AddOrReplaceAction(action);
}

void XiBrWindowImp::HandleUserEvent(int32_t eventId, const XiString& text) {
  const XiBrWindow keep(this);
  for (const auto& handler : userEventHandlers_) {
    if (handler->GetEventId() == eventId) {
      handler->Handle(text, GetContext());
      return;
    }
  }
}

XiBrWindowImp* XiBrWindowOf(XiWindowImp* window) {
  return window && window->IsKindOf(XiBrWindowImp::StaticClassId()) ? static_cast<XiBrWindowImp*>(window) : nullptr;
}

namespace {

XiBrOpenedWindowWatch openedWindowWatch = nullptr;

} // namespace

// There is one watch for the whole program: a new one replaces the former, and null switches the
// call off.
void XiBrSetOpenedWindowWatch(XiBrOpenedWindowWatch watch) { openedWindowWatch = watch; }

void XiBrWatchOpenedWindow(const XiWindow& window) {
  if (openedWindowWatch)
    openedWindowWatch(window);
}

void XiBrApplyEnablingToWindows(int32_t group, bool enabled) {
  for (const XiWindow& window : OpenWindowsSnapshot()) {
    XiBrWindowImp* browser = XiBrWindowOf(window.Get());
    // The snapshot also holds windows of other kinds and windows that closed during the walk; both
    // are passed over, as are those whose menus are not built.
    if (browser && !browser->IsClosed() && browser->MenusBuilt() && browser->GetMenuSet())
      browser->GetMenuSet()->SetGroupEnabled(browser, group, enabled);
  }
}
