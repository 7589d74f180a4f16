#include "resources/text/XiResParse.h"

#include "resources/nodes/XiResOrigin.h"
#include "resources/tests/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace xiresparsetest {

namespace {

using namespace restest;

//! A character stream whose property parser hands out given nodes, each with
//! an origin at its index, and which records the positions it is sent to.
class ScriptedCharStream : public XiResCharStreamImp {
public:
  explicit ScriptedCharStream(std::vector<XiResNode> nodes)
      : XiResCharStreamImp(XiError(), nullptr), nodes_(std::move(nodes)) {}

  bool IsOpen() const override { return true; }
  XiString GetSourceName() const override { return "form.krr"; }
  int32_t ReadRawChar() override { return -1; }
  bool OpenInclude(const XiString&) override { return false; }
  bool ResumeOuterInput() override { return false; }
  XiResOffset GetPosition() override {
    return XiResOffset(new XiResOffsetTextImp(static_cast<int32_t>(next_)));
  }
  bool SetPosition(const XiResOffset& offset) override {
    seekedTo = offset.Get();
    return false;
  }
  bool ParseResource(const XiResBaseProperty& definition, const XiResVariableContext&,
                     XiResNode& node, bool& gotProperty, bool keepOffset) override {
    keptOffsets.push_back(keepOffset);
    gotProperty = next_ < nodes_.size();
    if (!gotProperty)
      return true;
    node = std::move(nodes_[next_++]); // the stream keeps no node: origins point back to it
    if (keepOffset) {
      XiResOffset origin = GetPosition();
      origin->SetDefinition(definition);
      node->SetOrigin(origin);
    }
    return true;
  }

  std::vector<bool> keptOffsets;
  const XiResOffsetImp* seekedTo = nullptr;

private:
  std::vector<XiResNode> nodes_;
  size_t next_ = 0;
};

class XiResParseRead : public ::testing::Test {
protected:
  XiResParse MakeParse(bool keepOrigins) {
    chars = new ScriptedCharStream({Node(a, XiValue::InitFromText("x")), Node(a)});
    return XiResParse(new XiResParseImp(XiResCharStream(chars), NewGroup(), keepOrigins));
  }

  XiResBaseProperty a = Simple("A", 10, XiResKind::String);
  XiResCompositeProperty form = Composite("Form", 1);
  ScriptedCharStream* chars = nullptr;
};

TEST_F(XiResParseRead, ReadsElementsAndRecordsItselfInTheirOrigins) {
  XiResParse parse = MakeParse(true);
  EXPECT_TRUE(parse->IsSourceText());
  EXPECT_EQ(parse->GetSourceName(), "form.krr");
  XiResNode node;
  ASSERT_TRUE(parse->ReadNode(form, XiResVariableContext(), node));
  ASSERT_TRUE(node->GetOrigin());
  EXPECT_EQ(node->GetOrigin()->GetStream().Get(), parse.Get());
  EXPECT_EQ(node->GetOrigin()->GetDefinition().Get(), form.Get());
  ASSERT_TRUE(parse->ReadNode(form, XiResVariableContext(), node));
  EXPECT_FALSE(parse->ReadNode(form, XiResVariableContext(), node));
  EXPECT_FALSE(node);
  EXPECT_EQ(chars->keptOffsets, (std::vector<bool>{true, true, true}));
}

TEST_F(XiResParseRead, WithoutOriginsNodesHaveNone) {
  XiResParse parse = MakeParse(false);
  XiResNode node;
  ASSERT_TRUE(parse->ReadNode(form, XiResVariableContext(), node));
  EXPECT_FALSE(node->GetOrigin());
  EXPECT_EQ(chars->keptOffsets, (std::vector<bool>{false}));
}

TEST_F(XiResParseRead, LenientAnswersTrueWithoutElement) {
  XiResParse parse = MakeParse(false);
  parse->SetLenient(true);
  XiResNode node;
  ASSERT_TRUE(parse->ReadNode(form, XiResVariableContext(), node));
  ASSERT_TRUE(parse->ReadNode(form, XiResVariableContext(), node));
  EXPECT_TRUE(parse->ReadNode(form, XiResVariableContext(), node));
  EXPECT_FALSE(node);
}

TEST_F(XiResParseRead, OriginsComeFromTheCharacterStreamAndSeekingAlwaysAnswersTrue) {
  XiResParse parse = MakeParse(false);
  const XiResOffset origin = parse->MakeOrigin();
  ASSERT_TRUE(origin);
  EXPECT_TRUE(origin->IsKindOf(XiResOffsetTextImp::StaticClassId()));
  EXPECT_TRUE(parse->SeekOrigin(origin));
  EXPECT_EQ(chars->seekedTo, origin.Get());
}

TEST_F(XiResParseRead, FinishClearsTheParseFlag) {
  XiResParse parse = MakeParse(false);
  parse->SetParseFlag(true);
  parse->Finish();
  EXPECT_FALSE(parse->GetParseFlag());
}

TEST(XiResParse, WithoutCharacterStreamReadsNothing) {
  XiResParse parse(new XiResParseImp(XiResCharStream(), NewGroup(), true));
  XiResNode node;
  EXPECT_FALSE(parse->ReadNode(Composite("F", 1), XiResVariableContext(), node));
  EXPECT_FALSE(parse->ReadExpression(XiResVariableContext(), XiResBaseProperty()));
  EXPECT_FALSE(parse->MakeOrigin());
  EXPECT_TRUE(parse->SeekOrigin(XiResOffset()));
  EXPECT_TRUE(parse->GetSourceName().IsEmpty());
}

} // namespace

}  // namespace xiresparsetest
