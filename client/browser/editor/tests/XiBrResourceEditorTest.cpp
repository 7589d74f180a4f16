// The run-time resource editor in a window read from a definition: it shows
// the shared edit buffer of the current resource file, names its caption in
// "res_name" relative to the project directory, follows edits made from
// elsewhere, saves and reverts through the file, and refuses to be made
// without a current file.
#include "client/browser/editor/tests/ResourceEditorSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrresourceeditortest {

namespace {

using resourceeditortest::EditorWindowDefinition;
using resourceeditortest::Entries;
using resourceeditortest::kEditorId;
using resourceeditortest::kWindow;
using XiBrResourceEditorTest = resourceeditortest::ResourceEditorTest;

// The window itself is still made. The refused editor is simply absent from it, and the reason is
// reported once.
TEST_F(XiBrResourceEditorTest, WithoutACurrentFileNoEditorIsMade) {
  // Reads directly instead of through OpenEditor, which would go on to fetch a control that does
  // not exist here.
  Read(kWindow, EditorWindowDefinition());
  EXPECT_FALSE(window->GetInterface()->FindControl(kEditorId));
  EXPECT_EQ(Reported("The resource editor has no resource file"), 1);
}

TEST_F(XiBrResourceEditorTest, AnOpenedResourceFileBecomesTheCurrentResource) {
  OpenResource("Title( \"x\" )\n");
  // Emptied first, so that the file found afterwards can only come from OpenCurrentResource. The
  // project stays in project_ and still lists Main.
  XiBrResourceEditorImp::SetCurrentResource(XiResFile(), XiString(), XiResProject());
  XiString why;
  ASSERT_TRUE(XiBrResourceEditorImp::OpenCurrentResource(XiString(path_.c_str()), XiString("Main"), project_, why));
  const XiResFile& opened = XiBrResourceEditorImp::GetCurrentResourceFile();
  ASSERT_TRUE(opened);
  EXPECT_NE(opened.Get(), file_.Get()); // a file of its own
  XiBrResourceEditorImp& editor = OpenEditor();
  // Compares with the buffer of the newly opened file. The fixture's Buffer() belongs to file_,
  // which the editor does not use here.
  EXPECT_EQ(editor.Core().buffer.Get(), opened->GetEditBuffer().Get());
  EXPECT_EQ(opened->GetEditBuffer()->GetText(0, opened->GetEditBuffer()->GetLength()), "Title( \"x\" )\n");
  EXPECT_STREQ(editor.GetResourceName().GetText(), "Main");
  EXPECT_FALSE(editor.Core().readOnly);
}

// What is refused as the current resource, which then stays.
struct OpenCase {
  // Each case names the file, the resource and a part of the reason that must be given back.
  const char* name;
  const char* file; // relative to the resource's folder; null: the resource's own
  const char* resource;
  const char* why;
};

// The first case fails on the file although the project knows Main; the second has a readable file
// but a name the project does not list.
const OpenCase kOpenCases[] = {
    {"AMissingFile", "gone.txt", "Main", "cannot be read"},
    {"AResourceTheProjectLacks", nullptr, "Other", "no resource named Other"},
};

class XiBrResourceEditorOpenTest : public XiBrResourceEditorTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(XiBrResourceEditorOpenTest, NothingIsOpenedAndTheCurrentResourceStays) {
  const OpenCase& c = GetParam();
  OpenResource("Title( \"x\" )\n");
  // A null file stands for the resource's own path, so only the name is wrong in that case.
  const std::string path = c.file ? folder_.filePath(QStringLiteral("app/res/")).toStdString() + c.file : path_;
  XiString why;
  EXPECT_FALSE(XiBrResourceEditorImp::OpenCurrentResource(XiString(path.c_str()), XiString(c.resource), project_, why));
  EXPECT_NE(std::string(why.GetText()).find(c.why), std::string::npos) << why.GetText();
  // Compares the pointers: the very same file object must remain, not an equal one reopened from
  // the same path.
  EXPECT_EQ(XiBrResourceEditorImp::GetCurrentResourceFile().Get(), file_.Get());
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrResourceEditorOpenTest, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

// One client on the buffer means that the editor attached itself exactly once and works on the
// shared text, not on a copy.
TEST_F(XiBrResourceEditorTest, TheEditorShowsTheSharedBufferAndReadsItsProperties) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  EXPECT_EQ(editor.Core().buffer.Get(), &Buffer());
  EXPECT_EQ(Buffer().GetClientCount(), 1);
  EXPECT_STREQ(editor.Core().fileName.GetText(), path_.c_str());
  EXPECT_STREQ(editor.GetPopupMenuName().GetText(), "EditMenu");
  EXPECT_EQ(editor.GetMarginTop(), 2);
  // The project directory was given in upper case, so this holds only if the comparison of paths
  // ignores case.
  EXPECT_STREQ(editor.GetRelativeFileName().GetText(), "res/forms.txt");
  EXPECT_STREQ(editor.GetResourceName().GetText(), "Main");
  EXPECT_EQ(Reported("618"), 0);
}

// Without a project there is no directory to shorten the path by and no list to find the name in,
// so the caption is the bare path with no " - " part.
TEST_F(XiBrResourceEditorTest, AFileOutsideTheProjectKeepsItsFullPathAndNoResourceName) {
  OpenResource("Title( \"x\" )\n", false);
  XiBrResourceEditorImp& editor = OpenEditor();
  EXPECT_STREQ(editor.GetRelativeFileName().GetText(), path_.c_str());
  EXPECT_TRUE(editor.GetResourceName().IsEmpty());
  // Reading the window came before "res_name" existed, so the caption has to be asked for.
  editor.UpdateTitleVariable();
  EXPECT_EQ(Title(), path_);
}

TEST_F(XiBrResourceEditorTest, TheCaptionShowsTheModifiedStateUntilTheSave) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  // The edit goes to the buffer and not through the editor, so the new caption shows that the
  // editor hears of changes as a client. Position 0 puts the line before Title.
  ASSERT_TRUE(Buffer().InsertText(XiString("Width( 3 )\n"), 0, true));
  EXPECT_EQ(Title(), "res/forms.txt - Main *");
  EXPECT_TRUE(editor.SaveFile());
  EXPECT_EQ(OnDisk(), "Width( 3 )\nTitle( \"x\" )\n");
  EXPECT_EQ(Title(), "res/forms.txt - Main");
  // A save without changes also counts as success, so callers need not check for modifications
  // first.
  EXPECT_TRUE(editor.SaveFile()); // nothing modified: nothing to do
}

