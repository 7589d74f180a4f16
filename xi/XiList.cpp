#include "xi/XiList.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiEvent.h"
#include "xi/XiFont.h"
#include "xi/XiInterface.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmEvent.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kRingSize = 6;

//! One mouse for the process, so one list at a time holds it.
XI_OBJ* g_mouseList = nullptr;

template <class Record>
const Record* V(const XI_OBJ_DEF* def) {
  return static_cast<const Record*>(def->v);
}

bool CharWidths(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  return xi_get_pref(XI_PREF_CHAR_WIDTHS) || (data && data->char_widths);
}

//! The XI event of a list manager callback type; -1 for the types that are no event.
int32_t EventOf(int32_t type) {
  static const int32_t kEvents[] = {
      XIE_CHAR_CELL, XIE_CHG_CELL, 18, -1, XIE_CELL_REQUEST, XIE_SELECT, -1, XIE_GET_FIRST, XIE_GET_NEXT,
      XIE_GET_PREV, XIE_GET_LAST, XIE_GET_PERCENT, XIE_ROW_DELETE, 35, 38, 39, 40, 41, 47, XIE_LIST_SEARCH, 48,
  };
  return type >= 0 && type <= LM_CB_HSCROLL ? kEvents[type] : -2;
}

//! A column definition's widths in pixels: its width and its least and greatest width (0: no limit).
struct ColumnWidths {
  int32_t width, min, max;
};

//! Converts a column definition's three widths: characters times the character width when the
//! interface counts widths in characters; else, with a pixel width, that width and the two limits
//! as given (pixels); else all three from form units. A limit of 0 or below is none: the framework
//! writes a negative greatest width for a column without one, which would otherwise clamp the
//! column to a negative width.
ColumnWidths ColumnWidthsOf(XI_OBJ* itf, const XI_COLUMN_DEF& def) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  const int32_t fuWidth = data ? data->fu_width : 0;
  const bool chars = CharWidths(itf);
  const auto convert = [&](int32_t width) {
    if (chars)
      return width * fuWidth;
    return def.pixel_width ? width : width * fuWidth / 8;
  };
  const auto limit = [&](int32_t width) { return std::max<int32_t>(convert(width), 0); };
  const int32_t width = chars || !def.pixel_width ? convert(def.width) : def.pixel_width;
  return {width, limit(def.width_2), limit(def.width_3)};
}

XinWindow* MakeBar(XI_OBJ* list, bool vertical, int32_t cid, const XinRect& rect) {
  XinWindow* window = xi_get_window(list);
  if (!window)
    return nullptr;
  XinWindowDef def;
  std::memset(&def, 0, sizeof def);
  XinRect place = rect;
  xi_itf_to_window_rect(window, &place);
  def.kind = vertical ? XinDefVScrollBar : XinDefHScrollBar;
  def.id = cid;
  def.rect = &place;
  def.visible = xi_obj_visible(list) ? 1 : 0;
  def.enabled = (list->v.list->attrib & XI_ATR_ENABLED) ? 1 : 0;
  def.parent = window;
  XinWindow* made = nullptr;
  return XinWindowCreate(&made, &def) ? made : nullptr;
}

bool At(const XI_OBJ* cell, int32_t row, int32_t column) {
  return !cell->v.cell.row_outside && cell->v.cell.row == row && cell->v.cell.column == column;
}

//! The list's current cell for a character typed into the cell being edited: the interface's focus
//! cell, which is a record of the ring. A ring record the application took since for another cell
//! would name the wrong cell; only then is a fresh ring record set to the edited cell.
XI_OBJ* CurrentCell(XI_OBJ* list, const LM_CALLBACK_RECORD* record) {
  XI_LIST_DATA* data = list->v.list;
  const XI_ITF_DATA* itf = xi_itf_data(list->itf);
  XI_OBJ* focus = itf ? itf->focus : nullptr;
  if (focus && focus->type == XIT_CELL && focus->parent == list && At(focus, record->row, record->column))
    return focus;
  XI_OBJ* current = &data->cell_ring[data->current_cell];
  if (At(current, record->row, record->column))
    return current;
  XI_OBJ* cell = xi_list_cell_next(data);
  cell->v.cell = XI_CELL_PART{record->row, record->column, 0};
  return cell;
}

