// What the browser tests on a started offscreen host share: the host's start
// with a 600 by 800 main window in workbook mode and the framework's event
// handler, the interface layer made afresh, the host's end, a pump of the
// posted events, an operation that counts its runs when posted to an
// interface, and the two steps that build the window definitions of the tests.
#pragma once

#include "framework/app/XiApplication.h"
#include "framework/app/XiFrameworkState.h"
#include "resources/nodes/XiResSchema.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinHostState.h"
#include "xi/XiFontUse.h"
#include "xi/XiPrefs.h"

#include <QCoreApplication>

#include <cstdint>
#include <memory>

namespace browsertest {

inline void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

//! The keys typed into the native window, where its focus object takes them; the events they
//! post are pumped once all are typed.
inline void TypeKeys(XinWindow* window, const char* keys) {
  for (const char* key = keys; *key; ++key) {
    XinEvent native{};
    native.type = XinEventChar;
    native.key.key = static_cast<int16_t>(static_cast<unsigned char>(*key));
    xi_event(window, &native);
  }
  Pump();
}

//! The host started afresh, with the interface layer initialised again; null when the start failed.
inline std::unique_ptr<CROVEDOApp> StartHost() {
  static int argc = 1;
  static char name[] = "client_tests";
  static char* argv[] = {name, nullptr};
  XinHostReset();
  XiFrameworkReset();
  auto host = std::make_unique<CROVEDOApp>();
  const bool started = host->InitInstance(argc, argv, [](XinSystemSetup* setup) {
    static int32_t rect[4] = {0, 0, 600, 800};
    setup->initial_rect = rect;
    setup->title = "Browser test";
    setup->app_name = "KrBrowserTest";
    setup->event_handler = &XiApplication::TaskWindowEvent;
    setup->workbook_mode = 1;
  });
  if (!started)
    return nullptr;
  xi_term();
  xi_init_once();
  xi_pref_defaults_restore();
  return host;
}

//! Ends the host after the events still posted; the framework's state goes first.
inline void StopHost(std::unique_ptr<CROVEDOApp>& host) {
  Pump();
  XiFrameworkReset();
  host.reset();
  Pump();
}

//! An operation posted to an interface that counts its runs.
class CountedOperation : public XiOperationImp {
public:
  explicit CountedOperation(int* runs) : runs_(runs) {}
  void Execute() override { ++*runs_; }

private:
  int* runs_;
};

//! Adds a repeatable value element to a window definition.
inline void AddValueProperty(const XiResCompositeProperty& owner, const char* name, int32_t id, XiResKind kind) {
  const XiResProperty definition(new XiResPropertyImp(name, id, kind));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
}

//! Adds a repeatable composite element to a window definition and answers it.
inline XiResCompositeProperty AddCompositeProperty(const XiResCompositeProperty& owner, const char* name, int32_t id) {
  const XiResCompositeProperty definition(new XiResCompositePropertyImp(name, id));
  definition->SetMultiple(true);
  (void)owner->AddChild(definition, true);
  return definition;
}

//! A "Script" root holding the given statements alone (for actions read on their own).
inline XiResCompositeProperty MakeScriptRoot(const XiResCompositeProperty& statements) {
  const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
  (void)top->AddInclude(statements, 0);
  return top;
}

} // namespace browsertest
