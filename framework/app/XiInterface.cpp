/*
 * Wraps one XI interface, the root of a window's control tree, through two phases. While its
 * definition exists, setters write into it; after creation a call works on the live XI object,
 * does nothing or raises a warning. CreateXiInterface completes the definition and creates the
 * objects, OnXiInterfaceCreated attaches the live one and opens the owning window, and
 * ReleaseXiObjects takes the control tree apart. In between, the interface sizes its outermost
 * boxes to the window, moves the focus, keeps the undo list and converts between form units and
 * pixels. Closing can be posted as an operation that waits until no focus change is running.
 */
#include "framework/app/XiInterface.h"

#include "framework/app/XiWindow.h"
#include "framework/control/XiControlIter.h"
#include "framework/lists/XiList.h"
#include "host/menus/XinMenus.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "xi/XiCoords.h"
#include "xi/XiEvent.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiServices.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiFocus.h"
#include "xi/XiFontUse.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiInterfaceImp)
XI_DEFINE_IDENTITY(XiDeltaImp)
XI_DEFINE_IDENTITY(XiOperationWindowCloseImp)

namespace {

// Most of these report a call made in the wrong phase; the last three report id and tab-order
// problems.
enum Warning : int32_t {
  kMenuFlagAfterCreation = 18042,
  kDialogColourAfterCreation = 18043,
  kFlag44AfterCreation = 18044,
  kDestroyBeforeCreation = 18045,
  kFormUnitsBeforeCreation = 18046,
  kPixelsBeforeCreation = 18047,
  kInitialFocusAfterCreation = 18048,
  kFlag50AfterCreation = 18050,
  kFontAfterCreation = 18051,
  kCursorBeforeCreation = 18053,
  kDuplicateId = 18117,
  kTabNextUnknown = 18118,
  kTabNextRoot = 18119,
};

//! The XI window type of each public window kind 0 to 6.
constexpr int32_t kTypeOfKind[] = {2, 3, 0, 1, 4, 5, 6};

// The reverse of the table, found by search: type 3 gives kind 1 and type 0 gives kind 2. An
// unknown type gives kind 0.
int32_t KindOfType(int32_t type) {
  for (int32_t kind = 0; kind < 7; ++kind)
    if (kTypeOfKind[kind] == type)
      return kind;
  return 0;
}

//! The definition a setter writes; null, with the warning raised, once the interface is created
//! and its definition gone.
XI_INTERFACE_DEF* DefinitionOrWarn(XI_INTERFACE_DEF* def, Warning warning) {
  if (!def)
    XinError(warning, 0, 0);
  return def;
}

// Until XiInterfaceSetBoxClass has stored an id here, IsBox rejects every control, and CalcSize
// and Layout do nothing for the children.
XiClassId g_boxClass;

//! Box controls are the layout containers; the interface fits only them to its window.
bool IsBox(const XiControlImp* control) {
  // A box inside another box is left out, so the interface places the outermost ones alone.
  return g_boxClass.Word() != 0 && control->IsKindOf(g_boxClass) && !control->IsInBox();
}

} // namespace

void XiInterfaceSetBoxClass(XiClassId id) {
  g_boxClass = id;
}

XiInterfaceImp::XiInterfaceImp(int32_t cid)
    : XiControlImp(xi_create_itf_def(cid, InterfaceEventHandler, nullptr, nullptr, 0)) {
  XI_INTERFACE_DEF* def = InterfaceDefinition();
  if (!def)
    return;
  def->type_set = 1;
  // Border type 3 is window kind 1 in the table above, so that is the kind until SetWindowKind
  // changes it.
  def->border_type = 3;
  def->parent_window = XinMainWindowGet();
}

XiInterfaceImp::~XiInterfaceImp() = default;

XI_INTERFACE_DEF* XiInterfaceImp::InterfaceDefinition() const {
  XI_OBJ_DEF* def = GetDefinition();
  // The type is checked before the cast. Callers take null to mean that the definition phase is
  // over.
  return def && def->type == XIT_ITF ? static_cast<XI_INTERFACE_DEF*>(def->v) : nullptr;
}

