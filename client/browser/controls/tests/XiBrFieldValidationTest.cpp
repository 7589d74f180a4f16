// Data-entry fields with what their column's domain or their own resource
// adds, in a real window over the Customers table: an entry template of the
// field's own (2067) lays out the shown value and the typed keys, sets the
// text size, refuses a half-filled text when the focus leaves and stores the
// typed characters; a field without one takes its column domain's
// validation; the domain's colour rules colour the field, the first rule
// that holds deciding, and a rule that does not bind is reported (3298).
#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "client/browser/tests/ApplicationSettingSupport.h"
#include "client/browser/tests/BeepCountSupport.h"
#include "dbrules/XiDbValidateDefChar.h"
#include "dbrules/XiDbValidateDefTemplate.h"
#include "dbrules/XiDbValidateKinds.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDomain.h"
#include "xi/XiEvent.h"
#include "xi/XiField.h"
#include "xi/XiInterface.h"
#include "xi/XiFieldEditor.h"
#include "xi/te/TxtRecord.h"
#include "script/XiResScriptVariable.h"
#include "host/native/XinSystem.h"

#include <gtest/gtest.h>

#include <memory>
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
    browsertest::AddValueProperty(field, "TextColor", 1525, XiResKind::Expression);
    browsertest::AddValueProperty(field, "SelectAll", 1545, XiResKind::Bool);
    browsertest::AddValueProperty(field, "RightAligned", 1547, XiResKind::Bool);
    browsertest::AddValueProperty(field, "LimitTyping", 3094, XiResKind::Bool);
    const XiResCompositeProperty domain = browsertest::AddCompositeProperty(top, "Domain", 2010);
    browsertest::AddValueProperty(domain, "Name", 2011, XiResKind::Name);
    browsertest::AddValueProperty(domain, "Length", 2013, XiResKind::Short);
    browsertest::AddValueProperty(domain, "Width", 2081, XiResKind::Short);
    browsertest::AddValueProperty(domain, "FlagA", 2106, XiResKind::Bool);
    browsertest::AddValueProperty(domain, "FlagB", 2118, XiResKind::Bool);
    const XiResCompositeProperty rule = browsertest::AddCompositeProperty(domain, "ColourRule", 2233);
    rule->SetMultiple(true);
    browsertest::AddValueProperty(rule, "Condition", 2234, XiResKind::Expression);
    browsertest::AddValueProperty(rule, "Text", 2235, XiResKind::Expression);
    browsertest::AddValueProperty(rule, "Back", 2236, XiResKind::Expression);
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
  void Type(const char* keys) const { browsertest::TypeKeys(window->GetNativeWindow(), keys); }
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

