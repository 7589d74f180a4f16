// Reads its input as a resource source file and a file it may include, opens
// the resource in a resource edit buffer (include scan, parse, merge and ties),
// then runs edits taken from the rest of the input: typed and deleted text,
// node values changed, nodes removed, undo and redo, each followed by a
// reparse; the text saved must be the buffer's text.
//
// Input: main text, a 0 byte, included text, a 0 byte, then edit bytes.
#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFile.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResIncludeScan.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzSchema.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

//! The folder of the resource files, in memory: their saves wait for no disk.
const std::string& Folder() { return fuzzfolder::Folder("resedit"); }

XiResCompositeProperty Schema() {
  static const XiResCompositeProperty window = [] {
    const XiResCompositeProperty root = fuzzschema::Composite("Window", 100);
    const XiResCompositeProperty button = fuzzschema::Composite("Button", 103);
    button->SetMultiple(true);
    fuzzschema::AddAll(button, {fuzzschema::Simple("Caption", 104, XiResKind::String),
                                fuzzschema::Simple("Left", 106, XiResKind::Long)});
    fuzzschema::AddAll(root, {fuzzschema::Simple("Title", 101, XiResKind::String),
                              fuzzschema::Simple("Width", 102, XiResKind::Long),
                              fuzzschema::Simple("Flag", 107, XiResKind::TextOnly), button});
    return root;
  }();
  return window;
}

std::string Piece(const uint8_t*& data, const uint8_t* end) {
  const uint8_t* stop = data;
  while (stop != end && *stop != 0)
    ++stop;
  std::string piece(reinterpret_cast<const char*>(data), static_cast<size_t>(stop - data));
  data = stop == end ? end : stop + 1;
  return piece;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

//! The first node of the tree in a walk, counting down index.
XiResNode NodeAt(const XiResNode& root, int32_t& index) {
  for (int32_t child = 0; child < root->ChildCount(); ++child) {
    const XiResNode node = root->ChildAt(child);
    if (index-- == 0)
      return node;
    const XiResNode inner = NodeAt(node, index);
    if (inner)
      return inner;
  }
  return XiResNode();
}

void RunEdit(XiResEditBufferImp& buffer, const XiResNode& root, uint8_t op, uint8_t argument) {
  const int32_t length = buffer.GetLength();
  const int32_t position = length > 0 ? argument % (length + 1) : 0;
  switch (op % 6) {
  case 0:
    (void)buffer.InsertChar(static_cast<char>("{}()\" #a1\n"[argument % 10]), position);
    break;
  case 1:
    (void)buffer.Delete(position, 1 + argument % 8, true);
    break;
  case 2: {
    int32_t index = argument % 16;
    const XiResNode node = NodeAt(root, index);
    if (node && node->GetKind() == XiResKind::Long)
      (void)node->SetValue(XiValue::InitFromLong(argument));
    else if (node && node->GetKind() == XiResKind::String)
      (void)node->SetValue(XiValue::InitFromText("x\"y"));
    break;
  }
  case 3: {
    int32_t index = argument % 16;
    const XiResNode node = NodeAt(root, index);
    if (node && node->GetParent())
      (void)node->GetParent()->RemoveChild(node);
    break;
  }
  case 4:
    (void)buffer.Undo();
    break;
  default:
    (void)buffer.Redo();
    break;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    InstallExprNodeMakers();
    return true;
  }();
  (void)installed;
  if (Folder().empty())
    std::abort();
  const uint8_t* at = data;
  const uint8_t* end = data + size;
  const std::string main = Piece(at, end);
  const std::string part = Piece(at, end);
  const std::string mainPath = Folder() + "/main.res";
  WriteFile(mainPath, main);
  WriteFile(Folder() + "/part.res", part);
  const XiErrorGroup sink(new XiErrorGroupImp(0));
  const XiResFileList list(new XiResFileListImp(XiString(Folder().c_str())));
  (void)XiResScanIncludes(XiString(mainPath.c_str()), XiString(Folder().c_str()), sink, list);
  const XiResResourceInfo info(new XiResResourceInfoImp(XiString("Main"), Schema(), XiString(mainPath.c_str()), *list));
  const XiResFile file = info->GetFile();
  if (!file)
    return 0;
  const XiResNode root = XiResNodeImp::Create(Schema(), 0, true);
  info->SetRoot(root);
  file->OpenResource(root, list.Get(), info->GetName(), XiResVariableContext(), false);
  info->Reparse();
  XiResEditBufferImp* buffer = file->GetEditBuffer().Get();
  if (!buffer)
    return 0;
  for (int32_t steps = 0; at + 1 < end && steps < 32; ++steps, at += 2)
    RunEdit(*buffer, root, at[0], at[1]);
  const std::string text = buffer->GetText(0, buffer->GetLength());
  (void)XiResFileImp::SetAsk([](const XiString&, const XiString&, const XiString&) { return int16_t{1}; });
  if (file->Save(sink, true)) {
    std::ifstream stream(mainPath, std::ios::binary);
    std::ostringstream saved;
    saved << stream.rdbuf();
    if (saved.str() != text)
      std::abort();
  }
  file->StopWatch();
  return 0;
}
