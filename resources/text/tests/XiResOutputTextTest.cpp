#include "resources/text/XiResOutputText.h"

#include "resources/nodes/XiResNodeWriter.h"
#include "resources/tests/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

namespace xiresoutputtexttest {

namespace {

using namespace restest;

//! A form schema whose definitions are added in the order they are written.
class XiResOutputTextForm : public ::testing::Test {
protected:
  XiResOutputTextForm() {
    AddTo(root, form);
    AddTo(form, Simple("Title", 10, XiResKind::String));
    AddTo(form, Simple("Width", 11, XiResKind::Long));
    AddTo(form, Simple("Height", 15, XiResKind::Short));
    AddTo(form, Simple("Ratio", 16, XiResKind::Double));
    AddTo(form, Simple("Visible", 17, XiResKind::Bool));
    XiResKeywordProperty align(new XiResKeywordPropertyImp(XiString("Align"), 12));
    EXPECT_TRUE(align->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString("Right"), 9))));
    AddTo(form, align);
    AddTo(form, Simple("Picture", 18, XiResKind::Binary));
    AddTo(form, Simple("Filter", 19, XiResKind::Expression));
    AddTo(form, optional);
    AddTo(form, Simple("Empty", 20, XiResKind::TextOnly));
    AddTo(form, Simple("Statement", 1045, XiResKind::Expression));
    AddTo(form, panel);
    AddTo(panel, Simple("Caption", 14, XiResKind::String));
    optional->SetExpressionMayBeEmpty(true);

    AddTo(root, hints);
    AddTo(hints, hint);
    AddTo(hint, Simple("HintName", 1851, XiResKind::Name));
    AddTo(hint, Simple("HintValue", 1028, XiResKind::String));
  }

  //! Writes the tree (without an element for its root) and answers the file.
  std::string Written(const XiResNode& tree) {
    XiResOutputText output(new XiResOutputTextImp(file.Path().c_str(), sink, XiResOutputTextImp::kCreate));
    EXPECT_TRUE(output->IsOpen());
    EXPECT_TRUE(tree->Write(XiResOutput(output.Get()), false, false));
    EXPECT_EQ(output->GetIndentation(), 0);
    output.Clear();
    return file.Read();
  }

  FakeExprMakers makers;
  XiErrorGroup sink = NewGroup();
  TempFile file{"form"};
  XiResCompositeProperty root{new XiResCompositePropertyImp()};
  XiResCompositeProperty form = Composite("Form", 1);
  XiResCompositeProperty panel = Composite("Panel", 13);
  XiResBaseProperty optional = Simple("Optional", 21, XiResKind::Expression);
  XiResCompositeProperty hints = Composite("Hints", 1849);
  XiResCompositeProperty hint = Composite("Hint", 1850);
};

TEST_F(XiResOutputTextForm, WritesEveryKindOfNamedElement) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  ASSERT_TRUE(writer.BeginById(10));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("Say \"hi\"\nnow\\\tend\r")));
  ASSERT_TRUE(writer.BeginById(11));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(-2147483647 - 1)));
  ASSERT_TRUE(writer.BeginById(15));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(-3)));
  ASSERT_TRUE(writer.BeginById(16));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromDouble(0.1234567)));
  ASSERT_TRUE(writer.BeginById(17));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromBool(1)));
  ASSERT_TRUE(writer.BeginById(12));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("RIGHT")));
  ASSERT_TRUE(writer.BeginById(18));
  ASSERT_TRUE(writer.SetBinary(XiBlob(new XiBlobImp(4, "\x01\x02\x03\x04"))));
  ASSERT_TRUE(writer.BeginById(19));
  ASSERT_TRUE(writer.SetExpression(Identifier("Total")));
  ASSERT_TRUE(writer.BeginById(21));
  ASSERT_TRUE(writer.BeginById(20));
  ASSERT_TRUE(writer.BeginById(1045));
  ASSERT_TRUE(writer.SetExpression(Identifier("Refresh()")));
  ASSERT_TRUE(writer.BeginById(13));
  ASSERT_TRUE(writer.BeginById(14));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("x")));
  EXPECT_TRUE(writer.End(13));
  EXPECT_TRUE(writer.End(1));

  EXPECT_EQ(Written(writer.GetRoot()),
            "Form {\r\n"
            "  Title( \"Say \\\"hi\\\"\\nnow\\\\\tend\r\" )\r\n"
            "  Width( -2147483648 )\r\n"
            "  Height( -3 )\r\n"
            "  Ratio( 0.123457 )\r\n"
            "  Visible( True )\r\n"
            "  Align( Right )\r\n"
            "  Picture( BINARY( 4 ) )\r\n"
            "  Filter( Total )\r\n"
            "  Optional(  )\r\n"
            "  Empty()\r\n"
            "  Refresh()\r\n"
            "  Panel {\r\n"
            "    Caption( \"x\" )\r\n"
            "  }\r\n"
            "}\r\n");
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResOutputTextForm, EmptyExpressionIsNullAndSourceTextIsVerbatim) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  ASSERT_TRUE(writer.BeginById(19));
  ASSERT_TRUE(writer.BeginById(19));
  writer.SetText("1 + 2");
  ASSERT_TRUE(writer.BeginById(1045));
  ASSERT_TRUE(writer.BeginById(17));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromBool(0)));
  EXPECT_TRUE(writer.End(1));

  EXPECT_EQ(Written(writer.GetRoot()),
            "Form {\r\n"
            "  Visible( False )\r\n"
            "  Filter( NULL )\r\n"
            "  Filter( 1 + 2 )\r\n"
            "  NULL\r\n"
            "}\r\n");
}

