/*
 * Feeds hand-built byte chains to the binary stream reader and compares the resulting nodes,
 * expressions and error entries with expected text. Open puts the bytes into an in-memory
 * container and starts a stream on them, ReadAll pulls nodes into a tree through ReadNode, and
 * Shape or Names turns that tree into one line. Calls found in expressions go through a replaced
 * maker that leaves its arguments in callSeen, a global which the fixture resets around each test.
 * The schema tests repeat the path with definitions to look records up in, where unknown records
 * are stepped over.
 */
#include "resources/binary/XiResBinaryStream.h"

#include "core/XiErrorGroup.h"
#include "core/XiExprTextInfo.h"
#include "core/XiStringTableList.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResource.h"
#include "resources/tests/BinaryFormTestSupport.h"
#include "resources/tests/ResTestSupport.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xiresbinarystreamtest {

namespace {

using namespace binarytest;
using Bytes = std::vector<uint8_t>;

// Taking left by value lets a long sum of pieces go on appending to one temporary, while named
// operands such as kEnd stay unchanged.
Bytes operator+(Bytes left, const Bytes& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// Builds the five bytes that begin each record: a four-byte id, then the kind. PayloadCases shows
// which payload follows each kind number, for example 5 for a short and 6 for a long.
Bytes Header(uint32_t id, uint8_t kind) {
  Bytes bytes;
  AppendWord(bytes, id);
  bytes.push_back(kind);
  return bytes;
}

// The length goes first as two bytes, low byte first, and no zero byte ends the text. A text of
// 256 characters starts with 00 01, and one of 5000 with 88 13.
Bytes Text(const std::string& text) {
  Bytes bytes{static_cast<uint8_t>(text.size() & 0xFF), static_cast<uint8_t>(text.size() >> 8)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// Closes the innermost open composite. It has the composite kind but no payload, so the reader
// must tell it from a real composite by its id.
const Bytes kEnd = Header(kResEndRecordId, 1);

//! What a call-by-name maker was given.
struct CallSeen {
  std::string name;
  XiResNode node;
  // False for a call by name (tag 10) and true for a call given as an inline record (tag 11).
  bool statementForm = false;
  int32_t calls = 0;
};
// Global because RecordCall is a free function and has no fixture to write to.
CallSeen callSeen;

// Stands in for the real call maker. The identifier it returns makes the call visible in printed
// expressions: "call:Max" for a named call, and a bare "call:" for an inline one, whose name is
// empty.
XiExpr RecordCall(const XiString& name, const XiHandle<XiResNodeImp>& node, bool statementForm) {
  callSeen.name = name.GetText();
  callSeen.node = XiResNode(node.Get());
  callSeen.statementForm = statementForm;
  ++callSeen.calls;
  return XiExprFactory::MakeIdentifier(XiString("call:") + name);
}

// Wraps the operand in a member expression, so a trip through this maker can be read off the text
// as "converted . v".
XiExpr MarkConvert(const XiExpr& operand) {
  return XiExprFactory::MakeBinary(XiExprOperator::Member, XiExprFactory::MakeIdentifier("converted"),
                                   operand);
}

class BinaryStream : public ::testing::Test {
protected:
  // The makers table is shared by the whole process, so it is copied before anything is installed.
  // The call maker is replaced after InstallExprNodeMakers, which could otherwise overwrite it.
  BinaryStream() : saved_(XiExprFactory::Makers()) {
    ClearStringTables();
    InstallExprNodeMakers();
    XiExprFactory::Makers().callByName = &RecordCall;
    callSeen = CallSeen();
  }
  ~BinaryStream() override {
    // Puts the shared table back for tests of other fixtures. Clearing callSeen also releases the
    // node it holds, which would otherwise live on past its test.
    XiExprFactory::Makers() = saved_;
    callSeen = CallSeen();
  }

  // Replaces data on each call, so data belongs to the stream opened last. Errors of the container
  // and of the stream both go to sink.
  XiResBinaryStream Open(const Bytes& chain, bool keepOrigins = false, bool schema = false) {
    data = ChainContainer(chain, sink);
    return XiResBinaryStream(
        new XiResBinaryStreamImp(data, data->OpenChain(ChainOffset(chain)), sink, keepOrigins, schema));
  }

  //! Reads every element as the reading loop does, composites recursively.
  static void ReadInto(const XiResBinaryStream& stream, const XiResNode& parent,
                       const XiResVariableContext& context) {
    XiResNode node;
    // ReadNode returns false at an end record, at the end of the chain and after a failure, so the
    // loop alone can't tell these apart. Tests look at HasFailed and the sink for that. The
    // parent's definition goes along because schema lookups start from it.
    while (stream->ReadNode(parent->GetDefinition(), context, node)) {
      ASSERT_TRUE(parent->AddChild(node, true));
      if (node->GetKind() == XiResKind::Composite)
        ReadInto(stream, node, context);
    }
  }

  XiResNode ReadAll(const XiResBinaryStream& stream, const XiResBaseProperty& definition = XiResBaseProperty(),
                    const XiResVariableContext& context = XiResVariableContext()) {
    // Without a definition the root gets an empty composite one, since it must be able to take
    // children.
    const XiResBaseProperty rootDefinition =
        definition ? definition : XiResBaseProperty(new XiResCompositePropertyImp());
    const XiResNode root = XiResNodeImp::Create(rootDefinition, 0, true);
    ReadInto(stream, root, context);
    return root;
  }

  //! "id:kind=value" per element, children in braces.
  static std::string Shape(const XiResNode& node) {
    std::string shape;
    for (int32_t index = 0; index < node->ChildCount(); ++index) {
      const XiResNode child = node->ChildAt(index);
      if (!shape.empty())
        shape += ' ';
      shape += std::to_string(child->GetDefinition()->GetId()) + ":" +
               std::to_string(static_cast<int32_t>(child->GetKind()));
      if (child->GetKind() == XiResKind::Composite)
        shape += '{' + Shape(child) + '}';
      else if (child->GetKind() == XiResKind::Expression)
        shape += "=" + ExprText(child->GetExpression());
      else if (child->GetKind() == XiResKind::Binary)
        shape += "=" + std::to_string(child->GetBinary() ? child->GetBinary()->GetSize() : -1) + "b";
      else if (child->GetValue())
        shape += "=" + std::string(child->GetValue().AsString().GetText());
    }
    return shape;
  }

  static std::string ExprText(const XiExpr& expression) {
    return expression ? expression->GetTextInStyle(XiExprStyle::Script).GetText() : "(none)";
  }

  // Joins code and message, so one comparison covers the number of entries, their order and their
  // wording.
  std::vector<std::string> Entries() const {
    std::vector<std::string> lines;
    for (int32_t index = 0; index < sink->EntryCount(); ++index) {
      const XiError entry = sink->EntryAt(index);
      lines.push_back(std::to_string(entry->GetCode()) + ": " + entry->GetMessage().GetText());
    }
    return lines;
  }

  // The whole expected sink content when bad input is reported exactly once.
  const std::vector<std::string> kInvalid{"101: Binary resource is invalid: mem.krb."};

  XiErrorGroup sink{new XiErrorGroupImp(0)};
  MemoryData data;

private:
  XiExprNodeMakers saved_;
};

// ------------------------------------------------------------------ records

TEST_F(BinaryStream, EmptyChainReadsNoNode) {
  data = NewContainer(sink);
  // Covers two ways of having nothing to read: a chain opened at kNone, and below it a null block
  // handle. Both give no node and no error, and the null block has no origin to offer either.
  const XiResBinaryStream stream(new XiResBinaryStreamImp(
      data, data->OpenChain(XiResBinaryDataImp::kNone), sink, false, false));
  XiResNode node;
  EXPECT_FALSE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), node));
  EXPECT_FALSE(node);
  const XiResBinaryStream without(new XiResBinaryStreamImp(data, XiResBinaryBlock(), sink, false, false));
  EXPECT_FALSE(without->ReadNode(XiResBaseProperty(), XiResVariableContext(), node));
  EXPECT_FALSE(without->MakeOrigin());
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BinaryStream, ReadsAStringElement) {
  // The ten bytes are id 10, kind 4, length 3 and the three letters. Without a schema the
  // definition is made from the record itself, so it has an id but an empty name.
  const XiResBinaryStream stream = Open({0x0A, 0, 0, 0, 0x04, 0x03, 0x00, 'A', 'B', 'C'});
  XiResNode node;
  ASSERT_TRUE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), node));
  EXPECT_EQ(node->GetDefinition()->GetId(), 10);
  EXPECT_TRUE(node->GetDefinition()->GetName().IsEmpty());
  EXPECT_EQ(node->GetKind(), XiResKind::String);
  EXPECT_EQ(node->GetValue()->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_STREQ(node->GetValue().AsString().GetText(), "ABC");
  EXPECT_EQ(node->GetPosition(), 1);
  EXPECT_FALSE(node->IsRoot());
  EXPECT_FALSE(node->GetOrigin());
  ASSERT_TRUE(node->GetErrorReference());
  EXPECT_STREQ(node->GetErrorReference()->Describe("X").GetText(), "Error in binary file mem.krb: X");
  // The counter holds the number the next node will get: this node took 1, which leaves 2.
  EXPECT_EQ(stream->GetCounter(), 2);
  EXPECT_FALSE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), node));
  EXPECT_TRUE(Entries().empty()); // the end of the chain is no error
}

