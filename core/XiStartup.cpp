#include "core/XiStartup.h"

#include "core/XiString.h"
#include "core/XiStringTableList.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct InitialiserRecord {
  XiStartupStage stage;
  XiStartup::Initialiser initialiser;
  bool done;
};

// Filled during static initialisation, from any unit: made on first use.
std::vector<InitialiserRecord>& Initialisers() {
  static std::vector<InitialiserRecord> records;
  return records;
}

// Never destroyed: exit steps and static destructors may still register or
// run steps after every ordinary static is gone.
std::vector<std::function<void()>>& ExitSteps() {
  static auto* steps = new std::vector<std::function<void()>>;
  return *steps;
}

// One of these is registered with the C library per exit step. The C library
// calls them last registered first, so each call runs the newest step left.
void RunNewestExitStep() {
  std::vector<std::function<void()>>& steps = ExitSteps();
  if (steps.empty())
    return;
  std::function<void()> step = std::move(steps.back());
  steps.pop_back();
  step();
}

// The next initialiser to run: the earliest registered of the lowest stage, or null.
InitialiserRecord* NextWaiting() {
  InitialiserRecord* next = nullptr;
  for (InitialiserRecord& record : Initialisers()) {
    if (!record.done && (!next || record.stage < next->stage))
      next = &record;
  }
  return next;
}

// The global empty string's header is made before any other string, so it is
// released after all of them.
void MakeStringGlobals() { (void)XiString(); }

// The catalogue is made before any string table, and destroyed after them all.
void MakeCatalogue() { (void)XiStringTableList::Catalogue(); }

} // namespace

XI_STARTUP_INITIALISER(XiStartupStage::Strings, &MakeStringGlobals);
XI_STARTUP_INITIALISER(XiStartupStage::Catalogue, &MakeCatalogue);

bool XiStartup::AddInitialiser(XiStartupStage stage, Initialiser initialiser) {
  if (initialiser)
    Initialisers().push_back({stage, initialiser, false});
  return true;
}

void XiStartup::Run() {
  while (InitialiserRecord* next = NextWaiting()) {
    // Marked first and called through a copy: the initialiser may register
    // others, which moves the records.
    next->done = true;
    Initialiser initialiser = next->initialiser;
    initialiser();
  }
}

bool XiStartup::AddExitStep(std::function<void()> step) {
  if (!step)
    return true;
  ExitSteps().push_back(std::move(step));
  if (std::atexit(&RunNewestExitStep) == 0)
    return true;
  ExitSteps().pop_back();
  return false;
}
