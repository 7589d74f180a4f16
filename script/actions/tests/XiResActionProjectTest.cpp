#include "script/actions/XiResActionProject.h"

#include "resources/binary/XiResBinaryFile.h"
#include "script/actions/XiResActionResourceRead.h"
#include "script/actions/XiResActionResourceWrite.h"
#include "script/tests/ProjectActionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace xiresactionprojecttest {

namespace {

using namespace projecttest;

constexpr int32_t kName = 1046;
constexpr int32_t kVersion = 1047;
constexpr int32_t kProject = 1048;
constexpr int32_t kWritable = 1865;

bool FileExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

//! A container file of the three header words, little-endian.
void WriteContainerHeader(const std::string& path, uint32_t freeHead, uint32_t root) {
  std::ofstream file(path, std::ios::binary);
  for (const uint32_t word : {XiResBinaryDataImp::kMagic, freeHead, root}) {
    for (int shift = 0; shift < 32; shift += 8)
      file.put(static_cast<char>((word >> shift) & 0xFF));
  }
}

class XiResActionProjectTest : public ProjectActionTest {
protected:
  ActionNode OpenNode(const std::string& name, const char* variable) {
    ActionNode node(XiResActionProjectOpenImp::kId);
    node.Arg(kName, Text(name)).Arg(kProject, Id(variable));
    return node;
  }
  bool Close(int32_t number) {
    return RunNode(ActionNode(XiResActionProjectCloseImp::kId).Arg(kProject, Long(number)));
  }
  bool Verify(const std::string& path) {
    return RunNode(ActionNode(XiResActionProjectVerifyImp::kId).Arg(kName, Text(path)).Arg(1829, Text("x")));
  }

  //! Through the script actions: adds the resource Form1 of the type "Form"
  //! to the open project in the variable and writes Caption "Hello" (5001)
  //! and Size 42 (5002) into it. A project whose script definition types
  //! "Form" takes Caption by name and Size by id; otherwise both elements get
  //! an unnamed definition of the kind given with the id.
  void WriteForm1(const char* project, bool typedByDefinition = false) {
    if (!root_->FindVariable("w"))
      Declare("w", 0);
    ASSERT_TRUE(RunNode(ActionNode(XiResActionProjectCreateResourceImp::kId)
                            .Arg(kProject, Id(project)).Arg(1004, Text("Form1")).Arg(kName, Text("form1.krs"))
                            .Arg(1058, Text("Form"))));
    ASSERT_TRUE(RunNode(ActionNode(XiResActionProjectWriteResourceImp::kId)
                            .Arg(1004, Text("Form1")).Arg(1049, Id("w")).Arg(kProject, Id(project))));
    ActionNode caption(XiResActionWritePropertyImp::kId);
    ActionNode size(XiResActionWritePropertyImp::kId);
    caption.Arg(1049, Id("w")).Arg(1028, Text("Hello"));
    size.Arg(1049, Id("w")).Arg(1050, Long(5002)).Arg(1028, Long(42));
    if (typedByDefinition) {
      caption.Arg(1058, Text("Caption"));
    } else {
      caption.Arg(1050, Long(5001)).Arg(1830, Long(4));
      size.Arg(1830, Long(6));
    }
    ASSERT_TRUE(RunNode(caption));
    ASSERT_TRUE(RunNode(size));
    ASSERT_TRUE(RunNode(ActionNode(XiResActionProjectWriteDoneImp::kId).Arg(1049, Id("w"))));
  }
  //! A saved binary project of the folder holding Form1 as WriteForm1 writes it.
  bool WriteProjectWithForm1(const char* fileName) {
    if (!root_->FindVariable("f"))
      Declare("f", 0);
    if (!RunNode(ActionNode(XiResActionProjectCreateImp::kId)
                     .Arg(kName, Text(folder_.File(fileName))).Arg(kProject, Id("f"))
                     .Keyword(XiResActionProjectCreateImp::kFormId, XiResActionProjectCreateImp::kBinaryFormKeyword)))
      return false;
    WriteForm1("f");
    return !::testing::Test::HasFatalFailure() && Close(ValueOf("f"));
  }
  //! The first block of Form1's chain in the binary project.
  uint32_t Form1Offset(const char* fileName) {
    const XiError sink(new XiErrorImp());
    const XiResProject project(new XiResProjectImp(XiString(folder_.File(fileName).c_str()), sink,
                                                   XiString(), XiString(), XiResVariableContext(),
                                                   false, false, false));
    const int32_t index = project->IndexOfResource(XiString("Form1"));
    EXPECT_GE(index, 0);
    return index < 0 ? 0 : static_cast<uint32_t>(project->GetResources().At(index).offset);
  }
  //! Opens the project of the name through the script actions and reads
  //! Form1's two values back, with a reader and a kind each.
  void ExpectForm1ReadBack(const std::string& name) {
    Declare("q", 0);
    Declare("r", 0);
    ASSERT_TRUE(RunNode(OpenNode(name, "q")));
    ASSERT_TRUE(RunNode(ActionNode(XiResActionProjectReadResourceImp::kId)
                            .Arg(1004, Text("Form1")).Arg(1823, Id("r")).Arg(kProject, Id("q"))));
    auto read = [this](int32_t kind, int32_t childId) {
      int32_t id = 0;
      for (const auto& registration : XiResActionPropertyReadImp::kRegistrations)
        id = registration.kind == kind ? registration.id : id;
      return RunFor(Make(ActionNode(id).Arg(1823, Id("r")).Arg(1081, Long(childId))));
    };
    EXPECT_STREQ(read(4, 5001).AsString().GetText(), "Hello");
    EXPECT_EQ(read(6, 5002).AsLong(), 42);
    EXPECT_TRUE(RunNode(ActionNode(XiResActionProjectReadDoneImp::kId).Arg(1823, Id("r")).Arg(kProject, Id("q"))));
    EXPECT_TRUE(Close(ValueOf("q")));
  }

