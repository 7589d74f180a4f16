// The application's menu bar on the main window, the titles of browser
// windows and the painting of the main window's background (the bitmap or
// the colour the application definition gives).
#include "client/browser/XiBrApplication.h"

#include "framework/control/XiDrawContext.h"
#include "host/native/XinGeometry.h"

#include <string>

void XiBrApplication::RunMenuCommand(int32_t command) {
  // The framework's own handling (its quit command) is not run: the menu bar's item decides.
  if (menuBar)
    (void)menuBar->RunCommand(command, *context.Get());
  Refresh();
}

void XiBrApplication::SetMenuBar(const XiBrMenu& menu) {
  if (!menu)
    return;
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
    draw.FillWindow(backgroundColour);
    return;
  }
  const XiRect client = window->GetClientRect();
  draw.SetClipRect(client);
  draw.DrawBitmap(backgroundBitmap, client);
}

void XiBrApplication::OnMainWindowSized() {
  // Stretched and placed bitmaps (every mode but the plain one) are drawn by the window's size.
  if (backgroundBitmap && backgroundBitmap->GetMode() != 0)
    XinWindowRectInvalidate(XinMainWindowGet(), nullptr);
}