TEST_F(BinaryStream, EndRecordEndsTheOpenComposite) {
  // The end record closes composite 1, so record 3 must become its sibling and not its second
  // child.
  const XiResBinaryStream stream = Open(Header(1, 1) + Header(2, 5) + Bytes{7, 0} + kEnd +
                                        Header(3, 6) + Bytes{1, 0, 0, 0});
  EXPECT_EQ(Shape(ReadAll(stream)), "1:1{2:5=7} 3:6=1");
  EXPECT_TRUE(Entries().empty());
}

// One record and the Shape text expected from it, used both for plain nodes and for watched ones.
struct PayloadCase {
  const char* name;
  Bytes record;
  std::string shape;
};

std::vector<PayloadCase> PayloadCases() {
  // Numbers are stored low byte first: 70 11 is 0x1170 or 4464, and 00 80 read as a signed short
  // is -32768. The texts with a zero byte pass their length explicitly, because a plain literal
  // would stop at the zero. Their records carry all the characters, but the value prints only up
  // to the zero. Lengths 255 and 256 sit on either side of the point where the second length byte
  // comes into use.
  return {
      {"text only, dropped", Header(5, 0) + Text("gone"), "5:0"},
      {"name", Header(5, 2) + Text("Left"), "5:2=Left"},
      {"keyword", Header(5, 3) + Bytes{0x70, 0x11}, "5:3=4464"},
      {"keyword above 32767 reads negative", Header(5, 3) + Bytes{0x00, 0x80}, "5:3=-32768"},
      {"string with a zero byte", Header(5, 4) + Text(std::string("a\0b", 3)), "5:4=a"},
      {"string of 255 characters", Header(5, 4) + Text(std::string(255, 's')), "5:4=" + std::string(255, 's')},
      {"string of 256 characters", Header(5, 4) + Text(std::string(256, 't')), "5:4=" + std::string(256, 't')},
      {"string in two pieces", Header(5, 4) + Text(std::string(5000, 'u')), "5:4=" + std::string(5000, 'u')},
      {"name with a zero byte", Header(5, 2) + Text(std::string("Le\0ft", 5)), "5:2=Le"},
      {"empty string", Header(5, 4) + Text(""), "5:4="},
      {"short", Header(5, 5) + Bytes{0xFE, 0xFF}, "5:5=-2"},
      {"long", Header(5, 6) + Bytes{0x78, 0x56, 0x34, 0x12}, "5:6=305419896"},
      {"double", Header(5, 7) + Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, "5:7=1.500000"},
      {"bool false", Header(5, 8) + Bytes{0}, "5:8=FALSE"},
      {"bool any other byte", Header(5, 8) + Bytes{2}, "5:8=TRUE"},
      {"binary", Header(5, 10) + Bytes{3, 0, 0, 0, 9, 8, 7}, "5:10=3b"},
      {"binary empty", Header(5, 10) + Bytes{0, 0, 0, 0}, "5:10=0b"},
      {"expression", Header(5, 9) + Bytes{0x03, 0x2A, 0, 0, 0}, "5:9=42"},
      {"composite", Header(5, 1) + kEnd, "5:1{}"},
  };
}

