/*
 * Feeds short texts to ReadPropertyValue and checks four things: the success flag, the value left
 * in the node, the token the stream stops on and the messages. Tables of ValueCase rows drive two
 * parameterized fixtures, and a third fixture crosses literals with the text after them to compare
 * two spellings of one value. These all go through Read, which moves the stream to its first token
 * before the call, because ReadPropertyValue starts at the current token. Tests that need two
 * values on one stream, a define symbol or an empty scope do these steps themselves.
 */
#include "resources/text/XiResCharStream.h"

#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNode.h"
#include "resources/tests/ExprParseTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace xirespropertyvaluetest {

namespace {

using exprtest::ExprParseTest;
using exprtest::Print;
using exprtest::PrintValue;
using Texts = std::vector<std::string>;

// The id is 3000 plus the number of the kind, so definitions of different kinds get different ids.
// The name ends up in the expected messages, as in "Constant expected for Prop".
XiResBaseProperty Simple(const char* name, XiResKind kind) {
  return XiResBaseProperty(new XiResPropertyImp(XiString(name), 3000 + static_cast<int32_t>(kind), kind));
}

// The numbers 1 and 2 are what a node holds after reading Left or Right; the keyword rows expect
// those numbers, not the names.
XiResBaseProperty Align() {
  const XiResKeywordProperty align(new XiResKeywordPropertyImp(XiString("Align"), 3003));
  (void)align->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString("Left"), 1)));
  (void)align->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString("Right"), 2)));
  return align;
}

//! Reads the value of one property, the text standing after its "(".
class PropertyValueTest : public ExprParseTest {
protected:
  // Holds copies of the texts, so an outcome stays valid when a later Read replaces the node.
  struct Outcome {
    bool ok;
    std::string value;   //!< the node's value, or its expression
    std::string current; //!< the token the stream stands on afterwards
  };

  // Runs one text through a fresh stream and a fresh node. The default reference adds no place to
  // the messages, so the tables can list them without a file or line.
  Outcome Read(const XiResBaseProperty& definition, const char* text,
               const XiResErrorReference& reference = XiResErrorReference(new XiResErrorReferenceImp)) {
    const XiResStringStream stream = Stream(text);
    (void)stream->GetToken();
    // A new node for each call, so a value seen afterwards comes from this text. It is stored in
    // the fixture because some tests also look at its kind, definition or type code.
    node = XiResNodeImp::Create(definition, 1, false);
    const bool ok = stream->ReadPropertyValue(node, scope, reference);
    // The kind is asked after reading, since a text definition that may be an expression can leave
    // the node with kind Expression. Such a node is printed from its expression, the others from
    // their value.
    const std::string value =
        node->GetKind() == XiResKind::Expression ? Print(node->GetExpression()) : PrintValue(node->GetValue());
    return Outcome{ok, value, Describe(*stream->GetCurrentToken())};
  }

  // The closing parenthesis and the end of the input get fixed words, so a row can state where
  // reading stopped: "x" without a close ends on "none", while "x y )" ends on "y".
  static std::string Describe(const XiResTokenImp& token) {
    switch (token.GetKind()) {
    case XiResTokenKind::CloseParen:
      return ")";
    case XiResTokenKind::None:
      return "none";
    default:
      return token.GetText().GetText();
    }
  }

  // The node of the latest Read; a further Read replaces it.
  XiResNode node;
};

// The kind has two uses. PropertyValueKindTest builds the definition from it, while
// TextMayBeExpressionTest always reads a String definition and takes it as the kind expected of
// the node afterwards.
struct ValueCase {
  XiResKind kind;
  const char* text;
  bool ok;
  const char* value;
  const char* current;
  Texts messages;
};

// The parameter interface is added here and not in PropertyValueTest, which also serves plain
// TEST_F tests that have no parameter.
class PropertyValueKindTest : public PropertyValueTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(PropertyValueKindTest, ReadsByTheKindOfTheDefinition) {
  const ValueCase& example = GetParam();
  // A keyword definition needs its list of keywords, so that kind takes Align; its messages
  // therefore name Align where the others name Prop.
  const XiResBaseProperty definition =
      example.kind == XiResKind::Keyword ? Align() : Simple("Prop", example.kind);
  const Outcome outcome = Read(definition, example.text);
  EXPECT_EQ(outcome.ok, example.ok);
  EXPECT_EQ(outcome.value, example.value);
  EXPECT_EQ(outcome.current, example.current);
  // The whole list is compared: a row with {} demands that nothing was reported, and a failing row
  // that exactly its one message was.
  EXPECT_EQ(Messages(), example.messages);
}

