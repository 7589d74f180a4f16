#include "installer/host/HostWindows.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringDecoder>

namespace {

HostWindows* current = nullptr;

//! The text of the "A" functions is in the Windows ANSI code page.
QString FromAnsi(const char* text) {
  if (!text)
    return {};
  QStringDecoder decoder("windows-1252");
  if (!decoder.isValid())
    return QString::fromLatin1(text);
  return decoder(QByteArrayView(text));
}

} // namespace

HostWindows::HostWindows() { current = this; }

HostWindows::~HostWindows() {
  if (current == this)
    current = nullptr;
}

HostWindows* HostWindows::Current() { return current; }

HWND HostWindows::HandleOf(QWidget* widget) {
  if (!widget)
    return nullptr;
  auto found = handles_.constFind(widget);
  if (found != handles_.constEnd())
    return reinterpret_cast<HWND>(found.value());

  quintptr handle = nextHandle_++;
  widgets_.insert(handle, widget);
  handles_.insert(widget, handle);
  // A new widget may later take a destroyed one's address, so both entries go with the widget.
  QObject::connect(widget, &QObject::destroyed, &signalContext_, [this, widget, handle] {
    widgets_.remove(handle);
    handles_.remove(widget);
  });
  return reinterpret_cast<HWND>(handle);
}

QWidget* HostWindows::WidgetOf(HWND handle) const {
  return widgets_.value(reinterpret_cast<quintptr>(handle)).data();
}

void HostWindows::ClearRecords() {
  calls_.clear();
  messageBoxes_.clear();
}

int HostWindows::ControlIdOf(const QWidget* widget) {
  bool ok = false;
  int id = widget->property(kControlIdProperty).toInt(&ok);
  return ok ? id : -1;
}

HWND HostWindows::ControlOf(HWND dialog, int controlId) {
  QWidget* dialogWidget = WidgetOf(dialog);
  if (!dialogWidget)
    return nullptr;
  const auto children = dialogWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    if (ControlIdOf(child) == controlId)
      return HandleOf(child);
  }
  return nullptr;
}

BOOL HostWindows::Enable(HWND window, BOOL enable) {
  QWidget* widget = WidgetOf(window);
  if (!widget)
    return 0;
  bool wasDisabled = widget->testAttribute(Qt::WA_Disabled);
  widget->setEnabled(enable != 0);
  calls_.push_back({WindowCall::Function::Enable, ControlIdOf(widget), enable != 0});
  return wasDisabled ? 1 : 0;
}

BOOL HostWindows::Show(HWND window, int command) {
  QWidget* widget = WidgetOf(window);
  if (!widget || (command != SW_SHOW && command != SW_HIDE))
    return 0;
  bool wasVisible = !widget->isHidden();
  widget->setVisible(command == SW_SHOW);
  calls_.push_back({WindowCall::Function::Show, ControlIdOf(widget), command == SW_SHOW});
  return wasVisible ? 1 : 0;
}

int HostWindows::ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  QWidget* ownerWidget = WidgetOf(owner);
  QString message = FromAnsi(text);
  QString title = FromAnsi(caption);
  if (recordMessageBoxes_) {
    messageBoxes_.push_back({message, title, type, ownerWidget != nullptr});
    return IDOK;
  }
  // The plug-in asks only for a box with one OK button, so every box is shown as one.
  // On the heap, held by a guard: an owner destroyed while the box is up takes
  // the box with it, which a box on this stack would then free a second time.
  const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::Ok, ownerWidget);
  (void)box->exec();  // one button: the answer is always OK
  delete box.data();
  return IDOK;
}

extern "C" {

HWND WINAPI GetDlgItem(HWND dialog, int controlId) {
  HostWindows* windows = HostWindows::Current();
  return windows ? windows->ControlOf(dialog, controlId) : nullptr;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  HostWindows* windows = HostWindows::Current();
  return windows ? windows->Enable(window, enable) : 0;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
  HostWindows* windows = HostWindows::Current();
  return windows ? windows->Show(window, command) : 0;
}

int WINAPI MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  HostWindows* windows = HostWindows::Current();
  return windows ? windows->ShowMessageBox(owner, text, caption, type) : 0;
}

}
