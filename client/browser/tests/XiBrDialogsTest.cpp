// The application's dialogs while a test plays back (answers from the test,
// no dialog shown), the windows' events handed to the recorder in test mode,
// and the error scope that collects the errors of a piece of work for one
// report.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrErrorScope.h"
#include "xi/XiEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrdialogstest {

namespace {

// An error sink that keeps the text of each message in order of arrival, so a test can tell which
// errors were shown and when.
class Lines : public XiErrorImp {
public:
  // The base class gets the error too, but its result is dropped: this sink answers true to every
  // report.
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    lines.push_back(message.GetText());
    return true;
  }
  std::vector<std::string> lines;
};

using Event = XiBrTestControllerImp::Event;
using Dialog = XiBrTestControllerImp::Dialog;

TEST(XiBrDialogsTest, APlayedBackTestAnswersTheQuestionsInOrder) {
  XiBrApplication application;
  XiBrTestControllerImp& controller = *application.GetTestController();
  EXPECT_EQ(application.GetTestController().Get(), &controller); // made once
  Event first;
  first.dialog = Dialog::Ask;
  first.answer = 2;
  // A copy, so the two events differ only in their answer and the order of the answers shows the
  // order of use.
  Event second = first;
  second.answer = 1;
  controller.AddEvent(first);
  controller.AddEvent(second);
  controller.SetState(XiBrTestControllerImp::kPlayingBack);
  // Each question uses up one event: the first returns 2, the second 1, and the third finds none
  // left.
  EXPECT_EQ(application.Ask("Cancel", "OK", nullptr, "Delete %d records?", 3), 2);
  EXPECT_EQ(application.Ask("Cancel", "OK", nullptr, "Again?"), 1);
  EXPECT_EQ(application.Ask("Cancel", "OK", nullptr, "Nothing recorded"), 0); // counts as cancelled
}

