// What the tests of the browser's run-time controls share: a window
// resource definition in the text form (the window, its table references
// and calculated views, fields with their value, change and button
// properties, and the flow statements of change actions), the application
// database "Shop" with a table of customers, and the reading of a window
// resource into a browser window that is bound and opened without a screen.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/windows/XiBrActionWindowSet.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/XiBrForm.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKey.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/controls/XiRectangle.h"
#include "script/XiResClassDef.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace controlstest {

//! A rectangle whose hook calls the test's function when the window refreshes.
class RefreshedRectangle : public XiRectangleImp {
public:
  explicit RefreshedRectangle(std::function<void()> onRefresh)
      : XiRectangleImp(40, XiRect(50, 1, 60, 20)), onRefresh_(std::move(onRefresh)) {}
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override {
    if (!hookClass.Equals(XiBrHookImp::StaticClassId()))
      return XiRectangleImp::MakeHook(hookClass);
    return XiHandle<XiHookImp>(new Hook(this));
  }

private:
  class Hook : public XiBrHookImp {
  public:
    explicit Hook(RefreshedRectangle* owner) : XiBrHookImp(owner), owner_(owner) {}
    void Refresh(const XiVariableList&) override { owner_->onRefresh_(); }

  private:
    RefreshedRectangle* owner_;
  };
  std::function<void()> onRefresh_;
};

//! The table kind of the tests' table definitions: a memory table of the name with the
//! Customers fields, keyed by Id.
constexpr int32_t kTestTableKind = 9901;

//! A window element (4000) under the root with its title, rectangle and table references.
inline XiResCompositeProperty AddWindowDefinition(const XiResCompositeProperty& root) {
  const XiResCompositeProperty window = browsertest::AddCompositeProperty(root, "Window", 4000);
  browsertest::AddValueProperty(window, "Title", 1572, XiResKind::String);
  browsertest::AddValueProperty(window, "Top", 1513, XiResKind::Short);
  browsertest::AddValueProperty(window, "Left", 1514, XiResKind::Short);
  browsertest::AddValueProperty(window, "Bottom", 1515, XiResKind::Short);
  browsertest::AddValueProperty(window, "Right", 1516, XiResKind::Short);
  browsertest::AddValueProperty(window, "TableReference", 3008, XiResKind::Name);
  return window;
}

