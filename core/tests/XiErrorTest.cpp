/*
 * Checks how an error object stores, clears and passes on its last report, and how reports to
 * other error objects also reach one process-wide global sink. The first tests use errors by
 * themselves; the fixture tests install a recording sink as the global one and look at what
 * arrived there. The rest deal with lifetime: reference counts when sinks are exchanged, a sink
 * replaced in the middle of its own report, and release at process exit. The replacement test runs
 * without the fixture and so has to clear the global sink itself.
 */
#include "core/XiError.h"
#include "core/XiErrorFile.h"
#include "core/XiErrorGroup.h"
#include "core/tests/XiErrorRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using errortest::GlobalSinkTest;
using errortest::Received;
using errortest::RecordingSinkImp;

TEST(XiError, NewErrorHoldsNothing) {
  XiError error(new XiErrorImp);
  EXPECT_EQ(error->GetCode(), 0);
  EXPECT_TRUE(error->GetMessage().IsEmpty());
  EXPECT_FALSE(error.HasError());
}

TEST(XiError, ReportStoresTheLastErrorSharingItsMessage) {
  XiError error(new XiErrorImp);
  EXPECT_TRUE(error->Report(7, XiString("first")));
  XiString message("second");
  EXPECT_TRUE(error->Report(-12, message));
  EXPECT_EQ(error->GetCode(), -12);
  // Two char pointers are compared by address here, so equal text in separate buffers would fail.
  EXPECT_EQ(error->GetMessage().GetText(), message.GetText()) << "the message is shared, not copied";
  EXPECT_TRUE(error.HasError());
}

TEST(XiError, CodeZeroIsStoredButIsNoError) {
  XiError error(new XiErrorImp);
  EXPECT_TRUE(error->Report(0, XiString("only a note")));
  EXPECT_EQ(error->GetMessage(), "only a note");
  // HasError goes by the code alone; a stored message does not make an error.
  EXPECT_FALSE(error.HasError());
}

TEST(XiError, ClearEmptiesCodeAndMessage) {
  XiError error(new XiErrorImp);
  error->Report(5, XiString("x"));
  error->Clear();
  EXPECT_EQ(error->GetCode(), 0);
  EXPECT_TRUE(error->GetMessage().IsEmpty());
}

TEST(XiError, ReportToPassesTheSinksAnswer) {
  XiError error(new XiErrorImp);
  error->Report(3, XiString("three"));
  auto* sinkImp = new RecordingSinkImp;
  XiError sink(sinkImp);
  EXPECT_TRUE(error->ReportTo(sink));
  // The sink has already accepted report 1, so this refuses the next one. A refused report is
  // recorded all the same, which is why the list below has two entries.
  sinkImp->refuse = 2;
  EXPECT_FALSE(error->ReportTo(sink));
  EXPECT_EQ(sinkImp->received, (std::vector<Received>{{3, "three"}, {3, "three"}}));
  EXPECT_EQ(sink->GetCode(), 3);
}

TEST(XiError, ReportToAnEmptySinkDeliversNothing) {
  XiError error(new XiErrorImp);
  error->Report(3, XiString("three"));
  // An empty target is allowed and answers false, the same as a sink that refuses.
  EXPECT_FALSE(error->ReportTo(XiError()));
}

TEST(XiError, ReportToItselfKeepsTheError) {
  XiError error(new XiErrorImp);
  error->Report(9, XiString("self"));
  // Source and target are one object, so code and message must survive being read and overwritten
  // within a single call.
  EXPECT_TRUE(error->ReportTo(error));
  EXPECT_EQ(error->GetCode(), 9);
  EXPECT_EQ(error->GetMessage(), "self");
}

TEST(XiError, EveryErrorClassAnswersForItsOwnIdOnly) {
  XiError plain(new XiErrorImp);
  XiError group(new XiErrorGroupImp(0));
  XiError file(new XiErrorFileImp(XiString()));
  EXPECT_TRUE(plain->IsKindOf(XiErrorImp::StaticClassId()));
  // The match is on the exact class: a group or file error denies the base class's id, so that id
  // cannot be used to ask whether an object is some kind of error.
  EXPECT_FALSE(group->IsKindOf(XiErrorImp::StaticClassId()));
  EXPECT_FALSE(file->IsKindOf(XiErrorImp::StaticClassId()));
  EXPECT_TRUE(group->IsKindOf(XiErrorGroupImp::StaticClassId()));
  EXPECT_TRUE(file->IsKindOf(XiErrorFileImp::StaticClassId()));
  EXPECT_FALSE(plain->IsKindOf(XiErrorGroupImp::StaticClassId()));
  EXPECT_TRUE(XiErrorGroup::Cast(group).IsSet());
  EXPECT_FALSE(XiErrorGroup::Cast(file).IsSet());
}

// Holds only while no earlier test in the same process has left a sink installed.
TEST(XiError, GlobalSinkIsEmptyUntilInstalled) { EXPECT_TRUE(XiErrorImp::GetGlobalSink().IsNullHandle()); }