bool XiInterfaceImp::GetEnterOption() const {
  // The live data is the source once created, since the definition can no longer be asked.
  if (IsCreated()) {
    const XI_ITF_DATA* data = xi_itf_data(GetXiObject());
    return data && data->enter_as_tab != 0;
  }
  const XI_INTERFACE_DEF* def = InterfaceDefinition();
  return def && def->enter_as_tab != 0;
}

void XiInterfaceImp::OnDuplicateId(int32_t) {
  XinError(kDuplicateId, 0, 0);
}

void XiInterfaceImp::OnTabNextUnknown(int32_t, int32_t) {
  XinError(kTabNextUnknown, 0, 0);
}

void XiInterfaceImp::OnTabNextIsRoot(int32_t, int32_t) {
  XinError(kTabNextRoot, 0, 0);
}

bool XiInterfaceImp::CheckFocus() {
  const XiControl focus = GetFocusControl();
  // With no focused control, or in the middle of a focus change, there is nothing to check and the
  // answer is yes. This keeps a check from starting inside MoveFocus.
  if (!focus || IsFocusChanging())
    return true;
  return xi_check_focus(GetXiObject()) != 0;
}

bool XiInterfaceImp::BounceFocus() {
  const XiControl focus = GetFocusControl();
  if (!focus || IsFocusChanging())
    return true;
  // The interface takes the focus itself and then hands it back. The local handle keeps the
  // control alive in between, and a refusal of the first step ends the attempt.
  if (!SetFocus(0))
    return false;
  return focus->SetFocus(0);
}

void XiInterfaceImp::OnXiInterfaceCreated(XI_OBJ* itf) {
  // Read before the live object is attached, because GetWindowKind works from the definition and
  // falls back on this copy once that is gone.
  cachedKind_ = GetWindowKind();
  AttachXiObject(itf);
  if (owner_)
    owner_->Open();
  xi_deferred_flush();
}

void XiInterfaceImp::OnBeforeCreate() {}

void XiInterfaceImp::FitToWindow() {
  XiWindowImp* owner = owner_;
  if (!owner)
    return;
  // Must come before the two steps below: it sizes the boxes that Layout places and fills in
  // minWidth and minHeight.
  CalcSize(XiHandle<XiWindowImp>(owner));
  Layout(owner->GetClientRect(), false);
  if (minWidth != 0)
    owner->EnsureMinimumSize(minWidth, minHeight);
}

void XiInterfaceImp::NoOperation() {}

void XiInterfaceImp::OnActivate(bool active) {
  if (const XiControl focus = GetFocusControl())
    focus->OnWindowActivate(active);
}

void XiInterfaceImp::SetFont(const XiFont& font) {
  XI_INTERFACE_DEF* def = InterfaceDefinition();
  if (IsCreated() || !def) {
    XinError(kFontAfterCreation, 0, 0);
    return;
  }
  // The definition holds a pointer to a heap font: an existing one is overwritten in place, and
  // one is allocated for the first call.
  if (def->font)
    *def->font = font;
  else
    def->font = new XiFont(font);
}

void XiInterfaceImp::SetSecondFont(const XiFont& font) {
  // Before creation this writes the same definition font as SetFont. Afterwards it changes the
  // live object instead of raising a warning.
  if (XI_INTERFACE_DEF* def = InterfaceDefinition(); def && !IsCreated()) {
    if (def->font)
      *def->font = font;
    else
      def->font = new XiFont(font);
    return;
  }
  if (XI_OBJ* itf = GetXiObject())
    xi_set_obj_font(itf, font);
}

void XiInterfaceImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  // Cleared first, because the loop only ever raises these values and an earlier result would
  // otherwise survive.
  preferredWidth = preferredHeight = minWidth = minHeight = maxWidth = maxHeight = 0;
  bool unboundedWidth = false, unboundedHeight = false;
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next()) {
    XiControlImp* child = children.Current();
    if (!IsBox(child))
      continue;
    child->CalcSize(reference);
    const XiRect place = child->GetLayoutRect();
    // Boxes share the same area, so the largest extent counts, not the sum: a box at left 10
    // preferring 200 and one at left 0 preferring 205 give max(210, 205) = 210.
    preferredWidth = std::max(preferredWidth, child->preferredWidth + place.left);
    preferredHeight = std::max(preferredHeight, child->preferredHeight + place.top);
    minWidth = std::max(minWidth, child->minWidth + place.left);
    minHeight = std::max(minHeight, child->minHeight + place.top);
    maxWidth = std::max(maxWidth, child->maxWidth + place.left);
    maxHeight = std::max(maxHeight, child->maxHeight + place.top);
    // A maximum of 0 means no limit. It is noted separately because the max above would let
    // another box's finite limit hide it; one unlimited box makes the whole interface unlimited in
    // that direction.
    unboundedWidth = unboundedWidth || child->maxWidth == 0;
    unboundedHeight = unboundedHeight || child->maxHeight == 0;
  }
  if (unboundedWidth)
    maxWidth = 0;
  if (unboundedHeight)
    maxHeight = 0;
}

void XiInterfaceImp::Layout(const XiRect& rect, bool flag) {
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next()) {
    XiControlImp* child = children.Current();
    if (!IsBox(child))
      continue;
    // The box keeps its own left and top and reaches to the far edges: left 10 in a rectangle 400
    // wide becomes 10 to 400. Only the size of the given rectangle is used, not its origin.
    XiRect place = child->GetLayoutRect();
    place.bottom = rect.Height();
    place.right = rect.Width();
    child->SetLayoutRect(place);
    child->Layout(place, flag);
  }
  // A second pass, so AfterCreate runs once all the boxes have their final places.
  for (bool more = children.First(); more; more = children.Next())
    if (IsBox(children.Current()))
      children.Current()->AfterCreate();
}

bool XiInterfaceImp::OnChar(const XiControl&, XiCharEvent& event) {
  const XiControl focus = GetFocusControl();
  // Excluding the interface itself keeps this call from ending up in the same method again.
  if (focus && focus.Get() != this && focus->WantsNativeEvents())
    return focus->OnChar(focus, event);
  return true;
}

void XiInterfaceImp::OnMenuCommand(const XiControl&, XiMenuEvent& event) {
  const XiControl focus = GetFocusControl();
  if (focus && focus.Get() != this && focus->WantsNativeEvents()) {
    focus->OnMenuCommand(focus, event);
    return;
  }
  // Undo and redo reach the interface's own list only when the focused control does not take
  // native events; one that does gets the command instead.
  HandleUndoCommand(event.tag);
}

void XiInterfaceImp::OnContextClick(XiPointEvent&) {}

namespace {

//! The control of an XI object; a cell stands for a new cell control of its column.
XiControl ControlOf(XI_OBJ* object) {
  return XiControlOfObject(object);
}

} // namespace

XiControl XiInterfaceImp::GetFocusControl() {
  XI_OBJ* itf = GetXiObject();
  if (!itf)
    return XiControl();
  XI_OBJ* focus = xi_get_focus(itf);
  // The interface layer names the interface itself while no object has the focus.
  if (!focus || focus == itf)
    return XiControl();
  return ControlOf(focus);
}

XiControl XiInterfaceImp::GetFocusReference() {
  XI_OBJ* itf = GetXiObject();
  return itf ? ControlOf(xi_get_focus_reference(itf)) : XiControl();
}

bool XiInterfaceImp::IsFocusChanging() const {
  XI_OBJ* itf = GetXiObject();
  if (!itf)
    return false;
  // The own flag covers a move made by MoveFocus; the layer's answer covers changes it started
  // itself.
  if (focusChanging_)
    return true;
  return xi_focus_changing(itf) != 0;
}

