// The browser application's error routing (collected during the start, the
// outermost scope switching sinks, the flush), its single instance, the
// gateway without a link and the context's databases by name.
#include "client/browser/XiBrApplication.h"

#include "client/app/tests/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

//! A sink that writes down what reaches it and answers as told.
class RecordingSink : public XiErrorImp {
public:
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    lines.push_back(std::to_string(code) + ": " + message.GetText());
    return answer;
  }
  std::vector<std::string> lines;
  bool answer = true;
};

class XiBrApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    sink = new RecordingSink();
    handle = XiError(sink);
    application.SetErrorSink(handle);
  }

  XiBrApplication application;
  RecordingSink* sink = nullptr;
  XiError handle;
};

TEST_F(XiBrApplicationTest, TheLastOneMadeIsTheInstance) {
  EXPECT_EQ(XiBrApplication::Instance(), &application);
  {
    XiBrApplication second;
    EXPECT_EQ(XiBrApplication::Instance(), &second);
  }
  EXPECT_EQ(XiBrApplication::Instance(), nullptr);
}

TEST(XiBrApplicationStartTest, ErrorsBeforeTheFirstScopeAreCollected) {
  XiBrApplication application;
  (void)application.ReportError(110, XiString("early"));
  EXPECT_EQ(application.GetCollectedErrors()->EntryCount(), 1);
}

TEST_F(XiBrApplicationTest, OnlyTheOutermostScopeSwitchesTheSink) {
  (void)application.ReportError(101, XiString("shown at once"));
  application.EnterErrorScope();
  application.EnterErrorScope();
  (void)application.ReportError(102, XiString("collected"));
  application.LeaveErrorScope();
  (void)application.ReportError(103, XiString("still collected"));
  EXPECT_EQ(sink->lines, std::vector<std::string>{"101: shown at once"});
  EXPECT_TRUE(application.FlushCollectedErrors());
  EXPECT_EQ(sink->lines, (std::vector<std::string>{"101: shown at once", "102: collected", "103: still collected"}));
  EXPECT_EQ(application.GetCollectedErrors()->EntryCount(), 0);
  application.LeaveErrorScope();
  (void)application.ReportError(104, XiString("shown again"));
  EXPECT_EQ(sink->lines.back(), "104: shown again");
}

TEST_F(XiBrApplicationTest, AFlushWithNothingCollectedAnswersTrueAndShowsNothing) {
  application.EnterErrorScope();
  EXPECT_TRUE(application.FlushCollectedErrors());
  EXPECT_TRUE(sink->lines.empty());
  application.LeaveErrorScope();
}

TEST_F(XiBrApplicationTest, AFlushTheUserStopsAnswersFalse) {
  sink->answer = false;
  application.EnterErrorScope();
  (void)application.ReportError(105, XiString("stop here"));
  EXPECT_FALSE(application.FlushCollectedErrors());
  application.LeaveErrorScope();
}

TEST_F(XiBrApplicationTest, WithoutALinkTheGatewayHasNothing) {
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(4573, XiResKind::TextOnly);
  EXPECT_FALSE(application.IsConnected());
  EXPECT_FALSE(application.RoundTrip(writer.GetRoot()).IsSet());
  EXPECT_FALSE(application.TakePushedMessage().IsSet());
  EXPECT_TRUE(application.GetLinkText(XiString("Encrypt")).IsEmpty());
  EXPECT_TRUE(application.AllowsTextProjects());
}

TEST_F(XiBrApplicationTest, FindsTheMainProjectForNamesWithoutAKnownProject) {
  EXPECT_FALSE(application.FindProjectForName(XiString("")).IsSet());
  EXPECT_FALSE(application.FindProjectForName(XiString("other.Form")).IsSet());
}

TEST_F(XiBrApplicationTest, TheContextFindsDatabasesIgnoringCaseAndClosesThemAtTheEnd) {
  const apptest::OrdersDatabase orders(*application.GetContext());
  EXPECT_EQ(application.GetContext()->FindDatabase(XiString("ORDERS")).Get(), orders.database.Get());
  EXPECT_FALSE(application.GetContext()->FindDatabase(XiString("Sales")).IsSet());
  EXPECT_TRUE(application.End());
  EXPECT_FALSE(orders.database->IsOpen());
  EXPECT_EQ(application.GetContext()->GetDatabaseCount(), 0);
}

} // namespace
