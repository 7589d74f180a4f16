/*
 * Checks how a script variable is read from definition properties, and how its value is then
 * started, cleared, cloned, resized and compared. The fixture supplies a scope that knows the
 * class Order, and an error group into which definition readers report. The tests observe the
 * reported lines, the holder counts of the fake objects and a call log with lines such as
 * "construct Order" and "release Order". The order of calls matters: a variable made straight from
 * an object type already has an object, but nobody holds it until Initialise or
 * AdjustObjectHolders gives it a holder.
 */
#include "script/XiResScriptVariable.h"

#include "script/XiResDeclaration.h"
#include "script/tests/ScriptRuntimeFakes.h"

#include <gtest/gtest.h>

#include <array>

namespace xiresscriptvariabletest {

namespace {

using namespace scripttest;
using V = XiResScriptVariableImp;

// Codes handed to Keyword() to give a definition its type. The long keyword is enough by itself,
// whereas the two string keywords differ over a length: kStringKeyword without one reports 682,
// and kVarStringKeyword with one reports 687.
constexpr int32_t kLongKeyword = 1009;
constexpr int32_t kStringKeyword = 1007;
constexpr int32_t kVarStringKeyword = 1017;

// Goes round ReadDefinition, so nothing is looked up or reported, and a test that wants the
// class-typed state has to set it itself.
XiResScriptVariable Variable(const char* name, const XiValueType& type) {
  return XiResScriptVariable(new V(name, type));
}

// A value made from this type comes with an object of the class already in it, which the
// Initialise and Clone tests rely on.
XiValueType ObjectType(TestClass* classDef) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  type->SetClass(XiValueObjectDef(classDef));
  return type;
}

// Nest the calls for more dimensions, the outermost call being the first one. A count of 0 is
// allowed and gives an array without elements.
XiValueType ArrayType(const XiValueType& element, int32_t count) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Array);
  type->SetElementType(element);
  type->SetLength(count);
  return type;
}

// The cast is unchecked, so the value's object must come from a TestClass. The pointer is
// borrowed: the local handle ends here, and something else has to keep the object.
TestObject* ObjectOf(const XiValue& value) {
  const XiValueObject object = value->GetObjectValue();
  return object ? static_cast<TestObject*>(object.Get()) : nullptr;
}

class XiResScriptVariableTest : public ::testing::Test {
protected:
  // The members below are already constructed when this body runs. Order enters the scope so that
  // property 1042 can name it, and its member "total" is what the comparison tests change.
  XiResScriptVariableTest() {
    InstallExprForTests();
    scope->AddClass(XiResClassDef(order.Get()));
    order->AddMember("total", TypeOfCode(XiTypeCode::LongInt));
  }

  //! The variable read from a definition with the properties, in the scope.
  XiResScriptVariable Read(const std::vector<Property>& properties) {
    // The reader ends with this call while its reports stay in the fixture's group, so a test that
    // reads several definitions must clear the group in between.
    DefinitionReader reader(properties, errors);
    return V::ReadDefinition(*reader, scope);
  }

  // Built in this order and destroyed in reverse, so the hooks are still there while order, scope
  // and errors let go of what they hold.
  TestHooks hooks;
  MessageTexts texts;
  XiErrorGroup errors = NewGroup();
  XiResVariableContext scope{new XiResVariableContextImp};
  XiHandle<TestClass> order{new TestClass("Order")};
};

TEST_F(XiResScriptVariableTest, AnswersKindOnlyForItsOwnClassAndTheScopesFace) {
  const XiResScriptVariable variable = Variable("a", TypeOfCode(XiTypeCode::LongInt));
  EXPECT_TRUE(variable->IsKindOf(V::StaticClassId()));
  EXPECT_TRUE(variable->IsKindOf(XiResVariableImp::StaticClassId()));
  // The general variable class is not answered, so a kind test against it does not recognise a
  // script variable.
  EXPECT_FALSE(variable->IsKindOf(XiVariableImp::StaticClassId()));

  // A subclass that declares an identity of its own.
  class Derived : public V {
  public:
    static XiClassId StaticClassId() {
      static const XiClassId id = XiClassId::InitNext();
      return id;
    }
    // The overrides do not pass on to V, so such an object answers to its own id alone.
    XiClassId ClassId() const override { return StaticClassId(); }
    bool IsKindOf(XiClassId id) const override { return id.Equals(StaticClassId()); }
  };
  const XiHandle<Derived> derived(new Derived);
  EXPECT_FALSE(derived->IsKindOf(V::StaticClassId()));
}

