/*
 * Creates interfaces, ties each one to a native window, and keeps two process-wide lists: the
 * registry of windows with their interfaces, and the queue of events delivered later.
 * xi_itf_create fills the data block, then either attaches to a given window at once or makes one;
 * in the second case g_pending carries the interface into xi_itf_window_created, which finishes
 * the work while XinWindowCreate is still running. Both ways register the interface, create its
 * children and queue an XIE_INIT event, whose delivery by xi_deferred_flush leads to the initial
 * scrolling and focus. Handlers may destroy an interface, so pointers are checked against the
 * registry or a CreationWatch after such calls.
 */
#include "xi/XiInterface.h"

#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiErrors.h"
#include "xi/XiEvent.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiList.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiOperationImp)

namespace {

struct RegistryEntry {
  RegistryEntry* next;
  XinWindow* window;
  XI_OBJ* itf;
};

//! The private block the entries hang under; it lives while any entry does.
void* g_registryBlock = nullptr;
RegistryEntry* g_registry = nullptr;

// The interface is a plain pointer that keeps nothing alive, so an entry has to leave the queue
// before its interface is freed; xi_itf_unregister sees to that.
struct DeferredEntry {
  DeferredEntry* next;
  XI_OBJ* itf;
  XI_EVENT event;
};

DeferredEntry* g_deferred = nullptr;

//! The interface waiting for its window (one is made at a time).
struct PendingCreation {
  XI_OBJ* itf = nullptr;
  XI_OBJ_DEF* def = nullptr;
  XinRect rect{};
};
PendingCreation g_pending;
bool g_modalCreation = false;

//! An interface whose creation has not returned yet (nested when a modal loop creates more).
struct CreationWatch {
  XI_OBJ* itf;
  bool freed;
  CreationWatch* outer;
};
// Innermost creation first. The records live on the stack of MakeWindow, so each must be unlinked
// before that call returns.
CreationWatch* g_creations = nullptr;

XI_INTERFACE_DEF* ItfDef(XI_OBJ_DEF* def) {
  return static_cast<XI_INTERFACE_DEF*>(def->v);
}

// The order of the tests settles conflicts: with window_option_3 and window_option_1 both set the
// result is 2, the mode MakeWindow treats as modal.
int32_t WindowMode(const XI_INTERFACE_DEF* def) {
  if (def->window_option_3)
    return 2;
  if (def->window_option_1)
    return 1;
  if (def->window_option_2)
    return 3;
  if (def->window_option_4)
    return 4;
  return 0;
}

//! The window rectangle of a new interface.
XinRect WindowRectFor(XI_OBJ_DEF* def) {
  const XI_INTERFACE_DEF* itf = ItfDef(def);
  // A rectangle of no height gives just a position, and the size then comes from the definition.
  // With top and bottom 40 and left 30, a computed rectangle of 0, 0, 200, 300 (top, left, bottom,
  // right) becomes 40, 30, 240, 330.
  if (itf->rect && itf->rect->top != itf->rect->bottom)
    return *itf->rect;
  XinRect rect{};
  xi_get_def_rect(def, &rect);
  if (itf->rect) {
    xi_rect_offset(&rect, itf->rect->left, itf->rect->top);
    return rect;
  }
  // With no rectangle at all the window stands 12 pixels from the left; a computed 0 to 300
  // becomes 12 to 312, so the width is kept when the computed left is 0.
  rect.left = 12;
  rect.right += 12;
  return rect;
}

void SetExtent(XI_OBJ* itf, const XinRect& rect) {
  XI_ITF_DATA* data = itf->v.itf;
  XinPoint size{rect.bottom - rect.top, rect.right - rect.left};
  xi_pixel_to_fu(itf, &size, 1);
  xi_fu_point_round(&size);
  data->extent_v = size.v;
  data->extent_h = size.h;
}

// The event is queued, not sent, so the application's handler first runs in a later flush, when
// the children exist and window updates are no longer suspended.
void QueueCreationEvent(XI_OBJ* itf) {
  XI_EVENT event = xi_event_make(XIE_INIT, itf);
  xi_event_defer(&event, itf);
}

//! What both ways to a window share once the window is known.
void Bind(XI_OBJ* itf, XinWindow* window) {
  // FillData must have run before this, because the font handle is dereferenced here. The handle
  // itself may be empty, which gives a font size of 0.
  XI_ITF_DATA* data = itf->v.itf;
  data->window = window;
  XinWindowRectGet(window, &data->window_rect);
  data->font_size = *data->font ? (*data->font)->GetSize() : 0;
  xi_itf_register(window, itf);
  if (xi_get_pref(XI_PREF_ITF_APP_DATA))
    XinWindowAppDataSet(window, reinterpret_cast<intptr_t>(itf));
  if (data->scrollable)
    xi_itf_scroll_setup(itf, 0, 0, data->want_vscroll, data->want_hscroll);
}

// Runs before any window is bound, so the font and the form-unit sizes are in place by the time
// children are created.
void FillData(XI_OBJ* itf, XI_OBJ_DEF* def, const XinRect& rect) {
  const XI_INTERFACE_DEF* in = ItfDef(def);
  XI_ITF_DATA* data = itf->v.itf;
  data->native_value_3 = in->native_value_3;
  data->handler = in->event_handler;
  data->focus = itf;
  data->unpainted = 1;
  data->interface_option_1 = in->interface_option_1;
  data->interface_option_2 = in->interface_option_2;
  data->system_back_color = in->system_back_color;
  data->back_color = in->back_color;
  if (in->system_back_color)
    data->back_color = xi_get_pref(XI_PREF_3D_LOOK) ? int32_t(xi_get_pref(XI_PREF_ITF_FACE_COLOR))
                                                    : XinColorSystemGet(1);
  // The interface owns this copy and xi_itf_destroy destroys it; the definition's bitmap stays
  // untouched.
  data->bitmap = xi_bitmap_copy(in->back_bitmap);
  data->modal = in->window_option_3;
  data->char_widths = in->char_widths;
  data->state = 0;
  data->initial_focus_cid = in->initial_focus_cid;
  data->help_file = xi_tree_strdup(in->interface_text, data);
  data->native_value_7 = in->native_value_7;
  data->inserted_row = -1;
  XiFont font;
  xi_def_font(&font, def);
  data->font = new XiFont(font);
  data->fu_width = xi_font_width(font);
  data->fu_height = xi_font_height(font);
  data->want_vscroll = in->vertical_scroll_bar;
  data->want_hscroll = in->horizontal_scroll_bar;
  data->scrollable = in->scrollable;
  // The block is raw memory from XiTreeAlloc, where no constructor runs, so the vector and the
  // font handle are made with new and held by pointer.
  data->operations = new std::vector<XiOperation>();
  data->operations->reserve(10);
  data->focus_queue_idle = 1;
  data->enter_as_tab = in->enter_as_tab;
  data->enter_target = in->enter_target;
  data->edit_menu = in->edit_menu;
  data->menu_window = in->menu_window;
  // Comes last because the conversion to form units is given the interface, whose font sizes were
  // set above.
  SetExtent(itf, rect);
}

// The window already exists, so no creation call will come back through xi_itf_window_created;
// binding, children and the creation event are all handled here.
bool AttachToWindow(XI_OBJ* itf, XI_OBJ_DEF* def, const XinRect& rect) {
  const XI_INTERFACE_DEF* in = ItfDef(def);
  XI_ITF_DATA* data = itf->v.itf;
  XinWindow* window = in->native_window;
  XinWindowUpdateSuspend(window, 1);
  Bind(itf, window);
  xi_child_insert(itf, -1);
  xi_create_children(def, itf, 0);
  // Asks AfterCreation for one repaint of the window, which was there before the interface's
  // objects were.
  data->invalidate_once = 1;
  QueueCreationEvent(itf);
  data->state = 2;
  if (in->resize_native_window)
    XinWindowRectSet(window, &rect);
  XinWindowUpdateSuspend(window, 0);
  return true;
}

bool MakeWindow(XI_OBJ* itf, XI_OBJ_DEF* def, XinRect rect, bool* freed) {
  XI_INTERFACE_DEF* in = ItfDef(def);
  XI_ITF_DATA* data = itf->v.itf;
  const int32_t top = int32_t(xi_get_pref(XI_PREF_ITF_MIN_TOP)), left = int32_t(xi_get_pref(XI_PREF_ITF_MIN_LEFT));
  // The whole rectangle is shifted, so its size stays the same: with a least top of 20, a window
  // from 5 to 105 moves to 20 to 120.
  if (rect.top < top)
    xi_rect_offset(&rect, 0, top - rect.top);
  if (rect.left < left)
    xi_rect_offset(&rect, left - rect.left, 0);
  XinWindowDef window;
  std::memset(&window, 0, sizeof window);
  window.kind = XinDefDocument;
  window.border = in->type_set ? in->border_type : (in->sizable_default ? 2 : 3);
  window.parent = in->parent_window ? in->parent_window : XinMainWindowGet();
  window.id = itf->cid;
  XinRect place = rect;
  window.rect = &place;
  window.title = in->title;
  window.back_color = 0xFFFFFF;
  window.handler = xi_event;
  window.menu = in->menu;
  window.toolbars = in->toolbars;
  window.icon_file = in->icon_file;
  window.icon_id = in->icon_id;
  window.visible = in->visible;
  window.enabled = in->enabled;
  window.caption = in->title_bar;
  window.close_box = in->system_menu;
  window.help_box = in->no_size_boxes;
  // The minimize box gives way when no_size_boxes is set, the same flag that asks for the help
  // box.
  window.minimize_box = in->minimize_box && !in->no_size_boxes ? 1 : 0;
  window.no_maximize_box = in->no_maximize_box;
  window.start_maximized = in->start_maximized;
  // Maximized wins when the definition asks for both starting states.
  window.start_minimized = in->start_maximized ? 0 : in->start_minimized;
  window.dock_sides = in->dock_sides;
  window.dock_side = in->dock_side;
  window.dock_row = in->dock_row;
  window.dock_column = in->dock_column;
  window.centered = in->centered;
  window.host_value = in->host_value;
  window.sheet_tab = in->sheet_tab;
  window.top_level = in->on_screen;
  window.mode = WindowMode(in);
  window.app_data = def->user_data;
  const bool modal = window.mode == 2;
  // Must be set before XinWindowCreate, since xi_itf_window_created picks it up inside that call.
  // The rectangle stored is the shifted one.
  g_pending = PendingCreation{itf, def, rect};
  g_modalCreation = modal;
  // Linked before the creation because a modal loop runs inside it and may free the whole tree.
  // The flag sits on this stack frame, so it can still be read when the interface cannot.
  CreationWatch watch{itf, false, g_creations};
  g_creations = &watch;
  XinWindow* made = nullptr;
  const int16_t ok = XinWindowCreate(&made, &window);
  g_creations = watch.outer;
  g_modalCreation = false;
  // Also needed when the creation failed: otherwise the next window created would be bound to this
  // interface.
  g_pending = PendingCreation{};
  if (watch.freed) {
    // Closed during the creation or in its modal loop: the window and the tree are gone.
    *freed = true;
    return true;
  }
  // A modal creation returns after its loop has ended, so its result is not taken as a failure to
  // make the window.
  if (!ok && !modal)
    return false;
  // The creation event may already have been delivered inside the call, which sets state 1; that
  // must not be turned back to 2.
  if (xi_itf_is_registered(itf) && data->state != 1)
    data->state = 2;
  return true;
}

void FreeDeferred(DeferredEntry* entry) {
  XiTreeFree(entry);
}

//! The first creation event's follow-up: initial scrolling, repaint, initial focus.
void AfterCreation(XI_OBJ* itf) {
  XI_ITF_DATA* data = itf->v.itf;
  data->state = 1;
  // This covers lists directly under the interface, not those inside forms or containers. Each
  // list guards itself against a second scroll to its start.
  for (int16_t i = 0; i < itf->nbr_children; ++i) {
    XI_OBJ* child = itf->children[i];
    if (child->type == XIT_LIST && xi_obj_visible(child))
      xi_list_scroll_to_start(child);
  }
  XI_OBJ* first = xi_obj_search(itf, XI_SEARCH_INITIAL, 0);
  if (data->invalidate_once) {
    data->invalidate_once = 0;
    xi_invalidate(data->window, nullptr);
  }
  if (first)
    (void)xi_focus_move(first, 1, 0, 0, 8); // a refused initial focus leaves it on the interface
}

} // namespace

