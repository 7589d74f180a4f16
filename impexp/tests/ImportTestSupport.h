// What the import tests share: the message texts, a shop database with a
// memory table of people, a plain group standing in for an item's parent,
// builders of definition elements and sources over files of a test folder.
#pragma once

#include "core/XiResScriptRuntime.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/tests/DbTestSupport.h"
#include "dbrules/XiDbValidateKinds.h"
#include "impexp/XiDbImportItems.h"
#include "impexp/tests/ExportTestSupport.h"
#include "impexp/tests/ImpexpTestSupport.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace importtest {

using Lines = std::vector<std::string>;

//! Message texts "<id> <arguments>"; the import kinds and the name resolver installed.
class ImportEnvironment : public dbtest::InstalledTexts {
public:
  ImportEnvironment()
      : dbtest::InstalledTexts(
            {{600, "600 %s"},       {602, "602 %s %s"},   {618, "618 %s %s"},   {619, "619 %s"},
             {610, "%d %s: %s"},    {2000, "Reading"},    {2005, "2005"},       {2006, "2006 %s"},
             {2007, "2007 %s"},     {2010, "2010"},       {2012, "2012 %s"},    {2013, "2013 %s %s"},
             {2014, "2014 %s"},     {2015, "2015"},       {2019, "2019 %s"},    {2021, "2021 %s"},
             {2022, "2022 %d %s"},  {2027, "2027 %s"},    {2029, "2029 %s"},    {2060, "item"},
             {2061, "field %s"},    {2062, "#%d of %s"},  {2063, "repeat %s"},  {2064, "repeat #%d of %s"},
             {2065, "set %s"},      {2066, "switch %s"},  {2067, "switch #%d of %s"},
             {2068, "definition %s"}, {2069, "record %s"}, {2092, "2092 %s %s"}, {2132, "2132 %s %s"},
             {2158, "2158"},        {2071, "ImportErrors"}, {2072, "ImportErrorValues"}, {2073, "Number"},
             {2074, "Message"},     {2079, "Table"},      {2075, "Number"},     {2076, "Column"},
             {2077, "Value"},       {2086, "Label"},      {2078, "Values"},     {2089, "2089"},
             {2124, "2124"},        {2159, "2159 %s"},    {2171, "2171 %s %s"}, {2999, "too big"}}) {
    XiResExprParserImp::InstallAsNameResolver();
    // Clearing before registering keeps makers left by an earlier environment out of the lists.
    ClearImportMakers();
    RegisterImportKinds();
    ClearValidateMakers();
    RegisterValidateKinds();
  }
  // Undoes the registrations, which outlive the object otherwise, before the base's destructor
  // runs.
  ~ImportEnvironment() {
    ClearImportMakers();
    ClearValidateMakers();
    SetNameResolverMaker(nullptr);
  }
  ImportEnvironment(const ImportEnvironment&) = delete;
  ImportEnvironment& operator=(const ImportEnvironment&) = delete;
};

//! A script variable of a type.
class ScopeVariable : public XiResVariableImp {
public:
  ScopeVariable(const char* name, XiTypeCode code) : XiResVariableImp(name, XiValueTypeImp::InitOfCode(code)) {}
  // Does nothing on purpose of the override: the variable has a type from its constructor but gets
  // no starting value here.
  void Initialise(XiResVariableContextImp&) override {}
};

//! Refuses numbers above 100 (with a message when told to).
class AtMostHundred : public XiDbValidateDefImp {
public:
  explicit AtMostHundred(bool withMessage) : withMessage_(withMessage) {}
  void Describe(XiString& text) const override { text = "AtMostHundred"; }
  // Judges the text, not the number: fewer than three characters pass, as does "100" itself, so
  // "99" is accepted and "101" refused. That fits plain whole numbers from 0 up without leading
  // zeros; "-50" has three characters and is refused. Null is tested first and passes, before any
  // text is asked for.
  bool ValidateValue(XiValue& value) override {
    if (value->IsNull() || value.AsString().GetLength() < 3 || value.AsString().EqualsText("100"))
      return true;
    // The message is optional, the refusal is not: both settings answer false, so tests can cover
    // a refusal with a report and one without.
    if (withMessage_)
      ReportRefusal(2999);
    return false;
  }

private:
  bool withMessage_;
};