TEST_F(XiBrResourceEditorTest, TheCaptionGoesToTheApplicationsVariableWhenTheWindowHasNone) {
  AddVariable("res_name", XiValue::InitFromText(""));
  OpenResource("Title( \"x\" )\n");
  // OpenEditor is avoided because it would give the window a "res_name" of its own, and the
  // application's variable would then not be the one written.
  Read(kWindow, EditorWindowDefinition());
  XiBrResourceEditorImp& editor = ControlOf<XiBrResourceEditorImp>(kEditorId);
  ASSERT_TRUE(Buffer().InsertText(XiString("Width( 3 )\n"), 0, true));
  (void)editor;
  EXPECT_STREQ(Variable("res_name").AsString().GetText(), "res/forms.txt - Main *");
}

// The key has to be taken by the editor: OnChar returns false, the bytes reach the disk, and the
// character 19 does not end up in the text.
TEST_F(XiBrResourceEditorTest, ControlSSavesThroughTheFile) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  ASSERT_TRUE(Buffer().InsertText(XiString("Width( 3 )\n"), 0, true));
  XiCharEvent save;
  save.code = 19; // what the keyboard gives for Control+S
  save.control = 1;
  EXPECT_FALSE(editor.OnChar(XiControl(&editor), save));
  EXPECT_EQ(OnDisk(), "Width( 3 )\nTitle( \"x\" )\n");
  EXPECT_FALSE(Buffer().IsModified());
  EXPECT_EQ(Title(), "res/forms.txt - Main");
  EXPECT_EQ(Text(), "Width( 3 )\nTitle( \"x\" )\n"); // nothing typed
}

