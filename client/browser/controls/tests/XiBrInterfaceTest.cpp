// The browser interface reading its window resource: table references and
// definitions, the title, action groups, sections and how one section of a
// layer is shown, the browser forms of its fields, controls added to a
// running window, the rows it finds and the tables it takes along when it goes;
// and the text in which fields, columns and lists show a value.
#include "client/browser/XiBrSection.h"
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "client/browser/controls/tests/RunTimeControlsSupport.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKinds.h"
#include "dbrules/XiDbValidateDefPicture.h"
#include "xi/XiInterface.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace XiBrInterfaceTest {

using controlstest::ControlsTest;

//! The tests' table kind: a memory table of the read name with an Id key.
XiDbTable MakeTestTable(XiResNodeReader& reader, XiDbDatabaseImp* database, XiDbContextImp*) {
  XiString name;
  ReadResElement(reader, [&] {
    name = reader.GetName();
    return true;
  });
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(name, database));
  (void)table->AddField(controlstest::Field("Id", XiTypeCode::LongInt, false), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
  (void)table->AddKey(key);
  return XiDbTable(table.Get());
}

class XiBrInterfaceTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterTableKind(controlstest::kTestTableKind, &MakeTestTable);
  }
  XiBrSectionImp& Section(const char* name) const {
    XiBrSectionImp* section = Interface().FindSection(XiString(name));
    EXPECT_NE(section, nullptr) << name;
    return *section;
  }
};

TEST_F(XiBrInterfaceTest, ATableReferenceThatDoesNotResolveOrIsTakenAddsNoRow) {
  Build("Window { TableReference( Shop.Nothing ) TableReference( Shop.Customers ) TableReference( Shop.Customers ) }");
  const std::vector<actiontest::Report> errors = ReadErrors();
  ASSERT_EQ(errors.size(), 2U);
  EXPECT_NE(errors[0].message.find("2007"), std::string::npos) << errors[0].message;
  EXPECT_NE(errors[1].message.find("3047"), std::string::npos) << errors[1].message;
  EXPECT_EQ(Interface().GetContext().GetRowCount(), 1);
  EXPECT_TRUE(Interface().FindField(XiString("customers")));
}

TEST_F(XiBrInterfaceTest, ATableDefinitionJoinsTheFirstDatabaseAndLeavesItWithTheInterface) {
  Build("Window { TestTable { Name( Notes ) } TableReference( Shop.Customers ) }");
  EXPECT_EQ(ReadErrors().size(), 0U);
  EXPECT_EQ(Interface().GetTableCount(), 1);
  const XiDbDatabase first = XiBrContextImp::GetFirstDatabase(&Interface().GetContext());
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->FindTable(XiString("Notes")));
  EXPECT_TRUE(Interface().FindField(XiString("Notes")));
  (void)window->Close(true);
  browsertest::Pump();
  window.Clear();
  EXPECT_FALSE(first->FindTable(XiString("Notes")));
  EXPECT_TRUE(shop->FindTable(XiString("Customers"))); // only referred to: it stays
}

TEST_F(XiBrInterfaceTest, ASecondTableDefinitionOfANameIsDropped) {
  Build("Window { TestTable { Name( Notes ) } TestTable { Name( Notes ) } }");
  const std::vector<actiontest::Report> errors = ReadErrors();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].message.find("3242"), std::string::npos) << errors[0].message;
  EXPECT_EQ(Interface().GetTableCount(), 1);
  EXPECT_EQ(Interface().GetContext().GetRowCount(), 1);
}

TEST_F(XiBrInterfaceTest, AHideGroupOutsideAWindowOfKind5IsReportedAndStillMade) {
  Build("Window { HideActions { Status( 0 ) } OpenActions { Status( 0 ) } }");
  const std::vector<actiontest::Report> errors = ReadErrors();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].message.find("3266"), std::string::npos) << errors[0].message;
  EXPECT_TRUE(Interface().GetGroup(XiBrInterfaceImp::kHide));
  EXPECT_TRUE(Interface().GetGroup(XiBrInterfaceImp::kOpen));
  EXPECT_FALSE(Interface().GetGroup(XiBrInterfaceImp::kClose));
}

