// What the report wizard's tests share: an application that keeps what its
// boxes show, the report schema's names in the catalogue, the memory
// database "Shop" (Orders joined to Customers by the foreign key "Buyer",
// Customers to Cities by "Town") as the application's default database, the
// memory database "Archive" with Notes, the wizard's "Fields" memory table in
// the database "Wizard", a view over Orders, and the generated report read
// back through the report reader as one text per line.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "client/browser/wizard/XiRwReportWizard.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/access/XiDbSearchAccessRow.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/tests/DbTestSupport.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportTextForm.h"
#include "resources/tests/ResTestSupport.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/XiResClassDef.h"
#include "script/XiResTextParser.h"
#include "script/expr/XiExprStartup.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wizardtest {

//! The report schema's element names ("R850" ...) and the wizard's messages.
inline std::map<int32_t, std::string> WizardTexts() {
  std::map<int32_t, std::string> texts{{521, "R521"},          {2007, "2007 no %s"}, {3128, "3128 not opened"},
                                       {3232, "3232 filter"}, {3004, "Continue"},   {2036, "Cancel"},
                                       {664, "664 cannot open %s"}};
  for (int32_t number = 850; number <= 918; ++number)
    texts[number] = "R" + std::to_string(number);
  return texts;
}

//! The browser application whose boxes the test controller answers, every text they showed kept.
using WizardApplication = bractiontest::BoxApplication;

struct WizardField {
  const char* name;
  XiTypeCode code = XiTypeCode::VarString;
  int32_t length = 0;      //!< the domain's length (its display width follows it)
  int32_t width = 0;       //!< the domain's width setting
  const char* description = "";
  const char* heading = "";
};

inline XiValue NullLong() { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)); }

//! A field of its own domain.
inline XiDbField MakeField(const WizardField& shape) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(shape.code);
  if (shape.length > 0)
    domain->SetLength(shape.length);
  if (shape.width > 0)
    domain->SetWidth(shape.width);
  const XiDbField field(new XiDbFieldImp(shape.name, XiValueType(domain.Get())));
  field->SetDescription(XiString(shape.description));
  field->SetHeading(XiString(shape.heading));
  return field;
}

//! A memory table of the fields with a primary key on the first ones, added to the database.
inline XiHandle<XiDbMemoryTableImp> MakeMemoryTable(XiDbDatabaseImp& database, const char* name,
                                                    const std::vector<WizardField>& fields, int32_t keyFields = 1,
                                                    bool numbered = false) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), &database));
  for (const WizardField& field : fields)
    EXPECT_TRUE(table->AddField(MakeField(field), true));
  XiDbKey key(new XiDbKeyImp("Primary", false));
  for (int32_t index = 0; index < keyFields; ++index)
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(fields[static_cast<size_t>(index)].name), false)));
  key->SetSequential(numbered);
  EXPECT_TRUE(table->AddKey(key));
  EXPECT_TRUE(database.AddTable(XiDbTable(table.Get())));
  return table;
}

//! An open memory database of the name in the context.
inline XiDbDatabase MakeDatabase(XiDbContextImp& context, const char* name) {
  const XiDbDatabase database(new XiDbDatabaseImp());
  database->SetName(XiString(name));
  EXPECT_TRUE(database->Open(XiString(name), XiString(), XiString(), XiString()));
  context.AddDatabase(*database);
  return database;
}

//! A foreign key of the child's field onto the parent, named.
inline void Link(XiDbTableImp& child, const char* field, XiDbTableImp& parent, const char* name) {
  XiDbForeignKey key(new XiDbForeignKeyImp(name, nullptr));
  key->SetOwningTable(&child);
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child.FindField(field), false)));
  key->SetReferencedTable(&parent);
  EXPECT_TRUE(child.AddForeignKey(key));
}

