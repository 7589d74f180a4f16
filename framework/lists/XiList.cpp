/*
 * Wraps the toolkit's list object as a control with two phases: until the object exists, settings
 * go into its XI_LIST_DEF, and afterwards calls go to the object or its list manager record. Row
 * calls address a row through a temporary XI_OBJ that names the list as parent. For a list in a
 * box, CalcSize gathers the columns' widths and fixes overhead_ and scrollsHorizontally_. Layout
 * relies on both to choose between scrolling and shared column widths, so CalcSize has to come
 * first, and ApplyRect follows with the columns before the list. XiControlOfObject turns toolkit
 * objects back into controls, making cell and row controls on demand.
 */
#include "framework/lists/XiList.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiDrawContext.h"
#include "framework/control/XiIdList.h"
#include "framework/lists/XiListDefView.h"
#include "host/native/XinApp.h"
#include "host/native/XinSystem.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiDefs.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiListCalls.h"
#include "xi/XiPrefs.h"
#include "xi/ctl/XiAttributes.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/LmSelect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

XI_DEFINE_IDENTITY(XiListImp)

namespace {

constexpr int32_t kNoColour = int32_t(0x80000000u);
constexpr int32_t kSelected = XI_ATR_SELECTED;
constexpr size_t kSearchLength = 99;

int16_t Flag(bool on) {
  return on ? 1 : 0;
}

using ListSettings = XiListDefView<XI_LIST_DEF>;

// Does nothing without a reference window, or when the drawing context has no native window behind
// it.
void BindFont(const XiHandle<XiWindowImp>& reference, const XiFont& font) {
  if (!reference)
    return;
  XiDrawContext context(reference);
  if (context.GetNativeWindow())
    context.SetFont(font);
}

//! Applies a width to the column as the layout does: a rectangle whose only edge is its right.
void GiveWidth(XiColumnImp& column, int32_t width) {
  column.Layout(XiRect(0, 0, 0, width), false);
}

} // namespace

// The base constructor receives the finished definition, so the setter in the body already has one
// to write to. A new list therefore starts with a vertical scroll bar unless the caller turns it
// off.
XiListImp::XiListImp(int32_t id, int32_t v, int32_t h, int32_t height)
    : XiControlImp(xi_add_list_def(nullptr, id, v, h, height, XI_ATR_FOCUSABLE, kNoColour, XinColorSystemGet(1),
                                   XinColorSystemGet(6), XinColorSystemGet(2), kNoColour, id)) {
  SetVerticalScrollBar(true);
}

// Gives the definition only while the list has no toolkit object; from then on the result is null,
// and setters that test it silently do nothing. The type check guards the cast of the untyped
// pointer.
XI_LIST_DEF* XiListImp::ListDef() const {
  XI_OBJ_DEF* def = GetDefinition();
  return !GetXiObject() && def && def->type == XIT_LIST ? static_cast<XI_LIST_DEF*>(def->v) : nullptr;
}

// Reports the code only when the list is already created. A list that is not created but has no
// list definition gives null without a message, so callers must test the result in both cases.
XI_LIST_DEF* XiListImp::DefOrWarn(int32_t code) {
  if (IsCreated()) {
    XinError(code, 0, 0);
    return nullptr;
  }
  return ListDef();
}

// Guards the calls that need a live list. A code of 0 makes the refusal silent, which suits calls
// that may come before creation without being a mistake.
bool XiListImp::CreatedOrWarn(int32_t code) {
  if (IsCreated() && GetXiObject())
    return true;
  if (code)
    XinError(code, 0, 0);
  return false;
}

// Null until the toolkit object and its list data exist, so callers test it even after the
// creation check has passed.
LM_RECORD* XiListImp::Lm() const {
  XI_OBJ* object = GetXiObject();
  return object && object->type == XIT_LIST && object->v.list ? object->v.list->lm : nullptr;
}

// Children need not be columns; for another kind of child, or none, the result is null and the
// loops below skip that index. The plain pointer adds no reference, so it must not be kept after
// the column leaves the children.
XiColumnImp* XiListImp::ColumnAt(int32_t index) const {
  const XiControl child = GetChild(index);
  return child && child->IsKindOf(XiColumnImp::StaticClassId()) ? static_cast<XiColumnImp*>(child.Get()) : nullptr;
}

void XiListImp::MakeRowControl(XiHandle<XiRowImp>& out, XI_OBJ* row) {
  out = row ? XiHandle<XiRowImp>(new XiRowImp(*row)) : XiHandle<XiRowImp>();
}

// Answers from the definition, so on a created list it reports the code and returns false whatever
// was set before.
bool XiListImp::GetResizeWithWindow() {
  const XI_LIST_DEF* def = DefOrWarn(18191);
  return def && def->fill_window != 0;
}

void XiListImp::SetResizeWithWindow(bool on) {
  WriteDef(18195, [on](XI_LIST_DEF& d) { d.fill_window = Flag(on); });
}

