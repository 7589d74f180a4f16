/*
 * Runs the script actions that open a reader on a resource tree, step through it, read values and
 * give the reader up. A reader is known to scripts by a number, and its position belongs to the
 * reader, so separate step and read actions given the same number work on the same current
 * element. The step action answers whether it reached an element and puts name, id and kind into
 * the variables n, i and k. Most tests register a reader over a tree built in memory, while a few
 * go through a project and its file. Tests record the readers they register themselves, and the
 * fixture removes them at the end.
 */
#include "script/actions/XiResActionResourceRead.h"

#include "script/tests/ProjectActionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xiresactionresourcereadtest {

namespace {

using namespace projecttest;

// These are argument ids in the action nodes. kReader is used both ways: the step, read and done
// actions get the reader's number in it, while the action that opens a resource gets the variable
// that receives the number.
constexpr int32_t kProject = 1048;
constexpr int32_t kResourceName = 1004;
constexpr int32_t kReader = 1823;
constexpr int32_t kOutName = 1058;
constexpr int32_t kOutId = 1050;
constexpr int32_t kOutKind = 1830;
constexpr int32_t kChildName = 1862;
constexpr int32_t kChildId = 1081;

//! The action id of the read of the kind.
int32_t ReadId(int32_t kind) {
  // The ids come from the registrations themselves, so the tests choose a read by kind. The first
  // match wins, and a kind without a registration gives 0.
  for (const auto& registration : XiResActionPropertyReadImp::kRegistrations) {
    if (registration.kind == kind)
      return registration.id;
  }
  return 0;
}

class XiResActionResourceReadTest : public ProjectActionTest {
protected:
  void SetUp() override {
    ProjectActionTest::SetUp();
    // The step action refers to these variables by name, so they are declared before a test makes
    // one. Their start values, an empty text and two zeros, are what a step that writes nothing
    // leaves visible.
    DeclareText("n", "");
    Declare("i", 0);
    Declare("k", 0);
  }
  // The handles live outside the fixture and would outlast the test. A test may have dropped its
  // reader already. The search then gives an empty handle, which RemoveReaderHandle has to accept.
  void TearDown() override {
    for (const int32_t number : readers_)
      RemoveReaderHandle(FindReaderHandle(number));
    ProjectActionTest::TearDown();
  }

  //! A registered reader over the tree; its number.
  int32_t NewReader(const XiResNode& root) {
    // The reader belongs to no project and has an error object of its own, so closing a project
    // does not end it.
    const int32_t number =
        NewReaderHandle(XiResProject(), XiResource(new XiResourceImp(root, XiError(new XiErrorImp()))));
    readers_.push_back(number);
    return number;
  }
  //! The step read of the reader, with its three outputs.
  XiResAction StepAction(int32_t reader) {
    return Make(ActionNode(ReadId(kReadStep))
                    .Arg(kReader, Long(reader))
                    .Arg(kOutName, Id("n"))
                    .Arg(kOutId, Id("i"))
                    .Arg(kOutKind, Id("k")));
  }
  //! One step: its answer and the outputs as "answer id name kind" ("null" for null outputs).
  std::string Step(const XiResAction& action) {
    // The action must run before the variables are fetched, as the run is what fills them. The
    // kind is read as a plain number and therefore never shows as "null".
    const bool answer = RunBool(action);
    const XiValue id = VariableValue("i");
    const XiValue name = VariableValue("n");
    return std::string(answer ? "T " : "F ") + (id->IsNull() ? "null" : std::to_string(id.AsLong())) +
           " " + (name->IsNull() ? "null" : name.AsString().GetText()) + " " +
           std::to_string(ValueOf("k"));
  }
  //! The read of the kind on the reader, optionally by child name or id.
  XiValue Read(int32_t kind, int32_t reader, const char* childName = nullptr, int32_t childId = 0) {
    // A childId of 0 stands for no id argument, and a null childName for no name argument. With
    // neither, the read applies to the reader's current element.
    ActionNode node(ReadId(kind));
    node.Arg(kReader, Long(reader));
    if (childName)
      node.Arg(kChildName, Text(childName));
    if (childId != 0)
      node.Arg(kChildId, Long(childId));
    // A new action is made for each read. That does not disturb the walk, because the position is
    // kept by the reader.
    return RunFor(Make(node));
  }
  std::string ReadText(int32_t kind, int32_t reader, const char* childName = nullptr, int32_t childId = 0) {
    const XiValue value = Read(kind, reader, childName, childId);
    return value->IsNull() ? "null" : value.AsString().GetText();
  }