  TempFolder folder_;
};

TEST_F(XiResActionProjectTest, RegistersTheWholeFamilyInAscendingOrder) {
  const auto makers = ProjectActionMakers();
  EXPECT_EQ(makers.size(), 26u);
  EXPECT_TRUE(std::is_sorted(makers.begin(), makers.end(), [](const auto& a, const auto& b) {
    return a.id <= b.id; // strictly ascending: no id twice
  }));
  EXPECT_TRUE(CheckActionMakerOrder(XiError()));
  for (const int32_t id : {1051, 1052, 1053, 1054, 1055, 1056, 1057, 1062, 1086, 1087, 1755, 1814,
                           1815, 1821, 1822, 1828, 1859, 1861, 1866, 1904}) {
    EXPECT_TRUE(std::any_of(makers.begin(), makers.end(), [id](const auto& entry) { return entry.id == id; }))
        << id;
  }
}

TEST_F(XiResActionProjectTest, OpenWithAnEmptyNameFailsWithoutAMessage) {
  Declare("p", 77);
  EXPECT_FALSE(RunNode(OpenNode("", "p")));
  EXPECT_EQ(ValueOf("p"), 77);
  EXPECT_EQ(OpenProjectCount(), 0);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionProjectTest, OpenOfAMissingProjectRegistersNothing) {
  Declare("p", 77);
  EXPECT_FALSE(RunNode(OpenNode(folder_.File("missing"), "p")));
  EXPECT_EQ(ValueOf("p"), 77);
  EXPECT_EQ(OpenProjectCount(), 0);
}

TEST_F(XiResActionProjectTest, CreateRegistersAProjectOfTheForm) {
  const int32_t text = CreateProject(folder_, "t");
  const int32_t binary = CreateProject(folder_, "b", true);
  ASSERT_NE(text, 0);
  ASSERT_NE(binary, 0);
  EXPECT_NE(text, binary);
  EXPECT_FALSE(FindOpenProject(text)->IsBinary());
  EXPECT_TRUE(FindOpenProject(binary)->IsBinary());
  EXPECT_TRUE(FileExists(folder_.File("p.krb")));
  EXPECT_EQ(OpenProjectCount(), 2);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionProjectTest, CreateThatReportsErrorsStillRegistersTheProject) {
  folder_.Write("blocker", "a file where a directory is wanted");
  Declare("p", 0);
  ActionNode node(XiResActionProjectCreateImp::kId);
  node.Arg(kName, Text(folder_.File("blocker/sub/p.krp"))).Arg(kProject, Id("p"));
  EXPECT_FALSE(RunNode(node));
  const int32_t number = ValueOf("p");
  EXPECT_TRUE(IsOpenProject(number));
  ASSERT_FALSE(ActionErrors().empty());
  EXPECT_EQ(ActionErrors()[0].code, 102);
  EXPECT_TRUE(Close(number));
}

TEST_F(XiResActionProjectTest, UnknownFormKeywordIsReportedAndTheTextFormKept) {
  ActionNode node(XiResActionProjectCreateImp::kId);
  node.Arg(kName, Text(folder_.File("p.krp"))).Keyword(XiResActionProjectCreateImp::kFormId, 1099)
      .Arg(XiResActionProjectCreateImp::kUnusedFlagId, Bool(true));
  const XiResAction action = Make(node);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("602"), std::string::npos);
  EXPECT_EQ(static_cast<XiResActionProjectCreateImp*>(action.Get())->GetForm(), XiResProjectForm::Text);
  const XiResAction binary = Make(ActionNode(XiResActionProjectCreateImp::kId)
                                      .Keyword(XiResActionProjectCreateImp::kFormId, 1066));
  const XiResAction copy = binary->Clone();
  EXPECT_EQ(static_cast<XiResActionProjectCreateImp*>(copy.Get())->GetForm(), XiResProjectForm::Binary);
}

