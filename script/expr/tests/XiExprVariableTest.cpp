/*
 * Checks two kinds of expression node that stand for variables: one bound to a variable object,
 * and one that holds a class and a member index and finds the variable through the scope it is
 * evaluated in. The fixture supplies an empty scope and an Order class; tests make script
 * variables, wrap them with NodeOn and add them to the scope only where that matters. The member
 * fixture adds a base and a derived class and builds scopes whose parent is an object's member
 * scope. Handles are often compared directly, because namesakes and equal values would otherwise
 * hide a wrong binding.
 */
#include "script/expr/XiExprVariable.h"

#include "core/XiExprTextInfo.h"
#include "resources/nodes/XiResOutput.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"
#include "script/tests/ScriptRuntimeFakes.h"

#include <gtest/gtest.h>

#include <string>

namespace xiexprvariabletest {

namespace {

using namespace scripttest;
using VN = XiExprVariableImp;

// The type code alone does not say which class is meant, so the class is attached separately. A
// value made from the finished type already holds an object of that class, which the tests reach
// through GetObjectValue.
XiValueType ObjectType(TestClass* classDef) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  type->SetClass(XiValueObjectDef(classDef));
  return type;
}

XiResScriptVariable ScriptVariable(const char* name, const XiValueType& type) {
  return XiResScriptVariable(new XiResScriptVariableImp(name, type));
}

// The node is bound to the variable object itself, so it works even when no scope knows the
// variable. The other mode used here, kConstruction, makes evaluation build the variable's object.
XiExpr NodeOn(const XiResVariable& variable, int32_t mode = VN::kNamed) {
  return VN::Make(XiVariable(variable.Get()), mode);
}

//! Records the expression items written; accepts them unless told to refuse.
class RecordingOutput : public XiResOutputImp {
public:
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
  // The bytes are appended before the answer is given, so a refused item is recorded as well. The
  // count must not be negative, because the cast to size_t would turn it into a huge length.
  bool WriteExprItem(uint8_t tag, int32_t count, const void* bytes) override {
    bytes_.push_back(static_cast<char>(tag));
    bytes_.append(static_cast<const char*>(bytes), static_cast<size_t>(count));
    return accept;
  }

  std::string bytes_;
  // Consulted by WriteExprItem alone; the other write methods accept whatever this says.
  bool accept = true;
};

// Returns a copy of the text, since the text info that collected it is destroyed on return.
std::string TextIn(const XiExpr& node, XiExprStyle style, bool quoteNames) {
  XiExprTextInfoImp info(style, quoteNames);
  return node->GetText(info).GetText();
}

class XiExprVariableTest : public ::testing::Test {
protected:
  // Members are initialised before this body runs, so the class already exists when its member is
  // added. Each test gets a new fixture, so members that a test adds to Order do not reach other
  // tests.
  XiExprVariableTest() {
    InstallExprForTests();
    order->AddMember("total", TypeOfCode(XiTypeCode::LongInt));
  }