//! A text whose definition may be an expression (a string table's Text): a
//! constant still gives the text, anything else is kept as the expression in
//! a node of kind 9 with the definition's name and id.
class TextMayBeExpressionTest : public PropertyValueKindTest {};

TEST_P(TextMayBeExpressionTest, KeepsWhatNoConstantGives) {
  const ValueCase& example = GetParam();
  const XiResBaseProperty definition = Simple("Prop", XiResKind::String);
  // Differs from the id Simple gives, so the last check shows that the node's definition carries
  // the id set here even when the value was kept as an expression.
  definition->SetId(28);
  definition->SetTextMayBeExpression(true);
  const Outcome outcome = Read(definition, example.text);
  EXPECT_EQ(outcome.ok, example.ok);
  EXPECT_EQ(outcome.value, example.value);
  EXPECT_EQ(outcome.current, example.current);
  EXPECT_EQ(Messages(), example.messages);
  EXPECT_EQ(node->GetKind(), example.kind);
  EXPECT_STREQ(node->GetDefinition()->GetName().GetText(), "Prop");
  EXPECT_EQ(node->GetDefinition()->GetId(), 28);
}

// Constant parts are joined before the kind is settled: 7 + "B" gives the text "7B" and stays a
// String, while "x" + y cannot be computed and is kept whole. An empty value is still an error
// here, unlike for a definition of kind Expression. An incomplete expression reports its own
// message, without a second one about the missing string.
const ValueCase kTextMayBeExpressionCases[] = {
    ValueCase{XiResKind::String, "\"A\" + \"B\" )", true, "\"AB\"", ")", {}},
    ValueCase{XiResKind::String, "7 + \"B\" )", true, "\"7B\"", ")", {}},
    ValueCase{XiResKind::Expression, "abc )", true, "abc", ")", {}},
    ValueCase{XiResKind::Expression, "\"x\" + y )", true, "(+ \"x\" y)", ")", {}},
    ValueCase{XiResKind::String, ")", false, "NULL", ")", {"101: String expected for Prop"}},
    ValueCase{XiResKind::String, "1 +", false, "NULL", "none", {"101: Incomplete expression"}}};

// Tests declared for a base fixture do not run for a derived one, so these rows go through
// KeepsWhatNoConstantGives alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextMayBeExpressionTest,
    ::testing::ValuesIn(kTextMayBeExpressionCases));

// Expected where the input ends after a usable value but before its closing parenthesis.
constexpr const char* kEnd = "101: End of file with property incomplete";

// Kinds that leave the node without a value still have their end checked. After an error TextOnly
// stands on a closing parenthesis, while Binary stays on the token that should have been the
// close, the "y" of "x y )".
const ValueCase kNoValueCases[] = {
    ValueCase{XiResKind::TextOnly, ")", true, "(no value)", ")", {}},
    ValueCase{XiResKind::TextOnly, "x ( y ) ) z", false, "(no value)", ")",
              {"101: Closing parenthesis expected"}},
    ValueCase{XiResKind::Binary, "x )", true, "(no value)", ")", {}},
    ValueCase{XiResKind::Binary, "x y )", false, "(no value)", "y",
              {"101: Closing parenthesis expected"}},
    ValueCase{XiResKind::Binary, "x", false, "(no value)", "none", {kEnd}},
    ValueCase{XiResKind::Composite, "x )", true, "(no value)", ")", {}}};

INSTANTIATE_TEST_SUITE_P(
    NoValue, PropertyValueKindTest,
    ::testing::ValuesIn(kNoValueCases));

