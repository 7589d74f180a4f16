// Tests of the text-form parser: one property per ParseResource call, the
// call statements of action groups, recovery after bad properties, and whole
// resources read through the parse state from strings and files.
#include "resources/text/XiResParser.h"

#include "core/XiErrorGroup.h"
#include "core/XiExpr.h"
#include "core/XiStringTableList.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResOrigin.h"
#include "resources/text/XiResParse.h"
#include "resources/nodes/XiResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace xiresparsertest {

namespace {

// ---------------------------------------------------------------- stand-ins

//! The expressions of these tests describe themselves.
class TestExpr : public XiExprImp {
public:
  XiExprType GetTypeCode() const override { return XiExprType::Deferred; }
  XiString BuildText(XiExprTextInfoImp&) override { return Text().c_str(); }
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return true; }

  virtual std::string Text() const = 0;
};

std::string TextOf(const XiExpr& expression) {
  return expression ? static_cast<const TestExpr&>(*expression).Text() : "(none)";
}

//! A literal or a name, as the expression parser hands them over.
class Leaf : public TestExpr {
public:
  Leaf(const XiValue& value, const XiString& name) : value_(value), name_(name) {}
  bool IsConstant() const override { return value_.IsSet(); }
  XiValue Evaluate(XiExprContextImp&) override { return value_; }
  XiExpr Clone() const override { return XiExpr(new Leaf(value_, name_)); }
  std::string Text() const override { return value_ ? value_.AsString().GetText() : name_.GetText(); }

private:
  XiValue value_;
  XiString name_;
};

//! An operator over two operands.
class Binary : public TestExpr {
public:
  Binary(XiExprOperator op, const XiExpr& left, const XiExpr& right) : op_(op), left_(left), right_(right) {}
  XiValue Evaluate(XiExprContextImp&) override { return XiValue(); }
  XiExpr Clone() const override { return XiExpr(new Binary(op_, left_, right_)); }
  std::string Text() const override {
    return "(" + TextOf(left_) + " op" + std::to_string(static_cast<int32_t>(op_)) + " " + TextOf(right_) + ")";
  }

private:
  XiExprOperator op_;
  XiExpr left_;
  XiExpr right_;
};

//! A call by name over its argument node.
class Call : public TestExpr {
  XI_ROOT_IDENTITY(Call)
public:
  Call(const XiString& name, const XiResNode& arguments, bool statementForm)
      : name_(name), arguments_(arguments), statementForm_(statementForm) {}
  std::string Text() const override {
    std::string text = std::string(name_.GetText()) + "{";
    for (int32_t index = 0; index < arguments_->ChildCount(); ++index)
      text += (index ? " " : "") + TextOf(arguments_->ChildAt(index)->GetExpression());
    return text + "}";
  }
  XiValue Evaluate(XiExprContextImp&) override { return XiValue(); }
  XiExpr Clone() const override { return XiExpr(new Call(name_, arguments_, statementForm_)); }

  const XiString& Name() const { return name_; }
  const XiResNode& Arguments() const { return arguments_; }
  bool StatementForm() const { return statementForm_; }

private:
  XiString name_;
  XiResNode arguments_;
  bool statementForm_;
};

XI_DEFINE_IDENTITY(Call)

//! Message texts that show their arguments; 601, 611, 615, 620 and 621 are
//! left out so that their default texts are seen.
class Texts : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {600, "600 %s"}, {606, "606"}, {607, "607 %s"},    {608, "608 %s"},    {612, "612"},
        {613, "613"},    {614, "614"}, {619, "619 %s"},    {622, "622"},       {624, "624 %s %s"},
        {626, "626 %s"}, {627, "627 %s %s"}, {661, "661 %s"}, {676, "676 %s %s"},
    };
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

//! Records the parser's hooks in the order they are called.
class HookedStream : public XiResStringStreamImp {
public:
  HookedStream(const XiString& text, const XiError& sink) : XiResStringStreamImp(text, sink) {}

  void OnDirectiveFailed() override { hooks.push_back("failed"); }
  void OnPropertyStarted(const XiResNode& node) override {
    hooks.push_back(std::string("started ") + node->GetDefinition()->GetName().GetText());
  }
  void OnCompositeClosed() override { hooks.push_back("closed"); }
  void OnPropertyFinished() override { hooks.push_back("finished"); }
  void OnExpressionStart() override { hooks.push_back("expr{"); }
  void OnExpressionEnd() override { hooks.push_back("}expr"); }

  std::vector<std::string> hooks;
};

//! One answer of ParseResource.
struct Answer {
  bool ok = false;
  bool got = false;
  XiResNode node;
};

// ---------------------------------------------------------------- fixture

class ParserTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedMakers_ = XiExprFactory::Makers();
    XiExprFactory::Makers().literal = [](const XiValue& value) { return XiExpr(new Leaf(value, XiString())); };
    XiExprFactory::Makers().identifier = [](const XiString& name) { return XiExpr(new Leaf(XiValue(), name)); };
    XiExprFactory::Makers().binary = [](XiExprOperator op, const XiExpr& left, const XiExpr& right) {
      return XiExpr(new Binary(op, left, right));
    };
    XiExprFactory::Makers().callByName = [](const XiString& name, const XiHandle<XiResNodeImp>& node,
                                            bool statementForm) {
      return XiExpr(new Call(name, node, statementForm));
    };
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<Texts>());
    sink = XiErrorGroup(new XiErrorGroupImp(0));
    scope = XiResVariableContext(new XiResVariableContextImp());
    BuildSchema();
  }

  void TearDown() override {
    ClearStringTables();
    XiExprFactory::Makers() = savedMakers_;
    if (!directory_.empty())
      (void)std::system(("rm -rf '" + directory_ + "'").c_str());
  }

  XiResProperty Simple(const char* name, int32_t id, XiResKind kind) {
    return XiResProperty(new XiResPropertyImp(name, id, kind));
  }
  XiResCompositeProperty Composite(const char* name, int32_t id) {
    return XiResCompositeProperty(new XiResCompositePropertyImp(name, id));
  }

  //! Root (unnamed composite id -1, named "Root" for the messages):
  //!   Window { Title, Width }, Width, Flag, Actions (1043) { Call 1045 },
  //!   Handlers (1043) { Do 1002 }, Script { Statements, Width }, Bare (1043)
  void BuildSchema() {
    root = Composite("Root", -1);
    window = Composite("Window", 10);
    (void)window->AddChild(Simple("Title", 11, XiResKind::String), false);
    (void)window->AddChild(Simple("Width", 12, XiResKind::Long), false);
    (void)root->AddChild(window, false);
    (void)root->AddChild(Simple("Width", 12, XiResKind::Long), false);
    (void)root->AddChild(Simple("Flag", 13, XiResKind::TextOnly), false);
    (void)root->AddChild(Simple("Name", 14, XiResKind::Name), false);
    actions = Composite("Actions", XiResParser::kActionGroupId);
    (void)actions->AddChild(Simple("Call", XiResParser::kCallStatementId, XiResKind::Expression), false);
    (void)actions->AddChild(Simple("Width", 12, XiResKind::Long), false);
    (void)root->AddChild(actions, false);
    handlers = Composite("Handlers", XiResParser::kActionGroupId);
    (void)handlers->AddChild(Simple("Do", XiResParser::kDoStatementId, XiResKind::Expression), false);
    (void)root->AddChild(handlers, false);
    statements = Composite("Statements", 31);
    script = Composite("Script", 30);
    (void)script->AddChild(statements, false);
    (void)script->AddChild(Simple("Width", 12, XiResKind::Long), false);
    (void)root->AddChild(script, false);
    (void)root->AddChild(Composite("Bare", XiResParser::kActionGroupId), false);
  }

  XiResStringStream Text(const std::string& text) {
    return XiResStringStream(new XiResStringStreamImp(text.c_str(), sink));
  }

  Answer Parse(XiResCharStreamImp& stream, const XiResBaseProperty& definition, bool keepOffset = false) {
    Answer answer;
    answer.ok = stream.ParseResource(definition, scope, answer.node, answer.got, keepOffset);
    return answer;
  }

  //! The tree read from the text through the parse state and the reading loop.
  template <class Stream>
  XiResNode ReadTree(const Stream& text) {
    const XiResCharStream stream(text.Get());
    const XiResStream parse(new XiResParseImp(stream, sink, false));
    const XiResource resource(new XiResourceImp(parse, root, scope, sink, nullptr, false, true));
    return resource->GetRoot();
  }

  //! "code: message" of every report so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (int32_t index = 0; index < sink->EntryCount(); ++index) {
      const XiError entry = sink->EntryAt(index);
      messages.push_back(std::to_string(entry->GetCode()) + ": " + entry->GetMessage().GetText());
    }
    return messages;
  }

  //! The tree as "Name(value){...}" text, children in order.
  static std::string Shape(const XiResNode& node) {
    std::string text = node->GetDefinition()->GetName().GetText();
    if (node->GetKind() != XiResKind::Composite) {
      if (node->GetValue())
        text += std::string("(") + node->GetValue().AsString().GetText() + ")";
      else
        text += "()";
      return text;
    }
    text += "{";
    for (int32_t index = 0; index < node->ChildCount(); ++index)
      text += (index ? " " : "") + Shape(node->ChildAt(index));
    return text + "}";
  }

  std::string WriteFile(const std::string& name, const std::string& content) {
    if (directory_.empty()) {
      char pattern[] = "/tmp/xiresparser-XXXXXX";
      directory_ = mkdtemp(pattern);
    }
    const std::string path = directory_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  XiErrorGroup sink;
  XiResVariableContext scope;
  XiResCompositeProperty root;
  XiResCompositeProperty window;
  XiResCompositeProperty actions;
  XiResCompositeProperty handlers;
  XiResCompositeProperty script;
  XiResCompositeProperty statements;

private:
  XiExprNodeMakers savedMakers_;
  std::string directory_;
};

//! An identifier's text, or the character of a parenthesis or brace.
std::string TokenText(const XiResToken& token) {
  switch (token->GetKind()) {
  case XiResTokenKind::OpenParen: return "(";
  case XiResTokenKind::CloseParen: return ")";
  case XiResTokenKind::OpenBrace: return "{";
  case XiResTokenKind::CloseBrace: return "}";
  default: return token->GetText().GetText();
  }
}

//! Message 601 with its default text, as reported.
std::string NotAProperty(const char* name, const char* parent) {
  return std::string("101: \"") + name + "\" is not a valid property of property \"" + parent +
         "\" in the script definition.";
}

