/*
 * Implements the base control, which stands first for an XI definition and, once created, for the
 * XI object made from it. Accessors that serve both states check object_ first and then
 * definition_, where per-type helpers find the cell to read or write. CreateXiObjects is the
 * turning point: it settles ids and tab order, has xi_create build the objects, and AttachXiObject
 * moves the controls over to them. Controls are found again from XI nodes through user_data. Many
 * events are passed on to owner_, while refresh calls go down through the children.
 */
#include "framework/control/XiControl.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiControlIter.h"
#include "framework/control/XiIdList.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiDraw.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"
#include "xi/XiServices.h"
#include "xi/XiText.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiAttributes.h"
#include "xi/ctl/XiFocus.h"
#include "xi/ctl/XiSetters.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiControlImp)
XI_DEFINE_IDENTITY(XiHookImp)

XiClassId XiControlImp::ClassId() const {
  return StaticClassId();
}

bool XiControlImp::IsKindOf(XiClassId id) const {
  return id.Equals(StaticClassId());
}

namespace {

enum Warning : int32_t {
  kNoAttributes = 18101,
  kNoText = 18102,
  kNoDefinedRect = 18103,
  kNoAttributesToSet = 18104,
  kNoTextToSet = 18105,
  kNoCoordinate = 18106,
  kCoordinateAfterCreation = 18107,
  kNoSecondCoordinate = 18108,
  kSecondCoordinateAfterCreation = 18109,
  kNoColors = 18114,
  kCellRequestBeforeCreation = 18115,
  kParentNotCreated = 18116,
  kTabNextUnknown = 18118,
  kTabNextRoot = 18119,
};

void Warn(int32_t code, const XiControlImp* control) {
  XinError(code, 0, int32_t(reinterpret_cast<intptr_t>(control)));
}

// Views the type-specific part of a definition as Record. The cast is unchecked, so Record must
// match def->type; callers test that type first.
template <class Record>
Record* V(XI_OBJ_DEF* def) {
  return static_cast<Record*>(def->v);
}

//! The attribute word of a definition, or null for types without one.
int32_t* DefAttributes(XI_OBJ_DEF* def) {
  switch (def->type) {
  case XIT_BTN: return &V<XI_BUTTON_DEF>(def)->attrib;
  case XIT_FIELD: return &V<XI_FIELD_DEF>(def)->attrib;
  case XIT_LINE: return &V<XI_LINE_DEF>(def)->attrib;
  case XIT_RECT: return &V<XI_RECT_DEF>(def)->attrib;
  case XIT_TEXT: return &V<XI_TEXT_DEF>(def)->attrib;
  case XIT_COLUMN: return &V<XI_COLUMN_DEF>(def)->attrib;
  case XIT_LIST: return &V<XI_LIST_DEF>(def)->attrib;
  case XIT_SELF_DRAWN: return &V<XI_SELF_DRAWN_DEF>(def)->attrib;
  default: return nullptr;
  }
}

//! The text cell of a definition, or null for types without one.
char** DefText(XI_OBJ_DEF* def) {
  switch (def->type) {
  case XIT_BTN: return &V<XI_BUTTON_DEF>(def)->text;
  case XIT_TEXT: return &V<XI_TEXT_DEF>(def)->text;
  case XIT_COLUMN: return &V<XI_COLUMN_DEF>(def)->heading_text;
  default: return nullptr;
  }
}

// The cell with the id of the next control in Tab order, or null for types without one.
// LinkTabOrder treats 0 in it as not set yet and leaves -1 alone.
int32_t* DefTabNext(XI_OBJ_DEF* def) {
  switch (def->type) {
  case XIT_BTN: return &V<XI_BUTTON_DEF>(def)->tab_cid;
  case XIT_CONTAINER: return &V<XI_CONTAINER_DEF>(def)->tab_cid;
  case XIT_FORM: return &V<XI_FORM_DEF>(def)->tab_cid;
  case XIT_FIELD: return &V<XI_FIELD_DEF>(def)->tab_cid;
  case XIT_LIST: return &V<XI_LIST_DEF>(def)->tab_cid;
  case XIT_SELF_DRAWN: return &V<XI_SELF_DRAWN_DEF>(def)->tab_cid;
  default: return nullptr;
  }
}

int32_t* ObjectTabNext(XI_OBJ* object) {
  switch (object->type) {
  case XIT_BTN: return &object->v.btn->tab_cid;
  case XIT_CONTAINER: return &object->v.container->tab_cid;
  case XIT_FORM: return &object->v.form->tab_cid;
  case XIT_FIELD: return &object->v.field->tab_cid;
  case XIT_LIST: return &object->v.list->tab_cid;
  case XIT_SELF_DRAWN: return &object->v.self_drawn->tab_cid;
  default: return nullptr;
  }
}

//! The font cell of a definition, or null for types without one.
XiFont** DefFont(XI_OBJ_DEF* def) {
  switch (def->type) {
  case XIT_BTN: return &V<XI_BUTTON_DEF>(def)->font;
  case XIT_FIELD: return &V<XI_FIELD_DEF>(def)->font;
  case XIT_TEXT: return &V<XI_TEXT_DEF>(def)->font;
  case XIT_COLUMN: return &V<XI_COLUMN_DEF>(def)->font;
  case XIT_ITF: return &V<XI_INTERFACE_DEF>(def)->font;
  case XIT_LIST: return &V<XI_LIST_DEF>(def)->font;
  default: return nullptr;
  }
}

//! One coordinate of a definition's rectangle or point pair: which 0 top, 1 left, 2 bottom,
//! 3 right; second: the pixel variant. Null for a type without it.
int32_t* DefCoordinate(XI_OBJ_DEF* def, int which, bool second) {
  auto ofRect = [which](XinRect& rect) -> int32_t* {
    switch (which) {
    case 0: return &rect.top;
    case 1: return &rect.left;
    case 2: return &rect.bottom;
    default: return &rect.right;
    }
  };
  // A line has two points instead of a rectangle: which 0 and 1 take v and h of the first, 2 and 3
  // those of the second. For which 3, the test 3 < 2 fails and 3 % 2 is 1, so the result is
  // last.h.
  auto ofPoints = [which](XinPoint& first, XinPoint& last) -> int32_t* {
    XinPoint& point = which < 2 ? first : last;
    return which % 2 == 0 ? &point.v : &point.h;
  };
  const bool firstPair = which < 2;
  switch (def->type) {
  case XIT_BTN: return ofRect(second ? V<XI_BUTTON_DEF>(def)->pixel_rect : V<XI_BUTTON_DEF>(def)->rect);
  case XIT_CONTAINER:
    return ofRect(second ? V<XI_CONTAINER_DEF>(def)->pixel_rect : V<XI_CONTAINER_DEF>(def)->rect);
  case XIT_RECT: return ofRect(second ? V<XI_RECT_DEF>(def)->pixel_rect : V<XI_RECT_DEF>(def)->rect);
  case XIT_TEXT: return ofRect(second ? V<XI_TEXT_DEF>(def)->pixel_rect : V<XI_TEXT_DEF>(def)->rect);
  case XIT_SELF_DRAWN:
    return ofRect(second ? V<XI_SELF_DRAWN_DEF>(def)->pixel_rect : V<XI_SELF_DRAWN_DEF>(def)->rect);
  case XIT_LINE: {
    auto* line = V<XI_LINE_DEF>(def);
    return second ? ofPoints(line->pixel_point1, line->pixel_point2) : ofPoints(line->point1, line->point2);
  }
  case XIT_FIELD: {
    if (!firstPair)
      return nullptr;
    auto* field = V<XI_FIELD_DEF>(def);
    return second ? (which == 0 ? &field->pixel_v : &field->pixel_h) : (which == 0 ? &field->pos_v : &field->pos_h);
  }
  case XIT_LIST: {
    if (!firstPair)
      return nullptr;
    auto* list = V<XI_LIST_DEF>(def);
    return second ? (which == 0 ? &list->pixel_v : &list->pixel_h) : (which == 0 ? &list->pos_v : &list->pos_h);
  }
  default: return nullptr;
  }
}

//! The colour cell of a definition for the index, or null when the type does not take it.
int32_t* DefColor(XI_OBJ_DEF* def, int32_t index) {
  switch (def->type) {
  case XIT_BTN: {
    auto* button = V<XI_BUTTON_DEF>(def);
    switch (index) {
    case 0: return &button->fore_color;
    case 1: return &button->back_color;
    case 9: return &button->down_face_color;
    case 10: return &button->down_text_color;
    case 11: return &button->color_9;
    default: return nullptr;
    }
  }
  case XIT_FIELD: {
    auto* field = V<XI_FIELD_DEF>(def);
    int32_t* colors[] = {&field->color_1, &field->color_2, &field->color_3, &field->color_4,
                         &field->color_5, &field->color_6, &field->color_7, nullptr, &field->color_8};
    return index >= 0 && index <= 8 ? colors[index] : nullptr;
  }
  case XIT_LINE:
    return index == 0 ? &V<XI_LINE_DEF>(def)->fore_color : index == 1 ? &V<XI_LINE_DEF>(def)->back_color : nullptr;
  case XIT_RECT: {
    auto* rect = V<XI_RECT_DEF>(def);
    int32_t* colors[] = {&rect->fore_color, &rect->back_color, &rect->light_color, &rect->shadow_color};
    return index >= 0 && index <= 3 ? colors[index] : nullptr;
  }
  case XIT_TEXT:
    return index == 0 ? &V<XI_TEXT_DEF>(def)->fore_color : index == 1 ? &V<XI_TEXT_DEF>(def)->back_color : nullptr;
  case XIT_ITF: return index == 1 ? &V<XI_INTERFACE_DEF>(def)->back_color : nullptr;
  case XIT_LIST: {
    auto* list = V<XI_LIST_DEF>(def);
    // The position in the table is the colour index, and the member numbers do not follow it:
    // index 4 leads to color_3 and 11 to color_9, while 2, 3 and 9 have no cell.
    int32_t* colors[] = {&list->color_1, &list->color_2, nullptr,         nullptr,        &list->color_3, &list->color_4,
                         &list->color_5, &list->color_6, &list->color_7, nullptr,        &list->color_8, &list->color_9};
    return index >= 0 && index <= 11 ? colors[index] : nullptr;
  }
  default: return nullptr;
  }
}

// Separates a type without colours, which SetColor reports, from an index the type does not take,
// which it ignores. A type added to DefColor must be added here too, or SetColor turns it away
// before looking for the cell.
bool HasColors(int32_t type) {
  return type == XIT_BTN || type == XIT_FIELD || type == XIT_LINE || type == XIT_RECT || type == XIT_TEXT ||
         type == XIT_ITF || type == XIT_LIST;
}

//! Whether the object type keeps an attribute word of its own (the interface layer refuses the others).
bool HasAttributeWord(const XI_OBJ* object) {
  return object->type != XIT_ITF && object->type != XIT_CONTAINER && object->type != XIT_GROUP;
}

//! A copy of the text in tree memory under the owner, the old copy freed.
void ReplaceText(char** cell, const XiString& text, void* owner) {
  char* copy = xi_tree_strdup(text.GetText(), owner);
  if (*cell)
    XiTreeFree(*cell);
  *cell = copy;
}

XiString TextOf(const char* text) {
  return text ? XiString(text) : XiString();
}

} // namespace

