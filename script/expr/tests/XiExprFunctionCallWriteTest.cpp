// The binary form of call nodes: the argument-list form writes tag 10, the
// name and the arguments by name, and reads back as an equal call; the
// statement form writes tag 11 and the records of its call node.
#include "script/expr/XiExprFunctionCall.h"

#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "resources/binary/XiResBinaryStream.h"
#include "resources/binary/XiResOutputBinary.h"
#include "resources/tests/BinaryFormTestSupport.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xiexprfunctioncallwritetest {

namespace {

using namespace binarytest;
using Bytes = std::vector<uint8_t>;

// Taking the left side by value lets a chain of + append to a temporary and leaves the named
// operands unchanged.
Bytes operator+(Bytes left, const Bytes& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// Writes the length as two bytes, low byte first, then the characters without a terminator: "F"
// becomes 1, 0, 'F'. The length must fit in 16 bits.
Bytes Text(const std::string& text) {
  Bytes bytes{static_cast<uint8_t>(text.size() & 0xFF), static_cast<uint8_t>(text.size() >> 8)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// The start of a record: the id as a word, then one byte for the kind.
Bytes Header(uint32_t id, uint8_t kind) {
  Bytes bytes;
  AppendWord(bytes, id);
  bytes.push_back(kind);
  return bytes;
}

// Written serialises an expression into a fresh container and returns its bytes; ReadBack loads
// bytes into a container of its own, so a round trip passes nothing but those bytes and the shared
// sink.
class CallWriteTest : public ::testing::Test {
protected:
  // saved_ is initialised before the body runs, so it holds the makers as they were before the
  // installation below changes them.
  CallWriteTest() : saved_(XiExprFactory::Makers()) {
    ClearStringTables();
    InstallExprNodeMakers();
    XiExprGenericFunctionImp::Install();
  }
  // The makers are shared beyond this fixture, so they are put back for whatever runs next.
  ~CallWriteTest() override { XiExprFactory::Makers() = saved_; }

  //! The bytes of an expression property (id 5) holding the expression.
  Bytes Written(const XiExpr& expression, bool& accepted) {
    data_ = NewContainer(sink_);
    chain_ = data_->NewChain();
    const XiResOutputBinary writer(new XiResOutputBinaryImp(chain_, sink_));
    const XiResBaseProperty property(new XiResPropertyImp(XiString(), 5, XiResKind::Expression));
    accepted = writer->WriteExpression(property, expression);
    // The chain is closed before its bytes are collected. A chain without a first block gives an
    // empty result instead of a read from a block that does not exist.
    EXPECT_TRUE(chain_->Close());
    if (chain_->GetFirstBlock() == XiResBinaryDataImp::kNone)
      return Bytes();
    return ChainBytes(data_, chain_->GetFirstBlock());
  }

  //! The expression of the first record of the bytes.
  XiExpr ReadBack(const Bytes& bytes) {
    const MemoryData container = ChainContainer(bytes, sink_);
    const XiResBinaryStream stream(new XiResBinaryStreamImp(
        container, container->OpenChain(ChainOffset(bytes)), sink_, false, false));
    const XiResBaseProperty root(new XiResCompositePropertyImp());
    XiResNode node;
    // A failed read gives an empty expression, which the caller has to test before using it.
    if (!stream->ReadNode(root, XiResVariableContext(), node))
      return XiExpr();
    return node->GetExpression();
  }

  //! A call by name of the argument-list form: F { a( 5 ) b( 7 ) }.
  static XiExpr ArgumentListCall() {
    const XiResCompositeProperty schema(new XiResCompositePropertyImp(XiString("F"), -1));
    const XiResNode call = XiResNodeImp::Create(schema, 0, false);
    const char* names[] = {"a", "b"};
    for (int32_t index = 0; index < 2; ++index) {
      const XiResBaseProperty definition(
          new XiResPropertyImp(XiString(names[index]), index + 1, XiResKind::Expression));
      EXPECT_TRUE(schema->AddChild(definition, false));
      const XiResNode child = XiResNodeImp::Create(definition, index + 1, false);
      // Index 0 gives 5 and index 1 gives 7, the values expected in the bytes.
      EXPECT_TRUE(child->SetExpression(XiExprValueImp::Make(XiValue::InitFromLong(5 + 2 * index))));
      EXPECT_TRUE(call->AddChild(child, true));
    }
    // The final false selects the argument-list form; the statement test passes true.
    return XiExprFactory::MakeCallByName("F", call, false);
  }

  // Destruction runs in reverse order, so the chain goes before its container and the container
  // before the sink.
  XiErrorGroup sink_{new XiErrorGroupImp(0)};
  MemoryData data_;
  XiResBinaryBlock chain_;

private:
  XiExprNodeMakers saved_;
};

TEST_F(CallWriteTest, ArgumentListCallWritesTag10AndReadsBackEqual) {
  const XiExpr call = ArgumentListCall();
  bool accepted = false;
  const Bytes bytes = Written(call, accepted);
  EXPECT_TRUE(accepted);
  // After the record header come tag 10, the function name and the argument count 2, low byte
  // first. Each argument follows as its name, a 3 and the number in four bytes, low byte first;
  // the ids 1 and 2 of the definitions are not written.
  EXPECT_EQ(bytes, (Header(5, 9) + Bytes{10} + Text("F") + Bytes{2, 0} + Text("a") + Bytes{3, 5, 0, 0, 0} +
                    Text("b") + Bytes{3, 7, 0, 0, 0}));
  const XiExpr read = ReadBack(bytes);
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->IsKindOf(XiExprGenericFunctionImp::StaticClassId()));
  // The cast is valid only because the class was asserted just above.
  const auto& readCall = static_cast<const XiExprGenericFunctionImp&>(*read);
  EXPECT_STREQ(readCall.GetName().GetText(), "F");
  EXPECT_FALSE(readCall.IsStatementForm());
  // Has to stop the test on a mismatch, since ChildAt(1) below needs a second argument.
  ASSERT_EQ(readCall.GetCall()->ChildCount(), 2);
  EXPECT_TRUE(readCall.GetCall()->ChildAt(1)->GetExpression()->Equals(
      XiExprValueImp::Make(XiValue::InitFromLong(7))));
}

TEST_F(CallWriteTest, ArgumentWithoutExpressionFailsTheWrite) {
  const XiExpr call = ArgumentListCall();
  const auto& byName = static_cast<const XiExprGenericFunctionImp&>(*call);
  const XiResBaseProperty bare(new XiResPropertyImp(XiString("c"), 3, XiResKind::Expression));
  // The argument is added to the node the finished call holds, and it never receives an
  // expression.
  ASSERT_TRUE(byName.GetCall()->AddChild(XiResNodeImp::Create(bare, 3, false), true));
  // Starts as true so that the test passes only if the writer really reports the failure.
  bool accepted = true;
  (void)Written(call, accepted);
  EXPECT_FALSE(accepted);
}

// The name "Beep" does not appear in the bytes: after tag 11 comes the node's own record, with id
// 1234, kind 6 and the value 3 in four bytes.
TEST_F(CallWriteTest, StatementCallWritesTag11AndItsNodesRecords) {
  const XiResBaseProperty statement(new XiResPropertyImp(XiString("Beep"), 1234, XiResKind::Long));
  const XiResNode node = XiResNodeImp::Create(statement, 1, false);
  ASSERT_TRUE(node->SetValue(XiValue::InitFromLong(3)));
  bool accepted = false;
  const Bytes bytes = Written(XiExprFactory::MakeCallByName("Beep", node, true), accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(bytes, (Header(5, 9) + Bytes{11} + Header(1234, 6) + Bytes{3, 0, 0, 0}));
}

} // namespace

}  // namespace xiexprfunctioncallwritetest