const char* const kCannotContinue = "107: Unable to continue processing resource.";
const char* const kIncomplete = "101: End of file with property incomplete";

// ---------------------------------------------------------------- one property per call

TEST_F(ParserTest, EmptyInputEndsAtOnce) {
  const XiResStringStream stream = Text("");
  const Answer answer = Parse(*stream, root);
  EXPECT_TRUE(answer.ok);
  EXPECT_FALSE(answer.got);
  EXPECT_FALSE(stream->IsHalted());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ParserTest, InputEndingInsideOpenCompositeHalts) {
  const XiResStringStream stream = Text("Window {");
  EXPECT_TRUE(Parse(*stream, root).got);
  const Answer end = Parse(*stream, window);
  EXPECT_FALSE(end.ok);
  EXPECT_TRUE(stream->IsHalted());
  EXPECT_EQ(Messages(), std::vector<std::string>{kIncomplete});
}

TEST_F(ParserTest, ValueKeepsItsSourceText) {
  const XiResStringStream stream = Text("Width( 10 ) Width(1)");
  const Answer spaced = Parse(*stream, root);
  ASSERT_TRUE(spaced.got);
  EXPECT_EQ(spaced.node->GetDefinition()->GetId(), 12);
  EXPECT_EQ(spaced.node->GetValue().AsLong(), 10);
  EXPECT_TRUE(spaced.node->HasText());
  EXPECT_STREQ(spaced.node->GetSourceText().GetText(), " 10 ");
  const Answer tight = Parse(*stream, root);
  ASSERT_TRUE(tight.got);
  EXPECT_EQ(tight.node->GetValue().AsLong(), 1);
  EXPECT_FALSE(tight.node->HasText());
  EXPECT_FALSE(stream->IsCapturing());
}

TEST_F(ParserTest, SourceTextKeepsLineEnds) {
  const XiResStringStream stream = Text("Title(\n  \"A\"\n)");
  const Answer title = Parse(*stream, window);
  ASSERT_TRUE(title.got);
  EXPECT_STREQ(title.node->GetSourceText().GetText(), "\n  \"A\"\n");
}

TEST_F(ParserTest, StringValueKeepsItsSourceTextWithEscapes) {
  const std::string path = WriteFile("escapes.krr", "Title( \"a\\\"b/c // d\\101\" )\nTitle(\"\")\n");
  const XiResFileStream stream(new XiResFileStreamImp(path.c_str(), "", sink, nullptr, ""));
  const Answer escaped = Parse(*stream, window);
  ASSERT_TRUE(escaped.got);
  EXPECT_STREQ(escaped.node->GetValue().AsString().GetText(), "a\"b/c // dA");
  EXPECT_STREQ(escaped.node->GetSourceText().GetText(), " \"a\\\"b/c // d\\101\" ");
  const Answer empty = Parse(*stream, window);
  ASSERT_TRUE(empty.got);
  EXPECT_STREQ(empty.node->GetValue().AsString().GetText(), "");
  EXPECT_STREQ(empty.node->GetSourceText().GetText(), "\"\"");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ParserTest, CompositeChildrenFollowInLaterCalls) {
  const XiResStringStream stream = Text("Window { Title( \"A\" ) }");
  const Answer opened = Parse(*stream, root);
  ASSERT_TRUE(opened.ok && opened.got);
  EXPECT_EQ(opened.node->GetDefinition().Get(), window.Get());
  EXPECT_EQ(stream->GetDepth(), 1);
  const Answer title = Parse(*stream, window);
  ASSERT_TRUE(title.ok && title.got);
  EXPECT_STREQ(title.node->GetValue().AsString().GetText(), "A");
  const Answer closed = Parse(*stream, window);
  EXPECT_TRUE(closed.ok);
  EXPECT_FALSE(closed.got);
  EXPECT_EQ(stream->GetDepth(), 0);
  const Answer end = Parse(*stream, root);
  EXPECT_TRUE(end.ok);
  EXPECT_FALSE(end.got);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ParserTest, NodeGetsPositionAndNotRoot) {
  const XiResStringStream stream = Text("Flag( )");
  const Answer flag = Parse(*stream, root);
  ASSERT_TRUE(flag.got);
  int32_t position = 0;
  (void)root->FindChild("Flag", &position);
  EXPECT_EQ(flag.node->GetPosition(), position);
  EXPECT_FALSE(flag.node->IsRoot());
  EXPECT_TRUE(flag.node->GetErrorReference().IsSet());
}

TEST_F(ParserTest, PropertyNamesIgnoreLetterCase) {
  const XiResStringStream stream = Text("wIdTh( 3 )");
  const Answer width = Parse(*stream, root);
  ASSERT_TRUE(width.got);
  EXPECT_EQ(width.node->GetValue().AsLong(), 3);
}

TEST_F(ParserTest, SymbolsExpandBeforeTheParserSeesThem) {
  const XiResStringStream stream = Text("#define W Width\n#define SIZE 42\nW( SIZE )");
  const Answer width = Parse(*stream, root);
  ASSERT_TRUE(width.got);
  EXPECT_EQ(width.node->GetDefinition()->GetId(), 12);
  EXPECT_EQ(width.node->GetValue().AsLong(), 42);
}

// ---------------------------------------------------------------- refusals and recovery

