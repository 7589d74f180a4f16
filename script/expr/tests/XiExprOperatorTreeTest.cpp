// Tree operations that every operator node shares: the dependency question
// answered over both operands, and writing that stops at the first record the
// output refuses; literals that have no record form write nothing.
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprVariable.h"
#include "script/tests/ScriptRuntimeFakes.h"

#include "core/XiVariableList.h"
#include "resources/nodes/XiResOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace xiexproperatortreetest {

namespace {

using namespace scripttest;
using Op = XiExprOperator;

//! Records the tags of the expression items written; refuses every item after
//! the first `accepted` ones.
class CountingOutput : public XiResOutputImp {
public:
  explicit CountingOutput(int32_t accepted) : accepted_(accepted) {}
  // The writers other than WriteExprItem accept everything, so a refusal seen by a test can come
  // from an expression item alone.
  bool WritesValuesOnly() const override { return true; }
  bool BeginComposite(const XiResBaseProperty&) override { return true; }
  bool EndComposite() override { return true; }
  bool WriteName(const XiResBaseProperty&, const XiString&) override { return true; }
  bool WriteString(const XiResBaseProperty&, const XiString&) override { return true; }
  bool WriteKeyword(const XiResBaseProperty&, int16_t) override { return true; }
  bool WriteShort(const XiResBaseProperty&, int16_t) override { return true; }
  bool WriteLong(const XiResBaseProperty&, int32_t) override { return true; }
  bool WriteDouble(const XiResBaseProperty&, double) override { return true; }
  bool WriteBool(const XiResBaseProperty&, bool) override { return true; }
  bool WriteBinary(const XiResBaseProperty&, const XiBlob&) override { return true; }
  bool WriteExpression(const XiResBaseProperty&, const XiExpr&) override { return true; }
  bool WriteStatement(const XiResBaseProperty&, const XiExpr&) override { return true; }
  bool WriteRawText(const XiString&) override { return true; }
  // The tag is stored before the limit is tested, so the refused item is recorded too. With
  // accepted_ at 2, the third call makes the size 3, returns false and leaves three characters in
  // tags.
  bool WriteExprItem(uint8_t tag, int32_t, const void*) override {
    // This gives one readable digit for tags 0 to 9; a larger tag would land on some other
    // character.
    tags.push_back(static_cast<char>('0' + tag));
    return static_cast<int32_t>(tags.size()) <= accepted_;
  }

  std::string tags;

private:
  int32_t accepted_;
};

// Holds the hooks and an empty scope for each test. Being declared after the hooks, the scope is
// destroyed before them.
class XiExprOperatorTree : public ::testing::Test {
protected:
  // The members are constructed before this body runs, so the hooks are already in place when the
  // expression support is installed.
  XiExprOperatorTree() { InstallExprForTests(); }

  // Makes a new variable object on each call, so a test must keep the handle if its node and its
  // list are to mean the same variable.
  XiResScriptVariable Variable(const char* name) {
    return XiResScriptVariable(new XiResScriptVariableImp(name, TypeOfCode(XiTypeCode::LongInt)));
  }
  static XiExpr NodeOn(const XiResScriptVariable& variable) {
    return XiExprVariableImp::Make(XiVariable(variable.Get()), XiExprVariableImp::kNamed);
  }

