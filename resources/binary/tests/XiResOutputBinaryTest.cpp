/*
 * Checks the binary resource writer by sending records, node trees and expressions through it and
 * comparing the resulting bytes with hand-built ones, or by reading them back into a tree and
 * comparing that. A typical test calls Start for a fresh container, chain and writer, writes, then
 * calls Written, which closes the chain and collects its bytes; ReadBack takes such bytes the
 * other way. Refused writes must answer false and leave code 101 in the error sink, which lives
 * for the whole test and is not emptied by Start. The expression node makers are process-wide
 * state, so the fixture saves them and puts them back.
 */
#include "resources/binary/XiResOutputBinary.h"

#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "core/XiValueType.h"
#include "resources/binary/XiResBinaryStream.h"
#include "resources/tests/BinaryFormTestSupport.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

namespace xiresoutputbinarytest {

namespace {

using namespace binarytest;
using Bytes = std::vector<uint8_t>;

// Takes the left side by value, so a chain such as Header(7, 2) + Text("Left") builds on a
// temporary and leaves named operands like kEnd unchanged.
Bytes operator+(Bytes left, const Bytes& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// Builds the five bytes that open a record: the id as four bytes, low byte first, then the kind.
// The kind is a plain number so that the expectation does not depend on XiResKind; Name and
// TextOnly records, for instance, are both expected with 2.
Bytes Header(uint32_t id, uint8_t kind) {
  Bytes bytes;
  AppendWord(bytes, id);
  bytes.push_back(kind);
  return bytes;
}

// The length goes in front as 16 bits, low byte first, and no terminator follows: "ABC" gives 03
// 00 41 42 43. A text above 65535 bytes would not fit this prefix, so keep expected texts short.
Bytes Text(const std::string& text) {
  Bytes bytes{static_cast<uint8_t>(text.size() & 0xFF), static_cast<uint8_t>(text.size() >> 8)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// Emits the bit pattern from the low byte up, whatever the byte order of the host. For 1.5, which
// is 0x3FF8000000000000, that gives six zero bytes, then F8 and 3F.
Bytes DoubleBytes(double number) {
  const auto bits = std::bit_cast<uint64_t>(number);
  Bytes bytes;
  for (int shift = 0; shift < 64; shift += 8)
    bytes.push_back(static_cast<uint8_t>(bits >> shift));
  return bytes;
}

// The record that closes a composite. The "empty composite" case spells the same five bytes out as
// FF FF FF FF 01, so a changed end id shows up there even though this constant would follow it.
const Bytes kEnd = Header(kResEndRecordId, 1);

// Gives a definition with an empty name, so the id and kind are what a test varies.
XiResBaseProperty Unnamed(int32_t id, XiResKind kind) {
  return XiResBaseProperty(new XiResPropertyImp(XiString(), id, kind));
}

XiExpr Literal(const XiValue& value) { return XiExprValueImp::Make(value); }
XiExpr Identifier(const char* name) { return XiExprIdentifierImp::Make(XiString(name)); }

// Converts into a value already set to the wanted type, for literals whose type has no direct
// maker in use here, such as Float or a string of limited length. The failure check is an EXPECT
// because ASSERT macros need a function returning void.
XiValue OfType(const XiValueType& type, const XiValue& from) {
  const XiValue value = XiValue::InitOfType(type);
  EXPECT_TRUE(ConvertValue(from, value));
  return value;
}

class BinaryOutput : public ::testing::Test {
protected:
  // The makers are copied in the initializer list, before the body installs the test's own set.
  // Saving them after the install would make the destructor restore the wrong set for later tests.
  BinaryOutput() : saved_(XiExprFactory::Makers()) {
    ClearStringTables();
    InstallExprNodeMakers();
  }
  ~BinaryOutput() override { XiExprFactory::Makers() = saved_; }

  //! A new chain in a new container, and a writer over it.
  void Start() {
    // The chain belongs to the new container and the writer to the new chain, so all three are
    // replaced together. The sink stays, which lets a loop over many cases check once at the end
    // that none of them reported an error.
    data = NewContainer(sink);
    chain = data->NewChain();
    writer = XiResOutputBinary(new XiResOutputBinaryImp(chain, sink));
  }

  //! Closes the chain and gives its bytes.
  Bytes Written() {
    EXPECT_TRUE(chain->Close());
    // A chain that received no data has no first block to follow, so it is answered as empty
    // bytes. The "include" case and the refused argument list rely on this.
    if (chain->GetFirstBlock() == XiResBinaryDataImp::kNone)
      return Bytes();
    return ChainBytes(data, chain->GetFirstBlock());
  }

  //! The bytes a tree writes, its root writing only its children.
  Bytes WrittenTree(const XiResNode& root) {
    Start();
    EXPECT_TRUE(root->Write(writer, false, false));
    return Written();
  }

  XiResNode ReadBack(const Bytes& bytes) {
    // Wraps the raw bytes as a chain in a container of their own, so reading depends on the bytes
    // alone and not on the container they were written in.
    const MemoryData container = ChainContainer(bytes, sink);
    const XiResBinaryStream stream(new XiResBinaryStreamImp(
        container, container->OpenChain(ChainOffset(bytes)), sink, false, false));
    const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
    ReadInto(stream, root);
    // ReadNode answers false both at the end of the data and on an error, and ReadInto stops the
    // same way for both. This check tells the two apart.
    EXPECT_FALSE(stream->HasFailed());
    return root;
  }

  // Rebuilds a tree depth first from one shared stream. A composite's children follow its header,
  // so the recursive call consumes them up to the end record, and the loop then goes on with the
  // next sibling. ASSERT_TRUE leaves just the current level; the callers above it keep running.
  static void ReadInto(const XiResBinaryStream& stream, const XiResNode& parent) {
    XiResNode node;
    while (stream->ReadNode(parent->GetDefinition(), XiResVariableContext(), node)) {
      ASSERT_TRUE(parent->AddChild(node, true));
      if (node->GetKind() == XiResKind::Composite)
        ReadInto(stream, node);
    }
  }

  static XiResNode Root() {
    return XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp()), 0, true);
  }

  static XiResNode Add(const XiResNode& parent, const XiResBaseProperty& definition) {
    // The second argument is the one-based position the child will have, so it must be taken
    // before AddChild raises the count.
    const XiResNode node = XiResNodeImp::Create(definition, parent->ChildCount() + 1, false);
    EXPECT_TRUE(parent->AddChild(node, true));
    return node;
  }

  // Gives the codes in the order the sink holds them, so one comparison checks both how many
  // errors were reported and which.
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (int32_t index = 0; index < sink->EntryCount(); ++index)
      codes.push_back(sink->EntryAt(index)->GetCode());
    return codes;
  }

  // GoogleTest builds a new fixture object for each test, so errors do not carry over between
  // tests, though they do between Start calls within one.
  XiErrorGroup sink{new XiErrorGroupImp(0)};
  MemoryData data;
  XiResBinaryBlock chain;
  XiResOutputBinary writer;

private:
  XiExprNodeMakers saved_;
};

// ------------------------------------------------------------------ records

struct RecordCase {
  // One direct call on the writer and the exact bytes it must leave; the name appears in the
  // failure trace.
  const char* name;
  std::function<bool(XiResOutputBinaryImp&)> write;
  Bytes bytes;
};

// Each case runs on a fresh chain, so its bytes start at the first record. Multi-byte numbers are
// low byte first: keyword 4464 is 0x1170 and becomes 70 11, and short -2 is 0xFFFE and becomes FE
// FF. The expression item has no record header, just its code and payload, and an include answers
// true yet writes nothing.
TEST_F(BinaryOutput, WritesEveryRecordByteExactly) {
  const std::vector<RecordCase> cases = {
      {"string ABC", [](auto& w) { return w.WriteString(Unnamed(10, XiResKind::String), "ABC"); },
       {0x0A, 0, 0, 0, 0x04, 0x03, 0x00, 'A', 'B', 'C'}},
      {"name", [](auto& w) { return w.WriteName(Unnamed(7, XiResKind::Name), "Left"); },
       Header(7, 2) + Text("Left")},
      {"name empty", [](auto& w) { return w.WriteName(Unnamed(1875, XiResKind::TextOnly), ""); },
       Header(1875, 2) + Bytes{0, 0}},
      {"keyword", [](auto& w) { return w.WriteKeyword(Unnamed(7, XiResKind::Keyword), 4464); },
       Header(7, 3) + Bytes{0x70, 0x11}},
      {"short", [](auto& w) { return w.WriteShort(Unnamed(7, XiResKind::Short), -2); },
       Header(7, 5) + Bytes{0xFE, 0xFF}},
      {"long", [](auto& w) { return w.WriteLong(Unnamed(7, XiResKind::Long), 0x12345678); },
       Header(7, 6) + Bytes{0x78, 0x56, 0x34, 0x12}},
      {"double", [](auto& w) { return w.WriteDouble(Unnamed(7, XiResKind::Double), 1.5); },
       Header(7, 7) + Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"bool true", [](auto& w) { return w.WriteBool(Unnamed(7, XiResKind::Bool), true); },
       Header(7, 8) + Bytes{1}},
      {"bool false", [](auto& w) { return w.WriteBool(Unnamed(7, XiResKind::Bool), false); },
       Header(7, 8) + Bytes{0}},
      {"binary", [](auto& w) {
         const uint8_t bytes[] = {9, 8, 7};
         return w.WriteBinary(Unnamed(7, XiResKind::Binary), XiBlob(new XiBlobImp(3, bytes)));
       },
       Header(7, 10) + Bytes{3, 0, 0, 0, 9, 8, 7}},
      {"binary empty", [](auto& w) { return w.WriteBinary(Unnamed(7, XiResKind::Binary), XiBlob()); },
       Header(7, 10) + Bytes{0, 0, 0, 0}},
      {"empty composite", [](auto& w) {
         return w.BeginComposite(Unnamed(3, XiResKind::Composite)) && w.EndComposite();
       },
       Header(3, 1) + Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"empty expression", [](auto& w) { return w.WriteExpression(Unnamed(7, XiResKind::Expression), XiExpr()); },
       Header(7, 9) + Bytes{0x0D}},
      {"statement", [](auto& w) { return w.WriteStatement(Unnamed(1045, XiResKind::Expression), Identifier("go")); },
       Header(1045, 9) + Bytes{0} + Text("go")},
      {"expression item", [](auto& w) {
         const uint8_t bytes[] = {1, 2};
         return w.WriteExprItem(3, 2, bytes) && w.WriteExprItem(13, 0, nullptr);
       },
       Bytes{3, 1, 2, 13}},
      {"include", [](auto& w) { return w.WriteInclude("common.krr"); }, Bytes{}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    EXPECT_TRUE(c.write(*writer));
    EXPECT_EQ(Written(), c.bytes);
  }
  EXPECT_TRUE(Codes().empty());
}

TEST_F(BinaryOutput, AnswersAsTheDesignAsks) {
  // The two refused calls, raw text and an item of negative size, must leave no trace in the
  // chain.
  Start();
  EXPECT_TRUE(writer->WritesValuesOnly());
  EXPECT_FALSE(writer->WriteRawText("// note"));
  EXPECT_FALSE(writer->WriteExprItem(1, -1, nullptr));
  EXPECT_EQ(Written(), Bytes());
}

TEST_F(BinaryOutput, TextOfMoreThan32767BytesIsRefused) {
  Start();
  // 32767 is the largest accepted length and 32768 the first refused. The 65537-byte name matters
  // because its low 16 bits are 1: a check made after cutting the length to 16 bits would let it
  // pass as a one-byte text.
  const std::string longest(32767, 'a');
  ASSERT_TRUE(writer->WriteString(Unnamed(1, XiResKind::String), XiString(longest.c_str())));
  EXPECT_FALSE(writer->WriteString(Unnamed(2, XiResKind::String), XiString(std::string(32768, 'b').c_str())));
  EXPECT_FALSE(writer->WriteName(Unnamed(3, XiResKind::Name), XiString(std::string(65537, 'c').c_str())));
  EXPECT_FALSE(writer->WriteExpression(Unnamed(4, XiResKind::Expression),
                                       Identifier(std::string(40000, 'd').c_str())));
  // The extra parentheses keep the preprocessor from splitting the braced list into several macro
  // arguments at its commas.
  EXPECT_EQ(Codes(), (std::vector<int32_t>{101, 101, 101}));
  const Bytes bytes = Written();
  // Only the first record and the refused expression's header are in the chain.
  EXPECT_EQ(bytes.size(), 5u + 2u + 32767u + 5u);
  // Drops the five header bytes left by the refused expression, which have no body behind them, so
  // that the reader sees one complete record. The whole chain is 5 + 2 + 32767 + 5 = 32779 bytes.
  const XiResNode root = ReadBack(Bytes(bytes.begin(), bytes.end() - 5));
  ASSERT_EQ(root->ChildCount(), 1);
  EXPECT_EQ(root->ChildAt(0)->GetValue().AsString().GetLength(), 32767);
}

TEST_F(BinaryOutput, FailingContainerWriteAnswersFalse) {
  Start();
  data->SetWriteLimit(20); // the header is there; the first block does not fit
  // The container header takes 12 bytes and a block header another 12, so even the block header
  // would end at byte 24, past the limit of 20.
  EXPECT_FALSE(writer->WriteLong(Unnamed(1, XiResKind::Long), 5));
  EXPECT_EQ(Codes(), (std::vector<int32_t>{101}));
}

// ------------------------------------------------------------- node trees

TEST_F(BinaryOutput, RootWritesOnlyItsChildren) {
  const XiResNode root = Root();
  const XiResNode title = Add(root, Unnamed(10, XiResKind::String));
  ASSERT_TRUE(title->SetValue(XiValue::InitFromText("ABC")));
  const XiResNode group = Add(root, XiResBaseProperty(new XiResCompositePropertyImp(XiString(), 11)));
  ASSERT_TRUE(Add(group, Unnamed(12, XiResKind::Bool))->SetValue(XiValue::InitFromBool(1)));
  (void)Add(group, XiResBaseProperty(new XiResCompositePropertyImp(XiString(), 13)));
  // The root adds neither a header nor an end record. The empty composite 13 sits last inside 11,
  // so the first kEnd closes 13 and the second closes 11.
  EXPECT_EQ(WrittenTree(root), (Header(10, 4) + Text("ABC") + Header(11, 1) + Header(12, 8) +
                                Bytes{1} + Header(13, 1) + kEnd + kEnd));
}

TEST_F(BinaryOutput, KeywordNumberKeepsItsLow16Bits) {
  const XiResNode root = Root();
  const XiResNode align = Add(root, XiResBaseProperty(new XiResKeywordPropertyImp(XiString("Align"), 15)));
  // 70000 is 0x11170. Keeping the low 16 bits leaves 0x1170, or 4464, the same two bytes as in the
  // keyword record case.
  ASSERT_TRUE(align->SetValue(XiValue::InitFromLong(70000)));
  EXPECT_EQ(WrittenTree(root), (Header(15, 3) + Bytes{0x70, 0x11}));
}

TEST_F(BinaryOutput, CommentElementIsANameRecordWithTheEmptyText) {
  const XiResNode root = Root();
  const XiResNode comment = Add(root, Unnamed(kResRawTextId, XiResKind::TextOnly));
  // The text set here must not reach the output: the record keeps its place in the tree but
  // carries a zero length.
  comment->SetText("// written by hand");
  EXPECT_EQ(WrittenTree(root), (Header(1875, 2) + Bytes{0, 0}));
}

// ------------------------------------------------------------- expressions

struct ExprCase {
  // An expression and the bytes expected after the five-byte record header, which the loop adds
  // itself.
  const char* name;
  XiExpr expression;
  Bytes bytes;
};

TEST_F(BinaryOutput, ExpressionNodesWriteTheirRecords) {
  const XiValue date = XiValue::InitFromDateTime(XiDateTime::InitFromParts(2024, 2, 29, 0, 0, 0, 0));
  // The same moment is used twice. With the Date type it becomes code 14 and eight digits,
  // 20240229; left as a date-time it becomes code 16 and seventeen digits, down to milliseconds.
  date->SetTypeHandle(XiValueTypeImp::InitOfCode(XiTypeCode::Date));
  const XiDateTime timeOnly = XiDateTime::InitFromParts(1900, 1, 1, 23, 59, 58, 123);
  // Marks the value as having no date part, so 1900-01-01 is left out and code 15 carries
  // 235958123: hours, minutes, seconds and milliseconds.
  timeOnly->SetDateless(true);
  // Operator nodes are written in prefix order: node code, operator, then the operands from left
  // to right. One plus x thus gives 08 0E, the long 1, then the identifier. A missing operand is
  // filled with code 13, the same byte as an empty expression. A null literal is written as the
  // text NULL under code 12, without its LongInt type, and a numeric goes out as a plain double.
  const std::vector<ExprCase> cases = {
      {"identifier", Identifier("x"), Bytes{0} + Text("x")},
      {"null", Literal(XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), false)),
       Bytes{12} + Text("NULL")},
      {"text", Literal(XiValue::InitFromText("hi")), Bytes{1} + Text("hi")},
      {"fixed string", Literal(OfType(XiValueTypeImp::InitNamedString(XiString(), 10), XiValue::InitFromText("ab"))), Bytes{1} + Text("ab")},
      {"short", Literal(XiValue::InitFromShort(-2)), Bytes{2, 0xFE, 0xFF}},
      {"long", Literal(XiValue::InitFromLong(1)), Bytes{3, 1, 0, 0, 0}},
      {"float", Literal(OfType(XiValueTypeImp::InitOfCode(XiTypeCode::Float), XiValue::InitFromDouble(2.5))), Bytes{4, 0, 0, 0x20, 0x40}},
      {"double", Literal(XiValue::InitFromDouble(-10)), Bytes{5} + DoubleBytes(-10)},
      {"numeric unscaled", Literal(OfType(XiValueTypeImp::InitNamed(XiString(), XiTypeCode::Numeric, 2), XiValue::InitFromDouble(12.34))),
       Bytes{5} + DoubleBytes(12.34)},
      {"bool", Literal(XiValue::InitFromBool(1)), Bytes{6, 1}},
      {"date", Literal(XiValue::InitFromDateTime(XiDateTime::InitFromParts(2024, 2, 29, 0, 0, 0, 0))),
       Bytes{16} + Text("20240229000000000")},
      {"date only", Literal(date), Bytes{14} + Text("20240229")},
      {"time", Literal(XiValue::InitFromDateTime(timeOnly)), Bytes{15} + Text("235958123")},
      {"unary", XiExprUnaryImp::Make(XiExprOperator::Minus, Literal(XiValue::InitFromShort(1))),
       Bytes{7, 8, 2, 1, 0}},
      {"unary without operand", XiExprUnaryImp::Make(XiExprOperator::Not, XiExpr()), Bytes{7, 9, 13}},
      {"one plus x", XiExprBinaryImp::Make(XiExprOperator::Add, Literal(XiValue::InitFromLong(1)), Identifier("x")),
       Bytes{0x08, 0x0E, 0x03, 0x01, 0, 0, 0, 0x00, 0x01, 0x00, 'x'}},
      {"conditional",
       XiExprTernaryImp::Make(XiExprOperator::Conditional, Identifier("c"), Literal(XiValue::InitFromShort(1)),
                              Literal(XiValue::InitFromShort(2))),
       Bytes{9, 31, 0} + Text("c") + Bytes{2, 1, 0, 2, 2, 0}},
  };
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // Stops at a node that could not be built, since writing an empty expression would succeed
    // with code 13 and hide the cause.
    ASSERT_TRUE(c.expression);
    EXPECT_TRUE(writer->WriteExpression(Unnamed(5, XiResKind::Expression), c.expression));
    EXPECT_EQ(Written(), Header(5, 9) + c.bytes);
  }
  EXPECT_TRUE(Codes().empty());
}