XiControlImp::XiControlImp(XI_OBJ_DEF* definition) {
  SetDefinition(definition);
}

XiControlImp::~XiControlImp() {
  // With object_ set and the control torn down, the XI tree is gone and must not be read to find
  // the children, so the whole cleanup is skipped. Otherwise each child loses the reference that
  // AddChild took.
  if ((definition_ || object_) && !(object_ && tornDown_)) {
    for (int32_t index = ChildCount() - 1; index >= 0; --index) {
      const XiControl child = GetChild(index);
      XiImp::Release(child.Get());
    }
    // A definition with a parent is part of the parent's tree and is freed with it, so only a top
    // one is freed here.
    if (definition_ && !definition_->parent)
      xi_def_free(definition_);
  }
}

// Reads the control back from user_data, which must hold either 0 or a XiControlImp pointer.
// SetDefinition writes it on the definition side.
XiControlImp* XiControlImp::OfObject(const XI_OBJ* object) {
  return object ? reinterpret_cast<XiControlImp*>(object->user_data) : nullptr;
}

XiControlImp* XiControlImp::OfDefinition(const XI_OBJ_DEF* definition) {
  return definition ? reinterpret_cast<XiControlImp*>(definition->user_data) : nullptr;
}

int32_t XiControlImp::XiType() const {
  if (object_)
    return object_->type;
  return definition_ ? definition_->type : -1;
}