//! The parent of the items under test: a plain group over a row group and a context.
class TestGroup : public XiDbImportItemImp {
public:
  TestGroup() : XiDbImportItemImp(nullptr, XiError()) {}
  XiDbDatabase GetDatabase() override { return database; }
  XiDbTable GetTable() override { return table; }
  XiDbRowGroup GetRowGroup() override { return rows; }
  XiResVariableContextImp* GetContext() override { return context; }
  bool EscapesDisabled() override { return noEscapes; }
  // Counts the calls, so a test can check how often an item under test told its parent about a
  // value.
  void NoteValue() override { ++notes; }
  XiString Describe() override { return XiString("group"); }
  // Finds the child by identity, not by content. Make adds an item to children only after it has
  // been made, so a lookup during its making gives -1.
  int32_t IndexOfChild(const XiDbImportItemImp* child) const override {
    for (size_t index = 0; index < children.size(); ++index) {
      if (children[index].Get() == child)
        return static_cast<int32_t>(index);
    }
    return -1;
  }

  XiDbDatabase database;
  XiDbTable table;
  XiDbRowGroup rows;
  // Borrowed, not owned: the fixture's context has to live longer than this group.
  XiResVariableContextImp* context = nullptr;
  bool noEscapes = false;
  int32_t notes = 0;
  std::vector<XiDbImportItem> children;
};

class ImportFixture : public impexptest::DefinitionFixture<ImportEnvironment> {
protected:
  ImportFixture() {
    XiDbField id = dbtest::TypedField({"Id", XiTypeCode::LongInt});
    // Set before the field joins the table, which gives the tests a column that refuses null.
    id->SetAllowNull(false);
    EXPECT_TRUE(people->AddField(id, true));
    EXPECT_TRUE(people->AddField(dbtest::TypedField({"Name", XiTypeCode::VarString}), true));
    EXPECT_TRUE(people->AddField(dbtest::TypedField({"Born", XiTypeCode::Date}), true));
    EXPECT_TRUE(people->AddField(dbtest::TypedField({"Member", XiTypeCode::Boolean}), true));
    EXPECT_TRUE(people->AddField(dbtest::TypedField({"Qty", XiTypeCode::LongInt}), true));
    EXPECT_TRUE(people->AddKey(dbtest::PrimaryKey(*people, {"Id"})));
    EXPECT_TRUE(database->AddTable(XiDbTable(people.Get())));
    context->AddDatabase(*database);
    EXPECT_TRUE(context->AddVariable(XiResVariable(new ScopeVariable("Total", XiTypeCode::LongInt))));
    group.database = database;
    group.table = XiDbTable(people.Get());
    // Made once the five fields are in the table, since Value later looks up columns of its main
    // row by their index in people.
    group.rows = XiDbRowGroup(new XiDbRowGroupImp(*people));
    group.context = context.Get();
  }

  // Elements.
  XiResNode Field(const char* name, std::vector<XiResNode> more = {}) {
    // A null name leaves the name element out, which gives a field without a name; the extra
    // elements then stand alone.
    if (name)
      more.insert(more.begin(), defs.Name(2011, name));
    return defs.Composite(2026, more);
  }
  //! An item of the element under the test group, made through the import maker list.
  XiDbImportItem Make(const XiResNode& element) {
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    XiDbImportExport made;
    EXPECT_TRUE(MakeImportItem(made, *reader, &group, context.Get()));
    // The cast is unchecked, so the element must be of a kind whose registered maker builds an
    // XiDbImportItemImp.
    const XiDbImportItem item(static_cast<XiDbImportItemImp*>(made.Get()));
    // Keeps a handle to the item and gives it an index: the first item made has 0, the next 1.
    group.children.push_back(item);
    return item;
  }

  std::string Path(const char* name = "in.txt") const { return PathOf(name); }
  //! A source over a file of the bytes, at its start.
  std::unique_ptr<XiDbImportSource> Source(const std::string& bytes, const char* name = "in.txt") {
    // The bytes go to disk as given, so a test can place CR LF pairs or a byte 26 exactly. Two
    // sources in use at once need different names, or the second rewrites the file of the first.
    EXPECT_TRUE(dbtest::WriteBytes(QString::fromStdString(Path(name)), bytes));
    // The source cannot be copied, so it is made on the heap and handed over to the test.
    auto source = std::make_unique<XiDbImportSource>(XiError(errors.Get()));
    EXPECT_TRUE(source->Open(XiString(Path(name).c_str())));
    return source;
  }
  //! The main row's value of the column.
  XiValue Value(const char* column) {
    return group.rows->GetMainRow()->ColumnAt(people->FindFieldIndex(XiString(column)))->GetValue();
  }

  XiHandle<XiDbMemoryTableImp> people{new XiDbMemoryTableImp("People", database.Get())};
  // Declared last and so destroyed first, before people and before the base's database and
  // context, which keeps its borrowed context pointer valid for its whole life.
  TestGroup group;
};

} // namespace importtest