  //! A Form tree: Caption "Hello", Size 42, Mode Small, Code 1 + 2, Panel { Width 3 }.
  XiResNode FormTree() {
    // Code is written after Mode on purpose of order: the step test meets Code (5003) before Mode
    // (5004), so a walk follows the schema and not the sequence of these calls.
    XiResNodeWriter writer(form_.Root());
    EXPECT_TRUE(writer.BeginByName(XiString("Caption")) && writer.AddValue(XiValue::InitFromText("Hello")));
    EXPECT_TRUE(writer.BeginByName(XiString("Size")) && writer.AddValue(XiValue::InitFromLong(42)));
    EXPECT_TRUE(writer.BeginByName(XiString("Mode")) && writer.AddValue(XiValue::InitFromText("Small")));
    EXPECT_TRUE(writer.BeginByName(XiString("Code")) &&
                writer.SetExpression(actiontest::Binary(XiExprOperator::Add, Long(1), Long(2))));
    EXPECT_TRUE(writer.BeginByName(XiString("Panel")));
    EXPECT_TRUE(writer.BeginByName(XiString("Width")) && writer.AddValue(XiValue::InitFromLong(3)));
    (void)writer.End(FormDefinition::kPanel);
    return writer.GetRoot();
  }

  std::vector<int32_t> readers_;
};

TEST_F(XiResActionResourceReadTest, StepsThroughPlainChildrenThenReportsTheEnd) {
  // This tree has no schema behind it. Its elements have ids but no names, so the step makes up a
  // name from the id, as in "number 7001".
  XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
  ASSERT_TRUE(writer.Begin(7001, XiResKind::Long));
  ASSERT_TRUE(writer.Begin(7002, XiResKind::Binary));
  const XiResAction step = StepAction(NewReader(writer.GetRoot()));
  EXPECT_EQ(Step(step), "T 7001 number 7001 6");
  EXPECT_EQ(Step(step), "T 7002 number 7002 0"); // binary reports no kind
  // The end of the root gives false with null id and name. The 0 is still the kind from the binary
  // element, since an end does not touch that output.
  EXPECT_EQ(Step(step), "F null null 0");
  // One step further nothing is left to close. That is told apart from an end by the id -1 and by
  // a message in the name output.
  EXPECT_EQ(Step(step), "F -1 621 nothing open 0");
}

TEST_F(XiResActionResourceReadTest, CompositeComesBeforeItsChildrenAndItsEndIsOneFalse) {
  // The first false closes Panel and the second closes the root. Both show kind 6, which is left
  // over from Width.
  const XiResAction step = StepAction(NewReader(FormTree()));
  // Children stand in schema order; an end leaves the kind output as it was.
  for (const char* expected : {"T 5001 Caption 4", "T 5002 Size 6", "T 5003 Code 9", "T 5004 Mode 3",
                               "T 5005 Panel 1", "T 5006 Width 6", "F null null 6"}) {
    EXPECT_EQ(Step(step), expected);
  }
  EXPECT_EQ(Step(step), "F null null 6"); // the end of the root
}

TEST_F(XiResActionResourceReadTest, TypedReadsGiveTheValueOfTheCurrentElement) {
  const int32_t reader = NewReader(FormTree());
  const XiResAction step = StepAction(reader);
  (void)RunBool(step); // Caption
  // Here 4 is the string kind, 6 long, 3 keyword and 9 expression. Each typed read must match the
  // kind of the element the last step reached.
  EXPECT_EQ(ReadText(4, reader), "Hello");
  EXPECT_EQ(ReadText(kReadAnyKind, reader), "Hello");
  EXPECT_EQ(ReadText(kReadValueAsText, reader), "null"); // a string is no keyword
  (void)RunBool(step); // Size
  const XiValue size = Read(6, reader);
  EXPECT_EQ(size->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(size.AsLong(), 42);
  (void)RunBool(step); // Code
  // An expression is given back as its text, "1 + 2", and is not calculated to 3.
  EXPECT_EQ(ReadText(9, reader), "1 + 2");
  (void)RunBool(step); // Mode
  // A keyword is stored as a number. The typed read gives that number, 2, and the value-as-text
  // read gives the word for it.
  EXPECT_EQ(Read(3, reader).AsLong(), 2);
  EXPECT_EQ(ReadText(kReadValueAsText, reader), "Small");
  EXPECT_TRUE(ActionErrors().size() == 1u); // the value-as-text read of the string
}

TEST_F(XiResActionResourceReadTest, WrongKindIsReportedAndGivesNull) {
  const int32_t reader = NewReader(FormTree());
  (void)RunBool(StepAction(reader)); // Caption
  EXPECT_EQ(ReadText(6, reader), "null");
  // The message holds the number 752, the kind asked for, the element's name and the kind it
  // really has. The error code is 101, separate from that number.
  EXPECT_EQ(ActionMessages(), std::vector<std::string>{"752 long Caption string"});
  EXPECT_EQ(ActionErrors()[0].code, 101);
}

TEST_F(XiResActionResourceReadTest, ReadBeforeTheFirstStepReadsTheRoot) {
  const int32_t reader = NewReader(FormTree());
  // Before the first step the current element is the root. A read of any kind gives null for a
  // composite without an error, while a read of a fixed kind reports the mismatch.
  EXPECT_EQ(ReadText(kReadAnyKind, reader), "null"); // a composite has no value
  EXPECT_TRUE(ActionErrors().empty());
  EXPECT_EQ(ReadText(4, reader), "null");
  EXPECT_EQ(ActionMessages(), std::vector<std::string>{"752 string Form composite"});
}

TEST_F(XiResActionResourceReadTest, ChildLookUpTakesTheLastMatchAndNeverMovesTheReader) {
  XiResNodeWriter writer(form_.Root());
  for (const char* caption : {"one", "two"})
    ASSERT_TRUE(writer.BeginByName(XiString("Caption")) && writer.AddValue(XiValue::InitFromText(caption)));
  ASSERT_TRUE(writer.BeginByName(XiString("Size")) && writer.AddValue(XiValue::InitFromLong(8)));
  const int32_t reader = NewReader(writer.GetRoot());
  EXPECT_EQ(ReadText(4, reader, "Caption"), "two");
  EXPECT_EQ(ReadText(6, reader, nullptr, FormDefinition::kSize), "8");
  // A name that is not found does not spoil the look-up when the id argument matches a child.
  EXPECT_EQ(ReadText(6, reader, "NoSuchChild", FormDefinition::kSize), "8");
  EXPECT_EQ(ReadText(6, reader, "caption"), "null"); // names compare with case
  EXPECT_EQ(Step(StepAction(reader)), "T 5001 Caption 4"); // still at the start
}

TEST_F(XiResActionResourceReadTest, FailedLookUpGivesNullEvenForTheStep) {
  const int32_t reader = NewReader(FormTree());
  ActionNode node(ReadId(kReadStep));
  node.Arg(kReader, Long(reader)).Arg(kChildName, Text("Missing"));
  // The step normally answers a Boolean. With a child argument that finds nothing the answer is
  // null instead, and no error is reported.
  EXPECT_TRUE(RunFor(Make(node))->IsNull());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionResourceReadTest, StringTextLosesBlanksAndItsQuotes) {
  // Blanks at both ends go first, then one pair of quotes. A single quote is no pair and stays. A
  // tab does not count as a blank, so in the third text the quote is not at the start and nothing
  // is removed. Blanks alone give an empty text, not null.
  const struct {
    const char* text;
    const char* read;
  } cases[] = {{"  \"abc\"  ", "abc"}, {"\"", "\""}, {"\t\"x\"", "\t\"x\""}, {"   ", ""}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    XiResNodeWriter writer(form_.Root());
    ASSERT_TRUE(writer.BeginByName(XiString("Caption")));
    // SetText stores source text instead of a value, so the read has to work the string out from
    // it.
    writer.SetText(XiString(row.text));
    const int32_t reader = NewReader(writer.GetRoot());
    EXPECT_EQ(ReadText(4, reader, "Caption"), row.read);
  }
}

TEST_F(XiResActionResourceReadTest, NumbersThatNameNoReaderFailQuietly) {
  // Writer numbers are taken in as well, to show that a valid handle of the wrong type is not
  // accepted as a reader.
  const int32_t writer = NewWriterHandle(XiResProject(), XiString("F"),
                                         std::make_unique<XiResNodeWriter>(form_.Root()));
  for (const int32_t number : {0, 999999, writer}) {
    SCOPED_TRACE(number);
    // The outputs keep their declared values. Between the two zeros stands the empty name, hence
    // the double space.
    EXPECT_EQ(Step(StepAction(number)), "F 0  0");
    EXPECT_FALSE(Read(4, number).AsBool());
    EXPECT_FALSE(RunNode(ActionNode(XiResActionProjectReadDoneImp::kId).Arg(kReader, Long(number))));
  }
  // The tear-down knows about readers alone, so the writer has to be removed here.
  RemoveWriterHandle(FindWriterHandle(writer));
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionResourceReadTest, ReadDoneDropsTheReaderOnce) {
  TempFolder folder;
  const int32_t project = CreateProject(folder, "p");
  const int32_t reader = NewReader(FormTree());
  ActionNode guarded(XiResActionProjectReadDoneImp::kId);
  // A project argument that names no project makes the action fail before the reader is dropped.
  // The next action can therefore still succeed once, and its second run fails because the reader
  // is gone.
  guarded.Arg(kReader, Long(reader)).Arg(kProject, Long(reader)); // not a project number
  EXPECT_FALSE(RunNode(guarded));
  ActionNode done(XiResActionProjectReadDoneImp::kId);
  done.Arg(kReader, Long(reader)).Arg(kProject, Long(project));
  EXPECT_TRUE(RunNode(done));
  EXPECT_FALSE(RunNode(done));
  EXPECT_FALSE(FindReaderHandle(reader));
}

TEST_F(XiResActionResourceReadTest, ReaderOnAProjectResourceWalksItsFile) {
  TempFolder folder;
  const int32_t project = CreateProject(folder, "p");
  AddFormEntry(project, "Form1", "form1.krs");
  // The file leaves out Size, Code and Mode, so the walk goes from Caption (5001) straight to
  // Panel (5005).
  folder.Write("form1.krs", "Caption( \"Hi\" )\nPanel { Width( 3 ) }\n");
  Declare("r", 0);
  ActionNode open(XiResActionProjectReadResourceImp::kId);
  open.Arg(kResourceName, Text("Form1")).Arg(kReader, Id("r")).Arg(kProject, Long(project));
  ASSERT_TRUE(RunNode(open));
  const int32_t reader = ValueOf("r");
  ASSERT_TRUE(FindReaderHandle(reader));
  const XiResAction step = StepAction(reader);
  EXPECT_EQ(Step(step), "T 5001 Caption 4");
  EXPECT_EQ(ReadText(4, reader), "Hi");
  EXPECT_EQ(Step(step), "T 5005 Panel 1");
  // The child look-up starts from the current element. Panel is current after the last step, so
  // its Width is found without stepping to it.
  EXPECT_EQ(ReadText(6, reader, "Width"), "3");

  // Closing the project ends the reader.
  EXPECT_TRUE(RunNode(ActionNode(XiResActionProjectCloseImp::kId).Arg(kProject, Long(project))));
  EXPECT_FALSE(FindReaderHandle(reader));
  EXPECT_EQ(Step(step), "F 5005 Panel 1"); // nothing changes
}

TEST_F(XiResActionResourceReadTest, ReaderForAMissingResourceIsRefused) {
  TempFolder folder;
  const int32_t project = CreateProject(folder, "p");
  // The start value 5 would be overwritten if the refused action still stored a number.
  Declare("r", 5);
  ActionNode open(XiResActionProjectReadResourceImp::kId);
  open.Arg(kResourceName, Text("Missing")).Arg(kReader, Id("r")).Arg(kProject, Long(project));
  EXPECT_FALSE(RunNode(open));
  EXPECT_EQ(ValueOf("r"), 5);
  EXPECT_FALSE(RunNode(ActionNode(XiResActionProjectReadResourceImp::kId)
                           .Arg(kResourceName, Text("Missing")).Arg(kReader, Id("r")).Arg(kProject, Long(0))));
}

TEST_F(XiResActionResourceReadTest, EachRegistrationFixesTheResultType) {
  const struct {
    int32_t id;
    XiTypeCode type;
  } cases[] = {{1815, XiTypeCode::Boolean}, {1816, XiTypeCode::VarString}, {1817, XiTypeCode::ShortInt},
               {1818, XiTypeCode::LongInt}, {1819, XiTypeCode::Boolean},   {1820, XiTypeCode::Double},
               {1821, XiTypeCode::ShortInt}, {1859, XiTypeCode::VarString}, {1860, XiTypeCode::VarString},
               {1861, XiTypeCode::VarString}, {1904, XiTypeCode::VarString}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.id);
    // The action is never run, so reader 1 need not exist. The result type is known from the id
    // alone, and a clone has to carry it along.
    const XiResAction action = Make(ActionNode(row.id).Arg(kReader, Long(1)));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->GetResultTypeCode(), static_cast<int32_t>(row.type));
    EXPECT_EQ(action->Clone()->GetResultTypeCode(), static_cast<int32_t>(row.type));
  }
}

} // namespace

}  // namespace xiresactionresourcereadtest