void XiControlImp::SetDefinition(XI_OBJ_DEF* definition) {
  definition_ = definition;
  if (definition)
    definition->user_data = reinterpret_cast<intptr_t>(this);
}

// Uncounted counterpart of GetChild for the tree searches: the caller gets no reference and must
// not keep the pointer beyond the child's life in the tree. The index must not be negative, since
// only the upper bound is tested here.
XiControlImp* XiControlImp::ChildAt(int32_t index) const {
  if (object_ && index < object_->nbr_children)
    return OfObject(object_->children[index]);
  if (!object_ && definition_ && index < definition_->child_count)
    return OfDefinition(definition_->children[index]);
  // A container that keeps a list of its own (a box, layered boxes, a section): the list holds the child.
  return GetChild(index).Get();
}

XiControl XiControlImp::FindControl(int32_t id) {
  if (GetId() == id)
    return XiControl(this);
  // Raw children: a handle per visited child would cost a count change each.
  const int32_t count = ChildCount();
  for (int32_t index = 0; index < count; ++index)
    if (XiControlImp* child = ChildAt(index))
      if (XiControl found = child->FindControl(id))
        return found;
  return XiControl();
}

XiHandle<XiImp> XiControlImp::FindPart(int32_t id) {
  for (int32_t index = 0; index < ChildCount(); ++index)
    if (const XiControl child = GetChild(index))
      if (XiHandle<XiImp> found = child->FindPart(id))
        return found;
  return XiHandle<XiImp>();
}

bool XiControlImp::IsCreated() const {
  return object_ != nullptr;
}

int32_t XiControlImp::GetId() const {
  if (object_)
    return object_->cid;
  return definition_ ? definition_->cid : 0;
}

int32_t XiControlImp::GetAttributes() {
  if (object_)
    return HasAttributeWord(object_) ? xi_get_attrib(object_) : xi_obj_attrib(object_);
  if (!definition_)
    return 0;
  // These definitions have no attribute word; they answer as focusable instead of causing a
  // warning.
  if (definition_->type == XIT_CONTAINER || definition_->type == XIT_ITF || definition_->type == XIT_FORM)
    return XI_ATR_FOCUSABLE;
  if (int32_t* word = DefAttributes(definition_))
    return *word;
  Warn(kNoAttributes, this);
  return 0;
}

bool XiControlImp::HasAttribute(int32_t mask) {
  return (GetAttributes() & mask) != 0;
}

bool XiControlImp::IsShown() const {
  return shown_ && parentShown_;
}

bool XiControlImp::IsEnabled() {
  return HasAttribute(XI_ATR_ENABLED);
}

XiString XiControlImp::GetText() {
  if (object_)
    return TextOf(xi_get_text(object_, nullptr, 0));
  if (!definition_)
    return XiString();
  if (definition_->type == XIT_ITF)
    return TextOf(V<XI_INTERFACE_DEF>(definition_)->title);
  if (char** text = DefText(definition_))
    return TextOf(*text);
  Warn(kNoText, this);
  return XiString();
}

int32_t XiControlImp::GetTabNext() {
  if (object_) {
    const int32_t* next = ObjectTabNext(object_);
    return next ? *next : -1;
  }
  const int32_t* next = definition_ ? DefTabNext(definition_) : nullptr;
  return next ? *next : -1;
}

XiRect XiControlImp::GetRect() {
  XinRect rect{};
  if (object_)
    xi_get_rect(object_, &rect);
  else if (definition_)
    xi_get_def_rect(definition_, &rect);
  return XiRect(rect);
}

XiRect XiControlImp::GetOuterRect() {
  return GetRect();
}

// Meant for the time before creation: once the object exists only an interface still answers, with
// its current rectangle, and other types warn and return an empty one.
XiRect XiControlImp::GetDefinedRect() {
  if (object_) {
    if (object_->type == XIT_ITF)
      return GetRect();
    Warn(kNoDefinedRect, this);
    return XiRect();
  }
  if (!definition_) {
    Warn(kNoDefinedRect, this);
    return XiRect();
  }
  switch (definition_->type) {
  case XIT_BTN:
  case XIT_CONTAINER:
  case XIT_RECT:
  case XIT_TEXT:
  case XIT_SELF_DRAWN: {
    XinRect rect{};
    xi_get_def_rect(definition_, &rect);
    return XiRect(rect);
  }
  case XIT_FIELD:
  case XIT_LIST: {
    XinRect rect{};
    xi_get_def_rect(definition_, &rect);
    // For fields and lists only the position counts here, so the top left corner comes back as a
    // rectangle without height or width: top 10, left 20 gives 10, 20, 10, 20.
    return XiRect(rect.top, rect.left, rect.top, rect.left);
  }
  case XIT_LINE: {
    XinRect rect{};
    xi_get_def_rect(definition_, &rect);
    XiRect normalised;
    // A line may run in either direction, so its second point can lie above or left of the first;
    // building the rectangle from two points puts the edges in order.
    normalised.InitFromPoints(XiPoint(XinPoint{rect.top, rect.left}), XiPoint(XinPoint{rect.bottom, rect.right}));
    return normalised;
  }
  default: Warn(kNoDefinedRect, this); return XiRect();
  }
}

