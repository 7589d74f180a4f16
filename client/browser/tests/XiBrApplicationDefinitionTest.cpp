// The application definition: each element sets what it names, in the
// order the elements come; preferences go to the interface layer, keywords
// outside their lists are refused or ignored as each element says, and an
// element that is none of the definition's is left to the caller.
#include "client/browser/XiBrApplication.h"

#include "client/browser/controls/XiBrCheckBox.h"
#include "client/browser/controls/XiBrRadioButton.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "core/XiDateTime.h"
#include "framework/app/XiApplication.h"
#include "host/contract/XinContract.h"
#include "impexp/XiDbImportRecord.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/expr/XiExprStartup.h"
#include "host/native/XinSystem.h"
#include "host/services/XinRegional.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace xibrapplicationdefinitiontest {

namespace {

using browsertest::ReportLines;

// Stands in for a started application. The fixture calls neither Start nor Begin, so the
// constructor supplies the start-up interface that the window switches and the frame pair write to
// and that the tests read back through GetStartupInterface.
class DefinitionApplication : public XiBrApplication {
public:
  //! The start-up interface exists before the definition is read, as at start.
  DefinitionApplication() { startupInterface = XiHandle<XiInterfaceImp>(new XiInterfaceImp(0)); }
  using XiBrApplication::watchFiles;
};

//! One element of a definition: id, kind, value (a keyword is a long).
struct Element {
  int32_t id;
  XiResKind kind;
  XiValue value;
};

Element Bool(int32_t id, bool flag) { return {id, XiResKind::Bool, XiValue::InitFromBool(flag ? 1 : 0)}; }
Element Short(int32_t id, int16_t number) { return {id, XiResKind::Short, XiValue::InitFromShort(number)}; }
Element Long(int32_t id, int32_t number) { return {id, XiResKind::Long, XiValue::InitFromLong(number)}; }
Element Keyword(int32_t id, int32_t number) { return {id, XiResKind::Keyword, XiValue::InitFromLong(number)}; }
Element Text(int32_t id, const char* text) { return {id, XiResKind::String, XiValue::InitFromText(text)}; }
Element Name(int32_t id, const char* text) { return {id, XiResKind::Name, XiValue::InitFromText(text)}; }
// Leaves the value unset, so Read begins the element and adds nothing to it. For such elements,
// 3081 and 3972 in the tests below, being present is the whole message.
Element Flag(int32_t id) { return {id, XiResKind::TextOnly, XiValue()}; }

// Each test gets a fresh application and sink, but a definition also changes defaults held outside
// the application. Tests may call Read several times: the settings of earlier calls stay, which
// several tests use to show a later element overriding an earlier one.
class XiBrApplicationDefinitionTest : public ::testing::Test {
protected:
  // Static, so it runs once per suite and not per test. The parameterized fixtures and the font
  // fixture inherit it and so get the node makers as well.
  static void SetUpTestSuite() { InstallExprNodeMakers(); }
  // Puts back the defaults that live in statics and would outlast the application: radix reading,
  // button styles, import mode and date pictures. Without this a test's result could depend on
  // which tests ran before it in the same process. An element that gains a new process-wide effect
  // needs its reset here.
  void TearDown() override {
    SetReadRadixPrefixes(true);
    XiBrRadioButtonImp::SetDefaultStyle(XiBrRadioButtonImp::kStartStyle);
    XiBrCheckBoxImp::SetDefaultStyle(XiBrCheckBoxImp::kStartStyle);
    XiDbImportRecordImp::SetDefaultMode(1);
    XiDateTimeImp::ClearPictures();
  }

  //! Reads the elements as the start does; the ids nothing took, in order.
  std::vector<int32_t> Read(const std::vector<Element>& elements) {
    // The elements become children of one composite root in the order given, and the reader then
    // walks them in that order. Simple elements are begun and given a value without an End;
    // ReadFont closes its composite explicitly.
    XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
    for (const Element& element : elements) {
      // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which a function
      // returning a vector cannot do.
      EXPECT_TRUE(writer.Begin(element.id, element.kind));
      if (element.value) {
        EXPECT_TRUE(writer.AddValue(element.value));
      }
    }
    // The reader reports to the same sink the tests inspect, so a value of the wrong kind shows up
    // as a line in sinkImp.
    XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
    std::vector<int32_t> refused;
    while (reader->Next()) {
      // True means that the element belongs to the definition, not that its value was good: a bad
      // value is reported to the sink and still counts as taken. Tests that care about errors
      // therefore check both this list and the sink's lines.
      if (!application.ReadApplicationProperty(reader))
        refused.push_back(reader->GetPropertyId());
    }
    return refused;
  }

