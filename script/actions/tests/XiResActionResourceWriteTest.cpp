/*
 * Runs the script actions that write a resource: start a writer on a project entry, begin
 * properties and give them values, add raw text, close composites, and store the result. The
 * fixture creates a project with the entry Form1 and starts a writer, whose number the script
 * variable w receives. Tests make action nodes for that number and then look directly at the tree
 * the writer builds. Elements reach the file when the done action runs, which also drops the
 * writer, and closing the project ends it too. Parse and conversion errors pass through the error
 * sink of the root context, and one left pending there affects later writes.
 */
#include "script/actions/XiResActionResourceWrite.h"

#include "script/tests/ProjectActionTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace xiresactionresourcewritetest {

namespace {

using namespace projecttest;

// These are argument ids in the action nodes. kWriter receives a variable when a writer is started
// and carries the number afterwards. kPropertyName also serves the create action, where it holds
// the type name of the new resource.
constexpr int32_t kProject = 1048;
constexpr int32_t kResourceName = 1004;
constexpr int32_t kWriter = 1049;
constexpr int32_t kPropertyName = 1058;
constexpr int32_t kPropertyId = 1050;
constexpr int32_t kKind = 1830;
constexpr int32_t kValue = 1028;
constexpr int32_t kTyped = 1876;

class XiResActionResourceWriteTest : public ProjectActionTest {
protected:
  //! A text project "p" holding the entry Form1, and a writer "w" on it.
  void SetUp() override {
    ProjectActionTest::SetUp();
    // The order matters: the entry needs the project, and the writer needs the entry as well as
    // the declared variable w.
    project_ = CreateProject(folder_, "p");
    AddFormEntry(project_, "Form1", "form1.krs");
    Declare("w", 0);
    ASSERT_TRUE(RunNode(StartWriter("Form1")));
    writer_ = ValueOf("w");
    // The variable started at 0, so another value shows that the action stored a number.
    ASSERT_NE(writer_, 0);
  }

  // The number always goes into w of this fixture's project, so a second call that succeeds would
  // replace the number of the first writer there.
  ActionNode StartWriter(const char* resource) {
    ActionNode node(XiResActionProjectWriteResourceImp::kId);
    node.Arg(kResourceName, Text(resource)).Arg(kWriter, Id("w")).Arg(kProject, Long(project_));
    return node;
  }
  //! A WriteProperty node for the writer number.
  ActionNode Property(int32_t writer) {
    ActionNode node(XiResActionWritePropertyImp::kId);
    node.Arg(kWriter, Long(writer));
    return node;
  }
  // This may be called only while writer_ is registered, as the handle is used without a test.
  // After the done action or the closing of the project there is no writer to ask. The reference
  // stays usable because the registered entry keeps the writer alive, not the temporary handle.
  const XiResNode& Root() const { return FindWriterHandle(writer_)->GetWriter()->GetRoot(); }
  //! The root's last child.
  XiResNode Last() const { return Root()->ChildAt(Root()->ChildCount() - 1); }
  //! The element the writer wrote last.
  XiResNode Current() const { return FindWriterHandle(writer_)->GetWriter()->GetCurrent(); }