TEST_F(XiResOutputTextForm, KeywordWithoutANameIsRefusedWithCode101) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  ASSERT_TRUE(writer.BeginById(12));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(4)));
  EXPECT_TRUE(writer.End(1));

  XiResOutputText output(new XiResOutputTextImp(file.Path().c_str(), sink, XiResOutputTextImp::kCreate));
  EXPECT_FALSE(writer.GetRoot()->Write(XiResOutput(output.Get()), false, false));
  output.Clear();
  EXPECT_EQ(file.Read().find("Align"), std::string::npos);
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(sink->GetCode(), 101);
  EXPECT_STREQ(sink->GetMessage().GetText(), "Keyword 4 of Align has no name.");
}

TEST_F(XiResOutputTextForm, BuilderCommentAndHintsComeFirstAndUnindented) {
  XiResNodeWriter writer(root);
  ASSERT_TRUE(writer.BeginById(1));
  EXPECT_TRUE(writer.End(1));
  ASSERT_TRUE(writer.SetHint("Generator", "Wizard"));
  writer.Finish();

  EXPECT_EQ(Written(writer.GetRoot()),
            "// Do not edit anything below this line\r\n"
            "Hints {\r\n"
            "  Hint {\r\n"
            "    HintName( Generator )\r\n"
            "    HintValue( \"Wizard\" )\r\n"
            "  }\r\n"
            "}\r\n"
            "Form {\r\n"
            "}\r\n");
}

TEST_F(XiResOutputTextForm, RootWithIncludeRootIsEnclosed) {
  const XiResBaseProperty named = Composite("Project", 3);
  const XiResNode tree = XiResNodeImp::Create(named, 1, true);
  ASSERT_TRUE(tree->AddChild(Node(Simple("Version", 18, XiResKind::String), XiValue::InitFromText("1.0")), true));

  XiResOutputText output(new XiResOutputTextImp(file.Path().c_str(), sink, XiResOutputTextImp::kCreate));
  EXPECT_TRUE(tree->Write(XiResOutput(output.Get()), true, false));
  output.Clear();
  EXPECT_EQ(file.Read(), "Project {\r\n  Version( \"1.0\" )\r\n}\r\n");
}

TEST(XiResOutputText, MessageOfUnnamedDefinitionsUsesAtForms) {
  FakeExprMakers makers;
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  ASSERT_TRUE(writer.Begin(5, XiResKind::String));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("a \"q\"\nb")));
  ASSERT_TRUE(writer.Begin(77, XiResKind::Composite));
  ASSERT_TRUE(writer.Begin(6, XiResKind::Long));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(42)));
  ASSERT_TRUE(writer.Begin(7, XiResKind::Short));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(-1)));
  ASSERT_TRUE(writer.Begin(8, XiResKind::Double));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromDouble(1e21)));
  ASSERT_TRUE(writer.Begin(9, XiResKind::Bool));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromBool(0)));
  ASSERT_TRUE(writer.Begin(10, XiResKind::Keyword));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(3)));
  ASSERT_TRUE(writer.Begin(11, XiResKind::Binary));
  ASSERT_TRUE(writer.Begin(12, XiResKind::Name));
  ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("Customer")));
  ASSERT_TRUE(writer.Begin(13, XiResKind::TextOnly));
  EXPECT_TRUE(writer.End(77));
  writer.WriteValueElement(14, XiValue::InitFromLong(99));

  TempFile file("message");
  const XiErrorGroup sink = NewGroup();
  XiResOutputText output(new XiResOutputTextImp(file.Path().c_str(), sink, XiResOutputTextImp::kCreate));
  EXPECT_TRUE(writer.GetRoot()->Write(XiResOutput(output.Get()), false, false));
  output.Clear();
  EXPECT_EQ(file.Read(),
            "@5( \"a \\\"q\\\"\\nb\" )\r\n"
            "@77 {\r\n"
            "  @6( 42 )\r\n"
            "  @7( -1 )\r\n"
            "  @8( 1e+21 )\r\n"
            "  @9( False )\r\n"
            "  @10( 3 )\r\n"
            "  @11( BINARY( 0 ) )\r\n"
            "  @12( Customer )\r\n"
            "  @13()\r\n"
            "}\r\n"
            "@14( 99 )\r\n");
}

