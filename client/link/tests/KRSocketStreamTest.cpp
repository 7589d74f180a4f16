/*
 * Checks how payload bytes are read back into a message tree. Some tests write a tree with
 * XiResNodeWriter and WriteStream and read it again; others put the ints together by hand to reach
 * forms the writer tests do not produce, or input that is broken. The fixture's Read passes the
 * bytes to ReadNetworkMessage together with the shared sink, where errors are reported. A good
 * message gives a tree and leaves the sink without error; bad input gives an empty result, never
 * part of a tree. The last test drives KRSocketStreamImp directly, element by element.
 */
#include "client/link/KRSocketStream.h"

#include "client/link/KRNetworkResource.h"
#include "client/link/tests/LinkTestSupport.h"
#include "core/XiBlob.h"
#include "core/XiErrorGroup.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprConvertToVariable.h"
#include "script/expr/XiExprFunctionCall.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <string>

namespace krsocketstreamtest {

namespace {

using namespace linktest;

class KRSocketStreamTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InstallExpressions(); }

  //! The message read from the stream; empty when it was bad input.
  KRNetworkResource Read(const QByteArray& stream) {
    KRFrameHeader header;
    // An id that is not in the payload: the message can only have it from the header, which the
    // first test checks.
    header.requestId = 9;
    return ReadNetworkMessage(stream, XiResBaseProperty(), sink, header);
  }

  static XiExpr Name(const char* name) { return XiExprIdentifierImp::Make(XiString(name)); }
  static XiExpr Literal(const XiValue& value) { return XiExprValueImp::Make(value); }

  // Read hands over whatever this holds at the time of the call, so a test that wants another sink
  // must assign it before reading.
  XiError sink{new XiErrorImp()};
};

TEST_F(KRSocketStreamTest, EveryKindReadsBackAsWritten) {
  XiResNodeWriter writer = NewMessage();
  ASSERT_TRUE(writer.Begin(1, XiResKind::String));
  // A single byte above 0x7F, which must come back unchanged.
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("caf\xe9")));
  // Composite 2 holds the long 3 and the empty composite 4. The inner one has to be ended before
  // the outer; the plain elements are not ended here.
  ASSERT_TRUE(writer.Begin(2, XiResKind::Composite));
  ASSERT_TRUE(writer.Begin(3, XiResKind::Long));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(-5)));
  ASSERT_TRUE(writer.Begin(4, XiResKind::Composite));
  (void)writer.End(4);
  (void)writer.End(2);
  ASSERT_TRUE(writer.Begin(5, XiResKind::Short));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromShort(300)));
  ASSERT_TRUE(writer.Begin(6, XiResKind::Double));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromDouble(-0.25)));
  ASSERT_TRUE(writer.Begin(7, XiResKind::Bool));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromBool(1)));
  ASSERT_TRUE(writer.Begin(8, XiResKind::Binary));
  const QByteArray bytes = Bytes({0, 1, 0xFF});
  ASSERT_TRUE(writer.SetBinary(XiBlob(new XiBlobImp(3, bytes.constData()))));
  ASSERT_TRUE(writer.Begin(9, XiResKind::Keyword));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(2)));
  ASSERT_TRUE(writer.Begin(10, XiResKind::Name));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("n")));

  const KRNetworkResource message = Read(WriteStream(writer.GetRoot()));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->GetRequestId(), 9);
  const XiResNode& root = message->GetRoot();
  // Ten elements were begun, but 3 and 4 lie inside composite 2, so the root has eight: ids 1, 2
  // and 5 to 10.
  ASSERT_EQ(root->ChildCount(), 8);
  EXPECT_EQ(root->ChildAt(0)->GetValue().AsString(), XiString("caf\xe9"));
  const XiResNode composite = root->ChildAt(1);
  EXPECT_EQ(composite->GetKind(), XiResKind::Composite);
  ASSERT_EQ(composite->ChildCount(), 2);
  EXPECT_EQ(composite->ChildAt(0)->GetValue().AsLong(), -5);
  // The empty composite must stay in the tree as a node without children and not vanish.
  EXPECT_EQ(composite->ChildAt(1)->GetDefinition()->GetId(), 4);
  EXPECT_EQ(composite->ChildAt(1)->ChildCount(), 0);
  EXPECT_EQ(root->ChildAt(2)->GetValue().AsShort(), 300);
  // -0.25 has an exact binary form, so comparing for equality is sound.
  EXPECT_EQ(root->ChildAt(3)->GetValue().AsDouble(), -0.25);
  EXPECT_TRUE(root->ChildAt(4)->GetValue().AsBool());
  const XiBlob blob = root->ChildAt(5)->GetBinary();
  ASSERT_TRUE(blob);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(blob->GetData()), blob->GetSize()), bytes);
  EXPECT_EQ(root->ChildAt(6)->GetValue().AsLong(), 2);
  EXPECT_EQ(root->ChildAt(7)->GetKind(), XiResKind::Name);
  EXPECT_FALSE(sink->HasError());
}

