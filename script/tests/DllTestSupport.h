// Shared pieces of the tests of library functions: declaration nodes built
// element by element, message texts for the numbers they report, and a
// fixture that declares functions of the test library and calls them through
// the call actions their definitions make.
#pragma once

#include "resources/nodes/XiResNodeWriter.h"
#include "script/actions/XiResActionDllFunction.h"
#include "script/XiResDllFunctionDef.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dlltest {

using namespace actiontest;

//! Type keywords of declarations.
enum Keyword : int32_t {
  kFixedText = 1007,
  kShort = 1008,
  kLong = 1009,
  kFloat = 1010,
  kDouble = 1011,
  kNumeric = 1012,
  kDateTime = 1013,
  kDate = 1014,
  kBoolean = 1016,
  kText = 1017,
  kNoKeyword = 0, //!< no type element at all
};

//! One argument or result declaration.
struct Declared {
  const char* name;
  int32_t keyword;
  bool byReference = false;
  int32_t length = -1; //!< no length element when negative
};

//! Builds declaration nodes (1073) under an unnamed root.
class DllScript {
public:
  DllScript() : writer_(XiResBaseProperty(new XiResCompositePropertyImp())) {}

  DllScript& Library(const std::string& name) {
    Open(XiResScriptDllDeclarationImp::kId);
    Value(XiResScriptDllDeclarationImp::kLibraryNameId, XiResKind::String, XiValue::InitFromText(name.c_str()));
    return *this;
  }
  //! A function; a null script name leaves the script name element out.
  DllScript& Function(const char* scriptName, const char* entryName, const std::vector<Declared>& arguments,
                      const Declared* result = nullptr, bool standardCall = false) {
    Open(XiResScriptDllDeclarationImp::kFunctionId);
    if (scriptName)
      Value(XiResDllFunctionDefImp::kScriptNameId, XiResKind::Name, XiValue::InitFromText(scriptName));
    Value(XiResDllFunctionDefImp::kEntryNameId, XiResKind::Name, XiValue::InitFromText(entryName));
    if (standardCall)
      Value(XiResDllFunctionDefImp::kStandardCallId, XiResKind::Bool, XiValue::InitFromBool(1));
    for (const Declared& argument : arguments)
      Declaration(XiResFunctionDefBaseImp::kArgumentId, argument);
    if (result)
      Declaration(XiResFunctionDefBaseImp::kResultTypeId, *result);
    Close(XiResScriptDllDeclarationImp::kFunctionId);
    return *this;
  }
  DllScript& End() {
    Close(XiResScriptDllDeclarationImp::kId);
    return *this;
  }

  const XiResNode& Root() const { return writer_.GetRoot(); }

private:
  void Open(int32_t id) { EXPECT_TRUE(writer_.Begin(id, XiResKind::Composite)); }
  void Close(int32_t id) { (void)writer_.End(id); }
  void Value(int32_t id, XiResKind kind, const XiValue& value) {
    EXPECT_TRUE(writer_.Begin(id, kind));
    EXPECT_TRUE(writer_.AddValue(value));
  }
  void Declaration(int32_t id, const Declared& declared) {
    Open(id);
    if (declared.name)
      Value(XiResDllFunctionArgumentDecImp::kNameId, XiResKind::Name, XiValue::InitFromText(declared.name));
    if (declared.keyword != kNoKeyword)
      Value(XiResDllFunctionArgumentDecImp::kTypeId, XiResKind::Keyword, XiValue::InitFromLong(declared.keyword));
    if (declared.byReference)
      Value(XiResDllFunctionArgumentDecImp::kByReferenceId, XiResKind::Bool, XiValue::InitFromBool(1));
    if (declared.length >= 0)
      Value(XiResDllFunctionArgumentDecImp::kLengthId, XiResKind::Short,
            XiValue::InitFromShort(static_cast<int16_t>(declared.length)));
    Close(id);
  }

  XiResNodeWriter writer_;
};

//! Texts "<number> <argument>" for the messages of declarations and calls.
class DllMessageTable : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    static const std::map<int32_t, const char*> texts = {
        {602, "602 invalid"}, {660, "660 %s"}, {662, "662 %s"}, {663, "663 %s"}, {702, "702"},
        {703, "703 %s"},      {704, "704 %s"}, {705, "705 %s"}, {725, "725 %s"}, {726, "726"},
    };
    const auto found = texts.find(id);
    return found == texts.end() ? XiString() : XiString(found->second);
  }
};

inline const std::string& FixturePath() {
  static const std::string path = KR_FFI_FIXTURE;
  return path;
}

//! The test library's path spelt anew at every call ("dir/././file"), so each
//! declaration of it has a library name of its own, as scopes require.
inline std::string UniqueFixturePath() {
  static int32_t count = 0;
  const std::string& path = FixturePath();
  const std::string::size_type slash = path.rfind('/');
  std::string spelling = path.substr(0, slash + 1);
  for (int32_t index = 0; index <= count; ++index)
    spelling += "./";
  ++count;
  return spelling + path.substr(slash + 1);
}

