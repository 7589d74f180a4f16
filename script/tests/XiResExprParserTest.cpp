/*
 * Checks how plain names, dotted paths and member calls of script expressions are bound to
 * variables, member nodes or accesses left to run time. A typical test declares variables in a
 * scope, resolves a name through a new resolver, then compares the node it gets with the declared
 * variable by address and the reported lines with the expected messages. Whether a path binds at
 * once or stays a Member node depends on the state of its first variable: its flags, whether it
 * has an object, and whether that object's members have an owner class. Reported lines pile up
 * during a test, so one that resolves again either clears them or counts on none having come
 * before.
 */
#include "script/XiResExprParser.h"

#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprVariable.h"
#include "script/actions/XiResActionArgument.h"
#include "script/tests/ScriptRuntimeFakes.h"

#include <gtest/gtest.h>

namespace xiresexprparsertest {

namespace {

using namespace scripttest;
using P = XiResExprParserImp;

XiValueType ObjectType(TestClass* classDef) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  type->SetClass(XiValueObjectDef(classDef));
  return type;
}

//! The variable a node stands for when it is a variable node; null otherwise.
XiVariableImp* VariableOfNode(const XiExpr& node) {
  // The cast gives an empty handle for a node of another kind. Callers compare the returned
  // address, so a different variable of the same name and type does not pass.
  const auto variable = XiHandle<XiExprVariableImp>::Cast(node);
  return variable ? variable->Variable().Get() : nullptr;
}

// An empty handle gives false instead of being dereferenced, and the operator is read only once
// the node is known to be binary.
bool IsMemberAccess(const XiExpr& node) {
  return node && node->IsKindOf(XiExprBinaryImp::StaticClassId()) &&
         node->GetOperator() == XiExprOperator::Member;
}

// Every test gets a new fixture, hence its own classes Order { total, customer } and Customer {
// name }, and an empty scope. Together they allow paths of up to three segments, such as
// o.customer.name.
class XiResExprParserTest : public ::testing::Test {
protected:
  XiResExprParserTest() {
    InstallExprForTests();
    order->AddMember("total", TypeOfCode(XiTypeCode::LongInt));
    // Customer gets its member only after Order refers to it. That works because the type refers
    // to the class itself, so members added later are found through it.
    order->AddMember("customer", ObjectType(customer.Get()));
    customer->AddMember("name", TypeOfCode(XiTypeCode::VarString));
  }

  // Gives back the handle that went into the scope, so that a test can check that a name was bound
  // to this very variable.
  XiResScriptVariable Add(const XiResVariableContext& scope, const char* name, const XiValueType& type) {
    XiResScriptVariable variable(new XiResScriptVariableImp(name, type));
    EXPECT_TRUE(scope->AddVariable(variable));
    return variable;
  }

  //! Resolves the identifier in the scope; errors are what the resolver reported.
  XiExpr Resolve(const char* name, const XiResVariableContext& scope) {
    // A new resolver for each name carries no error over from an earlier one. It stays in the
    // fixture so that a test can read its error sink afterwards.
    resolver = XiHandle<P>(new P(scope, 0));
    return XiExprIdentifierImp::Make(name)->ResolveNames(*resolver);
  }

