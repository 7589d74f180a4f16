// The application's menus: the test suite's menu and pop-up menu and the
// menu bar of the main window, built at the start from their resources; the
// commands of the main window's menu; the titles of browser windows and the
// painting of the main window's background (the bitmap or the colour the
// application definition gives).
#include "client/browser/XiBrApplication.h"

#include "framework/control/XiDrawContext.h"
#include "host/native/XinGeometry.h"

#include <string>

namespace {

// The kinds and labels of the menu resources.
constexpr int32_t kMenuBarKind = 3010;
constexpr int32_t kSecondMenuBarKind = 3725;
constexpr const char* kMenuBarLabel = "MenuBar";
constexpr int32_t kPopupMenuKind = 3627;
constexpr const char* kPopupMenuLabel = "PopupMenu";

} // namespace

bool XiBrApplication::BuildMenus() {
  const XiResVariableContext scope(context.Get());
  if (!testSuiteMenuBarName.IsEmpty() && testSuiteProject) {
    const XiResource resource =
        testSuiteProject->GetResource(testSuiteMenuBarName, kMenuBarKind, XiString(kMenuBarLabel), true);
    if (resource)
      testSuiteMenuBar = XiBrMenu(
          new XiBrMenuImp(testSuiteMenuBarName, *resource, scope, XiBrMenuImp::kWindowFirstId));
    if (!FlushCollectedErrors()) {
      testSuiteMenuBar.Clear();
      return false;
    }
  }
  if (!testSuitePopupMenuName.IsEmpty() && testSuiteProject) {
    const XiResource resource =
        testSuiteProject->GetResource(testSuitePopupMenuName, kPopupMenuKind, XiString(kPopupMenuLabel), true);
    if (resource) {
      // The pop-up's tags follow the test suite's menu, so the two never share a command.
      const int32_t firstId = testSuiteMenuBar ? testSuiteMenuBar->Ids().TakeNextId() : 1;
      testSuitePopupMenu =
          XiBrPopupMenu(new XiBrPopupMenuImp(testSuitePopupMenuName, *resource, scope, firstId));
    }
    if (!FlushCollectedErrors()) {
      testSuitePopupMenu.Clear();
      return false;
    }
  }
  if (menuBarName.IsEmpty())
    return true;
  const XiResProject project = FindProjectForName(menuBarName);
  static constexpr int32_t kKinds[] = {kMenuBarKind, kSecondMenuBarKind};
  const XiResource resource =
      project ? project->GetResourceOfTypes(menuBarName, kKinds, XiString(kMenuBarLabel), true) : XiResource();
  if (resource) {
    WatchResourceFiles(resource, project);
    menuBar = XiBrMenu(new XiBrMenuImp(menuBarName, *resource, scope, XiBrMenuImp::kWindowFirstId));
    if (testMode && testSuiteMenuBar)
      menuBar->MergeFrom(*testSuiteMenuBar);
    menuBar->Bind(scope);
    const XiWindow window = XiWindowImp::ForNative(XinMainWindowGet());
    if (window)
      menuBar->AttachToWindow(*window);
  }
  if (FlushCollectedErrors())
    return true;
  menuBar.Clear();
  return false;
}

void XiBrApplication::RunMenuCommand(int32_t command) {
  // The framework's own handling (its quit command) is not run: the menu bar's item decides.
  if (menuBar)
    (void)menuBar->RunCommand(command, XiResVariableContext(context.Get()));
  Refresh();
}

void XiBrApplication::SetMenuBar(const XiBrMenu& menu) {
  if (!menu)
    return;
  // The old set's native menus need no separate teardown: a window builds its native bar from a copy of
  // the set's items and owns it, and putting the new set on frees the old bar at once.
  menuBar = menu;
  const XiWindow window = XiWindowImp::ForNative(XinMainWindowGet());
  if (window)
    menuBar->AttachToWindow(*window);
}

XiString XiBrApplication::FormatTitleSuffix(const XiString& resourceName) const {
  if (!showWindowNames && !showWindowFiles)
    return XiString();
  XiString file;
  const XiResProject project = FindProjectForName(resourceName);
  const bool known = project && project->FindResourceFileName(resourceName, file) && !file.IsEmpty();
  std::string suffix = " [";
  if (known && !showWindowNames)
    suffix += file.GetText();
  else if (known && showWindowFiles)
    suffix += std::string(resourceName.GetText()) + "-" + file.GetText();
  else
    suffix += resourceName.GetText();
  suffix += "]";
  return XiString(suffix.c_str());
}

void XiBrApplication::PaintMainWindow() {
  if (!paintBackground)
    return;
  const XiWindow window = XiWindowImp::ForNative(XinMainWindowGet());
  if (!window || !window->GetNativeWindow())
    return;
  XiDrawContext draw;
  draw.InitFromObject(window.Get());
  if (!backgroundBitmap) {
    draw.FillWindow(XiColor(static_cast<uint32_t>(backgroundColour)));
    return;
  }
  const XiRect client = window->GetClientRect();
  draw.SetClipRect(client);
  draw.DrawBitmap(backgroundBitmap, client);
}

void XiBrApplication::OnMainWindowSized() {
  // A stretched or centred bitmap moves with the window's size; a tiled one starts at the corner.
  if (backgroundBitmap && backgroundBitmap->DependsOnWindowSize())
    XinWindowRectInvalidate(XinMainWindowGet(), nullptr);
}
