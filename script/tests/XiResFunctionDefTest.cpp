// Reading a function definition from the text form: the parameters of its
// call schema (ids in declaration order, "this" first for methods), the
// arguments it keeps, and the messages of a faulty result type or argument.
#include "script/XiResFunctionDef.h"

#include "script/tests/ScriptRuntimeFakes.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace xiresfunctiondeftest {

namespace {

using namespace scripttext;
using scripttest::TestClass;

//! Message texts "<number>" with their arguments for the definition's messages.
class DefinitionMessageTable : public XiStringTableBase {
public:
  // Ids outside the map give an empty string. The %s takes the message's argument, so 660 for an
  // argument named a reads "660 a".
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {{575, "575"}, {660, "660 %s"}, {699, "699 %s"}};
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

//! A parameter of a call schema as a test sees it.
struct Parameter {
  std::string name;
  int32_t id;
  bool required;
  // Compares name, id and required flag together, so a wrong id fails a test even where the names
  // are in order.
  bool operator==(const Parameter&) const = default;
};

// GoogleTest finds this operator through the namespace of Parameter and uses it in failure output:
// {"b", 2, false} prints as "b#2 optional".
std::ostream& operator<<(std::ostream& stream, const Parameter& parameter) {
  return stream << parameter.name << "#" << parameter.id << (parameter.required ? " required" : " optional");
}

using Parameters = std::vector<Parameter>;
using Texts = std::vector<std::string>;

// Reads definitions in a root scope that knows one class, Box. Box serves both as the class of
// methods and as a result type that can be found by name.
class FunctionDefTest : public ScriptTextTest {
protected:
  void SetUp() override {
    ScriptTextTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<DefinitionMessageTable>());
    // Without Box in the root scope "Class( Box )" could not be resolved. A failed assertion in
    // SetUp keeps the test body from running.
    ASSERT_TRUE(root_->AddClass(XiResClassDef(&box_)));
  }

  //! The definition read from the text's first element in the root scope;
  //! a method of Box when withThis.
  XiResScriptFunctionDef Read(const char* text, bool withThis = false) {
    // The reader starts before the first element, so Next has to move it there before the
    // constructor reads from it. An empty type in place of Box makes the definition a free
    // function.
    const XiResource reader = Parse(text);
    EXPECT_TRUE(reader->Next());
    return XiResScriptFunctionDef(new XiResScriptFunctionDefImp(*reader, root_, withThis ? BoxType() : XiValueType()));
  }

  // Makes a new type on each call; all of them refer to the one box_.
  XiValueType BoxType() {
    XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
    type->SetClass(XiValueObjectDef(&box_));
    return type;
  }

  //! The schema's parameters ordered by id.
  static Parameters ParametersOf(const XiResScriptFunctionDefImp& function) {
    Parameters parameters;
    XiResPropertyList children(10);
    function.GetCallSchema()->CollectChildren(children);
    for (int32_t index = 0; index < children.Count(); ++index) {
      const XiResBaseProperty& child = *children.SlotAt(index);
      parameters.push_back({child->GetName().GetText(), child->GetId(), child->IsRequired()});
    }
    // Sorting by id makes the comparison independent of the order in which the schema hands out
    // its children.
    std::sort(parameters.begin(), parameters.end(),
              [](const Parameter& left, const Parameter& right) { return left.id < right.id; });
    return parameters;
  }

  // Keeps the order of the argument list, unlike ParametersOf, so it also shows that the list
  // follows the declaration, with "this" at the front for a method.
  static std::vector<std::string> ArgumentNames(const XiResScriptFunctionDefImp& function) {
    std::vector<std::string> names;
    for (int32_t index = 0; index < function.ArgumentListCount(); ++index)
      names.push_back(function.GetArgumentAt(index)->GetName().GetText());
    return names;
  }

  //! The read messages without their code, each of which must be 101.
  Texts Messages() const {
    // Reading the messages does not clear them. A test that reads several definitions has to empty
    // the reports in between.
    Texts texts;
    for (const Report& report : ReadErrors()) {
      EXPECT_EQ(report.code, 101) << report.message;
      texts.push_back(report.message);
    }
    return texts;
  }