  TestHooks hooks;
  MessageTexts texts;
  ReportedErrors reported;
  XiHandle<TestClass> order{new TestClass("Order")};
  XiHandle<TestClass> customer{new TestClass("Customer")};
  XiResVariableContext scope{new XiResVariableContextImp};
  XiHandle<P> resolver;
};

TEST_F(XiResExprParserTest, AnswersKindForItselfAndTheParserBase) {
  const XiHandle<P> parser(new P(scope, 1));
  EXPECT_TRUE(parser->IsKindOf(P::StaticClassId()));
  EXPECT_TRUE(parser->IsKindOf(XiExprParserImp::StaticClassId()));
  EXPECT_EQ(parser->GetLookupFlag(), 1);
}

TEST_F(XiResExprParserTest, ResolvesPlainNamesIgnoringCase) {
  const XiResScriptVariable count = Add(scope, "Count", TypeOfCode(XiTypeCode::LongInt));
  EXPECT_EQ(VariableOfNode(Resolve("COUNT", scope)), count.Get());
  EXPECT_TRUE(reported.Lines().empty());
}

// A name that is not found comes back as the same identifier node, not as an empty handle. In "1:
// 644 nothing" the 1 is the error code, also kept by the resolver's sink, 644 the message and the
// rest its argument.
TEST_F(XiResExprParserTest, LeavesAnUnknownNameWithMessage644) {
  const XiExpr identifier = XiExprIdentifierImp::Make("nothing");
  resolver = XiHandle<P>(new P(scope, 0));
  EXPECT_EQ(identifier->ResolveNames(*resolver).Get(), identifier.Get());
  EXPECT_EQ(reported.Lines(), std::vector<std::string>({"1: 644 nothing"}));
  EXPECT_EQ(resolver->GetErrorSink()->GetCode(), 1);
}

//! An object whose members are not those of a script-class instance (no
//! owner class), as the database layer's row objects are: its members bind
//! directly.
XiResScriptVariable PlainHolder(const XiResScriptVariable& holder) {
  // Changes the object in place, so the variable must still have one; the handle returned is the
  // one passed in.
  AsObject(*holder->GetValue()->GetObjectValue()).members->SetOwnerClass(nullptr);
  return holder;
}

// "o . total" is looked up as o and total. With two blanks before the dot one of them stays, "o "
// matches no variable, and message 644 gives the name as it was written.
TEST_F(XiResExprParserTest, DropsOneBlankOnEachSideOfTheFirstDot) {
  const XiResScriptVariable holder = PlainHolder(Add(scope, "o", ObjectType(order.Get())));
  const XiResVariable total = AsObject(*holder->GetValue()->GetObjectValue()).members->FindVariable("total");
  EXPECT_EQ(VariableOfNode(Resolve("o . total", scope)), total.Get());
  EXPECT_TRUE(reported.Lines().empty());

  (void)Resolve("o  . total", scope);
  EXPECT_EQ(reported.Lines(), std::vector<std::string>({"1: 644 o  . total"}));
}

// The rename compares case, the lookup after it does not: "Row" becomes "orders", which finds
// Orders, while "ROW" is left as it is, matches no variable and gives an empty result.
TEST_F(XiResExprParserTest, RenamesTheFirstSegmentCaseSensitively) {
  const XiResScriptVariable row = Add(scope, "Orders", TypeOfCode(XiTypeCode::LongInt));
  resolver = XiHandle<P>(new P(scope, XiString("Row"), XiString("orders")));
  EXPECT_EQ(VariableOfNode(resolver->ResolveName("Row", scope.Get())), row.Get());
  EXPECT_FALSE(resolver->ResolveName("ROW", scope.Get()));
  EXPECT_EQ(resolver->GetRenameFrom(), "Row");
}

TEST_F(XiResExprParserTest, SearchesEnclosingScopesOutward) {
  const XiResVariableContext outer(new XiResVariableContextImp);
  const XiResScriptVariable far = Add(outer, "a", TypeOfCode(XiTypeCode::LongInt));
  scope->SetParent(outer);
  EXPECT_EQ(VariableOfNode(Resolve("a", scope)), far.Get());
  // The inner variable wins as soon as it exists, although its case differs from the name looked
  // up: the same "a" that found the outer variable before now finds "A".
  const XiResScriptVariable near = Add(scope, "A", TypeOfCode(XiTypeCode::LongInt));
  EXPECT_EQ(VariableOfNode(Resolve("a", scope)), near.Get());
}

// A plain walk outward would find the outer total. The variable "this" in the method's scope is
// asked first, and as its class has a member total the name turns into the access this.total, with
// "this" as operand 0 and the member's name as operand 1.
TEST_F(XiResExprParserTest, InsideAMethodAMemberOfTheObjectHidesAnOuterVariable) {
  const XiResVariableContext outer(new XiResVariableContextImp);
  (void)Add(outer, "total", TypeOfCode(XiTypeCode::LongInt));
  const XiResVariableContext method(new XiResVariableContextImp);
  method->SetParent(outer);
  const XiResScriptVariable self = Add(method, "this", ObjectType(order.Get()));
  self->SetByReference(true);
  const XiExpr resolved = Resolve("total", method);
  ASSERT_TRUE(IsMemberAccess(resolved));
  EXPECT_EQ(VariableOfNode(resolved->GetOperand(0)), self.Get());
  EXPECT_EQ(resolved->GetOperand(1)->GetTextInStyle(XiExprStyle::Script), "total");
  EXPECT_TRUE(reported.Lines().empty());
}

// Here the scope searched is the member scope of the class itself, so there is no object to bind
// to. The node records the class, the declaration and the position, which is 0 because total was
// added first.
TEST_F(XiResExprParserTest, ANameOfAClassMemberScopeBecomesAMemberNode) {
  const XiExpr resolved = Resolve("TOTAL", order->members);
  const auto member = XiHandle<XiExprMemberImp>::Cast(resolved);
  ASSERT_TRUE(member);
  EXPECT_EQ(member->GetClassDef(), order.Get());
  EXPECT_EQ(member->GetIndex(), 0);
  EXPECT_EQ(member->GetDeclaration().Get(), order->members->GetVariableAt(0).Get());
}

// A LongInt has no members, so each segment after the first adds one message 656: one for count.a,
// two for count.a.b. The node of the last part that could be bound, count, is returned in both
// cases.
TEST_F(XiResExprParserTest, MemberOfANonObjectReportsOncePerSegment) {
  const XiResScriptVariable count = Add(scope, "count", TypeOfCode(XiTypeCode::LongInt));
  EXPECT_EQ(VariableOfNode(Resolve("count.a", scope)), count.Get());
  EXPECT_EQ(reported.Lines(), std::vector<std::string>({"1: 656"}));
  reported.Clear();
  EXPECT_EQ(VariableOfNode(Resolve("count.a.b", scope)), count.Get());
  EXPECT_EQ(reported.Lines(), std::vector<std::string>({"1: 656", "1: 656"}));
}

// Unlike message 656, 654 means that the holder is an object but its class lacks the member; its
// arguments are the segment and the class name. The result falls back to the holder's node.
TEST_F(XiResExprParserTest, MisspeltMemberGivesANodeAndMessage654) {
  const XiResScriptVariable holder = PlainHolder(Add(scope, "o", ObjectType(order.Get())));
  const XiExpr resolved = Resolve("o.totl", scope);
  EXPECT_EQ(VariableOfNode(resolved), holder.Get());
  EXPECT_EQ(reported.Lines(), std::vector<std::string>({"1: 654 totl Order"}));
}

TEST_F(XiResExprParserTest, PlainObjectVariableBindsToTheMemberItself) {
  const XiResScriptVariable holder = PlainHolder(Add(scope, "o", ObjectType(order.Get())));
  const TestObject& object = AsObject(*holder->GetValue()->GetObjectValue());
  const XiValueObject inner = object.Member("customer")->GetObjectValue();
  // PlainHolder clears the owner class of the outer object only. The inner object needs the same,
  // or its member would be reached at run time as in the next test.
  AsObject(*inner).members->SetOwnerClass(nullptr);
  const XiResVariable name = AsObject(*inner).members->FindVariable("name");
  EXPECT_EQ(VariableOfNode(Resolve("o.customer.name", scope)), name.Get());
}

// The holder has not gone through PlainHolder, so its object still has an owner class. That alone
// keeps o.total a Member node instead of the member variable.
TEST_F(XiResExprParserTest, MembersOfAScriptClassInstanceAreReachedAtRunTime) {
  const XiResScriptVariable holder = Add(scope, "o", ObjectType(order.Get()));
  const XiExpr resolved = Resolve("o.total", scope);
  ASSERT_TRUE(IsMemberAccess(resolved));
  EXPECT_EQ(VariableOfNode(resolved->GetOperand(0)), holder.Get());
}

// Either flag is enough on its own to put off the binding. The path nests to the left, as
// (o.customer).name: the outer node has name as operand 1, the inner one has the holder as operand
// 0.
TEST_F(XiResExprParserTest, ClassTypedOrReferenceVariableIsReachedAtRunTime) {
  struct Case {
    const char* label;
    bool classTyped;
    bool byReference;
  };
  const Case cases[] = {{"class-typed", true, false}, {"by reference", false, true}};
  for (const Case& c : cases) {
    // A scope for each case keeps the second "o" apart from the first, whose flags differ.
    const XiResVariableContext local(new XiResVariableContextImp);
    const XiResScriptVariable holder = Add(local, "o", ObjectType(order.Get()));
    holder->SetClassTyped(c.classTyped);
    holder->SetByReference(c.byReference);
    const XiExpr resolved = Resolve("o.customer.name", local);
    ASSERT_TRUE(IsMemberAccess(resolved)) << c.label;
    const XiExpr inner = resolved->GetOperand(0);
    ASSERT_TRUE(IsMemberAccess(inner)) << c.label;
    EXPECT_EQ(VariableOfNode(inner->GetOperand(0)), holder.Get()) << c.label;
    EXPECT_EQ(resolved->GetOperand(1)->GetTextInStyle(XiExprStyle::Script), "name") << c.label;
  }
  EXPECT_TRUE(reported.Lines().empty());
}

// With the object gone, the declared class still tells which members exist: o.customer.name is
// accepted without a message, while o.nothing is reported with 654.
TEST_F(XiResExprParserTest, ClassTypedVariableWithoutObjectKnowsDeclaredMembers) {
  const XiResScriptVariable holder = Add(scope, "o", ObjectType(order.Get()));
  holder->SetClassTyped(true);
  holder->GetValue()->SetObjectValue(XiValueObject());
  EXPECT_TRUE(IsMemberAccess(Resolve("o.customer.name", scope)));
  EXPECT_TRUE(reported.Lines().empty());
  (void)Resolve("o.nothing", scope);
  EXPECT_EQ(reported.Lines(), std::vector<std::string>({"1: 654 nothing Order"}));
}

// Without an object there is no member variable to bind to, so even a variable with neither flag
// set gets a Member node.
TEST_F(XiResExprParserTest, PlainObjectVariableWithoutObjectLeavesTheMemberToRunTime) {
  const XiResScriptVariable holder = Add(scope, "o", ObjectType(order.Get()));
  holder->GetValue()->SetObjectValue(XiValueObject());
  const XiExpr resolved = Resolve("o.total", scope);
  ASSERT_TRUE(IsMemberAccess(resolved));
  EXPECT_EQ(VariableOfNode(resolved->GetOperand(0)), holder.Get());
}

TEST_F(XiResExprParserTest, CallsAreBoundByTheCallBinding) {
  resolver = XiHandle<P>(new P(scope, 0));
  const XiExpr call(new TestCall("f"));
  EXPECT_EQ(resolver->ResolveIdentifier(*call)->Evaluate(*scope).AsLong(), 99);
  // LastBinding shows what the call binding was handed: the resolver's own scope and, for a call
  // with no object before it, a null object.
  EXPECT_EQ(LastBinding().scope, scope.Get());
  EXPECT_EQ(LastBinding().object, nullptr);
}

// A call after a dot is bound in the member scope of the object's class, not in the scope of the
// resolver, and the left operand is passed on as the object, the same node and not a copy.
TEST_F(XiResExprParserTest, MemberCallIsBoundInTheClassMembers) {
  const XiResScriptVariable holder = Add(scope, "o", ObjectType(order.Get()));
  const XiExpr left = XiExprVariableImp::Make(XiVariable(holder.Get()), 0);
  const XiExpr node = XiExprBinaryImp::Make(XiExprOperator::Member, left, XiExpr(new TestCall("f")));
  resolver = XiHandle<P>(new P(scope, 0));
  const XiExpr bound = resolver->ResolveIdentifier(*node);
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->Evaluate(*scope).AsLong(), 99);
  EXPECT_EQ(LastBinding().scope, order->members.Get());
  EXPECT_EQ(LastBinding().object, left.Get());
}

