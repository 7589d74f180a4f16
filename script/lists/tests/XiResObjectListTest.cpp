// ObjectList and ObjectListIter as scripts use them: declared as built-in
// classes, constructed, filled, walked and emptied, with the holders they
// keep on the objects they refer to.
#include "script/lists/XiExprObjectList.h"
#include "script/lists/XiResObjectList.h"
#include "script/actions/XiResActionValueAssign.h"
#include "script/XiResClassDef.h"
#include "script/XiResScriptHooks.h"
#include "script/tests/ResourceTreeSupport.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace xiresobjectlisttest {

namespace {

using namespace scripttext;
using resourcetree::Tree;

//! A method or constructor declaration under the class with expression
//! parameters (name, id).
void DeclareMethod(Tree& classNode, int32_t element, const char* name,
             const std::vector<std::pair<const char*, int16_t>>& parameters) {
  // A method or constructor becomes a child element of the class node, and its parameters become
  // children of that element in the order given, so the tree can be built in one pass.
  Tree method = classNode.Open(element);
  // Constructors are declared with a null name and so carry no name element; the two constructors
  // of a class here differ by their parameters alone.
  if (name)
    method.Name(XiResBuiltInClassFunctionDefImp::kNameId, name);
  for (const auto& [parameter, id] : parameters)
    method.Open(XiResBuiltInClassFunctionDefImp::kParameterId).Name(2, parameter).Short(3, id).Keyword(4, 17);
}

// Parameter id of "object" in Add, ReplaceObject, Delete and both GetObject methods; the list and
// the cursor declare it alike.
constexpr int16_t kObject = 1911;
constexpr int16_t kIndex = 1913;

// Fixture that declares the two list classes in the root scope, runs a script text there and then
// reads the results back from root variables and holder counts. The scripts leave their answers in
// the integers r, s and n, often packing two answers into one number as tens and units, so a
// single comparison tells which of them went wrong.
class ObjectListTest : public ScriptTextTest {
protected:
  void SetUp() override {
    ScriptTextTest::SetUp();
    XiResActionValueAssignImp::Register();
    XiResScriptClassDefImp::Install();
    // Clearing has to come before the two registrations, which it would otherwise undo.
    ClearClassMakers();
    RegisterObjectListClass();
    RegisterObjectListIterClass();
    // The scripts rely on these starting at 0: the cursor test, for one, builds r and n up without
    // setting them first.
    for (const char* counter : {"r", "s", "n"})
      Declare(counter, 0);
    // Comes last because reading the declarations makes the classes, for which the makers
    // registered above must be in place.
    DeclareLists();
  }
  void TearDown() override {
    // The statements of the script go first, while the class makers and hooks they ran with are
    // still installed.
    statements_.clear();
    ClearClassMakers();
    // A default-constructed table replaces the installed hooks, so that nothing set up for this
    // test carries over into the next.
    XiResScriptHooks::Installed() = XiResScriptHooks::Table();
    ScriptTextTest::TearDown();
  }

  //! The two classes as a script definition declares them, read into the root scope.
  void DeclareLists() {
    Tree root = Tree::Root();
    Tree list = root.Open(51);
    // The kind selects the native class behind the declaration; the name is what scripts write in
    // Construction.
    list.Short(XiResBuiltInClassDefImp::kKindId, XiResObjectListClassDefImp::kKind)
        .Name(XiResBuiltInClassDefImp::kNameId, "ObjectList");
    DeclareMethod(list, XiResBuiltInClassDefImp::kMethodId, "Add", {{"object", kObject}});
    DeclareMethod(list, XiResBuiltInClassDefImp::kMethodId, "ReplaceObject", {{"index", kIndex}, {"object", kObject}});
    DeclareMethod(list, XiResBuiltInClassDefImp::kMethodId, "Delete", {{"object", kObject}});
    DeclareMethod(list, XiResBuiltInClassDefImp::kMethodId, "Clear", {});
    DeclareMethod(list, XiResBuiltInClassDefImp::kMethodId, "GetObject", {{"index", kIndex}, {"object", kObject}});
    DeclareMethod(list, XiResBuiltInClassDefImp::kMethodId, "GetCount", {});
    // Declared for scripts to name, yet not a method the list carries out;
    // AMethodTheClassDoesNotHaveMakesNoCall depends on this declaration.
    DeclareMethod(list, XiResBuiltInClassDefImp::kMethodId, "Unknown", {});
    DeclareMethod(list, XiResBuiltInClassDefImp::kConstructorId, nullptr, {{"copy", 1912}});
    DeclareMethod(list, XiResBuiltInClassDefImp::kConstructorId, nullptr, {});
    Tree cursor = root.Open(51);
    cursor.Short(XiResBuiltInClassDefImp::kKindId, XiResObjectListIterClassDefImp::kKind)
        .Name(XiResBuiltInClassDefImp::kNameId, "ObjectListIter");
    for (const char* name : {"Head", "Next", "GetCounters", "Valid"})
      DeclareMethod(cursor, XiResBuiltInClassDefImp::kMethodId, name, {});
    DeclareMethod(cursor, XiResBuiltInClassDefImp::kMethodId, "GetObject", {{"object", kObject}});
    DeclareMethod(cursor, XiResBuiltInClassDefImp::kConstructorId, nullptr, {{"list", 1633}});
    DeclareMethod(cursor, XiResBuiltInClassDefImp::kConstructorId, nullptr, {});
    const XiResource reader(new XiResourceImp(root.Node(), readErrors_));
    // One pass for each of the two class elements. A failed assertion leaves only this helper, but
    // googletest then skips the test body, since the fatal failure happened during SetUp.
    while (reader->Next())
      ASSERT_TRUE(MakeBuiltInClass(*reader, root_));
    ASSERT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadMessages());
  }

