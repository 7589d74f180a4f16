/*
 * Builds trees of definition records, works out the pixel rectangle a record will take up, and
 * turns live objects back into definitions. The add builders check the parent, allocate a zeroed
 * record, link it and fill in their arguments. xi_get_def_rect chooses by type and recurses into
 * children for forms, interfaces and lists, while fonts and the width mode are looked up towards
 * the root. Fonts, bitmaps and menus are not tree memory, so a tree has to end in xi_def_free,
 * which releases them before the memory goes.
 */
#include "xi/XiDefs.h"

#include "host/menus/XinMenus.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiField.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmRecord.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A rectangle counts as given when one of its values is not zero, so an explicit (0, 0, 0, 0)
// reads as not set.
bool AnySet(const XinRect& rect) {
  return rect.top || rect.left || rect.bottom || rect.right;
}

//! A record of the type with its zeroed type record, under the parent (top-level when null).
template <class Record>
XI_OBJ_DEF* Make(XI_OBJ_DEF* parent, int32_t type, int32_t cid) {
  auto* def = static_cast<XI_OBJ_DEF*>(XiTreeAlloc(sizeof(XI_OBJ_DEF), parent));
  if (!def)
    return nullptr;
  def->type = type;
  def->cid = cid;
  def->parent = parent;
  def->v = XiTreeAlloc(sizeof(Record), def);
  // The definition is not linked yet, so freeing it undoes everything and the parent's children
  // stay as they were.
  if (!def->v) {
    XiTreeFree(def);
    return nullptr;
  }
  if (parent) {
    // Room has to be reserved before child_count goes up, because the capacity is worked out from
    // the count.
    xi_def_children_reserve(reinterpret_cast<void***>(&parent->children), parent->child_count, parent);
    parent->children[parent->child_count++] = def;
  }
  return def;
}

// The cast is unchecked: the caller must have looked at def->type first, or have made the record
// with the same Record type.
template <class Record>
Record* V(const XI_OBJ_DEF* def) {
  return static_cast<Record*>(def->v);
}

//! The parent has one of the types; else the builder's error is raised (fatal).
bool ParentIs(const XI_OBJ_DEF* parent, int32_t code, int32_t type, int32_t other = -1) {
  // A null parent passes, which lets a builder make a top-level record. The default of -1 for
  // other matches no XI_OBJ_TYPE value.
  if (!parent || parent->type == type || parent->type == other)
    return true;
  xi_raise(code, 1);
  return false;
}

// An empty handle rather than null: xi_def_font treats an empty one as no font given and goes on
// to the parent.
XiFont* EmptyFont() {
  return new XiFont();
}

// Types without a case give null, so xi_def_font passes over them to the nearest ancestor that has
// a font.
const XiFont* OwnFont(const XI_OBJ_DEF* def) {
  switch (def->type) {
  case XIT_FIELD: return V<XI_FIELD_DEF>(def)->font;
  case XIT_TEXT: return V<XI_TEXT_DEF>(def)->font;
  case XIT_ITF: return V<XI_INTERFACE_DEF>(def)->font;
  case XIT_LIST: return V<XI_LIST_DEF>(def)->font;
  default: return nullptr;
  }
}

// The root is the interface in a full tree, but it can be a lone list or column rebuilt from an
// object. def must not be null.
const XI_OBJ_DEF* Root(const XI_OBJ_DEF* def) {
  while (def->parent)
    def = def->parent;
  return def;
}

//! Eight horizontal and vertical form units in pixels for the font.
XinPoint Cell(const XiFont& font) {
  // Form units are eighths of a cell, so this yields one character cell: v is its height and h its
  // width.
  XinPoint cell{8, 8};
  xi_fu_to_pixel_font(font, &cell, 1);
  return cell;
}

int32_t HorizontalPixels(const XiFont& font, int32_t fu) {
  XinPoint point{0, fu};
  xi_fu_to_pixel_font(font, &point, 1);
  return point.h;
}

int32_t VerticalPixels(const XiFont& font, int32_t fu) {
  XinPoint point{fu, 0};
  xi_fu_to_pixel_font(font, &point, 1);
  return point.v;
}

// The rectangle comes in by value, so the conversion in place works on a copy and the record keeps
// its form units.
XinRect Converted(const XiFont& font, XinRect rect) {
  xi_fu_to_pixel_font_rect(font, &rect);
  return rect;
}