//! After a focus move into a cell the list's current ring record stands on the focus cell's row
//! and the asked column, also when the move was refused. The focus cell's own record is left as it
//! is: written anew, it would move the focus without its leaving and entering events.
void KeepCurrentCell(XI_OBJ* list, int32_t column) {
  XI_LIST_DATA* data = list->v.list;
  const XI_ITF_DATA* itf = xi_itf_data(list->itf);
  XI_OBJ* focus = itf ? itf->focus : nullptr;
  XI_OBJ* current = &data->cell_ring[data->current_cell];
  if (!focus || focus->type != XIT_CELL || focus->parent != list || focus == current)
    return;
  current->v.cell = XI_CELL_PART{focus->v.cell.row, column, 0};
}

//! Repaints the strip of the list's frame above an inside vertical bar.
void InvalidateFrame(XI_OBJ* list) {
  if (XinWindow* window = xi_get_window(list))
    xi_invalidate(window, &list->v.list->vscroll_frame);
}

} // namespace

void xi_list_create(XI_OBJ* list, XI_OBJ_DEF* def) {
  const XI_LIST_DEF* in = V<XI_LIST_DEF>(def);
  auto* data = static_cast<XI_LIST_DATA*>(XiTreeAlloc(sizeof(XI_LIST_DATA), list));
  if (!data)
    return;
  list->v.list = data;
  XI_OBJ* itf = list->itf;
  XI_ITF_DATA* itfData = xi_itf_data(itf);
  xi_get_def_rect(def, &data->rect);
  data->attrib = in->attrib;
  data->tab_cid = in->tab_cid;
  XiFont font;
  xi_def_font(&font, def);
  data->font = new XiFont(font);
  data->own_font = (in->font && *in->font) || in->own_font ? 1 : 0;
  data->bitmap = xi_bitmap_copy(in->list_bitmap);
  data->hscroll_cid = in->hscroll_cid ? in->hscroll_cid : list->cid + 6000;
  data->vertical_scroll_bar = in->vertical_scroll_bar;
  data->vscroll_inside = in->vscroll_inside;
  data->initial_record = in->initial_record;
  data->follows_thumb = in->list_option_3;
  data->scrolls_horizontally = in->width || in->pixel_width;
  // The list definition carries no maximum-rows or one-row word, so both stay 0 here: a list
  // made from a definition fits as many rows as its height holds and resizes like any other.
  LM_SETUP setup{};
  setup.cid = list->cid;
  setup.list_obj = list;
  setup.itf_obj = itf;
  setup.callback = xi_list_callback;
  setup.top = data->rect.top;
  setup.left = data->rect.left;
  setup.height = int16_t(in->pixel_height ? in->pixel_height
                         : CharWidths(itf) ? in->height
                                           : (itfData ? in->height * itfData->fu_height / 8 : in->height));
  setup.char_width = int16_t(itfData ? itfData->fu_width : 0);
  setup.attrib = in->attrib;
  const int32_t colors[10] = {in->color_1, in->color_2, in->color_3, in->color_4, in->color_5,
                              in->color_6, in->color_7, in->color_8, in->color_9, in->color_10};
  std::memcpy(setup.colors, colors, sizeof colors);
  // The definition's first two colours come swapped into the list manager, which swaps them back.
  std::swap(setup.colors[0], setup.colors[1]);
  if (!setup.colors[6])
    setup.colors[6] = XinColorSystemGet(2);
  if (!setup.colors[7])
    setup.colors[7] = XinColorSystemGet(7);
  setup.font = font;
  // The mouse switches among the definition's words, which follow the list manager's own order:
  // resizable and movable columns, then drag-off deletion, rows dragged to other lists (option 8)
  // and rows dragged out of the list (option 12).
  setup.mouse.columns_resizable = in->list_options_2[0];
  setup.mouse.columns_movable = in->list_options_2[1];
  setup.mouse.drag_off_delete = in->list_options_6[0];
  setup.mouse.drag_to_lists = in->list_flags_3[4];
  setup.mouse.drag_out = in->list_flags_3[6];
  setup.partner_list = in->list_value_2; // the word after the font
  // The heading and row settings come in the list manager's order: no heading, then the least row
  // and heading heights.
  setup.no_heading = in->list_option_1;
  setup.min_row_height = in->list_options_5[0];
  setup.min_heading_height = in->list_options_5[1];
  setup.fixed_columns = in->list_option_4; // the leading columns that never scroll
  // The lines between rows and between columns follow the least heights; cell-range selection
  // follows drag-off deletion.
  setup.no_row_lines = in->list_options_5[2];
  setup.no_column_lines = in->list_options_5[3];
  setup.cell_range_selection = in->list_options_6[1];
  // Either of the two focus-row flags frames the focus row; the second also marks drop targets.
  setup.frame_focus_row = in->list_flag_1 || in->list_flag_2 ? 1 : 0;
  setup.focus_row_color = in->list_value_3;
  setup.focus_column_lines = in->list_option_7;
  setup.focus_column_color = in->list_value_4;
  // The least rows of text: taken only where heights count in pixels; 0 lets the list manager take its
  // preference.
  data->min_rows = in->list_value_5;
  if (!CharWidths(itf))
    setup.min_rows = in->list_value_5;
  setup.row_select_mode = in->list_flags_3[0];      // keys and clicks move one selected row
  setup.single_column_select = in->list_flags_3[1]; // option 5
  setup.keep_cell_back = in->list_flags_3[2];       // option 6, two words before option 8
  setup.press_select_plain = in->list_flags_3[3];   // option 7
  setup.focus_cell_buttons = in->list_flags_3[5];   // option 9, between option 8 and option 12
  setup.search_column = in->list_value_6;           // the column type-ahead searches
  setup.drop_targets = in->list_flag_2;       // the list shows a marked row
  setup.option_10 = in->list_options_8[0];
  setup.fit_once = in->list_options_8[1];     // after option 10
  if (data->scrolls_horizontally)
    setup.pixel_width = int16_t(data->rect.right - data->rect.left - 4);
  XinRect client{};
  if (in->fill_window && itfData && itfData->window && XinWindowRectGet(itfData->window, &client)) {
    // The list reaches down (and, scrolling, across) to the window's edges.
    const int32_t room = client.bottom - setup.top -
                         (data->scrolls_horizontally ? int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)) : 0);
    setup.height = int16_t(std::max<int32_t>(setup.height, room));
    if (data->scrolls_horizontally)
      setup.pixel_width = int16_t(client.right - setup.left - 4 -
                                  (data->vertical_scroll_bar ? int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)) : 0));
    setup.fixed_height = 1;
  }
  // A scrolling list keeps the width it is given, and its columns the widths they are given, rather
  // than the list widening to its fixed columns and widest scrolling column and each column being
  // capped to the room left of the fixed ones: the framework hands its columns over at their
  // widest preferred widths (640 pixels for a text column) and sets their real widths once the
  // list is made, so a list of 192 pixels would be drawn 1294 wide, far past its window, and a cap
  // alone would cut the columns that printing lays out across its pages.
  data->scroll_width = setup.pixel_width;
  data->lm = lm_create(itfData ? itfData->window : nullptr, &setup, data);
  data->cell_ring = static_cast<XI_OBJ*>(XiTreeAlloc(sizeof(XI_OBJ) * kRingSize, data));
  for (int32_t i = 0; data->cell_ring && i < kRingSize; ++i) {
    XI_OBJ& cell = data->cell_ring[i];
    cell = *list;
    cell.type = XIT_CELL;
    cell.parent = list;
    cell.nbr_children = 0;
    cell.children = nullptr;
    cell.v.cell = XI_CELL_PART{0, 0, 0};
  }
  xi_child_insert(list, -1);
  xi_create_children(def, list, 1);
  if (LM_RECORD* lm = data->lm; lm && lm->fixed_columns > lm->nbr_columns) {
    lm->fixed_columns = lm->nbr_columns; // no more fixed columns than there are columns
    lm_columns_layout(lm);
  }
  if (data->vertical_scroll_bar && data->lm) {
    XinRect rect{};
    xi_list_vscroll_rect(list, &rect);
    data->vscroll = MakeBar(list, true, list->cid, rect);
    if (data->vscroll_inside)
      InvalidateFrame(list);
  }
  if (data->scroll_width && data->lm) {
    XinRect rect{};
    xi_list_hscroll_rect(list, &rect);
    data->hscroll = MakeBar(list, false, data->hscroll_cid, rect);
    lm_set_hscroll(data->lm);
  }
  xi_obj_invalidate(list, 8);
  if (!data->lm)
    return;
  lm_set_vscroll(data->lm, data->vscroll);
  // The definition's first visible column (the framework stores it in list_value_1) is reached by
  // scrolling past the fixed columns, once what is owed to the window is painted.
  if (in->list_value_1) {
    if (XinWindow* window = xi_get_window(list))
      XinWindowPaintPending(window);
    lm_hscroll(data->lm, in->list_value_1 - data->lm->fixed_columns, 0);
  }
}