// Both calls go through one resolver. The first leaves an error in it, so the second reports
// nothing; the node comes back unchanged.
TEST_F(XiResExprParserTest, MemberCallOnANonObjectReportsOnlyAsFirstError) {
  const XiExpr node = XiExprBinaryImp::Make(XiExprOperator::Member, Long(1), XiExpr(new TestCall("f")));
  resolver = XiHandle<P>(new P(scope, 0));
  EXPECT_EQ(resolver->ResolveIdentifier(*node).Get(), node.Get());
  EXPECT_EQ(reported.Lines(), std::vector<std::string>({"1: 656"}));
  reported.Clear();
  (void)resolver->ResolveIdentifier(*node);
  EXPECT_TRUE(reported.Lines().empty());
}

TEST_F(XiResExprParserTest, ActionArgumentsBindThroughTheInstalledResolver) {
  P::InstallAsNameResolver();
  const XiResScriptVariable count = Add(scope, "count", TypeOfCode(XiTypeCode::LongInt));
  (void)count->SetValue(XiValue::InitFromLong(6));
  XiResActionArgument argument;
  argument.SetExpression(XiExprIdentifierImp::Make("count"));
  ASSERT_TRUE(argument.Bind(*scope));
  EXPECT_EQ(VariableOfNode(argument.GetExpression()), count.Get());
  EXPECT_EQ(argument.Evaluate(*scope, false).AsLong(), 6);
  // The installed maker is not part of the fixture, so it is taken away here and later tests start
  // without it.
  SetNameResolverMaker(nullptr);
}

// A scope on the stack is held by no handle, so no handle to it is given out. A context that is
// not a variable scope also gives an empty result; only the held scope gives itself.
TEST_F(XiResExprParserTest, ScopeOfAContextNothingHoldsIsEmpty) {
  XiResVariableContextImp loose;
  EXPECT_FALSE(ScopeOfContext(loose));
  XiExprContextImp plain(1);
  EXPECT_FALSE(ScopeOfContext(plain));
  EXPECT_EQ(ScopeOfContext(*scope).Get(), scope.Get());
}

} // namespace

}  // namespace xiresexprparsertest
