/*
 * Carries the wizard from page to page and passes what happens on a page to the plug-in. A click
 * reaches Click, which first sends the plug-in its command and then lets ShowStandardPage build
 * the neighbouring page, whose WM_INITDIALOG goes out from ReplacePage. While the plug-in handles
 * a message, it asks for variables through the table's static functions, which find the host
 * through the current pointer.
 */
#include "installer/host/SetupHost.h"

#include <QLayout>

#include <array>

namespace {

SetupHost* current = nullptr;

} // namespace

SetupHost::SetupHost(QWidget* pageArea) : pageArea_(pageArea) { current = this; }

SetupHost::~SetupHost() {
  if (current == this)
    current = nullptr;
  // Pages made without an area have no parent to free them. Deleting them here, before the members
  // go, lets their destroyed signals still reach windows_.
  delete page_.data();
  delete leftPage_.data();
}

SetupHost* SetupHost::Current() { return current; }

const SetupFunction* SetupHost::InterfaceTable() {
  static const std::array<SetupFunction, kUsedSlotCount> table = [] {
    std::array<SetupFunction, kUsedSlotCount> entries{};
    entries[kHasValueSlot] = reinterpret_cast<SetupFunction>(&SetupHost::VariableHasValue);
    entries[kValueSlot] = reinterpret_cast<SetupFunction>(&SetupHost::VariableValue);
    return entries;
  }();
  return table.data();
}

int32_t WINAPI SetupHost::VariableHasValue(const char* name) {
  if (!current || !name)
    return 0;
  return current->variables_.value(QByteArray(name)).isEmpty() ? 0 : 1;
}

int32_t WINAPI SetupHost::VariableValue(const char* name) {
  if (!current || !name)
    return 0;
  bool ok = false;
  // " 12 " gives 12, while "1x" and "2147483648", which is out of range, give 0.
  int32_t value = current->variables_.value(QByteArray(name)).trimmed().toInt(&ok);
  return ok ? value : 0;
}

void SetupHost::SetVariable(const QByteArray& name, const QByteArray& value) {
  variables_.insert(name, value);
}

void SetupHost::RemoveVariable(const QByteArray& name) { variables_.remove(name); }

bool SetupHost::LoadPlugin(const QString& path, QString* error) {
  if (!library_.Load(path, error))
    return false;
  if (library_.AdvancedEntry()(InterfaceTable()) == 1)
    return true;
  if (error)
    *error = QStringLiteral("%1 refused the interface table").arg(path);
  library_.Unload();
  return false;
}

WizardPage* SetupHost::ShowPage(const PageLayout& layout) {
  // Off the wizard, a click on "Next >" or "< Back" reaches the plug-in but leaves the page in
  // place.
  onWizard_ = false;
  ReplacePage(layout);
  return page_;
}

void SetupHost::ReplacePage(const PageLayout& layout) {
  delete leftPage_.data();
  leftPage_ = page_;
  if (leftPage_)
    leftPage_->hide();
  page_ = new WizardPage(layout, [this](int controlId) { Click(controlId); }, pageArea_);
  if (pageArea_ && pageArea_->layout())
    pageArea_->layout()->addWidget(page_);
  // A child added to a parent already on screen stays hidden until it is shown.
  if (pageArea_)
    page_->show();
  (void)SendMessage(WM_INITDIALOG, 0, 0);  // the host's page needs no answer from the plug-in
}

int32_t SetupHost::SendMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
  OnMessageFunction onMessage = library_.OnMessage();
  if (!onMessage || !page_)
    return 0;
  return onMessage(PageHandle(), message, wParam, lParam, page_->PageId());
}

void SetupHost::Click(int controlId) {
  QWidget* widget = page_ ? page_->Control(controlId) : nullptr;
  // The id has only the low 16 bits of wParam, so a larger one would spill into the notification
  // code.
  if (!widget || controlId < 0 || controlId > 0xFFFF)
    return;
  // Handles are small numbers, so the control's handle fits the 32-bit second parameter.
  HWND control = windows_.HandleOf(widget);
  auto handle = static_cast<uint32_t>(reinterpret_cast<quintptr>(control));
  (void)SendMessage(WM_COMMAND, (BN_CLICKED << 16) | static_cast<uint32_t>(controlId), handle);

  if (!onWizard_)
    return;
  if (controlId == kNextControl)
    ShowStandardPage(wizardIndex_ + 1);
  else if (controlId == kBackControl && wizardIndex_ > 0)
    ShowStandardPage(wizardIndex_ - 1);
}

void SetupHost::StartWizard() { ShowStandardPage(0); }

void SetupHost::ShowStandardPage(size_t index) {
  // "Next >" on the last of the three pages asks for index 3: the handler runs, and the page and
  // wizardIndex_ stay as they are.
  if (index >= wizard_.size()) {
    if (finished_)
      finished_();
    return;
  }
  wizardIndex_ = index;
  onWizard_ = true;
  ReplacePage(wizard_[index]);
}