TEST_F(BinaryStream, ReadsEveryKindsPayload) {
  for (const PayloadCase& c : PayloadCases()) {
    SCOPED_TRACE(c.name);
    // Each case gets its own container, but the sink is shared, so one unexpected entry would also
    // fail the cases after it.
    EXPECT_EQ(Shape(ReadAll(Open(c.record))), c.shape);
    EXPECT_TRUE(Entries().empty());
  }
}

// A node watched from the moment it is made (by the node hook) is given its
// value the long way, with a change notice: the same values arrive.
std::vector<XiHandle<restest::RecordingClient>> hookClients;

TEST_F(BinaryStream, WatchedNodesReadTheSamePayloadsAndAreToldOfTheirValues) {
  const XiResNodeHook saved = XiResNodeImp::GetNodeHook();
  // The lambda captures nothing and reaches its clients through the namespace-level vector, which
  // also keeps them alive while the nodes are watched.
  XiResNodeImp::SetNodeHook([](const XiResNode& node) {
    hookClients.emplace_back(new restest::RecordingClient());
    node->AddClient(XiResNodeClient(hookClients.back().Get()));
  });
  for (const PayloadCase& c : PayloadCases()) {
    SCOPED_TRACE(c.name);
    // Starting from an empty vector fixes the indexes: client 0 belongs to the root and client 1
    // to the element. An end record makes no node and so adds no client.
    hookClients.clear();
    const XiResNode root = ReadAll(Open(c.record));
    EXPECT_EQ(Shape(root), c.shape);
    EXPECT_TRUE(Entries().empty());
    ASSERT_EQ(hookClients.size(), 2u) << "the root and the element";
    // Kinds that carry no value, such as text only and composite, are left out of the notice
    // check.
    if (root->ChildAt(0)->GetValue()) {
      EXPECT_EQ(hookClients[1]->told.size(), 1u) << "the element's change";
    }
  }
  // The hook is process-wide, so it has to be put back before other tests create nodes.
  XiResNodeImp::SetNodeHook(saved);
  hookClients.clear();
}

TEST_F(BinaryStream, BinaryBytesArriveWhole) {
  // Shape shows only a blob's size, so the content is compared here, with a payload long enough to
  // need more than one short read.
  Bytes payload(10000);
  for (size_t index = 0; index < payload.size(); ++index)
    payload[index] = static_cast<uint8_t>(index * 7);
  Bytes record = Header(5, 10);
  AppendWord(record, static_cast<uint32_t>(payload.size()));
  const XiResNode root = ReadAll(Open(record + payload));
  ASSERT_EQ(root->ChildCount(), 1);
  const XiBlob& blob = root->ChildAt(0)->GetBinary();
  ASSERT_EQ(blob->GetSize(), 10000);
  EXPECT_EQ(Bytes(blob->GetData(), blob->GetData() + blob->GetSize()), payload);
}

// -------------------------------------------------------------- expressions