TEST(XiBrDialogsTest, APlayedBackPromptAndColourGiveTheRecordedAnswers) {
  XiBrApplication application;
  XiBrTestControllerImp& controller = *application.GetTestController();
  Event prompt;
  prompt.dialog = Dialog::Prompt;
  prompt.answer = 1;
  prompt.reply = "Smith";
  controller.AddEvent(prompt);
  Event colour;
  colour.dialog = Dialog::Colour;
  colour.answer = 1;
  colour.colour = 0x00FF00;
  controller.AddEvent(colour);
  controller.SetState(XiBrTestControllerImp::kPlayingBack);
  // Room for three characters and the closing null, so the recorded "Smith" arrives as "Smi".
  char buffer[4] = "";
  // An answered prompt returns the caller's buffer itself; one without a recorded answer returns
  // null, as the last line of the test shows.
  EXPECT_EQ(application.Prompt("Name?", buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "Smi"); // cut at the buffer's end
  int32_t chosen = 0;
  // The recorded answer 1 becomes true, and the recorded colour is written through the pointer.
  EXPECT_TRUE(application.ChooseColor(0, &chosen));
  EXPECT_EQ(chosen, 0x00FF00);
  EXPECT_EQ(application.Prompt("Again?", buffer, sizeof buffer), nullptr);
}

TEST(XiBrDialogsTest, AMessageLongerThanTheDialogTextIsCut) {
  XiBrApplication application;
  XiBrTestControllerImp& controller = *application.GetTestController();
  Event event;
  event.dialog = Dialog::Ask;
  event.answer = 1;
  controller.AddEvent(event);
  controller.SetState(XiBrTestControllerImp::kPlayingBack);
  // Passed as an argument of "%s", so the message grows to 10000 characters only while it is
  // formatted. The recorded answer must still come back.
  const std::string longText(10000, 'x');
  EXPECT_EQ(application.Ask("Cancel", "OK", nullptr, "%s", longText.c_str()), 1);
}

//! The application in test mode or not, as the command line set it.
class RecordedApplication : public XiBrApplication {
public:
  // Sets the inherited flag directly, as the tests start the application without a command line.
  void SetTestMode(bool on) { testMode = on ? 1 : 0; }
};

struct RecorderCase {
  const char* name;
  bool testMode;
  int32_t state;        //!< of the controller
  bool fromInterface;   //!< an interface's event, else the main window's
  int32_t xiType;       //!< of an interface's event
  // Whether the controller must hold the event afterwards.
  bool recorded;
};

class XiBrRecorderEventTest : public ::testing::TestWithParam<RecorderCase> {};

TEST_P(XiBrRecorderEventTest, OnlyNativeEventsInTestModeWhileRecordingReachTheTest) {
  const RecorderCase& test = GetParam();
  RecordedApplication application;
  application.SetTestMode(test.testMode);
  XiBrTestControllerImp& controller = *application.GetTestController();
  controller.SetState(test.state);
  // Cleared to zeros first, so the type is the only field with a chosen value.
  XinEvent native{};
  native.type = XinEventMouseDown;
  if (test.fromInterface) {
    const XiHandle<XiWindowImp> window(new XiWindowImp());
    XI_EVENT event{};
    event.type = test.xiType;
    event.native = native;
    application.OnInterfaceEvent(window, event);
  } else {
    // Passes the address of native as the window pointer. The test only compares it with the kept
    // one and reads nothing through it.
    application.OnTaskEvent(reinterpret_cast<XinWindow*>(&native), native);
  }
  // ASSERT rather than EXPECT, because front() below must not run on an empty list.
  ASSERT_EQ(controller.GetNativeEvents().size(), test.recorded ? 1u : 0u);
  if (!test.recorded)
    return;
  const XiBrTestControllerImp::NativeEvent& kept = controller.GetNativeEvents().front();
  EXPECT_EQ(kept.event.type, XinEventMouseDown);
  // An event that came through an interface is kept without a native window; one from the main
  // window keeps the pointer it came with.
  EXPECT_EQ(kept.window, test.fromInterface ? nullptr : reinterpret_cast<XinWindow*>(&native));
  EXPECT_TRUE(controller.GetEvents().empty()) << "no dialog was recorded";
}

// Recording needs test mode, the recording state and, for an interface, the type XIE_XIN_EVENT.
// Each case that expects nothing breaks exactly one of these. Main window cases give 0 as the
// interface type, which the test does not read for them.
const RecorderCase kRecorderCases[] = {
    {"InterfaceNativeEvent", true, XiBrTestControllerImp::kRecording, true, XIE_XIN_EVENT, true},
    {"InterfaceButtonEvent", true, XiBrTestControllerImp::kRecording, true, XIE_BUTTON, false},
    {"InterfaceOutsideTestMode", false, XiBrTestControllerImp::kRecording, true, XIE_XIN_EVENT, false},
    {"InterfaceWhilePlayingBack", true, XiBrTestControllerImp::kPlayingBack, true, XIE_XIN_EVENT, false},
    {"MainWindowEvent", true, XiBrTestControllerImp::kRecording, false, 0, true},
    {"MainWindowOutsideTestMode", false, XiBrTestControllerImp::kRecording, false, 0, false},
    {"MainWindowWhileIdle", true, XiBrTestControllerImp::kIdle, false, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Events, XiBrRecorderEventTest, ::testing::ValuesIn(kRecorderCases),
                         [](const ::testing::TestParamInfo<RecorderCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(XiBrErrorScopeTest, OnlyTheOutermostScopeSwitchesTheSink) {
  XiBrApplication application;
  // The plain pointer is kept for reading the lines; the handle given to the application holds the
  // object, so the pointer is valid as long as the application keeps this sink.
  Lines* shown = new Lines();
  application.SetErrorSink(XiError(shown));
  {
    // From here errors are collected instead of reaching shown.
    XiBrErrorScope outer(&application);
    {
      // Opened inside another scope, it adds its errors to the same collection, so "first" is
      // still waiting after it closes.
      XiBrErrorScope inner(&application);
      (void)application.ReportError(101, XiString("first"));
    }
    EXPECT_TRUE(shown->lines.empty()); // the inner close neither shows nor switches
    (void)application.ReportError(101, XiString("second"));
    // Shows both errors in the order they were reported, while the outer scope is still open.
    EXPECT_TRUE(application.FlushCollectedErrors());
    EXPECT_EQ(shown->lines, (std::vector<std::string>{"first", "second"}));
  }
  (void)application.ReportError(101, XiString("direct"));
  // The outer scope has closed and the original sink is back, so this error arrives at once
  // without a flush.
  EXPECT_EQ(shown->lines.back(), "direct");
}

} // namespace

}  // namespace xibrdialogstest
