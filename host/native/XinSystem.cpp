#include "host/native/XinSystem.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XIDC.h"
#include "host/frame/XinHostWindows.h"
#include "host/media/CXinAnimateWindow.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinWindowRecord.h"
#include "host/services/XinFiles.h"

#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QPalette>
#include <QProcess>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

int32_t Pack(const QColor& colour) {
  return int32_t((uint32_t(colour.red()) << 16) | (uint32_t(colour.green()) << 8) | uint32_t(colour.blue()));
}

//! The one sound player process, and whether it repeats.
struct Sound {
  std::unique_ptr<QProcess> player;
  QString file;
  bool repeat = false;
};

Sound& Player() {
  static Sound sound;
  return sound;
}

void StartPlayer() {
  Sound& sound = Player();
  sound.player = std::make_unique<QProcess>();
  QProcess* player = sound.player.get();
  QObject::connect(player, &QProcess::finished, player, [player] {
    // A repeated sound starts again until stopped.
    if (Player().repeat && Player().player.get() == player)
      player->start(QStringLiteral("aplay"), {QStringLiteral("-q"), Player().file});
  });
  player->start(QStringLiteral("aplay"), {QStringLiteral("-q"), sound.file});
}

CXinMDIClient* MdiClient() {
  CMainFrame* frame = XinHost().main_frame.data();
  return frame ? frame->MdiClient() : nullptr;
}

//! The window record of an MDI subwindow's client.
XinWindow* RecordOf(QMdiSubWindow* sub) {
  return sub ? XinWindowRecordOf(sub->widget()) : nullptr;
}

//! Walks the document windows from the active one, activating the next each time.
template <class Step>
void WalkDocuments(Step step) {
  CXinMDIClient* mdi = MdiClient();
  if (!mdi)
    return;
  QMdiSubWindow* first = mdi->activeSubWindow();
  XinWindow* record = RecordOf(first);
  if (!record || (record->kind != XinNativeKind::MdiChild && record->kind != XinNativeKind::DockView))
    return;
  QMdiSubWindow* current = first;
  const int count = int(mdi->subWindowList().size());
  for (int visited = 0; current && visited < count; ++visited) {
    step(current);
    mdi->activateNextSubWindow();
    current = mdi->activeSubWindow();
    if (current == first)
      break;
  }
}

} // namespace

int32_t XinColorSystemGet(int32_t index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
  case 0: return Pack(palette.color(QPalette::Active, QPalette::Mid));
  case 1: return Pack(palette.color(QPalette::Active, QPalette::Base));
  case 2: return Pack(palette.color(QPalette::Active, QPalette::Button));
  case 3: return Pack(palette.color(QPalette::Active, QPalette::Light));
  case 4: return Pack(palette.color(QPalette::Active, QPalette::Dark));
  case 5: return Pack(palette.color(QPalette::Active, QPalette::Shadow));
  case 6: return Pack(palette.color(QPalette::Disabled, QPalette::Text));
  case 7: return Pack(palette.color(QPalette::Active, QPalette::WindowText));
  case 8: return Pack(palette.color(QPalette::Active, QPalette::ButtonText));
  case 9: return Pack(palette.color(QPalette::Active, QPalette::Midlight));
  case 10: return Pack(palette.color(QPalette::Active, QPalette::Highlight));
  case 11: return Pack(palette.color(QPalette::Inactive, QPalette::Highlight));
  case 12: return Pack(palette.color(QPalette::Active, QPalette::HighlightedText));
  case 13: return Pack(palette.color(QPalette::Inactive, QPalette::HighlightedText));
  case 14: return Pack(palette.color(QPalette::Active, QPalette::Highlight).lighter(150));
  default: return 0;
  }
}

void XinButtonColorSet(XinWindow* window, int32_t which, int32_t color) {
  if (!window || !window->host)
    return;
  QWidget* button = window->host;
  QPalette palette = button->palette();
  switch (window->kind) {
  case XinNativeKind::PushButton:
  case XinNativeKind::RadioButton:
  case XinNativeKind::CheckBox:
    break;
  default:
    return;
  }
  if (which == 0) {
    palette.setColor(QPalette::ButtonText, XinColorToQt(color));
    palette.setColor(QPalette::WindowText, XinColorToQt(color));
  } else if (which == 1) {
    palette.setColor(QPalette::Button, XinColorToQt(color));
    palette.setColor(QPalette::Window, XinColorToQt(color));
    if (window->kind == XinNativeKind::PushButton)
      static_cast<CXinPushButton*>(button)->has_back_color = true;
    else if (window->kind == XinNativeKind::RadioButton)
      static_cast<CXinRadioButton*>(button)->has_back_color = true;
    else
      static_cast<CXinCheckBox*>(button)->has_back_color = true;
  } else {
    return;
  }
  button->setPalette(palette);
}

void XinButtonCheckSet(XinWindow* window, int16_t checked) {
  if (!window || !window->host)
    return;
  if (window->kind != XinNativeKind::RadioButton && window->kind != XinNativeKind::CheckBox)
    return;
  auto* button = static_cast<QAbstractButton*>(window->host.data());
  // The application keeps radio groups itself: a radio button can be unchecked.
  const bool exclusive = button->autoExclusive();
  button->setAutoExclusive(false);
  button->setChecked(checked != 0);
  button->setAutoExclusive(exclusive);
}

void XinRadioButtonsCheck(XinWindow* selected, XinWindow** windows, int32_t count) {
  for (int32_t index = 0; windows && index < count; ++index)
    if (windows[index] && windows[index]->kind == XinNativeKind::RadioButton)
      XinButtonCheckSet(windows[index], 0);
  if (selected && selected->kind == XinNativeKind::RadioButton)
    XinButtonCheckSet(selected, 1);
}

