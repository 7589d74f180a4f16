/*
 * Turns definition trees into live object trees and takes them apart again. Creation allocates a
 * record under its parent, fills the type's data block from the definition, appends the record to
 * the parent's children and then descends into the child definitions. Deletion runs the other way:
 * focus and tooltip go first, then what lives outside tree memory (native windows, fonts,
 * bitmaps), then the link in the parent, and the record itself last. Buttons and texts that label
 * each other are joined by whichever is created second. The remaining functions search the tree,
 * hand out cids and mark areas for repainting.
 */
#include "xi/XiObject.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "host/services/XinToolTips.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiEvent.h"
#include "xi/XiField.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiButton.h"
#include "xi/ctl/XiContainerLayout.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// Bounds of the cids handed out by xi_dynamic_cid_get. They are unsigned because the upper part of
// the range is negative when held in the int32_t cid.
constexpr uint32_t kCidFirst = 0x10002;
constexpr uint32_t kCidLast = 0xEFFFFF00u;

// Allocates the type's data block under the record, so freeing the record frees the block too. A
// failed allocation leaves v.data null, which is why the creators stop when they get null.
template <class Data>
Data* MakeData(XI_OBJ* object) {
  auto* data = static_cast<Data*>(XiTreeAlloc(sizeof(Data), object));
  object->v.data = data;
  return data;
}

// The cast is unchecked: Record has to be the structure that belongs to def->type.
template <class Record>
const Record* V(const XI_OBJ_DEF* def) {
  return static_cast<const Record*>(def->v);
}

// An all-zero rectangle means "not given" in a definition, so one non-zero edge is enough to make
// the pixel rectangle win over the form-unit one. A pixel rectangle of {0,0,0,0} therefore falls
// back to form units.
bool AnySet(const XinRect& rect) {
  return rect.top || rect.left || rect.bottom || rect.right;
}

// Stays all zero if xi_get_def_rect writes nothing; its result is not looked at here.
XinRect DefRect(const XI_OBJ_DEF* def) {
  XinRect rect{};
  xi_get_def_rect(def, &rect);
  return rect;
}

// Takes the rectangle by value, because the conversion works in place and the definition's own
// rectangle must stay as it is.
XinRect ToFu(XI_OBJ* itf, XinRect rect) {
  xi_pixel_to_fu_rect(itf, &rect);
  return rect;
}

XinRect ToPixels(XI_OBJ* itf, XinRect rect) {
  xi_fu_to_pixel_rect(itf, &rect);
  return rect;
}

// Gives each data block a heap font of its own, a default one when the definition names none. The
// block owns it until ReleaseFont deletes it.
XiFont* FontOf(const XiFont* font) {
  return font ? new XiFont(*font) : new XiFont();
}

//! The label text with "&" put in front of the instance-th access character.
char* LabelText(const char* text, uint8_t mnemonic, int16_t instance, void* owner) {
  // Without a text or an access character there is nothing to mark, and the text is copied
  // unchanged.
  if (!text || !mnemonic)
    return xi_tree_strdup(text, owner);
  const size_t length = std::strlen(text);
  // Two bytes more than the text: one for the single "&" that can be added, one for the
  // terminator.
  auto* copy = static_cast<char*>(XiTreeAlloc(length + 2, owner));
  if (!copy)
    return nullptr;
  // Instance 0 counts as the first. For "Save as" with 's' and instance 1 the capital S does not
  // match, since bytes are compared exactly, and the result is "Save a&s". If the wanted instance
  // does not occur, the copy equals the text.
  const int16_t wanted = instance ? instance : 1;
  int16_t seen = 0;
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (uint8_t(text[i]) == mnemonic && ++seen == wanted)
      copy[out++] = '&';
    copy[out++] = text[i];
  }
  return copy;
}

// Reports a definition that gives children to a type that takes none. The callers ask last, when
// the object is already made and inserted, and they ignore the answer: the children are simply not
// created.
bool NoChildren(const XI_OBJ_DEF* def, int32_t code) {
  if (def->child_count == 0)
    return true;
  xi_raise(code, 1);
  return false;
}

