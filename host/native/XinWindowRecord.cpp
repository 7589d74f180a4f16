#include "host/native/XinWindowRecord.h"

#include <QVariant>

#include <unordered_set>

namespace {
// The user-data word of a host widget: the window record it carries.
constexpr char kRecordProperty[] = "xinWindowRecord";

//! Every record not yet freed, so that a record kept by a font can be checked.
std::unordered_set<const XinWindow*>& LiveRecords() {
  static std::unordered_set<const XinWindow*> records;
  return records;
}
} // namespace

bool XinWindowRecordAlive(const XinWindow* window) {
  return window && LiveRecords().count(window) != 0;
}

int32_t XinDefinitionKindFor(XinNativeKind kind) {
  switch (kind) {
  case XinNativeKind::Main:
    return XinDefMain;
  case XinNativeKind::PushButton:
    return XinDefPushButton;
  case XinNativeKind::RadioButton:
    return XinDefRadioButton;
  case XinNativeKind::CheckBox:
    return XinDefCheckBox;
  case XinNativeKind::Animation:
    return XinDefAnimation;
  case XinNativeKind::ActiveX:
    return XinDefActiveX;
  default:
    return XinDefDocument;
  }
}

XinWindow* XinWindowRecordCreate(XinNativeKind kind, QWidget* host) {
  auto* window = new XinWindow;
  window->kind = kind;
  window->definition_kind = XinDefinitionKindFor(kind);
  window->host = host;
  window->in_creation = kind == XinNativeKind::MdiChild || kind == XinNativeKind::DockBar ||
                        kind == XinNativeKind::Child || kind == XinNativeKind::DockView;
  LiveRecords().insert(window);
  return window;
}

void XinWindowRecordDestroy(XinWindow* window) {
  LiveRecords().erase(window);
  delete window;
}

XinWindow* XinWindowRecordOf(const QWidget* widget) {
  if (!widget)
    return nullptr;
  QVariant value = widget->property(kRecordProperty);
  if (!value.isValid())
    return nullptr;
  // A widget may outlive its window's record (the main frame's record goes with the frame's exit,
  // before the framework's windows close): a freed record is not read.
  auto* window = static_cast<XinWindow*>(value.value<void*>());
  return XinWindowRecordAlive(window) && window->tag == kXinWindowTag ? window : nullptr;
}

void XinWindowRecordStore(QWidget* widget, XinWindow* window) {
  if (widget)
    widget->setProperty(kRecordProperty, window ? QVariant::fromValue<void*>(window) : QVariant());
}