  // Declared first, so the hooks are constructed before the class and the scope and destroyed
  // after them.
  TestHooks hooks;
  XiHandle<TestClass> order{new TestClass("Order")};
  XiResVariableContext scope{new XiResVariableContextImp};
};

TEST_F(XiExprVariableTest, EqualityComparesVariableNamesWithCase) {
  const XiResScriptVariable a = ScriptVariable("count", TypeOfCode(XiTypeCode::LongInt));
  const XiResScriptVariable b = ScriptVariable("count", TypeOfCode(XiTypeCode::Double));
  const XiResScriptVariable c = ScriptVariable("Count", TypeOfCode(XiTypeCode::LongInt));
  // The two variables differ in type, LongInt against Double, yet the nodes are equal: only the
  // name is compared.
  EXPECT_TRUE(NodeOn(a)->Equals(NodeOn(b)));
  EXPECT_FALSE(NodeOn(a)->Equals(NodeOn(c)));
  EXPECT_FALSE(NodeOn(a)->Equals(Long(1)));
}

TEST_F(XiExprVariableTest, QuotesRowAndColumnOnlyForDatabaseSql) {
  const XiResScriptVariable column = ScriptVariable("price", TypeOfCode(XiTypeCode::Double));
  // The dot splits the declared name into a row part, orders, and a column part, price. The
  // variable's own name stays price.
  column->SetDeclaredName("orders.price");
  const XiResScriptVariable plain = ScriptVariable("price", TypeOfCode(XiTypeCode::Double));
  struct Case {
    const XiResScriptVariable* variable;
    XiExprStyle style;
    bool quoteNames;
    const char* text;
  };
  // For a dotted name in DatabaseSql the flag decides whether the row part is written; the column
  // part is quoted either way. The other two styles write the declared name unchanged even with
  // the flag set, and a name without a dot gets no quotes.
  const Case cases[] = {
      {&column, XiExprStyle::DatabaseSql, true, "\"orders\".\"price\""},
      {&column, XiExprStyle::DatabaseSql, false, "\"price\""},
      {&column, XiExprStyle::Script, true, "orders.price"},
      {&column, XiExprStyle::Sql, true, "orders.price"},
      {&plain, XiExprStyle::DatabaseSql, true, "price"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextIn(NodeOn(*c.variable), c.style, c.quoteNames), c.text) << c.text;
}

TEST_F(XiExprVariableTest, AQuoteCharacterInsideANameIsDoubledInDatabaseSql) {
  const XiResScriptVariable column = ScriptVariable("pr\"ice", TypeOfCode(XiTypeCode::Double));
  column->SetDeclaredName("or\"ders.pr\"ice");
  // The text is "or""ders"."pr""ice": each inner quote is doubled, so it cannot end the quoted
  // name early. Dropping the row part leaves the doubling in the column part.
  EXPECT_EQ(TextIn(NodeOn(column), XiExprStyle::DatabaseSql, true), "\"or\"\"ders\".\"pr\"\"ice\"");
  EXPECT_EQ(TextIn(NodeOn(column), XiExprStyle::DatabaseSql, false), "\"pr\"\"ice\"");
}

// An undotted name stands bare in SQL: one that could end the name early or
// start another clause (a quote, a blank, a semicolon) is refused with an
// empty text, which the SQL writers report as a condition without SQL form.
TEST_F(XiExprVariableTest, AnUndottedNameThatIsNotPlainIsRefusedInDatabaseSql) {
  // The last two entries fail for other reasons than a special character: 1price starts with a
  // digit, and the empty name has no character at all.
  for (const char* name : {"pr'ice", "pr\"ice", "pr ice", "price;DROP", "1price", ""}) {
    const XiResScriptVariable plain = ScriptVariable(name, TypeOfCode(XiTypeCode::Double));
    EXPECT_EQ(TextIn(NodeOn(plain), XiExprStyle::DatabaseSql, true), "") << name;
    // The refusal belongs to DatabaseSql alone; Script returns each of these names as it is.
    EXPECT_EQ(TextIn(NodeOn(plain), XiExprStyle::Script, true), name);
  }
  // Underscore, dollar, hash and digits after the first character still count as plain.
  const XiResScriptVariable plain = ScriptVariable("p_r$i#ce2", TypeOfCode(XiTypeCode::Double));
  EXPECT_EQ(TextIn(NodeOn(plain), XiExprStyle::DatabaseSql, true), "p_r$i#ce2");
  // Quoted, a dotted name needs no such test.
  const XiResScriptVariable column = ScriptVariable("pr ice;", TypeOfCode(XiTypeCode::Double));
  // Inside double quotes a single quote, a blank or a semicolon is ordinary text, so none of them
  // is changed or refused.
  column->SetDeclaredName("or'ders.pr ice;");
  EXPECT_EQ(TextIn(NodeOn(column), XiExprStyle::DatabaseSql, true), "\"or'ders\".\"pr ice;\"");
}

TEST_F(XiExprVariableTest, EvaluatesToTheVariablesOwnValue) {
  const XiResScriptVariable count = ScriptVariable("count", TypeOfCode(XiTypeCode::LongInt));
  const XiExpr node = NodeOn(count);
  // The scope is empty here, so the node must find the variable through its own binding and not by
  // name. Evaluation returns the variable's value object itself, and reading and assigning reach
  // the same variable.
  EXPECT_EQ(node->Evaluate(*scope).Get(), count->GetValue().Get());
  EXPECT_EQ(node->GetVariable(*scope).Get(), count.Get());
  EXPECT_EQ(node->GetAssignTarget(*scope).Get(), count.Get());
  EXPECT_TRUE(node->IsVariable());
  EXPECT_EQ(node->GetTypeCode(), XiExprType::LongInt);
  EXPECT_TRUE(node->Check(XiExprErrorSink()));

  // A variable made without a name and type can still be wrapped in a node, but the node fails its
  // check and reports the Invalid type.
  const XiResScriptVariable empty(new XiResScriptVariableImp);
  EXPECT_FALSE(NodeOn(empty)->Check(XiExprErrorSink()));
  EXPECT_EQ(NodeOn(empty)->GetTypeCode(), XiExprType::Invalid);
}

TEST_F(XiExprVariableTest, FreezingOutsideTheScopeKeepsTheValueOfThatMoment) {
  const XiResScriptVariable outside = ScriptVariable("rate", TypeOfCode(XiTypeCode::LongInt));
  (void)outside->SetValue(XiValue::InitFromLong(3));
  // The first argument is the scope whose variables stay live, the second the context used for
  // evaluation. This variable was never added to the scope, so the node is replaced by a literal
  // holding 3, which the later change to 4 does not reach.
  const XiExpr frozen = NodeOn(outside)->Freeze(scope.Get(), *scope);
  ASSERT_TRUE(frozen->IsKindOf(XiExprValueImp::StaticClassId()));
  (void)outside->SetValue(XiValue::InitFromLong(4));
  EXPECT_EQ(frozen->Evaluate(*scope).AsLong(), 3);

  const XiResScriptVariable inside = ScriptVariable("count", TypeOfCode(XiTypeCode::LongInt));
  ASSERT_TRUE(scope->AddVariable(inside));
  // Here the scope owns the variable, so freezing leaves a variable node that can still follow
  // later changes.
  const XiExpr kept = NodeOn(inside)->Freeze(scope.Get(), *scope);
  EXPECT_TRUE(kept->IsKindOf(VN::StaticClassId()));
}

TEST_F(XiExprVariableTest, DependsOnTheValueObjectAndHowTheScopeNamesIt) {
  const XiResScriptVariable count = ScriptVariable("count", TypeOfCode(XiTypeCode::LongInt));
  // Has another name but holds the same value object as count, so a match through it can only come
  // from the shared value.
  const XiResScriptVariable sharer(new XiResScriptVariableImp("copy", count->GetValue()));
  const XiResScriptVariable other = ScriptVariable("other", TypeOfCode(XiTypeCode::LongInt));
  const XiExpr node = NodeOn(count);
  XiVariableList listed;
  listed.Append(XiVariable(sharer.Get()));
  XiVariableList unrelated;
  unrelated.Append(XiVariable(other.Get()));
  // The result is 0 without a dependency and 2 with one. It becomes 1 when the scope given as
  // third argument holds the node's variable, which is why the same call answers 2 before count is
  // added and 1 after.
  EXPECT_EQ(node->DependsOn(unrelated, *scope, nullptr), 0);
  EXPECT_EQ(node->DependsOn(listed, *scope, nullptr), 2);
  EXPECT_EQ(node->DependsOn(listed, *scope, scope.Get()), 2);
  ASSERT_TRUE(scope->AddVariable(count));
  EXPECT_EQ(node->DependsOn(listed, *scope, scope.Get()), 1);
}

TEST_F(XiExprVariableTest, RefersToScopeOnlyForItsVeryVariable) {
  const XiResScriptVariable count = ScriptVariable("count", TypeOfCode(XiTypeCode::LongInt));
  // Differs from count only in case. With this variable in the scope, the node on count must still
  // answer false, because the variable object is what counts and not its name. A null scope is
  // allowed and gives false.
  const XiResScriptVariable namesake = ScriptVariable("COUNT", TypeOfCode(XiTypeCode::LongInt));
  ASSERT_TRUE(scope->AddVariable(namesake));
  EXPECT_FALSE(NodeOn(count)->RefersToScope(scope.Get()));
  EXPECT_TRUE(NodeOn(namesake)->RefersToScope(scope.Get()));
  EXPECT_FALSE(NodeOn(namesake)->RefersToScope(nullptr));
}

TEST_F(XiExprVariableTest, RefersToScopeMemberThroughAnObjectVariable) {
  const XiHandle<TestClass> customer(new TestClass("Customer"));
  order->AddMember("customer", ObjectType(customer.Get()));
  const XiResScriptVariable holder = ScriptVariable("o", ObjectType(order.Get()));
  ASSERT_TRUE(scope->AddVariable(holder));
  const XiResVariable member = AsObject(*holder->GetValue()->GetObjectValue()).members->FindVariable("customer");
  // The part before the dot names the holder, so the member can be traced back to the variable o
  // in the scope. Without this declared name nothing would link the member to its holder.
  member->SetDeclaredName("o.customer");
  EXPECT_TRUE(NodeOn(member)->RefersToScopeMember(scope.Get()));
  const XiResVariable total = AsObject(*holder->GetValue()->GetObjectValue()).members->FindVariable("total");
  total->SetDeclaredName("o.total");
  // Only Object members are looked for through their holder.
  EXPECT_FALSE(NodeOn(total)->RefersToScopeMember(scope.Get()));
  // An empty scope has no variable o, so the same member node no longer refers to a member of the
  // scope.
  EXPECT_FALSE(NodeOn(member)->RefersToScopeMember(XiResVariableContext(new XiResVariableContextImp).Get()));
}

TEST_F(XiExprVariableTest, RebindsToTheVariableTheScopeNamesNow) {
  const XiResScriptVariable old = ScriptVariable("count", TypeOfCode(XiTypeCode::LongInt));
  const XiResScriptVariable current = ScriptVariable("count", TypeOfCode(XiTypeCode::LongInt));
  const XiExpr node = NodeOn(old);
  // The scope does not know the name yet, so the node keeps its old variable instead of losing it.
  node->RebindVariables(*scope);
  EXPECT_EQ(node->GetVariable(*scope).Get(), old.Get());
  ASSERT_TRUE(scope->AddVariable(current));
  // Rebinding changes the node in place. Both variables are called count, so only the handle shows
  // which one the node is bound to now.
  node->RebindVariables(*scope);
  EXPECT_EQ(node->GetVariable(*scope).Get(), current.Get());
}

TEST_F(XiExprVariableTest, ResolvesQualifiedNamesThroughMembers) {
  const XiResScriptVariable holder = ScriptVariable("o", ObjectType(order.Get()));
  ASSERT_TRUE(scope->AddVariable(holder));
  const XiResVariable total = AsObject(*holder->GetValue()->GetObjectValue()).members->FindVariable("total");
  // Each part is matched without regard to case, and the result is the variable inside o's object,
  // not the class's declaration.
  EXPECT_EQ(VN::ResolveQualifiedName("O.TOTAL", *scope).Get(), total.Get());
  // A failed lookup gives an empty handle. The three cases are a member that does not exist, a
  // step into total, which is a number without members, and a first name the scope does not know.
  EXPECT_FALSE(VN::ResolveQualifiedName("o.nothing", *scope));
  EXPECT_FALSE(VN::ResolveQualifiedName("o.total.more", *scope));
  EXPECT_FALSE(VN::ResolveQualifiedName("x", *scope));
}

TEST_F(XiExprVariableTest, WritesAnIdentifierRecord) {
  const XiResScriptVariable column = ScriptVariable("price", TypeOfCode(XiTypeCode::Double));
  column->SetDeclaredName("orders.price");
  RecordingOutput output;
  EXPECT_TRUE(NodeOn(column)->Write(output));
  // The record is a zero byte, the length 12 in two bytes with the low byte first, and the 12
  // characters of the declared name: 15 bytes. The explicit size is needed because the text begins
  // with a zero byte, where a plain C string would end.
  EXPECT_EQ(output.bytes_, std::string("\0\x0c\0orders.price", 15));

  output.accept = false;
  EXPECT_FALSE(NodeOn(column)->Write(output));
}

TEST_F(XiExprVariableTest, RefusesNamesTheRecordLengthCannotHold) {
  // The length must fit a signed 16-bit number, whose largest value is 32767. The temporary string
  // behind c_str() dies at the end of this statement, so the variable needs its own copy of the
  // name.
  const XiResScriptVariable longest = ScriptVariable(std::string(32767, 'n').c_str(), TypeOfCode(XiTypeCode::LongInt));
  const XiResScriptVariable tooLong = ScriptVariable(std::string(32768, 'n').c_str(), TypeOfCode(XiTypeCode::LongInt));
  RecordingOutput output;
  EXPECT_TRUE(NodeOn(longest)->Write(output));
  // Three bytes of tag and length plus 32767 characters.
  EXPECT_EQ(output.bytes_.size(), 32770u);
  // Cleared so that the last check proves the long name is refused before even a part of its
  // record is written.
  output.bytes_.clear();
  EXPECT_FALSE(NodeOn(tooLong)->Write(output));
  EXPECT_TRUE(output.bytes_.empty());
}

TEST_F(XiExprVariableTest, ConstructionNodeMakesAFreshObjectWhenTheLastIsHeld) {
  const XiResScriptVariable anonymous = ScriptVariable("", ObjectType(order.Get()));
  // The construction expression belongs to the variable, not to the node, so both nodes made below
  // share it and only their mode differs.
  anonymous->SetConstruction(XiExpr(new TestCall("Order")));
  const XiExpr node = NodeOn(anonymous, VN::kConstruction);
  const XiValue first = node->Evaluate(*scope);
  // This handle keeps the first object in use. The next evaluation therefore has to construct
  // another object and cannot hand out the same one again.
  const XiValueObject firstObject = first->GetObjectValue();
  EXPECT_EQ(Log(), std::vector<std::string>({"construct Order with"}));
  EXPECT_EQ(AsObject(*firstObject).holders, 1);
  const XiValue second = node->Evaluate(*scope);
  EXPECT_NE(second->GetObjectValue().Get(), firstObject.Get());
  node->ReleaseValues();
  EXPECT_EQ(Log().back(), "release Order");

  // The same variable in named mode: evaluating only reads the value and ReleaseValues leaves it
  // alone. The log is cleared first because it still holds the entries of the construction node.
  const XiExpr named = NodeOn(anonymous);
  Log().clear();
  (void)named->Evaluate(*scope);
  named->ReleaseValues();
  EXPECT_TRUE(Log().empty());
  // A clone stays bound to the same variable, so it yields that variable's value object.
  EXPECT_EQ(node->Clone()->Evaluate(*scope).Get(), anonymous->GetValue().Get());
}

// Member nodes -----------------------------------------------------------------------

class XiExprMemberTest : public XiExprVariableTest {
protected:
  XiExprMemberTest() {
    base->AddMember("id", TypeOfCode(XiTypeCode::LongInt));
    base->AddMember("label", TypeOfCode(XiTypeCode::VarString));
    derived->AddMember("extra", TypeOfCode(XiTypeCode::Double));
  }

  //! A method scope of an object: the object's member scope, then a local scope.
  XiResVariableContext MethodScopeOf(const XiValue& object) {
    // The local scope starts out empty, so a member node has to pass it and look in the parent.
    // Callers keep the object value in a local variable for as long as they use the scope.
    XiResVariableContext local(new XiResVariableContextImp);
    local->SetParent(AsObject(*object->GetObjectValue()).members);
    return local;
  }

  // The index counts from 0 within the members the class itself declares, without inherited ones:
  // label is 1 in Base and extra is 0 in Derived.
  XiExpr MemberNode(TestClass* classDef, int32_t index) {
    return XiExpr(new XiExprMemberImp(XiResClassDef(classDef), index));
  }

  // Must stay declared before the derived class, whose initialiser uses it.
  XiHandle<TestClass> base{new TestClass("Base")};
  XiHandle<TestClass> derived{new TestClass("Derived", base.Get())};
};

TEST_F(XiExprMemberTest, TakesItsDeclarationFromTheClass) {
  // No object or scope is involved here: the text, the type and the check are answered from the
  // class and the index alone.
  const XiExpr node = MemberNode(base.Get(), 1);
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Script), "label");
  EXPECT_EQ(node->GetTypeCode(), XiExprType::VarString);
  EXPECT_TRUE(node->Check(XiExprErrorSink()));
  EXPECT_TRUE(node->IsVariable());
  EXPECT_TRUE(node->Equals(MemberNode(base.Get(), 1)));
  EXPECT_FALSE(node->Equals(MemberNode(base.Get(), 0)));
  // The class's own member scope counts as the place of the member, yet the node does not refer to
  // it as it would to a scope holding its variable.
  EXPECT_TRUE(node->RefersToScopeMember(base->members.Get()));
  EXPECT_FALSE(node->RefersToScope(base->members.Get()));
}