// A text the template refuses beeps at the leave only while the application definition's field
// switch (3885) is on.
class XiBrFieldValidationBeepTest : public XiBrFieldValidationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(XiBrFieldValidationBeepTest, AHalfFilledTemplateBeepsAtTheLeaveAsTheApplicationSays) {
  browsertest::ReadBoolSetting(*application_, 3885, GetParam());
  XiBrFieldImp& field = OpenField("Value( Customers.Name ) Template( \"AA-99\" )", "");
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  Type("xy2");
  const browsertest::BeepCounter beeps;
  EXPECT_FALSE(Leave(field));
  EXPECT_EQ(beeps.Count(), GetParam() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Switch, XiBrFieldValidationBeepTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST_F(XiBrFieldValidationTest, AFieldThatLimitsTypingTellsItsTemplateToLimitTyping) {
  XiBrFieldImp& field = OpenField("Value( Customers.Name ) Template( \"AA-99\" ) LimitTyping( True )", "ab12");
  ASSERT_TRUE(field.GetValidator());
  EXPECT_TRUE(field.GetValidator()->LimitsTyping());
}

TEST_F(XiBrFieldValidationTest, AFullFieldLetsEnterThroughOnlyWhenEnterMovesOn) {
  XiBrFieldImp& field = OpenField("Value( Customers.Name ) LimitTyping( True )", "Ada");
  field.SetTextSize(3);
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  field.SetSelection(3, 3);
  XiCharEvent enter;
  enter.code = 13;
  EXPECT_FALSE(field.OnChar(XiControl(&field), enter));
  xi_itf_data(window->GetInterface()->GetXiObject())->enter_as_tab = 1;
  for (const int32_t code : {13, 10}) {
    enter.code = code;
    EXPECT_TRUE(field.OnChar(XiControl(&field), enter)) << code;
  }
  XiCharEvent letter;
  letter.code = 'x';
  EXPECT_FALSE(field.OnChar(XiControl(&field), letter));
}

// A key the validator refuses, by the field's navigation state ("-", "." or ".." typed).
struct NavigationCase {
  const char* name;
  int32_t state;
  bool passes;
  bool textComesBack;
};

const NavigationCase kNavigationCases[] = {
    {"OutsideASequenceItIsSwallowed", 1, false, false},
    {"AfterAMinusItPassesAndTheTextComesBack", 2, true, true},
    {"AfterADotItPassesAndTheTextComesBack", 3, true, true},
    {"AfterTwoDotsItPasses", 4, true, false},
};

class XiBrFieldNavigationKeyTest : public XiBrFieldValidationTest,
                                   public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(XiBrFieldNavigationKeyTest, ARefusedKeyFollowsTheNavigationState) {
  // The City column's domain takes digits only.
  const XiHandle<XiDbValidateDefCharImp> digits(new XiDbValidateDefCharImp());
  digits->SetAllowed(false, true, false, false);
  const XiValueType type = customers->FindField("City")->GetType();
  ASSERT_TRUE(type && type->IsKindOf(XiDbDomainImp::StaticClassId()));
  static_cast<XiDbDomainImp&>(*type).SetValidation(XiDbValidateDef(digits.Get()));
  XiBrFieldImp& field = OpenField("Value( Customers.City )", "Ada");
  SetColumn("City", "1234");
  field.RefreshValue();
  ASSERT_STREQ(field.GetText().GetText(), "1234");
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  field.GetXiObject()->mark = GetParam().state;
  XiCharEvent letter;
  letter.code = 'x';
  EXPECT_EQ(field.OnChar(XiControl(&field), letter), GetParam().passes);
  field.SetText(XiString("1234x"));
  XiCharEvent next;
  next.code = '5';
  EXPECT_TRUE(field.OnChar(XiControl(&field), next));
  EXPECT_STREQ(field.GetText().GetText(), GetParam().textComesBack ? "1234" : "1234x");
  static_cast<XiDbDomainImp&>(*type).SetValidation(XiDbValidateDef());
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldNavigationKeyTest, ::testing::ValuesIn(kNavigationCases),
                         [](const ::testing::TestParamInfo<NavigationCase>& info) { return info.param.name; });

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

TEST_F(XiBrFieldValidationTest, ATemplateGivenByAVariableLaysTheValueOutAgainWhenTheVariableChanges) {
  const XiResVariable mask(new XiResScriptVariableImp(XiString("Mask"), XiValue::InitFromText("AA-99")));
  ASSERT_TRUE(application_->GetContext()->AddVariable(mask, true));
  XiBrFieldImp& field = OpenField("Value( Customers.Name ) Template( Mask )", "ab12");
  ASSERT_STREQ(field.GetText().GetText(), "ab-12");
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("A-A-99"), mask->GetValue()));
  XiVariableList changes;
  changes.Append(XiVariable(mask.Get()));
  Interface().Refresh(changes);
  EXPECT_STREQ(field.GetText().GetText(), "a-b-12");
}

// A value shown again in the field that has the focus: a field that selects its whole text on focus
// shows a new text from its start; a text that did not change keeps the scroll position.
struct ScrollCase {
  const char* name;
  const char* newName;
  int32_t offset;
};

constexpr const char* kLongName = "Abcdefghijklmnopqrstuvwxyz Abcdefghijklmnopqrstuvwxyz";

const ScrollCase kScrollCases[] = {
    {"ANewTextStartsAtItsFirstCharacter", "Zyxwvutsrqponmlkjihgfedcba Zyxwvutsrqponmlkjihgfedcba", 0},
    {"TheSameTextKeepsItsScrollPosition", kLongName, 10},
};