// Settles the position, then the size, then the extra room at the right for a button. A position
// is converted with the parent's font and a size with the field's own, so a larger field font
// makes the field grow without moving it.
XinRect FieldRect(const XI_OBJ_DEF* def) {
  const XI_FIELD_DEF* field = V<XI_FIELD_DEF>(def);
  XiFont parentFont, font;
  xi_def_font(&parentFont, def->parent);
  xi_def_font(&font, def);
  XinRect rect{};
  // A set field_rect gives both position and size in the parent's font, and the pixel fields and
  // width are not looked at. Button room is still added below.
  if (AnySet(field->field_rect)) {
    rect = Converted(parentFont, field->field_rect);
  } else {
    // One pixel coordinate is enough to select both: pixel_v 0 with pixel_h 30 puts the field at
    // (0, 30), and pos_v is ignored.
    XinPoint corner{field->pos_v, field->pos_h};
    if (field->pixel_v || field->pixel_h)
      corner = XinPoint{field->pixel_v, field->pixel_h};
    else
      xi_fu_to_pixel_font(parentFont, &corner, 1);
    rect.top = corner.v;
    rect.left = corner.h;
    rect.bottom = rect.top + (field->pixel_height ? field->pixel_height : VerticalPixels(font, 8));
    // A pixel width gets 16 form units on top, two character cells of the field's font, while a
    // width in form units gets 4 pixels.
    rect.right = field->pixel_width ? rect.left + field->pixel_width + HorizontalPixels(font, 16)
                                    : rect.left + HorizontalPixels(font, field->width) + 4;
  }
  if (!field->button)
    return rect;
  const XinPoint cell = Cell(font);
  // The cell width is a divisor below, so a zero one ends here with the plain rectangle.
  if (cell.h == 0)
    return rect;
  // The button's width follows the line height, expressed in horizontal form units. For a cell 16
  // high and 8 wide, 16 * 8 / 8 is 16, and 16 * 83 / 100 gives 13 units.
  const int32_t widthFu = (cell.v * 8 / cell.h) * 83 / 100;
  // Adds a sixth and rounds up to whole cells: 13 + 2 + 7 is 22, and 22 / 8 * 8 gives 16 units,
  // two cells.
  const int32_t roundedFu = (widthFu + widthFu / 6 + 7) / 8 * 8;
  const int32_t width = HorizontalPixels(font, widthFu);
  const int32_t rounded = HorizontalPixels(font, roundedFu);
  rect.right += width;
  // An explicit button_space is the exact number of pixels after the button, so both roundings
  // below are skipped.
  if (field->button_space) {
    rect.right += field->button_space;
    return rect;
  }
  // The plain button width is already in, so only the difference to the rounded one is added.
  rect.right += rounded - width;
  if (!field->button_inside) {
    // The edge in form units of this font, rounded up to a whole character cell.
    const int32_t fu = cell.h ? rect.right * 8 / cell.h : 0;
    // With a cell 8 wide, a right edge at 101 pixels is 101 units, and (101 + 7) / 8 * 8 gives
    // 104, thirteen cells. The edge is rounded and not the width, so the result depends on where
    // the field starts.
    const int32_t whole = (fu + 7) / 8 * 8;
    rect.right = HorizontalPixels(font, whole);
  }
  return rect;
}

// Only the right edge is filled in. ListRect needs nothing but the width, and a column has no
// position or height here.
XinRect ColumnRect(const XI_OBJ_DEF* def) {
  const XI_COLUMN_DEF* column = V<XI_COLUMN_DEF>(def);
  XinRect rect{};
  if (column->pixel_width) {
    rect.right = column->pixel_width;
    return rect;
  }
  XiFont itfFont;
  xi_def_font(&itfFont, Root(def));
  // The root's font is the measure, not the column's or the list's. The stored width counts
  // characters in one mode and eighths of a character in the other, so 12 characters are 12 or 96.
  rect.right = xi_def_char_widths(def) ? column->width * xi_font_width(itfFont)
                                       : HorizontalPixels(itfFont, column->width);
  return rect;
}

// Finds the corner, then the width, then a height cut down to whole rows, and adds scroll bar room
// last. Without a set width the columns are measured, so they have to be attached before the list
// is.
XinRect ListRect(const XI_OBJ_DEF* def) {
  const XI_LIST_DEF* list = V<XI_LIST_DEF>(def);
  const bool chars = xi_def_char_widths(def);
  XiFont parentFont, font;
  xi_def_font(&parentFont, def->parent);
  xi_def_font(&font, def);
  XinPoint corner{list->pos_v, list->pos_h};
  if (list->pixel_v || list->pixel_h)
    corner = XinPoint{list->pixel_v, list->pixel_h};
  else if (!chars)
    xi_fu_to_pixel_font(parentFont, &corner, 1);
  XinRect rect{corner.v, corner.h, corner.v, corner.h};
  // Zero means that no width was set, and the columns decide. In character mode the stored width
  // is used as pixels without conversion.
  const int32_t fixed = list->pixel_width ? list->pixel_width
                        : chars           ? list->width
                                          : HorizontalPixels(font, list->width);
  if (fixed) {
    rect.right = rect.left + fixed + 4;
  } else {
    int32_t widths = 0;
    for (int16_t i = 0; i < def->child_count; ++i) {
      XinRect column{};
      xi_get_def_rect(def->children[i], &column);
      widths += column.right - column.left;
    }
    // Twice the cell margin after the first column, the column gap after every further one.
    const int32_t gaps =
        def->child_count > 0 ? 2 * int32_t(xi_get_pref(15)) + (def->child_count - 1) * lm_column_spacing() : 0;
    // Three columns therefore add two cell margins and two column gaps to their widths, plus the
    // same 4 pixels that a set width gets.
    rect.right = rect.left + widths + gaps + 4;
  }
  // The list manager's geometry: the rows that fit in the height below the heading (none without
  // one), each a row pitch, rows and heading no lower than the list's least heights.
  const int32_t height = list->pixel_height ? list->pixel_height : chars ? list->height : VerticalPixels(font, list->height);
  int32_t leading = 0, ascent = 0, descent = 0;
  xi_font_metrics(font, &leading, &ascent, &descent);
  const int32_t text = leading + ascent + descent;
  // Text 16 pixels high with no larger minimum gives a pitch of 16 + 4 + 1 = 21.
  const int32_t pitch = std::max<int32_t>(list->list_options_5[0], text + 4) + 1;
  const int32_t headingBottom = std::max<int32_t>(rect.top + text + 5, rect.top + list->list_options_5[1]);
  // With list_option_1 set there is no heading, and the rows start 2 pixels below the top instead
  // of 2 below the heading.
  const int32_t rowsTop = list->list_option_1 ? rect.top + 2 : headingBottom + 2;
  // Take a height of 200, a pitch of 21 and a heading that ends 21 below the top. The rows start
  // at 23, (200 - 23 - 2) / 21 gives 8 of them, and the bottom lands 23 + 1 + 168 = 192 below the
  // top. The lower bound of 0 covers a height too small for the heading.
  const int32_t rows = std::max(0, (height - (rowsTop - rect.top) - 2) / pitch);
  rect.bottom = rowsTop + 1 + rows * pitch;
  // Scroll bar room comes on top of the width, set or summed, and is not taken out of the columns.
  if (list->vertical_scroll_bar)
    rect.right += int32_t(xi_get_pref(16) + xi_get_pref(17));
  if (fixed)
    rect.bottom += int32_t(xi_get_pref(18));
  return rect;
}