TEST_F(XiResScriptVariableTest, ReportsDefinitionConflicts) {
  // The reports must match in full and in order. Reports and value are checked apart because a
  // conflict can be reported while the variable still gets a type and a value.
  struct Case {
    const char* label;
    std::vector<Property> properties;
    std::vector<std::string> reports;
    bool hasValue;
  };
  const XiExpr call(new TestCall("Order"));
  // The order of the properties is part of each case. Class 1042 before type name 1040 reports
  // 647, the reverse 767; construction 1045 is accepted before the class but reports 652 after it.
  // A definition left with no type adds 655, so an unknown name gives two lines, while a string
  // with a wrong length gives one.
  const std::vector<Case> cases = {
      {"class then type name",
       {Name(1004, "v"), Name(1042, "Order"), Name(1040, "Money")},
       {"101: 647 v"},
       true},
      {"type name then class",
       {Name(1004, "v"), Name(1040, "Money"), Name(1042, "Order")},
       {"101: 767 v"},
       true},
      {"construction after the class", {Name(1004, "v"), Name(1042, "Order"), Expression(1045, call)},
       {"101: 652 v"},
       true},
      {"construction before the class", {Name(1004, "v"), Expression(1045, call), Name(1042, "Order")},
       {},
       true},
      {"construction that is no call", {Name(1004, "v"), Expression(1045, Long(1))}, {"101: 653 v", "101: 655 v"}, false},
      {"no type", {Name(1004, "v")}, {"101: 655 v"}, false},
      {"unknown type name", {Name(1004, "v"), Name(1040, "Nothing")}, {"101: 646 Nothing", "101: 655 v"}, false},
      {"unknown class", {Name(1004, "v"), Name(1042, "Nothing")}, {"101: 657 Nothing", "101: 655 v"}, false},
      {"string without length", {Name(1004, "v"), Keyword(kStringKeyword)}, {"101: 682"}, false},
      {"string with length", {Name(1004, "v"), Keyword(kStringKeyword), Length(8)}, {}, true},
      {"variable string with length", {Name(1004, "v"), Keyword(kVarStringKeyword), Length(8)}, {"101: 687"}, false},
      {"unknown child", {Name(1004, "v"), Keyword(kLongKeyword), Name(1999, "x")}, {"101: 618 P1999 Variable"}, true},
  };
  // Two of the cases name Money, so it has to be in the scope before the first definition is read.
  ASSERT_TRUE(scope->AddType(XiValueTypeImp::InitNamed("Money", XiTypeCode::Double, 2)));
  for (const Case& c : cases) {
    // The whole list is compared, so lines left from the case before would fail this one.
    errors->Clear();
    const XiResScriptVariable variable = Read(c.properties);
    EXPECT_EQ(Lines(errors), c.reports) << c.label;
    EXPECT_EQ(variable->GetValue().IsSet(), c.hasValue) << c.label;
    // A definition that fails still gives a variable with its name; what it lacks is the value.
    EXPECT_EQ(variable->GetName(), "v") << c.label;
    EXPECT_EQ(variable->GetDeclaredName(), "v") << c.label;
  }
}

TEST_F(XiResScriptVariableTest, KeepsTheConstructionTheCallBindsTo) {
  const XiResScriptVariable variable =
      Read({Name(1004, "v"), Expression(1045, XiExpr(new TestCall("Order"))), Name(1042, "Order")});
  ASSERT_TRUE(variable->GetConstruction());
  // The variable must keep the result of binding, not just the expression that the property held.
  EXPECT_EQ(variable->GetConstruction()->GetTextInStyle(XiExprStyle::Script), "Order#bound()");
  EXPECT_TRUE(variable->IsClassTyped());
}