// ---- sizes, both phases ----

int32_t XiListImp::HeightInPixels(const LM_RECORD& lm, int32_t height) const {
  // A list laid out in a box counts rows: the heading, the rows (each a row pitch), the frame below.
  if (IsInBox())
    return (lm.rows_top - lm.top) + height * lm.row_pitch + 2;
  // Otherwise the interface's vertical form units, or pixels where the interface counts in characters.
  XI_OBJ* itf = GetXiObject() ? GetXiObject()->itf : nullptr;
  const XI_ITF_DATA* data = itf ? xi_itf_data(itf) : nullptr;
  // The height passes through unchanged when the preference or the interface counts in characters,
  // and also when there is no interface to convert against.
  if (xi_get_pref(XI_PREF_CHAR_WIDTHS) || (data && data->char_widths) || !itf)
    return height;
  XinPoint size{height, 0};
  xi_fu_to_pixel(itf, &size, 1);
  return size.v;
}

// On a live list the new height takes effect at once through the list manager. Before that the row
// count is only stored, and CalcSize turns it into pixels for a list in a box.
void XiListImp::SetHeight(int32_t rows) {
  // The list manager counts pixels.
  if (LM_RECORD* lm = Lm()) {
    lm_set_size(lm, HeightInPixels(*lm, rows), 0);
    return;
  }
  if (XI_LIST_DEF* def = ListDef())
    def->height = int16_t(rows);
}

void XiListImp::SetWidth(int32_t characters) {
  // A scrolling list's columns area is that many average characters wide, within its frame.
  if (LM_RECORD* lm = Lm()) {
    // For example, 20 characters at an average width of 7 give 20 * 7 + 4 = 144 pixels.
    lm_set_size(lm, 0, characters * measure_->AverageWidth(GetFont()) + 4);
    return;
  }
  // Kept as a character count here; CalcSize multiplies it by the average width when no pixel
  // width is set, and counts the frame separately in overhead_.
  if (XI_LIST_DEF* def = ListDef())
    def->width = int16_t(characters);
}

void XiListImp::SetFixedColumns(int32_t count) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_fixed_columns(object, count);
    return;
  }
  if (XI_LIST_DEF* def = ListDef())
    def->list_option_4 = int16_t(count);
}

int32_t XiListImp::GetFixedColumns() {
  if (XI_OBJ* object = GetXiObject())
    return xi_get_fixed_columns(object);
  const XI_LIST_DEF* def = ListDef();
  return def ? def->list_option_4 : 0;
}

void XiListImp::SetFirstVisibleColumn(int32_t column) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_first_column(object, column);
    return;
  }
  if (XI_LIST_DEF* def = ListDef())
    def->list_value_1 = column;
}

// Without a list manager the answer is the number of fixed columns, which is also the index of the
// first scrolling column: with 2 fixed columns, index 2.
int32_t XiListImp::GetLeftColumn() {
  if (LM_RECORD* lm = GetXiObject() ? Lm() : nullptr)
    return lm->first_visible_column;
  return GetFixedColumns();
}

void XiListImp::SetLeftColumn(int32_t column) {
  LM_RECORD* lm = GetXiObject() ? Lm() : nullptr;
  // Leaves when no column can scroll. This also keeps the bounds of the clamp below in order, as
  // std::clamp requires the lower one not to exceed the upper.
  if (!lm || lm->nbr_columns <= lm->fixed_columns)
    return;
  // With 6 columns of which 2 are fixed the range is 2 to 5, so a request for column 0 scrolls to
  // column 2.
  xi_set_first_column(GetXiObject(), std::clamp<int32_t>(column, lm->fixed_columns, lm->nbr_columns - 1));
}

// Takes effect only before creation; later calls are dropped without a message, because ListDef
// then returns null.
void XiListImp::SetSyncPartner(int32_t listId) {
  if (XI_LIST_DEF* def = ListDef())
    def->list_value_2 = listId; // the definition's partner list
}

void XiListImp::SetFont(const XiFont& font) {
  if (XI_OBJ* object = GetXiObject()) {
    xi_set_obj_font(object, font);
    return;
  }
  if (XI_LIST_DEF* def = ListDef())
    XiSetDefinitionFont(def->font, font);
}

// ---- definition settings ----

