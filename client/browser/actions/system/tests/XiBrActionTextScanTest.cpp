// ScanString and Format on variables of the script's root scope: delimited
// scans with blanks, empty fields, merged delimiters, quotes and required
// fields; fixed widths writing the remainder back unless the source is kept;
// Boolean and date fields; templates and pictures formatting values.
#include "client/browser/actions/system/XiBrActionTextScan.h"

#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "core/XiDateTime.h"
#include "database/model/XiDbValidateDef.h"
#include "dbrules/XiDbValidateKinds.h"

namespace XiBrActionTextScanTest {

//! Format and ScanString with their children.
const XiResCompositeProperty& Statements() {
  // Built once by the lambda on the first call and returned by reference, so each parse in the
  // tests reads against the same definition tree.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    const XiResCompositeProperty format = composite(top, "Format", XiBrActionFormatImp::kId);
    value(format, "Value", XiBrActionFormatImp::kValueId, XiResKind::Expression);
    value(format, "Template", 2067, XiResKind::Expression);
    value(format, "Picture", 2068, XiResKind::Expression);
    (void)composite(format, "Chars", 2065); // a character check: no format
    const XiResCompositeProperty scan = composite(top, "ScanString", XiBrActionScanStringImp::kId);
    // Only the first element spells out std::pair; it fixes the element type of the list, and the
    // braced pairs after it convert to that type.
    for (const auto& [name, id] : {std::pair{"Source", XiBrActionScanStringImp::kSourceId},
                                   {"Delimiter", XiBrActionScanStringImp::kDelimiterId},
                                   {"Merge", XiBrActionScanStringImp::kMergeId},
                                   {"Keep", XiBrActionScanStringImp::kKeepSourceId}})
      value(scan, name, id, XiResKind::Expression);
    const XiResCompositeProperty field = composite(scan, "Field", XiBrScanField::kId);
    for (const auto& [name, id] : {std::pair{"Target", XiBrScanField::kTargetId},
                                   {"Date", XiBrScanField::kDatePictureId},
                                   {"TrueText", XiBrScanField::kTrueTextId},
                                   {"FalseText", XiBrScanField::kFalseTextId},
                                   {"Quoted", XiBrScanField::kQuotedId},
                                   {"Required", XiBrScanField::kRequiredId},
                                   {"Width", XiBrScanField::kWidthId}})
      value(field, name, id, XiResKind::Expression);
    return top;
  }();
  return root;
}

// One row of the scan table. The expected texts are in the form Shown gives: "(null)" for a null,
// "" for an empty text and "-" for a variable the scan never wrote.
struct ScanCase {
  const char* name;
  const char* source;
  const char* script; //!< the ScanString's children after its source
  bool result;
  const char* a;
  const char* b;
  const char* c;
  const char* rest; //!< the source afterwards
};

// Three optional fields without a width, so the scan is delimited and a short source fails
// nothing: "a,,b" gives a, null and b.
constexpr const char* kThree = "Field { Target( a ) } Field { Target( b ) } Field { Target( c ) }";