bool XiInterfaceImp::MoveFocus(const XiControl& target, int32_t argument) {
  if (!IsCreated() || !target)
    return false;
  const XiControl focus = GetFocusControl();
  // A target that already has the focus counts as success, and no leave or enter is sent.
  if (focus.Get() == target.Get())
    return true;
  // Makes IsFocusChanging answer true during the move, so CheckFocus and BounceFocus stay passive
  // and a posted close waits.
  focusChanging_ = 1;
  bool moved = false;
  if (!focus || !focus->WantsNativeEvents()) {
    moved = target->SetXiFocus(argument) != 0;
  } else {
    // The leave record carries the object that receives the focus, the argument's target.
    XiFocusLeaveEvent leave{focus, target->GetXiObject()};
    // A control that refuses to leave ends the move: the target is not tried and the answer is
    // false.
    if (focus->OnFocusLeave(leave)) {
      moved = target->SetXiFocus(argument) != 0;
      if (!moved)
        (void)focus->OnFocusEnter(focus); // the focus stays where it was
    }
  }
  // Both branches must come through here. A return in between would leave the flag set, and
  // CheckFocus would then skip its check on later calls.
  focusChanging_ = 0;
  return moved;
}

bool XiInterfaceImp::CreateXiInterface(XiWindowImp* owner) {
  if (IsCreated())
    return false;
  // Runs while the definition can still be changed, so a subclass may complete it here.
  OnBeforeCreate();
  // Set ahead of the creation below, since OnXiInterfaceCreated opens the window through this
  // pointer.
  owner_ = owner;
  XI_INTERFACE_DEF* def = InterfaceDefinition();
  // An all-zero request means that no rectangle was asked for, and whatever the definition holds
  // stays.
  if (def && !requestedRect_.IsAllZero()) {
    definitionRect_ = requestedRect_;
    if (!def->rect)
      def->rect = static_cast<XinRect*>(XiTreeAlloc(sizeof(XinRect), GetDefinition()));
    if (def->rect)
      *def->rect = definitionRect_;
  }
  if (windowOption_ == 3)
    option3_ = 1;
  return CreateXiObjects(XiControl());
}

void XiInterfaceImp::DestroyXiInterface() {
  XI_OBJ* itf = GetXiObject();
  if (!itf) {
    XinError(kDestroyBeforeCreation, 0, 0);
    return;
  }
  // An interface that the layer no longer has registered is not deleted again.
  if (xi_itf_is_registered(itf))
    (void)xi_delete(itf); // the interface goes with its window; nothing can refuse it
}

void XiInterfaceImp::ReleaseXiObjects() {
  if (!GetDefinition() && !GetXiObject())
    return;
  // These handles keep the controls alive until the function ends, even after the parents'
  // references are released below.
  std::vector<XiControl> tree;
  for (int32_t index = ChildCount() - 1; index >= 0; --index)
    if (const XiControl child = GetChild(index))
      child->CollectTree(tree);
  // The whole tree forgets its XI objects before the first reference is released, so nothing that
  // runs during a release can reach a freed object through a sibling.
  for (const XiControl& control : tree) {
    control->SetTornDown(true);
    // The layer freed the objects: a handle kept elsewhere must not reach them.
    control->ForgetXiObject();
  }
  // Each collected control loses the reference its parent held.
  for (const XiControl& control : tree)
    XiImp::Release(control.Get());
  // The interface comes last and is only marked and detached here; its own references are left to
  // their holders.
  SetTornDown(true);
  AttachXiObject(nullptr);
}

int32_t XiInterfaceImp::GetWindowKind() const {
  const XI_INTERFACE_DEF* def = InterfaceDefinition();
  // After creation the kind saved by OnXiInterfaceCreated answers.
  if (!def)
    return cachedKind_;
  return def->type_set ? KindOfType(def->border_type) : 0;
}

void XiInterfaceImp::SetWindowKind(int32_t kind) {
  XI_INTERFACE_DEF* def = InterfaceDefinition();
  // A kind outside 0 to 6 is ignored, which also keeps the table index in range.
  if (!def || kind < 0 || kind > 6)
    return;
  def->type_set = 1;
  // Kind 2, for example, is stored as type 0.
  def->border_type = kTypeOfKind[kind];
}