void xi_column_create(XI_OBJ* column, const XI_OBJ_DEF* def, int16_t in_list) {
  const XI_COLUMN_DEF* in = V<XI_COLUMN_DEF>(def);
  XI_OBJ* list = column->parent;
  auto* data = static_cast<XI_COLUMN_DATA*>(XiTreeAlloc(sizeof(XI_COLUMN_DATA), column));
  if (!data)
    return;
  column->v.column = data;
  data->sort_number = in->sort_number;
  data->attrib = in->attrib;
  data->font = new XiFont(in->font ? *in->font : XiFont());
  data->heading_bitmap = xi_bitmap_copy(in->heading_bitmap);
  data->heading = xi_tree_strdup(in->heading_text, data);
  data->justify_option = in->column_option_1;
  data->column_option = in->column_flags[7];
  const ColumnWidths widths = ColumnWidthsOf(column->itf, *in);
  int32_t index = 0;
  const bool inList = list && list->type == XIT_LIST;
  if (inList && in->position > 0) {
    index = std::min<int32_t>(in->position, list->nbr_children);
  } else if (inList) {
    for (int16_t i = 0; i < list->nbr_children; ++i) {
      XI_OBJ* sibling = list->children[i];
      if (sibling->type != XIT_COLUMN) {
        xi_raise(20015, 1);
        return;
      }
      index += sibling->v.column->sort_number < in->sort_number ? 1 : 0;
    }
  }
  xi_child_insert(column, index);
  if (inList && list->v.list && list->v.list->lm) {
    LM_COLUMN_SETUP setup{};
    setup.attrib = in->attrib;
    setup.position = int16_t(index);
    setup.width = int16_t(widths.width);
    setup.min_width = int16_t(widths.min);
    setup.max_width = int16_t(widths.max);
    setup.buffer_size = in->text_size;
    setup.heading = in->heading_text;
    setup.cid = column->cid;
    setup.icon_rid = in->icon_rid;
    setup.bitmap = in->heading_bitmap;
    setup.wrap = in->column_flags[5]; // the column's multi-line switch
    lm_create_column(list->v.list->lm, &setup);
    if (!in_list)
      xi_obj_invalidate(list, 8);
  }
  if (def->child_count)
    xi_raise(20056, 1);
  // A list as wide as its columns has a new right edge, and its vertical bar stands beside it.
  if (inList && list->v.list && list->v.list->vscroll && !list->v.list->scroll_width)
    xi_list_vscroll_place(list);
}

