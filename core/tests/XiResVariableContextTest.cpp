/*
 * Checks a script scope: the named things it holds, its place in a tree of scopes and the writing
 * of its variables. Names are compared without regard to case, and adding a name already present
 * is refused unless the check is switched off. Neither parent nor child keeps the other alive, so
 * each clears the link when it goes. The calling scope follows the parent until it is set by
 * itself. A scope also remembers which scope answers the question for pending input, and a new
 * link anywhere above it must drop that memory.
 */
#include "core/XiResVariableContext.h"

#include "core/tests/FakeScriptRuntime.h"
#include "core/tests/FakeValueObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

XiResVariableContext NewScope() { return XiResVariableContext(new XiResVariableContextImp); }

XiResVariable LongVariable(const char* name, int32_t number) {
  XiResVariable variable = FakeVariable::Make(name);
  variable->SetValue(XiValue::InitFromLong(number));
  return variable;
}

TEST(XiResVariableContext, NewScopeIsEmptyWithModeOne) {
  XiResVariableContext scope = NewScope();
  EXPECT_EQ(scope->GetMode(), 1);
  EXPECT_EQ(scope->GetParent(), nullptr);
  EXPECT_EQ(scope->GetCallingScope(), nullptr);
  EXPECT_EQ(scope->GetVariableCount(), 0);
  EXPECT_FALSE(scope->GetDefinitionFlag());
  EXPECT_TRUE(scope->IsKindOf(XiResVariableContextImp::StaticClassId()));
  // The kind test is also true for the expression context, so a scope can be used where that is
  // asked for.
  EXPECT_TRUE(scope->IsKindOf(XiExprContextImp::StaticClassId()));
}

TEST(XiResVariableContext, CheckRefusesNameInOtherCaseAndNoCheckKeepsBoth) {
  XiResVariableContext scope = NewScope();
  XiResVariable upper = LongVariable("COUNT", 1);
  XiResVariable mixed = LongVariable("Count", 2);
  ASSERT_TRUE(scope->AddVariable(upper));
  EXPECT_FALSE(scope->AddVariable(mixed));
  EXPECT_EQ(scope->GetVariableCount(), 1);
  // The second argument skips the name check, so both spellings stand side by side. A lookup then
  // finds the one added first, at index 0.
  EXPECT_TRUE(scope->AddVariable(mixed, true));
  EXPECT_EQ(scope->GetVariableCount(), 2);
  EXPECT_EQ(scope->FindVariable("count").Get(), upper.Get());
  EXPECT_EQ(scope->FindVariableIndex("cOUNT"), 0);
}

TEST(XiResVariableContext, LookupsMissAndIndexEqualToCountGivesEmpty) {
  XiResVariableContext scope = NewScope();
  ASSERT_TRUE(scope->AddVariable(LongVariable("a", 1)));
  EXPECT_FALSE(scope->FindVariable("b"));
  EXPECT_EQ(scope->FindVariableIndex("b"), -1);
  EXPECT_TRUE(scope->GetVariableAt(0));
  // An index equal to the count is already past the end; like -1 it gives an empty handle and no
  // access outside the list.
  EXPECT_FALSE(scope->GetVariableAt(1));
  EXPECT_FALSE(scope->GetVariableAt(-1));
  // An empty handle is refused with the same false result as a duplicate name.
  EXPECT_FALSE(scope->AddVariable(XiResVariable()));
}

TEST(XiResVariableContext, RemoveVariableTakesFirstOfName) {
  XiResVariableContext scope = NewScope();
  XiResVariable first = LongVariable("x", 1);
  XiResVariable second = LongVariable("X", 2);
  ASSERT_TRUE(scope->AddVariable(first));
  ASSERT_TRUE(scope->AddVariable(second, true));
  // Both variables match, yet just the first goes, so the second can now be found under that name.
  // An unknown name, as below, changes nothing.
  scope->RemoveVariable("x");
  ASSERT_EQ(scope->GetVariableCount(), 1);
  EXPECT_EQ(scope->GetVariableAt(0).Get(), second.Get());
  scope->RemoveVariable("nothing");
  EXPECT_EQ(scope->GetVariableCount(), 1);
}