class XiBrFieldScrollTest : public XiBrFieldValidationTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(XiBrFieldScrollTest, AValueShownAgainInASelectAllFieldIsScrolledBackToItsStart) {
  XiBrFieldImp& field = OpenField("Value( Customers.Name ) SelectAll( True )", kLongName);
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  XI_TEXT* engine = xi_field_editor_engine(xi_field_editor_of(field.GetXiObject()));
  ASSERT_NE(engine, nullptr);
  txt_set_scroll_offset(engine, 10);
  ASSERT_EQ(engine->scroll_offset, 10);
  SetColumn("Name", GetParam().newName);
  field.RefreshValue();
  EXPECT_STREQ(field.GetText().GetText(), GetParam().newName);
  EXPECT_EQ(engine->scroll_offset, GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldScrollTest, ::testing::ValuesIn(kScrollCases),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) { return info.param.name; });

//! The rules of the domain "Mood": sad is red on green, anything else but empty is blue.
constexpr const char* kMoodRules = "Domain { Name( Mood ) Length( 20 )"
                                   " ColourRule { Condition( Mood == \"sad\" ) Text( 255 ) Back( 65280 ) }"
                                   " ColourRule { Condition( Mood != \"\" ) Text( 16711680 ) } }";

//! The text of message 3298 with its two arguments.
class ColourRuleMessage : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override { return id == 3298 ? XiString("3298 %s: %s") : XiString(); }
};

class XiBrFieldDomainColourTest : public XiBrFieldValidationTest {
protected:
  void SetUp() override {
    XiBrFieldValidationTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<ColourRuleMessage>());
  }
  void TearDown() override {
    XiBrFieldValidationTest::TearDown();
    ClearStringTables();
  }
  //! The table Notes with the field Mood of the domain read from the text.
  void AddNotes(const char* domainText) {
    const XiResource reader = ParseText(Definition(), domainText);
    ASSERT_TRUE(reader->Next());
    const XiDbDomain mood = XiDbDomainImp::ReadFrom(*reader);
    const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString("Notes"), shop.Get()));
    const XiDbField field(new XiDbFieldImp("Mood", XiValueType(mood.Get())));
    (void)table->AddField(field, true);
    ASSERT_TRUE(shop->AddTable(XiDbTable(table.Get())));
  }
  XiBrFieldImp& OpenNotes(const char* field) {
    reader_ = ParseText(Definition(), (std::string("Window { Title( \"Notes\" ) Top( 10 ) Left( 10 ) Bottom( 200 )"
                                                   " Right( 400 ) TableReference( Shop.Notes ) Field { Id( 5 ) Top( 1 )"
                                                   " Left( 1 ) ") + field + " } }")
                                          .c_str());
    EXPECT_TRUE(reader_->Next());
    window = XiBrInterfaceImp::BuildWindow(*reader_);
    EXPECT_TRUE(XiBrInterfaceImp::OpenWindow(window));
    browsertest::Pump();
    return FieldOf(5);
  }
  void SetMood(const char* text) const {
    const XiDbAccessRow row = Interface().GetContext().FindFieldByName(XiString("Notes"));
    ASSERT_TRUE(row && row->GetRow());
    ASSERT_TRUE(ConvertValue(XiValue::InitFromText(text), row->GetRow()->FindColumn("Mood")->GetValue()));
  }
  static const XI_FIELD_EDITOR& Editor(XiBrFieldImp& field) { return *xi_field_editor_of(field.GetXiObject()); }
};

struct MoodCase {
  const char* name;
  const char* mood;
  int32_t text;
  int32_t back; // -1: the system background
};

const MoodCase kMoodCases[] = {
    {"TheFirstRuleThatHoldsWins", "sad", 255, 65280},
    {"ARuleWithoutBackgroundLeavesTheSystemOne", "glad", 16711680, -1},
    {"NoRuleHoldingGivesNoTextColour", "", static_cast<int32_t>(0x80000000u), -1},
};

class XiBrFieldMoodTest : public XiBrFieldDomainColourTest, public ::testing::WithParamInterface<MoodCase> {};