void XiInterfaceImp::SetWindowOption(int32_t choice) {
  // Kept outside the definition as well, because CreateXiInterface tests it for option 3.
  windowOption_ = choice;
  XI_INTERFACE_DEF* def = InterfaceDefinition();
  if (!def)
    return;
  // At most one of the four flags ends up set; a choice outside 1 to 4 clears them all.
  def->window_option_1 = choice == 1 ? 1 : 0;
  def->window_option_2 = choice == 2 ? 1 : 0;
  def->window_option_3 = choice == 3 ? 1 : 0;
  def->window_option_4 = choice == 4 ? 1 : 0;
}

void XiInterfaceImp::SetTitle(const XiString& text) {
  XI_INTERFACE_DEF* def = InterfaceDefinition();
  if (!def)
    return;
  char* copy = xi_tree_strdup(text.GetText(), GetDefinition());
  if (def->title)
    XiTreeFree(const_cast<char*>(def->title));
  def->title = copy;
}

void XiInterfaceImp::SetIconName(const XiString& text) {
  if (XI_INTERFACE_DEF* def = InterfaceDefinition()) {
    char* copy = xi_tree_strdup(text.GetText(), GetDefinition());
    if (def->icon_file)
      XiTreeFree(const_cast<char*>(def->icon_file));
    def->icon_file = copy;
    return;
  }
  // After creation the icon goes straight to the native window, if there is one.
  if (XinWindow* window = GetNativeWindow())
    XinWindowIconSet(window, text.GetText(), 1, 1);
}

void XiInterfaceImp::AppendText(const XiString& text) {
  // Recorded even when no definition is left to take the text.
  appendedTexts_.push_back(text);
  XI_INTERFACE_DEF* def = InterfaceDefinition();
  if (!def)
    return;
  if (!def->interface_text) {
    def->interface_text = xi_tree_strdup(text.GetText(), GetDefinition());
    return;
  }
  const size_t before = std::strlen(def->interface_text);
  const size_t added = std::strlen(text.GetText());
  // Joins the texts with a line break: "ab" and "cde" put the break at index 2, the new text at 3
  // to 5 and its terminator at 6. The 2 + 3 + 3 = 8 bytes cover the 7 needed.
  auto* grown = static_cast<char*>(XiTreeRealloc(def->interface_text, before + added + 3));
  // On failure the definition goes on pointing at the old text.
  if (!grown)
    return;
  grown[before] = '\n';
  std::memcpy(grown + before + 1, text.GetText(), added + 1);
  def->interface_text = grown;
}

void XiInterfaceImp::SetDefinitionText(const XiString& text) {
  XI_INTERFACE_DEF* def = InterfaceDefinition();
  if (!def)
    return;
  char* copy = xi_tree_strdup(text.GetText(), GetDefinition());
  if (def->interface_text)
    XiTreeFree(def->interface_text);
  // Replaces everything that AppendText put into the definition, while appendedTexts_ keeps its
  // entries.
  def->interface_text = copy;
}

void XiInterfaceImp::SetDefinitionValue(int32_t value) {
  if (InterfaceDefinition())
    definitionValue_ = value;
}

void XiInterfaceImp::SetTaskWindowDefaults() {
  SetWindowKind(0);
  const uint8_t task[5] = {1, 1, 0, 0, 1};
  std::copy(task, task + 5, taskSwitches_);
}

void XiInterfaceImp::DetachDefinitions() {
  XI_OBJ_DEF* def = GetDefinition();
  if (!def)
    return;
  for (int16_t index = 0; index < def->child_count; ++index) {
    XI_OBJ_DEF* child = def->children[index];
    if (XiControlImp* control = OfDefinition(child)) {
      // The link is cut before the reference is released, so the definition never points at a
      // control that may be gone. Only direct children are visited.
      child->user_data = 0;
      XiImp::Release(control);
    }
  }
}