TEST_F(XiExprMemberTest, FindsTheCurrentObjectsMember) {
  const XiValue object = XiValue::InitOfType(ObjectType(base.Get()));
  AsObject(*object->GetObjectValue()).Member("label").CopyFrom(XiValue::InitFromText("first"));
  const XiResVariableContext method = MethodScopeOf(object);
  EXPECT_EQ(MemberNode(base.Get(), 1)->Evaluate(*method).AsString(), "first");
  // This scope has no object behind it, so there is no variable to find. Evaluation and lookup
  // both give an empty handle and do not fall back on the class's declaration.
  EXPECT_FALSE(MemberNode(base.Get(), 1)->Evaluate(*scope));
  EXPECT_FALSE(MemberNode(base.Get(), 1)->GetVariable(*scope));
}

TEST_F(XiExprMemberTest, ReachesBaseAndDerivedMembersInADerivedObject) {
  // The object holds Derived's members first, then Base's; its owner is Base.
  const XiValue object = XiValue::InitOfType(ObjectType(derived.Get()));
  TestObject& members = AsObject(*object->GetObjectValue());
  // The positions are extra 0, id 1 and label 2, although Base numbers its own members 0 and 1.
  ASSERT_EQ(members.members->GetVariableCount(), 3);
  ASSERT_EQ(members.members->GetOwnerClass(), base.Get());
  members.Member("id").CopyFrom(XiValue::InitFromLong(7));
  members.Member("label").CopyFrom(XiValue::InitFromText("base label"));
  members.Member("extra").CopyFrom(XiValue::InitFromDouble(2.5));
  const XiResVariableContext method = MethodScopeOf(object);
  // Index 0 of Base has to reach position 1, past the one member of Derived. Used unshifted, it
  // would read extra and give 2.5 instead of 7.
  EXPECT_EQ(MemberNode(base.Get(), 0)->Evaluate(*method).AsLong(), 7);
  EXPECT_EQ(MemberNode(base.Get(), 1)->Evaluate(*method).AsString(), "base label");
  EXPECT_EQ(MemberNode(derived.Get(), 0)->Evaluate(*method).AsDouble(), 2.5);
}