// Gives a button its native window. Without an interface window nothing is made and btn->native
// stays as it was, as it does when the window cannot be created.
void CreateButtonWindow(XI_OBJ* object, const XI_BUTTON_DEF* def) {
  XI_BTN_DATA* btn = object->v.btn;
  XI_ITF_DATA* itf = xi_itf_data(object->itf);
  if (!itf || !itf->window)
    return;
  XinWindowDef native;
  std::memset(&native, 0, sizeof native);
  switch (btn->type) {
  case 1: native.kind = XinDefCheckBox; break;
  case 2:
  case 3: native.kind = XinDefRadioButton; break;
  default: native.kind = XinDefPushButton; break;
  }
  // The conversion is made on a copy, so btn->rect keeps interface coordinates while the native
  // window gets window coordinates.
  XinRect rect = btn->rect;
  xi_itf_to_window_rect(itf->window, &rect);
  native.id = object->cid;
  native.rect = &rect;
  native.title = btn->text;
  native.visible = (btn->attrib & XI_ATR_VISIBLE) ? 1 : 0;
  native.enabled = (btn->attrib & XI_ATR_ENABLED) ? 1 : 0;
  native.parent = itf->window;
  native.text_color = def->fore_color;
  native.back_color = def->back_color;
  native.font = btn->font && *btn->font ? (*btn->font)->GetNativeFont() : nullptr;
  native.default_button = def->default_switch ? 1 : 0;
  native.text_left = def->right_box;
  // Carries the object in the window's application data, which ties the native window back to its
  // button.
  native.app_data = reinterpret_cast<intptr_t>(object);
  XinWindow* window = nullptr;
  if (!XinWindowCreate(&window, &native))
    return;
  btn->native = window;
  // The native button shows the checked state the definition gives; radio buttons too, so that
  // what is shown is what xi_is_checked answers.
  if (btn->checked && btn->type >= 1 && btn->type <= 3)
    XinButtonCheckSet(window, 1);
  if (btn->tooltip_text && *btn->tooltip_text) {
    // The tooltip belongs to the button's own window, so its area starts at 0,0 and has only the
    // button's height and width.
    const XinRect local{0, 0, rect.bottom - rect.top, rect.right - rect.left};
    (void)XinWindowTooltipAdd(window, object->cid, &local, btn->tooltip_text); // no tooltip is no failure
  }
}

// Joins a button with its label text in either order of creation. If the text is still only a
// definition, that definition is changed to name this live button, and CreateText completes the
// link later. If the text already exists, both sides are settled here. Definitions are thus
// written to during creation.
void LinkButtonLabel(XI_OBJ* object, const XI_BUTTON_DEF* def) {
  XI_BTN_DATA* btn = object->v.btn;
  if (def->label_def && def->label_def->type == XIT_TEXT) {
    btn->label_def = def->label_def;
    auto* text = static_cast<XI_TEXT_DEF*>(def->label_def->v);
    text->button_object = object;
    text->button_def = nullptr;
  } else if (XI_OBJ* label = def->label_object; label && label->type == XIT_TEXT) {
    btn->label = label;
    label->v.text->label_of = object;
    label->v.text->label_of_def = nullptr;
  }
}

void CreateButton(XI_OBJ* object, const XI_OBJ_DEF* def) {
  const XI_BUTTON_DEF* in = V<XI_BUTTON_DEF>(def);
  XI_BTN_DATA* btn = MakeData<XI_BTN_DATA>(object);
  if (!btn)
    return;
  btn->type = in->button_type;
  btn->rect = DefRect(def);
  // The form-unit rectangle is derived from the pixel one when that is given, and otherwise taken
  // straight from the definition.
  btn->rect_fu = AnySet(in->pixel_rect) ? ToFu(object->itf, in->pixel_rect) : in->rect;
  btn->attrib = in->attrib;
  // Only types up to 2 get the "&" in their text; type 3 keeps its text unchanged even with an
  // access character.
  const bool marks = in->button_type <= 2 && in->mnemonic;
  btn->text = marks ? LabelText(in->text, in->mnemonic, in->mnemonic_instance, btn) : xi_tree_strdup(in->text, btn);
  btn->tab_cid = in->tab_cid;
  btn->dflt = in->default_button;
  btn->cancel = in->cancel_button;
  btn->is_default = in->is_default || in->default_switch || in->default_button ? 1 : 0; // Enter's mark, moved later by xi_set_default_button
  btn->checked = in->checked;
  btn->fore_color = in->fore_color;
  btn->back_color = in->back_color;
  btn->mnemonic = in->mnemonic;
  btn->mnemonic_instance = in->mnemonic_instance;
  btn->icon_rid = in->icon_rid;
  btn->down_icon_rid = in->down_icon_rid;
  btn->up_bitmap = xi_bitmap_copy(in->bitmap_a);
  btn->down_bitmap = xi_bitmap_copy(in->bitmap);
  btn->disabled_bitmap = xi_bitmap_copy(in->bitmap_b);
  btn->hover_bitmap = xi_bitmap_copy(in->bitmap_c);
  btn->font = FontOf(in->font);
  btn->tooltip_text = xi_tree_strdup(in->tooltip_text, btn);
  btn->down_face_color = in->down_face_color;
  btn->down_text_color = in->down_text_color;
  btn->color_9 = in->color_9;
  btn->invalidate_redraw = in->invalidate_redraw;
  btn->right_box = in->right_box;
  // The definition's wish (1, 2, or 0 for anything else) is stored before xi_button_is_native is
  // asked about the object. The answer then replaces it, so from here on draw_mode is 2 for a
  // native window or 1 for the layer's own drawing.
  btn->draw_mode = in->draw_mode == 1 || in->draw_mode == 2 ? int16_t(in->draw_mode) : 0;
  const bool native = xi_button_is_native(object);
  btn->draw_mode = native ? 2 : 1;
  LinkButtonLabel(object, in);
  // The button is not among its parent's children yet, so the present child count is the index it
  // gets from the append below. Inserting it first would make this index one too high.
  xi_button_rect_compute(object, object->parent ? object->parent->nbr_children : 0);
  if (in->mnemonic)
    XinWindowHotKeyRegister(xi_get_window(object), in->mnemonic);
  if (native)
    CreateButtonWindow(object, in);
  else
    xi_obj_invalidate(object);
  xi_child_insert(object, -1);
  NoChildren(def, 20052);
}

