// The run-time resource editor in a window read from a definition: it shows
// the shared edit buffer of the current resource file, names its caption in
// "res_name" relative to the project directory, follows edits made from
// elsewhere, saves and reverts through the file, and refuses to be made
// without a current file.
#include "client/browser/editor/XiBrResourceEditor.h"

#include "client/browser/controls/tests/RunTimeControlsSupport.h"
#include "core/XiErrorGroup.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "resources/nodes/XiResSchema.h"
#include "script/expr/XiExprStartup.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace xibrresourceeditortest {

namespace {

constexpr int32_t kEditorId = 50;

//! Window (4000) with ResourceEditor (3943).
const XiResCompositeProperty& EditorWindowDefinition() {
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = controlstest::AddWindowDefinition(top);
    const XiResCompositeProperty editor = browsertest::AddCompositeProperty(window, "ResourceEditor", 3943);
    value(editor, "Id", 1050, XiResKind::Short);
    value(editor, "Top", 1513, XiResKind::Short);
    value(editor, "Left", 1514, XiResKind::Short);
    value(editor, "Bottom", 1515, XiResKind::Short);
    value(editor, "Right", 1516, XiResKind::Short);
    value(editor, "PopupMenu", 3627, XiResKind::Name);
    value(editor, "MarginTop", 1686, XiResKind::Short);
    value(editor, "Bogus", 1999, XiResKind::Short);
    return top;
  }();
  return root;
}

constexpr const char* kWindow = "Window { ResourceEditor { Id( 50 ) Top( 1 ) Left( 1 ) Bottom( 10 ) Right( 40 )"
                                " PopupMenu( EditMenu ) MarginTop( 2 ) } }";

class XiBrResourceEditorTest : public runtimetest::RunTimeControlsTest {
protected:
  void SetUp() override {
    RunTimeControlsTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    XiBrResourceEditorImp::Register(XiBrResourceEditorImp::kTypeId);
    InstallExprNodeMakers();
    schema_ = XiResCompositeProperty(new XiResCompositePropertyImp("Window", 100));
    (void)schema_->AddChild(XiResProperty(new XiResPropertyImp("Title", 101, XiResKind::String)), false);
    (void)schema_->AddChild(XiResProperty(new XiResPropertyImp("Width", 102, XiResKind::Long)), false);
    (void)schema_->AddChild(XiResProperty(new XiResPropertyImp("Visible", 103, XiResKind::Bool)), false);
    const XiResCompositeProperty action(new XiResCompositePropertyImp("OpenListAction", 110));
    (void)action->AddChild(XiResProperty(new XiResPropertyImp("ListId", 111, XiResKind::Long)), false);
    (void)action->AddChild(XiResProperty(new XiResPropertyImp("Target", 112, XiResKind::String)), false);
    (void)schema_->AddChild(action, false);
    const XiResCompositeProperty button(new XiResCompositePropertyImp("Button", 120));
    (void)button->AddChild(XiResProperty(new XiResPropertyImp("Caption", 121, XiResKind::String)), false);
    (void)schema_->AddChild(button, false);
    list_ = XiResFileList(new XiResFileListImp(XiString()));
    former_ = XiResFileImp::SetAsk([](const XiString&, const XiString&, const XiString&) { return int16_t(0); });
  }
  void TearDown() override {
    RunTimeControlsTest::TearDown();
    XiBrResourceEditorImp::SetCurrentResource(XiResFile(), XiString(), XiResProject());
    info_.Clear();
    (void)XiResFileImp::SetAsk(former_);
  }