TEST_F(XiExprMemberTest, DependsOnTheRunTimeVariable) {
  const XiValue object = XiValue::InitOfType(ObjectType(base.Get()));
  const XiResVariableContext method = MethodScopeOf(object);
  const XiExpr node = MemberNode(base.Get(), 0);
  XiVariableList list;
  // Lists the variable inside the object, which is the one the node reads at run time.
  list.Append(XiVariable(AsObject(*object->GetObjectValue()).members->GetVariableAt(0).Get()));
  EXPECT_EQ(node->DependsOn(list, *method, nullptr), 2);
  XiVariableList declarations;
  // The class's declaration supplies the node's name and type, but it is not the variable being
  // read, so a change to it does not count.
  declarations.Append(XiVariable(base->members->GetVariableAt(0).Get()));
  EXPECT_EQ(node->DependsOn(declarations, *method, nullptr), 0);
}

TEST_F(XiExprMemberTest, AMemberOfAMembersObjectDependsOnlyOnThatMember) {
  // Holder's member "inner" holds an Order; inner.total is read through it.
  XiHandle<TestClass> holder{new TestClass("Holder")};
  holder->AddMember("inner", ObjectType(order.Get()));
  const XiValue object = XiValue::InitOfType(ObjectType(holder.Get()));
  const XiResVariableContext method = MethodScopeOf(object);
  // Reads as inner.total, with a member node on the left and a plain identifier on the right.
  const XiExpr read =
      XiExprBinaryImp::Make(XiExprOperator::Member, MemberNode(holder.Get(), 0), XiExprIdentifierImp::Make("total"));
  const XiResVariable inner = AsObject(*object->GetObjectValue()).members->GetVariableAt(0);
  const XiValueObject innerObject = HeldObject(inner->GetValue());
  // Stops the test before the object is dereferenced further down.
  ASSERT_TRUE(innerObject);
  XiVariableList changed; // the object changed, but not its member read here
  changed.Append(XiVariable(inner.Get()));
  // The left operand reads inner, but the whole expression must not count that as a dependency.
  // Only when total of the held object joins the same list does the answer change from 0 to 2.
  EXPECT_EQ(read->DependsOn(changed, *method, nullptr), 0);
  changed.Append(XiVariable(AsObject(*innerObject).members->FindVariable("total").Get()));
  EXPECT_EQ(read->DependsOn(changed, *method, nullptr), 2);
}

