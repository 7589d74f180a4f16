/*
 * Connects the native layer's task window to the application object and supplies default behaviour
 * that subclasses override. The constructor enters the object in the process-wide state, and
 * PrepareSystemSetup puts TaskWindowEvent into the start-up record. Native events then run through
 * it to HandleTaskEvent, which calls the matching virtual hook and, depending on the event and
 * taskWindowXi_, passes the event on to xi_event. Closing, the quit command and a session-end
 * question go through QueryQuit. The window iterator at the end walks the chain that starts in the
 * same shared state.
 */
#include "framework/app/XiApplication.h"

#include "framework/app/XiFrameworkState.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiEventRecords.h"
#include "host/menus/XinToolBars.h"
#include "host/native/XinApp.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinModal.h"
#include "host/native/XinNativeWindows.h"
#include "host/services/XinDialogs.h"
#include "host/services/XinFileDialogs.h"
#include "host/services/XinHelp.h"
#include "xi/XiEvent.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kQuitCommand = 32009;
constexpr int32_t kFittingFailed = 18099;
constexpr int32_t kDefaultFamily = 3;
constexpr int32_t kDefaultSize = 9;

//! The text of a printf format in the dialog buffer (cut at its size).
void Format(char (&buffer)[XiApplication::kDialogBufferSize], const char* format, va_list arguments) {
  // The output is terminated even when cut: a text of 4000 characters keeps its first 3199.
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
}

//! A font's line height on the main window: ascent + descent + leading + 6 pixels.
int32_t LineHeight(const XiFont& font) {
  int32_t leading = 0, ascent = 0, descent = 0, width = 0;
  xi_font_measure(font, &leading, &ascent, &descent, &width);
  return ascent + descent + leading + 6;
}

int32_t AverageWidth(const XiFont& font) {
  int32_t leading = 0, ascent = 0, descent = 0, width = 0;
  xi_font_measure(font, &leading, &ascent, &descent, &width);
  return width;
}

} // namespace

XiFrameworkState& XiFramework() {
  // Built on the first call, so it is ready for whichever code asks first.
  static XiFrameworkState state;
  return state;
}

// Leaves the application pointer in place. The timer id is merely zeroed; no timer is stopped
// here.
void XiFrameworkReset() {
  XiFrameworkState& state = XiFramework();
  state.creationQueue.clear();
  state.pendingWindow = XiWindow();
  state.trackingWindow = XiWindow();
  state.mouseRestTimer = 0;
  state.taskWindow = XiWindow();
  XiCellFont() = XiFont();
  XiStatusText() = XiString();
  // Unlink from the front, so no window's destructor walks a chain that is going.
  XiWindow window = state.firstWindow;
  // The local handle still holds the first window, so the chain head is already empty if releasing
  // that handle at the closing brace destroys the window.
  state.firstWindow = XiWindow();
  (void)window;
}

XiApplication::XiApplication() {
  // A later application object would take this place, which is why the destructor compares before
  // clearing it.
  XiFramework().application = this;
  xi_pref_system_init();
  xi_set_pref(XI_PREF_3D_LOOK, 1);
  xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
  XiFont font;
  XiFont::Get(&font, kDefaultFamily, kDefaultSize, 0, 0, 0);
  xi_font_default_set(font);
}

XiApplication::~XiApplication() {
  // Still set when OnTaskCreate never ran to free it.
  if (startupTitle_)
    XiTreeFree(startupTitle_);
  if (XiFramework().application == this)
    XiFramework().application = nullptr;
}

XiApplication* XiApplication::Instance() {
  return XiFramework().application;
}