TEST_F(XiBrResourceEditorTest, TheWindowsRefreshUpdatesTheCaptionThroughTheHook) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  // Asked for the general browser hook class, the editor answers with its own hook kind. The check
  // on the next line also makes the cast below it valid.
  const XiHandle<XiHookImp> hook = editor.MakeHook(XiBrHookImp::StaticClassId());
  ASSERT_TRUE(hook && hook->IsKindOf(XiBrResourceEditorHookImp::StaticClassId()));
  // An empty variable list is enough: the caption is written although no variable is named as
  // changed.
  static_cast<XiBrHookImp&>(*hook).Refresh(XiVariableList());
  EXPECT_EQ(Title(), "res/forms.txt - Main");
}

// The editor must end up on the file's present buffer with one client: 0 would mean it stayed
// detached, 2 that it attached again without letting go.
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
    // The reference lives only in this block, since the editor is gone once the window is released
    // below.
    XiBrResourceEditorImp& editor = OpenEditor();
    EXPECT_EQ(Buffer().GetClientCount(), 1);
    (void)editor;
  }
  (void)window->Close(true);
  // Closing leaves work in the event queue, so it is run before the last references are dropped.
  browsertest::Pump();
  // The test's own handle would keep the window alive, so it is cleared before the clients are
  // counted.
  window.Clear();
  itf_ = nullptr;
  EXPECT_EQ(Buffer().GetClientCount(), 0);
  ASSERT_TRUE(Buffer().InsertText(XiString("Width( 3 )\n"), 0, true)); // no client left to call
}

// Help opens at the keyword of the node under the caret or the selection.
struct HelpCase {
  // The search texts leave out the first letter, so that the caret lands inside the word and not
  // on its edge: "itle" is found at 1, within Title.
  const char* name;
  const char* at;    // the caret stands at the first occurrence of the text
  const char* until; // with a selection to the first occurrence of this text, or none
  const char* keyword;
};

// Holds a plain value, an action with two arguments and another composite, one for each rule
// below. Each search text must occur first at the place that is meant.
constexpr const char* kHelpText = "Title( \"x\" )\nOpenListAction {\n  ListId( 3 )\n  Target( \"t\" )\n}\n"
                                  "Button {\n  Caption( \"c\" )\n}\n";

// In the last case the selection runs from 33, inside ListId, to 47, inside Target. The smallest
// node that holds both ends is the action, so its name is the keyword.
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
  // The replacement records the keyword in place of opening help. It refers to the local vector,
  // so the former function must be put back before the test returns.
  const auto former = XiBrResourceEditorImp::SetHelpShow([&](XinWindow*, const char* keyword) {
    shown.push_back(keyword);
    return 1;
  });
  EXPECT_TRUE(editor.OnHelp());
  (void)XiBrResourceEditorImp::SetHelpShow(former);
  // Comparing the whole vector also proves that help was asked for exactly once.
  EXPECT_EQ(shown, std::vector<std::string>{c.keyword});
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrResourceEditorHelpTest, ::testing::ValuesIn(kHelpCases),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return info.param.name; });

TEST_F(XiBrResourceEditorTest, AResourceNoLongerInItsFileIsShownReadOnly) {
  OpenResource("Title( \"x\" )\n");
  // The file stays the same and only the name and the project change, so the editor still has a
  // buffer to show but no resource it may edit.
  XiBrResourceEditorImp::SetCurrentResource(file_, XiString("Gone"), XiResProject());
  XiBrResourceEditorImp& editor = OpenEditor();
  EXPECT_TRUE(editor.Core().readOnly);
  EXPECT_EQ(editor.Core().buffer.Get(), &Buffer());
}

