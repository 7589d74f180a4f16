/*
 * Checks the archive form of a message byte by byte. A test builds a node tree through
 * XiResNodeWriter, lets WriteArchive turn it into bytes and compares them with bytes put together
 * by hand. One parameterized test runs over a table whose rows pair a build function with the
 * record it must give. The separate tests take what a row does not express: a call with named
 * arguments, wide length prefixes, agreement with the test server's builder and reader, and items
 * the output must refuse.
 */
#include "client/link/XiSocketOutput.h"

#include "client/link/tests/ArchiveTestSupport.h"
#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprConvertToVariable.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"
#include "tools/appserver/KRAppServerArchive.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

namespace xisocketoutputtest {

namespace {

using namespace linktest;
using namespace archivetest;

// The low byte comes first, taken by shifts so that the result does not depend on the host's byte
// order. For 2.5 the bits are 0x4004000000000000, which gives six zero bytes, then 04 and 40.
QByteArray DoubleBytes(double number) {
  QByteArray bytes;
  const auto bits = std::bit_cast<uint64_t>(number);
  for (int index = 0; index < 8; ++index)
    bytes.append(static_cast<char>((bits >> (8 * index)) & 0xFF));
  return bytes;
}

// One row: build adds its elements to a fresh message root, and expected holds their bytes without
// the marker that closes the root, because the test appends it.
struct ArchiveCase {
  const char* name;
  std::function<void(XiResNodeWriter&)> build;
  QByteArray expected;
};

class XiSocketOutputElementTest : public ::testing::TestWithParam<ArchiveCase> {
protected:
  static void SetUpTestSuite() { InstallExpressions(); }
};

TEST_P(XiSocketOutputElementTest, WritesTheRecordAndTheEndMarker) {
  XiResNodeWriter writer = NewMessage();
  GetParam().build(writer);
  bool ok = false;
  // EmptyComposite has a marker of its own in expected, so its full payload ends in two: one for
  // the composite, one for the root.
  EXPECT_EQ(WriteArchive(writer.GetRoot(), &ok), GetParam().expected + kArchiveEnd);
  EXPECT_TRUE(ok);
}

// These two lengths sit on either side of the switch in prefix. 254 still fits one byte, while 255
// does not, because the byte FF announces a wider count.
const std::string k254(254, 'a');
const std::string k255(255, 'b');

// A record is a four-byte id with the low byte first, one byte for the kind, then the value. In
// the first row 4547 is 0x11C3, hence C3 11 00 00, then kind 4, the length 3 and the letters.
const ArchiveCase kArchiveCases[] = {
    {"StringOfTheHandshake", [](XiResNodeWriter& w) { Value(w, 4547, XiResKind::String, XiValue::InitFromText("app")); },
     Bytes({0xC3, 0x11, 0, 0, 4, 3, 'a', 'p', 'p'})},
    {"EmptyComposite",
     [](XiResNodeWriter& w) {
       // A failed ASSERT leaves only the lambda, so the test still goes on to compare the bytes.
       ASSERT_TRUE(w.Begin(4551, XiResKind::Composite));
       (void)w.End(4551);
     },
     U32(4551) + Bytes({1}) + kArchiveEnd},
    {"Name", [](XiResNodeWriter& w) { Value(w, 5, XiResKind::Name, XiValue::InitFromText("n")); },
     U32(5) + Bytes({2}) + Str("n")},
    {"Text254HasAOneBytePrefix",
     [](XiResNodeWriter& w) { Value(w, 5, XiResKind::String, XiValue::InitFromText(k254.c_str())); },
     U32(5) + Bytes({4, 0xFE}) + QByteArray(k254.data(), 254)},
    {"Text255HasAWordPrefix",
     [](XiResNodeWriter& w) { Value(w, 5, XiResKind::String, XiValue::InitFromText(k255.c_str())); },
     U32(5) + Bytes({4, 0xFF, 0xFF, 0x00}) + QByteArray(k255.data(), 255)},
    {"Keyword", [](XiResNodeWriter& w) { Value(w, 6, XiResKind::Keyword, XiValue::InitFromLong(3)); },
     U32(6) + Bytes({3}) + U16(3)},
    {"Short", [](XiResNodeWriter& w) { Value(w, 7, XiResKind::Short, XiValue::InitFromShort(-2)); },
     U32(7) + Bytes({5}) + U16(0xFFFE)},
    {"Long", [](XiResNodeWriter& w) { Value(w, 8, XiResKind::Long, XiValue::InitFromLong(-70000)); },
     U32(8) + Bytes({6}) + U32(static_cast<uint32_t>(-70000))},
    {"DoubleIsEightBytes", [](XiResNodeWriter& w) { Value(w, 9, XiResKind::Double, XiValue::InitFromDouble(2.5)); },
     U32(9) + Bytes({7}) + DoubleBytes(2.5)},
    {"BooleanTrueIsTheByteOne", [](XiResNodeWriter& w) { Value(w, 10, XiResKind::Bool, XiValue::InitFromBool(1)); },
     U32(10) + Bytes({8, 1})},
    {"Binary",
     [](XiResNodeWriter& w) {
       ASSERT_TRUE(w.Begin(11, XiResKind::Binary));
       // The size is passed explicitly because the data has a NUL in the middle, where a length
       // found by searching for the terminator would stop.
       ASSERT_TRUE(w.SetBinary(XiBlob(new XiBlobImp(3, "\x01\x00\x02"))));
     },
     U32(11) + Bytes({10}) + U32(3) + Bytes({1, 0, 2})},
    {"NoExpressionIsToken13", [](XiResNodeWriter& w) { Expression(w, 12, XiExpr()); }, U32(12) + Bytes({9, 13})},
    {"Identifier", [](XiResNodeWriter& w) { Expression(w, 12, Name("x")); }, U32(12) + Bytes({9, 0}) + Str("x")},
    {"ShortLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(XiValue::InitFromShort(4))); },
     U32(12) + Bytes({9, 2}) + U16(4)},
    {"LongLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(XiValue::InitFromLong(5))); },
     U32(12) + Bytes({9, 3}) + U32(5)},
    {"DoubleLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(XiValue::InitFromDouble(0.5))); },
     U32(12) + Bytes({9, 5}) + DoubleBytes(0.5)},
    {"DateLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(DateOf("20240229"))); },
     U32(12) + Bytes({9, 14}) + Str("20240229")},
    {"Sum",
     [](XiResNodeWriter& w) {
       // The form is prefix: 9 is the record's kind, 8 the binary node, 14 the operator, then the
       // left operand (3 and its long) and the right one (0 and its name). The 14 here is an
       // operator number; at the start of an expression the same number marks a date.
       Expression(w, 12, XiExprBinaryImp::Make(XiExprOperator::Add, Literal(XiValue::InitFromLong(1)), Name("x")));
     },
     U32(12) + Bytes({9, 8, 14, 3}) + U32(1) + Bytes({0}) + Str("x")},
    {"ConvertToVariable", [](XiResNodeWriter& w) { Expression(w, 12, XiExprConvertToVariableImp::Make(Name("v"))); },
     U32(12) + Bytes({9, 7, 45, 0}) + Str("v")},
    {"Conditional",
     [](XiResNodeWriter& w) {
       // The three operands follow the operator in the order Make takes them: condition, first
       // branch, second branch.
       Expression(w, 12, XiExprTernaryImp::Make(XiExprOperator::Conditional, Name("c"), Name("a"), Name("b")));
     },
     U32(12) + Bytes({9, 9, 31, 0}) + Str("c") + Bytes({0}) + Str("a") + Bytes({0}) + Str("b")},
};

INSTANTIATE_TEST_SUITE_P(Kinds, XiSocketOutputElementTest, ::testing::ValuesIn(kArchiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XiSocketOutputTest, CallByNameWritesASixteenBitCountAndItsArgumentsByName) {
  InstallExpressions();
  // The call is itself a small node tree: the definition "Max" has one parameter "first", and the
  // node created from that parameter's definition carries the literal. The name written before the
  // argument is the one in this definition.
  const XiResCompositeProperty callDefinition(new XiResCompositePropertyImp("Max", -1));
  const XiResNode call = XiResNodeImp::Create(callDefinition, 0, false);
  const XiResBaseProperty argument(new XiResPropertyImp("first", 1, XiResKind::Expression));
  (void)callDefinition->AddChild(argument, false);
  const XiResNode node = XiResNodeImp::Create(argument, 1, false);
  ASSERT_TRUE(node->SetExpression(Literal(XiValue::InitFromLong(2))));
  ASSERT_TRUE(call->AddChild(node, true));
  XiResNodeWriter writer = NewMessage();
  Expression(writer, 12, XiExprFactory::MakeCallByName(XiString("Max"), call, false));
  // After the token 10 come the function's name, the count in two bytes, and for each argument its
  // name followed by its expression, here 3 for a long and the value 2.
  EXPECT_EQ(WriteArchive(writer.GetRoot()),
            U32(12) + Bytes({9, 10}) + Str("Max") + U16(1) + Str("first") + Bytes({3}) + U32(2) + kArchiveEnd);
}

TEST(XiSocketOutputTest, LongTextsTakeTheWiderPrefixes) {
  QByteArray bytes;
  XiArchiveWriter out(bytes);
  // 0xFFFE needs the 32-bit count although it would fit 16 bits: written as FF FE FF it would be
  // the very mark that announces a UTF-16 text. So FF and FFFF lead to the four-byte count FE FF
  // 00 00.
  const QByteArray text(0xFFFE, 'c');
  out.WriteString(text.constData(), text.size());
  EXPECT_EQ(bytes.left(7), Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}));
  EXPECT_EQ(bytes.size(), 7 + text.size());
}

TEST(XiSocketOutputTest, AgreesWithTheTestServersOwnBuilderAndReader) {
  // The test server is written apart from this writer: both must give the same bytes.
  XiResNodeWriter writer = NewMessage();
  Value(writer, 4711, XiResKind::String, XiValue::InitFromText("refused"));
  ASSERT_TRUE(writer.Begin(4560, XiResKind::Binary));
  ASSERT_TRUE(writer.SetBinary(XiBlob(new XiBlobImp(3, "\x09\x00\x08"))));
  const QByteArray payload = WriteArchive(writer.GetRoot());
  EXPECT_EQ(payload, krappserver::ArchiveBuilder().String(4711, "refused").Binary(4560, Bytes({9, 0, 8})).Finish());
  const auto records = krappserver::ReadRecords(payload);
  // An ASSERT, since the lines below index into the records.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "refused");
  EXPECT_EQ(records[1].bytes, Bytes({9, 0, 8}));
}

TEST(XiSocketOutputTest, ItemsTooShortForTheirTagAreRefusedWithNothingWritten) {
  QByteArray bytes;
  // The output gets an empty error handle, so the refusals below show only in the results and in
  // the untouched bytes.
  const XiSocketOutput output(new XiSocketOutputImp(bytes, XiError()));
  const char one = 1;
  // Tag 5 is the double, which takes eight bytes; one byte cannot fill it.
  EXPECT_FALSE(output->WriteExprItem(5, 1, &one));
  EXPECT_FALSE(output->WriteExprItem(0, 1, &one));
  // The length has to be checked before the tag goes out. A tag left without its value would make
  // a reader take the following bytes for that value.
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_TRUE(output->WriteExprItem(12, 0, nullptr)); // the null literal carries nothing here
  EXPECT_EQ(bytes, Bytes({12}));
  EXPECT_FALSE(output->WriteRawText(XiString("raw")));
}

} // namespace

}  // namespace xisocketoutputtest