void XiInterfaceImp::SetMenuBar(const XinMenu* menu) {
  if (XI_INTERFACE_DEF* def = InterfaceDefinition()) {
    // The definition gets its own copy, so the caller keeps its menu; null leaves the definition
    // without one.
    XinMenu* copy = menu ? XinMenuCopy(menu) : nullptr;
    if (def->menu)
      XinMenuFree(def->menu);
    def->menu = copy;
  }
  if (owner_)
    owner_->SetMenuFlag(true);
}

bool XiInterfaceImp::HasMenuBar() const {
  const XI_INTERFACE_DEF* def = InterfaceDefinition();
  return def && def->menu;
}

void XiInterfaceImp::SetStartHidden(bool hidden) {
  if (XI_INTERFACE_DEF* def = InterfaceDefinition())
    def->visible = hidden ? 0 : 1;
}

void XiInterfaceImp::SetHidden(bool hidden) {
  SetStartHidden(hidden);
  // Kept in the object too, so the choice is recorded even after the definition is gone.
  visibleFlag_ = hidden ? 0 : 1;
}

void XiInterfaceImp::SetMinimizeBox(bool on) {
  if (XI_INTERFACE_DEF* def = InterfaceDefinition())
    def->minimize_box = on ? 1 : 0;
}

void XiInterfaceImp::SetInitialFocus(XI_OBJ_DEF* object) {
  XI_INTERFACE_DEF* def = DefinitionOrWarn(InterfaceDefinition(), kInitialFocusAfterCreation);
  if (!def)
    return;
  // A null object clears the id to 0, yet the call still counts as a choice through initialFocus_.
  def->initial_focus_cid = object ? object->cid : 0;
  initialFocus_ = 1;
}

void XiInterfaceImp::SetCursor(int32_t cursor) {
  XI_OBJ* itf = GetXiObject();
  if (!itf) {
    XinError(kCursorBeforeCreation, 0, 0);
    return;
  }
  xi_set_cursor(itf, cursor);
}

void XiInterfaceImp::SetDefinitionFlag(bool on) {
  XI_INTERFACE_DEF* def = DefinitionOrWarn(InterfaceDefinition(), kDialogColourAfterCreation);
  if (!def)
    return;
  def->system_back_color = on ? 1 : 0;
}

void XiInterfaceImp::SetFirstFlag(bool on) {
  // The definition is not written; its presence merely shows that creation has not happened yet.
  // SetFlag44 and SetFlag50 use it the same way.
  if (!DefinitionOrWarn(InterfaceDefinition(), kMenuFlagAfterCreation))
    return;
  firstFlag_ = on ? 1 : 0;
}

void XiInterfaceImp::SetFlag44(bool on) {
  if (!DefinitionOrWarn(InterfaceDefinition(), kFlag44AfterCreation))
    return;
  flag44_ = on ? 1 : 0;
}

void XiInterfaceImp::SetFlag50(bool on) {
  if (!DefinitionOrWarn(InterfaceDefinition(), kFlag50AfterCreation))
    return;
  flag50_ = on ? 1 : 0;
}

void XiInterfaceImp::SetStyleBits(int32_t bits) {
  // Zero or a negative value clears the style, while positive values accumulate: 4 and then 1 give
  // 5. A negative stored style is replaced, since combining with it would keep its sign bit.
  bits = std::max(bits, 0);
  if (bits == 0)
    styleBits_ = 0;
  else if (styleBits_ >= 0)
    styleBits_ |= bits;
  else
    styleBits_ = bits;
}

void XiInterfaceImp::SetBaseStyle(int32_t bits) {
  bits = std::max(bits, 0);
  baseStyle_ = bits;
  // The base style itself is replaced, but its bits are only added here: those of an earlier base
  // style stay in styleBits_.
  if (styleBits_ >= 0)
    styleBits_ |= bits;
}

void XiInterfaceImp::SetColour(XiColor color) {
  // The interface layer's definition has no field for the fore colour: it is kept here.
  if (InterfaceDefinition()) {
    colour_ = color;
    coloursSet_ = 1;
  }
}