TEST(XiResVariableContext, TypesFunctionsAndClassesAreCheckedByName) {
  XiResVariableContext scope = NewScope();
  ASSERT_TRUE(scope->AddType(XiValueTypeImp::InitNamedString("Code", 10)));
  // The name alone decides: a different length doesn't make it another type, and the entry with
  // length 10 stays.
  EXPECT_FALSE(scope->AddType(XiValueTypeImp::InitNamedString("CODE", 5)));
  EXPECT_EQ(scope->FindTypeIndex("code"), 0);
  EXPECT_EQ(scope->FindType("Code")->GetLength(), 10);
  EXPECT_FALSE(scope->FindType("Other"));

  ASSERT_TRUE(scope->AddFunction(XiResFunctionDef(new FakeFunction("Sum"))));
  EXPECT_FALSE(scope->AddFunction(XiResFunctionDef(new FakeFunction("SUM"))));
  EXPECT_TRUE(scope->AddFunction(XiResFunctionDef(new FakeFunction("SUM")), true));
  EXPECT_EQ(scope->GetFunctionCount(), 2);
  // The duplicate added without the check is counted but hidden behind the first function of that
  // name.
  EXPECT_EQ(scope->FindFunction("sum")->GetName(), "Sum");

  ASSERT_TRUE(scope->AddClass(XiResClassDef(new FakeClass("Order"))));
  EXPECT_FALSE(scope->AddClass(XiResClassDef(new FakeClass("order"))));
  EXPECT_TRUE(scope->FindClass("ORDER"));
  EXPECT_FALSE(scope->FindClass("Line"));
}

TEST(XiResVariableContext, DllDeclarationStopsAtFirstRefusedFunction) {
  XiResVariableContext scope = NewScope();
  ASSERT_TRUE(scope->AddFunction(XiResFunctionDef(new FakeFunction("Beep"))));
  XiResDllDeclaration library(new FakeDllDeclaration("user32", {"MessageBox", "BEEP", "Sleep"}));
  // MessageBox is added, then BEEP meets the existing Beep and the loop ends before Sleep, so
  // there are two functions. The declaration itself stays in the list, which means a false result
  // doesn't stand for an unchanged scope.
  EXPECT_FALSE(scope->AddDllDeclaration(library));
  EXPECT_EQ(scope->GetDllDeclarationCount(), 1);
  EXPECT_EQ(scope->GetFunctionCount(), 2);
  EXPECT_TRUE(scope->FindFunction("MessageBox"));
  EXPECT_FALSE(scope->FindFunction("Sleep"));

  XiResDllDeclaration again(new FakeDllDeclaration("USER32", {"Other"}));
  // Here the library's own name is taken, in another case, so the declaration is refused before
  // any of its functions is added.
  EXPECT_FALSE(scope->AddDllDeclaration(again));
  EXPECT_EQ(scope->GetDllDeclarationCount(), 1);
  EXPECT_FALSE(scope->FindFunction("Other"));
}

TEST(XiResVariableContext, CloneSharesVariablesAndClonesFunctions) {
  XiResVariableContext scope = NewScope();
  ASSERT_TRUE(scope->AddVariable(LongVariable("total", 1)));
  ASSERT_TRUE(scope->AddType(XiValueTypeImp::InitNamedString("Code", 10)));
  XiResFunctionDef function(new FakeFunction("f"));
  ASSERT_TRUE(scope->AddFunction(function));
  XiResClassDef classDef(new FakeClass("C"));
  ASSERT_TRUE(scope->AddClass(classDef));
  scope->SetDefinitionFlag(true);
  XiResVariableContext parent = NewScope();
  // Set so that the checks below can show that the clone doesn't take the parent over.
  scope->SetParent(parent);

  // The cast isn't checked at run time; it holds because the clone is of the same class as its
  // source. The new handle takes its reference before the temporary one is released.
  XiResVariableContext clone(static_cast<XiResVariableContextImp*>(scope->Clone().Get()));
  EXPECT_TRUE(clone->IsKindOf(XiResVariableContextImp::StaticClassId()));
  // Written through the clone and read through the source: both lists hold the same variable
  // object, so a clone doesn't give a separate set of values.
  clone->GetVariableAt(0)->SetValue(XiValue::InitFromLong(42));
  EXPECT_EQ(scope->FindVariable("total")->GetValue().AsLong(), 42);
  EXPECT_EQ(clone->FindType("code").Get(), scope->FindType("code").Get());
  // Functions and classes are copied to new objects of the same name, while the type above is
  // shared.
  EXPECT_NE(clone->FindFunction("f").Get(), function.Get());
  EXPECT_EQ(clone->FindFunction("f")->GetName(), "f");
  EXPECT_NE(clone->FindClass("C").Get(), classDef.Get());
  EXPECT_TRUE(clone->GetDefinitionFlag());
  EXPECT_EQ(clone->GetParent(), nullptr);
  // Counts the original scope alone, as the clone was never linked to the parent.
  EXPECT_EQ(parent->ChildCount(), 1);
}