// There is no test for a window already present: a second entry would hide the older one in
// lookups, and one xi_itf_unregister call removes just the newer. If an allocation fails, nothing
// is linked.
void xi_itf_register(XinWindow* window, XI_OBJ* itf) {
  if (!g_registryBlock)
    g_registryBlock = XiTreeAlloc(1, nullptr);
  if (!g_registryBlock)
    return;
  auto* entry = static_cast<RegistryEntry*>(XiTreeAlloc(sizeof(RegistryEntry), g_registryBlock));
  if (!entry)
    return;
  *entry = RegistryEntry{g_registry, window, itf};
  g_registry = entry;
}

void xi_itf_unregister(XinWindow* window) {
  // Walking the links instead of the entries lets the head and a middle entry be removed in the
  // same way.
  for (RegistryEntry** link = &g_registry; *link; link = &(*link)->next) {
    RegistryEntry* entry = *link;
    if (entry->window != window)
      continue;
    *link = entry->next;
    // Has to come before the entry is freed, as it reads the interface from it. Queued events left
    // behind would point to an interface that is going away.
    xi_deferred_purge(entry->itf);
    XiTreeFree(entry);
    // The private block is the parent of the entries, so it is freed once the last one is gone;
    // the next registration makes a new one.
    if (!g_registry) {
      XiTreeFree(g_registryBlock);
      g_registryBlock = nullptr;
    }
    return;
  }
  xi_raise(20004, 1);
}

