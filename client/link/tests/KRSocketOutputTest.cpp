/*
 * Checks the bytes that a message tree turns into on the link. Each table row builds one element
 * through an XiResNodeWriter, WriteStream turns the tree into bytes, and these are compared with a
 * stream put together by hand. An element is its id, the number of its kind and its value; an
 * expression is a tag followed by its fields, with operands nested in the same form. The single
 * tests cover calls by name, failed writes, agreement with the test server and items that are too
 * short. Expression support has to be installed before expressions are built.
 */
#include "client/link/KRSocketOutput.h"

#include "client/link/tests/LinkTestSupport.h"
#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprConvertToVariable.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"
#include "tools/appserver/KRAppServerWire.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <functional>

namespace krsocketoutputtest {

namespace {

using namespace linktest;

// Gives the eight bytes of the double's bit pattern, highest first: 2.5 is 0x4004000000000000 and
// so starts with 0x40, 0x04.
QByteArray DoubleBytes(double number) {
  QByteArray bytes(8, '\0');
  qToBigEndian<quint64>(std::bit_cast<quint64>(number), bytes.data());
  return bytes;
}

//! One message of a single element and the payload stream it must give.
struct ElementCase {
  const char* name;
  // Runs inside the test and not while the table is set up, so its expressions are made after
  // InstallExpressions. The writer need not be left closed: most rows begin an element and never
  // end it.
  std::function<void(XiResNodeWriter&)> build;
  QByteArray expected;
};

class KRSocketOutputElementTest : public ::testing::TestWithParam<ElementCase> {
protected:
  // Runs once before the first test of this suite. The plain tests further down do not use this
  // fixture and therefore install the expressions themselves.
  static void SetUpTestSuite() { InstallExpressions(); }
};

TEST_P(KRSocketOutputElementTest, WritesTheElementAndTheClosingInt) {
  XiResNodeWriter writer = NewMessage();
  GetParam().build(writer);
  // Starts as false so that the check below passes only if the write really reported success.
  bool ok = false;
  EXPECT_EQ(WriteStream(writer.GetRoot(), &ok), GetParam().expected + kEnd);
  EXPECT_TRUE(ok);
}

// The size is passed with the pointer, so zero bytes inside the data do not end it.
XiBlob Blob(const QByteArray& bytes) {
  return XiBlob(new XiBlobImp(static_cast<int32_t>(bytes.size()), bytes.constData()));
}

// The second int of each row is the kind: 1 composite, 2 name, 3 keyword, 4 string, 5 short, 6
// long, 7 double, 8 bool, 9 expression, 10 binary. A text is a count and its bytes with a closing
// zero, both counted: "app" has count 4. A keyword is built from a long but travels as a short.
// TextOnly has no kind number of its own here and leaves as an empty name.
const ElementCase kElementCases[] = {
    // The two messages the link's own description draws.
    {"StringOfTheHandshake", [](XiResNodeWriter& w) { Value(w, 4547, XiResKind::String, XiValue::InitFromText("app")); },
     Bytes({0, 0, 0x11, 0xC3, 0, 0, 0, 4, 0, 0, 0, 4, 'a', 'p', 'p', 0})},
    {"EmptyComposite",
     [](XiResNodeWriter& w) {
       // A failed ASSERT_TRUE returns from this lambda only; the test body still goes on to write
       // and compare. The composite brings its own closing int of four 0xFF bytes, and the message
       // adds another behind it.
       ASSERT_TRUE(w.Begin(4551, XiResKind::Composite));
       (void)w.End(4551);
     },
     Bytes({0, 0, 0x11, 0xC7, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"Name", [](XiResNodeWriter& w) { Value(w, 5, XiResKind::Name, XiValue::InitFromText("n")); },
     Int(5) + Int(2) + Text("n")},
    {"EmptyString", [](XiResNodeWriter& w) { Value(w, 5, XiResKind::String, XiValue::InitFromText("")); },
     Int(5) + Int(4) + Text("")},
    {"TextOnlyAsEmptyName", [](XiResNodeWriter& w) { ASSERT_TRUE(w.Begin(4563, XiResKind::TextOnly)); },
     Int(4563) + Int(2) + Text("")},
    {"Keyword", [](XiResNodeWriter& w) { Value(w, 6, XiResKind::Keyword, XiValue::InitFromLong(3)); },
     Int(6) + Int(3) + Short(3)},
    {"Short", [](XiResNodeWriter& w) { Value(w, 7, XiResKind::Short, XiValue::InitFromShort(-2)); },
     Int(7) + Int(5) + Short(-2)},
    {"Long", [](XiResNodeWriter& w) { Value(w, 8, XiResKind::Long, XiValue::InitFromLong(-70000)); },
     Int(8) + Int(6) + Int(-70000)},
    {"Double", [](XiResNodeWriter& w) { Value(w, 9, XiResKind::Double, XiValue::InitFromDouble(2.5)); },
     Int(9) + Int(7) + DoubleBytes(2.5)},
    {"Bool", [](XiResNodeWriter& w) { Value(w, 10, XiResKind::Bool, XiValue::InitFromBool(1)); },
     Int(10) + Int(8) + Bytes({1})},
    {"EmptyBinary",
     [](XiResNodeWriter& w) {
       // An empty binary still writes its count of 0, so a reader finds the same fields as in a
       // filled one.
       ASSERT_TRUE(w.Begin(11, XiResKind::Binary));
       ASSERT_TRUE(w.SetBinary(XiBlob(new XiBlobImp())));
     },
     Int(11) + Int(10) + Int(0)},
    {"Binary",
     [](XiResNodeWriter& w) {
       ASSERT_TRUE(w.Begin(11, XiResKind::Binary));
       ASSERT_TRUE(w.SetBinary(Blob(Bytes({1, 0, 2}))));
     },
     Int(11) + Int(10) + Int(3) + Bytes({1, 0, 2})},
    {"NoExpression", [](XiResNodeWriter& w) { Expression(w, 12, XiExpr()); }, Int(12) + Int(9) + Int(13)},
    {"Identifier", [](XiResNodeWriter& w) { Expression(w, 12, Name("x")); },
     Int(12) + Int(9) + Int(0) + Text("x")},
    {"TextLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(XiValue::InitFromText("t"))); },
     Int(12) + Int(9) + Int(1) + Text("t")},
    {"ShortLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(XiValue::InitFromShort(4))); },
     Int(12) + Int(9) + Int(2) + Short(4)},
    {"LongLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(XiValue::InitFromLong(5))); },
     Int(12) + Int(9) + Int(3) + Int(5)},
    {"DoubleLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(XiValue::InitFromDouble(0.5))); },
     Int(12) + Int(9) + Int(5) + DoubleBytes(0.5)},
    {"BoolLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(XiValue::InitFromBool(0))); },
     Int(12) + Int(9) + Int(6) + Bytes({0})},
    {"DateLiteral", [](XiResNodeWriter& w) { Expression(w, 12, Literal(DateOf("20240229"))); },
     Int(12) + Int(9) + Int(14) + Text("20240229")},
    {"Sum", [](XiResNodeWriter& w) {
       // Operators go out before their operands: tag 8 for a binary, operator 14, then the left
       // side as tag 3 with value 1 and the right side as tag 0 with its text. No closing mark is
       // needed, as the tag fixes the number of operands: one after 7, two after 8, three after 9.
       Expression(w, 12, XiExprBinaryImp::Make(XiExprOperator::Add, Literal(XiValue::InitFromLong(1)), Name("x")));
     },
     Int(12) + Int(9) + Int(8) + Int(14) + Int(3) + Int(1) + Int(0) + Text("x")},
    {"Negation", [](XiResNodeWriter& w) { Expression(w, 12, XiExprUnaryImp::Make(XiExprOperator::Minus, Name("y"))); },
     Int(12) + Int(9) + Int(7) + Int(8) + Int(0) + Text("y")},
    {"ConvertToVariable", [](XiResNodeWriter& w) { Expression(w, 12, XiExprConvertToVariableImp::Make(Name("v"))); },
     Int(12) + Int(9) + Int(7) + Int(45) + Int(0) + Text("v")},
    {"Conditional",
     [](XiResNodeWriter& w) {
       // The operands follow in the order condition, first branch, second branch, each with its
       // own tag 0.
       Expression(w, 12, XiExprTernaryImp::Make(XiExprOperator::Conditional, Name("c"), Name("a"), Name("b")));
     },
     Int(12) + Int(9) + Int(9) + Int(31) + Int(0) + Text("c") + Int(0) + Text("a") + Int(0) + Text("b")},
};

INSTANTIATE_TEST_SUITE_P(Kinds, KRSocketOutputElementTest, ::testing::ValuesIn(kElementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A call by name is tag 10, the function's name, the number of arguments, and then for each its
// name and expression. The argument's id 1 is not written.
TEST(KRSocketOutputTest, CallByNameWritesItsArgumentsByName) {
  InstallExpressions();
  const XiResCompositeProperty callDefinition(new XiResCompositePropertyImp("Max", -1));
  const XiResNode call = XiResNodeImp::Create(callDefinition, 0, false);
  // The name "first" is given only in this definition, and the node below is made from it; that is
  // how the name reaches the stream.
  const XiResBaseProperty argument(new XiResPropertyImp("first", 1, XiResKind::Expression));
  (void)callDefinition->AddChild(argument, false);
  const XiResNode node = XiResNodeImp::Create(argument, 1, false);
  ASSERT_TRUE(node->SetExpression(Literal(XiValue::InitFromLong(2))));
  ASSERT_TRUE(call->AddChild(node, true));
  XiResNodeWriter writer = NewMessage();
  Expression(writer, 12, XiExprFactory::MakeCallByName(XiString("Max"), call, false));
  EXPECT_EQ(WriteStream(writer.GetRoot()),
            Int(12) + Int(9) + Int(10) + Text("Max") + Int(1) + Text("first") + Int(3) + Int(2) + kEnd);
}

TEST(KRSocketOutputTest, AnArgumentWithoutExpressionFailsTheWriteButTheMessageStillCloses) {
  InstallExpressions();
  const XiResCompositeProperty callDefinition(new XiResCompositePropertyImp("F", -1));
  const XiResNode call = XiResNodeImp::Create(callDefinition, 0, false);
  const XiResBaseProperty argument(new XiResPropertyImp("a", 1, XiResKind::Expression));
  (void)callDefinition->AddChild(argument, false);
  // The node is added without a SetExpression call, which is the fault this test is about.
  ASSERT_TRUE(call->AddChild(XiResNodeImp::Create(argument, 1, false), true));
  XiResNodeWriter writer = NewMessage();
  Expression(writer, 12, XiExprFactory::MakeCallByName(XiString("F"), call, false));
  // Starts as true, so the false expected below must come from the write itself.
  bool ok = true;
  const QByteArray stream = WriteStream(writer.GetRoot(), &ok);
  EXPECT_FALSE(ok);
  // The closing int is written even after a failure, so ok is what tells a failed message from a
  // good one; the end of the stream does not.
  EXPECT_TRUE(stream.endsWith(kEnd));
}

TEST(KRSocketOutputTest, AgreesWithTheTestServersOwnWriterAndReader) {
  // The test server is written apart from this writer: both must give the same bytes.
  XiResNodeWriter writer = NewMessage();
  Value(writer, 4711, XiResKind::String, XiValue::InitFromText("refused"));
  ASSERT_TRUE(writer.Begin(4560, XiResKind::Binary));
  const QByteArray bytes = Bytes({9, 0, 8});
  ASSERT_TRUE(writer.SetBinary(Blob(bytes)));
  const QByteArray stream = WriteStream(writer.GetRoot());
  // A whole-stream comparison: a mistake shared by the writer and the rows above would still show
  // up against bytes made by other code.
  EXPECT_EQ(stream, krappserver::MessageBuilder().String(4711, "refused").Binary(4560, bytes).Finish());
  const krappserver::Element first = krappserver::FirstElement(stream);
  EXPECT_EQ(first.id, 4711);
  EXPECT_EQ(first.text, "refused");
}

TEST(KRSocketOutputTest, ItemsTooShortForTheirTagAreRefusedWithNothingWritten) {
  QByteArray stream;
  QDataStream out(&stream, QIODevice::WriteOnly);
  PrepareLinkStream(out);
  const KRSocketOutputHandle output(new KRSocketOutput(out, XiError()));
  const char one = 1;
  // Tag 5 is a double, and one byte is not enough for it. Each refusal must come before the tag is
  // written, or the stream would be left with a tag without its value; isEmpty checks that for all
  // three.
  EXPECT_FALSE(output->WriteExprItem(5, 1, &one)); // a double needs 8 bytes
  EXPECT_FALSE(output->WriteExprItem(0, 1, &one)); // a text needs its length
  EXPECT_FALSE(output->WriteExprItem(3, -1, nullptr));
  EXPECT_TRUE(stream.isEmpty());
  // Tag 13 stands for no expression and has no value, so a size of 0 with a null pointer is valid
  // and only the tag is written.
  EXPECT_TRUE(output->WriteExprItem(13, 0, nullptr));
  EXPECT_EQ(stream, Int(13));
  EXPECT_FALSE(output->WriteRawText(XiString("raw")));
}

} // namespace

}  // namespace krsocketoutputtest