//! The window definition: Window (4000) with TableReference, Field {...}, Form {...}.
inline const XiResCompositeProperty& WindowDefinition() {
  // Both kept for the process's life: an include does not hold what it includes.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    auto statement = [&](const char* name, int32_t id) {
      const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::Expression));
      definition->SetMultiple(true);
      definition->SetExpressionMayBeEmpty(true);
      (void)statements->AddChild(definition, true);
    };
    statement("Do", XiResActionDoImp::kId);
    statement("Abort", XiResActionAbortImp::kId);
    statement("Status", actiontest::StatusActionImp::kId);
    statement("AllWindowsUpdate", XiBrActionAllWindowsUpdateImp::kId);
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = AddWindowDefinition(top);
    const XiResCompositeProperty form = composite(window, "Form", 3117);
    (void)composite(form, "Form", 3117); // not taken: forms hold no forms
    value(window, "TitleText", 3061, XiResKind::Expression);
    value(window, "PopupMenu", 3627, XiResKind::Name);
    for (const auto& [name, id] : {std::pair{"EnableRule", 3013}, std::pair{"DisableRule", 3014}}) {
      const XiResCompositeProperty rule = composite(window, name, id);
      value(rule, "Control", 3004, XiResKind::Short);
      value(rule, "Tag", 3003, XiResKind::Short);
    }
    for (const auto& [name, id] : {std::pair{"OpenActions", 3074}, std::pair{"HideActions", 3953}}) {
      const XiResCompositeProperty group = composite(window, name, id);
      (void)group->AddInclude(statements, 0);
    }
    const XiResCompositeProperty testTable = composite(window, "TestTable", kTestTableKind);
    value(testTable, "Name", 1, XiResKind::Name);
    const XiResCompositeProperty section = composite(window, "Section", 3112);
    value(section, "Name", 3024, XiResKind::String);
    value(section, "Layer", 3025, XiResKind::Short);
    const XiResCompositeProperty inner = composite(section, "Section", 3112);
    value(inner, "Name", 3024, XiResKind::String);
    value(inner, "Layer", 3025, XiResKind::Short);
    for (const XiResCompositeProperty& holder : {section, inner}) {
      const XiResCompositeProperty text = composite(holder, "Static", 3000);
      for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515},
                                     {"Right", 1516}})
        value(text, name, id, XiResKind::Short);
      value(text, "Text", 1065, XiResKind::Expression);
    }
    for (const XiResCompositeProperty& holder : {window, form, section, inner}) {
      const XiResCompositeProperty field = composite(holder, "Field", 3122);
      value(field, "Id", 1050, XiResKind::Short);
      value(field, "Top", 1513, XiResKind::Short);
      value(field, "Left", 1514, XiResKind::Short);
      value(field, "Width", 1555, XiResKind::Short);
      value(field, "TextSize", 1554, XiResKind::Short);
      value(field, "Value", 3495, XiResKind::Expression);
      value(field, "Required", 3801, XiResKind::Bool);
      value(field, "EmptyIsNull", 3330, XiResKind::Bool);
      value(field, "LimitTyping", 3094, XiResKind::Bool);
      value(field, "ReadOnly", 1548, XiResKind::Expression);
      value(field, "BackColor", 1526, XiResKind::Expression);
      value(field, "NullBackColor", 3328, XiResKind::Expression);
      value(field, "TextColor", 1525, XiResKind::Expression);
      value(field, "Colour4", 1529, XiResKind::Expression);
      value(field, "Colour5", 1530, XiResKind::Expression);
      value(field, "Number", 1795, XiResKind::Short);
      const XiResCompositeProperty prompt = composite(field, "Prompt", 1562);
      prompt->SetMultiple(true); // a second one is the field's to refuse
      value(prompt, "Text", 1065, XiResKind::Expression);
      const XiResCompositeProperty leave = composite(field, "LeaveCheck", 3810);
      value(leave, "Code", 3495, XiResKind::Expression);
      const XiResCompositeProperty leaveActions = composite(leave, "Actions", 3294);
      (void)leaveActions->AddInclude(statements, 0);
      const XiResCompositeProperty change = composite(field, "Change", 3110);
      value(change, "OldValue", 3500, XiResKind::Expression);
      const XiResCompositeProperty actions = composite(change, "Actions", 3294);
      (void)actions->AddInclude(statements, 0);
      const XiResCompositeProperty button = composite(field, "DropDown", 3111);
      const XiResCompositeProperty buttonActions = composite(button, "Actions", 3294);
      (void)buttonActions->AddInclude(statements, 0);
      value(button, "KeysPressButton", 3986, XiResKind::Bool);
    }
    for (const XiResCompositeProperty& holder : {window, form}) {
      const XiResCompositeProperty query = composite(holder, "QueryField", 3282);
      value(query, "Id", 1050, XiResKind::Short);
      value(query, "Name", 3002, XiResKind::Name);
      value(query, "EmptyIsNull", 3330, XiResKind::Bool);
      value(query, "BackColor", 1526, XiResKind::Expression);
      value(query, "NullBackColor", 3328, XiResKind::Expression);
      value(query, "Bogus", 1999, XiResKind::Short);
      const XiResCompositeProperty prompt = composite(query, "Prompt", 1562);
      value(prompt, "Text", 1065, XiResKind::Expression);
    }
    return top;
  }();
  return root;
}

inline XiDbField Field(const char* name, XiTypeCode code, bool allowNull = true) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  const XiDbField field(new XiDbFieldImp(name, XiValueType(domain.Get())));
  field->SetAllowNull(allowNull);
  return field;
}

//! The application of the tests: its questions are kept and answered with answer, its notes kept.
class AskingApplication : public XiBrApplication {
public:
  int16_t Ask(const char* first, const char* second, const char* third, const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = Formatted(format, arguments);
    va_end(arguments);
    questions.push_back(std::string(first) + "|" + second + "|" + (third ? third : "") + "|" + text);
    return answer;
  }
  void ShowNote(const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    notes.push_back(Formatted(format, arguments));
    va_end(arguments);
  }
  std::vector<std::string> questions;
  std::vector<std::string> notes;
  int16_t answer = 0;

private:
  __attribute__((format(printf, 1, 0))) static std::string Formatted(const char* format, va_list arguments) {
    char text[1024];
    (void)std::vsnprintf(text, sizeof text, format, arguments);
    return text;
  }
};

