// What the tests of the application's database operations, menus and
// windows share: a project in memory whose resources are element trees, an
// application that takes it as its main project and keeps what it asked and
// showed, a menu bar that keeps what it was told, and file databases of the
// shop schema (a Customer table, in version 1 with Id and Name, in version 2
// also Score) in a temporary folder that is the current folder meanwhile.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrDatabaseDefinition.h"
#include "client/browser/XiBrMenu.h"
#include "client/browser/application/XiBrSchemaConversion.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbKinds.h"
#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace apptest {

//! A project whose resources are element trees kept by name.
class MemoryProject : public XiResProjectImp {
public:
  explicit MemoryProject(const XiError& sink)
      : XiResProjectImp(XiString("memory/project"), sink, XiString(), XiString(), XiString(), XiString()) {}
  //! The resource is listed in the project too, so that look-ups by its index find it.
  void Put(const char* name, const XiResNode& element) {
    elements_[name] = element;
    if (IndexOfResource(LookupName(XiString(name))) < 0) {
      EXPECT_TRUE(AddResourceById(XiString(name), XiString((std::string(name) + ".res").c_str()),
                                  element->GetDefinition()->GetId(), false, XiString(), XiString()));
    }
  }
  XiResource GetResource(const XiString& name, int32_t typeId, const XiString& typeName, bool readFlag) override {
    const auto found = elements_.find(name.GetText());
    if (found == elements_.end()) {
      (void)GetErrorSink()->Report(103, XiString((std::string("Cannot find resource '") + name.GetText() + "'").c_str()));
      return XiResource();
    }
    return definitions.ReaderOn(found->second, GetErrorSink());
  }
  dbtest::Definitions definitions;

private:
  std::map<std::string, XiResNode> elements_;
};

//! A menu bar that keeps the groups it was told and counts its updates.
class RecordingMenu : public XiBrMenuImp {
public:
  bool RunCommand(int32_t command, const XiResVariableContext&) override {
    commands.push_back(command);
    return true;
  }
  void SetGroupEnabled(XiWindowImp*, int32_t group, bool enable) override {
    groups.push_back(std::to_string(group) + (enable ? "+" : "-"));
  }
  void ApplyRulesToWindow(XiWindowImp&) override { ++updates; }
  std::vector<std::string> groups;
  std::vector<int32_t> commands;
  int32_t updates = 0;
};

//! The application of the tests: its questions are kept and answered by the
//! test controller, errors it shows are kept, the analysis window answers
//! analysisAnswer.
class TestApplication : public XiBrApplication {
public:
  TestApplication() {
    controller = GetTestController().Get();
    controller->SetState(XiBrTestControllerImp::kPlayingBack);
  }
  void UseProject(const XiResProject& project) { mainProject = project; }
  //! The next questions' answers, in order.
  void Answer(std::vector<int16_t> answers) {
    for (const int16_t answer : answers) {
      XiBrTestControllerImp::Event event;
      event.answer = answer;
      controller->AddEvent(event);
    }
  }
  int16_t Ask(const char* first, const char* second, const char* third, const char* format, ...) override {
    char text[kDialogTextSize];
    va_list arguments;
    va_start(arguments, format);
    (void)std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    questions.push_back(std::string(first) + "|" + second + "|" + (third ? third : "") + "|" + text);
    return XiBrApplication::Ask(first, second, third, "%s", text);
  }
  void ShowError(const char* format, ...) override {
    char text[kDialogTextSize];
    va_list arguments;
    va_start(arguments, format);
    (void)std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    shownErrors.push_back(text);
  }
  bool RunAnalysisWindow(const XiString& text) override {
    analyses.push_back(text.GetText());
    return analysisAnswer;
  }
  void Refresh() override { ++refreshes; }

  XiBrTestControllerImp* controller = nullptr;
  std::vector<std::string> questions;
  std::vector<std::string> shownErrors;
  std::vector<std::string> analyses;
  bool analysisAnswer = true;
  int32_t refreshes = 0;
};

//! The shop's schema element of a version: Customer (Id, Name; Score from version 2).
inline XiResNode ShopSchema(dbtest::Definitions& defs, const char* version, bool withScore) {
  std::vector<XiResNode> table = {defs.Name(2011, "Customer"), dbtest::FieldElement(defs, "Id"),
                                  dbtest::FieldElement(defs, "Name", 2009)};
  if (withScore)
    table.push_back(dbtest::FieldElement(defs, "Score"));
  table.push_back(dbtest::KeyElement(defs, {"Id"}));
  return defs.Composite(3000, {defs.Name(2011, "Shop"), defs.Text(XiDbDatabaseImp::kVersionId, version),
                               defs.Composite(2033, table)});
}