void XiInterfaceImp::SetBackColour(XiColor color) {
  if (XI_INTERFACE_DEF* def = InterfaceDefinition()) {
    def->back_color = int32_t(color.Value());
    // An explicit colour switches the system colour off; a later SetDefinitionFlag(true) switches
    // it on again.
    def->system_back_color = 0;
    coloursSet_ = 1;
  }
}

bool XiInterfaceImp::GetFlag44() const {
  return flag44_ != 0;
}

bool XiInterfaceImp::GetFlag50() const {
  return flag50_ != 0;
}

int32_t XiInterfaceImp::GetWord140() const {
  return definitionValue_;
}

XiControl XiInterfaceImp::GetDefaultFocusControl() {
  return defaultFocus_ ? defaultFocus_ : GetFocusControl();
}

// Counts up before testing, so a number is not handed out twice even if its control was never
// added. With nextId_ at 4 and control 5 present, the result is 6.
int32_t XiInterfaceImp::NextControlId() {
  do
    ++nextId_;
  while (FindControl(nextId_));
  return nextId_;
}

void XiInterfaceImp::SetUndoFlags(bool undo, bool redo) {
  undoAvailable_ = undo ? 1 : 0;
  redoAvailable_ = redo ? 1 : 0;
}

void XiInterfaceImp::AddChange(const XiDelta& record) {
  // currentChange_ is the index of the last change in effect, -1 for none, and entries behind it
  // are undone ones awaiting redo. A new change drops those: with four entries and index 1, two
  // are removed, the new one becomes entry 2 and the index follows.
  while (int32_t(changes_.size()) > currentChange_ + 1)
    changes_.pop_back();
  changes_.push_back(record);
  ++currentChange_;
  SetUndoFlags(true, false);
}

void XiInterfaceImp::ClearChanges() {
  changes_.clear();
  // Back to -1 together with the emptied list, because HandleUndoCommand uses this index without
  // checking the size when it undoes.
  currentChange_ = -1;
  SetUndoFlags(false, false);
}

void XiInterfaceImp::HandleUndoCommand(int32_t tag) {
  const int32_t last = int32_t(changes_.size()) - 1;
  switch (tag) {
  case kUndo:
    if (currentChange_ < 0) {
      XinBeep();
      return;
    }
    if (!changes_[size_t(currentChange_)]->Undo())
      XinBeep();
    // The position moves back even after a failed undo, so the next command goes on to the change
    // before it.
    --currentChange_;
    SetUndoFlags(currentChange_ >= 0, true);
    return;
  case kRedo:
    if (currentChange_ >= last) {
      XinBeep();
      return;
    }
    // Moves forward first, because the entry to redo is the one after the current change.
    ++currentChange_;
    if (!changes_[size_t(currentChange_)]->Redo())
      XinBeep();
    SetUndoFlags(true, currentChange_ < last);
    return;
  case kUndoAll:
    if (currentChange_ < 0) {
      XinBeep();
      return;
    }
    while (currentChange_ >= 0) {
      // A failure stops the run before the step back, so this change stays current and is the next
      // to be undone.
      if (!changes_[size_t(currentChange_)]->Undo()) {
        XinBeep();
        break;
      }
      --currentChange_;
    }
    SetUndoFlags(currentChange_ >= 0, true);
    return;
  case kRedoAll:
    if (currentChange_ >= last) {
      XinBeep();
      return;
    }
    while (currentChange_ < last) {
      // The step comes before the call, so a change whose redo fails counts as the current one
      // when the run stops.
      ++currentChange_;
      if (!changes_[size_t(currentChange_)]->Redo()) {
        XinBeep();
        break;
      }
    }
    SetUndoFlags(true, currentChange_ < last);
    return;
  default: return;
  }
}

