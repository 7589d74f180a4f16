// The application definition (the project's "Application" resource) and the
// framework's begin operation that opens the first window it names.
#include "client/browser/XiBrApplication.h"

#include "framework/resdef/XiResWindow.h"

namespace {

// Elements of the application definition.
constexpr int32_t kMenuBarId = 3011;
constexpr int32_t kTitleId = 3062;
constexpr int32_t kExitQuestionId = 3073;
constexpr int32_t kWindowCloseQuestionId = 3775;
constexpr int32_t kFirstWindowId = 3488;
constexpr int32_t kFrameOptionId = 3075;

} // namespace

bool XiBrApplication::ReadApplicationProperty(XiResource& reader) {
  switch (reader->GetPropertyId()) {
  case kMenuBarId: menuBarName = reader->GetName(); return true;
  case kTitleId: title = reader->GetString(); return true;
  case kExitQuestionId: exitQuestion = reader->GetString(); return true;
  case kWindowCloseQuestionId: windowCloseQuestion = reader->GetString(); return true;
  case kFirstWindowId:
    firstWindowName = reader->GetName();
    paintBackground = 1;
    return true;
  case kFrameOptionId: frameOption = reader->GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

bool XiBrApplication::Begin() {
  EnterErrorScope();
  bool begun = XiApplication::OnTaskCreate();
  if (begun && mainProject && !firstWindowName.IsEmpty()) {
    const XiResProject project = FindProjectForName(firstWindowName);
    XiResWindow window = BuildResWindow(*project, firstWindowName);
    // The definition leaves the parent empty: the window opens in the main window.
    if (window && window->CreateWindow())
      firstWindow_ = window;
  }
  if (begun)
    Refresh();
  begun = FlushCollectedErrors() && begun;
  LeaveErrorScope();
  return begun;
}