// Checks all child definitions before it allocates anything. On false xi_create makes none of the
// buttons, and the container is not inserted into its parent.
bool CreateContainer(XI_OBJ* object, XI_OBJ_DEF* def) {
  const XI_CONTAINER_DEF* in = V<XI_CONTAINER_DEF>(def);
  int32_t kind = -1;
  for (int16_t i = 0; i < def->child_count; ++i) {
    const XI_OBJ_DEF* child = def->children[i];
    if (child->type != XIT_BTN) {
      xi_raise(20012, 1);
      return false;
    }
    const int32_t type = V<XI_BUTTON_DEF>(child)->button_type;
    // The first child sets the kind and the others must match it: types 2, 2, 3 raise 20013 at the
    // third. Without children kind stays -1.
    if (kind >= 0 && type != kind) {
      xi_raise(20013, 1);
      return false;
    }
    kind = type;
  }
  XI_CONTAINER_DATA* data = MakeData<XI_CONTAINER_DATA>(object);
  if (!data)
    return false;
  data->rect = DefRect(def);
  data->rect_fu = AnySet(in->pixel_rect) ? ToFu(object->itf, in->pixel_rect) : in->rect;
  data->orientation = in->orientation;
  data->tab_cid = in->tab_cid;
  data->button_width = in->button_width;
  data->button_height = in->button_height;
  data->packed = in->packed;
  data->option = in->container_option;
  data->button_type = kind;
  // The buttons are laid out as they come: the layout knows their number and longest text now.
  int32_t longest = 0;
  for (int16_t i = 0; i < def->child_count; ++i)
    if (const char* text = V<XI_BUTTON_DEF>(def->children[i])->text)
      longest = std::max<int32_t>(longest, int32_t(std::strlen(text)));
  data->layout = xi_container_layout_init(in, &data->rect, def->child_count);
  data->layout->button_type = kind;
  if (XI_ITF_DATA* itf = xi_itf_data(object->itf))
    data->layout->min_height = int16_t(itf->fu_height);
  for (int16_t i = 0; i < def->child_count; ++i) {
    const XI_BUTTON_DEF* button = V<XI_BUTTON_DEF>(def->children[i]);
    for (XI_BITMAP* bitmap : {button->bitmap_a, button->bitmap, button->bitmap_b, button->bitmap_c}) {
      if (!bitmap)
        continue;
      int16_t width = 0, height = 0;
      xi_bitmap_size_get(bitmap, &width, &height);
      // A packed container puts no margin around its bitmaps. Otherwise the margin counts on both
      // sides: with a margin of 4, a bitmap 16 wide asks for a least width of 24. The largest
      // bitmap of all the buttons decides.
      const int32_t margin = in->packed ? 0 : int32_t(xi_get_pref(43));
      data->layout->min_width = int16_t(std::max<int32_t>(data->layout->min_width, width + 2 * margin));
      data->layout->min_height = int16_t(std::max<int32_t>(data->layout->min_height, height + 2 * margin));
    }
  }
  data->layout->native_kind = kind == 1 ? XinDefCheckBox : kind == 2 || kind == 3 ? XinDefRadioButton : XinDefPushButton;
  // Computed once the minimum sizes, the native kind and the longest text are known. xi_create
  // makes the buttons only after this function returns, so the layout is ready when their
  // rectangles are computed.
  xi_container_layout_compute(data->layout, object->itf, longest);
  xi_child_insert(object, -1);
  return true;
}

void CreateForm(XI_OBJ* object, const XI_OBJ_DEF* def) {
  XI_FORM_DATA* form = MakeData<XI_FORM_DATA>(object);
  if (!form)
    return;
  // A form takes no attributes from its definition; it is enabled and visible from the start.
  form->attrib = XI_ATR_FOCUSABLE;
  form->tab_cid = V<XI_FORM_DEF>(def)->tab_cid;
  xi_child_insert(object, -1);
}

void CreateGroup(XI_OBJ* object, const XI_OBJ_DEF* def) {
  const XI_GROUP_DEF* in = V<XI_GROUP_DEF>(def);
  XI_GROUP_DATA* group = MakeData<XI_GROUP_DATA>(object);
  if (!group)
    return;
  if (in->member_count > 0 && in->members) {
    // The group keeps its own copy of the cid array, so the definition's array need not outlive
    // the creation. The cids are turned into objects only on request, in xi_children_get, so
    // members may be created after the group.
    group->cids = static_cast<int32_t*>(XiTreeAlloc(size_t(in->member_count) * sizeof(int32_t), group));
    if (group->cids) {
      std::memcpy(group->cids, in->members, size_t(in->member_count) * sizeof(int32_t));
      group->cid_count = int16_t(in->member_count);
    }
  }
  xi_child_insert(object, -1);
}