struct RecoveryCase {
  const char* text;
  std::vector<std::string> messages; //!< after the first call
  bool halted;
  const char* next;                  //!< the property the second call reads, or "" for none
};

class ParserRecoveryTest : public ParserTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(ParserRecoveryTest, ReportsAndGoesOnOrHalts) {
  const RecoveryCase& test = GetParam();
  const XiResStringStream stream = Text(test.text);
  const Answer first = Parse(*stream, root);
  EXPECT_FALSE(first.ok);
  EXPECT_FALSE(first.got);
  EXPECT_EQ(Messages(), test.messages);
  EXPECT_EQ(stream->IsHalted(), test.halted);
  EXPECT_FALSE(stream->IsCapturing());
  const Answer second = Parse(*stream, root);
  if (*test.next) {
    ASSERT_TRUE(second.ok && second.got);
    EXPECT_STREQ(second.node->GetDefinition()->GetName().GetText(), test.next);
  } else {
    EXPECT_FALSE(second.got);
  }
  EXPECT_EQ(Messages(), test.messages) << "the second call reports nothing new";
}

const RecoveryCase kParserRecoveryCases[] = {
    RecoveryCase{"Missing( 1 ) Width( 2 )",
                 {NotAProperty("Missing", "Root")},
                 false, "Width"},
    RecoveryCase{"Missing { a( 1 ) b { } } Width( 2 )",
                 {NotAProperty("Missing", "Root")},
                 false, "Width"},
    RecoveryCase{"} Width( 2 )", {"101: 622"}, false, "Width"},
    RecoveryCase{"5( 1 ) Width( 2 )", {"101: Expected property name.", kCannotContinue}, true, ""},
    RecoveryCase{"( Width( 2 )", {"101: Expected property name.", kCannotContinue}, true, ""},
    RecoveryCase{"Window( 1 ) Width( 2 )", {"101: 600 Window"}, false, "Width"},
    RecoveryCase{"Window Width( 2 )", {"101: 612", kCannotContinue}, true, ""},
    RecoveryCase{"Width { 1 } Flag()", {"101: 676 Width Root"}, false, "Flag"},
    RecoveryCase{"Width 5 Flag()", {"101: 613", kCannotContinue}, true, ""},
    RecoveryCase{"Width", {kIncomplete}, true, ""},
    RecoveryCase{"Width(", {kIncomplete}, true, ""},
    RecoveryCase{"Window", {kIncomplete}, true, ""},
    RecoveryCase{"Flag( x ) Width( 2 )", {"101: 614"}, false, "Width"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ParserRecoveryTest,
    ::testing::ValuesIn(kParserRecoveryCases));

TEST_F(ParserTest, ValueWithBraceInNamedCompositeReports619) {
  const XiResStringStream stream = Text("Window { Width { 1 } Title( \"T\" ) }");
  ASSERT_TRUE(Parse(*stream, root).got);
  EXPECT_FALSE(Parse(*stream, window).ok);
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 619 Width"});
  const Answer title = Parse(*stream, window);
  ASSERT_TRUE(title.got);
  EXPECT_STREQ(title.node->GetDefinition()->GetName().GetText(), "Title");
}

TEST_F(ParserTest, HaltedStreamReadsNothingMore) {
  const XiResStringStream stream = Text("5 Width( 2 ) Width( 3 )");
  EXPECT_FALSE(Parse(*stream, root).ok);
  ASSERT_TRUE(stream->IsHalted());
  const Answer again = Parse(*stream, root);
  EXPECT_FALSE(again.ok);
  EXPECT_FALSE(again.got);
  EXPECT_EQ(stream->ReadResource(root, scope, false).IsSet(), false);
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(ParserTest, IncludeResourceIsMadeOnTheSpot) {
  const XiResStringStream stream = Text("includeresource( Base )");
  const Answer include = Parse(*stream, window);
  ASSERT_TRUE(include.got);
  const XiResBaseProperty& definition = include.node->GetDefinition();
  EXPECT_EQ(definition->GetId(), XiResParser::kIncludeResourceId);
  EXPECT_EQ(definition->GetKind(), XiResKind::Name);
  EXPECT_STREQ(definition->GetName().GetText(), "IncludeResource");
  EXPECT_TRUE(definition->IsHidden());
  EXPECT_TRUE(definition->IsMultiple());
  EXPECT_TRUE(definition->IsImplicit());
  EXPECT_STREQ(include.node->GetValue().AsString().GetText(), "Base");
}

TEST_F(ParserTest, SchemaIncludeResourceWins) {
  const XiResCompositeProperty holder = Composite("Holder", 40);
  (void)holder->AddChild(Simple("IncludeResource", 77, XiResKind::Name), false);
  const XiResStringStream stream = Text("IncludeResource( Base )");
  const Answer include = Parse(*stream, holder);
  ASSERT_TRUE(include.got);
  EXPECT_EQ(include.node->GetDefinition()->GetId(), 77);
}

// ---------------------------------------------------------------- call statements

TEST_F(ParserTest, CallStatementCollectsNamedArguments) {
  const XiResStringStream stream = Text("MyFunc { a( 1 ) b( x + 1 ) a( 2 ) }");
  const Answer statement = Parse(*stream, actions);
  ASSERT_TRUE(statement.ok && statement.got);
  EXPECT_EQ(statement.node->GetDefinition()->GetId(), XiResParser::kCallStatementId);
  EXPECT_TRUE(statement.node->GetErrorReference().IsSet());
  EXPECT_EQ(stream->GetDepth(), 0);
  const XiExpr& expression = statement.node->GetExpression();
  ASSERT_TRUE(expression && expression->IsKindOf(Call::StaticClassId()));
  const Call& call = static_cast<const Call&>(*expression);
  EXPECT_STREQ(call.Name().GetText(), "MyFunc");
  EXPECT_FALSE(call.StatementForm());
  const XiResNode& arguments = call.Arguments();
  EXPECT_EQ(arguments->GetDefinition()->GetId(), -1);
  EXPECT_STREQ(arguments->GetDefinition()->GetName().GetText(), "MyFunc");
  ASSERT_EQ(arguments->ChildCount(), 3);
  std::vector<std::string> children;
  for (int32_t index = 0; index < arguments->ChildCount(); ++index) {
    const XiResNode child = arguments->ChildAt(index);
    children.push_back(std::string(child->GetDefinition()->GetName().GetText()) + "#" +
                       std::to_string(child->GetDefinition()->GetId()) + "=" + TextOf(child->GetExpression()));
  }
  // Children stand in definition order; both a's share the first definition.
  EXPECT_EQ(children, (std::vector<std::string>{"a#1=1", "a#1=2", "b#2=(x op14 1)"}));
  EXPECT_EQ(arguments->ChildAt(0)->GetDefinition().Get(), arguments->ChildAt(1)->GetDefinition().Get());
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 661 a"});
}

TEST_F(ParserTest, ArgumentIdsStayDenseAfterARepetition) {
  const XiResStringStream stream = Text("F { a( 1 ) a( 2 ) b( 3 ) }");
  const Answer statement = Parse(*stream, actions);
  ASSERT_TRUE(statement.got);
  const auto& call = static_cast<const Call&>(*statement.node->GetExpression());
  const XiResBaseProperty b = call.Arguments()->GetDefinition()->FindChild("b", nullptr);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetId(), 2);
}

TEST_F(ParserTest, EmptyArgumentBlockIsACallWithoutArguments) {
  const XiResStringStream stream = Text("Refresh { }");
  const Answer statement = Parse(*stream, actions);
  ASSERT_TRUE(statement.got);
  const auto& call = static_cast<const Call&>(*statement.node->GetExpression());
  EXPECT_EQ(call.Arguments()->ChildCount(), 0);
}

TEST_F(ParserTest, CallUsesTheDoStatementWithoutACallStatement) {
  const XiResStringStream stream = Text("MyFunc { a( 1 ) }");
  const Answer statement = Parse(*stream, handlers);
  ASSERT_TRUE(statement.got);
  EXPECT_EQ(statement.node->GetDefinition()->GetId(), XiResParser::kDoStatementId);
  int32_t position = 0;
  (void)handlers->FindChildById(XiResParser::kDoStatementId, &position);
  EXPECT_EQ(statement.node->GetPosition(), position);
}

TEST_F(ParserTest, CallsStandWhereTheScopeStatementsAre) {
  scope->SetActionsDefinition(statements);
  const XiResStringStream stream = Text("MyFunc { a( 1 ) } Width( 2 )");
  EXPECT_FALSE(Parse(*stream, script).ok);
  // No statement property under Script: reported, and the block is not skipped twice.
  EXPECT_EQ(Messages(), std::vector<std::string>{NotAProperty("MyFunc", "Script")});
  const Answer width = Parse(*stream, script);
  ASSERT_TRUE(width.got);
  EXPECT_EQ(width.node->GetValue().AsLong(), 2);
}

TEST_F(ParserTest, CallsStandWhereTheDataTypesAre) {
  const XiResCompositeProperty types = Composite("Types", 32);
  const XiResCompositeProperty holder = Composite("Holder", 33);
  (void)holder->AddChild(types, false);
  (void)holder->AddChild(Simple("Call", XiResParser::kCallStatementId, XiResKind::Expression), false);
  scope->SetDataTypeDefinition(types);
  const XiResStringStream stream = Text("MyFunc { }");
  const Answer statement = Parse(*stream, holder);
  ASSERT_TRUE(statement.got);
  EXPECT_EQ(statement.node->GetDefinition()->GetId(), XiResParser::kCallStatementId);
}

TEST_F(ParserTest, NoCallsOutsideActionGroups) {
  const XiResStringStream stream = Text("MyFunc { a( 1 ) } Width( 2 )");
  EXPECT_FALSE(Parse(*stream, window).ok);
  EXPECT_EQ(Messages(), std::vector<std::string>{NotAProperty("MyFunc", "Window")});
  EXPECT_TRUE(Parse(*stream, window).got);
}

TEST_F(ParserTest, CallWithParenthesesIsSkipped) {
  const XiResStringStream stream = Text("MyFunc( 1, ( 2 ) ) Width( 2 )");
  EXPECT_FALSE(Parse(*stream, actions).ok);
  EXPECT_EQ(Messages(), std::vector<std::string>{NotAProperty("MyFunc", "Actions")});
  EXPECT_FALSE(stream->IsHalted());
  const Answer width = Parse(*stream, actions);
  ASSERT_TRUE(width.got);
  EXPECT_EQ(width.node->GetValue().AsLong(), 2);
}

TEST_F(ParserTest, CallFollowedByAnythingElseHalts) {
  const XiResStringStream stream = Text("MyFunc 5");
  EXPECT_FALSE(Parse(*stream, actions).ok);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"101: 612", kCannotContinue}));
  EXPECT_TRUE(stream->IsHalted());
}