// Recurses through xi_get_def_rect, so a form inside an interface is measured from its own fields
// first. Without a measurable child the result is the zero rectangle.
XinRect UnionOfChildren(const XI_OBJ_DEF* def) {
  XinRect total{};
  bool any = false;
  for (int16_t i = 0; i < def->child_count; ++i) {
    XinRect child{};
    // A group answers null and takes up no space, so it must not enter the union.
    if (!xi_get_def_rect(def->children[i], &child))
      continue;
    // Starting from the first child instead of the zero rectangle keeps the union tight: a lone
    // child at (40, 60) gives a top of 40, not 0.
    if (!any) {
      total = child;
      any = true;
      continue;
    }
    total.top = std::min(total.top, child.top);
    total.left = std::min(total.left, child.left);
    total.bottom = std::max(total.bottom, child.bottom);
    total.right = std::max(total.right, child.right);
  }
  return total;
}

XinRect InterfaceRect(const XI_OBJ_DEF* def) {
  const XI_INTERFACE_DEF* itf = V<XI_INTERFACE_DEF>(def);
  XinRect rect = UnionOfChildren(def);
  // The interface begins at its origin, so the space above and to the left of the first child
  // counts towards its size.
  rect.top = 0;
  rect.left = 0;
  // Margins are added only when widths are in form units.
  if (xi_def_char_widths(def))
    return rect;
  XiFont font;
  xi_def_font(&font, def);
  const int32_t marginH = itf->own_margins ? itf->margin_h : int32_t(xi_get_pref(XI_PREF_ITF_MARGIN_H));
  const int32_t marginV = itf->own_margins ? itf->margin_v : int32_t(xi_get_pref(XI_PREF_ITF_MARGIN_V));
  // Margins are eighths: with a line height of 16, a marginV of 4 adds 16 * 4 / 8 = 8 pixels.
  // Multiplying first keeps margins below 8 from dropping to zero.
  rect.bottom += xi_font_height(font) * marginV / 8;
  rect.right += xi_font_width(font) * marginH / 8;
  return rect;
}

void ReleaseFont(XiFont* font) {
  delete font;
}

// Lets go of what the record holds outside tree memory, then does the same for its children. No
// tree block is freed during the walk, because the child arrays and type records are still being
// read.
void ReleaseOne(XI_OBJ_DEF* def) {
  switch (def->type) {
  case XIT_BTN: {
    XI_BUTTON_DEF* button = V<XI_BUTTON_DEF>(def);
    ReleaseFont(button->font);
    xi_bitmap_destroy(button->bitmap_a);
    xi_bitmap_destroy(button->bitmap);
    xi_bitmap_destroy(button->bitmap_b);
    xi_bitmap_destroy(button->bitmap_c);
    break;
  }
  case XIT_CONTAINER:
    // This type record comes from new, so freeing the tree would not reach it. Clearing v leaves
    // no pointer to the deleted container.
    delete V<XI_CONTAINER_DEF>(def);
    def->v = nullptr;
    break;
  case XIT_FIELD:
    ReleaseFont(V<XI_FIELD_DEF>(def)->font);
    xi_bitmap_destroy(V<XI_FIELD_DEF>(def)->field_bitmap);
    break;
  case XIT_RECT: xi_bitmap_destroy(V<XI_RECT_DEF>(def)->bitmap); break;
  case XIT_TEXT: ReleaseFont(V<XI_TEXT_DEF>(def)->font); break;
  case XIT_COLUMN:
    ReleaseFont(V<XI_COLUMN_DEF>(def)->font);
    xi_bitmap_destroy(V<XI_COLUMN_DEF>(def)->heading_bitmap);
    break;
  case XIT_ITF: {
    XI_INTERFACE_DEF* itf = V<XI_INTERFACE_DEF>(def);
    ReleaseFont(itf->font);
    xi_bitmap_destroy(itf->back_bitmap);
    if (itf->menu)
      XinMenuFree(itf->menu);
    break;
  }
  case XIT_LIST:
    ReleaseFont(V<XI_LIST_DEF>(def)->font);
    xi_bitmap_destroy(V<XI_LIST_DEF>(def)->list_bitmap);
    break;
  // Forms, groups, lines and self-drawn areas hold only tree memory.
  default: break;
  }
  for (int16_t i = 0; i < def->child_count; ++i)
    ReleaseOne(def->children[i]);
}

