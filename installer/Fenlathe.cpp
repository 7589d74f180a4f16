#include "installer/Fenlathe.h"

#include <array>
#include <span>

namespace {

//! The setup program's table; written by AdvancedEntry, only read afterwards, never freed.
const SetupFunction* interfaceTable = nullptr;

constexpr std::array<int, 3> kCopyGroup = {67, 68, 63};
constexpr std::array<int, 7> kServerGroup = {60, 62, 69, 70, 71, 72, 66};
constexpr std::array<int, 3> kClientControls = {63, 61, 65};

constexpr int kCreateNewButton = 64;
constexpr int kCopyButton = 65;
constexpr int kInstallMsdeButton = 61;
constexpr int kExistingServerButton = 73;
constexpr int kNextButton = 1;
constexpr int kSourcePathControl = 58;

//! The page's dialog and the table's two variable entries, for the handling of one message.
class PageMessage {
public:
  PageMessage(HWND dialog, InstallVariableFunction hasValue, InstallVariableFunction value)
      : dialog_(dialog), hasValue_(hasValue), value_(value) {}

  bool HasValue(const char* name) const { return hasValue_(name) != 0; }
  bool ValueIs(const char* name, int32_t expected) const { return value_(name) == expected; }

  void Enable(int controlId, bool enable) const {
    HWND control = GetDlgItem(dialog_, controlId);
    // A control the page does not have is skipped rather than handed on as a null window.
    if (!control)
      return;
    (void)EnableWindow(control, enable ? 1 : 0);  // the previous state is of no interest
  }

  void Show(std::span<const int> controlIds, bool show) const {
    for (int controlId : controlIds) {
      HWND control = GetDlgItem(dialog_, controlId);
      if (!control)
        continue;
      (void)ShowWindow(control, show ? SW_SHOW : SW_HIDE);  // the previous state is of no interest
    }
  }

  void Warn(const char* text) const {
    (void)MessageBoxA(dialog_, text, "Message", MB_OK);  // the box has one button: nothing to ask
  }

private:
  HWND dialog_;
  InstallVariableFunction hasValue_;
  InstallVariableFunction value_;
};

//! The id of the button clicked, or -1 when the message is not a button click.
int ClickedControl(uint32_t message, uint32_t wParam) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
    return -1;
  return static_cast<int>(LOWORD(wParam));
}

void InitDatabasePage(const PageMessage& page) {
  if (page.ValueIs("<TessmoorExists>", 1))
    page.Enable(kCreateNewButton, false);
  if (page.ValueIs("<MSDEExists>", 1))
    page.Enable(kInstallMsdeButton, false);
  if (page.ValueIs("<CopyDB>", 0))
    page.Show(kCopyGroup, false);
  if (page.ValueIs("<InstallSQLServer>", 1) || page.ValueIs("<ExistingSQLDriver>", 0))
    page.Show(kServerGroup, false);
  if (page.ValueIs("<CreateDB>", 1) && page.ValueIs("<ExistingSQLDriver>", 1))
    page.Show(kServerGroup, true);
}

void OnDatabaseCommand(const PageMessage& page, int controlId) {
  switch (controlId) {
  case kCopyButton:
    if (page.ValueIs("<CopyDB>", 1))
      page.Show(kCopyGroup, true);
    return;
  case kCreateNewButton:
    if (page.ValueIs("<CopyDB>", 0))
      page.Show(kCopyGroup, false);
    return;
  case kExistingServerButton:
    page.Show(kServerGroup, true);
    return;
  case kInstallMsdeButton:
    page.Show(kServerGroup, false);
    return;
  case kNextButton:
    if (page.ValueIs("<CreateNewDb>", 0) && !page.HasValue("<CopyDbFile>"))
      page.Warn("Please enter the database file to copy/attach");
    return;
  default:
    return;
  }
}

void OnDatabasePage(const PageMessage& page, uint32_t message, uint32_t wParam) {
  if (message == WM_INITDIALOG) {
    InitDatabasePage(page);
    return;
  }
  int controlId = ClickedControl(message, wParam);
  if (controlId >= 0)
    OnDatabaseCommand(page, controlId);
}

void OnSourcePage(const PageMessage& page, uint32_t message) {
  if (message == WM_INITDIALOG && page.HasValue("<SESourcePath>"))
    page.Enable(kSourcePathControl, true);
}

void OnSetupTypePage(const PageMessage& page, uint32_t message) {
  if (message != WM_INITDIALOG)
    return;
  if (page.ValueIs("<Server>", 1) || page.ValueIs("<SUVersion>", 1)) {
    page.Show(kClientControls, false);
    return;
  }
  if (page.ValueIs("<Client>", 1))
    page.Show(kClientControls, true);
}

} // namespace

int32_t WINAPI AdvancedEntry(const SetupFunction* table) {
  interfaceTable = table;
  return table ? 1 : 0;
}

int32_t WINAPI OnMessage(HWND dialog, uint32_t message, uint32_t wParam, uint32_t lParam,
                         int32_t page) {
  // Without a table, or with a table lacking either entry, no variable can be read.
  if (!interfaceTable)
    return 0;
  auto hasValue = reinterpret_cast<InstallVariableFunction>(interfaceTable[kHasValueSlot]);
  auto value = reinterpret_cast<InstallVariableFunction>(interfaceTable[kValueSlot]);
  if (!hasValue || !value)
    return 0;

  PageMessage context(dialog, hasValue, value);
  switch (page) {
  case kDatabasePage:
    OnDatabasePage(context, message, wParam);
    break;
  case kSourcePage:
    OnSourcePage(context, message);
    break;
  case kSetupTypePage:
    OnSetupTypePage(context, message);
    break;
  default:
    break;
  }
  return 0;
}