TEST_F(BinaryStream, ReadsOnePlusX) {
  const XiResBinaryStream stream =
      Open(Header(5, 9) + Bytes{0x08, 0x0E, 0x03, 0x01, 0, 0, 0, 0x00, 0x01, 0x00, 'x'});
  XiResNode node;
  ASSERT_TRUE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), node));
  const XiExpr& expression = node->GetExpression();
  ASSERT_TRUE(expression);
  ASSERT_TRUE(expression->IsKindOf(XiExprBinaryImp::StaticClassId()));
  EXPECT_EQ(expression->GetOperator(), XiExprOperator::Add);
  const XiExpr left = expression->GetOperand(0);
  ASSERT_TRUE(left->IsKindOf(XiExprValueImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiExprValueImp*>(left.Get())->GetValue()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(static_cast<XiExprValueImp*>(left.Get())->GetValue().AsLong(), 1);
  const XiExpr right = expression->GetOperand(1);
  ASSERT_TRUE(right->IsKindOf(XiExprIdentifierImp::StaticClassId()));
  EXPECT_STREQ(static_cast<XiExprIdentifierImp*>(right.Get())->GetName().GetText(), "x");
}

// A literal's bytes with the type and text it must read as. An empty text also means that the
// value must be null.
struct ExprCase {
  const char* name;
  Bytes expression;
  XiTypeCode type; //!< of the literal read
  std::string text;
};

TEST_F(BinaryStream, ReadsEveryLiteralTag) {
  // The first byte of each case is the tag and the rest its payload. The float bytes 00 00 20 40
  // are 2.5, which comes back as a double. Tag 12 carries the text NULL, but the value read is a
  // null string. Dates take 8 digits, times 9 and date-times 17, the last three being
  // milliseconds.
  const std::vector<ExprCase> cases = {
      {"string", Bytes{1} + Text("hi"), XiTypeCode::VarString, "hi"},
      {"short", Bytes{2, 0xFF, 0x7F}, XiTypeCode::ShortInt, "32767"},
      {"long", Bytes{3, 0xFF, 0xFF, 0xFF, 0xFF}, XiTypeCode::LongInt, "-1"},
      {"float widened", Bytes{4, 0, 0, 0x20, 0x40}, XiTypeCode::Double, "2.500000"},
      {"double", Bytes{5, 0, 0, 0, 0, 0, 0, 0x24, 0xC0}, XiTypeCode::Double, "-10.000000"},
      {"bool", Bytes{6, 1}, XiTypeCode::Boolean, "TRUE"},
      {"null text", Bytes{12} + Text("NULL"), XiTypeCode::VarString, ""},
      {"date", Bytes{14} + Text("20240229"), XiTypeCode::Date, "20240229"},
      {"time", Bytes{15} + Text("235958123"), XiTypeCode::Time, "235958123"},
      {"date-time", Bytes{16} + Text("19991231235959999"), XiTypeCode::DateTime, "19991231235959999"},
  };
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.name);
    // These chains hold a bare expression with no record header, so they are read with
    // ReadExpression and not with ReadNode.
    const XiResBinaryStream stream = Open(c.expression);
    const XiExpr expression = stream->ReadExpression(XiResVariableContext(), XiResBaseProperty());
    ASSERT_TRUE(expression);
    ASSERT_TRUE(expression->IsKindOf(XiExprValueImp::StaticClassId()));
    const XiValue& value = static_cast<XiExprValueImp*>(expression.Get())->GetValue();
    EXPECT_EQ(value->GetTypeCode(), c.type);
    // Date and time values are compared in their compact form, which has the same digits as the
    // stored text.
    if (c.type == XiTypeCode::Date) {
      EXPECT_STREQ(value.AsDateTime()->ToCompactDate().GetText(), c.text.c_str());
    } else if (c.type == XiTypeCode::Time) {
      EXPECT_STREQ(value.AsDateTime()->ToCompactTime().GetText(), c.text.c_str());
    } else if (c.type == XiTypeCode::DateTime) {
      EXPECT_STREQ(value.AsDateTime()->ToCompactText().GetText(), c.text.c_str());
    } else {
      EXPECT_STREQ(value.AsString().GetText(), c.text.c_str());
    }
    EXPECT_EQ(value->IsNull(), c.text.empty());
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BinaryStream, UnaryTagBuildsConvertToVariableOnlyForOperator45) {
  XiExprFactory::Makers().convertToVariable = &MarkConvert;
  const Bytes operand = Bytes{0} + Text("v");
  // Operator 0x2D is 45 and goes to the maker installed above. Operator 8 below has the same tag
  // and operand but must become an ordinary unary minus.
  XiExpr converted = Open(Bytes{7, 0x2D} + operand)->ReadExpression(XiResVariableContext(), XiResBaseProperty());
  EXPECT_EQ(ExprText(converted), "converted . v");
  XiExpr negated = Open(Bytes{7, 0x08} + operand)->ReadExpression(XiResVariableContext(), XiResBaseProperty());
  ASSERT_TRUE(negated->IsKindOf(XiExprUnaryImp::StaticClassId()));
  EXPECT_EQ(negated->GetOperator(), XiExprOperator::Minus);
}

TEST_F(BinaryStream, TernaryTagReadsThreeOperands) {
  const XiExpr expression =
      Open(Bytes{9, 31, 6, 1, 3, 1, 0, 0, 0, 3, 2, 0, 0, 0})->ReadExpression(XiResVariableContext(), XiResBaseProperty());
  ASSERT_TRUE(expression->IsKindOf(XiExprTernaryImp::StaticClassId()));
  EXPECT_EQ(expression->GetOperator(), XiExprOperator::Conditional);
  EXPECT_EQ(ExprText(expression->GetOperand(2)), "2");
}

TEST_F(BinaryStream, EmptyExpressionSetsTheDefinitionsFlag) {
  // Tag 13 stands for an expression left empty. The record still yields a node, and the flag on
  // its definition tells that the missing expression was intended.
  const XiResBinaryStream stream = Open(Header(5, 9) + Bytes{0x0D});
  XiResNode node;
  ASSERT_TRUE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), node));
  EXPECT_FALSE(node->GetExpression());
  EXPECT_TRUE(node->GetDefinition()->IsExpressionMayBeEmpty());
}

TEST_F(BinaryStream, EmptyExpressionMarksOnlyItsOwnElementsDefinition) {
  // Both records have the same id and kind, which invites sharing one definition. The flag set for
  // the first would then show up on the second.
  const XiResBinaryStream stream = Open(Header(5, 9) + Bytes{0x0D} + Header(5, 9) + Bytes{3, 1, 0, 0, 0});
  XiResNode empty;
  XiResNode given;
  ASSERT_TRUE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), empty));
  ASSERT_TRUE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), given));
  EXPECT_TRUE(empty->GetDefinition()->IsExpressionMayBeEmpty());
  EXPECT_FALSE(given->GetDefinition()->IsExpressionMayBeEmpty());
  EXPECT_EQ(ExprText(given->GetExpression()), "1");
}

