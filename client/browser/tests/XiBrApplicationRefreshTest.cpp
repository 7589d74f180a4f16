// The refresh offers the restart when a watched file changed: "Restart"
// starts the program again with this run's arguments as a vector (an
// argument with blanks stays one argument) and ends the application;
// "Ignore" stops the watching; a program that cannot start is shown and the
// change stays pending.
#include "client/browser/XiBrApplication.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Replaces each step of the restart that would reach outside the test (question, error box,
// program start, end) with one that records the call and gives a preset answer.
class RestartingApplication : public XiBrApplication {
public:
  // The first argument is the program itself, the rest are what a restart must pass on. The blank
  // and the quote are there because a list joined into one command line and split again would not
  // give them back unchanged.
  explicit RestartingApplication(bool programOnly = false) {
    arguments.Append(XiString("/opt/kr/krcorvel"));
    if (programOnly)
      return;
    for (const char* argument : {"--name", "two words", "a\"quote"})
      arguments.Append(XiString(argument));
  }
  int16_t Ask(const char* first, const char* second, const char* third, const char* format, ...) override {
    ++questions;
    // A missing button arrives as a null pointer, from which no std::string may be built. The
    // third is recorded as "(none)" so that a test can tell it from an empty label. The list holds
    // the last question only; questions counts them all.
    buttons = {first ? first : "", second ? second : "", third ? third : "(none)"};
    char text[512];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    question = text;
    // Calls Refresh while the outer Refresh still waits for this answer, as a nested event loop
    // could. If Refresh did not guard against it, the two would go on calling each other while the
    // change is pending.
    if (refreshWhileAsking)
      Refresh();
    return answer;
  }
  void ShowError(const char* format, ...) override {
    char text[512];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    errors.push_back(text);
  }
  bool StartProgramAtExit(const QString& program, const QStringList& programArguments, int& error) override {
    started.push_back(program);
    startedArguments = programArguments;
    // The code is set even when the start succeeds; the application is expected to show it only
    // after a false answer.
    error = 2;
    return starts;
  }
  // Only counts, so the test goes on after the application asked to end.
  void RequestApplicationEnd() override { ++ends; }

  // The number of the pressed button: 1 leads to "Restart", 2 to "Ignore".
  int16_t answer = 1;
  bool starts = true;
  bool refreshWhileAsking = false;
  std::vector<std::string> buttons;
  std::string question;
  int questions = 0;
  int ends = 0;
  std::vector<QString> started;
  QStringList startedArguments;
  std::vector<std::string> errors;
};

TEST(XiBrApplicationRefreshTest, WithoutAChangedFileNothingIsAsked) {
  RestartingApplication application;
  application.Refresh();
  EXPECT_EQ(application.questions, 0);
  EXPECT_TRUE(application.started.empty());
}

TEST(XiBrApplicationRefreshTest, RestartPassesTheArgumentsAsAVectorAndEndsTheApplication) {
  RestartingApplication application;
  application.NoteWatchedFileChanged(XiString("/p"), XiString("main.res"));
  application.Refresh();
  EXPECT_EQ(application.questions, 1);
  ASSERT_EQ(application.started.size(), 1u);
  EXPECT_EQ(application.started[0], "/opt/kr/krcorvel");
  // The program's name is split off: arguments holds four entries, the first becomes the program
  // to start and the remaining three are passed as they are.
  EXPECT_EQ(application.startedArguments, (QStringList{"--name", "two words", "a\"quote"}));
  EXPECT_EQ(application.ends, 1);
  // A successful restart also clears the pending change and turns the watching off, so a refresh
  // that still comes before the end does not ask a second time.
  EXPECT_FALSE(application.IsWatchedFileChanged());
  EXPECT_FALSE(application.WatchesFiles());
}

TEST(XiBrApplicationRefreshTest, AProgramThatCannotStartIsShownAndTheChangeStaysPending) {
  RestartingApplication application;
  application.starts = false;
  application.NoteWatchedFileChanged(XiString("/p"), XiString("main.res"));
  application.Refresh();
  ASSERT_EQ(application.errors.size(), 1u);
  EXPECT_EQ(application.errors[0], "Could not start executable '/opt/kr/krcorvel', error code 2.");
  EXPECT_EQ(application.ends, 0);
  EXPECT_TRUE(application.IsWatchedFileChanged());
  // The start failed and the change was left pending, so this second refresh finds it again and
  // puts the same question once more, which makes two.
  application.Refresh();
  EXPECT_EQ(application.questions, 2) << "the next refresh asks again";
}

TEST(XiBrApplicationRefreshTest, IgnoreStopsTheWatchingForTheRun) {
  RestartingApplication application;
  application.answer = 2;
  application.NoteWatchedFileChanged(XiString("/p"), XiString("main.res"));
  application.Refresh();
  EXPECT_TRUE(application.started.empty());
  EXPECT_FALSE(application.IsWatchedFileChanged());
  EXPECT_FALSE(application.WatchesFiles());
  // With watching off, the change is dropped when it is noted, not merely skipped by the next
  // refresh.
  application.NoteWatchedFileChanged(XiString("/p"), XiString("main.res"));
  EXPECT_FALSE(application.IsWatchedFileChanged()) << "nothing is recorded once watching is off";
}

TEST(XiBrApplicationRefreshTest, TheQuestionNamesTheFirstChangedFileFolderFirst) {
  RestartingApplication application;
  application.answer = 2;
  application.NoteWatchedFileChanged(XiString("/p"), XiString("main.res"));
  application.NoteWatchedFileChanged(XiString("/q"), XiString("other.res"));
  application.Refresh();
  // Two changes are pending, but the question names just the first one noted, as folder, slash and
  // file name.
  EXPECT_EQ(application.question, "The file /p/main.res changed. Restart the application?");
  EXPECT_EQ(application.buttons, (std::vector<std::string>{"Restart", "Ignore", "(none)"}));
}

TEST(XiBrApplicationRefreshTest, ARefreshAskedForWhileOneRunsDoesNotNest) {
  RestartingApplication application;
  application.answer = 2;
  application.refreshWhileAsking = true;
  application.NoteWatchedFileChanged(XiString("/p"), XiString("main.res"));
  // The outer refresh asks, and the question calls Refresh again, which returns without asking.
  // Then answer 2 clears the change, so the repeated pass finds nothing pending and the count
  // stays at 1.
  application.Refresh();
  EXPECT_EQ(application.questions, 1) << "the inner refresh only asks the running one to loop again";
  EXPECT_FALSE(application.IsWatchedFileChanged());
}

TEST(XiBrApplicationRefreshTest, OnlyTheProgramGivesAnEmptyArgumentList) {
  RestartingApplication application(true);
  application.NoteWatchedFileChanged(XiString("/p"), XiString("main.res"));
  application.Refresh();
  ASSERT_EQ(application.started.size(), 1u);
  EXPECT_TRUE(application.startedArguments.isEmpty());
}

TEST(XiBrApplicationRefreshTest, TheDefaultStartRefusesAMissingProgram) {
  RestartingApplication application;
  int error = 0;
  // The qualified name calls the base class's own version, past the recording override above. The
  // program does not exist, so nothing is started, and the system's error code must reach the
  // caller through error.
  EXPECT_FALSE(application.XiBrApplication::StartProgramAtExit("/nonexistent/krcorvel", {}, error));
  EXPECT_EQ(error, ENOENT);
}

} // namespace