XiHandle<XiInterfaceImp> XiControlImp::GetInterface() {
  // A torn-down control must not follow object_->itf, since the tree it points into is gone.
  if (tornDown_)
    return XiHandle<XiInterfaceImp>();
  XiControlImp* root = nullptr;
  if (object_) {
    root = OfObject(object_->itf);
  } else if (definition_) {
    XI_OBJ_DEF* top = definition_;
    // A definition has no direct link to its interface, so the parents are climbed. A tree whose
    // top is not an interface has none to return.
    while (top->parent)
      top = top->parent;
    if (top->type == XIT_ITF)
      root = OfDefinition(top);
  }
  if (!root || !root->IsKindOf(XiInterfaceImp::StaticClassId()))
    return XiHandle<XiInterfaceImp>();
  return XiHandle<XiInterfaceImp>(static_cast<XiInterfaceImp*>(root));
}

XiControl XiControlImp::GetParent() {
  // A child added to a created parent never gets definition_->parent set, and its object may not
  // be attached yet while xi_create runs. During that time creationParent_ is what leads to the
  // parent.
  if (creationParent_)
    return XiControl(OfObject(creationParent_));
  if (object_)
    return XiControl(object_->parent && object_->type != XIT_ITF ? OfObject(object_->parent) : nullptr);
  return XiControl(definition_ ? OfDefinition(definition_->parent) : nullptr);
}

int32_t XiControlImp::ChildCount() const {
  // Groups report no children, in step with AttachXiObject, which does not descend into them.
  if (object_)
    return object_->type == XIT_GROUP ? 0 : object_->nbr_children;
  return definition_ ? definition_->child_count : 0;
}

// Gives an empty handle for an index outside 0 to ChildCount() - 1, and also for a child node
// whose user_data names no control, so callers test the result.
XiControl XiControlImp::GetChild(int32_t index) const {
  if (index < 0 || index >= ChildCount())
    return XiControl();
  if (object_)
    return XiControl(OfObject(object_->children[index]));
  return XiControl(OfDefinition(definition_->children[index]));
}

bool XiControlImp::IsAncestorOf(const XiControlImp* control) const {
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (child.Get() == control || (child && child->IsAncestorOf(control)))
      return true;
  }
  return false;
}

XiHandle<XiHookImp> XiControlImp::MakeHook(XiClassId) {
  return XiHandle<XiHookImp>();
}

XiControl XiControlImp::GetOwner() const {
  return XiControl(owner_);
}

bool XiControlImp::WantsNativeEvents() const {
  return false;
}

bool XiControlImp::IsTornDown() const {
  return tornDown_ != 0;
}

// The kinds steer the tab linking further down: 0 and 2 are stops of their own, 1 is a container
// that is entered at its first child, 1 and 2 are both group stops, and 3, the default, is passed
// over.
int32_t XiControlImp::GetTabKind() const {
  return 3;
}

XiString XiControlImp::GetHelpKey() const {
  if (object_)
    return TextOf(object_->help_key);
  return definition_ ? TextOf(definition_->help_key) : XiString();
}

XiString XiControlImp::GetToolTip() const {
  if (object_)
    return TextOf(object_->tooltip);
  return definition_ ? TextOf(definition_->tooltip) : XiString();
}

XiRect XiControlImp::GetClientRect() {
  return GetRect();
}

void XiControlImp::SetId(int32_t id) {
  if (object_)
    object_->cid = id;
  else if (definition_)
    definition_->cid = id;
}

// Sets or clears the bits of mask and keeps the rest: clearing 4 in a word of 5 leaves 1. A
// created object of a type without a word is left alone silently, while a definition without one
// is reported.
void XiControlImp::SetAttribute(int32_t mask, bool on) {
  if (object_) {
    if (!HasAttributeWord(object_))
      return;
    const int32_t word = xi_get_attrib(object_);
    xi_set_attrib(object_, on ? word | mask : word & ~mask);
    return;
  }
  int32_t* word = definition_ ? DefAttributes(definition_) : nullptr;
  if (!word) {
    Warn(kNoAttributesToSet, this);
    return;
  }
  *word = on ? *word | mask : *word & ~mask;
}

void XiControlImp::SetAttributes(int32_t value) {
  if (object_) {
    if (HasAttributeWord(object_))
      xi_set_attrib(object_, value);
    return;
  }
  int32_t* word = definition_ ? DefAttributes(definition_) : nullptr;
  if (!word) {
    Warn(kNoAttributesToSet, this);
    return;
  }
  *word = value;
}

// Records the control's own wish and touches the attribute only while the parent is shown; under a
// hidden parent SetParentShown applies the wish later. A created control has its interface run
// FitToWindow after any change, even one that did not reach the attribute.
void XiControlImp::SetShown(bool shown) {
  if (shown == (shown_ != 0))
    return;
  shown_ = shown ? 1 : 0;
  if (parentShown_)
    SetVisible(shown);
  if (object_)
    if (const XiHandle<XiInterfaceImp> itf = GetInterface())
      itf->FitToWindow();
}

// Hiding through the parent leaves shown_ as it is, so a child hidden on its own stays hidden when
// the parent comes back: with shown_ 0, passing true ends in SetVisible(false).
void XiControlImp::SetParentShown(bool shown) {
  if (shown == (parentShown_ != 0))
    return;
  parentShown_ = shown ? 1 : 0;
  SetVisible(shown ? shown_ != 0 : false);
}

void XiControlImp::SetEnabled(bool enabled) {
  SetAttribute(XI_ATR_ENABLED, enabled);
}

void XiControlImp::SetText(const XiString& text) {
  if (object_) {
    xi_set_text(object_, text.GetText());
    return;
  }
  if (!definition_)
    return;
  if (definition_->type == XIT_ITF) {
    auto* itf = V<XI_INTERFACE_DEF>(definition_);
    itf->title = xi_tree_strdup(text.GetText(), definition_);
    return;
  }
  char** cell = DefText(definition_);
  if (!cell) {
    Warn(kNoTextToSet, this);
    return;
  }
  ReplaceText(cell, text, definition_);
}

void XiControlImp::SetTabNext(int32_t id) {
  int32_t* next = object_ ? ObjectTabNext(object_) : definition_ ? DefTabNext(definition_) : nullptr;
  if (next)
    *next = id;
}

