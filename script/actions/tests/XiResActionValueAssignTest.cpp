// The object-sharing statement: which pairs it accepts, what it reports for
// the others, and what executing it does to the objects' holders.
#include "script/actions/XiResActionValueAssign.h"

#include "script/tests/ClassTestSupport.h"

#include <gtest/gtest.h>

namespace xiresactionvalueassigntest {

namespace {

using namespace classtest;

using Action = XiResActionValueAssignImp;

class ValueAssignTest : public ClassTest {
protected:
  // Class D derives from B, which gives the tests one pair that fits in one direction only. The
  // destructor of B makes the end of an object visible to the script.
  void SetUp() override {
    ClassTest::SetUp();
    ClassBuilder classes;
    classes.Open("B").Member("x").Destructor().Close().Open("D", "B").Member("y").Close();
    Define(classes);
  }

  //! The statement "target shares source", read and bound in the root scope.
  XiResAction Statement(const char* target, const char* source, bool anyClass = false) {
    ScriptBuilder script;
    script.Open(Action::kId).Expr(Action::kSourceId, Id(source)).Expr(Action::kTargetId, Id(target));
    // The flag is written only when wanted, so the other statements test the behaviour with the
    // child absent.
    if (anyClass)
      script.Name(Action::kAnyClassId, "1");
    script.Close(Action::kId);
    // The builder writes the flag as text, so it is turned into a boolean before the statement is
    // read.
    AsBooleans(script.Root(), {Action::kAnyClassId});
    return ReadBound(script);
  }
  // The cast is unchecked: callers must pass an action read from this statement's id.
  static const Action& AsAssign(const XiResAction& action) {
    return static_cast<const Action&>(*action);
  }
  // Counts read errors that carry both the read error code and the number 763, so other reports do
  // not pass for a refusal.
  size_t Refusals() const {
    size_t count = 0;
    for (const Report& report : ReadErrors())
      count += report.message.find("763") != std::string::npos && report.code == kScriptReadErrorCode;
    return count;
  }
};

TEST_F(ValueAssignTest, TheTargetSharesTheSourcesObject) {
  XiResScriptObjectImp& source = Hold("s", "B");
  XiResScriptObjectImp& target = Hold("t", "B");
  // Keeps the object's memory valid after its last holder is gone, so its count can still be read.
  // This handle is not itself a holder, as the count of 0 below shows.
  const XiValueObject keep(&target);
  const XiResAction action = Statement("t", "s");
  ASSERT_TRUE(action);
  ASSERT_TRUE(AsAssign(action).GetAssignment());
  EXPECT_EQ(AsAssign(action).GetAssignment()->GetOperator(), XiExprOperator::ValueAssign);

  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ScriptObjectOf(ValueNamed("t")), &source);
  // The two holders are the values of s and t. Running the statement again must neither add a
  // third nor destroy anything more.
  EXPECT_EQ(source.GetHolderCount(), 2);
  EXPECT_EQ(target.GetHolderCount(), 0);
  EXPECT_EQ(ValueOf("destroyed"), 1); // the object the target held before

  (void)Run(action); // again: the target holds the source's object already
  EXPECT_EQ(source.GetHolderCount(), 2);
  EXPECT_EQ(ValueOf("destroyed"), 1);
  EXPECT_EQ(Refusals(), 0u);
}

TEST_F(ValueAssignTest, WhichPairsAreAccepted) {
  Hold("base", "B");
  Hold("derived", "D");
  Declare("number", 3);
  struct Case {
    const char* target;
    const char* source;
    bool anyClass;
    bool accepted;
  };
  // A derived object fits a base target, but the reverse needs the any-class flag. The flag lifts
  // only the class check: a number is refused on either side, even with it set.
  const Case cases[] = {
      {"base", "derived", false, true},
      {"derived", "base", false, false},
      {"derived", "base", true, true},
      {"base", "number", false, false},
      {"number", "base", true, false},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::string(entry.target) + " <- " + entry.source + (entry.anyClass ? " any" : ""));
    // Reports add up over the rows, so they are cleared to count this row's refusal alone.
    readErrorsImp_->reports.clear();
    const XiResAction action = Statement(entry.target, entry.source, entry.anyClass);
    ASSERT_TRUE(action);
    EXPECT_EQ(AsAssign(action).IsAnyClass(), entry.anyClass);
    EXPECT_EQ(AsAssign(action).GetAssignment().IsSet(), entry.accepted);
    EXPECT_EQ(Refusals(), entry.accepted ? 0u : 1u);
  }
}

// A refused statement still exists and can be run, but it changes neither the objects nor their
// holders.
TEST_F(ValueAssignTest, ARefusedOrUnboundStatementDoesNothing) {
  XiResScriptObjectImp& base = Hold("base", "B");
  XiResScriptObjectImp& derived = Hold("derived", "D");
  const XiResAction refused = Statement("derived", "base");
  (void)Run(refused);
  EXPECT_EQ(ScriptObjectOf(ValueNamed("derived")), &derived);
  EXPECT_EQ(base.GetHolderCount(), 1);

  // Cloning leaves the assignment behind even though the original was bound. The copy does nothing
  // until its own bind builds a new one.
  const XiResAction copy = Statement("base", "derived")->Clone();
  EXPECT_FALSE(AsAssign(copy).GetAssignment());
  (void)Run(copy);
  EXPECT_EQ(ScriptObjectOf(ValueNamed("base")), &base);
  copy->Bind(*root_);
  EXPECT_TRUE(AsAssign(copy).GetAssignment());
}

// The statement is only read and not bound, so the stray child gives the single report, and
// neither the unknown name s nor the absent target adds another.
TEST_F(ValueAssignTest, AnUnexpectedChildIsReported) {
  ScriptBuilder script;
  script.Open(Action::kId).Expr(Action::kSourceId, Id("s")).Name(1, "stray").Close(Action::kId);
  const XiResAction action = Read(script);
  ASSERT_TRUE(action);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("618"), std::string::npos);
}

} // namespace

}  // namespace xiresactionvalueassigntest
