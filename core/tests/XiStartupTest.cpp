#include "core/XiStartup.h"

#include "core/XiString.h"
#include "core/XiStringTableList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace xistartuptest {

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

void Late() { Log().push_back("late strings"); }
void StringsInit() { Log().push_back("strings"); }
void CoreFirst() {
  Log().push_back("core 1");
  // Registered while Run runs, for a stage ahead of the ones still waiting.
  XiStartup::AddInitialiser(XiStartupStage::Strings, &Late);
}
void CoreSecond() { Log().push_back("core 2"); }
void HostInit() { Log().push_back("host"); }

// Registered out of stage order on purpose.
XI_STARTUP_INITIALISER(XiStartupStage::Host, &HostInit);
XI_STARTUP_INITIALISER(XiStartupStage::Core, &CoreFirst);
XI_STARTUP_INITIALISER(XiStartupStage::Core, &CoreSecond);
XI_STARTUP_INITIALISER(XiStartupStage::Strings, &StringsInit);

TEST(XiStartup, RunsInitialisersByStageThenRegistrationOnce) {
  XiStartup::Run();
  const std::vector<std::string> expected{"strings", "core 1", "late strings", "core 2", "host"};
  EXPECT_EQ(Log(), expected);
  XiStartup::Run();
  EXPECT_EQ(Log(), expected) << "an initialiser runs only once";
}

TEST(XiStartup, DefaultStringsShareTheGlobalEmptyHeader) {
  XiStartup::Run();
  XiString first;
  XiString second;
  EXPECT_EQ(first.GetText(), second.GetText());
  EXPECT_EQ(first.GetCapacity(), 0);
}

struct Announcer {
  ~Announcer() { std::fputs("static ", stderr); }
};

// In a process of its own: the catalogue is empty at start-up, and the exit
// steps run newest first, interleaved with the destructors of statics.
void StartAndExit() {
  XiStartup::Run();
  XiString text;
  GetString(text, 621);
  if (XiStringTableList::Catalogue().Count() != 0 || text != "String #621") {
    std::fprintf(stderr, "catalogue at start-up: %d tables, '%s'", XiStringTableList::Catalogue().Count(),
                 text.GetText());
    std::_Exit(1);
  }
  (void)XiStartup::AddExitStep([] { std::fputs("step1 ", stderr); });
  static Announcer announcer;
  (void)XiStartup::AddExitStep([] {
    std::fputs("step2 ", stderr);
    (void)XiStartup::AddExitStep([] { std::fputs("inner ", stderr); });
  });
  std::exit(0);
}

TEST(XiStartupDeathTest, ExitStepsRunNewestFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartAndExit(), ::testing::ExitedWithCode(0), "step2 inner static step1");
}

} // namespace

}  // namespace xistartuptest
