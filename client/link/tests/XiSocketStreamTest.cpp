/*
 * Checks how payload bytes become a message again. ReadArchiveMessage takes the bytes, an error
 * sink and a frame header, and gives an XiNetworkResource whose root holds the records, or nothing
 * when the payload is bad. The tests first read back what WriteArchive produced, then hand-made
 * payloads that are unusual but accepted, then a table of bad ones that must each be dropped with
 * a fitting report. The last test stands apart and covers the process's string table catalogue.
 */
#include "client/link/XiSocketStream.h"

#include "client/link/XiNetworkResource.h"
#include "client/link/tests/ArchiveTestSupport.h"
#include "core/XiBlob.h"
#include "core/XiStringTableList.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace xisocketstreamtest {

namespace {

using namespace linktest;
using namespace archivetest;

// GoogleTest makes a new fixture for each test, so each starts with an empty sink. Several Read
// calls within one test share it.
class XiSocketStreamTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InstallExpressions(); }

  XiNetworkResource Read(const QByteArray& payload) {
    // The two ids differ so that a reader mixing them up would be noticed.
    CorvelFrameHeader header;
    header.requestId = 7;
    header.answeredId = 3;
    return ReadArchiveMessage(payload, XiResBaseProperty(), sink, header);
  }

  // Dereferences the message at once, so a test must have asserted that it is not null.
  static XiResNode First(const XiNetworkResource& message) { return message->GetRoot()->ChildAt(0); }

  XiError sink{new XiErrorImp()};
};

TEST_F(XiSocketStreamTest, EveryKindReadsBackAsWritten) {
  XiResNodeWriter writer = NewMessage();
  ASSERT_TRUE(writer.Begin(1, XiResKind::String));
  // 300 characters are too many for the one-byte prefix, so this also reads the wider one: FF,
  // then 2C 01.
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText(std::string(300, 'q').c_str())));
  ASSERT_TRUE(writer.Begin(2, XiResKind::Composite));
  ASSERT_TRUE(writer.Begin(3, XiResKind::Long));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(-5)));
  (void)writer.End(2);
  ASSERT_TRUE(writer.Begin(5, XiResKind::Short));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromShort(-300)));
  ASSERT_TRUE(writer.Begin(6, XiResKind::Double));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromDouble(-0.25)));
  ASSERT_TRUE(writer.Begin(7, XiResKind::Bool));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromBool(1)));
  ASSERT_TRUE(writer.Begin(8, XiResKind::Binary));
  // The first byte is NUL, so the size has to be given.
  ASSERT_TRUE(writer.SetBinary(XiBlob(new XiBlobImp(3, "\x00\x01\xFF"))));
  ASSERT_TRUE(writer.Begin(9, XiResKind::Expression));
  ASSERT_TRUE(writer.SetExpression(XiExprIdentifierImp::Make(XiString("total"))));
  const XiNetworkResource message = Read(WriteArchive(writer.GetRoot()));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->GetRequestId(), 7);
  EXPECT_EQ(message->GetAnsweredId(), 3);
  const XiResNode& root = message->GetRoot();
  // Elements 1, 2, 5, 6, 7, 8 and 9 are the root's children. Element 3 is not counted, because it
  // was begun before End(2) and belongs to the composite.
  ASSERT_EQ(root->ChildCount(), 7);
  EXPECT_EQ(root->ChildAt(0)->GetValue().AsString().GetLength(), 300);
  ASSERT_EQ(root->ChildAt(1)->ChildCount(), 1);
  EXPECT_EQ(root->ChildAt(1)->ChildAt(0)->GetValue().AsLong(), -5);
  // The sign has to survive the two-byte form: -300 is stored as 0xFED4, which would read as 65236
  // if widened without its sign.
  EXPECT_EQ(root->ChildAt(2)->GetValue().AsLong(), -300);
  EXPECT_EQ(root->ChildAt(3)->GetValue().AsDouble(), -0.25);
  EXPECT_EQ(root->ChildAt(4)->GetValue().AsLong(), 1);
  EXPECT_EQ(root->ChildAt(5)->GetBinary()->GetSize(), 3);
  ASSERT_TRUE(root->ChildAt(6)->GetExpression());
}

