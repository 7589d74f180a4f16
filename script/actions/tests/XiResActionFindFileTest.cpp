// The file path search, over files in a fresh temporary folder that is also
// the working directory while a test runs. Every search must leave the
// working directory as it found it.
#include "script/actions/XiResActionFindFile.h"

#include "script/actions/XiResActionString.h"
#include "script/tests/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using actiontest::Binary;
using actiontest::RecordingSinkImp;
using actiontest::Report;
using builtintest::BuiltinTest;
using builtintest::ScriptBuilder;

std::string CurrentDirectory() {
  char* path = getcwd(nullptr, 0);
  std::string directory = path ? path : "";
  std::free(path);
  return directory;
}

class FindFileTest : public BuiltinTest {
protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    SetLastScriptError(notFound_);
    std::string pattern = (std::filesystem::temp_directory_path() / "krfindfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = std::filesystem::canonical(pattern).string();
    for (const char* file : {"f.txt", "D/g.txt", "b/h.txt", "D/b/h2.txt", "\\k.txt", "C:m.txt"})
      Write(file);
    std::filesystem::create_directories(folder_ + "/a");
    previous_ = CurrentDirectory();
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    BuiltinTest::TearDown();
  }

  void Write(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(folder_) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "content\n";
  }
  //! The text with every "{W}" replaced by the folder.
  std::string InFolder(std::string text) const {
    for (size_t at = text.find("{W}"); at != std::string::npos; at = text.find("{W}"))
      text.replace(at, 3, folder_);
    return text;
  }

  static ScriptBuilder Script(const XiExpr& list, const XiExpr& name, const XiExpr& directory) {
    ScriptBuilder script;
    script.Open(XiResActionFindFilePathImp::kId);
    if (list)
      script.Expr(XiResActionFindFilePathImp::kSearchListId, list);
    if (name)
      script.Expr(XiResActionFindFilePathImp::kFileNameId, name);
    if (directory)
      script.Expr(XiResActionFindFilePathImp::kStartDirectoryId, directory);
    script.Close(XiResActionFindFilePathImp::kId);
    return script;
  }
  //! Runs a search for the texts (an empty one leaves its argument out) and
  //! checks that the working directory did not change.
  std::string Find(const std::string& list, const std::string& name, const std::string& directory) {
    const auto text = [this](const std::string& value) {
      return value.empty() ? XiExpr() : Text(InFolder(value).c_str());
    };
    const XiResAction action = Make(Script(text(list), text(name), text(directory)));
    const XiValue value = RunIntoSet(action, XiValue::InitFromText("previous"));
    EXPECT_EQ(value->GetTypeCode(), XiTypeCode::VarString);
    EXPECT_EQ(CurrentDirectory(), folder_) << "the working directory changed";
    return value.AsString().GetText();
  }
  const std::vector<Report>& NotFound() const { return notFoundImp_->reports; }

  RecordingSinkImp* notFoundImp_ = new RecordingSinkImp();
  XiError notFound_{notFoundImp_};
  std::string folder_;
  std::string previous_;
};

struct FindCase {
  const char* name;
  const char* list;
  const char* fileName;
  const char* directory;
  const char* expected; //!< {W} stands for the folder
};

class FindPathTest : public FindFileTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindPathTest, AnswersTheFullPathOfTheFileFound) {
  const FindCase& c = GetParam();
  EXPECT_EQ(Find(c.list, c.fileName, c.directory), InFolder(c.expected));
  EXPECT_TRUE(NotFound().empty());
}

const FindCase kFilesCases[] = {
    FindCase{"InTheStartDirectory", "", "g.txt", "{W}/D", "{W}/D/g.txt"},
    FindCase{"StartDirectoryNormalised", "", "g.txt", "{W}/a/../D/.", "{W}/D/g.txt"},
    FindCase{"RelativeStartDirectory", "", "g.txt", "D", "D/g.txt"},
    FindCase{"InTheWorkingDirectory", "", "f.txt", "", "{W}/f.txt"},
    FindCase{"RelativeNameNormalised", "", "D/../f.txt", "", "{W}/f.txt"},
    FindCase{"SecondOfTheList", "a;b", "h.txt", "", "{W}/b/h.txt"},
    FindCase{"ListSeparatedByCommas", "a,b", "h.txt", "", "{W}/b/h.txt"},
    FindCase{"ListFromTheStartDirectory", "a;b", "h2.txt", "{W}/D", "{W}/D/b/h2.txt"},
    FindCase{"AbsoluteListEntry", "{W}/a;{W}/b/", "h.txt", "{W}/D", "{W}/b/h.txt"},
    FindCase{"MissingEntryPassedOver", "nothere;b", "h.txt", "", "{W}/b/h.txt"},
    FindCase{"NameBeforeTheList", "b", "f.txt", "", "{W}/f.txt"},
    FindCase{"AbsoluteNameUnchanged", "", "{W}/a/../f.txt", "{W}/D", "{W}/a/../f.txt"},
    FindCase{"LeadingBackslashUnchanged", "", "\\k.txt", "", "\\k.txt"},
    FindCase{"DriveLetterUnchanged", "", "C:m.txt", "{W}", "C:m.txt"}};