TEST_P(XiBrFieldMoodTest, TheDomainsColourRulesColourTheField) {
  AddNotes(kMoodRules);
  XiBrFieldImp& field = OpenNotes("Value( Notes.Mood )");
  SetMood(GetParam().mood);
  field.RefreshValue();
  ASSERT_NE(field.GetXiObject(), nullptr);
  EXPECT_EQ(Editor(field).fore_color, GetParam().text);
  EXPECT_EQ(Editor(field).back_color, GetParam().back == -1 ? XinColorSystemGet(1) : GetParam().back);
  EXPECT_EQ(ReadErrors().size(), 0U) << ReadErrors()[0].message;
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrFieldMoodTest, ::testing::ValuesIn(kMoodCases),
                         [](const ::testing::TestParamInfo<MoodCase>& info) { return info.param.name; });

TEST_F(XiBrFieldDomainColourTest, AFieldWithItsOwnTextColourTakesNoRules) {
  AddNotes(kMoodRules);
  XiBrFieldImp& field = OpenNotes("Value( Notes.Mood ) TextColor( 7 )");
  SetMood("sad");
  field.RefreshValue();
  EXPECT_EQ(Editor(field).fore_color, 7);
}

TEST_F(XiBrFieldDomainColourTest, ARuleThatDoesNotBindIsReportedAndDropped) {
  AddNotes("Domain { Name( Mood ) Length( 20 ) ColourRule { Condition( Nowhere == 1 ) Text( 255 ) } }");
  XiBrFieldImp& field = OpenNotes("Value( Notes.Mood )");
  const std::vector<actiontest::Report>& errors = ReadErrors();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].code, 101);
  EXPECT_NE(errors[0].message.find("3298"), std::string::npos) << errors[0].message;
  EXPECT_NE(errors[0].message.find("Mood"), std::string::npos) << errors[0].message;
  SetMood("sad");
  field.RefreshValue(); // nothing left to colour with
}

TEST_F(XiBrFieldDomainColourTest, TheDomainsWidthAndFlagsShapeTheFieldUnlessItSetsThem) {
  AddNotes("Domain { Name( Mood ) Length( 20 ) Width( 240 ) FlagA( True ) FlagB( True ) }");
  XiBrFieldImp& field = OpenNotes("Value( Notes.Mood )");
  EXPECT_EQ(field.GetWidth(), 240);
  EXPECT_TRUE(field.HasAttribute(16));
  EXPECT_TRUE(field.HasAttribute(8));
  (void)window->Close(true);
  browsertest::Pump();
  XiBrFieldImp& own = OpenNotes("Value( Notes.Mood ) Width( 100 )");
  EXPECT_EQ(own.GetWidth(), 100);
  (void)window->Close(true);
  browsertest::Pump();
  XiBrFieldImp& left = OpenNotes("Value( Notes.Mood ) RightAligned( False )");
  EXPECT_FALSE(left.HasAttribute(16)) << "the field's own alignment outweighs the domain's first flag";
  EXPECT_TRUE(left.HasAttribute(8));
}

TEST_F(XiBrFieldDomainColourTest, ADisplayFormatReachesTheValidatorOfTheDomain) {
  AddNotes("Domain { Name( Mood ) Length( 20 ) }");
  const XiHandle<XiDbValidateDefTemplateImp> digits(new XiDbValidateDefTemplateImp());
  digits->SetText(XiString("99-99"));
  const XiDbTable notes = shop->FindTable(XiString("Notes"));
  static_cast<XiDbDomainImp&>(*notes->FindField("Mood")->GetType()).SetValidation(XiDbValidateDef(digits.Get()));
  XiBrFieldImp& field = OpenNotes("Value( Notes.Mood )");
  const XiDbValidateFormat format(new XiDbValidateFormatImp());
  format->Set(nullptr, XiValue::InitFromText("9.9.9"));
  XiBrHookImp::Of(Interface())->ChangeFormat(XiHandle<XiImp>(format.Get()));
  ASSERT_TRUE(field.SetFocus(0));
  browsertest::Pump();
  Type("123");
  EXPECT_STREQ(field.GetText().GetText(), "1.2.3");
}

} // namespace XiBrFieldValidationTest