TEST_F(XiBrInterfaceTest, TheTitleExpressionIsEvaluatedInTheContext) {
  Open("Window { TableReference( Shop.Customers ) TitleText( \"Customer \" + Customers.Name ) PopupMenu( Menu ) }");
  Interface().EvaluateTitle();
  EXPECT_STREQ(Interface().GetText().GetText(), "Customer Ada");
  EXPECT_STREQ(Interface().GetPopupMenuName().GetText(), "Menu");
}

TEST_F(XiBrInterfaceTest, TheSecondSectionOfALayerStartsHidden) {
  Build("Window { Section { Name( \"One\" ) Layer( 1 ) Field { Id( 6 ) } }"
        " Section { Name( \"Two\" ) Layer( 1 ) Field { Id( 7 ) } Section { Name( \"Inner\" ) Layer( 2 ) } }"
        " Section { Name( \"Other\" ) Layer( 3 ) } }");
  EXPECT_EQ(ReadErrors().size(), 0U);
  EXPECT_EQ(Interface().GetSectionCount(), 4);
  EXPECT_TRUE(Section("one").IsShown());
  EXPECT_FALSE(Section("Two").IsShown());
  EXPECT_TRUE(Section("Inner").IsShown());
  EXPECT_TRUE(Section("Other").IsShown());
  EXPECT_EQ(FieldOf(7).GetParent().Get(), &Section("Two"));
  EXPECT_EQ(Interface().FindSection(XiString("none")), nullptr);
}

TEST_F(XiBrInterfaceTest, ShowingASectionHidesTheOthersOfItsLayer) {
  Open("Window { Section { Name( \"One\" ) Layer( 1 ) } Section { Name( \"Two\" ) Layer( 1 ) }"
       " Section { Name( \"Other\" ) Layer( 3 ) } }");
  EXPECT_TRUE(Interface().ShowSection(XiString("TWO")));
  EXPECT_FALSE(Section("One").IsShown());
  EXPECT_TRUE(Section("Two").IsShown());
  EXPECT_TRUE(Section("Other").IsShown());
  EXPECT_FALSE(Interface().ShowSection(XiString("Three")));
  EXPECT_TRUE(Section("Two").IsShown());
}

TEST_F(XiBrInterfaceTest, ANestedSectionsControlsAreShownOnlyWhileItsOuterSectionIs) {
  Open("Window { Section { Name( \"One\" ) Layer( 1 ) Field { Id( 6 ) } }"
       " Section { Name( \"Two\" ) Layer( 1 ) Field { Id( 7 ) }"
       " Section { Name( \"Inner\" ) Layer( 2 ) Field { Id( 8 ) } }"
       " Section { Name( \"Other\" ) Layer( 2 ) Field { Id( 9 ) } } } }");
  const auto visible = [&](int32_t id) { return FieldOf(id).HasAttribute(XI_ATR_VISIBLE); };
  EXPECT_FALSE(visible(7));
  EXPECT_FALSE(visible(8)); // its own layer shows it, but "Two" is hidden
  EXPECT_FALSE(visible(9));
  ASSERT_TRUE(Interface().ShowSection(XiString("Two")));
  EXPECT_TRUE(visible(7));
  EXPECT_TRUE(visible(8));
  EXPECT_FALSE(visible(9)); // the second of layer 2 stays hidden inside the shown outer section
  ASSERT_TRUE(Interface().ShowSection(XiString("Other")));
  EXPECT_FALSE(visible(8));
  EXPECT_TRUE(visible(9));
  ASSERT_TRUE(Interface().ShowSection(XiString("One")));
  EXPECT_TRUE(visible(6));
  EXPECT_FALSE(visible(9));
  EXPECT_TRUE(Section("Other").IsShown()); // its own choice is kept for when "Two" shows again
  ASSERT_TRUE(Interface().ShowSection(XiString("Two")));
  EXPECT_FALSE(visible(8));
  EXPECT_TRUE(visible(9));
}

