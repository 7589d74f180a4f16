#include "xi/ctl/XiFocus.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiButton.h"
#include "xi/ctl/XiEditCommands.h"
#include "xi/ctl/XiFieldHooks.h"
#include "xi/ctl/XiSetters.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRowImp.h"

#include <cstddef>
#include <map>
#include <vector>

namespace {

//! A move asked for while another one delivers its events.
struct FocusRequest {
  XI_OBJ* object;
  XI_OBJ cell;              //!< a cell target is copied: the ring record may be reused meanwhile
  bool is_cell;
  int16_t notify;
  int16_t adjust;
  int32_t direction;
  int32_t reason;
};

//! Per interface, only while an outer move runs: its after-queue and the object whose focus
//! drawing it switched off.
struct MoveState {
  std::vector<FocusRequest> after;
  XI_OBJ* drawing_off = nullptr;
};

std::map<XI_OBJ*, MoveState>& Moves() {
  static std::map<XI_OBJ*, MoveState> moves;
  return moves;
}

XI_ITF_DATA* Data(const XI_OBJ* object) {
  return object && object->itf ? xi_itf_data(object->itf) : nullptr;
}

bool KeepsEnterNav(int32_t reason) {
  return reason == 1 || reason == 2 || reason == 4;
}

XI_OBJ* FormOf(XI_OBJ* object) {
  for (XI_OBJ* at = object; at; at = at->parent)
    if (at->type == XIT_FORM)
      return at;
  return nullptr;
}

XI_OBJ* FirstFocusableChild(XI_OBJ* object) {
  for (int16_t i = 0; i < object->nbr_children; ++i)
    if (xi_obj_focusable(object->children[i]))
      return object->children[i];
  return nullptr;
}

//! Whether a column takes the focus: enabled and visible, without the no-focus bit. A hidden
//! column counts as one that refuses the focus, though enabled: its cell would take the keys
//! where nobody sees them.
bool ColumnTakesFocus(const XI_OBJ* column) {
  return column->type == XIT_COLUMN &&
         (xi_obj_attrib(column) & (XI_ATR_NO_FOCUS | XI_ATR_FOCUSABLE)) == XI_ATR_FOCUSABLE;
}

//! Whether the list is a tab stop of its own and a step out of it starts from the list itself.
bool SkipsInside(const XI_OBJ* object) {
  return object->type == XIT_LIST && object->v.list && object->v.list->skip_inside;
}

bool AnyColumnTakesFocus(const XI_OBJ* list) {
  for (int16_t i = 0; i < list->nbr_children; ++i)
    if (ColumnTakesFocus(list->children[i]))
      return true;
  return false;
}

//! Whether the list can hand the focus to the column: it takes the focus and is a fixed column or
//! one inside the visible column range.
bool ColumnReachable(XI_OBJ* list, LM_RECORD* lm, int32_t column) {
  if (!ColumnTakesFocus(list->children[column]))
    return false;
  if (column < lm->fixed_columns)
    return true;
  int32_t first = 0, last = 0;
  lm_get_visible_columns(lm, &first, &last);
  return column >= first && column <= last;
}

//! The first reachable column, walking the columns cyclically from the given one; -1 for none.
int32_t ReachableColumn(XI_OBJ* list, LM_RECORD* lm, int32_t from) {
  const int32_t count = list->nbr_children;
  const int32_t start = from >= 0 && from < count ? from : 0;
  for (int32_t step = 0; step < count; ++step) {
    const int32_t column = (start + step) % count;
    if (ColumnReachable(list, lm, column))
      return column;
  }
  return -1;
}

//! The list's own focus target: a cell in the row of the list's current cell, in the first column
//! that can take the focus from the current cell's column on; the list itself when none can and it
//! keeps the focus (skip-inside switch); the interface when the list holds no rows or no column
//! qualifies; null for a list without columns. The list manager's two keyboard modes (cell and
//! row select) both take the focus into a cell.
XI_OBJ* ListTarget(XI_OBJ* list) {
  if (list->nbr_children == 0)
    return nullptr;
  XI_LIST_DATA* data = list->v.list;
  LM_RECORD* lm = data ? data->lm : nullptr;
  const int32_t rows = lm ? lm_get_nbr_rows(lm) : 0;
  if (rows <= 0 || !data->cell_ring)
    return list->itf;
  const XI_CELL_PART current = data->cell_ring[data->current_cell].v.cell;
  const int32_t column = ReachableColumn(list, lm, current.column);
  if (column < 0)
    return data->skip_inside ? list : list->itf;
  if (current.row == -1) {
    XI_OBJ* next = xi_tab_next(list, XI_TAB_NEXT, int32_t(xi_get_pref(XI_PREF_FORWARD_KEY)));
    return next ? next : list->itf;
  }
  // A row no longer held would fail the entering events: the first held row stands for it.
  const int32_t row = current.row >= 0 && current.row < rows ? current.row : 0;
  XI_OBJ* cell = xi_list_cell_next(data);
  cell->v.cell = XI_CELL_PART{row, column, 0};
  return cell;
}

//! The ring record that stands for a requested cell (the caller may have handed its own copy); the
//! interface when the list holds no row for it.
XI_OBJ* CellRecord(XI_OBJ* cell) {
  XI_OBJ* list = cell->parent;
  XI_LIST_DATA* data = list && list->type == XIT_LIST ? list->v.list : nullptr;
  if (!data || !data->lm || !data->cell_ring)
    return cell->itf;
  const XI_CELL_PART position = cell->v.cell;
  if (!position.row_outside && (!data->lm->rows || !data->lm->rows->CellAt(position.row, position.column)))
    return cell->itf;
  XI_OBJ* record = xi_list_cell_next(data);
  record->v.cell = position;
  return record;
}

//! The record of the row a cell target stands on, which the list manager is asked for again once
//! the leaving events have passed; 0 for any other target and for a cell outside the held rows.
int32_t WantedRecord(XI_OBJ* target) {
  if (!target || target->type != XIT_CELL || target->v.cell.row_outside)
    return 0;
  XI_OBJ* list = target->parent;
  LM_RECORD* lm = list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
  return lm ? lm_get_rec(lm, target->v.cell.row) : 0;
}

//! Whether the list manager has lost the wanted row of a cell target: a handler of the leaving
//! events refilled the list without it. The row is asked for by its record because the index the
//! cell names would now stand on another record.
bool WantedRowGone(XI_OBJ* target, int32_t record) {
  if (!record || target->type != XIT_CELL)
    return false;
  XI_OBJ* list = target->parent;
  LM_RECORD* lm = list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
  return !lm || lm_get_row_index(lm, record) == -1;
}

//! The first focus target a column of a list stands for: a cell of row 0 in that column, taken from
//! the list's ring, when the list is enabled and visible and the column is too without refusing
//! the focus; else null.
XI_OBJ* ColumnCell(XI_OBJ* list, int16_t column) {
  XI_LIST_DATA* data = list->type == XIT_LIST ? list->v.list : nullptr;
  if (!data || !data->cell_ring || !xi_obj_focusable(list) || !ColumnTakesFocus(list->children[column]))
    return nullptr;
  XI_OBJ* cell = xi_list_cell_next(data);
  cell->v.cell = XI_CELL_PART{0, column, 0};
  return cell;
}

//! The radio-style rule of the tab walk: a radio button inside a container stops the walk only
//! when it is the container's first enabled and visible button.
bool RadioSkipped(XI_OBJ* object) {
  if (object->type != XIT_BTN || object->v.btn->type != 2 || !object->parent ||
      object->parent->type != XIT_CONTAINER)
    return false;
  return FirstFocusableChild(object->parent) != object;
}

//! The cid the walk goes to from the object, Enter navigation applied.
int32_t NextCid(XI_OBJ* object) {
  int32_t cid = xi_tab_cid(object);
  if (cid == -1 && object->type != XIT_BTN) {
    xi_raise(20003, 1);
    return -1;
  }
  XI_ITF_DATA* data = Data(object);
  if (data && data->enter_nav_on && data->last_key == 13 &&
      (object->cid < data->enter_nav_first || object->cid >= data->enter_nav_end)) {
    cid = data->enter_nav_target;
    data->enter_nav_used = 1;
  }
  return cid;
}

//! The object whose tab link names the object. Nothing names the first button of a container
//! (the tab order reaches the container itself), so the container's predecessor stands for it.
XI_OBJ* PrevOf(XI_OBJ* object) {
  XI_OBJ* prev = xi_obj_search(object->itf, XI_SEARCH_TAB_CID, object->cid);
  if (!prev && object->type == XIT_BTN && object->parent && object->parent->type == XIT_CONTAINER)
    prev = xi_obj_search(object->itf, XI_SEARCH_TAB_CID, object->parent->cid);
  return prev;
}

//! One step of the walk's stop rules: the object the candidate stands for, or null to go on.
XI_OBJ* Stop(XI_OBJ* candidate, int32_t key, bool forward) {
  if (!xi_obj_focusable(candidate))
    return nullptr;
  if (candidate->type == XIT_LIST && !AnyColumnTakesFocus(candidate) && !SkipsInside(candidate))
    return nullptr;
  if (forward && key != XinKeyDown && RadioSkipped(candidate))
    return nullptr;
  if (candidate->type == XIT_FORM)
    return FirstFocusableChild(candidate);
  return candidate;
}

//! More steps than any tab chain can have: a chain that loops without passing its start or its
//! first object again would otherwise walk for ever.
constexpr int32_t kMaxSteps = 0x10000;

XI_OBJ* WalkForward(XI_OBJ* start, int32_t key) {
  XI_OBJ* itf = start->itf;
  XI_OBJ* first = nullptr;
  XI_OBJ* current = start;
  for (int32_t steps = 0; steps < kMaxSteps; ++steps) {
    const int32_t cid = NextCid(current);
    XI_OBJ* next = cid == -1 ? nullptr : xi_get_obj(itf, cid);
    if (!next)
      return nullptr;
    if (next == start || next == first)
      return start;
    if (!first)
      first = next;
    current = next;
    if (XI_OBJ* result = Stop(next, key, true))
      return result;
  }
  return start;
}

XI_OBJ* WalkBackward(XI_OBJ* start, int32_t key) {
  XI_OBJ* first = nullptr;
  XI_OBJ* current = start;
  XI_OBJ* result = nullptr;
  for (int32_t steps = 0;; ++steps) {
    if (steps >= kMaxSteps)
      return start;
    XI_OBJ* prev = PrevOf(current);
    if (!prev)
      return nullptr;
    if (prev == start || prev == first)
      return start;
    if (!first)
      first = prev;
    current = prev;
    if ((result = Stop(prev, key, false)))
      break;
  }
  // A radio button stands for its container's first button.
  if (key != XinKeyUp && result->type == XIT_BTN && result->v.btn->type == 2 && result->parent &&
      result->parent->type == XIT_CONTAINER && result->parent->children[0] != result) {
    XI_OBJ* head = result->parent->children[0];
    for (int guard = 0; head && !xi_obj_focusable(head) && guard < 1000; ++guard)
      head = PrevOf(head);
    if (head)
      result = head;
  }
  return result;
}

void EachGroup(XI_OBJ* object, std::vector<XI_OBJ*>* groups) {
  for (int16_t i = 0; i < object->nbr_children; ++i) {
    XI_OBJ* child = object->children[i];
    if (child->type == XIT_GROUP)
      groups->push_back(child);
    else if (child->type != XIT_LIST)
      EachGroup(child, groups);
  }
}

//! The cid that stands for the object in group cid lists (a cell counts as its column).
int32_t GroupCid(const XI_OBJ* object) {
  if (!object)
    return 0;
  if (object->type == XIT_CELL && object->parent && object->v.cell.column >= 0 &&
      object->v.cell.column < object->parent->nbr_children)
    return object->parent->children[object->v.cell.column]->cid;
  return object->cid;
}

bool GroupHolds(const XI_OBJ* group, int32_t cid) {
  const XI_GROUP_DATA* data = group->v.group;
  for (int16_t i = 0; data && i < data->cid_count; ++i)
    if (data->cids[i] == cid)
      return true;
  return false;
}

bool Send(XI_OBJ* itf, int32_t type, XI_OBJ* object, int32_t reason) {
  XI_EVENT event = xi_event_make(type, object);
  event.object.reason = reason;
  (void)xi_event_send(itf, &event); // a destroyed interface is seen through the registry below
  return xi_itf_is_registered(itf) && !event.refused;
}

XI_OBJ* ColumnOf(XI_OBJ* cell) {
  XI_OBJ* list = cell->parent;
  const int32_t column = cell->v.cell.column;
  return list && column >= 0 && column < list->nbr_children ? list->children[column] : nullptr;
}

//! A row record of the cell's row, for the row events.
XI_OBJ RowOf(const XI_OBJ* cell) {
  XI_OBJ row{};
  row.type = XIT_ROW;
  row.itf = cell->itf;
  row.parent = cell->parent;
  row.cid = cell->parent ? cell->parent->cid : 0;
  row.v.row = XI_ROW_PART{int16_t(cell->v.cell.row), cell->v.cell.row_outside};
  return row;
}

//! Whether the pointer still names an object of the live interface, found by pointer alone: an
//! object deleted by a handler is never read. A cell is one of a live list's ring records.
bool StillThere(XI_OBJ* itf, const XI_OBJ* object) {
  if (!object || !xi_itf_is_registered(itf))
    return false;
  if (object == itf || xi_is_descendant(itf, const_cast<XI_OBJ*>(object)))
    return true;
  std::vector<XI_OBJ*> stack{itf};
  while (!stack.empty()) {
    XI_OBJ* at = stack.back();
    stack.pop_back();
    for (int16_t i = 0; i < at->nbr_children; ++i) {
      XI_OBJ* child = at->children[i];
      if (child->type == XIT_LIST && child->v.list && child->v.list->cell_ring &&
          object >= child->v.list->cell_ring && object < child->v.list->cell_ring + 6)
        return true;
      if (child->type != XIT_GROUP && child->type != XIT_LIST)
        stack.push_back(child);
    }
  }
  return false;
}

//! After a handler ran: an old focus it deleted is none, a target it deleted is the interface.
void DropDeleted(XI_OBJ* itf, XI_OBJ*& old, XI_OBJ*& target) {
  if (!StillThere(itf, old))
    old = nullptr;
  if (!StillThere(itf, target))
    target = itf;
}

//! What the events of a move need of one side, taken before any event is sent: a handler may delete
//! the object it is told about, and nothing of it is read after that.
struct Side {
  XI_OBJ* object = nullptr;
  int32_t type = -1;
  int32_t group_cid = 0;
  XI_OBJ* form = nullptr;
  XI_OBJ* list = nullptr;   //!< a cell's list, or the list itself
  XI_OBJ* column = nullptr; //!< a cell's column
  int32_t row = -1, column_index = -1;
  XI_OBJ row_record{};      //!< a row record of a cell's row
};

void SideOf(XI_OBJ* object, XI_OBJ* itf, Side* side) {
  side->object = object;
  if (!object || object == itf)
    return;
  side->type = object->type;
  side->group_cid = GroupCid(object);
  side->form = FormOf(object);
  if (object->type == XIT_LIST)
    side->list = object;
  if (object->type != XIT_CELL)
    return;
  side->list = object->parent;
  side->column = ColumnOf(object);
  side->row = object->v.cell.row;
  side->column_index = object->v.cell.column;
  side->row_record = RowOf(object);
}

bool SameColumn(const Side& a, const Side& b) {
  return a.type == XIT_CELL && b.type == XIT_CELL && a.list == b.list && a.column_index == b.column_index;
}

bool SameRowOf(const Side& a, const Side& b) {
  return a.type == XIT_CELL && b.type == XIT_CELL && a.list == b.list && a.row == b.row;
}

//! Whether two cells stand in different rows: a group of their column is left and entered again.
bool RowsDiffer(const Side& a, const Side& b) {
  return a.type == XIT_CELL && b.type == XIT_CELL && !SameRowOf(a, b);
}

//! The events of a move that passed, kept so that a move that fails after them can be undone.
struct Passed {
  // What the old focus was told it left (a field itself is never entered again: see Undo).
  bool cell_left = false, column_left = false, row_left = false, list_left = false, form_left = false;
  std::vector<XI_OBJ*> groups_left;
  // What the new focus was told it entered.
  bool form_entered = false, list_entered = false, row_entered = false, column_entered = false;
  std::vector<XI_OBJ*> groups_entered;
};

//! Whether a move between the sides passes the group's border: it holds the one side and not the
//! other, or holds both while their rows differ.
bool GroupCrossed(const XI_OBJ* group, const Side& side, const Side& other) {
  return GroupHolds(group, side.group_cid) &&
         (!other.object || other.type < 0 || !GroupHolds(group, other.group_cid) || RowsDiffer(side, other));
}

//! Group events for every group crossed between the sides, and for every group of left (the groups
//! the old focus was told it left during this move) that holds the side; the groups whose event
//! passed are added to sent when it is given.
bool SendGroups(XI_OBJ* itf, const Side& side, const Side& other, int32_t type, int32_t reason,
                std::vector<XI_OBJ*>* sent = nullptr, const std::vector<XI_OBJ*>* left = nullptr) {
  std::vector<XI_OBJ*> groups;
  EachGroup(itf, &groups);
  for (XI_OBJ* group : groups) {
    if (!xi_itf_is_registered(itf))
      return false;
    const bool left_before =
        left && GroupHolds(group, side.group_cid) && std::find(left->begin(), left->end(), group) != left->end();
    if (left_before || GroupCrossed(group, side, other)) {
      if (!Send(itf, type, group, reason))
        return false;
      if (sent)
        sent->push_back(group);
    }
  }
  return true;
}

//! A refused leaving event of a cell after its groups were left: the cell keeps the focus, and its
//! groups, its column (when it was left) and the cell are told so again.
void CellKept(XI_OBJ* itf, Side& old, const Side& target, int32_t reason, bool column_left) {
  (void)SendGroups(itf, old, target, XIE_ON_GROUP, reason);
  if (column_left)
    (void)Send(itf, XIE_ON_COLUMN, old.column, reason);
  (void)Send(itf, XIE_ON_CELL, old.object, reason);
}

bool LeaveCell(XI_OBJ* itf, Side& old, const Side& target, int32_t reason, Passed* passed) {
  if (!Send(itf, XIE_OFF_CELL, old.object, reason))
    return false;
  const bool column_changes = old.column && !SameColumn(old, target);
  if (column_changes && !Send(itf, XIE_OFF_COLUMN, old.column, reason)) {
    (void)Send(itf, XIE_ON_CELL, old.object, reason); // the cell keeps the focus: it is told so again
    return false;
  }
  if (!SendGroups(itf, old, target, XIE_OFF_GROUP, reason, &passed->groups_left)) {
    if (column_changes)
      (void)Send(itf, XIE_ON_COLUMN, old.column, reason);
    (void)Send(itf, XIE_ON_CELL, old.object, reason);
    return false;
  }
  const bool row_changes = !SameRowOf(old, target);
  if (row_changes && !Send(itf, XIE_OFF_ROW, &old.row_record, reason)) {
    CellKept(itf, old, target, reason, column_changes);
    return false;
  }
  const bool list_changes = target.list != old.list;
  if (list_changes && !Send(itf, XIE_OFF_LIST, old.list, reason)) {
    // The list keeps the focus as after a refused row: it is told that the row holds it again too,
    // else it would hold no entered row while the focus stays in one.
    (void)Send(itf, XIE_ON_ROW, &old.row_record, reason);
    CellKept(itf, old, target, reason, column_changes);
    return false;
  }
  passed->cell_left = true;
  passed->column_left = column_changes;
  passed->row_left = row_changes;
  passed->list_left = list_changes;
  return true;
}

bool Leave(XI_OBJ* itf, Side& old, const Side& target, int32_t reason, Passed* passed) {
  if (!old.object || old.object == itf)
    return true;
  switch (old.type) {
  case XIT_FIELD:
    if (!Send(itf, XIE_OFF_FIELD, old.object, reason) ||
        !SendGroups(itf, old, target, XIE_OFF_GROUP, reason, &passed->groups_left))
      return false;
    if (!old.form || target.form == old.form)
      return true;
    if (!Send(itf, XIE_OFF_FORM, old.form, reason))
      return false;
    passed->form_left = true;
    return true;
  case XIT_CELL: return LeaveCell(itf, old, target, reason, passed);
  case XIT_LIST: {
    if (!SendGroups(itf, old, target, XIE_OFF_GROUP, reason, &passed->groups_left))
      return false;
    const bool list_changes = target.list != old.list;
    if (list_changes && !Send(itf, XIE_OFF_LIST, old.list, reason))
      return false;
    passed->list_left = list_changes;
    return true;
  }
  case XIT_SELF_DRAWN: return Send(itf, XIE_OFF_SELF_DRAWN, old.object, reason);
  default: return SendGroups(itf, old, target, XIE_OFF_GROUP, reason, &passed->groups_left);
  }
}

//! The entering events of a cell after its row's: its groups, its column when it changes, the cell.
bool EnterCellRest(XI_OBJ* itf, const Side& target, const Side& old, int32_t reason, Passed* passed) {
  if (!SendGroups(itf, target, old, XIE_ON_GROUP, reason, &passed->groups_entered, &passed->groups_left))
    return false;
  if (target.column && (!SameColumn(old, target) || passed->column_left)) {
    if (!Send(itf, XIE_ON_COLUMN, target.column, reason))
      return false;
    passed->column_entered = true;
  }
  return Send(itf, XIE_ON_CELL, target.object, reason);
}

bool EnterCell(XI_OBJ* itf, Side& target, const Side& old, int32_t reason, Passed* passed) {
  XI_OBJ* list = target.list;
  if (old.list != list || passed->list_left) {
    if (!Send(itf, XIE_ON_LIST, list, reason))
      return false;
    passed->list_entered = true;
  }
  if (!SameRowOf(old, target) || passed->row_left) {
    LM_RECORD* lm = xi_obj_in_live_itf(list, itf) && list->v.list ? list->v.list->lm : nullptr;
    if (target.row < 0 || !lm || target.row >= lm_get_nbr_rows(lm))
      return false;
    if (!Send(itf, XIE_ON_ROW, &target.row_record, reason))
      return false;
    passed->row_entered = true;
  }
  return EnterCellRest(itf, target, old, reason, passed);
}

//! The entering events for the new focus. What the old focus was told it left during this move
//! counts as left: a handler of the leaving events may send the move back into it (a target
//! disabled whose next object in tab order is the old list, Enter navigation into the old form),
//! and the list, row, column, groups or form told they were left hear that they hold the focus again.
bool Enter(XI_OBJ* itf, Side& target, const Side& old, int32_t reason, Passed* passed) {
  if (!target.object || target.object == itf)
    return true;
  switch (target.type) {
  case XIT_FIELD:
    if (target.form && (old.form != target.form || passed->form_left)) {
      if (!Send(itf, XIE_ON_FORM, target.form, reason))
        return false;
      passed->form_entered = true;
    }
    return SendGroups(itf, target, old, XIE_ON_GROUP, reason, &passed->groups_entered, &passed->groups_left) &&
           Send(itf, XIE_ON_FIELD, target.object, reason);
  case XIT_CELL: return EnterCell(itf, target, old, reason, passed);
  case XIT_LIST:
    if (old.list != target.list || passed->list_left) {
      if (!Send(itf, XIE_ON_LIST, target.list, reason))
        return false;
      passed->list_entered = true;
    }
    return SendGroups(itf, target, old, XIE_ON_GROUP, reason, &passed->groups_entered, &passed->groups_left);
  case XIT_SELF_DRAWN: return Send(itf, XIE_ON_SELF_DRAWN, target.object, reason);
  default: return SendGroups(itf, target, old, XIE_ON_GROUP, reason, &passed->groups_entered, &passed->groups_left);
  }
}

//! Sends an event of an undone move, or a leaving event of a move whose old focus is left already,
//! when its object is still there; its answer is not asked for.
void SendBack(XI_OBJ* itf, int32_t type, XI_OBJ* object, const XI_OBJ* owner, int32_t reason) {
  if (StillThere(itf, owner))
    (void)Send(itf, type, object, reason);
}

//! The leaving events were worked out for the target asked for, and a handler of them sent the move
//! elsewhere (the wanted row gone, Enter navigation switched on, the target deleted or disabled).
//! The old focus is told now what it leaves for the target it reached beyond what it was told already:
//! else a list whose cell the move leaves for the interface or a field would never hear that its
//! list, row or column was left, and would go on believing it holds the focus. The answers are not
//! asked for: the old focus was left already, and a refusal now could not keep it there. What is
//! told is added to passed, so that a refused entry enters it again.
void LeaveBeyond(XI_OBJ* itf, Side& old, const Side& asked, const Side& reached, int32_t reason, Passed* passed) {
  // A self-drawn area's one leaving event does not depend on the target.
  if (!old.object || old.object == itf || old.type == XIT_SELF_DRAWN || !xi_itf_is_registered(itf))
    return;
  const bool cell = old.type == XIT_CELL;
  if (cell && old.column && !passed->column_left && !SameColumn(old, reached)) {
    SendBack(itf, XIE_OFF_COLUMN, old.column, old.column, reason);
    passed->column_left = true;
  }
  std::vector<XI_OBJ*> groups;
  EachGroup(itf, &groups);
  const bool tracked = cell || old.type == XIT_LIST;
  for (XI_OBJ* group : groups) {
    if (!GroupCrossed(group, old, reached) || GroupCrossed(group, old, asked))
      continue;
    SendBack(itf, XIE_OFF_GROUP, group, group, reason);
    passed->groups_left.push_back(group);
  }
  if (cell && !passed->row_left && !SameRowOf(old, reached)) {
    SendBack(itf, XIE_OFF_ROW, &old.row_record, old.list, reason);
    passed->row_left = true;
  }
  if (tracked && !passed->list_left && reached.list != old.list) {
    SendBack(itf, XIE_OFF_LIST, old.list, old.list, reason);
    passed->list_left = true;
  }
  if (old.type == XIT_FIELD && old.form && asked.form == old.form && reached.form != old.form) {
    SendBack(itf, XIE_OFF_FORM, old.form, old.form, reason);
    passed->form_left = true;
  }
}

//! A move that failed after some of its events passed: the focus stays where it was, so the lists,
//! forms and groups that were told of it are told the opposite, in the reverse order. The new side
//! leaves what it entered (column, groups, form, row, list); the old focus enters again what it left
//! (form, list, row, groups, column, cell), as a refused leaving event of a cell tells it so again.
//! Without this a refused row, column or cell would leave a list that was entered from outside
//! thinking it holds the focus, the old focus's list holding no entered row though the focus stays
//! in that row, and the groups and form of a field or button told they were left. A field itself is
//! not entered again: a refused leaving event of a field does not enter it again either, its caret
//! and drawing simply stay. The answers are not asked for: the move has failed already.
void Undo(XI_OBJ* itf, Side& target, Side& old, const Passed& passed, int32_t reason) {
  if (passed.column_entered)
    SendBack(itf, XIE_OFF_COLUMN, target.column, target.column, reason);
  for (auto group = passed.groups_entered.rbegin(); group != passed.groups_entered.rend(); ++group)
    SendBack(itf, XIE_OFF_GROUP, *group, *group, reason);
  if (passed.form_entered)
    SendBack(itf, XIE_OFF_FORM, target.form, target.form, reason);
  if (passed.row_entered)
    SendBack(itf, XIE_OFF_ROW, &target.row_record, target.list, reason);
  if (passed.list_entered)
    SendBack(itf, XIE_OFF_LIST, target.list, target.list, reason);
  if (passed.form_left)
    SendBack(itf, XIE_ON_FORM, old.form, old.form, reason);
  if (passed.list_left)
    SendBack(itf, XIE_ON_LIST, old.list, old.list, reason);
  if (passed.row_left)
    SendBack(itf, XIE_ON_ROW, &old.row_record, old.list, reason);
  for (auto group = passed.groups_left.rbegin(); group != passed.groups_left.rend(); ++group)
    SendBack(itf, XIE_ON_GROUP, *group, *group, reason);
  if (passed.column_left)
    SendBack(itf, XIE_ON_COLUMN, old.column, old.column, reason);
  if (passed.cell_left)
    SendBack(itf, XIE_ON_CELL, old.object, old.object, reason);
}

//! Descends from the requested object to the object that takes the focus; null: the move fails.
XI_OBJ* Descend(XI_OBJ* object) {
  XI_OBJ* itf = object->itf;
  for (int guard = 0; guard < 64; ++guard) {
    switch (object->type) {
    case XIT_CONTAINER:
    case XIT_FORM: {
      if (object->nbr_children == 0) {
        xi_raise(20005, 1);
        return nullptr;
      }
      if (object->type == XIT_FORM && object->v.form->focus_field) {
        object = object->v.form->focus_field;
        continue;
      }
      XI_OBJ* child = FirstFocusableChild(object);
      if (!child) {
        child = xi_tab_next(object, XI_TAB_NEXT, int32_t(xi_get_pref(XI_PREF_FORWARD_KEY)));
        return child ? child : itf;
      }
      object = child;
      continue;
    }
    case XIT_LIST: {
      // A list whose current row is gone hands on to the next object in tab order, which may
      // itself stand for a target inside it.
      XI_OBJ* target = ListTarget(object);
      if (!target || target == object || target == itf || target->type == XIT_CELL)
        return target;
      object = target;
      continue;
    }
    case XIT_CELL: return CellRecord(object);
    default: return object;
    }
  }
  return object;
}

XI_OBJ* Resolve(XI_OBJ* requested, XI_OBJ* old, int16_t adjust, int32_t direction, bool redirected) {
  XI_OBJ* itf = requested->itf;
  XI_OBJ* target = Descend(requested);
  if (!target)
    return nullptr;
  if ((target->type == XIT_BTN || target->type == XIT_FIELD || target->type == XIT_LIST) &&
      !xi_obj_focusable(target))
    xi_raise(20007, 0);
  if (target->type == XIT_CELL && !xi_obj_focusable(target->parent))
    xi_raise(20006, 0);
  if (!StillThere(itf, target)) {
    if (!old || !StillThere(itf, old))
      return itf;
    target = xi_tab_next(old, XI_TAB_NEXT, int32_t(xi_get_pref(XI_PREF_FORWARD_KEY)));
    return target ? target : itf;
  }
  if (target != itf && target->type != XIT_CELL && !xi_obj_focusable(target)) {
    if (!adjust)
      return nullptr;
    target = xi_tab_next(target, XI_TAB_NEXT, int32_t(xi_get_pref(XI_PREF_FORWARD_KEY)));
    if (!target)
      return nullptr;
  }
  if (direction && target->type == XIT_FIELD && !redirected && old) {
    XI_OBJ* stepped = direction == 1 ? xi_tab_next(old, XI_TAB_NEXT, int32_t(xi_get_pref(XI_PREF_FORWARD_KEY)))
                                     : xi_tab_next(old, XI_TAB_PREV, int32_t(xi_get_pref(XI_PREF_BACKWARD_KEY)));
    if (stepped)
      target = stepped;
  }
  return target;
}

//! Switches the focus look of an object on or off.
void FocusDrawing(XI_OBJ* object, bool on) {
  if (!object)
    return;
  switch (object->type) {
  case XIT_BTN:
    if (!xi_button_is_native(object)) {
      xi_obj_invalidate(object);
      if (object->v.btn->label)
        xi_obj_invalidate(object->v.btn->label);
    }
    break;
  case XIT_FIELD: xi_field_hooks().focus(object, on ? 1 : 0); break;
  case XIT_CELL:
    // The list manager takes the focus cell (locks its row, shows it, starts editing) or lets it go.
    // The whole list is invalidated, which takes in the old and new focus rows and columns that a
    // list highlighting them redraws.
    if (XI_OBJ* list = object->parent; list && list->type == XIT_LIST && list->v.list && list->v.list->lm) {
      LM_RECORD* lm = list->v.list->lm;
      const XI_CELL_PART cell = object->v.cell;
      lm_focus_cell_take(lm, cell.row, cell.column, cell.row_outside, on ? 1 : 0);
      if (on)
        lm_start_edit(lm, 1);
      xi_obj_invalidate(list);
    }
    break;
  default: break;
  }
}

//! The index of the first held row with the selected bit, or -1.
int32_t FirstSelectedRow(LM_RECORD* lm, int32_t rows) {
  for (int32_t row = 0; row < rows; ++row)
    if (const XiIntRowImp* held = lm->rows->RowAt(row); held && (held->attrib & XI_ATR_SELECTED))
      return row;
  return -1;
}

//! A list that keeps the focus itself stands on a selected row: its current cell keeps its row
//! (clamped to the held rows) when that row is selected, else goes to the first selected row; with
//! none selected it goes to row 0, and a notified move tells the application that row 0 is the
//! selection unless the list asks for no row request.
void PlaceCurrentRow(XI_OBJ* itf, XI_OBJ* list, bool notify) {
  XI_LIST_DATA* data = list->v.list;
  LM_RECORD* lm = data ? data->lm : nullptr;
  const int32_t rows = lm && lm->rows ? lm_get_nbr_rows(lm) : 0;
  if (rows <= 0 || !data->cell_ring)
    return;
  XI_OBJ* current = &data->cell_ring[data->current_cell];
  int32_t row = current->v.cell.row < 0 ? 0 : current->v.cell.row >= rows ? rows - 1 : current->v.cell.row;
  const XiIntRowImp* held = lm->rows->RowAt(row);
  if (!held || !(held->attrib & XI_ATR_SELECTED)) {
    row = FirstSelectedRow(lm, rows);
    if (row < 0) {
      current->v.cell.row = 0;
      if (notify && !data->no_row_request) {
        XI_OBJ row_record = RowOf(current);
        (void)Send(itf, XIE_SELECT, &row_record, 0); // the selection is told, not asked for
      }
      return;
    }
  }
  current->v.cell.row = row;
}

void SetFocus(XI_OBJ* itf, XI_OBJ* old, XI_OBJ* target, XI_OBJ* already_off) {
  XI_ITF_DATA* data = itf->v.itf;
  target->mark = 1;
  data->focus_flag = 0;
  if (!data->prev_focus_frozen)
    data->prev_focus = data->prev_focus == old ? target : nullptr;
  data->focus = target;
  if (data->scrollable && target != itf)
    xi_itf_scroll_into_view(target);
  if (target->type == XIT_FIELD) {
    if (XI_OBJ* form = FormOf(target))
      form->v.form->focus_field = target;
  }
  if (target->type == XIT_CELL && target->parent && target->parent->v.list) {
    XI_LIST_DATA* list = target->parent->v.list;
    const ptrdiff_t index = target - list->cell_ring;
    if (list->cell_ring && index >= 0 && index < 6)
      list->current_cell = int16_t(index);
  }
  if (old && old != already_off)
    FocusDrawing(old, false);
  FocusDrawing(target, true);
  if (xi_takes_text(old) != xi_takes_text(target))
    xi_update_edit_menu();
}

bool RunQueue(XI_OBJ* itf) {
  auto found = Moves().find(itf);
  if (found == Moves().end())
    return true;
  std::vector<FocusRequest> requests;
  requests.swap(found->second.after);
  for (FocusRequest& request : requests) {
    if (!xi_itf_is_registered(itf))
      return false;
    // A cell runs from its copy: the record it was asked through may have been reused since.
    XI_OBJ* object = request.is_cell ? &request.cell : request.object;
    if (!xi_focus_move(object, request.notify, request.adjust, request.direction, request.reason))
      return false;
  }
  return true;
}

bool Eligible(XI_OBJ* object) {
  if (!object)
    return false;
  if (object->type == XIT_CELL) {
    XI_OBJ* column = ColumnOf(object);
    return !column || !(xi_obj_attrib(column) & XI_ATR_NO_FOCUS);
  }
  return object->type == XIT_ITF || xi_obj_visible(object);
}

//! Whether the window is the native window of one of the interface's buttons.
bool OwnsNativeButton(XI_OBJ* itf, const XinWindow* window) {
  if (!window)
    return false;
  std::vector<XI_OBJ*> stack{itf};
  while (!stack.empty()) {
    XI_OBJ* at = stack.back();
    stack.pop_back();
    for (int16_t i = 0; i < at->nbr_children; ++i) {
      XI_OBJ* child = at->children[i];
      if (child->type == XIT_BTN && child->v.btn && child->v.btn->native == window)
        return true;
      if (child->type == XIT_FORM || child->type == XIT_CONTAINER)
        stack.push_back(child);
    }
  }
  return false;
}

} // namespace