  //! Writes app/res/forms.txt and opens its resource Main as the current resource.
  void OpenResource(const std::string& text, bool withProject = true) {
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("app/res")));
    path_ = folder_.filePath(QStringLiteral("app/res/forms.txt")).toStdString();
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    info_ = XiResResourceInfo(new XiResResourceInfoImp(XiString("Main"), schema_, XiString(path_.c_str()), *list_));
    file_ = info_->GetFile();
    root_ = XiResNodeImp::Create(schema_, 0, true);
    info_->SetRoot(root_);
    file_->OpenResource(root_, list_.Get(), info_->GetName(), XiResVariableContext(), false);
    info_->Reparse();
    XiResProject project;
    if (withProject) {
      // The directory in upper case: the file is named relative to it all the same.
      const std::string directory = folder_.filePath(QStringLiteral("app")).toUpper().toStdString();
      project = XiResProject(new XiResProjectImp(XiString((directory + "/app.krp").c_str()), projectErrors_, XiString(),
                                                 XiString(), XiString(), XiString()));
      EXPECT_TRUE(project->AddResourceById(XiString("Main"), XiString("res/forms.txt"), 100, false, XiString(),
                                           XiString()));
    }
    XiBrResourceEditorImp::SetCurrentResource(file_, XiString("Main"), project);
  }
  //! The window with the editor, read and opened, with "res_name" in its context.
  XiBrResourceEditorImp& OpenEditor() {
    Read(kWindow, EditorWindowDefinition());
    EXPECT_TRUE(itf_->GetContext().AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString("res_name"), XiValue::InitFromText(""))), true));
    return ControlOf<XiBrResourceEditorImp>(kEditorId);
  }
  std::string Title() const {
    const XiResVariable variable = itf_->GetContext().FindVariable(XiString("res_name"));
    return variable ? variable->GetValue().AsString().GetText() : "<none>";
  }
  //! How many reading errors hold the text.
  int32_t Reported(const char* part) const {
    int32_t count = 0;
    for (const actiontest::Report& report : ReadErrors())
      count += report.message.find(part) != std::string::npos ? 1 : 0;
    return count;
  }
  XiResEditBufferImp& Buffer() const { return *file_->GetEditBuffer(); }
  std::string Text() const { return Buffer().GetText(0, Buffer().GetLength()); }
  std::string OnDisk() const {
    std::ifstream stream(path_, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
  }

  QTemporaryDir folder_;
  std::string path_;
  XiResCompositeProperty schema_;
  XiResFileList list_;
  XiResResourceInfo info_;
  XiResFile file_;
  XiResNode root_;
  XiResFileImp::AskFunction former_;
  XiErrorGroup projectErrors_{new XiErrorGroupImp(0)};
};

TEST_F(XiBrResourceEditorTest, WithoutACurrentFileNoEditorIsMade) {
  Read(kWindow, EditorWindowDefinition());
  EXPECT_FALSE(window->GetInterface()->FindControl(kEditorId));
  EXPECT_EQ(Reported("The resource editor has no resource file"), 1);
}

TEST_F(XiBrResourceEditorTest, TheEditorShowsTheSharedBufferAndReadsItsProperties) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  EXPECT_EQ(editor.Core().buffer.Get(), &Buffer());
  EXPECT_EQ(Buffer().GetClientCount(), 1);
  EXPECT_STREQ(editor.Core().fileName.GetText(), path_.c_str());
  EXPECT_STREQ(editor.GetPopupMenuName().GetText(), "EditMenu");
  EXPECT_EQ(editor.GetMarginTop(), 2);
  EXPECT_STREQ(editor.GetRelativeFileName().GetText(), "res/forms.txt");
  EXPECT_STREQ(editor.GetResourceName().GetText(), "Main");
  EXPECT_EQ(Reported("618"), 0);
}

TEST_F(XiBrResourceEditorTest, AFileOutsideTheProjectKeepsItsFullPathAndNoResourceName) {
  OpenResource("Title( \"x\" )\n", false);
  XiBrResourceEditorImp& editor = OpenEditor();
  EXPECT_STREQ(editor.GetRelativeFileName().GetText(), path_.c_str());
  EXPECT_TRUE(editor.GetResourceName().IsEmpty());
  editor.UpdateTitleVariable();
  EXPECT_EQ(Title(), path_);
}

TEST_F(XiBrResourceEditorTest, TheCaptionShowsTheModifiedStateUntilTheSave) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  ASSERT_TRUE(Buffer().InsertText(XiString("Width( 3 )\n"), 0, true));
  EXPECT_EQ(Title(), "res/forms.txt - Main *");
  EXPECT_TRUE(editor.SaveFile());
  EXPECT_EQ(OnDisk(), "Width( 3 )\nTitle( \"x\" )\n");
  EXPECT_EQ(Title(), "res/forms.txt - Main");
  EXPECT_TRUE(editor.SaveFile()); // nothing modified: nothing to do
}

