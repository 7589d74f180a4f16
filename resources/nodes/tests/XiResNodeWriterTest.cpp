#include "resources/nodes/XiResNodeWriter.h"

#include "core/XiDateTime.h"
#include "resources/tests/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace xiresnodewritertest {

namespace {

using namespace restest;

//! A schema with a form (Title 2nd, Width 1st, Align keyword, a Panel
//! composite) and the builder-hint definitions under the root.
class XiResNodeWriterSchema : public ::testing::Test {
protected:
  XiResNodeWriterSchema() {
    width = AddTo(form, Simple("Width", 11, XiResKind::Long));
    title = AddTo(form, Simple("Title", 10, XiResKind::String));
    align = XiResKeywordProperty(new XiResKeywordPropertyImp(XiString("Align"), 12));
    EXPECT_TRUE(align->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString("Left"), 7))));
    EXPECT_TRUE(align->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString("Right"), 9))));
    AddTo(form, align);
    panel = Composite("Panel", 13);
    AddTo(form, panel);
    AddTo(panel, Simple("Caption", 14, XiResKind::String));
    AddTo(root, form);

    AddTo(root, hintList);
    AddTo(hintList, hintEntry);
    AddTo(hintEntry, Simple("HintName", 1851, XiResKind::Name));
    AddTo(hintEntry, Simple("HintValue", 1028, XiResKind::String));
  }

  //! The ids of the node's children in list order.
  static std::vector<int32_t> ChildIds(const XiResNode& node) {
    std::vector<int32_t> ids;
    for (int32_t index = 0; index < node->ChildCount(); ++index)
      ids.push_back(node->ChildAt(index)->GetDefinition()->GetId());
    return ids;
  }

  XiResCompositeProperty root{new XiResCompositePropertyImp()};
  XiResCompositeProperty form = Composite("Form", 1);
  XiResBaseProperty width;
  XiResBaseProperty title;
  XiResKeywordProperty align;
  XiResCompositeProperty panel;
  XiResCompositeProperty hintList = Composite("Hints", 1849);
  XiResCompositeProperty hintEntry = Composite("Hint", 1850);
};

XiResNodeWriter MessageWriter() { return XiResNodeWriter(XiResBaseProperty(new XiResCompositePropertyImp())); }

TEST(XiResNodeWriter, RootIsRootNodeAtPositionOne) {
  XiResNodeWriter writer = MessageWriter();
  EXPECT_TRUE(writer.GetRoot()->IsRoot());
  EXPECT_EQ(writer.GetRoot()->GetPosition(), 1);
  EXPECT_EQ(writer.GetOpen().Get(), writer.GetRoot().Get());
  EXPECT_FALSE(writer.GetCurrent());
  EXPECT_EQ(writer.GetCurrentKind(), XiResKind::TextOnly);
}

TEST(XiResNodeWriter, BeginMakesUnnamedDefinitionsInCallOrder) {
  XiResNodeWriter writer = MessageWriter();
  ASSERT_TRUE(writer.Begin(30, XiResKind::Long));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(5)));
  ASSERT_TRUE(writer.Begin(20, XiResKind::Composite));
  EXPECT_EQ(writer.GetOpen().Get(), writer.GetCurrent().Get());
  ASSERT_TRUE(writer.Begin(21, XiResKind::Keyword));
  EXPECT_EQ(writer.GetCurrentKind(), XiResKind::Keyword);
  EXPECT_TRUE(writer.End(20));
  ASSERT_TRUE(writer.Begin(10, XiResKind::String));

  const XiResNode& root = writer.GetRoot();
  ASSERT_EQ(root->ChildCount(), 3);
  EXPECT_EQ(root->ChildAt(0)->GetDefinition()->GetId(), 30);
  EXPECT_EQ(root->ChildAt(0)->GetValue().AsLong(), 5);
  EXPECT_TRUE(root->ChildAt(0)->GetDefinition()->GetName().IsEmpty());
  EXPECT_EQ(root->ChildAt(1)->GetKind(), XiResKind::Composite);
  EXPECT_EQ(root->ChildAt(1)->ChildAt(0)->GetKind(), XiResKind::Keyword);
  EXPECT_EQ(root->ChildAt(2)->GetDefinition()->GetId(), 10);
  for (int32_t index = 0; index < 3; ++index)
    EXPECT_EQ(root->ChildAt(index)->GetPosition(), 1);
}