TEST_F(XiExprMemberTest, FreezesToTheCurrentValueAndWritesItsName) {
  const XiValue object = XiValue::InitOfType(ObjectType(base.Get()));
  AsObject(*object->GetObjectValue()).Member("id").CopyFrom(XiValue::InitFromLong(3));
  const XiResVariableContext method = MethodScopeOf(object);
  // The member is reachable through the parent of this very scope, yet the node is still replaced
  // by a literal.
  const XiExpr frozen = MemberNode(base.Get(), 0)->Freeze(method.Get(), *method);
  ASSERT_TRUE(frozen->IsKindOf(XiExprValueImp::StaticClassId()));
  // Evaluated in the fixture's scope, which has no object, so the 3 can only come from the
  // literal.
  EXPECT_EQ(frozen->Evaluate(*scope).AsLong(), 3);
  RecordingOutput output;
  EXPECT_TRUE(MemberNode(base.Get(), 0)->Write(output));
  // Only the name is written, neither class nor index: three bytes of tag and length, then the two
  // characters of id.
  EXPECT_EQ(output.bytes_, std::string("\0\x02\0id", 5));
  EXPECT_TRUE(MemberNode(base.Get(), 0)->Clone()->Equals(MemberNode(base.Get(), 0)));
}

} // namespace

}  // namespace xiexprvariabletest