void XinSoundPlay(const char* file, int16_t repeat) {
  if (!file)
    return;
  char* located = XinFileLocate(file, 1);
  if (!located)
    return;
  XinSoundStop();
  Player().file = QString::fromLocal8Bit(located);
  XinMemoryFree(located);
  Player().repeat = repeat != 0;
  StartPlayer();
}

void XinSoundStop() {
  Sound& sound = Player();
  sound.repeat = false;
  if (!sound.player)
    return;
  sound.player->kill();
  sound.player->waitForFinished(1000);
  sound.player.reset();
}

bool XinSoundPlaying() {
  return Player().player && Player().player->state() != QProcess::NotRunning;
}

bool XinAviHeaderRead(const char* bytes, int64_t size, int32_t* width, int32_t* height) {
  XinAviClip clip;
  if (!XinAviClipRead(bytes, size, &clip))
    return false;
  if (width)
    *width = clip.width;
  if (height)
    *height = clip.height;
  return true;
}

int32_t XinAviSizeGet(const char* file, int32_t* width, int32_t* height) {
  QFile avi(QString::fromLocal8Bit(file ? file : ""));
  if (!file || !avi.open(QIODevice::ReadOnly))
    return kXinAviErrorFileOpen;
  const QByteArray head = avi.read(256);
  return XinAviHeaderRead(head.constData(), head.size(), width, height) ? 0 : kXinAviErrorBadFormat;
}

namespace {
CXinAnimateWindow* AnimationOf(XinWindow* window) {
  if (!window || !XinWindowRecordAlive(window) || window->kind != XinNativeKind::Animation)
    return nullptr;
  return static_cast<CXinAnimateWindow*>(window->host.data());
}
} // namespace

void XinAnimationPlay(XinWindow* window, int16_t repeat, const char* file) {
  CXinAnimateWindow* animation = AnimationOf(window);
  if (!animation)
    return;
  if (file)
    (void)animation->Open(file); // a file that does not open was reported; nothing plays
  if (animation->Opened())
    animation->Play(repeat != 0);
}

void XinAnimationStop(XinWindow* window) {
  if (CXinAnimateWindow* animation = AnimationOf(window))
    animation->Stop();
}

namespace {

//! The MDI area's windows that are shown and not minimised, in the order given.
QList<QMdiSubWindow*> ArrangedWindows(CXinMDIClient& mdi, QMdiArea::WindowOrder order) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : mdi.subWindowList(order))
    if (sub->isVisible() && !sub->isMinimized())
      windows.append(sub);
  return windows;
}

//! Puts a document window where an arrangement places it, shown in its normal state.
void Arrange(QMdiSubWindow& sub, const QRect& place) {
  sub.showNormal();
  XinMdiFramePlace(sub, place);
}

} // namespace

void XinMdiCascade() {
  CXinMDIClient* mdi = MdiClient();
  if (!mdi)
    return;
  const QList<QMdiSubWindow*> windows = ArrangedWindows(*mdi, QMdiArea::StackingOrder);
  if (windows.isEmpty())
    return;
  // As the system cascades: each window a title bar lower and further right than the one below
  // it, all of one size, the area less the steps of a third of its height, so that the steps
  // start again at the corner rather than push the windows out of the area.
  const QRect area = mdi->viewport()->rect();
  const int step = std::max(16, mdi->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()));
  const int steps = std::max(1, area.height() / (3 * step));
  const QSize size(std::max(area.width() - steps * step, step), std::max(area.height() - steps * step, step));
  for (int index = 0; index < int(windows.size()); ++index) {
    QMdiSubWindow* sub = windows[index];
    const int at = step * (index % (steps + 1));
    Arrange(*sub, QRect(QPoint(at, at), size.boundedTo(sub->maximumSize())));
  }
}

void XinMdiTile(int16_t horizontal) {
  CXinMDIClient* mdi = MdiClient();
  if (!mdi)
    return;
  const QList<QMdiSubWindow*> windows = ArrangedWindows(*mdi, QMdiArea::CreationOrder);
  if (windows.isEmpty())
    return;
  // As the system tiles: the windows fill the area in lines, as many lines as the square root of
  // their number (one line for up to three), the later lines taking one window more when they do not
  // share out evenly. Horizontal tiling makes the lines columns of windows one above the other;
  // vertical tiling makes them rows of windows side by side. Many windows so stay usable.
  const QRect area = mdi->viewport()->rect();
  const int count = int(windows.size());
  const int lines = std::max(1, int(std::sqrt(double(count))));
  const int across = horizontal ? area.width() : area.height(), along = horizontal ? area.height() : area.width();
  int index = 0;
  for (int line = 0; line < lines; ++line) {
    const int inLine = count / lines + (line >= lines - count % lines ? 1 : 0);
    const int from = across * line / lines, to = across * (line + 1) / lines;
    for (int place = 0; place < inLine; ++place, ++index) {
      const int start = along * place / inLine, end = along * (place + 1) / inLine;
      Arrange(*windows[index], horizontal ? QRect(from, start, to - from, end - start)
                                          : QRect(start, from, end - start, to - from));
    }
  }
}

void XinMdiArrangeIcons() {
  // The MDI area keeps its minimised windows in a row of its own.
}

void XinMdiMinimizeAll() {
  WalkDocuments([](QMdiSubWindow* sub) {
    XinWindow* record = RecordOf(sub);
    if (record && record->minimize_box)
      sub->showMinimized();
  });
}

void XinMdiRestoreAll() {
  WalkDocuments([](QMdiSubWindow* sub) { sub->showNormal(); });
}

XinDispatch* XinActiveXDispatchGet(XinWindow*) {
  // No ActiveX window is ever made on this platform (no control class registers), so none has an interface.
  return nullptr;
}
