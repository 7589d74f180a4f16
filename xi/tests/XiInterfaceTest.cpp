/*
 * Drives interfaces through their whole life against a test host: creation, event delivery, queued
 * operations, closing and clean-up. A test builds a definition, creates the interface, sends
 * native events through xi_event or pumps the host, and then reads the events the host recorded. A
 * script installed on the host runs inside the handler, which lets a test refuse, rewrite or
 * delete in the middle of a delivery. Creation events are deferred, so the state differs before
 * and after a pump or flush. The closing tests depend on comparing pointers without reading
 * through them once the interface is gone.
 */
#include "xi/XiInterface.h"

#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiDefs.h"
#include "xi/XiEvent.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiServices.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiFocus.h"
#include "xi/tests/XiTestHost.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <cstring>

namespace xiinterfacetest {

namespace {

// Holds the last error code raised. SetUp clears it, and a test expecting two errors in a row must
// clear it in between.
int32_t g_raised = 0;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised = code;
  return 0;
}

//! A started host; interfaces made through the recording handler.
class XiInterfaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    XinErrorHandlerSet(Record);
    g_raised = 0;
  }
  // Tests may have deleted their interfaces themselves, so the registry is asked before anything
  // is deleted. The pump comes before the error handler is removed, so errors raised by waiting
  // work still go to Record.
  void TearDown() override {
    for (XI_OBJ* itf : made_)
      if (xi_itf_is_registered(itf))
        xi_delete(itf);
    XiTestHost::Pump();
    XinErrorHandlerSet(nullptr);
    xi_pref_defaults_restore();
  }
  // The caller owns the result and may change it before handing it to Create. The default
  // rectangle is static so that its address stays valid after this returns.
  XI_OBJ_DEF* Definition(const XinRect* rect = nullptr) {
    static const XinRect kRect{40, 40, 240, 340};
    XI_OBJ_DEF* def = xi_create_itf_def(100, XiTestHost::Handler, rect ? rect : &kRect, "Interface", 0);
    auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
    itf->type_set = 1;
    itf->border_type = 3;
    itf->title_bar = 1;
    return def;
  }
  // Takes over the definition and frees it even when the creation fails. Only an interface that
  // was really made is remembered for TearDown.
  XI_OBJ* Create(XI_OBJ_DEF* def) {
    XI_OBJ* itf = xi_create(nullptr, def);
    xi_def_free(def);
    if (itf)
      made_.push_back(itf);
    return itf;
  }
  // Counts within the events recorded since the last clear, not since the interface was made.
  static size_t Count(int32_t type) {
    const std::vector<int32_t> types = XiTestHost::Types();
    return size_t(std::count(types.begin(), types.end(), type));
  }

  // Built before SetUp and destroyed after TearDown, so the host is there for every creation and
  // deletion in a test.
  XiTestHost host_;
  // May hold pointers to interfaces that are already gone; ask the registry before using an entry.
  std::vector<XI_OBJ*> made_;
};

TEST_F(XiInterfaceTest, ACreatedInterfaceIsBuiltAndGetsOneCreationEvent) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  XI_ITF_DATA* data = xi_itf_data(itf);
  ASSERT_NE(data->window, nullptr);
  EXPECT_EQ(xi_itf_from_window(data->window), itf);
  // State 2 means the creation event is still to come; after the pump below it reads 1.
  EXPECT_EQ(data->state, 2);
  EXPECT_EQ(data->focus, itf);
  const std::vector<int32_t> before = XiTestHost::Types();
  ASSERT_GE(before.size(), 2u);
  // One native event is recorded twice: as 1000 plus its type when the handler gets it first, and
  // as 1100 plus its type when it comes back as a left-over.
  EXPECT_EQ(before[0], 1000 + XinEventCreate);
  EXPECT_EQ(before[1], 1100 + XinEventCreate);
  // The creation event is deferred, so it must not show up before the pump.
  EXPECT_EQ(Count(XIE_INIT), 0u);
  XiTestHost::Pump();
  EXPECT_EQ(Count(XIE_INIT), 1u);
  EXPECT_EQ(data->state, 1);
  EXPECT_GT(data->fu_width, 0);
  EXPECT_GT(data->fu_height, 0);
}