TEST_F(XiResScriptVariableTest, FindsTypesAndClassesInEnclosingScopes) {
  const XiResVariableContext outer(new XiResVariableContextImp);
  ASSERT_TRUE(outer->AddType(XiValueTypeImp::InitNamed("Money", XiTypeCode::Double, 2)));
  const XiResVariableContext inner(new XiResVariableContextImp);
  inner->SetParent(outer);
  // Built by hand because Read() uses the fixture's scope. The lower-case "money" has to match
  // "Money", so the search ignores case as well as going up to the parent.
  DefinitionReader reader({Name(1004, "v"), Name(1040, "money")}, errors);
  const XiResScriptVariable variable = V::ReadDefinition(*reader, inner);
  // A search that stopped at the inner scope would have reported the type name as unknown.
  EXPECT_TRUE(Lines(errors).empty());
  ASSERT_TRUE(variable->GetValue());
  EXPECT_EQ(variable->GetValue()->GetTypeCode(), XiTypeCode::Double);
}

TEST_F(XiResScriptVariableTest, ClassTypedDefinitionStartsWithoutAnObject) {
  const XiResScriptVariable classTyped = Read({Name(1004, "v"), Name(1042, "Order")});
  // The value itself exists and has its type; only the object in it is absent.
  ASSERT_TRUE(classTyped->GetValue());
  EXPECT_FALSE(classTyped->GetValue()->GetObjectValue());

  const XiResScriptVariable array = Read({Name(1004, "list"), Name(1042, "Order"), Dimension(3)});
  ASSERT_TRUE(array->GetValue());
  ASSERT_EQ(array->GetValue()->GetCount(), 3);
  // Index 2 is the last of three elements. The elements are made at once, but like the single
  // value they start without objects.
  EXPECT_FALSE(array->GetValue()->GetArrayElement(2)->GetObjectValue());
}

TEST_F(XiResScriptVariableTest, DeclarationReaderEntersTheVariableInTheScope) {
  // DeclareScriptDefinition finds its readers in a global table, so the variable's reader has to
  // be installed before the call.
  V::InstallDeclarationReader();
  DefinitionReader reader({Name(1004, "count"), Keyword(kLongKeyword)}, errors);
  EXPECT_TRUE(DeclareScriptDefinition(*reader, scope));
  // Declared as "count" and found as "COUNT": names in a scope are matched without regard to case.
  const XiResVariable declared = scope->FindVariable("COUNT");
  ASSERT_TRUE(declared);
  EXPECT_TRUE(declared->IsKindOf(V::StaticClassId()));
  // The table is shared by the whole process; emptying it keeps this reader away from tests that
  // run later.
  DeclarationReaders() = XiResDeclarationReaders();
}

TEST_F(XiResScriptVariableTest, InitialiseMakesScalarsNull) {
  const XiResScriptVariable variable = Variable("n", TypeOfCode(XiTypeCode::LongInt));
  (void)variable->SetValue(XiValue::InitFromLong(5));
  // The start discards the 5 and leaves null, which is a different state from 0.
  variable->Initialise(*scope);
  EXPECT_TRUE(variable->GetValue()->IsNull());
}

TEST_F(XiResScriptVariableTest, InitialiseHoldsAFreeObjectAndReplacesAHeldOne) {
  const XiResScriptVariable variable = Variable("o", ObjectType(order.Get()));
  TestObject* first = ObjectOf(variable->GetValue());
  ASSERT_NE(first, nullptr);
  // Nobody holds the object that came with the type, so the start takes it over and its count goes
  // from 0 to 1.
  variable->Initialise(*scope);
  EXPECT_EQ(ObjectOf(variable->GetValue()), first);
  EXPECT_EQ(first->holders, 1);

  // The object now has a holder: the next start makes a new one.
  variable->Initialise(*scope);
  TestObject* second = ObjectOf(variable->GetValue());
  EXPECT_NE(second, first);
  EXPECT_EQ(second->holders, 1);
}