void xi_list_destroy(XI_OBJ* list) {
  // A list deleted during its drag (by a handler of the drag's events) must not get the release.
  if (g_mouseList == list)
    g_mouseList = nullptr;
  XI_LIST_DATA* data = list->v.list;
  if (!data)
    return;
  if (data->vscroll)
    XinWindowDestroy(data->vscroll);
  if (data->hscroll)
    XinWindowDestroy(data->hscroll);
  data->vscroll = data->hscroll = nullptr;
  lm_delete(data->lm);
  data->lm = nullptr;
}

XI_OBJ* xi_list_cell_next(XI_LIST_DATA* list) {
  // The record the interface's focus (or its second reference) stands on is passed over: written
  // anew, it would move the focus to another cell without the leaving and entering events.
  for (int32_t tries = 0; tries < kRingSize; ++tries) {
    list->current_cell = int16_t((list->current_cell + 1) % kRingSize);
    XI_OBJ* record = &list->cell_ring[list->current_cell];
    const XI_ITF_DATA* data = record->itf ? xi_itf_data(record->itf) : nullptr;
    if (!data || (data->focus != record && data->prev_focus != record))
      return record;
  }
  return &list->cell_ring[list->current_cell];
}

void xi_list_callback(LM_CALLBACK_RECORD* record) {
  XI_OBJ* list = lm_get_list_obj(record->lm);
  XI_LIST_DATA* data = list ? list->v.list : nullptr;
  if (!data)
    return;
  const int32_t type = EventOf(record->type);
  if (type == -2) {
    xi_raise(20009, 1);
    return;
  }
  XI_OBJ* object = list;
  if (record->type == LM_CB_CHAR) {
    object = CurrentCell(list, record);
  } else if (record->type == LM_CB_DBL || record->type == LM_CB_CELL_BTN || record->type == LM_CB_FOCUS) {
    object = xi_list_cell_next(data);
    object->v.cell = XI_CELL_PART{record->row, record->column, 0};
  }
  if ((record->type == LM_CB_DROP_ROW || record->type == LM_CB_PRESS) && record->v.object.object)
    object = record->v.object.object;
  // A selection names the list (all cells), a column (its heading) or a row.
  XI_OBJ row{};
  if (record->type == LM_CB_SELECT && record->row == 0x7FFF && record->column != 0x7FFF &&
      record->column >= 0 && record->column < list->nbr_children && list->children[record->column]->type == XIT_COLUMN) {
    object = list->children[record->column];
  } else if (record->type == LM_CB_SELECT && record->row != 0x7FFF) {
    row.type = XIT_ROW;
    row.itf = list->itf;
    row.parent = list;
    row.cid = list->cid;
    row.v.row = XI_ROW_PART{int16_t(record->row), 0};
    object = &row;
  }
  if (type == -1) {
    // A focus move into a cell (and a cell button, after the move) goes through the focus code;
    // a refused move is reported back to the list manager. A move from another cell goes straight
    // to the target, never through the interface first: the record's only flag that could ask for
    // that (scrolled) tells that the rows could not move, and a stop on the interface would send
    // the list's leaving and entering events for a move that stays inside it.
    if (record->type == LM_CB_FOCUS || record->type == LM_CB_CELL_BTN) {
      XI_OBJ* itf = list->itf;
      const int32_t cid = list->cid;
      const int16_t moved = xi_focus_move(object, 1, 0, 0, record->move_code);
      record->v.plain.refused = moved ? 0 : 1;
      if (!xi_itf_is_registered(itf))
        return;
      // A handler of the focus events may have deleted the list.
      if (xi_get_obj(itf, cid) == list)
        KeepCurrentCell(list, record->column);
      if (!moved || record->type == LM_CB_FOCUS)
        return;
    }
    XI_EVENT pressed = xi_event_make(XIE_BUTTON, object);
    (void)xi_event_send(list->itf, &pressed); // a refusal of the press has no meaning
    return;
  }
  XI_EVENT event = xi_event_make(type, object);
  event.object.list.row = record->row;
  event.object.list.column = record->column;
  event.object.list.record = record->record;
  event.object.list.callback = record;
  if (!xi_event_send(list->itf, &event))
    return;
  if (!event.refused)
    return;
  switch (record->type) {
  case LM_CB_CHAR: record->v.chr.refused = event.refused; break;
  case LM_CB_GET_FIRST:
  case LM_CB_GET_NEXT:
  case LM_CB_GET_PREV:
  case LM_CB_GET_LAST: record->v.rec.refused = event.refused; break;
  case LM_CB_GET_PERCENT:
  case LM_CB_REC_FREE:
  case LM_CB_REC_COMPARE:
  case LM_CB_CELL_REQUEST: break;
  case LM_CB_SELECT: record->v.select.refused = event.refused; break;
  case LM_CB_SEARCH: record->v.search.refused = event.refused; break;
  default: record->v.plain.refused = event.refused; break;
  }
}

