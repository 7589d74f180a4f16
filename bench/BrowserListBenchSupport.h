// What the benchmarks of run-time lists share: the schema of a window holding one list, such a
// window read from its resource text, built and opened, and a list over a file database table of
// numbered records.
#pragma once

#include "bench/ResNodeBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/registration/XiBrControlKinds.h"
#include "client/browser/lists/XiBrList.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "dbrules/XiDbValidateKinds.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/app/XiInterface.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResClassRegistration.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"
#include "xi/lm/LmRecord.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace listbench {

//! Root { Window { List { Table ... } } }: the window and the list with their id and rectangle, the
//! list with its table; `addToList` adds the list's own properties.
inline XiResCompositeProperty WindowWithListSchema(const std::function<void(const XiResCompositeProperty&)>& addToList) {
  const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
  const XiResCompositeProperty window = browsertest::AddCompositeProperty(top, "Window", 4000);
  const XiResCompositeProperty list = browsertest::AddCompositeProperty(window, "List", 3121);
  for (const XiResCompositeProperty& owner : {window, list}) {
    for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515},
                                   {"Right", 1516}})
      browsertest::AddValueProperty(owner, name, id, XiResKind::Short);
  }
  browsertest::AddValueProperty(list, "Table", 3008, XiResKind::Name);
  addToList(list);
  return top;
}

//! The window of the resource text, read through the schema, built and opened; empty when it was not
//! built or did not open.
inline XiResWindow OpenTextWindow(const std::string& text, const XiResCompositeProperty& schema) {
  const XiResource reader = resnodebench::ReadText(schema, text);
  if (!reader)
    return XiResWindow();
  XiResWindow window = XiBrInterfaceImp::BuildWindow(*reader);
  if (!window || !XiBrInterfaceImp::OpenWindow(window))
    return XiResWindow();
  return window;
}

//! The host started for the program, the expression and script layers installed, the browser
//! application made and the browser's, the framework's and the validation kinds registered.
inline std::unique_ptr<XiBrApplication> StartBrowserApplication(const char* program, const char* appName) {
  widgetbench::StartHost(program, appName);
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  InstallScriptLayer();
  auto application = std::make_unique<XiBrApplication>();
  ClearResClassFactories();
  RegisterBrowserControlKinds();
  RegisterControlKinds();
  RegisterValidateKinds();
  return application;
}

//! A long integer field of the name, of a domain of its own.
inline XiDbField LongField(const std::string& name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name.c_str(), XiValueType(domain.Get())));
}

//! The browser application with a file database of one keyed table, filled and shown in a window of
//! resource text whose list has the id 20: what the lists below share.
class FileDbList {
public:
  ~FileDbList() {
    if (window_)
      (void)window_->Close(true);
    browsertest::Pump();
    window_.Clear();
    if (database_->IsOpen())
      (void)database_->Close(false);
  }
  FileDbList(const FileDbList&) = delete;
  FileDbList& operator=(const FileDbList&) = delete;

  XiBrListImp& List() const { return static_cast<XiBrListImp&>(*window_->GetInterface()->FindControl(20)); }
  LM_RECORD* Lm() const { return List().GetXiObject()->v.list->lm; }

protected:
  FileDbList(const char* program, const char* appName, const char* databaseName) {
    application_ = StartBrowserApplication(program, appName);
    database_ = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString(databaseName), application_->GetContext().Get()));
  }

  //! Keys the table on its field `keyField`, creates the database in the file `fileName` of the
  //! temporary folder and inserts `rows` rows, `fill` setting each before it is inserted.
  void CreateAndFill(const XiHandle<XiDbCDM2TableImp>& table, const char* keyField, const char* fileName, int32_t rows,
                     const std::function<void(const XiDbRow&, int32_t)>& fill) {
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(keyField), false)));
    (void)table->AddKey(key);
    (void)database_->AddTable(XiDbTable(table.Get()));
    (void)database_->Create(XiString((folder_.path() + "/" + fileName).toUtf8().constData()), "", "", "");
    (void)database_->BeginTransaction(false);
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (int32_t index = 0; index < rows; ++index) {
      fill(row, index);
      (void)table->InsertRow(*row, false);
    }
    (void)database_->CommitTransaction(false);
  }

  //! Opens the window of the text; a window that does not open, or has no list 20, ends the program.
  void OpenWindow(const std::string& text, const XiResCompositeProperty& schema) {
    window_ = OpenTextWindow(text, schema);
    if (!window_ || !window_->GetInterface()->FindControl(20)) {
      std::fprintf(stderr, "the window of the list did not open\n");
      std::exit(1);
    }
    browsertest::Pump();
  }

  XiDbCDM2DatabaseImp& Database() const { return *database_; }

private:
  QTemporaryDir folder_;
  std::unique_ptr<XiBrApplication> application_;
  XiHandle<XiDbCDM2DatabaseImp> database_;
  XiResWindow window_;
};

//! The browser application with the file database "Rows" whose table "Numbers" holds the records 1 to
//! the count (key N, value M = 7 N), and the window of the text (its list has the id 20), opened.
class NumbersList : public FileDbList {
public:
  NumbersList(const char* program, const char* appName, int32_t records, const std::string& windowText,
              const XiResCompositeProperty& schema)
      : FileDbList(program, appName, "Rows") {
    const XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp("Numbers", &Database()));
    (void)table->AddField(LongField("N"), true);
    (void)table->AddField(LongField("M"), true);
    CreateAndFill(table, "N", "rows", records, [](const XiDbRow& row, int32_t index) {
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(index + 1));
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong((index + 1) * 7));
    });
    OpenWindow(windowText, schema);
  }

  XiDbTable Table() const { return Database().FindTable(XiString("Numbers")); }
};

//! The browser application with the file database "Grid" whose table "Cells" holds the long fields F0
//! (the key) to F<columns - 1> of the records (field c of record r holds r × columns + c), and a window
//! of the text whose list (id 20) shows them over "Grid.Cells": the text holds the columns and the list's
//! and window's closing braces.
class CellGrid : public FileDbList {
public:
  CellGrid(const char* program, const char* appName, int32_t columns, int32_t rows, const std::string& columnsText,
           const XiResCompositeProperty& schema)
      : FileDbList(program, appName, "Grid") {
    const XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp("Cells", &Database()));
    for (int32_t column = 0; column < columns; ++column)
      (void)table->AddField(LongField("F" + std::to_string(column)), true);
    CreateAndFill(table, "F0", "grid", rows, [columns](const XiDbRow& row, int32_t record) {
      for (int32_t column = 0; column < columns; ++column)
        row->ColumnAt(column)->GetVariable()->SetValue(XiValue::InitFromLong(record * columns + column));
    });
    OpenWindow("Window { Top( 0 ) Left( 0 ) Bottom( 1000 ) Right( 1400 ) List { Id( 20 ) Top( 0 ) "
               "Left( 0 ) Bottom( 900 ) Right( 1380 ) Table( Grid.Cells ) " +
                   columnsText,
               schema);
  }
};

} // namespace listbench