TEST_F(XiResScriptVariableTest, InitialiseLeavesUncountedObjectsWithoutHolders) {
  // Counting is a property of the class. With it off, the variable still has its object after the
  // start, but the count stays 0 instead of going to 1.
  order->countsHolders = false;
  const XiResScriptVariable variable = Variable("o", ObjectType(order.Get()));
  variable->Initialise(*scope);
  EXPECT_EQ(ObjectOf(variable->GetValue())->holders, 0);
}

TEST_F(XiResScriptVariableTest, InitialiseConstructsWithTheObjectName) {
  const XiResScriptVariable variable = Variable("o", ObjectType(order.Get()));
  // The test keeps a handle of its own so that it can still ask the node for its releases after
  // the start.
  const XiHandle<TestCall> construction(new TestCall("Order"));
  variable->SetConstruction(XiExpr(construction.Get()));
  variable->SetObjectNameExpression(Text("first order"));
  variable->Initialise(*scope);
  // The value of the name expression reaches the construct call. A single entry also shows that
  // the object which came with the type was not logged as a construction.
  EXPECT_EQ(Log(), std::vector<std::string>({"construct Order with first order"}));
  // The scope given to Initialise becomes the parent of the class's own scope, so a search can go
  // on outwards from there.
  EXPECT_EQ(order->thisScope->GetParent(), scope.Get());
  EXPECT_EQ(construction->releases, 1);
}

TEST_F(XiResScriptVariableTest, InitialiseOfAClassTypedVariableDropsItsObject) {
  const XiResScriptVariable variable = Variable("o", ObjectType(order.Get()));
  // Set after the value was made, so there is an object to drop. Without the flag, Initialise
  // would hold that object.
  variable->SetClassTyped(true);
  variable->Initialise(*scope);
  EXPECT_FALSE(variable->GetValue()->GetObjectValue());
}

TEST_F(XiResScriptVariableTest, InitialiseConstructsEveryObjectOfAnArray) {
  const XiResScriptVariable variable = Variable("list", ArrayType(ArrayType(ObjectType(order.Get()), 2), 2));
  variable->Initialise(*scope);
  // Nested arrays are walked down to their innermost elements: 2 times 2 gives four calls.
  EXPECT_EQ(Log(), std::vector<std::string>(4, "construct Order"));
}

TEST_F(XiResScriptVariableTest, ClearReleasesHeldObjects) {
  const XiResScriptVariable single = Variable("o", ObjectType(order.Get()));
  single->Clear();
  const XiResScriptVariable array = Variable("list", ArrayType(ObjectType(order.Get()), 3));
  array->Clear();
  // One release for the single object and three for the array. None of these was started, so Clear
  // also releases objects whose holder count is 0.
  EXPECT_EQ(Log(), std::vector<std::string>(4, "release Order"));
}

TEST_F(XiResScriptVariableTest, AdjustObjectHoldersCountsBothWays) {
  const XiResScriptVariable variable = Variable("o", ObjectType(order.Get()));
  // The object was never started, so its count begins at 0 and goes to 1, 2 and back to 1.
  variable->AdjustObjectHolders(true);
  variable->AdjustObjectHolders(true);
  variable->AdjustObjectHolders(false);
  EXPECT_EQ(ObjectOf(variable->GetValue())->holders, 1);
}