TEST_F(XiSocketStreamTest, TheUtf16FormBecomesLatin1) {
  // FF, FFFE, then a one-byte prefix of 3 units: "é", "a", and a character outside Latin-1.
  const QByteArray payload = U32(4) + Bytes({4, 0xFF, 0xFE, 0xFF, 3, 0xE9, 0, 'a', 0, 0x3A, 0x26}) + kArchiveEnd;
  const XiNetworkResource message = Read(payload);
  ASSERT_TRUE(message);
  // The literal is split because a hex escape takes every hex digit after it, and the "a" would be
  // one. The third unit, 0x263A, has no Latin-1 byte and becomes a question mark.
  EXPECT_EQ(First(message)->GetValue().AsString().ToQByteArray(), QByteArray("\xE9" "a?"));
}

// A record of a kind above 10 reads no value: it is a node of its own id and
// kind, and the record after it is read from the next byte.
TEST_F(XiSocketStreamTest, ARecordOfAnUnknownKindIsANodeWithoutValue) {
  // 11 is the first number past the known kinds; 200 also has the top bit set, so it would turn
  // negative if the byte were read as signed.
  for (const int kind : {11, 200}) {
    SCOPED_TRACE(kind);
    const QByteArray payload =
        U32(1) + Bytes({4}) + Str("a") + U32(5) + Bytes({kind}) + U32(2) + Bytes({4}) + Str("x") + kArchiveEnd;
    const XiNetworkResource message = Read(payload);
    ASSERT_TRUE(message);
    const XiResNode& root = message->GetRoot();
    ASSERT_EQ(root->ChildCount(), 3);
    EXPECT_EQ(root->ChildAt(0)->GetValue().AsString().ToQByteArray(), "a");
    const XiResNode unknown = root->ChildAt(1);
    EXPECT_EQ(unknown->GetDefinition()->GetId(), 5);
    EXPECT_EQ(static_cast<int32_t>(unknown->GetDefinition()->GetKind()), kind);
    EXPECT_FALSE(unknown->GetValue());
    EXPECT_EQ(unknown->ChildCount(), 0);
    EXPECT_EQ(root->ChildAt(2)->GetDefinition()->GetId(), 2);
    EXPECT_EQ(root->ChildAt(2)->GetValue().AsString().ToQByteArray(), "x");
    EXPECT_FALSE(sink->HasError());
  }
}

// An unknown token is not treated like the bad payloads further down: the message is kept, and
// only the expression of that node is empty.
TEST_F(XiSocketStreamTest, AnUnknownTokenGivesNoExpression) {
  const QByteArray payload = U32(1) + Bytes({9, 40}) + kArchiveEnd;
  const XiNetworkResource message = Read(payload);
  ASSERT_TRUE(message);
  EXPECT_FALSE(First(message)->GetExpression());
}

TEST_F(XiSocketStreamTest, AnArgumentCountOfZeroOrLessGivesACallWithoutArguments) {
  // The count is a signed 16-bit number, so 0xFFFF is -1 and counts as no arguments. A positive
  // count that the bytes cannot hold is refused instead, as the 30000 in the table below.
  for (const uint16_t count : {uint16_t{0}, uint16_t{0xFFFF}}) {
    const QByteArray payload = U32(1) + Bytes({9, 10}) + Str("Now") + U16(count) + kArchiveEnd;
    const XiNetworkResource message = Read(payload);
    ASSERT_TRUE(message) << count;
    EXPECT_TRUE(First(message)->GetExpression()) << count;
  }
}

//! A payload that is bad input and the words its report must hold.
struct BadArchive {
  const char* name;
  QByteArray payload;
  // A fragment looked for anywhere in the report, so the rest of the wording may change.
  const char* reported;
};