//! Adds to the group a search row on its access row master, read from
//! "Search { Table( ... ) ForeignKey( ... ) }" with the tables of the context.
inline void AddSearchRow(XiDbRowGroupImp& group, const char* master, const char* text, XiExprContextImp* context) {
  static const XiResCompositeProperty definition = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty search(new XiResCompositePropertyImp("Search", 2199));
    for (const auto& [name, id] : {std::pair{"Table", XiDbSearchAccessRowImp::kTableId},
                                   std::pair{"ForeignKey", XiDbSearchAccessRowImp::kForeignKeyId}})
      (void)search->AddChild(XiResBaseProperty(new XiResPropertyImp(name, id, XiResKind::Name)), true);
    (void)top->AddChild(XiResBaseProperty(search.Get()), true);
    return top;
  }();
  const XiError sink(new XiErrorImp());
  const XiResCharStream chars(new XiResStringStreamImp(text, sink));
  const XiResStream stream(new XiResParseImp(chars, sink, false));
  const XiResource parsed(new XiResourceImp(stream, definition, XiResVariableContext(new XiResVariableContextImp()),
                                            sink, nullptr, true, true));
  const XiResource reader(new XiResourceImp(parsed->GetRoot(), sink));
  ASSERT_TRUE(reader->Next()) << text;
  const XiDbAccessRow masterRow = group.FindAccessRow(XiString(master));
  ASSERT_TRUE(masterRow) << master;
  const XiDbAccessRow row(new XiDbSearchAccessRowImp(masterRow, *reader, context));
  ASSERT_TRUE(row->GetTable()) << text;
  ASSERT_TRUE(group.AddAccessRow(row, XiError(new XiErrorImp())));
}