TEST(XiResVariableContext, CopyIntoKeepsTargetsVariableOfSameName) {
  XiResVariableContext members = NewScope();
  ASSERT_TRUE(members->AddVariable(LongVariable("a", 1)));
  ASSERT_TRUE(members->AddVariable(LongVariable("b", 2)));
  FakeClass owner("Order");
  members->SetOwnerClass(&owner);

  XiResVariableContext target = NewScope();
  XiResVariable kept = LongVariable("A", 9);
  // Present before the copy, so the source's "a" is passed over and the value 9 survives; "b" is
  // then added, which makes two.
  ASSERT_TRUE(target->AddVariable(kept));
  members->CopyInto(*target);

  ASSERT_EQ(target->GetVariableCount(), 2);
  EXPECT_EQ(target->GetVariableAt(0).Get(), kept.Get());
  EXPECT_EQ(target->FindVariable("a")->GetValue().AsLong(), 9);
  XiResVariable copied = target->FindVariable("b");
  // Unlike Clone, this makes new variable objects, so later changes in the target don't reach the
  // source.
  EXPECT_NE(copied.Get(), members->FindVariable("b").Get());
  EXPECT_EQ(copied->GetValue().AsLong(), 2);
  EXPECT_EQ(target->GetOwnerClass(), &owner);
}

TEST(XiResVariableContext, DestroyingParentLeavesChildrenWithoutParent) {
  // Declared outside the block so that it outlives its parent.
  XiResVariableContext child = NewScope();
  {
    XiResVariableContext parent = NewScope();
    child->SetParent(parent);
    EXPECT_EQ(child->GetParent(), parent.Get());
    EXPECT_EQ(child->GetCallingScope(), parent.Get());
    EXPECT_EQ(parent->ChildCount(), 1);
  }
  // The link is a plain pointer that holds no reference, so the dying parent has to clear it, and
  // the calling scope with it. Otherwise both would point at freed memory.
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(child->GetCallingScope(), nullptr);
}

TEST(XiResVariableContext, DestroyingChildLeavesParentsList) {
  XiResVariableContext parent = NewScope();
  XiResVariableContext kept = NewScope();
  kept->SetParent(parent);
  {
    XiResVariableContext child = NewScope();
    child->SetParent(parent);
    EXPECT_EQ(parent->ChildCount(), 2);
  }
  // The other direction: a dying child takes itself out of the parent's list, which would
  // otherwise keep a pointer to a freed object.
  ASSERT_EQ(parent->ChildCount(), 1);
  EXPECT_EQ(parent->ChildAt(0), kept.Get());
}

TEST(XiResVariableContext, SetParentMovesBetweenParentsAndEmptyDetaches) {
  XiResVariableContext first = NewScope();
  XiResVariableContext second = NewScope();
  XiResVariableContext child = NewScope();
  child->SetParent(first);
  // A move takes the child out of the old parent's list before it counts in the new one; a scope
  // is never in two lists.
  child->SetParent(second);
  EXPECT_EQ(first->ChildCount(), 0);
  EXPECT_EQ(second->ChildCount(), 1);
  // An empty handle detaches the scope and clears the calling scope as well.
  child->SetParent(XiResVariableContext());
  EXPECT_EQ(second->ChildCount(), 0);
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(child->GetCallingScope(), nullptr);
}

TEST(XiResVariableContext, SetParentToTheSameParentOnlyResetsTheCallingScope) {
  XiResVariableContext parent = NewScope();
  XiResVariableContext caller = NewScope();
  XiResVariableContext child = NewScope();
  XiResVariableContext sibling = NewScope();
  child->SetParent(parent);
  sibling->SetParent(parent);
  // Made different from the parent first, so that the reset by the next call can be seen.
  child->SetCallingScope(caller);
  child->SetParent(parent);
  EXPECT_EQ(child->GetParent(), parent.Get());
  EXPECT_EQ(child->GetCallingScope(), parent.Get());
  ASSERT_EQ(parent->ChildCount(), 2);
  // The order is unchanged. Taking the child out and adding it again would have put it behind its
  // sibling.
  EXPECT_EQ(parent->ChildAt(0), child.Get());
  EXPECT_EQ(parent->ChildAt(1), sibling.Get());
}

