#include "core/XiErrorGroup.h"
#include "core/tests/XiErrorRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using errortest::GlobalSinkTest;
using errortest::Received;
using errortest::RecordingSinkImp;

std::vector<Received> Entries(const XiErrorGroup& group) {
  std::vector<Received> entries;
  for (int32_t index = 0; index < group->EntryCount(); ++index) {
    XiError entry = group->EntryAt(index);
    entries.push_back({entry->GetCode(), entry->GetMessage().GetText()});
  }
  return entries;
}

XiString Message(int number) { return XiString(("error " + std::to_string(number)).c_str()); }

TEST(XiErrorGroup, LimitThreeAcceptsThreeThenMarksTheLimitOnce) {
  XiErrorGroup group(new XiErrorGroupImp(3));
  const bool expected[] = {true, true, true, false, false, false};
  for (int number = 1; number <= 6; ++number)
    EXPECT_EQ(group->Report(number, Message(number)), expected[number - 1]) << "report " << number;
  EXPECT_EQ(Entries(group), (std::vector<Received>{{1, "error 1"},
                                                   {2, "error 2"},
                                                   {3, "error 3"},
                                                   {0, "Error limit exceeded"}}));
  EXPECT_EQ(group->GetCode(), 3) << "the group keeps its last accepted error";
  EXPECT_EQ(group->GetMessage(), "error 3");
}

TEST(XiErrorGroup, ClearEmptiesTheGroupAndResetsTheLimit) {
  XiErrorGroup group(new XiErrorGroupImp(3));
  for (int number = 1; number <= 5; ++number)
    group->Report(number, Message(number));
  group->Clear();
  EXPECT_EQ(group->EntryCount(), 0);
  EXPECT_EQ(group->GetCode(), 0);
  EXPECT_TRUE(group->GetMessage().IsEmpty());
  for (int number = 1; number <= 3; ++number)
    EXPECT_TRUE(group->Report(number, Message(number)));
  EXPECT_FALSE(group->Report(4, Message(4)));
  EXPECT_EQ(group->EntryCount(), 4);
}

TEST(XiErrorGroup, NoLimitAcceptsEverything) {
  for (int32_t limit : {0, -1}) {
    XiErrorGroup group(new XiErrorGroupImp(limit));
    for (int number = 1; number <= 25; ++number)
      EXPECT_TRUE(group->Report(number, Message(number))) << "limit " << limit;
    EXPECT_EQ(group->EntryCount(), 25);
    EXPECT_EQ(group->EntryAt(24)->GetMessage(), "error 25");
  }
}

TEST(XiErrorGroup, EntriesAreTheGroupsOwnPlainErrors) {
  XiErrorGroup group(new XiErrorGroupImp(0));
  XiError reporter(new XiErrorImp);
  reporter->Report(5, XiString("mine"));
  EXPECT_TRUE(reporter->ReportTo(group));
  XiError entry = group->EntryAt(0);
  EXPECT_TRUE(entry.NotEquals(reporter));
  EXPECT_TRUE(entry->IsKindOf(XiErrorImp::StaticClassId()));
  reporter->Report(6, XiString("changed later"));
  EXPECT_EQ(entry->GetCode(), 5);
}

TEST(XiErrorGroup, ReplayStopsAtTheFirstRefusalAndKeepsTheEntries) {
  XiErrorGroup group(new XiErrorGroupImp(0));
  for (int number = 1; number <= 3; ++number)
    group->Report(number, Message(number));
  auto* sinkImp = new RecordingSinkImp;
  sinkImp->refuse = 2;
  XiError sink(sinkImp);
  EXPECT_FALSE(group->ReportTo(sink));
  EXPECT_EQ(sinkImp->received, (std::vector<Received>{{1, "error 1"}, {2, "error 2"}}));
  EXPECT_EQ(group->EntryCount(), 3);
}

