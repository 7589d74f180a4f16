/*
 * Gathers controls in three ways: the group keeps ids and resolves them through its parent, while
 * the layered boxes and the section keep plain pointers. The group works on the live XI object
 * once there is one and on its definition before that. The other two switch off their own base
 * control and keep a separate shown_ flag, which they pass on as the parent's visibility. Their
 * pointers hold no reference, so a collected control has to live as long as its entry.
 */
#include "framework/controls/XiGroup.h"

#include "framework/control/XiIdList.h"
#include "framework/controls/XiBox.h"
#include "framework/controls/XiControlsLayout.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiGroupImp)
XI_DEFINE_IDENTITY(XiLayeredBoxesImp)
XI_DEFINE_IDENTITY(XiSectionImp)

// ---- group ----

XiGroupImp::XiGroupImp(int32_t id) : XiControlImp(xi_add_group_def(nullptr, id, 1, &id)) {
  // The interface layer refuses a group without members; this one starts empty.
  if (XI_OBJ_DEF* def = GetDefinition())
    static_cast<XI_GROUP_DEF*>(def->v)->member_count = 0;
}

// Ids added after creation are found because the live object is asked first. A negative index, or
// a group with neither object nor definition, also gives -1.
int32_t XiGroupImp::MemberId(int32_t index) const {
  if (XI_OBJ* object = GetXiObject()) {
    const XI_GROUP_DATA* group = object->v.group;
    return index >= 0 && index < group->cid_count ? group->cids[index] : -1;
  }
  const XI_OBJ_DEF* def = GetDefinition();
  if (!def)
    return -1;
  const auto* group = static_cast<const XI_GROUP_DEF*>(def->v);
  return index >= 0 && index < group->member_count ? group->members[index] : -1;
}

void XiGroupImp::AddMember(int32_t id) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_add_group_member(object, id);
    return;
  }
  XI_OBJ_DEF* def = GetDefinition();
  if (!def)
    return;
  auto* group = static_cast<XI_GROUP_DEF*>(def->v);
  const int32_t count = group->member_count + 1;
  // The resize may move the array, so its result replaces the old pointer before the new slot is
  // written. With 2 members the count becomes 3 and the id goes to index 2. Duplicate ids are not
  // filtered out.
  group->members = static_cast<int32_t*>(
      xi_tree_alloc_or_resize(group->members, static_cast<size_t>(count) * sizeof(int32_t), def));
  group->members[count - 1] = id;
  group->member_count = count;
}

// Answers for the group's own id alone; a member has to be looked up through the parent, as
// GetChild does.
XiControl XiGroupImp::FindControl(int32_t id) {
  return id == GetId() ? XiControl(this) : XiControl();
}

XiHandle<XiImp> XiGroupImp::FindPart(int32_t) {
  return XiHandle<XiImp>();
}

int32_t XiGroupImp::ChildCount() const {
  if (XI_OBJ* object = GetXiObject())
    return object->v.group->cid_count;
  const XI_OBJ_DEF* def = GetDefinition();
  return def ? static_cast<const XI_GROUP_DEF*>(def->v)->member_count : 0;
}

// The id is resolved again on each call, so a member can be listed before its control exists. An
// index out of range reaches the parent's search as id -1.
XiControl XiGroupImp::GetChild(int32_t index) const {
  const XiControl parent = const_cast<XiGroupImp*>(this)->GetParent();
  if (!parent)
    return XiControl();
  return parent->FindControl(MemberId(index));
}

void XiGroupImp::AddChild(const XiControl& control) {
  if (control)
    AddMember(control->GetId());
}

void XiGroupImp::CollectTree(std::vector<XiControl>& tree) {
  if (GetDefinition() || GetXiObject())
    tree.emplace_back(this);
}

void XiGroupImp::AssignIds(XiIdListImp& list) {
  if (GetId() >= 1)
    return;
  const int32_t id = list.NextFree();
  // Marked at once, so that the next control served from the same list does not get this id too.
  list.MarkUsed(id);
  SetId(id);
}

void XiGroupImp::LinkTabOrder() {}

void XiGroupImp::AttachXiObject(XI_OBJ* object) {
  const XI_OBJ_DEF* def = GetDefinition();
  if (!def)
    return;
  // The object passed in is where the search starts; the group's own object is found in it by the
  // definition's cid. Null is handed on as null.
  XiControlImp::AttachXiObject(object ? xi_get_obj(object, def->cid) : nullptr);
}

// ---- layered boxes ----

XiLayeredBoxesImp::XiLayeredBoxesImp(int32_t id) : XiSelfDrawnImp(id, XiRect()) {
  layers_.reserve(10);
  // The qualified call bypasses this class's override, so the base control is hidden while shown_
  // stays true for the layers.
  XiControlImp::SetVisible(false);
}

XiHandle<XiBoxImp> XiLayeredBoxesImp::LayerAt(int32_t index) const {
  if (index < 0 || index >= LayerCount())
    return XiHandle<XiBoxImp>();
  return XiHandle<XiBoxImp>(layers_[static_cast<size_t>(index)]);
}