TEST_F(XiBrResourceEditorTest, TheWindowsRefreshUpdatesTheCaptionThroughTheHook) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  const XiHandle<XiHookImp> hook = editor.MakeHook(XiBrHookImp::StaticClassId());
  ASSERT_TRUE(hook && hook->IsKindOf(XiBrResourceEditorHookImp::StaticClassId()));
  static_cast<XiBrHookImp&>(*hook).Refresh(XiVariableList());
  EXPECT_EQ(Title(), "res/forms.txt - Main");
}

TEST_F(XiBrResourceEditorTest, RevertDropsTheEditsAndStaysAttached) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  ASSERT_TRUE(Buffer().InsertText(XiString("Width( 3 )\n"), 0, true));
  editor.RevertFile();
  EXPECT_EQ(Text(), "Title( \"x\" )\n");
  EXPECT_FALSE(Buffer().IsModified());
  EXPECT_EQ(editor.Core().buffer.Get(), &Buffer());
  EXPECT_EQ(Buffer().GetClientCount(), 1);
  EXPECT_EQ(Title(), "res/forms.txt - Main");
}

TEST_F(XiBrResourceEditorTest, TheEditorLetsGoOfTheBufferAndTheFileWhenItGoes) {
  OpenResource("Title( \"x\" )\n");
  {
    XiBrResourceEditorImp& editor = OpenEditor();
    EXPECT_EQ(Buffer().GetClientCount(), 1);
    (void)editor;
  }
  (void)window->Close(true);
  browsertest::Pump();
  window.Clear();
  itf_ = nullptr;
  EXPECT_EQ(Buffer().GetClientCount(), 0);
  ASSERT_TRUE(Buffer().InsertText(XiString("Width( 3 )\n"), 0, true)); // no client left to call
}

// Help opens at the keyword of the node under the caret or the selection.
struct HelpCase {
  const char* name;
  const char* at;    // the caret stands at the first occurrence of the text
  const char* until; // with a selection to the first occurrence of this text, or none
  const char* keyword;
};

constexpr const char* kHelpText = "Title( \"x\" )\nOpenListAction {\n  ListId( 3 )\n  Target( \"t\" )\n}\n"
                                  "Button {\n  Caption( \"c\" )\n}\n";

const HelpCase kHelpCases[] = {
    {"AValueUnderTheWindowIsItsOwnTopic", "itle", nullptr, "Title"},
    {"AListIdArgumentUsesItsAction", "istId", nullptr, "OpenListAction"},
    {"AnotherArgumentOfAnActionIsItsOwnTopic", "arget", nullptr, "Target"},
    {"AValueOfAnotherCompositeUsesTheComposite", "aption", nullptr, "Button"},
    {"ACompositeIsItsOwnTopic", "utton", nullptr, "Button"},
    {"ASelectionUsesTheNodeHoldingBothEnds", "istId", "arget", "OpenListAction"},
};

class XiBrResourceEditorHelpTest : public XiBrResourceEditorTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(XiBrResourceEditorHelpTest, TheKeywordComesFromTheNode) {
  const HelpCase& c = GetParam();
  OpenResource(kHelpText);
  XiBrResourceEditorImp& editor = OpenEditor();
  const std::string text = kHelpText;
  editor.Core().MoveCaretTo(int32_t(text.find(c.at)));
  if (c.until)
    editor.Core().SetSelection(int32_t(text.find(c.at)), int32_t(text.find(c.until)));
  std::vector<std::string> shown;
  const auto former = XiBrResourceEditorImp::SetHelpShow([&](XinWindow*, const char* keyword) {
    shown.push_back(keyword);
    return 1;
  });
  EXPECT_TRUE(editor.OnHelp());
  (void)XiBrResourceEditorImp::SetHelpShow(former);
  EXPECT_EQ(shown, std::vector<std::string>{c.keyword});
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrResourceEditorHelpTest, ::testing::ValuesIn(kHelpCases),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return info.param.name; });

