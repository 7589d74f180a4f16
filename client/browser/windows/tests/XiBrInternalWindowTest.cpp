// The small dialog windows on real windows read from resources and opened
// offscreen: the internal window writes the caller's values into the
// variables of its context that exist and hands back, on a normal close, each
// of them in the order added (a forced close or a second close hands back
// nothing); the font window writes a font's family, size and styles into its
// five variables and hands them back together, or shows an error note and
// hands back nothing when one of them is missing.
#include "client/browser/XiBrInternalWindow.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrinternalwindowtest {

namespace {

//! What the callbacks were handed, one text per call.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void NoteVariable(intptr_t data, const XiString& name, const XiValue& value) {
  Calls().push_back(std::to_string(data) + " " + name.GetText() + "=" + value.AsString().GetText());
}

void NoteFont(intptr_t data, const XiString& family, int16_t size, bool bold, bool italic, bool underline) {
  Calls().push_back(std::to_string(data) + " " + family.GetText() + " " + std::to_string(size) + " " +
                    (bold ? "B" : "-") + (italic ? "I" : "-") + (underline ? "U" : "-"));
}

//! A data word that does not fit in 32 bits, as a pointer of the caller's may not.
const intptr_t kWideData = static_cast<intptr_t>(INTPTR_MAX - 5);

class XiBrDialogWindowTest : public windowtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    Calls().clear();
  }
  //! Reads the window's resource into the dialog window made already; the window is kept for the teardown.
  template <typename Window> Window& Read(Window* made, std::string text) {
    const XiBrWindow kept(made);
    windows_.push_back(kept);
    text.insert(std::string("Window {").size(), " Top( 10 ) Left( 10 ) Bottom( 200 ) Right( 400 )");
    reader_ = ParseText(windowtest::WindowDefinition(), text.c_str());
    EXPECT_TRUE(reader_->Next());
    made->ReadWindow(*reader_);
    return *made;
  }
  static void Declare(XiBrWindowImp& window, const char* name, const XiValue& value) {
    ASSERT_TRUE(window.GetContext().AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString(name), value)), true));
  }
  static std::string Value(XiBrWindowImp& window, const char* name) {
    const XiResVariable variable = window.GetContext().FindVariable(XiString(name));
    return variable ? variable->GetValue().AsString().GetText() : "<none>";
  }
  static void Set(XiBrWindowImp& window, const char* name, const XiValue& value) {
    (void)window.GetContext().FindVariable(XiString(name))->SetValue(value);
  }
};

constexpr const char* kWindowText = "Window { Field { Id( 6 ) Value( Said ) } }";

//! The internal window with "Name" and "City" in its context, offered "Name", "Missing", "City".
class XiBrInternalWindowTest : public XiBrDialogWindowTest {
protected:
  XiBrInternalWindowImp& Open() {
    XiBrInternalWindowImp& window = Read(new XiBrInternalWindowImp(XiWindow(), XiString("PDFPrinterSetup")), kWindowText);
    Declare(window, "Name", XiValue::InitFromText("none"));
    Declare(window, "City", XiValue::InitFromText("none"));
    window.AddVariable(XiString("Name"), XiValue::InitFromText("report.pdf"));
    window.AddVariable(XiString("Missing"), XiValue::InitFromText("lost"));
    window.AddVariable(XiString("City"), XiValue::InitFromText("Paris"));
    window.SetVariables();
    EXPECT_TRUE(window.OpenWindow());
    browsertest::Pump();
    return window;
  }
};

TEST_F(XiBrInternalWindowTest, TheValuesReachTheVariablesThatExist) {
  XiBrInternalWindowImp& window = Open();
  EXPECT_EQ(Value(window, "Name"), "report.pdf");
  EXPECT_EQ(Value(window, "City"), "Paris");
  EXPECT_EQ(Value(window, "Missing"), "<none>");
}

//! How the window closes and what the callback is then handed.
struct CloseCase {
  const char* name;
  bool registered;
  bool force;
  bool twice;
  std::vector<std::string> calls;
};

const CloseCase kCloseCases[] = {
    {"ANormalCloseHandsBackTheVariablesInOrder", true, false, false, {"7 Name=out.pdf", "7 City=Rome"}},
    {"AForcedCloseHandsBackNothing", true, true, false, {}},
    {"WithoutACallbackNothingIsCalled", false, false, false, {}},
    {"ASecondCloseHandsBackNothingMore", true, false, true, {"7 Name=out.pdf", "7 City=Rome"}},
};

class XiBrInternalWindowCloseTest : public XiBrInternalWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(XiBrInternalWindowCloseTest, TheCallbackHearsOnlyANormalClose) {
  const CloseCase& test = GetParam();
  XiBrInternalWindowImp& window = Open();
  if (test.registered)
    window.SetCallback(7, &NoteVariable);
  Set(window, "Name", XiValue::InitFromText("out.pdf"));
  Set(window, "City", XiValue::InitFromText("Rome"));
  EXPECT_TRUE(window.Close(test.force));
  if (test.twice) {
    EXPECT_TRUE(window.Close(false));
  }
  browsertest::Pump();
  EXPECT_TRUE(window.IsClosed());
  EXPECT_EQ(Calls(), test.calls);
}