TEST(XiResVariableContext, SetParentRefusesCycle) {
  XiResVariableContext outer = NewScope();
  XiResVariableContext inner = NewScope();
  inner->SetParent(outer);
  // The scope outer is already above inner, so this link would close a ring and a walk up the
  // parents would never end. The call returns nothing and leaves both scopes as they were; a
  // caller who needs to know has to look at the parent afterwards.
  outer->SetParent(inner);
  EXPECT_EQ(outer->GetParent(), nullptr);
  EXPECT_EQ(inner->ChildCount(), 0);
  outer->SetParent(outer);
  EXPECT_EQ(outer->GetParent(), nullptr);
  // Walks up the parents, so it also shows that the walk still comes to an end.
  EXPECT_TRUE(inner->AskOutermost());
}

TEST(XiResVariableContext, CallingScopeIsSetAloneAndClearedWithParent) {
  XiResVariableContext parent = NewScope();
  XiResVariableContext caller = NewScope();
  XiResVariableContext child = NewScope();
  child->SetParent(parent);
  // Comes after SetParent, which would overwrite it. The parent stays as it is, so the two links
  // can differ.
  child->SetCallingScope(caller);
  EXPECT_EQ(child->GetParent(), parent.Get());
  EXPECT_EQ(child->GetCallingScope(), caller.Get());
}

TEST(XiResVariableContext, CollectNamesListsInnerFirstAndEachKindOnce) {
  XiResVariableContext global = NewScope();
  ASSERT_TRUE(global->AddVariable(LongVariable("x", 0)));
  ASSERT_TRUE(global->AddFunction(XiResFunctionDef(new FakeFunction("x"))));
  ASSERT_TRUE(global->AddVariable(LongVariable("g", 0)));
  XiResVariableContext function = NewScope();
  function->SetParent(global);
  // Hides the global variable x, which differs just in case, but not the global function x,
  // because a name is taken once for each kind.
  ASSERT_TRUE(function->AddVariable(LongVariable("X", 0)));

  XiContextContentsList list(10);
  function->CollectNames(list);
  std::vector<std::pair<std::string, int32_t>> entries;
  // A slot is a pointer to a handle, hence the star before the arrow.
  for (int32_t index = 0; index < list.Count(); ++index)
    entries.emplace_back((*list.SlotAt(index))->GetName().GetText(), (*list.SlotAt(index))->GetKind());
  // Kind 1 stands for the variables and 2 for the function. The inner scope comes first; within
  // the global one the function is listed after g, although it was added before it.
  const std::vector<std::pair<std::string, int32_t>> expected = {{"X", 1}, {"g", 1}, {"x", 2}};
  EXPECT_EQ(entries, expected);
}

TEST(XiResVariableContext, InitialisesPlainVariablesBeforeObjects) {
  Log log;
  XiResVariableContext scope = NewScope();
  XiValueObjectDef classDef(new FakeValueObjectDef("Order"));
  // Added first but expected last: the plain variables are initialised in a pass before the
  // objects, so they have their values by the time an object is set up. Within a pass the order of
  // adding is kept.
  ASSERT_TRUE(scope->AddVariable(XiResVariable(new FakeVariable("order", MakeObjectType(classDef), &log))));
  ASSERT_TRUE(scope->AddVariable(FakeVariable::Make("count", XiTypeCode::LongInt, &log)));
  ASSERT_TRUE(scope->AddVariable(FakeVariable::Make("name", XiTypeCode::VarString, &log)));
  scope->InitialiseVariables();
  EXPECT_EQ(log, (Log{"count", "name", "order"}));
}

TEST(XiResVariableContext, AskOutermostFollowsParents) {
  XiResVariableContext global = NewScope();
  XiResVariableContext inner = NewScope();
  inner->SetParent(global);
  // Neither scope's class answers the question itself, so it goes up to the end of the chain, and
  // the answer there is true.
  EXPECT_TRUE(inner->AskOutermost());
  EXPECT_TRUE(global->AskOutermost());
}