bool xi_obj_alive(XI_OBJ* itf, const XI_OBJ* object) {
  return StillThere(itf, object);
}

bool xi_obj_focusable(const XI_OBJ* object) {
  return object && (xi_obj_attrib(object) & XI_ATR_FOCUSABLE) == XI_ATR_FOCUSABLE;
}

int32_t xi_tab_cid(const XI_OBJ* object) {
  if (!object || !object->v.data)
    return -1;
  switch (object->type) {
  case XIT_BTN: return object->v.btn->tab_cid;
  case XIT_CONTAINER: return object->v.container->tab_cid;
  case XIT_FORM: return object->v.form->tab_cid;
  case XIT_FIELD: return object->v.field->tab_cid;
  case XIT_LIST: return object->v.list->tab_cid;
  case XIT_SELF_DRAWN: return object->v.self_drawn->tab_cid;
  default: return -1;
  }
}

XI_OBJ* xi_obj_search(XI_OBJ* root, int32_t mode, int32_t cid) {
  if (!root)
    return nullptr;
  if (mode < 0 || mode > 3) {
    xi_raise(20002, 1);
    return nullptr;
  }
  if (mode == XI_SEARCH_INITIAL) {
    XI_ITF_DATA* data = xi_itf_data(root);
    if (data && data->initial_focus_cid)
      if (XI_OBJ* first = xi_get_obj(root, data->initial_focus_cid);
          first && (first->type == XIT_ITF || xi_obj_focusable(first)))
        return first;
    mode = XI_SEARCH_FIRST_TARGET;
  }
  for (int16_t i = 0; i < root->nbr_children; ++i) {
    XI_OBJ* child = root->children[i];
    switch (mode) {
    case XI_SEARCH_FIRST_TARGET:
      switch (child->type) {
      case XIT_BTN:
      case XIT_FIELD:
      case XIT_SELF_DRAWN:
        if (xi_obj_focusable(child))
          return child;
        continue;
      case XIT_LIST:
        if (xi_obj_focusable(child) && ListTarget(child) != child->itf)
          return child;
        continue;
      case XIT_COLUMN:
        if (XI_OBJ* cell = ColumnCell(root, i))
          return cell;
        continue;
      case XIT_GROUP: continue;
      default: break;
      }
      break;
    case XI_SEARCH_FIRST_FIELD:
      if (child->type == XIT_FIELD && xi_obj_focusable(child))
        return child;
      break;
    case XI_SEARCH_TAB_CID:
      if (child->type != XIT_GROUP && xi_tab_cid(child) == cid && child->type != XIT_COLUMN)
        return child;
      break;
    default: break;
    }
    if (child->type == XIT_GROUP || child->type == XIT_LIST)
      continue;
    if (XI_OBJ* found = xi_obj_search(child, mode, cid))
      return found;
  }
  return nullptr;
}