// The bar rectangles are computed afresh on every call rather than cached: the list's edges move
// with its columns, its size and its fixed columns, and a cached rectangle would go stale.
void xi_list_vscroll_rect(XI_OBJ* list, XinRect* rect) {
  XI_LIST_DATA* data = list->v.list;
  const LM_RECORD* lm = data->lm;
  *rect = XinRect{};
  if (!lm)
    return;
  // The list manager's scroll width, not the one the list was made with: resizing changes it.
  const int32_t reference = data->scroll_width ? lm->left + lm->pixel_width + 3 : lm->right - 1;
  XinRect bar{};
  const int32_t width = data->vscroll && XinWindowRectGet(data->vscroll, &bar) && bar.right > bar.left
                            ? bar.right - bar.left
                            : int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH));
  const int32_t left = reference + int32_t(xi_get_pref(16));
  int32_t top = lm->top + 2;
  if (data->vscroll_inside) {
    // The frame's strip beside the headings, from one pixel below the list's top down to the heading
    // line, is repainted whenever the bar moves; the bar starts where the strip ends.
    data->vscroll_frame = XinRect{lm->top + 1, left, lm->heading_bottom - 1, left + width};
    top = data->vscroll_frame.bottom;
  }
  *rect = XinRect{top, left, lm->bottom - 1, left + width};
}

