/*
 * Runs small scripts of preprocessor directives through a resource character stream and compares
 * the outcome with what is expected. Most scripts are table rows: one suite checks the tokens that
 * remain and the messages reported, another the condition state left at the end. Single tests
 * cover generated texts and the symbol table. Each test reads the stream to its end before it
 * looks at messages, state or symbols, because directives take effect as the text is read. Tokens
 * appear as kind and value, such as int:1 or id:A, while parentheses stand bare.
 */
#include "resources/text/XiResCharStream.h"

#include "resources/tests/CharStreamTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xirespreprocessortest {

namespace {

using chartest::ReadAll;
using Tokens = std::vector<std::string>;
using Messages = std::vector<std::string>;

class XiResPreprocessorTest : public chartest::CharStreamTest {};

// Both lists are compared whole and in order, so an empty list asserts that nothing came out or
// nothing was reported. Tokens and messages have the same underlying type, so swapping them in a
// row still compiles.
struct DirectiveCase {
  const char* text;
  Tokens tokens;
  Messages messages;
};

// GoogleTest finds this by argument-dependent lookup and then shows the script of a failing row
// instead of its raw bytes, so it has to stay in the namespace of the struct.
void PrintTo(const DirectiveCase& directiveCase, std::ostream* out) { *out << '"' << directiveCase.text << '"'; }

class XiResPreprocessorLines : public chartest::CharStreamTest,
                               public ::testing::WithParamInterface<DirectiveCase> {};

TEST_P(XiResPreprocessorLines, KeepsDropsAndReportsAsTheDirectivesSay) {
  const DirectiveCase& directiveCase = GetParam();
  XiResStringStream stream = Text(directiveCase.text);
  EXPECT_EQ(ReadAll(*stream), directiveCase.tokens);
  EXPECT_EQ(this->Messages(), directiveCase.messages);
}

// A redefinition is reported and the first body stays, even when both bodies are equal. Undefining
// an unknown name is silent, and names are case-sensitive. Bodies are resolved at use, not at
// definition: B defined as A yields 5 although A is defined later. A refused #define still
// consumes its line, so TRUE remains bool:1 and the 0 never appears. The name 2x is accepted, yet
// the text 2x is scanned as 2 and x and so never expands.
const DirectiveCase kDefinesCases[] = {
    DirectiveCase{"#define A 1\nA", {"int:1"}, {}},
    DirectiveCase{"  #  define A 1\nA", {"int:1"}, {}},
    DirectiveCase{"#define A 1\n#define A 2\nA", {"int:1"}, {"109: Symbol A redefined"}},
    DirectiveCase{"#define A 1\n#define A 1\nA", {"int:1"}, {"109: Symbol A redefined"}},
    DirectiveCase{"#define A 1\n#undef A\nA", {"id:A"}, {}},
    DirectiveCase{"#define A 1\n#undef A\n#define A 2\nA", {"int:2"}, {}},
    DirectiveCase{"#undef B\nx", {"id:x"}, {}},
    DirectiveCase{"#define Max 1\nMAX Max", {"id:MAX", "int:1"}, {}},
    DirectiveCase{"#define EMPTY\nEMPTY x", {"id:x"}, {}},
    DirectiveCase{"#define A 1 /* c */ + 2 // d\nA", {"int:1", "op:16", "int:2"}, {}},
    DirectiveCase{"#define LONG 1 \\\n 2\nLONG", {"int:1", "int:2"}, {}},
    DirectiveCase{"#define B A\n#define A 5\nB", {"int:5"}, {}},
    DirectiveCase{"#define TRUE 0\nTRUE", {"bool:1"}, {"109: String #560"}},
    DirectiveCase{"#define\nx", {"id:x"}, {"109: String #560"}},
    DirectiveCase{"#define \"s\" 1\nx", {"id:x"}, {"109: String #560"}},
    DirectiveCase{"#define 2x 5\n2x", {"int:2", "id:x"}, {}},
    DirectiveCase{"#\nx", {"id:x"}, {"109: String #560", "109: Unknown directive ''"}},
    DirectiveCase{"#NOT x\ny", {"id:y"}, {"109: String #560", "109: Unknown directive ''"}},
    DirectiveCase{"#Define A 1\nA", {"id:A"}, {"109: Unknown directive 'Define'"}},
    DirectiveCase{"#IFDEF A\nx", {"id:x"}, {"109: Unknown directive 'IFDEF'"}},
    DirectiveCase{"#pragma once\nx", {"id:x"}, {"109: Unknown directive 'pragma'"}},
    DirectiveCase{"#undef A junk\nx", {"id:x"}, {"109: String #581"}}};

// The row index becomes part of the test name: the first redefinition row is
// Defines/XiResPreprocessorLines.KeepsDropsAndReportsAsTheDirectivesSay/2. Inserting a row
// renumbers those after it. The prefix must be unique among the instantiations of this suite.
INSTANTIATE_TEST_SUITE_P(
    Defines, XiResPreprocessorLines,
    ::testing::ValuesIn(kDefinesCases));

// A parameter list counts only when its parenthesis touches the name; after a space it belongs to
// the body. Arguments are substituted as tokens without grouping, so SQ(2+3) becomes 2+3*2+3. A
// comma inside inner parentheses does not split an argument, and a use may span lines. With too
// few arguments the whole use vanishes and z follows. With too many, reading resumes after the
// surplus comma, so F(1,2) z leaves 2, the closing parenthesis and z. A parameterised name used
// without parentheses is reported and dropped.
const DirectiveCase kMacrosCases[] = {
    DirectiveCase{"#define F(x) x\nF(5)", {"int:5"}, {}},
    DirectiveCase{"#define F (x) x\nF", {"(", "id:x", ")", "id:x"}, {}},
    DirectiveCase{"#define F() 1\nF()", {"int:1"}, {"109: String #560"}},
    DirectiveCase{"#define F() 1\nF(2)", {"int:1"}, {"109: String #560"}},
    DirectiveCase{"#define F(a,b) b a\nF(1,2)", {"int:2", "int:1"}, {}},
    DirectiveCase{"#define F(a , b) b a\nF( x , y )", {"id:y", "id:x"}, {}},
    DirectiveCase{"#define F(a) [a]\nF((1,2))", {"op:1", "(", "int:1", "op:47", "int:2", ")", "op:2"}, {}},
    DirectiveCase{"#define SQ(x) x*x\nSQ(2+3)",
                  {"int:2", "op:16", "int:3", "op:13", "int:2", "op:16", "int:3"}, {}},
    DirectiveCase{"#define A 7\n#define F(x) x x\nF(A)", {"int:7", "int:7"}, {}},
    DirectiveCase{"#define F(x) <x>\nF(\n1\n)", {"op:20", "int:1", "op:22"}, {}},
    DirectiveCase{"#define F(a) a\nF()", {}, {}},
    DirectiveCase{"#define F(a,b) a\nF(1) z", {"id:z"}, {"109: String #551"}},
    DirectiveCase{"#define F(a) a\nF(1,2) z", {"int:2", ")", "id:z"}, {"109: String #552"}},
    DirectiveCase{"#define F(a) a\nF x", {"id:x"}, {"109: String #550"}},
    DirectiveCase{"#define F(a) a\nF", {}, {"109: String #550"}},
    DirectiveCase{"#define F(a) a\nF(1", {}, {"109: String #551"}},
    DirectiveCase{"#define E()\nE() x", {"id:x"}, {"109: String #560"}},
    DirectiveCase{"#define F(a b) a\nx", {"id:x"}, {"109: String #562"}},
    DirectiveCase{"#define F(a\nx", {"id:x"}, {"109: String #562"}},
    DirectiveCase{"#define F(1) x\ny", {"id:y"}, {"109: String #560"}},
    DirectiveCase{"#define ONE 1\n#define TWO ONE ONE\nTWO", {"int:1", "int:1"}, {}}};

INSTANTIATE_TEST_SUITE_P(
    Macros, XiResPreprocessorLines,
    ::testing::ValuesIn(kMacrosCases));

// A symbol is never expanded inside its own expansion.
const DirectiveCase kSelfReferenceCases[] = {
    DirectiveCase{"#define A A\nA A", {"id:A", "id:A"}, {}},
    DirectiveCase{"#define A x A y\nA", {"id:x", "id:A", "id:y"}, {}},
    DirectiveCase{"#define A B\n#define B A\nA B", {"id:A", "id:B"}, {}},
    DirectiveCase{"#define F(x) F(x)\nF(1)", {"id:F", "(", "int:1", ")"}, {}},
    DirectiveCase{"#define F(x) x\nF(F(2))", {"int:2"}, {}},
    DirectiveCase{"#define A 1\n#define F(x) A x\nF(A)", {"int:1", "int:1"}, {}}};

// The block lasts only while the expansion is open: A goes to B and back to A, where it stops, and
// the separate B that follows ends at B in the same way. An argument is not part of the body, so
// F(F(2)) still expands twice and gives 2.
INSTANTIATE_TEST_SUITE_P(
    SelfReference, XiResPreprocessorLines,
    ::testing::ValuesIn(kSelfReferenceCases));

// In a skipped branch #define, #undef and #include have no effect and a nested #if operand is not
// evaluated, but an unknown directive is still reported. An #if, #ifdef or #ifndef without a
// usable operand opens a level whose lines are dropped; even a nameless #ifndef is skipped, so its
// #else is taken. An #elif is refused in an #ifdef block or after #else and leaves the state as it
// was, which is why x survives after #if 0, #else, #elif 1. Trailing junk after #endif is
// reported, yet the level closes. A level still open at the end of the text gives no message.
const DirectiveCase kConditionalsCases[] = {
    DirectiveCase{"#ifdef A\nx\n#endif\ny", {"id:y"}, {}},
    DirectiveCase{"#define A\n#ifdef A\nx\n#endif", {"id:x"}, {}},
    DirectiveCase{"#ifDEF A\nx\n#endif\ny", {"id:y"}, {}},
    DirectiveCase{"#ifndef A\nn\n#else\ne\n#endif", {"id:n"}, {}},
    DirectiveCase{"#ifdef A\nn\n#else\ne\n#endif", {"id:e"}, {}},
    DirectiveCase{"#if 1\na\n#elif 1\nb\n#else\nc\n#endif", {"id:a"}, {}},
    DirectiveCase{"#if 0\na\n#elif 1\nb\n#else\nc\n#endif", {"id:b"}, {}},
    DirectiveCase{"#if 0\na\n#elif 0\nb\n#else\nc\n#endif", {"id:c"}, {}},
    DirectiveCase{"#define ON 1\n#if ON\nyes\n#endif", {"id:yes"}, {}},
    DirectiveCase{"#define A 1\n#if defined(A)\nyes\n#else\nno\n#endif", {"id:yes"}, {}},
    DirectiveCase{"#if defined(A)\nyes\n#else\nno\n#endif", {"id:no"}, {}},
    DirectiveCase{"#if 0\n#if X\n#else\n#endif\n#endif\nk", {"id:k"}, {}},
    DirectiveCase{"#if 0\n#if 1\n#elif 1\nx\n#endif\n#endif\ny", {"id:y"}, {}},
    DirectiveCase{"#if 0\n#define A 1\n#endif\nA", {"id:A"}, {}},
    DirectiveCase{"#if 0\n#undef A\n#endif\nx", {"id:x"}, {}},
    DirectiveCase{"#if 0\n#include \"none\"\n#endif\nx", {"id:x"}, {}},
    DirectiveCase{"#if 0\n#pragma x\n#endif\nz", {"id:z"}, {"109: Unknown directive 'pragma'"}},
    DirectiveCase{"#ifdef A\n#elif 1\n#endif\nx", {"id:x"}, {"109: String #578"}},
    DirectiveCase{"#ifdef A\n#elif B\n#endif\nx", {"id:x"}, {"101: String #563"}},
    DirectiveCase{"#if 0\n#else\n#elif 1\nx\n#endif", {"id:x"}, {"109: String #578"}},
    DirectiveCase{"#if\nx\n#endif\ny", {"id:y"}, {"109: String #563"}},
    DirectiveCase{"#if somename\nx\n#endif\ny", {"id:y"}, {"101: String #563"}},
    // A failed #elif leaves the state: after a taken branch its lines stay in that branch.
    DirectiveCase{"#if 1\na\n#elif\nb\n#endif", {"id:a", "id:b"}, {"109: String #563"}},
    DirectiveCase{"#if 1\na\n#elif B\nb\n#endif", {"id:a", "id:b"}, {"101: String #563"}},
    DirectiveCase{"#if 1\na\n#elif B\nb\n#else\nc\n#endif", {"id:a", "id:b"}, {"101: String #563"}},
    DirectiveCase{"#if 0\na\n#elif B\nb\n#elif 1\nc\n#endif", {"id:c"}, {"101: String #563"}},
    DirectiveCase{"#endif\nx", {"id:x"}, {"109: String #565"}},
    DirectiveCase{"#endif junk\nx", {"id:x"}, {"109: String #565", "109: String #581"}},
    DirectiveCase{"#else\nx", {"id:x"}, {"109: String #564"}},
    DirectiveCase{"#if 1\n#else\n#else\nx\n#endif\ny", {"id:y"}, {"109: String #564"}},
    DirectiveCase{"#ifdef\nx\n#endif\ny", {"id:y"}, {"109: String #560"}},
    DirectiveCase{"#ifndef\nx\n#else\nz\n#endif", {"id:z"}, {"109: String #560"}},
    DirectiveCase{"#if 1\n#endif x\ny", {"id:y"}, {"109: String #581"}},
    DirectiveCase{"#ifdef A\nx", {}, {}}};

INSTANTIATE_TEST_SUITE_P(
    Conditionals, XiResPreprocessorLines,
    ::testing::ValuesIn(kConditionalsCases));

// Whatever the fault, the line is consumed and reading goes on with y. The file name may come from
// a symbol. A surplus token stops the include before the file is tried, so that row expects no
// message about f.
const DirectiveCase kIncludesCases[] = {
    DirectiveCase{"#include \"f\"\ny", {"id:y"}, {"109: Cannot include f"}},
    DirectiveCase{"#define F \"f\"\n#include F\ny", {"id:y"}, {"109: Cannot include f"}},
    DirectiveCase{"#include \"f\" x\ny", {"id:y"}, {"109: String #581"}},
    DirectiveCase{"#include x\ny", {"id:y"}, {"109: String #580"}},
    DirectiveCase{"#include\ny", {"id:y"}, {"109: String #579"}}};

INSTANTIATE_TEST_SUITE_P(
    Includes, XiResPreprocessorLines,
    ::testing::ValuesIn(kIncludesCases));

// The condition is that of the innermost open level once the text is used up, and depth counts the
// open levels. None goes with depth 0.
struct ConditionCase {
  const char* text;
  XiResCondition condition;
  int32_t depth;
};

void PrintTo(const ConditionCase& conditionCase, std::ostream* out) { *out << '"' << conditionCase.text << '"'; }

class XiResPreprocessorStates : public chartest::CharStreamTest,
                                public ::testing::WithParamInterface<ConditionCase> {};

// The tokens are of no interest here, but reading them is what drives the directives; levels left
// open stay visible after the end.
TEST_P(XiResPreprocessorStates, LeavesTheConditionState) {
  XiResStringStream stream = Text(GetParam().text);
  (void)ReadAll(*stream);
  EXPECT_EQ(stream->GetCondition(), GetParam().condition);
  EXPECT_EQ(stream->ConditionDepth(), GetParam().depth);
}

// A successful #elif goes back to IfTaken instead of having a state of its own, while ElifSkipped
// records that an earlier branch was already taken. A conditional inside a skipped branch becomes
// NestedSkipped whatever its operand, so its #else leads to ElseSkipped, never ElseTaken. Traced:
// #if 0 gives IfSkipped at depth 1, #if X NestedSkipped at 2, #else ElseSkipped at 2, and #endif
// restores IfSkipped at 1.
const ConditionCase kTransitionsCases[] = {
    ConditionCase{"#if 1\n", XiResCondition::IfTaken, 1},
    ConditionCase{"#if 1\n#elif 1\n", XiResCondition::ElifSkipped, 1},
    ConditionCase{"#if 1\n#elif 1\n#else\n", XiResCondition::ElseSkipped, 1},
    ConditionCase{"#if 1\n#elif 1\n#else\n#endif\n", XiResCondition::None, 0},
    ConditionCase{"#if 0\n", XiResCondition::IfSkipped, 1},
    ConditionCase{"#if 0\n#elif 1\n", XiResCondition::IfTaken, 1},
    ConditionCase{"#if 0\n#elif 0\n", XiResCondition::IfSkipped, 1},
    ConditionCase{"#if 0\n#else\n", XiResCondition::ElseTaken, 1},
    ConditionCase{"#if 0\n#if X\n", XiResCondition::NestedSkipped, 2},
    ConditionCase{"#if 0\n#if X\n#else\n", XiResCondition::ElseSkipped, 2},
    ConditionCase{"#if 0\n#if X\n#else\n#endif\n", XiResCondition::IfSkipped, 1},
    ConditionCase{"#if 0\n#if X\n#else\n#endif\n#endif\n", XiResCondition::None, 0},
    ConditionCase{"#if 0\n#ifdef A\n#elif 1\n", XiResCondition::ElifSkipped, 2},
    ConditionCase{"#ifdef A\n", XiResCondition::IfdefSkipped, 1},
    ConditionCase{"#ifndef A\n", XiResCondition::IfdefTaken, 1},
    ConditionCase{"#ifdef A\n#else\n", XiResCondition::ElseTaken, 1},
    ConditionCase{"#ifdef A\n#ifndef B\n", XiResCondition::NestedSkipped, 2},
    ConditionCase{"#ifdef A\n#elif 1\n", XiResCondition::IfdefSkipped, 1},
    ConditionCase{"#endif\n", XiResCondition::None, 0},
    ConditionCase{"#if\n", XiResCondition::IfSkipped, 1},
    ConditionCase{"#if 0\n#if\n", XiResCondition::NestedSkipped, 2}};

INSTANTIATE_TEST_SUITE_P(
    Transitions, XiResPreprocessorStates,
    ::testing::ValuesIn(kTransitionsCases));

// The final depth of 0 shows that each of the 25 #endif lines closed exactly one level, and the
// empty sink that none of them was taken as unmatched.
TEST_F(XiResPreprocessorTest, NestsConditionalsBeyondTheFirstTenLevels) {
  std::string text;
  for (int level = 0; level < 25; ++level)
    text += "#if 1\n";
  text += "x\n";
  for (int level = 0; level < 25; ++level)
    text += "#endif\n";
  XiResStringStream stream = Text(text.c_str());
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:x"}));
  EXPECT_EQ(stream->ConditionDepth(), 0);
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResPreprocessorTest, KeepsTheSymbolsOfItsTable) {
  XiResStringStream stream = Text("#define F(a,b) a b\n#define 2x 5\n");
  (void)ReadAll(*stream);
  const XiResSymbol symbol = stream->GetSymbols()->Lookup("F");
  ASSERT_TRUE(symbol);
  ASSERT_EQ(symbol->ParameterCount(), 2);
  EXPECT_STREQ(symbol->GetParameter(1).GetText(), "b");
  EXPECT_EQ(symbol->BodyTokenCount(), 2);
  // Only the table can show this definition, since the scanner splits 2x in running text and never
  // looks it up.
  EXPECT_TRUE(stream->GetSymbols()->Lookup("2x"));
}

// The bad list is reported but the symbol is kept, with one parameter whose name is empty. That is
// why F() and F(2) in the macro table both still yield 1.
TEST_F(XiResPreprocessorTest, DefinesTheSymbolOfAFailedParameterList) {
  XiResStringStream stream = Text("#define F() 1\n");
  (void)ReadAll(*stream);
  const XiResSymbol symbol = stream->GetSymbols()->Lookup("F");
  ASSERT_TRUE(symbol);
  ASSERT_EQ(symbol->ParameterCount(), 1);
  EXPECT_TRUE(symbol->GetParameter(0).IsEmpty());
  ASSERT_EQ(symbol->BodyTokenCount(), 1);
  EXPECT_EQ(symbol->GetBodyToken(0)->GetValue().AsLong(), 1);
}

// Each symbol expands to the next, so every step opens one more level. With a limit of 3, A0, A1
// and A2 would expand and A3 would come out as a plain identifier. The 40 extra definitions keep
// the stopping symbol defined, so the chain ends because of the limit and not for want of a
// definition.
TEST_F(XiResPreprocessorTest, RefusesAChainOfSymbolsPastTheDepthLimit) {
  const int32_t count = XiResCharStreamImp::kMaxExpansionDepth + 40;
  std::string text;
  for (int32_t index = 0; index < count; ++index)
    text += "#define A" + std::to_string(index) + " A" + std::to_string(index + 1) + "\n";
  text += "A0";
  XiResStringStream stream = Text(text.c_str());
  const std::string stop = "A" + std::to_string(XiResCharStreamImp::kMaxExpansionDepth);
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:" + stop}));
  // Inside a test, Messages names the fixture's method and hides the alias, so the expected list
  // spells out its type.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"109: Macro expansion nested too deeply at \"" + stop + "\"."}));
}

// Here the depth comes from uses inside arguments, not from bodies. Which tokens survive is left
// open; the test requires only that some do and that every message is the depth report.
TEST_F(XiResPreprocessorTest, RefusesUsesNestedPastTheDepthLimitWithoutCrashing) {
  const int32_t nesting = XiResCharStreamImp::kMaxExpansionDepth + 44;
  std::string text = "#define F(x) x\n";
  for (int32_t level = 0; level < nesting; ++level)
    text += "F(";
  text += "1";
  for (int32_t level = 0; level < nesting; ++level)
    text += ")";
  XiResStringStream stream = Text(text.c_str());
  const Tokens tokens = ReadAll(*stream);
  EXPECT_FALSE(tokens.empty());
  // Without this check the loop below would pass on an empty list.
  ASSERT_GT(sink->EntryCount(), 0);
  for (const std::string& message : Messages())
    EXPECT_EQ(message, "109: Macro expansion nested too deeply at \"F\".");
}

// The second #define is recognised only if the first leaves its line end unread, as a directive
// has to start a line.
TEST_F(XiResPreprocessorTest, LeavesTheLineEndForTheNextLine) {
  XiResStringStream stream = Text("#define A 1\n#define B 2\nA B");
  EXPECT_EQ(ReadAll(*stream), (Tokens{"int:1", "int:2"}));
  // Once the text is used up, the current token has kind None.
  EXPECT_EQ(stream->GetCurrentToken()->GetKind(), XiResTokenKind::None);
}

} // namespace

}  // namespace xirespreprocessortest