TEST(XiResNodeWriter, ValueOperationsWithoutElementFail) {
  XiResNodeWriter writer = MessageWriter();
  EXPECT_FALSE(writer.AddValue(XiValue::InitFromLong(1)));
  EXPECT_FALSE(writer.SetExpression(Identifier("x")));
  EXPECT_FALSE(writer.SetBinary(XiBlob(new XiBlobImp)));
  writer.SetText("ignored");

  ASSERT_TRUE(writer.Begin(5, XiResKind::Composite));
  EXPECT_TRUE(writer.End(5));
  EXPECT_FALSE(writer.AddValue(XiValue::InitFromLong(1)));
  EXPECT_FALSE(writer.SetExpression(Identifier("x")));
}

TEST(XiResNodeWriter, ValueOperationsFollowTheKind) {
  XiResNodeWriter writer = MessageWriter();
  ASSERT_TRUE(writer.Begin(1, XiResKind::String));
  EXPECT_FALSE(writer.SetExpression(Identifier("x")));
  EXPECT_FALSE(writer.SetBinary(XiBlob(new XiBlobImp)));
  ASSERT_TRUE(writer.Begin(2, XiResKind::Expression));
  EXPECT_TRUE(writer.SetExpression(Identifier("x")));
  EXPECT_FALSE(writer.AddValue(XiValue::InitFromLong(1)));
  ASSERT_TRUE(writer.Begin(3, XiResKind::Binary));
  EXPECT_TRUE(writer.SetBinary(XiBlob(new XiBlobImp(3, "abc"))));
  ASSERT_TRUE(writer.Begin(4, XiResKind::Composite));
  EXPECT_FALSE(writer.AddValue(XiValue::InitFromLong(1)));
  writer.SetText("text");
  EXPECT_EQ(writer.GetCurrent()->GetSourceText(), "text");
}

TEST_F(XiResNodeWriterSchema, BeginByIdLandsInSchemaOrder) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  ASSERT_TRUE(writer.BeginById(10));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("Orders")));
  ASSERT_TRUE(writer.BeginByName("WIDTH"));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(120)));
  EXPECT_TRUE(writer.End(1));

  const XiResNode formNode = writer.GetRoot()->ChildAt(0);
  EXPECT_EQ(ChildIds(formNode), (std::vector<int32_t>{11, 10}));
  EXPECT_EQ(formNode->ChildAt(0)->GetPosition(), width->GetPosition());
  EXPECT_EQ(formNode->ChildAt(1)->GetValue().AsString(), "Orders");
}

TEST_F(XiResNodeWriterSchema, BeginByUnknownIdOrNameFails) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  EXPECT_FALSE(writer.BeginById(99));
  EXPECT_FALSE(writer.BeginByName("Nothing"));
  EXPECT_EQ(writer.GetCurrent()->GetDefinition()->GetId(), 1);
  EXPECT_EQ(writer.GetOpen()->ChildCount(), 0);
}

TEST_F(XiResNodeWriterSchema, KeywordTextStoresItsNumberAndUnknownIsRefused) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  ASSERT_TRUE(writer.BeginById(12));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromText("right")));
  EXPECT_EQ(writer.GetCurrent()->GetValue().AsLong(), 9);
  EXPECT_FALSE(writer.AddValue(XiValue::InitFromText("Centre")));
  EXPECT_EQ(writer.GetCurrent()->GetValue().AsLong(), 9);
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromLong(7)));
  EXPECT_EQ(writer.GetCurrent()->GetValue().AsLong(), 7);
}

struct EndCase {
  const char* name;
  int32_t depth;        //!< composites begun (Form, then Panel)
  int32_t endId;        //!< id given to End
  bool expected;        //!< End's answer
  int32_t openIdAfter;  //!< id of the open composite afterwards (0 for the root)
};