TEST_F(XiBrResourceEditorTest, AResourceNoLongerInItsFileIsShownReadOnly) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp::SetCurrentResource(file_, XiString("Gone"), XiResProject());
  XiBrResourceEditorImp& editor = OpenEditor();
  EXPECT_TRUE(editor.Core().readOnly);
  EXPECT_EQ(editor.Core().buffer.Get(), &Buffer());
}

TEST_F(XiBrResourceEditorTest, AContextClickShowsTheNamedMenuBelowTheCaretLine) {
  OpenResource("Title( \"x\" )\nWidth( 3 )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  editor.Core().MoveCaretTo(15);
  const XinPoint below = editor.Core().view.PointBelowCaret(editor.Core().leftColumn);
  XiPointEvent event;
  editor.OnContextClick(event);
  EXPECT_EQ(itf_->menus, std::vector<std::string>{"EditMenu " + std::to_string(below.h) + "," +
                                                  std::to_string(below.v) + " " + std::to_string(kEditorId)});
}

TEST_F(XiBrResourceEditorTest, WithoutAMenuOfItsOwnTheClickGoesOnToTheInterface) {
  OpenResource("Title( \"x\" )\n");
  Read("Window { ResourceEditor { Id( 50 ) Top( 1 ) Left( 1 ) Bottom( 10 ) Right( 40 ) } }", EditorWindowDefinition());
  XiBrResourceEditorImp& editor = ControlOf<XiBrResourceEditorImp>(kEditorId);
  XiPointEvent event;
  event.point.h = 7;
  event.point.v = 9;
  editor.OnContextClick(event);
  EXPECT_TRUE(editor.ShowPopupMenu());
  EXPECT_EQ(itf_->menus, (std::vector<std::string>{"own menu 7,9", "own key menu"}));
}

//! The entries of a string array, in order.
std::vector<std::string> Entries(const XiStringArray& array) {
  std::vector<std::string> entries;
  for (int32_t index = 0; index < array.Count(); ++index)
    entries.push_back(array.SlotAt(index)->GetText());
  return entries;
}

TEST_F(XiBrResourceEditorTest, AtANewLineTheChoicesAreThePropertiesNotYetPresent) {
  const std::string text = "Title( \"x\" )\n";
  OpenResource(text);
  XiBrResourceEditorImp& editor = OpenEditor();
  editor.Core().MoveCaretTo(int32_t(text.size()));
  XiStringArray names(10), marked(10);
  ASSERT_TRUE(editor.CollectChoices(names, marked));
  EXPECT_EQ(Entries(names), (std::vector<std::string>{"Button", "OpenListAction", "Visible", "Width"})); // no Title: it is there
  EXPECT_TRUE(Entries(marked).empty());
}

TEST_F(XiBrResourceEditorTest, InsideABooleanValueTheChoicesAreTrueAndFalse) {
  const std::string text = "Visible( True )\n";
  OpenResource(text);
  XiBrResourceEditorImp& editor = OpenEditor();
  editor.Core().MoveCaretTo(int32_t(text.find("True")));
  XiStringArray names(10), marked(10);
  ASSERT_TRUE(editor.CollectChoices(names, marked));
  EXPECT_EQ(Entries(names), (std::vector<std::string>{"True", "False"}));
}

TEST_F(XiBrResourceEditorTest, AReadOnlyEditorOffersNothing) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  editor.SetReadOnly(true);
  XiStringArray names(10), marked(10);
  EXPECT_FALSE(editor.CollectChoices(names, marked));
}

struct InsertCase {
  const char* name;
  const char* typed;  // typed after the choices were collected
  const char* chosen;
  const char* result; // the text after the leading "Title( \"x\" )\n    ", | for the caret
};

const InsertCase kInsertCases[] = {
    {"ACompositeOpensAnIndentedBlock", "", "Button", "Button {\n      |\n    }"},
    {"AValuePropertyGetsItsParentheses", "", "Width", "Width( | )"},
    {"TheTypedLettersAreReplaced", "Wi", "Width", "Width( | )"},
};