  TestHooks hooks;
  XiResVariableContext scope{new XiResVariableContextImp};
};

TEST_F(XiExprOperatorTree, BinaryDependsOnWhicheverOperandUsesAListedVariable) {
  const XiResScriptVariable a = Variable("a");
  const XiResScriptVariable b = Variable("b");
  const XiExpr sum = XiExprBinaryImp::Make(Op::Add, NodeOn(a), NodeOn(b));
  XiVariableList changed;
  // Only the right operand's variable is listed, so an answer taken from the left operand alone
  // would miss it.
  changed.Append(XiVariable(b.Get()));
  XiVariableList unrelated;
  unrelated.Append(XiVariable(Variable("c").Get()));

  EXPECT_EQ(sum->DependsOn(unrelated, *scope, nullptr), 0);
  EXPECT_EQ(sum->DependsOn(changed, *scope, nullptr), 2);
  ASSERT_TRUE(scope->AddVariable(b));
  // The same list gives 2 without a scope to compare against and 1 once b has been added to the
  // scope that is passed. AddVariable therefore has to come between the two questions.
  EXPECT_EQ(sum->DependsOn(changed, *scope, scope.Get()), 1);
  EXPECT_TRUE(changed.IsReferencedBy(sum, *scope));
  EXPECT_FALSE(unrelated.IsReferencedBy(sum, *scope));
}

TEST_F(XiExprOperatorTree, UnaryAndConditionalDependOnTheirOperands) {
  const XiResScriptVariable a = Variable("a");
  XiVariableList changed;
  changed.Append(XiVariable(a.Get()));
  const XiExpr negated = XiExprUnaryImp::Make(Op::Minus, NodeOn(a));
  // The variable sits in the else branch behind a constant true condition. The dependency is still
  // reported, so branches count whether or not evaluation would choose them.
  const XiExpr chosen = XiExprTernaryImp::Make(Op::Conditional, Bool(true), Long(1), NodeOn(a));
  EXPECT_EQ(negated->DependsOn(changed, *scope, nullptr), 2);
  EXPECT_EQ(chosen->DependsOn(changed, *scope, nullptr), 2);
  EXPECT_EQ(XiExprUnaryImp::Make(Op::Minus, Long(1))->DependsOn(changed, *scope, nullptr), 0);
}

// One row for a given output limit. The tags string is one character longer than accepted, because
// the refused record is noted as well.
struct RefusalCase {
  int32_t accepted; // items the output takes before it refuses
  std::string tags; // tags offered, in order
};

TEST_F(XiExprOperatorTree, WritingStopsAtTheFirstRefusedRecord) {
  // (1 + 2) ? -3 : 4 writes the records 9, 8, 3, 3, 7, 3, 3 when all are taken.
  const XiExpr tree = XiExprTernaryImp::Make(Op::Conditional, XiExprBinaryImp::Make(Op::Add, Long(1), Long(2)),
                                            XiExprUnaryImp::Make(Op::Minus, Long(3)), Long(4));
  // A parent is written before its operands, left to right: 9 for the conditional, 8 for the sum,
  // 3 and 3 for its literals, 7 for the minus, then 3 and 3. With a limit of 2, the records 9 and
  // 8 are taken and the literal 1 is refused, which leaves "983".
  const RefusalCase cases[] = {{0, "9"}, {1, "98"}, {2, "983"}, {3, "9833"},
                               {4, "98337"}, {5, "983373"}, {6, "9833733"}};
  for (const RefusalCase& c : cases) {
    CountingOutput output(c.accepted);
    // The failure must travel up through the nesting. With a limit of 3 it arises at the literal 2
    // inside the sum, and the conditional must then not go on to write -3.
    EXPECT_FALSE(tree->Write(output)) << c.accepted;
    EXPECT_EQ(output.tags, c.tags) << c.accepted;
  }
  // Seven is exactly the number of records in the tree, so this is the smallest limit at which the
  // whole write succeeds.
  CountingOutput all(7);
  EXPECT_TRUE(tree->Write(all));
  EXPECT_EQ(all.tags, "9833733");
}

TEST_F(XiExprOperatorTree, LiteralsWithoutARecordFormWriteNothing) {
  XiValueType array = TypeOfCode(XiTypeCode::Array);
  // Length and element type are set before the loop, because InitOfType builds the value from the
  // finished type.
  array->SetLength(2);
  array->SetElementType(TypeOfCode(XiTypeCode::LongInt));
  for (const XiValueType& type : {array, TypeOfCode(XiTypeCode::Object)}) {
    const XiValue value = XiValue::InitOfType(type);
    // The value is marked as not null, so the result concerns its type and not a missing value.
    value->SetNull(false);
    // The limit is far from reached, so a false result with empty tags means that Write gave up
    // before offering any record.
    CountingOutput output(10);
    EXPECT_FALSE(Literal(value)->Write(output)) << static_cast<int>(type->GetTypeCode());
    EXPECT_EQ(output.tags, "") << static_cast<int>(type->GetTypeCode());
  }
}

} // namespace

}  // namespace xiexproperatortreetest
