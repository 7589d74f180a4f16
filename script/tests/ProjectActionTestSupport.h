// Shared pieces of the tests of the script project actions: message texts
// that show their numbers and arguments, the definition of a test resource
// type with builder hints, a builder of action nodes, a temporary folder, and
// a fixture with the project actions registered that runs actions with a
// result holder and closes every project the test left open.
#pragma once

#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionProject.h"
#include "script/actions/XiResActionProjectHandles.h"
#include "script/XiResScriptVariable.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace projecttest {

using actiontest::Report;

//! Catalogue texts "<number> <arguments>" of the family's messages; the kind
//! names are plain words.
class ProjectMessageTable : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {506, "keyword"},   {509, "composite"}, {510, "name"},       {513, "string"},
        {514, "boolean"},   {515, "none"},      {521, "expression"}, {529, "double"},
        {538, "text"},      {602, "602 %s"},    {603, "603 %s"},     {621, "621 nothing open"},
        {628, "628 %s"},    {665, "665 %s"},    {671, "671 %s"},     {683, "683 not an array"},
        {684, "684 %ld"},   {685, "685 size"},  {750, "long"},       {751, "short"},
        {752, "752 %s %s %s"}, {754, "754 %s"},
    };
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

//! The resource type "Form" (5000) of the tests:
//!   Caption string, Size long, Code expression, Mode keyword (Big 1, Small 2),
//!   Panel { Width long }, BuilderHints { Hint { Name string, Value string... }... }
class FormDefinition {
public:
  static constexpr int32_t kId = 5000;
  static constexpr int32_t kCaption = 5001;
  static constexpr int32_t kSize = 5002;
  static constexpr int32_t kCode = 5003;
  static constexpr int32_t kMode = 5004;
  static constexpr int32_t kPanel = 5005;
  static constexpr int32_t kWidth = 5006;

  FormDefinition() {
    Add(root_, Simple("Caption", kCaption, XiResKind::String));
    Add(root_, Simple("Size", kSize, XiResKind::Long));
    const XiResBaseProperty code = Simple("Code", kCode, XiResKind::Expression);
    code->SetExpressionMayBeEmpty(true);
    Add(root_, code);
    const XiResKeywordProperty mode(new XiResKeywordPropertyImp(XiString("Mode"), kMode));
    (void)mode->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString("Big"), 1)));
    (void)mode->AddKeyword(XiResKeyword(new XiResKeywordImp(XiString("Small"), 2)));
    Add(root_, mode);
    const XiResCompositeProperty panel(new XiResCompositePropertyImp(XiString("Panel"), kPanel));
    Add(panel, Simple("Width", kWidth, XiResKind::Long));
    Add(root_, panel);

    const XiResCompositeProperty hints(
        new XiResCompositePropertyImp(XiString("BuilderHints"), XiResNodeWriter::kHintListId));
    const XiResCompositeProperty hint(
        new XiResCompositePropertyImp(XiString("Hint"), XiResNodeWriter::kHintEntryId));
    Add(hint, Simple("Name", XiResNodeWriter::kHintNameId, XiResKind::String));
    Add(hint, Simple("Value", XiResNodeWriter::kHintValueId, XiResKind::String));
    Add(hints, hint);
    Add(root_, hints);
  }

  const XiResCompositeProperty& Root() const { return root_; }

private:
  static XiResBaseProperty Simple(const char* name, int32_t id, XiResKind kind) {
    return XiResBaseProperty(new XiResPropertyImp(XiString(name), id, kind));
  }
  static void Add(const XiResCompositeProperty& parent, const XiResBaseProperty& child) {
    child->SetMultiple(true);
    (void)parent->AddChild(child, false);
  }

  XiResCompositeProperty root_{new XiResCompositePropertyImp(XiString("Form"), kId)};
};

//! Writes "defs.krb" into the folder: a binary definition project whose
//! script definition (version "1.0") types "Form" (5000) with Caption, a
//! string (5001), and Size, a long (5002). A text project that names "defs"
//! as its script definition finds it in its own directory.
inline bool WriteFormScriptDefinition(const std::string& folder) {
  constexpr int32_t kVersion = 18, kDefinition = 1, kName = 2, kId = 3, kType = 4;
  constexpr int32_t kCompositeType = 10, kLongType = 13, kStringType = 14;
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  const auto add = [&writer](int32_t id, XiResKind kind, const XiValue& value) {
    return writer.Begin(id, kind) && writer.AddValue(value);
  };
  const auto definition = [&](const char* name, int32_t id, int32_t type) {
    return writer.Begin(kDefinition, XiResKind::Composite) &&
           add(kName, XiResKind::Name, XiValue::InitFromText(name)) &&
           add(kId, XiResKind::Short, XiValue::InitFromShort(static_cast<int16_t>(id))) &&
           add(kType, XiResKind::Keyword, XiValue::InitFromLong(type));
  };
  const bool built = add(kVersion, XiResKind::String, XiValue::InitFromText("1.0")) &&
                     definition("Form", FormDefinition::kId, kCompositeType) &&
                     definition("Caption", FormDefinition::kCaption, kStringType) &&
                     writer.End(kDefinition) &&
                     definition("Size", FormDefinition::kSize, kLongType) &&
                     writer.End(kDefinition) && writer.End(kDefinition);
  const XiError sink(new XiErrorGroupImp(0));
  const XiResProject defs(new XiResProjectImp(XiString((folder + "defs.krb").c_str()), sink,
                                              XiString(), XiString(), XiString(), XiString(), 1));
  const XiString name("ScriptDefinition");
  return built && defs->AddResourceById(name, XiString(), 1, false, XiString(), XiString()) &&
         defs->WriteResource(name, writer.GetRoot(), XiString(), false) && defs->Save() &&
         !sink->HasError();
}