class WizardFixture : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExprNodeMakers(); // the report reader parses values through the expression nodes
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    ReleaseReportSchema();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    XiBrContextImp& context = *application.GetContext();
    shop = MakeDatabase(context, "Shop");
    shop->SetContextDatabase(true);
    cities = MakeMemoryTable(*shop, "Cities", {{"Code"}, {"Town", XiTypeCode::VarString, 30}});
    customers = MakeMemoryTable(*shop, "Customers",
                                {{"Id", XiTypeCode::LongInt},
                                 {"Name", XiTypeCode::VarString, 40, 0, "Customer name"},
                                 {"City"}});
    orders = MakeMemoryTable(*shop, "Orders",
                             {{"Id", XiTypeCode::LongInt},
                              {"Buyer", XiTypeCode::LongInt},
                              {"Amount", XiTypeCode::Double, 0, 0, "", "Sum"},
                              {"Note", XiTypeCode::VarString, 20, 60}});
    Link(*orders, "Buyer", *customers, "Buyer");
    Link(*customers, "City", *cities, "Town");
    lines = MakeMemoryTable(*shop, "Lines", {{"Id", XiTypeCode::LongInt}, {"Order", XiTypeCode::LongInt}});
    Link(*lines, "Order", *orders, "OrderOf");
    archive = MakeDatabase(context, "Archive");
    notes = MakeMemoryTable(*archive, "Notes", {{"Id", XiTypeCode::LongInt}, {"Text"}});
    wizardBase = MakeDatabase(context, "Wizard");
    // Numbered in the order the rows come, as the wizard lists them.
    fields = MakeMemoryTable(*wizardBase, "Fields",
                             {{"Number", XiTypeCode::LongInt}, {"TableName"}, {"FieldName"},
                              {"Included", XiTypeCode::Boolean}},
                             1, true);
    view = XiDbView(new XiDbViewImp(*orders));
    wizard = XiRwReportWizard(new XiRwReportWizardImp(view));
  }
  void TearDown() override {
    wizard.Clear();
    view.Clear();
    ReleaseReportSchema();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }

  XiDbRowGroupImp& Group() const { return *view->GetRowGroup(); }
  //! Joins the table the master's foreign key references, as a row of the name.
  void Join(const char* name, const char* master, const char* keyName) {
    const XiDbAccessRow masterRow = Group().FindAccessRow(XiString(master));
    ASSERT_TRUE(masterRow) << master;
    XiDbTableImp& table = *masterRow->GetTable();
    XiDbForeignKey key;
    for (int32_t index = 0; index < table.GetForeignKeyCount(); ++index)
      if (table.ForeignKeyAt(index)->GetName().Compare(XiString(keyName)) == 0)
        key = table.ForeignKeyAt(index);
    ASSERT_TRUE(key) << keyName;
    const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp(XiString(name), masterRow, key));
    ASSERT_TRUE(Group().AddAccessRow(row, XiError(new XiErrorImp())));
  }
  //! Adds a search row on the master, read from "Search { Table( ... ) ForeignKey( ... ) }".
  void Search(const char* master, const char* text) { AddSearchRow(Group(), master, text, application.GetContext().Get()); }
  //! A row of the fields table.
  void Pick(const char* table, const char* field, bool included = true) {
    ASSERT_TRUE(wizardBase->BeginTransaction(false));
    const XiDbRow row = dbtest::Row(*fields, {NullLong(),
                                              dbtest::Text(table), dbtest::Text(field),
                                              XiValue::InitFromBool(included ? 1 : 0)});
    EXPECT_TRUE(fields->InsertRow(*row, false));
    ASSERT_TRUE(wizardBase->CommitTransaction(true));
  }
  //! The text parsed and bound in the view's row group context.
  XiExpr Parse(const char* text) {
    const XiError sink(new XiErrorImp());
    XiResTextParser parser(sink, XiString(text), XiExprContext(&Group().GetContext()));
    const XiExpr parsed = parser.ParseExpression(false, XiString(), 0);
    EXPECT_FALSE(sink->HasError()) << text << ": " << sink->GetMessage().GetText();
    return parsed;
  }
  std::string Shown() const {
    std::string text;
    for (const std::string& each : application.shown)
      text += "\n" + each;
    return text;
  }
  std::string Path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
  bool Generate(int16_t style, bool narrow = true, bool headings = true, const char* name = "wizard.rpt") {
    return wizard->GenerateReport(XiDbTable(fields.Get()), narrow, XiString(Path(name).c_str()), style, headings,
                                  false, XiWindow());
  }

  //! The report read back: one text per line between start and end.
  //!   Q table|name|filter|children   C   P   D[font] text:width | text:width ...
  std::vector<std::string> ReadBack(const char* name = "wizard.rpt") {
    const XiRwReport report(new XiRwReportImp());
    std::ifstream in(Path(name), std::ios::binary);
    EXPECT_TRUE(xirwtextform::ReadReportFile(*report, XiString(Path(name).c_str()), in))
        << dbtest::ReadBytes(QString::fromStdString(Path(name))) << Shown();
    width = report->GetLineWidth();
    std::vector<std::string> lines;
    XiRwReportLineGroupImp& group = report->LineGroup();
    for (int32_t index = 0; index < group.Count(); ++index) {
      XiRwReportLineImp& line = **group.LineSlotAt(index);
      switch (line.GetKind()) {
      case XiRwReportLineImp::kQueryOpen: {
        auto& open = static_cast<XiRwReportQueryOpenImp&>(line);
        lines.push_back(std::string("Q ") + open.GetTableName().GetText() + "|" + open.GetName().GetText() + "|" +
                        open.GetFilterString().GetText() + "|" +
                        open.GetProperty(XiRwReportQueryOpenImp::kRequiredChildren).AsString().GetText());
        break;
      }
      case XiRwReportLineImp::kClose: lines.push_back("C"); break;
      case XiRwReportLineImp::kPageBreak: lines.push_back("P"); break;
      case XiRwReportLineImp::kDetail: {
        auto& detail = static_cast<XiRwReportDetailImp&>(line);
        std::string text = "D";
        const QFont& font = detail.GetFont();
        text += font.bold() ? "b" : "";
        text += font.italic() ? "i" : "";
        text += font.underline() ? "u" : "";
        for (int32_t column = 0; column < detail.GetColumnCount(); ++column) {
          const XiRwReportColumnImp& each = *detail.GetColumnAt(column);
          text += std::string(column == 0 ? " " : " | ") + each.GetTextString().GetText() + ":" +
                  std::to_string(each.GetWidth());
        }
        lines.push_back(text);
        break;
      }
      default: break;
      }
    }
    return lines;
  }

  std::optional<restest::CatalogueTexts> texts{std::in_place, WizardTexts()};
  WizardApplication application;
  QTemporaryDir dir;
  XiDbDatabase shop;
  XiDbDatabase archive;
  XiDbDatabase wizardBase;
  XiHandle<XiDbMemoryTableImp> cities, customers, orders, lines, notes, fields;
  XiDbView view;
  XiRwReportWizard wizard;
  int32_t width = 0;
};

} // namespace wizardtest