INSTANTIATE_TEST_SUITE_P(Closing, XiBrInternalWindowCloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrInternalWindowTest, TheDataWordKeepsAPointerWhole) {
  XiBrInternalWindowImp& window = Open();
  window.SetCallback(kWideData, &NoteVariable);
  EXPECT_TRUE(window.Close(false));
  ASSERT_EQ(Calls().size(), 2U);
  EXPECT_EQ(Calls()[0], std::to_string(kWideData) + " Name=report.pdf");
}

//! The font dialog over a font, with the five variables unless one is left out.
class XiBrFontWindowTest : public XiBrDialogWindowTest {
protected:
  XiBrFontWindowImp& Open(const XiFont& font, const char* without = "") {
    XiBrFontWindowImp& window =
        Read(new XiBrFontWindowImp(XiWindow(), XiString("FontDialog"), XiResAction(), XiResAction(), font), kWindowText);
    if (std::string(without) != "Family")
      Declare(window, "Family", XiValue::InitFromText(""));
    Declare(window, "Size", XiValue::InitFromLong(0));
    for (const char* name : {"Bold", "Italic", "Underline"})
      if (std::string(without) != name)
        Declare(window, name, XiValue::InitFromBool(0));
    window.SetCallback(3, &NoteFont);
    window.WriteFontVariables();
    EXPECT_TRUE(window.OpenWindow());
    browsertest::Pump();
    return window;
  }
  static XiFont Font(int32_t family, int32_t size, bool bold, bool italic, bool underline) {
    XiFont font;
    XiFont::Get(&font, family, size, bold, italic, underline);
    return font;
  }
  static std::string Shown(XiBrFontWindowImp& window) {
    std::string shown = Value(window, "Family") + " " + Value(window, "Size") + " ";
    for (const char* name : {"Bold", "Italic", "Underline"})
      shown += window.GetContext().FindVariable(XiString(name))->GetValue().AsBool() ? name[0] : '-';
    return shown;
  }
};

TEST_F(XiBrFontWindowTest, TheFontWindowIsOfKindOne) {
  XiBrFontWindowImp& window = Open(Font(2, 14, true, false, true));
  EXPECT_EQ(window.GetInterface()->GetWindowKind(), 1);
}

TEST_F(XiBrFontWindowTest, TheFontsPropertiesReachTheVariablesAndComeBack) {
  XiBrFontWindowImp& window = Open(Font(2, 14, true, false, true));
  EXPECT_EQ(Shown(window), "Times 14 B-U");
  Set(window, "Family", XiValue::InitFromText("Helvetica"));
  Set(window, "Italic", XiValue::InitFromBool(1));
  EXPECT_TRUE(window.Close(false));
  EXPECT_EQ(Calls(), std::vector<std::string>{"3 Helvetica 14 BIU"});
}

TEST_F(XiBrFontWindowTest, AnEmptyFontShowsTheDefaultFont) {
  XiFont standard;
  XiFont::GetDefault(&standard);
  ASSERT_TRUE(standard);
  XiBrFontWindowImp& window = Open(XiFont());
  const std::string expected = std::string(XiBrFontWindowImp::FamilyName(standard->GetFamily()).GetText()) + " " +
                               std::to_string(standard->GetSize()) + " " + (standard->IsBold() ? "B" : "-") +
                               (standard->IsItalic() ? "I" : "-") + (standard->IsUnderline() ? "U" : "-");
  EXPECT_EQ(Shown(window), expected);
}

TEST_F(XiBrFontWindowTest, AMissingVariableShowsANoteAndHandsBackNoFont) {
  XiBrFontWindowImp& window = Open(Font(3, 10, false, false, false), "Italic");
  EXPECT_TRUE(window.Close(false));
  EXPECT_TRUE(Calls().empty());
  ASSERT_EQ(application_->notes.size(), 1U);
  EXPECT_NE(application_->notes[0].find("Italic"), std::string::npos) << application_->notes[0];
}

TEST_F(XiBrFontWindowTest, AForcedCloseHandsBackNoFont) {
  XiBrFontWindowImp& window = Open(Font(1, 12, false, true, false));
  EXPECT_TRUE(window.Close(true));
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(application_->notes.empty());
}

//! A family code and its name.
struct FamilyCase {
  int32_t code;
  const char* name;
};

const FamilyCase kFamilyCases[] = {{0, "System"}, {1, "Fixed"}, {2, "Times"}, {3, "Helvetica"},
                                   {4, "Verdana"}, {5, "System"}, {-1, "System"}};

class XiBrFontFamilyNameTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(XiBrFontFamilyNameTest, EveryCodeHasAName) {
  EXPECT_STREQ(XiBrFontWindowImp::FamilyName(GetParam().code).GetText(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Families, XiBrFontFamilyNameTest, ::testing::ValuesIn(kFamilyCases));

} // namespace

} // namespace xibrinternalwindowtest