  // The folder is a member so that its files last as long as the fixture, across set-up and test.
  TempFolder folder_;
  int32_t project_ = 0;
  int32_t writer_ = 0;
};

TEST_F(XiResActionResourceWriteTest, WriterStartsOnANewTreeOfTheResourcesDefinition) {
  const XiResUserHandle entry = FindWriterHandle(writer_);
  ASSERT_TRUE(entry);
  // The entry refers to the open project itself, so both pointers are equal.
  EXPECT_EQ(entry->GetProject().Get(), FindOpenProject(project_));
  EXPECT_STREQ(entry->GetName().GetText(), "Form1");
  EXPECT_EQ(Root()->GetDefinition()->GetId(), FormDefinition::kId);
  EXPECT_EQ(Root()->ChildCount(), 0);
}

TEST_F(XiResActionResourceWriteTest, WriterForAResourceTheProjectLacksIsRefusedQuietly) {
  // The start value 7 shows that a refused action does not touch its output variable.
  Declare("w2", 7);
  ActionNode node(XiResActionProjectWriteResourceImp::kId);
  node.Arg(kResourceName, Text("Missing")).Arg(kWriter, Id("w2")).Arg(kProject, Long(project_));
  EXPECT_FALSE(RunNode(node));
  EXPECT_EQ(ValueOf("w2"), 7);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionResourceWriteTest, PropertyIsBegunByNameOrByIdAndTakesItsValue) {
  // One action begins the element and sets its value. Caption, Size and Mode are written in schema
  // order here, so the newest one is the last child each time.
  EXPECT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Caption")).Arg(kValue, Text("Hello"))));
  EXPECT_EQ(Last()->GetDefinition()->GetId(), FormDefinition::kCaption);
  EXPECT_STREQ(Last()->GetValue().AsString().GetText(), "Hello");

  EXPECT_TRUE(RunNode(Property(writer_).Arg(kPropertyId, Long(FormDefinition::kSize)).Arg(kValue, Long(42))));
  EXPECT_EQ(Last()->GetDefinition()->GetId(), FormDefinition::kSize);
  EXPECT_EQ(Last()->GetValue().AsLong(), 42);

  // A text for a keyword element becomes the keyword's number.
  EXPECT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Mode")).Arg(kValue, Text("Small"))));
  EXPECT_EQ(Last()->GetValue().AsLong(), 2);
}

TEST_F(XiResActionResourceWriteTest, ValueOfTheWrongKindFailsAndLeavesTheElementBegun) {
  // The element is begun before its value is converted. "Huge" is no keyword of Mode, so the
  // action fails but the empty Mode element remains in the tree.
  EXPECT_FALSE(RunNode(Property(writer_).Arg(kPropertyName, Text("Mode")).Arg(kValue, Text("Huge"))));
  ASSERT_EQ(Root()->ChildCount(), 1);
  EXPECT_EQ(Last()->GetDefinition()->GetId(), FormDefinition::kMode);
  // Panel is a composite and takes no value, yet it too stays begun. That is why Width, a child of
  // Panel, can be written next.
  EXPECT_FALSE(RunNode(Property(writer_).Arg(kPropertyName, Text("Panel")).Arg(kValue, Long(1))));
  // The failures leave nothing behind that fails the next write.
  EXPECT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Width")).Arg(kValue, Long(2))));
}

TEST_F(XiResActionResourceWriteTest, GivenKindMakesAnUnnamedDefinition) {
  // A kind argument lets an id be used that the form's schema does not have, so 7100 gets a
  // definition without a name. The kinds 12 and -3 both end as text only.
  const struct {
    int32_t kind;
    XiResKind made;
  } cases[] = {{6, XiResKind::Long}, {4, XiResKind::String}, {12, XiResKind::TextOnly}, {-3, XiResKind::TextOnly}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.kind);
    EXPECT_TRUE(RunNode(Property(writer_).Arg(kPropertyId, Long(7100)).Arg(kKind, Long(row.kind))));
    EXPECT_EQ(Last()->GetDefinition()->GetId(), 7100);
    EXPECT_EQ(Last()->GetKind(), row.made);
    EXPECT_TRUE(Last()->GetDefinition()->GetName().IsEmpty());
  }
}

TEST_F(XiResActionResourceWriteTest, PropertyWithoutIdOrNameWritesNothing) {
  EXPECT_FALSE(RunNode(Property(writer_).Arg(kValue, Text("x"))));
  EXPECT_EQ(Root()->ChildCount(), 0);
  // Without a kind an unknown name leads to no definition, so nothing is begun. This differs from
  // a wrong value, which leaves the element behind.
  EXPECT_FALSE(RunNode(Property(writer_).Arg(kPropertyName, Text("NoSuchProperty"))));
  EXPECT_EQ(Root()->ChildCount(), 0);
}

