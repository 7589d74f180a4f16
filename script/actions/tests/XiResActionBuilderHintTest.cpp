/*
 * Tests the pair of actions that write and read named hints in a form's tree. Both find their
 * writer or reader through a number, which the fixture obtains by registering one and gives back
 * at the end. A read uses its variable in two ways: the text in it says which value was handed out
 * last, and the next value is put in its place. Starting from an empty text and repeating the read
 * until it answers false therefore walks through a hint's values, which is what Walk does.
 */
#include "script/actions/XiResActionBuilderHint.h"

#include "script/tests/ProjectActionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xiresactionbuilderhinttest {

namespace {

using namespace projecttest;

constexpr int32_t kName = XiResNodeWriter::kHintNameId;
constexpr int32_t kValue = XiResNodeWriter::kHintValueId;
constexpr int32_t kHandle = 1050;

class XiResActionBuilderHintTest : public ProjectActionTest {
protected:
  // The registered numbers are kept outside the fixture, so those a test has made are removed here
  // and cannot be found by the next one.
  void TearDown() override {
    for (const int32_t number : writers_)
      RemoveWriterHandle(FindWriterHandle(number));
    for (const int32_t number : readers_)
      RemoveReaderHandle(FindReaderHandle(number));
    ProjectActionTest::TearDown();
  }

  //! A registered writer of a new Form tree; its number.
  int32_t NewWriter() {
    // The writer passes into the registration; tests that need it again get it back through its
    // number.
    const int32_t number = NewWriterHandle(XiResProject(), XiString("Form1"),
                                           std::make_unique<XiResNodeWriter>(form_.Root()));
    writers_.push_back(number);
    return number;
  }
  //! A registered reader over the tree; its number.
  int32_t NewReader(const XiResNode& root) {
    // The reader gets an error sink of its own, so what it reports does not show up in ReadErrors.
    const int32_t number =
        NewReaderHandle(XiResProject(), XiResource(new XiResourceImp(root, XiError(new XiErrorImp()))));
    readers_.push_back(number);
    return number;
  }
  //! A finished Form tree whose hints hold the values under the names, in order.
  XiResNode TreeWithHints(const std::vector<std::pair<const char*, const char*>>& hints) {
    XiResNodeWriter writer(form_.Root());
    // Pairs with the same name end up in one hint with several values, in the order given: Fields
    // a and Fields b make a single hint holding a, b.
    for (const auto& [name, value] : hints)
      EXPECT_TRUE(writer.SetHint(XiString(name), XiString(value)));
    writer.Finish();
    return writer.GetRoot();
  }

  bool Write(const char* name, const char* value, int32_t writer) {
    return RunNode(ActionNode(XiResActionBuilderHintWriteImp::kId)
                       .Arg(kName, Text(name))
                       .Arg(kValue, Text(value))
                       .Arg(kHandle, Long(writer)));
  }
  XiResAction ReadAction(const char* name, int32_t reader) {
    // The value argument is a variable and not a text, because the read both looks at it and
    // writes to it.
    return Make(ActionNode(XiResActionBuilderHintReadImp::kId)
                    .Arg(kName, Text(name))
                    .Arg(kValue, Id("v"))
                    .Arg(kHandle, Long(reader)));
  }
  //! Reads from the empty text until the read answers false: every value
  //! handed out; the read is stopped after a bound of calls.
  std::vector<std::string> Walk(const char* name, int32_t reader) {
    // The empty text is what makes the first read start at the first value.
    DeclareText("v", "");
    const XiResAction action = ReadAction(name, reader);
    std::vector<std::string> values;
    for (int32_t call = 0; call < 20 && RunBool(action); ++call)
      values.push_back(TextOf("v"));
    return values;
  }