// Defined coordinates can change only while the control is still a definition; after creation
// SetRect moves the object. Plain and second coordinates have separate warnings, both for a late
// call and for a type without the cell.
void XiControlImp::SetDefCoordinate(int which, int32_t value, bool second) {
  if (object_) {
    Warn(second ? kSecondCoordinateAfterCreation : kCoordinateAfterCreation, this);
    return;
  }
  int32_t* cell = definition_ ? DefCoordinate(definition_, which, second) : nullptr;
  if (!cell) {
    Warn(second ? kNoSecondCoordinate : kNoCoordinate, this);
    return;
  }
  *cell = value;
}

void XiControlImp::SetDefTop(int32_t value) { SetDefCoordinate(0, value, false); }
void XiControlImp::SetDefLeft(int32_t value) { SetDefCoordinate(1, value, false); }
void XiControlImp::SetDefBottom(int32_t value) { SetDefCoordinate(2, value, false); }
void XiControlImp::SetDefRight(int32_t value) { SetDefCoordinate(3, value, false); }
void XiControlImp::SetDefTop2(int32_t value) { SetDefCoordinate(0, value, true); }
void XiControlImp::SetDefLeft2(int32_t value) { SetDefCoordinate(1, value, true); }
void XiControlImp::SetDefBottom2(int32_t value) { SetDefCoordinate(2, value, true); }
void XiControlImp::SetDefRight2(int32_t value) { SetDefCoordinate(3, value, true); }

void XiControlImp::SetColor(int32_t index, XiColor color) {
  if (object_) {
    xi_set_color(object_, index, int32_t(color.Value()));
    return;
  }
  if (!definition_)
    return;
  if (!HasColors(definition_->type)) {
    Warn(kNoColors, this);
    return;
  }
  if (int32_t* cell = DefColor(definition_, index))
    *cell = int32_t(color.Value());
}

void XiControlImp::SetOwner(const XiControl& owner) {
  owner_ = owner.Get();
}

void XiControlImp::SetTornDown(bool tornDown) {
  tornDown_ = tornDown ? 1 : 0;
}

void XiControlImp::SetIcon(int32_t resourceId) {
  if (object_)
    xi_set_icon(object_, resourceId, resourceId);
}

void XiControlImp::SetBitmap(const XiHandle<XiBitmapImp>& bitmap) {
  if (object_ && bitmap)
    xi_set_bitmap(object_, bitmap->GetXiBitmap());
}

void XiControlImp::SetRect(const XiRect& rect, bool redraw) {
  if (object_)
    xi_set_rect(object_, &rect, redraw ? 1 : 0);
}

void XiControlImp::SetHelpKey(const XiString& key) {
  if (object_)
    ReplaceText(&object_->help_key, key, object_);
  else if (definition_)
    ReplaceText(&definition_->help_key, key, definition_);
}

void XiControlImp::SetToolTip(const XiString& text) {
  if (object_)
    xi_set_tooltip(object_, text.GetText());
  else if (definition_)
    ReplaceText(&definition_->tooltip, text, definition_);
}

void XiControlImp::SetFont(const XiFont&) {}

// Takes one reference on the child, which Remove or the destructor gives back. Under a definition
// the child's definition becomes the last child; under a created object the child's own objects
// are made at once, unless it has them already.
void XiControlImp::AddChild(const XiControl& child) {
  if (!child)
    return;
  XiImp::AddRef(child.Get());
  if (!object_) {
    XI_OBJ_DEF* childDef = child->definition_;
    if (!definition_ || !childDef)
      return;
    childDef->parent = definition_;
    // The child's tree memory moves under the parent's, so from here on the child's definition
    // must not be freed separately; the destructor tells this by its parent link.
    XiTreeReparent(childDef, definition_);
    // Makes room before the write below. The call gets the address of the array pointer because
    // growing may move the array, so no pointer to the old array may be kept across it.
    xi_def_children_reserve(reinterpret_cast<void***>(&definition_->children), definition_->child_count,
                            definition_);
    definition_->children[definition_->child_count++] = childDef;
    return;
  }
  if (!child->IsCreated())
    (void)child->CreateXiObjects(XiControl(this)); // a refused child stays defined; it reported itself
}

bool XiControlImp::SetFocus(int32_t argument) {
  if (!object_)
    return false;
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  return itf && itf->MoveFocus(XiControl(this), argument);
}

void XiControlImp::SetFocusQuiet() {
  if (object_)
    SetXiFocusQuiet();
}

void XiControlImp::CellRequest() {
  if (!object_) {
    Warn(kCellRequestBeforeCreation, this);
    return;
  }
  xi_obj_invalidate(object_);
}

bool XiControlImp::ShowPopupMenu() {
  return false;
}

void XiControlImp::Draw(const XiRect&) {}

void XiControlImp::Redraw(const XiRect& rect) {
  const XiControl self(this); // the update's handlers may drop the last other reference
  if (object_) {
    XinEvent update{};
    update.type = XinEventUpdate;
    update.update = XinUpdatePayload{-1, rect.top, rect.left, rect.bottom, rect.right};
    // The interface paints only its recorded target on this update, and records none when
    // the control lies outside the window's client area: then there is nothing to send.
    xi_pending_obj_set(object_);
    const XI_ITF_DATA* data = xi_itf_data(object_->itf);
    if (data && data->pending_obj == object_)
      xi_event(GetNativeWindow(), &update);
  }
  Draw(rect);
}

void XiControlImp::OnUpdate(const XiRect&) {}

// Detaches the control from its parent and gives back the reference AddChild took. A control
// without a parent is left as it is. The release comes last because it may destroy the control,
// after which no member may be read.
void XiControlImp::Remove() {
  const XiControl parent = GetParent();
  if (!parent)
    return;
  if (!object_) {
    XI_OBJ_DEF* parentDef = definition_ ? definition_->parent : nullptr;
    if (parentDef) {
      int16_t at = 0;
      while (at < parentDef->child_count && parentDef->children[at] != definition_)
        ++at;
      // Closes the gap in the array: removing B from A, B, C moves C to index 1 and leaves a count
      // of 2.
      for (int16_t index = at; index + 1 < parentDef->child_count; ++index)
        parentDef->children[index] = parentDef->children[index + 1];
      if (at < parentDef->child_count)
        --parentDef->child_count;
      definition_->parent = nullptr;
      xi_def_free(definition_);
    }
    // Cleared before the release at the end, so that a destructor run by it does not free the
    // definition again.
    definition_ = nullptr;
  } else {
    // A result of 0 ends the removal: the control stays bound to its object and keeps its
    // reference.
    if (xi_delete(object_) == 0)
      return;
    object_ = nullptr;
  }
  XiImp::Release(this);
}