TEST_F(KRSocketStreamTest, ExpressionsReadBackAsTheSameTrees) {
  // One tree for nearly every form the writer has: an identifier, five kinds of literal, and
  // operators with one, two and three operands.
  const XiExpr trees[] = {
      Name("x"),
      Literal(XiValue::InitFromText("t")),
      Literal(XiValue::InitFromShort(7)),
      Literal(XiValue::InitFromLong(70000)),
      Literal(XiValue::InitFromDouble(1.5)),
      Literal(XiValue::InitFromBool(1)),
      XiExprBinaryImp::Make(XiExprOperator::Equal, Name("a"), Literal(XiValue::InitFromLong(1))),
      XiExprUnaryImp::Make(XiExprOperator::Not, Name("b")),
      XiExprConvertToVariableImp::Make(Name("v")),
      XiExprTernaryImp::Make(XiExprOperator::Conditional, Name("c"), Name("d"), Name("e")),
  };
  for (const XiExpr& tree : trees) {
    XiResNodeWriter writer = NewMessage();
    ASSERT_TRUE(writer.Begin(20, XiResKind::Expression));
    ASSERT_TRUE(writer.SetExpression(tree));
    const KRNetworkResource message = Read(WriteStream(writer.GetRoot()));
    ASSERT_TRUE(message);
    const XiExpr read = message->GetRoot()->ChildAt(0)->GetExpression();
    ASSERT_TRUE(read);
    // Equals compares the trees by content, as the tree read back is a new object; on failure the
    // script text shows which entry broke.
    EXPECT_TRUE(read->Equals(tree)) << tree->GetTextInStyle(XiExprStyle::Script).GetText();
  }
}

TEST_F(KRSocketStreamTest, UnaryOperatorFortyFiveReadsAsConvertToVariable) {
  // The ints are id 20, kind 9 for an expression, tag 7 for a unary, operator 45, and then tag 0
  // with the text of the operand.
  const QByteArray stream = Int(20) + Int(9) + Int(7) + Int(45) + Int(0) + Text("v") + kEnd;
  const KRNetworkResource message = Read(stream);
  ASSERT_TRUE(message);
  const XiExpr read = message->GetRoot()->ChildAt(0)->GetExpression();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->IsKindOf(XiExprConvertToVariableImp::StaticClassId()));
  // The same bytes with operator 8 give an ordinary unary, so the special class depends on the
  // operator alone and not on the tag.
  const KRNetworkResource negation = Read(Int(20) + Int(9) + Int(7) + Int(8) + Int(0) + Text("v") + kEnd);
  ASSERT_TRUE(negation);
  EXPECT_TRUE(negation->GetRoot()->ChildAt(0)->GetExpression()->IsKindOf(XiExprUnaryImp::StaticClassId()));
}

TEST_F(KRSocketStreamTest, TokensWithoutFieldsAndCallsRead) {
  // A null text, no expression, a call by name, a call over a node, a date-time.
  const QByteArray stream = Int(1) + Int(9) + Int(12) + Int(2) + Int(9) + Int(13) + Int(3) + Int(9) + Int(10) +
                            Text("Max") + Int(2) + Text("a") + Int(3) + Int(1) + Text("b") + Int(0) + Text("x") +
                            Int(4) + Int(9) + Int(11) + Int(50) + Int(1) + Int(51) + Int(6) + Int(8) + kEnd +
                            Int(5) + Int(9) + Int(16) + Text("20240229235959999") + kEnd;
  const KRNetworkResource message = Read(stream);
  ASSERT_TRUE(message);
  const XiResNode& root = message->GetRoot();
  ASSERT_EQ(root->ChildCount(), 5);
  const XiExpr null = root->ChildAt(0)->GetExpression();
  ASSERT_TRUE(null && null->IsKindOf(XiExprValueImp::StaticClassId()));
  // Tag 12 gives an expression whose value is null, whereas tag 13 gives no expression at all;
  // callers can tell the two apart.
  EXPECT_TRUE(static_cast<XiExprValueImp*>(null.Get())->GetValue()->IsNull());
  EXPECT_FALSE(root->ChildAt(1)->GetExpression());
  const XiExpr call = root->ChildAt(2)->GetExpression();
  ASSERT_TRUE(call && call->IsKindOf(XiExprGenericFunctionImp::StaticClassId()));
  const auto* byName = static_cast<XiExprGenericFunctionImp*>(call.Get());
  EXPECT_EQ(byName->GetName(), XiString("Max"));
  ASSERT_EQ(byName->GetCall()->ChildCount(), 2);
  EXPECT_EQ(byName->GetCall()->ChildAt(1)->GetDefinition()->GetName(), XiString("b"));
  // The stream has no ids for arguments. The second one gets id 2 from its place in the call.
  EXPECT_EQ(byName->GetCall()->ChildAt(1)->GetDefinition()->GetId(), 2);
  const XiExpr inlineCall = root->ChildAt(3)->GetExpression();
  ASSERT_TRUE(inlineCall && inlineCall->IsKindOf(XiExprGenericFunctionImp::StaticClassId()));
  const XiResNode& element = static_cast<XiExprGenericFunctionImp*>(inlineCall.Get())->GetCall();
  EXPECT_EQ(element->GetDefinition()->GetId(), 50);
  ASSERT_EQ(element->ChildCount(), 1);
  EXPECT_EQ(element->ChildAt(0)->GetValue().AsLong(), 8);
  EXPECT_TRUE(root->ChildAt(4)->GetExpression());
  EXPECT_FALSE(sink->HasError());
}