TEST_F(BinaryOutput, ConvertToVariableWritesAsUnaryOperator45AndReadsBack) {
  const XiExpr converted = XiExprFactory::MakeConvertToVariable(Literal(XiValue::InitFromText("v")));
  // The factory answers an empty expression when no maker for this node is installed; there is
  // then nothing to write, so the test is skipped rather than failed.
  if (!converted)
    GTEST_SKIP() << "no convert-to-variable node is installed";
  Start();
  ASSERT_TRUE(writer->WriteExpression(Unnamed(5, XiResKind::Expression), converted));
  const Bytes written = Written();
  EXPECT_EQ(written, (Header(5, 9) + Bytes{7, 45, 1} + Text("v")));
  const XiResNode read = ReadBack(written);
  ASSERT_EQ(read->ChildCount(), 1);
  const XiExpr& expression = read->ChildAt(0)->GetExpression();
  ASSERT_TRUE(expression);
  // In the bytes this node looks like any unary one, code 7 with operator 45. Comparing the class
  // as well proves that the reader built the special node and not a plain unary with that
  // operator.
  EXPECT_TRUE(expression->ClassId() == converted->ClassId());
  EXPECT_EQ(expression->GetOperator(), XiExprOperator::ConvertToVariable);
}

TEST_F(BinaryOutput, LiteralWithoutARecordFormIsRefused) {
  Start();
  // A value of binary type can live in a literal, but the expression format has no item code for
  // it, so the write is refused instead of storing something the reader could not restore.
  const XiValue blob = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary));
  blob->SetBlob(XiBlob(new XiBlobImp(2, "ab")));
  EXPECT_FALSE(writer->WriteExpression(Unnamed(5, XiResKind::Expression), Literal(blob)));
  EXPECT_EQ(Codes(), (std::vector<int32_t>{101}));
}