TEST_F(XiInterfaceTest, EveryNativeEventReachesTheHandlerFirstAndLeftOversComeBack) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  XiTestHost::Pump();
  // Drops the creation's events, so that the exact comparison below sees the key alone.
  XiTestHost::Recorded().clear();
  XinEvent key{};
  key.type = XinEventChar;
  key.key.key = 'a';
  xi_event(xi_get_window(itf), &key);
  EXPECT_EQ(XiTestHost::Types(), (std::vector<int32_t>{1000 + XinEventChar, 1100 + XinEventChar}));
  // The flag is set in the caller's own event, although the handler refused nothing.
  EXPECT_EQ(key.refused, 1);
  EXPECT_EQ(xi_itf_data(itf)->last_key, 'a');
}

TEST_F(XiInterfaceTest, ARefusedKeyIsNotHandledButStillComesBackAsLeftOver) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  XiTestHost::Pump();
  XiTestHost::Recorded().clear();
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_XIN_EVENT && event->native.type == XinEventChar)
      event->refused = 1;
  };
  XinEvent key{};
  key.type = XinEventChar;
  key.key.key = 'b';
  xi_event(xi_get_window(itf), &key);
  EXPECT_EQ(XiTestHost::Types(), (std::vector<int32_t>{1000 + XinEventChar, 1100 + XinEventChar}));
  // The refusal stops the layer from storing the key, while the left-over event above is delivered
  // all the same.
  EXPECT_NE(xi_itf_data(itf)->last_key, 'b');
}

// Refusing everything must not keep an interface whose window has gone.
TEST_F(XiInterfaceTest, ARefusedDestroyEventStillFreesTheInterface) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  XiTestHost::Pump();
  // Fetched while the interface exists; after the destruction it serves only as a key for the
  // lookup.
  XinWindow* window = xi_get_window(itf);
  // Refuses the clean-up event as well, which must not hold up the freeing either.
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) { event->refused = 1; };
  XinWindowDestroy(window);
  XiTestHost::Pump();
  EXPECT_FALSE(xi_itf_is_registered(itf));
  EXPECT_EQ(xi_itf_from_window(window), nullptr);
  EXPECT_EQ(Count(XIE_CLEANUP), 1u);
}

TEST_F(XiInterfaceTest, AKeyRewrittenByTheHandlerIsTheOneTheLayerSees) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  XiTestHost::Pump();
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_XIN_EVENT && event->native.type == XinEventChar)
      event->native.key.key = 'z';
  };
  XinEvent key{};
  key.type = XinEventChar;
  key.key.key = 'c';
  xi_event(xi_get_window(itf), &key);
  // The change has to arrive in three places: the layer's own handling, the caller's event, and
  // the left-over event recorded last.
  EXPECT_EQ(xi_itf_data(itf)->last_key, 'z');
  EXPECT_EQ(key.key.key, 'z');
  EXPECT_EQ(XiTestHost::Recorded().back().event.native.key.key, 'z');
}

TEST_F(XiInterfaceTest, ARefusedCloseKeepsTheInterfaceAndAnAcceptedOneDeletesIt) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  XiTestHost::Pump();
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    // The refusal is put on the layer's XIE_CLOSE, not on the native event that led to it.
    if (event->type == XIE_CLOSE)
      event->refused = 1;
  };
  XinEvent close{};
  close.type = XinEventClose;
  xi_event(xi_get_window(itf), &close);
  XiTestHost::Pump();
  ASSERT_TRUE(xi_itf_is_registered(itf));
  EXPECT_EQ(Count(XIE_CLOSE), 1u);
  XiTestHost::Script() = nullptr;
  xi_event(xi_get_window(itf), &close);
  XiTestHost::Pump();
  EXPECT_FALSE(xi_itf_is_registered(itf));
  EXPECT_EQ(Count(XIE_CLEANUP), 1u);
}

TEST_F(XiInterfaceTest, DeletingInsideTheHandlerWaitsForTheOutermostDelivery) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  XiTestHost::Pump();
  XinWindow* window = xi_get_window(itf);
  bool registeredAfterDelete = false;
  XiTestHost::Script() = [&](XI_OBJ* target, XI_EVENT* event) {
    if (event->type == XIE_XIN_EVENT && event->native.type == XinEventChar) {
      EXPECT_EQ(xi_delete(target), 1);
      // Noted inside the handler, because this is the moment that matters: the delete has reported
      // success and the interface counts as closing, yet it stays registered until the delivery
      // has unwound.
      registeredAfterDelete = xi_itf_is_registered(target);
      EXPECT_EQ(xi_itf_closing_is(target), 1);
    }
  };
  XinEvent key{};
  key.type = XinEventChar;
  key.key.key = 'd';
  xi_event(window, &key);
  EXPECT_TRUE(registeredAfterDelete);
  XiTestHost::Pump();
  EXPECT_FALSE(xi_itf_is_registered(itf));
  const std::vector<int32_t> types = XiTestHost::Types();
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.back(), XIE_CLEANUP);
  // Nothing of the key after the delete: neither the layer's handling nor the left-over event.
  EXPECT_EQ(std::count(types.begin(), types.end(), 1100 + XinEventChar), 0);
}