  //! Loads the script after the item class and three items a, b, c; runs it.
  bool Run(const std::string& script) {
    // The constructor with the empty body lets Item { } be constructed. As a, b and c are each
    // held by their own variable, a holder count of 1 is the baseline in the tests, and anything
    // above it comes from lists or other variables.
    const std::string text =
        "Class { Name( Item ) Member { Name( v ) Type( LongInt ) } Constructor { Body { } } }\n"
        "Object { Name( a ) Construction( Item { } ) }\nObject { Name( b ) Construction( Item { } ) }\n"
        "Object { Name( c ) Construction( Item { } ) }\n" + script;
    return LoadStartAndRun(text);
  }
  // Follows the variable to the object it refers to at the moment, so the answer for one name can
  // change after a GetObject into it.
  XiResScriptObjectImp* ObjectOf(const char* name) const {
    return ScriptObjectOf(root_->FindVariable(name)->GetValue());
  }
  XiResObjectListObjectImp* ListOf(const char* name) const {
    return ObjectListOf(root_->FindVariable(name)->GetValue());
  }
  std::string TextOf(const char* name) const {
    return root_->FindVariable(name)->GetValue().AsString().GetText();
  }
};

TEST_F(ObjectListTest, AddCountsAndDeleteRemovesOnlyTheFirstElementOfAnObject) {
  ASSERT_TRUE(Run("Object { Name( l ) Construction( ObjectList { } ) }\n"
                  "Do( r = l.GetCount { } )\n"
                  "Do( l.Add { object( a ) } )\nDo( l.Add { object( a ) } )\n"
                  "Do( s = l.GetCount { } * 10 )\n"
                  "Do( n = l.Delete { object( a ) } )\n"
                  "Do( s = s + l.GetCount { } )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  EXPECT_EQ(ValueOf("r"), 0);
  // Two elements times 10 give 20, and the one left after Delete makes 21; a Delete that took both
  // would leave 20.
  EXPECT_EQ(ValueOf("s"), 21);
  EXPECT_EQ(ValueOf("n"), 1);
  ASSERT_NE(ListOf("l"), nullptr);
  EXPECT_EQ(ListOf("l")->GetCount(), 1);
  // The variable and the remaining element hold a.
  EXPECT_EQ(ObjectOf("a")->GetHolderCount(), 2);
}

TEST_F(ObjectListTest, ReplaceAndGetOutsideTheListAnswerFalseAndChangeNothing) {
  ASSERT_TRUE(Run("Object { Name( l ) Construction( ObjectList { } ) }\n"
                  "Object { Name( t ) Construction( Item { } ) }\n"
                  "Do( a.v = 7 )\nDo( b.v = 8 )\n"
                  "Do( l.Add { object( a ) } )\n"
                  "Do( r = l.ReplaceObject { index( 1 ) object( b ) } )\n"
                  "Do( r = r * 10 + l.GetObject { index( 1 ) object( t ) } )\n"
                  "Do( s = l.ReplaceObject { index( 0 ) object( b ) } )\n"
                  "Do( s = s * 10 + l.GetObject { index( 0 ) object( t ) } )\n"
                  "Do( n = t.v )\n"));
  // The list holds one element, so index 1 is the first past the end; such an index is answered
  // with false and not reported as an error.
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  // A true answer from ReplaceObject would show as 10 and one from GetObject as 1.
  EXPECT_EQ(ValueOf("r"), 0);
  EXPECT_EQ(ValueOf("s"), 11);
  EXPECT_EQ(ValueOf("n"), 8); // t now refers to b
  // Replacing element 0 let go of a, which leaves its variable.
  EXPECT_EQ(ObjectOf("a")->GetHolderCount(), 1);
  // Held by its variable, by element 0 of the list and by t.
  EXPECT_EQ(ObjectOf("b")->GetHolderCount(), 3);
  // GetObject makes the variable refer to the very object in the list; it does not copy members
  // into the Item that t held before.
  EXPECT_EQ(ObjectOf("t"), ObjectOf("b"));
}

TEST_F(ObjectListTest, ClearLetsGoOfEveryObject) {
  ASSERT_TRUE(Run("Object { Name( l ) Construction( ObjectList { } ) }\n"
                  "Do( l.Add { object( a ) } )\nDo( l.Add { object( b ) } )\n"
                  "Do( r = l.Clear { } )\nDo( s = l.GetCount { } )\n"
                  "Do( n = l.Delete { object( a ) } )\n"));
  EXPECT_EQ(ValueOf("r"), 1);
  EXPECT_EQ(ValueOf("s"), 0);
  // Deleting an object the list does not hold answers 0.
  EXPECT_EQ(ValueOf("n"), 0);
  EXPECT_EQ(ObjectOf("a")->GetHolderCount(), 1);
  EXPECT_EQ(ObjectOf("b")->GetHolderCount(), 1);
}

// The loop also breaks once n reaches 10, so a cursor that never runs off the end fails the test
// instead of hanging it.
TEST_F(ObjectListTest, ACursorWalksTheListAndTellsItsCounters) {
  ASSERT_TRUE(Run("Object { Name( l ) Construction( ObjectList { } ) }\n"
                  "Do( a.v = 1 )\nDo( b.v = 2 )\nDo( c.v = 3 )\n"
                  "Do( l.Add { object( a ) } )\nDo( l.Add { object( b ) } )\nDo( l.Add { object( c ) } )\n"
                  "Object { Name( i ) Construction( ObjectListIter { list( l ) } ) }\n"
                  "Object { Name( t ) Construction( Item { } ) }\n"
                  "While { Break( n >= 10 || !i.Valid { } ) Do( n += 1 )\n"
                  "        Do( i.GetObject { object( t ) } ) Do( r = r * 10 + t.v ) Do( i.Next { } ) }\n"
                  "Do( s = i.Valid { } * 10 )\nDo( i.Head { } )\nDo( s = s + i.Valid { } )\n"
                  "Do( i.Next { } )\nDo( i.Next { } )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  // The values are appended as digits in list order: 1, then 12, then 123.
  EXPECT_EQ(ValueOf("r"), 123);
  EXPECT_EQ(ValueOf("n"), 3);
  // Valid answers 0 past the end, giving 0 * 10, and 1 again after Head, so the sum is 1.
  EXPECT_EQ(ValueOf("s"), 1);
  auto* cursor = ObjectListIterOf(root_->FindVariable("i")->GetValue());
  ASSERT_NE(cursor, nullptr);
  // Head went back to index 0 and two calls of Next lead to index 2, the last element.
  EXPECT_STREQ(cursor->GetCounters().GetText(), "array size is 3 index is 2");
  // The list: its variable and the cursor.
  EXPECT_EQ(ListOf("l")->GetHolderCount(), 2);
}

TEST_F(ObjectListTest, TheCopyConstructorAndAssignmentAppendTheOtherListsElements) {
  ASSERT_TRUE(Run("Object { Name( l ) Construction( ObjectList { } ) }\n"
                  "Object { Name( k ) Construction( ObjectList { } ) }\n"
                  "Function { Name( Copy ) Body {\n"
                  "  Object { Name( m ) Construction( ObjectList { copy( l ) } ) }\n"
                  "  Do( s = m.GetCount { } ) } }\n"
                  "Do( l.Add { object( a ) } )\nDo( l.Add { object( b ) } )\n"
                  "Do( Copy { } )\n"
                  "Do( k.Add { object( c ) } )\nDo( k = l )\n"
                  "Do( r = k.GetCount { } )\n"));
  EXPECT_TRUE(ActionMessages().empty()) << ::testing::PrintToString(ActionMessages());
  // The body of Copy runs at its call, after both Adds, so m is built from a list of two although
  // the function is written above them.
  EXPECT_EQ(ValueOf("s"), 2);
  // The assignment gives k a new list with l's elements; its old list let go of c.
  EXPECT_EQ(ValueOf("r"), 2);
  // a: its variable and the lists l and k (m is gone with the call).
  EXPECT_EQ(ObjectOf("a")->GetHolderCount(), 3);
  EXPECT_EQ(ObjectOf("c")->GetHolderCount(), 1);
}

TEST_F(ObjectListTest, ListsAndCursorsNeverCompareAndClonesStartEmpty) {
  ASSERT_TRUE(Run("Object { Name( l ) Construction( ObjectList { } ) }\n"
                  "Do( l.Add { object( a ) } )\n"
                  "Object { Name( i ) Construction( ObjectListIter { list( l ) } ) }\n"
                  "Do( i.Next { } )\n"));
  XiResObjectListObjectImp* list = ListOf("l");
  ASSERT_NE(list, nullptr);
  // Even a list compared with itself is not comparable, so a comparison cannot be used to test for
  // the same list.
  EXPECT_EQ(list->CompareObject(*list, 1), kNotComparable);
  const XiValueObject clone = list->CloneObject();
  // The kind is checked before the static_cast below, which checks nothing itself.
  ASSERT_TRUE(clone && clone->IsKindOf(XiResObjectListObjectImp::StaticClassId()));
  // The source holds a at this point, so 0 shows that a clone takes over no elements.
  EXPECT_EQ(static_cast<XiResObjectListObjectImp&>(*clone).GetCount(), 0);
  auto* cursor = ObjectListIterOf(root_->FindVariable("i")->GetValue());
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->CompareObject(*cursor, 1), kNotComparable);
  // Next moved off the single element: an index equal to the size means the cursor stands past the
  // end.
  EXPECT_STREQ(cursor->GetCounters().GetText(), "array size is 1 index is 1");
  const XiValueObject cursorClone = cursor->CloneObject();
  // The clone takes over neither the list nor the position of its source, which stood at index 1
  // of a list of 1.
  EXPECT_STREQ(static_cast<XiResObjectListIterObjectImp&>(*cursorClone).GetCounters().GetText(),
               "array size is 0 index is 0");
}

TEST_F(ObjectListTest, LettingGoOfTheLastHolderReleasesTheElements) {
  ASSERT_TRUE(Run("Object { Name( l ) Construction( ObjectList { } ) }\n"
                  "Do( l.Add { object( a ) } )\nDo( l.Add { object( b ) } )\n"));
  // Its variable and the list element; the drop to 1 further down is therefore the element letting
  // go.
  ASSERT_EQ(ObjectOf("a")->GetHolderCount(), 2);
  XiResObjectListObjectImp* list = ListOf("l");
  ASSERT_NE(list, nullptr);
  list->ReleaseHolder();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(ObjectOf("a")->GetHolderCount(), 1);
  EXPECT_EQ(ObjectOf("b")->GetHolderCount(), 1);
}

TEST_F(ObjectListTest, AMethodTheClassDoesNotHaveMakesNoCall) {
  ASSERT_TRUE(Run("Object { Name( l ) Construction( ObjectList { } ) }\nDo( r = 5 )\nDo( r = l.Unknown { } )\n"));
  // The 5 is set beforehand so that a call yielding 0 or 1 would show: without a call the
  // assignment leaves r as it was.
  EXPECT_EQ(ValueOf("r"), 5);
}

TEST_F(ObjectListTest, ACursorNotAttachedWalksAnEmptyList) {
  ASSERT_TRUE(Run("Object { Name( i ) Construction( ObjectListIter { } ) }\n"
                  "Object { Name( t ) Construction( Item { } ) }\n"
                  "Do( r = i.Valid { } * 10 + i.GetObject { object( t ) } )\nDo( i.Next { } )\n"));
  EXPECT_EQ(ValueOf("r"), 0);
  auto* cursor = ObjectListIterOf(root_->FindVariable("i")->GetValue());
  ASSERT_NE(cursor, nullptr);
  // Next advances the index even with no elements to walk, so the index alone does not tell
  // whether the cursor stands on an element; Valid does.
  EXPECT_STREQ(cursor->GetCounters().GetText(), "array size is 0 index is 1");
}

} // namespace

}  // namespace xiresobjectlisttest