TEST_F(XiResScriptVariableTest, CloneGivesANewValueAndNoDefault) {
  const XiResScriptVariable classTyped = Variable("o", ObjectType(order.Get()));
  classTyped->SetClassTyped(true);
  classTyped->SetByReference(true);
  // A definition would refuse this as a construction because it is no call. Here it serves to show
  // that the clone shares the expression node.
  classTyped->SetConstruction(Long(1));
  classTyped->SetDefault(XiValue());
  const auto holding = XiResScriptVariable::Cast(classTyped->Clone());
  ASSERT_TRUE(holding);
  // The source has an object at this point; being class typed is what keeps the clone from getting
  // one.
  EXPECT_FALSE(holding->GetValue()->GetObjectValue());
  EXPECT_TRUE(holding->IsClassTyped());
  EXPECT_TRUE(holding->IsByReference());
  EXPECT_EQ(holding->GetConstruction().Get(), classTyped->GetConstruction().Get());
  EXPECT_FALSE(holding->GetDefault());

  classTyped->GetValue()->SetObjectValue(XiValueObject());
  const auto empty = XiResScriptVariable::Cast(classTyped->Clone());
  EXPECT_FALSE(empty->GetValue()->GetObjectValue());
  // Neither clone constructed or released anything through the class, so cloning leaves no trace
  // in the log.
  EXPECT_TRUE(Log().empty());

  const XiResScriptVariable plainObject = Variable("p", ObjectType(order.Get()));
  const XiVariable fresh = plainObject->Clone();
  // Without the class-typed flag, a clone gets an object at once, and it is a new one, not the
  // source's.
  EXPECT_TRUE(fresh->GetValue()->GetObjectValue());
  EXPECT_NE(fresh->GetValue()->GetObjectValue().Get(), plainObject->GetValue()->GetObjectValue().Get());

  const XiResScriptVariable number = Variable("n", TypeOfCode(XiTypeCode::LongInt));
  (void)number->SetValue(XiValue::InitFromLong(7));
  const XiVariable copy = number->Clone();
  EXPECT_NE(copy->GetValue().Get(), number->GetValue().Get());
  // The 7 is not carried over: a clone has a new value that reads as 0 and shares the type object
  // with the source.
  EXPECT_EQ(copy->GetValue().AsLong(), 0);
  EXPECT_EQ(copy->GetValue()->GetType().Get(), number->GetValue()->GetType().Get());
}

TEST_F(XiResScriptVariableTest, DefaultsAreCopiesInTheVariablesType) {
  const XiResScriptVariable variable = Variable("n", TypeOfCode(XiTypeCode::LongInt));
  const XiValue given = XiValue::InitFromText("42");
  // The text "42" is converted to the variable's type and stored as a separate value, so the
  // default reads as the number 42.
  variable->SetDefault(given);
  ASSERT_TRUE(variable->GetDefault());
  EXPECT_NE(variable->GetDefault().Get(), given.Get());
  EXPECT_EQ(variable->GetDefault()->GetTypeCode(), XiTypeCode::LongInt);
  (void)variable->SetValue(XiValue::InitFromLong(1));
  variable->ResetToDefault();
  EXPECT_EQ(variable->GetValue().AsLong(), 42);

  const XiResScriptVariable plain = Variable("p", TypeOfCode(XiTypeCode::LongInt));
  (void)plain->SetValue(XiValue::InitFromLong(1));
  // With no default to go back to, the reset gives null and does not keep the 1.
  plain->ResetToDefault();
  EXPECT_TRUE(plain->GetValue()->IsNull());
}

TEST_F(XiResScriptVariableTest, ShrinkingLiveObjectsReleasesTheDroppedOnesFirst) {
  const XiResScriptVariable variable = Variable("list", ArrayType(ObjectType(order.Get()), 5));
  // The start gives each object a holder, which makes the array count as live; ResizeArray leaves
  // unheld objects alone.
  variable->Initialise(*scope);
  // These handles keep the dropped objects alive, so their counts can be read after the resize.
  std::array<XiValueObject, 5> objects;
  for (int32_t index = 0; index < 5; ++index)
    objects[index] = variable->GetValue()->GetArrayElement(index)->GetObjectValue();
  // The start logged five constructions; clearing them leaves just what the resize does.
  Log().clear();
  const int32_t sizes[] = {3};
  variable->ResizeArray(sizes);
  EXPECT_EQ(Log(), std::vector<std::string>(2, "release Order"));
  EXPECT_EQ(variable->GetValue()->GetCount(), 3);
  // Shrinking from 5 to 3 keeps indexes 0 to 2. Index 2 is the last one kept and retains its
  // holder, while 3 and 4 are released down to 0.
  EXPECT_EQ(AsObject(*objects[2]).holders, 1);
  EXPECT_EQ(AsObject(*objects[3]).holders, 0);
  EXPECT_EQ(AsObject(*objects[4]).holders, 0);
}