//! The message numbers of the reports, in order (the text's first word).
inline std::vector<int32_t> Numbers(const std::vector<Report>& reports) {
  std::vector<int32_t> numbers;
  for (const Report& report : reports) {
    const std::string::size_type start = report.message.find_first_of("0123456789");
    numbers.push_back(start == std::string::npos ? -1 : std::stoi(report.message.substr(start)));
  }
  return numbers;
}

class DllTest : public ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<DllMessageTable>());
    InstallDllDeclarations();
  }

  //! Declares the script's first element in the scope (the root scope by default).
  void Declare(const DllScript& script, const XiResVariableContext& scope = XiResVariableContext()) {
    reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
    ASSERT_TRUE(reader_->Next());
    EXPECT_TRUE(DeclareScriptDefinition(*reader_, scope ? scope : root_));
  }
  //! The DLL function of the name in the scope (the root scope by default).
  XiResDllFunctionDef Function(const char* name, const XiResVariableContext& scope = XiResVariableContext()) {
    const XiResVariableContext& where = scope ? scope : root_;
    return XiResDllFunctionDef::Cast(where->FindFunction(name));
  }
  //! One library of the fixture declaring the single function.
  XiResDllFunctionDef DeclareOne(const char* entryName, const std::vector<Declared>& arguments,
                                 const Declared* result = nullptr) {
    // Script names of their own: a scope refuses a second function of a name.
    static int32_t count = 0;
    const std::string scriptName = std::string(entryName) + "_" + std::to_string(++count);
    DllScript script;
    script.Library(UniqueFixturePath()).Function(scriptName.c_str(), entryName, arguments, result).End();
    Declare(script);
    return Function(scriptName.c_str());
  }

  //! The call action for the arguments by position (1, 2, ...); an empty
  //! expression gives no argument at that position.
  XiResAction MakeCall(const XiResDllFunctionDef& function, const std::vector<XiExpr>& arguments,
                       bool bind = true) {
    const XiResCompositeProperty& schema = function->GetCallSchema();
    const XiResNode call = XiResNodeImp::Create(schema, 0, true);
    for (size_t index = 0; index < arguments.size(); ++index) {
      if (!arguments[index])
        continue;
      const XiResDllFunctionArgumentDec declaration = function->GetArgumentDecAt(static_cast<int32_t>(index));
      if (!declaration) {
        ADD_FAILURE() << "more arguments than the function declares";
        break;
      }
      const XiResBaseProperty parameter = schema->FindChild(declaration->GetName(), nullptr);
      EXPECT_TRUE(parameter);
      const XiResNode child = XiResNodeImp::Create(parameter, parameter->GetPosition(), false);
      (void)child->SetExpression(arguments[index]);
      (void)call->AddChild(child, true);
    }
    const XiResource reader(new XiResourceImp(call, readErrors_));
    const XiResAction action = function->MakeCallAction(*reader, root_, XiResCallKind::Plain);
    root_->GetErrorSink()->Clear();
    if (action && bind)
      action->Bind(*root_);
    return action;
  }

  //! A root-scope variable of the type holding the value.
  XiResVariable Variable(const char* name, const XiValueType& type, const XiValue& value) {
    const XiResVariable variable(new TestVariable(name, type));
    if (value)
      (void)variable->SetValue(value);
    EXPECT_TRUE(root_->AddVariable(variable));
    return variable;
  }
  XiResVariable Variable(const char* name, XiTypeCode code, const XiValue& value) {
    return Variable(name, TypeOfCode(code), value);
  }
  XiValue ValueOfVariable(const char* name) const {
    const XiResVariable variable = root_->FindVariable(name);
    return variable ? variable->GetValue() : XiValue();
  }

  //! How many calls the test library has taken.
  int32_t LibraryCalls() {
    if (!callsFunction_)
      callsFunction_ = DeclareOne("fx_calls", {}, &kLongResult);
    const XiValue result = XiValue::InitNullOfType(TypeOfCode(XiTypeCode::LongInt), true);
    (void)MakeCall(callsFunction_, {})->Execute(*root_, result);
    return result.AsLong();
  }

  //! The number of the last message binding left in the root scope's sink; 0 when none.
  int32_t LastBindMessage() const {
    const XiExprErrorSink sink = root_->GetErrorSink();
    if (!sink->HasError())
      return 0;
    const std::vector<int32_t> numbers = Numbers({{sink->GetCode(), sink->GetMessage().GetText()}});
    return numbers.front();
  }

  static constexpr Declared kLongResult{"", kLong};
  XiResDllFunctionDef callsFunction_;
};

} // namespace dlltest
