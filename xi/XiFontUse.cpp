/*
 * Applies fonts to interface objects and recomputes the pixel geometry that follows from them. A
 * new interface font is stored first, then Layout updates the interface's form-unit size and walks
 * down its children, converting their form-unit rectangles to pixels again. The start-up functions
 * supply a default font and the shared drop bitmap, and xi_term lets go of both so that a later
 * start can set them up again.
 */
#include "xi/XiFontUse.h"

#include "host/services/XinDialogs.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiEvent.h"
#include "xi/XiField.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiFont.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiContainerLayout.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"

namespace {

XI_BITMAP* g_dropBitmap = nullptr;
bool g_initialised = false;

void Layout(XI_OBJ* object, XI_OBJ* itf);

void LayoutChildren(XI_OBJ* object, XI_OBJ* itf) {
  for (int16_t i = 0; i < object->nbr_children; ++i)
    Layout(object->children[i], itf);
}

// Pixel rectangles are derived from the kept form-unit ones each time, so rounding does not build
// up over several font changes. The walk has to start at the interface, whose case refreshes
// fu_width and fu_height before the children are visited.
void Layout(XI_OBJ* object, XI_OBJ* itf) {
  switch (object->type) {
  case XIT_BTN: {
    XI_BTN_DATA* btn = object->v.btn;
    if (object->parent && object->parent->type == XIT_CONTAINER)
      break;
    btn->rect = btn->rect_fu;
    xi_fu_to_pixel_rect(itf, &btn->rect);
    if (btn->native)
      xi_itf_native_children_place(object);
    break;
  }
  case XIT_CONTAINER: {
    XI_CONTAINER_DATA* container = object->v.container;
    container->rect = container->rect_fu;
    xi_fu_to_pixel_rect(itf, &container->rect);
    xi_container_layout(object, &container->rect);
    break;
  }
  case XIT_FIELD: {
    XI_FIELD_DATA* field = object->v.field;
    // xi_set_obj_font raises font_set, so a field given its own font keeps it; the others take the
    // interface's font before the relayout.
    if (!field->font_set && field->font)
      *field->font = *xi_itf_data(itf)->font;
    xi_field_relayout(object, nullptr, 1);
    break;
  }
  case XIT_LINE: {
    XI_LINE_DATA* line = object->v.line;
    line->points[0] = line->points_fu[0];
    line->points[1] = line->points_fu[1];
    xi_fu_to_pixel(itf, line->points, 2);
    break;
  }
  case XIT_RECT:
  case XIT_SELF_DRAWN: {
    XinRect& rect = object->type == XIT_RECT ? object->v.rect->rect : object->v.self_drawn->rect;
    rect = object->type == XIT_RECT ? object->v.rect->rect_fu : object->v.self_drawn->rect_fu;
    xi_fu_to_pixel_rect(itf, &rect);
    // The event carries a copy converted to window coordinates; the rectangle stored in the object
    // stays in interface coordinates.
    XI_EVENT event = xi_event_make(XIE_RECT_CHANGED, object);
    event.object.rect = rect;
    xi_itf_to_window_rect(xi_itf_data(itf)->window, &event.object.rect);
    xi_event_send(itf, &event);
    break;
  }
  case XIT_TEXT:
    object->v.text->rect = object->v.text->rect_fu;
    xi_fu_to_pixel_rect(itf, &object->v.text->rect);
    break;
  case XIT_ITF: {
    XI_ITF_DATA* data = object->v.itf;
    data->fu_width = xi_font_width(*data->font);
    data->fu_height = xi_font_height(*data->font);
    break;
  }
  case XIT_LIST:
    if (LM_RECORD* lm = object->v.list->lm) {
      if (!object->v.list->own_font && lm->font) {
        *lm->font = *xi_itf_data(itf)->font;
        if (object->v.list->font)
          *object->v.list->font = *lm->font;
      }
      lm_recalc_metrics(lm, xi_itf_data(itf)->fu_width);
    }
    // Returns instead of breaking, so the children of a list are not walked.
    return;
  default: break;
  }
  if (xi_itf_is_registered(itf))
    LayoutChildren(object, itf);
}

void Invalidate(XI_OBJ* object) {
  if (xi_obj_visible(object))
    xi_obj_invalidate(object);
}

} // namespace