XI_OBJ* xi_tab_next(XI_OBJ* object, int32_t direction, int32_t key) {
  if (!object)
    return nullptr; // no object names no interface whose first target it could be
  XI_OBJ* itf = object->itf;
  if (object->type == XIT_ITF)
    return xi_obj_search(itf, XI_SEARCH_FIRST_TARGET, 0);
  const bool forward = direction == XI_TAB_NEXT || direction == XI_TAB_NEXT_OUTSIDE;
  if ((direction == XI_TAB_NEXT || direction == XI_TAB_PREV) && object->type == XIT_FORM)
    return xi_obj_search(itf, XI_SEARCH_FIRST_FIELD, 0);
  XI_OBJ* start = object;
  if (direction == XI_TAB_NEXT_OUTSIDE || direction == XI_TAB_PREV_OUTSIDE) {
    if (!SkipsInside(object))
      start = object->parent;
    if (!start || start->type == XIT_ITF)
      return xi_obj_search(itf, XI_SEARCH_FIRST_TARGET, 0);
  } else if (object->type == XIT_CELL) {
    start = object->parent;
  }
  return forward ? WalkForward(start, key) : WalkBackward(start, key);
}

bool xi_obj_same(const XI_OBJ* a, const XI_OBJ* b) {
  if (a == b)
    return true;
  if (!a || !b || a->type != XIT_CELL || b->type != XIT_CELL || a->parent != b->parent)
    return false;
  return a->v.cell.row == b->v.cell.row && a->v.cell.column == b->v.cell.column &&
         a->v.cell.row_outside == b->v.cell.row_outside;
}

