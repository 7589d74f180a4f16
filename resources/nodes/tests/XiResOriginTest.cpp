#include "resources/nodes/XiResOrigin.h"

#include "resources/nodes/XiResNode.h"

#include <gtest/gtest.h>

namespace {

// A stream that hands out one prepared node and records how it was asked.
class OneNodeStream : public XiResStreamImp {
  XI_ROOT_IDENTITY(OneNodeStream)
public:
  bool ReadNode(const XiResBaseProperty& parentDefinition, const XiResVariableContext& context,
                XiResNode& node) override {
    ++reads;
    readUnder = parentDefinition.Get();
    // Judged during the call and kept as a flag, so the stream holds no handle to the scope
    // afterwards.
    contextGiven = context.IsSet() && context->GetParent() == nullptr && context->ChildCount() == 0;
    // An unset answer is passed on too and makes the result false, which is how a test plays a
    // failed read.
    node = answer;
    return answer.IsSet();
  }
  bool SeekOrigin(const XiResOffset& origin) override {
    seekedTo = origin.Get();
    return false;
  }

  XiResNode answer;
  int32_t reads = 0;
  const XiResBasePropertyImp* readUnder = nullptr;
  bool contextGiven = false;
  const XiResOffsetImp* seekedTo = nullptr;
};

XI_DEFINE_IDENTITY(OneNodeStream)

TEST(XiResOrigin, ReadNodeSeeksAndReadsOneNodeUnderTheDefinition) {
  const XiResCompositeProperty table(new XiResCompositePropertyImp("Strings", 3));
  const XiResProperty text(new XiResPropertyImp("Text", 14, XiResKind::String));
  const XiHandle<OneNodeStream> stream(new OneNodeStream());
  stream->answer = XiResNodeImp::Create(text, 1, false);
  const XiResOffset origin(new XiResOffsetTextImp(1234));
  origin->SetDefinition(table);
  origin->SetStream(XiResStream(stream.Get()));

  const XiResNode node = origin->ReadNode();
  EXPECT_EQ(node.Get(), stream->answer.Get());
  EXPECT_EQ(stream->seekedTo, origin.Get()) << "a failed seek is not looked at";
  EXPECT_EQ(stream->reads, 1);
  EXPECT_EQ(stream->readUnder, table.Get());
  EXPECT_TRUE(stream->contextGiven) << "a new, empty scope";
  origin->SetStream(XiResStream());
}

// The stream has no prepared answer and the origin no definition; one recorded read shows that a
// failure is not retried.
TEST(XiResOrigin, AReadThatYieldsNothingGivesAnEmptyHandle) {
  const XiHandle<OneNodeStream> stream(new OneNodeStream());
  const XiResOffset origin(new XiResOffsetBinaryImp(3, 5, 40));
  origin->SetStream(XiResStream(stream.Get()));
  EXPECT_FALSE(origin->ReadNode());
  EXPECT_EQ(stream->reads, 1);
  origin->SetStream(XiResStream());
  EXPECT_FALSE(origin->ReadNode()) << "no stream, nothing to read";
}

TEST(XiResOrigin, SubclassesAnswerForTheBaseToo) {
  const XiResOffset text(new XiResOffsetTextImp(17));
  const XiResOffset binary(new XiResOffsetBinaryImp(1, 2, 3));
  EXPECT_TRUE(text->IsKindOf(XiResOffsetImp::StaticClassId()));
  EXPECT_TRUE(binary->IsKindOf(XiResOffsetImp::StaticClassId()));
  EXPECT_FALSE(text->IsKindOf(XiResOffsetBinaryImp::StaticClassId()));
  // The cast gives access to the members of the concrete class that the base handle does not
  // offer.
  EXPECT_EQ(XiHandle<XiResOffsetTextImp>::Cast(text)->GetOffset(), 17);
  const auto position = XiHandle<XiResOffsetBinaryImp>::Cast(binary);
  EXPECT_EQ(position->GetFirstBlock(), 1);
  EXPECT_EQ(position->GetCurrentBlock(), 2);
  EXPECT_EQ(position->GetPosition(), 3);
}

} // namespace