void PrintTo(const EndCase& test, std::ostream* out) { *out << test.name; }


class XiResNodeWriterEnd : public XiResNodeWriterSchema,
                           public ::testing::WithParamInterface<EndCase> {};

TEST_P(XiResNodeWriterEnd, ClosesWhateverTheId) {
  const EndCase& test = GetParam();
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  if (test.depth > 1) {
    ASSERT_TRUE(writer.BeginById(13));
  }
  EXPECT_EQ(writer.End(test.endId), test.expected);
  EXPECT_FALSE(writer.GetCurrent());
  const XiResNode& open = writer.GetOpen();
  EXPECT_EQ(open->IsRoot() ? 0 : open->GetDefinition()->GetId(), test.openIdAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XiResNodeWriterEnd,
    ::testing::Values(EndCase{"RightIdUnderRoot", 1, 1, true, 0},
                      EndCase{"WrongIdUnderRootStillTrue", 1, 99, true, 0},
                      EndCase{"RightIdDeeper", 2, 13, true, 1},
                      EndCase{"WrongIdDeeperFalseButClosed", 2, 99, false, 1}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(XiResNodeWriterSchema, OneEndTooManyResetsToRoot) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  EXPECT_TRUE(writer.End(1));
  EXPECT_FALSE(writer.End(1));
  EXPECT_EQ(writer.GetOpen().Get(), writer.GetRoot().Get());
  ASSERT_TRUE(writer.BeginById(1));
  EXPECT_EQ(writer.GetRoot()->ChildCount(), 2);
}

TEST_F(XiResNodeWriterSchema, EndByNameComparesLetterCase) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  ASSERT_TRUE(writer.BeginById(13));
  EXPECT_FALSE(writer.EndByName("panel"));
  ASSERT_TRUE(writer.BeginById(13));
  EXPECT_TRUE(writer.EndByName("Panel"));
}

class XiResNodeWriterValues : public ::testing::Test {
protected:
  FakeExprMakers makers;
  XiResNodeWriter writer = MessageWriter();

  //! The literal's value of the element just written.
  XiValue LiteralOfCurrent() const {
    const XiExpr& expression = writer.GetCurrent()->GetExpression();
    if (!expression)
      return XiValue();
    return static_cast<const FakeLeaf*>(expression.Get())->GetValue();
  }
};

TEST_F(XiResNodeWriterValues, DatesTravelAsDigitTexts) {
  const XiValue date = XiValue::InitFromDateTime(XiDateTime::InitFromParts(2024, 3, 5, -1, -1, -1, -1));
  ASSERT_EQ(date->GetTypeCode(), XiTypeCode::Date);
  writer.WriteValueElement(40, date);
  EXPECT_EQ(writer.GetCurrentKind(), XiResKind::Expression);
  ASSERT_TRUE(LiteralOfCurrent());
  EXPECT_EQ(LiteralOfCurrent()->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_EQ(LiteralOfCurrent().AsString(), "20240305");

  writer.WriteValueElement(41, XiValue::InitFromDateTime(XiDateTime::InitFromParts(2024, 3, 5, 13, 4, 5, 67)));
  EXPECT_EQ(LiteralOfCurrent().AsString(), "20240305130405067");

  const XiValue time = XiValue::InitFromDateTime(XiDateTime::InitFromParts(0, 0, 0, 13, 4, 5, 67));
  ASSERT_EQ(time->GetTypeCode(), XiTypeCode::Time);
  writer.WriteValueElement(42, time);
  EXPECT_EQ(LiteralOfCurrent().AsString(), "130405067");
}

TEST_F(XiResNodeWriterValues, NullDateTimeGivesEmptyText) {
  const XiValue null = XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::DateTime), true);
  ASSERT_TRUE(null->IsNull());
  writer.WriteValueElement(40, null);
  ASSERT_TRUE(LiteralOfCurrent());
  EXPECT_EQ(LiteralOfCurrent()->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_FALSE(LiteralOfCurrent()->IsNull());
  EXPECT_EQ(LiteralOfCurrent().AsString(), "");
}

TEST_F(XiResNodeWriterValues, NumericTravelsAsItsDouble) {
  XiValue number = XiValue::InitOfType(XiValueTypeImp::InitNamed("", XiTypeCode::Numeric, 2));
  ASSERT_TRUE(ConvertValue(XiValue::InitFromDouble(12.34), number));
  writer.WriteValueElement(43, number);
  ASSERT_TRUE(LiteralOfCurrent());
  EXPECT_EQ(LiteralOfCurrent()->GetTypeCode(), XiTypeCode::Double);
  EXPECT_DOUBLE_EQ(LiteralOfCurrent().AsDouble(), 12.34);
}

TEST_F(XiResNodeWriterValues, OtherValuesTravelAsCopies) {
  const XiValue number = XiValue::InitFromLong(17);
  writer.WriteValueElement(44, number);
  ASSERT_TRUE(LiteralOfCurrent());
  EXPECT_NE(LiteralOfCurrent().Get(), number.Get());
  EXPECT_EQ(LiteralOfCurrent().AsLong(), 17);
  EXPECT_EQ(writer.GetCurrent()->GetDefinition()->GetId(), 44);
}

TEST_F(XiResNodeWriterValues, BinaryValueBecomesBinaryElement) {
  XiValue binary = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary));
  const XiBlob blob(new XiBlobImp(4, "abcd"));
  binary->SetBlob(blob);
  writer.WriteValueElement(45, binary);
  EXPECT_EQ(writer.GetCurrentKind(), XiResKind::Binary);
  EXPECT_EQ(writer.GetCurrent()->GetBinary().Get(), blob.Get());
}