//! The conversion definitions of the shop: each names a schema resource.
inline XiResNode Conversions(dbtest::Definitions& defs, std::vector<const char*> schemaNames) {
  std::vector<XiResNode> definitions;
  for (const char* name : schemaNames)
    definitions.push_back(defs.Composite(XiBrSchemaConversion::kDefinitionId,
                                         {defs.Name(XiBrSchemaConversion::kSchemaNameId, name)}));
  return defs.Composite(XiBrSchemaConversion::kConversionKind, definitions);
}

//! The fixture: the application with its memory project, the shop's
//! definition as the context database (kind 1, exclusive, its conversion
//! definitions under "ShopConversion"), in a temporary current folder.
class ApplicationFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    if (!FindDatabaseKind(XiDbCDM2DatabaseImp::kKind))
      XiDbCDM2DatabaseImp::Register();
    // As at the start, the project reports into the application's collected errors.
    project = new MemoryProject(XiError(application.GetCollectedErrors().Get()));
    application.UseProject(XiResProject(project));
    application.SetErrorSink(XiError(shown.Get()));
    application.GetContext()->AddSystemDatabase();
  }
  void TearDown() override {
    (void)application.GetContext()->CloseAndRemoveDatabases();
    (void)QDir::setCurrent(previous);
  }
  //! The shop's definition, made on the project's schema of the version.
  XiDbDatabase DefineShop(const char* version, bool withScore, bool exclusive = true) {
    project->Put("Shop", ShopSchema(project->definitions, version, withScore));
    dbtest::Definitions& defs = project->definitions;
    XiResNode element = defs.Composite(
        3000, {defs.Name(XiBrDatabaseDefinition::kNameId, "Shop"), defs.Keyword(XiBrDatabaseDefinition::kKindId, 3628),
               defs.Name(XiBrDatabaseDefinition::kSecondNameId, "ShopConversion"),
               defs.Bool(XiBrDatabaseDefinition::kDefaultId, true)});
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    application.GetContext()->AddContextDatabaseDefinition(*reader);
    const XiDbDatabase database = application.GetContextDatabase();
    EXPECT_TRUE(database);
    if (database)
      database->SetWorkOnCopy(exclusive);
    return database;
  }
  //! The stored shop of version 1 with the customers, made by a database of its own.
  void StoreVersionOne(std::vector<const char*> names) {
    dbtest::Definitions defs;
    const XiResource reader = defs.ReaderOn(ShopSchema(defs, "1", false), XiError(sink.Get()));
    XiDbContext own(new XiDbContextImp());
    const XiDbDatabase database = MakeDatabase(XiDbCDM2DatabaseImp::kKind, *reader, own.Get(), 0, XiString());
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->Create(Location(), "", "", "")) << database->GetErrorRef()->GetMessage().GetText();
    AddCustomers(*database, names);
    ASSERT_TRUE(database->Close(true));
  }
  static void AddCustomers(XiDbDatabaseImp& database, std::vector<const char*> names) {
    XiDbTableImp& customers = *database.FindTable(XiString("Customer"));
    EXPECT_TRUE(database.BeginTransaction(false));
    int32_t id = 0;
    for (const char* name : names) {
      const XiDbRow row = dbtest::Row(customers, {dbtest::Long(++id), dbtest::Text(name)});
      EXPECT_TRUE(customers.InsertRow(*row, false)) << customers.GetErrorRef()->GetMessage().GetText();
    }
    EXPECT_TRUE(database.CommitTransaction(false));
  }
  //! The names of the customers, in key order, as the open database holds them.
  static std::vector<std::string> Customers(XiDbDatabaseImp& database) {
    auto& customers = static_cast<XiDbCDM2TableImp&>(*database.FindTable(XiString("Customer")));
    std::vector<std::string> names;
    for (int32_t id = 1; id <= 10; ++id) {
      const XiDbRow key = XiDbRowImp::MakeForTable(customers);
      key->ColumnAt(0)->GetVariable()->SetValue(dbtest::Long(id));
      const XiDbRow found = XiDbRowImp::MakeForTable(customers);
      if (customers.ReadByKey(*customers.IndexAt(0), *key, *found, false))
        names.push_back(found->ColumnAt(1)->GetValue()->ToString().GetText());
    }
    return names;
  }
  XiString Location() const { return XiString((dir.path() + "/shop").toUtf8().constData()); }
  bool Open(const XiDbDatabase& database, int32_t mode) {
    return application.OpenDatabase(database, Location(), XiString(), XiString(), XiString(), mode);
  }

  QTemporaryDir dir;
  QString previous;
  XiErrorGroup sink = dbtest::NewGroup();
  XiErrorGroup shown = dbtest::NewGroup();
  TestApplication application;
  MemoryProject* project = nullptr;
};

} // namespace apptest