TEST_F(BinaryStream, RecordsOfOneIdAndOtherKindsKeepTheirOwnDefinitions) {
  // Id 5 comes as a long, a string and a composite, and again inside that composite. A definition
  // looked up by id alone would give some of these records the wrong kind.
  const XiResBinaryStream stream = Open(Header(5, 6) + Bytes{1, 0, 0, 0} + Header(5, 4) + Text("x") +
                                        Header(6, 6) + Bytes{2, 0, 0, 0} + Header(5, 1) +
                                        Header(5, 6) + Bytes{3, 0, 0, 0} + kEnd + Header(5, 6) +
                                        Bytes{4, 0, 0, 0});
  EXPECT_EQ(Shape(ReadAll(stream)), "5:6=1 5:4=x 6:6=2 5:1{5:6=3} 5:6=4");
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BinaryStream, CallByNameGetsAnArgumentNode) {
  const XiResBinaryStream stream =
      Open(Bytes{10} + Text("Max") + Bytes{2, 0} + Text("a") + Bytes{3, 5, 0, 0, 0} + Text("b") +
           Bytes{0} + Text("y"));
  const XiExpr expression = stream->ReadExpression(XiResVariableContext(), XiResBaseProperty());
  EXPECT_EQ(ExprText(expression), "call:Max");
  EXPECT_EQ(callSeen.name, "Max");
  EXPECT_FALSE(callSeen.statementForm);
  const XiResNode& call = callSeen.node;
  ASSERT_TRUE(call);
  EXPECT_STREQ(call->GetDefinition()->GetName().GetText(), "Max");
  // The function has no id of its own in the chain, so its definition gets -1, while the arguments
  // are numbered from 1 in the order they are stored.
  EXPECT_EQ(call->GetDefinition()->GetId(), -1);
  EXPECT_EQ(call->GetKind(), XiResKind::Composite);
  EXPECT_FALSE(call->IsRoot());
  ASSERT_EQ(call->ChildCount(), 2);
  const XiResNode first = call->ChildAt(0);
  EXPECT_STREQ(first->GetDefinition()->GetName().GetText(), "a");
  EXPECT_EQ(first->GetDefinition()->GetId(), 1);
  EXPECT_EQ(first->GetKind(), XiResKind::Expression);
  EXPECT_EQ(ExprText(first->GetExpression()), "5");
  EXPECT_EQ(first->GetParentPointer(), call.Get());
  EXPECT_EQ(call->ChildAt(1)->GetDefinition()->GetId(), 2);
  EXPECT_EQ(ExprText(call->ChildAt(1)->GetExpression()), "y");
  int32_t position = 0;
  EXPECT_TRUE(call->GetDefinition()->FindChildById(2, &position));
  // Positions count from 1, so the second argument is found at 2.
  EXPECT_EQ(position, 2);
}

TEST_F(BinaryStream, InlineCallReadsItsRecordWithChildren) {
  const XiResBinaryStream stream =
      Open(Header(20, 9) + Bytes{11} + Header(30, 1) + Header(31, 6) + Bytes{4, 0, 0, 0} +
           Header(32, 1) + Header(33, 8) + Bytes{1} + kEnd + kEnd + Header(21, 5) + Bytes{1, 0});
  const XiResNode root = ReadAll(stream);
  EXPECT_EQ(Shape(root), "20:9=call: 21:5=1");
  EXPECT_TRUE(callSeen.statementForm);
  EXPECT_EQ(callSeen.name, "");
  // Shape prints only children, so the call's node is hung under a holder to have its own id and
  // kind printed too.
  const XiResNode holder = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  ASSERT_TRUE(holder->AddChild(callSeen.node, true));
  EXPECT_EQ(Shape(holder), "30:1{31:6=4 32:1{33:8=TRUE}}");
  EXPECT_TRUE(Entries().empty());
}

// ---------------------------------------------------------------- bad input

struct BadCase {
  const char* name;
  Bytes chain;
  std::string shapeBefore; //!< what was read before the fault
};

