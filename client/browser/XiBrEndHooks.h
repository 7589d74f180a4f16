// What the layers above the core release when an application ends, without the core knowing
// their kinds: the unit that holds such state enters its release here when it first holds some
// (its registry or current value is made), and the application runs the hooks of each stage at
// its place. A hook is entered once; the hooks of a stage run in the order they were entered.
#pragma once

#include <cstdint>

enum class XiBrEndStage : uint8_t {
  //! In the application's destructor, before its windows are asked to close (the progress
  //! windows and print files that scripts left open).
  kBeforeWindows,
  //! In the application's destructor, after its menus went (a drop's rows and table).
  kAfterMenus,
  //! When the application's end is certain, before the host's consoles close (the consoles that
  //! scripts opened).
  kEndCertain,
  //! First of what ShutdownBrowserGlobals releases (the resource being edited, which holds its
  //! file and the project).
  kFirstGlobal,
  //! In ShutdownBrowserGlobals, after the global database scope went (the lists' selection tables).
  kGlobalTables,
};

using XiBrEndHook = void (*)();

//! Enters the hook under the stage; nothing when it is there already.
void XiBrAddEndHook(XiBrEndStage stage, XiBrEndHook hook);
//! Runs the hooks of the stage; a hook entered meanwhile runs next time.
void XiBrRunEndHooks(XiBrEndStage stage);