XI_OBJ* xi_itf_from_window(XinWindow* window) {
  if (!window)
    return nullptr;
  for (RegistryEntry* entry = g_registry; entry; entry = entry->next)
    if (entry->window == window)
      return entry->itf;
  return nullptr;
}

bool xi_window_is_registered(XinWindow* window) {
  return xi_itf_from_window(window) != nullptr;
}

// Compares the pointer without dereferencing it, so it can be asked about an interface that may
// already be freed. Code that has just run a handler relies on this.
bool xi_itf_is_registered(XI_OBJ* itf) {
  if (!itf)
    return false;
  for (RegistryEntry* entry = g_registry; entry; entry = entry->next)
    if (entry->itf == itf)
      return true;
  return false;
}

void xi_itf_each(void (*function)(XI_OBJ* itf, void* context), void* context) {
  // The function may unregister interfaces: collect them first.
  std::vector<XI_OBJ*> interfaces;
  for (RegistryEntry* entry = g_registry; entry; entry = entry->next)
    interfaces.push_back(entry->itf);
  // An earlier call may have destroyed an interface collected above, hence the test before each
  // call. Interfaces registered during the loop are not visited.
  for (XI_OBJ* itf : interfaces)
    if (xi_itf_is_registered(itf))
      function(itf, context);
}

