/*
 * Checks an error object that puts the place from its file reference in front of a reported
 * message, keeps the result and hands it on to a target group. Clearing travels the same way, and
 * a target that refuses an error makes Report answer false. Without target and reference the
 * object works alone.
 */
#include "resources/nodes/XiErrorReference.h"

#include "core/XiErrorGroup.h"

#include <gtest/gtest.h>

namespace {

class XiErrorReferenceTest : public ::testing::Test {
protected:
  XiErrorGroup target{new XiErrorGroupImp(0)};
  // Declared after target, since members are initialised in declaration order and this initialiser
  // reads target.
  XiErrorReference error{
      new XiErrorReferenceImp(target, XiResErrorReference(new XiResFileReferenceImp("a.krr", 12, "")))};
};

TEST_F(XiErrorReferenceTest, ReportsTheDescribedMessageHereAndToTheTarget) {
  EXPECT_TRUE(error->Report(101, "Bad value"));
  EXPECT_EQ(error->GetCode(), 101);
  EXPECT_STREQ(error->GetMessage().GetText(), "Error in line 12 of file a.krr: Bad value");
  ASSERT_EQ(target->EntryCount(), 1);
  EXPECT_EQ(target->EntryAt(0)->GetCode(), 101);
  EXPECT_STREQ(target->EntryAt(0)->GetMessage().GetText(), "Error in line 12 of file a.krr: Bad value");
}

TEST_F(XiErrorReferenceTest, ClearingAlsoClearsTheTarget) {
  ASSERT_TRUE(error->Report(101, "Bad value"));
  error->Clear();
  EXPECT_EQ(error->GetCode(), 0);
  EXPECT_TRUE(error->GetMessage().IsEmpty());
  EXPECT_EQ(target->GetCode(), 0);
  EXPECT_EQ(target->EntryCount(), 0);
}

TEST(XiErrorReference, ATargetThatRefusesStopsTheReporter) {
  const XiErrorGroup full(new XiErrorGroupImp(1));
  const XiErrorReference error(new XiErrorReferenceImp(full, XiResErrorReference(new XiResErrorReferenceImp())));
  EXPECT_TRUE(error->Report(101, "first"));
  // The group was built with limit 1, so it refuses this error and adds a limit entry instead:
  // "first" plus that entry makes 2.
  EXPECT_FALSE(error->Report(101, "second"));
  EXPECT_STREQ(error->GetMessage().GetText(), "second") << "the reference object keeps the last error";
  EXPECT_EQ(full->EntryCount(), 2) << "one error and the limit entry";
}

TEST(XiErrorReference, WithoutTargetOrReferenceItIsAPlainErrorObject) {
  const XiErrorReference error(new XiErrorReferenceImp(XiError(), XiResErrorReference()));
  EXPECT_TRUE(error->Report(7, "as is"));
  EXPECT_STREQ(error->GetMessage().GetText(), "as is");
  error->Clear();
  EXPECT_FALSE(error->HasError());
}

} // namespace