namespace {

//! The interface's XI object; without one the conversion's error is raised.
XI_OBJ* CreatedOrError(XI_OBJ* itf, int32_t code) {
  if (!itf)
    XinError(code, 0, 0);
  return itf;
}

//! The pixels of 8 form units in each direction.
XinPoint PixelsOfEightUnits(XI_OBJ* itf) {
  // Measures 8 units instead of one, so the ratio keeps fractions of a pixel per unit that would
  // be lost to rounding.
  XinPoint eight{8, 8};
  xi_fu_to_pixel(itf, &eight, 1);
  return eight;
}

//! The nearest form unit of a pixel count, with d pixels to 8 form units, in 16 bits.
int32_t NearestFormUnit(int32_t pixels, int32_t d) {
  // Guards the division below when the layer reports no extent.
  if (d == 0)
    return 0;
  // Adding half the divisor rounds to the nearest unit: with 7 pixels to 8 units, 11 pixels give
  // (3 + 88) / 7 = 13 and 10 pixels give (3 + 80) / 7 = 11. The product with 8 has to fit in 16
  // bits, so pixel counts must stay below about 4096.
  return int16_t(int16_t(d / 2 + int16_t(pixels * 8)) / d);
}

} // namespace

XiPoint XiInterfaceImp::FormUnitsToPixels(const XiPoint& point) {
  XI_OBJ* itf = CreatedOrError(GetXiObject(), kFormUnitsBeforeCreation);
  // Before creation there is no font-based scale to convert with, so a default point is returned
  // after the error.
  if (!itf)
    return XiPoint();
  XinPoint converted = point;
  xi_fu_to_pixel(itf, &converted, 1);
  return XiPoint(converted);
}

XiRect XiInterfaceImp::FormUnitsToPixelsRect(const XiRect& rect) {
  XI_OBJ* itf = CreatedOrError(GetXiObject(), kFormUnitsBeforeCreation);
  if (!itf)
    return XiRect();
  XinRect converted = rect;
  xi_fu_to_pixel_rect(itf, &converted);
  return XiRect(converted);
}

XiPoint XiInterfaceImp::PixelsToFormUnits(const XiPoint& point) {
  XI_OBJ* itf = CreatedOrError(GetXiObject(), kPixelsBeforeCreation);
  if (!itf)
    return XiPoint();
  const XinPoint eight = PixelsOfEightUnits(itf);
  XiPoint result;
  // Each direction has its own ratio, since a form unit need not be as wide as it is high.
  result.Init(NearestFormUnit(point.h, eight.h), NearestFormUnit(point.v, eight.v));
  return result;
}

XiRect XiInterfaceImp::PixelsToFormUnitsRect(const XiRect& rect) {
  XI_OBJ* itf = CreatedOrError(GetXiObject(), kPixelsBeforeCreation);
  if (!itf)
    return XiRect();
  const XinPoint eight = PixelsOfEightUnits(itf);
  return XiRect(NearestFormUnit(rect.top, eight.v), NearestFormUnit(rect.left, eight.h),
                NearestFormUnit(rect.bottom, eight.v), NearestFormUnit(rect.right, eight.h));
}

void XiInterfaceImp::GetEventBinding(XI_OBJ** itf, XI_EVENT_HANDLER* handler) const {
  *itf = GetXiObject();
  *handler = InterfaceEventHandler;
}

void XiInterfaceImp::ApplyPendingFit() {
  fitPending_[0] = 0;
  if (!fitPending_[1])
    return;
  // Cleared before the fit, so a request made while fitting is kept for the next call.
  fitPending_[1] = 0;
  FitToWindow();
}

void XiInterfaceImp::PostOperation(const XiOperation& operation) {
  // Without a live object the operation is dropped silently.
  if (XI_OBJ* itf = GetXiObject())
    xi_add_operation(itf, operation);
}

XiHandle<XiWindowImp> XiInterfaceImp::GetOwnerWindow() const {
  return XiHandle<XiWindowImp>(owner_);
}

void XiOperationWindowCloseImp::Execute() {
  if (!interface_)
    return;
  // Closing now could destroy controls that MoveFocus is still working with, so the operation
  // queues itself again and tries later.
  if (interface_->IsFocusChanging()) {
    interface_->PostOperation(XiOperation(this));
    return;
  }
  // The handle keeps the window object alive until Close has returned.
  if (const XiHandle<XiWindowImp> window = interface_->GetOwnerWindow())
    (void)window->Close(force_); // a refusal keeps the window; nobody waits for the answer
}