// The search follows the order of registration, not the stacking of windows on the screen: where
// two windows overlap, the one registered last is returned.
XI_OBJ* xi_itf_at_point(const XinPoint& point) {
  for (RegistryEntry* entry = g_registry; entry; entry = entry->next) {
    XinRect outer{};
    if (XinWindowOuterRectGet(entry->window, &outer) && xi_rect_contains(outer, point.v, point.h))
      return entry->itf;
  }
  return nullptr;
}

void xi_event_defer(const XI_EVENT* event, XI_OBJ* itf) {
  auto* entry = static_cast<DeferredEntry*>(XiTreeAlloc(sizeof(DeferredEntry), nullptr));
  if (!entry)
    return;
  entry->itf = itf;
  entry->event = *event;
  // Points at the link to fill, so an empty queue needs no special case: the first link is
  // g_deferred itself.
  DeferredEntry** tail = &g_deferred;
  while (*tail)
    tail = &(*tail)->next;
  *tail = entry;
}

void xi_deferred_flush() {
  DeferredEntry* entry = g_deferred;
  // The queue is detached before delivery. Events deferred by a handler go into a new queue and
  // wait for the next flush, and a nested flush cannot deliver this round twice. xi_deferred_purge
  // likewise sees just the new queue.
  g_deferred = nullptr;
  while (entry) {
    DeferredEntry* next = entry->next;
    XI_OBJ* itf = entry->itf;
    if (entry->event.type == XIE_ROW_DELETE) {
      // A row deletion the list manager postponed while the focus moved: the row of the record goes now.
      XI_OBJ* list = entry->event.object.obj;
      // The list may have been deleted since the event was queued, so its liveness is tested
      // before its type or data is read; a list that is gone leaves the row at -1 and nothing is
      // deleted.
      LM_RECORD* lm = list && xi_obj_in_live_itf(list, itf) && list->type == XIT_LIST ? list->v.list->lm : nullptr;
      const int32_t row = lm ? lm_get_row_index(lm, entry->event.object.list.record) : -1;
      if (row >= 0)
        (void)lm_delete_row(lm, row); // always 1
    } else {
      (void)xi_event_send(itf, &entry->event); // a destroyed interface is caught below
    }
    // Noted now because the entry is freed before the answer is used.
    const bool creation = entry->event.type == XIE_INIT;
    FreeDeferred(entry);
    entry = next;
    if (!creation)
      continue;
    if (!xi_itf_is_registered(itf)) {
      while (entry) {
        next = entry->next;
        FreeDeferred(entry);
        entry = next;
      }
      return;
    }
    // Reached when the creation event has been delivered and its handler left the interface
    // registered.
    AfterCreation(itf);
  }
}