TEST(XiErrorGroup, ReplayOfEveryEntryAnswersTrue) {
  XiErrorGroup group(new XiErrorGroupImp(2));
  for (int number = 1; number <= 3; ++number)
    group->Report(number, Message(number));
  auto* sinkImp = new RecordingSinkImp;
  XiError sink(sinkImp);
  EXPECT_TRUE(group->ReportTo(sink));
  EXPECT_EQ(sinkImp->received, Entries(group)) << "entries only, the group's own error not again";
}

TEST(XiErrorGroup, ReplayOfAnEmptyGroupReportsNothing) {
  XiErrorGroup group(new XiErrorGroupImp(0));
  auto* sinkImp = new RecordingSinkImp;
  XiError sink(sinkImp);
  EXPECT_TRUE(group->ReportTo(sink));
  EXPECT_TRUE(sinkImp->received.empty());
  EXPECT_TRUE(group->ReportTo(XiError()));
}

TEST(XiErrorGroup, ReplayIntoAnEmptySinkFails) {
  XiErrorGroup group(new XiErrorGroupImp(0));
  group->Report(1, Message(1));
  EXPECT_FALSE(group->ReportTo(XiError()));
}

TEST(XiErrorGroup, ReplayIntoItselfEnds) {
  XiErrorGroup group(new XiErrorGroupImp(0));
  group->Report(1, Message(1));
  group->Report(2, Message(2));
  EXPECT_TRUE(group->ReportTo(group));
  EXPECT_EQ(group->EntryCount(), 4);
  EXPECT_EQ(group->EntryAt(3)->GetMessage(), "error 2");
}

// A sink that empties the group it is replayed from.
class ClearingSinkImp : public XiErrorImp {
public:
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    ++reports;
    group->Clear();
    return true;
  }
  XiErrorGroup group;
  int reports = 0;
};

TEST(XiErrorGroup, ReplayIntoASinkThatClearsTheGroupVisitsEveryEntry) {
  XiErrorGroup group(new XiErrorGroupImp(0));
  for (int number = 1; number <= 3; ++number)
    group->Report(number, Message(number));
  auto* sinkImp = new ClearingSinkImp;
  sinkImp->group = group;
  XiError sink(sinkImp);
  EXPECT_TRUE(group->ReportTo(sink));
  EXPECT_EQ(sinkImp->reports, 3);
  EXPECT_EQ(sink->GetCode(), 3);
  sinkImp->group = XiErrorGroup();
}

using XiErrorGroupGlobalSink = GlobalSinkTest;

TEST_F(XiErrorGroupGlobalSink, AcceptedErrorReachesTheGlobalSinkTwice) {
  XiErrorGroup group(new XiErrorGroupImp(1));
  group->Report(42, XiString("boom"));
  EXPECT_EQ(globalSink->received, (std::vector<Received>{{42, "boom"}, {42, "boom"}}));
  group->Report(43, XiString("refused"));
  group->Report(44, XiString("refused again"));
  EXPECT_EQ(globalSink->received,
            (std::vector<Received>{{42, "boom"}, {42, "boom"}, {0, "Error limit exceeded"}}));
}

TEST_F(XiErrorGroupGlobalSink, ReplayIsForwardedByThePlainSink) {
  XiErrorGroup group(new XiErrorGroupImp(0));
  group->Report(1, Message(1));
  globalSink->received.clear();
  EXPECT_TRUE(group->ReportTo(XiError(new XiErrorImp)));
  EXPECT_EQ(globalSink->received, (std::vector<Received>{{1, "error 1"}}));
}

TEST(XiErrorGroupAsGlobalSink, KeepsOneEntryPerErrorWithoutRecursion) {
  XiErrorGroup group(new XiErrorGroupImp(0));
  XiErrorImp::SetGlobalSink(group);
  group->Report(1, Message(1));
  XiError(new XiErrorImp)->Report(2, Message(2));
  EXPECT_EQ(Entries(group), (std::vector<Received>{{1, "error 1"}, {2, "error 2"}}));
  XiErrorImp::SetGlobalSink(XiError());
}

} // namespace