// Gives a handle even for a null source, so a rebuilt definition has a font field of its own to
// release, just like one from a builder.
XiFont* FontCopy(const XiFont* font) {
  return font ? new XiFont(*font) : EmptyFont();
}

} // namespace

void xi_def_children_reserve(void*** children, int32_t count, void* owner) {
  // The capacity is not stored but inferred from count, so this has to be called before each
  // single append with the current number of entries. Count 0 allocates 10 slots, counts 1 to 9
  // change nothing, and at 10 before is 10 and after is 20, so the array grows.
  const int32_t before = ((count - 1) / 10 + 1) * 10;
  const int32_t after = (count / 10 + 1) * 10;
  if (!*children) {
    *children = static_cast<void**>(XiTreeAlloc(size_t(after) * sizeof(void*), owner));
    return;
  }
  if (before == after)
    return;
  if (void* grown = XiTreeRealloc(*children, size_t(after) * sizeof(void*)))
    *children = static_cast<void**>(grown);
}

XI_OBJ_DEF* xi_create_itf_def(int32_t cid, XI_EVENT_HANDLER handler, const XinRect* rect, const char* title,
                              intptr_t app_data) {
  XI_OBJ_DEF* def = Make<XI_INTERFACE_DEF>(nullptr, XIT_ITF, cid);
  if (!def)
    return nullptr;
  XI_INTERFACE_DEF* itf = V<XI_INTERFACE_DEF>(def);
  itf->event_handler = handler;
  if (rect) {
    itf->rect = static_cast<XinRect*>(XiTreeAlloc(sizeof(XinRect), def));
    // If the block could not be had, rect stays null, which stands for an interface sized from its
    // contents.
    if (itf->rect)
      *itf->rect = *rect;
  }
  // Unlike the rectangle, the title is not copied, so the string has to stay valid as long as the
  // definition is used.
  itf->title = title;
  def->user_data = app_data;
  // The record starts zeroed, so switches that are on in a new interface have to be set here.
  itf->system_menu = 1;
  itf->visible = 1;
  itf->enabled = 1;
  itf->font = EmptyFont();
  return def;
}

// A form carries no rectangle; its area is the union of its fields.
XI_OBJ_DEF* xi_add_form_def(XI_OBJ_DEF* itf, int32_t cid, int32_t tab_cid) {
  if (!ParentIs(itf, 20101, XIT_ITF))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_FORM_DEF>(itf, XIT_FORM, cid);
  if (def)
    V<XI_FORM_DEF>(def)->tab_cid = tab_cid;
  return def;
}

XI_OBJ_DEF* xi_add_line_def(XI_OBJ_DEF* itf, int32_t cid, const XinPoint* point1, const XinPoint* point2,
                            int32_t attrib, int32_t fore_color, int32_t back_color, int16_t well) {
  if (!ParentIs(itf, 20108, XIT_ITF))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_LINE_DEF>(itf, XIT_LINE, cid);
  if (!def)
    return nullptr;
  XI_LINE_DEF* line = V<XI_LINE_DEF>(def);
  // A null point leaves that end of the line at (0, 0).
  if (point1)
    line->point1 = *point1;
  if (point2)
    line->point2 = *point2;
  line->attrib = attrib;
  line->fore_color = fore_color;
  line->back_color = back_color;
  line->well = well;
  return def;
}

// The colour arguments are not in numeric order: color_3 comes before color_2. The width is no
// argument either, and while it stays zero ListRect sums the columns.
XI_OBJ_DEF* xi_add_list_def(XI_OBJ_DEF* itf, int32_t cid, int32_t v, int32_t h, int32_t height, int32_t attrib,
                            int32_t color_1, int32_t color_3, int32_t color_2, int32_t color_4, int32_t color_5,
                            int32_t tab_cid) {
  if (!ParentIs(itf, 20102, XIT_ITF))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_LIST_DEF>(itf, XIT_LIST, cid);
  if (!def)
    return nullptr;
  XI_LIST_DEF* list = V<XI_LIST_DEF>(def);
  list->pos_v = v;
  list->pos_h = h;
  list->height = int16_t(height);
  list->attrib = attrib;
  list->color_1 = color_1;
  list->color_3 = color_3;
  list->color_2 = color_2;
  list->color_4 = color_4;
  list->color_5 = color_5;
  // color_6 starts out equal to color_2 until the caller sets another value.
  list->color_6 = color_2;
  list->tab_cid = tab_cid;
  list->font = EmptyFont();
  return def;
}

XI_OBJ_DEF* xi_add_column_def(XI_OBJ_DEF* list, int32_t cid, int32_t attrib, int32_t sort_number, int32_t width,
                              int32_t text_size, const char* heading) {
  if (!ParentIs(list, 20103, XIT_LIST))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_COLUMN_DEF>(list, XIT_COLUMN, cid);
  if (!def)
    return nullptr;
  XI_COLUMN_DEF* column = V<XI_COLUMN_DEF>(def);
  column->attrib = attrib;
  column->sort_number = int16_t(sort_number);
  // Whether this number means characters or form units is decided when the column is measured, so
  // switching char_widths later changes its meaning.
  column->width = int16_t(width);
  column->text_size = int16_t(text_size);
  column->heading_text = xi_tree_strdup(heading, def);
  column->font = EmptyFont();
  return def;
}

