// Data-entry fields with a validation in a real window over the Customers
// table: an entry template of the field's own (2067) lays out the shown value
// and the typed keys, sets the text size, refuses a half-filled text when the
// focus leaves and stores the typed characters; a field without one takes
// its column domain's validation.
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "dbrules/XiDbValidateDefTemplate.h"
#include "dbrules/XiDbValidateKinds.h"
#include "xi/XiEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrFieldValidationTest {

//! Window (4000) with TableReference and Field { Id Top Left Width Value Template }.
const XiResCompositeProperty& Definition() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    const XiResCompositeProperty field = browsertest::AddCompositeProperty(window, "Field", 3122);
    for (const auto& [name, id] : {std::pair{"Id", 1050}, std::pair{"Top", 1513}, std::pair{"Left", 1514},
                                   std::pair{"Width", 1555}})
      browsertest::AddValueProperty(field, name, id, XiResKind::Short);
    browsertest::AddValueProperty(field, "Value", 3495, XiResKind::Expression);
    browsertest::AddValueProperty(field, "Template", 2067, XiResKind::Expression);
    return top;
  }();
  return root;
}

class XiBrFieldValidationTest : public controlstest::ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterValidateKinds();
  }
  void TearDown() override {
    ControlsTest::TearDown();
    ClearValidateMakers();
  }
  XiBrFieldImp& OpenField(const std::string& field, const char* name) {
    reader_ = ParseText(Definition(), ("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 200 ) Right( 400 )"
                                       " TableReference( Shop.Customers ) Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 80 ) " +
                                       field + " } }")
                                          .c_str());
    EXPECT_TRUE(reader_->Next());
    window = XiBrInterfaceImp::BuildWindow(*reader_);
    OpenBuilt(name, "Paris");
    return FieldOf(5);
  }
  //! The keys typed into the window, where the focus field takes them.
  void Type(const char* keys) const {
    for (const char* key = keys; *key; ++key) {
      XinEvent native{};
      native.type = XinEventChar;
      native.key.key = static_cast<int16_t>(static_cast<unsigned char>(*key));
      xi_event(window->GetNativeWindow(), &native);
    }
    browsertest::Pump();
  }
  static bool Leave(XiBrFieldImp& field) {
    XiFocusLeaveEvent event;
    event.control = XiControl(&field);
    return field.OnFocusLeave(event);
  }
};

TEST_F(XiBrFieldValidationTest, TheFieldsTemplateShowsTheValueAndSetsTheTextSize) {
  XiBrFieldImp& field = OpenField("Value( Customers.Name ) Template( \"AA-99\" )", "ab12");
  ASSERT_TRUE(field.GetValidator());
  EXPECT_STREQ(field.GetText().GetText(), "ab-12");
  EXPECT_EQ(field.GetTextSize(), 5);
  EXPECT_FALSE(field.IsModified());
}

TEST_F(XiBrFieldValidationTest, TypedKeysGoThroughTheTemplateAndTheirCharactersAreStored) {
  XiBrFieldImp& field = OpenField("Value( Customers.Name ) Template( \"AA-99\" )", "");
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  Type("x1y23");
  EXPECT_STREQ(field.GetText().GetText(), "xy-23");
  EXPECT_TRUE(Leave(field));
  EXPECT_EQ(Column("Name").AsString(), "xy23");
}

TEST_F(XiBrFieldValidationTest, AHalfFilledTemplateKeepsTheFocusAndTheValue) {
  XiBrFieldImp& field = OpenField("Value( Customers.Name ) Template( \"AA-99\" )", "");
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  Type("xy2");
  EXPECT_STREQ(field.GetText().GetText(), "xy-2 ");
  EXPECT_TRUE(field.IsModified());
  EXPECT_FALSE(Leave(field));
  EXPECT_EQ(Column("Name").AsString(), "");
  EXPECT_TRUE(field.IsModified());
}

TEST_F(XiBrFieldValidationTest, AFieldWithoutItsOwnValidationTakesItsDomains) {
  const XiHandle<XiDbValidateDefTemplateImp> phone(new XiDbValidateDefTemplateImp());
  phone->SetText(XiString("99-99"));
  const XiValueType type = customers->FindField("City")->GetType();
  ASSERT_TRUE(type && type->IsKindOf(XiDbDomainImp::StaticClassId()));
  static_cast<XiDbDomainImp&>(*type).SetValidation(XiDbValidateDef(phone.Get()));
  reader_ = ParseText(Definition(), "Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 200 ) Right( 400 )"
                                    " TableReference( Shop.Customers ) Field { Id( 5 ) Top( 1 ) Left( 1 ) Width( 80 )"
                                    " Value( Customers.City ) } }");
  ASSERT_TRUE(reader_->Next());
  window = XiBrInterfaceImp::BuildWindow(*reader_);
  OpenBuilt("Ada", "1234");
  EXPECT_EQ(FieldOf(5).GetValidation().Get(), phone.Get());
  EXPECT_STREQ(FieldOf(5).GetText().GetText(), "12-34");
  static_cast<XiDbDomainImp&>(*type).SetValidation(XiDbValidateDef());
}

} // namespace XiBrFieldValidationTest