void XiListImp::SetPixelHeight(int32_t pixels) {
  WriteDef(18214, [pixels](XI_LIST_DEF& d) { d.pixel_height = int16_t(pixels); });
}
// A nonzero width makes CalcSize treat the list as horizontally scrolling, and it takes precedence
// over a width given in characters.
void XiListImp::SetPixelWidth(int32_t pixels) {
  WriteDef(18214, [pixels](XI_LIST_DEF& d) { d.pixel_width = int16_t(pixels); });
}
void XiListImp::SetHeadingsHidden(bool on) {
  WriteDef(18179, [on](XI_LIST_DEF& d) { d.list_option_1 = Flag(on); });
}
// CalcSize then counts one row whatever height is stored, and makes the preferred height the
// maximum as well, so the list does not grow taller in Layout.
void XiListImp::SetSingleRow(bool on) {
  WriteDef(18180, [on](XI_LIST_DEF& d) { d.vscroll_inside = Flag(on); });
}
void XiListImp::SetVerticalScrollBar(bool on) {
  WriteDef(18181, [on](XI_LIST_DEF& d) { d.vertical_scroll_bar = Flag(on); });
}
void XiListImp::SetOption1605(bool on) {
  WriteDef(18182, [on](XI_LIST_DEF& d) { d.list_option_3 = Flag(on); });
}
void XiListImp::SetOption1606(bool on) {
  WriteDef(18183, [on](XI_LIST_DEF& d) { d.list_options_2[0] = Flag(on); });
}
void XiListImp::SetOption1607(bool on) {
  WriteDef(18184, [on](XI_LIST_DEF& d) { d.list_options_2[1] = Flag(on); });
}
// The definition field has the opposite sense: on stores 0 and off stores 1. SetOption1609 inverts
// in the same way.
void XiListImp::SetOption1608(bool on) {
  WriteDef(18185, [on](XI_LIST_DEF& d) { d.list_options_5[2] = Flag(!on); });
}
void XiListImp::SetOption1609(bool on) {
  WriteDef(18186, [on](XI_LIST_DEF& d) { d.list_options_5[3] = Flag(!on); });
}
void XiListImp::SetOption1610(bool on) {
  WriteDef(18187, [on](XI_LIST_DEF& d) { d.list_options_6[0] = Flag(on); });
}
// A lower limit for CalcSize, which uses the larger of this and the font's line height plus 4.
void XiListImp::SetMinimumRowHeight(int32_t pixels) {
  WriteDef(18192, [pixels](XI_LIST_DEF& d) { d.list_options_5[0] = int16_t(pixels); });
}
void XiListImp::SetHeadingHeight(int32_t pixels) {
  WriteDef(18193, [pixels](XI_LIST_DEF& d) { d.list_options_5[1] = int16_t(pixels); });
}
void XiListImp::SetOption1796(bool on) {
  WriteDef(18235, [on](XI_LIST_DEF& d) { d.list_options_6[1] = Flag(on); });
}
bool XiListImp::GetOption1796() {
  const XI_LIST_DEF* def = DefOrWarn(18217);
  return def && def->list_options_6[1] != 0;
}
void XiListImp::SetOption1640(bool on) {
  WriteDef(18206, [on](XI_LIST_DEF& d) { d.list_flag_1 = Flag(on); });
}
void XiListImp::SetColour1641(XiColor colour) {
  WriteDef(18207, [colour](XI_LIST_DEF& d) { d.list_value_3 = int32_t(colour.Value()); });
}
void XiListImp::SetOption1778(bool on) {
  WriteDef(18229, [on](XI_LIST_DEF& d) { d.list_option_7 = Flag(on); });
}
void XiListImp::SetColour1779(XiColor colour) {
  WriteDef(18230, [colour](XI_LIST_DEF& d) { d.list_value_4 = int32_t(colour.Value()); });
}
void XiListImp::SetColour1750(XiColor colour) {
  WriteDef(18221, [colour](XI_LIST_DEF& d) { d.color_8 = int32_t(colour.Value()); });
}
void XiListImp::SetSelectedTextColour(XiColor colour) {
  WriteDef(18232, [colour](XI_LIST_DEF& d) { d.color_9 = int32_t(colour.Value()); });
}
void XiListImp::SetSelectedBackColour(XiColor colour) {
  WriteDef(18233, [colour](XI_LIST_DEF& d) { d.color_10 = int32_t(colour.Value()); });
}
void XiListImp::SetOption1665(bool on) {
  // The member copy stays readable after creation, when ListDef no longer gives the definition. It
  // is set inside the writer so that it changes only together with the definition; the other
  // setters that capture this follow the same pattern.
  WriteDef(18210, [this, on](XI_LIST_DEF& d) {
    d.list_flags_3[0] = Flag(on);
    option1665_ = uint8_t(on);
  });
}
void XiListImp::SetOption1827(bool on) {
  WriteDef(18239, [on](XI_LIST_DEF& d) { d.list_flags_3[1] = Flag(on); });
}
// The value is either a column's id or a count of leading columns, and isId tells which. Both are
// remembered, as ResolveColumnReference and GetLockedColumnCount read them differently.
void XiListImp::SetColumnReference(int32_t value, bool isId) {
  WriteDef(18215, [this, value, isId](XI_LIST_DEF& d) {
    d.list_value_6 = value;
    columnReference_ = value;
    columnReferenceIsId_ = uint8_t(isId);
  });
}
// Turns a count into the id of the last column counted: a count of 3 becomes the id of child 2. An
// id already in place or a count of 0 or less is left alone. So is a count larger than the number
// of children, which a later call can still resolve once the columns have been added.
void XiListImp::ResolveColumnReference() {
  const int32_t count = columnReference_;
  if (ColumnReferenceIsId() || count <= 0 || ChildCount() <= count - 1)
    return;
  if (const XiControl column = GetChild(count - 1))
    SetColumnReference(column->GetId(), true);
}
// The reverse of ResolveColumnReference: an id is looked up among the children and gives its
// position counted from 1, so an id found at index 2 means 3 locked columns. An id that no child
// has gives 0, and a negative count is raised to 0.
int32_t XiListImp::GetLockedColumnCount() const {
  if (!ColumnReferenceIsId())
    return std::max<int32_t>(columnReference_, 0);
  if (columnReference_ == 0)
    return 0;
  for (int32_t index = 0; index < ChildCount(); ++index)
    if (const XiControl column = GetChild(index); column && column->GetId() == columnReference_)
      return index + 1;
  return 0;
}
void XiListImp::SetLinesPerRow(int32_t lines) {
  WriteDef(18218, [lines](XI_LIST_DEF& d) { d.list_value_5 = lines; });
}
void XiListImp::SetNoSelectionColours(bool on) {
  WriteDef(18219, [on](XI_LIST_DEF& d) { d.list_flags_3[2] = Flag(on); });
}
void XiListImp::SetOptionK(bool on) {
  WriteDef(18211, [this, on](XI_LIST_DEF& d) {
    d.list_flags_3[3] = Flag(on);
    optionK_ = uint8_t(on);
  });
}
void XiListImp::SetOptionL(bool on) {
  WriteDef(18212, [on](XI_LIST_DEF& d) { d.list_flags_3[4] = Flag(on); });
}
void XiListImp::SetOptionM(bool on) {
  WriteDef(18211, [this, on](XI_LIST_DEF& d) {
    d.list_flags_3[5] = Flag(on);
    optionM_ = uint8_t(on);
  });
}
void XiListImp::SetOption1739(bool on) {
  WriteDef(18220, [on](XI_LIST_DEF& d) { d.list_flags_3[6] = Flag(on); });
}
void XiListImp::SetMarkedRecordMode(bool on) {
  WriteDef(18231, [this, on](XI_LIST_DEF& d) {
    d.list_flag_2 = Flag(on);
    markedRecordMode_ = uint8_t(on);
  });
}
void XiListImp::SetOption1831(bool on) {
  WriteDef(18240, [on](XI_LIST_DEF& d) { d.list_options_8[1] = Flag(on); });
}
void XiListImp::SetOption1726(bool on) {
  WriteDef(18217, [on](XI_LIST_DEF& d) { d.list_option_9 = Flag(on); });
}
void XiListImp::SetOptionN() {
  WriteDef(18236, [](XI_LIST_DEF& d) { d.list_options_8[0] = 1; });
}
// Writes the same definition field as SetSyncPartner, so the later of the two calls decides its
// value.
void XiListImp::SetOptionValue(int32_t value) {
  WriteDef(18246, [value](XI_LIST_DEF& d) { d.list_value_2 = value; });
}
void XiListImp::SetBitmap(const XiHandle<XiBitmapImp>& bitmap) {
  WriteDef(18182, [&bitmap](XI_LIST_DEF& d) {
    // An empty bitmap returns before the destroy, so the one already set stays in place.
    if (!bitmap || !bitmap->GetXiBitmap())
      return;
    xi_bitmap_destroy(d.list_bitmap);
    // The definition holds its own copy, so the caller's bitmap may go away afterwards.
    d.list_bitmap = xi_bitmap_copy(bitmap->GetXiBitmap());
  });
}