// Mind the argument order: color_2 comes before color_1.
XI_OBJ_DEF* xi_add_field_def(XI_OBJ_DEF* form, int32_t cid, int32_t v, int32_t h, int32_t width, int32_t attrib,
                             int32_t tab_cid, int32_t buffer_size, int32_t color_2, int32_t color_1,
                             int32_t color_3, int32_t color_4, int32_t color_5) {
  // Checked before anything is allocated, so a refused field leaves the form unchanged.
  if (buffer_size < 1) {
    xi_raise(20112, 1);
    return nullptr;
  }
  if (!ParentIs(form, 20104, XIT_FORM))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_FIELD_DEF>(form, XIT_FIELD, cid);
  if (!def)
    return nullptr;
  XI_FIELD_DEF* field = V<XI_FIELD_DEF>(def);
  field->pos_v = v;
  field->pos_h = h;
  field->width = int16_t(width);
  field->attrib = attrib;
  field->tab_cid = tab_cid;
  field->buffer_size = int16_t(buffer_size);
  field->color_1 = color_1;
  field->color_2 = color_2;
  field->color_3 = color_3;
  field->color_4 = color_4;
  field->color_5 = color_5;
  field->color_6 = color_1;
  field->font = EmptyFont();
  return def;
}

XI_OBJ_DEF* xi_add_container_def(XI_OBJ_DEF* itf, int32_t cid, const XinRect* rect, int32_t orientation,
                                 int32_t tab_cid, int32_t container_option) {
  if (!ParentIs(itf, 20105, XIT_ITF))
    return nullptr;
  // Repeats the steps of Make by hand, because the type record comes from new here and ReleaseOne
  // deletes it.
  auto* def = static_cast<XI_OBJ_DEF*>(XiTreeAlloc(sizeof(XI_OBJ_DEF), itf));
  if (!def)
    return nullptr;
  def->type = XIT_CONTAINER;
  def->cid = cid;
  def->parent = itf;
  auto* container = new (std::nothrow) XI_CONTAINER_DEF{};
  if (!container) {
    // The record is not linked yet, so the interface never holds a half-made container.
    XiTreeFree(def);
    return nullptr;
  }
  if (rect)
    container->rect = *rect;
  container->orientation = orientation;
  container->tab_cid = tab_cid;
  container->container_option = int16_t(container_option);
  def->v = container;
  if (itf) {
    xi_def_children_reserve(reinterpret_cast<void***>(&itf->children), itf->child_count, itf);
    itf->children[itf->child_count++] = def;
  }
  return def;
}

// The parent may be an interface or a container. Buttons do not enlarge their container, which is
// measured from its own rectangle.
XI_OBJ_DEF* xi_add_button_def(XI_OBJ_DEF* parent, int32_t cid, const XinRect* rect, int32_t attrib,
                              const char* text, int32_t tab_cid) {
  if (!ParentIs(parent, 20106, XIT_ITF, XIT_CONTAINER))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_BUTTON_DEF>(parent, XIT_BTN, cid);
  if (!def)
    return nullptr;
  XI_BUTTON_DEF* button = V<XI_BUTTON_DEF>(def);
  // Without a rectangle the zeros stay, and xi_get_def_rect then takes the height from a
  // preference.
  if (rect)
    button->rect = *rect;
  button->attrib = attrib;
  button->text = xi_tree_strdup(text, def);
  button->tab_cid = tab_cid;
  button->font = EmptyFont();
  return def;
}

XI_OBJ_DEF* xi_add_text_def(XI_OBJ_DEF* itf, int32_t cid, const XinRect* rect, int32_t attrib, const char* text) {
  if (!ParentIs(itf, 20107, XIT_ITF))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_TEXT_DEF>(itf, XIT_TEXT, cid);
  if (!def)
    return nullptr;
  XI_TEXT_DEF* record = V<XI_TEXT_DEF>(def);
  if (rect)
    record->rect = *rect;
  record->attrib = attrib;
  // Copied under the new record, so the caller's string need not outlive the call.
  record->text = xi_tree_strdup(text, def);
  record->font = EmptyFont();
  return def;
}

XI_OBJ_DEF* xi_add_rect_def(XI_OBJ_DEF* itf, int32_t cid, const XinRect* rect, int32_t attrib, int32_t fore_color,
                            int32_t back_color) {
  if (!ParentIs(itf, 20111, XIT_ITF))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_RECT_DEF>(itf, XIT_RECT, cid);
  if (!def)
    return nullptr;
  XI_RECT_DEF* record = V<XI_RECT_DEF>(def);
  if (rect)
    record->rect = *rect;
  record->attrib = attrib;
  record->fore_color = fore_color;
  record->back_color = back_color;
  return def;
}

// The rectangle is in form units of the parent's font; a pixel_rect set later takes its place.
XI_OBJ_DEF* xi_add_self_drawn_def(XI_OBJ_DEF* itf, int32_t cid, const XinRect* rect, int32_t attrib) {
  if (!ParentIs(itf, 20111, XIT_ITF))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_SELF_DRAWN_DEF>(itf, XIT_SELF_DRAWN, cid);
  if (!def)
    return nullptr;
  if (rect)
    V<XI_SELF_DRAWN_DEF>(def)->rect = *rect;
  V<XI_SELF_DRAWN_DEF>(def)->attrib = attrib;
  return def;
}

