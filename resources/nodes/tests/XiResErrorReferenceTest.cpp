/*
 * Checks the sentences that error references build around a message, and the memory pools their
 * objects come from. Describe's result depends on the shared string tables, so each text test
 * first either empties them, to get the built-in wording, or fills them with its own formats. It
 * then hands a message to a reference and compares the whole sentence.
 */
#include "resources/nodes/XiResErrorReference.h"

#include "resources/tests/ResTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DescribeCase {
  const char* what;
  XiResErrorReference reference;
  const char* expected;
};

TEST(XiResErrorReference, DescribeWithTheDefaultTexts) {
  ClearStringTables();
  const DescribeCase cases[] = {
      {"plain", XiResErrorReference(new XiResErrorReferenceImp()), "X"},
      {"file line", XiResErrorReference(new XiResFileReferenceImp("a.krr", 12, "")),
       "Error in line 12 of file a.krr: X"},
      {"resource", XiResErrorReference(new XiResFileReferenceImp("a.krr", -3, "Main")),
       "Error in resource Main, line -3 of file a.krr: X"},
      {"binary", XiResErrorReference(new XiResBinaryReferenceImp("cache.krb")), "Error in binary file cache.krb: X"},
  };
  for (const DescribeCase& c : cases)
    EXPECT_STREQ(c.reference->Describe("X").GetText(), c.expected) << c.what;
}

TEST(XiResErrorReference, DescribeWithTheCataloguesTexts) {
  // The arguments reach each format in a fixed order: line, file, message for 610; resource, line,
  // file, message for 768; file, message for 734. A reference without a resource name takes the
  // first.
  restest::CatalogueTexts texts({{610, "%ld@%s: %s"}, {768, "[%s] %ld %s %s"}, {734, "bin %s %s"}});
  const XiResErrorReference line(new XiResFileReferenceImp("a.krr", 2147483647, ""));
  EXPECT_STREQ(line->Describe("m").GetText(), "2147483647@a.krr: m");
  const XiResErrorReference resource(new XiResFileReferenceImp("b.krr", 5, "R"));
  EXPECT_STREQ(resource->Describe("m").GetText(), "[R] 5 b.krr m");
  const XiResErrorReference binary(new XiResBinaryReferenceImp("c.krb"));
  EXPECT_STREQ(binary->Describe("m").GetText(), "bin c.krb m");
}

TEST(XiResErrorReference, AMessageWithPercentSignsIsCarriedAsText) {
  ClearStringTables();
  // Both the file name and the message hold percent signs. They must travel as arguments, or %d
  // and %s would be read as conversions.
  const XiResErrorReference line(new XiResFileReferenceImp("a%d.krr", 1, ""));
  EXPECT_STREQ(line->Describe("100%s").GetText(), "Error in line 1 of file a%d.krr: 100%s");
}

TEST(XiResErrorReference, ReferencesComeFromTheirOwnPools) {
  // Both handles live to the end of the test, so the file pool still has a block given out when
  // InUse is asked.
  const XiResErrorReference file(new XiResFileReferenceImp("a", 1, ""));
  const XiResErrorReference binary(new XiResBinaryReferenceImp("b"));
  using FilePool = XiPooled<XiResFileReferenceImp, 200>;
  using BinaryPool = XiPooled<XiResBinaryReferenceImp, 200>;
  ASSERT_NE(FilePool::Pool(), nullptr);
  ASSERT_NE(BinaryPool::Pool(), nullptr);
  EXPECT_EQ(FilePool::Pool()->BlockSize(), sizeof(XiResFileReferenceImp));
  EXPECT_EQ(BinaryPool::Pool()->BlockSize(), sizeof(XiResBinaryReferenceImp));
  EXPECT_TRUE(FilePool::Pool()->InUse());
  EXPECT_FALSE(file->IsKindOf(XiResErrorReferenceImp::StaticClassId()));
}

} // namespace