void CreateLine(XI_OBJ* object, const XI_OBJ_DEF* def) {
  const XI_LINE_DEF* in = V<XI_LINE_DEF>(def);
  XI_LINE_DATA* line = MakeData<XI_LINE_DATA>(object);
  if (!line)
    return;
  // One non-zero pixel coordinate makes the pixel points count; otherwise the form-unit points are
  // used. Both arrays are filled with the same values first, because the conversion then rewrites
  // one of them in place.
  const bool pixels = in->pixel_point1.v || in->pixel_point1.h || in->pixel_point2.v || in->pixel_point2.h;
  if (pixels) {
    line->points[0] = in->pixel_point1;
    line->points[1] = in->pixel_point2;
    line->points_fu[0] = in->pixel_point1;
    line->points_fu[1] = in->pixel_point2;
    xi_pixel_to_fu(object->itf, line->points_fu, 2);
  } else {
    line->points_fu[0] = in->point1;
    line->points_fu[1] = in->point2;
    line->points[0] = in->point1;
    line->points[1] = in->point2;
    xi_fu_to_pixel(object->itf, line->points, 2);
  }
  line->fore_color = in->fore_color;
  line->back_color = in->back_color;
  line->well = in->well;
  line->attrib = in->attrib;
  xi_obj_invalidate(object);
  xi_child_insert(object, -1);
  NoChildren(def, 20051);
}

//! The pixel and form-unit rectangles of a definition's pair.
void BothRects(XI_OBJ* object, const XinRect& fu, const XinRect& pixels, XinRect* rect, XinRect* rect_fu) {
  if (AnySet(pixels)) {
    *rect = pixels;
    *rect_fu = ToFu(object->itf, pixels);
  } else {
    *rect_fu = fu;
    *rect = ToPixels(object->itf, fu);
  }
}

void CreateRect(XI_OBJ* object, const XI_OBJ_DEF* def) {
  const XI_RECT_DEF* in = V<XI_RECT_DEF>(def);
  XI_RECT_DATA* data = MakeData<XI_RECT_DATA>(object);
  if (!data)
    return;
  data->fore_color = in->fore_color;
  data->back_color = in->back_color;
  data->light_color = in->light_color;
  data->shadow_color = in->shadow_color;
  data->style = in->draw_style;
  data->attrib = in->attrib;
  data->bitmap = xi_bitmap_copy(in->bitmap);
  BothRects(object, in->rect, in->pixel_rect, &data->rect, &data->rect_fu);
  xi_obj_invalidate(object);
  xi_child_insert(object, -1);
  NoChildren(def, 20050);
}

void CreateText(XI_OBJ* object, const XI_OBJ_DEF* def) {
  const XI_TEXT_DEF* in = V<XI_TEXT_DEF>(def);
  XI_TEXT_DATA* data = MakeData<XI_TEXT_DATA>(object);
  if (!data)
    return;
  data->text = xi_tree_strdup(in->text, data);
  data->fore_color = in->fore_color;
  data->back_color = in->back_color;
  data->attrib = in->attrib;
  data->mnemonic = in->mnemonic;
  data->mnemonic_instance = in->mnemonic_instance;
  data->font = FontOf(in->font);
  data->rect = DefRect(def);
  data->rect_fu = AnySet(in->pixel_rect) ? ToFu(object->itf, in->pixel_rect) : in->rect;
  // The counterpart of LinkButtonLabel. A button not yet made gets this text written into its
  // definition, to be found when it is created; an existing button is linked at once. The pending
  // label_def is cleared so that only one of the two references remains.
  if (in->button_def && in->button_def->type == XIT_BTN) {
    data->label_of_def = in->button_def;
    auto* button = static_cast<XI_BUTTON_DEF*>(in->button_def->v);
    button->label_object = object;
    button->label_def = nullptr;
  } else if (XI_OBJ* button = in->button_object; button && button->type == XIT_BTN) {
    data->label_of = button;
    button->v.btn->label = object;
    button->v.btn->label_def = nullptr;
  }
  xi_obj_invalidate(object);
  xi_child_insert(object, -1);
  NoChildren(def, 20055);
}

void CreateSelfDrawn(XI_OBJ* object, const XI_OBJ_DEF* def) {
  const XI_SELF_DRAWN_DEF* in = V<XI_SELF_DRAWN_DEF>(def);
  XI_SELF_DRAWN_DATA* data = MakeData<XI_SELF_DRAWN_DATA>(object);
  if (!data)
    return;
  BothRects(object, in->rect, in->pixel_rect, &data->rect, &data->rect_fu);
  data->attrib = in->attrib;
  data->tab_cid = in->tab_cid;
  xi_obj_invalidate(object);
  xi_child_insert(object, -1);
}