// Lists a control before its descendants, and children from last to first: P with the children A
// and B gives P, B, A. The entries are counted handles, so the collected controls stay alive as
// long as the vector holds them, even if the tree is taken down meanwhile.
void XiControlImp::CollectTree(std::vector<XiControl>& tree) {
  if (!definition_ && !object_)
    return;
  tree.emplace_back(this);
  for (int32_t index = ChildCount() - 1; index >= 0; --index)
    if (const XiControl child = GetChild(index))
      child->CollectTree(tree);
}

void XiControlImp::AfterCreate() {
  if (!object_)
    return;
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next())
    children.Current()->AfterCreate();
}

XiControl XiControlImp::FindEventControl(int32_t id) {
  if (GetId() == id)
    return XiControl(this);
  const int32_t count = ChildCount();
  for (int32_t index = 0; index < count; ++index)
    if (XiControlImp* child = ChildAt(index))
      if (XiControl found = child->FindEventControl(id))
        return found;
  return XiControl();
}

XiControl XiControlImp::ResolvePart(const XiHandle<XiInterfaceImp>&) {
  return XiControl(this);
}

void XiControlImp::CalcSize(const XiHandle<XiWindowImp>&) {}
void XiControlImp::Layout(const XiRect&, bool) {}

void XiControlImp::ApplyRect() {
  SetRect(layoutRect_, true);
}

void XiControlImp::SetLayoutValue(int32_t value) {
  layoutValue_ = value;
}

bool XiControlImp::QueryState() {
  return false;
}

void XiControlImp::UpdateEditable() {
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next())
    children.Current()->UpdateEditable();
}

// Event operations.

bool XiControlImp::OnFocusLeave(XiFocusLeaveEvent& event) {
  return owner_ ? owner_->OnFocusLeave(event) : true;
}

// The forwarding handlers below that take a sender pass this control to the owner in its place.
// Along a chain of owners the sender therefore changes at each step: a receiver sees the control
// just below it, not the one where the event began. Without an owner, those among them that return
// a bool answer true.
bool XiControlImp::OnFocusEnter(const XiControl&) {
  return owner_ ? owner_->OnFocusEnter(XiControl(this)) : true;
}

void XiControlImp::OnButton(const XiControl&) {
  if (owner_)
    owner_->OnButton(XiControl(this));
}

void XiControlImp::OnSecondClick(const XiControl&) {
  if (owner_)
    owner_->OnSecondClick(XiControl(this));
}

bool XiControlImp::OnChar(const XiControl&, XiCharEvent& event) {
  return owner_ ? owner_->OnChar(XiControl(this), event) : true;
}

void XiControlImp::OnChanged(const XiControl&) {
  if (owner_)
    owner_->OnChanged(XiControl(this));
}

bool XiControlImp::OnRowSelect(const XiControl&, XiRowSelectEvent& event) {
  return owner_ ? owner_->OnRowSelect(XiControl(this), event) : true;
}

bool XiControlImp::OnColumnEvent(const XiControl&, XiColumnEvent& event) {
  return owner_ ? owner_->OnColumnEvent(XiControl(this), event) : true;
}

bool XiControlImp::OnListEvent39(const XiControl&, XiListEvent& event) {
  return owner_ ? owner_->OnListEvent39(XiControl(this), event) : true;
}

bool XiControlImp::OnColumnDelete(const XiControl&, XiListEvent& event) {
  return owner_ ? owner_->OnColumnDelete(XiControl(this), event) : true;
}

void XiControlImp::OnListFirst(const XiControl&, XiRowRequest& request) {
  if (owner_)
    owner_->OnListFirst(XiControl(this), request);
}

void XiControlImp::OnListLast(const XiControl&, XiRowRequest& request) {
  if (owner_)
    owner_->OnListLast(XiControl(this), request);
}

void XiControlImp::OnListNext(const XiControl&, XiRowRequest& request) {
  if (owner_)
    owner_->OnListNext(XiControl(this), request);
}

void XiControlImp::OnListPrevious(const XiControl&, XiRowRequest& request) {
  if (owner_)
    owner_->OnListPrevious(XiControl(this), request);
}

// With no owner to ask, a position halfway down is reported, so the request does not go back
// unanswered.
void XiControlImp::OnListPercent(const XiControl&, XiPercentRequest& request) {
  if (owner_)
    owner_->OnListPercent(XiControl(this), request);
  else
    request.percent = 50;
}

void XiControlImp::OnCellRequest(const XiControl&, XiCellRequest& request) {
  if (owner_)
    owner_->OnCellRequest(XiControl(this), request);
}

void XiControlImp::OnRowAllocate(const XiControl&, XiRowAllocateEvent& event) {
  if (owner_)
    owner_->OnRowAllocate(XiControl(this), event);
}

void XiControlImp::OnRowFree(XiRowFreeEvent&) {}

bool XiControlImp::OnNativeControl(XiControlEvent& event) {
  return owner_ ? owner_->OnNativeControl(event) : true;
}

void XiControlImp::OnMenuCommand(const XiControl&, XiMenuEvent&) {}

void XiControlImp::OnXi41(const XiControl&, XiFortyOneEvent& event) {
  if (owner_)
    owner_->OnXi41(XiControl(this), event);
}

// Context clicks go to the interface and not to the owner. The identity test keeps an interface
// that runs this same handler from calling itself without end.
void XiControlImp::OnContextClick(XiPointEvent& event) {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (itf && itf.Get() != static_cast<XiImp*>(this))
    itf->OnContextClick(event);
}