class XiBrResourceEditorInsertTest : public XiBrResourceEditorTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(XiBrResourceEditorInsertTest, TheChoiceIsInsertedWithItsPunctuation) {
  const InsertCase& c = GetParam();
  const std::string lead = "Title( \"x\" )\n    ";
  OpenResource(lead);
  XiBrResourceEditorImp& editor = OpenEditor();
  editor.Core().MoveCaretTo(int32_t(lead.size()));
  XiStringArray names(10), marked(10);
  ASSERT_TRUE(editor.CollectChoices(names, marked));
  ASSERT_TRUE(Buffer().InsertText(XiString(c.typed), int32_t(lead.size()), true));
  editor.Core().MoveCaretTo(int32_t(lead.size() + std::string(c.typed).size()));
  editor.InsertChoice(XiString(c.chosen));
  std::string expected = lead + c.result;
  const size_t caret = expected.find('|');
  expected.erase(caret, 1);
  EXPECT_EQ(Text(), expected);
  EXPECT_EQ(editor.Core().view.caretPos, int32_t(caret));
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrResourceEditorInsertTest, ::testing::ValuesIn(kInsertCases),
                         [](const ::testing::TestParamInfo<InsertCase>& info) { return info.param.name; });

TEST_F(XiBrResourceEditorTest, HelpOffAnyNodeOpensTheEditorsTopic) {
  OpenResource("");
  XiBrResourceEditorImp& editor = OpenEditor();
  EXPECT_STREQ(editor.GetHelpKeyword().GetText(), "Resource Editor");
}

// Edits from elsewhere keep the caret and the selection on the same text.
struct AdjustCase {
  const char* name;
  int32_t caret;
  int32_t selStart; // -1: no selection
  int32_t selEnd;
  int32_t position;
  int32_t inserted;
  int32_t deleted;
  int32_t caretAfter;
  int32_t selStartAfter;
  int32_t selEndAfter;
};

const AdjustCase kAdjustCases[] = {
    {"InsertBeforeTheCaret", 10, -1, -1, 2, 3, 0, 13, -1, -1},
    {"InsertAtTheCaretLeavesItBefore", 10, -1, -1, 10, 3, 0, 10, -1, -1},
    {"InsertAfterTheCaret", 10, -1, -1, 12, 3, 0, 10, -1, -1},
    {"DeleteBeforeTheCaret", 10, -1, -1, 2, 0, 3, 7, -1, -1},
    {"DeleteCoveringTheCaret", 10, -1, -1, 8, 0, 5, 8, -1, -1},
    {"InsertBeforeTheSelectionMovesIt", 14, 12, 14, 2, 3, 0, 17, 15, 17},
    {"InsertInsideTheSelectionDropsIt", 14, 12, 14, 13, 3, 0, 17, -1, -1},
    {"DeleteTouchingTheSelectionDropsIt", 14, 12, 14, 10, 0, 3, 11, -1, -1},
    {"DeleteBeforeTheSelectionMovesIt", 14, 12, 14, 2, 0, 3, 11, 9, 11},
};

class XiBrResourceEditorAdjustTest : public XiBrResourceEditorTest,
                                     public ::testing::WithParamInterface<AdjustCase> {};

TEST_P(XiBrResourceEditorAdjustTest, TheCaretAndSelectionFollowTheText) {
  const AdjustCase& c = GetParam();
  OpenResource("Title( \"abcdefghijklmnopqrstuvwxyz\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  XiTextEditorCore& core = editor.Core();
  core.MoveCaretTo(c.caret);
  if (c.selStart >= 0)
    core.SetSelection(c.selStart, c.selEnd);
  // What another view's edit tells the buffer's clients.
  Buffer().NotifyClients(0, c.position, c.inserted, c.deleted);
  EXPECT_EQ(core.view.caretPos, c.caretAfter);
  EXPECT_EQ(core.view.selStart, c.selStartAfter);
  EXPECT_EQ(core.view.selEnd, c.selEndAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrResourceEditorAdjustTest, ::testing::ValuesIn(kAdjustCases),
                         [](const ::testing::TestParamInfo<AdjustCase>& info) { return info.param.name; });

} // namespace

} // namespace xibrresourceeditortest
