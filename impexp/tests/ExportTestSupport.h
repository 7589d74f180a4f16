// What the export tests share: the message texts, a shop database with a
// memory table of customers, builders of definition elements, a run over
// them and the bytes of the file it wrote.
#pragma once

#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/tests/DbTestSupport.h"
#include "dbrules/XiDbValidateKinds.h"
#include "impexp/XiDbExport.h"
#include "impexp/XiDbExportItems.h"
#include "impexp/tests/ImpexpTestSupport.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace exporttest {

using Lines = std::vector<std::string>;

//! Message texts "<id> <arguments>"; the export kinds and the name resolver installed.
class ExportEnvironment : public dbtest::InstalledTexts {
public:
  // The makers and the name resolver are state outside this object, shared by whatever runs in the
  // process. Each maker list is therefore cleared before its kinds are registered, so that nothing
  // left by an earlier environment stays beside them. The base has installed the message texts
  // before this body runs.
  ExportEnvironment()
      : dbtest::InstalledTexts({{600, "600 %s"}, {602, "602 %s %s"}, {618, "618 %s %s"}, {619, "619 %s"},
                                {625, "625 %s"}, {2001, "Writing"}, {2005, "2005"}, {2006, "2006 %s"},
                                {2007, "2007 %s"}, {2008, "2008"}, {2009, "2009"}, {2010, "2010"},
                                {2027, "2027 %s"}, {2029, "2029 %s"}, {2034, "2034 %s"}, {2095, "2095 %s"},
                                {2119, "2119"}, {2045, "2045"}}) {
    XiResExprParserImp::InstallAsNameResolver();
    ClearExportMakers();
    RegisterExportKinds();
    ClearValidateMakers();
    RegisterValidateKinds();
  }
  // The body runs before the base's destructor, so the makers and the resolver are gone before the
  // base is torn down.
  ~ExportEnvironment() {
    ClearExportMakers();
    ClearValidateMakers();
    SetNameResolverMaker(nullptr);
  }
  // A copy would clear the shared maker lists when it died, while the first environment was still
  // in use.
  ExportEnvironment(const ExportEnvironment&) = delete;
  ExportEnvironment& operator=(const ExportEnvironment&) = delete;
};

struct Customer {
  int32_t id;
  const char* name; //!< null: a null value
  int32_t qty;
};

//! A progress reporter that records what it is told and cancels at a position.
class Progress : public XiDbProgressBarImp {
public:
  // A cancelAt of 0 never cancels. With cancelAt 3, positions 1 and 2 let the run go on, and 3 or
  // anything above it cancels, so a run that skips the exact number is stopped too.
  bool IsCancelled() override { return cancelAt > 0 && position >= cancelAt; }
  int32_t GetRange() override { return range; }
  void SetPosition(int32_t value) override {
    position = value;
    positions.push_back(value);
  }
  void SetStep(int32_t) override {}
  void SetMaximum(int32_t maximum) override { range = maximum; }
  void SetText(const XiString& text) override { status = text.GetText(); }
  void SetTitle(const XiString& text) override { title = text.GetText(); }

  int32_t cancelAt = 0;
  // The -1 here and in range lets a test tell "never set" from a value of 0.
  int32_t position = -1;
  int32_t range = -1;
  std::vector<int32_t> positions;
  std::string status;
  std::string title;
};

// Builds the customers table on top of the base fixture, whose database and context exist before
// any member here. A test usually inserts rows, builds elements, wraps them with MakeRun, calls
// Run and compares Written with the bytes it expects.
class ExportFixture : public impexptest::DefinitionFixture<ExportEnvironment> {
protected:
  ExportFixture() {
    EXPECT_TRUE(customers->AddField(dbtest::TypedField({"Id", XiTypeCode::LongInt}), true));
    EXPECT_TRUE(customers->AddField(dbtest::TypedField({"Name", XiTypeCode::VarString}), true));
    EXPECT_TRUE(customers->AddField(dbtest::TypedField({"Qty", XiTypeCode::LongInt}), true));
    // The key names the field Id, so it is added after the fields.
    EXPECT_TRUE(customers->AddKey(dbtest::PrimaryKey(*customers, {"Id"})));
    EXPECT_TRUE(database->AddTable(XiDbTable(customers.Get())));
    context->AddDatabase(*database);
  }

  // Puts all rows into one transaction. The columns are addressed by number, so 0, 1 and 2 must
  // follow the order in which the constructor added the fields. A failed expectation is recorded
  // but does not stop the loop.
  void Insert(const std::vector<Customer>& rows) {
    EXPECT_TRUE(database->BeginTransaction(false));
    for (const Customer& customer : rows) {
      const XiDbRow row = XiDbRowImp::MakeForTable(*customers);
      row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(customer.id));
      // Without a name the column is left as MakeForTable made it.
      if (customer.name)
        row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromText(customer.name));
      row->ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromLong(customer.qty));
      EXPECT_TRUE(customers->InsertRow(*row, true));
    }
    EXPECT_TRUE(database->CommitTransaction(true));
  }

  // Elements.
  XiResNode Field(const char* name, std::vector<XiResNode> more = {}) {
    // The list is taken by value, so the caller's elements stay as they are while the name goes in
    // front of them.
    more.insert(more.begin(), defs.Name(2011, name));
    return defs.Composite(2026, more);
  }
  XiResNode LineFeed() { return defs.Composite(2090, {}); }
  XiResNode Text(const char* text) { return defs.Text(2079, text); }
  XiResNode Record(const char* table, std::vector<XiResNode> items, const char* name = nullptr) {
    // Both inserts go to the front, so the later one leads: the children are the name if given,
    // then the table, then the items.
    items.insert(items.begin(), defs.Name(2033, table));
    if (name)
      items.insert(items.begin(), defs.Name(2011, name));
    return defs.Composite(2099, items);
  }
  XiResNode Definition(const char* name, std::vector<XiResNode> items) {
    items.insert(items.begin(), defs.Name(2011, name));
    return defs.Composite(2098, items);
  }
  //! A run over a resource of the elements; what reading reported goes to sink.
  XiHandle<XiDbExportImp> MakeRun(const std::vector<XiResNode>& elements,
                                  const XiDbImportExportChecker& checker = XiDbImportExportChecker()) {
    const XiResNode root = defs.Composite(2193, elements);
    const XiResource reader(new XiResourceImp(root, XiError(sink.Get())));
    XiHandle<XiDbExportImp> run(
        new XiDbExportImp(database, checker, *reader, XiResVariableContext(context.Get()), views));
    // Reports of the run go to errors, while the reader above was given sink, so a test can check
    // the two apart.
    run->SetErrorObject(XiError(errors.Get()));
    return run;
  }
  std::string Path(const char* name = "out.txt") const { return PathOf(name); }
  bool Run(XiDbExportImp& run, const char* definition, int32_t format, XiDbProgressBarImp* progress = nullptr) {
    return run.Run(XiString(definition), XiString(Path().c_str()), progress, format);
  }
  // Run writes to Path() without an argument, and this reads the same default; the two must keep
  // using one name.
  std::string Written() const { return dbtest::ReadBytes(QString::fromStdString(Path())); }

  XiHandle<XiDbMemoryTableImp> customers{new XiDbMemoryTableImp("Customers", database.Get())};
  XiDbViewList views;
};

} // namespace exporttest