  // Must stay declared before holdBox_, which takes its address, as members are initialised in the
  // order of their declaration. The handle keeps the class alive for the whole test.
  TestClass& box_ = *new TestClass("Box");
  XiValueObjectDef holdBox_{&box_};
};

// Argument a has no Optional entry and is therefore required; b is optional. The free function and
// the method are read from this same text, so their ids can be compared.
constexpr const char* kTwoArguments = "Function { Name( F )\n"
                                      "  Argument { Name( a ) Type( LongInt ) }\n"
                                      "  Argument { Name( b ) Type( LongInt ) Optional( TRUE ) }\n"
                                      "}\n";

TEST_F(FunctionDefTest, AFreeFunctionNumbersItsArgumentsFromOne) {
  const XiResScriptFunctionDef function = Read(kTwoArguments);
  EXPECT_EQ(Messages(), Texts());
  EXPECT_EQ(ParametersOf(*function), (Parameters{{"a", 1, true}, {"b", 2, false}}));
  EXPECT_EQ(function->GetArgumentCount(), 2);
  EXPECT_EQ(ArgumentNames(*function), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(function->GetLocalScope()->GetDefinitionFlag());
  EXPECT_EQ(function->GetLocalScope()->GetVariableCount(), 2);
}

// "this" takes id 1 and moves the declared arguments up by one: a goes from 1 to 2, b from 2 to 3.
// It counts as an argument and as a local variable, so both counts are 3 where the free function
// has 2.
TEST_F(FunctionDefTest, AMethodHasThisFirstAndAMethodScope) {
  const XiResScriptFunctionDef method = Read(kTwoArguments, true);
  EXPECT_EQ(Messages(), Texts());
  EXPECT_EQ(ParametersOf(*method), (Parameters{{"this", 1, true}, {"a", 2, true}, {"b", 3, false}}));
  EXPECT_EQ(method->GetArgumentCount(), 3);
  EXPECT_EQ(ArgumentNames(*method), (std::vector<std::string>{"this", "a", "b"}));
  EXPECT_TRUE(method->GetArgumentAt(0)->IsByReference());
  EXPECT_TRUE(method->GetArgumentAt(0)->IsRequired());
  const XiResVariableContext& scope = method->GetLocalScope();
  EXPECT_TRUE(scope->GetDefinitionFlag());
  ASSERT_EQ(scope->GetVariableCount(), 3);
  EXPECT_STREQ(scope->GetVariableAt(0)->GetName().GetText(), "this");
}

// The second a uses up no id, so b gets 2 and not 3. The first declaration stays in force, which
// the type shows: LongInt, not Double.
TEST_F(FunctionDefTest, ASecondArgumentOfANameIsReportedAndNotCounted) {
  const XiResScriptFunctionDef function = Read("Function { Name( F )\n"
                                               "  Argument { Name( a ) Type( LongInt ) }\n"
                                               "  Argument { Name( a ) Type( Double ) }\n"
                                               "  Argument { Name( b ) Type( LongInt ) }\n"
                                               "}\n");
  EXPECT_EQ(Messages(), Texts{"660 a"});
  EXPECT_EQ(ParametersOf(*function), (Parameters{{"a", 1, true}, {"b", 2, true}}));
  EXPECT_EQ(function->GetArgumentCount(), 2);
  EXPECT_EQ(ArgumentNames(*function), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(function->FindArgument("a")->GetType()->GetTypeCode(), XiTypeCode::LongInt);
}

std::string Text(const XiExpr& expression) {
  return expression ? expression->GetTextInStyle(XiExprStyle::Script).GetText() : "(none)";
}

//! An arguments node as a call by name writes it: one expression child per name.
XiResNode ArgumentsNode(const char* function, const std::vector<const char*>& names) {
  // The node gets a schema of its own, whose ids follow the order of the names given: {"b", "a"}
  // makes b 1 and a 2. In the method's schema a is 2 and b is 3, so only matching by name can put
  // the arguments in their places.
  const XiResCompositeProperty schema(new XiResCompositePropertyImp(function, 0));
  const XiResNode node = XiResNodeImp::Create(schema, 0, true);
  int32_t id = 0;
  for (const char* name : names) {
    // The id is raised here and used again for the child below, so definition and child agree; the
    // first one is 1.
    const XiResProperty definition(new XiResPropertyImp(name, ++id, XiResKind::Expression));
    (void)schema->AddChild(definition, false);
    const XiResNode child = XiResNodeImp::Create(definition, id, false);
    (void)child->SetExpression(XiExprFactory::MakeIdentifier(name));
    (void)node->AddChild(child, true);
  }
  return node;
}

TEST_F(FunctionDefTest, BuildsACallNodeOfTheSchemaWithThisFirst) {
  const XiResScriptFunctionDef method = Read(kTwoArguments, true);
  // The handle made on the next line keeps the sink alive; the plain pointer is there only to read
  // its reports.
  auto* sinkImp = new RecordingSinkImp();
  const XiError sink(sinkImp);
  const XiResNode call = BuildCallNode(*method, ArgumentsNode("F", {"b", "a"}), Id("self"), sink);
  ASSERT_TRUE(call);
  // The call node is built on the method's own schema, not on the one ArgumentsNode made up.
  EXPECT_EQ(call->GetDefinition().Get(), method->GetCallSchema().Get());
  std::vector<std::pair<int32_t, std::string>> children;
  for (int32_t index = 0; index < call->ChildCount(); ++index) {
    const XiResNode child = call->ChildAt(index);
    children.emplace_back(child->GetDefinition()->GetId(), Text(child->GetExpression()));
  }
  using Children = std::vector<std::pair<int32_t, std::string>>;
  // Every argument given finds its parameter; the node holds its children in
  // the order of the schema's positions, not in the order they were given.
  EXPECT_EQ(children, (Children{{1, "self"}, {2, "a"}, {3, "b"}}));
  EXPECT_TRUE(sinkImp->reports.empty());
}

// One unmatched name is enough to give no node at all, although a has its parameter. Message 643
// names the argument and the function. The empty expression stands for the object, which a free
// function does not have.
TEST_F(FunctionDefTest, ACallNodeArgumentWithoutParameterGivesNoNode) {
  const XiResScriptFunctionDef function = Read(kTwoArguments);
  auto* sinkImp = new RecordingSinkImp();
  const XiError sink(sinkImp);
  EXPECT_FALSE(BuildCallNode(*function, ArgumentsNode("F", {"a", "m"}), XiExpr(), sink));
  EXPECT_EQ(sinkImp->reports, (std::vector<Report>{{1, "643 m F"}}));
}

// A Result block and what reading it must give. The result text is put between the braces as it
// is, so "" stands for an empty block.
struct ResultCase {
  const char* label;
  const char* result;
  Texts messages;
  XiTypeCode type; //!< Open: no result type
};

class FunctionResultTest : public FunctionDefTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(FunctionResultTest, ReadsOneResultTypeAndReportsTheRest) {
  const std::string text = std::string("Function { Name( F ) Result { ") + GetParam().result + " } }";
  const XiResScriptFunctionDef function = Read(text.c_str());
  EXPECT_EQ(Messages(), GetParam().messages);
  const XiValueType& type = function->GetResultType();
  // Open marks the cases that end without a result type. They return here, since the checks below
  // dereference the type.
  if (GetParam().type == XiTypeCode::Open) {
    EXPECT_FALSE(type);
    return;
  }
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetTypeCode(), GetParam().type);
  if (GetParam().type == XiTypeCode::Object) {
    // Compares addresses: the result type must refer to the very class registered in the root
    // scope.
    EXPECT_EQ(type->GetClassDefPointer(), &box_);
  }
}

// UnknownClass expects two messages: 657 for the name that was not found, then 575 as for the
// empty block, because no result type came of it.
const ResultCase kResultCases[] = {
    {"Type", "Type( LongInt )", {}, XiTypeCode::LongInt},
    {"Class", "Class( Box )", {}, XiTypeCode::Object},
    {"Nothing", "", {"575"}, XiTypeCode::Open},
    // The node holds its children in the order of the definition, Type before
    // Class, whatever the order of the text.
    {"ClassAndType", "Class( Box ) Type( LongInt )", {"699 F"}, XiTypeCode::LongInt},
    {"UnknownClass", "Class( Nowhere )", {"657 Nowhere", "575"}, XiTypeCode::Open},
};

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FunctionResultTest, ::testing::ValuesIn(kResultCases),
                         [](const ::testing::TestParamInfo<ResultCase>& info) { return info.param.label; });

// Built as nodes, so that the class comes before the type: the first one read
// is the result type, the second is reported.
TEST_F(FunctionDefTest, AClassAfterAResultTypeIsReportedAndTheTypeKept) {
  using Fn = XiResFunctionDefBaseImp;
  for (const bool classFirst : {true, false}) {
    SCOPED_TRACE(classFirst ? "class first" : "type first");
    // Both passes share one sink. Without this the second pass would find "699 F" twice.
    readErrorsImp_->reports.clear();
    ScriptBuilder script;
    script.Open(Fn::kId).Name(Fn::kNameId, "F").Open(Fn::kResultTypeId);
    if (classFirst)
      script.Name(Fn::kClassNameId, "Box").Name(Fn::kTypeNameId, "LongInt");
    else
      script.Name(Fn::kTypeNameId, "LongInt").Name(Fn::kClassNameId, "Box");
    script.Close(Fn::kResultTypeId).Close(Fn::kId);
    // The reader runs over the built tree instead of parsed text, which would put Type before
    // Class in either case.
    const XiResource reader(new XiResourceImp(script.Root(), readErrors_));
    ASSERT_TRUE(reader->Next());
    const XiResScriptFunctionDef function(new XiResScriptFunctionDefImp(*reader, root_, XiValueType()));
    EXPECT_EQ(Messages(), Texts{"699 F"});
    ASSERT_TRUE(function->GetResultType());
    // The message is the same in both orders, so only the type tells which entry was kept: Object
    // for the class first, LongInt for the type first.
    EXPECT_EQ(function->GetResultType()->GetTypeCode(), classFirst ? XiTypeCode::Object : XiTypeCode::LongInt);
  }
}

} // namespace

} // namespace xiresfunctiondeftest