TEST(XiResVariableContext, ClearVariablesClearsEach) {
  XiResVariableContext scope = NewScope();
  XiResVariable a = LongVariable("a", 1);
  XiResVariable b = LongVariable("b", 2);
  ASSERT_TRUE(scope->AddVariable(a));
  ASSERT_TRUE(scope->AddVariable(b));
  scope->ClearVariables();
  // The counter belongs to the fake class, so the handle's pointer is cast down to reach it.
  EXPECT_EQ(static_cast<FakeVariable*>(a.Get())->clears, 1);
  EXPECT_EQ(static_cast<FakeVariable*>(b.Get())->clears, 1);
}

TEST(XiResVariableContext, CopyValuesFromStopsAtShorterList) {
  XiResVariableContext target = NewScope();
  ASSERT_TRUE(target->AddVariable(LongVariable("a", 0)));
  ASSERT_TRUE(target->AddVariable(LongVariable("b", 0)));
  XiResVariableContext source = NewScope();
  ASSERT_TRUE(source->AddVariable(LongVariable("a", 5)));
  // The source has one variable, so one value is copied: 5 goes to a, and b keeps its 0.
  target->CopyValuesFrom(*source);
  EXPECT_EQ(target->GetVariableAt(0)->GetValue().AsLong(), 5);
  EXPECT_EQ(target->GetVariableAt(1)->GetValue().AsLong(), 0);
}

TEST(XiResVariableContext, CompareVariablesGivesFirstDifference) {
  XiResVariableContext members = NewScope();
  ASSERT_TRUE(members->AddVariable(LongVariable("a", 1)));
  ASSERT_TRUE(members->AddVariable(LongVariable("b", 2)));
  XiResVariableContext same = NewScope();
  // Copied into an empty scope, so both lists are equal at first, yet hold separate objects that
  // can be changed one by one.
  members->CopyInto(*same);
  EXPECT_EQ(members->CompareVariables(*same, 1), 0);

  same->GetVariableAt(1)->SetValue(XiValue::InitFromLong(3));
  // The first pair is equal, so the second decides: 2 against 3 gives -1, and the other way round
  // 1.
  EXPECT_EQ(members->CompareVariables(*same, 1), -1);
  EXPECT_EQ(same->CompareVariables(*members, 1), 1);

  XiResVariableContext shorter = NewScope();
  ASSERT_TRUE(shorter->AddVariable(LongVariable("a", 1)));
  // Lists of different length have no order, even when the shared part is equal. The result is a
  // value of its own, which a caller must test before reading the sign.
  EXPECT_EQ(members->CompareVariables(*shorter, 1), kNotComparable);
}

TEST(XiResVariableContext, AdjustObjectHoldsReachesEveryObject) {
  XiResVariableContext scope = NewScope();
  XiValueObjectDef classDef(new FakeValueObjectDef("Order"));
  XiResVariable holder(new FakeVariable("order", MakeObjectType(classDef)));
  // Kept as a plain pointer to read the counter later; the variable's value holds the object and
  // keeps it alive.
  auto* object = new FakeValueObject(1);
  holder->GetValue()->SetObjectValue(XiValueObject(object));
  ASSERT_TRUE(scope->AddVariable(holder));
  ASSERT_TRUE(scope->AddVariable(LongVariable("n", 1)));
  ASSERT_TRUE(scope->AddVariable(XiResVariable(new FakeVariable("empty", MakeObjectType(classDef)))));
  // Two steps up and one down leave 1. The number and the variable without an object must be
  // passed over in each round.
  scope->AdjustObjectHolds(true);
  scope->AdjustObjectHolds(true);
  scope->AdjustObjectHolds(false);
  EXPECT_EQ(object->adjustments, 1);
}

TEST(XiResVariableContext, StorageSizeSumsTypes) {
  XiResVariableContext scope = NewScope();
  ASSERT_TRUE(scope->AddVariable(LongVariable("a", 1)));
  ASSERT_TRUE(scope->AddVariable(FakeVariable::Make("b", XiTypeCode::Double)));
  ASSERT_TRUE(scope->AddVariable(
      XiResVariable(new FakeVariable("c", XiValueTypeImp::InitNamedString("", 9)))));
  // Four bytes for the long, eight for the double and, for the string of length 9, one more than
  // its length: 22 together.
  EXPECT_EQ(scope->StorageSize(), 4 + 8 + 10);
}