void xi_init() {
  XiFont font;
  XiFont::GetDefault(&font);
  if (!font) {
    // An empty default stands for "not set by the application": one it set and cleared again is
    // replaced as well, so that the layer never measures without a font.
    XiFont::Get(&font, 3, 9, 0, 0, 0);
    xi_font_default_set(font);
  }
  int32_t leading = 0, ascent = 0, descent = 0, width = 0;
  xi_font_measure(font, &leading, &ascent, &descent, &width);
  // The default font is checked on every call, but a loaded bitmap is kept; after a failed load
  // the pointer is still null and the next xi_init tries again.
  if (g_dropBitmap)
    return;
  const char* name = reinterpret_cast<const char*>(xi_get_pref(XI_PREF_COMBO_BITMAP));
  g_dropBitmap = name ? xi_bitmap_create(name, nullptr, XI_BITMAP_NORMAL, 0) : nullptr;
  if (!g_dropBitmap) {
    XinDialogError("Could not load bitmap %s.", name ? name : "");
    return;
  }
  g_dropBitmap->background_color = int32_t(xi_get_pref(XI_PREF_COLOR_CTRL));
  g_dropBitmap->hcenter = 1;
  g_dropBitmap->vcenter = 1;
  g_dropBitmap->transparent_color = 0xD8E9EC;
}

void xi_init_once() {
  if (g_initialised)
    return;
  // Set before the work, so a failed bitmap load is not retried through this function until
  // xi_term resets the flag.
  g_initialised = true;
  xi_init();
}

void xi_term() {
  xi_font_default_clear();
  xi_bitmap_destroy(g_dropBitmap);
  g_dropBitmap = nullptr;
  g_initialised = false;
}

XI_BITMAP* xi_drop_bitmap_get() {
  return g_dropBitmap;
}

int32_t xi_font_height(const XiFont& font) {
  int32_t leading = 0, ascent = 0, descent = 0;
  xi_font_metrics(font, &leading, &ascent, &descent);
  // With leading 1, ascent 11 and descent 3 the height is 21. An empty handle leaves the zeros in
  // place and gives 6.
  return leading + ascent + descent + 6;
}

int32_t xi_font_width(const XiFont& font) {
  int32_t leading = 0, ascent = 0, descent = 0, width = 0;
  xi_font_measure(font, &leading, &ascent, &descent, &width);
  return width;
}

void xi_set_obj_font(XI_OBJ* object, const XiFont& font) {
  if (!object)
    return;
  switch (object->type) {
  case XIT_BTN:
    *object->v.btn->font = font;
    Invalidate(object);
    if (XI_OBJ* label = object->v.btn->label; label && label->type == XIT_TEXT) {
      *label->v.text->font = font;
      Invalidate(label);
    }
    break;
  case XIT_FIELD:
    if (object->v.field->font)
      *object->v.field->font = font;
    object->v.field->font_set = 1;
    // The editor holds a font handle of its own, so changing the field's handle does not reach it.
    if (XI_FIELD_EDITOR* editor = xi_field_editor_of(object))
      xi_field_editor_set_font(editor, font);
    Invalidate(object);
    break;
  case XIT_TEXT:
    *object->v.text->font = font;
    Invalidate(object);
    break;
  case XIT_CELL:
    // Cell fonts are kept in the parent list's record, addressed by row and column; without that
    // record nothing changes.
    if (!object->v.cell.row_outside && object->parent && object->parent->v.list->lm) {
      lm_set_font(object->parent->v.list->lm, 3, object->v.cell.row, object->v.cell.column, font);
      Invalidate(object);
    }
    break;
  case XIT_COLUMN:
    if (object->v.column->font)
      *object->v.column->font = font;
    if (object->parent && object->parent->type == XIT_LIST && object->parent->v.list->lm)
      lm_set_font(object->parent->v.list->lm, 2, xi_child_index(object), 0, font);
    break;
  case XIT_ITF: {
    XI_ITF_DATA* data = object->v.itf;
    *data->font = font;
    // Layout reads the interface's font, so the assignment must come first. On an unregistered
    // interface only the form-unit size is updated.
    Layout(object, object);
    if (xi_itf_is_registered(object))
      xi_invalidate(data->window, nullptr);
    break;
  }
  default: break;
  }
}