TEST(XiResOutputText, DoublesIgnoreTheProcessLocale) {
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  const std::string previous = saved ? saved : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no decimal-comma locale on this machine";
  TempFile file("locale");
  XiResOutputText output(new XiResOutputTextImp(file.Path().c_str(), NewGroup(), XiResOutputTextImp::kCreate));
  EXPECT_TRUE(output->WriteDouble(Simple("", 8, XiResKind::Double), 2.5));
  output.Clear();
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(file.Read(), "@8( 2.5 )\r\n");
}

TEST(XiResOutputText, ExtraEndCompositeIsRefusedAndWritesNothing) {
  TempFile file("ends");
  XiResOutputText output(new XiResOutputTextImp(file.Path().c_str(), NewGroup(), XiResOutputTextImp::kCreate));
  const XiResBaseProperty group = Composite("Group", 2);
  EXPECT_TRUE(output->BeginComposite(group));
  EXPECT_TRUE(output->EndComposite());
  EXPECT_FALSE(output->EndComposite());
  EXPECT_EQ(output->GetIndentation(), 0);
  output.Clear();
  EXPECT_EQ(file.Read(), "Group {\r\n}\r\n");
}

TEST(XiResOutputText, IncludeAndRawTextAreNotIndented) {
  TempFile file("include");
  XiResOutputText output(new XiResOutputTextImp(file.Path().c_str(), NewGroup(), XiResOutputTextImp::kCreate));
  EXPECT_TRUE(output->BeginComposite(Composite("Group", 2)));
  EXPECT_TRUE(output->WriteInclude("common.krr"));
  EXPECT_TRUE(output->WriteRawText("/* kept */"));
  EXPECT_TRUE(output->WriteRawText(" as is\n"));
  EXPECT_FALSE(output->WriteExprItem(1, 0, nullptr));
  EXPECT_FALSE(output->WriteExprList(XiResNode()));
  EXPECT_FALSE(output->WritesValuesOnly());
  EXPECT_TRUE(output->EndComposite());
  output.Clear();
  EXPECT_EQ(file.Read(), "Group {\r\n#include \"common.krr\"\r\n/* kept */ as is\r\n}\r\n");
}

TEST(XiResOutputText, UnopenableFileReportsAndRefusesWrites) {
  const XiErrorGroup sink = NewGroup();
  XiResOutputText output(new XiResOutputTextImp("/nonexistent-dir/x.krp", sink, XiResOutputTextImp::kCreate));
  EXPECT_FALSE(output->IsOpen());
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"104: String #664"}));
  const XiResBaseProperty definition = Simple("A", 1, XiResKind::Long);
  EXPECT_FALSE(output->WriteLong(definition, 1));
  EXPECT_FALSE(output->BeginComposite(Composite("B", 2)));
  EXPECT_EQ(output->GetIndentation(), 0);
  EXPECT_FALSE(output->WriteStatement(definition, XiExpr()));
  EXPECT_FALSE(output->WriteRawText("x"));
  EXPECT_FALSE(output->WriteInclude("x"));
}

TEST(XiResOutputText, OtherModeOpensNothing) {
  TempFile file("mode");
  const XiErrorGroup sink = NewGroup();
  XiResOutputText output(new XiResOutputTextImp(file.Path().c_str(), sink, 2));
  EXPECT_FALSE(output->IsOpen());
  EXPECT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(sink->GetCode(), 104);
}

TEST(XiResOutputText, AppendModeKeepsWhatWasThere) {
  TempFile file("append");
  const XiResBaseProperty definition = Simple("", 3, XiResKind::Long);
  for (int32_t number = 1; number <= 2; ++number) {
    const int32_t mode = number == 1 ? XiResOutputTextImp::kCreate : XiResOutputTextImp::kAppend;
    XiResOutputText output(new XiResOutputTextImp(file.Path().c_str(), NewGroup(), mode));
    EXPECT_TRUE(output->WriteLong(definition, number));
  }
  EXPECT_EQ(file.Read(), "@3( 1 )\r\n@3( 2 )\r\n");
}

struct EscapeCase {
  const char* name;
  const char* text;
  const char* expected;
};

void PrintTo(const EscapeCase& test, std::ostream* out) { *out << test.name; }


class XiResOutputTextEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(XiResOutputTextEscape, EscapesLineFeedQuoteAndBackslashOnly) {
  EXPECT_EQ(XiResOutputTextImp::EscapeText(GetParam().text), GetParam().expected);
}

const EscapeCase kXiResOutputTextEscapeCases[] = {
    EscapeCase{"Empty", "", ""}, EscapeCase{"Plain", "abc", "abc"},
    EscapeCase{"LineFeed", "a\nb", "a\\nb"}, EscapeCase{"Quote", "\"", "\\\""},
    EscapeCase{"Backslash", "\\", "\\\\"},
    EscapeCase{"CarriageReturnAndTabKept", "\r\t", "\r\t"},
    EscapeCase{"Latin1Kept", "\xE9\xFF", "\xE9\xFF"},
    EscapeCase{"AllEscapes", "\\\"\n", "\\\\\\\"\\n"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, XiResOutputTextEscape,
    ::testing::ValuesIn(kXiResOutputTextEscapeCases),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

} // namespace

}  // namespace xiresoutputtexttest