void XiApplication::PrepareSystemSetup(XinSystemSetup* setup, const XiString& title,
                                       const XiProjectSettings& settings, bool flag) {
  if (startupTitle_)
    XiTreeFree(startupTitle_);
  // A null title becomes an empty text. This copy is freed by OnTaskCreate, by another call of
  // this method or by the destructor.
  startupTitle_ = xi_tree_strdup(settings.title ? settings.title : "", nullptr);
  setup->title = startupTitle_;
  setupRecord_ = setup;
  applicationName_ = title; // the record points into it for the process's life
  setup->app_name = applicationName_.GetText();
  setup->window_menu = settings.firstFlag;
  setup->workbook_mode = settings.secondFlag;
  setup->single_instance = flag ? 1 : 0;
  // The record's fourth flag is the application's set-up flag: nothing reads
  // the host's hosted mark once the client has started.
  setup->hosted = setupFlag_;
  setup->event_handler = &XiApplication::TaskWindowEvent;
  (void)settings.menu; // the host builds the main menu bar from the project itself
  // Without a program argument the path and directory stay as they were.
  if (setup->argc < 1 || !setup->argv || !setup->argv[0])
    return;
  programPath_ = XiString(setup->argv[0]);
  const char* path = programPath_.GetText();
  const char* separator = nullptr;
  // Finds the last separator of the three kinds: "C:\app\run.exe" gives the directory "C:\app",
  // while a bare "run.exe" has none and is stored whole.
  for (const char* at = path; *at; ++at)
    if (*at == '/' || *at == '\\' || *at == ':')
      separator = at;
  programDirectory_ = separator ? XiString(std::string(path, size_t(separator - path)).c_str()) : programPath_;
}

void XiApplication::TaskWindowEvent(XinWindow* window, XinEvent* event) {
  // Events that arrive while no application object exists are dropped.
  if (XiApplication* application = Instance())
    application->HandleTaskEvent(window, *event);
}

void XiApplication::HandleTaskEvent(XinWindow* window, XinEvent& event) {
  // Runs ahead of the switch, so an override also sees events that are refused or not forwarded
  // below.
  OnTaskEvent(window, event);
  auto toXi = [this, window, &event] {
    if (taskWindowXi_)
      xi_event(window, &event);
  };
  switch (event.type) {
  case XinEventCreate: (void)OnTaskCreate(); return;
  case XinEventDestroy:
    // The interface layer gets the event first, because OnTaskDestroy then drops the cell font and
    // the default font.
    toXi();
    OnTaskDestroy();
    return;
  case XinEventFocus: OnTaskFocus(event.focus.active != 0); return;
  case XinEventMove: {
    XiMoveEvent move{event.move.x, event.move.y};
    OnTaskMove(move);
    toXi();
    return;
  }
  case XinEventSize: {
    XiSizeEvent size{event.size.width, event.size.height, uint8_t(event.size.minimized),
                     uint8_t(event.size.maximized)};
    OnTaskSize(size);
    toXi();
    return;
  }
  case XinEventUpdate: {
    XiUpdateEvent update{XiRect(event.update.top, event.update.left, event.update.bottom, event.update.right)};
    OnTaskUpdate(update);
    toXi();
    return;
  }
  case XinEventClose:
    // While a modal dialog is up the close is refused before QueryQuit can start closing windows.
    if (XinModalActive()) {
      XinBeep();
      return;
    }
    if (QueryQuit())
      XinWindowDestroy(window);
    return;
  case XinEventChar: {
    XiCharEvent character{event.key.key, uint8_t(event.key.shift), uint8_t(event.key.control),
                          uint8_t(event.key.alt), 0};
    // A false answer from the hook consumes the character.
    if (OnTaskChar(character))
      toXi();
    return;
  }
  case XinEventMenuCommand: {
    // With an XI task window the command goes to the interface layer, and OnMenuCommand is not
    // called from here.
    if (taskWindowXi_) {
      xi_event(window, &event);
      return;
    }
    XiMenuEvent menu{event.command.command, uint8_t(event.command.shift), uint8_t(event.command.control)};
    OnMenuCommand(menu);
    return;
  }
  case XinEventTimer: {
    XiTimerEvent timer{event.timer.id};
    OnTaskTimer(timer);
    return;
  }
  case XinEventQuery:
    // Ask 1 is a question, and consent is given only when QueryQuit agrees; ask 0 quits without
    // asking again.
    if (event.query.ask == 1) {
      if (QueryQuit())
        XinEndSessionAllow();
    } else if (event.query.ask == 0) {
      XinAppQuit();
    }
    return;
  case XinEventHelp: (void)XinHelpShow(XinMainWindowGet(), nullptr); return; // no answer to give
  case XinEventUser: OnMainUser(); return;
  case XinEventLinkClosed: OnMain38(); return;
  case XinEventLinkMessage: OnMain39(); return;
  // Unlike toXi, this forwards the event whatever taskWindowXi_ says.
  default: xi_event(window, &event); return;
  }
}

