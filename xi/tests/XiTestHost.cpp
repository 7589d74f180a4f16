/*
 * Starts and ends the application around a test and gives it an interface handler that can be
 * inspected. Events reach Handler, which records them and then runs the test's script; the Answer
 * functions are meant to be called from such a script to play a list's data source. The record and
 * the script are shared by the whole process, so both constructor and destructor clear them.
 */
#include "xi/tests/XiTestHost.h"

#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "xi/XiDefs.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/tests/XiTestApplication.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int g_argc = 1;
char g_name[] = "xi_tests";
char* g_argv[] = {g_name, nullptr};

void MainHandler(XinWindow*, XinEvent*) {}

void Registration(XinSystemSetup* setup) {
  // Static because the setup receives only the address, which must stay valid after this function
  // returns.
  static int32_t rect[4] = {0, 0, 600, 800};
  setup->initial_rect = rect;
  setup->title = "Interface test";
  setup->app_name = "KrXiTest";
  setup->event_handler = MainHandler;
  setup->workbook_mode = 1;
}

} // namespace

XiTestHost::XiTestHost() {
  XiTestApplication();
  XinHostReset();
  Recorded().clear();
  Script() = nullptr;
  app_ = std::make_unique<CROVEDOApp>();
  app_->InitInstance(g_argc, g_argv, Registration);
  // Each test starts from the layer's first initialisation, with a default font measured here.
  xi_term();
  xi_init_once();
  Pump();
}

XiTestHost::~XiTestHost() {
  // Dropped before the application goes: a script may capture a test's locals, and Pump below can
  // still deliver events to Handler. The record is cleared last for the same reason.
  Script() = nullptr;
  app_.reset();
  Pump();
  Recorded().clear();
}

std::vector<XiRecordedEvent>& XiTestHost::Recorded() {
  static std::vector<XiRecordedEvent> events;
  return events;
}

std::vector<int32_t> XiTestHost::Types() {
  std::vector<int32_t> types;
  for (const XiRecordedEvent& recorded : Recorded()) {
    const XI_EVENT& event = recorded.event;
    const bool native = event.type == XIE_XIN_EVENT || event.type == XIE_XIN_POST_EVENT;
    // Native type 5 becomes 1005 when it came as XIE_XIN_EVENT and 1105 as XIE_XIN_POST_EVENT;
    // other types stay as they are.
    types.push_back(native ? (event.type == XIE_XIN_EVENT ? 1000 : 1100) + event.native.type : event.type);
  }
  return types;
}

std::function<void(XI_OBJ*, XI_EVENT*)>& XiTestHost::Script() {
  static std::function<void(XI_OBJ*, XI_EVENT*)> script;
  return script;
}

void XiTestHost::Handler(XI_OBJ* itf, XI_EVENT* event) {
  // The copy is taken before the script runs, so changes the script makes to the event's own
  // fields do not show in the record.
  Recorded().push_back(XiRecordedEvent{itf, *event});
  if (Script())
    Script()(itf, event);
}

void XiTestHost::Pump() {
  // Handling one event can post another, so a few passes are made; the fixed number also ends when
  // events keep posting new ones.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

XI_OBJ* XiTestHost::CreateFrom(XI_OBJ_DEF*& def) {
  XI_OBJ* itf = xi_create(nullptr, def);
  xi_def_free(def);
  def = nullptr;
  Pump();
  return itf;
}

void XiTestHost::Close(XI_OBJ* itf) {
  Script() = nullptr;
  // A test may have had the interface deleted already; the registration tells whether the pointer
  // may still be passed on.
  if (itf && xi_itf_is_registered(itf))
    xi_delete(itf);
  Pump();
  XinErrorHandlerSet(nullptr);
  xi_pref_defaults_restore();
}

bool XiTestHost::AnswerNeighbourRecord(XI_EVENT* event, int32_t count) {
  if (event->type != XIE_GET_NEXT && event->type != XIE_GET_PREV)
    return false;
  LmRecordData& rec = event->object.list.callback->v.rec;
  const bool next = event->type == XIE_GET_NEXT;
  // With count 5, next after 4 gives 5 and next after 5 is refused; previous before 2 gives 1 and
  // previous before 1 is refused.
  if (next ? rec.ref_record >= count : rec.ref_record <= 1)
    event->refused = 1;
  else
    rec.record = rec.ref_record + (next ? 1 : -1);
  return true;
}

void XiTestHost::AnswerRecords(XI_EVENT* event, int32_t count) {
  if (event->type == XIE_CELL_REQUEST) {
    LmCellRequestData& cell = event->object.list.callback->v.cell;
    std::snprintf(cell.text, size_t(cell.buffer_size) + 1, "R%d", event->object.list.record);
    return;
  }
  // Relies on the request types being numbered without a gap in meaning from XIE_GET_FIRST to
  // XIE_GET_PREV.
  if (event->type < XIE_GET_FIRST || event->type > XIE_GET_PREV)
    return;
  LmRecordData& rec = event->object.list.callback->v.rec;
  switch (event->type) {
  case XIE_GET_FIRST: rec.record = 1; break;
  case XIE_GET_LAST: rec.record = count; break;
  case XIE_GET_PERCENT: event->object.list.callback->v.percent.percent = 0; break;
  case XIE_GET_NEXT:
  case XIE_GET_PREV: AnswerNeighbourRecord(event, count); break;
  default: break;
  }
}

XI_OBJ* XiTestHost::Cell(XI_OBJ* list, int32_t row, int32_t column) {
  XI_OBJ* cell = xi_list_cell_next(list->v.list);
  // Assigns the whole part, so nothing from an earlier use of the ring's record remains.
  cell->v.cell = XI_CELL_PART{row, column, 0};
  return cell;
}

// The font configuration library keeps caches for the process's life.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}
