// The resource editor's choice list on real windows: F8 or command 200 opens
// the project's "EditorDropDown" window below the caret with the words that
// fit there, the keys are routed between the list (its key handler counts
// what reaches it) and the text while it is open, a choice replaces what was
// typed since, and the list goes with Esc, a click, its own close or the
// editor. A project without the window opens no list.
#include "client/browser/editor/tests/ResourceEditorSupport.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace xibrresourceeditorchoicetest {

namespace {

using resourceeditortest::kEditorId;

//! The drop-down window: its key handler counts Enter, the digit 5 and F8, and keeps the last in Seen.
constexpr const char* kDropDown = "Window { Title( \"EditorDropDown\" ) Top( 0 ) Left( 0 ) Bottom( 60 ) Right( 160 )"
                                  " KeyHandler { Keys { Code( 13 ) With( Plain ) Code( 53 ) With( Plain )"
                                  " Code( 338 ) With( Plain ) } Key( Seen ) Actions { Do( Count = Count + 1 ) } } }";

constexpr int32_t kF8 = XiBrResourceEditorImp::kChoiceKey;

class ChoiceListTest : public resourceeditortest::ResourceEditorTest {
protected:
  void SetUp() override {
    ResourceEditorTest::SetUp();
    RegisterBrowserActions();
    AddVariable("Count", XiValue::InitFromLong(0));
    AddVariable("Seen", XiValue::InitFromLong(0));
    AddVariable("Selection", XiValue::InitFromText(""));
    // A value naming a variable, and a property every window needs.
    (void)schema_->AddChild(XiResProperty(new XiResPropertyImp("Source", 104, XiResKind::Name)), false);
    const XiResProperty key(new XiResPropertyImp("Key", 105, XiResKind::Long));
    key->SetRequired(true);
    (void)schema_->AddChild(key, false);
    project_ = XiHandle<windowtest::WindowProject>(new windowtest::WindowProject());
    project_->Add("EditorDropDown", XiBrWindowImp::kElementId, kDropDown);
    windowtest::MainProjectSetter::Set(*application_, XiResProject(project_.Get()));
  }
  void TearDown() override {
    windowtest::CloseBrowserWindows();
    windowtest::MainProjectSetter::Set(*application_, XiResProject());
    ResourceEditorTest::TearDown();
  }

  //! The editor over the text with the caret at the first occurrence of the mark (the end without one).
  XiBrResourceEditorImp& EditAt(const std::string& text, const char* mark = nullptr) {
    OpenResource(text);
    XiBrResourceEditorImp& editor = OpenEditor();
    editor.Core().MoveCaretTo(int32_t(mark ? text.find(mark) : text.size()));
    return editor;
  }
  static bool Key(XiBrResourceEditorImp& editor, int32_t code) {
    XiCharEvent event;
    event.code = code;
    return editor.OnChar(XiControl(&editor), event);
  }
  static std::vector<std::string> Listed(const XiBrResourceEditorImp& editor) {
    std::vector<std::string> listed;
    if (const XiBrDDLWindowImp* window = editor.GetChoiceWindow())
      for (const XiBrDDLWindowImp::Entry& entry : window->GetEntries())
        listed.push_back(std::string(entry.text.GetText()) + "|" + std::to_string(entry.first) + "|" +
                         std::to_string(entry.second));
    return listed;
  }
  int32_t Heard() const { return Variable("Count").AsLong(); }