TEST_F(XiResActionProjectTest, CloseEndsTheNumberOnce) {
  const int32_t number = CreateProject(folder_, "p");
  EXPECT_TRUE(Close(number));
  EXPECT_FALSE(Close(number));
  EXPECT_FALSE(IsOpenProject(number));
}

TEST_F(XiResActionProjectTest, NumbersOfOtherRegistriesAreNoProjects) {
  const int32_t project = CreateProject(folder_, "p");
  AddFormEntry(project, "Form1", "form1.krs");
  Declare("w", 0);
  ASSERT_TRUE(RunNode(ActionNode(XiResActionProjectWriteResourceImp::kId)
                          .Arg(1004, Text("Form1")).Arg(1049, Id("w")).Arg(kProject, Long(project))));
  const int32_t writer = ValueOf("w");
  std::set<int32_t> numbers{project, writer};
  EXPECT_EQ(numbers.size(), 2u);
  for (const int32_t number : {writer, 0, -1, 999999}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(Close(number));
  }
  EXPECT_TRUE(IsOpenProject(project));
  EXPECT_TRUE(Close(project));
  EXPECT_FALSE(FindWriterHandle(writer)); // closing ends the writer
}

TEST_F(XiResActionProjectTest, NumbersAreNeverHandedOutTwice) {
  std::set<int32_t> seen;
  for (const char* variable : {"p1", "p2", "p3"}) {
    const int32_t number = CreateProject(folder_, variable);
    EXPECT_TRUE(seen.insert(number).second) << number;
    EXPECT_NE(number, 0);
    EXPECT_TRUE(Close(number));
  }
}