TEST_F(KRSocketStreamTest, KindsAboveTenAndUnknownTagsCarryNothing) {
  // Kind 11 and kind 200 have no payload; tag 17 and tag 99 give no expression; the message reads on.
  const QByteArray stream = Int(1) + Int(11) + Int(2) + Int(200) + Int(3) + Int(9) + Int(17) + Int(4) + Int(9) +
                            Int(99) + Int(5) + Int(4) + Text("after") + kEnd;
  const KRNetworkResource message = Read(stream);
  ASSERT_TRUE(message);
  const XiResNode& root = message->GetRoot();
  ASSERT_EQ(root->ChildCount(), 5);
  EXPECT_EQ(root->ChildAt(0)->GetDefinition()->GetId(), 1);
  // The kind number is kept as it came, even though it has no name in the enum, so it is compared
  // as an int.
  EXPECT_EQ(static_cast<int32_t>(root->ChildAt(0)->GetDefinition()->GetKind()), 11);
  EXPECT_FALSE(root->ChildAt(0)->GetValue());
  EXPECT_EQ(static_cast<int32_t>(root->ChildAt(1)->GetDefinition()->GetKind()), 200);
  EXPECT_FALSE(root->ChildAt(2)->GetExpression());
  EXPECT_FALSE(root->ChildAt(3)->GetExpression());
  EXPECT_EQ(root->ChildAt(4)->GetValue().AsString(), XiString("after"));
  EXPECT_FALSE(sink->HasError());
}

//! A payload that is bad input, and what must be said about it.
struct BadCase {
  const char* name;
  QByteArray stream;
  // A piece of the expected report, searched for in the whole message text, so the words around it
  // may change.
  const char* said;
};

// Takes Read and sink from the fixture above and adds only the parameter.
class KRSocketStreamBadInputTest : public KRSocketStreamTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(KRSocketStreamBadInputTest, DropsTheWholeMessageWithOneReport) {
  const XiErrorGroup group(new XiErrorGroupImp(0));
  // Must come before Read. The group counts its entries, which shows that one fault gives exactly
  // one report and not a chain of them.
  sink = group;
  EXPECT_FALSE(Read(GetParam().stream));
  ASSERT_EQ(group->EntryCount(), 1);
  EXPECT_EQ(group->GetCode(), 101);
  EXPECT_NE(std::string(group->GetMessage().GetText()).find(GetParam().said), std::string::npos)
      << group->GetMessage().GetText();
}

// Opens depth composites, each with id 1 and kind 1, and closes none; a caller that wants a
// complete message adds the closing ints.
QByteArray Nested(int depth) {
  QByteArray stream;
  for (int level = 0; level < depth; ++level)
    stream += Int(1) + Int(1);
  return stream;
}