// A dot is accepted in a bare name but refused in a quoted one, and a quoted name may not start
// with a digit, be empty or hold a byte such as \xE9. A refused value is skipped up to a closing
// parenthesis: "5 ( 6 ) )" ends on ")". When just the close is wrong or missing, the result is
// false but the name is already in the node, so false does not imply an empty value.
const ValueCase kNamesCases[] = {
    ValueCase{XiResKind::Name, "Customer )", true, "\"Customer\"", ")", {}},
    ValueCase{XiResKind::Name, "\"Customer\" )", true, "\"Customer\"", ")", {}},
    ValueCase{XiResKind::Name, "_x9 )", true, "\"_x9\"", ")", {}},
    ValueCase{XiResKind::Name, "a.b )", true, "\"a.b\"", ")", {}},
    ValueCase{XiResKind::Name, "\"2nd\" ) x", false, "NULL", ")", {"101: Name expected for Prop"}},
    ValueCase{XiResKind::Name, "\"a.b\" )", false, "NULL", ")", {"101: Name expected for Prop"}},
    ValueCase{XiResKind::Name, "\"\" )", false, "NULL", ")", {"101: Name expected for Prop"}},
    ValueCase{XiResKind::Name, "\"\xE9t\xE9\" )", false, "NULL", ")",
              {"101: Name expected for Prop"}},
    ValueCase{XiResKind::Name, "5 ( 6 ) )", false, "NULL", ")", {"101: Name expected for Prop"}},
    ValueCase{XiResKind::Name, ") x", false, "NULL", ")", {"101: Name expected for Prop"}},
    ValueCase{XiResKind::Name, "Customer", false, "\"Customer\"", "none", {kEnd}},
    ValueCase{XiResKind::Name, "Customer x )", false, "\"Customer\"", "x",
              {"101: Closing parenthesis expected"}}};

INSTANTIATE_TEST_SUITE_P(
    Names, PropertyValueKindTest,
    ::testing::ValuesIn(kNamesCases));

// Keywords match without regard to case, so LEFT gives 1. A quoted keyword is refused, although a
// Name property accepts a quoted name. An unknown word has a message of its own, naming both the
// word and the property.
const ValueCase kKeywordsCases[] = {
    ValueCase{XiResKind::Keyword, "Right )", true, "2", ")", {}},
    ValueCase{XiResKind::Keyword, "LEFT )", true, "1", ")", {}},
    ValueCase{XiResKind::Keyword, "Nowhere ) x", false, "NULL", ")",
              {"101: No keyword Nowhere in Align"}},
    ValueCase{XiResKind::Keyword, "\"Right\" )", false, "NULL", ")", {"101: Name expected for Align"}},
    ValueCase{XiResKind::Keyword, ")", false, "NULL", ")", {"101: Name expected for Align"}}};

INSTANTIATE_TEST_SUITE_P(
    Keywords, PropertyValueKindTest,
    ::testing::ValuesIn(kKeywordsCases));

// Three failures are told apart. Count and 1 / 0 give no constant; 100000 for a Short and 1e20 for
// a Long are constants the property refuses; "1 +" is not a whole expression and leaves the stream
// at the end. The text "abc" becomes 0 in a Long without a message, but a Bool refuses it.
const ValueCase kConstantsCases[] = {
    ValueCase{XiResKind::Long, "10 * 8 )", true, "80", ")", {}},
    ValueCase{XiResKind::Long, "-(2 + 3) )", true, "-5", ")", {}},
    ValueCase{XiResKind::Long, "Count )", false, "NULL", ")", {"101: Constant expected for Prop"}},
    ValueCase{XiResKind::Long, "1 / 0 )", false, "NULL", ")", {"101: Constant expected for Prop"}},
    ValueCase{XiResKind::Long, "\"abc\" )", true, "0", ")", {}},
    ValueCase{XiResKind::Long, "1 +", false, "NULL", "none", {"101: Incomplete expression"}},
    ValueCase{XiResKind::Short, "7 )", true, "7", ")", {}},
    ValueCase{XiResKind::Short, "100000 )", false, "NULL", ")", {"101: Value refused by Prop"}},
    ValueCase{XiResKind::Long, "1e20 )", false, "NULL", ")", {"101: Value refused by Prop"}},
    ValueCase{XiResKind::Bool, "\"abc\" )", false, "NULL", ")", {"101: Value refused by Prop"}},
    ValueCase{XiResKind::Double, "1.5 * 2 )", true, "3", ")", {}},
    ValueCase{XiResKind::Bool, "TRUE && !FALSE )", true, "TRUE", ")", {}},
    ValueCase{XiResKind::Bool, "1 < 2 )", true, "TRUE", ")", {}},
    ValueCase{XiResKind::String, "\"A\" )", true, "\"A\"", ")", {}},
    ValueCase{XiResKind::String, "\"A\" + \"B\" )", true, "\"AB\"", ")", {}},
    ValueCase{XiResKind::String, "abc ) x", false, "NULL", ")", {"101: String expected for Prop"}},
    ValueCase{XiResKind::String, "\"x\" + y )", false, "NULL", ")",
              {"101: String expected for Prop"}},
    ValueCase{XiResKind::String, ")", false, "NULL", ")", {"101: String expected for Prop"}}};