//! The interface's content extent grows over the object's rectangle.
void GrowExtent(XI_OBJ* object, const XI_OBJ_DEF* def) {
  XI_ITF_DATA* data = xi_itf_data(object->itf);
  XinRect rect{};
  if (!data || !xi_get_def_rect(def, &rect))
    return;
  // The definition's rectangle arrives in pixels while the extent is kept in form units, so it is
  // converted before the comparison. The extent only grows here: bottoms of 100 and then 80 leave
  // it at 100.
  xi_pixel_to_fu_rect(object->itf, &rect);
  data->extent_v = std::max(data->extent_v, rect.bottom);
  data->extent_h = std::max(data->extent_h, rect.right);
}

void TooltipAdd(XI_OBJ* object) {
  // Columns are left out here; TooltipRemove goes by their tooltip_set flag instead. Groups drop
  // out as well, since their attribute word is 0 and they never count as visible.
  if (object->type == XIT_ITF || object->type == XIT_COLUMN || !object->tooltip || !*object->tooltip ||
      !xi_obj_visible(object))
    return;
  XinRect rect{};
  if (!xi_get_rect(object, &rect))
    return;
  // A native button has a window of its own, so its tooltip is attached there in local
  // coordinates. Other objects use the interface's window and their rectangle in it. TooltipRemove
  // has to choose the window by the same test.
  if (object->type == XIT_BTN && object->v.btn->native) {
    const XinRect local{0, 0, rect.bottom - rect.top, rect.right - rect.left};
    XinWindowTooltipAdd(object->v.btn->native, object->cid, &local, object->tooltip);
    return;
  }
  if (XinWindow* window = xi_get_window(object))
    (void)XinWindowTooltipAdd(window, object->cid, &rect, object->tooltip); // the id is the cid itself
}

void TooltipRemove(XI_OBJ* object) {
  if (object->type == XIT_ITF || !object->tooltip || !xi_obj_visible(object))
    return;
  if (object->type == XIT_COLUMN && !object->v.column->tooltip_set)
    return;
  if (object->type == XIT_BTN && object->v.btn->native) {
    XinWindowTooltipRemove(object->v.btn->native, object->cid);
    return;
  }
  if (XinWindow* window = xi_get_window(object))
    XinWindowTooltipRemove(window, object->cid);
}

// Clears the pointer as well, so a second release does nothing.
void ReleaseFont(XiFont*& font) {
  delete font;
  font = nullptr;
}

void DropBitmap(XI_BITMAP*& bitmap) {
  xi_bitmap_destroy(bitmap);
  bitmap = nullptr;
}

//! The per-type clean-up of xi_delete; false when a column's deletion was refused.
//! Where the focus goes from a cell of a column being deleted: the same row's cell in the next
//! column (else the one before) when that column takes the focus, else the interface.
XI_OBJ* FocusAfter(XI_OBJ* list, const XI_OBJ* focus) {
  // The column is still in the list at this point, so these are the indexes before the deletion.
  // From column 2 the cells in 3 and then 1 are tried; from column 0 only 1, as -1 is skipped.
  const int32_t column = focus->v.cell.column;
  for (int32_t neighbour : {column + 1, column - 1}) {
    if (neighbour < 0 || neighbour >= list->nbr_children || !xi_obj_focusable(list->children[neighbour]))
      continue;
    // The cell is built in a record of the list's ring, not allocated, so the caller does not free
    // it. It keeps the focus cell's row and changes only the column.
    XI_OBJ* cell = xi_list_cell_next(list->v.list);
    *cell = *focus;
    cell->v.cell.column = neighbour;
    return cell;
  }
  return focus->itf;
}