  // Declaration order matters here: sink is built from sinkImp.Get(), so sinkImp has to be
  // initialized before it.
  XiHandle<ReportLines> sinkImp{new ReportLines()};
  XiError sink{sinkImp.Get()};
  DefinitionApplication application;
};

// The baseline for the other tests. The entry mode 2 seen here, for example, is what a keyword
// outside the list of 3710 must leave in place.
TEST_F(XiBrApplicationDefinitionTest, AnEmptyDefinitionKeepsEveryDefault) {
  EXPECT_TRUE(Read({}).empty());
  const auto& settings = application.GetDefinitionSettings();
  EXPECT_EQ(settings.systemMenu, 1);
  EXPECT_EQ(settings.minimizeBox, 1);
  EXPECT_EQ(settings.fieldKeyCode, 335);
  EXPECT_EQ(settings.windowKeyCode, 332);
  EXPECT_EQ(settings.fieldOption, 1);
  EXPECT_EQ(settings.importMode, 1);
  EXPECT_EQ(settings.radixPrefix, 1);
  EXPECT_EQ(settings.resourceFieldSwitch, 1);
  EXPECT_EQ(settings.fieldEntryMode, 2);
  EXPECT_TRUE(application.GetGreyLabels());
  EXPECT_EQ(application.GetNumberingStyle(), 2);
  EXPECT_FALSE(application.GetOneFormPerField());
  EXPECT_STREQ(settings.pdfPrinterName.GetText(), "Kestravane PDF Generator");
  // The main window's background is painted, in the native layer's system colour 0.
  EXPECT_EQ(application.GetPaintBackground(), 1);
  EXPECT_EQ(application.GetBackgroundColour(), XinColorSystemGet(0));
  EXPECT_TRUE(sinkImp->lines.empty());
}

// Shows that order decides. In the first read 3420 sets the painting to 0 and the window name
// after it sets it back to 1; in the second read 3420 stands alone, so 0 remains while the name
// from the first read is kept.
TEST_F(XiBrApplicationDefinitionTest, TheFirstWindowSwitchesThePaintedBackgroundOnAndALaterSwitchOffAgain) {
  EXPECT_TRUE(Read({Bool(3420, false), Name(3488, "Customers")}).empty());
  EXPECT_EQ(application.GetPaintBackground(), 1);
  EXPECT_TRUE(Read({Bool(3420, false)}).empty());
  EXPECT_EQ(application.GetPaintBackground(), 0);
  EXPECT_STREQ(application.GetFirstWindowName().GetText(), "Customers");
}

TEST_F(XiBrApplicationDefinitionTest, FieldsAndSwitchesTakeTheirValues) {
  // The values are chosen to differ from the defaults, so that a pass shows the element was taken:
  // 3331 turns 335 into 12, 3938 turns 332 into 13, and 3885 turns the field option from 1 to 0.
  EXPECT_TRUE(Read({Bool(3076, true), Bool(3077, true), Bool(3598, true), Short(3331, 12), Short(3938, 13),
                    Short(3933, 4), Bool(3458, true), Bool(3885, false), Bool(3094, true), Flag(3081),
                    Long(3423, 0x00FF8040), Bool(3066, false), Bool(3069, false), Text(3061, "Starting"),
                    Text(3082, "Other PDF"), Text(3761, "orders.ico"), Bool(3963, true), Bool(3105, true),
                    Keyword(3001, 1746), Keyword(3016, 1747), Short(3701, 640), Short(3702, 480),
                    Bool(3464, false), Bool(3118, true), Bool(3922, true)})
                  .empty());
  const auto& settings = application.GetDefinitionSettings();
  EXPECT_EQ(settings.tabbedWindows, 1);
  EXPECT_EQ(settings.legacyFrameOption, 1);
  EXPECT_EQ(settings.statusBar, 1);
  EXPECT_EQ(settings.fieldKeyCode, 12);
  EXPECT_EQ(settings.windowKeyCode, 13);
  EXPECT_EQ(settings.tabSetting, 4);
  EXPECT_EQ(settings.cellOption, 1);
  EXPECT_EQ(settings.fieldOption, 0);
  EXPECT_EQ(settings.fieldOption2, 1);
  EXPECT_EQ(settings.reportOption, 1);
  EXPECT_EQ(application.GetBackgroundColour(), 0x00FF8040);
  EXPECT_EQ(settings.systemMenu, 0);
  EXPECT_EQ(settings.minimizeBox, 0);
  // Element 3066 feeds two places: the system menu setting checked above and this slot of the
  // start-up switches.
  EXPECT_EQ(settings.startupSwitches[0], 0);
  EXPECT_STREQ(settings.startupTitle.GetText(), "Starting");
  EXPECT_STREQ(settings.pdfPrinterName.GetText(), "Other PDF");
  EXPECT_STREQ(settings.iconName.GetText(), "orders.ico");
  EXPECT_EQ(settings.nullAsEmptyText, 1);
  EXPECT_EQ(settings.radixPrefix, 0); // true switches the octal and hexadecimal reading off
  EXPECT_FALSE(GetReadRadixPrefixes());
  EXPECT_EQ(settings.radioStyle, 1746);
  EXPECT_EQ(XiBrRadioButtonImp::GetDefaultStyle(), 1746); // the radio buttons read afterwards take it
  EXPECT_EQ(settings.checkBoxStyle, 1747);
  EXPECT_EQ(XiBrCheckBoxImp::GetDefaultStyle(), 1747); // and the check boxes
  EXPECT_EQ(settings.resourceFieldSwitch, 0);
  EXPECT_FALSE(application.GetGreyLabels()); // what the resource-defined fields read
  EXPECT_EQ(settings.startupHostSwitch, 1);
  EXPECT_EQ(settings.interfaceSwitch, 1);
  EXPECT_TRUE(application.GetOneFormPerField()); // what the resource-defined interfaces read
  // Static because the application is a fixture member and outlives the locals of this body; a
  // local record would leave it with a dangling pointer until the fixture is destroyed.
  static XinSystemSetup setup{}; // the application keeps pointing at its record
  application.PrepareSystemSetup(&setup, XiString("Orders"), XiProjectSettings{}, false);
  EXPECT_EQ(setup.hosted, 1); // the host's start-up record takes 3118
  EXPECT_TRUE(sinkImp->lines.empty()) << sinkImp->lines.front();
}

TEST_F(XiBrApplicationDefinitionTest, AValueOfTheWrongKindIsReportedAndItsDefaultApplied) {
  // The valid true comes first so that the field holds 1 when the text arrives. Ending at 0 then
  // shows that the default was written, not merely that the bad value was ignored.
  EXPECT_TRUE(Read({Bool(3598, true), Text(3598, "yes")}).empty());
  EXPECT_EQ(application.GetDefinitionSettings().statusBar, 0);
  ASSERT_EQ(sinkImp->lines.size(), 1u);
  // Only the error number and its separator, five characters, are compared, so the wording of the
  // message may change freely.
  EXPECT_EQ(sinkImp->lines[0].substr(0, 5), "101: ");
}

//! A keyword element and what it leaves.
struct KeywordCase {
  const char* name;
  int32_t id;
  int32_t keyword;
  // Reads the outcome from wherever the keyword takes effect, so one table can cover settings,
  // static defaults and interface switches.
  std::function<int32_t(const DefinitionApplication&)> result;
  int32_t expected;
  size_t reports;
};

//! The mode a new import record takes, which the definition's mode must have become.
int32_t ImportMode(const DefinitionApplication& application) {
  // Checks that the setting and the static default agree before returning one of them, so a case
  // fails if the keyword reached only one of the two places.
  EXPECT_EQ(XiDbImportRecordImp::GetDefaultMode(), application.GetDefinitionSettings().importMode);
  return XiDbImportRecordImp::GetDefaultMode();
}
//! The framework's field numbering, which the definition's entry mode must have become.
int32_t FieldEntryMode(const DefinitionApplication& application) {
  EXPECT_EQ(application.GetNumberingStyle(), application.GetDefinitionSettings().fieldEntryMode);
  return application.GetNumberingStyle();
}
int32_t FramePair(const DefinitionApplication& application) {
  // The switches of properties 1585 and 1586 of the start-up interface's definition.
  const XiInterfaceImp& itf = *application.GetStartupInterface();
  // Packs the two switches into one number, a decimal digit each: 10 is only the first on, 1 only
  // the second, 11 both and 0 neither.
  return (itf.GetDefinitionSwitch(4) ? 10 : 0) + (itf.GetDefinitionSwitch(5) ? 1 : 0);
}

// A keyword outside its list, 9999 here, is handled in two ways: 2213 ends at mode 1 with one
// report, while 3728 and 3710 keep what they had and report nothing.
const KeywordCase kKeywordCases[] = {
    {"ImportModeAppend", 2213, 2147, ImportMode, 1, 0},
    {"ImportModeSecond", 2213, 2214, ImportMode, 2, 0},
    {"ImportModeThird", 2213, 2215, ImportMode, 3, 0},
    {"ImportModeOutsideTheListIsReported", 2213, 9999, ImportMode, 1, 1},
    {"FramePairFirst", 3728, 3070, FramePair, 10, 0},
    {"FramePairSecond", 3728, 3071, FramePair, 1, 0},
    {"FramePairOutsideTheListChangesNothingSilently", 3728, 9999, FramePair, 1, 0},
    {"FieldEntryModeFirst", 3710, 1514, FieldEntryMode, 0, 0},
    {"FieldEntryModeSecond", 3710, 1516, FieldEntryMode, 1, 0},
    {"FieldEntryModeOutsideTheListChangesNothingSilently", 3710, 9999, FieldEntryMode, 2, 0},
};

class XiBrApplicationKeywordTest : public XiBrApplicationDefinitionTest,
                                   public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(XiBrApplicationKeywordTest, TheKeywordSetsItsValueOrIsRefused) {
  const KeywordCase& test = GetParam();
  // The frame pair starts from the second switch, so that a keyword that changes nothing shows.
  EXPECT_TRUE(Read({Keyword(3728, 3071), Keyword(test.id, test.keyword)}).empty());
  EXPECT_EQ(test.result(application), test.expected);
  EXPECT_EQ(sinkImp->lines.size(), test.reports);
}

INSTANTIATE_TEST_SUITE_P(Keywords, XiBrApplicationKeywordTest, ::testing::ValuesIn(kKeywordCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! A preference element: its value and what the preference then holds.
struct PreferenceCase {
  const char* name;
  Element (*make)(int32_t, int16_t);
  int32_t id;
  int16_t value;
  int32_t pref;
  intptr_t expected;
};

// These adapters give the makers one signature, so that a table row can name its element's kind by
// a function pointer. Any value other than 0 becomes true.
Element BoolOf(int32_t id, int16_t value) { return Bool(id, value != 0); }
Element ShortOf(int32_t id, int16_t value) { return Short(id, value); }
Element LongOf(int32_t id, int16_t value) { return Long(id, value); }

// A row's value is an int16_t, so even the long element can only be tested up to 32767 here.
// Preference 58 does not store the flag itself: true becomes 1 and false becomes 2.
const PreferenceCase kPreferenceCases[] = {
    {"ShortPreference0", ShortOf, 3223, 7, 0, 7},
    {"BoolPreference6", BoolOf, 3252, 1, 6, 1},
    {"LongColourPreference25", LongOf, 3239, 1234, 25, 1234},
    {"BoolPreference35Off", BoolOf, 3238, 0, 35, 0},
    {"ShortPreference51", ShortOf, 3244, 9, 51, 9},
    {"Preference58TrueIsOne", BoolOf, 3915, 1, 58, 1},
    {"Preference58FalseIsTwo", BoolOf, 3915, 0, 58, 2},
};

class XiBrApplicationPreferenceTest : public XiBrApplicationDefinitionTest,
                                      public ::testing::WithParamInterface<PreferenceCase> {
protected:
  void SetUp() override { saved = xi_get_pref(GetParam().pref); }
  // Overrides the base TearDown without calling it, so only the preference is restored. A case
  // added here whose element also changes a radix, style, import mode or picture default would
  // have to restore that itself.
  void TearDown() override { xi_set_pref(GetParam().pref, saved); }
  intptr_t saved = 0;
};

TEST_P(XiBrApplicationPreferenceTest, TheElementSetsItsPreference) {
  const PreferenceCase& test = GetParam();
  EXPECT_TRUE(Read({test.make(test.id, test.value)}).empty());
  EXPECT_EQ(xi_get_pref(test.pref), test.expected);
}

INSTANTIATE_TEST_SUITE_P(Preferences, XiBrApplicationPreferenceTest, ::testing::ValuesIn(kPreferenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! A switch of the definition and the start-up record's field that the start fills from it.
struct SetupCase {
  const char* name;
  Element (*make)(int32_t, int16_t);
  int32_t id;
  int16_t value;
  // Widens the chosen field to int32_t, so that fields of different types share one table. The
  // lambdas capture nothing, which is what lets them convert to this plain function pointer.
  int32_t (*field)(const XinSystemSetup&);
  int32_t byDefault; //!< the field after an empty definition
  int32_t expected;  //!< the field after the element
};

// The expected value differs from the default in each row, so an element that is ignored fails the
// second comparison. The tab limit, for example, goes from 0 to 7.
const SetupCase kSetupCases[] = {
    {"TabbedWindows", BoolOf, 3076, 1, [](const XinSystemSetup& s) -> int32_t { return s.workbook_mode; }, 0, 1},
    {"LegacyFrame", BoolOf, 3077, 1, [](const XinSystemSetup& s) -> int32_t { return s.custom_caption; }, 0, 1},
    {"UnpaintedBackground", BoolOf, 3420, 0, [](const XinSystemSetup& s) -> int32_t { return s.paint_background; }, 1, 0},
    {"StatusBar", BoolOf, 3598, 1, [](const XinSystemSetup& s) -> int32_t { return s.status_bar; }, 0, 1},
    {"NoMinimizeBox", BoolOf, 3069, 0, [](const XinSystemSetup& s) -> int32_t { return s.has_minimize_box; }, 1, 0},
    {"NoSystemMenu", BoolOf, 3066, 0, [](const XinSystemSetup& s) -> int32_t { return s.has_system_menu; }, 1, 0},
    {"TabSetting", ShortOf, 3933, 7, [](const XinSystemSetup& s) -> int32_t { return s.workbook_tab_limit; }, 0, 7},
};

class XiBrApplicationSetupTest : public XiBrApplicationDefinitionTest,
                                 public ::testing::WithParamInterface<SetupCase> {
protected:
  static constexpr int16_t kUnset = 0x5a5a; //!< a value no definition gives

  //! A record whose switches all hold a value no definition gives, filled from the application.
  int32_t Filled() {
    XinSystemSetup setup{};
    // Marks the fields before the fill. One that FillSystemSetup did not write would still hold
    // kUnset and match neither the default nor the expected value, whereas a zeroed field could
    // pass for a default of 0.
    setup.workbook_mode = setup.custom_caption = setup.paint_background = setup.status_bar = kUnset;
    setup.has_minimize_box = setup.has_system_menu = kUnset;
    setup.workbook_tab_limit = kUnset;
    application.FillSystemSetup(setup);
    return GetParam().field(setup);
  }
};

TEST_P(XiBrApplicationSetupTest, TheStartUpRecordTakesTheDefinitionsSwitch) {
  const SetupCase& test = GetParam();
  // Filled makes a new record at each call, so the comparison after the read sees only what the
  // application holds by then and nothing left from this first fill.
  EXPECT_EQ(Filled(), test.byDefault);
  EXPECT_TRUE(Read({test.make(test.id, test.value)}).empty());
  EXPECT_EQ(Filled(), test.expected);
  EXPECT_TRUE(sinkImp->lines.empty()) << sinkImp->lines.front();
}

INSTANTIATE_TEST_SUITE_P(Switches, XiBrApplicationSetupTest, ::testing::ValuesIn(kSetupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrApplicationDefinitionTest, RepeatedMenuGroupsAndStartDefinitionsAreAllKept) {
  EXPECT_TRUE(Read({Short(3977, 4), Short(3977, 4), Short(3977, 7), Name(3888, "ImportCustomers"),
                    Name(3888, "ExportOrders")})
                  .empty());
  // The repeated 4 is kept as a second entry, so the list follows the definition element by
  // element and is not a set.
  EXPECT_EQ(application.GetMenuGroupIds(), (std::vector<int16_t>{4, 4, 7}));
  EXPECT_TRUE(application.IsMenuGroupDeclared(7));
  EXPECT_FALSE(application.IsMenuGroupDeclared(5));
  ASSERT_EQ(application.GetStartDefinitionNames().Count(), 2);
  EXPECT_STREQ(application.GetStartDefinitionNames().SlotAt(1)->GetText(), "ExportOrders");
}

TEST_F(XiBrApplicationDefinitionTest, WatchingOffDropsTheWatchedFilesAndWatchesNoMore) {
  application.AddWatchedFile(XiString("/tmp"), XiString("orders.krp"));
  ASSERT_EQ(application.GetWatchedFileCount(), 1);
  EXPECT_TRUE(Read({Flag(3972)}).empty());
  EXPECT_EQ(application.GetWatchedFileCount(), 0);
  EXPECT_FALSE(application.WatchesFiles());
  // Adding after the switch-off must be ignored and not start a new list. The first add, which
  // counted 1, shows that the same call works while watching is on.
  application.AddWatchedFile(XiString("/tmp"), XiString("orders.krp"));
  EXPECT_EQ(application.GetWatchedFileCount(), 0);
}

TEST_F(XiBrApplicationDefinitionTest, APaletteThatCannotBeFoundIsAnInvalidValue) {
  EXPECT_TRUE(Read({Text(3676, "no-such-palette.bmp")}).empty());
  // The name is not stored when the file cannot be found: the setting stays empty, the sink gets
  // one line, and the element still counts as taken.
  EXPECT_TRUE(application.GetDefinitionSettings().paletteFile.IsEmpty());
  ASSERT_EQ(sinkImp->lines.size(), 1u);
}

TEST_F(XiBrApplicationDefinitionTest, FormatsTakeTheirTextAndAnEmptyOneChangesNothing) {
  // The empty text comes after a valid one for the same id, so the date format would be lost if an
  // empty value were stored.
  EXPECT_TRUE(Read({Text(3259, "DD.MM.YYYY"), Text(3260, "hh:mm"), Text(3259, "")}).empty());
  EXPECT_STREQ(application.GetDefinitionSettings().dateFormat.GetText(), "DD.MM.YYYY");
  EXPECT_STREQ(application.GetDefinitionSettings().timeFormat.GetText(), "hh:mm");
}

TEST_F(XiBrApplicationDefinitionTest, FormatsBecomeTheValueModelsPictures) {
  EXPECT_TRUE(Read({Text(3259, "DD.MM.YYYY"), Text(3260, "hh:mm"), Text(3260, "")}).empty());
  EXPECT_STREQ(XiDateTimeImp::GetDatePicture().GetText(), "DD.MM.YYYY");
  EXPECT_STREQ(XiDateTimeImp::GetTimePicture().GetText(), "hh:mm");
  // The default picture is made of the other two, the date picture, a space and the time picture.
  // The empty 3260 has therefore not disturbed it either.
  EXPECT_STREQ(XiDateTimeImp::GetDefaultPicture().GetText(), "DD.MM.YYYY hh:mm");
}

TEST_F(XiBrApplicationDefinitionTest, SystemFormatsBecomeTheRegionalPictures) {
  EXPECT_TRUE(Read({Text(3259, "system"), Text(3260, "SYSTEM")}).empty());
  // Wrapping the picture in std::string makes this a comparison of the characters and not of
  // pointers.
  EXPECT_EQ(std::string(XiDateTimeImp::GetDatePicture().GetText()), XinShortDateFormatGet());
  EXPECT_EQ(std::string(XiDateTimeImp::GetTimePicture().GetText()), XinTimeFormatGet());
}

//! A start-up window switch: element id and the number of the interface's definition switch it sets.
struct StartupSwitchCase {
  int32_t id;
  int32_t number;
};

TEST_F(XiBrApplicationDefinitionTest, WindowSwitchesReachTheStartUpInterface) {
  // 3066 to 3071 set the switches of interface properties 1581 to 1586; 3069 is that of 1584 (switch 6).
  static constexpr StartupSwitchCase kCases[] = {{3066, 1}, {3067, 2}, {3068, 3}, {3069, 6}, {3070, 4}, {3071, 5}};
  for (const StartupSwitchCase& test : kCases) {
    SCOPED_TRACE(test.id);
    const XiInterfaceImp& itf = *application.GetStartupInterface();
    // Each switch is driven on and then off, so the result does not depend on the state it had
    // before the loop reached it.
    EXPECT_TRUE(Read({Bool(test.id, true)}).empty());
    EXPECT_TRUE(itf.GetDefinitionSwitch(test.number));
    EXPECT_TRUE(Read({Bool(test.id, false)}).empty());
    EXPECT_FALSE(itf.GetDefinitionSwitch(test.number));
  }
}

TEST_F(XiBrApplicationDefinitionTest, SystemInAnyCaseNamesTheRegionalFormats) {
  const std::string date = XinShortDateFormatGet();
  const std::string time = XinTimeFormatGet();
  // An empty regional format would equal a setting that was never filled, and the comparisons
  // below would then prove nothing.
  ASSERT_FALSE(date.empty());
  ASSERT_FALSE(time.empty());
  EXPECT_TRUE(Read({Text(3259, "SYSTEM"), Text(3260, "System")}).empty());
  EXPECT_EQ(application.GetDefinitionSettings().dateFormat.GetText(), date);
  EXPECT_EQ(application.GetDefinitionSettings().timeFormat.GetText(), time);
}

TEST_F(XiBrApplicationDefinitionTest, AnElementOfNoneOfTheDefinitionsIsLeftToTheCaller) {
  // The unknown element comes first, so the title also shows that reading goes on past an element
  // that was not taken.
  EXPECT_EQ(Read({Text(9999, "what"), Text(3062, "Orders")}), (std::vector<int32_t>{9999}));
  EXPECT_STREQ(application.GetTitle().GetText(), "Orders");
}

// The default font -------------------------------------------------------------------------

class XiBrApplicationFontTest : public XiBrApplicationDefinitionTest {
protected:
  void SetUp() override { XiFont::GetDefault(&before_); }
  // Restores the font that SetUp recorded, since the default font belongs to the interface layer
  // and not to the application. It replaces the base TearDown, so the resets made there do not run
  // for this fixture.
  void TearDown() override { xi_font_default_set(before_); }
  //! Reads a definition of one font element with a bold font of the family keyword and the size.
  void ReadFont(int32_t family, int16_t size) {
    XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
    ASSERT_TRUE(writer.Begin(1557, XiResKind::Composite));
    ASSERT_TRUE(writer.Begin(1517, XiResKind::Keyword));
    ASSERT_TRUE(writer.AddValue(XiValue::InitFromLong(family)));
    ASSERT_TRUE(writer.Begin(1518, XiResKind::Short));
    ASSERT_TRUE(writer.AddValue(XiValue::InitFromShort(size)));
    ASSERT_TRUE(writer.Begin(1523, XiResKind::Bool));
    ASSERT_TRUE(writer.AddValue(XiValue::InitFromBool(1)));
    ASSERT_TRUE(writer.End(1557));
    XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
    ASSERT_TRUE(reader->Next());
    EXPECT_TRUE(application.ReadApplicationProperty(reader));
    // The family, size and bold flag are children of the font element, so reading that one
    // property must consume them; no further element may follow at the outer level.
    EXPECT_FALSE(reader->Next());
  }
  XiFont before_;
};

TEST_F(XiBrApplicationFontTest, TheDefinitionsFontBecomesTheInterfaceLayersDefaultFont) {
  ASSERT_TRUE(before_);
  // The definition asks for a bold font, so the starting font must not be bold or the later check
  // for bold would show no change.
  ASSERT_FALSE(before_->IsBold());
  ReadFont(1521, 14);
  XiFont now;
  XiFont::GetDefault(&now);
  ASSERT_TRUE(now);
  // The arrow operator is called by name to compare the font objects themselves: the default must
  // now be a different object.
  EXPECT_NE(now.operator->(), before_.operator->());
  EXPECT_TRUE(now->IsBold());
  EXPECT_EQ(now->RequestedFamily(), 2) << "keyword 1521";
  XiFont asked;
  // Asks for the same family and size with bold on and the other two styles off. Getting the
  // identical object back shows that the default is the shared font and not a private copy with
  // equal attributes.
  XiFont::Get(&asked, now->RequestedFamily(), now->GetSize(), 1, 0, 0);
  EXPECT_EQ(asked.operator->(), now.operator->()) << "the shared font of the definition's family, size and styles";
  EXPECT_TRUE(sinkImp->lines.empty());
}

} // namespace

}  // namespace xibrapplicationdefinitiontest