INSTANTIATE_TEST_SUITE_P(
    Constants, PropertyValueKindTest,
    ::testing::ValuesIn(kConstantsCases));

// An empty value is allowed here and leaves the node without an expression. The list "(a, b)" also
// leaves none and still reads as ok, so its message is the one thing that sets it apart from an
// empty value.
const ValueCase kExpressionsCases[] = {
    ValueCase{XiResKind::Expression, ")", true, "(none)", ")", {}},
    ValueCase{XiResKind::Expression, "a + 1 )", true, "(+ a 1)", ")", {}},
    ValueCase{XiResKind::Expression, "Count )", true, "Count", ")", {}},
    ValueCase{XiResKind::Expression, "f( 2 ) )", true, "f<2>", ")", {}},
    ValueCase{XiResKind::Expression, "(a, b) )", true, "(none)", ")",
              {"101: Incomplete expression"}}};

INSTANTIATE_TEST_SUITE_P(
    Expressions, PropertyValueKindTest,
    ::testing::ValuesIn(kExpressionsCases));

//! A value that is one literal closed by ")" is read without making an
//! expression of it. It must give all the expression path gives for the same
//! literal, which parentheses around it force: the ok flag, the value, the
//! token the stream stands on and the messages. What follows the literal
//! covers the close, an operator and a second operand (read on through the
//! expression path from the literal) and the end of the input (against an
//! unclosed parenthesis). A text property that may not be an expression
//! refuses a "(" before any value is read, so the text cases take one that may.
struct LiteralDefinition {
  XiResKind kind;
  bool textMayBeExpression;
};

const LiteralDefinition kLiteralDefinitions[] = {
    {XiResKind::Long, false},  {XiResKind::Short, false},  {XiResKind::Double, false},
    {XiResKind::Bool, false},  {XiResKind::String, true}};

// 70000 lies above the 16-bit range and 4294967295 above the signed 32-bit range, so values too
// large for some of the definitions go through both paths as well.
const char* const kLiterals[] = {"5",    "0x1F", "017",          "'a'", "1.25", "1e3", ".5",
                                 "TRUE", "false", "\"text\"", "\"\"", "4294967295", "70000"};

// The leading blank keeps the literal a token of its own: "5" and " 2 )" join to "5 2 )", not to
// "52 )".
const char* const kAfterLiterals[] = {" )", " ) x", " + 2 )", " 2 )", " ( 3 ) )", ""};

class LiteralValueTest
    : public PropertyValueTest,
      public ::testing::WithParamInterface<std::tuple<LiteralDefinition, const char*, const char*>> {
protected:
  struct Reading {
    Outcome outcome;
    Texts messages;
    XiResKind kind; //!< the node's kind afterwards: a text may be kept as an expression
  };

  // Messages and kind are copied before returning, because the sink is replaced here and the node
  // by the next Read.
  Reading ReadWith(const std::string& text) {
    const LiteralDefinition& definition = std::get<0>(GetParam());
    const XiResBaseProperty property = Simple("Prop", definition.kind);
    property->SetTextMayBeExpression(definition.textMayBeExpression);
    const Outcome outcome = Read(property, text.c_str());
    Reading reading{outcome, Messages(), node->GetKind()};
    sink = XiErrorGroup(new XiErrorGroupImp(0)); // the next reading's messages alone
    return reading;
  }
};

TEST_P(LiteralValueTest, GivesWhatTheExpressionPathGives) {
  // Both parts are plain char pointers, which + cannot join; the std::string copies make the
  // concatenations below work.
  const std::string literal = std::get<1>(GetParam());
  const std::string after = std::get<2>(GetParam());
  const Reading plain = ReadWith(literal + after);
  // For the literal 5, " )" gives "5 )" against "(5) )", and the empty ending gives "5" against
  // "(5".
  const Reading parenthesized = ReadWith(after.empty() ? "(" + literal : "(" + literal + ")" + after);
  EXPECT_EQ(plain.outcome.ok, parenthesized.outcome.ok);
  EXPECT_EQ(plain.outcome.value, parenthesized.outcome.value);
  EXPECT_EQ(plain.outcome.current, parenthesized.outcome.current);
  EXPECT_EQ(plain.messages, parenthesized.messages);
  EXPECT_EQ(plain.kind, parenthesized.kind);
}