TEST_F(XiBrInterfaceTest, ATextOfASectionShowsAndHidesWithItsSection) {
  Open("Window { Section { Name( \"One\" ) Layer( 1 ) Static { Id( 20 ) Text( \"first\" ) } }"
       " Section { Name( \"Two\" ) Layer( 1 ) Field { Id( 7 ) }"
       " Section { Name( \"Inner\" ) Layer( 2 ) Static { Id( 21 ) Text( \"second\" ) } } } }");
  EXPECT_EQ(ReadErrors().size(), 0U);
  const auto visible = [&](int32_t id) {
    const XiControl text = Interface().FindControl(id);
    return text && text->HasAttribute(XI_ATR_VISIBLE);
  };
  ASSERT_TRUE(Interface().FindControl(20));
  EXPECT_TRUE(visible(20));
  EXPECT_FALSE(visible(21)); // inside the hidden "Two"
  ASSERT_TRUE(Interface().ShowSection(XiString("Two")));
  EXPECT_FALSE(visible(20));
  EXPECT_TRUE(visible(21));
  EXPECT_STREQ(Interface().FindControl(21)->GetText().GetText(), "second");
}

TEST_F(XiBrInterfaceTest, TheWindowsWalkWritesEachControlOfItsSectionsOnce) {
  Open("Window { Section { Name( \"One\" ) Layer( 1 ) Field { Id( 6 ) } }"
       " Section { Name( \"Two\" ) Layer( 1 ) Field { Id( 7 ) } Section { Name( \"Inner\" ) Layer( 2 ) Field { Id( 8 ) } } } }");
  runtimetest::LoggingWriter writer;
  XiBrHook(new XiBrHookImp(&Interface()))->WriteDescription(writer);

  std::map<std::string, int32_t> written;
  for (size_t at = 0; at + 2 < writer.log.size(); ++at) {
    if (writer.log[at] == "begin 3122")
      ++written[writer.log[at + 2]];
  }
  EXPECT_EQ(written, (std::map<std::string, int32_t>{{"value 6", 1}, {"value 7", 1}, {"value 8", 1}}));
}

TEST_F(XiBrInterfaceTest, ASectionIsNotLeftWhileItsFocusFieldRefusesToGo) {
  Open("Window { TableReference( Shop.Customers )"
       " Section { Name( \"One\" ) Layer( 1 ) Field { Id( 6 ) Value( Customers.Credit ) } }"
       " Section { Name( \"Two\" ) Layer( 1 ) } }");
  XiBrFieldImp& field = FieldOf(6);
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  ASSERT_EQ(Interface().GetFocusControl().Get(), &field);
  field.SetText(XiString("lots"));
  field.OnChanged(XiControl(&field));
  EXPECT_FALSE(Interface().ShowSection(XiString("Two")));
  EXPECT_TRUE(Section("One").IsShown());
  EXPECT_FALSE(Section("Two").IsShown());
}

TEST_F(XiBrInterfaceTest, TheFocusFieldsTypedTextIsTakenBeforeAScriptGoesOn) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) Value( Customers.Name ) }"
       " Field { Id( 7 ) Value( Customers.Credit ) } }");
  XiBrFieldImp& name = FieldOf(6);
  ASSERT_TRUE(name.SetFocus(0));
  browsertest::Pump();
  ASSERT_EQ(Interface().GetFocusControl().Get(), &name);
  name.SetText(XiString("Grace"));
  name.OnChanged(XiControl(&name));
  EXPECT_TRUE(Interface().CheckFocusLeave());
  EXPECT_STREQ(Column("Name").AsString().GetText(), "Grace");
  EXPECT_FALSE(name.IsModified());
  EXPECT_EQ(Interface().GetFocusControl().Get(), &name) << "the focus stays";
  // A text the value cannot take is refused, and the script is told so.
  XiBrFieldImp& credit = FieldOf(7);
  ASSERT_TRUE(credit.SetFocus(0));
  browsertest::Pump();
  credit.SetText(XiString("lots"));
  credit.OnChanged(XiControl(&credit));
  EXPECT_FALSE(Interface().CheckFocusLeave());
  // While a field's change actions run, nobody takes its input again.
  Interface().SetFocusCheck(false);
  EXPECT_TRUE(Interface().CheckFocusLeave());
  Interface().SetFocusCheck(true);
}