XiString XiApplication::GetApplicationName() {
  return XiString();
}

int16_t XiApplication::Ask(const char* first, const char* second, const char* third, const char* format, ...) {
  char buffer[kDialogBufferSize];
  va_list arguments;
  va_start(arguments, format);
  Format(buffer, format, arguments);
  va_end(arguments);
  // The finished text is passed through "%s", so a percent sign in it is not read as a format
  // again. ShowError and ShowNote do the same.
  return XinDialogAsk(first, second, third, "%s", buffer);
}

void XiApplication::ShowError(const char* format, ...) {
  char buffer[kDialogBufferSize];
  va_list arguments;
  va_start(arguments, format);
  Format(buffer, format, arguments);
  va_end(arguments);
  XinDialogError("%s", buffer);
}

int16_t XiApplication::ChooseFile(const char* title, XinFileSpec* file, int16_t save) {
  return XinDialogFile(title, file, save);
}

int16_t XiApplication::ChooseFolder(const char* title, XinFileSpec* file) {
  return XinDialogFolder(title, file);
}

void XiApplication::ShowNote(const char* format, ...) {
  char buffer[kDialogBufferSize];
  va_list arguments;
  va_start(arguments, format);
  Format(buffer, format, arguments);
  va_end(arguments);
  XinDialogNote("%s", buffer);
}

char* XiApplication::Prompt(const char* message, char* buffer, int32_t size) {
  return XinDialogPrompt(message, buffer, size);
}

bool XiApplication::ChooseColor(int32_t color, int32_t* out) {
  return XinDialogColor(color, out) != 0;
}

void XiApplication::OnMenuCommand(XiMenuEvent& event) {
  // The tag is tested first, so other commands never start closing windows.
  if (event.tag == kQuitCommand && QueryQuit())
    XinAppQuit();
}

bool XiApplication::OnTaskCreate() {
  FitFontToDesignSize();
  if (startupTitle_) {
    // The host's dialogs take their caption from the record for the rest of
    // the run: it goes on pointing at a text that lives as long as the application.
    if (setupRecord_ && setupRecord_->title == startupTitle_)
      setupRecord_->title = applicationName_.GetText();
    // Freed after the record has been pointed elsewhere; the null below keeps the destructor from
    // freeing it again.
    XiTreeFree(startupTitle_);
    startupTitle_ = nullptr;
  }
  return true;
}

void XiApplication::FitFontToDesignSize() {
  // Without a design size the default font stays and the scale remains 1.0.
  if (designWidth_ == 0 && designHeight_ == 0)
    return;
  xi_init_once();
  XinWindow* main = XinMainWindowGet();
  XinRect screen{};
  XinWindowRectGet(XinScreenWindowGet(), &screen);
  XinRect client{}, outer{};
  XinWindowRectGet(main, &client);
  XinWindowOuterRectGet(main, &outer);
  // The screen height less what the window's frame takes: a 768-pixel screen with 30 pixels of
  // frame above the client area and 8 below leaves 730. The width is worked out the same way.
  const int32_t availableHeight = (screen.bottom - screen.top) - ((client.top - outer.top) + (outer.bottom - client.bottom));
  const int32_t availableWidth = (screen.right - screen.left) - ((client.left - outer.left) + (outer.right - client.right));
  XiFont before;
  XiFont::GetDefault(&before);
  if (!before)
    return;
  XiFont candidate = before;
  XiFont remembered;
  // Tries the default font and then one size smaller each round. It ends at the first font that
  // fits or at the lower limit, which the falling size must reach.
  for (;;) {
    XinWindowFontMap(main, candidate->GetNativeFont());
    const int32_t lineHeight = LineHeight(candidate);
    // At the limit the loop stops with the previous candidate still in remembered, so the smallest
    // font that passed this test is used even though it did not fit.
    if (lineHeight < 18 || candidate->GetSize() < 4) {
      XinError(kFittingFailed, 0, 0);
      break;
    }
    // Design sizes count 8 form units to a line: a line height of 22 and a design height of 240
    // need 22 * 240 / 8 = 660 pixels. A zero dimension is not checked.
    const bool heightFits = designHeight_ == 0 || lineHeight * designHeight_ / 8 <= availableHeight;
    const bool widthFits = designWidth_ == 0 || AverageWidth(candidate) * designWidth_ / 8 <= availableWidth;
    remembered = candidate;
    if (heightFits && widthFits)
      break;
    XiFont smaller;
    // A font that reports no family of its own is looked up again by the family it was requested
    // with.
    XiFont::Get(&smaller, candidate->GetFamily() ? candidate->GetFamily() : candidate->RequestedFamily(),
                candidate->GetSize() - 1, candidate->IsBold(), candidate->IsItalic(), candidate->IsUnderline());
    candidate = smaller;
  }
  // A first candidate that already fails keeps the font as it was.
  if (!remembered)
    return;
  // Going from size 9 down to 7 gives a scale of about 0.78.
  fontScale_ = double(remembered->GetSize()) / double(before->GetSize());
  xi_font_default_set(remembered);
}