TEST_F(BinaryStream, BadInputIsReportedAndReadsNothingFurther) {
  // A sound record placed after the fault. If the reader carried on, 99:5=1 would turn up in the
  // shape.
  const Bytes next = Header(99, 5) + Bytes{1, 0};
  // Faults lie in headers, lengths, tags, operators, digits, counts and nesting. The argument
  // count FF 7F promises 32767 arguments where one follows, and the binary count before it in
  // kind, FF FF FF 7F, promises 2147483647 bytes where two follow. The date 99999999 has enough
  // digits, but month 99 and day 99 carry it past year 9999. In the last case each record is whole
  // and only the end record is lacking.
  const std::vector<BadCase> cases = {
      {"truncated header", Header(1, 5) + Bytes{1, 0} + Bytes{2, 0, 0}, "1:5=1"},
      {"short payload", Header(1, 6) + Bytes{1, 0}, ""},
      {"short text", Header(1, 4) + Bytes{5, 0, 'a', 'b'}, ""},
      {"unknown kind", Header(1, 11) + next, ""},
      {"negative kind", Header(1, 0xFF) + next, ""},
      {"negative text length", Header(1, 4) + Bytes{0xFF, 0xFF} + next, ""},
      {"unknown tag", Header(1, 9) + Bytes{17} + next, ""},
      {"negative tag", Header(1, 9) + Bytes{0x80} + next, ""},
      {"operator outside the table", Header(1, 9) + Bytes{7, 46, 13} + next, ""},
      {"date digits missing", Header(1, 9) + Bytes{14} + Text("2024022") + next, ""},
      {"date with a letter", Header(1, 9) + Bytes{14} + Text("2024O229") + next, ""},
      {"time digits missing", Header(1, 9) + Bytes{15} + Text("12") + next, ""},
      {"date-time digits missing", Header(1, 9) + Bytes{16} + Text("2024022912000000") + next, ""},
      {"date whose month and day carry past 9999", Header(1, 9) + Bytes{14} + Text("99999999") + next, ""},
      {"date-time whose date carries past 9999", Header(1, 9) + Bytes{16} + Text("99991299000000000") + next, ""},
      {"negative argument count", Header(1, 9) + Bytes{10} + Text("f") + Bytes{0xFF, 0xFF} + next, ""},
      {"argument count beyond the bytes", Header(1, 9) + Bytes{10} + Text("f") + Bytes{0xFF, 0x7F} +
                                              Text("a") + Bytes{13},
       ""},
      {"binary count beyond 32 bits", Header(1, 10) + Bytes{0xFF, 0xFF, 0xFF, 0xFF} + next, ""},
      {"binary count beyond the bytes", Header(1, 10) + Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, ""},
      {"expression cut short", Header(1, 9) + Bytes{8, 14, 13}, ""},
      {"inline call without its record", Header(1, 9) + Bytes{11} + kEnd + next, ""},
      {"chain ends inside a composite", Header(1, 1) + Header(2, 5) + Bytes{1, 0}, "1:1{2:5=1}"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The sink outlives the cases, so without this an old entry could pass for the report of the
    // current fault.
    sink->Clear();
    const XiResBinaryStream stream = Open(c.chain);
    EXPECT_EQ(Shape(ReadAll(stream)), c.shapeBefore);
    EXPECT_TRUE(stream->HasFailed());
    ASSERT_FALSE(Entries().empty());
    for (const std::string& entry : Entries())
      EXPECT_EQ(entry.substr(0, 4), "101:");
    // A failed stream stays failed: further reads return nothing and add no entries, so a caller's
    // loop can run out without flooding the sink.
    const int32_t reported = sink->EntryCount();
    XiResNode node;
    EXPECT_FALSE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), node));
    EXPECT_FALSE(stream->ReadExpression(XiResVariableContext(), XiResBaseProperty()));
    EXPECT_EQ(sink->EntryCount(), reported);
  }
}

TEST_F(BinaryStream, ReaderReportsOnceWhenItSharesTheContainersSink) {
  // The long is two bytes short. The container notices this and reports to sink, and the reader,
  // which has the same sink, must not add a second entry.
  const XiResBinaryStream stream = Open(Header(1, 6) + Bytes{1, 0});
  (void)ReadAll(stream);
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 101);
}

TEST_F(BinaryStream, ReaderWithItsOwnSinkIsToldOfAFailedRead) {
  const XiErrorGroup own(new XiErrorGroupImp(0));
  data = ChainContainer(Header(1, 6) + Bytes{1, 0}, sink);
  // Here the container reports to sink and the reader to own, so each sink must end up with
  // exactly one entry.
  const XiResBinaryStream stream(new XiResBinaryStreamImp(data, data->OpenChain(kChainOffset), own, false, false));
  (void)ReadAll(stream);
  EXPECT_EQ(sink->EntryCount(), 1);
  ASSERT_EQ(own->EntryCount(), 1);
  EXPECT_STREQ(own->EntryAt(0)->GetMessage().GetText(), "Binary resource is invalid: mem.krb.");
}

TEST_F(BinaryStream, NestingBeyondTheLimitIsRefused) {
  Bytes composites;
  // Runs up to and including the limit, which makes one composite more than may be nested. Each
  // five-byte piece equals Header(1, 1).
  for (int32_t level = 0; level <= XiResBinaryStreamImp::kMaxDepth; ++level)
    composites.insert(composites.end(), {1, 0, 0, 0, 1});
  const XiResBinaryStream deep = Open(composites);
  (void)ReadAll(deep);
  EXPECT_TRUE(deep->HasFailed());
  EXPECT_EQ(Entries(), kInvalid);

  sink->Clear();
  Bytes unary;
  // Expressions nest without any records, so they need a bound of their own. Reading 100,000 unary
  // operators by unlimited recursion could exhaust the stack.
  for (int32_t level = 0; level < 100000; ++level)
    unary.insert(unary.end(), {7, 8});
  const XiResBinaryStream chainOfNots = Open(Header(1, 9) + unary + Bytes{13});
  XiResNode node;
  EXPECT_FALSE(chainOfNots->ReadNode(XiResBaseProperty(), XiResVariableContext(), node));
  EXPECT_EQ(Entries(), kInvalid);
}

TEST_F(BinaryStream, NestingUpToTheLimitIsRead) {
  Bytes chain;
  // Exactly as many composites as allowed, each one closed again below. This fixes the limit from
  // the other side: the deepest permitted level must read without an error.
  for (int32_t level = 0; level < XiResBinaryStreamImp::kMaxDepth; ++level)
    chain.insert(chain.end(), {1, 0, 0, 0, 1});
  for (int32_t level = 0; level < XiResBinaryStreamImp::kMaxDepth; ++level)
    chain.insert(chain.end(), kEnd.begin(), kEnd.end());
  const XiResBinaryStream stream = Open(chain);
  (void)ReadAll(stream);
  EXPECT_FALSE(stream->HasFailed());
  EXPECT_TRUE(Entries().empty());
}

// ------------------------------------------------------------------- schema