  std::vector<int32_t> writers_;
  std::vector<int32_t> readers_;
};

TEST_F(XiResActionBuilderHintTest, ReadYieldsTheValuesInOrderThenNull) {
  const int32_t reader = NewReader(TreeWithHints({{"Fields", "a"}, {"Fields", "b"}, {"Fields", "c"}}));
  EXPECT_EQ(Walk("Fields", reader), (std::vector<std::string>{"a", "b", "c"}));
  // The fourth read finds nothing after c, answers false and sets the variable to null. This
  // differs from a read that never finds its place, which leaves the variable alone.
  EXPECT_TRUE(VariableValue("v")->IsNull());
}

TEST_F(XiResActionBuilderHintTest, RepeatedValuesDoNotSendTheWalkBack) {
  const int32_t reader = NewReader(TreeWithHints(
      {{"Fields", "a"}, {"Fields", "b"}, {"Fields", "a"}, {"Fields", "c"}}));
  // After the third read the variable holds a once more. A search by text alone would stop at the
  // first a and hand out b again, going round until the bound of calls; the read has to know which
  // of the two it gave last.
  EXPECT_EQ(Walk("Fields", reader), (std::vector<std::string>{"a", "b", "a", "c"}));
}

// A value element whose text is blank is read as its own rendering: the
// variable gets that rendering without its first and last characters, and
// the next read, which finds no such value, ends the walk.
TEST_F(XiResActionBuilderHintTest, AValueWithoutTextIsReadAsItsRenderingAndEndsTheWalk) {
  const XiResNode root = TreeWithHints({{"Fields", "a"}, {"Fields", "b"}, {"Fields", "c"}});
  const XiResNode hint = root->FindChildById(XiResNodeWriter::kHintListId)->ChildAt(0);
  // The children of the hint are its name at 0 and then the values, so index 2 is the second
  // value, b. The check of the id below guards this layout.
  const XiResNode blank = hint->ChildAt(2);
  ASSERT_EQ(blank->GetDefinition()->GetId(), kValue);
  blank->SetText(XiString("  "));
  // The rendering is taken after the text has been blanked, since it has to match what the reader
  // will meet.
  const std::string rendering = blank->ToText(0, 0).GetText();
  // With fewer than two characters the subtraction in the expected text would wrap around.
  ASSERT_GE(rendering.size(), 2U);
  const int32_t reader = NewReader(root);
  // The walk stops before c: the variable now holds the shortened rendering, and no value of the
  // hint equals it.
  EXPECT_EQ(Walk("Fields", reader), (std::vector<std::string>{"a", rendering.substr(1, rendering.size() - 2)}));
}

TEST_F(XiResActionBuilderHintTest, TheHintWrittenLastWinsAmongEqualNames) {
  // The node writer merges hints of one name, so the list is built element by element.
  XiResNodeWriter writer(form_.Root());
  ASSERT_TRUE(writer.BeginById(XiResNodeWriter::kHintListId));
  for (const char* value : {"first", "second"}) {
    ASSERT_TRUE(writer.BeginById(XiResNodeWriter::kHintEntryId));
    ASSERT_TRUE(writer.BeginById(kName));
    ASSERT_TRUE(writer.AddValue(XiValue::InitFromText("Fields")));
    ASSERT_TRUE(writer.BeginById(kValue));
    ASSERT_TRUE(writer.AddValue(XiValue::InitFromText(value)));
    (void)writer.End(XiResNodeWriter::kHintEntryId);
  }
  (void)writer.End(XiResNodeWriter::kHintListId);
  const int32_t reader = NewReader(writer.GetRoot());
  // The values of the two hints are not joined; the earlier hint is passed over as a whole.
  EXPECT_EQ(Walk("Fields", reader), (std::vector<std::string>{"second"}));
}

TEST_F(XiResActionBuilderHintTest, ReadThatFindsNothingAnswersFalseAndKeepsTheVariable) {
  const int32_t reader = NewReader(TreeWithHints({{"Fields", "a"}}));
  const int32_t bare = NewReader(TreeWithHints({}));
  const struct {
    const char* label;
    const char* name;
    const char* previous;
    int32_t reader;
  } cases[] = {
      {"a value the hint lacks", "Fields", "zz", reader},
      {"a name no hint carries", "Other", "", reader},
      {"a resource without hints", "Fields", "", bare},
      {"a reader number nobody holds", "Fields", "", 999999},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    // Each row needs its own starting text, so the variable is declared afresh.
    root_->RemoveVariable("v");
    DeclareText("v", row.previous);
    EXPECT_FALSE(RunBool(ReadAction(row.name, row.reader)));
    // The text from before must still be there, not null as at the end of a walk.
    EXPECT_EQ(TextOf("v"), row.previous);
  }
}

TEST_F(XiResActionBuilderHintTest, WriteAddsToTheWritersHintsAndTheReaderFindsThem) {
  const int32_t writer = NewWriter();
  EXPECT_TRUE(Write("Fields", "x", writer));
  EXPECT_TRUE(Write("Fields", "y", writer));
  // This is the same writer the actions reached through the number, so its tree holds what they
  // wrote.
  XiResNodeWriter& nodes = *FindWriterHandle(writer)->GetWriter();
  nodes.Finish();
  const int32_t reader = NewReader(nodes.GetRoot());
  EXPECT_EQ(Walk("Fields", reader), (std::vector<std::string>{"x", "y"}));
}

TEST_F(XiResActionBuilderHintTest, WriteWithAWriterNobodyHoldsWritesNothing) {
  const int32_t reader = NewReader(TreeWithHints({}));
  EXPECT_FALSE(Write("Fields", "x", 999999));
  EXPECT_FALSE(Write("Fields", "x", reader)); // a reader number is no writer number
}

TEST_F(XiResActionBuilderHintTest, UnusableArgumentsAnswerFalse) {
  const int32_t writer = NewWriter();
  // The writer's number is good in both calls, so the answer false must come from the arguments:
  // first a value that is left out, then a name that cannot be resolved.
  EXPECT_FALSE(RunNode(ActionNode(XiResActionBuilderHintWriteImp::kId)
                           .Arg(kName, Text("Fields"))
                           .Arg(kHandle, Long(writer))));
  EXPECT_FALSE(RunNode(ActionNode(XiResActionBuilderHintWriteImp::kId)
                           .Arg(kName, Id("undeclared"))
                           .Arg(kValue, Text("x"))
                           .Arg(kHandle, Long(writer))));
}

TEST_F(XiResActionBuilderHintTest, FunctionsHaveABooleanResultAndCloneTheirArguments) {
  const int32_t writer = NewWriter();
  const XiResAction action = Make(ActionNode(XiResActionBuilderHintWriteImp::kId)
                                      .Arg(kName, Text("Fields"))
                                      .Arg(kValue, Text("x"))
                                      .Arg(kHandle, Long(writer)));
  EXPECT_EQ(action->GetResultTypeCode(), static_cast<int32_t>(XiTypeCode::Boolean));
  const XiResAction copy = action->Clone();
  // The clone carries the arguments but has to be bound before it can run.
  copy->Bind(*root_);
  EXPECT_TRUE(RunBool(copy));
  // Passing an empty handle for the result is allowed: the action still runs and has nowhere to
  // put its answer.
  EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal); // no holder
}

} // namespace

}  // namespace xiresactionbuilderhinttest