TEST_F(XiResScriptVariableTest, GrowingLiveObjectsConstructsOnlyTheNewOnes) {
  const XiResScriptVariable variable = Variable("list", ArrayType(ObjectType(order.Get()), 3));
  variable->Initialise(*scope);
  Log().clear();
  const int32_t sizes[] = {5};
  variable->ResizeArray(sizes);
  // Growing from 3 to 5 constructs two objects. Element 0 still has one holder afterwards, so the
  // old ones are not started a second time.
  EXPECT_EQ(Log(), std::vector<std::string>(2, "construct Order"));
  ASSERT_EQ(variable->GetValue()->GetCount(), 5);
  EXPECT_EQ(ObjectOf(variable->GetValue()->GetArrayElement(0))->holders, 1);
  EXPECT_EQ(ObjectOf(variable->GetValue()->GetArrayElement(4))->holders, 1);
}

TEST_F(XiResScriptVariableTest, ResizingObjectsNobodyHoldsTouchesNoObject) {
  const XiResScriptVariable variable = Variable("list", ArrayType(ObjectType(order.Get()), 3));
  const int32_t sizes[] = {1};
  // Initialise was not called, so no object has a holder. Two objects go, yet no release is
  // logged.
  variable->ResizeArray(sizes);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(variable->GetValue()->GetCount(), 1);
}

TEST_F(XiResScriptVariableTest, ResizesEveryDimension) {
  const XiResScriptVariable variable =
      Variable("grid", ArrayType(ArrayType(TypeOfCode(XiTypeCode::LongInt), 2), 2));
  // Sizes run from the outermost dimension inwards: 3 rows of 4. Rows 0 and 1 grow from 2
  // elements, while row 2 is new and must get the same length.
  const int32_t sizes[] = {3, 4};
  variable->ResizeArray(sizes);
  const XiValue grid = variable->GetValue();
  ASSERT_EQ(grid->GetCount(), 3);
  for (int32_t row = 0; row < 3; ++row)
    EXPECT_EQ(grid->GetArrayElement(row)->GetCount(), 4) << row;
}

TEST_F(XiResScriptVariableTest, ResizingAnEmptyArrayTreatsItsObjectsAsNotLive) {
  const XiResScriptVariable variable = Variable("list", ArrayType(ObjectType(order.Get()), 0));
  const int32_t sizes[] = {2};
  // An array of length 0 has no element whose holder could show that it is live, so the two new
  // objects are made without being constructed.
  variable->ResizeArray(sizes);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(variable->GetValue()->GetCount(), 2);
}

TEST_F(XiResScriptVariableTest, ArraysDifferingOnlyInTheFirstElementAreUnequal) {
  const XiValueType type = ArrayType(TypeOfCode(XiTypeCode::LongInt), 3);
  const XiValue a = XiValue::InitOfType(type);
  const XiValue b = XiValue::InitOfType(type);
  for (int32_t index = 0; index < 3; ++index) {
    a->GetArrayElement(index).CopyFrom(XiValue::InitFromLong(index));
    b->GetArrayElement(index).CopyFrom(XiValue::InitFromLong(index));
  }
  EXPECT_TRUE(V::ValuesEqual(a, b));
  // The first element changes from 0 to 9 and the others stay equal, so a comparison that left out
  // index 0 would wrongly find the arrays the same.
  b->GetArrayElement(0).CopyFrom(XiValue::InitFromLong(9));
  EXPECT_FALSE(V::ValuesEqual(a, b));
}

TEST_F(XiResScriptVariableTest, CollectsChangedVariablesAgainstASnapshot) {
  struct Case {
    const char* label;
    XiValueType type;
    void (*change)(const XiValue& value);
    bool changed;
  };
  // An object and its clone are different objects, so "unchanged member" passes only if objects
  // are compared by their members and not by identity.
  const Case cases[] = {
      {"unchanged number", TypeOfCode(XiTypeCode::LongInt), [](const XiValue&) {}, false},
      {"changed number", TypeOfCode(XiTypeCode::LongInt),
       [](const XiValue& value) { XiValue(value).CopyFrom(XiValue::InitFromLong(3)); }, true},
      {"changed element", ArrayType(TypeOfCode(XiTypeCode::LongInt), 2),
       [](const XiValue& value) { value->GetArrayElement(1).CopyFrom(XiValue::InitFromLong(3)); }, true},
      {"changed member", ObjectType(order.Get()),
       [](const XiValue& value) { ObjectOf(value)->Member("total").CopyFrom(XiValue::InitFromLong(3)); },
       true},
      {"unchanged member", ObjectType(order.Get()), [](const XiValue&) {}, false},
  };
  for (const Case& c : cases) {
    const XiResScriptVariable variable = Variable("v", c.type);
    // A clone takes the type but not the current value. It can serve as a snapshot here because
    // the variable is still in its starting state.
    const XiVariable snapshot = variable->Clone();
    c.change(variable->GetValue());
    XiVariableList list;
    EXPECT_EQ(variable->CollectIfChanged(list, *snapshot), c.changed) << c.label;
    EXPECT_EQ(list.Contains(variable.Get()), c.changed) << c.label;
  }
}