TEST_F(ParserTest, CallNameAtTheEndHalts) {
  HookedStream* stream = new HookedStream("MyFunc", sink);
  const XiResCharStream holder(stream);
  XiResNode node;
  bool got = false;
  EXPECT_FALSE(stream->ParseResource(actions, scope, node, got, false));
  EXPECT_TRUE(stream->IsHalted());
  EXPECT_EQ(Messages(), std::vector<std::string>{kIncomplete});
  EXPECT_EQ(stream->hooks, std::vector<std::string>{"failed"});
}

TEST_F(ParserTest, ArgumentWithBraceReports676AndTheStatementFails) {
  const XiResStringStream stream = Text("MyFunc { a { 1 } b( 2 ) } Width( 3 )");
  const Answer statement = Parse(*stream, actions);
  EXPECT_FALSE(statement.ok);
  EXPECT_FALSE(stream->IsHalted());
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 676 a MyFunc"});
  const Answer width = Parse(*stream, actions);
  ASSERT_TRUE(width.got) << "the rest of the block was skipped";
  EXPECT_EQ(width.node->GetValue().AsLong(), 3);
}

TEST_F(ParserTest, BadArgumentBlockIsAFailedProperty) {
  // Answering "end of composite" here would put Width under the root while
  // Actions is still open.
  const XiResNode tree = ReadTree(Text("Actions { MyFunc { 5 x( 1 ) } Width( 1 ) } Width( 2 )"));
  EXPECT_EQ(Shape(tree), "Root{Width(2) Actions{Width(1)}}");
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: Expected property name."});
}