// ---- rows ----

void XiListImp::FillRowRecord(XI_OBJ& record, int32_t row) const {
  record = XI_OBJ{};
  XI_OBJ* object = GetXiObject();
  record.itf = object->itf;
  record.parent = object;
  record.type = XIT_ROW;
  record.v.row.row = int16_t(row);
}

// Unlike FillRowRecord this may be called before creation; the record is then left cleared, with
// neither parent nor cell type.
void XiListImp::FillCellRecord(XI_OBJ& record, int32_t row, int32_t column) {
  record = XI_OBJ{};
  XI_OBJ* object = GetXiObject();
  if (!object)
    return;
  record.itf = object->itf;
  record.parent = object;
  record.type = XIT_CELL;
  record.v.cell.row = row;
  record.v.cell.column = column;
}

bool XiListImp::FocusCell(int32_t row, int32_t column) {
  XI_OBJ* object = GetXiObject();
  LM_RECORD* lm = object ? Lm() : nullptr;
  // Refuses before a record is taken from the ring, so a row or column out of range does not use
  // one up.
  if (!lm || !object->v.list->cell_ring || row < 0 || row >= lm_get_nbr_rows(lm) || column < 0 ||
      column >= lm->nbr_columns)
    return false;
  // The interface layer takes the focus only into a cell record of the list's own ring.
  XI_OBJ* cell = xi_list_cell_next(object->v.list);
  cell->v.cell = XI_CELL_PART{row, column, 0};
  return xi_set_focus(cell, 0) != 0;
}