class BinaryStreamSchema : public BinaryStream {
protected:
  // Builds a small form: Title, a Group holding Width, Note, Filter and Align. Beep belongs to the
  // separate actions definition, which is reachable only through the context and not through the
  // form.
  BinaryStreamSchema() {
    Add(form, XiResBaseProperty(new XiResPropertyImp(XiString("Title"), 10, XiResKind::String)));
    Add(form, group);
    Add(group, XiResBaseProperty(new XiResPropertyImp(XiString("Width"), 12, XiResKind::Long)));
    Add(form, XiResBaseProperty(new XiResPropertyImp(XiString("Note"), 13, XiResKind::TextOnly)));
    Add(form, XiResBaseProperty(new XiResPropertyImp(XiString("Filter"), 14, XiResKind::Expression)));
    Add(form, XiResBaseProperty(new XiResKeywordPropertyImp(XiString("Align"), 15)));
    Add(actions, XiResBaseProperty(new XiResPropertyImp(XiString("Beep"), 500, XiResKind::Short)));
    context->SetActionsDefinition(actions);
  }

  // A helper returning void, because an ASSERT macro can't be used directly in a constructor.
  static void Add(const XiResBaseProperty& parent, const XiResBaseProperty& child) {
    ASSERT_TRUE(parent->AddChild(child, false));
  }

  // Prints names in place of ids. Names come from the schema and not from the chain, so a printed
  // name proves that the record was matched with a definition.
  static std::string Names(const XiResNode& node) {
    std::string names;
    for (int32_t index = 0; index < node->ChildCount(); ++index) {
      const XiResNode child = node->ChildAt(index);
      if (!names.empty())
        names += ' ';
      names += child->GetDefinition()->GetName().GetText();
      if (child->GetKind() == XiResKind::Composite)
        names += '{' + Names(child) + '}';
      else if (child->GetValue())
        names += "=" + std::string(child->GetValue().AsString().GetText());
    }
    return names;
  }

  XiResCompositeProperty form{new XiResCompositePropertyImp(XiString("Form"), 1)};
  XiResCompositeProperty group{new XiResCompositePropertyImp(XiString("Group"), 11)};
  XiResCompositeProperty actions{new XiResCompositePropertyImp(XiString("Actions"), 2)};
  XiResVariableContext context{new XiResVariableContextImp()};
};

TEST_F(BinaryStreamSchema, RecordsTakeTheSchemasDefinitions) {
  const XiResBinaryStream stream =
      Open(Header(10, 4) + Text("Hello") + Header(11, 1) + Header(12, 6) + Bytes{9, 0, 0, 0} + kEnd +
               Header(13, 2) + Text("") + Header(15, 3) + Bytes{2, 0} + Header(500, 5) + Bytes{3, 0},
           false, true);
  const XiResNode root = ReadAll(stream, form, context);
  EXPECT_EQ(Names(root), "Title=Hello Group{Width=9} Note Align=2 Beep=3");
  // Compares the pointers, since an equal copy of the definition would pass a check by name or id.
  EXPECT_EQ(root->ChildAt(0)->GetDefinition().Get(), form->FindChildById(10, nullptr).Get());
  EXPECT_EQ(root->ChildAt(0)->GetPosition(), 1);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BinaryStreamSchema, UnknownRecordsAreConsumedAndSteppedOver) {
  const XiResBinaryStream stream =
      Open(Header(10, 4) + Text("a") +                                      // known
               Header(77, 6) + Bytes{1, 2, 3, 4} +                          // unknown simple
               Header(78, 1) + Header(10, 4) + Text("inner") + Header(79, 1) + kEnd + kEnd +
               Header(80, 9) + Bytes{8, 14, 0} + Text("p") + Bytes{11} + Header(81, 1) + kEnd +
               Header(81, 10) + Bytes{2, 0, 0, 0, 1, 2} +                   // unknown binary
               Header(12, 6) + Bytes{1, 0, 0, 0} +                          // Width outside Group
               Header(10, 4) + Text("b"),
           false, true);
  const XiResNode root = ReadAll(stream, form, context);
  EXPECT_EQ(Names(root), "Title=a Title=b");
  EXPECT_FALSE(stream->HasFailed());
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BinaryStreamSchema, RecordOfAnotherPayloadFormIsSteppedOver) {
  const XiResBinaryStream stream =
      Open(Header(10, 6) + Bytes{1, 0, 0, 0} + Header(11, 4) + Text("x") + Header(15, 5) + Bytes{4, 0} +
               Header(10, 2) + Text("named"),
           false, true);
  EXPECT_EQ(Names(ReadAll(stream, form, context)), "Align=4 Title=named");
  EXPECT_TRUE(Entries().empty());
}

TEST_F(BinaryStreamSchema, UnknownRecordEndingTheChainIsReported) {
  // Composite 77 is unknown and has no end record, so stepping over it swallows Title as well and
  // runs into the end of the chain, which counts as bad input.
  const XiResBinaryStream stream = Open(Header(77, 1) + Header(10, 4) + Text("a"), false, true);
  EXPECT_EQ(Names(ReadAll(stream, form, context)), "");
  EXPECT_EQ(Entries(), kInvalid);
}

TEST_F(BinaryStreamSchema, InlineNodeIsLookedUpUnderTheElementsDefinition) {
  // Filter has no child 500, so the inline record gets its definition from the context's actions,
  // just as a record directly in the form would.
  const XiResBinaryStream stream = Open(Header(14, 9) + Bytes{11} + Header(500, 5) + Bytes{6, 0}, false, true);
  const XiResNode root = ReadAll(stream, form, context);
  EXPECT_EQ(Names(root), "Filter");
  ASSERT_TRUE(callSeen.node);
  EXPECT_STREQ(callSeen.node->GetDefinition()->GetName().GetText(), "Beep");
  EXPECT_EQ(callSeen.node->GetValue().AsLong(), 6);
}

