/*
 * Pins the behaviour of an expression node that is nothing but a name: it has text, yet no type
 * and no value, until a parser puts another node in its place. Nodes are built through Make and
 * then questioned through the general XiExpr interface. The scope tests first fill a variable
 * context and only then ask whether a name refers to something in it, because the answer depends
 * on what the scope holds at that moment. The last test looks at the node pool while a node is
 * still alive.
 */
#include "script/expr/XiExprIdentifier.h"

#include "core/XiArray.h"
#include "core/XiExprTextInfo.h"
#include "core/XiResVariableContext.h"
#include "script/tests/ScriptRuntimeFakes.h"

#include <gtest/gtest.h>

namespace xiexpridentifiertest {

namespace {

TEST(XiExprIdentifier, HasNoTypeAndNoValue) {
  const XiExpr name = XiExprIdentifierImp::Make("total");
  XiExprContextImp context(1);
  EXPECT_EQ(name->GetTypeCode(), XiExprType::Invalid);
  EXPECT_FALSE(name->Check(XiExprErrorSink()));
  EXPECT_FALSE(name->Evaluate(context));
  EXPECT_FALSE(name->IsConstant());
  EXPECT_FALSE(name->GetType());
}

TEST(XiExprIdentifier, TextIsTheNameInEveryStyle) {
  const XiExpr name = XiExprIdentifierImp::Make("order.total");
  for (int32_t style = 0; style <= 4; ++style)
    EXPECT_EQ(name->GetTextInStyle(static_cast<XiExprStyle>(style)), "order.total") << style;
}

TEST(XiExprIdentifier, EqualsComparesNamesWithCase) {
  const XiExpr name = XiExprIdentifierImp::Make("Total");
  EXPECT_TRUE(name->Equals(XiExprIdentifierImp::Make("Total")));
  EXPECT_FALSE(name->Equals(XiExprIdentifierImp::Make("total")));
  EXPECT_FALSE(name->Equals(XiExpr()));
  EXPECT_TRUE(name->Clone()->Equals(name));
}

TEST(XiExprIdentifier, RenamesEveryMatchingPart) {
  XiStringArray names(10);
  XiStringArray newNames(10);
  // The two arrays are parallel: the entry at one position in names is replaced by the entry at
  // the same position in newNames, so both must be appended to in step.
  names.Append("t");
  newNames.Append("u");
  names.Append("x");
  newNames.Append("y");
  struct Case {
    const char* name;
    const char* renamed;
  };
  // Whole parts between dots are compared, with case. "tx" stays because its single part is not
  // "t", "T.a" stays because of its capital, and "t..t" becomes "u..u" with the empty middle part
  // kept.
  const Case cases[] = {
      {"t.a", "u.a"}, {"a.t", "a.u"}, {"tx", "tx"},   {"t", "u"},     {"t.", "u."},
      {".t", ".u"},   {"t..t", "u..u"}, {"t.x", "u.y"}, {"T.a", "T.a"}, {"", ""},
  };
  for (const Case& c : cases) {
    // A fresh node per row is needed because RenameIdentifiers changes the node in place.
    const XiExpr name = XiExprIdentifierImp::Make(c.name);
    name->RenameIdentifiers(names, newNames);
    EXPECT_EQ(name->GetTextInStyle(XiExprStyle::Script), c.renamed) << c.name;
  }
}

// A variable with just a name and a type code and an empty Initialise, which is enough for lookups
// by name.
class ScopeVariable : public XiResVariableImp {
public:
  ScopeVariable(const char* name, XiTypeCode code)
      : XiResVariableImp(name, XiValueTypeImp::InitOfCode(code)) {}
  void Initialise(XiResVariableContextImp& scope) override {}
};

TEST(XiExprIdentifier, RefersToVariablesOfTheScope) {
  const XiResVariableContext scope(new XiResVariableContextImp());
  ASSERT_TRUE(scope->AddVariable(XiResVariable(new ScopeVariable("a", XiTypeCode::LongInt))));
  ASSERT_TRUE(scope->AddVariable(XiResVariable(new ScopeVariable("o", XiTypeCode::Object))));
  struct Case {
    const char* name;
    bool refers;
  };
  // Lookup ignores case, so "A" finds a. "a.b" fails although a exists, since a LongInt has no
  // members, and "x.b" already fails at its first part.
  const Case cases[] = {
      {"a", true}, {"A", true}, {"b", false}, {"a.b", false}, {"x.b", false}, {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XiExprIdentifierImp::Make(c.name)->RefersToScopeMember(scope.Get()), c.refers)
        << c.name;
  // A null scope is a valid argument and gives false.
  EXPECT_FALSE(XiExprIdentifierImp::Make("a")->RefersToScopeMember(nullptr));
  // RefersToScope asks a different question from RefersToScopeMember: for the same name and scope
  // it answers false.
  EXPECT_FALSE(XiExprIdentifierImp::Make("a")->RefersToScope(scope.Get()));
}

TEST(XiExprIdentifier, RefersToMembersOfTheScopesObjects) {
  // Declared first, so it is destroyed after the class, the variables and the scope below.
  scripttest::TestHooks hooks;
  const XiHandle<scripttest::TestClass> order(new scripttest::TestClass("Order"));
  order->AddMember("b", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  XiValueType objectType = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  objectType->SetClass(XiValueObjectDef(order.Get()));
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResScriptVariable held(new XiResScriptVariableImp("o", objectType));
  // Guards the "o.b" row: a variable made with the object type must already hold an object, or the
  // row would fail for another reason.
  ASSERT_TRUE(held->GetValue()->GetObjectValue());
  const XiResScriptVariable empty(new XiResScriptVariableImp("n", objectType));
  // n has the same class as o but holds no object, so "n.b" is false: the declared class alone
  // does not make a member reachable.
  empty->GetValue()->SetObjectValue(XiValueObject());
  ASSERT_TRUE(scope->AddVariable(held));
  ASSERT_TRUE(scope->AddVariable(empty));
  ASSERT_TRUE(scope->AddVariable(XiResVariable(new ScopeVariable("a", XiTypeCode::LongInt))));
  struct Case {
    const char* name;
    bool refers;
  };
  // "o.b.c" fails because b is a LongInt and leads no further, while "O.B" shows that case is
  // ignored for the member as well as for the variable.
  const Case cases[] = {
      {"o.b", true}, {"O.B", true}, {"o.c", false}, {"o.b.c", false}, {"n.b", false}, {"a.b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XiExprIdentifierImp::Make(c.name)->RefersToScopeMember(scope.Get()), c.refers) << c.name;
}

TEST(XiExprIdentifier, ResolveNamesAsksTheParser) {
  // Remembers the node it was asked about and answers with a replacement. The pointer does not own
  // the node, so it is compared while name still holds it.
  class Parser : public XiExprParserImp {
  public:
    XiExpr ResolveIdentifier(XiExprImp& node) override {
      asked = &node;
      return XiExprIdentifierImp::Make("resolved");
    }
    XiExprImp* asked = nullptr;
  };
  const XiHandle<Parser> parser(new Parser);
  const XiExpr name = XiExprIdentifierImp::Make("a");
  const XiExpr resolved = name->ResolveNames(*parser);
  EXPECT_EQ(parser->asked, name.Get());
  EXPECT_TRUE(resolved->Equals(XiExprIdentifierImp::Make("resolved")));
}

TEST(XiExprIdentifier, NodesComeFromTheirPool) {
  const XiExpr name = XiExprIdentifierImp::Make("a");
  // The pool is fetched after a node was made, and name keeps that node alive so that InUse has
  // something to count.
  BlockPool* pool = XiPooled<XiExprIdentifierImp, 100>::Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->BlocksPerChunk(), 100);
  EXPECT_TRUE(pool->InUse());
}

} // namespace

}  // namespace xiexpridentifiertest