TEST_F(XiResActionResourceWriteTest, ExpressionElementParsesTypedTextAndKeepsUntypedText) {
  // Without the typed argument the text is parsed. "1 + 2" becomes an expression, and the element
  // keeps no text beside it.
  EXPECT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Code")).Arg(kValue, Text("1 + 2"))));
  ASSERT_TRUE(Last()->GetExpression());
  EXPECT_FALSE(Last()->HasText());

  // Untyped text is not parsed, so even "a +" is accepted and kept as it stands.
  EXPECT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Code")).Arg(kValue, Text("a +")).Arg(kTyped, Bool(false))));
  EXPECT_FALSE(Last()->GetExpression());
  EXPECT_STREQ(Last()->GetSourceText().GetText(), "a +");

  // An empty text is a success that leaves the element with neither expression nor text. It is not
  // reported as a failed parse.
  EXPECT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Code")).Arg(kValue, Text(""))));
  EXPECT_FALSE(Last()->GetExpression());
  EXPECT_FALSE(Last()->HasText());
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionResourceWriteTest, FailedParseIsShownAndStaysInTheContext) {
  // Bound together, as the actions of one script are: binding clears the context.
  const XiResAction broken = Make(Property(writer_).Arg(kPropertyName, Text("Code")).Arg(kValue, Text("1 +")));
  const XiResAction valid = Make(Property(writer_).Arg(kPropertyName, Text("Code")).Arg(kValue, Text("3 * 4")));
  // "1 +" lacks its second operand, so the parse fails. The error is shown once and also remains
  // in the error sink of the context.
  EXPECT_FALSE(RunBool(broken));
  EXPECT_EQ(ActionErrors().size(), 1u);
  EXPECT_EQ(Root()->ChildCount(), 1); // the element stays begun
  EXPECT_FALSE(Current()->GetExpression());
  EXPECT_TRUE(root_->GetErrorSink()->HasError());

  // While the context holds it, typed writes fail and show it again.
  EXPECT_FALSE(RunBool(valid));
  EXPECT_FALSE(Current()->GetExpression()); // not parsed
  EXPECT_EQ(ActionErrors().size(), 2u);

  // Once the sink is cleared the same action succeeds, and the number of shown errors stays at 2.
  root_->GetErrorSink()->Clear();
  EXPECT_TRUE(RunBool(valid));
  EXPECT_TRUE(Current()->GetExpression());
  EXPECT_EQ(ActionErrors().size(), 2u);
}

TEST_F(XiResActionResourceWriteTest, ErrorPendingInTheContextFailsTypedWritesAndIsKept) {
  // The member shown is the number of errors a row adds to the action errors, not the total, which
  // grows from row to row.
  const struct {
    const char* property;
    XiExpr value;
    bool typed;
    bool result;
    size_t shown;
  } cases[] = {
      {"Size", Long(5), true, false, 1},         // the write fails
      {"Code", Text("1 + 2"), true, false, 1},   // the text is not parsed
      {"Code", Text("1 + 2"), false, true, 0},   // untyped text is kept
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.property);
    const size_t before = ActionErrors().size();
    // The action is made before the error is reported, because binding clears the context. The
    // other way round nothing would be pending when the action runs.
    const XiResAction action = Make(Property(writer_).Arg(kPropertyName, Text(row.property))
                                        .Arg(kValue, row.value).Arg(kTyped, Bool(row.typed)));
    (void)root_->GetErrorSink()->Report(7, "pending");
    EXPECT_EQ(RunBool(action), row.result);
    EXPECT_EQ(ActionErrors().size() - before, row.shown);
    if (row.shown != 0) {
      EXPECT_EQ(ActionErrors().back().message, "pending");
    }
    // Neither a failed nor a successful write may clear or replace the pending error, so its code
    // is still 7.
    EXPECT_EQ(root_->GetErrorSink()->GetCode(), 7);
    // This holds for the untyped row as well, since its text is stored without being parsed.
    EXPECT_FALSE(Current()->GetExpression());
    root_->GetErrorSink()->Clear();
  }
}

TEST_F(XiResActionResourceWriteTest, TextWriteAddsARawTextElement) {
  ActionNode node(XiResActionTextWriteImp::kId);
  node.Arg(kWriter, Long(writer_)).Arg(1065, Text("// kept as written"));
  EXPECT_TRUE(RunNode(node));
  // The text becomes an element of its own with the id for raw text. It is held as source text,
  // not as a value.
  EXPECT_EQ(Last()->GetDefinition()->GetId(), kResRawTextId);
  EXPECT_STREQ(Last()->GetSourceText().GetText(), "// kept as written");
}

TEST_F(XiResActionResourceWriteTest, EndCompositeClosesTheOpenCompositeWhateverItsId) {
  const XiResNodeWriter& writer = *FindWriterHandle(writer_)->GetWriter();
  // Runs the end action with an id and no name, and gives its answer.
  auto end = [this](int32_t id) {
    ActionNode node(XiResActionWriteEndCompositeImp::kId);
    node.Arg(kWriter, Long(writer_)).Arg(kPropertyId, Long(id));
    return RunNode(node);
  };
  ASSERT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Panel"))));
  ASSERT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Width")).Arg(kValue, Long(3))));
  // Width is a plain value and opens nothing, so the end applies to Panel and the root is the open
  // composite again.
  EXPECT_TRUE(end(FormDefinition::kPanel));
  EXPECT_TRUE(writer.GetOpen().Equals(writer.GetRoot()));

  // The id 9999 does not belong to the open composite, but Panel is closed all the same. The test
  // leaves the answer of this call open.
  ASSERT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Panel"))));
  (void)end(9999);
  EXPECT_TRUE(writer.GetOpen().Equals(writer.GetRoot()));
  // The root itself cannot be ended this way, so the action fails even with an id that fits Panel.
  EXPECT_FALSE(end(FormDefinition::kPanel)); // nothing but the root is open

  // With neither id nor name the action fails.
  ActionNode neither(XiResActionWriteEndCompositeImp::kId);
  neither.Arg(kWriter, Long(writer_));
  EXPECT_FALSE(RunNode(neither));
}