// Releases what freeing the record would not: native windows, heap fonts, use-counted bitmaps and
// the container's layout. With nested set an owner is being deleted too, so a column neither moves
// the focus nor asks the list manager. False means a column stays, with its font and bitmap
// untouched.
bool DeleteOwn(XI_OBJ* object, bool nested) {
  switch (object->type) {
  case XIT_BTN: {
    XI_BTN_DATA* btn = object->v.btn;
    if (btn->native) {
      XinWindowDestroy(btn->native);
      btn->native = nullptr;
    } else {
      xi_obj_invalidate(object);
    }
    DropBitmap(btn->up_bitmap);
    DropBitmap(btn->down_bitmap);
    DropBitmap(btn->disabled_bitmap);
    DropBitmap(btn->hover_bitmap);
    // The interface must not keep pointing at a button whose record is about to be freed.
    if (XI_ITF_DATA* itf = xi_itf_data(object->itf); itf && itf->hover_button == object)
      itf->hover_button = nullptr;
    ReleaseFont(btn->font);
    return true;
  }
  case XIT_CONTAINER:
  case XIT_FORM:
    if (object->type == XIT_CONTAINER && object->v.container) {
      delete object->v.container->layout;
      object->v.container->layout = nullptr;
    }
    if (!nested)
      while (object->nbr_children > 0) {
        // Goes from the last child to the first, so no pointers have to be shifted. A nested
        // deletion returns before it unlinks the object, hence the removal here; the child's
        // memory goes with this object's record.
        XI_OBJ* child = object->children[object->nbr_children - 1];
        xi_delete_nested(child, true);
        xi_child_remove(child);
      }
    return true;
  case XIT_FIELD:
    xi_obj_invalidate(object);
    xi_field_destroy(object);
    ReleaseFont(object->v.field->font);
    DropBitmap(object->v.field->button_bitmap);
    return true;
  case XIT_LINE: {
    XinRect rect{};
    xi_get_rect(object, &rect);
    // The margins differ by side, which the single grow amount of xi_obj_invalidate cannot
    // express. A rectangle from 10,10 to 20,50 is repainted from 9,9 to 23,53.
    rect.top -= 1;
    rect.left -= 1;
    rect.bottom += 3;
    rect.right += 3;
    if (XinWindow* window = xi_get_window(object))
      xi_invalidate(window, &rect);
    return true;
  }
  case XIT_RECT:
    xi_obj_invalidate(object);
    DropBitmap(object->v.rect->bitmap);
    return true;
  case XIT_TEXT:
    xi_obj_invalidate(object);
    ReleaseFont(object->v.text->font);
    return true;
  case XIT_SELF_DRAWN: xi_obj_invalidate(object); return true;
  case XIT_GROUP: return true;
  case XIT_COLUMN: {
    XI_OBJ* list = object->parent && object->parent->type == XIT_LIST ? object->parent : nullptr;
    LM_RECORD* lm = list ? list->v.list->lm : nullptr;
    // Read before the deletion, while the column's index and the count of fixed columns still
    // describe the same set of columns.
    const bool wasFixed = lm && xi_child_index(object) < lm->fixed_columns;
    // The focus leaves the column first, for the neighbour's cell when it can take it; when the
    // application keeps the focus there, the column stays.
    const XI_OBJ* focus = lm && !nested ? lm_focus_cell_obj(lm) : nullptr;
    if (focus && focus->v.cell.column == xi_child_index(object) && !xi_focus_move(FocusAfter(list, focus), 1, 0, 0, 0))
      return false;
    // The list manager can refuse as well. This comes before the font and bitmap are released, so
    // a refused column is still complete.
    if (!nested && lm && !lm_delete_column(lm, xi_child_index(object), 1))
      return false;
    // The list's right edge moved with the column: its scroll bars go with it.
    if (lm)
      xi_list_vscroll_place(list);
    if (!nested && wasFixed)
      xi_list_hscroll_place(list);
    ReleaseFont(object->v.column->font);
    DropBitmap(object->v.column->heading_bitmap);
    return true;
  }
  case XIT_LIST: {
    XI_LIST_DATA* list = object->v.list;
    ReleaseFont(list->font);
    DropBitmap(list->bitmap);
    // Marked for repainting before xi_list_destroy, while the list can still give its rectangle.
    xi_obj_invalidate(object, 8);
    xi_list_destroy(object);
    // The columns' records are freed with the list's record, but their fonts and heading bitmaps
    // are not tree memory and have to be released one by one.
    for (int16_t i = 0; i < object->nbr_children; ++i)
      DeleteOwn(object->children[i], true);
    return true;
  }
  default: return true;
  }
}

} // namespace