class XiBrActionTextScanTest : public bractiontest::BrowserActionTest {
protected:
  void SetUp() override {
    bractiontest::BrowserActionTest::SetUp();
    // The registry is emptied before the kinds are registered, so the test doesn't depend on what
    // an earlier one left there.
    ClearValidateMakers();
    RegisterValidateKinds();
    // No source in the scan table contains "-", so a variable that still shows it was not touched.
    // That keeps "not written" apart from null and from empty.
    for (const char* name : {"s", "a", "b", "c"})
      Text(name, "-");
    // Targets of other types than text, for the fields that convert: a Boolean, a date and a
    // number. They get no preset value, so a test reads them only after a scan or after setting
    // them.
    ASSERT_TRUE(root_->AddVariable(XiResVariable(new actiontest::TestVariable("flag", TypeOfCode(XiTypeCode::Boolean)))));
    ASSERT_TRUE(root_->AddVariable(XiResVariable(new actiontest::TestVariable("d", TypeOfCode(XiTypeCode::DateTime)))));
    ASSERT_TRUE(root_->AddVariable(XiResVariable(new actiontest::TestVariable("n", TypeOfCode(XiTypeCode::LongInt)))));
  }
  void TearDown() override {
    ClearValidateMakers();
    bractiontest::BrowserActionTest::TearDown();
  }
  void Text(const char* name, const char* text) {
    XiResVariable variable = root_->FindVariable(name);
    // The variable is made on the first call for a name; later calls only replace its value. Thus
    // Text("s", ...) in a test overrides the "-" from SetUp.
    if (!variable) {
      variable = XiResVariable(new actiontest::TestVariable(name, TypeOfCode(XiTypeCode::VarString)));
      ASSERT_TRUE(root_->AddVariable(variable));
    }
    variable->SetValue(XiValue::InitFromText(text));
  }
  // The name must be one that SetUp added, since the lookup is not checked. Null is tested before
  // the text is taken, so null and the empty text show differently.
  std::string Shown(const char* name) const {
    const XiValue value = root_->FindVariable(name)->GetValue();
    return value->IsNull() ? std::string("(null)") : std::string(value.AsString().GetText());
  }
  //! The action of the text, bound in the root scope, run into the result.
  XiValue Run(const std::string& text, const XiValue& result) {
    reader_ = ParseText(Statements(), text.c_str());
    EXPECT_TRUE(reader_->Next()) << text;
    const XiResAction action = FindActionMaker(*reader_, root_);
    EXPECT_TRUE(action) << text;
    // EXPECT_TRUE records the failure but does not leave the function, so this return keeps the
    // empty handle from being used below.
    if (!action)
      return XiValue();
    // Binding has to come before execution: it is where the names in the statement's expressions
    // are looked up, and where an unknown one is reported.
    action->Bind(*root_);
    // A scan that fails still ends with the Normal status; its failure shows only in the result
    // value.
    EXPECT_EQ(action->Execute(*root_, result), XiResActionStatus::Normal);
    return result;
  }
  bool Scan(const std::string& children) {
    // The result starts as false, so a true can only have been written by the action.
    return Run("ScanString { Source( s ) " + children + " }", XiValue::InitFromBool(0)).AsBool();
  }
  std::string Format(const std::string& children) {
    // The result starts as "-", so getting "-" back means the action left it alone, while "(null)"
    // means it was set to null.
    const XiValue result = Run("Format { " + children + " }", XiValue::InitFromText("-"));
    return result->IsNull() ? std::string("(null)") : std::string(result.AsString().GetText());
  }
};