TEST_F(XiResActionResourceWriteTest, WriteDoneStoresTheResourceAndDropsTheWriter) {
  ASSERT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Caption")).Arg(kValue, Text("Hello"))));
  ActionNode done(XiResActionProjectWriteDoneImp::kId);
  // The resource name and the project number do not fit the writer and have no effect: the content
  // still goes to form1.krs, the file of the entry the writer was started on.
  done.Arg(kWriter, Long(writer_)).Arg(kResourceName, Text("ignored")).Arg(kProject, Long(-5));
  const XiResAction action = Make(done);
  EXPECT_TRUE(ReadErrors().empty()); // 1004 and 1048 are accepted
  // The same action object runs twice in this test. The first run removes the writer, so the
  // second one and any further property write find no writer and fail.
  EXPECT_TRUE(RunBool(action));
  std::ifstream file(folder_.File("form1.krs"));
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Hello"), std::string::npos) << text;
  EXPECT_FALSE(FindWriterHandle(writer_));
  EXPECT_FALSE(RunNode(Property(writer_).Arg(kPropertyName, Text("Caption")).Arg(kValue, Text("x"))));
  EXPECT_FALSE(RunBool(action));
}

TEST_F(XiResActionResourceWriteTest, WriteDoneThatCannotStoreFailsAndStillDropsTheWriter) {
  // The folder in this path does not exist. Starting the writer works all the same, as the file is
  // not written before the done action.
  AddFormEntry(project_, "Broken", "no/such/folder/b.krs");
  Declare("b", 0);
  ActionNode start(XiResActionProjectWriteResourceImp::kId);
  start.Arg(kResourceName, Text("Broken")).Arg(kWriter, Id("b")).Arg(kProject, Long(project_));
  ASSERT_TRUE(RunNode(start));
  const int32_t broken = ValueOf("b");
  EXPECT_FALSE(RunNode(ActionNode(XiResActionProjectWriteDoneImp::kId).Arg(kWriter, Long(broken))));
  // The writer is dropped even though storing failed, so the action cannot be repeated with the
  // same number. The cause is left in the project's error sink.
  EXPECT_FALSE(FindWriterHandle(broken));
  EXPECT_TRUE(FindOpenProject(project_)->GetErrorSink()->HasError());
  EXPECT_TRUE(FindWriterHandle(writer_)); // the other writer goes on
}