// Cells and rows are refused with 20016, as they are not tree members. The common part of the
// record is filled first, then the type's creator runs, and the tooltip comes last because it
// needs the rectangle and native window made by the creator.
XI_OBJ* xi_create(XI_OBJ* parent, XI_OBJ_DEF* def, int16_t in_list) {
  xi_init_once();
  if (!def)
    return nullptr;
  if (def->type == XIT_CELL || def->type == XIT_ROW || def->type < 0 || def->type > XIT_SELF_DRAWN) {
    xi_raise(20016, 1);
    return nullptr;
  }
  auto* object = static_cast<XI_OBJ*>(XiTreeAlloc(sizeof(XI_OBJ), parent));
  if (!object)
    return nullptr;
  object->mark = 1;
  object->parent = parent;
  object->cid = def->cid;
  object->type = def->type;
  object->user_data = def->user_data;
  object->user_data2 = def->user_data2;
  object->help_key = xi_tree_strdup(def->help_key, object);
  object->tooltip = xi_tree_strdup(def->tooltip, object);
  if (def->type == XIT_ITF) {
    // An interface names itself before xi_itf_create runs, so objects created under it can take
    // over the pointer from their parent.
    object->itf = object;
  } else {
    object->itf = parent ? parent->itf : nullptr;
    GrowExtent(object, def);
  }
  switch (def->type) {
  case XIT_BTN: CreateButton(object, def); break;
  case XIT_CONTAINER:
    if (CreateContainer(object, def))
      xi_create_children(def, object, in_list);
    break;
  case XIT_FORM:
    CreateForm(object, def);
    xi_create_children(def, object, in_list);
    break;
  case XIT_FIELD: xi_field_create(object, def); break;
  case XIT_GROUP:
    CreateGroup(object, def);
    xi_create_children(def, object, in_list);
    break;
  case XIT_LINE: CreateLine(object, def); break;
  case XIT_RECT: CreateRect(object, def); break;
  case XIT_TEXT: CreateText(object, def); break;
  case XIT_COLUMN: xi_column_create(object, def, in_list); break;
  case XIT_LIST: xi_list_create(object, def); break;
  case XIT_SELF_DRAWN: CreateSelfDrawn(object, def); break;
  case XIT_ITF: {
    // When freed comes back set, the record no longer exists. The early return keeps both the
    // failure path and TooltipAdd from reading it; the caller must not read through the pointer
    // either.
    bool freed = false;
    const bool made = xi_itf_create(object, def, &freed);
    if (freed)
      return object; // a modal interface closed before its creation returned: made, and gone
    if (!made) {
      // May be null if the creation failed before the data block was made, hence the tests below.
      // The handler gets its clean-up event while record and data can still be read. The
      // operations are deleted separately, and the record goes last because the data block is
      // freed with it.
      XI_ITF_DATA* data = object->v.itf;
      if (data)
        data->destroyed = 1;
      xi_obj_resources_release(object);
      XI_EVENT cleanup = xi_event_make(XIE_CLEANUP, object);
      if (data && data->handler)
        data->handler(object, &cleanup);
      if (data && data->window && xi_window_is_registered(data->window))
        xi_itf_unregister(data->window);
      if (data && data->operations)
        delete data->operations;
      XiTreeFree(object);
      return nullptr;
    }
    break;
  }
  default: break;
  }
  TooltipAdd(object);
  return object;
}

// Creates the children in the order of the definition, which becomes their order in the parent. A
// child that fails does not stop the ones after it.
void xi_create_children(XI_OBJ_DEF* def, XI_OBJ* parent, int16_t in_list) {
  for (int16_t i = 0; i < def->child_count; ++i)
    (void)xi_create(parent, def->children[i], in_list); // a child that cannot be made has reported why
}

int16_t xi_delete(XI_OBJ* object) {
  return xi_delete_nested(object, false);
}

// With nested set, the object is neither unlinked from its parent nor freed; the caller sees to
// both. An object of a type that cannot be deleted raises 20017 and still gives 1, so only a
// refused column gives 0.
int16_t xi_delete_nested(XI_OBJ* object, bool nested) {
  if (!object || object->type == XIT_CELL || object->type == XIT_ROW || object->type < 0 ||
      object->type > XIT_SELF_DRAWN) {
    xi_raise(20017, 1);
    return 1;
  }
  // No focus reference may outlive the object: the current focus falls back to the interface
  // itself, the previous one to none.
  if (XI_ITF_DATA* itf = xi_itf_data(object->itf); itf && object->type != XIT_ITF) {
    if (itf->focus == object)
      itf->focus = object->itf;
    if (itf->prev_focus == object)
      itf->prev_focus = nullptr;
  }
  // Must come before DeleteOwn, which destroys the native window that may hold the tooltip.
  TooltipRemove(object);
  if (object->type == XIT_ITF) {
    XI_ITF_DATA* data = object->v.itf;
    // While one of its handlers is running, the interface is not destroyed under it: it is only
    // marked as closing and its window disabled. The result is 1 in both cases, so it does not
    // tell whether the interface is already gone.
    if (data->handler_depth == 0) {
      xi_itf_destroy(object);
    } else {
      data->closing = 1;
      XinWindowEnable(data->window, 0);
    }
    return 1;
  }
  if (!DeleteOwn(object, nested))
    return 0;
  if (nested)
    return 1;
  XI_OBJ* parent = object->parent;
  // Unlinked before it is freed, so the parent's array never holds a pointer to freed memory. The
  // list is repainted after the unlinking, when the column no longer counts among its children.
  xi_child_remove(object);
  if (object->type == XIT_COLUMN && parent && parent->type == XIT_LIST)
    xi_obj_invalidate(parent, 8);
  XiTreeFree(object);
  return 1;
}

void xi_child_insert(XI_OBJ* object, int32_t index) {
  XI_OBJ* parent = object->parent;
  if (!parent)
    return;
  const int32_t count = parent->nbr_children;
  // The array may move when it grows, so the new address is stored at once. If it cannot grow, the
  // parent keeps its old array and count, and the object stays out of the children.
  void* grown = xi_tree_alloc_or_resize(parent->children, size_t(count + 1) * sizeof(XI_OBJ*), parent);
  if (!grown)
    return;
  parent->children = static_cast<XI_OBJ**>(grown);
  if (index < 0 || index > count)
    index = count;
  // Opens the gap: inserting at index 1 among 4 children moves 3 pointers up by one. When
  // appending, nothing moves.
  std::memmove(parent->children + index + 1, parent->children + index, size_t(count - index) * sizeof(XI_OBJ*));
  parent->children[index] = object;
  parent->nbr_children = int16_t(count + 1);
}