TEST_F(BinaryOutput, DateBeyondTheEightDigitsIsRefused) {
  struct DateCase {
    const char* name;
    int32_t year;
    XiTypeCode type;
    bool written;
  };
  // The date text has four digits for the year: 9999-12-31 gives 99991231, while year 10000 would
  // need a ninth digit and shift the rest. Both sides of the limit are tested, and both types.
  const DateCase cases[] = {
      {"last year that fits", 9999, XiTypeCode::DateTime, true},
      {"date-time in year 10000", 10000, XiTypeCode::DateTime, false},
      {"date in year 12024", 12024, XiTypeCode::Date, false},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // Start keeps the sink, so an error from an earlier case would otherwise count against this
    // one.
    sink->Clear();
    const XiValue date = XiValue::InitFromDateTime(XiDateTime::InitFromParts(c.year, 12, 31, 0, 0, 0, 0));
    date->SetTypeHandle(XiValueTypeImp::InitOfCode(c.type));
    EXPECT_EQ(writer->WriteExpression(Unnamed(5, XiResKind::Expression), Literal(date)), c.written);
    EXPECT_EQ(Codes(), c.written ? std::vector<int32_t>{} : std::vector<int32_t>{101});
  }
}

TEST_F(BinaryOutput, ArgumentListWritesNamesAndExpressions) {
  const XiResCompositeProperty callDefinition(new XiResCompositePropertyImp(XiString("Max"), -1));
  const XiResNode call = XiResNodeImp::Create(callDefinition, 0, false);
  const char* names[] = {"a", "b"};
  const XiExpr expressions[] = {Literal(XiValue::InitFromLong(5)), Identifier("y")};
  for (int32_t index = 0; index < 2; ++index) {
    // The same definition object goes into the call's definition and under the node, and its name
    // is what the list writes in front of each expression.
    const XiResBaseProperty definition(new XiResPropertyImp(XiString(names[index]), index + 1, XiResKind::Expression));
    ASSERT_TRUE(callDefinition->AddChild(definition, false));
    ASSERT_TRUE(Add(call, definition)->SetExpression(expressions[index]));
  }
  Start();
  EXPECT_TRUE(writer->WriteExprList(call));
  // The list has no record header. It starts with the number of arguments in 16 bits, then gives
  // each one as a name followed by its expression.
  EXPECT_EQ(Written(), (Bytes{2, 0} + Text("a") + Bytes{3, 5, 0, 0, 0} + Text("b") + Bytes{0} + Text("y")));

  // This third argument never gets an expression, which makes the whole list invalid although the
  // first two are complete.
  const XiResBaseProperty bare(new XiResPropertyImp(XiString("c"), 3, XiResKind::Expression));
  (void)Add(call, bare);
  Start();
  EXPECT_FALSE(writer->WriteExprList(call));
  EXPECT_EQ(Written(), Bytes()); // checked before anything is written
  EXPECT_EQ(Codes(), (std::vector<int32_t>{101}));
  EXPECT_FALSE(writer->WriteExprList(XiResNode()));
}