// Each row breaks one rule. Counts are judged against the bytes left, so 1000 with three letters
// behind it is a bad text count and not merely cut short. Operator 46 is just past 45, the highest
// one read above, and its two operands are present, so only the operator is at fault. In the
// inline call the closing int stands where the element should start. CompositesTooDeep is never
// closed, yet must report nesting: the limit has to act before the bytes run out.
const BadCase kBadCases[] = {
    {"Empty", QByteArray(), "cut short"},
    {"NoClosingInt", Int(1) + Int(6) + Int(5), "cut short"},
    {"ElementCutInItsValue", Int(1) + Int(6) + Bytes({0, 0}), "cut short"},
    {"TextCountBeyondTheBytes", Int(1) + Int(4) + Int(1000) + QByteArray("abc") + kEnd, "text count"},
    {"HugeTextCount", Int(1) + Int(4) + Int(-2) + kEnd, "text count"},
    {"BinaryCountBeyondTheBytes", Int(1) + Int(10) + Int(64) + Bytes({1, 2}) + kEnd, "binary count"},
    {"NegativeBinaryCount", Int(1) + Int(10) + Int(-1) + kEnd, "binary count"},
    {"NegativeKind", Int(1) + Int(-3) + kEnd, "unknown kind"},
    {"OperatorOutsideTheTable", Int(1) + Int(9) + Int(8) + Int(46) + Int(13) + Int(13) + kEnd, "unknown operator"},
    {"NegativeArgumentCount", Int(1) + Int(9) + Int(10) + Text("f") + Int(-1) + kEnd, "argument count"},
    {"ArgumentCountBeyondTheBytes", Int(1) + Int(9) + Int(10) + Text("f") + Int(100000) + kEnd, "argument count"},
    {"InlineCallWithoutItsElement", Int(1) + Int(9) + Int(11) + kEnd + kEnd, "without its element"},
    {"DateOfSevenDigits", Int(1) + Int(9) + Int(14) + Text("2024022") + kEnd, "digits"},
    {"TimeWithLetters", Int(1) + Int(9) + Int(15) + Text("12345678x") + kEnd, "digits"},
    {"CompositesTooDeep", Nested(KRSocketStreamImp::kMaxDepth + 1), "nesting"},
};

INSTANTIATE_TEST_SUITE_P(Payloads, KRSocketStreamBadInputTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KRSocketStreamTest, DeepExpressionsAreRefusedWithoutExhaustingTheStack) {
  // A single element with 5000 unary operators inside each other, each tag 7 and operator 8,
  // around one missing expression. No composite is nested, so expressions need a depth limit of
  // their own or one they share.
  QByteArray stream = Int(1) + Int(9);
  for (int level = 0; level < 5000; ++level)
    stream += Int(7) + Int(8);
  stream += Int(13) + kEnd;
  EXPECT_FALSE(Read(stream));
  EXPECT_TRUE(sink->HasError());
}

TEST_F(KRSocketStreamTest, MessagesOfTooManyElementsAreRefused) {
  // Twelve bytes make an element of a node and a definition: a payload of
  // such elements would be a far larger tree.
  const QByteArray element = Int(1) + Int(0) + Int(0);
  QByteArray stream;
  stream.reserve(element.size() * (KRSocketStreamImp::kMaxItems + 1) + 4);
  // The loop includes kMaxItems itself and so adds one element more than is allowed.
  for (int32_t index = 0; index <= KRSocketStreamImp::kMaxItems; ++index)
    stream += element;
  EXPECT_FALSE(Read(stream + kEnd));
  EXPECT_NE(std::string(sink->GetMessage().GetText()).find("more elements"), std::string::npos);
}

TEST_F(KRSocketStreamTest, NestingJustWithinTheLimitReads) {
  // One closing int for each of the kMaxDepth - 1 composites and one for the message make
  // kMaxDepth in all.
  QByteArray stream = Nested(KRSocketStreamImp::kMaxDepth - 1);
  for (int level = 0; level < KRSocketStreamImp::kMaxDepth; ++level)
    stream += kEnd;
  EXPECT_TRUE(Read(stream));
}

TEST_F(KRSocketStreamTest, NodesAreNumberedInArrivalOrder) {
  // The ids 4 and 3 are neither in order nor start at 1, so the positions 1 and 2 checked below
  // cannot have come from them.
  const KRSocketStream stream(new KRSocketStreamImp(Int(4) + Int(6) + Int(1) + Int(3) + Int(6) + Int(2) + kEnd, sink));
  XiResNode first;
  XiResNode second;
  XiResNode none;
  ASSERT_TRUE(stream->ReadElement(first));
  ASSERT_TRUE(stream->ReadElement(second));
  // ReadElement also returns false at the closing int. Only HasFailed tells this normal end from
  // bad input, so a caller must ask it after a false.
  EXPECT_FALSE(stream->ReadElement(none));
  EXPECT_FALSE(stream->HasFailed());
  EXPECT_EQ(first->GetPosition(), 1);
  EXPECT_EQ(second->GetPosition(), 2);
  // The counter holds the number the next node would get; the closing int has not used one up.
  EXPECT_EQ(stream->GetCounter(), 3);
}

} // namespace

}  // namespace krsocketstreamtest