void xi_child_remove(XI_OBJ* object) {
  XI_OBJ* parent = object->parent;
  if (!parent)
    return;
  const int32_t count = parent->nbr_children;
  for (int32_t i = 0; i < count; ++i) {
    if (parent->children[i] != object)
      continue;
    // Closes the gap and keeps the order of the rest. The array keeps its size; only the count
    // goes down.
    std::memmove(parent->children + i, parent->children + i + 1, size_t(count - i - 1) * sizeof(XI_OBJ*));
    parent->nbr_children = int16_t(count - 1);
    return;
  }
  xi_raise(20001, 1);
}

XI_OBJ** xi_children_get(XI_OBJ* object, int32_t* count) {
  // For other types this is the live array, so inserting or removing children while walking it
  // changes what the caller sees.
  if (object->type != XIT_GROUP) {
    *count = object->nbr_children;
    return object->children;
  }
  XI_GROUP_DATA* group = object->v.group;
  *count = 0;
  if (group->cid_count == 0)
    return nullptr;
  // The group reuses one array, so a result holds only until the next request. Cids that no longer
  // name an object are skipped: for cids 5, 6, 7 with 6 deleted, the count is 2.
  void* members = xi_tree_alloc_or_resize(group->members, size_t(group->cid_count) * sizeof(XI_OBJ*), group);
  if (!members)
    return nullptr;
  group->members = static_cast<XI_OBJ**>(members);
  for (int16_t i = 0; i < group->cid_count; ++i)
    if (XI_OBJ* member = xi_get_obj(object->itf, group->cids[i]))
      group->members[(*count)++] = member;
  return group->members;
}

int32_t xi_child_index(XI_OBJ* object) {
  XI_OBJ* parent = object->parent;
  if (!parent)
    return 0;
  for (int16_t i = 0; i < parent->nbr_children; ++i)
    if (parent->children[i] == object)
      return i;
  // For an object not inserted yet, this is the index an append would give it.
  return parent->nbr_children;
}

// Searches depth first and counts the root as its own descendant. The object is only compared by
// address and never read, so it may be a pointer to a record already freed. Groups end the search,
// since they refer to their members by cid.
bool xi_is_descendant(XI_OBJ* root, XI_OBJ* object) {
  if (root == object)
    return true;
  if (!root || root->type == XIT_GROUP || root->type == XIT_CELL || root->type == XIT_ROW)
    return false;
  for (int16_t i = 0; i < root->nbr_children; ++i)
    if (xi_is_descendant(root->children[i], object))
      return true;
  return false;
}

bool xi_obj_in_live_itf(XI_OBJ* object, XI_OBJ* itf) {
  // The registration is tested first because the walk reads the interface's record, which is
  // possible only while it exists.
  return xi_itf_is_registered(itf) && xi_is_descendant(itf, object);
}

int32_t xi_dynamic_cid_get(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return -1;
  // The arithmetic is unsigned, since cids above 0x7FFFFFFF are negative as int32_t. A counter
  // still at 0 starts at 0x10002: that value is returned and 0x10003 stored. Past 0xEFFFFF00 the
  // counter is reset and -1 returned, and the next call starts again at 0x10002.
  uint32_t next = uint32_t(data->next_cid);
  if (next < 0x10000)
    next = kCidFirst;
  if (next > kCidLast) {
    data->next_cid = int32_t(kCidFirst);
    return -1;
  }
  data->next_cid = int32_t(next + 1);
  return int32_t(next);
}

int32_t xi_obj_attrib(const XI_OBJ* object) {
  switch (object->type) {
  case XIT_BTN: return object->v.btn->attrib;
  case XIT_FORM: return object->v.form->attrib;
  case XIT_FIELD: return object->v.field->attrib;
  case XIT_LINE: return object->v.line->attrib;
  case XIT_RECT: return object->v.rect->attrib;
  case XIT_TEXT: return object->v.text->attrib;
  case XIT_COLUMN: return object->v.column->attrib;
  case XIT_LIST: return object->v.list->attrib;
  case XIT_SELF_DRAWN: return object->v.self_drawn->attrib;
  // These two have no attribute word of their own and always count as enabled and visible. Groups,
  // cells and rows fall to the default 0 and so count as neither.
  case XIT_ITF:
  case XIT_CONTAINER: return XI_ATR_FOCUSABLE;
  default: return 0;
  }
}

bool xi_obj_visible(const XI_OBJ* object) {
  return (xi_obj_attrib(object) & XI_ATR_VISIBLE) != 0;
}

void xi_obj_invalidate(XI_OBJ* object, int32_t grow) {
  XinWindow* window = xi_get_window(object);
  XinRect rect{};
  if (!window || !xi_get_rect(object, &rect))
    return;
  // The rectangle is widened by grow pixels, which covers anything drawn just outside the object;
  // lists use 8.
  xi_rect_grow(&rect, grow);
  xi_invalidate(window, &rect);
}