void xi_list_hscroll_rect(XI_OBJ* list, XinRect* rect) {
  const XI_LIST_DATA* data = list->v.list;
  const LM_RECORD* lm = data->lm;
  *rect = XinRect{};
  if (!lm)
    return;
  int32_t left = lm->left, top = lm->bottom - 1;
  if (lm->fixed_columns > 0 && lm->fixed_columns <= lm->nbr_columns) {
    const LM_COLUMN_RECORD* last = lm->columns[lm->fixed_columns - 1];
    left = lm->left + last->x + last->width;
  }
  XinRect bar{};
  const int32_t height = data->hscroll && XinWindowRectGet(data->hscroll, &bar) && bar.bottom > bar.top
                             ? bar.bottom - bar.top
                             : int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT));
  const int32_t right = std::max(lm->left + 4 + lm->pixel_width, left + 1);
  *rect = XinRect{top, left, top + height, right};
}

void xi_list_vscroll_place(XI_OBJ* list) {
  XI_LIST_DATA* data = list->v.list;
  if (!data->vscroll)
    return;
  const XinRect before = data->vscroll_frame;
  XinRect rect{};
  xi_list_vscroll_rect(list, &rect);
  if (rect.bottom <= rect.top || rect.right <= rect.left)
    return;
  XinWindow* window = xi_get_window(list);
  // The strip is painted by the list: where the bar leaves it and where it now stands.
  const bool frame = window && data->vscroll_inside && xi_obj_visible(list);
  if (frame)
    xi_invalidate(window, &before);
  xi_itf_to_window_rect(window, &rect);
  XinWindowRectSet(data->vscroll, &rect);
  if (frame)
    xi_invalidate(window, &data->vscroll_frame);
}

void xi_list_hscroll_place(XI_OBJ* list) {
  XI_LIST_DATA* data = list->v.list;
  if (!data->hscroll)
    return;
  XinRect rect{};
  xi_list_hscroll_rect(list, &rect);
  if (rect.bottom <= rect.top || rect.right <= rect.left)
    return;
  xi_itf_to_window_rect(xi_get_window(list), &rect);
  XinWindowRectSet(data->hscroll, &rect);
}

void xi_list_rect(XI_OBJ* list, XinRect* rect) {
  const LM_RECORD* lm = list->v.list ? list->v.list->lm : nullptr;
  *rect = lm ? XinRect{lm->top, lm->left, lm->bottom, lm->right} : list->v.list->rect;
}

void xi_column_rect(XI_OBJ* column, XinRect* rect) {
  *rect = XinRect{};
  XI_OBJ* list = column->parent;
  const LM_RECORD* lm = list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
  const int32_t index = xi_child_index(column);
  if (!lm || index >= lm->nbr_columns)
    return;
  const LM_COLUMN_RECORD* record = lm->columns[index];
  *rect = XinRect{lm->top, lm->left + record->x, lm->bottom, lm->left + record->x + record->width};
}

