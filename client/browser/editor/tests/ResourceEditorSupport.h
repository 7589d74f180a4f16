// What the tests of the run-time resource editor share: a window definition
// with the editor (kind 3943), a schema of the resources it edits, and a
// fixture that writes a resource file into a project folder, makes it the
// current resource and opens the editor's window on the offscreen host.
#pragma once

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

namespace resourceeditortest {

// Must match the Id( 50 ) in kWindow, since tests look the control up by this number after a read.
constexpr int32_t kEditorId = 50;

//! Window (4000) with ResourceEditor (3943).
inline const XiResCompositeProperty& EditorWindowDefinition() {
  // Built once, by the lambda, on the first call. Every later read shares the same tree through
  // the returned reference, so a test must not add to it.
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

// Tests compare against these values: the menu name EditMenu and the top margin 2 are expected
// back from the editor.
constexpr const char* kWindow = "Window { ResourceEditor { Id( 50 ) Top( 1 ) Left( 1 ) Bottom( 10 ) Right( 40 )"
                                " PopupMenu( EditMenu ) MarginTop( 2 ) } }";

// Tests call OpenResource first and OpenEditor second, because the editor takes its file from the
// current resource at the moment the window is read. Edits then go through Buffer(), and Title(),
// Text() and OnDisk() show the caption, the edited text and the saved bytes.
class ResourceEditorTest : public runtimetest::RunTimeControlsTest {
protected:
  void SetUp() override {
    RunTimeControlsTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    // Has to come before a test reads the definition, or the window's ResourceEditor would have no
    // maker.
    XiBrResourceEditorImp::Register(XiBrResourceEditorImp::kTypeId);
    InstallExprNodeMakers();
    // The choice tests list exactly those children of this schema that the text does not hold yet,
    // so a property added here changes their expected lists.
    schema_ = XiResCompositeProperty(new XiResCompositePropertyImp("Window", 100));
    (void)schema_->AddChild(XiResProperty(new XiResPropertyImp("Title", 101, XiResKind::String)), false);
    (void)schema_->AddChild(XiResProperty(new XiResPropertyImp("Width", 102, XiResKind::Long)), false);
    (void)schema_->AddChild(XiResProperty(new XiResPropertyImp("Visible", 103, XiResKind::Bool)), false);
    // ListId and Target sit side by side because help treats them differently: ListId leads to the
    // action's topic, Target to its own.
    const XiResCompositeProperty action(new XiResCompositePropertyImp("OpenListAction", 110));
    (void)action->AddChild(XiResProperty(new XiResPropertyImp("ListId", 111, XiResKind::Long)), false);
    (void)action->AddChild(XiResProperty(new XiResPropertyImp("Target", 112, XiResKind::String)), false);
    (void)schema_->AddChild(action, false);
    const XiResCompositeProperty button(new XiResCompositePropertyImp("Button", 120));
    (void)button->AddChild(XiResProperty(new XiResPropertyImp("Caption", 121, XiResKind::String)), false);
    (void)schema_->AddChild(button, false);
    list_ = XiResFileList(new XiResFileListImp(XiString()));
    // Questions from the file are answered with 0 at once, so no test waits for a person. The
    // function in force before is kept for TearDown.
    former_ = XiResFileImp::SetAsk([](const XiString&, const XiString&, const XiString&) { return int16_t(0); });
  }
  // The current resource and the ask function are static and outlive the fixture. Without the
  // reset, the test that expects no current file would find the one of an earlier test.
  void TearDown() override {
    RunTimeControlsTest::TearDown();
    XiBrResourceEditorImp::SetCurrentResource(XiResFile(), XiString(), XiResProject());
    info_.Clear();
    (void)XiResFileImp::SetAsk(former_);
  }

  //! Writes app/res/forms.txt and opens its resource Main as the current resource.
  void OpenResource(const std::string& text, bool withProject = true) {
    // mkpath also succeeds when the folder exists, so a test may create it beforehand.
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("app/res")));
    path_ = folder_.filePath(QStringLiteral("app/res/forms.txt")).toStdString();
    // Binary mode keeps each \n as written, which lets OnDisk() be compared byte for byte. The
    // unnamed stream closes at the end of the statement, before the file is opened for reading.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    info_ = XiResResourceInfo(new XiResResourceInfoImp(XiString("Main"), schema_, XiString(path_.c_str()), *list_));
    file_ = info_->GetFile();
    // The same root goes to the info and to the file, and both have it before Reparse runs.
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
    project_ = project;
  }
  //! The window with the editor, read and opened, with "res_name" in its context.
  XiBrResourceEditorImp& OpenEditor() {
    // The variable is added after the read, so the caption stays empty until an edit, a save or an
    // explicit update writes it.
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
    // A report counts once, however often it holds the text.
    int32_t count = 0;
    for (const actiontest::Report& report : ReadErrors())
      count += report.message.find(part) != std::string::npos ? 1 : 0;
    return count;
  }
  // Asks the file each time, so it stays right after a revert. Needs OpenResource first, as file_
  // is null until then.
  XiResEditBufferImp& Buffer() const { return *file_->GetEditBuffer(); }
  std::string Text() const { return Buffer().GetText(0, Buffer().GetLength()); }
  // Reads the file anew on each call, so unsaved edits do not show. A file that cannot be opened
  // gives an empty string.
  std::string OnDisk() const {
    std::ifstream stream(path_, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
  }

  // Declared first and so destroyed last: the folder is removed only after the handles below have
  // been released.
  QTemporaryDir folder_;
  std::string path_;
  XiResCompositeProperty schema_;
  XiResFileList list_;
  XiResResourceInfo info_;
  XiResFile file_;
  XiResNode root_;
  XiResProject project_;
  XiResFileImp::AskFunction former_;
  XiErrorGroup projectErrors_{new XiErrorGroupImp(0)};
};

//! The entries of a string array, in order.
inline std::vector<std::string> Entries(const XiStringArray& array) {
  std::vector<std::string> entries;
  for (int32_t index = 0; index < array.Count(); ++index)
    entries.push_back(array.SlotAt(index)->GetText());
  return entries;
}

} // namespace resourceeditortest