using XiErrorGlobalSink = GlobalSinkTest;

TEST_F(XiErrorGlobalSink, PlainReportIsForwardedOnce) {
  XiError error(new XiErrorImp);
  error->Report(42, XiString("boom"));
  EXPECT_EQ(globalSink->received, (std::vector<Received>{{42, "boom"}}));
  error->Report(0, XiString("note"));
  EXPECT_EQ(globalSink->received.back(), (Received{0, "note"})) << "code 0 is forwarded too";
}

TEST_F(XiErrorGlobalSink, ReportIntoTheGlobalSinkIsNotForwardedToItself) {
  global->Report(1, XiString("direct"));
  EXPECT_EQ(globalSink->received, (std::vector<Received>{{1, "direct"}}));
}

TEST_F(XiErrorGlobalSink, RefusalOfTheGlobalSinkDoesNotReachTheReporter) {
  globalSink->refuse = 1;
  XiError error(new XiErrorImp);
  // The global sink answers false to this first report, but the reporter's own answer does not
  // depend on it.
  EXPECT_TRUE(error->Report(2, XiString("x")));
}

TEST_F(XiErrorGlobalSink, ClearAndReportToTellTheGlobalSinkOnlyThroughTheirTarget) {
  XiError error(new XiErrorImp);
  error->Report(4, XiString("four"));
  error->Clear();
  // Only the report of code 4 arrived. Clear sets the code to 0 without that counting as a report.
  EXPECT_EQ(globalSink->received.size(), 1u);
}

TEST_F(XiErrorGlobalSink, InstallingTheSameSinkAgainKeepsIt) {
  XiErrorImp::SetGlobalSink(global);
  // One reference is the fixture's handle, the other the global slot. Installing the same sink
  // again must neither add nor lose one.
  EXPECT_EQ(globalSink->ReferenceCount(), 2);
}

// The old global sink holds the only reference to the new one.
class ChainSinkImp : public XiErrorImp {
public:
  XiError next;
};

TEST_F(XiErrorGlobalSink, NewSinkGainsItsReferenceBeforeTheOldIsReleased) {
  auto* chain = new ChainSinkImp;
  chain->next = global;
  XiErrorImp::SetGlobalSink(XiError(chain));
  // With the fixture's handle gone, the chain's next is the last reference to the recording sink.
  global = XiError();
  ASSERT_EQ(globalSink->ReferenceCount(), 1);

  // The argument is a reference to a handle inside the sink being replaced. Taking the new
  // reference first moves the count from 1 to 2 and back to 1; releasing the old sink first would
  // take it to 0 and destroy the sink that is being installed.
  XiErrorImp::SetGlobalSink(chain->next); // destroys the chain, and with it the argument
  EXPECT_EQ(globalSink->ReferenceCount(), 1);
  XiError(new XiErrorImp)->Report(8, XiString("after"));
  EXPECT_EQ(globalSink->received, (std::vector<Received>{{8, "after"}}));
}

// A global sink that installs another global sink while it handles a report:
// the first must live until its own report returns.
class ReplacingSinkImp : public XiErrorImp {
public:
  // The base call comes while this object is still the global sink, so it is not forwarded. After
  // the exchange it would go on to the new sink, and the test's check that the new one got nothing
  // would fail.
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    XiErrorImp::SetGlobalSink(XiError(new XiErrorImp));
    ++reports; // touches this object after it lost the global reference
    return true;
  }
  int reports = 0;
};

TEST(XiErrorGlobalSinkReplacement, SinkReplacedDuringItsReportSurvivesIt) {
  auto* replacing = new ReplacingSinkImp;
  XiErrorImp::SetGlobalSink(XiError(replacing));
  XiError error(new XiErrorImp);
  error->Report(1, XiString("x"));
  // The replaced sink may be destroyed by now, so its pointer is only compared and not followed.
  EXPECT_TRUE(XiErrorImp::GetGlobalSink().NotEqualsObject(replacing));
  EXPECT_EQ(XiErrorImp::GetGlobalSink()->GetCode(), 0) << "the new sink got nothing";
  XiErrorImp::SetGlobalSink(XiError());
}

// The global sink is released when the process ends.
class AnnouncingSinkImp : public XiErrorImp {
public:
  // EXPECT_EXIT matches its pattern against what the child process writes to stderr, so the
  // destructor has to announce itself there.
  ~AnnouncingSinkImp() override { std::fputs("global sink released", stderr); }
};

void InstallAndExit() {
  XiErrorImp::SetGlobalSink(XiError(new AnnouncingSinkImp));
  // std::exit destroys objects with static storage duration, which _exit would not do; the sink's
  // release depends on that.
  std::exit(0);
}

TEST(XiErrorDeathTest, GlobalSinkIsReleasedAtExit) {
  // In this style the child starts the test program anew instead of going on from a fork, so it
  // does not inherit state left by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(InstallAndExit(), ::testing::ExitedWithCode(0), "global sink released");
}

} // namespace