TEST_F(XiBrResourceEditorTest, AContextClickShowsTheNamedMenuBelowTheCaretLine) {
  OpenResource("Title( \"x\" )\nWidth( 3 )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  // The first line takes 13 characters with its line end, so 15 is two characters into the second
  // line.
  editor.Core().MoveCaretTo(15);
  // Taken from the view before the click, with the horizontal scroll included, so that the
  // expected point follows the caret whatever the font measures.
  const XinPoint below = editor.Core().view.PointBelowCaret(editor.Core().leftColumn);
  // The event keeps its default point: the menu is placed by the caret and not by the mouse.
  XiPointEvent event;
  editor.OnContextClick(event);
  EXPECT_EQ(itf_->menus, std::vector<std::string>{"EditMenu " + std::to_string(below.h) + "," +
                                                  std::to_string(below.v) + " " + std::to_string(kEditorId)});
}

TEST_F(XiBrResourceEditorTest, WithoutAMenuOfItsOwnTheClickGoesOnToTheInterface) {
  OpenResource("Title( \"x\" )\n");
  // The same window without PopupMenu. The interface then gets both requests: the click with its
  // point 7,9, and the one from ShowPopupMenu, which has no point.
  Read("Window { ResourceEditor { Id( 50 ) Top( 1 ) Left( 1 ) Bottom( 10 ) Right( 40 ) } }", EditorWindowDefinition());
  XiBrResourceEditorImp& editor = ControlOf<XiBrResourceEditorImp>(kEditorId);
  XiPointEvent event;
  event.point.h = 7;
  event.point.v = 9;
  editor.OnContextClick(event);
  EXPECT_TRUE(editor.ShowPopupMenu());
  EXPECT_EQ(itf_->menus, (std::vector<std::string>{"own menu 7,9", "own key menu"}));
}

TEST_F(XiBrResourceEditorTest, AtANewLineTheChoicesAreThePropertiesNotYetPresent) {
  const std::string text = "Title( \"x\" )\n";
  OpenResource(text);
  XiBrResourceEditorImp& editor = OpenEditor();
  // The end of the text is an empty new line, where a property may start.
  editor.Core().MoveCaretTo(int32_t(text.size()));
  XiStringArray names(10), marked(10);
  std::vector<XiBrScopeName> scope;
  ASSERT_TRUE(editor.CollectChoices(names, marked, scope));
  // The names come sorted, not in the order the schema added them, which was Width, Visible,
  // OpenListAction, Button.
  EXPECT_EQ(Entries(names), (std::vector<std::string>{"Button", "OpenListAction", "Visible", "Width"})); // no Title: it is there
  // Marked holds the required properties still missing, and this schema has none.
  EXPECT_TRUE(Entries(marked).empty());
}

TEST_F(XiBrResourceEditorTest, InsideABooleanValueTheChoicesAreTrueAndFalse) {
  const std::string text = "Visible( True )\n";
  OpenResource(text);
  XiBrResourceEditorImp& editor = OpenEditor();
  // The caret stands at 9, just after "Visible( " and so inside the value.
  editor.Core().MoveCaretTo(int32_t(text.find("True")));
  XiStringArray names(10), marked(10);
  std::vector<XiBrScopeName> scope;
  ASSERT_TRUE(editor.CollectChoices(names, marked, scope));
  // True comes first: unlike property names, the two values are not sorted.
  EXPECT_EQ(Entries(names), (std::vector<std::string>{"True", "False"}));
}

TEST_F(XiBrResourceEditorTest, AReadOnlyEditorOffersNothing) {
  OpenResource("Title( \"x\" )\n");
  XiBrResourceEditorImp& editor = OpenEditor();
  editor.SetReadOnly(true);
  XiStringArray names(10), marked(10);
  std::vector<XiBrScopeName> scope;
  // The refusal shows in the return value, so callers can tell it without looking at the arrays.
  EXPECT_FALSE(editor.CollectChoices(names, marked, scope));
}

// A case that gives no lead gets the default one, which ends in a new line indented by four
// blanks.
struct InsertCase {
  const char* name;
  const char* typed;  // typed after the choices were collected
  const char* chosen;
  const char* result; // the text after the lead, | for the caret
  const char* lead = "Title( \"x\" )\n    ";
};

// A block indents its body by two more than the line it starts on: after four blanks the caret
// goes to column 6 and the brace to 4, after two blanks to 4 and 2. With another property before
// it on the line, the block stays on that line.
const InsertCase kInsertCases[] = {
    {"ACompositeOpensAnIndentedBlock", "", "Button", "Button {\n      |\n    }"},
    {"AValuePropertyGetsItsParentheses", "", "Width", "Width( | )"},
    {"TheTypedLettersAreReplaced", "Wi", "Width", "Width( | )"},
    {"APropertyWithoutValueGetsEmptyParentheses", "", "Sorted", "Sorted()|"},
    {"ACompositeAfterOnlyBlanksStartsOnANewLine", "", "Button", "Button {\n    |\n  }", "  "},
    {"ACompositeAfterAnotherPropertyOnItsLineStaysOnTheLine", "", "Button", "Button { | }", "Title( \"x\" ) "},
};

class XiBrResourceEditorInsertTest : public XiBrResourceEditorTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(XiBrResourceEditorInsertTest, TheChoiceIsInsertedWithItsPunctuation) {
  const InsertCase& c = GetParam();
  const std::string lead = c.lead;
  (void)schema_->AddChild(XiResProperty(new XiResPropertyImp("Sorted", 130, XiResKind::TextOnly)), false);
  OpenResource(lead);
  XiBrResourceEditorImp& editor = OpenEditor();
  editor.Core().MoveCaretTo(int32_t(lead.size()));
  XiStringArray names(10), marked(10);
  std::vector<XiBrScopeName> scope;
  // Must come before the typing, because it fixes the place from which InsertChoice replaces. For
  // "Wi" both letters lie after that place and give way to "Width(  )".
  ASSERT_TRUE(editor.CollectChoices(names, marked, scope));
  ASSERT_TRUE(Buffer().InsertText(XiString(c.typed), int32_t(lead.size()), true));
  // Text inserted into the buffer at the caret leaves the caret in front of it, so the caret is
  // moved past the typed letters as real typing would do.
  editor.Core().MoveCaretTo(int32_t(lead.size() + std::string(c.typed).size()));
  editor.InsertChoice(XiString(c.chosen));
  std::string expected = lead + c.result;
  // With the bar removed, its index is the caret's offset: the default lead has 17 characters and
  // "Width( " has 7, so the caret belongs at 24.
  const size_t caret = expected.find('|');
  expected.erase(caret, 1);
  EXPECT_EQ(Text(), expected);
  EXPECT_EQ(editor.Core().view.caretPos, int32_t(caret));
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrResourceEditorInsertTest, ::testing::ValuesIn(kInsertCases),
                         [](const ::testing::TestParamInfo<InsertCase>& info) { return info.param.name; });

// An empty text has no node under the caret, so the keyword falls back to the editor's general
// topic.
TEST_F(XiBrResourceEditorTest, HelpOffAnyNodeOpensTheEditorsTopic) {
  OpenResource("");
  XiBrResourceEditorImp& editor = OpenEditor();
  EXPECT_STREQ(editor.GetHelpKeyword().GetText(), "Resource Editor");
}

// Edits from elsewhere keep the caret and the selection on the same text.
struct AdjustCase {
  // Position, inserted and deleted describe the edit, and the last three numbers are what the view
  // must hold afterwards. A dropped selection is -1 at both ends.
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

// An edit before the caret shifts it by the length, so deleting 3 at 2 takes it from 10 to 7. A
// deletion across it, 8 to 13, puts it at 8. A selection moves only when the edit lies wholly
// before it: deleting 10 to 13 cuts into 12 to 14, so the selection goes while the caret still
// moves from 14 to 11.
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
  // Long enough that each position in the cases lies within the text. Only the notice is sent and
  // the buffer itself keeps its text, so the results rest on the numbers alone.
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
