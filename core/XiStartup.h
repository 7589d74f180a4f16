// Start-up and exit of the program's globals, in one fixed order.
//
// Class ids number themselves during static initialisation (XI_DEFINE_IDENTITY)
// or at their first use, so every id is set before an object can ask for it.
// Every other global is made on first use (a function-local static), so it
// exists whenever it is first needed, in tests as in the program. On top of
// that, each unit that owns globals registers an initialiser that makes them;
// XiStartup::Run, called first thing in main before the host frame's
// application object is entered, runs the initialisers stage by stage (the
// string globals, then the message catalogue, then the rest of the core, then
// the layers above in the order they link) and within a stage in the order of
// registration, so the program builds its globals in the same order every time.
//
// Exit steps run when the process ends (after main returns, or at exit()),
// last registered first, interleaved with the destructors of function-local
// statics: whatever was made later is destroyed earlier, so the global empty
// string and the catalogue, made first, go last.
//
// A registrar in a unit that nothing else references is not linked from the
// static library; that is harmless, as the unit's globals are then unused too.
#pragma once

#include <cstdint>
#include <functional>

//! The order in which the initialisers of each layer run.
enum class XiStartupStage : int32_t {
  Strings,   //!< the global empty string
  Catalogue, //!< the message catalogue's list of string tables
  Core,      //!< the rest of the core
  Resources,
  Script,
  Database,
  Client,
  Interface,
  Host, //!< the host frame's objects, its application object among them
  Framework,
  Browser,
  Actions,
  Rules,
  Reports,
  Graphs,
  Editor,
  Testing,
};

class XiStartup {
public:
  using Initialiser = void (*)();

  //! Registers an initialiser for Run. Returns true, so a unit can register
  //! from the initialiser of a static flag (XI_STARTUP_INITIALISER).
  static bool AddInitialiser(XiStartupStage stage, Initialiser initialiser);
  //! Runs every registered initialiser that has not run yet, by stage and then
  //! in registration order; one registered meanwhile runs in the same call,
  //! at its stage's place among those still waiting.
  static void Run();
  //! Registers a step that runs when the process ends, last registered first.
  //! False (the step is dropped) when the C library takes no more exit steps.
  [[nodiscard]] static bool AddExitStep(std::function<void()> step);
};

#define XI_STARTUP_CONCAT_INNER(a, b) a##b
#define XI_STARTUP_CONCAT(a, b) XI_STARTUP_CONCAT_INNER(a, b)
//! Registers `initialiser` for `stage` during static initialisation.
#define XI_STARTUP_INITIALISER(stage, initialiser)                                                 \
  [[maybe_unused]] static const bool XI_STARTUP_CONCAT(xiStartupRegistered_, __LINE__) =           \
      XiStartup::AddInitialiser((stage), (initialiser))