//! On a started offscreen host, the application with its database "Shop" holding Customers (Id, Name,
//! City, Credit, Since; Id and Credit never null).
class ControlsTest : public actiontest::ActionTest {
protected:
  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    browsertest::Pump();
    application_ = std::make_unique<AskingApplication>();
    ActionTest::SetUp();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    ClearResClassFactories();
    XiBrFormImp::Register(xi_res_kinds::kForm);
    XiBrFieldImp::Register(xi_res_kinds::kField);
    RegisterControlKinds();
    shop = XiDbDatabase(new XiDbDatabaseImp());
    shop->ConstructBase(XiString("Shop"), application_->GetContext().Get(), 0);
    const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString("Customers"), shop.Get()));
    (void)table->AddField(Field("Id", XiTypeCode::LongInt, false), true);
    (void)table->AddField(Field("Name", XiTypeCode::VarString), true);
    (void)table->AddField(Field("City", XiTypeCode::VarString), true);
    (void)table->AddField(Field("Credit", XiTypeCode::LongInt, false), true);
    (void)table->AddField(Field("Since", XiTypeCode::DateTime), true);
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
    (void)table->AddKey(key);
    EXPECT_TRUE(shop->AddTable(XiDbTable(table.Get())));
    customers = XiDbTable(table.Get());
  }
  void TearDown() override {
    if (window)
      (void)window->Close(true);
    browsertest::Pump();
    window.Clear();
    shop.Clear();
    customers.Clear();
    application_.reset();
    ClearResClassFactories();
    ActionTest::TearDown();
    browsertest::StopHost(host_);
  }

  //! The window read from the text (one "Window {" element, placed here), its context given to its controls.
  XiBrInterfaceImp& Build(std::string text) {
    const std::string opening = "Window {";
    EXPECT_EQ(text.rfind(opening, 0), 0U);
    text.insert(opening.size(), " Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 200 ) Right( 400 )");
    reader_ = ParseText(WindowDefinition(), text.c_str());
    EXPECT_TRUE(reader_->Next());
    window = XiBrInterfaceImp::BuildWindow(*reader_);
    return Interface();
  }
  //! Build, with the Customers row holding the record, then created, bound and opened.
  XiBrInterfaceImp& Open(const std::string& text, const char* name = "Ada", const char* city = "Paris") {
    Build(text);
    return OpenBuilt(name, city);
  }
  //! The window read already, with the Customers row holding the record, created, bound and opened.
  XiBrInterfaceImp& OpenBuilt(const char* name, const char* city) {
    if (Interface().GetContext().FindFieldByName(XiString("Customers"))) {
      SetColumn("Id", "1");
      SetColumn("Name", name);
      SetColumn("City", city);
      SetColumn("Credit", "100");
    }
    EXPECT_TRUE(XiBrInterfaceImp::OpenWindow(window));
    browsertest::Pump();
    return Interface();
  }
  XiBrInterfaceImp& Interface() const { return static_cast<XiBrInterfaceImp&>(*window->GetInterface()); }
  //! The browser field of the id.
  XiBrFieldImp& FieldOf(int32_t id) const {
    const XiControl control = window->GetInterface()->FindControl(id);
    EXPECT_TRUE(control && control->IsKindOf(XiBrFieldImp::StaticClassId())) << "no field " << id;
    return static_cast<XiBrFieldImp&>(*control);
  }
  //! The column of the window's Customers row.
  XiValue Column(const char* name) const {
    const XiDbAccessRow row = Interface().GetContext().FindFieldByName(XiString("Customers"));
    EXPECT_TRUE(row && row->GetRow());
    return row->GetRow()->FindColumn(name)->GetValue();
  }
  void SetColumn(const char* name, const char* text) const {
    EXPECT_TRUE(ConvertValue(XiValue::InitFromText(text), Column(name)));
  }
  //! The change list of a refresh after the Customers row changed.
  XiVariableList RowChanged() const {
    XiVariableList changes;
    changes.Append(XiVariable(Interface().GetContext().FindVariable(XiString("Customers")).Get()));
    return changes;
  }

  std::unique_ptr<CROVEDOApp> host_;
  std::unique_ptr<AskingApplication> application_;
  XiDbDatabase shop;
  XiDbTable customers;
  XiResWindow window;
};

} // namespace controlstest