// Five definitions, 13 literals and 6 endings make 390 combinations, so one more literal adds 30
// tests.
INSTANTIATE_TEST_SUITE_P(Literals, LiteralValueTest,
                         ::testing::Combine(::testing::ValuesIn(kLiteralDefinitions), ::testing::ValuesIn(kLiterals),
                                            ::testing::ValuesIn(kAfterLiterals)));

// The type code needs its own check because the printed value hides it: a Double holding 1.5 * 2
// prints as "3", just as an integer would.
TEST_F(PropertyValueTest, ALiteralValueKeepsItsValueType) {
  const Outcome outcome = Read(Simple("Prop", XiResKind::Long), "7 )");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(node->GetValue()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(node->GetValue().AsLong(), 7);
  EXPECT_EQ(outcome.current, ")");
}

// With no resource name in the reference, the message goes straight to the line and file.
TEST_F(PropertyValueTest, MessagesAreFormattedThroughTheReference) {
  const XiResErrorReference reference(new XiResFileReferenceImp(XiString("res.krp"), 7, XiString()));
  const Outcome outcome = Read(Simple("Width", XiResKind::Long), "Count )", reference);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(Messages(), Texts{"101: Error in line 7 of file res.krp: Constant expected for Width"});
}

// The missing close is reported through the same reference as a bad value. With a resource name
// present, the message puts it before the line.
TEST_F(PropertyValueTest, EndOfInputNamesTheReferenceToo) {
  const XiResErrorReference reference(new XiResFileReferenceImp(XiString("res.krp"), 3, XiString("Main")));
  EXPECT_FALSE(Read(Simple("Name", XiResKind::Name), "Customer", reference).ok);
  EXPECT_EQ(Messages(),
            Texts{"101: Error in resource Main, line 3 of file res.krp: End of file with property incomplete"});
}

// Reads two values into one node: 7 succeeds, then Count fails because it is no constant, and the
// node must still hold 7.
TEST_F(PropertyValueTest, AFailedValueKeepsTheValueTheNodeHad) {
  const XiResStringStream stream = Stream("7 ) Count )");
  (void)stream->GetToken();
  const XiResNode width = XiResNodeImp::Create(Simple("Width", XiResKind::Long), 1, false);
  const XiResErrorReference reference(new XiResErrorReferenceImp);
  ASSERT_TRUE(stream->ReadPropertyValue(width, scope, reference));
  // Steps from the ")" that ended the first value to Count, where the second read has to start.
  ASSERT_TRUE(stream->GetToken());
  EXPECT_FALSE(stream->ReadPropertyValue(width, scope, reference));
  EXPECT_EQ(width->GetValue().AsLong(), 7);
}

// The first GetToken passes the directive line and delivers the value's first token, so the
// expression read is 80 / 2, which gives 40.
TEST_F(PropertyValueTest, ValuesMayUseDefineSymbols) {
  const XiResStringStream stream = Stream("#define WIDE 80\nWIDE / 2 )");
  (void)stream->GetToken();
  const XiResNode width = XiResNodeImp::Create(Simple("Width", XiResKind::Long), 1, false);
  EXPECT_TRUE(stream->ReadPropertyValue(width, scope, XiResErrorReference(new XiResErrorReferenceImp)));
  EXPECT_EQ(width->GetValue().AsLong(), 40);
  EXPECT_EQ(Messages(), Texts());
}

// Passes an empty scope and an empty reference: a constant that reads without error needs neither.
TEST_F(PropertyValueTest, ConstantsEvaluateWithoutAScope) {
  const XiResStringStream stream = Stream("3 * 3 )");
  (void)stream->GetToken();
  const XiResNode width = XiResNodeImp::Create(Simple("Width", XiResKind::Long), 1, false);
  EXPECT_TRUE(stream->ReadPropertyValue(width, XiResVariableContext(), XiResErrorReference()));
  EXPECT_EQ(width->GetValue().AsLong(), 9);
}

} // namespace

}  // namespace xirespropertyvaluetest