//! An action node: a composite of the action's id holding its argument elements.
class ActionNode {
public:
  explicit ActionNode(int32_t actionId)
      : writer_(XiResBaseProperty(new XiResCompositePropertyImp())) {
    EXPECT_TRUE(writer_.Begin(actionId, XiResKind::Composite));
  }
  ActionNode& Arg(int32_t propertyId, const XiExpr& expression) {
    EXPECT_TRUE(writer_.Begin(propertyId, XiResKind::Expression));
    EXPECT_TRUE(writer_.SetExpression(expression));
    return *this;
  }
  ActionNode& Keyword(int32_t propertyId, int32_t number) {
    EXPECT_TRUE(writer_.Begin(propertyId, XiResKind::Keyword));
    EXPECT_TRUE(writer_.AddValue(XiValue::InitFromLong(number)));
    return *this;
  }
  const XiResNode& Root() const { return writer_.GetRoot(); }

private:
  XiResNodeWriter writer_;
};

//! A fresh temporary folder, removed with its content.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = ::testing::TempDir() + "krprojactions.XXXXXX";
    path_ = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
  }
  ~TempFolder() {
    const std::string command = "rm -rf '" + path_ + "'";
    (void)std::system(command.c_str()); // a leftover folder only costs space
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const char* name) const { return path_ + name; }
  void Write(const char* name, const std::string& text) const {
    std::ofstream(File(name)) << text;
  }

private:
  std::string path_;
};

inline XiExpr Id(const char* name) { return actiontest::Id(name); }
inline XiExpr Text(const std::string& text) { return ::Text(text.c_str()); }

class ProjectActionTest : public actiontest::ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<ProjectMessageTable>());
    RegisterProjectActions();
  }
  void TearDown() override {
    CloseLeftOpen();
    ActionTest::TearDown();
  }

  //! The action of the node, read and bound in the root scope.
  XiResAction Make(const ActionNode& node) {
    reader_ = XiResource(new XiResourceImp(node.Root(), readErrors_));
    EXPECT_TRUE(reader_->Next());
    const XiResAction action = FindActionMaker(*reader_, root_);
    EXPECT_TRUE(action) << "no maker for the node";
    if (action)
      action->Bind(*root_);
    return action;
  }
  //! Runs the action with a result holder of its result type; the holder.
  XiValue RunFor(const XiResAction& action) {
    const XiValue holder = XiValue::InitOfType(action->GetResultType());
    EXPECT_EQ(action->Execute(*root_, holder), XiResActionStatus::Normal);
    return holder;
  }
  bool RunBool(const XiResAction& action) {
    const XiValue holder = RunFor(action);
    return holder && !holder->IsNull() && holder.AsBool();
  }
  bool RunNode(const ActionNode& node) { return RunBool(Make(node)); }

  //! A variable of the root scope of the type.
  XiResScriptVariableImp& DeclareTyped(const char* name, const XiValueType& type) {
    auto* variable = new XiResScriptVariableImp(XiString(name), type);
    EXPECT_TRUE(root_->AddVariable(XiResVariable(variable)));
    return *variable;
  }
  XiResScriptVariableImp& DeclareText(const char* name, const char* text) {
    XiResScriptVariableImp& variable =
        DeclareTyped(name, XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
    variable.GetValue().CopyFrom(XiValue::InitFromText(text));
    return variable;
  }
  XiValue VariableValue(const char* name) const {
    const XiResVariable variable = root_->FindVariable(name);
    return variable ? variable->GetValue() : XiValue();
  }
  std::string TextOf(const char* name) const {
    return VariableValue(name).AsString().GetText();
  }

  //! A new text-form project in the folder, registered through ProjectCreate
  //! into the LongInt variable of the name; its number.
  int32_t CreateProject(const TempFolder& folder, const char* variable, bool binary = false) {
    Declare(variable, 0);
    ActionNode node(XiResActionProjectCreateImp::kId);
    node.Arg(1046, Text(folder.File(binary ? "p.krb" : "p.krp"))).Arg(1048, Id(variable));
    if (binary)
      node.Keyword(XiResActionProjectCreateImp::kFormId, XiResActionProjectCreateImp::kBinaryFormKeyword);
    EXPECT_TRUE(RunNode(node));
    return ValueOf(variable);
  }
  //! Gives the project a resource entry of the test type without data.
  void AddFormEntry(int32_t projectNumber, const char* name, const char* fileName) {
    XiResProjectImp* project = FindOpenProject(projectNumber);
    ASSERT_NE(project, nullptr);
    project->GetResources().Append(std::make_unique<ResourceEntry>(
        XiString(name), XiString(fileName), form_.Root(), false, XiString()));
  }
  //! Closes every project still registered.
  static void CloseLeftOpen() {
    for (int32_t number = 1; OpenProjectCount() > 0 && number < kMaxNumber; ++number) {
      XiResProjectImp* project = FindOpenProject(number);
      if (!project)
        continue;
      RemoveOpenProject(project);
      XiImp::Release(project);
    }
  }

  std::vector<std::string> ActionMessages() const {
    std::vector<std::string> messages;
    for (const Report& report : ActionErrors())
      messages.push_back(report.message);
    return messages;
  }

  static constexpr int32_t kMaxNumber = 1000000;
  FormDefinition form_;
};

} // namespace projecttest