void XiApplication::OnTaskDestroy() {
  XiCellFont() = XiFont();
  xi_font_default_clear();
}

void XiApplication::OnTaskFocus(bool) {}
void XiApplication::OnTaskSize(XiSizeEvent&) {}
void XiApplication::OnTaskMove(XiMoveEvent&) {}

bool XiApplication::OnTaskChar(XiCharEvent&) {
  // True lets HandleTaskEvent pass the character on.
  return true;
}

void XiApplication::OnTaskUpdate(XiUpdateEvent&) {}

bool XiApplication::QueryQuit() {
  // Saved before the windows are asked, so it is written even when one of them then refuses to
  // close.
  XinDockStateSave();
  return XiWindowImp::CloseAllWindows(XiFramework().taskWindow.Get());
}

void XiApplication::OnTaskTimer(XiTimerEvent&) {}
void XiApplication::OnMain38() {}
void XiApplication::OnMain39() {}
void XiApplication::OnInterfaceEvent(const XiHandle<XiWindowImp>&, XI_EVENT&) {}
void XiApplication::OnTaskEvent(XinWindow*, XinEvent&) {}
void XiApplication::OnMainUser() {}

void XiApplicationWindowIter::Init() {
  current_ = XiFramework().firstWindow;
}

bool XiApplicationWindowIter::IsFirst() const {
  return current_ && current_.Get() == XiFramework().firstWindow.Get();
}

bool XiApplicationWindowIter::IsLast() const {
  // An empty position counts as neither first nor last.
  return current_ && !current_->GetNextWindow();
}

bool XiApplicationWindowIter::First() {
  current_ = XiFramework().firstWindow;
  return static_cast<bool>(current_);
}

bool XiApplicationWindowIter::Last() {
  if (!current_)
    current_ = XiFramework().firstWindow;
  if (!current_)
    return false;
  // Walks on from the current window rather than from the head of the chain.
  while (current_->GetNextWindow())
    current_ = current_->GetNextWindow();
  return true;
}

bool XiApplicationWindowIter::Next() {
  // Stepping past the last window empties the position, and further calls stay there and answer
  // false.
  if (current_)
    current_ = XiHandle<XiWindowImp>(current_->GetNextWindow());
  return static_cast<bool>(current_);
}

bool XiApplicationWindowIter::Previous() {
  if (!current_)
    return Last();
  // Windows link forwards only, so the predecessor is found by searching from the head.
  for (XiWindowImp* window = XiFramework().firstWindow.Get(); window; window = window->GetNextWindow().Get())
    if (window->GetNextWindow().Get() == current_.Get()) {
      current_ = XiHandle<XiWindowImp>(window);
      return true;
    }
  // Reached at the first window, and also when the current window is no longer in the chain.
  current_ = XiHandle<XiWindowImp>();
  return false;
}

XiWindowImp* XiApplicationWindowIter::Current() const {
  return current_.Get();
}