void xi_deferred_purge(XI_OBJ* itf) {
  for (DeferredEntry** link = &g_deferred; *link;) {
    DeferredEntry* entry = *link;
    if (entry->itf != itf) {
      // The link moves on just when the entry stays. After a removal it already leads to the
      // following entry, so neighbouring entries of the same interface are all dropped.
      link = &entry->next;
      continue;
    }
    *link = entry->next;
    FreeDeferred(entry);
  }
}

// Null or an object that is no interface raises 20039 and is answered with 0. xi_itf_closing_set
// and xi_itf_destroyed_is check their argument the same way.
int16_t xi_itf_closing_is(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data) {
    xi_raise(20039, 1);
    return 0;
  }
  return data->closing;
}

void xi_itf_closing_set(XI_OBJ* itf, int16_t closing) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data) {
    xi_raise(20039, 1);
    return;
  }
  data->closing = closing;
}

int16_t xi_itf_destroyed_is(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data) {
    xi_raise(20039, 1);
    return 0;
  }
  return data->destroyed;
}

int16_t xi_itf_unpainted_is(XinWindow* window) {
  // Unlike the calls above, an unknown or null window is an ordinary case here: it gives 0 and
  // raises nothing.
  XI_ITF_DATA* data = xi_itf_data(xi_itf_from_window(window));
  return data ? data->unpainted : 0;
}

