// What the browser tests share: an error sink that keeps every report as a line "code: text",
// a database element of the definition reader built property by property, a fixture with
// the expression makers and the framework's control kinds registered afresh, and the file
// database kinds in a temporary working folder for the tests that start the bundled sample
// (whose application definition makes its customers' file database in the working folder).
#pragma once

#include "client/browser/XiBrScope.h"
#include "core/XiError.h"
#include "core/XiString.h"
#include "core/XiStringTableList.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbKinds.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResExprParser.h"
#include "script/XiResClassRegistration.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/expr/XiExprStartup.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace browsertest {

class ReportLines : public XiErrorImp {
public:
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    lines.push_back(std::to_string(code) + ": " + message.GetText());
    return true;
  }
  std::vector<std::string> lines;
};

//! A database element of the definition reader (root 3000) built property by property.
class DatabaseElement {
public:
  DatabaseElement() { EXPECT_TRUE(writer_.Begin(3000, XiResKind::Composite)); }
  DatabaseElement& Add(int32_t id, XiResKind kind, const XiValue& value) {
    EXPECT_TRUE(writer_.Begin(id, kind));
    EXPECT_TRUE(writer_.AddValue(value));
    return *this;
  }
  DatabaseElement& Name(int32_t id, const char* text) { return Add(id, XiResKind::Name, XiValue::InitFromText(text)); }
  DatabaseElement& Text(int32_t id, const char* text) { return Add(id, XiResKind::String, XiValue::InitFromText(text)); }
  DatabaseElement& Keyword(int32_t id, int32_t keyword) {
    return Add(id, XiResKind::Keyword, XiValue::InitFromLong(keyword));
  }
  DatabaseElement& Flag(int32_t id, bool flag) { return Add(id, XiResKind::Bool, XiValue::InitFromBool(flag ? 1 : 0)); }
  //! The element ended, read by a reader that reports into the sink, on the element.
  XiResource Reader(const XiError& sink) {
    (void)writer_.End(3000);
    XiResource reader(new XiResourceImp(writer_.GetRoot(), sink));
    EXPECT_TRUE(reader->Next());
    return reader;
  }

private:
  XiResNodeWriter writer_{XiResBaseProperty(new XiResCompositePropertyImp())};
};

//! Expression makers installed; string tables and class factories emptied and the control kinds
//! registered for each test, and emptied again after it.
class ControlKindsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InstallExprNodeMakers(); }
  void SetUp() override {
    ClearStringTables();
    ClearResClassFactories();
    RegisterControlKinds();
  }
  void TearDown() override {
    ClearResClassFactories();
    ClearStringTables();
  }
};

//! While it lives: the file database kinds registered and a temporary folder
//! the working folder; the variable reader and the script layer's actions are
//! there, as the program's start leaves them (the sample declares a variable
//! and sets it at its start).
class SampleFolder {
public:
  SampleFolder() : previous_(QDir::currentPath()) {
    EXPECT_TRUE(folder_.isValid() && QDir::setCurrent(folder_.path()));
    // Script tests may have replaced the variable reader and the name resolver.
    XiResScriptVariableImp::InstallDeclarationReader();
    XiResExprParserImp::InstallAsNameResolver();
    ClearActionMakers();
    InstallScriptLayer();
    ClearDatabaseKinds();
    XiDbCDM2DatabaseImp::Register();
    XiDbCDMDatabaseImp::Register();
  }
  //! The project's database scope goes with the folder: it would outlive the program's statics.
  ~SampleFolder() {
    SetGlobalDatabaseScope(XiDbDatabase());
    // An empty list again: a later registration of the client's classes installs the whole script layer.
    ClearActionMakers();
    ClearDatabaseKinds();
    (void)QDir::setCurrent(previous_);
  }
  SampleFolder(const SampleFolder&) = delete;
  SampleFolder& operator=(const SampleFolder&) = delete;
  QString Path() const { return folder_.path(); }

private:
  QString previous_;
  QTemporaryDir folder_;
};

} // namespace browsertest