void XiLayeredBoxesImp::AddLayer(const XiHandle<XiBoxImp>& box) {
  if (!box)
    return;
  layers_.push_back(box.Get());
  box->SetInBox(true);
  box->SetLayerOwner(this);
  // The size already counts the new box: at the first add it is 1 and the box keeps its state,
  // from the second on the new box is hidden.
  if (layers_.size() > 1)
    box->SetShown(false);
}

// Does not show the given box, which is left to the caller. A null box hides all the layers.
void XiLayeredBoxesImp::ShowOnly(const XiBoxImp* box) {
  for (XiBoxImp* layer : layers_)
    if (layer != box)
      layer->SetShown(false);
}

bool XiLayeredBoxesImp::IsShown() const {
  return shown_;
}

void XiLayeredBoxesImp::Redraw(const XiRect& rect) {
  for (XiBoxImp* layer : layers_)
    layer->Redraw(rect);
}

void XiLayeredBoxesImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  preferredWidth = preferredHeight = minWidth = minHeight = maxWidth = maxHeight = 0;
  bool unlimitedWidth = false, unlimitedHeight = false;
  for (XiBoxImp* layer : layers_) {
    layer->CalcSize(reference);
    // A layer of the box kind counts even while hidden, so the size does not depend on which layer
    // is showing.
    if (!layer->IsKindOf(XiBoxImp::StaticClassId()) && !layer->IsOwnShown() && !layer->KeepsSpace())
      continue;
    preferredWidth = std::max(preferredWidth, layer->preferredWidth);
    preferredHeight = std::max(preferredHeight, layer->preferredHeight);
    minWidth = std::max(minWidth, layer->minWidth);
    minHeight = std::max(minHeight, layer->minHeight);
    maxWidth = std::max(maxWidth, layer->maxWidth);
    maxHeight = std::max(maxHeight, layer->maxHeight);
    // A maximum of 0 means no limit, which std::max would lose: maxima of 100 and 0 give 100, and
    // the flag then turns the result back to 0.
    unlimitedWidth = unlimitedWidth || layer->maxWidth == 0;
    unlimitedHeight = unlimitedHeight || layer->maxHeight == 0;
  }
  if (unlimitedWidth)
    maxWidth = 0;
  if (unlimitedHeight)
    maxHeight = 0;
}

void XiLayeredBoxesImp::Layout(const XiRect& rect, bool) {
  const XiRect placed = xi_controls::ClampToMaximum(*this, rect);
  // Hidden layers are placed too, so a layer shown later already has its rectangle.
  for (XiBoxImp* layer : layers_)
    layer->Layout(placed, false);
}

void XiLayeredBoxesImp::ApplyRect() {
  for (XiBoxImp* layer : layers_)
    layer->ApplyRect();
}

int32_t XiLayeredBoxesImp::GetTabStopId() {
  for (XiBoxImp* layer : layers_) {
    const int32_t id = layer->GetTabStopId();
    if (id != -1)
      return id;
  }
  return -1;
}

int32_t XiLayeredBoxesImp::ChainTabStop(int32_t nextId) {
  // Runs backwards because each layer needs the id that follows it: the last layer gets nextId,
  // and what it returns becomes the next id of the layer before it.
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
    nextId = (*it)->ChainTabStop(nextId);
  return nextId;
}

void XiLayeredBoxesImp::SetVisible(bool visible) {
  if (visible == shown_)
    return;
  // Passed as the parent's state and not through SetShown, with which AddLayer and ShowOnly choose
  // the visible layer.
  for (XiBoxImp* layer : layers_)
    layer->SetParentShown(visible);
  shown_ = visible;
}

// ---- section ----

XiSectionImp::XiSectionImp(int32_t id) : XiSelfDrawnImp(id, XiRect()) {
  members_.reserve(10);
  XiControlImp::SetVisible(false);
}

// Takes out the first entry only; a control added twice stays listed once. The control's own state
// is not changed, and an unknown control is ignored.
void XiSectionImp::RemoveMember(const XiControlImp* control) {
  const auto it = std::find(members_.begin(), members_.end(), control);
  if (it != members_.end())
    members_.erase(it);
}

bool XiSectionImp::IsShown() const {
  return shown_;
}

bool XiSectionImp::IsEnabled() {
  return enabled_;
}

int32_t XiSectionImp::ChildCount() const {
  return static_cast<int32_t>(members_.size());
}

XiControl XiSectionImp::GetChild(int32_t index) const {
  if (index < 0 || index >= ChildCount())
    return XiControl();
  return XiControl(members_[static_cast<size_t>(index)]);
}

// Has no early return for an unchanged state, so a repeated call also reaches members added since
// the last one.
void XiSectionImp::SetEnabled(bool enabled) {
  for (XiControlImp* member : members_)
    member->SetEnabled(enabled);
  enabled_ = enabled;
}

void XiSectionImp::AddChild(const XiControl& control) {
  // A member id that names no control yet gives an empty handle: it is never stored.
  if (!control)
    return;
  members_.push_back(control.Get());
  // SetVisible reaches only the members present when it runs, so one added after creation is given
  // the current state here.
  if (IsCreated())
    control->SetParentShown(shown_);
}

void XiSectionImp::SetVisible(bool visible) {
  if (visible == shown_)
    return;
  for (XiControlImp* member : members_)
    member->SetParentShown(visible);
  shown_ = visible;
}