TEST_F(ParserTest, ArgumentBlockEndingWithTheInput) {
  const XiResStringStream stream = Text("Actions { MyFunc { a( 1 )");
  ASSERT_TRUE(Parse(*stream, root).got);
  EXPECT_FALSE(Parse(*stream, actions).ok);
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: 606"});
  EXPECT_FALSE(stream->IsHalted());
  EXPECT_FALSE(Parse(*stream, actions).ok);
  EXPECT_TRUE(stream->IsHalted());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"101: 606", kIncomplete}));
}

TEST_F(ParserTest, ArgumentValueCutOffHalts) {
  const XiResStringStream stream = Text("MyFunc { a(");
  EXPECT_FALSE(Parse(*stream, actions).ok);
  EXPECT_TRUE(stream->IsHalted());
  EXPECT_EQ(Messages(), std::vector<std::string>{kIncomplete});
}

// ---------------------------------------------------------------- hooks

TEST_F(ParserTest, HooksFollowTheReading) {
  HookedStream* stream = new HookedStream("Window { Width( 1 ) } } Missing( 2 ) Actions { F { a( 1 ) } }", sink);
  const XiResCharStream holder(stream);
  const std::vector<XiResBaseProperty> definitions = {root, window, window, root, root, root, actions, actions};
  for (const XiResBaseProperty& definition : definitions)
    (void)Parse(*stream, definition);
  EXPECT_EQ(stream->hooks,
            (std::vector<std::string>{"started Window", "started Width", "expr{", "}expr", "finished", "closed",
                                      "failed", "failed", "started Actions", "expr{", "started a", "expr{", "}expr",
                                      "finished", "}expr", "started Call", "closed"}));
}

// ---------------------------------------------------------------- places and origins

TEST_F(ParserTest, FileStreamMessagesNameTheLineOfTheProperty) {
  const std::string path = WriteFile("bad.krr", "Width( 1 )\n\n  Missing\n  ( 1 )\nWidth( 2 )\n");
  const XiResFileStream stream(new XiResFileStreamImp(path.c_str(), "", sink, nullptr, ""));
  ASSERT_TRUE(stream->IsOpen());
  EXPECT_TRUE(Parse(*stream, root).got);
  EXPECT_FALSE(Parse(*stream, root).ok);
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: Error in line 3 of file " + path +
                                                 ": \"Missing\" is not a valid property of property \"Root\" in "
                                                 "the script definition."});
  EXPECT_TRUE(Parse(*stream, root).got);
}

TEST_F(ParserTest, FileStreamMessagesNameTheResource) {
  const std::string path = WriteFile("cut.krr", "Window {\n Width( 1 )\n");
  const XiResFileStream stream(new XiResFileStreamImp(path.c_str(), "", sink, nullptr, "Main"));
  const XiResNode tree = ReadTree(stream);
  EXPECT_EQ(Shape(tree), "Root{Window{Width(1)}}");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "101: Error in resource Main, line 3 of file " + path +
                               ": End of file with property incomplete");
}