// The row number is not compared with the row count; only a list without a toolkit object gives an
// empty handle.
XiHandle<XiRowImp> XiListImp::GetRow(int32_t row) {
  XiHandle<XiRowImp> made;
  if (!GetXiObject())
    return made;
  XI_OBJ record{};
  FillRowRecord(record, row);
  MakeRowControl(made, &record);
  return made;
}

int32_t XiListImp::GetRowCount() {
  return CreatedOrWarn(18178) ? xi_get_list_info(GetXiObject()) : 0;
}

// Rows run from 0 to the row count less 1. Outside that range, or before creation, the result is
// 0.
int32_t XiListImp::GetRowRecord(int32_t row) {
  if (!CreatedOrWarn(18178))
    return 0;
  if (row < 0 || row >= xi_get_list_info(GetXiObject()))
    return 0;
  return xi_list_rec_get(GetXiObject(), row);
}

// Two different failures: 0 when the list is not created, -1 when the list manager finds no
// visible rows. GetLastVisibleRow answers the same way.
int32_t XiListImp::GetFirstVisibleRow() {
  if (!CreatedOrWarn(18175) || !Lm())
    return 0;
  int32_t first = -1, last = -1;
  return lm_get_visible_rows(Lm(), &first, &last) ? first : -1;
}

int32_t XiListImp::GetLastVisibleRow() {
  if (!CreatedOrWarn(18176) || !Lm())
    return 0;
  int32_t first = -1, last = -1;
  return lm_get_visible_rows(Lm(), &first, &last) ? last : -1;
}

int32_t XiListImp::GetFirstVisibleColumn() {
  if (!CreatedOrWarn(18172) || !Lm())
    return 0;
  int32_t first = 0, last = 0;
  lm_get_visible_columns(Lm(), &first, &last);
  return first;
}

int32_t XiListImp::GetLastVisibleColumn() {
  if (!CreatedOrWarn(18173) || !Lm())
    return 0;
  int32_t first = 0, last = 0;
  lm_get_visible_columns(Lm(), &first, &last);
  return last;
}

bool XiListImp::IsRowSelected(int32_t row) {
  if (!CreatedOrWarn(18171) || row < 0 || row >= xi_get_list_info(GetXiObject()))
    return false;
  XI_OBJ record{};
  FillRowRecord(record, row);
  return (xi_get_attrib(&record) & kSelected) != 0;
}

void XiListImp::SetRowSelected(int32_t row, bool on) {
  if (!CreatedOrWarn(18189) || row < 0 || row >= xi_get_list_info(GetXiObject()))
    return;
  XI_OBJ record{};
  FillRowRecord(record, row);
  const int32_t word = xi_get_attrib(&record);
  // Changes the selection bit alone and writes the rest of the attribute word back as it was read,
  // so the row's other attributes survive.
  xi_set_attrib(&record, on ? word | kSelected : word & ~kSelected);
}

bool XiListImp::ClearSelection() {
  if (!CreatedOrWarn(0))
    return false;
  xi_clear_row_selection(GetXiObject());
  return true;
}

int32_t XiListImp::InsertRow(int32_t record, int32_t attributes) {
  return CreatedOrWarn(18196) ? xi_insert_row(GetXiObject(), record, attributes) : 0;
}

bool XiListImp::DeleteRow(int32_t row) {
  if (!CreatedOrWarn(18197) || row < 0 || row >= xi_get_list_info(GetXiObject()))
    return false;
  XI_OBJ record{};
  FillRowRecord(record, row);
  xi_delete_row(&record);
  return true;
}

// A row out of range gives 0, and without a list manager the row keeps its number.
int32_t XiListImp::ResortRow(int32_t row) {
  if (!CreatedOrWarn(18197) || row < 0 || row >= xi_get_list_info(GetXiObject()))
    return 0;
  return Lm() ? lm_reposition_row(Lm(), row) : row;
}

void XiListImp::Scroll(int32_t code) {
  if (CreatedOrWarn(18198))
    (void)xi_scroll(GetXiObject(), code);
}

// The first entry of the request is not read, and the last two are handed over in swapped order:
// entries 1, 3, 2.
int32_t XiListImp::ScrollToRecord(const int32_t request[4]) {
  if (!CreatedOrWarn(0) || !request)
    return 0;
  return xi_scroll_rec(GetXiObject(), request[1], request[3], request[2]);
}

// Null counts as empty text, and longer text is cut to its first 99 characters. The result is the
// first row selected once the text has been set, so the search must come before that query.
int32_t XiListImp::SearchText(const char* text) {
  if (!CreatedOrWarn(18248))
    return 0;
  const std::string kept = std::string(text ? text : "").substr(0, kSearchLength);
  xi_set_search_text(GetXiObject(), kept.c_str());
  return Lm() ? lm_first_selected_row(Lm()) : 0;
}