void xi_itf_destroy(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  if (!data || !data->window)
    return;
  xi_bitmap_destroy(data->bitmap);
  // Cleared so that a later pass over the data block does not find a bitmap that is already
  // destroyed.
  data->bitmap = nullptr;
  XiFont font;
  XiFont::GetDefault(&font);
  // The default font is shared and outlives this interface, so a mapping tied to this window is
  // undone while the window still exists.
  if (font && font->GetNativeFont() && font->GetNativeFont()->window == data->window)
    XinFontUnmap(font->GetNativeFont());
  XinWindowEnable(data->window, 1);
  // Stays last: closing the window can take the tree with it, and data must not be read
  // afterwards.
  XinWindowDestroy(data->window);
}

void xi_itf_window_created(XinWindow* window) {
  XI_OBJ* itf = g_pending.itf;
  // A window created while no interface is waiting is none of this code's concern and is left
  // alone.
  if (!itf)
    return;
  g_modalCreation = false;
  XI_ITF_DATA* data = itf->v.itf;
  XinWindowUpdateSuspend(window, 1);
  data->window = window;
  // The visible part is the window less the fixed area: 400 pixels of height with fixed_v at 50
  // leave 350, which are then converted to form units and rounded.
  XinPoint visible{g_pending.rect.bottom - g_pending.rect.top - data->fixed_v,
                   g_pending.rect.right - g_pending.rect.left - data->fixed_h};
  xi_pixel_to_fu(itf, &visible, 1);
  xi_fu_point_round(&visible);
  data->visible_v = visible.v;
  data->visible_h = visible.h;
  Bind(itf, window);
  xi_child_insert(itf, -1);
  xi_create_children(g_pending.def, itf, 0);
  QueueCreationEvent(itf);
  XinWindowUpdateSuspend(window, 0);
  // Cleared here, not just when XinWindowCreate returns: a modal loop may run before that, and a
  // window made in it must not pick up this interface again. It comes after the children, which
  // still need the stored definition.
  g_pending = PendingCreation{};
}

bool xi_itf_creation_pending() {
  return g_pending.itf != nullptr;
}

void xi_operations_run(XI_OBJ* itf) {
  XI_ITF_DATA* data = xi_itf_data(itf);
  while (data && data->operations && !data->operations->empty()) {
    std::vector<XiOperation> round;
    round.reserve(10);
    // Swapping empties the interface's vector before anything runs, so an operation may add others
    // without disturbing the loop; those run in the next round. The local vector's handles keep
    // the current operations alive meanwhile.
    round.swap(*data->operations);
    for (XiOperation& operation : round)
      operation->Execute();
    // An operation may have destroyed the interface, and the loop condition would then read a
    // freed data block.
    if (!xi_itf_is_registered(itf))
      return;
  }
}

bool xi_itf_create(XI_OBJ* itf, XI_OBJ_DEF* def, bool* freed) {
  *freed = false;
  auto* data = static_cast<XI_ITF_DATA*>(XiTreeAlloc(sizeof(XI_ITF_DATA), itf));
  if (!data)
    return false;
  // Set before FillData and the window code, which reach the block through the interface.
  itf->v.itf = data;
  const XinRect rect = WindowRectFor(def);
  FillData(itf, def, rect);
  if (ItfDef(def)->native_window)
    return AttachToWindow(itf, def, rect);
  return MakeWindow(itf, def, rect, freed);
}

// Compares pointers and marks every matching creation, nested ones included. With no creation
// under way it does nothing.
void xi_itf_tree_freed(XI_OBJ* itf) {
  for (CreationWatch* watch = g_creations; watch; watch = watch->outer)
    if (watch->itf == itf)
      watch->freed = true;
}

// Null is accepted, so the result of xi_itf_from_window can be passed straight in. The type is
// tested before v.itf is read, as other object types use other members of v.
XI_ITF_DATA* xi_itf_data(XI_OBJ* object) {
  return object && object->type == XIT_ITF ? object->v.itf : nullptr;
}