TEST_F(XiResActionProjectTest, VerifyRefusesFilesThatAreNoSoundBinaryProject) {
  folder_.Write("text.krb", "this is no container at all");
  WriteContainerHeader(folder_.File("damaged.krb"), 0x10000, XiResBinaryDataImp::kNone);
  ASSERT_TRUE(Close(CreateProject(folder_, "t"))); // saves the text descriptor p.krp
  ASSERT_TRUE(WriteProjectWithForm1("chain.krb"));
  // The resource's first block points past the end of the file; the
  // descriptor and the free list stay sound.
  const uint32_t offset = Form1Offset("chain.krb");
  {
    std::fstream file(folder_.File("chain.krb"), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    file.write("\xF0\xFF\xFF\x7F", 4);
  }
  const struct {
    const char* label;
    std::string path;
  } cases[] = {
      {"a missing file", folder_.File("missing.krb")},
      {"a file of another kind", folder_.File("text.krb")},
      {"a free list outside the file", folder_.File("damaged.krb")},
      {"a text project", folder_.File("p.krp")},
      {"a resource chain leaving the file", folder_.File("chain.krb")},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    EXPECT_FALSE(Verify(row.path));
  }
  EXPECT_FALSE(RunNode(ActionNode(XiResActionProjectVerifyImp::kId)));
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionProjectTest, VerifyAcceptsASoundContainer) {
  WriteContainerHeader(folder_.File("empty.krb"), XiResBinaryDataImp::kNone, XiResBinaryDataImp::kNone);
  EXPECT_TRUE(Verify(folder_.File("empty.krb")));
  ASSERT_TRUE(WriteProjectWithForm1("form.krb"));
  EXPECT_TRUE(Verify(folder_.File("form.krb")));
  EXPECT_TRUE(Verify(folder_.File("form"))); // the binary form is found without the extension
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionProjectTest, OpenRegistersTheProjectAndItsCloneKeepsTheWritableFlag) {
  const int32_t created = CreateProject(folder_, "c", true);
  ASSERT_TRUE(Close(created));
  Declare("p", 0);
  ActionNode node = OpenNode(folder_.File("p"), "p");
  node.Arg(kWritable, Bool(false));
  const XiResAction action = Make(node);
  ASSERT_TRUE(RunBool(action));
  EXPECT_FALSE(FindOpenProject(ValueOf("p"))->IsWritable());
  const XiResAction copy = action->Clone();
  copy->Bind(*root_);
  ASSERT_TRUE(RunBool(copy));
  EXPECT_FALSE(FindOpenProject(ValueOf("p"))->IsWritable());
  EXPECT_EQ(OpenProjectCount(), 2);
}

TEST_F(XiResActionProjectTest, OpenWithAnotherVersionThanExpectedFails) {
  ActionNode create(XiResActionProjectCreateImp::kId);
  Declare("c", 0);
  create.Arg(kName, Text(folder_.File("v.krb"))).Arg(1060, Text("1.0")).Arg(kProject, Id("c"))
      .Keyword(XiResActionProjectCreateImp::kFormId, XiResActionProjectCreateImp::kBinaryFormKeyword);
  ASSERT_TRUE(RunNode(create));
  ASSERT_TRUE(Close(ValueOf("c")));
  Declare("p", 5);
  ActionNode node = OpenNode(folder_.File("v"), "p");
  node.Arg(kVersion, Text("2.0"));
  EXPECT_FALSE(RunNode(node));
  EXPECT_EQ(ValueOf("p"), 5);
  EXPECT_EQ(OpenProjectCount(), 0);
}

// A script's whole round trip: create a project, add a resource, write it,
// save by closing, open again and read it back; in both forms.
TEST_F(XiResActionProjectTest, BinaryProjectKeepsWhatAScriptWroteAcrossSaveAndOpen) {
  const std::string path = folder_.File("round.krb");
  Declare("p", 0);
  ASSERT_TRUE(RunNode(ActionNode(XiResActionProjectCreateImp::kId)
                          .Arg(kName, Text(path)).Arg(kProject, Id("p"))
                          .Keyword(XiResActionProjectCreateImp::kFormId, XiResActionProjectCreateImp::kBinaryFormKeyword)));
  WriteForm1("p");
  ASSERT_TRUE(Close(ValueOf("p")));
  EXPECT_TRUE(Verify(path));
  ExpectForm1ReadBack(folder_.File("round"));
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiResActionProjectTest, TextProjectKeepsWhatAScriptWroteAcrossSaveAndOpen) {
  ASSERT_TRUE(WriteFormScriptDefinition(folder_.Path()));
  Declare("p", 0);
  ASSERT_TRUE(RunNode(ActionNode(XiResActionProjectCreateImp::kId)
                          .Arg(kName, Text(folder_.File("round.krp"))).Arg(1061, Text("defs"))
                          .Arg(kProject, Id("p"))));
  // The text form reads back only elements of named definitions.
  WriteForm1("p", true);
  ASSERT_TRUE(Close(ValueOf("p")));
  EXPECT_TRUE(FileExists(folder_.File("round.krp")));
  EXPECT_TRUE(FileExists(folder_.File("form1.krs")));
  EXPECT_FALSE(Verify(folder_.File("round.krp"))); // no binary project
  ExpectForm1ReadBack(folder_.File("round"));
  EXPECT_TRUE(ActionErrors().empty());
}

} // namespace

}  // namespace xiresactionprojecttest