// Apart from the first two rows, the payloads carry their end marker, so that the fault lies in
// the record and not in a missing end. The 64-bit length is the largest positive one,
// 0x7FFFFFFFFFFFFFFF, which would overflow if it were added to a position before being compared.
// The operator row has two empty operands (13), leaving only the 250 to object to.
const BadArchive kBadArchives[] = {
    {"CutInsideARecord", U32(1) + Bytes({6, 1, 2}), "cut short"},
    {"NoEndMarker", U32(1) + Bytes({4}) + Str("x"), "cut short"},
    {"TextLongerThanTheBytes", U32(1) + Bytes({4, 10, 'a'}) + kArchiveEnd, "text length"},
    {"SixtyFourBitTextLength",
     U32(1) + Bytes({4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + U32(0xFFFFFFFF) + U32(0x7FFFFFFF) + kArchiveEnd,
     "text length"},
    {"Utf16UnitsBeyondTheBytes", U32(1) + Bytes({4, 0xFF, 0xFE, 0xFF, 200, 'a', 0}) + kArchiveEnd, "text length"},
    {"Utf16MarkedTwice", U32(1) + Bytes({4, 0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 1, 'a', 0}) + kArchiveEnd, "twice"},
    {"BinaryCountBeyondTheBytes", U32(1) + Bytes({10}) + U32(0xFFFFFFF0) + Bytes({1, 2}) + kArchiveEnd, "binary count"},
    {"ArgumentCountBeyondTheBytes", U32(1) + Bytes({9, 10}) + Str("F") + U16(30000) + kArchiveEnd, "argument count"},
    {"OperatorOutsideTheTable", U32(1) + Bytes({9, 8, 250, 13, 13}) + kArchiveEnd, "operator"},
    {"DateOfSevenDigits", U32(1) + Bytes({9, 14}) + Str("2024022") + kArchiveEnd, "date"},
    {"InlineCallWithoutItsRecord", U32(1) + Bytes({9, 11}) + kArchiveEnd, "without its record"},
};

class XiSocketStreamBadInputTest : public ::testing::TestWithParam<BadArchive> {
protected:
  static void SetUpTestSuite() { InstallExpressions(); }
};

TEST_P(XiSocketStreamBadInputTest, DropsTheWholeMessageWithOneReport) {
  const XiError sink(new XiErrorImp());
  // The result is null as a whole; records read before the fault are not handed out.
  EXPECT_FALSE(ReadArchiveMessage(GetParam().payload, XiResBaseProperty(), sink, CorvelFrameHeader()));
  EXPECT_EQ(sink->GetCode(), 101);
  EXPECT_NE(sink->GetMessage().ToQString().indexOf(QString::fromLatin1(GetParam().reported)), -1)
      << sink->GetMessage().ToQString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Payloads, XiSocketStreamBadInputTest, ::testing::ValuesIn(kBadArchives),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XiSocketStreamDepthTest, NestingDeeperThanTheLimitIsRefused) {
  QByteArray payload;
  // The bound is inclusive, so one composite more than kMaxDepth is opened. None is closed, so the
  // report must name the nesting before the reader runs out of bytes.
  for (int level = 0; level <= XiSocketStreamImp::kMaxDepth; ++level)
    payload += U32(1) + Bytes({1});
  const XiError sink(new XiErrorImp());
  EXPECT_FALSE(ReadArchiveMessage(payload, XiResBaseProperty(), sink, CorvelFrameHeader()));
  EXPECT_NE(sink->GetMessage().ToQString().indexOf("nesting"), -1);
}

} // namespace

namespace {

// The smallest table that can be added: it answers the same text for any id.
class OneText : public XiStringTableBase {
public:
  XiString Lookup(int32_t) override { return XiString("text"); }
};

TEST(HasStringTablesTest, AnswersWhetherTheCatalogueHoldsATable) {
  // The catalogue outlives the test, so it is emptied before the first check and again at the end,
  // lest other tests find this table.
  ClearStringTables();
  EXPECT_FALSE(HasStringTables());
  XiStringTableList::Catalogue().Add(std::make_unique<OneText>());
  EXPECT_TRUE(HasStringTables());
  ClearStringTables();
}

} // namespace

}  // namespace xisocketstreamtest