TEST(XiResVariableContext, PropagateToChildrenReachesFunctionsAndClasses) {
  XiResVariableContext scope = NewScope();
  XiResVariableContext target = NewScope();
  // The scope's handles keep both objects alive, so the plain pointers stay valid for the checks
  // at the end.
  auto* function = new FakeFunction("f");
  auto* classDef = new FakeClass("C");
  ASSERT_TRUE(scope->AddFunction(XiResFunctionDef(function)));
  ASSERT_TRUE(scope->AddClass(XiResClassDef(classDef)));
  scope->PropagateToChildren(target);
  // What is passed on is the target and not the scope itself: the function's scope gets it as
  // parent, and the class is handed it to pass on.
  EXPECT_EQ(function->scopeParent, target.Get());
  EXPECT_EQ(classDef->propagated, target.Get());
}

class XiResVariableContextWrite : public ::testing::Test {
protected:
  // Made anew for each test, like the writer, so every log starts empty.
  XiResVariableContext scope = NewScope();
  LoggingElementWriter writer;
};

TEST_F(XiResVariableContextWrite, WritesPlainVariableAsNameAndValue) {
  ASSERT_TRUE(scope->AddVariable(LongVariable("count", 7)));
  EXPECT_TRUE(scope->WriteVariables(writer));
  // The log shows the order of the calls: the name goes out before the value, and one pair of
  // begin and end goes round the whole list. Elements that carry just a value have no end entry.
  EXPECT_EQ(writer.log, (Log{"begin 1003", "begin 1004", "value count", "begin 1028", "value 7",
                             "end 1003"}));
}

TEST_F(XiResVariableContextWrite, WritesArrayAsDimensionAndElements) {
  XiValueType arrayType = XiValueTypeImp::InitNamed("", XiTypeCode::Array, 0);
  arrayType->SetElementType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  // The element type and the length are complete before the variable is made from the type, so its
  // value is created with both known.
  arrayType->SetLength(2);
  XiResVariable list(new FakeVariable("list", arrayType));
  // Gives the array's own element and not a copy, so the number copied into it shows up in the
  // log.
  list->GetValue()->GetArrayElement(0)->CopyFrom(*XiValue::InitFromLong(4));
  list->GetValue()->GetArrayElement(1)->CopyFrom(*XiValue::InitFromLong(5));
  ASSERT_TRUE(scope->AddVariable(list));
  EXPECT_TRUE(scope->WriteVariables(writer));
  // The length 2 goes out before the elements, so a reader knows how many follow. Each element has
  // a begin and end pair of its own, and inside it the number is written just as for a plain
  // variable.
  EXPECT_EQ(writer.log, (Log{"begin 1003", "begin 1004", "value list", "begin 1041", "value 2",
                             "begin 1825", "begin 1028", "value 4", "end 1825", "begin 1825",
                             "begin 1028", "value 5", "end 1825", "end 1003"}));
}

TEST_F(XiResVariableContextWrite, WritesObjectMembersInsideVariable) {
  XiValueObjectDef classDef(new FakeValueObjectDef("Order"));
  XiResVariable order(new FakeVariable("order", MakeObjectType(classDef)));
  auto* object = new FakeScriptObject;
  // The object's members are themselves a scope, so they can be filled like any other.
  ASSERT_TRUE(object->members->AddVariable(LongVariable("id", 3)));
  order->GetValue()->SetObjectValue(XiValueObject(object));
  ASSERT_TRUE(scope->AddVariable(order));
  EXPECT_TRUE(scope->WriteVariables(writer));
  // After the name "order" comes a complete inner list in the same form as the outer one, because
  // the members are written as variables of their own scope. The last two entries close the inner
  // and then the outer list.
  EXPECT_EQ(writer.log, (Log{"begin 1003", "begin 1004", "value order", "begin 1003", "begin 1004",
                             "value id", "begin 1028", "value 3", "end 1003", "end 1003"}));
}

TEST_F(XiResVariableContextWrite, StopsAtRefusedElement) {
  ASSERT_TRUE(scope->AddVariable(LongVariable("a", 1)));
  ASSERT_TRUE(scope->AddVariable(LongVariable("b", 2)));
  writer.refusedId = 1028;
  EXPECT_FALSE(scope->WriteVariables(writer));
  // The refused element is logged, but its value isn't and "b" is never begun. The list is closed
  // all the same, so begin and end still match, and the false result reports the failure.
  EXPECT_EQ(writer.log, (Log{"begin 1003", "begin 1004", "value a", "begin 1028", "end 1003"}));
}

//! A scope of a class of its own that answers the question for pending
//! input itself, as an application's scope does.
class OwnScope : public XiResVariableContextImp {
public:
  bool AskOutermost() const override { return true; }
};