TEST_F(XiBrInterfaceTest, WhileTheFocusMovesTheFieldItLeavesIsNotAskedAgain) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 7 ) Value( Customers.Credit ) } }");
  XiBrFieldImp& credit = FieldOf(7);
  ASSERT_TRUE(credit.SetFocus(0));
  browsertest::Pump();
  ASSERT_EQ(Interface().GetFocusControl().Get(), &credit);
  credit.SetText(XiString("lots"));
  credit.OnChanged(XiControl(&credit));
  XI_ITF_DATA* data = xi_itf_data(Interface().GetXiObject());
  ASSERT_NE(data, nullptr);
  data->focus_busy = 1;
  EXPECT_TRUE(Interface().CheckFocusLeave());
  EXPECT_TRUE(credit.IsModified()) << "the typed text is left to the move";
  data->focus_busy = 0;
  EXPECT_FALSE(Interface().CheckFocusLeave());
}

TEST_F(XiBrInterfaceTest, AFormHoldsNoForm) {
  Build("Window { Form { Form { } Field { Id( 6 ) } } }");
  const std::vector<actiontest::Report> errors = ReadErrors();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].message.find("618"), std::string::npos) << errors[0].message;
  EXPECT_TRUE(FieldOf(6).GetParent()->IsKindOf(XiBrFormImp::StaticClassId()));
}

TEST_F(XiBrInterfaceTest, FindRowAsksTheContextFirst) {
  Open("Window { TableReference( Shop.Customers ) Field { Id( 6 ) } }");
  EXPECT_FALSE(Interface().FindRow(XiString("Nothing")));
  EXPECT_EQ(Interface().GetTargetList(), nullptr);
  EXPECT_EQ(Interface().GetWindow(), window.Get());
}

//! A detail button of a detail window's name.
class DetailButton : public XiBrDetailButton {
public:
  explicit DetailButton(const char* name) : name_(name) {}
  const XiString& GetDetailWindowName() const override { return name_; }
  void SetDetailWindowOpen(bool open) override { state = open ? 1 : 0; }
  void ForgetInterface() override {}
  int state = -1;

private:
  XiString name_;
};

TEST_F(XiBrInterfaceTest, DetailButtonsOfTheNameTakeTheDetailWindowsState) {
  Build("Window { }");
  DetailButton orders("Orders"), notes("Notes");
  Interface().RegisterDetailButton(orders);
  Interface().RegisterDetailButton(notes);
  Interface().SetDetailButtons(XiString("Orders"), true);
  EXPECT_EQ(orders.state, 1);
  EXPECT_EQ(notes.state, -1);
  Interface().SetDetailButtons(XiString("orders"), false); // names compare exactly
  EXPECT_EQ(orders.state, 1);
  Interface().UnregisterDetailButton(orders);
  Interface().UnregisterDetailButton(notes);
  EXPECT_EQ(Interface().GetDetailButtonCount(), 0);
}

//! A value of a LongInt domain, with the picture for the domain's validation when one is given.
XiValue DomainValue(int32_t number, const char* picture) {
  const XiHandle<XiDbDomainImp> domain(new XiDbDomainImp(XiString("Amount"), XiTypeCode::LongInt, 0));
  if (picture) {
    const XiHandle<XiDbValidateDefPictureImp> validation(new XiDbValidateDefPictureImp());
    validation->SetText(XiString(picture));
    domain->SetValidation(XiDbValidateDef(validation.Get()));
  }
  const XiValue value = XiValue::InitOfType(XiValueType(domain.Get()));
  EXPECT_TRUE(ConvertValue(XiValue::InitFromLong(number), value));
  return value;
}

TEST(FormatValueForDisplayTest, ADomainsValidationFormatsTheValueAndAnyOtherValueShowsItsText) {
  EXPECT_STREQ(FormatValueForDisplay(DomainValue(2, "ZZ9.99")).GetText(), "  2.00");
  EXPECT_STREQ(FormatValueForDisplay(DomainValue(2, nullptr)).GetText(), "2") << "a domain without a validation";
  EXPECT_STREQ(FormatValueForDisplay(XiValue::InitFromLong(7)).GetText(), "7");
  EXPECT_STREQ(FormatValueForDisplay(XiValue()).GetText(), "");
}

} // namespace XiBrInterfaceTest