void XiListImp::UpdateScrollBar() {
  if (CreatedOrWarn(0))
    xi_update_vscroll(GetXiObject());
}

void XiListImp::SetTypeAheadFlag() {
  if (CreatedOrWarn(18242))
    xi_set_type_ahead_flag(GetXiObject(), 1);
}

// Ignored without a message unless SetMarkedRecordMode has turned the mode on.
void XiListImp::SetMarkedRecord(int32_t record) {
  if (markedRecordMode_ && CreatedOrWarn(0))
    xi_set_marked_record(GetXiObject(), record);
}

void XiListImp::ResetMouseTrap() {
  if (CreatedOrWarn(0))
    xi_clear_list_mouse_trap(GetXiObject());
}

// Gives a row only when the interface's focus is a cell whose parent is this very list and whose
// row is not flagged as outside; otherwise -1.
int32_t XiListImp::GetFocusRow() {
  XI_OBJ* object = GetXiObject();
  if (!object)
    return -1;
  XI_ITF_DATA* data = object->itf ? xi_itf_data(object->itf) : nullptr;
  const XI_OBJ* focus = data ? data->focus : nullptr;
  if (!focus || focus->type != XIT_CELL || focus->parent != object || focus->v.cell.row_outside)
    return -1;
  return focus->v.cell.row;
}

// ---- the control base ----

XiControl XiListImp::FindControl(int32_t id) {
  // The list answers to a second id besides its own, tested before the base class searches.
  if (id == alternateId_)
    return XiControl(this);
  return XiControlImp::FindControl(id);
}

bool XiListImp::IsAncestorOf(const XiControlImp* control) const {
  // Cell controls are made on demand by XiControlOfObject and are not among the list's children,
  // so the cell is asked for its list directly.
  if (control && control->IsKindOf(XiCellImp::StaticClassId()))
    return static_cast<const XiCellImp*>(control)->GetListHandle().Get() == this;
  return XiControlImp::IsAncestorOf(control);
}

void XiListImp::AddChild(const XiControl& child) {
  if (child && child->IsKindOf(XiColumnImp::StaticClassId())) {
    auto& column = static_cast<XiColumnImp&>(*child);
    // Position 0 means none was chosen. The number is given before the base class adds the child,
    // so ChildCount() + 1 is the new column's place counted from 1: the third child gets 3. A
    // column that is already created keeps what it has.
    if (column.GetPosition() == 0 && !column.IsCreated())
      column.SetPosition(ChildCount() + 1, true);
  }
  XiControlImp::AddChild(child);
  if (!GetXiObject())
    return;
  // A column added to a live list can change the space needed, so the interface is fitted to its
  // window again.
  if (const XiHandle<XiInterfaceImp> itf = GetInterface())
    itf->FitToWindow();
}

bool XiListImp::OnColumnDelete(const XiControl& control, XiListEvent& event) {
  // The base class decides first; when it refuses, the column and its object stay untouched.
  const bool accepted = XiControlImp::OnColumnDelete(control, event);
  XiColumnImp* column = accepted ? ColumnAt(event.first) : nullptr;
  if (!column)
    return accepted;
  // The interface layer deletes the column's object after this answer: the control lets go of
  // it and leaves the children now, so nothing reaches the column once its last reference goes.
  if (XI_OBJ* object = column->GetXiObject())
    object->user_data = 0;
  column->ForgetXiObject();
  // This may drop the last reference, so it comes after the object has been detached, and the
  // column must not be used beyond this line.
  XiImp::Release(column);
  return accepted;
}

void XiListImp::AssignIds(XiIdListImp& list) {
  XiControlImp::AssignIds(list);
  XI_LIST_DEF* def = ListDef();
  // The same widths that make CalcSize choose horizontal scrolling reserve an id for the scroll
  // bar. It is taken after the base class has assigned its ids, so moving it would renumber
  // controls.
  if (def && (def->width > 0 || def->pixel_width > 0))
    def->hscroll_cid = list.TakeNextId();
}

// ---- size and layout ----

void XiListImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  if (!IsInBox())
    return;
  const ListSettings settings(*this, XIT_LIST);
  const XiFont font = GetFont();
  BindFont(reference, font);
  minHeight = 0;
  // Width that belongs to no column. A list that scrolls horizontally and has a vertical bar gets
  // 2 more below, 20 in all.
  overhead_ = settings->vertical_scroll_bar ? 18 : 4;
  int32_t own = settings->pixel_width;
  if (XI_LIST_DEF* def = ListDef(); def && !own && def->width) {
    own = def->width * measure_->AverageWidth(font);
    // Stored back as pixels, so the next CalcSize finds a pixel width and does not convert the
    // characters again.
    def->pixel_width = int16_t(own);
  }
  const int32_t count = ChildCount();
  if (own) {
    scrollsHorizontally_ = 1;
    if (settings->vertical_scroll_bar)
      overhead_ += 2;
    minWidth = overhead_;
    int32_t fixed = GetFixedColumns();
    int32_t scrolling = 0;
    for (int32_t index = 0; index < count; ++index) {
      XiColumnImp* column = ColumnAt(index);
      if (!column)
        continue;
      column->CalcSize(reference);
      // The first fixed columns stay in view together, so their minimum widths add up, each with a
      // separating pixel. The remaining columns scroll through one shared space and are not
      // summed.
      if (fixed > 0) {
        minWidth += column->minWidth + 1;
        --fixed;
      } else if (column->minWidth > scrolling) {
        scrolling = column->preferredWidth;
      }
      minHeight = std::max(minHeight, column->minHeight);
    }
    minWidth += scrolling;
    preferredWidth = std::max(own, minWidth);
    // A maximum of 0 means no limit, here and in Layout.
    maxWidth = 0;
  } else {
    scrollsHorizontally_ = 0;
    preferredWidth = minWidth = maxWidth = overhead_;
    bool unbounded = false;
    for (int32_t index = 0; index < count; ++index) {
      XiColumnImp* column = ColumnAt(index);
      if (!column)
        continue;
      column->CalcSize(reference);
      preferredWidth += column->preferredWidth + 1;
      minWidth += column->minWidth + 1;
      maxWidth += column->maxWidth + 1;
      // One column without a maximum can take any extra width, so the sum of the maxima would be
      // meaningless and the whole list becomes unlimited.
      unbounded = unbounded || column->maxWidth == 0;
      minHeight = std::max(minHeight, column->minHeight);
    }
    if (unbounded)
      maxWidth = 0;
  }
  const XI_LIST_DEF* def = ListDef();
  if (!def)
    return;
  const int32_t row = std::max<int32_t>(measure_->LineHeight(font) + 4, def->list_options_5[0]);
  const int32_t border = 4 + (scrollsHorizontally_ ? 13 : 0);
  minHeight += border;
  if (def->pixel_height) {
    preferredHeight = def->pixel_height + border;
  } else {
    const int32_t rows = def->vscroll_inside ? 1 : def->height;
    // With a line height of 14 and no minimum the row is 18, plus 1 for its separator. Ten rows, a
    // border of 4 and a heading height of 20 give 190 + 4 + 20 + 3 = 217, or 213 with the headings
    // hidden.
    preferredHeight = (row + 1) * rows + border + def->list_options_5[1] + 3 - (def->list_option_1 ? 4 : 0);
  }
  maxHeight = def->vscroll_inside ? preferredHeight : 0;
}

// When the space offered exceeds the maximum, the list keeps its maximum and the anchor places it:
// 1 at the far edge, 2 in the middle, otherwise at the near edge. In a height of 100 with a
// maximum of 40, the top moves down by 60, 30 or 0. The finished rectangle is then shifted down 2
// pixels.
void XiListImp::Layout(const XiRect& rect, bool) {
  XiRect placed = rect;
  const int32_t height = rect.Height();
  if (maxHeight && height > maxHeight) {
    const int32_t spare = height - maxHeight;
    placed.top += GetVerticalAnchor() == 1 ? spare : GetVerticalAnchor() == 2 ? spare / 2 : 0;
    placed.bottom = placed.top + maxHeight;
  }
  const int32_t width = rect.Width();
  if (maxWidth && width > maxWidth) {
    const int32_t spare = width - maxWidth;
    placed.left += GetHorizontalAnchor() == 1 ? spare : GetHorizontalAnchor() == 2 ? spare / 2 : 0;
    placed.right = placed.left + maxWidth;
  }
  placed.top += 2;
  placed.bottom += 2;
  SetLayoutRect(placed);
  layoutPasses_ = 0;
  // Both methods get the full width offered, not the clamped one; in the shared layout the
  // columns' own maxima hold them back.
  if (scrollsHorizontally_)
    LayoutScrolling(width);
  else
    LayoutShared(width);
}