//! A scope of a class of its own that keeps the plain class's question, as a
//! row group's context does: asking it only asks its parent.
class PassingScope : public XiResVariableContextImp {};

//! A class derived from one that answers the question, keeping that answer.
class DerivedOwnScope : public OwnScope {};

// The remembered answer follows every change of a parent link above the scope.
TEST(XiResVariableContext, ChainIsPlainFollowsReparentingAndDestruction) {
  const XiResVariableContext inner = NewScope();
  const XiResVariableContext middle = NewScope();
  inner->SetParent(middle);
  EXPECT_TRUE(inner->ChainIsPlain());
  EXPECT_TRUE(inner->ChainIsPlain()); // remembered
  {
    const XiResVariableContext own(new OwnScope());
    // Changes a link above inner without touching inner itself, so the true answer remembered
    // there must no longer count.
    middle->SetParent(own);
    EXPECT_FALSE(inner->ChainIsPlain());
    EXPECT_FALSE(own->ChainIsPlain());
  } // the outer scope goes: the middle one loses its parent
  // Destroying the outer scope changes the link too. An answer remembered from before would go on
  // saying that somebody in the chain is asked.
  EXPECT_EQ(middle->GetParent(), nullptr);
  EXPECT_TRUE(inner->ChainIsPlain());
  const XiResVariableContext own(new OwnScope());
  middle->SetParent(own);
  EXPECT_FALSE(inner->ChainIsPlain());
  // Detaching with an empty handle is the third kind of change that must drop the remembered
  // answer.
  middle->SetParent(XiResVariableContext());
  EXPECT_TRUE(inner->ChainIsPlain());
}

// Only a scope whose class answers the question for pending input itself
// (or derives such an answer) makes a chain one that asks somebody.
TEST(XiResVariableContext, ChainIsPlainThroughScopesThatOnlyPassTheQuestionOn) {
  const XiResVariableContext inner = NewScope();
  const XiResVariableContext passing(new PassingScope());
  inner->SetParent(passing);
  // A class of its own is not enough to make the chain less plain; what counts is whether it
  // overrides the question.
  EXPECT_TRUE(inner->ChainIsPlain());
  EXPECT_TRUE(passing->ChainIsPlain());
  const XiResVariableContext derived(new DerivedOwnScope());
  passing->SetParent(derived);
  // DerivedOwnScope overrides nothing itself, but it inherits an answer from OwnScope and so
  // counts as one that answers.
  EXPECT_FALSE(inner->ChainIsPlain());
  EXPECT_FALSE(derived->ChainIsPlain());
  passing->SetParent(XiResVariableContext());
  EXPECT_TRUE(inner->ChainIsPlain());
}

// The scope asked is the first up the chain that answers the question itself,
// remembered per scope while no parent link changes: rebinding the chain to
// another answering scope, or above it, asks the one now first.
TEST(XiResVariableContext, AskedScopeIsTheFirstAnsweringScopeAsTheChainNowStands) {
  const XiResVariableContext inner = NewScope();
  const XiResVariableContext passing(new PassingScope());
  const XiResVariableContext first(new OwnScope());
  const XiResVariableContext second(new OwnScope());
  inner->SetParent(passing);
  // Null means that no scope in the chain answers the question itself, the same state in which
  // ChainIsPlain is true.
  EXPECT_EQ(inner->AskedScope(), nullptr);
  passing->SetParent(first);
  EXPECT_EQ(inner->AskedScope(), first.Get());
  EXPECT_EQ(inner->AskedScope(), first.Get()); // remembered
  EXPECT_EQ(passing->AskedScope(), first.Get());
  passing->SetParent(second);
  EXPECT_EQ(inner->AskedScope(), second.Get());
  first->SetParent(second); // above the scope asked: it is still the first that answers
  // The chain is now inner, passing, first, second. Both of the last two answer, and the nearer
  // one is asked, so the memory of second has to go.
  passing->SetParent(first);
  EXPECT_EQ(inner->AskedScope(), first.Get());
  inner->SetParent(XiResVariableContext());
  EXPECT_EQ(inner->AskedScope(), nullptr);
  const XiResVariableContext own(new OwnScope());
  // The search starts with the scope itself and not with its parent.
  EXPECT_EQ(own->AskedScope(), own.Get());
  first->SetParent(XiResVariableContext());
}

} // namespace
