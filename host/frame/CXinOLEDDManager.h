// The drop target of a host window: drags that carry the program's private
// format ("KR Corvel Data") or text become the native drag events 28 enter,
// 29 over, 30 drop and 31 leave for the window's core, whose answers say
// whether a drop is welcome. Ctrl drags copy, Ctrl+Shift drags are refused,
// others move; a drag made with the right mouse button ends with a menu that
// asks whether to move or copy.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class QMimeData;
class XinWCore;

//! The commands of the right-button drop menu.
inline constexpr int32_t kXinDropCancel = 1000;
inline constexpr int32_t kXinDropMove = 1001;
inline constexpr int32_t kXinDropCopy = 1002;

class CXinOLEDDManager : public QObject {
public:
  explicit CXinOLEDDManager(XinWCore* core);
  ~CXinOLEDDManager() override;

  //! Takes drops on the window (its surface); false without a window.
  bool Register(QWidget* window);
  void Revoke();
  bool Registered() const { return window_ != nullptr; }
  //! Drops are refused while the switch is off.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

  //! The right-button drop menu (tests replace it): the chosen command, or 0.
  using DropMenu = int32_t (*)(QWidget* window, QPoint at);
  static void SetDropMenu(DropMenu menu);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  //! Hands one drag event to the core; its answer.
  bool Deliver(int32_t type, const QMimeData* data, QPoint at, int16_t copy);

  XinWCore* core_;
  QPointer<QWidget> window_;
  bool enabled_ = true;
  bool accepted_ = false;
  bool right_button_ = false;
};