// --------------------------------------------------------------- round trips

TEST_F(BinaryOutput, TreeOfEveryKindReadsBackAndWritesTheSameBytes) {
  // The values are picked to show lost signs or widths: -70000 does not fit 16 bits, the string
  // holds quotes and a line break, and the blob has a zero byte and a 255. Composite 9 ends with
  // an expression record that has no expression.
  const XiResNode root = Root();
  ASSERT_TRUE(Add(root, Unnamed(1, XiResKind::Name))->SetValue(XiValue::InitFromText("Left")));
  ASSERT_TRUE(Add(root, Unnamed(2, XiResKind::Keyword))->SetValue(XiValue::InitFromLong(3)));
  ASSERT_TRUE(Add(root, Unnamed(3, XiResKind::String))->SetValue(XiValue::InitFromText("a \"b\"\n")));
  ASSERT_TRUE(Add(root, Unnamed(4, XiResKind::Short))->SetValue(XiValue::InitFromShort(-300)));
  ASSERT_TRUE(Add(root, Unnamed(5, XiResKind::Long))->SetValue(XiValue::InitFromLong(-70000)));
  ASSERT_TRUE(Add(root, Unnamed(6, XiResKind::Double))->SetValue(XiValue::InitFromDouble(0.1234567)));
  ASSERT_TRUE(Add(root, Unnamed(7, XiResKind::Bool))->SetValue(XiValue::InitFromBool(1)));
  const uint8_t bytes[] = {0, 255, 7};
  ASSERT_TRUE(Add(root, Unnamed(8, XiResKind::Binary))->SetBinary(XiBlob(new XiBlobImp(3, bytes))));
  const XiResNode group = Add(root, XiResBaseProperty(new XiResCompositePropertyImp(XiString(), 9)));
  const XiExpr expression = XiExprTernaryImp::Make(
      XiExprOperator::Conditional,
      XiExprBinaryImp::Make(XiExprOperator::Less, Identifier("a"), Literal(XiValue::InitFromDouble(2.5))),
      XiExprUnaryImp::Make(XiExprOperator::Minus, Identifier("b")), Literal(XiValue::InitFromText("c")));
  ASSERT_TRUE(Add(group, Unnamed(10, XiResKind::Expression))->SetExpression(expression));
  (void)Add(group, Unnamed(11, XiResKind::Expression));

  const Bytes written = WrittenTree(root);
  const XiResNode read = ReadBack(written);
  EXPECT_TRUE(read->Equals(root));
  // Child 7 is the blob and child 8 the composite, as positions start at zero while the ids here
  // start at one.
  EXPECT_TRUE(read->ChildAt(7)->GetBinary());
  EXPECT_EQ(read->ChildAt(7)->GetBinary()->GetSize(), 3);
  EXPECT_EQ(read->ChildAt(7)->GetBinary()->GetData()[1], 255);
  EXPECT_TRUE(read->ChildAt(8)->ChildAt(0)->GetExpression()->Equals(expression));
  // Writing the tree that was read must give the same bytes again, which also catches a difference
  // that Equals might overlook.
  EXPECT_EQ(WrittenTree(read), written);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(BinaryOutput, InterleavedChainsSpanSeveralBlocksAndReadBack) {
  // Both chains must share one container to get interleaved, so this test sets up its own writers
  // instead of calling Start.
  data = NewContainer(sink);
  const XiResBinaryBlock first = data->NewChain();
  const XiResBinaryBlock second = data->NewChain();
  const XiResOutputBinary one(new XiResOutputBinaryImp(first, sink));
  const XiResOutputBinary two(new XiResOutputBinaryImp(second, sink));
  const XiExpr sum = XiExprBinaryImp::Make(XiExprOperator::Add, Identifier("left"), Identifier("right"));
  for (int32_t index = 0; index < 50; ++index) {
    // Each writer's next record lands behind the other's: every record starts a block.
    ASSERT_TRUE(one->WriteString(Unnamed(index, XiResKind::String), XiString("first chain")));
    ASSERT_TRUE(two->WriteExpression(Unnamed(index, XiResKind::Expression), sum));
    ASSERT_TRUE(two->WriteLong(Unnamed(index, XiResKind::Long), index));
  }
  ASSERT_TRUE(first->Close());
  ASSERT_TRUE(second->Close());
  // 2,450 data bytes in at least 100 blocks of their own.
  EXPECT_GE(data->GetFileSize(), 12u + 2450u + 100u * 12u);
  const XiResNode root = Root();
  // Reads the second chain alone. Getting its 100 records in order, an expression and a long in
  // turn, shows that following the links passes over the blocks of the first chain.
  const XiResBinaryStream stream(new XiResBinaryStreamImp(data, data->OpenChain(second->GetFirstBlock()),
                                                          sink, false, false));
  ReadInto(stream, root);
  ASSERT_EQ(root->ChildCount(), 100);
  for (int32_t index = 0; index < 50; ++index) {
    EXPECT_TRUE(root->ChildAt(2 * index)->GetExpression()->Equals(sum));
    EXPECT_EQ(root->ChildAt(2 * index + 1)->GetValue().AsLong(), index);
  }
  EXPECT_TRUE(Codes().empty());
}

TEST_F(BinaryOutput, RecordsStraddlingBlockBoundariesReadBack) {
  // Free blocks of 40 and 57 bytes: the tree's writes fill them and go on in
  // the next block, so headers, texts and the blob are cut at block ends.
  data = NewContainer(sink);
  std::vector<uint32_t> freed;
  // A block is its data plus a 12-byte header, so 28 and 45 bytes of data make the blocks of 40
  // and 57.
  for (uint32_t size : {28u, 45u}) {
    const XiResBinaryBlock filler = data->NewChain();
    const Bytes bytes(size, 0xEE);
    ASSERT_TRUE(filler->Write(bytes.data(), size));
    ASSERT_TRUE(filler->Close());
    freed.push_back(filler->GetFirstBlock());
    // A one-byte chain after each filler keeps the two freed blocks from lying next to each other.
    const XiResBinaryBlock separator = data->NewChain();
    ASSERT_TRUE(separator->Write(bytes.data(), 1));
    ASSERT_TRUE(separator->Close());
  }
  // Freed after both fillers exist; freeing the first one earlier would offer its space to the
  // chains still being laid out.
  for (uint32_t block : freed)
    ASSERT_TRUE(data->FreeChain(block));

  // Each string record takes 5 + 2 + 12 = 19 bytes, so 28 bytes of data end inside the second
  // record, and 28 + 45 = 73 end inside the fourth.
  const XiResNode root = Root();
  for (int32_t index = 0; index < 6; ++index)
    ASSERT_TRUE(Add(root, Unnamed(index, XiResKind::String))->SetValue(XiValue::InitFromText("twelve bytes")));
  // Each byte equals its position, so a byte lost, repeated or moved at a block end shows in the
  // comparison.
  Bytes payload(100);
  for (size_t index = 0; index < payload.size(); ++index)
    payload[index] = static_cast<uint8_t>(index);
  ASSERT_TRUE(Add(root, Unnamed(50, XiResKind::Binary))->SetBinary(XiBlob(new XiBlobImp(100, payload.data()))));
  ASSERT_TRUE(Add(root, Unnamed(51, XiResKind::Expression))
                  ->SetExpression(XiExprBinaryImp::Make(XiExprOperator::Add, Identifier("a"), Identifier("b"))));
  // Start would replace the container and with it the prepared free blocks, so the chain and the
  // writer are made here over the existing one.
  chain = data->NewChain();
  writer = XiResOutputBinary(new XiResOutputBinaryImp(chain, sink));
  ASSERT_TRUE(root->Write(writer, false, false));
  ASSERT_TRUE(chain->Close());

  const XiResNode read = Root();
  const XiResBinaryStream stream(new XiResBinaryStreamImp(data, data->OpenChain(chain->GetFirstBlock()), sink,
                                                          false, false));
  ReadInto(stream, read);
  EXPECT_FALSE(stream->HasFailed());
  EXPECT_TRUE(read->Equals(root));
  const XiBlob& blob = read->ChildAt(6)->GetBinary();
  ASSERT_EQ(blob->GetSize(), 100);
  EXPECT_EQ(Bytes(blob->GetData(), blob->GetData() + 100), payload);
  EXPECT_TRUE(Codes().empty());
}

} // namespace

}  // namespace xiresoutputbinarytest