void xi_list_scroll_to_start(XI_OBJ* list) {
  XI_LIST_DATA* data = list->v.list;
  if (!data || !data->lm || data->scrolled_to_start)
    return;
  data->scrolled_to_start = 1;
  if (data->initial_record)
    data->lm->recwin->ShowRecord(data->initial_record, 0, 0);
  else
    data->lm->recwin->First();
  lm_set_vscroll(data->lm, data->vscroll);
  xi_obj_invalidate(list);
}

void xi_lists_event(XI_OBJ* object, XinEvent* native) {
  for (int16_t i = 0; i < object->nbr_children && xi_itf_is_registered(object->itf); ++i) {
    XI_OBJ* child = object->children[i];
    if (child->type == XIT_LIST && xi_obj_visible(child) && child->v.list->lm)
      (void)lm_event(object->itf, child->v.list->lm, native); // paints and resizes are not consumed
    else if (child->type == XIT_FORM || child->type == XIT_CONTAINER)
      xi_lists_event(child, native);
  }
}

void xi_mouse_list_set(XI_OBJ* list) {
  g_mouseList = list;
}

XI_OBJ* xi_mouse_list_get() {
  return g_mouseList;
}

namespace {

//! The row scroll code of a scroll bar action; 0 for none.
int32_t RowCode(int32_t action) {
  switch (action) {
  case 1: return -1;
  case 2: return 1;
  case 3: return 1001;
  case 4: return 1002;
  default: return 0;
  }
}

} // namespace

bool xi_list_control_event(XI_OBJ* itf, XinEvent* native) {
  const int32_t id = native->control.id;
  const int32_t action = native->control.action;
  XI_OBJ* list = xi_get_obj(itf, id);
  if (list && list->type == XIT_LIST && list->v.list && list->v.list->lm) {
    // A thumb being dragged moves the list only once it is released, unless the list follows it.
    if (action == 5 || (action == 6 && list->v.list->follows_thumb)) {
      const int32_t position = native->control.position;
      const int32_t thumb = XinScrollBarProportionGet(list->v.list->vscroll, 1);
      (void)xi_scroll_internal(list, position + thumb >= 100 ? 1004 : 1003, position);
    } else if (const int32_t code = RowCode(action)) {
      (void)xi_scroll_internal(list, code, 0);
    }
    return true;
  }
  if (!xi_itf_is_registered(itf))
    return false;
  XI_OBJ* columns = xi_list_by_hscroll_cid(itf, id);
  if (!columns || !columns->v.list->lm)
    return false;
  LM_RECORD* lm = columns->v.list->lm;
  if (action == 5 || (action == 6 && columns->v.list->follows_thumb)) {
    int32_t minimum = 0, maximum = 0;
    XinScrollBarRangeGet(columns->v.list->hscroll, 0, &minimum, &maximum);
    const int32_t thumb = XinScrollBarProportionGet(columns->v.list->hscroll, 0);
    const int32_t range = maximum - minimum;
    lm_hscroll(lm, 1003, range == thumb ? 0 : native->control.position * 100 / (range - thumb));
  } else if (const int32_t code = RowCode(action)) {
    lm_hscroll(lm, code, 0);
  }
  return true;
}

void xi_list_wheel_event(XI_OBJ* itf, XinEvent* native) {
  const XinWheelPayload& wheel = native->wheel;
  if (wheel.shift || wheel.control || wheel.left_down || wheel.middle_down || wheel.right_down)
    return;
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return;
  XinPoint point{wheel.y, wheel.x};
  XinWindowPointsTranslate(XinScreenWindowGet(), data->window, &point, 1);
  const int32_t rows = int32_t(xi_get_pref(XI_PREF_WHEEL_ROWS));
  for (int16_t i = 0; i < itf->nbr_children && xi_itf_is_registered(itf); ++i) {
    XI_OBJ* child = itf->children[i];
    if (child->type != XIT_LIST || !xi_obj_visible(child))
      continue;
    XinRect rect{};
    xi_get_rect(child, &rect);
    xi_itf_to_window_rect(data->window, &rect);
    if (xi_rect_contains(rect, point.v, point.h))
      (void)xi_scroll_internal(child, wheel.delta > 0 ? -rows : rows, 0);
  }
}
