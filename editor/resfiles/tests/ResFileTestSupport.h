// What the resource file tests share: a temporary folder with text-form files,
// a small schema, a recording error sink, a scripted answer to the file's
// questions and a recording file client.
#pragma once

#include "core/XiErrorGroup.h"
#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFile.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "script/expr/XiExprStartup.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace resfiletest {

//! Records what the file tells its clients.
class RecordingFileClient : public XiResFileClientImp {
  XI_ROOT_IDENTITY(RecordingFileClient)
public:
  void OnBufferChanged(const XiResEditBuffer*) override { ++changed; }
  void OnFileIncluded(const XiResFile& file) override { included.push_back(file->GetFileName().GetText()); }
  void OnFileRefreshed(const XiResFile&) override { ++refreshed; }
  void Detach() override {}

  int32_t changed = 0;
  int32_t refreshed = 0;
  std::vector<std::string> included;
};

// The local static draws its id on the first call and returns that same one afterwards. Being
// `inline` lets several test sources include this header without defining the function twice.
inline XiClassId RecordingFileClient::StaticClassId() {
  static const XiClassId id = XiClassId::InitNext();
  return id;
}

//! A resource opened for editing as a caller holding an info does it.
struct OpenedResource {
  XiResResourceInfo info;
  XiResFile file;
  XiResNode root;
  // Borrowed from the file's handle; this raw pointer does not itself keep the buffer alive.
  XiResEditBufferImp* buffer = nullptr;
};

// Googletest builds a new fixture for each test, so the schema, the recorded questions and the
// answer start afresh and a test may extend the schema before it calls Open.
class ResFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    InstallExprNodeMakers();
    sink = XiErrorGroup(new XiErrorGroupImp(0));
    BuildSchema();
    list = XiResFileList(new XiResFileListImp(XiString()));
    // The lambda holds `this` and reads `answer` when a question comes, so a test can change the
    // reply between two questions.
    former = XiResFileImp::SetAsk([this](const XiString&, const XiString&, const XiString& question) {
      questions.push_back(question.GetText());
      return answer;
    });
  }
  // The installed function refers to this fixture, which is destroyed after the test; putting the
  // former one back keeps later questions from reaching a dead object.
  void TearDown() override { (void)XiResFileImp::SetAsk(former); }

  //! Window { Title, Width, Height, Button { Caption } }
  void BuildSchema() {
    // Nodes stand in the order of these definitions, whatever the text's order: a Button written
    // before a Title still gives Title first in Shape.
    window = XiResCompositeProperty(new XiResCompositePropertyImp("Window", 100));
    (void)window->AddChild(XiResProperty(new XiResPropertyImp("Title", 101, XiResKind::String)), false);
    (void)window->AddChild(XiResProperty(new XiResPropertyImp("Width", 102, XiResKind::Long)), false);
    (void)window->AddChild(XiResProperty(new XiResPropertyImp("Height", 105, XiResKind::Long)), false);
    button = XiResCompositeProperty(new XiResCompositePropertyImp("Button", 103));
    // Lets one Window hold several Button blocks, which the tests of repeated elements rely on.
    button->SetMultiple(true);
    (void)button->AddChild(XiResProperty(new XiResPropertyImp("Caption", 104, XiResKind::String)), false);
    (void)window->AddChild(button, false);
  }

  std::string Path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }

  std::string Write(const std::string& name, const std::string& content) const {
    const std::string path = Path(name);
    // Binary mode keeps each "\n" a single byte on every platform, so offsets counted in the test
    // strings match the file. The temporary stream closes at the end of this statement, before the
    // path is handed out.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path;
  }

  static std::string Read(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
  }

  OpenedResource Open(const std::string& path, const std::string& name = "Main") {
    OpenedResource opened;
    opened.info = XiResResourceInfo(new XiResResourceInfoImp(XiString(name.c_str()), window, XiString(path.c_str()), *list));
    opened.file = opened.info->GetFile();
    opened.root = XiResNodeImp::Create(window, 0, true);
    // The info gets its root before the file is opened on it and the reparse fills it, so the
    // nodes a test sees hang below this very object.
    opened.info->SetRoot(opened.root);
    opened.file->OpenResource(opened.root, list.Get(), opened.info->GetName(), XiResVariableContext(), false);
    opened.info->Reparse();
    opened.buffer = opened.file->GetEditBuffer().Get();
    return opened;
  }

  static std::string Text(XiResEditBufferImp& buffer) { return buffer.GetText(0, buffer.GetLength()); }

  //! "Name(value)" of each child, composites with their children in braces.
  static std::string Shape(const XiResNode& node) {
    // Quotes come from the value text itself: a Title of Hello followed by an empty Button gives
    // `Title("Hello") Button{}`.
    std::string text;
    for (int32_t index = 0; index < node->ChildCount(); ++index) {
      const XiResNode child = node->ChildAt(index);
      text += index ? " " : "";
      text += child->GetDefinition()->GetName().GetText();
      if (child->GetKind() == XiResKind::Composite)
        text += "{" + Shape(child) + "}";
      else
        text += std::string("(") + child->GetValueText().GetText() + ")";
    }
    return text;
  }

  //! The first child of the node with the property name.
  static XiResNode Child(const XiResNode& node, const char* name) {
    // Only direct children are searched, and of repeated elements the first in tree order wins;
    // without a match the handle returned is empty.
    for (int32_t index = 0; index < node->ChildCount(); ++index) {
      if (node->ChildAt(index)->GetDefinition()->GetName().EqualsText(name))
        return node->ChildAt(index);
    }
    return XiResNode();
  }

  static std::vector<int32_t> Codes(const XiErrorGroup& errors) {
    std::vector<int32_t> codes;
    for (int32_t index = 0; index < errors->EntryCount(); ++index)
      codes.push_back(errors->EntryAt(index)->GetCode());
    return codes;
  }

  // Declared first and so destroyed last: the files stay on disk until the other members have let
  // go of theirs.
  QTemporaryDir folder;
  XiErrorGroup sink;
  XiResCompositeProperty window;
  XiResCompositeProperty button;
  XiResFileList list;
  XiResFileImp::AskFunction former;
  std::vector<std::string> questions;
  int16_t answer = 0;
};

} // namespace resfiletest