TEST_F(XiInterfaceTest, AnInterfaceOnAnExistingWindowIsBuiltBeforeCreateReturns) {
  XinWindowDef native;
  std::memset(&native, 0, sizeof native);
  XinRect rect{20, 20, 220, 320};
  native.kind = XinDefDocument;
  native.border = 3;
  // The definition points at the local rectangle, which therefore has to live until
  // XinWindowCreate is done.
  native.rect = &rect;
  native.visible = 1;
  native.enabled = 1;
  // Events of this window must go through the layer from the start, as the interface is attached
  // to it only later.
  native.handler = xi_event;
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &native));
  XI_OBJ_DEF* def = Definition();
  // With a window given here, the interface takes that one over, as the lookup by window shows
  // below.
  static_cast<XI_INTERFACE_DEF*>(def->v)->native_window = window;
  XI_OBJ* itf = Create(def);
  ASSERT_NE(itf, nullptr);
  EXPECT_EQ(xi_itf_data(itf)->state, 2);
  EXPECT_EQ(xi_itf_from_window(window), itf);
  xi_deferred_flush();
  EXPECT_EQ(Count(XIE_INIT), 1u);
  // A second flush finds nothing left, so the count stays at one.
  xi_deferred_flush();
  EXPECT_EQ(Count(XIE_INIT), 1u);
}

TEST_F(XiInterfaceTest, AFlushStopsWhenTheCreatedInterfaceIsGone) {
  XI_OBJ* first = Create(Definition());
  ASSERT_NE(first, nullptr);
  // Gets the first interface's real creation event out of the way; the flush further down does the
  // same for the second. Only the two events queued by hand are then waiting.
  XiTestHost::Pump();
  XI_OBJ* second = Create(Definition());
  ASSERT_NE(second, nullptr);
  xi_deferred_flush();
  // Both creation events wait; the first one's handler closes the first interface for good.
  XI_EVENT init = xi_event_make(XIE_INIT, first);
  xi_event_defer(&init, first);
  XI_EVENT later = xi_event_make(XIE_INIT, second);
  xi_event_defer(&later, second);
  XiTestHost::Recorded().clear();
  XiTestHost::Script() = [&](XI_OBJ* target, XI_EVENT* event) {
    if (event->type == XIE_INIT && target == first) {
      // Destroying and pumping inside the handler makes the first interface vanish while the flush
      // is still under way.
      xi_itf_destroy(target);
      XiTestHost::Pump();
    }
  };
  // The flush delivers the first event, finds its interface gone and stops, so the event for the
  // second interface must not be recorded.
  xi_deferred_flush();
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    EXPECT_FALSE(recorded.event.type == XIE_INIT && recorded.itf == second);
}

// Logs its step number when run. Step 1 also appends step 2 to the very queue that is being worked
// through, so the runner has to cope with a queue that grows under it.
class Chained : public XiOperationImp {
public:
  Chained(XI_OBJ* itf, std::vector<int>* log, int step) : itf_(itf), log_(log), step_(step) {}
  void Execute() override {
    log_->push_back(step_);
    if (step_ == 1)
      xi_itf_data(itf_)->operations->push_back(XiOperation(new Chained(itf_, log_, 2)));
  }

private:
  XI_OBJ* itf_;
  std::vector<int>* log_;
  int step_;
};

TEST_F(XiInterfaceTest, AnOperationQueuedByAnOperationRunsInTheNextRound) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  // The operations keep a pointer to this log, so they must have run before it goes out of scope.
  std::vector<int> log;
  xi_itf_data(itf)->operations->push_back(XiOperation(new Chained(itf, &log, 1)));
  xi_itf_data(itf)->operations->push_back(XiOperation(new Chained(itf, &log, 3)));
  xi_operations_run(itf);
  // The first round runs 1 and 3. The 2 queued during step 1 waits for the second round, which
  // still belongs to the same call, so the queue ends empty.
  EXPECT_EQ(log, (std::vector<int>{1, 3, 2}));
  EXPECT_TRUE(xi_itf_data(itf)->operations->empty());
}