TEST_F(XiResNodeWriterSchema, SameHintTwiceGivesOneEntryWithTwoValues) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  EXPECT_TRUE(writer.End(1));
  EXPECT_TRUE(writer.SetHint("Generator", "Form wizard"));
  EXPECT_TRUE(writer.SetHint("Version", "2"));
  EXPECT_TRUE(writer.SetHint("Generator", "Report wizard"));
  EXPECT_EQ(writer.GetRoot()->ChildCount(), 1);

  writer.Finish();
  const XiResNode& tree = writer.GetRoot();
  EXPECT_EQ(ChildIds(tree), (std::vector<int32_t>{1875, 1849, 1}));
  EXPECT_EQ(tree->ChildAt(0)->GetSourceText(), "// Do not edit anything below this line\n");
  const XiResNode hints = tree->ChildAt(1);
  ASSERT_EQ(hints->ChildCount(), 2);
  const XiResNode generator = hints->ChildAt(0);
  EXPECT_EQ(ChildIds(generator), (std::vector<int32_t>{1851, 1028, 1028}));
  EXPECT_EQ(generator->ChildAt(1)->GetValue().AsString(), "Form wizard");
  EXPECT_EQ(generator->ChildAt(2)->GetValue().AsString(), "Report wizard");

  writer.Finish();
  EXPECT_EQ(tree->ChildCount(), 3);
}

TEST_F(XiResNodeWriterSchema, FinishWithoutHintsAddsNothing) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  writer.Finish();
  EXPECT_EQ(writer.GetRoot()->ChildCount(), 1);
}

TEST(XiResNodeWriter, HintWithoutHintDefinitionFails) {
  XiResNodeWriter writer = MessageWriter();
  EXPECT_FALSE(writer.SetHint("a", "b"));
  writer.Finish();
  EXPECT_EQ(writer.GetRoot()->ChildCount(), 0);
}

TEST(XiResNodeWriter, DrivesScopeWritingThroughElementInterface) {
  XiResNodeWriter writer = MessageWriter();
  XiResElementWriter& elements = writer;
  ASSERT_TRUE(writer.Begin(1003, XiResKind::Composite));
  EXPECT_FALSE(elements.BeginById(1004));
  EXPECT_TRUE(elements.End(1003));
}

} // namespace

}  // namespace xiresnodewritertest