TEST_F(ParserTest, KeptOffsetPointsBeforeTheProperty) {
  const std::string path = WriteFile("offsets.krr", "Width( 1 )\nWindow {\n  Title( \"A\" ) }\n");
  const XiResFileStream stream(new XiResFileStreamImp(path.c_str(), "", sink, nullptr, ""));
  const Answer width = Parse(*stream, root, true);
  ASSERT_TRUE(width.got);
  const XiResOffset& first = width.node->GetOrigin();
  ASSERT_TRUE(first && first->IsKindOf(XiResOffsetTextImp::StaticClassId()));
  EXPECT_EQ(static_cast<const XiResOffsetTextImp&>(*first).GetOffset(), 0);
  EXPECT_EQ(first->GetDefinition().Get(), root.Get());
  ASSERT_TRUE(Parse(*stream, root, true).got);
  const Answer title = Parse(*stream, window, true);
  ASSERT_TRUE(title.got);
  const XiResOffset& third = title.node->GetOrigin();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->GetDefinition().Get(), window.Get());
  const int32_t offset = static_cast<const XiResOffsetTextImp&>(*third).GetOffset();
  // The position lies before the name: the blanks in front of it may count.
  EXPECT_GE(offset, 19);
  EXPECT_LE(offset, 22);
}

TEST_F(ParserTest, StringStreamKeepsNoOffset) {
  const XiResStringStream stream = Text("Width( 1 )");
  const Answer width = Parse(*stream, root, true);
  ASSERT_TRUE(width.got);
  EXPECT_FALSE(width.node->GetOrigin());
}

//! A long string of many lines with an escape that begins at an offset near
//! the end of the file stream's first read buffer.
struct LongStringCase {
  int32_t escapeAt; //!< offset of the escape's backslash from the buffer's end
  const char* escape;
  const char* meaning; //!< what the escape stands for
};

class LongStringTest : public ParserTest, public ::testing::WithParamInterface<LongStringCase> {};

TEST_P(LongStringTest, KeepsTheValueAndTheLinesAfterIt) {
  const std::string prefix = "Window {\n  Title( \"";
  std::string filler;
  const size_t fillerLength = static_cast<size_t>(XiResFileEntry::kBufferSize + GetParam().escapeAt) - prefix.size();
  while (filler.size() < fillerLength)
    filler += filler.size() % 61 == 60 ? '\n' : 'x';
  const std::string text = prefix + filler + GetParam().escape + "tail\nsecond line\" )\n  Width( 5 )\n}\n" +
                           "Missing( 1 )\nWidth( 7 )\n";
  const auto lineOf = [&text, &prefix, &filler](const char* word) {
    const size_t at = text.find(word, prefix.size() + filler.size());
    return 1 + static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  };
  const std::string path = WriteFile("long.krr", text);
  const XiResNode tree = ReadTree(XiResFileStream(new XiResFileStreamImp(path.c_str(), "", sink, nullptr, "")));
  const std::string value = filler + GetParam().meaning + "tail\nsecond line";
  EXPECT_EQ(Shape(tree), "Root{Window{Title(" + value + ") Width(5)} Width(7)}");
  EXPECT_EQ(Messages(), std::vector<std::string>{"101: Error in line " + std::to_string(lineOf("Missing")) +
                                                 " of file " + path + ": \"Missing\" is not a valid property of "
                                                 "property \"Root\" in the script definition."});
  const auto width = XiHandle<XiResFileReferenceImp>::Cast(tree->ChildAt(0)->ChildAt(1)->GetErrorReference());
  ASSERT_TRUE(width);
  EXPECT_EQ(width->GetLine(), lineOf("Width( 5"));
}

const LongStringCase kLongStrings[] = {
    {-1, "\\\"", "\""}, {-2, "\\\"", "\""}, {0, "\\\"", "\""},
    {-1, "\\101", "A"},  {-2, "\\101", "A"},  {-3, "\\101", "A"},
    {-1, "\\n", "\n"},    {-1, "\\\n", "\n"},
};

INSTANTIATE_TEST_SUITE_P(Escapes, LongStringTest, ::testing::ValuesIn(kLongStrings));

// ---------------------------------------------------------------- whole resources

TEST_F(ParserTest, ReadsAWholeResourceFromAString) {
  const XiResNode tree =
      ReadTree(Text("// a resource\nWindow {\n  Title( \"Main\" )\n  Width( 640 )\n}\nWidth( 7 ) Flag( )\n"));
  EXPECT_EQ(Shape(tree), "Root{Window{Title(Main) Width(640)} Width(7) Flag()}");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ParserTest, ReadsAWholeResourceFromAFile) {
  const std::string path = WriteFile("main.krr", "Window {\r\n  Title( \"Main\" )\r\n}\r\nName( Customer )\r\n");
  const XiResNode tree = ReadTree(XiResFileStream(new XiResFileStreamImp(path.c_str(), "", sink, nullptr, "")));
  EXPECT_EQ(Shape(tree), "Root{Window{Title(Main)} Name(Customer)}");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ParserTest, UnbalancedClosersAreReportedAndPassedOver) {
  const XiResNode tree = ReadTree(Text("Window { Width( 1 ) } } } Width( 2 )"));
  EXPECT_EQ(Shape(tree), "Root{Window{Width(1)} Width(2)}");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"101: 622", "101: 622"}));
}

TEST_F(ParserTest, UnknownPropertiesInsideCompositesStayThere) {
  const XiResNode tree = ReadTree(Text("Window { Nope( 1 ) Width( 1 ) } Width( 2 )"));
  EXPECT_EQ(Shape(tree), "Root{Window{Width(1)} Width(2)}");
  EXPECT_EQ(Messages(), std::vector<std::string>{NotAProperty("Nope", "Window")});
}

// ---------------------------------------------------------------- limits