int16_t xi_enter_nav_set(XI_OBJ* itf, int32_t first, int32_t end, int32_t target) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data || !xi_obj_focusable(xi_get_obj(itf, first)))
    return 0;
  data->enter_nav_on = 1;
  data->enter_nav_first = first;
  data->enter_nav_end = end;
  data->enter_nav_target = target;
  return 1;
}

int16_t xi_focus_changing_is(XI_OBJ* object) {
  XI_ITF_DATA* data = Data(object);
  return data ? data->focus_busy : 0;
}

int16_t xi_focus_set(XI_OBJ* object, int32_t reason) {
  if (!Eligible(object))
    return 0;
  return xi_focus_move(object, 1, 0, 0, reason);
}

int16_t xi_focus_set_quiet(XI_OBJ* object) {
  if (!Eligible(object))
    return 0;
  return xi_focus_move(object, 0, 0, 0, 0);
}

int16_t xi_focus_move(XI_OBJ* object, int16_t notify, int16_t adjust, int32_t direction, int32_t reason) {
  XI_ITF_DATA* data = Data(object);
  if (!data)
    return 0;
  XI_OBJ* itf = object->itf;
  if (xi_obj_same(object, data->focus))
    return 1;
  if (!KeepsEnterNav(reason))
    data->enter_nav_on = 0;
  if (!data->focus_queue_idle && data->focus_busy) {
    MoveState& state = Moves()[itf];
    FocusRequest request{object, {}, object->type == XIT_CELL, notify, adjust, direction, reason};
    if (request.is_cell)
      request.cell = *object;
    state.after.push_back(request);
    if (!state.drawing_off) {
      state.drawing_off = data->focus;
      FocusDrawing(data->focus, false);
    }
    return 1;
  }
  const bool outer = data->focus_queue_idle != 0;
  if (outer) {
    data->focus_queue_idle = 0;
    data->focus_queue_state = 0;
    Moves()[itf];
  }
  data->focus_busy = 1;
  data->focus_busy_obj = object;
  data->inserted_row = -1;
  XI_OBJ* old = data->focus;
  const bool nav_was_off = !data->enter_nav_on;
  XI_OBJ* target = Resolve(object, old, adjust, direction, false);
  // The list manager keeps no wanted row of its own: the row is noted by its record, which it
  // looks up again once the leaving events have passed.
  const int32_t wanted_record = WantedRecord(target);
  bool ok = target != nullptr;
  // The sides as the leaving and the entering events saw them, and what of them passed.
  Side left, leaving_to, entering_from, entered;
  Passed passed;
  if (ok && notify) {
    SideOf(old, itf, &left);
    SideOf(target, itf, &leaving_to);
    ok = Leave(itf, left, leaving_to, reason, &passed);
  }
  const bool left_ok = ok;
  if (!xi_itf_is_registered(itf)) {
    Moves().erase(itf);
    return 0;
  }
  // A handler of the leaving events may have deleted either side.
  if (!StillThere(itf, old))
    old = nullptr;
  // A row inserted during the leaving events pushes the cells at and below it down one row.
  if (ok && target && target->type == XIT_CELL && data->inserted_row >= 0 && StillThere(itf, target) &&
      target->v.cell.row >= data->inserted_row)
    ++target->v.cell.row;
  if (ok && target && StillThere(itf, target) && WantedRowGone(target, wanted_record))
    target = itf;
  if (ok && nav_was_off && data->enter_nav_on)
    if (XI_OBJ* first = xi_get_obj(itf, data->enter_nav_first))
      target = Resolve(first, old, adjust, 0, true);
  if (ok && target && !StillThere(itf, target)) {
    target = old ? xi_tab_next(old, XI_TAB_NEXT, int32_t(xi_get_pref(XI_PREF_FORWARD_KEY))) : nullptr;
    target = target ? Resolve(target, old, adjust, 0, true) : itf;
  }
  // A handler of the leaving events may have disabled or hidden the target.
  if (ok && target && target != itf && target->type != XIT_CELL && !xi_obj_focusable(target)) {
    XI_OBJ* next = adjust ? xi_tab_next(target, XI_TAB_NEXT, int32_t(xi_get_pref(XI_PREF_FORWARD_KEY))) : nullptr;
    target = next ? Resolve(next, old, adjust, 0, true) : nullptr;
  }
  ok = ok && target != nullptr;
  if (ok && notify && target != leaving_to.object) {
    Side reached;
    SideOf(target, itf, &reached);
    LeaveBeyond(itf, left, leaving_to, reached, reason, &passed);
    if (!xi_itf_is_registered(itf)) {
      Moves().erase(itf);
      return 0;
    }
    DropDeleted(itf, old, target);
  }
  if (ok && notify) {
    SideOf(old, itf, &entering_from);
    SideOf(target, itf, &entered);
    ok = Enter(itf, entered, entering_from, reason, &passed);
  }
  if (!ok && left_ok && notify && xi_itf_is_registered(itf))
    Undo(itf, entered, left, passed, reason);
  if (!xi_itf_is_registered(itf)) {
    Moves().erase(itf);
    return 0;
  }
  if (!StillThere(itf, old))
    old = nullptr;
  if (ok && !StillThere(itf, target))
    target = itf; // deleted by a handler of its own entering events
  MoveState& state = Moves()[itf];
  XI_OBJ* drawing_off = StillThere(itf, state.drawing_off) ? state.drawing_off : nullptr;
  if (!ok) {
    if (notify)
      (void)Send(itf, XIE_FOCUS_DONE, nullptr, reason);
    if (!xi_itf_is_registered(itf)) {
      Moves().erase(itf);
      return 0;
    }
    xi_native_focus_set(data->focus);
    xi_operations_run(itf);
    if (!xi_itf_is_registered(itf)) {
      Moves().erase(itf);
      return 0;
    }
    data->focus_queue_idle = 1;
    if (drawing_off)
      FocusDrawing(drawing_off, true);
    Moves().erase(itf);
    data->focus_busy = 0;
    return 0;
  }
  data->focus_busy = 0;
  // Every move asked for during the events waits on the after-queue, so there is nothing to run
  // before the focus is set.
  if (outer)
    data->focus_queue_state = 1;
  if (target->type == XIT_LIST) {
    PlaceCurrentRow(itf, target, notify != 0);
    if (!xi_itf_is_registered(itf)) {
      Moves().erase(itf);
      return 0;
    }
    DropDeleted(itf, old, target);
    if (!StillThere(itf, drawing_off))
      drawing_off = nullptr;
  }
  SetFocus(itf, old, target, drawing_off);
  state.drawing_off = nullptr;
  xi_native_focus_set(target);
  bool queued_ok = true;
  if (outer) {
    data->focus_queue_state = 2;
    queued_ok = RunQueue(itf);
  }
  if (!xi_itf_is_registered(itf)) {
    Moves().erase(itf);
    return 0;
  }
  if (notify)
    (void)Send(itf, XIE_FOCUS_DONE, nullptr, reason);
  xi_deferred_flush();
  if (xi_itf_is_registered(itf))
    xi_operations_run(itf);
  if (!xi_itf_is_registered(itf)) {
    Moves().erase(itf);
    return 0;
  }
  if (outer) {
    queued_ok = RunQueue(itf) && queued_ok;
    if (!xi_itf_is_registered(itf)) {
      Moves().erase(itf);
      return 0;
    }
    data->focus_queue_idle = 1;
    data->focus_queue_state = 0;
    Moves().erase(itf);
  }
  return queued_ok ? 1 : 0;
}

