// Reads its input as a window resource in the text form against the window
// schema of the framework's tests and builds the window from it: the window,
// interface and control readers, fonts, bitmaps, labels and the makers'
// lists. The window is built, not created.
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/app/XiApplication.h"
#include "framework/resdef/XiResWindow.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "fuzz/FuzzHost.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::StartOffscreenHost("KrResWindowFuzz");
  new XiApplication();
  resdeftest::InstallResourceServices();
  ClearResClassFactories();
  RegisterControlKinds();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text form is read up to a first zero byte, as a C text would be.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const XiError sink(new resdeftest::RecordingSink());
  const XiResource resource = resdeftest::ReadText(text.c_str(), sink);
  const XiResWindow window = BuildResWindowFrom(*resource);
  (void)window;
  return 0;
}