XI_OBJ_DEF* xi_add_group_def(XI_OBJ_DEF* itf, int32_t cid, int32_t member_count, const int32_t* members) {
  if (!ParentIs(itf, 20110, XIT_ITF))
    return nullptr;
  XI_OBJ_DEF* def = Make<XI_GROUP_DEF>(itf, XIT_GROUP, cid);
  if (!def)
    return nullptr;
  // The record is already linked by now, so a count below 1 raises the error and still returns the
  // group, without members.
  if (member_count < 1) {
    xi_raise(20109, 1);
    return def;
  }
  XI_GROUP_DEF* group = V<XI_GROUP_DEF>(def);
  group->members = static_cast<int32_t*>(XiTreeAlloc(size_t(member_count) * sizeof(int32_t), def));
  if (!group->members)
    return def;
  // Set only once the array exists, so the count stays 0 when the allocation fails.
  group->member_count = member_count;
  if (members)
    std::memcpy(group->members, members, size_t(member_count) * sizeof(int32_t));
  return def;
}

// Takes the first font that is not empty on the way up: a field without one skips its form, which
// has no font, and gets the interface's. A null def goes straight to the default font, which
// callers use when they pass the parent of a top-level record.
void xi_def_font(XiFont* out, const XI_OBJ_DEF* def) {
  for (; def; def = def->parent) {
    const XiFont* own = OwnFont(def);
    if (own && *own) {
      *out = *own;
      return;
    }
  }
  XiFont::GetDefault(out);
}

// The preference overrides the tree. Without it the flag is read at the root, and a tree whose
// root is not an interface, such as a lone list, counts in form units.
bool xi_def_char_widths(const XI_OBJ_DEF* def) {
  if (xi_get_pref(XI_PREF_CHAR_WIDTHS))
    return true;
  const XI_OBJ_DEF* root = Root(def);
  return root->type == XIT_ITF && V<XI_INTERFACE_DEF>(root)->char_widths;
}

XinRect* xi_get_def_rect(const XI_OBJ_DEF* def, XinRect* rect) {
  // Comes first because the branches below read preferences and fonts.
  xi_init_once();
  *rect = XinRect{};
  XiFont parentFont, font;
  xi_def_font(&parentFont, def->parent);
  xi_def_font(&font, def);
  switch (def->type) {
  case XIT_BTN: {
    const XI_BUTTON_DEF* button = V<XI_BUTTON_DEF>(def);
    *rect = AnySet(button->pixel_rect) ? button->pixel_rect : Converted(font, button->rect);
    // Applies to both kinds of rectangle: equal top and bottom means that no height was given.
    if (rect->top == rect->bottom)
      rect->bottom = rect->top + int32_t(xi_get_pref(XI_PREF_EMPTY_HEIGHT));
    break;
  }
  case XIT_CONTAINER: {
    const XI_CONTAINER_DEF* container = V<XI_CONTAINER_DEF>(def);
    *rect = AnySet(container->pixel_rect) ? container->pixel_rect : Converted(font, container->rect);
    break;
  }
  case XIT_FORM: *rect = UnionOfChildren(def); break;
  case XIT_ITF: *rect = InterfaceRect(def); break;
  case XIT_FIELD: *rect = FieldRect(def); break;
  // The output is already zeroed at this point; the null result is what tells UnionOfChildren to
  // leave the group out.
  case XIT_GROUP: return nullptr;
  case XIT_LINE: {
    const XI_LINE_DEF* line = V<XI_LINE_DEF>(def);
    // The ends may come in either order: (40, 10) and (8, 90) span (8, 10, 40, 90).
    XinRect span{std::min(line->point1.v, line->point2.v), std::min(line->point1.h, line->point2.h),
                 std::max(line->point1.v, line->point2.v), std::max(line->point1.h, line->point2.h)};
    *rect = Converted(font, span);
    break;
  }
  case XIT_RECT: *rect = Converted(font, V<XI_RECT_DEF>(def)->rect); break;
  case XIT_TEXT: {
    // The form units are those of the parent's font, so a text's own font does not change its
    // rectangle.
    const XI_TEXT_DEF* text = V<XI_TEXT_DEF>(def);
    *rect = AnySet(text->pixel_rect) ? text->pixel_rect : Converted(parentFont, text->rect);
    break;
  }
  case XIT_SELF_DRAWN: {
    const XI_SELF_DRAWN_DEF* area = V<XI_SELF_DRAWN_DEF>(def);
    *rect = AnySet(area->pixel_rect) ? area->pixel_rect : Converted(parentFont, area->rect);
    break;
  }
  case XIT_COLUMN: *rect = ColumnRect(def); break;
  case XIT_LIST: *rect = ListRect(def); break;
  // Cells and rows end up here too, as they have no definition record to measure.
  default: xi_raise(20019, 1); break;
  }
  return rect;
}

void xi_def_free(XI_OBJ_DEF* def) {
  if (!def)
    return;
  // Has to run before the memory is freed, since it reads the records. Pass the root of a tree: a
  // parent's children array is not updated here.
  ReleaseOne(def);
  XiTreeFree(def);
}