TEST_F(XiResActionResourceWriteTest, NumbersThatNameNoWriterFailEveryWritingAction) {
  // These actions are made while the writer still exists and run after its project was closed.
  // They show that the number is looked up at run time.
  XiResAction closedWriterActions[] = {
      Make(Property(writer_).Arg(kPropertyName, Text("Caption")).Arg(kValue, Text("x"))),
      Make(ActionNode(XiResActionTextWriteImp::kId).Arg(kWriter, Long(writer_)).Arg(1065, Text("t"))),
      Make(ActionNode(XiResActionWriteEndCompositeImp::kId).Arg(kWriter, Long(writer_)).Arg(kPropertyId, Long(1))),
      Make(ActionNode(XiResActionProjectWriteDoneImp::kId).Arg(kWriter, Long(writer_))),
  };
  // The project's own number is included because it is a valid handle of another type. The writing
  // actions must not take it for a writer.
  for (const int32_t number : {0, 999999, project_}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(RunNode(Property(number).Arg(kPropertyName, Text("Caption")).Arg(kValue, Text("x"))));
    EXPECT_FALSE(RunNode(ActionNode(XiResActionTextWriteImp::kId).Arg(kWriter, Long(number)).Arg(1065, Text("t"))));
    EXPECT_FALSE(RunNode(ActionNode(XiResActionWriteEndCompositeImp::kId).Arg(kWriter, Long(number)).Arg(kPropertyId, Long(1))));
    EXPECT_FALSE(RunNode(ActionNode(XiResActionProjectWriteDoneImp::kId).Arg(kWriter, Long(number))));
  }
  // Closing the project ends its writer.
  EXPECT_TRUE(RunNode(ActionNode(XiResActionProjectCloseImp::kId).Arg(kProject, Long(project_))));
  for (const XiResAction& action : closedWriterActions)
    EXPECT_FALSE(RunBool(action));
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionResourceWriteTest, ProjectArgumentThatIsNoProjectFailsQuietly) {
  // The writer's number is tried as a project, along with 0 and a number that is not in use.
  for (const int32_t number : {0, writer_, 999999}) {
    SCOPED_TRACE(number);
    ActionNode start(XiResActionProjectWriteResourceImp::kId);
    start.Arg(kResourceName, Text("Form1")).Arg(kWriter, Id("w")).Arg(kProject, Long(number));
    EXPECT_FALSE(RunNode(start));
    ActionNode create(XiResActionProjectCreateResourceImp::kId);
    create.Arg(kProject, Long(number)).Arg(kResourceName, Text("R")).Arg(1046, Text("r.krs")).Arg(kPropertyName, Text("Form"));
    EXPECT_FALSE(RunNode(create));
  }
  // The failed start actions have left w alone, so it still holds the number from the set-up.
  EXPECT_EQ(ValueOf("w"), writer_);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionResourceWriteTest, CloneKeepsEveryArgument) {
  // Id, kind and value are all needed for the result: 7200 is not in the schema, so the write
  // works only if the clone has the kind as well.
  const XiResAction action =
      Make(Property(writer_).Arg(kPropertyId, Long(7200)).Arg(kKind, Long(6)).Arg(kValue, Long(9)));
  const XiResAction copy = action->Clone();
  // The clone is bound on its own before it runs.
  copy->Bind(*root_);
  EXPECT_TRUE(RunBool(copy));
  EXPECT_EQ(Last()->GetDefinition()->GetId(), 7200);
  EXPECT_EQ(Last()->GetValue().AsLong(), 9);

  ActionNode end(XiResActionWriteEndCompositeImp::kId);
  end.Arg(kWriter, Long(writer_)).Arg(kPropertyId, Long(FormDefinition::kPanel));
  // Panel has to be open before the copy runs, since the end action fails when nothing but the
  // root is open.
  ASSERT_TRUE(RunNode(Property(writer_).Arg(kPropertyName, Text("Panel"))));
  // The handle to the original ends with this statement, so the copy has to hold its arguments
  // itself.
  const XiResAction endCopy = Make(end)->Clone();
  endCopy->Bind(*root_);
  EXPECT_TRUE(RunBool(endCopy));
}

TEST_F(XiResActionResourceWriteTest, CreateResourceRefusesASecondEntryOfTheName) {
  // A text project types its resources by its script definition.
  ASSERT_TRUE(WriteFormScriptDefinition(folder_.Path()));
  Declare("d", 0);
  ASSERT_TRUE(RunNode(ActionNode(XiResActionProjectCreateImp::kId)
                          .Arg(1046, Text(folder_.File("d.krp"))).Arg(1061, Text("defs")).Arg(kProject, Id("d"))));
  // The pointer is borrowed from the open project and is used as long as that project stays open.
  XiResProjectImp* project = FindOpenProject(ValueOf("d"));
  ASSERT_NE(project, nullptr);
  // The rows build on each other: the second and third are refused because the first one added
  // Report. The expected message is a number followed by the name or type that was refused.
  const struct {
    const char* name;
    const char* type;
    bool added;
    const char* message;
  } cases[] = {
      {"Report", "Form", true, ""},
      {"Report", "Form", false, "665 Report"},
      {"REPORT", "Form", false, "665 REPORT"}, // names ignore case
      {"Other", "NoSuchType", false, "603 NoSuchType"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.name) + " " + row.type);
    // The sink is emptied for each row, so the message compared below belongs to this row alone.
    project->GetErrorSink()->Clear();
    ActionNode node(XiResActionProjectCreateResourceImp::kId);
    node.Arg(kProject, Id("d")).Arg(kResourceName, Text(row.name)).Arg(1046, Text("dir\\r.krs"))
        .Arg(kPropertyName, Text(row.type));
    EXPECT_EQ(RunNode(node), row.added);
    EXPECT_STREQ(project->GetErrorSink()->GetMessage().GetText(), row.message);
  }
  XiString fileName;
  ASSERT_TRUE(project->FindResourceFileName(XiString("Report"), fileName));
  // The backslash of "dir\\r.krs" has become a forward slash in the stored name.
  EXPECT_STREQ(fileName.GetText(), "dir/r.krs");
  // Of the four rows the first alone added an entry. The refusals went to the project's error
  // sink, so the action errors remain empty.
  EXPECT_EQ(project->GetResourceCount(), 1);
  EXPECT_TRUE(ActionErrors().empty());
}

} // namespace

}  // namespace xiresactionresourcewritetest