// Required fails only on a missing field, not on an empty one. With the source "a", the second
// field counts as present and empty, so it passes as null; the third is missing and fails if
// required. A failing scan nulls that field's target, skips the fields after it and keeps the
// source. Fixed widths 2 and 3 on "abcdefg" take "ab" and "cde" and leave "fg".
const ScanCase kScans[] = {
    {"DefaultDelimiterSkipsAndTrimsBlanks", "a, b , c", kThree, true, "a", "b", "c", ""},
    {"AnEmptyFieldBetweenTwoDelimiters", "a,,b", kThree, true, "a", "(null)", "b", ""},
    {"MergeTakesRepeatedDelimitersAsOne", "a,,b", "Merge( TRUE ) Field { Target( a ) } Field { Target( b ) }", true,
     "a", "b", "-", ""},
    {"AnEmptyDelimiterIsAComma", "a,,b", "Delimiter( \"\" ) Merge( TRUE ) Field { Target( a ) } Field { Target( b ) }",
     true, "a", "b", "-", ""},
    {"AnotherDelimiter", "a;;b,c", "Delimiter( \";;\" ) Field { Target( a ) } Field { Target( b ) }", true, "a", "b,c",
     "-", ""},
    {"AQuotedFieldAfterABlank", " \"x, y\" ,z",
     "Field { Target( a ) Quoted( TRUE ) } Field { Target( b ) Quoted( TRUE ) }", true, "x, y", "z", "-", ""},
    {"AQuotedFieldWithoutClosingQuoteKeepsItsOpeningQuote", "\"x,y", "Field { Target( a ) Quoted( TRUE ) }", true,
     "\"x,y", "-", "-", ""},
    {"TheFieldAfterTheTextIsPresentAndEmpty", "a",
     "Field { Target( a ) } Field { Target( b ) Required( TRUE ) } Field { Target( c ) }", true, "a", "(null)",
     "(null)", ""},
    {"ARequiredFieldPastTheTextFails", "a",
     "Field { Target( a ) } Field { Target( b ) } Field { Target( c ) Required( TRUE ) }", false, "a", "(null)",
     "(null)", "a"},
    {"AnEmptySourceMissesARequiredFirstField", "", "Field { Target( a ) Required( TRUE ) } Field { Target( b ) }",
     false, "(null)", "-", "-", ""},
    {"FixedWidthsWriteTheRestBack", "abcdefg", "Field { Target( a ) Width( 2 ) } Field { Target( b ) Width( 3 ) }",
     true, "ab", "cde", "-", "fg"},
    {"KeepSourceLeavesTheText", "abcdefg",
     "Keep( TRUE ) Field { Target( a ) Width( 2 ) } Field { Target( b ) Width( 3 ) }", true, "ab", "cde", "-",
     "abcdefg"},
    {"AFieldWithoutWidthMakesTheScanDelimited", "ab,cd", "Field { Target( a ) Width( 1 ) } Field { Target( b ) }",
     true, "ab", "cd", "-", ""},
    {"FixedWidthPastTheTextIsMissing", "ab",
     "Field { Target( a ) Width( 2 ) } Field { Target( b ) Width( 2 ) Required( TRUE ) }", false, "ab", "(null)", "-",
     "ab"},
    {"ARestIsLeftForTheNextScan", "a,b,c", "Field { Target( a ) }", true, "a", "-", "-", "b,c"},
};

// Each row runs as a test of its own with a fresh SetUp, so the "-" presets hold for every row.
class XiBrActionScanStringCases : public XiBrActionTextScanTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(XiBrActionScanStringCases, FieldsResultAndRest) {
  const ScanCase& scan = GetParam();
  Text("s", scan.source);
  EXPECT_EQ(Scan(scan.script), scan.result);
  EXPECT_EQ(Shown("a"), scan.a);
  EXPECT_EQ(Shown("b"), scan.b);
  EXPECT_EQ(Shown("c"), scan.c);
  EXPECT_EQ(Shown("s"), scan.rest);
  // The streamed message is evaluated only when the check fails, that is when there is at least
  // one error, so the index 0 is never applied to an empty list.
  EXPECT_TRUE(ReadErrors().empty()) << ReadErrors()[0].message;
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Scans, XiBrActionScanStringCases, ::testing::ValuesIn(kScans),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionTextScanTest, TrueAndFalseTextsGiveBooleansTheTrueTextFirst) {
  // The scans below share this source, each starting where the last one stopped: "yes,no,yes",
  // then "no,yes", then "yes".
  Text("s", "yes,no,yes");
  // Both texts match the field here, so a true result shows that the true text is compared first.
  EXPECT_TRUE(Scan("Field { Target( flag ) TrueText( \"yes\" ) FalseText( \"yes\" ) }"));
  EXPECT_TRUE(root_->FindVariable("flag")->GetValue().AsBool());
  EXPECT_TRUE(Scan("Field { Target( flag ) TrueText( \"yes\" ) FalseText( \"no\" ) }"));
  EXPECT_FALSE(root_->FindVariable("flag")->GetValue().AsBool());
  EXPECT_EQ(Shown("s"), "yes");
}