// Copies one object, and only a list brings its children, the columns. The result has no parent
// and is the caller's to free with xi_def_free. Interfaces, forms, containers and groups give
// null.
XI_OBJ_DEF* xi_def_from_object(XI_OBJ* object) {
  if (!object)
    return nullptr;
  switch (object->type) {
  case XIT_BTN: {
    const XI_BTN_DATA* btn = object->v.btn;
    XI_OBJ_DEF* def = Make<XI_BUTTON_DEF>(nullptr, XIT_BTN, object->cid);
    if (!def)
      return nullptr;
    XI_BUTTON_DEF* out = V<XI_BUTTON_DEF>(def);
    out->button_type = btn->type;
    // Only the form-unit rectangle is taken over. pixel_rect stays zero, so the copy is converted
    // anew with the font that applies when it is measured.
    out->rect = btn->rect_fu;
    out->attrib = btn->attrib;
    out->text = xi_tree_strdup(btn->text, def);
    out->tab_cid = btn->tab_cid;
    out->default_button = btn->dflt;
    out->cancel_button = btn->cancel;
    out->is_default = btn->is_default;
    out->checked = btn->checked;
    out->draw_mode = btn->draw_mode;
    out->fore_color = btn->fore_color;
    out->back_color = btn->back_color;
    out->mnemonic = btn->mnemonic;
    out->mnemonic_instance = btn->mnemonic_instance;
    out->icon_rid = btn->icon_rid;
    out->down_icon_rid = btn->down_icon_rid;
    // The up, down, disabled and hover pictures go to bitmap_a, bitmap, bitmap_b and bitmap_c, and
    // ReleaseOne gives each use back.
    out->bitmap_a = xi_bitmap_copy(btn->up_bitmap);
    out->bitmap = xi_bitmap_copy(btn->down_bitmap);
    out->bitmap_b = xi_bitmap_copy(btn->disabled_bitmap);
    out->bitmap_c = xi_bitmap_copy(btn->hover_bitmap);
    out->font = FontCopy(btn->font);
    out->tooltip_text = xi_tree_strdup(btn->tooltip_text, def);
    def->user_data = object->user_data;
    def->user_data2 = object->user_data2;
    return def;
  }
  case XIT_LINE: {
    const XI_LINE_DATA* line = object->v.line;
    XI_OBJ_DEF* def = Make<XI_LINE_DEF>(nullptr, XIT_LINE, object->cid);
    if (!def)
      return nullptr;
    XI_LINE_DEF* out = V<XI_LINE_DEF>(def);
    out->point1 = line->points_fu[0];
    out->point2 = line->points_fu[1];
    out->fore_color = line->fore_color;
    out->back_color = line->back_color;
    out->well = line->well;
    out->attrib = line->attrib;
    def->user_data = object->user_data;
    return def;
  }
  case XIT_RECT: {
    const XI_RECT_DATA* data = object->v.rect;
    XI_OBJ_DEF* def = Make<XI_RECT_DEF>(nullptr, XIT_RECT, object->cid);
    if (!def)
      return nullptr;
    XI_RECT_DEF* out = V<XI_RECT_DEF>(def);
    out->rect = data->rect_fu;
    out->fore_color = data->fore_color;
    out->back_color = data->back_color;
    out->light_color = data->light_color;
    out->shadow_color = data->shadow_color;
    out->draw_style = data->style;
    out->attrib = data->attrib;
    out->bitmap = xi_bitmap_copy(data->bitmap);
    def->user_data = object->user_data;
    return def;
  }
  case XIT_TEXT: {
    const XI_TEXT_DATA* data = object->v.text;
    XI_OBJ_DEF* def = Make<XI_TEXT_DEF>(nullptr, XIT_TEXT, object->cid);
    if (!def)
      return nullptr;
    XI_TEXT_DEF* out = V<XI_TEXT_DEF>(def);
    out->rect = data->rect_fu;
    out->attrib = data->attrib;
    out->text = xi_tree_strdup(data->text, def);
    out->fore_color = data->fore_color;
    out->back_color = data->back_color;
    out->mnemonic = data->mnemonic;
    out->mnemonic_instance = data->mnemonic_instance;
    out->font = FontCopy(data->font);
    def->user_data = object->user_data;
    return def;
  }
  case XIT_LIST: return xi_list_def_from_object(object);
  case XIT_COLUMN: return xi_column_def_from_object(object);
  case XIT_FIELD: return xi_field_def_from_object(object);
  default:
    return nullptr;
  }
}

namespace {

//! A column's definition from its list manager column, under the parent (top-level when null).
XI_OBJ_DEF* ColumnDef(XI_OBJ* column, int32_t index, XI_OBJ_DEF* parent) {
  XI_OBJ* list = column->parent;
  const LM_RECORD* lm = list->v.list->lm;
  // The index addresses the list manager's array, so a list without a manager, or with fewer
  // columns than that, gives null.
  if (!lm || index >= lm->nbr_columns)
    return nullptr;
  const LM_COLUMN_RECORD* record = lm->columns[index];
  XI_OBJ_DEF* def = Make<XI_COLUMN_DEF>(parent, XIT_COLUMN, column->cid);
  if (!def)
    return nullptr;
  XI_COLUMN_DEF* out = V<XI_COLUMN_DEF>(def);
  out->attrib = record->attrib;
  // Steps of ten keep the order and leave gaps between neighbours: columns 2 and 3 get 20 and 30.
  out->sort_number = int16_t(index * 10);
  // While this is not zero, ColumnRect uses it and ignores the width set next.
  out->pixel_width = record->width;
  // The root here is a list or the column itself, never an interface, so only the preference can
  // select characters. Otherwise a character is 8 form units, and 12 becomes 96.
  out->width = xi_def_char_widths(def) ? record->width_chars : int16_t(record->width_chars * 8);
  out->text_size = record->buffer_size;
  out->heading_text = xi_tree_strdup(record->heading, def);
  out->font = FontCopy(column->v.column->font);
  out->heading_bitmap = xi_bitmap_copy(column->v.column->heading_bitmap);
  out->column_option_1 = int16_t(column->v.column->justify_option);
  out->column_flags[5] = record->wrap;
  out->column_flags[7] = column->v.column->column_option;
  out->icon_rid = record->icon_rid;
  def->user_data = column->user_data;
  def->user_data2 = column->user_data2;
  return def;
}

} // namespace