// Gives the columns their preferred widths and shrinks them only if the fixed columns plus the
// widest scrolling one do not fit. Counting just the widest is enough, because the others can be
// scrolled into the same space.
void XiListImp::LayoutScrolling(int32_t width) {
  const int32_t count = ChildCount();
  int32_t fixed = GetFixedColumns();
  int32_t fixedSum = 0, widest = 0;
  for (int32_t index = 0; index < count; ++index) {
    XiColumnImp* column = ColumnAt(index);
    if (!column)
      continue;
    if (fixed-- > 0)
      fixedSum += column->preferredWidth + 1;
    else
      widest = std::max(widest, column->preferredWidth);
    GiveWidth(*column, column->preferredWidth);
  }
  layoutPasses_ = 1;
  // The second test also keeps the ratio below from dividing by zero when there are no columns or
  // none has a width.
  if (fixedSum + widest + overhead_ <= width || fixedSum + widest == 0)
    return;
  const double ratio = double(width - overhead_) / double(fixedSum + widest);
  bool allAtMinimum = false;
  for (int32_t pass = 0; fixedSum + widest + overhead_ > width && !allAtMinimum; ++pass) {
    fixedSum = widest = 0;
    allAtMinimum = true;
    fixed = GetFixedColumns();
    for (int32_t index = 0; index < count; ++index) {
      XiColumnImp* column = ColumnAt(index);
      if (!column)
        continue;
      // Each further pass takes one more pixel off, so the loop ends when the widths fit or all
      // columns are at their minimum. Take a width of 200, overhead 20, a fixed column of 100 and
      // a scrolling one of 200: the ratio is 180 / 301, the widths become 59 and 119, and 198 fits
      // at once. The small addend keeps a product just below a whole number from losing a pixel.
      int32_t w = int32_t(std::trunc(column->preferredWidth * ratio + 0.000001)) - pass;
      if (w <= column->minWidth)
        w = column->minWidth;
      else
        allAtMinimum = false;
      if (fixed-- > 0)
        fixedSum += w;
      else
        widest = std::max(widest, w);
      GiveWidth(*column, w);
    }
    ++layoutPasses_;
  }
}

// Stretches or shrinks the columns in proportion to their preferred widths. Take preferred widths
// of 100 and 100, overhead 4 and a width of 306: preferredWidth is 206, so both would get 148. If
// the first has a maximum of 120 it is held there, the ratio becomes (306 - 125) / (206 - 105),
// and the second gets 179.
void XiListImp::LayoutShared(int32_t width) {
  const int32_t count = ChildCount();
  // Also protects the division that follows.
  if (preferredWidth <= 0)
    return;
  double ratio = double(width) / double(preferredWidth);
  // A column clamped to its minimum or maximum keeps that width in the later passes, which share what
  // the clamped columns leave among the others: each pass either clamps a new column or is the last,
  // so there is at most one pass per column, and the widths fill the list as the ratio counted them.
  std::vector<int32_t> held(size_t(count), -1);
  for (;;) {
    ++layoutPasses_;
    int32_t used = overhead_ + count - 1, taken = used, newlyClamped = 0;
    for (int32_t index = 0; index < count; ++index) {
      XiColumnImp* column = ColumnAt(index);
      if (!column)
        continue;
      // Below 0 means the column is still free; any other value is the width it was clamped to.
      int32_t& kept = held[size_t(index)];
      if (kept < 0) {
        const int32_t w = int32_t(std::trunc(column->preferredWidth * ratio + 0.000001));
        // A maximum of 0 is no limit, so it must be excluded before the comparison, or such a
        // column would be clamped to nothing.
        if (column->maxWidth != 0 && w >= column->maxWidth)
          kept = column->maxWidth;
        else if (w < column->minWidth)
          kept = column->minWidth;
        newlyClamped += kept >= 0 ? 1 : 0;
        if (kept < 0) {
          GiveWidth(*column, w);
          continue;
        }
      }
      used += column->preferredWidth;
      taken += kept;
      GiveWidth(*column, kept);
    }
    const int32_t free = preferredWidth - used;
    // Without a new clamp the widths just given are final. With no preferred width left to share
    // there is nothing to adjust, and the next ratio would divide by zero.
    if (newlyClamped == 0 || free <= 0)
      return;
    ratio = double(width - taken) / double(free);
  }
}

void XiListImp::ApplyRect() {
  const int32_t count = ChildCount();
  for (int32_t index = 0; index < count; ++index)
    if (XiColumnImp* column = ColumnAt(index))
      column->ApplyRect();
  XiControlImp::ApplyRect();
}

// ---- event dispatch ----

XiControl XiControlOfObject(XI_OBJ* object) {
  if (!object)
    return XiControl();
  if (object->type == XIT_CELL) {
    XiControlImp* list = XiControlImp::OfObject(object->parent);
    // The cell's column number is used as an index into the list's children, so the children must
    // stand in the same order as the toolkit's columns.
    const XiControl column = list ? list->GetChild(object->v.cell.column) : XiControl();
    // A missing child gives an empty handle, and a child that is not a column stands in for the
    // cell itself.
    if (!column || !column->IsKindOf(XiColumnImp::StaticClassId()))
      return column;
    XiHandle<XiCellImp> cell;
    static_cast<XiColumnImp*>(column.Get())->MakeCellControl(cell, object);
    return XiControl(cell.Get());
  }
  if (object->type == XIT_ROW) {
    XiControlImp* list = XiControlImp::OfObject(object->parent);
    // A parent that is not this kind of list cannot make a row control, so the parent itself is
    // the answer, or an empty handle if there is none.
    if (!list || !list->IsKindOf(XiListImp::StaticClassId()))
      return XiControl(list);
    XiHandle<XiRowImp> row;
    static_cast<XiListImp*>(list)->MakeRowControl(row, object);
    return XiControl(row.Get());
  }
  return XiControl(XiControlImp::OfObject(object));
}