//! A chain of composites named Nest, each holding the next, more than the
//! parser lets stand inside each other; the first one is a child of the root.
XiResCompositeProperty NestChain(const XiResCompositeProperty& root) {
  XiResCompositeProperty first;
  XiResCompositeProperty last;
  for (int32_t level = 0; level < XiResParser::kMaxDepth + 10; ++level) {
    const XiResCompositeProperty nest(new XiResCompositePropertyImp("Nest", 50));
    if (last)
      (void)last->AddChild(nest, false);
    else
      first = nest;
    last = nest;
  }
  (void)root->AddChild(first, false);
  return first;
}

TEST_F(ParserTest, NestingBeyondTheLimitHalts) {
  (void)NestChain(root);
  std::string text;
  for (int32_t level = 0; level < XiResParser::kMaxDepth + 10; ++level)
    text += "Nest {\n";
  const XiResStringStream stream = Text(text);
  XiResBaseProperty definition = root;
  int32_t opened = 0;
  for (;;) {
    const Answer answer = Parse(*stream, definition);
    if (!answer.ok)
      break;
    ASSERT_TRUE(answer.got);
    definition = answer.node->GetDefinition();
    ++opened;
  }
  EXPECT_EQ(opened, XiResParser::kMaxDepth);
  EXPECT_TRUE(stream->IsHalted());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"101: Properties nested more than 256 levels deep.",
                                                  kCannotContinue}));
}

TEST_F(ParserTest, DeepResourceThroughTheReadingLoop) {
  (void)NestChain(root);
  std::string text;
  for (int32_t level = 0; level < 100000; ++level)
    text += "Nest{";
  const XiResNode tree = ReadTree(Text(text));
  int32_t depth = 0;
  for (XiResNode node = tree; node->ChildCount() > 0; node = node->ChildAt(0))
    ++depth;
  EXPECT_EQ(depth, XiResParser::kMaxDepth);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"101: Properties nested more than 256 levels deep.",
                                                  kCannotContinue}));
}

TEST_F(ParserTest, CallsNestedInArgumentsStopAtTheLimit) {
  std::string text;
  for (int32_t level = 0; level < 1000; ++level)
    text += "F { a( ";
  const XiResStringStream stream = Text(text);
  EXPECT_FALSE(Parse(*stream, actions).ok);
  EXPECT_TRUE(stream->IsHalted());
  const std::vector<std::string> messages = Messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "101: Properties nested more than 64 levels deep.");
  EXPECT_EQ(messages[1], kCannotContinue);
}

TEST_F(ParserTest, CallsNestedInArguments) {
  const XiResStringStream stream = Text("Outer { a( Inner { b( 2 ) } ) c( 3 ) } Width( 4 )");
  const Answer statement = Parse(*stream, actions);
  ASSERT_TRUE(statement.got);
  EXPECT_EQ(TextOf(statement.node->GetExpression()), "Outer{Inner{2} 3}");
  const Answer width = Parse(*stream, actions);
  ASSERT_TRUE(width.got);
  EXPECT_EQ(width.node->GetValue().AsLong(), 4);
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------- skipping

struct SkipCase {
  const char* text;
  XiResTokenKind closer;
  const char* next; //!< the identifier read after the skip, "" for the end
};

class SkipToCloserTest : public ParserTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipToCloserTest, StopsAtTheCloserOfLevelZero) {
  const SkipCase& test = GetParam();
  const XiResStringStream stream = Text(test.text);
  stream->SkipToCloser(test.closer);
  if (*test.next) {
    ASSERT_TRUE(stream->GetToken());
    EXPECT_EQ(TokenText(stream->GetCurrentToken()), test.next);
  } else {
    EXPECT_FALSE(stream->GetToken());
  }
}

const SkipCase kSkipToCloserCases[] = {
    SkipCase{"a ( b ) c ) next", XiResTokenKind::CloseParen, "next"},
    SkipCase{"{ ( } ) ) next", XiResTokenKind::CloseParen, "next"},
    SkipCase{"( } ) next", XiResTokenKind::CloseBrace, ")"},
    SkipCase{"{ a } b } next", XiResTokenKind::CloseBrace, "next"},
    SkipCase{"a ( b", XiResTokenKind::CloseParen, ""},
    SkipCase{"", XiResTokenKind::CloseBrace, ""}};

INSTANTIATE_TEST_SUITE_P(
    Cases, SkipToCloserTest,
    ::testing::ValuesIn(kSkipToCloserCases));

struct SkipValueCase {
  const char* text;
  const char* next;
};

class SkipPropertyValueTest : public ParserTest, public ::testing::WithParamInterface<SkipValueCase> {};

TEST_P(SkipPropertyValueTest, SkipsOneValue) {
  const SkipValueCase& test = GetParam();
  const XiResStringStream stream = Text(test.text);
  stream->SkipPropertyValue();
  if (*test.next) {
    ASSERT_TRUE(stream->GetToken());
    EXPECT_EQ(TokenText(stream->GetCurrentToken()), test.next);
  } else {
    EXPECT_FALSE(stream->GetToken());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SkipPropertyValueTest,
                         ::testing::Values(SkipValueCase{"( a ( b ) ) next", "next"},
                                           SkipValueCase{"{ a { } ( } next", "next"},
                                           SkipValueCase{"other next", "next"}, SkipValueCase{"", ""}));

} // namespace

}  // namespace xiresparsertest