  XiHandle<windowtest::WindowProject> project_;
};

TEST_F(ChoiceListTest, F8AtANewLineListsThePropertiesStillMissingTheRequiredOnesMarked) {
  XiBrResourceEditorImp& editor = EditAt("Title( \"x\" )\n");
  EXPECT_FALSE(Key(editor, kF8));
  ASSERT_NE(editor.GetChoiceWindow(), nullptr);
  EXPECT_TRUE(editor.GetChoiceWindow()->IsFilled());
  EXPECT_FALSE(editor.GetChoiceWindow()->IsClosed());
  EXPECT_EQ(windowtest::OpenBrowserWindowNamed("EditorDropDown"), editor.GetChoiceWindow());
  EXPECT_EQ(Listed(editor), (std::vector<std::string>{"Button|0|0", "OpenListAction|0|0", "Source|0|0",
                                                      "Visible|0|0", "Width|0|0", "Key|0|1"}));
  EXPECT_EQ(Heard(), 1); // F8 reached the list that it opened
  EXPECT_EQ(Text(), "Title( \"x\" )\n");
}

TEST_F(ChoiceListTest, TheMenuCommandOpensTheListToo) {
  XiBrResourceEditorImp& editor = EditAt("Visible( True )\n", "True");
  XiMenuEvent command;
  command.tag = XiBrResourceEditorImp::kChoiceCommand;
  editor.OnMenuCommand(XiControl(&editor), command);
  EXPECT_EQ(command.handled, 1);
  EXPECT_EQ(Listed(editor), (std::vector<std::string>{"True|0|0", "False|0|0"}));
}

TEST_F(ChoiceListTest, ANameValueListsTheNamesItsScopesSee) {
  const XiResVariableContext scope(new XiResVariableContextImp());
  for (const char* name : {"Total", "Limit"})
    ASSERT_TRUE(scope->AddVariable(XiResVariable(new XiResScriptVariableImp(XiString(name), XiValue::InitFromLong(0))),
                                   true));
  OpenResource("Source( x )\n");
  root_->SetScope(scope);
  XiBrResourceEditorImp& editor = OpenEditor();
  editor.Core().MoveCaretTo(8);
  (void)Key(editor, kF8);
  EXPECT_EQ(Listed(editor), (std::vector<std::string>{"Total|1|0", "Limit|1|0"}));
}

TEST_F(ChoiceListTest, ChoosingAnEntryReplacesWhatWasTypedSinceTheListOpened) {
  const std::string lead = "Title( \"x\" )\n";
  XiBrResourceEditorImp& editor = EditAt(lead);
  (void)Key(editor, kF8);
  ASSERT_NE(editor.GetChoiceWindow(), nullptr);
  (void)Key(editor, 'W');
  (void)Key(editor, 'i');
  ASSERT_NE(editor.GetChoiceWindow(), nullptr); // letters narrow the list and stay in the text
  EXPECT_EQ(Text(), lead + "Wi");
  SetVariable("Selection", "Width");
  XiBrDDLWindowImp* list = editor.GetChoiceWindow();
  EXPECT_TRUE(list->Close(false));
  browsertest::Pump();
  EXPECT_EQ(editor.GetChoiceWindow(), nullptr);
  EXPECT_EQ(Text(), lead + "Width(  )");
  EXPECT_EQ(editor.Core().view.caretPos, int32_t(lead.size() + 7));
  // The insertion is one step: undone, the typed letters come back.
  ASSERT_TRUE(Buffer().Undo());
  EXPECT_EQ(Text(), lead + "Wi");
}

// A key while the list is open: where it goes.
struct RouteCase {
  const char* name;
  int32_t code;
  bool listOpen;      // the list is still open afterwards
  const char* typed;  // what reached the text after the caret's line start
  int32_t heard;      // keys the list's handler counted (F8 that opened it included)
  int32_t caretShift; // how far the caret moved
};

const RouteCase kRouteCases[] = {
    {"EscClosesTheListAndReachesNothing", 27, false, "", 1, 0},
    {"EnterGoesToTheListOnly", 13, true, "", 2, 0},
    {"ADigitGoesToTheListAndTheText", '5', true, "5", 2, 1},
    {"ALetterStaysInTheTextWithTheListOpen", 'q', true, "q", 1, 1},
    {"LeftClosesTheListAndMovesTheCaret", 304, false, "", 1, -1},
    {"InsertGoesToTheTextOnly", 312, true, "", 1, 0},
    {"F8AgainGoesToTheListAndTheText", kF8, true, "", 2, 0},
    {"ABlankClosesTheListAndIsTyped", ' ', false, " ", 1, 1},
};

class ChoiceListRouteTest : public ChoiceListTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ChoiceListRouteTest, TheKeyGoesWhereItBelongs) {
  const RouteCase& c = GetParam();
  const std::string lead = "Title( \"x\" )\n";
  XiBrResourceEditorImp& editor = EditAt(lead);
  (void)Key(editor, kF8);
  ASSERT_NE(editor.GetChoiceWindow(), nullptr);
  const XiWindow list(editor.GetChoiceWindow());
  const int32_t caret = editor.Core().view.caretPos;
  // Every key is taken: the window adds nothing of its own (Esc presses no cancel button).
  EXPECT_FALSE(Key(editor, c.code));
  EXPECT_EQ(editor.GetChoiceWindow() != nullptr, c.listOpen);
  EXPECT_EQ(list->IsClosed(), !c.listOpen);
  EXPECT_EQ(Text(), lead + c.typed);
  EXPECT_EQ(Heard(), c.heard);
  EXPECT_EQ(editor.Core().view.caretPos, caret + c.caretShift);
  EXPECT_FALSE(window->IsClosed());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceListRouteTest, ::testing::ValuesIn(kRouteCases),
                         [](const ::testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

TEST_F(ChoiceListTest, AClickInTheTextClosesTheListAndTheWheelScrollsIt) {
  XiBrResourceEditorImp& editor = EditAt("Title( \"x\" )\n");
  (void)Key(editor, kF8);
  ASSERT_NE(editor.GetChoiceWindow(), nullptr);
  XiMouseEvent wheel;
  wheel.button = 2;
  wheel.extra = -120;
  EXPECT_TRUE(editor.OnMouseWheel(wheel));
  EXPECT_NE(editor.GetChoiceWindow(), nullptr);
  XiMouseEvent click;
  (void)editor.OnMouseDown(click);
  EXPECT_EQ(editor.GetChoiceWindow(), nullptr);
  EXPECT_EQ(windowtest::OpenBrowserWindowNamed("EditorDropDown"), nullptr);
}

TEST_F(ChoiceListTest, AListClosedByItselfIsForgottenAndInsertsNothing) {
  XiBrResourceEditorImp& editor = EditAt("Title( \"x\" )\n");
  (void)Key(editor, kF8);
  ASSERT_NE(editor.GetChoiceWindow(), nullptr);
  SetVariable("Selection", "Width");
  EXPECT_TRUE(editor.GetChoiceWindow()->Close(true));
  browsertest::Pump();
  EXPECT_EQ(editor.GetChoiceWindow(), nullptr);
  EXPECT_EQ(Text(), "Title( \"x\" )\n");
  (void)Key(editor, kF8); // and it opens again
  EXPECT_NE(editor.GetChoiceWindow(), nullptr);
}

TEST_F(ChoiceListTest, TheListGoesWithTheEditor) {
  XiBrResourceEditorImp& editor = EditAt("Title( \"x\" )\n");
  (void)Key(editor, kF8);
  ASSERT_NE(editor.GetChoiceWindow(), nullptr);
  const XiWindow list(editor.GetChoiceWindow());
  (void)window->Close(true);
  browsertest::Pump();
  window.Clear();
  itf_ = nullptr;
  EXPECT_TRUE(list->IsClosed());
}

// When F8 opens nothing.
struct NoListCase {
  const char* name;
  const char* text;
  const char* at; // the caret stands at the first occurrence, or at the end
  bool readOnly;
  bool windowInProject;
};

const NoListCase kNoListCases[] = {
    {"AProjectWithoutTheWindow", "Title( \"x\" )\n", nullptr, false, false},
    {"AReadOnlyEditor", "Title( \"x\" )\n", nullptr, true, true},
    {"AValueWithoutChoices", "Width( 3 )\n", "3", false, true},
};

class ChoiceListNoListTest : public ChoiceListTest, public ::testing::WithParamInterface<NoListCase> {};

TEST_P(ChoiceListNoListTest, NoListOpensAndTheTextStays) {
  const NoListCase& c = GetParam();
  if (!c.windowInProject)
    windowtest::MainProjectSetter::Set(*application_, XiResProject(new windowtest::WindowProject()));
  XiBrResourceEditorImp& editor = EditAt(c.text, c.at);
  editor.SetReadOnly(c.readOnly);
  (void)Key(editor, kF8);
  EXPECT_EQ(editor.GetChoiceWindow(), nullptr);
  EXPECT_EQ(windowtest::OpenBrowserWindowNamed("EditorDropDown"), nullptr);
  EXPECT_EQ(Text(), c.text);
  EXPECT_EQ(Heard(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceListNoListTest, ::testing::ValuesIn(kNoListCases),
                         [](const ::testing::TestParamInfo<NoListCase>& info) { return info.param.name; });

TEST_F(ChoiceListTest, TheContextMenuKnowsTheIncludedFileAtTheCaret) {
  const std::string text = "#include \"parts.res\"\nTitle( \"x\" )\n";
  ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("app/res")));
  std::ofstream(folder_.filePath(QStringLiteral("app/res/parts.res")).toStdString(), std::ios::binary) << "Width( 2 )\n";
  XiBrResourceEditorImp& editor = EditAt(text, "parts");
  XiPointEvent click;
  editor.OnContextClick(click);
  EXPECT_STREQ(editor.GetCompletionText().GetText(), "parts.res");
  editor.Core().MoveCaretTo(int32_t(text.size()));
  editor.OnContextClick(click);
  EXPECT_STREQ(editor.GetCompletionText().GetText(), "");
  EXPECT_TRUE(editor.WasDropDownShown()); // the new line takes properties
}

} // namespace

} // namespace xibrresourceeditorchoicetest