TEST_F(XiInterfaceTest, ThePointFindsTheNewestOfTwoOverlappingWindows) {
  XI_OBJ* older = Create(Definition());
  XI_OBJ* newer = Create(Definition());
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  XinRect outer{};
  ASSERT_NE(XinWindowOuterRectGet(xi_get_window(older), &outer), nullptr);
  // The middle of the older window, which the check below proves to lie in the newer one too.
  const XinPoint inside{(outer.top + outer.bottom) / 2, (outer.left + outer.right) / 2};
  XinRect newerOuter{};
  XinWindowOuterRectGet(xi_get_window(newer), &newerOuter);
  // Tabbed documents lie over each other.
  ASSERT_TRUE(newerOuter.top <= inside.v && inside.v < newerOuter.bottom && newerOuter.left <= inside.h &&
              inside.h < newerOuter.right);
  EXPECT_EQ(xi_itf_at_point(inside), newer);
  // A point outside both windows finds no interface.
  EXPECT_EQ(xi_itf_at_point(XinPoint{-5000, -5000}), nullptr);
}

TEST_F(XiInterfaceTest, ClosingQueriesRefuseObjectsThatAreNoInterfaces) {
  XI_OBJ_DEF* def = Definition();
  xi_add_rect_def(def, 5, nullptr, XI_ATR_VISIBLE, 0, 0);
  XI_OBJ* itf = Create(def);
  ASSERT_NE(itf, nullptr);
  EXPECT_EQ(xi_itf_closing_is(itf), 0);
  EXPECT_EQ(xi_itf_destroyed_is(itf), 0);
  // Object 5 is a rectangle inside the interface: the answer is 0, and error 20039 is raised.
  EXPECT_EQ(xi_itf_closing_is(xi_get_obj(itf, 5)), 0);
  EXPECT_EQ(g_raised, 20039);
  // Cleared so that the same code from the null query below cannot be mistaken for the earlier
  // one.
  g_raised = 0;
  xi_itf_destroyed_is(nullptr);
  EXPECT_EQ(g_raised, 20039);
}

TEST_F(XiInterfaceTest, UnregisteringAnUnknownWindowIsAnInternalError) {
  // Its address merely stands for a window that was never registered.
  int marker = 0;
  xi_itf_unregister(reinterpret_cast<XinWindow*>(&marker));
  EXPECT_EQ(g_raised, 20004);
}

TEST_F(XiInterfaceTest, TheApplicationDataHoldsTheInterfaceWhenAsked) {
  // Set ahead of the creation, since the window is inspected right after it; TearDown restores the
  // defaults.
  xi_set_pref(XI_PREF_ITF_APP_DATA, 1);
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  EXPECT_EQ(XinWindowAppDataGet(xi_get_window(itf)), reinterpret_cast<intptr_t>(itf));
}

} // namespace

namespace {

// Counts its runs in the test's own variable, which can still be read after the operation itself
// has been dropped.
class Counted : public XiOperationImp {
public:
  explicit Counted(int* runs) : runs_(runs) {}
  void Execute() override { ++*runs_; }

private:
  int* runs_;
};

TEST_F(XiInterfaceTest, AnAddedOperationRunsOnce) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  int runs = 0;
  xi_add_operation(itf, XiOperation(new Counted(&runs)));
  xi_operations_run(itf);
  // The first run took the operation off the queue, so this one must add nothing to the count.
  xi_operations_run(itf);
  EXPECT_EQ(runs, 1);
}

TEST_F(XiInterfaceTest, AFixedCursorIsKeptUntilItIsReleased) {
  XI_OBJ* itf = Create(Definition());
  ASSERT_NE(itf, nullptr);
  XI_ITF_DATA* data = xi_itf_data(itf);
  xi_set_cursor(itf, 1);
  EXPECT_EQ(data->cursor, 1);
  EXPECT_EQ(data->cursor_set, 1);
  // The last argument fixes the cursor with 1 and releases it with 0. While it is fixed,
  // xi_set_cursor has no effect.
  xi_fix_cursor(itf, 2, 1);
  EXPECT_EQ(data->cursor, 2);
  xi_set_cursor(itf, 1);
  EXPECT_EQ(data->cursor, 2); // fixed
  xi_fix_cursor(itf, 2, 0);
  xi_set_cursor(itf, 1);
  EXPECT_EQ(data->cursor, 1);
}

} // namespace