TEST_F(XiBrActionTextScanTest, ADateFieldReadsByItsPictureAndAMismatchFails) {
  Text("s", "24.12.2026;junk;x");
  EXPECT_TRUE(Scan("Delimiter( \";\" ) Field { Target( d ) Date( \"DD.MM.YYYY\" ) }"));
  const XiValue date = root_->FindVariable("d")->GetValue();
  // A fatal check, because the date is dereferenced just below.
  ASSERT_FALSE(date->IsNull());
  XiString text;
  // Written back with a different picture, so the check covers the day, month and year that were
  // read and not merely an echoed text.
  date.AsDateTime()->Format(text, XiString("YYYY-MM-DD"), false);
  EXPECT_STREQ(text.GetText(), "2026-12-24");
  // The first scan left "junk;x". The date field fails on "junk", so the second field is never
  // reached and the variable a keeps its "-".
  EXPECT_FALSE(Scan("Delimiter( \";\" ) Field { Target( d ) Date( \"DD.MM.YYYY\" ) } Field { Target( a ) }"));
  EXPECT_EQ(Shown("s"), "junk;x") << "a failed scan leaves the source";
  EXPECT_EQ(Shown("a"), "-");
  EXPECT_FALSE(Scan("Delimiter( \";\" ) Field { Date( \"DD.MM.YYYY\" ) }")) << "checked without a target too";
  Text("s", "yes;x");
  EXPECT_FALSE(Scan("Delimiter( \";\" ) Field { Date( \"DD.MM.YYYY\" ) TrueText( \"yes\" ) }"))
      << "without a target the true text does not stand in for a date";
  EXPECT_EQ(Shown("s"), "yes;x");
}

TEST_F(XiBrActionTextScanTest, FormatLaysTheValueIntoATemplateOrAPicture) {
  // Each A of the template takes one character and the hyphen is inserted: B, l, "-", a, i, s. The
  // final e has no place left and is dropped.
  Text("a", "Blaise");
  EXPECT_EQ(Format("Value( a ) Template( \"AA-AAA\" )"), "Bl-ais");
  root_->FindVariable("n")->SetValue(XiValue::InitFromLong(2));
  // Six places: the two Z print as blanks for leading zeros, then come 2, the point and two
  // decimals.
  EXPECT_EQ(Format("Value( n ) Picture( \"ZZ9.99\" )"), "  2.00");
  EXPECT_EQ(Format("Value( n )"), "-") << "without a definition the result stays as it was";
  EXPECT_EQ(Format("Template( \"AA\" )"), "(null)") << "no value gives a null";
}

TEST_F(XiBrActionTextScanTest, FormatTakesOnlyATemplateOrAPictureAsItsFormat) {
  Text("a", "Blaise");
  // With no errors beforehand, the one found after the next call must come from that call.
  ASSERT_TRUE(ReadErrors().empty());
  EXPECT_EQ(Format("Value( a ) Chars { }"), "-") << "a character check is no format: there is none";
  ASSERT_FALSE(ReadErrors().empty()) << "the character check is reported as unexpected";
  // The refused child does not end the search: the template after it is still taken, and its two
  // places give "Bl".
  EXPECT_EQ(Format("Value( a ) Chars { } Template( \"AA\" )"), "Bl");
}

TEST_F(XiBrActionTextScanTest, FormatReportsADefinitionThatFailsToBind) {
  Text("a", "Blaise");
  ASSERT_TRUE(ReadErrors().empty());
  (void)Format("Value( a ) Template( nowhere )");
  ASSERT_FALSE(ReadErrors().empty()) << "the template names nothing";
  // The last error is examined, as it is the one the call above has just added.
  EXPECT_EQ(ReadErrors().back().code, 101);
  EXPECT_NE(ReadErrors().back().message.find("nowhere"), std::string::npos) << ReadErrors().back().message;
}

TEST_F(XiBrActionTextScanTest, FormatGivesTheEmptyTextForANullWhenNullsAreBlank) {
  // The setting is static and would carry over into other tests, so it is saved here and restored
  // at the end. The check between is an EXPECT, which lets a failing test still reach the restore.
  const bool before = XiDbValidateDefImp::GetNullAsEmpty();
  XiDbValidateDefImp::SetNullAsEmpty(true);
  root_->FindVariable("a")->GetValue()->SetNull(true);
  EXPECT_EQ(Format("Value( a ) Template( \"AA\" )"), "");
  XiDbValidateDefImp::SetNullAsEmpty(before);
}

} // namespace XiBrActionTextScanTest