bool XiControlImp::OnDragOver(XiDragEvent&) { return false; }
void XiControlImp::OnDragLeave() {}
bool XiControlImp::OnDrop(XiDragEvent&) { return false; }
void XiControlImp::OnActiveXProperty(void*) {}
void XiControlImp::OnActiveXEvent(void*) {}
bool XiControlImp::OnXi45(XiFortyFiveEvent&) { return true; }
void XiControlImp::OnXi47(int32_t) {}
bool XiControlImp::OnNotify(int32_t) { return false; }
bool XiControlImp::OnShortcut(XiShortcutEvent&) { return false; }

// This and the next two broadcasts do nothing for the control itself; they carry the call to each
// child and so down the tree. An override that still wants its children told has to pass the call
// on.
void XiControlImp::BroadcastRefresh() {
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next())
    children.Current()->BroadcastRefresh();
}

void XiControlImp::OnDirectoryChanged() {
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next())
    children.Current()->OnDirectoryChanged();
}

void XiControlImp::OnNative41() {
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next())
    children.Current()->OnNative41();
}

bool XiControlImp::OnMouseUp(XiMouseEvent&) { return false; }
bool XiControlImp::OnMouseDown(XiMouseEvent&) { return false; }
bool XiControlImp::OnMouseDouble(XiMouseEvent&) { return false; }
bool XiControlImp::OnMouseMove(XiMouseEvent&) { return false; }
bool XiControlImp::OnMouseWheel(XiMouseEvent&) { return false; }
bool XiControlImp::OnNativeWindowEvent(XinEvent&) { return false; }
void XiControlImp::OnSize(XiSizeEvent&) {}
void XiControlImp::OnXi46(const XiRect&) {}
void XiControlImp::OnMove(XiMoveEvent&) {}
bool XiControlImp::OnHelp() { return false; }
bool XiControlImp::OnTimer(XiTimerEvent&) { return false; }
void XiControlImp::OnXiEvent(XI_EVENT&) {}
void XiControlImp::OnWindowActivate(bool) {}
void XiControlImp::OnDestroy() {}
void XiControlImp::OnXi48(XiFortyEightEvent&) {}

bool XiControlImp::CanClose(bool) {
  return true;
}

// Claims the ids of the control and its descendants in the interface's list. After a failure the
// remaining children are still visited, so further duplicates are reported in the same run. The
// idsRegistered_ flag keeps a second call from finding the control's own id taken and reporting it
// as a duplicate.
bool XiControlImp::RegisterIds(const XiHandle<XiInterfaceImp>& itf) {
  if (idsRegistered_)
    return true;
  bool ok = RegisterOwnId(itf);
  idsRegistered_ = ok ? 1 : 0;
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next())
    if (!children.Current()->RegisterIds(itf))
      ok = false;
  return ok;
}

bool XiControlImp::RegisterOwnId(const XiHandle<XiInterfaceImp>& itf) {
  const int32_t id = GetId();
  // An id of 0 or less is not chosen yet and is left to AssignIds. If two controls in one
  // interface have id 5, MarkUsed refuses the second, OnDuplicateId reports 5, and CreateXiObjects
  // stops.
  if (id <= 0 || !itf || itf->GetIdList().MarkUsed(id))
    return true;
  itf->OnDuplicateId(id);
  return false;
}

int32_t XiControlImp::GetTabStopId() {
  const int32_t kind = GetTabKind();
  return kind == 0 || kind == 2 ? GetId() : -1;
}

// Builds a chain when called from the last control to the first, each result feeding the next
// call: B with id 2 and no next id, called with 9, links to 9 and returns 2; A, called with that
// 2, links to B. A next id set beforehand is kept, and a control that is no stop passes nextId
// through.
int32_t XiControlImp::ChainTabStop(int32_t nextId) {
  const int32_t kind = GetTabKind();
  if (kind != 0 && kind != 2)
    return nextId;
  if (GetTabNext() == 0)
    SetTabNext(nextId);
  return GetId();
}

// Ids from 1 up are kept and the others are taken from the interface's list. This must run after
// RegisterIds, which marks the explicit ids as used, so that a fresh id does not repeat one of
// them.
void XiControlImp::AssignIds(XiIdListImp& list) {
  if (GetId() < 1)
    SetId(list.TakeNextId());
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next())
    children.Current()->AssignIds(list);
}

void XiControlImp::SetVisible(bool visible) {
  SetAttribute(XI_ATR_VISIBLE, visible);
}

// Checks the next ids already set and fills in those left at 0, for the control and then for its
// children. Ids must be final by now, because the links store ids and not pointers.
void XiControlImp::LinkTabOrder() {
  // Inside a box only kind 1 is linked here; for other kinds the walk stops, leaving their
  // children out as well.
  if (inBox_ && GetTabKind() != 1)
    return;
  const int32_t next = GetTabNext();
  if (next != 0 && next != -1) {
    XiControl root(this);
    for (XiControl up = root->GetParent(); up; up = up->GetParent())
      root = up;
    auto* itf = root->IsKindOf(XiInterfaceImp::StaticClassId()) ? static_cast<XiInterfaceImp*>(root.Get()) : nullptr;
    // The root is tested first, since FindControl would accept it as an ordinary hit although Tab
    // must not lead to it.
    if (root->GetId() == next) {
      if (itf)
        itf->OnTabNextIsRoot(GetId(), next);
      else
        Warn(kTabNextRoot, this);
      // Back to 0, so that the block below picks a stop by position in place of the rejected id.
      SetTabNext(0);
    } else if (!root->FindControl(next)) {
      if (itf)
        itf->OnTabNextUnknown(GetId(), next);
      else
        Warn(kTabNextUnknown, this);
      SetTabNext(0);
    }
  }
  if (GetTabNext() == 0) {
    const int32_t kind = GetTabKind();
    // A list is followed by the next stop of either kind: were it followed by the next container
    // or list only, the single stops after it (a window's buttons) would never be reached by Tab.
    if (kind == 0 || kind == 2) {
      if (const XiControl stop = FindNextTabStop())
        SetTabNext(stop->GetId());
    } else if (kind == 1) {
      if (const XiControl stop = FindNextGroupStop())
        SetTabNext(stop->GetId());
    }
  }
  XiControlIterImp children(XiControl(this));
  for (bool more = children.First(); more; more = children.Next())
    children.Current()->LinkTabOrder();
}