TEST_F(XiResScriptVariableTest, ObjectHeldAgainstNoneIsChanged) {
  const XiResScriptVariable variable = Variable("o", ObjectType(order.Get()));
  const XiVariable snapshot = variable->Clone();
  // An object on one side alone counts as a change, whatever its members; with none on either
  // side, the values are equal.
  snapshot->GetValue()->SetObjectValue(XiValueObject());
  XiVariableList list;
  EXPECT_TRUE(variable->CollectIfChanged(list, *snapshot));
  variable->GetValue()->SetObjectValue(XiValueObject());
  XiVariableList none;
  EXPECT_FALSE(variable->CollectIfChanged(none, *snapshot));
}

TEST_F(XiResScriptVariableTest, ClassOfAMemberOfItsOwnClassMakesItsObjectsOnce) {
  const XiHandle<TestClass> node(new TestClass("Node"));
  DefinitionReader reader({Name(1004, "next"), Name(1042, "Node")}, errors);
  const XiResVariableContext nodeScope(new XiResVariableContextImp);
  // The class has to be in the scope before "next" is read, or its class name would not be found.
  ASSERT_TRUE(nodeScope->AddClass(XiResClassDef(node.Get())));
  ASSERT_TRUE(node->members->AddVariable(V::ReadDefinition(*reader, nodeScope)));
  // Each object clones the class's members: a class-typed clone makes no object.
  const XiValue value = XiValue::InitOfType(ObjectType(node.Get()));
  ASSERT_NE(ObjectOf(value), nullptr);
  // An object here would clone "next" for itself, make another object and so on without end.
  EXPECT_FALSE(ObjectOf(value)->Member("next")->GetObjectValue());
}

TEST_F(XiResScriptVariableTest, ComparesObjectsThatReachThemselves) {
  const XiHandle<TestClass> node(new TestClass("Node"));
  const XiResScriptVariable items = Variable("items", ArrayType(ObjectType(node.Get()), 1));
  // Set before the variable joins the class, so that each Node clones it without making further
  // Nodes.
  items->SetClassTyped(true);
  // The array made from the type holds a Node already; this replaces it with one whose element has
  // no object.
  items->SetValueHandle(XiValue::InitNullOfType(items->GetValue()->GetType(), true));
  ASSERT_TRUE(node->members->AddVariable(items));
  const XiValue a = XiValue::InitOfType(ObjectType(node.Get()));
  const XiValue b = XiValue::InitOfType(ObjectType(node.Get()));
  // Each object now contains itself, so a comparison that simply followed members would not come
  // to an end.
  ObjectOf(a)->Member("items")->GetArrayElement(0)->SetObjectValue(a->GetObjectValue());
  ObjectOf(b)->Member("items")->GetArrayElement(0)->SetObjectValue(b->GetObjectValue());
  EXPECT_TRUE(V::ValuesEqual(a, b));
  // The marker must be back at 0 after the comparison, so that the next one does not take the
  // object for one already being visited.
  EXPECT_EQ(a->GetObjectValue()->GetBusyMarker(), 0u);
  // Break the cycles so the objects can go.
  ObjectOf(a)->Member("items")->GetArrayElement(0)->SetObjectValue(XiValueObject());
  ObjectOf(b)->Member("items")->GetArrayElement(0)->SetObjectValue(XiValueObject());
}

} // namespace

}  // namespace xiresscriptvariabletest