INSTANTIATE_TEST_SUITE_P(
    Files, FindPathTest,
    ::testing::ValuesIn(kFilesCases),
    [](const ::testing::TestParamInfo<FindCase>& info) { return info.param.name; });

TEST_F(FindFileTest, APathClimbingAboveItsFirstPartIsEmpty) {
  std::string climb;
  for (int32_t i = 0; i < 64; ++i)
    climb += "../";
  EXPECT_EQ(Find("", climb + folder_.substr(1) + "/f.txt", ""), "");
  EXPECT_TRUE(NotFound().empty()) << "the file was found";
}

TEST_F(FindFileTest, AMissingFileIsReportedOnce) {
  EXPECT_EQ(Find("a;b", "nope.txt", "{W}/D"), "");
  EXPECT_EQ(NotFound(), (std::vector<Report>{{102, "Could not open file \"nope.txt\"."}}));
}

TEST_F(FindFileTest, ADirectoryIsNoFile) {
  EXPECT_EQ(Find("", "a", ""), "");
  EXPECT_EQ(NotFound().size(), 1u);
}

TEST_F(FindFileTest, AStartDirectoryThatCannotBeEnteredGivesNothing) {
  EXPECT_EQ(Find("", "f.txt", "{W}/nothere"), "");
  EXPECT_EQ(Find("", "g.txt", "{W}/f.txt"), "") << "a file is no directory";
  EXPECT_TRUE(NotFound().empty());
}

TEST_F(FindFileTest, WithoutAUsableNameTheAnswerIsEmpty) {
  EXPECT_EQ(Find("b", "", "{W}"), "");
  const XiValue unbound = RunIntoSet(Make(Script(XiExpr(), actiontest::Id("missing"), XiExpr())),
                                     XiValue::InitFromText("previous"));
  EXPECT_STREQ(unbound.AsString().GetText(), "");
  EXPECT_TRUE(NotFound().empty());
}

TEST_F(FindFileTest, ReportsAnUnexpectedChildAndSkipsThePendingInputCheck) {
  ScriptBuilder script;
  script.Open(XiResActionFindFilePathImp::kId)
      .Expr(XiResActionFindFilePathImp::kFileNameId, Text("f.txt"))
      .Expr(XiResActionPowerImp::kBaseId, Long(1))
      .Close(XiResActionFindFilePathImp::kId);
  const XiResAction action = Make(script);
  EXPECT_EQ(ReadErrors().size(), 1u);
  builtintest::CountingScope scope;
  const XiValue holder = XiValue::InitOfType(action->GetResultType());
  EXPECT_EQ(action->Execute(scope, holder), XiResActionStatus::Normal);
  EXPECT_EQ(scope.asked, 0);
  EXPECT_EQ(holder.AsString().GetText(), folder_ + "/f.txt");
}

TEST_F(FindFileTest, ACloneSearchesOnItsOwn) {
  const XiResAction copy =
      Make(Script(Text("a;b"), Text("h.txt"), Text(folder_.c_str())))->Clone();
  EXPECT_TRUE(copy->IsKindOf(XiResActionFindFilePathImp::StaticClassId()));
  copy->Bind(*root_);
  EXPECT_EQ(std::string(RunInto(copy).AsString().GetText()), folder_ + "/b/h.txt");
}

TEST_F(FindFileTest, ACallNodeRunsTheSearchInsideAnExpression) {
  const XiExpr call = CallNode(Script(XiExpr(), Text("g.txt"), Text("D")));
  ASSERT_TRUE(call);
  EXPECT_EQ(call->GetTypeCode(), XiExprType::VarString);
  const XiValue value = Evaluate(Binary(XiExprOperator::Add, Text("./"), call));
  EXPECT_STREQ(value.AsString().GetText(), "./D/g.txt");
  EXPECT_EQ(CurrentDirectory(), folder_);
}

} // namespace