// --- a modal interface closed while it is being made ------------------------------

namespace {

//! Where the handler of a modal interface deletes it.
enum class CloseAt { kNativeCreation, kCreationEvent, kInItsLoop };

struct ModalCloseCase {
  const char* name;
  CloseAt at;
  // True by default, so that only the row for a plain window has to name it.
  bool modal = true;
};

class XiModalCloseTest : public XiInterfaceTest, public ::testing::WithParamInterface<ModalCloseCase> {};

// The modal loop runs inside xi_create: whenever the handler closes the interface,
// the window and the interface are gone before xi_create returns, and nothing of
// the layer may read them afterwards (the sanitizers report any such read).
TEST_P(XiModalCloseTest, TheCreationReturnsWithoutTouchingTheClosedInterface) {
  const ModalCloseCase& c = GetParam();
  XI_OBJ_DEF* def = Definition();
  // This option makes the interface modal, so that xi_create returns only after its loop has
  // ended.
  static_cast<XI_INTERFACE_DEF*>(def->v)->window_option_3 = c.modal ? 1 : 0;
  static const XinRect kButton{8, 8, 40, 80};
  xi_add_button_def(def, 7, &kButton, XI_ATR_VISIBLE | XI_ATR_ENABLED, "OK", 0);
  def->children[0]->tooltip = xi_tree_strdup("Closes", def->children[0]);
  bool deleted = false;
  // Filled by the handler, because xi_create has not returned yet while the modal loop runs and
  // the timer needs the interface.
  XI_OBJ* made = nullptr;
  auto close = [&](XI_OBJ* target) {
    // Set before the delete, so that events arriving because of it cannot start a second one.
    deleted = true;
    EXPECT_EQ(xi_delete(target), 1);
  };
  XiTestHost::Script() = [&](XI_OBJ* target, XI_EVENT* event) {
    if (deleted || event->type == XIE_CLEANUP)
      return;
    made = target;
    if ((c.at == CloseAt::kNativeCreation && event->type == XIE_XIN_EVENT && event->native.type == XinEventCreate) ||
        (c.at == CloseAt::kCreationEvent && event->type == XIE_INIT))
      close(target);
  };
  // In the loop: from a timer, once the interface is built.
  QTimer later;
  // The timer fires every 20 ms until stopped. The deleted flag is tested first, so a freed
  // interface is not read, and state 1 means the creation event has been delivered.
  QObject::connect(&later, &QTimer::timeout, [&] {
    if (!deleted && made && xi_itf_data(made)->state == 1)
      close(made);
  });
  if (c.at == CloseAt::kInItsLoop)
    later.start(20);
  // Called directly instead of through Create, so that TearDown's list never gets a pointer to an
  // interface that is already gone.
  XI_OBJ* itf = xi_create(nullptr, def);
  xi_def_free(def);
  later.stop();
  XiTestHost::Script() = nullptr;
  EXPECT_TRUE(deleted);
  // Only compared with null: the pointer reports success but no longer leads to an interface.
  EXPECT_NE(itf, nullptr) << "a modal interface counts as made once its loop has ended";
  EXPECT_FALSE(xi_itf_creation_pending());
  // The modal count must be balanced even when the interface was closed before its loop began.
  EXPECT_EQ(XinHost().modal_depth, 0);
  const std::vector<int32_t> types = XiTestHost::Types();
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(Count(XIE_CLEANUP), 1u);
  EXPECT_EQ(types.back(), XIE_CLEANUP) << "nothing reaches the handler after the clean-up";
  // Work still waiting must not produce a second clean-up event.
  XiTestHost::Pump();
  EXPECT_EQ(Count(XIE_CLEANUP), 1u);
}

const ModalCloseCase kModalCloseCases[] = {
    {"OnTheNativeCreationEvent", CloseAt::kNativeCreation},
    {"OnItsCreationEvent", CloseAt::kCreationEvent},
    {"InItsLoop", CloseAt::kInItsLoop},
    // The same holds for a window that is not modal: its creation event can close it too.
    {"NotModalOnTheNativeCreationEvent", CloseAt::kNativeCreation, false},
};

// gtest builds the test names from these strings, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, XiModalCloseTest, ::testing::ValuesIn(kModalCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One modal interface made inside another one's creation event: the inner one closes
// during its own creation, the outer one after the inner creation has returned.
TEST_F(XiInterfaceTest, AModalInterfaceMadeAndClosedInsideAnotherOnesCreationLeavesTheOuterOneIntact) {
  auto modal = [this] {
    XI_OBJ_DEF* def = Definition();
    static_cast<XI_INTERFACE_DEF*>(def->v)->window_option_3 = 1;
    return def;
  };
  XI_OBJ* outer = nullptr;
  XI_OBJ* inner = nullptr;
  XI_OBJ* innerMade = nullptr;
  // Called again from within itself: the first XIE_INIT sets outer and starts the inner creation,
  // whose own XIE_INIT then finds outer set and falls through to the second branch.
  XiTestHost::Script() = [&](XI_OBJ* target, XI_EVENT* event) {
    if (event->type != XIE_INIT)
      return;
    if (!outer) {
      outer = target;
      XI_OBJ_DEF* def = modal();
      // Comes back once the inner loop has ended, so the inner interface is already closed when
      // the outer one is checked.
      innerMade = xi_create(nullptr, def);
      xi_def_free(def);
      EXPECT_TRUE(xi_itf_is_registered(target)) << "the outer interface outlives the inner one";
      EXPECT_EQ(xi_delete(target), 1);
      return;
    }
    if (!inner) {
      inner = target;
      EXPECT_EQ(xi_delete(target), 1);
    }
  };
  XI_OBJ_DEF* def = modal();
  XI_OBJ* made = xi_create(nullptr, def);
  xi_def_free(def);
  XiTestHost::Script() = nullptr;
  EXPECT_NE(made, nullptr);
  EXPECT_NE(innerMade, nullptr);
  EXPECT_NE(inner, nullptr);
  // Both interfaces are gone by now; the two pointers are compared, not followed.
  EXPECT_EQ(outer, made);
  EXPECT_EQ(Count(XIE_CLEANUP), 2u);
  EXPECT_EQ(XinHost().modal_depth, 0);
  EXPECT_FALSE(xi_itf_creation_pending());
}

// Enter presses the button that currently holds the default mark, also after the mark moved.
TEST_F(XiInterfaceTest, EnterPressesTheCurrentDefaultButton) {
  XI_OBJ_DEF* def = Definition();
  XinRect rect{10, 10, 30, 80};
  XI_OBJ_DEF* first = xi_add_button_def(def, 1, &rect, XI_ATR_VISIBLE | XI_ATR_ENABLED, "A", 1);
  // Gives the first button the default mark that xi_set_default_button later moves to the second.
  static_cast<XI_BUTTON_DEF*>(first->v)->default_button = 1;
  rect = XinRect{40, 10, 60, 80};
  xi_add_button_def(def, 2, &rect, XI_ATR_VISIBLE | XI_ATR_ENABLED, "B2", 2);
  XI_OBJ* itf = Create(def);
  ASSERT_NE(itf, nullptr);
  XiTestHost::Pump();
  ASSERT_TRUE(xi_focus_set_quiet(itf)); // Enter on a focused button presses that one instead
  ASSERT_EQ(xi_itf_data(itf)->focus, itf);
  // Sends Enter and returns the cid of the first button pressed, 0 if none was, or -1 if the event
  // names no object. The record is cleared on entry, so each call sees only its own press.
  auto pressed = [itf] {
    XiTestHost::Recorded().clear();
    XinEvent enter{};
    enter.type = XinEventChar;
    enter.key.key = XinKeyEnter;
    xi_event(xi_get_window(itf), &enter);
    for (const XiRecordedEvent& seen : XiTestHost::Recorded())
      if (seen.event.type == XIE_BUTTON)
        return seen.event.object.obj ? seen.event.object.obj->cid : -1;
    return 0;
  };
  EXPECT_EQ(pressed(), 1);
  // Moves the mark at run time; the next Enter has to follow it instead of what the definition
  // said.
  ASSERT_EQ(xi_set_default_button(xi_get_obj(itf, 2), 1), 1);
  EXPECT_EQ(pressed(), 2);
}

} // namespace

}  // namespace xiinterfacetest
