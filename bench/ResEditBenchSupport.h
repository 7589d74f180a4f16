// What the benchmarks of editing a large resource source file share: the schema
// of a window of buttons of four properties each, a file of many such buttons
// written once, and the window's resource "Main" opened from it as a caller
// holding an info does it.
#pragma once

#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFile.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "resources/nodes/XiResSchema.h"
#include "script/expr/XiExprStartup.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace reseditbench {

//! Window { Title Button { Caption Left Top Help } }, the buttons many.
inline XiResCompositeProperty Schema() {
  const XiResCompositeProperty window(new XiResCompositePropertyImp("Window", 100));
  (void)window->AddChild(XiResProperty(new XiResPropertyImp("Title", 101, XiResKind::String)), false);
  const XiResCompositeProperty button(new XiResCompositePropertyImp("Button", 103));
  button->SetMultiple(true);
  (void)button->AddChild(XiResProperty(new XiResPropertyImp("Caption", 104, XiResKind::String)), false);
  (void)button->AddChild(XiResProperty(new XiResPropertyImp("Left", 105, XiResKind::Long)), false);
  (void)button->AddChild(XiResProperty(new XiResPropertyImp("Top", 106, XiResKind::Long)), false);
  (void)button->AddChild(XiResProperty(new XiResPropertyImp("Help", 107, XiResKind::String)), false);
  (void)window->AddChild(button, false);
  return window;
}

//! A file of a title and `buttons` buttons, written into a new folder of /tmp whose name begins with
//! "kr-<name>-".
inline std::string WriteButtonsFile(const std::string& name, int32_t buttons) {
  std::string pattern = "/tmp/kr-" + name + "-XXXXXX";
  const std::string folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
  const std::string file = folder + "/window.res";
  std::ofstream out(file, std::ios::binary);
  out << "Title( \"Big window\" )\n";
  for (int32_t index = 0; index < buttons; ++index)
    out << "Button {\n  Caption( \"Button number " << index << "\" )\n  Left( " << index * 3 << " )\n  Top( "
        << index * 7 << " )\n  Help( \"The help text of button " << index << "\" )\n}\n";
  return file;
}

//! The window's resource "Main" of the file, opened and parsed; the file stops watching it at the end.
struct OpenedWindow {
  XiResFileList list{new XiResFileListImp(XiString())};
  XiResResourceInfo info;
  XiResNode root;

  explicit OpenedWindow(const std::string& path) {
    InstallExprNodeMakers();
    const XiResCompositeProperty window = Schema();
    info = XiResResourceInfo(new XiResResourceInfoImp(XiString("Main"), window, XiString(path.c_str()), *list));
    root = XiResNodeImp::Create(window, 0, true);
    info->SetRoot(root);
    info->GetFile()->OpenResource(root, list.Get(), info->GetName(), XiResVariableContext(), false);
    info->Reparse();
  }
  ~OpenedWindow() { info->GetFile()->StopWatch(); }
  OpenedWindow(const OpenedWindow&) = delete;
  OpenedWindow& operator=(const OpenedWindow&) = delete;

  //! A place inside the Left value of the middle button.
  int32_t MiddleLeftValue() const {
    const XiResNode middle = root->ChildAt(root->ChildCount() / 2);
    return info->GetFile()->GetEditBuffer()->FindExtent(middle->ChildAt(1))->openEnd + 1;
  }
};

} // namespace reseditbench
