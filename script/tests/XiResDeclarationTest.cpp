#include "script/XiResDeclaration.h"

#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

namespace xiresdeclarationtest {

using namespace actiontest;

namespace {

constexpr int32_t kGroup = XiResActionGroupImp::kId;

class TestFunction : public XiResFunctionDefImp {
public:
  explicit TestFunction(const XiString& name) : name_(name) {}
  XiClassId ClassId() const override { return XiClassId(); }
  bool IsKindOf(XiClassId) const override { return false; }
  XiString GetName() const override { return name_; }
  XiResFunctionDef Clone() const override { return XiResFunctionDef(new TestFunction(name_)); }
  void SetScopeParent(const XiResVariableContext&) override {}

private:
  XiString name_;
};

class TestLibrary : public XiResDllDeclarationImp {
public:
  explicit TestLibrary(const XiString& name) : name_(name) {}
  XiClassId ClassId() const override { return XiClassId(); }
  bool IsKindOf(XiClassId) const override { return false; }
  XiString GetName() const override { return name_; }
  int32_t GetFunctionCount() const override { return 0; }
  XiResFunctionDef GetFunctionAt(int32_t) const override { return XiResFunctionDef(); }
  XiResDllDeclaration Copy() const override { return XiResDllDeclaration(new TestLibrary(name_)); }

private:
  XiString name_;
};

//! Functions named by their node; names starting with "Class::" are method bodies.
XiResFunctionDef ReadTestFunction(XiResNodeReader& reader, const XiResVariableContext&,
                                  bool& outOfClass) {
  const XiString name = reader.GetName();
  outOfClass = name.GetLength() > 7 && std::string(name.GetText()).rfind("Class::", 0) == 0;
  return XiResFunctionDef(new TestFunction(name));
}

XiResDllDeclaration ReadTestLibrary(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResDllDeclaration(new TestLibrary(reader.GetName()));
}

int32_t selfEntered = 0;
void CountSelfEntering(XiResNodeReader&, const XiResVariableContext&) { ++selfEntered; }

class DeclarationTest : public ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    DeclarationReaders().function = &ReadTestFunction;
    DeclarationReaders().dllDeclaration = &ReadTestLibrary;
    DeclarationReaders().namedType = &CountSelfEntering;
    DeclarationReaders().classDef = &CountSelfEntering;
    DeclarationReaders().comClass = &CountSelfEntering;
    selfEntered = 0;
  }

  //! Reads every element of the script as a declaration into the root scope;
  //! the answers in order.
  std::vector<bool> DeclareAll(const ScriptBuilder& script) {
    reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
    std::vector<bool> answers;
    while (reader_->Next())
      answers.push_back(DeclareScriptDefinition(*reader_, root_));
    return answers;
  }
};

TEST_F(DeclarationTest, EntersEachKindIntoTheScope) {
  ScriptBuilder script;
  script.Name(1003, "count").Name(1847, "member").Name(1034, "Total").Name(1034, "Class::Method");
  script.Name(1040, "Money").Name(1042, "Invoice").Name(1073, "kernel").Name(1783, "Excel");
  EXPECT_EQ(DeclareAll(script), std::vector<bool>(8, true));
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(root_->FindVariable("COUNT"));
  EXPECT_TRUE(root_->FindVariable("member"));
  EXPECT_TRUE(root_->FindFunction("total"));
  EXPECT_FALSE(root_->FindFunction("Class::Method")) << "a method body stays with its class";
  EXPECT_EQ(root_->GetDllDeclarationCount(), 1);
  EXPECT_EQ(selfEntered, 3);
}

TEST_F(DeclarationTest, AnswersFalseForAnythingElse) {
  ScriptBuilder script;
  script.Expr(1002, Long(1)).Name(1004, "name");
  EXPECT_EQ(DeclareAll(script), (std::vector<bool>{false, false}));
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(DeclarationTest, RefusedNamesAreReportedAtTheNode) {
  ScriptBuilder script;
  script.Name(1003, "count").Name(1003, "Count").At(5);
  script.Name(1034, "f").Name(1034, "F").At(6);
  script.Name(1073, "kernel").Name(1073, "kernel").At(7);
  EXPECT_EQ(DeclareAll(script), std::vector<bool>(6, true));
  EXPECT_EQ(ReadErrors(), (std::vector<Report>{{101, "line 5 of script.krp: 635 Count"},
                                               {101, "line 6 of script.krp: 636 F"},
                                               {101, "line 7 of script.krp: 701 kernel"}}));
  EXPECT_EQ(root_->GetVariableCount(), 1);
}

TEST_F(DeclarationTest, VariableWithoutAValueIsNotDeclared) {
  DeclarationReaders().variable = [](XiResNodeReader& reader, const XiResVariableContext&) {
    auto* variable = new TestVariable(reader.GetName(), TypeOfCode(XiTypeCode::LongInt));
    variable->SetValueHandle(XiValue());
    return XiResVariable(variable);
  };
  ScriptBuilder script;
  script.Name(1003, "count");
  EXPECT_EQ(DeclareAll(script), std::vector<bool>{true});
  EXPECT_FALSE(root_->FindVariable("count"));
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(DeclarationTest, DeclarationWithoutAnInstalledReaderIsReported) {
  DeclarationReaders() = XiResDeclarationReaders();
  ScriptBuilder script;
  script.Name(1042, "Invoice");
  EXPECT_EQ(DeclareAll(script), std::vector<bool>{true});
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].message.substr(0, 3), "618");
}

TEST_F(DeclarationTest, GroupDeclaresInItsOwnScope) {
  ScriptBuilder script;
  script.Open(kGroup).Name(1003, "inner").Name(1034, "helper").Close(kGroup);
  const XiResAction group = Read(script);
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->GetScope()->FindVariable("inner"));
  EXPECT_TRUE(group->GetScope()->FindFunction("helper"));
  EXPECT_FALSE(root_->FindVariable("inner"));
  EXPECT_EQ(static_cast<XiResActionGroupImp*>(group.Get())->ActionCount(), 0);
}

} // namespace

}  // namespace xiresdeclarationtest
