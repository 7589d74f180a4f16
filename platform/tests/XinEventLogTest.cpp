/*
 * Checks that reports reach an installed writer unchanged and that the writer's answer comes back
 * to the caller, then checks how an event's strings are joined into one syslog line.
 */
#include "platform/XinEventLog.h"

#include <gtest/gtest.h>

namespace {

// The writers are plain functions with no state of their own, so what they receive is kept here;
// SetUp empties it for each test.
std::vector<XinEvent> captured;

bool CaptureWriter(const XinEvent& event) {
  captured.push_back(event);
  return true;
}

bool RefusingWriter(const XinEvent&) { return false; }

class XinEventLog : public ::testing::Test {
protected:
  void SetUp() override { captured.clear(); }
  void TearDown() override { XinEventLogSetWriter(nullptr); }
};

TEST_F(XinEventLog, ReportGoesThroughTheInstalledWriter) {
  XinEventLogSetWriter(CaptureWriter);
  XinEvent event{"KestravaneCorvel", XinEventType::Information, 0, 0, {"first\n", "second"}};
  EXPECT_TRUE(XinEventLogReport(event));
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(captured[0].source, "KestravaneCorvel");
  EXPECT_EQ(captured[0].strings, (std::vector<std::string>{"first\n", "second"}));
}

TEST_F(XinEventLog, WriterThatCannotRegisterTheSourceAnswersFalse) {
  XinEventLogSetWriter(RefusingWriter);
  XinEvent event;
  event.source = "KestravaneCorvel";
  EXPECT_FALSE(XinEventLogReport(event));
}

TEST_F(XinEventLog, SyslogTextJoinsStringsWithoutTheirTrailingLineBreaks) {
  const XinEvent event{"s", XinEventType::Information, 0, 0,
                       {"Error opening app.log, code 2\n", "Error code 42, boom"}};
  EXPECT_EQ(XinEventLogText(event), "Error opening app.log, code 2 Error code 42, boom");
  // All three break characters after "a" go, but the empty string keeps its place between two
  // separators, hence the two blanks.
  EXPECT_EQ(XinEventLogText(XinEvent{"s", XinEventType::Information, 0, 0, {"a\r\n\n", "", "b"}}),
            "a  b");
}

} // namespace