int16_t xi_focus_revalidate(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data)
    return 0;
  XI_OBJ* focus = data->focus;
  if (!focus || (focus->type != XIT_FIELD && focus->type != XIT_CELL && focus->type != XIT_SELF_DRAWN))
    return 1;
  if (data->focus_busy) {
    xi_raise(18901, 0);
    return 0;
  }
  data->focus_busy = 1;
  data->focus_busy_obj = focus;
  bool ok = true;
  if (focus->type == XIT_FIELD)
    ok = Send(itf, XIE_OFF_FIELD, focus, 0) && Send(itf, XIE_ON_FIELD, focus, 0);
  else if (focus->type == XIT_CELL)
    ok = Send(itf, XIE_OFF_CELL, focus, 0) && Send(itf, XIE_ON_CELL, focus, 0);
  if (!xi_itf_is_registered(itf))
    return 0;
  data->focus_busy = 0;
  xi_deferred_flush();
  return ok ? 1 : 0;
}

void xi_native_focus_set(XI_OBJ* object) {
  XI_ITF_DATA* data = Data(object);
  if (!data || !data->window)
    return;
  XinWindow* active = XinActiveWindowGet();
  // The native layer names the window of the focus widget: a native button of this interface has
  // the keyboard while its interface is the active one.
  if (active != data->window && XinWindowFrameGet(data->window) != active && !OwnsNativeButton(object->itf, active))
    return;
  if (object->type == XIT_BTN && object->v.btn->native)
    XinWindowFocusSet(object->v.btn->native);
  else if (object->type != XIT_SELF_DRAWN)
    XinWindowFocusSet(data->window);
}