XI_OBJ_DEF* xi_list_def_from_object(XI_OBJ* list) {
  if (!list || list->type != XIT_LIST || !list->v.list)
    return nullptr;
  const XI_LIST_DATA* data = list->v.list;
  XI_OBJ_DEF* def = Make<XI_LIST_DEF>(nullptr, XIT_LIST, list->cid);
  if (!def)
    return nullptr;
  XI_LIST_DEF* out = V<XI_LIST_DEF>(def);
  XinRect rect = data->rect;
  // The list manager's current position and size replace the stored rectangle when there is a
  // manager. It keeps a height, so the bottom is computed from the top.
  if (const LM_RECORD* lm = data->lm)
    rect = XinRect{lm->top, lm->left, lm->top + lm->pixel_height, lm->right};
  xi_pixel_to_fu_rect(list->itf, &rect);
  out->pos_v = rect.top;
  out->pos_h = rect.left;
  // Taken after the conversion, so it is in form units. The list's width stays zero, and the copy
  // is sized from its columns again.
  out->height = int16_t(rect.bottom - rect.top);
  out->attrib = data->attrib;
  out->tab_cid = data->tab_cid;
  out->vertical_scroll_bar = data->vertical_scroll_bar;
  out->vscroll_inside = data->vscroll_inside;
  out->initial_record = data->initial_record;
  out->list_value_5 = data->min_rows;
  out->hscroll_cid = data->hscroll_cid;
  out->font = FontCopy(data->font);
  out->list_bitmap = xi_bitmap_copy(data->bitmap);
  // Without a list manager these settings stay zero, and ColumnDef adds no columns further down.
  if (const LM_RECORD* lm = data->lm) {
    // The definition has ten separate fields where the manager has an array; the order here maps
    // colors[0] to color_1 and colors[9] to color_10.
    int32_t* colors[10] = {&out->color_1, &out->color_2, &out->color_3, &out->color_4, &out->color_5,
                           &out->color_6, &out->color_7, &out->color_8, &out->color_9, &out->color_10};
    for (int32_t i = 0; i < 10; ++i)
      *colors[i] = lm->colors[i];
    out->list_options_2[0] = lm->mouse.columns_resizable;
    out->list_options_2[1] = lm->mouse.columns_movable;
    out->list_options_6[0] = lm->mouse.drag_off_delete;
    out->list_flags_3[2] = lm->keep_cell_back;
    out->list_flag_2 = lm->drop_targets;
    out->list_flags_3[4] = lm->mouse.drag_to_lists;
    out->list_flags_3[6] = lm->mouse.drag_out;
    out->list_option_4 = lm->fixed_columns;
    // ListRect reads this and the two least heights below, so the copy keeps its heading and row
    // pitch.
    out->list_option_1 = lm->no_heading;
    out->list_options_5[0] = lm->min_row_height;
    out->list_options_5[1] = lm->min_heading_height;
    out->list_options_5[2] = lm->no_row_lines;
    out->list_options_5[3] = lm->no_column_lines;
    out->list_options_6[1] = lm->cell_range_selection;
    out->list_flag_1 = lm->frame_focus_row;
    out->list_value_3 = lm->focus_row_color;
    out->list_option_7 = lm->focus_column_lines;
    out->list_value_4 = lm->focus_column_color;
    out->list_flags_3[0] = lm->row_select_mode;
    out->list_flags_3[1] = lm->single_column_select;
    out->list_value_6 = lm->search_column;
    out->list_value_2 = lm->partner_list;
    out->list_flags_3[3] = lm->press_select_plain;
    out->list_flags_3[5] = lm->focus_cell_buttons;
    out->list_options_8[0] = lm->option_10;
    out->list_options_8[1] = lm->fit_once;
  }
  def->user_data = list->user_data;
  def->user_data2 = list->user_data2;
  for (int16_t i = 0; i < list->nbr_children; ++i)
    if (list->children[i]->type == XIT_COLUMN)
      (void)ColumnDef(list->children[i], i, def); // a column the list manager lacks is left out
  return def;
}

XI_OBJ_DEF* xi_column_def_from_object(XI_OBJ* column) {
  if (!column || column->type != XIT_COLUMN || !column->parent || column->parent->type != XIT_LIST)
    return nullptr;
  const int32_t index = xi_child_index(column);
  // An index outside the child count means that the column was not found in its list.
  if (index >= column->parent->nbr_children)
    return nullptr;
  return ColumnDef(column, index, nullptr);
}