// Finds the control that Tab reaches next, going round the siblings and ending at this one when
// there is no other. Among A (kind 0), B (kind 3) and C (kind 0), A leads to C because B is passed
// over, and from C the index (2 + 1) % 3 = 0 leads back to A.
XiControl XiControlImp::FindNextTabStop() {
  const XiControl parent = GetParent();
  if (!parent)
    return XiControl(this);
  XiControlIterImp siblings(parent);
  int32_t at = 0;
  while (at < siblings.Count() && siblings.At(at) != this)
    ++at;
  const int32_t count = siblings.Count();
  if (parent->GetTabKind() == 1) {
    // Inside a kind 1 parent the search does not go round: the next sibling is taken whatever its
    // kind, and the last child goes on with what follows the parent, so that Tab can leave the
    // container.
    if (at + 1 >= count)
      return parent->FindNextTabStop();
    return XiControl(siblings.At(at + 1));
  }
  for (int32_t step = 1; step <= count; ++step) {
    XiControlImp* sibling = siblings.At((at + step) % count);
    if (sibling == this)
      break;
    const int32_t kind = sibling->GetTabKind();
    if (kind == 0 || kind == 2)
      return XiControl(sibling);
    if (kind == 1 && sibling->ChildCount() > 0)
      return sibling->GetChild(0);
  }
  return XiControl(this);
}

// Like FindNextTabStop, but it stops only at siblings of kind 1 or 2 and passes over single stops.
// The round includes the control itself, so one without such a sibling becomes its own next.
XiControl XiControlImp::FindNextGroupStop() {
  const XiControl parent = GetParent();
  if (!parent)
    return XiControl(this);
  XiControlIterImp siblings(parent);
  int32_t at = 0;
  while (at < siblings.Count() && siblings.At(at) != this)
    ++at;
  const int32_t count = siblings.Count();
  for (int32_t step = 1; step <= count; ++step) {
    XiControlImp* sibling = siblings.At((at + step) % count);
    const int32_t kind = sibling->GetTabKind();
    if (sibling == this || kind == 1 || kind == 2)
      return XiControl(sibling);
  }
  return XiControl(this);
}

// Turns the definition into live XI objects; a control that already has its object counts as done.
// The order matters: explicit ids are registered before fresh ones are handed out, and tab links
// are made only after that, when the ids are known.
bool XiControlImp::CreateXiObjects(const XiControl& parent) {
  if (object_)
    return true;
  if (parent && !parent->IsCreated()) {
    Warn(kParentNotCreated, this);
    return false;
  }
  const bool isInterface = IsKindOf(XiInterfaceImp::StaticClassId());
  const XiHandle<XiInterfaceImp> itf =
      isInterface ? XiHandle<XiInterfaceImp>(static_cast<XiInterfaceImp*>(this))
                  : (parent ? parent->GetInterface() : XiHandle<XiInterfaceImp>());
  if (!RegisterIds(itf))
    return false;
  if (itf)
    AssignIds(itf->GetIdList());
  // LinkTabOrder walks down the tree by itself, so it is started only at the root. A child added
  // to a created parent gets no linking here; it notes the parent object for GetParent to use
  // while xi_create runs.
  if (!parent)
    LinkTabOrder();
  else
    creationParent_ = parent->object_;
  // The control can be bound through AttachXiObject before xi_create returns, and that clears
  // definition_. This copy is what restores the definition after a failure and what is freed after
  // success.
  XI_OBJ_DEF* kept = definition_;
  XI_OBJ* made = xi_create(parent ? parent->object_ : nullptr, kept);
  if (!made) {
    creationParent_ = nullptr;
    object_ = nullptr;
    definition_ = kept;
    return false;
  }
  if (!isInterface)
    AttachXiObject(made);
  else if (!object_ && !IsTornDown())
    // The interface binds its tree when its first event arrives; a window that reported no
    // event during creation is bound here. A modal window returns from its creation only
    // after its loop: torn down then, its tree is gone and `made` must not be read.
    AttachXiObject(made);
  if (isInterface && static_cast<XiInterfaceImp*>(this)->HasOption3())
    xi_deferred_flush();
  creationParent_ = nullptr;
  // A definition that still has a parent is left to the tree it belongs to; only a top one is
  // freed.
  if (kept && !kept->parent)
    xi_def_free(kept);
  definition_ = nullptr;
  return true;
}

// Moves the control and its subtree from definition to object. It relies on the child objects'
// user_data naming their controls; a child without one is skipped, together with what lies under
// it.
void XiControlImp::AttachXiObject(XI_OBJ* object) {
  object_ = object;
  XI_OBJ_DEF* old = definition_;
  SetDefinition(nullptr);
  (void)old; // the definition tree is freed by whoever created the objects
  if (!object || object->type == XIT_GROUP)
    return;
  for (int16_t index = 0; index < object->nbr_children; ++index)
    if (XiControlImp* child = OfObject(object->children[index]))
      child->AttachXiObject(object->children[index]);
}

// Looks for a font on the control, then on each parent, and takes the first that is set; the
// default font is the last resort. A defined child can sit under a created parent, so each step
// checks anew whether it has an object or a definition.
XiFont XiControlImp::GetFont() {
  for (XiControl control(this); control; control = control->GetParent()) {
    if (control->object_) {
      XiFont font;
      xi_get_obj_font(control->object_, &font);
      if (font)
        return font;
    } else if (control->definition_) {
      XiFont** cell = DefFont(control->definition_);
      if (cell && *cell && **cell)
        return **cell;
    }
  }
  XiFont font;
  XiFont::GetDefault(&font);
  return font;
}

int32_t XiControlImp::GetIndexInParent() const {
  if (!object_ || !object_->parent)
    return -1;
  return xi_child_index(object_);
}

int32_t XiControlImp::SetXiFocus(int32_t flag) {
  return object_ ? xi_set_focus(object_, flag) : 0;
}

void XiControlImp::SetXiFocusQuiet() {
  if (object_)
    (void)xi_set_focus_quiet(object_); // a quiet move tells nobody, so nobody can refuse it
}

XinWindow* XiControlImp::GetNativeWindow() const {
  return object_ ? xi_get_window(object_) : nullptr;
}