TEST_F(BinaryStreamSchema, InlineNodeOfReadExpressionIsReadWithItsOwnDefinition) {
  // Neither 600 nor 601 is in the schema. A record met by ReadNode would be stepped over here, but
  // the inline record of ReadExpression is read with a definition made from the record, and so is
  // its child.
  const XiResBinaryStream stream =
      Open(Bytes{11} + Header(600, 1) + Header(601, 4) + Text("t") + kEnd, false, true);
  const XiExpr expression = stream->ReadExpression(context, form);
  EXPECT_TRUE(expression);
  ASSERT_TRUE(callSeen.node);
  EXPECT_EQ(callSeen.node->GetDefinition()->GetId(), 600);
  ASSERT_EQ(callSeen.node->ChildCount(), 1);
  EXPECT_STREQ(callSeen.node->ChildAt(0)->GetValue().AsString().GetText(), "t");
}

// ------------------------------------------------------------ origins, places

TEST_F(BinaryStream, NodesKeepOriginsThatReadThemAgain) {
  const XiResBinaryStream stream =
      Open(Header(1, 4) + Text("one") + Header(2, 4) + Text("two"), true, false);
  const XiResBaseProperty parent(new XiResCompositePropertyImp(XiString("P"), 9));
  XiResNode first;
  XiResNode second;
  ASSERT_TRUE(stream->ReadNode(parent, XiResVariableContext(), first));
  ASSERT_TRUE(stream->ReadNode(parent, XiResVariableContext(), second));
  const XiResOffset& origin = second->GetOrigin();
  ASSERT_TRUE(origin);
  ASSERT_TRUE(origin->IsKindOf(XiResOffsetBinaryImp::StaticClassId()));
  const auto* binary = static_cast<const XiResOffsetBinaryImp*>(origin.Get());
  EXPECT_EQ(binary->GetFirstBlock(), static_cast<int32_t>(kChainOffset));
  EXPECT_EQ(binary->GetCurrentBlock(), static_cast<int32_t>(kChainOffset));
  // An origin points at the start of its record: 12 bytes of block head come before the chain's
  // data, and the first record takes 10 (five of header, two of length, three letters).
  EXPECT_EQ(binary->GetPosition(), static_cast<int32_t>(kChainOffset + 12 + 10));
  // The origin keeps the parent's definition, because that is what ReadNode needs to read the
  // record again.
  EXPECT_EQ(origin->GetDefinition().Get(), parent.Get());
  EXPECT_EQ(origin->GetStream().Get(), stream.Get());

  const XiResNode again = first->GetOrigin()->ReadNode();
  ASSERT_TRUE(again);
  EXPECT_STREQ(again->GetValue().AsString().GetText(), "one");
  // Reading again goes back in the chain but not in the count: the two earlier nodes took 1 and 2,
  // so this one gets 3.
  EXPECT_EQ(again->GetPosition(), 3);
}

TEST_F(BinaryStream, SeekOriginResumesAfterBadInput) {
  const XiResBinaryStream stream = Open(Header(1, 4) + Text("ok") + Header(2, 42));
  // Taken before anything is read, so it marks the first record. Kind 42 of the second record then
  // makes the stream fail.
  const XiResOffset start = stream->MakeOrigin();
  (void)ReadAll(stream);
  ASSERT_TRUE(stream->HasFailed());
  // Seeking clears the failure as well as moving back, otherwise the read below would return
  // nothing.
  ASSERT_TRUE(stream->SeekOrigin(start));
  EXPECT_FALSE(stream->HasFailed());
  XiResNode node;
  ASSERT_TRUE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), node));
  EXPECT_STREQ(node->GetValue().AsString().GetText(), "ok");
  const XiResOffset text(new XiResOffsetTextImp(3));
  // An origin of the text form has no block or position in a chain, so the stream refuses it.
  EXPECT_FALSE(stream->SeekOrigin(text));
}

TEST_F(BinaryStream, AssignPositionCountsOn) {
  const XiResBinaryStream stream = Open(Header(1, 5) + Bytes{0, 0});
  const XiResNode node = XiResNodeImp::Create(XiResBaseProperty(new XiResPropertyImp()), 0, false);
  // Nodes made elsewhere draw from the same counter as nodes read from the chain, so their
  // positions stay in one sequence.
  stream->AssignPosition(node);
  EXPECT_EQ(node->GetPosition(), 1);
  XiResNode read;
  ASSERT_TRUE(stream->ReadNode(XiResBaseProperty(), XiResVariableContext(), read));
  EXPECT_EQ(read->GetPosition(), 2);
  EXPECT_FALSE(stream->IsSourceText());
}

TEST_F(BinaryStream, ResourceReadsTheChainThroughTheReadingLoop) {
  const XiResBinaryStream stream =
      Open(Header(1, 4) + Text("a") + Header(2, 1) + Header(3, 5) + Bytes{3, 0} + kEnd + Header(1, 4) + Text("b"));
  const XiResBaseProperty rootDefinition(new XiResCompositePropertyImp(XiString("Root"), 100));
  // The resource runs its own reading loop over the stream. Its tree must have the shape ReadInto
  // would build, with the repeated id 1 kept as two separate elements.
  const XiResource resource(new XiResourceImp(stream, rootDefinition, XiResVariableContext(), sink,
                                              nullptr, true, true));
  EXPECT_EQ(Shape(resource->GetRoot()), "1:4=a 2:1{3:5=3} 1:4=b");
  EXPECT_TRUE(Entries().empty());
}

} // namespace

}  // namespace xiresbinarystreamtest
